// The document registers on a real embedded database: the court document type of the
// procurement templates stored by code (also with gaps in the codes), and the miscellaneous
// documents with their first code, the month of competence by document type, the month kept
// as the runs compare it and the court tables of an old exercise.
#include <gtest/gtest.h>

#include "data/config.h"
#include "data/packet/writer.h"
#include "registers/cadastros.h"
#include "registers/documentos.h"
#include "tests/registers/escolhas_teste.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace aplicmt::registers {
namespace {

using aplicmt::testing::TempDir;
using aplicmt::testing::TestDatabase;

// A court table of codes and descriptions written into `pasta`.
void tabela(const std::filesystem::path& pasta, const std::string& arquivo, const char* cod,
            const char* desc, std::initializer_list<std::pair<int, const char*>> linhas) {
    // The code column is an integer and the description is text of up to 100 characters. The
    // folder is created first, so a year subfolder can be written.
    packet::Table t({packet::Field::integer(cod), packet::Field::text(desc, 100)});
    for (const auto& [c, d] : linhas) t.append({Value(c), Value(d)});
    std::filesystem::create_directories(pasta);
    packet::savePacket(t, pasta / arquivo);
}

class DocumentosTest : public ::testing::Test {
  protected:
    // The client's exercise is 2014. The three court tables go into aplic, with gaps in the
    // procurement codes (1, 2, 7, 12).
    DocumentosTest() {
        db.insert("CADCLI", {{"EMPRESA", 1}, {"MEXER", 2014}});
        tabela(aplic.path(), "PROC_LICIT_TIPO_DOCUMENTO.XML", "PLICTDOC_CODIGO",
               "PLICTDOC_DESCRICAO", {{1, "Edital"}, {2, "Ata"}, {7, "Contrato"}, {12, "Termo"}});
        tabela(aplic.path(), "TIPO_DOCUMENTO_DIVERSO.XML", "TDD_CODIGO", "TDD_DESCRICAO",
               {{107, "RREO"}, {108, "RGF"}, {109, "Audiência Pública"}, {110, "LOA"},
                {124, "RGF Consolidado"}});
        tabela(aplic.path(), "LOCAL_PUBLICACAO.XML", "LCPUBL_CODIGO", "LCPUBL_DESCRICAO",
               {{1, "Diário Oficial"}, {2, "Jornal"}});
    }
    Registro abre(const char* item) {
        // Appending an empty path element gives the folder a trailing separator, the form in which
        // the record takes it.
        Registro r(*cadastroDoItem(item), db.conn(), ui, escolhas, (aplic.path() / "").string());
        r.setLockReader([] { return std::nullopt; });
        r.abrir();
        return r;
    }
    // A miscellaneous document ready to be confirmed, but for what the case changes.
    static void documento(Registro& r, int tipoDoc, const char* competencia) {
        r.define("TIPO", Value("MENSAL"));
        r.define("DD_NUMERO", Value("12"));
        r.define("DD_EXERCICIO", Value("2014"));
        r.define("MES", Value("05"));
        r.define("DD_MESCOMPETENCIA", Value(competencia));
        r.define("TDD_CODIGO", Value(std::to_string(tipoDoc)));
        r.define("DD_NOMEARQPDF", Value("DOC12.PDF"));
        r.define("LCPUBL_CODIGO", Value("1"));
    }

