#include "gui/dialogs/help_text.h"

#include <QStringList>

namespace qm {

namespace {

struct HelpLine {
    int blanks;
    QString text;
};

}  // namespace

QString helpText() {
    // Each line with the number of blanks it starts with.
    // clang-format off
    const HelpLine lines[] = {
        {4, QStringLiteral("感谢您使用 Document Quillmark（以下简称QMK）！QMK可能是目前国内最优秀的文档标签式分类管理工具！希望 QMK 能够帮您顺利解决生活、工作、学习中的那些有关文档分类检索方面的问题。")},
        {4, QStringLiteral("")},
        {4, QStringLiteral("以下是有关本工具的一些说明，了解这些内容，能够帮助您更好的使用本软件。")},
        {0, QStringLiteral("")},
        {4, QStringLiteral("1、QMK是一款用“标签”来标注、组织、筛选文档的软件。当前最新版本还可以给文档添加长字符(可以多达上万字）的备注信息；")},
        {0, QStringLiteral("")},
        {4, QStringLiteral("2、QMK既可以对文档标注标签，也可以对文件夹标注标签；")},
        {0, QStringLiteral("")},
        {4, QStringLiteral("3、QMK把文档的标签和备注保存在NTFS文件系统的流文件（ADS）中，因此文件可以随意编辑、移动，标签都不会丢失。但文件不可存放在非NTFS文件系统的磁盘上，因为这会导致已经保存的标签丢失；v1.3版之后，您可以先使用内置功能生成文件名标签，然后就可以将文档迁移出NTFS文件系统了，ADS标签丢失也不怕，今后等文件再保存到NTFS文件系统中时，可以再使用内置功能将文件名标签恢复到ADS标签中。")},
        {0, QStringLiteral("")},
        {4, QStringLiteral("4、QMK把文件夹的标签保存在文件夹下的“desktop.ini”文件中，因此文件夹可以随意改名、移动，标签都不会丢失。但请不要随意删除文件夹下的“desktop.ini”文件，也要注意一些垃圾清理软件可能会删除这个文件！（常见，请特别注意）")},
        {0, QStringLiteral("")},
        {4, QStringLiteral("5、QMK支持命令行启动，具体格式为：")},
        {0, QStringLiteral("QM[空格]搜索模式开关[空格]搜索路径[空格]标签参数1[空格]标签参数2[空格]标签参数3[空格]...")},
        {0, QStringLiteral("其中：")},
        {0, QStringLiteral("①<QM>为本软件的名称，请根据您的实际情况更改；")},
        {0, QStringLiteral("②<搜索模式开关>有三个 “/f”为搜索文档标签，“/c”为搜索文件夹标签，“/m”为搜索文档备注；")},
        {0, QStringLiteral("③<搜索路径>是您指定的搜索范围，注意最后一定要有“\\”字符作为结尾；如果您将搜索路径写为“defpath”，则程序默认会搜索QMK所在磁盘的所有文件。")},
        {0, QStringLiteral("④<标签参数>是您希望搜索的标签内容，原则上个数没有上限。")},
        {0, QStringLiteral("")},
        {4, QStringLiteral("6、QMK自带配置及数据库文件生成器，所以当您得到本软件时可能只有一个扩展名为“.exe”的可执行文件。没关系，您正常运行它，它自己会生成其他必要的运行文件。")},
        {0, QStringLiteral("")},
        {4, QStringLiteral("7、首次启动本应用，请先在标签管理器中，使用右键菜单建立您自己的标签，然后再在此基础上开始给文件和文件夹打上标签。")},
        {0, QStringLiteral("")},
        {4, QStringLiteral("8、从V1.2版开始，QM需要获得管理员权限启动才能正常运行，请务必给与它管理员权限。")},
        {0, QStringLiteral("")},
        {4, QStringLiteral("9、QMK可以使用标签对文件进行更名，在原文件名后新增标签内容，与此同时也会将标签写入该文件的ADS内。")},
        {0, QStringLiteral("")},
        {4, QStringLiteral("10、V1.8以后，各项操作将逐渐支持快捷键，具体哪些操作支持哪些快捷键，详情查看“设置”。")},
        {0, QStringLiteral("")},
        {4, QStringLiteral("11、根据用户报告，部分同步软件可能会在同步过程中丢失流数据标签。但因此类同步软件数量太多，无法一一测试，仅在此提示用户注意，使用同步软件之前应进行测试。")},
        {0, QStringLiteral("")},
        {2, QStringLiteral("")},
        {4, QStringLiteral("以上是对QMK的简单介绍，欢迎您提出修改完善意见，联系作者的方法详见软件“关于”栏目。")},
        {0, QStringLiteral("")},
        {4, QStringLiteral("祝好！^_^")},
        {0, QStringLiteral("")},
        {0, QStringLiteral("注：QMK是免费软件，也将永远不带任何条件的允许用户免费使用下去，因此作者不会承担任何由于您使用QMK而造成的软硬件损失。如果您继续使用QMK，则默认您已认可上述信息。")},
    };
    // clang-format on
    QStringList joined;
    for (const HelpLine& line : lines) {
        joined << QString(line.blanks, QLatin1Char(' ')) + line.text;
    }
    return joined.join(QStringLiteral("\r\n"));
}

}  // namespace qm
