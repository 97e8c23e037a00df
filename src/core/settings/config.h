// config.ini in the program folder, read value by value with each reader's own default.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/profile.h"
#include "core/settings/config_keys.h"

namespace qm {

class Config {
public:
    Config(FileIo& io, const std::filesystem::path& programFolder)
        : m_profile(io, programFolder / config::kFileName) {}

    std::string read(const config::Key& key) const;
    // Text to integer as the settings do it: leading sign and digits, anything else 0.
    int readInt(const config::Key& key) const;
    Result<void> write(const config::Key& key, std::string_view value);

    // The key names of a section in file order (the quick lists and the key bindings).
    std::vector<std::string> sectionKeys(std::string_view section) const;
    // Key and value pairs of a section in file order.
    std::vector<std::pair<std::string, std::string>> sectionEntries(std::string_view section) const;

    Profile& profile() { return m_profile; }
    const Profile& profile() const { return m_profile; }

private:
    Profile m_profile;
};

int textToInt(std::string_view text);

}  // namespace qm
