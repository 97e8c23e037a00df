/*
 * Tests JobSlot, which guards a whole-disk job through a lock file in a program folder that any
 * JobSlot on that folder sees. It also lets one walk run at a time. Entering returns a guard whose
 * lifetime holds the slot, so leaving a scope ends the job or walk. Lock failures come back as
 * errors other than Busy, with the refused file at the end of the error path.
 */
#include "core/walk/job_slot.h"

#include <gtest/gtest.h>

#include "core/walk/parallel_walker.h"
#include "support/failing_platform.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

TEST(JobSlot, RefusesASecondWholeDiskJobOfAnyProgramUntilTheFirstEnds) {
    test::TempDir home;
    JobSlot slot(home.path());
    // A second slot on the same folder acts as another program; the two share only what lies on
    // disk.
    JobSlot otherProgram(home.path());
    {
        auto first = slot.enterDiskJob("reorganise");
        ASSERT_TRUE(first);
        EXPECT_TRUE(slot.diskJobRunning());
        for (JobSlot* second : {&slot, &otherProgram}) {
            auto refused = second->enterDiskJob("rename-tag");
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.error().code, ErrorCode::Busy);
            // The refusal names the job that holds the slot.
            EXPECT_NE(refused.error().message.find("reorganise"), std::string::npos);
        }
        // diskJobRunning reports only the slot's own job, not one held through another slot on the
        // same folder.
        EXPECT_FALSE(otherProgram.diskJobRunning());
    }
    // The guard from enterDiskJob left scope, which ended the job for both slots.
    EXPECT_FALSE(slot.diskJobRunning());
    EXPECT_TRUE(otherProgram.enterDiskJob("rename-tag"));
}

TEST(JobSlot, LetsOneWalkRunAtATimeBesideAWholeDiskJob) {
    test::TempDir home;
    JobSlot slot(home.path());
    auto job = slot.enterDiskJob("export of all drives");
    ASSERT_TRUE(job);
    {
        auto walk = slot.enterWalk();
        ASSERT_TRUE(walk);
        EXPECT_TRUE(slot.walkRunning());
        // A walk may run while a disk job holds the slot, but only one walk at a time.
        auto second = slot.enterWalk();
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error().code, ErrorCode::Busy);
    }
    EXPECT_FALSE(slot.walkRunning());
    EXPECT_TRUE(slot.enterWalk());
}

TEST(JobSlot, ALockFileThatCannotBeMadeIsAnError) {
    test::TempDir dir;
    // A plain file where the folder should be keeps the lock file from being made, which is a
    // failure rather than Busy.
    test::writeBytes(dir / "home", "a file where the program folder should be");
    JobSlot slot(dir / "home");
    auto refused = slot.enterDiskJob("reorganise");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().code, ErrorCode::Busy);
    EXPECT_FALSE(slot.diskJobRunning());
}

// A lock refused through the platform layer: the job or walk does not start, and the error names
// the refused file with the system's reason.
TEST(JobSlot, ARefusedLockStartsNothing) {
    test::TempDir home;
    auto real = makeSystemFileIo();
    test::FailingFileIo files(*real);
    JobSlot slot(home.path(), files);
    // The walker takes its path-file lock through the slot's FailingFileIo, so the rule on
    // temp_qmk.txt reaches the walk.
    ParallelWalker walker(slot, home / "temp_qmk.txt", 2);
    struct Case {
        std::string file;
        ErrorCode code;
    };
    // Two codes for the same lock file show the system's code is passed on as it is, not turned
    // into Busy.
    for (const Case& c :
         {Case{".disk-job.lock", ErrorCode::AccessDenied}, Case{".disk-job.lock", ErrorCode::Io},
          Case{"temp_qmk.txt", ErrorCode::AccessDenied}}) {
        files.setRule(test::failOn(test::Op::Lock, c.file, c.code));
        std::optional<Error> refused;
        if (c.file == "temp_qmk.txt") {
            auto walked = walker.WalkFilesParallel(home.path().string());
            refused = walked ? std::nullopt : std::optional(walked.error());
        } else {
            auto entered = slot.enterDiskJob("reorganise");
            refused = entered ? std::nullopt : std::optional(entered.error());
        }
        ASSERT_TRUE(refused) << c.file;
        EXPECT_EQ(refused->code, c.code) << c.file;
        EXPECT_TRUE(refused->path.ends_with(c.file)) << refused->path;
        EXPECT_FALSE(slot.diskJobRunning());
        EXPECT_FALSE(slot.walkRunning());
    }
    // With the rule cleared a job starts, so none of the refused attempts left a lock behind.
    files.setRule({});
    EXPECT_TRUE(slot.enterDiskJob("reorganise"));
}

}  // namespace
}  // namespace qm
