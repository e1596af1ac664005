/*
 * Tests the revenue exporters and the reconciliation checks. The code lookup against the court's
 * chart and revenue table (DEVOLVE_CODRE, ProcuraReceitaManual) is checked first, then the field
 * layouts of the six revenue files. Further tests show how each posting is written once under
 * every level of its court code, and cover deductions, cancellations, reimbursements, runs over
 * every entity and reconciliation against the ledger. The fixtures insert rows through small
 * helpers (conta, ficha, lanca, conhece) and call an exporter on `run`. They then read back the
 * written rows and the log through rows(), codigos() and log(). conhece must run before the
 * exporter, because it rewrites the revenue table file and clears the run's caches.
 */
#include "export/accounting/receita.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/funcoes.h"
#include "export/engine/layout.h"
#include "export/engine/registry.h"
#include "export/engine/run_driver.h"
#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::accounting {
namespace {

// DEVOLVE_CODRE rewrites its argument in place to the court's dotted form and returns whether the
// chart of "4"-prefixed accounts holds it. The rewrite happens even when the code is not found.
TEST_F(ExporterTest, DevolveCodreFindsTheRevenueAccountOfTheCourtsChart) {
    for (const char* conta : {"41112020000", "49721120200", "31112020000"})
        db.insert("CONPLA_TCE", {{"BALCO", conta}});
    struct Case {
        const char* codre;
        bool found;
        const char* court;
    };
    // Worked deduction case: 9511.12.02.00 has digits 9511120200. Replacing its 951 with 4972
    // gives 49721120200, which is in the chart and is written without the leading 4 as
    // 9.7.2.1.12.02.00. The 95 rule reaches the same account from 9521.12.02.00. An empty code is
    // not found and becomes all zeros.
    const Case cases[] = {
        {"1112.02.00.00", true, "1.1.1.2.02.00.00"},
        {"1112.02", true, "1.1.1.2.02.00.00"},           // padded to the account's width
        {"9511.12.02.00", true, "9.7.2.1.12.02.00"},     // deduction 951 -> 4972
        {"9521.12.02.00", true, "9.7.2.1.12.02.00"},     // deduction 95 -> 497
        {"1999.99.00.00", false, "1.9.9.9.99.00.00"},    // its own digits, dotted
        {"1.1.1.2.02.00.00", true, "1.1.1.2.02.00.00"},  // already dotted
        {"", false, "0.0.0.0.00.00.00"},
    };
    // A single exporter serves every case, so each lookup uses the chart it read when it was
    // built.
    ReceitaTCE receita(run);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codre);
        std::string codre = c.codre;
        EXPECT_EQ(receita.DEVOLVE_CODRE(codre), c.found);
        EXPECT_EQ(codre, c.court);
    }
    // The chart is read once per exporter: an account added later is not seen by it.
    db.insert("CONPLA_TCE", {{"BALCO", "41999990000"}});
    // This code was not found above, so it shows whether the chart is read again.
    std::string codre = "1999.99.00.00";
    EXPECT_FALSE(receita.DEVOLVE_CODRE(codre));
    // A newly constructed exporter reads the chart again and sees the added account.
    EXPECT_TRUE(ReceitaTCE(run).DEVOLVE_CODRE(codre));
}

// Both codes are in the chart, but only the second one is reported missing from the revenue table.
// That report is one ERRO entry, and its text contains a double space before "não".
TEST_F(ExporterTest, ProcuraReceitaManualLogsCodesTheCourtDoesNotKnow) {
    db.insert("CONPLA_TCE", {{"BALCO", "41112020000"}});
    db.insert("CONPLA_TCE", {{"BALCO", "41113050000"}});
    run.ArqXML = "PREVISAO_RECEITA.XML";
    // The exporter is built before Advertencia is set, so the flag reaches it only through the
    // shared run.
    ReceitaTCE receita(run);
    run.Advertencia = true;  // left over by the caller: the report is an error all the same
    EXPECT_EQ(receita.ProcuraReceitaManual("1112.02.00.00"), "1.1.1.2.02.00.00");
    EXPECT_TRUE(run.CdsLog.empty());
    EXPECT_EQ(receita.ProcuraReceitaManual("1113.05.00.00"), "1.1.1.3.05.00.00");
    ASSERT_EQ(run.CdsLog.entries().size(), 1u);
    EXPECT_EQ(run.CdsLog.entries()[0].STATUS, "ERRO");
    EXPECT_EQ(run.CdsLog.entries()[0].DESCRICAO,
              "ADVERTÊNCIA: Cód. Receita \"1.1.1.3.05.00.00\"  não foi encontrado na tabela de "
              "ESPECIFICACAO_RECEITA do sistema APLIC.");
}

// ---- the revenue files

using engine::GenerationType;
using Lines = std::vector<std::string>;

// Every date is in 2014, the year the expected rows are written with.
Value data(int m, int d) {
    return Value(Date{2014, m, d});
}
// A scale-2 decimal, so 10000 is written as 100.00 and -123456 as -1.234,56 in messages.
Value centavos(int64_t c) {
    return Value(Decimal{c, 2});
}
// A commitment of 2014 (number = key) under a budget allocation.
void empenho(testing::TestDatabase& db, int numero, int ficha, Value dia, const char* tpem,
             int64_t valor) {
    // The commitment number serves as both the key and the number, so each call needs a distinct
    // number.
    db.insert("DESPES", {{"PKEMP", numero},
                         {"NEMPG", numero},
                         {"FICHA", ficha},
                         {"DATAE", dia},
                         {"TPEM", tpem},
                         {"VADEM", centavos(valor)}});
}

// Fixture with one bank account "10" and one cash account "1" for entity 1. The bank, agency and
// account of "10" reappear in every bank row as |001|1234|5555-1|.
class ReceitaTest : public ExporterTest {
  protected:
    ReceitaTest() {
        run.CheckFazComErros = true;  // files with errors are written, to be read back
        run.TipoContaCorrente = "CONTAC";
        // Codes beginning with 95 in these tests are the deduction codes the exporters rewrite.
        run.CodRecDeduz = "95";
        conta("10", "5555-1", "31120000010", "001", "1234");
        // The cash account has no bank data, which is why its postings go to the OTR and OUTROS
        // files.
        conta("1", Value(), "31110100001", Value(), Value());  // the cash
    }

