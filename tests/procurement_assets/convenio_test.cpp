/*
 * Tests the exporter of covenants (convênios) and the four files that hang on them: the covenant
 * list, its participants, their certificates, accountability and publications. The fixture seeds
 * two suppliers and a bank account. The helpers insert covenant and amendment rows into an
 * in-memory database and drop placeholder PDFs in the output folder. Each test runs one exporter
 * on `run`, reads the written XML back column by column through `colunas`, and checks the errors
 * through `mensagens` or `log`. `tipo` switches the run between the monthly file and the initial
 * load, which changes both which rows are picked and the PDF names the exporter looks for.
 */
#include "export/procurement_assets/convenio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/funcoes.h"
#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::procurement {
namespace {

using accounting::ExporterTest;
using engine::GenerationType;
using Lines = std::vector<std::string>;

// Wraps a calendar date in a Value so rows read as dates; the XML shows it as dd/mm/yyyy, e.g.
// data(2014, 5, 15) comes out as 15/05/2014.
Value data(int y, int m, int d) {
    return Value(Date{y, m, d});
}
// Amounts are given in centavos as a Decimal of scale 2: reais(4000) is 40.00 and reais(50000000)
// is the 500000.00 seen in CONV_Valor.
Value reais(int64_t centavos) {
    return Value(Decimal{centavos, 2});
}

// Menu path that closes each covenant log line; the log comparisons match it character by
// character.
const char* const kDica = "Módulo Contas > Cadastros Auxiliares > 8 - Convênios";

// The covenant files of May 2014 for the city hall (entity 1): every participant a supplier.
class ConvenioTest : public ExporterTest {
  protected:
    // Supplier 1 is the grantor and supplier 2 the beneficiary of every covenant built below.
    // Their INSMF values come back punctuated in CG_Identificacao, e.g. 00.394.460/0001-41.
    // Account "7" gives the bank, agency and current account expected in the LawAccount test.
    ConvenioTest() {
        run.CheckFazComErros = true;  // files with errors are written, to be read back
        db.insert("DESFOR", {{"CODIF", 1}, {"NOME", "União"}, {"INSMF", "00394460000141"}});
        db.insert("DESFOR", {{"CODIF", 2}, {"NOME", "Município"}, {"INSMF", "03507415000144"}});
        db.insert("DESCON", {{"CONTA", "7"},
                             {"CONTAC", "12345-6"},
                             {"EMPRESA", 1},
                             {"BANCO", "001"},
                             {"AGENCIA", "1234-5"},
                             {"CLASSPI", 0},
                             {"BALCO", "31140100007"}});
    }

