// Reading data packets with expat: no DTD, no external entity, no entity expansion.
// Attribute order and whitespace are free, unknown elements and attributes are skipped,
// rows with a RowState come back into the change log. Anything else wrong raises a
// PacketError that names the file, the line and what was wrong.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "data/errors.h"
#include "data/packet/table.h"

namespace aplicmt::packet {

class PacketError : public ConfigError {
  public:
    PacketError(std::string file, long line, long column, std::string reason);
    const std::string& file() const { return file_; }
    long line() const { return line_; }  // 0 when the file could not be read at all
    long column() const { return column_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string file_;
    long line_;
    long column_;
    std::string reason_;
};

Table readPacket(const std::filesystem::path& path);
// `fileName` is only used in error messages.
Table parsePacket(std::string_view bytes, std::string_view fileName);

}  // namespace aplicmt::packet
