// A stream over 64 KiB on an NTFS volume mounted with streams as attributes: the kernel passes no
// attribute value that large, so every command that reads it reports the object with the limit
// (exit 3) instead of taking it for an object without tags or memo.
#include "cli/cli_fixture.h"
#include "support/ntfs_image.h"

namespace qm::test {
namespace {

constexpr std::string_view kLimit = "65536 bytes";

class OversizedStreamTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        const std::string bigRecord = gbk("<文件>+甲+") + std::string(70000, 'x');
        const std::string mirror =
            gbk("\"big.txt\" [QMK标签]:<文件>+甲\r\n\"small.txt\" [QMK标签]:<文件>+甲\r\n");
        bool filled =
            m_image.put("big.txt", "b") && m_image.put("big.txt", bigRecord, "streamtag") &&
            m_image.put("big.txt", std::string(70000, 'm'), "streammemo") &&
            m_image.put("small.txt", "s") &&
            m_image.put("small.txt", gbk("<文件>+甲"), "streamtag") &&
            m_image.put("small.txt", "m", "streammemo") && m_image.put("descript.ion", mirror);
        auto root = filled ? m_image.mount() : std::nullopt;
        if (!root) {
            if (m_image.whyNot()) {
                GTEST_SKIP() << *m_image.whyNot();
            }
            FAIL() << "the NTFS image could not be filled or mounted";
        }
        m_root = *root;
    }
    std::string path(const std::string& name) const { return (m_root / name).string(); }
    // The command failed for big.txt alone, naming the limit.
    void expectReportedWithLimit(const CliRun& run) const {
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_NE(run.err.find(path("big.txt") + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(kLimit), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("small.txt"), std::string::npos) << run.err;
    }

    std::filesystem::path m_root;

private:
    FilledNtfsImage m_image;
};

TEST_F(OversizedStreamTest, EveryCommandReportsTheObjectWithTheLimit) {
    // The record is there, only unreadable here: never "lost", and never restored over.
    auto doctor = run({"doctor", "--repair", m_root.string()});
    EXPECT_EQ(doctor.status, 3) << doctor.out << doctor.err;
    EXPECT_EQ(doctor.out.find("record-lost"), std::string::npos) << doctor.out;
    EXPECT_NE(doctor.out.find("unreadable\t" + path("big.txt") +
                              "\tstream streamtag is larger "
                              "than the 65536 bytes"),
              std::string::npos)
        << doctor.out;
    EXPECT_EQ(doctor.out.find("small.txt"), std::string::npos) << doctor.out;

    auto exported = run({"export", m_root.string()});
    expectReportedWithLimit(exported);
    const std::string file = exported.out.substr(0, exported.out.find('\n'));
    const std::string written = codepage::decode(readBytes(file));
    EXPECT_NE(written.find(path("small.txt")), std::string::npos);
    EXPECT_EQ(written.find(path("big.txt")), std::string::npos);

    auto reorganised = run({"reorganise", m_root.string()});
    expectReportedWithLimit(reorganised);
    EXPECT_TRUE(reorganised.out.ends_with("failed\t1\n")) << reorganised.out;

    auto renamed = run({"rename-tag", "甲", "乙", m_root.string()});
    expectReportedWithLimit(renamed);
    EXPECT_EQ(renamed.out, "written\t1\nfailed\t1\n") << "small.txt renamed";

    auto memos = run({"search-memo", "m", m_root.string()});
    expectReportedWithLimit(memos);
    EXPECT_NE(memos.out.find(path("small.txt")), std::string::npos) << memos.out;
}

}  // namespace
}  // namespace qm::test
