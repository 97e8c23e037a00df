// Box titles and sentences that several commands show alike, typed once so they cannot drift
// apart.
#pragma once

#include <QString>

namespace qm::common_text {

inline QString errorTitle() {
    return QStringLiteral("错误");
}

inline QString infoTitle() {
    return QStringLiteral("信息：");
}

// A command on the selected files run with nothing selected.
inline QString selectFilesFirst() {
    return QStringLiteral("请先选择至少一个文件！");
}

}  // namespace qm::common_text
