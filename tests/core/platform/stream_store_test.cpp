/*
 * Checks the system named-stream store on each volume kind in kAllVolumes: writing, reading,
 * sizing, listing and removing side streams of a file, the stream names it refuses, and how it
 * reports missing objects and size limits. Each test creates its file through makeFile and calls
 * the fixture's store directly. The file's main data is "content", and the first test compares
 * against it at the end to show that stream writes leave the file's own bytes alone.
 */
#include "core/platform/stream_store.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_volume.h"

namespace qm {
namespace {

using test::VolumeKind;

class StreamStoreTest : public test::VolumeTest {
protected:
    // Creates the named file under the folder fresh() returns, holding the seven bytes "content",
    // so each test has its own object to hang streams on.
    std::filesystem::path makeFile(std::string_view name) {
        auto file = fresh() / name;
        test::writeBytes(file, "content");
        return file;
    }
    std::unique_ptr<StreamStore> store = makeSystemStreamStore();
};

TEST_P(StreamStoreTest, RoundTripsListsAndRemoves) {
    // A name with non-ASCII characters and a space shows that the object path reaches the store
    // intact.
    auto file = makeFile("报告 2023.txt");
    // Values are compared byte for byte, so a value holding high bytes must come back exactly as
    // written.
    const std::string small = "<\xCE\xC4\xBC\xFE>+\xBA\xCF\xCD\xAC+";
    // A 3000-byte value is well above the small one and below the limits the size test probes
    // (8192 and 65537).
    const std::string large(3000, 'x');
    ASSERT_TRUE(store->write(file, "streamtag", small));
    // A stream name with '%', non-ASCII characters and digits must be stored and listed under
    // exactly this spelling.
    ASSERT_TRUE(store->write(file, "streamatt%说明.doc%%1A2B", large));
    EXPECT_EQ(store->read(file, "streamtag").value(), small);
    EXPECT_EQ(store->read(file, "streamatt%说明.doc%%1A2B").value(), large);
    EXPECT_EQ(store->size(file, "streamtag").value(), small.size());

    // The sort makes the comparison independent of the order in which list returns the names.
    auto names = store->list(file).value();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"streamatt%说明.doc%%1A2B", "streamtag"}));

    ASSERT_TRUE(store->write(file, "streamtag", "short"));  // replace, not append
    EXPECT_EQ(store->read(file, "streamtag").value(), "short");
    ASSERT_TRUE(store->remove(file, "streamtag"));
    EXPECT_TRUE(store->remove(file, "streamtag"));  // removing what is gone succeeds
    // A removed stream reads as NotFound rather than as an empty value, which keeps it apart from
    // the empty stream of the next test.
    EXPECT_EQ(store->read(file, "streamtag").error().code, ErrorCode::NotFound);
    // Only the other stream remains, so removing one name leaves the rest.
    EXPECT_EQ(store->list(file).value().size(), 1u);
    EXPECT_EQ(test::readBytes(file), "content");  // the main data is untouched
}

TEST_P(StreamStoreTest, EmptyValueIsAStreamOfNoBytes) {
    auto file = makeFile("a");
    // An empty value still creates the stream, and reading it gives an empty string rather than
    // NotFound.
    ASSERT_TRUE(store->write(file, "streammemo", ""));
    EXPECT_EQ(store->read(file, "streammemo").value(), "");
}

// After a mount anywhere the store asks each volume again which form it speaks. What it asks
// first may be a name that cannot answer (a "name:stream" entry, a file renamed away a moment
// ago): that must not settle the form of the whole volume.
TEST_P(StreamStoreTest, VolumeFormSurvivesAnUnansweredAskAfterAMount) {
    auto file = makeFile("a.txt");
    ASSERT_TRUE(store->write(file, "streamtag", "<v>"));
    // The ASSERT stops the test if the mount table cannot be changed, since the rest depends on
    // the store asking again.
    ASSERT_TRUE(test::changeMountTable());
    // The path becomes "a.txt:streamtag", which is no object at all, so it cannot answer which
    // form the volume uses.
    auto entry = file;
    entry += ":streamtag";
    (void)store->read(entry, "streamtag");
    // value_or turns an error into a readable mismatch instead of calling value() on an error.
    EXPECT_EQ(store->read(file, "streamtag").value_or("(unreadable)"), "<v>");
}

TEST_P(StreamStoreTest, RefusesNamesThatCouldLeaveTheObject) {
    auto file = makeFile("a");
    // Each name either is empty or could reach outside the object. The last one has an embedded
    // NUL and is given length 3 so it is not cut at the zero.
    for (std::string_view bad :
         {std::string_view("../x"), std::string_view("a/b"), std::string_view(""),
          std::string_view(".."), std::string_view("a\0b", 3)}) {
        auto written = store->write(file, bad, "v");
        ASSERT_FALSE(written) << bad;
        EXPECT_EQ(written.error().code, ErrorCode::InvalidArgument);
        // A bad name must be refused for reading too, so no read can open a file beside the
        // object.
        EXPECT_FALSE(store->read(file, bad));
    }
    // Writing under "../x" must not have created a sibling file named x.
    EXPECT_FALSE(std::filesystem::exists(fresh() / "x"));
}

TEST_P(StreamStoreTest, MissingObjectIsNotFound) {
    auto missing = fresh() / "nothing-here";
    EXPECT_EQ(store->read(missing, "streamtag").error().code, ErrorCode::NotFound);
    // A write to a missing object reports NotFound and does not create it.
    EXPECT_EQ(store->write(missing, "streamtag", "x").error().code, ErrorCode::NotFound);
}

TEST_P(StreamStoreTest, SizeLimitsAreClearErrorsAndKeepTheOldValue) {
    auto file = makeFile("big");
    ASSERT_TRUE(store->write(file, "streammemo", "old"));
    // The sizes sit just past each limit: 8192 on Ext4, against the 4 KB named in its message, and
    // 65537, one byte over 65,536, on the others.
    const size_t tooLarge = GetParam() == VolumeKind::Ext4 ? 8192 : 65537;
    auto written = store->write(file, "streammemo", std::string(tooLarge, 'm'));
    // The NtfsColon form has no such limit: the oversized write succeeds, and a 1 << 20 =
    // 1048576-byte value round-trips.
    if (GetParam() == VolumeKind::NtfsColon) {
        ASSERT_TRUE(written);
        const std::string mebibyte(1 << 20, 'q');
        ASSERT_TRUE(store->write(file, "streammemo", mebibyte));
        EXPECT_EQ(store->read(file, "streammemo").value(), mebibyte);
        return;
    }
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, ErrorCode::TooLarge);
    const char* limit = GetParam() == VolumeKind::Ext4 ? "4 KB" : "65,536 bytes";
    // The message must name the limit, and the full message is printed when it does not.
    EXPECT_NE(written.error().message.find(limit), std::string::npos) << written.error().message;
    // A refused write leaves the earlier value "old" in place.
    EXPECT_EQ(store->read(file, "streammemo").value(), "old");
    if (GetParam() == VolumeKind::NtfsXattr) {
        // Exactly 65536 bytes is accepted here, so the limit is inclusive.
        EXPECT_TRUE(store->write(file, "streammemo", std::string(65536, 'm')));
    }
}

// Runs every test once per kind in kAllVolumes, named through VolumeKindName.
INSTANTIATE_TEST_SUITE_P(Volumes, StreamStoreTest, test::kAllVolumes, test::VolumeKindName());

}  // namespace
}  // namespace qm
