/*
 * Shows a read-only appropriation list filtered by entity type and month. The constructor builds
 * the grid over a ModeloGrade behind a sorting proxy, reads the initial filter, fills both combos
 * from it and loads the first table through AbreTabela. Only after that are the combos enabled and
 * wired, so filling them triggers no reloads. Each later combo change copies both indexes into
 * filtro_ and reloads the table.
 */
#include "registers/ui/frm_dotacao.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "data/ui/form_helpers.h"
#include "registers/ui/modelo_grade.h"
#include "registers/ui/pintura_grade.h"

namespace aplicmt::registers::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Numbers and dates sort by value, not by their text.
class OrdemDotacao : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    // Compares the values behind the cells rather than their text. A null sorts before a non-null,
    // and two nulls count as equal. Integer, Date and Other fields compare as int, date serial and
    // decimal. Any conversion error, or any other field class, falls back to comparing strings.
    // For example, 9 sorts before 10 as Integer, while "10" sorts before "9" as text.
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
        const auto* m = static_cast<const ModeloGrade*>(sourceModel());
        const int f = m->campo(a.column());
        // A column with no backing field compares every pair as equal, so sorting on it keeps the
        // rows as they are.
        if (f < 0) return false;
        const packet::Table& t = *m->tabela();
        const Value x = t.value(t.row(a.row()), f), y = t.value(t.row(b.row()), f);
        if (x.isNull() || y.isNull()) return x.isNull() && !y.isNull();
        try {
            switch (t.fields()[f].fieldClass) {
                case packet::FieldClass::Integer:
                    return x.asInt() < y.asInt();
                case packet::FieldClass::Date:
                    return x.asDate().serial() < y.asDate().serial();
                case packet::FieldClass::Other:
                    return x.asDecimal() < y.asDecimal();
                default:
                    break;
            }
        } catch (const std::exception&) {
        }
        return x.asString() < y.asString();
    }
};

}  // namespace

FrmDotacao::FrmDotacao(fb::Connection& conn, Interaction& ui, std::string pastaDados,
                       QWidget* parent)
    : QDialog(parent), conn_(conn), ui_(ui) {
    setObjectName("TFrmDotacao");
    setWindowTitle(QStringLiteral("TCE - MT"));
    auto* lay = new QVBoxLayout(this);
    auto* cab = aplicmt::ui::cabecalhoForm(
        QStringLiteral("Parametrizar Tipo de Alteração Orçamentária para Dotação"));
    lay->addWidget(cab);
    auto* filtros = new QFormLayout;
    comboEnt_ = new QComboBox;
    comboEnt_->setObjectName("ComboTipoENT");
    comboMes_ = new QComboBox;
    comboMes_->setObjectName("ComboMes");
    // Both combos stay disabled while they are filled and the first table is read.
    for (auto* c : {comboEnt_, comboMes_}) c->setEnabled(false);
    filtros->addRow(QStringLiteral("Tipo de Entidade"), comboEnt_);
    filtros->addRow(QStringLiteral("Periodo"), comboMes_);
    lay->addLayout(filtros);

    std::vector<ModeloGrade::Coluna> colunas;
    for (const auto& c : colunasDotacao()) colunas.push_back({c.coluna, c.titulo, c.valor});
    modelo_ = new ModeloGrade(std::move(colunas), this);
    auto* ordem = new OrdemDotacao(this);
    ordem->setSourceModel(modelo_);
    grade_ = new QTableView;
    grade_->setObjectName("Grade");
    grade_->setModel(ordem);
    aplicmt::ui::ajustaColunas(grade_);
    grade_->setItemDelegate(new PinturaGrade(grade_));
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSortingEnabled(true);
    // An indicator of -1 starts with no sorted column, so rows keep the query's order until a
    // header is clicked.
    grade_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    lay->addWidget(grade_, 1);
    auto* nota = new QLabel(QStringLiteral("Esta correlação é referente ao XML Alteracao_LOA"));
    nota->setStyleSheet("color: red;");
    lay->addWidget(nota);
    auto* botoes = new QHBoxLayout;
    // The types are those the accounting system stored: nothing here enables saving.
    gravar_ = new QPushButton(QStringLiteral("Gravar"));
    gravar_->setObjectName("BtnGravar");
    gravar_->setEnabled(false);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"));
    fechar->setObjectName("BtnFechar");
    botoes->addStretch();
    botoes->addWidget(gravar_);
    botoes->addWidget(fechar);
    lay->addLayout(botoes);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 600);

    // If the filter read fails, the error is shown and filtro_ keeps its default value; its entity
    // and month indexes still select the combo items below.
    try {
        filtro_ = lerFiltroDotacao(conn_, pastaDados);
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    for (const auto& e : filtro_.entidades) comboEnt_->addItem(qs(e).toUpper());
    for (const auto& m : mesesDotacao()) comboMes_->addItem(qs(m).toUpper());
    // These index changes happen before the signals are connected, so they do not call AbreTabela
    // a second time.
    comboEnt_->setCurrentIndex(filtro_.entidade);
    comboMes_->setCurrentIndex(filtro_.mes);
    AbreTabela();
    for (auto* c : {comboEnt_, comboMes_}) {
        c->setEnabled(true);
        // Both indexes are copied whichever combo changed, so filtro_ always matches what the
        // screen shows.
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            filtro_.entidade = comboEnt_->currentIndex();
            filtro_.mes = comboMes_->currentIndex();
            AbreTabela();
        });
    }
}

void FrmDotacao::AbreTabela() {
    try {
        dados_ = abreDotacoes(conn_, filtro_);
    } catch (const std::exception& e) {
        // Clearing dados_ on failure keeps the grid from showing the previous filter's rows.
        dados_ = {};
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    // setTabela is called again after each reassignment of dados_ so the model picks up the new
    // table.
    modelo_->setTabela(&dados_.tabela);
}

}  // namespace aplicmt::registers::ui
