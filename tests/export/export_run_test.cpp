/*
 * Tests of ExportRun, which loads query rows into CdsGeral filtered by entity, groups them, writes
 * each packet file into the output folder and records errors and warnings in CdsLog. Each file is
 * begun with CRIAR_ARQ and closed with Fecha_arq. Any Log call made between the two counts against
 * that file, and Fecha_arq then decides whether the file is written, withheld or deleted and adds
 * its FileListEntry to LstArqs. The RunTest fixture points one run at an empty test database and
 * an output folder under the test directory. It also attaches a Recorder, so the tests can check
 * the notifications the run sends besides the run's own state.
 */
#include "export/engine/export_run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>

#include "data/funcoes.h"
#include "data/packet/reader.h"
#include "data/packet/writer.h"
#include "export/engine/registry.h"
#include "tests/support/test_database.h"

namespace aplicmt::engine {
namespace {

namespace fs = std::filesystem;
using packet::Field;
using testing::TestDatabase;

// Keeps every notification the run sends. `sql` and `finished` grow by one per call, while `files`
// holds only the last count passed to filesProgress, not a sum.
struct Recorder : RunObserver {
    std::vector<std::string> sql;
    std::vector<FileListEntry> finished;
    size_t files = 0;
    void sqlText(std::string_view text) override { sql.emplace_back(text); }
    void fileFinished(const FileListEntry& e) override { finished.push_back(e); }
    void filesProgress(size_t done) override { files = done; }
};

class RunTest : public ::testing::Test {
  protected:
    // The members are built in declaration order (db, dados, ui, observer, run), which is what
    // lets this list build dados from db and run from dados, ui and observer. CheckXML.fill marks
    // every monthly file as checked, so CRIAR_ARQ proceeds unless a test unchecks one.
    RunTest() : dados(db.params(), db.params()), run(dados, ui, &observer) {
        run.Caminho = db.dir().path() / "saida";
        run.Pasta = "MENSAL (05 - MAIO)\\";
        run.TipoPasta = "MENSAL";
        run.Ano = "2014";
        run.Mes = "05";
        run.Entidade = "1";
        run.PastaPrograma = db.dir().path();
        run.CheckXML.fill(GenerationType::Mensal, true);
        fs::create_directories(folder());
    }

    fs::path folder() const { return run.outputFolder(); }
    bool onDisk(const std::string& name) const { return fs::exists(folder() / name); }
    // Writes a one-column packet whose only field is OLD. A later read can then tell a leftover
    // copy from a file the run wrote (see the fieldIndex("OLD") check in the cancel test).
    void plant(const std::string& name) const {
        packet::savePacket(packet::Table({Field::text("OLD", 3)}), folder() / name);
    }
    // One row per code, named "Orgão " plus the code. An empty list gives a table with the columns
    // and zero rows.
    static packet::Table orgaos(std::initializer_list<const char*> codes) {
        packet::Table t({Field::text("ORG_Codigo", 2), Field::text("ORG_Nome", 20)});
        for (const char* c : codes) t.append({Value(c), Value(std::string("Orgão ") + c)});
        return t;
    }

