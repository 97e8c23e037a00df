// File-name tags: a name tagged with tags that may go into a name reads back exactly those tags,
// tagging again replaces the block instead of adding one, and removing the block gives back a
// name without it; the rest of the name is never touched.
#include "core/store/name_tag_grammar.h"
#include "fuzz_check.h"

namespace {

std::vector<std::string> tagsOf(const std::string& text) {
    std::vector<std::string> tags;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('\x02', start)) != std::string::npos; start = at + 1) {
        tags.push_back(text.substr(start, at - start));
    }
    tags.push_back(text.substr(start));
    return tags;
}

bool allowed(const std::vector<std::string>& tags) {
    for (const auto& tag : tags) {
        if (!qm::checkNameTag(tag)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm;
    auto p = fuzz::parts(fuzz::asText(data, size), 3);
    const std::string& name = p[0];
    (void)readTagBlock(name);
    (void)nameWithoutTags(name);
    const auto first = tagsOf(p[1]);
    const auto second = tagsOf(p[2]);
    if (name.find('/') != std::string::npos || !allowed(first) || !allowed(second)) {
        return 0;
    }
    const std::string tagged = nameWithTags(name, first);
    fuzz::check(readTagBlock(tagged) == first, "tags read back", tagged);
    const std::string retagged = nameWithTags(tagged, second);
    fuzz::check(readTagBlock(retagged) == second, "retagged tags read back", retagged);
    fuzz::check(retagged == nameWithTags(name, second), "retagging replaces the block", retagged);
    // Without a block of its own, the name around the block stays byte for byte.
    const auto [base, extension] = splitBaseAndExtension(name);
    if (removeOldBlock(base) == base) {
        fuzz::check(tagged == base + tagBlock(first) + extension, "the block is only added",
                    tagged);
        if (tagged.find("-QM") != std::string::npos) {
            fuzz::check(nameWithoutTags(tagged) == name, "removing gives back the name", tagged);
        }
    }
    return 0;
}
