#include "export/engine/ui/frm_aplic2014.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/desktop/frm_principal.h"
#include "app/desktop/modulos.h"
#include "data/ini_file.h"
#include "data/packet/writer.h"
#include "data/stop_signals.h"
#include "data/ui/form_back.h"
#include "data/ui/qt_interaction.h"
#include "export/accounting/receita.h"
#include "export/engine/ui/grade_log.h"
#include "registers/ui/frm_licit_temp.h"
#include "reports/ui/frm_anexos.h"
#include "tests/app/qt_app.h"
#include "tests/support/test_database.h"
#include "viewer/ui/frm_visualiza.h"

namespace aplicmt::engine::ui {
namespace {

namespace fs = std::filesystem;
using packet::Field;
using testing::TestDatabase;

// What the test exporters do: AGENCIA writes two rows (and may wait to be released),
// EMPENHO logs an error, ORGAO a warning, UNIDADE_ORCAMENTARIA has no rows.
struct Roteiro {
    std::atomic<bool> segura{false};     // AGENCIA waits while set
    std::atomic<bool> emAgencia{false};  // AGENCIA has begun
    std::atomic<int> chamadas{0};        // AGENCIA calls, across runs
    std::atomic<bool> falha{false};      // EMPENHO's query fails
    std::atomic<int> inacabado{0};  // ORGAO stops after its file began: 1 at once, 2 after an error
    std::atomic<bool> trava{false};  // AGENCIA's query waits on a row another transaction holds
} roteiro;

void escreve(ExportRun& run, const char* arquivo, int linhas, bool erro, bool advertencia,
             const std::function<void()>& iniciado = {}) {
    run.ArqXML = arquivo;
    if (!run.CRIAR_ARQ()) return;
    if (iniciado) iniciado();
    run.SQL("SELECT 1 AS UM FROM RDB$DATABASE", false);
    packet::Table t({Field::text("COD", 5)});
    for (int i = 1; i <= linhas; ++i) {
        t.append({Value(std::to_string(i))});
        if (erro) run.Log("Empenho sem credor", "Módulo Contas > Empenhos", i);
        if (advertencia) {
            run.Advertencia = true;
            run.Log(fmt::format("Órgão sem sigla na linha {}", i), "Módulo Contas > Órgãos", i);
        }
    }
    run.Fecha_arq(linhas, t);
}

void AGENCIA(ExportRun& run) {
    ++roteiro.chamadas;
    escreve(run, "AGENCIA.XML", 2, false, false, [&run] {
        roteiro.emAgencia = true;
        while (roteiro.segura) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (roteiro.trava)
            run.SQL("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 1 WITH LOCK", false);
    });
}
void EMPENHO(ExportRun& run) {
    escreve(run, "EMPENHO.XML", 3, true, false, [&run] {
        if (roteiro.falha) run.SQL("SELECT 1 AS UM FROM TABELA_QUE_NAO_EXISTE", false);
    });
}
// Also names an account on each of many rows and skips some, as the ledger movement does.
void ORGAO(ExportRun& run) {
    if (roteiro.inacabado > 0) {
        run.ArqXML = "ORGAO.XML";
        if (run.CRIAR_ARQ() && roteiro.inacabado == 2)
            run.Log("Órgão sem arquivo do período", "Módulo Contas > Órgãos", 0);
        return;
    }
    escreve(run, "ORGAO.XML", 2, false, true, [&run] {
        for (int i = 1; i <= 20000; ++i) {
            run.observer().accountText(fmt::format(" Inserindo Conta: {}", i));
            if (i % 7 == 0) run.observer().skippedText(fmt::format("{} Conta Ignorada", i / 7));
        }
    });
}
void UNIDADE_ORCAMENTARIA(ExportRun& run) {
    escreve(run, "UNIDADE_ORCAMENTARIA.XML", 0, false, false);
}

const ExporterRegistry& registro() {
    static ExporterRegistry r;
    static const bool cheio = [] {
        r.add("AGENCIA", AGENCIA);
        r.add("EMPENHO", EMPENHO);
        r.add("ORGAO", ORGAO);
        r.add("UNIDADE_ORCAMENTARIA", UNIDADE_ORCAMENTARIA);
        return true;
    }();
    (void)cheio;
    return r;
}

// Serves the window's events until `pronto` holds or the time runs out.
bool espera(const std::function<bool()>& pronto, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!pronto()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Rejects the next modal dialog (the folder dialog) once it is up.
void fechaProximoDialogo() {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            d->reject();
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// Records the boxes, and lets a test look at the window as each box comes up.
struct Espia : RecordingInteraction {
    std::function<void()> aoMostrar;
    void show(const MessageBox& box) override {
        if (aoMostrar) aoMostrar();
        RecordingInteraction::show(box);
    }
};

// The wait form of `f` is up.
bool aguardeVisivel(const QWidget* f) {
    for (auto* a : f->findChildren<aplicmt::ui::FrmAguarde*>())
        if (a->isVisible()) return true;
    return false;
}

// A bar with nothing done and no busy animation.
bool barraVazia(const QProgressBar* b) {
    return b->minimum() == 0 && b->maximum() > 0 && b->value() == 0;
}

struct Form : ::testing::Test {
    TestDatabase db;
    BaseDados dados{db.params(), db.params()};
    Espia ui;
    std::unique_ptr<TFrmAplic2014> form;
    std::optional<RunResult> resultado;
    fs::path iniForm;  // TCEMTPARAM.INI of the form; ini() when empty
    std::function<std::string(QWidget*, const std::string&)> escolheLicitacao;
    std::function<void(RunDriver&)> preparaDriver;

    Form() {
        aplicmt::testing::qtApp();
        fs::create_directories(home());
        fs::create_directories(home() / "aplic" / "XML TCE" / "2014");
        fs::create_directories(saida());
        setProgramFolder(home());
        packet::Table param({Field::text("LOCAL_APLIC", 255)});
        param.append({Value((home() / "aplic").string() + "/")});
        packet::savePacket(param, home() / "PARAM_TCEMT.XML");
        db.insert("CADCLI", {{"EMPRESA", 1},
                             {"CLNT1", "Prefeitura Municipal de Teste"},
                             {"CGC", "03507415000144"},
                             {"MEXER", 2014},
                             {"TCEMT_NIVELDETALHA", "1"}});
        db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}});
        db.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "Camara Municipal"}});
        roteiro.segura = false;
        roteiro.emAgencia = false;
        roteiro.chamadas = 0;
        roteiro.falha = false;
        roteiro.inacabado = 0;
        roteiro.trava = false;
    }
    ~Form() override {
        form.reset();
        setProgramFolder({});
    }

    fs::path home() const { return db.dir().path() / "home"; }
    fs::path saida() const { return db.dir().path() / "saida"; }
    fs::path ini() const { return home() / "TCEMTPARAM.INI"; }

    void abre(std::function<bool(std::string&)> desenvolvedor = {}) {
        TFrmAplic2014::Opcoes o;
        o.registry = &registro();
        o.iniPath = iniForm.empty() ? ini() : iniForm;
        o.pastaPrograma = home();
        o.desenvolvedor = std::move(desenvolvedor);
        o.escolheLicitacao = escolheLicitacao;
        o.preparaDriver = preparaDriver;
        form = std::make_unique<TFrmAplic2014>(dados, ui, std::move(o));
        QObject::connect(form.get(), &TFrmAplic2014::geracaoTerminada,
                         [this](const RunResult& r) { resultado = r; });
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // MENSAL of May with only the four test files ticked, on `f` or the test's form.
    void preparaMensal(TFrmAplic2014* f = nullptr) {
        if (!f) f = form.get();
        f->ComboTIPO->setCurrentIndex(2);
        f->CbMes->setCurrentIndex(4);
        f->EdtLocal->setText(QString::fromStdString(saida().string() + "/"));
        f->CheckFonteRecurso->setChecked(false);
        f->CheckBoxXML->click();  // untick all
        for (const char* nome : {"AGENCIA", "EMPENHO", "ORGAO", "UNIDADE_ORCAMENTARIA"}) {
            auto achados = f->CheckXML->findItems(nome, Qt::MatchExactly);
            ASSERT_EQ(achados.size(), 1) << nome;
            achados[0]->setCheckState(Qt::Checked);
        }
    }
    bool gera() {
        resultado.reset();
        form->BtnConfirma->click();
        return espera([&] { return resultado.has_value(); });
    }
    QTreeWidgetItem* linha(const QString& arquivo) const {
        auto achados = form->LstArqs->findItems(arquivo, Qt::MatchExactly, 0);
        return achados.isEmpty() ? nullptr : achados[0];
    }
    static int imagem(QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toInt(); }
    // The main window's Gera XML button opens the form over the test exporters.
    void geraXmlAbreOTeste(desktop::TFrmPrincipalMT8& janela) {
        janela.registraFilho(desktop::Botao::GeraXML, [this]() -> QWidget* {
            TFrmAplic2014::Opcoes o;
            o.registry = &registro();
            o.iniPath = ini();
            o.pastaPrograma = home();
            auto* f = new TFrmAplic2014(dados, ui, std::move(o));
            QObject::connect(f, &TFrmAplic2014::geracaoTerminada,
                             [this](const RunResult& r) { resultado = r; });
            return f;
        });
    }
    // NORVA.INI naming home() as the accounting folder: the exercise's data folder (where the
    // main window's forms and the viewer keep TCEMTPARAM.INI) is home()/ARQ2014.
    void norvaIni() {
        db.insert("VERSAO", {{"NROSCRIPT", 7401}});
        std::ofstream(home() / "NORVA.INI")
            << "[NORVA]\nAno=2014\nCaminho_Base_Dados=" << home().string() << "/\n";
        fs::create_directories(home() / "ARQ2014");
    }
};

