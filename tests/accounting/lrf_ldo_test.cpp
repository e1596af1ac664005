/*
 * Tests the LRF and LDO exporters: the column layout of each of their files, the parsing of
 * amounts typed as text, and one run of each exporter on a fresh database through the ExporterTest
 * fixture. A test seeds tables, calls tipo() to choose the generation type and month (which also
 * clears the log and caches), calls an exporter with the run, then reads back the written file
 * with rows() and the messages with log(). The waiver tests depend on order: pastaDeDados() must
 * write NORVA.INI before the waiver file is saved, and compensation reads the waivers XML written
 * earlier in the same run.
 */
#include "export/accounting/lrf_ldo.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/funcoes.h"
#include "data/ini_file.h"
#include "data/packet/writer.h"
#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::accounting {
namespace {

using engine::GenerationType;

// Each expected string has layoutText's form: name, class and width for each column,
// blank-separated. Columns of class i4 show width 0.
TEST(LrfLdoLayouts, FieldsOfEveryFile) {
    registerLrfLdo();
    struct Expected {
        const char* file;
        const char* fields;
    };
    // Nine files. The order is irrelevant because each one is compared on its own.
    const Expected files[] = {
        {"LRF_META_ARRECADACAO",
         "ESPRC_Codigo:string:16 PVRC_MesReferencia:string:2 LRFMA_BimestreReferencia:i4:0 "
         "LRFMA_Valor:string:17 DRIDS_Codigo:string:1 DRGRP_Codigo:string:1 "
         "DRESP_Codigo:string:2 DESTREC_CODIGO:string:6"},
        {"LRF_CRONOGRAMA_DESEMBOLSO",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 FN_Codigo:string:2 SFN_Codigo:string:3 "
         "PRG_Codigo:string:4 PRAT_Numero:string:5 CTEC_Codigo:string:1 NDESP_Codigo:string:1 "
         "MDAP_Codigo:string:2 ELDE_Codigo:string:2 SELDE_Codigo:string:2 "
         "LRFCD_MesReferencia:string:2 LRFCD_Valor:string:17 DRIDS_Codigo:string:1 "
         "DRGRP_Codigo:string:1 DRESP_Codigo:string:2 DESTREC_CODIGO:string:6"},
        {"LRF_AUDIENCIA_PUBLICA",
         "LRFAP_Data:string:10 LRFAP_Exercicio:string:4 LRFAP_Quadrimestre:string:1 "
         "LRFAP_NomeArqPDF:string:22"},
        {"LRF_PUBLICACAO_ANEXOS",
         "LRFPA_Exercicio:string:4 LRFPA_Tipo:string:1 LRFPA_Periodo:string:1 "
         "LRFPA_Periodicidade:string:1 LRFPA_Data:string:10 LRFPA_VeicComunicacao:string:255 "
         "LRFPA_VersaoSimplificada:string:1"},
        {"LRF_ESTIMATIVA_IMPACTO",
         "LRFEI_NumSequencial:i4:0 LRFEI_Data:string:10 TIMPLRF_Codigo:i4:0 "
         "LRFEI_ExisteDeclaracao:string:1 LRFEI_NomeArqPDF:string:22 LRFEI_Ato:string:255"},
        {"LDO_AMF_META_FISCAL",
         "LEI_Numero:string:10 TMF_Codigo:i4:0 TVMF_Codigo:i4:0 LAMF_Valor:string:17"},
        {"LDO_AMF_RENUNCIA_REC_AUMEN_DES",
         "LEI_Numero:string:10 LAMFRRAD_Tipo:i4:0 LAMFRRAD_NumSequencial:i4:0 "
         "LAMFRRAD_Valor:string:17 LAMFRRAD_Descricao:string:255"},
        {"LDO_AMF_COMPENSACAO",
         "LEI_Numero:string:10 LAMFRRAD_Tipo:i4:0 LAMFRRAD_NumSequencial:i4:0 "
         "LAMFC_NumSequencial:i4:0 LAMFC_Valor:string:17 LAMFC_Descricao:string:255"},
        {"LDO_ARF_PASSIVO_RISCOS",
         "LEI_Numero:string:10 TPC_Codigo:i4:0 LARFPR_DescricaoPassivo:string:255 "
         "LARFPR_Valor:string:17 LARFPR_DescricaoProvidencias:string:255"},
    };
    // The file name is streamed into the failure message, so a mismatch names its file.
    for (const Expected& e : files) EXPECT_EQ(layoutText(e.file), e.fields) << e.file;
}

// valorDigitado turns what the user typed into a Decimal. The comma is the decimal separator when
// the dot groups thousands, a dot alone is decimal, a leading "R$" and surrounding blanks are
// dropped, and a number keeps its own value.
TEST(ValorDigitado, ReadsAnAmountAsTypedNotItsDigits) {
    struct Case {
        Value v;
        std::optional<Decimal> esperado;
    };
    // 1234.5 comes back as 12345000 at scale 4, which is 1234.5000. The empty string, free text
    // and a bare "R$" all give no amount.
    const Case cases[] = {
        {Value("1.500,50"), Decimal{150050, 2}},  // its digits would be 150050.00
        {Value("2000"), Decimal{2000, 0}},
        {Value("R$ 1.500,50"), Decimal{150050, 2}},
        {Value(" 350.75 "), Decimal{35075, 2}},
        {Value(1234.5), Decimal{12345000, 4}},  // a number field
        {Value(""), std::nullopt},
        {Value("conforme lei 123/2013"), std::nullopt},
        {Value("R$"), std::nullopt},
    };
    // SCOPED_TRACE prints the input with any failure, so the failing case can be told apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v.asString());
        EXPECT_EQ(valorDigitado(c.v), c.esperado);
    }
}

