/*
 * Checks the exporters that registerDescontoResto registers: eight file layouts, the four
 * deduction files (liquidated, paid, and the cancellation of each), the consignment balances, and
 * the carry-over inscription, movement and item files. The DescontoRestoTest helpers each insert
 * rows into the tables the exporters read, so a test builds commitments, liquidations,
 * sub-commitments, payment orders, deductions and revenue postings in the order a real case would
 * have them. exporta runs one exporter against `run` after clearing its log. The written XML is
 * then read back as pipe-joined columns and compared with the expected rows and log lines. The
 * last test uses the demo database instead of hand-built rows.
 */
#include "export/accounting/desconto_resto.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/funcoes.h"
#include "export/engine/registry.h"
#include "tests/accounting/exporter_fixture.h"
#include "tests/support/demo_database.h"
#include "tests/support/temp_dir.h"

namespace aplicmt::accounting {
namespace {

// Allocations of the fixture.
constexpr int kOrcamentaria = 1;  // the city hall's budget, organ 02 unit 003
constexpr int kRestos = 2;        // unprocessed carry-overs
constexpr int kProcessados = 3;   // processed carry-overs
constexpr int kCamara = 4;        // the chamber's budget

// Shares one database and one `run` across a test. The constructor seeds two entities (1 city
// hall, 2 chamber), the four allocations, one supplier and two bank accounts of entity 1, and
// every helper below adds rows on top of that seed.
class DescontoRestoTest : public ExporterTest {
  protected:
    DescontoRestoTest() {
        // Registration must come before any exporter is looked up; the layout test checks that
        // each file name is then found in the registry.
        registerDescontoResto();
        run.CheckFazComErros = true;  // files with errors are written, to be read back
        // Chooses the DESCON column exported as CCBCO_Numero: with "CONTA" the payment test
        // expects "10", and after switching to "CONTAC" it expects "5555-1".
        run.TipoContaCorrente = "CONTA";
        db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}});
        db.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "Câmara"}});
        // Allocation 1 is budgetary ("N") with organ 02 and unit 003, which is what budget rows
        // export; 2 and 3 are extra-budgetary ("S"). Only 3 has RPROC "S", and the carry-over
        // tests expect IRP_Tipo 2 for it and 1 for allocation 2.
        dotacao(kOrcamentaria, 1, "N", "02", "003", "52211010000");
        dotacao(kRestos, 1, "S", "01", "001", "32110100000");
        dotacao(kProcessados, 1, "S", "01", "001", "32110200000", "S");
        dotacao(kCamara, 2, "N", "01", "001", "52211010000");
        // The supplier's INSMF comes back formatted as 03.507.415/0001-44 in CG_Identificacao of
        // the inscription file.
        db.insert("DESFOR", {{"CODIF", 1}, {"NOME", "Comercial Lima"}, {"INSMF", "03507415000144"}});
        // Account "10" has bank, agency and number, so orders charged to it are expected as bank
        // payments (document type 5 with 001, 1234 and the account filled in).
        db.insert("DESCON", {{"CONTA", "10"},
                             {"CONTAC", "5555-1"},
                             {"EMPRESA", 1},
                             {"BANCO", "001"},
                             {"AGENCIA", "1234"},
                             {"CLASSPI", 0},
                             {"BALCO", "31120000010"}});
        // Account "11" has no bank data; orders charged to it are expected as cash payments
        // (document type 3, bank columns empty).
        db.insert("DESCON",
                  {{"CONTA", "11"}, {"EMPRESA", 1}, {"CLASSPI", 0}, {"BALCO", "31110100001"}});
    }

    // One DESDIS row per allocation. A null `rproc` stores an empty Value rather than "N", so only
    // an explicit "S" marks a processed carry-over allocation.
    void dotacao(int ficha, int empresa, const char* extra, const char* orgao,
                 const char* unidade, const char* balco, const char* rproc = nullptr) {
        db.insert("DESDIS", {{"FICHA", ficha},
                             {"EMPRESA", empresa},
                             {"ORGAO", orgao},
                             {"UNIDADE", unidade},
                             {"EXTRA", extra},
                             {"BALCO", balco},
                             {"RPROC", rproc ? Value(rproc) : Value()}});
    }
    // A revenue allocation that receives deductions.
    void receita(int ficha, Value balcoTce, Value codre, int empresa = 1) {
        // EXTRA is always "S" here. Either BALCO_TCE or CODRE may be left empty; the type test
        // shows that these two values alone pick the deduction's TDBG_Codigo.
        db.insert("RECDIS", {{"FICHA", ficha},
                             {"EMPRESA", empresa},
                             {"EXTRA", "S"},
                             {"BALCO_TCE", balcoTce},
                             {"CODRE", codre}});
    }
    // A commitment; a carry-over (on a carry-over allocation) is dated in 2013 with last year's
    // location, classification and function.
    void empenho(int pk, int nempg, int ficha, Value dia, int64_t centavos,
                 const char* elemento = "39", const char* balcoTce = "33390390000",
                 Value codloAnt = Value("010506")) {
        // EMP_Numero is built from NEMPG and the year of DATAE, so NEMPG 7 dated 2014 exports as
        // 000007/2014. For carry-overs the organ and unit come from CODLO_ANT: the default
        // "010506" exports as organ 05, unit 006. CATEC_ANT and CFPRO_ANT feed the element columns
        // and FN/SFN (04, 122). FRI, FRG, FRC and FONRO appear unchanged as DRIDS, DRGRP, DRESP
        // and DESTREC in the inscription file.
        db.insert("DESPES", {{"PKEMP", pk},
                             {"NEMPG", nempg},
                             {"FICHA", ficha},
                             {"DATAE", dia},
                             {"TPEM", "OR"},
                             {"VADEM", valor(centavos)},
                             {"PRODU", "Serviços prestados"},
                             {"ELEMENTO", elemento},
                             {"CODIF", 1},
                             {"BALCO_TCE", balcoTce},
                             {"CODLO_ANT", codloAnt},
                             {"CATEC_ANT", "3.3.90.39.05"},
                             {"CFPRO_ANT", "04.122.0004.2001"},
                             {"FRI", "0"},
                             {"FRG", "1"},
                             {"FRC", "00"},
                             {"FONRO", "000000"}});
    }
    // A negative `centavos` with `numsuba` naming the liquidation it cancels makes a liquidation
    // cancellation. The expected files print the absolute value, for example -20000 as 2.00 of
    // deduction cancelled and -5000 as a 50.00 movement.
    void liquidacao(int pk, int numsub, Value dia, int64_t centavos, Value numsuba = Value()) {
        db.insert("VIEWLIQ", {{"PKEMP", pk},
                              {"NUMSUB", numsub},
                              {"NUMSUBA", numsuba},
                              {"DATAE", dia},
                              {"VADEM", valor(centavos)},
                              {"DOC", "NF 10"}});
    }
    void subempenho(int pk, int numsub, Value numliq, Value dia, Value numsuba = Value()) {
        // NUMLIQ ties the sub-commitment to its liquidation and NUMSUBA to the sub-commitment it
        // cancels; deductions, orders and postings all hang off PKEMP plus NUMSUB.
        db.insert("DESSUB", {{"PKEMP", pk},
                             {"NUMSUB", numsub},
                             {"NUMSUBA", numsuba},
                             {"NUMLIQ", numliq},
                             {"DATAE", dia}});
    }
    // A payment order of the sub-commitment, its split over the commitment included.
    void ordem(int ordpg, int pk, int numsub, Value dia, int64_t centavos,
               const char* conta = "10", int empresa = 1) {
        // Three rows make up one order: ORDPAG holds its dates and value, SUBORD links it to the
        // sub-commitment, and RATEIO_PAGAMENTO splits it onto the commitment with the account and
        // entity that decide bank versus cash payment.
        db.insert("ORDPAG", {{"ORDPG", ordpg},
                             {"DATAE", dia},
                             {"DTPAG", dia},
                             {"COMP", "S"},
                             {"VALOR", valor(centavos)}});
        db.insert("SUBORD", {{"PKEMP", pk}, {"NUMSUB", numsub}, {"ORDPG", ordpg}});
        db.insert("RATEIO_PAGAMENTO", {{"ORDPG", ordpg},
                                       {"PKEMP", pk},
                                       {"NUMSUB", numsub},
                                       {"DTLAN", dia},
                                       {"VALOR", valor(centavos)},
                                       {"CONTA", conta},
                                       {"EMPRESA", empresa}});
    }
    void desconto(int pk, int numsub, int ficha, int64_t centavos) {
        // FICHA here is the revenue allocation that receives the deduction (see receita), not the
        // commitment's own allocation.
        db.insert("DESCSUB", {{"PKEMP", pk},
                              {"NUMSUB", numsub},
                              {"FICHA", ficha},
                              {"VALOR", valor(centavos)}});
    }
    // The revenue posting that receives a deduction of the sub-commitment.
    void lancamento(int nlanc, int pk, int numsub, int ficha, const char* conta, Value dia,
                    int64_t centavos) {
        // NLANC is exported as DLP_NumSequencial, so 1000 + pk and 2000 + pk show up as 1001 and
        // 2001 for pk 1.
        db.insert("RECEIT", {{"NLANC", nlanc},
                             {"PKEMP", pk},
                             {"NUMSUB", numsub},
                             {"FICHA", ficha},
                             {"CONTA", conta},
                             {"DTLAN", dia},
                             {"VAREC", valor(centavos)}});
    }

    // A deduction of the revenue allocation `ficha` on the commitment `pk` in each of the four
    // files: withheld when paid on 06/05 (a bank posting), withheld again on a liquidation
    // cancelled on 20/05, and on a payment order of 25/05 that cancels a payment.
    void descontoNosQuatro(int pk, int ficha, const char* elemento, const char* balcoTce) {
        // Traced for pk 1: a 1000.00 commitment is liquidated in full and paid on 06/05 by order
        // 101 of 900.00, with a 10.00 deduction posted to account "10". Liquidation 2 cancels
        // liquidation 1 by 200.00 and carries a -2.00 deduction, and sub-commitment 3 cancels
        // sub-commitment 2. Sub-commitment 4 cancels sub-commitment 1 with order 201 of -900.00
        // and deduction -10.00, and sub-commitment 5 cancels sub-commitment 4 and carries the
        // -10.00 posting 2001. This is why the cancellation files name 000003/2014 and 000005/2014
        // with sequence 2001.
        empenho(pk, pk, kOrcamentaria, data(2014, 5, 2), 100000, elemento, balcoTce);
        liquidacao(pk, 1, data(2014, 5, 5), 100000);
        subempenho(pk, 1, Value(1), data(2014, 5, 6));
        ordem(100 + pk, pk, 1, data(2014, 5, 6), 90000);
        desconto(pk, 1, ficha, 1000);
        lancamento(1000 + pk, pk, 1, ficha, "10", data(2014, 5, 6), 1000);
        liquidacao(pk, 2, data(2014, 5, 20), -20000, Value(1));
        desconto(pk, 2, ficha, -200);
        subempenho(pk, 3, Value(), data(2014, 5, 20), Value(2));
        subempenho(pk, 4, Value(1), data(2014, 5, 25), Value(1));
        ordem(200 + pk, pk, 4, data(2014, 5, 25), -90000);
        desconto(pk, 4, ficha, -1000);
        subempenho(pk, 5, Value(), data(2014, 5, 25), Value(4));
        lancamento(2000 + pk, pk, 5, ficha, "10", data(2014, 5, 25), -1000);
    }

    // Each row's chosen columns by its commitment number.
    std::map<std::string, std::string> porEmpenho(const std::string& file,
                                                  std::vector<std::string> nomes) {
        // Putting EMP_Numero first lets the text before the first '|' serve as the key and the
        // rest as the value. The EXPECT fails on a repeated commitment, so each file must have one
        // row per commitment.
        nomes.insert(nomes.begin(), "EMP_Numero");
        std::map<std::string, std::string> out;
        for (const std::string& l : colunas(file, nomes)) {
            const auto bar = l.find('|');
            EXPECT_TRUE(out.emplace(l.substr(0, bar), l.substr(bar + 1)).second) << l;
        }
        return out;
    }

    void exporta(engine::Exporter e) {
        // Clearing the log first makes every later log check see only this run's entries, even
        // when the same exporter runs twice in one test.
        run.CdsLog.clear();
        e(run);
    }
};

