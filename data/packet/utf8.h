// UTF-8 helpers of the packet format (character counts and cuts are in data/funcoes.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace aplicmt::packet {

// Length of the well-formed UTF-8 sequence at text[pos] that XML 1.0 allows as a character
// (no surrogates, no U+FFFE/U+FFFF, no overlong forms); 0 when it is not one.
size_t utf8ValidSequence(std::string_view text, size_t pos);
// Whether `name` can be an XML attribute name (a field's name becomes one in every ROW):
// ASCII letters, digits, "_", ":", ".", "-" (not first), and Latin letters U+00C0..U+02FF.
bool isXmlName(std::string_view name);
// A field name without the blanks a court layout may end it with ("PAINV_NomeArqPDF "). Such a
// field is written in FIELDS only: no row may carry a value for it.
std::string_view withoutTrailingBlanks(std::string_view name);
// ASCII and Latin-1 letters folded to lower case ("REMUNERAÇÃO" and "remuneração" compare
// equal); other characters are kept.
std::string foldCase(std::string_view text);

}  // namespace aplicmt::packet
