/*
 * Tests the planning exporters by seeding tables through the fixture helpers, running one export
 * function with the shared run settings, and checking the rows, layouts and log lines it writes.
 * The PlanejamentoTest constructor inserts plan law 1 (27/09/2013, years 2014 to 2017) and
 * programme 0002 under it, so every test starts from that plan. The helpers lei, programa, acao,
 * mudanca, ficha, alteracao and programaRegistrado add rows on top of it. Each test picks the
 * generation type (budget or a given month) with tipo before calling an exporter, and later calls
 * see every row inserted before them.
 */
#include "export/accounting/planejamento.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "data/config.h"
#include "data/funcoes.h"
#include "data/ini_file.h"
#include "data/packet/writer.h"
#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::accounting {
namespace {

// True when any line holds text as a substring, and false for no lines. Tests use it where row
// order or extra rows are not pinned, so "|02904|" matches any row with that action field.
bool contains(const Lines& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Seeds one plan and one programme for every test and gives short inserters for the plan, budget
// and change tables, filling columns the tests do not vary with fixed values.
class PlanejamentoTest : public ExporterTest {
  protected:
    PlanejamentoTest() {
        run.CheckFazComErros = true;  // files with errors are written, to be read back
        // ANOINI 2014 makes the plan cover 2014 to 2017, the four years the plan rows of the first
        // test enumerate.
        lei(1, "PPA", "NV", "1245", data(2013, 9, 27), 2014);
        programa("0002", 1, "S", "S", "NV");
    }

    // Inserts a plan or guideline law of company 1 whose change date equals its law date and whose
    // span is always four years, e.g. anoini 2014 gives ANOFIM 2017.
    void lei(int codlei, const char* modulo, const char* tipo, const char* numero, Value dtlei,
             int anoini) {
        db.insert("PPA_CADASTRO", {{"CODLEI", codlei},
                                   {"EMPRESA", 1},
                                   {"MODULO", modulo},
                                   {"TIPO_LANC", tipo},
                                   {"LEI", numero},
                                   {"DTLEI", dtlei},
                                   {"DTINIALT", dtlei},
                                   {"ANOINI", anoini},
                                   {"ANOFIM", anoini + 3}});
    }
    // Links a programme code to a law with its plan and guideline flags; the same code under
    // several laws gives several rows, which the tests use to check that actions and budgets are
    // not counted twice.
    void programa(const char* codprog, int codlei, const char* ppa, const char* ldo,
                  const char* tipo) {
        db.insert("PPA_PROGRAMA", {{"CODPROG", codprog},
                                   {"CODLEI", codlei},
                                   {"PROGRAMA", codprog},
                                   {"PPA", ppa},
                                   {"LDO", ldo},
                                   {"TIPO_LANC", tipo}});
    }
    // An action of programme 0002 with its four yearly amounts and goals.
    void acao(const char* codacao, int codlei, const char* tipo, const char* projativ,
              std::array<int64_t, 4> anos = {100000, 200000, 300000, 400000},
              std::array<int64_t, 4> metas = {1000, 2000, 3000, 4000}) {
        // Amounts and goals go through valor, so the integers are in hundredths: ANO1 100000 is
        // exported as 1000.00 and META1 1000 as 10.00, as the first test expects.
        db.insert("PPA_ACOES", {{"EMPRESA", 1},
                                {"CODPROG", "0002"},
                                {"CODACAO", codacao},
                                {"CODLEI", codlei},
                                {"PROGRAMA", "0002"},
                                {"PROJATIV", projativ},
                                {"FUNCAO", "04"},
                                {"SUBFUNCAO", "122"},
                                {"TIPO_LANC", tipo},
                                {"ANO1", valor(anos[0])},
                                {"ANO2", valor(anos[1])},
                                {"ANO3", valor(anos[2])},
                                {"ANO4", valor(anos[3])},
                                {"META1", valor(metas[0])},
                                {"META2", valor(metas[1])},
                                {"META3", valor(metas[2])},
                                {"META4", valor(metas[3])}});
    }
    // A change of an action that carries only the first year's amount and goal, with the other
    // years zero; SITUACAO decides whether it is a change or an exclusion.
    void mudanca(const char* codacao, const char* situacao, int64_t ano1, int64_t meta1) {
        db.insert("PPA_ACAOALT", {{"EMPRESA", 1},
                                  {"CODPROG", "0002"},
                                  {"CODACAO", codacao},
                                  {"SITUACAO", situacao},
                                  {"ANO1", valor(ano1)},
                                  {"META1", valor(meta1)},
                                  {"ANO2", valor(0)},
                                  {"META2", valor(0)},
                                  {"ANO3", valor(0)},
                                  {"META3", valor(0)},
                                  {"ANO4", valor(0)},
                                  {"META4", valor(0)}});
    }
    // A budget line of programme 0002 (DESORC and DESDIS).
    void ficha(int numero, int64_t dotac, const char* desdobro = "00", int empresa = 1,
               const char* programa = "0002", Value criada = Value(), const char* unidade = "01",
               bool noOrcamento = false) {
        // The same budget line is written to both tables so the approved budget and the allocation
        // list agree on every column but those changed afterwards.
        for (const char* tabela : {"DESORC", "DESDIS"}) {
            // A zero allocation gets no DESORC row, which makes it a line created outside the
            // approved budget; noOrcamento forces the row so a zero line still counts as budgeted.
            if (std::string(tabela) == "DESORC" && dotac == 0 && !noOrcamento) continue;
            db.insert(tabela, {{"FICHA", numero},
                               {"EMPRESA", empresa},
                               {"ORGAO", "02"},
                               {"UNIDADE", unidade},
                               {"FUNCAO", "04"},
                               {"SUBFUNCAO", "122"},
                               {"PROGRAMA", programa},
                               {"PROJATIV", "2001"},
                               {"CATEGORIA", "3"},
                               {"GRUPO", "3"},
                               {"MODALIDADE", "90"},
                               {"ELEMENTO", "39"},
                               {"DESDOBRO", desdobro},
                               {"DOTAC", valor(dotac)},
                               {"FONINDUSO", "0"},
                               {"FONGRUPO", "1"},
                               {"FONCODIGO", "00"},
                               {"FONRO", "000000"}});
            // Only DESDIS holds the creation date and the EXTRA flag; a null criada leaves the
            // line without a creation date, which the monthly tests expect not to be sent.
            if (std::string(tabela) == "DESDIS") {
                db.conn().execute("UPDATE DESDIS SET EXTRA = 'N', DT_INSERIR = ? WHERE FICHA = ?",
                                  {criada, Value(numero)});
            }
        }
    }
    // The default launch time is 14/05/2014 09:00, inside May, the month the monthly runs select;
    // kinds are Values so tests can pass null for an empty kind.
    void alteracao(int nlanc, int ficha, int decreto, int64_t v, Value tipo, Value recurso,
                   Value quando = Value(Timestamp{Date{2014, 5, 14}, Time{9, 0, 0, 0}})) {
        db.insert("DESALD", {{"NLANC", nlanc},
                             {"FICHA", ficha},
                             {"DECRETO", decreto},
                             {"VALOR", valor(v)},
                             {"DTLAN", quando},
                             {"TIPO_MS", tipo},
                             {"TIPO_RECURSO", recurso}});
    }
    // Gives the programme its name and objective; the programme test later blanks them to check
    // the errors.
    void programaRegistrado(const char* prg, Value nome, Value objetivo) {
        db.insert("TABPROGRAMA",
                  {{"PROGRAMA", prg}, {"NOME", nome}, {"OBJETIVO", objetivo}, {"CLASSIF", "1"}});
    }
};

// Budget run: one row per plan year 2014 to 2017 with that year's amount and goal divided by 100,
// the action 2001 padded to 02001, and the law as five digits over the year of its date,
// 01245/2013.
TEST_F(PlanejamentoTest, PpaSendsEachPlanYearInTheBudgetAndNoAmountsInTheMonth) {
    acao("0001", 1, "NV", "2001");
    tipo(engine::GenerationType::Orcamento);
    PPA(run);
    EXPECT_EQ(rows("PPA.XML"), (Lines{"04|122|0002|2014|02001|1000.00|10.00|01245/2013",
                                      "04|122|0002|2015|02001|2000.00|20.00|01245/2013",
                                      "04|122|0002|2016|02001|3000.00|30.00|01245/2013",
                                      "04|122|0002|2017|02001|4000.00|40.00|01245/2013"}));
    EXPECT_EQ(layoutText("PPA.XML"),
              "FN_Codigo:string:2 SFN_Codigo:string:3 PRG_Codigo:string:4 "
              "PPA_Exercicio:string:4 PRAT_NUMERO:string:5 PPA_ValorMetaFinanceira:string:17 "
              "PPA_ValorMetaFisica:string:17 LEI_Numero:string:10");

    // In the month, the actions included by a plan law of the month, without amounts.
    lei(4, "PPA", "AL", "1312", data(2014, 5, 20), 2014);
    // The programme again under law 4, with no guideline flag, so its actions belong to the plan
    // change.
    programa("0002", 4, "S", "N", "AL");
    acao("0091", 4, "IN", "2901");
    // An inclusion of the same action by a guideline law of the month is not the plan's.
    lei(5, "LDO", "AL", "1313", data(2014, 5, 21), 2014);
    // The same action code under guideline law 5; only one row is expected, carrying 01312/2014,
    // so the guideline inclusion is left out.
    acao("0091", 5, "IN", "2901");
    // May run: only the year 2014 of the action included by law 4, with 0.00 for both amounts.
    tipo(engine::GenerationType::Mensal, "05");
    PPA(run);
    EXPECT_EQ(rows("PPA.XML"), Lines{"04|122|0002|2014|02901|0.00|0.00|01312/2014"});
}

TEST_F(PlanejamentoTest, PlanChangesGiveTheirKindsBySignAndIncludedActionsOfAChangeLawKind4) {
    // Creates plan law 4 (1312) and guideline law 5 (1311), both dated 20/05/2014, with a
    // programme row under each.
    for (auto [codlei, modulo, numero] :
         {std::tuple{4, "PPA", "1312"}, std::tuple{5, "LDO", "1311"}}) {
        lei(codlei, modulo, "AL", numero, data(2014, 5, 20), 2014);
        // A second row of the programme under the change law: the action counts once.
        programa("0002", codlei, "S", "S", "AL");
    }
    // An inclusion: 12000000 gives 120000.00 and 10000 gives 100.00, with kind 4 for both columns
    // while law 4 is a change law.
    acao("0091", 4, "IN", "2901", {12000000, 0, 0, 0}, {10000, 0, 0, 0});
    acao("0092", 4, "AL", "2902", {0, 0, 0, 0}, {0, 0, 0, 0});
    // A negative change is written unsigned, -150050 as 1500.50 and -500 as 5.00, with kind 2 in
    // both columns.
    mudanca("0092", "AL", -150050, -500);
    acao("0093", 4, "AL", "2903", {0, 0, 0, 0}, {0, 0, 0, 0});
    // A zero change still gives a row, with kind 0 and 0.00 amounts.
    mudanca("0093", "AL", 0, 0);
    acao("0094", 4, "AL", "2904", {0, 0, 0, 0}, {0, 0, 0, 0});
    // Situation EX marks an exclusion, which gives no row.
    mudanca("0094", "EX", -80000, -1000);
    acao("1092", 5, "AL", "2902", {0, 0, 0, 0}, {0, 0, 0, 0});
    // A positive guideline change gives kind 1 (250000 as 2500.00) while its zero goal gives kind
    // 0, so each column takes its own kind from its own sign.
    mudanca("1092", "AL", 250000, 0);

    ALTERACAO_PPA(run);
    const Lines ppa = rows("ALTERACAO_PPA.XML");
    EXPECT_TRUE(contains(ppa, "04|122|0002|2014|02902|20/05/2014|2|2|1500.50|5.00|01312/2014"));
    EXPECT_TRUE(contains(ppa, "04|122|0002|2014|02903|20/05/2014|0|0|0.00|0.00|01312/2014"));
    EXPECT_TRUE(contains(ppa, "04|122|0002|2014|02901|20/05/2014|4|4|120000.00|100.00|01312/2014"));
    EXPECT_FALSE(contains(ppa, "|02904|"));  // the excluded action
    // Twelve rows means the action counts once although programme 0002 sits under both law 1 and
    // law 4.
    EXPECT_EQ(ppa.size(), 12u);              // three actions, four years each

    ALTERACAO_LDO(run);
    const Lines ldo = rows("ALTERACAO_LDO.XML");
    EXPECT_TRUE(contains(ldo, "04|122|0002|02902|20/05/2014|1|0|2500.00|0.00|01311/2014"));
    // The single guideline change gives four rows.
    EXPECT_EQ(ldo.size(), 4u);
    EXPECT_EQ(layoutText("ALTERACAO_LDO.XML"),
              "FN_Codigo:string:2 SFN_Codigo:string:3 PRG_Codigo:string:4 PRAT_Numero:string:5 "
              "ALTLDO_Data:string:10 ALTLDO_TipoMetaFinanceira:string:1 "
              "ALTLDO_TipoMetaFisica:string:1 ALTLDO_ValorMetaFinanceira:string:17 "
              "ALTLDO_ValorMetaFisica:string:17 LEI_Numero:string:10");

    // Included by the instituting law itself: the amounts' own kinds.
    db.conn().execute("UPDATE PPA_CADASTRO SET TIPO_LANC = 'NV' WHERE CODLEI = 4");
    // Once law 4 is marked as instituting, the included action 0091 gets kind 1 instead of 4.
    ALTERACAO_PPA(run);
    EXPECT_TRUE(contains(rows("ALTERACAO_PPA.XML"),
                         "04|122|0002|2014|02901|20/05/2014|1|1|120000.00|100.00|01312/2014"));
}

TEST_F(PlanejamentoTest, BudgetChangesByKind) {
    ficha(1, 10000000);
    ficha(2, 5000000);
    // Decree 501 carries law 1305 of 06/05/2014, registered as a budget law, so its rows show
    // 01305/2014 and 00501/2014; decree 502 has no law, so its rows leave both columns empty.
    db.insert("CADDECRETO", {{"DECRETO", 501},
                             {"DTLAN", data(2014, 5, 14)},
                             {"LEI", "1305"},
                             {"DTLEI", data(2014, 5, 6)}});
    db.insert("CADDECRETO", {{"DECRETO", 502}, {"DTLAN", data(2014, 5, 14)}});
    db.insert("TCEMT_LEI", {{"EMPRESA", 1}, {"LEI_NUMERO", 1305}, {"NATUREZA", "12-LOA"}});
    // The kind of change is sent as the first character of its text: "1 - Suplementar" as 1 and "X
    // - Outro" as X; 450000 is written as 4500.00.
    alteracao(1, 1, 501, 450000, Value("1 - Suplementar"), Value("3 - Anulação"));
    alteracao(2, 1, 502, 30000, Value("5 - Transposição"), Value("3 - Anulação"));
    // The negative amount -30000 appears unsigned as 300.00, and "2 - Excesso" as resource kind 2.
    alteracao(3, 1, 502, -30000, Value("6 - Remanejamento"), Value("2 - Excesso"));
    // Sums that cancel out.
    alteracao(4, 2, 501, 70000, Value("4 - Redução"), Value("3 - Anulação"));
    alteracao(5, 2, 501, -70000, Value("4 - Redução"), Value("3 - Anulação"));
    // A kind of change that is not a number, and the kinds left empty.
    alteracao(6, 2, 501, 1000, Value("X - Outro"), Value("3"));
    // An empty kind still gives a row, with that column blank, plus one error per missing kind in
    // the log.
    alteracao(7, 2, 501, 2000, Value("2"), Value());
    alteracao(8, 2, 501, 3000, Value(), Value("3"));

    ALTERACAO_LOA(run);
    const std::string classe = "2014|02|001|02001|3|3|90|39|00|04|122|0002|14/05/2014|";
    EXPECT_EQ(sorted(rows("ALTERACAO_LOA.XML")),
              sorted({classe + "01305/2014|00501/2014|1|1|4500.00|0|1|00|000000",
                      classe + "||5|3|300.00|0|1|00|000000", classe + "||6|2|300.00|0|1|00|000000",
                      classe + "01305/2014|00501/2014|X|3|10.00|0|1|00|000000",
                      classe + "||2||20.00|0|1|00|000000", classe + "|||3|30.00|0|1|00|000000"}));
    EXPECT_EQ(sorted(log()),
              sorted({"ERRO|5|Tipo de Recurso do Registro de Dotação com data \"14/05/2014\" não "
                      "foi informado e é necessário.|Configurações > Dotação",
                      "ERRO|3|Tipo de Alteração do Registro de Dotação com data \"14/05/2014\" não "
                      "foi informado e é necessário.|Configurações > Dotação"}));

    // A law missing for a kind that needs one.
    db.conn().execute("UPDATE CADDECRETO SET LEI = NULL WHERE DECRETO = 501");
    run.CdsLog.clear();
    ALTERACAO_LOA(run);
    EXPECT_TRUE(contains(log(),
                         "ERRO|2|Numero da Lei não pode ser vazio quando ALTLOA_TipoAlteracao = "
                         "1,2,3 ou 4|Contas > Despesa > Manut. Dotação > Lançamento do Decreto: "
                         "\"501\" com data \"14/05/2014\""));
}

// The column after the short code follows CADCLI.TCEMT_NIVELDETALHA: with "M" both lines give 1,
// with "E" the sub-element 00 gives 2 and 01 gives 3, and with null 00 gives 0 and 01 gives 3.
TEST_F(PlanejamentoTest, AllocationDetailLevelFollowsTheSetting) {
    ficha(1, 100000, "00");
    ficha(2, 200000, "01");
    tipo(engine::GenerationType::Orcamento);
    // The short code joins organ, unit, function, subfunction, programme, action, economic class
    // and the four source fields with dots.
    const std::string resumido1 = "02.001.04.122.0002.02001.3.3.90.39.00.0.1.00.000000";
    for (auto [nivel, comDesdobro, semDesdobro] :
         {std::tuple{Value("M"), "1", "1"}, {Value("E"), "2", "3"}, {Value(), "0", "3"}}) {
        db.conn().execute("UPDATE CADCLI SET TCEMT_NIVELDETALHA = ?", {nivel});
        DOTACAO(run);
        const Lines r = sorted(rows("DOTACAO.XML"));
        // Asserted, not expected, so the indexing of r below never runs past its end.
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0], "02|001|04|122|0002|02001|3|3|90|39|00|00|1000.00|" + resumido1 + "|" +
                            comDesdobro + "|0|1|00|000000|");
        EXPECT_TRUE(r[1].find("|2000.00|") != std::string::npos) << r[1];
        EXPECT_TRUE(r[1].find(std::string("|") + semDesdobro + "|0|1|00|000000|") !=
                    std::string::npos)
            << nivel.asString() << ": " << r[1];
    }

