// The quick tags list: one tag per row with the red tag picture, shown either compact (tags
// side by side in columns) or as a report (one wide row per tag).
#pragma once

#include <QListWidget>

namespace qm {

class QuickTagList : public QListWidget {
    Q_OBJECT

public:
    explicit QuickTagList(QWidget* parent = nullptr);

    QListWidgetItem* appendTag(const QString& text);
    QStringList tags() const;

    bool isCompact() const { return m_compact; }
    void setCompact(bool compact);

private:
    bool m_compact = false;
};

}  // namespace qm
