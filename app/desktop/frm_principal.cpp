/*
 * The desktop main window. montaTela builds the title band, a bar of grouped buttons, an MDI area
 * and a status bar with a one-second clock, and the constructor registers a factory per button for
 * MDI children or modal dialogs. FormShow is to run next: it reads the exercise and the client
 * from the database, refuses an outdated structure and runs FazAjuste, returning false when the
 * window must not be used. Every button goes through clica, which opens one MDI child at a time, a
 * modal dialog, an external program or a message; Sair and encerra close the child before the
 * window.
 */
#include "app/desktop/frm_principal.h"
#include "app/desktop/stop_signals.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/desktop/group_bar.h"
#include "data/config.h"
#include "data/funcoes.h"
#include "data/ini_file.h"
#include "data/packet/aplic_folder.h"
#include "data/packet/file_lookup.h"
#include "data/packet/reader.h"
#include "data/trava_motor.h"
#include "data/ui/form_back.h"
#include "data/ui/form_helpers.h"
#include "data/ui/qt_interaction.h"
#include "registers/ui/frm_config_receita.h"
#include "registers/ui/frm_dotacao.h"
#include "registers/ui/frm_edicao_grade.h"
#include "registers/ui/frm_entidade.h"
#include "registers/ui/frm_geral.h"
#include "registers/ui/frm_lista_manual.h"
#include "viewer/ui/frm_visualiza.h"

namespace aplicmt::desktop {

namespace fs = std::filesystem;

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

MessageBox atencao(std::string text) {
    // A warning box that does not end the program; the last field is the terminates flag that
    // FormShow sets on its own box.
    return {"Atenção", BoxIcon::Warning, std::move(text), false};
}

// A plain message, titled with the application's name.
MessageBox aviso(std::string text) {
    return {ui::kTituloAplicacao, BoxIcon::Information, std::move(text), false};
}

// APLICMT.INI of the program folder, whatever the case of its name.
IniFile aplicmtIni() {
    const auto path = packet::findFileNoCase(programFolder(), "APLICMT.INI");
    // Without such a file an empty IniFile is returned, and callers still pass their defaults to
    // read.
    return path ? IniFile(*path) : IniFile();
}

// "dd/mm/yyyy hh:mm:ss" of a file, as the caption shows the program's date.
std::string dataArquivo(const fs::path& file) {
    const QDateTime t = QFileInfo(QString::fromStdString(file.string())).lastModified();
    // Empty when the file's time cannot be read, which leaves the caption's date blank.
    return t.isValid() ? t.toString("dd/MM/yyyy HH:mm:ss").toStdString() : std::string{};
}

// The executable of the exercise (its base name, the year, ".EXE") in the program folder;
// the running program when there is none.
fs::path programaDoExercicio(const std::string& anoAtu) {
    std::error_code ec;
    // The running executable's path comes from Linux's /proc. An empty path is returned when it
    // cannot be read.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // The name searched is the stem, then the exercise, then ".EXE", in any letter case, in the
    // program folder.
    if (auto f = packet::findFileNoCase(programFolder(), self.stem().string() + anoAtu + ".EXE"))
        return *f;
    return self;
}

// The workstation identity: the lower-cased user name, "-" and the machine's serial.
std::string identidadeEstacao() {
    return QString::fromStdString(NomeUsuario()).toLower().toStdString() + "-" + PegaNumeroHD();
}

}  // namespace

bool EstacaoDesenvolvedor(std::string& estacao) {
    // `estacao` is filled even when the answer is false. An INI with no Desenvolvedor/Estacao
    // value never matches.
    estacao = identidadeEstacao();
    const std::string desenvolvedor = aplicmtIni().read("Desenvolvedor", "Estacao");
    return !desenvolvedor.empty() && estacao == desenvolvedor;
}

