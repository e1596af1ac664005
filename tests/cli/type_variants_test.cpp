// The accounting database belongs to the accounting system, whose column types differ between
// versions and installations. The demo built with other types (dates TIMESTAMP, the organ and
// element codes INTEGER, the amounts DOUBLE PRECISION; or its codes and names CHAR, padded) must
// give, in every generation type, the very files the plain demo gives, and the same log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "data/firebird.h"
#include "data/ini_file.h"
#include "data/packet/reader.h"
#include "demo/demo_home.h"
#include "demo/generator.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::testing;
namespace fs = std::filesystem;

namespace {

// One column definition of the accounting system's tables, retyped; `dates` counts the date
// columns met so far.
using Retipo = std::string (*)(const std::string& table, const std::string& column,
                               const std::string& type, int& dates);

// Every other date column a TIMESTAMP, so that an expression combining two dates meets both
// types; the organ and element codes INTEGER; the amounts DOUBLE PRECISION.
std::string numericTypes(const std::string&, const std::string& column, const std::string& type,
                         int& dates) {
    static const std::regex amount(R"(^NUMERIC\(\d+,2\)$)");
    if ((column == "ORGAO" || column == "ELEMENTO") && type != "VARCHAR(1)") return "INTEGER";
    if (type == "DATE") return ++dates % 2 == 1 ? "TIMESTAMP" : type;
    if (std::regex_match(type, amount)) return "DOUBLE PRECISION";
    return type;
}

// The accounting system's codes and texts that reach the files (organ, unit, element, revenue
// codes, economic categories, document, contract and term numbers, names and descriptions) as
// CHAR, wider than the values, so that each comes padded. The program's own TCEMT_ tables are
// made by the program and keep their types.
std::string charTypes(const std::string& table, const std::string& column, const std::string& type,
                      int&) {
    if (table.starts_with("TCEMT_")) return type;
    static const std::regex varchar(R"(^VARCHAR\((\d+)\)$)");
    static const std::set<std::string> columns = {
        "ORGAO", "UNIDADE", "ELEMENTO", "CODRE", "CODRE_ORIGEM", "CODRE_REF", "COD_TCE",
        "CATEC", "CATEC_ANT", "CFPRO", "CFPRO_ANT", "CHEQN", "CONTRATO", "TERMO", "NUMERO",
        "NUMLICMOD", "MATRICULA", "LEI_PAT", "NOME", "NOMRE", "NOMEAGENCIA", "DOCUMENTO",
        "PRODU", "OBJETO", "OBJETIVO", "DESCRICAO", "DISCR_PAT", "MOTIANU", "HISTO"};
    std::smatch m;
    if ((columns.count(column) || (table == "CONTRATOS" && column == "CODIGO")) &&
        std::regex_match(type, m, varchar))
        return "CHAR(" + std::to_string(std::stoi(m[1].str()) + 8) + ")";
    return type;
}

// The schema script with another installation's column types; procedures and views as they are.
std::string otherInstallation(std::string script, Retipo retipo) {
    static const std::regex column(
        R"(^(\s+|ALTER TABLE (\w+) ADD )(\w+)(\s+)([A-Z]+(?:\(\d+(?:,\d+)?\))?))");
    static const std::regex create(R"(^CREATE TABLE (\w+))");
    std::istringstream in(script);
    std::string out, line, table;
    bool inTable = false;
    int dates = 0;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, create)) {
            inTable = true;
            table = m[1].str();
        }
        if ((inTable || line.rfind("ALTER TABLE", 0) == 0) && std::regex_search(line, m, column) &&
            m[3].str() != "CONSTRAINT" && m[3].str() != "PRIMARY") {
            const std::string tabela = m[2].matched ? m[2].str() : table;
            line = m[1].str() + m[3].str() + m[4].str() +
                   retipo(tabela, m[3].str(), m[5].str(), dates) + m.suffix().str();
        }
        if (line.rfind(");", 0) == 0) inTable = false;
        out += line + '\n';
    }
    return out;
}

// The type code of a column, as the database keeps it (-1 when there is no such column).
int columnType(fb::Connection& conn, const std::string& table, const std::string& column) {
    const auto rows = conn.query(
        "SELECT F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
        "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = ? AND "
        "R.RDB$FIELD_NAME = ?",
        {Value(table), Value(column)});
    return rows.empty() ? -1 : static_cast<int>(rows[0][0].asInt());
}

// Every row of every table of `from` into the table of the same name of `to`, which keeps
// nothing of its own: values bound, so the database converts each to the column's type.
void copyRows(fb::Connection& from, fb::Connection& to) {
    auto tr = to.begin();
    for (const fb::Row& t : from.query("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND "
                                       "RDB$VIEW_BLR IS NULL ORDER BY 1")) {
        const std::string table = t[0].asString();
        std::string columns, marks;
        for (const fb::Row& c :
             from.query("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                        "RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION",
                        {Value(table)})) {
            columns += (columns.empty() ? "" : ", ") + c[0].asString();
            marks += marks.empty() ? "?" : ", ?";
        }
        SCOPED_TRACE(table);
        tr.execute("DELETE FROM " + table);
        fb::Statement insert =
            tr.prepare("INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")");
        for (const fb::Row& row : from.query("SELECT " + columns + " FROM " + table)) {
            fb::Params values(row.values().begin(), row.values().end());
            ASSERT_NO_THROW(insert.execute(values)) << row.values().front().asString();
        }
    }
    tr.commit();
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of `a` about the first one where it differs from `b` (empty when they are equal).
std::string around(const std::string& a, const std::string& b) {
    if (a == b) return {};
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t from = at > 120 ? at - 120 : 0;
    return a.substr(from, 240);
}

// Every file of a folder, by name.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().filename().string()] = contents(e.path());
    return files;
}

