/*
 * Gives each test its own Firebird database file inside a TempDir. For the project schema, the
 * demo/schema .sql scripts run once, in name order, into a template named by a hash of their text,
 * and each test copies and opens that template. For Schema::Empty, or when there is no script, an
 * empty database is created. insert binds its values after checking every name.
 */
#include "tests/support/test_database.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

namespace aplicmt::testing {

namespace fs = std::filesystem;

fs::path sourceDir() {
    if (const char* env = std::getenv("APLICMT_SOURCE_DIR"); env && *env) return env;
    return APLICMT_SOURCE_DIR;
}

namespace {

std::vector<fs::path> schemaFiles() {
    std::vector<fs::path> files;
    const fs::path dir = sourceDir() / "demo" / "schema";
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".sql") files.push_back(e.path());
    // directory_iterator yields entries in no fixed order; sorting gives the name order the
    // scripts run in.
    std::sort(files.begin(), files.end());
    return files;
}

// The template database for the current schema text, built once under a lock so that
// parallel test processes share it.
fs::path templateFor(const std::vector<fs::path>& files) {
    std::string all;
    for (const auto& f : files) all += readFile(f);
    // Any edit to any script changes the hash and so the template's file name, so a template of an
    // older schema is not picked up.
    const size_t hash = std::hash<std::string>{}(all);
    const fs::path dir = fs::temp_directory_path() / "aplicmt-schema-cache";
    fs::create_directories(dir);
    const fs::path db = dir / ("schema-" + std::to_string(hash) + ".fdb");
    const fs::path lockPath = dir / "lock";
    const int fd = ::open(lockPath.c_str(), O_CREAT | O_RDWR, 0600);
    if (fd < 0) throw std::runtime_error("cannot open " + lockPath.string());
    ::flock(fd, LOCK_EX);
    // The first process to take the lock builds the template; the others wait on the lock and then
    // find it present.
    try {
        if (!fs::exists(db)) {
            // Built under a name of this process and renamed only after every script has run, so
            // the final name only appears on a complete database.
            const fs::path tmp = dir / ("building-" + std::to_string(::getpid()) + ".fdb");
            fs::remove(tmp);
            {
                fb::ConnectParams p;
                p.database = tmp.string();
                auto conn = fb::Connection::create(p);
                for (const auto& f : files) {
                    try {
                        conn->executeScript(readFile(f));
                    } catch (const std::exception& e) {
                        throw std::runtime_error(f.string() + ": " + e.what());
                    }
                }
            }
            fs::rename(tmp, db);
        }
    } catch (...) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
        // The lock is given up and its descriptor closed on this error path too, before the
        // exception goes on.
        throw;
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return db;
}

bool plainIdentifier(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '$';
    });
}

}  // namespace

TestDatabase::TestDatabase(Schema schema) {
    file_ = dir_ / "test.fdb";
    if (schema == Schema::Project) {
        const auto files = schemaFiles();
        if (!files.empty()) {
            fs::copy_file(templateFor(files), file_);
            conn_ = fb::Connection::open(params());
            return;
        }
    }
    conn_ = fb::Connection::create(params());
}

fb::ConnectParams TestDatabase::params() const {
    fb::ConnectParams p;
    p.database = file_.string();
    return p;
}

// The example in the header becomes INSERT INTO DESPES (NEMPG, NOME) VALUES (?, ?) with 12 and
// João bound in that order.
void TestDatabase::insert(const std::string& table, std::initializer_list<Col> cols) {
    if (!plainIdentifier(table)) throw std::invalid_argument("bad table name " + table);
    std::string names, marks;
    fb::Params values;
    for (const auto& c : cols) {
        if (!plainIdentifier(c.name)) throw std::invalid_argument(std::string("bad column ") + c.name);
        names += (names.empty() ? "" : ", ") + std::string(c.name);
        marks += marks.empty() ? "?" : ", ?";
        values.push_back(c.value);
    }
    conn_->execute("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", values);
}

}  // namespace aplicmt::testing