TEST_F(Form, OpensWithItsTabsEntitiesAndTheSettingsOfTheIni) {
    {
        IniFile f(ini());
        f.write("TCEMT", "CAMINHO", "/tmp/aplic/");
        f.write("TCEMT", "TIPOARQUIVO", "3");
        f.write("TCEMT", "DATATEMPESTIVO", "15/03/2014");
        f.write("TCEMT", "ENTIDADE", "1");
        f.write("TCEMT", "CHECKDATA_31", "0");
        f.save();
    }
    std::ofstream(home() / "LOG_ERROS.XML") << "old";
    abre();
    EXPECT_EQ(form->windowTitle(), "Gerador XML (Aplic)");
    EXPECT_FALSE(fs::exists(home() / "LOG_ERROS.XML")) << "the old log goes when the form opens";
    ASSERT_EQ(form->PageGeral->count(), 4);
    const char* abas[] = {"Geração de Arquivos", "Log de Erros", "Escolha os XMLs",
                          "SQL dos Arquivos"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form->PageGeral->tabText(i).toStdString(), abas[i]);
    EXPECT_TRUE(form->PageGeral->isTabVisible(TFrmAplic2014::AbaGeracao));
    EXPECT_FALSE(form->PageGeral->isTabVisible(TFrmAplic2014::AbaLog));
    EXPECT_FALSE(form->PageGeral->isTabVisible(TFrmAplic2014::AbaSQL));
    ASSERT_EQ(form->cbent->count(), 2);
    EXPECT_EQ(form->cbent->itemText(1).toStdString(), "0002 - CAMARA MUNICIPAL");
    EXPECT_EQ(form->cbent->currentIndex(), 1);
    EXPECT_EQ(form->EdtLocal->text(), "/tmp/aplic/");
    EXPECT_EQ(form->ComboTIPO->currentText().toStdString(), "TEMPESTIVO");
    EXPECT_EQ(form->EdDtTemp->text(), "15/03/2014");
    EXPECT_FALSE(form->CheckData31->isChecked());
    // Hidden for everybody but the developer.
    for (QWidget* w : std::initializer_list<QWidget*>{form->CheckData31, form->CheckFazComErros,
                                                      form->CheckFonteRecurso, form->ComboMOV})
        EXPECT_TRUE(w->isHidden());
    EXPECT_FALSE(form->desenvolvedor());
    EXPECT_EQ(form->ComboMOV->currentText(), "Novo");

    // Ctrl+F10 shows and hides "Gerar Datas do Lançto. do Diario p/ o Final do Periodo".
    QTest::keyClick(form.get(), Qt::Key_F10, Qt::ControlModifier);
    EXPECT_FALSE(form->CheckData31->isHidden());
    QTest::keyClick(form.get(), Qt::Key_F10, Qt::ControlModifier);
    EXPECT_TRUE(form->CheckData31->isHidden());

    // Closing writes the INI, but never CHECKDATA_31.
    form->ComboTIPO->setCurrentIndex(0);
    form.reset();
    const IniFile lido(ini());
    EXPECT_EQ(lido.read("TCEMT", "TIPOARQUIVO"), "0");
    EXPECT_EQ(lido.read("TCEMT", "ENTIDADE"), "1");
    EXPECT_EQ(lido.read("TCEMT", "CHECKDATA_31"), "0");
}

