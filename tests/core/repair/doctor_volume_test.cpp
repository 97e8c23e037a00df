// The doctor on real volumes: files tagged, their streams lost the ways users lose them (a copy
// without attributes, an editor's save by writing a new file and renaming it over the old one, a
// zip round trip), the losses found and the records read back byte for byte after the repair.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/repair/doctor.h"
#include "core/repair/doctor_repair.h"
#include "core/store/record_update.h"
#include "core/store/store_names.h"
#include "support/failing_platform.h"
#include "support/refusing_reader.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"
#include "support/test_volume.h"

namespace qm::repair {
namespace {

using namespace test;

class DoctorVolumeTest : public VolumeTest {
protected:
    // Builds docs with three files and a folder sub. a, b and sub are tagged 甲 and 乙, c is tagged
    // 丙, and each file's raw tag-stream bytes are kept in original.
    void SetUp() override {
        VolumeTest::SetUp();
        // VolumeTest::SetUp may skip or fail the test for this volume, and in that case nothing is
        // built.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        docs = fresh() / "docs";
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            writeBytes(docs / name, std::string("text of ") + name);
        }
        std::filesystem::create_directory(docs / "sub");
        auto tagged =
            setRecords(store, {docs / "a.txt", docs / "b.txt", docs / "sub"}, {"甲", "乙"});
        // setRecords gives one result per object, and each must succeed, with its error described
        // if not.
        for (const auto& result : tagged) {
            ASSERT_TRUE(result.ok()) << describe(*result.error);
        }
        ASSERT_TRUE(setRecords(store, {docs / "c.txt"}, {"丙"}).front().ok());
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            // value() requires that setRecords left a tag stream on every file.
            original[name] = streams->read(docs / name, store::kTagStream).value();
        }
    }

    // Runs the doctor over one folder with the fixture's walker, store and slot. The default
    // options check without repairing.
    Result<DoctorReport> doctor(const std::filesystem::path& folder, DoctorOptions options = {}) {
        return runDoctor(walker, store, slot, {folder}, options);
    }

    // Every file of `folder` lost its record and is found and restored byte for byte.
    void expectRestored(const std::filesystem::path& folder) {
        // The first pass only reports. Every finding must be a lost record that the mirror holds,
        // and exactly the three files must appear, in this order.
        auto found = doctor(folder);
        ASSERT_TRUE(found) << describe(found.error());
        std::vector<std::string> lost;
        for (const auto& finding : found->findings) {
            EXPECT_EQ(finding.kind, FindingKind::RecordLostMirrorHolds) << finding.path;
            lost.push_back(finding.path.filename().string());
        }
        EXPECT_EQ(lost, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
        // The second pass repairs: all three must be Repaired and none may carry an error.
        auto repaired = doctor(folder, {.repair = true});
        ASSERT_TRUE(repaired) << describe(repaired.error());
        EXPECT_EQ(repaired->count(FindingState::Repaired), 3u);
        for (const auto& finding : repaired->findings) {
            EXPECT_FALSE(finding.error) << describe(*finding.error);
        }
        // Each restored stream must equal the bytes saved in SetUp, not merely name the same tags.
        for (const auto& [name, bytes] : original) {
            EXPECT_EQ(streams->read(folder / name, store::kTagStream).value_or("?"), bytes) << name;
        }
        // A third, plain check must find nothing, so the repair left every copy in agreement.
        auto again = doctor(folder);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->findings.empty());
    }

    // home holds the job slot and the walker's path file, apart from the volume under test.
    TempDir home;
    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
    std::unique_ptr<FileIo> files = makeSystemFileIo();
    TagStore store{*streams, *files};
    JobSlot slot{home.path()};
    ParallelWalker walker{slot, home.path() / kPathFileName};
    std::filesystem::path docs;
    // Maps each file name to its tag-stream bytes as written in SetUp.
    std::map<std::string, std::string> original;
};

