/*
 * Tests the bank and ledger exporters: bank accounts open and closed, bank and cash movements,
 * reconciliation, transfers between accounts and between entities, the journal and the
 * ledger-account movement in its old and new writers. BancoTest seeds entities 1 and 2 and offers
 * helpers that insert accounts (DESCON), treasury-book lines (ORDCAI), chart accounts with their
 * eight levels (CONPLA_TCE) and journal lines (CONDIA_TCE); each test runs an exporter and reads
 * back the rows and log it leaves. Several tests run a reference writer built on a plainer query
 * (movimentoBancoReferencia, conciliacaoReferencia, diarioReferencia, diferencasDaReferencia) and
 * compare its file with the exporter's over many months and generation types.
 */
#include "export/accounting/banco_contabil.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "data/funcoes.h"
#include "export/accounting/exportador.h"
#include "export/engine/layout.h"
#include "export/engine/registry.h"
#include "tests/accounting/exporter_fixture.h"
#include "tests/accounting/referencia/movimento_referencia.h"
#include "tests/support/demo_database.h"
#include "tests/support/reference_check.h"

namespace aplicmt::accounting {
namespace {

using engine::GenerationType;

// The rows of a file whose first column is `conta`.
Lines daConta(const Lines& linhas, const std::string& conta) {
    // The column is matched with its "|", so "1" does not pick the rows of "11111010100".
    Lines out;
    for (const auto& l : linhas)
        if (l.starts_with(conta + "|")) out.push_back(l);
    return out;
}

class BancoTest : public ExporterTest {
  protected:
    BancoTest() {
        run.CheckFazComErros = true;  // files with errors are written, to be read back
        // The DESCON column written as the account number: CONTAC gives "7777-1" and CONTA gives
        // "4", as the two runs of ContaBancariaChecksAndTheAccountsOfThePeriod show.
        run.TipoContaCorrente = "CONTAC";
        // Both entities have the same CGC, written formatted as 03.507.415/0001-44.
        empresa(1, "Prefeitura", "1111111", "03507415000144");
        empresa(2, "Câmara", "2222222", "03507415000144");
    }