    // In the month: the allocations created in it outside the budget.
    db.insert("TABPROJATIV", {{"PROJATIV", "2001"}, {"NOME", "Manutenção"}, {"TIPO", 2}});
    ficha(3, 0, "00", 1, "0002", data(2014, 5, 12));
    ficha(4, 0, "00", 1, "0002", data(2014, 6, 2));
    tipo(engine::GenerationType::Mensal, "05");
    DOTACAO(run);
    const Lines r = rows("DOTACAO.XML");
    ASSERT_EQ(r.size(), 1u);
    // Compares up to the creation month 05 and the start of the zero amount.
    EXPECT_EQ(r[0].substr(0, 43), "02|001|04|122|0002|02001|3|3|90|39|00|05|0.");
}

TEST_F(PlanejamentoTest, AllocationCodeHoldsAUnitOfThreeDigitsAndTheWholeDestination) {
    ficha(1, 100000, "00", 1, "0002", Value(), "01");
    // A three-digit unit is written as it is, while "01" is written as 001.
    ficha(2, 200000, "00", 1, "0002", Value(), "011");
    db.conn().execute("UPDATE DESORC SET FONRO = '100123' WHERE FICHA = 2");
    tipo(engine::GenerationType::Orcamento);
    DOTACAO(run);
    const Lines r = sorted(colunas("DOTACAO.XML", {"UNOR_Codigo", "DOT_CodigoResumido"}));
    // A two-digit unit gives the text it always gave; a three-digit one keeps its three and
    // the code its 51 characters.
    EXPECT_EQ(r, (Lines{"001|02.001.04.122.0002.02001.3.3.90.39.00.0.1.00.000000",
                        "011|02.011.04.122.0002.02001.3.3.90.39.00.0.1.00.100123"}));
}

