// The controls of the Quillpeek window: name, kind and caption, in one table, so the window is
// built from it and tests find each control by its name.
#pragma once

#include <QString>
#include <vector>

namespace qm::peek {

inline constexpr int kDesignWidth = 487;
inline constexpr int kDesignHeight = 360;

enum class PeekControlKind { Label, GroupBox, List, Button, MemoBox };

struct PeekControl {
    QString name;
    PeekControlKind kind;
    QString caption;
};

const std::vector<PeekControl>& peekControls();

QString windowTitle();
QString tagsMenuTitle();
QString deleteTagCaption();

}  // namespace qm::peek
