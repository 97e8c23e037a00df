/*
 * Stores the tag table in one SQLite file, which is either opened in place or, when the file is
 * sealed, unsealed into an in-memory connection. For a sealed file, the serialised image is sealed
 * and written back after each change. open, reload and the private openPlain and openSealed build
 * a fresh State only after the schema check passes, so a failed open leaves the database closed
 * and a failed reload keeps the old State. Every query and change first passes requireOpen. Writes
 * go through change, which wraps the edit in one transaction and, for a sealed file, calls
 * persistSealed to write the file and keep memory equal to it.
 */
#include "core/dictionary/tag_database.h"

#include <fmt/format.h>

#include <limits>
#include <optional>
#include <system_error>

#include "core/dictionary/sqlite_connection.h"
#include "core/platform/log.h"

namespace qm {

namespace {

// The first 16 bytes of every SQLite database file, the final NUL included; the explicit length
// keeps that NUL inside the view.
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

constexpr const char* kCreateTable =
    "CREATE TABLE taglist (\"父ID\" INTEGER NOT NULL, \"本ID\" INTEGER NOT NULL, "
    "\"标签内容\" VARCHAR(20) NOT NULL)";
// Lists the table's column names in declaration order; checkSchema compares them with the three
// dictionary field names.
constexpr const char* kColumns = "SELECT name FROM pragma_table_info('taglist') ORDER BY cid";
// Rows come back in rowid order, which loadAll treats as the stored order.
constexpr const char* kSelectAll =
    "SELECT \"父ID\", \"本ID\", \"标签内容\" FROM taglist ORDER BY rowid";
constexpr const char* kCount = "SELECT count(*) FROM taglist";
constexpr const char* kDeleteAll = "DELETE FROM taglist";
constexpr const char* kInsert =
    "INSERT INTO taglist (\"父ID\", \"本ID\", \"标签内容\") VALUES (?1, ?2, ?3)";
// Only the row with the lowest rowid among those sharing the given 本ID is changed, so duplicate
// ids get a single update.
constexpr const char* kSetText =
    "UPDATE taglist SET \"标签内容\" = ?1 WHERE rowid = "
    "(SELECT rowid FROM taglist WHERE \"本ID\" = ?2 ORDER BY rowid LIMIT 1)";

// Succeeds only when taglist has exactly the columns 父ID, 本ID, 标签内容 in that order. A missing table
// yields no rows and so fails the comparison, while a failing step is reported as InvalidData
// naming the file.
Result<void> checkSchema(sqlite::Connection& db, const std::filesystem::path& file) {
    auto columns = db.prepare(kColumns);
    if (!columns) {
        return std::unexpected(columns.error());
    }
    std::vector<std::string> names;
    // step gives an error, false when the rows are done, or true with a row ready to read.
    for (;;) {
        auto row = columns->step();
        if (!row) {
            return std::unexpected(Error{ErrorCode::InvalidData,
                                         "not a tag database (" + row.error().message + ")",
                                         file.string()});
        }
        if (!*row) {
            break;
        }
        names.push_back(columns->columnText(0));
    }
    // Extra, missing or reordered columns all make the two lists differ.
    const std::vector<std::string> expected{dictionary::kParentIdField, dictionary::kIdField,
                                            dictionary::kTextField};
    if (names != expected) {
        return fail(ErrorCode::InvalidData, "holds no tag table", file.string());
    }
    return {};
}

// Narrows a stored 64-bit id to int. `row` is the zero-based record index, used only in the
// message; for example, value 2147483648 at index 3 gives "tag record 3: id 2147483648 out of
// range".
Result<int> toId(std::int64_t value, size_t row) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return fail(ErrorCode::InvalidData,
                    fmt::format("tag record {}: id {} out of range", row, value));
    }
    return static_cast<int>(value);
}

}  // namespace

// Exists only while the database is open: isOpen tests its presence, so replacing or resetting it
// is how opening and closing take effect.
struct TagDatabase::State {
    sqlite::Connection db;
    std::optional<sealed::Key> key;  // set while the open database is encrypted
    // persistSealed reopens the connection from this image when a write fails, so it is kept equal
    // to what the file holds.
    std::string image;               // encrypted: the plain bytes of what the file holds
};

