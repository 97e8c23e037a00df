#include "core/store/attachments.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "store_fixture.h"

namespace qm {
namespace {

using namespace test;

TEST(AttachmentNameTest, ChecksumText) {
    EXPECT_EQ(crcText(""), "");
    EXPECT_EQ(crcText("123456789"), "CBF43926");
    EXPECT_EQ(crcText("x31"), "1685F0");  // 0x001685F0: no leading zeros
}

TEST(AttachmentNameTest, ParsingSplitsAtTheLastDoublePercent) {
    struct Case {
        std::string stream;
        std::optional<Attachment> parsed;
    } cases[] = {
        {"streamatt%report.pdf%%1A2B", Attachment{"report.pdf", "1A2B"}},
        {"streamatt%empty.txt%%", Attachment{"empty.txt", ""}},
        {"streamatt%50%%off.txt%%FF", Attachment{"50%%off.txt", "FF"}},
        {"streamatt%a%%%", Attachment{"a%", ""}},
        {"streamatt%%%%1F", Attachment{"%", "1F"}},
        {"streamatt%x%y%%C", Attachment{"x%y", "C"}},
        {"streamatt%..%%1", Attachment{"..", "1"}},
        {"streamtag", std::nullopt},
        {"streamatt%noseparator", std::nullopt},
        {"streamatt%%%", std::nullopt},  // no name
        {"streamatt%a%%xyz", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseAttachmentStream(c.stream), c.parsed) << c.stream;
        if (c.parsed) {
            EXPECT_EQ(c.parsed->streamName(), c.stream);
        }
    }
}

TEST(AttachmentNameTest, SafeNamesAndExecutables) {
    EXPECT_EQ(safeFileName("report.pdf"), "report.pdf");
    EXPECT_EQ(safeFileName("../../etc/passwd"), ".._.._etc_passwd");
    EXPECT_EQ(safeFileName(".."), "_..");
    EXPECT_EQ(safeFileName("."), "_.");
    EXPECT_EQ(safeFileName(""), "_");
    EXPECT_EQ(safeFileName(std::string("a\0b", 3)), "a_b");
    EXPECT_TRUE(isExecutableName("tool.EXE"));
    EXPECT_TRUE(isExecutableName("x.com"));
    EXPECT_FALSE(isExecutableName("x.exe.txt"));
    EXPECT_FALSE(isExecutableName("exe"));
}

class AttachmentTest : public StoreTest {
protected:
    AttachmentStore attachments{streams, files};
};

TEST_P(AttachmentTest, AddListReadExtractDelete) {
    auto host = makeFile(fresh() / "host & more.doc");
    auto source = makeFile(fresh() / "report.pdf", "123456789");
    auto empty = makeFile(fresh() / "empty.txt", "");

    auto added = attachments.add(host, source);
    ASSERT_TRUE(added) << added.error().message;
    EXPECT_EQ(*added, (Attachment{"report.pdf", "CBF43926"}));
    EXPECT_EQ(rawStream(host, "streamatt%report.pdf%%CBF43926"), "123456789");
    ASSERT_TRUE(attachments.add(host, empty));
    EXPECT_EQ(rawStream(host, "streamatt%empty.txt%%"), "");

    auto listed = attachments.list(host).value();
    std::sort(listed.begin(), listed.end(), [](auto& a, auto& b) { return a.name < b.name; });
    EXPECT_EQ(listed, (std::vector<Attachment>{{"empty.txt", ""}, {"report.pdf", "CBF43926"}}));
    EXPECT_EQ(attachments.read(host, *added).value(), "123456789");

    auto out = makeFolder(fresh() / "out");
    auto written = attachments.extract(host, *added, out);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, out / "report.pdf");
    EXPECT_EQ(readBytes(*written), "123456789");

