// The commands on every file or folder below a folder, on every volume: a small tree is checked
// record by record and line by line after each run; walk order, refused writes, unreadable
// folders, the stop token and the store's own files are covered too.
#include "core/tagging/tags_below.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stop_token>

#include "core/store/files_below.h"
#include "core/tagging/add_tags.h"
#include "core/tagging/tagging_fixture.h"
#include "core/walk/folder_walkers.h"
#include "support/refusing_reader.h"

namespace qm {
namespace {

using namespace test;

class TagsBelowTest : public TaggingTest {
protected:
    // root/ a.txt b.txt  sub1/ c.txt  sub1/deep/ d.txt  sub2/ e.txt  empty/
    void makeTree() {
        root = makeFolder(fresh() / "root");
        for (const char* file : {"a.txt", "b.txt", "sub1/c.txt", "sub1/deep/d.txt", "sub2/e.txt"}) {
            makeFile(root / file);
        }
        makeFolder(root / "empty");
    }
    // Keeps the objects in the order the run reports them, in `visited`.
    void recordProgress(BatchOptions& options) {
        options.progress = [this](const std::filesystem::path& p) { visited.push_back(p); };
    }
    // FindFiles's order of the user's files below root.
    std::vector<std::filesystem::path> fileWalk() {
        TextList list;
        FindFiles(root.string(), "*.*", list, true, false, true);
        std::vector<std::filesystem::path> files;
        for (const auto& path : list) {
            if (!isStoreFile(path)) {
                files.emplace_back(path);
            }
        }
        return files;
    }
    // The lines a run appends to a folder's descript.ion: one per file of that folder, in walk
    // order (the volume's listing order), each with the tidy record `tidyOf` gives.
    std::string fileLines(const std::filesystem::path& folder,
                          const std::function<std::string(const std::string&)>& tidyOf) {
        std::string text;
        for (const auto& file : fileWalk()) {
            if (file.parent_path() == folder) {
                const std::string name = file.filename().string();
                text += "\r\n" + line(name, tidyOf(name));
            }
        }
        return text;
    }
    std::vector<std::filesystem::path> folderWalk() {
        TextList list;
        FindSubfolders(root.string(), list, true, true);
        return {list.begin(), list.end()};
    }

