/*
 * Checks QueryResult, which keeps a query's rows encoded in blocks behind a cursor. reset sets the
 * columns and drops the rows, and append adds one row holding exactly one value per column. First,
 * Next, Eof and RecNo move the current row, whose fields FieldByName and AsString read by name in
 * any case. It also remembers the last field read, so lastFieldValue can give that column's text
 * on the current row; clear drops the columns and every held byte.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/errors.h"
#include "export/engine/export_run.h"

namespace aplicmt::engine {
namespace {

std::vector<fb::Column> columns(std::initializer_list<const char*> names) {
    std::vector<fb::Column> out;
    // Passes the name as both of the first two arguments and fixed values for the rest, since only
    // the names matter to these tests.
    for (const char* n : names) out.push_back(fb::Column{n, n, "T", 0, 0, 0});
    return out;
}

// Every kind of value comes back from the encoded rows exactly as it went in, whatever the
// row's size and wherever its block boundary falls.
TEST(QueryResultTest, RowsComeBackAsTheyWentIn) {
    // Edge values: null, the int64 limits, a decimal with the smallest mantissa, a negative
    // double, a default date, empty text, non-ASCII text, an embedded NUL and a 200000-byte text.
    const std::vector<Value> kinds = {
        Value(),
        Value(0),
        Value(std::numeric_limits<int64_t>::min()),
        Value(std::numeric_limits<int64_t>::max()),
        Value(Decimal{-1234567, 2}),
        Value(Decimal{std::numeric_limits<int64_t>::min(), 4}),
        Value(-0.1),
        Value(Date{2014, 5, 31}),
        Value(Date{}),
        Value(Time{23, 59, 59, 9999}),
        Value(Timestamp{Date{1999, 12, 31}, Time{0, 0, 1, 5}}),
        Value(""),
        Value("Conciliação d'água — “x”"),
        Value(std::string("a\0b", 3)),
        Value(std::string(200000, 'h')),  // larger than a block
    };
    QueryResult q;
    q.reset(columns({"N", "V", "HIST"}));
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < 4000; ++i) {
        const Value& v = kinds[static_cast<size_t>(i) % kinds.size()];
        // Row i takes kinds[i % 15] and a text of i % 97 characters, so row sizes vary and block
        // boundaries fall at different points inside rows.
        rows.push_back({Value(i), v, Value(std::string(static_cast<size_t>(i % 97), 'x'))});
        q.append(rows.back());
    }
    ASSERT_EQ(q.RecordCount(), rows.size());
    EXPECT_GT(q.bytesHeld(), 200000u);

    size_t n = 0;
    for (; !q.Eof(); q.Next(), ++n) {
        ASSERT_LT(n, rows.size());
        // RecNo counts from 1.
        EXPECT_EQ(q.RecNo(), static_cast<int>(n + 1));
        // Both references stay good while the row is current.
        const Value& hist = q.FieldByName("hist");
        const Value& v = q.FieldByName("V");
        ASSERT_EQ(q.FieldByName("N"), rows[n][0]);
        ASSERT_EQ(v, rows[n][1]) << "row " << n;
        ASSERT_EQ(hist, rows[n][2]);
    }
    EXPECT_EQ(n, rows.size());
    q.First();
    EXPECT_EQ(q.FieldByName("N").asInt(), 0);
}

TEST(QueryResultTest, CurrentRowErrorsAndReset) {
    QueryResult q;
    EXPECT_EQ(q.RecNo(), 0);
    EXPECT_TRUE(q.Eof());

    q.reset(columns({"EMPRESA", "DATA"}));
    // With columns but no rows there is no current row, so FieldByName throws; a one-value row for
    // two columns is refused.
    EXPECT_THROW(q.FieldByName("DATA"), ConfigError);  // no current row
    EXPECT_THROW(q.append({Value(1)}), std::logic_error);
    q.append({Value(1), Value("31/02/2014")});
    q.append({Value(2), Value(Date{2014, 5, 1})});

    EXPECT_THROW(q.FieldByName("DATAX"), ConfigError);
    // "31/02/2014" cannot convert, yet lastFieldName already names DATA, so an error message can
    // name both the field and its value.
    EXPECT_THROW(q.FieldByName("DATA").asDate(), ConversionError);
    EXPECT_EQ(q.lastFieldName(), "DATA");
    EXPECT_EQ(q.lastFieldValue(), "31/02/2014");
    q.Next();
    // After Next, lastFieldValue reads DATA from the new row, with the date shown as 01/05/2014.
    EXPECT_EQ(q.lastFieldValue(), "01/05/2014");
    EXPECT_EQ(q.AsString("empresa"), "2");
    q.Next();
    q.Next();
    EXPECT_TRUE(q.Eof());
    // Past the last row, RecNo is the row count plus one, here 3, and lastFieldValue is empty.
    EXPECT_EQ(q.RecNo(), 3);
    EXPECT_EQ(q.lastFieldValue(), "");

    // A new query forgets the rows and the column last read.
    q.reset(columns({"X"}));
    EXPECT_EQ(q.RecordCount(), 0u);
    EXPECT_FALSE(q.hasField("EMPRESA"));
    EXPECT_EQ(q.lastFieldName(), "");
    q.append({Value("novo")});
    EXPECT_EQ(q.AsString("X"), "novo");
    q.clear();
    EXPECT_TRUE(q.columns().empty());
    EXPECT_EQ(q.bytesHeld(), 0u);
}

}  // namespace
}  // namespace aplicmt::engine
