// The whole job as a user runs it: a demo home, then the ORÇAMENTO, CARGA INICIAL, TEMPESTIVO
// (the demo's procurements, sent on 15/05/2014) and MENSAL runs of the built tool. The demo carries
// deliberate faults, so some files are withheld; what is written must read back and carry exactly
// the columns its layout declares.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/firebird.h"
#include "data/packet/reader.h"
#include "export/engine/layout.h"
#include "export/exportadores.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::testing;
namespace fs = std::filesystem;

namespace {

// One line of the file list the export prints.
struct Listed {
    std::string arquivo;
    long registros = 0;
    std::string status;
    // Files with errors are withheld, and empty ones skipped without --with-empty.
    bool expectWritten() const {
        return registros > 0 && status.find("COM ERROS") == std::string::npos;
    }
};

std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

std::vector<Listed> fileList(const std::string& out) {
    std::vector<Listed> list;
    std::istringstream in(out);
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("Arquivo\t", 0) == 0) {
            inTable = true;
            continue;
        }
        if (line.rfind("Erros:", 0) == 0) break;
        if (!inTable) continue;
        const auto cells = split(line, '\t');
        EXPECT_GE(cells.size(), 5u) << line;
        if (cells.size() < 5) continue;
        list.push_back({cells[0], std::stol(cells[2]), cells.size() > 5 ? cells[5] : ""});
    }
    return list;
}

// "Erros: N\tAdvertências: M" of the summary.
std::pair<int, int> summary(const std::string& out) {
    const auto at = out.find("Erros: ");
    if (at == std::string::npos) return {-1, -1};
    const auto cells = split(out.substr(at, out.find('\n', at) - at), '\t');
    if (cells.size() != 2) return {-1, -1};
    return {std::stoi(cells[0].substr(cells[0].find(' ') + 1)),
            std::stoi(cells[1].substr(cells[1].find(' ') + 1))};
}

// The packet's fieldtype a layout column is written with.
std::string_view fieldType(engine::ColumnClass c) {
    return c == engine::ColumnClass::Integer ? "i4"
           : c == engine::ColumnClass::Text  ? "string"
                                             : "?";
}

// The FIELDS of a written packet against its registered layout, one column at a time so a
// mismatch names the column.
void expectFieldsMatchLayout(const fs::path& file) {
    SCOPED_TRACE(file.string());
    const engine::Layout* layout = engine::findLayout(file.filename().string());
    ASSERT_NE(layout, nullptr) << "no layout registered for " << file.filename();
    packet::Table table;
    try {
        table = packet::readPacket(file);
    } catch (const packet::PacketError& e) {
        FAIL() << e.what();
    }
    const auto& fields = table.fields();
    ASSERT_EQ(fields.size(), layout->columns.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        const engine::Column& c = layout->columns[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fields[i].name, c.name);
        EXPECT_EQ(packet::className(fields[i]), fieldType(c.type));
        EXPECT_EQ(fields[i].width, c.type == engine::ColumnClass::Text ? c.width : 0);
        EXPECT_EQ(fields[i].required, c.required);
    }
}

bool isPdf(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::toupper);
    return ext == ".PDF";
}

struct ExportCase {
    std::vector<std::string> args;
    std::string folder;
};

// A demo home made by the tool in `home`, and an empty output folder `out`.
void makeDemo(const fs::path& home, const fs::path& out) {
    registerExporters();
    fs::create_directories(out);
    const CliResult demo = runCli({"demo", "--home", home.string()});
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
}

// A run of the demo home that keeps every file (--with-empty --with-errors), and the files it
// must write with rows.
struct RunOfFiles {
    std::vector<std::string> args;
    std::string folder;
    std::vector<const char*> files;
};

// Makes each run and checks that each of its files is there with rows and exactly the columns of
// its layout; the printed output of each run, in order.
std::vector<std::string> filesKeptWithRows(const fs::path& home, const fs::path& out,
                                           const std::vector<RunOfFiles>& runs) {
    std::vector<std::string> outputs;
    for (const RunOfFiles& c : runs) {
        SCOPED_TRACE(c.folder);
        std::vector<std::string> args = {"export",     "--home",       home.string(),  "--out",
                                         out.string(), "--with-empty", "--with-errors"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = runCli(args);
        EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.err << r.out;
        for (const char* f : c.files) {
            SCOPED_TRACE(f);
            const fs::path file = out / c.folder / f;
            if (!fs::is_regular_file(file)) {
                ADD_FAILURE() << "not written\n" << r.out;
                continue;
            }
            expectFieldsMatchLayout(file);
            EXPECT_GT(packet::readPacket(file).rowCount(), 0u);
        }
        outputs.push_back(r.out);
    }
    return outputs;
}

}  // namespace

