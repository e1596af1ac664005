/*
 * Puts a PpaExecucao on screen; the dialog owns it, and it holds the rows, the mode and the save
 * logic. The dialog only turns widget events into calls on it and then shows its data again.
 * Choosing an entity and a period loads rows through escolhePeriodo. Alterar enters edit mode,
 * each keystroke in the two percentage fields goes straight to the object, and Confirmar or Fechar
 * ends the edit. After these calls, carregaGrade copies the object's current rows into a fresh
 * grid table, and atualiza enables widgets by mode and shows the current row's percentages again.
 */
#include "registers/ui/frm_ppa_execucao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "data/funcoes.h"
#include "data/ui/form_helpers.h"
#include "data/ui/packet_model.h"
#include "registers/consulta.h"

namespace aplicmt::registers::ui {

namespace {
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

TFrmPPAExecucao::TFrmPPAExecucao(fb::Connection& conn, Interaction& ui, Escolhas& escolhas,
                                 const std::filesystem::path& arquivo, QWidget* parent)
    : QDialog(parent),
      conn_(conn),
      ui_(ui),
      escolhas_(escolhas),
      execucao_(std::make_unique<PpaExecucao>(conn, ui, arquivo)) {
    setObjectName(QStringLiteral("TFrmPPAExecucao"));
    setWindowTitle(QString::fromUtf8("Lançamento de PPA Execução (Quadrimestral)"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(aplicmt::ui::cabecalhoForm(
        QString::fromUtf8("Lançamento de PPA Execução (Quadrimestral)")));
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Entidade")));
    entidade_ = new QLineEdit;
    entidade_->setObjectName(QStringLiteral("EdtEntidade"));
    aplicmt::ui::soDigitos(entidade_);
    entidade_->setMaximumWidth(80);
    topo->addWidget(entidade_);
    pesquisa_ = new QPushButton(QStringLiteral("..."));
    pesquisa_->setAutoDefault(false);
    topo->addWidget(pesquisa_);
    nome_ = new QLabel;
    topo->addWidget(nome_, 1);
    periodo_ = new QComboBox;
    periodo_->setObjectName(QStringLiteral("CbPeriodo"));
    for (const auto& p : periodosPpa()) periodo_->addItem(qs(p));
    // No period is chosen at first. activated fires only on a user choice, even a repeat of the
    // same period, so the calculation can be asked for again.
    periodo_->setCurrentIndex(-1);
    topo->addWidget(periodo_);
    lay->addLayout(topo);
    refazer_ = new QCheckBox(QStringLiteral("Refazer os Calculos do Periodo Selecionado"));
    lay->addWidget(refazer_);
    modelo_ = new aplicmt::ui::PacketTableModel(this);
    grade_ = aplicmt::ui::gradeDeLinhas(modelo_, QStringLiteral("Grade"));
    lay->addWidget(grade_, 1);
    auto* form = new QFormLayout;
    financeira_ = new QLineEdit;
    fisica_ = new QLineEdit;
    form->addRow(QStringLiteral("% Meta Financeira"), financeira_);
    form->addRow(QString::fromUtf8("% Meta Física"), fisica_);
    lay->addLayout(form);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    alterar_ = new QPushButton(QStringLiteral("&Alterar"));
    confirmar_ = new QPushButton(QStringLiteral("&Confirmar"));
    fechar_ = new QPushButton(QStringLiteral("Fecha&r"));
    for (QPushButton* b : {alterar_, confirmar_, fechar_}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);

    connect(entidade_, &QLineEdit::editingFinished, this, [this] { confereEntidade(); });
    connect(pesquisa_, &QPushButton::clicked, this, [this] {
        const Consulta c =
            executaConsulta(conn_, "SELECT EMPRESA,NOME FROM TABEMPRESA ORDER BY EMPRESA");
        if (auto id = escolhas_.escolhe(TipoEscolha::Entidade, "Pesquisa Entidades", c.tabela)) {
            entidade_->setText(qs(c.tabela.value(*id, 0).asString()));
            nome_->setText(qs(c.tabela.value(*id, 1).asString()));
        }
    });
    connect(periodo_, &QComboBox::activated, this, [this] { escolhePeriodo(); });
    auto percentual = [this](QLineEdit* e, const char* coluna) {
        connect(e, &QLineEdit::textEdited, this, [this, coluna](const QString& t) {
            // A comma is accepted as decimal separator: "12,5" becomes 12.5. Text that does not
            // parse, blank included, sends a null value.
            const auto d = Decimal::parse(AllTrim(SubstituiChar(t.toStdString(), ',', '.')));
            execucao_->define(coluna, d ? Value(d->toDouble()) : Value());
        });
    };
    percentual(financeira_, "PPAEX_PercMetaFinanceira");
    percentual(fisica_, "PPAEX_PercMetaFisica");
    connect(alterar_, &QPushButton::clicked, this, [this] {
        // With no current row, the index is -1 and is clamped to 0, so the first row is altered.
        if (execucao_->alterar(std::max(0, grade_->currentIndex().row()))) atualiza();
    });
    connect(confirmar_, &QPushButton::clicked, this, [this] {
        // The row is read before confirming because carregaGrade replaces the model's table, and
        // it is selected again afterwards.
        const int linha = grade_->currentIndex().row();
        if (execucao_->confirmar()) {
            carregaGrade();
            grade_->selectRow(linha);
        }
    });
    connect(fechar_, &QPushButton::clicked, this, [this] {
        // When fechar() returns true the dialog closes. Otherwise it was the edit's cancel, and
        // the grid is reloaded to show the object's values.
        if (execucao_->fechar()) {
            accept();
            return;
        }
        carregaGrade();
    });
    carregaGrade();
    resize(820, 520);
}

TFrmPPAExecucao::~TFrmPPAExecucao() = default;

void TFrmPPAExecucao::confereEntidade() {
    const auto n = Decimal::parse(AllTrim(entidade_->text().toStdString()));
    // The check runs only for a non-empty code in navigation mode.
    if (entidade_->text().trimmed().isEmpty() || execucao_->modo() != Modo::Navegacao) return;
    // Only a whole number is queried. Text such as "12.5" or letters gives no rows and so opens
    // the look-up.
    const auto rows = n && n->scale == 0
                          ? conn_.query("select empresa,nome from TABEMPRESA where empresa = ?",
                                        {Value(n->units)})
                          : std::vector<fb::Row>{};
    if (!rows.empty()) {
        nome_->setText(qs(rows[0][1].asString()));
        return;
    }
    nome_->clear();
    // Clicking the search button runs the same look-up as pressing it.
    pesquisa_->click();
}

void TFrmPPAExecucao::escolhePeriodo() {
    const auto n = Decimal::parse(AllTrim(entidade_->text().toStdString()));
    std::optional<int64_t> ent;
    if (n && n->scale == 0) ent = n->units;
    // Focus goes to the entity field only when the period was refused and there is no valid entity
    // code.
    if (!execucao_->escolhePeriodo(ent, periodo_->currentIndex(), refazer_->isChecked()) && !ent)
        entidade_->setFocus();
    carregaGrade();
}

void TFrmPPAExecucao::carregaGrade() {
    // A new table with the grid's fields gets only the rows that linhas() lists. Cells are copied
    // by column position, so column c of dados() lands in column c here, and null cells stay
    // unset.
    packet::Table t(camposPpaExecucao());
    const packet::Table& d = execucao_->dados();
    for (packet::RowId id : execucao_->linhas()) {
        const packet::RowId r = t.append();
        for (int c = 0; c < d.fieldCount(); ++c)
            if (!d.isNull(id, c)) t.set(r, c, d.value(id, c));
    }
    modelo_->setTable(std::move(t));
    // Row 0 becomes current only when nothing is current yet.
    if (modelo_->rowCount() > 0 && !grade_->currentIndex().isValid()) grade_->selectRow(0);
    atualiza();
}

void TFrmPPAExecucao::atualiza() {
    const bool nav = execucao_->modo() == Modo::Navegacao;
    entidade_->setEnabled(nav);
    pesquisa_->setEnabled(nav);
    periodo_->setEnabled(nav);
    refazer_->setEnabled(nav);
    alterar_->setEnabled(nav);
    confirmar_->setEnabled(!nav);
    // In edit mode the same button reads Cancelar, and execucao_->fechar() decides what it does.
    fechar_->setText(nav ? QStringLiteral("Fecha&r") : QStringLiteral("Cancela&r"));
    aplicmt::ui::pintaCampo(financeira_, !nav);
    aplicmt::ui::pintaCampo(fisica_, !nav);
    const int linha = grade_->currentIndex().row();
    const packet::Table& t = modelo_->table();
    auto texto = [&](const char* c) {
        // With no valid current row, both percentage fields are cleared.
        return linha < 0 || linha >= modelo_->rowCount()
                   ? QString()
                   : qs(std::string(t.text(modelo_->rowId(linha), t.field(c))));
    };
    financeira_->setText(texto("PPAEX_PercMetaFinanceira"));
    fisica_->setText(texto("PPAEX_PercMetaFisica"));
}

void TFrmPPAExecucao::reject() {
    // Esc closes only in navigation mode, so an edit must end through Confirmar or Cancelar.
    if (execucao_->modo() == Modo::Navegacao) QDialog::reject();
}

}  // namespace aplicmt::registers::ui
