/*
 * Checks an in-memory INI document, the text it rewrites, and the two functions that load and
 * store it. Parsed and ValueOf reduce a text and a lookup to one string, so the lookup and rewrite
 * tests are tables with text going in and a value or text coming out. Two of the rewriting tests
 * parse the produced text again, because what counts is that a later read finds the value that was
 * set. The IniFileTest cases work in the fixture's folder `dir` and also list it, which would show
 * a temporary file left behind.
 */
#include "core/settingsini.h"

#include <array>
#include <vector>

#include "support/fsfixture.h"

namespace {
// The size goes along with the pointer, so text with zero bytes inside is handed to Parse whole;
// the garbage test depends on this.
CKWIniDocument Parsed(const std::string& text) {
    CKWIniDocument document;
    document.Parse(text.data(), text.size());
    return document;
}

// "<missing>" stands for a failed Get and keeps it apart from an entry that is present but empty,
// which gives "".
std::string ValueOf(const CKWIniDocument& document, const char* section, const char* name) {
    std::string value;
    return document.Get(section, name, &value) ? value : "<missing>";
}

struct GetCase {
    const char* text;
    const char* section;
    const char* name;
    const char* expected;
};

// The first match wins at both levels: ArchivePath=first beats ArchivePath=second, and of two
// [Settings] sections the second is not searched, so ArchivePath=late stays missing. A line splits
// at its first equals sign, hence Window=1=2 gives 1=2. A header without its closing bracket still
// opens its section, and the last line needs no line break.
TEST(IniDocument, ReadsEntriesAsTheProfileCallsDo) {
    const GetCase cases[] = {
        {"[Settings]\r\nArchivePath=C:\\Arc\r\n", "Settings", "ArchivePath", "C:\\Arc"},
        {"[Settings]\nArchivePath=C:\\Arc\n", "settings", "ARCHIVEPATH", "C:\\Arc"},
        {"  [ Settings ]  \n  ArchivePath  =   C:\\My Arc  \n", "Settings", "ArchivePath", "C:\\My Arc"},
        {"[Settings]\nArchivePath=\"C:\\Quoted\"\n", "Settings", "ArchivePath", "C:\\Quoted"},
        {"[Settings]\nArchivePath=\n", "Settings", "ArchivePath", ""},
        {"[Settings]\nArchivePath=first\nArchivePath=second\n", "Settings", "ArchivePath", "first"},
        {"[Settings]\nA=1\n[Settings]\nArchivePath=late\n", "Settings", "ArchivePath", "<missing>"},
        {"[Other]\nArchivePath=x\n[Settings]\nB=2\n", "Settings", "ArchivePath", "<missing>"},
        {"ArchivePath=outside\n[Settings]\n", "Settings", "ArchivePath", "<missing>"},
        {"[Settings]\n;ArchivePath=comment\n", "Settings", "ArchivePath", "<missing>"},
        {"[Settings\nArchivePath=unclosed\n", "Settings", "ArchivePath", "unclosed"},
        {"[DrivePolicy]\n2=60 600", "DrivePolicy", "2", "60 600"},
        {"[MainWindow]\nWindow=1=2\n", "MainWindow", "Window", "1=2"},
    };
    for (const GetCase& c : cases)
        EXPECT_EQ(c.expected, ValueOf(Parsed(c.text), c.section, c.name)) << c.text;
}

struct SetCase {
    const char* what;
    const char* before;  // parsed first; null: an empty document
    std::vector<std::array<const char*, 3>> sets;  // section, name, value, in order
    const char* after;
};

// In the first case the replaced entry keeps the spelling ArchivePath although the call says
// archivepath, Added lands before the blank line that ends its section, and DrivePolicy becomes a
// new section at the end, behind a blank line. In the last case a value written with its line
// break would put a second [Settings] line into the file, so both calls must leave the text alone.
TEST(IniDocument, SetWritesTheTextTheProfileCallsWould) {
    const SetCase cases[] = {
        {"replaces, adds and keeps everything else",
         "; kept\r\n[Settings]\r\nArchivePath=old\r\nOther=1\r\n\r\n[Extra]\r\nx=y\r\n",
         {{"settings", "archivepath", "new"}, {"Settings", "Added", "2"}, {"DrivePolicy", "2", "60 600"}},
         "; kept\r\n[Settings]\r\nArchivePath=new\r\nOther=1\r\nAdded=2\r\n\r\n[Extra]\r\nx=y\r\n"
         "\r\n[DrivePolicy]\r\n2=60 600\r\n"},
        {"from nothing writes plain sections", nullptr,
         {{"Keepwrite", "Version", "1"}, {"Settings", "ArchivePath", ""}},
         "[Keepwrite]\r\nVersion=1\r\n\r\n[Settings]\r\nArchivePath=\r\n"},
        {"values and names with line breaks are not written", "[Settings]\r\nArchivePath=old\r\n",
         {{"Settings", "ArchivePath", "C:\\x\r\n[Settings]"}, {"Settings", "Name\nX", "1"}},
         "[Settings]\r\nArchivePath=old\r\n"},
    };
    for (const SetCase& c : cases) {
        CKWIniDocument document = c.before ? Parsed(c.before) : CKWIniDocument();
        for (const auto& set : c.sets) document.Set(set[0], set[1], set[2]);
        EXPECT_EQ(c.after, document.Text()) << c.what;
    }
}

TEST(IniDocument, GarbageNeverMatchesAndSurvivesRewriting) {
    std::string garbage;
    // A fixed formula, so a failure repeats. 7919 is odd, so the low byte of the product takes all
    // 256 values, and i / 13 shifts the sequence as it goes on.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + i / 13) & 0xFF);
    // The length is given because the literal begins with a zero byte. 20 is the 19 written
    // characters plus the terminating zero, so the text ends in an unfinished line and the section
    // that Set adds must start on a fresh one to be found again.
    garbage += std::string("\0[\0]\n=\n[]\n[=]\n====\n", 20);
    CKWIniDocument document = Parsed(garbage);
    EXPECT_EQ("<missing>", ValueOf(document, "Settings", "ArchivePath"));
    document.Set("Settings", "ArchivePath", "C:\\Arc");
    EXPECT_EQ("C:\\Arc", ValueOf(Parsed(document.Text()), "Settings", "ArchivePath"));
}

TEST(IniDocument, EveryValueReadsBackAsItWasSet) {
    const char* const values[] = {
        "/srv/kw ", " /srv/kw", "  ", "\t", "\"C:\\Quoted\"", "'single'", "\"", "\"a", "a\"", "\"'", "'\"",
        "\" padded \"", "C:\\My Arc", "", "60 600", "a=b", ";not a comment", "[not a section]",
    };
    for (const char* value : values) {
        CKWIniDocument document = Parsed("[Settings]\r\nArchivePath=old\r\n");
        // One call replaces an entry and the other adds one, and both must quote alike. Reading
        // trims blanks and strips a pair of quotes, so a value that has either at its ends needs
        // an extra pair to come back whole.
        document.Set("Settings", "ArchivePath", value);
        document.Set("Settings", "Added", value);
        const CKWIniDocument reread = Parsed(document.Text());
        EXPECT_EQ(value, ValueOf(reread, "Settings", "ArchivePath")) << "[" << value << "]";
        EXPECT_EQ(value, ValueOf(reread, "Settings", "Added")) << "[" << value << "]";
        EXPECT_EQ(value, ValueOf(document, "Settings", "ArchivePath")) << "[" << value << "]";
    }
    // Values that need no quotes are written bare, as before.
    CKWIniDocument plain;
    plain.Set("Settings", "ArchivePath", "C:\\My Arc");
    plain.Set("Settings", "Padded", "/srv/kw ");
    EXPECT_EQ("[Settings]\r\nArchivePath=C:\\My Arc\r\nPadded=\"/srv/kw \"\r\n", plain.Text());
}

class IniFileTest : public FsTest {};

TEST_F(IniFileTest, WriteAndReadBack) {
    CKWIniDocument document;
    document.Set("Settings", "ArchivePath", "D:\\Versions");
    ASSERT_EQ(0, WriteIniFile((dir / "Keepwrt.ini").c_str(), document));
    EXPECT_EQ("[Settings]\r\nArchivePath=D:\\Versions\r\n", ReadWholeFile(dir / "Keepwrt.ini"));
    CKWIniDocument read;
    ASSERT_EQ(0, ReadIniFile((dir / "Keepwrt.ini").c_str(), &read));
    EXPECT_EQ("D:\\Versions", ValueOf(read, "Settings", "ArchivePath"));
    EXPECT_EQ(std::vector<std::string>{"Keepwrt.ini"}, ListFolder(dir.Path()));
}

TEST_F(IniFileTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string old = "[Settings]\r\nArchivePath=old\r\n";
    WriteWholeFile(dir / "Keepwrt.ini", old);
    CKWIniDocument document;
    document.Set("Settings", "ArchivePath", "new");
    const PlatFaultOp ops[] = {PLAT_FAULT_WRITE, PLAT_FAULT_MOVE, PLAT_FAULT_OPEN};
    for (PlatFaultOp op : ops) {
        // The fault is armed for the write alone and disarmed before the folder is checked.
        // EXPECT_NE does not leave the test, so PlatDisarmFault is reached even when the write
        // reports success.
        PlatArmFault(op, 1, ERR_DISK_FULL);
        EXPECT_NE(0, WriteIniFile((dir / "Keepwrt.ini").c_str(), document)) << op;
        PlatDisarmFault();
        EXPECT_EQ(old, ReadWholeFile(dir / "Keepwrt.ini")) << op;
        EXPECT_EQ(std::vector<std::string>{"Keepwrt.ini"}, ListFolder(dir.Path())) << op;
    }
}

TEST_F(IniFileTest, MissingAndOversizedFiles) {
    CKWIniDocument document;
    ErrCode missing = ReadIniFile((dir / "Keepwrt.ini").c_str(), &document);
    EXPECT_TRUE(missing == ERR_FILE_NOT_FOUND || missing == ERR_PATH_NOT_FOUND) << missing;
    // The entry text is 27 bytes, so the file is 27 bytes over the limit. It is otherwise well
    // formed, which leaves its size as the reason for the refusal.
    WriteWholeFile(dir / "Keepwrt.ini", "[Settings]\r\nArchivePath=x\r\n" + std::string(INI_MAX_FILE_SIZE, ' '));
    EXPECT_EQ(ERR_INVALID_DATA, ReadIniFile((dir / "Keepwrt.ini").c_str(), &document));
}
}
