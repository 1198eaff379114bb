// The item commands over a memory catalog, real archive files and a host that
// answers every box and dialog from a script and records what was shown.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "archive/archivedirectory.h"
#include "archive/archivefile.h"
#include "base/paths.h"
#include "catalog/archivemaker.h"
#include "catalog/catalogfixture.h"
#include "core/itemcommandlogic.h"
#include "resources/kwstrings.h"
#include "treearchives.h"

namespace {
// Messages are kept whole, with text, caption and icon, to be compared with what
// ScriptedHost::Tell recorded.
const KWMessage OPEN_FAILED = {IDS_OPEN_FAILED, IDS_OPEN_FAILED_CAPTION, KW_BOX_WARNING};
const KWMessage FOLDER_NOT_FOUND = {IDS_FOLDER_NOT_FOUND, IDS_FOLDER_NOT_FOUND_CAPTION, KW_BOX_WARNING};
const KWMessage OPERATION_FAILED = {IDS_OPERATION_FAILED, IDS_OPERATION_FAILED_CAPTION, KW_BOX_WARNING};
const KWMessage ARCHIVE_NOT_WRITABLE = {IDS_ARCHIVE_NOT_WRITABLE, IDS_ARCHIVE_NOT_WRITABLE_CAPTION, KW_BOX_WARNING};
const KWMessage DOCUMENT_FOLDER_GONE = {IDS_DOCUMENT_FOLDER_GONE, IDS_DOCUMENT_FOLDER_GONE_CAPTION, KW_BOX_WARNING};
const KWMessage NEWEST_VERSION_REFUSED = {IDS_NEWEST_VERSION_REFUSED, IDS_NEWEST_VERSION_REFUSED_CAPTION,
                                          KW_BOX_ERROR};
const KWMessage DISK_FULL = {IDS_DISK_FULL, IDS_DISK_FULL_CAPTION, KW_BOX_ERROR};
const KWMessage COPY_INTO_ARCHIVE_REFUSED = {IDS_COPY_INTO_ARCHIVE, IDS_COPY_INTO_ARCHIVE_CAPTION, KW_BOX_ERROR};

// A question as the host records it: its text and caption in one number.
int Question(int text, int caption) { return text * 100 + caption; }
// With a text id of 12 and a caption id of 7 the number would be 1207. Tests compare these numbers
// with host.asked, so the order and count of the questions are checked along with their wording.
const int LOCATE_QUESTION = Question(IDS_LOCATE_QUESTION, IDS_LOCATE_QUESTION_CAPTION);
const int CONFIRM_DELETE_DOCUMENT = Question(IDS_CONFIRM_DELETE_DOCUMENT, IDS_CONFIRM_DELETE_DOCUMENT_CAPTION);
const int CONFIRM_DELETE_VERSION = Question(IDS_CONFIRM_DELETE_VERSION, IDS_CONFIRM_DELETE_VERSION_CAPTION);
const int CONFIRM_DELETE_CATEGORY = Question(IDS_CONFIRM_DELETE_CATEGORY, IDS_CONFIRM_DELETE_CATEGORY_CAPTION);

// A folder in which nobody may create files, not even root: sysfs.
std::string UnwritableFolder() {
    // The second path is for a Windows build run under Wine, which by default shows the root of
    // the host system as drive Z. An empty result means that neither folder exists, and the caller
    // then leaves the case out.
    for (const char* candidate : {"/sys", "Z:\\sys"}) {
        uint32_t attributes = 0;
        if (PlatGetAttributes(candidate, &attributes) == 0 && (attributes & PLAT_ATTR_DIRECTORY)) return candidate;
    }
    return std::string();
}

// Builds the expected filter by appending single characters, because a zero byte inside a literal
// would end it on conversion to a string. Filter("File", "") gives "File", a zero, "*" and two
// more zeros.
std::string Filter(const char* description, const char* extension) {
    return std::string(description) + '\0' + '*' + extension + '\0' + '\0';
}

// Plays the user and the shell for CKWItemCommands. Answers are taken from the front of the two
// queues and every call is recorded in order. An exhausted queue means Cancel, so a question that
// a test did not prepare for is never confirmed by accident.
class ScriptedHost : public CKWCommandHost {
public:
    bool Confirm(int text, int caption) override {
        asked.push_back(Question(text, caption));
        // The answer is read before it is popped, and both steps test for an empty queue, since
        // front and pop_front on an empty deque are undefined.
        bool ok = !answers.empty() && answers.front();
        if (!answers.empty()) answers.pop_front();
        return ok;
    }
    void Tell(const KWMessage& message) override { told.push_back(message); }
    int32_t RunShellVerb(const char* verb, const char* path) override {
        // Verb and path are joined by one space. Tests that need the path alone cut off the five
        // characters of "open ".
        shell.push_back(std::string(verb) + " " + path);
        return shellResult;
    }
    bool ChooseFile(const KWFileDialog& request, CKWString* chosen) override {
        dialogs.push_back(request);
        // An empty choice is a Cancel that still has to be used up, otherwise the choices after it
        // would never be reached. With {"", target} the first dialog is cancelled and the second
        // returns target. On Cancel, chosen is left untouched.
        if (choices.empty() || choices.front().empty()) {
            if (!choices.empty()) choices.pop_front();
            return false;
        }
        *chosen = choices.front().c_str();
        // Popped only after the assignment above, because c_str() points into the string that is
        // removed here.
        choices.pop_front();
        return true;
    }
    // Only records the document. No version is deleted, so a test can run the command again on the
    // same document and find the same versions.
    void RunDeleteVersions(KWItem document) override { deleteVersionsOf.push_back(document); }