bool mesmoCodigo(std::string_view a, std::string_view b) {
    // Every position of the longer string is visited and the differences are OR-ed together, so
    // the loop's length does not depend on where the strings first differ. Differing lengths start
    // diff at 1, and the shorter string reads as zeros past its end, so "ab" against "abc" gives
    // false.
    const size_t n = std::max(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

TFrmPrincipalMT8::TFrmPrincipalMT8(BaseDados& dm, Interaction& ui, QWidget* parent)
    : QMainWindow(parent), dm_(dm), ui_(ui) {
    setWindowTitle(QStringLiteral("TCE-MT - 2014"));
    // Kept in a member so it can be replaced; clica uses it for the portal and treats an empty one
    // as having no browser.
    abreEndereco = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // montaTela runs first. The factories below only capture this and are called on each click.
    montaTela();
    // The viewer is built in; the other functions come with their modules.
    registraDialogo(Botao::VisualizarXML, [this](QWidget* owner) -> QDialog* {
        return new viewer::TFrmVisualiza(ui_, owner);
    });
    registraFilho(Botao::LanctoManual, [this]() -> QWidget* {
        // This form receives a function that yields the connection, not the connection itself,
        // plus one that looks up the Aplic folder with the current exercise each time it is
        // called.
        return new registers::ui::FrmListaManual(
            [this]() -> fb::Connection& { return dm_.Conexao(); }, ui_,
            [this] { return VerSeTemProgAplic(); });
    });
    registraDialogo(Botao::ConfigGerais, [this](QWidget* owner) -> QDialog* {
        return new registers::ui::FrmGeral(dm_.Conexao(), ui_, owner);
    });
    registraFilho(Botao::Entidades, [this]() -> QWidget* {
        return new registers::ui::FrmEntidade(dm_.Conexao(), ui_);
    });
    registraDialogo(Botao::TipoOrgao, [this](QWidget* owner) -> QDialog* {
        return registers::ui::criaTipoOrgao(
            dm_.Conexao(), ui_, [this] { return VerSeTemProgAplic(); }, owner);
    });
    registraDialogo(Botao::Receitas, [this](QWidget* owner) -> QDialog* {
        // pathReceitas_ is read when the dialog is made, so clica sets it just before abreDialogo.
        return new registers::ui::FrmConfigReceita(dm_.Conexao(), ui_, pathReceitas_, owner);
    });
    registraDialogo(Botao::Dotacoes, [this](QWidget* owner) -> QDialog* {
        std::string dados;
        try {
            // When CaminhoDB throws, FrmDotacao receives an empty string.
            dados = CaminhoDB("D");
        } catch (const std::exception&) {
            // Without NORVA.INI there is no TCEMSPARAM.INI either: the defaults apply.
        }
        return new registers::ui::FrmDotacao(dm_.Conexao(), ui_, dados, owner);
    });
}

TFrmPrincipalMT8::~TFrmPrincipalMT8() = default;

void TFrmPrincipalMT8::montaTela() {
    // Title band with the two year labels.
    auto* band = new QWidget;
    band->setObjectName("faixa");
    band->setStyleSheet(
        "#faixa { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #14365e, "
        "stop:1 #3d6fa8); } QLabel { color: white; }");
    auto* bandLayout = new QHBoxLayout(band);
    auto big = [](const QString& text, int delta) {
        auto* l = new QLabel(text);
        QFont f = l->font();
        f.setPointSize(f.pointSize() + delta);
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    bandLayout->addWidget(big(QStringLiteral("MÓDULO TCE/MT"), 8));
    // The two year labels start empty; FormShow writes the exercise into both.
    anos_[0] = big(QString(), 8);
    bandLayout->addWidget(anos_[0]);
    bandLayout->addStretch(1);
    bandLayout->addWidget(big(QStringLiteral("Aplic"), 4));
    anos_[1] = big(QString(), 4);
    bandLayout->addWidget(anos_[1]);

    grupos_ = new GroupBar;
    // addGroup returns each group's index, and each button is placed by it.
    const int geracao = grupos_->addGroup(QStringLiteral("Geração"));
    const int config = grupos_->addGroup(QStringLiteral("Configurações"));
    const int anexos = grupos_->addGroup(QStringLiteral("Anexos"));
    const int aplic2015 = grupos_->addGroup(QStringLiteral("Aplic 2015"));
    struct Def {
        Botao botao;
        int grupo;
        const char* caption;
        QStyle::StandardPixmap icon;
    };
    const Def defs[] = {
        {Botao::GeraXML, geracao, " Gera XML", QStyle::SP_FileDialogNewFolder},
        {Botao::LRFCidadao, geracao, " LRF Cidadão", QStyle::SP_FileDialogDetailedView},
        {Botao::SitePUG, geracao, "Site Aplic PUG", QStyle::SP_DriveNetIcon},
        {Botao::VisualizarXML, geracao, " Visualizar XML", QStyle::SP_FileDialogContentsView},
        {Botao::VisualizarErros, geracao, " Visualizar Erros e Advertências",
         QStyle::SP_MessageBoxWarning},
        {Botao::Receitas, config, " Receitas", QStyle::SP_FileDialogListView},
        {Botao::ConfigGerais, config, " Config. Gerais", QStyle::SP_ComputerIcon},
        {Botao::Entidades, config, " Entidades", QStyle::SP_DirHomeIcon},
        {Botao::LanctoManual, config, " Lançto. Manual", QStyle::SP_FileDialogStart},
        {Botao::TipoOrgao, config, " Tipo de Orgão", QStyle::SP_DirIcon},
        {Botao::Dotacoes, config, "Dotações", QStyle::SP_FileIcon},
        {Botao::UltimasAlteracoes, config, " Ultimas Alterações", QStyle::SP_MessageBoxInformation},
        {Botao::Anexos, anexos, " Anexos", QStyle::SP_DialogSaveButton},
        {Botao::Aplic2015, aplic2015, " 2015", QStyle::SP_ArrowRight},
    };
    for (const Def& d : defs) {
        QToolButton* b = grupos_->addButton(d.grupo, QString::fromUtf8(d.caption), d.icon);
        // botoes_ keeps each button by its Botao, and every click reaches clica with that id.
        botoes_[d.botao] = b;
        connect(b, &QToolButton::clicked, this, [this, id = d.botao] { clica(id); });
    }
    connect(grupos_, &GroupBar::groupOpened, this, [this](int group) {
        // Opening a group numbered up to Grupo::Anexos hides the restricted panel; only a higher
        // group leaves it as it is.
        if (group <= Grupo::Anexos) painel_->hide();
    });

    // The restricted panel.
    painel_ = new QWidget;
    painel_->setObjectName("painelRestrito");
    painel_->setStyleSheet("#painelRestrito { border: 1px solid #24507f; background: white; }");
    auto* pl = new QVBoxLayout(painel_);
    auto* titulo = new QLabel(QStringLiteral("Acesso Restrito"));
    titulo->setStyleSheet("font-weight: bold; color: #24507f;");
    pl->addWidget(titulo);
    pl->addWidget(new QLabel(QStringLiteral("Informe a Senha:")));
    edtSenha_ = new QLineEdit;
    edtSenha_->setEchoMode(QLineEdit::Password);
    pl->addWidget(edtSenha_);
    auto* abrir = new QPushButton(QStringLiteral("Abrir"));
    pl->addWidget(abrir);
    connect(abrir, &QPushButton::clicked, this, &TFrmPrincipalMT8::AbrirClick);
    connect(edtSenha_, &QLineEdit::returnPressed, this, &TFrmPrincipalMT8::AbrirClick);
    // Stays hidden until the Aplic 2015 button toggles it in clica.
    painel_->hide();
    grupos_->addFooter(painel_);

    auto* sair = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                 QStringLiteral("Sair"));
    sair->setObjectName("btnSair");
    connect(sair, &QPushButton::clicked, this, &TFrmPrincipalMT8::Sair);
    grupos_->addFooter(sair);

    mdi_ = new QMdiArea;
    mdi_->setBackground(QColor(214, 222, 232));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(grupos_);
    body->addWidget(mdi_, 1);
    auto* central = new QWidget;
    auto* cl = new QVBoxLayout(central);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    cl->addWidget(band);
    cl->addLayout(body, 1);
    setCentralWidget(central);

    // Status bar: the scrolling court name, two clocks, exercise, client and version.
    auto addPane = [this](const char* name, int stretch) {
        auto* l = new QLabel;
        l->setFrameShape(QFrame::StyledPanel);
        // Each pane is kept by name in panes_. FormShow fills Exerc and NomeCliente, and pane()
        // reads them back.
        panes_[name] = l;
        statusBar()->addPermanentWidget(l, stretch);
        return l;
    };
    QLabel* letreiro = addPane("Letreiro", 3);
    QLabel* dia = addPane("Data", 0);
    QLabel* hora = addPane("Hora", 0);
    addPane("Exerc", 0);
    addPane("NomeCliente", 3);
    addPane("Vrs", 0)->setText(qs("Vrs: " + GetBuildInfo()));
    auto* relogio = new QTimer(this);
    // The offset lives in a shared int because the lambda is copied into connect and is not
    // mutable. Each second it moves one character, and the text is shown from there with its head
    // appended, so it scrolls left and wraps after its full length.
    auto tick = [letreiro, dia, hora, pos = std::make_shared<int>(0)] {
        const QDateTime now = QDateTime::currentDateTime();
        dia->setText(now.toString("dd/MM/yyyy"));
        hora->setText(now.toString("HH:mm:ss"));
        const QString text = QStringLiteral("Tribunal de Contas do Estado do Mato Grosso     ");
        *pos = (*pos + 1) % text.size();
        letreiro->setText(text.mid(*pos) + text.left(*pos));
    };
    // Called once now so the date, time and name show before the first second passes.
    tick();
    connect(relogio, &QTimer::timeout, this, tick);
    relogio->start(1000);
    resize(1100, 720);
}

bool TFrmPrincipalMT8::FormShow() {
    std::string cliente;
    try {
        // Only the first row of CADCLI is read. With no row the exercise keeps its value and the
        // client name stays empty.
        const auto rows = dm_.Conexao().query("SELECT * FROM CADCLI");
        if (!rows.empty()) {
            anoAtu_ = rows[0]["MEXER"].asString();
            cliente = rows[0]["CLNT1"].asString();
        }
    } catch (const std::exception& e) {
        // The engine set its own stop handlers while it tried: ours again, and a stop that
        // came meanwhile ends the program without a box to answer.
        StopSignals::install();
        if (StopSignals::received() != 0) return false;
        // The engine refusing its lock folder has a remedy the user can apply: said first.
        const std::string motor = fb::mensagemMotor(e.what());
        ui_.show({"Erro", BoxIcon::Error,
                  (motor != e.what() ? motor + "\r\r" : std::string()) +
                      "Erro ao Conectar com a Base de Dados!\rO Módulo será Finalizado!!",
                  true});
        return false;
    }
    // The exercise shows as "- <exercise> " in both band labels, and in the status bar.
    for (QLabel* l : anos_) l->setText(qs("- " + anoAtu_ + " "));
    panes_["Exerc"]->setText(qs("Ex: " + anoAtu_));
    panes_["NomeCliente"]->setText(qs(cliente));
    setWindowTitle(qs("NORVA 8.0 - MÓDULO TCE/MT - Atualizado dia " +
                      dataArquivo(programaDoExercicio(anoAtu_)) + " - Versão: " + GetBuildInfo()));
    grupos_->collapseAll();
    // The Aplic 2015 group starts hidden.
    grupos_->setGroupVisible(Grupo::Aplic2015, false);

    int64_t nroScript = 0;
    try {
        const auto versao = dm_.Conexao().query("SELECT * FROM VERSAO");
        if (!versao.empty()) nroScript = versao[0]["NROSCRIPT"].asInt();
    } catch (const std::exception&) {
        nroScript = 0;  // no structure version: as outdated as it gets
    }
    // A missing VERSAO row, a failed query or a number below kVersaoEstruturaMinima all stop here.
    if (nroScript < kVersaoEstruturaMinima) {
        MessageBox box = aviso(
            "A Tabela de Definições (TABDEF) está desatualizada!!!\rEntre no Módulo Principal > "
            "Menu Atualização e efetue a atualização do mesmo!!!");
        // This box ends the program: the window closes and false tells the caller not to go on.
        box.terminates = true;
        ui_.show(box);
        close();
        return false;
    }
    // Runs only once the structure version has passed.
    FazAjuste();
    return true;
}

void TFrmPrincipalMT8::FazAjuste() {
    std::string estacao;
    // Only for the exercise "2014" on the workstation named in APLICMT.INI. A failure of the plan
    // update is ignored; the CADCLI update sits outside the try.
    if (anoAtu_ == "2014" && EstacaoDesenvolvedor(estacao)) {
        dm_.ExecutaSQL("update cadcli c set c.pcasp = 'N'");
        try {
            auto plano = dm_.abrePlano();
            plano->execute(
                "update ESTADOS_PCASP a set a.EXERC_INICIAL = '2015' where a.uf = 'MT' ");
        } catch (const std::exception&) {
        }
    }
    int64_t semInscricao = 0;
    try {
        const auto rows = dm_.Conexao().query(
            "SELECT Count(*) as quant FROM TCEMT_BXDIVTRIB a where A.CODINSC is null ");
        semInscricao = rows.empty() ? 0 : rows[0]["QUANT"].asInt();
    } catch (const std::exception&) {
        return;  // the columns are gone already
    }
    // With zero or one write-off lacking CODINSC nothing changes; the repair runs from two on.
    if (semInscricao <= 1) return;
    // Write-offs named their inscription by entity, date, year, revenue and type; they now
    // point at it by code. The link and the removal of what found no inscription go together
    // or not at all; the old columns go only after they went.
    // Each step in one transaction: all of it or, with the reason told, none.
    auto repara = [&](const char* falha, const std::function<void(fb::Transaction&)>& passos) {
        try {
            // The commit comes last, after every statement of passos. A throw from any of them
            // skips it, shows the failure's text with the engine's message and returns false.
            fb::Transaction t = dm_.Conexao().begin();
            passos(t);
            t.commit();
            return true;
        } catch (const std::exception& e) {
            ui_.show({"Atenção", BoxIcon::Error, std::string(falha) + "\r\r" + e.what()});
            return false;
        }
    };
    const bool ligadas = repara(
        "Não foi possível ajustar as baixas da dívida ativa às suas inscrições; nada foi "
        "alterado.",
        [](fb::Transaction& t) {
            // Where several inscriptions match, FIRST 1 with ORDER BY takes the lowest code. A
            // write-off with no match keeps NULL, and the DELETE that follows removes it.
            t.execute(
                "UPDATE TCEMT_BXDIVTRIB B SET B.CODINSC = (SELECT FIRST 1 I.CODIGO FROM "
                "TCEMT_INSCDIVTRIB I WHERE I.EMPRESA = B.EMPRESA AND I.DATAINSCRICAO = B.DTINSC "
                "AND I.ANOREF = B.ANOREF AND I.CODRE = B.CODRE AND I.TIPO = B.TIPO ORDER BY "
                "I.CODIGO) WHERE B.CODINSC IS NULL");
            t.execute("DELETE FROM TCEMT_BXDIVTRIB WHERE CODINSC IS NULL");
        });
    // The old columns are dropped only after the link has committed, since the UPDATE reads them.
    if (!ligadas) return;
    repara(
        "Não foi possível remover as colunas antigas das baixas da dívida ativa; nenhuma foi "
        "removida.",
        [](fb::Transaction& t) {
            for (const char* col : {"DTINSC", "ANOREF", "CODRE", "TIPO", "EMPRESA"})
                t.execute(std::string("ALTER TABLE TCEMT_BXDIVTRIB DROP ") + col);
            // TIPO is absent from this list, so four columns go from TCEMT_BXDIVNTRIB against five
            // from TCEMT_BXDIVTRIB.
            for (const char* col : {"DTINSC", "ANOREF", "CODRE", "EMPRESA"})
                t.execute(std::string("ALTER TABLE TCEMT_BXDIVNTRIB DROP ") + col);
        });
}

void TFrmPrincipalMT8::registraFilho(Botao botao, FabricaFilho fabrica) {
    // A second registration for the same button replaces the first.
    filhos_[botao] = std::move(fabrica);
}

void TFrmPrincipalMT8::registraDialogo(Botao botao, FabricaDialogo fabrica) {
    dialogos_[botao] = std::move(fabrica);
}

QWidget* TFrmPrincipalMT8::filhoAtual() const {
    // Null when no child is open.
    return filho_ ? filho_->widget() : nullptr;
}

void TFrmPrincipalMT8::semFuncao() {
    ui_.show(aviso(kProximaVersao));
}

void TFrmPrincipalMT8::abreFilho(Botao botao, bool aguarde) {
    const auto it = filhos_.find(botao);
    // A button with no registered factory shows the next-version notice instead.
    if (it == filhos_.end()) {
        semFuncao();
        return;
    }
    // The window in view is never deleted under a job of its own (its loop or its run is on
    // the stack below, or waits on it): the click is refused until the job has ended.
    if (abrindo_ || aplicmt::ui::emTrabalho(filhoAtual())) {
        QApplication::beep();
        return;
    }
    // abrindo_ blocks a second click, which processEvents below could deliver while this one is
    // still building; Libera clears the flag on every return.
    abrindo_ = true;
    struct Libera {
        bool& flag;
        ~Libera() { flag = false; }
    } libera{abrindo_};
    std::unique_ptr<ui::FrmAguarde> espera;
    if (aguarde) {
        espera = std::make_unique<ui::FrmAguarde>(this);
        espera->show();
        // Lets the wait window paint before the slow construction; the window is deleted when this
        // method returns.
        QCoreApplication::processEvents();
    }
    if (filho_) {
        // Through its own close path, which saves its settings and may refuse; its frame
        // goes once control is back in the event loop.
        if (aplicmt::ui::emTrabalho(filhoAtual()) || !filho_->close()) return;
        filho_ = nullptr;
    }
    // Drawing is held off while the child is built and added, and turned back on once it is
    // maximized.
    setUpdatesEnabled(false);
    QWidget* form = it->second();
    // The form and its MDI frame both delete themselves on close.
    form->setAttribute(Qt::WA_DeleteOnClose);
    filho_ = mdi_->addSubWindow(form);
    filho_->setAttribute(Qt::WA_DeleteOnClose);
    // A child that closes itself takes its frame with it (once the frame's own deletion, if
    // that is what freed the child, has run its course).
    connect(form, &QObject::destroyed, this, [sub = filho_] {
        QTimer::singleShot(0, [sub] {
            if (sub) sub->close();
        });
    });
    filho_->showMaximized();
    setUpdatesEnabled(true);
}

void TFrmPrincipalMT8::abreDialogo(Botao botao) {
    const auto it = dialogos_.find(botao);
    if (it == dialogos_.end()) {
        semFuncao();
        return;
    }
    // This window is the dialog's owner; the dialog is deleted when exec returns.
    std::unique_ptr<QDialog> dialog(it->second(this));
    dialog->exec();
}

void TFrmPrincipalMT8::iniciaPrograma(const char* file) {
    const auto path = packet::findFileNoCase(programFolder(), file);
    if (!path) {
        ui_.show(atencao(std::string("Arquivo \"") + file + "\" não encontrado na pasta \"" +
                         programFolder() + "\" !!!"));
        return;
    }
    // Started detached, with no arguments and the program folder as working directory; only a
    // failure to start is reported.
    if (!QProcess::startDetached(qs(path->string()), {}, qs(programFolder())))
        ui_.show({"Erro", BoxIcon::Error,
                  std::string("Não foi possível executar \"") + file + "\" !!!", false});
}

void TFrmPrincipalMT8::visualizarErros() {
    const auto path = packet::findFileNoCase(programFolder(), "LOG_ERROS.XML");
    // Without LOG_ERROS.XML the table stays empty, and the user gets the "no records" notice
    // rather than an error.
    packet::Table log;
    if (path) {
        try {
            log = packet::readPacket(*path);
        } catch (const packet::PacketError& e) {
            ui_.show({"Erro", BoxIcon::Error, e.what(), false});
            return;
        }
    }
    if (log.empty()) {
        ui_.show(aviso("Não há registros para Imprimir!!!"));
        return;
    }
    // imprimeLog is a replaceable member; when it is unset, the next-version notice is shown.
    if (imprimeLog)
        imprimeLog(log);
    else
        semFuncao();
}

void TFrmPrincipalMT8::clica(Botao botao) {
    switch (botao) {
        case Botao::GeraXML:
        case Botao::LanctoManual:
            // When no factory is registered for these buttons, abreFilho shows the next-version
            // notice.
            abreFilho(botao, false);
            break;
        case Botao::Entidades:
        case Botao::Anexos:
            // true shows the wait window while the child is built.
            abreFilho(botao, true);
            break;
        case Botao::LRFCidadao:
            // atoi gives 0 for a non-numeric exercise, so an exercise up to 2012, or none, starts
            // LRF_CIDADAO_MT.EXE instead of the child.
            if (std::atoi(anoAtu_.c_str()) > 2012)
                abreFilho(botao, false);
            else
                iniciaPrograma("LRF_CIDADAO_MT.EXE");
            break;
        case Botao::SitePUG: {
            // The INI value Aplic/Portal overrides the built-in address.
            const std::string portal =
                aplicmtIni().read("Aplic", "Portal", "https://www.tce.mt.gov.br/aplic");
            if (!abreEndereco || !abreEndereco(QUrl(qs(portal))))
                ui_.show(atencao("Não foi possível abrir o Site Aplic PUG (" + portal +
                                 "): nenhum navegador disponível neste computador."));
            break;
        }
        case Botao::VisualizarXML:
        case Botao::ConfigGerais:
        case Botao::Dotacoes:
            abreDialogo(botao);
            break;
        case Botao::VisualizarErros:
            visualizarErros();
            break;
        case Botao::Receitas:
            // An empty path opens nothing; the path is kept for the dialog's factory.
            pathReceitas_ = VerSeTemProgAplic();
            if (!pathReceitas_.empty()) abreDialogo(botao);
            break;
        case Botao::TipoOrgao: {
            const std::string pathAplic = VerSeTemProgAplic();
            if (pathAplic.empty()) break;
            // Also needs TIPO_ORGAO.XML in the Aplic folder, found in any letter case.
            if (!packet::findFileNoCase(pathAplic, "TIPO_ORGAO.XML")) {
                ui_.show(
                    atencao("Tabela Interna \"TIPO_ORGAO\" pertencente ao Aplic não Econtrada!!!"));
                break;
            }
            abreDialogo(botao);
            break;
        }
        case Botao::UltimasAlteracoes:
            ui_.show(aviso("Não disponivel nesta versão. Aguarde!"));
            break;
        case Botao::Aplic2015:
            // Each click toggles the restricted panel.
            painel_->setVisible(painel_->isHidden());
            break;
    }
}

bool TFrmPrincipalMT8::Sair() {
    // With a visible child, Sair only closes the child and returns false; the question comes on
    // the next call. It returns true only after the user confirms.
    if (filho_ && filho_->isVisible()) {
        filho_->close();
        return false;
    }
    if (!ui_.ask({"Atenção", BoxIcon::Question, "Deseja Finalizar o Módulo TCE/MT?", false}))
        return false;
    close();
    QCoreApplication::quit();
    return true;
}

void TFrmPrincipalMT8::encerra() {
    // A box waiting for an answer would hold the end: it closes unanswered ("no").
    if (auto* caixa = qobject_cast<QDialog*>(QApplication::activeModalWidget())) caixa->reject();
    if (filho_) {
        // Called again once the child is gone; a form that waits for its run closes then.
        QMdiSubWindow* filho = filho_;
        // encerra runs again from the event loop once the frame is destroyed.
        connect(filho, &QObject::destroyed, this, &TFrmPrincipalMT8::encerra,
                Qt::QueuedConnection);
        if (QWidget* form = filho->widget())
            connect(form, &QObject::destroyed, filho, &QMdiSubWindow::close, Qt::QueuedConnection);
        filho->close();
        return;
    }
    close();
    QCoreApplication::quit();
}

std::string TFrmPrincipalMT8::VerSeTemProgAplic() {
    return aplicmt::VerSeTemProgAplic(anoAtu_, ui_);
}

void TFrmPrincipalMT8::AbrirClick() {
    // On a wrong code a notice appears and the typed text stays in the field.
    if (!mesmoCodigo(edtSenha_->text().toStdString(), AppSettings::load().accessCode)) {
        ui_.show(aviso("Senha Incorreta. Tente Novamente!"));
        return;
    }
    // Looked up here and again by iniciaPrograma.
    const auto path = packet::findFileNoCase(programFolder(), "QUENTA2015.EXE");
    if (!path) {
        ui_.show(atencao("Arquivo \"QUENTA2015.EXE\" não encontrado na pasta \"" + programFolder() +
                         "\" !!!"));
        return;
    }
    iniciaPrograma("QUENTA2015.EXE");
    // On success the field is cleared and the panel hidden.
    edtSenha_->clear();
    painel_->hide();
}

QString TFrmPrincipalMT8::pane(const char* name) const {
    return panes_.at(name)->text();
}

QString TFrmPrincipalMT8::anoLabel(int i) const {
    // i is 0 for the band's large year label and 1 for the smaller one beside "Aplic".
    return anos_[i]->text();
}

}  // namespace aplicmt::desktop
