/*
 * Serializes a table, or rows given cell by cell, as DATAPACKET XML, pushing the text to a sink in
 * chunks of about 64 KiB. The constructor writes the prolog and FIELDS metadata at once and
 * precomputes each field's escaped attribute prefix. The row overloads format rows into one
 * buffer, and finish closes ROWDATA and flushes. Calls must come in that order: construct, rows,
 * finish. writePacket, packetText and savePacket run this sequence for a whole table, to a sink, a
 * string or an atomically written file.
 */
#include "data/packet/writer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "data/atomic_file.h"
#include "data/packet/utf8.h"

namespace aplicmt::packet {

namespace {

constexpr size_t kFlushAt = 1 << 16;

enum : uint8_t { kCopy, kEscape, kDrop, kMultiByte };

constexpr std::array<uint8_t, 256> makeClasses() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[c] = kDrop;
    for (int c = 0x80; c < 0x100; ++c) t[c] = kMultiByte;
    // Tab, newline and carriage return were marked dropped by the first loop but are listed here,
    // so they end up escaped; bytes from 0x80 are checked as UTF-8.
    for (unsigned char c : {'&', '<', '>', '"', '\'', '\t', '\n', '\r', '\\'}) t[c] = kEscape;
    return t;
}

constexpr auto kClasses = makeClasses();

std::string_view entity(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&apos;";
        case '\t':
            return "&#009;";
        case '\n':
            return "&#010;";
        case '\r':
            return "&#013;";
        default:
            // Only the backslash reaches default, as it is the one remaining byte classed kEscape.
            return "&#092;";
    }
}

// Eight bytes at once: true when none needs attention (no escape, control or non-ASCII byte).
inline bool plainWord(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
    // hasZero sets the high bit of a lane whose byte is zero; has(c) XORs c into every lane so
    // matching bytes become zero.
    auto hasZero = [](uint64_t v) { return (v - ones) & ~v & high; };
    auto has = [&](char c) { return hasZero(w ^ (ones * static_cast<unsigned char>(c))); };
    // Flags lanes below 0x20, including tab, newline and carriage return; a false flag only sends
    // the word to the byte-by-byte path.
    const uint64_t below20 = (w - ones * 0x20) & ~w & high;
    return !((w & high) | below20 | has('&') | has('<') | has('>') | has('"') | has('\'') |
             has('\\'));
}

// A value for a field that only FIELDS carries.
std::invalid_argument semAtributo(std::string_view campo) {
    return std::invalid_argument("o campo '" + std::string(campo) + "' não leva valor");
}

}  // namespace

// out must have room for six bytes per input byte, the longest entity. run marks the start of
// unchanged bytes not yet copied, which are flushed only when a byte needs replacing or at the
// end. For "a<b", "a" is copied, then "&lt;", then "b".
char* escapeInto(char* out, std::string_view text) {
    size_t i = 0, run = 0;
    auto copyRun = [&](size_t upTo) {
        if (upTo == run) return;  // an empty text's data() may be null
        std::memcpy(out, text.data() + run, upTo - run);
        out += upTo - run;
    };
    while (i < text.size()) {
        if (text.size() - i >= 8) {
            uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if (plainWord(word)) {
                i += 8;
                continue;
            }
        }
        uint8_t cls = kClasses[static_cast<unsigned char>(text[i])];
        if (cls == kCopy) {
            ++i;
            continue;
        }
        if (cls == kMultiByte) {
            // A lead byte that starts a valid sequence is kept whole; an invalid byte falls
            // through and is replaced by the three-byte sequence below, one input byte at a time.
            size_t len = utf8ValidSequence(text, i);
            if (len > 0) {
                i += len;
                continue;
            }
        }
        copyRun(i);
        std::string_view rep = cls == kEscape      ? entity(text[i])
                               : cls == kMultiByte ? std::string_view("\xEF\xBF\xBD")
                                                   : std::string_view();
        // A dropped control character has no replacement: nothing to copy, and memcpy may
        // not be given the empty view's null pointer.
        if (!rep.empty()) std::memcpy(out, rep.data(), rep.size());
        out += rep.size();
        run = ++i;
    }
    copyRun(text.size());
    return out;
}

void appendEscaped(std::string& out, std::string_view text) {
    const size_t old = out.size();
    // Room for the worst case is made first, then trimmed to what escapeInto wrote.
    out.resize(old + 6 * text.size());
    char* end = escapeInto(out.data() + old, text);
    out.resize(static_cast<size_t>(end - out.data()));
}

