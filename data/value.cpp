/*
 * Implements the exact value types. Date converts to and from a day serial and reads the
 * workstations' dd/mm/yyyy text. Decimal keeps a scaled int64 and does its sums and comparisons
 * after raising both sides to a common scale. Value is a variant whose conversions dispatch on the
 * alternative it holds: asInt and asDouble go through asDecimal, and asDecimal and asDate read
 * text through Decimal::parse and Date::parse. A string therefore follows those parsers' rules in
 * every conversion, and each failure surfaces as ConversionError.
 */
#include "data/value.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "data/errors.h"

namespace aplicmt {

namespace {

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1..12 gives 0, so Date::valid rejects every day of it.
    if (m < 1 || m > 12) return 0;
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Computes 10^n by repeated multiplication; n ≤ 0 gives 1, and n = 18 gives 10^18, the largest
// power of ten an int64 holds.
int64_t pow10(int n) {
    int64_t r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

// Strips only spaces and tabs at both ends; any other whitespace stays, and the digit checks of
// the parsers then reject it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Reads digits as an int; false when there are none or something else is there.
bool readInt(std::string_view s, int& out) {
    // At most nine digits keeps the value below 10^9, so the int cannot overflow; a sign is
    // rejected as a non-digit.
    if (s.empty() || s.size() > 9) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

}  // namespace

// ---- Date -------------------------------------------------------------------------------

bool Date::valid() const {
    // An impossible month fails through daysInMonth returning 0; 29/02/2014 fails and 29/02/2016
    // passes.
    return year >= 1 && year <= 9999 && day >= 1 && day <= daysInMonth(year, month);
}

// Worked for 01/01/0001: y = 0, era = 0, mp = 10, doy = 306 and doe = 306, so the result is 306 -
// 306 = 0. Months count from March (mp 0), which puts February and its leap day at the end of the
// computed year.
int64_t Date::serial() const {
    // Days from civil (H. Hinnant's algorithm), shifted so that 0001-01-01 is 0.
    int y = year - (month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306;
}

// Inverse of serial. For 0: z = 306, yoe = 0, doy = 306 and mp = 10, giving day 1 and month 1. The
// year then steps from 0 to 1, because January and February belong to the previous March-based
// year.
Date Date::fromSerial(int64_t serial) {
    int64_t z = serial + 306;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    if (m <= 2) ++y;
    return Date{static_cast<int>(y), m, d};
}

// Zero-padded: {2014, 5, 3} gives 03/05/2014.
std::string Date::toString() const { return fmt::format("{:02}/{:02}/{:04}", day, month, year); }

std::optional<Date> Date::parse(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return std::nullopt;
    // The first separator kind present wins, '/' before '.' before '-'. Both separators must then
    // be of that kind, so 03/05.2014 fails.
    const char sep = text.find('/') != std::string_view::npos   ? '/'
                     : text.find('.') != std::string_view::npos ? '.'
                                                                : '-';
    const auto p1 = text.find(sep);
    if (p1 == std::string_view::npos) return std::nullopt;
    const auto p2 = text.find(sep, p1 + 1);
    if (p2 == std::string_view::npos) return std::nullopt;
    std::string_view yearText = text.substr(p2 + 1);
    // A time may follow the date ("dd/mm/yyyy hh:mm:ss"); the date part is what is read.
    if (auto sp = yearText.find(' '); sp != std::string_view::npos) yearText = yearText.substr(0, sp);
    Date d;
    if (!readInt(text.substr(0, p1), d.day) || !readInt(text.substr(p1 + 1, p2 - p1 - 1), d.month) ||
        !readInt(yearText, d.year))
        return std::nullopt;
    // Only a year written with one or two digits is expanded: 14 gives 2014 and 50 gives 1950,
    // while 0014 stays the year 14.
    if (yearText.size() <= 2) d.year += d.year < 50 ? 2000 : 1900;
    // The calendar check runs after the century is added, so 29/02/00 is read as 2000 and
    // accepted.
    if (!d.valid()) return std::nullopt;
    return d;
}

std::string Time::toString() const { return fmt::format("{:02}:{:02}:{:02}", hour, minute, second); }

std::string Timestamp::toString() const {
    // The fraction counts too: a midnight value with a nonzero fraction prints 00:00:00, because
    // Time::toString leaves the fraction out.
    if (time.hour == 0 && time.minute == 0 && time.second == 0 && time.fraction == 0)
        return date.toString();
    return date.toString() + " " + time.toString();
}

// ---- Decimal ----------------------------------------------------------------------------

std::optional<Decimal> Decimal::parse(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    // One leading sign is taken; the magnitude is built unsigned and negated at the end.
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Which character is the decimal separator: the comma when there is one (Portuguese
    // form, dots are thousands); otherwise a single dot not followed by exactly three digits.
    char decimalSep = 0;
    // "1.234,56" has a comma, so '.' is the thousands separator and the result is 123456 at scale
    // 2. "1234.56" has one dot followed by two digits, so the dot is the decimal point. "1.234"
    // reads as 1234, and in "1.234.567" every dot is a thousands separator.
    if (text.find(',') != std::string_view::npos) {
        decimalSep = ',';
    } else if (auto dot = text.find('.'); dot != std::string_view::npos) {
        const bool single = text.find('.', dot + 1) == std::string_view::npos;
        if (single && text.size() - dot - 1 != 3) decimalSep = '.';
    }
    // When the dot is the decimal point, no thousands separator is accepted; in every other case
    // the dot is one, even when no decimal separator was found.
    const char thousandsSep = decimalSep == ',' ? '.' : (decimalSep == '.' ? 0 : '.');
    Decimal d;
    bool seenDigit = false, inFraction = false;
    __int128 units = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            seenDigit = true;
            units = units * 10 + (c - '0');
            if (inFraction) ++d.scale;
            // Checked on each digit: the running magnitude may not pass INT64_MAX and at most 18
            // decimals are kept, which keeps pow10 of the scale in range.
            if (units > std::numeric_limits<int64_t>::max() || d.scale > 18) return std::nullopt;
        } else if (decimalSep && c == decimalSep && !inFraction) {
            inFraction = true;
        } else if (thousandsSep && c == thousandsSep && !inFraction && seenDigit) {
            // thousands separator: skipped
        } else {
            // Anything else fails the parse, such as a second decimal separator, a thousands
            // separator before the first digit or after the decimal separator, or an inner space.
            return std::nullopt;
        }
    }
    // A text made only of separators, such as ",", is not a number.
    if (!seenDigit) return std::nullopt;
    d.units = static_cast<int64_t>(negative ? -units : units);
    return d;
}

Decimal Decimal::rescaled(int newScale) const {
    if (newScale == scale) return *this;
    if (newScale > scale) {
        // Raising the scale multiplies in 128 bits, so the range check sees the true product. The
        // message formats at the current scale, which returns at once without rescaling and so
        // cannot recurse.
        __int128 u = static_cast<__int128>(units) * pow10(newScale - scale);
        if (u > std::numeric_limits<int64_t>::max() || u < std::numeric_limits<int64_t>::min())
            throw ConversionError("valor fora do intervalo: " + format(scale));
        return {static_cast<int64_t>(u), newScale};
    }
    // Worked: 12,345 (units 12345, scale 3) to scale 2 gives q = 1234 and r = 5, and 2·5 ≥ 10
    // rounds up to 1235, i.e. 12,35. -12,345 gives -1235, because the remainder's magnitude is
    // compared and the step follows the sign.
    const int64_t div = pow10(scale - newScale);
    int64_t q = units / div;
    const int64_t r = units % div;
    if (2 * (r < 0 ? -r : r) >= div) q += units < 0 ? -1 : 1;
    return {q, newScale};
}

Decimal Decimal::truncated(int decimals) const {
    // Integer division truncates toward zero, so -1,239 cut to two decimals is -1,23. Asking for
    // more decimals than the scale returns the value unchanged, not padded.
    if (decimals >= scale) return *this;
    return {units / pow10(scale - decimals), decimals};
}

std::string Decimal::format(int decimals, char sep) const {
    const Decimal r = rescaled(decimals);
    // The magnitude is taken as -(units + 1) + 1 in unsigned arithmetic, so INT64_MIN does not
    // overflow on negation.
    const uint64_t mag = r.units < 0 ? static_cast<uint64_t>(-(r.units + 1)) + 1
                                     : static_cast<uint64_t>(r.units);
    std::string digits = std::to_string(mag);
    // Left-pads so that at least one digit precedes the separator: units 5 with two decimals
    // becomes "005" and prints as 0,05.
    if (decimals > 0 && digits.size() <= static_cast<size_t>(decimals))
        digits.insert(0, decimals + 1 - digits.size(), '0');
    // The sign is taken after rounding: -0,004 at two decimals rounds to 0 and prints 0,00 with no
    // sign.
    std::string out = r.units < 0 ? "-" : "";
    if (decimals > 0) {
        out += digits.substr(0, digits.size() - decimals);
        out += sep;
        out += digits.substr(digits.size() - decimals);
    } else {
        out += digits;
    }
    return out;
}

// The result goes through double, so exactness is lost from here on.
double Decimal::toDouble() const { return static_cast<double>(units) / static_cast<double>(pow10(scale)); }

Decimal Decimal::operator+(const Decimal& o) const {
    // Both operands are raised to the larger scale, which throws ConversionError if either no
    // longer fits an int64. For example, 1,5 + 0,25 gives 150 + 25 = 175 at scale 2.
    const int s = std::max(scale, o.scale);
    return {rescaled(s).units + o.rescaled(s).units, s};
}

Decimal Decimal::operator-(const Decimal& o) const { return *this + (-o); }

// Compares values, not representations: 1,5 and 1,50 are equal.
bool Decimal::operator==(const Decimal& o) const { return (*this <=> o) == 0; }

std::strong_ordering Decimal::operator<=>(const Decimal& o) const {
    const int s = std::max(scale, o.scale);
    return rescaled(s).units <=> o.rescaled(s).units;
}

// ---- Value ------------------------------------------------------------------------------

namespace {

// The general floating-point form of the workstations: up to 15 significant digits, no
// trailing zeros, decimal comma.
std::string formatDouble(double d) {
    // NaN and both infinities all print as NAN.
    if (std::isnan(d) || std::isinf(d)) return "NAN";
    char buf[64];
    // %.15G keeps up to 15 significant digits and drops trailing zeros, but switches to exponent
    // form with an uppercase E for very large or very small magnitudes; only the dot is then
    // replaced.
    std::snprintf(buf, sizeof buf, "%.15G", d);
    std::string s = buf;
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

}  // namespace

std::string Value::asString() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // Null gives an empty string. A Decimal prints at its own scale, so 150 at scale 2
            // gives 1,50 with its trailing zero. Date, Time and Timestamp reach the last branch
            // and use their toString.
            if constexpr (std::is_same_v<T, std::monostate>) return {};
            else if constexpr (std::is_same_v<T, int64_t>) return std::to_string(v);
            else if constexpr (std::is_same_v<T, Decimal>) return v.format(v.scale, ',');
            else if constexpr (std::is_same_v<T, double>) return formatDouble(v);
            else if constexpr (std::is_same_v<T, std::string>) return v;
            else return v.toString();
        },
        v_);
}

bool Value::isEmpty() const {
    if (isNull()) return true;
    if (const auto* s = std::get_if<std::string>(&v_))
        return s->find_first_not_of(' ') == std::string::npos;
    return false;
}

int64_t Value::asInt() const {
    if (const auto* i = std::get_if<int64_t>(&v_)) return *i;
    // Null reads as 0. Every other alternative goes through asDecimal and rounds half away from
    // zero, so "2,5" and 2.5 both give 3, and a date throws.
    if (isNull()) return 0;
    const Decimal d = asDecimal().rescaled(0);
    return d.units;
}

Decimal Value::asDecimal() const {
    return std::visit(
        [this](const auto& v) -> Decimal {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return Decimal{};
            else if constexpr (std::is_same_v<T, int64_t>) return Decimal::fromInt(v);
            else if constexpr (std::is_same_v<T, Decimal>) return v;
            else if constexpr (std::is_same_v<T, double>) {
                // Doubles hold four decimals at most in this system's use (currency).
                const double scaled = std::round(v * 10000.0);
                // The negated comparison also catches NaN and infinity, and 9.2e18 stays below
                // INT64_MAX, so the cast below is in range.
                if (!(std::fabs(scaled) < 9.2e18))
                    throw ConversionError("'" + asString() + "' não é um valor numérico válido");
                // Example: 1.23456 gives round(12345.6) = 12346, i.e. 1,2346 at scale 4.
                return Decimal{static_cast<int64_t>(scaled), 4};
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (auto d = Decimal::parse(v)) return *d;
                throw ConversionError("'" + v + "' não é um valor numérico válido");
            } else {
                // Date, Time and Timestamp are not numbers and throw here.
                throw ConversionError("'" + asString() + "' não é um valor numérico válido");
            }
        },
        v_);
}

double Value::asDouble() const {
    // A held double is returned as it is. Every other alternative, text included, goes through
    // asDecimal, so null gives 0.
    if (const auto* d = std::get_if<double>(&v_)) return *d;
    return asDecimal().toDouble();
}

Date Value::asDate() const {
    if (const auto* d = std::get_if<Date>(&v_)) return *d;
    if (const auto* t = std::get_if<Timestamp>(&v_)) return t->date;
    if (const auto* s = std::get_if<std::string>(&v_)) {
        if (auto d = Date::parse(*s)) return *d;
        throw ConversionError("'" + *s + "' não é uma data válida");
    }
    // Unlike the numeric conversions, null gets no default: it reaches this throw with an empty
    // text in the message, as int64, Decimal, double and Time do.
    throw ConversionError("'" + asString() + "' não é uma data válida");
}

}  // namespace aplicmt
