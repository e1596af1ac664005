// The procurement files of a TEMPESTIVO run (15/05/2014, the city hall) on the demo
// municipality, with one more pregão sent on that date: ITENS items, five suppliers bidding
// three rounds for each. Every registered TEMPESTIVO exporter runs in the run's order (the
// reference checks read the files written before them); the lots, items and bids files are
// set against their floor: the queries they opened, with the parameters they ran with,
// executed and fetched by a bare loop. Interleaved, best of five.
//
//     bench_licitacao [SCALE] [ITENS] [FOLDER]     default 10, 2000, the temp folder
//
// The database (FOLDER/bench_licitacao_s<SCALE>_i<ITENS>.fdb) is made on the first call and kept.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "bench/bench_common.h"
#include "data/base_dados.h"
#include "data/interaction.h"
#include "demo/court_tables.h"
#include "export/engine/export_run.h"
#include "export/engine/registry.h"
#include "export/exportadores.h"

using namespace aplicmt;
using namespace aplicmt::engine;
using namespace aplicmt::bench;
namespace fs = std::filesystem;

namespace {

// Only these nine files are set against their floor; every other Tempestivo exporter still runs in
// exporta, since later reference checks read what earlier ones wrote, but its queries and timings
// are dropped.
const std::set<std::string> kArquivos = {"PROC_LICIT_LOTE.XML",
                                         "CANCELAMENTO_PROC_LICIT_LOTE.XML",
                                         "ITEM_PROC_LICIT.XML",
                                         "CANCELAMENTO_ITEM_PROC_LICIT.XML",
                                         "PARTICIPANTE_PROC_LICIT.XML",
                                         "PARTICIPANTE_PROC_LICIT_CERTID.XML",
                                         "PARTICIPACAO_PROC_LICIT_ITEM.XML",
                                         "PARTICIPACAO_PROC_LICIT_LOTE.XML",
                                         "SUBCONTRATACAO_PROC_LICIT.XML"};

// The large pregão: procurement 9000 of the city hall, sent on the date.
void pregaoGrande(fb::Connection& conn, int itens) {
    // Makes the insertion happen once per database: a kept file that already has procurement 9000
    // is left as it is. The database name carries ITENS, so a different item count gets its own
    // file.
    if (!conn.query("SELECT 1 FROM CADLIC WHERE NUMLIC = 9000").empty()) return;
    fb::Transaction tr = conn.begin();
    // The sending date bound to DTENVIO_TCE; the procurement's other dates (1 April, 20 April, 10
    // May, and publication on 2 April) all fall before it.
    const Value data(Date{2014, 5, 15});
    tr.execute(
        "INSERT INTO CADLIC (NUMLIC, EMPRESA, PROCLIC, DATAE, DTENVIO_TCE, LICIT, DISCR7, COMP, "
        "DTENV, DTHOM, MICROEMPRESA, CODCCUSTO, NUMPRO) VALUES (9000, 1, '009000', ?, ?, "
        "'PREGÃO PRESENCIAL', 'Menor Preco por Item', 3, ?, ?, 1, 1, 9000)",
        {Value(Date{2014, 4, 1}), data, Value(Date{2014, 4, 20}), Value(Date{2014, 5, 10})});
    tr.execute(
        "INSERT INTO PUBLICLIC (NUMLIC, SITUACAOTCE, DTPUB, HORPUB) VALUES (9000, 1, ?, '09:00')",
        {Value(Date{2014, 4, 2})});
    tr.execute("INSERT INTO CADLIC_SESSAO (NUMLIC, SESSAO) VALUES (9000, 1)");
    // Each statement is prepared once and executed per item or per bid; for ITENS 2000 that is
    // 2000 items, 10000 proposals, 10000 opening prices, 30000 bids and 10000 final prices.
    fb::Statement item = tr.prepare(
        "INSERT INTO CADPROLIC (NUMLIC, ITEM, ITEM_AG, CADPRO, QUAN1, VAMED1, VATOMED1, "
        "ELEMENTO, DESDOBRO, CODCCUSTO) VALUES (9000, ?, ?, '001.0001', 10, 5, 50, '30', '07', 1)");
    fb::Statement proposta = tr.prepare(
        "INSERT INTO CADPRO_PROPOSTA (NUMLIC, SESSAO, CODIF, ITEMP, ITEM, QUAN1) VALUES (9000, 1, "
        "?, ?, ?, 10)");
    fb::Statement inicial = tr.prepare(
        "INSERT INTO CADPRO (NUMLIC, SESSAO, CODIF, ITEMP, VATO1) VALUES (9000, 1, ?, ?, ?)");
    fb::Statement lance = tr.prepare(
        "INSERT INTO CADPRO_LANCE (NUMLIC, SESSAO, CODIF, ITEMP, RODADA, VATOL) VALUES (9000, 1, "
        "?, ?, ?, ?)");
    fb::Statement final = tr.prepare(
        "INSERT INTO CADPRO_FINAL (NUMLIC, ULT_SESSAO, CODIF, ITEMP, SUBEM, VATOF) VALUES (9000, "
        "1, ?, ?, ?, ?)");
    // Five suppliers, codes 1 to 5, each registered in session 1 with status 'A' and also in
    // PROLIC.
    for (int codif = 1; codif <= 5; ++codif) {
        tr.execute("INSERT INTO PROLICS (NUMLIC, SESSAO, CODIF, STATUS) VALUES (9000, 1, ?, 'A')",
                   {Value(codif)});
        tr.execute("INSERT INTO PROLIC (NUMLIC, CODIF) VALUES (9000, ?)", {Value(codif)});
    }
    for (int n = 1; n <= itens; ++n) {
        item.execute({Value(n), Value(n)});
        for (int codif = 1; codif <= 5; ++codif) {
            // Example for codif 2 and n 10: base is 5000 + 20 + 3 = 5023, so the opening price is
            // 5323.00, the rounds bid 5223.00, 5123.00 and 5023.00, and the final price is
            // 5023.00; Decimal with scale 2 takes the amount in hundredths.
            const int64_t base = 5000 + 10 * codif + n % 7;
            proposta.execute({Value(codif), Value(n), Value(n)});
            inicial.execute({Value(codif), Value(n), Value(Decimal{(base + 300) * 100, 2})});
            for (int r = 1; r <= 3; ++r)
                lance.execute({Value(codif), Value(n), Value(r),
                               Value(Decimal{(base + 100 * (3 - r)) * 100, 2})});
            // Only supplier 1 has SUBEM "1"; the other four have "0".
            final.execute({Value(codif), Value(n), Value(codif == 1 ? "1" : "0"),
                           Value(Decimal{base * 100, 2})});
        }
    }
    tr.commit();
}

}  // namespace