PacketWriter::PacketWriter(Sink sink, std::span<const Field> fields) : sink_(std::move(sink)) {
    cap_ = kFlushAt + 4096;
    buf_ = std::make_unique<char[]>(cap_);
    std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (const auto& f : fields) {
        head += "<FIELD attrname=\"";
        appendEscaped(head, f.name);
        head += "\" fieldtype=\"";
        switch (f.fieldClass) {
            case FieldClass::Other:
                appendEscaped(head, f.type);
                if (!f.subtype.empty()) {
                    head += "\" SUBTYPE=\"";
                    appendEscaped(head, f.subtype);
                }
                break;
            case FieldClass::FixedChar:
                head += "string\" SUBTYPE=\"FixedChar";
                break;
            default:
                head += className(f);
        }
        head += '"';
        if (f.isText() && f.width > 0) head += " WIDTH=\"" + std::to_string(f.width) + '"';
        if (f.required) head += " required=\"true\"";
        head += "/>";
        // A name ending in a blank is no attribute name: its field never has a value.
        fieldNames_.push_back(f.name);
        if (withoutTrailingBlanks(f.name).size() != f.name.size()) {
            attrPrefixes_.emplace_back();
            continue;
        }
        std::string prefix = " ";
        appendEscaped(prefix, f.name);
        prefix += "=\"";
        prefixBytes_ += prefix.size();
        attrPrefixes_.push_back(std::move(prefix));
    }
    head += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    append(head);
}

void PacketWriter::flush() {
    if (len_) sink_(std::string_view(buf_.get(), len_));
    len_ = 0;
}

// Returns room for n bytes at buf_ + len_ without advancing len_. When the bytes do not fit,
// buffered text is flushed first, and a request larger than the whole buffer replaces it with one
// of exactly n bytes.
char* PacketWriter::reserve(size_t n) {
    if (len_ + n > cap_) {
        flush();
        if (n > cap_) {
            cap_ = n;
            buf_ = std::make_unique<char[]>(cap_);
        }
    }
    return buf_.get() + len_;
}

void PacketWriter::append(std::string_view text) {
    char* p = reserve(text.size());
    std::memcpy(p, text.data(), text.size());
    len_ += text.size();
}

// Rows are formatted straight into the buffer: the room a row can need (every byte escaped
// to six) is reserved once, then cells are copied and escaped with no per-piece checks.
void PacketWriter::row(std::span<const std::optional<std::string_view>> cells) {
    if (cells.size() != attrPrefixes_.size())
        throw std::invalid_argument("número de campos diferente do pacote");
    // Counts every prefix, one closing quote per cell, eight bytes for "<ROW" and "/>", and six
    // bytes per value byte.
    size_t need = prefixBytes_ + cells.size() + 8;
    for (const auto& c : cells)
        if (c) need += 6 * c->size();
    char* p = reserve(need);
    std::memcpy(p, "<ROW", 4), p += 4;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i]) continue;
        // Throwing here leaves len_ untouched, so the partly formatted row is never sent.
        if (attrPrefixes_[i].empty()) throw semAtributo(fieldNames_[i]);
        std::memcpy(p, attrPrefixes_[i].data(), attrPrefixes_[i].size()), p += attrPrefixes_[i].size();
        p = escapeInto(p, *cells[i]);
        *p++ = '"';
    }
    std::memcpy(p, "/>", 2), p += 2;
    len_ = static_cast<size_t>(p - buf_.get());
    if (len_ >= kFlushAt) flush();
}

void PacketWriter::row(const Table& table, RowId id) {
    const int cols = table.fieldCount();
    if (static_cast<size_t>(cols) != attrPrefixes_.size())
        throw std::invalid_argument("número de campos diferente do pacote");
    const std::string& encoded = table.rows_.at(id);
    if (encoded.empty() && cols > 0) throw std::out_of_range("registro inexistente");
    // The encoded row's length bounds its cell bytes, so six times it covers any escaping.
    char* p = reserve(prefixBytes_ + 6 * encoded.size() + 8);
    std::memcpy(p, "<ROW", 4), p += 4;
    for (int i = 0; i < cols; ++i) {
        // Cells are read straight from the table's encoded row, with no per-cell copy.
        if (Table::cellIsNull(encoded, i)) continue;
        const std::string& prefix = attrPrefixes_[static_cast<size_t>(i)];
        if (prefix.empty()) throw semAtributo(fieldNames_[static_cast<size_t>(i)]);
        std::memcpy(p, prefix.data(), prefix.size()), p += prefix.size();
        p = escapeInto(p, Table::cellText(encoded, cols, i));
        *p++ = '"';
    }
    std::memcpy(p, "/>", 2), p += 2;
    len_ = static_cast<size_t>(p - buf_.get());
    if (len_ >= kFlushAt) flush();
}

void PacketWriter::finish() {
    if (finished_) return;
    append("</ROWDATA></DATAPACKET>\n");
    flush();
    finished_ = true;
}

void writePacket(const Table& table, const PacketWriter::Sink& sink) {
    PacketWriter w(sink, table.fields());
    // Only live rows are written, in table order; deleted rows and the change log are left out.
    for (RowId id : table.rows()) w.row(table, id);
    w.finish();
}

std::string packetText(const Table& table) {
    std::string out;
    writePacket(table, [&](std::string_view piece) { out.append(piece); });
    return out;
}

void savePacket(const Table& table, const std::filesystem::path& path) {
    writeFileAtomically(path, [&](AtomicFile& file) {
        writePacket(table, [&](std::string_view piece) { file.write(piece); });
    });
}

}  // namespace aplicmt::packet