TEST(CliDemoExport, EveryWrittenFileReadsBackWithItsLayoutAndTheLogWithTheRun) {
    TempDir dir;
    const fs::path home = dir / "home", out = dir / "out";
    ASSERT_NO_FATAL_FAILURE(makeDemo(home, out));

    const ExportCase runs[] = {{{"--type", "orcamento"}, "ORCAMENTO"},
                               {{"--type", "carga-inicial"}, "CARGA_INICIAL"},
                               {{"--type", "tempestivo", "--date", "15/05/2014"}, "TEMPESTIVO"},
                               {{"--type", "mensal", "--month", "05"}, "MENSAL (05 - MAIO)"}};
    CliResult last;
    for (const ExportCase& run : runs) {
        SCOPED_TRACE(run.folder);
        std::vector<std::string> args = {"export", "--home", home.string(), "--out", out.string()};
        args.insert(args.end(), run.args.begin(), run.args.end());
        last = runCli(args);
        ASSERT_TRUE(last.exitCode == 0 || last.exitCode == 1) << last.exitCode << "\n"
                                                              << last.err << last.out;

        // The list printed and the folder agree: exactly the clean, non-empty files are there.
        const fs::path folder = out / run.folder;
        ASSERT_TRUE(fs::is_directory(folder));
        const std::vector<Listed> listed = fileList(last.out);
        ASSERT_FALSE(listed.empty()) << last.out;
        std::set<std::string> expected;
        for (const Listed& l : listed)
            if (l.expectWritten()) expected.insert(l.arquivo);
        // A withheld file, or one this version does not make, means exit code 1, and 1 means
        // the packet lacks something.
        const bool withheld = std::any_of(listed.begin(), listed.end(), [](const Listed& l) {
            return l.status.find("COM ERROS") != std::string::npos ||
                   l.status == "Não disponível nesta versão";
        });
        EXPECT_EQ(last.exitCode, withheld ? 1 : 0) << last.out;

        // The invoices' PDFs copied beside the files are not data packets.
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (isPdf(entry.path())) continue;
            found.insert(entry.path().filename().string());
            expectFieldsMatchLayout(entry.path());
        }
        EXPECT_EQ(found, expected) << last.out;
        ASSERT_FALSE(found.empty()) << "nothing written: the run checks no layout";

        // The row count printed is the packet's.
        for (const Listed& l : listed) {
            if (!found.count(l.arquivo)) continue;
            SCOPED_TRACE(l.arquivo);
            EXPECT_EQ(packet::readPacket(folder / l.arquivo).rowCount(),
                      static_cast<size_t>(l.registros));
        }
        if (run.folder == "ORCAMENTO") {
            EXPECT_TRUE(found.count("ORGAO.XML"));
            EXPECT_TRUE(found.count("UNIDADE_ORCAMENTARIA.XML"));
        }
        if (run.folder != "TEMPESTIVO") {
            EXPECT_TRUE(found.count("BANCO_NAO_OFICIAL.XML"));
        }
        if (run.folder == "TEMPESTIVO") {
            for (const char* f :
                 {"COMISSAO_PROC_LICIT.XML", "PROCESSO_LICITATORIO.XML",
                  "PROCESSO_LICITATORIO_DOTACAO.XML", "PROCESSO_LICITATORIO_SITUACAO.XML",
                  "PROC_LICIT_ABERTURA_RETIFIC.XML", "PROCESSO_LICITATORIO_DOCUMENTO.XML",
                  "CONVIDADO_PROC_LICIT.XML", "MEMBRO_COMISSAO_PROC_LICIT.XML",
                  "PROC_LICIT_LOTE.XML", "CANCELAMENTO_PROC_LICIT_LOTE.XML", "ITEM_PROC_LICIT.XML",
                  "CANCELAMENTO_ITEM_PROC_LICIT.XML", "PARTICIPANTE_PROC_LICIT.XML",
                  "PARTICIPANTE_PROC_LICIT_CERTID.XML", "PARTICIPACAO_PROC_LICIT_ITEM.XML",
                  "PARTICIPACAO_PROC_LICIT_LOTE.XML", "SUBCONTRATACAO_PROC_LICIT.XML"})
                EXPECT_TRUE(found.count(f)) << f;
        }
        if (run.folder == "CARGA_INICIAL") {
            for (const char* f :
                 {"BENS_IMOVEIS.XML", "BENS_MOVEIS.XML", "COMODATO_BENS.XML",
                  "ITEM_COMODATO_BENS_IMOVEIS.XML", "ITEM_COMODATO_BENS_MOVEIS.XML", "CONVENIO.XML",
                  "PARTICIPANTE_CONVENIO.XML", "PARTICIPANTE_CONVENIO_CERTIDAO.XML"})
                EXPECT_TRUE(found.count(f)) << f;
            for (const char* f : {"COMISSAO_INV_BENS_MOVEIS.XML", "COMISSAO_REAVALIACAO_BENS.XML"})
                EXPECT_TRUE(found.count(f)) << f;
            for (const char* f : {"ALMOXARIFADO.XML", "MOVIMENTO_MATERIAL.XML", "VEICULO.XML"})
                EXPECT_TRUE(found.count(f)) << f;
        }
        if (run.folder == "MENSAL (05 - MAIO)") {
            EXPECT_TRUE(found.count("FORNECEDOR_SANCAO.XML"));
            for (const char* f :
                 {"BAIXA_BENS_IMOVEIS.XML", "BAIXA_BENS_MOVEIS.XML", "BENS_IMOVEIS.XML",
                  "BENS_IMOVEIS_EMPENHO.XML", "BENS_MOVEIS.XML", "BENS_MOVEIS_EMPENHO.XML",
                  "COMODATO_BENS.XML", "ITEM_COMODATO_BENS_IMOVEIS.XML",
                  "ITEM_COMODATO_BENS_MOVEIS.XML", "CONVENIO.XML", "PARTICIPANTE_CONVENIO.XML",
                  "PARTICIPANTE_CONVENIO_CERTIDAO.XML", "PRESTACAO_CONTAS_CONVENIO.XML",
                  "PUBLICACAO_CONVENIO.XML"})
                EXPECT_TRUE(found.count(f)) << f;
            for (const char* f :
                 {"COMISSAO_INV_BENS_MOVEIS.XML", "COMISSAO_REAVALIACAO_BENS.XML",
                  "DEPRECIACAO_BENS_IMOVEIS.XML", "DEPRECIACAO_BENS_MOVEIS.XML",
                  "INVENTARIO_BENS_MOVEIS.XML", "ITEM_DEPRECIACAO_BENS_IMOVEIS.XML",
                  "ITEM_DEPRECIACAO_BENS_MOVEIS.XML", "ITEM_REAVALIACAO_BENS_IMOVEIS.XML",
                  "ITEM_REAVALIACAO_BENS_MOVEIS.XML", "MEMBRO_COMISSAO_REAVALIAC_BENS.XML",
                  "MEMBRO_INVENTARIO_BENS_MOVEIS.XML", "REAVALIACAO_BENS.XML"})
                EXPECT_TRUE(found.count(f)) << f;
            for (const char* f :
                 {"ALMOXARIFADO.XML", "MOVIMENTO_MATERIAL.XML", "MOVIMENTO_MATERIAL_REQUISICAO.XML",
                  "SEGURO_OBRIGATORIO_VEICULO.XML", "USO_MENSAL_VEICULO.XML", "VEICULO.XML"})
                EXPECT_TRUE(found.count(f)) << f;
        }
    }

    // LOG_ERROS.XML holds the last run's entries: as many errors and warnings as it reported.
    const auto [erros, advertencias] = summary(last.out);
    ASSERT_GE(erros, 0) << last.out;
    const CliResult log = runCli({"log", "--home", home.string()});
    ASSERT_EQ(log.exitCode, 0) << log.err;
    int logErros = 0, logAdvertencias = 0;
    std::istringstream in(log.out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ' ') continue;
        const auto cells = split(line, '\t');
        ASSERT_GE(cells.size(), 2u) << line;
        EXPECT_EQ(cells[1], "MENSAL") << line;
        logErros += cells[0] == "ERRO";
        logAdvertencias += cells[0] == "ADVERTENCIA";
    }
    EXPECT_GT(logErros, 0) << log.out;
    EXPECT_EQ(logErros, erros) << log.out;
    EXPECT_EQ(logAdvertencias, advertencias) << log.out;

    // The same run for a script: one JSON document on stdout, telling what the text told.
    const CliResult json = runCli({"export", "--home", home.string(), "--out", out.string(),
                                   "--type", "mensal", "--month", "05", "--log-format", "json"});
    EXPECT_EQ(json.exitCode, last.exitCode) << json.err;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json.out);
    } catch (const nlohmann::json::exception& e) {
        FAIL() << e.what() << "\n" << json.out;
    }
    EXPECT_EQ(doc.at("exitCode"), json.exitCode);
    const std::vector<Listed> listed = fileList(last.out);
    const bool indisponivel = std::any_of(listed.begin(), listed.end(), [](const Listed& l) {
        return l.status == "Não disponível nesta versão";
    });
    EXPECT_EQ(doc.at("outcome"), indisponivel ? "incomplete" : "completed");
    EXPECT_TRUE(doc.at("message").is_string());
    const auto& files = doc.at("files");
    ASSERT_EQ(files.size(), listed.size());
    size_t written = 0;
    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(listed[i].arquivo);
        EXPECT_EQ(files[i].at("arquivo"), listed[i].arquivo);
        EXPECT_EQ(files[i].at("registros"), listed[i].registros);
        EXPECT_EQ(files[i].at("status"), listed[i].status);
        EXPECT_EQ(files[i].at("gravado"), listed[i].expectWritten());
        EXPECT_EQ(files[i].at("gravado").get<bool>(),
                  fs::exists(out / "MENSAL (05 - MAIO)" / listed[i].arquivo));
        written += listed[i].expectWritten();
    }
    const auto& counts = doc.at("counts");
    EXPECT_EQ(counts.at("files"), listed.size());
    EXPECT_EQ(counts.at("written"), written);
    EXPECT_EQ(counts.at("errors"), erros);
    EXPECT_EQ(counts.at("warnings"), advertencias);
    EXPECT_EQ(doc.at("errors"), erros);
    EXPECT_EQ(doc.at("warnings"), advertencias);
    // The log as LOG_ERROS.XML keeps it, accents and line breaks included.
    const CliResult logJson = runCli({"log", "--home", home.string(), "--log-format", "json"});
    ASSERT_EQ(logJson.exitCode, 0);
    const auto saved = nlohmann::json::parse(logJson.out);
    ASSERT_EQ(doc.at("log").size(), static_cast<size_t>(logErros + logAdvertencias));
    ASSERT_EQ(saved.size(), doc.at("log").size());
    for (size_t i = 0; i < saved.size(); ++i)
        for (const char* key : {"status", "arquivo", "registro", "descricao", "resolver"})
            EXPECT_EQ(doc.at("log")[i].at(key), saved[i].at(key)) << i << " " << key;

    // The bank cancellations of May: the one that names no posting is reported and withholds
    // the file, which keeps its clean rows when the errors are written all the same.
    {
        const CliResult r = runCli({"export", "--home", home.string(), "--out", out.string(),
                                    "--type", "mensal", "--month", "05", "--only",
                                    "ANULACAO_ESTORNO_REC_ARREC_BCO.XML", "--with-errors"});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const fs::path f = out / "MENSAL (05 - MAIO)" / "ANULACAO_ESTORNO_REC_ARREC_BCO.XML";
        ASSERT_TRUE(fs::is_regular_file(f)) << r.out;
        expectFieldsMatchLayout(f);
        EXPECT_GT(packet::readPacket(f).rowCount(), 0u);
        // One error: the cancellation without its posting.
        const std::vector<Listed> anulacoes = fileList(r.out);
        ASSERT_EQ(anulacoes.size(), 1u) << r.out;
        EXPECT_EQ(anulacoes[0].status, "1 REGISTROS COM ERROS!");
        EXPECT_EQ(packet::readPacket(f).rowCount(), static_cast<size_t>(anulacoes[0].registros));
    }
}

