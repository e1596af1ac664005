/*
 * Tests the exporters of the per-diem, advance and occasional-payment XML files. It checks each
 * file's layout and registry entry, the value formatters the files share, and each exporter run
 * against rows inserted into the fixture's database. The DiariaAdiantamentoTest fixture seeds two
 * allocations and two suppliers, and its helpers insert commitments, per-diems, accountabilities
 * and laws. Each test inserts its rows, runs one exporter through exporta, then compares the
 * written columns with the log or the messages. Because files with errors are still written, one
 * case can check both the row it produces and the error it raises.
 */
#include "export/accounting/diaria_adiantamento.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/funcoes.h"
#include "data/validadores.h"
#include "export/engine/registry.h"
#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::accounting {
namespace {

// These are FICHA keys; the files write the organ and unit padded, so kPrefeitura rows show
// "02|003" and kCamara rows "01|001".
constexpr int kPrefeitura = 1;  // allocation of entity 1, organ 02 unit 3
constexpr int kCamara = 2;      // allocation of entity 2, organ 01 unit 1
// Only commitments on this classification reach DIARIA; commitment 21 of PerDiemsPaidInTheMonth
// uses 3.3.90.39.00 and is left out even though it was paid in May.
constexpr const char* kDiaria = "3.3.90.14.00";

// Built with valid check digits so the CPF checks pass; it is stored unmasked, and
// cpfCnpjMascaradoValido rejects this unmasked form.
const std::string kCpf = withCpfCheckDigits("302718465");

// Columns of a commitment that only some cases set.
struct Mais {
    // Default Values leave the columns empty; cases set only what they need with designated
    // initializers such as {.dtpag = pago}.
    Value anula{}, dtpag{}, pkempa{}, balco{};
};

// Seeds the allocations and suppliers that every TEST_F below relies on and offers one inserter
// per source table.
class DiariaAdiantamentoTest : public ExporterTest {
  protected:
    // Registering the exporters before any test body lets DIARIA, ADIANTAMENTO and the others run
    // through exporta.
    DiariaAdiantamentoTest() {
        registerDiariaAdiantamento();
        run.CheckFazComErros = true;  // files with errors are written, to be read back
        db.insert("DESDIS", {{"FICHA", kPrefeitura},
                             {"EMPRESA", 1},
                             {"ORGAO", "02"},
                             {"UNIDADE", "3"},
                             {"EXTRA", "N"}});
        db.insert("DESDIS", {{"FICHA", kCamara},
                             {"EMPRESA", 2},
                             {"ORGAO", "01"},
                             {"UNIDADE", "1"},
                             {"EXTRA", "N"}});
        // Supplier 1 carries registration "77", written as "0000000077" on advances. Supplier 2
        // has none, which produces the "Matricula ... não pode ser vazia" errors for its
        // commitments.
        db.insert("DESFOR", {{"CODIF", 1}, {"NOME", "Servidor"}, {"INSMF", kCpf}, {"MATRICULA", "77"}});
        db.insert("DESFOR", {{"CODIF", 2}, {"NOME", "Empresa"}, {"INSMF", "03507415000144"}});
    }

    // Inserts one DESPES row with VADEM taken from cents, so 30000 becomes "300.00". The process
    // numbers pair NEMPG with the commitment year: NEMPG 101 of 2014 gives SOLIC_NumProcesso
    // "00000000101/2014" and EMP_Numero "000101/2014".
    void empenho(int pk, int nempg, int ficha, Value datae, const char* tpem, int64_t centavos,
                 const char* catec, int codif = 1, Value produ = Value("Viagem a serviço"),
                 const Mais& mais = {}) {
        db.insert("DESPES", {{"PKEMP", pk},
                             {"NEMPG", nempg},
                             {"FICHA", ficha},
                             {"DATAE", datae},
                             {"TPEM", tpem},
                             {"VADEM", valor(centavos)},
                             {"PRODU", produ},
                             {"CATEC", catec},
                             {"CODIF", codif},
                             {"ANULA", mais.anula},
                             {"DTPAG", mais.dtpag},
                             {"PKEMPA", mais.pkempa},
                             {"BALCO_TCE", mais.balco}});
    }
    // A per-diem of the commitment `pk`, paid on 10/05/2014.
    void diaria(int pk, Value tipo, Value cpf, Value matricula, Value saida, Value chegada,
                const char* qtd = "1.0", const char* cargo = "12.34-56",
                Value motivo = Value("Reunião na capital")) {
        // VLR_TOTAL is always 30000 cents, hence "300.00" in every DIARIA row. For a servant row,
        // CARGOLEICRIACAO "LC 45/2009" appears as CFPESSUG_Codigo "0000452009" and
        // DATADOCUMENTODIARIA as "02/05/2014".
        db.insert("TCMCE_DIARIA", {{"PKEMP", pk},
                                   {"NUMSUB", 1},
                                   {"CPF", cpf},
                                   {"MATRICULA", matricula},
                                   {"TIPO_IDENTIF", tipo},
                                   {"DT_SAIDA", saida},
                                   {"DT_CHEGADA", chegada},
                                   {"VLR_TOTAL", valor(30000)},
                                   {"QTD", qtd},
                                   {"TIPODIARIA", "1 - Servidor"},
                                   {"NATUREZADIARIA", "01 - Viagem"},
                                   {"CARGO_CODIGO", cargo},
                                   {"DATADOCUMENTODIARIA", data(2014, 5, 2)},
                                   {"CARGOLEICRIACAO", "LC 45/2009"},
                                   {"CIDADE", "Cuiabá"},
                                   {"MOTIVO", motivo}});
    }
    // TIPO selects the file: "D" rows feed PRESTACAO_CONTAS_DIARIA, and "A" rows feed the advance
    // accountability files.
    void prestacao(int pk, Value dia, int64_t centavos, const char* tipo) {
        db.insert("DESPESAD", {{"PKEMP", pk},
                               {"NUMSUB", 1},
                               {"DTPRESTACAO", dia},
                               {"TOTALPRESTACAO", valor(centavos)},
                               {"TIPO", tipo}});
    }
    // Laws are always inserted for entity 1; only the nature "09-Adiantamento" counts as a law of
    // advances in the ADIANTAMENTO expectations.
    void lei(int numero, Value aprovada, const char* natureza = "09-Adiantamento") {
        db.insert("TCEMT_LEI", {{"EMPRESA", 1},
                                {"LEI_NUMERO", numero},
                                {"NATUREZA", natureza},
                                {"DATAAPROVACAO", aprovada}});
    }

