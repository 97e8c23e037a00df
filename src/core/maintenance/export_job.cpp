#include "core/maintenance/export_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "core/maintenance/export_format.h"
#include "core/maintenance/job_gate.h"
#include "core/maintenance/same_device_reader.h"
#include "core/store/memo.h"
#include "core/store/tag_store.h"
#include "core/walk/folder_walkers.h"

namespace qm {

namespace {

// Writes the export beside its final name and renames it into place at the end, so a failed or
// stopped export never leaves half a file under the export's name.
class ExportWriter {
public:
    explicit ExportWriter(std::filesystem::path file)
        : m_file(std::move(file)), m_temp(m_file.string() + ".part") {}
    ~ExportWriter() {
        if (m_out != nullptr) {
            std::fclose(m_out);
            std::remove(m_temp.c_str());
        }
    }

    Result<void> open() {
        std::error_code ec;
        std::filesystem::create_directories(m_file.parent_path(), ec);
        m_out = std::fopen(m_temp.c_str(), "wb");
        if (m_out == nullptr) {
            return std::unexpected(
                errorFromErrno(errno, "cannot create the export file " + m_file.string()));
        }
        return {};
    }
    // A path holding a line break would become a line of its own that a later search reads as
    // a record; such objects are left out and reported instead.
    bool exportable(const std::string& path) {
        if (path.find_first_of("\r\n") == std::string::npos) {
            return true;
        }
        leftOut.push_back({path, Error{ErrorCode::InvalidArgument,
                                       "a name holding a line break cannot be exported", path}});
        return false;
    }
    void append(const std::string& bytes) {
        if (m_error == 0 && std::fwrite(bytes.data(), 1, bytes.size(), m_out) != bytes.size()) {
            m_error = errno;
        }
    }
    Result<void> finish() {
        if (m_error == 0 && (std::fflush(m_out) != 0 || ::fsync(::fileno(m_out)) != 0)) {
            m_error = errno;
        }
        std::fclose(m_out);
        m_out = nullptr;
        if (m_error == 0 && std::rename(m_temp.c_str(), m_file.c_str()) != 0) {
            m_error = errno;
        }
        if (m_error != 0) {
            std::remove(m_temp.c_str());
            return std::unexpected(
                errorFromErrno(m_error, "cannot write the export file " + m_file.string()));
        }
        return {};
    }

    std::vector<ObjectFailure> leftOut;

private:
    std::filesystem::path m_file;
    std::string m_temp;
    std::FILE* m_out = nullptr;
    int m_error = 0;
};

// Files first (breadth-first), then folders (by groups of siblings); the start folder itself
// is never a folder record.
void exportTree(const MaintenanceContext& context, const std::string& root, DirectoryReader* reader,
                ExportWriter& writer, std::size_t& records) {
    WalkContext walk{reader, {}, context.stop};
    TagStore store(context.streams, context.files);
    MemoStore memos(context.streams, context.files);
    WalkFiles(
        root, "*.*", true,
        [&](const std::string& folder, const std::string& name) {
            ExportedFile file{folder + name, {}, {}};
            if (file.path.string().find('$') != std::string::npos) {
                return;
            }
            if (!writer.exportable(file.path.string())) {
                return;
            }
            // Unreadable streams count as empty: the object is simply not exported.
            file.storedTag = store.readFileRecord(file.path).value_or("");
            file.storedMemo = memos.readStoredMemo(file.path, ObjectKind::File).value_or("");
            if (auto record = fileExportRecord(file)) {
                writer.append(*record);
                ++records;
            }
        },
        walk);
    TextList folders;
    FindSubfolders(root, folders, true, true, walk);
    for (const auto& folder : folders) {
        if (context.stop.stop_requested()) {
            return;
        }
        if (!writer.exportable(folder)) {
            continue;
        }
        auto tag = store.readFolderRecord(folder).value_or("");
        auto memo = memos.readStoredMemo(folder, ObjectKind::Folder).value_or("");
        if (auto record = folderExportRecord(folder, tag, memo)) {
            writer.append(*record);
            ++records;
        }
    }
}

Result<ExportResult> finishExport(ExportWriter& writer, const std::filesystem::path& file,
                                  std::size_t records, bool stopped) {
    if (stopped) {
        return fail(ErrorCode::Cancelled,
                    "the export was stopped; " + file.string() + " was not written");
    }
    if (auto done = writer.finish(); !done) {
        return std::unexpected(done.error());
    }
    ExportResult result{file, {}};
    result.report.objectsWritten = records;
    result.report.failures = std::move(writer.leftOut);
    return result;
}

bool isMountPoint(const std::filesystem::path& folder) {
    struct stat self {
    }, parent{};
    return ::stat(folder.c_str(), &self) == 0 &&
           (folder == folder.root_path() ||
            (::stat((folder / "..").c_str(), &parent) == 0 && self.st_dev != parent.st_dev));
}

}  // namespace

Result<ExportResult> exportFolder(const MaintenanceContext& context,
                                  const std::filesystem::path& programFolder,
                                  const std::filesystem::path& folder,
                                  std::chrono::system_clock::time_point now) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return fail(ErrorCode::NotFound, folder.string() + ": not a folder");
    }
    auto clean = std::filesystem::path(folder).lexically_normal();
    auto file = folderExportFile(programFolder, clean, isMountPoint(clean), exportDateText(now));
    ExportWriter writer(file);
    if (auto opened = writer.open(); !opened) {
        return std::unexpected(opened.error());
    }
    std::size_t records = 0;
    exportTree(context, clean.string(), context.reader, writer, records);
    return finishExport(writer, file, records, context.stop.stop_requested());
}

Result<ExportResult> exportAllDrives(const MaintenanceContext& context,
                                     const std::filesystem::path& programFolder,
                                     const std::vector<Drive>& drives,
                                     std::chrono::system_clock::time_point now) {
    auto ticket = diskJobGate(programFolder).tryEnter("export of all drives");
    if (!ticket) {
        return std::unexpected(ticket.error());
    }
    auto file = allDrivesExportFile(programFolder, exportDateText(now));
    ExportWriter writer(file);
    if (auto opened = writer.open(); !opened) {
        return std::unexpected(opened.error());
    }
    std::size_t records = 0;
    for (const auto& drive : drives) {
        if (context.stop.stop_requested()) {
            break;
        }
        if (context.appendText) {
            context.appendText("正在搜索" + drive.mountPoint.string() +
                               "盘文件并导出所有标签和备注信息,请耐心等待...\r\n");
        }
        struct stat st {};
        if (::stat(drive.mountPoint.c_str(), &st) != 0) {
            continue;
        }
        SameDeviceReader sameDevice(context.reader ? *context.reader : systemDirectoryReader(),
                                    st.st_dev);
        exportTree(context, drive.mountPoint.string(), &sameDevice, writer, records);
    }
    return finishExport(writer, file, records, context.stop.stop_requested());
}

}  // namespace qm
