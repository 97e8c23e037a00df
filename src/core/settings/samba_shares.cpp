#include "core/settings/samba_shares.h"

#include <memory>
#include <mutex>

#include "core/platform/file_io.h"
#include "core/settings/config.h"

namespace qm {

std::vector<std::filesystem::path> parseSambaShares(std::string_view value) {
    std::vector<std::filesystem::path> shares;
    while (true) {
        const size_t colon = value.find(':');
        std::string item(value.substr(0, colon));
        while (item.size() > 1 && item.back() == '/') {
            item.pop_back();
        }
        if (!item.empty() && item.front() == '/') {
            shares.emplace_back(std::filesystem::path(item).lexically_normal());
        }
        if (colon == std::string_view::npos) {
            break;
        }
        value.remove_prefix(colon + 1);
    }
    return shares;
}

bool isBelowShare(const std::vector<std::filesystem::path>& shares,
                  const std::filesystem::path& object) {
    const std::string path = object.lexically_normal().string();
    for (const auto& share : shares) {
        const std::string root = share.string();
        if (path == root || root == "/" ||
            (path.starts_with(root) && path.size() > root.size() && path[root.size()] == '/')) {
            return true;
        }
    }
    return false;
}

SambaShareTest sambaShareTest(std::function<std::filesystem::path()> programFolder) {
    struct Shared {
        std::once_flag once;
        std::vector<std::filesystem::path> shares;
    };
    auto shared = std::make_shared<Shared>();
    return [shared, programFolder = std::move(programFolder)](const std::filesystem::path& object) {
        std::call_once(shared->once, [&] {
            auto files = makeSystemFileIo();
            Config config(*files, programFolder());
            shared->shares = parseSambaShares(config.read(config::kSambaSharedFolders));
        });
        return isBelowShare(shared->shares, std::filesystem::absolute(object));
    };
}

}  // namespace qm
