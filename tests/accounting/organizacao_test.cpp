/*
 * Tests the accounting exporters for organs, organ types, budget units, the managing units'
 * expense and revenue, suppliers and their partners, bank agencies, non-official banks and product
 * units. Each test fills tables through db.insert, picks the generation type and month with
 * tipo(), calls the exporter with run, and reads the output back. rows() gives the written XML
 * file as pipe-joined lines. log() gives the logged messages as "LEVEL|row|message|hint". When no
 * tipo() call is made, the run is the MENSAL one of May 2014 for entity 1. Files with errors are
 * written only when run.CheckFazComErros is set.
 */
#include "export/accounting/organizacao.h"

#include <gtest/gtest.h>

#include "export/engine/layout.h"
#include "export/engine/registry.h"
#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::accounting {
namespace {

using engine::GenerationType;

// Hint text that the exporters append to organ-name and supplier messages; the expected log lines
// are built from it.
const std::string kTabelaDespesa = "Módulo Contas > Cadastros Auxiliares > 1 - Tabela da Despesa";
const std::string kFornecedores = "Módulo Contas > Cadastros Auxiliares > 3 - Fornecedores";

// Shares one set of organs, budget records and allocations among the ORGAO and ORGAO_TIPO tests,
// so each generation type filters the same rows.
class OrgaoTest : public ExporterTest {
  protected:
    OrgaoTest() {
        // Columns are keyed by power and organ code. A null Value for the name or CODAUDESP type
        // is what the empty-field checks react to.
        auto orgao = [&](const char* poder, const char* codigo, Value nome, Value tipo) {
            db.insert("TABORGAO",
                      {{"PODER", poder}, {"ORGAO", codigo}, {"NOME", nome}, {"CODAUDESP", tipo}});
        };
        orgao("01", "01", "Secretaria de Saúde", 1);
        // Organ 02 has neither name nor type. It is the single source of the name error in the
        // budget runs and of the "02|0" row in ORGAO_TIPO.
        orgao("01", "02", Value(), Value());
        orgao("01", "03", "EXTRAORÇAMENTÁRIA", 2);
        orgao("99", "04", "Outro Poder", 1);
        orgao("01", "05", "Fundo Criado no Ano", Value());
        orgao("01", "06", "Fundo de Abril", 3);
        orgao("02", "07", "Câmara Municipal", 2);
        orgao("01", "08", "Instituto de Previdência", 3);
        orgao("01", "09", "Orgão com Dotação", 3);
        // Budget records (DESORC) decide which organs the ORCAMENTO and CARGA INICIAL runs list,
        // whatever the entity.
        auto orcamento = [&](int ficha, int empresa, const char* poder, const char* codigo) {
            db.insert(
                "DESORC",
                {{"FICHA", ficha}, {"EMPRESA", empresa}, {"PODER", poder}, {"ORGAO", codigo}});
        };
        orcamento(1, 1, "01", "01");
        orcamento(2, 1, "01", "02");
        orcamento(3, 1, "01", "03");
        orcamento(4, 1, "99", "04");
        orcamento(5, 2, "02", "07");
        // Allocations of the year and their movements.
        auto dotacao = [&](int ficha, int empresa, const char* codigo, int64_t dotac,
                           Value movimento) {
            // Each allocation gets one movement in DESALD with the same number as the allocation.
            // MENSAL picks organs by the month and year of that movement.
            db.insert("DESDIS", {{"FICHA", ficha},
                                 {"EMPRESA", empresa},
                                 {"PODER", "01"},
                                 {"ORGAO", codigo},
                                 {"DOTAC", valor(dotac)}});
            db.insert("DESALD", {{"NLANC", ficha}, {"FICHA", ficha}, {"DTLAN", movimento}});
        };
        // Organ 05 is not in the budget, has no budget amount, belongs to entity 1 and moved in
        // May 2014. It is the only organ that passes every MENSAL filter.
        dotacao(10, 1, "05", 0, Timestamp{{2014, 5, 12}, {}});
        dotacao(11, 1, "06", 0, Timestamp{{2014, 4, 30}, {}});     // moved in April
        dotacao(12, 1, "01", 0, Timestamp{{2014, 5, 2}, {}});      // organ of the budget
        dotacao(13, 2, "08", 0, Timestamp{{2014, 5, 20}, {}});     // another entity
        dotacao(14, 1, "09", 10000, Timestamp{{2014, 5, 3}, {}});  // has a budget amount
        dotacao(15, 1, "06", 0, Timestamp{{2013, 5, 3}, {}});      // May of another year
        // Without this flag, a run that logs an error would withhold its file, and rows() would
        // have nothing to read back.
        run.CheckFazComErros = true;  // files with errors are written, to be read back
    }
};

// ORCAMENTO and CARGA INICIAL both list organs from the budget table. This test checks that they
// give the same rows and log.
TEST_F(OrgaoTest, BudgetOrgansOfEveryEntityOutsideMensal) {
    for (GenerationType t : {GenerationType::Orcamento, GenerationType::CargaInicial}) {
        // Labels a failure with the folder name of the generation type, so it is clear which pass
        // of the loop broke.
        SCOPED_TRACE(std::string(engine::tipoPasta(t)));
        tipo(t);
        ORGAO(run);
        // Entity 2's organ is listed although entity 1 is chosen; EXTRA and power 99 are not.
        EXPECT_EQ(rows("ORGAO.XML"),
                  (Lines{"01|Secretaria de Saúde", "02|", "07|Câmara Municipal"}));
        // The "2" is the output row: "02|" is the second line written. The message names the
        // power, not the organ.
        EXPECT_EQ(log(),
                  (Lines{"ERRO|2|Nome do Orgão não pode ser vazio (Poder:02)|" + kTabelaDespesa}));
        // The file status counts the rows with errors, here 1.
        EXPECT_EQ(run.LstArqs().back().status, "1 REGISTROS COM ERROS!");
    }
}

TEST_F(OrgaoTest, MensalListsTheEntitysOrgansCreatedAndMovedInTheMonth) {
    // Default MENSAL May run for entity 1: organs 06 (April), 01 (in the budget), 08 (entity 2),
    // 09 (DOTAC 10000) and the 2013 movement of 06 are all left out.
    ORGAO(run);
    EXPECT_EQ(rows("ORGAO.XML"), (Lines{"05|Fundo Criado no Ano"}));
    EXPECT_TRUE(log().empty());

    // With Entidade "0", organ 08 of entity 2 is listed too. So "0" lifts the entity filter in
    // this exporter.
    run.Entidade = "0";
    ORGAO(run);
    EXPECT_EQ(rows("ORGAO.XML"), (Lines{"05|Fundo Criado no Ano", "08|Instituto de Previdência"}));

    // Switching the month to April brings in the organ 06 movement of 30 April. It still leaves
    // out the May 2013 one.
    tipo(GenerationType::Mensal, "04");
    ORGAO(run);
    EXPECT_EQ(rows("ORGAO.XML"), (Lines{"06|Fundo de Abril"}));
}

TEST_F(OrgaoTest, OrgaoTipoWritesZeroForAMissingType) {
    // The MENSAL run selects the same organ as ORGAO. The missing CODAUDESP is written as 0 and
    // logged as an error, with its own hint.
    ORGAO_TIPO(run);
    EXPECT_EQ(rows("ORGAO_TIPO.XML"), (Lines{"05|0"}));
    EXPECT_EQ(log(), (Lines{"ERRO|1|Tipo do Orgão não pode ser vazio (Orgao:05)|Módulo Aplic > "
                            "Configurações > Tipo de Orgão"}));

    // No condition on the name or the power here.
    tipo(GenerationType::Orcamento);
    ORGAO_TIPO(run);
    // The budget run lists all five budget organs, including the EXTRAORÇAMENTÁRIA organ 03 and
    // the power 99 organ 04 that ORGAO drops.
    EXPECT_EQ(rows("ORGAO_TIPO.XML"), (Lines{"01|1", "02|0", "03|2", "04|1", "07|2"}));
    // Only organ 02 lacks a type, so a single message is logged.
    EXPECT_EQ(log().size(), 1u);

    // Not in the CARGA INICIAL run.
    tipo(GenerationType::CargaInicial);
    // LstArqs gains one entry each time an exporter runs. Comparing the size shows that ORGAO_TIPO
    // did not run for CARGA INICIAL.
    const size_t listed = run.LstArqs().size();
    ORGAO_TIPO(run);
    EXPECT_EQ(run.LstArqs().size(), listed);
}

TEST_F(OrgaoTest, UncheckedFileRunsNoQueryAndWritesNothing) {
    // setChecked reports Done when the file name is in the selection list.
    ASSERT_EQ(run.CheckXML.setChecked("ORGAO", false), engine::SelectionList::Result::Done);
    ORGAO(run);
    // observer records the SQL the run issues. An empty record shows the exporter returned before
    // querying.
    EXPECT_TRUE(observer.sql.empty());
    EXPECT_TRUE(run.LstArqs().empty());
    EXPECT_FALSE(written("ORGAO.XML"));
}

// Inserts budget units of power 01 with an optional law number and law date, to test how the law
// column and its checks are derived.
class UnidadeTest : public ExporterTest {
  protected:
    void unidade(const char* orgao, const char* codigo, Value nome, Value lei, Value dtLei) {
        db.insert("TABUNIDADE", {{"PODER", "01"},
                                 {"ORGAO", orgao},
                                 {"UNIDADE", codigo},
                                 {"NOME", nome},
                                 {"LEI_NUMERO", lei},
                                 {"DT_LEI", dtLei}});
    }
    // Hint appended to the unit's law and law-date errors.
    const std::string hint = "Menu Lanç. Manual > 07 - Unidade Orçamentária";
};

// ORCAMENTO lists the budget units and the units of plan actions. The law is shown as a five-digit
// number and a year, e.g. law 12 approved in 2013 becomes "00012/2013".
TEST_F(UnidadeTest, LawOfEachUnitAndItsChecks) {
    db.insert("TCEMT_LEI",
              {{"EMPRESA", 1}, {"LEI_NUMERO", 12}, {"DATAAPROVACAO", data(2013, 3, 1)}});
    unidade("01", "1", "Fundo Municipal de Saúde", 12, Value());  // year from the law table
    unidade("01", "2", "Gabinete", Value(), Value());
    // Unit 02.1 has law 30 but no date and no law table entry. It yields both the law-date error
    // and the organ-name error on row 3.
    unidade("02", "1", Value(), 30, Value());
    unidade("02", "3", "Obras", 45, data(2010, 6, 1));  // not in the law table
    // Not in DESORC, yet listed through its PPA_ACOES row. The plan action of unit 01.1 does not
    // list that unit a second time.
    unidade("03", "1", "Unidade do Plano", 12, data(2013, 3, 1));
    int ficha = 0;
    for (auto [orgao, codigo] : {std::pair{"01", "1"}, {"01", "2"}, {"02", "1"}, {"02", "3"}})
        db.insert("DESORC", {{"FICHA", ++ficha},
                             {"EMPRESA", 1},
                             {"PODER", "01"},
                             {"ORGAO", orgao},
                             {"UNIDADE", codigo}});
    // Actions of the plan: one of a unit without budget, one of a budget unit.
    for (auto [orgao, codigo] : {std::pair{"03", "1"}, {"01", "1"}})
        db.insert("PPA_ACOES",
                  {{"EMPRESA", 1}, {"PODER", "01"}, {"ORGAO", orgao}, {"UNIDADE", codigo}});

    run.CheckFazComErros = true;
    tipo(GenerationType::Orcamento);
    UNIDADE_ORCAMENTARIA(run);
    // Unit codes are padded to three digits. A unit without a law leaves the last column empty.
    // Rows come out ordered by organ and unit.
    EXPECT_EQ(rows("UNIDADE_ORCAMENTARIA.XML"),
              (Lines{"01|001|Fundo Municipal de Saúde|00012/2013", "01|002|Gabinete|", "02|001||",
                     "02|003|Obras|00045/2010", "03|001|Unidade do Plano|00012/2013"}));
    // Row numbers point at the written lines: row 2 is Gabinete, row 3 is 02.001, and row 4 is
    // Obras, whose law 45 is not in TCEMT_LEI. That only gives a warning, and the year is taken
    // from DT_LEI.
    EXPECT_EQ(
        log(),
        (Lines{
            "ERRO|2|Lei da Unidade Orçamentária do Orgão não pode ser vazio (Orgão:01.002 - "
            "Gabinete)|" +
                hint,
            "ERRO|3|Data da Lei da Unidade Orçamentária do Orgão não pode ser vazio "
            "(Orgão:02.001)|" +
                hint,
            "ERRO|3|Nome do Orgão não pode ser vazio (Orgão:02.001)|" + kTabelaDespesa,
            "ADVERTENCIA|4|Lei não esta cadastrada na tabela de Leis (Lei: '45')|Configurações > "
            "Lançamento Manual > Lei (Verifique tambem a natureza da lei. Exemplo: 05 = LOA, 06 "
            "= LDO, 07 = PPA)",
        }));

    // Another entity chosen: none of these units.
    run.Entidade = "2";
    // No unit belongs to entity 2's budget, so no file is written. The list entry still records
    // zero rows.
    UNIDADE_ORCAMENTARIA(run);
    EXPECT_FALSE(written("UNIDADE_ORCAMENTARIA.XML"));
    EXPECT_EQ(run.LstArqs().back().registros, 0);
}

TEST_F(UnidadeTest, MensalListsAUnitCreatedInTheMonthOnce) {
    db.insert("TCEMT_LEI",
              {{"EMPRESA", 1}, {"LEI_NUMERO", 77}, {"DATAAPROVACAO", data(2014, 4, 2)}});
    // Although DT_LEI says 2010, the written year is 2014. The approval date in TCEMT_LEI wins
    // over the unit's own date.
    unidade("05", "1", "Fundo Novo", 77, data(2010, 1, 1));  // the law table gives the year
    unidade("05", "2", "Fundo Parado", 77, Value());
    unidade("05", "3", "Fundo Orçado", 77, Value());
    unidade("05", "4", "Fundo da Câmara", 77, Value());
    // The budget has unit 3 for the city hall and unit 4 for the council only.
    for (auto [ficha, empresa, codigo] : {std::tuple{20, 1, "3"}, {21, 2, "4"}})
        db.insert("DESORC", {{"FICHA", ficha},
                             {"EMPRESA", empresa},
                             {"PODER", "01"},
                             {"ORGAO", "05"},
                             {"UNIDADE", codigo}});
    // Two allocations of the new unit moved in May; the other unit's moved in April; units 3
    // and 4 moved in May, 3 in the entity's budget, 4 in another entity's.
    for (auto [ficha, codigo, mes] :
         {std::tuple{10, "1", 5}, {11, "1", 5}, {12, "2", 4}, {13, "3", 5}, {14, "4", 5}}) {
        db.insert("DESDIS", {{"FICHA", ficha},
                             {"EMPRESA", 1},
                             {"PODER", "01"},
                             {"ORGAO", "05"},
                             {"UNIDADE", codigo},
                             {"DOTAC", valor(0)}});
        db.insert("DESALD",
                  {{"NLANC", ficha}, {"FICHA", ficha}, {"DTLAN", Timestamp{{2014, mes, 7}, {}}}});
    }
    // Unit 1 moved twice in May and is written once. Unit 2 moved only in April. Unit 3 is in
    // entity 1's budget and is left out. Unit 4 is budgeted only by entity 2 and is kept.
    UNIDADE_ORCAMENTARIA(run);
    EXPECT_EQ(rows("UNIDADE_ORCAMENTARIA.XML"),
              (Lines{"05|001|Fundo Novo|00077/2014", "05|004|Fundo da Câmara|00077/2014"}));
    EXPECT_TRUE(log().empty());
}

// Three entities with different TIPO values and court codes. The managing-unit exporters write
// COD_TCE as the first column.
class ManagingUnitTest : public ExporterTest {
  protected:
    ManagingUnitTest() {
        db.insert("TABEMPRESA",
                  {{"EMPRESA", 1}, {"NOME", "Prefeitura"}, {"TIPO", 7}, {"COD_TCE", "1111111"}});
        db.insert("TABEMPRESA",
                  {{"EMPRESA", 2}, {"NOME", "Câmara"}, {"TIPO", 1}, {"COD_TCE", "2222222"}});
        db.insert("TABEMPRESA",
                  {{"EMPRESA", 3}, {"NOME", "Fundo"}, {"TIPO", 9}, {"COD_TCE", "3333333"}});
    }
};

// UG_DESPESA adds up the month's liquidations per function, subfunction and expense
// classification, for the managing units only.
TEST_F(ManagingUnitTest, UgDespesaSumsTheMonthsLiquidationsByClassification) {
    struct Ficha {
        int ficha, empresa;
        const char *funcao, *subfuncao, *extra, *grupo, *elemento;
    };
    // Each record pairs an allocation (DESDIS) with one commitment (DESPES) whose PKEMP equals the
    // allocation number. Liquidations reach their classification through that key.
    for (const Ficha& f : {Ficha{1, 1, "10", "301", "N", "3", "39"},
                           Ficha{2, 2, "01", "031", "N", "3", "39"},  // not a managing unit
                           Ficha{3, 1, "10", "301", "S", "3", "39"},  // extra-budgetary
                           Ficha{4, 3, "04", "122", "N", "1", "11"}}) {
        db.insert("DESDIS", {{"FICHA", f.ficha},
                             {"EMPRESA", f.empresa},
                             {"FUNCAO", f.funcao},
                             {"SUBFUNCAO", f.subfuncao},
                             {"EXTRA", f.extra}});
        db.insert("DESPES", {{"PKEMP", f.ficha},
                             {"FICHA", f.ficha},
                             {"CATEGORIA", "3"},
                             {"GRUPO", f.grupo},
                             {"MODALIDADE", "90"},
                             {"ELEMENTO", f.elemento}});
    }
    // VIEWLIQ values are given in cents: valor(100000) is 1000.00.
    int sub = 0;
    for (auto [pkemp, dia, mes, centavos] : {std::tuple{1, 10, 5, 100000},
                                             {1, 20, 5, 23450},
                                             {1, 30, 4, 9900},
                                             {2, 10, 5, 5000},
                                             {3, 10, 5, 7000},
                                             {4, 15, 5, -1200}})
        db.insert("VIEWLIQ", {{"PKEMP", pkemp},
                              {"NUMSUB", ++sub},
                              {"DATAE", data(2014, mes, dia)},
                              {"VADEM", valor(centavos)}});

    UG_DESPESA(run);
    // Record 1 sums the two May liquidations, 100000 + 23450 = 123450 cents = 1234.50. The April
    // 9900 is left out. A negative total is kept, as -1200 shows with -12.00. The last column
    // joins the codes with dots.
    EXPECT_EQ(rows("UG_DESPESA.XML"),
              (Lines{"1111111|10|301|3|3|90|39|5|1234.50|1111111.10.301.3.3.90.39",
                     "3333333|04|122|3|1|90|11|5|-12.00|3333333.04.122.3.1.90.11"}));
    EXPECT_TRUE(log().empty());
}

// UG_RECEITA writes one row per revenue code per month. The code is split into dotted digits, and
// the month is padded to two digits.
TEST_F(ManagingUnitTest, UgReceitaWritesTheCourtCodeAndTheMonthWithTwoDigits) {
    // RECTAB maps revenue 1721.01.99.00 to 1721.01.02.00, which then appears in the output.
    db.insert("RECTAB", {{"CODRE", "1721.01.99.00"}, {"CODRE_ORIGEM", "1721.01.02.00"}});
    int ficha = 0;
    for (const char* codre :
         {"1112.02.00.00", "1113.05.00.00", "1721.01.99.00", "1999.99.00.00", "9511.12.02.00"})
        db.insert("RECDIS", {{"FICHA", ++ficha}, {"EMPRESA", 1}, {"CODRE", codre}, {"EXTRA", "N"}});
    // Revenue record 9 belongs to entity 2. Its 7.77 is not in the entity 1 output.
    db.insert("RECDIS", {{"FICHA", 9}, {"EMPRESA", 2}, {"CODRE", "1112.02.00.00"}, {"EXTRA", "N"}});
    // Court accounts in CONPLA_TCE, which the exporter checks the converted codes against.
    for (const char* conta : {"41112020000", "41113050000", "41721010200", "49721120200"})
        db.insert("CONPLA_TCE", {{"BALCO", conta}});
    int nlanc = 0;
    for (auto [f, mes, centavos] : {std::tuple{1, 5, 100000},
                                    {1, 5, 23450},
                                    {1, 6, 99900},
                                    {2, 5, 100},
                                    {3, 5, 50000},
                                    {4, 5, 1000},
                                    {5, 5, -10000},
                                    {9, 5, 777}})
        db.insert("RECEIT", {{"NLANC", ++nlanc},
                             {"FICHA", f},
                             {"DTLAN", data(2014, mes, 5)},
                             {"VAREC", valor(centavos)}});

    run.CheckFazComErros = true;
    UG_RECEITA(run);
    // Record 1 sums the two May receipts (1000.00 + 234.50), and the June one is dropped.
    // Deduction 9511.12.02.00 comes out as 9.7.2.1.12.02.00 with -100.00.
    EXPECT_EQ(rows("UG_RECEITA.XML"),
              (Lines{"1111111|1.1.1.2.02.00.00|05|1234.50", "1111111|1.1.1.3.05.00.00|05|1.00",
                     "1111111|1.7.2.1.01.02.00|05|500.00", "1111111|1.9.9.9.99.00.00|05|10.00",
                     "1111111|9.7.2.1.12.02.00|05|-100.00"}));
    // The log numbers 2 and 4 point at the output rows of codes 1.1.1.3.05.00.00 and
    // 1.9.9.9.99.00.00.
    const std::string hint =
        "Verifique a conta utilizada. Se for uma conta inválida para o aplic tente parametriza-la "
        "em Configurações > Receitas > Aba Todas as Receitas. Encontre a conta inválida e "
        "troque-a por uma valida. (Verifique tambem as contas de dedução desta mesma tela na Aba "
        "Deduções)";
    // Converted but not a court code; not converted at all.
    EXPECT_EQ(log(), (Lines{"ERRO|2|ADVERTÊNCIA: Cód. Receita \"1.1.1.3.05.00.00\"  não foi "
                            "encontrado na tabela de ESPECIFICACAO_RECEITA do sistema APLIC.|" +
                                hint,
                            "ERRO|4|ADVERTÊNCIA: Cód. Receita \"1.9.9.9.99.00.00\"  não foi "
                            "encontrado na tabela de ESPECIFICACAO_RECEITA do sistema APLIC.|" +
                                hint}));
}

// Builds DESFOR suppliers for CADASTRO_GERAL and CADASTRO_GERAL_SOCIO. The city table holds Várzea
// Grande, so a supplier with no city code can be matched by city name.
class FornecedorTest : public ExporterTest {
  protected:
    FornecedorTest() {
        db.insert("TABMUNICIPIO",
                  {{"CODIGO", "5108402"}, {"UF", "MT"}, {"NOMECIDADE", "Várzea Grande"}});
    }
    // One supplier in one statement, so that the rows come back in the order inserted.
    void fornecedor(int codif, Value cadastro, std::initializer_list<testing::Col> cols) {
        // The column list and its placeholders grow together with params, so every column lines up
        // with its bound value.
        std::string names = "CODIF, DTCAD", marks = "?, ?";
        // CODIF and DTCAD always come first. The registration date decides which supplier each
        // generation type selects.
        fb::Params params{Value(codif), cadastro};
        for (const auto& c : cols) {
            names += std::string(", ") + c.name;
            marks += ", ?";
            params.push_back(c.value);
        }
        db.conn().execute("INSERT INTO DESFOR (" + names + ") VALUES (" + marks + ")", params);
    }
    // Every check passes but those of the identifier and the postal code.
    void completo(int codif, Value cadastro, const char* insmf, const char* cep = "78000000",
                  Value tipoEmpresa = Value()) {
        fornecedor(codif, cadastro,
                   {{"INSMF", insmf},
                    {"TIPO_EMPRESA_TCE", tipoEmpresa},
                    {"NOME", "Maria Souza"},
                    {"ENDER", "Rua A"},
                    {"NUMERO", "10"},
                    {"BAIRRO", "Centro"},
                    {"CEPCI", "Cuiabá"},
                    {"CODCIDADE", "5103403"},
                    {"UF", "MT"},
                    {"CEP", cep},
                    {"TELEF", "6533221100"},
                    {"INSCIM", "123"}});
    }
    // A person (type from the length), a company, a bad CPF, a company with a postal code of
    // seven digits.
    void quatro(Value cadastro) {
        // An eleven-digit identifier with no CODTIP: the type is taken from the length and written
        // as person, type 1.
        completo(1, cadastro, "12345678909");
        // A company given with CODTIP and no CODCIDADE. The nationality "2-Estrangeira" is written
        // as 2, TIPO_EMPRESA ME as 2 with the micro flag 1, and the empty INEST as "NÃO POSSUI".
        fornecedor(2, cadastro,
                   {{"INSMF", "11222333000181"},
                    {"CODTIP", "01"},
                    {"NACIONALIDADE", "2-Estrangeira"},
                    {"NOME", "Comércio Ltda"},
                    {"ENDER", "Av. B"},
                    {"COMPL", "Sala 2"},
                    {"BAIRRO", "Cristo Rei"},
                    {"CEPCI", "Várzea Grande"},  // city code from the accounting cities
                    {"UF", "MT"},
                    {"CEP", "78110-000"},
                    {"TELEF", "65 3688-1234"},
                    {"TIPO_EMPRESA", "ME"},
                    {"SIMPLESNACIONAL", "S"},
                    {"INEST", ""}});
        completo(3, cadastro, "12345678900");
        // A formatted CNPJ and a seven-digit postal code, which gives the CEP message.
        // TIPO_EMPRESA_TCE 5 is written directly as the company type.
        completo(4, cadastro, "11.222.333/0001-81", "7811000", 5);
    }
    // The row expected from completo(1): CPF masked, CEP and phone formatted, municipality cut to
    // six digits (5103403 becomes 510340), and, for a person, no municipal registration although
    // INSCIM is set.
    const std::string pessoa =
        "123.456.789-09|1|∅|1|Maria Souza|Rua A,10||Centro|78000-000|(65)3322-1100|||∅||510340||";
};

// In CARGA INICIAL the CPF and CEP checks only warn, yet the warned suppliers 3 and 4 are not
// written. Supplier 5 is left out because it was registered after 1 January.
TEST_F(FornecedorTest, CadastroGeralCargaInicialLeavesOutTheRowsOfTheDropRule) {
    quatro(data(2014, 1, 1));
    completo(5, data(2014, 1, 2), "12345678909");  // registered after 1 January

    tipo(GenerationType::CargaInicial);
    CADASTRO_GERAL(run);
    // Two rows come back, suppliers 1 and 2. The company's city comes from the city name Várzea
    // Grande (510840), and its address has an empty number after the comma.
    EXPECT_EQ(rows("CADASTRO_GERAL.XML"),
              (Lines{pessoa,
                     "11.222.333/0001-81|2|2|2|Comércio Ltda|Av. B,|Sala 2|Cristo "
                     "Rei|78110-000|(65)3688-1234|||1|S|510840|NÃO POSSUI|NÃO POSSUI"}));
    EXPECT_EQ(log(), (Lines{"ADVERTENCIA|3|CPF do Fornecedor n.º 3 Inválido|" + kFornecedores,
                            "ADVERTENCIA|4|CEP da Cidade do Fornecedor n.º 4 inválido (7811000)|" +
                                kFornecedores}));
    // Warnings without errors give this status rather than an error count.
    EXPECT_EQ(run.LstArqs().back().status, "COM ADVERTÊNCIA!");
}

// In MENSAL the same checks are errors. Without CheckFazComErros the file is withheld, but the row
// count is still kept.
TEST_F(FornecedorTest, CadastroGeralMensalKeepsTheRowsAndWithholdsTheFile) {
    quatro(data(2014, 5, 10));
    // Twelve digits, no name, a city code the court does not know.
    fornecedor(5, data(2014, 5, 20),
               {{"INSMF", "123456789012"},
                {"CODTIP", "02"},
                {"ENDER", "Rua A"},
                {"NUMERO", "10"},
                {"BAIRRO", "Centro"},
                {"CEPCI", "Cuiabá"},
                {"CODCIDADE", "9999999"},
                {"UF", "MT"},
                {"CEP", "78000000"},
                {"TELEF", "6533221100"}});
    // Registered in April, outside the May run, so five suppliers count.
    completo(6, data(2014, 4, 30), "12345678909");  // registered in April

    CADASTRO_GERAL(run);
    EXPECT_FALSE(written("CADASTRO_GERAL.XML"));
    // Suppliers 1 to 5 are all counted, including those with errors.
    EXPECT_EQ(run.LstArqs().back().registros, 5);
    // Supplier 5 collects four errors on one row. Its twelve-digit identifier fits neither CPF nor
    // CNPJ, and the city code appears cut to six digits in the message.
    EXPECT_EQ(log(),
              (Lines{"ERRO|3|CPF do Fornecedor n.º 3 Inválido|" + kFornecedores,
                     "ERRO|4|CEP da Cidade do Fornecedor n.º 4 inválido (7811000)|" + kFornecedores,
                     "ERRO|5|CPF/CNPJ do Fornecedor n.º 5 Inválido|" + kFornecedores,
                     "ERRO|5|Tipo do Fornecedor n.º 5 Inválido|" + kFornecedores +
                         " - Informar(1 para Pessoa Juridica ou 2 para Pessoa Fisica)",
                     "ERRO|5|Nome do Fornecedor n.º 5 não pode ser vazio|" + kFornecedores,
                     "ERRO|5|O Código do Municipio \"Cuiabá\" do Fornecedor n.º \"5\" é inválido. "
                     "Código Inválido => \"999999\"|" +
                         kFornecedores}));

    run.CheckFazComErros = true;
    CADASTRO_GERAL(run);
    const Lines all = rows("CADASTRO_GERAL.XML");
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0], pessoa);
    // The bad CPF is written unchanged in its masked form.
    EXPECT_EQ(all[2],
              "123.456.789-00|1|∅|1|Maria Souza|Rua A,10||Centro|78000-000|(65)3322-1100|||∅||"
              "510340||");
    // A company of type 5 has no micro-company or simplified-tax flag.
    EXPECT_EQ(all[3],
              "11.222.333/0001-81|2|5|1|Maria Souza|Rua A,10||Centro|7811000|(65)3322-1100|||∅||"
              "510340|123|NÃO POSSUI");
    // The twelve-digit identifier is masked as "12.345.67890-12", and the person-type column is
    // left empty.
    EXPECT_EQ(all[4],
              "12.345.67890-12||∅|1||Rua A,10||Centro|78000-000|(65)3322-1100|||∅||999999||");
}