    std::deque<bool> answers;        // Confirm, in order; none left: Cancel
    std::deque<std::string> choices;  // ChooseFile, in order; "" or none left: Cancel
    // The commands show no message for this value, so it serves as success. A test that wants a
    // failure sets one of the KW_SHELL_ values, which then holds for every later call in that
    // test.
    int32_t shellResult = 42;
    std::vector<int> asked;  // Question(text, caption)
    std::vector<KWMessage> told;
    std::vector<std::string> shell;
    std::vector<KWFileDialog> dialogs;
    std::vector<KWItem> deleteVersionsOf;
};

// Joins the catalog of the base fixture to a real archive folder on disk and to the scripted host.
// A test selects an item in the tree, runs a command without arguments, and then looks at the
// host's records, the catalog and the files.
class ItemCommandTest : public CatalogTest {
protected:
    ItemCommandTest() : commands(catalog, host) {
        archivesPath = dir / "archives";
        PlatCreateDirectory(archivesPath.c_str());
        archives.SetPath(archivesPath.c_str());
        catalog.SetArchiveDirectory(&archives);
    }

    // A tracked document with its archive of three versions, brought in by import.
    KWItem TrackReport(const std::string& relative = "docs/Report.doc") {
        // Doc also creates the file, with "content of" and the relative name as its content. The
        // archive is stored for that path first and then imported, which is how the catalog gets
        // the document together with its versions.
        std::string path = Doc(relative);
        std::string name = StoreVersions(archives, path,
                                         {{"first draft", MinutesIntoTheYear(10)},
                                          {"second draft, a little longer", MinutesIntoTheYear(20)},
                                          {"final text", MinutesIntoTheYear(30)}});
        // EXPECT is used here because a fatal ASSERT returns without a value and does not compile
        // in a function that returns an item.
        EXPECT_FALSE(name.empty());
        KWItem document = KW_NO_ITEM;
        EXPECT_EQ(catalog.ImportArchiveFile((archivesPath + PLAT_PATH_SEPARATOR + name).c_str(), &document), 0);
        return document;
    }
    // Counts from the oldest version: for TrackReport index 0 is "first draft" and index 2 is
    // "final text", the newest. The walk stops early when there is no further version.
    KWItem Version(KWItem document, int index) {
        KWItem version = catalog.FirstVersion(document);
        for (int i = 0; i < index && version; ++i) version = catalog.NextVersion(version);
        return version;
    }
    void Select(KWItem item) { ASSERT_TRUE(tree.Select(item)); }
    // The slash binds tighter than the plus, so the separator is added to the finished path. The
    // tests need it at the end because the commands hand folders to the shell and to the dialogs
    // in that form.
    std::string Folder(const std::string& relative) { return dir / relative + PLAT_PATH_SEPARATOR; }
    std::string PathOf(KWItem document) { return catalog.GetDocumentRecord(document)->path.Get(); }

    std::string archivesPath;
    CKWArchiveDirectory archives;
    // Members are constructed in the order of their declaration, so host must stay above commands,
    // whose constructor is given it.
    ScriptedHost host;
    CKWItemCommands commands;
};
}

TEST(ItemCommandMessages, OpenAndPrintFailuresByStatusAndShellAnswer) {
    // A full or write-protected disk decides the text whatever the shell answered. The shell's
    // missing association counts only when the status is the general KW_FAILED: with
    // ERR_ACCESS_DENIED the same shell answer gives the plain open failure.
    struct Case {
        bool print;
        ErrCode status;
        int32_t shell;
        int text;
    } cases[] = {
        {false, KW_FAILED, KW_SHELL_NO_ASSOC, IDS_NO_OPEN_ASSOCIATION},
        {false, KW_FAILED, KW_SHELL_ASSOC_INCOMPLETE, IDS_NO_OPEN_ASSOCIATION},
        {true, KW_FAILED, KW_SHELL_NO_ASSOC, IDS_NO_PRINT_ASSOCIATION},
        {true, KW_FAILED, KW_SHELL_ASSOC_INCOMPLETE, IDS_NO_PRINT_ASSOCIATION},
        {false, KW_FAILED, KW_SHELL_FILE_NOT_FOUND, IDS_OPEN_FAILED},
        {false, KW_FAILED, 0, IDS_OPEN_FAILED},
        {true, KW_FAILED, 0, IDS_PRINT_FAILED},
        {false, ERR_DISK_FULL, 0, IDS_DISK_FULL},
        {true, ERR_DISK_FULL, 0, IDS_DISK_FULL},
        {false, ERR_WRITE_PROTECT, 0, IDS_WRITE_PROTECTED},
        {true, ERR_WRITE_PROTECT, KW_SHELL_NO_ASSOC, IDS_WRITE_PROTECTED},
        {false, ERR_ACCESS_DENIED, KW_SHELL_NO_ASSOC, IDS_OPEN_FAILED},
        {true, ERR_HANDLE_EOF, 0, IDS_PRINT_FAILED},
    };
    for (const Case& c : cases) {
        KWMessage message = VerbFailureMessage(c.print, c.status, c.shell);
        EXPECT_EQ(message.text, c.text) << c.print << " " << c.status << " " << c.shell;
        // The caption follows the verb alone, even where the text is about the disk.
        EXPECT_EQ(message.caption, c.print ? IDS_PRINT_FAILED_CAPTION : IDS_OPEN_FAILED_CAPTION);
        EXPECT_EQ(message.icon, KW_BOX_WARNING);
    }
}

