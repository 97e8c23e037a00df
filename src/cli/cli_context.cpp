#include "cli/cli_context.h"

#include "cli/text_field.h"
#include "core/platform/codepage.h"
#include "core/platform/program_folder.h"

namespace qm::cli {

namespace {

// A stored value as the terminal shows it: decoded from GBK, one line.
std::string shownValue(const std::string& stored) {
    return "\"" + textField(codepage::decode(stored)) + "\"";
}

}  // namespace

void warnFormsReplaced(const std::filesystem::path& object, std::string_view stream,
                       const DifferingForms& was) {
    std::cerr << "quillmark-cli: warning: " << object.string() << ": stream " << stream
              << " also held " << shownValue(was.samba)
              << " in Samba's form (seen by Windows clients); that value was replaced too\n";
}

void warnFormsDiffer(const std::filesystem::path& object, std::string_view stream) {
    auto forms = differingStreamForms(object, stream);
    if (forms && *forms) {
        std::cerr << "quillmark-cli: warning: " << object.string() << ": stream " << stream
                  << " holds " << shownValue((*forms)->plain) << ", shown here, but "
                  << shownValue((*forms)->samba) << " in Samba's form (seen by Windows clients)\n";
    }
}

std::filesystem::path Context::programFolder() const {
    if (!home.empty()) {
        return std::filesystem::absolute(home);
    }
    return qm::programFolder();
}

JobSlot& Context::jobSlot() {
    if (!m_jobSlot) {
        m_jobSlot.emplace(programFolder(), *files);
    }
    return *m_jobSlot;
}

void Context::reportFailure(const std::string& path, const Error& error) {
    // The error may concern another path than the object (its folder's descript.ion): name both.
    const bool samePath = error.path.empty() || error.path == path;
    std::cerr << path << ": " << (samePath ? error.message : describe(error)) << '\n';
    exitStatus = kSomeFailed;
}

void Context::reportError(const Error& error) {
    std::cerr << "quillmark-cli: " << describe(error) << '\n';
    if (json) {
        printJson({{"error", errorJson(error)}});
    }
    exitStatus = exitStatusFor(error);
}

int exitStatusFor(const Error& error) {
    return error.code == ErrorCode::InvalidArgument ? kUsage : kSomeFailed;
}

nlohmann::json errorJson(const Error& error) {
    nlohmann::json item = {{"code", errorCodeName(error.code)}, {"message", error.message}};
    if (!error.path.empty()) {
        item["path"] = error.path;
    }
    return item;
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
