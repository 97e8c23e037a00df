#include "gui/objectdata/failure_report.h"

#include "core/platform/stream_limit.h"
#include "gui/dialogs/dialogs.h"
#include "gui/maintenance/outcome_text.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/error_text.h"
#include "gui/shell/main_window.h"

namespace qm {

namespace {

void showError(MainWindow& window, const QString& text, const QString& details) {
    MessageRequest request{common_text::errorTitle(), text, MessageIcon::Error, MessageButtons::Ok};
    request.details = details;
    window.dialogs().message(&window, request);
}

}  // namespace

QString limitText(const std::filesystem::path& object) {
    const StreamLimit limit = streamLimitOf(object);
    if (limit.wholeFile) {
        return QStringLiteral("该磁盘为一个文件的所有标签、备注和附件合计只能保存约 %1 KB。")
            .arg(limit.bytes / 1024);
    }
    return QStringLiteral("该磁盘的每个数据流最多只能保存 %1 字节。").arg(limit.bytes);
}

bool reportFailures(MainWindow& window, const std::vector<ObjectResult>& results) {
    return reportFailedObjects(window, results);
}

void reportError(MainWindow& window, const QString& what, const Error& error) {
    QString text = what + QLatin1Char('\n') + errorText(error);
    if (error.code == ErrorCode::TooLarge && !error.path.empty()) {
        text += QLatin1Char('\n') + limitText(error.path);
    }
    showError(window, text, errorDetails(error));
}

}  // namespace qm
