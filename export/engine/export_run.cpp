/*
 * Runs the export of one month: each output file is started by CRIAR_ARQ, filled by SQL or
 * SQLSomado into CdsGeral (QueryResult), walked with Incrementar and closed by Fecha_arq, or by
 * fechaInacabado, ProcedureVazia or semExportador when it is not made. leConsulta is the one path
 * from the database: it opens the query, applies the EMPRESA filter client-side and hands each row
 * to a callback. QueryResult packs rows as tagged varint cells in 64 KB blocks and decodes only
 * the current row. Packets and indexes read during the run are cached by path in packets_ and
 * indexes_, and forgetOutput drops them whenever an output file is rewritten or deleted.
 * VerificaDuplicidade must run before the documents file is made, because CRIAR_ARQ logs the
 * conflicts it leaves.
 */
#include "export/engine/export_run.h"
#include "export/engine/filtro_entidade.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>
#include <deque>
#include <ctime>
#include <stdexcept>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <variant>

#include "data/config.h"
#include "data/errors.h"
#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "data/packet/reader.h"
#include "data/packet/utf8.h"
#include "data/packet/writer.h"
#include "data/trava_motor.h"

namespace aplicmt::engine {

namespace fs = std::filesystem;

namespace {

// "text", ";" -> parts, empty ones kept.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(sep, start);
        // When find returns npos, substr(start, npos) takes the rest, so "a;;b" gives "a", "", "b"
        // and an empty text gives one empty part.
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Wraps the text in single quotes and doubles any quote inside, so it's becomes 'it''s'.
std::string quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out.push_back(c);
        if (c == '\'') out.push_back('\'');
    }
    out.push_back('\'');
    return out;
}

// Only blanks are removed, not tabs; an all-blank or empty text gives an empty string.
std::string trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

// The whole trimmed text must be one integer: " 12 " gives 12, while "12a", "", "+5" and values
// beyond int64 give nullopt (from_chars reports an error or stops early).
std::optional<int64_t> parseInteger(std::string_view text) {
    std::string t = trimmed(text);
    int64_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return v;
}

// The client-side filter EMPRESA = '<Entidade>': numbers compare as numbers, text as text.
bool sameEntity(const Value& v, int64_t entidade, std::string_view entidadeText) {
    // Null cells never match. Text is compared without its trailing blanks against the decimal
    // form of the number, so "3  " matches entity 3; other kinds fall back to their asString text.
    const auto& s = v.storage();
    if (auto* i = std::get_if<int64_t>(&s)) return *i == entidade;
    if (auto* d = std::get_if<Decimal>(&s)) return *d == Decimal::fromInt(entidade);
    if (auto* t = std::get_if<std::string>(&s)) return RTrim(*t) == entidadeText;
    return !v.isNull() && v.asString() == entidadeText;
}

// The size column of the file list: kilobytes with three decimals, decimal comma.
std::string sizeText(double kb) {
    // fmt gives a decimal point, turned into a comma: 1.5 becomes "1,500 Kb".
    std::string s = fmt::format("{:.3f}", kb);
    for (char& c : s)
        if (c == '.') c = ',';
    return s + " Kb";
}

// Letters, digits, '_' and '$' only; VerificaDuplicidade requires this of a table name before
// pasting it into SQL.
bool isIdentifier(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return false;
    return true;
}

// The name is wrapped in double quotes as it is, so the database matches it exactly as written;
// callers pass names checked by isIdentifier or read from the system tables.
std::string sqlName(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

}  // namespace

// Only an all-digit code shorter than `largura` is handed to StrZero at that width; an empty code,
// one with other characters or one already as wide comes back unchanged.
std::string codigoFixo(std::string_view codigo, size_t largura) {
    const bool digitos =
        !codigo.empty() && codigo.find_first_not_of("0123456789") == std::string_view::npos;
    return digitos && codigo.size() < largura ? StrZero(static_cast<int>(largura), codigo)
                                              : std::string(codigo);
}

std::string filtroEntidade(const ExportRun& run, std::string_view coluna, fb::Params& params) {
    // Same filter as filtroDaEntidade, for the run's own Entidade.
    return filtroDaEntidade(run.Entidade, coluna, params);
}

std::string filtroDaEntidade(std::string_view entidade, std::string_view coluna, fb::Params& params) {
    // The column may carry a table prefix ("T.EMPRESA"); anything else is refused as a programming
    // error, since it is pasted into the SQL.
    const bool nome = !coluna.empty() && std::all_of(coluna.begin(), coluna.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
    });
    if (!nome)
        throw std::logic_error("Coluna de entidade inválida: \"" + std::string(coluna) + "\"");
    const std::optional<int64_t> numero =
        entidade.empty() ? std::optional<int64_t>(0) : parseInteger(entidade);
    if (!numero) throw ConfigError("Entidade inválida: \"" + std::string(entidade) + "\"");
    // With entity 0 no condition is added and params is left untouched.
    if (*numero == 0) return {};
    // The number is appended to params, so the returned text must follow every placeholder already
    // in the caller's SQL: entity "3" with column EMPRESA adds 3 and returns " AND EMPRESA = ?".
    params.emplace_back(*numero);
    return " AND " + std::string(coluna) + " = ?";
}

int comparaTextoNaBase(std::string_view a, std::string_view b) {
    // The shorter text is padded with blanks and bytes compare unsigned, so "AB" equals "AB  ",
    // and "AB" sorts before "ABa" because a blank is below 'a'.
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

int comparaNaBase(const Value& a, const Value& b) {
    auto ordem = [](const auto& x, const auto& y) { return x < y ? -1 : y < x ? 1 : 0; };
    // Nulls sort before any value and equal each other: for a null a, ordem(false, true) gives -1.
    if (a.isNull() || b.isNull()) return ordem(!a.isNull(), !b.isNull());
    const auto& x = a.storage();
    const auto& y = b.storage();
    if (a.isText() && b.isText())
        return comparaTextoNaBase(std::get<std::string>(x), std::get<std::string>(y));
    // Values of the same kind compare directly; mixed kinds such as an integer against a Decimal
    // are compared as Decimals.
    if (x.index() == y.index()) {
        if (auto* i = std::get_if<int64_t>(&x)) return ordem(*i, std::get<int64_t>(y));
        if (auto* d = std::get_if<Date>(&x)) return ordem(*d, std::get<Date>(y));
        if (auto* t = std::get_if<Timestamp>(&x)) return ordem(*t, std::get<Timestamp>(y));
        if (auto* f = std::get_if<double>(&x)) return ordem(*f, std::get<double>(y));
    }
    return ordem(a.asDecimal(), b.asDecimal());
}

bool daEntidade(const ExportRun& run, const Value& empresa) {
    // Same reading of Entidade as filtroDaEntidade: empty or 0 accepts every row, a non-number
    // throws ConfigError.
    const std::optional<int64_t> entidade =
        run.Entidade.empty() ? std::optional<int64_t>(0) : parseInteger(run.Entidade);
    if (!entidade) throw ConfigError("Entidade inválida: \"" + run.Entidade + "\"");
    return *entidade == 0 || sameEntity(empresa, *entidade, std::to_string(*entidade));
}

Timestamp agora() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The fraction field gets milliseconds times ten, so 123 ms is stored as 1230.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    return {Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday},
            Time{tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms.count()) * 10}};
}

