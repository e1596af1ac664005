/*
 * Implements the look-up dialogs that the register engine calls through QtEscolhas. The table is
 * put into a PacketTableModel and shown through a filtering proxy, and on confirmation the current
 * grid row is mapped back to its source row id. Each change in the filter box rebuilds a predicate
 * with filtroPesquisa and applies it again. The generic search filters on the column the user last
 * moved to, while the contract and amendment look-ups filter on two fixed columns at once.
 * QtEscolhas also answers the revenue and file choosers, and each returns nullopt when its dialog
 * is cancelled.
 */
#include "registers/ui/frm_pesquisa.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "data/ui/form_helpers.h"
#include "data/ui/packet_model.h"
#include "data/ui/qt_interaction.h"
#include "registers/ui/frm_config_receita.h"
#include "registers/ui/pintura_grade.h"

namespace aplicmt::registers::ui {

namespace {

// Filters the rows with a C++ predicate over the table: a quote typed is only a character.
class FiltroLinhas : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // An empty predicate lets every row through.
    std::function<bool(const packet::RowView&)> predicado;
    // The proxy cannot see a change to the predicate, so the filter must be run again over every
    // row after each assignment.
    void aplica() { invalidateFilter(); }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        if (!predicado) return true;
        // The source is always the PacketTableModel set in the constructor. rowId turns the model
        // row into the packet row id that the predicate reads.
        auto* m = static_cast<aplicmt::ui::PacketTableModel*>(sourceModel());
        return predicado(m->table().view(m->rowId(row)));
    }
};

// The dialog's established name by what it looks up.
const char* nomeDoDialogo(TipoEscolha tipo) {
    // Contrato and Aditivo share one name. Pesquisa, and any kind not listed, falls through to the
    // generic name.
    switch (tipo) {
        case TipoEscolha::Entidade: return "TFrmLocEmpresa";
        case TipoEscolha::Conselho: return "TFrmLocConselho";
        case TipoEscolha::Interna: return "TFrmLocInterno";
        case TipoEscolha::Responsavel: return "TFrmLocResp";
        case TipoEscolha::Orgao: return "TFrmLocOrgao";
        case TipoEscolha::Atividade: return "TFrmLocAtiv";
        case TipoEscolha::Contrato:
        case TipoEscolha::Aditivo: return "TFrmLocContrato";
        case TipoEscolha::Pesquisa: break;
    }
    return "TFrmPesquisar";
}

}  // namespace

FrmPesquisa::FrmPesquisa(TipoEscolha tipo, const std::string& titulo, const packet::Table& linhas,
                         QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromStdString(titulo));
    auto* lay = new QVBoxLayout(this);
    modelo_ = new aplicmt::ui::PacketTableModel(this);
    modelo_->setTitulos([](const std::string& campo) { return legendaColuna(campo); });
    modelo_->setTable(linhas);
    proxy_ = new FiltroLinhas(this);
    proxy_->setSourceModel(modelo_);
    setObjectName(nomeDoDialogo(tipo));
    // Only these kinds and Pesquisa get a filter box. For the others filtro_ stays null and filtra
    // returns at once.
    if (tipo == TipoEscolha::Contrato || tipo == TipoEscolha::Aditivo) {
        // Contracts by code or object, amendments by term or description.
        const bool contrato = tipo == TipoEscolha::Contrato;
        // Field indexes are looked up by name in the table given, one for the code or term and one
        // for the object or description.
        colunasDuplas_ = {linhas.field(contrato ? "CODIGO" : "TERMO"),
                          linhas.field(contrato ? "OBJETO" : "DESCRICAO")};
        lay->addWidget(new QLabel(QString::fromUtf8(contrato ? "Persquise por Código ou Objeto"
                                                             : "Persquise por Termo ou Descrição")));
        filtro_ = new QLineEdit;
        filtro_->setObjectName("EdtFiltro");
        lay->addWidget(filtro_);
        connect(filtro_, &QLineEdit::textChanged, this, [this] { filtra(); });
    } else if (tipo == TipoEscolha::Pesquisa) {
        lay->addWidget(new QLabel(QString::fromUtf8(
            "Digite abaixo para Filtrar... (Para pesquisar outras colunas basta clicar na coluna "
            "desejada e digitar)")));
        filtro_ = new QLineEdit;
        filtro_->setObjectName("EdtFiltro");
        lay->addWidget(filtro_);
        connect(filtro_, &QLineEdit::textChanged, this, [this] { filtra(); });
    }
    grade_ = new QTableView;
    grade_->setObjectName("Grade");
    grade_->setModel(proxy_);
    grade_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setItemDelegate(new PinturaGrade(grade_));
    lay->addWidget(grade_);
    // The column caption and the filter that follows the current column belong only to the generic
    // search.
    if (filtro_ && colunasDuplas_.empty()) {
        pesquisando_ = new QLabel;
        lay->addWidget(pesquisando_);
        defineColunaFiltro(0);
        connect(grade_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& i) {
                    // filtra itself sets the current cell in coluna_. The column check keeps that
                    // move, and any row move, from filtering again.
                    if (i.isValid() && i.column() != coluna_) defineColunaFiltro(i.column());
                });
    }
    auto* botoes = new QHBoxLayout;
    auto* ok = new QPushButton("Confirmar");
    auto* cancela = new QPushButton("Cancelar");
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancela);
    lay->addLayout(botoes);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(grade_, &QTableView::doubleClicked, this, &QDialog::accept);
    // The first row starts as current, so Confirmar with no click returns row 0.
    if (proxy_->rowCount()) grade_->setCurrentIndex(proxy_->index(0, 0));
    resize(720, 420);
    aplicmt::ui::ajustaLarguraJanela(this, grade_, 720);
    aplicmt::ui::ajustaColunas(grade_);
}

