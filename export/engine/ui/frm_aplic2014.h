// The export form "Gerador XML (Aplic)": entity, generation type, month or date, output
// folder and the files to make; "Iniciar Geração" runs the export on a worker thread while the
// window follows it (file list, progress bars, labels, SQL tab); the log tab shows, filters,
// sorts and prints the run's errors and warnings.
#pragma once

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "data/base_dados.h"
#include "data/interaction.h"
#include "export/engine/registry.h"
#include "export/engine/run_driver.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace aplicmt::ui {
class FrmAguarde;
}

namespace aplicmt::engine::ui {

class InteracaoTela;
class LogTableModel;
class ObservadorTela;

// What the export form gets from the program around it.
struct OpcoesAplic2014 {
    // The developer switch: fills the workstation identity and tells whether it is the
    // developer's. Without it nobody is.
    std::function<bool(std::string& estacao)> desenvolvedor;
    // The procurement picker, for the entity of the form's entity item: the dispatch date of
    // the chosen procurement ("dd/mm/yyyy"), empty when none was chosen or it has none.
    std::function<std::string(QWidget* parent, const std::string& itemEntidade)> escolheLicitacao;
    // Called once on the form's run driver, for what the exporter families add to a run
    // (the revenue and expense reconciliations).
    std::function<void(RunDriver&)> preparaDriver;
    const ExporterRegistry* registry = nullptr;  // exporterRegistry() when null
    std::filesystem::path iniPath;               // tcemtParamPath() when empty
    std::filesystem::path pastaPrograma;         // programFolder() when empty
};

class TFrmAplic2014 : public QWidget {
    Q_OBJECT
  public:
    enum Aba { AbaGeracao = 0, AbaLog = 1, AbaEscolha = 2, AbaSQL = 3 };

    using Opcoes = OpcoesAplic2014;

    TFrmAplic2014(BaseDados& dm, Interaction& ui, Opcoes opcoes = {}, QWidget* parent = nullptr);
    ~TFrmAplic2014() override;

    // FormShow: tabs, entities, the old log deleted, TCEMTPARAM.INI, type, developer mode.
    // Called the first time the form is shown.
    void FormShow();
    void ComboTIPOChange();
    void CheckBoxXMLClick();
    void btnAbreClick();
    void BtnLicitacaoClick();
    // Starts a run on the worker thread; a press while one is going does nothing.
    void BtnConfirmaClick();
    // "Cancelar" during a run, "Fechar" otherwise.
    void BtnFecharClick();
    void ComboFiltroErroChange();
    void ImprimirClick();
    void FazAberturaDesenv();

    bool rodando() const { return thread_.joinable(); }
    bool desenvolvedor() const { return desenvolvedor_; }
    const ExportForm& estado() const { return estado_; }
    // The log's records as the grid shows them (filtered, ordered).
    LogTableModel* modeloLog() const { return modeloLog_; }
    const RunDriver& driver() const { return *driver_; }

    QTabWidget* PageGeral = nullptr;
    QComboBox* ComboTIPO = nullptr;
    QComboBox* CbMes = nullptr;
    QLineEdit* EdDtTemp = nullptr;
    QLabel* LabMes = nullptr;
    QComboBox* cbent = nullptr;
    QLineEdit* EdtLocal = nullptr;
    QPushButton* btnAbre = nullptr;
    QPushButton* BtnLicitacao = nullptr;
    QCheckBox* CkReg = nullptr;
    QCheckBox* CheckData31 = nullptr;
    QCheckBox* CheckFazComErros = nullptr;
    QCheckBox* CheckFonteRecurso = nullptr;
    QComboBox* ComboMOV = nullptr;
    QListWidget* CheckXML = nullptr;
    QCheckBox* CheckBoxXML = nullptr;
    QTreeWidget* LstArqs = nullptr;
    QProgressBar* ProgParcial = nullptr;
    QProgressBar* ProgTotal = nullptr;
    QLabel* LabTotal = nullptr;
    QLabel* LabParcial = nullptr;
    QLabel* LabContaErros = nullptr;
    QLabel* LabErroIgnorado = nullptr;
    QLabel* LabContaMov = nullptr;
    QLabel* LabContaDuplicada = nullptr;
    QLabel* LabUsuario = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BtnConfirma = nullptr;
    QPushButton* BtnFechar = nullptr;
    // The log tab.
    QTableView* GradeLog = nullptr;
    QPlainTextEdit* MemoLog = nullptr;
    QComboBox* ComboFiltroErro = nullptr;
    QComboBox* ComboXML = nullptr;
    QLabel* LabInfoErro = nullptr;
    QPushButton* BtnImprimir = nullptr;

  signals:
    // A run ended (or a check stopped it); the window is up to date.
    void geracaoTerminada(const aplicmt::engine::RunResult& result);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class ObservadorTela;
    QWidget* montaGeracao();
    QWidget* montaLog();
    QWidget* montaEscolha();
    void preencheEscolha();
    void leTela();
    // The run's last step: the closing button, the cursor and the wait form as at rest.
    void fimDosArquivos();
    void fimDaGeracao(const RunResult& result);
    // Cancels the run and cuts its database call in progress.
    void paraGeracao();
    // The run has ended: the database's stop, if this form asked for it, is lifted.
    void liberaBanco();
    void mostraLog();
    int colunaDescricao() const;  // of the log grid's model; -1 before a run
    void gravaIni();
    // The rows of the file list.
    void arquivoIniciado(const FileListEntry& entry);
    void arquivoFinalizado(const FileListEntry& entry);

    BaseDados& dm_;
    Interaction& ui_;
    Opcoes opcoes_;
    std::unique_ptr<InteracaoTela> interacao_;
    std::unique_ptr<ObservadorTela> observador_;
    std::unique_ptr<RunDriver> driver_;
    std::thread thread_;
    std::atomic<bool> terminou_{false};
    aplicmt::ui::FrmAguarde* aguarde_ = nullptr;
    ExportForm estado_;
    LogTableModel* modeloLog_ = nullptr;
    packet::Table log_;  // the run's log, unfiltered
    bool mostrado_ = false;
    bool desenvolvedor_ = false;
    bool fechaAoTerminar_ = false;
    bool paradaNoBanco_ = false;  // this form stopped the database's calls for its run
    // A deletion of the form or of its frame asked while a box of the run was up: done once
    // the box is answered.
    bool apagaDepoisDaCaixa_ = false;
    QPointer<QWidget> molduraApagada_;
};

}  // namespace aplicmt::engine::ui
