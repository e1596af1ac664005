/*
 * Shows the entity's procurements in a filterable grid where the kDtEnvio date is typed in place,
 * and gives back the date of the chosen row. The listaLicitacoes table sits in a PacketTableModel,
 * with ModeloLicitacoes over it supplying titles, hiding NUMLIC, filtering by the chosen column
 * and text, and sending each typed date to the window's posta. posta writes the date to the
 * database, then rereads the list on the same procurement once the grid's editor has closed.
 * escolheLicitacao runs the dialog modally and returns the chosen row's date, or an empty string.
 */
#include "registers/ui/frm_licit_temp.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

#include "data/ui/form_helpers.h"
#include "data/ui/packet_model.h"
#include "registers/licitacoes_tempestivas.h"

namespace aplicmt::registers::ui {

// The list as the grid shows it: the titles, NUMLIC hidden, the filter of "Filtrar por:", and
// "Data Geração" the only column typed in, whose posting goes to the window.
class ModeloLicitacoes : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // The source column the filter searches and the text sought; the window sets both before
    // calling aplica.
    int coluna = kProcLic;
    std::string texto;
    // Set by the window; while it is empty, setData rejects every typed date.
    std::function<bool(int linha, const QString& texto)> posta;

    // Re-runs filterAcceptsRow on the source rows after coluna or texto have changed.
    void aplica() { invalidateFilter(); }
    aplicmt::ui::PacketTableModel* dados() const {
        return static_cast<aplicmt::ui::PacketTableModel*>(sourceModel());
    }

    // Titles are indexed by proxy section; a section beyond kTitulosLicitacao falls back to the
    // source model's header.
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < static_cast<int>(kTitulosLicitacao.size()))
            return QString::fromUtf8(kTitulosLicitacao[section]);
        return QSortFilterProxyModel::headerData(section, o, role);
    }
    // Every cell is read-only except the date column, which the masked delegate edits.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QSortFilterProxyModel::flags(index) & ~Qt::ItemIsEditable;
        if (index.isValid() && index.column() == kDtEnvio) f |= Qt::ItemIsEditable;
        return f;
    }
    // posta's result tells the view whether the value was taken; the proxy does not forward the
    // value to the source model.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || index.column() != kDtEnvio || !posta) return false;
        return posta(index.row(), value.toString());
    }

  protected:
    // NUMLIC is hidden only in the view; it stays in the source, where posta and releLista read
    // it.
    bool filterAcceptsColumn(int column, const QModelIndex&) const override {
        return column != kNumLic;
    }
    // Each source row is judged by filtroAceita using its row id, the chosen column and the text.
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        return filtroAceita(dados()->table(), dados()->rowId(row), coluna, texto);
    }
};

namespace {

// "Data Geração" typed through the mask ##/##/####.
class DelegadoData : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Dates are edited in a line edit with a day/month/year digit mask; its text, separators
    // included, reaches the proxy's setData through the delegate's default setModelData.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        e->setInputMask(QStringLiteral("99/99/9999"));
        return e;
    }
};

}  // namespace

// Resolves the entity from the chosen list item once, then builds the filter row, the model chain
// and the grid, and reads the list.
TFrmLicitTemp::TFrmLicitTemp(fb::Connection& conn, Interaction& ui, const std::string& itemEntidade,
                             QWidget* parent, LockReader bloqueio)
    : QDialog(parent),
      conn_(conn),
      ui_(ui),
      bloqueio_(std::move(bloqueio)),
      entidade_(entidadeDoItem(itemEntidade)) {
    setObjectName(QStringLiteral("FrmLicitTemp"));
    setWindowTitle(QStringLiteral("Licitações (Tempestivos)"));
    auto* lay = new QVBoxLayout(this);
    auto* info = new QLabel(QString::fromUtf8(
        "Informar na Coluna \"DATA GERAÇÃO\" a data para a licitação ser gerada. Na tela de "
        "geração informar esta mesma data para que o sistema saiba qual ou quais licitações "
        "serão feitas."));
    info->setWordWrap(true);
    lay->addWidget(info);

    auto* linhaFiltro = new QHBoxLayout;
    linhaFiltro->addWidget(new QLabel(QStringLiteral("Filtrar por:")));
    filtrarPor_ = new QComboBox;
    filtrarPor_->setObjectName(QStringLiteral("CbFiltro"));
    for (const auto& [item, coluna] : kFiltrosLicitacao)
        filtrarPor_->addItem(QString::fromUtf8(item));
    linhaFiltro->addWidget(filtrarPor_);
    filtro_ = new QLineEdit;
    filtro_->setObjectName(QStringLiteral("EdtFiltro"));
    linhaFiltro->addWidget(filtro_, 1);
    lay->addLayout(linhaFiltro);

    dados_ = new aplicmt::ui::PacketTableModel(this);
    modelo_ = new ModeloLicitacoes(this);
    modelo_->setSourceModel(dados_);
    modelo_->posta = [this](int linha, const QString& texto) { return posta(linha, texto); };
    grade_ = new QTableView;
    grade_->setObjectName(QStringLiteral("Grade"));
    grade_->setModel(modelo_);
    // Only the date column gets the masked editor; the proxy's flags keep the other columns from
    // being edited at all.
    grade_->setItemDelegateForColumn(kDtEnvio, new DelegadoData(grade_));
    // AnyKeyPressed lets typing a digit on the date cell start editing at once.
    grade_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    lay->addWidget(grade_, 1);
    // Hiding NUMLIC shifts the proxy columns, so the clicked section is mapped through row 0's
    // index to its source column before the source model is sorted.
    connect(grade_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        aplicmt::ui::ORDENA_GRID(*dados_, grade_,
                                 modelo_->mapToSource(modelo_->index(0, secao)).column());
    });

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    selecionar_ = new QPushButton(QStringLiteral("Selecionar"));
    fechar_ = new QPushButton(QStringLiteral("Fechar"));
    botoes->addWidget(selecionar_);
    botoes->addWidget(fechar_);
    lay->addLayout(botoes);
    connect(selecionar_, &QPushButton::clicked, this, &QDialog::accept);
    connect(fechar_, &QPushButton::clicked, this, &QDialog::reject);

    // A cleared filter combo (-1) is read as its first entry; the search column is the second
    // element of that kFiltrosLicitacao entry.
    auto filtra = [this] {
        modelo_->coluna = kFiltrosLicitacao[std::max(0, filtrarPor_->currentIndex())].second;
        modelo_->texto = filtro_->text().toStdString();
        modelo_->aplica();
    };
    connect(filtro_, &QLineEdit::textChanged, this, filtra);
    connect(filtrarPor_, &QComboBox::currentIndexChanged, this, filtra);
    releLista();
    resize(1000, 520);
    // "Data Geração", the column to fill, in view; the description takes what remains.
    aplicmt::ui::ajustaColunas(grade_, kLicit);
}