// TEMPESTIVO takes the suppliers of the procurements whose DTENVIO_TCE equals run.DTemp, not the
// suppliers registered in the month.
TEST_F(FornecedorTest, CadastroGeralTempestivoTakesTheProcurementsSuppliers) {
    completo(1, data(2014, 3, 1), "12345678909");
    completo(2, data(2014, 3, 1), "11222333000181");
    // Procurement 1 is sent on the run date and has supplier 2. Procurement 2, sent a day later,
    // would bring supplier 1.
    db.insert("CADLIC", {{"NUMLIC", 1}, {"DTENVIO_TCE", data(2014, 6, 15)}});
    db.insert("CADLIC", {{"NUMLIC", 2}, {"DTENVIO_TCE", data(2014, 6, 16)}});
    db.insert("PROLIC", {{"NUMLIC", 1}, {"CODIF", 2}});
    db.insert("PROLIC", {{"NUMLIC", 2}, {"CODIF", 1}});
    tipo(GenerationType::Tempestivo, "06");
    // The date is written as "dd.mm.yyyy".
    run.DTemp = "15.06.2014";
    CADASTRO_GERAL(run);
    const Lines all = rows("CADASTRO_GERAL.XML");
    ASSERT_EQ(all.size(), 1u);
    // Only the CNPJ is compared: the first 18 characters hold the masked identifier.
    EXPECT_EQ(all[0].substr(0, 18), "11.222.333/0001-81");
}

