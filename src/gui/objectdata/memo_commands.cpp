#include "gui/objectdata/memo_commands.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "core/store/memo.h"
#include "core/store/object_data.h"
#include "gui/browser/list_selection.h"
#include "gui/dialogs/dialogs.h"
#include "gui/maintenance/outcome_text.h"
#include "gui/objectdata/failure_report.h"
#include "gui/shell/app_state.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/control_names.h"
#include "gui/shell/job_result.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/nothing_selected.h"
#include "gui/shell/progress_hooks.h"
#include "gui/shell/window_services.h"

namespace qm {

namespace {

void plainMessage(const WindowServices& services, const QString& text) {
    services.dialogs().message(&services.window(),
                               {QString(), text, MessageIcon::None, MessageButtons::Ok});
}

}  // namespace

QString memoWithCrLf(const QString& boxText) {
    QString text = boxText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

int memoBoxPosition(const QString& boxText, std::size_t characters) {
    qsizetype unit = 0;
    for (std::size_t counted = 0; counted < characters && unit < boxText.size(); ++counted) {
        unit += boxText.at(unit).isHighSurrogate() ? 2 : 1;
    }
    return static_cast<int>(std::min(unit, boxText.size()));
}

MemoCommands::MemoCommands(const WindowServices& services, BrowserState& browser)
    : QObject(&services.window()), m_services(services), m_browser(browser) {}

void MemoCommands::bind() {
    const ControlSet& c = m_services.controls();
    connect(c.get<QPushButton>(ui::kSaveMemoButton), &QPushButton::clicked, this,
            &MemoCommands::saveMemo);
    connect(c.get<QPushButton>(ui::kSearchInMemoButton), &QPushButton::clicked, this,
            &MemoCommands::findInMemo);
    m_services.menus().bind(QStringLiteral("file.deleteMemo"), this, [this] { deleteMemos(); });
}

void MemoCommands::saveMemo() {
    const QString text = memoWithCrLf(m_services.memoEdit()->toPlainText());
    const ListSelection rows = shownSelection(m_services);
    if (rows.paths.empty()) {
        plainMessage(m_services, common_text::selectFilesFirst());
        return;
    }
    if (rows.paths.size() > 1) {
        plainMessage(m_services, QStringLiteral("请指定单独一个文件或文件夹"));
        return;
    }
    // The one selected row is the object: the memo box shows its memo.
    const std::filesystem::path& object = rows.paths.front();
    AppState& state = m_services.state();
    auto written = MemoStore(state.streams(), state.files()).writeMemo(object, text.toStdString());
    if (!written) {
        reportError(m_services, QStringLiteral("备注未能保存，该对象保留原有备注："),
                    written.error());
        return;
    }
    const ObjectKind kind = rows.folders.front() ? ObjectKind::Folder : ObjectKind::File;
    auto marked = carriesData(state.streams(), state.files(), object, kind);
    RowUpdates(m_services, rows.list, &m_browser).setMark(object, marked.value_or(true));
    plainMessage(m_services, QStringLiteral("保存完毕。"));
}

void MemoCommands::findInMemo() {
    QPlainTextEdit* box = m_services.memoEdit();
    box->setFocus();
    const QString boxText = box->toPlainText();
    const QString keyword = m_services.controls().get<QLineEdit>(ui::kMemoSearchEdit)->text();
    const auto hit = qm::findInMemo(memoWithCrLf(boxText).toStdString(), keyword.toStdString());
    if (!hit) {
        return;
    }
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(memoBoxPosition(boxText, hit->start));
    cursor.setPosition(memoBoxPosition(boxText, hit->start + hit->length), QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
}

void MemoCommands::deleteMemos() {
    const ListSelection rows = shownSelection(m_services);
    if (!rows.hasCurrent()) {
        tellNoRowSelected(m_services);
        return;
    }
    if (!m_services.dialogs().confirm(
            &m_services.window(), QString(),
            QStringLiteral("确定要删除这（些）文件或文件夹的备注数据？"))) {
        return;
    }
    m_services.memoEdit()->clear();
    AppState& state = m_services.state();
    const auto objects = rows.paths;
    startJobFor<std::vector<ObjectResult>>(
        m_services.jobs(), JobKind::Walk, QString(),
        [&state, objects](JobContext& context) {
            return qm::deleteMemos(state.streams(), state.files(), objects,
                                   watchedBatchOptions(context));
        },
        [this, objects, list = rows.list](std::optional<std::vector<ObjectResult>>& results,
                                          const QString& failure) {
            if (!results) {
                reportFailure(m_services, nullptr, failure);
                return;
            }
            RowUpdates updates(m_services, list, &m_browser);
            std::size_t changed = 0;
            for (const ObjectResult& result : *results) {
                if (result.ok()) {
                    updates.setMark(result.oldPath, result.marked);
                    changed += result.changed ? 1 : 0;
                }
            }
            if (!reportFailures(m_services, *results) && results->size() < objects.size()) {
                m_services.dialogs().inform(&m_services.window(), common_text::infoTitle(),
                                            stoppedText(results->size(), changed));
            }
        });
}

}  // namespace qm
