#include "viewer/peek_record.h"

#include <vector>

namespace qm::peek {

namespace {

std::vector<std::string_view> splitAtPlus(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (size_t at = text.find('+'); at != std::string_view::npos; at = text.find('+', from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

bool holdsMarker(std::string_view stored, std::string_view marker) {
    for (auto element : splitAtPlus(stored)) {
        if (element == marker) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string withQuickTag(std::string_view stored, ObjectKind kind, std::string_view tag) {
    std::string_view marker = kindMarker(kind);
    std::string record = (stored.empty() || !holdsMarker(stored, marker))
                             ? std::string(marker) + "+"
                             : std::string(stored);
    if (!record.ends_with('+')) {
        record += '+';
    }
    return record + std::string(tag) + "+";
}

std::string withoutTag(std::string_view stored, std::string_view tag) {
    std::string out;
    bool first = true;
    for (auto element : splitAtPlus(stored)) {
        if (element == tag && !isKindMarker(element)) {
            continue;
        }
        if (!first) {
            out += '+';
        }
        out += element;
        first = false;
    }
    return out;
}

}  // namespace qm::peek
