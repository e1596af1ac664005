/*
 * Builds the active-debt dialog around a DividaAtiva object, which does the work while the dialog
 * only shows it. Three embedded FrmRegistro sections are used: the inscription on top, and the
 * write-off and execution sections on two tabs. Each section forwards its button presses to
 * DividaAtiva through botao, and its change notice runs mudou, which resynchronises DividaAtiva
 * and redraws every section and the closing caption. Data is opened in the constructor, and
 * failures are shown through Interaction without stopping construction. The window closes only
 * when DividaAtiva::fechar agrees.
 */
#include "registers/ui/frm_divida_ativa.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/ui/form_helpers.h"
#include "registers/ui/frm_registro.h"

namespace aplicmt::registers::ui {

FrmDividaAtiva::FrmDividaAtiva(const DescricoesDivida& d, fb::Connection& conn, Interaction& ui,
                               Escolhas& escolhas, std::string pathAplic, QWidget* parent)
    : QDialog(parent),
      divida_(std::make_unique<DividaAtiva>(d, conn, ui, escolhas, std::move(pathAplic))),
      ui_(ui) {
    setObjectName(QString::fromStdString(d.classe));
    setWindowTitle(QString::fromStdString(d.cabecalho));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(aplicmt::ui::cabecalhoForm(QString::fromStdString(d.cabecalho)));

    // Each section gets three callbacks: button presses go to botao tagged with the section, the
    // locked state is read from divida_->bloqueada, and the change notice runs mudou.
    auto parte = [this](Secao s, const char* nome) {
        auto* f = new FrmRegistro(divida_->secao(s), ui_, this);
        f->setObjectName(nome);
        f->embute([this, s](FrmRegistro::Botao b) { botao(s, static_cast<int>(b)); },
                  [this, s] { return divida_->bloqueada(s); }, [this] { mudou(); });
        return f;
    };
    inscricao_ = parte(Secao::Inscricao, "SecaoInscricao");
    lay->addWidget(inscricao_, 1);
    paginas_ = new QTabWidget;
    // The write-off section is added first, so it is tab index 0, which the constructor selects
    // after opening.
    baixa_ = parte(Secao::Baixa, "SecaoBaixa");
    execucao_ = parte(Secao::Execucao, "SecaoExecucao");
    paginas_->addTab(baixa_, QString::fromUtf8("Lançamento de Baixa"));
    paginas_->addTab(execucao_, QString::fromUtf8("Lançamento de Execução"));
    lay->addWidget(paginas_, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    fechar_ = new QPushButton;
    fechar_->setObjectName("BtnFechar");
    rodape->addWidget(fechar_);
    lay->addLayout(rodape);
    // An exception from fechar counts as not closing; in that case mudou refreshes the window so
    // the caption follows any state fechar changed.
    connect(fechar_, &QPushButton::clicked, this, [this] {
        bool fecha = false;
        try {
            fecha = divida_->fechar();
        } catch (const std::exception& e) {
            ui_.show({"Erro", BoxIcon::Error, e.what()});
        }
        if (fecha) return accept();
        mudou();
    });

    // Opening runs only after all three sections exist, because mudou does nothing while any of
    // them is still null.
    try {
        divida_->abrir();
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    paginas_->setCurrentIndex(0);
    mudou();
    resize(900, 760);
}

FrmDividaAtiva::~FrmDividaAtiva() = default;

// Inscricao, and any value without a case, falls through to the inscription section.
FrmRegistro* FrmDividaAtiva::secao(Secao s) const {
    switch (s) {
        case Secao::Baixa: return baixa_;
        case Secao::Execucao: return execucao_;
        case Secao::Inscricao: break;
    }
    return inscricao_;
}

// qual is a FrmRegistro::Botao cast to int by the section callback; a value with no case does
// nothing.
void FrmDividaAtiva::botao(Secao s, int qual) {
    switch (static_cast<FrmRegistro::Botao>(qual)) {
        case FrmRegistro::Botao::Incluir: divida_->incluir(s); break;
        case FrmRegistro::Botao::Alterar: divida_->alterar(s); break;
        case FrmRegistro::Botao::Excluir: divida_->excluir(s); break;
        case FrmRegistro::Botao::Confirmar: divida_->gravar(s); break;
    }
}

// After any section acted: the details follow the inscription, every section shows its state
// (locked or not) and the closing button its caption.
void FrmDividaAtiva::mudou() {
    // Section callbacks can arrive while the constructor has built only some sections; until all
    // three exist, nothing is refreshed.
    if (!inscricao_ || !baixa_ || !execucao_) return;
    try {
        divida_->sincroniza();
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    // The sections are redrawn even when sincroniza threw, so they show whatever state DividaAtiva
    // is left in.
    for (FrmRegistro* f : {inscricao_, baixa_, execucao_}) f->mostra();
    fechar_->setText(QString::fromStdString(divida_->legendaFechar()));
    if (divida_->focoIncluirInscricao()) inscricao_->btnIncluir()->setFocus();
}

// While DividaAtiva reports editing, Esc and the close box are ignored; the closing button is then
// the only way out.
void FrmDividaAtiva::reject() {
    if (!divida_->emEdicao()) QDialog::reject();
}

}  // namespace aplicmt::registers::ui