    TestDatabase db;
    TempDir aplic;
    RecordingInteraction ui{true};
    testing::EscolhasRoteiro escolhas;
};

TEST_F(DocumentosTest, TipoDoTribunalDoModeloGuardadoPeloCodigo) {
    db.insert("MODELO_RTF", {{"CODIGO", 1}, {"TITULO", "Edital de pregão"}});
    db.insert("MODELO_RTF", {{"CODIGO", 2}, {"TITULO", "Contrato"}, {"CODIGO_TCE", 7}});
    Registro r = abre("15.01");
    const Campo& tce = *r.campo("CODIGO_TCE");
    // The list starts with the "none" item and shows each code padded to two digits.
    const auto itens = r.itensTI(tce);
    std::vector<std::string> textos;
    for (const auto& i : itens) textos.push_back(i.texto);
    EXPECT_EQ(textos, (std::vector<std::string>{"00 - Nenhum (Deixar vazio)", "01 - Edital",
                                                "02 - Ata", "07 - Contrato", "12 - Termo"}));
    // Only Alterar: no row can be added or removed.
    EXPECT_FALSE(r.estado().incluir);
    EXPECT_FALSE(r.estado().excluir);
    EXPECT_FALSE(r.incluir());
    EXPECT_FALSE(r.excluir());
    // The stored code shows its own item, not the item at its position; null shows "Nenhum".
    r.posiciona(1);
    // Template 2 stores 7, which is found at list position 3, not at position 7.
    EXPECT_EQ(posicaoDoCodigo(itens, r.texto("CODIGO_TCE")), 3);
    r.posiciona(0);
    EXPECT_EQ(posicaoDoCodigo(itens, r.texto("CODIGO_TCE")), 0);

    ASSERT_TRUE(r.alterar());
    EXPECT_FALSE(r.editavel(*r.campo("CODIGO")));
    EXPECT_FALSE(r.editavel(*r.campo("TITULO")));
    EXPECT_TRUE(r.editavel(tce));
    // Item 4 is code 12, Termo.
    r.define("CODIGO_TCE", Value(itens[4].codigo));
    ASSERT_TRUE(r.confirmar());
    r.posiciona(1);
    ASSERT_TRUE(r.alterar());
    r.define("CODIGO_TCE", Value());  // "00 - Nenhum"
    ASSERT_TRUE(r.confirmar());
    const auto rows = db.conn().query("SELECT CODIGO_TCE, TITULO FROM MODELO_RTF ORDER BY CODIGO");
    ASSERT_EQ(rows.size(), 2u);
    // Template 1 now stores 12, and template 2 a null with its title unchanged.
    EXPECT_EQ(rows[0][0], Value(12));
    EXPECT_TRUE(rows[1][0].isNull());
    EXPECT_EQ(rows[1][1], Value("Contrato"));
}

TEST_F(DocumentosTest, PosicaoDoCodigo) {
    const std::vector<ItemTI> itens = {{"00 - Nenhum", ""}, {"107 - RREO", "107"},
                                       {"108 - RGF", "108"}, {"01 - X", "01"}};
    const struct {
        const char* codigo;
        int posicao;
    } casos[] = {{"", 0}, {"  ", 0}, {"107", 1}, {"108", 2}, {"0108", 2}, {"1", 3},
                 {"01", 3}, {"2", -1}, {"10", -1}, {"abc", -1}};
    for (const auto& c : casos) EXPECT_EQ(posicaoDoCodigo(itens, c.codigo), c.posicao) << c.codigo;
    EXPECT_EQ(posicaoDoCodigo({{"1 - A", "1"}}, ""), -1);  // no "none" item
}

TEST_F(DocumentosTest, CompetenciaPorTipoDeDocumento) {
    const char* rreo =
        "Para Tipo de Documento \"RREO\" informar no campo \"Mês Competência\" somente "
        "Bimestres (1,2,3,4,5 ou 6).";
    const char* rgf =
        "Para Tipo de Documento \"RGF\" informar no campo \"Mês Competência\" somente "
        "Quadrimestres (1,2 ou 3).";
    const char* audiencia =
        "Para Tipo de Documento \"Audiência Pública\" informar no campo \"Mês Competência\" "
        "somente Quadrimestres (1,2 ou 3).";
    // RREO (107) takes bimesters 1 to 6, RGF (108 and 124) and the public hearing (109) take
    // quadrimesters 1 to 3, and LOA (110) takes any month. 124 shares the RGF message.
    const struct {
        int tipo;
        std::vector<const char*> aceitos, recusados;
        const char* mensagem;
    } casos[] = {
        {107, {"1", "2", "3", "4", "5", "6", "06"}, {"0", "7", "12", "1,2", "-1", ""}, rreo},
        {108, {"1", "2", "3"}, {"0", "4", "12", "2,3"}, rgf},
        {124, {"1", "3"}, {"4", "13"}, rgf},
        {109, {"1", "2", "3"}, {"0", "4", "23"}, audiencia},
        {110, {"0", "4", "12", "99"}, {}, nullptr},
    };
    for (const auto& c : casos) {
        for (const char* m : c.aceitos)
            EXPECT_EQ(mensagemCompetencia(c.tipo, m), std::nullopt) << c.tipo << " " << m;
        for (const char* m : c.recusados)
            EXPECT_EQ(mensagemCompetencia(c.tipo, m), c.mensagem) << c.tipo << " " << m;
    }

    // On Confirmar, after the required fields; the row is saved once the month suits.
    Registro r = abre("15.03");
    ASSERT_TRUE(r.incluir());
    // Type 108 with month 4 passes the required fields but not the quadrimester rule.
    documento(r, 108, "4");
    EXPECT_FALSE(r.confirmar());
    EXPECT_EQ(ui.shown.back().text, rgf);
    // The focus goes to the month, and the row is saved once the month is 2.
    EXPECT_EQ(r.foco(), "DD_MESCOMPETENCIA");
    r.define("DD_MESCOMPETENCIA", Value("2"));
    ASSERT_TRUE(r.confirmar());
    EXPECT_EQ(db.conn().query("SELECT COUNT(*) FROM TCEMT_DOCDIVERSOS")[0][0], Value(1));
}

TEST_F(DocumentosTest, DocumentoDiversoCodigoMesEVerificacoes) {
    Registro r = abre("15.03");
    ASSERT_TRUE(r.incluir());
    // Including shows a notice before anything is typed.
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown[0].caption, "Informação");
    EXPECT_TRUE(ui.shown[0].text.starts_with("==> ATENÇÃO\r\rA inserção destes registros"));
    EXPECT_EQ(r.valor("CODIGO"), Value(1));  // an empty table: the first code is 1
    EXPECT_FALSE(r.editavel(*r.campo("CODIGO")));
    // Data do Tempestivo only for a TEMPESTIVO generation.
    EXPECT_FALSE(r.editavel(*r.campo("DATA_TEMP")));
    r.define("TIPO", Value("TEMPESTIVO"));
    EXPECT_TRUE(r.editavel(*r.campo("DATA_TEMP")));
    r.define("TIPO", Value("MENSAL"));
    EXPECT_FALSE(r.editavel(*r.campo("DATA_TEMP")));

