#include "gui/tags/tag_find.h"

#include <QTreeView>

#include "gui/tags/tag_tree_model.h"

namespace qm {

TagFind::TagFind(TagTreeModel& model, QTreeView& tree, QObject* parent)
    : QObject(parent), m_model(model), m_tree(tree) {
    m_timer.setInterval(kFlashMs);
    connect(&m_timer, &QTimer::timeout, this, &TagFind::step);
    // Nodes of the running find may go away with the rows; the model forgets their marks.
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, &TagFind::abandon);
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TagFind::abandon);
}

int TagFind::start(const QString& text) {
    stop();
    if (text.isEmpty()) {
        return 0;
    }
    m_matches = m_model.tree().find(text.toUtf8().toStdString());
    m_step = 0;
    m_steps = static_cast<int>(m_matches.size()) * 2;
    if (m_matches.empty()) {
        Q_EMIT finished(0);
        return 0;
    }
    step();
    m_timer.start();
    return static_cast<int>(m_matches.size());
}

void TagFind::stop() {
    m_timer.stop();
    for (const TagNode* node : m_matches) {
        m_model.setFlashing(node, false);
    }
    m_matches.clear();
    m_step = m_steps = 0;
}

void TagFind::abandon() {
    m_timer.stop();
    m_matches.clear();
    m_step = m_steps = 0;
}

// Even steps mark a match and bring it into view, odd steps unmark it.
void TagFind::step() {
    if (m_step >= m_steps) {
        return;
    }
    const TagNode* node = m_matches[static_cast<size_t>(m_step / 2)];
    const bool mark = m_step % 2 == 0;
    if (mark) {
        m_tree.scrollTo(m_model.indexOf(node));
    }
    m_model.setFlashing(node, mark);
    ++m_step;
    if (m_step < m_steps) {
        return;
    }
    m_timer.stop();
    const int matches = static_cast<int>(m_matches.size());
    if (matches == 1) {
        m_model.setCheckState(*m_matches.front(), CheckState::Included);
    }
    m_matches.clear();
    m_step = m_steps = 0;
    Q_EMIT finished(matches);
}

}  // namespace qm
