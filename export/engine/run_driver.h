// The export run as the "Iniciar Geração" button starts it, without widgets: the checks
// that may stop it, the repairs, the branch of the generation type with its exporters, the
// end-of-run messages and the saved log. The desktop form and the command line fill the
// same ExportForm and call the same RunDriver; the run may be called from a worker thread.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/base_dados.h"
#include "data/config.h"
#include "data/envio.h"
#include "data/interaction.h"
#include "export/engine/catalogue.h"
#include "export/engine/export_run.h"
#include "export/engine/registry.h"

namespace aplicmt::engine {

// CbMes: "01 - JANEIRO" ... "12 - DEZEMBRO".
using aplicmt::itensMes;

// What the export form holds when a run starts.
struct ExportForm {
    std::string cbent;        // entity item: "0001 - PREFEITURA ..."; "0000" all entities
    int ComboTIPO = -1;       // generation type index, -1 none
    int CbMes = -1;           // month index 0-11, -1 none
    std::string EdDtTemp;     // TEMPESTIVO date as typed, dd/mm/yyyy
    std::string EdtLocal;     // output root folder
    bool CkReg = false;       // "Gerar Arquivos sem Registros"
    bool CheckData31 = true;  // "Gerar Datas do Lançto. do Diario p/ o Final do Periodo"
    bool CheckFazComErros = false;
    bool CheckFonteRecurso = true;
    int ComboMOV = kComboMovDefault;
    bool CheckBoxXML = true;  // "Marcar/Desmarcar Todos."
    SelectionList CheckXML;

    std::optional<GenerationType> tipo() const { return generationTypeOfIndex(ComboTIPO); }
    // ComboTIPOChange: a month for MENSAL (the first when none), none otherwise; the file
    // list refilled for the type.
    void ComboTIPOChange();
    // The sub-folder of the chosen type, with its trailing "\" ("MENSAL (05 - MAIO)\").
    std::string pasta() const;
};

// The TEMPESTIVO date as typed: exactly dd/mm/yyyy and a real date.
std::optional<Date> leDataTempestivo(std::string_view text);

// The entity items of cbent: "SELECT * FROM TABEMPRESA ORDER BY EMPRESA ASC", each
// "#0000 - NOME".
std::vector<std::string> itensEntidade(BaseDados& dm);

// TCEMTPARAM.INI, section TCEMT, in the data folder of the exercise.
using aplicmt::tcemtParamPath;

// The court tables (file names in the APLIC folder, letter case aside) that the run and its
// exporters read; a run stops when one it needs is missing.
const std::vector<std::string>& tabelasDoTribunalLidas();
// Reads CAMINHO, TIPOARQUIVO, CHECKDATA_31, DATATEMPESTIVO and REFERENCIA into the form and
// returns ENTIDADE, the index of the entity item (0 when absent).
int LeINI(ExportForm& form, const std::filesystem::path& ini);
// GravaINI: every key but CHECKDATA_31, which is never written; other keys are kept.
void GravaINI(const ExportForm& form, int entidadeIndex, const std::filesystem::path& ini);

// Why a run stopped before its exporters.
enum class StopReason {
    None,
    SemPastaAplic,
    SemEntidade,
    PastaInexistente,  // the front end opens the folder dialog
    SemTipo,
    SemNivelDetalhamento,
    Conciliacao,
    RestosAPagar,
    DiarioAbertura,
    PagamentoSemRateio,
    DataTempestivo,  // the front end gives focus to the date
};

struct RunResult {
    enum class Outcome {
        Completed,       // the exporters ran to the end (or were cancelled)
        Stopped,         // a check stopped the run: nothing was generated, no log saved
        Blocked,         // the funding-source or organ-code checks found errors
        Failed,          // an exception ended the run
        AlreadyRunning,  // a second press while a run is going: ignored
        Cancelled,       // "Cancelar" or a signal: the file in progress was not written
        Incomplete,      // a chosen file has no exporter in this version
    };
    Outcome outcome = Outcome::Completed;
    StopReason stopReason = StopReason::None;
    std::optional<MessageBox> message;  // the last message of the run
    bool cancelled = false;
    int errors = 0;    // ErrosGeral
    int warnings = 0;  // warnings in the log
    int ignored = 0;   // ErroIgnorado
    int withheld = 0;  // files not written because of errors
    int unavailable = 0;  // selected files listed as not available in this version
};

// "completed", "stopped", "blocked", "failed", "already-running", "cancelled", "incomplete".
const char* outcomeName(RunResult::Outcome outcome);

// The exit code of the command line: 0 every selected file written (warnings allowed);
// 1 files withheld for errors, or a chosen file (by name or with every file ticked) that this
// version does not make;
// 2 a check stopped the run before the exporters; 3 an error or a cancel ended it.
int exitCode(const RunResult& result);

class RunDriver {
  public:
    // A reconciliation of the revenue or expense with the journal for a period
    // ("dd.mm.yyyy"); false stops the run after it has told the user why.
    using Conciliacao =
        std::function<bool(ExportRun& run, const std::string& inicio, const std::string& fim)>;

    RunDriver(BaseDados& dm, Interaction& ui, RunObserver* observer = nullptr,
              const ExporterRegistry& registry = exporterRegistry());
    ~RunDriver();
    RunDriver(const RunDriver&) = delete;
    RunDriver& operator=(const RunDriver&) = delete;

    // BtnConfirmaClick.
    RunResult BtnConfirmaClick(ExportForm& form);
    // The cancel button during a run: the current file finishes, later files are skipped.
    void cancel() { run_.Parar = true; }
    bool running() const { return running_.load(); }

    ExportRun& run() { return run_; }
    const ExportRun& run() const { return run_; }

    // Part of the revenue family; until it is filled the checks pass.
    Conciliacao CONFRONTA_RECEITA_CONTAS_CONDIA_TCE;
    Conciliacao CONFRONTA_DESPESA_CONTAS_CONDIA_TCE;
    // TCEMTPARAM.INI; tcemtParamPath() unless set.
    std::filesystem::path iniPath;
    // Index of the chosen entity item, written to the INI as ENTIDADE.
    int entidadeIndex = 0;

  private:
    RunResult executa(ExportForm& form);
    RunResult stop(StopReason reason, std::optional<MessageBox> box);
    RunResult falha(const std::exception& e);
    RunResult cancelado();
    RunResult fimDaGeracao(const ExportForm& form, RunResult::Outcome outcome);
    std::optional<RunResult> verificaRestosAPagar();
    bool verificaFonteRecurso(int errosAntes);
    bool verificaOrgaos(int errosAntes);
    std::optional<RunResult> ramo(GenerationType tipo, const ExportForm& form,
                                  const std::vector<RunStep>& plano);
    void show(const MessageBox& box);
    // Runs a check that shows its own box when it refuses the run: the form is put at rest
    // (the run's end) before that box comes up.
    template <class F>
    auto recusaNaPropriaCaixa(F&& verificacao);

    class Lembra;
    BaseDados& dm_;
    Interaction& ui_;
    const ExporterRegistry& registry_;
    std::optional<MessageBox> last_;
    std::unique_ptr<Lembra> lembra_;  // ui_, remembering the last message
    ExportRun run_;
    std::atomic<bool> running_{false};
    // The run's log was begun (the old one replaced): a failure after that saves what it found.
    bool logComecado_ = false;
    size_t passos_ = 0;  // steps of the run's progress, the end included
};

}  // namespace aplicmt::engine
