// Argument helpers every quillmark-cli command group shares: subcommands that accept the global
// options after them, the repeatable tag option and paths made absolute. Each command keeps its
// own options struct, owned by its callback, so no command sees another's arguments.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace qm::cli {

// A subcommand of `parent` that lets the global options follow it.
CLI::App* subcommand(CLI::App* parent, const std::string& name, const std::string& help);

// The required "-t,--tag" option, repeated for more tags.
void addTagOption(CLI::App* command, std::vector<std::string>& tags);

// Paths as given on the command line, made absolute.
std::vector<std::filesystem::path> absolutePaths(const std::vector<std::string>& given);

}  // namespace qm::cli
