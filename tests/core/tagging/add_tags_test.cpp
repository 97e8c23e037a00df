// Adding tags to selected files and folders on every volume: the stored record grows in front,
// rows and mirror lines show the tidy form, mixed selections and refused writes change nothing.
#include "core/tagging/add_tags.h"

#include <gtest/gtest.h>

#include "core/tagging/tagging_fixture.h"

namespace qm {
namespace {

using namespace test;

class AddTagsTest : public TaggingTest {};

TEST_P(AddTagsTest, AddsInFrontOfTheStoredRecordAndShowsTheTidyForm) {
    struct Case {
        std::string old;  // "" for an untagged object
        std::vector<std::string> tags;
        AddContext context;
        std::string stored;
        std::string row;
        std::string mirror;
    };
    const AddContext fileList{ShownList::FileList, AddSource::CheckedTags};
    const AddContext quickInResults{ShownList::SearchResults, AddSource::QuickTag};
    const AddContext typedInResults{ShownList::SearchResults, AddSource::ManualEntry};
    const Case cases[] = {
        {"", {"甲"}, fileList, "<文件>+甲+", "<文件>+甲", "<文件>+甲"},
        {"<文件>+甲+", {"甲"}, fileList, "<文件>+甲+<文件>+甲+", "<文件>+甲", "<文件>+甲"},
        {"<文件>+A", {"B"}, fileList, "<文件>+B+<文件>+A", "<文件>+B+A", "<文件>+B+A"},
        {"<文件>+乙",
         {"乙", "甲"},
         fileList,
         "<文件>+乙+甲+<文件>+乙",
         "<文件>+乙+甲",
         "<文件>+乙+甲"},
        // A tag of the tag tree may hold "+" and then becomes two elements.
        {"", {"a+b"}, fileList, "<文件>+a+b+", "<文件>+a+b", "<文件>+a+b"},
        // Search result rows keep the repeats of the stored record; the mirror line is tidy.
        {"<文件>+甲+",
         {"甲"},
         quickInResults,
         "<文件>+甲+<文件>+甲+",
         "<文件>+甲+<文件>+甲",
         "<文件>+甲"},
        {"<文件>+甲+", {"甲"}, typedInResults, "<文件>+甲+<文件>+甲+", "<文件>+甲", "<文件>+甲"},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto folder = makeFolder(fresh() / std::to_string(n++));
        auto file = makeFile(folder / "a.txt");
        if (!c.old.empty()) {
            setStored(file, c.old);
        }
        auto results = addTags(store, {file}, c.tags, c.context);
        ASSERT_TRUE(results);
        ASSERT_EQ(results->size(), 1u);
        const auto& r = results->front();
        EXPECT_TRUE(r.ok()) << r.error->message;
        EXPECT_TRUE(r.marked);
        EXPECT_EQ(r.stored, c.stored);
        EXPECT_EQ(r.rowText, c.row);
        EXPECT_EQ(stored(file), c.stored);
        EXPECT_EQ(mirrors(folder), "\r\n" + line("a.txt", c.mirror));
    }
}

TEST_P(AddTagsTest, FoldersGetTheirDesktopIniAndALineInTheirParent) {
    auto parent = makeFolder(fresh() / "parent");
    auto one = makeFolder(parent / "one");
    auto two = makeFolder(parent / "two");
    setStored(two, "<目录>+乙");
    writeBytes(parent / "descript.ion", "two old description\r\nother.txt note");

    auto results = addTags(store, {one, two}, {"甲"}, {ShownList::SearchResults});

    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 2u);
    EXPECT_EQ((*results)[0].kind, ObjectKind::Folder);
    EXPECT_EQ((*results)[1].rowText, "<目录>+甲+乙");  // folder rows always show the tidy form
    EXPECT_EQ(stored(one), "<目录>+甲+");
    EXPECT_EQ(stored(two), "<目录>+甲+<目录>+乙");
    EXPECT_EQ(mirrors(one), "<none>");
    EXPECT_EQ(mirrors(parent), "other.txt note\r\n" + line("one", "<目录>+甲") + "\r\n" +
                                   line("two", "<目录>+甲+乙"));
}

TEST_P(AddTagsTest, RefusalsWriteNothing) {
    auto folder = makeFolder(fresh() / "docs");
    auto a = makeFile(folder / "a.txt");
    auto b = makeFile(folder / "b.txt");
    auto sub = makeFolder(folder / "sub");

    auto mixed = addTags(store, {a, b, sub}, {"甲"}, {});
    ASSERT_FALSE(mixed);
    EXPECT_EQ(mixed.error().reason, Refusal::Reason::MixedSelection);
    auto none = addTags(store, {a}, {}, {});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().reason, Refusal::Reason::NoCheckedTag);

