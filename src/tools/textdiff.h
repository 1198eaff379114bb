// The unified diff of two texts, line by line.
#pragma once
#include <cstdio>
#include <string>

// Writes the headers and the hunks with `context` lines around each change;
// writes nothing and answers false when the texts are equal. A last line
// without an end of line is marked as diff marks it.
bool WriteUnifiedDiff(const std::string& older, const std::string& newer, const std::string& olderLabel,
                      const std::string& newerLabel, long context, FILE* out);