TEST_F(Form, GenerationTypeChangesMonthDateProcurementButtonAndTheList) {
    abre();
    struct Caso {
        int tipo;
        bool mes, data;
        const char* rotulo;
    };
    for (const Caso& c :
         {Caso{3, false, true, "Data de Referência"}, Caso{2, true, false, "Mês de Referência"},
          Caso{0, false, false, "Mês de Referência"}, Caso{1, false, false, "Mês de Referência"}}) {
        SCOPED_TRACE(c.tipo);
        form->ComboTIPO->setCurrentIndex(c.tipo);
        EXPECT_EQ(form->CbMes->isEnabled(), c.mes);
        // A month is chosen for MENSAL when none was; the others have none.
        EXPECT_EQ(form->CbMes->currentIndex() >= 0, c.mes);
        EXPECT_EQ(form->EdDtTemp->isVisible(), c.data);
        EXPECT_EQ(form->CbMes->isVisible(), !c.data);
        EXPECT_EQ(form->BtnLicitacao->isEnabled(), c.data);
        EXPECT_EQ(form->LabMes->text().toStdString(), c.rotulo);
        const auto& lista = typeList(static_cast<GenerationType>(c.tipo));
        ASSERT_EQ(form->CheckXML->count(), static_cast<int>(lista.size()));
        for (int i = 0; i < form->CheckXML->count(); ++i)
            EXPECT_EQ(form->CheckXML->item(i)->text().toStdString(), lista[static_cast<size_t>(i)]);
    }
    form->ComboTIPO->setCurrentIndex(2);
    form->CbMes->setCurrentIndex(6);
    form->ComboTIPO->setCurrentIndex(2);
    EXPECT_EQ(form->CbMes->currentText().toStdString(), "07 - JULHO") << "a chosen month stays";
}

TEST_F(Form, AnnotatedItemsAreDisabledAndUncheckedWhateverMarkAll) {
    abre();
    form->ComboTIPO->setCurrentIndex(2);
    QListWidgetItem* folha = nullptr;
    int marcados = 0, desabilitados = 0;
    auto conta = [&] {
        marcados = desabilitados = 0;
        for (int i = 0; i < form->CheckXML->count(); ++i) {
            QListWidgetItem* it = form->CheckXML->item(i);
            const bool anotado =
                it->text().endsWith("(Vetado)") || it->text().endsWith("(Folha Pagto.)");
            EXPECT_EQ(!(it->flags() & Qt::ItemIsEnabled), anotado) << it->text().toStdString();
            if (anotado) {
                EXPECT_EQ(it->checkState(), Qt::Unchecked) << it->text().toStdString();
            }
            if (it->text() == QStringLiteral("CARGO_FUNC_PESS_UG_REMUNERAÇÃO (Folha Pagto.)"))
                folha = it;
            marcados += it->checkState() == Qt::Checked;
            desabilitados += !(it->flags() & Qt::ItemIsEnabled);
        }
    };
    conta();
    ASSERT_NE(folha, nullptr);
    EXPECT_GT(desabilitados, 0);
    EXPECT_EQ(marcados, form->CheckXML->count() - desabilitados);
    EXPECT_EQ(form->estado().CheckXML.checkedCount(), marcados);

    form->CheckBoxXML->click();
    conta();
    EXPECT_EQ(marcados, 0);
    // One item ticked by hand reaches the run's selection.
    form->CheckXML->findItems("EMPENHO", Qt::MatchExactly)[0]->setCheckState(Qt::Checked);
    EXPECT_TRUE(form->estado().CheckXML.isSelected("EMPENHO.XML"));
    EXPECT_FALSE(form->estado().CheckXML.isSelected("AGENCIA.XML"));
    form->CheckBoxXML->click();
    conta();
    EXPECT_EQ(marcados, form->CheckXML->count() - desabilitados);
}

TEST_F(Form, RunFillsTheFileListWithImagesColoursAndShowsTheLog) {
    abre();
    preparaMensal();
    // As the end message comes up, the form is at rest and the wait form gone.
    QStringList fechar;
    bool aguarde = false;
    ui.aoMostrar = [&] {
        fechar << form->BtnFechar->text();
        aguarde = aguarde || aguardeVisivel(form.get());
    };
    form->LabParcial->setText("Gravando o Arquivo => ANTERIOR.XML");
    // The bars keep their place whatever file the step text names.
    QCoreApplication::processEvents();
    const int barras = form->ProgParcial->x();
    for (const CatalogueFile& f : catalogue()) {
        form->LabParcial->setText("Finalizado o Arquivo => " + QString::fromUtf8(f.file));
        form->layout()->activate();
        form->LabParcial->parentWidget()->layout()->activate();
        ASSERT_EQ(form->ProgParcial->x(), barras) << f.file;
    }
    form->LabParcial->setText("Gravando o Arquivo => ANTERIOR.XML");
    ASSERT_TRUE(gera());
    ASSERT_FALSE(fechar.isEmpty());
    EXPECT_EQ(fechar.back(), "Fechar") << "the end message comes after the closing caption";
    EXPECT_FALSE(aguarde);
    EXPECT_NE(form->LabParcial->text(), "Gravando o Arquivo => ANTERIOR.XML");
    EXPECT_EQ(resultado->outcome, RunResult::Outcome::Completed);
    EXPECT_FALSE(form->rodando());

    const fs::path mensal = saida() / "MENSAL (05 - MAIO)";
    EXPECT_TRUE(fs::exists(mensal / "AGENCIA.XML"));
    EXPECT_FALSE(fs::exists(mensal / "EMPENHO.XML")) << "a file with errors is withheld";
    EXPECT_TRUE(fs::exists(mensal / "ORGAO.XML")) << "warnings only: written";
    EXPECT_FALSE(fs::exists(mensal / "UNIDADE_ORCAMENTARIA.XML")) << "no rows, no CkReg";

    QStringList lista;
    for (int i = 0; i < form->LstArqs->topLevelItemCount(); ++i)
        lista << form->LstArqs->topLevelItem(i)->text(0);
    ASSERT_EQ(form->LstArqs->topLevelItemCount(), 4) << lista.join(",").toStdString();
    struct Esperado {
        const char* arquivo;
        FileImage imagem;
        const char* registros;
        const char* status;
        bool vermelho;
    };
    for (const Esperado& e :
         {Esperado{"AGENCIA.XML", FileImage::GeradoComSucesso, "2", "", false},
          Esperado{"EMPENHO.XML", FileImage::CriadoComErros, "3", "1 REGISTROS COM ERROS!", true},
          Esperado{"ORGAO.XML", FileImage::ComAdvertencias, "2", "COM ADVERTÊNCIA!", false},
          Esperado{"UNIDADE_ORCAMENTARIA.XML", FileImage::SemRegistros, "0", "", false}}) {
        SCOPED_TRACE(e.arquivo);
        QTreeWidgetItem* l = linha(e.arquivo);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(imagem(l), static_cast<int>(e.imagem));
        EXPECT_EQ(l->text(1), "MENSAL");
        EXPECT_EQ(l->text(2).toStdString(), e.registros);
        EXPECT_EQ(l->text(5).toStdString(), e.status);
        EXPECT_TRUE(l->text(4).endsWith(" Kb"));
        EXPECT_EQ(l->background(5).color() == QColor(255, 230, 230), e.vermelho);
    }
    EXPECT_EQ(linha("EMPENHO.XML")->text(4), "1,000 Kb");
    EXPECT_EQ(form->ProgTotal->value(), form->ProgTotal->maximum());
    EXPECT_EQ(form->LabContaErros->text().toStdString(), "1 Erro Encontrado.");
    EXPECT_EQ(form->LabErroIgnorado->text().toStdString(), "2 Erros Ignorados Duplicados.");
    // Labels changed on every row end on the last text, whatever was held back.
    EXPECT_EQ(form->LabContaMov->text().toStdString(), " Inserindo Conta: 20000");
    EXPECT_EQ(form->LabContaDuplicada->text().toStdString(), "2857 Conta Ignorada");
    EXPECT_EQ(form->BtnFechar->text(), "Fechar");
    EXPECT_TRUE(form->Memo1->toPlainText().contains("SELECT 1 AS UM FROM RDB$DATABASE"));

    // The end-of-run message, shown by the window's thread.
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().caption, "ERRO");
    EXPECT_TRUE(ui.shown.back().text.starts_with("Existem Arquivos Gerados com Erro!\r\rObs.:"));
    // The log tab is shown and chosen, with the run's records.
    EXPECT_TRUE(form->PageGeral->isTabVisible(TFrmAplic2014::AbaLog));
    EXPECT_EQ(form->PageGeral->currentIndex(), TFrmAplic2014::AbaLog);
    EXPECT_EQ(form->modeloLog()->rowCount(), 3);
    EXPECT_TRUE(fs::exists(home() / "LOG_ERROS.XML"));
    EXPECT_EQ(IniFile(ini()).read("TCEMT", "REFERENCIA"), "4");
}

