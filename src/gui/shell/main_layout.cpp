#include "gui/shell/main_layout.h"

#include <map>
#include <utility>

#include "gui/shell/control_names.h"

namespace qm {

namespace {

using namespace ui;

// The rule's fractions written as exact integer ratios so that truncation happens once, at the
// end, as it would with real arithmetic: W / 4 x 3 + 50 == (3W + 200) / 4, and so on. C++
// integer division truncates toward zero, negative values included.
int ratio(int value, int numerator, int denominator, int offset = 0) {
    return (value * numerator + offset * denominator) / denominator;
}

// Geometry being worked on. A std::map keeps references to its values valid while later lines
// look up further names.
class Sheet {
public:
    explicit Sheet(const ControlGeometry& current) {
        for (auto it = current.begin(); it != current.end(); ++it) {
            m_rects.emplace(it.key(), it.value());
        }
    }

    QRect& operator[](const QString& name) { return m_rects[name]; }

    ControlGeometry take() const {
        ControlGeometry result;
        for (const auto& [name, rect] : m_rects) {
            result.insert(name, rect);
        }
        return result;
    }

private:
    std::map<QString, QRect> m_rects;
};

int right(const QRect& r) {
    return r.x() + r.width();
}
int bottom(const QRect& r) {
    return r.y() + r.height();
}

void setX(QRect& r, int x) {
    r.moveLeft(x);
}
void setY(QRect& r, int y) {
    r.moveTop(y);
}
void setW(QRect& r, int w) {
    r.setWidth(w);
}
void setH(QRect& r, int h) {
    r.setHeight(h);
}
void place(QRect& r, int x, int y) {
    r.moveTo(x, y);
}

void layoutBrowser(Sheet& s, int W, int H) {
    QRect& box = s[kFolderBox];
    box.setRect(5, 5, ratio(W, 3, 4, 50), H - 30);
    QRect& tree = s[kFolderTree];
    setX(tree, 5);
    setW(tree, 280);
    setH(tree, ratio(box.height(), 33, 50, -15));
    s[kQuickFolders].setRect(5, bottom(tree) + 2, tree.width(), box.height() - tree.height() - 20);
    QRect& tabs = s[kFileTabs];
    tabs.setRect(right(tree) + 2, tree.y(), box.width() - tree.width() - 10, tree.height() - 50);
    QRect& path = s[kPathEdit];
    QRect& go = s[kGoButton];
    setW(path, tabs.width() - path.x() - go.width() - 50);
    setX(go, right(path) + 5);
    setX(s[kSyncButton], right(go) + 5);
    QRect& files = s[kFileList];
    files.setRect(2, 23, tabs.width() - 5, tabs.height() - 27);
    s[kSearchResults].setRect(2, 23, files.width(), files.height());
}

void layoutSearchOptions(Sheet& s) {
    const QRect& tabs = s[kFileTabs];
    QRect& label = s[kCheckedLabel];
    place(label, tabs.x() + 1, bottom(tabs) + 5);
    QRect& bar = s[kCheckedBar];
    place(bar, right(label) + 2, label.y());
    setW(bar, tabs.width() - label.width() - 153);
    QRect& clear = s[kClearChecksButton];
    place(clear, right(bar) + 3, bar.y());
    place(s[kSearchButton], right(clear) + 10, bar.y());
    QRect& include = s[kIncludeLabel];
    place(include, label.x(), bottom(label) + 2);
    // The option row: each control follows the previous one with its own gap.
    const std::pair<const QString*, int> row[] = {{&kFilesCheck, 10},      {&kFoldersCheck, 5},
                                                  {&kWhereLabel, 20},      {&kCurrentPathRadio, 10},
                                                  {&kDefaultPathRadio, 5}, {&kExportFileRadio, 5}};
    const QRect* previous = &include;
    for (const auto& [name, gap] : row) {
        QRect& r = s[*name];
        place(r, right(*previous) + gap, include.y());
        previous = &r;
    }
}

void layoutLowerBand(Sheet& s) {
    const QRect& box = s[kFolderBox];
    const QRect& tabs = s[kFileTabs];
    const QRect& include = s[kIncludeLabel];
    QRect& tags = s[kTagsGroup];
    tags.setRect(tabs.x(), bottom(include) + 3, tabs.width() / 5,
                 box.height() - tabs.height() - s[kCheckedLabel].height() - include.height() - 25);
    QRect& tagList = s[kCurrentTags];
    setW(tagList, tags.width() - 6);
    setH(tagList, tags.height() - 19);

    QRect& memoGroup = s[kMemoGroup];
    memoGroup.setRect(right(tags) + 2, tags.y(), ratio(tabs.width(), 23, 50), tags.height() - 2);
    QRect& memo = s[kMemoEdit];
    setW(memo, memoGroup.width() - 40);
    setH(memo, memoGroup.height() - 80);
    QRect& save = s[kSaveMemoButton];
    place(save, right(memo) + 2, memo.y());
    setH(save, memo.height());
    QRect& searchGroup = s[kMemoSearchGroup];
    place(searchGroup, memo.x(), bottom(memo) + 3);
    setW(searchGroup, memo.width() + save.width() + 2);
    QRect& searchEdit = s[kMemoSearchEdit];
    searchEdit.setRect(5, 7, searchGroup.width() - 10, 25);
    QRect& inPath = s[kSearchInPathButton];
    setX(inPath, right(searchEdit) - inPath.width());

    QRect& attachGroup = s[kAttachmentGroup];
    attachGroup.setRect(right(memoGroup) + 3, memoGroup.y(), ratio(tabs.width(), 17, 50),
                        tags.height() - 2);
    QRect& attachments = s[kAttachments];
    setW(attachments, attachGroup.width() - 5);
    setH(attachments, attachGroup.height() - 15);
}

void layoutTagPanel(Sheet& s, int W) {
    const QRect& box = s[kFolderBox];
    QRect& tagBox = s[kTagBox];
    tagBox.setRect(right(box) + 2, box.y(), W - box.width() - 8, box.height());
    QRect& tree = s[kTagTree];
    setW(tree, tagBox.width() - 10);
    setH(tree, s[kFileTabs].height());
    QRect& assign = s[kAssignButton];
    place(assign, tree.x(), bottom(tree) + 2);
    setW(assign, tree.width());
    QRect& edit = s[kTagSearchEdit];
    setY(edit, bottom(assign) + 1);
    setW(edit, tagBox.width() - 115);
    QRect& find = s[kTagSearchButton];
    place(find, right(edit) + 2, edit.y());
    QRect& collapse = s[kCollapseRadio];
    place(collapse, right(find) + 5, find.y());
    place(s[kExpandRadio], right(collapse) + 2, collapse.y());

    QRect& group = s[kQuickTagsGroup];
    group.setRect(tree.x(), s[kMemoGroup].y(), tagBox.width() - 5, s[kTagsGroup].height());
    QRect& list = s[kQuickTags];
    list.setRect(4, 18, group.width() - 12, group.height() - 40);
    QRect& compact = s[kCompactButton];
    place(compact, 20, bottom(list) + 2);
    QRect& report = s[kReportButton];
    place(report, right(list) - report.width(), compact.y());
}

}  // namespace

ControlGeometry computeMainLayout(QSize client, const ControlGeometry& current) {
    Sheet sheet(current);
    const int W = client.width();
    const int H = client.height();
    layoutBrowser(sheet, W, H);
    layoutSearchOptions(sheet);
    layoutLowerBand(sheet);
    layoutTagPanel(sheet, W);
    // The status bar lies along the bottom of the client area at its own height.
    QRect& status = sheet[kStatusBar];
    status.setRect(0, H - status.height(), W, status.height());
    return sheet.take();
}

}  // namespace qm
