// One status line on a terminal's stderr, redrawn in place at most ten times a second, so a
// long export or demo shows it is alive. Silent when stderr is not a terminal or with --quiet:
// scripts and logs get no carriage returns.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace aplicmt::cli {

class StatusLine {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Drawn on `out` only when `enabled`; the clock is the steady clock unless given.
    StatusLine(std::FILE* out, bool enabled, Clock clock = {});
    ~StatusLine() { clear(); }
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    // Whether stderr is a terminal and the user did not ask for quiet.
    static bool wanted(bool quiet);

    // Redraws with `text` unless the last redraw was less than 100 ms ago; `force` redraws
    // anyway (a new file).
    void show(const std::string& text, bool force = false);
    // Removes the line, before other output or at the end.
    void clear();
    // "m:ss" since the line was made.
    std::string elapsed() const;
    bool enabled() const { return enabled_; }

  private:
    std::FILE* out_;
    bool enabled_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_{};
    bool drawn_ = false;
    size_t width_ = 0;  // the terminal's columns; 0 unknown
};

}  // namespace aplicmt::cli
