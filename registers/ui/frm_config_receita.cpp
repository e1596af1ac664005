/*
 * Maps the entity's revenue items to court revenue codes across three tab pages: deductions, all
 * revenues, and cancellation or discount postings. ConfigReceita owns the working data and its row
 * order; each ModeloPagina holds no rows of its own and re-reads ConfigReceita after every change.
 * On the first two pages F3 opens FrmPesqReceitasTCE, whose FiltroReceitas narrows the court table
 * and which accepts only analytic rows. Delete clears a code, and on the third page the cancelled
 * posting number is typed in place. Confirmar commits everything through ConfigReceita, while
 * closing discards it. FrmLocReceita separately queries entity revenues by typed text.
 */
#include "registers/ui/frm_config_receita.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "data/funcoes.h"
#include "data/ui/form_helpers.h"
#include "registers/configuracoes.h"
#include "registers/ui/modelo_grade.h"
#include "registers/ui/pintura_grade.h"

namespace aplicmt::registers::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Serves both as the background of the selected row and as the text colour on the red and teal
// backgrounds.
const QColor kAtual(247, 222, 156);

// The title bar above each page's grid.
QLabel* barraTitulo(const QString& texto) {
    auto* l = new QLabel(texto);
    l->setStyleSheet(
        "QLabel { background: rgb(20, 54, 94); color: white; font-weight: bold; padding: 4px; }");
    return l;
}

// The cancelled posting's cell: red while empty, money green once filled; typed as a whole
// number.
class PinturaAnulacao : public PinturaGrade {
  public:
    // coluna_ is the index of NLANC_ANULA; if colunaDe returned -1, no column matches and every
    // cell is painted the default way.
    PinturaAnulacao(int coluna, QObject* parent) : PinturaGrade(parent), coluna_(coluna) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.column() != coluna_) {
            PinturaGrade::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // Whitespace-only text counts as empty, so such a cell is still painted red.
        const bool vazio = o.text.trimmed().isEmpty();
        painter->fillRect(o.rect, vazio ? QColor(Qt::red) : QColor(192, 220, 192));
        painter->setPen(vazio ? kAtual : QColor(Qt::black));
        painter->drawText(o.rect.adjusted(3, 0, -3, 0), int(o.displayAlignment) | Qt::AlignVCenter,
                          o.text);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* w = PinturaGrade::createEditor(parent, option, index);
        // Only a QLineEdit editor gets the integer validator; any other editor is returned
        // unchanged. Editors open only on NLANC_ANULA, the one editable column.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setValidator(new QIntValidator(e));
        return w;
    }

  private:
    int coluna_;
};

// The court table's rows: synthetic levels teal, the code of a choosable row cream.
class PinturaReceitas : public QStyledItemDelegate {
  public:
    PinturaReceitas(std::function<bool(const QModelIndex&)> analitica, QObject* parent)
        : QStyledItemDelegate(parent), analitica_(std::move(analitica)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const bool atual = o.state & QStyle::State_Selected;
        // Precedence: selection beats everything, then synthetic (non-analytic) rows turn teal,
        // then the code column of an analytic row is cream, and otherwise the rows alternate by
        // index. For example, an unselected analytic row at column 0 is cream.
        const bool analitica = analitica_(index);
        QColor fundo = index.row() % 2 == 0 ? QColor(239, 239, 230) : QColor(247, 247, 239);
        if (!analitica)
            fundo = QColor(0, 128, 128);
        else if (index.column() == 0)
            fundo = QColor(255, 251, 240);
        if (atual) fundo = kAtual;
        painter->fillRect(o.rect, fundo);
        // Black text for analytic or selected rows; an unselected synthetic row gets kAtual text
        // on teal.
        painter->setPen(analitica || atual ? QColor(Qt::black) : kAtual);
        painter->drawText(o.rect.adjusted(3, 0, -3, 0), int(o.displayAlignment) | Qt::AlignVCenter,
                          o.text);
    }

  private:
    std::function<bool(const QModelIndex&)> analitica_;
};

