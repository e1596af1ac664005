// UTF-8 helpers of the packet format (character counts and cuts are in data/funcoes.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace aplicmt::packet {

// Length of the well-formed UTF-8 sequence at text[pos] that XML 1.0 allows as a character
// (no surrogates, no U+FFFE/U+FFFF, no overlong forms); 0 when it is not one.
size_t utf8ValidSequence(std::string_view text, size_t pos);
// ASCII and Latin-1 letters folded to lower case ("REMUNERAÇÃO" and "remuneração" compare
// equal); other characters are kept.
std::string foldCase(std::string_view text);

}  // namespace aplicmt::packet
