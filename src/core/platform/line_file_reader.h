// Reads a text file line by line through a fixed buffer, so a file of hundreds of megabytes is
// never held whole. Lines end at CR LF (a lone CR or LF stays in its line), the last line is
// whatever follows the last CR LF (possibly empty), as cutting the whole text at CR LF would give.
// Opens regular files only, without blocking, so a FIFO or a device in its place is an error.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/platform/error.h"

namespace qm {

class LineFileReader {
public:
    static constexpr std::size_t kBufferSize = 1 << 16;

    static Result<LineFileReader> open(const std::filesystem::path& file,
                                       std::size_t bufferSize = kBufferSize);
    ~LineFileReader();
    LineFileReader(LineFileReader&& other) noexcept;
    LineFileReader& operator=(LineFileReader&&) = delete;
    LineFileReader(const LineFileReader&) = delete;
    LineFileReader& operator=(const LineFileReader&) = delete;

    // The next line (its bytes, without CR LF), nothing after the last, or the read error.
    Result<std::optional<std::string>> next();

private:
    LineFileReader(int fd, std::filesystem::path file, std::size_t bufferSize);
    Result<bool> fill();  // false at the end of the file

    int m_fd = -1;
    std::filesystem::path m_file;
    std::string m_buffer;  // bytes read; those from m_start on are not yet returned
    std::size_t m_start = 0;
    std::size_t m_bufferSize;
    bool m_ended = false;
    bool m_done = false;
};

}  // namespace qm
