// The revenue code mapping window (`TFrmConfigReceita`), the court-revenue chooser it opens with
// F3 (`TFrmPesqReceitasTCE`) and the entity-revenue look-up of the active-debt forms
// (`TFrmLocReceita`).
#pragma once
#include <QDialog>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "registers/config_receita.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace aplicmt::registers::ui {

class ModeloGrade;
class ModeloPagina;
class FiltroReceitas;

class FrmConfigReceita : public QDialog {
    Q_OBJECT
  public:
    // `pathAplic`: the APLIC folder the main window found; the chooser reads its court table.
    FrmConfigReceita(fb::Connection& conn, Interaction& ui, std::string pathAplic,
                     QWidget* parent = nullptr);
    ~FrmConfigReceita() override;

    ConfigReceita& config() { return *config_; }
    // False when the window closed at opening (no deduction class).
    bool aberta() const { return aberta_; }
    QTabWidget* paginas() const { return paginas_; }
    QTableView* grade(PaginaReceita p) const { return grades_[static_cast<size_t>(p)]; }
    QLabel* titulo(PaginaReceita p) const { return titulos_[static_cast<size_t>(p)]; }
    QPushButton* btnConfirmar() const { return confirmar_; }
    QPushButton* btnFechar() const { return fechar_; }

    int exec() override;     // a window that closed at opening is never shown
    void reject() override;  // Esc and the close box drop the changes not yet sent

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void escolhe(PaginaReceita p);  // F3
    void apaga(PaginaReceita p);    // DELETE
    void confirma();
    void ordena(PaginaReceita p, int coluna);
    void recarrega(PaginaReceita p);
    std::optional<packet::RowId> atual(PaginaReceita p) const;

    Interaction& ui_;
    std::string pathAplic_;
    std::unique_ptr<ConfigReceita> config_;
    bool aberta_ = false;
    QTabWidget* paginas_ = nullptr;
    std::array<QTableView*, 3> grades_{};
    std::array<QLabel*, 3> titulos_{};
    std::array<ModeloPagina*, 3> modelos_{};
    QPushButton *confirmar_ = nullptr, *fechar_ = nullptr;
};

class FrmPesqReceitasTCE : public QDialog {
    Q_OBJECT
  public:
    // `prefixoBase`: the codes listed while a search text is typed ("9.7" on deductions).
    FrmPesqReceitasTCE(const ReceitasTCE& receitas, std::string prefixoBase, Interaction& ui,
                       QWidget* parent = nullptr);
    ~FrmPesqReceitasTCE() override;

    QLineEdit* pesquisa() const { return pesquisa_; }
    QTableView* grade() const { return grade_; }
    QPushButton* btnConfirmar() const { return confirmar_; }
    int linhasVisiveis() const;
    // The row chosen after an OK result (an analytic code).
    std::optional<packet::RowId> escolhida() const;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void filtra();
    void transfere();  // Enter, double click, Confirmar

    const ReceitasTCE& receitas_;
    std::string prefixoBase_;
    Interaction& ui_;
    ModeloGrade* modelo_ = nullptr;
    FiltroReceitas* filtro_ = nullptr;
    QLineEdit* pesquisa_ = nullptr;
    QTableView* grade_ = nullptr;
    QPushButton* confirmar_ = nullptr;
};

class FrmLocReceita : public QDialog {
    Q_OBJECT
  public:
    FrmLocReceita(fb::Connection& conn, Interaction& ui, QWidget* parent = nullptr);
    ~FrmLocReceita() override;

    QLineEdit* pesquisa() const { return pesquisa_; }
    QTableView* grade() const { return grade_; }
    int linhas() const;
    // CODRE of the current row (after an OK result); nullopt without rows.
    std::optional<std::string> codre() const;

  private:
    void pesquisar();

    fb::Connection& conn_;
    Interaction& ui_;
    Consulta lista_;
    ModeloGrade* modelo_ = nullptr;
    QLineEdit* pesquisa_ = nullptr;
    QTableView* grade_ = nullptr;
};

}  // namespace aplicmt::registers::ui
