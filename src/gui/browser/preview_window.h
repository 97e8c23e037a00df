// The preview window 预览窗口: a picture file shown when its row is clicked in the file list or
// the search results, beside the main window. Its "txt" tab stays empty.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTabWidget;

namespace qm {

class PreviewWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize kSize{509, 346};

    explicit PreviewWindow(QWidget* mainWindow);

    // Shows the picture of `file` on the "pic" tab; a file that does not decode shows nothing.
    void showPicture(const QString& file);
    bool hasPicture() const;
    // The file last shown.
    QString file() const { return m_file; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitPicture();

    QTabWidget* m_tabs;
    QLabel* m_picture;
    QPlainTextEdit* m_text;
    QPixmap m_pixmap;
    QString m_file;
};

// Whether a row click on `file` previews it: the preview flag is on and the extension, in lower
// case, is one of .jpg, .bmp, .png and .gif.
bool isPreviewedPicture(const QString& file, bool previewOn);

}  // namespace qm
