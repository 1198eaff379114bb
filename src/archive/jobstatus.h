// What the step operations of the save jobs answer.
#pragma once
#include "../base/errcode.h"

// 0 when the job is done, one of the values below, or else the error it
// failed with: a platform error or KW_FAILED.
enum JobResult : ErrCode {
    JOB_DONE = 0,
    JOB_CONTINUE = 0x20001001,   // the step did its work; call again
    JOB_UNCHANGED = 0x20001002,  // finished without a new version: the content is unchanged
};

// A job keeps its status as an ErrCode while it works, since that is what the
// operations it calls answer; this is that status as the step's answer.
inline JobResult AsJobResult(ErrCode status) { return static_cast<JobResult>(status); }
