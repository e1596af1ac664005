// Entities (`TFrmEntidade`): a child window with the entity list, "Alterar" and six tabs, over
// the register engine (one entity edited at a time, saved in one transaction).
#pragma once
#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "registers/configuracoes.h"

class QPushButton;
class QTabWidget;
class QTableView;

namespace aplicmt::registers::ui {

class ModeloGrade;

class FrmEntidade : public QWidget {
    Q_OBJECT
  public:
    FrmEntidade(fb::Connection& conn, Interaction& ui, QWidget* parent = nullptr);
    ~FrmEntidade() override;

    Registro& registro() { return *registro_; }
    QWidget* editor(const std::string& coluna) const;
    QTabWidget* abas() const { return abas_; }
    QTableView* lista() const { return lista_; }
    QPushButton* btnAlterar() const { return alterar_; }
    QPushButton* btnConfirmar() const { return confirmar_; }
    QPushButton* btnFechar() const { return fechar_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void acao(const std::function<void()>& f);
    void atualiza();
    void carregaValores();
    void editado(const std::string& coluna);
    void fecha();

    std::unique_ptr<Registro> registro_;
    Interaction& ui_;
    std::map<std::string, QWidget*> editores_;
    ModeloGrade* modelo_ = nullptr;
    QTableView* lista_ = nullptr;
    QTabWidget* abas_ = nullptr;
    QPushButton *alterar_ = nullptr, *confirmar_ = nullptr, *fechar_ = nullptr;
    bool carregando_ = false, saindo_ = false;
};

}  // namespace aplicmt::registers::ui
