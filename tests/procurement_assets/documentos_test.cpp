/*
 * Tests the exporters for miscellaneous documents and their publications, municipal councils with
 * their members and meetings, consortia of municipalities, the internal-control norms, plan and
 * system, and the file justifying documents not sent. Each test seeds rows through the fixture's
 * `db`, sets the run's generation type and month with `tipo`, calls an exporter on the run, and
 * reads the written file back with `colunas`, which joins the chosen columns with '|'. Messages
 * are read back with `log()` or `mensagens()`. `documento` keeps a running CODIGO so that `set`
 * can patch extra columns onto the row just inserted. `pdf` and `justificativas` put files in the
 * run's folder before an exporter looks for them.
 */
#include "export/procurement_assets/documentos.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "data/envio.h"
#include "data/errors.h"
#include "data/packet/justificativa.h"
#include "data/packet/writer.h"
#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::procurement {
namespace {

using accounting::data;
using accounting::ExporterTest;
using accounting::valor;
using engine::GenerationType;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Hint that closes the error for a document without a type and the error for a publication without
// a PDF name; expected log lines append it as their last field.
const char* const kDicaDocumentos =
    "Menu Aplic > Lançamento Manual > 15 - Documentos > Documentos Diversos";

// The documents, councils, consortia and internal control of the city hall (entity 1), May
// 2014 unless a test changes the run; files with errors are written too, to be read back.
class DocumentosTest : public ExporterTest {
  protected:
    // Runs the base fixture's setup, then enables writing files that have errors and registers
    // entity 1 and entity 2.
    DocumentosTest() {
        run.CheckFazComErros = true;
        // Rows of entity 2 (the chamber) are left out while the run is for entity 1; they appear
        // once a test sets `Entidade` to "0".
        db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}});
        db.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "Câmara"}});
    }

    // A document of the register: its run (`tipo`, the month as the register keeps it, the
    // event date), its month of competence and type; then `mais`.
    void documento(const char* numero, const char* tipo, const char* mes, Value tdd,
                   std::initializer_list<testing::Col> mais = {}) {
        // CODIGO is incremented before the insert, so `codigo_` always holds the CODIGO of the
        // newest row, which `set` relies on. `mes` goes through std::stoi and must be numeric: "3"
        // stores month 3 and "0" stores month 0. The PDF name is built from the number, so
        // "T-0315" gives "DD_T-0315.PDF". The exercise is 2014 unless `mais` overwrites
        // DD_EXERCICIO.
        db.insert("TCEMT_DOCDIVERSOS", {{"CODIGO", ++codigo_},
                                        {"DD_NUMERO", numero},
                                        {"DD_EXERCICIO", "2014"},
                                        {"DD_MESCOMPETENCIA", std::stoi(mes)},
                                        {"TDD_CODIGO", tdd},
                                        {"DD_NOMEARQPDF", std::string("DD_") + numero + ".PDF"},
                                        {"TIPO", tipo},
                                        {"MES", mes}});
        set("TCEMT_DOCDIVERSOS", mais);
    }

    // Every council is of type "01-Saúde" and nature "04-Deliberativo", which the files write as
    // "01" and "04". A null `anoLei` stores a null ANOLEI rather than an empty string.
    void conselho(int codigo, int empresa, Value inicio, Value lei, const char* anoLei) {
        db.insert("TCEMT_CONSMUNIC", {{"CODIGO", codigo},
                                      {"EMPRESA", empresa},
                                      {"TIPO_CONSELHO", "01-Saúde"},
                                      {"NATUREZA", "04-Deliberativo"},
                                      {"DATAINICIO", inicio},
                                      {"LEI_NUMERO", lei},
                                      {"ANOLEI", anoLei ? Value(anoLei) : Value()}});
    }

    // Registers a municipal law of entity 1, approved 10 July 2012. A council citing a number that
    // was never passed here gets the "not registered" warning.
    void lei(int numero) {
        db.insert("TCEMT_LEI", {{"EMPRESA", 1},
                                {"LEI_NUMERO", numero},
                                {"ESFERA", "3-Municipal"},
                                {"NATUREZA", "03-Lei Ordinária"},
                                {"DATAAPROVACAO", data(2012, 7, 10)}});
    }

    // The folder is created first because the ofstream cannot open a file in a missing directory.
    // Tests vary only whether a file exists and the case of its name: "publ_ok.pdf" is found for
    // the name "PUBL_OK".
    void pdf(const std::string& nome) {
        fs::create_directories(run.outputFolder());
        std::ofstream(run.outputFolder() / nome) << "%PDF";
    }

    // The file sits in the run's output folder, the same place the exporter reads and rewrites it.
    fs::path justificativa() { return run.outputFolder() / "JUSTIFICATIVA_NAO_ENVIO_DOC.XML"; }

    // The user's justification file of the run's folder with `descricoes`, one row each.
    void justificativas(const Lines& descricoes) {
        // The table takes the layout the exporter uses for this file. Row n gets file name
        // "ATA_n.PDF" and justification code n, counting from 1, plus the description and a fixed
        // identification and page.
        packet::Table t = engine::layoutDoArquivo("JUSTIFICATIVA_NAO_ENVIO_DOC.XML");
        int codigo = 0;
        for (const std::string& d : descricoes)
            t.append({Value("ATA_" + std::to_string(++codigo) + ".PDF"), Value(codigo), Value(d),
                      Value("03.746.518/0001-04"), Value("https://aurora.mt.gov.br")});
        t.mergeChangeLog();
        fs::create_directories(run.outputFolder());
        packet::savePacket(t, justificativa());
    }

  private:
    // Sets `cols` on the row just inserted (the greatest CODIGO).
    void set(const char* tabela, std::initializer_list<testing::Col> cols) {
        // Issues one UPDATE per column, keyed on `codigo_`, so only the latest `documento` row
        // changes. The column name is pasted into the SQL and the value is bound as a parameter.
        for (const auto& c : cols)
            db.conn().execute(
                std::string("UPDATE ") + tabela + " SET " + c.name + " = ? WHERE CODIGO = ?",
                {c.value, Value(codigo_)});
    }
    // Starts at 0, so the first `documento` gets CODIGO 1.
    int codigo_ = 0;
};