int main(int argc, char** argv) {
    // std::atoi gives 0 for text that is not a number.
    const int scale = argc > 1 ? std::atoi(argv[1]) : 10;
    const int itens = argc > 2 ? std::atoi(argv[2]) : 2000;
    const fs::path dir =
        argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / "aplicmt-bench-licitacao";
    fs::create_directories(dir);
    const fb::ConnectParams params = demoDatabase(
        dir / fmt::format("bench_licitacao_s{}_i{}.fdb", scale, itens), scale, "CADPRO_FINAL");
    BaseDados dados(params, params);
    pregaoGrande(dados.Conexao(), itens);

    registerExporters();
    RecordingInteraction ui;
    RunRecorder medidor;
    ExportRun run(dados, ui, &medidor);
    run.Caminho = (dir / "saida").string();
    run.Pasta = "TEMPESTIVO\\";
    // The exporters write into outputFolder(), which is made here once, before any run.
    fs::create_directories(run.outputFolder());
    run.PastaPrograma = dir;
    run.PathAplic = (dir / "aplic").string();
    demo::writeCourtTables(2014, run.PathAplic);
    run.TipoPasta = "TEMPESTIVO";
    run.Ano = "2014";
    run.Mes = "05";
    run.Dia = "15";
    run.DTemp = "15.05.2014";
    run.Entidade = "1";
    run.CheckFazComErros = true;
    run.CheckXML.fill(GenerationType::Tempestivo, true);

    // Each pass starts from the same state: the recorder is restarted and the log, file list and
    // caches are emptied. Then every file in the Tempestivo catalogue order whose name has a
    // registered exporter is written, and the rest are skipped.
    auto exporta = [&] {
        medidor.restart();
        run.CdsLog.clear();
        run.clearFileList();
        run.clearCaches();
        for (const CatalogueFile* f : exporterOrder(GenerationType::Tempestivo))
            if (Exporter e = exporterRegistry().find(exporterName(*f))) e(run);
    };
    std::vector<RecordedQuery> nossas;
    // Runs the nine files' recorded queries, with their recorded parameters, on the same
    // connection the run uses.
    auto piso = [&] { return floor(dados.Conexao(), nossas); };

    exporta();  // warms the page cache and learns the queries
    // Keeps the queries of the nine files, in the order the warm run issued them.
    for (const RecordedQuery& q : medidor.queries)
        if (kArquivos.count(q.file)) nossas.push_back(q);
    std::map<std::string, size_t> consultas;
    // The number of queries per file, shown in the table's queries column.
    for (const RecordedQuery& q : nossas) ++consultas[q.file];

    std::map<std::string, double> melhorRun, melhorPiso;
    std::map<std::string, size_t> linhasPiso;
    std::map<std::string, int> registros;
    // 1e9 serves as the starting value for the minimums.
    double totalRun = 1e9, totalPiso = 1e9;
    // Each round times the floor and then a whole run; per file and in total, the best of the five
    // is kept.
    for (int i = 0; i < 5; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        std::map<std::string, double> porArquivo;
        for (const FloorQuery& q : piso()) {
            porArquivo[q.file] += q.seconds;
            linhasPiso[q.file] = q.rows;
        }
        // The floor's total is the wall time of the whole pass, timed around piso() and the
        // summing loop.
        totalPiso = std::min(totalPiso, since(t0));
        for (auto& [f, s] : porArquivo)
            melhorPiso[f] = std::min(melhorPiso.count(f) ? melhorPiso[f] : 1e9, s);
        // exporta writes every Tempestivo file, but only the nine files' timings enter soma.
        exporta();
        double soma = 0;
        for (const FileTiming& t : medidor.files) {
            if (!kArquivos.count(t.file)) continue;
            melhorRun[t.file] =
                std::min(melhorRun.count(t.file) ? melhorRun[t.file] : 1e9, t.seconds);
            registros[t.file] = t.rows;
            soma += t.seconds;
        }
        // totalRun is the best round's sum, not the sum of each file's best; totalPiso is likewise
        // a whole round's time.
        totalRun = std::min(totalRun, soma);
    }

    fmt::print("scale {}, a pregão of {} items and 5 suppliers on the date\n", scale, itens);
    fmt::print("{:<36} {:>7} {:>8} {:>9} {:>9} {:>6}\n", "file", "rows", "queries", "run s",
               "floor s", "ratio");
    // kArquivos is a std::set, so the table lists the files in alphabetical order.
    for (const std::string& f : kArquivos) {
        const double r = melhorRun[f], p = melhorPiso[f];
        // operator[] yields 0 for a file that was never timed or had no query; a floor of 0 prints
        // a ratio of 0 instead of dividing.
        fmt::print("{:<36} {:>7} {:>8} {:>9.3f} {:>9.3f} {:>6.2f}\n", f, registros[f], consultas[f],
                   r, p, p > 0 ? r / p : 0.0);
    }
    fmt::print("the nine files: run {:.3f} s, floor {:.3f} s, ratio {:.2f}\n", totalRun, totalPiso,
               totalRun / totalPiso);
}