// Runs without the fixture, so it registers the exporters itself. Each field is name:type:length,
// with i4 fields given length 0. For every file it compares the registered layout text and
// requires a registry entry.
TEST(DescontoRestoLayouts, FieldsOfEveryFile) {
    registerDescontoResto();
    const std::pair<const char*, const char*> files[] = {
        {"DESCONTO_LIQUIDADO",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 LIQ_Numero:string:11 "
         "DLIQ_OrigemDesconto:string:1 TDBG_Codigo:string:2 TDBG_Outro:string:255 "
         "DLIQ_Valor:string:17"},
        {"ANULACAO_ESTORNO_DESC_LIQUIDAD",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 LIQ_Numero:string:11 "
         "DLIQ_OrigemDesconto:string:1 TDBG_Codigo:string:2 AEDLIQ_Motivo:string:255 "
         "AEDLIQ_Valor:string:17"},
        {"DESCONTO_LIQUIDADO_PAGO",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 LIQ_Numero:string:11 "
         "DLIQ_OrigemDesconto:string:1 TDBG_Codigo:string:2 DLP_NumSequencial:i4:0 "
         "DLP_ExercicioReferencia:string:4 DLP_MesReferencia:string:2 DLP_Data:string:10 "
         "DLP_Valor:string:17 DLP_TipoDocumento:string:1 BCO_Codigo:string:3 "
         "AGN_Codigo:string:10 CCBCO_Numero:string:16 CCBCO_Tipo:string:1 "
         "BCO_CodigoCredor:string:3 AGN_CodigoCredor:string:10 CCBCO_NumeroCredor:string:16 "
         "CCBCO_TipoCredor:string:1"},
        {"ANULACAO_ESTORNO_DESC_LIQ_PAGO",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 LIQ_Numero:string:11 "
         "DLIQ_OrigemDesconto:string:1 TDBG_Codigo:string:2 DLP_NumSequencial:i4:0 "
         "AEDLP_Motivo:string:255 AEDLP_Valor:string:17"},
        {"CONSIGNACAO",
         "CONS_NumSequencial:i4:0 CONS_Descricao:string:255 CONS_SaldoExercAnterior:string:17 "
         "CONS_InscricaoExercicio:string:17 CONS_PagamentoExercicio:string:17 "
         "CONS_CancelamentoExercicio:string:17"},
        {"INSCRICAO_RESTO_PAGAR",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 IRP_Tipo:string:1 "
         "IRP_Data:string:10 IRP_Valor:string:17 CG_Identificacao:string:20 FN_Codigo:string:2 "
         "SFN_Codigo:string:3 CONV_Numero:string:16 CONV_NumAditivo:string:16 "
         "IRP_DataExigibilidade:string:10 IRP_DescricaoEmpenho:string:255 "
         "DRIDS_Codigo:string:1 DRGRP_Codigo:string:1 DRESP_Codigo:string:2 "
         "DESTREC_Codigo:string:6 DESTREC_OUTRO:string:60"},
        {"MOVIMENTO_RESTO_PAGAR",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 IRP_Tipo:string:1 "
         "MOVRP_Data:string:10 TMOVRP_ModalidadeMovimento:i4:0 MOVRP_Valor:string:17 "
         "MOVRP_MotivoCancelamento:string:120 MOVRP_DocNotificacao:string:20 "
         "MOVRP_DataDocNotificacao:string:10 MOVRP_JustificativaForaOrdem:string:255 "
         "LEI_Numero:string:10 DECR_Numero:string:10"},
        {"ITEM_RESTO_PAGAR_NAO_PROCESSAD",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 IRP_Tipo:string:1 "
         "MOVRP_Data:string:10 TMOVRP_ModalidadeMovimento:i4:0 ELDE_Codigo:string:2 "
         "SELDE_Codigo:string:2 DELDE_Codigo:string:2 IRP_Quantidade:string:13 "
         "IRP_UnidadeMedida:string:2 IRP_Valor:string:17"},
    };
    for (auto [file, fields] : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(layoutText(file), fields);
        EXPECT_NE(engine::exporterRegistry().find(file), nullptr);
    }
}

