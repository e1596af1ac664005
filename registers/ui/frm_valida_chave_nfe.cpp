/*
 * A dialog that checks an NF-e access key typed into a line edit. Validar runs ValidarChaveNFe on
 * the text, shows its message in an error box when the key fails, and writes the outcome in a blue
 * or red label. Fechar accepts the dialog.
 */
#include "registers/ui/frm_valida_chave_nfe.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/validadores.h"

namespace aplicmt::registers::ui {

TFrmValidaChaveNFe::TFrmValidaChaveNFe(Interaction& ui, QWidget* parent)
    : QDialog(parent), ui_(ui) {
    setObjectName(QStringLiteral("TFrmValidaChaveNFe"));
    setWindowTitle(QStringLiteral("Validar Chave da NF-e"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Chave da NF-e")));
    chave_ = new QLineEdit;
    chave_->setObjectName(QStringLiteral("EdtChave"));
    // 44 characters is the longest key accepted; the width of 46 zeros leaves room to show all of
    // it.
    chave_->setMaxLength(44);
    chave_->setMinimumWidth(chave_->fontMetrics().horizontalAdvance(QString(46, '0')));
    lay->addWidget(chave_);
    resultado_ = new QLabel;
    resultado_->setObjectName(QStringLiteral("LabResultado"));
    lay->addWidget(resultado_);
    auto* botoes = new QHBoxLayout;
    validar_ = new QPushButton(QStringLiteral("Validar"));
    validar_->setObjectName(QStringLiteral("BtnValidar"));
    fechar_ = new QPushButton(QStringLiteral("Fechar"));
    fechar_->setObjectName(QStringLiteral("BtnFechar"));
    botoes->addStretch(1);
    botoes->addWidget(validar_);
    botoes->addWidget(fechar_);
    lay->addLayout(botoes);
    // Any edit clears the previous result, so a verdict never stands beside text it was not
    // computed for.
    connect(chave_, &QLineEdit::textChanged, resultado_, &QLabel::clear);
    connect(validar_, &QPushButton::clicked, this, &TFrmValidaChaveNFe::valida);
    connect(fechar_, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmValidaChaveNFe::valida() {
    const NFeKeyCheck r = ValidarChaveNFe(chave_->text().toStdString());
    // The error box is modal through ui_, so the red label appears after it is dismissed.
    if (!r.valid) ui_.show({"Erro", BoxIcon::Error, r.message});
    resultado_->setText(r.valid ? QStringLiteral("Chave Validada com Sucesso!")
                                : QString::fromUtf8("Chave Inválida!"));
    resultado_->setStyleSheet(r.valid ? QStringLiteral("color: blue;")
                                      : QStringLiteral("color: red;"));
}

}  // namespace aplicmt::registers::ui
