// The annex window (`TFrmAnexos`, "Anexos do TCE - MT"): the list of the 31 annexes with one
// checked at a time, the month, the entity (consolidated or one, with its look-up), the options
// of the checked annex, its typed data ("Digitação"), the signatures and "Imprimir", which
// checks the entity's signatures and shows the annex in the print preview.
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/firebird.h"
#include "data/interaction.h"
#include "export/engine/ui/visualizacao.h"
#include "reports/anexos.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace aplicmt::registers {
class Escolhas;
}

namespace aplicmt::reports::ui {

inline constexpr const char* kNotaAnexoIX =
    "OBSERVAÇÃO: Para que os registros de adiantamento sejam listados no relatório, é importante "
    "que tenha prestado conta para que o empenho apareça no relatório. (Sistema Contas > Menu "
    "Prestação de Contas > Adiantamentos >  Prestação de Contas) Os registros do anexo serão "
    "impressos na data do empenho de Adiantamento.";
inline constexpr const char* kDiariasTransferidas =
    "A Inclusão de Diárias foi transferida para o Sistema de Contas >> Liquidação >> botão Diaria.";

class TFrmAnexos : public QWidget {
    Q_OBJECT
  public:
    // `pastaDados` is the accounting data folder, where the signature file lives.
    TFrmAnexos(fb::Connection& conn, Interaction& ui, std::filesystem::path pastaDados,
               QWidget* parent = nullptr);
    ~TFrmAnexos() override;

    // Checks the annex at `item` of the list and unchecks the others; shows its options.
    void marca(int item);
    // The checked annex's item; nullopt before the first click.
    std::optional<int> marcado() const;

    void Digitacao();
    void Assinaturas();
    void Imprimir();

    // The modal dialogs (the typed-data forms, the signature dialog) are run through here, and
    // the finished annex goes to `visualiza`; both can be replaced (by default: exec and the
    // print preview).
    std::function<int(QDialog&)> executa;
    std::function<void(const DefinicaoAnexo&, const DocumentoAnexo&)> visualiza;
    // The look-ups (by default the program's look-up dialogs).
    void setEscolhas(registers::Escolhas* escolhas) { escolhas_ = escolhas; }

    QListWidget* lista() const { return lista_; }
    QGroupBox* grupoMes() const { return grupoMes_; }
    QComboBox* mes() const { return mes_; }
    QGroupBox* grupoEntidade() const { return grupoEntidade_; }
    QRadioButton* consolidado() const { return consolidado_; }
    QRadioButton* entidade() const { return entidade_; }
    QLineEdit* numeroEntidade() const { return numero_; }
    QToolButton* btnPesquisa() const { return pesquisa_; }
    QLabel* nomeEntidade() const { return nome_; }
    QCheckBox* analiticas() const { return analiticas_; }
    QCheckBox* subTotais() const { return subTotais_; }
    QLabel* nota() const { return nota_; }
    QPushButton* btnDigitacao() const { return digitacao_; }
    QPushButton* btnAssinaturas() const { return assinaturas_; }
    QPushButton* btnImprimir() const { return imprimir_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void montaTela();
    void mostraOpcoes(int item);
    void saiEntidade();  // leaving the entity number: its name, or the look-up
    bool pesquisaEntidade();
    std::string CodEMP() const;

    fb::Connection& conn_;
    Interaction& ui_;
    std::filesystem::path pasta_;
    std::unique_ptr<registers::Escolhas> escolhasPadrao_;
    registers::Escolhas* escolhas_ = nullptr;
    bool marcando_ = false;

    QListWidget* lista_ = nullptr;
    QGroupBox* grupoMes_ = nullptr;
    QComboBox* mes_ = nullptr;
    QGroupBox* grupoEntidade_ = nullptr;
    QRadioButton* consolidado_ = nullptr;
    QRadioButton* entidade_ = nullptr;
    QLineEdit* numero_ = nullptr;
    QToolButton* pesquisa_ = nullptr;
    QLabel* nome_ = nullptr;
    QCheckBox* analiticas_ = nullptr;
    QCheckBox* subTotais_ = nullptr;
    QLabel* nota_ = nullptr;
    QPushButton* digitacao_ = nullptr;
    QPushButton* assinaturas_ = nullptr;
    QPushButton* imprimir_ = nullptr;
};

// What the preview of the annex shows and offers.
engine::ui::Visualizacao visualizacaoAnexo(const DefinicaoAnexo& def, const DocumentoAnexo& doc,
                                           const std::filesystem::path& pastaPdf);
// The annex in the print preview: maximised at its zoom, in its orientation, with printing and,
// unless the annex has no file output, "Salvar PDF" (offering ANEXO_<n>.pdf in `pastaPdf`).
void visualizaAnexo(const DefinicaoAnexo& def, const DocumentoAnexo& doc, QWidget* parent,
                    const std::filesystem::path& pastaPdf);

}  // namespace aplicmt::reports::ui
