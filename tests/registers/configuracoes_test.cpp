// The settings windows' model on a real embedded database: general settings saved to the
// parameter packet and the client record (and their failures), entities, organ types stored in
// several rows, unit laws, rejected saves rolled back whole, and the appropriation list.
#include "registers/configuracoes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/config.h"
#include "data/packet/reader.h"
#include "data/packet/writer.h"
#include "data/validadores.h"
#include "tests/registers/escolhas_teste.h"
#include "tests/support/test_database.h"

namespace aplicmt::registers {
namespace {

namespace fs = std::filesystem;
using aplicmt::testing::TempDir;
using aplicmt::testing::TestDatabase;

// The program folder pointed at a temporary folder for the length of a test.
struct PastaPrograma {
    // Built before the constructor body runs, so setProgramFolder always receives a folder that
    // already exists.
    TempDir dir;
    PastaPrograma() { setProgramFolder(dir.path()); }
    // Resets the program folder to an empty path before dir is destroyed, so no later test is left
    // pointing at a removed folder.
    ~PastaPrograma() { setProgramFolder({}); }
    // Reads LOCAL_APLIC of the first row straight from the packet on disk, not through the code
    // under test, so each check sees what was really written.
    std::string localAplic() const {
        const packet::Table t = packet::readPacket(dir / "PARAM_TCEMT.XML");
        return std::string(t.text(t.row(0), t.field("LOCAL_APLIC")));
    }
};

// Fixture for the general settings and the tests derived from it. home is declared first, so the
// program folder is set before the database and the interaction are built, and is reset only after
// they are gone.
class ConfiguracoesTest : public ::testing::Test {
  protected:
    // Texts of every message box shown so far, in order, so a test can compare the whole sequence
    // of messages at once.
    std::vector<std::string> textos() const {
        std::vector<std::string> t;
        for (const auto& b : ui.shown) t.push_back(b.text);
        return t;
    }
    // The three option columns of the first client row as text. A null account becomes "<null>",
    // so it cannot be mistaken for any stored letter.
    std::vector<std::string> opcoes() {
        const auto r =
            db.conn().query("SELECT TCEMT_NIVELDETALHA, TCEMT_CONTA, TCEMT_NUMLIC FROM CADCLI");
        return {r[0][0].asString(), r[0][1].isNull() ? "<null>" : r[0][1].asString(),
                r[0][2].asString()};
    }
    // Inserts the client record for company 1, exercise 2014. An empty optional stores a SQL null
    // in TCEMT_CONTA.
    void cliente(const char* nivel, std::optional<const char*> conta, const char* numlic) {
        db.insert("CADCLI", {{"EMPRESA", 1},
                             {"MEXER", 2014},
                             {"TCEMT_NIVELDETALHA", nivel},
                             {"TCEMT_CONTA", conta ? Value(*conta) : Value()},
                             {"TCEMT_NUMLIC", numlic}});
    }