TEST_F(PlanejamentoTest, MonthlyAllocationsAreThoseCreatedInTheMonthOutsideTheBudget) {
    db.insert("TABPROJATIV", {{"PROJATIV", "2001"}, {"NOME", "Manutenção"}, {"TIPO", 2}});
    struct Caso {
        int ficha;
        Value criada;
        bool noOrcamento;
        bool enviada;
    };
    // Both ends of the month are included; lines created in another month or year, budgeted, or
    // without a date are expected to stay out.
    const Caso casos[] = {
        {1, data(2014, 5, 1), false, true},    // the month's first day
        {2, data(2014, 5, 31), false, true},   // its last day
        {3, data(2014, 4, 30), false, false},  // the day before
        {4, data(2014, 6, 1), false, false},   // the day after
        {5, data(2013, 5, 20), false, false},  // the month of another year
        {6, data(2014, 5, 20), true, false},   // in the approved budget
        {7, Value(), false, false},            // no creation date
    };
    for (const Caso& c : casos) {
        ficha(c.ficha, 0, "00", 1, "0002", c.criada, "01", c.noOrcamento);
        // Each line gets element 30 plus its number, 31 to 37, so the output rows name the line
        // they came from.
        db.conn().execute("UPDATE DESDIS SET ELEMENTO = ? WHERE FICHA = ?",
                          {Value(IntZero(2, 30 + c.ficha)), Value(c.ficha)});
    }
    tipo(engine::GenerationType::Mensal, "05");
    DOTACAO(run);
    Lines esperadas;
    for (const Caso& c : casos)
        if (c.enviada) esperadas.push_back(IntZero(2, 30 + c.ficha) + "|05");
    EXPECT_EQ(sorted(colunas("DOTACAO.XML", {"ELDE_Codigo", "DOT_MesCriacao"})), esperadas);
}

