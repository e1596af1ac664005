// The justification file editor without widgets: the folder of each send type (the run's
// folder), the empty file it creates, every change read back from disk, the checks in their
// order, an unreadable file kept aside, and where the manual-entry list opens it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/packet/justificativa.h"
#include "data/packet/reader.h"
#include "data/packet/writer.h"
#include "registers/justificativa.h"
#include "tests/support/temp_dir.h"

namespace aplicmt::registers {
namespace {

namespace fs = std::filesystem;
using aplicmt::testing::TempDir;

// Each test writes under "saida" in its own temporary folder. ui records both the messages shown
// and the questions asked.
class JustificativaTest : public ::testing::Test {
  protected:
    fs::path arquivo(const std::string& pasta) const {
        return raiz / pasta / std::string(packet::kArquivoJustificativa);
    }
    // The rows on disk: PDF name and code of each.
    std::vector<std::pair<std::string, std::string>> noDisco(const std::string& pasta) const {
        // Reads the file again from disk instead of going through the editor, so the checks prove
        // the write really happened.
        const packet::Table t = packet::readPacket(arquivo(pasta));
        std::vector<std::pair<std::string, std::string>> r;
        for (packet::RowId id : t.rows())
            r.emplace_back(t.text(id, t.field(packet::kJustNomeArqPdf)),
                           t.text(id, t.field(packet::kJustCodigo)));
        return r;
    }
    // Fills the three text columns and picks the justification type by its list item. As the tests
    // show, item 0 stores code "1" and item 1 stores code "2".
    void preenche(JustificaDoc& j, const std::string& pdf, int item) {
        j.define(packet::kJustNomeArqPdf, Value(pdf));
        j.define(packet::kJustCpf, Value("123.456.789-09"));
        j.define(packet::kJustDescricao, Value("Arquivo grande demais"));
        j.escolheTipoJustificativa(item);
    }