// The execution of expenditure of May: every file of it has rows on the demo home, with its
// columns exactly as its layout, and the invoices' PDFs found in the data folder come along.
TEST(CliDemoExport, CommitmentLiquidationAndPaymentFilesOfMay) {
    TempDir dir;
    const fs::path home = dir / "home", out = dir / "out";
    ASSERT_NO_FATAL_FAILURE(makeDemo(home, out));
    const char* const files[] = {"EMPENHO.XML",
                                 "EMPENHO_SUBFUNCAO.XML",
                                 "EMPENHO_OBRA_PROJETO.XML",
                                 "ANULACAO_EMPENHO.XML",
                                 "LIQUIDACAO_EMPENHO.XML",
                                 "ITEM_LIQUIDACAO_EMPENHO.XML",
                                 "NOTA_FISCAL.XML",
                                 "ANULACAO_LIQUIDACAO_EMPENHO.XML",
                                 "PAGAMENTO_EMPENHO.XML",
                                 "PAGAMENTO_EMPENHO_DOCUMENTO.XML",
                                 "PAGAMENTO_EMPENHO_LIQUIDACAO.XML",
                                 "ANULACAO_PAGAMENTO_EMPENHO.XML"};
    // The city hall's run (only warnings in these files), then with the options that keep
    // every file.
    const std::vector<std::vector<std::string>> runs = {{}, {"--with-empty", "--with-errors"}};
    for (const auto& extra : runs) {
        SCOPED_TRACE(extra.empty() ? "as it stands" : "every file kept");
        fs::remove_all(out / "MENSAL (05 - MAIO)");
        std::vector<std::string> args = {"export", "--home", home.string(), "--out", out.string(),
                                         "--type", "mensal", "--month",     "05"};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliResult r = runCli(args);
        ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.err << r.out;
        const fs::path folder = out / "MENSAL (05 - MAIO)";
        for (const char* f : files) {
            SCOPED_TRACE(f);
            ASSERT_TRUE(fs::is_regular_file(folder / f)) << r.out;
            expectFieldsMatchLayout(folder / f);
            EXPECT_GT(packet::readPacket(folder / f).rowCount(), 0u);
            for (const Listed& l : fileList(r.out)) {
                if (l.arquivo == f && extra.empty()) {
                    EXPECT_EQ(l.status.find("COM ERROS"), std::string::npos) << l.status;
                }
            }
        }
        EXPECT_TRUE(fs::is_regular_file(folder / "NTFS_2014050001.PDF"));
        EXPECT_TRUE(fs::is_regular_file(folder / "NTFS_2014050003.PDF"));
    }

    // The procurement numbers of the commitments are the court's eleven digits and the year.
    const packet::Table empenhos = packet::readPacket(out / "MENSAL (05 - MAIO)" / "EMPENHO.XML");
    size_t comLicitacao = 0;
    for (packet::RowId row : empenhos.rows()) {
        const std::string n(empenhos.text(row, empenhos.field("PLIC_Numero")));
        if (n.empty()) continue;
        ++comLicitacao;
        EXPECT_TRUE(n.size() == 16 && n[11] == '/' && n.substr(12) == "2014" &&
                    std::all_of(n.begin(), n.begin() + 11, ::isdigit))
            << n;
    }
    EXPECT_GT(comLicitacao, 0u);

    // A ground of direct purchase that is not a number ends the run, and the message names
    // the file, the row, the column and the value: here the May commitment written first.
    const std::string primeiro(empenhos.text(empenhos.row(0), empenhos.field("EMP_Numero")));
    {
        fb::ConnectParams p;
        p.database = (home / "NORVA_8" / "ARQ2014" / "NORVA2014.FDB").string();
        auto conn = fb::Connection::open(p);
        conn->execute(
            "UPDATE DESPES SET TIPO_FUNDMT = 'X' WHERE NEMPG = ? AND DATAE >= '2014-05-01' AND "
            "DATAE < '2014-06-01' AND TPEM NOT IN ('RD', 'AN') AND VADEM > 0 AND FICHA IN "
            "(SELECT FICHA FROM DESDIS WHERE EMPRESA = 1 AND EXTRA = 'N')",
            {Value(std::stoi(primeiro.substr(0, 6)))});
        conn->close();
    }
    const CliResult r = runCli({"export", "--home", home.string(), "--out", out.string(), "--type",
                                "mensal", "--month", "05", "--only", "EMPENHO.XML"});
    EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
    EXPECT_NE((r.out + r.err)
                  .find("Arquivo: EMPENHO.XML - Registro: 1 - Campo: "
                        "EMP_FUNDAMENTOCOMPRADIRETA - Valor: \"X\""),
              std::string::npos)
        << r.out << r.err;
}

