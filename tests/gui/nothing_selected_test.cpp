// The entries of the list and folder menus with nothing selected: each one either does its work
// (asks its question, starts its job) or says in a message why nothing
// happened. None may end in silence.
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include "gui/shell/menu_table.h"
#include "object_data_window.h"

using namespace Qt::StringLiterals;

namespace qm::test {

namespace {

QStringList entryIds(const QString& menuTitle) {
    for (const MenuDef& menu : mainWindowMenus()) {
        if (menu.title != menuTitle) {
            continue;
        }
        QStringList ids;
        for (const MenuEntryDef& entry : menu.entries) {
            if (*entry.id != '\0') {
                ids << QLatin1String(entry.id);
            }
        }
        return ids;
    }
    return {};
}

// What a window shows that an entry did something: a box or chooser asked, a job run, or the
// clipboard filled.
struct Watch {
    explicit Watch(ObjectDataWindow& w)
        : w(w),
          asked(w.dialogs.asked().size()),
          jobs(&w.window().jobs(), &JobRunner::busyChanged),
          clipboard(QGuiApplication::clipboard(), &QClipboard::dataChanged) {}
    bool acted() const {
        return w.dialogs.asked().size() > asked || jobs.count() > 0 || clipboard.count() > 0;
    }

    ObjectDataWindow& w;
    qsizetype asked;
    QSignalSpy jobs;
    QSignalSpy clipboard;
};

}  // namespace

class NothingSelectedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listEntriesSayWhy_data();
    void listEntriesSayWhy();
    void folderEntriesSayWhy_data();
    void folderEntriesSayWhy();
    void entriesForOneFileSayWhyOnOtherRows_data();
    void entriesForOneFileSayWhyOnOtherRows();
};

void NothingSelectedTest::listEntriesSayWhy_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("tab");
    for (const QString& id : entryIds(menus::kFileMenu)) {
        QTest::addRow("%s in the file list", qPrintable(id)) << id << 0;
        QTest::addRow("%s in the search results", qPrintable(id)) << id << 1;
    }
}

// A listed folder with rows, none of them selected or current.
void NothingSelectedTest::listEntriesSayWhy() {
    QFETCH(QString, id);
    QFETCH(int, tab);
    ObjectDataWindow w;
    w.makeFile("a.txt");
    w.checkTags({u"甲"_s}, {u"甲"_s});
    w.list();
    w.window().fileTabs()->setCurrentIndex(tab);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(w.window().fileList()),
                                    static_cast<QAbstractItemView*>(w.window().searchResults())}) {
        view->selectionModel()->clear();
    }
    Watch watch(w);
    w.run(qPrintable(id));
    QVERIFY2(watch.acted(), qPrintable(id + u" did nothing and said nothing"_s));
}

void NothingSelectedTest::folderEntriesSayWhy_data() {
    QTest::addColumn<QString>("id");
    for (const QString& id : entryIds(menus::kFolderMenu)) {
        QTest::addRow("%s", qPrintable(id)) << id;
    }
}

// No current folder: the window has not listed one.
void NothingSelectedTest::folderEntriesSayWhy() {
    QFETCH(QString, id);
    ObjectDataWindow w;
    w.checkTags({u"甲"_s}, {u"甲"_s});
    Watch watch(w);
    w.run(qPrintable(id));
    QVERIFY2(watch.acted(), qPrintable(id + u" did nothing and said nothing"_s));
}

void NothingSelectedTest::entriesForOneFileSayWhyOnOtherRows_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("folderRow");
    for (const QString& id : entryIds(menus::kFileMenu)) {
        QTest::addRow("%s on a folder row", qPrintable(id)) << id << true;
        QTest::addRow("%s on two files", qPrintable(id)) << id << false;
    }
}

// Entries made for one file, given a folder row or two files: each works or says why not.
void NothingSelectedTest::entriesForOneFileSayWhyOnOtherRows() {
    QFETCH(QString, id);
    QFETCH(bool, folderRow);
    ObjectDataWindow w;
    w.makeFile("a.txt");
    w.makeFile("b.txt");
    w.makeFile("sub/c.txt");
    w.checkTags({u"甲"_s}, {u"甲"_s});
    w.list();
    if (folderRow) {
        w.select({"sub"});
    } else {
        w.select({"a.txt", "b.txt"});
    }
    Watch watch(w);
    w.run(qPrintable(id));
    QVERIFY2(watch.acted(), qPrintable(id + u" did nothing and said nothing"_s));
}

static const bool registered = registerGuiTest<NothingSelectedTest>();

}  // namespace qm::test

#include "nothing_selected_test.moc"
