#include "core/walk/folder_walkers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "core/walk/fake_tree.h"
#include "core/walk/title_of_path.h"
#include "core/walk/wildcard.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

using test::FakeTree;

// Entries come back in the order listed here (not sorted), as a volume returns them.
FakeTree sampleTree() {
    return FakeTree{"B/",      "B/B1/",      "b.txt",           "A/",         "A/a.txt",
                    "A/A1/",   "A/A1/deep/", "A/A1/deep/d.txt", "A/A1/x.TXT", "L@/",
                    ".hidden", "C/",         "C/c.doc",         "C/c.txt",    "x.TXT"};
}

struct OrderCase {
    const char* name;
    std::function<TextList(const WalkContext&)> run;
    TextList expected;
};

TextList walkFilesOf(const std::string& folder, std::string_view pattern, bool recursive,
                     const WalkContext& context) {
    TextList calls;
    WalkFiles(
        folder, pattern, recursive,
        [&](const std::string& f, const std::string& n) { calls.push_back(f + "|" + n); }, context);
    return calls;
}

TEST(FolderWalkersTest, ReturnTheirOrdersOnAFixedTree) {
    const std::vector<OrderCase> cases = {
        {"FindSubfolders recursive: siblings first, only folders with sub-folders entered",
         [](const WalkContext& c) {
             TextList l;
             FindSubfolders("/r", l, true, true, c);
             return l;
         },
         {"/r/B", "/r/A", "/r/L", "/r/C", "/r/B/B1", "/r/A/A1", "/r/A/A1/deep"}},
        {"FindSubfolders flat, bare names",
         [](const WalkContext& c) {
             TextList l;
             FindSubfolders("/r/", l, false, false, c);
             return l;
         },
         {"B", "A", "L", "C"}},
        {"FindFiles recursive pre-order, full paths",
         [](const WalkContext& c) {
             TextList l;
             FindFiles("/r", "*.*", l, true, false, true, c);
             return l;
         },
         {"/r/b.txt", "/r/.hidden", "/r/x.TXT", "/r/A/a.txt", "/r/A/A1/x.TXT", "/r/A/A1/deep/d.txt",
          "/r/C/c.doc", "/r/C/c.txt"}},
        {"FindFiles splits patterns at |: a file matching both is listed twice",
         [](const WalkContext& c) {
             TextList l;
             FindFiles("/r/", "*.txt|*.*", l, false, false, false, c);
             return l;
         },
         {"b.txt", "x.TXT", "b.txt", ".hidden", "x.TXT"}},
        {"FindFiles sorted, names",
         [](const WalkContext& c) {
             TextList l;
             FindFiles("/r/C", "*.*", l, false, true, false, c);
             return l;
         },
         {"c.doc", "c.txt"}},
        {"ListChildFolders full paths, unsorted",
         [](const WalkContext& c) {
             TextList l;
             ListChildFolders("/r", l, true, false, c);
             return l;
         },
         {"/r/B", "/r/A", "/r/L", "/r/C"}},
        {"ListChildFolders sorted",
         [](const WalkContext& c) {
             TextList l;
             ListChildFolders("/r", l, false, true, c);
             return l;
         },
         {"A", "B", "C", "L"}},
        {"WalkFiles breadth-first, folder passed with its separator",
         [](const WalkContext& c) { return walkFilesOf("/r", "*.*", true, c); },
         {"/r/|b.txt", "/r/|.hidden", "/r/|x.TXT", "/r/A/|a.txt", "/r/C/|c.doc", "/r/C/|c.txt",
          "/r/A/A1/|x.TXT", "/r/A/A1/deep/|d.txt"}},
        {"WalkFiles pattern filters files only",
         [](const WalkContext& c) { return walkFilesOf("/r/", "*.txt", true, c); },
         {"/r/|b.txt", "/r/|x.TXT", "/r/A/|a.txt", "/r/C/|c.txt", "/r/A/A1/|x.TXT",
          "/r/A/A1/deep/|d.txt"}},
        {"WalkFiles not recursive",
         [](const WalkContext& c) { return walkFilesOf("/r/A", "*", false, c); },
         {"/r/A/|a.txt"}},
    };
    for (const auto& c : cases) {
        FakeTree tree = sampleTree();
        EXPECT_EQ(c.run(WalkContext{&tree, {}, {}}), c.expected) << c.name;
    }
}

