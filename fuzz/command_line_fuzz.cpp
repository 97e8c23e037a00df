// Command-line search arguments: three or more arguments always make a search whose switch,
// folder and texts are the arguments as given; fewer make none.
#include "core/search/command_line_search.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm;
    std::vector<std::string> arguments;
    const std::string_view input = fuzz::asText(data, size);
    std::size_t start = 0;
    for (std::size_t at; (at = input.find('\0', start)) != std::string_view::npos; start = at + 1) {
        arguments.emplace_back(input.substr(start, at - start));
    }
    arguments.emplace_back(input.substr(start));
    auto search = parseCommandLineSearch(arguments, "/nonexistent/program");
    fuzz::check(search.has_value() == (arguments.size() >= 3), "three arguments make a search");
    if (!search) {
        return 0;
    }
    const auto expected = arguments[0] == "/f"   ? CommandLineMode::FileTags
                          : arguments[0] == "/c" ? CommandLineMode::FolderTags
                          : arguments[0] == "/m" ? CommandLineMode::FileMemos
                                                 : CommandLineMode::None;
    fuzz::check(search->mode == expected, "switches compare exactly", arguments[0]);
    fuzz::check(arguments[1] == kDefpath || search->folder == arguments[1], "the folder as given");
    fuzz::check(std::equal(search->texts.begin(), search->texts.end(), arguments.begin() + 2,
                           arguments.end()),
                "the texts as given");
    return 0;
}