    // The required fields, in order.
    const char* ordem[][2] = {
        {"DD_NOMEARQPDF", "Campo \"Nome do Arquivo PDF\" Obrigatório!!!"},
        {"DD_NUMERO", "Campo \"Nº Sequencial do Documento\" Obrigatório!!!"},
        {"TDD_CODIGO", "Campo \"Tipo de Documento\" Obrigatório!!!"},
        {"LCPUBL_CODIGO", "Campo \"Tipo de Documento de Publicação\" Obrigatório!!!"},
        {"DD_EXERCICIO", "Campo \"Exercicio\" Obrigatório!!!"},
        {"MES", "Campo \"Mes\" Obrigatório!!!"},
        {"DD_MESCOMPETENCIA", "Campo \"Mes Competência\" Obrigatório!!!"}};
    const char* valores[] = {"DOC12.PDF", "12", "108", "1", "2014", "05", "2"};
    for (size_t i = 0; i < std::size(ordem); ++i) {
        // Each Confirmar stops at the first missing field in this order, shows its message and
        // moves the focus there. The field is then filled, so the next Confirmar reaches the
        // following one.
        EXPECT_FALSE(r.confirmar());
        EXPECT_EQ(ui.shown.back().text, ordem[i][1]);
        EXPECT_EQ(r.foco(), ordem[i][0]);
        r.define(ordem[i][0], Value(valores[i]));
    }
    // The publication date is not among the required fields and is set separately.
    r.define("DDP_DATAPUBLICACAO", Value("30/05/2014"));
    ASSERT_TRUE(r.confirmar());
    auto rows = db.conn().query(
        "SELECT CODIGO, MES, TDD_CODIGO, LCPUBL_CODIGO, DDP_DATAPUBLICACAO FROM "
        "TCEMT_DOCDIVERSOS");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value(1));
    EXPECT_EQ(rows[0][1], Value("5"));  // the month as the runs compare it
    EXPECT_EQ(rows[0][2], Value(108));
    EXPECT_EQ(rows[0][3], Value(1));
    // The publication date is stored as the text typed.
    EXPECT_EQ(rows[0][4], Value("30/05/2014"));

    // The next code follows the largest; the budget's month "0" stays "0".
    ASSERT_TRUE(r.incluir());
    // The next code is the largest stored code plus one.
    EXPECT_EQ(r.valor("CODIGO"), Value(2));
    documento(r, 110, "12");
    r.define("TIPO", Value("ORCAMENTO"));
    r.define("MES", Value("00"));
    ASSERT_TRUE(r.confirmar());
    rows = db.conn().query("SELECT MES FROM TCEMT_DOCDIVERSOS WHERE CODIGO = 2");
    EXPECT_EQ(rows[0][0], Value("0"));

    // A stored 108 shows its own item; Tipo Gerado cannot change on Alterar.
    r.abrir();
    r.posiciona(0);
    const auto itens = r.itensTI(*r.campo("TDD_CODIGO"));
    const int pos = posicaoDoCodigo(itens, r.texto("TDD_CODIGO"));
    ASSERT_GE(pos, 0);
    EXPECT_EQ(itens[pos].texto, "108 - RGF");
    const auto locais = r.itensTI(*r.campo("LCPUBL_CODIGO"));
    // Unlike the template list, this list shows code 2 without padding.
    EXPECT_EQ(locais[posicaoDoCodigo(locais, "2")].texto, "2 - Jornal");
    ASSERT_TRUE(r.alterar());
    // Tipo Gerado is fixed once the row exists.
    EXPECT_FALSE(r.editavel(*r.campo("TIPO")));
}

