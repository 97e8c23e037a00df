#include "gui/maintenance/maintenance_commands.h"

#include <QStringList>
#include <QTimer>
#include <chrono>

#include "core/maintenance/export_job.h"
#include "core/maintenance/rewrite_jobs.h"
#include "gui/dialogs/dialogs.h"
#include "gui/maintenance/outcome_text.h"
#include "gui/shell/app_state.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/control_names.h"
#include "gui/shell/job_result.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/wait_window.h"
#include "gui/shell/window_services.h"

namespace qm {

namespace {

constexpr int kTickMs = 1000;
const QString kConfirmTitle = QStringLiteral("请确认：");
const QString kInfoTitle = common_text::infoTitle();
const QString kRenameTitle = QStringLiteral("批量修改历史标签");

std::vector<RewriteRoot> rootsOf(const std::vector<Drive>& drives) {
    std::vector<RewriteRoot> roots;
    for (const Drive& drive : drives) {
        roots.push_back({drive.mountPoint, true});
    }
    return roots;
}

// The disks a whole-disk command is about to go through, named with their count, so that the
// question says what will be touched.
QString drivesText(const std::vector<Drive>& drives) {
    QStringList names;
    for (const Drive& drive : drives) {
        names << QString::fromStdString(drive.mountPoint.string());
    }
    return QStringLiteral("将处理以下 %1 个磁盘：%2\r\n\r\n")
        .arg(drives.size())
        .arg(names.join(QStringLiteral("、")));
}

}  // namespace

MaintenanceCommands::MaintenanceCommands(const WindowServices& services)
    : QObject(&services.window()), m_services(services) {
    for (const QString* name : {&ui::kReorganiseTimer, &ui::kRenameTimer}) {
        QTimer* timer = services.controls().get<QTimer>(*name);
        timer->setInterval(kTickMs);
        connect(timer, &QTimer::timeout, this, [this, timer] { tick(timer); });
    }
}

void MaintenanceCommands::bind() {
    MenuRegistry& menus = m_services.menus();
    menus.bind(QStringLiteral("maintenance.reorganise"), this, [this] { reorganise(); });
    menus.bind(QStringLiteral("maintenance.export"), this, [this] { exportAllDrives(); });
    menus.bind(QStringLiteral("maintenance.renameTag"), this, [this] { renameTag(); });
}

void MaintenanceCommands::exportAllDrives() {
    if (!m_services.dialogs().confirm(
            &m_services.window(), kConfirmTitle,
            QStringLiteral("本功能将自动扫描用户所有磁盘，并将所有（流）标签和备注导出为文本文件。"
                           "\r\n\r\n并且这可能耗费较长时间，您确定要执行这一功能吗？"))) {
        return;
    }
    const std::vector<Drive> drives = m_drives();
    const std::filesystem::path home = m_services.state().programFolder();
    startJobFor<Result<ExportResult>>(
        m_services.jobs(), JobKind::DiskJob,
        QStringLiteral("正在导出全部标签和备注信息，可能需要几分钟，请耐心等待..."),
        [this, drives, home](JobContext& context) {
            return qm::exportAllDrives(maintenanceContext(m_services, context),
                                       m_services.state().jobSlot(), home, drives,
                                       std::chrono::system_clock::now());
        },
        [this](std::optional<Result<ExportResult>>& result, const QString& failure) {
            reportExportEnd(
                m_services, result, failure,
                QStringLiteral("全部标签和备注信息导出完毕！\r\n请查看本程序运行目录下的导出文件"),
                10000);
        });
}

void MaintenanceCommands::reorganise() {
    const std::vector<Drive> drives = m_drives();
    if (!m_services.dialogs().confirmDestructive(
            &m_services.window(), kConfirmTitle,
            drivesText(drives) +
                QStringLiteral(
                    "本功能将自动扫描用户所有磁盘，并重新整理所有文档和文件夹的标签数据（不"
                    "会改动备注数据）"
                    "\r\n\r\n<"
                    "可以略微提升标签数据的读写和查询速度，对于频繁更改文档标签的用户，每隔"
                    "数月运行一次即可>"
                    "\r\n\r\n警告：整理标签数据会使所有带有标签信息的文档的<修改日期>"
                    "时间戳改为当前时间！"
                    "\r\n\r\n并且这可能耗费较长时间，您确定要执行这一功能吗？"))) {
        return;
    }
    const auto roots = rootsOf(drives);
    JobSlot& slot = m_services.state().jobSlot();
    startRewrite(
        m_services.controls().get<QTimer>(ui::kReorganiseTimer), QString(),
        [roots, &slot](const MaintenanceContext& context) {
            return reorganiseRecords(context, slot, roots);
        },
        QStringLiteral("标签数据全部整理完毕！"));
}

// The input boxes' texts are kept for the next run; a cancelled box or an empty old tag ends
// the command, since replacing the empty element everywhere is never what was meant.
void MaintenanceCommands::renameTag() {
    Dialogs& dialogs = m_services.dialogs();
    const auto oldTag =
        dialogs.inputText(&m_services.window(), kRenameTitle,
                          QStringLiteral("请先输入一个需要被修改的旧标签:"), m_oldTag);
    if (!oldTag || oldTag->isEmpty()) {
        return;
    }
    m_oldTag = *oldTag;
    const auto newTag =
        dialogs.inputText(&m_services.window(), kRenameTitle,
                          QStringLiteral("请再输入一个用来替换上述旧标签的新标签:"), m_newTag);
    if (!newTag) {
        return;
    }
    m_newTag = *newTag;
    const std::vector<Drive> drives = m_drives();
    if (!dialogs.confirmDestructive(
            &m_services.window(), kConfirmTitle,
            drivesText(drives) +
                QStringLiteral(
                    "本功能将自动扫描用户所有磁盘，并将所有用户指定的旧标签修改为新标签。"
                    "\r\n\r\n并且这可能耗费较长时间，您确定要执行这一功能吗？"))) {
        return;
    }
    const auto roots = rootsOf(drives);
    JobSlot& slot = m_services.state().jobSlot();
    startRewrite(
        m_services.controls().get<QTimer>(ui::kRenameTimer),
        QStringLiteral("正在对历史标签进行逐一修改，这可能需要几分钟，请耐心等待..."),
        [roots, &slot, from = m_oldTag.toStdString(),
         to = m_newTag.toStdString()](const MaintenanceContext& context) {
            return renameTagEverywhere(context, slot, roots, from, to);
        },
        QStringLiteral("全部标签修改完毕！"));
}

void MaintenanceCommands::startRewrite(QTimer* timer, const QString& waitText, Work work,
                                       const QString& doneText) {
    m_ended = false;
    m_outcome.reset();
    m_doneText = doneText;
    const bool started = startJobFor<Result<JobReport>>(
        m_services.jobs(), JobKind::DiskJob, waitText,
        [this, work = std::move(work)](JobContext& context) {
            return work(maintenanceContext(m_services, context));
        },
        [this](std::optional<Result<JobReport>>& outcome, const QString& failure) {
            m_outcome = std::move(outcome);
            m_failure = failure;
            m_ended = true;
        });
    if (started) {
        timer->start();
    }
}

// Once a second: when the job has ended, stop the timer and say how it went.
void MaintenanceCommands::tick(QTimer* timer) {
    if (!m_ended) {
        return;
    }
    timer->stop();
    m_ended = false;
    if (!m_outcome || !*m_outcome) {
        reportFailure(m_services, m_outcome ? &m_outcome->error() : nullptr, m_failure);
    } else if (!reportOutcome(m_services, **m_outcome)) {
        m_services.dialogs().timedMessage(
            &m_services.window(),
            {kInfoTitle, m_doneText, MessageIcon::Information, MessageButtons::Ok}, 2000);
    }
    m_outcome.reset();
}

}  // namespace qm