// The type of a deduction by the account or the revenue code of the allocation that receives
// it, the same fixture through the four files: deductions, their payment, the cancellation of
// a liquidation and of a payment.
TEST_F(DescontoRestoTest, TypeOfEveryLineOfTheTableInTheFourFiles) {
    // One row of the deduction type table, run through all four files with the same data.
    struct Caso {
        const char* balcoTce;  // of the revenue allocation
        const char* codre;
        const char* balcoEmpenho;
        const char* elemento;
        const char* tipos;  // DESCONTO_LIQUIDADO, _PAGO, ANULACAO_..._LIQUIDAD, ANULACAO_..._PAGO
    };
    // Each `tipos` string holds four two-character codes at offsets 0, 3, 6 and 9. Examples:
    // revenue account 21111060000 gives 08 in three files but 98 for the payment cancellation;
    // 21881010100 received on a commitment whose own BALCO_TCE is 21111060000 gives 98 except 08
    // there. Element "11" is expected to change only DLIQ_OrigemDesconto.
    const Caso casos[] = {
        {"21111060000", nullptr, "33390390000", "39", "08 08 08 98"},
        {"21881010100", nullptr, "21111060000", "39", "98 98 98 08"},
        {"21111020100", nullptr, "33390390000", "11", "05 05 05 05"},
        {"21113010100", nullptr, "33390390000", "39", "05 05 98 98"},
        {"21112010100", nullptr, "33390390000", "39", "06 06 06 06"},
        {"21112020100", nullptr, "33390390000", "39", "06 06 06 06"},
        {"21113020100", nullptr, "33390390000", "39", "06 06 06 06"},
        {"21111010100", nullptr, "33390390000", "39", "10 10 10 10"},
        {"21111030100", nullptr, "33390390000", "39", "13 13 13 13"},
        {"21111070100", nullptr, "33390390000", "39", "17 17 17 17"},
        {nullptr, "9113.05.01.00", "33390390000", "39", "14 14 14 14"},
        {nullptr, "1112.04.31.00", "33390390000", "39", "06 06 06 06"},
        {nullptr, "1112.04.32.00", "33390390000", "39", "06 06 06 06"},
        {nullptr, "1112.04.34.00", "33390390000", "39", "06 06 06 06"},
        {"21881010100", "1722.01.01.00", "33390390000", "39", "98 98 98 98"},
        // The first line that matches wins: the account before the revenue code.
        {"21111020200", "9113.05.00.00", "33390390000", "39", "05 05 05 05"},
    };
    // Case n gets commitment n and revenue allocation 50 + n, so the 16 cases never share rows and
    // each commitment number identifies its case.
    int pk = 0;
    for (const Caso& c : casos) {
        ++pk;
        // A null column is stored as an empty Value, so a case can supply only an account or only
        // a revenue code.
        receita(50 + pk, c.balcoTce ? Value(c.balcoTce) : Value(), c.codre ? Value(c.codre) : Value());
        descontoNosQuatro(pk, 50 + pk, c.elemento, c.balcoEmpenho);
    }
    exporta(DESCONTO_LIQUIDADO);
    exporta(DESCONTO_LIQUIDADO_PAGO);
    exporta(ANULACAO_ESTORNO_DESC_LIQUIDAD);
    exporta(ANULACAO_ESTORNO_DESC_LIQ_PAGO);
    const auto dl = porEmpenho("DESCONTO_LIQUIDADO.XML",
                               {"TDBG_Codigo", "DLIQ_OrigemDesconto", "TDBG_Outro", "DLIQ_Valor"});
    const auto dlp = porEmpenho("DESCONTO_LIQUIDADO_PAGO.XML", {"TDBG_Codigo", "DLIQ_OrigemDesconto"});
    const auto aedl = porEmpenho("ANULACAO_ESTORNO_DESC_LIQUIDAD.XML",
                                 {"TDBG_Codigo", "DLIQ_OrigemDesconto", "AEDLIQ_Valor"});
    const auto aedlp = porEmpenho("ANULACAO_ESTORNO_DESC_LIQ_PAGO.XML",
                                  {"TDBG_Codigo", "DLIQ_OrigemDesconto", "AEDLP_Valor"});
    // Exactly one row per case in every file, which porEmpenho's duplicate check also demands;
    // `at` below would throw on a missing commitment.
    ASSERT_EQ(dl.size(), std::size(casos));
    ASSERT_EQ(dlp.size(), std::size(casos));
    ASSERT_EQ(aedl.size(), std::size(casos));
    ASSERT_EQ(aedlp.size(), std::size(casos));
    pk = 0;
    for (const Caso& c : casos) {
        ++pk;
        // StrZero pads to six digits, so pk 3 gives the key "000003/2014".
        const std::string emp = StrZero(6, std::to_string(pk)) + "/2014";
        SCOPED_TRACE(emp + " " + (c.balcoTce ? c.balcoTce : "") + " " + (c.codre ? c.codre : ""));
        const std::string t(c.tipos);
        // Origin "1" for element 11 and "5" otherwise, the same in all four files.
        const std::string origem = std::string(c.elemento) == "11" ? "1" : "5";
        // TDBG_Outro is expected filled only when the first file's type is 98.
        const std::string outro = t.substr(0, 2) == "98" ? "DESCONTO DE EMPENHO" : "";
        // 10.00 is the 1000-cent deduction of liquidation 1. The cancellations show 2.00 and 10.00
        // from the -200 and -1000 deductions, without sign.
        EXPECT_EQ(dl.at(emp), t.substr(0, 2) + "|" + origem + "|" + outro + "|10.00");
        EXPECT_EQ(dlp.at(emp), t.substr(3, 2) + "|" + origem);
        EXPECT_EQ(aedl.at(emp), t.substr(6, 2) + "|" + origem + "|2.00");
        EXPECT_EQ(aedlp.at(emp), t.substr(9, 2) + "|" + origem + "|10.00");
    }
    // The cancellations name the sub-commitment that cancels, and their motives.
    EXPECT_EQ(colunas("ANULACAO_ESTORNO_DESC_LIQUIDAD.XML", {"LIQ_Numero", "AEDLIQ_Motivo"})[0],
              "000003/2014|ESTORNO DE DESCONTO LIQUIDADO");
    EXPECT_EQ(colunas("ANULACAO_ESTORNO_DESC_LIQ_PAGO.XML",
                      {"LIQ_Numero", "DLP_NumSequencial", "AEDLP_Motivo"})[0],
              "000005/2014|2001|ANULAÇÃO DE PAGAMENTO");
    // None of the 16 cases may log an error in any of the four files.
    EXPECT_TRUE(run.CdsLog.entries().empty());
}