TagDatabase::TagDatabase(FileIo& io, std::filesystem::path file, TagDatabaseOptions options)
    : m_io(io), m_file(std::move(file)), m_options(std::move(options)) {}

TagDatabase::~TagDatabase() = default;

bool TagDatabase::exists() const {
    std::error_code ec;
    return std::filesystem::exists(m_file, ec);
}

// The sealed format is tested before the SQLite header, and a read error of the file is passed on
// unchanged.
Result<bool> TagDatabase::isEncrypted() const {
    auto bytes = m_io.readFile(m_file);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    if (sealed::isSealed(*bytes)) {
        return true;
    }
    if (bytes->starts_with(kSqliteMagic)) {
        return false;
    }
    return fail(ErrorCode::InvalidData, "not a tag database", m_file.string());
}

// The empty table is built in memory and its serialised image written through the FileIo, so the
// new file is a complete database from a single write.
Result<void> TagDatabase::create() {
    if (exists()) {
        return fail(ErrorCode::InvalidArgument, "already exists", m_file.string());
    }
    auto db = sqlite::Connection::openMemory();
    if (!db) {
        return std::unexpected(db.error());
    }
    if (auto made = db->exec(kCreateTable); !made) {
        return made;
    }
    auto image = db->serialize();
    if (!image) {
        return std::unexpected(image.error());
    }
    return m_io.writeFile(m_file, *image);
}

// Closing first means every failure below leaves the database closed. An unsealed file must start
// with the SQLite header. A sealed one needs a non-empty password, and an error from Key::forFile
// is returned as it stands.
Result<void> TagDatabase::open(std::string_view password) {
    close();
    auto bytes = m_io.readFile(m_file);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    if (!sealed::isSealed(*bytes)) {
        if (!bytes->starts_with(kSqliteMagic)) {
            return fail(ErrorCode::InvalidData, "not a tag database", m_file.string());
        }
        return openPlain();
    }
    if (password.empty()) {
        return fail(ErrorCode::WrongPassword,
                    "the tag database is encrypted: a password is needed");
    }
    auto key = sealed::Key::forFile(*bytes, password);
    if (!key) {
        return std::unexpected(key.error());
    }
    return openSealed(*bytes, std::move(*key));
}

// Follows the file's current form rather than the one it was opened in: a file that is now
// unsealed is reopened plainly, while a sealed file needs the key kept from the earlier open.
Result<void> TagDatabase::reload() {
    if (auto open = requireOpen(); !open) {
        return open;
    }
    auto bytes = m_io.readFile(m_file);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    if (!sealed::isSealed(*bytes)) {
        return openPlain();
    }
    // A database opened from a plain file has no key with which to unseal a file that another
    // program has since sealed.
    if (!m_state->key) {
        return fail(ErrorCode::WrongPassword,
                    "another program encrypted the tag database: restart to give its password",
                    m_file.string());
    }
    // Copied because openSealed takes the key by value; if unsealing fails, the current State
    // keeps its own key.
    sealed::Key key = *m_state->key;
    return openSealed(*bytes, std::move(key));
}

// Opens a connection on the file itself; the new State replaces the old one only after the schema
// check.
Result<void> TagDatabase::openPlain() {
    auto db = sqlite::Connection::openFile(m_file);
    if (!db) {
        return std::unexpected(db.error());
    }
    if (auto schema = checkSchema(*db, m_file); !schema) {
        return schema;
    }
    m_state = std::make_unique<State>();
    m_state->db = std::move(*db);
    return {};
}

// Unseals with `key`, opens the plain image in memory and keeps both key and image in the new
// State for later persistSealed calls.
Result<void> TagDatabase::openSealed(std::string_view bytes, sealed::Key key) {
    auto image = sealed::unseal(bytes, key);
    if (!image) {
        return std::unexpected(image.error());
    }
    auto db = sqlite::Connection::openMemory(*image);
    if (!db) {
        return std::unexpected(db.error());
    }
    if (auto schema = checkSchema(*db, m_file); !schema) {
        return schema;
    }
    m_state = std::make_unique<State>();
    m_state->db = std::move(*db);
    m_state->key = std::move(key);
    m_state->image = std::move(*image);
    return {};
}

