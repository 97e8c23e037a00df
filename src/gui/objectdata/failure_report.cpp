#include "gui/objectdata/failure_report.h"

#include "core/platform/stream_limit.h"
#include "gui/dialogs/dialogs.h"
#include "gui/maintenance/outcome_text.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/error_box.h"
#include "gui/shell/error_text.h"
#include "gui/shell/window_services.h"

namespace qm {

QString limitText(const std::filesystem::path& object) {
    const StreamLimit limit = streamLimitOf(object);
    if (limit.wholeFile) {
        return QStringLiteral("该磁盘为一个文件的所有标签、备注和附件合计只能保存约 %1 KB。")
            .arg(limit.bytes / 1024);
    }
    return QStringLiteral("该磁盘的每个数据流最多只能保存 %1 字节。").arg(limit.bytes);
}

bool reportFailures(const WindowServices& services, const std::vector<ObjectResult>& results) {
    return reportFailedObjects(services, results);
}

void reportError(const WindowServices& services, const QString& what, const Error& error) {
    QString text = what + QLatin1Char('\n') + errorText(error);
    if (error.code == ErrorCode::TooLarge && !error.path.empty()) {
        text += QLatin1Char('\n') + limitText(error.path);
    }
    showErrorBox(services, text, errorDetails(error));
}

}  // namespace qm
