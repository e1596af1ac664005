/*
 * A window that collects the inputs of an LRF Cidadão run and hands them to lrf::gera. The
 * constructor only builds the widgets. On the first show, abre loads the year, the entity list and
 * the saved folder and bimester. gera checks the bimester and folder, builds a Pedido from the
 * ticked entities and boxes, and runs the generation with Eventos callbacks that feed the message
 * list, the hidden query log and the two progress bars. closeEvent puts off closing while a run is
 * going on and otherwise saves the folder and bimester to the ini file.
 */
#include "lrf/ui/frm_lrf2014.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "data/ini_file.h"
#include "data/ui/dialogos_arquivo.h"
#include "data/ui/form_helpers.h"
#include "lrf/lrf.h"

namespace aplicmt::lrf::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The ini section that abre reads both settings from and closeEvent writes them to.
const char* const kSecao = "TCEMT";

}  // namespace

TFrmLRF2014::TFrmLRF2014(std::function<fb::Connection&()> conexao, Interaction& ui,
                         std::filesystem::path ini, QWidget* parent)
    : QWidget(parent), conexao_(std::move(conexao)), ui_(ui), ini_(std::move(ini)) {
    setWindowTitle(QStringLiteral("Gerador de Arquivos da LRF Cidadão"));
    auto* raiz = new QVBoxLayout(this);
    auto* cabecalho = new QLabel(QStringLiteral("Gerador de Arquivos TXT (LRF Cidadão 2014)"));
    QFont f = cabecalho->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    cabecalho->setFont(f);
    raiz->addWidget(cabecalho);

    raiz->addWidget(new QLabel(QStringLiteral("Entidade:")));
    entidades_ = new QListWidget;
    raiz->addWidget(entidades_);

    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("   Bimestre:   ")));
    bimestre_ = new QComboBox;
    // The combo index is the bimester minus one; gera adds the one back.
    for (int b = 1; b <= 6; ++b) bimestre_->addItem(QStringLiteral("%1º Bim").arg(b));
    linha->addWidget(bimestre_);
    linha->addWidget(new QLabel(QStringLiteral("   Diretório para criação dos arquivos:    ")));
    pasta_ = new QLineEdit;
    linha->addWidget(pasta_, 1);
    auto* tres = new QPushButton(QStringLiteral("..."));
    connect(tres, &QPushButton::clicked, this, &TFrmLRF2014::escolhe);
    linha->addWidget(tres);
    raiz->addLayout(linha);

    auto* grupo = new QGroupBox(QStringLiteral("   Arquivos a serem gerados   "));
    auto* grade = new QGridLayout(grupo);
    int i = 0;
    for (const auto& nome : arquivosDaJanela()) {
        // The label lowercases the name and capitalises its first letter, e.g. "DED_ORCD" becomes
        // "Ded_orcd.txt". The object name keeps the plain name so that caixa and gera can map a
        // box back to its file.
        QString rotulo = qs(nome).toLower() + QStringLiteral(".txt");
        rotulo[0] = rotulo[0].toUpper();
        auto* c = new QCheckBox(rotulo);
        c->setChecked(true);
        c->setObjectName(qs(nome));
        caixas_.push_back(c);
        // Five boxes a row. With thirteen boxes i ends at 13, so the "all" box goes on row 13/5+1
        // = 3, spanning two columns.
        grade->addWidget(c, i / 5, i % 5);
        ++i;
    }
    todos_ = new QCheckBox(QStringLiteral("Marca/Desmarca Todos"));
    todos_->setChecked(true);
    // Only this box drives the others. Unticking a single file box leaves it ticked.
    connect(todos_, &QCheckBox::toggled, this, [this](bool marcado) {
        for (auto* c : caixas_) c->setChecked(marcado);
    });
    grade->addWidget(todos_, i / 5 + 1, 0, 1, 2);
    raiz->addWidget(grupo);

    geral_ = new QProgressBar;
    arquivo_ = new QProgressBar;
    raiz->addWidget(geral_);
    raiz->addWidget(arquivo_);
    mensagens_ = new QListWidget;
    raiz->addWidget(mensagens_, 1);
    log_ = new QPlainTextEdit;
    log_->setReadOnly(true);
    log_->hide();
    raiz->addWidget(log_, 1);
    auto* alterna = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10), this);
    connect(alterna, &QShortcut::activated, this, [this] { log_->setVisible(!log_->isVisible()); });

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    iniciar_ = new QPushButton(QStringLiteral("Iniciar Geração"));
    connect(iniciar_, &QPushButton::clicked, this, &TFrmLRF2014::gera);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"));
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    botoes->addWidget(iniciar_);
    botoes->addWidget(fechar);
    raiz->addLayout(botoes);

    escolhePasta = [this] {
        return aplicmt::ui::escolhePasta(
            this, QStringLiteral("Selecione onde o Arquivo será Gerado"), pasta_->text());
    };
}

