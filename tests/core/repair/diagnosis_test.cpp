// The doctor's rules for one object, and the index of a descript.ion it reads them from.
#include <gtest/gtest.h>

#include "core/repair/diagnosis.h"
#include "core/repair/mirror_index.h"
#include "core/store/text_routines.h"

#include <set>

namespace qm::repair {
namespace {

// One row of the table: a label printed on failure, the copies of one object, and the finding
// expected, or none.
struct Case {
    const char* what;
    ObjectCopies copies;
    std::optional<FindingKind> finding;
};

std::vector<std::string> tags(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

TEST(Diagnosis, EachFindingFromItsCopies) {
    const ObjectKind file = ObjectKind::File;
    // Each copies value gives the object kind, the stored record, the mirror line (nullopt when
    // there is none), and the name-block tags. One row adds a false flag for a name that
    // descript.ion cannot hold.
    const Case cases[] = {
        {"both agree", {file, "<文件>+甲+乙", "<文件>+甲+乙", std::nullopt}, std::nullopt},
        {"stored with repeats agrees with its tidy line",
         {file, "<文件>+甲+<文件>+乙+", "<文件>+甲+乙", std::nullopt},
         std::nullopt},
        {"nothing anywhere", {file, "", std::nullopt, std::nullopt}, std::nullopt},
        {"record lost", {file, "", "<文件>+甲", std::nullopt}, FindingKind::RecordLostMirrorHolds},
        {"record holds only the marker",
         {file, "<文件>", "<文件>+甲", std::nullopt},
         FindingKind::RecordLostMirrorHolds},
        {"line missing",
         {file, "<文件>+甲", std::nullopt, std::nullopt},
         FindingKind::MirrorMissing},
        {"differ", {file, "<文件>+甲", "<文件>+乙", std::nullopt}, FindingKind::Differ},
        {"stale line of an untagged object",
         {file, "", "<文件>", std::nullopt},
         FindingKind::Differ},
        {"name block only",
         {file, "", std::nullopt, tags({"甲", "乙"})},
         FindingKind::RecordLostNameHolds},
        {"mirror wins over the name block",
         {file, "", "<文件>+丙", tags({"甲"})},
         FindingKind::RecordLostMirrorHolds},
        {"record with an older name block is no finding",
         {file, "<文件>+甲+丙", "<文件>+甲+丙", tags({"甲"})},
         std::nullopt},
        {"a name descript.ion cannot hold",
         {file, "<文件>+甲", std::nullopt, std::nullopt, false},
         std::nullopt},
        {"a folder has no name block",
         {ObjectKind::Folder, "", std::nullopt, tags({"甲"})},
         std::nullopt},
    };
    // Presence is checked first with ASSERT, so *c.finding is only dereferenced when both sides
    // hold a value.
    for (const auto& c : cases) {
        auto found = diagnose(c.copies);
        ASSERT_EQ(found.has_value(), c.finding.has_value()) << c.what;
        if (found) {
            EXPECT_EQ(found->kind, *c.finding) << c.what;
        }
    }
}

TEST(Diagnosis, RepairsWriteWhatTheRulesSay) {
    using Action = RecordUpdate::Action;
    using Mirror = RecordUpdate::Mirror;
    const ObjectCopies lost{ObjectKind::File, "", "<文件>+甲+乙", std::nullopt};
    // A lost record is written from the mirror text, which already matches it, so the mirror is
    // left as it is.
    auto restore = repairUpdate(lost, FindingKind::RecordLostMirrorHolds, {});
    EXPECT_EQ(restore.action, Action::Write);
    EXPECT_EQ(restore.stored, "<文件>+甲+乙");
    EXPECT_EQ(restore.mirror, Mirror::Leave);

    // A line with the other kind's marker gives the object's own marker back.
    const ObjectCopies wrongKind{ObjectKind::Folder, "", "<文件>+甲", std::nullopt};
    EXPECT_EQ(repairUpdate(wrongKind, FindingKind::RecordLostMirrorHolds, {}).stored, "<目录>+甲");

    const ObjectCopies named{ObjectKind::File, "", std::nullopt, tags({"甲", "乙"})};
    EXPECT_EQ(repairUpdate(named, FindingKind::RecordLostNameHolds, {}).stored, "<文件>+甲+乙");

    const ObjectCopies differ{ObjectKind::File, "<文件>+甲+", "<文件>+乙", std::nullopt};
    // By default the record wins under Differ: it is kept, and the mirror is set to its tidy form,
    // "<文件>+甲+" without the trailing '+'.
    auto keep = repairUpdate(differ, FindingKind::Differ, {});
    EXPECT_EQ(keep.action, Action::Keep);
    EXPECT_EQ(keep.mirror, Mirror::Set);
    EXPECT_EQ(keep.mirrorText, "<文件>+甲");
    // With preferMirror the line's text is written into the record instead.
    auto mirror = repairUpdate(differ, FindingKind::Differ, {.preferMirror = true});
    EXPECT_EQ(mirror.action, Action::Write);
    EXPECT_EQ(mirror.stored, "<文件>+乙");

    // A line without tags never deletes a record, even when the mirror is preferred.
    const ObjectCopies bare{ObjectKind::File, "<文件>+甲", "<文件>", std::nullopt};
    auto kept = repairUpdate(bare, FindingKind::Differ, {.preferMirror = true});
    EXPECT_EQ(kept.action, Action::Keep);
    // The mirror takes the record's text instead, as in the default Differ repair.
    EXPECT_EQ(kept.mirrorText, "<文件>+甲");

    const ObjectCopies stale{ObjectKind::File, "", "<文件>", std::nullopt};
    // A marker-only line for an object with no record is stale, so the line is removed rather than
    // an empty record written.
    EXPECT_EQ(repairUpdate(stale, FindingKind::Differ, {}).mirror, Mirror::Remove);
}

// A record that is there but holds no tags was cleared by the user: the default repair leaves it,
// preferring the mirror brings the tags back. An untidy line says what its tidy form says.
TEST(Diagnosis, ClearedRecordsAndUntidyLines) {
    ObjectCopies cleared{ObjectKind::File, "", "<文件>+甲", std::nullopt};
    // recordPresent marks a record that exists with empty text, which turns a lost finding into a
    // cleared one.
    cleared.recordPresent = true;
    EXPECT_EQ(diagnose(cleared)->kind, FindingKind::RecordClearedMirrorHolds);
    EXPECT_EQ(repairUpdate(cleared, FindingKind::RecordClearedMirrorHolds, {}).action,
              RecordUpdate::Action::Keep);
    EXPECT_EQ(
        repairUpdate(cleared, FindingKind::RecordClearedMirrorHolds, {.preferMirror = true}).stored,
        "<文件>+甲");
    // A present record holding only its marker also counts as cleared, and the name block does not
    // override it.
    ObjectCopies markerOnly{ObjectKind::File, "<文件>", std::nullopt, tags({"甲"})};
    markerOnly.recordPresent = true;
    EXPECT_EQ(diagnose(markerOnly)->kind, FindingKind::RecordClearedNameHolds);
    EXPECT_EQ(repairUpdate(markerOnly, FindingKind::RecordClearedNameHolds, {}).action,
              RecordUpdate::Action::Keep);

    const ObjectCopies untidy{ObjectKind::File, "<文件>+甲+乙", "<文件>+甲+乙+甲+", std::nullopt};
    // The line repeats 甲 and ends in '+'. Tidied, it equals the record, so there is no finding.
    EXPECT_FALSE(diagnose(untidy));
}

// What a repair would write into a record passes the checks of a typed tag.
TEST(Diagnosis, RestoredTagsPassTheTypedTagChecks) {
    // The NUL case gives its length, 12, explicitly: '<' 1 + 文 3 + 件 3 + '>' 1 + "+a\0b" 4 bytes,
    // so the string is not cut at the zero.
    const std::vector<std::string> refused = {"<文件>+a\tb", std::string("<文件>+a\0b", 12),
                                              "<文件>+[x]",  "<文件>+a]",
                                              "<文件>+a\rb", "<文件>+a\x01"};
    for (const std::string& bad : refused) {
        const ObjectCopies lost{ObjectKind::File, "", bad, std::nullopt};
        // When the record is lost the line itself would be written, so the check must refuse it.
        EXPECT_FALSE(checkRestoredTags(lost, FindingKind::RecordLostMirrorHolds, {})) << bad;
        const ObjectCopies differ{ObjectKind::File, "<文件>+甲", bad, std::nullopt};
        // Preferring the mirror under Differ would also write the line, so it is refused too.
        EXPECT_FALSE(checkRestoredTags(differ, FindingKind::Differ, {.preferMirror = true})) << bad;
        // Without the mirror preferred nothing of the line is written.
        EXPECT_TRUE(checkRestoredTags(differ, FindingKind::Differ, {})) << bad;
    }
    const ObjectCopies good{ObjectKind::File, "", "<文件>+甲+乙", std::nullopt};
    // A line of plain tags passes the check.
    EXPECT_TRUE(checkRestoredTags(good, FindingKind::RecordLostMirrorHolds, {}));
}

// Short files are scanned and long ones hashed: both must answer alike.
TEST(MirrorIndex, FindsLinesAsTheStoreWritesThemAndListsOrphans) {
    for (int otherLines : {0, 40}) {
        // SCOPED_TRACE labels each failure with the number of extra lines in that pass.
        SCOPED_TRACE(otherLines);
        // Every line starts with "\r\n". The second "a.txt" line comes later and must not replace
        // the first, as the first lookup shows.
        std::string text =
            "\r\n\"a.txt\" [QMK标签]:<文件>+甲"
            "\r\n\"B.TXT\" [QMK标签]:<文件>+乙"
            "\r\nc.txt some other program's description"
            "\r\n\"my file.txt\" [QMK标签]:<文件>+丙"
            "\r\n\"gone.txt\" [QMK标签]:<文件>+丁"
            "\r\n\"a.txt\" [QMK标签]:<文件>+shadowed";
        for (int i = 0; i < otherLines; ++i) {
            text += "\r\nother" + std::to_string(i) + ".txt another program's description";
        }
        MirrorIndex index(text);
        // This predicate says no other spelling of the name exists in the folder, which lets a
        // lookup match in another case.
        auto none = [](std::string_view) { return false; };
        EXPECT_EQ(index.recordOf("a.txt", none), "<文件>+甲");
        EXPECT_EQ(index.recordOf("b.txt", none), "<文件>+乙");  // written in another case
        // ...unless that spelling is another object of the folder.
        EXPECT_EQ(index.recordOf("b.txt", [](std::string_view s) { return s == "B.TXT"; }),
                  std::nullopt);
        EXPECT_EQ(index.recordOf("c.txt", none), std::nullopt);  // not a mirror line
        EXPECT_EQ(index.recordOf("my file.txt", none), "<文件>+丙");
        // Case is ignored in both directions: the upper-case query finds the lower-case line.
        EXPECT_EQ(index.recordOf("MY FILE.TXT", none), "<文件>+丙");
        EXPECT_EQ(index.recordOf("d.txt", none), std::nullopt);

        const std::set<std::string> present = {"a.txt", "b.txt", "c.txt", "my file.txt"};
        // orphans takes an exact and a lower-case test for presence. Only "gone.txt" fails both,
        // since "B.TXT" is found through its lower-case form and "c.txt" has no mirror line.
        auto orphans =
            index.orphans([&](std::string_view n) { return present.contains(std::string(n)); },
                          [&](std::string_view n) { return present.contains(lowerCase(n)); });
        EXPECT_EQ(orphans, std::vector<std::string>{"gone.txt"});
    }
}

}  // namespace
}  // namespace qm::repair