// The payment of deductions: through a bank (type 5, the account and its type) or from the
// cash (type 3, no account), a carry-over's under the location of the year it was made.
TEST_F(DescontoRestoTest, PaymentOfDeductionsByBankCashAndCarryOver) {
    // Every deduction in this test goes to this one revenue allocation, whose account gives type
    // 10.
    receita(60, Value("21111010100"), Value());  // social security: type 10
    // A payment order of May with a deduction sent through the bank and one kept in cash.
    empenho(1, 7, kOrcamentaria, data(2014, 5, 2), 100000);
    liquidacao(1, 1, data(2014, 5, 5), 100000);
    subempenho(1, 1, Value(1), data(2014, 5, 6));
    ordem(301, 1, 1, data(2014, 5, 6), 89000);
    desconto(1, 1, 60, 11000);
    lancamento(501, 1, 1, 60, "10", data(2014, 5, 6), 11000);
    // NEMPG 8 is paid from account "11", so the expected row has type 3 and every bank column
    // empty.
    empenho(2, 8, kOrcamentaria, data(2014, 5, 2), 50000);
    liquidacao(2, 1, data(2014, 5, 5), 50000);
    subempenho(2, 1, Value(1), data(2014, 5, 7));
    ordem(302, 2, 1, data(2014, 5, 7), 45000, "11");
    desconto(2, 1, 60, 5000);
    lancamento(502, 2, 1, 60, "11", data(2014, 5, 7), 5000);
    // A processed carry-over of 2013 (location 01 05 06 last year) paid in May.
    empenho(3, 40, kProcessados, data(2013, 11, 4), 30000);
    liquidacao(3, 1, data(2013, 12, 10), 30000);
    subempenho(3, 1, Value(1), data(2014, 5, 8));
    ordem(303, 3, 1, data(2014, 5, 8), 27000);
    desconto(3, 1, 60, 3000);
    lancamento(503, 3, 1, 60, "10", data(2014, 5, 8), 3000);
    // An order of April is another month's.
    empenho(4, 9, kOrcamentaria, data(2014, 4, 2), 50000);
    liquidacao(4, 1, data(2014, 4, 5), 50000);
    subempenho(4, 1, Value(1), data(2014, 4, 7));
    ordem(304, 4, 1, data(2014, 4, 7), 45000);
    desconto(4, 1, 60, 5000);
    lancamento(504, 4, 1, 60, "10", data(2014, 4, 7), 5000);

    exporta(DESCONTO_LIQUIDADO_PAGO);
    // Sorting both sides makes the check independent of the order the exporter writes rows in.
    EXPECT_EQ(sorted(rows("DESCONTO_LIQUIDADO_PAGO.XML")),
              sorted({"02|003|000007/2014|000001/2014|5|10|501|2014|05|06/05/2014|110.00|5|001|"
                      "1234|10|3||||",
                      "02|003|000008/2014|000001/2014|5|10|502|2014|05|07/05/2014|50.00|3|||||||"
                      "|",
                      "05|006|000040/2013|000001/2013|5|10|503|2014|05|08/05/2014|30.00|5|001|"
                      "1234|10|3||||"}));
    // The account's number in the column the client row names.
    run.TipoContaCorrente = "CONTAC";
    // Same data re-exported; only the account-number column changes, and the cash payment keeps it
    // empty.
    exporta(DESCONTO_LIQUIDADO_PAGO);
    EXPECT_EQ(sorted(colunas("DESCONTO_LIQUIDADO_PAGO.XML", {"EMP_Numero", "CCBCO_Numero"})),
              sorted({"000007/2014|5555-1", "000008/2014|", "000040/2013|5555-1"}));
    // The carry-over is no deduction of a liquidation of the budget.
    exporta(DESCONTO_LIQUIDADO);
    // Only the two budget commitments appear: the carry-over (40) is left out, and so is the April
    // one (9).
    EXPECT_EQ(sorted(colunas("DESCONTO_LIQUIDADO.XML", {"EMP_Numero"})),
              sorted({"000007/2014", "000008/2014"}));
}