// Exporter fixture with two entities. Entity 1 has TIPO 1 and entity 3 has TIPO 7. The second
// entity lets tests check that a run limited to entity 1 leaves entity 3's rows out.
class LrfLdoTest : public ExporterTest {
  protected:
    LrfLdoTest() {
        run.CheckFazComErros = true;  // files with errors are written, to be read back
        run.CkReg = true;             // and files without rows
        // The deduction code prefix. The deduction forecast line used below, 9511.12.02.00, starts
        // with it.
        run.CodRecDeduz = "95";
        db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}, {"TIPO", 1}});
        db.insert("TABEMPRESA", {{"EMPRESA", 3}, {"NOME", "Previdência"}, {"TIPO", 7}});
    }

    // The court's chart and revenue table hold exactly these court codes.
    void conhece(std::initializer_list<const char*> codigos) {
        using packet::Field;
        // Replaces the revenue table that courtTables wrote. Afterwards the court knows only the
        // codes listed. Each code also goes into CONPLA_TCE as "4" followed by its digits.
        packet::Table t({Field::text("ESPRC_CODIGO", 16), Field::text("ESPRC_DESCRICAO", 100)});
        for (const char* c : codigos) {
            db.insert("CONPLA_TCE", {{"BALCO", "4" + OnlyDigit(c)}});
            t.append({Value(c), Value("Receita")});
        }
        // The file is saved under the run's PathAplic, the same place courtTables used, so it
        // overwrites the fixture's table.
        packet::savePacket(t, std::filesystem::path(run.PathAplic) / "ESPECIFICACAO_RECEITA.xml");
        // Caches are cleared so the next exporter reads the table just saved, not one cached
        // earlier in the run.
        run.clearCaches();
    }

    // A forecast line of the entity's code with the amounts of the first months in cents, the
    // others zero.
    void previsao(const char* codre, std::vector<int64_t> meses, int ficha, int empresa = 1) {
        // One forecast line needs three things: the revenue code in RECTAB, an allocation in
        // RECORC carrying the entity and source fields, and the monthly amounts in PREREC.
        db.insert("RECTAB", {{"CODRE", codre}});
        db.insert("RECORC", {{"FICHA", ficha},
                             {"EMPRESA", empresa},
                             {"CODRE", codre},
                             {"FONINDUSO", "0"},
                             {"FONGRUPO", "1"},
                             {"FONCODIGO", "0"},
                             {"FONRO", "1"}});
        // Pads the amounts to twelve months. For example, {10000, 5000, 7000} becomes 100.00,
        // 50.00 and 70.00 for January to March, then nine zeros.
        meses.resize(12, 0);
        // The code comes first, followed by the twelve amounts, matching the thirteen placeholders
        // in the INSERT.
        fb::Params p{Value(codre)};
        for (int64_t v : meses) p.push_back(valor(v));
        db.conn().execute(
            "INSERT INTO PREREC (CODRE, VJANEIRO, VFEVEREIRO, VMARCO, VABRIL, VMAIO, VJUNHO, "
            "VJULHO, VAGOSTO, VSETEMBRO, VOUTUBRO, VNOVEMBRO, VDEZEMBRO) VALUES "
            "(?,?,?,?,?,?,?,?,?,?,?,?,?)",
            p);
    }

    // The records of one bimester.
    Lines doBimestre(const std::string& b) {
        // Filters rows of LRF_META_ARRECADACAO by the third cell, which is the bimester.
        Lines out;
        for (const std::string& l : rows("LRF_META_ARRECADACAO.XML")) {
            // mes is the position of the first "|" and bimestre the position of the second. The
            // bimester is the text between the second and third bars. In
            // "1.0.0.0.00.00.00|00|1|150.00|…" that text is "1".
            const size_t mes = l.find('|'), bimestre = l.find('|', mes + 1);
            if (l.substr(bimestre + 1, l.find('|', bimestre + 1) - bimestre - 1) == b)
                out.push_back(l);
        }
        // Rows are kept in file order, so the tests also check the order in which levels are
        // written.
        return out;
    }

    // The accounting data folder of NORVA.INI in the program folder, made empty.
    std::filesystem::path pastaDeDados() {
        // Base folder for the accounting data. The year folder ARQ2014 under it matches the Ano
        // written to the INI.
        const std::filesystem::path base = db.dir().path() / "NORVA_8";
        std::filesystem::create_directories(base / "ARQ2014");
        IniFile ini;
        ini.write("NORVA", "Ano", "2014");
        // The base path is written with a trailing slash.
        ini.write("NORVA", "Caminho_Base_Dados", base.string() + "/");
        ini.saveAs(db.dir().path() / "NORVA.INI");
        // The program folder is pointed at the test directory so the NORVA.INI just saved is the
        // one found.
        setProgramFolder(db.dir().path());
        // The waiver tests save LdoRenuncia.xml in this folder.
        return base / "ARQ2014";
    }
    // Resets the program folder so this test's NORVA.INI does not leak into later tests.
    ~LrfLdoTest() override { setProgramFolder({}); }

    // Adds the LDO law 1230 dated 28/06/2013. The exporters write it as LEI_Numero "01230/2013":
    // the number padded to five digits, then the year of the law's date. Without this row the law
    // cell is empty, as in the unreadable-waiver test.
    void leiDaLdo() {
        db.insert("PPA_CADASTRO", {{"CODLEI", 2},
                                   {"EMPRESA", 1},
                                   {"MODULO", "LDO"},
                                   {"TIPO_LANC", "NV"},
                                   {"LEI", "1230"},
                                   {"DTLEI", data(2013, 6, 28)}});
    }
};

