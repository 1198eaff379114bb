// The item commands on the catalog's selection: Open, Print, Open Containing
// Folder, Copy To, Delete and Delete Versions, with the locating of a moved
// document. What they show and ask goes through a small host interface, so
// that the window side only answers boxes, dialogs and shell calls.
#pragma once
#include <cstdint>
#include <string>

#include "../base/errcode.h"
#include "../base/kwstring.h"
#include "../catalog/catalog.h"
#include "../catalog/shellinfo.h"

// A message box: string numbers and the icon.
enum KWBoxIcon { KW_BOX_WARNING = 0, KW_BOX_ERROR = 1 };
struct KWMessage {
    int text;
    int caption;
    KWBoxIcon icon;
};
inline bool operator==(const KWMessage& a, const KWMessage& b) {
    return a.text == b.text && a.caption == b.caption && a.icon == b.icon;
}

// The warning Open (or Print) shows for a status other than 0.
KWMessage VerbFailureMessage(bool print, ErrCode status, int32_t shellResult);
// The box of an operation that failed for any other reason.
KWMessage OperationFailedMessage();
// The box Copy To shows when copying or rebuilding failed.
KWMessage CopyFailureMessage(ErrCode status);
// The file dialogs' one filter entry, "%s\n*%s\n\n" with every line feed a
// zero: description, pattern and the list end. A description or extension
// with a line feed of its own is cut there, so the entry stays one entry.
std::string FileDialogFilter(const char* description, const char* extension);
// The dialog's default extension: `extension` without its dot.
CKWString DialogDefaultExtension(const char* extension);
// Whether `path` names an existing folder, and an existing file that is no folder.
bool FolderExists(const char* path);
bool OrdinaryFileExists(const char* path);
// Whether `path` lies directly in `folder` (compared without regard to case).
bool LiesInFolder(const char* path, const char* folder);
// Whether `path` lies in `folder` or in any folder below it, both taken as
// full paths (compared without regard to case); also true for the folder itself.
bool LiesWithinFolder(const char* path, const char* folder);

// What Delete does with a version at `index` of `count`: ask, or refuse the newest.
enum KWVersionDeletion { KW_VERSION_ASK = 0, KW_VERSION_REFUSE = 1, KW_VERSION_NONE = 2 };
KWVersionDeletion VersionDeletion(int index, int count);
// What Delete Versions does with a document of `count` versions.
enum KWVersionsDeletion { KW_VERSIONS_DIALOG = 0, KW_VERSIONS_REFUSE = 1, KW_VERSIONS_NOTHING = 2 };
KWVersionsDeletion VersionsDeletion(int count);

// A file dialog the host shows: save (Copy To) or open (Locate).
struct KWFileDialog {
    bool save = false;
    int title = 0;           // string number
    CKWString folder;        // where it starts
    CKWString fileName;      // filled in
    std::string filter;      // FileDialogFilter
    CKWString defaultExtension;
};

// The window side of the commands.
class CKWCommandHost {
public:
    virtual ~CKWCommandHost() {}
    // OK and Cancel, Cancel the default, the warning icon; true for OK only.
    virtual bool Confirm(int text, int caption) = 0;
    virtual void Tell(const KWMessage& message) = 0;
    // The shell's verb on a file or folder; its result, as ShellSucceeded reads it.
    virtual int32_t RunShellVerb(const char* verb, const char* path) = 0;
    // False when cancelled; the chosen full path otherwise.
    virtual bool ChooseFile(const KWFileDialog& dialog, CKWString* chosen) = 0;
    // The Delete Versions dialog for a document with two or more versions.
    virtual void RunDeleteVersions(KWItem document) = 0;
};

class CKWItemCommands {
public:
    // The catalog (with its archive directory) and the host outlive the commands.
    CKWItemCommands(CKWCatalog& catalog, CKWCommandHost& host);

    void OpenSelected();
    void PrintSelected();
    void OpenContainingFolder();
    void CopySelectedTo();
    void DeleteSelected();
    void DeleteVersionsOfSelected();

    // The verb on an item; `shellResult` is 0 when the shell was not called.
    ErrCode RunVerb(KWItem item, const char* verb, int32_t* shellResult);
    // The document's usable path, asking the user to find a moved one.
    ErrCode LocateDocument(KWItem document, CKWString* path, bool* relocated);
    bool IsArchiveWritable(bool withMessage);
    // Rebuilds a version next to its document (or reuses a copy there) under
    // the proposed name; the folder must exist.
    ErrCode MakeVersionAvailable(KWItem version, int checkMode, CKWString* path);

    // The check mode Open and Print use; by platform family unless set.
    void SetCheckMode(int mode) { checkMode_ = mode; }
    int CheckMode() const;

private:
    // A version with what reading it from its archive takes.
    struct StoredVersion {
        DocumentItem* record;  // its document's
        CKWArchiveDirectory* directory;
        int16_t index;
    };
    // False when the version, its document or the archive directory is
    // missing, or its index is beyond what an archive numbers.
    bool FindStoredVersion(KWItem version, StoredVersion* found);
    void RunVerbCommand(bool print);
    void CopyDocumentTo(KWItem document);
    void CopyVersionTo(KWItem version);
    ErrCode RebuildInto(KWItem version, const char* target);
    // True, after telling the user, when `target` lies in the archive folder.
    bool RefuseArchiveTarget(const char* target);
    ErrCode Relocate(KWItem document, const char* newPath);
    KWFileDialog DialogFor(bool save, int title, KWItem category, const char* path);

    CKWCatalog& catalog_;
    CKWCommandHost& host_;
    int checkMode_ = -1;
};
