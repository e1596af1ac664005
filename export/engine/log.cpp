/*
 * Collects the reports of an export run, saves them as a data packet and reads them back. add cuts
 * each text to its field width and stores the report only when the same status, type, file and
 * description were not stored before. It also keeps the run counters and the distinct file names.
 * toTable and read both follow the field order given by fields.
 */
#include "export/engine/log.h"

#include <fmt/format.h>

#include "data/funcoes.h"
#include "data/packet/reader.h"
#include "data/packet/writer.h"

namespace aplicmt::engine {

namespace {

// Stored texts are cut to their field's width, so two reports that store the same text are
// the same report.
std::string cut(std::string_view text, int width) {
    // Width is counted with charCount and cut with substrChars, not by byte size.
    return charCount(text) > static_cast<size_t>(width) ? substrChars(text, 0, width)
                                                        : std::string(text);
}

}  // namespace

std::string ErrorLog::keyOf(std::string_view status, std::string_view tipo,
                            std::string_view arquivo, std::string_view descricao) {
    // '\0' cannot occur inside the texts, so the joined key is unambiguous.
    std::string key;
    // The extra 3 bytes are the three '\0' separators.
    key.reserve(status.size() + tipo.size() + arquivo.size() + descricao.size() + 3);
    key.append(status).push_back('\0');
    key.append(tipo).push_back('\0');
    key.append(arquivo).push_back('\0');
    key.append(descricao);
    return key;
}

const LogEntry* ErrorLog::add(bool advertencia, std::string_view tipoPasta,
                              std::string_view arquivo, std::string_view descricao,
                              std::string_view resolver, int registro, const Timestamp& when) {
    // Set before the duplicate check, so a duplicate still updates the last status.
    TipoERRO = advertencia ? kStatusAdvertencia : kStatusErro;

    // Runs before the duplicate check and records the uncut name. Once 600 names are held, the
    // short-circuit skips the set as well, so neither container grows.
    if (fileNames_.size() < kFileNameSlots && fileNameSet_.emplace(arquivo).second)
        fileNames_.emplace_back(arquivo);

    LogEntry entry;
    entry.STATUS = TipoERRO;
    entry.TIPOARQUIVO = cut(tipoPasta, kNameWidth);
    entry.ARQUIVO = cut(arquivo, kNameWidth);
    entry.DESCRICAO = cut(descricao, kTextWidth);
    // The key is built from the cut texts, so descriptions that differ only beyond 5000 characters
    // count as duplicates. RESOLVER and REGISTRO are not part of the key, so the same report on
    // another row is also a duplicate.
    if (!keys_.insert(keyOf(entry.STATUS, entry.TIPOARQUIVO, entry.ARQUIVO, entry.DESCRICAO))
             .second) {
        ++ErroIgnorado;
        return nullptr;
    }
    // Only stored errors count; warnings and duplicates leave these counters alone.
    if (!advertencia) {
        ++ErrosGeral;
        ++QtdErros;
        ComErros = true;
    }
    entry.RESOLVER = cut(resolver, kTextWidth);
    entry.REGISTRO = registro;
    entry.DATA = when.date;
    entry.HORA = when.time;
    entries_.push_back(std::move(entry));
    // The pointer lasts only until the next add that reallocates entries_, or until clear.
    return &entries_.back();
}

void ErrorLog::clearFileNames() {
    fileNames_.clear();
    fileNameSet_.clear();
}

// Counters and file names survive; resetCounters and clearFileNames handle them.
void ErrorLog::clear() {
    entries_.clear();
    keys_.clear();
}

void ErrorLog::resetCounters() {
    ErrosGeral = 0;
    QtdErros = 0;
    ErroIgnorado = 0;
    ComErros = false;
    TipoERRO.clear();
}

std::string ErrorLog::errorCountLabel() const {
    if (ErrosGeral == 0) return "...";
    // Example: ErrosGeral 1 gives "1 Erro Encontrado.", and 3 gives "3 Erros Encontrados.".
    return fmt::format("{}{}", ErrosGeral,
                       ErrosGeral > 1 ? " Erros Encontrados." : " Erro Encontrado.");
}

std::string ErrorLog::ignoredLabel() const {
    if (ErroIgnorado == 0) return "...";
    return fmt::format(
        "{}{}", ErroIgnorado,
        ErroIgnorado > 1 ? " Erros Ignorados Duplicados." : " Erro Ignorados Duplicados.");
}

std::vector<packet::Field> ErrorLog::fields() {
    using packet::Field;
    // This order must match the value order that toTable appends.
    return {Field::fixedChar("STATUS", kStatusWidth),
            Field::fixedChar("TIPOARQUIVO", kNameWidth),
            Field::fixedChar("ARQUIVO", kNameWidth),
            Field::integer("REGISTRO"),
            Field::fixedChar("DESCRICAO", kTextWidth),
            Field::fixedChar("RESOLVER", kTextWidth),
            Field::date("DATA"),
            Field::time("HORA")};
}

packet::Table ErrorLog::toTable() const {
    packet::Table table(fields());
    for (const LogEntry& e : entries_) {
        table.append({Value(e.STATUS), Value(e.TIPOARQUIVO), Value(e.ARQUIVO), Value(e.REGISTRO),
                      Value(e.DESCRICAO), Value(e.RESOLVER), Value(e.DATA), Value(e.HORA)});
    }
    // Only this program reads the log back: it is saved as it stands.
    table.mergeChangeLog();
    return table;
}

void ErrorLog::save(const std::filesystem::path& file) const {
    packet::savePacket(toTable(), file);
}

std::vector<LogEntry> ErrorLog::read(const std::filesystem::path& file) {
    packet::Table table = packet::readPacket(file);
    // Fields are looked up by name once, not once per row.
    const int status = table.field("STATUS"), tipo = table.field("TIPOARQUIVO"),
              arquivo = table.field("ARQUIVO"), registro = table.field("REGISTRO"),
              descricao = table.field("DESCRICAO"), resolver = table.field("RESOLVER"),
              data = table.field("DATA"), hora = table.field("HORA");
    std::vector<LogEntry> entries;
    entries.reserve(table.rowCount());
    for (packet::RowId id : table.rows()) {
        LogEntry e;
        e.STATUS = table.text(id, status);
        e.TIPOARQUIVO = table.text(id, tipo);
        e.ARQUIVO = table.text(id, arquivo);
        // A null REGISTRO reads as 0, the value that means no row.
        e.REGISTRO =
            table.isNull(id, registro) ? 0 : static_cast<int>(table.value(id, registro).asInt());
        e.DESCRICAO = table.text(id, descricao);
        e.RESOLVER = table.text(id, resolver);
        if (!table.isNull(id, data)) e.DATA = table.value(id, data).asDate();
        if (!table.isNull(id, hora)) {
            Value v = table.value(id, hora);
            // HORA is set only when the stored value really holds a Time; otherwise it keeps its
            // default.
            if (auto* t = std::get_if<Time>(&v.storage())) e.HORA = *t;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

bool matchesLogFilter(const LogEntry& entry, std::string_view statusItem,
                      std::string_view fileItem) {
    // Any other status item, such as "Erros e Advertências" or an empty one, lets every status
    // through.
    if (statusItem == "Erros" && entry.STATUS != kStatusErro) return false;
    if (statusItem == "Advertências" && entry.STATUS != kStatusAdvertencia) return false;
    return fileItem == "TODOS" || entry.ARQUIVO == fileItem;
}

}  // namespace aplicmt::engine
