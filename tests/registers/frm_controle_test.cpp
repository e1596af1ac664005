// The internal-control, official and public-debt registers on the offscreen platform: each
// opened from its list item, a minimal record typed and saved, an alteration the database
// refuses; then the checks of their own, as tables of cases.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <set>

#include "data/funcoes.h"
#include "data/packet/writer.h"
#include "data/validadores.h"
#include "registers/cadastros.h"
#include "registers/ui/frm_lista_manual.h"
#include "registers/ui/frm_pesquisa.h"
#include "registers/ui/frm_registro.h"
#include "tests/app/qt_app.h"
#include "tests/registers/escolhas_teste.h"
#include "tests/registers/preenche_teste.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace aplicmt::registers::ui {
namespace {

using Campos = std::vector<std::pair<std::string, QString>>;

using testing::preenche;

// Fills the fields in the given order; order matters because setting some fields enables or clears
// others, as the public-debt type does with LEI.
void preencheTodos(FrmRegistro& f, const Campos& campos) {
    for (const auto& [c, t] : campos) preenche(f, c, t);
}

// Each test gets a fresh database with shared base rows, a temporary program folder holding the
// lookup tables, a recording interaction for messages and questions, and a scripted chooser
// standing in for the look-up dialogs.
class FrmControleTest : public ::testing::Test {
  protected:
    // Later tests rely on these rows: official 900 has period 50 (type 03, ordenador SIM) and
    // period 60 (type 06, the accountant), debt 70 has type 04, and law 12 was approved on
    // 04/03/2013, the only law and date the internal-control save accepts.
    void SetUp() override {
        aplicmt::testing::qtApp();
        // Writes one two-column lookup packet into the program folder; with inteiro the code
        // column is an integer and each code string goes through std::stoi, so "1" becomes
        // Value(1), otherwise the code is text of width 3 stored as given.
        auto tabela = [&](const char* arquivo, const char* cod, const char* desc, bool inteiro,
                          std::initializer_list<std::pair<const char*, const char*>> linhas) {
            packet::Table t({inteiro ? packet::Field::integer(cod) : packet::Field::text(cod, 3),
                             packet::Field::text(desc, 60)});
            for (const auto& [c, d] : linhas)
                t.append({inteiro ? Value(std::stoi(c)) : Value(c), Value(d)});
            packet::savePacket(t, aplic / arquivo);
        };
        tabela("TIPO_RESPONSAVEL.XML", "TRESP_CODIGO", "TRESP_DESCRICAO", false,
               {{"01", "Prefeito"}, {"03", "Secretário"}, {"06", "Contador"}});
        tabela("TIPO_BEM.XML", "BEM_CODIGO", "BEM_DESCRICAO", true, {{"1", "Imóvel"}});
        tabela("SISTEMA_ADMINISTRATIVO.XML", "SADMIN_CODIGO", "SADMIN_DESCRICAO", true,
               {{"1", "Sistema de Planejamento"}, {"2", "Sistema de Compras"}});
        tabela("TIPO_DIVIDA_PUBLICA.XML", "TDVPB_CODIGO", "TDVPB_DESCRICAO", false,
               {{"01", "Contrato com banco"}, {"04", "Parcelamento"}, {"11", "Precatórios"},
                {"99", "Outras"}});
        tabela("TIPO_MOEDA.XML", "TMO_CODIGO", "TMO_DESCRICAO", false, {{"1", "Real"}});
        tabela("BANCO.XML", "BCO_CODIGO", "BCO_NOME", false, {{"001", "Banco Um"}});
        db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}});
        db.insert("TABORGAO", {{"PODER", "10"}, {"ORGAO", "02"}, {"NOME", "Gabinete"}});
        db.insert("TCEMT_RESP", {{"PESS_MATRICULA", "900"}, {"NOME", "Ana"}});
        db.insert("TCEMT_RESPATIV", {{"CODIGO", 50},
                                     {"PESS_MATRICULA", "900"},
                                     {"TIPO_RESP", "03"},
                                     {"TIPO_ATIV", "1"},
                                     {"DATA_REF", Date{2014, 1, 2}},
                                     {"ORG_CODIGO", "02"},
                                     {"ORDENADOR", "SIM"}});
        db.insert("TCEMT_RESPATIV", {{"CODIGO", 60},
                                     {"PESS_MATRICULA", "900"},
                                     {"TIPO_RESP", "06"},
                                     {"TIPO_ATIV", "1"},
                                     {"DATA_REF", Date{2014, 1, 2}},
                                     {"ORG_CODIGO", "02"},
                                     {"ORDENADOR", "NÃO"}});
        db.insert("TCEMT_DIVIDAPUBLICA", {{"CODIGO", 70}, {"EMPRESA", 1}, {"TIPO", "04"}});
        db.insert("TCEMT_LEI",
                  {{"EMPRESA", 1}, {"LEI_NUMERO", 12}, {"DATAAPROVACAO", Date{2013, 3, 4}}});
    }
    // The program folder with a trailing slash, the form in which the registers receive it.
    std::string pasta() const { return aplic.path().string() + "/"; }
    // Opens the register of a list item directly, without the list; the result of cadastroDoItem
    // is dereferenced, so the item must name a known register. The lock reader reports no lock,
    // and the window is shown, activated and given time to settle.
    std::unique_ptr<FrmRegistro> abre(const char* item) {
        auto f = std::make_unique<FrmRegistro>(*cadastroDoItem(item), db.conn(), ui, escolhas,
                                               pasta());
        f->registro().setLockReader([] { return std::nullopt; });
        f->show();
        f->activateWindow();
        QApplication::processEvents();
        return f;
    }
    // Incluir, the fields, Confirmar: the last message shown.
    std::string grava(FrmRegistro& f, const Campos& campos) {
        // Cleared first so the message returned belongs to this save; an empty string means
        // nothing was shown.
        ui.shown.clear();
        QTest::mouseClick(f.btnIncluir(), Qt::LeftButton);
        preencheTodos(f, campos);
        QTest::mouseClick(f.btnConfirmar(), Qt::LeftButton);
        return ui.shown.empty() ? std::string() : ui.shown.back().text;
    }
    // Reads the first column of the first row as an integer, so the query must return at least one
    // row, as COUNT(*) does.
    int64_t conta(const std::string& sql) { return db.conn().query(sql)[0][0].asInt(); }

    aplicmt::testing::TestDatabase db;
    aplicmt::testing::TempDir aplic;
    RecordingInteraction ui{true};
    testing::EscolhasRoteiro escolhas;
};