// The forecast is 100.00, 50.00 and 70.00 for January to March. Bimester 1 is January plus
// February, 150.00, and bimester 2 is March plus April, 70.00.
TEST_F(LrfLdoTest, CollectionTargetsOfEveryLevelOfTheForecastInJanuaryOnly) {
    conhece({"1.0.0.0.00.00.00", "1.1.0.0.00.00.00", "1.1.1.0.00.00.00", "1.1.1.2.00.00.00",
             "1.1.1.2.04.00.00", "1.1.1.2.04.31.00", "9.0.0.0.00.00.00", "9.7.0.0.00.00.00",
             "9.7.2.0.00.00.00", "9.7.2.1.00.00.00", "9.7.2.1.12.00.00", "9.7.2.1.12.02.00"});
    previsao("1112.04.31.00", {10000, 5000, 7000}, 10);
    // A deduction of that line's allocation, forecast on its own line and sent on its court
    // code.
    db.insert("RECORC_DEDUCOES", {{"FICHA", 10},
                                  {"CODRE", "9511.12.02.00"},
                                  {"CODRE_REF", "9511.12.02.00"},
                                  {"COD_TCE", "9511.12.02.00"}});
    // The deduction's PREREC amounts are inserted as plain numbers: -20 and -10, which sum to -30
    // in bimester 1.
    db.insert("RECTAB", {{"CODRE", "9511.12.02.00"}});
    db.conn().execute(
        "INSERT INTO PREREC (CODRE, VJANEIRO, VFEVEREIRO) VALUES ('9511.12.02.00', -20, -10)");
    // Another entity's line is not the city hall's.
    previsao("1113.05.00.00", {99900}, 11, 3);

    // Collection targets are sent only in January, so month "01" is chosen.
    tipo(GenerationType::Mensal, "01");
    LRF_META_ARRECADACAO(run);
    // Bimester 1: each level of the forecast, the 13-character one left out (its last group is
    // 00), then the deduction's levels, written positive.
    EXPECT_EQ(doBimestre("1"), (Lines{"1.0.0.0.00.00.00|00|1|150.00|0|1|00|000001",
                                      "1.1.0.0.00.00.00|00|1|150.00|0|1|00|000001",
                                      "1.1.1.0.00.00.00|00|1|150.00|0|1|00|000001",
                                      "1.1.1.2.00.00.00|00|1|150.00|0|1|00|000001",
                                      "1.1.1.2.04.00.00|00|1|150.00|0|1|00|000001",
                                      "1.1.1.2.04.31.00|00|1|150.00|0|1|00|000001",
                                      "9.0.0.0.00.00.00|00|1|30.00|0|1|00|000001",
                                      "9.7.0.0.00.00.00|00|1|30.00|0|1|00|000001",
                                      "9.7.2.0.00.00.00|00|1|30.00|0|1|00|000001",
                                      "9.7.2.1.00.00.00|00|1|30.00|0|1|00|000001",
                                      "9.7.2.1.12.00.00|00|1|30.00|0|1|00|000001",
                                      "9.7.2.1.12.02.00|00|1|30.00|0|1|00|000001"}));
    EXPECT_EQ(doBimestre("2").front(), "1.0.0.0.00.00.00|00|2|70.00|0|1|00|000001");
    // Each level appears in all six bimesters, including bimesters whose forecast is zero: 6
    // revenue levels × 6 plus 6 deduction levels × 6 makes 72 rows. Entity 3's line adds none.
    EXPECT_EQ(rows("LRF_META_ARRECADACAO.XML").size(), 6u * 6 + 6u * 6);
    // The deduction's negative forecast warns at each of its six levels, in the currency form.
    const Lines l = log();
    // Only the six deduction levels are negative, so exactly six warnings are logged. The revenue
    // levels log nothing.
    ASSERT_EQ(l.size(), 6u) << ::testing::PrintToString(l);
    EXPECT_EQ(l.back(),
              "ADVERTENCIA|31|ADVERTÊNCIA: Cód. Prev. Receita \"9.7.2.1.12.02.00\" - Valor: "
              "\"-30,00\" com valor Negativo.|Este valor sera incluido como positivo no xml. Caso "
              "não seja, revise os lançamentos no Modulo Orçamento > COronograma > Previsão "
              "Arrecadação ");

    // February sends no target.
    tipo(GenerationType::Mensal, "02");
    LRF_META_ARRECADACAO(run);
    // tipo() cleared the log before this run, so the empty log refers to February alone.
    EXPECT_TRUE(rows("LRF_META_ARRECADACAO.XML").empty());
    EXPECT_TRUE(log().empty());
}

