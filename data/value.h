// Typed values as they come from the database and go into the APLIC files.
//
// Amounts are exact decimals (a scaled 64-bit integer, as Firebird keeps NUMERIC(18,2));
// nothing between the database and a file passes through a double. `asString()` gives
// the text form the users' workstations have always produced: dates dd/mm/yyyy, decimal
// comma, no thousands separator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace aplicmt {

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;

    bool valid() const;
    // Days since 0001-01-01 (proleptic Gregorian), for arithmetic and comparisons.
    int64_t serial() const;
    static Date fromSerial(int64_t serial);
    // "dd/mm/yyyy" (day and month two digits, four-digit year).
    std::string toString() const;
    // Strict dd/mm/yyyy (also d/m/yy; a two-digit year is taken as 20yy below 50, else 19yy);
    // '.' and '-' are accepted as separators. Impossible dates give nullopt.
    static std::optional<Date> parse(std::string_view text);
    auto operator<=>(const Date&) const = default;
};

struct Time {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int fraction = 0;  // ten-thousandths of a second, as Firebird keeps them

    std::string toString() const;  // "hh:mm:ss"
    auto operator<=>(const Time&) const = default;
};

struct Timestamp {
    Date date;
    Time time;

    // "dd/mm/yyyy hh:mm:ss", or the date alone when the time is midnight, as the
    // workstations show a date-time value.
    std::string toString() const;
    auto operator<=>(const Timestamp&) const = default;
};

// An exact decimal: units * 10^-scale.
struct Decimal {
    int64_t units = 0;
    int scale = 0;

    static Decimal fromInt(int64_t v) { return {v, 0}; }
    // Reads "1234,56", "1.234,56", "-3", "1234.56" (a lone '.' followed by other than three
    // digits is a decimal point). nullopt when it is not a number.
    static std::optional<Decimal> parse(std::string_view text);
    // The same value at another scale, rounding half away from zero.
    Decimal rescaled(int newScale) const;
    // Fixed notation with `decimals` decimals (rounded half away from zero) and `sep` as the
    // decimal separator; never a thousands separator.
    std::string format(int decimals, char sep = ',') const;
    // Cut (not rounded) to `decimals` decimals.
    Decimal truncated(int decimals) const;
    double toDouble() const;
    bool isZero() const { return units == 0; }
    bool isNegative() const { return units < 0; }
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator-() const { return {-units, scale}; }
    bool operator==(const Decimal& o) const;
    std::strong_ordering operator<=>(const Decimal& o) const;
};

class Value {
public:
    using Storage =
        std::variant<std::monostate, int64_t, Decimal, double, Date, Time, Timestamp, std::string>;

    Value() = default;
    Value(std::nullopt_t) {}
    Value(int v) : v_(int64_t{v}) {}
    Value(int64_t v) : v_(v) {}
    Value(Decimal v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(Date v) : v_(v) {}
    Value(Time v) : v_(v) {}
    Value(Timestamp v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    const Storage& storage() const { return v_; }

    // The text form: "" for null, dd/mm/yyyy for dates, decimal comma, no thousands separator.
    std::string asString() const;
    // Conversions that accept the text forms as well; they throw ConversionError.
    int64_t asInt() const;
    Decimal asDecimal() const;
    Date asDate() const;
    double asDouble() const;

    // Null and blank text both count as empty, as the exporters test them.
    bool isEmpty() const;

    bool operator==(const Value& o) const = default;

private:
    Storage v_;
};

}  // namespace aplicmt
