/*
 * A dialog that lists the .XML packets of a folder, shows the one chosen in an editable grid over
 * the PacketTableModel cds_, and writes edits back to the file they were read from. Files are
 * opened from the list, by click or arrow key, through abreArquivo, which sets pastaAberta_ and
 * arquivoAberto_ only after a read succeeds; salvar writes to those alone. comparaCom replaces the
 * list with the comparison of another folder against this one, held in comparacao_ and
 * pastaComparada_: a changed file opens in a read-only comparison grid and a removed one is read
 * from the other folder. ListaDiretorio ends a comparison.
 */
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
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "data/errors.h"
#include "data/ui/dialogos_arquivo.h"
#include "viewer/visualiza.h"

namespace aplicmt::viewer {

namespace fs = std::filesystem;

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

using engine::Situacao;

// The marks of a comparison: changed cells and files in yellow, new in green, removed in red.
const QColor kAlterado(255, 236, 150), kNovo(200, 240, 200), kRemovido(245, 200, 200),
    kIlegivel(210, 210, 210);

// States without a colour, the equal one among them, get none, so their list item keeps no
// background.
std::optional<QColor> corDe(Situacao s) {
    switch (s) {
        case Situacao::Alterado:
            return kAlterado;
        case Situacao::Novo:
            return kNovo;
        case Situacao::Removido:
            return kRemovido;
        case Situacao::Ilegivel:
            return kIlegivel;
        default:
            return std::nullopt;
    }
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
    comparar_ = new QPushButton(QStringLiteral("Comparar com…"));
    comparar_->setToolTip(
        QStringLiteral("Compara os arquivos desta pasta com os de outra (o mês já enviado)"));

    grid_ = new QTableView;
    grid_->setObjectName("DBGrid1");
    grid_->setModel(&cds_);
    grid_->setStyleSheet(
        "QTableView { selection-background-color: rgb(247, 222, 156); selection-color: black; }");
    // Clickable sections emit sectionClicked, which sorts by that column below.
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->setWordWrap(false);
    // The right-click menu with "Somar Coluna" is built on request below.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    gridComparacao_ = new QTableWidget;
    gridComparacao_->setObjectName("gridComparacao");
    gridComparacao_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridComparacao_->setWordWrap(false);
    // Hidden until a changed file of a comparison is opened; only one of the two grids is visible
    // at a time.
    gridComparacao_->hide();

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
    left->addWidget(comparar_);
    body->addLayout(left);
    body->addWidget(grid_, 1);
    body->addWidget(gridComparacao_, 1);

    auto* status = new QStatusBar;
    status->setSizeGripEnabled(false);
    // panels_[0] shows the file count, [1] the record count and [2] the current line.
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
        // A mouse click first makes its item current, so the file opens here and the item is
        // remembered for the itemClicked that follows.
        abertoAoMover_ = item;
        abreArquivo(item);
    });
    connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The click that just made this item current is skipped; a click on the item already
        // current opens it again, reading the file anew.
        const bool jaAberto = item == abertoAoMover_;
        abertoAoMover_ = nullptr;
        if (!jaAberto) abreArquivo(item);
    });
    connect(salvar_, &QPushButton::clicked, this, &TFrmVisualiza::salvar);
    connect(comparar_, &QPushButton::clicked, this, &TFrmVisualiza::escolhePastaComparada);
    connect(sair, &QPushButton::clicked, this, &QDialog::accept);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui::ORDENA_GRID(cds_, grid_, column); });
    connect(grid_, &QTableView::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Somar Coluna"), this, &TFrmVisualiza::somarColuna);
        menu.exec(grid_->viewport()->mapToGlobal(pos));
    });
    connect(&cds_, &ui::PacketTableModel::valorInvalido, this, [this](const QString& message) {
        // A value the model refuses is reported as an error.
        ui_.show({"Erro", BoxIcon::Error, message.toStdString(), false});
    });
    // The current-line panel follows a new table, a re-sort and each move of the current cell.
    connect(&cds_, &QAbstractItemModel::modelReset, this, &TFrmVisualiza::atualizaLinha);
    connect(&cds_, &QAbstractItemModel::layoutChanged, this, &TFrmVisualiza::atualizaLinha);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrmVisualiza::atualizaLinha);

    // Showing the window.
    edtLocal_->setText(qs(lerCaminhoVisual()));
    // Nothing can be saved until a file opens; an empty stored path lists nothing.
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
        // The cleared items are deleted, so the remembered pointer must go with them.
        abertoAoMover_ = nullptr;
    }
    // Any comparison ends here: its state is dropped and the editable grid is shown again.
    comparacao_.reset();
    pastaComparada_.clear();
    gridComparacao_->hide();
    grid_->show();
    // Remembers the folder the list shows, which edtLocalExit compares against.
    pastaListada_ = pasta();
    const auto names = viewer::ListaDiretorio(pastaListada_);
    for (const auto& name : names) lista_->addItem(qs(name));
    panels_[0]->setText(qs(textoArquivos(names.size())));
}

