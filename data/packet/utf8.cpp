/*
 * Checks and reshapes the UTF-8 text of field names and cell values. utf8ValidSequence measures
 * one acceptable character, isXmlName uses it to vet attribute names byte by byte, and foldCase
 * lowers ASCII and two-byte Latin-1 letters so names can be compared regardless of case.
 */
#include "data/packet/utf8.h"

namespace aplicmt::packet {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

size_t utf8ValidSequence(std::string_view text, size_t pos) {
    auto at = [&](size_t i) -> unsigned { return static_cast<unsigned char>(text[pos + i]); };
    // pos must be below text.size(); a sequence cut off by the end of the text returns 0.
    const size_t left = text.size() - pos;
    const unsigned c = at(0);
    if (c < 0x80) return 1;
    size_t len;
    unsigned cp;
    // C0 and C1 are never accepted as leads, which excludes overlong two-byte forms.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, cp = c & 0x07;
    } else {
        return 0;
    }
    if (left < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        if (!isContinuation(static_cast<unsigned char>(at(i)))) return 0;
        // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (at(i) & 0x3F);
    }
    // Overlong forms decode below their range: E0 80 80 gives 0 and fails here.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return 0;
    return len;
}

std::string_view withoutTrailingBlanks(std::string_view name) {
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return name;
}

bool isXmlName(std::string_view name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size();) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
            bool other = (c >= '0' && c <= '9') || c == '.' || c == '-';
            // Digits, '.' and '-' pass only after the first byte, so "1Nome" fails and "Nome.1"
            // passes.
            if (!(start || (i > 0 && other))) return false;
            ++i;
            continue;
        }
        // Two-byte sequences C3 80..CB BF cover U+00C0..U+02FF; U+00D7 and U+00F7 are signs.
        if (utf8ValidSequence(name, i) != 2 || c < 0xC3 || c > 0xCB) return false;
        unsigned char d = static_cast<unsigned char>(name[i + 1]);
        if (c == 0xC3 && (d == 0x97 || d == 0xB7)) return false;
        i += 2;
    }
    return true;
}

std::string foldCase(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00C0..U+00DE (except U+00D7, the multiplication sign) -> U+00E0..U+00FE
            unsigned char d = static_cast<unsigned char>(out[i + 1]);
            // C3 89 becomes C3 A9; only the second byte changes, and 0x97 is left alone.
            if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 0x20);
            // The second byte is skipped so it is not read again as a lead; a C3 at the very end
            // is left as is.
            ++i;
        }
    }
    return out;
}

}  // namespace aplicmt::packet