    void conta(const char* numero, Value contac, const char* balco, Value banco, Value agencia,
               int empresa = 1) {
        // The entity defaults to 1. Other entities pass it explicitly, as in the two-entity tests.
        db.insert("DESCON", {{"CONTA", numero},
                             {"CONTAC", contac},
                             {"EMPRESA", empresa},
                             {"BANCO", banco},
                             {"AGENCIA", agencia},
                             {"CLASSPI", 0},
                             {"BALCO", balco}});
    }

    // The court's chart and its table of revenue codes hold these court codes and every
    // level above them.
    void conhece(std::initializer_list<const char*> codigos) {
        // Each code is cut to its first 1, 2, 3, 4, 6, 8 and 10 digits and padded back to 10
        // digits, giving one row per level. For example, 1112020105 cut at 4 is 1112000000. Codes
        // whose zero digits give the same padded level, such as 16 and 160 from 1600.13.00.00, are
        // inserted only once because of the set.
        for (const char* codigo : codigos) {
            const std::string digitos = OnlyDigit(codigo);
            for (size_t corte : {1, 2, 3, 4, 6, 8, 10}) {
                std::string nivel = digitos.substr(0, corte);
                nivel.resize(10, '0');
                if (!conhecidos_.insert(AchaCODRE(nivel)).second) continue;
                // Chart accounts carry a leading 4, the form DEVOLVE_CODRE looks up.
                db.insert("CONPLA_TCE", {{"BALCO", "4" + nivel}});
            }
        }
        using packet::Field;
        packet::Table t({Field::text("ESPRC_CODIGO", 16), Field::text("ESPRC_DESCRICAO", 100)});
        // The table lists every code gathered by all earlier calls, because conhecidos_ is never
        // cleared. A later call therefore does not drop earlier codes from the file.
        for (const std::string& c : conhecidos_) t.append({Value(c), Value("Receita " + c)});
        packet::savePacket(t, std::filesystem::path(run.PathAplic) / "ESPECIFICACAO_RECEITA.xml");
        // Without this, an exporter already cached for the run would not see the new chart rows or
        // the new file.
        run.clearCaches();
    }

    // A budget revenue allocation of the entity's code, with its sources.
    void ficha(int numero, const char* codre, int empresa = 1, Value origem = Value(),
               const char* fonro = "000000") {
        // RECTAB is keyed by code, so a second allocation under the same code adds no second row.
        // The origin, when given, maps the code to another code, as the negative-revenue test
        // shows.
        if (codigos_.insert(codre).second)
            db.insert("RECTAB", {{"CODRE", codre}, {"CODRE_ORIGEM", origem}});
        // The fixed source fields are written into every row as |0|1|00| followed by the FONRO
        // value.
        db.insert("RECDIS", {{"FICHA", numero},
                             {"EMPRESA", empresa},
                             {"CODRE", codre},
                             {"EXTRA", "N"},
                             {"FONINDUSO", "0"},
                             {"FONGRUPO", "1"},
                             {"FONCODIGO", "00"},
                             {"FONRO", fonro}});
    }

    void lanca(int nlanc, int ficha, const char* conta, Value dia, int64_t valor,
               Value anula = Value(), Value deduz = Value(), const char* histo = "Arrecadação") {
        // A negative value with `anula` set is a cancellation of posting `anula`. `deduz` names
        // the allocation a deduction applies to. `histo` becomes the motive of a cancellation row.
        db.insert("RECEIT", {{"NLANC", nlanc},
                             {"FICHA", ficha},
                             {"CONTA", conta},
                             {"DTLAN", dia},
                             {"VAREC", centavos(valor)},
                             {"HISTO", histo},
                             {"NLANC_ANULA", anula},
                             {"FICHADEDUZ", deduz}});
    }

    // The first column of every row.
    Lines codigos(const std::string& file) {
        Lines out;
        // When a row holds no '|', find returns npos and the whole row is kept.
        for (const std::string& l : rows(file)) out.push_back(l.substr(0, l.find('|')));
        return out;
    }

  private:
    // Court codes written so far. The set removes duplicates and keeps the file sorted.
    std::set<std::string> conhecidos_;
    // Entity codes already inserted into RECTAB.
    std::set<std::string> codigos_;
};

// Each file must be registered under its name, and its layout text lists the fields as
// name:type:size in order.
TEST(ReceitaLayouts, FieldsOfEveryFile) {
    registerReceita();
    struct Expected {
        const char* file;
        const char* fields;
    };
    const Expected files[] = {
        {"PREVISAO_RECEITA",
         "ESPRC_Codigo:string:16 PVRC_MesReferencia:string:2 PVRC_Valor:string:17 "
         "PVRC_TipoPrevisao:i4:0 DRIDS_Codigo:string:1 DRGRP_Codigo:string:1 "
         "DRESP_Codigo:string:2 DESTREC_Codigo:string:6 DESTREC_OUTRO:string:60"},
        {"RECEITA_ARRECADADA_BCO",
         "ESPRC_Codigo:string:16 RCARB_Data:string:10 BCO_Codigo:string:3 AGN_Codigo:string:10 "
         "CCBCO_Numero:string:16 CCBCO_Tipo:string:1 RCARB_ValBanco:string:17 "
         "DRIDS_Codigo:string:1 DRGRP_Codigo:string:1 DRESP_Codigo:string:2 "
         "DESTREC_CODIGO:string:6 DESTREC_OUTRO:string:60"},
        {"RECEITA_ARRECADADA_OUTROS",
         "ESPRC_Codigo:string:16 RCARO_Data:string:10 RCARO_Tipo:i4:0 RCARO_Valor:string:17 "
         "DRIDS_Codigo:string:1 DRGRP_Codigo:string:1 DRESP_Codigo:string:2 "
         "DESTREC_CODIGO:string:6 DESTREC_Outro:string:60"},
        {"ANULACAO_ESTORNO_REC_ARREC_BCO",
         "ESPRC_Codigo:string:16 RCARB_Data:string:10 BCO_Codigo:string:3 AGN_Codigo:string:10 "
         "CCBCO_Numero:string:16 CCBCO_Tipo:string:1 AERAB_Tipo:string:1 AERAB_Data:string:10 "
         "AERAB_NumSequencial:i4:0 AERAB_Valor:string:17 AERAB_Motivo:string:120 "
         "BCO_CodigoCredora:string:3 AGN_CodigoCredora:string:10 "
         "CCBCO_NumeroCredora:string:16 CCBCO_TipoCredora:string:1 DRIDS_CODIGO:string:1 "
         "DRGRP_Codigo:string:1 DRESP_Codigo:string:2 DESTREC_Codigo:string:6"},
        {"ANULACAO_ESTORNO_REC_ARREC_OTR",
         "ESPRC_Codigo:string:16 RCARO_Data:string:10 RCARO_Tipo:i4:0 AERAO_Tipo:string:1 "
         "AERAO_Data:string:10 AERAO_Valor:string:17 AERAO_Motivo:string:120 "
         "DRIDS_Codigo:string:1 DRGRP_Codigo:string:1 DRESP_Codigo:string:2 "
         "DESTREC_Codigo:string:6"},
        {"RECEITA_RESSARCIMENTO",
         "ECTCE_Codigo:string:11 MCC_Data:string:10 TMC_Codigo:string:1 RR_NumSequencial:i4:0 "
         "RR_TipoRessarcimento:i4:0 CG_IDENTIFICACAO:string:20 RR_NumProcesso:string:14 "
         "RR_Valor:string:17"},
    };
    for (const Expected& e : files) {
        SCOPED_TRACE(e.file);
        EXPECT_NE(engine::exporterRegistry().find(e.file), nullptr);
        EXPECT_EQ(layoutText(e.file), e.fields);
    }
}

