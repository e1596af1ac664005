// The two ledger files of a MENSAL run (May 2014, the city hall) on the demo municipality:
// LANCAMENTO_CONTABIL_DIARIO_TCE and MOVIMENTO_CONTA_CONTABIL_TCEMT written by their
// exporters, against the floor: the same source queries executed and fetched by a bare
// loop. Runs interleaved, best of five; the heap the run holds at its peak (sampled at every
// thousandth row) against the size of the files written.
//
//     bench_bank_ledger [SCALE] [FOLDER]     default scale 100, the temp folder
//
// The database (FOLDER/bench_banco_s<SCALE>.fdb) is generated on the first call and kept.
#include <fmt/format.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "bench/bench_common.h"
#include "data/base_dados.h"
#include "data/interaction.h"
#include "demo/demo_home.h"
#include "demo/generator.h"
#include "export/accounting/banco_contabil.h"
#include "export/engine/export_run.h"

using namespace aplicmt;
using namespace aplicmt::engine;
using namespace aplicmt::bench;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const int scale = argc > 1 ? std::atoi(argv[1]) : 100;
    const fs::path dir =
        argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "aplicmt-bench-banco";
    fs::create_directories(dir);
    const fb::ConnectParams params =
        demoDatabase(dir / fmt::format("bench_banco_s{}.fdb", scale), scale, "CONDIA_TCE");

    BaseDados dados(params, params);
    RecordingInteraction ui;
    RunRecorder medidor;
    ExportRun run(dados, ui, &medidor);
    const fs::path saida = dir / "saida";
    run.Caminho = saida.string();
    run.Pasta = "MENSAL (05 - MAIO)\\";
    fs::create_directories(run.outputFolder());
    run.PastaPrograma = dir;
    run.TipoPasta = "MENSAL";
    run.Ano = "2014";
    run.Mes = "05";
    run.Dia = "31";
    run.Entidade = "1";
    run.TipoContaCorrente = "CONTA";
    run.CheckXML.fill(GenerationType::Mensal, true);

    auto exporta = [&] {
        medidor.restart();
        run.CdsLog.clear();
        run.clearFileList();
        accounting::LANCAMENTO_CONTABIL_DIARIO_TCE(run);
        accounting::MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO(run);
    };
    // The floor: each file's query with the parameters it ran with, fetched row by row.
    size_t linhasPiso = 0;
    std::vector<RecordedQuery> consultas;
    auto piso = [&] {
        linhasPiso = 0;
        for (const FloorQuery& q : floor(dados.Conexao(), consultas)) linhasPiso += q.rows;
    };

    exporta();  // warms the page cache and learns the queries
    consultas = medidor.queries;
    piso();

    double melhorExporta = 1e9, melhorPiso = 1e9;
    size_t picoHeap = 0;
    for (int i = 0; i < 5; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        piso();
        melhorPiso = std::min(melhorPiso, since(t0));
        run.CdsGeral.clear();
        const size_t base = heapInUse();
        t0 = std::chrono::steady_clock::now();
        exporta();
        melhorExporta = std::min(melhorExporta, since(t0));
        picoHeap = std::max(picoHeap, medidor.heapPeak - base);
    }

    uintmax_t bytes = 0;
    for (const FileListEntry& f : run.LstArqs()) {
        const fs::path p = run.outputFolder() / f.arquivo;
        const uintmax_t b = fs::exists(p) ? fs::file_size(p) : 0;
        bytes += b;
        fmt::print("{}: {} records, {:.1f} MB\n", f.arquivo, f.registros, b / 1e6);
    }
    fmt::print("floor (the two queries, bare fetch): {} rows, {:.2f} s\n", linhasPiso, melhorPiso);
    fmt::print("exporters: {:.2f} s; ratio {:.2f} (target <= 1.5)\n", melhorExporta,
               melhorExporta / melhorPiso);
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    fmt::print(
        "heap held at the peak: {:.1f} MB = {:.2f} x the files (target <= 2); "
        "process peak RSS {:.0f} MB\n",
        picoHeap / 1e6, double(picoHeap) / double(std::max<uintmax_t>(bytes, 1)),
        ru.ru_maxrss / 1e3);
}