// With Entidade "0" every entity's forecast is read. The January amount of -30.00 is written as
// 30.00 at every level.
TEST_F(LrfLdoTest, NegativeTargetWarnsAndIsWrittenPositiveAndUnknownCodesAreErrors) {
    // 1.3.2.5.02.00.00 is deliberately left out of the known codes.
    conhece({"1.0.0.0.00.00.00", "1.3.0.0.00.00.00", "1.3.2.0.00.00.00", "1.3.2.5.00.00.00"});
    previsao("1325.02.00.00", {-3000}, 10);
    run.Entidade = "0";  // every entity

    tipo(GenerationType::Mensal, "01");
    LRF_META_ARRECADACAO(run);
    // The unknown level is still written, because CheckFazComErros makes a file with errors be
    // written anyway.
    EXPECT_EQ(doBimestre("1"), (Lines{"1.0.0.0.00.00.00|00|1|30.00|0|1|00|000001",
                                      "1.3.0.0.00.00.00|00|1|30.00|0|1|00|000001",
                                      "1.3.2.0.00.00.00|00|1|30.00|0|1|00|000001",
                                      "1.3.2.5.00.00.00|00|1|30.00|0|1|00|000001",
                                      "1.3.2.5.02.00.00|00|1|30.00|0|1|00|000001"}));
    const Lines l = log();
    // std::count only checks that the entry is present. The log also holds warnings for the other
    // levels.
    EXPECT_TRUE(std::count(l.begin(), l.end(),
                           "ADVERTENCIA|1|ADVERTÊNCIA: Cód. Prev. Receita \"1.0.0.0.00.00.00\" - "
                           "Valor: \"  -30,00\" com valor Negativo.|Este valor sera incluido "
                           "como positivo no xml. Caso não seja, revise os lançamentos no Modulo "
                           "Orçamento > Cronograma > Previsão Arrecadação "))
        << ::testing::PrintToString(l);
    // The level the court does not know is an error of the file.
    EXPECT_TRUE(std::count(l.begin(), l.end(),
                           "ERRO|25|ADVERTÊNCIA: Cód. Receita \"1.3.2.5.02.00.00\"  não foi "
                           "encontrado na tabela de ESPECIFICACAO_RECEITA do sistema APLIC.|"
                           "Verifique a conta utilizada. Se for uma conta inválida para o aplic "
                           "tente parametriza-la em Configurações > Receitas > Aba Todas as "
                           "Receitas. Encontre a conta inválida e troque-a por uma valida. "
                           "(Verifique tambem as contas de dedução desta mesma tela na Aba "
                           "Deduções)"))
        << ::testing::PrintToString(l);
}

// A prefix containing a quote would end up in the SQL text if it were spliced in rather than bound
// as a parameter.
TEST_F(LrfLdoTest, DeductionPrefixAndEntityAreBoundInEverySelect) {
    // A deduction prefix read from the database reaches the query as a value, never as text.
    run.CodRecDeduz = "9'5";
    tipo(GenerationType::Mensal, "01");
    LRF_META_ARRECADACAO(run);
    // Each of the two queries the observer records is checked separately.
    ASSERT_EQ(observer.queries.size(), 2u);
    for (const std::string& q : observer.queries) {
        EXPECT_EQ(q.find("9'5"), std::string::npos);
        // The entity must be bound as a parameter too, so no quoted EMPRESA literal may appear.
        EXPECT_EQ(q.find("EMPRESA = '"), std::string::npos);
        size_t selects = 0;
        // Searching again from at + 1 counts every occurrence of "SELECT ".
        for (size_t at = q.find("SELECT "); at != std::string::npos; at = q.find("SELECT ", at + 1))
            ++selects;
        // Pins how the query is built. Changing the number of subselects fails this test.
        EXPECT_EQ(selects, 42u);
    }
}

// A budget of 1000.00 is split into twelve parts. 1000/12 is 83.333…, so eleven months get 83.33,
// which totals 916.63, and December gets the remainder, 83.37, so the total is exactly 1000.00.
TEST_F(LrfLdoTest, DisbursementScheduleSpreadsTheBudgetOverTwelveMonths) {
    // The codes are reshaped to the layout widths. ORGAO "020" is written "02", UNIDADE "01" as
    // "001", PROJATIV "2001" as "02001", and FONRO "12" as DESTREC "000012".
    db.insert("DESORC", {{"FICHA", 1},
                         {"EMPRESA", 1},
                         {"ORGAO", "020"},
                         {"UNIDADE", "01"},
                         {"FUNCAO", "04"},
                         {"SUBFUNCAO", "122"},
                         {"PROGRAMA", "0002"},
                         {"PROJATIV", "2001"},
                         {"CATEGORIA", "3"},
                         {"GRUPO", "3"},
                         {"MODALIDADE", "90"},
                         {"ELEMENTO", "30"},
                         {"DESDOBRO", "00"},
                         {"DOTAC", valor(100000)}});
    db.insert("DESDIS", {{"FICHA", 1},
                         {"EMPRESA", 1},
                         {"FONINDUSO", "0"},
                         {"FONGRUPO", "1"},
                         {"FONCODIGO", "0"},
                         {"FONRO", "12"}});
    // An allocation of entity 3, which is absent from the expected rows because the run covers
    // entity 1.
    db.insert("DESORC", {{"FICHA", 2}, {"EMPRESA", 3}, {"DOTAC", valor(500)}});

    tipo(GenerationType::Mensal, "01");
    LRF_CRONOGRAMA_DESEMBOLSO(run);
    Lines esperado;
    // The month column runs from 01 to 12 and every other cell is the same in all rows.
    for (int m = 1; m <= 12; ++m)
        esperado.push_back(
            fmt::format("02|001|04|122|0002|02001|3|3|90|30|00|{:02}|{}|0|1|00|000012", m,
                        m == 12 ? "83.37" : "83.33"));
    EXPECT_EQ(rows("LRF_CRONOGRAMA_DESEMBOLSO.XML"), esperado);

    tipo(GenerationType::Mensal, "05");
    LRF_CRONOGRAMA_DESEMBOLSO(run);
    // In May the schedule is not sent, but CkReg still writes the empty file.
    EXPECT_TRUE(rows("LRF_CRONOGRAMA_DESEMBOLSO.XML").empty());
}

