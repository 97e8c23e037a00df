// The window's sentence for every refusal of a tagging command: the exact Chinese text the user
// has always read, none missing.
#include <QTest>

#include "gui/shell/refusal_text.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

class RefusalTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyReasonHasItsSentence_data();
    void everyReasonHasItsSentence();
    void noReasonIsLeftWithoutASentence();
};

using Reason = Refusal::Reason;

void RefusalTextTest::everyReasonHasItsSentence_data() {
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("sentence");
    const std::pair<Reason, QString> cases[] = {
        {Reason::NoCheckedTag, u"请至少勾选一个标签"_s},
        {Reason::NoCheckedTagForFiles, u"请勾选至少一个标签"_s},
        {Reason::MixedSelection, u"文件和文件夹暂时无法混合选择"_s},
        {Reason::KindMarker, u"该项目为系统保留标识，不能删除！"_s},
        {Reason::SingleFile, u"该功能仅能针对单独文件进行操作！"_s},
        {Reason::SingleFileInResults, u"该功能仅针对单独文件进行操作！"_s},
        {Reason::SingleFolder, u"该功能仅针对单独文件夹进行操作！"_s},
        {Reason::PlusInTag, u"字符+为系统保留符号，标签内不得含有该字符"_s},
        {Reason::BracketInTag,
         u" [ 和 ] 为软件保留字符，不能用于标签内容\r\n此条标签不做记录，请更正标签内容"_s},
        {Reason::EmptyTag, u"标签内容不能为空"_s},
        {Reason::ControlInTag, u"标签内容不能包含换行或控制字符"_s},
    };
    for (const auto& [reason, sentence] : cases) {
        QTest::addRow("reason %d", static_cast<int>(reason))
            << static_cast<int>(reason) << sentence;
    }
}

void RefusalTextTest::everyReasonHasItsSentence() {
    QFETCH(int, reason);
    QFETCH(QString, sentence);
    QCOMPARE(refusalSentence(static_cast<Reason>(reason)), sentence);
}

void RefusalTextTest::noReasonIsLeftWithoutASentence() {
    for (int reason = 0; reason <= static_cast<int>(Reason::ControlInTag); ++reason) {
        QVERIFY2(!refusalSentence(static_cast<Reason>(reason)).isEmpty(),
                 qPrintable(u"reason %1"_s.arg(reason)));
    }
}

}  // namespace qm::test

static const bool registered = qm::test::registerGuiTest<qm::test::RefusalTextTest>();

#include "refusal_text_test.moc"