    PastaPrograma home;
    TestDatabase db;
    RecordingInteraction ui{true};
    // Returns nullopt on every call; it is passed wherever a save or a record takes a lock reader.
    LockReader semBloqueio = [] { return std::nullopt; };
};

// ---------------------------------------------------------------- general settings

TEST_F(ConfiguracoesTest, GeraisLeEGravaPacoteEOpcoes) {
    cliente("E", std::nullopt, "X");  // 'X' is neither item
    // With level 'E', a null account and numlic 'X', only the first group gets a selection (item
    // 1). The null and the unknown letter both read as no selection.
    ConfigGeral c = lerConfigGeral(db.conn(), ui);
    EXPECT_EQ(c.localAplic, "");  // no PARAM_TCEMT.XML yet
    EXPECT_EQ(c.selecao, (std::vector<std::optional<int>>{1, std::nullopt, std::nullopt}));

    c.localAplic = "/opt/aplic/";
    // Item 0 of the first group and item 1 of the third group both store 'M', as the check below
    // shows. The empty middle group writes nothing.
    c.selecao = {0, std::nullopt, 1};
    ASSERT_TRUE(gravarConfigGeral(c, db.conn(), ui, semBloqueio));
    EXPECT_EQ(textos(), std::vector<std::string>{"Alteração efetuada com Sucesso!!!"});
    EXPECT_EQ(home.localAplic(), "/opt/aplic/");
    // The group without a selection keeps its null.
    EXPECT_EQ(opcoes(), (std::vector<std::string>{"M", "<null>", "M"}));
    // Reading back gives the same selection, so reading and saving map letters and items the same
    // way.
    const ConfigGeral lido = lerConfigGeral(db.conn(), ui);
    EXPECT_EQ(lido.localAplic, "/opt/aplic/");
    EXPECT_EQ(lido.selecao, c.selecao);

    // An empty folder edit is written as it stands.
    c.localAplic.clear();
    ASSERT_TRUE(gravarConfigGeral(c, db.conn(), ui, semBloqueio));
    EXPECT_EQ(home.localAplic(), "");
}

TEST_F(ConfiguracoesTest, GeraisFalhaNuncaAnunciaSucesso) {
    // No client record: the options cannot be saved, and the packet stays as it was.
    ConfigGeral c{"/novo/", {0, 0, 0}};
    {
        packet::Table t({packet::Field::text("LOCAL_APLIC", 255)});
        t.append({Value("/antigo/")});
        packet::savePacket(t, home.dir / "PARAM_TCEMT.XML");
    }
    // Without a CADCLI row the options have nowhere to go. The save returns false, shows only the
    // generic error, and the packet keeps "/antigo/".
    EXPECT_FALSE(gravarConfigGeral(c, db.conn(), ui, semBloqueio));
    EXPECT_EQ(textos(), std::vector<std::string>{"Erro ao Gravar o Registro!"});
    EXPECT_EQ(home.localAplic(), "/antigo/");

    // The packet cannot be written (the program folder is gone): the options are rolled back.
    cliente("E", "R", "S");
    ui.shown.clear();
    // A folder that does not exist makes writing PARAM_TCEMT.XML fail while the client record is
    // present.
    setProgramFolder(home.dir / "nao_existe");
    EXPECT_FALSE(gravarConfigGeral(c, db.conn(), ui, semBloqueio));
    // Restored at once, so the rest of this test saves into the real temporary folder again.
    setProgramFolder(home.dir.path());
    // Exactly one error box, and it names the packet file.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].icon, BoxIcon::Error);
    EXPECT_NE(ui.shown[0].text.find("PARAM_TCEMT.XML"), std::string::npos) << ui.shown[0].text;
    EXPECT_EQ(opcoes(), (std::vector<std::string>{"E", "R", "S"}));

    // The database refuses the commit, after the packet was written: the old one is back.
    db.conn().execute("CREATE EXCEPTION E_RECUSA 'Gravação recusada'");
    db.conn().execute(
        "CREATE TRIGGER RECUSA_COMMIT ON TRANSACTION COMMIT AS BEGIN IF (EXISTS(SELECT 1 FROM "
        "CADCLI WHERE TCEMT_NUMLIC = 'M')) THEN EXCEPTION E_RECUSA; END");
    ui.shown.clear();
    // Item 1 of the third group stores 'M' (see the first test), so this save is the one the
    // trigger refuses.
    c.selecao = {0, 0, 1};
    EXPECT_FALSE(gravarConfigGeral(c, db.conn(), ui, semBloqueio));
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text, "Erro ao Gravar o Registro!");
    // Both sides are restored: the packet, written before the refused commit, holds "/antigo/"
    // again, and the options keep E, R, S.
    EXPECT_EQ(home.localAplic(), "/antigo/");
    EXPECT_EQ(opcoes(), (std::vector<std::string>{"E", "R", "S"}));
}

TEST_F(ConfiguracoesTest, GeraisComFalhaEmCadaPassoNuncaGravaPelaMetade) {
    cliente("E", "R", "S");
    // Resets the level to 'E' and rewrites the old packet before each attempt, so every injected
    // failure starts from the same state.
    auto antes = [&] {
        db.conn().execute("UPDATE CADCLI SET TCEMT_NIVELDETALHA = 'E'");
        packet::Table t({packet::Field::text("LOCAL_APLIC", 255)});
        t.append({Value("/antigo/")});
        packet::savePacket(t, home.dir / "PARAM_TCEMT.XML");
    };
    // Its destructor disarms both fault points even when an ASSERT leaves the test early, so no
    // armed fault outlives this test.
    struct Desliga {
        ~Desliga() {
            fb::injectFailure(fb::FaultPoint::Statement, 0);
            fb::injectFailure(fb::FaultPoint::Commit, 0);
        }
    } desliga;
    const ConfigGeral c{"/novo/", {0, 0, 0}};
    int falhas = 0;
    // For each kind of call, the loop fails the first call, then the second, and so on, until a
    // save no longer makes that many calls of the kind.
    for (auto tipo : {fb::FaultPoint::Statement, fb::FaultPoint::Commit}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::to_string(static_cast<int>(tipo)) + "/" + std::to_string(n));
            antes();
            ui.shown.clear();
            // Arms a failure at the nth call of this kind; zero disarms it.
            fb::injectFailure(tipo, n);
            const bool gravou = gravarConfigGeral(c, db.conn(), ui, semBloqueio);
            // The failure only fired if the save reached its nth call of the kind.
            const bool atingiu = fb::faultCalls(tipo) >= n;
            // Disarmed before the checks, so their own queries and the next reset run without
            // faults.
            fb::injectFailure(tipo, 0);
            if (!atingiu) break;  // a clean save has fewer calls of this kind
            ++falhas;
            EXPECT_FALSE(gravou);
            EXPECT_EQ(opcoes(), (std::vector<std::string>{"E", "R", "S"}));
            EXPECT_EQ(home.localAplic(), "/antigo/");
            // The translated failure, then the save's own message; never the success.
            ASSERT_FALSE(ui.shown.empty());
            EXPECT_EQ(ui.shown.back().text, "Erro ao Gravar o Registro!");
            for (const auto& b : ui.shown) EXPECT_EQ(b.text.find("Sucesso"), std::string::npos);
        }
    }
    EXPECT_GE(falhas, 2);  // at least a statement and the commit
    // With nothing armed the same save succeeds. Item 0 stores 'M' in the first group but 'R' and
    // 'S' in the other two, so only the first column changes.
    ASSERT_TRUE(gravarConfigGeral(c, db.conn(), ui, semBloqueio));
    EXPECT_EQ(opcoes(), (std::vector<std::string>{"M", "R", "S"}));
    EXPECT_EQ(home.localAplic(), "/novo/");
}

