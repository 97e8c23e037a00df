/*
 * Drives setRecords, clearRecords and updateRecords against a real volume through StoreTest's
 * failing seams. It checks where each record lands: a file's "streamtag" stream, a folder's
 * desktop.ini, and one mirror line per object in the containing folder's descript.ion. Each test
 * either counts calls or injects a failure rule, then compares the bytes on disk with the gbk
 * constants. Results come back one per input object, in input order, each with ok, changed,
 * marked, stored and tidy text. A failure on one object does not stop the others.
 */
#include "core/store/record_update.h"

#include <gtest/gtest.h>

#include "core/store/memo.h"
#include "store_fixture.h"

namespace qm {
namespace {

using namespace test;

// The store is built on the seams, so a rule set on streams or files reaches every call the store
// makes.
class RecordUpdateTest : public StoreTest {
protected:
    TagStore store{streams, files};
    // The expected descript.ion line is the quoted name, then the mirror marker, then the record
    // bytes, with no separator between them.
    std::string mirrorOf(const std::string& name, const std::string& gbkRecord) {
        return "\"" + name + "\"" + gbk::kMirrorMarker + gbkRecord;
    }
};

// All three objects share one descript.ion, so the batch reads and writes it once in total rather
// than once per object.
TEST_P(RecordUpdateTest, SetRecordsOfOneFolderReadsAndWritesItsDescriptIonOnce) {
    auto folder = makeFolder(fresh() / "docs");
    auto a = makeFile(folder / "a.txt");
    auto b = makeFile(folder / "b.txt");
    auto sub = makeFolder(folder / "sub");
    writeBytes(folder / "descript.ion", "b.txt old description");
    CallCounter counter;
    countCalls(counter);

    // The kind marker is chosen per object, so sub gets "<目录>" while the two files get "<文件>".
    auto results = setRecords(store, {a, b, sub}, {"甲", "乙"});

    ASSERT_EQ(results.size(), 3u);
    for (const auto& r : results) {
        EXPECT_TRUE(r.ok()) << r.error->message;
        EXPECT_TRUE(r.changed);
        EXPECT_TRUE(r.marked);
    }
    EXPECT_EQ(results[0].tidy, "<文件>+甲+乙");
    EXPECT_EQ(results[2].kind, ObjectKind::Folder);
    EXPECT_EQ(results[2].stored, "<目录>+甲+乙");
    EXPECT_EQ(counter.count(Op::Read, "descript.ion"), 1);
    EXPECT_EQ(counter.count(Op::Write, "descript.ion"), 1);

    const std::string tags = "+" + gbk::kJia + "+" + gbk::kYi;
    EXPECT_EQ(rawStream(a, "streamtag"), gbk::kFile + tags);
    EXPECT_EQ(readBytes(sub / "desktop.ini"),
              gbk::kTagSection + "\r\n" + gbk::kTagKey + "=" + gbk::kFolder + tags + "\r\n");
    // b's old description was the first line; deleting it leaves a's line first.
    EXPECT_EQ(readBytes(folder / "descript.ion"),
              mirrorOf("a.txt", gbk::kFile + tags) + "\r\n" + mirrorOf("b.txt", gbk::kFile + tags) +
                  "\r\n" + mirrorOf("sub", gbk::kFolder + tags));
}

// Clearing removes the stream itself rather than leaving it empty, and drops each object's mirror
// line. Only b stays marked, and only because its memo survives.
TEST_P(RecordUpdateTest, ClearRecordsDeletesRecordsAndLines) {
    auto folder = makeFolder(fresh() / "docs");
    auto a = makeFile(folder / "a.txt");
    auto b = makeFile(folder / "b.txt");
    setRecords(store, {a, b}, {"甲"});
    MemoStore(streams, files).writeMemo(b, "note").value();

    auto results = clearRecords(store, {a, b});

    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].ok() && results[1].ok());
    EXPECT_FALSE(results[0].marked);
    EXPECT_TRUE(results[1].marked);  // the memo keeps the mark
    EXPECT_EQ(rawStream(a, "streamtag"), "<missing>");
    EXPECT_EQ(rawStream(b, "streamtag"), "<missing>");
    EXPECT_EQ(readBytes(folder / "descript.ion"), "");
}

// The injected TooLarge failure hits only a.txt's stream. Its result keeps the old record with
// changed false, b still updates, and the missing gone.txt reports NotFound without ending the
// run.
TEST_P(RecordUpdateTest, ARefusedRecordKeepsOldDataAndTheOthersGoOn) {
    auto folder = makeFolder(fresh() / "docs");
    auto a = makeFile(folder / "a.txt");
    auto b = makeFile(folder / "b.txt");
    setRecords(store, {a, b}, {"甲"});
    streams.setRule(failOn(Op::Write, "a.txt", ErrorCode::TooLarge));

    auto results = setRecords(store, {a, b, folder / "gone.txt"}, {"乙"});

    ASSERT_EQ(results.size(), 3u);
    EXPECT_FALSE(results[0].ok());
    EXPECT_EQ(results[0].error->code, ErrorCode::TooLarge);
    EXPECT_FALSE(results[0].changed);
    EXPECT_EQ(results[0].tidy, "<文件>+甲");  // what the object still carries
    EXPECT_TRUE(results[1].ok());
    EXPECT_EQ(results[2].error->code, ErrorCode::NotFound);
    EXPECT_EQ(rawStream(a, "streamtag"), gbk::kFile + "+" + gbk::kJia);
    // A descript.ion written by these operations begins with an empty line, as in the later tests.
    // a's mirror line still shows 甲, and b's shows 乙.
    EXPECT_EQ(readBytes(folder / "descript.ion"),
              "\r\n" + mirrorOf("a.txt", gbk::kFile + "+" + gbk::kJia) + "\r\n" +
                  mirrorOf("b.txt", gbk::kFile + "+" + gbk::kYi));
}