// A valid CPF: nine digits followed by their computed check digits.
const QString kCpf = QString::fromStdString(withCpfCheckDigits("123456789"));

// One register reached from the list: its tree item and table, the fields typed for a new record,
// a column whose value must read back as the given text in the database's format (50 reads back as
// "50,00"), and one field changed before the row is deleted elsewhere.
struct CasoCadastro {
    const char* item;
    const char* tabela;
    Campos campos;
    std::string coluna;  // a column saved, read back
    std::string esperado;
    std::pair<std::string, QString> alteracao;
};

// For each register the list opens the form, a minimal record is saved and read back, and then an
// alteration is confirmed after another connection has deleted the row; the save must be refused,
// the form left in edit mode and the row count back where it started.
TEST_F(FrmControleTest, CadaCadastroGravaDaListaERecusaAlteracaoDeLinhaApagada) {
    const std::vector<CasoCadastro> casos = {
        {"10.01", "TCEMT_SCI",
         {{"EMPRESA", "1"}, {"MES", "05"}, {"ANO", "2014"}, {"IMPLANTADO", "NÃO"}},
         "IMPLANTADO", "NÃO", {"ANO", "2015"}},
        {"10.02", "TCEMT_CINORMAS",
         {{"EMPRESA", "1"}, {"DATA_CADASTRO", "01012014"}, {"SADM", "2"}, {"ASSUNTO", "Compras"}},
         "SADM", "2", {"ASSUNTO", "Estoque"}},
        {"10.03", "TCEMT_CIPLANO",
         {{"EMPRESA", "1"}, {"SADM", "1"}, {"MES", "05"}, {"ANO", "2014"}, {"PERC", "50"}},
         "PERC", "50,00", {"MES", "06"}},
        {"11.01", "TCEMT_RESP",
         {{"PESS_MATRICULA", "123"}, {"NOME", "Bruno"}, {"RG", "1234"}, {"CASADO", "NÃO"},
          {"NOMEMAE", "Carla"}, {"ENDERECO", "Rua A"}, {"BAIRRO", "Centro"}, {"CEP", "78000000"},
          {"FONE", "6533330000"}, {"CELULAR", "65999990000"}, {"EMAIL", "b@c.d"}, {"CPF", kCpf},
          {"TIPO", "1 - SERVIDOR"}},
         "CPF", MascaraCnpjCpfCei(kCpf.toStdString()), {"NOME", "Bruna"}},
        {"11.02", "TCEMT_REMRESP",
         {{"EMPRESA", "1"}, {"TIPO", "01"}, {"MES", "99"}, {"ANO", "2014"}, {"LEI", "12"},
          {"DTLEI", "04032013"}, {"DTVIG", "01012014"}, {"VALOR", "15000"}},
         "TIPO", "01", {"VALOR", "16000"}},
        {"11.03", "TCEMT_RESPATIV",
         {{"PESS_MATRICULA", "900"}, {"TIPO_RESP", "01"}, {"DATA_REF", "02012014"},
          {"ORG_CODIGO", "02"}},
         "ORDENADOR", "NÃO", {"DATA_REF", "03012014"}},
        {"11.04", "TCEMT_RESPBEM",
         {{"CODATIV", "50"}, {"DATA_DECL", "02012014"}, {"TIPO_BEM", "1"}},
         "CODATIV", "50", {"COMPL_BEM", "Casa"}},
        {"11.05", "TCEMT_RESPDIV",
         {{"CODATIV", "60"}, {"DATASALDO", "31122013"}, {"ORIGEM_DIVIDA", "Financiamento"},
          {"VALOR", "1000"}},
         "ORIGEM_DIVIDA", "Financiamento", {"VALOR", "900"}},
        {"12.01", "TCEMT_DIVIDAPUBLICA",
         {{"EMPRESA", "1"}, {"CONTRATOTITULO", "0"}, {"LEI", "12"}, {"DTLEI", "04032013"},
          {"TIPO", "04"}, {"TIPOMOEDA", "1"}, {"VALORAUTORIZADO", "1000"},
          {"VALORCONTRATADO", "900"}, {"QTDPARCELA", "10"}, {"VALORPARCELA", "90"},
          {"DTPRIMEIRAPARCELA", "01022014"}, {"DATAINSC", "01012014"}},
         "CONTRATOTITULO", "0", {"QTDPARCELA", "12"}},
        {"12.02", "TCEMT_DIVIDASALDO",
         {{"CODDIVIDA", "70"}, {"DATAREF", "31012014"}, {"VALOR", "800"}, {"QTDPARCELA", "9"}},
         "VALOR", "800,00", {"QTDPARCELA", "8"}},
    };
    // Declared before the list, because the list's folder callback holds it by reference.
    std::string caminho = pasta();
    FrmListaManual lista([&]() -> fb::Connection& { return db.conn(); }, ui,
                         [&] { return caminho; });
    lista.show();
    // A second connection plays the other workstation that deletes the row.
    auto outra = fb::Connection::open(db.params());
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.item);
        const std::string onde = std::string(" FROM ") + caso.tabela;
        const int64_t antes = conta("SELECT COUNT(*)" + onde);
        // Items are matched by the start of their text through the whole tree; the first match is
        // taken.
        auto achados =
            lista.arvore()->findItems(caso.item, Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_FALSE(achados.isEmpty());
        lista.arvore()->setCurrentItem(achados.first());
        bool aberto = false;
        // abreItem opens the form modally and only returns once it is closed, so the work on the
        // form is queued with a zero-delay timer that fires inside the modal loop; the flag shows
        // afterwards whether a modal form was found.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<FrmRegistro*>(QApplication::activeModalWidget());
            if (!f) return;
            aberto = true;
            f->registro().setLockReader([] { return std::nullopt; });
            f->activateWindow();
            QApplication::processEvents();
            // Run as an immediately called lambda so a failing ASSERT returns only from it and the
            // form below is still closed; otherwise abreItem would never return.
            [&] {
                EXPECT_EQ(grava(*f, caso.campos), "Registro Gravado com Sucesso!!!");
                ASSERT_EQ(conta("SELECT COUNT(*)" + onde), antes + 1);
                const auto novo = db.conn().query(
                    "SELECT " + caso.coluna + onde + " ORDER BY 1 DESC");
                bool achou = false;
                // Any row holding the expected value passes, so rows already in the table do not
                // matter.
                for (const auto& row : novo) achou = achou || row[0].asString() == caso.esperado;
                EXPECT_TRUE(achou) << caso.coluna;

                // Another workstation deletes the row while it is altered here.
                QTest::mouseClick(f->btnAlterar(), Qt::LeftButton);
                preenche(*f, caso.alteracao.first, caso.alteracao.second);
                // The WHERE clause is built from the register's key columns with the values as
                // read before the alteration, e.g. a key of CODIGO gives " WHERE CODIGO = ?", so
                // the delete hits the stored row even when the alteration changes a key column
                // such as ANO.
                const auto& chave = f->registro().descricao().chave;
                std::string where;
                fb::Params p;
                for (const auto& k : chave) {
                    where += (where.empty() ? " WHERE " : " AND ") + k + " = ?";
                    p.push_back(f->registro().valorLido(k));
                }
                // Without key columns the DELETE would have no WHERE clause and would empty the
                // table.
                ASSERT_FALSE(where.empty());
                outra->execute("DELETE" + onde + where, p);
                QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
                // The expected text must match the message exactly as shown, spelling included.
                EXPECT_EQ(ui.shown.back().text, "Erro ao Gravar o Regitro!!!");
                EXPECT_TRUE(f->btnConfirmar()->isEnabled());
                EXPECT_EQ(f->registro().modo(), Modo::Edicao);
                EXPECT_EQ(conta("SELECT COUNT(*)" + onde), antes);
            }();
            // Closing the modal form ends its loop and lets abreItem return.
            f->done(QDialog::Accepted);
        });
        lista.abreItem();
        EXPECT_TRUE(aberto);
    }
}

