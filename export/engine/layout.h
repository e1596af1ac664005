// Column layouts of the APLIC files. Each family registers the layouts of its files, and the
// engine builds the layout dataset of a file from them. A layout is the file's columns in
// file order, with the name as it appears in the packet (case kept), the class, and the
// width of a text column.
//
// A family source registers at namespace scope and keeps the handle for its exporter:
//     const Layout& kOrgao = registerLayout("ORGAO.XML", {Column::text("ORG_Codigo", 2), ...});
// The handle lives in the same source as the exporter, so whatever links the exporter also
// links the registration.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "export/engine/catalogue.h"

namespace aplicmt::engine {

// Every APLIC layout uses only Text ("string" with a WIDTH) and Integer ("i4"): dates and
// amounts travel as text. Float and Date serve work datasets that are never written.
enum class ColumnClass : std::uint8_t { Text, Integer, Float, Date };

struct Column {
    std::string name;  // as in the packet, e.g. "BCO_Codigo"
    ColumnClass type = ColumnClass::Text;
    int width = 0;  // characters (code points); text columns only
    bool required = false;

    static Column text(std::string name, int width, bool required = false) {
        return {std::move(name), ColumnClass::Text, width, required};
    }
    static Column integer(std::string name, bool required = false) {
        return {std::move(name), ColumnClass::Integer, 0, required};
    }
    bool operator==(const Column&) const = default;
};

struct Layout {
    const CatalogueFile* file = nullptr;
    std::vector<Column> columns;

    // Position of a column, its name compared case aside as the datasets always did.
    std::optional<std::size_t> indexOf(std::string_view column) const;
    const Column* find(std::string_view column) const;
};

// A layout that breaks the rules; the message names the file and the column.
class LayoutError : public std::logic_error {
  public:
    explicit LayoutError(const std::string& what) : std::logic_error(what) {}
};

// The general rules of an APLIC layout: a file of the catalogue that has data; at least one
// column; names usable as packet attribute names and unique case aside; text columns with a
// width of at least 1; no class but Text and Integer.
void checkAplicLayout(const Layout& layout);

class LayoutRegistry {
  public:
    // Checks the layout and keeps it; a second layout for the same file is an error.
    // The reference stays valid for the registry's lifetime.
    const Layout& add(std::string_view file, std::vector<Column> columns);
    // The layout of a file (with or without ".XML", case aside), null when none was added.
    const Layout* find(std::string_view file) const;
    // Every layout, in catalogue order.
    std::vector<const Layout*> all() const;

  private:
    mutable std::mutex mutex_;
    std::unordered_map<const CatalogueFile*, std::unique_ptr<Layout>> layouts_;
};

// The program's registry, filled by the families.
LayoutRegistry& layoutRegistry();
const Layout& registerLayout(std::string_view file, std::vector<Column> columns);
const Layout* findLayout(std::string_view file);

}  // namespace aplicmt::engine