// CADASTRO_GERAL_SOCIO lists the partners of the companies registered in the month. Each company
// is looked up in the CADASTRO_GERAL.XML already written in the run's output folder.
TEST_F(FornecedorTest, CadastroGeralSocioChecksTheCompanyAgainstTheRunsCadastroGeral) {
    fornecedor(1, data(2014, 5, 3), {{"INSMF", "11222333000181"}, {"NOME", "Comércio Ltda"}});
    fornecedor(2, data(2010, 1, 1), {{"INSMF", "12345678909"}, {"NOME", "João da Silva"}});
    // Supplier 3 has no columns but CODIF and DTCAD. As partner it yields the empty-identifier and
    // empty-name errors.
    fornecedor(3, data(2010, 1, 1), {});
    // A company with an empty identifier is still written, with an empty first column, and logs
    // its own error.
    fornecedor(4, data(2014, 5, 4), {{"INSMF", ""}, {"NOME", "Sem Documento"}});
    fornecedor(5, data(2014, 5, 5), {{"INSMF", "99888777000166"}, {"NOME", "Outra Ltda"}});
    // Company 6 was registered in April, so its partner row is left out of the May run.
    fornecedor(6, data(2014, 4, 5), {{"INSMF", "55444333000122"}, {"NOME", "De Abril"}});
    for (auto [empresa, socio, junta] : {std::tuple{1, 2, data(2010, 3, 15)},
                                         {1, 3, Value()},
                                         {4, 2, Value()},
                                         {5, 2, Value()},
                                         {6, 2, Value()}})
        db.insert("DESFOR_SOCIOS",
                  {{"CODIF", empresa}, {"CODIF_SOCIO", socio}, {"DT_JUNTACOMER", junta}});
    // CADASTRO_GERAL of this run holds the first company only.
    packet::Table cadastro({packet::Field::text("CG_Identificacao", 20)});
    // The parent file holds company 1 only. Company 5 then fails the lookup with a warning, not an
    // error.
    cadastro.append({"11.222.333/0001-81"});
    std::filesystem::create_directories(run.outputFolder());
    // Writes the parent packet where the exporter reads it back, standing in for an earlier
    // CADASTRO_GERAL run.
    packet::savePacket(cadastro, run.outputFolder() / "CADASTRO_GERAL.XML");

    run.CheckFazComErros = true;
    CADASTRO_GERAL_SOCIO(run);
    // The commercial-register date is formatted dd/mm/yyyy. A missing date, partner identifier or
    // partner name leaves an empty column. The last column is 1 in every row.
    EXPECT_EQ(rows("CADASTRO_GERAL_SOCIO.XML"),
              (Lines{"11.222.333/0001-81|123.456.789-09|15/03/2010|João da Silva|1",
                     "11.222.333/0001-81||||1", "|123.456.789-09||João da Silva|1",
                     "99.888.777/0001-66|123.456.789-09||João da Silva|1"}));
    // Rows 2 and 3 point at the partner-3 and company-4 lines. Row 4 is company 5, which is
    // missing from the parent file.
    EXPECT_EQ(
        log(),
        (Lines{"ERRO|2|CPF/CNPJ do Fornecedor (Código: 3) não pode ser vazio|" + kFornecedores,
               "ERRO|2|Nome do Fornecedor (Código: 3) não pode ser vazio|" + kFornecedores,
               "ERRO|3|CPF/CNPJ do Fornecedor (Código: 4) não pode ser vazio|" + kFornecedores,
               "ADVERTENCIA|4|Advertência de Integridade Referencial - Lançamento feito no XML "
               "\"CADASTRO_GERAL_SOCIO.XML\" não encontrado no XML Pai \"CADASTRO_GERAL\". "
               "Campos: \"CG_Identificacao\" - Resultado Procurado: \"99.888.777/0001-66\"|Esta "
               "é uma ocorrencia de verificação da existencia do registro em outras tabelas. Se "
               "houver problemas de envio referente a este registro, verificar tais registros "
               "nos arquivos sendo enviado ou ja enviado."}));
}