TEST_F(PlanejamentoTest, ProgrammeValueCountsTheBudgetOnceAndEachChangeOnce) {
    programaRegistrado("0002", Value("Gestão"), Value("Servir bem"));
    // A second plan row of the programme.
    lei(4, "PPA", "AL", "1312", data(2014, 5, 20), 2014);
    programa("0002", 4, "S", "N", "AL");
    ficha(1, 100000);
    ficha(2, 200000);
    ficha(3, 300000);
    ficha(4, 0);
    db.insert("CADDECRETO", {{"DECRETO", 501}, {"DTLAN", data(2014, 5, 14)}});
    alteracao(1, 1, 501, 1000, Value("1"), Value("1"));
    alteracao(2, 2, 501, 2000, Value("1"), Value("1"));
    alteracao(3, 2, 501, 500, Value("1"), Value("1"));
    alteracao(4, 4, 501, 4000, Value("1"), Value("1"));
    alteracao(5, 3, 501, 9900, Value("1"), Value("1"),
              Value(Timestamp{Date{2014, 6, 1}, Time{0, 0, 0, 0}}));  // next month

    tipo(engine::GenerationType::Orcamento);
    // The budget run ignores the changes and gives one row per law the programme is under,
    // 01245/2013 and 01312/2014.
    PROGRAMA(run);
    EXPECT_EQ(sorted(rows("PROGRAMA.XML")), (Lines{"0002|Gestão|Servir bem|6000.00|1|01245/2013",
                                                   "0002|Gestão|Servir bem|6000.00|1|01312/2014"}));
    PROGRAMA_CATEGORIA_ECONOMICA(run);
    EXPECT_EQ(rows("PROGRAMA_CATEGORIA_ECONOMICA.XML"), Lines{"0002|3|2014|2014|6000.00"});

    // May: the budget once and the month's change of each allocation once.
    tipo(engine::GenerationType::Mensal, "05");
    // May adds the month's changes 1000 + 2000 + 500 + 4000 = 7500, so 6000.00 becomes 6075.00;
    // the June change of 9900 is left out, and only the row of law 1312 is expected.
    PROGRAMA(run);
    EXPECT_EQ(rows("PROGRAMA.XML"), Lines{"0002|Gestão|Servir bem|6075.00|1|01312/2014"});

    // A programme without objective or name is written with both errors.
    db.conn().execute("UPDATE TABPROGRAMA SET NOME = NULL, OBJETIVO = ''");
    run.CdsLog.clear();
    PROGRAMA(run);
    EXPECT_EQ(log(), (Lines{"ERRO|1|Objetivo do Programa não pode ser vazio|Módulo Orçamento > "
                            "Despesa > Metas e Indicadores ",
                            "ERRO|1|Nome do Programa não pode ser vazio|Módulo Orçamento > "
                            "Despesa > Tabela da Despesa",
                            "ADVERTENCIA|1|Lei não esta cadastrada na tabela de Leis (Lei: "
                            "'1312')|Configurações > Lançamento Manual > Lei (Verifique tambem a "
                            "natureza da lei. Exemplo: 05 = LOA, 06 = LDO, 07 = PPA)"}));
    EXPECT_EQ(rows("PROGRAMA.XML").size(), 1u);
}

