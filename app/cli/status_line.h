// One status line on a terminal's stderr, redrawn in place at most ten times a second, so a
// long export or demo shows it is alive. Silent when stderr is not a terminal or with --quiet:
// scripts and logs get no carriage returns.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "export/engine/export_run.h"

namespace aplicmt::cli {

class StatusLine {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Drawn on `out` only when `enabled`; the clock is the steady clock unless given.
    StatusLine(std::FILE* out, bool enabled, Clock clock = {});
    ~StatusLine();
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    // Whether stderr is a terminal and the user did not ask for quiet.
    static bool wanted(bool quiet);

    // Redraws with `text` unless the last redraw was less than 100 ms ago: a new file shows
    // at the next call (or tick) after that, never faster.
    void show(const std::string& text);
    // Removes the line, before other output or at the end.
    void clear();
    // Removes the line, prints `text` (a whole line) and lets the line be drawn again below it.
    void print(const std::string& text);
    // "m:ss" since the line was made.
    std::string elapsed() const;
    bool enabled() const { return enabled_; }

    // From now on a thread redraws the line with `compose()` every 100 ms, so the clock keeps
    // moving while the work waits (a long query before its first row); stopped by the
    // destructor or stopTick. Nothing when the line is disabled.
    void tick(std::function<std::string()> compose);
    // The thread of tick stops (before the line is cleared for good, or what it reads goes).
    void stopTick();

  private:
    void showLocked(const std::string& text);  // with the mutex held

    std::FILE* out_;
    bool enabled_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_{};
    bool drawn_ = false;
    size_t width_ = 0;  // the terminal's columns; 0 unknown
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread ticker_;
};

// The export's status line: the file of the run (N counts the files this run has begun, of
// the files chosen), its rows so far (read, while its query is fetched) and the time spent.
// The run tells its steps; the line's own thread draws them, so the clock moves while a query
// waits for its first row.
class ExportProgress : public engine::RunObserver {
  public:
    // `files`: the files chosen for this run.
    ExportProgress(StatusLine& line, size_t files);
    ~ExportProgress() override;
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;
    void fileStarted(const engine::FileListEntry& e) override;
    void rowsFetched(size_t fetched) override;
    void rowsProgress(size_t done, size_t total) override;
    // The ledger account in hand follows the rows on the same line.
    void accountText(std::string_view text) override;
    // The line as it is now.
    std::string text();

  private:
    StatusLine& line_;
    const size_t files_;
    std::mutex mutex_;
    size_t started_ = 0;
    size_t rows_ = 0;
    bool reading_ = false;
    std::string file_, account_;
};

}  // namespace aplicmt::cli