// December 2011 sent, besides the month's payment orders, those of value 0 of the whole year;
// any other December only the month's, those of value 0 included.
TEST_F(DescontoRestoTest, December2011AlsoSendsTheOrdersOfValueZeroOfTheYear) {
    receita(60, Value("21111010100"), Value());
    // Makes a 100.00 commitment that is liquidated, paid with an order of `centavos` and given a
    // 10.00 deduction, all on the same day and with pk reused for NEMPG and order/posting numbers.
    auto pago = [&](int pk, Value dia, int64_t centavos) {
        empenho(pk, pk, kOrcamentaria, dia, 10000);
        liquidacao(pk, 1, dia, 10000);
        subempenho(pk, 1, Value(1), dia);
        ordem(300 + pk, pk, 1, dia, centavos);
        desconto(pk, 1, 60, 1000);
        lancamento(500 + pk, pk, 1, 60, "10", dia, 1000);
    };
    // Each year gets three commitments: a December order of 90.00, a March order of 0, and a
    // December order of 0; 2011 uses pk 1-3 and 2012 uses pk 4-6.
    for (int ano : {2011, 2012}) {
        const int pk = ano == 2011 ? 0 : 3;
        pago(pk + 1, data(ano, 12, 5), 9000);
        pago(pk + 2, data(ano, 3, 5), 0);
        pago(pk + 3, data(ano, 12, 6), 0);
    }
    // DLP_MesReferencia is the order's own month. That is why 2011 shows the March zero order as
    // 03, while 2012 leaves out 000005/2012.
    const std::pair<const char*, Lines> casos[] = {
        {"2011", {"000001/2011|12", "000002/2011|03", "000003/2011|12"}},
        {"2012", {"000004/2012|12", "000006/2012|12"}},
    };
    for (const auto& [ano, esperado] : casos) {
        SCOPED_TRACE(ano);
        // Both years are run as a December monthly export, changing only the year.
        tipo(engine::GenerationType::Mensal, "12");
        run.Ano = ano;
        exporta(DESCONTO_LIQUIDADO_PAGO);
        EXPECT_EQ(sorted(colunas("DESCONTO_LIQUIDADO_PAGO.XML", {"EMP_Numero", "DLP_MesReferencia"})),
                  esperado);
    }
}

