// Status codes: 0 success, -1 a failure the program found itself, positive values
// the platform's error numbers.
#pragma once
#include "../platform/platform.h"

const ErrCode KW_FAILED = -1;
