// libFuzzer target for a court table as an export run loads it (ArqAplic, ArqAplicIndex): any
// file either loads or raises PacketError; what loads is indexed on the columns the exporters
// look up (a missing column is a ConfigError), every row is found by its own key, and every
// cell reads as text and as a typed value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "data/errors.h"
#include "data/packet/reader.h"

using namespace aplicmt::packet;

namespace {

[[noreturn]] void mismatch(const char* what) {
    std::fprintf(stderr, "court table: %s\n", what);
    std::abort();
}

void indexedOn(const Table& t, std::initializer_list<std::string_view> names) {
    try {
        Index index(t, names);
        std::vector<int> cols;
        for (auto n : names) cols.push_back(t.field(n));
        std::vector<std::string_view> key(cols.size());
        for (RowId id : t.rows()) {
            for (size_t i = 0; i < cols.size(); ++i) key[i] = t.text(id, cols[i]);
            bool found = false;
            for (RowId other : index.find(key)) found = found || other == id;
            // A null cell and an empty one share the text ""; only non-null keys must match.
            bool anyNull = false;
            for (int c : cols) anyNull = anyNull || t.isNull(id, c);
            if (!found && !anyNull) mismatch("a row is not found by its own key");
        }
    } catch (const aplicmt::ConfigError&) {
        // The column is not in this table: the run reports it and goes on.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Table t;
    try {
        t = parsePacket(std::string_view(reinterpret_cast<const char*>(data), size), "tabela.xml");
    } catch (const PacketError&) {
        return 0;
    }
    for (RowId id : t.rows())
        for (int c = 0; c < t.fieldCount(); ++c) {
            (void)t.text(id, c);
            try {
                (void)t.value(id, c);
            } catch (const std::exception&) {
                mismatch("a loaded cell does not read as its type");
            }
        }
    indexedOn(t, {"CODIGO"});
    indexedOn(t, {"CODIGO", "DESCRICAO"});
    if (t.fieldCount() > 0) {
        const std::string first = t.fields()[0].name;
        indexedOn(t, {first});
    }
    return 0;
}