TEST_F(DocumentosTest, TabelasDoTribunalDeExercicioAntigoDaPastaDoAnoSeguinte) {
    const struct {
        const char* pasta;
        int ano;
        const char* esperada;
    } casos[] = {{"/aplic/XML TCE/2012/", 2012, "/aplic/XML TCE/2013/"},
                 {"/aplic/XML TCE/2011/", 2011, "/aplic/XML TCE/2012/"},
                 {"/aplic/XML TCE/2012", 2012, "/aplic/XML TCE/2013/"},
                 {"/aplic/XML TCE/2013/", 2013, "/aplic/XML TCE/2013/"},
                 {"/aplic/XML TCE/2014/", 2014, "/aplic/XML TCE/2014/"}};
    // Exercises up to 2012 read the next year's folder, 2013 and later read their own, and a
    // missing trailing separator is added. For example, 2011 gives 2012/, 2012 gives 2013/, and
    // 2014 stays 2014/.
    for (const auto& c : casos) EXPECT_EQ(pastaTabelasDocumentos(c.pasta, c.ano), c.esperada);

    // An exercise of 2012 reads the lists of the 2013 folder beside its own.
    TempDir raiz;
    // Only the 2013 folder holds a table; the 2012 folder passed below is never created.
    tabela(raiz.path() / "2013", "TIPO_DOCUMENTO_DIVERSO.XML", "TDD_CODIGO", "TDD_DESCRICAO",
           {{107, "RREO 2013"}});
    // MEXER sets the exercise to 2012.
    db.script("UPDATE CADCLI SET MEXER = 2012;");
    Registro r(descricaoDocumentosDiversos(), db.conn(), ui, escolhas,
               (raiz.path() / "2012" / "").string());
    r.abrir();
    const auto itens = r.itensTI(*r.campo("TDD_CODIGO"));
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(itens[0].texto, "107 - RREO 2013");
}

}  // namespace
}  // namespace aplicmt::registers

