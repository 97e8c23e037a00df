#include "core/maintenance/export_format.h"

#include <gtest/gtest.h>

#include "core/platform/codepage.h"

namespace qm {
namespace {

std::string gbk(std::string_view s) {
    return codepage::encode(s);
}

TEST(ExportFormat, FileRecords) {
    struct Case {
        const char* name;
        ExportedFile file;
        std::optional<std::string> expected;
    };
    const std::string sep = " \r\n******\r\n \r\n";
    const Case cases[] = {
        {"tag and memo of three lines",
         {"/d/报告.doc", "<文件>+合同+", "一\r\n二\r\n三"},
         gbk("/d/报告.doc\r\n文件Tag:<文件>+合同+\r\n文件Memo:一\r\n二\r\n三\r\n") + sep},
        {"memo only", {"/d/a.txt", "", "m"}, "/d/a.txt\r\n" + gbk("文件Memo:") + "m\r\n" + sep},
        {"name tags",
         {"/d/report-QM[a#b].doc", "", ""},
         "/d/report-QM[a#b].doc\r\n" + gbk("文件Tag:") + "a#b\r\n" + sep},
        {"name tag block without end",
         {"/d/x-QM[ab.doc", "", ""},
         "/d/x-QM[ab.doc\r\n" + gbk("文件Tag:") + "\r\n" + sep},
        {"stream tags win over the name",
         {"/d/x-QM[n].doc", "<s>", ""},
         "/d/x-QM[n].doc\r\n" + gbk("文件Tag:") + "<s>\r\n" + sep},
        {"dollar in the path", {"/d/$RECYCLE/a.txt", "t", ""}, std::nullopt},
        {"nothing to export", {"/d/plain.txt", "", ""}, std::nullopt},
        {"marker is case-sensitive", {"/d/x-qm[a].txt", "", ""}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileExportRecord(c.file), c.expected) << c.name;
    }
}

TEST(ExportFormat, FolderRecords) {
    EXPECT_EQ(folderExportRecord("/d/$x", "<目录>+甲", "m[\\r\\n]n"),
              gbk("/d/$x\r\n目录Tag:<目录>+甲\r\n目录Memo:m[\\r\\n]n\r\n \r\n******\r\n \r\n"));
    EXPECT_EQ(folderExportRecord("/d/y", "", ""), std::nullopt);
}

TEST(ExportFormat, NamesAndDates) {
    std::tm day{};
    day.tm_year = 121;
    day.tm_mon = 2;
    day.tm_mday = 4;
    day.tm_hour = 12;
    auto when = std::chrono::system_clock::from_time_t(std::mktime(&day));
    const std::string date = exportDateText(when);
    EXPECT_EQ(date, "2021年3月4日");
    EXPECT_EQ(allDrivesExportFile("/p", date), "/p/data/tag_memo_output_2021年3月4日.txt");
    EXPECT_EQ(folderExportFile("/p", "/", true, date),
              "/p/root盘_tag_memo_output_2021年3月4日.txt");
    EXPECT_EQ(folderExportFile("/p", "/media/stick/", true, date),
              "/p/stick盘_tag_memo_output_2021年3月4日.txt");
    EXPECT_EQ(folderExportFile("/p", "/home/u/文档/", false, date),
              "/p/文档_tag_memo_output_2021年3月4日.txt");
}

}  // namespace
}  // namespace qm
