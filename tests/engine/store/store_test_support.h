#pragma once
// Helpers for the store tests: a temporary folder per test and a direct SQLite
// connection that looks at the database file behind the store's back.

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace nf::test {

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() /
                 ("nf_store_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
                  std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A second connection to a database file; every statement failure is a test failure.
class Db {
public:
    explicit Db(const std::filesystem::path& file) {
        const int rc = sqlite3_open_v2(file.string().c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                       nullptr);
        if (rc != SQLITE_OK) ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errstr(rc);
    }
    ~Db() { sqlite3_close(m_db); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        }
        sqlite3_free(error);
    }

    // First column of the first row as text, "<no row>" when there is none. Parameters
    // are bound as text, byte for byte.
    std::string text(const std::string& sql, std::initializer_list<std::string> params = {}) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return "<error>";
        }
        int index = 1;
        for (const std::string& param : params) {
            sqlite3_bind_text(stmt, index++, param.data(), static_cast<int>(param.size()), SQLITE_TRANSIENT);
        }
        std::string out = "<no row>";
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const char* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out = value ? std::string(value, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))) : "<null>";
        } else if (rc != SQLITE_DONE) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            out = "<error>";
        }
        sqlite3_finalize(stmt);
        return out;
    }

    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

}  // namespace nf::test