TEST_F(ConfiguracoesTest, GeraisPacoteInvalidoEAvisadoComONome) {
    cliente("M", "C", "S");
    home.dir.write("PARAM_TCEMT.XML", "<DATAPACKET><METADATA>");
    // The cut-short packet cannot be read. The folder falls back to empty, yet the options still
    // load ('M' is item 0, 'C' item 1, 'S' item 0), and one message names the bad file.
    const ConfigGeral c = lerConfigGeral(db.conn(), ui);
    EXPECT_EQ(c.localAplic, "");
    EXPECT_EQ(c.selecao, (std::vector<std::optional<int>>{0, 1, 0}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("PARAM_TCEMT.XML"), std::string::npos) << ui.shown[0].text;
}

// ---------------------------------------------------------------- entities

class EntidadeTest : public ConfiguracoesTest {
  protected:
    // Two entities with distinct types. The lock reader is set before abrir, so the record opens
    // with it, and it opens only once the rows exist.
    void SetUp() override {
        db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}, {"TIPO", 7}});
        db.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "Câmara"}, {"TIPO", 2}});
        r.setLockReader(semBloqueio);
        r.abrir();
    }
    testing::EscolhasRoteiro escolhas;
    // Built with the fixture, before SetUp inserts the entities; abrir in SetUp reads them.
    Registro r{descricaoEntidade(), db.conn(), ui, escolhas};
};

TEST_F(EntidadeTest, AlteraEGravaSemMensagemEMantemAsOutrasColunas) {
    // Row 1 is entity 2, the second row of the ORDER BY EMPRESA query checked below.
    r.posiciona(1);
    ASSERT_TRUE(r.alterar());
    EXPECT_EQ(r.foco(), "CGC");
    r.define("CGC", "01.234.567/0001-00");
    r.define("CPF_CONT", "123.456.789-09");
    r.define("UF_CRC_CONT", "MT");
    ASSERT_TRUE(r.confirmar());
    // Unlike the general settings, a saved entity shows no message at all.
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(r.modo(), Modo::Navegacao);
    const auto rows = db.conn().query(
        "SELECT EMPRESA, CGC, CPF_CONT, UF_CRC_CONT, TIPO, NOME FROM TABEMPRESA ORDER BY EMPRESA");
    EXPECT_EQ(rows[1][1].asString(), "01.234.567/0001-00");
    EXPECT_EQ(rows[1][2].asString(), "123.456.789-09");
    EXPECT_EQ(rows[1][3].asString(), "MT");
    // TIPO was not edited and keeps 2, and entity 1 keeps its null CGC.
    EXPECT_EQ(rows[1][4].asInt(), 2);
    EXPECT_TRUE(rows[0][1].isNull());  // the other entity untouched
}

TEST_F(EntidadeTest, GravacaoRecusadaVoltaAtrasEFicaEmEdicao) {
    // Without posiciona the record stays on its first row, entity 1.
    ASSERT_TRUE(r.alterar());
    r.define("FONE", "3333-0000");
    // Another workstation changed the entity meanwhile: the update addresses nothing.
    db.conn().execute("UPDATE TABEMPRESA SET BAIRRO = 'Centro' WHERE EMPRESA = 1");
    // Only BAIRRO changed, a column this edit never touched, yet the save is refused and FONE
    // stays null in the table.
    EXPECT_FALSE(r.confirmar());
    EXPECT_EQ(textos(), std::vector<std::string>{"Erro ao Gravar o Registro!"});
    EXPECT_EQ(ui.shown[0].caption, "Erro");
    // The record stays in edit mode with the typed value, so the user can try again or close.
    EXPECT_EQ(r.modo(), Modo::Edicao);
    EXPECT_TRUE(db.conn().query("SELECT FONE FROM TABEMPRESA WHERE EMPRESA = 1")[0][0].isNull());
    // The closing button drops the edit.
    EXPECT_FALSE(r.fechar());
    EXPECT_EQ(r.modo(), Modo::Navegacao);
    // After fechar the field shows the stored null as an empty text.
    EXPECT_EQ(r.texto("FONE"), "");
}

