#include "viewer/ui/frm_visualiza.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "data/errors.h"
#include "data/ui/dialogos_arquivo.h"
#include "viewer/visualiza.h"

namespace aplicmt::viewer {

namespace fs = std::filesystem;

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

TFrmVisualiza::TFrmVisualiza(Interaction& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
    setWindowTitle(QStringLiteral("TCE - MT"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // Maximised; the work area is also set for desktops whose window manager cannot maximise.
    if (const QScreen* s = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    auto* title = new QLabel(QStringLiteral("Visualiza os Arquivos XML Gerados"));
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 5);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet("color: rgb(20, 60, 120); padding: 6px;");

    auto* labLocal = new QLabel(QStringLiteral("Selecione a pasta dos arquivos XML"));
    edtLocal_ = new QLineEdit;
    edtLocal_->setObjectName("edtLocal");
    btnPasta_ = new QToolButton;
    btnPasta_->setText(QStringLiteral("..."));
    auto* localRow = new QHBoxLayout;
    localRow->addWidget(edtLocal_);
    localRow->addWidget(btnPasta_);

    lista_ = new QListWidget;
    lista_->setObjectName("Lista");
    lista_->setMaximumWidth(300);

    grid_ = new QTableView;
    grid_->setObjectName("DBGrid1");
    grid_->setModel(&cds_);
    grid_->setStyleSheet(
        "QTableView { selection-background-color: rgb(247, 222, 156); selection-color: black; }");
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->setWordWrap(false);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* nota = new QLabel(QStringLiteral(
        "A Exclusão, Inserção e Edição de informações dos XMLs no modo manual é totalmente "
        "desaconselhável. A Meridano não se responsabiliza por qualquer modificação manual "
        "destes arquivos. "));
    nota->setWordWrap(true);
    nota->setStyleSheet("color: rgb(160, 0, 0); font-weight: bold;");

    salvar_ = new QPushButton(QStringLiteral("Salvar"));
    auto* sair = new QPushButton(QStringLiteral("Sair"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nota, 1);
    buttons->addWidget(salvar_);
    buttons->addWidget(sair);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(labLocal);
    left->addLayout(localRow);
    left->addWidget(lista_);
    body->addLayout(left);
    body->addWidget(grid_, 1);

    auto* status = new QStatusBar;
    status->setSizeGripEnabled(false);
    for (auto*& p : panels_) {
        p = new QLabel;
        status->addWidget(p, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);

    connect(btnPasta_, &QToolButton::clicked, this, &TFrmVisualiza::escolhePasta);
    connect(edtLocal_, &QLineEdit::editingFinished, this, &TFrmVisualiza::edtLocalExit);
    // The arrow keys open the file they move to, as a click does; the click that moved the
    // current item has opened its file already.
    connect(lista_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        abertoAoMover_ = item;
        abreArquivo(item);
    });
    connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const bool jaAberto = item == abertoAoMover_;
        abertoAoMover_ = nullptr;
        if (!jaAberto) abreArquivo(item);
    });
    connect(salvar_, &QPushButton::clicked, this, &TFrmVisualiza::salvar);
    connect(sair, &QPushButton::clicked, this, &QDialog::accept);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::ORDENA_GRID(cds_, grid_, column); });
    connect(grid_, &QTableView::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Somar Coluna"), this, &TFrmVisualiza::somarColuna);
        menu.exec(grid_->viewport()->mapToGlobal(pos));
    });
    connect(&cds_, &ui::PacketTableModel::valorInvalido, this, [this](const QString& message) {
        ui_.show({"Erro", BoxIcon::Error, message.toStdString(), false});
    });
    connect(&cds_, &QAbstractItemModel::modelReset, this, &TFrmVisualiza::atualizaLinha);
    connect(&cds_, &QAbstractItemModel::layoutChanged, this, &TFrmVisualiza::atualizaLinha);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrmVisualiza::atualizaLinha);

    // Showing the window.
    edtLocal_->setText(qs(lerCaminhoVisual()));
    salvar_->setEnabled(false);
    if (!edtLocal_->text().isEmpty()) ListaDiretorio();
}