// Rereads the procurements, restores the sort order and puts the current cell on procurement
// numlic when given and visible, otherwise on the first row.
void TFrmLicitTemp::releLista(std::optional<int64_t> numlic) {
    // The order a title click chose ("idx" + field + "Asc"/"Dec") survives the new reading.
    const std::string indice = dados_->indexName();
    dados_->setTable(listaLicitacoes(conn_, entidade_));
    // The name is "idx" + field + "Asc" or "Dec": for idxNOMEAsc (10 characters) substr(3, 10 - 6)
    // gives NOME. A name of six characters or fewer holds no field, and a field missing from the
    // new table leaves setIndex uncalled.
    if (indice.size() > 6) {
        const int coluna = dados_->table().fieldIndex(indice.substr(3, indice.size() - 6));
        if (coluna >= 0) dados_->setIndex(coluna, indice.ends_with("Dec"));
    }
    // As a data grid, the list always stands on a row: the procurement it stood on, else the
    // first.
    if (modelo_->rowCount() == 0) return;
    int linha = 0;
    // The search runs over the proxy's rows, so a procurement hidden by the filter is not found
    // and the first visible row is used.
    for (int r = 0; numlic && r < modelo_->rowCount(); ++r) {
        const packet::RowId id = dados_->rowId(modelo_->mapToSource(modelo_->index(r, 0)).row());
        if (dados_->table().value(id, kNumLic).asInt() == *numlic) {
            linha = r;
            break;
        }
    }
    // When returning to a procurement the cursor lands on its date cell, ready for the next date;
    // otherwise on the kProcLic column.
    grade_->setCurrentIndex(modelo_->index(linha, numlic ? kDtEnvio : kProcLic));
}

// Reads the date from the source table for the current cell's row; no current cell or a null date
// gives an empty string.
std::string TFrmLicitTemp::dataEscolhida() const {
    const QModelIndex atual = grade_->currentIndex();
    if (!atual.isValid()) return {};
    const int linha = modelo_->mapToSource(atual).row();
    const packet::Table& t = dados_->table();
    const packet::RowId id = dados_->rowId(linha);
    return t.isNull(id, kDtEnvio) ? std::string() : t.value(id, kDtEnvio).asString();
}

// Maps the proxy row to its source row to read the procurement's NUMLIC and EMPRESA for
// gravaDataEnvio, with the typed text converted by dataDigitada. On failure Tratar_Erro reports
// it, and returning false tells the view the value was not taken.
bool TFrmLicitTemp::posta(int linha, const QString& texto) {
    const int fonte = modelo_->mapToSource(modelo_->index(linha, 0)).row();
    const packet::Table& t = dados_->table();
    const packet::RowId id = dados_->rowId(fonte);
    const int numlic = static_cast<int>(t.value(id, kNumLic).asInt());
    const int empresa = static_cast<int>(t.value(id, kEmp).asInt());
    try {
        gravaDataEnvio(conn_, numlic, empresa, dataDigitada(texto.toStdString()));
    } catch (const std::exception& e) {
        Tratar_Erro(e.what(), ui_, bloqueio_);
        return false;
    }
    // The list again, on the same procurement, once the grid has closed its editor.
    QMetaObject::invokeMethod(
        this, [this, numlic] { releLista(numlic); }, Qt::QueuedConnection);
    return true;
}

// Selecionar accepts the dialog; a cancelled dialog or a chosen row without a date gives an empty
// string.
std::string escolheLicitacao(fb::Connection& conn, Interaction& ui, QWidget* parent,
                             const std::string& itemEntidade) {
    TFrmLicitTemp janela(conn, ui, itemEntidade, parent);
    return janela.exec() == QDialog::Accepted ? janela.dataEscolhida() : std::string();
}

}  // namespace aplicmt::registers::ui
