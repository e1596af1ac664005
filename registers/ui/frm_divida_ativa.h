// The active-debt windows (`TFrmInscDivTrib`, `TFrmInscDivNTrib`): the inscriptions on top and,
// on the pages "Lançamento de Baixa" and "Lançamento de Execução", the current inscription's
// write-offs and executions, each section with its own buttons; one closing button.
#pragma once
#include <QDialog>
#include <memory>

#include "registers/divida_ativa.h"

class QPushButton;
class QTabWidget;

namespace aplicmt::registers::ui {

class FrmRegistro;

class FrmDividaAtiva : public QDialog {
    Q_OBJECT
  public:
    FrmDividaAtiva(const DescricoesDivida& d, fb::Connection& conn, Interaction& ui,
                   Escolhas& escolhas, std::string pathAplic, QWidget* parent = nullptr);
    ~FrmDividaAtiva() override;

    DividaAtiva& divida() { return *divida_; }
    FrmRegistro* secao(Secao s) const;
    QTabWidget* paginas() const { return paginas_; }
    QPushButton* btnFechar() const { return fechar_; }

    void reject() override;  // Esc: only the closing button closes

  private:
    void mudou();
    void botao(Secao s, int qual);

    std::unique_ptr<DividaAtiva> divida_;
    Interaction& ui_;
    FrmRegistro *inscricao_ = nullptr, *baixa_ = nullptr, *execucao_ = nullptr;
    QTabWidget* paginas_ = nullptr;
    QPushButton* fechar_ = nullptr;
};

}  // namespace aplicmt::registers::ui
