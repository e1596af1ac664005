/*
 * Records what an export run did and measures what the database alone costs it. RunRecorder, the
 * run's observer, logs each file's rows and times, every query opened with its parameters, and the
 * heap's peak; floor replays those queries with a bare fetch. saveQueries and loadQueries carry
 * them between processes. The scan floor tokenises each query, merges its tables, columns and
 * month filter per file and for the run in scanPlan, and scanFloor reads each table once.
 */
#include "bench/bench_common.h"

#include <fmt/format.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include <variant>
#include "demo/demo_home.h"
#include "demo/generator.h"

namespace aplicmt::bench {

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

fb::ConnectParams demoDatabase(const std::filesystem::path& fdb, int scale,
                               const std::string& tabela) {
    fb::ConnectParams params;
    params.database = fdb.string();
    // An existing file is returned as is, whatever scale it was generated at; the scale reaches
    // only the file name, through the callers.
    if (std::filesystem::exists(fdb)) return params;
    auto t0 = std::chrono::steady_clock::now();
    // Schema and seed first, then the generator fills the municipality; the time printed covers
    // both.
    demo::buildDatabase(fdb, "schema", "seed/norva.sql");
    auto conn = fb::Connection::open(params);
    demo::GeneratorOptions o;
    o.scale = scale;
    const auto stats = demo::generateMunicipality(*conn, o);
    fmt::print("demo at scale {}: {} rows ({} of {}) in {:.1f} s\n", scale, stats.total(),
               stats.of(tabela), tabela, since(t0));
    return params;
}

DemoBench demoBench(int argc, char** argv, const std::string& nome, int rounds,
                    const std::string& tabela) {
    DemoBench b;
    b.scale = argc > 1 ? std::atoi(argv[1]) : 100;
    b.dir = argc > 2 ? std::filesystem::path(argv[2])
                     : std::filesystem::temp_directory_path() / ("aplicmt-bench-" + nome);
    // A ROUNDS of 0, negative or unreadable (atoi gives 0) still runs one round.
    b.rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : rounds;
    std::filesystem::create_directories(b.dir);
    b.params =
        demoDatabase(b.dir / fmt::format("bench_{}_s{}.fdb", nome, b.scale), b.scale, tabela);
    return b;
}

double cpuSeconds() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(ru.ru_utime) + s(ru.ru_stime);
}

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    // Arena bytes handed out plus mmapped blocks, which large allocations take outside the arenas,
    // so both kinds count.
    return m.uordblks + m.hblkhd;
}

// ---- RunRecorder -------------------------------------------------------------------------

void RunRecorder::restart() {
    queries.clear();
    files.clear();
    current_.clear();
    progressCalls_ = 0;
    // The peak is absolute, not relative to now; a caller subtracts its own baseline.
    heapPeak = heapInUse();
    heapPeakFile.clear();
}

void RunRecorder::sample() {
    const size_t agora = heapInUse();
    if (agora > heapPeak) heapPeak = agora, heapPeakFile = current_;
}

void RunRecorder::fileStarted(const engine::FileListEntry& entry) {
    current_ = entry.arquivo;
    started_ = std::chrono::steady_clock::now();
    startedCpu_ = cpuSeconds();
}

void RunRecorder::fileFinished(const engine::FileListEntry& entry) {
    sample();
    files.push_back({entry.arquivo, entry.registros, since(started_), cpuSeconds() - startedCpu_});
}

void RunRecorder::rowsProgress(size_t, size_t) {
    // Counts calls, not rows: the arguments are ignored, and every 1000th call samples the heap.
    if (++progressCalls_ % 1000 == 0) sample();
}

void RunRecorder::queryOpened(std::string_view sql, const fb::Params& params) {
    // A query opened before any fileStarted is tagged with an empty file, the name scanPlan uses
    // for the whole run; after fileFinished it keeps that file's name.
    sample();
    queries.push_back({current_, std::string(sql), params});
}

// ---- the floor ---------------------------------------------------------------------------