TEST_P(DoctorVolumeTest, ConsistentTreeHasNoFindings) {
    auto report = doctor(docs);
    ASSERT_TRUE(report) << describe(report.error());
    EXPECT_TRUE(report->findings.empty());
    // Four objects: the three files and sub.
    EXPECT_EQ(report->objects, 4u);
}

TEST_P(DoctorVolumeTest, CopyWithoutAttributesIsRestored) {
    // cp -r without a preserve option copies the data but not the streams, while descript.ion goes
    // along as an ordinary file.
    ASSERT_EQ(runShell("cp -r " + quoted(docs) + " " + quoted(fresh() / "copy")), 0);
    expectRestored(fresh() / "copy");
}

TEST_P(DoctorVolumeTest, EditorSaveByRenameIsRestored) {
    for (const auto& [name, bytes] : original) {
        // The edit is written to a new file and renamed over the old one, so the file in place
        // carries none of the old file's streams while its descript.ion line remains.
        writeBytes(docs / (name + ".new"), "edited " + name);
        std::filesystem::rename(docs / (name + ".new"), docs / name);
    }
    expectRestored(docs);
}

TEST_P(DoctorVolumeTest, ZipRoundTripIsRestored) {
    // The archive is unpacked into out, so the tree to restore is fresh()/out/docs.
    ASSERT_EQ(runShell("cd " + quoted(fresh()) +
                       " && zip -qr t.zip docs && mkdir out && cd out && " + "unzip -q ../t.zip"),
              0);
    expectRestored(fresh() / "out" / "docs");
}

// Links lead out of the tree: one with a line, one whose target alone is tagged, a linked folder
// with a line and a link with a name block are reported or passed over, and no repair mode writes
// their targets or copies a target's tags into the tree's descript.ion.
TEST_P(DoctorVolumeTest, SymbolicLinksAreReportedAndNeverFollowed) {
    const auto outside = fresh() / "outside";
    writeBytes(outside / "secret.txt", "s");
    writeBytes(outside / "untagged.txt", "u");
    std::filesystem::create_directory(outside / "folder");
    ASSERT_TRUE(setRecords(store, {outside / "secret.txt"}, {"秘密"}).front().ok());
    std::error_code linked;
    std::filesystem::create_symlink(outside / "secret.txt", docs / "secret-link.txt", linked);
    // A volume that refuses the link skips the test rather than failing it.
    if (linked) {
        GTEST_SKIP() << "this volume keeps no symbolic links: " << linked.message();
    }
    std::filesystem::create_symlink(outside / "untagged.txt", docs / "line-link.txt");
    // This link's name carries a name block for 丙.
    std::filesystem::create_symlink(outside / "untagged.txt", docs / "n-QM[#丙].txt");
    std::filesystem::create_directory_symlink(outside / "folder", docs / "folder-link");
    // The outside folder's descript.ion is saved to show later that no repair rewrote it.
    const std::string outsideMirror = readBytes(outside / "descript.ion");
    // Lines for the file link and the folder link are appended, encoded as the store writes them.
    writeBytes(docs / "descript.ion",
               readBytes(docs / "descript.ion") +
                   codepage::encode("\r\n\"line-link.txt\" [QMK标签]:<文件>+乙"
                                    "\r\n\"folder-link\" [QMK标签]:<目录>+乙"));

    auto report = doctor(docs);
    ASSERT_TRUE(report) << describe(report.error());
    std::vector<std::string> links;
    // Every finding must be a SymbolicLink. secret-link.txt is passed over, since only its target
    // is tagged.
    for (const auto& finding : report->findings) {
        EXPECT_EQ(finding.kind, FindingKind::SymbolicLink) << finding.path;
        links.push_back(finding.path.filename().string());
    }
    EXPECT_EQ(links, (std::vector<std::string>{"folder-link", "line-link.txt", "n-QM[#丙].txt"}));

    // Each repair mode, up to pruning with the mirror preferred, leaves all three links and
    // repairs nothing.
    for (const DoctorOptions options :
         {DoctorOptions{.repair = true}, DoctorOptions{.repair = true, .preferMirror = true},
          DoctorOptions{.repair = true, .preferMirror = true, .prune = true}}) {
        auto repaired = doctor(docs, options);
        ASSERT_TRUE(repaired) << describe(repaired.error());
        EXPECT_EQ(repaired->count(FindingState::Left), 3u);
        EXPECT_EQ(repaired->count(FindingState::Repaired), 0u);
    }
    // The targets keep their records, the linked folder gains no desktop.ini, the outside mirror
    // stays byte-equal, and the tree's descript.ion never gains the target's tag.
    EXPECT_EQ(store.readFileRecord(outside / "untagged.txt").value(), "");
    EXPECT_EQ(store.readFileRecord(outside / "secret.txt").value(), "<文件>+秘密");
    EXPECT_FALSE(std::filesystem::exists(outside / "folder" / "desktop.ini"));
    EXPECT_EQ(readBytes(outside / "descript.ion"), outsideMirror);
    EXPECT_EQ(codepage::decode(readBytes(docs / "descript.ion")).find("秘密"), std::string::npos);

    // The window's restore names its objects itself: a link among them is refused.
    std::vector<Finding> chosen(1);
    chosen[0].kind = FindingKind::RecordLostMirrorHolds;
    chosen[0].path = docs / "line-link.txt";
    // repairFindings gets a hand-made finding, with no walk to class the path as a link, and the
    // link must still be refused.
    repairFindings(store, chosen, {.repair = true});
    EXPECT_EQ(chosen[0].state, FindingState::Failed);
    EXPECT_EQ(store.readFileRecord(outside / "untagged.txt").value(), "");
}

