/*
 * Builds two dialogs that work together. TFrmRelacionarBaixa shows the disposal types held by an
 * EdicaoGrade in a read-only grid, and a label shows the court description for the current row's
 * court code. On F2 it opens TFrmListaContas for that row; that dialog lists movable or immovable
 * modalities and keeps the first-column value of the row the user picks, which is then passed to
 * defineModalidade. The edit is opened in the constructor, re-read into the grid after each
 * successful save or choice, and closed on reject.
 */
#include "registers/ui/frm_relacionar_baixa.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "data/ui/form_helpers.h"
#include "data/ui/packet_model.h"

namespace aplicmt::registers::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Rows alternate RGB 218,218,197 and 249,249,247; the selected cell of the modality list is
// RGB 255,182,108 and an empty court code of the disposal types is red.
class CoresBaixa : public QStyledItemDelegate {
  public:
    // With codigoVermelho true the delegate paints the disposal types grid, where column 0 is
    // flagged when empty; with false it paints the modality list, where the selection is
    // highlighted.
    CoresBaixa(QObject* parent, bool codigoVermelho)
        : QStyledItemDelegate(parent), codigoVermelho_(codigoVermelho) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // Parity picks the stripe: row 0 gets 218,218,197, row 1 gets 249,249,247, row 2 gets
        // 218,218,197 again.
        QColor fundo = index.row() % 2 ? QColor(249, 249, 247) : QColor(218, 218, 197);
        // Column 0 of the disposal grid drops the stripes. Text that trims to nothing (for example
        // "  ") is red; any other code gets the palette's base colour.
        if (codigoVermelho_ && index.column() == 0)
            fundo = index.data().toString().trimmed().isEmpty() ? QColor(Qt::red)
                                                                : o.palette.color(QPalette::Base);
        // The disposal grid has no selection colour, so its selected row keeps the stripe or code
        // colour.
        if (!codigoVermelho_ && (o.state & QStyle::State_Selected)) fundo = QColor(255, 182, 108);
        // Fill and text are drawn here instead of by the base paint, so the style's own selection
        // and focus drawing never appear. Text is always black, left-aligned, inset by 3 pixels.
        p->fillRect(o.rect, fundo);
        p->setPen(Qt::black);
        p->drawText(o.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, o.text);
    }

  private:
    bool codigoVermelho_;
};

// Only a key press counts, and both the main Return key and the keypad Enter key qualify.
bool teclaEnter(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

}  // namespace

// ---------------------------------------------------------------- TFrmListaContas

TFrmListaContas::TFrmListaContas(const std::string& pathAplic, const std::string& status,
                                 QWidget* parent)
    : QDialog(parent), pathAplic_(pathAplic) {
    setObjectName(QStringLiteral("TFrmListaContas"));
    setWindowTitle(QStringLiteral("Tipos de Baixas de Bens"));
    auto* lay = new QVBoxLayout(this);
    auto* tipo = new QGroupBox(QStringLiteral("Tipo de Bens"));
    auto* lt = new QHBoxLayout(tipo);
    moveis_ = new QRadioButton(QString::fromUtf8("Móveis"));
    imoveis_ = new QRadioButton(QString::fromUtf8("Imóveis"));
    // Movables start checked, so the first carrega lists movable modalities.
    moveis_->setChecked(true);
    lt->addWidget(moveis_);
    lt->addWidget(imoveis_);
    lay->addWidget(tipo);
    modelo_ = new aplicmt::ui::PacketTableModel(this);
    grade_ = new QTableView;
    grade_->setObjectName(QStringLiteral("Grade"));
    grade_->setModel(modelo_);
    grade_->setItemDelegate(new CoresBaixa(grade_, false));
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter lets Enter on the grid choose the current row.
    grade_->installEventFilter(this);
    lay->addWidget(grade_, 1);
    auto* linha = new QHBoxLayout;
    status_ = new QLabel(qs(status));
    linha->addWidget(status_, 1);
    voltar_ = new QPushButton(QStringLiteral("&Voltar"));
    // Without this, Voltar could become the dialog's default button and catch Enter.
    voltar_->setAutoDefault(false);
    linha->addWidget(voltar_);
    lay->addLayout(linha);
    // Only imoveis is connected. The two exclusive radios switch together, so each change of type
    // reloads once.
    connect(imoveis_, &QRadioButton::toggled, this, [this] { carrega(); });
    connect(grade_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { escolhe(i.row()); });
    connect(voltar_, &QPushButton::clicked, this, &QDialog::reject);
    // Runs after the connections so the first list is built the same way later reloads are.
    carrega();
    resize(520, 420);
}

void TFrmListaContas::carrega() {
    modelo_->setTable(modalidadesBaixa(pathAplic_, imoveis_->isChecked()));
    grade_->resizeColumnsToContents();
    // A first row is made current so Enter can choose without a prior click.
    if (modelo_->rowCount() > 0) grade_->setCurrentIndex(modelo_->index(0, 0));
}

void TFrmListaContas::escolhe(int linha) {
    // A row of -1 (no current index) or one past the end leaves the dialog open with nothing
    // chosen.
    if (linha < 0 || linha >= modelo_->rowCount()) return;
    // rowId maps the view row to the table row, and the stored value is that row's column 0.
    escolhido_ = modelo_->table().value(modelo_->rowId(linha), 0);
    accept();
}