// AGENCIA lists the agencies of the entity's accounts and checks the bank code against the bank
// table of the court.
TEST_F(ExporterTest, AgenciaChecksTheBankAgainstTheCourtTable) {
    db.insert("AGENCIA",
              {{"AGENCIA", "1234-5"},
               {"NOMEAGENCIA", "Agência Centro de Cuiabá, Avenida Getúlio Vargas número 1000"}});
    db.insert("AGENCIA", {{"AGENCIA", "0777"}, {"NOMEAGENCIA", "Agência Desconhecida"}});
    db.insert("AGENCIA", {{"AGENCIA", "3000"}, {"NOMEAGENCIA", "Agência Sem Banco"}});
    db.insert("AGENCIA", {{"AGENCIA", "2000"}, {"NOMEAGENCIA", "Agência da Câmara"}});
    auto conta = [&](const char* numero, int empresa, const char* banco, const char* agencia,
                     Value dtlan) {
        db.insert("DESCON", {{"CONTA", numero},
                             {"EMPRESA", empresa},
                             {"BANCO", banco},
                             {"AGENCIA", agencia},
                             {"DTLAN", dtlan}});
    };
    conta("10", 1, "001", "1234-5", data(2013, 12, 1));
    conta("11", 1, "777", "0777", data(2014, 5, 10));
    // The account with bank 000 is left out in both runs.
    conta("12", 1, "000", "0777", data(2013, 5, 10));  // the cash: no bank
    conta("13", 2, "104", "2000", data(2013, 6, 1));
    conta("14", 1, "001", "1234-5", data(2014, 5, 3));
    // An empty bank code is written with an empty first column and logs an error. It does not drop
    // the agency.
    conta("15", 1, "", "3000", data(2013, 1, 1));

    run.CheckFazComErros = true;
    const std::string hint = "Módulo Contas > Conta Corrente > Manutenção";
    tipo(GenerationType::CargaInicial);
    AGENCIA(run);
    // CARGA INICIAL takes entity 1's accounts opened before 2014. The agency name is cut to 50
    // characters. Rows come out ordered by bank code, "" before "001".
    EXPECT_EQ(rows("AGENCIA.XML"),
              (Lines{"|3000|Agência Sem Banco",
                     "001|1234-5|Agência Centro de Cuiabá, Avenida Getúlio Vargas n"}));
    EXPECT_EQ(log(), (Lines{"ERRO|1|Codigo do Banco não pode ser vazio|" + hint}));

    // MENSAL takes the accounts of May 2014 (accounts 11 and 14). Account 10 of December 2013 is
    // no longer picked, yet agency 1234-5 is still listed once, through account 14.
    tipo(GenerationType::Mensal);
    AGENCIA(run);
    EXPECT_EQ(rows("AGENCIA.XML"),
              (Lines{"001|1234-5|Agência Centro de Cuiabá, Avenida Getúlio Vargas n",
                     "777|0777|Agência Desconhecida"}));
    // Bank 777 is not in the court table. It is written anyway and logged on row 2.
    EXPECT_EQ(log(), (Lines{"ERRO|2|Codigo do Banco não encontrado nas Tabela de Bancos do "
                            "Aplic - Agência:0777|" +
                            hint}));
}

