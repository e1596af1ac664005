// One export run: the state every exporter reads and the services every exporter calls
// (query, progress, log, file creation and closing, court tables, key checks). It knows no
// widget: a front end watches it through RunObserver and answers it through Interaction.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/base_dados.h"
#include "data/firebird.h"
#include "data/interaction.h"
#include "data/packet/justificativa.h"
#include "data/packet/table.h"
#include "export/engine/catalogue.h"
#include "export/engine/layout.h"
#include "export/engine/log.h"

namespace aplicmt::engine {

inline constexpr std::string_view kJustificativaFile = packet::kArquivoJustificativa;
inline constexpr std::string_view kDocumentoDiversoFile = "DOCUMENTO_DIVERSO.XML";

// State image of a row of the file list.
enum class FileImage : int {
    CriadoComErros = 0,
    GeradoComSucesso = 1,
    SemRegistros = 2,
    SendoPreenchido = 3,
    ComAdvertencias = 4,
};

// A row of the file list LstArqs.
struct FileListEntry {
    std::string arquivo;      // "Arquivo"
    std::string tipoArquivo;  // "Tipo de Arquivo"
    int registros = 0;        // "Registros"
    std::string data;         // "Data", dd/mm/yyyy
    std::string tamanho;      // "Tamanho", e.g. "1,234 Kb"
    std::string status;       // "Status"
    FileImage image = FileImage::SendoPreenchido;
    bool written = false;  // the file is on disk
};

// What a front end sees of a run. Calls come from the thread that runs the export.
class RunObserver {
  public:
    virtual ~RunObserver() = default;
    // A run begins: the steps of its order plus one (ProgTotal).
    virtual void runStarted(size_t /*totalSteps*/) {}
    virtual void fileStarted(const FileListEntry& /*entry*/) {}
    virtual void rowsProgress(size_t /*done*/, size_t /*total*/) {}
    // While an exporter's query is fetched: the rows read so far, every few hundred rows.
    virtual void rowsFetched(size_t /*fetched*/) {}
    virtual void fileFinished(const FileListEntry& /*entry*/) {}
    // Files of the run accounted for so far (produced, skipped or without data).
    virtual void filesProgress(size_t /*done*/) {}
    // The run's files are over (all of them, or the run was refused by a check or failed): its
    // last message follows.
    virtual void runEnding() {}
    virtual void logEntryAdded(const LogEntry& /*entry*/) {}
    // LabContaErros and LabErroIgnorado.
    virtual void countersChanged(std::string_view /*errors*/, std::string_view /*ignored*/) {}
    // The lines the SQL tab receives.
    virtual void sqlText(std::string_view /*text*/) {}
    // An exporter's query and its parameters, as they go to the database.
    virtual void queryOpened(std::string_view /*sql*/, const fb::Params& /*params*/) {}
    // LabParcial.
    virtual void stepText(std::string_view /*text*/) {}
    // LabContaMov: the ledger account being written, one call per row (a front end shows
    // them as often as it can afford, the last one always).
    virtual void accountText(std::string_view /*text*/) {}
    // LabContaDuplicada: the count of rows skipped so far and the last one skipped.
    virtual void skippedText(std::string_view /*text*/) {}
};

// CdsGeral: the result of an exporter's query, walked from the first row to the last. A
// month's ledger gives tens of thousands of rows, so they are kept encoded one after another
// in large blocks, and the current row is decoded when it is first read.
class QueryResult {
  public:
    // An empty result with these columns.
    void reset(std::vector<fb::Column> columns);
    // Adds a row: one value per column.
    void append(const std::vector<Value>& row);
    void clear() { reset({}); }

    size_t RecordCount() const { return rows_.size(); }
    bool Eof() const { return pos_ >= rows_.size(); }
    void First() { pos_ = 0; }
    void Next() {
        if (pos_ < rows_.size()) ++pos_;
    }
    // 1-based position of the current row; 0 when there is none.
    int RecNo() const { return rows_.empty() ? 0 : static_cast<int>(pos_ + 1); }