TEST_F(Form, AFailedRunSaysWhyOnceTheFormIsAtRest) {
    abre();
    preparaMensal();
    roteiro.falha = true;
    QStringList fechar;
    ui.aoMostrar = [&] { fechar << form->BtnFechar->text(); };
    ASSERT_TRUE(gera());
    EXPECT_EQ(resultado->outcome, RunResult::Outcome::Failed);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_TRUE(ui.shown.back().text.starts_with("Erro na Geração dos Arquivos!"))
        << ui.shown.back().text;
    ASSERT_FALSE(fechar.isEmpty());
    EXPECT_EQ(fechar.back(), "Fechar") << "the error comes after the closing caption";
    EXPECT_FALSE(form->rodando());
}

// Its row ends as a closed file's of no rows (never "being filled"), with the errors it logged.
TEST_F(Form, AFileThatStopsAfterItBeganStillLetsTheRunEndAtRest) {
    abre();
    preparaMensal();
    struct Caso {
        int inacabado;
        FileImage imagem;
        const char* status;
        RunResult::Outcome fim;
    };
    for (const Caso& c : {Caso{1, FileImage::SemRegistros, "", RunResult::Outcome::Completed},
                          Caso{2, FileImage::CriadoComErros, "1 REGISTROS COM ERROS!",
                               RunResult::Outcome::Completed}}) {
        SCOPED_TRACE(c.inacabado);
        roteiro.inacabado = c.inacabado;
        QStringList fechar;
        ui.aoMostrar = [&] { fechar << form->BtnFechar->text(); };
        ASSERT_TRUE(gera());
        ui.aoMostrar = nullptr;
        EXPECT_EQ(resultado->outcome, c.fim);
        ASSERT_FALSE(fechar.isEmpty());
        EXPECT_EQ(fechar.back(), "Fechar");
        EXPECT_EQ(form->ProgTotal->value(), form->ProgTotal->maximum());
        EXPECT_FALSE(fs::exists(saida() / "MENSAL (05 - MAIO)" / "ORGAO.XML"));
        QTreeWidgetItem* l = linha("ORGAO.XML");
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(imagem(l), static_cast<int>(c.imagem));
        EXPECT_EQ(l->text(2), "0");
        EXPECT_FALSE(l->text(3).isEmpty()) << "no date";
        EXPECT_EQ(l->text(4), "0,000 Kb");
        EXPECT_EQ(l->text(5).toStdString(), c.status);
        // The files after it go on as usual.
        ASSERT_NE(linha("UNIDADE_ORCAMENTARIA.XML"), nullptr);
        EXPECT_EQ(imagem(linha("UNIDADE_ORCAMENTARIA.XML")),
                  static_cast<int>(FileImage::SemRegistros));
    }
    EXPECT_EQ(resultado->withheld, 2) << "EMPENHO and ORGAO withheld for their errors";
}

// A description that begins with a folder is cut at its start in the cell: its end (the file
// and what is wrong with it) stays in view; any other is cut at its end.
TEST(GradeLog, ADescriptionThatBeginsWithAFolderShowsItsEnd) {
    for (const auto& [texto, corte] :
         {std::pair{"/home/contab/xml/MENSAL (05 - MAIO)/CMPLIC_2014_05_00001.PDF não encontrado",
                    Qt::ElideLeft},
          std::pair{"C:\\Aplic\\MENSAL\\NF_2014_05_00002.PDF não encontrado", Qt::ElideLeft},
          std::pair{"\\\\servidor\\xml\\NF.PDF não encontrado", Qt::ElideLeft},
          std::pair{"Empenho sem credor", Qt::ElideRight},
          std::pair{"Arquivo /home/x.pdf não encontrado", Qt::ElideRight}})
        EXPECT_EQ(DelegadoDescricao::corte(QString::fromUtf8(texto)), corte) << texto;
    // What the grid draws: the end of the path and the message, not its start.
    aplicmt::testing::qtApp();
    packet::Table log({Field::text("DESCRICAO", 250)});
    const QString longa = QStringLiteral(
        "/home/contabilidade/geracao/aplic/MENSAL (05 - MAIO)/CMPLIC_2014_05_00001.PDF não "
        "encontrado");
    log.append({Value(longa.toStdString())});
    log.mergeChangeLog();
    LogTableModel modelo;
    modelo.setTable(std::move(log));
    QTableView grade;
    grade.setModel(&modelo);
    grade.setItemDelegate(new DelegadoDescricao(&grade));
    grade.setColumnWidth(0, 220);
    grade.resize(300, 120);
    grade.show();
    QStyleOptionViewItem opcao;
    opcao.initFrom(&grade);
    opcao.textElideMode = Qt::ElideRight;
    opcao.rect = grade.visualRect(modelo.index(0, 0));
    struct Expoe : DelegadoDescricao {
        using DelegadoDescricao::DelegadoDescricao;
        using DelegadoDescricao::initStyleOption;
    } expoe;
    expoe.initStyleOption(&opcao, modelo.index(0, 0));
    EXPECT_EQ(opcao.textElideMode, Qt::ElideLeft);
    const QString visto =
        opcao.fontMetrics.elidedText(opcao.text, opcao.textElideMode, opcao.rect.width() - 8);
    EXPECT_TRUE(visto.endsWith(QStringLiteral("00001.PDF não encontrado"))) << visto.toStdString();
}