// "Confirmar" and "Cancelar" at the bottom right of a look-up; Cancelar closes with Cancel.
// The caller says what Confirmar does.
QPushButton* confirmarCancelar(QDialog* d, QVBoxLayout* lay) {
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    // Nothing is connected to Confirmar here; every caller connects it to its own action.
    auto* ok = new QPushButton(QStringLiteral("Confirmar"));
    ok->setObjectName("BtnConfirmar");
    auto* cancela = new QPushButton(QStringLiteral("Cancelar"));
    cancela->setObjectName("BtnCancelar");
    botoes->addWidget(ok);
    botoes->addWidget(cancela);
    lay->addLayout(botoes);
    QObject::connect(cancela, &QPushButton::clicked, d, &QDialog::reject);
    return ok;
}

}  // namespace

// One page's working copy in the order the user chose; the description column looks CODRE up.
class ModeloPagina : public QAbstractTableModel {
  public:
    struct Coluna {
        std::string campo, titulo;
        bool descricao = false;  // the description of CODRE
        bool valor = false;      // an amount
    };
    ModeloPagina(ConfigReceita& c, PaginaReceita p, std::vector<Coluna> colunas, QObject* parent)
        : QAbstractTableModel(parent), c_(c), p_(p), colunas_(std::move(colunas)) {}

    // A reset makes the view ask rowCount and data again, because ConfigReceita's rows and order
    // change underneath without notifying this model.
    void recarrega() {
        beginResetModel();
        endResetModel();
    }
    // The view's row number is an index into c_.linhas(p_), which carries the chosen order; at()
    // throws on a row beyond it.
    packet::RowId id(int linha) const { return c_.linhas(p_).at(static_cast<size_t>(linha)); }
    const Coluna& coluna(int i) const { return colunas_.at(static_cast<size_t>(i)); }
    // Description columns are skipped because they share CODRE with the code column; on the first
    // pages "CODRE" gives 1, not 2.
    int colunaDe(const std::string& campo) const {
        for (size_t i = 0; i < colunas_.size(); ++i)
            if (colunas_[i].campo == campo && !colunas_[i].descricao) return static_cast<int>(i);
        return -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(c_.linhas(p_).size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(colunas_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Guards a row number the view may still ask for after the row list has shrunk.
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const Coluna& c = coluna(index.column());
        const packet::Table& t = c_.tabela(p_);
        const packet::RowId r = id(index.row());
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole: {
                // The description is looked up from the row's CODRE on every paint and edit, so it
                // follows any code change at once.
                if (c.descricao) return qs(c_.descricao(std::string(t.text(r, t.field("CODRE")))));
                const Value v = t.value(r, t.field(c.campo));
                // Amounts are formatted only for display; the edit role gets the plain string.
                return qs(c.valor && role == Qt::DisplayRole ? formataValor(v) : v.asString());
            }
            case Qt::ForegroundRole:
                return QColor(Qt::black);
            case Qt::TextAlignmentRole:
                return c.valor ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
            default:
                return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        // Row headers count from 1.
        if (o == Qt::Vertical) return section + 1;
        return section < columnCount() ? qs(colunas_[static_cast<size_t>(section)].titulo)
                                       : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // Only NLANC_ANULA on the cancellation page is editable, which matches the edit triggers
        // that only that page's grid gets.
        if (index.isValid() && p_ == PaginaReceita::Anulacao &&
            coluna(index.column()).campo == "NLANC_ANULA")
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
        // Under an order by this column the row may move.
        emit layoutAboutToBeChanged();
        // ConfigReceita decides whether the typed number is accepted; its result goes back to the
        // view.
        const bool ok = c_.defineAnulada(id(index.row()), value.toString().toStdString());
        emit layoutChanged();
        // Every cell is reported changed because the edited row may now sit elsewhere.
        emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, columnCount() - 1));
        return ok;
    }

  private:
    ConfigReceita& c_;
    PaginaReceita p_;
    std::vector<Coluna> colunas_;
};

// The chooser's rows through its search: a C++ predicate, so a quote or "%" is plain text.
class FiltroReceitas : public QSortFilterProxyModel {
  public:
    FiltroReceitas(const packet::Table& t, QObject* parent)
        : QSortFilterProxyModel(parent), t_(t) {}
    void defineFiltro(std::function<bool(const packet::RowView&)> f) {
        predicado_ = std::move(f);
        invalidateFilter();
    }
    // Takes the source model's row number as the table's row position, so the source must list the
    // table's rows in table order.
    packet::RowId id(const QModelIndex& i) const { return t_.row(mapToSource(i).row()); }

