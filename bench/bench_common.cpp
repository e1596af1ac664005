#include "bench/bench_common.h"

#include <fmt/format.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <iterator>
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
    if (std::filesystem::exists(fdb)) return params;
    auto t0 = std::chrono::steady_clock::now();
    demo::buildDatabase(fdb, "schema", "seed/norva.sql");
    auto conn = fb::Connection::open(params);
    demo::GeneratorOptions o;
    o.scale = scale;
    const auto stats = demo::generateMunicipality(*conn, o);
    fmt::print("demo at scale {}: {} rows ({} of {}) in {:.1f} s\n", scale, stats.total(),
               stats.of(tabela), tabela, since(t0));
    return params;
}

double cpuSeconds() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(ru.ru_utime) + s(ru.ru_stime);
}

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// ---- RunRecorder -------------------------------------------------------------------------

void RunRecorder::restart() {
    queries.clear();
    files.clear();
    current_.clear();
    progressCalls_ = 0;
    heapPeak = heapInUse();
}

void RunRecorder::sample() {
    heapPeak = std::max(heapPeak, heapInUse());
}

void RunRecorder::fileStarted(const engine::FileListEntry& entry) {
    current_ = entry.arquivo;
    started_ = std::chrono::steady_clock::now();
}

void RunRecorder::fileFinished(const engine::FileListEntry& entry) {
    sample();
    files.push_back({entry.arquivo, entry.registros, since(started_)});
}

void RunRecorder::rowsProgress(size_t, size_t) {
    if (++progressCalls_ % 1000 == 0) sample();
}

void RunRecorder::queryOpened(std::string_view sql, const fb::Params& params) {
    sample();
    queries.push_back({current_, std::string(sql), params});
}

// ---- the floor ---------------------------------------------------------------------------

std::vector<FloorQuery> floor(fb::Connection& conn, const std::vector<RecordedQuery>& queries) {
    std::vector<FloorQuery> out;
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
            const int64_t units = next();
            return Value(Decimal{units, i()});
        }
        case 3:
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
            return Value(text);
    }
    throw std::runtime_error(fmt::format("tipo de parâmetro desconhecido: {}", kind));
}

}  // namespace

void saveQueries(const std::filesystem::path& path, const std::vector<RecordedQuery>& queries) {
    std::string out;
    for (const RecordedQuery& q : queries) {
        out += fmt::format("Q {} {} {}\n{}{}\n", q.file.size(), q.sql.size(), q.params.size(),
                           q.file, q.sql);
        for (const Value& p : q.params) {
            const std::string text = paramText(p);
            out += fmt::format("P {} {}\n{}\n", p.storage().index(), text.size(), text);
        }
    }
    std::ofstream f(path, std::ios::binary);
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
        if (end == std::string::npos || all[at] != letter) throw fail();
        std::istringstream in(all.substr(at + 1, end - at - 1));
        std::vector<size_t> n(count);
        for (size_t& x : n)
            if (!(in >> x)) throw fail();
        at = end + 1;
        return n;
    };
    auto bytes = [&](size_t n) {
        if (at + n + 1 > all.size() || all[at + n] != '\n') throw fail();
        std::string s = all.substr(at, n);
        at += n + 1;
        return s;
    };
    std::vector<RecordedQuery> queries;
    while (at < all.size()) {
        const auto h = header('Q', 3);
        RecordedQuery q;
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
