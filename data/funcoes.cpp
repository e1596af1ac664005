/*
 * Text, number, date, file and workstation helpers, most of them aware of UTF-8. Character
 * positions are turned into byte offsets by byteOffset and forEachChar, and substrChars, Left,
 * Right, splitGroups and the masks build on those so that multibyte letters are never split. Ret
 * renders a Value by a kind letter through fixedPoint, and FormatFloat and Formatar lay a Decimal
 * onto a display mask. DecPeri moves a month period, the CODRE functions group revenue codes, and
 * the file functions delete by wildcard or copy through an atomic replace. No state is shared
 * between calls.
 */
#include "data/funcoes.h"

#include "data/atomic_file.h"

#include <fmt/format.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <system_error>
#include <vector>

namespace aplicmt {

namespace fs = std::filesystem;

std::string GetBuildInfo() {
    return APLICMT_VERSION;
}

// ---- UTF-8 ------------------------------------------------------------------------------

namespace {

// UTF-8 continuation bytes have 10 as their top two bits; masking with 0xC0 keeps just those bits.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset of character `n` of `s` (s.size() when there are fewer characters).
size_t byteOffset(std::string_view s, size_t n) {
    // Each step takes one lead byte and then every continuation byte after it. For "aé" (61 C3
    // A9): n=1 gives 1, and n=2 or more gives 3.
    size_t i = 0;
    while (i < s.size() && n > 0) {
        ++i;
        while (i < s.size() && isContinuation(s[i])) ++i;
        --n;
    }
    return i;
}

// Calls f(character) for every character of `s`, each as the string_view of its bytes.
template <class F>
void forEachChar(std::string_view s, F&& f) {
    // A run of continuation bytes at the very start has no lead byte, so it comes out as one chunk
    // of its own.
    for (size_t i = 0; i < s.size();) {
        size_t j = i + 1;
        while (j < s.size() && isContinuation(s[j])) ++j;
        f(s.substr(i, j - i));
        i = j;
    }
}

// One byte below 0x80, two below 0x800, three below 0x10000, else four. For example, U+00E9 gives
// C3 A9: 0xE9>>6 is 3 and 0xE9&0x3F is 0x29.
std::string encodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// An empty string gives false, so DecPeri rejects a period with a missing month or year.
bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}

// Its only callers pass at most four digits, so the result cannot overflow.
int toInt(std::string_view digits) {
    int v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

// Lays `chars` into `mask`, one character per '9' of the mask, the other mask characters
// copied as they are.
std::string applyMask(std::string_view mask, std::string_view chars) {
    // Each '9' takes the next whole character. Once `chars` runs out, only the literals are
    // copied, and characters beyond the mask's '9's are dropped. For example, "99999-999" with
    // "01310100" gives "01310-100".
    std::string out;
    size_t i = 0;
    for (char m : mask) {
        if (m != '9') {
            out += m;
            continue;
        }
        const size_t j = byteOffset(chars.substr(i), 1) + i;
        out += chars.substr(i, j - i);
        i = j;
    }
    return out;
}

// `s` cut into groups of the given sizes joined by `sep`; the last group takes the rest.
std::string splitGroups(std::string_view s, std::initializer_list<size_t> sizes, char sep) {
    // Sizes count characters. The separator follows every listed group even when that group is
    // empty. For example, "1234567890" with {1,1,1,1,2,2} gives "1.2.3.4.56.78.90".
    std::string out;
    size_t start = 0;
    for (size_t size : sizes) {
        out += substrChars(s, start, size);
        out += sep;
        start += size;
    }
    return out + substrChars(s, start);
}

}  // namespace

// Only lead and ASCII bytes are counted, so valid UTF-8 gives the number of code points.
size_t charCount(std::string_view s) {
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return !isContinuation(c); }));
}