// BANCO_NAO_OFICIAL lists the entity's banks for the month given by MESANO. The law is written as
// a five-digit number and ANOLEI.
TEST_F(ExporterTest, BancoNaoOficialWritesTheLawAsNumberAndYear) {
    auto banco = [&](int empresa, const char* codigo, int lei, const char* ano,
                     const char* mesano) {
        db.insert("TCEMT_BCONOF", {{"EMPRESA", empresa},
                                   {"CODIGO_BANCO", codigo},
                                   {"LEI_NUMERO", lei},
                                   {"ANOLEI", ano},
                                   {"MESANO", mesano}});
    };
    banco(1, "748", 12, "2013", "05/2014");
    banco(1, "001", 7, "2014", "05/2014");  // an official bank
    banco(2, "748", 3, "2012", "05/2014");
    // This row's MESANO is "99/2014", which the MENSAL run does not pick.
    banco(1, "748", 99, "2011", "99/2014");

    run.CheckFazComErros = true;
    BANCO_NAO_OFICIAL(run);
    // Entity 2's bank is left out. Law 12 of 2013 becomes "00012/2013".
    EXPECT_EQ(rows("BANCO_NAO_OFICIAL.XML"), (Lines{"748|00012/2013", "001|00007/2014"}));
    EXPECT_EQ(log(), (Lines{"ERRO|2|Codigo do Banco (001) não encontrado nas Tabela de Bancos "
                            "não Oficial do Aplic|Módulo TCE/MT > Lançamento Manual > 1 Bancos "
                            "não Oficiais"}));

    // CARGA INICIAL picks only the "99/2014" row, and no official bank appears in it.
    tipo(GenerationType::CargaInicial);
    BANCO_NAO_OFICIAL(run);
    EXPECT_EQ(rows("BANCO_NAO_OFICIAL.XML"), (Lines{"748|00099/2011"}));
    EXPECT_TRUE(log().empty());
}