    std::filesystem::path root;
    std::vector<std::filesystem::path> visited;
};

TEST_P(TagsBelowTest, AddBelowTidiesEveryFileRecordAndSetsEveryMirrorLine) {
    makeTree();
    setStored(root / "a.txt", "<文件>+X+A+<文件>+X+");
    setStored(root / "sub2/e.txt", "<文件>+Y");
    setMemo(root / "sub1/c.txt", "memo");
    setStored(root / "sub1", "<目录>+Z");
    writeBytes(root / "descript.ion", "b.txt described elsewhere\r\nnotes.txt kept");
    BatchOptions options;
    recordProgress(options);

    auto summary = addTagsBelow(store, root, {"A", "B"}, options);

    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->ok());
    EXPECT_EQ(summary->objects, 5u);
    EXPECT_EQ(summary->changed, 5u);
    EXPECT_EQ(visited, fileWalk());
    EXPECT_EQ(stored(root / "a.txt"), "<文件>+A+B+X");
    EXPECT_EQ(stored(root / "b.txt"), "<文件>+A+B");
    EXPECT_EQ(stored(root / "sub1/c.txt"), "<文件>+A+B");
    EXPECT_EQ(stored(root / "sub1/deep/d.txt"), "<文件>+A+B");
    EXPECT_EQ(stored(root / "sub2/e.txt"), "<文件>+A+B+Y");
    EXPECT_EQ(stored(root / "descript.ion"), "<none>");  // the store's own files are no objects
    EXPECT_EQ(stored(root / "sub1"), "<目录>+Z");        // folder tags stay
    EXPECT_EQ(stored(root), "<none>");
    EXPECT_EQ(mirrors(root), "notes.txt kept" + fileLines(root, [](const std::string& name) {
                                 return name == "a.txt" ? "<文件>+A+B+X" : "<文件>+A+B";
                             }));
    EXPECT_EQ(mirrors(root / "sub1"), "\r\n" + line("c.txt", "<文件>+A+B"));
    EXPECT_EQ(mirrors(root / "sub1/deep"), "\r\n" + line("d.txt", "<文件>+A+B"));
    EXPECT_EQ(mirrors(root / "sub2"), "\r\n" + line("e.txt", "<文件>+A+B+Y"));
    EXPECT_EQ(mirrors(root / "empty"), "<none>");
    EXPECT_EQ(mirrors(fresh()), "<none>");
}

TEST_P(TagsBelowTest, ClearBelowDeletesEveryFileRecordAndItsLineOnly) {
    makeTree();
    addTagsBelow(store, root, {"A"}).value();
    setStored(root / "sub1", "<目录>+Z");
    addTags(store, {root / "sub1", root / "sub2"}, {"F"}, {}).value();  // folder lines in root
    setMemo(root / "sub1/deep/d.txt", "memo");
    setStored(root / "b.txt", "");  // an empty stream is deleted too
    BatchOptions options;
    std::vector<std::pair<std::string, bool>> marks;
    options.onObject = [&](const ObjectResult& r) {
        marks.emplace_back(r.path.filename().string(), r.marked);
    };
    recordProgress(options);

    BelowSummary summary = clearTagsBelow(store, root, options);

    EXPECT_TRUE(summary.ok());
    EXPECT_EQ(summary.objects, 5u);
    EXPECT_EQ(summary.changed, 5u);
    EXPECT_EQ(visited, fileWalk());
    for (const auto& file : fileWalk()) {
        EXPECT_EQ(stored(file), "<none>") << file;
    }
    EXPECT_EQ(stored(root / "sub1"), "<目录>+F+<目录>+Z");
    EXPECT_EQ(stored(root / "sub2"), "<目录>+F+");
    EXPECT_EQ(MemoStore(*realStreams, *realFiles).readMemo(root / "sub1/deep/d.txt").value(),
              "memo");
    EXPECT_EQ(mirrors(root),
              "\r\n" + line("sub1", "<目录>+F+Z") + "\r\n" + line("sub2", "<目录>+F"));
    EXPECT_EQ(mirrors(root / "sub1"), "");
    EXPECT_EQ(mirrors(root / "sub1/deep"), "");
    EXPECT_EQ(mirrors(root / "sub2"), "");
    const std::vector<std::pair<std::string, bool>> expectedMarks = {
        {"a.txt", false}, {"b.txt", false}, {"c.txt", false}, {"d.txt", true}, {"e.txt", false}};
    auto sortedMarks = marks;
    std::sort(sortedMarks.begin(), sortedMarks.end());
    EXPECT_EQ(sortedMarks, expectedMarks);

    // A second run finds nothing left to delete.
    EXPECT_EQ(clearTagsBelow(store, root).changed, 0u);
}

TEST_P(TagsBelowTest, ReplaceBelowWritesEveryFolderButTheStartFolder) {
    makeTree();
    setStored(root, "<目录>+R");
    setStored(root / "sub1", "<目录>+old+<目录>+old+");
    setMemo(root / "sub2", "memo");
    writeBytes(fresh() / "descript.ion", codepage::encode(line("root", "<目录>+R")));
    BatchOptions options;
    recordProgress(options);

    auto summary = replaceFolderTagsBelow(store, root, {"F", "G"}, options);

    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->ok());
    EXPECT_EQ(summary->objects, 4u);
    EXPECT_EQ(visited, folderWalk());
    EXPECT_EQ(stored(root), "<目录>+R");
    for (const char* folder : {"sub1", "sub1/deep", "sub2", "empty"}) {
        EXPECT_EQ(stored(root / folder), "<目录>+F+G") << folder;
    }
    EXPECT_EQ(MemoStore(*realStreams, *realFiles).readMemo(root / "sub2").value(), "memo");
    for (const auto& file : fileWalk()) {
        EXPECT_EQ(stored(file), "<none>") << file;
    }
    std::string rootLines;
    for (const auto& folder : folderWalk()) {
        if (folder.parent_path() == root) {
            rootLines += "\r\n" + line(folder.filename().string(), "<目录>+F+G");
        }
    }
    EXPECT_EQ(mirrors(root), rootLines);
    EXPECT_EQ(mirrors(root / "sub1"), "\r\n" + line("deep", "<目录>+F+G"));
    EXPECT_EQ(mirrors(root / "sub1/deep"), "<none>");
    EXPECT_EQ(mirrors(root / "sub2"), "<none>");
    EXPECT_EQ(mirrors(fresh()), line("root", "<目录>+R"));
}