bool TFrmListaContas::eventFilter(QObject* o, QEvent* e) {
    if (o == grade_ && teclaEnter(e)) {
        escolhe(grade_->currentIndex().row());
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- TFrmRelacionarBaixa

TFrmRelacionarBaixa::TFrmRelacionarBaixa(fb::Connection& conn, Interaction& ui,
                                         std::string pathAplic,
                                         const std::filesystem::path& pastaAuxiliar,
                                         QWidget* parent)
    : QDialog(parent),
      ui_(ui),
      pathAplic_(std::move(pathAplic)),
      edicao_(std::make_unique<EdicaoGrade>(descricaoTipoBaixa(), conn, ui)) {
    setObjectName(QStringLiteral("TFrmRelacionarBaixa"));
    setWindowTitle(QString::fromUtf8(
        "Relacionamento dos Tipos de Contas de Baixas Patrimoniais"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(aplicmt::ui::cabecalhoForm(QString::fromUtf8("Relação de Tipo de Baixas")));
    modelo_ = new aplicmt::ui::PacketTableModel(this);
    // Any field other than the two code fields gets the title "Descrição".
    modelo_->setTitulos([](const std::string& campo) -> std::string {
        if (campo == "CODIGO_TCE_BAI") return "Código TCE";
        if (campo == "CODIGO_BAI") return "Código";
        return "Descrição";
    });
    grade_ = new QTableView;
    grade_->setObjectName(QStringLiteral("Grade"));
    grade_->setModel(modelo_);
    grade_->setItemDelegate(new CoresBaixa(grade_, true));
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter handles F2 and refreshes the description after keyboard moves.
    grade_->installEventFilter(this);
    lay->addWidget(grade_, 1);
    auto* linhaTce = new QHBoxLayout;
    linhaTce->addWidget(new QLabel(QStringLiteral("TCE-MT: ")));
    tce_ = new QLabel;
    tce_->setObjectName(QStringLiteral("LabTCE"));
    linhaTce->addWidget(tce_, 1);
    lay->addLayout(linhaTce);
    auto* dicas = new QHBoxLayout;
    dicas->addWidget(new QLabel(QString::fromUtf8("Setas de Direção = Navegação")));
    dicas->addWidget(new QLabel(QStringLiteral("F2 - para Localizar Vinculo")));
    dicas->addStretch(1);
    salvar_ = new QPushButton(QStringLiteral("&Salvar"));
    voltar_ = new QPushButton(QStringLiteral("&Voltar"));
    salvar_->setAutoDefault(false);
    voltar_->setAutoDefault(false);
    dicas->addWidget(salvar_);
    dicas->addWidget(voltar_);
    lay->addLayout(dicas);

    // Clicks refresh the description; arrow keys reach mostraDescricao through the KeyRelease
    // branch of eventFilter.
    connect(grade_, &QTableView::clicked, this, [this] { mostraDescricao(); });
    connect(salvar_, &QPushButton::clicked, this, [this] {
        // The row is read before saving so the re-read grid returns to it. A false result from
        // salvaTiposBaixa leaves the grid as it was.
        const int linha = grade_->currentIndex().row();
        if (salvaTiposBaixa(*edicao_, ui_)) carregaGrade(linha);
    });
    connect(voltar_, &QPushButton::clicked, this, &TFrmRelacionarBaixa::reject);

    // The edit must be open and the auxiliary table loaded before carregaGrade, which reads
    // tabela() and describes row 0.
    edicao_->abrir();
    auxiliar_ = tiposBaixaAuxiliar(pastaAuxiliar, ui_);
    carregaGrade(0);
    resize(640, 460);
}

TFrmRelacionarBaixa::~TFrmRelacionarBaixa() = default;

void TFrmRelacionarBaixa::carregaGrade(int linha) {
    modelo_->setTable(edicao_->tabela());
    grade_->resizeColumnsToContents();
    if (modelo_->rowCount() > 0)
        grade_->setCurrentIndex(modelo_->index(std::clamp(linha, 0, modelo_->rowCount() - 1), 0));
    mostraDescricao();
}

void TFrmRelacionarBaixa::mostraDescricao() {
    // The grid row indexes edicao_'s table directly, so model rows and table rows are taken to be
    // in the same order.
    const int linha = grade_->currentIndex().row();
    const packet::Table& t = edicao_->tabela();
    if (linha < 0 || linha >= static_cast<int>(t.rowCount())) {
        tce_->clear();
        return;
    }
    // auxiliar_ may be empty, in which case descricaoTipoBaixa gets a null pointer.
    tce_->setText(qs(descricaoTipoBaixa(auxiliar_ ? &*auxiliar_ : nullptr,
                                        t.value(t.row(linha), t.field("CODIGO_TCE_BAI")))));
}

void TFrmRelacionarBaixa::escolheModalidade() {
    const int linha = grade_->currentIndex().row();
    const packet::Table& t = edicao_->tabela();
    if (linha < 0 || linha >= static_cast<int>(t.rowCount())) return;
    const packet::RowId id = t.row(linha);
    // The row's code and description become the status text of the list dialog, for example "3 -
    // Doação".
    const std::string status = std::string(t.text(id, t.field("CODIGO_BAI"))) + " - " +
                               std::string(t.text(id, t.field("DESCRICAO_BAI")));
    TFrmListaContas lista(pathAplic_, status, this);
    // A cancelled list or one closed with nothing chosen changes nothing.
    if (lista.exec() != QDialog::Accepted || !lista.escolhido()) return;
    if (defineModalidade(*edicao_, linha, *lista.escolhido())) carregaGrade(linha);
}

bool TFrmRelacionarBaixa::eventFilter(QObject* o, QEvent* e) {
    if (o == grade_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        escolheModalidade();
        return true;
    }
    // KeyRelease is used because the view moves the current row on the press. The event is not
    // consumed, so navigation still works.
    if (o == grade_ && e->type() == QEvent::KeyRelease) mostraDescricao();
    return QDialog::eventFilter(o, e);
}

void TFrmRelacionarBaixa::reject() {
    edicao_->fechar();  // drops what was not saved
    QDialog::reject();
}

}  // namespace aplicmt::registers::ui