    ASSERT_TRUE(attachments.remove(host, *added));
    EXPECT_EQ(attachments.list(host).value(), (std::vector<Attachment>{{"empty.txt", ""}}));
    EXPECT_EQ(attachments.clear(host).value(), 1u);
    EXPECT_TRUE(attachments.list(host).value().empty());
    EXPECT_EQ(readBytes(host), "content");
}

TEST_P(AttachmentTest, NamesHoldingPercentSignsComeBackWhole) {
    auto host = makeFile(fresh() / "100%.txt");
    ASSERT_TRUE(attachments.addBytes(host, "50%%off.txt", "abc"));
    ASSERT_TRUE(attachments.addBytes(host, "x%", ""));
    auto listed = attachments.list(host).value();
    std::sort(listed.begin(), listed.end(), [](auto& a, auto& b) { return a.name < b.name; });
    EXPECT_EQ(listed, (std::vector<Attachment>{{"50%%off.txt", crcText("abc")}, {"x%", ""}}));
    EXPECT_EQ(attachments.find(host, "50%%off.txt").value().crc, crcText("abc"));
}

TEST_P(AttachmentTest, FindPicksByNameOrEntry) {
    auto host = makeFile(fresh() / "h");
    auto one = attachments.addBytes(host, "a.txt", "one").value();
    auto two = attachments.addBytes(host, "a.txt", "two").value();
    attachments.addBytes(host, "b.txt", "b").value();
    EXPECT_EQ(attachments.find(host, "b.txt").value().name, "b.txt");
    EXPECT_EQ(attachments.find(host, "a.txt").error().code, ErrorCode::InvalidArgument);
    EXPECT_EQ(attachments.find(host, two.entry()).value(), two);
    EXPECT_EQ(attachments.find(host, one.entry()).value(), one);
    EXPECT_EQ(attachments.find(host, "c.txt").error().code, ErrorCode::NotFound);
}

TEST_P(AttachmentTest, ExtractingNeverWritesOutsideTheTargetFolder) {
    auto host = makeFile(fresh() / "h");
    // Stream names another program could have left: a name that is ".." on its own.
    ASSERT_TRUE(realStreams->write(host, "streamatt%..%%" + crcText("dots"), "dots"));
    auto out = makeFolder(fresh() / "out" / "inner");
    auto dots = attachments.find(host, "..").value();
    auto written = attachments.extract(host, dots, out);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, out / "_..");
    EXPECT_EQ(readBytes(out / "_.."), "dots");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fresh() / "out"),
                            std::filesystem::directory_iterator()),
              1);
    // A name with "/" can neither be stored nor be extracted elsewhere.
    EXPECT_EQ(attachments.addBytes(host, "../evil", "x").error().code, ErrorCode::InvalidArgument);
    auto evil = attachments.extract(host, Attachment{"../evil", "1"}, out);
    EXPECT_FALSE(evil);
    EXPECT_FALSE(std::filesystem::exists(fresh() / "out" / "evil"));
}

TEST_P(AttachmentTest, ExtractReplacesALinkInsteadOfWritingThroughIt) {
    auto host = makeFile(fresh() / "h");
    auto victim = makeFile(fresh() / "victim", "precious");
    auto out = makeFolder(fresh() / "out");
    std::filesystem::create_symlink(victim, out / "a.txt");
    auto a = attachments.addBytes(host, "a.txt", "new").value();
    ASSERT_TRUE(attachments.extract(host, a, out));
    EXPECT_EQ(readBytes(victim), "precious");
    EXPECT_EQ(readBytes(out / "a.txt"), "new");
}

TEST_P(AttachmentTest, CopyToTempForOpening) {
    auto host = makeFile(fresh() / "h");
    auto temp = makeFolder(fresh() / "tmp");
    auto a = attachments.addBytes(host, "tool.exe", "MZ").value();
    auto copy = attachments.copyToTemp(host, a, temp);
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, temp / "tool.exe");
    EXPECT_EQ(readBytes(*copy), "MZ");
}

TEST_P(AttachmentTest, LargeAttachmentsWorkOrFailNamingTheLimit) {
    auto host = makeFile(fresh() / "h");
    std::string big(3 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>(i * 7);
    }
    auto source = makeFile(fresh() / "scan.bin", big);
    auto added = attachments.add(host, source);
    if (GetParam() == VolumeKind::NtfsColon) {
        ASSERT_TRUE(added) << added.error().message;
        EXPECT_EQ(attachments.read(host, *added).value(), big);
        EXPECT_EQ(added->crc, crcText(big));
        return;
    }
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().code, ErrorCode::TooLarge);
    EXPECT_TRUE(attachments.list(host).value().empty());
}

TEST_P(AttachmentTest, FoldersAndMissingHostsAreRefused) {
    auto folder = makeFolder(fresh() / "d");
    auto source = makeFile(fresh() / "s.txt");
    EXPECT_EQ(attachments.add(folder, source).error().code, ErrorCode::InvalidArgument);
    EXPECT_EQ(attachments.list(folder).error().code, ErrorCode::InvalidArgument);
    EXPECT_EQ(attachments.add(fresh() / "gone", source).error().code, ErrorCode::NotFound);
    EXPECT_EQ(attachments.add(makeFile(fresh() / "h"), fresh() / "nosource").error().code,
              ErrorCode::NotFound);
}