TEST(ItemCommandMessages, CopyFailuresAreErrorsForFullAndProtectedDisks) {
    // The icon here is an error, while VerbFailureMessage shows the same text as a warning. The
    // extra parentheses are needed because the macro would otherwise split its arguments at the
    // commas inside the braces.
    EXPECT_EQ(CopyFailureMessage(ERR_WRITE_PROTECT), (KWMessage{IDS_WRITE_PROTECTED, IDS_WRITE_PROTECTED_CAPTION, KW_BOX_ERROR}));
    EXPECT_EQ(CopyFailureMessage(ERR_DISK_FULL), DISK_FULL);
    EXPECT_EQ(CopyFailureMessage(ERR_ACCESS_DENIED), OPERATION_FAILED);
    EXPECT_EQ(CopyFailureMessage(KW_FAILED), OPERATION_FAILED);
}

TEST(ItemCommandMessages, FilterIsOneEntryWithItsListEnd) {
    EXPECT_EQ(FileDialogFilter("Word Document", ".doc"), Filter("Word Document", ".doc"));
    // Without an extension the pattern is a bare "*", which lets the dialog show all files.
    EXPECT_EQ(FileDialogFilter("File", ""), Filter("File", ""));
    // A line feed in a type name must not end the entry early.
    EXPECT_EQ(FileDialogFilter("Odd\nName", ".t\nx"), Filter("Odd", ".t"));
    // The dialog gets the extension without its dot. For a file that has none the result must be
    // an empty string and not null, which EXPECT_STREQ tells apart.
    EXPECT_STREQ(DialogDefaultExtension(".doc"), "doc");
    EXPECT_STREQ(DialogDefaultExtension(""), "");
}

TEST(ItemCommandMessages, VersionDeletionRefusesOnlyTheNewest) {
    // The arguments are the index, counted from the oldest, and the number of versions. The newest
    // is at count - 1, so index 2 of 3 is refused, and so is index 0 of 1, where the only version
    // is also the newest. Index -1 stands for no version.
    EXPECT_EQ(VersionDeletion(0, 3), KW_VERSION_ASK);
    EXPECT_EQ(VersionDeletion(1, 3), KW_VERSION_ASK);
    EXPECT_EQ(VersionDeletion(2, 3), KW_VERSION_REFUSE);
    EXPECT_EQ(VersionDeletion(0, 1), KW_VERSION_REFUSE);
    EXPECT_EQ(VersionDeletion(-1, 3), KW_VERSION_NONE);
    // This one takes only the count. At least two versions are needed before the dialog makes
    // sense, since the newest has to stay: one is refused and none is passed over silently.
    EXPECT_EQ(VersionsDeletion(2), KW_VERSIONS_DIALOG);
    EXPECT_EQ(VersionsDeletion(1), KW_VERSIONS_REFUSE);
    EXPECT_EQ(VersionsDeletion(0), KW_VERSIONS_NOTHING);
}

TEST_F(ItemCommandTest, FolderTestsTellFilesFromFolders) {
    std::string file = Doc("a/f.doc");
    EXPECT_TRUE(FolderExists(Folder("a").c_str()));
    EXPECT_FALSE(FolderExists(file.c_str()));
    EXPECT_TRUE(OrdinaryFileExists(file.c_str()));
    EXPECT_FALSE(OrdinaryFileExists(Folder("a").c_str()));
    EXPECT_FALSE(FolderExists(""));
    // The folder matches with or without its final separator, but only for files directly in it. A
    // file in a subfolder does not count, nor does a last component of "..", which names the
    // parent.
    EXPECT_TRUE(LiesInFolder(file.c_str(), Folder("a").c_str()));
    EXPECT_TRUE(LiesInFolder(file.c_str(), (dir / "a").c_str()));
    EXPECT_FALSE(LiesInFolder(file.c_str(), Folder("b").c_str()));
    EXPECT_FALSE(LiesInFolder((Folder("a") + "sub" + PLAT_PATH_SEPARATOR + "x").c_str(), Folder("a").c_str()));
    EXPECT_FALSE(LiesInFolder((Folder("a") + "..").c_str(), Folder("a").c_str()));
}

TEST_F(ItemCommandTest, OpenCategoryRunsItsApplicationOrSaysItCannot) {
    KWItem withApp = Add(Doc("Plan.doc"));
    KWItem withoutApp = Add(Doc("notes.xyz"));
    // Selects the category and not the document, so the verb is run on the application of that
    // file type.
    Select(catalog.ParentOf(withApp));
    commands.OpenSelected();
    ASSERT_EQ(host.shell.size(), 1u);
    EXPECT_EQ(host.shell[0], "open /apps/WINWORD.EXE");
    EXPECT_TRUE(host.told.empty());

    host.shellResult = KW_SHELL_NO_ASSOC;
    commands.PrintSelected();
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_EQ(host.told[0], (KWMessage{IDS_NO_PRINT_ASSOCIATION, IDS_PRINT_FAILED_CAPTION, KW_BOX_WARNING}));

    Select(catalog.ParentOf(withoutApp));
    // The shell would still answer with a missing association here. That the general failure is
    // shown instead confirms that its answer played no part.
    commands.OpenSelected();
    EXPECT_EQ(host.shell.size(), 2u);  // no shell call without an application
    EXPECT_EQ(host.told.back(), OPEN_FAILED);
}

