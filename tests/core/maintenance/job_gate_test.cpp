#include "core/maintenance/job_gate.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace qm {
namespace {

TEST(JobGate, RefusesASecondJobUntilTheFirstEnds) {
    test::TempDir home;
    JobGate gate = diskJobGate(home.path());
    {
        auto first = gate.tryEnter("reorganise");
        ASSERT_TRUE(first);
        auto second = diskJobGate(home.path()).tryEnter("rename-tag");
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error().code, ErrorCode::Busy);
        EXPECT_NE(second.error().message.find("reorganise"), std::string::npos);
    }
    EXPECT_TRUE(gate.tryEnter("rename-tag"));
}

}  // namespace
}  // namespace qm
