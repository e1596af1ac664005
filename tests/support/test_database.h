// A fresh embedded Firebird database per test, made from the project's schema.
//
// The schema (demo/schema/*.sql in name order) is built once into a template file per
// schema version and copied for each test, so a test pays for a file copy, not for the DDL.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "data/firebird.h"
#include "tests/support/temp_dir.h"

namespace aplicmt::testing {

struct Col {
    const char* name;
    Value value;
};

class TestDatabase {
public:
    enum class Schema { Project, Empty };
    explicit TestDatabase(Schema schema = Schema::Project);

    fb::Connection& conn() { return *conn_; }
    const std::filesystem::path& file() const { return file_; }
    const TempDir& dir() const { return dir_; }
    fb::ConnectParams params() const;

    // insert("DESPES", {{"NEMPG", 12}, {"NOME", "João"}}): one row, values bound.
    void insert(const std::string& table, std::initializer_list<Col> cols);
    void script(const std::string& sql) { conn_->executeScript(sql); }

private:
    TempDir dir_;
    std::filesystem::path file_;
    std::unique_ptr<fb::Connection> conn_;
};

// The folder of the project's sources (for schema files and fixtures).
std::filesystem::path sourceDir();

}  // namespace aplicmt::testing
