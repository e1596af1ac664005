// Organ types (`TFrmTipoOrgao`) and budget-unit laws (`TFrmUnidOrc`): a list whose type or law
// columns are typed in place after "Alterar" and sent together on "Confirmar".
#pragma once
#include <QDialog>
#include <functional>
#include <memory>

#include "registers/configuracoes.h"

class QLabel;
class QPushButton;
class QTableView;

namespace aplicmt::registers::ui {

class ModeloGrade;

class FrmEdicaoGrade : public QDialog {
    Q_OBJECT
  public:
    // The organ types keep the court-table folder that `pastaAplic` gives at showing (F3).
    // Without `escolhas` the chooser is the court-table dialog.
    FrmEdicaoGrade(const DescricaoGrade& d, fb::Connection& conn, Interaction& ui,
                   Escolhas* escolhas = nullptr, std::function<std::string()> pastaAplic = {},
                   QWidget* parent = nullptr);
    ~FrmEdicaoGrade() override;

    EdicaoGrade& edicao() { return *edicao_; }
    QTableView* grade() const { return grade_; }
    QLabel* labTecla() const { return labTecla_; }
    QPushButton* btnAlterar() const { return alterar_; }
    QPushButton* btnConfirmar() const { return confirmar_; }
    QPushButton* btnFechar() const { return fechar_; }
    const std::string& pathAplic() const { return pathAplic_; }

    // Showing: the wait form while the list is read.
    void abrir();
    void reject() override;  // Esc: only the closing button closes

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void alterar();
    void confirmar();
    void fechar();
    void atualiza();
    bool tipoOrgao() const { return edicao_->descricao().porOrgao; }

    std::unique_ptr<EdicaoGrade> edicao_;
    Interaction& ui_;
    std::unique_ptr<Escolhas> proprias_;
    Escolhas& escolhas_;
    std::function<std::string()> pastaAplicFn_;
    std::string pathAplic_;
    ModeloGrade* modelo_ = nullptr;
    QTableView* grade_ = nullptr;
    QLabel* labTecla_ = nullptr;
    QPushButton *alterar_ = nullptr, *confirmar_ = nullptr, *fechar_ = nullptr;
};

// The two windows as the main window and the manual-entry list open them.
FrmEdicaoGrade* criaTipoOrgao(fb::Connection& conn, Interaction& ui,
                              std::function<std::string()> pastaAplic, QWidget* parent = nullptr,
                              Escolhas* escolhas = nullptr);
FrmEdicaoGrade* criaUnidOrc(fb::Connection& conn, Interaction& ui, QWidget* parent = nullptr);

}  // namespace aplicmt::registers::ui
