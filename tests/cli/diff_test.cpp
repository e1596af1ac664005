// aplicmt diff as a user runs it: two small folders with every kind of difference, then the
// demo's May made twice, and made again after one row of the database was corrected.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "data/firebird.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/pastas_comparadas.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::testing;
namespace fs = std::filesystem;

TEST(CliDiff, TextNamesEachFileAndRecordAndTheExitCodeSaysWhat) {
    // Each test gets its own temporary folder, with the earlier and later folders beneath it.
    TempDir dir;
    const std::string antes = (dir / "antes").string(), depois = (dir / "depois").string();
    pastasComparadas(antes, depois);

    // The expected exit code is 2 even though some files differ, so an unreadable file outranks
    // plain differences.
    CliResult r = runCli({"diff", antes, depois});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // The unreadable file's line carries the reader's reason, which names the file.
    const std::string ilegivel = "EMPENHO.XML: ilegível: ";
    // The wording of the reader's reason is not fixed by the test: only the prefix is located, and
    // its line is checked and then cut out.
    const size_t linha = r.out.find(ilegivel);
    ASSERT_NE(linha, std::string::npos) << r.out;
    const size_t fim = r.out.find('\n', linha);
    // The reason text after the prefix must name the file again; substr clamps the count at the
    // end of the output.
    EXPECT_NE(r.out.substr(linha + ilegivel.size(), fim - linha).find("EMPENHO.XML"),
              std::string::npos);
    // With the unreadable line spliced out, the rest must match exactly. Files come in name order
    // and each changed record lists its key columns, with changed columns indented beneath it as
    // old -> new.
    EXPECT_EQ(r.out.substr(0, linha) + r.out.substr(fim + 1),
              "CONTA_BANCARIA.XML: novo (1 registro)\n"
              "LANCAMENTO_CONTABIL_DIARIO_TCE.XML: alterado (3 antes, 3 depois): 1 incluído, 1 "
              "excluído, 1 alterado\n"
              "  + incluído: ECTCE_Codigo=\"82211000000\", MCC_Data=\"31/05/2014\", "
              "TMC_Codigo=\"2\", LCDTCE_NumSequencial=\"105\"\n"
              "  - excluído: ECTCE_Codigo=\"62211000000\", MCC_Data=\"31/05/2014\", "
              "TMC_Codigo=\"6\", LCDTCE_NumSequencial=\"104\"\n"
              "  ~ alterado: ECTCE_Codigo=\"11111190100\", MCC_Data=\"31/05/2014\", "
              "TMC_Codigo=\"2\", LCDTCE_NumSequencial=\"53\"\n"
              "      LCDTCE_ValorCredito: \"150.00\" -> \"175.00\"\n"
              "      LCDTCE_Historico: \"Pagamento da OP 13\" -> \"Pagamento da OP 14\"\n"
              "LEIAME.XML: fora do catálogo, não comparado\n"
              "MOVIMENTO_BANCO.XML: removido (1 registro)\n"
              "ORGAO.XML: igual\n"
              "Total: 6 arquivos: 1 igual(is), 1 alterado(s), 1 novo(s), 1 removido(s), 1 fora "
              "do catálogo, 1 ilegível(is); registros: 1 incluído, 1 excluído, 1 alterado\n");
    // The unreadable file's reason also reaches stderr.
    EXPECT_NE(r.err.find("EMPENHO.XML"), std::string::npos) << r.err;

    // One invocation and the exit code it must produce.
    struct Caso {
        std::vector<std::string> args;
        int saida;
    };
    const std::string lanc = antes + "/LANCAMENTO_CONTABIL_DIARIO_TCE.XML";
    // Cases: --only accepts a lowercase name and a name without .XML. A file compared with itself
    // gives 0, and a missing path gives 2. Mixing a folder with a file, a missing operand, an
    // unknown format, or an --only name found in neither folder gives 64.
    const Caso casos[] = {
        {{"diff", antes, depois, "--only", "orgao.xml"}, 0},
        {{"diff", antes, depois, "--only", "LANCAMENTO_CONTABIL_DIARIO_TCE.XML"}, 1},
        {{"diff", antes, depois, "--only", "CONTA_BANCARIA", "--quiet"}, 1},
        {{"diff", lanc, lanc}, 0},
        {{"diff", lanc, depois + "/LANCAMENTO_CONTABIL_DIARIO_TCE.XML"}, 1},
        {{"diff", antes, (dir / "nenhuma").string()}, 2},
        {{"diff", lanc, (dir / "NENHUM.XML").string()}, 2},
        {{"diff", antes, lanc}, 64},
        {{"diff", antes}, 64},
        {{"diff", antes, depois, "--format", "xml"}, 64},
        {{"diff", antes, depois, "--only", "NAO_EXISTE"}, 64},
    };
    for (const Caso& c : casos) {
        // The last argument labels any failure, so each case can be told apart.
        SCOPED_TRACE(c.args.back());
        r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.saida) << r.out << r.err;
        // --quiet empties stdout, but the exit code still reports the new file as 1.
        if (c.args.back() == "--quiet") {
            EXPECT_EQ(r.out, "");
        }
    }

    // JSON output keeps the text mode's exit code of 2.
    r = runCli({"diff", antes, depois, "--format", "json"});
    EXPECT_EQ(r.exitCode, 2);
    const auto doc = nlohmann::json::parse(r.out);
    EXPECT_FALSE(doc.at("iguais").get<bool>());
    ASSERT_EQ(doc.at("arquivos").size(), 6u);
    // Index 2 is the journal file because sorting by name puts EMPENHO.XML at index 1, between
    // CONTA_BANCARIA.XML and it.
    const auto& l = doc.at("arquivos").at(2);
    EXPECT_EQ(l.at("arquivo"), "LANCAMENTO_CONTABIL_DIARIO_TCE.XML");
    EXPECT_EQ(l.at("situacao"), "alterado");
    EXPECT_EQ(l.at("alterados").at(0).at("chave").at("LCDTCE_NumSequencial"), "53");
    // Changed columns keep the text order, so LCDTCE_Historico follows LCDTCE_ValorCredito at
    // index 1.
    EXPECT_EQ(l.at("alterados").at(0).at("colunas").at(1),
              nlohmann::json::parse(R"({"coluna": "LCDTCE_Historico", "antes": "Pagamento da OP )"
                                    R"(13", "depois": "Pagamento da OP 14"})"));
    // The included record carries its position in the later file, here 3.
    EXPECT_EQ(l.at("incluidos").at(0).at("linha_depois"), 3);
    EXPECT_EQ(doc.at("arquivos").at(1).at("situacao"), "ilegível");
    EXPECT_EQ(doc.at("totais").at("registros_alterados"), 1);
}