TEST(CliDemoExport, ContractFilesOfTheInitialLoadAndOfMay) {
    TempDir dir;
    const fs::path home = dir / "home", out = dir / "out";
    ASSERT_NO_FATAL_FAILURE(makeDemo(home, out));
    const std::vector<std::string> saidas = filesKeptWithRows(
        home, out,
        {{{"--type", "carga-inicial"},
          "CARGA_INICIAL",
          {"CONTRATADO.XML", "CONTRATO.XML", "CONTRATO_APOSTILAMENTO.XML", "CONTRATO_DOTACAO.XML"}},
         {{"--type", "mensal", "--month", "05"},
          "MENSAL (05 - MAIO)",
          {"CONTRATADO.XML", "CONTRATADO_CERTIDAO.XML", "CONTRATO.XML",
           "CONTRATO_APOSTILAMENTO.XML", "CONTRATO_DOTACAO.XML",
           "PARALISACAO_RESCISAO_CONTRATO.XML", "PUBLICACAO_CONTRATO.XML",
           "CONTRATO_ACOMPANHAMENTO.XML"}}});
    // The city hall's contracts bring warnings only (PDFs to be put beside the files).
    for (const std::string& saida : saidas) {
        for (const Listed& l : fileList(saida)) {
            if (l.arquivo.find("CONTRAT") != std::string::npos) {
                EXPECT_EQ(l.status.find("ERROS"), std::string::npos) << l.arquivo << l.status;
            }
        }
    }
    // The health fund's contract of May: an amendment of an unknown kind, no overseer, no
    // publication vehicle, a certificate valid before it was issued and one number twice.
    const CliResult r =
        runCli({"export", "--home", home.string(), "--out", out.string(), "--type", "mensal",
                "--month", "05", "--entity", "4", "--with-errors", "--log-format", "json", "--only",
                "CONTRATADO_CERTIDAO,CONTRATO,PUBLICACAO_CONTRATO"});
    for (const char* erro :
         {"Tipo de Histórico do Aditamento Inválido. (Contrato: 0101/14)",
          "CPF/CNPJ do responsável pela fiscalização do contrato não foi informado.",
          "Veículo de Publicação do Contrato não foi informado (Contrato n.º 0101/14)",
          "não pode ser Menor qua a Data de Emissão", "duplicado para o CNPJ"})
        EXPECT_NE((r.out + r.err).find(erro), std::string::npos) << erro << "\n" << r.out;
    EXPECT_EQ(packet::readPacket(out / "MENSAL (05 - MAIO)" / "CONTRATADO_CERTIDAO.XML").rowCount(),
              2u);
}