// A start beyond the end gives an empty string, and npos runs to the end. For example,
// substrChars("aéb", 1, 1) is "é".
std::string substrChars(std::string_view s, size_t start, size_t count) {
    const size_t from = byteOffset(s, start);
    const size_t to =
        count == std::string::npos ? s.size() : from + byteOffset(s.substr(from), count);
    return std::string(s.substr(from, to - from));
}

// ---- The value formatter ----------------------------------------------------------------

namespace {

enum class RetKind { S, I, D, V, VNA, Other };

// The kind is upper-cased first, so "v" and "V" are the same. Any other text becomes Other, which
// returns the value's plain string.
RetKind retKind(std::string_view kind) {
    const std::string k = Upper(kind);
    if (k == "S") return RetKind::S;
    if (k == "I") return RetKind::I;
    if (k == "D") return RetKind::D;
    if (k == "V") return RetKind::V;
    if (k == "VNA") return RetKind::VNA;
    return RetKind::Other;
}

// Fixed notation with a point and `decimals` decimals, rounding half away from zero. A value
// that rounds to zero is written without a sign ("0.00", never "-0.00"): the court's program
// reads amounts as numbers. Widening only appends zeros, so no large amount can overflow.
std::string fixedPoint(const Decimal& d, int decimals) {
    // When widening, the value is formatted at its own scale and zeros are appended. For example,
    // 12 at scale 0 with 2 decimals gives "12" + "." + "00", and 1.5 gives "1.50".
    decimals = std::max(decimals, 0);
    if (decimals <= d.scale) return d.format(decimals, '.');
    std::string s = d.format(d.scale, '.');
    if (d.scale == 0) s += '.';
    s.append(static_cast<size_t>(decimals - d.scale), '0');
    return s;
}

}  // namespace

std::string Ret(std::string_view kind, const Value& value, int width) {
    const RetKind k = retKind(kind);
    // An empty value gets a fixed placeholder per kind, so the file never has a blank numeric or
    // date field. Other falls through to asString.
    if (value.isEmpty()) {
        switch (k) {
            case RetKind::S:
                return {};
            case RetKind::I:
                return "0";
            case RetKind::D:
                return "00/00/0000";
            case RetKind::V:
            case RetKind::VNA:
                return "0.00";
            case RetKind::Other:
                break;
        }
        return value.asString();
    }
    switch (k) {
        case RetKind::S:
            // Width is a limit in characters, and a width of 0 or below gives an empty string.
            return Left(value.asString(), width);
        case RetKind::I:
            return value.asString();
        case RetKind::D:
            return value.asDate().toString();
        case RetKind::V: {
            // Held as a four-decimal amount first, as the workstations always did; only then
            // rounded to the two (or, for width 1, one) decimals of the file.
            const Decimal d = value.asDecimal();
            return fixedPoint(d.scale > 4 ? d.rescaled(4) : d, width == 1 ? 1 : 2);
        }
        case RetKind::VNA:
            // Here width is the number of decimals written, not a field size. A width above the
            // value's scale is filled with zeros by fixedPoint.
            return fixedPoint(value.asDecimal().truncated(2), width);
        case RetKind::Other:
            break;
    }
    return value.asString();
}

std::string Ret(std::string_view kind, std::string_view value, int width) {
    return Ret(kind, Value(value), width);
}

// ---- Text helpers -----------------------------------------------------------------------

bool Empty(std::string_view s) {
    // Only spaces count as blank; a tab is content.
    return s.find_first_not_of(' ') == std::string_view::npos;
}

std::string AllTrim(std::string_view s) {
    std::string out;
    // Removes every space, inner ones too: "a b " gives "ab".
    std::copy_if(s.begin(), s.end(), std::back_inserter(out), [](char c) { return c != ' '; });
    return out;
}

std::string RTrim(std::string_view s) {
    if (s.empty()) return {};
    const size_t last = s.find_last_not_of(' ');
    // A non-empty text of only spaces comes back as a single space, while empty input stays empty.
    if (last == std::string_view::npos) return " ";
    return std::string(s.substr(0, last + 1));
}