    void empresa(int codigo, const char* nome, Value codTce, Value cgc) {
        db.insert("TABEMPRESA",
                  {{"EMPRESA", codigo}, {"NOME", nome}, {"COD_TCE", codTce}, {"CGC", cgc}});
    }
    void conta(const char* numero, const char* contac, int emp, Value banco, Value agencia,
               Value classe, const char* balco, const char* balcoTce, Value abertura,
               Value encerra = Value()) {
        // classe is CLASSPI, which together with the chart code decides the account type; abertura
        // and encerra are the opening and closing dates.
        db.insert("DESCON", {{"CONTA", numero},
                             {"CONTAC", contac},
                             {"EMPRESA", emp},
                             {"BANCO", banco},
                             {"AGENCIA", agencia},
                             {"CLASSPI", classe},
                             {"BALCO", balco},
                             {"BALCO_TCE", balcoTce},
                             {"DTLAN", abertura},
                             {"DATA_ENCERRA", encerra}});
    }
    void livro(const char* numero, Value dia, int64_t debito, int64_t credito) {
        // valor takes hundredths: 100000 is 1000.00 in the files.
        db.insert("ORDCAI", {{"CONTA", numero},
                             {"DTLAN", dia},
                             {"DEBIT", valor(debito)},
                             {"CREDI", valor(credito)}});
    }
    // An account of the court's chart with its eight levels (1, 2, 3, 4, 5, 7, 9 and 11
    // digits of the code, completed with zeros).
    void plano(const std::string& balco, const char* dc) {
        db.insert("CONPLA_TCE", {{"BALCO", balco}, {"D_C", dc}});
        // The last digit of each level's prefix: for "11111010100" N1 is "10000000000", N6
        // "11111010000", and N7 and N8 are both "11111010100".
        static constexpr int kFim[] = {1, 2, 3, 4, 5, 7, 9, 11};
        for (int k = 0; k < 8; ++k) {
            std::string n = balco.substr(0, kFim[k]);
            n.resize(11, '0');
            // The row is inserted with its side first, then each level by its own update.
            db.conn().execute(
                "UPDATE CONPLA_TCE SET N" + std::to_string(k + 1) + " = ? WHERE BALCO = ?",
                {Value(n), Value(balco)});
        }
    }
    void diario(int ug, int seq, Value dia, const char* balco, Value debito, Value credito,
                int ie = 4, const char* estorno = "N", Value discri = "Histórico") {
        // By default an ordinary entry (IE 4), not reversed, with a history.
        db.insert("CONDIA_TCE", {{"UG", ug},
                                 {"SEQUENCIA", seq},
                                 {"DATAE", dia},
                                 {"BALCO", balco},
                                 {"DISCRI", discri},
                                 {"IE", ie},
                                 {"ESTORNO", estorno},
                                 {"DEBIT", debito},
                                 {"CREDI", credito}});
    }
};

TEST(AchaTipoContaContabil, ClassOrChartPrefix) {
    // The text is class, dash, chart code. 2-3112 gives 2 rather than the 3 of 0-3112, and 1-3114
    // gives 1; with class 0 the code decides: 3114 gives 1, 3121 gives 4, and 3112, 3113, 3115 and
    // an empty code give 3.
    const std::pair<const char*, const char*> casos[] = {
        {"0-3114", "1"}, {"0-3112", "3"}, {"0-3113", "3"}, {"0-3121", "4"},
        {"0-3115", "3"}, {"2-3112", "2"}, {"1-3114", "1"}, {"0-", "3"},
    };
    for (auto [texto, tipo] : casos) EXPECT_EQ(AchaTipoContaContabil(texto), tipo) << texto;
}

TEST(BancoContabilLayouts, FieldsOfEveryFile) {
    // Registers the layouts and exporters, so that layoutText and the registry below can find
    // them.
    registerBancoContabil();
    struct Expected {
        const char* file;
        const char* fields;
    };
    // Each field as name:type:size; the i4 fields have size 0.
    const Expected files[] = {
        {"CONTA_BANCARIA",
         "BCO_Codigo:string:3 AGN_Codigo:string:10 CCBCO_Numero:string:16 CCBCO_Tipo:string:1 "
         "CCBCO_DataAbertura:string:10 CG_Identificacao:string:20 CB_ContaUG:string:1 "
         "CCBCO_NaturezaRecurso:i4:0 ECTCE_Codigo:string:11"},
        {"CONTA_BANCARIA_INATIVA",
         "BCO_Codigo:string:3 AGN_Codigo:string:10 CCBCO_Numero:string:16 CCBCO_Tipo:string:1 "
         "CCBCOI_DataInativacao:string:10 CCBCOI_MotivoInativacao:string:120"},
        {"MOVIMENTO_BANCO",
         "BCO_Codigo:string:3 AGN_Codigo:string:10 CCBCO_Numero:string:16 CCBCO_Tipo:string:1 "
         "MOVBC_MesReferencia:string:2 MOVBC_ValDebito:string:17 MOVBC_ValCredito:string:17 "
         "MOVBC_Saldo:string:17"},
        {"MOVIMENTO_CAIXA",
         "MOVCX_MesReferencia:string:2 MOVCX_ValDebito:string:17 MOVCX_ValCredito:string:17 "
         "MOVCX_Saldo:string:17"},
        {"CONCILIACAO_BANCARIA",
         "CNBCO_Data:string:10 CNBCO_Sequencial:i4:0 CNBCO_TipoOcorrencia:string:1 "
         "CNBCO_TipoDocumento:string:1 CNBCO_NumeroDocumento:string:20 CNBCO_Valor:string:17 "
         "CNBCO_Descricao:string:50 BCO_Codigo:string:3 AGN_Codigo:string:10 "
         "CCBCO_Numero:string:16 CCBCO_Tipo:string:1"},
        {"TRANSFERENCIA_BANCARIA",
         "BCO_CodigoOrigem:string:3 AGN_CodigoOrigem:string:10 CCBCO_NumeroOrigem:string:16 "
         "CCBCO_TipoOrigem:string:1 BCO_CodigoDestino:string:3 AGN_CodigoDestino:string:10 "
         "CCBCO_NumeroDestino:string:16 CCBCO_TipoDestino:string:1 TBANC_Data:string:10 "
         "TBANC_NumSequencial:i4:0 TBANC_Valor:string:17 TBANC_Motivo:string:255"},
        {"TRANSFERENCIA_FINANCEIRA_RLZD",
         "TTRF_Tipo:string:1 TRFREAL_Data:string:10 TRFREAL_Cod_Entidade:string:7 "
         "TRFREAL_NumSequencial:i4:0 TRFREAL_Finalidade:string:255 TRFREAL_Valor:string:17 "
         "TRFREAL_Competencia:string:7"},
        {"TRANSFERENCIA_FINANCEIRA_PRVST",
         "TTRF_Tipo:string:1 TRFPREV_Cod_Entidade:string:7 TRFPREV_Valor:string:17"},
        {"LANCAMENTO_CONTABIL_DIARIO_TCE",
         "ECTCE_Codigo:string:11 MCC_Data:string:10 TMC_Codigo:string:1 "
         "LCDTCE_NumSequencial:i4:0 LCDTCE_ValorDebito:string:17 LCDTCE_ValorCredito:string:17 "
         "LCDTCE_Historico:string:255"},
        {"MOVIMENTO_CONTA_CONTABIL_TCEMT",
         "ECTCE_Codigo:string:11 MCC_Data:string:10 TMC_Codigo:string:1 "
         "MCC_ValorDebito:string:17 MCC_ValorCredito:string:17 MCC_ValorSaldoAnterior:string:17"},
    };
    for (const Expected& e : files) {
        SCOPED_TRACE(e.file);
        EXPECT_EQ(layoutText(e.file), e.fields);
    }
    // Both ledger-movement writers are registered under their own names.
    EXPECT_EQ(engine::exporterRegistry().find("MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO"),
              &MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO);
    EXPECT_EQ(engine::exporterRegistry().find("MOVIMENTO_CONTA_CONTABIL_TCEMT"),
              &MOVIMENTO_CONTA_CONTABIL_TCEMT);
}

TEST_F(BancoTest, ContaBancariaChecksAndTheAccountsOfThePeriod) {
    // Account 1 is cash (no bank, chart code 3111...); account 4 opened on 1 January 2009.
    conta("1", "0001", 1, Value(), Value(), 0, "31110100001", "11111010100", data(2009, 1, 1));
    conta("2", "5555-1", 1, "001", "1234", 0, "31140000002", "11112030301", data(2014, 5, 12));
    conta("3", "6666-1", 1, "999", Value(), 2, "31120000003", "11111190100", data(2014, 5, 2));
    conta("4", "7777-1", 1, "104", "0876", 0, "31120000004", "11111190100", data(2009, 1, 1));
    // Runs in the fixture's default month, May 2014; accounts 2 (opened 12 May) and 3 (2 May) are
    // the ones written.
    CONTA_BANCARIA(run);
    // Cash never; in MENSAL the accounts opened in the month, never one of 1 January 2009.
    EXPECT_EQ(rows("CONTA_BANCARIA.XML"),
              (Lines{"001|1234|5555-1|1|12/05/2014|03.507.415/0001-44|S|1|11112030301",
                     "999||6666-1|2|02/05/2014|03.507.415/0001-44|S|5|11111190100"}));
    // Bank 999 is not in the bank table and account 3 has no agency; CheckFazComErros keeps the
    // row, and both errors name record 2, its place in the file.
    const std::string h = "Módulo Contas > Conta Corrente > Manutenção";
    EXPECT_EQ(log(), (Lines{"ERRO|2|Codigo do Banco não encontrado nas Tabela de Bancos do "
                            "Aplic|" +
                                h + " (Conta: 6666-1)",
                            "ERRO|2|Codigo do Agência não pode ser vazio (Conta: 6666-1)|" + h}));

    // Of these accounts the initial load writes account 4 only: accounts 2 and 3 opened in May
    // 2014 and account 1 is cash.
    tipo(GenerationType::CargaInicial);
    run.TipoContaCorrente = "CONTA";
    CONTA_BANCARIA(run);
    EXPECT_EQ(rows("CONTA_BANCARIA.XML"),
              (Lines{"104|0876|4|3|01/01/2009|03.507.415/0001-44|S|5|11111190100"}));
}

TEST_F(BancoTest, ContaBancariaInativaWritesTheClosingDate) {
    // Closed on 20 May, in the month; account 3 closes in June and is left out.
    conta("2", "5555-1", 1, "001", "1234", 0, "31120000002", "11111190100", data(2010, 3, 1),
          data(2014, 5, 20));
    conta("3", "6666-1", 1, "001", "1234", 0, "31120000003", "11111190100", data(2010, 3, 1),
          data(2014, 6, 20));
    CONTA_BANCARIA_INATIVA(run);
    // Type 3, from class 0 with code 3112; the motive written is CONTA DESATIVADA.
    EXPECT_EQ(rows("CONTA_BANCARIA_INATIVA.XML"),
              (Lines{"001|1234|5555-1|3|20/05/2014|CONTA DESATIVADA"}));
    EXPECT_TRUE(log().empty());
}

TEST_F(BancoTest, MovimentoBancoSumsTheMonthAndTheBalanceUpToIt) {
    conta("1", "0001", 1, Value(), Value(), 0, "31110100001", "11111010100", data(2009, 1, 1));
    conta("2", "5555-1", 1, "001", "1234", 0, "31120000002", "11111190100", data(2009, 1, 1));
    livro("1", data(2014, 5, 3), 0, 99900);  // cash: never in the bank files
    livro("2", data(2014, 1, 1), 0, 100000);
    livro("2", data(2014, 3, 10), 20000, 0);
    livro("2", data(2014, 5, 3), 5000, 1000);
    livro("2", data(2014, 6, 3), 7000, 0);
    // May: debit 50.00, credit 10.00; the balance is credits less debits up to May, 1000.00 −
    // 200.00 + 10.00 − 50.00 = 760.00, with June's 70.00 left out.
    MOVIMENTO_BANCO(run);
    EXPECT_EQ(rows("MOVIMENTO_BANCO.XML"), (Lines{"001|1234|5555-1|3|05|50.00|10.00|760.00"}));
    tipo(GenerationType::CargaInicial);
    // The initial load writes month 99, no movement, and the balance of the lines dated on the
    // year's first day, 1000.00.
    MOVIMENTO_BANCO(run);
    EXPECT_EQ(rows("MOVIMENTO_BANCO.XML"), (Lines{"001|1234|5555-1|3|99|0.00|0.00|1000.00"}));
}

// The bank movement by the query of its description: each amount a sub-select over the
// account's book lines. Kept to check the exporter against, byte for byte.
void movimentoBancoReferencia(engine::ExportRun& run) {
    // Each amount is a scalar sub-select over ORDCAI of the same account and the same account
    // type. In MENSAL the three placeholders, one per sub-select in text order, all take the
    // reference month; otherwise debit and credit are 0 and the balance counts the lines dated on
    // the year's first day.
    escreveMOVIMENTO_BANCO(run, [](engine::ExportRun& r) {
        auto soma = [](std::string_view expr, std::string_view periodo) {
            return fmt::format(
                "(SELECT CAST({} AS NUMERIC(14,2)) FROM ORDCAI AA INNER JOIN DESCON BB ON "
                "BB.CONTA = AA.CONTA WHERE BB.CONTA = B.CONTA AND {} = {} AND {})",
                expr, tipoContaSQL("BB"), tipoContaSQL("B"), periodo);
        };
        const std::string origem = "ORDCAI A INNER JOIN DESCON B ON B.CONTA = A.CONTA";
        fb::Params params;
        std::string sql;
        if (r.TipoPasta == "MENSAL") {
            const std::string mes = "EXTRACT(MONTH FROM AA.DTLAN) = ?";
            params = {mesReferencia(r), mesReferencia(r), mesReferencia(r)};
            sql = movimentoBancoSQL(r, soma("COALESCE(SUM(AA.DEBIT),0)", mes),
                                    soma("COALESCE(SUM(AA.CREDI),0)", mes),
                                    soma("COALESCE(SUM(AA.CREDI) - SUM(AA.DEBIT),0)",
                                         "EXTRACT(MONTH FROM AA.DTLAN) <= ?"),
                                    origem, params);
        } else {
            params = {inicioDoAno(r)};
            sql = movimentoBancoSQL(
                r, "(0)", "(0)", soma("COALESCE(SUM(AA.CREDI) - SUM(AA.DEBIT),0)", "AA.DTLAN = ?"),
                origem, params);
        }
        // Grouped by every column of B the select writes, so each account gives one group.
        r.SQL(sql + " GROUP BY B.EMPRESA, B.BANCO, B.AGENCIA, B.CONTA, B." + contaCorrenteSQL(r) +
                  ", B.CLASSPI, B.BALCO",
              true, params);
    });
}

// Lines of other years and without a date or an amount, accounts closed before the month or
// opened after it, one of cash, one of another entity, two accounts with the same bank number
// and amounts (one row), an account without lines.
TEST_F(BancoTest, MovimentoBancoInOnePassGivesWhatTheSubSelectsGive) {
    conta("1", "0001", 1, Value(), Value(), 0, "31110100001", "11111010100", data(2009, 1, 1));
    conta("2", "5555-1", 1, "001", "1234", 0, "31120000002", "11111190100", data(2009, 1, 1));
    conta("3", "6666-1", 1, "001", Value(), 2, "31140000003", "11111190100", data(2009, 1, 1),
          data(2014, 4, 30));
    conta("4", "7777-1", 1, "999", "1234", 0, "31210000004", "11111190100", data(2014, 6, 1));
    conta("5", "8888-1", 2, "104", "0020", 0, "31130000005", "11111190100", data(2010, 1, 1));
    conta("6", "9999-1", 1, "001", "1234", 0, "31120000006", "11111190100", data(2009, 1, 1));
    conta("7", "9999-1", 1, "001", "1234", 0, "31120000007", "11111190100", data(2009, 1, 1));
    conta("8", "4444-1", 1, "001", "1234", 0, "31120000008", "11111190100", data(2014, 5, 9),
          data(2014, 12, 31));
    conta("9", "3333-1", 1, "001", "1234", 0, "31120000009", "11111190100", data(2009, 1, 1));
    livro("1", data(2014, 5, 3), 0, 99900);
    // Each of accounts 2 to 8 opens with a credit of 1000.00 and moves 50.00 debit and 10.00
    // credit on 3 May.
    for (const char* n : {"2", "3", "4", "5", "6", "7", "8"}) {
        livro(n, data(2014, 1, 1), 0, 100000);
        livro(n, data(2014, 5, 3), 5000, 1000);
    }
    // Months are compared by their number, so the May 2013 line counts in May: 5555-1 writes a
    // debit of 53.00.
    livro("2", data(2013, 3, 10), 20000, 0);  // month before May, the year before
    livro("2", data(2013, 5, 10), 300, 0);    // May of the year before
    livro("2", data(2014, 6, 3), 7000, 0);
    // A credit-only line: it adds 1.00 to May's credit of 5555-1, making 11.00.
    db.insert("ORDCAI", {{"CONTA", "2"}, {"DTLAN", data(2014, 5, 4)}, {"CREDI", valor(100)}});
    // A line with no date falls in no month.
    db.insert("ORDCAI", {{"CONTA", "2"}, {"DEBIT", valor(100)}});
    db.insert("ORDCAI", {{"CONTA", "5"}, {"DTLAN", data(2014, 2, 1)}});
    for (const auto& [t, mes] :
         {std::pair{GenerationType::Mensal, "05"}, std::pair{GenerationType::Mensal, "01"},
          std::pair{GenerationType::Mensal, "12"}, std::pair{GenerationType::CargaInicial, "99"}}) {
        SCOPED_TRACE(std::string(engine::tipoPasta(t)) + " " + mes);
        tipo(t, mes);
        // Each month in its own folder: the exporter's file against the reference's.
        testing::comparaComReferencia(run, db.dir().path() / "comparados" / mes,
                                      "MOVIMENTO_BANCO.XML", MOVIMENTO_BANCO,
                                      movimentoBancoReferencia);
    }
    tipo(GenerationType::Mensal, "05");
    MOVIMENTO_BANCO(run);
    // 5555-1: credits 1000.00 + 10.00 + 1.00 = 1011.00 less debits 200.00 + 3.00 + 50.00 = 253.00
    // gives 758.00. Accounts 6 and 7 share 9999-1 and make one row; 3 (closed in April), 4 (opened
    // in June), 5 (entity 2), 9 (no lines) and the cash account write none.
    EXPECT_EQ(rows("MOVIMENTO_BANCO.XML"), (Lines{"001|1234|4444-1|3|05|50.00|10.00|960.00",
                                                  "001|1234|5555-1|3|05|53.00|11.00|758.00",
                                                  "001|1234|9999-1|3|05|50.00|10.00|960.00"}));
}

class CaixaTest : public BancoTest {
  protected:
    // The cash account 11111010100 is a debit-side account of the chart; the cash file reads the
    // journal, whose UG is the entity.
    CaixaTest() {
        plano("11111010100", "D");
        diario(1, 1, data(2014, 1, 1), "11111010100", valor(100000), valor(0), 1);
        diario(1, 2, data(2014, 3, 10), "11111010100", valor(20000), valor(0));
        diario(1, 3, data(2014, 5, 5), "11111010100", valor(5000), valor(0));
        diario(1, 4, data(2014, 5, 20), "11111010100", valor(0), valor(3000));
        diario(1, 5, data(2014, 6, 2), "11111010100", valor(0), valor(7700));
        diario(2, 1, data(2014, 4, 12), "11111010100", valor(99900), valor(0));
    }
};

TEST_F(CaixaTest, MovimentoCaixaBalanceIsTheAccountsOwn) {
    // Opening, March and May of the entity's own account; not April of another entity.
    MOVIMENTO_CAIXA(run);
    EXPECT_EQ(rows("MOVIMENTO_CAIXA.XML"), (Lines{"05|50.00|30.00|1220.00"}));
    // A month with no earlier movement keeps its own.
    run.Entidade = "2";
    tipo(GenerationType::Mensal, "04");
    MOVIMENTO_CAIXA(run);
    // Entity 2's April entry of 999.00 is both the month's debit and its balance.
    EXPECT_EQ(rows("MOVIMENTO_CAIXA.XML"), (Lines{"04|999.00|0.00|999.00"}));
}

TEST_F(CaixaTest, MovimentoCaixaOpeningFromTheTreasuryBook) {
    conta("1", "0001", 1, Value(), Value(), 0, "31110100001", "11111010100", data(2009, 1, 1));
    livro("1", data(2014, 1, 1), 0, 123456);
    livro("1", data(2014, 2, 1), 0, 1000);
    tipo(GenerationType::CargaInicial);
    // The initial load's opening is the treasury book's line of 1 January, 1234.56 (a credit,
    // written as a positive balance), not the journal's 1000.00; February's line is left out.
    MOVIMENTO_CAIXA(run);
    EXPECT_EQ(rows("MOVIMENTO_CAIXA.XML"), (Lines{"99|0.00|0.00|1234.56"}));
}

class ConciliacaoTest : public BancoTest {
  protected:
    ConciliacaoTest() {
        // Account 10 has a book balance of 1000.00; account 11 closes on 29 August.
        conta("10", "5555-1", 1, "001", "1234", 0, "31120000010", "11111190100", data(2009, 1, 1));
        conta("11", "7777-1", 1, "001", "1234", 0, "31120000011", "11111190100", data(2009, 1, 1),
              data(2014, 8, 29));
        livro("10", data(2014, 1, 1), 0, 100000);
        auto item = [&](const char* numero, Value dia, const char* grupo, Value cheque,
                        int64_t debito, int64_t credito, Value baixa = Value()) {
            db.insert("CONCILIA_ITEM", {{"CONTA", numero},
                                        {"DTLAN", dia},
                                        {"GRUPO", grupo},
                                        {"CHEQN", cheque},
                                        {"DEBIT", valor(debito)},
                                        {"CREDI", valor(credito)},
                                        {"NOME", "Pendência"},
                                        {"DTBAIXA", baixa}});
        };
        item("10", data(2014, 2, 27), "1", "123", 10000, 0);  // pending since February
        item("10", data(2014, 3, 10), "3", "", 0, 4000);      // no document number
        // Cleared on 28 February, so no longer pending in March.
        item("10", data(2014, 2, 5), "1", "124", 500, 0, data(2014, 2, 28));  // cleared
    }
};

TEST_F(ConciliacaoTest, MensalDatesAndSequenceNumbers) {
    tipo(GenerationType::Mensal, "03");
    CONCILIACAO_BANCARIA(run);
    const Lines linhas = rows("CONCILIACAO_BANCARIA.XML");
    // Four rows for account 10, and two, balances only, for account 11.
    ASSERT_EQ(linhas.size(), 6u);
    // Balances on the month's last day, without document; a pending item of February on the
    // 1st of March, an item of the month on its own date; the row number followed by the month.
    EXPECT_TRUE(linhas[0].starts_with("31/03/2014|10003|1|||")) << linhas[0];
    EXPECT_TRUE(linhas[0].ends_with("|1140.00|SALDO CONFORME EXTRATO BANCARIO|001|1234|5555-1|3"))
        << linhas[0];
    // The items are signed so that they carry the statement balance to the book's: 1140.00 −
    // 100.00 − 40.00 = 1000.00. Group 1 is written as type 2 and group 3 as type 5.
    EXPECT_EQ(linhas[1], "01/03/2014|20003|2|1|123|-100.00|Pendência|001|1234|5555-1|3");
    EXPECT_EQ(linhas[2], "10/03/2014|30003|5|1||-40.00|Pendência|001|1234|5555-1|3");
    EXPECT_TRUE(linhas[3].starts_with("31/03/2014|40003|6|||")) << linhas[3];
    EXPECT_TRUE(linhas[3].ends_with("|1000.00|SALDO CONTABIL|001|1234|5555-1|3")) << linhas[3];
    // The account closed in August is still open in March.
    EXPECT_TRUE(linhas[4].starts_with("31/03/2014|50003|1|||")) << linhas[4];
    EXPECT_TRUE(linhas[5].ends_with("|0.00|SALDO CONTABIL|001|1234|7777-1|3")) << linhas[5];
    // REGISTRO 3 is the item with no document, the third row.
    EXPECT_EQ(log(), (Lines{"ERRO|3|O Numero do Documento referente a Conciliação Bancária de "
                            "data \"10/03/2014\" e Conta \"5555-1\" não foi Informado e é "
                            "Necessário para Tipos de Ocorrências 2,3,4,5.|Contas > Conta "
                            "Corrente > 4 - Conciliação Bancária"}));

    // February: the last day of a short month.
    tipo(GenerationType::Mensal, "02");
    CONCILIACAO_BANCARIA(run);
    EXPECT_TRUE(rows("CONCILIACAO_BANCARIA.XML").front().starts_with("28/02/2014|10002|1|"));
}

TEST_F(ConciliacaoTest, CargaInicialLeavesOutClosedAccounts) {
    tipo(GenerationType::CargaInicial);
    // Account 11, which has a closing date, is left out though it closes only in August; the rows
    // are dated 1 January with month 99, and the February and March items are not yet there.
    CONCILIACAO_BANCARIA(run);
    const Lines linhas = rows("CONCILIACAO_BANCARIA.XML");
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_TRUE(linhas[0].starts_with("01/01/2014|10099|1|||")) << linhas[0];
    EXPECT_TRUE(linhas[1].starts_with("01/01/2014|20099|6|||")) << linhas[1];
    EXPECT_TRUE(linhas[1].ends_with("|1000.00|SALDO CONTABIL|001|1234|5555-1|3")) << linhas[1];
}

// The reconciliation by four selects over the procedure, joined by UNION ALL and sorted by the
// database: the procedure read once per select. Kept to check the exporter against, byte for
// byte.
void conciliacaoReferencia(engine::ExportRun& run) {
    // Each of the first three selects takes contas (the date, the month and the date) for its
    // placeholders; d.outroAno goes between the third select's values and the fourth's, where its
    // placeholder falls in the text. ORDER BY names columns by their position.
    escreveCONCILIACAO_BANCARIA(run, [](engine::ExportRun& r) {
        const ConciliacaoDatas d = conciliacaoDatas(r);
        const std::string de =
            std::string(" FROM CONCILIA(?) A INNER JOIN DESCON B ON B.CONTA = A.CONTA WHERE ") +
            kConciliacaoContas + " AND A.GRUPO IN ";
        const std::string movimento = std::string(" AND ") + kConciliacaoMovimento;
        const std::string item = "CAST(A.DTLAN AS DATE)";
        const std::string sql =
            conciliacaoSelecao(r, item, kConciliacaoCredito) + de + "('1','4')" + movimento +
            " UNION ALL " + conciliacaoSelecao(r, item, kConciliacaoDebito) + de + "('2','3')" +
            movimento + " UNION ALL " + conciliacaoSelecao(r, item, kConciliacaoDebito) + de +
            "('0','5')" + movimento + " UNION ALL " +
            conciliacaoSelecao(r, kConciliacaoDataSaldo, kConciliacaoSaldo) + de +
            "('0','5') ORDER BY 9,3,2";
        const fb::Params contas{d.data, mesReferencia(r), d.data};
        fb::Params params;
        // The first three selects' values.
        for (int i = 0; i < 3; ++i) params.insert(params.end(), contas.begin(), contas.end());
        params.push_back(d.outroAno);
        params.insert(params.end(), contas.begin(), contas.end());
        r.SQL(sql, true, params);
    });
}

// Beside the fixture's accounts: items of one type on three days, one without cheque number,
// one of the year before still pending, one with no amount, accounts closed before the month,
// opened after it, of cash and of another entity.
class ConciliacaoBordasTest : public ConciliacaoTest {
  protected:
    ConciliacaoBordasTest() {
        // Entity 2's account, not in entity 1's files; account 13 closed on 31 March, 14 opened in
        // June, and 15 is cash.
        conta("12", "8888-1", 2, "104", "0020", 2, "31120000012", "11111190100", data(2010, 3, 1));
        conta("13", "9999-1", 1, "001", "1234", 0, "31140000013", "11111190100", data(2009, 1, 1),
              data(2014, 3, 31));
        conta("14", "1212-1", 1, "001", "1234", 0, "31210000014", "11111190100", data(2014, 6, 10));
        conta("15", "0015", 1, "001", "1234", 0, "31110100015", "11111010100", data(2009, 1, 1));
        livro("12", data(2014, 1, 1), 0, 50000);
        livro("12", data(2014, 5, 2), 2500, 0);
        livro("13", data(2014, 1, 1), 0, 700);
        livro("15", data(2014, 1, 1), 0, 900);
        item("10", data(2014, 5, 12), "2", "300", 1500, 0);
        item("10", data(2014, 5, 13), "2", "299", 700, 0);
        item("10", data(2014, 5, 14), "2", Value(), 100, 0);  // no cheque: "0"
        item("10", data(2013, 11, 30), "4", "77", 0, 2000);   // of the year before
        item("10", data(2014, 5, 20), "1", "400", 0, 0);      // no amount: not an item
        item("12", data(2014, 5, 3), "3", "9", 0, 333);
        item("12", data(2014, 5, 3), "4", "10", 0, 444);
        item("13", data(2014, 2, 3), "1", "11", 100, 0);
        item("14", data(2014, 6, 12), "1", "12", 100, 0);
        item("15", data(2014, 5, 3), "1", "13", 100, 0);
    }
    // Without DTBAIXA: every item added here is pending.
    void item(const char* numero, Value dia, const char* grupo, Value cheque, int64_t debito,
              int64_t credito) {
        db.insert("CONCILIA_ITEM", {{"CONTA", numero},
                                    {"DTLAN", dia},
                                    {"GRUPO", grupo},
                                    {"CHEQN", cheque},
                                    {"DEBIT", valor(debito)},
                                    {"CREDI", valor(credito)},
                                    {"NOME", "Pendência"}});
    }
    // Each month in its own folder under caso, so a call with another name does not mix with
    // earlier runs.
    void comparaTudo(const std::string& caso) {
        for (const auto& [t, mes] :
             {std::pair{GenerationType::Mensal, "05"}, std::pair{GenerationType::Mensal, "03"},
              std::pair{GenerationType::Mensal, "01"},
              std::pair{GenerationType::CargaInicial, "99"}}) {
            SCOPED_TRACE(std::string(engine::tipoPasta(t)) + " " + mes);
            tipo(t, mes);
            testing::comparaComReferencia(run, db.dir().path() / caso / mes,
                                          "CONCILIACAO_BANCARIA.XML", CONCILIACAO_BANCARIA,
                                          conciliacaoReferencia);
        }
    }
};

TEST_F(ConciliacaoBordasTest, OneReadOfTheProcedureGivesWhatTheFourSelectsGive) {
    comparaTudo("demo");
    // What the file of May holds: the item of 2013 and the one of March on the 1st of May, the
    // other entity's account not in the city hall's file.
    tipo(GenerationType::Mensal, "05");
    CONCILIACAO_BANCARIA(run);
    const Lines pendentes = colunas("CONCILIACAO_BANCARIA.XML",
                                    {"CNBCO_Data", "CNBCO_TipoOcorrencia", "CNBCO_NumeroDocumento",
                                     "CNBCO_Valor", "CCBCO_Numero"});
    // Account 10's items carry its statement balance of 1097.00 to the book's 1000.00: 1097.00 −
    // 100.00 + 20.00 + 15.00 + 7.00 + 1.00 − 40.00. The item of 20 May with no amount is not
    // there, and accounts 12 to 15 have no rows.
    EXPECT_EQ(pendentes, (Lines{"31/05/2014|1||1097.00|5555-1", "01/05/2014|2|123|-100.00|5555-1",
                                "01/05/2014|3|77|20.00|5555-1", "12/05/2014|4|300|15.00|5555-1",
                                "13/05/2014|4|299|7.00|5555-1", "14/05/2014|4|0|1.00|5555-1",
                                "01/05/2014|5||-40.00|5555-1", "31/05/2014|6||1000.00|5555-1",
                                "31/05/2014|1||0.00|7777-1", "31/05/2014|6||0.00|7777-1"}));
}

// Items of one account, type and date, which the order by account, type and date leaves tied,
// come in the procedure's order (its date, then the order they were entered).
TEST_F(ConciliacaoBordasTest, TiedItemsKeepTheProceduresOrder) {
    item("10", data(2014, 5, 20), "2", "502", 100, 0);
    item("10", data(2014, 5, 20), "2", "501", 200, 0);
    item("10", data(2014, 5, 20), "2", Value(), 300, 0);
    tipo(GenerationType::Mensal, "05");
    CONCILIACAO_BANCARIA(run);
    Lines dia20;
    for (const std::string& l :
         colunas("CONCILIACAO_BANCARIA.XML", {"CNBCO_Data", "CNBCO_NumeroDocumento"}))
        if (l.starts_with("20/05/2014|")) dia20.push_back(l);
    // The order they were entered in, not that of their numbers.
    EXPECT_EQ(dia20, (Lines{"20/05/2014|502", "20/05/2014|501", "20/05/2014|0"}));
}

// The accounting system's own procedure may give what the demo's never does: balance rows
// with a movement (written twice, as an item and as a balance), a balance of another year,
// groups outside 0 to 5, empty amounts.
TEST_F(ConciliacaoBordasTest, WhatAnotherProcedureMayGive) {
    // Lets group 6 into CONCILIA_ITEM.
    db.conn().execute("ALTER TABLE CONCILIA_ITEM DROP CONSTRAINT CK_CONCILIA_ITEM_GRUPO");
    // This procedure gives every item a SALDO equal to its credit and lists every item up to the
    // date, cleared or not, by account and ID.
    db.conn().execute(
        "CREATE OR ALTER PROCEDURE CONCILIA (DATA DATE) RETURNS (CONTA VARCHAR(12), DTLAN DATE, "
        "GRUPO CHAR(1), CHEQN VARCHAR(20), DEBIT NUMERIC(18,2), CREDI NUMERIC(18,2), SALDO "
        "NUMERIC(18,2), NOME VARCHAR(60)) AS BEGIN FOR SELECT I.CONTA, I.DTLAN, I.GRUPO, I.CHEQN, "
        "I.DEBIT, I.CREDI, I.CREDI, I.NOME FROM CONCILIA_ITEM I WHERE I.DTLAN <= :DATA ORDER BY "
        "I.CONTA, I.ID INTO :CONTA, :DTLAN, :GRUPO, :CHEQN, :DEBIT, :CREDI, :SALDO, :NOME DO "
        "SUSPEND; END");
    item("10", data(2013, 12, 30), "0", Value(), 500, 0);    // a balance with a movement
    item("10", data(2014, 5, 31), "0", Value(), 0, 0);       // one without
    item("10", data(2013, 12, 31), "5", Value(), 0, 12345);  // another of the year before
    item("10", data(2014, 5, 31), "6", "1", 100, 0);         // no such group
    // A row with no amounts at all.
    db.insert("CONCILIA_ITEM", {{"CONTA", "10"}, {"DTLAN", data(2014, 4, 1)}, {"GRUPO", "5"}});
    // Writer and reference must still agree on what this procedure gives.
    comparaTudo("outra");

    // A balance of the year with a movement gives an item and a balance on the same day:
    // the item first, as the selects come.
    item("10", data(2014, 5, 30), "0", Value(), 700, 0);
    tipo(GenerationType::Mensal, "05");
    CONCILIACAO_BANCARIA(run);
    const Lines saldos =
        colunas("CONCILIACAO_BANCARIA.XML", {"CNBCO_TipoOcorrencia", "CNBCO_Valor"});
    // Type 1 of account 10, by date: 2013 (its balance, then its item), then the 30th of May.
    EXPECT_EQ(Lines(saldos.begin(), saldos.begin() + 5),
              (Lines{"1|0.00", "1|5.00", "1|7.00", "1|0.00", "1|0.00"}));
}

// The demo municipality (scale 1), May and the initial load, for the city hall and for every
// entity.
TEST(ConciliacaoDemo, OneReadOfTheProcedureGivesWhatTheFourSelectsGive) {
    // The demo database at scale 1.
    testing::DemoRun demo;
    demo.run.CheckFazComErros = true;
    for (const GenerationType t : {GenerationType::Mensal, GenerationType::CargaInicial}) {
        SCOPED_TRACE(std::string(engine::tipoPasta(t)));
        demo.tipo(t);
        const std::filesystem::path pasta = demo.dir / "comparados" / demo.run.Mes;
        testing::comparaComReferencia(demo.run, pasta, "CONCILIACAO_BANCARIA.XML",
                                      CONCILIACAO_BANCARIA, conciliacaoReferencia);
        // At least one record, so the comparison is not between two empty files.
        EXPECT_GT(demo.registros(pasta, "CONCILIACAO_BANCARIA.XML"), 0u);
    }
}

TEST_F(BancoTest, TransferenciaBancariaSumsOneTransferAndChecksBothAccounts) {
    // Account 3 is of class 1, written as type 1; bank 999 is not in the bank table.
    conta("2", "5555-1", 1, "001", "1234", 0, "31120000002", "11111190100", data(2009, 1, 1));
    conta("3", "6666-1", 1, "999", "AG", 1, "31140000003", "11111190100", data(2009, 1, 1));
    auto transf = [&](int n, const char* de, const char* para, Value dia, int64_t v) {
        db.insert("TRANSFERENCIA", {{"NTRANSF", n},
                                    {"CONTAORIGEM", de},
                                    {"CONTADESTINO", para},
                                    {"DTLAN", dia},
                                    {"VALOR", valor(v)}});
    };
    // The two lines of transfer 7 make one row: 100.00 + 25.50 = 125.50. Transfer 8 is of April
    // and is left out.
    transf(7, "2", "3", data(2014, 5, 9), 10000);
    transf(7, "2", "3", data(2014, 5, 9), 2550);
    transf(8, "2", "3", data(2014, 4, 9), 100);
    TRANSFERENCIA_BANCARIA(run);
    EXPECT_EQ(rows("TRANSFERENCIA_BANCARIA.XML"),
              (Lines{"001|1234|5555-1|3|999|AG|6666-1|1|09/05/2014|7|125.50|TRANSFERENCIA ENTRE "
                     "CONTAS "}));
    const std::string h = "Módulo Contas > Conta Corrente > Manutenção";
    // Both errors are of the destination account and name record 1.
    EXPECT_EQ(log(), (Lines{"ERRO|1|Codigo do Banco não encontrado nas Tabela de Bancos do Aplic "
                            "(Conta: 6666-1)|" +
                                h,
                            "ERRO|1|Codigo do Agência não pode ser vazio  (Conta: 6666-1)|" + h}));
}

class RazaoTest : public BancoTest {
  protected:
    RazaoTest() {
        // Two credit-side accounts besides the debit-side cash account.
        plano("11111010100", "D");
        plano("21311010000", "C");
        plano("23711010000", "C");
        diario(1, 1, data(2014, 1, 1), "11111010100", valor(100000), valor(0), 1);
        diario(1, 1, data(2014, 1, 1), "23711010000", valor(0), valor(100000), 1);
        diario(1, 2, data(2014, 1, 15), "11111010100", valor(1000), valor(0));
        diario(1, 2, data(2014, 1, 15), "21311010000", valor(0), valor(1000));
        diario(1, 3, data(2014, 3, 10), "11111010100", valor(20000), valor(0));
        diario(1, 3, data(2014, 3, 10), "21311010000", valor(0), valor(20000));
        diario(1, 10, data(2014, 5, 5), "11111010100", valor(5000), valor(0));
        diario(1, 11, data(2014, 5, 20), "11111010100", valor(3000), valor(0));
        diario(1, 12, data(2014, 5, 20), "11111010100", valor(0), valor(500), 34);
        diario(1, 13, data(2014, 5, 21), "21311010000", valor(800), valor(0), 4, "S", "");
        diario(2, 1, data(2014, 5, 12), "11111010100", valor(7000), valor(0));
        // A balance with no credit at all is 0, as the sum of nothing is null.
        diario(3, 1, data(2014, 2, 12), "11111010100", valor(1000), Value());
        // The day written on the ledger rows when CheckData31 is on: 31/05/2014 in the files
        // below.
        run.Dia = "31";
    }
};

TEST_F(RazaoTest, PreviousBalanceRulesAndTheGroupedLookUp) {
    // A control account of class 8 whose side the chart leaves empty: credit, as its class.
    plano("82111010000", "");
    diario(1, 20, data(2014, 2, 3), "82111010000", valor(0), valor(40000));
    diario(1, 21, data(2014, 3, 4), "82111010000", valor(10000), valor(0));
    struct Caso {
        const char* mes;
        const char* empresa;
        const char* prefixo;
        const char* tmc;
        const char* codigo;
        const char* saldo;
    };
    // Each case: month, entity, account prefix, movement kind, code and the expected previous
    // balance. For prefix 111110101 in May: 1000.00 + 10.00 + 200.00 = 1210.00, and kind 3 adds
    // May's 50.00 and 30.00 for 1290.00, without the IE 34 credit of 5.00. Credit side, prefix 2:
    // credits 1000.00 + 10.00 + 200.00 = 1210.00; class 8: 400.00 − 100.00 = 300.00.
    const Caso casos[] = {
        {"05", "1", "111110101", "2", "11111010100", "1210.00"},  // the months before
        {"05", "1", "111110101", "6", "11111010100", "1210.00"},
        {"05", "1", "111110101", "3", "11111010100", "1290.00"},  // kinds below 34, any month
        {"05", "1", "2", "2", "21311010000", "1210.00"},          // credit side
        {"05", "1", "1", "2", "10000000000", "1210.00"},
        {"05", "1", "11111", "2", "99999999999", "1210.00"},  // not in the chart: class 9, D
        {"05", "1", "8211", "2", "82111010000", "300.00"},    // no side in the chart: class 8, C
        {"05", "1", "21311", "2", "21311010000", "210.00"},
        {"05", "1", "7", "2", "70000000000", "0.00"},             // nothing under the prefix
        {"05", "2", "1", "2", "10000000000", "0.00"},             // nothing before the month
        {"05", "3", "1", "2", "10000000000", "0.00"},             // no credit value at all
        {"01", "1", "111110101", "2", "11111010100", "1000.00"},  // January: opening only
        {"01", "1", "111110101", "3", "11111010100", "1000.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.mes) + " " + c.empresa + " " + c.prefixo + " " + c.tmc);
        tipo(GenerationType::Mensal, c.mes);
        // The grouped look-up and the query must give the same balance in every case.
        SaldoMovimento saldos(run);
        EXPECT_EQ(Ret("V", Value(saldos.saldo(c.empresa, c.prefixo, c.tmc, c.codigo)), 2), c.saldo);
        EXPECT_EQ(Ret("V", FazSQLSaldoMovimento(run, c.empresa, c.prefixo, c.tmc, c.codigo), 2),
                  c.saldo);
    }
    tipo(GenerationType::CargaInicial);
    // The initial load has no previous balance: "0" from the query.
    EXPECT_EQ(FazSQLSaldoMovimento(run, "1", "1", "1", "10000000000"), "0");
}

TEST_F(RazaoTest, LedgerFilesWithCheckData31OnAndOff) {
    // Entity 1's May journal: every line of the month dated on day 31; IE 4 is written as TMC 2,
    // IE 34 as 3 and a reversal as 6.
    LANCAMENTO_CONTABIL_DIARIO_TCE(run);
    EXPECT_EQ(rows("LANCAMENTO_CONTABIL_DIARIO_TCE.XML"),
              (Lines{"11111010100|31/05/2014|2|10|50.00|0.00|Histórico",
                     "11111010100|31/05/2014|2|11|30.00|0.00|Histórico",
                     "11111010100|31/05/2014|3|12|0.00|5.00|Histórico",
                     "21311010000|31/05/2014|6|13|8.00|0.00|"}));
    // Sequence 13 has an empty history; REGISTRO 4 is its row.
    EXPECT_EQ(log(), (Lines{"ERRO|4|Descrição do Lançamento \"13\" não pode ser vazio|Módulo "
                            "Diario > Lançamento de Rotina > Manutenção > Procure o lançamento e "
                            "insira uma descrição."}));
    // Summed over the month; the chart's repeated level (N7 = N8) reaches the file once.
    MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO(run);
    Lines linhas = rows("MOVIMENTO_CONTA_CONTABIL_TCEMT.XML");
    EXPECT_EQ(daConta(linhas, "11111010100"),
              (Lines{"11111010100|31/05/2014|2|80.00|0.00|1210.00",
                     "11111010100|31/05/2014|3|0.00|5.00|1290.00"}));
    EXPECT_EQ(daConta(linhas, "10000000000"),
              (Lines{"10000000000|31/05/2014|2|80.00|0.00|1210.00",
                     "10000000000|31/05/2014|3|0.00|5.00|1290.00"}));
    // Credit side: debit 8.00 and a previous balance of 210.00.
    EXPECT_EQ(daConta(linhas, "21311010000"), (Lines{"21311010000|31/05/2014|6|8.00|0.00|210.00"}));

    run.CheckData31 = false;
    run.CdsLog.clear();
    // With CheckData31 off each line keeps its own date, and the movement file gets one row per
    // account, day and kind.
    LANCAMENTO_CONTABIL_DIARIO_TCE(run);
    EXPECT_EQ(rows("LANCAMENTO_CONTABIL_DIARIO_TCE.XML")[0],
              "11111010100|05/05/2014|2|10|50.00|0.00|Histórico");
    MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO(run);
    linhas = rows("MOVIMENTO_CONTA_CONTABIL_TCEMT.XML");
    EXPECT_EQ(daConta(linhas, "11111010100"),
              (Lines{"11111010100|05/05/2014|2|50.00|0.00|1210.00",
                     "11111010100|20/05/2014|2|30.00|0.00|1210.00",
                     "11111010100|20/05/2014|3|0.00|5.00|1290.00"}));
}

TEST_F(RazaoTest, EveryEntityKeepsItsOwnLedgerRows) {
    run.Entidade = "0";
    // Both entities' rows in one file; entity 2's 70.00 has no earlier movement, so its previous
    // balance is 0.00.
    MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO(run);
    EXPECT_EQ(daConta(rows("MOVIMENTO_CONTA_CONTABIL_TCEMT.XML"), "11111010100"),
              (Lines{"11111010100|31/05/2014|2|80.00|0.00|1210.00",
                     "11111010100|31/05/2014|3|0.00|5.00|1290.00",
                     "11111010100|31/05/2014|2|70.00|0.00|0.00"}));
}

TEST_F(RazaoTest, OpeningRowsOutsideMensal) {
    tipo(GenerationType::CargaInicial);
    // The initial load writes the opening entries (IE 1) dated 1 January as TMC 1, at every level
    // of the chart: 20000000000 is N1 of 23711010000, with its 1000.00 credit.
    MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO(run);
    const Lines linhas = rows("MOVIMENTO_CONTA_CONTABIL_TCEMT.XML");
    EXPECT_EQ(daConta(linhas, "11111010100"),
              (Lines{"11111010100|01/01/2014|1|1000.00|0.00|0.00"}));
    EXPECT_EQ(daConta(linhas, "20000000000"),
              (Lines{"20000000000|01/01/2014|1|0.00|1000.00|0.00"}));
    EXPECT_TRUE(daConta(linhas, "21311010000").empty());  // not an opening entry
}

TEST_F(BancoTest, OldLedgerMovementPairsItsTotalsAndListsWhatItSkips) {
    // Both codes share levels 30000000000, 33000000000, 33300000000 and 33370000000; only
    // 33370100000 has 33370000000 again at its fifth level, with itself at the sixth.
    plano("33375000000", "D");
    plano("33370100000", "D");
    diario(1, 1, data(2014, 5, 5), "33375000000", valor(8000), valor(0));
    diario(2, 1, data(2014, 5, 5), "33370100000", valor(6000), valor(0));
    // Consolidated, so both entities are written; with the developer flag on, the skipped account
    // is listed in CONTA_DUPLICADA.TXT.
    run.Entidade = "0";
    run.Desenvolvedor = true;
    std::filesystem::create_directories(run.Caminho);  // the run's output root
    MOVIMENTO_CONTA_CONTABIL_TCEMT(run);
    // Entity 1: 33370000000 has no child row after it and is skipped; entity 2: the two rows
    // of 33370000000 (prefixes 3337 and 33370) make one record.
    EXPECT_EQ(
        rows("MOVIMENTO_CONTA_CONTABIL_TCEMT.XML"),
        (Lines{
            "30000000000|31/05/2014|2|80.00|0.00|0.00", "33000000000|31/05/2014|2|80.00|0.00|0.00",
            "33300000000|31/05/2014|2|80.00|0.00|0.00", "33375000000|31/05/2014|2|80.00|0.00|0.00",
            "30000000000|31/05/2014|2|60.00|0.00|0.00", "33000000000|31/05/2014|2|60.00|0.00|0.00",
            "33300000000|31/05/2014|2|60.00|0.00|0.00", "33370000000|31/05/2014|2|60.00|0.00|0.00",
            "33370100000|31/05/2014|2|60.00|0.00|0.00"}));
    std::ifstream in(std::filesystem::path(run.Caminho) / "CONTA_DUPLICADA.TXT");
    std::stringstream texto;
    texto << in.rdbuf();
    // The skipped account in dotted form, with its debit and credit in the ###.###.##0,00 format,
    // ending in CRLF.
    EXPECT_EQ(texto.str(), "3.3.3.70.00.00.00 - Debito: " + Formatar("###.###.##0,00", {8000, 2}) +
                               " - Credito: " + Formatar("###.###.##0,00", {0, 2}) + "\r\n");
}

class TransferenciaTest : public BancoTest {
  protected:
    TransferenciaTest() {
        // Entity 3 has no court code (COD_TCE).
        empresa(3, "Instituto", Value(), "03507415000144");
        auto te = [&](int n, int de, int para, Value dia, int64_t v) {
            db.insert("TRANSFENTIDADE", {{"TRANSFENTIDADE", n},
                                         {"ENTIDADEORIGEM", de},
                                         {"ENTIDADEDESTINO", para},
                                         {"DTLAN", dia},
                                         {"VALOR", valor(v)},
                                         {"HISTO", "Repasse"}});
        };
        // Transfers 1 and 2 are of December, 3 of November; each transfer's number is written as
        // its record's sequence number.
        te(1, 1, 2, data(2014, 12, 20), 50000);
        te(2, 3, 1, data(2014, 12, 22), 20000);
        te(3, 1, 2, data(2014, 11, 20), 70000);
        tipo(GenerationType::Mensal, "12");
    }
    const std::string kSemCodigo =
        "ERRO|2|Codigo da Entidade(TCE MT) não foi encontrado (Entidade NORVA: 3)|Módulo TCE-MT > "
        "Configurações > Entidade";
    const std::string kConcedidas =
        "ERRO|0|O movimento contábil devedor de transferências financeiras concedidas (tabela "
        "MOVIMENTO_CONTA_CONTABIL, conta 51211000000) deverá ser igual à soma das transferências "
        "financeiras realizadas deste XML.|Verifique no Modulo Contas se foi concedidas "
        "transferencias de valores para outra entidade.";
    const std::string kRecebidas =
        "ERRO|0|O movimento contábil devedor de transferências financeiras recebida (tabela "
        "MOVIMENTO_CONTA_CONTABIL, conta 61211000000) deverá ser igual à soma das transferências "
        "financeiras recebidas deste XML.|Verifique no Modulo Contas se foi recebida "
        "transferencias de valores de outras entidades.";
};

TEST_F(TransferenciaTest, DecemberWithoutTheLedgerFile) {
    TRANSFERENCIA_FINANCEIRA_RLZD(run);
    // Transfer 1, granted by entity 1, is type 1 with the receiver's code; transfer 2, received
    // from entity 3, is type 2 with an empty code.
    EXPECT_EQ(rows("TRANSFERENCIA_FINANCEIRA_RLZD.XML"),
              (Lines{"1|20/12/2014|2222222|1|Repasse|500.00|2014/12",
                     "2|22/12/2014||2|Repasse|200.00|2014/12"}));
    // The missing code is the granting entity's, and the message names it.
    EXPECT_EQ(log(), (Lines{"ERRO|0|Para Dezembro é necessário ter o xml "
                            "\"MOVIMENTO_CONTA_CONTABIL_TCEMT\" gerado para comparar o movimento "
                            "devedor das Transferencias Financerias Concedidas e credor das "
                            "Transferencias Financeiras Recebidas.|Gere o "
                            "Movimento_conta_contabil_TCEMT",
                            kSemCodigo, kConcedidas, kRecebidas}));
}

TEST_F(TransferenciaTest, DecemberAgainstTheLedgerFile) {
    plano("35112010100", "D");
    plano("45112010100", "C");
    // December ledger entries matching the transfers: 500.00 granted, 200.00 received.
    diario(1, 1, data(2014, 12, 20), "35112010100", valor(50000), valor(0));
    diario(1, 2, data(2014, 12, 22), "45112010100", valor(0), valor(20000));
    // The ledger file is generated first; the December check compares with it.
    MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO(run);
    TRANSFERENCIA_FINANCEIRA_RLZD(run);
    // Once the ledger agrees only the missing code remains.
    EXPECT_EQ(log(), (Lines{kSemCodigo}));

    // A ledger that disagrees on the receipts.
    db.conn().execute("UPDATE CONDIA_TCE SET CREDI = 199.99 WHERE BALCO = '45112010100'");
    run.CdsLog.clear();
    MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO(run);
    TRANSFERENCIA_FINANCEIRA_RLZD(run);
    // 199.99 against the 200.00 received.
    EXPECT_EQ(log(), (Lines{kSemCodigo, kRecebidas}));

    // Other months make no cross-check.
    tipo(GenerationType::Mensal, "11");
    TRANSFERENCIA_FINANCEIRA_RLZD(run);
    EXPECT_EQ(rows("TRANSFERENCIA_FINANCEIRA_RLZD.XML"),
              (Lines{"1|20/11/2014|2222222|3|Repasse|700.00|2014/11"}));
    // Entity 3 takes no part in November's transfer, so no missing-code error either.
    EXPECT_TRUE(log().empty());
}

TEST_F(BancoTest, TransferenciaPrevistaNeedsASchedule) {
    // Budget generation; with CheckFazComErros off the error keeps the file from being written.
    tipo(GenerationType::Orcamento);
    run.CheckFazComErros = false;
    TRANSFERENCIA_FINANCEIRA_PRVST(run);
    EXPECT_EQ(log(), (Lines{"ERRO|0|Transferencia Financeira Prevista esta sem lançamento e é "
                            "necessário.|Orçamento > Cronograma > Cronograma de Transferencia "
                            "Financeiras"}));
    EXPECT_FALSE(written("TRANSFERENCIA_FINANCEIRA_PRVST.XML"));

    // Entity 1 passes on, type 1, and entity 2 receives, type 2; 600000 hundredths is 6000.00.
    db.insert("CROTRAN", {{"EMPRESA", 1}, {"STATUS", "À REPASSAR"}, {"TOTAL", valor(600000)}});
    db.insert("CROTRAN", {{"EMPRESA", 2}, {"STATUS", "À RECEBER"}, {"TOTAL", valor(600000)}});
    run.CdsLog.clear();
    run.Entidade = "2";
    TRANSFERENCIA_FINANCEIRA_PRVST(run);
    // Both rows are written although the run's entity is 2.
    EXPECT_EQ(rows("TRANSFERENCIA_FINANCEIRA_PRVST.XML"),
              (Lines{"1|1111111|6000.00", "2|2222222|6000.00"}));
    EXPECT_TRUE(log().empty());
}

// ---- the ledger movement against the plain query

// A run of the ledger-movement files: generation type and month, CheckData31, the entity,
// the developer flag.
struct CasoMovimento {
    GenerationType tipo;
    const char* mes;
    bool data31;
    const char* entidade;
    bool desenvolvedor;
};

// The trace label, one per case and writer.
std::string nome(const CasoMovimento& c, bool antigo) {
    return fmt::format("{} {} data31={} entidade={} desenv={} {}", engine::tipoPasta(c.tipo), c.mes,
                       c.data31, c.entidade, c.desenvolvedor, antigo ? "antigo" : "novo");
}

// The journal as the database would group it: every key column in the order, so that the
// lines of one entry stand where the program puts them.
void diarioReferencia(engine::ExportRun& run) {
    escreveLANCAMENTO_CONTABIL_DIARIO_TCE(run, [](engine::ExportRun& r) {
        // With dates per entry MCC_DATA joins the key; the order is sequence, then entity, then
        // the other key columns.
        const std::string chave = dataPorLancamento(r) ? "1, 2, 3, 4, 5, 6" : "1, 2, 3, 4, 5";
        const std::string ordem = dataPorLancamento(r) ? "2, 1, 3, 4, 5, 6" : "2, 1, 3, 4, 5";
        // Every column not summed is in the GROUP BY; COALESCE turns a sum of nothing into 0.
        r.SQL("SELECT EMPRESA, SEQUENCIA, " +
                  std::string(dataPorLancamento(r) ? "MCC_DATA, " : "") +
                  "ECTCE_CODIGO, LCDTCE_HISTORICO, TMC_CODIGO, COALESCE(SUM(MCC_VALORDEBITO), 0) "
                  "AS MCC_VALORDEBITO, COALESCE(SUM(MCC_VALORCREDITO), 0) AS MCC_VALORCREDITO "
                  "FROM (" +
                  diarioSQL(r, true) + ") GROUP BY " + chave + " ORDER BY " + ordem,
              true, periodoDoMes(r));
    });
}

// Both writers against the plain query, in every case; each case in folders of its own. In
// MENSAL the journal, grouped by the program, against the database's grouping as well.
void comparaCasos(engine::ExportRun& run, const std::filesystem::path& pasta,
                  std::initializer_list<CasoMovimento> casos,
                  const std::function<void(GenerationType, const char*)>& tipo) {
    // n numbers the folders across cases and writers, so no run overwrites another's files.
    int n = 0, diarios = 0;
    for (const CasoMovimento& c : casos) {
        for (const bool antigo : {false, true}) {
            SCOPED_TRACE(nome(c, antigo));
            tipo(c.tipo, c.mes);
            run.CheckData31 = c.data31;
            run.Entidade = c.entidade;
            run.Desenvolvedor = c.desenvolvedor;
            // An empty string means the writer's files match the plain query's.
            EXPECT_EQ(diferencasDaReferencia(run, antigo, pasta / std::to_string(++n)), "");
        }
        // The journal comparison is made in MENSAL only.
        if (c.tipo != GenerationType::Mensal) continue;
        const std::filesystem::path aqui = pasta / fmt::format("diario-{}", n);
        const std::string arquivo = "LANCAMENTO_CONTABIL_DIARIO_TCE.XML";
        const std::string escrito =
            testing::saidaDe(run, aqui / "exportador", LANCAMENTO_CONTABIL_DIARIO_TCE, arquivo);
        // Counts the cases whose journal has at least one row.
        diarios += escrito.find("<ROW ") != std::string::npos;
        EXPECT_EQ(escrito, testing::saidaDe(run, aqui / "referencia", diarioReferencia, arquivo));
    }
    EXPECT_GT(diarios, 0);  // some case wrote journal lines to compare
}

// The edge cases of the chart and the ledger: a code at several levels of one account (and
// an account whose level 7 repeats its level 8 over a sibling with entries), a level left
// empty in the chart, the two paired totals of the old generator with and without a child,
// closing entries (type 3), reversals, a side with no value, opening and budget entries,
// three entities.
class MovimentoTest : public BancoTest {
  protected:
    MovimentoTest() {
        // A first digit of 2, 4, 6 or 8 gives the credit side, any other the debit side.
        for (const char* c :
             {"11111010100", "11111010101", "21311010000", "23711010000", "33100000000",
              "33111010000", "33370000000", "33370100000", "33375000000", "33190000000",
              "33190010000", "45112010100", "52110000000", "62110000000"})
            plano(c, std::string_view("2468").find(c[0]) != std::string_view::npos ? "C" : "D");
        // A chart row with only four levels and no side.
        db.insert("CONPLA_TCE", {{"BALCO", "44444440000"},
                                 {"D_C", Value()},
                                 {"N1", "40000000000"},
                                 {"N2", "44000000000"},
                                 {"N3", "44400000000"},
                                 {"N4", "44440000000"}});
        int seq = 0;
        auto lanca = [&](int ug, Value dia, const char* d, const char* c, int64_t v, int ie = 4,
                         const char* estorno = "N", const char* evento = "00.00") {
            // Both lines of one entry share its sequence number.
            ++seq;
            for (const auto& [conta, deb, cre] :
                 {std::tuple{d, valor(v), valor(0)}, std::tuple{c, valor(0), valor(v)}})
                db.insert("CONDIA_TCE", {{"UG", ug},
                                         {"SEQUENCIA", seq},
                                         {"DATAE", dia},
                                         {"BALCO", conta},
                                         {"DISCRI", "Histórico"},
                                         {"IE", ie},
                                         {"ESTORNO", estorno},
                                         {"EVENTO", evento},
                                         {"DEBIT", deb},
                                         {"CREDI", cre}});
        };
        lanca(1, data(2014, 1, 1), "11111010100", "23711010000", 100000, 1);
        lanca(2, data(2014, 1, 1), "11111010101", "23711010000", 40000, 2);
        // IE 0 with event 01.01 on 1 January.
        lanca(1, data(2014, 1, 1), "52110000000", "62110000000", 900000, 0, "N", "01.01");
        lanca(1, data(2014, 1, 20), "33111010000", "21311010000", 1500);
        lanca(1, data(2014, 3, 10), "33100000000", "11111010101", 2500);
        for (const int m : {3, 5}) {
            // 1000 * m: 3000 in March, 5000 in May.
            lanca(1, data(2014, m, 5), "33111010000", "11111010100", 1000 * m);
            lanca(1, data(2014, m, 5), "33100000000", "11111010101", 700);
            lanca(1, data(2014, m, 9), "33375000000", "21311010000", 800);
            lanca(2, data(2014, m, 9), "33370100000", "21311010000", 600);
            lanca(2, data(2014, m, 12), "33190010000", "11111010100", 450);
            lanca(3, data(2014, m, 12), "33190000000", "11111010100", 330);
            lanca(1, data(2014, m, 20), "11111010100", "45112010100", 2000);
            lanca(1, data(2014, m, 21), "44444440000", "11111010100", 90);
            // A reversal of entity 2.
            lanca(2, data(2014, m, 21), "21311010000", "11111010100", 400, 4, "S");
            // IE 34, the closing kind.
            lanca(1, data(2014, m, 28), "45112010100", "23711010000", 1200, 34);
        }
        // An entry with no credit value and one outside the chart.
        db.insert("CONDIA_TCE", {{"UG", 3},
                                 {"SEQUENCIA", 99},
                                 {"DATAE", data(2014, 5, 30)},
                                 {"BALCO", "11111010100"},
                                 {"IE", 10},
                                 {"ESTORNO", "N"},
                                 {"DEBIT", valor(100)}});
        // An entry on an account outside the chart.
        diario(1, 98, data(2014, 5, 30), "99999999999", valor(100), valor(0));
        // The output root exists before the writers write under it.
        std::filesystem::create_directories(run.Caminho);
    }
};

TEST_F(MovimentoTest, BothWritersGiveWhatThePlainQueryGives) {
    comparaCasos(run, db.dir().path() / "casos",
                 {{GenerationType::Mensal, "05", true, "1", true},
                  {GenerationType::Mensal, "05", false, "0", true},
                  {GenerationType::Mensal, "03", false, "2", false},
                  {GenerationType::Mensal, "01", true, "0", false},
                  {GenerationType::Mensal, "07", true, "0", true},  // no entry in the month
                  {GenerationType::CargaInicial, "99", true, "0", false},
                  {GenerationType::Orcamento, "00", true, "1", false}},
                 [this](GenerationType t, const char* mes) { tipo(t, mes); });
}

// What a user's database may hold beyond the demo's: a chart without its key, with an
// account twice (once with other levels, once the same), an entry with a blank after its
// account, and amounts kept with more than two decimals (which the
// database rounds before summing).
TEST_F(MovimentoTest, UnkeyedChartAndAmountsBeyondCents) {
    // Without its primary key the chart can hold an account twice.
    db.conn().execute("ALTER TABLE CONPLA_TCE DROP CONSTRAINT PK_CONPLA_TCE");
    // 33375000000 again, with levels 6 to 8 left empty.
    db.insert("CONPLA_TCE", {{"BALCO", "33375000000"},
                             {"D_C", "D"},
                             {"N1", "30000000000"},
                             {"N2", "33000000000"},
                             {"N3", "33300000000"},
                             {"N4", "33370000000"},
                             {"N5", "33375000000"}});
    // 45112010100 copied with all its levels: the same row twice.
    db.conn().execute(
        "INSERT INTO CONPLA_TCE (BALCO, D_C, N1, N2, N3, N4, N5, N6, N7, N8) SELECT BALCO, D_C, "
        "N1, N2, N3, N4, N5, N6, N7, N8 FROM CONPLA_TCE WHERE BALCO = '45112010100'");
    // The account code with a trailing blank.
    diario(1, 96, data(2014, 5, 29), "33111010000 ", valor(0), valor(1250));
    const std::initializer_list<CasoMovimento> casos = {
        {GenerationType::Mensal, "05", false, "0", false},
        {GenerationType::Mensal, "05", true, "1", false}};
    auto tipoDoCaso = [this](GenerationType t, const char* mes) { tipo(t, mes); };
    comparaCasos(run, db.dir().path() / "sem-chave", casos, tipoDoCaso);

    // DEBIT is replaced by a four-decimal column of the same name that keeps its values.
    for (const char* ddl :
         {"ALTER TABLE CONDIA_TCE ADD DEBIT4 NUMERIC(18,4)", "UPDATE CONDIA_TCE SET DEBIT4 = DEBIT",
          "ALTER TABLE CONDIA_TCE DROP DEBIT", "ALTER TABLE CONDIA_TCE ALTER DEBIT4 TO DEBIT"})
        db.conn().execute(ddl);
    // Half a cent on each May debit, where rounding each amount or the sum gives different totals.
    db.conn().execute(
        "UPDATE CONDIA_TCE SET DEBIT = DEBIT + 0.0050 WHERE DEBIT > 0 AND EXTRACT(MONTH FROM "
        "DATAE) = 5");
    comparaCasos(run, db.dir().path() / "quatro-casas", casos, tipoDoCaso);
}

// LabContaMov names the account of every record in hand and LabContaDuplicada counts every
// skip, developer flag or not.
TEST_F(MovimentoTest, LabelsNameEachAccountAndCountEverySkip) {
    // Keeps the observer's texts: each account text and each skip text.
    struct Rotulos : engine::RunObserver {
        Lines contas, ignoradas;
        void accountText(std::string_view t) override { contas.emplace_back(t); }
        void skippedText(std::string_view t) override { ignoradas.emplace_back(t); }
    };
    for (const bool antigo : {false, true}) {
        SCOPED_TRACE(antigo ? "antigo" : "novo");
        Rotulos rotulos;
        // A run built with this observer.
        engine::ExportRun r(dados, ui, &rotulos);
        r.Caminho = run.Caminho;
        r.PastaPrograma = run.PastaPrograma;
        r.Ano = "2014";
        r.Mes = "05";
        r.TipoPasta = "MENSAL";
        r.Pasta = "MENSAL\\";
        r.CheckXML.fill(GenerationType::Mensal, true);
        r.Entidade = "0";
        (antigo ? MOVIMENTO_CONTA_CONTABIL_TCEMT : MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO)(r);
        // The record count of the last file listed, the one just written.
        const size_t gravadas = r.LstArqs().back().registros;
        ASSERT_FALSE(rotulos.contas.empty());
        EXPECT_EQ(rotulos.contas.front(), "");  // emptied when the file begins
        ASSERT_FALSE(rotulos.ignoradas.empty());
        // Skip texts are numbered 1, 2, 3 in order; the account texts below group the code's
        // digits 1, 1, 1, 2, 2, 2, 2, as 3.3.3.70.00.00.00 for 33370000000.
        for (size_t i = 0; i < rotulos.ignoradas.size(); ++i)
            EXPECT_TRUE(
                rotulos.ignoradas[i].starts_with(std::to_string(i + 1) + " Conta Ignorada "))
                << rotulos.ignoradas[i];
        // A dotted account, or none for the levels the chart leaves empty.
        for (size_t i = 1; i < rotulos.contas.size(); ++i)
            EXPECT_TRUE(std::regex_match(
                rotulos.contas[i], std::regex(R"( Inserindo Conta: (\d\.\d\.\d(\.\d\d){4})?)")))
                << rotulos.contas[i];
        // One text per record read: those written, those skipped, and a paired total's
        // child written in its place is read with it.
        EXPECT_LE(gravadas + rotulos.ignoradas.size(), rotulos.contas.size());
        EXPECT_GE(gravadas + rotulos.ignoradas.size() + (antigo ? 2 : 0) + 1,
                  rotulos.contas.size());
        // The old generator's total without a child below it.
        const bool semFilho = std::any_of(
            rotulos.ignoradas.begin(), rotulos.ignoradas.end(), [](const std::string& t) {
                return t.ends_with(" Conta Ignorada Sem registro Filho - Conta: 3.3.3.70.00.00.00");
            });
        EXPECT_EQ(semFilho, antigo);
    }
}

// A cancel while the ledger movement reads the ledger or walks its accounts ends the file
// there: nothing written, and the ledger not read to its end.
TEST_F(MovimentoTest, ACancelStopsTheLedgerMovementsOwnLoops) {
    // Sets Parar on the run it watches at one of two points.
    struct Para : engine::RunObserver {
        engine::ExportRun* run = nullptr;
        bool naLeitura = false;  // at the ledger's read, else at the second account written
        int contas = 0;
        int buscasAntes = -1;
        void queryOpened(std::string_view text, const fb::Params&) override {
            // Only the ledger's query; the fetch count at that moment is kept to measure the
            // fetches made after it.
            if (!naLeitura || text.find("CONDIA_TCE") == std::string_view::npos) return;
            buscasAntes = fb::faultCalls(fb::FaultPoint::Fetch);
            run->Parar = true;
        }
        void accountText(std::string_view t) override {
            // The second account text stops the walk over the accounts.
            if (!naLeitura && t.starts_with(" Inserindo Conta") && ++contas == 2)
                run->Parar = true;
        }
    };
    for (const bool naLeitura : {true, false})
        for (const bool antigo : {false, true}) {
            SCOPED_TRACE(std::string(naLeitura ? "leitura " : "contas ") +
                         (antigo ? "antigo" : "novo"));
            fb::injectFailure(fb::FaultPoint::Fetch, 0);
            Para para;
            para.naLeitura = naLeitura;
            engine::ExportRun r(dados, ui, &para);
            para.run = &r;
            // A folder per stop point, and Pasta per writer below, so no earlier file stands in
            // the folder looked at.
            r.Caminho = (db.dir().path() / (naLeitura ? "leitura" : "contas")).string();
            r.PastaPrograma = run.PastaPrograma;
            r.Ano = "2014";
            r.Mes = "05";
            r.TipoPasta = "MENSAL";
            r.Pasta = antigo ? "ANTIGO\\" : "NOVO\\";
            r.CheckXML.fill(GenerationType::Mensal, true);
            r.Entidade = "0";
            // The cancel comes out as RunCancelled, and no movement file is left.
            EXPECT_THROW(
                (antigo ? MOVIMENTO_CONTA_CONTABIL_TCEMT : MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO)(r),
                engine::RunCancelled);
            EXPECT_FALSE(packet::findFileNoCase(r.outputFolder(), "MOVIMENTO_CONTA_CONTABIL_TCEMT.XML"));
            if (naLeitura) {
                ASSERT_GE(para.buscasAntes, 0) << "the ledger was read";
                // The ledger has dozens of entries; the first one fetched stops it.
                EXPECT_LE(fb::faultCalls(fb::FaultPoint::Fetch) - para.buscasAntes, 2);
            } else {
                // The walk stopped at the second account, so no further account text came.
                EXPECT_EQ(para.contas, 2);
            }
        }
}

// The demo municipality (scale 1) in every generation type.
TEST(MovimentoDemo, BothWritersGiveWhatThePlainQueryGives) {
    // This test has no fixture: the run is built here, and its tipo callback sets the run's fields
    // directly.
    testing::TempDir dir;
    const fb::ConnectParams params = testing::demoDatabase(dir / "demo.fdb");
    BaseDados dados(params, params);
    RecordingInteraction ui;
    engine::ExportRun run(dados, ui);
    run.Ano = "2014";
    run.PastaPrograma = dir.path();
    comparaCasos(run, dir / "casos",
                 {{GenerationType::Mensal, "05", true, "1", true},
                  {GenerationType::Mensal, "05", false, "0", true},
                  {GenerationType::Mensal, "01", true, "0", false},
                  {GenerationType::Mensal, "12", true, "2", false},
                  {GenerationType::CargaInicial, "99", true, "0", false},
                  {GenerationType::Orcamento, "00", true, "1", false}},
                 [&run](GenerationType t, const char* mes) {
                     run.TipoPasta = std::string(engine::tipoPasta(t));
                     run.Mes = mes;
                     run.Pasta = run.TipoPasta + "\\";
                     run.CheckXML.fill(t, true);
                 });
}

}  // namespace
}  // namespace aplicmt::accounting