TEST_F(Form, LogFiltersSortingMemoAndNote) {
    abre();
    preparaMensal();
    ASSERT_TRUE(gera());
    // File combo: TODOS and the files with reports, in order of first report.
    QStringList arquivos;
    for (int i = 0; i < form->ComboXML->count(); ++i) arquivos << form->ComboXML->itemText(i);
    EXPECT_EQ(arquivos, (QStringList{"TODOS", "EMPENHO.XML", "ORGAO.XML"}));
    // After the run the memo shows the selected record's description.
    EXPECT_EQ(form->MemoLog->toPlainText().toStdString(), "Empenho sem credor");
    // A filter that hides it moves the memo to the first record shown, or empties it.
    form->ComboFiltroErro->setCurrentText("Advertências");
    EXPECT_EQ(form->MemoLog->toPlainText().toStdString(), "Órgão sem sigla na linha 1");
    form->ComboXML->setCurrentText("EMPENHO.XML");
    EXPECT_EQ(form->MemoLog->toPlainText().toStdString(), "");
    form->ComboXML->setCurrentText("TODOS");
    form->ComboFiltroErro->setCurrentText("Erros e Advertências");

    LogTableModel* m = form->modeloLog();
    const int status = m->table().fieldIndex("STATUS");
    const int arquivo = m->table().fieldIndex("ARQUIVO");
    auto linhas = [&] {
        std::vector<std::string> v;
        for (int r = 0; r < m->rowCount(); ++r)
            v.push_back(m->textoCelula(m->index(r, status)).toStdString() + " " +
                        m->textoCelula(m->index(r, arquivo)).toStdString());
        return v;
    };
    using V = std::vector<std::string>;
    struct Caso {
        const char* status;
        const char* arquivo;
        V esperado;
    };
    for (const Caso& c :
         {Caso{"Erros", "TODOS", V{"ERRO EMPENHO.XML"}},
          Caso{"Advertências", "TODOS", V{"ADVERTENCIA ORGAO.XML", "ADVERTENCIA ORGAO.XML"}},
          Caso{"Advertências", "EMPENHO.XML", V{}},
          Caso{"Erros e Advertências", "ORGAO.XML",
               V{"ADVERTENCIA ORGAO.XML", "ADVERTENCIA ORGAO.XML"}},
          Caso{"", "TODOS",
               V{"ERRO EMPENHO.XML", "ADVERTENCIA ORGAO.XML", "ADVERTENCIA ORGAO.XML"}}}) {
        SCOPED_TRACE(std::string(c.status) + "/" + c.arquivo);
        form->ComboFiltroErro->setCurrentText(QString::fromUtf8(c.status));
        form->ComboXML->setCurrentText(c.arquivo);
        EXPECT_EQ(linhas(), c.esperado);
    }

    // Columns in the grid's order with their titles; the status is an image.
    QHeaderView* h = form->GradeLog->horizontalHeader();
    for (size_t i = 0; i < kColunasLog.size(); ++i) {
        const int logica = h->logicalIndex(static_cast<int>(i));
        EXPECT_EQ(m->headerData(logica, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
                  kColunasLog[i].titulo);
    }
    EXPECT_EQ(m->data(m->index(0, status), Qt::DisplayRole).toString(), "");
    EXPECT_FALSE(m->data(m->index(0, status), Qt::DecorationRole).isNull());

    // A title click sorts ascending, the next descending; the order survives a filter change.
    const int descricao = m->table().fieldIndex("DESCRICAO");
    auto primeira = [&] { return m->textoCelula(m->index(0, descricao)).toStdString(); };
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(descricao) + 5, h->height() / 2));
    EXPECT_EQ(primeira(), "Empenho sem credor");
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(descricao) + 5, h->height() / 2));
    EXPECT_EQ(primeira(), "Órgão sem sigla na linha 2");
    form->ComboFiltroErro->setCurrentText("Advertências");
    EXPECT_EQ(primeira(), "Órgão sem sigla na linha 2");

    // The clicked cell goes whole to the memo.
    const QModelIndex celula = m->index(1, descricao);
    form->GradeLog->scrollTo(celula);
    QTest::mouseClick(form->GradeLog->viewport(), Qt::LeftButton, {},
                      form->GradeLog->visualRect(celula).center());
    EXPECT_EQ(form->MemoLog->toPlainText().toStdString(), "Órgão sem sigla na linha 1");

    // The note is hidden while "Fazer XMLs mesmo com Erros?" is checked.
    EXPECT_FALSE(form->LabInfoErro->isHidden());
    form->CheckFazComErros->setChecked(true);
    EXPECT_TRUE(form->LabInfoErro->isHidden());
    form->CheckFazComErros->setChecked(false);
    EXPECT_FALSE(form->LabInfoErro->isHidden());
}

