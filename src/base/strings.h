// Texts of the string table for code that cannot load resources.
#pragma once

// The text of string `id`, or "" when the table has none.
const char* KWLoadString(int id);
