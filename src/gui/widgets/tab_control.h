// A tab control whose pages are plain children placed in the control's own coordinates (the
// layout puts the lists at 2, 23), with a row of tabs at the top. Children that belong to no
// page (the path bar beside the tabs) stay visible on every page.
#pragma once

#include <QHash>
#include <QWidget>

class QTabBar;

namespace qm {

class TabControl : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTabBarHeight = 23;

    explicit TabControl(QWidget* parent = nullptr);

    int addTab(const QString& title);
    int count() const;
    QString tabText(int index) const;
    QTabBar* tabBar() const { return m_tabs; }

    // `child` (a child of this control) is shown only while page `page` is current.
    void setPage(QWidget* child, int page);

    int currentIndex() const;
    void setCurrentIndex(int index);

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showPage(int index);

    QTabBar* m_tabs;
    QHash<QWidget*, int> m_pages;
};

}  // namespace qm