TEST_F(PlanejamentoTest, BudgetLawAndCreditAuthorisations) {
    // PERCE 2000 and 500 are written as 20.00 and 5.00.
    db.insert("PARAMORC", {{"LEI", "1290"},
                           {"DTLEI", data(2013, 12, 10)},
                           {"PERCE", valor(2000)},
                           {"DTVIGENCIA", data(2014, 1, 1)}});
    db.insert("PARAMORC", {{"LEI", "1291"},
                           {"DTLEI", data(2013, 12, 10)},
                           {"PERCE", valor(500)},
                           {"DTVIGENCIA", data(2014, 2, 1)}});
    tipo(engine::GenerationType::Orcamento);
    // The budget run sends both laws; January sends only the one in force from 1 January, and May,
    // where neither takes effect, writes no file.
    LOA(run);
    EXPECT_EQ(sorted(rows("LOA.XML")),
              (Lines{"2014|0.00|20.00|01290/2013", "2014|0.00|5.00|01291/2013"}));
    tipo(engine::GenerationType::Mensal, "01");
    LOA(run);
    EXPECT_EQ(rows("LOA.XML"), Lines{"2014|0.00|20.00|01290/2013"});
    tipo(engine::GenerationType::Mensal, "05");
    LOA(run);
    EXPECT_FALSE(written("LOA.XML"));

    // Special credits: type 1 under any budget law, 2 under another law.
    ficha(1, 0);
    ficha(2, 0);
    // Every allocation is marked as a special credit, so each change below is an authorisation.
    db.conn().execute("UPDATE DESDIS SET CREDITO = 'ES'");
    // Law 1291 is also a budget law, so its credit is type 1; law 1310 is not, so it gives type 2.
    // The law year comes from the decree's date, 2014, giving 01291/2014.
    db.insert("CADDECRETO", {{"DECRETO", 501}, {"LEI", "1291"}, {"DTLEI", data(2014, 5, 3)}});
    db.insert("CADDECRETO", {{"DECRETO", 502}, {"LEI", "1310"}, {"DTLEI", data(2014, 5, 12)}});
    alteracao(1, 1, 501, 70000, Value("2"), Value("1"));
    alteracao(2, 2, 502, 95000, Value("2"), Value("1"));
    // The two changes of law 1310 add up: 95000 + 5000 is written as 1000.00.
    alteracao(3, 2, 502, 5000, Value("2"), Value("1"));
    AUTORIZACAO_ABERTURA_CREDITO(run);
    EXPECT_EQ(sorted(rows("AUTORIZACAO_ABERTURA_CREDITO.XML")),
              (Lines{"01291/2014|1|700.00", "01310/2014|2|1000.00"}));
}