// A mirror line names an entry of its own folder. Lines naming "../x", a linked folder's entry,
// "." or ".." are orphans of that folder: pruning removes them there and writes nothing else.
TEST_P(DoctorVolumeTest, LinesNamingPathsArePrunedFromTheirOwnFolderOnly) {
    const auto outside = fresh() / "outside";
    const auto linkedOutside = fresh() / "linked";
    // The same line sits in an outside folder and in one reached through a link, so a write
    // through a planted path would change a file compared below.
    const std::string victimLine = codepage::encode("\r\n\"victim.txt\" [QMK标签]:<文件>+甲");
    writeBytes(outside / "descript.ion", victimLine);
    writeBytes(linkedOutside / "descript.ion", victimLine);
    std::error_code linked;
    std::filesystem::create_directory_symlink(linkedOutside, docs / "lnk", linked);
    // Where the volume takes no links, the linked-entry line is not planted and 3 orphans are
    // expected instead of 4.
    const bool withLink = !linked;
    std::string planted =
        "\r\n\"../outside/victim.txt\" [QMK标签]:<文件>+甲"
        "\r\n\"..\" [QMK标签]:<目录>+甲\r\n\".\" [QMK标签]:<目录>+甲";
    if (withLink) {
        planted += "\r\n\"lnk/victim.txt\" [QMK标签]:<文件>+甲";
    }
    // The planted lines are appended, so the real lines for a.txt, b.txt, c.txt and sub stay.
    writeBytes(docs / "descript.ion", readBytes(docs / "descript.ion") + codepage::encode(planted));

    auto pruned = doctor(docs, {.repair = true, .prune = true});
    ASSERT_TRUE(pruned) << describe(pruned.error());
    size_t orphans = 0;
    for (const auto& finding : pruned->findings) {
        if (finding.kind == FindingKind::OrphanLine) {
            orphans++;
            EXPECT_EQ(finding.state, FindingState::Repaired) << finding.path;
            // Each orphan is charged to docs, whose descript.ion holds it, not to the path it
            // names.
            EXPECT_EQ(finding.holder, docs);
        }
    }
    EXPECT_EQ(orphans, withLink ? 4u : 3u);
    EXPECT_EQ(readBytes(outside / "descript.ion"), victimLine);
    EXPECT_EQ(readBytes(linkedOutside / "descript.ion"), victimLine);
    const std::string left = codepage::decode(readBytes(docs / "descript.ion"));
    EXPECT_EQ(left.find("victim"), std::string::npos) << left;
    EXPECT_EQ(left.find("\"..\""), std::string::npos) << left;
    EXPECT_EQ(left.find("\".\""), std::string::npos) << left;
    // Pruning must not disturb the real records.
    for (const auto& [name, bytes] : original) {
        EXPECT_EQ(streams->read(docs / name, store::kTagStream).value_or("?"), bytes) << name;
    }
}