std::string Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(' ');
    // All spaces, or nothing, gives an empty string.
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

std::string Upper(std::string_view s) {
    std::string out(s);
    // Only a to z change. Bytes of multibyte characters are above 'z', so they pass through
    // untouched.
    std::transform(out.begin(), out.end(), out.begin(), asciiUpper);
    return out;
}

std::string UpperAcentos(std::string_view s) {
    std::string out = Upper(s);
    // Latin-1 lower-case letters U+00E0..U+00FE (but U+00F7, the division sign) are two
    // bytes in UTF-8, C3 A0..C3 BE; their capitals are 0x20 below.
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        const auto lead = static_cast<unsigned char>(out[i]);
        const auto next = static_cast<unsigned char>(out[i + 1]);
        // For example, é (C3 A9) becomes C3 89, which is É. Skipping the second byte keeps it from
        // being taken as a lead byte.
        if (lead == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7) {
            out[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        }
    }
    return out;
}

std::string Left(std::string_view s, int n) {
    return n <= 0 ? std::string() : substrChars(s, 0, static_cast<size_t>(n));
}

// Counts characters, not bytes: Right("aéb", 2) starts at character 1 and gives "éb".
std::string Right(std::string_view s, int n) {
    if (n <= 0) return {};
    const size_t count = charCount(s);
    const size_t want = static_cast<size_t>(n);
    return want >= count ? std::string(s) : substrChars(s, count - want);
}

std::string OnlyDigit(std::string_view s) {
    std::string out;
    std::copy_if(s.begin(), s.end(), std::back_inserter(out), isDigit);
    return out;
}

std::string Peganumero(std::string_view s) {
    return OnlyDigit(s);
}

std::string OnlyCarac(std::string_view s) {
    std::string out;
    forEachChar(s, [&out](std::string_view c) {
        // ASCII letters and spaces are kept, digits are dropped, and any other character, accented
        // letters included, becomes one space. For example, "Jo3ã!" gives "Jo" plus three spaces,
        // counting the trailing one.
        if (c.size() == 1 && (isAsciiLetter(c[0]) || c[0] == ' '))
            out += c[0];
        else if (!(c.size() == 1 && isDigit(c[0])))
            out += ' ';
    });
    return out + ' ';
}

std::string SubstituiChar(std::string_view s, char32_t c1, char32_t c2) {
    // A character's UTF-8 bytes never occur inside another character, so a plain search of
    // the encoded form finds exactly the characters.
    const std::string from = encodeUtf8(c1), to = encodeUtf8(c2);
    std::string out;
    size_t pos = 0;
    // `from` always has at least one byte, so each search moves `pos` forward and the loop ends.
    for (size_t hit; (hit = s.find(from, pos)) != std::string_view::npos; pos = hit + from.size())
        out.append(s.substr(pos, hit - pos)).append(to);
    return out.append(s.substr(pos));
}

namespace {

// `text` left-padded with "0" to `n` characters, then its last `n`.
std::string zeroPadded(std::string text, int n) {
    // Right keeps the last n characters, so a longer text loses its left part: "12345" with n=3
    // gives "345". An n of 0 or below gives an empty string.
    if (n > 0 && text.size() < static_cast<size_t>(n))
        text.insert(0, static_cast<size_t>(n) - text.size(), '0');
    return Right(text, n);
}

}  // namespace

std::string StrZero(int n, std::string_view s) {
    // Non-digits are removed before padding: StrZero(5, "1a2") gives "00012".
    return zeroPadded(OnlyDigit(s), n);
}

std::string StrZero1(std::string_view s, int n) {
    return StrZero(n, s);
}

std::string IntZero(int n, int64_t v) {
    return zeroPadded(std::to_string(v), n);
}

std::string IntZero1(int64_t v, int n) {
    return IntZero(n, v);
}