TEST_F(ItemCommandTest, OpenDocumentRunsTheVerbOnItsFile) {
    KWItem document = Add(Doc("Plan.doc"));
    Select(document);
    commands.OpenSelected();
    // Set between two equal commands, so the single message recorded below must come from the
    // second one.
    host.shellResult = KW_SHELL_ASSOC_INCOMPLETE;
    commands.OpenSelected();
    ASSERT_EQ(host.shell.size(), 2u);
    EXPECT_EQ(host.shell[0], "open " + PathOf(document));
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_EQ(host.told[0], (KWMessage{IDS_NO_OPEN_ASSOCIATION, IDS_OPEN_FAILED_CAPTION, KW_BOX_WARNING}));
    // The file is in its place, so the question about locating it must not come up.
    EXPECT_TRUE(host.asked.empty());
}

TEST_F(ItemCommandTest, OpenVersionRebuildsItBesideTheDocumentAndReusesIt) {
    KWItem document = TrackReport();
    ASSERT_EQ(catalog.CountVersions(document), 3);
    Select(Version(document, 0));
    commands.OpenSelected();
    ASSERT_EQ(host.shell.size(), 1u);
    // Removes "open " to get the path that was handed to the shell.
    std::string rebuilt = host.shell[0].substr(5);
    EXPECT_TRUE(LiesInFolder(rebuilt.c_str(), Folder("docs").c_str())) << rebuilt;
    EXPECT_EQ(ReadWholeFile(rebuilt), "first draft");
    // The rebuilt file carries the time of the version and not that of the rebuild. Check mode 1
    // goes by this time further down.
    EXPECT_EQ(GetLastWriteTime(rebuilt), MinutesIntoTheYear(10));
    // Two files are the report itself and the rebuilt version.
    EXPECT_EQ(ListFolder(dir / "docs").size(), 2u);

    // Mode 0 takes the file there as the copy, whatever it holds.
    WriteWholeFile(rebuilt, "edited copy");
    // Rewriting the file has changed its content and also moved its last write time away from that
    // of the version. Mode 0 ignores both, while mode 1 below takes the file for a different one.
    commands.SetCheckMode(0);
    commands.OpenSelected();
    EXPECT_EQ(host.shell.back(), host.shell[0]);
    EXPECT_EQ(ReadWholeFile(rebuilt), "edited copy");

    // Mode 1 passes over a file of another time and rebuilds under the next name.
    commands.SetCheckMode(1);
    commands.OpenSelected();
    std::string second = host.shell.back().substr(5);
    EXPECT_NE(second, rebuilt);
    EXPECT_EQ(ReadWholeFile(second), "first draft");
    EXPECT_TRUE(host.told.empty());
}

TEST_F(ItemCommandTest, VersionWhoseDocumentFolderIsGoneIsNotRebuilt) {
    KWItem document = TrackReport();
    // The record is copied, changed and put back through the catalog. Only the path changes, so
    // the archive and its three versions stay usable and the missing folder is the only obstacle.
    DocumentItem moved = *catalog.GetDocumentRecord(document);
    moved.path = (dir / "gone" + PLAT_PATH_SEPARATOR + "Report.doc").c_str();
    ASSERT_EQ(catalog.ReplaceDocumentRecord(document, moved), 0);
    Select(Version(document, 1));
    commands.OpenSelected();
    // Printing needs the rebuilt file just as opening does, so it has to stop at the same point,
    // before the shell is called.
    commands.PrintSelected();
    EXPECT_TRUE(host.shell.empty());
    ASSERT_EQ(host.told.size(), 2u);
    EXPECT_EQ(host.told[0], DOCUMENT_FOLDER_GONE);
    EXPECT_EQ(host.told[1], DOCUMENT_FOLDER_GONE);
    // The command must not create the folder in order to have somewhere to write.
    EXPECT_FALSE(FileExists(dir / "gone"));
}

TEST_F(ItemCommandTest, LocateAsksThenRewritesRecordTextAndArchiveHeader) {
    KWItem document = TrackReport();
    std::string old = PathOf(document);
    std::string moved = Doc("elsewhere/Renamed.doc");
    // The missing file is what makes the command ask. The new file was created by Doc above, so
    // the chosen path does exist.
    PlatDeleteFile(old.c_str());
    host.answers = {true};
    host.choices = {moved};
    Select(document);
    commands.OpenSelected();

    EXPECT_EQ(host.asked, std::vector<int>{LOCATE_QUESTION});
    ASSERT_EQ(host.dialogs.size(), 1u);
    const KWFileDialog& dialog = host.dialogs[0];
    EXPECT_FALSE(dialog.save);
    EXPECT_EQ(dialog.title, IDS_LOCATE_TITLE);
    // The dialog opens at the old place with the old name, taken from the path in the record,
    // although the file is no longer there.
    EXPECT_STREQ(dialog.folder, Folder("docs").c_str());
    EXPECT_STREQ(dialog.fileName, "Report.doc");
    EXPECT_EQ(dialog.filter, Filter("Word Document", ".doc"));
    EXPECT_STREQ(dialog.defaultExtension, "doc");

    EXPECT_EQ(PathOf(document), moved);
    EXPECT_EQ(Text(document), "Renamed.doc");
    CKWString stored;
    // The path is kept twice, in the catalog record and in the archive file. Both must name the
    // new place, or they would disagree about which document the archive belongs to.
    ASSERT_EQ(archives.ReadDocumentPath(catalog.GetDocumentRecord(document)->archiveName, &stored), 0);
    EXPECT_EQ(std::string(stored.Get()), moved);
    // After the path is corrected the command carries on and opens the document, so the user need
    // not repeat it.
    EXPECT_EQ(host.shell, std::vector<std::string>{"open " + moved});
    EXPECT_TRUE(catalog.IsChanged());
}

