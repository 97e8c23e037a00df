// The main window: the one window through which every function of Quillmark is reached.
#pragma once

#include <QMainWindow>

namespace qm {

class AppState;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppState& state, QWidget* parent = nullptr);

    static QString windowTitleText();

private:
    AppState& m_state;
};

}  // namespace qm