  protected:
    bool filterAcceptsRow(int linha, const QModelIndex&) const override {
        // With no predicate set, every row passes.
        return !predicado_ || predicado_(t_.view(t_.row(static_cast<size_t>(linha))));
    }

  private:
    // Held by reference: the table must outlive this proxy.
    const packet::Table& t_;
    std::function<bool(const packet::RowView&)> predicado_;
};

// ---------------------------------------------------------------- the mapping window

FrmConfigReceita::FrmConfigReceita(fb::Connection& conn, Interaction& ui, std::string pathAplic,
                                   QWidget* parent)
    : QDialog(parent),
      ui_(ui),
      pathAplic_(std::move(pathAplic)),
      config_(std::make_unique<ConfigReceita>(conn, ui)) {
    setObjectName("TFrmConfigReceita");
    setWindowTitle(QString::fromUtf8("Configurar Rúbricas de Receita do Sistema"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(aplicmt::ui::cabecalhoForm(
        QString::fromUtf8("Configurar Rúbricas de Receitas do Sistema")));

    using C = ModeloPagina::Coluna;
    // The first column's field is left empty here and filled per page below: COD_TCE for
    // deductions, CODRE_ORIGEM for all revenues.
    const std::vector<C> codigos = {{"", "Receita do Aplic"},
                                    {"CODRE", "Receita do NORVA"},
                                    {"CODRE", "Descrição da Conta no Sistema", true}};
    struct Def {
        const char* aba;
        const char* titulo;
        std::vector<C> colunas;
    };
    std::vector<C> deducoes = codigos, todas = codigos;
    deducoes[0].campo = "COD_TCE";
    deducoes.push_back({"FICHA", "Ficha do Orçamento"});
    todas[0].campo = "CODRE_ORIGEM";
    // defs[i] is paired with PaginaReceita value i in the loop below, so this order must follow
    // that enumeration.
    const Def defs[] = {
        {"Deduções", "  Configurar Rúbricas de Receitas de Dedução (", deducoes},
        {"Todas as Receitas", "Configurar Rúbricas de Receitas Inválidas para o Aplic", todas},
        {"Receitas de Anulação e Desconto",
         "Configurar Lançamentos de Receitas sem Referencia na Anulação e Desconto",
         {{"NLANC", "Nº Lançto Rec."},
          {"FICHA", "Ficha"},
          {"DTREC", "Data Receita"},
          {"CONTA", "Conta"},
          {"HISTO", "Descrição"},
          {"VAREC", "Valor", false, true},
          {"NLANC_ANULA", "Nº Lançto Rec. Anulada"}}},
    };
    paginas_ = new QTabWidget;
    paginas_->setObjectName("Paginas");
    for (size_t i = 0; i < 3; ++i) {
        const auto p = static_cast<PaginaReceita>(i);
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        titulos_[i] = barraTitulo(QString::fromUtf8(defs[i].titulo));
        v->addWidget(titulos_[i]);
        auto* g = new QTableView;
        g->setObjectName(QStringLiteral("Grade%1").arg(i + 1));
        // The model's parent is the dialog rather than the grid.
        modelos_[i] = new ModeloPagina(*config_, p, defs[i].colunas, this);
        g->setModel(modelos_[i]);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        // Any key starts editing here, and no event filter is installed, so F3 and Delete do
        // nothing on this page.
        if (p == PaginaReceita::Anulacao) {
            g->setItemDelegate(new PinturaAnulacao(modelos_[i]->colunaDe("NLANC_ANULA"), g));
            g->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
        } else {
            // The other pages are read-only; the event filter turns F3 and Delete into choosing
            // and clearing a code.
            g->setEditTriggers(QAbstractItemView::NoEditTriggers);
            g->setStyleSheet("QTableView { color: black; }");
            g->installEventFilter(this);
        }
        // The same sizing as the other grids: every column and title whole, the description
        // taking what remains and giving way, so "Nº Lançto Rec. Anulada" is in view.
        int descricao = -1;
        for (int c = 0; c < modelos_[i]->columnCount(); ++c) {
            const auto& col = modelos_[i]->coluna(c);
            // The last matching column wins: HISTO on the third page, the description column on
            // the others; ajustaColunas lets that one take the leftover width.
            if (col.descricao || col.campo == "HISTO") descricao = c;
        }
        aplicmt::ui::ajustaColunas(g, descricao);
        connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, p](int coluna) { ordena(p, coluna); });
        v->addWidget(g, 1);
        grades_[i] = g;
        paginas_->addTab(w, QString::fromUtf8(defs[i].aba));
    }
    lay->addWidget(paginas_, 1);

    auto* barra = new QHBoxLayout;
    barra->addWidget(new QLabel(
        QString::fromUtf8("F3 - Pesquisa uma Conta de Receita do TCE. / DELETE - Apaga o Código da "
                          "Receita do TCE selecionada.")));
    barra->addStretch();
    confirmar_ = new QPushButton(QStringLiteral("Confirmar"));
    confirmar_->setObjectName("BtnConfirmar");
    fechar_ = new QPushButton(QStringLiteral("Fechar"));
    fechar_->setObjectName("BtnFechar");
    // Enter belongs to the grids' editor, not to a default button.
    confirmar_->setAutoDefault(false);
    fechar_->setAutoDefault(false);
    barra->addWidget(confirmar_);
    barra->addWidget(fechar_);
    lay->addLayout(barra);
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirma(); });
    connect(fechar_, &QPushButton::clicked, this, [this] { reject(); });
    setFixedSize(980, 600);

    paginas_->setCurrentIndex(0);
    // abrir may throw; the error is shown and aberta_ stays false, so exec then returns at once.
    try {
        aberta_ = config_->abrir();
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
        aberta_ = false;
    }
    // The deductions title is replaced only when the data opened.
    if (aberta_) titulos_[0]->setText(qs(config_->tituloDeducoes()));
    // Runs even when opening failed, so the grids show whatever ConfigReceita holds.
    for (size_t i = 0; i < 3; ++i) recarrega(static_cast<PaginaReceita>(i));
}