// Linear search by object name; returns nullptr for a name that has no box.
QCheckBox* TFrmLRF2014::caixa(const std::string& arquivo) const {
    for (auto* c : caixas_)
        if (c->objectName() == qs(arquivo)) return c;
    return nullptr;
}

void TFrmLRF2014::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Loading waits for the first show and happens once, since abre sets aberto_.
    if (!aberto_) abre();
}

void TFrmLRF2014::abre() {
    aberto_ = true;
    auto& conn = conexao_();
    const auto cli = conn.query("SELECT MEXER FROM CADCLI");
    // The year is 0 when CADCLI has no row or MEXER is null.
    ano_ = cli.empty() || cli.front()["MEXER"].isNull()
               ? 0
               : static_cast<int>(cli.front()["MEXER"].asInt());
    const auto rows = conn.query("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA");
    // largura is the longest code text, used to zero-pad every code, e.g. "7" becomes "07" when
    // another code is "12". The item data keeps the numeric code.
    int largura = 0;
    for (const auto& r : rows)
        largura = std::max(largura, static_cast<int>(r["EMPRESA"].asString().size()));
    entidades_->clear();
    for (const auto& r : rows) {
        auto* item = new QListWidgetItem(
            qs(r["EMPRESA"].asString()).rightJustified(largura, QLatin1Char('0')) +
            QStringLiteral(" - ") + qs(r["NOME"].asString()));
        item->setData(Qt::UserRole, static_cast<qlonglong>(r["EMPRESA"].asInt()));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Every entity starts unticked. An empty selection reaches Pedido as "every entity".
        item->setCheckState(Qt::Unchecked);
        entidades_->addItem(item);
    }
    const IniFile ini(ini_);
    pasta_->setText(qs(ini.read(kSecao, "CAMINHOLRF")));
    bool ok = false;
    const int indice = qs(ini.read(kSecao, "BIMESTRELRF", "0")).toInt(&ok);
    // A stored index from -1 to 5 is kept and anything else becomes 0. -1 leaves the combo empty,
    // which gera then refuses.
    bimestre_->setCurrentIndex(ok && indice >= -1 && indice < 6 ? indice : 0);
}

void TFrmLRF2014::escolhe() {
    const QString escolhida = escolhePasta();
    // A cancelled chooser returns empty text and the field stays as it was. A chosen folder gets a
    // trailing "/".
    if (!escolhida.isEmpty()) pasta_->setText(escolhida + QLatin1Char('/'));
}

