#include "core/walk/title_of_path.h"

namespace qm {

std::string TitleOfPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace qm
