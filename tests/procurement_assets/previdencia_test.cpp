/*
 * Tests the pension and investment exporters using the shared exporter fixture. Each test fills
 * the fixture's database and sets the run's generation type and month through tipo. It then calls
 * an exporter function on the run and compares the rows written to the named XML file, and the
 * log, with expected pipe-joined lines. The fixture makes the exporters write their files even
 * when errors are logged, so every case can be read back. The cases cover the field layouts, rows
 * repeated once per account or ledger entry, a field name ending in a blank, January-only benefit
 * and rate files, monthly payroll and resources, and investments filtered by month.
 */
#include "export/procurement_assets/previdencia.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::procurement {
namespace {

using accounting::data;
using accounting::ExporterTest;
using accounting::sorted;
using accounting::valor;
using engine::GenerationType;
using Lines = std::vector<std::string>;

// Hint appended as the last column of the log line for a benefit with no law. The benefits test
// compares the whole line, so this text must match the exporter's exactly.
const char* const kDicaBeneficio =
    "LANÇTO MANUAL > 06.00 - Previdencia > 06.01 Beneficio > Campo Lei e Ano";
// Hint appended to the warning for a rate whose law number is not in TCEMT_LEI. It is compared
// verbatim in the benefits test.
const char* const kDicaLei =
    "Configurações > Lançamento Manual > Lei (Verifique tambem a natureza da lei. Exemplo: 05 = "
    "LOA, 06 = LDO, 07 = PPA)";

// The pension scheme of entity 1, May 2014 unless a test changes the run; files with errors
// are written too, to be read back.
class PrevidenciaTest : public ExporterTest {
  protected:
    // Both flags are set before any test body runs, so every exporter call here sees them,
    // including calls made after tipo changes the generation type.
    PrevidenciaTest() {
        run.CheckFazComErros = true;
        run.CkReg = true;
    }

    // Registers a law number for an entity. Only registered numbers escape the "Lei não esta
    // cadastrada" warning: 123 is registered in the benefits test and 456 is not.
    void lei(int numero, int empresa = 1) {
        db.insert("TCEMT_LEI", {{"EMPRESA", empresa},
                                {"LEI_NUMERO", numero},
                                {"ESFERA", "3-Municipal"},
                                {"NATUREZA", "03-Lei Ordinária"},
                                {"DATAAPROVACAO", data(2013, 3, 1)}});
    }

    // A result the exporter before left unread in the run's query result.
    void sobraDaConsultaAnterior() {
        // Leaves a one-row result in the run's CdsGeral whose columns look like a benefit or
        // contribution row. An exporter that read this result instead of running its own query
        // would emit a row such as "04|…", which the May checks forbid.
        run.SQL(
            "SELECT 1 AS EMPRESA, '04' AS PB_TIPOBENEFICIO, '2' AS PC_TIPOCONTRIBUICAO, 0 AS "
            "LEI_NUMERO, '' AS ANOLEI, 11 AS PC_ALIQUOTA FROM RDB$DATABASE",
            true);
        // An ASSERT inside a void helper only returns from the helper, and the calling test goes
        // on. Here it still records a failure if the leftover row is not pending.
        ASSERT_FALSE(run.CdsGeral.Eof());
    }