// The carry-overs inscribed: at the initial load those of earlier years still open (processed
// first, with the date they became payable), in December the year-end register, in any other
// month nothing.
TEST_F(DescontoRestoTest, InscriptionOfCarryOvers) {
    // Processed, liquidated twice: payable from the later liquidation.
    empenho(1, 31, kProcessados, data(2013, 10, 3), 80000);
    // Processed, liquidated twice: the expected IRP_DataExigibilidade is 20/12/2013 from the
    // second liquidation, while IRP_Data stays the commitment date and IRP_Valor the full 800.00.
    liquidacao(1, 1, data(2013, 11, 5), 30000);
    liquidacao(1, 2, data(2013, 12, 20), 50000);
    // Unprocessed.
    empenho(2, 32, kRestos, data(2013, 9, 9), 60000);
    liquidacao(2, 1, data(2013, 9, 30), 10000);
    // Processed but never liquidated.
    empenho(3, 33, kProcessados, data(2012, 6, 1), 25000);
    // Not carry-overs: a commitment of the year, a cancellation, a budget commitment of 2013.
    empenho(4, 34, kRestos, data(2014, 1, 10), 10000);
    empenho(5, 35, kRestos, data(2013, 9, 9), -5000);
    empenho(6, 36, kOrcamentaria, data(2013, 9, 9), 5000);

    // Initial load: the expected rows are 031 and 033 (type 2) before 032 (type 1), each with FN
    // 04 and SFN 122 from CFPRO_ANT.
    tipo(engine::GenerationType::CargaInicial);
    exporta(INSCRICAO_RESTO_PAGAR);
    EXPECT_EQ(colunas("INSCRICAO_RESTO_PAGAR.XML",
                      {"ORG_Codigo", "UNOR_Codigo", "EMP_Numero", "IRP_Tipo", "IRP_Data",
                       "IRP_Valor", "CG_Identificacao", "FN_Codigo", "SFN_Codigo",
                       "IRP_DataExigibilidade", "DRIDS_Codigo", "DRGRP_Codigo", "DRESP_Codigo",
                       "DESTREC_Codigo"}),
              Lines({"05|006|000031/2013|2|03/10/2013|800.00|03.507.415/0001-44|04|122|"
                     "20/12/2013|0|1|00|000000",
                     "05|006|000033/2012|2|01/06/2012|250.00|03.507.415/0001-44|04|122||0|1|00|"
                     "000000",
                     "05|006|000032/2013|1|09/09/2013|600.00|03.507.415/0001-44|04|122||0|1|00|"
                     "000000"}));
    EXPECT_EQ(log(), Lines({"ERRO|2|Informe da Data da Exigibilidade quando o Tipo for = 2 "
                            "(Processado).  Empenho: 000033/2012| Sistema Contas > Empenho "}));

    // December: the register's processed and unprocessed amounts, each a record of its type;
    // the function of the year it was made, or the current one.
    db.insert("FRESPA", {{"PKEMP", 4},
                         {"EMPRESA", 1},
                         {"CODLO_ANT", "010708"},
                         {"NEMPG", 34},
                         {"DATAE", data(2014, 1, 10)},
                         {"CODIF", 1},
                         {"CFPRO", "12.361.0002.2003"},
                         {"PROCESSADO", valor(4000)},
                         {"NPROCESSADO", valor(6000)}});
    db.insert("FRESPA", {{"PKEMP", 6},
                         {"EMPRESA", 1},
                         {"CODLO_ANT", "010708"},
                         {"NEMPG", 36},
                         {"DATAE", data(2013, 9, 9)},
                         {"CODIF", 1},
                         {"CFPRO_ANT", "04.122.0004.2001"},
                         {"PROCESSADO", valor(5000)}});
    // This 2014 liquidation of commitment 4 supplies the 02/03/2014 payable date of the processed
    // record only; the unprocessed record has it empty.
    liquidacao(4, 1, data(2014, 3, 2), 4000);
    const char* const dezembro[] = {"IRP_Tipo", "IRP_Data", "IRP_Valor", "FN_Codigo",
                                    "SFN_Codigo", "IRP_DataExigibilidade", "ORG_Codigo",
                                    "UNOR_Codigo"};
    tipo(engine::GenerationType::Mensal, "12");
    exporta(INSCRICAO_RESTO_PAGAR);
    EXPECT_EQ(colunas("INSCRICAO_RESTO_PAGAR.XML", {std::begin(dezembro), std::end(dezembro)}),
              Lines({"2|10/01/2014|40.00|12|361|02/03/2014|07|008",
                     "1|10/01/2014|60.00|12|361||07|008"}));
    EXPECT_TRUE(run.CdsLog.entries().empty());

    // May has no inscription: the file is empty and no query runs for it.
    tipo(engine::GenerationType::Mensal, "05");
    // With queries cleared first, the empty check below shows that a non-December month runs no
    // query for this file.
    run.CkReg = true;
    observer.queries.clear();
    exporta(INSCRICAO_RESTO_PAGAR);
    EXPECT_TRUE(rows("INSCRICAO_RESTO_PAGAR.XML").empty());
    EXPECT_TRUE(observer.queries.empty());
}