TEST_F(ItemCommandTest, LocateCancelledOrOntoTheSamePathChangesNothing) {
    KWItem document = Add(Doc("docs/Plan.doc"));
    std::string old = PathOf(document);
    PlatDeleteFile(old.c_str());
    Select(document);
    commands.OpenSelected();  // the question cancelled
    host.answers = {true};
    commands.OpenSelected();  // the dialog cancelled
    host.answers = {true};
    std::string upper = old;
    // The last eight characters are "Plan.doc". Only their case changes, and a path that differs
    // in case alone counts as the same one, which leaves the record as it was and opens nothing.
    upper.replace(upper.size() - 8, 8, "PLAN.DOC");
    host.choices = {upper};
    commands.OpenSelected();  // the same path in other letters

    EXPECT_EQ(host.asked.size(), 3u);
    // Three commands ask three questions, but the first ends at the question, so only two dialogs
    // appear.
    EXPECT_EQ(host.dialogs.size(), 2u);
    EXPECT_TRUE(host.shell.empty());
    EXPECT_TRUE(host.told.empty());
    EXPECT_EQ(PathOf(document), old);
    EXPECT_EQ(Text(document), "Plan.doc");
}

TEST_F(ItemCommandTest, LocatedNamesAreNumberedAmongTheCategory) {
    KWItem plan = Add(Doc("a/Plan.doc"));
    KWItem notes = Add(Doc("b/Notes.doc"));
    KWItem other = Add(Doc("c/Plan.doc"));
    // Both documents named Plan.doc belong to the same category, so the second gets a number. The
    // rest of the test builds on this starting point.
    ASSERT_EQ(Text(other), "Plan.doc (#2)");
    PlatDeleteFile(PathOf(notes).c_str());
    PlatDeleteFile(PathOf(other).c_str());

    host.answers = {true, true};
    host.choices = {Doc("d/Plan.doc"), Doc("e/Plan.doc")};
    Select(notes);
    commands.OpenSelected();
    // The plain name and #2 are already taken in the category, so the next free number is 3.
    EXPECT_EQ(Text(notes), "Plan.doc (#3)");
    Select(other);
    commands.OpenSelected();  // keeps its own number
    // The document's own text must not count as taken while its new name is chosen, or it could
    // not get #2 again.
    EXPECT_EQ(Text(other), "Plan.doc (#2)");
    EXPECT_EQ(Text(plan), "Plan.doc");
    EXPECT_EQ(host.shell.size(), 2u);
}

TEST_F(ItemCommandTest, OpenContainingFolderByKind) {
    KWItem document = TrackReport();
    Select(document);
    commands.OpenContainingFolder();
    ASSERT_EQ(host.shell.size(), 1u);
    EXPECT_EQ(host.shell[0], "open " + Folder("docs"));

    Select(Version(document, 1));
    commands.OpenContainingFolder();
    EXPECT_EQ(host.shell.back(), "open " + Folder("docs"));
    EXPECT_EQ(ListFolder(dir / "docs").size(), 2u);  // the version rebuilt beside the document

    Select(catalog.ParentOf(document));  // its application's folder does not exist
    commands.OpenContainingFolder();
    // The missing folder is found before the shell is needed and has a message of its own. A shell
    // failure on a folder that does exist, as below, gives the general one.
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_EQ(host.told[0], FOLDER_NOT_FOUND);

    host.shellResult = KW_SHELL_FILE_NOT_FOUND;
    Select(document);
    commands.OpenContainingFolder();
    EXPECT_EQ(host.told.back(), OPERATION_FAILED);
}

TEST_F(ItemCommandTest, CopyDocumentToTheChosenPath) {
    KWItem document = Add(Doc("docs/Plan.doc"));
    std::string target = Doc("out/copy.doc");
    // Replaces the content written by Doc, so that the checks can tell an untouched target from an
    // overwritten one.
    WriteWholeFile(target, "old");
    host.choices = {"", target};
    Select(document);
    commands.CopySelectedTo();  // cancelled
    EXPECT_EQ(ReadWholeFile(target), "old");
    commands.CopySelectedTo();
    EXPECT_EQ(ReadWholeFile(target), "content of docs/Plan.doc");
    ASSERT_EQ(host.dialogs.size(), 2u);
    EXPECT_TRUE(host.dialogs[1].save);
    EXPECT_EQ(host.dialogs[1].title, IDS_COPY_TO_TITLE);
    EXPECT_STREQ(host.dialogs[1].folder, Folder("docs").c_str());
    EXPECT_STREQ(host.dialogs[1].fileName, "Plan.doc");
    EXPECT_TRUE(host.told.empty());

    Select(catalog.ParentOf(document));
    commands.CopySelectedTo();  // categories have nothing to copy
    // Still two, so the category did not even open a dialog.
    EXPECT_EQ(host.dialogs.size(), 2u);
}

