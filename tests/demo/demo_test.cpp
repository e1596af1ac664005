/*
 * Checks the demonstration home that createDemoHome builds and the data generator behind it. The
 * tests open the result the way the program does, through NORVA.INI in the program folder, the
 * parameter INI and XML packets, and the law form's item lists. They check that a second run
 * replaces the demo but keeps user exports, that any trace of another installation is refused
 * untouched, and that generation depends only on its seed. They also check which planted data
 * faults block a May run, and that the court's packet tables match their manifest. A checksum
 * query over the main tables stands in for comparing whole databases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/config.h"
#include "data/ini_file.h"
#include "data/packet/file_lookup.h"
#include "data/packet/reader.h"
#include "data/validadores.h"
#include "demo/court_tables.h"
#include "demo/demo_files.h"
#include "demo/demo_home.h"
#include "registers/cadastros.h"
#include "registers/registro.h"
#include "tests/support/temp_dir.h"

namespace aplicmt::demo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Restores the program folder the tests changed.
struct ProgramFolderGuard {
    // The program folder is global state; resetting it here keeps a failed test from leaking its
    // folder into later ones.
    ~ProgramFolderGuard() { setProgramFolder({}); }
};

// Connection parameters naming only the database file, with the other fields left at their
// defaults.
fb::ConnectParams fileParams(const fs::path& file) {
    fb::ConnectParams p;
    p.database = file.string();
    return p;
}

// A fingerprint of the generated rows: amounts, keys and texts of the main tables.
std::string checksum(const fs::path& db) {
    // Each query returns one row with one value; the values are joined with semicolons, so any
    // change in counts, sums or keyed texts changes the string.
    auto conn = fb::Connection::open(fileParams(db));
    std::string out;
    // Concatenated key columns are hashed and reduced modulo a fixed number before summing, so the
    // fingerprint follows row contents and not only totals.
    for (const char* sql : {
             "SELECT COUNT(*) FROM DESPES",
             "SELECT SUM(VADEM) FROM DESPES",
             "SELECT SUM(MOD(HASH(NEMPG || FICHA || DATAE || CODIF), 1000003)) FROM DESPES",
             "SELECT COUNT(*) FROM RECEIT",
             "SELECT SUM(VAREC) FROM RECEIT",
             "SELECT SUM(MOD(HASH(FICHA || CONTA || DTLAN), 1000003)) FROM RECEIT",
             "SELECT SUM(MOD(HASH(NOME || COALESCE(INSMF, '-')), 1000003)) FROM DESFOR",
             "SELECT COUNT(*) FROM CONDIA_TCE",
             "SELECT SUM(DEBIT) FROM CONDIA_TCE",
             "SELECT SUM(MOD(HASH(BALCO || DATAE), 1000003)) FROM CONDIA_TCE",
         })
        out += conn->query(sql).at(0)[0].asString() + ";";
    return out;
}

// The demo database sits under the installation folder in the folder for the 2014 exercise.
fs::path databaseOf(const fs::path& home) {
    return home / "NORVA_8" / "ARQ2014" / "NORVA2014.FDB";
}

// The home path contains a blank, which checks that every path the demo writes and reads survives
// spaces.
TEST(DemoHome, CreatesWhatTheProgramOpens) {
    TempDir dir;
    ProgramFolderGuard guard;
    const fs::path home = dir / "casa demo";
    const DemoResult r = createDemoHome({home, {}});
    EXPECT_GT(r.stats.of("DESPES"), 0u);
    EXPECT_GT(r.stats.of("CONDIA_TCE"), 0u);

    // Everything is found the way the program finds it: NORVA.INI in the program folder.
    setProgramFolder(home);
    auto conn = fb::Connection::open(conexaoParams());
    EXPECT_EQ(conn->query("SELECT MEXER FROM CADCLI").at(0)[0].asString(), "2014");
    EXPECT_EQ(conn->query("SELECT NROSCRIPT FROM VERSAO").at(0)[0].asString(), "7401");
    EXPECT_EQ(conn->query("SELECT COUNT(*) FROM TABEMPRESA").at(0)[0].asString(), "4");
    auto plano = fb::Connection::open(planoParams());
    EXPECT_EQ(
        plano->query("SELECT EXERC_INICIAL FROM ESTADOS_PCASP WHERE UF = 'MT'").at(0)[0].asString(),
        "2014");

    // The accounting system's parameter folder must hold TCEMTPARAM.INI, and its CAMINHO must
    // point to an existing folder.
    const IniFile tcemt(fs::path(CaminhoDB("D")) / "TCEMTPARAM.INI");
    EXPECT_EQ(tcemt.read("TCEMT", "TIPOARQUIVO"), "2");
    EXPECT_EQ(tcemt.read("TCEMT", "REFERENCIA"), "4");
    EXPECT_EQ(tcemt.read("TCEMT", "ENTIDADE"), "0");
    EXPECT_TRUE(fs::is_directory(tcemt.read("TCEMT", "CAMINHO")));

    // PARAM_TCEMT.XML holds one row whose LOCAL_APLIC is the base folder for the court's yearly
    // XML tables.
    const auto param = packet::readPacket(home / "PARAM_TCEMT.XML");
    ASSERT_EQ(param.rowCount(), 1u);
    const std::string localAplic(param.text(param.row(0), param.field("LOCAL_APLIC")));
    // The folder is formed by plain concatenation, so LOCAL_APLIC must end in a separator.
    EXPECT_TRUE(fs::exists(fs::path(localAplic + "XML TCE/2014/") / "TIPO_ORGAO.XML"));
    // The disposal types of the accounting system, where the disposal-type mapping reads them.
    EXPECT_EQ(packet::readPacket(fs::path(CaminhoDB("TD")) / "TCEPR_TIPO_BAIXA_BENS.XML").rowCount(),
              6u);

    // The demo's laws hold items of the law form's lists: a law opens with its sphere and
    // its nature shown.
    {
        // A choice provider that never picks a row, so building the form asks nothing of a user.
        struct SemEscolha : registers::Escolhas {
            std::optional<packet::RowId> escolhe(registers::TipoEscolha, const std::string&,
                                                 const packet::Table&) override {
                return std::nullopt;
            }
        } semEscolha;
        RecordingInteraction ui;
        const registers::Descricao& leis = *registers::cadastroDoItem("01.00");
        // The law form is built from the register item 01.00 against the demo database and the
        // 2014 court tables.
        registers::Registro form(leis, *conn, ui, semEscolha, localAplic + "XML TCE/2014/");
        const auto esferas = form.itens(*form.campo("ESFERA"));
        const auto naturezas = form.itens(*form.campo("NATUREZA"));
        ASSERT_FALSE(naturezas.empty());
        // Every law: those of the budget units and those of the plan, guidelines and budget.
        const auto rows = conn->query("SELECT DISTINCT ESFERA, NATUREZA FROM TCEMT_LEI");
        // More than one distinct pair shows that laws of both kinds were generated.
        ASSERT_GT(rows.size(), 1u);
        for (const auto& lei : rows) {
            EXPECT_NE(std::find(esferas.begin(), esferas.end(), lei[0].asString()), esferas.end())
                << lei[0].asString();
            EXPECT_NE(std::find(naturezas.begin(), naturezas.end(), lei[1].asString()),
                      naturezas.end())
                << lei[1].asString();
        }
    }

    // The accounting system's own tool opens it too, with the program's login (the embedded
    // engine locks the file: close ours first).
    conn->close();
    plano->close();
    // The external tool is optional; when the shell cannot find it the check is logged and skipped
    // rather than failed.
    if (std::system("command -v isql-fb > /dev/null 2>&1") == 0) {
        const fs::path script = dir.write("q.sql", "SELECT 'ANO=' || MEXER FROM CADCLI;\n");
        const fs::path out = dir / "isql.out";
        // Paths are single-quoted for the shell, since the home and temp paths may contain blanks.
        const std::string cmd = "isql-fb -user QTDNORVA8 -password wtxk -i '" + script.string() +
                                "' '" + databaseOf(home).string() + "' > '" + out.string() +
                                "' 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << testing::readFile(out);
        EXPECT_NE(testing::readFile(out).find("ANO=2014"), std::string::npos)
            << testing::readFile(out);
    } else {
        GTEST_LOG_(INFO) << "isql-fb is not on PATH; its check is skipped";
    }
}

// A second run with another seed must give different rows, must keep files the user put in the XML
// folder, and must leave no working entries behind.
TEST(DemoHome, RunningAgainReplacesTheDemoAndKeepsTheExports) {
    TempDir dir;
    const fs::path home = dir / "demo";
    createDemoHome({home, {.seed = 1}});
    const std::string first = checksum(databaseOf(home));
    // Stands in for an export the user made between runs.
    std::ofstream(home / "XML" / "MINHA_EXPORTACAO.XML") << "<x/>";

    createDemoHome({home, {.seed = 2}});
    const std::string second = checksum(databaseOf(home));
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::exists(home / "XML" / "MINHA_EXPORTACAO.XML"));  // the user's exports stay
    // No entry whose name contains the demo's working prefix may remain in the home after a
    // finished run.
    for (const auto& e : fs::directory_iterator(home))
        EXPECT_EQ(e.path().filename().string().find(".aplicmt-demo-"), std::string::npos)
            << e.path();
}

// A database file the demo did not create makes creation throw with a message in Portuguese,
// leaving the file as it was.
TEST(DemoHome, RefusesAFolderWithAnotherInstallation) {
    TempDir dir;
    fs::create_directories(dir / "NORVA_8" / "ARQ2014");
    std::ofstream(dir / "NORVA_8" / "ARQ2014" / "NORVA2014.FDB") << "dados reais";
    try {
        createDemoHome({dir.path(), {}});
        FAIL() << "a foreign installation was replaced";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("não foi criada pela demonstração"),
                  std::string::npos);
    }
    // Proves the foreign file was not overwritten.
    EXPECT_EQ(testing::readFile(dir / "NORVA_8" / "ARQ2014" / "NORVA2014.FDB"), "dados reais");
}

// Each case runs in a fresh folder holding only that one entry, so every name alone must be enough
// to stop the demo.
TEST(DemoHome, RefusesAnyTraceOfAnInstallationInAnyLetterCase) {
    // Each entry the demo would replace, alone and in other letter cases; `pasta` is a folder.
    const struct {
        const char* nome;
        bool pasta;
    } casos[] = {{"norva.ini", false}, {"Norva.Ini", false}, {"norva_8", true},
                 {"APLIC", true},      {"aplic", true},      {"param_tcemt.xml", false},
                 {"PARAM_TCEMT.XML", false}};
    // SCOPED_TRACE tags any failure with the entry name that caused it.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TempDir dir;
        const fs::path alvo = dir / c.nome;
        if (c.pasta) {
            fs::create_directories(alvo);
            std::ofstream(alvo / "dado.txt") << "do usuário";
        } else {
            std::ofstream(alvo) << "do usuário";
        }
        EXPECT_THROW(createDemoHome({dir.path(), {}}), std::exception);
        EXPECT_EQ(testing::readFile(c.pasta ? alvo / "dado.txt" : alvo), "do usuário");
        // The refusal must come before the demo creates its own working folder.
        EXPECT_FALSE(fs::exists(dir / ".aplicmt-demo"));
    }
}

// Two databases built with seed 42 must have equal fingerprints and one with seed 43 a different
// one, so generation depends on the seed alone.
TEST(Generator, SameSeedSameRowsAndOtherSeedOtherRows) {
    TempDir dir;
    // Builds an empty database from the schema and seed script, generates a municipality at scale
    // 2, closes it, and returns its checksum.
    auto make = [&](const std::string& name, uint64_t seed) {
        const fs::path db = dir / name;
        buildDatabase(db, "schema", "seed/norva.sql");
        auto conn = fb::Connection::open(fileParams(db));
        generateMunicipality(*conn, {.seed = seed, .scale = 2});
        conn->close();
        return checksum(db);
    };
    const std::string a = make("a.fdb", 42);
    EXPECT_EQ(make("b.fdb", 42), a);
    EXPECT_NE(make("c.fdb", 43), a);
}

// The checks a run makes before its first file; a count above zero stops a MENSAL run of May
// for the city hall (carried-over commitments, sources of funds, organ codes, payments).
struct BlockingCheck {
    // Short description printed when a check fails.
    const char* name;
    // A query returning a single count; any count other than "0" means the fault is present.
    const char* sql;
};
// Five checks: carried-over commitments without a former classification, budget sources of funds
// not matching execution, organ codes longer than two characters, payments up to May without
// apportionment, and May revenue differing between budget and journal.
const BlockingCheck kBlockingChecks[] = {
    {"restos a pagar sem classificação anterior",
     "SELECT COUNT(*) FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE "
     "SUBSTRING(B.BALCO FROM 1 FOR 4) "
     "= '3211' AND (A.CODLO_ANT IS NULL OR A.CATEC_ANT IS NULL OR A.CFPRO_ANT IS NULL)"},
    {"fonte do orçamento diferente da execução",
     "SELECT COUNT(*) FROM DESORC O WHERE NOT EXISTS (SELECT 1 FROM DESDIS D WHERE D.FICHA = "
     "O.FICHA AND "
     "COALESCE(D.FONINDUSO, '') = COALESCE(O.FONINDUSO, '') AND COALESCE(D.FONGRUPO, '') = "
     "COALESCE(O.FONGRUPO, '') AND COALESCE(D.FONCODIGO, '') = COALESCE(O.FONCODIGO, '') AND "
     "COALESCE(D.FONRO, '') = COALESCE(O.FONRO, ''))"},
    {"código de órgão com mais de 2 caracteres",
     "SELECT COUNT(*) FROM TABORGAO WHERE UPPER(NOME) NOT LIKE '%EXTRA%' AND PODER <> 99 AND "
     "CHAR_LENGTH(ORGAO) > 2"},
    {"pagamento até maio sem rateio",
     "SELECT COUNT(*) FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON RP.ORDPG = ORDPAG.ORDPG WHERE "
     "ID IS NULL "
     "AND ORDPAG.COMP = 'S' AND EXTRACT(MONTH FROM ORDPAG.DTPAG) <= '05' AND EXTRACT(YEAR FROM "
     "ORDPAG.DTPAG) "
     "= '2014'"},
    {"receita de maio do orçamento diferente do diário",
     "SELECT COUNT(*) FROM RDB$DATABASE WHERE (SELECT SUM(VAREC) FROM RECEIT INNER JOIN RECDIS ON "
     "RECDIS.FICHA = RECEIT.FICHA WHERE RECEIT.DTLAN >= '01.05.2014' AND RECEIT.DTLAN <= "
     "'31.05.2014' AND "
     "EXTRA = 'N' AND RECDIS.EMPRESA = 1) IS DISTINCT FROM (SELECT SUM(CREDI) - SUM(DEBIT) FROM "
     "CONDIA_TCE "
     "WHERE DATAE >= '01.05.2014' AND DATAE <= '31.05.2014' AND (BALCO LIKE '4%' OR BALCO LIKE "
     "'9%') AND IE "
     "NOT IN ('33', '34') AND UG = 1)"},
};

// Generates once without and once with blocking faults; without them every check must count zero.
TEST(Generator, DefaultFaultsWarnButDoNotBlockTheMayRunOfTheCityHall) {
    TempDir dir;
    // A separate database per pass, so faults of the blocking pass cannot reach the other.
    for (const bool blocking : {false, true}) {
        const fs::path db = dir / (blocking ? "com.fdb" : "sem.fdb");
        buildDatabase(db, "schema", "seed/norva.sql");
        auto conn = fb::Connection::open(fileParams(db));
        generateMunicipality(*conn, {.seed = 7, .scale = 1, .blockingFaults = blocking});
        int blocked = 0;
        for (const auto& c : kBlockingChecks) {
            const auto n = conn->query(c.sql).at(0)[0].asString();
            if (!blocking) {
                EXPECT_EQ(n, "0") << c.name;
            }
            // Counts how many checks found their fault, in either pass.
            blocked += n != "0";
        }
        if (blocking) {
            // In the blocking pass four of the five checks trip; the revenue comparison stays at
            // zero.
            EXPECT_EQ(blocked, 4) << "every blocking fault but the revenue check";
        }

        // The faults that only warn or withhold a file are there in both cases.
        EXPECT_EQ(
            conn->query("SELECT COUNT(*) FROM TABORGAO GROUP BY ORGAO HAVING COUNT(*) > 1").size(),
            1u);
        // Exactly one November payment is left without apportionment, a fault that does not touch
        // the May run.
        EXPECT_EQ(
            conn->query(
                    "SELECT ORDPAG.ORDPG FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON RP.ORDPG = "
                    "ORDPAG.ORDPG WHERE ID IS NULL AND EXTRACT(MONTH FROM DTPAG) = 11")
                .size(),
            1u);
        // Supplier documents are checked as CNPJ when CODTIP is "01" and as CPF otherwise.
        int validos = 0, invalidos = 0;
        for (const auto& row :
             conn->query("SELECT INSMF, CODTIP FROM DESFOR WHERE INSMF IS NOT NULL")) {
            const std::string doc = row[0].asString();
            const bool ok = row[1].asString() == "01" ? ValidaCNPJ(doc) : ValidaCPF(doc);
            (ok ? validos : invalidos)++;
        }
        EXPECT_GE(invalidos, 2);
        // At least two invalid documents are planted, but valid ones outnumber them more than
        // tenfold.
        EXPECT_GT(validos, 10 * invalidos);
        EXPECT_NE(
            conn->query("SELECT COUNT(*) FROM DESFOR WHERE NOME LIKE '%ç%' OR NOME LIKE '%ã%' OR "
                        "NOME LIKE '%ô%' OR NOME LIKE '%é%'")
                .at(0)[0]
                .asString(),
            "0");
    }
}

// Checks that the May pension annexes have a positive value in every group and that the typed
// annex tables have May rows for the city hall.
TEST(Generator, PensionAnnexesOfMayFillEveryGroupAndTheTypedTablesHaveMay) {
    TempDir dir;
    const fs::path db = dir / "anexos.fdb";
    buildDatabase(db, "schema", "seed/norva.sql");
    auto conn = fb::Connection::open(fileParams(db));
    generateMunicipality(*conn, {.seed = 3, .scale = 1});
    // Liquidated and withheld (values 2 and 6) of every group, summed over the entities.
    for (const char* tabela : {"TCEMT_ANX_VII", "TCEMT_ANX_VIII"})
        for (const char* grupo : {"ED", "SA", "FU", "DE"})
            for (const char* valor : {"2", "6"}) {
                // Builds column names such as ED_VALOR2 from the group and value number.
                const std::string coluna = std::string(grupo) + "_VALOR" + valor;
                const auto soma = conn->query("SELECT SUM(" + coluna + ") FROM " + tabela +
                                              " WHERE MES = '05' AND ANO = '2014'");
                EXPECT_GT(soma.at(0)[0].asDecimal(), (Decimal{0, 2})) << tabela << " " << coluna;
            }
    // May's balance carried from April in the city hall's education row.
    const auto vii = conn->query(
        "SELECT ED_VALOR1, ED_VALOR5 FROM TCEMT_ANX_VII WHERE ENTIDADE = 1 AND MES = '05'");
    // The city hall has one education row for May, with values 1 and 5 both positive.
    ASSERT_EQ(vii.size(), 1u);
    EXPECT_GT(vii[0][0].asDecimal(), (Decimal{0, 2}));
    EXPECT_GT(vii[0][1].asDecimal(), (Decimal{0, 2}));
    // Annexes filtered by MES and ANO text columns.
    for (const char* t : {"XXIII", "XXX", "XXXII", "XXXIII", "XXXIV", "XLI", "XLII"})
        EXPECT_FALSE(conn->query(std::string("SELECT 1 FROM TCEMT_ANX_") + t +
                                 " WHERE ENTIDADE = 1 AND MES = '05' AND ANO = '2014'")
                         .empty())
            << t;
    // Annexes without month columns are filtered on the month of their DATA column instead.
    for (const char* t : {"XXIV", "XXV", "XXIX"})
        EXPECT_FALSE(conn->query(std::string("SELECT 1 FROM TCEMT_ANX_") + t +
                                 " WHERE ENTIDADE = 1 AND EXTRACT(MONTH FROM DATA) = 5")
                         .empty())
            << t;
    // These annexes must also hold rows for entity 3, not only for the city hall.
    for (const char* t : {"XXXII", "XXXIII", "XXXIV", "XLI"})
        EXPECT_FALSE(
            conn->query(std::string("SELECT 1 FROM TCEMT_ANX_") + t + " WHERE ENTIDADE = 3")
                .empty())
            << t;
}

// Writes the court tables for 2014 and checks that each manifest entry yields one packet, found
// regardless of name case, with the manifest's fields and rows.
TEST(CourtTables, PacketsLoadWithTheManifestColumns) {
    TempDir dir;
    const auto files = writeCourtTables(2014, dir.path());
    const auto manifest = courtManifest(2014);
    ASSERT_EQ(files.size(), manifest.size());
    for (const auto& entry : manifest) {
        // Found the way the program asks for it, whatever the case of the name.
        const auto path = packet::findFileNoCase(dir.path(), entry.table + ".xml");
        ASSERT_TRUE(path) << entry.table;
        const auto table = packet::readPacket(*path);
        ASSERT_EQ(table.fields(), entry.fields) << entry.table;
        // The written packet keeps as many rows as loading the same table directly.
        EXPECT_EQ(table.rowCount(), loadCourtTable(2014, entry).rowCount());
        EXPECT_GT(table.rowCount(), 0u) << entry.table;
    }
    // Spot-checks two tables for a known key each, opened by names in different letter cases.
    const auto bancos = packet::readPacket(dir / "banco.xml");
    EXPECT_TRUE(bancos.locate({"BCO_CODIGO"}, {"001"}));
    const auto receitas = packet::readPacket(dir / "ESPECIFICACAO_RECEITA.xml");
    EXPECT_TRUE(receitas.locate({"ESPRC_CODIGO"}, {"9.7.2.7.21.01.02"}));
}

}  // namespace
}  // namespace aplicmt::demo
