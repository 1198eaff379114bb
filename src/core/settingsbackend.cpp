/*
 * Reads and writes named text values in groups, either in an INI file or under a registry key.
 * Both back-ends expect the same order: open for reading or writing, open a group, read or write
 * its values, then close. The INI one works on a document in memory that is loaded at opening and
 * saved in Close, so its disk errors on writing appear there. The registry one passes each value
 * on at once, through a key and a group key below it.
 */
#include "settingsbackend.h"

#include <string>

bool CKWIniSettings::OpenForReading() {
    if (path_.IsEmpty()) return false;
    writing_ = false;
    // As with the profile calls, a missing or unreadable file reads as an empty one.
    if (ReadIniFile(path_, &document_) != 0) document_ = CKWIniDocument();
    open_ = true;
    return open_;
}

bool CKWIniSettings::OpenForWriting() {
    if (path_.IsEmpty()) return false;
    writing_ = true;
    // What else the file holds is kept; a file that exists but cannot be
    // read is left alone rather than replaced by one without its content.
    ErrCode err = ReadIniFile(path_, &document_);
    // A missing file starts an empty document. Any other error leaves open_ false, so Close writes
    // nothing.
    if (err == ERR_FILE_NOT_FOUND || err == ERR_PATH_NOT_FOUND) {
        document_ = CKWIniDocument();
        err = 0;
    }
    open_ = err == 0;
    return open_;
}

bool CKWIniSettings::OpenGroup(const char* group) {
    if (!open_) return false;
    group_ = group;
    return true;
}

bool CKWIniSettings::ReadValue(const char* name, SettingsValueRule rule, size_t bufferSize, CKWString* value) {
    std::string text;
    if (!open_ || group_.IsEmpty() || !document_.Get(group_, name, &text)) return false;
    if (rule == VALUE_STRING && text.empty()) return false;
    // The terminator needs a byte too: with a size of 256, 255 characters pass and 256 count as
    // missing.
    if (text.size() >= bufferSize) return false;
    return value->Assign(text.c_str());
}

ErrCode CKWIniSettings::WriteValue(const char* name, const char* value) {
    if (!open_ || !writing_ || group_.IsEmpty()) return KW_FAILED;
    document_.Set(group_, name, value);
    return 0;
}

ErrCode CKWIniSettings::Close() {
    // Taken before open_ is cleared; a second Close then writes nothing.
    bool write = open_ && writing_;
    open_ = false;
    group_.Clear();
    return write ? WriteIniFile(path_, document_) : 0;
}

bool CKWRegistrySettings::Open(bool forWriting) {
    // Releases the keys of an earlier opening, whose handles would otherwise be overwritten and
    // lost.
    Close();
    // An empty path would put the values straight into the root.
    if (path_.IsEmpty()) return false;
    writing_ = forWriting;
    return PlatRegOpenKey(root_, path_, forWriting, &key_) == 0;
}

bool CKWRegistrySettings::OpenGroup(const char* group) {
    CloseGroup();
    if (key_ == PLAT_NO_KEY) return false;
    if (PlatRegOpenKey(key_, group, writing_, &groupKey_) == 0) return true;
    groupKey_ = PLAT_NO_KEY;
    return false;
}

void CKWRegistrySettings::CloseGroup() {
    PlatRegCloseKey(groupKey_);
    groupKey_ = PLAT_NO_KEY;
}

bool CKWRegistrySettings::ReadValue(const char* name, SettingsValueRule rule, size_t bufferSize, CKWString* value) {
    if (groupKey_ == PLAT_NO_KEY) return false;
    std::string text;
    int kind = 0;
    if (PlatRegQueryValue(groupKey_, name, bufferSize, &text, &kind) != 0) return false;
    if (rule == VALUE_STRING && kind != PLAT_REG_STRING) return false;
    return value->Assign(text.c_str());
}

ErrCode CKWRegistrySettings::WriteValue(const char* name, const char* value) {
    if (groupKey_ == PLAT_NO_KEY || !writing_) return KW_FAILED;
    return PlatRegSetString(groupKey_, name, value);
}

ErrCode CKWRegistrySettings::Close() {
    CloseGroup();
    PlatRegCloseKey(key_);
    key_ = PLAT_NO_KEY;
    return 0;
}