std::string Replic(int n, char32_t c) {
    std::string out;
    const std::string one = encodeUtf8(c);
    // The character is repeated as its UTF-8 bytes, and n of 0 or below gives an empty string.
    for (int i = 0; i < n; ++i) out += one;
    return out;
}

std::string IifStr(bool q, std::string_view a, std::string_view b) {
    return std::string(q ? a : b);
}

std::string MesExtenso(int m) {
    static const char* const names[] = {"Janeiro",  "Fevereiro", "Marco",    "Abril",
                                        "Maio",     "Junho",     "Julho",    "Agosto",
                                        "Setembro", "Outubro",   "Novembro", "Dezembro"};
    return m >= 1 && m <= 12 ? names[m - 1] : "";
}

// ---- Masks ------------------------------------------------------------------------------

std::string MascaraCnpjCpfCei(std::string_view code) {
    const std::string digits = OnlyDigit(code);
    // Non-digits are removed first. Any length other than 14, 12 or 11 returns the bare digits
    // unmasked.
    switch (digits.size()) {
        case 14:
            return applyMask("99.999.999/9999-99", digits);
        case 12:
            return applyMask("99.999.99999-99", digits);
        case 11:
            return applyMask("999.999.999-99", digits);
        default:
            return digits;
    }
}

std::string MascaraCampos(std::string_view text, TipoMascara tipo) {
    // Except for FONE, the length is taken from the raw text, and the mask is laid over the text
    // as it is, so an 11-character CPF that has a dot in it is masked too.
    const size_t length = charCount(text);
    switch (tipo) {
        case TipoMascara::FONE: {
            std::string digits = OnlyDigit(text);
            if (digits.empty()) return {};
            if (digits.size() == 11) return applyMask("(999)9999-9999", digits);
            // More than 11 digits fit no phone mask; they are kept rather than cut.
            if (digits.size() > 11) return digits;
            // Ten digits or fewer are left-padded with zeros. For example, "3456-7890" gives
            // "0034567890" and then "(00)3456-7890".
            return applyMask("(99)9999-9999", StrZero(10, digits));
        }
        case TipoMascara::CPF:
            return length == 11 ? applyMask("999.999.999-99", text) : std::string(text);
        case TipoMascara::CNPJ:
            return length == 14 ? applyMask("99.999.999/9999-99", text) : std::string(text);
        case TipoMascara::IE:
            return length == 12 ? applyMask("999.999.999.999", text) : std::string(text);
        case TipoMascara::RG:
            if (length == 9) return applyMask("99.999.999-9", text);
            if (length == 8) return applyMask("99.999.999", text);
            return std::string(text);
    }
    return std::string(text);
}

std::string FormatarCEP(std::string_view text) {
    const std::string digits = OnlyDigit(text);
    // A code that does not have exactly eight digits is returned as given, punctuation included.
    return digits.size() == 8 ? applyMask("99999-999", digits) : std::string(text);
}

// ---- Numbers ----------------------------------------------------------------------------

Decimal Arredonda_decimal(int decimals, const Decimal& value) {
    decimals = std::clamp(decimals, 0, 18);
    // A value with fewer decimals than asked is returned as it is, not padded.
    return decimals >= value.scale ? value : value.rescaled(decimals);
}

double Arredonda_decimal(int decimals, double value) {
    // Beyond 15 significant integer digits a double has no decimals left to round.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15) return value;
    // The precision leaves about 15 significant digits. For example, 123.456 has 3 integer digits
    // and gets 12 decimals, while 0.05 gives floor(log10)=-2, so intDigits is -1 and it gets 16.
    const int intDigits =
        value == 0 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
    const int precision = std::clamp(15 - intDigits, 0, 18);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", precision, value);
    std::string text = buf;
    // The point is turned into a comma before Decimal::parse reads the text. If parsing fails, the
    // double is returned unrounded.
    std::replace(text.begin(), text.end(), '.', ',');
    const auto d = Decimal::parse(text);
    return d ? Arredonda_decimal(decimals, *d).toDouble() : value;
}

