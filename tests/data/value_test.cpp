/*
 * Checks the value types: the text form of each Value kind, Decimal parsing, rounding and
 * arithmetic, and strict Date parsing with serial-number round trips. Text forms use a comma
 * decimal separator and day/month/year dates.
 */
#include "data/value.h"

#include <gtest/gtest.h>

#include "data/errors.h"

using namespace aplicmt;

// Null gives an empty string; a Decimal of 123456 units at scale 2 reads as 1234,56, and a
// timestamp at midnight shows only its date.
TEST(Value, TextFormsFollowTheWorkstationConventions) {
    struct Case {
        Value v;
        const char* text;
    } cases[] = {
        {Value{}, ""},
        {Value{int64_t{-42}}, "-42"},
        {Value{Decimal{123456, 2}}, "1234,56"},
        {Value{Decimal{-5, 2}}, "-0,05"},
        {Value{Decimal{7, 0}}, "7"},
        {Value{Date{2014, 5, 3}}, "03/05/2014"},
        {Value{Timestamp{{2014, 12, 31}, {0, 0, 0, 0}}}, "31/12/2014"},
        {Value{Timestamp{{2014, 12, 31}, {8, 5, 9, 0}}}, "31/12/2014 08:05:09"},
        {Value{"ação"}, "ação"},
        {Value{1.5}, "1,5"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.asString(), c.text);
}

// A comma is always the decimal mark, while a point is taken as a thousands separator when grouped
// in threes ("1.234" gives 1234) and as the decimal mark otherwise ("1234.5" gives 12345 at scale
// 1).
TEST(Decimal, ParsesPortugueseAndPointForms) {
    struct Case {
        const char* text;
        int64_t units;
        int scale;
    } cases[] = {
        {"1.234,56", 123456, 2}, {"1234,56", 123456, 2}, {"-3", -3, 0},
        {"1234.5", 12345, 1},    {"1.234", 1234, 0},     {" 0,10 ", 10, 2},
        {"1.234.567", 1234567, 0},
    };
    for (const auto& c : cases) {
        auto d = Decimal::parse(c.text);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->units, c.units) << c.text;
        EXPECT_EQ(d->scale, c.scale) << c.text;
    }
    // An input too large for the units type is rejected rather than wrapped.
    for (const char* bad : {"", "abc", "1,2,3", "-", "12a", "9999999999999999999999"})
        EXPECT_FALSE(Decimal::parse(bad)) << bad;
}

// 12.345 rounds to 12.35 and -12.345 to -12.35, but truncated(2) drops the digit, giving -12.34;
// adding numbers of different scales keeps the larger scale, so 1,50 plus 1 is 2,50.
TEST(Decimal, RoundsHalfAwayFromZeroAndTruncates) {
    EXPECT_EQ(Decimal(12345, 3).format(2, '.'), "12.35");
    EXPECT_EQ(Decimal(-12345, 3).format(2, '.'), "-12.35");
    EXPECT_EQ(Decimal(-12345, 3).truncated(2).format(2, '.'), "-12.34");
    EXPECT_EQ(Decimal(5, 0).format(2, ','), "5,00");
    EXPECT_EQ((Decimal(150, 2) + Decimal(1, 0)).format(2, ','), "2,50");
}

// Two-digit years become 20xx ("1/2/14" is 2014-02-01) and a point works as a separator; days that
// do not exist in the month are rejected.
TEST(Date, ParsesStrictlyAndRejectsImpossibleDates) {
    EXPECT_EQ(Date::parse("29/02/2016"), (Date{2016, 2, 29}));
    EXPECT_EQ(Date::parse("1/2/14"), (Date{2014, 2, 1}));
    EXPECT_EQ(Date::parse("31.12.2014"), (Date{2014, 12, 31}));
    for (const char* bad : {"29/02/2015", "31/04/2014", "00/01/2014", "12/13/2014", "", "hoje",
                            "1//2014", "01/01/"})
        EXPECT_FALSE(Date::parse(bad)) << bad;
    EXPECT_THROW(Value("32/01/2014").asDate(), ConversionError);
}

// Includes the year 1 and a leap day so the serial conversion is exercised at both ends and on
// February 29.
TEST(Date, SerialRoundTrips) {
    for (Date d : {Date{1900, 3, 1}, Date{2000, 2, 29}, Date{2014, 1, 1}, Date{1, 1, 1}}) {
        EXPECT_EQ(Date::fromSerial(d.serial()), d);
    }
    // Serials count days, so the day after February 28 in a non-leap year is one more.
    EXPECT_EQ(Date(2014, 3, 1).serial() - Date(2014, 2, 28).serial(), 1);
}
