// ErrCode: 0 success, KW_FAILED a failure the program found itself, positive
// values the platform's error numbers (platform.h). Two kinds of answer have
// values of their own besides: the file layer's FileStatus (delta/filelayer.h,
// turned into platform errors by StatusToSystemError) and the save jobs' step
// results (archive/jobstatus.h). Each header says which kind a function answers.
#pragma once
#include "../platform/platform.h"

const ErrCode KW_FAILED = ERR_PROGRAM_FAILED;
