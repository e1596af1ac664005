// A whole MENSAL run (May 2014, the city hall, every built exporter selected, as `aplicmt
// export --type mensal --month 05` makes it) against the floor: the exporters' own queries,
// with the parameters they ran with, executed and fetched to the end by a bare loop that
// writes nothing. Per scale: a first run that warms the caches and records the queries, then
// rounds in which run and floor alternate (run first in odd rounds, floor first in even ones).
//
//     bench_run [--rounds N] [--json PATH] [--packet-json PATH] [--work DIR] SCALE=HOME...
//
// HOME is a demo home (`aplicmt demo --home HOME --scale SCALE`). Each measurement is a
// process of its own (this program called back as `run` or `floor`), so that its CPU time
// and peak RSS belong to it alone.
#include <fmt/format.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "data/base_dados.h"
#include "data/config.h"
#include "data/interaction.h"
#include "export/accounting/accounting.h"
#include "export/accounting/receita.h"
#include "export/engine/run_driver.h"
#include "export/exportadores.h"
#include "tests/accounting/referencia/movimento_referencia.h"

// The process's environment, passed to posix_spawn so each child sees the same variables,
// BENCH_WORK among them.
extern char** environ;

using namespace aplicmt;
using namespace aplicmt::bench;
using namespace aplicmt::engine;
namespace fs = std::filesystem;

