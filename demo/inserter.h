// One INSERT prepared once and executed per row, counted in the generator's statistics. The
// demo's family sources share it.
#pragma once

#include <fmt/format.h>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

// A procurement number as the accounting system keeps it, NNNNNN/YY ("000103/14").
inline std::string numeroLicitacao(int numero, int ano = 2014) {
    return fmt::format("{:06}/{:02}", numero, ano % 100);
}

// One INSERT prepared once and executed per row.
class Inserter {
  public:
    Inserter(fb::Transaction& tr, GeneratorStats& stats, std::string_view table,
             std::initializer_list<std::string_view> cols)
        : stmt_(tr.prepare(sqlFor(table, cols))), stats_(stats), table_(table) {}
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;
    ~Inserter() {
        if (count_) stats_.rows.emplace_back(table_, count_);
    }
    void operator()(const fb::Params& values) {
        stmt_.execute(values);
        ++count_;
        if (stats_.progress) stats_.progress(table_, count_);
    }

    static std::string sqlFor(std::string_view table,
                              std::initializer_list<std::string_view> cols) {
        std::string names, marks;
        for (auto c : cols) {
            names += (names.empty() ? "" : ", ") + std::string(c);
            marks += marks.empty() ? "?" : ", ?";
        }
        return fmt::format("INSERT INTO {} ({}) VALUES ({})", table, names, marks);
    }

  private:
    fb::Statement stmt_;
    GeneratorStats& stats_;
    std::string table_;
    size_t count_ = 0;
};

// The few rows a family source writes one by one, and the rows its own statements add, counted
// per table; the counts go to the generator's statistics with report().
class RowWriter {
  public:
    RowWriter(fb::Transaction& tr, GeneratorStats& stats) : tr_(tr), stats_(stats) {}

  protected:
    void insert(std::string_view table, std::initializer_list<std::string_view> cols,
                const fb::Params& values) {
        tr_.execute(Inserter::sqlFor(table, cols), values);
        count(table, 1);
    }
    // Rows a statement of the source's own added to `table`.
    void count(std::string_view table, uint64_t n) {
        size_t& total = counts_[std::string(table)];
        total += static_cast<size_t>(n);
        if (stats_.progress) stats_.progress(std::string(table), total);
    }
    // The first column of the first row as an integer; 0 for none or null.
    int64_t one(std::string_view sql, const fb::Params& p = {}) {
        const auto rows = tr_.query(sql, p);
        return rows.empty() || rows[0][0].isNull() ? 0 : rows[0][0].asInt();
    }
    void report() {
        for (const auto& [table, n] : counts_) stats_.rows.emplace_back(table, n);
        counts_.clear();
    }

    fb::Transaction& tr_;
    GeneratorStats& stats_;

  private:
    std::map<std::string, size_t> counts_;
};

// A day of the demo's year (of May unless told) and an amount in cents.
inline Value dia(int d, int m = 5) {
    return Value(Date{2014, m, d});
}
inline Value reais(int64_t centavos) {
    return Value(Decimal{centavos, 2});
}

}  // namespace aplicmt::demo
