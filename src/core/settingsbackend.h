// Where the settings live: the current user's registry or an INI file. Both
// hold the same groups (registry sub-keys, INI sections) of text values.
#pragma once
#include <cstddef>

#include "../base/kwstring.h"
#include "../platform/registry.h"
#include "settingsini.h"

// How strict a read is: a string value means a registry value of string type,
// or a non-empty INI entry; any value takes whatever is stored.
enum SettingsValueRule { VALUE_STRING, VALUE_ANY };

class CKWSettingsBackend {
public:
    virtual ~CKWSettingsBackend() {}
    // False when nothing can be read or written; the caller then does nothing.
    virtual bool OpenForReading() = 0;
    virtual bool OpenForWriting() = 0;
    // False when the group cannot be opened (reading) or created (writing).
    virtual bool OpenGroup(const char* group) = 0;
    virtual void CloseGroup() = 0;
    // A value of `bufferSize` bytes or more, terminator included, is taken as missing.
    virtual bool ReadValue(const char* name, SettingsValueRule rule, size_t bufferSize, CKWString* value) = 0;
    virtual ErrCode WriteValue(const char* name, const char* value) = 0;
    // Ends the reading or writing; the INI back-end writes its file here.
    virtual ErrCode Close() = 0;
};

class CKWIniSettings : public CKWSettingsBackend {
public:
    explicit CKWIniSettings(const char* iniPath) : path_(iniPath) {}
    bool OpenForReading() override;
    bool OpenForWriting() override;
    bool OpenGroup(const char* group) override;
    void CloseGroup() override { group_.Clear(); }
    bool ReadValue(const char* name, SettingsValueRule rule, size_t bufferSize, CKWString* value) override;
    ErrCode WriteValue(const char* name, const char* value) override;
    ErrCode Close() override;

private:
    CKWString path_;
    CKWString group_;
    CKWIniDocument document_;
    bool open_ = false;
    bool writing_ = false;
};

class CKWRegistrySettings : public CKWSettingsBackend {
public:
    CKWRegistrySettings(PlatRegKey root, const char* path) : root_(root), path_(path) {}
    ~CKWRegistrySettings() override { Close(); }
    bool OpenForReading() override { return Open(false); }
    bool OpenForWriting() override { return Open(true); }
    bool OpenGroup(const char* group) override;
    void CloseGroup() override;
    bool ReadValue(const char* name, SettingsValueRule rule, size_t bufferSize, CKWString* value) override;
    ErrCode WriteValue(const char* name, const char* value) override;
    ErrCode Close() override;

private:
    bool Open(bool forWriting);

    PlatRegKey root_;
    CKWString path_;
    PlatRegKey key_ = PLAT_NO_KEY;
    PlatRegKey groupKey_ = PLAT_NO_KEY;
    bool writing_ = false;
};