// ---- QueryResult -------------------------------------------------------------------------

namespace {

// The cell encoding of QueryResult: the alternative's index, then its payload; integers as
// zigzag varints, text as its length and bytes.
using Storage = Value::Storage;
// Pins the variant indexes 1 to 7 that encodeCell writes as the tag byte and CellReader::cell
// switches on; reordering Value::Storage fails here instead of misreading stored rows.
static_assert(std::is_same_v<std::variant_alternative_t<1, Storage>, int64_t> &&
              std::is_same_v<std::variant_alternative_t<2, Storage>, Decimal> &&
              std::is_same_v<std::variant_alternative_t<3, Storage>, double> &&
              std::is_same_v<std::variant_alternative_t<4, Storage>, Date> &&
              std::is_same_v<std::variant_alternative_t<5, Storage>, Time> &&
              std::is_same_v<std::variant_alternative_t<6, Storage>, Timestamp> &&
              std::is_same_v<std::variant_alternative_t<7, Storage>, std::string>);

void putUnsigned(std::string& out, uint64_t v) {
    // Seven bits at a time, lowest first, high bit set while more follow: 300 becomes 0xAC 0x02.
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

void putSigned(std::string& out, int64_t v) {
    // Zigzag maps 0, -1, 1, -2 to 0, 1, 2, 3, so small negatives stay short; v >> 63 is all ones
    // for a negative v.
    putUnsigned(out, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}

void putDate(std::string& out, const Date& d) {
    putSigned(out, d.year);
    putSigned(out, d.month);
    putSigned(out, d.day);
}

void putTime(std::string& out, const Time& t) {
    putSigned(out, t.hour);
    putSigned(out, t.minute);
    putSigned(out, t.second);
    putSigned(out, t.fraction);
}

void encodeCell(std::string& out, const Value& v) {
    // The tag byte comes first; for an alternative not listed below (index 0) the tag is the whole
    // cell.
    out.push_back(static_cast<char>(v.storage().index()));
    std::visit(
        [&out](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int64_t>) {
                putSigned(out, x);
            } else if constexpr (std::is_same_v<T, Decimal>) {
                putSigned(out, x.units);
                putSigned(out, x.scale);
            } else if constexpr (std::is_same_v<T, double>) {
                // A double is stored as its raw bytes, in host order, read back the same way by
                // CellReader.
                char bytes[sizeof x];
                std::memcpy(bytes, &x, sizeof x);
                out.append(bytes, sizeof x);
            } else if constexpr (std::is_same_v<T, Date>) {
                putDate(out, x);
            } else if constexpr (std::is_same_v<T, Time>) {
                putTime(out, x);
            } else if constexpr (std::is_same_v<T, Timestamp>) {
                putDate(out, x.date);
                putTime(out, x.time);
            } else if constexpr (std::is_same_v<T, std::string>) {
                // Text is its length as a varint, then its bytes, with no terminator.
                putUnsigned(out, x.size());
                out += x;
            }
        },
        v.storage());
}

// Walks cells written by encodeCell; p must point at the start of a cell, and every read moves p
// past what it used, so cells come back in the order written.
struct CellReader {
    const char* p;

    uint64_t getUnsigned() {
        uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(*p++);
            v |= static_cast<uint64_t>(byte & 0x7f) << shift;
            if (byte < 0x80) return v;
        }
    }
    int64_t getSigned() {
        const uint64_t v = getUnsigned();
        // Undoes the zigzag: 3 becomes 1 ^ -1, that is -2.
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    int getInt() { return static_cast<int>(getSigned()); }
    Date getDate() {
        Date d;
        d.year = getInt();
        d.month = getInt();
        d.day = getInt();
        return d;
    }
    Time getTime() {
        Time t;
        t.hour = getInt();
        t.minute = getInt();
        t.second = getInt();
        t.fraction = getInt();
        return t;
    }
    Value cell() {
        // Case numbers are the variant indexes pinned by the static_assert; any other tag yields a
        // default Value.
        switch (*p++) {
            case 1:
                return Value(getSigned());
            case 2: {
                // Units are read into a local first because the order in which arguments are
                // evaluated is unspecified, and the scale follows the units in the stream.
                const int64_t units = getSigned();
                return Value(Decimal{units, getInt()});
            }
            case 3: {
                double d;
                std::memcpy(&d, p, sizeof d);
                p += sizeof d;
                return Value(d);
            }
            case 4:
                return Value(getDate());
            case 5:
                return Value(getTime());
            case 6: {
                // Date before time, for the same reason as the Decimal case.
                const Date d = getDate();
                return Value(Timestamp{d, getTime()});
            }
            case 7: {
                const size_t n = getUnsigned();
                std::string text(p, n);
                p += n;
                return Value(std::move(text));
            }
            default:
                return Value();
        }
    }
};

// Rows go into blocks of this size; a larger row gets a block of its own.
constexpr size_t kBlockBytes = 64 * 1024;

}  // namespace

void QueryResult::reset(std::vector<fb::Column> columns) {
    // Names are stored upper-cased so lookups by FieldByName and hasField ignore case; with a
    // repeated name the first column wins, since emplace keeps the existing entry.
    columns_ = std::move(columns);
    byName_.clear();
    for (size_t i = 0; i < columns_.size(); ++i) byName_.emplace(Upper(columns_[i].name), i);
    blocks_.clear();
    blockBytes_ = 0;
    free_ = nullptr;
    freeBytes_ = 0;
    rows_.clear();
    // shrink_to_fit releases the row pointers too, so bytesHeld starts again from the new result
    // alone.
    rows_.shrink_to_fit();
    pos_ = 0;
    current_.clear();
    // SIZE_MAX marks that no row is decoded in current_ and no field was read.
    decoded_ = SIZE_MAX;
    lastField_ = SIZE_MAX;
}

void QueryResult::append(const std::vector<Value>& row) {
    // Every row must have exactly one value per column, or the cell positions of later rows would
    // be misread.
    if (row.size() != columns_.size())
        throw std::logic_error(
            fmt::format("Linha com {} valores para {} colunas", row.size(), columns_.size()));
    scratch_.clear();
    for (const Value& v : row) encodeCell(scratch_, v);
    // Example: a 70,000-byte row gets a block of exactly 70,000 bytes, leaving nothing free, so
    // the next row opens a new 64 KB block.
    if (scratch_.size() > freeBytes_) {
        const size_t size = std::max(kBlockBytes, scratch_.size());
        blocks_.push_back(std::make_unique<char[]>(size));
        blockBytes_ += size;
        free_ = blocks_.back().get();
        freeBytes_ = size;
    }
    std::memcpy(free_, scratch_.data(), scratch_.size());
    // Blocks are never moved or freed until reset, so row pointers stay valid for the life of the
    // result.
    rows_.push_back(free_);
    free_ += scratch_.size();
    freeBytes_ -= scratch_.size();
}

size_t QueryResult::bytesHeld() const {
    // Counts the blocks and the pointer vector's capacity; scratch_, the column list and the
    // decoded row are not included.
    return blockBytes_ + rows_.capacity() * sizeof(const char*);
}

const std::vector<Value>& QueryResult::current() const {
    // The row at pos_ is decoded once and kept in current_; reading several fields of the same row
    // decodes it only the first time. pos_ must be a valid row.
    if (decoded_ != pos_) {
        CellReader reader{rows_[pos_]};
        current_.resize(columns_.size());
        for (Value& v : current_) v = reader.cell();
        decoded_ = pos_;
    }
    return current_;
}

bool QueryResult::hasField(std::string_view name) const {
    return byName_.count(Upper(name)) != 0;
}

const Value& QueryResult::FieldByName(std::string_view name) const {
    auto it = byName_.find(Upper(name));
    if (it == byName_.end())
        throw ConfigError("Campo '" + std::string(name) + "' não encontrado na consulta");
    // lastField_ is set before the end check, so lastFieldName names the field even when this read
    // throws for lack of a current row.
    lastField_ = it->second;
    if (Eof()) throw ConfigError("Consulta sem registro atual (campo '" + std::string(name) + "')");
    return current()[it->second];
}

std::string QueryResult::lastFieldName() const {
    // Empty before any field was read, or after reset.
    return lastField_ < columns_.size() ? columns_[lastField_].name : std::string();
}

std::string QueryResult::lastFieldValue() const {
    // Empty when no field was read or there is no current row.
    if (lastField_ >= columns_.size() || Eof()) return {};
    return current()[lastField_].asString();
}

// ---- layouts -----------------------------------------------------------------------------

packet::Table layoutDataset(const Layout& layout) {
    // One packet field per layout column, in layout order, with its width and required flag.
    std::vector<packet::Field> fields;
    fields.reserve(layout.columns.size());
    for (const Column& c : layout.columns) {
        switch (c.type) {
            case ColumnClass::Text:
                fields.push_back(packet::Field::text(c.name, c.width, c.required));
                break;
            case ColumnClass::Integer:
                fields.push_back(packet::Field::integer(c.name, c.required));
                break;
            case ColumnClass::Float:
                fields.push_back(packet::Field::real(c.name, c.required));
                break;
            case ColumnClass::Date:
                fields.push_back(packet::Field::date(c.name, c.required));
                break;
        }
    }
    return packet::Table(std::move(fields));
}

packet::Table layoutDoArquivo(std::string_view file) {
    // The file name is looked up in the layout catalogue; an unknown file throws ConfigError.
    const Layout* layout = findLayout(file);
    if (!layout) throw ConfigError("Layout do arquivo " + std::string(file) + " não cadastrado");
    return layoutDataset(*layout);
}

// ---- ExportRun ---------------------------------------------------------------------------

ExportRun::ExportRun(BaseDados& db, Interaction& ui, RunObserver* observer)
    : PastaPrograma(programFolder()),
      db_(db),
      ui_(ui),
      observer_(observer ? observer : &defaultObserver_) {}

void ExportRun::notifyCounters() {
    // Sends the log's current error and ignored labels to the observer.
    observer_->countersChanged(CdsLog.errorCountLabel(), CdsLog.ignoredLabel());
}

void ExportRun::leConsulta(std::string_view sql, bool filtro, const fb::Params& params,
                           const std::function<void(const std::vector<fb::Column>&)>& colunas,
                           const std::function<void(const std::vector<Value>&)>& linha) {
    // The SQL is shown to the observer under a header with the output file name before it runs.
    observer_->sqlText(
        fmt::format("\n--############ {}{} ############\n\n{}", Upper(ArqXML), LicitacaoTIPO, sql));

    std::optional<int64_t> entidade;
    if (filtro) {
        // An empty Entidade is stored back as "0", so later readers of the member see the same
        // value.
        if (Entidade.empty()) Entidade = "0";
        entidade = parseInteger(Entidade);
        if (!entidade) throw ConfigError("Entidade inválida: \"" + Entidade + "\"");
        // Entity 0 means no filtering at all, and the EMPRESA column is then not required.
        if (*entidade == 0) entidade.reset();
    }
    const std::string entidadeText = entidade ? std::to_string(*entidade) : std::string();

    observer_->queryOpened(sql, params);
    fb::Transaction tx = db_.Conexao().begin();
    fb::Cursor cursor = tx.open(sql, params);
    size_t empresa = 0;
    if (entidade) {
        const std::vector<fb::Column>& columns = cursor.columns();
        empresa = columns.size();
        // The last column named EMPRESA (case aside) is used; a query without one cannot be
        // filtered and throws.
        for (size_t i = 0; i < columns.size(); ++i)
            if (Upper(columns[i].name) == "EMPRESA") empresa = i;
        if (empresa == columns.size())
            throw ConfigError("A consulta de " + ArqXML + " não tem a coluna EMPRESA");
    }
    colunas(cursor.columns());
    // Each row is taken as it arrives, the entity filter applied on the way.
    size_t fetched = 0;
    while (cursor.next()) {
        if (Parar.load()) throw RunCancelled();
        // Progress goes out every 256 rows fetched, counting rows the entity filter then drops.
        if ((++fetched & 255) == 0) observer_->rowsFetched(fetched);
        const fb::Row& row = cursor.row();
        if (entidade && !sameEntity(row[empresa], *entidade, entidadeText)) continue;
        linha(row.values());
    }
    // Commits only after every row has been handed on; a cancel or a callback that throws leaves
    // the loop before it.
    tx.commit();
}

void ExportRun::fimDaLeitura() {
    // The total is the record count plus one.
    observer_->rowsProgress(0, CdsGeral.RecordCount() + 1);
    observer_->stepText("Gravando o Arquivo => " + ArqXML);
}

void ExportRun::SQL(std::string_view sql, bool filtro, const fb::Params& params) {
    CdsGeral.clear();
    try {
        leConsulta(
            sql, filtro, params,
            [this](const std::vector<fb::Column>& columns) { CdsGeral.reset(columns); },
            [this](const std::vector<Value>& row) { CdsGeral.append(row); });
    } catch (...) {
        // Any failure leaves CdsGeral empty rather than half filled before it is rethrown.
        CdsGeral.clear();
        throw;
    }
    fimDaLeitura();
}

namespace {

// A key cell as GROUP BY compares it: a text without its trailing blanks.
void encodeKeyCell(std::string& out, const Value& v) {
    const auto* text = std::get_if<std::string>(&v.storage());
    if (!text) return encodeCell(out, v);
    // find_last_not_of gives npos for an all-blank text, and npos + 1 wraps to 0, so "   " becomes
    // empty and "AB  " encodes as "AB"; the encoding is that of encodeCell with the shorter text.
    const std::string_view t = std::string_view(*text).substr(0, text->find_last_not_of(' ') + 1);
    out.push_back(static_cast<char>(v.storage().index()));
    putUnsigned(out, t.size());
    out += t;
}

}  // namespace

// The first `chave` columns form the group key and the rest are summed; `ordem` names the key
// column whose value orders the groups; `vezes` gives how many times a row counts (1 when absent,
// skipped when not positive).
void ExportRun::SQLSomado(std::string_view sql, bool filtro, const fb::Params& params,
                          size_t chave, size_t ordem,
                          const std::function<int(const std::vector<Value>&)>& vezes) {
    CdsGeral.clear();
    std::vector<fb::Column> colunas;
    size_t somadas = 0;
    // Each group: its key cells encoded (their texts kept once, in `chaves`), the value of
    // its order column, and its sums (a flag per sum: some row had a value).
    std::deque<std::string> chaves;
    // Map keys are views into `chaves`; a deque keeps its elements in place as it grows, so the
    // views stay valid.
    std::unordered_map<std::string_view, uint32_t> grupo;
    std::vector<Value> primeira;
    std::vector<Decimal> soma;
    std::vector<char> comValor;
    std::string k;
    try {
        leConsulta(
            sql, filtro, params,
            [&](const std::vector<fb::Column>& columns) {
                // At least one key column, no more than the query has, and the order column among
                // the keys.
                if (chave == 0 || chave > columns.size() || ordem >= chave)
                    throw std::logic_error("SQLSomado: chave ou ordem fora das colunas");
                colunas = columns;
                // Every group owns `somadas` slots in `soma` and `comValor`, from index group *
                // somadas.
                somadas = columns.size() - chave;
            },
            [&](const std::vector<Value>& row) {
                const int n = vezes ? vezes(row) : 1;
                if (n <= 0) return;
                k.clear();
                // Rows whose key cells differ only in trailing blanks fall into the same group.
                for (size_t i = 0; i < chave; ++i) encodeKeyCell(k, row[i]);
                auto it = grupo.find(std::string_view(k));
                if (it == grupo.end()) {
                    chaves.push_back(k);
                    it = grupo.emplace(std::string_view(chaves.back()),
                                       static_cast<uint32_t>(primeira.size()))
                             .first;
                    // The order value kept is that of the group's first row.
                    primeira.push_back(row[ordem]);
                    soma.resize(soma.size() + somadas, Decimal{0, 0});
                    comValor.resize(comValor.size() + somadas, 0);
                }
                const size_t base = size_t{it->second} * somadas;
                for (size_t j = 0; j < somadas; ++j) {
                    const Value& v = row[chave + j];
                    if (v.isNull()) continue;
                    const Decimal d = v.asDecimal();
                    // The value is added n times instead of multiplied: with n = 3 and 2,50 the
                    // slot grows by 7,50.
                    for (int i = 0; i < n; ++i) soma[base + j] = soma[base + j] + d;
                    comValor[base + j] = 1;
                }
            });
        // The map goes before the key strings are freed below, since its keys view them.
        grupo = {};
        std::vector<uint32_t> ordemDosGrupos(primeira.size());
        for (uint32_t g = 0; g < ordemDosGrupos.size(); ++g) ordemDosGrupos[g] = g;
        // Groups are sorted by their order value; stable, so equal values keep the order in which
        // their groups first appeared.
        std::stable_sort(ordemDosGrupos.begin(), ordemDosGrupos.end(), [&](uint32_t a, uint32_t b) {
            return comparaNaBase(primeira[a], primeira[b]) < 0;
        });
        CdsGeral.reset(colunas);
        // The groups of one order value (the lines of one entry) are read back once and put
        // in order among themselves by their other key columns before they are kept.
        std::vector<std::vector<Value>> mesmas;
        std::vector<size_t> posicao;
        // Each pass takes the run [ini, fim) of groups sharing one order value.
        for (size_t ini = 0, fim = 0; ini < ordemDosGrupos.size(); ini = fim) {
            if (Parar.load()) throw RunCancelled();
            const Value& valor = primeira[ordemDosGrupos[ini]];
            for (fim = ini + 1;
                 fim < ordemDosGrupos.size() && comparaNaBase(primeira[ordemDosGrupos[fim]], valor) == 0;
                 ++fim) {
            }
            mesmas.clear();
            posicao.clear();
            for (size_t i = ini; i < fim; ++i) {
                const uint32_t g = ordemDosGrupos[i];
                std::vector<Value>& linha = mesmas.emplace_back();
                linha.reserve(colunas.size());
                // The key cells are decoded from their stored encoding, so text keys come back
                // without trailing blanks.
                CellReader r{chaves[g].data()};
                for (size_t c = 0; c < chave; ++c) linha.push_back(r.cell());
                for (size_t j = 0; j < somadas; ++j) {
                    const size_t at = size_t{g} * somadas + j;
                    linha.emplace_back(comValor[at] ? soma[at] : Decimal{0, 0});
                }
                // Each key string is freed once decoded, so memory falls as the output grows.
                std::string().swap(chaves[g]);
                posicao.push_back(posicao.size());
            }
            // Within the run, groups sort by the other key columns in column order. Example, keys
            // (DOC, ITEM) with order DOC: groups (1,3), (1,2) come out (1,2), (1,3).
            std::stable_sort(posicao.begin(), posicao.end(), [&](size_t a, size_t b) {
                for (size_t c = 0; c < chave; ++c)
                    if (const int d = c == ordem ? 0 : comparaNaBase(mesmas[a][c], mesmas[b][c]))
                        return d < 0;
                return false;
            });
            for (size_t p : posicao) CdsGeral.append(mesmas[p]);
        }
    } catch (...) {
        // On any failure CdsGeral is left empty, as in SQL.
        CdsGeral.clear();
        throw;
    }
    fimDaLeitura();
}

void ExportRun::Incrementar() {
    // Checked before moving, so a cancel stops the walk between rows.
    if (Parar.load()) throw RunCancelled();
    CdsGeral.Next();
    size_t done =
        CdsGeral.Eof() ? CdsGeral.RecordCount() : static_cast<size_t>(CdsGeral.RecNo() - 1);
    observer_->rowsProgress(done, CdsGeral.RecordCount() + 1);
}

void ExportRun::Log(std::string_view descricao, std::string_view resolver, int registro) {
    const LogEntry* entry =
        CdsLog.add(Advertencia, TipoPasta, ArqXML, descricao, resolver, registro, agora());
    if (entry) observer_->logEntryAdded(*entry);
    notifyCounters();
    // The flag is reset so it applies to this entry only; callers that warn set it to true right
    // before calling.
    Advertencia = false;
}

fs::path ExportRun::outputFolder() const {
    // Pasta is split on backslashes and empty parts are dropped: "A\\\\B\\" becomes Caminho/A/B.
    fs::path folder(Caminho);
    for (std::string_view part : split(Pasta, '\\'))
        if (!part.empty()) folder /= std::string(part);
    return folder;
}

fs::path ExportRun::outputFile(std::string_view file) const {
    // Only a bare name without backslashes may be joined to the output folder.
    if (!packet::isBareName(file) || file.find('\\') != std::string_view::npos)
        throw ConfigError("Nome de arquivo inválido: \"" + std::string(file) + "\"");
    return outputFolder() / std::string(file);
}

// Deletes ArqXML from the output folder, whatever the case of its name (the users' folders
// never told the cases apart); with `keepExact`, every spelling but the exact one.
void ExportRun::deleteOutput(bool keepExact) {
    const fs::path exact = outputFile(ArqXML);
    std::error_code ec;
    // A missing output folder means there is nothing to delete.
    if (!fs::is_directory(exact.parent_path(), ec)) return;
    const std::string wanted = packet::foldCase(ArqXML);
    std::vector<fs::path> spellings;
    // Matching paths are gathered first so the directory is not changed while it is being listed.
    for (const auto& e : fs::directory_iterator(exact.parent_path()))
        if (packet::foldCase(e.path().filename().string()) == wanted && e.is_regular_file() &&
            !(keepExact && e.path().filename() == exact.filename()))
            spellings.push_back(e.path());
    // Throws, naming the file, its cause and the remedy, when one cannot be deleted.
    for (const fs::path& p : spellings)
        if (std::error_code rm; !fs::remove(p, rm) && rm)
            throw ConfigError(fb::mensagemArquivo("apagar o arquivo", p, rm));
    // The cached packet and its indexes for this name are dropped, as the file on disk is gone.
    forgetOutput(ArqXML);
}

bool ExportRun::VerificaSeFazXML() {
    // A cancelled run or a file not selected is counted as done without being made.
    bool selected = !Parar.load() && CheckXML.isSelected(ArqXML);
    if (!selected) ProcedureVazia();
    return selected;
}

void ExportRun::ProcedureVazia() {
    // Clears the key list so it cannot be checked against the next file.
    VarChavePrimaria.clear();
    observer_->rowsProgress(1, 1);
    ++filesDone_;
    observer_->filesProgress(filesDone_);
}

bool ExportRun::CRIAR_ARQ() {
    // Per-file log state is reset before the selection check, so a skipped file starts the next
    // one clean.
    Advertencia = false;
    CdsLog.ComErros = false;
    CdsLog.QtdErros = 0;
    CdsLog.TipoERRO.clear();
    observer_->rowsProgress(0, 0);

    if (!VerificaSeFazXML()) return false;
    if (ArqXML.empty()) {
        // Without a name there is nothing to delete or write: the file is skipped.
        ui_.show({"TCE/MT (2014)", BoxIcon::Information,
                  "Arquivo XML não definido. Contato o Suporte!"});
        return false;
    }
    // The earlier copy stays until this one replaces it or is withheld: a run cancelled or
    // failed half-way leaves it as it was.

    FileListEntry entry;
    entry.arquivo = ArqXML;
    entry.tipoArquivo = TipoPasta;
    // The entry is listed before any row is read, so the observer shows the file while it is being
    // prepared.
    files_.push_back(entry);
    observer_->fileStarted(files_.back());
    observer_->stepText("Preparando o Arquivo => " + ArqXML);
    // The conflicts found by VerificaDuplicidade are logged against this file, which is why that
    // method must run earlier.
    if (ArqXML == kDocumentoDiversoFile) logaConflitosDocumentos();
    return true;
}

void ExportRun::Fecha_arq(int Size, packet::Table& Cds) {
    // A cancel that came after the file's last row still leaves it unwritten.
    if (Parar.load()) throw RunCancelled();
    // Pending changes are merged before the key check so it sees the final rows.
    Cds.mergeChangeLog();
    // With CheckFazComErros set, errors no longer withhold the file.
    if (CheckFazComErros) CdsLog.ComErros = false;
    ValidaChavePrimaria(Cds);
    VarChavePrimaria.clear();
    // Checked again because the key check may have taken a while.
    if (Parar.load()) throw RunCancelled();

    const fs::path target = outputFile(ArqXML);
    bool written = false;
    // Written only without errors and with at least one record, or with CkReg set to write empty
    // files too.
    if (!CdsLog.ComErros && (Size >= 1 || CkReg)) {
        if (std::error_code md; !fs::create_directories(target.parent_path(), md) && md)
            throw ConfigError(fb::mensagemArquivo("criar a pasta", target.parent_path(), md));
        packet::savePacket(Cds, target);
        // Other spellings of the name are removed after the new file is saved, except for the
        // justification file.
        if (ArqXML != kJustificativaFile) deleteOutput(true);
        forgetOutput(ArqXML);
        written = true;
    } else if (ArqXML != kJustificativaFile) {
        // A withheld file leaves no earlier copy behind, except the justification file, which is
        // kept.
        deleteOutput();
    }

    std::optional<uintmax_t> bytes;
    std::error_code ec;
    if (written) {
        const uintmax_t n = fs::file_size(target, ec);
        if (!ec) bytes = n;
    }
    // An unwritten table with rows is listed as 1 Kb by terminaLinha.
    terminaLinha(Size, written, bytes, !Cds.empty());
}

void ExportRun::fechaInacabado() {
    // Only a file whose entry is still being filled counts as started; anything else is counted
    // like a skipped file.
    const bool comecado = !files_.empty() && files_.back().arquivo == ArqXML &&
                          files_.back().image == FileImage::SendoPreenchido;
    if (!comecado) return ProcedureVazia();
    // Ended without being closed: not made this time, so no earlier copy stands for it.
    if (ArqXML != kJustificativaFile) deleteOutput();
    VarChavePrimaria.clear();
    terminaLinha(0, false, std::nullopt, false);
}

void ExportRun::terminaLinha(int Size, bool written, std::optional<uintmax_t> bytes,
                             bool temLinhas) {
    // An entry is created when the file was never started, so every finished file has one.
    if (files_.empty() || files_.back().arquivo != ArqXML) {
        FileListEntry entry;
        entry.arquivo = ArqXML;
        entry.tipoArquivo = TipoPasta;
        files_.push_back(entry);
    }
    FileListEntry& entry = files_.back();
    entry.registros = Size;
    entry.data = agora().date.toString();
    entry.tamanho = sizeText(bytes ? static_cast<double>(*bytes) / 1024.0 : temLinhas ? 1.0 : 0.0);
    entry.written = written;
    // Errors take precedence over warnings; a file with no records shows SemRegistros unless it
    // had errors.
    if (CdsLog.QtdErros > 0) {
        entry.status = fmt::format("{} REGISTROS COM ERROS!", CdsLog.QtdErros);
        entry.image = FileImage::CriadoComErros;
    } else {
        if (CdsLog.TipoERRO == kStatusAdvertencia) {
            entry.status = "COM ADVERTÊNCIA!";
            entry.image = FileImage::ComAdvertencias;
        } else {
            entry.status.clear();
            entry.image = FileImage::GeradoComSucesso;
        }
        if (Size == 0) entry.image = FileImage::SemRegistros;
    }

    // Reset so the next file's count starts at zero.
    CdsLog.QtdErros = 0;
    ++filesDone_;
    observer_->rowsProgress(1, 1);
    observer_->fileFinished(entry);
    observer_->filesProgress(filesDone_);
    observer_->stepText("Finalizado o Arquivo => " + ArqXML);
}

void ExportRun::markCurrentFailed() {
    // Marks the last listed file, whatever its name.
    if (!files_.empty()) files_.back().image = FileImage::CriadoComErros;
}

void ExportRun::markCurrentCancelled() {
    // A file already written keeps its status; only an unfinished current file is marked
    // cancelled.
    if (files_.empty() || files_.back().arquivo != ArqXML || files_.back().written) return;
    FileListEntry& entry = files_.back();
    entry.status = "CANCELADO!";
    entry.image = FileImage::CriadoComErros;
    observer_->fileFinished(entry);
}

void ExportRun::markUnavailable() {
    // Listed, started and finished at once, and counted in unavailable_ rather than filesDone_.
    FileListEntry entry;
    entry.arquivo = ArqXML;
    entry.tipoArquivo = TipoPasta;
    entry.status = std::string(kStatusIndisponivel);
    entry.image = FileImage::SemRegistros;
    files_.push_back(entry);
    ++unavailable_;
    observer_->fileStarted(files_.back());
    observer_->fileFinished(files_.back());
}

// ---- packets read during the run ---------------------------------------------------------

const packet::Table& ExportRun::cachedPacket(const fs::path& path) {
    // Keyed by the path's text; the table is read once and the reference stays valid until
    // forgetOutput or clearCaches drops it. If readPacket throws, the slot stays empty and the
    // next call reads again.
    auto& slot = packets_[path.string()];
    if (!slot) slot = std::make_unique<packet::Table>(packet::readPacket(path));
    return *slot;
}

const packet::Index& ExportRun::cachedIndex(const fs::path& path, const packet::Table& table,
                                            const std::vector<std::string>& columns) {
    std::string key = path.string();
    // The key is the path then each column upper-cased, one per line, so the same packet indexed
    // by other columns gets another slot.
    for (const auto& c : columns) key += '\n' + Upper(c);
    auto& slot = indexes_[key];
    if (!slot) {
        std::vector<int> cols;
        cols.reserve(columns.size());
        for (const auto& c : columns) cols.push_back(table.field(c));
        slot = std::make_unique<packet::Index>(table, std::move(cols));
    }
    return *slot;
}

void ExportRun::forgetOutput(std::string_view file) {
    const fs::path folder = outputFolder();
    for (auto it = packets_.begin(); it != packets_.end();) {
        fs::path p(it->first);
        // Only packets in the output folder with the same name (by sameName) are dropped.
        if (p.parent_path() == folder && sameName(p.filename().string(), file)) {
            // The newline after the path keeps "A.XML" from also matching the indexes of "A.XML2".
            const std::string prefix = it->first + '\n';
            for (auto ix = indexes_.begin(); ix != indexes_.end();)
                ix = ix->first.starts_with(prefix) ? indexes_.erase(ix) : std::next(ix);
            it = packets_.erase(it);
        } else {
            ++it;
        }
    }
}

void ExportRun::clearCaches() {
    // Indexes go first because they are built over the cached tables.
    indexes_.clear();
    packets_.clear();
    aplicPaths_.clear();
    familyCaches_.clear();
    leis_.clear();
}

const fs::path& ExportRun::aplicPath(std::string_view Arquivo) {
    const std::string name = std::string(Arquivo) + ".xml";
    // Keyed by the Aplic folder and the upper-cased name, so a change of PathAplic looks again; an
    // empty path means not yet found.
    auto& slot = aplicPaths_[PathAplic + '\n' + Upper(name)];
    if (slot.empty()) {
        auto path = packet::findFileNoCase(PathAplic, name);
        // A missing table throws and leaves the slot empty, so a later call searches again.
        if (!path)
            throw ConfigError("Tabela do Aplic \"" + name + "\" não encontrada em \"" + PathAplic +
                              "\"");
        slot = std::move(*path);
    }
    return slot;
}

const packet::Table& ExportRun::ArqAplic(std::string_view Arquivo) {
    return cachedPacket(aplicPath(Arquivo));
}

const packet::Index& ExportRun::ArqAplicIndex(std::string_view Arquivo,
                                              const std::vector<std::string>& colunas) {
    const fs::path& path = aplicPath(Arquivo);
    return cachedIndex(path, cachedPacket(path), colunas);
}

const packet::Table& ExportRun::AbreXML(std::string_view Arquivo) {
    const std::string name = std::string(Arquivo) + ".xml";
    // The path is searched each time, since output files can be rewritten; the table itself comes
    // from the cache.
    auto path = packet::findFileNoCase(outputFolder(), name);
    if (!path)
        throw ConfigError("Arquivo \"" + (outputFolder() / name).string() + "\" não encontrado");
    return cachedPacket(*path);
}

void ExportRun::salvaLog() const {
    CdsLog.save(PastaPrograma / std::string(kLogFileName));
}

// ---- key checks --------------------------------------------------------------------------

bool ExportRun::ValidaChavePrimaria(packet::Table& Cds) {
    // No key declared for this file means nothing to check.
    if (VarChavePrimaria.empty()) return true;
    std::vector<std::string_view> names = split(VarChavePrimaria, ';');
    // At most the first eight key columns are used.
    if (names.size() > 8) names.resize(8);
    std::vector<int> cols;
    for (auto n : names) cols.push_back(Cds.field(n));

    packet::Index index(Cds, cols);
    const auto& rows = Cds.rows();
    for (size_t pos = 0; pos < rows.size(); ++pos) {
        const packet::RowId id = rows[pos];
        // A key with an empty field never matched its own filter: no duplicate.
        bool hasNull = false;
        for (int c : cols) hasNull = hasNull || Cds.isNull(id, c);
        // A key shared by three rows is logged three times, once per row with its own 1-based
        // position.
        if (hasNull || index.sameKey(id).size() < 2) continue;

        std::string filtro;
        for (size_t i = 0; i < cols.size(); ++i) {
            if (i) filtro += " and ";
            // The filter shows each key column with its quoted text, joined by " and ", as NAME =
            // 'value'.
            filtro += std::string(names[i]) + " = " + quoted(Cds.text(id, cols[i]));
        }
        Advertencia = false;
        Log("Registro Duplicado. Resultado => \"" + filtro + "\")",
            "Contate o Suporte para Orientações.", static_cast<int>(pos + 1));
    }
    // The key list is used once per file; the method returns true whether or not duplicates were
    // logged.
    VarChavePrimaria.clear();
    return true;
}

void ExportRun::ValidaChaveEstrangeira(std::string_view TabelaXML, std::string_view ChaveTab,
                                       std::string_view Valores) {
    const std::string hint =
        "Esta é uma ocorrencia de verificação da existencia do registro em outras tabelas. Se "
        "houver problemas de envio referente a este registro, verificar tais registros nos "
        "arquivos sendo enviado ou ja enviado.";
    // Logs a referential warning at the current CdsGeral record.
    auto warnMissing = [&](std::string_view procurado) {
        Advertencia = true;
        Log("Advertência de Integridade Referencial - Lançamento feito no XML \"" + ArqXML +
                "\" não encontrado no XML Pai \"" + std::string(TabelaXML) + "\". Campos: \"" +
                std::string(ChaveTab) + "\" - Resultado Procurado: \"" + std::string(procurado) +
                "\"",
            hint, CdsGeral.RecNo());
    };

    auto path = packet::findFileNoCase(outputFolder(), std::string(TabelaXML) + ".XML");
    if (path) {
        const packet::Table& parent = cachedPacket(*path);
        std::vector<std::string_view> values = split(Valores, '|');
        std::string procurado(Valores);
        // The searched text is shown with ';' between values, as the key columns are written.
        std::replace(procurado.begin(), procurado.end(), '|', ';');
        // Only one to ten values are looked up; outside that range nothing is checked.
        if (values.size() >= 1 && values.size() <= 10) {
            std::vector<std::string> fields;
            for (auto f : split(ChaveTab, ';')) fields.emplace_back(f);
            // Each key column needs exactly one value; a mismatch is a configuration error, not a
            // warning.
            if (fields.size() != values.size())
                throw ConfigError(fmt::format("Verificação de {}: {} campos ({}) e {} valores ({})",
                                              path->string(), fields.size(), ChaveTab,
                                              values.size(), Valores));
            if (cachedIndex(*path, parent, fields).find(values).empty()) warnMissing(procurado);
        }
    } else if (CheckBoxXML) {
        warnMissing("");
    } else {
        Advertencia = true;
        Log("Arquivo XML \"" + std::string(TabelaXML) +
                "\" não encontrado e é necessário para validar a integridade dos dados deste XML "
                "Filho \"" +
                ArqXML + "\"",
            "Execute a rotina por completo para gerar os xmls necessários para validação.",
            CdsGeral.RecNo());
    }
    // Reset so warnings logged later start from false.
    Advertencia = false;
}

int ExportRun::VerificaDuplicidade(std::string_view tabela, std::string_view chaves) {
    // Conflicts from an earlier call are dropped even when this one throws.
    conflitosDocumentos_.clear();
    const std::string table = Upper(tabela);
    if (!isIdentifier(table)) throw ConfigError("Tabela inválida: \"" + table + "\"");
    fb::Connection& conn = db_.Conexao();

    std::vector<std::string> columns;
    for (const auto& r : conn.query("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                    "WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION",
                                    {Value(table)}))
        columns.push_back(r[0].asString());
    if (columns.empty()) throw ConfigError("Tabela " + table + " não encontrada");
    // The row's own number and a declared key differ between copies of one document.
    std::vector<bool> propria(columns.size(), false);
    for (const auto& r :
         conn.query("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                    "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                    "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'",
                    {Value(table)})) {
        auto it = std::find(columns.begin(), columns.end(), r[0].asString());
        if (it != columns.end()) propria[static_cast<size_t>(it - columns.begin())] = true;
    }
    const auto codigoIt = std::find(columns.begin(), columns.end(), "CODIGO");
    const size_t codigo = static_cast<size_t>(codigoIt - columns.begin());
    // CODIGO, when present, is the row's own number and also orders and identifies the rows below.
    if (codigo < columns.size()) propria[codigo] = true;

    std::vector<std::string_view> keyNames = split(chaves, ';');
    // At most the first three fields form the duplicate key; each must be a column of the table.
    if (keyNames.size() > 3) keyNames.resize(3);
    std::vector<size_t> keys;
    for (auto k : keyNames) {
        auto it = std::find(columns.begin(), columns.end(), Upper(k));
        if (it == columns.end())
            throw ConfigError("Campo " + std::string(k) + " não existe em " + table);
        keys.push_back(static_cast<size_t>(it - columns.begin()));
    }

    // Column 0 is the row's identity in the database; the table's columns follow.
    std::string select = "SELECT RDB$DB_KEY";
    for (const std::string& c : columns) select += ", " + sqlName(c);
    select += " FROM " + sqlName(table) + " ORDER BY ";
    // Ordered by CODIGO, then by the database identity, so the first row of each group, the one
    // kept, has the lowest number.
    if (codigo < columns.size()) select += sqlName(columns[codigo]) + ", ";
    select += "RDB$DB_KEY";

    int deleted = 0;
    std::vector<std::vector<size_t>> conflicts;
    std::vector<fb::Row> rows;
    try {
        fb::Transaction tx = conn.begin();
        rows = tx.query(select);
        // Column 0 of each row is RDB$DB_KEY, so table column c is at c + 1.
        auto cell = [&](size_t r, size_t c) -> const Value& { return rows[r][c + 1]; };

        // Rows grouped by the three key fields, groups in order of first appearance.
        std::unordered_map<std::string, size_t> groupOf;
        std::vector<std::vector<size_t>> groups;
        for (size_t r = 0; r < rows.size(); ++r) {
            std::string key;
            for (size_t k : keys) {
                const Value& v = cell(r, k);
                // The \x01 marker keeps a null apart from an empty text, and the zero byte after
                // each field keeps ("AB","C") apart from ("A","BC").
                key += v.isNull() ? std::string("\x01") : v.asString();
                key.push_back('\0');
            }
            auto [it, added] = groupOf.emplace(std::move(key), groups.size());
            if (added) groups.emplace_back();
            groups[it->second].push_back(r);
        }
        auto sameButOwn = [&](size_t a, size_t b) {
            for (size_t c = 0; c < columns.size(); ++c)
                if (!propria[c] && !(cell(a, c) == cell(b, c))) return false;
            return true;
        };

        // A row is deleted by its number when the numbers tell the rows apart, otherwise by
        // the database's identity of the row, which holds within this transaction.
        bool porCodigo = codigo < columns.size();
        std::unordered_set<std::string> numeros;
        for (size_t r = 0; porCodigo && r < rows.size(); ++r)
            porCodigo =
                !cell(r, codigo).isNull() && numeros.insert(cell(r, codigo).asString()).second;
        fb::Statement stmt =
            tx.prepare("DELETE FROM " + sqlName(table) + " WHERE " +
                       (porCodigo ? sqlName(columns[codigo]) : std::string("RDB$DB_KEY")) + " = ?");
        for (const auto& group : groups) {
            if (group.size() < 2) continue;
            std::vector<size_t> remaining{group.front()};
            for (size_t i = 1; i < group.size(); ++i) {
                const size_t other = group[i];
                // Rows that differ from the kept row in any column other than its own are left in
                // place.
                if (!sameButOwn(group.front(), other)) {
                    remaining.push_back(other);
                    continue;
                }
                stmt.execute({porCodigo ? cell(other, codigo) : rows[other][0]});
                ++deleted;
            }
            // Two or more rows left with one key are a conflict, reported by the loop after the
            // transaction.
            if (remaining.size() > 1) conflicts.push_back(std::move(remaining));
        }
        tx.commit();
    } catch (const fb::FbError&) {
        // The deletion is left undone; the run goes on with the documents as they are.
        deleted = 0;
        conflicts.clear();
    }

    // Documents that share the key but differ would lose data if deleted: they are errors of
    // DOCUMENTO_DIVERSO.XML, logged when the run makes that file.
    for (const auto& group : conflicts) {
        std::string ident;
        // Each conflict is named by the key fields of its first row, as NAME: value pairs.
        for (size_t i = 0; i < keys.size(); ++i)
            ident += (i ? ", " : "") + columns[keys[i]] + ": " +
                     rows[group.front()][keys[i] + 1].asString();
        conflitosDocumentos_.push_back("Documentos Diversos repetidos com dados diferentes (" +
                                       ident +
                                       "). Mantenha apenas um documento com esta numeração.");
    }
    // The count of rows deleted in this call.
    return deleted;
}

void ExportRun::logaConflitosDocumentos() {
    for (const std::string& conflito : conflitosDocumentos_) {
        // Each conflict is logged as an error, not a warning, at record 0.
        Advertencia = false;
        Log(conflito, "Menu Aplic > Lançamento Manual > 15 - Documentos > Documentos Diversos", 0);
    }
}

void ExportRun::semExportador() {
    // Without conflicts, a selected file with no exporter is listed as unavailable and counted as
    // done.
    if (ArqXML != kDocumentoDiversoFile || conflitosDocumentos_.empty()) {
        if (!Parar.load() && CheckXML.isSelected(ArqXML)) markUnavailable();
        ProcedureVazia();
        return;
    }
    // The documents in conflict withhold the file even while it has no exporter.
    if (!CRIAR_ARQ()) return;
    FileListEntry& entry = files_.back();
    entry.data = agora().date.toString();
    entry.tamanho = sizeText(0.0);
    // The file is closed by hand as withheld with errors, without touching the output folder.
    entry.status = fmt::format("{} REGISTROS COM ERROS!", CdsLog.QtdErros);
    entry.image = FileImage::CriadoComErros;
    CdsLog.QtdErros = 0;
    ++filesDone_;
    observer_->rowsProgress(1, 1);
    observer_->fileFinished(entry);
    observer_->filesProgress(filesDone_);
}

std::string ExportRun::VerificaLEI(std::string_view tipo, std::string_view VarLei, bool MostraErro,
                                   std::string_view VarTipo, std::string_view VarEmp,
                                   std::string_view VarAno) {
    static const std::map<std::string_view, std::string_view> kHints = {
        {"ORCAMENTO", "Orçamento > Parâmetros > Orçamentário"},
        {"PPA",
         "PPA > Lei do PPA > Campo Lei e Data da Lei ou verifique se todas as leis foram "
         "importadas e existem no menu Alterações."},
        {"LDO", "LDO > Lei da LDO > Campo Lei e Data da Lei"},
        {"LEI", "LANÇTO MANUAL > 01.00 - Lei > Cadastre a Lei por completo"},
        {"CONSELHO",
         "LANÇTO MANUAL > 05.00 - Conselho Municipal > 05.01 Cadastro > Campo Lei e Ano"},
        {"BENEFICIO", "LANÇTO MANUAL > 06.00 - Previdencia > 06.01 Beneficio > Campo Lei e Ano"},
        {"CONTRIBUICAO",
         "LANÇTO MANUAL > 06.00 - Previdencia > 06.02 Contribuição > Campo Lei e Ano"},
        {"REMUNERACAO",
         "LANÇTO MANUAL > 11.00 - Responsáveis > 11.02 Remuneração > Campo Lei e Ano"},
        {"SCI", "LANÇTO MANUAL > 10.00 - Controle Interno > 10.01 SCI > Campo Lei e Ano"},
        {"DIVIDAPUBLICA",
         "LANÇTO MANUAL > 12.00 - Divida Publica > 12.01 Inscrição > Campo Lei e Ano"},
        {"PATRIMONIO", "PATRIMINIO > Cadastro > Aba Origem > Numero e data do Docto"},
    };

    const std::string numero = StrZero(5, VarLei);
    // A law number or year that pads to all zeros gives an empty result; the hint for `tipo` is
    // logged only when MostraErro is set and the type is known.
    if (numero == "00000" || StrZero(4, VarAno) == "0000") {
        auto hint = kHints.find(tipo);
        if (MostraErro && hint != kHints.end()) {
            Advertencia = false;
            Log("Lei/Ano não pode ser vazio", hint->second, CdsGeral.RecNo());
        }
        return {};
    }

    std::string ano(VarAno);
    // A year shorter than four characters gets a century by text comparison: "05" becomes "2005",
    // "95" becomes "1995".
    if (charCount(ano) < 4) {
        if (ano < "30" || ano > "99")
            ano = "20" + ano;
        else
            ano = "19" + ano;
    }

    // Whether the law is registered only matters to the warning: without it the result is
    // the same, and nothing is asked.
    if (MostraErro && !leiCadastrada(numero, VarTipo, VarEmp)) {
        std::string desc = "Lei não esta cadastrada na tabela de Leis (Lei: " + quoted(VarLei);
        if (!VarTipo.empty()) desc += " - Natureza: " + quoted(VarTipo);
        desc += ")";
        Advertencia = true;
        Log(desc,
            "Configurações > Lançamento Manual > Lei (Verifique tambem a natureza da lei. "
            "Exemplo: 05 = LOA, 06 = LDO, 07 = PPA)",
            CdsGeral.RecNo());
    }
    // The result is the padded law number, a slash and the year, whether the law is registered or
    // not.
    return numero + "/" + ano;
}

bool ExportRun::leiCadastrada(const std::string& numero, std::string_view natureza,
                              std::string_view empresa) {
    // Entity "0" means every entity.
    const bool todas = empresa.empty() || empresa == "0";
    std::string chave = numero + '\n' + std::string(natureza) + '\n';
    if (!todas) chave += empresa;
    auto it = leis_.find(chave);
    if (it != leis_.end()) return it->second;
    std::string sql = "SELECT FIRST 1 1 FROM TCEMT_LEI WHERE LEI_NUMERO = ?";
    fb::Params params{Value(numero)};
    if (!natureza.empty()) {
        // The nature is compared with the first two characters of NATUREZA padded on the left to
        // two.
        sql += " AND SUBSTRING(LPAD(NATUREZA, 2) FROM 1 FOR 2) IN (?)";
        params.emplace_back(std::string(natureza));
    }
    // Throws ConfigError when the entity is not a number; entity "0" or empty adds no condition.
    sql += filtroDaEntidade(empresa, "EMPRESA", params);
    // Cached as true when the query returns a row, so each law, nature and entity is asked once
    // per run until clearCaches.
    return leis_.emplace(std::move(chave), !db_.Conexao().query(sql, params).empty()).first->second;
}

std::string ExportRun::AchaCNPJFornecedor(std::string_view cnpj) {
    // With several suppliers of one CNPJ, the one with the lowest CODIF wins; none gives an empty
    // name.
    auto rows = db_.Conexao().query(
        "SELECT FIRST 1 NOME FROM DESFOR WHERE INSMF = ? ORDER BY CODIF", {Value(cnpj)});
    return rows.empty() ? std::string() : rows.front()[0].asString();
}

}  // namespace aplicmt::engine