TEST_F(EntidadeTest, CpfInvalidoAvisaComOPapelSemImpedirAGravacao) {
    // A CPF with correct check digits built from nine digits, then masked in three groups of three
    // digits plus the two check digits, the form the field holds.
    const std::string valido = withCpfCheckDigits("123456789");
    const std::string mascarado = valido.substr(0, 3) + "." + valido.substr(3, 3) + "." +
                                  valido.substr(6, 3) + "-" + valido.substr(9);
    struct Caso {
        const char* coluna;
        std::string valor;
        const char* mensagem;  // nullptr: no warning
    };
    // One refused value per role column, each message naming that role. Three values must pass
    // silently: the blank mask, an empty text and a valid masked CPF.
    const Caso casos[] = {
        {"CPF_AUTORID", "123.456.789-00", "Campo CPF DA AUTORIDADE Inválido!"},
        {"CPF_CONT", "111.111.111-11", "Campo CPF DO CONTADOR Inválido!"},  // digits add up
        {"CPF_TESOU", "1", "Campo CPF DO TESOUREIRO Inválido!"},
        {"CPF_ORDENA", "000.000.000-01", "Campo CPF DO AUTORIZADOR DE DESPESA Inválido!"},
        {"CPF_FINAN", "999.999.999-98", "Campo CPF DO SECRETÁRIO DE FINANÇAS Inválido!"},
        {"CPF_AUTORID", "   .   .   -  ", nullptr},  // the empty mask is not checked
        {"CPF_CONT", "", nullptr},
        {"CPF_TESOU", mascarado, nullptr},
    };
    ASSERT_TRUE(r.alterar());
    for (const Caso& c : casos) {
        ui.shown.clear();
        r.define(c.coluna, c.valor);
        // Leaving the column runs the check. An invalid CPF keeps the focus and shows one warning;
        // a valid or empty one lets the focus move.
        const Saida s = r.sair(c.coluna);
        if (!c.mensagem) {
            EXPECT_TRUE(ui.shown.empty()) << c.coluna << " " << c.valor;
            EXPECT_FALSE(s.manterFoco);
            continue;
        }
        EXPECT_TRUE(s.manterFoco) << c.coluna;
        ASSERT_EQ(ui.shown.size(), 1u) << c.coluna;
        EXPECT_EQ(ui.shown[0], (MessageBox{"Atenção", BoxIcon::Warning, c.mensagem}));
    }
    // The warning does not block the save: an invalid CPF is written as typed.
    r.define("CPF_AUTORID", "123.456.789-00");
    ui.shown.clear();
    EXPECT_TRUE(r.confirmar());
    EXPECT_EQ(
        db.conn().query("SELECT CPF_AUTORID FROM TABEMPRESA WHERE EMPRESA = 1")[0][0].asString(),
        "123.456.789-00");
}

TEST(AbasEntidade, SeisAbasComOsCamposDeCadaPapel) {
    // Six tabs in a fixed order. The checks cover the ends of the first tab, the full accountant
    // tab and single columns of two other role tabs.
    const auto& abas = abasEntidade();
    ASSERT_EQ(abas.size(), 6u);
    EXPECT_EQ(abas[0].titulo, "Dados Entidade");
    EXPECT_EQ(abas[0].colunas.front(), "EMPRESA");
    EXPECT_EQ(abas[0].colunas.back(), "RESP_LIQUIDA");
    EXPECT_EQ(abas[2].titulo, "Dados Contador");
    EXPECT_EQ(abas[2].colunas,
              (std::vector<std::string>{"NOME_CONT", "CPF_CONT", "RG_CONT", "END_CONT", "FONE_CONT",
                                        "FILIACAO_CONT", "EMAIL_CONT", "INIMANDATO_CONT",
                                        "FIMMANDATO_CONT", "CRC_CONT", "UF_CRC_CONT"}));
    EXPECT_EQ(abas[4].titulo, "Autorizador de Despesa");
    EXPECT_EQ(abas[4].colunas.back(), "MATR_ORDENA");
    EXPECT_EQ(abas[5].colunas.front(), "NOME_FINAN");
}

// ---------------------------------------------------------------- organ types

