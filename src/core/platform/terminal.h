// The terminal the command-line program may talk to: whether a standard stream is one (progress
// lines and questions only make sense there) and reading a secret from it without echo.
// One backend per system (terminal_posix.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm {

enum class StandardStream { Input, Error };

bool isTerminal(StandardStream stream);

// Shows `prompt` on the process's terminal and reads one line from it with echo off (the line
// break and any CR left out). Nothing when the process has no terminal.
std::optional<std::string> readLineWithoutEcho(std::string_view prompt);

}  // namespace qm