TEST_F(LrfLdoTest, HearingsOfTheMonthNameTheirReportByRow) {
    // Of the three hearings, only the two of entity 1 fall in the run's entity. The April one
    // below is outside the month.
    for (auto [empresa, dia] : {std::pair{1, 6}, std::pair{1, 20}, std::pair{3, 21}})
        db.insert("TCEMT_LRF_AUDIENCIA", {{"EMPRESA", empresa},
                                          {"LRFAP_DATA", data(2014, 5, dia)},
                                          {"LRFAP_EXERCICIO", "2014"},
                                          {"LRFAP_QUADRIMESTRE", "1"}});
    db.insert("TCEMT_LRF_AUDIENCIA", {{"EMPRESA", 1},
                                      {"LRFAP_DATA", data(2014, 4, 30)},
                                      {"LRFAP_EXERCICIO", "2014"},
                                      {"LRFAP_QUADRIMESTRE", "1"}});
    std::filesystem::create_directories(run.outputFolder());
    // The report name combines year, month and the row number padded to five digits. It is saved
    // in lower case, yet row 1 gets no warning, so the lookup ignores case.
    std::ofstream(run.outputFolder() / "lrfap_201405_00001.pdf") << "%PDF";

    tipo(GenerationType::Mensal, "05");
    LRF_AUDIENCIA_PUBLICA(run);
    // The second hearing's report is missing: a warning, and the row is written all the same.
    EXPECT_EQ(rows("LRF_AUDIENCIA_PUBLICA.XML"),
              (Lines{"06/05/2014|2014|1|LRFAP_201405_00001.PDF",
                     "20/05/2014|2014|1|LRFAP_201405_00002.PDF"}));
    // The log has only row 2's warning. Its hint repeats the hearing's date, year and four-month
    // period.
    EXPECT_EQ(log(), Lines{"ADVERTENCIA|2|Indicativo: Arquivo LRFAP_201405_00002.PDF não "
                           "encontrado|Data: 20/05/2014 Exercicio: 2014 Quadrimestre: 1"});
}

TEST_F(LrfLdoTest, PublicationsOfTheMonthMapTheirKindAndPeriodicity) {
    struct Publicacao {
        const char* tipo;
        const char* periodicidade;
        int dia;
    };
    // As the expected rows show, RREO maps to kind 1 and RGF to kind 2; Quadrimestral maps to
    // periodicity 1 and Semestral to 2.
    for (const Publicacao& p : {Publicacao{"RREO", "Quadrimestral", 30},
                                Publicacao{"RGF", "Semestral", 29}, Publicacao{"RGF", nullptr, 28}})
        db.insert("TCEMT_LRF_ANEXOS",
                  {{"EMPRESA", 1},
                   {"LRFPA_EXERCICIO", "2014"},
                   {"LRFPA_TIPO", p.tipo},
                   {"LRFPA_PERIODO", "2"},
                   {"LRFPA_PERIODICIDADE", p.periodicidade ? Value(p.periodicidade) : Value()},
                   {"LRFPA_DATA", data(2014, 5, p.dia)},
                   {"LRFPA_VEICCOMUNICACAO", "Diário Oficial"}});
    tipo(GenerationType::Mensal, "05");
    LRF_PUBLICACAO_ANEXOS(run);
    // Rows come out in date order. The RGF row with a null periodicity is written with periodicity
    // 2, and the last cell, VersaoSimplificada, is empty.
    EXPECT_EQ(rows("LRF_PUBLICACAO_ANEXOS.XML"), (Lines{"2014|2|2|2|28/05/2014|Diário Oficial|",
                                                        "2014|2|2|2|29/05/2014|Diário Oficial|",
                                                        "2014|1|2|1|30/05/2014|Diário Oficial|"}));
    // The null periodicity produces no message.
    EXPECT_TRUE(log().empty());
}

TEST_F(LrfLdoTest, ImpactEstimatesOfEarlierYearsForTheBudgetAndOfTheMonth) {
    // Only code 7 falls in May 2014 and only code 3 in an earlier year. Code 8 is dated June and
    // appears in neither run.
    for (auto [codigo, dia] : {std::pair{3, data(2013, 11, 18)}, std::pair{7, data(2014, 5, 15)},
                               std::pair{8, data(2014, 6, 2)}})
        db.insert("TCEMT_LRF_ESTIMATIVA", {{"CODIGO", codigo},
                                           {"ENTIDADE", 1},
                                           {"DATA", dia},
                                           {"TIPO", 2},
                                           {"DECLARACAO", "S"},
                                           {"ATO", "Lei 1"}});
    std::filesystem::create_directories(run.outputFolder());
    // The report name combines year, month and the code padded to five digits. Because the file
    // exists, the May run logs nothing.
    std::ofstream(run.outputFolder() / "LRFEI_201405_00007.PDF") << "%PDF";

    tipo(GenerationType::Mensal, "05");
    LRF_ESTIMATIVA_IMPACTO(run);
    EXPECT_EQ(rows("LRF_ESTIMATIVA_IMPACTO.XML"),
              Lines{"7|15/05/2014|2|S|LRFEI_201405_00007.PDF|Lei 1"});
    EXPECT_TRUE(log().empty());

    // The budget generation uses month "00", so the expected name is LRFEI_201400_00003.PDF. That
    // file is missing, which gives the warning.
    tipo(GenerationType::Orcamento);
    LRF_ESTIMATIVA_IMPACTO(run);
    EXPECT_EQ(rows("LRF_ESTIMATIVA_IMPACTO.XML"),
              Lines{"3|18/11/2013|2|S|LRFEI_201400_00003.PDF|Lei 1"});
    EXPECT_EQ(log(), Lines{"ADVERTENCIA|1|Indicativo: Crie ou altere Arquivo "
                           "LRFEI_201400_00003.PDF confome solicitado pelo Aplic|"});
}

