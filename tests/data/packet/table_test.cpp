/*
 * Tests Table, the in-memory packet table. Its fields are reached by index or by a
 * case-insensitive name, and its values are kept in their field's text form, with null apart from
 * empty. A change log records inserts, edits and deletes until mergeChangeLog clears it. locate
 * finds a row by exact texts, Index finds rows by a key of several fields and follows later
 * changes, and Cursor is a separate view with its own filter, sort order and position over the
 * same rows. Deleted rows stay readable by RowId until the merge, but rows(), locate and Index
 * skip them.
 */
#include "data/packet/table.h"

#include <gtest/gtest.h>

#include "data/errors.h"

using namespace aplicmt;
using namespace aplicmt::packet;

namespace {

// A small court-table-like dataset: code, name, entity.
Table unidades() {
    // Two rows share code 0101 in different entities, and one has a null name, so lookups must use
    // both fields and tell null apart. The merge leaves all four Unchanged.
    Table t({Field::text("UNI_Codigo", 4), Field::text("UNI_Nome", 20), Field::integer("EMPRESA")});
    t.append({"0101", "Gabinete", 1});
    t.append({"0201", "Saúde", 1});
    t.append({"0101", "Câmara", 2});
    t.append({"0301", Value(), 1});
    t.mergeChangeLog();
    return t;
}

std::vector<std::string> names(const Table& t, const std::vector<RowId>& ids) {
    std::vector<std::string> out;
    // Field 1 is the name; null shows as "<null>", so it differs from an empty name.
    for (RowId id : ids) out.emplace_back(t.isNull(id, 1) ? "<null>" : t.text(id, 1));
    return out;
}

}  // namespace

TEST(Table, StoresValuesInTheirFieldsTextFormAndKeepsNullApartFromEmpty) {
    Table t({Field::text("T", 3), Field::integer("I"), Field::date("D")});
    // A row appended with no values has every field null.
    RowId r = t.append();
    EXPECT_TRUE(t.isNull(r, 0));
    t.set(r, "t", "");  // names are found whatever their case
    EXPECT_FALSE(t.isNull(r, 0));
    EXPECT_EQ(t.value(r, 0), Value(""));
    // 123456 with two decimals gives text 1234 and 56 joined by the local separator; cut to 3
    // characters it is "123" whatever the separator.
    t.set(r, 0, Decimal{123456, 2});  // the workstation's text form, then cut to 3
    EXPECT_EQ(t.text(r, 0), "123");
    t.set(r, 1, "42");
    EXPECT_EQ(t.value(r, 1), Value(int64_t{42}));
    t.set(r, 1, "");  // empty text in a number field is no value
    EXPECT_TRUE(t.isNull(r, 1));
    // A dd/mm/yyyy date is checked and stored as yyyymmdd text.
    t.set(r, 2, "31/01/2014");
    EXPECT_EQ(t.text(r, 2), "20140131");
    EXPECT_EQ(t.value(r, 2), Value(Date{2014, 1, 31}));
    t.set(r, 2, Value());
    EXPECT_TRUE(t.isNull(r, 2));

    EXPECT_THROW(t.set(r, 1, "doze"), ConversionError);
    // 1 << 40 is beyond the i4 range of an integer field, so it is rejected, not truncated.
    EXPECT_THROW(t.set(r, 1, int64_t{1} << 40), ConversionError);
    EXPECT_THROW(t.set(r, 2, "31/02/2014"), ConversionError);
    // field() throws on an unknown name while fieldIndex returns -1. The constructor rejects a
    // name with a space and a name given twice.
    EXPECT_THROW(t.field("NADA"), ConfigError);
    EXPECT_THROW(Table({Field::text("COD UG", 3)}), std::invalid_argument);
    EXPECT_THROW(Table({Field::text("A", 3), Field::integer("A")}), std::invalid_argument);
    EXPECT_EQ(t.fieldIndex("NADA"), -1);
}

