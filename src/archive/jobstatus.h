// What the step operations of the save jobs answer.
#pragma once
#include "../base/errcode.h"
#include "../delta/filelayer.h"

// 0 when the job is done, one of the values below, or else the error it
// failed with: a platform error or KW_FAILED.
enum JobResult : ErrCode {
    JOB_DONE = 0,
    JOB_CONTINUE = 0x20001001,   // the step did its work; call again
    JOB_UNCHANGED = 0x20001002,  // finished without a new version: the content is unchanged
};

// A job's status while it works: 0, a platform error or KW_FAILED from the
// operations it calls, or one of its own results. A file-layer status cannot
// be stored unconverted (StatusToSystemError turns it into a platform error),
// and only the job's own results compare with JobResult values.
class CKWJobStatus {
public:
    CKWJobStatus& operator=(ErrCode platformError) {
        value = platformError;
        return *this;
    }
    CKWJobStatus& operator=(JobResult result) {
        value = result;
        return *this;
    }
    CKWJobStatus& operator=(FileStatus status) = delete;

    explicit operator bool() const { return value != 0; }
    bool operator==(JobResult result) const { return value == result; }
    // The status as the step's answer.
    JobResult Result() const { return static_cast<JobResult>(value); }

private:
    ErrCode value = 0;
};