namespace {

// ---- the measured processes ----------------------------------------------------------------
// Each writes its figures to a text file, one per line: "wall S", "cpu S", "heap BYTES",
// "file NAME\tROWS\tSECONDS\tBYTES", "query FILE\tROWS\tSECONDS".

int childRun(const fs::path& home, const fs::path& out, const fs::path& queriesPath,
             const fs::path& resultPath) {
    // Each child finds its configuration through the demo home given on its command line.
    setProgramFolder(home);
    auto dm = BaseDados::fromConfig();
    // Opens the connection before timing, so connecting is not counted in the run.
    dm->Conexao();
    registerExporters();
    RecordingInteraction ui;  // every question answered no, as the command line's default
    RunRecorder recorder;
    RunDriver driver(*dm, ui, &recorder);
    accounting::instalaConfrontos(driver);
    ExportForm form;
    form.ComboTIPO = static_cast<int>(GenerationType::Mensal);
    form.CbMes = 4;
    form.ComboTIPOChange();
    fs::create_directories(out);
    form.EdtLocal = out.string();
    // The run is for the first entity that itensEntidade lists.
    form.cbent = itensEntidade(*dm).front();

    // The recorder is restarted and the heap is read just before the timed call, so files, queries
    // and heap peak belong to this run; the peak is written as a difference from heapBase.
    recorder.restart();
    const size_t heapBase = heapInUse();
    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const RunResult r = driver.BtnConfirmaClick(form);
    const double wall = since(t0), cpu = cpuSeconds() - cpu0;
    // A run that ends early still writes its figures; only the message goes to stderr.
    if (r.outcome != RunResult::Outcome::Completed && r.message)
        fmt::print(stderr, "bench_run: the run ended early: {}\n", r.message->text);

    // heapfile may be empty, giving the line "heapfile " that the parent reads as an empty name;
    // outcome and exit code are written as integers.
    std::string text = fmt::format("wall {}\ncpu {}\nheap {}\nheapfile {}\noutcome {}\nexit {}\n",
                                   wall, cpu, recorder.heapPeak - heapBase, recorder.heapPeakFile,
                                   static_cast<int>(r.outcome), exitCode(r));
    const fs::path folder = driver.run().outputFolder();
    for (const FileTiming& f : recorder.files) {
        std::error_code ec;
        // The error_code overload is used, so a file that is not on disk counts as 0 bytes instead
        // of throwing.
        const uintmax_t bytes = fs::file_size(folder / f.file, ec);
        text += fmt::format("file {}\t{}\t{}\t{}\t{}\n", f.file, f.rows, f.seconds, ec ? 0 : bytes,
                            f.cpu);
    }
    std::ofstream(resultPath) << text;
    // Only the warm-up run gets a queries path; the measured runs pass an empty one and save
    // nothing.
    if (!queriesPath.empty()) saveQueries(queriesPath, recorder.queries);
    // Exits with 1 for a run that did not complete; the parent accepts 0 and 1 and treats only
    // higher codes or a signal as failure.
    return r.outcome == RunResult::Outcome::Completed ? 0 : 1;
}

// Times nothing but floor() over the queries the warm-up run saved; loading them and connecting
// happen before the clock starts.
int childFloor(const fs::path& home, const fs::path& queriesPath, const fs::path& resultPath) {
    setProgramFolder(home);
    auto dm = BaseDados::fromConfig();
    fb::Connection& conn = dm->Conexao();
    const std::vector<RecordedQuery> queries = loadQueries(queriesPath);
    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<FloorQuery> result = floor(conn, queries);
    const double wall = since(t0), cpu = cpuSeconds() - cpu0;
    std::string text = fmt::format("wall {}\ncpu {}\n", wall, cpu);
    for (const FloorQuery& q : result)
        text += fmt::format("query {}\t{}\t{}\n", q.file, q.rows, q.seconds);
    std::ofstream(resultPath) << text;
    return 0;
}

// What the exporters read outside their queries, which the scan floor must read as well: the
// ledger movement reads the year's entries once (the month's own and those before it, for the
// previous balances) and the chart's side and eight levels of each account; the
// reconciliation reads through a procedure the tables behind it.
const std::vector<std::pair<std::string, TableNeed>>& lookUps() {
    // Pairs of file name and table need, which scanPlan adds to the reads it derives from the
    // recorded queries; a file may appear more than once.
    static const std::vector<std::pair<std::string, TableNeed>> l{
        {"MOVIMENTO_CONTA_CONTABIL_TCEMT.XML",
         {"CONDIA_TCE", {"UG", "BALCO", "DATAE", "IE", "DEBIT", "CREDI", "ESTORNO"}, ""}},
        {"MOVIMENTO_CONTA_CONTABIL_TCEMT.XML",
         {"CONPLA_TCE", {"BALCO", "D_C", "N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8"}, ""}},
        // The reconciliation's rows come from the database's procedure CONCILIA: the pending
        // items and the treasury book it reads.
        {"CONCILIACAO_BANCARIA.XML",
         {"CONCILIA_ITEM",
          {"CONTA", "DTLAN", "GRUPO", "CHEQN", "DEBIT", "CREDI", "NOME", "DTBAIXA"},
          ""}},
        {"CONCILIACAO_BANCARIA.XML", {"ORDCAI", {"CONTA", "DTLAN", "DEBIT", "CREDI"}, ""}}};
    return l;
}

// The scan floor: each table the run reads, once, with the columns and the period its
// queries need; then the same per file. Lines "scan FILE\tTABLE\tROWS\tSECONDS".
int childScan(const fs::path& home, const fs::path& queriesPath, const fs::path& resultPath) {
    setProgramFolder(home);
    auto dm = BaseDados::fromConfig();
    fb::Connection& conn = dm->Conexao();
    const std::vector<RecordedQuery> queries = loadQueries(queriesPath);
    // The plan comes from three inputs: the recorded queries, the columns of every table they read
    // (looked up through the connection), and the look-ups above.
    const ScanPlan plan = scanPlan(queries, tableColumns(conn, tablesRead(queries)), lookUps());
    // May 2014, the month the run covers.
    const fb::Params maio{Value(Date{2014, 5, 1}), Value(Date{2014, 6, 1})};
    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    // Only scanFloor is timed; the plan is built before the clock starts.
    const std::vector<ScanFigure> result = scanFloor(conn, plan, maio);
    const double wall = since(t0), cpu = cpuSeconds() - cpu0;
    std::string text = fmt::format("wall {}\ncpu {}\n", wall, cpu);
    // Writes five tab-separated fields after "scan". The parent sums them per file, and the
    // entries with an empty file name are the run-wide reads it reports as the scan floor.
    for (const ScanFigure& f : result)
        text += fmt::format("scan {}\t{}\t{}\t{}\t{}\n", f.file, f.table, f.rows, f.seconds, f.cpu);
    std::ofstream(resultPath) << text;
    return 0;
}

// The ledger-movement file of May against the plain query of its description (both writers,
// the city hall and every entity): byte for byte, and the same log.
int childReference(const fs::path& home, const fs::path& work) {
    setProgramFolder(home);
    auto dm = BaseDados::fromConfig();
    registerExporters();
    RecordingInteraction ui;
    ExportRun run(*dm, ui);
    // The year comes from MEXER in the first row of CADCLI; at(0) throws when the query returns no
    // row, which main reports with exit code 2.
    run.Ano = dm->Conexao().query("SELECT MEXER FROM CADCLI").at(0)[0].asString();
    run.TipoPasta = "MENSAL";
    run.Mes = "05";
    run.Pasta = "MENSAL (05 - MAIO)\\";
    run.PastaPrograma = work;
    run.Desenvolvedor = true;
    run.CheckXML.fill(GenerationType::Mensal, true);
    int falhas = 0;
    // Four comparisons: entities "1" and "0", each with the new and the old writer, each in its
    // own folder under work.
    for (const char* entidade : {"1", "0"}) {
        for (const bool antigo : {false, true}) {
            run.Entidade = entidade;
            const auto t0 = std::chrono::steady_clock::now();
            const std::string d = accounting::diferencasDaReferencia(
                run, antigo, work / fmt::format("ref-{}-{}", entidade, antigo ? "antigo" : "novo"));
            fmt::print("  {} generator, entity {}: {} ({:.1f} s for both)\n",
                       antigo ? "old" : "new", entidade, d.empty() ? "identical" : d, since(t0));
            // Any non-empty difference counts as a failure and makes the exit code 1.
            falhas += !d.empty();
        }
    }
    return falhas ? 1 : 0;
}

// ---- the parent ------------------------------------------------------------------------------

struct FileFigure {
    // One "file" or "query" line as spawn parses it; a query line carries no bytes or CPU, so
    // those stay 0.
    std::string file;
    int rows = 0;
    double seconds = 0, cpu = 0;
    uintmax_t bytes = 0;
};

// The figures of one child process: its result file as parsed by spawn, plus the peak RSS that
// wait4 reports.
struct Measure {
    double wall = 0, cpu = 0;
    size_t heap = 0;
    std::string heapFile;  // run: the file in hand at the heap's peak
    long maxRssKb = 0;
    int exit = 0;
    std::vector<FileFigure> files;              // run: the files; floor: per query
    std::map<std::string, double> floorByFile;  // floor: seconds of each file's queries
    // floor: the rows fetched by all queries together.
    size_t floorRows = 0;
    // scan: seconds of the run's reads (file "") and of each file's, and the tables read.
    std::map<std::string, double> scanByFile, scanCpuByFile;
    std::map<std::string, size_t> scanRowsByFile;
    std::vector<std::string> scanTables;
    // scan: the rows of the run-wide reads only.
    size_t scanRows = 0;
};

// Runs this program again as a child through /proc/self/exe, with argv[0] "bench_run" and args
// after it. It waits for the child with wait4 to get that child's own resource usage, then reads
// the result file the child wrote. Exit codes 0 and 1 are accepted; anything higher, or death by a
// signal, throws.
Measure spawn(const std::vector<std::string>& args, const fs::path& resultPath) {
    // posix_spawn takes non-const char pointers; the strings in args outlive the call, and the
    // list ends with a null pointer.
    std::vector<char*> argv{const_cast<char*>("bench_run")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("não foi possível iniciar " + args.front());
    int status = 0;
    struct rusage ru {};
    if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        throw std::runtime_error(fmt::format("{} {} falhou", args[0], args[1]));

    Measure m;
    // On Linux ru_maxrss is in kilobytes and gives the child's peak resident set.
    m.maxRssKb = ru.ru_maxrss;
    std::ifstream in(resultPath);
    std::string line;
    while (std::getline(in, line)) {
        // The key is the text before the first space. A line without a space gives npos, and npos
        // + 1 wraps to 0, so rest is then the whole line; heapfile checks for that case.
        const size_t sp = line.find(' ');
        const std::string key = line.substr(0, sp), rest = line.substr(sp + 1);
        if (key == "wall") m.wall = std::stod(rest);
        if (key == "cpu") m.cpu = std::stod(rest);
        if (key == "heap") m.heap = std::stoull(rest);
        if (key == "heapfile") m.heapFile = sp == std::string::npos ? "" : rest;
        if (key == "exit") m.exit = std::stoi(rest);
        // Scan lines add up per file; those with an empty file name are the run-wide reads, which
        // are also listed as tables and summed into scanRows.
        if (key == "scan") {
            std::istringstream fields(rest);
            std::string file, table, rows, seconds, cpu;
            std::getline(fields, file, '\t');
            std::getline(fields, table, '\t');
            std::getline(fields, rows, '\t');
            std::getline(fields, seconds, '\t');
            std::getline(fields, cpu, '\t');
            m.scanByFile[file] += std::stod(seconds);
            m.scanRowsByFile[file] += std::stoull(rows);
            m.scanCpuByFile[file] += std::stod(cpu);
            if (file.empty()) {
                m.scanTables.push_back(
                    fmt::format("{} {} rows {:.3f} s", table, rows, std::stod(seconds)));
                m.scanRows += std::stoull(rows);
            }
        }
        // File and query lines share one parser; a query line has three fields, so bytes and cpu
        // come out empty and stay 0.
        if (key == "file" || key == "query") {
            std::istringstream fields(rest);
            FileFigure f;
            std::string rows, seconds, bytes, cpu;
            std::getline(fields, f.file, '\t');
            std::getline(fields, rows, '\t');
            std::getline(fields, seconds, '\t');
            std::getline(fields, bytes, '\t');
            std::getline(fields, cpu, '\t');
            f.cpu = cpu.empty() ? 0 : std::stod(cpu);
            f.rows = std::stoi(rows);
            f.seconds = std::stod(seconds);
            f.bytes = bytes.empty() ? 0 : std::stoull(bytes);
            if (key == "query") {
                m.floorByFile[f.file] += f.seconds;
                m.floorRows += static_cast<size_t>(f.rows);
            }
            // In a floor Measure, files holds one entry per query, which is why its size is
            // printed as the number of queries.
            m.files.push_back(std::move(f));
        }
    }
    return m;
}

// Takes the vector by value and sorts the copy, returning 0 when there are no values. Example: {3,
// 1, 2} gives 2, and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Returns the 1, 5 and 15 minute load averages, or an empty list when getloadavg returns fewer
// than three, which the callers take as no sample.
std::vector<double> loads() {
    double l[3] = {0, 0, 0};
    if (getloadavg(l, 3) < 3) return {};
    return {l[0], l[1], l[2]};
}

// Everything measured at one scale: the raw measures of each kind and the per-file medians worked
// out in main for the comparisons between scales.
struct Scale {
    int scale = 0;
    fs::path home;
    std::vector<Measure> runs, floors, scans;
    std::map<std::string, std::pair<double, double>> perFile;  // medians: run, floor
    std::map<std::string, double> cpuByFile;                   // median CPU time in the run
    std::map<std::string, size_t> rowsByFile;  // rows its scan floor reads (else its own rows)
};

std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20)
            out += fmt::format("\\u{:04x}", c);
        else
            out += c;
    }
    return out + "\"";
}

