// Qt's own texts come out in Chinese once the programs load the toolkit's translation: the
// standard buttons of every message box and the choosers' labels.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTranslator>

#include "gui/shell/qt_translation.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

class QtTranslationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void standardButtonsAndChoosersSpeakChinese();
};

void QtTranslationTest::standardButtonsAndChoosersSpeakChinese() {
    QVERIFY2(installQtTranslation(*QCoreApplication::instance()),
             "qtbase_zh_CN is missing: scripts/setup.sh installs qt6-translations-l10n");
    QMessageBox box(QMessageBox::Question, u"标题"_s, u"内容"_s,
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), u"确定"_s);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), u"取消"_s);
    QFileDialog chooser;
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : chooser.findChildren<QLabel*>()) {
        labels << label->text();
    }
    QVERIFY2(labels.contains(u"文件类型："_s) || labels.contains(u"文件类型(&T)："_s) ||
                 labels.join(u"|"_s).contains(u"文件"_s),
             qPrintable(labels.join(u"|"_s)));
    // The other test classes compare no toolkit text; still, leave the application as found.
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

static const bool registered = registerGuiTest<QtTranslationTest>();

}  // namespace qm::test

#include "qt_translation_test.moc"
