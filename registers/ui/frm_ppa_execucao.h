// "Lançamento de PPA Execução (Quadrimestral)": the plan-execution rows of an entity and
// four-month period, their two percentages typed after "Alterar" and written with the whole
// file on "Confirmar".
#pragma once
#include <QDialog>
#include <memory>

#include "registers/ppa_execucao.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace aplicmt::ui {
class PacketTableModel;
}

namespace aplicmt::registers::ui {

class TFrmPPAExecucao : public QDialog {
    Q_OBJECT
  public:
    TFrmPPAExecucao(fb::Connection& conn, Interaction& ui, Escolhas& escolhas,
                    const std::filesystem::path& arquivo, QWidget* parent = nullptr);
    ~TFrmPPAExecucao() override;

    PpaExecucao& execucao() { return *execucao_; }
    QLineEdit* entidade() const { return entidade_; }
    QComboBox* periodo() const { return periodo_; }
    QCheckBox* refazer() const { return refazer_; }
    QTableView* grade() const { return grade_; }
    QLineEdit* percFinanceira() const { return financeira_; }
    QLineEdit* percFisica() const { return fisica_; }
    QPushButton* btnAlterar() const { return alterar_; }
    QPushButton* btnConfirmar() const { return confirmar_; }
    QPushButton* btnFechar() const { return fechar_; }

    void reject() override;  // Esc: only the closing button closes

  private:
    // The entity check as the field is left: a code not found opens the entity look-up.
    void confereEntidade();
    void escolhePeriodo();
    void carregaGrade();
    void atualiza();

    fb::Connection& conn_;
    Interaction& ui_;
    Escolhas& escolhas_;
    std::unique_ptr<PpaExecucao> execucao_;
    aplicmt::ui::PacketTableModel* modelo_;
    QLineEdit *entidade_, *financeira_, *fisica_;
    QLabel* nome_;
    QComboBox* periodo_;
    QCheckBox* refazer_;
    QTableView* grade_;
    QPushButton *pesquisa_, *alterar_, *confirmar_, *fechar_;
};

}  // namespace aplicmt::registers::ui