void TFrmVisualiza::escolhePasta() {
    const QString folder = ui::escolhePasta(
        this, QStringLiteral("Selecione onde o Arquivo será Gerado"), edtLocal_->text());
    if (folder.isEmpty()) return;
    // A chosen folder is given a trailing '/' in the edit.
    edtLocal_->setText(folder.endsWith('/') ? folder : folder + '/');
    ListaDiretorio();
    if (!edtLocal_->text().isEmpty()) {
        try {
            // A failure to store the path is shown as an error; the folder stays listed.
            gravarCaminhoVisual(pasta());
        } catch (const std::exception& e) {
            ui_.show({"Erro", BoxIcon::Error, e.what(), false});
        }
    }
}

void TFrmVisualiza::edtLocalExit() {
    const std::string folder = pasta();
    std::error_code ec;
    // The error_code overload keeps a bad path from throwing.
    if (!folder.empty() && fs::is_directory(folder, ec)) {
        // Leaving the edit by clicking the list must not rebuild the list under the click.
        if (folder != pastaListada_) ListaDiretorio();
        return;
    }
    // An empty edit leaves the list and the open file as they were.
    if (folder.empty()) return;
    // A path that is not a folder empties the list, closes the open file and warns once.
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
    // Forgetting the folder and name leaves salvar with no file to write.
    cds_.clear();
    pastaAberta_.clear();
    arquivoAberto_.clear();
    salvar_->setEnabled(false);
}

void TFrmVisualiza::abreArquivo(QListWidgetItem* item) {
    if (!item) return;
    // Closing before reading means a failed open leaves nothing that salvar could write over the
    // previous file.
    fechaArquivo();
    gridComparacao_->hide();
    grid_->show();
    // In a comparison the item's text carries the file's state; the name is kept apart.
    const QVariant nomeDoItem = item->data(Qt::UserRole);
    // UserRole holds the name only for the items of a comparison; in a plain listing the item text
    // is the name.
    const std::string nome =
        (nomeDoItem.isValid() ? nomeDoItem.toString() : item->text()).toStdString();
    const engine::ComparacaoArquivo* comparado = comparacaoDe(item);
    // A changed file shows its differences instead of the table.
    if (comparado && comparado->situacao == Situacao::Alterado) return mostraAlteracoes(*comparado);
    // A removed file is only in the other folder: shown from there, never saved.
    const bool removido = comparado && comparado->situacao == Situacao::Removido;
    const std::string origem = removido ? pastaComparada_ : pasta();
    try {
        cds_.setTable(viewer::abreArquivo(origem, nome));
    } catch (const std::exception& e) {
        // The previous dataset stays closed.
        ui_.show({"Erro", BoxIcon::Error, e.what(), false});
        panels_[1]->clear();
        return;
    }
    grid_->resizeColumnsToContents();
    panels_[1]->setText(qs(textoRegistros(cds_.table().rowCount())));
    // The first cell becomes current, so the line panel reads 000001.
    if (cds_.rowCount() > 0) grid_->setCurrentIndex(cds_.index(0, 0));
    // A removed file sets no folder or name, so save stays off.
    if (removido) return;
    pastaAberta_ = origem;
    arquivoAberto_ = nome;
    salvar_->setEnabled(true);
}

const engine::ComparacaoArquivo* TFrmVisualiza::comparacaoDe(const QListWidgetItem* item) const {
    // Outside a comparison, or for no item, there is no entry; otherwise the item's UserRole name
    // is looked up.
    if (!comparacao_ || !item) return nullptr;
    const std::string nome = item->data(Qt::UserRole).toString().toStdString();
    for (const engine::ComparacaoArquivo& a : comparacao_->arquivos)
        if (a.arquivo == nome) return &a;
    return nullptr;
}

void TFrmVisualiza::escolhePastaComparada() {
    const QString folder = ui::escolhePasta(
        this, QStringLiteral("Selecione a pasta com que comparar"), edtLocal_->text());
    if (!folder.isEmpty()) comparaCom(folder.toStdString());
}

void TFrmVisualiza::comparaCom(const std::string& outraPasta) {
    // Listing first drops an earlier comparison and shows this folder; if comparing fails, that
    // plain listing and the error remain.
    ListaDiretorio();
    fechaArquivo();
    engine::ComparacaoPastas c;
    try {
        // The other folder is the older side, this folder the newer.
        c = engine::comparaPastas(outraPasta, pasta());
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what(), false});
        return;
    }
    {
        const QSignalBlocker bloqueia(lista_);
        lista_->clear();
        abertoAoMover_ = nullptr;
    }
    for (const engine::ComparacaoArquivo& a : c.arquivos) {
        const std::string situacao(engine::textoSituacao(a.situacao));
        // The text carries the state, as "ORGAO.XML  (igual)"; the bare name goes to UserRole for
        // opening and lookup.
        auto* item = new QListWidgetItem(qs(a.arquivo + "  (" + situacao + ")"));
        item->setData(Qt::UserRole, qs(a.arquivo));
        // An unreadable file's tooltip gives the reason, the others repeat the state.
        item->setToolTip(qs(a.situacao == Situacao::Ilegivel ? a.motivo : situacao));
        if (auto cor = corDe(a.situacao)) item->setBackground(*cor);
        lista_->addItem(item);
    }
    panels_[0]->setText(qs(textoArquivos(c.arquivos.size())));
    comparacao_ = std::move(c);
    pastaComparada_ = outraPasta;
}

