/*
 * Tests for the exporters that write laws, amendments, decrees, legislative decrees, officials'
 * pay, the officials' register, their activity periods and their declared assets. The fixture
 * helpers lei, responsavel and periodo insert register rows, and pdf drops a file into the run's
 * output folder. Each test then picks a generation type with tipo, calls one exporter on run, and
 * reads the written file back with colunas or rows. It reads the logged lines back with log or
 * mensagens. Several tests run more than one exporter or generation type in turn on the same run
 * and database, so rows and PDFs inserted earlier stay visible to the later calls.
 */
#include "export/procurement_assets/legislacao.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/funcoes.h"
#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::procurement {
namespace {

using accounting::data;
using accounting::ExporterTest;
using accounting::valor;
using engine::GenerationType;
using Lines = std::vector<std::string>;

// Hint text that ends the responsible-official error lines; expected log lines are built by
// appending it after the last "|".
const char* const kDicaResponsavel =
    "Entre no Menu Aplic > Lançamento Manual > Menu 11 - Responsável > Cadastro de Responsáveis.";

// The legislation and official files of the city hall (entity 1), May 2014 unless a test
// changes the run; files with errors are written too, to be read back.
class LegislacaoTest : public ExporterTest {
  protected:
    LegislacaoTest() { run.CheckFazComErros = true; }

    // A law of the city hall as the register stores it: municipal, published the day after its
    // approval in the official gazette, typed the day it was published; then `mais`.
    void lei(int numero, const char* natureza, Value aprovada,
             std::initializer_list<testing::Col> mais = {}) {
        // The publication date is the approval date's serial plus one, so a law approved on
        // 06/05/2014 is published, and typed, on 07/05/2014, as LEI_DataPublicacao shows in the
        // tests below.
        const Date d = aprovada.asDate();
        const Value publicada = Value(Date::fromSerial(d.serial() + 1));
        // EMPRESA is always 1 here; a test that needs another entity overrides it through `mais`.
        db.insert("TCEMT_LEI", {{"EMPRESA", 1},
                                {"LEI_NUMERO", numero},
                                {"ESFERA", "3-Municipal"},
                                {"NATUREZA", natureza},
                                {"DATAAPROVACAO", aprovada},
                                {"LEI_ALTERA", "N"},
                                {"LEI_DATAPUBLICACAO", publicada},
                                {"LEI_VEICCOMUNICACAO", "Diário Oficial dos Municípios"},
                                {"DATACADASTRO", publicada}});
        // Each extra column is applied by an UPDATE keyed on LEI_NUMERO after the insert, so law
        // numbers must be unique within a test or every law with that number changes. Passing
        // Value() stores a null, which is how a missing publication date is made.
        for (const auto& c : mais)
            db.conn().execute(
                std::string("UPDATE TCEMT_LEI SET ") + c.name + " = ? WHERE LEI_NUMERO = ?",
                {c.value, Value(numero)});
    }

    // An official with a complete register, known by the registration number; then `mais`.
    void responsavel(const char* matricula, std::initializer_list<testing::Col> mais = {}) {
        // The defaults pass every check seen below: the RG has the 999999999/AAA-AA form, both
        // phones are masked, and this CPF is accepted by the identification test. Type "1 -
        // SERVIDOR" makes the official known by the registration number.
        db.insert("TCEMT_RESP", {{"PESS_MATRICULA", matricula},
                                 {"NOME", "Fulano de Tal"},
                                 {"RG", "123456789/SSP-MT"},
                                 {"CASADO", "NÃO"},
                                 {"NOMEMAE", "Maria de Tal"},
                                 {"ENDERECO", "Rua A, 1"},
                                 {"BAIRRO", "Centro"},
                                 {"CEP", "78590-000"},
                                 {"FONE", "(65)3321-4455"},
                                 {"CELULAR", "(65)9912-3344"},
                                 {"EMAIL", "fulano@aurora.mt.gov.br"},
                                 {"CPF", "123.456.789-09"},
                                 {"TIPO", "1 - SERVIDOR"}});
        // Same update mechanism as in lei, keyed on the registration number, so a null here blanks
        // a column such as the mobile phone.
        for (const auto& c : mais)
            db.conn().execute(
                std::string("UPDATE TCEMT_RESP SET ") + c.name + " = ? WHERE PESS_MATRICULA = ?",
                {c.value, Value(matricula)});
    }

    // An activity period: "1" a start, "2" an end; its code.
    int periodo(const char* matricula, const char* tipoResp, const char* tipoAtiv, Value quando,
                const char* ordenador = "NÃO") {
        // Codes come from a per-test counter, pre-incremented so the first period of a test gets
        // 1. The tests expect the sequence numbers in the period and asset files to follow these
        // codes, e.g. RESPPA_201405_00001 for the first period.
        db.insert("TCEMT_RESPATIV", {{"CODIGO", ++codigo_},
                                     {"PESS_MATRICULA", matricula},
                                     {"TIPO_RESP", tipoResp},
                                     {"TIPO_ATIV", tipoAtiv},
                                     {"DATA_REF", quando},
                                     {"ORG_CODIGO", "03"},
                                     {"ORDENADOR", ordenador}});
        // The code is returned so TCEMT_RESPBEM rows can point at their period through CODATIV.
        return codigo_;
    }