FrmConfigReceita::~FrmConfigReceita() = default;

int FrmConfigReceita::exec() {
    // Returns Rejected without showing the dialog when the data did not open.
    if (!aberta_) return QDialog::Rejected;
    return QDialog::exec();
}

void FrmConfigReceita::reject() {
    // Fechar, Cancel and the dialog's Escape handling all end here, so every way out without
    // Confirmar throws away pending changes.
    config_->descarta();
    for (size_t i = 0; i < 3; ++i) recarrega(static_cast<PaginaReceita>(i));
    QDialog::reject();
}

std::optional<packet::RowId> FrmConfigReceita::atual(PaginaReceita p) const {
    // nullopt when the grid has no current cell.
    const QModelIndex i = grade(p)->currentIndex();
    if (!i.isValid()) return std::nullopt;
    return modelos_[static_cast<size_t>(p)]->id(i.row());
}

void FrmConfigReceita::recarrega(PaginaReceita p) {
    QTableView* g = grade(p);
    const QModelIndex antes = g->currentIndex();
    auto* m = modelos_[static_cast<size_t>(p)];
    m->recarrega();
    if (m->rowCount() == 0) return;
    // Keeps the cursor where it was, clamped to the new row count: a current row 7 on a page now
    // holding 5 rows becomes row 4, in the same column. An empty page returns early and sets
    // nothing.
    const int linha = antes.isValid() ? std::min(antes.row(), m->rowCount() - 1) : 0;
    g->setCurrentIndex(m->index(linha, antes.isValid() ? antes.column() : 0));
}

void FrmConfigReceita::ordena(PaginaReceita p, int coluna) {
    auto* m = modelos_[static_cast<size_t>(p)];
    const auto& c = m->coluna(coluna);
    // The description column is computed text with no field of its own, so it cannot be sorted.
    if (c.descricao) return;
    config_->ordena(p, c.campo);
    m->recarrega();
    // After sorting, the cursor goes to the first row in the clicked column.
    if (m->rowCount()) grade(p)->setCurrentIndex(m->index(0, coluna));
}