std::vector<FloorQuery> floor(fb::Connection& conn, const std::vector<RecordedQuery>& queries) {
    std::vector<FloorQuery> out;
    // All queries share one transaction and each is timed from its open to its last fetch; rows
    // are only counted, never read out.
    fb::Transaction tx = conn.begin();
    for (const RecordedQuery& q : queries) {
        const auto t0 = std::chrono::steady_clock::now();
        fb::Cursor c = tx.open(q.sql, q.params);
        size_t rows = 0;
        while (c.next()) ++rows;
        out.push_back({q.file, rows, since(t0)});
    }
    tx.commit();
    return out;
}

// ---- recorded queries on disk ------------------------------------------------------------
// Per query a header line "Q <file bytes> <sql bytes> <parameters>" and the bytes; per
// parameter "P <kind> <bytes>" and its text: numbers in decimal, dates as "y m d".

namespace {

std::string paramText(const Value& v) {
    // The last branch returns the value itself, so it serves only the string alternative.
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, double>)
                return fmt::format("{}", x);
            else if constexpr (std::is_same_v<T, Decimal>)
                return fmt::format("{} {}", x.units, x.scale);
            else if constexpr (std::is_same_v<T, Date>)
                return fmt::format("{} {} {}", x.year, x.month, x.day);
            else if constexpr (std::is_same_v<T, Time>)
                return fmt::format("{} {} {} {}", x.hour, x.minute, x.second, x.fraction);
            else if constexpr (std::is_same_v<T, Timestamp>)
                return fmt::format("{} {} {} {} {} {} {}", x.date.year, x.date.month, x.date.day,
                                   x.time.hour, x.time.minute, x.time.second, x.time.fraction);
            else
                return x;
        },
        v.storage());
}

// kind is the variant index saveQueries wrote, so the cases must follow Value's alternatives in
// order. A field missing from the text reads as 0, as a failed extraction stores 0.
Value paramValue(size_t kind, const std::string& text) {
    std::istringstream in(text);
    auto next = [&in] {
        int64_t n = 0;
        in >> n;
        return n;
    };
    auto i = [&next] { return static_cast<int>(next()); };
    switch (kind) {
        case 0:
            return {};
        case 1:
            return Value(next());
        case 2: {
            // Units before scale, as paramText wrote them: "12345 2" gives units 12345, scale 2.
            const int64_t units = next();
            return Value(Decimal{units, i()});
        }
        case 3:
            // fmt wrote the shortest text that reads back to the same double; an empty or
            // non-numeric text makes stod throw.
            return Value(std::stod(text));
        case 4: {
            Date d;
            d.year = i(), d.month = i(), d.day = i();
            return Value(d);
        }
        case 5: {
            Time t;
            t.hour = i(), t.minute = i(), t.second = i(), t.fraction = i();
            return Value(t);
        }
        case 6: {
            Timestamp ts;
            ts.date.year = i(), ts.date.month = i(), ts.date.day = i();
            ts.time.hour = i(), ts.time.minute = i(), ts.time.second = i(), ts.time.fraction = i();
            return Value(ts);
        }
        case 7:
            // The text is kept whole, spaces and newlines included, since its byte count delimits
            // it.
            return Value(text);
    }
    throw std::runtime_error(fmt::format("tipo de parâmetro desconhecido: {}", kind));
}

}  // namespace

void saveQueries(const std::filesystem::path& path, const std::vector<RecordedQuery>& queries) {
    std::string out;
    for (const RecordedQuery& q : queries) {
        // Lengths come first so the bytes may hold newlines: file X.xml, SQL SELECT 1, no
        // parameters give Q 5 8 0 then X.xmlSELECT 1.
        out += fmt::format("Q {} {} {}\n{}{}\n", q.file.size(), q.sql.size(), q.params.size(),
                           q.file, q.sql);
        for (const Value& p : q.params) {
            const std::string text = paramText(p);
            out += fmt::format("P {} {}\n{}\n", p.storage().index(), text.size(), text);
        }
    }
    std::ofstream f(path, std::ios::binary);
    // Written once from memory; a file that failed to open leaves the stream failed, so the flush
    // check throws for it too.
    f << out;
    if (!f.flush()) throw std::runtime_error("não foi possível gravar " + path.string());
}