    TempDir dir;
    fs::path raiz = dir.path() / "saida";
    RecordingInteraction ui{true};
};

// The month is zero-based: 4 gives "05 - MAIO", 0 gives January and 11 gives December. -1 is
// passed for send types without a month. Choosing a type creates the folder and an empty file with
// the justification columns, and shows no message.
TEST_F(JustificativaTest, PastaDeCadaTipoDeEnvioEArquivoVazioComAsCincoColunas) {
    const struct {
        TipoEnvio tipo;
        int mes;
        const char* pasta;
    } casos[] = {{TipoEnvio::CargaInicial, -1, "CARGA_INICIAL"},
                 {TipoEnvio::Orcamento, 3, "ORCAMENTO"},
                 {TipoEnvio::Mensal, 4, "MENSAL (05 - MAIO)"},
                 {TipoEnvio::Mensal, 0, "MENSAL (01 - JANEIRO)"},
                 {TipoEnvio::Mensal, 11, "MENSAL (12 - DEZEMBRO)"},
                 {TipoEnvio::Tempestivo, -1, "TEMPESTIVO"}};
    // One editor is reused for every case; each escolheTipo moves it to another folder.
    JustificaDoc j(raiz, ui);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pasta);
        EXPECT_EQ(pastaEnvio(c.tipo, c.mes), c.pasta);
        ASSERT_TRUE(j.escolheTipo(c.tipo, c.mes));
        EXPECT_EQ(j.pasta(), raiz / c.pasta);
        // Appending an empty path element makes the status end with a directory separator.
        EXPECT_EQ(j.status(), "  Caminho do XML: " + (raiz / c.pasta / "").string());
        const packet::Table t = packet::readPacket(arquivo(c.pasta));
        EXPECT_EQ(t.fields(), packet::camposJustificativa());
        EXPECT_EQ(t.rowCount(), 0u);
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(JustificativaTest, ConfirmarExcluirELimparReescrevemOArquivo) {
    JustificaDoc j(raiz, ui);
    ASSERT_TRUE(j.escolheTipo(TipoEnvio::Mensal, 4));
    ASSERT_TRUE(j.incluir());
    preenche(j, "EDITAL_01.PDF", 0);
    ASSERT_TRUE(j.confirmar());
    EXPECT_EQ(ui.shown.back().text, "Registro Gravado com Sucesso!!!");
    ASSERT_TRUE(j.incluir());
    preenche(j, "EDITAL_02.PDF", 1);
    ASSERT_TRUE(j.confirmar());
    using Linhas = std::vector<std::pair<std::string, std::string>>;
    // The codes come from items 0 and 1 chosen in preenche.
    EXPECT_EQ(noDisco("MENSAL (05 - MAIO)"),
              (Linhas{{"EDITAL_01.PDF", "1"}, {"EDITAL_02.PDF", "2"}}));

    // Alterar shows the stored code's item and changes the row in place.
    j.posiciona(0);
    // Alterar on row 0 maps the stored code 1 back to item 0.
    ASSERT_TRUE(j.alterar());
    EXPECT_EQ(j.itemTipoJustificativa(), 0);
    j.define(packet::kJustNomeArqPdf, Value("EDITAL_1A.PDF"));
    ASSERT_TRUE(j.confirmar());
    EXPECT_EQ(noDisco("MENSAL (05 - MAIO)"),
              (Linhas{{"EDITAL_1A.PDF", "1"}, {"EDITAL_02.PDF", "2"}}));

    // Another editor on the same folder reads what was written.
    JustificaDoc outro(raiz, ui);
    // A second editor reads the disk, which proves confirm wrote the rows.
    ASSERT_TRUE(outro.escolheTipo(TipoEnvio::Mensal, 4));
    EXPECT_EQ(outro.linhas(), 2u);
    EXPECT_EQ(outro.texto(packet::kJustCpf), "123.456.789-09");

    // Excluir asks first. This ui answers yes, so the row goes and the file is rewritten with one
    // row.
    j.posiciona(1);
    ASSERT_TRUE(j.excluir());
    EXPECT_EQ(ui.asked.back().text, "Deseja realmente Excluir o Registro?");
    EXPECT_EQ(ui.shown.back().text, "Registro Excluído com Sucesso!!!");
    EXPECT_EQ(noDisco("MENSAL (05 - MAIO)"), (Linhas{{"EDITAL_1A.PDF", "1"}}));

    // Limpar asks with its own wording, then empties both the file and the editor's rows.
    ASSERT_TRUE(j.limpar());
    EXPECT_EQ(ui.asked.back(),
              (MessageBox{"Atenção", BoxIcon::Question,
                          "Deseja Realmente Eliminar \"TODOS\" os Registros deste XML?"}));
    EXPECT_TRUE(noDisco("MENSAL (05 - MAIO)").empty());
    EXPECT_EQ(j.linhas(), 0u);

    // Answered No, nothing goes.
    RecordingInteraction nao{false};
    // With nao, every question is answered No. Confirm asks nothing, so X.PDF is still written.
    // Excluir and Limpar return false and leave it on disk.
    JustificaDoc k(raiz, nao);
    ASSERT_TRUE(k.escolheTipo(TipoEnvio::Mensal, 4));
    ASSERT_TRUE(k.incluir());
    preenche(k, "X.PDF", 1);
    ASSERT_TRUE(k.confirmar());
    EXPECT_FALSE(k.excluir());
    EXPECT_FALSE(k.limpar());
    // Limpar had emptied the file, so X.PDF is its only row.
    EXPECT_EQ(noDisco("MENSAL (05 - MAIO)"), (Linhas{{"X.PDF", "2"}}));
    // The other folders were never touched.
    EXPECT_FALSE(fs::exists(raiz / "MENSAL (04 - ABRIL)"));
}

TEST_F(JustificativaTest, VerificacoesNaOrdemENadaGravadoAteAUltimaPassar) {
    JustificaDoc j(raiz, ui);
    ASSERT_TRUE(j.escolheTipo(TipoEnvio::Tempestivo));
    ASSERT_TRUE(j.incluir());
    // Confirm runs with the step's column still empty, expects that column's message, and only
    // then fills it. The fields are therefore checked in the order PDF name, CPF, type,
    // description. The type is set here by its code, not through the item.
    const struct {
        std::string_view coluna;
        Value valor;
        const char* mensagem;
    } passos[] = {
        {packet::kJustNomeArqPdf, Value("A.PDF"), "Campo \"Nome do Arquivo PDF\" Obrigatório!!!"},
        {packet::kJustCpf, Value("111"), "Campo \"CPF do Responsável\" Obrigatório!!!"},
        {packet::kJustCodigo, Value(2), "Campo \"Tipo de Justificativa\" Obrigatório!!!"},
        {packet::kJustDescricao, Value("x"), "Campo \"Descrição da Justificativa\" Obrigatório!!!"},
    };
    for (const auto& p : passos) {
        ui.shown.clear();
        EXPECT_FALSE(j.confirmar());
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0], (MessageBox{"Atenção", BoxIcon::Warning, p.mensagem}));
        // Each failed confirm keeps edit mode and leaves the file empty.
        EXPECT_EQ(j.modo(), Modo::Edicao);
        EXPECT_TRUE(noDisco("TEMPESTIVO").empty());
        j.define(p.coluna, p.valor);
    }
    // Blanks alone are empty.
    j.define(packet::kJustCpf, Value("   "));
    EXPECT_FALSE(j.confirmar());
    EXPECT_EQ(ui.shown.back().text, "Campo \"CPF do Responsável\" Obrigatório!!!");
    j.define(packet::kJustCpf, Value("111"));
    EXPECT_TRUE(j.confirmar());
    EXPECT_EQ(noDisco("TEMPESTIVO").size(), 1u);

