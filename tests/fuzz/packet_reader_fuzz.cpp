// libFuzzer target for the packet reader: any input either loads or raises PacketError, and
// whatever loads is written and read back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "data/packet/reader.h"
#include "data/packet/writer.h"

using namespace aplicmt::packet;

namespace {

[[noreturn]] void mismatch(const char* what) {
    std::fprintf(stderr, "round trip changed the %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Table t;
    try {
        t = parsePacket(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml");
    } catch (const PacketError&) {
        return 0;
    }
    if (t.fieldCount() > 0) {
        // An index on column 0: sameKey must return at least one row for every row, whatever the
        // key holds.
        Index index(t, std::vector<int>{0});
        for (RowId id : t.rows())
            if (index.sameKey(id).empty()) mismatch("index");
        Cursor sorted(t);
        // Sorting on column 0 ascending must keep every row, duplicates and nulls included.
        sorted.sortBy({{0, true}});
        if (sorted.count() != t.rowCount()) mismatch("sorted cursor");
    }
    (void)t.changes();
    // The change log is read and then merged before the table is written out below.
    t.mergeChangeLog();

    Table back = parsePacket(packetText(t), "fuzz-back.xml");  // must never throw
    if (back.fields() != t.fields()) mismatch("fields");
    if (back.rowCount() != t.rowCount()) mismatch("row count");
    for (size_t r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.fieldCount(); ++c) {
            RowId a = t.row(r), b = back.row(r);
            // Null state and text are compared apart, because a null cell and an empty one both
            // read as the text "".
            if (t.isNull(a, c) != back.isNull(b, c) || t.text(a, c) != back.text(b, c))
                mismatch("cells");
        }
    return 0;
}