TEST(CliDiff, TheDemosMayAgainstItselfAndAfterOneCorrectedHistory) {
    TempDir dir;
    const fs::path home = dir / "home";
    // demo builds the home folder that the exports read from.
    ASSERT_EQ(runCli({"demo", "--home", home.string()}).exitCode, 0);
    const std::string pasta = "MENSAL (05 - MAIO)";
    // Exports May for entity 1 into dir/out and returns the path of the month folder created
    // inside. Exit 1 is accepted as well as 0.
    auto exporta = [&](const std::string& out) {
        fs::create_directories(dir / out);
        const CliResult r =
            runCli({"export", "--home", home.string(), "--out", (dir / out).string(), "--type",
                    "mensal", "--month", "05", "--entity", "1"});
        EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.out << r.err;
        return (dir / out / pasta).string();
    };
    // Two exports from an unchanged database must produce identical folders.
    const std::string primeira = exporta("primeira"), segunda = exporta("segunda");

    CliResult r = runCli({"diff", primeira, segunda, "--format", "json"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    auto doc = nlohmann::json::parse(r.out);
    // More than 20 files guards against a near-empty export passing as equal.
    EXPECT_GT(doc.at("arquivos").size(), 20u);
    for (const auto& a : doc.at("arquivos")) EXPECT_EQ(a.at("situacao"), "igual") << a.dump();

    // One entry line of May whose entry, account and month hold no other line gets another
    // history: the journal names that line by its key and the history as the only column.
    int sequencia = 0;
    std::string conta;
    {
        // The demo's Firebird database is opened directly to change one row underneath the
        // exporter.
        fb::ConnectParams p;
        p.database = (home / "NORVA_8" / "ARQ2014" / "NORVA2014.FDB").string();
        auto conn = fb::Connection::open(p);
        // May is the half-open range from 1 May to 1 June. The range is appended twice because the
        // query has four placeholders: two outer and two in the NOT EXISTS subquery.
        const fb::Params maio = {Value(Date{2014, 5, 1}), Value(Date{2014, 6, 1})};
        fb::Params params = maio;
        params.insert(params.end(), maio.begin(), maio.end());
        // This picks the lowest-sequence row for UG 1 in May with a non-empty DISCRI and a
        // matching account. No other May row may share its sequence and account, so the key found
        // in the diff points to this row alone.
        const auto linhas = conn->query(
            "SELECT FIRST 1 A.ID, A.SEQUENCIA, A.BALCO FROM CONDIA_TCE A INNER JOIN CONPLA_TCE B "
            "ON B.BALCO = A.BALCO WHERE A.UG = 1 AND A.DATAE >= ? AND A.DATAE < ? AND A.IE IN "
            "(33,32,10,4,34) AND A.DISCRI > '' AND NOT EXISTS (SELECT 1 FROM CONDIA_TCE Z WHERE "
            "Z.UG = A.UG AND Z.SEQUENCIA = A.SEQUENCIA AND Z.BALCO = A.BALCO AND Z.ID <> A.ID "
            "AND Z.DATAE >= ? AND Z.DATAE < ?) ORDER BY A.SEQUENCIA",
            params);
        ASSERT_EQ(linhas.size(), 1u);
        sequencia = static_cast<int>(linhas[0]["SEQUENCIA"].asInt());
        conta = linhas[0]["BALCO"].asString();
        // Only DISCRI changes, and the row is chosen by ID.
        conn->execute("UPDATE CONDIA_TCE SET DISCRI = ? WHERE ID = ?",
                      {Value("Histórico corrigido"), linhas[0]["ID"]});
        conn->close();
    }
    const std::string corrigida = exporta("corrigida");
    // The comparison is against the first export, so the one change shows as exit 1.
    r = runCli({"diff", primeira, corrigida, "--format", "json"});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    doc = nlohmann::json::parse(r.out);
    // Gathers every file that is not igual; only the journal file may appear.
    std::vector<std::string> mudaram;
    for (const auto& a : doc.at("arquivos"))
        if (a.at("situacao") != "igual") mudaram.push_back(a.at("arquivo"));
    ASSERT_EQ(mudaram, std::vector<std::string>{"LANCAMENTO_CONTABIL_DIARIO_TCE.XML"}) << r.out;
    EXPECT_EQ(doc.at("totais").at("registros_alterados"), 1);
    EXPECT_EQ(doc.at("totais").at("registros_incluidos"), 0);
    EXPECT_EQ(doc.at("totais").at("registros_excluidos"), 0);
    // SEQUENCIA must surface as LCDTCE_NumSequencial and BALCO as ECTCE_Codigo. DISCRI must be the
    // only changed column, named LCDTCE_Historico.
    for (const auto& a : doc.at("arquivos")) {
        if (a.at("situacao") != "alterado") continue;
        const auto& reg = a.at("alterados").at(0);
        EXPECT_EQ(reg.at("chave").at("LCDTCE_NumSequencial"), std::to_string(sequencia));
        EXPECT_EQ(reg.at("chave").at("ECTCE_Codigo"), conta);
        ASSERT_EQ(reg.at("colunas").size(), 1u);
        EXPECT_EQ(reg.at("colunas").at(0).at("coluna"), "LCDTCE_Historico");
        EXPECT_EQ(reg.at("colunas").at(0).at("depois"), "Histórico corrigido");
    }
}
