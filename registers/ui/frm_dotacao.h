// Appropriation amendments (`TFrmDotacao`): a read-only list of the exercise's budget
// amendments with their amendment and resource types, by entity and month.
#pragma once
#include <QDialog>

#include "registers/configuracoes.h"

class QComboBox;
class QPushButton;
class QTableView;

namespace aplicmt::registers::ui {

class ModeloGrade;

class FrmDotacao : public QDialog {
    Q_OBJECT
  public:
    // `pastaDados` is the accounting data folder, where TCEMSPARAM.INI may be.
    FrmDotacao(fb::Connection& conn, Interaction& ui, std::string pastaDados,
               QWidget* parent = nullptr);

    QComboBox* comboTipoENT() const { return comboEnt_; }
    QComboBox* comboMes() const { return comboMes_; }
    QTableView* grade() const { return grade_; }
    QPushButton* btnGravar() const { return gravar_; }
    const Consulta& dados() const { return dados_; }

    void AbreTabela();

  private:
    fb::Connection& conn_;
    Interaction& ui_;
    FiltroDotacao filtro_;
    Consulta dados_;
    ModeloGrade* modelo_ = nullptr;
    QComboBox *comboEnt_ = nullptr, *comboMes_ = nullptr;
    QTableView* grade_ = nullptr;
    QPushButton* gravar_ = nullptr;
};

}  // namespace aplicmt::registers::ui
