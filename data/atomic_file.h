// Files written all at once or not at all: the bytes go to a temporary name in the target's
// folder and are renamed over the target only when everything was written. A crash, a full
// disk or an exception half-way never leaves a truncated file, and the previous file stays.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace aplicmt {

class AtomicFile {
  public:
    // Creates the temporary file beside `target`; throws std::system_error naming it.
    explicit AtomicFile(std::filesystem::path target);
    // Without commit() the temporary file is removed and the target left as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Buffered; large pieces go straight to the file.
    void write(std::string_view bytes);
    // Flushes, syncs and renames over the target. After a failure nothing is left behind.
    void commit();

    const std::filesystem::path& target() const { return target_; }
    // The temporary name, when the file system gave the file one (empty for an unnamed file).
    const std::filesystem::path& tempPath() const { return temp_; }

  private:
    void flushBuffer();
    void writeAll(const char* data, size_t size);
    void discard() noexcept;
    void linkUnnamed();

    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    std::string buffer_;
    bool committed_ = false;
};

// Writes `target` through an AtomicFile filled by `fill`; an exception from `fill` leaves the
// old file untouched and is passed on.
void writeFileAtomically(const std::filesystem::path& target,
                         const std::function<void(AtomicFile&)>& fill);
void writeFileAtomically(const std::filesystem::path& target, std::string_view content);

// The hidden name of a temporary for `target`: ".NAME.tmp-PID@HOST-SUFFIX", so that the sweep
// below knows whose it is.
std::string temporaryName(const std::filesystem::path& target, std::string_view suffix);
// Syncs a folder, so that names created or renamed in it survive a power cut.
void syncFolder(const std::filesystem::path& folder);

// Removes the hidden temporary files of atomic writes in `folder` left by a process of this
// machine that is gone (a run killed between creating and renaming one); those of live
// processes are left alone, and those of other machines (a shared folder) only when a day
// old. Returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& folder);

}  // namespace aplicmt
