/*
 * Builds the in-place editing grid for organ types or budget-unit laws, driving an EdicaoGrade
 * that holds the table, the current row and the browse or edit mode. The model's editavel and
 * define hooks send every cell edit to EdicaoGrade. Each action (Alterar, Confirmar, Fechar and
 * F3) calls EdicaoGrade and then atualiza. atualiza copies the table, current row and mode back
 * into the buttons, edit triggers and F3 hint. The constructor ends with abrir, so the data has
 * been read by the time the window is returned. When the caller passes no Escolhas, the window
 * creates and owns a QtEscolhas.
 */
#include "registers/ui/frm_edicao_grade.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "data/ui/form_back.h"
#include "data/ui/form_helpers.h"
#include "registers/ui/frm_pesquisa.h"
#include "registers/ui/modelo_grade.h"
#include "registers/ui/pintura_grade.h"

namespace aplicmt::registers::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// porOrgao picks the four organ columns, with extra settings on the type column; otherwise it
// picks the four law columns.
std::vector<ModeloGrade::Coluna> colunasDe(const DescricaoGrade& d) {
    if (d.porOrgao)
        return {{"PODER", "PODER"},
                {"ORGAO", "Orgão"},
                {"NOME_ORGAO", "Nome do Orgão"},
                {"CODAUDESP", "Tipo", false, QColor(192, 220, 192)}};
    return {{"CODLO", "Unid.Orçam."},
            {"NOME", "Nome"},
            {"LEI_NUMERO", "Lei"},
            {"DT_LEI", "Data da Lei"}};
}

}  // namespace

FrmEdicaoGrade::FrmEdicaoGrade(const DescricaoGrade& d, fb::Connection& conn, Interaction& ui,
                               Escolhas* escolhas, std::function<std::string()> pastaAplic,
                               QWidget* parent)
    : QDialog(parent),
      edicao_(std::make_unique<EdicaoGrade>(d, conn, ui)),
      ui_(ui),
      proprias_(escolhas ? nullptr : std::make_unique<QtEscolhas>(this)),
      escolhas_(escolhas ? *escolhas : *proprias_),
      pastaAplicFn_(std::move(pastaAplic)) {
    setObjectName(qs(d.classe));
    setWindowTitle(QStringLiteral("TCE - MT"));
    auto* lay = new QVBoxLayout(this);
    auto* cab = aplicmt::ui::cabecalhoForm(qs(d.cabecalho));
    lay->addWidget(cab);

    auto* topo = new QHBoxLayout;
    alterar_ = new QPushButton(QStringLiteral("&Alterar"));
    alterar_->setObjectName("BtnAlterar");
    topo->addWidget(alterar_);
    if (d.porOrgao) {
        labTecla_ = new QLabel(QStringLiteral("Tecle F3 para Pesquisa"));
        labTecla_->setObjectName("LabTecla");
        // Hidden at start; atualiza shows it only in edit mode.
        labTecla_->hide();
        topo->addWidget(labTecla_);
    }
    topo->addStretch();
    lay->addLayout(topo);

    grade_ = new QTableView;
    grade_->setObjectName("Grade");
    modelo_ = new ModeloGrade(colunasDe(d), this);
    // Whether a cell may be typed, and what happens to a typed value, are both decided by
    // EdicaoGrade by column name.
    modelo_->editavel = [this](const std::string& c) { return edicao_->editavel(c); };
    modelo_->define = [this](int linha, const std::string& c, const Value& v) {
        return edicao_->define(linha, c, v);
    };
    grade_->setModel(modelo_);
    aplicmt::ui::ajustaColunas(grade_);
    if (d.porOrgao) {
        grade_->setItemDelegate(new EditorGrade(grade_));
        grade_->setStyleSheet(
            "QTableView { selection-background-color: rgb(247, 222, 156); selection-color: black; "
            "}");
    } else {
        // The unit laws' grid is painted as the registers'; the date takes its mask.
        grade_->setItemDelegate(new PinturaGrade(grade_));
        // In the law layout, columns 2 and 3 are LEI_NUMERO and DT_LEI. They get the editor, while
        // the other columns keep the register painting.
        grade_->setItemDelegateForColumn(3, new EditorGrade(grade_));
        grade_->setItemDelegateForColumn(2, new EditorGrade(grade_));
    }
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid starts read-only; atualiza switches it to AllEditTriggers only in edit mode.
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter catches F3 on the grid before the view handles it.
    grade_->installEventFilter(this);
    lay->addWidget(grade_, 1);
    // Moving the cursor updates EdicaoGrade's current row; invalid indexes are ignored.
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                if (i.isValid()) edicao_->posiciona(i.row());
            });
    if (d.porOrgao) {
        connect(grade_, &QTableView::doubleClicked, this, [this] {
            // A double click enters edit mode only from browse mode.
            if (edicao_->modo() == Modo::Navegacao) alterar();
        });
        lay->addWidget(new QLabel(QStringLiteral("Recurso utilizado no XML ORGAO_TIPO")));
    }

    auto* botoes = new QHBoxLayout;
    confirmar_ = new QPushButton(QStringLiteral("Confirmar"));
    confirmar_->setObjectName("BtnConfirmar");
    fechar_ = new QPushButton(QStringLiteral("Fecha&r"));
    fechar_->setObjectName("BtnFechar");
    botoes->addStretch();
    botoes->addWidget(confirmar_);
    botoes->addWidget(fechar_);
    lay->addLayout(botoes);
    connect(alterar_, &QPushButton::clicked, this, [this] { alterar(); });
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(fechar_, &QPushButton::clicked, this, [this] { fechar(); });
    resize(760, 520);
    abrir();
}

