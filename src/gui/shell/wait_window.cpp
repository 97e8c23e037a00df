#include "gui/shell/wait_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>

#include "gui/widgets/owned_window.h"
#include "gui/widgets/pictures.h"
#include "gui/widgets/window_placement.h"

namespace qm {

namespace {

constexpr int kCountsTop = 100;
constexpr int kProgressLineHeight = 22;

QString progressStyle() {
    return QStringLiteral(
        "color: #FFFF00; background: transparent; font-family: 宋体; font-size: 15px;");
}

void placeProgressLabel(QLabel& label, const QString& name, const QString& accessible, int top) {
    label.setObjectName(name);
    label.setAccessibleName(accessible);
    label.setGeometry(10, top, 480, kProgressLineHeight);
    label.setStyleSheet(progressStyle());
}

}  // namespace

WaitWindow::WaitWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_picture(new QLabel(this)),
      m_progress(new QLabel(this)),
      m_counts(new QLabel(this)),
      m_folder(new QLabel(this)),
      m_line(new QPlainTextEdit(this)),
      m_stop(new QPushButton(QStringLiteral("停止"), this)) {
    setObjectName(QStringLiteral("等待窗口"));
    setWindowTitle(QString());
    setModal(false);
    setFixedSize(kSize);
    m_picture->setObjectName(QStringLiteral("图片框1"));
    m_picture->setGeometry(0, 0, 500, 150);
    m_picture->setPixmap(waitPicture(QSize(500, 150)));
    m_line->setObjectName(QStringLiteral("编辑框_等待窗口文本"));
    m_line->setGeometry(0, 150, 500 - kStopWidth, 30);
    m_line->setReadOnly(true);
    m_line->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_line->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_line->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_line->setFocusPolicy(Qt::NoFocus);
    m_line->setAccessibleName(QStringLiteral("等待窗口文本"));
    m_picture->setAccessibleName(QStringLiteral("等待窗口图片"));
    m_progress->setObjectName(QStringLiteral("标签_进度"));
    m_progress->setAccessibleName(QStringLiteral("当前进度"));
    m_progress->setGeometry(10, 10, 480, 20);
    m_progress->setStyleSheet(progressStyle());
    placeProgressLabel(*m_counts, QStringLiteral("标签_处理数量"), QStringLiteral("已处理数量"),
                       kCountsTop);
    placeProgressLabel(*m_folder, QStringLiteral("标签_当前文件夹"), QStringLiteral("当前文件夹"),
                       kCountsTop + kProgressLineHeight);
    m_stop->setObjectName(QStringLiteral("按钮_停止"));
    m_stop->setAccessibleName(m_stop->text());
    m_stop->setToolTip(QStringLiteral("在处理完当前对象后停止"));
    m_stop->setGeometry(500 - kStopWidth, 150, kStopWidth, 30);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        m_stop->setEnabled(false);  // once is enough; the job ends at its next object
        Q_EMIT stopClicked();
    });
}

void WaitWindow::setProgressText(const QString& text) {
    m_progress->setText(text);
}

QString WaitWindow::progressText() const {
    return m_progress->text();
}

// A long path keeps its start and its end, the parts that tell where the job is.
void WaitWindow::showProgress(const ProgressSnapshot& snapshot) {
    m_countText = JobProgress::countText(snapshot);
    m_folderText = JobProgress::folderText(snapshot);
    m_counts->setText(m_countText);
    m_folder->setText(
        m_folder->fontMetrics().elidedText(m_folderText, Qt::ElideMiddle, m_folder->width()));
    m_folder->setToolTip(m_folderText);
    m_folder->setAccessibleDescription(m_folderText);
}

void WaitWindow::setText(const QString& text) {
    m_text = text;
    refresh();
}

void WaitWindow::appendText(const QString& text) {
    m_text += text;
    refresh();
}

// The box is one line high: it shows the whole text scrolled to its last line.
void WaitWindow::refresh() {
    QString shown = m_text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (shown.endsWith(QLatin1Char('\n'))) {
        shown.chop(1);
    }
    m_line->setPlainText(shown);
    m_line->verticalScrollBar()->setValue(m_line->verticalScrollBar()->maximum());
}

void WaitWindow::finish() {
    m_finishing = true;
    hide();
    deleteLater();
}

// Neither Escape nor the window manager closes the window while its job runs.
void WaitWindow::closeEvent(QCloseEvent* event) {
    if (!m_finishing) {
        event->ignore();
    }
}

void WaitWindow::reject() {
    if (m_finishing) {
        QDialog::reject();
    }
}

WaitWindowHost::WaitWindowHost(QWidget* owner) : QObject(owner), m_owner(owner) {}

void WaitWindowHost::show(const QString& text) {
    if (!m_window) {
        m_window = new WaitWindow(m_owner);
        connect(m_window, &WaitWindow::stopClicked, this, &WaitWindowHost::stopRequested);
        placeOnPointerScreen(*m_window, placeFor(*m_window));
        showOverOwner(*m_window);
    }
    if (!text.isEmpty()) {
        m_window->setText(text);
    }
}

// Centred over the owner, then lifted.
QPoint WaitWindowHost::placeFor(const WaitWindow& window) const {
    const QRect owner = m_owner ? m_owner->frameGeometry() : QRect(QPoint(0, 0), window.size());
    const QPoint centred = owner.center() - QPoint(window.width() / 2, window.height() / 2);
    return centred - QPoint(0, WaitWindow::kLift);
}

void WaitWindowHost::appendText(const QString& text) {
    if (QThread::currentThread() == thread()) {
        appendNow(text);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, text] { appendNow(text); }, Qt::QueuedConnection);
}

void WaitWindowHost::setProgressText(const QString& text) {
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            if (m_window) {
                m_window->setProgressText(text);
            }
        },
        Qt::AutoConnection);
}

void WaitWindowHost::showProgress(const ProgressSnapshot& snapshot) {
    if (m_window) {
        m_window->showProgress(snapshot);
    }
}

void WaitWindowHost::appendNow(const QString& text) {
    if (m_window) {
        m_window->appendText(text);
    }
}

void WaitWindowHost::close() {
    if (m_window) {
        m_window->finish();  // deletes itself
        m_window.clear();
    }
}

}  // namespace qm
