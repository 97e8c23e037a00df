// A group box that can be repainted in the product's own way: a themed or etched frame whose
// caption sits on an opaque patch of the back colour, painted in one pass without flicker.
#pragma once

#include <QGroupBox>

namespace qm {

enum class GroupFrame {
    Native = -1,  // the style's own group box
    Themed = 0,   // the style's group-box frame
    Etched = 1,   // an etched edge
    Plain = 2,    // a one-pixel line in the frame colour
};

class GroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit GroupBox(const QString& title, QWidget* parent = nullptr);

    GroupFrame frame() const { return m_frame; }
    void setFrame(GroupFrame frame);

    // Height of the caption band the painter reserves: text height + 2, at least 16.
    int captionHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintFrame(QPainter& painter, const QRect& rect);
    void paintCaption(QPainter& painter, int captionHeight);

    GroupFrame m_frame = GroupFrame::Native;
};

// Gives `root` and every group box below it (nested ones included) the frame `style`; style
// values outside 0 to 2 count as 0.
void restyleGroupBoxes(QWidget* root, int style);

}  // namespace qm
