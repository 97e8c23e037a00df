// Which attachments would run a program when opened: by their name's extension, or by content
// that runs once it carries the exec bit.
#include <gtest/gtest.h>

#include "core/store/executable_content.h"

namespace qm {
namespace {

struct Case {
    const char* name;
    std::string_view bytes;
    bool runs;
};

TEST(ExecutableContent, NamesAndContentThatRun) {
    const Case cases[] = {
        {"tool.EXE", "data", true},
        {"x.com", "data", true},
        {"a.desktop", "[Desktop", true},
        {"Tool.AppImage", "data", true},
        {"run.sh", "echo", true},
        {"install.run", "data", true},
        {"setup", "#!/bin/sh\n", true},
        {"prog",
         std::string_view("\x7f"
                          "ELF\x02",
                          5),
         true},
        {"old", "MZ\x90", true},
        {"x.exe.txt", "text", false},
        {"exe", "text", false},
        {"说明.txt", "文字", false},
        {"picture.png", "\x89PNG", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isExecutableAttachment(c.name, c.bytes), c.runs) << c.name;
    }
}

}  // namespace
}  // namespace qm
