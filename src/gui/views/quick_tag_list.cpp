#include "gui/views/quick_tag_list.h"

#include "gui/widgets/pictures.h"

namespace qm {

QuickTagList::QuickTagList(QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setCompact(false);
}

QListWidgetItem* QuickTagList::appendTag(const QString& text) {
    auto* item = new QListWidgetItem(QIcon(rowMarkPicture()), text, this);
    return item;
}

QStringList QuickTagList::tags() const {
    QStringList result;
    for (int i = 0; i < count(); ++i) {
        result << item(i)->text();
    }
    return result;
}

void QuickTagList::setCompact(bool compact) {
    m_compact = compact;
    // Compact: the rows wrap into columns; report: one row per tag.
    setWrapping(compact);
    doItemsLayout();
}

}  // namespace qm