std::string FormatFloat(std::string_view mask, const Decimal& value) {
    // For a mask like "#,##0.00": the digits after '.' are the decimals, each '0' before it is a
    // minimum integer digit, and any ',' asks for thousands groups.
    const size_t ponto = mask.find('.');
    const std::string_view inteira = ponto == std::string_view::npos ? mask : mask.substr(0, ponto);
    const int decimais =
        ponto == std::string_view::npos ? 0 : static_cast<int>(mask.size() - ponto - 1);
    const size_t zeros = static_cast<size_t>(std::count(inteira.begin(), inteira.end(), '0'));
    const bool agrupa = inteira.find(',') != std::string_view::npos;

    const std::string fixo = (value.isNegative() ? -value : value).format(decimais, ',');
    // When the text has no comma (no decimals), min keeps `virgula` at the end, so the substr
    // below adds nothing.
    const size_t virgula = std::min(fixo.find(','), fixo.size());
    std::string digitos = fixo.substr(0, virgula);
    if (digitos.size() < zeros) digitos.insert(0, zeros - digitos.size(), '0');
    std::string out;
    for (size_t i = 0; i < digitos.size(); ++i) {
        // A dot goes before each digit that starts a group of three from the right. For example,
        // digits "1234" become "1.234", and with fixo "1234,50" the result is "1.234,50".
        if (agrupa && i && (digitos.size() - i) % 3 == 0) out += '.';
        out += digitos[i];
    }
    // A negative amount that rounds to zero is shown without its sign.
    const bool negativo =
        value.isNegative() && OnlyDigit(fixo).find_first_not_of('0') != std::string::npos;
    return (negativo ? "-" : "") + out + fixo.substr(virgula);
}

std::string Formatar(std::string_view mask, const Decimal& value) {
    // Decimals are the characters after the mask's ','. For example, "999.999,99" asks for 2.
    const size_t comma = mask.find(',');
    const int decimals =
        comma == std::string_view::npos ? 0 : static_cast<int>(mask.size() - comma - 1);
    std::string number;
    for (char c : fixedPoint(value, decimals))
        if (isDigit(c) || c == '-')
            number += c;
        else if (c == '.')
            number += ',';
    // Right-aligned on the mask: a "." goes wherever the mask has one, while text remains.
    std::string out;
    // A trace with mask "999.999,99" and 1234.5, so number is "1234,50": from the right it writes
    // 0, 5, ',', 4, 3, 2, then a '.' where the mask has one, then 1. The result "1.234,50" is
    // padded to "  1.234,50".
    size_t i = mask.size(), j = number.size();
    while (j > 0) {
        if (i > 0 && mask[i - 1] == '.') {
            out += '.';
            --i;
            continue;
        }
        out += number[--j];
        // Once the mask is used up, `i` stays at 0, so any further digits are written to the left
        // with no more dots.
        if (i > 0) --i;
    }
    std::reverse(out.begin(), out.end());
    // The sign may take a digit's place and get a "." after it: "-.123" is shown " -123".
    if (const size_t dot = out.find('.');
        dot != std::string::npos && dot > 0 && out[dot - 1] == '-')
        out.replace(dot - 1, 2, " -");
    if (out.size() < mask.size()) out.insert(0, mask.size() - out.size(), ' ');
    return out;
}

// ---- Dates and periods ------------------------------------------------------------------

bool AnoBiSexto(int year) {
    // The Gregorian rule: 1900 is not a leap year, but 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Retorna_ultimo_dia_mes(int month, int year) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An invalid month gives 0, and PegaDia turns that into an empty string.
    if (month < 1 || month > 12) return 0;
    return month == 2 && AnoBiSexto(year) ? 29 : days[month - 1];
}

std::string PegaDia(int month, int year) {
    const int last = Retorna_ultimo_dia_mes(month, year);
    return last == 0 ? std::string() : IntZero(2, last);
}

