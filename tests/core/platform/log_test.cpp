#include "core/platform/log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace qm {
namespace {

TEST(Log, AnErrorHandledOnPurposeIsOneLineWithItsPathAndDetail) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    logError("the tag dictionary was not opened",
             Error{ErrorCode::InvalidData, "not a tag database", "/home/a/data/taglist.edb"});
    logError("cleanup", Error{ErrorCode::Io, "Input/output error"});
    setLogSink(std::move(previous));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "the tag dictionary was not opened: /home/a/data/taglist.edb: "
                         "not a tag database",
                         "cleanup: Input/output error"}));
}

TEST(ErrorShape, ErrnoGivesTheCodeThePathAndTheSystemDetailApart) {
    Error error = errorFromErrno(ENOSPC, "/mnt/x/a.txt", "cannot write the file");
    EXPECT_EQ(error.code, ErrorCode::VolumeFull);
    EXPECT_EQ(error.path, "/mnt/x/a.txt");
    EXPECT_EQ(error.message, "cannot write the file: No space left on device");
    EXPECT_EQ(errorCodeName(error.code), "volume_full");
    EXPECT_EQ(describe(error), "/mnt/x/a.txt: cannot write the file: No space left on device");
}

}  // namespace
}  // namespace qm
