#include "core/walk/job_slot.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace qm {
namespace {

TEST(JobSlot, RefusesASecondWholeDiskJobOfAnyProgramUntilTheFirstEnds) {
    test::TempDir home;
    JobSlot slot(home.path());
    JobSlot otherProgram(home.path());
    {
        auto first = slot.enterDiskJob("reorganise");
        ASSERT_TRUE(first);
        EXPECT_TRUE(slot.diskJobRunning());
        for (JobSlot* second : {&slot, &otherProgram}) {
            auto refused = second->enterDiskJob("rename-tag");
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.error().code, ErrorCode::Busy);
            EXPECT_NE(refused.error().message.find("reorganise"), std::string::npos);
        }
        EXPECT_FALSE(otherProgram.diskJobRunning());
    }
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
        auto second = slot.enterWalk();
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error().code, ErrorCode::Busy);
    }
    EXPECT_FALSE(slot.walkRunning());
    EXPECT_TRUE(slot.enterWalk());
}

TEST(JobSlot, ALockFileThatCannotBeMadeIsAnError) {
    test::TempDir dir;
    test::writeBytes(dir / "home", "a file where the program folder should be");
    JobSlot slot(dir / "home");
    auto refused = slot.enterDiskJob("reorganise");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().code, ErrorCode::Busy);
    EXPECT_FALSE(slot.diskJobRunning());
}

}  // namespace
}  // namespace qm
