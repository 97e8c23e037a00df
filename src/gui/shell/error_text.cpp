#include "gui/shell/error_text.h"

namespace qm {

QString errorSentence(ErrorCode code) {
    switch (code) {
        case ErrorCode::NotFound:
            return QStringLiteral("找不到该对象。");
        case ErrorCode::NoStreams:
            return QStringLiteral("该磁盘不支持数据流，无法保存标签、备注或附件。");
        case ErrorCode::TooLarge:
            return QStringLiteral("内容太大，该磁盘无法保存。");
        case ErrorCode::AccessDenied:
            return QStringLiteral("没有权限访问该对象。");
        case ErrorCode::VolumeFull:
            return QStringLiteral("磁盘空间已满，未能写入。");
        case ErrorCode::InvalidArgument:
            return QStringLiteral("输入的内容无效。");
        case ErrorCode::InvalidData:
            return QStringLiteral("保存的数据已损坏，无法读取。");
        case ErrorCode::Busy:
            return QStringLiteral("该对象正被其他程序或任务使用，请稍后再试。");
        case ErrorCode::Cancelled:
            return QStringLiteral("操作已停止。");
        case ErrorCode::WrongPassword:
            return QStringLiteral("密码错误。");
        case ErrorCode::NotOpen:
            return QStringLiteral("标签数据库未能打开。");
        case ErrorCode::Conflict:
            return QStringLiteral("数据已被其他程序修改，已重新读取，本次修改未保存，请重试。");
        case ErrorCode::NameTaken:
            return QStringLiteral("名称冲突：目标文件夹中已有同名对象，或所选对象中有两个同名。");
        case ErrorCode::Io:
            break;
    }
    return QStringLiteral("读写失败。");
}

QString errorText(const Error& error) {
    QString text = errorSentence(error.code);
    if (!error.path.empty()) {
        text += QLatin1Char('\n') + QString::fromStdString(error.path);
    }
    if (!error.message.empty()) {
        text +=
            QStringLiteral("\n（") + QString::fromStdString(error.message) + QStringLiteral("）");
    }
    return text;
}

}  // namespace qm
