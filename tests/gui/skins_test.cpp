// The skins: the six choices, which stored values select a skin, start-up applying the
// stored skin, choosing a skin, and the restyled group boxes.
#include <QApplication>
#include <QTest>

#include "core/platform/codepage.h"
#include "core/settings/config.h"
#include "gui/settings/skin_choice.h"
#include "gui/shell/control_names.h"
#include "gui/widgets/group_box.h"
#include "gui/widgets/skins.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

class SkinsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { applySkin(0); }
    void sixChoicesInOrder();
    void storedValueSelectsASkin_data();
    void storedValueSelectsASkin();
    void everySkinIsDistinctAndComplete();
    void startUpAppliesTheStoredSkin_data();
    void startUpAppliesTheStoredSkin();
    void choosingASkinAppliesAndStoresIt();
    void restyledGroupBoxesPaint();
    void settingsWindowReappliesTheFirstThreeSkins();
};

void SkinsTest::sixChoicesInOrder() {
    QCOMPARE(skinChoiceTexts(), (QStringList{u"默认（无皮肤）"_s, u"中国红"_s, u"天使BSC"_s,
                                             u"WIN7蓝"_s, u"科技黑"_s, u"WIN白"_s}));
}

void SkinsTest::storedValueSelectsASkin_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("skin");
    QTest::newRow("zero") << u"0"_s << 0;
    QTest::newRow("absent") << QString() << 0;
    QTest::newRow("seven") << u"7"_s << 0;
    QTest::newRow("six") << u"6"_s << 0;
    QTest::newRow("letters") << u"abc"_s << 0;
    QTest::newRow("negative") << u"-2"_s << 0;
    QTest::newRow("one") << u"1"_s << 1;
    QTest::newRow("three with blanks") << u" 3 "_s << 3;
    QTest::newRow("five") << u"5"_s << 5;
}

void SkinsTest::storedValueSelectsASkin() {
    QFETCH(QString, stored);
    QFETCH(int, skin);
    QCOMPARE(skinFromStoredValue(stored.toStdString()), skin);
}

void SkinsTest::everySkinIsDistinctAndComplete() {
    QStringList sheets;
    for (int skin = 1; skin <= kSkinCount; ++skin) {
        const QString sheet = skinStyleSheet(skin);
        for (const char* selector : {"QMainWindow", "QDialog", "QGroupBox", "QPushButton",
                                     "QLineEdit", "QAbstractItemView", "QHeaderView", "QTabBar",
                                     "QMenuBar", "QMenu", "QStatusBar", "QToolTip"}) {
            QVERIFY2(sheet.contains(QLatin1String(selector)), selector);
        }
        QVERIFY(!sheet.contains(u'@'));
        QVERIFY(!sheets.contains(sheet));
        sheets << sheet;
        // Text stays readable: enough contrast between text and its background.
        const QPalette palette = skinPalette(skin);
        const int windowContrast = std::abs(palette.color(QPalette::Window).lightness() -
                                            palette.color(QPalette::WindowText).lightness());
        const int baseContrast = std::abs(palette.color(QPalette::Base).lightness() -
                                          palette.color(QPalette::Text).lightness());
        QVERIFY(windowContrast > 120);
        QVERIFY(baseContrast > 120);
    }
    QCOMPARE(skinStyleSheet(0), QString());
    QCOMPARE(skinStyleSheet(6), QString());
}

void SkinsTest::startUpAppliesTheStoredSkin_data() {
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("skin");
    QTest::newRow("no config") << QString() << 0;
    QTest::newRow("zero") << u"[皮肤]\r\n皮肤=0\r\n"_s << 0;
    QTest::newRow("seven") << u"[皮肤]\r\n皮肤=7\r\n"_s << 0;
    QTest::newRow("abc") << u"[皮肤]\r\n皮肤=abc\r\n"_s << 0;
    QTest::newRow("red") << u"[皮肤]\r\n皮肤=1\r\n"_s << 1;
    QTest::newRow("black") << u"[皮肤]\r\n皮肤=4\r\n"_s << 4;
}

void SkinsTest::startUpAppliesTheStoredSkin() {
    QFETCH(QString, config);
    QFETCH(int, skin);
    WindowFixture fixture;
    if (!config.isEmpty()) {
        fixture.writeConfig(config.toStdString());
    }
    MainWindow& window = fixture.build();
    window.startUp();
    QCOMPARE(appliedSkin(), skin);
    QCOMPARE(qApp->styleSheet(), skinStyleSheet(skin));
}

void SkinsTest::choosingASkinAppliesAndStoresIt() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    QVERIFY(chooseSkin(window.config(), 3).has_value());
    QCOMPARE(appliedSkin(), 3);
    QCOMPARE(window.config().read(config::kSkin), "3");
    QVERIFY(chooseSkin(window.config(), 0).has_value());
    QCOMPARE(appliedSkin(), 0);
    QCOMPARE(qApp->styleSheet(), QString());
    QCOMPARE(window.config().read(config::kSkin), "0");
    QVERIFY(!chooseSkin(window.config(), 9).has_value());
    QCOMPARE(window.config().read(config::kSkin), "0");
}

// Each restyled frame paints its caption on an opaque patch of the back colour.
void SkinsTest::restyledGroupBoxesPaint() {
    for (int style : {0, 1, 2, 5}) {
        GroupBox box(u"当前对象备注："_s);
        box.resize(200, 100);
        restyleGroupBoxes(&box, style);
        QCOMPARE(int(box.frame()), style == 5 ? 0 : style);
        const QImage image = box.grab().toImage();
        const QColor back = box.palette().color(QPalette::Window);
        if (box.frame() != GroupFrame::Themed) {  // the style's frame may tint its inside
            QCOMPARE(image.pixelColor(100, 50), back);
        }
        QCOMPARE(image.pixelColor(3, 3), back);  // beside the caption, above the frame
        // The caption's text is drawn in the caption band.
        bool ink = false;
        for (int x = 11; x < 60 && !ink; ++x) {
            for (int y = 2; y < box.captionHeight() - 2 && !ink; ++y) {
                ink = image.pixelColor(x, y) != back;
            }
        }
        QVERIFY(ink);
    }
}

void SkinsTest::settingsWindowReappliesTheFirstThreeSkins() {
    WindowFixture fixture;
    MainWindow& window = fixture.build();
    const std::pair<const char*, int> cases[] = {{"2", 2}, {"5", 0}, {"7", 0}, {"0", 0}};
    for (const auto& [stored, applied] : cases) {
        applySkin(0);
        QVERIFY(window.config().write(config::kSkin, stored).has_value());
        QCOMPARE(reapplySkinForSettings(window.config()), textToInt(stored));
        QCOMPARE(appliedSkin(), applied);
    }
}

static const bool registered = registerGuiTest<SkinsTest>();

}  // namespace qm::test

#include "skins_test.moc"
