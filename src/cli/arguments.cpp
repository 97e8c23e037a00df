/*
 * Shared CLI11 helpers: subcommands pass unknown options up to their parent, a required tag option
 * fills the caller's vector, and given paths become absolute and normalised, in order.
 */
#include "cli/arguments.h"

#include "cli/cli_context.h"

namespace qm::cli {

CLI::App* subcommand(CLI::App* parent, const std::string& name, const std::string& help) {
    CLI::App* sub = parent->add_subcommand(name, help);
    sub->fallthrough();  // the global options may follow the subcommand
    return sub;
}

void addTagOption(CLI::App* command, std::vector<std::string>& tags) {
    // With extra args disallowed each -t takes a single value, so several tags need -t repeated.
    command->add_option("-t,--tag", tags, "a tag (repeat for more)")
        ->allow_extra_args(false)
        ->required();
}

std::vector<std::filesystem::path> absolutePaths(const std::vector<std::string>& given) {
    std::vector<std::filesystem::path> paths;
    for (const auto& path : given) {
        paths.push_back(absolutePath(path));
    }
    return paths;
}

}  // namespace qm::cli
