#include "support/failing_platform.h"

namespace qm::test {

namespace {

class FailingAtomicWriter final : public AtomicFileWriter {
public:
    FailingAtomicWriter(std::unique_ptr<AtomicFileWriter> real, const GuardedRule& rule,
                        std::filesystem::path file)
        : m_real(std::move(real)), m_rule(rule), m_file(std::move(file)) {}

    Result<void> append(std::string_view bytes) override {
        if (!m_error) {
            m_error = m_rule.check(Op::Append, m_file, {});
        }
        if (m_error) {
            return std::unexpected(*m_error);
        }
        return m_real->append(bytes);
    }
    Result<void> commit() override {
        if (m_error) {
            return std::unexpected(*m_error);  // the real writer removes its temporary
        }
        return m_real->commit();
    }

private:
    std::unique_ptr<AtomicFileWriter> m_real;
    const GuardedRule& m_rule;
    std::filesystem::path m_file;
    std::optional<Error> m_error;
};

}  // namespace

FaultRule failOn(Op op, std::string pathPart, ErrorCode code) {
    return [op, pathPart = std::move(pathPart), code](Op called, const std::filesystem::path& path,
                                                      std::string_view) -> std::optional<Error> {
        if (called == op && path.string().find(pathPart) != std::string::npos) {
            return Error{code, "refused by the test", path.string()};
        }
        return std::nullopt;
    };
}

void GuardedRule::set(FaultRule rule) {
    auto next = std::make_shared<const FaultRule>(std::move(rule));
    std::lock_guard lock(m_mutex);
    m_rule = std::move(next);
}

std::optional<Error> GuardedRule::check(Op op, const std::filesystem::path& path,
                                        std::string_view name) const {
    std::shared_ptr<const FaultRule> rule;
    {
        std::lock_guard lock(m_mutex);
        rule = m_rule;
    }
    return *rule ? (*rule)(op, path, name) : std::nullopt;
}

Result<std::string> FailingStreamStore::read(const std::filesystem::path& o, std::string_view n) {
    if (auto e = fault(Op::Read, o, n)) {
        return std::unexpected(*e);
    }
    return m_real.read(o, n);
}

Result<void> FailingStreamStore::write(const std::filesystem::path& o, std::string_view n,
                                       std::string_view v) {
    if (auto e = fault(Op::Write, o, n)) {
        return std::unexpected(*e);
    }
    return m_real.write(o, n, v);
}

Result<void> FailingStreamStore::remove(const std::filesystem::path& o, std::string_view n) {
    if (auto e = fault(Op::Remove, o, n)) {
        return std::unexpected(*e);
    }
    return m_real.remove(o, n);
}

Result<std::vector<std::string>> FailingStreamStore::list(const std::filesystem::path& o) {
    if (auto e = fault(Op::List, o, {})) {
        return std::unexpected(*e);
    }
    return m_real.list(o);
}

Result<std::uint64_t> FailingStreamStore::size(const std::filesystem::path& o, std::string_view n) {
    if (auto e = fault(Op::Size, o, n)) {
        return std::unexpected(*e);
    }
    return m_real.size(o, n);
}

Result<std::string> FailingFileIo::readFile(const std::filesystem::path& f) {
    if (auto e = fault(Op::Read, f)) {
        return std::unexpected(*e);
    }
    return m_real.readFile(f);
}

Result<void> FailingFileIo::writeFile(const std::filesystem::path& f, std::string_view bytes) {
    if (auto e = fault(Op::Write, f)) {
        return std::unexpected(*e);
    }
    return m_real.writeFile(f, bytes);
}

Result<void> FailingFileIo::removeFile(const std::filesystem::path& f) {
    if (auto e = fault(Op::Remove, f)) {
        return std::unexpected(*e);
    }
    return m_real.removeFile(f);
}

Result<void> FailingFileIo::rename(const std::filesystem::path& from,
                                   const std::filesystem::path& to) {
    if (auto e = fault(Op::Rename, from)) {
        return std::unexpected(*e);
    }
    return m_real.rename(from, to);
}

Result<std::unique_ptr<AtomicFileWriter>> FailingFileIo::openAtomic(
    const std::filesystem::path& file, Durability durability) {
    if (auto e = fault(Op::Write, file)) {
        return std::unexpected(*e);
    }
    auto real = m_real.openAtomic(file, durability);
    if (!real) {
        return real;
    }
    return std::make_unique<FailingAtomicWriter>(std::move(*real), m_rule, file);
}

Result<LockedFile> FailingFileIo::openLocked(const std::filesystem::path& file) {
    if (auto e = fault(Op::Lock, file)) {
        return std::unexpected(*e);
    }
    return m_real.openLocked(file);
}

Result<void> FailingTransferIo::checked(Op op, const std::filesystem::path& path,
                                        const std::function<Result<void>()>& real) const {
    if (auto e = m_rule.check(op, path, {})) {
        return std::unexpected(*e);
    }
    return real();
}

Result<void> FailingTransferIo::copyFile(const std::filesystem::path& source,
                                         const std::filesystem::path& target) {
    return checked(Op::Create, target, [&] { return m_real.copyFile(source, target); });
}

Result<void> FailingTransferIo::createFolder(const std::filesystem::path& target,
                                             const std::filesystem::path& model) {
    return checked(Op::Create, target, [&] { return m_real.createFolder(target, model); });
}

Result<void> FailingTransferIo::copyLink(const std::filesystem::path& source,
                                         const std::filesystem::path& target) {
    return checked(Op::Create, target, [&] { return m_real.copyLink(source, target); });
}

Result<void> FailingTransferIo::createEmptyFile(const std::filesystem::path& target) {
    return checked(Op::Create, target, [&] { return m_real.createEmptyFile(target); });
}

Result<void> FailingTransferIo::copyTimes(const std::filesystem::path& source,
                                          const std::filesystem::path& target) {
    return checked(Op::Times, target, [&] { return m_real.copyTimes(source, target); });
}

Result<void> FailingTransferIo::removeEntry(const std::filesystem::path& entry) {
    return checked(Op::Remove, entry, [&] { return m_real.removeEntry(entry); });
}

}  // namespace qm::test