    // Clearing CdsLog first makes log() and mensagens() show only this run's messages, which
    // matters when one test runs several exporters in turn.
    void exporta(engine::Exporter e) {
        run.CdsLog.clear();
        e(run);
    }
};

// A plain TEST has no fixture, so it registers the exporters itself before reading each layout as
// "name:type:size" entries.
TEST(DiariaAdiantamentoLayouts, FieldsOfEveryFile) {
    registerDiariaAdiantamento();
    const std::pair<const char*, const char*> files[] = {
        {"SOLICITACAO",
         "SOLIC_NumProcesso:string:16 SOLIC_Tipo:i4:0 SOLIC_DataProcesso:string:10 "
         "PESS_Matricula:string:10 SOLIC_Descricao:string:255 VEIC_Identificacao:string:30"},
        {"DIARIA",
         "SOLIC_NumProcesso:string:16 DIAR_IdentificBeneficiado:string:20 DIAR_IdentificTipo:i4:0 "
         "DIAR_DataSaida:string:10 DIAR_DataRetorno:string:10 DIAR_Valor:string:17 "
         "DIAR_QtdeDiaria:string:6 CFPESSD_TipoDiaria:string:1 CFPESSD_NaturezaDiaria:string:2 "
         "CFPESS_Codigo:string:7 CFPESSD_DataDocumentoDiaria:string:10 CFPESSUG_Codigo:string:10 "
         "DIAR_CidadeOrigem:string:50 DIAR_Destino:string:50 DIAR_Objetivo:string:120 "
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 "
         "DIAR_DataLiquidacao:string:10"},
        {"ANULACAO_ESTORNO_DIARIA",
         "SOLIC_NumProcesso:string:16 DIAR_IdentificBeneficiado:string:20 AEDIAR_Data:string:10 "
         "AEDIAR_Valor:string:17 AEDIAR_Motivo:string:120"},
        {"PRESTACAO_CONTAS_DIARIA",
         "SOLIC_NumProcesso:string:16 DIAR_IdentificBeneficiado:string:20 "
         "PCDIARIA_Data:string:10 PCDIARIA_Valor:string:17 PCDIARIA_Aprovada:string:1 "
         "PCDIARIA_MotivoNaoAprovacao:string:250 PCDIARIA_Providencias:string:250"},
        {"ADIANTAMENTO",
         "SOLIC_NumProcesso:string:16 PESS_Matricula:string:10 ADTO_Tipo:string:1 "
         "ADTO_Data:string:10 ADTO_DataLimite:string:10 ADTO_Valor:string:17 "
         "ADTO_Objetivo:string:120 LEI_Numero:string:10 DECR_Numero:string:10 "
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11"},
        {"DEVOLUCAO_ADIANTAMENTO",
         "SOLIC_NumProcesso:string:16 PESS_Matricula:string:10 ADTO_Tipo:string:1 "
         "DVADTO_Data:string:10 DVADTO_TipoDocumento:string:1 DVADTO_NumDocumento:string:10 "
         "DVADTO_Valor:string:17"},
        {"PRESTACAO_CONTAS_ADIANTAMENTO",
         "SOLIC_NumProcesso:string:16 PESS_Matricula:string:10 ADTO_Tipo:string:1 "
         "PCAD_Data:string:10 PCAD_Aprovada:string:1 PCAD_MotivoNaoAprovacao:string:250 "
         "PCAD_Providencias:string:250"},
        {"PRESTACAO_CONTAS_ADIANT_DOC",
         "SOLIC_NumProcesso:string:16 PESS_Matricula:string:10 PCADDOC_NumDocumento:string:44 "
         "PCADDOC_TipoDocumento:i4:0 ADTO_Tipo:string:1 PCAD_Data:string:10 "
         "PCADDOC_CPF_CNPJ:string:20 PCADDOC_Credor:string:80 PCADDOC_ObjetoDespesa:string:255 "
         "PCADDOC_Valor:string:17"},
        {"RECIBO_PAGTO_EVENTUAL",
         "RPGPS_Numero:string:10 CG_Identificacao:string:20 ORG_Codigo:string:2 "
         "UNOR_Codigo:string:3 EMP_Numero:string:11 LIQ_Numero:string:11 "
         "RCPGTOEV_DataEmissao:string:10 RCPGTOEV_Descricao:string:120 "
         "RCPGTOEV_ValorBruto:string:17 RCPGTOEV_ValorLiquido:string:17"},
    };
    for (auto [file, fields] : files) {
        // Names the file in any failure message from the two checks that follow.
        SCOPED_TRACE(file);
        EXPECT_EQ(layoutText(file), fields);
        EXPECT_NE(engine::exporterRegistry().find(file), nullptr);
    }
}

// Checks the shared formatters directly, without the database.
TEST(DiariaAdiantamentoValores, WrittenAlikeByEveryFile) {
    // Who receives a per-diem: kind, registration, CPF -> identification.
    const struct {
        const char* tipo;
        const char* matricula;
        const char* cpf;
        const char* esperado;
    } beneficiados[] = {
        {"2", "123", "302.718.465-00", "30271846500"},
        {"1", "123", "302.718.465-00", "0000000123"},
        {" 1", "MAT-45", "", "0000000045"},
        {"1", "", "30271846500", ""},
        {"1", "sem", "30271846500", ""},
        {"2", "123", "", ""},
        {"", "123", "30271846500", ""},
        {"3", "123", "30271846500", ""},
    };
    // A kind of "2" writes the CPF's digits and a kind of "1" writes the registration's digits
    // padded to ten. The kind is read past a leading space, so " 1" with "MAT-45" gives
    // "0000000045". A registration or CPF with no digits, an empty kind and kind "3" all give an
    // empty identification.
    for (const auto& b : beneficiados)
        EXPECT_EQ(identificacaoBeneficiado(b.tipo, b.matricula, b.cpf), b.esperado)
            << b.tipo << "|" << b.matricula << "|" << b.cpf;

    // Six digits become "dddd.dd" with or without punctuation in the source, so "12.34-56" and
    // "123456" both give "1234.56". Any other count keeps just the digits, so "2521.05.1" gives
    // "2521051".
    for (auto [codigo, esperado] : {std::pair{"12.34-56", "1234.56"}, {"123456", "1234.56"},
                                    {"41105", "41105"}, {"2521.05.1", "2521051"}, {"", ""}})
        EXPECT_EQ(codigoCargo(codigo), esperado) << codigo;

    for (auto [catec, esperado] : {std::pair{"3.3.90.30.00", "1"}, {"3.3.90.30", "1"},
                                   {"3.3.90.39.00", "2"}, {"3.3.90.3", "2"}, {"", "2"}})
        EXPECT_EQ(tipoAdiantamento(catec), esperado) << catec;

    // The number is padded to eleven digits before "/year"; registrations are padded to ten, and a
    // blank one stays empty.
    EXPECT_EQ(numeroProcesso("172", "2014"), "00000000172/2014");
    EXPECT_EQ(matriculaPessoa("45"), "0000000045");
    EXPECT_EQ(matriculaPessoa("  "), "");

    // Validity needs both the mask and correct check digits. A changed last digit, a six-digit
    // document and the unmasked kCpf all fail.
    const std::string cnpj = MascaraCnpjCpfCei(withCnpjCheckDigits("035074150001"));
    for (auto [doc, valido] :
         {std::pair{MascaraCnpjCpfCei(kCpf), true}, {MascaraCnpjCpfCei("30271846501"), false},
          {cnpj, true}, {MascaraCnpjCpfCei("03507415000145"), false},
          {MascaraCnpjCpfCei("000457"), false}, {std::string(kCpf), false}})
        EXPECT_EQ(cpfCnpjMascaradoValido(doc), valido) << doc;
}

// The per-diems paid in May: the beneficiary by the kind of identification, the post's data of
// a servant only, the dates and their check, the numbers with the commitment's year.
TEST_F(DiariaAdiantamentoTest, PerDiemsPaidInTheMonth) {
    // Rows are selected by DTPAG in May 2014, as the rows paid in April show by being left out.
    const Value pago = data(2014, 5, 10);
    struct Caso {
        Value tipo, cpf, matricula, saida, chegada;
        const char* qtd;
        const char* cargo;
    };
    // Case i becomes commitment PKEMP i with NEMPG 100 + i, so case 3 is written as
    // "00000000103/2014" and logged as "Empenho: 103".
    const Caso casos[] = {
        // 1: by CPF, the post's columns empty.
        {Value("2"), Value(kCpf), Value("123"), data(2014, 5, 5), data(2014, 5, 6), "1.0",
         "12.34-56"},
        // 2: by registration, 2.5 days, the post's code of six digits.
        {Value("1"), Value(kCpf), Value("123"), data(2014, 5, 5), data(2014, 5, 7), "2.5",
         "12.34-56"},
        // 3: returns before it leaves: an error, the row written.
        {Value("1"), Value(kCpf), Value("124"), data(2014, 5, 9), data(2014, 5, 8), "1.0",
         "41105"},
        // 4: no return date: nothing to compare.
        {Value("1"), Value(kCpf), Value("125"), data(2014, 5, 9), Value(), "1.0", "41105"},
        // 5: the trip of a commitment of 2014 leaves in January 2015.
        {Value("2"), Value(kCpf), Value(), data(2015, 1, 5), data(2015, 1, 6), "1.0", ""},
        // 6: no kind of identification; 7: a servant without registration.
        {Value(), Value(kCpf), Value("126"), data(2014, 5, 5), data(2014, 5, 5), "0.5", ""},
        {Value("1"), Value(kCpf), Value(), data(2014, 5, 5), data(2014, 5, 5), "0.5", ""},
    };
    int pk = 0;
    for (const Caso& c : casos) {
        ++pk;
        // Every case uses the same May commitment of 300.00 on kDiaria for supplier 1, so only the
        // per-diem columns differ between rows.
        empenho(pk, 100 + pk, kPrefeitura, data(2014, 5, 2), "OR", 30000, kDiaria, 1,
                Value("Diárias"), {.dtpag = pago});
        diaria(pk, c.tipo, c.cpf, c.matricula, c.saida, c.chegada, c.qtd, c.cargo);
    }
    // Paid in April, or not a per-diem: out of the file.
    empenho(20, 120, kPrefeitura, data(2014, 4, 2), "OR", 30000, kDiaria, 1, Value("Diárias"),
            {.dtpag = data(2014, 4, 30)});
    // Paid on 30/04/2014, so it falls outside the May file.
    diaria(20, Value("2"), Value(kCpf), Value(), data(2014, 4, 5), data(2014, 4, 6));
    empenho(21, 121, kPrefeitura, data(2014, 5, 2), "OR", 30000, "3.3.90.39.00", 1,
            Value("Serviços"), {.dtpag = pago});
    diaria(21, Value("2"), Value(kCpf), Value(), data(2014, 5, 5), data(2014, 5, 6));
    // The client's city fills DIAR_CidadeOrigem in every row, while CIDADE of the per-diem fills
    // DIAR_Destino.
    db.script("UPDATE CADCLI SET CID = 'Santa Aurora';");

    exporta(DIARIA);
    // A row identified by CPF writes only its digits.
    const std::string cpf = OnlyDigit(kCpf);
    // Case 1 (kind 2) and case 6 (no kind, written as 0) leave the six post columns empty. Case 4,
    // which has no return date, writes "00/00/0000". Case 5 keeps "/2014" although its trip is in
    // 2015. Cases 3, 6 and 7 are written despite their errors.
    EXPECT_EQ(colunas("DIARIA.XML"),
              (Lines{
                  "00000000101/2014|" + cpf +
                      "|2|05/05/2014|06/05/2014|300.00|1.0||||||Santa Aurora|Cuiabá|Reunião na "
                      "capital|02|003|000101/2014|10/05/2014",
                  "00000000102/2014|0000000123|1|05/05/2014|07/05/2014|300.00|2.5|1|01|1234.56|"
                  "02/05/2014|0000452009|Santa Aurora|Cuiabá|Reunião na "
                  "capital|02|003|000102/2014|10/05/2014",
                  "00000000103/2014|0000000124|1|09/05/2014|08/05/2014|300.00|1.0|1|01|41105|02/"
                  "05/2014|0000452009|Santa Aurora|Cuiabá|Reunião na "
                  "capital|02|003|000103/2014|10/05/2014",
                  "00000000104/2014|0000000125|1|09/05/2014|00/00/0000|300.00|1.0|1|01|41105|02/"
                  "05/2014|0000452009|Santa Aurora|Cuiabá|Reunião na "
                  "capital|02|003|000104/2014|10/05/2014",
                  "00000000105/2014|" + cpf +
                      "|2|05/01/2015|06/01/2015|300.00|1.0||||||Santa Aurora|Cuiabá|Reunião na "
                      "capital|02|003|000105/2014|10/05/2014",
                  "00000000106/2014||0|05/05/2014|05/05/2014|300.00|0.5||||||Santa "
                  "Aurora|Cuiabá|Reunião na capital|02|003|000106/2014|10/05/2014",
                  "00000000107/2014||1|05/05/2014|05/05/2014|300.00|0.5|1|01||02/05/"
                  "2014|0000452009|Santa Aurora|Cuiabá|Reunião na "
                  "capital|02|003|000107/2014|10/05/2014",
              }));
    // Each log line has the form "ERRO|n|message|hint"; here n is 3, 6 and 7, the cases that raise
    // the errors, and every line ends with this hint.
    const std::string dica = "Módulo Contas > Liquidação > Diárias";
    EXPECT_EQ(log(), (Lines{
                         "ERRO|3|O conteúdo do campo Data de Retorno \"08/05/2014\" não pode ser "
                         "menor que o conteúdo do campo Data de Saida \"09/05/2014\" - Nº "
                         "Empenho: 103|" + dica,
                         "ERRO|6|Tipo de Identificação do Funcionário não pode ser vazio (Nº "
                         "Empenho: 106 - CPF: " + kCpf +
                             "). Alguns campos deste xml necessitam desta informação para serem "
                             "preenchidos.|" + dica,
                         "ERRO|7|A Matricula ou CPF do Funcionário não pode ser vazio (CPF: " +
                             kCpf + ")|" + dica,
                     }));
}

// The accountability of per-diems ('D' only) numbers them as the grant does, whenever the trip
// leaves, with the beneficiary's checks; an empty objective is the grant's error.
TEST_F(DiariaAdiantamentoTest, AccountabilityOfPerDiemsAndTheObjective) {
    // Commitment 1 is dated April and paid in May, its trip leaves in 2015 and its motive is
    // empty. It is still numbered "31/2014" in both files.
    empenho(1, 31, kPrefeitura, data(2014, 4, 28), "OR", 30000, kDiaria, 1, Value("Diárias"),
            {.dtpag = data(2014, 5, 2)});
    diaria(1, Value("1"), Value(kCpf), Value("88"), data(2015, 1, 3), data(2015, 1, 4), "1.0",
           "", Value());
    prestacao(1, data(2014, 5, 20), 29000, "D");
    // This per-diem has no registration under kind 1, so its accountability is written with an
    // empty identification and an error.
    empenho(2, 32, kPrefeitura, data(2014, 5, 2), "OR", 30000, kDiaria);
    diaria(2, Value("1"), Value(kCpf), Value(), data(2014, 5, 3), data(2014, 5, 4));
    prestacao(2, data(2014, 5, 21), 30000, "D");
    // An advance's accountability is not a per-diem's.
    empenho(3, 33, kPrefeitura, data(2014, 5, 2), "OR", 30000, kDiaria);
    // Commitment 3 is accounted for with TIPO "A", so PRESTACAO_CONTAS_DIARIA skips it.
    diaria(3, Value("2"), Value(kCpf), Value(), data(2014, 5, 3), data(2014, 5, 4));
    prestacao(3, data(2014, 5, 21), 30000, "A");

    // PCDIARIA_Valor comes from TOTALPRESTACAO (29000 cents gives "290.00"), Aprovada is "S" and
    // the two reason columns stay empty.
    exporta(PRESTACAO_CONTAS_DIARIA);
    EXPECT_EQ(colunas("PRESTACAO_CONTAS_DIARIA.XML"),
              (Lines{"00000000031/2014|0000000088|20/05/2014|290.00|S||",
                     "00000000032/2014||21/05/2014|300.00|S||"}));
    // Unlike log() lines, these lines carry neither a row number nor a hint.
    EXPECT_EQ(mensagens(),
              (Lines{"ERRO|A Matricula ou CPF do Funcionário não pode ser vazio (CPF: " + kCpf +
                     ")"}));

    // Only commitment 1 has a DTPAG, so it alone reaches DIARIA; its empty motive becomes an empty
    // DIAR_Objetivo and fails the required-field check.
    exporta(DIARIA);
    EXPECT_EQ(colunas("DIARIA.XML", {"SOLIC_NumProcesso", "EMP_Numero", "DIAR_Objetivo"}),
              (Lines{"00000000031/2014|000031/2014|"}));
    EXPECT_EQ(mensagens(),
              (Lines{"ERRO|O conteúdo do campo \"DIAR_Objetivo\" (\"\") é obrigatório e deve "
                     "estar preenchido com um valor válido"}));
}

// A per-diem commitment cancelled in part: the beneficiary's CPF or CNPJ masked and checked.
TEST_F(DiariaAdiantamentoTest, CancellationsOfPerDiemsCheckTheBeneficiary) {
    // A CNPJ with valid check digits, to show that a company beneficiary is also accepted.
    const std::string cnpj = withCnpjCheckDigits("035074150001");
    std::string cpfErrado = kCpf;
    // Bumping the last digit (9 wraps to 0) breaks the check digit; for example, a CPF ending in 0
    // ends in 1 instead.
    cpfErrado.back() = cpfErrado.back() == '9' ? '0' : static_cast<char>(cpfErrado.back() + 1);
    // The CPF is written masked when given. Otherwise the registration is written as it is and
    // reported as invalid, and with neither one the column is empty and reported as missing.
    const struct {
        Value cpf, matricula;
        std::string escrito;
        const char* erro;  // the end of the message, none when clean
    } casos[] = {
        {Value(kCpf), Value("123"), MascaraCnpjCpfCei(kCpf), nullptr},
        {Value(cnpj), Value(), MascaraCnpjCpfCei(cnpj), nullptr},
        {Value(), Value("123456"), "123456", " Inválido"},
        {Value(cpfErrado), Value(), MascaraCnpjCpfCei(cpfErrado), " Inválido"},
        {Value(), Value(), "", " não pode ser vazio"},
    };
    int pk = 0;
    Lines esperadas, erros;
    for (const auto& c : casos) {
        ++pk;
        // ANULA of 5000 cents becomes AEDIAR_Valor "50.00", and AEDIAR_Data is the commitment's
        // DATAE, 06/05/2014.
        empenho(pk, 40 + pk, kPrefeitura, data(2014, 5, 6), "OR", 30000, kDiaria, 1,
                Value("Diárias"), {.anula = valor(5000)});
        diaria(pk, Value("2"), c.cpf, c.matricula, data(2014, 5, 7), data(2014, 5, 8));
        // 40 + pk always has two digits here, so nine zeros before it make the eleven digits of
        // the process number.
        esperadas.push_back("000000000" + std::to_string(40 + pk) + "/2014|" + c.escrito +
                            "|06/05/2014|50.00|Reunião na capital");
        // The message runs straight on from the commitment number, so pk 3 gives "Empenho N.º: 43
        // Inválido".
        if (c.erro)
            erros.push_back("ERRO|" + std::to_string(pk) +
                            "|CPF do Beneficiado da Liquidação (Empenho N.º: " +
                            std::to_string(40 + pk) + c.erro +
                            "|Módulo Contas > Despesas > Liquidação > Diaria ");
    }
    // Nothing cancelled: out of the file.
    empenho(9, 49, kPrefeitura, data(2014, 5, 6), "OR", 30000, kDiaria, 1, Value("Diárias"),
            {.anula = valor(0)});
    // ANULA of zero means nothing was cancelled, so commitment 9 is not written.
    diaria(9, Value("2"), Value(kCpf), Value(), data(2014, 5, 7), data(2014, 5, 8));

    exporta(ANULACAO_ESTORNO_DIARIA);
    EXPECT_EQ(colunas("ANULACAO_ESTORNO_DIARIA.XML"), esperadas);
    EXPECT_EQ(log(), erros);
}

// The advances of May 2016: the last day of the month, the kind by the classification, the law
// of advances (number and year of the first approved), the registration and objective checks.
TEST_F(DiariaAdiantamentoTest, AdvancesGrantedInTheMonth) {
    // The client row and run.Ano both move to 2016, and every expected number ends in "/2016".
    db.script("UPDATE CADCLI SET MEXER = 2016;");
    run.Ano = "2016";
    // The later law typed first: the register's order is not the approval's.
    lei(1300, data(2013, 6, 1));
    // 1150 is the earliest approved law of nature 09, so every row writes "01150/2011". Law 1400
    // is older but of another nature, and it is ignored.
    lei(1150, data(2011, 3, 15));
    lei(1400, data(2010, 1, 1), "03-Lei Ordinária");
    // Kind "1" comes from 3.3.90.30.00, and ADTO_DataLimite is the last day of the commitment's
    // month, 31/05/2016.
    empenho(1, 7, kPrefeitura, data(2016, 5, 3), "AD", 150000, "3.3.90.30.00", 1,
            Value("Material de expediente"));
    // Supplier 2 has no registration, so PESS_Matricula is empty and an error is reported, yet the
    // row is written.
    empenho(2, 8, kPrefeitura, data(2016, 5, 4), "AD", 80000, "3.3.90.39.00", 2,
            Value("Serviços miúdos"));
    // An empty PRODU leaves ADTO_Objetivo empty and reports the "Histórico" error.
    empenho(3, 9, kPrefeitura, data(2016, 5, 5), "AD", 10000, "3.3.90.39.00", 1, Value());
    // Not an advance, or of another month.
    empenho(4, 10, kPrefeitura, data(2016, 5, 5), "OR", 10000, "3.3.90.30.00");
    empenho(5, 11, kPrefeitura, data(2016, 4, 30), "AD", 10000, "3.3.90.30.00");

    exporta(ADIANTAMENTO);
    EXPECT_EQ(colunas("ADIANTAMENTO.XML"),
              (Lines{"00000000007/2016|0000000077|1|03/05/2016|31/05/2016|1500.00|Material de "
                     "expediente|01150/2011||02|003|000007/2016",
                     "00000000008/2016||2|04/05/2016|31/05/2016|800.00|Serviços "
                     "miúdos|01150/2011||02|003|000008/2016",
                     "00000000009/2016|0000000077|2|05/05/2016|31/05/2016|100.00||01150/"
                     "2011||02|003|000009/2016"}));
    EXPECT_EQ(mensagens(),
              (Lines{"ERRO|Matricula do Fornecedor/Servidor não pode ser vazia (Empenho n.º 8)",
                     "ERRO|Histórico do Empenho não pode ser vazia (Empenho n.º 9)"}));
}

TEST_F(DiariaAdiantamentoTest, AdvanceWithoutALawOfAdvances) {
    // With only a law of nature 03, LEI_Numero stays empty and "Lei/Ano" is reported.
    lei(1400, data(2010, 1, 1), "03-Lei Ordinária");
    empenho(1, 7, kPrefeitura, data(2014, 5, 3), "AD", 150000, "3.3.90.30.00");
    exporta(ADIANTAMENTO);
    EXPECT_EQ(colunas("ADIANTAMENTO.XML", {"SOLIC_NumProcesso", "LEI_Numero"}),
              (Lines{"00000000007/2014|"}));
    EXPECT_EQ(mensagens(), (Lines{"ERRO|Lei/Ano não pode ser vazio"}));
}

// An advance of April returned in May and accounted for in May with two documents; another
// accounted for without documents.
TEST_F(DiariaAdiantamentoTest, ReturnAndAccountabilityOfAdvances) {
    // An advance of April whose accountability is dated in May still appears in the May files.
    empenho(1, 7, kPrefeitura, data(2014, 4, 22), "AD", 150000, "3.3.90.30.00");
    prestacao(1, data(2014, 5, 20), 140000, "A");
    db.insert("DESPESADDOC", {{"PKEMP", 1},
                              {"NUMSUB", 1},
                              {"DOCUM", "NF 10"},
                              {"NOME", "Papelaria Central"},
                              {"PRODU", "Papel"},
                              {"TOTAL", valor(100000)}});
    db.insert("DESPESADDOC", {{"PKEMP", 1},
                              {"NUMSUB", 1},
                              {"DOCUM", "000123"},
                              {"NOME", "Gráfica Lima"},
                              {"PRODU", "Impressos"},
                              {"TOTAL", valor(40000)}});
    // A "DA" commitment of -100.00 whose PKEMPA points at commitment 1. The return is written
    // under the advance's number and registration, with NEMPG 30 as the document and the value as
    // "100.00".
    empenho(2, 30, kPrefeitura, data(2014, 5, 28), "DA", -10000, "3.3.90.30.00", 1,
            Value("Devolução do saldo"), {.pkempa = Value(1)});
    // Supplier 2 with no documents, accounted for in full on 29/05.
    empenho(3, 8, kPrefeitura, data(2014, 5, 2), "AD", 50000, "3.3.90.39.00", 2);
    prestacao(3, data(2014, 5, 29), 50000, "A");

    exporta(DEVOLUCAO_ADIANTAMENTO);
    EXPECT_EQ(colunas("DEVOLUCAO_ADIANTAMENTO.XML"),
              (Lines{"00000000007/2014|0000000077|1|28/05/2014|2|30|100.00"}));
    // The return row raises no message at all.
    EXPECT_TRUE(log().empty());

    // The accountability date comes from DTPRESTACAO, and the advance's kind repeats in ADTO_Tipo.
    exporta(PRESTACAO_CONTAS_ADIANTAMENTO);
    EXPECT_EQ(colunas("PRESTACAO_CONTAS_ADIANTAMENTO.XML"),
              (Lines{"00000000007/2014|0000000077|1|20/05/2014|S||",
                     "00000000008/2014||2|29/05/2014|S||"}));
    EXPECT_EQ(mensagens(),
              (Lines{"ERRO|Matricula do Fornecedor/Servidor não pode ser vazia (Empenho n.º 8)"}));

    // Each DESPESADDOC row gives one line with type 9 and its TOTAL. An advance with no documents
    // still gives one line, with empty document columns and "0.00".
    exporta(PRESTACAO_CONTAS_ADIANT_DOC);
    EXPECT_EQ(colunas("PRESTACAO_CONTAS_ADIANT_DOC.XML"),
              (Lines{"00000000007/2014|0000000077|NF 10|9|1|20/05/2014||Papelaria "
                     "Central|Papel|1000.00",
                     "00000000007/2014|0000000077|000123|9|1|20/05/2014||Gráfica "
                     "Lima|Impressos|400.00",
                     "00000000008/2014|||9|2|29/05/2014||||0.00"}));
}

// The requests behind the month's advances and per-diems.
TEST_F(DiariaAdiantamentoTest, RequestsOfAdvancesAndPerDiems) {
    // The liquidation in VIEWLIQ, paid on 06/05, supplies this advance's SOLIC_DataProcesso.
    empenho(1, 7, kPrefeitura, data(2014, 5, 3), "AD", 150000, "3.3.90.30.00", 1,
            Value("Material de expediente"));
    db.insert("VIEWLIQ", {{"PKEMP", 1},
                          {"NUMSUB", 1},
                          {"DATAE", data(2014, 5, 4)},
                          {"DTPAG", data(2014, 5, 6)},
                          {"VADEM", valor(150000)}});
    // No liquidation, no registration and no description: the date, registration and description
    // are written empty, and two errors are reported.
    empenho(2, 8, kPrefeitura, data(2014, 5, 5), "AD", 10000, "3.3.90.30.00", 2, Value());
    empenho(3, 9, kPrefeitura, data(2014, 5, 6), "OR", 30000, kDiaria, 1, Value("Diárias"),
            {.dtpag = data(2014, 5, 9)});
    // The per-diem request comes first in the file, with kind 1, the payment date 09/05 and the
    // motive as its description; VEIC_Identificacao is a single space in every row.
    diaria(3, Value("2"), Value(kCpf), Value("55"), data(2014, 5, 7), data(2014, 5, 8));

    exporta(SOLICITACAO);
    EXPECT_EQ(colunas("SOLICITACAO.XML"),
              (Lines{"00000000009/2014|1|09/05/2014|0000000055|Reunião na capital| ",
                     "00000000007/2014|2|06/05/2014|0000000077|Material de expediente| ",
                     "00000000008/2014|2|||| "}));
    EXPECT_EQ(
        mensagens(),
        (Lines{"ERRO|Matricula do Fornecedor/Servidor não pode ser vazia (Empenho n.º 8)",
               "ERRO|Descrição da Solicitação não pode ser vazia (Empenho n.º 8)"}));
}

// The receipts of services paid to persons: a liquidation of the month on a receipt, on one of
// the accounts of such services, paid; every entity's when every entity is chosen.
TEST_F(DiariaAdiantamentoTest, ReceiptsOfOccasionalPayments) {
    // The classification's name becomes RCPGTOEV_Descricao.
    db.insert("TABCATEC", {{"CATEC", "3.3.90.36.00"}, {"NOME", "Serviços de pessoa física"}});
    struct Recibo {
        int pk, ficha;
        const char* balco;
        const char* doc;
        Value liquidada;
        bool pago;
    };
    // Each receipt is a commitment of April with one liquidation. Only the first two meet every
    // condition: a May liquidation, a document starting "RECIBO", an accepted BALCO_TCE account
    // and a payment.
    const Recibo recibos[] = {
        {1, kPrefeitura, "33390360100", "RECIBO", data(2014, 5, 7), true},
        {2, kCamara, "33390300000", "RECIBO 12", data(2014, 5, 8), true},
        // Out: not paid, another account, not a receipt, liquidated in April.
        {3, kPrefeitura, "33390360100", "RECIBO", data(2014, 5, 7), false},
        {4, kPrefeitura, "33390140000", "RECIBO", data(2014, 5, 7), true},
        {5, kPrefeitura, "33390360100", "NOTA FISCAL", data(2014, 5, 7), true},
        {6, kPrefeitura, "33390360100", "RECIBO", data(2014, 4, 7), true},
    };
    for (const Recibo& r : recibos) {
        empenho(r.pk, 50 + r.pk, r.ficha, data(2014, 4, 1), "OR", 35000, "3.3.90.36.00", 1,
                Value("Serviços de pedreiro"), {.balco = Value(r.balco)});
        // DOC tells a receipt from an invoice, and DATAE gives the liquidation month.
        db.insert("VIEWLIQ", {{"PKEMP", r.pk},
                              {"NUMSUB", 1},
                              {"DATAE", r.liquidada},
                              {"VADEM", valor(35000)},
                              {"DOC", r.doc}});
        db.insert("DESSUB", {{"PKEMP", r.pk}, {"NUMSUB", 1}, {"NUMLIQ", 1}});
        // An unpaid liquidation gets no payment order, so case 3 is left out.
        if (!r.pago) continue;
        // ORDPGSEQ 200 + pk is written as RPGPS_Numero, hence 201 and 202.
        db.insert("ORDPAG", {{"ORDPG", r.pk}, {"DTPAG", data(2014, 5, 10)}, {"ORDPGSEQ", 200 + r.pk}});
        db.insert("SUBORD", {{"PKEMP", r.pk}, {"NUMSUB", 1}, {"ORDPG", r.pk}});
        // VALOR is 35000 - 5000 * pk, so 300.00 for pk 1 and 250.00 for pk 2; both the gross and
        // the net values show this amount.
        db.insert("RATEIO_PAGAMENTO", {{"ORDPG", r.pk},
                                       {"PKEMP", r.pk},
                                       {"NUMSUB", 1},
                                       {"DTLAN", data(2014, 5, 10)},
                                       {"VALOR", valor(35000 - 5000 * r.pk)}});
    }
    const std::string cpf = MascaraCnpjCpfCei(kCpf);
    // Supplier 1's masked CPF fills CG_Identificacao, and NUMLIQ 1 gives LIQ_Numero "000001/2014".
    const std::string prefeitura = "201|" + cpf +
                                   "|02|003|000051/2014|000001/2014|10/05/2014|Serviços de "
                                   "pessoa física|300.00|300.00";
    const std::string camara = "202|" + cpf +
                               "|01|001|000052/2014|000001/2014|10/05/2014|Serviços de pessoa "
                               "física|250.00|250.00";
    // Entidade "0" writes both entities' receipts, entity 1's first; "1" and "2" each write only
    // their own.
    for (auto [entidade, esperado] : {std::pair{"1", Lines{prefeitura}},
                                      {"2", Lines{camara}}, {"0", Lines{prefeitura, camara}}}) {
        SCOPED_TRACE(entidade);
        run.Entidade = entidade;
        exporta(RECIBO_PAGTO_EVENTUAL);
        EXPECT_EQ(colunas("RECIBO_PAGTO_EVENTUAL.XML"), esperado);
    }
}

}  // namespace
}  // namespace aplicmt::accounting
