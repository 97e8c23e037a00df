// A picture of Quillpeek on a tagged file with a memo and quick tags, for looking at by eye:
// `viewer_screenshot OUTPUT.png` (not part of the test run).
#include <QApplication>
#include <QTemporaryDir>

#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "viewer/viewer_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    QTemporaryDir dir;
    std::filesystem::path home = dir.path().toStdString();
    std::filesystem::path file = home / "季度报告 2026.docx";
    auto files = qm::makeSystemFileIo();
    auto streams = qm::makeSystemStreamStore();
    using qm::codepage::encode;
    (void)files->writeFile(file, "x");
    (void)files->writeFile(home / "config.ini",
                           encode("[常用标签]\r\n常用标签0=工作\r\n常用标签1=财务\r\n"
                                  "常用标签2=待审阅\r\n常用标签3=2026\r\n"));
    (void)streams->write(file, "streamtag", encode("<文件>+工作+财务+季度报告"));
    (void)streams->write(file, "streammemo", encode("第三季度数据已核对。\r\n下周一交给财务部。"));
    qm::ScriptedDialogs dialogs;
    qm::peek::ViewerWindow window(*streams, *files, dialogs, home);
    window.show();
    window.open(file);
    app.processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
