// The LRF Cidadão files of the third bimester (every entity, the ten files with content) on the
// demo municipality, against the floor: the ten files' own queries, with their parameters,
// executed and fetched to the end by a bare loop that writes nothing. Interleaved rounds (run
// first in odd rounds, floor first in even ones), best of each, wall and CPU time.
//
//     bench_lrf [SCALE] [FOLDER] [ROUNDS]     default scale 100, the temp folder, 10
//
// The database (FOLDER/bench_lrf_s<SCALE>.fdb) is generated on the first call and kept; the
// files are written to FOLDER/lrf.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "lrf/lrf.h"

using namespace aplicmt;
using namespace aplicmt::bench;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const DemoBench b = demoBench(argc, argv, "lrf", 10, "DESPES");
    const int scale = b.scale, rounds = b.rounds;
    fs::create_directories(b.dir / "lrf");
    auto conn = fb::Connection::open(b.params);

    constexpr int kAno = 2014, kBimestre = 3;
    const lrf::Periodo periodo = lrf::periodoBimestre(kAno, kBimestre);
    std::vector<RecordedQuery> consultas;
    for (const std::string& nome : lrf::arquivos()) {
        if (lrf::semConteudo(nome)) continue;
        const lrf::Consulta c = lrf::consulta(nome, periodo, {});
        consultas.push_back({nome, c.sql, c.params});
    }
    lrf::Pedido pedido;
    pedido.pasta = b.dir / "lrf";
    pedido.ano = kAno;
    pedido.bimestre = kBimestre;
    pedido.escolhidos = lrf::arquivos();

    Best gera, piso;
    size_t linhas = 0;
    int criados = 0;
    auto rodaPiso = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuSeconds();
        const auto fetch = floor(*conn, consultas);
        piso.measure(t0, c0);
        linhas = 0;
        for (const auto& q : fetch) linhas += q.rows;
    };
    auto rodaGeracao = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuSeconds();
        const lrf::Resultado r = lrf::gera(*conn, pedido, {});
        gera.measure(t0, c0);
        criados = r.criados;
        if (r.interrompida) fmt::print("the run stopped: {}\n", r.erro);
    };
    rodaGeracao();  // warms the caches
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            rodaGeracao();
            rodaPiso();
        } else {
            rodaPiso();
            rodaGeracao();
        }
    }
    fmt::print(
        "LRF Cidadão, bimester {} of {} at scale {}: {} files, {} rows fetched, best of {}: run "
        "{:.3f} s wall / {:.3f} s CPU, floor {:.3f} s / {:.3f} s, ratio {:.2f} wall / {:.2f} "
        "CPU\n",
        kBimestre, kAno, scale, criados, linhas, rounds, gera.wall, gera.cpu, piso.wall, piso.cpu,
        gera.wall / piso.wall, gera.cpu / piso.cpu);
    return criados == static_cast<int>(consultas.size()) ? 0 : 1;
}
