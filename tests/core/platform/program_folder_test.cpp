#include "core/platform/program_folder.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace qm {
namespace {

TEST(ProgramFolder, ResolvesInTheDocumentedOrder) {
    test::TempDir exe;
    test::TempDir portable;
    test::writeBytes(portable / "config.ini", "");
    ProgramFolderInputs in;
    in.home = "/home/u";
    EXPECT_EQ(resolveProgramFolder(in), "/home/u/.local/share/quillmark");
    in.xdgDataHome = "relative/ignored";
    EXPECT_EQ(resolveProgramFolder(in), "/home/u/.local/share/quillmark");
    in.xdgDataHome = "/xdg";
    EXPECT_EQ(resolveProgramFolder(in), "/xdg/quillmark");
    in.executableFolder = exe.path();  // writable but holds nothing: not portable
    EXPECT_EQ(resolveProgramFolder(in), "/xdg/quillmark");
    in.executableFolder = portable.path();
    EXPECT_EQ(resolveProgramFolder(in), portable.path());
    in.quillmarkHome = "/qm";
    EXPECT_EQ(resolveProgramFolder(in), "/qm");
}

}  // namespace
}  // namespace qm