std::vector<RecordedQuery> loadQueries(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("não foi possível ler " + path.string());
    const std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t at = 0;
    auto fail = [&path, &at] {
        return std::runtime_error(
            fmt::format("{}: formato inválido no byte {}", path.string(), at));
    };
    // "X a b c\n" -> the numbers after the letter.
    auto header = [&](char letter, size_t count) {
        const size_t end = all.find('\n', at);
        // The newline is sought before the letter is read, so a header past the end throws;
        // numbers beyond count are ignored.
        if (end == std::string::npos || all[at] != letter) throw fail();
        std::istringstream in(all.substr(at + 1, end - at - 1));
        std::vector<size_t> n(count);
        for (size_t& x : n)
            if (!(in >> x)) throw fail();
        at = end + 1;
        return n;
    };
    auto bytes = [&](size_t n) {
        // Exactly n bytes must be followed by a newline, so a length that disagrees with the
        // content throws instead of drifting into the next record.
        if (at + n + 1 > all.size() || all[at + n] != '\n') throw fail();
        std::string s = all.substr(at, n);
        at += n + 1;
        return s;
    };
    std::vector<RecordedQuery> queries;
    while (at < all.size()) {
        const auto h = header('Q', 3);
        RecordedQuery q;
        // File and SQL lie back to back: with header 5 8 the 13 bytes split after the fifth.
        const std::string both = bytes(h[0] + h[1]);
        q.file = both.substr(0, h[0]);
        q.sql = both.substr(h[0]);
        for (size_t i = 0; i < h[2]; ++i) {
            const auto p = header('P', 2);
            q.params.push_back(paramValue(p[0], bytes(p[1])));
        }
        queries.push_back(std::move(q));
    }
    return queries;
}

}  // namespace aplicmt::bench

// ---- the scan floor ------------------------------------------------------------------------

namespace aplicmt::bench {

namespace {

// The words of a query in upper case: names, "?", operators and punctuation; literals dropped.
std::vector<std::string> tokens(std::string_view sql) {
    std::vector<std::string> out;
    auto nome = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
    };
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '\'') {
            // A string literal becomes one ' token; a doubled quote inside is stepped over, so
            // 'it''s' stays one token, and an unterminated literal runs to the end.
            size_t j = i + 1;
            while (j < sql.size() &&
                   !(sql[j] == '\'' && (j + 1 >= sql.size() || sql[j + 1] != '\'')))
                j += sql[j] == '\'' ? 2 : 1;
            out.emplace_back("'");
            i = j + 1;
        } else if (nome(c)) {
            // Digits are name characters too, so numbers become tokens such as 10; isName later
            // rejects them as table names.
            size_t j = i;
            std::string t;
            while (j < sql.size() && nome(sql[j]))
                t += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[j++])));
            out.push_back(std::move(t));
            i = j;
        } else {
            // Only these four pairs are two-character tokens; anything else, e.g. != or :=, splits
            // into single characters.
            const std::string_view dois = sql.substr(i, 2);
            if (dois == ">=" || dois == "<=" || dois == "<>" || dois == "||") {
                out.emplace_back(dois);
                i += 2;
            } else {
                out.emplace_back(1, c);
                ++i;
            }
        }
    }
    return out;
}

