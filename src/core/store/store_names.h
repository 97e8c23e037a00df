// The names under which object data is stored beside the objects. Other programs read these
// (the viewer, file managers that show descript.ion), so they never change.
#pragma once

#include <string_view>

namespace qm::store {

inline constexpr std::string_view kTagStream = "streamtag";
inline constexpr std::string_view kMemoStream = "streammemo";
inline constexpr std::string_view kAttachmentPrefix = "streamatt%";

inline constexpr std::string_view kDesktopIni = "desktop.ini";
inline constexpr std::string_view kFolderTagSection = "文件夹标签";
inline constexpr std::string_view kFolderTagKey = "标签内容";
inline constexpr std::string_view kFolderMemoSection = "文件夹备注";
inline constexpr std::string_view kFolderMemoKey = "备注内容";

inline constexpr std::string_view kMirrorFile = "descript.ion";
inline constexpr std::string_view kMirrorMarker = " [QMK标签]:";

}  // namespace qm::store
