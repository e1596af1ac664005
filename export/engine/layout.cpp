/*
 * Checks and stores the column layouts of the APLIC files, one per catalogue file.
 * checkAplicLayout enforces the general rules on a layout. LayoutRegistry::add resolves the file
 * name to its catalogue entry, checks the layout and only then stores it, keyed by that entry's
 * pointer under a mutex. The free functions route everything to one process-wide registry.
 */
#include "export/engine/layout.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/packet/utf8.h"

namespace aplicmt::engine {

namespace {

// ASCII ranges only, so accented letters fail whatever the locale, unlike std::isalpha.
bool asciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A column name is an attribute name of every ROW of the packet. The court's own layouts end
// one name in a blank ("PAINV_NomeArqPDF "): trailing blanks are admitted in FIELDS, and such a
// column is always empty, so no row ever carries it as an attribute.
bool validColumnName(std::string_view name) {
    // Trailing blanks are dropped before the check, so "PAINV_NomeArqPDF " passes; a name of only
    // blanks becomes empty and fails.
    name = packet::withoutTrailingBlanks(name);
    if (name.empty() || !(asciiLetter(name[0]) || name[0] == '_')) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return asciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    });
}

}  // namespace

// A linear scan whose first match wins; checkAplicLayout relies on this to detect repeated names.
std::optional<std::size_t> Layout::indexOf(std::string_view column) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (sameName(columns[i].name, column)) return i;
    }
    return std::nullopt;
}

const Column* Layout::find(std::string_view column) const {
    const auto i = indexOf(column);
    return i ? &columns[*i] : nullptr;
}

void checkAplicLayout(const Layout& layout) {
    if (!layout.file) throw LayoutError("layout without a file of the catalogue");
    const std::string_view file = layout.file->file;
    if (layout.file->producedWithoutData()) {
        throw LayoutError(fmt::format("layout of {}: the file is produced without data", file));
    }
    if (layout.columns.empty()) throw LayoutError(fmt::format("layout of {}: no columns", file));
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        const Column& c = layout.columns[i];
        const auto fail = [&](std::string_view why) {
            return LayoutError(
                fmt::format("layout of {}, column {} \"{}\": {}", file, i + 1, c.name, why));
        };
        if (!validColumnName(c.name)) throw fail("not a valid column name");
        // indexOf returns the first column that sameName matches, so a later column with the same
        // name gets a smaller index than its own. Example: columns "ORG_Codigo", "X",
        // "org_codigo": for i = 2, indexOf returns 0 and the third column is rejected.
        if (layout.indexOf(c.name) != i) throw fail("repeated column name");
        switch (c.type) {
            case ColumnClass::Text:
                if (c.width < 1) throw fail("a text column needs a width of at least 1");
                break;
            case ColumnClass::Integer:
                if (c.width != 0) throw fail("an integer column has no width");
                break;
            case ColumnClass::Float:
            case ColumnClass::Date:
                throw fail("APLIC files hold only text and integer columns");
        }
    }
}

const Layout& LayoutRegistry::add(std::string_view file, std::vector<Column> columns) {
    const CatalogueFile* entry = findFile(file);
    if (!entry) throw LayoutError(fmt::format("layout of {}: not a file of the catalogue", file));
    // The layout is built and checked before the lock is taken, so a failing check throws with the
    // registry untouched.
    auto layout = std::make_unique<Layout>(Layout{entry, std::move(columns)});
    checkAplicLayout(*layout);
    std::lock_guard lock(mutex_);
    // Keyed by the catalogue entry, so two spellings that findFile maps to the same entry collide.
    // The map holds unique_ptrs, so the Layout returned below does not move when the map rehashes.
    auto [it, inserted] = layouts_.emplace(entry, std::move(layout));
    if (!inserted) throw LayoutError(fmt::format("layout of {}: registered twice", entry->file));
    return *it->second;
}

const Layout* LayoutRegistry::find(std::string_view file) const {
    // add never stores a null entry, because it throws first, so an unknown file just misses here.
    const CatalogueFile* entry = findFile(file);
    std::lock_guard lock(mutex_);
    const auto it = layouts_.find(entry);
    return it == layouts_.end() ? nullptr : it->second.get();
}

std::vector<const Layout*> LayoutRegistry::all() const {
    std::vector<const Layout*> out;
    std::lock_guard lock(mutex_);
    // Walks the catalogue rather than the unordered map, so the result follows catalogue order.
    for (const CatalogueFile& f : catalogue()) {
        const auto it = layouts_.find(&f);
        if (it != layouts_.end()) out.push_back(it->second.get());
    }
    return out;
}

LayoutRegistry& layoutRegistry() {
    // A function-local static exists before its first use, even when registerLayout runs during
    // static initialisation of another source.
    static LayoutRegistry registry;
    return registry;
}

const Layout& registerLayout(std::string_view file, std::vector<Column> columns) {
    return layoutRegistry().add(file, std::move(columns));
}

const Layout* findLayout(std::string_view file) {
    return layoutRegistry().find(file);
}

}  // namespace aplicmt::engine
