/*
 * Implements Table, a typed row store with a change log, plus the Cursor and Index that read it.
 * Each row is one string: a header of one 32-bit end offset per column, with the high bit marking
 * null, followed by the cell texts back to back. Values are converted to and from these texts by
 * cellText and cellValue. A RowId is a row's position in rows_; removing a row only marks it
 * Deleted, so ids stay stable. Every edit bumps version_, and Cursor and Index compare it to
 * rebuild their caches lazily. originals_ holds the pre-edit row of Modified and Deleted rows
 * until mergeChangeLog drops it.
 */
#include "data/packet/table.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "data/errors.h"
#include "data/funcoes.h"
#include "data/packet/utf8.h"

namespace aplicmt::packet {

namespace {

// The high bit of a header entry marks a null cell, so an offset must stay below 2^31.
constexpr uint32_t kNullBit = 0x80000000u;
// Stands in an index key where a length would go, so a null cell differs from an empty text, whose
// length is 0.
constexpr uint32_t kNullKey = 0xFFFFFFFFu;

// memcpy reads and writes header entries at any alignment, in the machine's byte order.
uint32_t readU32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void writeU32(char* p, uint32_t v) {
    std::memcpy(p, &v, sizeof v);
}

void appendU32(std::string& out, uint32_t v) {
    char b[4];
    writeU32(b, v);
    out.append(b, 4);
}

bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits only; callers check with allDigits or build a digit string first.
int digitsValue(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

// "-5" passes. "2147483648" fails the range check, and "+5" fails because from_chars takes no
// leading plus.
std::optional<int64_t> parseInteger(std::string_view s) {
    int64_t v;
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end || s.empty()) return std::nullopt;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return v;
}

// General format accepts "2.5" and "1e3". "inf" and "nan" parse but are refused by the finite
// check.
std::optional<double> parseFloat(std::string_view s) {
    double v;
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != end || s.empty() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<Date> parseDate(std::string_view s) {
    if (s.size() != 8 || !allDigits(s)) return std::nullopt;
    // "20240229" splits into 2024, 2, 29; whether that is a real date is up to Date::valid.
    Date d{digitsValue(s.substr(0, 4)), digitsValue(s.substr(4, 2)), digitsValue(s.substr(6, 2))};
    if (!d.valid()) return std::nullopt;
    return d;
}

// "hhmmss" with optional milliseconds "mmm"; other writers use "hh:mm:ss[.mmm]".
std::optional<Time> parseTime(std::string_view s) {
    // Separators are optional but only at fixed places: "12:30:45.123", "123045123", "123045" and
    // even "12:3045" all give 6 or 9 digits.
    std::string digits;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (!((c == ':' && (i == 2 || i == 5)) || (c == '.' && i == 8))) {
            return std::nullopt;
        }
    }
    if (digits.size() != 6 && digits.size() != 9) return std::nullopt;
    Time t{digitsValue(digits.substr(0, 2)), digitsValue(digits.substr(2, 2)),
           digitsValue(digits.substr(4, 2)), 0};
    // The three fraction digits are stored times ten: "123" becomes 1230. timeText divides by ten
    // again.
    if (digits.size() == 9) t.fraction = digitsValue(digits.substr(6, 3)) * 10;
    if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return t;
}

std::string timeText(const Time& t) {
    // Always 6 digits plus 3 fraction digits: 12:30:45 with fraction 1230 gives "123045123", which
    // parseTime reads back unchanged.
    return fmt::format("{:02}{:02}{:02}{:03}", t.hour, t.minute, t.second, t.fraction / 10);
}

}  // namespace

// ---------------------------------------------------------------- fields

Field Field::text(std::string name, int width, bool required) {
    // Non-text factories use width 0, matching the reader, which drops WIDTH on non-text fields.
    return {std::move(name), FieldClass::String, width, required, {}, {}};
}
Field Field::fixedChar(std::string name, int width, bool required) {
    return {std::move(name), FieldClass::FixedChar, width, required, {}, {}};
}
Field Field::integer(std::string name, bool required) {
    return {std::move(name), FieldClass::Integer, 0, required, {}, {}};
}
Field Field::date(std::string name, bool required) {
    return {std::move(name), FieldClass::Date, 0, required, {}, {}};
}
Field Field::time(std::string name, bool required) {
    return {std::move(name), FieldClass::Time, 0, required, {}, {}};
}
Field Field::real(std::string name, bool required) {
    return {std::move(name), FieldClass::Float, 0, required, {}, {}};
}

bool Field::isText() const {
    // Other counts as text, so fields of unknown type are stored and read back as plain strings.
    return fieldClass == FieldClass::String || fieldClass == FieldClass::FixedChar ||
           fieldClass == FieldClass::Other;
}

std::string_view className(const Field& field) {
    switch (field.fieldClass) {
        case FieldClass::String:
            return "string";
        case FieldClass::FixedChar:
            return "fixedchar";
        case FieldClass::Integer:
            return "i4";
        case FieldClass::Date:
            return "date";
        case FieldClass::Time:
            return "time";
        case FieldClass::Float:
            return "r8";
        case FieldClass::Other:
            break;
    }
    // An Other field reports its raw fieldtype.
    return field.type;
}

// ---------------------------------------------------------------- values

std::optional<std::string> Table::cellText(const Field& field, const Value& value) {
    // Converts a Value to the text stored in a cell; nullopt means the cell is null.
    if (value.isNull()) return std::nullopt;
    if (field.isText()) {
        // A text field's value is cut with Left to its width. Other fields and width 0 are never
        // cut.
        if (field.width > 0 && field.fieldClass != FieldClass::Other)
            return Left(value.asString(), field.width);
        return value.asString();
    }
    // For non-text fields an empty string means null, so "" given for an integer stores null
    // instead of failing.
    if (value.isText() && value.asString().empty()) return std::nullopt;
    auto bad = [&](const char* what) {
        return ConversionError("'" + value.asString() + "' não é " + what +
                               " válido para o campo " + field.name);
    };
    switch (field.fieldClass) {
        case FieldClass::Integer: {
            int64_t v = value.asInt();
            // The range check keeps the stored text readable by parseInteger, which accepts only
            // 32-bit values.
            if (v < INT32_MIN || v > INT32_MAX) throw bad("um inteiro");
            return std::to_string(v);
        }
        case FieldClass::Date: {
            Date d = value.asDate();
            if (!d.valid()) throw bad("uma data");
            return fmt::format("{:04}{:02}{:02}", d.year, d.month, d.day);
        }
        case FieldClass::Time: {
            const auto& s = value.storage();
            if (auto* t = std::get_if<Time>(&s)) return timeText(*t);
            if (auto* ts = std::get_if<Timestamp>(&s)) return timeText(ts->time);
            if (auto* str = std::get_if<std::string>(&s))
                if (auto t = parseTime(*str)) return timeText(*t);
            throw bad("uma hora");
        }
        case FieldClass::Float: {
            double d = value.asDouble();
            if (!std::isfinite(d)) throw bad("um número");
            // fmt's "{}" writes the shortest text that reads back as the same double: 0.1 gives
            // "0.1".
            return fmt::format("{}", d);
        }
        default:
            break;
    }
    return value.asString();
}

// The reverse of cellText. Text that does not parse for its class comes back as a text Value, so
// reading never throws on stored text.
Value Table::cellValue(const Field& field, std::string_view text) {
    switch (field.fieldClass) {
        case FieldClass::Integer:
            if (auto v = parseInteger(text)) return Value(*v);
            break;
        case FieldClass::Date:
            if (auto d = parseDate(text)) return Value(*d);
            break;
        case FieldClass::Time:
            if (auto t = parseTime(text)) return Value(*t);
            break;
        case FieldClass::Float:
            if (auto f = parseFloat(text)) return Value(*f);
            break;
        default:
            return Value(text);
    }
    return Value(text);  // not valid for the class: keep the text as it is
}

// Text classes accept any string; for the others, the text passes only if cellValue would parse
// it.
bool Table::validText(const Field& field, std::string_view text) {
    switch (field.fieldClass) {
        case FieldClass::Integer:
            return parseInteger(text).has_value();
        case FieldClass::Date:
            return parseDate(text).has_value();
        case FieldClass::Time:
            return parseTime(text).has_value();
        case FieldClass::Float:
            return parseFloat(text).has_value();
        default:
            return true;
    }
}

// ---------------------------------------------------------------- rows

std::string Table::encodeRow(std::span<const std::optional<std::string_view>> cells) {
    // Take the cells "ab", null, "c". The header holds 2, 2 with the null bit, then 3, followed by
    // "abc": 12 + 3 = 15 bytes, reserved exactly here.
    size_t size = cells.size() * 4;
    for (const auto& c : cells)
        if (c) size += c->size();
    std::string row;
    row.reserve(size);
    uint32_t end = 0;
    for (const auto& c : cells) {
        if (c) end += static_cast<uint32_t>(c->size());
        appendU32(row, c ? end : (end | kNullBit));
    }
    for (const auto& c : cells)
        if (c) row.append(*c);
    return row;
}

// No range check here; the Table methods check `col` before calling.
bool Table::cellIsNull(const std::string& row, int col) {
    return readU32(row.data() + 4 * col) & kNullBit;
}

std::string_view Table::cellText(const std::string& row, int cols, int col) {
    // A cell begins where the previous one ends, after masking the null bit. A null cell has begin
    // equal to end, so its text is empty. In the example above, column 2 has begin 2 and end 3,
    // giving "c".
    uint32_t begin = col == 0 ? 0 : readU32(row.data() + 4 * (col - 1)) & ~kNullBit;
    uint32_t end = readU32(row.data() + 4 * col) & ~kNullBit;
    return std::string_view(row).substr(4 * static_cast<size_t>(cols) + begin, end - begin);
}

void Table::checkFieldName(const Field& field) {
    // Each name becomes an attribute of every row: it must be one XML accepts. A court layout
    // may end a name in blanks; such a field stays in FIELDS and is never given a value.
    if (!isXmlName(withoutTrailingBlanks(field.name)))
        throw std::invalid_argument("nome de campo inválido '" + field.name + "'");
}

bool Table::addFieldName(std::unordered_map<std::string, int>& names, const Field& field,
                         int index) {
    // Once, compared without case as look-up compares them.
    return names.emplace(foldCase(field.name), index).second;
}

// Every name is checked and registered, so a bad or repeated name throws before the table can be
// used.
Table::Table(std::vector<Field> fields) : fields_(std::move(fields)) {
    byName_.reserve(fields_.size());
    for (int i = 0; i < fieldCount(); ++i) {
        checkFieldName(fields_[i]);
        if (!addFieldName(byName_, fields_[i], i))
            throw std::invalid_argument("campo '" + fields_[i].name + "' repetido");
    }
}

// Look-up folds the name as addFieldName did, so any spelling of a name that differs only in case
// finds the same column.
int Table::fieldIndex(std::string_view name) const {
    auto it = byName_.find(foldCase(name));
    return it == byName_.end() ? -1 : it->second;
}

int Table::field(std::string_view name) const {
    int i = fieldIndex(name);
    if (i < 0) throw ConfigError("campo '" + std::string(name) + "' não encontrado");
    return i;
}

void Table::checkLive(RowId id) const {
    // Out-of-range and deleted rows are refused for edits.
    if (id >= rows_.size() || states_[id] == RowState::Deleted)
        throw std::out_of_range("registro inexistente");
}

// The single path by which rows enter the table. Deleted rows stay out of live_, and every state
// but Unchanged counts in changeCount_. An empty original is not stored, so such a row reads its
// original as null.
RowId Table::appendEncoded(std::string row, RowState state, std::string original) {
    RowId id = static_cast<RowId>(rows_.size());
    rows_.push_back(std::move(row));
    states_.push_back(state);
    if (state != RowState::Deleted) live_.push_back(id);
    if (state != RowState::Unchanged) ++changeCount_;
    if ((state == RowState::Modified || state == RowState::Deleted) && !original.empty())
        originals_.emplace(id, std::move(original));
    ++version_;
    return id;
}

RowId Table::append() {
    // An Inserted row with every cell null.
    std::vector<std::optional<std::string_view>> none(fields_.size());
    return appendEncoded(encodeRow(none), RowState::Inserted);
}

RowId Table::append(std::initializer_list<Value> values) {
    return append(std::span<const Value>(values.begin(), values.size()));
}

// Fewer values than fields leave the trailing columns null. All conversions run before the append,
// so a ConversionError leaves the table untouched.
RowId Table::append(std::span<const Value> values) {
    if (values.size() > fields_.size()) throw std::out_of_range("valores demais para a tabela");
    std::vector<std::optional<std::string>> texts(fields_.size());
    for (size_t i = 0; i < values.size(); ++i) texts[i] = cellText(fields_[i], values[i]);
    std::vector<std::optional<std::string_view>> cells(texts.begin(), texts.end());
    return appendEncoded(encodeRow(cells), RowState::Inserted);
}

void Table::touch(RowId id) {
    // Only the first edit of an Unchanged row saves its original and counts it in the log.
    // Inserted and Modified rows only bump the version.
    if (states_[id] == RowState::Unchanged) {
        originals_.emplace(id, rows_[id]);
        states_[id] = RowState::Modified;
        ++changeCount_;
    }
    ++version_;
}

void Table::assign(RowId id, int col, const std::optional<std::string_view>& text) {
    checkLive(id);
    if (col < 0 || col >= fieldCount()) throw std::out_of_range("campo inexistente");
    const std::string& row = rows_[id];
    // Same null state, and for non-null cells the same text, means the row is left alone. The
    // state, the log and the version stay as they are, and so does every Cursor and Index cache.
    if (cellIsNull(row, col) == !text && (!text || cellText(row, fieldCount(), col) == *text))
        return;  // same value: no change to log
    // The whole row is rebuilt, because changing one cell's length shifts the offsets of every
    // later cell.
    std::vector<std::optional<std::string_view>> cells(fields_.size());
    for (int i = 0; i < fieldCount(); ++i)
        if (!cellIsNull(row, i)) cells[i] = cellText(row, fieldCount(), i);
    cells[col] = text;
    std::string updated = encodeRow(cells);
    // touch runs before the row is replaced, so the original it saves is the old row.
    touch(id);
    rows_[id] = std::move(updated);
}

void Table::set(RowId id, int col, const Value& value) {
    // `col` is checked here before fields_[col] is read; the row itself is checked in assign.
    if (col < 0 || col >= fieldCount()) throw std::out_of_range("campo inexistente");
    auto text = cellText(fields_[col], value);
    assign(id, col, text ? std::optional<std::string_view>(*text) : std::nullopt);
}

void Table::setNull(RowId id, int col) {
    assign(id, col, std::nullopt);
}

void Table::remove(RowId id) {
    checkLive(id);
    live_.erase(std::find(live_.begin(), live_.end(), id));
    // A removed Inserted row leaves the log and frees its storage. Its empty string is how
    // changes() and isNull recognise it afterwards.
    if (states_[id] == RowState::Inserted) {
        // Never existed outside this table: no trace in the log.
        --changeCount_;
        rows_[id].clear();
        rows_[id].shrink_to_fit();
    } else {
        // An Unchanged row saves its original and counts. A Modified row keeps the original of its
        // first edit and is already counted.
        if (states_[id] == RowState::Unchanged) {
            originals_.emplace(id, rows_[id]);
            ++changeCount_;
        }
    }
    states_[id] = RowState::Deleted;
    ++version_;
}

void Table::clear() {
    // Drops all rows and the whole log, so RowIds start again at 0. The version bump makes every
    // Cursor and Index rebuild.
    rows_.clear();
    states_.clear();
    live_.clear();
    originals_.clear();
    changeCount_ = 0;
    ++version_;
}

bool Table::isNull(RowId id, int col) const {
    // An empty row string belongs to a removed Inserted row or a Deleted row cleared by
    // mergeChangeLog; both are refused.
    if (id >= rows_.size() || col < 0 || col >= fieldCount() || rows_[id].empty())
        throw std::out_of_range("registro ou campo inexistente");
    return cellIsNull(rows_[id], col);
}

std::string_view Table::text(RowId id, int col) const {
    // A null cell and an empty text both give an empty view; isNull tells them apart.
    if (isNull(id, col)) return {};
    return cellText(rows_[id], fieldCount(), col);
}

Value Table::value(RowId id, int col) const {
    if (isNull(id, col)) return Value();
    return cellValue(fields_[col], cellText(rows_[id], fieldCount(), col));
}

// Lists Inserted, Modified and Deleted rows in RowId order. Deleted rows with no storage are
// skipped: they were inserted and removed, or cleared by a merge.
std::vector<Table::Change> Table::changes() const {
    std::vector<Change> out;
    out.reserve(changeCount_);
    for (RowId id = 0; id < rows_.size(); ++id) {
        RowState s = states_[id];
        if (s == RowState::Unchanged || (s == RowState::Deleted && rows_[id].empty())) continue;
        out.push_back({s, id});
    }
    return out;
}

bool Table::originalIsNull(RowId id, int col) const {
    auto it = originals_.find(id);
    // A row with no saved original reads as null in every column, and so does every Inserted row.
    if (it == originals_.end()) return true;
    return cellIsNull(it->second, col);
}

std::optional<std::string_view> Table::originalText(RowId id, int col) const {
    auto it = originals_.find(id);
    if (it == originals_.end() || col < 0 || col >= fieldCount() || cellIsNull(it->second, col))
        return std::nullopt;
    return cellText(it->second, fieldCount(), col);
}

// Accepts every change. Deleted rows keep their RowId slots but lose their storage, every other
// row becomes Unchanged, and all originals are dropped.
void Table::mergeChangeLog() {
    for (RowId id = 0; id < rows_.size(); ++id) {
        if (states_[id] == RowState::Deleted) {
            rows_[id].clear();
            rows_[id].shrink_to_fit();
        } else {
            states_[id] = RowState::Unchanged;
        }
    }
    originals_.clear();
    changeCount_ = 0;
    ++version_;
}

std::optional<RowId> Table::locate(std::span<const int> cols,
                                   std::span<const std::string_view> values) const {
    if (cols.size() != values.size()) throw std::invalid_argument("campos e valores diferem");
    // A linear scan of live rows in append order. A null cell never matches, and the first match
    // is returned.
    for (RowId id : live_) {
        bool match = true;
        for (size_t i = 0; match && i < cols.size(); ++i)
            match = !isNull(id, cols[i]) && text(id, cols[i]) == values[i];
        if (match) return id;
    }
    return std::nullopt;
}

std::optional<RowId> Table::locate(std::initializer_list<std::string_view> names,
                                   std::initializer_list<std::string_view> values) const {
    std::vector<int> cols;
    // field throws ConfigError for an unknown name before any row is scanned.
    for (auto n : names) cols.push_back(field(n));
    return locate(cols, std::span<const std::string_view>(values.begin(), values.size()));
}

// ---------------------------------------------------------------- RowView

bool RowView::isNull(int col) const {
    return table_->isNull(id_, col);
}
bool RowView::isNull(std::string_view name) const {
    // The name overloads resolve through Table::field and so throw on an unknown name.
    return isNull(table_->field(name));
}
std::string_view RowView::text(int col) const {
    return table_->text(id_, col);
}
std::string_view RowView::text(std::string_view name) const {
    return text(table_->field(name));
}
Value RowView::value(int col) const {
    return table_->value(id_, col);
}
Value RowView::value(std::string_view name) const {
    return value(table_->field(name));
}

// ---------------------------------------------------------------- Cursor

namespace {

// The value of an exact-decimal cell ("fixed" fields keep the text form); nullopt for other
// fields or a text that is not a number.
std::optional<Decimal> decimalDe(const Table& t, RowId id, int col) {
    const Field& f = t.fields()[col];
    // Only Other fields of type "fixed" are compared as decimals.
    if (f.fieldClass != FieldClass::Other || f.type != "fixed") return std::nullopt;
    return Decimal::parse(t.text(id, col));
}

}  // namespace

void Cursor::setFilter(std::function<bool(const RowView&)> filter) {
    filter_ = std::move(filter);
    // UINT64_MAX differs from the table's version, so the next visible() rebuilds the cache; the
    // position returns to the first row.
    cachedVersion_ = UINT64_MAX;
    pos_ = 0;
}

void Cursor::sortBy(std::vector<SortKey> keys) {
    sort_ = std::move(keys);
    cachedVersion_ = UINT64_MAX;
    pos_ = 0;
}

const std::vector<RowId>& Cursor::visible() const {
    // With no filter and no sort, the table's live rows are used directly, with no copy.
    if (!filter_ && sort_.empty()) return table_->rows();
    if (cachedVersion_ == table_->version()) return cache_;
    cache_.clear();
    for (RowId id : table_->rows())
        if (!filter_ || filter_(table_->view(id))) cache_.push_back(id);
    if (!sort_.empty()) {
        const Table& t = *table_;
        auto compare = [&](RowId a, RowId b) {
            for (const auto& k : sort_) {
                bool na = t.isNull(a, k.col), nb = t.isNull(b, k.col);
                std::partial_ordering c = std::partial_ordering::equivalent;
                if (na || nb) {
                    // Compare example: when a is null and b is not, false <=> true is less, so a
                    // comes first.
                    c = nb <=> na;  // nulls first
                } else {
                    Value va = t.value(a, k.col), vb = t.value(b, k.col);
                    const auto &sa = va.storage(), &sb = vb.storage();
                    // Values of the same kind that are not text compare directly. Text and mixed
                    // kinds fall to the decimal or plain-text comparison.
                    if (sa.index() == sb.index() && !va.isText()) {
                        c = sa <=> sb;
                    } else if (const auto da = decimalDe(t, a, k.col)) {
                        // Exact amounts are kept as text: "-0,50" comes after "-1234,56".
                        const auto db = decimalDe(t, b, k.col);
                        // When b's text is not a number, both cells compare as plain text.
                        c = db ? std::partial_ordering(*da <=> *db)
                               : t.text(a, k.col) <=> t.text(b, k.col);
                    } else {
                        c = t.text(a, k.col) <=> t.text(b, k.col);
                    }
                }
                // A descending key reverses the null order too, so nulls come last.
                if (c != 0) return k.descending ? c > 0 : c < 0;
            }
            return false;
        };
        // Equal rows keep their live order, because the comparator returns false and the sort is
        // stable.
        std::stable_sort(cache_.begin(), cache_.end(), compare);
    }
    cachedVersion_ = table_->version();
    return cache_;
}

bool Cursor::first() {
    pos_ = 0;
    return !eof();
}

bool Cursor::next() {
    // Stops at count(), so repeated calls past the end stay at eof.
    if (pos_ < count()) ++pos_;
    return !eof();
}

bool Cursor::eof() const {
    return pos_ >= count();
}

RowId Cursor::current() const {
    const auto& v = visible();
    // Throws when the cursor is at eof, including on an empty result.
    if (pos_ >= v.size()) throw std::out_of_range("cursor fora dos registros");
    return v[pos_];
}

// ---------------------------------------------------------------- Index

Index::Index(const Table& table, std::vector<int> cols) : table_(&table), cols_(std::move(cols)) {
    // Column numbers are checked once, here. The name constructor relies on Table::field throwing
    // instead.
    for (int c : cols_)
        if (c < 0 || c >= table.fieldCount()) throw std::out_of_range("campo inexistente");
}

Index::Index(const Table& table, std::initializer_list<std::string_view> names) : table_(&table) {
    for (auto n : names) cols_.push_back(table.field(n));
}

// Each column becomes a 4-byte length and its text, so ("ab","c") and ("a","bc") give different
// keys: 2 "ab" 1 "c" versus 1 "a" 2 "bc".
std::string Index::keyOf(RowId id) const {
    std::string key;
    for (int c : cols_) {
        if (table_->isNull(id, c)) {
            appendU32(key, kNullKey);
        } else {
            auto t = table_->text(id, c);
            appendU32(key, static_cast<uint32_t>(t.size()));
            key.append(t);
        }
    }
    return key;
}

void Index::refresh() const {
    // Any change to the table rebuilds the whole map; each bucket lists its RowIds in live order.
    if (builtVersion_ == table_->version()) return;
    map_.clear();
    map_.reserve(table_->rowCount());
    for (RowId id : table_->rows()) map_[keyOf(id)].push_back(id);
    builtVersion_ = table_->version();
}

std::span<const RowId> Index::find(std::span<const std::string_view> values) const {
    if (values.size() != cols_.size()) throw std::invalid_argument("campos e valores diferem");
    refresh();
    // Built like keyOf, but a value cannot be null, so rows with a null key column are never found
    // here.
    std::string key;
    for (auto v : values) {
        appendU32(key, static_cast<uint32_t>(v.size()));
        key.append(v);
    }
    auto it = map_.find(key);
    if (it == map_.end()) return {};
    // The span points into map_ and lasts only until a later call rebuilds it after the table
    // changes.
    return it->second;
}

std::span<const RowId> Index::find(std::initializer_list<std::string_view> values) const {
    return find(std::span<const std::string_view>(values.begin(), values.size()));
}

std::span<const RowId> Index::sameKey(RowId id) const {
    refresh();
    // The result includes `id` itself when that row is live.
    auto it = map_.find(keyOf(id));
    if (it == map_.end()) return {};
    return it->second;
}

}  // namespace aplicmt::packet
