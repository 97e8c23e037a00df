#include "gui/maintenance/outcome_text.h"

#include <QStringList>

#include "gui/dialogs/dialogs.h"
#include "gui/shell/app_state.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/error_box.h"
#include "gui/shell/error_text.h"
#include "gui/shell/progress_hooks.h"
#include "gui/shell/wait_window.h"
#include "gui/shell/window_services.h"

namespace qm {

namespace {

constexpr std::size_t kListedFailures = 10;

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

template <typename Failure, typename Describe>
QString listSome(const QString& lead, const std::vector<Failure>& failures, Describe describe) {
    QString text = lead;
    for (std::size_t i = 0; i < failures.size() && i < kListedFailures; ++i) {
        text += QStringLiteral("\n") + describe(failures[i]);
    }
    if (failures.size() > kListedFailures) {
        text += QStringLiteral("\n……另有 %1 个").arg(failures.size() - kListedFailures);
    }
    return text;
}

template <typename Failure, typename Describe>
QString listFailures(const std::vector<Failure>& failures, Describe describe) {
    return listSome(QStringLiteral("有 %1 个对象未能写入，它们保留原有数据：").arg(failures.size()),
                    failures, describe);
}

QString resultText(const ObjectResult& failure) {
    return failure.error ? errorText(*failure.error) : pathText(failure.path);
}

// The English detail of every listed failure, for the box's details part.
template <typename Failure, typename ErrorOf>
QString detailsOf(const std::vector<Failure>& failures, ErrorOf errorOf) {
    QStringList lines;
    for (const Failure& failure : failures) {
        if (const Error* error = errorOf(failure)) {
            lines << errorDetails(*error);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

const Error* errorOfResult(const ObjectResult& result) {
    return result.error ? &*result.error : nullptr;
}

const Error* errorOfFailure(const ObjectFailure& failure) {
    return &failure.error;
}

}  // namespace

QString stoppedText(std::size_t visited, std::size_t changed) {
    return QStringLiteral("已停止：处理了 %1 个对象，其中 %2 个已改写；其余对象保持原样。")
        .arg(visited)
        .arg(changed);
}

QString failuresText(const std::vector<ObjectResult>& failures) {
    // An object whose record was written but whose rename (or mirror line) failed did change:
    // it is named apart, so that no box says it kept its old data.
    std::vector<ObjectResult> unchanged;
    std::vector<ObjectResult> halfDone;
    for (const ObjectResult& failure : failures) {
        (failure.changed ? halfDone : unchanged).push_back(failure);
    }
    QStringList parts;
    if (!unchanged.empty()) {
        parts << listFailures(unchanged, resultText);
    }
    if (!halfDone.empty()) {
        parts << listSome(QStringLiteral("有 %1 个对象的标签已写入，但其后的改名或记录未能完成：")
                              .arg(halfDone.size()),
                          halfDone, resultText);
    }
    return parts.join(QLatin1Char('\n'));
}

QString failuresText(const std::vector<ObjectFailure>& failures) {
    return listFailures(failures,
                        [](const ObjectFailure& failure) { return errorText(failure.error); });
}

bool reportOutcome(const WindowServices& services, const BelowSummary& summary) {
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
    summary.failures.empty()
        ? services.dialogs().inform(&services.window(), common_text::infoTitle(), text)
        : showErrorBox(services, text, detailsOf(summary.failures, errorOfResult));
    return true;
}

bool reportOutcome(const WindowServices& services, const JobReport& report) {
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
    report.failures.empty()
        ? services.dialogs().inform(&services.window(), common_text::infoTitle(), text)
        : showErrorBox(services, text, detailsOf(report.failures, errorOfFailure));
    return true;
}

bool reportFailedObjects(const WindowServices& services, const std::vector<ObjectResult>& results) {
    std::vector<ObjectResult> failures;
    for (const ObjectResult& result : results) {
        if (!result.ok()) {
            failures.push_back(result);
        }
    }
    if (failures.empty()) {
        return false;
    }
    showErrorBox(services, failuresText(failures), detailsOf(failures, errorOfResult));
    return true;
}

void reportExportEnd(const WindowServices& services, std::optional<Result<ExportResult>>& result,
                     const QString& failure, const QString& doneText, int closeAfterMs) {
    if (!result || !*result) {
        reportFailure(services, result ? &result->error() : nullptr, failure);
    } else if (!reportOutcome(services, (*result)->report)) {
        services.dialogs().timedMessage(
            &services.window(),
            {common_text::infoTitle(), doneText, MessageIcon::Information, MessageButtons::Ok},
            closeAfterMs);
    }
}

MaintenanceContext maintenanceContext(const WindowServices& services, JobContext& job) {
    WaitWindowHost& wait = services.waitWindow();
    AppState& state = services.state();
    MaintenanceContext context{
        state.streams(), state.files(), nullptr,
        [&wait](std::string_view line) {
            wait.appendText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
        },
        job.stopToken()};
    watchMaintenance(context, job);
    return context;
}

}  // namespace qm
