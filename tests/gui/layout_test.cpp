// The layout rule on its own (the truncation example, hand-computed sizes) and applied by the
// real window on every resize.
#include <QTest>

#include "gui/shell/control_names.h"
#include "gui/shell/control_table.h"
#include "gui/shell/main_layout.h"
#include "gui/widgets/tab_control.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

ControlGeometry designGeometry() {
    ControlGeometry geometry;
    for (const ControlDef& def : mainWindowControls()) {
        if (def.kind != ControlKind::Timer && def.kind != ControlKind::FileDialog) {
            geometry.insert(def.name, def.design);
        }
    }
    return geometry;
}

struct Expected {
    QString name;
    QRect rect;
};

void compareAll(const ControlGeometry& actual, const QList<Expected>& expected) {
    for (const Expected& e : expected) {
        QVERIFY2(actual.contains(e.name), qPrintable(e.name));
        if (actual.value(e.name) != e.rect) {
            qWarning() << e.name << actual.value(e.name) << "expected" << e.rect;
        }
        QCOMPARE(actual.value(e.name), e.rect);
    }
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lowerBandTruncatesFractions();
    void designSizeIsAFixedPoint();
    void smallerWindowByHand();
    void tinyWindowTruncatesTowardZero();
    void windowAppliesTheRuleOnEveryResize_data();
    void windowAppliesTheRuleOnEveryResize();
};

// A tab control 583 wide gives the three lower group boxes 116, 268 and 198.
void LayoutTest::lowerBandTruncatesFractions() {
    const ControlGeometry result = computeMainLayout(QSize(1098, 656), designGeometry());
    QCOMPARE(result.value(ui::kFileTabs).width(), 583);
    QCOMPARE(result.value(ui::kTagsGroup).width(), 116);
    QCOMPARE(result.value(ui::kMemoGroup).width(), 268);
    QCOMPARE(result.value(ui::kAttachmentGroup).width(), 198);
}

// The design places in the control table are what the rule yields at 1098 x 656.
void LayoutTest::designSizeIsAFixedPoint() {
    const ControlGeometry design = designGeometry();
    const ControlGeometry result = computeMainLayout(QSize(1098, 656), design);
    for (auto it = design.begin(); it != design.end(); ++it) {
        QVERIFY2(result.value(it.key()) == it.value(), qPrintable(it.key()));
    }
}

void LayoutTest::smallerWindowByHand() {
    const ControlGeometry r = computeMainLayout(QSize(800, 500), designGeometry());
    compareAll(r, {
                      {ui::kFolderBox, {5, 5, 650, 470}},
                      {ui::kFolderTree, {5, 14, 280, 295}},
                      {ui::kQuickFolders, {5, 311, 280, 155}},
                      {ui::kFileTabs, {287, 14, 360, 245}},
                      {ui::kPathEdit, {238, 0, 46, 22}},
                      {ui::kGoButton, {289, 0, 26, 22}},
                      {ui::kSyncButton, {320, 0, 23, 22}},
                      {ui::kFileList, {2, 23, 355, 218}},
                      {ui::kSearchResults, {2, 23, 355, 218}},
                      {ui::kCheckedLabel, {288, 264, 84, 20}},
                      {ui::kCheckedBar, {374, 264, 123, 20}},
                      {ui::kClearChecksButton, {500, 264, 24, 21}},
                      {ui::kSearchButton, {534, 264, 105, 21}},
                      {ui::kIncludeLabel, {288, 286, 84, 20}},
                      {ui::kFilesCheck, {382, 286, 48, 20}},
                      {ui::kExportFileRadio, {789, 286, 72, 20}},
                      {ui::kTagsGroup, {287, 309, 72, 160}},
                      {ui::kCurrentTags, {3, 16, 66, 141}},
                      {ui::kMemoGroup, {361, 309, 165, 158}},
                      {ui::kMemoEdit, {4, 16, 125, 78}},
                      {ui::kSaveMemoButton, {131, 16, 31, 78}},
                      {ui::kMemoSearchGroup, {4, 97, 158, 58}},
                      {ui::kMemoSearchEdit, {5, 7, 148, 25}},
                      {ui::kSearchInPathButton, {43, 33, 110, 22}},
                      {ui::kAttachmentGroup, {529, 309, 122, 158}},
                      {ui::kAttachments, {2, 15, 117, 143}},
                      {ui::kTagBox, {657, 5, 142, 470}},
                      {ui::kTagTree, {5, 14, 132, 245}},
                      {ui::kAssignButton, {5, 261, 132, 24}},
                      {ui::kTagSearchEdit, {5, 286, 27, 22}},
                      {ui::kTagSearchButton, {34, 286, 40, 22}},
                      {ui::kCollapseRadio, {79, 286, 26, 22}},
                      {ui::kExpandRadio, {107, 286, 26, 22}},
                      {ui::kQuickTagsGroup, {5, 309, 137, 160}},
                      {ui::kQuickTags, {4, 18, 125, 120}},
                      {ui::kCompactButton, {20, 140, 72, 18}},
                      {ui::kReportButton, {45, 140, 84, 18}},
                      {ui::kStatusBar, {0, 478, 800, 22}},
                  });
}

// No minimum size: negative sizes come out, each truncated toward zero.
void LayoutTest::tinyWindowTruncatesTowardZero() {
    const ControlGeometry r = computeMainLayout(QSize(300, 200), designGeometry());
    QCOMPARE(r.value(ui::kFolderBox).width(), 275);
    QCOMPARE(r.value(ui::kFolderTree).height(), 97);
    QCOMPARE(r.value(ui::kFileTabs).width(), -15);
    QCOMPARE(r.value(ui::kFileList).width(), -20);
    QCOMPARE(r.value(ui::kTagsGroup).width(), -3);
    QCOMPARE(r.value(ui::kMemoGroup).width(), -6);
    QCOMPARE(r.value(ui::kAttachmentGroup).width(), -5);
}

void LayoutTest::windowAppliesTheRuleOnEveryResize_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("start") << QSize(1098, 680);
    QTest::newRow("larger") << QSize(1300, 850);
    QTest::newRow("smaller") << QSize(900, 600);
    QTest::newRow("wide and low") << QSize(1250, 560);
}

void LayoutTest::windowAppliesTheRuleOnEveryResize() {
    QFETCH(QSize, size);
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    window.startUp();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(size);
    QTRY_COMPARE(window.size(), size);
    const QSize client = window.clientArea()->size();
    QCOMPARE(client.width(), size.width());
    const ControlGeometry actual = window.controls().geometry();
    const ControlGeometry expected = computeMainLayout(client, actual);
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        QVERIFY2(actual.value(it.key()) == it.value(), qPrintable(it.key()));
    }
    const int folderBoxWidth = (3 * client.width() + 200) / 4;
    QCOMPARE(window.findChild<QWidget*>(ui::kFolderBox)->geometry(),
             QRect(5, 5, folderBoxWidth, client.height() - 30));
    QCOMPARE(window.findChild<QWidget*>(ui::kTagBox)->width(), client.width() - folderBoxWidth - 8);
    QCOMPARE(window.fileTabs()->width(), folderBoxWidth - 290);
    QCOMPARE(window.findChild<QWidget*>(ui::kStatusBar)->geometry().bottom(), client.height() - 1);
}

static const bool registered = registerGuiTest<LayoutTest>();

}  // namespace qm::test

#include "layout_test.moc"