class TipoOrgaoTest : public ConfiguracoesTest {
  protected:
    // Inserts one TABORGAO row; with no tipo, CODAUDESP is stored as null.
    void orgao(const char* poder, const char* codigo, const char* nome,
               std::optional<int> tipo = std::nullopt) {
        db.insert("TABORGAO", {{"PODER", poder},
                               {"ORGAO", codigo},
                               {"NOME", nome},
                               {"CODAUDESP", tipo ? Value(*tipo) : Value()}});
    }
    // Every stored row as "PODER.ORGAO=CODAUDESP", with null shown as -1. Rows of one organ sit
    // together, and duplicates stay visible.
    std::vector<std::string> tipos() {
        std::vector<std::string> t;
        for (const auto& r : db.conn().query(
                 "SELECT PODER || '.' || ORGAO || '=' || COALESCE(CODAUDESP, -1) FROM TABORGAO "
                 "ORDER BY ORGAO, PODER, NOME"))
            t.push_back(r[0].asString());
        return t;
    }
    // Index of the grid row whose ORGAO is the given code, or -1 if there is none.
    int linhaDe(EdicaoGrade& g, const char* codigo) {
        const auto& t = g.tabela();
        for (size_t i = 0; i < t.rowCount(); ++i)
            if (t.text(t.row(i), t.field("ORGAO")) == codigo) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(TipoOrgaoTest, OrgaoGuardadoEmVariasLinhasEListadoUmaVezEGravadoInteiro) {
    // Organ 02.01 is stored twice under different names, and power 99 is outside what the grid
    // lists.
    orgao("02", "01", "Gabinete do Prefeito");
    orgao("02", "01", "Gabinete do Prefeito (antigo)");
    orgao("01", "01", "Câmara");
    orgao("02", "02", "Secretaria de Educação", 3);
    orgao("99", "09", "Extra");
    EdicaoGrade g(descricaoTipoOrgao(), db.conn(), ui);
    g.setLockReader(semBloqueio);
    g.abrir();
    ASSERT_EQ(g.tabela().rowCount(), 3u);  // power 99 is left out; organ 02.01 listed once
    const int gabinete = 1;                // ordered by organ, then power
    const auto& t = g.tabela();
    // Which of the two stored names is shown is not fixed, so only their common first 20
    // characters are compared.
    EXPECT_EQ(t.text(t.row(gabinete), t.field("NOME_ORGAO")).substr(0, 20), "Gabinete do Prefeito");

    EXPECT_FALSE(g.define(gabinete, "CODAUDESP", Value("1")));  // browse mode
    ASSERT_TRUE(g.alterar());
    EXPECT_FALSE(g.define(gabinete, "ORGAO", Value("07")));  // read-only column
    ASSERT_TRUE(g.define(gabinete, "CODAUDESP", Value("1")));
    // Organ 02 is grid row 2, after 01.01 and 02.01.
    ASSERT_TRUE(g.define(linhaDe(g, "02"), "CODAUDESP", Value("4")));
    ASSERT_TRUE(g.confirmar());
    EXPECT_EQ(textos(), std::vector<std::string>{"Alteração efetuada com Sucesso!!!"});
    EXPECT_EQ(g.modo(), Modo::Navegacao);
    // Both stored rows of organ 02.01 got type 1 from their single grid row, while 01.01 and 99.09
    // keep their nulls.
    EXPECT_EQ(tipos(),
              (std::vector<std::string>{"01.01=-1", "02.01=1", "02.01=1", "02.02=4", "99.09=-1"}));
}

TEST_F(TipoOrgaoTest, UmaRecusaVoltaAtrasTodasEAsDeixaPendentes) {
    orgao("02", "01", "Gabinete");
    orgao("02", "02", "Educação");
    orgao("02", "03", "Saúde");
    EdicaoGrade g(descricaoTipoOrgao(), db.conn(), ui);
    g.setLockReader(semBloqueio);
    g.abrir();
    ASSERT_TRUE(g.alterar());
    // Types 1, 2 and 3 for organs 01, 02 and 03.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(g.define(i, "CODAUDESP", Value(i + 1)));
    // Another workstation set the third organ's type meanwhile.
    db.conn().execute("UPDATE TABORGAO SET CODAUDESP = 9 WHERE ORGAO = '03'");
    // One refusal undoes all three updates. Unlike the entity record, the message here has the
    // caption "Informação".
    EXPECT_FALSE(g.confirmar());
    EXPECT_EQ(textos(), std::vector<std::string>{"Erro ao Efetuar a Alteração!!!"});
    EXPECT_EQ(ui.shown[0].caption, "Informação");
    EXPECT_EQ(g.modo(), Modo::Edicao);
    EXPECT_TRUE(g.pendente());
    EXPECT_EQ(tipos(), (std::vector<std::string>{"02.01=-1", "02.02=-1", "02.03=9"}));
    const auto& t = g.tabela();
    // The grid still shows the user's typed value while the table holds none.
    EXPECT_EQ(t.text(t.row(0), t.field("CODAUDESP")), "1");

    // The closing button drops the three changes; the list is read again.
    EXPECT_FALSE(g.fechar());
    EXPECT_EQ(g.modo(), Modo::Navegacao);
    EXPECT_FALSE(g.pendente());
    EXPECT_EQ(t.text(t.row(0), t.field("CODAUDESP")), "");
    // After the list is read again, the third row shows the other workstation's 9.
    EXPECT_EQ(t.text(t.row(2), t.field("CODAUDESP")), "9");
}

TEST_F(TipoOrgaoTest, FalhaEmCadaPassoNuncaGravaPelaMetade) {
    orgao("02", "01", "Gabinete");
    orgao("02", "01", "Gabinete (antigo)");
    orgao("02", "02", "Educação");
    orgao("02", "03", "Saúde");
    const std::vector<std::string> antes = tipos();
    // Organ 02.01 appears twice, and a full save gives both of its rows type 1.
    const std::vector<std::string> gravados{"02.01=1", "02.01=1", "02.02=2", "02.03=3"};
    struct Desliga {
        ~Desliga() {
            // Disarms all three fault points on leaving, even after an early ASSERT.
            for (auto p : {fb::FaultPoint::Statement, fb::FaultPoint::Fetch, fb::FaultPoint::Commit})
                fb::injectFailure(p, 0);
        }
    } desliga;
    int falhas = 0;
    for (auto tipo : {fb::FaultPoint::Statement, fb::FaultPoint::Fetch, fb::FaultPoint::Commit}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::to_string(static_cast<int>(tipo)) + "/" + std::to_string(n));
            // Each attempt clears every type and opens a fresh grid, so it starts from the state
            // saved in antes.
            db.conn().execute("UPDATE TABORGAO SET CODAUDESP = NULL");
            EdicaoGrade g(descricaoTipoOrgao(), db.conn(), ui);
            g.setLockReader(semBloqueio);
            g.abrir();
            ASSERT_TRUE(g.alterar());
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(g.define(i, "CODAUDESP", Value(i + 1)));
            ui.shown.clear();
            fb::injectFailure(tipo, n);
            const bool gravou = g.confirmar();
            const bool atingiu = fb::faultCalls(tipo) >= n;
            fb::injectFailure(tipo, 0);
            // A save that never reached the nth call had no failure and must have stored every
            // type.
            if (!atingiu) {  // a clean save has fewer calls of this kind
                EXPECT_TRUE(gravou);
                EXPECT_EQ(tipos(), gravados);
                break;
            }
            ++falhas;
            // Every organ's type or none; success is said only of a save that happened.
            const std::vector<std::string> agora = tipos();
            // After a fault both whole outcomes are accepted, so only a partial mix of stored and
            // unstored types fails the test.
            EXPECT_TRUE(agora == antes || agora == gravados) << ::testing::PrintToString(agora);
            bool sucesso = false;
            for (const auto& b : ui.shown)
                sucesso = sucesso || b.text.find("Sucesso") != std::string::npos;
            // When nothing was stored, the save must report failure, never mention success, and
            // stay in edit mode.
            if (agora == antes) {
                EXPECT_FALSE(gravou);
                EXPECT_FALSE(sucesso);
                // The translated failure, then the save's own message.
                ASSERT_FALSE(ui.shown.empty());
                EXPECT_EQ(ui.shown.back().text, "Erro ao Efetuar a Alteração!!!");
                EXPECT_EQ(g.modo(), Modo::Edicao);
            }
        }
    }
    EXPECT_GE(falhas, 3);  // the statements of the save and its commit
}