// There are 45 records: five types times nine values. The rows are ordered by the three value
// pairs (1–2, 3–4, 5–6), each pair across types 1 to 5, then values 7 to 9 for each type.
TEST_F(LrfLdoTest, FiscalTargetsAreFortyFiveRecordsEachTypeFromItsLine) {
    tipo(GenerationType::Orcamento);
    // No law, no target and no comparison: 45 records of zero.
    LDO_AMF_META_FISCAL(run);
    // With no law, LEI_Numero is empty and every amount is 0.00.
    Lines zeros;
    for (int par = 0; par < 3; ++par)
        for (int t = 1; t <= 5; ++t)
            for (int k = 1; k <= 2; ++k)
                zeros.push_back(fmt::format("|{}|{}|0.00", t, 2 * par + k));
    for (int t = 1; t <= 5; ++t)
        for (int k = 7; k <= 9; ++k) zeros.push_back(fmt::format("|{}|{}|0.00", t, k));
    EXPECT_EQ(rows("LDO_AMF_META_FISCAL.XML"), zeros);

    // Lines 1, 3, 5, 6 and 8 of the year feed the five types; line 2 and another year do not.
    // Line 6 has no comparison: its type compares with zeros.
    leiDaLdo();
    for (int linha : {1, 2, 3, 5, 6, 8}) {
        auto v = [&](int k) { return valor(linha * 100000 + k * 100); };
        db.insert("LDO_META", {{"ANO", 2014},
                               {"LINHA", linha},
                               {"VCRRA", v(1)},
                               {"VCSTA", v(2)},
                               {"VCRRB", v(3)},
                               {"VCSTB", v(4)},
                               {"VCRRC", v(5)},
                               {"VCSTC", v(6)}});
        if (linha != 6)
            db.insert("LDO_COMPARADA", {{"ANO", 2014},
                                        {"LINHA", linha},
                                        {"VANO3", v(7)},
                                        {"VANO2", v(8)},
                                        {"VANO1", v(9)}});
    }
    // A row from a different year, which the expected rows show is ignored.
    db.insert("LDO_META", {{"ANO", 2013}, {"LINHA", 1}, {"VCRRA", valor(1)}});
    LDO_AMF_META_FISCAL(run);
    const Lines l = rows("LDO_AMF_META_FISCAL.XML");
    ASSERT_EQ(l.size(), 45u);
    // The set check fails if any record is repeated, even when the count is right.
    EXPECT_EQ(std::set<std::string>(l.begin(), l.end()).size(), 45u);
    const int linhas[] = {1, 3, 5, 6, 8};
    Lines esperado;
    for (int par = 0; par < 3; ++par)
        for (int t = 1; t <= 5; ++t)
            for (int k = 2 * par + 1; k <= 2 * par + 2; ++k)
                esperado.push_back(
                    fmt::format("01230/2013|{}|{}|{}.00", t, k, linhas[t - 1] * 1000 + k));
    for (int t = 1; t <= 5; ++t)
        for (int k = 7; k <= 9; ++k)
            esperado.push_back(
                fmt::format("01230/2013|{}|{}|{}.00", t, k, t == 4 ? 0 : linhas[t - 1] * 1000 + k));
    EXPECT_EQ(l, esperado);
}

// The waivers' file as the planning module saves it.
void renuncias(const std::filesystem::path& pasta, const std::vector<std::vector<Value>>& linhas,
               bool compeNumero = false) {
    using packet::Field;
    // Columns are TRIBUTO, the amount vano1, and COMPE. COMPE is text unless compeNumero asks for
    // a real column, which the number-field case uses.
    packet::Table t({Field::text("TRIBUTO", 255), Field::real("vano1"),
                     compeNumero ? Field::real("COMPE") : Field::text("COMPE", 255)});
    for (const auto& l : linhas) t.append(std::span<const Value>(l));
    t.mergeChangeLog();
    packet::savePacket(t, pasta / "LdoRenuncia.xml");
}

