#include "gui/widgets/group_box.h"

#include <QPainter>
#include <QStyleOptionFrame>

namespace qm {

GroupBox::GroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void GroupBox::setFrame(GroupFrame frame) {
    m_frame = frame;
    // The restyled painter fills every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent, frame != GroupFrame::Native);
    update();
}

int GroupBox::captionHeight() const {
    return std::max(fontMetrics().height() + 2, 16);
}

void GroupBox::paintEvent(QPaintEvent* event) {
    if (m_frame == GroupFrame::Native) {
        QGroupBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.fillRect(rect(), palette().window());
    const int caption = title().isEmpty() ? 0 : captionHeight();
    paintFrame(painter, QRect(0, caption / 2, width(), height() - caption / 2));
    paintCaption(painter, caption);
}

void GroupBox::paintFrame(QPainter& painter, const QRect& r) {
    switch (m_frame) {
        case GroupFrame::Themed: {
            QStyleOptionFrame option;
            option.initFrom(this);
            option.rect = r;
            option.lineWidth = 1;
            option.midLineWidth = 0;
            style()->drawPrimitive(QStyle::PE_FrameGroupBox, &option, &painter, this);
            break;
        }
        case GroupFrame::Etched:
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawRect(r.adjusted(0, 0, -2, -2));
            painter.setPen(palette().color(QPalette::Light));
            painter.drawRect(r.adjusted(1, 1, -1, -1));
            break;
        case GroupFrame::Plain:
            painter.setPen(palette().color(QPalette::Shadow));
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            break;
        case GroupFrame::Native:
            break;
    }
}

void GroupBox::paintCaption(QPainter& painter, int captionHeight) {
    if (title().isEmpty()) {
        return;
    }
    const int textWidth = std::min(fontMetrics().horizontalAdvance(title()), width() - 22);
    if (textWidth <= 0) {
        return;
    }
    const QRect band(9, 0, textWidth + 4, captionHeight);
    painter.fillRect(band, palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(band.adjusted(2, 0, -2, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
}

void restyleGroupBoxes(QWidget* root, int style) {
    const auto frame = static_cast<GroupFrame>(style >= 0 && style <= 2 ? style : 0);
    if (auto* box = qobject_cast<GroupBox*>(root)) {
        box->setFrame(frame);
    }
    for (GroupBox* box : root->findChildren<GroupBox*>()) {
        box->setFrame(frame);
    }
}

}  // namespace qm