TEST_P(TagsBelowTest, ClearFoldersBelowTakesTheStartFoldersRecordAndItsLine) {
    makeTree();
    setStored(root, "<目录>+R");
    writeBytes(fresh() / "descript.ion", codepage::encode(line("root", "<目录>+R")));
    replaceFolderTagsBelow(store, root, {"F"}).value();
    setMemo(root / "sub1/deep", "memo");
    addTagsBelow(store, root, {"A"}).value();
    BatchOptions options;
    std::vector<bool> marks;
    options.onObject = [&](const ObjectResult& r) { marks.push_back(r.marked); };
    recordProgress(options);

    BelowSummary summary = clearFolderTagsBelow(store, root, options);

    EXPECT_TRUE(summary.ok());
    EXPECT_EQ(summary.objects, 5u);
    EXPECT_EQ(summary.changed, 5u);
    auto expectedVisits = folderWalk();
    expectedVisits.insert(expectedVisits.begin(), root);
    EXPECT_EQ(visited, expectedVisits);
    EXPECT_EQ(marks, std::vector<bool>(5, false));  // memo or not
    EXPECT_EQ(stored(root), "<none>");
    for (const char* folder : {"sub1", "sub1/deep", "sub2", "empty"}) {
        EXPECT_EQ(stored(root / folder), "<none>") << folder;
    }
    EXPECT_EQ(MemoStore(*realStreams, *realFiles).readMemo(root / "sub1/deep").value(), "memo");
    // The start folder's line goes with its record: a restore would bring the tags back.
    EXPECT_EQ(mirrors(fresh()), "");
    // The files' lines stay; only the folders' lines went.
    EXPECT_EQ(mirrors(root), fileLines(root, [](const std::string&) { return "<文件>+A"; }));
    EXPECT_EQ(mirrors(root / "sub1"), "\r\n" + line("c.txt", "<文件>+A"));
    EXPECT_EQ(mirrors(root / "sub1/deep"), "\r\n" + line("d.txt", "<文件>+A"));
    for (const auto& file : fileWalk()) {
        EXPECT_EQ(stored(file), "<文件>+A") << file;
    }
}

TEST_P(TagsBelowTest, EmptyTagListsAreRefusedWithTheirOwnReasons) {
    makeTree();
    auto files = addTagsBelow(store, root, {});
    ASSERT_FALSE(files);
    EXPECT_EQ(files.error().reason, Refusal::Reason::NoCheckedTagForFiles);
    auto folders = replaceFolderTagsBelow(store, root, {});
    ASSERT_FALSE(folders);
    EXPECT_EQ(folders.error().reason, Refusal::Reason::NoCheckedTag);
    EXPECT_EQ(stored(root / "a.txt"), "<none>");
    EXPECT_EQ(stored(root / "sub1"), "<none>");
    EXPECT_EQ(mirrors(root), "<none>");
}

TEST_P(TagsBelowTest, EachDescriptIonIsReadAndWrittenOncePerFolder) {
    makeTree();
    CallCounter counter;
    countCalls(counter);
    addTagsBelow(store, root, {"A"}).value();
    EXPECT_EQ(counter.count(Op::Read, "descript.ion"), 4);  // root, sub1, deep, sub2
    EXPECT_EQ(counter.count(Op::Write, "descript.ion"), 4);
    counter.calls.clear();
    replaceFolderTagsBelow(store, root, {"F"}).value();
    EXPECT_EQ(counter.count(Op::Read, "descript.ion"), 2);  // root, sub1
    EXPECT_EQ(counter.count(Op::Write, "descript.ion"), 2);
}

TEST_P(TagsBelowTest, ARefusedWriteIsReportedAndTheWalkGoesOn) {
    makeTree();
    setStored(root / "sub1/c.txt", "<文件>+old");
    streams.setRule(failOn(Op::Write, "sub1/c.txt", ErrorCode::TooLarge));
    files.setRule(failOn(Op::Write, "sub2/desktop.ini"));

    auto fileSummary = addTagsBelow(store, root, {"A"});
    auto folderSummary = replaceFolderTagsBelow(store, root, {"F"});

    ASSERT_TRUE(fileSummary);
    ASSERT_EQ(fileSummary->failures.size(), 1u);
    EXPECT_EQ(fileSummary->failures[0].path, root / "sub1/c.txt");
    EXPECT_EQ(fileSummary->failures[0].error->code, ErrorCode::TooLarge);
    EXPECT_EQ(fileSummary->changed, 4u);
    EXPECT_EQ(stored(root / "sub1/c.txt"), "<文件>+old");
    EXPECT_EQ(mirrors(root / "sub1").find("c.txt"), std::string::npos);
    EXPECT_EQ(stored(root / "sub1/deep/d.txt"), "<文件>+A");

    ASSERT_TRUE(folderSummary);
    ASSERT_EQ(folderSummary->failures.size(), 1u);
    EXPECT_EQ(folderSummary->failures[0].path, root / "sub2");
    EXPECT_EQ(stored(root / "sub2"), "<none>");
    EXPECT_EQ(stored(root / "sub1/deep"), "<目录>+F");
    EXPECT_EQ(mirrors(root).find("\"sub2\""), std::string::npos);
}

