// What the benchmarks share: clocks, the heap in use, an observer that records a run (each
// file's rows and time, the exporters' queries with their parameters, the heap's high-water
// mark) and the floor: those same queries executed and fetched to the end by a bare loop.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "data/firebird.h"
#include "export/engine/export_run.h"

namespace aplicmt::bench {

double since(std::chrono::steady_clock::time_point t0);
// User plus system time of the process, every thread (the embedded engine's included).
double cpuSeconds();

// The best wall and CPU time of several rounds: on a busy machine the CPU time is the steadier
// of the two.
struct Best {
    double wall = std::numeric_limits<double>::max(), cpu = wall;
    // One round that began at `t0` with the process's CPU time at `cpu0`.
    void measure(std::chrono::steady_clock::time_point t0, double cpu0) {
        wall = std::min(wall, since(t0));
        cpu = std::min(cpu, cpuSeconds() - cpu0);
    }
};

// The demo municipality at `scale` in the file `fdb`, generated on the first call and kept;
// the generation prints its rows and those of `tabela`.
fb::ConnectParams demoDatabase(const std::filesystem::path& fdb, int scale,
                               const std::string& tabela);
// The command line of the benchmarks on a demo database: [SCALE] [FOLDER] [ROUNDS], by default
// scale 100, `nome` in the temp folder and `rounds`; the folder is made. The database is
// FOLDER/bench_<nome>_s<SCALE>.fdb, generated on the first call and kept.
struct DemoBench {
    int scale = 100;
    std::filesystem::path dir;
    int rounds = 1;
    fb::ConnectParams params;
};
DemoBench demoBench(int argc, char** argv, const std::string& nome, int rounds,
                    const std::string& tabela);

// Heap bytes in use (glibc mallinfo2, every arena).
size_t heapInUse();

struct RecordedQuery {
    std::string file;  // the file being made when it ran
    std::string sql;
    fb::Params params;
};

struct FileTiming {
    std::string file;
    int rows = 0;
    double seconds = 0;  // from the file's start to its end
    double cpu = 0;      // CPU time of the process (the embedded engine's included) meanwhile
};

class RunRecorder : public engine::RunObserver {
  public:
    // Forgets what was recorded; the heap's peak starts at what is in use now.
    void restart();

    void fileStarted(const engine::FileListEntry& entry) override;
    void fileFinished(const engine::FileListEntry& entry) override;
    void rowsProgress(size_t done, size_t total) override;
    void queryOpened(std::string_view sql, const fb::Params& params) override;

    std::vector<RecordedQuery> queries;
    std::vector<FileTiming> files;
    size_t heapPeak = 0;  // sampled every thousandth row, at each query and each file's end
    std::string heapPeakFile;  // the file in hand when the peak was sampled

  private:
    void sample();

    std::string current_;
    std::chrono::steady_clock::time_point started_{};
    double startedCpu_ = 0;
    size_t progressCalls_ = 0;
};

struct FloorQuery {
    std::string file;
    size_t rows = 0;
    double seconds = 0;
};

// Executes each query with its parameters and fetches every row, writing nothing: what the
// database alone costs. One transaction for all.
std::vector<FloorQuery> floor(fb::Connection& conn, const std::vector<RecordedQuery>& queries);

// ---- the scan floor: each source table read once, its needed columns, over its period

// What a run needs of one table: the columns its queries name, and the date column that
// restricts every read to the month (empty: the whole table is read).
struct TableNeed {
    std::string table;
    std::vector<std::string> columns;
    std::string monthColumn;
};

// Per file (empty name: the whole run), the tables its queries read. `columns` gives the
// columns of each table the database has (upper case): what a query names outside them is
// not a column of that table. Look-ups the exporters make outside their queries are added
// from `extra` (file, need), e.g. the previous balances of the ledger movement.
using ScanPlan = std::vector<std::pair<std::string, std::vector<TableNeed>>>;
ScanPlan scanPlan(const std::vector<RecordedQuery>& queries,
                  const std::map<std::string, std::vector<std::string>>& columns,
                  const std::vector<std::pair<std::string, TableNeed>>& extra);
// The tables the queries read (for asking the database their columns).
std::vector<std::string> tablesRead(const std::vector<RecordedQuery>& queries);
// The columns of each table, from the database's catalogue.
std::map<std::string, std::vector<std::string>> tableColumns(
    fb::Connection& conn, const std::vector<std::string>& tables);

struct ScanFigure {
    std::string file;  // empty: the run
    std::string table;
    size_t rows = 0;
    double seconds = 0;
    double cpu = 0;
};
// One select per need, fetched to the end by the bare loop; the month of reference bound.
std::vector<ScanFigure> scanFloor(fb::Connection& conn, const ScanPlan& plan,
                                  const fb::Params& monthRange);

// The recorded queries to a file and back, for a floor measured in another process.
void saveQueries(const std::filesystem::path& path, const std::vector<RecordedQuery>& queries);
std::vector<RecordedQuery> loadQueries(const std::filesystem::path& path);

}  // namespace aplicmt::bench