// PRODUTO_UNIDADE_MEDIDA lists the actions of the entity's plan with the court unit of measure and
// the indicator of each.
TEST_F(ExporterTest, ProdutoUnidadeMedidaNeedsTheCourtUnitAndTheIndicator) {
    db.insert("CADUNIMEDIDA", {{"SIGLA", "UN"}, {"TCEMT_COD", "01"}});
    // KM has no TCEMT_COD, so action 1002 gets an empty unit and an error.
    db.insert("CADUNIMEDIDA", {{"SIGLA", "KM"}});
    db.insert("TABPROJATIV", {{"PROJATIV", "2001"},
                              {"TIPO", 2},
                              {"UNIDADE", "UN"},
                              {"INDICADOR", "Alunos atendidos"},
                              {"DT_INSERIR", data(2014, 5, 2)}});
    db.insert("TABPROJATIV", {{"PROJATIV", "1002"}, {"TIPO", 1}, {"UNIDADE", "KM"}});
    db.insert("PPA_PROGRAMA", {{"CODPROG", "0001"}, {"CODLEI", 1}});
    // Action 2001 appears in two PPA_ACOES rows but is written once. Output is ordered by action
    // code.
    for (const char* acao : {"2001", "1002", "2001"})  // one action in two units
        db.insert("PPA_ACOES", {{"EMPRESA", 1}, {"CODPROG", "0001"}, {"PROJATIV", acao}});

    run.CheckFazComErros = true;
    tipo(GenerationType::Orcamento);
    PRODUTO_UNIDADE_MEDIDA(run);
    // Both errors of action 1002 are logged on row 1, its line in the file.
    EXPECT_EQ(rows("PRODUTO_UNIDADE_MEDIDA.XML"), (Lines{"1002||", "2001|01|Alunos atendidos"}));
    EXPECT_EQ(log(),
              (Lines{"ERRO|1|Unidade de Medida do TCE/MT do Indicador da Ação n.º 1002 não "
                     "Informado|Módulo Conta > Cadastro Auxiliares > 12 - Produtos > Unidade de "
                     "Medida de Produtos > Campo Unidade de Medida TCE.",
                     "ERRO|1|Indicador da Ação n.º 1002 não Informado|Módulo PPA/LDO > Tabelas "
                     "Auxiliares > 06 - Projeto/Atividade/Operação Especial"}));

    // MENSAL: the actions inserted in the month with an allocation of the year that moved.
    db.insert("DESDIS", {{"FICHA", 20}, {"EMPRESA", 1}, {"PROJATIV", "2001"}});
    // Two movements of the same allocation in May still list action 2001 once. Its DT_INSERIR of 2
    // May puts it inside the month.
    for (int n : {1, 2})
        db.insert("DESALD", {{"NLANC", n}, {"FICHA", 20}, {"DTLAN", Timestamp{{2014, 5, n}, {}}}});
    tipo(GenerationType::Mensal);
    PRODUTO_UNIDADE_MEDIDA(run);
    // Action 1002 has no allocation, movement or insert date, so MENSAL drops it.
    EXPECT_EQ(rows("PRODUTO_UNIDADE_MEDIDA.XML"), (Lines{"2001|01|Alunos atendidos"}));
}