// Reads the whole file as raw bytes, so a test can compare a file byte for byte before and after
// an exporter runs.
std::string conteudo(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each layout lists its fields as name:type:size. Strings carry their length, and i4 integers
// carry 0.
TEST_F(DocumentosTest, LayoutsOfTheElevenFiles) {
    const std::pair<const char*, const char*> layouts[] = {
        {"DOCUMENTO_DIVERSO.XML",
         "DD_Numero:string:16 DD_Exercicio:string:4 DD_MesCompetencia:i4:0 TDD_Codigo:i4:0 "
         "DD_NomeArqPDF:string:19"},
        {"DOCUMENTO_DIVERSO_PUBLICACAO.XML",
         "DD_Numero:string:16 DD_Exercicio:string:4 DD_MesCompetencia:i4:0 "
         "LCPUBL_Codigo:i4:0 DDP_LocalPublicacao:string:255 DDP_DataPublicacao:string:10 "
         "DDP_NomeArqPDF:string:20"},
        {"JUSTIFICATIVA_NAO_ENVIO_DOC.XML",
         "JNEDOC_NomeArqPDF:string:30 JNEDOC_CodigoJustificativa:i4:0 "
         "JNEDOC_DescJustificativa:string:255 CG_Identificacao:string:20 "
         "JNEDOC_PaginaInternet:string:255"},
        {"CONSELHO_MUNICIPAL.XML",
         "TCMUNIC_Codigo:string:2 CMUNIC_NaturezaCodigo:string:2 CMUNIC_DataInicio:string:10 "
         "LEI_Numero:string:10"},
        {"MEMBRO_CONSELHO_MUNICIPAL.XML",
         "TCMUNIC_Codigo:string:2 CMUNIC_NaturezaCodigo:string:2 CMUNIC_DataInicio:string:10 "
         "MCMUNIC_NumDocumento:string:16 MCMUNIC_CPF:string:14 MCMUNIC_Nome:string:50 "
         "MCMUNIC_Tipo:string:1 MCMUNIC_DataVigencia:string:10 "
         "MCMUNIC_Representatividade:string:120 MCMUNIC_TipoDocumento:string:1 "
         "MCMUNIC_DataDocumento:string:10 MCMUNIC_NomeArqPDF:string:24"},
        {"REUNIAO_CONSELHO_MUNICIPAL.XML",
         "TCMUNIC_Codigo:string:2 CMUNIC_NaturezaCodigo:string:2 CMUNIC_DataInicio:string:10 "
         "RCMUNIC_Data:string:10 RCMUNIC_TipoReuniao:string:1 RCMUNIC_NomeArqPDF:string:24 "
         "RCMUNIC_NumSequencial:i4:0"},
        {"CONSORCIO_MUNICIPIOS_INICIO.XML",
         "CMI_CodigoMunicipio:string:6 CMI_DataInicio:string:10"},
        {"CONSORCIO_MUNICIPIOS_FIM.XML",
         "CMI_CodigoMunicipio:string:6 CMI_DataInicio:string:10 CMF_DataFim:string:10"},
        {"CONTROLE_INTERNO_NORMAS.XML",
         "CIN_Codigo:string:10 CIN_SistemaAdministrativo:i4:0 CIN_AssuntoNorma:string:255 "
         "CIN_NomeArqPDF:string:20"},
        {"CONTROLE_INTERNO_PLANO.XML",
         "CIP_SistemaAdministrativo:i4:0 CIP_MesReferencia:string:2 "
         "CIP_PercentualConclusao:string:6 CIP_NomeArqPDF:string:20"},
        {"CONTROLE_INTERNO_SCI.XML",
         "CIS_Mes:string:2 CIS_SCIImplantadoLei:string:1 CIS_UCIOrgaoCentral:string:1 "
         "LEI_Numero:string:10"},
    };
    // The structured binding yields the file name and its expected field text; each file is
    // checked on its own, so one failure does not hide the others.
    for (const auto& [arquivo, campos] : layouts)
        EXPECT_EQ(accounting::layoutText(arquivo), campos);
    // The justification file is the editor's: the same columns.
    EXPECT_EQ(engine::layoutDoArquivo("JUSTIFICATIVA_NAO_ENVIO_DOC.XML").fields(),
              packet::camposJustificativa());
}

// Seven documents cover every filter. Two are TEMPESTIVO rows a day apart, one MENSAL row is of
// another exercise, one is of another month, one is a budget row of month 0, and one MENSAL row
// has a null type.
TEST_F(DocumentosTest, DocumentsOfTheRunsTypeMonthAndDate) {
    documento("T-0315", "TEMPESTIVO", "3", Value(103), {{"DATA_TEMP", data(2014, 3, 15)}});
    documento("T-0316", "TEMPESTIVO", "3", Value(103), {{"DATA_TEMP", data(2014, 3, 16)}});
    documento("M-03", "MENSAL", "3", Value(105));
    documento("M-03-2013", "MENSAL", "3", Value(105), {{"DD_EXERCICIO", "2013"}});
    documento("M-04", "MENSAL", "4", Value(105));
    documento("O-00", "ORCAMENTO", "0", Value(101));
    documento("M-03-SEM", "MENSAL", "3", Value());
    const std::vector<std::string> campos = {"DD_Numero", "DD_MesCompetencia", "TDD_Codigo",
                                             "DD_NomeArqPDF"};
    // `linhas` holds the expected rows in the order of `campos`. `log` holds the expected log
    // lines as status|position|text|hint.
    struct Caso {
        GenerationType tipo;
        const char* mes;
        const char* dtemp;
        Lines linhas;
        Lines log;
    };
    // Tempestivo with DTemp 15.03.2014 keeps T-0315 only, not T-0316 of the 16th. Mensal 03 keeps
    // M-03 and M-03-SEM but drops M-03-2013 (exercise 2013) and M-04. The null type is written as
    // 0 and logged at position 2, the row's place in the file. Orcamento keeps O-00 of month 0.
    const Caso casos[] = {
        {GenerationType::Tempestivo, "03", "15.03.2014", {"T-0315|3|103|DD_T-0315.PDF"}, {}},
        {GenerationType::Mensal,
         "03",
         "",
         {"M-03|3|105|DD_M-03.PDF", "M-03-SEM|3|0|DD_M-03-SEM.PDF"},
         {"ERRO|2|Tipo de Documento não informado. Documento: M-03-SEM|" +
          std::string(kDicaDocumentos)}},
        {GenerationType::Orcamento, "", "", {"O-00|0|101|DD_O-00.PDF"}, {}},
    };
    // One run is reused, so `tipo` and DTemp are reset each time. Each case's file and log then
    // reflect that case's call alone.
    for (const Caso& c : casos) {
        // The trace labels a failure with its date; the two cases without a date show an empty
        // label.
        SCOPED_TRACE(c.dtemp);
        tipo(c.tipo, c.mes);
        run.DTemp = c.dtemp;
        DOCUMENTO_DIVERSO(run);
        EXPECT_EQ(colunas("DOCUMENTO_DIVERSO.XML", campos), c.linhas);
        EXPECT_EQ(log(), c.log);
    }
}

// Expected rows come out ordered by number: "P-107-FORA" < "P-107-SEM" < "P-108-FALTA" <
// "P-109-OK" < "P-110". P-ZERO (place 0) and P-NULO (null place) are dropped, and P-ABRIL falls
// outside month 5.
TEST_F(DocumentosTest, PublicationsNeedTheirProofInTheFolder) {
    // 107 to 109 need the proof's PDF, by a bare name in the run's folder (case aside); 110
    // needs none; a document without a place of publication is left out.
    documento("P-107-SEM", "MENSAL", "5", Value(107), {{"LCPUBL_CODIGO", 1}});
    documento("P-108-FALTA", "MENSAL", "5", Value(108),
              {{"LCPUBL_CODIGO", 2}, {"DDP_NOMEARQPDF", "PUBL_FALTA"}});
    documento("P-109-OK", "MENSAL", "5", Value(109),
              {{"LCPUBL_CODIGO", 2}, {"DDP_NOMEARQPDF", "PUBL_OK"}});
    documento("P-107-FORA", "MENSAL", "5", Value(107),
              {{"LCPUBL_CODIGO", 3}, {"DDP_NOMEARQPDF", "../FORA"}});
    documento("P-110", "MENSAL", "5", Value(110),
              {{"LCPUBL_CODIGO", 4},
               {"DDP_LOCALPUBLICACAO", "Diário Oficial"},
               {"DDP_DATAPUBLICACAO", "20/05/2014"}});
    documento("P-ZERO", "MENSAL", "5", Value(107), {{"LCPUBL_CODIGO", 0}});
    documento("P-NULO", "MENSAL", "5", Value(107));
    documento("P-ABRIL", "MENSAL", "4", Value(110), {{"LCPUBL_CODIGO", 4}});
    // This is the only proof in the folder. P-109-OK names it as "PUBL_OK", so that row logs
    // nothing.
    pdf("publ_ok.pdf");
    // The file beside the folder that "../FORA" would reach: never looked for.
    fs::create_directories(run.outputFolder());
    std::ofstream(run.outputFolder().parent_path() / "FORA.PDF") << "%PDF";

    DOCUMENTO_DIVERSO_PUBLICACAO(run);
    // A missing publication date is written as 00/00/0000. P-110 is type 110 and needs no PDF, so
    // its empty name raises no error.
    EXPECT_EQ(colunas("DOCUMENTO_DIVERSO_PUBLICACAO.XML",
                      {"DD_Numero", "LCPUBL_Codigo", "DDP_LocalPublicacao", "DDP_DataPublicacao",
                       "DDP_NomeArqPDF"}),
              (Lines{"P-107-FORA|3||00/00/0000|../FORA", "P-107-SEM|1||00/00/0000|",
                     "P-108-FALTA|2||00/00/0000|PUBL_FALTA", "P-109-OK|2||00/00/0000|PUBL_OK",
                     "P-110|4|Diário Oficial|20/05/2014|"}));
    const std::string pasta = run.outputFolder().string();
    // Each log position is the row's place in the file: 1 is P-107-FORA, 2 is P-107-SEM and 3 is
    // P-108-FALTA. A bare name is sought with ".PDF" added, so "../FORA" is reported as the
    // folder's path joined with "../FORA.PDF", and the file set beside the folder does not satisfy
    // it.
    EXPECT_EQ(log(),
              (Lines{"ERRO|1|Arquivo \"" + run.naPasta("../FORA.PDF") +
                         "\" referente a Documento de Publicação não encontrado (Publicação n.º "
                         "P-107-FORA)|Providencie o PDF dentro da Pasta e tente gerar novamente.",
                     "ERRO|2|Informar o nome do arquivo PDF que contém o comprovante de "
                     "publicação quando o TDD_Codigo for 107, 108 e 109 (Numero: P-107-SEM).|" +
                         std::string(kDicaDocumentos),
                     "ERRO|3|Arquivo \"" + run.naPasta("PUBL_FALTA.PDF") +
                         "\" referente a Documento de Publicação não encontrado (Publicação n.º "
                         "P-108-FALTA)|Providencie o PDF dentro da Pasta e tente gerar "
                         "novamente."}));
}

// February has no 31st day, so reading the text as a date fails.
TEST_F(DocumentosTest, APublicationDateThatIsNoDateEndsTheRunNamingTheColumn) {
    documento("P-1", "MENSAL", "5", Value(110),
              {{"LCPUBL_CODIGO", 1}, {"DDP_DATAPUBLICACAO", "31/02/2014"}});
    // The exporter stops with ConversionError rather than logging. CdsGeral is left on record 1,
    // with the last field and raw text it read, so a caller can report which column held which
    // value.
    EXPECT_THROW(DOCUMENTO_DIVERSO_PUBLICACAO(run), ConversionError);
    EXPECT_EQ(run.CdsGeral.RecNo(), 1);
    EXPECT_EQ(run.CdsGeral.lastFieldName(), "DDP_DATAPUBLICACAO");
    EXPECT_EQ(run.CdsGeral.lastFieldValue(), "31/02/2014");
}

// Laws are written as a five-digit number and its year: law 1180 of 2012 gives "01180/2012".
TEST_F(DocumentosTest, CouncilsOfTheInitialLoadAndOfTheMonthWithTheirLaws) {
    lei(1180);
    conselho(1, 1, data(2013, 3, 12), Value(1180), "2012");
    conselho(2, 1, data(2014, 3, 6), Value(1398), "2014");  // a law not registered
    conselho(3, 1, data(2014, 3, 20), Value(), nullptr);    // no law
    conselho(4, 2, data(2014, 3, 7), Value(1180), "2012");  // the chamber's
    conselho(5, 1, data(2014, 4, 2), Value(1180), "2012");
    // The initial load keeps only entity 1's council that began before the exercise, council 1 of
    // 12 March 2013.
    tipo(GenerationType::CargaInicial);
    CONSELHO_MUNICIPAL(run);
    EXPECT_EQ(colunas("CONSELHO_MUNICIPAL.XML"), (Lines{"01|04|12/03/2013|01180/2012"}));
    EXPECT_TRUE(mensagens().empty());

    // March keeps councils 2 and 3. Council 4 is the chamber's and council 5 began in April. Law
    // 1398 is unregistered and is still written, with a warning. Council 3 has no law, so its law
    // is empty and an error is raised.
    tipo(GenerationType::Mensal, "03");
    CONSELHO_MUNICIPAL(run);
    EXPECT_EQ(colunas("CONSELHO_MUNICIPAL.XML"),
              (Lines{"01|04|06/03/2014|01398/2014", "01|04|20/03/2014|"}));
    EXPECT_EQ(mensagens(),
              (Lines{"ADVERTENCIA|Lei não esta cadastrada na tabela de Leis (Lei: '1398')",
                     "ERRO|Lei/Ano não pode ser vazio"}));

    // With entity "0" the chamber's council of 7 March follows entity 1's councils, so the order
    // is not by date alone.
    run.Entidade = "0";
    tipo(GenerationType::Mensal, "03");
    CONSELHO_MUNICIPAL(run);
    EXPECT_EQ(colunas("CONSELHO_MUNICIPAL.XML", {"CMUNIC_DataInicio"}),
              (Lines{"06/03/2014", "20/03/2014", "07/03/2014"}));
}

// Council 1 began 6 March 2014 and has two members appointed by act 87. Council 2 began in 2013
// and has one member whose dates are null.
TEST_F(DocumentosTest, MembersShareTheMonthsActAndMeetingsNeedTheirSequence) {
    lei(1180);
    conselho(1, 1, data(2014, 3, 6), Value(1180), "2012");
    conselho(2, 1, data(2013, 2, 1), Value(1180), "2012");
    for (const auto& [cpf, nome] : {std::pair{"529.982.247-25", "Ana"}, {"111.444.777-35", "Caio"}})
        db.insert("TCEMT_CONSMEMBRO", {{"EMPRESA", 1},
                                       {"COD_CONSELHO", 1},
                                       {"NUMDOCUMENTO", "87"},
                                       {"CPF", cpf},
                                       {"NOME", nome},
                                       {"TIPO_MEMBRO", "T-Titular"},
                                       {"DATAVIGENCIA", data(2014, 3, 8)},
                                       {"REPRESENTATIVIDADE", "Usuários"},
                                       {"TIPODOCUMENTO", "D-Decreto"},
                                       {"DATADOCUMENTO", data(2014, 3, 7)}});
    db.insert("TCEMT_CONSMEMBRO", {{"EMPRESA", 1},
                                   {"COD_CONSELHO", 2},
                                   {"NUMDOCUMENTO", "12"},
                                   {"CPF", "390.533.447-05"},
                                   {"NOME", "Bia"}});
    // Both March members carry this same PDF name. Putting it in the folder is why no message is
    // expected.
    pdf("MCMUNIC_201403_00003.PDF");
    tipo(GenerationType::Mensal, "03");
    MEMBRO_CONSELHO_MUNICIPAL(run);
    // The act number is padded to eleven digits and followed by the year: "87" gives
    // "00000000087/2014". Member type and document type keep only their leading letter, so
    // "T-Titular" gives "T".
    EXPECT_EQ(colunas("MEMBRO_CONSELHO_MUNICIPAL.XML"),
              (Lines{"01|04|06/03/2014|00000000087/2014|529.982.247-25|Ana|T|08/03/2014|"
                     "Usuários|D|07/03/2014|MCMUNIC_201403_00003.PDF",
                     "01|04|06/03/2014|00000000087/2014|111.444.777-35|Caio|T|08/03/2014|"
                     "Usuários|D|07/03/2014|MCMUNIC_201403_00003.PDF"}));
    EXPECT_TRUE(mensagens().empty());

    // The initial load: the council of 2013, its act missing.
    tipo(GenerationType::CargaInicial);
    // Bia has no dates. Her validity is empty and her document date is 00/00/0000. Her act is
    // "00000000012/2013", and the PDF name she expects is absent, which gives warning 1.
    MEMBRO_CONSELHO_MUNICIPAL(run);
    EXPECT_EQ(
        colunas("MEMBRO_CONSELHO_MUNICIPAL.XML", {"MCMUNIC_NumDocumento", "MCMUNIC_DataVigencia",
                                                  "MCMUNIC_DataDocumento", "MCMUNIC_NomeArqPDF"}),
        (Lines{"00000000012/2013||00/00/0000|MCMUNIC_201499_00099.PDF"}));
    EXPECT_EQ(log(), (Lines{"ADVERTENCIA|1|Indicativo: Crie ou altere Arquivo "
                            "MCMUNIC_201499_00099.PDF confome solicitado pelo Aplic|Tipo Conselho "
                            "n.º: 01Natureza Conselho n.º: 04Data Inicio Conselho n.º: "
                            "01/02/2013"}));

    // Meetings of March: named by their position; the second has no sequence number.
    db.insert("TCEMT_CONSREUNIAO", {{"EMPRESA", 1},
                                    {"COD_CONSELHO", 1},
                                    {"DATAREUNIAO", data(2014, 3, 10)},
                                    {"TIPOREUNIAO", "O-Ordinária"},
                                    {"NUMSEQUENCIAL", 4}});
    db.insert("TCEMT_CONSREUNIAO", {{"EMPRESA", 1},
                                    {"COD_CONSELHO", 1},
                                    {"DATAREUNIAO", data(2014, 3, 24)},
                                    {"TIPOREUNIAO", "E-Extraordinária"}});
    db.insert("TCEMT_CONSREUNIAO",
              {{"EMPRESA", 1}, {"COD_CONSELHO", 2}, {"DATAREUNIAO", data(2014, 4, 2)}});
    tipo(GenerationType::Mensal, "03");
    pdf("RCMUNIC_201403_00001.PDF");
    // Meeting PDFs are numbered by their place in the month: the first is ..._00001.PDF and the
    // second ..._00002.PDF. Only the first exists, so the second gets a warning at position 2. Its
    // missing sequence is written as 0, with an error at the same position.
    REUNIAO_CONSELHO_MUNICIPAL(run);
    EXPECT_EQ(colunas("REUNIAO_CONSELHO_MUNICIPAL.XML"),
              (Lines{"01|04|06/03/2014|10/03/2014|O|RCMUNIC_201403_00001.PDF|4",
                     "01|04|06/03/2014|24/03/2014|E|RCMUNIC_201403_00002.PDF|0"}));
    // The error's detail separates its parts with " - ", whereas the warning's detail above runs
    // them together.
    const std::string conselho =
        "Tipo Conselho n.º: 01 - Natureza Conselho n.º: 04 - Data "
        "Inicio Conselho n.º: 06/03/2014";
    EXPECT_EQ(log(), (Lines{"ADVERTENCIA|2|Indicativo: Arquivo RCMUNIC_201403_00002.PDF não "
                            "encontrado|Tipo Conselho n.º: 01Natureza Conselho n.º: 04Data "
                            "Inicio Conselho n.º: 06/03/2014",
                            "ERRO|2|Numero Sequencial não informado|Lançto Manual > 05.00 "
                            "Conselho Municipal > 05.03 Reunião. " +
                                conselho}));
}

// Seven-digit municipality codes are cut to the layout's six characters: "5101001" is written
// "510100".
TEST_F(DocumentosTest, ConsortiaJoinedAndLeft) {
    const struct {
        int empresa;
        const char* municipio;
        Value inicio, fim;
    } consorcios[] = {
        {1, "5101001", data(2011, 3, 1), data(2014, 12, 31)},  // ends in the exercise
        {1, "5100250", data(2014, 5, 12), Value()},            // joined in May
        {1, "5100300", data(2012, 8, 1), data(2014, 5, 31)},   // left in May
        {1, "5100409", data(2010, 1, 4), data(2015, 1, 31)},   // ends after the exercise
        {2, "5100508", data(2014, 5, 2), data(2014, 5, 30)},   // the chamber's
    };
    for (const auto& c : consorcios)
        db.insert("TCEMT_CONSORCIO", {{"EMPRESA", c.empresa},
                                      {"CODIGOMUNICIPIO", c.municipio},
                                      {"DATAINICIO", c.inicio},
                                      {"DATAFIM", c.fim}});
    // The initial load lists 5101001 and 5100300, which began before 2014 and end within it. It
    // drops 5100409, which ends in 2015, 5100250, which joined in May 2014, and the chamber's row.
    tipo(GenerationType::CargaInicial);
    CONSORCIO_MUNICIPIOS_INICIO(run);
    EXPECT_EQ(colunas("CONSORCIO_MUNICIPIOS_INICIO.XML"),
              (Lines{"510100|01/03/2011", "510030|01/08/2012"}));
    // For May, INICIO lists only the consortium joined in May. FIM lists only the one left in May,
    // not 5101001, which ends in December.
    tipo(GenerationType::Mensal, "05");
    CONSORCIO_MUNICIPIOS_INICIO(run);
    CONSORCIO_MUNICIPIOS_FIM(run);
    EXPECT_EQ(colunas("CONSORCIO_MUNICIPIOS_INICIO.XML"), (Lines{"510025|12/05/2014"}));
    EXPECT_EQ(colunas("CONSORCIO_MUNICIPIOS_FIM.XML"), (Lines{"510030|01/08/2012|31/05/2014"}));
    // With entity "0" the chamber's consortium, joined and left in May, is added to FIM after
    // entity 1's row.
    run.Entidade = "0";
    CONSORCIO_MUNICIPIOS_FIM(run);
    EXPECT_EQ(colunas("CONSORCIO_MUNICIPIOS_FIM.XML"),
              (Lines{"510030|01/08/2012|31/05/2014", "510050|02/05/2014|30/05/2014"}));
}

// A norm's code is written as "SCI-" and six digits, so 12 gives "SCI-000012". The fixture's run
// is May 2014, so only the norm registered on 14 May 2014 goes out here.
TEST_F(DocumentosTest, InternalControlRulesPlanAndSystem) {
    db.insert("TCEMT_CINORMAS", {{"CODIGO", 12},
                                 {"SADM", 3},
                                 {"ASSUNTO", "Almoxarifado"},
                                 {"DATA_CADASTRO", data(2014, 5, 14)},
                                 {"EMPRESA", 1}});
    db.insert("TCEMT_CINORMAS", {{"CODIGO", 7},
                                 {"SADM", 5},
                                 {"ASSUNTO", "Diárias"},
                                 {"DATA_CADASTRO", data(2013, 8, 20)},
                                 {"EMPRESA", 1}});
    // The file is lower case and the expected name is upper case. Since no message is expected,
    // the lookup ignores case.
    pdf("cin_201405_00012.pdf");
    CONTROLE_INTERNO_NORMAS(run);
    EXPECT_EQ(colunas("CONTROLE_INTERNO_NORMAS.XML"),
              (Lines{"SCI-000012|3|Almoxarifado|CIN_201405_00012.PDF"}));
    EXPECT_TRUE(mensagens().empty());
    tipo(GenerationType::CargaInicial);
    // The initial load takes the 2013 norm and names its PDF with month 99. That file is absent,
    // which gives a warning, not an error.
    CONTROLE_INTERNO_NORMAS(run);
    EXPECT_EQ(colunas("CONTROLE_INTERNO_NORMAS.XML"),
              (Lines{"SCI-000007|5|Diárias|CIN_201499_00007.PDF"}));
    EXPECT_EQ(log(), (Lines{"ADVERTENCIA|1|Arquivo " + run.naPasta("CIN_201499_00007.PDF") +
                            " referente ao texto de Controle Interno Normas não encontrado "
                            "(Controle Interno Normas n.º 7)|"}));

    // The month-99 plan row is left out of May. `valor(5550)` is written "55.50" and
    // `valor(10000)` "100.00". The PDF name carries the administrative system, so system 3 gives
    // ..._00003.PDF.
    for (const auto& [codigo, sistema, mes, perc] :
         {std::tuple{1, 3, "99", 4000}, {2, 3, "05", 5550}, {3, 4, "05", 10000}})
        db.insert("TCEMT_CIPLANO", {{"CODIGO", codigo},
                                    {"SADM", sistema},
                                    {"MES", mes},
                                    {"ANO", "2014"},
                                    {"PERC", valor(perc)},
                                    {"EMPRESA", 1}});
    tipo(GenerationType::Mensal, "05");
    // Only system 4's plan PDF exists, so system 3 is logged at position 1.
    pdf("CIP_201405_00004.PDF");
    CONTROLE_INTERNO_PLANO(run);
    EXPECT_EQ(colunas("CONTROLE_INTERNO_PLANO.XML"),
              (Lines{"3|05|55.50|CIP_201405_00003.PDF", "4|05|100.00|CIP_201405_00004.PDF"}));
    EXPECT_EQ(log(), (Lines{"ADVERTENCIA|1|Arquivo " + run.naPasta("CIP_201405_00003.PDF") +
                            " referente ao texto de Controle Interno Normas não encontrado "
                            "(Controle Interno Plano n.º 3)|"}));

    // The system's law is only named when it is established by law.
    lei(1201);
    const struct {
        int codigo;
        const char* implantado;
        const char* mes;
        const char* ano;
        const char* lei;
    } sci[] = {{1, "SIM", "99", "2013", "1201"},
               {2, "SIM", "05", "2014", "1201"},
               {3, "NÃO", "05", "2014", "1201"},
               {4, "SIM", "05", "2013", "1201"}};
    // In May 2014 rows 2 and 3 go out. Row 4 is of 2013 and row 1 of month 99. "SIM" is written
    // "S" and "NÃO" "N". Law 1201 with its 2012 date gives "01201/2012", written only for "S".
    for (const auto& s : sci)
        db.insert("TCEMT_SCI", {{"CODIGO", s.codigo},
                                {"IMPLANTADO", s.implantado},
                                {"MES", s.mes},
                                {"ANO", s.ano},
                                {"ORGAO", "1"},
                                {"LEI", s.lei},
                                {"DTLEI", data(2012, 7, 10)},
                                {"EMPRESA", 1}});
    CONTROLE_INTERNO_SCI(run);
    EXPECT_EQ(colunas("CONTROLE_INTERNO_SCI.XML"), (Lines{"05|S|1|01201/2012", "05|N|1|"}));
    // The initial load picks row 1, month 99 of 2013, alone.
    tipo(GenerationType::CargaInicial);
    CONTROLE_INTERNO_SCI(run);
    EXPECT_EQ(colunas("CONTROLE_INTERNO_SCI.XML"), (Lines{"99|S|1|01201/2012"}));
    EXPECT_TRUE(mensagens().empty());
}

// The default interaction answers no to this question. The exporter then rewrites the file already
// in the folder with its rows unchanged.
TEST_F(DocumentosTest, JustificationAnsweredNoIsWrittenBackAsItStands) {
    const char* const pergunta = "Deseja fazer a Justificativa dos Documentos não Enviados?";
    justificativas({"Parecer em elaboração", "Audiência adiada"});
    const Lines antes = colunas("JUSTIFICATIVA_NAO_ENVIO_DOC.XML");
    // The file's time is set back an hour, so a rewrite within the clock's resolution still shows
    // a later time than `gravado`.
    fs::last_write_time(justificativa(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto gravado = fs::last_write_time(justificativa());
    JUSTIFICATIVA_NAO_ENVIO_DOC(run);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0], (MessageBox{"Atenção", BoxIcon::Question, pergunta}));
    EXPECT_TRUE(ui.justificativas.empty());
    EXPECT_GT(fs::last_write_time(justificativa()), gravado);
    EXPECT_EQ(colunas("JUSTIFICATIVA_NAO_ENVIO_DOC.XML"), antes);
    EXPECT_EQ(antes.size(), 2u);
    // The count of the last file listed is the number of rows rewritten, two here.
    EXPECT_EQ(run.LstArqs().back().registros, 2);

    // None there: nothing to write unless empty files are kept.
    fs::remove(justificativa());
    // With no file in the folder, nothing is written until CkReg asks for empty files to be kept;
    // the file then exists with no rows.
    JUSTIFICATIVA_NAO_ENVIO_DOC(run);
    EXPECT_FALSE(fs::exists(justificativa()));
    run.CkReg = true;
    JUSTIFICATIVA_NAO_ENVIO_DOC(run);
    EXPECT_EQ(colunas("JUSTIFICATIVA_NAO_ENVIO_DOC.XML"), Lines{});
}

TEST_F(DocumentosTest, JustificationAnsweredYesOpensTheEditorOnTheRunsFolder) {
    RecordingInteraction sim(true);
    engine::ExportRun r(dados, sim, &observer);
    r.Caminho = run.Caminho;
    r.Ano = "2014";
    r.Entidade = "1";
    // What the user types in the editor lands in the folder it was opened on, which must be
    // the one the run sends (a monthly run reads "MENSAL (05 - MAIO)").
    int digitadas = 0;
    sim.editor = [&](const PedidoJustificativa& p) {
        packet::Table t(packet::camposJustificativa());
        t.append({Value("ATA.PDF"), Value(2),
                  Value("Digitada no editor " + std::to_string(++digitadas)), Value(), Value()});
        t.mergeChangeLog();
        const fs::path pasta = fs::path(p.raiz) / pastaEnvio(p.tipo, p.mes);
        fs::create_directories(pasta);
        packet::savePacket(t, pasta / std::string(packet::kArquivoJustificativa));
    };
    const struct {
        GenerationType tipo;
        const char* mes;
        TipoEnvio envio;
        int mesEnvio;
    } casos[] = {{GenerationType::Mensal, "05", TipoEnvio::Mensal, 4},
                 {GenerationType::Mensal, "12", TipoEnvio::Mensal, 11},
                 {GenerationType::CargaInicial, "99", TipoEnvio::CargaInicial, -1},
                 {GenerationType::Orcamento, "00", TipoEnvio::Orcamento, -1},
                 {GenerationType::Tempestivo, "05", TipoEnvio::Tempestivo, -1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(engine::tipoPasta(c.tipo)) + " " + c.mes);
        r.TipoPasta = std::string(engine::tipoPasta(c.tipo));
        r.Mes = c.mes;
        // The folder as the export form names it.
        r.Pasta = pastaEnvio(engine::tipoEnvio(c.tipo),
                             c.tipo == GenerationType::Mensal ? std::stoi(c.mes) - 1 : -1) +
                  "\\";
        r.CheckXML.fill(c.tipo, true);
        sim.justificativas.clear();
        JUSTIFICATIVA_NAO_ENVIO_DOC(r);
        ASSERT_EQ(sim.justificativas.size(), 1u);
        EXPECT_EQ(sim.justificativas[0], (PedidoJustificativa{run.Caminho, c.envio, c.mesEnvio}));
        EXPECT_EQ(r.LstArqs().back().registros, 1);
        EXPECT_TRUE(r.LstArqs().back().written);
        // `colunas` reads from `run`, so it is pointed at the folder this case wrote.
        run.Pasta = r.Pasta;
        EXPECT_EQ(colunas("JUSTIFICATIVA_NAO_ENVIO_DOC.XML", {"JNEDOC_DescJustificativa"}),
                  Lines{"Digitada no editor " + std::to_string(digitadas)});
    }
}

// The packet is cut off mid-tag, so it cannot be read as a justification file.
TEST_F(DocumentosTest, AnUnreadableJustificationIsLoggedAndLeftAlone) {
    fs::create_directories(run.outputFolder());
    std::ofstream(justificativa(), std::ios::binary) << "<?xml version=\"1.0\"?><DATAPACKET";
    const std::string antes = conteudo(justificativa());
    JUSTIFICATIVA_NAO_ENVIO_DOC(run);
    run.fechaInacabado();
    // The unreadable file is left byte for byte as it was, and not marked as written.
    EXPECT_EQ(conteudo(justificativa()), antes);
    ASSERT_EQ(run.CdsLog.entries().size(), 1u);
    const auto& e = run.CdsLog.entries()[0];
    EXPECT_EQ(e.STATUS, "ERRO");
    EXPECT_EQ(e.ARQUIVO, "JUSTIFICATIVA_NAO_ENVIO_DOC.XML");
    // The one ERRO names the file and its full path and begins with "não pôde ser lido: ". `rfind`
    // at position 0 checks only that prefix, so the reader's own reason may follow.
    EXPECT_EQ(
        e.DESCRICAO.rfind("Arquivo \"" + justificativa().string() + "\" não pôde ser lido: ", 0),
        0u)
        << e.DESCRICAO;
    EXPECT_FALSE(run.LstArqs().back().written);
}

}  // namespace
}  // namespace aplicmt::procurement
