// The window fixture and test inputs every GUI test program shares.
#include "gui_test_support.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"

namespace qm::test {

WindowFixture::WindowFixture(std::vector<std::string> arguments)
    : m_arguments(std::move(arguments)) {}

std::filesystem::path WindowFixture::home() const {
    return std::filesystem::path(m_home.path().toStdString());
}

void WindowFixture::writeConfig(const std::string& utf8Text) const {
    auto files = makeSystemFileIo();
    auto written = files->writeFile(home() / "config.ini", codepage::encode(utf8Text));
    if (!written) {
        qFatal("cannot prepare the program folder of the test");
    }
}

void WindowFixture::createDatabaseFile() const {
    auto files = makeSystemFileIo();
    auto written = files->writeFile(home() / "data" / "taglist.edb", "existing");
    if (!written) {
        qFatal("cannot prepare the program folder of the test");
    }
}

MainWindow& WindowFixture::build(std::unique_ptr<GlobalHotkeys> desktopKeys) {
    ApplicationInputs inputs = testInputs(home(), m_arguments);
    inputs.desktopKeys = std::move(desktopKeys);
    m_application = std::make_unique<Application>(std::move(inputs), dialogs);
    return m_application->window();
}

ApplicationInputs testInputs(std::filesystem::path home, std::vector<std::string> arguments,
                             std::unique_ptr<StreamStore> streams, std::unique_ptr<FileIo> files) {
    ApplicationInputs inputs{.programFolder = std::move(home),
                             .arguments = std::move(arguments),
                             .streams = streams ? std::move(streams) : makeSystemStreamStore(),
                             .files = files ? std::move(files) : makeSystemFileIo(),
                             .database = {}};
    inputs.database.kdf = sealed::KdfLimits::minimum();
    return inputs;
}

}  // namespace qm::test