    // A covenant of the city hall signed on 15/05/2014, due on 31/12/2015, federal grantor 60
    // and municipal beneficiary 40, then the columns of `mais`.
    void convenio(const char* codigo, const char* numero,
                  std::initializer_list<testing::Col> mais = {}) {
        // With VALOR 500000.00, the 60 and 40 shares give participant values of 300000.00 and
        // 200000.00. LEGISLACAONUM "123-2014" is written as LEI_Numero 00123/2014, and FUNCAO "15"
        // as CONV_AreaAplicacao 15.
        db.insert("CADCONV", {{"CONVENIO", codigo},
                              {"EMPRESA", 1},
                              {"NUMCONV", numero},
                              {"ANO", 2014},
                              {"DATA", data(2014, 5, 15)},
                              {"DTVENC", data(2015, 12, 31)},
                              {"DTPUB", data(2014, 5, 15)},
                              {"TIPO", "1 - Recebido"},
                              {"MODALIDADE", "1 - Convênio"},
                              {"TIPOFAVOREC", "3 - Municipal"},
                              {"PARTICFAVOR", reais(4000)},
                              {"CODIF", 2},
                              {"TIPOCONC", "1 - Federal"},
                              {"PARTICCONC", reais(6000)},
                              {"CODIF_CONC", 1},
                              {"ESPECIF", "Pavimentação"},
                              {"VALOR", reais(50000000)},
                              {"NUMPARCELA", 3},
                              {"TIPOPRES", "01 - Parcial"},
                              {"CONTA", "7"},
                              {"LEGISLACAONUM", "123-2014"},
                              {"FUNCAO", "15"}});
        // Overrides run as UPDATEs after the insert, so they replace the defaults above, and
        // Value() sets a column to null. The column name is pasted into the SQL, so only names
        // chosen by the tests go there.
        for (const auto& c : mais)
            db.conn().execute(
                std::string("UPDATE CADCONV SET ") + c.name + " = ? WHERE CONVENIO = ?",
                {c.value, Value(codigo)});
    }
    // The launch date `lancado` decides which month the amendment belongs to, and `fim` is the end
    // date it sets. `tipo` is either null or a kind text. `centavos` may be zero or negative.
    void aditivo(const char* convenio, const char* termo, Value lancado, Value fim, Value tipo,
                 int64_t centavos) {
        db.insert("CADCONVADITAMENTO", {{"CONVENIO", convenio},
                                        {"TERMO", termo},
                                        {"DTLAN", lancado},
                                        {"DATAENCERRAMENTO", fim},
                                        {"TIPOHIST", tipo},
                                        {"VALOR", reais(centavos)},
                                        {"DESCRICAO", "Termo aditivo"}});
    }
    // The PDFs of the first `n` rows of CONVENIO are in the output folder.
    void pdfs(int n) {
        // The folder is created first because a run may not have made it yet.
        std::filesystem::create_directories(run.outputFolder());
        // File i stands for the i-th row of CONVENIO.XML. The name uses run.Ano and run.Mes, so it
        // must be rebuilt after `tipo` changes them: under the initial load the expected names
        // read CONV_201499_….
        for (int i = 1; i <= n; ++i)
            std::ofstream(run.outputFolder() /
                          ("CONV_" + run.Ano + run.Mes + "_" + IntZero(5, i) + ".PDF"))
                << "%PDF";
    }
};

// Each field is written as name:type:size, and whole strings are compared, so adding, renaming or
// resizing any field fails here.
TEST_F(ConvenioTest, LayoutsOfTheFiveFiles) {
    EXPECT_EQ(accounting::layoutText("CONVENIO.XML"),
              "CONV_Numero:string:16 CONV_NumAditivo:string:16 CONV_Natureza:string:1 "
              "CONV_Tipo:string:1 CONV_Modalidade:string:1 CONV_ParticFederal:string:6 "
              "CONV_ParticEstadual:string:6 CONV_ParticMunicipal:string:6 "
              "CONV_ParticNaoGovernamental:string:6 TMO_Codigo:string:1 "
              "CONV_DataAssinatura:string:10 CONV_DataVencimento:string:10 "
              "CONV_Objetivo:string:255 CONV_DataPublicacao:string:10 "
              "CONV_TipoAditivoValor:string:1 CONV_Valor:string:17 CONV_NumParcela:i4:0 "
              "CONV_TipoPrestacaoContas:string:2 CONV_NomeArqPDF:string:21 BCO_Codigo:string:3 "
              "AGN_Codigo:string:10 CCBCO_Numero:string:16 CCBCO_Tipo:string:1 "
              "LEI_Numero:string:10 CONV_Obra:string:1 CONV_AreaAplicacao:string:2");
    EXPECT_EQ(accounting::layoutText("PARTICIPANTE_CONVENIO.XML"),
              "CONV_Numero:string:16 CONV_NumAditivo:string:16 CG_Identificacao:string:20 "
              "PCONV_PercParticip:string:6 PCONV_ValorParticip:string:17");
    EXPECT_EQ(accounting::layoutText("PARTICIPANTE_CONVENIO_CERTIDAO.XML"),
              "CONV_Numero:string:16 CONV_NumAditivo:string:16 CG_Identificacao:string:20 "
              "PCONVC_Numero:string:25 TCERT_Codigo:string:2 PCONVC_DataEmissao:string:10 "
              "PCONVC_DataValidade:string:10");
    EXPECT_EQ(accounting::layoutText("PRESTACAO_CONTAS_CONVENIO.XML"),
              "CONV_Numero:string:16 CONV_NumAditivo:string:16 PCCONV_NumParcela:i4:0 "
              "PCCONV_Data:string:10 PCCONV_OrigemRecurso:string:1 "
              "PCCONV_NumProtocolo:string:16 PCCONV_NumOficioEncamin:string:16 "
              "PCCONV_DataOficioEncamin:string:10 PCCONV_Valor:string:17 "
              "PCCONV_Aprovada:string:1 PCCONV_MotivoNaoAprovacao:string:250 "
              "PCCONV_Providencias:string:250 PCCONV_RendimentoAplicacao:string:17");
    EXPECT_EQ(accounting::layoutText("PUBLICACAO_CONVENIO.XML"),
              "CONV_Numero:string:16 CONV_NumAditivo:string:16 PCONV_Data:string:10 "
              "PCONV_Tipo:string:1 PCONV_VeicComunicacao:string:255");
}

TEST_F(ConvenioTest, CovenantsAndTheirOwnAmendmentsOfTheMonth) {
    const Value fim2015 = data(2015, 12, 31), fim2016 = data(2016, 12, 31);
    // Signed in May without amendments; signed in May with an amendment of May that adds value
    // and time.
    convenio("1", "10/2014");
    // Covenant 2 yields two rows: its own, and one for the May amendment. The amendment row takes
    // the launch date 20/05/2014 as its start, 31/12/2016 as its end and 5000.00 as its value.
    convenio("2", "11/2014");
    aditivo("2", "00012/14", data(2014, 5, 20), fim2016, Value(), 500000);
    // Signed before: two amendments of May (time only; by its kind), and one of April.
    convenio("3", "5/2013", {{"ANO", 2013}, {"DATA", data(2013, 3, 1)}});
    // Covenant 3 was signed in 2013, so only its May amendments appear; the April one (00009/14)
    // is absent from the expected rows.
    aditivo("3", "00013/14", data(2014, 5, 2), fim2016, Value(), 0);
    // With the kind typed as an addition, the row is written with nature 2, CONV_TipoAditivoValor
    // 1 and an empty due date, even though `fim` is given.
    aditivo("3", "00014/14", data(2014, 5, 28), fim2015, "2 - Acréscimo", 100000);
    aditivo("3", "00009/14", data(2014, 4, 2), fim2015, Value(), 100000);
    // A zero term; a covenant number without digits; a number of twelve digits.
    convenio("4", "6/2013", {{"ANO", 2013}, {"DATA", data(2013, 3, 1)}});
    // Term "00000/14" yields an empty CONV_NumAditivo on a nature-4 row, which raises the first
    // expected error (naming 6/2013).
    aditivo("4", "00000/14", data(2014, 5, 3), fim2016, Value(), 100000);
    // A number with no digits yields an empty CONV_Numero and the second expected error.
    convenio("5", "S/N", {{"ANO", 2013}, {"DATA", data(2013, 3, 1)}});
    aditivo("5", "00015/14", data(2014, 5, 3), fim2015, Value(), 0);
    // Only the last eleven digits of the number are kept: 123456789012 becomes 23456789012/2013.
    // The year comes from ANO.
    convenio("6", "123456789012", {{"ANO", 2013}, {"DATA", data(2013, 3, 1)}});
    // A negative amendment is written as -1000.00 with CONV_TipoAditivoValor 2.
    aditivo("6", "00016/14", data(2014, 5, 3), fim2015, Value(), -100000);
    // More PDFs than rows are created, so no missing-text warning gets mixed into the messages
    // checked below.
    pdfs(9);
    CONVENIO(run);
    // Numbers are padded to eleven digits before the year: "10/2014" becomes 00000000010/2014, and
    // term "00012/14" becomes 00000000012/2014. A covenant without an amendment carries the zero
    // term 00000000000 with its own ANO.
    EXPECT_EQ(colunas("CONVENIO.XML",
                      {"CONV_Numero", "CONV_NumAditivo", "CONV_Natureza", "CONV_DataAssinatura",
                       "CONV_DataVencimento", "CONV_TipoAditivoValor", "CONV_Valor"}),
              (Lines{
                  "00000000010/2014|00000000000/2014|1|15/05/2014|31/12/2015||500000.00",
                  "00000000011/2014|00000000000/2014|1|15/05/2014|31/12/2015||500000.00",
                  "00000000011/2014|00000000012/2014|4|20/05/2014|31/12/2016|1|5000.00",
                  "00000000005/2013|00000000013/2014|3|02/05/2014|31/12/2016||0.00",
                  "00000000005/2013|00000000014/2014|2|28/05/2014||1|1000.00",
                  "00000000006/2013||4|03/05/2014|31/12/2016|1|1000.00",
                  "||5|03/05/2014|||0.00",
                  "23456789012/2013|00000000016/2014|2|03/05/2014||2|-1000.00",
              }));
    EXPECT_EQ(mensagens(),
              (Lines{"ERRO|Para Natureza de Convênio diferente de 1, o Numero do Aditivo do "
                     "Convênio (Convênio: 6/2013) não pode ser vazio",
                     "ERRO|Para Natureza de Convênio diferente de 1, o Numero do Convênio "
                     "precisa ser informado."}));

    // The initial load: the amendments launched before the exercise and still open, each with
    // its own number and nature (value only; time only), not the one in force in January.
    convenio("7", "7/2012", {{"ANO", 2012}, {"DATA", data(2012, 4, 2)}});
    // Launched before the exercise and closing 30/06/2014, this amendment is still open in 2014,
    // so it is part of the initial load.
    aditivo("7", "00001/13", data(2013, 2, 1), data(2014, 6, 30), Value(), 100000);
    aditivo("7", "00002/13", data(2013, 9, 1), fim2016, Value(), 0);
    // The monthly rows of covenants 1 to 6 are still in the database; the size check counts what
    // the initial load keeps of them plus covenant 7's two amendments.
    tipo(GenerationType::CargaInicial);
    pdfs(9);
    CONVENIO(run);
    const Lines carga =
        colunas("CONVENIO.XML", {"CONV_Numero", "CONV_NumAditivo", "CONV_Natureza"});
    // ASSERT rather than EXPECT, because the slice below reads end() - 2 and would be undefined on
    // a shorter result.
    ASSERT_EQ(carga.size(), 9u);
    EXPECT_EQ(Lines(carga.end() - 2, carga.end()), (Lines{"00000000007/2012|00000000001/2013|5",
                                                          "00000000007/2012|00000000002/2013|3"}));
    EXPECT_TRUE(mensagens().empty()) << mensagens().front();
}

TEST_F(ConvenioTest, SharesOfEachSphereAndTheirSum) {
    // One covenant per case: the beneficiary kind and share, the grantor kind and share, the four
    // expected sphere columns, and the sum the error should print.
    struct Caso {
        const char* favorecido;
        Value partFavor;
        const char* concedente;
        Value partConc;
        const char* partes;     // federal|state|municipal|non-governmental
        const char* calculado;  // the sum when it is not 100
    };
    // Case 4 gives both parties kind "3", so both shares land in the municipal column (49.50 +
    // 50.00 = 99.50). Case 5 gives a null share and a kind outside 1 to 4, so nothing is placed
    // and the sum is 0.
    const Caso casos[] = {
        {"3 - Municipal", reais(4000), "1 - Federal", reais(6000), "60.00|0.00|40.00|0.00", ""},
        {"3 - Municipal", reais(3000), "1 - Federal", reais(6000), "60.00|0.00|30.00|0.00", "90"},
        {"4 - ONG", reais(3333), "2 - Estadual", reais(6667), "0.00|66.67|0.00|33.33", ""},
        {"3", reais(4950), "3", reais(5000), "0.00|0.00|99.50|0.00", "99,5"},
        {"3", Value(), "9 - Outro", reais(10000), "0.00|0.00|0.00|0.00", "0"},
    };
    Lines esperado, erros;
    int n = 0;
    for (const Caso& c : casos) {
        const std::string codigo = std::to_string(++n), numero = codigo + "/2014";
        convenio(codigo.c_str(), numero.c_str(),
                 {{"TIPOFAVOREC", c.favorecido},
                  {"PARTICFAVOR", c.partFavor},
                  {"TIPOCONC", c.concedente},
                  {"PARTICCONC", c.partConc}});
        esperado.push_back(c.partes);
        // A non-empty `calculado` adds the expected error; the number is quoted as "n/2014", built
        // like the covenant numbers.
        if (*c.calculado)
            erros.push_back("ERRO|A soma dos percentuais do convênio n.º \"" + numero +
                            "\" deverá ser igual a 100 (calculado = " + c.calculado +
                            ") para as participações federal, estadual, municipal e não "
                            "governamental");
    }
    pdfs(n);
    CONVENIO(run);
    // One line per case in insertion order, each with its four shares to two decimals.
    EXPECT_EQ(colunas("CONVENIO.XML", {"CONV_ParticFederal", "CONV_ParticEstadual",
                                       "CONV_ParticMunicipal", "CONV_ParticNaoGovernamental"}),
              esperado);
    EXPECT_EQ(mensagens(), erros);

    // The sum is exact: thirds that add up to 100 are 100.
    const Decimal terco{3333, 2}, resto{3334, 2};
    // 33.33 + 33.33 + 33.34 is exactly 100.00, which prints "100". Trailing zeros are dropped and
    // the decimal mark is a comma, so 99.5 prints "99,5" and 1.250 prints "1,25".
    EXPECT_EQ(textoCurto(terco + terco + resto), "100");
    EXPECT_EQ(textoCurto(Decimal{9000, 2}), "90");
    EXPECT_EQ(textoCurto(Decimal{995, 1}), "99,5");
    EXPECT_EQ(textoCurto(Decimal{1250, 3}), "1,25");
}

TEST_F(ConvenioTest, ModalityTwoHasNoInstalmentsNorShares) {
    convenio("1", "10/2014", {{"MODALIDADE", "2 - Termo de Parceria"}});
    convenio("2", "11/2014");
    pdfs(2);
    CONVENIO(run);
    // Under modality 2, CONV_NumParcela is empty even though NUMPARCELA is 3.
    EXPECT_EQ(colunas("CONVENIO.XML", {"CONV_Numero", "CONV_Modalidade", "CONV_NumParcela"}),
              (Lines{"00000000010/2014|2|", "00000000011/2014|1|3"}));
    // Each covenant lists its grantor and its beneficiary. For modality 2 the share and value stay
    // empty, while covenant 11/2014 gets 60% of 500000.00 = 300000.00 and 40% = 200000.00.
    PARTICIPANTE_CONVENIO(run);
    EXPECT_EQ(colunas("PARTICIPANTE_CONVENIO.XML", {"CONV_Numero", "CG_Identificacao",
                                                    "PCONV_PercParticip", "PCONV_ValorParticip"}),
              (Lines{"00000000011/2014|00.394.460/0001-41|60.00|300000.00",
                     "00000000010/2014|00.394.460/0001-41||",
                     "00000000011/2014|03.507.415/0001-44|40.00|200000.00",
                     "00000000010/2014|03.507.415/0001-44||"}));
}

TEST_F(ConvenioTest, LawAccountAndTheTextOfTheCovenant) {
    convenio("1", "10/2014");
    // Nothing typed but the number, taken in by an amendment closing in the exercise: each
    // missing piece is reported, the law is empty.
    convenio("2", "11/2014",
             {{"MODALIDADE", Value()},
              {"DATA", Value()},
              {"DTVENC", Value()},
              {"DTPUB", Value()},
              {"ESPECIF", Value()},
              {"FUNCAO", Value()},
              {"LEGISLACAONUM", Value()},
              {"CONTA", Value()}});
    // Launched in February, this amendment keeps covenant 2 open into the exercise, so the initial
    // load writes it despite its null dates.
    aditivo("2", "00001/14", data(2014, 2, 1), data(2015, 6, 30), Value(), 0);
    // Selects CONTAC (12345-6) as CCBCO_Numero instead of the account code.
    run.TipoContaCorrente = "CONTAC";
    // Only the first row's text is in the folder.
    tipo(GenerationType::CargaInicial);
    // Only CONV_201499_00001.PDF exists, so the second row's text is missing.
    pdfs(1);
    CONVENIO(run);
    // Covenant 2 has a null CONTA, so its bank, agency and account fields are all empty. The PDF
    // name is written whether or not the file exists, and a null law leaves LEI_Numero empty
    // without any log line.
    EXPECT_EQ(colunas("CONVENIO.XML",
                      {"CONV_Numero", "CONV_NomeArqPDF", "BCO_Codigo", "AGN_Codigo", "CCBCO_Numero",
                       "CCBCO_Tipo", "LEI_Numero", "CONV_Obra", "CONV_AreaAplicacao"}),
              (Lines{"00000000010/2014|CONV_201499_00001.PDF|001|1234-5|12345-6|1|00123/2014|N|15",
                     "00000000011/2014|CONV_201499_00002.PDF||||||N|"}));
    const std::string doConvenio = " (Convênio n.º 11/2014)";
    const std::filesystem::path pdf = run.outputFolder() / "CONV_201499_00002.PDF";
    // Each line holds level, a field that is 2 for every line here, the message with the covenant
    // number, and the menu path. The missing PDF is only a warning, placed between the
    // area-of-application error and the others.
    EXPECT_EQ(log(),
              (Lines{
                  "ERRO|2|Modalidade do Convênio não Informado" + doConvenio + "|" + kDica,
                  "ERRO|2|Data de Inicio não Informado" + doConvenio + "|" + kDica,
                  "ERRO|2|Data de Encerramento não Informado" + doConvenio + "|" + kDica,
                  "ERRO|2|Data de Publicação do Convênio não Informado" + doConvenio + "|" + kDica,
                  "ERRO|2|Objetivo do Convênio não Informado" + doConvenio + "|" + kDica,
                  "ADVERTENCIA|2|Arquivo " + pdf.string() +
                      " referente ao texto de Convênio não encontrado" + doConvenio + "|" + kDica,
                  "ERRO|2|Área de Aplicação do Convênio não Informado" + doConvenio + "|" + kDica,
              }));
    // The reduced account number by default; the law needs no registration to be written.
    run.TipoContaCorrente = "CONTA";
    // Same rows again with TipoContaCorrente set to CONTA, so the first row now shows the account
    // code "7".
    CONVENIO(run);
    EXPECT_EQ(colunas("CONVENIO.XML", {"CCBCO_Numero"}).front(), "7");
}

TEST_F(ConvenioTest, ParticipantsOfTheInitialLoad) {
    // Signed before the exercise, no amendments: grantor and beneficiary both listed.
    convenio("1", "7/2013", {{"ANO", 2013}, {"DATA", data(2013, 6, 1)}, {"VALOR", reais(123456)}});
    // A null share is worth nothing.
    convenio("2", "8/2013", {{"ANO", 2013}, {"DATA", data(2013, 6, 1)}, {"PARTICCONC", Value()}});
    // Signed in the exercise: not in the initial load.
    convenio("3", "9/2014", {{"DATA", data(2015, 1, 10)}});
    // Covenant 3 is dated 2015, so only covenants 1 and 2 are expected.
    tipo(GenerationType::CargaInicial);
    PARTICIPANTE_CONVENIO(run);
    // Shares apply to VALOR with two-decimal rounding: 60% of 1234.56 = 740.736 gives 740.74, and
    // 40% = 493.824 gives 493.82. Covenant 2's null grantor share gives 0.00 for both percentage
    // and value.
    EXPECT_EQ(
        colunas("PARTICIPANTE_CONVENIO.XML", {"CONV_Numero", "CONV_NumAditivo", "CG_Identificacao",
                                              "PCONV_PercParticip", "PCONV_ValorParticip"}),
        (Lines{"00000000007/2013|00000000000/2013|00.394.460/0001-41|60.00|740.74",
               "00000000008/2013|00000000000/2013|00.394.460/0001-41|0.00|0.00",
               "00000000007/2013|00000000000/2013|03.507.415/0001-44|40.00|493.82",
               "00000000008/2013|00000000000/2013|03.507.415/0001-44|40.00|200000.00"}));
    // A null share raises no log line.
    EXPECT_TRUE(run.CdsLog.empty());

    // In May: the covenant signed in the month, and the one with an amendment of the month
    // under the amendment in force.
    tipo(GenerationType::Mensal);
    // Moving covenant 3 into May 2014 puts it in the monthly run.
    db.script("UPDATE CADCONV SET DATA = '2014-05-15' WHERE CONVENIO = '3';");
    aditivo("1", "00012/14", data(2014, 5, 20), data(2016, 12, 31), Value(), 500000);
    // Covenant 7/2013 carries the May amendment's number on both participant rows; 9/2014 keeps
    // the zero term.
    PARTICIPANTE_CONVENIO(run);
    EXPECT_EQ(colunas("PARTICIPANTE_CONVENIO.XML", {"CONV_Numero", "CONV_NumAditivo"}),
              (Lines{"00000000007/2013|00000000012/2014", "00000000009/2014|00000000000/2014",
                     "00000000007/2013|00000000012/2014", "00000000009/2014|00000000000/2014"}));
}

TEST_F(ConvenioTest, CertificatesOfBothParticipants) {
    convenio("1", "10/2014");
    // CODIF_CONC 2 makes supplier 2 both grantor and beneficiary of this 2013 covenant.
    convenio("2", "3/2013", {{"ANO", 2013}, {"DATA", data(2013, 2, 1)}, {"CODIF_CONC", 2}});
    // Certificates belong to suppliers, not covenants, so every covenant of a supplier picks up
    // the same rows.
    db.insert("DESFORCRC", {{"CODCRC", 1},
                            {"CODIF", 1},
                            {"DOCNUMCRC", "CND-2014/001"},
                            {"TIPOCERT_TCE", "1"},
                            {"DATAEMICRC", data(2014, 1, 10)},
                            {"DATAFIM", data(2014, 3, 10)}});
    db.insert("DESFORCRC", {{"CODCRC", 2},
                            {"CODIF", 2},
                            {"DOCNUMCRC", "CRF-77"},
                            {"TIPOCERT_TCE", "3"},
                            {"DATAEMICRC", data(2014, 5, 2)},
                            {"DATAFIM", data(2014, 11, 2)}});
    const std::vector<std::string> nomes = {"CONV_Numero",        "CG_Identificacao",
                                            "PCONVC_Numero",      "TCERT_Codigo",
                                            "PCONVC_DataEmissao", "PCONVC_DataValidade"};
    // Covenant 3/2013 was signed before May, so only 10/2014 appears in the monthly file. The
    // grantor's certificate is listed although its DATAFIM of 10/03/2014 is before the signing
    // date.
    PARTICIPANTE_CONVENIO_CERTIDAO(run);
    // Signed in May: the grantor's certificate, expired or not, then the beneficiary's.
    EXPECT_EQ(colunas("PARTICIPANTE_CONVENIO_CERTIDAO.XML", nomes),
              (Lines{"00000000010/2014|00.394.460/0001-41|CND-2014/001|1|10/01/2014|10/03/2014",
                     "00000000010/2014|03.507.415/0001-44|CRF-77|3|02/05/2014|02/11/2014"}));
    // The initial load: signed before the exercise and due in or after it.
    tipo(GenerationType::CargaInicial);
    PARTICIPANTE_CONVENIO_CERTIDAO(run);
    // Both participants of 3/2013 are supplier 2, so its single certificate is written twice.
    // Covenant 10/2014 is signed within the exercise and is left out.
    EXPECT_EQ(colunas("PARTICIPANTE_CONVENIO_CERTIDAO.XML", nomes),
              (Lines{"00000000003/2013|03.507.415/0001-44|CRF-77|3|02/05/2014|02/11/2014",
                     "00000000003/2013|03.507.415/0001-44|CRF-77|3|02/05/2014|02/11/2014"}));
}

TEST_F(ConvenioTest, AccountabilityDocumentsAndPublications) {
    convenio("1", "10/2014");
    aditivo("1", "00012/14", data(2014, 5, 20), data(2016, 12, 31), Value(), 500000);
    // The commitment ties the expense to covenant 1. DESSUB's NUMSUB 2 becomes PCCONV_NumParcela,
    // and its DTPAG becomes PCCONV_Data 10/05/2014.
    db.insert("DESPES", {{"PKEMP", 40}, {"NEMPG", 40}, {"CONVENIO", "1"}});
    db.insert("DESSUB", {{"PKEMP", 40}, {"NUMSUB", 2}, {"DTPAG", data(2014, 5, 10)}});
    db.insert("DESPESPRESTACAO",
              {{"PRESTACAO", 1}, {"PKEMP", 40}, {"NUMSUB", 2}, {"DTPRESTACAO", data(2014, 5, 15)}});
    db.insert("DESPESPRESTACAO",
              {{"PRESTACAO", 2}, {"PKEMP", 40}, {"NUMSUB", 2}, {"DTPRESTACAO", data(2014, 6, 2)}});
    // Adds a document to an accountability; ORIGEM may be set, null or empty.
    auto documento = [&](int prestacao, Value origem, const char* docum, int64_t total) {
        db.insert("DESPESPRESTACAODOC", {{"PRESTACAO", prestacao},
                                         {"ORIGEM", origem},
                                         {"DOCUM", docum},
                                         {"TOTAL", reais(total)}});
    };
    // Digits of the document are collected and padded before the year: "Of. 45/2014" becomes
    // 00000452014/2014 and "46" becomes 00000000046/2014.
    documento(1, "1", "Of. 45/2014", 120000);
    // A null origin is written as 3 with no error.
    documento(1, Value(), "46", 30000);
    // An empty origin is written empty and raises the error checked below.
    documento(1, "", "47", 500);
    // Accountability 2 is dated June, so its document is not in the May file.
    documento(2, "1", "Of. 60/2014", 99900);  // accounted for in June
    // The rows carry the number of covenant 1's amendment of May (00000000012/2014). A missing
    // letter date is written as 00/00/0000, with approval S and yield 0.00.
    PRESTACAO_CONTAS_CONVENIO(run);
    // With no column names, `colunas` returns every field of each row.
    EXPECT_EQ(colunas("PRESTACAO_CONTAS_CONVENIO.XML"),
              (Lines{"00000000010/2014|00000000012/2014|2|10/05/2014|1|00000452014/2014||00/00/"
                     "0000|1200.00|S|||0.00",
                     "00000000010/2014|00000000012/2014|2|10/05/2014|3|00000000046/2014||00/00/"
                     "0000|300.00|S|||0.00",
                     "00000000010/2014|00000000012/2014|2|10/05/2014||00000000047/2014||00/00/"
                     "0000|5.00|S|||0.00"}));
    EXPECT_EQ(log(), (Lines{"ERRO|3|Origem do Recurso do da Prestação do Convênio não pode ser "
                            "vazia (Convênio n.º 10/2014)|Módulo Contas > Prestação de Contas > "
                            "AUX/SUBVENÇÃO/CONTRIBUIÇÕES - CONCEDIDOS > Prestação de Contas "}));

    // Published in May: the covenant under the amendment in force, no vehicle recorded.
    convenio("2", "11/2014", {{"DTPUB", data(2014, 6, 1)}});
    // Covenant 2 is published in June and is left out. Covenant 1 is written under its amendment
    // number, with its May publication date, type 1 and "NÃO CONSTA" for the missing vehicle.
    PUBLICACAO_CONVENIO(run);
    EXPECT_EQ(colunas("PUBLICACAO_CONVENIO.XML"),
              (Lines{"00000000010/2014|00000000012/2014|15/05/2014|1|NÃO CONSTA"}));
}

}  // namespace
}  // namespace aplicmt::procurement