bool isName(const std::string& t) {
    return !t.empty() && (std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_');
}

const std::set<std::string>& keywords() {
    static const std::set<std::string> k{"WHERE", "INNER", "LEFT",  "RIGHT", "FULL",  "OUTER",
                                         "JOIN",  "ON",    "GROUP", "ORDER", "UNION", "HAVING",
                                         "PLAN",  "ROWS",  "AND",   "OR",    "AS"};
    return k;
}

struct QueryTables {
    std::map<std::string, std::set<std::string>> aliases;  // table -> its aliases and name
};

// Each FROM and JOIN is followed by its name list: FROM A X, B Y yields A -> {A, X} and B -> {B,
// Y}; without an alias a table maps to its own name.
QueryTables tablesOf(const std::vector<std::string>& t) {
    QueryTables q;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != "FROM" && t[i] != "JOIN") continue;
        size_t j = i + 1;
        while (j < t.size() && isName(t[j]) && !keywords().count(t[j])) {
            const std::string table = t[j];
            if (j + 1 < t.size() && t[j + 1] == "(") break;  // a procedure or function
            ++j;
            if (j < t.size() && t[j] == "AS") ++j;
            std::string alias = table;
            if (j < t.size() && isName(t[j]) && !keywords().count(t[j])) alias = t[j++];
            if (table != "RDB$DATABASE") {
                q.aliases[table].insert(alias);
                q.aliases[table].insert(table);
            }
            if (j < t.size() && t[j] == ",")
                ++j;  // FROM A X, B Y
            else
                break;
        }
    }
    return q;
}

// The date column of `aliases` that every read is restricted to the month by: "X.C >= ? AND
// X.C < ?" or "EXTRACT(MONTH FROM X.C) = ?". The same inside a CASE (after WHEN) chooses
// what a sum adds up and restricts nothing.
// A query may give one alias to different tables (the parts of a union): a month column counts
// only when the table has it.
std::string monthColumnOf(const std::vector<std::string>& t, const std::set<std::string>& aliases,
                          const std::set<std::string>& known) {
    // The loop runs only while at least eleven tokens remain from i; each pattern then checks its
    // own length.
    for (size_t i = 0; i + 11 < t.size() + 1; ++i) {
        if (i > 0 && t[i - 1] == "WHEN") continue;
        // L . DATA >= ? AND L . DATA < ? matches when L is an alias and DATA a known column,
        // returning DATA; the second half must repeat alias and column.
        if (i + 11 < t.size() && aliases.count(t[i]) && t[i + 1] == "." && t[i + 3] == ">=" &&
            t[i + 4] == "?" && t[i + 5] == "AND" && t[i + 6] == t[i] && t[i + 8] == t[i + 2] &&
            t[i + 9] == "<" && t[i + 10] == "?" && known.count(t[i + 2]))
            return t[i + 2];
        if (i + 9 < t.size() && t[i] == "EXTRACT" && t[i + 2] == "MONTH" && t[i + 3] == "FROM" &&
            aliases.count(t[i + 4]) && t[i + 5] == "." && t[i + 7] == ")" && t[i + 8] == "=" &&
            t[i + 9] == "?" && known.count(t[i + 6]))
            return t[i + 6];
    }
    return {};
}

struct Need {
    std::set<std::string> columns;
    std::string monthColumn;
    bool seen = false;

    void add(const std::set<std::string>& cols, const std::string& month) {
        columns.insert(cols.begin(), cols.end());
        // The month column holds only while every query agrees: DATA then DATA keeps DATA, but an
        // unrestricted query clears it, and once empty it stays empty.
        monthColumn = !seen ? month : monthColumn == month ? monthColumn : std::string();
        seen = true;
    }
};

// Tables come out in name order and columns sorted, the orders of std::map and std::set.
std::vector<TableNeed> needs(const std::map<std::string, Need>& m) {
    std::vector<TableNeed> out;
    for (const auto& [table, n] : m)
        out.push_back({table, {n.columns.begin(), n.columns.end()}, n.monthColumn});
    return out;
}

}  // namespace

// Each table any query reads, once, sorted; names that are not tables get no columns from
// tableColumns and scanPlan skips them.
std::vector<std::string> tablesRead(const std::vector<RecordedQuery>& queries) {
    std::set<std::string> all;
    for (const RecordedQuery& q : queries)
        for (const auto& [table, a] : tablesOf(tokens(q.sql)).aliases) all.insert(table);
    return {all.begin(), all.end()};
}