// A refused descript.ion in folder two fails b's result even though b's stream was written, so
// changed is true while ok is false, and the message names descript.ion. Folder one is unaffected.
TEST_P(RecordUpdateTest, ARefusedDescriptIonIsReportedOnItsObjects) {
    auto one = makeFolder(fresh() / "one");
    auto two = makeFolder(fresh() / "two");
    auto a = makeFile(one / "a");
    auto b = makeFile(two / "b");
    files.setRule(failOn(Op::Write, "two/descript.ion", ErrorCode::AccessDenied));

    auto results = setRecords(store, {a, b}, {"甲"});

    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].ok());
    ASSERT_FALSE(results[1].ok());
    EXPECT_TRUE(results[1].changed);  // the record itself was written
    EXPECT_NE(results[1].error->message.find("descript.ion"), std::string::npos);
    EXPECT_EQ(rawStream(b, "streamtag"), gbk::kFile + "+" + gbk::kJia);
}

// A folder's lock is let go when the operation moves on, so another program may change its
// descript.ion meanwhile: coming back reads it again rather than writing a stale copy.
TEST_P(RecordUpdateTest, ObjectsOfInterleavedFoldersReadTheirFolderAgainOnReturn) {
    auto one = makeFolder(fresh() / "one");
    auto two = makeFolder(fresh() / "two");
    std::vector<std::filesystem::path> objects = {makeFile(one / "a"), makeFile(two / "b"),
                                                  makeFile(one / "c")};
    CallCounter counter;
    countCalls(counter);
    auto results = setRecords(store, objects, {"甲"});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2].path, objects[2]);  // results keep the order of the objects
    // Folder one is left for two and then revisited for c, so there are three reads instead of the
    // two that grouping by folder would need.
    EXPECT_EQ(counter.count(Op::Read, "descript.ion"), 3);
    const std::string line = gbk::kMirrorMarker + gbk::kFile + "+" + gbk::kJia;
    // c's line follows a's, which shows that the second visit kept what the first visit wrote.
    EXPECT_EQ(readBytes(one / "descript.ion"), "\r\n\"a\"" + line + "\r\n\"c\"" + line);
}

// The transform gets each object's path, kind and old stored record, and returns either a
// RecordUpdate or an error. An error leaves that object's record as it was. Here the mirror text
// is set explicitly and differs from the stored record.
TEST_P(RecordUpdateTest, TransformDecidesPerObject) {
    auto folder = makeFolder(fresh() / "docs");
    auto a = makeFile(folder / "a");
    auto b = makeFile(folder / "b");
    store.writeFileRecord(a, "<文件>+甲+").value();
    store.writeFileRecord(b, "<文件>+乙").value();
    std::vector<std::filesystem::path> seen;
    BatchOptions options;
    // Called once per object in input order, including the object whose transform fails.
    options.progress = [&](const std::filesystem::path& p) { seen.push_back(p); };

    auto results = updateRecords(
        store, {a, b},
        [](const std::filesystem::path& object, ObjectKind kind,
           const std::string& old) -> Result<RecordUpdate> {
            if (object.filename() == "b") {
                return fail(ErrorCode::InvalidArgument, "not this one");
            }
            auto update =
                RecordUpdate::write(mergeRecord(buildRecord(kindMarker(kind), {"丙"}, true), old));
            update.mirror = RecordUpdate::Mirror::Set;
            update.mirrorText = "<文件>+丙+<文件>+甲";
            return update;
        },
        options);

    EXPECT_EQ(seen, (std::vector<std::filesystem::path>{a, b}));
    EXPECT_EQ(results[0].stored, "<文件>+丙+<文件>+甲+");
    EXPECT_EQ(results[0].tidy, "<文件>+丙+甲");
    EXPECT_EQ(results[1].error->message, "not this one");
    EXPECT_EQ(store.readFileRecord(b).value(), "<文件>+乙");
    // b's refused update adds no line, and the mirror text is written exactly as given, without
    // the trailing "+".
    EXPECT_EQ(readBytes(folder / "descript.ion"), "\r\n\"a\"" + gbk::kMirrorMarker + gbk::kFile +
                                                      "+" + gbk::kBing + "+" + gbk::kFile + "+" +
                                                      gbk::kJia);
}

// onObject asks to stop on its first call, yet the run still returns results for a and b, and c's
// record is never written.
TEST_P(RecordUpdateTest, StopTokenEndsTheRunBetweenObjects) {
    auto folder = makeFolder(fresh() / "docs");
    std::stop_source stop;
    BatchOptions options;
    options.stop = stop.get_token();
    options.onObject = [&](const ObjectResult&) { stop.request_stop(); };
    auto a = makeFile(folder / "a");
    auto other = makeFolder(fresh() / "other");
    auto b = makeFile(other / "b");
    auto c = makeFile(other / "c");
    auto results = setRecords(store, {a, b, c}, {"甲"}, options);
    // a's folder is left for b's, so a is reported and the run stops before c.
    EXPECT_EQ(results.size(), 2u);
    // An object with no record reads back as an empty string, not as an error.
    EXPECT_EQ(store.readFileRecord(c).value(), "");
}

INSTANTIATE_TEST_SUITE_P(Volumes, RecordUpdateTest, kAllVolumes, VolumeKindName());

}  // namespace
}  // namespace qm