TEST_F(TipoOrgaoTest, ConfirmarSemAlteracaoEListaVazia) {
    EdicaoGrade vazia(descricaoTipoOrgao(), db.conn(), ui);
    vazia.abrir();
    // An empty grid cannot enter edit mode; an information box says there is nothing to change.
    EXPECT_FALSE(vazia.alterar());
    EXPECT_EQ(ui.shown.at(0), (MessageBox{"Informação", BoxIcon::Information,
                                          "Não existem registros para alterar!!!"}));
    orgao("02", "01", "Gabinete", 1);
    EdicaoGrade g(descricaoTipoOrgao(), db.conn(), ui);
    g.abrir();
    ui.shown.clear();
    ASSERT_TRUE(g.alterar());
    EXPECT_TRUE(g.define(0, "CODAUDESP", Value("1")));  // the same type: nothing to send
    // Confirming with no real change still succeeds and shows the success message.
    EXPECT_TRUE(g.confirmar());
    EXPECT_EQ(textos(), std::vector<std::string>{"Alteração efetuada com Sucesso!!!"});
    EXPECT_EQ(g.modo(), Modo::Navegacao);
    // A type that is not a number is refused at once.
    ASSERT_TRUE(g.alterar());
    ui.shown.clear();
    // The non-numeric type is refused inside define with one message, and nothing becomes pending.
    EXPECT_FALSE(g.define(0, "CODAUDESP", Value("Prefeitura")));
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_FALSE(g.pendente());
}

