// The error and warning log of an export run: every problem found in the data, as an error
// (its file is withheld) or a warning (its file is still written), the counters the export
// form shows, the names of the files with reports, and the file "LOG_ERROS.XML".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "data/packet/table.h"
#include "data/value.h"

namespace aplicmt::engine {

inline constexpr std::string_view kStatusErro = "ERRO";
inline constexpr std::string_view kStatusAdvertencia = "ADVERTENCIA";
inline constexpr std::string_view kLogFileName = "LOG_ERROS.XML";

struct LogEntry {
    std::string STATUS;       // "ERRO" or "ADVERTENCIA"
    std::string TIPOARQUIVO;  // TipoPasta of the run
    std::string ARQUIVO;      // ArqXML when reported, or "TODOS" / "FONTE DE RECURSO"
    int REGISTRO = 0;         // 1-based row of the query result, 0 when no row
    std::string DESCRICAO;
    std::string RESOLVER;
    Date DATA;
    Time HORA;

    bool isError() const { return STATUS == kStatusErro; }
    bool operator==(const LogEntry&) const = default;
};

class ErrorLog {
  public:
    // Field widths of the log dataset; longer texts are cut when stored.
    static constexpr int kStatusWidth = 11;
    static constexpr int kNameWidth = 50;
    static constexpr int kTextWidth = 5000;
    // Room of the file-name table ErrosTabelas.
    static constexpr size_t kFileNameSlots = 600;

    // Counters and flags of the run that the log keeps up to date.
    int ErrosGeral = 0;     // errors of the whole run
    int QtdErros = 0;       // errors of the current file
    int ErroIgnorado = 0;   // suppressed duplicates of the run
    bool ComErros = false;  // the current file has an error
    std::string TipoERRO;   // status of the last report: "ERRO", "ADVERTENCIA" or empty

    // Log: stores the report unless the same status, type, file and description is already
    // there (then only ErroIgnorado grows). Returns the stored entry, or null for a duplicate.
    const LogEntry* add(bool advertencia, std::string_view tipoPasta, std::string_view arquivo,
                        std::string_view descricao, std::string_view resolver, int registro,
                        const Timestamp& when);

    const std::vector<LogEntry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

    // ErrosTabelas: the distinct file names with reports, in order of first report.
    const std::vector<std::string>& fileNames() const { return fileNames_; }
    void clearFileNames();

    // Rebuilds the log empty (the run does it before its exporters); counters stay.
    void clear();
    // Counters and flags back to their start-of-run values.
    void resetCounters();

    // LabContaErros: "1 Erro Encontrado." / "N Erros Encontrados."; "..." before any error.
    std::string errorCountLabel() const;
    // LabErroIgnorado: "1 Erro Ignorados Duplicados." / "N Erros Ignorados Duplicados.".
    std::string ignoredLabel() const;

    // The eight fields of the log dataset, in order.
    static std::vector<packet::Field> fields();
    packet::Table toTable() const;
    // Saves as a data packet (FixedChar texts, date and time), atomically.
    void save(const std::filesystem::path& file) const;
    // Reads a saved log; a malformed file raises packet::PacketError naming it.
    static std::vector<LogEntry> read(const std::filesystem::path& file);

  private:
    static std::string keyOf(std::string_view status, std::string_view tipo,
                             std::string_view arquivo, std::string_view descricao);

    std::vector<LogEntry> entries_;
    std::unordered_set<std::string> keys_;
    std::vector<std::string> fileNames_;
    std::unordered_set<std::string> fileNameSet_;
};

// The filters of the log tab: the status item ("Erros", "Advertências", "Erros e
// Advertências" or empty) and the file item ("TODOS" or a file name).
bool matchesLogFilter(const LogEntry& entry, std::string_view statusItem,
                      std::string_view fileItem);

}  // namespace aplicmt::engine
