#include "gui/browser/transfer_job.h"

#include <utility>

#include "core/platform/transfer_io.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/app_state.h"
#include "gui/shell/error_box.h"
#include "gui/shell/job_result.h"
#include "gui/shell/progress_hooks.h"

namespace qm {

namespace {

using Outcome = Result<fileops::TransferOutcome>;

bool isMove(const TransferRequest& request) {
    return request.mode == fileops::TransferMode::Move;
}

QString waitText(const TransferRequest& request) {
    return isMove(request) ? QStringLiteral("正在移动文件，请稍候...")
                           : QStringLiteral("正在复制文件，请稍候...");
}

bool userLetsTagsGoInNames(const WindowServices& services, const TransferRequest& request) {
    const QString verb = isMove(request) ? QStringLiteral("移动") : QStringLiteral("复制");
    MessageRequest question{
        QStringLiteral("目标不能保存标签流"),
        QStringLiteral("目标文件夹所在的磁盘不能保存文件的标签流（如 FAT 格式的U盘）。\n\n"
                       "仍要%1吗？标签将只保存在目标文件夹的 descript.ion 和文件名中的 -QM[…] "
                       "标签块里；以后复制回能保存标签流的磁盘，或用修复命令，即可恢复。")
            .arg(verb),
        MessageIcon::Question, MessageButtons::OkCancel};
    question.cancelByDefault = true;
    return services.dialogs().message(&services.window(), question) == MessageAnswer::Ok;
}

bool runTransfer(const WindowServices& services, const TransferRequest& request,
                 bool keepTagsInNames, TransferDone done) {
    AppState& state = services.state();
    return startJobFor<Outcome>(
        services.jobs(), JobKind::Walk, waitText(request),
        [&state, request, keepTagsInNames](JobContext& context) {
            const auto entries = makeSystemTransferIo();
            const fileops::TransferServices io{state.streams(), state.files(), *entries};
            fileops::TransferOptions options;
            options.keepTagsInNames = keepTagsInNames;
            watchTransfer(options, context);
            return fileops::transferObjects(io, request.paths, request.target, request.mode,
                                            options);
        },
        [services, request, keepTagsInNames, done = std::move(done)](
            std::optional<Outcome>& outcome, const QString& failure) mutable {
            if (!outcome) {
                reportFailure(services, nullptr, failure);
                return;
            }
            const bool noStreams = !*outcome && outcome->error().code == ErrorCode::NoStreams;
            if (!noStreams || keepTagsInNames) {
                done(*outcome);
                return;
            }
            if (!userLetsTagsGoInNames(services, request)) {
                Outcome kept =
                    fail(ErrorCode::Cancelled, "the user kept the tagged objects where they are");
                done(kept);
                return;
            }
            runTransfer(services, request, true, std::move(done));
        });
}

}  // namespace

bool startTransferJob(const WindowServices& services, const TransferRequest& request,
                      TransferDone done) {
    return runTransfer(services, request, false, std::move(done));
}

}  // namespace qm
