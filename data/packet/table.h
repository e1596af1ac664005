// The in-memory table of the data-packet format: fields with name, class and width; rows
// whose cells are null or hold the packet's text form; a change log of appended, edited and
// deleted rows that can be merged; locate, hash index, filtered and sorted cursors.
//
// Each row is one std::string: a header of per-cell end offsets (the top bit marks null)
// followed by the cells' bytes. A million-row file then costs little more than its text.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/value.h"

namespace aplicmt::packet {

enum class FieldClass : uint8_t {
    String,     // "string" with WIDTH: text cut to the width in characters
    FixedChar,  // "string" SUBTYPE "FixedChar" with WIDTH
    Integer,    // "i4"
    Date,       // "date", stored "yyyymmdd"
    Time,       // "time", stored "hhmmssmmm"
    Float,      // "r8", stored with "."
    Other,      // any other fieldtype of a foreign packet, kept as text and written back as read
};

struct Field {
    std::string name;
    FieldClass fieldClass = FieldClass::String;
    int width = 0;  // characters, for text fields; 0: no limit
    bool required = false;
    std::string type;     // Other only: the fieldtype as read
    std::string subtype;  // Other only: the SUBTYPE as read

    static Field text(std::string name, int width, bool required = false);
    static Field fixedChar(std::string name, int width, bool required = false);
    static Field integer(std::string name, bool required = false);
    static Field date(std::string name, bool required = false);
    static Field time(std::string name, bool required = false);
    static Field real(std::string name, bool required = false);
    bool isText() const;
    bool operator==(const Field&) const = default;
};

// The packet's fieldtype of a class ("string", "i4", ...); "fixedchar" for FixedChar.
std::string_view className(const Field& field);

// A row's stable handle: it survives appends, deletions and sorting.
using RowId = uint32_t;

enum class RowState : uint8_t { Unchanged, Inserted, Modified, Deleted };

class Table;

// Read access to one row, handed to filters and returned by look-ups.
class RowView {
  public:
    RowView(const Table& table, RowId id) : table_(&table), id_(id) {}
    RowId id() const { return id_; }
    bool isNull(int col) const;
    bool isNull(std::string_view name) const;
    std::string_view text(int col) const;  // "" for null
    std::string_view text(std::string_view name) const;
    Value value(int col) const;
    Value value(std::string_view name) const;

  private:
    const Table* table_;
    RowId id_;
};

class Table {
  public:
    Table() = default;
    explicit Table(std::vector<Field> fields);