// The folder the figures call $BENCH_WORK: the variable's, or, when bench_run is called by
// hand without it, the folder above --work (where run.sh keeps the homes beside the runs).
std::string pastaDeTrabalho;

// A path as the figures file keeps it: the work folder as $BENCH_WORK and the current folder
// left out, so the committed figures name no one machine's folders.
std::string semPastaDaMaquina(std::string texto) {
    // Replaces every occurrence of a folder with a name, scanning on from just past the inserted
    // name so it is not searched again; an empty folder is skipped, since find would match it at
    // every position without end.
    auto troca = [&texto](std::string pasta, std::string_view nome) {
        if (pasta.empty()) return;
        for (size_t i = texto.find(pasta); i != std::string::npos; i = texto.find(pasta, i)) {
            texto.replace(i, pasta.size(), nome);
            i += nome.size();
        }
    };
    // The trailing slashes of the work folder are dropped next, but a lone "/" is kept.
    std::string trabalho = pastaDeTrabalho;
    while (trabalho.size() > 1 && trabalho.back() == '/') trabalho.pop_back();
    // The work folder is replaced first, then the current folder with its slash; with current
    // folder /src/aplic, "/src/aplic/bench/results.json" becomes "bench/results.json".
    troca(trabalho, "$BENCH_WORK");
    std::error_code erro;
    const std::string atual = std::filesystem::current_path(erro).string();
    // Skipped when the current folder cannot be read or is the root.
    if (!erro && atual != "/") troca(atual + "/", "");
    return texto;
}

