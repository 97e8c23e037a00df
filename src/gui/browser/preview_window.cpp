#include "gui/browser/preview_window.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTabWidget>

#include "gui/widgets/window_placement.h"

namespace qm {

PreviewWindow::PreviewWindow(QWidget* mainWindow)
    : QDialog(mainWindow),
      m_tabs(new QTabWidget(this)),
      m_picture(new QLabel(m_tabs)),
      m_text(new QPlainTextEdit(m_tabs)) {
    setObjectName(QStringLiteral("预览窗口"));
    setWindowTitle(QStringLiteral("预览"));
    setAccessibleName(QStringLiteral("预览"));
    m_tabs->setObjectName(QStringLiteral("选择夹_预览"));
    m_tabs->setAccessibleName(QStringLiteral("预览"));
    m_picture->setObjectName(QStringLiteral("图片框_预览"));
    m_picture->setAccessibleName(QStringLiteral("pic"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_text->setObjectName(QStringLiteral("编辑框_预览"));
    m_text->setAccessibleName(QStringLiteral("txt"));
    m_tabs->addTab(m_picture, QStringLiteral("pic"));
    m_tabs->addTab(m_text, QStringLiteral("txt"));
    resize(kSize);
    // Beside the main window: from three quarters of its client width on.
    const QRect owner = mainWindow->geometry();
    placeOnPointerScreen(*this, QPoint(owner.left() + owner.width() * 3 / 4, owner.top()));
}

void PreviewWindow::showPicture(const QString& file) {
    m_tabs->setCurrentIndex(0);
    m_pixmap = QPixmap();
    // Only a regular file is read: a named pipe called x.png would never end.
    if (QFileInfo(file).isFile()) {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        m_pixmap = QPixmap::fromImage(reader.read());
    }
    fitPicture();
}

bool PreviewWindow::hasPicture() const {
    return !m_pixmap.isNull();
}

void PreviewWindow::fitPicture() {
    if (m_pixmap.isNull()) {
        m_picture->clear();
        return;
    }
    const QSize room = m_picture->size();
    const bool fits = m_pixmap.width() <= room.width() && m_pixmap.height() <= room.height();
    m_picture->setPixmap(
        fits ? m_pixmap : m_pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    m_tabs->setGeometry(rect());
    fitPicture();
}

bool isPreviewedPicture(const QString& file, bool previewOn) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    return previewOn && (suffix == QLatin1String("jpg") || suffix == QLatin1String("bmp") ||
                         suffix == QLatin1String("png") || suffix == QLatin1String("gif"));
}

}  // namespace qm