void TFrmVisualiza::mostraAlteracoes(const engine::ComparacaoArquivo& c) {
    packet::Table antes, depois;
    try {
        antes = viewer::abreArquivo(pastaComparada_, c.arquivo);
        depois = viewer::abreArquivo(pasta(), c.arquivo);
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what(), false});
        return;
    }
    // The columns of both files, the new one's first, after the record's state.
    std::vector<std::string> colunas;
    for (const auto& f : depois.fields()) colunas.push_back(f.name);
    for (const auto& f : antes.fields())
        if (depois.fieldIndex(f.name) < 0) colunas.push_back(f.name);
    // For two files with the same seven fields this gives seven columns, eight with Situação.
    QStringList titulos{QStringLiteral("Situação")};
    for (const std::string& col : colunas) titulos << qs(col);

    QTableWidget* g = gridComparacao_;
    g->clear();
    g->setColumnCount(static_cast<int>(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    // One row per changed, added and removed record.
    g->setRowCount(static_cast<int>(c.alterados.size() + c.incluidos.size() + c.excluidos.size()));
    int linha = 0;
    // Positions are counted from 1, hence posicao - 1; a column the table lacks or a null value
    // leaves the cell empty, and `cor` paints each cell of the row. Returns the row filled and
    // moves on to the next.
    auto preenche = [&](const packet::Table& t, std::size_t posicao, const char* situacao,
                        std::optional<QColor> cor) {
        g->setItem(linha, 0, new QTableWidgetItem(QString::fromUtf8(situacao)));
        const packet::RowId id = t.rows()[posicao - 1];
        for (std::size_t k = 0; k < colunas.size(); ++k) {
            const int col = t.fieldIndex(colunas[k]);
            auto* cel = new QTableWidgetItem(
                col < 0 || t.isNull(id, col) ? QString() : qs(std::string(t.text(id, col))));
            if (cor) cel->setBackground(*cor);
            g->setItem(linha, static_cast<int>(k) + 1, cel);
        }
        return linha++;
    };
    for (const engine::RegistroComparado& r : c.alterados) {
        // A changed record shows its new values unpainted; each changed cell is then painted
        // yellow with the old value, or "(nulo)", in its tooltip, as "Antes: 150.00" over 175.00.
        const int l = preenche(depois, r.linhaDepois, "alterado", std::nullopt);
        for (const engine::ColunaAlterada& a : r.colunas) {
            const auto k = std::find(colunas.begin(), colunas.end(), a.coluna) - colunas.begin();
            QTableWidgetItem* cel = g->item(l, static_cast<int>(k) + 1);
            cel->setBackground(kAlterado);
            cel->setToolTip(QStringLiteral("Antes: ") +
                            (a.antes ? qs(*a.antes) : QStringLiteral("(nulo)")));
        }
    }
    // Added rows come from the new file and removed ones from the old, after the changed ones.
    for (const engine::RegistroComparado& r : c.incluidos)
        preenche(depois, r.linhaDepois, "incluído", kNovo);
    for (const engine::RegistroComparado& r : c.excluidos)
        preenche(antes, r.linhaAntes, "excluído", kRemovido);
    g->resizeColumnsToContents();
    // The save button is already off: abreArquivo closed the file before coming here.
    grid_->hide();
    g->show();
    panels_[1]->setText(qs(textoRegistros(static_cast<std::size_t>(g->rowCount()))));
}

void TFrmVisualiza::atualizaLinha() {
    const QModelIndex current = grid_->currentIndex();
    panels_[2]->setText(
        qs(textoLinhaAtual(current.isValid() ? static_cast<size_t>(current.row()) + 1 : 0)));
}

void TFrmVisualiza::somarColuna() {
    const QModelIndex current = grid_->currentIndex();
    // With no table or no current cell there is nothing to sum.
    if (!cds_.isOpen() || !current.isValid()) return;
    try {
        const Decimal soma = somaColuna(cds_.table(), current.column());
        // Only after a sum succeeds does the current cell go back to the first row of that column;
        // a ConversionError leaves it where it was.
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
    // pastaAberta_ is the folder the table was read from, not the edit's current text.
    ui_.show(salvaArquivo(cds_.table(), pastaAberta_, name));
}

}  // namespace aplicmt::viewer
