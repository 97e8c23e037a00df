#include "core/dictionary/taglist_text.h"

#include <gtest/gtest.h>

#include "core/platform/codepage.h"

namespace qm::dictionary {
namespace {

std::string gbk(std::string_view utf8) {
    return codepage::encode(utf8);
}

const std::vector<TagRecord> kRecords{{-1, 0, "项目"},
                                      {0, 1, "合同"},
                                      {1, 2, "a,b,c"},
                                      {-1, 3, "一个超过二十个字节的很长很长的标签内容"}};

TEST(TagListText, WritesGbkLinesWithHeaderAndNoQuoting) {
    EXPECT_EQ(formatTagListText(kRecords),
              gbk("父ID,本ID,标签内容\r\n-1,0,项目\r\n0,1,合同\r\n1,2,a,b,c\r\n"
                  "-1,3,一个超过二十个字节的很长很长的标签内容\r\n"));
    EXPECT_EQ(formatTagListText({}), gbk("父ID,本ID,标签内容\r\n"));
}

TEST(TagListText, ReadsBackWhatItWrites) {
    auto records = parseTagListText(formatTagListText(kRecords));
    ASSERT_TRUE(records) << records.error().message;
    EXPECT_EQ(*records, kRecords);  // no record for the header, commas and long texts whole
    EXPECT_GT(gbk(records->back().text).size(), 20u);
}

TEST(TagListText, AcceptsFilesWithoutHeaderOrWithLoneLineFeeds) {
    const std::pair<std::string, size_t> files[] = {
        {gbk("-1,0,项目\r\n0,1,合同\r\n"), 2},
        {gbk("父ID,本ID,标签内容\n-1,0,项目\n0,1,合同"), 2},  // no line end on the last line
        {gbk("父ID,本ID,标签内容\r\n-1,0,项目\r\n\r\n\r\n"), 1},
        {gbk("父ID,本ID,标签内容\r\n"), 0},
        {"", 0},
        {gbk("-1 , 0 ,项目\r\n"), 1},
    };
    for (const auto& [bytes, count] : files) {
        auto records = parseTagListText(bytes);
        ASSERT_TRUE(records) << bytes << ": " << records.error().message;
        EXPECT_EQ(records->size(), count) << bytes;
    }
}

TEST(TagListText, KeepsBytesThatDoNotDecode) {
    const std::string bytes = "-1,0,\x81\x20x\r\n";  // 0x81 0x20 is no GBK character
    auto records = parseTagListText(bytes);
    ASSERT_TRUE(records);
    EXPECT_EQ(formatTagListText(*records), gbk("父ID,本ID,标签内容\r\n") + bytes);
}

TEST(TagListText, RefusesBadLinesNamingThem) {
    const std::pair<std::string, std::string> files[] = {
        {"父ID,本ID,标签内容\r\n-1,0,项目\r\n0,1\r\n", "line 3: fewer than three fields"},
        {"-1,0,项目\r\n\r\n0,1,合同\r\n", "line 2: fewer than three fields"},
        {"-1,0,项目\r\nx,1,合同\r\n", "line 2: 父ID and 本ID must be whole numbers"},
        {"-1,0,项目\r\n0,,合同\r\n", "line 2: 父ID and 本ID must be whole numbers"},
        {"-1,0,项目\r\n0,99999999999,合同\r\n", "line 2: 父ID and 本ID must be whole numbers"},
        {"-1,0,\r\n", "line 1: 标签内容不能为空！"},
        {"-1,0,a[b]\r\n", "line 1:  [ 和 ] 为软件保留字符"},
        {"父ID,本ID,标签内容\r\n-1,0,项目\r\n-1,2,合同\r\n", "line 3: ids -1,2 break tree order"},
        {"-1,0,A\r\n-1,1,B\r\n0,2,C\r\n", "line 3: ids 0,2 break tree order"},
        {"-1,0,A\r\n1,1,B\r\n", "line 2: ids 1,1 break tree order"},
        {"0,0,A\r\n", "line 1: ids 0,0 break tree order"},
    };
    for (const auto& [file, message] : files) {
        auto records = parseTagListText(gbk(file));
        ASSERT_FALSE(records) << file;
        EXPECT_EQ(records.error().code, ErrorCode::InvalidData);
        EXPECT_NE(records.error().message.find(message), std::string::npos)
            << records.error().message;
    }
}

TEST(TreeOrder, AcceptsEveryPlaceATagCanFollow) {
    // A(A1(A11) A2) B: A2 follows A11 under A, B returns to the top level.
    const std::vector<TagRecord> records{
        {-1, 0, "A"}, {0, 1, "A1"}, {1, 2, "A11"}, {0, 3, "A2"}, {-1, 4, "B"}};
    EXPECT_EQ(firstOutOfTreeOrder(records), std::nullopt);
}

}  // namespace
}  // namespace qm::dictionary
