// The generic register form: built from a register's description, it shows the engine's
// working copy in a grid and the current row in editors, and gives each widget an explicit
// role (record button, confirm button, closing button, editor, code field, grid) that the
// engine's state enables or disables.
#pragma once
#include <QDialog>
#include <functional>
#include <map>
#include <memory>

#include "registers/registro.h"

class QLabel;
class QPushButton;
class QTableView;

namespace aplicmt::ui {
class PacketTableModel;
}

namespace aplicmt::registers::ui {

class PinturaGrade;

class FrmRegistro : public QDialog {
    Q_OBJECT
  public:
    FrmRegistro(const Descricao& d, fb::Connection& conn, Interaction& ui, Escolhas& escolhas,
                std::string pathAplic, QWidget* parent = nullptr);
    // A section of a larger window over a register it does not own.
    FrmRegistro(Registro& registro, Interaction& ui, QWidget* parent = nullptr);
    ~FrmRegistro() override;

    enum class Botao { Incluir, Alterar, Excluir, Confirmar };
    // Embedded in a window that coordinates several sections: the buttons (and a double-click
    // on the grid) act through `botao`, `bloqueada` locks every control while another section
    // edits, `mudou` follows every action and every move in the grid. No closing button.
    void embute(std::function<void(Botao)> botao, std::function<bool()> bloqueada,
                std::function<void()> mudou);
    // Shows the register's state again (after another section acted).
    void mostra();

    Registro& registro() { return *registro_; }
    QWidget* editor(const std::string& coluna) const;
    QLabel* rotulo(const std::string& coluna) const;
    QPushButton* btnIncluir() const { return incluir_; }
    QPushButton* btnAlterar() const { return alterar_; }
    QPushButton* btnExcluir() const { return excluir_; }
    QPushButton* btnConfirmar() const { return confirmar_; }
    QPushButton* btnFechar() const { return fechar_; }
    QPushButton* btnExtra() const { return extra_; }
    QTableView* grade() const { return grade_; }

    void reject() override;  // Esc: only the closing button closes

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void monta();
    void atualiza();        // buttons, editors and grid as the engine's state says
    void carregaValores();  // the engine's record into the editors
    void carregaGrade();
    void ordena(int coluna);  // a click on a column title
    // The grid may show the rows in another order than the working copy holds them.
    int posicaoNaTabela(int linhaGrade) const;
    int linhaNaGrade(int posicao) const;
    void editado(const std::string& coluna);
    void acao(const std::function<void()>& f);
    void focaPedido();

    void clique(Botao b);

    std::unique_ptr<Registro> proprio_;
    Registro* registro_;
    Interaction& ui_;
    std::function<void(Botao)> botao_;
    std::function<bool()> bloqueada_;
    std::function<void()> mudou_;
    std::map<std::string, QWidget*> editores_;
    std::map<std::string, QLabel*> rotulos_;
    std::map<std::string, QWidget*> botoesPesquisa_;
    aplicmt::ui::PacketTableModel* modelo_ = nullptr;
    QTableView* grade_ = nullptr;
    PinturaGrade* pintura_ = nullptr;
    QPushButton *incluir_ = nullptr, *alterar_ = nullptr, *excluir_ = nullptr,
                *confirmar_ = nullptr, *fechar_ = nullptr, *extra_ = nullptr;
    std::string ordem_;  // the grid's index ("idxNOMEAsc"), kept across re-reads
    bool carregando_ = false;
    bool saindo_ = false;
};

}  // namespace aplicmt::registers::ui