bool TagDatabase::isOpen() const {
    return m_state != nullptr;
}

bool TagDatabase::isEncryptedOpen() const {
    // True when open and holding a key, that is, when opened from a sealed file or sealed since by
    // setPassword.
    return m_state != nullptr && m_state->key;
}

void TagDatabase::close() {
    m_state.reset();
}

// An unsealed file passes whatever the password. For a sealed file, the result is that of
// Key::forFile, and the key it returns is discarded.
Result<void> TagDatabase::checkPassword(std::string_view password) const {
    auto bytes = m_io.readFile(m_file);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    if (!sealed::isSealed(*bytes)) {
        return {};
    }
    auto key = sealed::Key::forFile(*bytes, password);
    if (!key) {
        return std::unexpected(key.error());
    }
    return {};
}

Result<void> TagDatabase::requireOpen() const {
    if (!isOpen()) {
        return fail(ErrorCode::NotOpen,
                    "the tag database is not open (wrong or missing password); nothing was stored");
    }
    return {};
}

// Each row's ids are narrowed by toId; the first failing row or step ends the load with its error,
// and no partial list is returned.
Result<std::vector<TagRecord>> TagDatabase::loadAll() const {
    if (auto open = requireOpen(); !open) {
        return std::unexpected(open.error());
    }
    auto select = m_state->db.prepare(kSelectAll);
    if (!select) {
        return std::unexpected(select.error());
    }
    std::vector<TagRecord> records;
    for (;;) {
        auto row = select->step();
        if (!row) {
            return std::unexpected(row.error());
        }
        if (!*row) {
            return records;
        }
        auto parentId = toId(select->columnInt64(0), records.size());
        auto id = toId(select->columnInt64(1), records.size());
        if (!parentId || !id) {
            // When both ids fail, the 父ID error is the one reported.
            return std::unexpected(parentId ? id.error() : parentId.error());
        }
        records.push_back({*parentId, *id, select->columnText(2)});
    }
}

Result<int> TagDatabase::count() const {
    if (auto open = requireOpen(); !open) {
        return std::unexpected(open.error());
    }
    auto select = m_state->db.prepare(kCount);
    if (!select) {
        return std::unexpected(select.error());
    }
    auto row = select->step();
    if (!row) {
        return std::unexpected(row.error());
    }
    return static_cast<int>(select->columnInt64(0));
}

// Runs `edit` inside one BEGIN IMMEDIATE transaction, which takes the write lock at once rather
// than at the first write. A failure of the edit or of COMMIT is rolled back and returned. Only
// after a commit is a sealed database written out, so the file never receives an uncommitted
// change.
Result<void> TagDatabase::change(const std::function<Result<void>()>& edit) {
    if (auto open = requireOpen(); !open) {
        return open;
    }
    sqlite::Connection& db = m_state->db;
    if (auto begun = db.exec("BEGIN IMMEDIATE"); !begun) {
        return begun;
    }
    Result<void> done = edit();
    if (done) {
        done = db.exec("COMMIT");
    }
    if (!done) {
        // The failed change is what is reported; a refused rollback leaves SQLite to discard the
        // transaction when the connection goes.
        logIfFailed("rolling back a failed change of the tag dictionary", db.exec("ROLLBACK"));
        return done;
    }
    // For a plain file, the commit itself has already stored the change.
    return m_state->key ? persistSealed() : Result<void>{};
}

// Serialises the committed in-memory database, seals it with the current key and writes the file;
// on success the image becomes the new restore point. On failure the connection is rebuilt from
// the previous image, undoing the committed change in memory. If even that fails, the database is
// closed so it cannot show rows the file lacks.
Result<void> TagDatabase::persistSealed() {
    auto image = m_state->db.serialize();
    Result<void> written = image ? m_io.writeFile(m_file, sealed::seal(*image, *m_state->key))
                                 : Result<void>(std::unexpected(image.error()));
    if (written) {
        m_state->image = std::move(*image);
        return {};
    }
    // The file still holds the last image; so must the database in memory.
    auto restored = sqlite::Connection::openMemory(m_state->image);
    if (restored) {
        m_state->db = std::move(*restored);
    } else {
        close();
    }
    return written;
}

