#include "viewer/viewer_controls.h"

namespace qm::peek {

const std::vector<PeekControl>& peekControls() {
    using K = PeekControlKind;
    static const std::vector<PeekControl> controls = {
        {QStringLiteral("标签_文件名"), K::Label, QStringLiteral("当前文件名：")},
        {QStringLiteral("分组框2"), K::GroupBox, QStringLiteral("当前对象标签信息：")},
        {QStringLiteral("超级列表框_当前标签"), K::List, QString()},
        {QStringLiteral("按钮_文件名标签"), K::Button,
         QStringLiteral("以上述标签为文件更名(替换模式）")},
        {QStringLiteral("分组框3"), K::GroupBox, QStringLiteral("当前对象备注信息：")},
        {QStringLiteral("编辑框_当前备注"), K::MemoBox, QString()},
        {QStringLiteral("按钮_保存备注"), K::Button, QStringLiteral("保存(&S)")},
        {QStringLiteral("分组框1"), K::GroupBox, QStringLiteral("常用标签(双击添加）")},
        {QStringLiteral("超级列表框_常用标签"), K::List, QString()},
    };
    return controls;
}

QString windowTitle() {
    return QStringLiteral("Quillpeek V1.3      [Document Quillmark 组件]");
}
QString tagsMenuTitle() {
    return QStringLiteral("当前文件标签栏菜单");
}
QString deleteTagCaption() {
    return QStringLiteral("删除该标签");
}

}  // namespace qm::peek