TEST_F(ItemCommandTest, CopyVersionReplacesTheChosenFileWithTheRebuiltVersion) {
    KWItem document = TrackReport();
    std::string target = Doc("out/chosen.doc");
    WriteWholeFile(target, "to be replaced");
    host.choices = {target};
    Select(Version(document, 1));
    commands.CopySelectedTo();

    ASSERT_EQ(host.dialogs.size(), 1u);
    const KWFileDialog& dialog = host.dialogs[0];
    EXPECT_EQ(dialog.title, IDS_COPY_TO_TITLE);
    EXPECT_STREQ(dialog.folder, Folder("docs").c_str());
    // Only part of the proposed name is checked, because the test leaves open how the version is
    // marked in it.
    EXPECT_NE(std::string(dialog.fileName.Get()).find("Report"), std::string::npos);
    EXPECT_EQ(dialog.filter, Filter("Word Document", ".doc"));
    EXPECT_EQ(ReadWholeFile(target), "second draft, a little longer");
    // A copied version keeps its own time, as a version rebuilt for opening does.
    EXPECT_EQ(GetLastWriteTime(target), MinutesIntoTheYear(20));
    // The chosen name must be the only file left in the folder, with no working file beside it.
    EXPECT_EQ(ListFolder(dir / "out"), std::vector<std::string>{"chosen.doc"});
    EXPECT_EQ(ListFolder(dir / "docs").size(), 1u);  // the proposal created nothing
    EXPECT_TRUE(host.told.empty());
}

TEST_F(ItemCommandTest, FailedRebuildKeepsTheFileTheUserChose) {
    KWItem document = TrackReport();
    std::string target = Doc("out/chosen.doc");
    WriteWholeFile(target, "precious");
    host.choices = {target};
    Select(Version(document, 0));
    // Armed only now, because setting up the archive and the target also writes files. It is
    // disarmed right after the command so that the checks and later tests run normally.
    PlatArmFault(PLAT_FAULT_WRITE, 1, ERR_DISK_FULL);
    commands.CopySelectedTo();
    PlatDisarmFault();
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_EQ(host.told[0], DISK_FULL);
    // The old content must outlive a failed rebuild, so the target may not be emptied or
    // overwritten before the new content is complete.
    EXPECT_EQ(ReadWholeFile(target), "precious");
    EXPECT_EQ(ListFolder(dir / "out"), std::vector<std::string>{"chosen.doc"});
}

// An archive whose older patches each copy the whole next newer version many
// times: 1000 bytes, 100 KB, 10 MB, then more than any version can be.
TEST_F(ItemCommandTest, AVersionLongerThanAnyStoredOneLeavesNoFileBehind) {
    // Each step of the patch is three 32-bit numbers that copy length bytes from offset 0 of the
    // next newer version. That length must therefore be the full size of that version.
    auto repeatedCopy = [](uint32_t length, int times) {
        std::string patch;
        for (int i = 0; i < times; ++i) {
            const uint32_t op[3] = {0x63110000u, 0, length};
            patch.append(reinterpret_cast<const char*>(op), sizeof op);
        }
        // The length is given because the four closing bytes begin with zeros. Without it the
        // string would end at once and be empty.
        return patch + std::string("\x00\x00\x0D\x6E", 4);
    };
    std::string path = Doc("docs/Bomb.doc");
    std::string archive = archivesPath + PLAT_PATH_SEPARATOR + "Bomb.kwd";
    // Versions run from oldest to newest, and the last is stored whole. Going back from it, 1000
    // bytes times 100 make 100,000, times 100 make 10,000,000, and times 215 make 2,150,000,000,
    // just past what a signed 32-bit number holds. With 214 copies it would still fit.
    MakeArchive(archive, path, StartupDefaultSettings(),
                {{"Bomb.doc", MinutesIntoTheYear(1), false, repeatedCopy(10000000, 215)},
                 {"Bomb.doc", MinutesIntoTheYear(2), false, repeatedCopy(100000, 100)},
                 {"Bomb.doc", MinutesIntoTheYear(3), false, repeatedCopy(1000, 100)},
                 {"Bomb.doc", MinutesIntoTheYear(4), false, std::string(1000, 'b')}});
    KWItem document = KW_NO_ITEM;
    ASSERT_EQ(catalog.ImportArchiveFile(archive.c_str(), &document), 0);
    Select(Version(document, 0));

    commands.OpenSelected();
    EXPECT_EQ(host.told.size(), 1u);
    EXPECT_TRUE(host.shell.empty());
    // Whatever was written before the limit was noticed must be gone again, and the shell must not
    // have been given a partial file.
    EXPECT_EQ(ListFolder(dir / "docs"), std::vector<std::string>{"Bomb.doc"});

    std::string target = Doc("out/chosen.doc");
    WriteWholeFile(target, "precious");
    host.choices = {target};
    commands.CopySelectedTo();
    EXPECT_EQ(host.told.size(), 2u);
    EXPECT_EQ(ReadWholeFile(target), "precious");
    EXPECT_EQ(ListFolder(dir / "out"), std::vector<std::string>{"chosen.doc"});
}

TEST_F(ItemCommandTest, CopyVersionOfADocumentWhoseFolderIsGoneStartsAtItsName) {
    KWItem document = TrackReport();
    DocumentItem moved = *catalog.GetDocumentRecord(document);
    moved.path = (dir / "gone" + PLAT_PATH_SEPARATOR + "Report.doc").c_str();
    ASSERT_EQ(catalog.ReplaceDocumentRecord(document, moved), 0);
    std::string target = dir / "saved.doc";
    host.choices = {target};
    Select(Version(document, 2));
    // Opening a version is refused when the document's folder is gone, but copying still works,
    // because the target is chosen by the user. The proposal falls back to the document's own
    // name.
    commands.CopySelectedTo();
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_STREQ(host.dialogs[0].fileName, "Report.doc");
    EXPECT_EQ(ReadWholeFile(target), "final text");
}

