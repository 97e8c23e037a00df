/*
 * Builds and reads the tag block that sits at the end of a file's base name, just before the
 * extension. findBlock finds a block by looking back from the trailing "]" to the nearest bracket
 * and checking that the mark precedes it. The readers (tagBlockContent, readTagBlock) insist on
 * the mark's exact case, while removeOldBlock and nameWithoutTags accept any case.
 * tagBlockContent, nameWithTags and nameWithoutTags first cut the name with splitBaseAndExtension,
 * so a dot inside a block is never taken for the extension.
 */
#include "core/store/name_tag_grammar.h"

#include "core/store/text_routines.h"

namespace qm {

namespace {

constexpr std::string_view kBlockStart = "-QM[";
constexpr std::string_view kBlockMark = "-QM";
constexpr char kTagLead = '#';
constexpr char kBlockEnd = ']';

// Where the block of a base name starts: a block ends the base name.
std::optional<size_t> findBlock(std::string_view baseName, bool exactCase) {
    // A base such as "]" alone passes this test; then size() - 2 wraps to npos, the search covers
    // the whole string and finds that "]" itself, so no block is found.
    if (!baseName.ends_with(kBlockEnd)) {
        return std::nullopt;
    }
    // The block is the last "-QM[" whose content up to the final "]" holds no bracket.
    const size_t open = baseName.find_last_of("[]", baseName.size() - 2);
    // With fewer than four characters up to and including the "[", the mark cannot fit.
    if (open == std::string_view::npos || baseName[open] != '[' || open + 1 < kBlockStart.size()) {
        return std::nullopt;
    }
    const size_t start = open + 1 - kBlockStart.size();
    const std::string_view mark = baseName.substr(start, kBlockStart.size());
    if (exactCase ? mark != kBlockStart : !startsWithIgnoringCase(mark, kBlockStart)) {
        return std::nullopt;
    }
    return start;
}

}  // namespace

// Tags {"x","y"} give "-QM[#x#y]"; an empty list gives "-QM[]".
std::string tagBlock(const std::vector<std::string>& tags) {
    std::string block(kBlockStart);
    for (const auto& tag : tags) {
        block += kTagLead;
        block += tag;
    }
    block += kBlockEnd;
    return block;
}

std::optional<std::string> tagBlockContent(std::string_view fileName) {
    // This quick test uses the exact case, matching findBlock(base, true) below.
    if (fileName.find(kBlockStart) == std::string_view::npos) {
        return std::nullopt;  // most names: no block, and nothing to split
    }
    const auto [base, ext] = splitBaseAndExtension(fileName);
    const auto start = findBlock(base, true);
    if (!start) {
        return std::nullopt;
    }
    const size_t from = *start + kBlockStart.size();
    // The final "]" is left out: for "a-QM[#x]", from is 5 and the length is 8 - 1 - 5 = 2, which
    // gives "#x".
    return base.substr(from, base.size() - 1 - from);
}

std::optional<std::vector<std::string>> readTagBlock(std::string_view fileName) {
    auto content = tagBlockContent(fileName);
    if (!content) {
        return std::nullopt;
    }
    std::vector<std::string> tags;
    // Content "#x#y" gives {"x","y"}, "z#x" gives {"x"}, and "##" gives two empty tags. Empty
    // content gives an empty list, not nullopt.
    size_t hash = content->find(kTagLead);
    while (hash != std::string::npos) {
        size_t next = content->find(kTagLead, hash + 1);
        tags.push_back(content->substr(
            hash + 1, next == std::string::npos ? std::string::npos : next - hash - 1));
        hash = next;
    }
    return tags;
}

std::pair<std::string, std::string> splitBaseAndExtension(std::string_view fileName) {
    size_t dot = fileName.rfind('.');
    // "a-QM[#v1.2]" has a "]" after its dot, so the whole name is the base. "report.txt" gives
    // "report" and ".txt", and ".bashrc" gives an empty base.
    if (dot == std::string_view::npos || fileName.find(kBlockEnd, dot) != std::string_view::npos) {
        return {std::string(fileName), {}};
    }
    return {std::string(fileName.substr(0, dot)), std::string(fileName.substr(dot))};
}

std::string removeOldBlock(std::string_view baseName) {
    const auto start = findBlock(baseName, false);
    return std::string(start ? baseName.substr(0, *start) : baseName);
}

std::string nameWithTags(std::string_view fileName, const std::vector<std::string>& tags) {
    auto [base, ext] = splitBaseAndExtension(fileName);
    // For "a-qm[#x].txt" with {"y"}, the block in any case is replaced, giving "a-QM[#y].txt".
    return removeOldBlock(base) + tagBlock(tags) + ext;
}

std::optional<std::string> nameWithoutTags(std::string_view fileName) {
    // This test is exact-case, so "a-qm[#x].txt" stays as it is even though findBlock would accept
    // it.
    if (fileName.find(kBlockMark) == std::string_view::npos) {
        return std::nullopt;
    }
    auto [base, ext] = splitBaseAndExtension(fileName);
    const auto start = findBlock(base, false);
    if (!start) {
        return std::nullopt;
    }
    return base.substr(0, *start) + ext;
}

Result<void> checkNameTag(std::string_view tag) {
    if (tag.empty()) {
        return fail(ErrorCode::InvalidArgument, "a tag cannot be empty");
    }
    // The length 8 keeps the NUL in the set; a plain literal would end at it.
    if (tag.find_first_of(std::string_view("#[]/\r\n\0", 8)) != std::string_view::npos) {
        return fail(ErrorCode::InvalidArgument,
                    "the tag \"" + std::string(tag) +
                        "\" cannot go into a file name: it holds \"#\", \"[\", \"]\", \"/\", a "
                        "line break or NUL");
    }
    return {};
}

}  // namespace qm
