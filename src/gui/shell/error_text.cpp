#include "gui/shell/error_text.h"

#include <cerrno>
#include <cstring>
#include <string_view>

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
            return QStringLiteral("标签数据库已锁定（密码错误或未输入密码），本次修改未保存。");
        case ErrorCode::Conflict:
            return QStringLiteral("数据已被其他程序修改，已重新读取，本次修改未保存，请重试。");
        case ErrorCode::NameTaken:
            return QStringLiteral("名称冲突：目标位置已有同名对象，或所选对象中有两个同名。");
        case ErrorCode::Io:
            break;
    }
    return QStringLiteral("读写失败。");
}

QString systemErrorSentence(int systemError) {
    switch (systemError) {
        case ENOENT:
            return QStringLiteral("没有这个文件或文件夹。");
        case ENOTDIR:
            return QStringLiteral("路径中的某一部分不是文件夹。");
        case EISDIR:
            return QStringLiteral("这是一个文件夹，不是文件。");
        case EACCES:
        case EPERM:
            return QStringLiteral("没有权限访问该对象。");
        case EROFS:
            return QStringLiteral("该磁盘是只读的，无法写入。");
        case ENOSPC:
            return QStringLiteral("磁盘空间已满，未能写入。");
        case EDQUOT:
            return QStringLiteral("已超出磁盘配额，未能写入。");
        case ENAMETOOLONG:
            return QStringLiteral("文件名太长，该磁盘不接受。");
        case EEXIST:
            return QStringLiteral("目标位置已有同名对象，未作改动。");
        case ENOTEMPTY:
            return QStringLiteral("文件夹不是空的。");
        case EXDEV:
            return QStringLiteral("不能在不同的磁盘之间直接改名或移动。");
        case ELOOP:
            return QStringLiteral("路径中的符号链接太多或形成了循环。");
        case EBUSY:
        case ETXTBSY:
            return QStringLiteral("该对象正被其他程序使用，请稍后再试。");
        case EIO:
            return QStringLiteral("磁盘读写出错，该磁盘可能已损坏或已断开。");
        case ENODATA:
            return QStringLiteral("该对象没有这项数据。");
        case ENOTSUP:
            return QStringLiteral("该磁盘不支持数据流，无法保存标签、备注或附件。");
        case E2BIG:
        case ERANGE:
        case EFBIG:
            return QStringLiteral("内容太大，该磁盘无法保存。");
        case EINVAL:
            return QStringLiteral("该磁盘不接受这个名称或内容。");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("打开的文件太多，请关闭一些程序后再试。");
        case ENOMEM:
            return QStringLiteral("内存不足。");
        case ENOTCONN:
        case ENODEV:
        case ENXIO:
            return QStringLiteral("该磁盘已断开或不可用。");
        case ETIMEDOUT:
            return QStringLiteral("等待超时，请稍后再试。");
        default:
            break;
    }
    return {};
}

namespace {

// The system errors this table names, so that the one an error came from can be found again.
constexpr int kNamedSystemErrors[] = {
    ENOENT,    ENOTDIR, EISDIR, EACCES, EPERM,   EROFS,    ENOSPC,  EDQUOT,  ENAMETOOLONG, EEXIST,
    ENOTEMPTY, EXDEV,   ELOOP,  EBUSY,  ETXTBSY, EIO,      ENODATA, ENOTSUP, E2BIG,        ERANGE,
    EFBIG,     EINVAL,  EMFILE, ENFILE, ENOMEM,  ENOTCONN, ENODEV,  ENXIO,   ETIMEDOUT};

// The core keeps the system's text at the end of its message ("ACTION: strerror"); the error
// number is found again from that text.
int systemErrorOf(const Error& error) {
    for (const int number : kNamedSystemErrors) {
        const std::string_view text = std::strerror(number);
        if (error.message.ends_with(text)) {
            return number;
        }
    }
    return 0;
}

}  // namespace

QString errorText(const Error& error) {
    QString text = systemErrorSentence(systemErrorOf(error));
    if (text.isEmpty()) {
        text = errorSentence(error.code);
    }
    if (!error.path.empty()) {
        text += QLatin1Char('\n') + QString::fromStdString(error.path);
    }
    return text;
}

QString errorDetails(const Error& error) {
    return QString::fromStdString(describe(error));
}

}  // namespace qm