void TFrmLRF2014::gera() {
    if (gerando_) return;
    // The bar's maximum counts the "all" box as one plus each ticked file box, e.g. all ticked
    // gives 14, and it is at least 1. fimArquivo only counts file boxes, so the extra step is
    // filled at the end.
    int marcadas = todos_->isChecked() ? 1 : 0;
    for (auto* c : caixas_) marcadas += c->isChecked();
    geral_->setValue(0);
    geral_->setMaximum(std::max(marcadas, 1));
    if (bimestre_->currentIndex() < 0) {
        ui_.show({"Atenção", BoxIcon::Information, "Escolha o Bimestre de Referência!"});
        return;
    }
    std::error_code ec;
    const std::filesystem::path pasta = pasta_->text().toStdString();
    // The error_code stops is_directory from throwing. Blank text or a path that is not a
    // directory warns, opens the chooser and does not start the run.
    if (pasta_->text().trimmed().isEmpty() || !std::filesystem::is_directory(pasta, ec)) {
        ui_.show({"Atenção", BoxIcon::Warning,
                  "Local onde o Arquivo será gerado não informado ou não encontrado!"});
        escolhe();
        return;
    }
    Pedido pedido;
    pedido.pasta = pasta;
    pedido.ano = ano_;
    pedido.bimestre = bimestre_->currentIndex() + 1;
    for (int i = 0; i < entidades_->count(); ++i)
        if (entidades_->item(i)->checkState() == Qt::Checked)
            pedido.entidades.push_back(entidades_->item(i)->data(Qt::UserRole).toInt());
    for (auto* c : caixas_)
        if (c->isChecked()) pedido.escolhidos.push_back(c->objectName().toStdString());
    mensagens_->clear();

    Eventos ev;
    ev.mensagem = [this](const std::string& s) {
        auto* item = new QListWidgetItem(qs(s), mensagens_);
        mensagens_->scrollToItem(item);
    };
    ev.log = [this](const std::string& s) {
        log_->moveCursor(QTextCursor::End);
        log_->insertPlainText(qs(s));
    };
    // A file with no rows still gets a maximum of 1. processEvents lets the window repaint before
    // the file is written.
    ev.inicioArquivo = [this](size_t linhas) {
        arquivo_->setMaximum(static_cast<int>(std::max<size_t>(linhas, 1)));
        arquivo_->setValue(0);
        QCoreApplication::processEvents();
    };
    ev.fimArquivo = [this] {
        arquivo_->setValue(arquivo_->maximum());
        geral_->setValue(geral_->value() + 1);
    };
    // The window neither restarts nor closes under a running generation.
    gerando_ = true;
    aplicmt::ui::marcaTrabalho(this, true);
    iniciar_->setEnabled(false);
    Resultado r;
    try {
        // An exception from the run is handled like a failed query, so the flags and buttons below
        // are always restored.
        r = lrf::gera(conexao_(), pedido, ev);
    } catch (const std::exception& e) {
        r.interrompida = true;
        r.erro = e.what();
    }
    gerando_ = false;
    aplicmt::ui::marcaTrabalho(this, false);
    iniciar_->setEnabled(true);
    // The bar counts the boxes ticked, "Marca/Desmarca Todos" among them: a run that reached
    // its end fills it.
    if (!r.interrompida) geral_->setValue(geral_->maximum());
    if (r.interrompida) ui_.show({"Erro", BoxIcon::Error, r.erro});
    // A close asked for during the run takes place now. closeEvent runs again with gerando_ false
    // and saves the settings.
    if (fecharAoFim_) close();
}

void TFrmLRF2014::closeEvent(QCloseEvent* e) {
    if (gerando_) {
        // Closed during a run: it closes when the run is over.
        fecharAoFim_ = true;
        e->ignore();
        return;
    }
    IniFile ini(ini_);
    ini.write(kSecao, "CAMINHOLRF", pasta_->text().toStdString());
    // The combo index (0 to 5, or -1 when empty) is stored as is; abre reads it back.
    ini.write(kSecao, "BIMESTRELRF", std::to_string(bimestre_->currentIndex()));
    try {
        ini.saveAs(ini_);
    } catch (const std::exception&) {
        // The settings are a convenience; a read-only data folder does not keep the window open.
    }
    QWidget::closeEvent(e);
}

}  // namespace aplicmt::lrf::ui
