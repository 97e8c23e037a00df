#include "core/settings/config.h"

#include <climits>

namespace qm {

int textToInt(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        if (value > INT_MAX) {
            return 0;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

std::string Config::read(const config::Key& key) const {
    return m_profile.read(key.section, key.name, key.defaultValue);
}

int Config::readInt(const config::Key& key) const {
    return textToInt(read(key));
}

Result<void> Config::write(const config::Key& key, std::string_view value) {
    return m_profile.write(key.section, key.name, value);
}

std::vector<std::string> Config::sectionKeys(std::string_view section) const {
    return m_profile.sectionKeys(section);
}

std::vector<std::pair<std::string, std::string>> Config::sectionEntries(
    std::string_view section) const {
    return m_profile.load().sectionEntries(section);
}

}  // namespace qm