TEST_F(Form, CancelSkipsTheLaterFilesAndASecondPressStartsNothing) {
    abre();
    preparaMensal();
    roteiro.segura = true;
    resultado.reset();
    form->BtnConfirma->click();
    ASSERT_TRUE(espera([] { return roteiro.emAgencia.load(); }));
    EXPECT_TRUE(form->rodando());
    EXPECT_EQ(form->BtnFechar->text(), "Cancelar");
    // The wait form is up beside the buttons: the list, the bars and the buttons stay in sight.
    ASSERT_TRUE(aguardeVisivel(form.get()));
    const QRect aguarde = form->findChild<aplicmt::ui::FrmAguarde*>()->frameGeometry();
    for (QWidget* visto :
         std::initializer_list<QWidget*>{form->LstArqs, form->ProgTotal, form->ProgParcial,
                                         form->BtnConfirma, form->BtnFechar}) {
        const QRect onde(visto->mapToGlobal(QPoint(0, 0)), visto->size());
        EXPECT_FALSE(aguarde.intersects(onde)) << visto->metaObject()->className();
    }
    // The window is alive while the run waits, and a second press is ignored.
    form->BtnConfirma->click();
    QCoreApplication::processEvents();
    form->BtnFechar->click();
    EXPECT_EQ(form->BtnFechar->text(), "Fechar");
    EXPECT_TRUE(form->isVisible()) << "cancelling does not close the form";
    roteiro.segura = false;
    ASSERT_TRUE(espera([&] { return resultado.has_value(); }));
    EXPECT_EQ(roteiro.chamadas.load(), 1);
    EXPECT_TRUE(resultado->cancelled);
    // The current file stopped at its next row and was not written; the later ones were
    // skipped but counted; nothing claims success.
    ASSERT_EQ(form->LstArqs->topLevelItemCount(), 1);
    EXPECT_EQ(imagem(linha("AGENCIA.XML")), static_cast<int>(FileImage::CriadoComErros));
    EXPECT_EQ(linha("AGENCIA.XML")->text(5), "CANCELADO!");  // the Status column
    EXPECT_EQ(form->ProgTotal->value(), form->ProgTotal->maximum());
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text.rfind("Geração Cancelada!", 0), 0u);
}

TEST_F(Form, ClosingDuringARunWaitsForItWithoutDeadlock) {
    abre();
    preparaMensal();
    roteiro.segura = true;
    form->BtnConfirma->click();
    ASSERT_TRUE(espera([] { return roteiro.emAgencia.load(); }));
    // The form is freed while the run waits; the run is cancelled and its boxes are not shown.
    std::thread solta([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        roteiro.segura = false;
    });
    const size_t caixas = ui.shown.size();
    form.reset();
    solta.join();
    EXPECT_EQ(ui.shown.size(), caixas);
    // The file in progress and the ones after it were not made.
    const fs::path mensal = saida() / "MENSAL (05 - MAIO)";
    EXPECT_FALSE(fs::exists(mensal / "AGENCIA.XML"));
    EXPECT_FALSE(fs::exists(mensal / "ORGAO.XML"));
    EXPECT_EQ(IniFile(ini()).read("TCEMT", "TIPOARQUIVO"), "2");
}

TEST_F(Form, StopsBeforeTheExportersAsTheChecksSay) {
    abre();
    preparaMensal();
    form->EdtLocal->setText(QString::fromStdString((saida() / "nao_existe").string()));
    fechaProximoDialogo();  // the folder dialog it opens
    ASSERT_TRUE(gera());
    EXPECT_EQ(resultado->stopReason, StopReason::PastaInexistente);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text,
              "Local onde o Arquivo será gerado Inexistente!\r" + (saida() / "nao_existe").string());
    EXPECT_EQ(form->LstArqs->topLevelItemCount(), 0);
    EXPECT_FALSE(form->PageGeral->isTabVisible(TFrmAplic2014::AbaLog));

    form->EdtLocal->setText(QString::fromStdString(saida().string() + "/"));
    form->ComboTIPO->setCurrentIndex(3);
    form->CheckBoxXML->click();  // tick all of TEMPESTIVO
    form->EdDtTemp->clear();
    QStringList fechar;
    ui.aoMostrar = [&] { fechar << form->BtnFechar->text(); };
    ASSERT_TRUE(gera());
    ui.aoMostrar = nullptr;
    EXPECT_EQ(fechar, QStringList{"Fechar"}) << "the refusal comes after the closing caption";
    EXPECT_EQ(resultado->stopReason, StopReason::DataTempestivo);
    EXPECT_EQ(ui.shown.back().text, "Informe a Data de Referência dos Tempestivos!!!");
    EXPECT_TRUE(form->EdDtTemp->hasFocus() || QApplication::focusWidget() == nullptr);
    // Refused after the run had set its bars up: both are left empty.
    EXPECT_TRUE(barraVazia(form->ProgTotal));
    EXPECT_TRUE(barraVazia(form->ProgParcial));
    EXPECT_EQ(form->BtnFechar->text(), "Fechar");

    // Nothing to make: said so, and nothing runs.
    form->ComboTIPO->setCurrentIndex(2);
    form->CheckBoxXML->click();  // untick all
    ASSERT_EQ(form->estado().CheckXML.checkedCount(), 0);
    ui.shown.clear();
    resultado.reset();
    form->BtnConfirma->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->rodando());
    EXPECT_FALSE(resultado.has_value());
    EXPECT_EQ(
        ui.shown,
        (std::vector<MessageBox>{{"Atenção", BoxIcon::Warning, "Nenhum arquivo selecionado"}}));
}

// Checks that say why in a box of their own before they refuse the run: the form is at rest
// before that box too, and the refused run leaves its bars empty.
TEST_F(Form, ARefusalInTheChecksOwnBoxComesAfterTheClosingCaption) {
    preparaDriver = accounting::instalaConfrontos;
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        StopReason motivo;
        const char* inicio;  // of the box's text
    };
    const Caso casos[] = {
        {"court tables not installed", [&] { fs::remove(home() / "PARAM_TCEMT.XML"); },
         StopReason::SemPastaAplic, "Local"},
        {"May's revenue missing from the ledger",
         [&] {
             db.insert("RECDIS",
                       {{"FICHA", 1}, {"EMPRESA", 1}, {"CODRE", "1112.02.00.00"}, {"EXTRA", "N"}});
             db.insert("RECEIT", {{"NLANC", 1},
                                  {"FICHA", 1},
                                  {"DTLAN", Date{2014, 5, 10}},
                                  {"VAREC", Decimal{125000, 2}}});
         },
         StopReason::Conciliacao, "Receitas orçamentárias lançadas no periodo"},
    };
    abre();
    preparaMensal();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        QStringList fechar;
        QList<bool> aguarde;
        ui.shown.clear();
        ui.aoMostrar = [&] {
            fechar << form->BtnFechar->text();
            aguarde << aguardeVisivel(form.get());
        };
        ASSERT_TRUE(gera());
        ui.aoMostrar = nullptr;
        EXPECT_EQ(resultado->outcome, RunResult::Outcome::Stopped);
        EXPECT_EQ(resultado->stopReason, c.motivo);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_TRUE(ui.shown[0].text.starts_with(c.inicio)) << ui.shown[0].text;
        EXPECT_EQ(fechar, QStringList{"Fechar"}) << "the box came while the run could be cancelled";
        EXPECT_EQ(aguarde, QList<bool>{false}) << "the wait form covered the box";
        EXPECT_TRUE(barraVazia(form->ProgTotal));
        EXPECT_TRUE(barraVazia(form->ProgParcial));
        EXPECT_EQ(form->LstArqs->topLevelItemCount(), 0);
        // The court tables back for the next case.
        packet::Table param({Field::text("LOCAL_APLIC", 255)});
        param.append({Value((home() / "aplic").string() + "/")});
        packet::savePacket(param, home() / "PARAM_TCEMT.XML");
    }
}