    // Writes a small file under the exact name given, creating the output folder first because no
    // exporter may have made it yet; the tests only rely on the file existing.
    void pdf(const std::string& nome) {
        std::filesystem::create_directories(run.outputFolder());
        std::ofstream(run.outputFolder() / nome) << "%PDF";
    }

  private:
    // Starts at 0 in every test, since gtest builds a fresh fixture for each TEST_F.
    int codigo_ = 0;
};

// Each layout is a space-separated list of name:type:size. These pin the column order and widths
// that colunas and rows read back in the tests below.
TEST_F(LegislacaoTest, LayoutsOfTheNineFiles) {
    EXPECT_EQ(accounting::layoutText("LEI.XML"),
              "LEI_Numero:string:10 LEI_EsferaOrigem:string:1 LEI_Natureza:i4:0 "
              "LEI_DataAprovacao:string:10 LEI_Altera:string:1 LEI_NomeArqPDF:string:20 "
              "LEI_DataPublicacao:string:10 LEI_VeicComunicacao:string:255");
    EXPECT_EQ(accounting::layoutText("LEI_ALTERADA.XML"),
              "Lei_Numero:string:10 Lei_NumeroAltera:string:10 Lei_Tipo:string:1");
    EXPECT_EQ(accounting::layoutText("DECRETO.XML"),
              "DECR_Numero:string:10 LEI_Numero:string:10 DECR_Data:string:10 "
              "DECR_Tipo:string:1 DECR_NomeArqPDF:string:21 LEI_NumeroDecrAlterado:string:10 "
              "DECR_NumeroAlterado:string:10 DECR_DataPublicacao:string:10 "
              "DECR_VeicComunicacao:string:255");
    EXPECT_EQ(accounting::layoutText("DECRETO_LEGISLATIVO.XML"),
              "DECRL_Exercicio:string:4 DECRL_Data:string:10 DECRL_DecisaoCamara:i4:0");
    EXPECT_EQ(accounting::layoutText("REMUNERACAO_RESPONSAVEL.XML"),
              "LEI_Numero:string:10 TRESP_Codigo:string:2 RMRESP_Data:string:10 "
              "RMRESP_ValSubsidio:string:17");
    EXPECT_EQ(accounting::layoutText("RESPONSAVEL.XML"),
              "RESP_IdentificResponsavel:string:20 RESP_RG:string:20 RESP_Casado:string:1 "
              "RESP_ConjugeNome:string:60 RESP_ConjugeCPF:string:14 RESP_NomePai:string:60 "
              "RESP_NomeMae:string:60 RESP_Endereco:string:50 RESP_Complemento:string:20 "
              "RESP_Bairro:string:30 RESP_CEP:string:9 RESP_Fone:string:20 "
              "RESP_CelFone:string:20 RESP_Email:string:70 RESP_IdentificTipo:i4:0 "
              "RESP_NumCRC:string:16");
    EXPECT_EQ(accounting::layoutText("RESPONSAVEL_PERIODO_ATIVIDADE.XML"),
              "RESP_IdentificResponsavel:string:20 TRESP_Codigo:string:2 RESPPA_Tipo:string:1 "
              "RESPPA_Data:string:10 ORG_Codigo:string:2 RESPPA_OrdenadorDespesa:string:1 "
              "RESPPA_NomeArqPDF:string:23 RESPPA_PlanoTrabalh_NomeArqPDF:string:23");
    EXPECT_EQ(accounting::layoutText("RESPONSAVEL_DECLARACAO_BEM.XML"),
              "RESP_IdentificResponsavel:string:20 TRESP_Codigo:string:2 RESPPA_Tipo:string:1 "
              "RESPPA_Data:string:10 ORG_Codigo:string:2 RDB_NumSequencial:i4:0 "
              "RDB_DataDeclaracao:string:10 BEM_Codigo:i4:0 RDB_ComplementoBem:string:256 "
              "RDB_NumRegistroCartorio:string:20 RDB_Cartorio:string:50 "
              "RDB_EnderecoCartorio:string:80 RDB_DataAquisicao:string:10 "
              "CG_Identificacao:string:20 RDB_Valor:string:17");
    EXPECT_EQ(accounting::layoutText("DECLARACAO_BENS.XML"),
              "RESP_IdentificResponsavel:string:20 TRESP_Codigo:string:2 RESPPA_Tipo:string:1 "
              "RESPPA_Data:string:10 ORG_Codigo:string:2 TDD_Codigo:i4:0 "
              "DB_NomeArqPDF:string:19");
}

// The prefix of the code chooses the identification. "MAT" is followed by a registration number
// padded to ten digits ("MAT123" gives "0000000123"; "MAT" or "MAT0" gives an empty result and an
// error). "CPF" is followed by a masked CPF or CNPJ, written back as given even when the check
// digits fail.
TEST_F(LegislacaoTest, IdentificationOfAnOfficial) {
    // Hint used when the message type is PATRIMONIO instead of RESPONSAVEL.
    const char* const patrimonio =
        "Entre no Módulo Patrimonio > Menu 02-Tabela > Menu 02.05 - Cadastro de Comissão.";
    // One row per input code: the message type passed in, the expected return value, the expected
    // error and its hint.
    struct Caso {
        const char* codigo;
        const char* tipoMensagem;
        const char* escrito;
        const char* erro;  // the error logged, empty for none
        const char* dica;
    };
    const Caso casos[] = {
        {"MAT123", "RESPONSAVEL", "0000000123", "", ""},
        {"MAT", "RESPONSAVEL", "", "Matricula do Responsável não pode ser vazio.",
         kDicaResponsavel},
        {"MAT0", "RESPONSAVEL", "", "Matricula do Responsável não pode ser vazio.",
         kDicaResponsavel},
        {"CPF123.456.789-09", "RESPONSAVEL", "123.456.789-09", "", ""},
        // Stored without its mask: eleven characters are no CPF the register writes.
        {"CPF12345678909", "RESPONSAVEL", "123.456.789-09",
         "CPF do Responsavel N.º: \"12345678909\" é Inválido", kDicaResponsavel},
        {"CPF11.222.333/0001-81", "RESPONSAVEL", "11.222.333/0001-81", "", ""},
        {"CPF11.222.333/0001-82", "RESPONSAVEL", "11.222.333/0001-82",
         "CNPJ do Responsavel N.º: \"11.222.333/0001-82\" é Inválido", kDicaResponsavel},
        {"CPF123.456.789-00", "RESPONSAVEL", "123.456.789-00",
         "CPF do Responsavel N.º: \"123.456.789-00\" é Inválido", kDicaResponsavel},
        {"CPF0", "PATRIMONIO", "", "CPF do Responsável não pode ser vazio.", patrimonio},
        {"MAT", "PATRIMONIO", "", "Matricula do Responsável não pode ser vazio.", patrimonio},
    };
    // The log is cleared for each case so the expectation sees only the lines of that one call.
    for (const Caso& c : casos) {
        // Labels any failure with the code being tried.
        SCOPED_TRACE(c.codigo);
        run.CdsLog.clear();
        EXPECT_EQ(ValidarRESP_IdentificResponsavel(run, c.codigo, c.tipoMensagem), c.escrito);
        // An error is one line "ERRO|0|message|hint", with row 0 because no file row is involved;
        // a case with an empty erro expects nothing logged at all.
        EXPECT_EQ(log(), *c.erro ? Lines{std::string("ERRO|0|") + c.erro + "|" + c.dica} : Lines{});
    }
}

// In January, later starts (official 4, March) and earlier ends (official 1, November 2013) are
// written, but not later ends (official 5) or earlier starts (official 6). In March only periods
// dated in March are written.
TEST_F(LegislacaoTest, JanuaryTakesLaterStartsAndEarlierEndsOtherMonthsOnlyTheirOwn) {
    for (const char* m : {"1", "2", "3", "4", "5", "6"}) responsavel(m);
    periodo("1", "10", "2", data(2013, 11, 30));  // ended before the year
    periodo("2", "10", "1", data(2014, 1, 10));
    periodo("3", "10", "2", data(2014, 1, 20));
    periodo("4", "10", "1", data(2014, 3, 5));
    periodo("5", "10", "2", data(2014, 3, 15));
    periodo("6", "10", "1", data(2013, 12, 1));  // started before the year
    const std::vector<std::string> campos = {"RESP_IdentificResponsavel", "RESPPA_Tipo",
                                             "RESPPA_Data"};
    // Selects a monthly run for month 01.
    tipo(GenerationType::Mensal, "01");
    RESPONSAVEL_PERIODO_ATIVIDADE(run);
    EXPECT_EQ(colunas("RESPONSAVEL_PERIODO_ATIVIDADE.XML", campos),
              (Lines{"0000000001|2|30/11/2013", "0000000002|1|10/01/2014",
                     "0000000003|2|20/01/2014", "0000000004|1|05/03/2014"}));
    // The register lists the same four officials as the January period file, so 5 and 6 are left
    // out here too.
    RESPONSAVEL(run);
    EXPECT_EQ(colunas("RESPONSAVEL.XML", {"RESP_IdentificResponsavel"}),
              (Lines{"0000000001", "0000000002", "0000000003", "0000000004"}));
    // Same data as a March run: only officials 4 and 5, dated in that month.
    tipo(GenerationType::Mensal, "03");
    RESPONSAVEL_PERIODO_ATIVIDADE(run);
    EXPECT_EQ(colunas("RESPONSAVEL_PERIODO_ATIVIDADE.XML", campos),
              (Lines{"0000000004|1|05/03/2014", "0000000005|2|15/03/2014"}));
    // The streamed front() is evaluated only when the expectation fails, so an empty list never
    // reaches it.
    EXPECT_TRUE(mensagens().empty()) << mensagens().front();
}

// Official 10's CRC and father's name are written. Official 11's blank CRC is written as is, but
// it is logged because period type 06 is an accountant. Official 12, of type 18, has its CRC
// dropped without an error. The log rows 2 and 4 are the positions of MAT11 and MAT13 in the file.
TEST_F(LegislacaoTest, RegisterOfTheOfficialsOfTheMonth) {
    // Accountants with and without their CRC; another type with one; an RG of 15 characters
    // without mobile phone; one known by the CPF, married.
    responsavel("10", {{"CRC", "MT-012345/O-8"}, {"NOMEPAI", "José"}});
    responsavel("11", {{"CRC", "  "}});
    // Period type 18 is not an accountant, so the expected CRC column is empty.
    responsavel("12", {{"CRC", "MT-999"}});
    // This RG has 15 characters against the default's 16. The test expects an RG error with the
    // format hint, plus an error for the missing mobile phone, while both rows are still written.
    responsavel("13", {{"RG", "12345678/SSP-MT"}, {"CELULAR", Value()}});
    // Known by the CPF, married, with spouse columns; the unmasked phone 6533214455 is expected
    // back as (65)3321-4455, and the type column as 2.
    responsavel("14", {{"TIPO", "2 - NÃO SERVIDOR"},
                       {"CPF", "529.982.247-25"},
                       {"CASADO", "SIM"},
                       {"CONJUGUE", "Beltrana"},
                       {"CPFCONJUGUE", "123.456.789-09"},
                       {"FONE", "6533214455"}});
    // TIPO_RESP "06" is the type the CRC message calls 6 (Contador).
    periodo("10", "06", "1", data(2014, 5, 2));
    periodo("11", "06", "1", data(2014, 5, 3));
    periodo("12", "18", "2", data(2014, 5, 4));
    periodo("13", "10", "1", data(2014, 5, 5));
    periodo("14", "03", "1", data(2014, 5, 6));
    RESPONSAVEL(run);
    EXPECT_EQ(
        colunas("RESPONSAVEL.XML",
                {"RESP_IdentificResponsavel", "RESP_RG", "RESP_Casado", "RESP_ConjugeNome",
                 "RESP_ConjugeCPF", "RESP_NomePai", "RESP_Fone", "RESP_CelFone",
                 "RESP_IdentificTipo", "RESP_NumCRC"}),
        (Lines{
            "0000000010|123456789/SSP-MT|N|||José|(65)3321-4455|(65)9912-3344|1|MT-012345/O-8",
            "0000000011|123456789/SSP-MT|N||||(65)3321-4455|(65)9912-3344|1|  ",
            "0000000012|123456789/SSP-MT|N||||(65)3321-4455|(65)9912-3344|1|",
            "0000000013|12345678/SSP-MT|N||||(65)3321-4455||1|",
            "529.982.247-25|123456789/SSP-MT|S|Beltrana|123.456.789-09||(65)3321-4455|(65)"
            "9912-3344|2|",
        }));
    EXPECT_EQ(log(),
              (Lines{"ERRO|2|O Campo Numero do CRC do Responsável N.º: MAT11 não pode ser vazio "
                     "para o Tipo de Responsavelo = 6 (Contador)|" +
                         std::string(kDicaResponsavel),
                     "ERRO|4|O RG do Responsavel N.º: MAT13 não pode ser vazio ou inválido|" +
                         std::string(kDicaResponsavel) +
                         " A formatação do campo \"RESP_RG\" deve ser formado como "
                         "\"999999999/AAA-AA\", ou seja, nº do RG + barra + órgão emissor + "
                         "traço + UF",
                     "ERRO|4|O Campo Telefone Celular do Responsável N.º: MAT13 não pode ser "
                     "vazio|" +
                         std::string(kDicaResponsavel)}));
}

// The act of appointment PDF is named only for the type 18 start with ORDENADOR "SIM" (official
// 20). The plan of work PDF is named only for the type 14 start (official 22).
TEST_F(LegislacaoTest, ActOfAppointmentAndPlanOfWorkOfTheActivityPeriods) {
    responsavel("20");
    responsavel("21");
    responsavel("22");
    responsavel("23");
    periodo("20", "18", "1", data(2014, 5, 2), "SIM");
    periodo("21", "18", "1", data(2014, 5, 3), "NÃO");
    periodo("22", "14", "1", data(2014, 5, 4));
    periodo("23", "14", "2", data(2014, 5, 5), "SIM");  // an end: no plan of work
    // RESPPA_PlanoTrabalh_NomeArqPDF has width 23, so RESPPA_PT_201405_00003.PDF is cut to its
    // first 23 characters, "RESPPA_PT_201405_00003.", while the warning names the whole file.
    RESPONSAVEL_PERIODO_ATIVIDADE(run);
    EXPECT_EQ(colunas("RESPONSAVEL_PERIODO_ATIVIDADE.XML",
                      {"RESP_IdentificResponsavel", "TRESP_Codigo", "RESPPA_OrdenadorDespesa",
                       "RESPPA_NomeArqPDF", "RESPPA_PlanoTrabalh_NomeArqPDF"}),
              (Lines{"0000000020|18|S|RESPPA_201405_00001.PDF|", "0000000021|18|N||",
                     "0000000022|14|N||RESPPA_PT_201405_00003.", "0000000023|14|S||"}));
    // Each warning carries the file row (1 and 3) and the registration number, and ends with an
    // empty hint.
    EXPECT_EQ(log(), (Lines{"ADVERTENCIA|1|Arquivo " + run.naPasta("RESPPA_201405_00001.PDF") +
                                " referente a Matricula n.º   MAT20 não encontrado|",
                            "ADVERTENCIA|3|Arquivo " + run.naPasta("RESPPA_PT_201405_00003.PDF") +
                                " referente a Matricula n.º   MAT22 não encontrado|"}));
    // Both in the folder, under their whole names: nothing to say.
    pdf("RESPPA_201405_00001.PDF");
    // Written in lowercase; the test expects it to satisfy the check as well.
    pdf("resppa_pt_201405_00003.pdf");
    tipo(GenerationType::Mensal);
    RESPONSAVEL_PERIODO_ATIVIDADE(run);
    // No warnings are expected from this second export even though the first one logged two, and
    // front() is evaluated only on failure.
    EXPECT_TRUE(log().empty()) << log().front();
}

// Only laws of entity 1 approved in May are written: April's 1200 and entity 2's 1309 are absent.
// Numbers are padded to five digits with the approval year (1305 gives "01305/2014"). The nature
// is the number before the dash ("12-…" gives 12, "03-…" gives 3).
TEST_F(LegislacaoTest, LawsOfTheMonthAndTheirChecks) {
    lei(1305, "12-Alteração da Lei Orçamentár", data(2014, 5, 6));
    // One without its publication date, one without its vehicle.
    lei(1306, "03-Lei Ordinária", data(2014, 5, 7), {{"LEI_DATAPUBLICACAO", Value()}});
    // A vehicle of blanks is written as is, "  ", and still logged as not informed.
    lei(1307, "03-Lei Ordinária", data(2014, 5, 8), {{"LEI_VEICCOMUNICACAO", "  "}});
    // A federal law: number, sphere and flag only.
    lei(8666, "03-Lei Ordinária", data(2014, 5, 9), {{"ESFERA", "1-Federal"}, {"LEI_ALTERA", "S"}});
    // The register's import writes "5-Outros": its nature is 5.
    lei(1308, "5-Outros", data(2014, 5, 10));
    lei(1200, "03-Lei Ordinária", data(2014, 4, 30));  // of April
    // Another entity's law.
    lei(1309, "03-Lei Ordinária", data(2014, 5, 11), {{"EMPRESA", 2}});
    // PDF names follow the file rows, LEI_201405_0000N, so only row 1's file exists and rows 2 to
    // 4 get warnings.
    pdf("LEI_201405_00001.PDF");
    LEI(run);
    // Without a field list, colunas gives every column in layout order.
    EXPECT_EQ(colunas("LEI.XML"),
              (Lines{"01305/2014|3|12|06/05/2014|N|LEI_201405_00001.PDF|07/05/2014|Diário "
                     "Oficial dos Municípios",
                     "01306/2014|3|3|07/05/2014|N|LEI_201405_00002.PDF|00/00/0000|Diário "
                     "Oficial dos Municípios",
                     "01307/2014|3|3|08/05/2014|N|LEI_201405_00003.PDF|09/05/2014|  ",
                     "01308/2014|3|5|10/05/2014|N|LEI_201405_00004.PDF|11/05/2014|Diário "
                     "Oficial dos Municípios",
                     "08666/2014|1|||S|||"}));
    // For a row with a missing field, the error comes before that row's PDF warning.
    EXPECT_EQ(log(),
              (Lines{"ERRO|2|Data da Publicação da Lei n.º 1306 não informado|Configurações > "
                     "01.00 LEI > Data da Publicação",
                     "ADVERTENCIA|2|Arquivo " + run.naPasta("LEI_201405_00002.PDF") +
                         " referente a Lei n.º   1306 não encontrado|",
                     "ERRO|3|Veiculo de Comunicação n.º 1307 não informado|Configurações > "
                     "01.00 LEI > Local da Publicação",
                     "ADVERTENCIA|3|Arquivo " + run.naPasta("LEI_201405_00003.PDF") +
                         " referente a Lei n.º   1307 não encontrado|",
                     "ADVERTENCIA|4|Arquivo " + run.naPasta("LEI_201405_00004.PDF") +
                         " referente a Lei n.º   1308 não encontrado|"}));
}

// The budget run writes the plan, guidelines and budget laws typed in January 2014, in number
// order and with month 00 in the PDF names. The amendment 1260 keeps its default typing date of
// 21/11/2013 and is absent from LEI, yet LEI_ALTERADA lists it against 1230.
TEST_F(LegislacaoTest, BudgetLawsAndTheLawsBeforeTheExercise) {
    // Registered in January 2014: the plan, the guidelines and two budget laws; the guidelines'
    // amendment of 2013, typed then.
    lei(1245, "07-Plano Plurianual - PPA", data(2013, 9, 27), {{"DATACADASTRO", data(2014, 1, 8)}});
    lei(1230, "06-Lei de Diretrizes Orçamentá", data(2013, 6, 28),
        {{"DATACADASTRO", data(2014, 1, 7)}});
    lei(1290, "05-Lei Orçamentária Anual - LO", data(2013, 12, 10),
        {{"DATACADASTRO", data(2014, 1, 6)}});
    lei(1291, "05-Lei Orçamentária Anual - LO", data(2013, 12, 11),
        {{"DATACADASTRO", data(2014, 1, 9)}});
    lei(1260, "06-Lei de Diretrizes Orçamentá", data(2013, 11, 20),
        {{"LEI_ALTERA", "S"}, {"LEI_NUMEROALT", 1230}, {"LEI_TIPOALTERA", "2-Alterada"}});
    // Before the exercise: a law of 2008 revoked in 2012; a law of May 2014 altering it.
    lei(1050, "03-Lei Ordinária", data(2008, 3, 14));
    lei(1180, "03-Lei Ordinária", data(2012, 4, 10),
        {{"LEI_ALTERA", "S"}, {"LEI_NUMEROALT", 1050}, {"LEI_TIPOALTERA", "1-Revogada"}});
    lei(1320, "03-Lei Ordinária", data(2014, 5, 22),
        {{"LEI_ALTERA", "S"}, {"LEI_NUMEROALT", 1180}, {"LEI_TIPOALTERA", "2-Alterada"}});

    // Budget generation: its PDF names use month 00, as in LEI_201400_00001.PDF.
    tipo(GenerationType::Orcamento);
    LEI(run);
    EXPECT_EQ(colunas("LEI.XML", {"LEI_Numero", "LEI_Natureza", "LEI_NomeArqPDF"}),
              (Lines{"01230/2013|6|LEI_201400_00001.PDF", "01245/2013|7|LEI_201400_00002.PDF",
                     "01290/2013|5|LEI_201400_00003.PDF", "01291/2013|5|LEI_201400_00004.PDF"}));
    ASSERT_FALSE(log().empty());
    // The two budget laws are both written and also reported once, with the count '2', in row 0;
    // the expected line ends with a space after "Natureza da Lei".
    EXPECT_EQ(log().front(),
              "ERRO|0|Existe mais de uma Lei com essa natureza ('05-Lei Orçamentária Anual - "
              "LO') em seus Registros. '2' Registros Duplicados, verifique!|Configurações > "
              "01.00 LEI > Natureza da Lei ");
    // One duplicate error plus a missing-PDF warning for each of the four written laws.
    EXPECT_EQ(log().size(), 5u) << "the duplicate and the four PDFs";
    LEI_ALTERADA(run);
    // The last column is the first character of LEI_TIPOALTERA: "2-Alterada" gives 2.
    EXPECT_EQ(rows("LEI_ALTERADA.XML"), (Lines{"01230/2013|01260/2013|2"}));

    // The initial load writes only the laws approved before the exercise, 1050 of 2008 and 1180 of
    // 2012.
    tipo(GenerationType::CargaInicial);
    LEI(run);
    EXPECT_EQ(colunas("LEI.XML", {"LEI_Numero"}), (Lines{"01050/2008", "01180/2012"}));
    LEI_ALTERADA(run);
    // 1180 revoked 1050, so the type is 1.
    EXPECT_EQ(rows("LEI_ALTERADA.XML"), (Lines{"01050/2008|01180/2012|1"}));

    tipo(GenerationType::Mensal);
    LEI_ALTERADA(run);
    // The May law 1320 changing 1180 is written in the monthly run even though 1180 itself is from
    // 2012.
    EXPECT_EQ(rows("LEI_ALTERADA.XML"), (Lines{"01180/2012|01320/2014|2"}));
}

// DESALD links each decree to a ficha, and DESDIS gives the ficha's entity, so decree 17 on ficha
// 2 (entity 2) is left out. A decree without a law takes the law of the first PARAMORC row, and
// every decree takes its vehicle from there. The publication date is expected to equal the decree
// date.
TEST_F(LegislacaoTest, DecreesTakeTheBudgetLawAndThePlaceOfPublicationOfTheParameters) {
    db.insert("DESDIS", {{"FICHA", 1}, {"EMPRESA", 1}});
    db.insert("DESDIS", {{"FICHA", 2}, {"EMPRESA", 2}});
    lei(1290, "05-Lei Orçamentária Anual - LO", data(2013, 12, 10));
    lei(1305, "12-Alteração da Lei Orçamentár", data(2014, 5, 6));
    // Inserts the decree and one DESALD entry whose launch number and decree number are both the
    // decree number, for 1000.00 (valor(100000)).
    auto decreto = [&](int numero, Value quando, Value lei, Value dataLei, int ficha) {
        db.insert("CADDECRETO",
                  {{"DECRETO", numero}, {"DTLAN", quando}, {"LEI", lei}, {"DTLEI", dataLei}});
        db.insert("DESALD", {{"NLANC", numero},
                             {"FICHA", ficha},
                             {"DECRETO", numero},
                             {"VALOR", valor(100000)},
                             {"DTLAN", quando}});
    };
    decreto(14, data(2014, 5, 14), "1305", data(2014, 5, 6), 1);
    decreto(15, data(2014, 5, 15), Value(), Value(), 1);  // under the budget law
    // Law 1299 is not registered: the decree is still written, with the year of DTLEI
    // ("01299/2014"), and a warning is expected.
    decreto(16, data(2014, 5, 16), "1299", data(2014, 5, 2), 1);
    decreto(17, data(2014, 5, 17), "1305", data(2014, 5, 6), 2);  // the chamber's
    // Dated December 2013, so it appears only in the initial load.
    decreto(9, data(2013, 12, 16), "1275", data(2013, 12, 2), 1);
    // The parameters hold two rows: the first is read.
    db.insert("PARAMORC", {{"LEI", "1290"},
                           {"DTLEI", data(2013, 12, 10)},
                           {"LOCAL_PUBLICACAO", "Diário Oficial dos Municípios"}});
    // Never read: decree 15 is expected under 1290, the law of the first row.
    db.insert("PARAMORC", {{"LEI", "1291"}, {"DTLEI", data(2013, 12, 11)}});
    // Only row 2's PDF exists, so rows 1 and 3 get warnings; mensagens lines are "TYPE|message",
    // without row or hint.
    pdf("DECR_201405_00002.PDF");
    DECRETO(run);
    EXPECT_EQ(rows("DECRETO.XML"),
              (Lines{"00014/2014|01305/2014|14/05/2014||DECR_201405_00001.PDF|||14/05/2014|"
                     "Diário Oficial dos Municípios",
                     "00015/2014|01290/2013|15/05/2014||DECR_201405_00002.PDF|||15/05/2014|"
                     "Diário Oficial dos Municípios",
                     "00016/2014|01299/2014|16/05/2014||DECR_201405_00003.PDF|||16/05/2014|"
                     "Diário Oficial dos Municípios"}));
    EXPECT_EQ(mensagens(),
              (Lines{"ADVERTENCIA|Arquivo " + run.naPasta("DECR_201405_00001.PDF") +
                         " referente ao Decreto  00014/2014 não encontrado",
                     "ADVERTENCIA|Lei não esta cadastrada na tabela de Leis (Lei: '1299')",
                     "ADVERTENCIA|Arquivo " + run.naPasta("DECR_201405_00003.PDF") +
                         " referente ao Decreto  00016/2014 não encontrado"}));

    // The initial load: the decrees of before the exercise, with a change of theirs.
    tipo(GenerationType::CargaInicial);
    // Initial load names the PDF with month 99, DECR_201499_00001.PDF.
    DECRETO(run);
    EXPECT_EQ(colunas("DECRETO.XML", {"DECR_Numero", "LEI_Numero", "DECR_NomeArqPDF"}),
              (Lines{"00009/2013|01275/2013|DECR_201499_00001.PDF"}));

    // No parameters: a decree without its own law has none, and no decree has its vehicle.
    db.conn().execute("DELETE FROM PARAMORC");
    tipo(GenerationType::Mensal);
    // These two PDFs make the missing-file warnings of the first monthly run go away.
    pdf("DECR_201405_00001.PDF");
    pdf("DECR_201405_00003.PDF");
    DECRETO(run);
    EXPECT_EQ(colunas("DECRETO.XML", {"DECR_Numero", "LEI_Numero", "DECR_VeicComunicacao"}),
              (Lines{"00014/2014|01305/2014|", "00015/2014||", "00016/2014|01299/2014|"}));
    const std::string veiculo =
        "ERRO|O conteúdo do campo \"DECR_VeicComunicacao\" (\"\") é obrigatório e deve estar "
        "preenchido com um valor válido";
    // The vehicle error is expected once, not per decree, followed by the empty law of decree 15
    // and the unregistered 1299.
    EXPECT_EQ(mensagens(), (Lines{veiculo, "ERRO|Lei/Ano não pode ser vazio",
                                  "ADVERTENCIA|Lei não esta cadastrada na tabela de Leis (Lei: "
                                  "'1299')"}));
}

// No rows are inserted for this file. With CkReg set the file is written and the last LstArqs
// entry records 0 registros; with it cleared no file is written.
TEST_F(LegislacaoTest, LegislativeDecreeHasItsColumnsAndNoRow) {
    tipo(GenerationType::CargaInicial);
    run.CkReg = true;
    DECRETO_LEGISLATIVO(run);
    EXPECT_TRUE(rows("DECRETO_LEGISLATIVO.XML").empty());
    EXPECT_EQ(run.LstArqs().back().registros, 0);
    // Without "Gerar Arquivos sem Registros" there is no file.
    std::filesystem::remove_all(run.outputFolder());
    tipo(GenerationType::CargaInicial);
    run.CkReg = false;
    DECRETO_LEGISLATIVO(run);
    EXPECT_FALSE(written("DECRETO_LEGISLATIVO.XML"));
}

// Pay rows with MES "99" belong to the initial load and rows with the month belong to that month;
// the June row is never written in May. Values are in cents, so valor(1800000) is written as
// 18000.00 and 1908050 as 19080.50.
TEST_F(LegislacaoTest, PayOfTheInitialLoadAndOfTheMonth) {
    lei(1201, "03-Lei Ordinária", data(2012, 7, 10));
    // Every row shares the law date of 10/07/2012 and takes effect on 01/01/2013, which becomes
    // RMRESP_Data.
    auto subsidio = [&](const char* mes, const char* tipoResp, const char* lei, int64_t centavos) {
        db.insert("TCEMT_REMRESP", {{"CODIGO", 0},
                                    {"MES", mes},
                                    {"ANO", "2014"},
                                    {"LEI", lei},
                                    {"DTLEI", data(2012, 7, 10)},
                                    {"EMPRESA", 1},
                                    {"TIPO", tipoResp},
                                    {"DTVIG", data(2013, 1, 1)},
                                    {"VALOR", valor(centavos)}});
    };
    subsidio("99", "03", "1201", 1800000);
    subsidio("99", "04", "1201", 900000);
    // Law 1202 is not registered: the row is still written as 01202/2012, from DTLEI, and a
    // warning with the natures hint is logged for row 1.
    subsidio("05", "03", "1202", 1908050);
    subsidio("06", "03", "1201", 1908000);
    tipo(GenerationType::CargaInicial);
    REMUNERACAO_RESPONSAVEL(run);
    EXPECT_EQ(rows("REMUNERACAO_RESPONSAVEL.XML"),
              (Lines{"01201/2012|03|01/01/2013|18000.00", "01201/2012|04|01/01/2013|9000.00"}));
    EXPECT_TRUE(log().empty());
    tipo(GenerationType::Mensal);
    REMUNERACAO_RESPONSAVEL(run);
    EXPECT_EQ(rows("REMUNERACAO_RESPONSAVEL.XML"), (Lines{"01202/2012|03|01/01/2013|19080.50"}));
    EXPECT_EQ(log(), (Lines{"ADVERTENCIA|1|Lei não esta cadastrada na tabela de Leis (Lei: "
                            "'1202')|Configurações > Lançamento Manual > Lei (Verifique tambem a "
                            "natureza da lei. Exemplo: 05 = LOA, 06 = LDO, 07 = PPA)"}));
}

// The April end (period 2) is left out; the May periods 1 and 3 are written with their codes as
// RDB_NumSequencial. The DESFOR supplier's INSMF 11222333000181 comes back masked as
// 11.222.333/0001-81, and 32000000 cents as 320000.00.
TEST_F(LegislacaoTest, AssetsDeclaredForThePeriodsOfTheMonth) {
    db.insert("DESFOR", {{"CODIF", 7}, {"NOME", "Imobiliária"}, {"INSMF", "11222333000181"}});
    responsavel("123");
    responsavel("X1", {{"TIPO", "2 - NÃO SERVIDOR"}, {"CPF", "529.982.247-25"}});
    const int maio = periodo("123", "03", "1", data(2014, 5, 15));
    const int abril = periodo("X1", "04", "2", data(2014, 4, 30));
    const int maioCpf = periodo("X1", "04", "1", data(2014, 5, 20));
    // One declared asset for the given period code, all on 15/05/2014, bought on 12/09/2008 from
    // supplier 7.
    auto bem = [&](int ativ, int tipoBem, int64_t centavos) {
        db.insert("TCEMT_RESPBEM", {{"CODIGO", 0},
                                    {"CODATIV", ativ},
                                    {"DATA_DECL", data(2014, 5, 15)},
                                    {"TIPO_BEM", tipoBem},
                                    {"COMPL_BEM", "Casa"},
                                    {"REG_CARTORIO", "MAT-1"},
                                    {"CARTORIO", "1º Ofício"},
                                    {"ENDERECO", "Av. Brasil, 1"},
                                    {"DTAQUISICAO", data(2008, 9, 12)},
                                    {"CODIF", 7},
                                    {"VALOR", valor(centavos)}});
    };
    bem(maio, 1, 32000000);
    bem(abril, 4, 4800000);
    bem(maioCpf, 4, 5000000);
    RESPONSAVEL_DECLARACAO_BEM(run);
    EXPECT_EQ(rows("RESPONSAVEL_DECLARACAO_BEM.XML"),
              (Lines{"0000000123|03|1|15/05/2014|03|1|15/05/2014|1|Casa|MAT-1|1º Ofício|Av. "
                     "Brasil, 1|12/09/2008|11.222.333/0001-81|320000.00",
                     "529.982.247-25|04|1|20/05/2014|03|3|15/05/2014|4|Casa|MAT-1|1º Ofício|Av. "
                     "Brasil, 1|12/09/2008|11.222.333/0001-81|50000.00"}));
    EXPECT_TRUE(log().empty());

    // DB PDF names end in the last five digits of the identification: "0000000123" gives 00123 and
    // 529.982.247-25 gives 24725. Only the first file exists.
    pdf("DB_201405_00123.PDF");
    DECLARACAO_BENS(run);
    EXPECT_EQ(rows("DECLARACAO_BENS.XML"),
              (Lines{"0000000123|03|1|15/05/2014|03|14|DB_201405_00123.PDF",
                     "529.982.247-25|04|1|20/05/2014|03|14|DB_201405_24725.PDF"}));
    // The missing file of row 2 is a warning asking for the file, with the CPF-prefixed
    // identification as its hint.
    EXPECT_EQ(log(), (Lines{"ADVERTENCIA|2|Indicativo: Crie ou altere Arquivo "
                            "DB_201405_24725.PDF confome solicitado pelo Aplic|Matricula "
                            "Responsável n.º CPF529.982.247-25"}));
}

}  // namespace
}  // namespace aplicmt::procurement
