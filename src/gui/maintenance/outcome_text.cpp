#include "gui/maintenance/outcome_text.h"

#include "gui/dialogs/dialogs.h"
#include "gui/shell/app_state.h"
#include "gui/shell/error_text.h"
#include "gui/shell/main_window.h"
#include "gui/shell/wait_window.h"

namespace qm {

namespace {

constexpr std::size_t kListedFailures = 10;

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

template <typename Failure, typename Describe>
QString listFailures(const std::vector<Failure>& failures, Describe describe) {
    QString text = QStringLiteral("有 %1 个对象未能写入，它们保留原有数据：").arg(failures.size());
    for (std::size_t i = 0; i < failures.size() && i < kListedFailures; ++i) {
        text += QStringLiteral("\n") + describe(failures[i]);
    }
    if (failures.size() > kListedFailures) {
        text += QStringLiteral("\n……另有 %1 个").arg(failures.size() - kListedFailures);
    }
    return text;
}

void showError(MainWindow& window, const QString& text) {
    window.dialogs().message(
        &window, {QStringLiteral("错误"), text, MessageIcon::Error, MessageButtons::Ok});
}

}  // namespace

QString stoppedText(std::size_t visited, std::size_t changed) {
    return QStringLiteral("已停止：处理了 %1 个对象，其中 %2 个已改写；其余对象保持原样。")
        .arg(visited)
        .arg(changed);
}

QString failuresText(const std::vector<ObjectResult>& failures) {
    return listFailures(failures, [](const ObjectResult& failure) {
        return failure.error ? errorText(*failure.error) : pathText(failure.path);
    });
}

QString failuresText(const std::vector<ObjectFailure>& failures) {
    return listFailures(failures,
                        [](const ObjectFailure& failure) { return errorText(failure.error); });
}

bool reportOutcome(MainWindow& window, const BelowSummary& summary) {
    QString text;
    if (summary.cancelled) {
        text = stoppedText(summary.objects, summary.changed);
    }
    if (!summary.failures.empty()) {
        text +=
            (text.isEmpty() ? QString() : QStringLiteral("\n")) + failuresText(summary.failures);
    }
    if (text.isEmpty()) {
        return false;
    }
    summary.failures.empty() ? window.dialogs().inform(&window, QStringLiteral("信息："), text)
                             : showError(window, text);
    return true;
}

bool reportOutcome(MainWindow& window, const JobReport& report) {
    QString text;
    if (report.stopped) {
        text = QStringLiteral("已停止：已改写 %1 个对象；其余对象保持原样。")
                   .arg(report.objectsWritten);
    }
    if (!report.failures.empty()) {
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + failuresText(report.failures);
    }
    if (text.isEmpty()) {
        return false;
    }
    report.failures.empty() ? window.dialogs().inform(&window, QStringLiteral("信息："), text)
                            : showError(window, text);
    return true;
}

bool reportFailedObjects(MainWindow& window, const std::vector<ObjectResult>& results) {
    std::vector<ObjectResult> failures;
    for (const ObjectResult& result : results) {
        if (!result.ok()) {
            failures.push_back(result);
        }
    }
    if (failures.empty()) {
        return false;
    }
    showError(window, failuresText(failures));
    return true;
}

void reportFailure(MainWindow& window, const Error* error, const QString& failure) {
    showError(window, error ? errorText(*error) : failure);
}

void reportExportEnd(MainWindow& window, std::optional<Result<ExportResult>>& result,
                     const QString& failure, const QString& doneText, int closeAfterMs) {
    if (!result || !*result) {
        reportFailure(window, result ? &result->error() : nullptr, failure);
    } else if (!reportOutcome(window, (*result)->report)) {
        window.dialogs().timedMessage(
            &window,
            {QStringLiteral("信息："), doneText, MessageIcon::Information, MessageButtons::Ok},
            closeAfterMs);
    }
}

MaintenanceContext maintenanceContext(MainWindow& window, const std::stop_token& stop) {
    WaitWindowHost& wait = window.waitWindow();
    AppState& state = window.state();
    return {
        state.streams(), state.files(), nullptr,
        [&wait](std::string_view line) {
            wait.appendText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
        },
        stop};
}

}  // namespace qm