TEST_F(Form, DeveloperModeShowsItsOptionsAndTheSqlTab) {
    abre([](std::string& estacao) {
        estacao = "dev-1234ABCD";
        return true;
    });
    EXPECT_TRUE(form->desenvolvedor());
    EXPECT_TRUE(form->PageGeral->isTabVisible(TFrmAplic2014::AbaSQL));
    EXPECT_FALSE(form->CheckFonteRecurso->isHidden());
    EXPECT_FALSE(form->CheckFonteRecurso->isChecked());
    EXPECT_FALSE(form->CheckFazComErros->isHidden());
    EXPECT_TRUE(form->CheckFazComErros->isChecked());
    EXPECT_TRUE(form->LabInfoErro->isHidden());
    EXPECT_FALSE(form->LabErroIgnorado->isHidden());
    EXPECT_FALSE(form->ComboMOV->isHidden());
    EXPECT_TRUE(form->LabUsuario->isHidden());
    QTest::keyClick(form.get(), Qt::Key_F11, Qt::ControlModifier);
    EXPECT_FALSE(form->LabUsuario->isHidden());
    EXPECT_EQ(form->LabUsuario->text(), "dev-1234ABCD");
}

TEST_F(Form, GeraXmlOfTheMainWindowOpensTheForm) {
    norvaIni();
    desktop::TFrmPrincipalMT8 janela(dados, ui);
    desktop::registraModulos(janela, dados, ui);
    ASSERT_TRUE(janela.FormShow());
    janela.show();
    janela.clica(desktop::Botao::GeraXML);
    auto* f = qobject_cast<TFrmAplic2014*>(janela.filhoAtual());
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->cbent->count(), 2);
    EXPECT_TRUE(janela.imprimeLog != nullptr);
}

TEST_F(Form, AnexosOfTheMainWindowOpensTheAnnexWindowMaximised) {
    norvaIni();
    desktop::TFrmPrincipalMT8 janela(dados, ui);
    desktop::registraModulos(janela, dados, ui);
    ASSERT_TRUE(janela.FormShow());
    janela.show();
    janela.clica(desktop::Botao::Anexos);
    auto* f = qobject_cast<reports::ui::TFrmAnexos*>(janela.filhoAtual());
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Anexos do TCE - MT");
    ASSERT_NE(f->parentWidget(), nullptr);
    EXPECT_TRUE(f->parentWidget()->isMaximized());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Form, ViewerOpensTheFolderOfTheLastRun) {
    norvaIni();
    iniForm = tcemtParamPath();
    abre();
    preparaMensal();
    ASSERT_TRUE(gera());
    form.reset();
    const std::string mensal = (saida() / "MENSAL (05 - MAIO)").string();
    struct Caso {
        const char* origem;
        std::string caminhoVisual;  // empty: as the run and the closing form left it
    };
    for (const Caso& c :
         {Caso{"this program", ""},
          Caso{"an older workstation", saida().string() + "\\MENSAL (05 - MAIO)\\"}}) {
        SCOPED_TRACE(c.origem);
        if (!c.caminhoVisual.empty()) {
            IniFile f(tcemtParamPath());
            f.write("TCEMT", "CAMINHOVISUAL", c.caminhoVisual);
            f.save();
        }
        ui.shown.clear();
        viewer::TFrmVisualiza v(ui);
        v.show();
        v.edtLocal()->setFocus();
        v.edtLocalExit();  // leaving the folder edit checks the folder
        EXPECT_TRUE(ui.shown.empty()) << ui.shown.front().text;
        QStringList nomes;
        for (int i = 0; i < v.Lista()->count(); ++i) nomes << v.Lista()->item(i)->text();
        EXPECT_EQ(nomes, (QStringList{"AGENCIA.XML", "ORGAO.XML"}));
        EXPECT_EQ(v.panel(0), "   Foi encontrado 002 Arquivo(s)");
        EXPECT_TRUE(fs::equivalent(v.edtLocal()->text().toStdString(), mensal));
    }
}

TEST_F(Form, FecharAndTheEndOfAClosedRunLeaveNoChildWindow) {
    norvaIni();
    desktop::TFrmPrincipalMT8 janela(dados, ui);
    geraXmlAbreOTeste(janela);
    ASSERT_TRUE(janela.FormShow());
    janela.show();
    auto* mdi = janela.findChild<QMdiArea*>();
    auto semFilho = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return mdi->subWindowList().isEmpty() && janela.filhoAtual() == nullptr;
    };

    janela.clica(desktop::Botao::GeraXML);
    auto* f = qobject_cast<TFrmAplic2014*>(janela.filhoAtual());
    ASSERT_NE(f, nullptr);
    f->BtnFechar->click();
    EXPECT_TRUE(espera(semFilho, 5000)) << "Fechar closes the frame with the form";

    // Closed during a run: the frame goes when the run has ended.
    janela.clica(desktop::Botao::GeraXML);
    f = qobject_cast<TFrmAplic2014*>(janela.filhoAtual());
    ASSERT_NE(f, nullptr);
    preparaMensal(f);
    roteiro.segura = true;
    resultado.reset();
    f->BtnConfirma->click();
    ASSERT_TRUE(espera([] { return roteiro.emAgencia.load(); }));
    EXPECT_FALSE(janela.Sair()) << "Sair closes the child window, which waits for the run";
    EXPECT_EQ(mdi->subWindowList().size(), 1);
    roteiro.segura = false;
    EXPECT_TRUE(espera(semFilho, 30000));
    EXPECT_TRUE(resultado.has_value());
    EXPECT_FALSE(fs::exists(saida() / "MENSAL (05 - MAIO)" / "ORGAO.XML"))
        << "closing skips the files after the current one";
}

