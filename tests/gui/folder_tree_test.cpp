// The folder tree: My Computer on top, the roots below it, folders only, selecting by path.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "gui/shell/control_names.h"
#include "gui/views/folder_tree.h"
#include "gui_test_support.h"

using namespace Qt::StringLiterals;

namespace qm::test {

class FolderTreeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void myComputerHoldsTheRoots();
    void listsFoldersOnly();
    void selectsAFolderByPath();
    void resetsToMyComputer();
    void keepsTheSelectedFolderInView();
    void refusesPathsOutsideTheRoots();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
};

void FolderTreeTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_root = m_dir->path();
    QDir(m_root).mkpath(u"合同/2023"_s);
    QDir(m_root).mkpath(u"照片"_s);
    QFile file(m_root + u"/说明.txt"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void FolderTreeTest::myComputerHoldsTheRoots() {
    FolderTree tree(nullptr, {{u"测试"_s, m_root}, {u"/"_s, u"/"_s}});
    FolderTreeModel* model = tree.folderModel();
    QCOMPARE(model->rowCount(), 1);
    const QModelIndex top = model->myComputer();
    QCOMPARE(top.data().toString(), u"我的电脑"_s);
    QCOMPARE(model->pathOf(top), ui::kMyComputer);
    QCOMPARE(model->rowCount(top), 2);
    QCOMPARE(model->index(0, 0, top).data().toString(), u"测试"_s);
    QCOMPARE(model->pathOf(model->index(0, 0, top)), m_root);
    QCOMPARE(model->parent(model->index(1, 0, top)), top);
}

void FolderTreeTest::listsFoldersOnly() {
    FolderTree tree(nullptr, {{u"测试"_s, m_root}});
    FolderTreeModel* model = tree.folderModel();
    const QModelIndex root = model->index(0, 0, model->myComputer());
    if (model->canFetchMore(root)) {
        model->fetchMore(root);
    }
    QTRY_COMPARE(model->rowCount(root), 2);
    QStringList names;
    for (int row = 0; row < 2; ++row) {
        const QModelIndex child = model->index(row, 0, root);
        QCOMPARE(model->parent(child), root);
        names << child.data().toString();
    }
    names.sort();
    QCOMPARE(names, (QStringList{u"合同"_s, u"照片"_s}));
}

void FolderTreeTest::selectsAFolderByPath() {
    FolderTree tree(nullptr, {{u"测试"_s, m_root}});
    QSignalSpy selected(&tree, &FolderTree::folderSelected);
    const QString deep = m_root + u"/合同/2023"_s;
    QVERIFY(tree.selectPath(deep + u"/"_s));
    QCOMPARE(tree.currentPath(), deep);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.front().front().toString(), deep);
    // Its parents lead back to My Computer.
    FolderTreeModel* model = tree.folderModel();
    QModelIndex at = tree.currentIndex();
    QStringList chain;
    for (; at.isValid(); at = model->parent(at)) {
        chain.prepend(at.data().toString());
    }
    QCOMPARE(chain, (QStringList{u"我的电脑"_s, u"测试"_s, u"合同"_s, u"2023"_s}));
    // Selecting the same folder again raises no event: the refresh idiom goes via My Computer.
    QVERIFY(tree.selectPath(deep));
    QCOMPARE(selected.count(), 1);
    QVERIFY(tree.selectPath(ui::kMyComputer));
    QVERIFY(tree.selectPath(deep));
    QCOMPARE(selected.count(), 3);
}

void FolderTreeTest::resetsToMyComputer() {
    FolderTree tree(nullptr, {{u"测试"_s, m_root}});
    QVERIFY(tree.selectPath(m_root + u"/照片"_s));
    tree.resetToMyComputer();
    QCOMPARE(tree.currentPath(), ui::kMyComputer);
    QVERIFY(tree.isExpanded(tree.folderModel()->myComputer()));
}

// Sibling folders read after the selection must not push the selected folder out of view.
void FolderTreeTest::keepsTheSelectedFolderInView() {
    for (int i = 0; i < 80; ++i) {
        QVERIFY(QDir(m_root).mkpath(u"a%1"_s.arg(i, 2, 10, QLatin1Char('0'))));
    }
    QVERIFY(QDir(m_root).mkpath(u"zz/deep"_s));
    FolderTree tree(nullptr, {{u"测试"_s, m_root}});
    tree.resize(200, 150);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QVERIFY(tree.selectPath(m_root + u"/zz/deep"_s));
    const QModelIndex root = tree.folderModel()->index(0, 0, tree.folderModel()->myComputer());
    QTRY_COMPARE(tree.folderModel()->rowCount(root), 83);
    QTRY_VERIFY(tree.viewport()->rect().contains(tree.visualRect(tree.currentIndex()).center()));
}

void FolderTreeTest::refusesPathsOutsideTheRoots() {
    FolderTree tree(nullptr, {{u"测试"_s, m_root + u"/合同"_s}});
    QVERIFY(!tree.selectPath(m_root + u"/照片"_s));
    QVERIFY(!tree.selectPath(m_root + u"/合同/不存在"_s));
    QVERIFY(!tree.selectPath(m_root + u"/说明.txt"_s));
    QVERIFY(tree.currentPath().isEmpty());
}

static const bool registered = registerGuiTest<FolderTreeTest>();

}  // namespace qm::test

#include "folder_tree_test.moc"