// Checks that registerOrganizacao registers every exporter of this group and that the layouts of
// three files have the expected fields.
TEST(OrganizacaoRegistry, EveryFileHasItsExporterAndLayout) {
    registerOrganizacao();
    // Calling it twice must not register an exporter again or change a layout.
    registerOrganizacao();  // a second call adds nothing
    struct Expected {
        const char* file;
        // Each field is given as "name:class:width", separated by spaces. Integer i4 fields show
        // width 0.
        const char* fields;  // name:class:width
    };
    const Expected files[] = {
        {"ORGAO", "ORG_Codigo:string:2 ORG_Nome:string:120"},
        {"ORGAO_TIPO", "ORG_Codigo:string:2 ORG_Tipo:i4:0"},
        {"CADASTRO_GERAL",
         "CG_Identificacao:string:20 CG_TipoPessoa:string:1 CG_TipoEmpresa:i4:0 "
         "CG_Nacionalidade:string:1 CG_Nome:string:60 CG_Endereco:string:50 "
         "CG_Complemento:string:20 CG_Bairro:string:30 CG_CEP:string:9 CG_Fone:string:20 "
         "CG_CelFone:string:20 CG_Email:string:70 CG_MicroPequenaEmpresa:i4:0 "
         "CG_OptanteSimplesNacional:string:1 CG_CodMunicipio:string:6 "
         "CG_InscricaoMunicipal:string:20 CG_InscricaoEstadual:string:20"},
    };
    for (const Expected& e : files) {
        SCOPED_TRACE(e.file);
        EXPECT_NE(engine::exporterRegistry().find(e.file), nullptr);
        // layoutText renders the registered layout in the same "name:class:width" form as the
        // expected strings.
        EXPECT_EQ(layoutText(e.file), e.fields);
    }
    // For the other files only their registration is checked, not their layouts.
    for (const char* name :
         {"UNIDADE_ORCAMENTARIA", "UG_DESPESA", "UG_RECEITA", "CADASTRO_GERAL_SOCIO", "AGENCIA",
          "BANCO_NAO_OFICIAL", "PRODUTO_UNIDADE_MEDIDA"})
        EXPECT_NE(engine::exporterRegistry().find(name), nullptr) << name;
}

}  // namespace
}  // namespace aplicmt::accounting
