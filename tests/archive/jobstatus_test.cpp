// The status a job keeps while it works, and what its step answers from it.
#include <type_traits>

#include <gtest/gtest.h>

#include "archive/jobstatus.h"

namespace {

// A file-layer status has to be turned into a platform error first.
static_assert(!std::is_assignable<CKWJobStatus&, FileStatus>::value, "a FileStatus is converted before it is kept");
// Checked while compiling, like the assertion above: an assignment that stops or starts to be
// allowed breaks the build, not a test run.
static_assert(std::is_assignable<CKWJobStatus&, ErrCode>::value, "platform errors are kept as they are");
static_assert(std::is_assignable<CKWJobStatus&, JobResult>::value, "the job's own results are kept");

// `kept` is assigned to the status and `answer` is what a step must then return.
struct KeptCase {
    const char* what;
    ErrCode kept;
    JobResult answer;
};

// Zero becomes JOB_DONE, and an error code comes back as the same number in the type JobResult.
TEST(JobStatus, TheStepAnswersWhatWasKept) {
    const KeptCase cases[] = {
        {"nothing yet", 0, JOB_DONE},
        {"a platform error", ERR_ACCESS_DENIED, static_cast<JobResult>(ERR_ACCESS_DENIED)},
        {"a failure found by the program", KW_FAILED, static_cast<JobResult>(KW_FAILED)},
        {"a converted full disk", StatusToSystemError(STATUS_DISK_FULL), static_cast<JobResult>(ERR_DISK_FULL)},
    };
    for (const KeptCase& c : cases) {
        CKWJobStatus status;
        status = c.kept;
        EXPECT_EQ(c.answer, status.Result()) << c.what;
        // A status is true as soon as it holds anything but 0, so it can be tested like an error
        // code.
        EXPECT_EQ(c.kept != 0, static_cast<bool>(status)) << c.what;
    }
}

TEST(JobStatus, TheJobsOwnResultsCompareAndAnswer) {
    for (JobResult result : {JOB_CONTINUE, JOB_UNCHANGED}) {
        CKWJobStatus status;
        EXPECT_FALSE(status);
        status = result;
        EXPECT_TRUE(status);
        EXPECT_TRUE(status == result);
        EXPECT_FALSE(status == (result == JOB_CONTINUE ? JOB_UNCHANGED : JOB_CONTINUE));
        EXPECT_EQ(result, status.Result());
        // Assigning 0 clears the earlier result, and the same object answers JOB_DONE again.
        status = 0;
        EXPECT_EQ(JOB_DONE, status.Result());
    }
}

}  // namespace