    // --- fields
    const std::vector<Field>& fields() const { return fields_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    // Case-insensitive, as field names are looked up everywhere; -1 when absent.
    int fieldIndex(std::string_view name) const;
    // As fieldIndex, but a missing field throws ConfigError naming it.
    int field(std::string_view name) const;

    // --- rows, in order
    size_t rowCount() const { return live_.size(); }
    bool empty() const { return live_.empty(); }
    const std::vector<RowId>& rows() const { return live_; }
    RowId row(size_t pos) const { return live_.at(pos); }
    RowView view(RowId id) const { return RowView(*this, id); }

    // A new row at the end, all cells null; logged as inserted.
    RowId append();
    // A new row with the given values in field order (missing trailing values are null).
    RowId append(std::initializer_list<Value> values);
    RowId append(std::span<const Value> values);

    // Stores a value in its field's text form: text is cut to the field's width in
    // characters; a null Value, or empty text in a non-text field, makes the cell null.
    // Throws ConversionError when the value does not suit the field.
    void set(RowId id, int col, const Value& value);
    void set(RowId id, std::string_view name, const Value& value) { set(id, field(name), value); }
    void setNull(RowId id, int col);
    // Deletes a live row; logged unless the row was appended since the last merge.
    void remove(RowId id);
    // Empties the table: rows and change log (the fields stay).
    void clear();

    bool isNull(RowId id, int col) const;
    std::string_view text(RowId id, int col) const;  // the packet text form; "" for null
    Value value(RowId id, int col) const;            // typed by the field's class

    // --- change log
    RowState state(RowId id) const { return states_.at(id); }
    struct Change {
        RowState kind;  // Inserted, Modified or Deleted
        RowId row;      // deleted rows stay readable until the log is merged
    };
    std::vector<Change> changes() const;
    bool hasChanges() const { return changeCount_ > 0; }
    // The row as it was at the last merge (modified and deleted rows).
    std::optional<std::string_view> originalText(RowId id, int col) const;
    bool originalIsNull(RowId id, int col) const;
    // Makes every change permanent: deleted rows go, all rows become plain rows.
    void mergeChangeLog();

    // --- search
    // The first row (in order) whose fields hold exactly these texts; case-sensitive.
    std::optional<RowId> locate(std::span<const int> cols,
                                std::span<const std::string_view> values) const;
    std::optional<RowId> locate(std::initializer_list<std::string_view> names,
                                std::initializer_list<std::string_view> values) const;

    // Bumped by every change; cursors and indexes use it to know they must refresh.
    uint64_t version() const { return version_; }

    // The packet text a value takes in a field (nullopt: null). Throws ConversionError.
    static std::optional<std::string> cellText(const Field& field, const Value& value);
    // The typed value of a field's packet text.
    static Value cellValue(const Field& field, std::string_view text);
    // Whether `text` is a valid packet text for the field (what the reader accepts).
    static bool validText(const Field& field, std::string_view text);

    // Throws std::invalid_argument when the field's name is not an XML name.
    static void checkFieldName(const Field& field);
    // Adds the field's name to `names` (folded case, to its index); false when a field of
    // that name, in any case, is there already.
    static bool addFieldName(std::unordered_map<std::string, int>& names, const Field& field,
                             int index);

    // Row bytes in the compact layout, for the reader: one entry per field.
    static std::string encodeRow(std::span<const std::optional<std::string_view>> cells);
    // Adds a row as read from a packet, with its change-log state and, for a modified or
    // deleted row, the encoded original.
    RowId appendEncoded(std::string row, RowState state, std::string original = {});

  private:
    friend class PacketWriter;  // streams the encoded rows without a copy per cell

    static bool cellIsNull(const std::string& row, int col);
    static std::string_view cellText(const std::string& row, int cols, int col);
    void assign(RowId id, int col, const std::optional<std::string_view>& text);
    void touch(RowId id);
    void checkLive(RowId id) const;

    std::vector<Field> fields_;
    std::unordered_map<std::string, int> byName_;
    std::vector<std::string> rows_;                     // by RowId
    std::vector<RowState> states_;                      // by RowId
    std::vector<RowId> live_;                           // rows in order, deleted ones left out
    std::unordered_map<RowId, std::string> originals_;  // before the first edit or delete
    size_t changeCount_ = 0;
    uint64_t version_ = 0;
};

// A second cursor over the same rows (a clone): its own position, filter and order.
// It follows the table's changes: rows appended or deleted are seen at the next move.
class Cursor {
  public:
    explicit Cursor(const Table& table) : table_(&table) {}

    void setFilter(std::function<bool(const RowView&)> filter);
    void clearFilter() { setFilter({}); }
    struct SortKey {
        int col;
        bool descending = false;
    };
    // Orders by the keys (numbers by value, text by bytes, nulls first); stable.
    void sortBy(std::vector<SortKey> keys);
    void clearSort() { sortBy({}); }

    size_t count() const { return visible().size(); }
    const std::vector<RowId>& rows() const { return visible(); }

    // Navigation as the registers and checks walk a dataset.
    bool first();
    bool next();
    bool eof() const;
    size_t recNo() const { return pos_; }  // 0-based position among the visible rows
    RowId current() const;
    RowView operator*() const { return table_->view(current()); }

  private:
    const std::vector<RowId>& visible() const;

    const Table* table_;
    std::function<bool(const RowView&)> filter_;
    std::vector<SortKey> sort_;
    mutable std::vector<RowId> cache_;
    mutable uint64_t cachedVersion_ = UINT64_MAX;
    size_t pos_ = 0;
};

// A hash index on one or more fields for keyed look-up; rebuilt when the table changed.
// Null and empty text are different keys.
class Index {
  public:
    Index(const Table& table, std::vector<int> cols);
    Index(const Table& table, std::initializer_list<std::string_view> names);

    // Live rows (in order) whose fields hold these texts.
    std::span<const RowId> find(std::span<const std::string_view> values) const;
    std::span<const RowId> find(std::initializer_list<std::string_view> values) const;
    // Rows with the same key as `id` (itself included): more than one is a duplicate.
    std::span<const RowId> sameKey(RowId id) const;

  private:
    std::string keyOf(RowId id) const;
    void refresh() const;

    const Table* table_;
    std::vector<int> cols_;
    mutable std::unordered_map<std::string, std::vector<RowId>> map_;
    mutable uint64_t builtVersion_ = UINT64_MAX;
};

}  // namespace aplicmt::packet
