// APLIC files are written to an unnamed file in their folder and given their name only when
// complete: a run killed half-way (even by SIGKILL) leaves neither a truncated file nor a
// temporary one behind.
#pragma once

#include <filesystem>

#include "data/packet/table.h"

namespace aplicmt::engine {

// Writes the packet as `target`. Where the folder's file system has no unnamed files, it
// falls back to the named temporary file of savePacket.
void savePacketUnnamed(const packet::Table& table, const std::filesystem::path& target);

}  // namespace aplicmt::engine
