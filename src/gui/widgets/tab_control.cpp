#include "gui/widgets/tab_control.h"

#include <QPainter>
#include <QStyleOption>
#include <QTabBar>

namespace qm {

TabControl::TabControl(QWidget* parent) : QWidget(parent), m_tabs(new QTabBar(this)) {
    setAttribute(Qt::WA_StyledBackground);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        showPage(index);
        Q_EMIT currentChanged(index);
    });
}

int TabControl::addTab(const QString& title) {
    const int index = m_tabs->addTab(title);
    m_tabs->setGeometry(0, 0, m_tabs->sizeHint().width(), kTabBarHeight);
    return index;
}

int TabControl::count() const {
    return m_tabs->count();
}

QString TabControl::tabText(int index) const {
    return m_tabs->tabText(index);
}

void TabControl::setPage(QWidget* child, int page) {
    m_pages.insert(child, page);
    child->setVisible(page == currentIndex());
}

int TabControl::currentIndex() const {
    return m_tabs->currentIndex();
}

void TabControl::setCurrentIndex(int index) {
    m_tabs->setCurrentIndex(index);
}

void TabControl::showPage(int index) {
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
        it.key()->setVisible(it.value() == index);
    }
}

void TabControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    // The page frame below the tabs.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(QRect(0, kTabBarHeight - 1, width() - 1, height() - kTabBarHeight));
}

}  // namespace qm
