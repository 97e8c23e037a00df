#include "cli/cli_context.h"

#include "core/platform/program_folder.h"

namespace qm::cli {

std::filesystem::path Context::programFolder() const {
    if (!home.empty()) {
        return std::filesystem::absolute(home);
    }
    return qm::programFolder();
}

void Context::reportFailure(const std::string& path, const Error& error) {
    std::cerr << path << ": " << error.message << '\n';
    exitStatus = kSomeFailed;
}

void Context::reportError(const Error& error, int status) {
    std::cerr << "quillmark-cli: " << error.message << '\n';
    exitStatus = status;
}

void Context::printJson(const nlohmann::json& document) const {
    // Stored bytes that are not text reach memory as escapes that are not valid UTF-8; replace
    // them rather than throw half-way through the output.
    std::cout << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

std::filesystem::path absolutePath(const std::string& given) {
    return std::filesystem::absolute(given).lexically_normal();
}

}  // namespace qm::cli