// The internal-control system: without the system no law; with it, the law of that number
// approved on that very day.
TEST_F(FrmControleTest, SciPedeLeiComADataExataQuandoImplantado) {
    // Each case is typed on a freshly opened form; only the first and last cases save, which is
    // why two rows are read back at the end.
    struct Caso {
        QString implantado, lei, data;
        std::string mensagem;
    };
    const std::vector<Caso> casos = {
        {"NÃO", "", "", "Registro Gravado com Sucesso!!!"},
        {"SIM", "", "", "Campo Lei Obrigatório!!!"},
        {"SIM", "12", "", "Campo Data da Lei Obrigatório!!!"},
        {"SIM", "12", "05032013", "Campo de LEI e Ano da Lei não existem no cadastro de LEIS!!!"},
        {"SIM", "13", "04032013", "Campo de LEI e Ano da Lei não existem no cadastro de LEIS!!!"},
        {"SIM", "12", "04032013", "Registro Gravado com Sucesso!!!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.implantado.toStdString() + " " + c.lei.toStdString() + " " +
                     c.data.toStdString());
        auto f = abre("10.01");
        Campos campos = {{"EMPRESA", "1"}, {"MES", "05"}, {"ANO", "2014"},
                         {"IMPLANTADO", c.implantado}};
        // An empty law or date is not typed at all, rather than typed as an empty string.
        if (!c.lei.isEmpty()) campos.push_back({"LEI", c.lei});
        if (!c.data.isEmpty()) campos.push_back({"DTLEI", c.data});
        EXPECT_EQ(grava(*f, campos), c.mensagem);
    }
    // "NÃO" leaves the central organ empty and its choice disabled.
    auto f = abre("10.01");
    QTest::mouseClick(f->btnIncluir(), Qt::LeftButton);
    // A new record starts with organ "1"; choosing NÃO disables the organ editor and nulls its
    // value, and SIM enables it again.
    EXPECT_EQ(f->registro().texto("ORGAO"), "1");
    EXPECT_TRUE(f->editor("ORGAO")->isEnabled());
    preenche(*f, "IMPLANTADO", "NÃO");
    EXPECT_FALSE(f->editor("ORGAO")->isEnabled());
    EXPECT_TRUE(f->registro().valor("ORGAO").isNull());
    preenche(*f, "IMPLANTADO", "SIM");
    EXPECT_TRUE(f->editor("ORGAO")->isEnabled());
    // The last form is never confirmed, so only the two saved cases are in the table, in CODIGO
    // order.
    const auto rows = db.conn().query(
        "SELECT IMPLANTADO, ORGAO, LEI, DTLEI FROM TCEMT_SCI ORDER BY CODIGO");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], Value("NÃO"));
    EXPECT_TRUE(rows[0][1].isNull());
    EXPECT_EQ(rows[1][1], Value("1"));
    EXPECT_EQ(rows[1][3], Value(Date{2013, 3, 4}));
}

