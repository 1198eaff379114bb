// Numbers the tests send that the program deliberately has no name for.
#pragma once
#include <cstdint>

// In the commands' range, yet no command's: what an unknown command does.
const int32_t KW_UNKNOWN_COMMAND = 40999;