    // Reads a whole output file as text. If the file is absent, nothing is inserted and the result
    // is an empty string, so callers' find checks then fail with the empty text printed.
    std::string texto(const std::string& file) {
        std::ifstream in(run.outputFolder() / file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Each entry is "name:type:width", joined by single spaces. Integer fields are "i4" with width 0.
// The name "PAINV_NomeArqPDF " keeps its trailing blank.
TEST_F(PrevidenciaTest, LayoutsOfTheFourteenFiles) {
    const std::pair<const char*, const char*> layouts[] = {
        {"PREVIDENCIA_BENEFICIO.XML", "PB_TipoBeneficio:string:2 LEI_Numero:string:10"},
        {"PREVIDENCIA_CONTRIBUICAO.XML",
         "PC_TipoContribuicao:string:1 LEI_Numero:string:10 PC_Aliquota:string:5"},
        {"PREVIDENCIA_FOLHA_SEGURADO.XML",
         "UG_Codigo:string:7 PFS_TipoEntidade:i4:0 PFS_TipoFolha:i4:0 "
         "PFS_MesReferencia:string:2 PFS_Valor:string:17"},
        {"PREVIDENCIA_ORIGEM_RECURSO.XML",
         "UG_Codigo:string:7 POR_TipoEntidade:i4:0 POR_TipoRecurso:i4:0 POR_Data:string:10 "
         "POR_MesReferencia:string:2 POR_ValorRecurso:string:17"},
        {"RPPS_INVESTIMENTO.XML",
         "INVS_NumInvestimento:string:10 TINV_Codigo:i4:0 INVS_CNPJFundoInstituicao:string:20 "
         "INVS_CNPJInstituicaoFinan:string:20"},
        {"RPPS_INVESTIMENTO_DOCUMENTO.XML",
         "INVS_NumInvestimento:string:10 TINV_Codigo:i4:0 TDD_Codigo:i4:0 "
         "INVDOC_Data:string:10 INVDOC_NomeArqPDF:string:22"},
        {"RPPS_INVESTIMENTO_MOVIMENTACAO.XML",
         "INVS_NumInvestimento:string:10 TINV_Codigo:i4:0 INVAR_TipoOperacao:i4:0 "
         "INVAR_Data:string:10 INVAR_NumAPR:string:10 INVAR_QtdeQuota:string:7 "
         "INVAR_ValorQuota:string:17 INVAR_ValorTotal:string:17 "
         "INVAR_ValorPatrimLiqdoFundo:string:17"},
        {"RPPS_POLITICA_ANUAL_INVEST.XML",
         "PAINV_ExercicioReferencia:string:4 PAINV_TipoDocumento:i4:0 "
         "PAINV_DataDocumento:string:10 PAINV_NomeArqPDF :string:21"},
        {"RPPS_REL_AVALIACAO_INVEST.XML",
         "RAINV_ExercicioReferencia:string:4 RAINV_TipoPeriodo:i4:0 "
         "RAINV_PeriodoReferencia:string:2 RAINV_NomeArqPDF:string:21"},
        {"RPPS_RESPONSAVEL_INVESTIMENTO.XML",
         "RESP_IdentificResponsavel:string:10 RESPINV_PossuiCertificacao:string:1 "
         "RESPINV_CNPJEntidadeCertifica:string:20 RESPINV_DataValidadeCertifica:string:10 "
         "RESPINV_NomeArqPDF:string:23"},
        {"RPPS_TITULOS_PUBLICOS.XML",
         "TPUBS_NumAPRCompraTitulo:string:10 TTPUB_Codigo:i4:0 TPUBS_DataEmissao:string:10 "
         "TPUBS_DataVencimento:string:10 TPUBS_DataNegociacao:string:10 "
         "TPUBS_CNPJIntermediaria:string:20 TPUBS_PUReferenciaMercado:string:17 "
         "TPUBS_QuantidadeCompra:i4:0 TPUBS_PUCompra:string:17 TPUBS_PUAtual:string:17 "
         "TPUBS_TaxaJuros:string:7 TPUBS_TaxaJurosOperacao:string:7 "
         "TPUBS_FormaRealizacaoOperacao:i4:0"},
        {"RPPS_TITULOS_PUBL_CUSTODIANTE.XML",
         "TPUBS_NumAPRCompraTitulo:string:10 TTPUB_Codigo:i4:0 TPUBSCUST_CNPJ:string:20 "
         "TPUBSCUST_DataInicio:string:10 TPUBSCUST_NomeArqPDF:string:25"},
        {"RPPS_TITULOS_PUBL_DOCUMENTO.XML",
         "TPUBS_NumAPRCompraTitulo:string:10 TTPUB_Codigo:i4:0 TDD_Codigo:i4:0 "
         "TPUBSDOC_Data:string:10 TPUBSDOC_NomeArqPDF:string:24"},
        {"RPPS_TITULOS_PUBL_MOVIMENTACAO.XML",
         "TPUBS_NumeroTitulo:string:10 TTPUB_Codigo:i4:0 TPARES_TipoOperacao:i4:0 "
         "TPARES_DataOperacao:string:10 TPARES_NumAPR:string:10 "
         "TPARES_NumNotaNegociacaoTitulo:string:20 TPARES_FormaRealizacaoOperacao:i4:0 "
         "TPARES_Quantidade:i4:0 TPARES_PUOperacao:string:17 "
         "TPARES_ValorTotalOperacao:string:17 TPARES_PUReferenciaMercado:string:17 "
         "TPARES_TaxaJurosOperacao:string:7"},
    };
    // One EXPECT per file, so every mismatching layout is reported in a single run, not just the
    // first.
    for (const auto& [arquivo, campos] : layouts)
        EXPECT_EQ(accounting::layoutText(arquivo), campos);
}

// Investment document and policy files emit one constant row per entity account mapped to group
// 11114010000. Title files emit one row per ledger entry on a 'P'-marked account of that group.
// For entity 1 that gives 3 accounts and 2 entries; across all entities, 4 and 3.
TEST_F(PrevidenciaTest, ConstantRowsPerAccountOrLedgerEntryOfTheInvestmentGroup) {
    // Three accounts of the entity mapped to the group, one of another entity, one of the
    // entity outside the group.
    for (const char* conta : {"1", "2", "3"})
        db.insert("DESCON", {{"CONTA", conta}, {"EMPRESA", 1}, {"BALCO_TCE", "11114010000"}});
    // Adds the fourth account in the all-entities count (3 → 4).
    db.insert("DESCON", {{"CONTA", "4"}, {"EMPRESA", 2}, {"BALCO_TCE", "11114010000"}});
    // Excluded by its BALCO_TCE, although it belongs to entity 1 and is 'P' in the chart.
    db.insert("DESCON", {{"CONTA", "5"}, {"EMPRESA", 1}, {"BALCO_TCE", "11111010000"}});
    // In the chart: the group's account marked 'P', another of the group marked 'F', an
    // account outside the group marked 'P'.
    db.insert("CONPLA_TCE", {{"BALCO", "11114010000"}, {"IDENTIFICADOR_SUP_FINAN", "P"}});
    // Inside the group but marked 'F', so the entry posted on it is not counted by the title
    // files.
    db.insert("CONPLA_TCE", {{"BALCO", "11114020000"}, {"IDENTIFICADOR_SUP_FINAN", "F"}});
    db.insert("CONPLA_TCE", {{"BALCO", "11111010000"}, {"IDENTIFICADOR_SUP_FINAN", "P"}});
    // Two entries of the entity on the marked account, of two years; one of another entity;
    // one on the account not marked 'P'; one outside the group.
    const struct {
        int ug;
        const char* balco;
        // The entity-1 entries fall in February 2014 and December 2013. Both are counted in a May
        // 2014 monthly run, so the title rows are not filtered by the run's month.
        Value quando;
    } lancamentos[] = {{1, "11114010000", data(2014, 2, 3)},
                       {1, "11114010000", data(2013, 12, 30)},
                       {2, "11114010000", data(2014, 5, 6)},
                       {1, "11114020000", data(2014, 5, 6)},
                       {1, "11111010000", data(2014, 5, 6)}};
    // valor takes hundredths: 10000 is a debit of 100.00. The amount does not appear in the
    // constant rows.
    for (const auto& l : lancamentos)
        db.insert("CONDIA_TCE", {{"UG", l.ug},
                                 {"BALCO", l.balco},
                                 {"DATAE", l.quando},
                                 {"DEBIT", valor(10000)},
                                 {"CREDI", valor(0)}});

    // Describes one exporter case: the expected row count per entity selection and the single row
    // text every row must equal.
    const struct Caso {
        void (*exportador)(engine::ExportRun&);
        const char* arquivo;
        size_t linhas;      // of entity 1
        size_t todas;       // of every entity
        const char* linha;  // every row alike; "∅" a column left out
    } casos[] = {
        {RPPS_INVESTIMENTO_DOCUMENTO, "RPPS_INVESTIMENTO_DOCUMENTO.XML", 3, 4, "|0|0|00/00/0000|"},
        {RPPS_INVESTIMENTO_MOVIMENTACAO, "RPPS_INVESTIMENTO_MOVIMENTACAO.XML", 3, 4,
         "|0|1|00/00/0000||0.00|0.00|0.00|0.00"},
        {RPPS_POLITICA_ANUAL_INVEST, "RPPS_POLITICA_ANUAL_INVEST.XML", 3, 4, "|1|00/00/0000|∅"},
        {RPPS_REL_AVALIACAO_INVEST, "RPPS_REL_AVALIACAO_INVEST.XML", 3, 4, "|0|0|"},
        {RPPS_RESPONSAVEL_INVESTIMENTO, "RPPS_RESPONSAVEL_INVESTIMENTO.XML", 3, 4,
         "|||00/00/0000|"},
        {RPPS_TITULOS_PUBLICOS, "RPPS_TITULOS_PUBLICOS.XML", 2, 3,
         "|1|00/00/0000|00/00/0000|00/00/0000||0.00|0|0.00|0.00|0.00|0.00|0"},
        {RPPS_TITULOS_PUBL_CUSTODIANTE, "RPPS_TITULOS_PUBL_CUSTODIANTE.XML", 2, 3,
         "|0||00/00/0000|"},
        {RPPS_TITULOS_PUBL_DOCUMENTO, "RPPS_TITULOS_PUBL_DOCUMENTO.XML", 2, 3, "|0|0|00/00/0000|"},
        {RPPS_TITULOS_PUBL_MOVIMENTACAO, "RPPS_TITULOS_PUBL_MOVIMENTACAO.XML", 2, 3,
         "|0|1||||0|0|0.00|0.00|0.00|0.00"},
    };
    // Each case first runs monthly for entity "1" and "0", then as an initial load for "1". The
    // same run object is reused throughout.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        // Entity "0" selects every entity, so the expected count switches to todas. For example, 3
        // → 4 for the documents file.
        for (const char* entidade : {"1", "0"}) {
            run.Entidade = entidade;
            tipo(GenerationType::Mensal);
            c.exportador(run);
            // Counts are compared through whole vectors, so both a wrong count and a differing row
            // fail the same EXPECT.
            const size_t esperadas = *entidade == '1' ? c.linhas : c.todas;
            // Lines(n, text) builds n copies of one row, so all rows must be identical.
            EXPECT_EQ(rows(c.arquivo), Lines(esperadas, c.linha)) << "entity " << entidade;
            EXPECT_TRUE(log().empty());
        }
        // The initial load takes the same rows.
        run.Entidade = "1";
        // Switching to an initial load without resetting the entity checks that the load uses the
        // same entity-1 selection as the monthly run.
        tipo(GenerationType::CargaInicial);
        c.exportador(run);
        // For the evaluation report, the initial-load row count is not asserted; only its monthly
        // results are.
        if (c.exportador != RPPS_REL_AVALIACAO_INVEST) {
            EXPECT_EQ(rows(c.arquivo).size(), c.linhas);
        }
    }
}

// The policy file's field name ends in a blank. The declaration keeps it, while the row element
// carries no attribute for it, matching "∅" in the previous test.
TEST_F(PrevidenciaTest, PolicyFileCarriesTheBlankEndedNameInFieldsOnlyAndReadsBack) {
    db.insert("DESCON", {{"CONTA", "1"}, {"EMPRESA", 1}, {"BALCO_TCE", "11114010000"}});
    RPPS_POLITICA_ANUAL_INVEST(run);
    const std::string xml = texto("RPPS_POLITICA_ANUAL_INVEST.XML");
    EXPECT_NE(xml.find("<FIELD attrname=\"PAINV_NomeArqPDF \" fieldtype=\"string\" WIDTH=\"21\"/>"),
              std::string::npos)
        << xml;
    // The empty reference year is still written as an attribute with an empty value, unlike the
    // omitted file name.
    EXPECT_NE(xml.find("<ROW PAINV_ExercicioReferencia=\"\" PAINV_TipoDocumento=\"1\" "
                       "PAINV_DataDocumento=\"00/00/0000\"/>"),
              std::string::npos)
        << xml;
    // Reading back by the blank-ended name yields an empty last column, not a missing-field
    // failure.
    EXPECT_EQ(colunas("RPPS_POLITICA_ANUAL_INVEST.XML",
                      {"PAINV_TipoDocumento", "PAINV_DataDocumento", "PAINV_NomeArqPDF "}),
              Lines{"1|00/00/0000|"});
}

// Benefits and rates are only written in January. Unregistered laws are still written, with a
// warning, while an empty law is written with an error.
TEST_F(PrevidenciaTest, BenefitsAndRatesOnlyInJanuaryWithTheirLaws) {
    lei(123);
    db.insert("TCEMT_PREVBENEFICIO", {{"EMPRESA", 1},
                                      {"TIPOBENEFICIO", "04-Auxílio Doença"},
                                      {"LEI_NUMERO", 123},
                                      {"ANOLEI", "13"}});
    // Law number 0 is treated as empty: the row is written as "01|" with no law text, and the ERRO
    // line is logged.
    db.insert("TCEMT_PREVBENEFICIO", {{"EMPRESA", 1},
                                      {"TIPOBENEFICIO", "01-Salário Família"},
                                      {"LEI_NUMERO", 0},
                                      {"ANOLEI", "2013"}});
    // Entity 2's benefit never appears, even though its law 123 is registered for entity 1.
    db.insert("TCEMT_PREVBENEFICIO", {{"EMPRESA", 2},
                                      {"TIPOBENEFICIO", "02-Auxílio Natalidade"},
                                      {"LEI_NUMERO", 123},
                                      {"ANOLEI", "13"}});
    // valor(1100) is written as "11.00"; the next rate, valor(2250), becomes "22.50".
    db.insert("TCEMT_PREVCONTRIBUICAO", {{"EMPRESA", 1},
                                         {"TIPOCONTRIBUICAO", "2-Servidor"},
                                         {"LEI_NUMERO", 123},
                                         {"ANOLEI", "13"},
                                         {"ALIQUOTA", valor(1100)}});
    // A rate under a law the register does not know.
    db.insert("TCEMT_PREVCONTRIBUICAO", {{"EMPRESA", 1},
                                         {"TIPOCONTRIBUICAO", "1-Patronal"},
                                         {"LEI_NUMERO", 456},
                                         {"ANOLEI", "2014"},
                                         {"ALIQUOTA", valor(2250)}});

    // May: no rows and nothing said, even over a result the exporter before left unread.
    for (auto exportador : {PREVIDENCIA_BENEFICIO, PREVIDENCIA_CONTRIBUICAO}) {
        // The leftover result is planted before each exporter so that both are checked against it.
        sobraDaConsultaAnterior();
        exportador(run);
    }
    EXPECT_EQ(rows("PREVIDENCIA_BENEFICIO.XML"), Lines{});
    EXPECT_EQ(rows("PREVIDENCIA_CONTRIBUICAO.XML"), Lines{});
    EXPECT_EQ(log(), Lines{});

    // Month "01" makes the two files produce rows. tipo is called again before the second
    // exporter, so the log read after it holds only the contribution line.
    tipo(GenerationType::Mensal, "01");
    PREVIDENCIA_BENEFICIO(run);
    // Law 123 with year "13" is written "00123/2013": the number is padded to five digits and the
    // two-digit year is shown as 2013. The type keeps only the code before the hyphen.
    EXPECT_EQ(rows("PREVIDENCIA_BENEFICIO.XML"), (Lines{"04|00123/2013", "01|"}));
    EXPECT_EQ(log(), Lines{"ERRO|2|Lei/Ano não pode ser vazio|" + std::string(kDicaBeneficio)});

    tipo(GenerationType::Mensal, "01");
    PREVIDENCIA_CONTRIBUICAO(run);
    EXPECT_EQ(rows("PREVIDENCIA_CONTRIBUICAO.XML"),
              (Lines{"2|00123/2013|11.00", "1|00456/2014|22.50"}));
    // The unknown law 456 is a warning, not an error, and its row "1|00456/2014|22.50" is still
    // written.
    EXPECT_EQ(log(), Lines{"ADVERTENCIA|2|Lei não esta cadastrada na tabela de Leis (Lei: "
                           "'456')|" +
                           std::string(kDicaLei)});
}

// Payroll and resource rows are selected by the run's month against the code before the hyphen in
// MES. Entity 2's March row never appears.
TEST_F(PrevidenciaTest, PayrollAndResourcesOfTheMonthOnly) {
    // valor(1234567) is written as "12345.67". The entity and payroll types keep only their
    // leading digit, here 3 and 2.
    db.insert("TCEMT_PREVFOLHA", {{"EMPRESA", 1},
                                  {"UGCODIGO", "0000003"},
                                  {"TIPOENTIDADE", "3-Previdência Social"},
                                  {"TIPORFOLHA", "2-Inativo"},
                                  {"MES", "03-Março"},
                                  {"VALOR", valor(1234567)}});
    db.insert("TCEMT_PREVFOLHA", {{"EMPRESA", 1},
                                  {"UGCODIGO", "0000001"},
                                  {"TIPOENTIDADE", "1-Prefeitura"},
                                  {"TIPORFOLHA", "1-Servidor"},
                                  {"MES", "05-Maio"},
                                  {"VALOR", valor(50)}});
    db.insert("TCEMT_PREVFOLHA", {{"EMPRESA", 2},
                                  {"UGCODIGO", "0000002"},
                                  {"TIPOENTIDADE", "2-Câmara"},
                                  {"TIPORFOLHA", "1-Servidor"},
                                  {"MES", "03-Março"},
                                  {"VALOR", valor(700)}});
    // The resource date is written dd/mm/yyyy, as "10/03/2014", next to the month code "03".
    db.insert("TCEMT_PREVRECURSO", {{"EMPRESA", 1},
                                    {"UGCODIGO", "0000001"},
                                    {"TIPOENTIDADE", "1-Prefeitura"},
                                    {"TIPORECURSO", "2-Patronal"},
                                    {"DATA", data(2014, 3, 10)},
                                    {"MES", "03-Março"},
                                    {"VALOR", valor(98765)}});
    db.insert("TCEMT_PREVRECURSO", {{"EMPRESA", 1},
                                    {"UGCODIGO", "0000003"},
                                    {"TIPOENTIDADE", "3-Previdência Social"},
                                    {"TIPORECURSO", "6-Parcelamento de Dívida"},
                                    {"DATA", data(2014, 4, 30)},
                                    {"MES", "04-Abril"},
                                    {"VALOR", valor(100)}});
    // April has only a resource and May only a payroll row; June has neither, and each case must
    // still log nothing.
    const struct {
        const char* mes;
        Lines folha, recurso;
    } casos[] = {
        {"03", {"0000003|3|2|03|12345.67"}, {"0000001|1|2|10/03/2014|03|987.65"}},
        {"04", {}, {"0000003|3|6|30/04/2014|04|1.00"}},
        {"05", {"0000001|1|1|05|0.50"}, {}},
        {"06", {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mes);
        tipo(GenerationType::Mensal, c.mes);
        PREVIDENCIA_FOLHA_SEGURADO(run);
        PREVIDENCIA_ORIGEM_RECURSO(run);
        EXPECT_EQ(rows("PREVIDENCIA_FOLHA_SEGURADO.XML"), c.folha);
        EXPECT_EQ(rows("PREVIDENCIA_ORIGEM_RECURSO.XML"), c.recurso);
        EXPECT_EQ(log(), Lines{});
    }
}

// Investments are chosen by the MES column. "99" rows go only to the initial load, "00" rows match
// no case here, rows of another month or entity are left out, and a repeated number is written
// once.
TEST_F(PrevidenciaTest, InvestmentsOfTheRunsMonthSentOnce) {
    const struct {
        int entidade;
        const char* mes;
        const char* numero;
    } investimentos[] = {
        {1, "99", "00001/2013"}, {1, "05", "00002/2014"}, {1, "05", "00002/2014"},
        {1, "05", "00003/2014"}, {1, "00", "00004/2014"}, {1, "03", "00005/2014"},
        {2, "05", "00006/2014"},
    };
    for (const auto& i : investimentos)
        db.insert("TCEMT_INVEST", {{"ENTIDADE", i.entidade},
                                   {"MES", i.mes},
                                   {"NUM_INVEST", i.numero},
                                   {"TIPO", 7},
                                   {"CNPJ_FUNDO", "11.222.333/0001-81"},
                                   {"CNPJ_FINAN", "00.000.000/0001-91"}});
    // The type 7 and both CNPJs are written as stored, punctuation included.
    const std::string cnpjs = "|7|11.222.333/0001-81|00.000.000/0001-91";
    const struct {
        GenerationType tipo;
        const char* mes;
        Lines linhas;
    } casos[] = {
        {GenerationType::CargaInicial, "", {"00001/2013" + cnpjs}},
        {GenerationType::Mensal, "05", {"00002/2014" + cnpjs, "00003/2014" + cnpjs}},
        {GenerationType::Mensal, "03", {"00005/2014" + cnpjs}},
        {GenerationType::Mensal, "01", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mes);
        tipo(c.tipo, c.mes);
        RPPS_INVESTIMENTO(run);
        // sorted drops the row order from the comparison; the duplicate 00002/2014 must still
        // collapse to one line.
        EXPECT_EQ(sorted(rows("RPPS_INVESTIMENTO.XML")), c.linhas);
    }
}

}  // namespace
}  // namespace aplicmt::procurement