// The responsible-person register: document checks, a duplicate registration on insert and on
// alteration, a registration containing a quote, and the refusal to delete an official with
// activity periods.
TEST_F(FrmControleTest, ResponsavelDocumentoMatriculaEDependencia) {
    // A masked valid CPF with its last check digit moved up by one (9 wraps to 0), so the length
    // is right and only the check digit fails.
    const std::string cpfRuim = [] {
        std::string c = MascaraCnpjCpfCei(withCpfCheckDigits("123456789"));
        c.back() = c.back() == '9' ? '0' : static_cast<char>(c.back() + 1);
        return c;
    }();
    const std::string cnpj = withCnpjCheckDigits("112223330001");
    std::string cnpjRuim = cnpj;
    // The same change, on an unmasked CNPJ.
    cnpjRuim.back() = cnpjRuim.back() == '9' ? '0' : static_cast<char>(cnpjRuim.back() + 1);
    struct Caso {
        QString matricula, cpf;
        std::string mensagem;
    };
    // Registration 900 already exists from the fixture; O'1 carries a quote, which the SQL reading
    // it back below doubles to match.
    const std::vector<Caso> casos = {
        {"501", "123.456.789-0", "CPF/CNPJ do Responsavel Inválido"},  // 13 characters
        {"502", QString::fromStdString(cpfRuim), "CPF do Responsavel Inválido"},
        {"503", QString::fromStdString(cnpjRuim), "CNPJ do Responsavel Inválido"},
        {"900", kCpf, "Matrícula já Cadastrada!!!"},
        {"O'1", QString::fromStdString(cnpj), "Registro Gravado com Sucesso!!!"},
    };
    auto f = abre("11.01");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.matricula.toStdString());
        // A refused save leaves the form in edit mode, so the close button, acting as cancel,
        // returns it to browsing before the next Incluir.
        if (f->registro().modo() == Modo::Edicao)
            QTest::mouseClick(f->btnFechar(), Qt::LeftButton);
        EXPECT_EQ(grava(*f, {{"PESS_MATRICULA", c.matricula}, {"NOME", "Bruno"}, {"RG", "1234"},
                             {"CASADO", "NÃO"}, {"NOMEMAE", "Carla"}, {"ENDERECO", "Rua A"},
                             {"BAIRRO", "Centro"}, {"CEP", "78000000"}, {"FONE", "6533330000"},
                             {"CELULAR", "65999990000"}, {"EMAIL", "b@c.d"}, {"CPF", c.cpf},
                             {"TIPO", "2 - NÃO SERVIDOR"}}),
                  c.mensagem);
    }
    // The saved document is stored with its mask.
    EXPECT_EQ(db.conn().query("SELECT CPF FROM TCEMT_RESP WHERE PESS_MATRICULA = 'O''1'")[0][0],
              Value(MascaraCnpjCpfCei(cnpj)));
    // The form stays on the saved record after confirming.
    EXPECT_EQ(f->registro().texto("PESS_MATRICULA"), "O'1");

    // Altering: the same registration is no duplicate; another one's is.
    QTest::mouseClick(f->btnAlterar(), Qt::LeftButton);
    preenche(*f, "NOME", "Bruna");
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(ui.shown.back().text, "Registro Gravado com Sucesso!!!");
    QTest::mouseClick(f->btnAlterar(), Qt::LeftButton);
    // Changing the registration to the fixture's 900 duplicates another record and is refused.
    preenche(*f, "PESS_MATRICULA", "900");
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(ui.shown.back().text, "Matrícula já Cadastrada!!!");
    QTest::mouseClick(f->btnFechar(), Qt::LeftButton);

    // An official with activity periods is not deleted, and not even asked about.
    ui.shown.clear();
    // The number of questions asked so far, kept to show that Excluir asks none.
    const int antes = static_cast<int>(ui.asked.size());
    // Walks the rows until the fixture's official 900 is current; the assertion below fails if no
    // row matches.
    for (size_t i = 0; i < f->registro().linhas(); ++i) {
        f->registro().posiciona(static_cast<int>(i));
        if (f->registro().texto("PESS_MATRICULA") == "900") break;
    }
    ASSERT_EQ(f->registro().texto("PESS_MATRICULA"), "900");
    // Periods 50 and 60 from the fixture depend on this official, so Excluir shows one dependency
    // message and deletes nothing.
    QTest::mouseClick(f->btnExcluir(), Qt::LeftButton);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].caption, "Dependência");
    EXPECT_EQ(ui.shown[0].text,
              "Existem registros para excluir no Menu Periodo Atividade.\rAntes de Excluir "
              "remova os registros ligados a este lançamento.\r\rProcesso Cancelado!!!");
    EXPECT_EQ(static_cast<int>(ui.asked.size()), antes);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM TCEMT_RESP WHERE PESS_MATRICULA = '900'"), 1);
}