namespace aplicmt::registers {
namespace {

namespace fs = std::filesystem;

// The follow-ups' PDFs go to NOTAS of the data folder that NORVA.INI of the program folder
// names.
class AcompanhamentoTest : public ::testing::Test {
  protected:
    // The program folder holds NORVA.INI, which names exercise 2014 and the folder itself as the
    // data folder. The two contracts share the digits 12 and the year 14.
    AcompanhamentoTest() {
        setProgramFolder(home.path());
        home.write("NORVA.INI", "[NORVA]\r\nAno=2014\r\nCaminho_Base_Dados=" +
                                    (home.path() / "").string() + "\r\n");
        for (const char* c : {"0012/14", "1012/14"}) db.insert("CONTRATOS", {{"CODIGO", c}});
        pdfA = origem.write("relatorio A.pdf", "%PDF A");
        pdfB = origem.write("relatorio B.pdf", "%PDF B");
    }
    ~AcompanhamentoTest() override { setProgramFolder({}); }
    Registro abre() {
        Registro r(*cadastroDoItem("15.04"), db.conn(), ui, escolhas);
        r.setLockReader([] { return std::nullopt; });
        r.abrir();
        return r;
    }
    // The folder the tests expect: ARQ followed by the INI's year, then NOTAS, under the data
    // folder.
    fs::path notas() const { return home.path() / "ARQ2014" / "NOTAS"; }

