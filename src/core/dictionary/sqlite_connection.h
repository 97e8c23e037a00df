// A thin owner of one SQLite connection and its prepared statements, turning result codes into
// qm::Error. Statements take bound parameters only; no value is ever pasted into SQL text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/platform/error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qm::sqlite {

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    ~Statement();

    // Parameters count from 1, as SQLite counts them.
    Result<void> bind(int index, std::int64_t value);
    Result<void> bind(int index, std::string_view text);
    // True when a row is ready, false when the statement is done.
    Result<bool> step();
    Result<void> reset();
    std::int64_t columnInt64(int column) const;
    std::string columnText(int column) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

class Connection {
public:
    Connection() = default;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    ~Connection();

    // An existing database file, read-write; never creates one.
    static Result<Connection> openFile(const std::filesystem::path& file);
    // A private in-memory database, empty or loaded from the bytes of a database file.
    static Result<Connection> openMemory(std::string_view image = {});

    explicit operator bool() const { return m_db != nullptr; }
    Result<void> exec(const char* sql);
    Result<Statement> prepare(const char* sql);
    // Rows changed by the last statement.
    int changes() const;
    // The bytes of the main database as a database file would hold them.
    Result<std::string> serialize() const;
    void close();

private:
    explicit Connection(sqlite3* db) : m_db(db) {}
    Error lastError(std::string_view what) const;

    sqlite3* m_db = nullptr;
};

// Turns a SQLite result code into an error that names `what`.
Error errorFromSqlite(int code, std::string_view what, std::string_view detail = {});

}  // namespace qm::sqlite
