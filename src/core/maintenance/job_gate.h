// Lets one whole-disk job run at a time, across every Quillmark process of one program folder:
// the jobs share the drive list and rewrite records everywhere, so a second one is refused with
// the name of the one that runs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

class JobGate {
public:
    // Held while the job runs; leaving the scope lets the next job in.
    class Ticket {
    public:
        Ticket(Ticket&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
        Ticket& operator=(Ticket&&) = delete;
        ~Ticket();

    private:
        friend class JobGate;
        explicit Ticket(int fd) : m_fd(fd) {}
        int m_fd;
    };

    explicit JobGate(std::filesystem::path lockFile) : m_lockFile(std::move(lockFile)) {}

    // ErrorCode::Busy when another job holds the gate.
    Result<Ticket> tryEnter(std::string_view jobName) const;

private:
    std::filesystem::path m_lockFile;
};

// The gate of the program folder's whole-disk jobs.
JobGate diskJobGate(const std::filesystem::path& programFolder);

}  // namespace qm