std::map<std::string, std::vector<std::string>> tableColumns(
    fb::Connection& conn, const std::vector<std::string>& tables) {
    std::map<std::string, std::vector<std::string>> out;
    for (const std::string& t : tables)
        for (const fb::Row& r : conn.query(
                 "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                 "ORDER BY RDB$FIELD_POSITION",
                 {Value(t)}))
            out[t].push_back(r[0].asString());
    return out;
}

ScanPlan scanPlan(const std::vector<RecordedQuery>& queries,
                  const std::map<std::string, std::vector<std::string>>& columns,
                  const std::vector<std::pair<std::string, TableNeed>>& extra) {
    // One map per file plus the run under ""; order keeps first appearances, so the run follows
    // the first file that yields a table.
    std::map<std::string, std::map<std::string, Need>> byFile;  // "" the run
    std::vector<std::string> order;
    auto file = [&](const std::string& f) -> std::map<std::string, Need>& {
        if (!byFile.count(f)) order.push_back(f);
        return byFile[f];
    };
    for (const RecordedQuery& q : queries) {
        const std::vector<std::string> t = tokens(q.sql);
        for (const auto& [table, aliases] : tablesOf(t).aliases) {
            auto cols = columns.find(table);
            if (cols == columns.end() || cols->second.empty()) continue;  // not a table
            const std::set<std::string> known(cols->second.begin(), cols->second.end());
            std::set<std::string> used, bare;
            for (size_t i = 0; i < t.size(); ++i) {
                // Qualified references (L.VALOR, or by the table's own name) count as used; a
                // known column with no dot on either side goes to bare, since in a join it may
                // belong to another table.
                if (i + 2 < t.size() && aliases.count(t[i]) && t[i + 1] == "." &&
                    known.count(t[i + 2]))
                    used.insert(t[i + 2]);
                else if (known.count(t[i]) && (i == 0 || t[i - 1] != ".") &&
                         (i + 1 >= t.size() || t[i + 1] != "."))
                    bare.insert(t[i]);
            }
            // Bare names serve only when no qualified one exists; with neither, as in SELECT
            // COUNT(*) FROM T, the first column keeps the select non-empty.
            if (used.empty()) used = bare;
            if (used.empty()) used.insert(cols->second.front());
            const std::string month = monthColumnOf(t, aliases, known);
            file(q.file)[table].add(used, month);
            file("")[table].add(used, month);
        }
    }
    for (const auto& [f, need] : extra) {
        const std::set<std::string> cols(need.columns.begin(), need.columns.end());
        file(f)[need.table].add(cols, need.monthColumn);
        file("")[need.table].add(cols, need.monthColumn);
    }
    ScanPlan plan;
    for (const std::string& f : order) plan.emplace_back(f, needs(byFile[f]));
    return plan;
}

std::vector<ScanFigure> scanFloor(fb::Connection& conn, const ScanPlan& plan,
                                  const fb::Params& monthRange) {
    std::vector<ScanFigure> out;
    // One transaction for every select; the run's entry reads its tables again, apart from the
    // files' reads.
    fb::Transaction tx = conn.begin();
    for (const auto& [file, tables] : plan) {
        for (const TableNeed& n : tables) {
            std::string sql = "SELECT ";
            for (size_t i = 0; i < n.columns.size(); ++i)
                sql += (i ? ", " : "") + std::string("\"") + n.columns[i] + "\"";
            sql += " FROM \"" + n.table + "\"";
            fb::Params params;
            // monthRange must hold two values, start included and end excluded; without a month
            // column nothing is bound.
            if (!n.monthColumn.empty()) {
                sql += " WHERE \"" + n.monthColumn + "\" >= ? AND \"" + n.monthColumn + "\" < ?";
                params = monthRange;
            }
            const auto t0 = std::chrono::steady_clock::now();
            const double cpu0 = cpuSeconds();
            fb::Cursor c = tx.open(sql, params);
            size_t rows = 0;
            while (c.next()) ++rows;
            out.push_back({file, n.table, rows, since(t0), cpuSeconds() - cpu0});
        }
    }
    tx.commit();
    return out;
}

}  // namespace aplicmt::bench