// A name that is no UTF-8 is matched in the bytes the folder stores, as the store writes its line.
TEST_P(DoctorVolumeTest, NamesThatAreNoUtf8KeepTheirLines) {
    // The single byte \xe9 makes the name no UTF-8. A volume that refuses it fails the ofstream,
    // and the test skips.
    const auto latin = docs / "caf\xe9.txt";
    {
        std::ofstream out(latin);
        if (!out) {
            GTEST_SKIP() << "this volume takes no name that is no UTF-8";
        }
        out << "x";
    }
    ASSERT_TRUE(setRecords(store, {latin}, {"丁"}).front().ok());
    auto report = doctor(docs);
    ASSERT_TRUE(report) << describe(report.error());
    // No finding on a check means the line is matched to the file and not taken for an orphan.
    EXPECT_TRUE(report->findings.empty()) << findingName(report->findings.front().kind);
    auto pruned = doctor(docs, {.repair = true, .prune = true});
    ASSERT_TRUE(pruned);
    EXPECT_TRUE(pruned->findings.empty());
    // After the prune, the name's raw bytes are still in descript.ion.
    EXPECT_NE(readBytes(docs / "descript.ion").find("caf\xe9.txt"), std::string::npos);

    // Its lost record comes back from that line.
    ASSERT_TRUE(streams->remove(latin, store::kTagStream));
    auto restored = doctor(docs, {.repair = true, .prune = true});
    ASSERT_TRUE(restored);
    ASSERT_EQ(restored->findings.size(), 1u);
    EXPECT_EQ(restored->findings[0].kind, FindingKind::RecordLostMirrorHolds);
    EXPECT_EQ(restored->findings[0].state, FindingState::Repaired);
    EXPECT_EQ(store.readFileRecord(latin).value(), "<文件>+丁");
}

// A record that is there but empty was cleared: the default repair leaves it and says so; only
// a missing record is restored. Preferring the mirror brings the tags back.
TEST_P(DoctorVolumeTest, ClearedRecordsAreLeftAndLostOnesRestored) {
    // a.txt keeps a present but empty stream (cleared), b.txt loses its stream (lost), and sub's
    // record shrinks to its marker (cleared).
    ASSERT_TRUE(streams->write(docs / "a.txt", store::kTagStream, ""));
    ASSERT_TRUE(streams->remove(docs / "b.txt", store::kTagStream));
    ASSERT_TRUE(store.writeFolderRecord(docs / "sub", "<目录>"));
    auto repaired = doctor(docs, {.repair = true});
    ASSERT_TRUE(repaired) << describe(repaired.error());
    std::map<std::string, std::pair<FindingKind, FindingState>> found;
    for (const auto& finding : repaired->findings) {
        found[finding.path.filename().string()] = {finding.kind, finding.state};
    }
    const std::map<std::string, std::pair<FindingKind, FindingState>> expected = {
        {"a.txt", {FindingKind::RecordClearedMirrorHolds, FindingState::Left}},
        {"b.txt", {FindingKind::RecordLostMirrorHolds, FindingState::Repaired}},
        {"sub", {FindingKind::RecordClearedMirrorHolds, FindingState::Left}}};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(store.readFileRecord(docs / "a.txt").value(), "");
    EXPECT_EQ(store.readFolderRecord(docs / "sub").value(), "<目录>");
    // b.txt's restored stream equals its SetUp bytes exactly.
    EXPECT_EQ(streams->read(docs / "b.txt", store::kTagStream).value_or("?"), original["b.txt"]);

    // Preferring the mirror brings back the two cleared records. b.txt already agrees after the
    // first pass, so the Repaired count is 2.
    auto preferred = doctor(docs, {.repair = true, .preferMirror = true});
    ASSERT_TRUE(preferred);
    EXPECT_EQ(preferred->count(FindingState::Repaired), 2u);
    EXPECT_EQ(store.readFileRecord(docs / "a.txt").value(), "<文件>+甲+乙");
    EXPECT_EQ(store.readFolderRecord(docs / "sub").value(), "<目录>+甲+乙");
}