TEST_F(PlanejamentoTest, StrategicPlanFiles) {
    programaRegistrado("0002", Value("Gestão"), Value("Servir bem"));
    acao("0001", 1, "NV", "2001");
    ficha(1, 100000);
    // INDICER 6000 and INDICEF 9000 give the indicator's 60.00 and 90.00; ANO1 6500 is the 65.00
    // of the follow-up test.
    db.insert("PPA_METAS", {{"CODPROG", "0002"},
                            {"CODMETA", "0001"},
                            {"DESCRICAO", "Cobertura"},
                            {"UNIDADE", "Percentual"},
                            {"INDICER", valor(6000)},
                            {"INDICEF", valor(9000)},
                            {"ANO1", valor(6500)}});
    // An older plan, and the plan of the exercise instituted by two laws: the latest counts.
    lei(2, "PPA", "NV", "1100", data(2009, 9, 1), 2010);
    // Law 3 covers 2013 to 2016 and is dated after law 1, so the goals end on 31/12/2016 and not
    // on law 1's 31/12/2017.
    lei(3, "PPA", "NV", "1250", data(2013, 11, 5), 2013);
    tipo(engine::GenerationType::Orcamento);
    PLANO_ESTRATEGICO_META(run);
    EXPECT_EQ(rows("PLANO_ESTRATEGICO_META.XML"),
              Lines{"0002|0001|Cobertura|31/12/2016|Percentual|90.00|"});
    // No instituting plan covers the exercise: the latest one ends the goals.
    db.script("DELETE FROM PPA_CADASTRO WHERE CODLEI IN (1, 3);");
    PLANO_ESTRATEGICO_META(run);
    EXPECT_EQ(rows("PLANO_ESTRATEGICO_META.XML"),
              Lines{"0002|0001|Cobertura|31/12/2013|Percentual|90.00|"});
    // Restores both laws for the indicator and plan files below.
    lei(1, "PPA", "NV", "1245", data(2013, 9, 27), 2014);
    lei(3, "PPA", "NV", "1250", data(2013, 11, 5), 2013);
    PLANO_ESTRATEGICO_INDICADOR(run);
    EXPECT_EQ(rows("PLANO_ESTRATEGICO_INDICADOR.XML"),
              Lines{"0002|0001|Cobertura|Percentual|60.00|90.00"});
    PLANO_ESTRAT_INDIC_INIC(run);
    EXPECT_EQ(rows("PLANO_ESTRAT_INDIC_INIC.XML"), Lines{"0002|0001|0002|0001"});
    PLANO_ESTRATEGICO_PPA(run);
    EXPECT_EQ(sorted(rows("PLANO_ESTRATEGICO_PPA.XML")), Lines{"01245/2013|2"});

    // Moves the run and the client to 2015 before the budget run.
    run.Ano = "2015";
    db.conn().execute("UPDATE CADCLI SET MEXER = 2015");
    tipo(engine::GenerationType::Orcamento);
    PLANO_ESTRATEGICO_PPA(run);
    // Left open, as the run closes it: not made this year, so last year's copy goes.
    run.fechaInacabado();
    EXPECT_FALSE(written("PLANO_ESTRATEGICO_PPA.XML"));
}