QString TFrmVisualiza::panel(int i) const {
    return panels_[i]->text();
}

std::string TFrmVisualiza::pasta() const {
    return edtLocal_->text().toStdString();
}

void TFrmVisualiza::ListaDiretorio() {
    {
        // Emptying the list moves no file into the grid.
        const QSignalBlocker bloqueia(lista_);
        lista_->clear();
        abertoAoMover_ = nullptr;
    }
    pastaListada_ = pasta();
    const auto names = viewer::ListaDiretorio(pastaListada_);
    for (const auto& name : names) lista_->addItem(qs(name));
    panels_[0]->setText(qs(textoArquivos(names.size())));
}

void TFrmVisualiza::escolhePasta() {
    const QString folder = ui::escolhePasta(
        this, QStringLiteral("Selecione onde o Arquivo será Gerado"), edtLocal_->text());
    if (folder.isEmpty()) return;
    edtLocal_->setText(folder.endsWith('/') ? folder : folder + '/');
    ListaDiretorio();
    if (!edtLocal_->text().isEmpty()) {
        try {
            gravarCaminhoVisual(pasta());
        } catch (const std::exception& e) {
            ui_.show({"Erro", BoxIcon::Error, e.what(), false});
        }
    }
}

void TFrmVisualiza::edtLocalExit() {
    const std::string folder = pasta();
    std::error_code ec;
    if (!folder.empty() && fs::is_directory(folder, ec)) {
        // Leaving the edit by clicking the list must not rebuild the list under the click.
        if (folder != pastaListada_) ListaDiretorio();
        return;
    }
    if (folder.empty()) return;
    salvar_->setEnabled(false);
    {
        const QSignalBlocker bloqueia(lista_);
        lista_->clear();
        abertoAoMover_ = nullptr;
    }
    pastaListada_.clear();
    panels_[0]->setText(qs(textoArquivos(0)));
    fechaArquivo();
    ui_.show({"Atenção", BoxIcon::Warning, "Pasta não Encontrada. Verifique!", false});
}

void TFrmVisualiza::fechaArquivo() {
    cds_.clear();
    pastaAberta_.clear();
    arquivoAberto_.clear();
    salvar_->setEnabled(false);
}

void TFrmVisualiza::abreArquivo(QListWidgetItem* item) {
    if (!item) return;
    fechaArquivo();
    const std::string nome = item->text().toStdString();
    try {
        cds_.setTable(viewer::abreArquivo(pasta(), nome));
    } catch (const std::exception& e) {
        // The previous dataset stays closed.
        ui_.show({"Erro", BoxIcon::Error, e.what(), false});
        panels_[1]->clear();
        return;
    }
    pastaAberta_ = pasta();
    arquivoAberto_ = nome;
    grid_->resizeColumnsToContents();
    salvar_->setEnabled(true);
    panels_[1]->setText(qs(textoRegistros(cds_.table().rowCount())));
    if (cds_.rowCount() > 0) grid_->setCurrentIndex(cds_.index(0, 0));
}

void TFrmVisualiza::atualizaLinha() {
    const QModelIndex current = grid_->currentIndex();
    panels_[2]->setText(
        qs(textoLinhaAtual(current.isValid() ? static_cast<size_t>(current.row()) + 1 : 0)));
}

void TFrmVisualiza::somarColuna() {
    const QModelIndex current = grid_->currentIndex();
    if (!cds_.isOpen() || !current.isValid()) return;
    try {
        const Decimal soma = somaColuna(cds_.table(), current.column());
        grid_->setCurrentIndex(cds_.index(0, current.column()));
        ui_.show({"Informação", BoxIcon::Information, mensagemSoma(soma), false});
    } catch (const ConversionError& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what(), false});
    }
}

void TFrmVisualiza::salvar() {
    // Only the file whose contents the grid holds: never the one the list has moved to since,
    // nor one of another folder typed in the edit.
    const std::string name = cds_.isOpen() ? arquivoAberto_ : std::string{};
    ui_.show(salvaArquivo(cds_.table(), pastaAberta_, name));
}

}  // namespace aplicmt::viewer