TEST(Table, ChangeLogRecordsAppendsEditsAndDeletesUntilMerged) {
    Table t = unidades();
    EXPECT_FALSE(t.hasChanges());
    RowId gabinete = t.row(0), saude = t.row(1), camara = t.row(2);

    t.set(gabinete, 1, "Gabinete do Prefeito");
    t.set(gabinete, 1, "Gabinete do Prefeito");  // same value again: one change
    t.remove(saude);
    RowId nova = t.append({"0401", "Obras", 1});
    RowId efemera = t.append({"0501", "Apagada", 1});
    t.remove(efemera);           // appended and deleted before the merge: never existed
    // Setting a field to the value it already holds adds nothing to the log.
    t.set(camara, 1, "Câmara");  // unchanged value: no change

    auto changes = t.changes();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, RowState::Modified);
    EXPECT_EQ(changes[0].row, gabinete);
    EXPECT_EQ(t.originalText(gabinete, 1), "Gabinete");
    EXPECT_EQ(changes[1].kind, RowState::Deleted);
    EXPECT_EQ(t.text(saude, 1), "Saúde");  // still readable to send the deletion
    EXPECT_EQ(changes[2].kind, RowState::Inserted);
    EXPECT_EQ(changes[2].row, nova);

    // rows() lists live rows in order: the deleted Saúde is gone and the appended Obras comes
    // last.
    EXPECT_EQ(names(t, t.rows()),
              (std::vector<std::string>{"Gabinete do Prefeito", "Câmara", "<null>", "Obras"}));
    // A deleted row can still be read but not edited.
    EXPECT_THROW(t.set(saude, 1, "x"), std::out_of_range);

    t.mergeChangeLog();
    EXPECT_FALSE(t.hasChanges());
    EXPECT_TRUE(t.changes().empty());
    EXPECT_EQ(t.state(gabinete), RowState::Unchanged);
    // The merge discards originals, so the next edit records the merged value as its original.
    EXPECT_EQ(t.originalText(gabinete, 1), std::nullopt);
    EXPECT_EQ(t.rowCount(), 4u);
    // Edited again after the merge, the original is the merged value.
    t.set(gabinete, 1, "Gabinete");
    EXPECT_EQ(t.originalText(gabinete, 1), "Gabinete do Prefeito");
}

TEST(Table, LocateMatchesExactTextsOnOneOrMoreFields) {
    Table t = unidades();
    EXPECT_EQ(t.locate({"UNI_Codigo"}, {"0101"}), t.row(0));
    // Every listed field must match; EMPRESA is compared by its text "2".
    EXPECT_EQ(t.locate({"UNI_Codigo", "EMPRESA"}, {"0101", "2"}), t.row(2));
    EXPECT_EQ(t.locate({"UNI_Codigo", "EMPRESA"}, {"0201", "2"}), std::nullopt);
    EXPECT_EQ(t.locate({"UNI_Nome"}, {"gabinete"}), std::nullopt);  // case-sensitive
    EXPECT_EQ(t.locate({"UNI_Nome"}, {""}), std::nullopt);          // null is not ""
    t.remove(t.row(0));
    EXPECT_EQ(t.locate({"UNI_Codigo"}, {"0101"}), t.row(1));  // deleted rows are not found
}

TEST(Table, IndexFindsRowsByKeyAndFollowsChanges) {
    Table t = unidades();
    Index byCode(t, {"UNI_Codigo"});
    Index byKey(t, {"UNI_Codigo", "EMPRESA"});
    EXPECT_EQ(names(t, {byCode.find({"0101"}).begin(), byCode.find({"0101"}).end()}),
              (std::vector<std::string>{"Gabinete", "Câmara"}));
    EXPECT_EQ(byKey.find({"0101", "2"}).size(), 1u);
    EXPECT_TRUE(byCode.find({"9999"}).empty());
    // sameKey returns every live row with this row's key, the row itself included: Gabinete shares
    // 0101 with Câmara, and Saúde has only itself.
    EXPECT_EQ(byCode.sameKey(t.row(0)).size(), 2u);
    EXPECT_EQ(byCode.sameKey(t.row(1)).size(), 1u);

    // Keys made of several texts must not run into each other.
    Table pairs({Field::text("A", 5), Field::text("B", 5)});
    pairs.append({"ab", "c"});
    pairs.append({"a", "bc"});
    pairs.append({"a", Value()});
    pairs.append({"a", ""});
    // Key fields may be given by index. Joined without a separator, "ab"+"c" and "a"+"bc" would
    // give the same text; each find must return one row.
    Index both(pairs, {0, 1});
    EXPECT_EQ(both.find({"ab", "c"}).size(), 1u);
    EXPECT_EQ(both.find({"a", ""}).size(), 1u);
    EXPECT_EQ(both.sameKey(pairs.row(2)).size(), 1u);  // null and "" differ

    // Câmara's code moves to 0102, a new 0101 is added and Gabinete is removed; the index built
    // earlier reflects all three.
    t.set(t.row(2), 0, "0102");
    t.append({"0101", "Nova", 3});
    t.remove(t.row(0));
    EXPECT_EQ(names(t, {byCode.find({"0101"}).begin(), byCode.find({"0101"}).end()}),
              (std::vector<std::string>{"Nova"}));
}