    // A column of the current row by alias, without regard to case; a missing column
    // throws ConfigError naming it. The reference holds until the row changes.
    const Value& FieldByName(std::string_view name) const;
    std::string AsString(std::string_view name) const { return FieldByName(name).asString(); }
    // The same as FieldByName: the kit's column kinds read q["COLUNA"].
    const Value& operator[](std::string_view name) const { return FieldByName(name); }
    bool hasField(std::string_view name) const;
    // The column last read with FieldByName, and its value on the current row: what a
    // conversion that failed was reading. Empty when none.
    std::string lastFieldName() const;
    std::string lastFieldValue() const;
    const std::vector<fb::Column>& columns() const { return columns_; }
    // Bytes of heap the encoded rows take.
    size_t bytesHeld() const;

  private:
    const std::vector<Value>& current() const;

    std::vector<fb::Column> columns_;
    std::unordered_map<std::string, size_t> byName_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t blockBytes_ = 0;  // of all blocks
    char* free_ = nullptr;   // the unused end of the last block
    size_t freeBytes_ = 0;
    std::vector<const char*> rows_;  // where each row's encoding begins
    std::string scratch_;            // the row being appended
    size_t pos_ = 0;
    mutable std::vector<Value> current_;
    mutable size_t decoded_ = SIZE_MAX;  // the row current_ holds
    mutable size_t lastField_ = SIZE_MAX;
};

// The layout dataset of a file, empty, with the columns of its registered layout.
packet::Table layoutDataset(const Layout& layout);
packet::Table layoutDoArquivo(std::string_view file);

// Thrown where a run reads `Parar` inside a file (each row fetched, each `Incrementar`): the
// file in progress is abandoned unwritten.
class RunCancelled : public std::runtime_error {
  public:
    RunCancelled() : std::runtime_error("Geração cancelada") {}
};

inline constexpr std::string_view kStatusIndisponivel = "Não disponível nesta versão";

class ExportRun {
  public:
    ExportRun(BaseDados& db, Interaction& ui, RunObserver* observer = nullptr);
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

    // ---- run state read by the exporters
    std::string ArqXML;     // "EMPENHO.XML"; "TODOS" / "FONTE DE RECURSO" for the run checks
    std::string TipoPasta;  // "ORCAMENTO", "CARGA INICIAL", "MENSAL", "TEMPESTIVO"
    std::string Pasta;      // sub-folder with its trailing "\", e.g. "MENSAL (05 - MAIO)\"
    std::string Caminho;    // output root
    std::string Ano;
    std::string Mes;
    std::string Dia;
    std::string DTemp;         // dd.mm.yyyy
    std::string Entidade;      // "0" or empty: every entity
    std::string PathAplic;     // court tables of the exercise
    bool Advertencia = false;  // the next Log is a warning
    std::string VarChavePrimaria;

    // Working values shared by an exporter and the routines it calls.
    std::string FILTRO, VarArqPDF, VarLeiNumero, VarCPFCNPJ, VarContNumero, VarContNumAdit,
        VarConvNumero, VarComdNumTermo;
    std::string LicitacaoTIPO, CodRecDeduz, TipoContaCorrente;
    int QtdDocGerado = 0;

    // ---- options of the export form
    bool CkReg = false;             // "Gerar Arquivos sem Registros"
    bool CheckFazComErros = false;  // "Fazer XMLs mesmo com Erros? (Desenv.)"
    bool CheckBoxXML = true;        // "Marcar/Desmarcar Todos."
    // "Gerar Datas do Lançto. do Diario p/ o Final do Periodo": the ledger files date every
    // entry of the month on its last day.
    bool CheckData31 = true;
    // The developer flag of the workstation: the ledger movement lists the accounts it
    // skipped in CONTA_DUPLICADA.TXT.
    bool Desenvolvedor = false;
    SelectionList CheckXML;  // the files chosen for the run

    // Cancel: read at each row fetched and at each `Incrementar` (the file in progress is
    // abandoned, RunCancelled) and at each file (the files after it are skipped).
    std::atomic<bool> Parar{false};

    ErrorLog CdsLog;
    QueryResult CdsGeral;
    // The folder that holds LOG_ERROS.XML; programFolder() unless set.
    std::filesystem::path PastaPrograma;

