#include "gui/widgets/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {

const QColor kTagRed(0xD3, 0x2F, 0x2F);
const QColor kInk(0x26, 0x32, 0x38);

// A luggage tag pointing left, with its eyelet, filling `r`.
QPainterPath tagShape(const QRectF& r) {
    const qreal notch = r.height() * 0.45;
    QPainterPath path;
    path.moveTo(r.left(), r.center().y());
    path.lineTo(r.left() + notch, r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left() + notch, r.bottom());
    path.closeSubpath();
    const qreal hole = r.height() * 0.22;
    path.addEllipse(QPointF(r.left() + notch * 0.8, r.center().y()), hole / 2, hole / 2);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

void drawTag(QPainter& p, const QRectF& r, const QColor& fill) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(140), std::max(1.0, r.height() / 14)));
    p.setBrush(fill);
    p.drawPath(tagShape(r));
    p.restore();
}

// A quill: a curved feather with a shaft, from `tip` upward to the right.
void drawQuill(QPainter& p, QPointF tip, qreal length, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(tip);
    p.rotate(-50);
    QPainterPath vane;
    vane.moveTo(0, 0);
    vane.cubicTo(length * 0.3, -length * 0.22, length * 0.75, -length * 0.2, length, 0);
    vane.cubicTo(length * 0.7, length * 0.1, length * 0.3, length * 0.12, 0, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(vane);
    p.setPen(QPen(colour.darker(160), std::max(1.0, length / 40)));
    p.drawLine(QPointF(0, 0), QPointF(length * 0.95, -length * 0.02));
    p.restore();
}

QPixmap canvas(QSize size, const QColor& top, const QColor& bottom) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillRect(pixmap.rect(), gradient);
    return pixmap;
}

void drawText(QPainter& p, const QRect& r, int pixelSize, bool bold, const QColor& colour,
              const QString& text, int flags = Qt::AlignCenter | Qt::TextWordWrap) {
    QFont font = p.font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

void drawHeart(QPainter& p, QPointF centre, qreal size, const QColor& colour) {
    QPainterPath heart;
    heart.moveTo(centre.x(), centre.y() + size * 0.35);
    heart.cubicTo(centre.x() - size * 0.9, centre.y() - size * 0.25, centre.x() - size * 0.35,
                  centre.y() - size * 0.85, centre.x(), centre.y() - size * 0.35);
    heart.cubicTo(centre.x() + size * 0.35, centre.y() - size * 0.85, centre.x() + size * 0.9,
                  centre.y() - size * 0.25, centre.x(), centre.y() + size * 0.35);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(heart);
    p.restore();
}

void drawStepBadge(QPainter& p, QPointF centre, int number, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, 15, 15);
    drawText(p, QRect(int(centre.x()) - 15, int(centre.y()) - 15, 30, 30), 17, true, Qt::white,
             QString::number(number), Qt::AlignCenter);
    p.restore();
}

}  // namespace

const QPixmap& rowMarkPicture() {
    static const QPixmap picture = [] {
        QPixmap pixmap(16, 15);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        drawTag(p, QRectF(1.5, 3.5, 13, 8), kTagRed);
        return pixmap;
    }();
    return picture;
}

QPixmap applicationPicture(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    drawTag(p, QRectF(size * 0.06, size * 0.4, size * 0.8, size * 0.5), kTagRed);
    drawQuill(p, QPointF(size * 0.3, size * 0.75), size * 0.85, QColor(0x1E, 0x63, 0x9C));
    return pixmap;
}

QPixmap waitPicture(QSize size) {
    QPixmap pixmap = canvas(size, QColor(0xE3, 0xF2, 0xFD), QColor(0xB3, 0xD4, 0xEF));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const int h = size.height();
    drawTag(p, QRectF(24, h * 0.3, h * 0.75, h * 0.45), kTagRed);
    drawQuill(p, QPointF(40, h * 0.85), h * 0.8, QColor(0x1E, 0x63, 0x9C));
    // Three dots of growing strength: work is under way.
    for (int i = 0; i < 3; ++i) {
        QColor dot(0x1E, 0x63, 0x9C);
        dot.setAlpha(90 + 70 * i);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(QPointF(size.width() - 80 + i * 22, h * 0.72), 6, 6);
    }
    const QRect textArea(h + 30, 20, size.width() - h - 50, h - 70);
    drawText(p, textArea, 30, true, kInk, QStringLiteral("Document Quillmark"),
             Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, QRect(h + 32, h - 55, size.width() - h - 140, 30), 16, false, kInk,
             QStringLiteral("正在处理，请稍候"), Qt::AlignLeft | Qt::AlignVCenter);
    return pixmap;
}