    // Cancel drops the pending row; the empty register says so on Alterar and Excluir.
    ASSERT_TRUE(j.incluir());
    // In edit mode Fechar cancels and returns false. Called again in navigation it returns true.
    EXPECT_FALSE(j.fechar());
    EXPECT_EQ(j.modo(), Modo::Navegacao);
    EXPECT_TRUE(j.fechar());
    ASSERT_TRUE(j.limpar());
    ui.shown.clear();
    // On an empty register both Alterar and Excluir refuse and say why, without asking anything.
    EXPECT_FALSE(j.alterar());
    EXPECT_FALSE(j.excluir());
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, "Não existem registros para alterar!!!");
    EXPECT_EQ(ui.shown[1].text, "Não existem registros para excluir!!!");
}

TEST_F(JustificativaTest, ArquivoIlegivelGuardadoAoLadoEPastaImpossivel) {
    const fs::path arq = arquivo("ORCAMENTO");
    fs::create_directories(arq.parent_path());
    // The content stops inside open elements, so the packet cannot be read.
    const std::string lixo = "<?xml version=\"1.0\"?><DATAPACKET><ROWDATA>";
    {
        std::ofstream(arq) << lixo;
    }
    JustificaDoc j(raiz, ui);
    ASSERT_TRUE(j.escolheTipo(TipoEnvio::Orcamento));
    // The editor still opens the folder. It starts an empty file and keeps the old bytes beside it
    // with the suffix ".ilegivel", and names that file in one message.
    EXPECT_EQ(packet::readPacket(arq).rowCount(), 0u);
    fs::path aLado = arq;
    aLado += ".ilegivel";
    ASSERT_TRUE(fs::exists(aLado));
    EXPECT_EQ(aplicmt::testing::readFile(aLado), lixo);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("JUSTIFICATIVA_NAO_ENVIO_DOC.XML.ilegivel"), std::string::npos);
    // A second unreadable file does not replace the first one kept.
    {
        std::ofstream(arq) << "outro";
    }
    // A second unreadable file takes the suffix "-2", and the first kept file keeps its content.
    ASSERT_TRUE(j.escolheTipo(TipoEnvio::Orcamento));
    fs::path segundo = arq;
    segundo += ".ilegivel-2";
    EXPECT_EQ(aplicmt::testing::readFile(segundo), "outro");
    EXPECT_EQ(aplicmt::testing::readFile(aLado), lixo);

    // A file where the folder should be: the folder cannot be created.
    dir.write("bloqueio", "x");
    // The root is a regular file, so the send folder cannot be created under it. escolheTipo
    // fails, shows the path with a trailing separator, and incluir is refused afterwards.
    JustificaDoc k(dir.path() / "bloqueio", ui);
    EXPECT_FALSE(k.escolheTipo(TipoEnvio::Tempestivo));
    EXPECT_EQ(ui.shown.back(),
              (MessageBox{"Erro", BoxIcon::Error,
                          "Não é possível criar o diretório: " +
                              (dir.path() / "bloqueio" / "TEMPESTIVO" / "").string()}));
    EXPECT_FALSE(k.incluir());
}

