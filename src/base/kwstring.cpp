/*
 * Owns a heap copy of a byte text together with its length. The copying constructors and
 * assignments and operator+= end in the length-taking forms of Assign and Append, which fill a new
 * block before they free the old one, while moves only hand pointers over. data_ may be null,
 * which Get turns into the empty text for callers.
 */
#include "kwstring.h"

#include <cstdlib>
#include <cstring>
#include <utility>

CKWString::CKWString(const char* text) { Assign(text); }
CKWString::CKWString(const char* text, size_t length) { Assign(text, length); }
CKWString::CKWString(const CKWString& other) { Assign(other.Get(), other.Length()); }
CKWString::CKWString(CKWString&& other) noexcept : data_(other.data_), length_(other.length_) {
    other.data_ = nullptr;
    other.length_ = 0;
}
CKWString::~CKWString() { free(data_); }

CKWString& CKWString::operator=(const CKWString& other) {
    if (this != &other) Assign(other.Get(), other.Length());
    return *this;
}

CKWString& CKWString::operator=(CKWString&& other) noexcept {
    // The swap leaves the old block with `other`, whose destructor frees it; a self-move changes
    // nothing.
    std::swap(data_, other.data_);
    std::swap(length_, other.length_);
    return *this;
}

CKWString& CKWString::operator=(const char* text) {
    Assign(text);
    return *this;
}

bool CKWString::Assign(const char* text, size_t length) {
    char* fresh = static_cast<char*>(malloc(length + 1));
    if (!fresh) return false;
    if (length) memcpy(fresh, text, length);
    fresh[length] = '\0';
    // Freed only after the copy, so `text` may point into the old block.
    free(data_);
    data_ = fresh;
    length_ = length;
    return true;
}

bool CKWString::Assign(const char* text) { return Assign(text ? text : "", text ? strlen(text) : 0); }

bool CKWString::Append(const char* text, size_t length) {
    char* fresh = static_cast<char*>(malloc(length_ + length + 1));
    if (!fresh) return false;
    if (length_) memcpy(fresh, data_, length_);
    if (length) memcpy(fresh + length_, text, length);
    fresh[length_ + length] = '\0';
    free(data_);
    data_ = fresh;
    length_ += length;
    return true;
}

bool CKWString::Append(const char* text) { return Append(text ? text : "", text ? strlen(text) : 0); }

void CKWString::Clear() {
    free(data_);
    data_ = nullptr;
    length_ = 0;
}

bool operator==(const CKWString& a, const CKWString& b) {
    return a.Length() == b.Length() && memcmp(a.Get(), b.Get(), a.Length()) == 0;
}