    TempDir home, origem;
    TestDatabase db;
    RecordingInteraction ui{true};
    testing::EscolhasRoteiro escolhas;
    fs::path pdfA, pdfB;
};

TEST_F(AcompanhamentoTest, PdfCopiadoComONomeDoContratoESemTomarOArquivoDeOutro) {
    // The name is CONTAC_, then the year and month of the date, then the contract number's last
    // two digits zero-padded, then the two digits after the slash. So 0012/14 gives 1214 and 7/14
    // gives 0714.
    EXPECT_EQ(nomePdfAcompanhamento("0012/14", Date{2014, 5, 15}), "CONTAC_201405_1214.PDF");
    EXPECT_EQ(nomePdfAcompanhamento("7/14", Date{2014, 12, 1}), "CONTAC_201412_0714.PDF");
    EXPECT_EQ(nomePdfAcompanhamento("0012/14", Date{2014, 5, 15}).size(), 22u);

    Registro r = abre();
    ASSERT_TRUE(r.incluir());
    escolhas.arquivo = pdfA.string();
    // Before the contract, and before the date: the message, nothing copied.
    EXPECT_FALSE(r.pesquisar("ARQPDF"));
    EXPECT_EQ(ui.shown.back().text, "Necessário informar o Numero do Contrato primeiramente.");
    r.define("CONTRATO", Value("0012/14"));
    EXPECT_FALSE(r.pesquisar("ARQPDF"));
    EXPECT_EQ(ui.shown.back().text, "Necessário informar a Data do Acompanhamento primeiramente.");
    EXPECT_FALSE(fs::exists(notas()));
    // A chooser cancelled does nothing.
    escolhas.arquivo.clear();
    r.define("DTLAN", Value(Date{2014, 5, 15}));
    EXPECT_FALSE(r.pesquisar("ARQPDF"));

    escolhas.arquivo = pdfA.string();
    // The chosen file is copied into NOTAS under the generated name, and the field keeps only that
    // name.
    ASSERT_TRUE(r.pesquisar("ARQPDF"));
    const fs::path copia = notas() / "CONTAC_201405_1214.PDF";
    EXPECT_EQ(aplicmt::testing::readFile(copia), "%PDF A");
    EXPECT_EQ(r.texto("ARQPDF"), "CONTAC_201405_1214.PDF");
    r.sair("TERMO");  // left empty: the contract itself
    // The empty aditivo becomes number 00000 with the contract's year.
    EXPECT_EQ(r.texto("TERMO"), "00000/14");
    ASSERT_TRUE(r.confirmar());

    // The same row replaces its own file.
    ASSERT_TRUE(r.alterar());
    escolhas.arquivo = pdfB.string();
    ASSERT_TRUE(r.pesquisar("ARQPDF"));
    EXPECT_EQ(aplicmt::testing::readFile(copia), "%PDF B");
    ASSERT_TRUE(r.confirmar());

    // Another contract of the same four digits and month would take that name: refused.
    ASSERT_TRUE(r.incluir());
    r.define("CONTRATO", Value("1012/14"));
    r.define("TERMO", Value("00001/14"));
    r.define("DTLAN", Value(Date{2014, 5, 20}));
    escolhas.arquivo = pdfA.string();
    ui.shown.clear();
    // The refusal names the taken file and the contract that owns it. The copy keeps B's content
    // and the field is left empty.
    EXPECT_FALSE(r.pesquisar("ARQPDF"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("CONTAC_201405_1214.PDF"), std::string::npos);
    EXPECT_NE(ui.shown[0].text.find("0012/14"), std::string::npos);
    EXPECT_EQ(aplicmt::testing::readFile(copia), "%PDF B");
    EXPECT_TRUE(r.vazio("ARQPDF"));
}

TEST_F(AcompanhamentoTest, VerificacoesNaOrdemENomeDeArquivoSemPasta) {
    Registro r = abre();
    ASSERT_TRUE(r.incluir());
    const struct {
        const char* coluna;
        Value valor;
        const char* mensagem;
    } passos[] = {
        {"CONTRATO", Value("9999/14"), "Campo Contrato Obrigatório!!!"},
        {"TERMO", Value("00000/14"), "Campo Aditivo do Contrato Obrigatório!!!"},
        {"ARQPDF", Value("../CONTAC_201405_1214.PDF"), "Campo Nome do Arquivo PDF Obrigatório!!!"},
        {"ARQPDF", Value("CONTAC_201405_1214.PDF"),
         "Nome do Arquivo PDF inválido: informe somente o nome do arquivo!!!"},
        {"DTLAN", Value(Date{2014, 5, 15}), "Campo Data do Acompanhamento Obrigatório!"},
        {"CONTRATO", Value("0012/14"), "Código do Contrato não existem no cadastro!!!"},
    };
    // Each step's message is the one Confirmar shows before that step's value is set. In order: a
    // missing contract, a missing aditivo, a missing PDF name, a name with a path part, a missing
    // date, and finally contract 9999/14 not found in CONTRATOS.
    for (const auto& p : passos) {
        EXPECT_FALSE(r.confirmar());
        EXPECT_EQ(ui.shown.back().text, p.mensagem);
        r.define(p.coluna, p.valor);
    }
    // Every path form is refused.
    for (const char* nome : {"..", "NOTAS/X.PDF", "C:\\X.PDF", "/tmp/X.PDF"}) {
        r.define("ARQPDF", Value(nome));
        EXPECT_FALSE(r.confirmar()) << nome;
    }
    r.define("ARQPDF", Value("CONTAC_201405_1214.PDF"));
    // With the contract found and a bare file name, the row is saved holding only that name.
    ASSERT_TRUE(r.confirmar());
    const auto rows = db.conn().query("SELECT CONTRATO, TERMO, ARQPDF FROM CONTRATOSACOMPANHAMENTO");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], Value("CONTAC_201405_1214.PDF"));
}

}  // namespace
}  // namespace aplicmt::registers