    TestDatabase db{TestDatabase::Schema::Empty};
    BaseDados dados;
    RecordingInteraction ui;
    Recorder observer;
    ExportRun run;
};

TEST_F(RunTest, SqlKeepsTheEntityRowsAfterLoading) {
    db.script(
        "CREATE TABLE T (EMPRESA INTEGER, NOME VARCHAR(20), VALOR NUMERIC(18,2));"
        "INSERT INTO T VALUES (1, 'um', 1.5);"
        "INSERT INTO T VALUES (2, 'dois', 2);"
        "INSERT INTO T VALUES (1, 'três', 3);");
    // Table T holds EMPRESA 1 twice (values 1.5 and 3) and EMPRESA 2 once (value 2). The bound
    // parameter 0 keeps all three rows, so only the entity filter decides the counts.
    run.ArqXML = "EMPENHO.XML";
    struct Case {
        const char* entidade;
        bool filtro;
        size_t rows;
    };
    // "1" keeps 2 rows and "2" keeps 1. "0", an empty entity or filtro false keep all 3, and "7"
    // keeps none.
    for (const Case c : {Case{"1", true, 2}, Case{"2", true, 1}, Case{"0", true, 3},
                         Case{"", true, 3}, Case{"1", false, 3}, Case{"7", true, 0}}) {
        SCOPED_TRACE(std::string(c.entidade) + (c.filtro ? " filtered" : ""));
        run.Entidade = c.entidade;
        run.SQL("SELECT EMPRESA, NOME, VALOR FROM T WHERE VALOR > ? ORDER BY VALOR", c.filtro,
                {Value(Decimal{0, 0})});
        EXPECT_EQ(run.CdsGeral.RecordCount(), c.rows);
    }
    // SQL leaves Entidade as the last case set it.
    EXPECT_EQ(run.Entidade, "7");

    // EMPRESA as other systems declare it: blank-padded text, or a number with decimals.
    for (const auto& [tabela, tipo] :
         {std::pair{"TC", "CHAR(3)"}, std::pair{"TN", "NUMERIC(9,2)"}}) {
        SCOPED_TRACE(tipo);
        db.script(
            fmt::format("CREATE TABLE {0} (EMPRESA {1}, NOME VARCHAR(10));"
                        "INSERT INTO {0} VALUES ('1', 'um');"
                        "INSERT INTO {0} VALUES ('11', 'onze');"
                        "INSERT INTO {0} VALUES ('2', 'dois');"
                        "INSERT INTO {0} VALUES ('1', 'outro um');",
                        tabela, tipo));
        run.Entidade = "1";
        run.SQL(fmt::format("SELECT EMPRESA, NOME FROM {}", tabela), true);
        EXPECT_EQ(run.CdsGeral.RecordCount(), 2u);
    }

    run.Entidade = "1";
    run.SQL("SELECT EMPRESA, NOME, VALOR FROM T ORDER BY VALOR", true);
    std::vector<std::string> seen;
    // Incrementar moves through the kept rows, and RecNo counts them from 1. 'dois' belongs to
    // entity 2, so 'três' becomes row 2.
    for (; !run.CdsGeral.Eof(); run.Incrementar())
        seen.push_back(std::to_string(run.CdsGeral.RecNo()) + run.CdsGeral.AsString("nome"));
    EXPECT_EQ(seen, (std::vector<std::string>{"1um", "2três"}));
    // The SQL text sent to the observer is headed by a banner that names the file in ArqXML.
    EXPECT_NE(observer.sql.back().find("\n--############ EMPENHO.XML ############\n\nSELECT"),
              std::string::npos);

    // A query run with the filter must give EMPRESA.
    EXPECT_THROW(run.SQL("SELECT NOME FROM T", true), ConfigError);
    run.SQL("SELECT NOME FROM T", false);
    // Asking for a field the query does not return throws ConfigError rather than giving an empty
    // value.
    EXPECT_THROW(run.CdsGeral.FieldByName("NOMEX"), ConfigError);
}

// The program's grouping against the database's own GROUP BY on the same lines: keys
// that differ only by trailing blanks, null keys, sums whose every value is null, numeric
// and floating amounts, lines of one entry arriving out of order, one entity or all.
TEST_F(RunTest, SqlSomadoGroupsAndOrdersAsTheDatabase) {
    db.script(
        "CREATE TABLE L (EMPRESA INTEGER, SEQ INTEGER, CONTA VARCHAR(11), HIST VARCHAR(20), "
        "D NUMERIC(15,4), C DOUBLE PRECISION);"
        "INSERT INTO L VALUES (1, 7, '2113', 'pagto', 10.005, NULL);"
        "INSERT INTO L VALUES (1, 7, '1111', 'pagto', NULL, 3.333);"
        "INSERT INTO L VALUES (1, 7, '2113', 'pagto ', 5, 1);"
        "INSERT INTO L VALUES (1, 3, '1111', NULL, NULL, NULL);"
        "INSERT INTO L VALUES (1, 3, '1111', NULL, 2.5, NULL);"
        "INSERT INTO L VALUES (2, 3, '1111', 'outra', 1, 1);"
        "INSERT INTO L VALUES (1, NULL, '9', 'sem número', 4, NULL);"
        "INSERT INTO L VALUES (1, 7, NULL, 'pagto', 1, 1);"
        "INSERT INTO L VALUES (2, 7, '0001', 'pagto', -1, 0.125);"
        "INSERT INTO L VALUES (1, 3, '1111', NULL, NULL, NULL);");
    run.ArqXML = "LANCAMENTO_CONTABIL_DIARIO_TCE.XML";
    // Builds one string per row of CdsGeral. Key columns are trimmed on the right, so 'pagto ' and
    // 'pagto' read alike. Amounts are given as units of 0.01: 15.01 becomes 1501.
    auto linhas = [this] {
        std::vector<std::string> out;
        for (auto& q = run.CdsGeral; !q.Eof(); q.Next()) {
            std::string l;
            for (const char* c : {"EMPRESA", "SEQ", "CONTA", "HIST"})
                l += RTrim(q.AsString(c)) + "|";
            for (const char* c : {"D", "C"})
                l += std::to_string(q.FieldByName(c).asDecimal().rescaled(2).units) + "|";
            out.push_back(l);
        }
        return out;
    };
    const char* const valores = "CAST(D AS NUMERIC(18,2)) AS D, CAST(C AS NUMERIC(18,2)) AS C";
    for (const char* entidade : {"1", "0"}) {
        SCOPED_TRACE(entidade);
        run.Entidade = entidade;
        // The reference result: the database groups on the four key columns, and COALESCE turns a
        // sum whose values are all null into 0.
        run.SQL(fmt::format("SELECT EMPRESA, SEQ, CONTA, HIST, COALESCE(SUM(CAST(D AS "
                            "NUMERIC(18,2))), 0) AS D, COALESCE(SUM(CAST(C AS NUMERIC(18,2))), "
                            "0) AS C FROM L GROUP BY 1, 2, 3, 4 ORDER BY 2, 1, 3, 4"),
                true);
        const std::vector<std::string> base = linhas();
        // The same lines, ungrouped, are grouped by the program. The last two arguments are
        // checked against the query's columns (see the two throws at the end).
        run.SQLSomado(fmt::format("SELECT EMPRESA, SEQ, CONTA, HIST, {} FROM L", valores), true,
                      {}, 4, 1);
        // Both for entity "1" and for "0" (every entity), the program's rows must match the
        // database's in number, content and order.
        EXPECT_EQ(run.CdsGeral.RecordCount(), base.size());
        EXPECT_EQ(linhas(), base);
    }
    run.Entidade = "1";
    run.SQLSomado(fmt::format("SELECT EMPRESA, SEQ, CONTA, HIST, {} FROM L", valores), true, {},
                  4, 1);
    // Traced for entity 1: 10.005 is cast to 10.01, and with the 5 from the 'pagto ' row it sums
    // to 15.01, giving 1501. The NULL SEQ row sorts first, and the two null-history rows of SEQ 3
    // give 2.50 and 0. Rows of entity 2 are dropped.
    EXPECT_EQ(linhas(), (std::vector<std::string>{"1||9|sem número|400|0|", "1|3|1111||250|0|",
                                                  "1|7||pagto|100|100|", "1|7|1111|pagto|0|333|",
                                                  "1|7|2113|pagto|1501|100|"}));
    // A key or order column out of the query's columns is the program's fault.
    EXPECT_THROW(run.SQLSomado("SELECT EMPRESA, SEQ FROM L", true, {}, 3, 1), std::logic_error);
    EXPECT_THROW(run.SQLSomado("SELECT EMPRESA, SEQ FROM L", true, {}, 2, 2), std::logic_error);
}

TEST_F(RunTest, FileWithErrorIsWithheldAndItsOldCopyDeleted) {
    run.ArqXML = "ORGAO.XML";
    // Both spellings of the file's name are planted, to check that both are deleted when the file
    // is withheld.
    plant("ORGAO.XML");
    plant("orgao.xml");  // the same file on the users' folders
    ASSERT_TRUE(run.CRIAR_ARQ());
    // The earlier copies stay while the file is made: a run stopped now leaves them.
    EXPECT_TRUE(onDisk("ORGAO.XML"));
    EXPECT_TRUE(onDisk("orgao.xml"));

    packet::Table t = orgaos({"01", "02"});
    // The first Log counts as an error. The second, made with Advertencia set, does not, so
    // ErrosGeral ends at 1 and the status counts a single record.
    run.Log("Orgão sem nome", "Módulo Contas", 2);
    run.Advertencia = true;
    run.Log("Aviso", "Módulo Contas", 1);
    run.Fecha_arq(static_cast<int>(t.rowCount()), t);

    EXPECT_FALSE(onDisk("ORGAO.XML"));
    EXPECT_FALSE(onDisk("orgao.xml"));
    ASSERT_EQ(run.LstArqs().size(), 1u);
    const FileListEntry& e = run.LstArqs().front();
    EXPECT_EQ(e.arquivo, "ORGAO.XML");
    EXPECT_EQ(e.tipoArquivo, "MENSAL");
    EXPECT_EQ(e.registros, 2);
    // The size text uses three decimals and a comma, and it is filled even though the file is
    // withheld.
    EXPECT_EQ(e.tamanho, "1,000 Kb");
    EXPECT_EQ(e.status, "1 REGISTROS COM ERROS!");
    EXPECT_EQ(e.image, FileImage::CriadoComErros);
    EXPECT_FALSE(e.written);
    EXPECT_EQ(run.CdsLog.ErrosGeral, 1);

    // The developer option writes it all the same.
    run.CheckFazComErros = true;
    plant("orgao.xml");
    ASSERT_TRUE(run.CRIAR_ARQ());
    run.Log("Orgão sem código", "Módulo Contas", 2);
    run.Fecha_arq(2, t);
    EXPECT_TRUE(onDisk("ORGAO.XML"));
    EXPECT_FALSE(onDisk("orgao.xml")) << "one spelling of the name, the new file's";
    EXPECT_EQ(run.LstArqs().back().status, "1 REGISTROS COM ERROS!");
}

TEST_F(RunTest, FileWithWarningsIsWrittenAndReadsBack) {
    run.ArqXML = "ORGAO.XML";
    ASSERT_TRUE(run.CRIAR_ARQ());
    packet::Table t = orgaos({"01", "02", "03"});
    run.Advertencia = true;
    run.Log("Aviso", "Módulo Contas", 1);
    // Log clears Advertencia once it has logged the warning, so each warning must set the flag
    // again.
    EXPECT_FALSE(run.Advertencia);
    run.Fecha_arq(3, t);

    ASSERT_TRUE(onDisk("ORGAO.XML"));
    const FileListEntry& e = run.LstArqs().back();
    EXPECT_EQ(e.status, "COM ADVERTÊNCIA!");
    EXPECT_EQ(e.image, FileImage::ComAdvertencias);
    // The expected size is the file's byte count over 1024, with three decimals and a comma for
    // the point: 1536 bytes would read "1,500 Kb".
    const double kb = static_cast<double>(fs::file_size(folder() / "ORGAO.XML")) / 1024.0;
    std::string expected = fmt::format("{:.3f} Kb", kb);
    std::replace(expected.begin(), expected.end(), '.', ',');
    EXPECT_EQ(e.tamanho, expected);

    packet::Table back = packet::readPacket(folder() / "ORGAO.XML");
    ASSERT_EQ(back.rowCount(), 3u);
    // Row 2 is the third row, counted from zero, and field 1 is ORG_Nome.
    EXPECT_EQ(back.text(back.row(2), 1), "Orgão 03");
    EXPECT_EQ(observer.finished.size(), 1u);
    EXPECT_EQ(observer.files, 1u);
}

TEST_F(RunTest, FileWithoutRecordsNeedsGerarArquivosSemRegistros) {
    run.ArqXML = "ORGAO.XML";
    plant("ORGAO.XML");
    packet::Table t = orgaos({});
    ASSERT_TRUE(run.CRIAR_ARQ());
    // With no records and CkReg off, the old copy is deleted and no file is written, yet the file
    // is still listed, with an empty status.
    run.Fecha_arq(0, t);
    EXPECT_FALSE(onDisk("ORGAO.XML"));
    EXPECT_EQ(run.LstArqs().back().tamanho, "0,000 Kb");
    EXPECT_EQ(run.LstArqs().back().image, FileImage::SemRegistros);
    EXPECT_EQ(run.LstArqs().back().status, "");

    // CkReg makes the run write a packet with no rows.
    run.CkReg = true;
    ASSERT_TRUE(run.CRIAR_ARQ());
    run.Fecha_arq(0, t);
    ASSERT_TRUE(onDisk("ORGAO.XML"));
    EXPECT_EQ(packet::readPacket(folder() / "ORGAO.XML").rowCount(), 0u);
    EXPECT_EQ(run.LstArqs().back().image, FileImage::SemRegistros);
}

TEST_F(RunTest, UncheckedFileIsOnlyCounted) {
    run.ArqXML = "ORGAO.XML";
    plant("ORGAO.XML");
    ASSERT_EQ(run.CheckXML.setChecked("ORGAO", false), SelectionList::Result::Done);
    run.VarChavePrimaria = "ORG_Codigo";
    // An unchecked file is neither made, deleted nor listed. It is still counted in filesDone, and
    // its primary key setting is cleared.
    EXPECT_FALSE(run.CRIAR_ARQ());
    EXPECT_TRUE(onDisk("ORGAO.XML"));
    EXPECT_TRUE(run.LstArqs().empty());
    EXPECT_EQ(run.filesDone(), 1u);
    EXPECT_EQ(run.VarChavePrimaria, "");

    // The justification file is never deleted by the engine.
    run.ArqXML = std::string(kJustificativaFile);
    plant(run.ArqXML);
    ASSERT_TRUE(run.CRIAR_ARQ());
    // An error is logged here, so Fecha_arq would otherwise withhold the file and delete its old
    // copy.
    run.Log("erro", "", 1);
    packet::Table t = orgaos({"01"});
    run.Fecha_arq(1, t);
    EXPECT_TRUE(onDisk(run.ArqXML));

    // Without a name nothing is touched.
    run.ArqXML.clear();
    run.CheckXML.markAll(true);
    // An empty ArqXML makes CRIAR_ARQ refuse even with every file checked.
    EXPECT_FALSE(run.CRIAR_ARQ());
}

TEST_F(RunTest, PrimaryKeyDuplicatesWithholdTheFile) {
    // The key is a ';'-separated list of the table's field names. Every row shares the first
    // seven, so MVMAT_NumRequisicao alone decides duplicates.
    const char* key =
        "ORG_Codigo;UNOR_Codigo;ELDE_Codigo;SELDE_Codigo;DELDE_Codigo;MVMAT_Data;MVMAT_Tipo;"
        "MVMAT_NumRequisicao";
    packet::Table t({Field::text("ORG_Codigo", 2), Field::text("UNOR_Codigo", 2),
                     Field::text("ELDE_Codigo", 2), Field::text("SELDE_Codigo", 2),
                     Field::text("DELDE_Codigo", 2), Field::text("MVMAT_Data", 10),
                     Field::text("MVMAT_Tipo", 1), Field::text("MVMAT_NumRequisicao", 10)});
    auto add = [&](Value req) {
        t.append({"01", "02", "33", "90", "30", "05/05/2014", "E", std::move(req)});
    };
    // "O'1" comes at rows 2, 4 and 5 (counted from 1). The first occurrence is reported in one log
    // entry, and the two repeats make ErroIgnorado 2.
    add("1");
    add("O'1");
    add("2");
    add("O'1");
    add("O'1");
    // A key with an empty field matches no other row, not even one alike.
    add(Value());
    add(Value());

    run.CheckFazComErros = true;  // duplicates withhold the file even then
    run.ArqXML = "MOVIMENTO_MATERIAL_REQUISICAO.XML";
    run.VarChavePrimaria = key;
    ASSERT_TRUE(run.CRIAR_ARQ());
    run.Fecha_arq(static_cast<int>(t.rowCount()), t);

    EXPECT_FALSE(onDisk(run.ArqXML));
    ASSERT_EQ(run.CdsLog.entries().size(), 1u);
    const LogEntry& e = run.CdsLog.entries().front();
    // The single quote in the key value is doubled in the message, 'O''1'.
    EXPECT_EQ(e.DESCRICAO,
              "Registro Duplicado. Resultado => \"ORG_Codigo = '01' and UNOR_Codigo = '02' and "
              "ELDE_Codigo = '33' and SELDE_Codigo = '90' and DELDE_Codigo = '30' and MVMAT_Data "
              "= '05/05/2014' and MVMAT_Tipo = 'E' and MVMAT_NumRequisicao = 'O''1'\")");
    EXPECT_EQ(e.RESOLVER, "Contate o Suporte para Orientações.");
    EXPECT_EQ(e.REGISTRO, 2);
    EXPECT_EQ(run.CdsLog.ErroIgnorado, 2);
    EXPECT_EQ(run.LstArqs().back().status, "1 REGISTROS COM ERROS!");
    EXPECT_EQ(run.VarChavePrimaria, "");
}

TEST_F(RunTest, ReferenceCheckAgainstParentFile) {
    const std::string hint =
        "Esta é uma ocorrencia de verificação da existencia do registro em outras tabelas. Se "
        "houver problemas de envio referente a este registro, verificar tais registros nos "
        "arquivos sendo enviado ou ja enviado.";
    run.ArqXML = "PARTICIPANTE_PROC_LICIT.XML";
    run.TipoPasta = "TEMPESTIVO";
    run.CheckXML.fill(GenerationType::Tempestivo, true);

    // No parent and "Marcar/Desmarcar Todos." unchecked: one warning naming both files.
    run.CheckBoxXML = false;
    run.ValidaChaveEstrangeira("CADASTRO_GERAL", "CG_Identificacao", "111");
    run.ValidaChaveEstrangeira("CADASTRO_GERAL", "CG_Identificacao", "222");
    ASSERT_EQ(run.CdsLog.entries().size(), 1u);
    EXPECT_EQ(run.CdsLog.entries()[0].DESCRICAO,
              "Arquivo XML \"CADASTRO_GERAL\" não encontrado e é necessário para validar a "
              "integridade dos dados deste XML Filho \"PARTICIPANTE_PROC_LICIT.XML\"");
    EXPECT_EQ(run.CdsLog.entries()[0].RESOLVER,
              "Execute a rotina por completo para gerar os xmls necessários para validação.");
    EXPECT_EQ(run.CdsLog.entries()[0].STATUS, "ADVERTENCIA");

    // With CheckBoxXML on, the missing parent is logged as a referential warning for the looked-up
    // key instead.
    run.CheckBoxXML = true;
    run.ValidaChaveEstrangeira("CADASTRO_GERAL", "CG_Identificacao", "111");
    EXPECT_EQ(run.CdsLog.entries().back().DESCRICAO,
              "Advertência de Integridade Referencial - Lançamento feito no XML "
              "\"PARTICIPANTE_PROC_LICIT.XML\" não encontrado no XML Pai \"CADASTRO_GERAL\". "
              "Campos: \"CG_Identificacao\" - Resultado Procurado: \"\"");
    EXPECT_EQ(run.CdsLog.entries().back().RESOLVER, hint);

    // With the parent in the folder (written in lower case by some earlier tool).
    packet::Table parent({Field::text("PLIC_Numero", 10), Field::text("MLIC_Codigo", 2),
                          Field::text("CG_Identificacao", 18)});
    parent.append({"10", "01", "111"});
    parent.append({"11", "02", "222"});
    packet::savePacket(parent, folder() / "processo_licitatorio.xml");
    const size_t before = run.CdsLog.entries().size();
    // The looked-up values are joined by '|' to match the ';'-separated fields. (11, 02) is in the
    // parent, so nothing is logged; (11, 01) is not, and the message shows the values joined by
    // ';'.
    run.ValidaChaveEstrangeira("PROCESSO_LICITATORIO", "PLIC_Numero;MLIC_Codigo", "11|02");
    EXPECT_EQ(run.CdsLog.entries().size(), before);
    run.ValidaChaveEstrangeira("PROCESSO_LICITATORIO", "PLIC_Numero;MLIC_Codigo", "11|01");
    ASSERT_EQ(run.CdsLog.entries().size(), before + 1);
    EXPECT_NE(run.CdsLog.entries().back().DESCRICAO.find(
                  "Campos: \"PLIC_Numero;MLIC_Codigo\" - Resultado Procurado: \"11;01\""),
              std::string::npos);
    // These findings are warnings: they add no error and leave Advertencia off.
    EXPECT_EQ(run.CdsLog.ErrosGeral, 0);
    EXPECT_FALSE(run.Advertencia);

    // A parent rewritten later in the run is read again.
    run.ArqXML = "PROCESSO_LICITATORIO.XML";
    // CRIAR_ARQ succeeds here because the fixture's checks were refilled for the TEMPESTIVO files
    // above.
    ASSERT_TRUE(run.CRIAR_ARQ());
    parent.append({"11", "01", "333"});
    run.Fecha_arq(3, parent);
    run.ArqXML = "PARTICIPANTE_PROC_LICIT.XML";
    // The row (11, 01) now exists in the rewritten parent, so no new entry is added.
    run.ValidaChaveEstrangeira("PROCESSO_LICITATORIO", "PLIC_Numero;MLIC_Codigo", "11|01");
    EXPECT_EQ(run.CdsLog.entries().size(), before + 1);
}

TEST_F(RunTest, CourtTablesAreFoundCaseAsideAndReadOnce) {
    const fs::path aplic = db.dir().path() / "aplic";
    fs::create_directories(aplic);
    packet::Table banco({Field::text("BCO_CODIGO", 3), Field::text("BCO_OFICIAL", 1)});
    banco.append({"001", "S"});
    banco.append({"237", "N"});
    packet::savePacket(banco, aplic / "banco.XML");
    run.PathAplic = aplic.string();

    // The name is matched whatever its case, against the file banco.XML in PathAplic.
    const packet::Table& t = run.ArqAplic("BANCO");
    EXPECT_EQ(t.rowCount(), 2u);
    // The same object comes back for another spelling, so the table is read only once.
    EXPECT_EQ(&run.ArqAplic("banco"), &t);
    // The field name is matched case aside too: BCO_Codigo finds the column BCO_CODIGO.
    const packet::Index& ix = run.ArqAplicIndex("banco", {"BCO_Codigo"});
    ASSERT_EQ(ix.find({"237"}).size(), 1u);
    EXPECT_EQ(t.text(ix.find({"237"})[0], 1), "N");
    EXPECT_TRUE(ix.find({"999"}).empty());

    // Exporters look court tables up for every row: the folder is searched once a run, so
    // a table gone from it afterwards is still served until the next run.
    fs::remove(aplic / "banco.XML");
    EXPECT_EQ(&run.ArqAplic("Banco"), &t);
    EXPECT_EQ(&run.ArqAplicIndex("BANCO", {"BCO_Codigo"}), &ix);
    // An index on another field is still built from the kept table after the file is gone.
    EXPECT_EQ(run.ArqAplicIndex("banco", {"BCO_OFICIAL"}).find({"S"}).size(), 1u);
    // After clearCaches the folder is searched again, and the missing table throws ConfigError.
    run.clearCaches();
    EXPECT_THROW(run.ArqAplic("banco"), ConfigError);

    try {
        run.ArqAplic("MUNICIPIO");
        FAIL();
    } catch (const ConfigError& e) {
        // The message names the file looked for, with a lower-case extension.
        EXPECT_NE(std::string(e.what()).find("MUNICIPIO.xml"), std::string::npos);
    }
    // A name that climbs out of the folder is refused.
    EXPECT_THROW(run.ArqAplic("../banco"), ConfigError);
}

// Exports one row into ORGAO.XML and then sets Parar, as a cancel during this file would. It
// returns early when CRIAR_ARQ refuses the file.
void exportaOrgao(ExportRun& run) {
    run.ArqXML = "ORGAO.XML";
    if (!run.CRIAR_ARQ()) return;
    packet::Table t({Field::text("ORG_Codigo", 2)});
    t.append({"01"});
    run.Fecha_arq(1, t);
    run.Parar = true;  // the user pressed "Cancelar" while this file was being made
}

void exportaUnidade(ExportRun& run) {
    run.ArqXML = "UNIDADE_ORCAMENTARIA.XML";
    if (!run.CRIAR_ARQ()) return;
    packet::Table t({Field::text("UNOR_Codigo", 2)});
    t.append({"01"});
    run.Fecha_arq(1, t);
}

TEST_F(RunTest, CancelSkipsTheFilesAfterTheCurrentOne) {
    ExporterRegistry registry;
    registry.add("ORGAO.XML", exportaOrgao);
    registry.add("unidade_orcamentaria", exportaUnidade);
    // A second exporter for the same file under another spelling, or one for an unknown file,
    // throws logic_error.
    EXPECT_THROW(registry.add("ORGAO", exportaOrgao), std::logic_error);
    EXPECT_THROW(registry.add("NAO_EXISTE.XML", exportaOrgao), std::logic_error);

    plant("UNIDADE_ORCAMENTARIA.XML");
    std::vector<RunStep> plan;
    for (const char* f : {"ORGAO.XML", "UNIDADE_ORCAMENTARIA.XML", "EMPENHO.XML"})
        plan.push_back({findFile(f), findFile(f)->stem(), StepAction::Export});
    runExporters(run, plan, registry);

    EXPECT_TRUE(onDisk("ORGAO.XML"));
    // Skipped: not rewritten, not deleted, not listed.
    EXPECT_EQ(packet::readPacket(folder() / "UNIDADE_ORCAMENTARIA.XML").fieldIndex("OLD"), 0);
    EXPECT_EQ(run.LstArqs().size(), 1u);
    // After the cancel, the two later steps are skipped, but each is still counted, so filesDone
    // and the observer's progress both reach 3.
    EXPECT_EQ(run.filesDone(), 3u);
    EXPECT_EQ(observer.files, 3u);
}

TEST_F(RunTest, VerificaLEI) {
    // Reporting nothing, the law is not looked up: its number is the answer even where the
    // database has no table of laws.
    EXPECT_EQ(run.VerificaLEI("PATRIMONIO", "12", false, "", "1", "2013"), "00012/2013");
    EXPECT_TRUE(run.CdsLog.empty());
    db.script(
        "CREATE TABLE TCEMT_LEI (LEI_NUMERO VARCHAR(5), NATUREZA VARCHAR(30), EMPRESA "
        "INTEGER);"
        "INSERT INTO TCEMT_LEI VALUES ('00012', '05-LOA', 1);");
    struct Case {
        const char* tipo;
        const char* lei;
        const char* ano;
        const char* natureza;
        const char* empresa;
        const char* result;
        const char* logged;  // description, empty: nothing logged
    };
    // Each result is the law number padded to five digits, a slash and a four-digit year. Each
    // case clears the log first, so only its own entries are checked.
    const Case cases[] = {
        {"ORCAMENTO", "12", "13", "", "", "00012/2013", ""},
        {"ORCAMENTO", "12", "98", "05", "1", "00012/1998", ""},
        // Two-digit years: up to 29 in this century, from 30 in the last.
        {"ORCAMENTO", "12", "29", "", "", "00012/2029", ""},
        {"ORCAMENTO", "12", "30", "", "", "00012/1930", ""},
        {"ORCAMENTO", "12", "2014", "05", "0", "00012/2014", ""},
        {"LEI", "", "13", "", "", "", "Lei/Ano não pode ser vazio"},
        {"LEI", "12", "", "", "", "", "Lei/Ano não pode ser vazio"},
        {"CONTAS DOTACAO", "", "13", "", "", "", ""},
        {"PPA", "12", "13", "06", "", "00012/2013",
         "Lei não esta cadastrada na tabela de Leis (Lei: '12' - Natureza: '06')"},
        {"PPA", "12", "13", "", "2", "00012/2013",
         "Lei não esta cadastrada na tabela de Leis (Lei: '12')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.lei + "/" + c.ano);
        run.CdsLog.clear();
        EXPECT_EQ(run.VerificaLEI(c.tipo, c.lei, true, c.natureza, c.empresa, c.ano), c.result);
        if (*c.logged) {
            ASSERT_EQ(run.CdsLog.entries().size(), 1u);
            EXPECT_EQ(run.CdsLog.entries()[0].DESCRICAO, c.logged);
        } else {
            EXPECT_TRUE(run.CdsLog.empty());
        }
    }
    run.CdsLog.clear();
    EXPECT_EQ(run.VerificaLEI("LEI", "", true, "", "", "13"), "");
    EXPECT_EQ(run.CdsLog.entries().at(0).RESOLVER,
              "LANÇTO MANUAL > 01.00 - Lei > Cadastre a Lei por completo");
    EXPECT_EQ(run.CdsLog.entries().at(0).STATUS, "ERRO");
    run.CdsLog.clear();
    // With reporting off, a number missing from the table logs nothing.
    EXPECT_EQ(run.VerificaLEI("PPA", "77", false, "", "", "13"), "00077/2013");
    EXPECT_TRUE(run.CdsLog.empty());
}

TEST_F(RunTest, VerificaDuplicidadeDeletesOnlyExactCopiesWithOrWithoutAKey) {
    struct Case {
        const char* nome;
        const char* chave;    // the key constraint of CODIGO
        bool numeroRepetido;  // the copies of a document share their CODIGO
    };
    const Case cases[] = {
        {"CODIGO the primary key", " PRIMARY KEY", false},
        {"no key, CODIGO unique", "", false},
        {"no key, CODIGO repeated: the rows are told apart by the database", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        // RECREATE replaces the table for each case, so each case starts from an empty table.
        db.script(std::string("RECREATE TABLE TCEMT_DOCDIVERSOS (CODIGO INTEGER NOT NULL") +
                  c.chave +
                  ", DD_NUMERO VARCHAR(16) NOT NULL, DD_EXERCICIO VARCHAR(4) NOT NULL, "
                  "DD_MESCOMPETENCIA INTEGER NOT NULL, TDD_CODIGO INTEGER, DATA_TEMP DATE);");
        int n = 0;
        auto doc = [&](const char* numero, int mes, Value tipo) {
            ++n;
            // With numeroRepetido, CODIGO runs 1, 1, 2, 2, 3, 3, 4, 4. The first two identical
            // rows share a code, and the third shares one with the month-6 row, so a row cannot be
            // deleted by CODIGO alone.
            db.insert("TCEMT_DOCDIVERSOS", {{"CODIGO", c.numeroRepetido ? (n + 1) / 2 : n},
                                            {"DD_NUMERO", numero},
                                            {"DD_EXERCICIO", "2014"},
                                            {"DD_MESCOMPETENCIA", mes},
                                            {"TDD_CODIGO", tipo},
                                            {"DATA_TEMP", Value()}});
        };
        doc("10", 5, 101);  // three identical documents: one stays
        doc("10", 5, 101);
        doc("10", 5, 101);
        doc("10", 6, 101);  // another month: kept
        doc("20", 5, 101);  // same key, different type: both kept, and reported
        doc("20", 5, 102);
        doc("30", 5, Value());  // nulls compare equal
        doc("30", 5, Value());

        run.CdsLog.clear();
        run.TipoPasta = "MENSAL";
        run.ArqXML = "TODOS";
        // Eight rows go in and five remain, so the 3 returned is the number of rows deleted: two
        // copies of 10/5/101 and one of 30/5/null.
        EXPECT_EQ(run.VerificaDuplicidade("TCEMT_DOCDIVERSOS",
                                          "DD_NUMERO;DD_EXERCICIO;DD_MESCOMPETENCIA"),
                  3);
        std::vector<std::string> left;
        for (const auto& r : db.conn().query(
                 "SELECT DD_NUMERO, DD_MESCOMPETENCIA, TDD_CODIGO FROM TCEMT_DOCDIVERSOS "
                 "ORDER BY 1, 2, 3"))
            left.push_back(r[0].asString() + "/" + r[1].asString() + "/" + r[2].asString());
        EXPECT_EQ(left, (std::vector<std::string>{"10/5/101", "10/6/101", "20/5/101", "20/5/102",
                                                  "30/5/"}));
        // The check does not change ArqXML.
        EXPECT_EQ(run.ArqXML, "TODOS");

        // The conflict is an error of the document file, logged when that file begins.
        EXPECT_TRUE(run.CdsLog.empty());
        run.ArqXML = "DOCUMENTO_DIVERSO.XML";
        ASSERT_TRUE(run.CRIAR_ARQ());
        ASSERT_EQ(run.CdsLog.entries().size(), 1u);
        const LogEntry& e = run.CdsLog.entries()[0];
        EXPECT_EQ(e.ARQUIVO, "DOCUMENTO_DIVERSO.XML");
        EXPECT_EQ(e.STATUS, "ERRO");
        EXPECT_NE(e.DESCRICAO.find("DD_NUMERO: 20, DD_EXERCICIO: 2014, DD_MESCOMPETENCIA: 5"),
                  std::string::npos)
            << e.DESCRICAO;
        EXPECT_TRUE(run.CdsLog.ComErros);
    }
}

TEST_F(RunTest, AchaCNPJFornecedorTakesTheLowestCode) {
    db.script("CREATE TABLE DESFOR (CODIF INTEGER, INSMF VARCHAR(20), NOME VARCHAR(60));");
    db.insert("DESFOR", {{"CODIF", 9}, {"INSMF", "12345678000199"}, {"NOME", "Segundo"}});
    db.insert("DESFOR", {{"CODIF", 3}, {"INSMF", "12345678000199"}, {"NOME", "Primeiro"}});
    EXPECT_EQ(run.AchaCNPJFornecedor("12345678000199"), "Primeiro");
    EXPECT_EQ(run.AchaCNPJFornecedor("' OR ''='"), "");
}

TEST_F(RunTest, LogIsSavedInTheProgramFolder) {
    run.ArqXML = "EMPENHO.XML";
    run.Log("Empenho sem credor", "Módulo Contas", 4);
    // salvaLog writes LOG_ERROS.XML into PastaPrograma, which the fixture set to the test
    // directory.
    run.salvaLog();
    auto back = ErrorLog::read(db.dir().path() / "LOG_ERROS.XML");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], run.CdsLog.entries()[0]);
    // TIPOARQUIVO is taken from TipoPasta, which the fixture set to MENSAL.
    EXPECT_EQ(back[0].TIPOARQUIVO, "MENSAL");
}

}  // namespace
}  // namespace aplicmt::engine