TEST_F(PlanejamentoTest, FollowUpFilesTakeDecemberWhateverTheMonth) {
    programaRegistrado("0002", Value("Gestão"), Value("Servir bem"));
    // Programmes 0003 and 0004 are added under law 1 so three programmes have lines created in
    // December.
    for (const char* prg : {"0003", "0004"}) {
        programa(prg, 1, "S", "S", "NV");
        programaRegistrado(prg, Value("Outro"), Value("Outro"));
    }
    db.insert("PPA_METAS", {{"CODPROG", "0002"}, {"CODMETA", "0001"}, {"ANO1", valor(6500)}});
    ficha(1, 0, "00", 1, "0002", data(2014, 12, 3));
    ficha(2, 0, "00", 1, "0003", data(2014, 12, 3));
    ficha(3, 0, "00", 1, "0004", data(2014, 12, 3));
    // Programme 0004's May line does not add a row; each programme appears once with month 12.
    ficha(4, 0, "00", 1, "0004", data(2014, 5, 3));
    tipo(engine::GenerationType::Mensal, "05");
    // The reports of the first two objectives are there, the second named in small letters.
    std::filesystem::create_directories(run.outputFolder());
    std::ofstream(run.outputFolder() / "PEOA_201405_00001.PDF") << "%PDF";
    std::ofstream(run.outputFolder() / "peoa_201405_00002.pdf") << "%PDF";
    PLANO_ESTRAT_OBJET_ACOMPANHAM(run);
    EXPECT_EQ(rows("PLANO_ESTRAT_OBJET_ACOMPANHAM.XML"),
              (Lines{"0002|12|PEOA_201405_00001.PDF", "0003|12|PEOA_201405_00002.PDF",
                     "0004|12|PEOA_201405_00003.PDF"}));
    const Lines l = log();
    ASSERT_EQ(l.size(), 1u);
    // The third programme has no report file; it still gets its row and only one warning is
    // logged.
    EXPECT_EQ(l[0], "ADVERTENCIA|3|Arquivo " +
                        (run.outputFolder() / "PEOA_201405_00003.PDF").string() +
                        " referente ao Plano Estrategico de Cada Objetivo "
                        "00004 não encontrado|");
    PLANO_ESTRAT_META_ACOMPANHAM(run);
    EXPECT_EQ(rows("PLANO_ESTRAT_META_ACOMPANHAM.XML"), Lines{"0002|0001|12|65.00"});
}

