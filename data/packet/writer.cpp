#include "data/packet/writer.h"

#include <array>
#include <cstdint>
#include <cstring>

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
            return "&#092;";
    }
}

// Eight bytes at once: true when none needs attention (no escape, control or non-ASCII byte).
inline bool plainWord(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
    auto hasZero = [](uint64_t v) { return (v - ones) & ~v & high; };
    auto has = [&](char c) { return hasZero(w ^ (ones * static_cast<unsigned char>(c))); };
    const uint64_t below20 = (w - ones * 0x20) & ~w & high;
    return !((w & high) | below20 | has('&') | has('<') | has('>') | has('"') | has('\'') |
             has('\\'));
}

}  // namespace

void appendEscaped(std::string& out, std::string_view text) {
    size_t i = 0, run = 0;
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
            size_t len = utf8ValidSequence(text, i);
            if (len > 0) {
                i += len;
                continue;
            }
        }
        out.append(text.substr(run, i - run));
        if (cls == kEscape) out.append(entity(text[i]));
        if (cls == kMultiByte) out.append("\xEF\xBF\xBD");
        run = ++i;
    }
    out.append(text.substr(run));
}

PacketWriter::PacketWriter(Sink sink, std::span<const Field> fields) : sink_(std::move(sink)) {
    buf_.reserve(kFlushAt + 4096);
    buf_ +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (const auto& f : fields) {
        buf_ += "<FIELD attrname=\"";
        appendEscaped(buf_, f.name);
        buf_ += "\" fieldtype=\"";
        switch (f.fieldClass) {
            case FieldClass::Other:
                appendEscaped(buf_, f.type);
                if (!f.subtype.empty()) {
                    buf_ += "\" SUBTYPE=\"";
                    appendEscaped(buf_, f.subtype);
                }
                break;
            case FieldClass::FixedChar:
                buf_ += "string\" SUBTYPE=\"FixedChar";
                break;
            default:
                buf_ += className(f);
        }
        buf_ += '"';
        if (f.isText() && f.width > 0) buf_ += " WIDTH=\"" + std::to_string(f.width) + '"';
        if (f.required) buf_ += " required=\"true\"";
        buf_ += "/>";
        std::string prefix = " ";
        appendEscaped(prefix, f.name);
        prefix += "=\"";
        attrPrefixes_.push_back(std::move(prefix));
    }
    buf_ += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
}

void PacketWriter::row(std::span<const std::optional<std::string_view>> cells) {
    if (cells.size() != attrPrefixes_.size())
        throw std::invalid_argument("número de campos diferente do pacote");
    buf_ += "<ROW";
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i]) cell(i, *cells[i]);
    endRow();
}

void PacketWriter::cell(size_t col, std::string_view text) {
    buf_ += attrPrefixes_[col];
    appendEscaped(buf_, text);
    buf_ += '"';
}

void PacketWriter::endRow() {
    buf_ += "/>";
    if (buf_.size() >= kFlushAt) {
        sink_(buf_);
        buf_.clear();
    }
}

void PacketWriter::row(const Table& table, RowId id) {
    const int cols = table.fieldCount();
    if (static_cast<size_t>(cols) != attrPrefixes_.size())
        throw std::invalid_argument("número de campos diferente do pacote");
    const std::string& encoded = table.rows_.at(id);
    if (encoded.empty() && cols > 0) throw std::out_of_range("registro inexistente");
    buf_ += "<ROW";
    for (int i = 0; i < cols; ++i)
        if (!Table::cellIsNull(encoded, i)) cell(i, Table::cellText(encoded, cols, i));
    endRow();
}

void PacketWriter::finish() {
    if (finished_) return;
    buf_ += "</ROWDATA></DATAPACKET>\n";
    sink_(buf_);
    buf_.clear();
    finished_ = true;
}

void writePacket(const Table& table, const PacketWriter::Sink& sink) {
    PacketWriter w(sink, table.fields());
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
