// The state the whole program shares from start-up to exit, owned by one object that main()
// creates before the main window and destroys after it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/platform/user_services.h"
#include "core/walk/job_slot.h"
#include "core/walk/parallel_walker.h"

namespace qm {

class AppState {
public:
    AppState(std::filesystem::path programFolder, std::vector<std::string> arguments,
             std::unique_ptr<StreamStore> streams, std::unique_ptr<FileIo> files)
        : m_programFolder(std::move(programFolder)),
          m_arguments(std::move(arguments)),
          m_streams(std::move(streams)),
          m_files(std::move(files)),
          m_jobSlot(m_programFolder, *m_files),
          m_walker(m_jobSlot, m_programFolder / kPathFileName) {}

    const std::filesystem::path& programFolder() const { return m_programFolder; }
    const std::vector<std::string>& arguments() const { return m_arguments; }
    StreamStore& streams() { return *m_streams; }
    FileIo& files() { return *m_files; }
    // Knows whether a folder walk or a whole-disk job runs; lets one of each run at a time.
    JobSlot& jobSlot() { return m_jobSlot; }
    // The ten-worker walker with its work queue and path file, one for the whole run.
    ParallelWalker& walker() { return m_walker; }

    // The folders of the default search paths, as read at start-up.
    std::vector<std::string> defaultSearchPaths;
    // In memory from start-up on: the add-parent-tags flag and the font size.
    bool addParentTags = true;
    int fontSize = 9;
    // Where the searches list folders: nullptr for the disk; tests put a reader here that
    // refuses some folders.
    DirectoryReader* folderReader = nullptr;
    // The user's systemd services (the guard's unit); tests put answering ones here.
    std::unique_ptr<UserServices> userServices = makeSystemUserServices();

private:
    std::filesystem::path m_programFolder;
    std::vector<std::string> m_arguments;
    std::unique_ptr<StreamStore> m_streams;
    std::unique_ptr<FileIo> m_files;
    JobSlot m_jobSlot;
    ParallelWalker m_walker;
};

}  // namespace qm
