// The main window: connects to the exercise's database, checks its structure, repairs the
// program's tables once, and offers the functions in the group bar. Functions open as
// maximised child windows (one at a time) or as modal dialogs; later modules plug theirs in
// with registraFilho / registraDialogo.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <string>

#include "data/base_dados.h"
#include "data/interaction.h"
#include "data/packet/table.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QToolButton;
class QUrl;

namespace aplicmt::desktop {

class GroupBar;

enum class Botao {
    GeraXML,
    LRFCidadao,
    SitePUG,
    VisualizarXML,
    VisualizarErros,
    Receitas,
    ConfigGerais,
    Entidades,
    LanctoManual,
    TipoOrgao,
    Dotacoes,
    UltimasAlteracoes,
    Anexos,
    Aplic2015,
};

enum Grupo { Geracao = 0, Configuracoes = 1, Anexos = 2, Aplic2015 = 3 };

// What a button says while its function is not part of this version.
inline constexpr const char* kProximaVersao = "Função disponível em uma próxima versão.";

// Equal texts, compared in a time that does not depend on where they differ.
bool mesmoCodigo(std::string_view a, std::string_view b);

// The developer switch: the workstation identity (the lower-cased user name, "-" and the
// machine's serial) goes into `estacao`; true when APLICMT.INI names it as the developer's.
bool EstacaoDesenvolvedor(std::string& estacao);

class TFrmPrincipalMT8 : public QMainWindow {
    Q_OBJECT
  public:
    TFrmPrincipalMT8(BaseDados& dm, Interaction& ui, QWidget* parent = nullptr);
    ~TFrmPrincipalMT8() override;

    // Showing the window: connection, exercise, captions, structure check, repairs. False when
    // the program must end (its message has been shown).
    bool FormShow();

    using FabricaFilho = std::function<QWidget*()>;
    using FabricaDialogo = std::function<QDialog*(QWidget* parent)>;
    void registraFilho(Botao botao, FabricaFilho fabrica);
    void registraDialogo(Botao botao, FabricaDialogo fabrica);
    // Opens a web address in the workstation's browser; false when there is none.
    std::function<bool(const QUrl&)> abreEndereco;
    // Prints the saved log (LOG_ERROS.XML) when it has records.
    std::function<void(const packet::Table& log)> imprimeLog;

    void clica(Botao botao);
    QToolButton* botao(Botao botao) const { return botoes_.at(botao); }
    GroupBar* grupos() const { return grupos_; }
    QWidget* filhoAtual() const;
    // "Sair": closes the child window, or asks and ends the program. True when it ends.
    bool Sair();
    // "Sair" without its question, as a signal asks: the child window is closed first (an
    // export run in progress is cancelled and waited for), then the program ends.
    void encerra();
    std::string VerSeTemProgAplic();
    void FazAjuste();

    const std::string& AnoAtu() const { return anoAtu_; }
    QWidget* painelRestrito() const { return painel_; }
    QLineEdit* edtSenha() const { return edtSenha_; }
    void AbrirClick();

    QString pane(const char* name) const;
    QString anoLabel(int i) const;

  private:
    void montaTela();
    void abreFilho(Botao botao, bool aguarde);
    void abreDialogo(Botao botao);
    void iniciaPrograma(const char* file);
    void visualizarErros();
    void semFuncao();

    BaseDados& dm_;
    Interaction& ui_;
    std::string anoAtu_;
    std::string pathReceitas_;  // the APLIC folder the revenue mapping opens with
    std::map<Botao, QToolButton*> botoes_;
    std::map<Botao, FabricaFilho> filhos_;
    std::map<Botao, FabricaDialogo> dialogos_;
    GroupBar* grupos_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QPointer<QMdiSubWindow> filho_;
    bool abrindo_ = false;  // a child window is being opened (its wait form spins the loop)
    QWidget* painel_ = nullptr;
    QLineEdit* edtSenha_ = nullptr;
    QLabel* anos_[2] = {};
    std::map<std::string, QLabel*> panes_;
};

}  // namespace aplicmt::desktop
