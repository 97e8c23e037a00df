// Which running processes count as other instances of the program.
#include "core/platform/other_instances.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace qm {
namespace {

TEST(OtherInstances, OnlySameUserAndSameExecutableOtherThanSelf) {
    const std::filesystem::path program = "/opt/quillmark/bin/quillmark";
    const std::vector<ProcessEntry> processes = {
        {10, 1000, program},                             // self
        {11, 1000, program},                             // another copy: ended
        {12, 1001, program},                             // another user's copy
        {13, 1000, "/usr/bin/quillmark"},                // same name, other file
        {14, 1000, "/opt/quillmark/bin/quillmark-cli"},  // another program of ours
        {15, 1000, {}},                                  // unreadable executable
        {16, 1000, program},
    };
    EXPECT_EQ(otherInstances(processes, 10, 1000, program), (std::vector<pid_t>{11, 16}));
    EXPECT_TRUE(otherInstances(processes, 10, 1000, {}).empty());
}

TEST(OtherInstances, ListsThisProcessWithItsExecutable) {
    bool found = false;
    for (const ProcessEntry& process : listProcesses()) {
        if (process.pid == ::getpid()) {
            found = true;
            EXPECT_EQ(process.uid, ::getuid());
            EXPECT_FALSE(process.executable.empty());
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace qm