// What a repair writes passes the checks of a typed tag: a line holding a tab, a bracket, a
// control character or a lone line break restores nothing and says why.
TEST_P(DoctorVolumeTest, LinesHoldingRefusedTagsRestoreNothing) {
    // Each file loses its stream and gets a line holding a refused tag. The whole mirror is
    // replaced, and sub's clean line matches its record, so three findings are expected.
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"a.txt", "<文件>+甲\t乙"}, {"b.txt", "<文件>+[乙]"}, {"c.txt", "<文件>+甲\x01"}};
    std::string text;
    for (const auto& [name, record] : lines) {
        ASSERT_TRUE(streams->remove(docs / name, store::kTagStream));
        text += "\r\n\"" + name + "\" [QMK标签]:" + record;
    }
    writeBytes(docs / "descript.ion",
               codepage::encode(text + "\r\n\"sub\" [QMK标签]:<目录>+甲+乙"));
    // Even with repair and the mirror preferred, each finding must be Failed with InvalidArgument
    // and a "not restored: " reason, and its stream stays absent.
    auto repaired = doctor(docs, {.repair = true, .preferMirror = true});
    ASSERT_TRUE(repaired) << describe(repaired.error());
    ASSERT_EQ(repaired->findings.size(), 3u);
    for (const auto& finding : repaired->findings) {
        EXPECT_EQ(finding.state, FindingState::Failed) << finding.path;
        ASSERT_TRUE(finding.error) << finding.path;
        EXPECT_EQ(finding.error->code, ErrorCode::InvalidArgument);
        EXPECT_TRUE(finding.error->message.starts_with("not restored: ")) << finding.error->message;
        EXPECT_EQ(streams->read(finding.path, store::kTagStream).error().code, ErrorCode::NotFound);
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, DoctorVolumeTest, kAllVolumes, VolumeKindName{});

// Runs the doctor on a plain temporary folder rather than per volume: four files, of which a, b
// and c are tagged 甲 and d has no tag.
class DoctorTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
            writeBytes(dir / name, "x");
        }
        ASSERT_TRUE(
            setRecords(store, {dir / "a.txt", dir / "b.txt", dir / "c.txt"}, {"甲"}).front().ok());
    }
    // Reads and replaces the folder's descript.ion through the codepage, as the store encodes it.
    std::string mirrorText() { return codepage::decode(readBytes(dir / "descript.ion")); }
    void writeMirror(const std::string& text) {
        writeBytes(dir / "descript.ion", codepage::encode(text));
    }
    Result<DoctorReport> doctor(DoctorOptions options = {}) {
        return runDoctor(walker, store, slot, {dir.path()}, options);
    }

    TempDir dir;
    TempDir home;
    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
    std::unique_ptr<FileIo> files = makeSystemFileIo();
    TagStore store{*streams, *files};
    JobSlot slot{home.path()};
    ParallelWalker walker{slot, home.path() / kPathFileName};
};