// Without a waiver file, the waivers hold one placeholder of 0.00 "SEM INFORMAÇÃO" for each of
// types 1 and 2.
TEST_F(LrfLdoTest, WaiversFromThePlanningFileAndThePlaceholders) {
    const auto pasta = pastaDeDados();
    leiDaLdo();
    tipo(GenerationType::Orcamento);
    LDO_AMF_RENUNCIA_REC_AUMEN_DES(run);
    EXPECT_EQ(rows("LDO_AMF_RENUNCIA_REC_AUMEN_DES.XML"),
              (Lines{"01230/2013|1|1|0.00|SEM INFORMAÇÃO", "01230/2013|2|1|0.00|SEM INFORMAÇÃO"}));
    // Without a waiver file there is nothing to compensate.
    LDO_AMF_COMPENSACAO(run);
    EXPECT_TRUE(rows("LDO_AMF_COMPENSACAO.XML").empty());
    EXPECT_TRUE(log().empty());

    // The rows become type 1, numbered 1 to 3. A null vano1 gives 0.00 and "185000.5" gives
    // 185000.50. Type 2 keeps its placeholder. COMPE is not read by this exporter, so "x" raises
    // nothing here.
    renuncias(pasta, {{Value("IPTU"), Value("185000.5"), Value("1.500,50")},
                      {Value("ISSQN"), Value(), Value("2000")},
                      {Value("Taxas"), Value("36500"), Value("x")}});
    LDO_AMF_RENUNCIA_REC_AUMEN_DES(run);
    EXPECT_EQ(rows("LDO_AMF_RENUNCIA_REC_AUMEN_DES.XML"),
              (Lines{"01230/2013|1|1|185000.50|IPTU", "01230/2013|1|2|0.00|ISSQN",
                     "01230/2013|1|3|36500.00|Taxas", "01230/2013|2|1|0.00|SEM INFORMAÇÃO"}));
    EXPECT_TRUE(log().empty());
}

TEST_F(LrfLdoTest, AWaiverFileThatCannotBeReadIsAnErrorAndTheRunGoesOn) {
    const auto pasta = pastaDeDados();
    tipo(GenerationType::Orcamento);
    {
        using packet::Field;
        // vano1 is saved as text, so its value cannot be read as an amount.
        packet::Table t({Field::text("TRIBUTO", 255), Field::text("vano1", 20)});
        t.append({Value("IPTU"), Value("mil reais")});
        t.mergeChangeLog();
        // The upper-case name is found too. The lookup ignores case, as the other tests'
        // LdoRenuncia.xml shows.
        packet::savePacket(t, pasta / "LDORENUNCIA.XML");
    }
    LDO_AMF_RENUNCIA_REC_AUMEN_DES(run);
    // The bad amount is written as 0.00 and the row is kept. The law cell is empty because no law
    // was inserted.
    EXPECT_EQ(rows("LDO_AMF_RENUNCIA_REC_AUMEN_DES.XML"),
              (Lines{"|1|1|0.00|IPTU", "|2|1|0.00|SEM INFORMAÇÃO"}));
    EXPECT_EQ(log(), Lines{"ERRO|1|Valor inválido no arquivo LDORENUNCIA.XML - Registro: 1 - "
                           "Campo: vano1 - Valor: \"mil reais\"|Módulo PPA/LDO > Programas LDO > "
                           "Dig. Anexos > Aba Renuncia Receitas"});

    // A file that is no data packet (an entity it would expand, cut short).
    std::ofstream(pasta / "LDORENUNCIA.XML", std::ios::trunc)
        << "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e \"x\">]><DATAPACKET>&e;";
    // The log is cleared by hand because tipo() is not called again.
    run.CdsLog.clear();
    LDO_AMF_RENUNCIA_REC_AUMEN_DES(run);
    // An unreadable file falls back to the two placeholders, as if there were no file.
    EXPECT_EQ(rows("LDO_AMF_RENUNCIA_REC_AUMEN_DES.XML").size(), 2u);
    LDO_AMF_COMPENSACAO(run);
    EXPECT_TRUE(rows("LDO_AMF_COMPENSACAO.XML").empty());
    const Lines l = log();
    // Both exporters report the file, each with row 0.
    ASSERT_EQ(l.size(), 2u);
    for (const std::string& e : l)
        EXPECT_EQ(e.rfind("ERRO|0|Arquivo LDORENUNCIA.XML inválido: ", 0), 0u) << e;
}

TEST_F(LrfLdoTest, CompensationReadsTheAmountTypedAndFindsItsWaiver) {
    const auto pasta = pastaDeDados();
    leiDaLdo();
    tipo(GenerationType::Orcamento);
    renuncias(pasta, {{Value("A"), Value("10"), Value("1.500,50")},
                      {Value("B"), Value("10"), Value("2000")},
                      {Value("C"), Value("10"), Value("R$ 350.75")},
                      {Value("D"), Value("10"), Value("")},
                      {Value("E"), Value("10"), Value("conforme lei 123/2013")},
                      {Value("F"), Value("10"), Value("0")}});
    // Compensation looks up the waivers XML written by the first exporter, so the waivers must be
    // exported first.
    LDO_AMF_RENUNCIA_REC_AUMEN_DES(run);
    LDO_AMF_COMPENSACAO(run);
    // Each compensation takes its waiver's type and sequence, then its own sequence. Its amount is
    // what valorDigitado reads from COMPE. An empty cell, free text and "0" all give 0.00.
    EXPECT_EQ(rows("LDO_AMF_COMPENSACAO.XML"),
              (Lines{"01230/2013|1|1|1|1500.50|A", "01230/2013|1|2|2|2000.00|B",
                     "01230/2013|1|3|3|350.75|C", "01230/2013|1|4|4|0.00|D",
                     "01230/2013|1|5|5|0.00|E", "01230/2013|1|6|6|0.00|F"}));
    const std::string semValor =
        "|O conteúdo do campo \"COMPENSAÇÃO\" deve ser preenchido ou maior que zero|Módulo "
        "PPA/LDO > Programas LDO > Dig. Anexos > Aba Renuncia Receitas > Campo Compensação";
    // The log keeps one entry of a message, at its first record.
    EXPECT_EQ(log(), Lines{"ERRO|4" + semValor});

    // A number field is its value.
    renuncias(pasta, {{Value("A"), Value("10"), Value(1234.5)}}, true);
    // The log and caches are cleared as tipo() would, before the second pass on the rewritten
    // file.
    run.CdsLog.clear();
    run.clearCaches();
    LDO_AMF_RENUNCIA_REC_AUMEN_DES(run);
    LDO_AMF_COMPENSACAO(run);
    EXPECT_EQ(rows("LDO_AMF_COMPENSACAO.XML"), Lines{"01230/2013|1|1|1|1234.50|A"});
    EXPECT_TRUE(log().empty());
}