TEST_P(TagsBelowTest, AFolderThatCannotBeListedIsReportedAndTheRestIsDone) {
    makeTree();
    RefusingReader reader((root / "sub1").string());

    auto summary = addTagsBelow(store, root, {"A"}, {}, &reader);

    ASSERT_TRUE(summary);
    ASSERT_EQ(summary->failures.size(), 1u);
    EXPECT_EQ(summary->failures[0].path, root / "sub1");
    EXPECT_EQ(summary->changed, 3u);
    EXPECT_EQ(stored(root / "sub1/c.txt"), "<none>");
    EXPECT_EQ(stored(root / "sub1/deep/d.txt"), "<none>");  // below it, not walked
    EXPECT_EQ(stored(root / "sub2/e.txt"), "<文件>+A");
}

TEST_P(TagsBelowTest, TheStopTokenEndsTheWalkBetweenObjects) {
    makeTree();
    std::stop_source stop;
    BatchOptions options;
    options.stop = stop.get_token();
    int seen = 0;
    options.progress = [&](const std::filesystem::path&) {
        if (++seen == 2) {
            stop.request_stop();
        }
    };

    auto summary = addTagsBelow(store, root, {"A"}, options);

    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->cancelled);
    EXPECT_EQ(summary->objects, 2u);
    size_t tagged = 0;
    for (const auto& file : fileWalk()) {
        tagged += stored(file) != "<none>" ? 1 : 0;
    }
    EXPECT_EQ(tagged, 2u);
}

TEST_P(TagsBelowTest, AStartThatIsNoFolderIsReported) {
    makeTree();
    for (const auto& start : {root / "a.txt", root / "gone"}) {
        BelowSummary summary = clearFolderTagsBelow(store, start);
        ASSERT_EQ(summary.failures.size(), 1u);
        EXPECT_EQ(summary.failures[0].path, start);
        EXPECT_EQ(addTagsBelow(store, start, {"A"})->failures.size(), 1u);
    }
    EXPECT_EQ(stored(root / "a.txt"), "<none>");
}

INSTANTIATE_TEST_SUITE_P(Volumes, TagsBelowTest, kAllVolumes, VolumeKindName());

// Links are never written through: a link to a file or folder outside the tree leaves the
// outside untouched. (On the local disk only: it is about the walk, not the volume.)
TEST(TagsBelowLinks, LinksAreNotFollowed) {
    TempDir dir;
    auto streams = makeSystemStreamStore();
    auto files = makeSystemFileIo();
    TagStore store(*streams, *files);
    auto outside = dir / "outside";
    std::filesystem::create_directories(outside / "inner");
    writeBytes(outside / "o.txt", "x");
    auto root = dir / "root";
    std::filesystem::create_directories(root);
    writeBytes(root / "r.txt", "x");
    std::filesystem::create_directory_symlink(outside, root / "linked");
    std::filesystem::create_symlink(outside / "o.txt", root / "link.txt");

    EXPECT_EQ(addTagsBelow(store, root, {"A"})->changed, 1u);
    EXPECT_EQ(replaceFolderTagsBelow(store, root, {"F"})->changed, 0u);
    EXPECT_EQ(store.readFileRecord(outside / "o.txt").value(), "");
    EXPECT_EQ(store.readFolderRecord(outside).value(), "");
    EXPECT_FALSE(std::filesystem::exists(outside / "descript.ion"));
    EXPECT_EQ(store.readFileRecord(root / "r.txt").value(), "<文件>+A");
}

// A replace of desktop.ini or descript.ion killed halfway leaves its temporary: no user's file.
TEST(TagsBelowLeftovers, TemporariesOfAKilledReplaceAreNeverTagged) {
    TempDir dir;
    auto streams = makeSystemStreamStore();
    auto files = makeSystemFileIo();
    TagStore store(*streams, *files);
    auto root = dir / "root";
    const std::string leftovers[] = {".descript.ion.0123456789abcdef.tmp",
                                     ".desktop.ini.fedcba9876543210.tmp"};
    for (const auto& name : leftovers) {
        writeBytes(root / name, "half");
    }
    writeBytes(root / "r.txt", "x");

    EXPECT_EQ(addTagsBelow(store, root, {"A"})->objects, 1u);
    for (const auto& name : leftovers) {
        EXPECT_EQ(store.readFileRecord(root / name).value_or(""), "") << name;
    }
    auto mirror = readBytes(root / "descript.ion");
    EXPECT_EQ(mirror.find(".tmp"), std::string::npos) << mirror;
}

}  // namespace
}  // namespace qm
