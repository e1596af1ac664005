/*
 * Checks how contract and covenant amendments reach the exported rows. The SQL fragments from
 * PreparaSQL_CONT_NUMADITIVO and PreparaSQL_CONV_NUMADITIVO add, to each contract or covenant row
 * of a query, the number and nature of its amendment in force, and VerificaCONT_NumAditivo and
 * VerificaCONV_NumAditivo then form the eleven-digit numbers from the current CdsGeral row and log
 * what is wrong. The fixture's fragmento splices a fragment into a select and renders each row as
 * key|number|nature; linha builds a one-row CdsGeral for the checkers to read.
 */
#include "export/accounting/aditivos.h"

#include <gtest/gtest.h>

#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::accounting {
namespace {

class AditivosTest : public ExporterTest {
  protected:
    // The current row of CdsGeral: these columns, these values.
    void linha(const std::vector<std::string>& nomes, const std::vector<Value>& valores) {
        // Only the names matter: the checkers read the columns by name.
        std::vector<fb::Column> colunas;
        for (const auto& n : nomes) {
            fb::Column c;
            c.name = n;
            colunas.push_back(c);
        }
        // reset replaces the columns and rows, so each call starts from an empty data set; First
        // then puts the cursor on the appended row.
        run.CdsGeral.reset(colunas);
        run.CdsGeral.append(valores);
        run.CdsGeral.First();
    }
    // Each row of a query with the amendment fragment: its number, amendment and nature.
    Lines fragmento(const std::string& antes, bool convenio, const std::string& depois) {
        fb::Params params;
        // antes ends after a column and depois starts with another, so the fragment sits among the
        // select's columns; the params it fills go to the same query.
        const std::string sql = antes +
                                (convenio ? PreparaSQL_CONV_NUMADITIVO(run, params)
                                          : PreparaSQL_CONT_NUMADITIVO(run, params)) +
                                depois;
        run.SQL(sql, false, params);
        Lines out;
        // The columns the fragment adds are named by the kind, contract or covenant.
        const char* const a = convenio ? "CONV_NUMADITIVO" : "CONT_NUMADITIVO";
        const char* const n = convenio ? "CONV_NATUREZA" : "CONT_NATUREZA";
        for (auto& q = run.CdsGeral; !q.Eof(); q.Next())
            out.push_back(q.AsString("CHAVE") + "|" + q.AsString(a) + "|" + q.AsString(n));
        return out;
    }
};

TEST_F(AditivosTest, ContractAmendmentInForceInTheMonth) {
    // Contract 1 gets no amendment rows.
    for (const char* c : {"1", "2", "3", "4"})
        db.insert("CONTRATOS", {{"CODIGO", c}, {"EMPRESA", 1}, {"ANO", 2013}});
    auto aditivo = [&](const char* contrato, const char* termo, Value lancado, Value fim,
                       Value tipo) {
        db.insert("CONTRATOSADITAMENTO", {{"CONTRATO", contrato},
                                          {"TERMO", termo},
                                          {"DTLAN", lancado},
                                          {"DATAENCERRAMENTO", fim},
                                          {"TIPOHIST", tipo}});
    };
    // The nature comes from the leading number of TIPOHIST: "2 - Valor" gives 2, and text with no
    // number, as "Outro", gives 99.
    aditivo("2", "00001/13", data(2013, 8, 1), data(2014, 2, 28), "2 - Valor");
    aditivo("2", "00002/14", data(2014, 3, 1), data(2014, 12, 31), "5 - Prazo");
    aditivo("3", "00003/14", data(2014, 4, 1), data(2014, 12, 31), "Outro");
    aditivo("4", "00004/14", data(2014, 6, 1), data(2014, 12, 31), "2 - Valor");
    // Contract 2 has two amendments and the March one, 00002/14, is the one taken. Contract 4's
    // amendment starts in June: it gets an empty number, where contract 1, with no amendment at
    // all, gets zeros.
    const std::string antes = "SELECT CT.CODIGO AS CHAVE, ";
    const std::string depois = "1 AS X FROM CONTRATOS CT ORDER BY CT.CODIGO";
    // None: eleven zeros and the year, nature 1; the latest in force; an unknown kind 99;
    // none in force in the month: empty, nature 1.
    EXPECT_EQ(fragmento(antes, false, depois),
              (Lines{"1|00000000000/2013|1", "2|00002/14|5", "3|00003/14|99", "4||1"}));
    // The initial load looks at January.
    tipo(engine::GenerationType::CargaInicial);
    // In January only 00001/13 (August 2013 to February 2014) is in force; contract 3's April
    // amendment is not, so it gets the empty number as contract 4 does.
    EXPECT_EQ(fragmento(antes, false, depois),
              (Lines{"1|00000000000/2013|1", "2|00001/13|2", "3||1", "4||1"}));
}

// The fragment and the row routine together, as every contract file uses them: what is
// written for a contract as the months pass.
TEST_F(AditivosTest, ContractNumbersWrittenAsTheMonthsPass) {
    // The contract codes carry their own year, as in "0001/14".
    for (const char* c : {"0001/14", "0002/14", "0003/14"})
        db.insert("CONTRATOS", {{"CODIGO", c}, {"EMPRESA", 1}, {"ANO", 2014}});
    auto aditivo = [&](const char* contrato, const char* termo, const char* tipo) {
        db.insert("CONTRATOSADITAMENTO", {{"CONTRATO", contrato},
                                          {"TERMO", termo},
                                          {"DTLAN", data(2014, 3, 10)},
                                          {"DATAENCERRAMENTO", data(2014, 6, 30)},
                                          {"TIPOHIST", tipo}});
    };
    // "3 - Prazo" is a known kind; "8 - Reajuste" is not, so contract 0003/14 gets 99.
    aditivo("0002/14", "00012/14", "3 - Prazo");
    aditivo("0003/14", "00013/14", "8 - Reajuste");
    auto escritos = [&] {
        fb::Params params;
        // Cleared on each call, so the messages listed are this call's only.
        run.CdsLog.clear();
        run.SQL("SELECT CT.CODIGO AS CONT_NUMERO, CT.ANO AS CONT_ANO, " +
                    PreparaSQL_CONT_NUMADITIVO(run, params) +
                    "1 AS X FROM CONTRATOS CT ORDER BY CT.CODIGO",
                false, params);
        Lines out;
        for (auto& q = run.CdsGeral; !q.Eof(); q.Next()) {
            // Called on each row with that row's nature and messages on, as the contract exporters
            // do.
            VerificaCONT_NumAditivo(run, q.AsString("CONT_NATUREZA"), true);
            out.push_back(q.AsString("CONT_NUMADITIVO") + "|" + q.AsString("CONT_NATUREZA") + "|" +
                          run.VarContNumero + "|" + run.VarContNumAdit);
        }
        // REGISTRO is the row the message was logged on: 3 for the third contract.
        for (const auto& e : run.CdsLog.entries())
            out.push_back(std::to_string(e.REGISTRO) + ":" + e.DESCRICAO);
        return out;
    };
    // Contract 0001/14 has no amendment: nature 1, its number padded to eleven digits with its
    // year, and an amendment of zeros.
    const std::string semAditivo = "00000000000/2014|1|00000000001/2014|00000000000/2014";
    // April: the amendment launched in March is in force; an unknown kind is 99, reported,
    // and its number still formed.
    tipo(engine::GenerationType::Mensal, "04");
    EXPECT_EQ(escritos(), (Lines{semAditivo, "00012/14|3|00000000002/2014|00000000012/2014",
                                 "00013/14|99|00000000003/2014|00000000013/2014",
                                 "3:Tipo de Histórico do Aditamento Inválido. (Contrato: "
                                 "0003/14)"}));
    // July, after it closed, and the initial load, which looks at January: the contract as
    // signed.
    for (auto [t, mes] : {std::pair{engine::GenerationType::Mensal, "07"},
                          std::pair{engine::GenerationType::CargaInicial, "99"}}) {
        tipo(t, mes);
        // With no amendment in force the fragment gives an empty number and nature 1, and the
        // checker writes an amendment of zeros; the contract number is formed all the same.
        EXPECT_EQ(escritos(), (Lines{semAditivo, "|1|00000000002/2014|00000000000/2014",
                                     "|1|00000000003/2014|00000000000/2014"}));
    }
}

TEST_F(AditivosTest, CovenantAmendmentNatureByItsKindOrItsChanges) {
    // Only covenant 1 has a NUMCONV; all seven fall due on 30 June 2014, the date the amendments'
    // ends are measured against.
    db.insert(
        "CADCONV",
        {{"CONVENIO", "1"}, {"NUMCONV", "1/2013"}, {"ANO", 2013}, {"DTVENC", data(2014, 6, 30)}});
    for (const char* c : {"2", "3", "4", "5", "6", "7"})
        db.insert("CADCONV", {{"CONVENIO", c}, {"ANO", 2013}, {"DTVENC", data(2014, 6, 30)}});
    auto aditivo = [&](const char* convenio, Value lancado, Value fim, Value tipo, int64_t v) {
        // Terms 00002/14 to 00007/14, one per covenant.
        db.insert("CADCONVADITAMENTO", {{"CONVENIO", convenio},
                                        {"TERMO", std::string("0000") + convenio + "/14"},
                                        {"DTLAN", lancado},
                                        {"DATAENCERRAMENTO", fim},
                                        {"TIPOHIST", tipo},
                                        {"VALOR", Value(Decimal{v, 2})}});
    };
    aditivo("2", data(2014, 4, 1), data(2014, 12, 31), Value(), 500);    // value and time
    aditivo("3", data(2014, 4, 1), data(2014, 12, 31), Value(), 0);      // time only
    aditivo("4", data(2014, 4, 1), data(2014, 6, 30), Value(), 500);     // value only
    aditivo("5", data(2014, 4, 1), data(2014, 5, 31), Value(), 0);       // anything else
    aditivo("6", data(2014, 4, 1), data(2014, 12, 31), "6 - Outro", 0);  // its own kind
    aditivo("7", data(2014, 6, 1), data(2014, 12, 31), Value(), 500);    // not yet in force
    // With no TIPOHIST the nature comes from the changes: an amount and an end after the due date
    // give 4, an end after it with no amount 3, an amount with the end on it 2, no amount and an
    // end before it 5; "6 - Outro" keeps its own 6. Covenant 7's amendment starts in June, so it
    // gets zeros and nature 1 as covenant 1 does, where a contract in that case got an empty
    // number.
    EXPECT_EQ(fragmento("SELECT CV.CONVENIO AS CHAVE, ", true,
                        "1 AS X FROM CADCONV CV ORDER BY CV.CONVENIO"),
              (Lines{"1|00000000000/2013|1", "2|00002/14|4", "3|00003/14|3", "4|00004/14|2",
                     "5|00005/14|5", "6|00006/14|6", "7|00000000000/2013|1"}));
}

TEST_F(AditivosTest, VerificaContNumAditivo) {
    struct Caso {
        const char* numero;
        const char* aditivo;
        const char* ano;
        const char* natureza;
        const char* esperado;  // VarContNumero|VarContNumAdit|messages
    };
    // Each case: the row's number, amendment and year, the nature given to the checker, and what
    // the checker should leave.
    const Caso casos[] = {
        {"7", "00000000000/2014", "2014", "1", "00000000007/2014|00000000000/2014|"},
        {"", "", "", "1", "|00000000000/2014|"},
        {"9/2013", "00012/14", "2013", "3", "00000000009/2013|00000000012/2014|"},
        {"", "00012/14", "2013", "3",
         "|||Para Natureza de Contrato diferente de 1, o Numero do Contrato precisa ser "
         "informado."},
        {"9", "", "2013", "2",
         "00000000009/2013|||Para Natureza de Contrato diferente de 1, o Numero do Aditivo do "
         "Contratado (Contrato: 9) não pode ser vazio"},
        {"9", "00012/14", "2013", "99",
         "00000000009/2013|00000000012/2014||Tipo de Histórico do Aditamento Inválido. "
         "(Contrato: 9)"},
        // A term without a sixth and seventh digit leaves the century alone.
        {"9", "00012", "2013", "2", "00000000009/2013|00000000012/20|"},
        // Numbers beyond the integers still count as numbers: the last eleven digits.
        {"123456789012/2013", "99999999999/14", "2013", "2", "23456789012/2013|99999999999/2099|"},
        {"99999999999", "000000000000/14", "2013", "4",
         "99999999999/2013|||Para Natureza de Contrato diferente de 1, o Numero do Aditivo do "
         "Contratado (Contrato: 99999999999) não pode ser vazio"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        // With messages on and off the two values must be the same; only the messages differ.
        for (bool mostra : {true, false}) {
            run.CdsLog.clear();
            linha({"CONT_NUMERO", "CONT_NUMADITIVO", "CONT_ANO"},
                  {Value(c.numero), Value(c.aditivo), Value(c.ano)});
            VerificaCONT_NumAditivo(run, c.natureza, mostra);
            std::string r = run.VarContNumero + "|" + run.VarContNumAdit + "|";
            for (const auto& e : run.CdsLog.entries()) r += "|" + e.DESCRICAO;
            // Without MostraErro the same values and no message.
            const std::string esperado(c.esperado);
            // fim is the index just past the second '|': for "00000000009/2013|||Para ..." it is
            // 18, and the substring "00000000009/2013||" holds the two values without the
            // messages.
            const size_t fim = esperado.find('|', esperado.find('|') + 1) + 1;
            EXPECT_EQ(r, mostra ? esperado : esperado.substr(0, fim));
        }
    }
}

TEST_F(AditivosTest, VerificaConvNumAditivo) {
    struct Caso {
        const char* numero;
        const char* aditivo;
        const char* natureza;
        const char* esperado;  // VarConvNumero|result|messages
    };
    // The nature picks the amendment's year: nature 1 takes the covenant's 2013 for term 00003/14,
    // nature 4 the term's own 14, giving 2014. An amendment of "0" counts as none.
    const Caso casos[] = {
        {"15/2013", "00000000000/2013", "1", "00000000015/2013|00000000000/2013|"},
        {"15/2013", "00003/14", "1", "00000000015/2013|00000000003/2013|"},
        {"15/2013", "00003/14", "4", "00000000015/2013|00000000003/2014|"},
        {"", "00003/14", "2",
         "|||Para Natureza de Convênio diferente de 1, o Numero do Convênio precisa ser "
         "informado."},
        {"15", "0", "2",
         "00000000015/2013|||Para Natureza de Convênio diferente de 1, o Numero do Aditivo do "
         "Convênio (Convênio: 15) não pode ser vazio"},
        {"123456789012/2013", "99999999999/14", "3", "23456789012/2013|99999999999/2014|"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        run.CdsLog.clear();
        // Every case has the covenant year 2013.
        linha({"CONV_NUMERO", "CONV_NUMADITIVO", "ANOCONVENIO"},
              {Value(c.numero), Value(c.aditivo), Value("2013")});
        // Returns the formed amendment number, where the contract checker leaves it in
        // VarContNumAdit.
        const std::string aditivo = VerificaCONV_NumAditivo(run, c.natureza, true);
        std::string r = run.VarConvNumero + "|" + aditivo + "|";
        for (const auto& e : run.CdsLog.entries()) r += "|" + e.DESCRICAO;
        EXPECT_EQ(r, c.esperado);
    }
}

}  // namespace
}  // namespace aplicmt::accounting
