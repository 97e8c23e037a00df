// Platform seams that fail on demand, since tests run as root and the disk refuses nothing.
// Each wraps the real service and lets a test say which calls fail and with what error.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/platform/transfer_io.h"

namespace qm::test {

// Append: one piece added to a file opened by openAtomic (the rule sees the final file's path).
// Create: a new file, folder or link of a transfer (the rule sees the new entry's path); Times:
// its time set.
enum class Op { Read, Write, Remove, List, Size, Rename, Append, Lock, Create, Times };

// Decides per call: an error to return instead of doing it, or nullopt to pass it through.
using FaultRule = std::function<std::optional<Error>(Op op, const std::filesystem::path& path,
                                                     std::string_view name)>;

// A rule that fails every call of `op` on paths containing `pathPart` with `code`.
FaultRule failOn(Op op, std::string pathPart, ErrorCode code = ErrorCode::AccessDenied);

// The rule of a failing service may be changed while walk workers call it: the rule is swapped
// under a lock and each call runs the rule it found.
class GuardedRule {
public:
    explicit GuardedRule(FaultRule rule) : m_rule(std::make_shared<FaultRule>(std::move(rule))) {}
    void set(FaultRule rule);
    std::optional<Error> check(Op op, const std::filesystem::path& path,
                               std::string_view name) const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const FaultRule> m_rule;
};

class FailingStreamStore final : public StreamStore {
public:
    explicit FailingStreamStore(StreamStore& real, FaultRule rule = {})
        : m_real(real), m_rule(std::move(rule)) {}
    void setRule(FaultRule rule) { m_rule.set(std::move(rule)); }

    Result<std::string> read(const std::filesystem::path& object, std::string_view name) override;
    Result<void> write(const std::filesystem::path& object, std::string_view name,
                       std::string_view value) override;
    Result<void> remove(const std::filesystem::path& object, std::string_view name) override;
    Result<std::vector<std::string>> list(const std::filesystem::path& object) override;
    Result<std::uint64_t> size(const std::filesystem::path& object, std::string_view name) override;

private:
    std::optional<Error> fault(Op op, const std::filesystem::path& p, std::string_view name) const {
        return m_rule.check(op, p, name);
    }
    StreamStore& m_real;
    GuardedRule m_rule;
};

class FailingFileIo final : public FileIo {
public:
    explicit FailingFileIo(FileIo& real, FaultRule rule = {})
        : m_real(real), m_rule(std::move(rule)) {}
    void setRule(FaultRule rule) { m_rule.set(std::move(rule)); }

    Result<std::string> readFile(const std::filesystem::path& file) override;
    Result<void> writeFile(const std::filesystem::path& file, std::string_view bytes) override;
    Result<void> removeFile(const std::filesystem::path& file) override;
    Result<void> rename(const std::filesystem::path& from,
                        const std::filesystem::path& to) override;
    // Op::Write refuses the opening, Op::Append each piece written (the first refusal fails the
    // writer, which then never puts its file in place).
    Result<std::unique_ptr<AtomicFileWriter>> openAtomic(const std::filesystem::path& file,
                                                         Durability durability) override;
    // Op::Lock refuses the opening of a locked file.
    Result<LockedFile> openLocked(const std::filesystem::path& file) override;

private:
    std::optional<Error> fault(Op op, const std::filesystem::path& p) const {
        return m_rule.check(op, p, {});
    }
    FileIo& m_real;
    GuardedRule m_rule;
};

// Op::Create refuses a new entry, Op::Times its time, Op::Remove a removal.
class FailingTransferIo final : public TransferIo {
public:
    explicit FailingTransferIo(TransferIo& real, FaultRule rule = {})
        : m_real(real), m_rule(std::move(rule)) {}
    void setRule(FaultRule rule) { m_rule.set(std::move(rule)); }

    Result<void> copyFile(const std::filesystem::path& source,
                          const std::filesystem::path& target) override;
    Result<void> createFolder(const std::filesystem::path& target,
                              const std::filesystem::path& model) override;
    Result<void> copyLink(const std::filesystem::path& source,
                          const std::filesystem::path& target) override;
    Result<void> createEmptyFile(const std::filesystem::path& target) override;
    Result<void> copyTimes(const std::filesystem::path& source,
                           const std::filesystem::path& target) override;
    Result<void> removeEntry(const std::filesystem::path& entry) override;

private:
    Result<void> checked(Op op, const std::filesystem::path& path,
                         const std::function<Result<void>()>& real) const;
    TransferIo& m_real;
    GuardedRule m_rule;
};

}  // namespace qm::test
