#pragma once
#include "errcode.h"

// Puts the complete file `source` in the place of `target` (which need not
// exist). At every instant `target` names either the whole old file or the
// whole new one; on failure the old file stays and `source` is kept.
ErrCode ReplaceFile(const char* target, const char* source);
