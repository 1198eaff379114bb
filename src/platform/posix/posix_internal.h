#pragma once
#include "../platform.h"

ErrCode ErrnoToWin32(int e);
ErrCode ErrnoToWin32ForPath(int e, const char* path);