std::vector<std::string> jsonStrings(const std::vector<std::string>& v) {
    std::vector<std::string> out;
    for (const std::string& x : v) out.push_back(jsonString(x));
    return out;
}

// Formats numbers into a JSON list with a format chosen at run time, three decimals by default:
// {1.5, 2} gives "[1.500, 2.000]".
std::string jsonList(const std::vector<double>& v, const char* format = "{:.3f}") {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i)
        out += (i ? ", " : "") + fmt::format(fmt::runtime(format), v[i]);
    return out + "]";
}

// Maps each Measure through f and converts the result to double, so wall, CPU, heap and RSS
// figures can all go through median and jsonList.
template <class F>
std::vector<double> each(const std::vector<Measure>& ms, F f) {
    std::vector<double> out;
    for (const Measure& m : ms) out.push_back(static_cast<double>(f(m)));
    return out;
}

// 64 is the sysexits code for a usage error.
int usage() {
    fmt::print(stderr,
               "usage: bench_run [--rounds N] [--json PATH] [--packet-json PATH] [--work DIR] "
               "SCALE=HOME...\n");
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // A child is recognised by its first word and exact argument count; anything else is the
        // parent's command line. A child's exception becomes exit code 2, which spawn in the
        // parent treats as failure.
        if (args.size() == 5 && args[0] == "run")
            return childRun(args[1], args[2], args[3], args[4]);
        if (args.size() == 4 && args[0] == "floor") return childFloor(args[1], args[2], args[3]);
        if (args.size() == 4 && args[0] == "scan") return childScan(args[1], args[2], args[3]);
        if (args.size() == 3 && args[0] == "reference") return childReference(args[1], args[2]);
    } catch (const std::exception& e) {
        fmt::print(stderr, "bench_run {}: {}\n", args[0], e.what());
        return 2;
    }

    // Parent defaults: three rounds, the figures written to bench/results.json, and the work
    // folder in the system's temp folder.
    int rounds = 3;
    fs::path jsonPath = "bench/results.json", packetJson,
             work = fs::temp_directory_path() / "aplicmt-bench-run";
    std::vector<Scale> scales;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        // At least one round is run; atoi turns text that is not a number into 0, which becomes 1.
        if (args[i] == "--rounds" && hasValue)
            rounds = std::max(1, std::atoi(args[++i].c_str()));
        else if (args[i] == "--json" && hasValue)
            jsonPath = args[++i];
        else if (args[i] == "--packet-json" && hasValue)
            packetJson = args[++i];
        else if (args[i] == "--work" && hasValue)
            work = args[++i];
        else if (const size_t eq = args[i].find('='); eq != std::string::npos && eq > 0) {
            // SCALE=HOME: the equals sign must not come first, and a scale that is not a number
            // becomes 0 through atoi.
            Scale s;
            s.scale = std::atoi(args[i].substr(0, eq).c_str());
            s.home = args[i].substr(eq + 1);
            scales.push_back(std::move(s));
        } else
            return usage();
    }
    if (scales.empty()) return usage();
    if (const char* variavel = std::getenv("BENCH_WORK"))
        pastaDeTrabalho = variavel;
    else
        pastaDeTrabalho = fs::absolute(work).parent_path().string();
    fs::create_directories(work);

    std::vector<double> loadSamples;
    // Takes a 1-minute load sample before each child, so loadavg_1min_samples has one value per
    // measure whenever the load can be read.
    auto sampleLoad = [&] {
        if (auto l = loads(); !l.empty()) loadSamples.push_back(l[0]);
    };
    const std::vector<double> loadStart = loads();
    // Each scale uses the same three paths in every round: out is rewritten by each run, the
    // queries file only by the warm-up, and the result file by every child in turn, read by spawn
    // before the next one starts.
    auto paths = [&](const Scale& s) {
        const std::string tag = std::to_string(s.scale);
        return std::tuple{work / ("out-s" + tag), work / ("queries-s" + tag + ".txt"),
                          work / ("result-s" + tag + ".txt")};
    };
    // learn passes the queries path; otherwise an empty argument is passed, so the child saves
    // nothing and the warm-up's queries stay.
    auto measureRun = [&](const Scale& s, bool learn) {
        const auto [out, queries, result] = paths(s);
        sampleLoad();
        return spawn(
            {"run", s.home.string(), out.string(), learn ? queries.string() : "", result.string()},
            result);
    };
    auto measureFloor = [&](const Scale& s) {
        const auto [out, queries, result] = paths(s);
        sampleLoad();
        return spawn({"floor", s.home.string(), queries.string(), result.string()}, result);
    };
    auto measureScan = [&](const Scale& s) {
        const auto [out, queries, result] = paths(s);
        sampleLoad();
        return spawn({"scan", s.home.string(), queries.string(), result.string()}, result);
    };

    try {
        for (Scale& s : scales) {
            // The warm-up runs for every scale before any round: besides warming caches, it writes
            // the queries file that the floor and scan children load.
            const Measure warm = measureRun(s, true);
            fmt::print("scale {}: warm-up run {:.2f} s, exit code {}\n", s.scale, warm.wall,
                       warm.exit);
        }
        for (int r = 0; r < rounds; ++r) {
            for (Scale& s : scales) {
                // The three measures in turn: run, floor, scan; floor, scan, run; ...
                for (int k = 0; k < 3; ++k) {
                    // Round 2 gives scan, run, floor, and round 3 starts over. Each kind is
                    // measured once per round, so runs, floors and scans each hold one entry per
                    // round, with index i coming from round i.
                    switch ((r + k) % 3) {
                        case 0:
                            s.runs.push_back(measureRun(s, false));
                            break;
                        case 1:
                            s.floors.push_back(measureFloor(s));
                            break;
                        default:
                            s.scans.push_back(measureScan(s));
                    }
                }
                // scanByFile[""] would put 0 into the map if the scan wrote no run-wide line.
                fmt::print("round {} scale {}: run {:.2f} s, floor {:.2f} s, scan floor {:.2f} s\n",
                           r + 1, s.scale, s.runs.back().wall, s.floors.back().wall,
                           s.scans.back().scanByFile[""]);
                std::fflush(stdout);
            }
        }
    } catch (const std::exception& e) {
        fmt::print(stderr, "bench_run: {}\n", e.what());
        return 2;
    }
    const std::vector<double> loadEnd = loads();

    // ---- the table and the JSON
    long memKb = 0;
    // The first line of /proc/meminfo is MemTotal in kB: the key is read and dropped and the
    // number kept; memKb stays 0 when the file cannot be opened.
    if (std::ifstream meminfo("/proc/meminfo"); meminfo) {
        std::string k;
        meminfo >> k >> memKb;
    }
    // The JSON is assembled as text; the scales array opened here is closed after the loop below.
    std::string json = fmt::format(
        "{{\n  \"command\": {},\n  \"machine\": {{\"nproc\": {}, \"mem_total_kb\": {}, "
        "\"loadavg_start\": {}, \"loadavg_end\": {}, \"loadavg_1min_samples\": {}}},\n"
        "  \"rounds\": {},\n  \"scales\": [",
        // The program by its name alone: where it was built is no figure.
        jsonString(semPastaDaMaquina(fmt::format("{} {}", fs::path(argv[0]).filename().string(),
                                                 fmt::join(argv + 1, argv + argc, " ")))),
        sysconf(_SC_NPROCESSORS_ONLN), memKb, jsonList(loadStart, "{:.2f}"),
        jsonList(loadEnd, "{:.2f}"), jsonList(loadSamples, "{:.2f}"), rounds);

    // The median run and floor wall times by scale, kept for the comparisons between scales after
    // the loop.
    std::map<int, std::pair<double, double>> medians;  // scale -> run, floor
    for (size_t si = 0; si < scales.size(); ++si) {
        Scale& s = scales[si];
        const auto runWall = each(s.runs, [](const Measure& m) { return m.wall; });
        const auto floorWall = each(s.floors, [](const Measure& m) { return m.wall; });
        std::vector<double> paired;
        // Ratios within each round: round i's run over round i's floor, since both vectors hold
        // one entry per round.
        for (size_t i = 0; i < s.runs.size(); ++i) paired.push_back(runWall[i] / floorWall[i]);
        // A round's scan floor is its run-wide reads, the entries with an empty file name.
        const auto scanWall = each(s.scans, [](const Measure& m) { return m.scanByFile.at(""); });
        std::vector<double> pairedScan;
        for (size_t i = 0; i < s.runs.size() && i < s.scans.size(); ++i)
            pairedScan.push_back(runWall[i] / scanWall[i]);
        const double scanMed = median(scanWall);
        // CPU time (the embedded engine's included): what the other engineers' load on the
        // machine changes least.
        const auto runCpu = each(s.runs, [](const Measure& m) { return m.cpu; });
        const auto scanCpu = each(s.scans, [](const Measure& m) { return m.scanCpuByFile.at(""); });
        std::vector<double> pairedScanCpu;
        // The scan's CPU time is held at 1 ms at least, so a near-zero figure does not blow up the
        // ratio.
        for (size_t i = 0; i < s.runs.size() && i < s.scans.size(); ++i)
            pairedScanCpu.push_back(runCpu[i] / std::max(scanCpu[i], 1e-3));
        const double runMed = median(runWall), floorMed = median(floorWall);
        medians[s.scale] = {runMed, floorMed};
        // rounds is at least 1, so these vectors are never empty.
        const double runBest = *std::min_element(runWall.begin(), runWall.end());
        const double floorBest = *std::min_element(floorWall.begin(), floorWall.end());
        const auto heaps = each(s.runs, [](const Measure& m) { return m.heap; });
        const auto rss = each(s.runs, [](const Measure& m) { return m.maxRssKb; });
        const auto floorRss = each(s.floors, [](const Measure& m) { return m.maxRssKb; });
        const double heapMax = *std::max_element(heaps.begin(), heaps.end());

        // Per file, the median of the rounds; the files are the same in every round.
        const Measure& first = s.runs.front();
        uintmax_t largest = 0, total = 0;
        std::string largestName;
        double inFiles = 0;
        std::string filesJson, table, aboveTwice;
        // Files are matched across rounds by their position in the first run's list, while floor
        // and scan figures are matched by file name.
        for (size_t fi = 0; fi < first.files.size(); ++fi) {
            const FileFigure& f = first.files[fi];
            std::vector<double> secs, floorSecs;
            for (const Measure& m : s.runs)
                if (fi < m.files.size()) secs.push_back(m.files[fi].seconds);
            for (const Measure& m : s.floors)
                if (auto it = m.floorByFile.find(f.file); it != m.floorByFile.end())
                    floorSecs.push_back(it->second);
            std::vector<double> scanSecs, cpus, scanCpus;
            // scanCpuByFile has an entry wherever scanByFile has one, since spawn fills both from
            // the same line.
            for (const Measure& m : s.scans)
                if (auto it = m.scanByFile.find(f.file); it != m.scanByFile.end())
                    scanSecs.push_back(it->second), scanCpus.push_back(m.scanCpuByFile.at(f.file));
            for (const Measure& m : s.runs)
                if (fi < m.files.size()) cpus.push_back(m.files[fi].cpu);
            const double cpu = median(cpus), scanCpuSec = median(scanCpus);
            const double sec = median(secs), floorSec = median(floorSecs);
            const double scanSec = median(scanSecs);
            // A file is listed when it takes more than twice its scan floor and more than 5 % of
            // the median run; for example, 0.3 s against a 0.1 s scan floor in a 5 s run, since
            // 0.3 > 0.2 and 0.3 > 0.25.
            if (scanSec > 0 && sec > 2 * scanSec && sec > 0.05 * runMed)
                aboveTwice += fmt::format("{}{} ({:.3f} s, {:.1f} x its scan floor; CPU {:.1f} x)",
                                          aboveTwice.empty() ? "" : "; ", f.file, sec,
                                          sec / scanSec, cpu / std::max(scanCpuSec, 1e-3));
            inFiles += sec;
            s.perFile[f.file] = {sec, floorSec};
            s.cpuByFile[f.file] = cpu;
            // The rows a file reads come from the first scan when it has an entry, and otherwise
            // from the file's own row count in the first run.
            const auto scanned = s.scans.front().scanRowsByFile.find(f.file);
            s.rowsByFile[f.file] = scanned != s.scans.front().scanRowsByFile.end()
                                       ? scanned->second
                                       : static_cast<size_t>(f.rows);
            total += f.bytes;
            // The largest file by bytes in the first run; a tie keeps the earlier file.
            if (f.bytes > largest) largest = f.bytes, largestName = f.file;
            table += fmt::format(
                "  {:<42} {:>8} {:>9.1f} {:>8.3f} {:>6.1f}% {:>8.3f} {:>8.3f} {:>8.3f} {:>8.3f}\n",
                f.file, f.rows, f.bytes / 1e3, sec, 100 * sec / runMed, floorSec, scanSec, cpu,
                scanCpuSec);
            filesJson += fmt::format(
                "{}\n      {{\"file\": {}, \"rows\": {}, \"bytes\": {}, \"seconds\": {:.3f}, "
                "\"share\": {:.4f}, \"floor_seconds\": {:.3f}, \"scan_floor_seconds\": {:.3f}, "
                "\"cpu_seconds\": {:.3f}, \"scan_floor_cpu_seconds\": {:.3f}}}",
                fi ? "," : "", jsonString(f.file), f.rows, f.bytes, sec, sec / runMed, floorSec,
                scanSec, cpu, scanCpuSec);
        }
        // At least 1 byte is used as the divisor, for a run whose files have no size.
        const double heapVsLargest = heapMax / static_cast<double>(std::max<uintmax_t>(largest, 1));

        fmt::print("\nscale {} ({}), {} rounds, medians (best):\n", s.scale, s.home.string(),
                   rounds);
        fmt::print(
            "  run   wall {:.2f} s ({:.2f}), cpu {:.2f} s, heap peak {:.1f} MB, "
            "peak RSS {:.0f} MB, exit code {}\n",
            runMed, runBest, median(each(s.runs, [](const Measure& m) { return m.cpu; })),
            heapMax / 1e6, median(rss) / 1e3, s.runs.front().exit);
        fmt::print(
            "  floor wall {:.2f} s ({:.2f}), cpu {:.2f} s, {} queries, {} rows, "
            "peak RSS {:.0f} MB\n",
            floorMed, floorBest, median(each(s.floors, [](const Measure& m) { return m.cpu; })),
            s.floors.front().files.size(), s.floors.front().floorRows, median(floorRss) / 1e3);
        fmt::print(
            "  run/floor {:.2f} (median of the rounds' ratios {}; best/best {:.2f}); "
            "target <= 1.3\n",
            runMed / floorMed, jsonList(paired, "{:.2f}"), runBest / floorBest);
        fmt::print("  scan floor {:.2f} s ({} rows): {}\n", scanMed, s.scans.front().scanRows,
                   fmt::join(s.scans.front().scanTables, ", "));
        fmt::print("  run/scan floor {:.2f} (median of the rounds' ratios {}); target <= 2\n",
                   median(pairedScan), jsonList(pairedScan, "{:.2f}"));
        fmt::print("  CPU time: run {:.2f} s, scan floor {:.2f} s, run/scan floor {:.2f} ({})\n",
                   median(runCpu), median(scanCpu), median(pairedScanCpu),
                   jsonList(pairedScanCpu, "{:.2f}"));
        // The file named last is the one in hand at the heap peak of the run with the highest peak
        // among the rounds.
        fmt::print(
            "  heap peak / largest file ({}, {:.1f} MB) = {:.2f}; target <= 2; "
            "files written {:.1f} MB; the peak while writing {}\n",
            largestName, largest / 1e6, heapVsLargest, total / 1e6,
            std::max_element(s.runs.begin(), s.runs.end(), [](const Measure& a, const Measure& b) {
                return a.heap < b.heap;
            })->heapFile);
        fmt::print("  {:<42} {:>8} {:>9} {:>8} {:>7} {:>8} {:>8} {:>8} {:>8}\n", "file", "rows",
                   "KB", "run s", "share", "floor s", "scan s", "run cpu", "scan cpu");
        fmt::print("{}", table);
        // Time outside the files is the median run less the sum of the per-file medians, not a
        // median of its own.
        fmt::print("  {:<42} {:>8} {:>9} {:>8.3f} {:>6.1f}%\n", "(outside the files)", "", "",
                   runMed - inFiles, 100 * (runMed - inFiles) / runMed);
        fmt::print("  files above twice their scan floor and above 5 % of the run: {}\n",
                   aboveTwice.empty() ? "none" : aboveTwice);

        // si adds the separating comma before every scale but the first.
        json += fmt::format(
            "{}\n    {{\"scale\": {}, \"home\": {},\n"
            "     \"run\": {{\"wall_s\": {}, \"cpu_s\": {}, \"heap_peak_bytes\": {}, "
            "\"peak_rss_kb\": {}, \"wall_median_s\": {:.3f}, \"wall_best_s\": {:.3f}, "
            "\"exit_code\": {}, \"outside_files_s\": {:.3f}}},\n"
            "     \"floor\": {{\"wall_s\": {}, \"cpu_s\": {}, \"peak_rss_kb\": {}, "
            "\"wall_median_s\": {:.3f}, \"wall_best_s\": {:.3f}, \"queries\": {}, \"rows\": {}}},\n"
            "     \"run_vs_floor\": {{\"median\": {:.3f}, \"rounds\": {}, \"best\": {:.3f}}},\n"
            "     \"scan_floor\": {{\"wall_s\": {}, \"wall_median_s\": {:.3f}, \"rows\": {}, "
            "\"tables\": [{}]}},\n"
            "     \"run_vs_scan_floor\": {{\"median\": {:.3f}, \"rounds\": {}}},\n"
            "     \"run_vs_scan_floor_cpu\": {{\"median\": {:.3f}, \"rounds\": {}, "
            "\"scan_floor_cpu_s\": {}}},\n"
            "     \"largest_file\": {}, \"largest_file_bytes\": {}, \"files_bytes\": {}, "
            "\"heap_peak_vs_largest_file\": {:.3f},\n     \"files\": [{}]}}",
            si ? "," : "", s.scale, jsonString(semPastaDaMaquina(s.home.string())),
            jsonList(runWall), jsonList(each(s.runs, [](const Measure& m) { return m.cpu; })),
            jsonList(heaps, "{:.0f}"), jsonList(rss, "{:.0f}"), runMed, runBest,
            s.runs.front().exit, runMed - inFiles, jsonList(floorWall),
            jsonList(each(s.floors, [](const Measure& m) { return m.cpu; })),
            jsonList(floorRss, "{:.0f}"), floorMed, floorBest, s.floors.front().files.size(),
            s.floors.front().floorRows, runMed / floorMed, jsonList(paired), runBest / floorBest,
            jsonList(scanWall), scanMed, s.scans.front().scanRows,
            fmt::join(jsonStrings(s.scans.front().scanTables), ", "), median(pairedScan),
            jsonList(pairedScan), median(pairedScanCpu), jsonList(pairedScanCpu), jsonList(scanCpu),
            jsonString(largestName), largest, total, heapVsLargest, filesJson);
    }
    json += "\n  ]";

    // Each scale against the next smaller one: run, scan floor and the rows the scans read.
    std::map<int, const Scale*> byScale;
    // Ordered by scale; if two arguments share a scale, the later one is kept.
    for (const Scale& s : scales) byScale[s.scale] = &s;
    std::string steps;
    // Pairs each scale with the next larger one: for scales 10, 100 and 1000, that is 100 against
    // 10 and 1000 against 100.
    for (auto it = byScale.begin(); it != byScale.end() && std::next(it) != byScale.end(); ++it) {
        const Scale& a = *it->second;
        const Scale& b = *std::next(it)->second;
        auto scanMedian = [](const Scale& s) {
            return median(each(s.scans, [](const Measure& m) { return m.scanByFile.at(""); }));
        };
        const double run = medians[b.scale].first / medians[a.scale].first;
        const double scan = scanMedian(b) / scanMedian(a);
        // The smaller scale's rows are held at 1 at least.
        const double rows = static_cast<double>(b.scans.front().scanRows) /
                            static_cast<double>(std::max<size_t>(a.scans.front().scanRows, 1));
        fmt::print(
            "scale {} / scale {}: run {:.2f} x, scan floor {:.2f} x, rows scanned {:.2f} x\n",
            b.scale, a.scale, run, scan, rows);
        steps += fmt::format(
            "{}{{\"scales\": [{}, {}], \"run\": {:.3f}, \"scan_floor\": {:.3f}, "
            "\"rows_scanned\": {:.3f}}}",
            steps.empty() ? "" : ", ", a.scale, b.scale, run, scan, rows);
    }
    // Written only when there are at least two distinct scales.
    if (!steps.empty()) json += ",\n  \"scale_steps\": [" + steps + "]";
    if (scales.size() >= 2) {
        const Scale& big = *std::max_element(scales.begin(), scales.end(),
                                             [](auto& a, auto& b) { return a.scale < b.scale; });
        const Scale& small = *std::min_element(scales.begin(), scales.end(),
                                               [](auto& a, auto& b) { return a.scale < b.scale; });
        const double runRatio = medians[big.scale].first / medians[small.scale].first;
        const double floorRatio = medians[big.scale].second / medians[small.scale].second;
        // Row growth uses the rows fetched by the first floor at each scale.
        const double rowRatio =
            static_cast<double>(big.floors.front().floorRows) /
            static_cast<double>(std::max<size_t>(small.floors.front().floorRows, 1));
        // The printed target is the integer quotient of the scales, 10 for 100 over 10.
        fmt::print(
            "\nscale {} / scale {}: run {:.1f} x, floor {:.1f} x, rows fetched {:.1f} x "
            "(target: about {} x)\n",
            big.scale, small.scale, runRatio, floorRatio, rowRatio, big.scale / small.scale);
        // The files whose queries grow fastest: where a non-linear cost lies.
        std::vector<std::pair<double, std::string>> growth;
        // The growth of each file's median floor time, with the smaller one held at 1 ms at least;
        // files missing at either scale are left out.
        for (const auto& [file, figures] : big.perFile)
            if (auto it = small.perFile.find(file); it != small.perFile.end())
                growth.push_back({figures.second / std::max(it->second.second, 1e-3), file});
        // Sorting through reverse iterators orders the ratios from largest to smallest, and only
        // the first three are kept.
        std::sort(growth.rbegin(), growth.rend());
        growth.resize(std::min<size_t>(growth.size(), 3));
        std::string growthJson;
        for (const auto& [ratio, file] : growth) {
            fmt::print("  floor of {}: {:.3f} s -> {:.3f} s, {:.0f} x\n", file,
                       small.perFile.at(file).second, big.perFile.at(file).second, ratio);
            growthJson += fmt::format(
                "{}{{\"file\": {}, \"floor_small_s\": {:.3f}, "
                "\"floor_big_s\": {:.3f}}}",
                growthJson.empty() ? "" : ", ", jsonString(file), small.perFile.at(file).second,
                big.perFile.at(file).second);
        }
        json += fmt::format(
            ",\n  \"linearity\": {{\"scales\": [{}, {}], \"run\": {:.3f}, \"floor\": {:.3f}, "
            "\"rows\": {:.3f}, \"fastest_growing_floors\": [{}]}}",
            small.scale, big.scale, runRatio, floorRatio, rowRatio, growthJson);

        // Each file's cost (its CPU time in the run, the steadier figure on a shared machine)
        // from the smallest scale to the largest, against the growth of the rows it reads (its
        // scan floor's; its own rows when it has none). A file whose cost grows more than 1.3
        // times faster than its rows is flagged once it weighs 0.5 % of the run's CPU time at
        // the largest scale; below 10 ms a cost counts as 10 ms (the timer's grain and the
        // file's fixed cost, not its rows, decide there).
        const double runCpuBig = median(each(big.runs, [](const Measure& m) { return m.cpu; }));
        fmt::print(
            "\neach file from scale {} to {}: CPU time growth against its rows' growth "
            "(flagged above 1.3):\n",
            small.scale, big.scale);
        std::string filesGrowth, flaggedJson;
        std::vector<std::string> flagged;
        // Files absent from the smaller scale, or reading no rows at either scale, are skipped.
        for (const auto& [file, cpuBig] : big.cpuByFile) {
            const auto cpuSmall = small.cpuByFile.find(file);
            if (cpuSmall == small.cpuByFile.end()) continue;
            const size_t rowsSmall = small.rowsByFile.at(file), rowsBig = big.rowsByFile.at(file);
            if (rowsSmall == 0 || rowsBig == 0) continue;
            // Example: CPU 0.004 s at the small scale counts as 0.01, and 0.5 s at the big one
            // gives a cost of 50; rows from 1000 to 10000 give 10, and 50 / 10 = 5 is above 1.3,
            // so the file is flagged if 0.5 s is at least 0.5 % of the run's median CPU, which is
            // 0.2 s for a 40 s run.
            const double cost = std::max(cpuBig, 0.01) / std::max(cpuSmall->second, 0.01);
            const double rows = static_cast<double>(rowsBig) / static_cast<double>(rowsSmall);
            const bool flag = cost / rows > 1.3 && cpuBig >= 0.005 * runCpuBig;
            if (flag) flagged.push_back(file);
            fmt::print(
                "  {:<42} {:>7.3f} -> {:>7.3f} s {:>7.1f} x, rows {:>8} -> {:>8} {:>6.1f} x: "
                "{:>5.2f}{}\n",
                file, cpuSmall->second, cpuBig, cost, rowsSmall, rowsBig, rows, cost / rows,
                flag ? "  FLAGGED" : "");
            filesGrowth += fmt::format(
                "{}\n    {{\"file\": {}, \"cpu_small_s\": {:.3f}, \"cpu_big_s\": {:.3f}, "
                "\"rows_small\": {}, \"rows_big\": {}, \"growth_vs_rows\": {:.3f}, "
                "\"flagged\": {}}}",
                filesGrowth.empty() ? "" : ",", jsonString(file), cpuSmall->second, cpuBig,
                rowsSmall, rowsBig, cost / rows, flag ? "true" : "false");
        }
        fmt::print("  files flagged: {}\n",
                   flagged.empty() ? "none" : fmt::format("{}", fmt::join(flagged, ", ")));
        json += fmt::format(
            ",\n  \"growth\": {{\"scales\": [{}, {}], \"flag_above\": 1.3, \"flagged\": [{}], "
            "\"files\": [{}]}}",
            small.scale, big.scale, fmt::join(jsonStrings(flagged), ", "), filesGrowth);
    }
    // The packet bench's JSON is inserted as it is under "packet", with trailing newlines and
    // spaces trimmed; a file that yields no text adds nothing.
    if (!packetJson.empty()) {
        std::ifstream in(packetJson);
        std::stringstream packet;
        packet << in.rdbuf();
        std::string text = packet.str();
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        if (!text.empty()) json += ",\n  \"packet\": " + text;
    }
    json += "\n}\n";
    fmt::print("\nload average (1 min) during the measures: {}\n", jsonList(loadSamples, "{:.2f}"));
    std::ofstream(jsonPath) << json;
    fmt::print("figures written to {}\n", jsonPath.string());
    return 0;
}
