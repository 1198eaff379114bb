// Shared pieces of the fuzz targets: one scratch folder per process, whole
// files in and out of it, and a check that stops the run with a message.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The process's own folder, made with mkdtemp under TMPDIR on first use and
// removed with everything in it when the process exits.
const std::string& ScratchFolder();
// `name` inside the scratch folder.
std::string ScratchPath(const char* name);

void WriteWholeFile(const std::string& path, const std::string& bytes);
// False when the file cannot be opened.
bool ReadWholeFile(const std::string& path, std::string* bytes);
bool FileExists(const std::string& path);
// Names in a folder, sorted, without "." and "..".
std::vector<std::string> FolderEntries(const std::string& path);
// Removes every file and empty folder inside `path`, keeping `path`.
void EmptyFolder(const std::string& path);

// Prints the failed property and aborts, so that libFuzzer keeps the input.
[[noreturn]] void FuzzFailure(const char* file, int line, const char* format, ...);
#define FUZZ_CHECK(condition, ...) \
    do { \
        if (!(condition)) FuzzFailure(__FILE__, __LINE__, __VA_ARGS__); \
    } while (0)

// Little-endian reads from bytes that are known to be long enough.
uint16_t LoadU16(const std::string& bytes, size_t at);
uint32_t LoadU32(const std::string& bytes, size_t at);
