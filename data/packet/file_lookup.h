// File names without regard to case: the court's tables come as ".xml" and ".XML" and the
// users type names as they like, but Linux file systems compare names exactly.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace aplicmt::packet {

// True for a bare file name: not empty, no folder separator, not "." or "..".
bool isBareName(std::string_view name);

// The file of `folder` whose name equals `name` apart from case (ASCII and accented Latin
// letters); an exact match wins. nullopt when there is none or `name` is not a bare name.
std::optional<std::filesystem::path> findFileNoCase(const std::filesystem::path& folder,
                                                    std::string_view name);

// The path to open `name` in `folder`: the existing file whatever its case, else the name as
// given. Throws std::invalid_argument when `name` is not a bare name.
std::filesystem::path resolveFileNoCase(const std::filesystem::path& folder, std::string_view name);

}  // namespace aplicmt::packet