TEST_F(TipoOrgaoTest, F3EscolheOTipoSoEmEdicao) {
    orgao("02", "01", "Gabinete");
    TempDir aplic;
    // The court's organ-type table lives in its own folder, which is passed below as text ending
    // in a separator.
    packet::Table tipos(
        {packet::Field::integer("TORG_CODIGO"), packet::Field::text("TORG_DESCRICAO", 60)});
    tipos.append({Value(1), Value("Prefeitura Municipal")});
    tipos.append({Value(2), Value("Câmara Municipal")});
    packet::savePacket(tipos, aplic / "tipo_orgao.xml");  // names are matched without case
    testing::EscolhasRoteiro escolhas;
    // The chooser picks row 1, code 2, "Câmara Municipal".
    escolhas.resposta = [](const packet::Table& t) { return std::optional(t.row(1)); };
    EdicaoGrade g(descricaoTipoOrgao(), db.conn(), ui);
    g.setLockReader(semBloqueio);
    g.abrir();
    const std::string pasta = aplic.path().string() + "/";
    // In browse mode the chooser is never opened, so no title is recorded.
    EXPECT_FALSE(escolheTipoOrgao(g, pasta, escolhas));  // browse mode: nothing
    EXPECT_TRUE(escolhas.titulos.empty());
    ASSERT_TRUE(g.alterar());
    ASSERT_TRUE(escolheTipoOrgao(g, pasta, escolhas));
    EXPECT_EQ(escolhas.titulos, std::vector<std::string>{"T.I. TIPO DE ORGÃO"});
    ASSERT_TRUE(g.confirmar());
    // The chosen code 2 is what the confirmed save stores for organ 02.01. The name is qualified
    // because the local table tipos hides the helper.
    EXPECT_EQ(TipoOrgaoTest::tipos(), std::vector<std::string>{"02.01=2"});
}

// ---------------------------------------------------------------- budget-unit laws

TEST_F(ConfiguracoesTest, LeiDasUnidadesGravaERecusa) {
    // Units of power 02, organ 01. CODLO is the value the DESDIS rows below match.
    auto unidade = [&](const char* u, const char* codlo) {
        db.insert("TABUNIDADE", {{"PODER", "02"},
                                 {"ORGAO", "01"},
                                 {"UNIDADE", u},
                                 {"CODLO", codlo},
                                 {"NOME", std::string("Unidade ") + u}});
    };
    unidade("001", "0201001");
    unidade("002", "0201002");
    unidade("003", "0201003");
    db.insert("DESDIS", {{"FICHA", 1}, {"CODLO", "0201001"}, {"EXTRA", "N"}});
    db.insert("DESDIS", {{"FICHA", 2}, {"CODLO", "0201002"}, {"EXTRA", "N"}});
    // Unit 003's only appropriation is marked EXTRA 'S'.
    db.insert("DESDIS", {{"FICHA", 3}, {"CODLO", "0201003"}, {"EXTRA", "S"}});
    EdicaoGrade g(descricaoUnidOrc(), db.conn(), ui);
    g.setLockReader(semBloqueio);
    g.abrir();
    ASSERT_EQ(g.tabela().rowCount(), 2u);  // the extra-budget unit is not listed
    ASSERT_TRUE(g.alterar());
    // NOME is read-only here; only the law columns take values.
    EXPECT_FALSE(g.define(0, "NOME", Value("Outro")));
    ASSERT_TRUE(g.define(0, "LEI_NUMERO", Value("1234")));
    ASSERT_TRUE(g.define(0, "DT_LEI", Value("15/03/2010")));
    EXPECT_FALSE(g.define(1, "DT_LEI", Value("31/02/2010")));  // refused with a message
    EXPECT_EQ(ui.shown.size(), 1u);
    ui.shown.clear();
    ASSERT_TRUE(g.confirmar());
    EXPECT_EQ(textos(), std::vector<std::string>{"Alteração efetuada com Sucesso!!!"});
    // Law number and date of one unit as "number date", with 0 and - standing for nulls.
    auto lei = [&](const char* u) {
        return db.conn()
            .query(
                "SELECT COALESCE(LEI_NUMERO, 0) || ' ' || COALESCE(CAST(DT_LEI AS VARCHAR(10)), "
                "'-') "
                "FROM TABUNIDADE WHERE UNIDADE = ?",
                {Value(u)})[0][0]
            .asString();
    };
    // The date typed as 15/03/2010 is stored as 2010-03-15.
    EXPECT_EQ(lei("001"), "1234 2010-03-15");

    // The second unit was renamed by another workstation: its change is refused, the first
    // unit's new change rolls back with it.
    ui.shown.clear();
    ASSERT_TRUE(g.alterar());
    ASSERT_TRUE(g.define(0, "LEI_NUMERO", Value("99")));
    ASSERT_TRUE(g.define(1, "LEI_NUMERO", Value("100")));
    db.conn().execute("UPDATE TABUNIDADE SET NOME = 'Renomeada' WHERE UNIDADE = '002'");
    // The refusal of unit 002 also rolls back unit 001's new number 99, so both keep what they had
    // before this edit.
    EXPECT_FALSE(g.confirmar());
    EXPECT_EQ(textos(), std::vector<std::string>{"Erro ao Efetuar a Alteração!!!"});
    EXPECT_EQ(lei("001"), "1234 2010-03-15");
    EXPECT_EQ(lei("002"), "0 -");
}

