/*
 * Draws one line in place with a carriage return and an erase-to-end-of-line sequence. drawn_ and
 * last_ are kept under mutex_, so show, clear, print and the ticker thread never interleave their
 * writes. Redraws are held to one per 100 ms, and the optional ticker calls the caller's compose
 * on that beat without the lock, then draws the result. ExportProgress is the run's observer: the
 * run's callbacks update its counters under its own mutex, text() turns them into the line the
 * ticker draws, and its destructor stops the ticker before its members go.
 */
#include "app/cli/status_line.h"

#include <fmt/format.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "data/funcoes.h"

namespace aplicmt::cli {

namespace {
// Serves both as the least time between two draws and as the ticker's period.
constexpr auto kRedrawGap = std::chrono::milliseconds(100);
}

StatusLine::StatusLine(std::FILE* out, bool enabled, Clock clock)
    : out_(out),
      enabled_(enabled),
      clock_(clock ? std::move(clock) : [] { return std::chrono::steady_clock::now(); }) {
    start_ = clock_();
    winsize ws{};
    // The width is asked of `out` itself, and only when enabled. On failure it stays 0, and
    // showLocked then never shortens the text.
    if (enabled_ && ::ioctl(::fileno(out_), TIOCGWINSZ, &ws) == 0) width_ = ws.ws_col;
}

// The ticker stops before the erase, so it cannot draw the line again afterwards.
StatusLine::~StatusLine() {
    stopTick();
    clear();
}

void StatusLine::stopTick() {
    if (!ticker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    ticker_.join();
}

bool StatusLine::wanted(bool quiet) {
    return !quiet && ::isatty(STDERR_FILENO) == 1;
}

void StatusLine::showLocked(const std::string& text) {
    const auto now = clock_();
    // drawn_ is false at the start and after clear or print, which lets the next text show at
    // once.
    if (drawn_ && now - last_ < kRedrawGap) return;
    last_ = now;
    // A line longer than the terminal would wrap, and the next redraw could not take it back.
    const std::string line =
        width_ > 1 && charCount(text) >= width_ ? substrChars(text, 0, width_ - 1) : text;
    std::fprintf(out_, "\r\033[K%s", line.c_str());
    std::fflush(out_);
    drawn_ = true;
}

void StatusLine::show(const std::string& text) {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    showLocked(text);
}

void StatusLine::clear() {
    std::lock_guard lock(mutex_);
    if (!drawn_) return;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    drawn_ = false;
}

void StatusLine::print(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (drawn_) std::fputs("\r\033[K", out_);
    drawn_ = false;
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
}

std::string StatusLine::elapsed() const {
    // 125 seconds read "2:05"; minutes are never split into hours.
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(clock_() - start_).count();
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

void StatusLine::tick(std::function<std::string()> compose) {
    if (!enabled_ || ticker_.joinable()) return;
    ticker_ = std::thread([this, compose = std::move(compose)] {
        std::unique_lock lock(mutex_);
        // wait_for returns true once stopping_ is set, and false after each 100 ms with it still
        // unset, which is when a new text is drawn.
        while (!wake_.wait_for(lock, kRedrawGap, [this] { return stopping_; })) {
            // Composed without the lock: the text reads the caller's state, not the line's.
            lock.unlock();
            const std::string text = compose();
            lock.lock();
            // stopTick may have set the flag while compose ran without the lock.
            if (stopping_) break;
            if (!text.empty()) showLocked(text);
        }
    });
}

ExportProgress::ExportProgress(StatusLine& line, size_t files) : line_(line), files_(files) {
    // The ticker thread calls text() on this object, which is why the destructor stops it.
    line_.tick([this] { return text(); });
}

ExportProgress::~ExportProgress() {
    line_.stopTick();
}

void ExportProgress::fileStarted(const engine::FileListEntry& e) {
    std::lock_guard lock(mutex_);
    ++started_;
    file_ = e.arquivo;
    account_.clear();
    rows_ = 0;
    reading_ = false;
}

void ExportProgress::rowsFetched(size_t fetched) {
    std::lock_guard lock(mutex_);
    rows_ = fetched;
    reading_ = true;
}

void ExportProgress::rowsProgress(size_t done, size_t) {
    std::lock_guard lock(mutex_);
    rows_ = done;
    reading_ = false;
}

void ExportProgress::accountText(std::string_view text) {
    if (!line_.enabled()) return;
    std::lock_guard lock(mutex_);
    account_.assign(text);
}

std::string ExportProgress::text() {
    std::lock_guard lock(mutex_);
    if (started_ == 0) return "Preparando a geração  " + line_.elapsed();
    // max keeps the count from reading "3 de 2" when more files begin than were announced.
    return fmt::format("Arquivo {} de {}: {}  {} registros{}  {}{}", started_,
                       std::max(files_, started_), file_, rows_, reading_ ? " lidos" : "",
                       line_.elapsed(), account_);
}

}  // namespace aplicmt::cli