// The deductions and carry-overs: the initial load and May on the demo home write each of
// their files with rows, columns exactly as the layout; the city hall's are clean.
TEST(CliDemoExport, DeductionAndCarryOverFiles) {
    TempDir dir;
    const fs::path home = dir / "home", out = dir / "out";
    ASSERT_NO_FATAL_FAILURE(makeDemo(home, out));
    struct Caso {
        std::vector<std::string> args;
        std::string folder;
        std::vector<const char*> files;
    };
    const std::vector<Caso> casos = {
        {{"--type", "carga-inicial"}, "CARGA_INICIAL", {"INSCRICAO_RESTO_PAGAR.XML"}},
        {{"--type", "mensal", "--month", "05"},
         "MENSAL (05 - MAIO)",
         {"DESCONTO_LIQUIDADO.XML", "ANULACAO_ESTORNO_DESC_LIQUIDAD.XML",
          "DESCONTO_LIQUIDADO_PAGO.XML", "ANULACAO_ESTORNO_DESC_LIQ_PAGO.XML", "CONSIGNACAO.XML",
          "MOVIMENTO_RESTO_PAGAR.XML", "ITEM_RESTO_PAGAR_NAO_PROCESSAD.XML"}},
    };
    for (const Caso& c : casos) {
        for (const bool todos : {false, true}) {
            SCOPED_TRACE(c.folder + (todos ? " every file kept" : " as it stands"));
            fs::remove_all(out / c.folder);
            std::vector<std::string> args = {"export", "--home", home.string(), "--out",
                                             out.string()};
            if (todos) args.insert(args.end(), {"--with-empty", "--with-errors"});
            args.insert(args.end(), c.args.begin(), c.args.end());
            const CliResult r = runCli(args);
            ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.err << r.out;
            for (const char* f : c.files) {
                SCOPED_TRACE(f);
                for (const Listed& l : fileList(r.out)) {
                    if (l.arquivo == f) {
                        EXPECT_EQ(l.status.find("ERROS"), std::string::npos) << l.status;
                    }
                }
                const fs::path file = out / c.folder / f;
                ASSERT_TRUE(fs::is_regular_file(file)) << r.out;
                expectFieldsMatchLayout(file);
                EXPECT_GT(packet::readPacket(file).rowCount(), 0u);
            }
        }
    }

    // The bank account's number of a deduction paid through the bank is the column the client
    // row names: CONTAC when TCEMT_CONTA is 'C', CONTA otherwise (the demo's 'R').
    fb::ConnectParams p;
    p.database = (home / "NORVA_8" / "ARQ2014" / "NORVA2014.FDB").string();
    auto numeros = [&](const char* tipo) {
        {
            auto conn = fb::Connection::open(p);
            conn->execute("UPDATE CADCLI SET TCEMT_CONTA = ?", {Value(tipo)});
            conn->close();
        }
        const CliResult r =
            runCli({"export", "--home", home.string(), "--out", out.string(), "--type", "mensal",
                    "--month", "05", "--only", "DESCONTO_LIQUIDADO_PAGO"});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        const packet::Table t =
            packet::readPacket(out / "MENSAL (05 - MAIO)" / "DESCONTO_LIQUIDADO_PAGO.XML");
        std::set<std::string> n;
        for (packet::RowId row : t.rows())
            if (t.text(row, t.field("DLP_TipoDocumento")) == "5")
                n.insert(std::string(t.text(row, t.field("CCBCO_Numero"))));
        return n;
    };
    auto contas = [&](const char* coluna) {
        auto conn = fb::Connection::open(p);
        std::set<std::string> n;
        for (const fb::Row& r :
             conn->query(std::string("SELECT DISTINCT D.") + coluna +
                         " FROM DESCON D INNER JOIN RECEIT R ON R.CONTA = D.CONTA WHERE R.PKEMP "
                         "IS NOT NULL AND R.VAREC > 0 AND D.BALCO NOT LIKE '3111%' AND D.EMPRESA = 1"))
            n.insert(r[0].asString());
        conn->close();
        return n;
    };
    EXPECT_EQ(numeros("C"), contas("CONTAC"));
    EXPECT_EQ(numeros("R"), contas("CONTA"));
}

// The laws, decrees and officials of the city hall: every file of the family has rows in its
// runs, with its columns exactly as its layout; May brings only warnings (the PDFs the user must
// put beside the files, a decree under a law the register lacks), and the legislative decree
// is a file of columns without rows.
TEST(CliDemoExport, LegislationAndOfficialFiles) {
    TempDir dir;
    const fs::path home = dir / "home", out = dir / "out";
    ASSERT_NO_FATAL_FAILURE(makeDemo(home, out));
    const std::vector<const char*> maio = {"LEI.XML",
                                           "LEI_ALTERADA.XML",
                                           "DECRETO.XML",
                                           "REMUNERACAO_RESPONSAVEL.XML",
                                           "RESPONSAVEL.XML",
                                           "RESPONSAVEL_PERIODO_ATIVIDADE.XML",
                                           "RESPONSAVEL_DECLARACAO_BEM.XML",
                                           "DECLARACAO_BENS.XML"};
    const std::vector<std::string> saidas = filesKeptWithRows(
        home, out,
        {{{"--type", "orcamento"}, "ORCAMENTO", {"LEI.XML", "LEI_ALTERADA.XML"}},
         {{"--type", "carga-inicial"},
          "CARGA_INICIAL",
          {"LEI.XML", "LEI_ALTERADA.XML", "DECRETO.XML", "REMUNERACAO_RESPONSAVEL.XML"}},
         {{"--type", "mensal", "--month", "05"}, "MENSAL (05 - MAIO)", maio}});
    ASSERT_EQ(saidas.size(), 3u);
    // May brings warnings only: the PDFs to be put beside the files, a decree under a law the
    // register lacks.
    for (const Listed& l : fileList(saidas[2])) {
        for (const char* f : maio) {
            if (l.arquivo == f) {
                EXPECT_EQ(l.status.find("ERROS"), std::string::npos) << l.arquivo << l.status;
            }
        }
    }
    // The legislative decree of the initial load: its three columns and no row.
    const fs::path decreto = out / "CARGA_INICIAL" / "DECRETO_LEGISLATIVO.XML";
    ASSERT_TRUE(fs::is_regular_file(decreto)) << saidas[1];
    expectFieldsMatchLayout(decreto);
    EXPECT_EQ(packet::readPacket(decreto).fields().size(), 3u);
    EXPECT_EQ(packet::readPacket(decreto).rowCount(), 0u);
    // Without --with-empty it is not written.
    fs::remove_all(out / "CARGA_INICIAL");
    const CliResult r = runCli({"export", "--home", home.string(), "--out", out.string(), "--type",
                                "carga-inicial", "--only", "DECRETO_LEGISLATIVO,LEI"});
    ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.err << r.out;
    EXPECT_TRUE(fs::is_regular_file(out / "CARGA_INICIAL" / "LEI.XML")) << r.out;
    EXPECT_FALSE(fs::exists(out / "CARGA_INICIAL" / "DECRETO_LEGISLATIVO.XML")) << r.out;
}