TEST_F(JustificativaTest, ColunasDoArquivoLidoPeloNomeSemDiferencaDeCaixa) {
    // A file written by another program: columns in another order and case, one extra.
    packet::Table t({packet::Field::text("cg_identificacao", 20),
                     packet::Field::text("JNEDOC_NOMEARQPDF", 30), packet::Field::text("EXTRA", 5),
                     packet::Field::integer("JNEDOC_CodigoJustificativa")});
    // Columns are matched by name without regard to case. cg_identificacao fills the CPF, code 1
    // maps to item 0, EXTRA is ignored, and the absent page column reads as null.
    t.append({Value("999"), Value("B.PDF"), Value("z"), Value(1)});
    fs::create_directories(raiz / "CARGA_INICIAL");
    packet::savePacket(t, arquivo("CARGA_INICIAL"));
    JustificaDoc j(raiz, ui);
    ASSERT_TRUE(j.escolheTipo(TipoEnvio::CargaInicial));
    ASSERT_EQ(j.linhas(), 1u);
    EXPECT_EQ(j.texto(packet::kJustNomeArqPdf), "B.PDF");
    EXPECT_EQ(j.texto(packet::kJustCpf), "999");
    EXPECT_EQ(j.itemTipoJustificativa(), 0);
    EXPECT_TRUE(j.valor(packet::kJustPagina).isNull());
}

TEST_F(JustificativaTest, OrigemDaListaCaminhoEMesDoArquivoDeParametros) {
    const struct {
        const char* conteudo;
        bool abre;
        int mes;
    } casos[] = {
        {"[TCEMT]\r\nCAMINHO=/saida/\r\nREFERENCIA=4\r\n", true, 4},
        {"[TCEMT]\r\nCAMINHO=/saida/\r\nREFERENCIA=-1\r\n", true, -1},
        {"[TCEMT]\r\nCAMINHO=/saida/\r\nREFERENCIA=12\r\n", true, -1},
        {"[TCEMT]\r\nCAMINHO=/saida/\r\n", true, -1},
        {"[TCEMT]\r\nCAMINHO=   \r\nREFERENCIA=4\r\n", false, 0},
        {"[OUTRA]\r\nCAMINHO=/saida/\r\n", false, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conteudo);
        // A fresh recorder per case keeps each message count to that case.
        RecordingInteraction r;
        // The same file is rewritten for each case, and dir.write returns its path.
        const auto o = origemJustificativa(dir.write("TCEMTPARAM.INI", c.conteudo), r);
        ASSERT_EQ(o.has_value(), c.abre);
        if (c.abre) {
            EXPECT_EQ(o->raiz, "/saida/");
            EXPECT_EQ(o->mes, c.mes);
            EXPECT_TRUE(r.shown.empty());
        } else {
            ASSERT_EQ(r.shown.size(), 1u);
            EXPECT_EQ(r.shown[0].text,
                      "Caminho de Gravação do XML não foi definido.\rEntre no Gerador de XML e "
                      "defina o Local onde será gravado os Arquivos XMLs gerados.\r\rProcesso "
                      "Cancelado!");
        }
    }
    // No parameter file at all.
    RecordingInteraction r;
    // A missing file also opens nothing and shows one message, whose text is not checked here.
    EXPECT_FALSE(origemJustificativa(dir.path() / "nao_existe.ini", r));
    EXPECT_EQ(r.shown.size(), 1u);
}

}  // namespace
}  // namespace aplicmt::registers
