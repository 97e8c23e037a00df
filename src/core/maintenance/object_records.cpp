#include "core/maintenance/object_records.h"

#include "core/platform/codepage.h"
#include "core/platform/profile.h"

namespace qm::maintenance {

namespace {

std::filesystem::path desktopIni(const std::filesystem::path& folder) {
    return folder / "desktop.ini";
}

}  // namespace

std::string readStoredStream(StreamStore& streams, const std::filesystem::path& file,
                             const char* stream) {
    auto stored = streams.read(file, stream);
    return stored ? std::move(*stored) : std::string();
}

std::string readFileRecordOrEmpty(StreamStore& streams, const std::filesystem::path& file) {
    return codepage::decode(readStoredStream(streams, file, kTagStream));
}

Result<void> writeFileRecord(StreamStore& streams, const std::filesystem::path& file,
                             const std::string& record) {
    return streams.write(file, kTagStream, codepage::encode(record));
}

FolderValues readFolderValues(FileIo& files, const std::filesystem::path& folder) {
    ProfileText ini = Profile(files, desktopIni(folder)).load();
    return {ini.value("文件夹标签", "标签内容").value_or(""),
            ini.value("文件夹备注", "备注内容").value_or("")};
}

Result<void> writeFolderRecord(FileIo& files, const std::filesystem::path& folder,
                               const std::string& record) {
    return Profile(files, desktopIni(folder)).write("文件夹标签", "标签内容", record);
}

}  // namespace qm::maintenance
