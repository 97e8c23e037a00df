// data/taglist.edb: the tag table (父ID, 本ID, 标签内容) in a single file, optionally protected by
// a password. Unencrypted it is a plain SQLite file, changed in place inside one transaction at a
// time. Encrypted it is the sealed image of a SQLite database held in memory; every change is
// made in memory and the whole file is then replaced atomically. Either way a failure or a crash
// in the middle of a change leaves the table as it was before the change.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/dictionary/sealed_file.h"
#include "core/dictionary/tag_record.h"
#include "core/platform/error.h"
#include "core/platform/file_io.h"

namespace qm {

struct TagDatabaseOptions {
    // Key-derivation costs for a new password.
    sealed::KdfLimits kdf = sealed::KdfLimits::interactive();
    // Called inside a rewrite after each record is added, with the number added so far; an error
    // returned here aborts the rewrite. A seam for tests to fail or crash in mid-rewrite.
    std::function<Result<void>(std::size_t recordsWritten)> afterRecordWritten;
};

class TagDatabase {
public:
    // `io` writes the encrypted file and the new-file image; it must outlive the database.
    TagDatabase(FileIo& io, std::filesystem::path file, TagDatabaseOptions options = {});
    ~TagDatabase();
    TagDatabase(const TagDatabase&) = delete;
    TagDatabase& operator=(const TagDatabase&) = delete;

    const std::filesystem::path& file() const { return m_file; }
    bool exists() const;
    // From the file's first bytes, without a password. InvalidData for a file that is neither.
    Result<bool> isEncrypted() const;

    // First run: a new, empty, unencrypted table, and the folder for it. Refuses to replace an
    // existing file.
    Result<void> create();
    // Opens the file for the rest of the run; `password` is ignored for an unencrypted file.
    // WrongPassword leaves the database closed and the file untouched.
    Result<void> open(std::string_view password);
    bool isOpen() const;
    // Whether the open database is encrypted.
    bool isEncryptedOpen() const;
    void close();
    // Whether `password` opens the encrypted file (always true for an unencrypted one).
    Result<void> checkPassword(std::string_view password) const;

    // Reads the file again after another program changed it (an encrypted file is opened with
    // the key it was opened with; a plain one is read afresh by every query anyway).
    Result<void> reload();

    // Every record in stored order.
    Result<std::vector<TagRecord>> loadAll() const;
    Result<int> count() const;
    // Clears the table and adds the records in order, as one change.
    Result<void> replaceAll(std::span<const TagRecord> records);
    // Writes the text of the first record whose 本ID is `id`; NotFound when there is none.
    Result<void> setText(int id, std::string_view text);
    // Gives back the space of deleted records.
    Result<void> compact();
    // A non-empty password encrypts (or re-encrypts) the file, an empty one decrypts it; the
    // file is replaced atomically and keeps its old form when that fails.
    Result<void> setPassword(std::string_view password);

private:
    struct State;
    Result<void> requireOpen() const;
    Result<void> change(const std::function<Result<void>()>& edit);
    Result<void> persistSealed();
    Result<void> openPlain();
    Result<void> openSealed(std::string_view bytes, sealed::Key key);

    FileIo& m_io;
    std::filesystem::path m_file;
    TagDatabaseOptions m_options;
    std::unique_ptr<State> m_state;
};

}  // namespace qm