    BaseDados& db() { return db_; }
    Interaction& ui() { return ui_; }
    RunObserver& observer() { return *observer_; }
    // A read of the run outside its files' queries (a check before the files, a look-up):
    // the observer is told of it as of every other query the run sends.
    std::vector<fb::Row> consulta(std::string_view sql, const fb::Params& params = {}) {
        observer_->queryOpened(sql, params);
        return db_.Conexao().query(sql, params);
    }

    // ---- services of the exporters
    // Runs the exporter's query into CdsGeral; with `filtro` only the rows whose EMPRESA is
    // Entidade are kept (every row when Entidade is "0" or empty).
    void SQL(std::string_view sql, bool filtro, const fb::Params& params = {});
    // As SQL, grouped here rather than by the database: the rows that agree on their first
    // `chave` columns (texts without their trailing blanks, as GROUP BY compares them) become
    // one row whose other columns are the sums of theirs (0 when all are null, as
    // COALESCE(SUM(x), 0) gives). The rows come in order of the key column `ordem`, then of
    // the other key columns in turn, each in the database's ascending order. A large month
    // is then read once, without the database's grouping sort and the sort after it.
    // `vezes`, when given, tells how many times a row counts (0: left out), as a join the
    // query leaves to the program would repeat it.
    void SQLSomado(std::string_view sql, bool filtro, const fb::Params& params, size_t chave,
                   size_t ordem,
                   const std::function<int(const std::vector<Value>&)>& vezes = nullptr);
    // Next row of CdsGeral, progress advanced.
    void Incrementar();
    // Reports a problem of the current file: a warning when Advertencia is set, else an
    // error; Advertencia is cleared.
    void Log(std::string_view descricao, std::string_view resolver, int registro);

    // Begins the file ArqXML; false when it is not made in this run.
    bool CRIAR_ARQ();
    bool VerificaSeFazXML();
    void ProcedureVazia();
    // The step of a file whose exporter the program does not have: listed as not available
    // when chosen, or as withheld when errors of its own were found before it.
    void semExportador();
    // Checks the primary key, writes the file unless it has errors, records the list row.
    void Fecha_arq(int Size, packet::Table& Cds);
    // The step of a file whose exporter returned without closing it: a row it began ends
    // as that of a file of no records that was not written (with the errors it logged).
    void fechaInacabado();

    // The court table PathAplic + Arquivo + ".xml" (name case aside), read once per run.
    const packet::Table& ArqAplic(std::string_view Arquivo);
    // A hashed index on columns of a court table, built once per run.
    const packet::Index& ArqAplicIndex(std::string_view Arquivo,
                                       const std::vector<std::string>& colunas);
    // The file Caminho + Pasta + Arquivo + ".xml" written in this run (or an earlier one).
    const packet::Table& AbreXML(std::string_view Arquivo);

    bool ValidaChavePrimaria(packet::Table& Cds);
    void ValidaChaveEstrangeira(std::string_view TabelaXML, std::string_view ChaveTab,
                                std::string_view Valores);
    // Removes the stored rows of `tabela` that repeat another row with the same three key
    // fields in every column but CODIGO and a declared primary key; the table needs no key
    // constraint. Rows that share the three key fields but differ otherwise are kept, and
    // are errors of DOCUMENTO_DIVERSO.XML when the run makes that file: they are logged when
    // it begins and withhold it. Returns the number of rows deleted.
    int VerificaDuplicidade(std::string_view tabela, std::string_view chaves);
    std::string VerificaLEI(std::string_view tipo, std::string_view VarLei, bool MostraErro,
                            std::string_view VarTipo, std::string_view VarEmp,
                            std::string_view VarAno);
    std::string AchaCNPJFornecedor(std::string_view cnpj);

    // ---- file list and output
    const std::vector<FileListEntry>& LstArqs() const { return files_; }
    void clearFileList() { files_.clear(); }
    size_t filesDone() const { return filesDone_; }
    // ProgTotal back to none complete, at the start of a run.
    void resetProgress() {
        filesDone_ = 0;
        unavailable_ = 0;
    }
    // The current list row gets the image of a file made with errors (a run that failed).
    void markCurrentFailed();
    // The current list row, abandoned by a cancel: not written, marked as such.
    void markCurrentCancelled();
    // ArqXML is chosen but nothing in this version makes it: listed with that status, no
    // file written or deleted.
    void markUnavailable();
    // Selected files of this run that no exporter made.
    int unavailable() const { return unavailable_; }
    // Caminho + Pasta as a folder.
    std::filesystem::path outputFolder() const;
    // The file `nome` of that folder as a message names it, with this system's separators.
    std::string naPasta(std::string_view nome) const {
        return (outputFolder() / std::string(nome)).string();
    }
    // Saves the log as LOG_ERROS.XML in PastaPrograma.
    void salvaLog() const;
    // Forgets the court tables and written files read so far, the laws looked up and the
    // families' answers.
    void clearCaches();
    // A slot where an exporter family keeps answers it worked out once for the whole run
    // (what a procurement's first item says, for instance); empty at the start of a run.
    std::any& familyCache(const std::string& key) { return familyCaches_[key]; }

