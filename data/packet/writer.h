// Writing data packets: declaration, DATAPACKET Version "2.0", METADATA (FIELDS, PARAMS) and
// ROWDATA with one ROW per row, a null cell left out of its row. The whole packet is on one
// line after the declaration.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/packet/table.h"

namespace aplicmt::packet {

// Streams a packet to `sink` in large pieces, so a file of any size needs no more memory
// than one buffer.
class PacketWriter {
  public:
    using Sink = std::function<void(std::string_view)>;
    // Writes the declaration and the metadata.
    PacketWriter(Sink sink, std::span<const Field> fields);
    // One row, a cell per field (nullopt: null, left out).
    void row(std::span<const std::optional<std::string_view>> cells);
    void row(const Table& table, RowId id);
    // Closes the packet and flushes the buffer.
    void finish();

  private:
    // Room for `n` more bytes at the end of the buffer (flushing first when it is full).
    char* reserve(size_t n);
    void append(std::string_view text);
    void flush();

    Sink sink_;
    std::vector<std::string> fieldNames_;
    std::vector<std::string> attrPrefixes_;  // ' name="' per field; empty: the field takes no value
    size_t prefixBytes_ = 0;                 // all prefixes together
    std::unique_ptr<char[]> buf_;
    size_t cap_ = 0, len_ = 0;
    bool finished_ = false;
};

// Attribute text with the packet's escapes: & < > " ' as entities, tab, line feed, carriage
// return and backslash as &#009; &#010; &#013; &#092;. Characters XML cannot carry (other
// control characters, malformed UTF-8) are dropped or replaced by U+FFFD, so the file always
// parses.
void appendEscaped(std::string& out, std::string_view text);
// The same written at `out`, which has room for 6 bytes per byte of `text`; returns the end.
char* escapeInto(char* out, std::string_view text);

// The rows as they stand now (the change log merged in, deleted rows left out).
void writePacket(const Table& table, const PacketWriter::Sink& sink);
std::string packetText(const Table& table);
// Written atomically: the previous file stays as it was if anything fails.
void savePacket(const Table& table, const std::filesystem::path& path);

}  // namespace aplicmt::packet