// Accepts "MM/YYYY", "MM/YY" (a one-digit month too), "YYYYMM" and "YYMM", and answers in the same
// form with n months taken off. A negative n moves forward.
std::string DecPeri(std::string_view period, int n) {
    const size_t slash = period.find('/');
    std::string_view monthText, yearText;
    if (slash != std::string_view::npos) {
        monthText = period.substr(0, slash);
        yearText = period.substr(slash + 1);
    } else if (period.size() == 4 || period.size() == 6) {
        yearText = period.substr(0, period.size() - 2);
        monthText = period.substr(period.size() - 2);
    }
    const int yearDigits = static_cast<int>(yearText.size());
    if (!allDigits(monthText) || monthText.size() > 2 || !allDigits(yearText) ||
        (yearDigits != 2 && yearDigits != 4))
        return {};
    const int month = toInt(monthText);
    if (month < 1 || month > 12) return {};
    const int64_t total = int64_t{toInt(yearText)} * 12 + (month - 1) - n;
    // Floor division, so that months before year 0 still land in 1..12. For example, "0001" with
    // n=1 gives total -1, year -1 and month 12, and the two-digit wrap makes that "9912".
    int64_t year = total >= 0 ? total / 12 : -((-total + 11) / 12);
    const int64_t newMonth = total - year * 12 + 1;
    if (yearDigits == 2)
        year = ((year % 100) + 100) % 100;
    else if (year < 0 || year > 9999)
        return {};
    if (slash != std::string_view::npos)
        return fmt::format("{:02}/{:0{}}", newMonth, year, yearDigits);
    return fmt::format("{:0{}}{:02}", year, yearDigits, newMonth);
}

// ---- Revenue codes ----------------------------------------------------------------------

// A code of more than 10 digits is not cut: the extra digits stay in the last group, so the
// wrong code shows up in the court's checks instead of turning silently into another code.

std::string AchaCODRE(std::string_view code) {
    // Only dots are removed, and other characters stay. The code is padded with zeros on the right
    // to ten characters. For example, "1.2.3" gives "1230000000" and then "1.2.3.0.00.00.00".
    std::string plain;
    std::copy_if(code.begin(), code.end(), std::back_inserter(plain),
                 [](char c) { return c != '.'; });
    const size_t length = charCount(plain);
    if (length < 10) plain.append(10 - length, '0');
    return splitGroups(plain, {1, 1, 1, 1, 2, 2}, '.');
}

std::string FormataCODRE(std::string_view code) {
    // Non-digits are dropped and zeros are added on the right. For example, "12345" gives
    // "1234.50.00.00".
    std::string digits = OnlyDigit(code);
    if (digits.size() < 10) digits.append(10 - digits.size(), '0');
    return splitGroups(digits, {4, 2, 2}, '.');
}

// ---- Files ------------------------------------------------------------------------------

namespace {

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    forEachChar(s, [&out](std::string_view c) {
        const auto b0 = static_cast<unsigned char>(c[0]);
        // The lead byte keeps 7, 5, 4 or 3 payload bits for sequences of 1, 2, 3 or 4 bytes. For
        // example, C3 A9 gives (0x03<<6)|0x29, which is U+00E9.
        char32_t cp = c.size() == 1 ? b0 : b0 & (0x3F >> (c.size() - 1));
        for (size_t k = 1; k < c.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(c[k]) & 0x3F);
        out += cp;
    });
    return out;
}

char32_t foldCase(char32_t c) {
    // Only ASCII letters fold; accented letters must match exactly.
    return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c;
}