// ---------------------------------------------------------------- appropriation amendments

TEST_F(ConfiguracoesTest, DotacoesPorEntidadeEMesDoExercicio) {
    // The client's exercise is 2014, so the 2013 amendment below falls outside it.
    cliente("E", "R", "S");
    db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}});
    db.insert("TABEMPRESA", {{"EMPRESA", 12}, {"NOME", "Câmara"}});
    // DOTAC carries two decimal places: 1234567 and 50000 read as 12.345,67 and 500,00.
    db.insert("DESDIS", {{"FICHA", 10}, {"EMPRESA", 1}, {"DOTAC", Decimal{1234567, 2}}});
    db.insert("DESDIS", {{"FICHA", 20},
                         {"EMPRESA", 12},
                         {"DOTAC", Decimal{50000, 2}},
                         {"REABERTURA", "S"},
                         {"CREDITO", "SU"}});
    // Each amendment is for -1.500,00 on the given appropriation and date.
    auto altera = [&](int nlanc, int ficha, Date d) {
        db.insert("DESALD", {{"NLANC", nlanc},
                             {"FICHA", ficha},
                             {"DECRETO", 7},
                             {"IE", 1},
                             {"VALOR", Decimal{-150000, 2}},
                             {"DTLAN", Timestamp{d, {}}},
                             {"TIPO_MS", "4-Crédito Suplementar"}});
    };
    altera(1, 10, {2014, 5, 2});
    altera(2, 20, {2014, 5, 3});
    altera(3, 20, {2014, 6, 1});
    altera(4, 20, {2013, 5, 3});  // another exercise

    TempDir dados;
    // COMBOTIPOENT=1 picks the second entity, 12, and COMBOMES=4 picks May. That is why only
    // amendment 2 (entity 12, 2014-05-03) is listed.
    dados.write("TCEMSPARAM.INI", "[TCEMS]\nCOMBOTIPOENT=1\nCOMBOMES=4\n");
    FiltroDotacao f = lerFiltroDotacao(db.conn(), dados.path().string());
    // Entity codes are padded to four digits in the list.
    EXPECT_EQ(f.entidades, (std::vector<std::string>{"0001 - Prefeitura", "0012 - Câmara"}));
    EXPECT_EQ(f.entidade, 1);
    EXPECT_EQ(f.mes, 4);
    auto nlancs = [&](const FiltroDotacao& filtro) {
        std::vector<int64_t> n;
        const Consulta c = abreDotacoes(db.conn(), filtro);
        for (auto id : c.tabela.rows()) n.push_back(c.tabela.value(id, 0).asInt());
        return n;
    };
    EXPECT_EQ(nlancs(f), std::vector<int64_t>{2});
    const Consulta c = abreDotacoes(db.conn(), f);
    const auto& t = c.tabela;
    // The row brings the appropriation's own columns beside the amendment's value.
    EXPECT_EQ(t.text(t.row(0), t.field("REABERTURA")), "S");
    EXPECT_EQ(formataValor(t.value(t.row(0), t.field("DOTAC"))), "500,00");
    EXPECT_EQ(formataValor(t.value(t.row(0), t.field("VALOR"))), "-1.500,00");

    // A month outside the list: the entity's amendments of the whole exercise.
    dados.write("TCEMSPARAM.INI", "[TCEMS]\nCOMBOTIPOENT=1\nCOMBOMES=12\n");
    f = lerFiltroDotacao(db.conn(), dados.path().string());
    // 12 is outside the list of months and reads as -1. Only the exercise then limits the result,
    // giving entity 12's May and June amendments but not the 2013 one.
    EXPECT_EQ(f.mes, -1);
    EXPECT_EQ(nlancs(f), (std::vector<int64_t>{2, 3}));
    // No INI: the first entity and January.
    f = lerFiltroDotacao(db.conn(), home.dir.path().string());
    EXPECT_EQ(f.entidade, 0);
    EXPECT_EQ(f.mes, 0);
    EXPECT_TRUE(nlancs(f).empty());
    // Month 4 with the first entity finds amendment 1, entity 1's May entry.
    f.mes = 4;
    EXPECT_EQ(nlancs(f), std::vector<int64_t>{1});
}

TEST(FormataValor, MilharesEDuasCasas) {
    // Input text uses a comma for decimals. The output groups thousands with dots and always shows
    // two decimals, and a null gives an empty text.
    const std::pair<Value, const char*> casos[] = {
        {Value("1234567,5"), "1.234.567,50"},
        {Value(Decimal{-123456, 2}), "-1.234,56"},
        {Value("0"), "0,00"},
        {Value("999,99"), "999,99"},
        {Value("-100"), "-100,00"},
        {Value(), ""},
    };
    for (const auto& [v, esperado] : casos) EXPECT_EQ(formataValor(v), esperado) << esperado;
}

}  // namespace
}  // namespace aplicmt::registers
