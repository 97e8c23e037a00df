/*
 * Makes a uniquely named folder with mkdtemp and removes it recursively on destruction, beside
 * helpers that write and read whole files as raw bytes.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace qm::test {

TempDir::TempDir(const std::filesystem::path& parent) {
    auto base = parent.empty() ? std::filesystem::temp_directory_path() : parent;
    std::string pattern = (base / "qm-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder in " + base.string());
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Errors go into ec, so the destructor never throws.
    std::filesystem::remove_all(m_path, ec);
}

void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing file leaves the stream failed, which yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace qm::test
