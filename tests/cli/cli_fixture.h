// Shared set-up of the command-line tests: a scratch folder of the test's own holding its
// program folder, the built quillmark-cli (a missing one fails the test, never skips it), and
// readers of what the runs left on disk (GBK texts, attribute bytes).
#pragma once

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/platform/codepage.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace qm::test {

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto cli = builtCli();
        if (!cli) {
            FAIL() << "quillmark-cli is not built: CTest builds it before these tests";
        }
        m_cli = *cli;
        std::filesystem::create_directories(home());
    }

    std::filesystem::path home() const { return work.path() / "home"; }
    // Runs in the scratch folder, so relative paths name objects below it.
    CliRun run(const std::vector<std::string>& arguments, std::vector<std::string> env = {}) {
        return runCli(m_cli, home(), arguments, m_scratch.path(),
                      CliCall{{}, work.path(), std::move(env)});
    }
    CliRun runOnTerminal(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& answers) {
        return runCliOnTerminal(m_cli, home(), arguments, answers);
    }
    const std::filesystem::path& cli() const { return m_cli; }
    std::string p(const std::string& relative) const { return (work.path() / relative).string(); }

    static std::string gbk(std::string_view utf8) { return codepage::encode(utf8); }
    // The raw value of attribute `name` of `object`; nullopt when it has none.
    static std::optional<std::string> attribute(const std::filesystem::path& object,
                                                const std::string& name) {
        char buffer[65536];
        auto got = ::getxattr(object.c_str(), name.c_str(), buffer, sizeof buffer);
        return got < 0 ? std::nullopt
                       : std::optional(std::string(buffer, static_cast<std::size_t>(got)));
    }
    static void setAttribute(const std::filesystem::path& object, const std::string& name,
                             std::string_view value) {
        ASSERT_EQ(::setxattr(object.c_str(), name.c_str(), value.data(), value.size(), 0), 0)
            << object;
    }
    static void touch(const std::filesystem::path& file, std::string_view bytes = {}) {
        writeBytes(file, bytes);
    }

    TempDir work;

private:
    TempDir m_scratch;
    std::filesystem::path m_cli;
};

}  // namespace qm::test