// Changing the type of a public debt enables the fields of the new type and clears those that
// no longer apply.
TEST_F(FrmControleTest, TipoDaDividaPublicaLigaELimpaCampos) {
    auto f = abre("12.01");
    QTest::mouseClick(f->btnIncluir(), Qt::LeftButton);
    EXPECT_FALSE(f->editor("CONTRATO")->isEnabled());
    // TIPO is typed last, so switching to 11 clears the law, its date and the authorised value
    // typed before it.
    preencheTodos(*f, {{"EMPRESA", "1"}, {"LEI", "12"}, {"DTLEI", "04032013"},
                       {"VALORAUTORIZADO", "1000"}, {"TIPO", "11"}});
    struct Estado {
        std::string tipo;
        bool lei, seq, documento, credor, banco, outro;
    };
    // Reads the enabled state of six editors; the type string only labels the failure trace.
    auto estado = [&](std::string tipo) {
        auto on = [&](const char* c) { return f->editor(c)->isEnabled(); };
        return Estado{std::move(tipo), on("LEI"),   on("SEQPRECATORIO"), on("NUMDOCUMENTO"),
                      on("CODIF"),      on("BANCO"), on("OUTRO_TIPO")};
    };
    auto confere = [&](const Estado& e, const Estado& esperado) {
        SCOPED_TRACE(esperado.tipo);
        EXPECT_EQ(e.lei, esperado.lei);
        EXPECT_EQ(e.seq, esperado.seq);
        EXPECT_EQ(e.documento, esperado.documento);
        EXPECT_EQ(e.credor, esperado.credor);
        EXPECT_EQ(e.banco, esperado.banco);
        EXPECT_EQ(e.outro, esperado.outro);
    };
    // Type 11 enables the precatório sequence, document and creditor; type 01 enables law,
    // document and bank; type 99 enables law and the other-type field.
    confere(estado("11"), {"11", false, true, true, true, false, false});
    for (const char* c : {"LEI", "DTLEI", "VALORAUTORIZADO"})
        EXPECT_TRUE(f->registro().valor(c).isNull()) << c;
    preenche(*f, "TIPO", "01");
    confere(estado("01"), {"01", true, false, true, false, true, false});
    preencheTodos(*f, {{"LEI", "12"}, {"DTLEI", "04032013"}});
    EXPECT_EQ(f->registro().texto("LEI"), "12");
    // Leaving type 01 nulls the law fields in the record and also empties the editor's text.
    preenche(*f, "TIPO", "11");
    EXPECT_TRUE(f->registro().valor("LEI").isNull());
    EXPECT_TRUE(f->registro().valor("DTLEI").isNull());
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->editor("LEI"))->text(), "");
    preenche(*f, "TIPO", "99");
    confere(estado("99"), {"99", true, false, false, false, false, true});

    // The contract applies to "1 - Contrato" only; the initial number to a debt title.
    preenche(*f, "CONTRATOTITULO", "1");
    EXPECT_TRUE(f->editor("CONTRATO")->isEnabled());
    EXPECT_FALSE(f->editor("NUMINICIAL")->isEnabled());
    preenche(*f, "CONTRATO", "201401");
    // The typed digits are shown with the contract mask, 201401 as 2014/01.
    EXPECT_EQ(f->registro().texto("CONTRATO"), "2014/01");
    preenche(*f, "CONTRATOTITULO", "2");
    EXPECT_FALSE(f->editor("CONTRATO")->isEnabled());
    EXPECT_TRUE(f->registro().valor("CONTRATO").isNull());
    EXPECT_TRUE(f->editor("NUMINICIAL")->isEnabled());
    // Only one section of the rule table names each field.
    std::set<std::string> vistos;
    // insert().second is false for a repeated name, so any field named by two sections fails.
    for (const auto& r : regrasTipoDivida())
        for (const auto& c : r.campos) EXPECT_TRUE(vistos.insert(c).second) << c;
}

