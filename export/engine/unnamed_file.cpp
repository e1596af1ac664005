/*
 * Writes a packet file whose name appears only once the whole content is on disk. It opens an
 * anonymous O_TMPFILE inode in the target's folder, streams the packet into it in 64 KiB chunks,
 * syncs it with fsync, and links the inode into place through /proc/self/fd. An existing target is
 * replaced by linking the inode under a hidden temporary name and renaming that name over the
 * target. Where the file system refuses unnamed files, or /proc is unavailable, it writes through
 * savePacket instead.
 */
#include "export/engine/unnamed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "data/packet/writer.h"

namespace aplicmt::engine {

namespace fs = std::filesystem;

namespace {

// Every failure here throws a system_error that carries the errno value and the target path.
[[noreturn]] void fail(int err, const std::string& what, const fs::path& path) {
    throw std::system_error(err, std::generic_category(), what + " '" + path.string() + "'");
}

// Closes the descriptor on every way out, exceptions included, and never closes a negative value;
// copying is deleted so that only one owner closes it.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// write may accept fewer bytes than asked, so the loop advances by what was written and retries
// after EINTR.
void writeAll(int fd, std::string_view bytes, const fs::path& target) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno, "erro ao gravar", target);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace

void savePacketUnnamed(const packet::Table& table, const fs::path& target) {
    // A bare file name has an empty parent; "." keeps the unnamed file in the current directory,
    // on the same file system as the target, which linkat requires.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    Fd fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        // These errors mean unnamed files are unsupported here, so the named temporary file of
        // savePacket is used instead of failing.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
            packet::savePacket(table, target);
            return;
        }
        fail(errno, "não foi possível criar o arquivo", target);
    }

    std::string buffer;
    packet::writePacket(table, [&](std::string_view piece) {
        buffer.append(piece);
        // Writes out once 65536 bytes have gathered, which bounds memory whatever the packet's
        // size.
        if (buffer.size() >= (1u << 16)) {
            writeAll(fd.get(), buffer, target);
            buffer.clear();
        }
    });
    // Writes the remainder after the last full chunk; an empty remainder writes nothing.
    writeAll(fd.get(), buffer, target);
    // The data must be on disk before a name points at it.
    if (::fsync(fd.get()) != 0) fail(errno, "erro ao gravar", target);

    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    // AT_SYMLINK_FOLLOW links the file the /proc entry points to rather than the entry itself.
    // Success means the target did not exist and now names the complete data.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
    if (errno == EEXIST) {
        // An older copy is there: name the new one beside it and rename it over.
        const fs::path temp =
            folder / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()));
        ::unlink(temp.c_str());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0)
            fail(errno, "erro ao gravar", target);
        // rename replaces the target atomically, so a reader sees either the old file or the new
        // one.
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            // errno is saved before unlink can change it.
            const int err = errno;
            ::unlink(temp.c_str());
            fail(err, "erro ao gravar", target);
        }
        return;
    }
    if (errno == ENOENT) {
        // No /proc to reach the unnamed file through: write it the named way.
        packet::savePacket(table, target);
        return;
    }
    fail(errno, "erro ao gravar", target);
}

}  // namespace aplicmt::engine
