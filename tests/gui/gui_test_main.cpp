// The main() of every GUI test program: runs the test class its program registered in one
// offscreen application.
#include <QApplication>
#include <QTest>
#include <cstdio>

#include "gui/settings/app_look.h"
#include "gui_test_support.h"

namespace qm::test {

std::vector<GuiTestFactory>& guiTests() {
    static std::vector<GuiTestFactory> tests;
    return tests;
}

}  // namespace qm::test

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    qm::setUpApplicationLook(app);
    if (qm::test::guiTests().empty()) {
        // A program that tests nothing must not pass as if it had.
        std::fputs("no GUI test class is registered in this program\n", stderr);
        return 1;
    }
    int status = 0;
    for (const auto& make : qm::test::guiTests()) {
        std::unique_ptr<QObject> test = make();
        status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}