// Balances are unique per debt and date: a new balance on an existing date is refused with the
// date as dd/mm/yyyy; altering an amount is checked only against other balances, while moving a
// balance onto another one's date is refused.
TEST_F(FrmControleTest, SaldoDaDividaUmPorDividaEData) {
    // Decimal{80000, 2} is 800.00; the second balance, a month later, is 700.00.
    db.insert("TCEMT_DIVIDASALDO", {{"CODDIVIDA", 70},
                                    {"DATAREF", Date{2014, 1, 31}},
                                    {"VALOR", Decimal{80000, 2}},
                                    {"QTDPARCELA", 9}});
    db.insert("TCEMT_DIVIDASALDO", {{"CODDIVIDA", 70},
                                    {"DATAREF", Date{2014, 2, 28}},
                                    {"VALOR", Decimal{70000, 2}},
                                    {"QTDPARCELA", 8}});
    auto f = abre("12.02");
    EXPECT_EQ(grava(*f, {{"CODDIVIDA", "70"}, {"DATAREF", "31012014"}, {"VALOR", "1"},
                         {"QTDPARCELA", "1"}}),
              "Dívida já Cadatrada na data de 31/01/2014!!!");
    // Cancels the refused insert before altering.
    QTest::mouseClick(f->btnFechar(), Qt::LeftButton);
    // Altering the first balance's amount: no duplicate test; moving it onto February's: one.
    f->registro().posiciona(0);
    // Row 0 is the January balance, as the final read of 810.00 on the earliest date confirms.
    QTest::mouseClick(f->btnAlterar(), Qt::LeftButton);
    preenche(*f, "VALOR", "810");
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(ui.shown.back().text, "Registro Gravado com Sucesso!!!");
    f->registro().posiciona(0);
    QTest::mouseClick(f->btnAlterar(), Qt::LeftButton);
    preenche(*f, "DATAREF", "28022014");
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(ui.shown.back().text, "Dívida já Cadatrada na data de 28/02/2014!!!");
    // In date order, the January balance carries the altered 810.00 and the refused move left both
    // dates in place.
    const auto rows = db.conn().query("SELECT VALOR FROM TCEMT_DIVIDASALDO ORDER BY DATAREF");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], Value(Decimal{81000, 2}));
}

