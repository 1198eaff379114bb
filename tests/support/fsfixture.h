// A fresh folder per test, and small helpers to make and read files in it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errcode.h"

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return path_; }
    // The full path of `name` inside the folder.
    std::string operator/(const std::string& name) const;

private:
    std::string path_;
};

void WriteWholeFile(const std::string& path, const std::string& content);
std::string ReadWholeFile(const std::string& path);
bool FileExists(const std::string& path);
// Names of the files in a folder, sorted.
std::vector<std::string> ListFolder(const std::string& path);
void SetLastWriteTime(const std::string& path, FileTime time);
FileTime GetLastWriteTime(const std::string& path);

class FsTest : public testing::Test {
protected:
    void TearDown() override { PlatDisarmFault(); }
    TempFolder dir;
};
