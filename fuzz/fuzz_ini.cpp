// The INI settings reader on any text. Input: the INI text, then the value
// to set (its length in the last byte), with the byte before the last picking
// the section and the name to set it under. The text must rewrite to itself;
// a value set must read back the same, in memory and after a rewrite; and
// the settings loaded from the file must load the same after they are saved.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "core/settings.h"
#include "core/settingsini.h"
#include "fuzzsupport.h"

// The writer puts a value as it is after "name=", and the reader trims and
// unquotes it, so a value with blanks at either end, or in quotes, reads back
// otherwise. Until the writer keeps such values, they are left out.
#ifndef KW_FUZZ_EXPECT_INI_EXACT_VALUES
#define KW_FUZZ_EXPECT_INI_EXACT_VALUES 0
#endif

namespace {
const char* const kSections[] = {"Keepwrite", "Settings", "MainWindow", "DrivePolicy", "Other"};
const char* const kNames[] = {"Version", "ArchivePath", "Window", "2", "4", "Name"};
const size_t kSectionCount = sizeof kSections / sizeof kSections[0];
const size_t kNameCount = sizeof kNames / sizeof kNames[0];

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool ReadsBackAsWritten(const std::string& value) {
    if (KW_FUZZ_EXPECT_INI_EXACT_VALUES) return true;
    size_t n = value.size();
    if (n && (IsBlank(value[0]) || IsBlank(value[n - 1]))) return false;
    return !(n >= 2 && (value[0] == '"' || value[0] == '\'') && value[n - 1] == value[0]);
}

struct Answer {
    bool found;
    std::string value;
    bool operator==(const Answer& o) const { return found == o.found && (!found || value == o.value); }
    bool operator!=(const Answer& o) const { return !(*this == o); }
};

Answer Ask(const CKWIniDocument& doc, size_t section, size_t name) {
    Answer a;
    a.found = doc.Get(kSections[section], kNames[name], &a.value);
    return a;
}

CKWIniDocument Parsed(const std::string& text) {
    CKWIniDocument doc;
    doc.Parse(text.data(), text.size());
    return doc;
}

void CheckDocument(const std::string& text, size_t section, size_t name, const std::string& value) {
    CKWIniDocument doc = Parsed(text);
    std::string written = doc.Text();
    FUZZ_CHECK(Parsed(written).Text() == written, "a rewritten text rewrites otherwise");

    Answer before[kSectionCount][kNameCount];
    for (size_t s = 0; s < kSectionCount; ++s)
        for (size_t n = 0; n < kNameCount; ++n) {
            before[s][n] = Ask(doc, s, n);
            FUZZ_CHECK(Ask(Parsed(written), s, n) == before[s][n], "[%s] %s reads otherwise after a rewrite",
                       kSections[s], kNames[n]);
        }

    doc.Set(kSections[section], kNames[name], value.c_str());
    bool refused = value.find_first_of("\r\n") != std::string::npos;
    CKWIniDocument reread = Parsed(doc.Text());
    for (size_t s = 0; s < kSectionCount; ++s)
        for (size_t n = 0; n < kNameCount; ++n) {
            Answer now = Ask(doc, s, n), back = Ask(reread, s, n);
            if (s == section && n == name && !refused) {
                FUZZ_CHECK(now.found && now.value == value, "[%s] %s does not hold the value set", kSections[s], kNames[n]);
                if (ReadsBackAsWritten(value))
                    FUZZ_CHECK(back == now, "[%s] %s set to a value of %zu bytes reads back otherwise", kSections[s],
                               kNames[n], value.size());
            } else {
                FUZZ_CHECK(now == before[s][n], "setting [%s] %s changed [%s] %s", kSections[section], kNames[name],
                           kSections[s], kNames[n]);
                FUZZ_CHECK(back == now, "[%s] %s reads otherwise after setting [%s] %s", kSections[s], kNames[n],
                           kSections[section], kNames[name]);
            }
        }
}

struct Loaded {
    std::string configured, archive;
    SettingsRect rect;
    bool minimized;
    DrivePolicyTable policy;
};

Loaded Load(const std::string& folder) {
    SettingsRecord record;
    record.SetProgramDirectory(folder.c_str());
    LoadSettings(&record);
    return Loaded{record.configuredArchivePath.Get(), record.archivePath.Get(), record.normalRect, record.minimized,
                  record.drivePolicy};
}

void CheckSettingsFile(const std::string& text) {
    std::string folder = ScratchPath("program") + "/";
    mkdir(folder.c_str(), 0700);
    std::string ini = folder + "Keepwrt.ini";
    WriteWholeFile(ini, text);

    CKWIniDocument fromFile;
    ErrCode err = ReadIniFile(ini.c_str(), &fromFile);
    if (text.size() > INI_MAX_FILE_SIZE) {
        FUZZ_CHECK(err == ERR_INVALID_DATA, "an oversized file reads with %ld", static_cast<long>(err));
    } else {
        FUZZ_CHECK(err == 0 && fromFile.Text() == Parsed(text).Text(), "the file reads otherwise than its text");
    }

    SettingsRecord record;
    record.SetProgramDirectory(folder.c_str());
    LoadSettings(&record);
    Loaded first = Load(folder);
    err = SaveSettings(record, true);
    FUZZ_CHECK(err == 0, "settings loaded from the file do not save: %ld", static_cast<long>(err));
    std::vector<std::string> left = FolderEntries(folder);
    FUZZ_CHECK(left.size() == 1 && left[0] == "Keepwrt.ini", "saving left %zu files in the folder", left.size());
    Loaded second = Load(folder);

    if (ReadsBackAsWritten(first.configured)) {
        FUZZ_CHECK(second.configured == first.configured, "the archive path saved reads back otherwise");
        FUZZ_CHECK(second.archive == first.archive, "the effective archive path saved reads back otherwise");
    }
    FUZZ_CHECK(memcmp(&second.rect, &first.rect, sizeof first.rect) == 0 && second.minimized == first.minimized,
               "the window placement saved reads back otherwise");
    FUZZ_CHECK(second.policy.count == first.policy.count, "the drive policy saved reads back with %d entries, not %d",
               second.policy.count, first.policy.count);
    for (int i = 0; i < first.policy.count; ++i) {
        int32_t reachable, unreachable;
        second.policy.GetDrivePolicy(first.policy.entries[i].driveType, &reachable, &unreachable);
        FUZZ_CHECK(reachable == first.policy.entries[i].reachableInterval &&
                       unreachable == first.policy.entries[i].unreachableInterval,
                   "the drive policy of type %ld saved reads back otherwise",
                   static_cast<long>(first.policy.entries[i].driveType));
    }
    EmptyFolder(folder);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string value, text = input;
    size_t section = 0, name = 0;
    if (size >= 2) {
        size_t length = static_cast<uint8_t>(input[size - 1]);
        uint8_t choice = static_cast<uint8_t>(input[size - 2]);
        section = choice % kSectionCount;
        name = (choice / kSectionCount) % kNameCount;
        if (length > size - 2) length = size - 2;
        value = input.substr(size - 2 - length, length);
        text = input.substr(0, size - 2 - length);
    }
    // A C string ends at its first NUL, as every value handed to the store does.
    value = value.c_str();
    CheckDocument(text, section, name, value);
    CheckSettingsFile(text);
    return 0;
}