// The per-diems, advances and receipts of May: on the demo home each of the nine files has rows
// and exactly the columns of its layout; the city hall's are clean, the chamber's carry its
// three faults.
TEST(CliDemoExport, PerDiemAdvanceAndOccasionalPaymentFiles) {
    TempDir dir;
    const fs::path home = dir / "home", out = dir / "out";
    ASSERT_NO_FATAL_FAILURE(makeDemo(home, out));
    const std::vector<const char*> files = {"SOLICITACAO.XML",
                                            "DIARIA.XML",
                                            "ANULACAO_ESTORNO_DIARIA.XML",
                                            "PRESTACAO_CONTAS_DIARIA.XML",
                                            "ADIANTAMENTO.XML",
                                            "DEVOLUCAO_ADIANTAMENTO.XML",
                                            "PRESTACAO_CONTAS_ADIANTAMENTO.XML",
                                            "PRESTACAO_CONTAS_ADIANT_DOC.XML",
                                            "RECIBO_PAGTO_EVENTUAL.XML"};
    const std::vector<std::string> saidas = filesKeptWithRows(
        home, out, {{{"--type", "mensal", "--month", "05"}, "MENSAL (05 - MAIO)", files}});
    ASSERT_EQ(saidas.size(), 1u);
    int listados = 0;
    for (const Listed& l : fileList(saidas[0]))
        for (const char* f : files)
            if (l.arquivo == f) {
                ++listados;
                EXPECT_EQ(l.status.find("ERROS"), std::string::npos) << l.arquivo << l.status;
            }
    EXPECT_EQ(listados, 9);

    std::string only;
    for (const char* f : files)
        only += (only.empty() ? "" : ",") + std::string(f).substr(0, std::string(f).size() - 4);
    const CliResult camara =
        runCli({"export", "--home", home.string(), "--out", out.string(), "--type",
                "mensal", "--month", "05", "--entity", "2", "--only", only, "--log-format",
                "json"});
    ASSERT_EQ(camara.exitCode, 1) << camara.err << camara.out;
    std::set<std::string> arquivos;
    std::string erros;
    const auto json = nlohmann::json::parse(camara.out.substr(camara.out.find('{')));
    for (const auto& e : json.at("log"))
        if (e.at("status") == "ERRO") {
            arquivos.insert(e.at("arquivo").get<std::string>());
            erros += e.at("arquivo").get<std::string>() + ": " +
                     e.at("descricao").get<std::string>() + "\n";
        }
    EXPECT_EQ(arquivos, (std::set<std::string>{"ADIANTAMENTO.XML", "ANULACAO_ESTORNO_DIARIA.XML",
                                               "DIARIA.XML", "SOLICITACAO.XML"}));
    for (const char* falta :
         {"ADIANTAMENTO.XML: Matricula do Fornecedor/Servidor não pode ser vazia",
          "SOLICITACAO.XML: Matricula do Fornecedor/Servidor não pode ser vazia",
          " Inválido\n",
          "não pode ser menor que o conteúdo do campo Data de Saida \"20/05/2014\""})
        EXPECT_NE(erros.find(falta), std::string::npos) << falta << "\n" << erros;
}

// The debt files: on the demo home each has rows in its generation types with the columns of its
// layout; May only warns (a debt under a law the register lacks).
TEST(CliDemoExport, DebtFiles) {
    TempDir dir;
    const fs::path home = dir / "home", out = dir / "out";
    ASSERT_NO_FATAL_FAILURE(makeDemo(home, out));
    const std::vector<const char*> maio = {"BAIXA_DIV_ATIVA_NAO_TRIBUT.XML",
                                           "BAIXA_DIV_ATIVA_TRIBUT.XML",
                                           "DIVIDA_PUBLICA.XML",
                                           "EXECUCAO_DIV_ATIVA_NAO_TRIBUT.XML",
                                           "EXECUCAO_DIV_ATIVA_TRIBUTARIA.XML",
                                           "INSCRICAO_DIV_ATIVA_NAO_TRIBUT.XML",
                                           "INSCRICAO_DIV_ATIVA_TRIBUT.XML",
                                           "MOVIMENTO_DIVIDA_PUBLICA.XML",
                                           "RESPONSAVEL_SALDO_DIVIDA.XML"};
    const std::vector<std::string> saidas = filesKeptWithRows(
        home, out,
        {{{"--type", "carga-inicial"},
          "CARGA_INICIAL",
          {"DIVIDA_PUBLICA.XML", "DIVIDA_PUBLICA_SALDO.XML", "EXECUCAO_DIV_ATIVA_NAO_TRIBUT.XML",
           "EXECUCAO_DIV_ATIVA_TRIBUTARIA.XML", "INSCRICAO_DIV_ATIVA_NAO_TRIBUT.XML",
           "INSCRICAO_DIV_ATIVA_TRIBUT.XML"}},
         {{"--type", "mensal", "--month", "05"}, "MENSAL (05 - MAIO)", maio}});
    ASSERT_EQ(saidas.size(), 2u);
    for (const std::string& saida : saidas)
        for (const Listed& l : fileList(saida))
            for (const char* f : maio)
                if (l.arquivo == f) {
                    EXPECT_EQ(l.status.find("ERROS"), std::string::npos) << l.arquivo << l.status;
                }
}

