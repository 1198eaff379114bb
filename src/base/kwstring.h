// Owned, NUL-terminated narrow text. A null value and the empty text read the same.
#pragma once
#include <cstddef>

class CKWString {
public:
    CKWString() = default;
    CKWString(const char* text);  // NOLINT: texts convert freely
    CKWString(const char* text, size_t length);
    CKWString(const CKWString& other);
    CKWString(CKWString&& other) noexcept;
    ~CKWString();

    CKWString& operator=(const CKWString& other);
    CKWString& operator=(CKWString&& other) noexcept;
    CKWString& operator=(const char* text);

    // Each change makes a fresh copy of the exact size; answers false (value kept) when memory runs out.
    bool Assign(const char* text, size_t length);
    bool Assign(const char* text);
    bool Append(const char* text, size_t length);
    bool Append(const char* text);
    bool Append(const CKWString& text) { return Append(text.Get(), text.Length()); }
    CKWString& operator+=(const char* text) { Append(text); return *this; }
    CKWString& operator+=(const CKWString& text) { Append(text); return *this; }

    const char* Get() const { return data_ ? data_ : ""; }
    operator const char*() const { return Get(); }  // NOLINT
    size_t Length() const { return length_; }
    bool IsEmpty() const { return length_ == 0; }
    void Clear();
    char Last() const { return length_ ? data_[length_ - 1] : '\0'; }

private:
    char* data_ = nullptr;
    size_t length_ = 0;
};

bool operator==(const CKWString& a, const CKWString& b);
inline bool operator!=(const CKWString& a, const CKWString& b) { return !(a == b); }
