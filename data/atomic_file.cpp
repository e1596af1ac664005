#include "data/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace aplicmt {

namespace {

constexpr size_t kBufferSize = 1 << 16;

[[noreturn]] void fail(int err, const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(err, std::generic_category(), what + " '" + path.string() + "'");
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
    const std::filesystem::path folder =
        target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    // First choice: an unnamed file in the target's folder. It has no name until commit, so
    // even a process killed half-way (SIGKILL, power cut) leaves nothing behind.
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            fail(errno, "não foi possível criar o arquivo", target_);
        // File systems without unnamed files: a hidden temporary name beside the target,
        // removed on any failure we live through.
        std::string templ = (folder / ("." + target_.filename().string() + ".tmp-" +
                                       std::to_string(::getpid()) + "-XXXXXX"))
                                .string();
        fd_ = ::mkostemp(templ.data(), O_CLOEXEC);
        if (fd_ < 0) fail(errno, "não foi possível criar o arquivo temporário para", target_);
        temp_ = templ;
        // mkstemp makes the file private (0600); give it the usual permissions of a new file.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
    buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
    if (!committed_) discard();
}

void AtomicFile::discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::writeAll(const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno, "erro ao gravar", target_);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void AtomicFile::flushBuffer() {
    writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void AtomicFile::write(std::string_view bytes) {
    if (committed_ || fd_ < 0) throw std::logic_error("AtomicFile já concluído");
    if (buffer_.size() + bytes.size() > kBufferSize) {
        flushBuffer();
        if (bytes.size() >= kBufferSize) {
            writeAll(bytes.data(), bytes.size());
            return;
        }
    }
    buffer_.append(bytes);
}

void AtomicFile::commit() {
    if (committed_ || fd_ < 0) throw std::logic_error("AtomicFile já concluído");
    flushBuffer();
    // The data must be on disk before the name points at it, or a power cut could leave
    // an empty file under the final name.
    if (::fsync(fd_) != 0) fail(errno, "erro ao gravar", target_);
    if (temp_.empty()) linkUnnamed();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno, "erro ao gravar", target_);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno, "erro ao gravar", target_);
    temp_.clear();
    committed_ = true;
}

void AtomicFile::linkUnnamed() {
    // A name is given only now, beside the target, and renamed over it at once: the target
    // is either the old file or the whole new one.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    const std::filesystem::path folder =
        target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    for (int attempt = 0;; ++attempt) {
        const std::filesystem::path name =
            folder / ("." + target_.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                      "-" + std::to_string(attempt));
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temp_ = name;
            return;
        }
        if (errno != EEXIST || attempt > 100) fail(errno, "erro ao gravar", target_);
    }
}

void writeFileAtomically(const std::filesystem::path& target,
                         const std::function<void(AtomicFile&)>& fill) {
    AtomicFile file(target);
    fill(file);
    file.commit();
}

void writeFileAtomically(const std::filesystem::path& target, std::string_view content) {
    writeFileAtomically(target, [&](AtomicFile& f) { f.write(content); });
}

int removeStaleTemporaries(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        // ".NAME.tmp-PID-SUFFIX"
        const std::string name = it->path().filename().string();
        const size_t at = name.rfind(".tmp-");
        if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at == 0) continue;
        const size_t dash = name.find('-', at + 5);
        if (dash == std::string::npos || dash == at + 5) continue;
        const std::string pid = name.substr(at + 5, dash - at - 5);
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9) continue;
        const pid_t owner = static_cast<pid_t>(std::stol(pid));
        if (owner == ::getpid() || ::kill(owner, 0) == 0 || errno == EPERM) continue;
        std::error_code rm;
        if (std::filesystem::remove(it->path(), rm)) ++removed;
    }
    return removed;
}

}  // namespace aplicmt
