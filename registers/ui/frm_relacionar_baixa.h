// "Relação de Tipo de Baixas": the disposal types the asset movements use with the court's
// modality of each, chosen with F2 from the court's lists (TFrmListaContas) and saved together
// with "&Salvar"; "&Voltar" drops what was not saved.
#pragma once
#include <QDialog>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "registers/tipo_baixa.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

namespace aplicmt::ui {
class PacketTableModel;
}

namespace aplicmt::registers::ui {

// "Tipos de Baixas de Bens": the court's modalities of movable or immovable disposals; a
// double-click or Enter on a row chooses its code.
class TFrmListaContas : public QDialog {
    Q_OBJECT
  public:
    TFrmListaContas(const std::string& pathAplic, const std::string& status,
                    QWidget* parent = nullptr);
    std::optional<Value> escolhido() const { return escolhido_; }
    QRadioButton* moveis() const { return moveis_; }
    QRadioButton* imoveis() const { return imoveis_; }
    QTableView* grade() const { return grade_; }
    QLabel* barraStatus() const { return status_; }
    QPushButton* btnVoltar() const { return voltar_; }
    void escolhe(int linha);

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void carrega();

    std::string pathAplic_;
    std::optional<Value> escolhido_;
    aplicmt::ui::PacketTableModel* modelo_;
    QRadioButton *moveis_, *imoveis_;
    QTableView* grade_;
    QLabel* status_;
    QPushButton* voltar_;
};

class TFrmRelacionarBaixa : public QDialog {
    Q_OBJECT
  public:
    TFrmRelacionarBaixa(fb::Connection& conn, Interaction& ui, std::string pathAplic,
                        const std::filesystem::path& pastaAuxiliar, QWidget* parent = nullptr);
    ~TFrmRelacionarBaixa() override;

    EdicaoGrade& edicao() { return *edicao_; }
    QTableView* grade() const { return grade_; }
    QLabel* descricaoTCE() const { return tce_; }
    QPushButton* btnSalvar() const { return salvar_; }
    QPushButton* btnVoltar() const { return voltar_; }
    // F2: the modality list for the current row; its choice goes into the row.
    void escolheModalidade();

    void reject() override;  // Esc is "&Voltar"

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void carregaGrade(int linha);
    void mostraDescricao();

    Interaction& ui_;
    std::string pathAplic_;
    std::unique_ptr<EdicaoGrade> edicao_;
    std::optional<packet::Table> auxiliar_;
    aplicmt::ui::PacketTableModel* modelo_;
    QTableView* grade_;
    QLabel* tce_;
    QPushButton *salvar_, *voltar_;
};

}  // namespace aplicmt::registers::ui
