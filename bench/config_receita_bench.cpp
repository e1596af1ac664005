// Opening the revenue code mapping on the demo municipality: the three pages, the descriptions
// and the deduction class read into their working copies, against the floor: the same
// statements executed and fetched by a bare loop. Interleaved rounds, best of each.
//
//     bench_config_receita [SCALE] [FOLDER] [ROUNDS]     default scale 100, the temp folder, 20
//
// The database (FOLDER/bench_receita_s<SCALE>.fdb) is generated on the first call and kept.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "bench/bench_common.h"
#include "data/interaction.h"
#include "registers/config_receita.h"

using namespace aplicmt;
using namespace aplicmt::bench;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const DemoBench b = demoBench(argc, argv, "receita", 20, "RECEIT");
    const int scale = b.scale, rounds = b.rounds;
    auto conn = fb::Connection::open(b.params);
    std::vector<RecordedQuery> consultas;
    for (const auto& sql : registers::ConfigReceita::consultasAbertura())
        consultas.push_back({"abertura", sql, {}});

    Best abre, piso;
    size_t linhas = 0, anulacoes = 0;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = cpuSeconds();
        const auto fetch = floor(*conn, consultas);
        piso.measure(t0, c0);
        linhas = 0;
        for (const auto& q : fetch) linhas += q.rows;

        RecordingInteraction ui;
        t0 = std::chrono::steady_clock::now();
        c0 = cpuSeconds();
        registers::ConfigReceita c(*conn, ui);
        if (!c.abrir()) {
            fmt::print("the demo has no deduction class\n");
            return 1;
        }
        abre.measure(t0, c0);
        anulacoes = c.tabela(registers::PaginaReceita::Anulacao).rowCount();
    }
    fmt::print(
        "revenue mapping at scale {}: {} rows fetched ({} cancellations), best of {}: opening "
        "{:.3f} s wall / {:.3f} s CPU, floor {:.3f} s / {:.3f} s, ratio {:.2f} wall / {:.2f} CPU\n",
        scale, linhas, anulacoes, rounds, abre.wall, abre.cpu, piso.wall, piso.cpu,
        abre.wall / piso.wall, abre.cpu / piso.cpu);
    return 0;
}
