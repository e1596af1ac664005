// One INSERT prepared once and executed per row, counted in the generator's statistics. The
// demo's family sources share it.
#pragma once

#include <fmt/format.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "data/firebird.h"
#include "demo/generator.h"

namespace aplicmt::demo {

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

  private:
    static std::string sqlFor(std::string_view table,
                              std::initializer_list<std::string_view> cols) {
        std::string names, marks;
        for (auto c : cols) {
            names += (names.empty() ? "" : ", ") + std::string(c);
            marks += marks.empty() ? "?" : ", ?";
        }
        return fmt::format("INSERT INTO {} ({}) VALUES ({})", table, names, marks);
    }
    fb::Statement stmt_;
    GeneratorStats& stats_;
    std::string table_;
    size_t count_ = 0;
};

}  // namespace aplicmt::demo