// A box of the run spins the event loop while the run waits for its answer: what happens in
// that loop must neither delete the form under the box nor leave the program waiting.
TEST_F(Form, ABoxOfTheRunOutlivesWhatHappensInItsLoop) {
    norvaIni();
    desktop::TFrmPrincipalMT8 janela(dados, ui);
    geraXmlAbreOTeste(janela);
    ASSERT_TRUE(janela.FormShow());
    janela.show();
    auto* mdi = janela.findChild<QMdiArea*>();
    auto semFilho = [&] {
        QCoreApplication::processEvents();
        return mdi->subWindowList().isEmpty() && janela.filhoAtual() == nullptr;
    };

    janela.registraFilho(desktop::Botao::LanctoManual, [] { return new QWidget; });
    // What comes while the box is up: the frame's deletion, the form's own, a click on the
    // side bar that would open another child window, a stop signal.
    enum class Acao { Moldura, Formulario, Clique, Sinal };
    struct Caso {
        const char* nome;
        Acao acao;
    };
    for (const Caso& c : {Caso{"frame deleted", Acao::Moldura},
                          Caso{"form deleted", Acao::Formulario},
                          Caso{"side-bar click", Acao::Clique}, Caso{"stop signal", Acao::Sinal}}) {
        SCOPED_TRACE(c.nome);
        janela.clica(desktop::Botao::GeraXML);
        QPointer<TFrmAplic2014> f = qobject_cast<TFrmAplic2014*>(janela.filhoAtual());
        ASSERT_FALSE(f.isNull());
        preparaMensal(f);
        QPointer<QWidget> moldura = f->parentWidget();
        const size_t caixasAntes = ui.shown.size();
        int caixas = 0;
        bool vivoNaCaixa = false;
        QWidget* filhoNaCaixa = nullptr;
        ui.aoMostrar = [&] {
            if (caixas++ > 0) return;
            // A real box: a modal dialog in its own event loop, where the deletion or the
            // signal arrives.
            QMessageBox caixa(QMessageBox::Warning, "Atenção", "caixa da geração");
            QTimer::singleShot(0, [&] {
                switch (c.acao) {
                    case Acao::Sinal:
                        janela.encerra();
                        break;
                    case Acao::Moldura:
                        if (moldura) moldura->deleteLater();
                        break;
                    case Acao::Formulario:
                        if (f) f->deleteLater();
                        break;
                    case Acao::Clique:
                        janela.clica(desktop::Botao::LanctoManual);
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                        filhoNaCaixa = janela.filhoAtual();
                        break;
                }
            });
            if (c.acao != Acao::Sinal) QTimer::singleShot(200, &caixa, &QDialog::accept);
            caixa.exec();
            vivoNaCaixa = !f.isNull();
        };
        resultado.reset();
        f->BtnConfirma->click();
        if (c.acao == Acao::Clique) {
            // The run goes on to its end and the form stays the child window.
            ASSERT_TRUE(espera([&] { return resultado.has_value(); }));
            ui.aoMostrar = {};
            EXPECT_TRUE(vivoNaCaixa);
            EXPECT_EQ(filhoNaCaixa, f.data());
            ASSERT_FALSE(f.isNull());
            EXPECT_EQ(janela.filhoAtual(), f.data());
            EXPECT_FALSE(f->rodando());
            f->BtnFechar->click();
            ASSERT_TRUE(espera(semFilho, 30000));
            continue;
        }
        ASSERT_TRUE(espera(semFilho, 30000));
        ui.aoMostrar = {};
        EXPECT_TRUE(vivoNaCaixa);
        EXPECT_TRUE(f.isNull());
        // The frame goes with the form, once its own deletion has run.
        EXPECT_TRUE(espera(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return moldura.isNull();
            },
            5000));
        if (c.acao == Acao::Sinal) {
            // Closed without a question; the run's boxes after the signal were not shown.
            EXPECT_TRUE(ui.asked.empty());
            EXPECT_EQ(ui.shown.size(), caixasAntes + 1);
            EXPECT_FALSE(janela.isVisible());
        }
    }
}

// "Cancelar" cuts the run's database call in progress: a query that waits on a row another
// transaction holds ends at once instead of at the statement's time limit, and the run ends
// cancelled with nothing of the file written.
TEST_F(Form, CancelCutsTheDatabaseCallInProgress) {
    abre();
    preparaMensal();
    fb::Transaction segura = db.conn().begin();
    segura.execute("UPDATE TABEMPRESA SET NOME = 'travada' WHERE EMPRESA = 1");
    roteiro.trava = true;
    resultado.reset();
    form->BtnConfirma->click();
    ASSERT_TRUE(espera([] { return roteiro.emAgencia.load(); }));
    // The run is inside its query, waiting on the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_FALSE(resultado.has_value());
    form->BtnFechar->click();
    // Well before the statement's limit of a minute.
    ASSERT_TRUE(espera([&] { return resultado.has_value(); }, 20000));
    segura.rollback();
    EXPECT_TRUE(resultado->cancelled);
    EXPECT_EQ(resultado->outcome, RunResult::Outcome::Cancelled);
    EXPECT_FALSE(fs::exists(saida() / "MENSAL (05 - MAIO)" / "AGENCIA.XML"));
    EXPECT_EQ(linha("AGENCIA.XML")->text(5), "CANCELADO!");
    // The stop was the run's alone: the database answers again.
    EXPECT_FALSE(fb::stopRequested());
    EXPECT_EQ(db.conn().query("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 1")[0][0],
              Value("Prefeitura"));
}

TEST_F(Form, LicitacoesPutsTheChosenProcesssDateInTheReferenceDate) {
    db.insert("CADLIC", {{"NUMLIC", 1},
                         {"EMPRESA", 1},
                         {"PROCLIC", "000012"},
                         {"LICIT", "PREGÃO PRESENCIAL"},
                         {"DTENVIO_TCE", Value(Date{2014, 5, 15})}});
    db.insert("CADLIC", {{"NUMLIC", 2}, {"EMPRESA", 2}, {"PROCLIC", "000013"}});
    std::string item;
    int linhas = -1;
    escolheLicitacao = [&](QWidget* parent, const std::string& itemEntidade) {
        item = itemEntidade;
        // "Selecionar" on the row the window stands on, once it shows.
        QTimer::singleShot(0, [&] {
            auto* janela = qobject_cast<aplicmt::registers::ui::TFrmLicitTemp*>(
                QApplication::activeModalWidget());
            if (!janela) return;
            linhas = janela->grade()->model()->rowCount();
            janela->selecionar()->click();
        });
        return aplicmt::registers::ui::escolheLicitacao(dados.Conexao(), ui, parent, itemEntidade);
    };
    abre();
    form->ComboTIPO->setCurrentIndex(3);
    form->BtnLicitacao->click();
    EXPECT_EQ(item, form->cbent->currentText().toStdString());
    EXPECT_EQ(linhas, 1);  // the entity of the form's item only
    EXPECT_EQ(form->EdDtTemp->text().toStdString(), "15/05/2014");
}

}  // namespace
}  // namespace aplicmt::engine::ui
