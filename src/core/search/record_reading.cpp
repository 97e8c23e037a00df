#include "core/search/record_reading.h"

#include "core/platform/codepage.h"
#include "core/platform/profile.h"
#include "core/store/record.h"
#include "core/store/tag_store.h"

namespace qm::search_detail {

// Through the tag store, so the searches read records exactly as every other command does; a
// record that cannot be read counts as none.
std::string readFileRecord(StreamStore& streams, const std::filesystem::path& file) {
    return readStreamText(streams, file, kTagStream).value_or("");
}

std::string readFileMemo(StreamStore& streams, const std::filesystem::path& file) {
    return readStreamText(streams, file, kMemoStream).value_or("");
}

std::string readFolderRecord(FileIo& files, const std::filesystem::path& folder) {
    return ProfileText(files.readFile(desktopIniOf(folder)).value_or(""))
        .value(kFolderTagSection, kFolderTagKey)
        .value_or("");
}

std::string readFolderMemoStored(FileIo& files, const std::filesystem::path& folder) {
    return ProfileText(files.readFile(desktopIniOf(folder)).value_or(""))
        .value(kFolderMemoSection, kFolderMemoKey)
        .value_or("");
}

std::string tidyRecord(std::string_view record) {
    return qm::tidyRecord(record);
}

}  // namespace qm::search_detail
