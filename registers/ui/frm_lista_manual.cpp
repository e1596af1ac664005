/*
 * Builds the manual-entry window: a read-only tree filled from itensListaManual(), where a
 * double-click on a node runs abreItem. abreItem ignores nodes with children. For a leaf, it first
 * asks the pastaAplic callback for the court-table folder, then finds the item by its displayed
 * text. It then sends the item, by code or action, to the unit grid editor, the active-debt form,
 * a named form, a register dialog or the item's own message. Each dialog opens modally, and the
 * tree gets the focus back afterwards.
 */
#include "registers/ui/frm_lista_manual.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "data/ui/form_helpers.h"
#include "registers/cadastros.h"
#include "registers/divida_ativa.h"
#include "registers/lista_manual.h"
#include "registers/ui/frm_divida_ativa.h"
#include "registers/ui/formularios_lista.h"
#include "registers/ui/frm_edicao_grade.h"
#include "registers/ui/frm_pesquisa.h"
#include "registers/ui/frm_registro.h"

namespace aplicmt::registers::ui {

// The connection comes from a callback, so each item opens on whatever connection the callback
// returns at that moment.
FrmListaManual::FrmListaManual(std::function<fb::Connection&()> conexao, Interaction& ui,
                               std::function<std::string()> pastaAplic, QWidget* parent)
    : QWidget(parent), conexao_(std::move(conexao)), ui_(ui), pastaAplic_(std::move(pastaAplic)) {
    setObjectName("TFrmListaManual");
    setWindowTitle(QString::fromUtf8("Lançamentos Manuais"));
    auto* lay = new QVBoxLayout(this);
    auto* cab = aplicmt::ui::cabecalhoForm(QString::fromUtf8(
        "Lista de Itens para Lançamentos de Registros Manuais Referente ao APLIC"));
    lay->addWidget(cab);
    arvore_ = new QTreeWidget;
    arvore_->setHeaderHidden(true);
    arvore_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    arvore_->setExpandsOnDoubleClick(true);
    // The last group node seen. A level-1 item goes under it, for example group A, x, y, group B,
    // z puts x and y under A and z under B. A level-1 item before any group becomes a top-level
    // node.
    QTreeWidgetItem* grupo = nullptr;
    for (const auto& i : itensListaManual()) {
        const QString texto = QString::fromStdString(i.texto());
        QTreeWidgetItem* n = (i.nivel == 1 && grupo) ? new QTreeWidgetItem(grupo, {texto})
                                                     : new QTreeWidgetItem(arvore_, {texto});
        // Only group items move the anchor, so a plain top-level item between groups does not end
        // the current group.
        if (i.acao == AcaoItem::Grupo) grupo = n;
    }
    lay->addWidget(arvore_, 1);
    lay->addWidget(new QLabel(QString::fromUtf8(
        "Clique duplo para abrir os itens com uma \">\" seta. Os Itens com 2 setas \">>\", "
        "clique simples para abrir mais opções.")));
    // Groups expand through setExpandsOnDoubleClick, and abreItem returns at once for them.
    connect(arvore_, &QTreeWidget::itemDoubleClicked, this, [this] { abreItem(); });
}

void FrmListaManual::abreItem() {
    QTreeWidgetItem* n = arvore_->currentItem();
    if (!n) {
        ui_.show({"Atenção", BoxIcon::Warning, "Clique duas vezes para abrir o item escolhido!"});
        return;
    }
    // Nodes with children only expand or collapse.
    if (n->childCount() > 0) return;
    const std::string pasta = pastaAplic_();
    // An empty folder means the callback has already explained why to the user.
    if (pasta.empty()) return;
    // The lookup is by text, so the node text must equal the item's texto().
    const ItemLista* item = itemDoTexto(n->text(0).toStdString());
    if (!item) {
        ui_.show({"Atenção", BoxIcon::Warning, "Item de Menu não Encontrado. Contate o Suporte!"});
    } else if (item->codigo == "07.00") {
        std::unique_ptr<FrmEdicaoGrade> form(criaUnidOrc(conexao_(), ui_, this));
        form->exec();
    } else if (const DescricoesDivida* dd = dividaAtivaDoItem(item->codigo)) {
        QtEscolhas escolhas(this);
        FrmDividaAtiva form(*dd, conexao_(), ui_, escolhas, pasta, this);
        form.exec();
    } else if (item->acao == AcaoItem::Formulario) {
        abreFormulario(item->codigo, conexao_(), ui_, pasta, this);
    } else if (item->acao == AcaoItem::Cadastro) {
        // A register item with no description opens nothing.
        if (const Descricao* d = cadastroDoItem(item->codigo)) {
            QtEscolhas escolhas(this);
            FrmRegistro form(*d, conexao_(), ui_, escolhas, pasta, this);
            form.exec();
        }
    } else {
        ui_.show(item->mensagem);
    }
    arvore_->setFocus();
}

}  // namespace aplicmt::registers::ui