TEST_F(DoctorTest, EachKindIsFoundAndMendedAsAsked) {
    // a: line missing; b: record differs; c: consistent; d: untagged, only a name block; e: gone.
    writeMirror(
        "\r\n\"b.txt\" [QMK标签]:<文件>+乙\r\n\"c.txt\" [QMK标签]:<文件>+甲"
        "\r\n\"e.txt\" [QMK标签]:<文件>+丁\r\nother.txt a description of another program");
    // The new name gives d a name block of 丙 and 丁 while it still has no record.
    std::filesystem::rename(dir / "d.txt", dir / "d-QM[#丙#丁].txt");
    auto report = doctor();
    ASSERT_TRUE(report) << describe(report.error());
    std::vector<std::pair<std::string, FindingKind>> found;
    for (const auto& f : report->findings) {
        found.emplace_back(f.path.filename().string(), f.kind);
        // Without repair every finding stays Found.
        EXPECT_EQ(f.state, FindingState::Found);
    }
    const std::vector<std::pair<std::string, FindingKind>> expected = {
        {"a.txt", FindingKind::MirrorMissing},
        {"b.txt", FindingKind::Differ},
        {"d-QM[#丙#丁].txt", FindingKind::RecordLostNameHolds},
        {"e.txt", FindingKind::OrphanLine}};
    EXPECT_EQ(found, expected);

    auto repaired = doctor({.repair = true});
    ASSERT_TRUE(repaired);
    // Three repairs happen: a's line is written, b's mirror is set from its record, and d's record
    // comes from its name block.
    EXPECT_EQ(repaired->count(FindingState::Repaired), 3u);
    EXPECT_EQ(repaired->count(FindingState::Left), 1u);  // the orphan without --prune
    EXPECT_EQ(store.readFileRecord(dir / "b.txt").value(), "<文件>+甲");  // the record wins
    EXPECT_EQ(store.readFileRecord(dir / "d-QM[#丙#丁].txt").value(), "<文件>+丙+丁");
    EXPECT_NE(mirrorText().find("\"a.txt\" [QMK标签]:<文件>+甲"), std::string::npos);
    EXPECT_NE(mirrorText().find("other.txt a description of another program"), std::string::npos);

    auto pruned = doctor({.repair = true, .prune = true});
    ASSERT_TRUE(pruned);
    // Only the orphan is left, so one Repaired, and afterwards a plain check finds nothing.
    EXPECT_EQ(pruned->count(FindingState::Repaired), 1u);
    EXPECT_EQ(mirrorText().find("e.txt"), std::string::npos);
    EXPECT_TRUE(doctor()->findings.empty());
}

// A folder's record and its line are met in two visits (its own and its parent's): each way
// they can disagree is found once, and a folder whose own visit never came is still asked.
TEST_F(DoctorTest, FolderCopiesAreComparedAcrossTheTwoVisits) {
    // One folder per case. unlisted is tagged but its own listing is refused, and untagged has
    // neither record nor line.
    for (const char* name : {"same", "no-line", "lost", "differ", "unlisted", "untagged"}) {
        std::filesystem::create_directory(dir / name);
    }
    ASSERT_TRUE(
        setRecords(store, {dir / "same", dir / "lost", dir / "differ", dir / "unlisted"}, {"甲"})
            .front()
            .ok());
    // writeFolderRecord changes the record alone, so no-line has no line and differ's line no
    // longer matches its record.
    ASSERT_TRUE(store.writeFolderRecord(dir / "no-line", "<目录>+乙"));
    ASSERT_TRUE(store.writeFolderRecord(dir / "differ", "<目录>+丙"));
    // Deleting desktop.ini takes lost's record while its line remains.
    std::filesystem::remove(dir / "lost" / "desktop.ini");
    // The refusing reader blocks the listing of unlisted, so its own visit never comes. It must
    // still yield no finding, as its two copies agree.
    RefusingReader refusing((dir / "unlisted").string());
    DoctorControl control;
    control.reader = &refusing;

    auto report = runDoctor(walker, store, slot, {dir.path()}, {}, control);
    ASSERT_TRUE(report) << describe(report.error());
    std::vector<std::pair<std::string, FindingKind>> found;
    for (const auto& f : report->findings) {
        EXPECT_EQ(f.objectKind, ObjectKind::Folder) << f.path;
        found.emplace_back(f.path.filename().string(), f.kind);
    }
    const std::vector<std::pair<std::string, FindingKind>> expected = {
        {"differ", FindingKind::Differ},
        {"lost", FindingKind::RecordLostMirrorHolds},
        {"no-line", FindingKind::MirrorMissing}};
    // Each disagreement appears once, though both visits meet the folder.
    EXPECT_EQ(found, expected);

    ASSERT_TRUE(runDoctor(walker, store, slot, {dir.path()}, {.repair = true}));
    // The default repair brings lost's record back from its line.
    EXPECT_EQ(store.readFolderRecord(dir / "lost").value(), "<目录>+甲");
    EXPECT_TRUE(doctor()->findings.empty());
}

