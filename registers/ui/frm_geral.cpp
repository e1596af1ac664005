/*
 * Builds the general-settings dialog: a line edit for the APLIC folder with a folder button, one
 * two-button radio group per opcoesGerais() entry, and Confirmar and Fechar. Each show reloads the
 * stored settings into the widgets through carrega, and Confirmar gathers them into a ConfigGeral
 * for gravarConfigGeral. grupos_ keeps the groups in the order of opcoesGerais(), and that index
 * is how a group matches its slot in ConfigGeral::selecao.
 */
#include "registers/ui/frm_geral.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/ui/dialogos_arquivo.h"
#include "data/ui/form_helpers.h"

namespace aplicmt::registers::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

FrmGeral::FrmGeral(fb::Connection& conn, Interaction& ui, QWidget* parent)
    : QDialog(parent), conn_(conn), ui_(ui) {
    setObjectName("TFrmGeral");
    setWindowTitle(QStringLiteral("Configurações"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(aplicmt::ui::cabecalhoForm(QStringLiteral("Configurações Gerais")));
    lay->addWidget(
        new QLabel(QStringLiteral("Selecione a Pasta onde esta instalado o Sistema Aplic do TCE")));
    auto* linha = new QHBoxLayout;
    edtAplic_ = new QLineEdit;
    edtAplic_->setObjectName("EdtAplic");
    edtAplic_->setMaxLength(255);
    btnPasta_ = new QPushButton(QStringLiteral("..."));
    btnPasta_->setObjectName("BtnPasta");
    linha->addWidget(edtAplic_, 1);
    linha->addWidget(btnPasta_);
    lay->addLayout(linha);
    lay->addWidget(new QLabel(QStringLiteral("Exemplo = \"C:\\APLIC_XML\\\"")));

    for (const OpcaoGeral& o : opcoesGerais()) {
        auto* box = new QGroupBox(qs(o.titulo));
        box->setObjectName(qs("Radio" + o.coluna));
        auto* bl = new QVBoxLayout(box);
        auto* g = new QButtonGroup(box);
        // Each option gets two radio buttons with ids 0 and 1, taken from the first two of its
        // items; those ids are what selecao stores.
        for (int i = 0; i < 2; ++i) {
            auto* r = new QRadioButton(qs(o.itens[i].texto));
            g->addButton(r, i);
            bl->addWidget(r);
        }
        grupos_.push_back(g);
        lay->addWidget(box);
    }

    auto* botoes = new QHBoxLayout;
    btnConfirmar_ = new QPushButton(QStringLiteral("Confirmar"));
    btnConfirmar_->setObjectName("BtnConfirmar");
    btnFechar_ = new QPushButton(QStringLiteral("Fechar"));
    btnFechar_->setObjectName("BtnFechar");
    botoes->addStretch();
    botoes->addWidget(btnConfirmar_);
    botoes->addWidget(btnFechar_);
    lay->addLayout(botoes);

    // A public hook, set here to the real folder dialog; it can be replaced, and the button
    // handles it being empty.
    escolhePasta = [this] {
        return aplicmt::ui::escolhePasta(this, QStringLiteral("Local do Sistema Aplic"),
                                         edtAplic_->text());
    };
    connect(btnPasta_, &QPushButton::clicked, this, [this] {
        QString p = escolhePasta ? escolhePasta() : QString();
        if (p.isEmpty()) return;
        p = QDir::toNativeSeparators(p);
        if (!p.endsWith(QDir::separator())) p += QDir::separator();
        edtAplic_->setText(p);
    });
    connect(btnConfirmar_, &QPushButton::clicked, this, [this] { confirmar(); });
    // Fechar closes without saving; Confirmar saves but leaves the dialog open.
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::accept);
}

// Reloading on each show picks up values stored since the dialog was last open.
void FrmGeral::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    carrega();
}

void FrmGeral::carrega() {
    // If reading fails, the error is shown and a default ConfigGeral fills the widgets.
    ConfigGeral c;
    try {
        c = lerConfigGeral(conn_, ui_);
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    edtAplic_->setText(qs(c.localAplic));
    for (size_t i = 0; i < grupos_.size(); ++i) {
        QButtonGroup* g = grupos_[i];
        // A stored value that is neither item leaves the group without a selection.
        g->setExclusive(false);
        for (auto* b : g->buttons()) b->setChecked(false);
        g->setExclusive(true);
        // A missing or null entry leaves the group unchecked; a present value is used directly as
        // the button id.
        if (i < c.selecao.size() && c.selecao[i]) g->button(*c.selecao[i])->setChecked(true);
    }
}

void FrmGeral::confirmar() {
    ConfigGeral c;
    c.localAplic = edtAplic_->text().toStdString();
    // checkedId is -1 when no button is checked, which is stored as nullopt.
    for (QButtonGroup* g : grupos_)
        c.selecao.push_back(g->checkedId() >= 0 ? std::optional<int>(g->checkedId())
                                                : std::nullopt);
    // lockReader is a public member that defaults to lerBloqueioBanco and is passed on to
    // gravarConfigGeral.
    gravarConfigGeral(c, conn_, ui_, lockReader);
}

}  // namespace aplicmt::registers::ui
