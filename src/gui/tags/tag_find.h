// The find of "搜Tag": every tag whose text holds the searched text is brought into view and
// flashes once (marked 500 ms, unmarked 500 ms), one after another in tree order; when exactly
// one tag matched it is then included. The flashes run on a timer, so the window stays usable;
// a new find or a change of the tree's structure ends the running one.
#pragma once

#include <QObject>
#include <QTimer>
#include <vector>

#include "core/dictionary/tag_node.h"

class QTreeView;

namespace qm {

class TagTreeModel;

class TagFind : public QObject {
    Q_OBJECT

public:
    static constexpr int kFlashMs = 500;

    TagFind(TagTreeModel& model, QTreeView& tree, QObject* parent);

    // Starts a find; returns the number of matching tags (0 for an empty text).
    int start(const QString& text);
    bool isRunning() const { return m_step < m_steps; }
    void stop();

Q_SIGNALS:
    void finished(int matches);

private:
    void step();
    void abandon();

    TagTreeModel& m_model;
    QTreeView& m_tree;
    QTimer m_timer;
    std::vector<const TagNode*> m_matches;
    int m_step = 0;
    int m_steps = 0;
};

}  // namespace qm