// The fiscal-responsibility and LDO annexes: on the demo home each file has rows in its
// generation type, only warnings, and its columns exactly as its layout.
TEST(CliDemoExport, FiscalResponsibilityAndLdoAnnexFiles) {
    TempDir dir;
    const fs::path home = dir / "home", out = dir / "out";
    ASSERT_NO_FATAL_FAILURE(makeDemo(home, out));
    const std::vector<RunOfFiles> runs = {
        {{"--type", "orcamento"},
         "ORCAMENTO",
         {"LRF_ESTIMATIVA_IMPACTO.XML", "LDO_AMF_META_FISCAL.XML",
          "LDO_AMF_RENUNCIA_REC_AUMEN_DES.XML", "LDO_AMF_COMPENSACAO.XML",
          "LDO_ARF_PASSIVO_RISCOS.XML"}},
        {{"--type", "mensal", "--month", "01"},
         "MENSAL (01 - JANEIRO)",
         {"LRF_META_ARRECADACAO.XML", "LRF_CRONOGRAMA_DESEMBOLSO.XML"}},
        {{"--type", "mensal", "--month", "05"},
         "MENSAL (05 - MAIO)",
         {"LRF_AUDIENCIA_PUBLICA.XML", "LRF_PUBLICACAO_ANEXOS.XML", "LRF_ESTIMATIVA_IMPACTO.XML"}},
    };
    const std::vector<std::string> saidas = filesKeptWithRows(home, out, runs);
    ASSERT_EQ(saidas.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
        for (const Listed& l : fileList(saidas[i]))
            for (const char* f : runs[i].files)
                if (l.arquivo == f) {
                    EXPECT_EQ(l.status.find("ERROS"), std::string::npos) << f << l.status;
                }
}

// The pension institute's files (entity 3): each written with rows in its runs, with exactly the
// columns of its layout and no error; a rate under an unregistered law warns in January. The
// chamber's benefit without law is an error of the chamber's January only.
TEST(CliDemoExport, PensionSchemeFilesOfTheInstitute) {
    TempDir dir;
    const fs::path home = dir / "home", out = dir / "out";
    ASSERT_NO_FATAL_FAILURE(makeDemo(home, out));
    const std::vector<const char*> investimentos = {"RPPS_INVESTIMENTO.XML",
                                                    "RPPS_INVESTIMENTO_DOCUMENTO.XML",
                                                    "RPPS_INVESTIMENTO_MOVIMENTACAO.XML",
                                                    "RPPS_POLITICA_ANUAL_INVEST.XML",
                                                    "RPPS_RESPONSAVEL_INVESTIMENTO.XML",
                                                    "RPPS_TITULOS_PUBLICOS.XML",
                                                    "RPPS_TITULOS_PUBL_MOVIMENTACAO.XML"};
    std::vector<const char*> carga = investimentos, maio = investimentos;
    carga.insert(carga.end(),
                 {"RPPS_TITULOS_PUBL_CUSTODIANTE.XML", "RPPS_TITULOS_PUBL_DOCUMENTO.XML"});
    maio.insert(maio.end(), {"PREVIDENCIA_FOLHA_SEGURADO.XML", "PREVIDENCIA_ORIGEM_RECURSO.XML",
                             "RPPS_REL_AVALIACAO_INVEST.XML"});
    const std::vector<RunOfFiles> runs = {
        {{"--type", "carga-inicial", "--entity", "3"}, "CARGA_INICIAL", carga},
        {{"--type", "mensal", "--month", "01", "--entity", "3"},
         "MENSAL (01 - JANEIRO)",
         {"PREVIDENCIA_BENEFICIO.XML", "PREVIDENCIA_CONTRIBUICAO.XML",
          "PREVIDENCIA_FOLHA_SEGURADO.XML", "PREVIDENCIA_ORIGEM_RECURSO.XML",
          "RPPS_INVESTIMENTO.XML"}},
        {{"--type", "mensal", "--month", "05", "--entity", "3"}, "MENSAL (05 - MAIO)", maio},
    };
    const std::vector<std::string> saidas = filesKeptWithRows(home, out, runs);
    ASSERT_EQ(saidas.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
        for (const Listed& l : fileList(saidas[i]))
            if (l.arquivo.rfind("PREVIDENCIA_", 0) == 0 || l.arquivo.rfind("RPPS_", 0) == 0) {
                EXPECT_EQ(l.status.find("ERROS"), std::string::npos) << l.arquivo << l.status;
                const bool advertencia = i == 1 && l.arquivo == "PREVIDENCIA_CONTRIBUICAO.XML";
                EXPECT_EQ(l.status.find("ADVERT") != std::string::npos, advertencia)
                    << l.arquivo << l.status;
            }

    // The policy file's last field ends in a blank and is in no row; the viewer shows it so.
    const CliResult politica =
        runCli({"view", (out / "CARGA_INICIAL" / "RPPS_POLITICA_ANUAL_INVEST.XML").string()});
    EXPECT_EQ(politica.exitCode, 0) << politica.err;
    EXPECT_NE(politica.out.find("FIELD\tPAINV_NomeArqPDF \tstring\t21\n"), std::string::npos)
        << politica.out;
    EXPECT_NE(politica.out.find("ROW\t\t1\t00/00/0000\t\\N\n"), std::string::npos)
        << politica.out;

    const CliResult camara =
        runCli({"export", "--home", home.string(), "--out", out.string(), "--type", "mensal",
                "--month", "01", "--entity", "2", "--only", "PREVIDENCIA_BENEFICIO"});
    EXPECT_EQ(camara.exitCode, 1) << camara.err << camara.out;
    const std::vector<Listed> lista = fileList(camara.out);
    ASSERT_EQ(lista.size(), 1u) << camara.out;
    EXPECT_NE(lista[0].status.find("COM ERROS"), std::string::npos) << camara.out;
}

// The default demo stops no run before the exporters, whatever the entity or the month: the
// faults that do are only made with --blocking-faults. Every entity together and each alone
// reach the files of May and of June (0 or 1, never 2).
TEST(CliDemoExport, NoEntityOfTheDefaultDemoStopsBeforeTheExporters) {
    TempDir dir;
    const fs::path home = dir / "home", out = dir / "out";
    ASSERT_NO_FATAL_FAILURE(makeDemo(home, out));
    const std::vector<std::vector<std::string>> runs = {
        {"--type", "orcamento", "--entity", "0"},
        {"--type", "mensal", "--month", "05", "--entity", "0"},
        {"--type", "mensal", "--month", "05", "--entity", "2"},
        {"--type", "mensal", "--month", "05", "--entity", "3"},
        {"--type", "mensal", "--month", "05", "--entity", "4"},
        {"--type", "mensal", "--month", "06", "--entity", "0"},
        {"--type", "mensal", "--month", "06", "--entity", "2"},
        {"--type", "mensal", "--month", "06", "--entity", "3"},
        {"--type", "mensal", "--month", "06", "--entity", "4"}};
    for (const auto& extra : runs) {
        std::vector<std::string> args = {"export", "--home", home.string(), "--out", out.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string run;
        for (const std::string& a : extra) run += a + " ";
        SCOPED_TRACE(run);
        const CliResult r = runCli(args);
        EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << "\n" << r.err << r.out;
        EXPECT_FALSE(fileList(r.out).empty()) << r.out;
    }
}

// The city hall's June passes the checks before the files (its revenue and expenditure are those
// of its ledger) and shows the June faults of the families: their files are withheld with
// errors, the month's revenue is written.
TEST(CliDemoExport, JuneOfTheCityHallReachesTheFilesWithTheFamiliesErrors) {
    TempDir dir;
    const fs::path home = dir / "home", out = dir / "out";
    ASSERT_NO_FATAL_FAILURE(makeDemo(home, out));
    const CliResult r =
        runCli({"export", "--home", home.string(), "--out", out.string(), "--type", "mensal",
                "--month", "06", "--entity", "1", "--log-format", "json"});
    ASSERT_EQ(r.exitCode, 1) << r.err << r.out;
    for (const char* parada : {"não estão atualizadas no diário Razão", "MÓDULO CONTAS"}) {
        EXPECT_EQ(r.err.find(parada), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find(parada), std::string::npos) << r.out;
    }
    const auto json = nlohmann::json::parse(r.out.substr(r.out.find('{')));
    EXPECT_EQ(json.at("outcome"), "completed") << r.out;
    std::set<std::string> comErros;
    for (const auto& e : json.at("log"))
        if (e.at("status") == "ERRO") comErros.insert(e.at("arquivo").get<std::string>());
    for (const char* f : {"BAIXA_BENS_MOVEIS.XML", "BENS_MOVEIS.XML", "VEICULO.XML",
                          "SEGURO_OBRIGATORIO_VEICULO.XML", "LEI.XML", "RESPONSAVEL.XML",
                          "DOCUMENTO_DIVERSO.XML", "CONSELHO_MUNICIPAL.XML", "DIVIDA_PUBLICA.XML",
                          "MOVIMENTO_DIVIDA_PUBLICA.XML", "INSCRICAO_DIV_ATIVA_NAO_TRIBUT.XML"})
        EXPECT_TRUE(comErros.count(f)) << f << "\n" << r.out;
    const fs::path receita = out / "MENSAL (06 - JUNHO)" / "RECEITA_ARRECADADA_BCO.XML";
    ASSERT_TRUE(fs::is_regular_file(receita)) << r.out;
    expectFieldsMatchLayout(receita);
    EXPECT_GT(packet::readPacket(receita).rowCount(), 0u);
}

// The documents, councils, consortia and internal control of the city hall, exported into the
// home's own output folder, where the demo left the justifications the user typed: every file
// of the family has rows in its runs with exactly the columns of its layout, and May only warns
// (no PDF beside the files, a council law not registered).
TEST(CliDemoExport, DocumentCouncilConsortiumAndInternalControlFiles) {
    TempDir dir;
    const fs::path home = dir / "home", out = home / "XML";
    ASSERT_NO_FATAL_FAILURE(makeDemo(home, out));
    const std::vector<const char*> maio = {"DOCUMENTO_DIVERSO.XML",
                                           "DOCUMENTO_DIVERSO_PUBLICACAO.XML",
                                           "JUSTIFICATIVA_NAO_ENVIO_DOC.XML",
                                           "CONSELHO_MUNICIPAL.XML",
                                           "MEMBRO_CONSELHO_MUNICIPAL.XML",
                                           "REUNIAO_CONSELHO_MUNICIPAL.XML",
                                           "CONSORCIO_MUNICIPIOS_INICIO.XML",
                                           "CONSORCIO_MUNICIPIOS_FIM.XML",
                                           "CONTROLE_INTERNO_NORMAS.XML",
                                           "CONTROLE_INTERNO_PLANO.XML",
                                           "CONTROLE_INTERNO_SCI.XML"};
    const std::vector<const char*> documentos = {"DOCUMENTO_DIVERSO.XML",
                                                 "JUSTIFICATIVA_NAO_ENVIO_DOC.XML"};
    const std::vector<const char*> carga = {
        "JUSTIFICATIVA_NAO_ENVIO_DOC.XML", "CONSELHO_MUNICIPAL.XML",
        "MEMBRO_CONSELHO_MUNICIPAL.XML",   "CONSORCIO_MUNICIPIOS_INICIO.XML",
        "CONTROLE_INTERNO_NORMAS.XML",     "CONTROLE_INTERNO_PLANO.XML",
        "CONTROLE_INTERNO_SCI.XML"};
    // Only the family's files of each run.
    auto so = [](const std::vector<const char*>& arquivos) {
        std::string lista;
        for (const char* a : arquivos)
            lista += (lista.empty() ? "" : ",") + std::string(a).substr(0, std::strlen(a) - 4);
        return lista;
    };
    const std::vector<std::string> saidas = filesKeptWithRows(
        home, out,
        {{{"--type", "orcamento", "--only", so(documentos)}, "ORCAMENTO", documentos},
         {{"--type", "carga-inicial", "--only", so(carga)}, "CARGA_INICIAL", carga},
         {{"--type", "mensal", "--month", "05", "--only", so(maio)}, "MENSAL (05 - MAIO)", maio},
         {{"--type", "tempestivo", "--date", "15/05/2014", "--only", so(documentos)},
          "TEMPESTIVO",
          documentos}});
    ASSERT_EQ(saidas.size(), 4u);
    // The justifications the demo typed, written back as they stood.
    for (const char* pasta : {"ORCAMENTO", "CARGA_INICIAL", "MENSAL (05 - MAIO)", "TEMPESTIVO"})
        EXPECT_EQ(packet::readPacket(out / pasta / "JUSTIFICATIVA_NAO_ENVIO_DOC.XML").rowCount(),
                  2u)
            << pasta;
    size_t listados = 0;
    for (const Listed& l : fileList(saidas[2])) {
        if (std::find(maio.begin(), maio.end(), l.arquivo) == maio.end()) continue;
        ++listados;
        EXPECT_EQ(l.status.find("ERROS"), std::string::npos) << l.arquivo << l.status;
    }
    EXPECT_EQ(listados, maio.size()) << saidas[2];
    EXPECT_GT(summary(saidas[2]).second, 0) << saidas[2];

    // Answered yes, the command line says it has no editor and writes the file as it stands.
    const CliResult sim =
        runCli({"export", "--home", home.string(), "--out", out.string(), "--type", "tempestivo",
                "--date", "15/05/2014", "--only", "JUSTIFICATIVA_NAO_ENVIO_DOC", "--answer", "yes"});
    EXPECT_EQ(sim.exitCode, 0) << sim.err << sim.out;
    EXPECT_NE(sim.err.find("Deseja fazer a Justificativa dos Documentos não Enviados? [sim]"),
              std::string::npos)
        << sim.err;
    EXPECT_NE(sim.err.find("a linha de comando não tem o editor de justificativas"),
              std::string::npos)
        << sim.err;
    EXPECT_EQ(packet::readPacket(out / "TEMPESTIVO" / "JUSTIFICATIVA_NAO_ENVIO_DOC.XML").rowCount(),
              2u);
}