TEST_F(DoctorTest, PreferMirrorTakesTheLineText) {
    writeMirror(
        "\r\n\"a.txt\" [QMK标签]:<文件>+乙+丙\r\n\"b.txt\" [QMK标签]:<文件>+甲"
        "\r\n\"c.txt\" [QMK标签]:<文件>+甲");
    auto repaired = doctor({.repair = true, .preferMirror = true});
    ASSERT_TRUE(repaired);
    // a's record 甲 differs from the line, and with the mirror preferred the line's text is
    // written.
    EXPECT_EQ(store.readFileRecord(dir / "a.txt").value(), "<文件>+乙+丙");
}

TEST_F(DoctorTest, ARefusedRepairKeepsTheOldDataAndSaysWhy) {
    ASSERT_TRUE(streams->remove(dir / "a.txt", store::kTagStream));
    // a's record is lost, and every write for a.txt through this wrapper reports VolumeFull.
    FailingStreamStore failing(*streams, failOn(Op::Write, "a.txt", ErrorCode::VolumeFull));
    TagStore failingStore(failing, *files);
    auto report = runDoctor(walker, failingStore, slot, {dir.path()}, {.repair = true});
    ASSERT_TRUE(report);
    ASSERT_EQ(report->findings.size(), 1u);
    EXPECT_EQ(report->findings[0].state, FindingState::Failed);
    ASSERT_TRUE(report->findings[0].error);
    EXPECT_EQ(report->findings[0].error->code, ErrorCode::VolumeFull);
    // Read through the unwrapped store, a's record is still empty and its line is still in the
    // mirror.
    EXPECT_EQ(store.readFileRecord(dir / "a.txt").value(), "");
    EXPECT_NE(mirrorText().find("\"a.txt\" [QMK标签]:<文件>+甲"), std::string::npos);
}

TEST_F(DoctorTest, ARecordThatCannotBeReadIsNeverOverwritten) {
    // The walk cannot read it: it is reported as unreadable, with the reason, and never taken
    // for a lost record that the mirror line could be written over.
    FailingStreamStore failing(*streams, failOn(Op::Read, "a.txt", ErrorCode::AccessDenied));
    TagStore failingStore(failing, *files);
    DoctorControl control;
    // control.streams routes the walk's own reads through the failing wrapper, so the walk meets
    // AccessDenied.
    control.streams = &failing;
    auto report = runDoctor(walker, failingStore, slot, {dir.path()}, {.repair = true}, control);
    ASSERT_TRUE(report);
    ASSERT_EQ(report->findings.size(), 1u);
    EXPECT_EQ(report->findings[0].kind, FindingKind::Unreadable);
    EXPECT_EQ(report->findings[0].state, FindingState::Failed);
    ASSERT_TRUE(report->findings[0].error);
    EXPECT_EQ(report->findings[0].error->code, ErrorCode::AccessDenied);
    // The record is unchanged when read through the unwrapped store.
    EXPECT_EQ(store.readFileRecord(dir / "a.txt").value(), "<文件>+甲");
}

}  // namespace
}  // namespace qm::repair