    EXPECT_EQ(stored(a), "<none>");
    EXPECT_EQ(stored(b), "<none>");
    EXPECT_EQ(stored(sub), "<none>");
    EXPECT_EQ(mirrors(folder), "<none>");
}

TEST_P(AddTagsTest, ARefusedWriteKeepsThatObjectsDataAndTheOthersAreDone) {
    auto folder = makeFolder(fresh() / "docs");
    auto a = makeFile(folder / "a.txt");
    auto b = makeFile(folder / "b.txt");
    auto c = makeFile(folder / "c.txt");
    setStored(b, "<文件>+乙");
    writeBytes(folder / "descript.ion", "\r\n" + codepage::encode(line("b.txt", "<文件>+乙")));
    streams.setRule(failOn(Op::Write, "b.txt", ErrorCode::AccessDenied));

    auto results = addTags(store, {a, b, c}, {"甲"}, {});

    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 3u);
    EXPECT_TRUE((*results)[0].ok());
    const auto& failed = (*results)[1];
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error->code, ErrorCode::AccessDenied);
    EXPECT_FALSE(failed.changed);
    EXPECT_EQ(failed.stored, "<文件>+乙");  // what the object still carries
    EXPECT_EQ(failed.rowText, "<文件>+乙");
    EXPECT_TRUE(failed.marked);
    EXPECT_TRUE((*results)[2].ok());
    EXPECT_EQ(stored(b), "<文件>+乙");
    EXPECT_EQ(mirrors(folder), "\r\n" + line("b.txt", "<文件>+乙") + "\r\n" +
                                   line("a.txt", "<文件>+甲") + "\r\n" +
                                   line("c.txt", "<文件>+甲"));
}

TEST_P(AddTagsTest, ReadsEachDescriptIonOncePerFolder) {
    auto folder = makeFolder(fresh() / "docs");
    std::vector<std::filesystem::path> objects;
    for (const char* name : {"a", "b", "c", "d"}) {
        objects.push_back(makeFile(folder / name));
    }
    CallCounter counter;
    countCalls(counter);
    std::vector<std::filesystem::path> progress;
    BatchOptions options;
    options.progress = [&](const std::filesystem::path& p) { progress.push_back(p); };

    auto results = addTags(store, objects, {"甲"}, {}, options);

    ASSERT_TRUE(results);
    EXPECT_EQ(results->size(), 4u);
    EXPECT_EQ(progress, objects);
    EXPECT_EQ(counter.count(Op::Read, "descript.ion"), 1);
    EXPECT_EQ(counter.count(Op::Write, "descript.ion"), 1);
}

TEST_P(AddTagsTest, MissingObjectsAreReportedAndTheOthersDone) {
    auto folder = makeFolder(fresh() / "docs");
    auto a = makeFile(folder / "a");
    auto results = addTags(store, {folder / "gone", a}, {"甲"}, {});
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 2u);
    EXPECT_EQ((*results)[0].error->code, ErrorCode::NotFound);
    EXPECT_FALSE((*results)[0].marked);
    EXPECT_EQ(stored(a), "<文件>+甲+");
}

INSTANTIATE_TEST_SUITE_P(Volumes, AddTagsTest, kAllVolumes, VolumeKindName());

}  // namespace
}  // namespace qm