TEST_F(PlanejamentoTest, GuidelinesTakeTheGuidelineYearOfThePlan) {
    // A guideline law for 2015 makes the plan's second year the guideline year, so ANO2 and META2
    // are used.
    lei(2, "LDO", "NV", "1230", data(2013, 6, 28), 2015);  // the plan's second year
    lei(5, "LDO", "AL", "1311", data(2014, 5, 20), 2015);
    programa("0002", 5, "S", "S", "AL");
    acao("0001", 1, "NV", "2001");
    acao("0092", 5, "AL", "2902", {0, 900000, 0, 0}, {0, 3000, 0, 0});
    mudanca("0001", "AL", 0, 0);
    // A change of action 0001 under law 5 for the second year: +50000 to the amount and -500 to
    // the goal.
    db.insert("PPA_ACAOALT", {{"EMPRESA", 1},
                              {"CODPROG", "0002"},
                              {"CODACAO", "0001"},
                              {"CODLEI", 5},
                              {"SITUACAO", "AL"},
                              {"ANO2", valor(50000)},
                              {"META2", valor(-500)}});
    // The budget run and January take the changes of the plan, May the plan as it stands.
    tipo(engine::GenerationType::Orcamento);
    LDO(run);
    // Budget run: action 0092's second year, 900000 as 9000.00 and 3000 as 30.00, under the
    // instituting guideline law 01230/2013.
    EXPECT_EQ(rows("LDO.XML"), Lines{"0002|04|122|02902|9000.00|30.00|01230/2013"});
    tipo(engine::GenerationType::Mensal, "05");
    LDO(run);
    // May: action 0001's second year 200000 + 50000 = 250000 as 2500.00, and goal 2000 - 500 =
    // 1500 as 15.00.
    EXPECT_EQ(rows("LDO.XML"), Lines{"0002|04|122|02001|2500.00|15.00|01230/2013"});

    // A guideline year outside the plan: the error, and the run goes on.
    db.conn().execute("UPDATE PPA_CADASTRO SET ANOINI = 2019 WHERE CODLEI = 2");
    run.CdsLog.clear();
    LDO(run);
    EXPECT_TRUE(contains(log(),
                         "ERRO|0|Ano da LDO não encontrado entre os anos do PPA|LDO > Lei "
                         "da LDO > Campo Lei e Data da Lei"));
}

TEST_F(PlanejamentoTest, PlanExecutionComesFromTheTypedFileEveryFourMonths) {
    // An INI in the test folder names the year 2014 and a base folder whose ARQ2014 subfolder
    // holds the typed file.
    const std::filesystem::path base = db.dir().path() / "NORVA_8";
    const std::filesystem::path pasta = base / "ARQ2014";
    std::filesystem::create_directories(pasta);
    IniFile ini;
    ini.write("NORVA", "Ano", "2014");
    ini.write("NORVA", "Caminho_Base_Dados", base.string() + "/");
    ini.saveAs(db.dir().path() / "NORVA.INI");
    // Points the program folder at the test folder so the INI written above is the one read.
    setProgramFolder(db.dir().path());

    // March is not one of the months this file is sent in: no file and no log line.
    tipo(engine::GenerationType::Mensal, "03");
    PPA_EXECUCAO(run);
    EXPECT_FALSE(written("PPA_EXECUCAO.XML"));
    EXPECT_TRUE(log().empty());

    const Lines semArquivo{
        "ERRO|0|Não foi encontrado o PPA Execução cadastrado neste Periodo.|Menu "
        "Aplic > Lançamento Manual > 17 - PPA > Percentual Atualizado"};
    // April is, and with no typed file yet it logs the error.
    tipo(engine::GenerationType::Mensal, "04");
    PPA_EXECUCAO(run);
    EXPECT_EQ(log(), semArquivo);

    using packet::Field;
    packet::Table t({Field::integer("Empresa"), Field::text("FN_Codigo", 2),
                     Field::text("SFN_Codigo", 3), Field::text("PRG_Codigo", 4),
                     Field::text("PRAT_Numero", 5), Field::text("PPA_Exercicio", 4),
                     Field::text("PPA_Competencia", 2), Field::text("PPAEX_PercMetaFinanceira", 20),
                     Field::text("PPAEX_PercMetaFisica", 20)});
    // Company 1 in April, company 2 in April, and company 1 in August; "33,5" is written as 33.50.
    t.append({"1", "04", "122", "0002", "2001", "2014", "04", "33,5", "40"});
    t.append({"2", "01", "031", "0012", "2010", "2014", "04", "10", "10"});
    t.append({"1", "04", "122", "0002", "2001", "2014", "08", "66", "70"});
    packet::savePacket(t, pasta / "PPAExecucao.XML");
    tipo(engine::GenerationType::Mensal, "04");
    PPA_EXECUCAO(run);
    // Only company 1's April row is sent, with the action padded to 02001 and month 04 written as
    // 4.
    EXPECT_EQ(rows("PPA_EXECUCAO.XML"), Lines{"04|122|0002|02001|2014|4|33.50|40.00"});
    // Entity "0" sends the April rows of both companies.
    run.Entidade = "0";
    PPA_EXECUCAO(run);
    EXPECT_EQ(rows("PPA_EXECUCAO.XML").size(), 2u);
    // An entity without a row of the period.
    run.Entidade = "3";
    run.CdsLog.clear();
    PPA_EXECUCAO(run);
    EXPECT_EQ(log(), semArquivo);
    // Clears the program folder so later tests do not read this INI.
    setProgramFolder({});
}

}  // namespace
}  // namespace aplicmt::accounting