TEST(FolderWalkersTest, SpecimenTreeOfTwoFoldersWithOneChildEach) {
    FakeTree tree{"A/", "A/A1/", "B/", "B/B1/"};
    TextList list;
    EXPECT_EQ(FindSubfolders("/r/", list, true, true, WalkContext{&tree, {}, {}}), 4);
    EXPECT_EQ(list, (TextList{"/r/A", "/r/B", "/r/A/A1", "/r/B/B1"}));
}

TEST(FolderWalkersTest, UnreadableFolderContributesNothingAndTheWalkGoesOn) {
    const std::vector<OrderCase> cases = {
        {"FindFiles",
         [](const WalkContext& c) {
             TextList l;
             FindFiles("/r", "*.*", l, true, false, true, c);
             return l;
         },
         {"/r/b.txt", "/r/.hidden", "/r/x.TXT", "/r/A/a.txt", "/r/C/c.doc", "/r/C/c.txt"}},
        {"FindSubfolders",
         [](const WalkContext& c) {
             TextList l;
             FindSubfolders("/r", l, true, true, c);
             return l;
         },
         {"/r/B", "/r/A", "/r/L", "/r/C", "/r/B/B1", "/r/A/A1"}},
        {"WalkFiles",
         [](const WalkContext& c) { return walkFilesOf("/r", "*.*", true, c); },
         {"/r/|b.txt", "/r/|.hidden", "/r/|x.TXT", "/r/A/|a.txt", "/r/C/|c.doc", "/r/C/|c.txt"}},
    };
    for (const auto& c : cases) {
        FakeTree tree = sampleTree();
        tree.makeUnreadable("/r/A/A1/");
        EXPECT_EQ(c.run(WalkContext{&tree, {}, {}}), c.expected) << c.name;
    }
}

TEST(FolderWalkersTest, FindFilesEmptiesTheListOnlyWhenNotRecursive) {
    FakeTree tree = sampleTree();
    WalkContext context{&tree, {}, {}};
    TextList list{"old"};
    FindFiles("/r/C", "*.*", list, false, false, false, context);
    EXPECT_EQ(list, (TextList{"c.doc", "c.txt"}));
    list = {"old"};
    EXPECT_EQ(FindFiles("/r/C", "*.*", list, false, false, true, context), 3u);
    EXPECT_EQ(list, (TextList{"old", "c.doc", "c.txt"}));
}

TEST(FolderWalkersTest, ListChildFoldersAppendsAndMissingFoldersYieldNothing) {
    FakeTree tree = sampleTree();
    WalkContext context{&tree, {}, {}};
    TextList list{"kept"};
    EXPECT_EQ(ListChildFolders("/r/B", list, false, false, context), 2u);
    EXPECT_EQ(list, (TextList{"kept", "B1"}));
    TextList none;
    EXPECT_EQ(FindSubfolders("/r/missing", none, true, true, context), 0);
    EXPECT_EQ(FindFiles("", "*.*", none, true, false, true, context), 0u);
    EXPECT_TRUE(walkFilesOf("", "*", true, context).empty());
    EXPECT_TRUE(none.empty());
}

TEST(FolderWalkersTest, FindSubfoldersEntersOnlyFoldersThatHaveSubfolders) {
    FakeTree tree{"A/", "A/f", "B/", "B/B1/", "C/"};
    TextList list;
    FindSubfolders("/r", list, true, true, WalkContext{&tree, {}, {}});
    // /r; HasSubfolder of A, B and C; the listing of B and HasSubfolder of B1: no more.
    EXPECT_EQ(tree.reads(), 1 + 3 + 1 + 1);
}

TEST(FolderWalkersTest, PumpRunsAfterEveryEntryOfFindSubfolders) {
    FakeTree tree = sampleTree();
    int pumps = 0;
    TextList list;
    FindSubfolders("/r", list, true, false, WalkContext{&tree, [&] { ++pumps; }, {}});
    EXPECT_EQ(pumps, 7);  // every entry of /r, files included
}

TEST(FolderWalkersTest, AStopRequestEndsTheWalkEarly) {
    FakeTree tree = sampleTree();
    std::stop_source stop;
    TextList list;
    int pumps = 0;
    WalkContext context{&tree,
                        [&] {
                            if (++pumps == 2) {
                                stop.request_stop();
                            }
                        },
                        stop.get_token()};
    FindFiles("/r", "*.*", list, true, false, true, context);
    EXPECT_EQ(list, (TextList{"/r/b.txt", "/r/.hidden", "/r/x.TXT"}));
}