// The movement of the carry-overs in the month, one of each kind: cancelled, liquidated,
// liquidation cancelled, paid in cash, cash payment cancelled, paid through a bank, bank
// payment cancelled.
TEST_F(DescontoRestoTest, MovementOfCarryOversOfEveryKind) {
    // A 1000.00 unprocessed carry-over that is then cancelled in part, liquidated, and has a
    // liquidation cancelled.
    empenho(1, 41, kRestos, data(2013, 8, 1), 100000);
    // The cancellation names the carry-over it cancels; its own number and location differ.
    db.insert("DESPES", {{"PKEMP", 2},
                         {"NEMPG", 99},
                         {"FICHA", kRestos},
                         {"DATAE", data(2014, 5, 3)},
                         {"TPEM", "AN"},
                         {"VADEM", valor(-10000)},
                         {"PRODU", "Cancelamento por prescrição"},
                         {"PKEMPA", 1},
                         {"CODLO_ANT", "019999"}});
    liquidacao(1, 1, data(2014, 5, 6), 40000);
    liquidacao(1, 2, data(2014, 5, 9), -5000, Value(1));
    // The processed carry-over 42 gets four orders. 401 and 402 on account "11" are expected as
    // modalities 3 (paid) and 7 (cancelled); 403 and 404 on account "10" as modalities 2 and 5.
    // Only the payments carry PRODU as the justification.
    empenho(3, 42, kProcessados, data(2013, 7, 1), 90000);
    subempenho(3, 1, Value(1), data(2014, 5, 12));
    ordem(401, 3, 1, data(2014, 5, 12), 20000, "11");
    subempenho(3, 2, Value(1), data(2014, 5, 13), Value(1));
    ordem(402, 3, 2, data(2014, 5, 13), -3000, "11");
    subempenho(3, 3, Value(1), data(2014, 5, 14));
    ordem(403, 3, 3, data(2014, 5, 14), 30000);
    subempenho(3, 4, Value(1), data(2014, 5, 15), Value(3));
    ordem(404, 3, 4, data(2014, 5, 15), -4000);
    // The budget's payments and another month's are not carry-over movements.
    empenho(5, 43, kOrcamentaria, data(2014, 5, 1), 10000);
    subempenho(5, 1, Value(1), data(2014, 5, 16));
    ordem(405, 5, 1, data(2014, 5, 16), 10000);
    liquidacao(1, 3, data(2014, 4, 6), 1000);

    // Modalities expected for commitment 41: 1 cancelled, 4 liquidated, 9 liquidation cancelled.
    // Values are printed without sign.
    const std::vector<std::string> nomes = {
        "ORG_Codigo", "UNOR_Codigo", "EMP_Numero", "IRP_Tipo", "MOVRP_Data",
        "TMOVRP_ModalidadeMovimento", "MOVRP_Valor", "MOVRP_MotivoCancelamento",
        "MOVRP_JustificativaForaOrdem"};
    // With CheckData31 off, each movement keeps its own date, which the expected rows list day by
    // day.
    run.CheckData31 = false;
    exporta(MOVIMENTO_RESTO_PAGAR);
    EXPECT_EQ(colunas("MOVIMENTO_RESTO_PAGAR.XML", nomes),
              Lines({"05|006|000041/2013|1|03/05/2014|1|100.00|Cancelamento por prescrição|",
                     "05|006|000041/2013|1|06/05/2014|4|400.00||",
                     "05|006|000041/2013|1|09/05/2014|9|50.00||",
                     "05|006|000042/2013|2|12/05/2014|3|200.00||Serviços prestados",
                     "05|006|000042/2013|2|13/05/2014|7|30.00||",
                     "05|006|000042/2013|2|14/05/2014|2|300.00||Serviços prestados",
                     "05|006|000042/2013|2|15/05/2014|5|40.00||"}));
    EXPECT_TRUE(run.CdsLog.entries().empty());

    // Every movement of the month on its last day.
    run.CheckData31 = true;
    exporta(MOVIMENTO_RESTO_PAGAR);
    for (const std::string& d : colunas("MOVIMENTO_RESTO_PAGAR.XML", {"MOVRP_Data"}))
        EXPECT_EQ(d, "31/05/2014");
    EXPECT_EQ(colunas("MOVIMENTO_RESTO_PAGAR.XML", {"MOVRP_Data"}).size(), 7u);
}

// A carry-over without last year's organ or unit: an error for each (the same text twice on
// one row is logged once), blanks counting as empty in the movement but not in the items; the
// rows are written all the same. The unprocessed items carry last year's element, detail "00",
// no quantity, unit "99".
TEST_F(DescontoRestoTest, OrganAndUnitChecksAndItemsOfUnprocessedCarryOvers) {
    // CODLO_ANT "01" is expected as an empty organ and unit "000", "0107" as organ 07 with unit
    // "000", and "010908" as 09 and 008. "01  07" gives organ of two blanks and unit 007.
    empenho(1, 51, kRestos, data(2013, 8, 1), 100000, "39", "33390390000", Value("01"));
    liquidacao(1, 1, data(2014, 5, 6), 40000);
    empenho(2, 52, kRestos, data(2013, 8, 1), 100000, "39", "33390390000", Value("0107"));
    liquidacao(2, 1, data(2014, 5, 7), 30000);
    empenho(3, 53, kProcessados, data(2013, 8, 1), 100000, "39", "33390390000", Value("010908"));
    // Two same-day liquidations of 200.00 and 50.00 are expected as one movement row and one item
    // row of 250.00.
    liquidacao(3, 1, data(2014, 5, 8), 20000);
    liquidacao(3, 2, data(2014, 5, 8), 5000);
    empenho(4, 54, kRestos, data(2013, 8, 1), 100000, "39", "33390390000", Value("01  07"));
    liquidacao(4, 1, data(2014, 5, 9), 10000);

    exporta(MOVIMENTO_RESTO_PAGAR);
    const std::string erro = "ERRO|{}|Unidade Orçamentária Inválido (Empenho n.º 000{}/2013)|"
                             "Módulo Contas > Despesa > Empenho";
    // Fills the two placeholders in order: first the record number, then the commitment number.
    auto linha = [&](int registro, int empenho) {
        std::string l = erro;
        l.replace(l.find("{}"), 2, std::to_string(registro));
        l.replace(l.find("{}"), 2, std::to_string(empenho));
        return l;
    };
    // The number in each error is the row's position in the movement file (51, 54, 52 are rows
    // 1-3). 51 is logged once even though both organ and unit are missing, and 53 has a valid
    // location.
    EXPECT_EQ(log(), Lines({linha(1, 51), linha(2, 54), linha(3, 52)}));
    EXPECT_EQ(colunas("MOVIMENTO_RESTO_PAGAR.XML", {"EMP_Numero"}),
              Lines({"000051/2013", "000054/2013", "000052/2013", "000053/2013"}));

    exporta(ITEM_RESTO_PAGAR_NAO_PROCESSAD);
    // The items accept the blank organ of 54, so only 51 and 52 are logged, keeping their
    // positions 1 and 3.
    EXPECT_EQ(log(), Lines({linha(1, 51), linha(3, 52)}));
    // Each item row repeats organ, unit, number, type, date and modality 4, then element 39 and
    // sub-element 05 (matching CATEC_ANT 3.3.90.39.05), detail 00, empty quantity, unit 99 and the
    // liquidated value.
    EXPECT_EQ(rows("ITEM_RESTO_PAGAR_NAO_PROCESSAD.XML"),
              Lines({"|000|000051/2013|1|06/05/2014|4|39|05|00||99|400.00",
                     "  |007|000054/2013|1|09/05/2014|4|39|05|00||99|100.00",
                     "07|000|000052/2013|1|07/05/2014|4|39|05|00||99|300.00",
                     "09|008|000053/2013|2|08/05/2014|4|39|05|00||99|250.00"}));
}