  private:
    // Where the court table Arquivo lies: looked up in PathAplic once per run, not per row.
    const std::filesystem::path& aplicPath(std::string_view Arquivo);
    const packet::Table& cachedPacket(const std::filesystem::path& path);
    const packet::Index& cachedIndex(const std::filesystem::path& path, const packet::Table& t,
                                     const std::vector<std::string>& columns);
    // The query read row by row, the entity filter applied: `colunas` once before the first
    // row, `linha` for each row kept; the transaction committed at the end.
    void leConsulta(std::string_view sql, bool filtro, const fb::Params& params,
                    const std::function<void(const std::vector<fb::Column>&)>& colunas,
                    const std::function<void(const std::vector<Value>&)>& linha);
    void fimDaLeitura();
    void forgetOutput(std::string_view file);
    std::filesystem::path outputFile(std::string_view file) const;
    void deleteOutput(bool keepExact = false);
    // Records the current file's row as closed (count, date, size, status and image) and
    // takes its step; `bytes` is the size on disk of a file written.
    void terminaLinha(int Size, bool written, std::optional<uintmax_t> bytes, bool temLinhas);
    void notifyCounters();
    void logaConflitosDocumentos();
    // Whether TCEMT_LEI has the law (of the nature and entity when given); asked once per
    // run for each law.
    bool leiCadastrada(const std::string& numero, std::string_view natureza,
                       std::string_view empresa);

    BaseDados& db_;
    Interaction& ui_;
    RunObserver defaultObserver_;
    RunObserver* observer_;
    std::vector<FileListEntry> files_;
    size_t filesDone_ = 0;
    int unavailable_ = 0;
    std::map<std::string, std::unique_ptr<packet::Table>> packets_;  // by resolved path
    std::map<std::string, std::unique_ptr<packet::Index>> indexes_;  // path + columns
    std::map<std::string, std::filesystem::path> aplicPaths_;        // PathAplic + name
    std::vector<std::string> conflitosDocumentos_;                   // found by VerificaDuplicidade
    std::map<std::string, std::any> familyCaches_;
    std::unordered_map<std::string, bool> leis_;  // leiCadastrada's answers
};

// The current local date and time, to the millisecond.
Timestamp agora();

// The entity condition of every query that names the entity in its text: " AND <coluna> = ?"
// with the run's entity appended to `params`, or nothing when Entidade is "0" or empty, which
// means every entity. `coluna` is a column of the query (letters, digits, "_", "."), never data;
// an Entidade that is not a number is a ConfigError.
std::string filtroEntidade(const ExportRun& run, std::string_view coluna, fb::Params& params);

// A code the files write at a fixed width (organ 2, unit 3, element 2, ...) as a numeric
// column gives it, without its leading zeros: zero-padded to the width ("1" -> "01"). Any
// other text (letters, a code already as long) is left as it is, for the checks to see.
std::string codigoFixo(std::string_view codigo, size_t largura);

// Two values of one column in the database's ascending order: nulls first, numbers as
// numbers, dates as dates, texts as if padded with blanks.
int comparaNaBase(const Value& a, const Value& b);
// Two texts as the database compares them: as if both were padded with blanks.
int comparaTextoNaBase(std::string_view a, std::string_view b);

// The same choice made on a row already read, as SQL(..., true) makes it: true when `empresa`
// is the run's entity (numbers as numbers, texts without their trailing blanks), or always
// when Entidade is "0" or empty.
bool daEntidade(const ExportRun& run, const Value& empresa);

}  // namespace aplicmt::engine