QPixmap sponsorPicture(QSize size) {
    QPixmap pixmap = canvas(size, QColor(0xFF, 0xF3, 0xE0), QColor(0xFF, 0xCC, 0x80));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size.width() / 2.0, size.height() * 0.42);
    // A cup of tea with a heart rising from it.
    p.setPen(QPen(QColor(0x6D, 0x4C, 0x41), 4));
    p.setBrush(Qt::white);
    const QRectF cup(centre.x() - 55, centre.y() - 5, 110, 80);
    p.drawRoundedRect(cup, 14, 14);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(cup.right() - 12, cup.top() + 14, 40, 40), -90 * 16, 180 * 16);
    p.drawLine(QPointF(cup.left() - 20, cup.bottom() + 8),
               QPointF(cup.right() + 20, cup.bottom() + 8));
    drawHeart(p, QPointF(centre.x(), centre.y() - 40), 48, QColor(0xE5, 0x39, 0x35));
    drawText(p, QRect(0, size.height() - 64, size.width(), 40), 24, true, QColor(0x6D, 0x4C, 0x41),
             QStringLiteral("感谢您的支持"));
    return pixmap;
}

QPixmap chatGroupPicture(QSize size) {
    QPixmap pixmap = canvas(size, QColor(0xE8, 0xF5, 0xE9), QColor(0xC8, 0xE6, 0xC9));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, size.width(), 46), QColor(0x2E, 0x7D, 0x32));
    drawText(p, QRect(0, 0, size.width(), 46), 20, true, Qt::white, QStringLiteral("QMK交流群"));
    // Two speech bubbles: people talking.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x43, 0xA0, 0x47));
    p.drawRoundedRect(QRectF(28, 80, 110, 64), 18, 18);
    p.setBrush(QColor(0x81, 0xC7, 0x84));
    p.drawRoundedRect(QRectF(86, 128, 110, 64), 18, 18);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(58 + i * 25, 112), 6, 6);
    }
    drawText(p, QRect(10, 206, size.width() - 20, 66), 15, false, QColor(0x1B, 0x5E, 0x20),
             QStringLiteral("欢迎加入 QQ 交流群\n交流心得 · 反馈建议"));
    return pixmap;
}

QPixmap guidePicture(QSize size) {
    QPixmap pixmap = canvas(size, QColor(0xED, 0xE7, 0xF6), QColor(0xD1, 0xC4, 0xE9));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent(0x5E, 0x35, 0xB1);
    const QString steps[] = {QStringLiteral("建立标签"), QStringLiteral("添加标签"),
                             QStringLiteral("搜索标签")};
    const int band = size.height() / 3;
    for (int i = 0; i < 3; ++i) {
        const int top = i * band;
        drawStepBadge(p, QPointF(28, top + 30), i + 1, accent);
        drawText(p, QRect(50, top + 14, size.width() - 56, 32), 17, true, accent, steps[i],
                 Qt::AlignLeft | Qt::AlignVCenter);
        const QRectF icon(40, top + 52, size.width() - 80, band - 64);
        if (i == 0) {
            // A small tree of tags.
            p.setPen(QPen(accent, 2));
            p.drawLine(QPointF(icon.left() + 10, icon.top() + 8),
                       QPointF(icon.left() + 10, icon.bottom() - 6));
            for (int j = 0; j < 3; ++j) {
                const qreal y = icon.top() + 8 + j * (icon.height() - 14) / 2;
                p.drawLine(QPointF(icon.left() + 10, y), QPointF(icon.left() + 26, y));
                drawTag(p, QRectF(icon.left() + 28, y - 6, 34, 12), kTagRed);
            }
        } else if (i == 1) {
            // A document with a tag hung on its corner.
            const QRectF page(icon.left() + 14, icon.top() + 2, 34, 44);
            p.setPen(QPen(accent, 2));
            p.setBrush(Qt::white);
            p.drawRect(page);
            for (int line = 0; line < 3; ++line) {
                const qreal y = page.top() + 10 + line * 9;
                p.drawLine(QPointF(page.left() + 6, y), QPointF(page.right() - 6, y));
            }
            drawTag(p, QRectF(page.right() - 8, page.top() + 22, 36, 18), kTagRed);
        } else {
            p.setPen(QPen(accent, 5));
            p.setBrush(Qt::white);
            const QPointF c(icon.center().x() - 8, icon.center().y() - 6);
            p.drawEllipse(c, 20, 20);
            p.drawLine(c + QPointF(14, 14), c + QPointF(32, 32));
        }
    }
    return pixmap;
}

}  // namespace qm
