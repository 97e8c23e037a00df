// The wait window every long job shows (a picture and one text line, 500 x 180, no caption),
// and the host that opens, feeds and closes it for the main window. Text may be appended from
// any thread: it is queued to the user-interface thread. A stop button on the text line asks the
// running job to stop at its next object.
#pragma once

#include <QDialog>
#include <QPointer>

#include "gui/shell/job_progress.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qm {

class WaitWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize kSize{500, 180};
    static constexpr int kLift = 50;  // pixels above the place the window would take
    static constexpr int kStopWidth = 80;

    explicit WaitWindow(QWidget* owner);

    void setText(const QString& text);
    void appendText(const QString& text);
    // Everything shown so far, line ends as the callers passed them.
    QString text() const { return m_text; }
    // A progress text drawn over the picture (yellow, top left), each new one replacing the last.
    void setProgressText(const QString& text);
    QString progressText() const;
    // The running job's counts and folder, drawn below the progress text.
    void showProgress(const ProgressSnapshot& snapshot);
    QString countText() const { return m_countText; }
    QString folderText() const { return m_folderText; }
    // The stop button, disabled once pressed until the job has ended.
    QPushButton* stopButton() const { return m_stop; }

Q_SIGNALS:
    void stopClicked();

public:
    // Closes and deletes the window; the user cannot close it while the job runs.
    void finish();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void refresh();

    bool m_finishing = false;
    QLabel* m_picture;
    QLabel* m_progress;
    QLabel* m_counts;
    QLabel* m_folder;
    QPlainTextEdit* m_line;
    QPushButton* m_stop;
    QString m_text;
    QString m_countText;
    QString m_folderText;
};

class WaitWindowHost : public QObject {
    Q_OBJECT

public:
    explicit WaitWindowHost(QWidget* owner);

    // Opens the window (or reuses the open one) and, when `text` is given, shows it.
    void show(const QString& text = {});
    // Progress text over the picture; safe from any thread.
    void setProgressText(const QString& text);
    // Counts and folder of the running job; user-interface thread. Dropped when no window is open.
    void showProgress(const ProgressSnapshot& snapshot);
    // Appends to the text line; safe from any thread. Dropped when no window is open.
    void appendText(const QString& text);
    void close();
    bool isOpen() const { return !m_window.isNull(); }
    WaitWindow* window() const { return m_window; }

Q_SIGNALS:
    // The user pressed the stop button of the open window.
    void stopRequested();

private:
    void appendNow(const QString& text);
    QPoint placeFor(const WaitWindow& window) const;

    QWidget* m_owner;
    QPointer<WaitWindow> m_window;
};

}  // namespace qm