// The real disk: hidden entries are found, "." and ".." never appear, links to folders are
// listed but not walked into.
TEST(FolderWalkersTest, RealDiskListsHiddenEntriesAndNeverTheDotEntries) {
    test::TempDir dir;
    const std::string root = dir.path().string();
    test::writeBytes(dir / ".hidden-file", "h");
    test::writeBytes(dir / ".hidden-folder/inner.txt", "i");
    test::writeBytes(dir / "报告/2023 合同.pdf", "p");
    std::filesystem::create_directory(dir / "empty");
    std::filesystem::create_directory_symlink(dir.path(), dir / "loop");

    TextList files;
    FindFiles(root, "*.*", files, true, false, true);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (TextList{root + "/.hidden-file", root + "/.hidden-folder/inner.txt",
                               root + "/报告/2023 合同.pdf"}));

    TextList folders;
    EXPECT_EQ(FindSubfolders(root, folders, true, true), 4);
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (TextList{root + "/.hidden-folder", root + "/empty", root + "/loop",
                                 root + "/报告"}));

    int calls = 0;
    WalkFiles(root + "/", "*", true, [&](const std::string& folder, const std::string& name) {
        EXPECT_TRUE(folder.ends_with('/'));
        EXPECT_NE(name, ".");
        EXPECT_NE(name, "..");
        ++calls;
    });
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(HasSubfolder(root));
    EXPECT_FALSE(HasSubfolder(root + "/empty"));
}

TEST(SortTextListTest, MatchesInsertionWithAHalvingSearch) {
    // The literal procedure, for comparison.
    auto literal = [](TextList list, bool caseSensitive) {
        auto key = [&](const std::string& s) {
            std::string k = s;
            if (!caseSensitive) {
                for (char& c : k) {
                    c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
                }
            }
            return k;
        };
        TextList sorted;
        for (const auto& e : list) {
            if (sorted.empty() || !(key(e) < key(sorted.back()))) {
                sorted.push_back(e);
            } else if (!(key(sorted.front()) < key(e))) {
                sorted.insert(sorted.begin(), e);
            } else {
                auto at =
                    std::upper_bound(sorted.begin(), sorted.end(), e,
                                     [&](const auto& a, const auto& b) { return key(a) < key(b); });
                sorted.insert(at, e);
            }
        }
        return sorted;
    };
    const std::vector<TextList> inputs = {
        {},
        {"b"},
        {"b", "a", "c", "B", "A", "a", "C", "b"},
        {"m", "a", "A", "z", "a", "M", "A", "m"},
        {"报告", "Zeta", "alpha", "报告", "Alpha", "zeta", "ALPHA"},
    };
    for (const auto& input : inputs) {
        for (bool caseSensitive : {true, false}) {
            TextList list = input;
            SortTextList(list, false, caseSensitive);
            EXPECT_EQ(list, literal(input, caseSensitive));
            list = input;
            SortTextList(list, true, caseSensitive);
            TextList reversed = literal(input, caseSensitive);
            std::reverse(reversed.begin(), reversed.end());
            EXPECT_EQ(list, reversed);
        }
    }
}

TEST(WildcardTest, MatchesAsTheWalkersExpect) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.*", "noextension", true},
        {"*.*", ".hidden", true},
        {"*", "报告.pdf", true},
        {"*.txt", "a.TXT", true},
        {"*.txt", "a.txt.bak", false},
        {"*.txt", "txt", false},
        {"a?c", "abc", true},
        {"a?c", "a报c", true},
        {"a?c", "ac", false},
        {"*tag_memo_output_*.txt", "C盘_tag_memo_output_2021年3月4日.txt", true},
        {"a.*", "a", true},
        {"", "a", false},
        // A name that is not UTF-8 (Latin-1): each stray byte is one character.
        {"caf?s.txt", "caf\xE9s.txt", true},
        {"caf??.txt", "caf\xE9s.txt", true},
        {"caf???.txt", "caf\xE9s.txt", false},
        {"caf?.txt", "caf\xE9s.txt", false},
        {"*?s.txt", "caf\xE9s.txt", true},
        {"?", "\xE9", true},
        {"??", "\xE9", false},
        {"?", "\xE4\xB8", false},  // a cut UTF-8 sequence is two stray bytes
        {"??", "\xE4\xB8", true},
        {"*?", "\xF0\x9F\x98\x80", true},
        {"?*?", "\xF0\x9F\x98\x80", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
}

TEST(TitleOfPathTest, IsTheLastElement) {
    EXPECT_EQ(TitleOfPath("/home/报告.doc"), "报告.doc");
    EXPECT_EQ(TitleOfPath("/home/docs"), "docs");
    EXPECT_EQ(TitleOfPath("/home/docs/"), "");
    EXPECT_EQ(TitleOfPath("/"), "");
}

}  // namespace
}  // namespace qm
