#include "export/accounting/receita.h"

#include <gtest/gtest.h>

#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::accounting {
namespace {

TEST_F(ExporterTest, DevolveCodreFindsTheRevenueAccountOfTheCourtsChart) {
    for (const char* conta : {"41112020000", "49721120200", "31112020000"})
        db.insert("CONPLA_TCE", {{"BALCO", conta}});
    struct Case {
        const char* codre;
        bool found;
        const char* court;
    };
    const Case cases[] = {
        {"1112.02.00.00", true, "1.1.1.2.02.00.00"},
        {"1112.02", true, "1.1.1.2.02.00.00"},           // padded to the account's width
        {"9511.12.02.00", true, "9.7.2.1.12.02.00"},     // deduction 951 -> 4972
        {"9521.12.02.00", true, "9.7.2.1.12.02.00"},     // deduction 95 -> 497
        {"1999.99.00.00", false, "1.9.9.9.99.00.00"},    // its own digits, dotted
        {"1.1.1.2.02.00.00", true, "1.1.1.2.02.00.00"},  // already dotted
        {"", false, "0.0.0.0.00.00.00"},
    };
    ReceitaTCE receita(run);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codre);
        std::string codre = c.codre;
        EXPECT_EQ(receita.DEVOLVE_CODRE(codre), c.found);
        EXPECT_EQ(codre, c.court);
    }
    // The chart is read once per exporter: an account added later is not seen by it.
    db.insert("CONPLA_TCE", {{"BALCO", "41999990000"}});
    std::string codre = "1999.99.00.00";
    EXPECT_FALSE(receita.DEVOLVE_CODRE(codre));
    EXPECT_TRUE(ReceitaTCE(run).DEVOLVE_CODRE(codre));
}

TEST_F(ExporterTest, ProcuraReceitaManualLogsCodesTheCourtDoesNotKnow) {
    db.insert("CONPLA_TCE", {{"BALCO", "41112020000"}});
    db.insert("CONPLA_TCE", {{"BALCO", "41113050000"}});
    run.ArqXML = "PREVISAO_RECEITA.XML";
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

}  // namespace
}  // namespace aplicmt::accounting