// A single May posting of 100.00 produces seven rows, one for each level of 1.1.1.2.02.01.05. The
// April posting is left out of the expected rows.
TEST_F(ReceitaTest, BankRevenueUnderEveryLevelOfItsCode) {
    conhece({"1.1.1.2.02.01.05"});
    ficha(101, "1112.02.01.05");
    lanca(1, 101, "10", data(5, 12), 10000);
    lanca(2, 101, "10", data(4, 30), 5000);  // another month
    RECEITA_ARRECADADA_BCO(run);
    // The value after the bank data (3), the sources and the trailing empty field are shared by
    // every level.
    const std::string resto = "|12/05/2014|001|1234|5555-1|3|100.00|0|1|00|000000|";
    EXPECT_EQ(
        rows("RECEITA_ARRECADADA_BCO.XML"),
        (Lines{"1.0.0.0.00.00.00" + resto, "1.1.0.0.00.00.00" + resto, "1.1.1.0.00.00.00" + resto,
               "1.1.1.2.00.00.00" + resto, "1.1.1.2.02.00.00" + resto, "1.1.1.2.02.01.00" + resto,
               "1.1.1.2.02.01.05" + resto}));
    EXPECT_EQ(log(), Lines{});
}

// The cash cancellations keep every row: a level given twice would be sent twice.
TEST_F(ReceitaTest, EachLevelCodeOnceWhateverItsZeroDigits) {
    // Each case gives a code and the exact levels it must produce. In 1002.00.00.05, for example,
    // the cuts at 2 and 3 digits pad to the same 1.0.0.0.00.00.00 as the cut at 1.
    struct Case {
        const char* codre;
        Lines codigos;
    };
    const Case cases[] = {
        {"1112.02.00.00",  // begins at level 3
         {"1.0.0.0.00.00.00", "1.1.0.0.00.00.00", "1.1.1.0.00.00.00", "1.1.1.2.00.00.00",
          "1.1.1.2.02.00.00"}},
        {"1600.13.00.00", {"1.0.0.0.00.00.00", "1.6.0.0.00.00.00", "1.6.0.0.13.00.00"}},
        {"1002.00.00.05", {"1.0.0.0.00.00.00", "1.0.0.2.00.00.00", "1.0.0.2.00.00.05"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codre);
        // The generation type is reset in every pass so that each case runs as a fresh monthly
        // export.
        tipo(GenerationType::Mensal);
        // Only this case's postings remain. Allocations and known codes from earlier cases stay,
        // but nothing is posted under them.
        db.script("DELETE FROM RECEIT");
        conhece({c.codre});
        ficha(200 + n, c.codre);
        lanca(10 + n, 200 + n, "1", data(5, 2), 7000);
        // A -25.00 cancellation on 03/05 of the 70.00 posting of 02/05. The row gives the
        // cancellation date first and the original date after the two 1 fields.
        lanca(20 + n, 200 + n, "1", data(5, 3), -2500, 10 + n);
        ++n;
        ANULACAO_ESTORNO_REC_ARREC_OTR(run);
        Lines esperado;
        for (const std::string& codigo : c.codigos)
            esperado.push_back(codigo +
                               "|03/05/2014|1|1|02/05/2014|25.00|ANULAÇÃO DE RECEITA NO CAIXA "
                               "|0|1|00|000000");
        Lines escritos = rows("ANULACAO_ESTORNO_REC_ARREC_OTR.XML");
        // Row order is not checked, only which rows are present and how many times.
        std::sort(escritos.begin(), escritos.end());
        EXPECT_EQ(escritos, esperado);
        // The collected revenue of the cash spreads over the same levels.
        RECEITA_ARRECADADA_OUTROS(run);
        // The collected revenue is checked by code only, so its 70.00 value and date are not
        // compared here.
        Lines arrecadados = codigos("RECEITA_ARRECADADA_OUTROS.XML");
        std::sort(arrecadados.begin(), arrecadados.end());
        EXPECT_EQ(arrecadados, c.codigos);
    }
}

// The deduction is posted as -200.00 against allocation 301 and written as a positive 200.00 under
// each of the six levels of 9.7.2.1.12.02.00.
TEST_F(ReceitaTest, DeductionsAreWrittenPositiveUnderTheCourtsDeductionCodes) {
    conhece({"1.7.2.1.01.02.00", "9.7.2.1.12.02.00"});
    ficha(301, "1721.01.02.00");
    db.insert("RECORC", {{"FICHA", 301}, {"EMPRESA", 1}, {"CODRE", "1721.01.02.00"}});
    ficha(302, "9511.12.02.00");
    db.insert("RECORC_DEDUCOES", {{"FICHA", 301},
                                  {"CODRE", "9511.12.02.00"},
                                  {"CODRE_REF", "9511.12.02.00"},
                                  {"COD_TCE", "9511.12.02.00"},
                                  {"VALOR", centavos(-100000)}});
    lanca(1, 301, "10", data(5, 10), 100000);
    lanca(2, 302, "10", data(5, 10), -20000, Value(), 301, "Dedução FUNDEB");
    RECEITA_ARRECADADA_BCO(run);
    Lines deducoes;
    for (const std::string& l : rows("RECEITA_ARRECADADA_BCO.XML"))
        if (l.starts_with("9")) deducoes.push_back(l.substr(0, l.find("|0|1|")));
    const std::string resto = "|10/05/2014|001|1234|5555-1|3|200.00";
    EXPECT_EQ(deducoes, (Lines{"9.0.0.0.00.00.00" + resto, "9.7.0.0.00.00.00" + resto,
                               "9.7.2.0.00.00.00" + resto, "9.7.2.1.00.00.00" + resto,
                               "9.7.2.1.12.00.00" + resto, "9.7.2.1.12.02.00" + resto}));
    EXPECT_EQ(codigos("RECEITA_ARRECADADA_BCO.XML").size(), 12u);  // and 6 revenue levels
    EXPECT_EQ(log(), Lines{});
}

// Only level 1 is known here. 1990.99.00.00 yields the levels 1, 1.9, 1.9.9 and 1.9.9.0.99,
// because its cuts at 4 and 8 digits repeat earlier levels. The three unknown levels are each
// written under their own digits and logged once.
TEST_F(ReceitaTest, UnknownCodeIsWrittenAsItsOwnDigitsAndLogged) {
    conhece({"1.0.0.0.00.00.00"});
    ficha(401, "1990.99.00.00");
    lanca(1, 401, "1", data(5, 6), 1234);
    RECEITA_ARRECADADA_OUTROS(run);
    Lines escritos = codigos("RECEITA_ARRECADADA_OUTROS.XML");
    std::sort(escritos.begin(), escritos.end());
    EXPECT_EQ(escritos, (Lines{"1.0.0.0.00.00.00", "1.9.0.0.00.00.00", "1.9.9.0.00.00.00",
                               "1.9.9.0.99.00.00"}));
    Lines erros;
    // Every entry must be an ERRO, including these warnings, and the known level 1 must not appear
    // among them.
    for (const auto& e : run.CdsLog.entries()) {
        EXPECT_EQ(e.STATUS, "ERRO");
        erros.push_back(e.DESCRICAO);
    }
    std::sort(erros.begin(), erros.end());
    auto erro = [](const char* c) {
        return "ADVERTÊNCIA: Cód. Receita \"" + std::string(c) +
               "\"  não foi encontrado na tabela de ESPECIFICACAO_RECEITA do sistema APLIC.";
    };
    EXPECT_EQ(erros, (Lines{erro("1.9.0.0.00.00.00"), erro("1.9.9.0.00.00.00"),
                            erro("1.9.9.0.99.00.00")}));
}

// Account 11 shares bank, agency and number with account 10. Its 40.00 row on the same day and
// code is dropped rather than added, so only the first row's 100.00 remains.
TEST_F(ReceitaTest, DuplicateKeyKeepsTheFirstRow) {
    // The same bank account registered twice, under two chart accounts of one type.
    conta("11", "5555-1", "31130000011", "001", "1234");
    ficha(501, "1112.02.00.00");
    lanca(1, 501, "10", data(5, 12), 10000);
    lanca(2, 501, "11", data(5, 12), 4000);
    RECEITA_ARRECADADA_BCO(run);
    Lines escritos;
    for (const std::string& l : rows("RECEITA_ARRECADADA_BCO.XML"))
        if (l.starts_with("1.1.1.2.02.00.00")) escritos.push_back(l);
    EXPECT_EQ(escritos, Lines{"1.1.1.2.02.00.00|12/05/2014|001|1234|5555-1|3|100.00|0|1|00|"
                              "000000|"});
}

// The deduction-class code 9721.01.02.00 maps through its RECTAB origin to 1112.02.00.00. The
// posting of -1234.56 is written as 1234.56, and an ADVERTENCIA entry quotes the negative value in
// the form -1.234,56.
TEST_F(ReceitaTest, NegativeRevenueIsWrittenPositiveWithAWarning) {
    // A code of the deduction class mapped to a revenue code of the court.
    conhece({"1.1.1.2.02.00.00"});
    ficha(601, "9721.01.02.00", 1, "1112.02.00.00");
    lanca(1, 601, "10", data(5, 20), -123456);
    RECEITA_ARRECADADA_BCO(run);
    const Lines escritos = rows("RECEITA_ARRECADADA_BCO.XML");
    ASSERT_FALSE(escritos.empty());
    // Only the last row is checked, the deepest level of 1.1.1.2.02.00.00.
    EXPECT_EQ(escritos.back(),
              "1.1.1.2.02.00.00|20/05/2014|001|1234|5555-1|3|1234.56|0|1|00|000000|");
    bool avisou = false;
    for (const auto& e : run.CdsLog.entries())
        if (e.DESCRICAO ==
            "ADVERTÊNCIA: Cód. Receita \"1.1.1.2.02.00.00\" - Valor: "
            "\"-1.234,56\" com valor Negativo.") {
            avisou = true;
            EXPECT_EQ(e.STATUS, "ADVERTENCIA");
            EXPECT_EQ(e.RESOLVER,
                      "Este valor sera incluido como positivo e feito uma devolução em outro xml.");
        }
    EXPECT_TRUE(avisou);
}

TEST_F(ReceitaTest, FazAnaliseDeducaoRewritesCourtFormCodesInOneTransaction) {
    db.insert("RECORC", {{"FICHA", 701}, {"EMPRESA", 1}, {"CODRE", "1721.01.02.00"}});
    db.insert("RECORC_DEDUCOES",
              {{"FICHA", 701}, {"CODRE", "9517.21.01.02"}, {"COD_TCE", "9.7.2.1.11.20.20"}});
    db.insert("RECORC_DEDUCOES",
              {{"FICHA", 701}, {"CODRE", "9517.21.01.05"}, {"COD_TCE", "9517.21.01.05"}});
    auto codigosTce = [&] {
        Lines out;
        for (const auto& r : db.conn().query("SELECT COD_TCE FROM RECORC_DEDUCOES ORDER BY CODRE"))
            out.push_back(r[0].asString());
        return out;
    };
    run.ArqXML = "PREVISAO_RECEITA.XML";

    // A failure after the update leaves the database as it was.
    run.Entidade = "x";
    EXPECT_THROW(FazAnaliseDeducao(run), std::exception);
    EXPECT_EQ(codigosTce(), (Lines{"9.7.2.1.11.20.20", "9517.21.01.05"}));

    run.Entidade = "1";
    FazAnaliseDeducao(run);
    EXPECT_EQ(codigosTce(), (Lines{"9721.11.20.20", "9517.21.01.05"}));
    EXPECT_EQ(log(), Lines{});

    // A deduction of the entity without its court code.
    db.insert("RECORC_DEDUCOES", {{"FICHA", 701}, {"CODRE", "9517.22.01.01"}});
    FazAnaliseDeducao(run);
    EXPECT_EQ(log(), Lines{"ERRO|0|Deduções de Receita esta sem parametrização e é "
                           "necessário.|Configurações > Receitas"});
}

class PrevisaoTest : public ReceitaTest {
  protected:
    PrevisaoTest() {
        conhece({"1.1.1.2.02.00.00", "9.7.2.1.12.02.00"});
        db.insert("RECTAB", {{"CODRE", "1112.02.00.00"}});
        db.insert("RECORC", {{"FICHA", 801},
                             {"EMPRESA", 1},
                             {"CODRE", "1112.02.00.00"},
                             {"TOTOR", centavos(360000)},
                             {"FONINDUSO", "0"},
                             {"FONGRUPO", "1"},
                             {"FONCODIGO", "00"},
                             {"FONRO", "999999"}});
        db.insert("FONRO", {{"FONRO", "999999"}, {"DESCRICAO", "Convênio"}});
        db.insert("PREREC", {{"CODRE", "1112.02.00.00"},
                             {"VFEVEREIRO", centavos(20000)},
                             {"VMARCO", centavos(30000)},
                             {"VABRIL", centavos(-40000)}});
        db.insert("RECORC_DEDUCOES", {{"FICHA", 801},
                                      {"CODRE", "9511.12.02.00"},
                                      {"COD_TCE", "9.7.2.1.12.02.00"},
                                      {"VALOR", centavos(-72000)}});
    }
};

TEST_F(PrevisaoTest, MonthlyForecastReadsTheMonthsColumn) {
    struct Case {
        GenerationType tipo;
        const char* mes;
        const char* receita;  // month, value, kind of the revenue rows
    };
    // March reads its own column and writes kind 2. April's -400.00 is written as 400.00 with kind
    // 3. A budget run uses month 00, the TOTOR total and kind 1.
    const Case cases[] = {
        {GenerationType::Mensal, "03", "03|300.00|2"},
        {GenerationType::Mensal, "04", "04|400.00|3"},  // negative: kind 3, written positive
        {GenerationType::Orcamento, "00", "00|3600.00|1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mes);
        tipo(c.tipo, c.mes);
        PREVISAO_RECEITA(run);
        const std::string fontes = "|0|1|00|999999|Convênio";
        // The deduction is 720.00 in every case, with kind 1 for the budget run and kind 3 for
        // monthly runs.
        const std::string deducao = std::string("|") + c.mes + "|720.00|" +
                                    (c.tipo == GenerationType::Orcamento ? "1" : "3");
        EXPECT_EQ(
            rows("PREVISAO_RECEITA.XML"),
            (Lines{"1.0.0.0.00.00.00|" + std::string(c.receita) + fontes,
                   "1.1.0.0.00.00.00|" + std::string(c.receita) + fontes,
                   "1.1.1.0.00.00.00|" + std::string(c.receita) + fontes,
                   "1.1.1.2.00.00.00|" + std::string(c.receita) + fontes,
                   "1.1.1.2.02.00.00|" + std::string(c.receita) + fontes,
                   "9.0.0.0.00.00.00" + deducao + fontes, "9.7.0.0.00.00.00" + deducao + fontes,
                   "9.7.2.0.00.00.00" + deducao + fontes, "9.7.2.1.00.00.00" + deducao + fontes,
                   "9.7.2.1.12.00.00" + deducao + fontes, "9.7.2.1.12.02.00" + deducao + fontes}));
        EXPECT_EQ(log(), Lines{});
    }
}

// With no PREREC rows and CkReg set, one ERRO is logged and the file is not written.
TEST_F(ExporterTest, PrevisaoWithoutForecastLogsItsError) {
    run.CodRecDeduz = "95";
    run.CkReg = true;
    PREVISAO_RECEITA(run);
    EXPECT_EQ(log(), Lines{"ERRO|0|Previsão de Receita esta sem lançamento e é necessário.|"
                           "Orçamento > Cronograma > Previsão de Arrecadação"});
    EXPECT_FALSE(written("PREVISAO_RECEITA.XML"));  // withheld for its error
}

// A 500.00 posting of 28/04 is cancelled by 120.00 on 03/05. The row carries the original date and
// bank, type 1, the cancellation date, its posting number 2, the value and the history as motive.
// The same bank is then repeated as the credited account.
TEST_F(ReceitaTest, BankCancellationsAndTheUnreferencedOnesOfTheEntity) {
    conhece({"1.1.1.2.02.00.00"});
    ficha(901, "1112.02.00.00");
    lanca(1, 901, "10", data(4, 28), 50000);
    lanca(2, 901, "10", data(5, 3), -12000, 1, Value(), "Estorno de arrecadação");
    // Another entity's cancellation names no posting.
    conta("20", "7777-7", "31120000020", "104", "0876", 2);
    ficha(902, "1112.02.00.00", 2);
    // Entity 2's -5.00 cancellation has no NLANC_ANULA and lies outside the entity of the first
    // run.
    lanca(3, 902, "20", data(5, 4), -500);

    ANULACAO_ESTORNO_REC_ARREC_BCO(run);
    EXPECT_EQ(rows("ANULACAO_ESTORNO_REC_ARREC_BCO.XML").back(),
              "1.1.1.2.02.00.00|28/04/2014|001|1234|5555-1|3|1|03/05/2014|2|120.00|Estorno de "
              "arrecadação|001|1234|5555-1|3|0|1|00|000000");
    // There are five rows, one for each level of 1.1.1.2.02.00.00.
    EXPECT_EQ(codigos("ANULACAO_ESTORNO_REC_ARREC_BCO.XML").size(), 5u);
    EXPECT_EQ(log(), Lines{});

    // Run for entity 2 alone, where the unreferenced cancellation is reported.
    run.Entidade = "2";
    tipo(GenerationType::Mensal);
    ANULACAO_ESTORNO_REC_ARREC_BCO(run);
    EXPECT_EQ(log(), Lines{"ERRO|0|Existem Lançamentos sem referencia de Anulação. Necessário "
                           "referencia-los para que o gerador entenda para qual lançamento esta "
                           "anulação pertence. |Configurações > Receitas > Aba Receitas de "
                           "Anulação e Desconto."});
    // The cash check of the same month finds none: the posting is in a bank account.
    tipo(GenerationType::Mensal);
    ANULACAO_ESTORNO_REC_ARREC_OTR(run);
    EXPECT_EQ(log(), Lines{});
}

TEST_F(ReceitaTest, ReimbursementsDatedOnTheLastDayOfTheMonth) {
    // Ledger rows of unit 1 with credits only. The estorno flag differs between the two accounts.
    auto diario = [&](const char* balco, Value dia, int ie, const char* estorno, int64_t credito) {
        db.insert("CONDIA_TCE", {{"UG", 1},
                                 {"BALCO", balco},
                                 {"DATAE", dia},
                                 {"IE", ie},
                                 {"ESTORNO", estorno},
                                 {"DEBIT", centavos(0)},
                                 {"CREDI", centavos(credito)}});
    };
    diario("41921060000", data(3, 5), 4, "N", 10000);
    diario("41921060000", data(3, 20), 4, "N", 2500);
    diario("41932995101", data(3, 21), 4, "S", 700);
    diario("41921060000", data(4, 1), 4, "N", 999);  // another month
    diario("41111000000", data(3, 5), 4, "N", 999);  // not a reimbursement
    // March, with the day set to 31. The two March credits of 41921060000 are summed to 125.00
    // under 31/03. The April credit and the 41111000000 account are left out.
    tipo(GenerationType::Mensal, "03");
    run.Dia = "31";
    RECEITA_RESSARCIMENTO(run);
    EXPECT_EQ(rows("RECEITA_RESSARCIMENTO.XML"), (Lines{"41921060000|31/03/2014|2|0|3|||125.00",
                                                        "41932995101|31/03/2014|6|0|3|||7.00"}));

    // Without CheckData31, each entry keeps its own date and no sum is made.
    run.CheckData31 = false;
    tipo(GenerationType::Mensal, "03");
    RECEITA_RESSARCIMENTO(run);
    EXPECT_EQ(rows("RECEITA_RESSARCIMENTO.XML"), (Lines{"41921060000|05/03/2014|2|0|3|||100.00",
                                                        "41921060000|20/03/2014|2|0|3|||25.00",
                                                        "41932995101|21/03/2014|6|0|3|||7.00"}));
}

// ---- every entity: Entidade "0" reaches the rows of each entity

// Entity 1 forecasts and collects a tax; entity 2 forecasts and collects a transfer with its
// deduction, in an account of its own.
class DuasEntidadesTest : public ReceitaTest {
  protected:
    // Entity 1 has a May forecast and a collection of 300.00. Entity 2 has 1000.00 in account 20
    // and a 200.00 deduction. Entidade "0" selects both.
    DuasEntidadesTest() {
        conhece({"1.1.1.2.02.00.00", "1.7.2.1.01.02.00", "9.7.2.1.12.02.00"});
        conta("20", "7777-7", "31120000020", "104", "0876", 2);
        orcada(801, "1112.02.00.00", 1, 30000);
        orcada(802, "1721.01.02.00", 2, 100000);
        db.insert("RECORC_DEDUCOES", {{"FICHA", 802},
                                      {"CODRE", "9511.12.02.00"},
                                      {"CODRE_REF", "9511.12.02.00"},
                                      {"COD_TCE", "9511.12.02.00"},
                                      {"VALOR", centavos(-20000)}});
        ficha(803, "9511.12.02.00", 2);
        lanca(1, 801, "10", data(5, 12), 30000);
        lanca(2, 802, "20", data(5, 10), 100000);
        lanca(3, 803, "20", data(5, 10), -20000, Value(), 802, "Dedução FUNDEB");
        run.Entidade = "0";
    }

    // Each call adds the allocation, its budget row and a May forecast under the same code.
    void orcada(int numero, const char* codre, int empresa, int64_t maio) {
        ficha(numero, codre, empresa);
        db.insert("RECORC", {{"FICHA", numero}, {"EMPRESA", empresa}, {"CODRE", codre}});
        db.insert("PREREC", {{"CODRE", codre}, {"VMAIO", centavos(maio)}});
    }

    // Every entry falls on 10/05 with IE 4, the entry kind that the revenue reconciliation counts.
    void diario(int ug, const char* balco, int64_t debito, int64_t credito) {
        db.insert("CONDIA_TCE", {{"UG", ug},
                                 {"BALCO", balco},
                                 {"DATAE", data(5, 10)},
                                 {"IE", 4},
                                 {"DEBIT", centavos(debito)},
                                 {"CREDI", centavos(credito)}});
    }

    // The distinct codes of a file, in order.
    Lines distintos(const std::string& file) {
        // The std::set sorts and removes duplicates, so "in order" means lexicographic order of
        // the codes.
        const Lines todos = codigos(file);
        std::set<std::string> unicos(todos.begin(), todos.end());
        return Lines(unicos.begin(), unicos.end());
    }
};

// There are 16 codes: 5 levels of the tax, 5 more of the transfer (level 1 is shared) and 6 of the
// deduction.
TEST_F(DuasEntidadesTest, ForecastOfEveryEntity) {
    PREVISAO_RECEITA(run);
    EXPECT_EQ(
        distintos("PREVISAO_RECEITA.XML"),
        (Lines{"1.0.0.0.00.00.00", "1.1.0.0.00.00.00", "1.1.1.0.00.00.00", "1.1.1.2.00.00.00",
               "1.1.1.2.02.00.00", "1.7.0.0.00.00.00", "1.7.2.0.00.00.00", "1.7.2.1.00.00.00",
               "1.7.2.1.01.00.00", "1.7.2.1.01.02.00", "9.0.0.0.00.00.00", "9.7.0.0.00.00.00",
               "9.7.2.0.00.00.00", "9.7.2.1.00.00.00", "9.7.2.1.12.00.00", "9.7.2.1.12.02.00"}));
    // The forecast is summed over the entities, as its query has no entity column.
    const Lines previsao = rows("PREVISAO_RECEITA.XML");
    ASSERT_FALSE(previsao.empty());
    // Level 1 is 300.00 + 1000.00 = 1300.00.
    EXPECT_EQ(previsao.front(), "1.0.0.0.00.00.00|05|1300.00|2|0|0|00|000000|");
    EXPECT_EQ(log(), Lines{});
}

// The deduction rows carry entity 2's own bank 104, agency 0876 and account 7777-7.
TEST_F(DuasEntidadesTest, BankRevenueOfEveryEntityWithItsDeductions) {
    RECEITA_ARRECADADA_BCO(run);
    Lines deducoes;
    for (const std::string& l : rows("RECEITA_ARRECADADA_BCO.XML"))
        if (l.starts_with("9")) deducoes.push_back(l.substr(0, l.find("|0|")));
    EXPECT_EQ(deducoes, (Lines{"9.0.0.0.00.00.00|10/05/2014|104|0876|7777-7|3|200.00",
                               "9.7.0.0.00.00.00|10/05/2014|104|0876|7777-7|3|200.00",
                               "9.7.2.0.00.00.00|10/05/2014|104|0876|7777-7|3|200.00",
                               "9.7.2.1.00.00.00|10/05/2014|104|0876|7777-7|3|200.00",
                               "9.7.2.1.12.00.00|10/05/2014|104|0876|7777-7|3|200.00",
                               "9.7.2.1.12.02.00|10/05/2014|104|0876|7777-7|3|200.00"}));
    EXPECT_EQ(distintos("RECEITA_ARRECADADA_BCO.XML").size(), 16u);
    EXPECT_EQ(log(), Lines{});
}

// The entity-2 deduction without a court code is reported for "0", "2" and an empty entity, but
// not for entity 1.
TEST_F(DuasEntidadesTest, DeductionWithoutCourtCodeOfAnyEntity) {
    db.insert("RECORC_DEDUCOES", {{"FICHA", 802}, {"CODRE", "9517.22.01.01"}});
    run.ArqXML = "RECEITA_ARRECADADA_BCO.XML";
    const Lines erro{
        "ERRO|0|Deduções de Receita esta sem parametrização e é necessário.|"
        "Configurações > Receitas"};
    struct Case {
        const char* entidade;
        Lines log;
    };
    for (const Case& c : {Case{"0", erro}, Case{"2", erro}, Case{"1", {}}, Case{"", erro}}) {
        SCOPED_TRACE(c.entidade);
        run.Entidade = c.entidade;
        // The log is cleared so that each case sees only its own entry.
        run.CdsLog.clear();
        FazAnaliseDeducao(run);
        EXPECT_EQ(log(), c.log);
    }
}

// Both sides come to 1100.00: the module gives 300.00 + 1000.00 - 200.00 deduction, and the ledger
// gives its two credits less the 200.00 debit.
TEST_F(DuasEntidadesTest, ReconciliationsOfEveryEntityCompareTheirSums) {
    diario(1, "41112020000", 0, 30000);
    diario(2, "41721010200", 0, 100000);
    diario(2, "49721120200", 20000, 0);
    EXPECT_TRUE(CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(run, "01.05.2014", "31.05.2014"));
    // One cent of debit brings the ledger to 1099.99, and the message shows both sums in Brazilian
    // format.
    diario(2, "41721010200", 1, 0);  // entity 2's ledger is one cent short
    EXPECT_FALSE(CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(run, "01.05.2014", "31.05.2014"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("MÓDULO CONTAS           = 1.100,00\rMÓDULO DIÁRIO-APLIC = "
                                    "1.099,99\r"),
              std::string::npos)
        << ui.shown[0].text;
    // Entity 1 alone still balances, because its 300.00 is matched.
    run.Entidade = "1";
    EXPECT_TRUE(CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(run, "01.05.2014", "31.05.2014"));

    // A commitment of entity 2 the ledger does not hold.
    db.insert("DESDIS", {{"FICHA", 7}, {"EMPRESA", 2}, {"EXTRA", "N"}});
    empenho(db, 1, 7, data(5, 2), "OR", 250000);
    // Entidade is still "1" here, so entity 2's 2500.00 commitment is not compared.
    EXPECT_TRUE(CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(run, "01.05.2014", "31.05.2014"));
    run.Entidade = "0";
    EXPECT_FALSE(CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(run, "01.05.2014", "31.05.2014"));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_NE(ui.shown[1].text.find("MÓDULO CONTAS           = 2.500,00\rMÓDULO DIÁRIO-APLIC = "
                                    "0,00\r"),
              std::string::npos)
        << ui.shown[1].text;
}

// ---- the reconciliations

TEST_F(ExporterTest, ReconciliationsCompareTheBudgetModulesWithTheLedger) {
    // Only entity 1's May posting counts toward 1000.00. The entity-2 posting of 5.00 and the June
    // posting of 7.00 are left out.
    db.insert("RECDIS", {{"FICHA", 1}, {"EMPRESA", 1}, {"CODRE", "1112.02.00.00"}, {"EXTRA", "N"}});
    db.insert("RECDIS", {{"FICHA", 2}, {"EMPRESA", 2}, {"CODRE", "1112.02.00.00"}, {"EXTRA", "N"}});
    db.insert("RECEIT",
              {{"NLANC", 1}, {"FICHA", 1}, {"DTLAN", data(5, 10)}, {"VAREC", centavos(100000)}});
    db.insert("RECEIT",
              {{"NLANC", 2}, {"FICHA", 2}, {"DTLAN", data(5, 10)}, {"VAREC", centavos(500)}});
    db.insert("RECEIT",
              {{"NLANC", 3}, {"FICHA", 1}, {"DTLAN", data(6, 1)}, {"VAREC", centavos(700)}});
    auto diario = [&](int ug, const char* balco, int ie, int64_t debito, int64_t credito) {
        db.insert("CONDIA_TCE", {{"UG", ug},
                                 {"BALCO", balco},
                                 {"DATAE", data(5, 10)},
                                 {"IE", ie},
                                 {"DEBIT", centavos(debito)},
                                 {"CREDI", centavos(credito)}});
    };
    diario(1, "41112020000", 4, 0, 100000);
    // The ledger sum is 1000.00 less the 0.01 deduction debit, which gives 999.99.
    diario(1, "49721120200", 4, 1, 0);      // a deduction of 0.01
    diario(1, "41112020000", 33, 0, 5000);  // closing entries do not count
    diario(2, "41112020000", 4, 0, 77700);  // another entity

    EXPECT_FALSE(CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(run, "01.05.2014", "31.05.2014"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0],
              (MessageBox{"Atenção", BoxIcon::Warning,
                          "Receitas orçamentárias lançadas no periodo não estão atualizadas no "
                          "diário Razão.\rEfetue novamente no diário razão os lançamentos de "
                          "rotina do periodo!\r\r-----------TOTAL ORÇAMENTÁRIO DE "
                          "RECEITAS------------------\rMÓDULO CONTAS           = 1.000,00\r"
                          "MÓDULO DIÁRIO-APLIC = 999,99\r" +
                              std::string(75, '-')}));

    // The extra cent makes the sums equal, so no second message is shown.
    diario(1, "41112020000", 4, 0, 1);
    EXPECT_TRUE(CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(run, "01.05.2014", "31.05.2014"));
    EXPECT_EQ(ui.shown.size(), 1u);

    // Commitments of the month against the credits of committed availability.
    db.insert("DESDIS", {{"FICHA", 7}, {"EMPRESA", 1}, {"EXTRA", "N"}});
    empenho(db, 1, 7, data(5, 2), "OR", 250000);
    // Only the OR commitment of 2500.00 is counted. RD is not among the kinds named in the
    // message.
    empenho(db, 2, 7, data(5, 3), "RD", 100);
    diario(1, "82221010000", 4, 0, 240000);
    EXPECT_FALSE(CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(run, "01.05.2014", "31.05.2014"));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[1].text,
              "Despesas orçamentárias (OR,GL,ES,AD,AN) lançadas no periodo não estão atualizadas "
              "no diário Razão. \rEfetue novamente no diário razão os lançamentos de rotina do "
              "periodo!\r\r-----------TOTAL ORÇAMENTÁRIO DE DESPESAS EMPENHADAS-------\rMÓDULO "
              "CONTAS           = 2.500,00\rMÓDULO DIÁRIO-APLIC = 2.400,00\r" +
                  std::string(75, '-'));
    // 2400.00 + 100.00 makes the ledger match the 2500.00 of commitments.
    diario(1, "82221010000", 4, 0, 10000);
    EXPECT_TRUE(CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(run, "01.05.2014", "31.05.2014"));
}

// A full monthly run through the driver with an empty exporter registry stops at the revenue
// reconciliation (1000.00 against 999.99), so the output folder stays empty.
TEST_F(ExporterTest, UnreconciledRevenueStopsTheMonthlyRunBeforeAnyFile) {
    const std::filesystem::path home = db.dir().path() / "home";
    // This is the tree under the temporary home that the run's parameter file points to.
    std::filesystem::create_directories(home / "aplic" / "XML TCE" / "2014");
    std::filesystem::create_directories(db.dir().path() / "saida");
    const std::string antes = programFolder();
    // The program folder is global, so it is saved here and restored after the run.
    setProgramFolder(home);
    packet::Table param({packet::Field::text("LOCAL_APLIC", 255)});
    param.append({Value((home / "aplic").string() + "/")});
    packet::savePacket(param, home / "PARAM_TCEMT.XML");
    db.script("UPDATE CADCLI SET TCEMT_NIVELDETALHA = '1'");
    db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}});
    db.insert("RECDIS", {{"FICHA", 1}, {"EMPRESA", 1}, {"CODRE", "1112.02.00.00"}, {"EXTRA", "N"}});
    db.insert("RECEIT",
              {{"NLANC", 1}, {"FICHA", 1}, {"DTLAN", data(5, 10)}, {"VAREC", centavos(100000)}});
    db.insert("CONDIA_TCE", {{"UG", 1},
                             {"BALCO", "41112020000"},
                             {"DATAE", data(5, 10)},
                             {"IE", 4},
                             {"DEBIT", centavos(0)},
                             {"CREDI", centavos(99999)}});

    // With no exporters registered, nothing could be written even if the run went on.
    engine::ExporterRegistry nenhum;
    engine::RunDriver driver(dados, ui, nullptr, nenhum);
    // The reconciliation checks are installed on the driver so that they run before any file.
    instalaConfrontos(driver);
    driver.iniPath = home / "TCEMTPARAM.INI";
    driver.run().PastaPrograma = home;
    engine::ExportForm form;
    form.cbent = engine::itensEntidade(dados).at(0);
    form.EdtLocal = (db.dir().path() / "saida").string() + "/";
    form.CheckFonteRecurso = false;
    form.ComboTIPO = 2;
    form.CbMes = 4;
    // The form is updated after the type and month are set, as a change of the combo would
    // trigger.
    form.ComboTIPOChange();
    const engine::RunResult r = driver.BtnConfirmaClick(form);
    // The folder is restored before any ASSERT can leave the test early with the folder still
    // changed.
    setProgramFolder(antes);

    EXPECT_EQ(r.outcome, engine::RunResult::Outcome::Stopped);
    EXPECT_EQ(r.stopReason, engine::StopReason::Conciliacao);
    ASSERT_TRUE(r.message.has_value());
    EXPECT_EQ(r.message->caption, "Atenção");
    EXPECT_NE(r.message->text.find("MÓDULO CONTAS           = 1.000,00\rMÓDULO DIÁRIO-APLIC = "
                                   "999,99\r"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(db.dir().path() / "saida"));
}

}  // namespace
}  // namespace aplicmt::accounting