TEST_F(ItemCommandTest, DeleteAsksByKindAndRefusesTheNewestVersion) {
    KWItem document = TrackReport();
    std::string archive = archivesPath + PLAT_PATH_SEPARATOR + catalog.GetDocumentRecord(document)->archiveName.Get();
    // Index 2 is the newest of three. It is refused before any question, so the user is not asked
    // to confirm something that cannot be done.
    Select(Version(document, 2));
    commands.DeleteSelected();
    EXPECT_EQ(host.told, std::vector<KWMessage>{NEWEST_VERSION_REFUSED});
    EXPECT_TRUE(host.asked.empty());

    Select(Version(document, 0));
    commands.DeleteSelected();  // cancelled
    EXPECT_EQ(catalog.CountVersions(document), 3);
    host.answers = {true};
    commands.DeleteSelected();
    EXPECT_EQ(catalog.CountVersions(document), 2);
    EXPECT_EQ(host.asked, (std::vector<int>{CONFIRM_DELETE_VERSION, CONFIRM_DELETE_VERSION}));
    // With a start position of 0, rfind works as a test for a prefix: the first notice must begin
    // with "archive ".
    EXPECT_EQ(owner.notices.front().rfind("archive ", 0), 0u);

    Select(document);
    commands.DeleteSelected();  // cancelled
    EXPECT_TRUE(FileExists(archive));
    host.answers = {true};
    // Fetched before the deletion, since the document can no longer be asked for its category
    // afterwards.
    KWItem category = catalog.ParentOf(document);
    commands.DeleteSelected();
    EXPECT_FALSE(FileExists(archive));
    EXPECT_EQ(catalog.CountDocuments(category), 0);
    EXPECT_EQ(host.asked.back(), CONFIRM_DELETE_DOCUMENT);

    // The script has no answers left at this point. A question would count as cancelled and leave
    // the category in place, so both checks below would fail.
    size_t questions = host.asked.size();
    Select(category);
    commands.DeleteSelected();  // an empty category goes without a question
    EXPECT_EQ(catalog.CountCategories(), 0);
    EXPECT_EQ(host.asked.size(), questions);
}

TEST_F(ItemCommandTest, DeleteCategoryWithDocumentsAsksOnceAndDeletesTheirArchives) {
    KWItem report = TrackReport();
    // This second document has no archive. It must go with the category just as the tracked one
    // does.
    Add(Doc("docs/Plan.doc"));
    std::string archive = archivesPath + PLAT_PATH_SEPARATOR + catalog.GetDocumentRecord(report)->archiveName.Get();
    Select(catalog.ParentOf(report));
    commands.DeleteSelected();
    EXPECT_EQ(catalog.CountCategories(), 1);
    host.answers = {true};
    commands.DeleteSelected();
    // One question for each of the two commands, although the category holds two documents. The
    // first is cancelled and leaves everything in place.
    EXPECT_EQ(host.asked, (std::vector<int>{CONFIRM_DELETE_CATEGORY, CONFIRM_DELETE_CATEGORY}));
    EXPECT_EQ(catalog.CountCategories(), 0);
    EXPECT_FALSE(FileExists(archive));
}

TEST_F(ItemCommandTest, DeletionTheArchiveRefusesIsShownAndKeepsTheItem) {
    struct Case {
        const char* what;
        int versionIndex;  // -1: the document, -2: its category
        int question;
    } cases[] = {
        {"version", 0, CONFIRM_DELETE_VERSION},
        {"document", -1, CONFIRM_DELETE_DOCUMENT},
        {"category", -2, CONFIRM_DELETE_CATEGORY},
    };
    KWItem document = TrackReport();
    std::string archive = archivesPath + PLAT_PATH_SEPARATOR + catalog.GetDocumentRecord(document)->archiveName.Get();
    std::string before = ReadWholeFile(archive);
    // All three cases share one document. This works only because each refused deletion leaves the
    // catalog and the archive as they were, which the checks at the end of each round confirm.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KWItem item = c.versionIndex >= 0 ? Version(document, c.versionIndex)
                      : c.versionIndex == -1 ? document : catalog.ParentOf(document);
        Select(item);
        host.answers = {true};
        host.asked.clear();
        host.told.clear();
        {
            // Another writer of the archive holds it.
            CKWArchiveLock held;
            // The lock lasts until the end of this inner block, so it covers the command but not
            // the checks after it, nor the deletion that succeeds at the end of the test.
            ASSERT_EQ(held.Take(archive.c_str()), 0);
            commands.DeleteSelected();
        }
        // The question comes before the archive is touched, so the user has already agreed when
        // the refusal is shown.
        EXPECT_EQ(host.asked, std::vector<int>{c.question});
        EXPECT_EQ(host.told, std::vector<KWMessage>{OPERATION_FAILED});
        EXPECT_EQ(catalog.CountCategories(), 1);
        EXPECT_EQ(catalog.CountVersions(document), 3);
        EXPECT_EQ(ReadWholeFile(archive), before);
    }
    // Once the archive is free, the same deletion goes through without a word.
    Select(Version(document, 0));
    host.answers = {true};
    host.told.clear();
    commands.DeleteSelected();
    EXPECT_TRUE(host.told.empty());
    EXPECT_EQ(catalog.CountVersions(document), 2);
}