// The delete and every insert share one change, so a failing insert or hook rolls the table back
// to its earlier rows. A single prepared insert is bound and stepped per record, and the hook
// receives the count so far, for example 1 after the first record.
Result<void> TagDatabase::replaceAll(std::span<const TagRecord> records) {
    return change([&]() -> Result<void> {
        if (auto cleared = m_state->db.exec(kDeleteAll); !cleared) {
            return cleared;
        }
        auto insert = m_state->db.prepare(kInsert);
        if (!insert) {
            return std::unexpected(insert.error());
        }
        for (size_t n = 0; n < records.size(); ++n) {
            const TagRecord& record = records[n];
            Result<void> bound = insert->bind(1, record.parentId);
            if (bound) {
                bound = insert->bind(2, record.id);
            }
            if (bound) {
                bound = insert->bind(3, record.text);
            }
            auto stepped = bound ? insert->step() : Result<bool>(std::unexpected(bound.error()));
            if (!stepped) {
                return std::unexpected(stepped.error());
            }
            // The next bind reports a statement that could not be reset.
            logIfFailed("resetting the tag insert statement", insert->reset());
            if (m_options.afterRecordWritten) {
                if (auto hook = m_options.afterRecordWritten(n + 1); !hook) {
                    return hook;
                }
            }
        }
        return {};
    });
}

// changes() counts the rows the UPDATE touched. A count of 0 means no record has that 本ID, and
// returning NotFound makes change roll back the transaction.
Result<void> TagDatabase::setText(int id, std::string_view text) {
    return change([&]() -> Result<void> {
        auto update = m_state->db.prepare(kSetText);
        if (!update) {
            return std::unexpected(update.error());
        }
        Result<void> bound = update->bind(1, text);
        if (bound) {
            bound = update->bind(2, id);
        }
        auto stepped = bound ? update->step() : Result<bool>(std::unexpected(bound.error()));
        if (!stepped) {
            return std::unexpected(stepped.error());
        }
        if (m_state->db.changes() == 0) {
            return fail(ErrorCode::NotFound, fmt::format("no tag with 本ID {}", id));
        }
        return {};
    });
}

// VACUUM runs outside change because SQLite refuses it inside a transaction; for a sealed file the
// compacted image is then written out like any other change.
Result<void> TagDatabase::compact() {
    if (auto open = requireOpen(); !open) {
        return open;
    }
    if (auto vacuumed = m_state->db.exec("VACUUM"); !vacuumed) {
        return vacuumed;
    }
    return m_state->key ? persistSealed() : Result<void>{};
}

// An empty password on a plain database does nothing. An empty password on an encrypted one writes
// the plain image and reopens the file plainly. A non-empty password derives a new key, writes the
// sealed image and, when coming from a plain file, switches to an in-memory connection. The key
// and image in State change only after the write succeeded.
Result<void> TagDatabase::setPassword(std::string_view password) {
    if (auto open = requireOpen(); !open) {
        return open;
    }
    if (password.empty() && !m_state->key) {
        return {};
    }
    auto image = m_state->db.serialize();
    if (!image) {
        return std::unexpected(image.error());
    }
    if (password.empty()) {
        // A plain database file is exactly the serialised image.
        if (auto written = m_io.writeFile(m_file, *image); !written) {
            return written;
        }
        // Closing drops the in-memory connection and key before openPlain; if openPlain fails, the
        // database stays closed.
        close();
        return openPlain();
    }
    // A fresh key from the password under the configured derivation limits, used both to encrypt a
    // plain file and to re-encrypt with a new password.
    auto key = sealed::Key::derive(password, m_options.kdf);
    if (!key) {
        return std::unexpected(key.error());
    }
    if (auto written = m_io.writeFile(m_file, sealed::seal(*image, *key)); !written) {
        return written;
    }
    if (!m_state->key) {
        // The plain connection still reads the replaced file; continue in memory.
        auto db = sqlite::Connection::openMemory(*image);
        if (!db) {
            close();
            return std::unexpected(db.error());
        }
        m_state->db = std::move(*db);
    }
    m_state->key = std::move(*key);
    m_state->image = std::move(*image);
    return {};
}

}  // namespace qm