void FrmConfigReceita::escolhe(PaginaReceita p) {
    const auto id = atual(p);
    // F3 with no current row does nothing, not even a reload.
    if (!id) return;
    try {
        // The court table is read once for this chooser, not at every search.
        const ReceitasTCE receitas(pathAplic_);
        FrmPesqReceitasTCE f(receitas, ConfigReceita::prefixoBase(p), ui_, this);
        // The search box opens prefilled with the text ConfigReceita derives from the current row.
        f.pesquisa()->setText(qs(config_->textoPesquisa(p, *id)));
        if (f.exec() == QDialog::Accepted)
            if (const auto r = f.escolhida()) config_->defineCodigo(p, *id, receitas.codigo(*r));
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    recarrega(p);
}

void FrmConfigReceita::apaga(PaginaReceita p) {
    // Delete with no current row only reloads.
    if (const auto id = atual(p)) config_->apagaCodigo(p, *id);
    recarrega(p);
}

void FrmConfigReceita::confirma() {
    // A cancelled posting still being typed is taken first.
    QTableView* g = grade(PaginaReceita::Anulacao);
    if (QWidget* editor = g->indexWidget(g->currentIndex())) {
        // commitData runs the typed text through setData before confirmar; without it a number
        // still in the editor would be dropped.
        emit g->itemDelegateForIndex(g->currentIndex())->commitData(editor);
        emit g->itemDelegateForIndex(g->currentIndex())
            ->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    try {
        // Errors from confirmar are shown; all pages are reloaded either way.
        config_->confirmar();
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    for (size_t i = 0; i < 3; ++i) recarrega(static_cast<PaginaReceita>(i));
}

bool FrmConfigReceita::eventFilter(QObject* o, QEvent* e) {
    // Only the deductions and all-revenues grids have this filter installed. Returning true
    // consumes F3 and Delete so the grid does not also handle them; other keys pass through.
    if (e->type() == QEvent::KeyPress)
        for (PaginaReceita p : {PaginaReceita::Deducoes, PaginaReceita::Todas})
            if (o == grade(p)) {
                const int tecla = static_cast<QKeyEvent*>(e)->key();
                if (tecla == Qt::Key_F3) {
                    escolhe(p);
                    return true;
                }
                if (tecla == Qt::Key_Delete) {
                    apaga(p);
                    return true;
                }
            }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- the court-revenue chooser

FrmPesqReceitasTCE::FrmPesqReceitasTCE(const ReceitasTCE& receitas, std::string prefixoBase,
                                       Interaction& ui, QWidget* parent)
    : QDialog(parent), receitas_(receitas), prefixoBase_(std::move(prefixoBase)), ui_(ui) {
    setObjectName("TFrmPesqReceitasTCE");
    setWindowTitle(QStringLiteral("Pesquisar Receitas TCE"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(
        aplicmt::ui::cabecalhoForm(QString::fromUtf8("Selecione uma Rúbricas de Receita do TCE.")));
    lay->addWidget(new QLabel(QString::fromUtf8("Localizar pelo código ou descrição da Rúbrica")));
    pesquisa_ = new QLineEdit;
    pesquisa_->setObjectName("EdtPesquisa");
    lay->addWidget(pesquisa_);

    modelo_ = new ModeloGrade({{"ESPRC_CODIGO", "Cód. Receita"},
                               {"ESPRC_DESCRICAO", "Descrição da Receita"},
                               {"ESPRC_TIPO_CONTA", "Tipo Conta"}},
                              this);
    // The source model reads the court table directly; the proxy filters that same table by row
    // position.
    modelo_->setTabela(&receitas_.tabela());
    filtro_ = new FiltroReceitas(receitas_.tabela(), this);
    filtro_->setSourceModel(modelo_);
    grade_ = new QTableView;
    grade_->setObjectName("Grade");
    grade_->setModel(filtro_);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setItemDelegate(new PinturaReceitas(
        [this](const QModelIndex& i) { return receitas_.analitica(filtro_->id(i)); }, grade_));
    // The filter turns Enter on the grid into a transfer.
    grade_->installEventFilter(this);
    lay->addWidget(grade_, 1);
    lay->addWidget(new QLabel(QString::fromUtf8(
        "Selecione a grade e tecle: ESC - Sair / ENTER ou DUPLO CLICK - Transferir.")));

    confirmar_ = confirmarCancelar(this, lay);
    connect(confirmar_, &QPushButton::clicked, this, [this] { transfere(); });
    connect(grade_, &QTableView::doubleClicked, this, [this] { transfere(); });
    connect(pesquisa_, &QLineEdit::textChanged, this, [this] { filtra(); });
    resize(760, 480);
    // Filtering runs before the sizing calls, so widths are measured on the rows first shown.
    filtra();
    aplicmt::ui::ajustaLarguraJanela(this, grade_, 760);
    aplicmt::ui::ajustaColunas(grade_);
    pesquisa_->setFocus();
}

FrmPesqReceitasTCE::~FrmPesqReceitasTCE() = default;

int FrmPesqReceitasTCE::linhasVisiveis() const {
    return filtro_->rowCount();
}

void FrmPesqReceitasTCE::filtra() {
    // Each keystroke rebuilds the predicate from the text and the page's base prefix. The first
    // visible row becomes current, so Enter right away transfers the top match.
    filtro_->defineFiltro(receitas_.filtro(pesquisa_->text().toStdString(), prefixoBase_));
    if (filtro_->rowCount()) grade_->setCurrentIndex(filtro_->index(0, 0));
}

std::optional<packet::RowId> FrmPesqReceitasTCE::escolhida() const {
    const QModelIndex i = grade_->currentIndex();
    if (!i.isValid()) return std::nullopt;
    return filtro_->id(i);
}

void FrmPesqReceitasTCE::transfere() {
    const auto r = escolhida();
    // With no row, or a synthetic row, the dialog stays open and only shows the message.
    if (r && receitas_.analitica(*r)) {
        accept();
        return;
    }
    ui_.show({"TCE/MT (2014)", BoxIcon::Information,
              "Somente Selecione Contas Analíticas. Processo Cancelado!"});
}

bool FrmPesqReceitasTCE::eventFilter(QObject* o, QEvent* e) {
    if (o == grade_ && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        // Both the main Return key and the keypad Enter transfer.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            transfere();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- the entity-revenue look-up

FrmLocReceita::FrmLocReceita(fb::Connection& conn, Interaction& ui, QWidget* parent)
    : QDialog(parent), conn_(conn), ui_(ui) {
    setObjectName("TFrmLocReceita");
    setWindowTitle(QStringLiteral("TCE -MT"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(aplicmt::ui::cabecalhoForm(QString::fromUtf8("Pesquisa Código da Receita")));
    lay->addWidget(new QLabel(QStringLiteral("Digite para Pesquisar")));
    pesquisa_ = new QLineEdit;
    pesquisa_->setObjectName("EdtPesquisa");
    lay->addWidget(pesquisa_);
    modelo_ = new ModeloGrade({{"CODRE", "Receita"}, {"NOMRE", "Descrição"}}, this);
    grade_ = new QTableView;
    grade_->setObjectName("Grade");
    grade_->setModel(modelo_);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setItemDelegate(new PinturaGrade(grade_));
    lay->addWidget(grade_, 1);
    // Confirmar accepts even with no current row; codre then returns nullopt.
    connect(confirmarCancelar(this, lay), &QPushButton::clicked, this, &QDialog::accept);
    connect(grade_, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(pesquisa_, &QLineEdit::textChanged, this, [this] { pesquisar(); });
    resize(620, 440);
    pesquisar();
    aplicmt::ui::ajustaLarguraJanela(this, grade_, 620);
    aplicmt::ui::ajustaColunas(grade_);
}

FrmLocReceita::~FrmLocReceita() = default;

int FrmLocReceita::linhas() const {
    return modelo_->rowCount();
}

void FrmLocReceita::pesquisar() {
    // The model is detached before lista_ is replaced, so it never reads the table while it is
    // being reassigned.
    modelo_->setTabela(nullptr);
    try {
        // Every keystroke queries the database again with the current text.
        lista_ = consultaReceitas(conn_, pesquisa_->text().toStdString());
    } catch (const std::exception& e) {
        // On failure the list is emptied; with no fields, codre then returns nullopt.
        lista_ = {};
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    modelo_->setTabela(&lista_.tabela);
    if (modelo_->rowCount()) grade_->setCurrentIndex(modelo_->index(0, 0));
}

std::optional<std::string> FrmLocReceita::codre() const {
    const QModelIndex i = grade_->currentIndex();
    if (!i.isValid() || !lista_.tabela.fieldCount()) return std::nullopt;
    const packet::Table& t = lista_.tabela;
    // There is no proxy here, so the view row is the table's row position.
    return std::string(t.text(t.row(static_cast<size_t>(i.row())), t.field("CODRE")));
}

}  // namespace aplicmt::registers::ui