// The consignment accounts' balances of December, numbered in the order of the accounts: the
// same rows whatever the month.
TEST_F(DescontoRestoTest, ConsignmentsAreDecemberBalancesInEveryMonth) {
    // Each account's NOME and TITCO are the same title; the title becomes CONS_Descricao.
    auto conta = [&](const char* balco, const char* titulo) {
        db.insert("CONPLA_TCE", {{"BALCO", balco}, {"NOME", titulo}, {"TITCO", titulo}});
    };
    conta("21881010100", "INSS Retido");
    conta("21881020100", "Consignação Bancária");
    conta("21881030100", "Pensão Alimentícia");
    conta("21111010100", "Encargos");
    // The three accounts listed here are the extra-budgetary ones; Pensão Alimentícia is left out.
    for (const char* b : {"21881010100", "21881020100", "21111010100"})
        db.insert("EXTRA", {{"BALCO_TCE", b}});
    // SALDO_FINAL is derived as inicial + debito - credito, so the rows need no separate final
    // value.
    auto saldo = [&](int ug, const char* balco, int mes, int64_t inicial, int64_t debito,
                     int64_t credito) {
        db.insert("CONPLA_TCE_MES", {{"UG", ug},
                                     {"BALCO", balco},
                                     {"MES", mes},
                                     {"SALDO_INICIAL", valor(inicial)},
                                     {"DEBIT", valor(debito)},
                                     {"CREDI", valor(credito)},
                                     {"SALDO_FINAL", valor(inicial + debito - credito)}});
    };
    // INSS, traced: -1000 initial, 2000 debit and 1500 credit export as -10.00, 15.00 (credit),
    // 20.00 (debit) and -5.00 (final, -1000 + 2000 - 1500 = -500). Bancária gives -50.00, 40.00,
    // 30.00 and -60.00. The May row of INSS and the chamber's row leave these numbers unchanged.
    saldo(1, "21881020100", 12, -5000, 3000, 4000);
    saldo(1, "21881010100", 12, -1000, 2000, 1500);
    saldo(1, "21881010100", 5, -100, 200, 300);
    saldo(1, "21881030100", 12, -7000, 0, 0);  // not an extra-budgetary account
    saldo(1, "21111010100", 12, -7000, 0, 0);  // not a consignment
    saldo(2, "21881010100", 12, 0, 100, 900);  // the chamber's
    // The numbers 1 and 2 follow the account order (21881010100 before 21881020100), not the
    // insertion order.
    const Lines esperado = {"1|INSS Retido|-10.00|15.00|20.00|-5.00",
                            "2|Consignação Bancária|-50.00|40.00|30.00|-60.00"};
    // A May and a December run must produce the same December balances.
    for (const char* mes : {"05", "12"}) {
        SCOPED_TRACE(mes);
        tipo(engine::GenerationType::Mensal, mes);
        exporta(CONSIGNACAO);
        EXPECT_EQ(rows("CONSIGNACAO.XML"), esperado);
    }
}

// The demo municipality: the city hall's files are clean, the chamber's carry-overs make the
// checks speak (a processed one never liquidated, one without last year's location).
TEST(DescontoRestoDemo, TheChamberHasTheFaultsAndTheCityHallNone) {
    // Builds a demo database file in a temporary directory and a run on it without the fixture, so
    // every setting the exporters read is set by hand here.
    testing::TempDir dir;
    const fb::ConnectParams params = testing::demoDatabase(dir / "demo.fdb");
    BaseDados dados(params, params);
    RecordingInteraction ui;
    engine::ExportRun run(dados, ui);
    registerDescontoResto();
    run.Ano = "2014";
    run.PastaPrograma = dir.path();
    run.Caminho = (dir / "saida").string();
    run.CheckFazComErros = true;
    run.TipoContaCorrente = "CONTA";
    struct Caso {
        engine::GenerationType tipo;
        std::vector<engine::Exporter> exportadores;
        const char* erro;
    };
    const Caso casos[] = {
        {engine::GenerationType::CargaInicial,
         {INSCRICAO_RESTO_PAGAR},
         "Informe da Data da Exigibilidade quando o Tipo for = 2 (Processado).  Empenho: "},
        {engine::GenerationType::Mensal,
         {MOVIMENTO_RESTO_PAGAR, ITEM_RESTO_PAGAR_NAO_PROCESSAD},
         "Unidade Orçamentária Inválido (Empenho n.º "},
    };
    for (const Caso& c : casos) {
        // The folder type follows the generation type. Monthly runs use month "05", and the
        // initial load uses "99".
        run.TipoPasta = std::string(engine::tipoPasta(c.tipo));
        run.Mes = c.tipo == engine::GenerationType::Mensal ? "05" : "99";
        run.Pasta = run.TipoPasta + "\\";
        // Turns on the XML checks for this generation type, so the exporters log their errors.
        run.CheckXML.fill(c.tipo, true);
        for (engine::Exporter e : c.exportadores)
            for (const char* entidade : {"1", "2"}) {
                SCOPED_TRACE(run.TipoPasta + " " + entidade);
                run.Entidade = entidade;
                run.CdsLog.clear();
                e(run);
                // Each run must add a file with at least one record, so the demo data reaches
                // every exporter for both entities.
                ASSERT_FALSE(run.LstArqs().empty());
                EXPECT_GT(run.LstArqs().back().registros, 0);
                // Entity 1 (city hall) must log nothing. Entity 2 (chamber) must log at least one
                // entry, and every entry must start with the case's error text.
                if (std::string(entidade) == "1") {
                    EXPECT_TRUE(run.CdsLog.entries().empty());
                } else {
                    ASSERT_FALSE(run.CdsLog.entries().empty());
                    for (const auto& l : run.CdsLog.entries())
                        EXPECT_EQ(l.DESCRICAO.rfind(c.erro, 0), 0u) << l.DESCRICAO;
                }
            }
    }
}

}  // namespace
}  // namespace aplicmt::accounting
