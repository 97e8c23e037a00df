// The guard's log: one line per restore in a form a script can split, and a file that never grows
// past its limit (the older half kept as NAME.1).
#include <gtest/gtest.h>

#include "core/guard/guard_log.h"
#include "core/platform/rotating_log_file.h"
#include "support/temp_dir.h"

namespace qm::guard {
namespace {

using test::readBytes;

TEST(GuardLogTest, RestoreLineNamesPathRecordAndSourceEscaped) {
    GuardOutcome restored{"/docs/tab\there.txt", "<文件>+甲", "name block", std::nullopt};
    const std::string line = outcomeLine(restored, 0);
    EXPECT_TRUE(line.ends_with("\t/docs/tab\\there.txt\t<文件>+甲\tname block")) << line;
    GuardOutcome refused{"/docs/a.txt", {}, "mirror", Error{ErrorCode::AccessDenied, "denied"}};
    EXPECT_TRUE(outcomeLine(refused, 0).ends_with("\t/docs/a.txt\tfailed: denied\tmirror"));
}

TEST(GuardLogTest, LogIsRotatedAtItsLimit) {
    test::TempDir home;
    const auto file = guardLogPath(home.path());
    const std::string line(40, 'x');
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(appendRotating(file, line + std::to_string(i), 200));
    }
    const std::string now = readBytes(file);
    const std::string older = readBytes(file.string() + ".1");
    EXPECT_LE(now.size(), 200u);
    EXPECT_LE(older.size(), 200u);
    EXPECT_NE(now.find(line + "9\n"), std::string::npos) << now;
    EXPECT_NE(older.find(line + "5\n"), std::string::npos) << older;
}

}  // namespace
}  // namespace qm::guard
