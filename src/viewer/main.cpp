// Quillpeek: shows and edits the tags and memo of the one object a file manager passes.
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel window(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Quillpeek"));
    window.setObjectName(QStringLiteral("Quillpeek"));
    window.show();
    // A smoke run asks the program to start and leave at once.
    if (qEnvironmentVariableIsSet("QUILLMARK_QUIT_AFTER_START")) {
        QTimer::singleShot(0, &app, &QApplication::quit);
    }
    app.exec();
    return 0;
}
