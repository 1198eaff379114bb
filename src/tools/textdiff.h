// The unified diff of two texts, line by line.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

// Lines of each text that the difference algorithm takes in at once: it
// needs about a hundred bytes per line.
const size_t TEXT_DIFF_WINDOW = 1 << 19;

typedef std::function<void(const char* data, size_t size)> DiffWriter;

// Writes the headers and the hunks with `context` lines around each change;
// writes nothing and answers false when the texts are equal. A last line
// without an end of line is marked as diff marks it.
bool WriteUnifiedDiff(const std::string& older, const std::string& newer, const std::string& olderLabel,
                      const std::string& newerLabel, long context, const DiffWriter& out,
                      size_t window = TEXT_DIFF_WINDOW);