// The waivers XML is written with waiver A only. Then the waiver file gains B, so B has a
// compensation but no waiver in the output.
TEST_F(LrfLdoTest, CompensationOfAWaiverTheWaiversFileLacks) {
    const auto pasta = pastaDeDados();
    leiDaLdo();
    tipo(GenerationType::Orcamento);
    renuncias(pasta, {{Value("A"), Value("10"), Value("100")}});
    LDO_AMF_RENUNCIA_REC_AUMEN_DES(run);
    renuncias(pasta,
              {{Value("A"), Value("10"), Value("100")}, {Value("B"), Value("5"), Value("50")}});
    // This hint is shared by every not-found message below.
    const std::string naoEncontrado =
        "|Gere os 2 XMLS juntos para tentar resolver o problema. Verifique tambem se foi "
        "lançado os registros no sistema de PPA/LDO.";
    // The second waiver came after the waivers' file was made.
    LDO_AMF_COMPENSACAO(run);
    // Only A is written. B's compensation is left out and reported.
    EXPECT_EQ(rows("LDO_AMF_COMPENSACAO.XML"), Lines{"01230/2013|1|1|1|100.00|A"});
    // The key in the message joins law, type and sequence: 01230/2013, type 1 and sequence 2 give
    // "01230/2013/12".
    EXPECT_EQ(log(), Lines{"ERRO|2|Lançamento não encontrado no XML "
                           "LDO_AMF_RENUNCIA_REC_AUMEN_DES (Lei/Tipo/NºSeq.: 01230/2013/12)" +
                           naoEncontrado});

    // Without the waivers' file of the run every waiver is reported, and the run goes on.
    std::filesystem::remove(run.outputFolder() / "LDO_AMF_RENUNCIA_REC_AUMEN_DES.XML");
    run.CdsLog.clear();
    run.clearCaches();
    // With the run's waivers XML removed, every compensation is reported and none is written.
    LDO_AMF_COMPENSACAO(run);
    EXPECT_TRUE(rows("LDO_AMF_COMPENSACAO.XML").empty());
    EXPECT_EQ(log(),
              (Lines{"ERRO|1|Lançamento não encontrado no XML LDO_AMF_RENUNCIA_REC_AUMEN_DES "
                     "(Lei/Tipo/NºSeq.: 01230/2013/11)" +
                         naoEncontrado,
                     "ERRO|2|Lançamento não encontrado no XML LDO_AMF_RENUNCIA_REC_AUMEN_DES "
                     "(Lei/Tipo/NºSeq.: 01230/2013/12)" +
                         naoEncontrado}));
}

TEST_F(LrfLdoTest, FiscalRisksReportEachMissingTypeByItsWholeCode) {
    leiDaLdo();
    tipo(GenerationType::Orcamento);
    // Each call replaces the whole risks table, clears the log and runs the exporter, so every
    // check sees only its own types. CODIGO counts from 1 within a call.
    auto riscos = [&](std::initializer_list<int> tipos) {
        db.conn().execute("DELETE FROM TCEMT_LDORISCO");
        int codigo = 0;
        for (int t : tipos)
            db.insert("TCEMT_LDORISCO", {{"CODIGO", ++codigo},
                                         {"LEI", "1230"},
                                         {"TIPO", t},
                                         {"PASSIVO", "Passivo"},
                                         {"VALOR", valor(150)},
                                         {"PROVIDENCIA", "Reserva"}});
        run.CdsLog.clear();
        LDO_ARF_PASSIVO_RISCOS(run);
        return log();
    };
    // Builds the error for one missing type. It has row 0 because it belongs to no record.
    auto falta = [](const char* tipo) {
        return std::string("ERRO|0|LDO Passivo Riscos esta sem lançamento de TIPO \"") + tipo +
               "\" e é necessário.|Menu Configurações > Lançto. Manual > 13.00 LDO - "
               "Passivo/Riscos";
    };
    // Types 3 to 8 are present in every call. The messages show that 1, 2 and 99 are each looked
    // for.
    EXPECT_EQ(riscos({1, 2, 3, 4, 5, 6, 7, 8}), Lines{falta("99")});
    // VALOR of 150 cents is written as 1.50.
    EXPECT_EQ(rows("LDO_ARF_PASSIVO_RISCOS.XML").front(), "01230/2013|1|Passivo|1.50|Reserva");
    // A type 10 or 12 is no type 1 or 2.
    EXPECT_EQ(riscos({2, 3, 4, 5, 6, 7, 8, 10, 99}), Lines{falta("1")});
    // Types 10 and 12 are matched on their whole code, so they count as neither 1 nor 2.
    EXPECT_EQ(riscos({10, 12, 3, 4, 5, 6, 7, 8, 99}), (Lines{falta("1"), falta("2")}));
    // All nine risks are still written even though two types are missing.
    EXPECT_EQ(rows("LDO_ARF_PASSIVO_RISCOS.XML").size(), 9u);
}

}  // namespace
}  // namespace aplicmt::accounting
