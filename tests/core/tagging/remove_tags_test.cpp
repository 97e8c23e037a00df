// Removing the whole record of selected objects and one tag of the current object, on every
// volume: records, mirror lines and row marks as each list decides them.
#include "core/tagging/remove_tags.h"

#include <gtest/gtest.h>

#include "core/store/attachments.h"
#include "core/tagging/add_tags.h"
#include "core/tagging/tagging_fixture.h"

namespace qm {
namespace {

using namespace test;

class RemoveTagsTest : public TaggingTest {
protected:
    // Three tagged files: a bare one, one with a memo, one with an attachment.
    std::vector<std::filesystem::path> threeTaggedFiles(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> objects;
        for (const char* name : {"plain.txt", "memo.txt", "attached.txt"}) {
            objects.push_back(makeFile(folder / name));
            setStored(objects.back(), "<文件>+甲");
        }
        setMemo(objects[1], "note");
        auto source = makeFile(fresh() / "source.bin", "bytes");
        AttachmentStore(*realStreams, *realFiles).add(objects[2], source).value();
        std::string text;
        for (const auto& object : objects) {
            text += "\r\n" + line(object.filename().string(), "<文件>+甲");
        }
        writeBytes(folder / "descript.ion", codepage::encode("kept.txt other program" + text));
        return objects;
    }
};

TEST_P(RemoveTagsTest, RemovingAllTagsOfFilesKeepsTheMarksEachListKeeps) {
    const std::pair<ShownList, std::vector<bool>> cases[] = {
        {ShownList::FileList, {false, true, true}},
        {ShownList::SearchResults, {false, true, false}},  // attachments do not count there
    };
    int n = 0;
    for (const auto& [list, marks] : cases) {
        auto folder = makeFolder(fresh() / std::to_string(n++));
        auto objects = threeTaggedFiles(folder);

        auto results = removeAllTags(store, objects, list);

        ASSERT_TRUE(results);
        ASSERT_EQ(results->size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const auto& r = (*results)[i];
            EXPECT_TRUE(r.ok()) << r.error->message;
            EXPECT_EQ(r.rowText, "");
            EXPECT_EQ(r.marked, marks[i]) << objects[i];
            EXPECT_EQ(stored(objects[i]), "<none>");
        }
        EXPECT_EQ(mirrors(folder), "kept.txt other program");
        EXPECT_EQ(MemoStore(*realStreams, *realFiles).readMemo(objects[1]).value(), "note");
        EXPECT_TRUE(AttachmentStore(*realStreams, *realFiles).hasAttachments(objects[2]).value());
    }
}

TEST_P(RemoveTagsTest, RemovingAllTagsOfFoldersClearsTheirMarksEvenWithAMemo) {
    auto parent = makeFolder(fresh() / "parent");
    auto one = makeFolder(parent / "one");
    auto two = makeFolder(parent / "two");
    setStored(one, "<目录>+甲");
    setStored(two, "<目录>+乙");
    setMemo(two, "folder memo");
    addTags(store, {one, two}, {"丙"}, {}).value();

    auto results = removeAllTags(store, {one, two}, ShownList::FileList);

    ASSERT_TRUE(results);
    for (const auto& r : *results) {
        EXPECT_TRUE(r.ok());
        EXPECT_FALSE(r.marked);
    }
    EXPECT_EQ(stored(one), "<none>");
    EXPECT_EQ(stored(two), "<none>");
    EXPECT_EQ(MemoStore(*realStreams, *realFiles).readMemo(two).value(), "folder memo");
    EXPECT_EQ(mirrors(parent), "");
}

TEST_P(RemoveTagsTest, RemovingAllTagsRefusesAMixedSelection) {
    auto folder = makeFolder(fresh() / "docs");
    auto a = makeFile(folder / "a");
    auto sub = makeFolder(folder / "sub");
    setStored(a, "<文件>+甲");
    setStored(sub, "<目录>+甲");
    auto results = removeAllTags(store, {a, sub}, ShownList::FileList);
    ASSERT_FALSE(results);
    EXPECT_EQ(results.error().reason, Refusal::Reason::MixedSelection);
    EXPECT_EQ(stored(a), "<文件>+甲");
    EXPECT_EQ(stored(sub), "<目录>+甲");
}

TEST_P(RemoveTagsTest, RemovingOneTagFromAFile) {
    struct Case {
        std::string old;
        std::string tag;
        bool memo;
        std::string stored;  // a file's record keeps its form; "" for an emptied record
        std::string mirror;  // the descript.ion afterwards ("" when the line is gone)
        bool marked;
    };
    const Case cases[] = {
        {"<文件>+甲+乙", "甲", false, "<文件>+乙", "\r\n" + line("a.txt", "<文件>+乙"), true},
        {"<文件>+甲+乙+<文件>+甲+", "甲", false, "<文件>+乙+<文件>+",
         "\r\n" + line("a.txt", "<文件>+乙"), true},
        {"<文件>+甲+甲乙+ABC+abc", "甲", false, "<文件>+甲乙+ABC+abc",
         "\r\n" + line("a.txt", "<文件>+甲乙+ABC+abc"), true},
        {"<文件>+甲", "甲", false, "", "", false},
        {"<文件>+甲", "甲", true, "", "", true},  // the memo keeps the mark
        {"<文件>+甲+", "甲", false, "", "", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto folder = makeFolder(fresh() / std::to_string(n++));
        auto file = makeFile(folder / "a.txt");
        setStored(file, c.old);
        writeBytes(folder / "descript.ion",
                   "\r\n" + codepage::encode(line("a.txt", tidyRecord(c.old))));
        if (c.memo) {
            setMemo(file, "note");
        }

        auto results = removeTag(store, {file}, c.tag);

        ASSERT_TRUE(results);
        const auto& r = results->front();
        EXPECT_TRUE(r.ok()) << c.old;
        EXPECT_EQ(r.stored, c.stored) << c.old;
        EXPECT_EQ(r.rowText, tidyRecord(c.stored));
        EXPECT_EQ(r.marked, c.marked) << c.old;
        EXPECT_EQ(stored(file), c.stored) << c.old;  // an emptied record is a 0-byte stream
        EXPECT_EQ(mirrors(folder), c.mirror) << c.old;
    }
}

TEST_P(RemoveTagsTest, RemovingOneTagFromAFolderTidiesItsRecord) {
    struct Case {
        std::string old;
        bool memo;
        std::string stored;
        bool marked;
    };
    const Case cases[] = {
        {"<目录>+甲+乙+<目录>+丙+", false, "<目录>+乙+丙", true},
        {"<目录>+甲+<目录>+甲", true, "", false},  // a folder row loses its mark, memo or not
    };
    int n = 0;
    for (const auto& c : cases) {
        auto parent = makeFolder(fresh() / std::to_string(n++));
        auto folder = makeFolder(parent / "sub");
        setStored(folder, c.old);
        writeBytes(parent / "descript.ion", codepage::encode(line("sub", tidyRecord(c.old))));
        if (c.memo) {
            setMemo(folder, "memo");
        }

        auto results = removeTag(store, {folder}, "甲");

        ASSERT_TRUE(results);
        const auto& r = results->front();
        EXPECT_EQ(r.stored, c.stored);
        EXPECT_EQ(r.marked, c.marked);
        EXPECT_EQ(stored(folder), c.stored);  // the key stays, empty when no tag is left
        EXPECT_EQ(mirrors(parent), c.stored.empty() ? "" : "\r\n" + line("sub", c.stored));
        EXPECT_EQ(mirrors(folder), "<none>");
    }
}

TEST_P(RemoveTagsTest, TheListedFolderKeepsItsMirrorLineInItsParentUnderItsOwnName) {
    auto parent = makeFolder(fresh() / "parent");
    auto listed = makeFolder(parent / "listed");
    makeFile(listed / "a.txt");
    setStored(listed, "<目录>+甲+乙");
    writeBytes(parent / "descript.ion", codepage::encode(line("listed", "<目录>+甲+乙")));
    writeBytes(listed / "descript.ion", codepage::encode(line("a.txt", "note")));

    auto results = removeTag(store, {listed}, "甲");

    ASSERT_TRUE(results);
    EXPECT_EQ(stored(listed), "<目录>+乙");
    EXPECT_EQ(mirrors(parent), "\r\n" + line("listed", "<目录>+乙"));
    EXPECT_EQ(mirrors(listed), line("a.txt", "note"));  // no line under an empty name
}

TEST_P(RemoveTagsTest, KindMarkersCannotBeRemoved) {
    auto file = makeFile(fresh() / "a.txt");
    setStored(file, "<文件>+甲");
    for (const char* marker : {"<文件>", "<目录>"}) {
        auto results = removeTag(store, {file}, marker);
        ASSERT_FALSE(results);
        EXPECT_EQ(results.error().reason, Refusal::Reason::KindMarker);
    }
    EXPECT_EQ(stored(file), "<文件>+甲");
}

TEST_P(RemoveTagsTest, ATagTheRecordLacksChangesNothing) {
    auto file = makeFile(fresh() / "a.txt");
    setStored(file, "<文件>+甲+甲+");
    auto results = removeTag(store, {file}, "乙");
    ASSERT_TRUE(results);
    EXPECT_FALSE(results->front().changed);
    EXPECT_EQ(stored(file), "<文件>+甲+甲+");
    EXPECT_EQ(mirrors(fresh()), "<none>");
}

TEST_P(RemoveTagsTest, ARefusedWriteKeepsTheOldRecordAndLine) {
    auto folder = makeFolder(fresh() / "docs");
    auto a = makeFile(folder / "a.txt");
    auto b = makeFile(folder / "b.txt");
    setStored(a, "<文件>+甲+乙");
    setStored(b, "<文件>+甲+乙");
    const std::string before =
        "\r\n" + line("a.txt", "<文件>+甲+乙") + "\r\n" + line("b.txt", "<文件>+甲+乙");
    writeBytes(folder / "descript.ion", codepage::encode(before));
    streams.setRule(failOn(Op::Write, "a.txt"));

    auto results = removeTag(store, {a, b}, "甲");

    ASSERT_TRUE(results);
    EXPECT_FALSE((*results)[0].ok());
    EXPECT_EQ((*results)[0].rowText, "<文件>+甲+乙");
    EXPECT_TRUE((*results)[1].ok());
    EXPECT_EQ(stored(a), "<文件>+甲+乙");
    EXPECT_EQ(stored(b), "<文件>+乙");
    EXPECT_EQ(mirrors(folder),
              "\r\n" + line("a.txt", "<文件>+甲+乙") + "\r\n" + line("b.txt", "<文件>+乙"));
}

TEST_P(RemoveTagsTest, ARefusedDeletionKeepsTheRecordLineAndMark) {
    auto folder = makeFolder(fresh() / "docs");
    auto a = makeFile(folder / "a.txt");
    auto b = makeFile(folder / "b.txt");
    addTags(store, {a, b}, {"甲"}, {}).value();
    streams.setRule(failOn(Op::Remove, "b.txt"));

    auto results = removeAllTags(store, {a, b}, ShownList::FileList);

    ASSERT_TRUE(results);
    EXPECT_TRUE((*results)[0].ok());
    ASSERT_FALSE((*results)[1].ok());
    EXPECT_TRUE((*results)[1].marked);
    EXPECT_EQ((*results)[1].rowText, "<文件>+甲");
    EXPECT_EQ(stored(b), "<文件>+甲+");
    EXPECT_EQ(mirrors(folder), "\r\n" + line("b.txt", "<文件>+甲"));
}

INSTANTIATE_TEST_SUITE_P(Volumes, RemoveTagsTest, kAllVolumes, VolumeKindName());

}  // namespace
}  // namespace qm