// The log's findings without the moment each was logged, the home's folder named "HOME".
std::vector<std::string> findings(const fs::path& home) {
    std::vector<std::string> rows;
    for (const auto& e : fs::recursive_directory_iterator(home)) {
        if (e.path().filename() != "LOG_ERROS.XML") continue;
        const packet::Table log = packet::readPacket(e.path());
        for (const packet::RowId id : log.rows()) {
            std::string row;
            for (int c = 0; c < log.fieldCount(); ++c)
                if (log.fields()[c].name != "DATA" && log.fields()[c].name != "HORA")
                    row += std::string(log.text(id, c)) + '|';
            for (size_t at; (at = row.find(home.string())) != std::string::npos;)
                row.replace(at, home.string().size(), "HOME");
            rows.push_back(row);
        }
    }
    return rows;
}

// One installation's types, and the columns that show its retyping took, with the type code
// each must have.
struct Variante {
    const char* nome;
    Retipo retipo;
    std::vector<std::tuple<const char*, const char*, int>> prova;
};

const Variante kVariantes[] = {
    {"NumericCodesTimestampsAndDoubles",
     numericTypes,
     {{"CADLIC", "DATAE", 35},    // TIMESTAMP
      {"CADLIC", "DTHOM", 12},    // DATE
      {"DESORC", "ORGAO", 8},     // INTEGER
      {"DESPES", "VADEM", 27}}},  // DOUBLE PRECISION
    {"CharCodesAndNames",
     charTypes,
     {{"DESORC", "ORGAO", 14},  // CHAR
      {"DESDIS", "UNIDADE", 14},
      {"RECTAB", "CODRE", 14},
      {"CONTRATOS", "CODIGO", 14},
      {"TABORGAO", "NOME", 14},
      {"TCEMT_CONSMEMBRO", "NOME", 37}}},  // VARCHAR: the program's own table
};

void PrintTo(const Variante& v, std::ostream* os) { *os << v.nome; }

}  // namespace

class CliTypeVariants : public ::testing::TestWithParam<Variante> {};

TEST_P(CliTypeVariants, AnotherInstallationsColumnTypesGiveTheSameFilesInEveryGenerationType) {
    const Variante& variante = GetParam();
    TempDir dir;
    const fs::path plain = dir / "plain", other = dir / "other";
    const CliResult demo = runCli({"demo", "--home", plain.string(), "--quiet"});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;

    // The same home, its accounting database made again under the other types and given the
    // plain one's rows.
    fs::copy(plain, other, fs::copy_options::recursive);
    {
        IniFile norva(other / "NORVA.INI");
        norva.write("NORVA", "Caminho_Base_Dados", (other / "NORVA_8").string() + "/");
        norva.save();
    }
    fs::path fdb;
    for (const auto& e : fs::recursive_directory_iterator(other))
        if (e.path().filename() == "NORVA2014.FDB") fdb = e.path();
    ASSERT_FALSE(fdb.empty());
    fs::remove(fdb);
    demo::buildDatabase(fdb, "schema", "seed/norva.sql", [&](std::string script) {
        return otherInstallation(std::move(script), variante.retipo);
    });
    fb::ConnectParams de, para;
    de.database = (plain / fs::relative(fdb, other)).string();
    para.database = fdb.string();
    {
        auto origem = fb::Connection::open(de);
        auto destino = fb::Connection::open(para);
        ASSERT_NO_FATAL_FAILURE(copyRows(*origem, *destino));
        // The retyping took.
        for (const auto& [tabela, coluna, tipo] : variante.prova)
            EXPECT_EQ(columnType(*destino, tabela, coluna), tipo) << tabela << "." << coluna;
        origem->close();
        destino->close();
    }

    const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
        {{"--type", "orcamento"}, "ORCAMENTO"},
        {{"--type", "carga-inicial"}, "CARGA_INICIAL"},
        {{"--type", "mensal", "--month", "05"}, "MENSAL (05 - MAIO)"},
        {{"--type", "tempestivo", "--date", "15/05/2014"}, "TEMPESTIVO"}};
    for (const auto& [type, folder] : runs) {
        SCOPED_TRACE(folder);
        std::map<std::string, std::string> files[2];
        std::vector<std::string> logs[2];
        for (int i = 0; i < 2; ++i) {
            const fs::path home = i == 0 ? plain : other;
            fs::create_directories(home / "out");
            std::vector<std::string> args = {"export",       "--home",        home.string(),
                                             "--out",        (home / "out").string(),
                                             "--with-empty", "--with-errors", "--quiet"};
            args.insert(args.end(), type.begin(), type.end());
            const CliResult r = runCli(args);
            ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << home << "\n" << r.err << r.out;
            files[i] = filesOf(home / "out" / folder);
            logs[i] = findings(home);
        }
        ASSERT_GT(files[0].size(), 5u);
        for (const auto& [name, bytes] : files[0]) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(files[1].count(name)) << "not written";
            EXPECT_EQ(around(files[1][name], bytes), around(bytes, files[1][name]));
        }
        EXPECT_EQ(files[1].size(), files[0].size());
        EXPECT_EQ(logs[1].size(), logs[0].size());
        for (int i = 0; i < 2; ++i)
            for (const std::string& row : logs[i])
                EXPECT_TRUE(std::count(logs[1 - i].begin(), logs[1 - i].end(), row))
                    << (i == 0 ? "only in the plain demo's log: " : "only in the other's log: ")
                    << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Installations, CliTypeVariants, ::testing::ValuesIn(kVariantes),
                         [](const auto& caso) { return std::string(caso.param.nome); });