FrmEdicaoGrade::~FrmEdicaoGrade() = default;

void FrmEdicaoGrade::abrir() {
    // processEvents lets the wait form paint before the blocking read.
    aplicmt::ui::FrmAguarde espera(this);
    espera.show();
    QCoreApplication::processEvents();
    try {
        edicao_->abrir();
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    // The court-table folder is fetched only for organ types and only when a provider was given;
    // otherwise pathAplic_ keeps its value.
    if (tipoOrgao() && pastaAplicFn_) pathAplic_ = pastaAplicFn_();
    atualiza();
}

void FrmEdicaoGrade::atualiza() {
    // The row is read before the model is reset so the cursor can be put back on it; -1 leaves the
    // cursor where the reset put it.
    const int linha = edicao_->atual();
    modelo_->setTabela(&edicao_->tabela());
    const bool edicao = edicao_->modo() == Modo::Edicao;
    alterar_->setEnabled(!edicao);
    confirmar_->setEnabled(edicao);
    fechar_->setEnabled(true);
    fechar_->setText(edicao ? QStringLiteral("Cancela&r") : QStringLiteral("Fecha&r"));
    if (labTecla_) labTecla_->setVisible(edicao);
    grade_->setEditTriggers(edicao ? QAbstractItemView::AllEditTriggers
                                   : QAbstractItemView::NoEditTriggers);
    if (linha >= 0) grade_->setCurrentIndex(modelo_->index(linha, 0));
}

void FrmEdicaoGrade::alterar() {
    // When EdicaoGrade refuses to enter edit mode, the screen is left unchanged.
    if (!edicao_->alterar()) return;
    atualiza();
    // The cursor on the first column the user may type.
    for (int c = 0; c < modelo_->columnCount(); ++c)
        if (edicao_->editavel(modelo_->coluna(c).nome)) {
            // std::max puts the cursor on row 0 when there is no current row (-1).
            grade_->setCurrentIndex(modelo_->index(std::max(0, edicao_->atual()), c));
            break;
        }
    grade_->setFocus();
}

void FrmEdicaoGrade::confirmar() {
    // A cell still being typed is posted first.
    if (QWidget* w = grade_->indexWidget(grade_->currentIndex())) w->clearFocus();
    grade_->setFocus();
    try {
        edicao_->confirmar();
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    // atualiza runs whether or not confirmar threw, so the buttons match whatever mode EdicaoGrade
    // is left in.
    atualiza();
}

void FrmEdicaoGrade::fechar() {
    bool fecha = false;
    try {
        fecha = edicao_->fechar();
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    if (fecha) {
        accept();
        return;
    }
    // When closing is refused, the window stays open and is refreshed, for example to show the
    // browse-mode buttons again.
    atualiza();
}

void FrmEdicaoGrade::reject() {
    // Esc and the close box are ignored outside browse mode.
    if (edicao_->modo() == Modo::Navegacao) QDialog::reject();
}

bool FrmEdicaoGrade::eventFilter(QObject* o, QEvent* e) {
    // F3 on the grid is consumed for organ types in both modes, so it never reaches the view or a
    // cell editor; other keys pass through.
    if (o == grade_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3 && tipoOrgao()) {
        // Only while editing; in browse mode F3 does nothing.
        if (edicao_->modo() == Modo::Edicao) {
            try {
                escolheTipoOrgao(*edicao_, pathAplic_, escolhas_);
            } catch (const std::exception& ex) {
                ui_.show({"Erro", BoxIcon::Error, ex.what()});
            }
            atualiza();
        }
        return true;
    }
    return QDialog::eventFilter(o, e);
}

FrmEdicaoGrade* criaTipoOrgao(fb::Connection& conn, Interaction& ui,
                              std::function<std::string()> pastaAplic, QWidget* parent,
                              Escolhas* escolhas) {
    return new FrmEdicaoGrade(descricaoTipoOrgao(), conn, ui, escolhas, std::move(pastaAplic),
                              parent);
}

// Unit laws get the window's own chooser and no court-table folder.
FrmEdicaoGrade* criaUnidOrc(fb::Connection& conn, Interaction& ui, QWidget* parent) {
    return new FrmEdicaoGrade(descricaoUnidOrc(), conn, ui, nullptr, {}, parent);
}

}  // namespace aplicmt::registers::ui
