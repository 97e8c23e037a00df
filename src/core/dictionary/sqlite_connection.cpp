/*
 * Owns SQLite connection and statement handles and turns result codes into qm::Error. Connection
 * opens an existing file or a private in-memory database, optionally filled from a database image,
 * and serialize gives such an image back. prepare hands out move-only Statements that keep the
 * connection's raw handle to read its error message; a statement is used as bind, step until
 * false, then reset before reuse.
 */
#include "core/dictionary/sqlite_connection.h"

#include <sqlite3.h>

#include <cstring>
#include <utility>

namespace qm::sqlite {

Error errorFromSqlite(int code, std::string_view what, std::string_view detail) {
    ErrorCode kind = ErrorCode::Io;
    // The mask keeps the primary code of an extended one: SQLITE_BUSY_SNAPSHOT (517) & 0xff is 5,
    // SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_FULL:
            kind = ErrorCode::VolumeFull;
            break;
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH:
            kind = ErrorCode::AccessDenied;
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            kind = ErrorCode::Busy;
            break;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        // A generic SQLITE_ERROR, such as a bad statement, is classed as invalid data like a
        // damaged file.
        case SQLITE_ERROR:
            kind = ErrorCode::InvalidData;
            break;
        case SQLITE_CANTOPEN:
            kind = ErrorCode::NotFound;
            break;
        case SQLITE_TOOBIG:
            kind = ErrorCode::TooLarge;
            break;
        default:
            break;
    }
    std::string message(what);
    message += ": ";
    // Without a detail the code's generic text stands in.
    message += detail.empty() ? sqlite3_errstr(code) : std::string(detail);
    return Error{kind, std::move(message)};
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The held statement is finalized before the other's is taken; the self-move guard keeps
        // it from finalizing its own handle.
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

Result<void> Statement::bind(int index, std::int64_t value) {
    int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK) {
        return std::unexpected(errorFromSqlite(rc, "tag database", sqlite3_errmsg(m_db)));
    }
    return {};
}

Result<void> Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the call; the
    // explicit size allows views without a terminator.
    int rc =
        sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) {
        return std::unexpected(errorFromSqlite(rc, "tag database", sqlite3_errmsg(m_db)));
    }
    return {};
}

Result<bool> Statement::step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    return std::unexpected(errorFromSqlite(rc, "tag database", sqlite3_errmsg(m_db)));
}

Result<void> Statement::reset() {
    // The reset code is not checked, so this always succeeds; clearing the bindings makes every
    // parameter NULL for the next run.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    return {};
}

std::int64_t Statement::columnInt64(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

std::string Statement::columnText(int column) const {
    // Text is fetched before its byte count, the order SQLite requires; a NULL column comes back
    // as an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    int bytes = sqlite3_column_bytes(m_stmt, column);
    return text == nullptr ? std::string() : std::string(text, static_cast<size_t>(bytes));
}

Connection::Connection(Connection&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

Connection::~Connection() {
    close();
}

void Connection::close() {
    if (m_db != nullptr) {
        // sqlite3_close_v2 defers the close while statements are unfinalized; nulling the handle
        // makes a second close do nothing.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

Result<Connection> Connection::openFile(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file fails (CANTOPEN, NotFound); NOFOLLOW refuses a
    // symbolic link. The handle is wrapped before rc is checked, because a failed open may still
    // return one that must be closed.
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    Connection connection(db);
    if (rc != SQLITE_OK) {
        return std::unexpected(errorFromSqlite(rc, file.string()));
    }
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 2000 ms for a locked database before returning Busy.
    sqlite3_busy_timeout(db, 2000);
    return connection;
}

Result<Connection> Connection::openMemory(std::string_view image) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
    Connection connection(db);
    if (rc != SQLITE_OK) {
        return std::unexpected(errorFromSqlite(rc, "in-memory tag database"));
    }
    if (image.empty()) {
        return connection;
    }
    // The buffer must come from sqlite3_malloc64, because FREEONCLOSE frees it with sqlite3_free.
    auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (buffer == nullptr) {
        return std::unexpected(errorFromSqlite(SQLITE_NOMEM, "in-memory tag database"));
    }
    std::memcpy(buffer, image.data(), image.size());
    // SQLite owns the buffer from here on, also when the call fails.
    rc = sqlite3_deserialize(db, "main", buffer, static_cast<sqlite3_int64>(image.size()),
                             static_cast<sqlite3_int64>(image.size()),
                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    // RESIZEABLE lets the loaded database grow past the image's size as rows are written.
    if (rc != SQLITE_OK) {
        return std::unexpected(errorFromSqlite(rc, "in-memory tag database"));
    }
    return connection;
}

Error Connection::lastError(std::string_view what) const {
    return errorFromSqlite(sqlite3_extended_errcode(m_db), what, sqlite3_errmsg(m_db));
}

Result<void> Connection::exec(const char* sql) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return std::unexpected(lastError("tag database"));
    }
    return {};
}

Result<Statement> Connection::prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement of `sql` is prepared; exec runs every statement in it.
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        return std::unexpected(lastError("tag database"));
    }
    return Statement(m_db, stmt);
}

int Connection::changes() const {
    return sqlite3_changes(m_db);
}

Result<std::string> Connection::serialize() const {
    sqlite3_int64 size = 0;
    // Flags 0 make SQLite return its own copy, which is copied into the string and freed; a null
    // result is reported as out of memory.
    unsigned char* bytes = sqlite3_serialize(m_db, "main", &size, 0);
    if (bytes == nullptr) {
        return std::unexpected(errorFromSqlite(SQLITE_NOMEM, "tag database"));
    }
    std::string image(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    sqlite3_free(bytes);
    return image;
}

}  // namespace qm::sqlite