void FrmPesquisa::defineColunaFiltro(int coluna) {
    coluna_ = coluna;
    // A table with no fields shows an empty caption instead of indexing the empty field list.
    if (pesquisando_)
        pesquisando_->setText(
            "Pesquisando por " +
            QString::fromStdString(modelo_->table().fieldCount()
                                       ? legendaColuna(modelo_->table().fields()[coluna].name)
                                       : std::string()));
    filtra();
}

void FrmPesquisa::filtra() {
    if (!filtro_) return;
    auto* f = static_cast<FiltroLinhas*>(proxy_);
    if (!colunasDuplas_.empty()) {
        // A row passes when either column matches. If either predicate comes back empty, no
        // predicate is set and every row shows.
        auto a = filtroPesquisa(modelo_->table(), colunasDuplas_[0], filtro_->text().toStdString());
        auto b = filtroPesquisa(modelo_->table(), colunasDuplas_[1], filtro_->text().toStdString());
        f->predicado = a && b ? [a, b](const packet::RowView& r) { return a(r) || b(r); }
                              : std::function<bool(const packet::RowView&)>{};
    } else {
        f->predicado = filtroPesquisa(modelo_->table(), coluna_, filtro_->text().toStdString());
    }
    f->aplica();
    // The first row that remains is the one Confirmar returns.
    if (proxy_->rowCount() > 0)
        grade_->setCurrentIndex(proxy_->index(0, coluna_));
    else
        grade_->setCurrentIndex({});
}

int FrmPesquisa::linhasVisiveis() const {
    return proxy_->rowCount();
}

std::optional<packet::RowId> FrmPesquisa::escolhida() const {
    const QModelIndex i = grade_->currentIndex();
    if (!i.isValid()) return std::nullopt;
    // The proxy row is mapped to the source row before taking the id. When the filter has left no
    // rows, there is no current index and the result is nullopt.
    return modelo_->rowId(proxy_->mapToSource(i).row());
}

std::optional<packet::RowId> QtEscolhas::escolhe(TipoEscolha tipo, const std::string& titulo,
                                                 const packet::Table& linhas) {
    FrmPesquisa f(tipo, titulo, linhas, parent_);
    if (f.exec() != QDialog::Accepted) return std::nullopt;
    return f.escolhida();
}

std::optional<std::string> QtEscolhas::escolheReceita(fb::Connection& conn) {
    // The revenue look-up's messages go through a QtInteraction with the same parent.
    aplicmt::ui::QtInteraction mensagens(parent_);
    FrmLocReceita f(conn, mensagens, parent_);
    if (f.exec() != QDialog::Accepted) return std::nullopt;
    return f.codre();
}

std::optional<std::string> QtEscolhas::escolheArquivo(const std::string& filtro) {
    // "Arquivos PDF|*.PDF" as the dialog writes it: "Arquivos PDF (*.PDF *.pdf)".
    const auto barra = filtro.find('|');
    // With no bar, substr takes the whole text as the filter name and no mask is added.
    QString nome = QString::fromStdString(filtro.substr(0, barra));
    if (barra != std::string::npos) {
        const QString mascara = QString::fromStdString(filtro.substr(barra + 1));
        // The lower-case copy of the mask lets files with lower-case extensions match as well.
        nome += " (" + mascara + " " + mascara.toLower() + ")";
    }
    const QString f = QFileDialog::getOpenFileName(parent_, {}, {}, nome);
    // An empty name means the file dialog was cancelled.
    if (f.isEmpty()) return std::nullopt;
    return f.toStdString();
}

}  // namespace aplicmt::registers::ui
