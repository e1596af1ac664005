// "Justificativa de Documentos Não Enviados": the justification file of a send-type folder in
// a grid, the current row in editors, and the buttons of the editing pattern plus "Limpar XML".
#pragma once
#include <QDialog>
#include <filesystem>
#include <memory>

#include "registers/justificativa.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace aplicmt::ui {
class PacketTableModel;
}

namespace aplicmt::registers::ui {

class TFrmJustificaDoc : public QDialog {
    Q_OBJECT
  public:
    // Opens on the file of `tipo` (and of the month `mes`, 0-11, for a monthly send) under the
    // output folder `raiz`.
    TFrmJustificaDoc(const std::filesystem::path& raiz, TipoEnvio tipo, int mes, Interaction& ui,
                     QWidget* parent = nullptr);
    ~TFrmJustificaDoc() override;

    JustificaDoc& editor() { return *editor_; }
    QComboBox* tipoEnvio() const { return tipo_; }
    QComboBox* mesEnvio() const { return mes_; }
    QTableView* grade() const { return grade_; }
    QLineEdit* nomePdf() const { return pdf_; }
    QLineEdit* cpf() const { return cpf_; }
    QLineEdit* descricao() const { return descricao_; }
    QComboBox* tipoJustificativa() const { return tipoJust_; }
    QLineEdit* pagina() const { return pagina_; }
    QPushButton* btnIncluir() const { return incluir_; }
    QPushButton* btnAlterar() const { return alterar_; }
    QPushButton* btnExcluir() const { return excluir_; }
    QPushButton* btnConfirmar() const { return confirmar_; }
    QPushButton* btnLimpar() const { return limpar_; }
    QPushButton* btnFechar() const { return fechar_; }
    QLabel* barraStatus() const { return status_; }

    void reject() override;  // Esc: only the closing button closes

  private:
    void abreTipo();
    void atualiza();
    void carregaGrade();
    void carregaValores();

    std::unique_ptr<JustificaDoc> editor_;
    aplicmt::ui::PacketTableModel* modelo_;
    QComboBox *tipo_, *mes_, *tipoJust_;
    QTableView* grade_;
    QLineEdit *pdf_, *cpf_, *descricao_, *pagina_;
    QPushButton *incluir_, *alterar_, *excluir_, *confirmar_, *limpar_, *fechar_;
    QLabel* status_;
    bool carregando_ = false;
};

}  // namespace aplicmt::registers::ui
