// What the step operations of the save jobs answer besides 0 and failures.
#pragma once
#include "../base/errcode.h"

enum : ErrCode {
    JOB_CONTINUE = 0x20001001,   // the step did its work; call again
    JOB_UNCHANGED = 0x20001002,  // finished without a new version: the content is unchanged
};
