#include "app/cli/status_line.h"

#include <fmt/format.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "data/funcoes.h"

namespace aplicmt::cli {

StatusLine::StatusLine(std::FILE* out, bool enabled, Clock clock)
    : out_(out),
      enabled_(enabled),
      clock_(clock ? std::move(clock) : [] { return std::chrono::steady_clock::now(); }) {
    start_ = clock_();
    winsize ws{};
    if (enabled_ && ::ioctl(::fileno(out_), TIOCGWINSZ, &ws) == 0) width_ = ws.ws_col;
}

bool StatusLine::wanted(bool quiet) {
    return !quiet && ::isatty(STDERR_FILENO) == 1;
}

void StatusLine::show(const std::string& text, bool force) {
    if (!enabled_) return;
    const auto now = clock_();
    if (drawn_ && !force && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    // A line longer than the terminal would wrap, and the next redraw could not take it back.
    const std::string line =
        width_ > 1 && charCount(text) >= width_ ? substrChars(text, 0, width_ - 1) : text;
    std::fprintf(out_, "\r\033[K%s", line.c_str());
    std::fflush(out_);
    drawn_ = true;
}

void StatusLine::clear() {
    if (!drawn_) return;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    drawn_ = false;
}

std::string StatusLine::elapsed() const {
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(clock_() - start_).count();
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

}  // namespace aplicmt::cli
