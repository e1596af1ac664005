// The signature settings of an entity (`TFDefineAssina`): three panels, left, centre and right,
// each with its check, the role to copy from the entity's officials, name, office and CPF.
#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <string>

#include "data/firebird.h"
#include "data/interaction.h"
#include "reports/assinaturas.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace aplicmt::reports::ui {

// The role list of each panel, by item: the empty choice, then the officials of TABEMPRESA.
inline constexpr std::array<const char*, 6> kPapeisAssinatura = {
    "", "AUTORIDADE", "CONTADOR", "TESOUREIRO", "AUTORIZADOR DE DESPESA", "SECRETÁRIO DE FINANÇAS"};

class TFDefineAssina : public QDialog {
    Q_OBJECT
  public:
    struct Painel {
        QCheckBox* mostrar = nullptr;
        QComboBox* papel = nullptr;
        QLineEdit* nome = nullptr;
        QLineEdit* cargo = nullptr;
        QLineEdit* cpf = nullptr;
    };

    // `entidade` as typed in the annex window ("" or "0" the consolidated statement); the
    // signature file lives in `pasta`.
    TFDefineAssina(fb::Connection& conn, Interaction& ui, const std::filesystem::path& pasta,
                   const std::string& entidade, QWidget* parent = nullptr);

    const std::string& CodEMP() const { return CodEMP_; }
    QLabel* titulo() const { return titulo_; }
    const Painel& painel(size_t posicao) const { return paineis_[posicao]; }
    QPushButton* btnConfirmar() const { return confirmar_; }
    QPushButton* btnFechar() const { return fechar_; }

    // The role chosen for a position (its list's item): fills name, office and CPF.
    void escolhePapel(size_t posicao, int item);
    void Confirmar();

  private:
    void carrega(size_t posicao);  // the stored values of the position

    fb::Connection& conn_;
    Interaction& ui_;
    ArquivoAssinaturas arquivo_;
    std::string CodEMP_;
    std::optional<AssinaturasEntidade> gravadas_;
    std::array<Painel, 3> paineis_;
    QLabel* titulo_ = nullptr;
    QPushButton* confirmar_ = nullptr;
    QPushButton* fechar_ = nullptr;
};

}  // namespace aplicmt::reports::ui