TEST_F(ItemCommandTest, UnwritableArchiveDirectoryStopsDeletionFirst) {
    KWItem document = TrackReport();
    std::vector<std::string> folders = {dir / "no such folder"};
    if (!UnwritableFolder().empty()) folders.push_back(UnwritableFolder());
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        // Only the directory setting changes. The archive file stays in its old folder, so the
        // versions are still there to be counted.
        archives.SetPath(folder.c_str());
        Select(document);
        // Both commands would be confirmed if they asked. The empty list of questions below
        // therefore shows that the directory is tested first.
        host.answers = {true, true};
        host.told.clear();
        commands.DeleteSelected();
        commands.DeleteVersionsOfSelected();
        EXPECT_EQ(host.told, (std::vector<KWMessage>{ARCHIVE_NOT_WRITABLE, ARCHIVE_NOT_WRITABLE}));
        EXPECT_TRUE(host.asked.empty());
        EXPECT_TRUE(host.deleteVersionsOf.empty());
        EXPECT_EQ(catalog.CountVersions(document), 3);
    }
}

TEST_F(ItemCommandTest, CopyToIntoTheArchiveFolderIsRefused) {
    KWItem document = TrackReport();
    std::string archive = archivesPath + PLAT_PATH_SEPARATOR + catalog.GetDocumentRecord(document)->archiveName.Get();
    const std::string before = ReadWholeFile(archive);
    const std::string S(1, PLAT_PATH_SEPARATOR);
    std::string caseChanged = archive;
    // Turns every small "a" of the path into a capital, the folder names included. The target must
    // be refused even where the file system treats this as another path.
    for (char& c : caseChanged) c = static_cast<char>(c == 'a' ? 'A' : c);
    const std::string targets[] = {
        archive,                                                     // the document's own archive
        caseChanged,                                                 // the same, written otherwise
        archivesPath + S + "." + S + PathFileName(archive.c_str()),  // and through "."
        archivesPath + S + "new.doc",                                // any file beside it
        archivesPath + S + "sub" + S + "new.doc",                    // and below it
    };
    for (const std::string& target : targets) {
        // Documents are copied from their file and versions are rebuilt from the archive, so each
        // target is tried with both.
        for (KWItem item : {document, Version(document, 0)}) {
            SCOPED_TRACE(target + (item == document ? ", document" : ", version"));
            host.told.clear();
            host.choices = {target};
            Select(item);
            commands.CopySelectedTo();
            EXPECT_EQ(host.told, std::vector<KWMessage>{COPY_INTO_ARCHIVE_REFUSED});
            EXPECT_TRUE(SameBytes(before, ReadWholeFile(archive)));
            // The archive must still be alone in its folder: neither new.doc nor the folder sub
            // may have been created before the refusal.
            EXPECT_EQ(ListFolder(archivesPath), std::vector<std::string>{PathFileName(archive.c_str())});
        }
    }
    // A folder whose name only begins like the archive folder's is another folder.
    std::string beside = archivesPath + "2";
    // The folder name "archives2" starts with "archives", so a plain comparison of leading
    // characters would refuse it. It is created here because the copy needs an existing folder.
    ASSERT_EQ(PlatCreateDirectory(beside.c_str()), 0);
    host.told.clear();
    host.choices = {beside + S + "copy.doc"};
    Select(Version(document, 2));
    commands.CopySelectedTo();
    EXPECT_TRUE(host.told.empty());
    EXPECT_EQ(ReadWholeFile(beside + S + "copy.doc"), "final text");
}

TEST(ItemCommandPaths, LiesWithinFolderByWholeComponents) {
    const std::string S(1, PLAT_PATH_SEPARATOR);
#if defined(_WIN32)
    const std::string root = "C:\\";
#else
    const std::string root = "/";
#endif
    const std::string a = root + "kw" + S + "Archive";
    // Unlike LiesInFolder, this accepts any depth and the folder itself. With a as /kw/Archive,
    // the path /kw/Archive/../Plan.kwd resolves to /kw/Plan.kwd and is outside, and /kw/Archive2
    // and /kw/Arch are other folders. The last row has a folder that already ends in a separator,
    // where adding another would break the match.
    struct Case { std::string path, folder; bool within; } cases[] = {
        {a + S + "Plan.kwd", a, true},
        {a + S + "Plan.kwd", a + S, true},
        {a, a, true},
        {a + S, a, true},
        {a + S + "x" + S + "y" + S + "z.doc", a, true},
        {a + S + ".." + S + "Plan.kwd", a, false},
        {a + "2" + S + "Plan.kwd", a, false},
        {root + "kw" + S + "Arch", a, false},
        {root + "kw" + S + "Plan.kwd", a, false},
        {root + "Plan.kwd", root, true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.within, LiesWithinFolder(c.path.c_str(), c.folder.c_str())) << c.path;
}

TEST_F(ItemCommandTest, DeleteVersionsRunsTheDialogForTheDocument) {
    KWItem report = TrackReport();
    // A selected version stands for its document, so this and the next command both pass the
    // report to the dialog.
    Select(Version(report, 1));
    commands.DeleteVersionsOfSelected();
    Select(report);
    commands.DeleteVersionsOfSelected();
    EXPECT_EQ(host.deleteVersionsOf, (std::vector<KWItem>{report, report}));

    KWItem single = Add(Doc("docs/One.doc"));
    AddVersionAt(single, MinutesIntoTheYear(5));
    Select(single);
    commands.DeleteVersionsOfSelected();
    EXPECT_EQ(host.told, std::vector<KWMessage>{NEWEST_VERSION_REFUSED});

    KWItem none = Add(Doc("docs/None.doc"));
    Select(none);
    commands.DeleteVersionsOfSelected();
    Select(catalog.ParentOf(none));
    commands.DeleteVersionsOfSelected();
    // The count is unchanged from the single version above: a document without versions and a
    // category are passed over without a message.
    EXPECT_EQ(host.told.size(), 1u);
    EXPECT_EQ(host.deleteVersionsOf.size(), 2u);
}