TEST(Cursor, IsASecondCursorWithItsOwnFilterOrderAndPosition) {
    Table t = unidades();
    Cursor all(t), clone(t);
    // The filter hides the EMPRESA 2 row from the clone only; the other cursor still counts all
    // four.
    clone.setFilter([](const RowView& r) { return r.value("EMPRESA") == Value(int64_t{1}); });
    EXPECT_EQ(all.count(), 4u);
    EXPECT_EQ(clone.count(), 3u);

    ASSERT_TRUE(all.first());
    ASSERT_TRUE(all.next());
    ASSERT_TRUE(clone.first());
    EXPECT_EQ((*all).text("UNI_Nome"), "Saúde");
    EXPECT_EQ((*clone).text("UNI_Nome"), "Gabinete");  // positions are independent

    // The clone sees rows appended through the table.
    t.append({"0001", "Nova", 1});
    // A count taken after the append includes the new row.
    EXPECT_EQ(clone.count(), 4u);

    // Ascending on UNI_Codigo puts the new 0001 row first.
    clone.sortBy({{0, false}});
    EXPECT_EQ(names(t, clone.rows()),
              (std::vector<std::string>{"Nova", "Gabinete", "Saúde", "<null>"}));
    clone.sortBy({{1, true}});  // descending; nulls go last
    EXPECT_EQ(names(t, clone.rows()),
              (std::vector<std::string>{"Saúde", "Nova", "Gabinete", "<null>"}));

    size_t walked = 0;
    // first and next return false once no row is left, so the walk visits each of the four
    // filtered rows once.
    for (bool ok = clone.first(); ok; ok = clone.next()) ++walked;
    EXPECT_EQ(walked, 4u);
    EXPECT_TRUE(clone.eof());
    // Past the last row the cursor is at eof, and current() throws.
    EXPECT_THROW(clone.current(), std::out_of_range);
}

TEST(Cursor, SortsNumbersByValueNotByText) {
    // Exact amounts travel as their text form in a "fixed" field.
    Field valor = Field::text("V", 0);
    valor.fieldClass = FieldClass::Other;
    valor.type = "fixed";
    Table t({Field::integer("N"), Field::text("S", 5), valor});
    // n goes into the integer field N, S holds its text, and the fixed field gets text such as
    // "10,50".
    for (int n : {10, 9, -1, 100}) t.append({n, std::to_string(n), std::to_string(n) + ",50"});
    Cursor c(t);
    auto ordem = [&] {
        std::vector<std::string> got;
        for (RowId id : c.rows()) got.emplace_back(t.text(id, 1));
        return got;
    };
    c.sortBy({{0}});
    // As text, byte order would give "-1", "10", "100", "9"; ordered by value it is -1, 9, 10,
    // 100.
    EXPECT_EQ(ordem(), (std::vector<std::string>{"-1", "9", "10", "100"}));
    c.sortBy({{2}});
    // The fixed field holds comma-decimal text, and it too is ordered as a number.
    EXPECT_EQ(ordem(), (std::vector<std::string>{"-1", "9", "10", "100"}));
}