// Wildcard match, * any run of characters, ? one character, letters compared without case.
bool matchesPattern(std::u32string_view name, std::u32string_view pattern) {
    // The last '*' and the name position it started from are remembered. On a mismatch the star
    // takes one more character and matching resumes after it. Trailing stars match nothing, and
    // '?' takes one code point.
    size_t n = 0, p = 0, starP = std::u32string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == U'?' || foldCase(pattern[p]) == foldCase(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u32string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

}  // namespace

int ApagaArquivos(const fs::path& mask) {
    std::u32string pattern = decodeUtf8(mask.filename().string());
    // A mask with no file name part, such as one ending in a slash, deletes nothing.
    if (pattern.empty()) return 0;
    // "*.*" means every file on the users' workstations, names without a dot included.
    if (pattern == U"*.*") pattern = U"*";
    const fs::path folder = mask.has_parent_path() ? mask.parent_path() : fs::path(".");
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    int deleted = 0;
    // A folder that cannot be opened, or an error while reading it, ends the loop, and the count
    // so far is returned.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        // symlink_status does not follow links, so links and directories are skipped. A file that
        // fails to be removed is simply not counted.
        if (it->symlink_status(typeError).type() != fs::file_type::regular) continue;
        if (!matchesPattern(decodeUtf8(it->path().filename().string()), pattern)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++deleted;
    }
    return deleted;
}

bool CopiandoArquivo(const fs::path& source, const fs::path& target, bool deleteSource) {
    // fstat is run on the open descriptor, so the file checked is the same file that is read.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat from {}, to {};
    if (::fstat(in, &from) != 0 || !S_ISREG(from.st_mode)) {
        ::close(in);
        return false;
    }
    // Copying a file onto itself changes nothing, and deleting the "source" would lose it. A
    // link at the target's name is not the target: it is replaced, never followed.
    if (::lstat(target.c_str(), &to) == 0 && S_ISREG(to.st_mode) && to.st_dev == from.st_dev &&
        to.st_ino == from.st_ino) {
        ::close(in);
        // The source is kept even when deleteSource is set, since it is the target.
        return true;
    }
    // Through an atomic file: an exclusive, unpredictable temporary in the target's folder,
    // synced, then renamed over the target (read-only or not) with the folder synced.
    try {
        writeFileAtomically(target, [&](AtomicFile& out) {
            // Reads in 64 KiB pieces and retries after EINTR. Any other read error throws, which
            // aborts the atomic write and leaves the target as it was.
            std::vector<char> buf(1 << 16);
            for (;;) {
                const ssize_t n = ::read(in, buf.data(), buf.size());
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) throw std::system_error(errno, std::generic_category(), source.string());
                if (n == 0) break;
                out.write(std::string_view(buf.data(), static_cast<size_t>(n)));
            }
        });
    } catch (const std::exception&) {
        ::close(in);
        return false;
    }
    ::close(in);
    std::error_code ec;
    // When the source is to be deleted, a failed removal makes the result false even though the
    // copy was written.
    return !deleteSource || fs::remove(source, ec);
}

// ---- Workstation identity ---------------------------------------------------------------

std::string NomeUsuario() {
    // Names the effective user. A lookup error, such as a buffer too small for the entry, or no
    // entry at all gives an empty string.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name)
        return {};
    return found->pw_name;
}

std::string PegaNumeroHD(const fs::path& idFile) {
    // Uses the first candidate that has a non-blank first line. AllTrim removes every space from
    // it before hashing.
    const std::vector<fs::path> candidates =
        idFile.empty() ? std::vector<fs::path>{"/etc/machine-id", "/var/lib/dbus/machine-id"}
                       : std::vector<fs::path>{idFile};
    for (const auto& path : candidates) {
        std::ifstream in(path);
        std::string id;
        if (!in || !std::getline(in, id)) continue;
        id = AllTrim(id);
        if (id.empty()) continue;
        // FNV-1a: the same machine id gives the same eight digits on every run.
        uint32_t hash = 2166136261u;
        for (unsigned char c : id) hash = (hash ^ c) * 16777619u;
        // Upper-case hex padded to eight characters. "00000000" is returned when no id could be
        // read.
        return fmt::format("{:08X}", hash);
    }
    return "00000000";
}

}  // namespace aplicmt