TEST_P(AttachmentTest, ClearTriesEveryAttachmentAndReportsAFailure) {
    auto host = makeFile(fresh() / "h");
    attachments.addBytes(host, "a", "1").value();
    attachments.addBytes(host, "b", "2").value();
    streams.setRule([](Op op, const std::filesystem::path&, std::string_view name) {
        return op == Op::Remove && name.starts_with("streamatt%a%%")
                   ? std::optional<Error>(Error{ErrorCode::AccessDenied, "refused"})
                   : std::nullopt;
    });
    auto cleared = attachments.clear(host);
    ASSERT_FALSE(cleared);
    EXPECT_EQ(cleared.error().message, "refused");
    EXPECT_EQ(attachments.list(host).value(), (std::vector<Attachment>{{"a", crcText("1")}}));
}

TEST_P(AttachmentTest, DamagedContentIsRefusedNotHandedOut) {
    auto host = makeFile(fresh() / "h.doc");
    auto added = attachments.addBytes(host, "report.pdf", "123456789").value();
    // An attachment emptied or changed behind the store's back, as a failed write once left it.
    for (std::string_view damaged : {std::string_view(""), std::string_view("12345678X")}) {
        ASSERT_TRUE(realStreams->write(host, added.streamName(), damaged));
        auto read = attachments.read(host, added);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().code, ErrorCode::InvalidData);
        EXPECT_NE(read.error().message.find("CBF43926"), std::string::npos);
        auto out = makeFolder(fresh() / "out");
        EXPECT_FALSE(attachments.extract(host, added, out));
        EXPECT_FALSE(std::filesystem::exists(out / "report.pdf"));
    }
    // Another writer's spelling of the same checksum still matches.
    ASSERT_TRUE(realStreams->write(host, "streamatt%x.txt%%0cbf43926", "123456789"));
    EXPECT_EQ(attachments.read(host, Attachment{"x.txt", "0cbf43926"}).value(), "123456789");
}

// A write killed halfway leaves a stream under the final name; it is told apart by its checksum.
TEST_P(AttachmentTest, AHalfWrittenAttachmentIsNotIntact) {
    auto host = makeFile(fresh() / "h.doc");
    auto whole = attachments.addBytes(host, "whole.pdf", "123456789").value();
    auto half = attachments.addBytes(host, "half.pdf", "123456789").value();
    ASSERT_TRUE(realStreams->write(host, half.streamName(), "1234"));
    EXPECT_EQ(attachments.isIntact(host, whole).value(), true);
    EXPECT_EQ(attachments.isIntact(host, half).value(), false);
}

TEST_P(AttachmentTest, ANameOverTheNameLimitIsRefusedNamingIt) {
    auto host = makeFile(fresh() / "h.doc");
    auto added = attachments.addBytes(host, std::string(250, 'n') + ".txt", "x");
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().code, ErrorCode::InvalidArgument);
    EXPECT_NE(added.error().message.find("limit of 255 bytes"), std::string::npos)
        << added.error().message;
    EXPECT_EQ(added.error().message.find(host.string()), std::string::npos)
        << "the path is the error's own field, not part of its message";
    EXPECT_TRUE(attachments.list(host).value().empty());
}

TEST_P(AttachmentTest, OnlyRegularFilesAreAttached) {
    auto host = makeFile(fresh() / "h.doc");
    const auto fifo = fresh() / "pipe";
    if (::mkfifo(fifo.c_str(), 0644) == 0) {  // would block the read for ever
        auto added = attachments.add(host, fifo);
        ASSERT_FALSE(added);
        EXPECT_NE(added.error().message.find("not a regular file"), std::string::npos);
    }
    EXPECT_FALSE(attachments.add(host, "/dev/zero"));  // would never end
    EXPECT_TRUE(attachments.list(host).value().empty());
}

TEST_P(AttachmentTest, TheFoldersOwnFilesCarryNoAttachments) {
    auto source = makeFile(fresh() / "s.txt");
    for (const char* name : {"desktop.ini", "DESCRIPT.ION"}) {
        auto host = makeFile(fresh() / name);
        auto added = attachments.add(host, source);
        ASSERT_FALSE(added) << name;
        EXPECT_EQ(added.error().code, ErrorCode::InvalidArgument);
        EXPECT_TRUE(realStreams->list(host).value().empty()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, AttachmentTest, kAllVolumes, VolumeKindName());

}  // namespace
}  // namespace qm