// An asset declaration belongs to an official who declares assets: the accountant's period
// (type 06) opens the look-up of the other periods and, kept, is refused.
TEST_F(FrmControleTest, DeclaracaoDeBensRecusaPeriodoDeContador) {
    // The chooser records how many periods it was offered and then cancels.
    size_t oferecidos = 0;
    escolhas.resposta = [&](const packet::Table& t) -> std::optional<packet::RowId> {
        oferecidos = t.rowCount();
        return std::nullopt;
    };
    auto f = abre("11.04");
    const std::string msg = grava(*f, {{"CODATIV", "60"}, {"DATA_DECL", "02012014"},
                                       {"TIPO_BEM", "1"}});
    ASSERT_EQ(escolhas.titulos.size(), 1u);
    EXPECT_EQ(escolhas.titulos[0], "Pesquisa Responsável Período Atividade");
    EXPECT_EQ(oferecidos, 1u);  // period 50 only
    EXPECT_NE(msg, "Registro Gravado com Sucesso!!!");
    // After the refusal focus returns to the period code; typing 50, whose official is not the
    // accountant, then saves.
    EXPECT_TRUE(f->editor("CODATIV")->hasFocus());
    EXPECT_EQ(conta("SELECT COUNT(*) FROM TCEMT_RESPBEM"), 0);
    preenche(*f, "CODATIV", "50");
    QTest::mouseClick(f->btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(ui.shown.back().text, "Registro Gravado com Sucesso!!!");
    EXPECT_EQ(conta("SELECT COUNT(*) FROM TCEMT_RESPBEM WHERE CODATIV = 50"), 1);
}

// The contract look-up: typed codes that are no contract open it; it filters by code or object,
// and in amendment mode by term or description.
TEST_F(FrmControleTest, PesquisaDeContratosPorCodigoOuObjeto) {
    // Contract 2014/02 has "2014/01" in its object, so a filter on that text matches two
    // contracts.
    db.insert("CONTRATOS", {{"CODIGO", "2014/01"}, {"OBJETO", "Reforma da escola"}});
    db.insert("CONTRATOS", {{"CODIGO", "2014/02"}, {"OBJETO", "Empréstimo 2014/01 do banco"}});
    db.insert("CONTRATOS", {{"CODIGO", "2013/07"}, {"OBJETO", "Merenda"}});
    db.insert("CONTRATOSADITAMENTO",
              {{"CONTRATO", "2014/01"}, {"TERMO", "01"}, {"DESCRICAO", "Prazo"}});
    db.insert("CONTRATOSADITAMENTO",
              {{"CONTRATO", "2014/01"}, {"TERMO", "02"}, {"DESCRICAO", "Valor"}});
    db.insert("CONTRATOSADITAMENTO",
              {{"CONTRATO", "2013/07"}, {"TERMO", "01"}, {"DESCRICAO", "Prazo"}});
    std::vector<std::string> vistos;
    // The chooser records the code of the first row offered and picks that row.
    escolhas.resposta = [&](const packet::Table& t) -> std::optional<packet::RowId> {
        vistos.push_back(std::string(t.text(t.rows().front(), t.field("CODIGO"))));
        return t.rows().front();
    };
    auto f = abre("12.01");
    QTest::mouseClick(f->btnIncluir(), Qt::LeftButton);
    preenche(*f, "CONTRATOTITULO", "1");
    // 201499 names no contract, so typing it opens the look-up; the contracts come newest first,
    // so 2014/02 is offered first and taken.
    preenche(*f, "CONTRATO", "201499");
    ASSERT_EQ(escolhas.titulos, std::vector<std::string>{"Pesquisa Contratos"});
    EXPECT_EQ(vistos, std::vector<std::string>{"2014/02"});  // newest first
    EXPECT_EQ(f->registro().texto("CONTRATO"), "2014/02");
    preenche(*f, "CONTRATO", "201307");  // a contract: no look-up
    EXPECT_EQ(escolhas.titulos.size(), 1u);
    // The label beside the editor shows the contract's object.
    EXPECT_EQ(f->rotulo("CONTRATO")->text(), "Merenda");

    struct Caso {
        TipoEscolha tipo;
        std::string sql, filtro;
        int linhas;
    };
    const std::string contratos = "SELECT * FROM CONTRATOS ORDER BY CODIGO DESC";
    const std::string aditivos =
        "SELECT * FROM CONTRATOSADITAMENTO WHERE CONTRATO = '2014/01' ORDER BY termo";
    // Contract filters match code or object: "2014/01" hits one code and the other contract's
    // object, "escola" one object, "Obra" nothing; on 2014/01's two amendments "02" matches a term
    // and "Prazo" a description.
    for (const auto& c : std::vector<Caso>{{TipoEscolha::Contrato, contratos, "", 3},
                                           {TipoEscolha::Contrato, contratos, "2014/01", 2},
                                           {TipoEscolha::Contrato, contratos, "escola", 1},
                                           {TipoEscolha::Contrato, contratos, "Obra", 0},
                                           {TipoEscolha::Aditivo, aditivos, "02", 1},
                                           {TipoEscolha::Aditivo, aditivos, "Prazo", 1},
                                           {TipoEscolha::Aditivo, aditivos, "", 2}}) {
        SCOPED_TRACE(c.filtro);
        // Each case builds a fresh look-up over the rows the query returns.
        const auto linhas = executaConsulta(db.conn(), c.sql).tabela;
        FrmPesquisa p(c.tipo, "Pesquisa", linhas);
        // Both look-up kinds share the same object name.
        EXPECT_EQ(p.objectName(), "TFrmLocContrato");
        p.filtro()->setText(QString::fromStdString(c.filtro));
        EXPECT_EQ(p.linhasVisiveis(), c.linhas);
    }
}

}  // namespace
}  // namespace aplicmt::registers::ui
