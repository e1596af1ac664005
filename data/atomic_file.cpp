#include "data/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <system_error>

namespace aplicmt {

namespace {

constexpr size_t kBufferSize = 1 << 16;
// Temporaries of another machine (a shared output folder) are removed only when this old:
// their process cannot be asked whether it still runs.
constexpr auto kOtherHostAge = std::chrono::hours(24);

[[noreturn]] void fail(int err, const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(err, std::generic_category(), what + " '" + path.string() + "'");
}

std::filesystem::path folderOf(const std::filesystem::path& target) {
    return target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
}

// This machine's name as it goes into a temporary name: letters, digits, '-' and '.'.
const std::string& hostTag() {
    static const std::string tag = [] {
        char buf[256] = {};
        std::string host;
        if (::gethostname(buf, sizeof buf - 1) == 0) host = buf;
        std::string clean;
        for (char c : host)
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.') clean += c;
        return clean.empty() ? std::string("local") : clean.substr(0, 64);
    }();
    return tag;
}

// The mode a new file gets: 0666 less the process's umask, read without changing it (umask()
// would change it for every thread for a moment).
mode_t newFileMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) {
            const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
            return static_cast<mode_t>(0666 & ~mask);
        }
    return 0644;
}

}  // namespace

std::string temporaryName(const std::filesystem::path& target, std::string_view suffix) {
    return "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "@" +
           hostTag() + "-" + std::string(suffix);
}

void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail(errno, "erro ao gravar na pasta", folder);
    // Some file systems cannot sync a folder; they say so with EINVAL and lose nothing by it.
    const int rc = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (rc != 0 && err != EINVAL && err != EROFS) fail(err, "erro ao gravar na pasta", folder);
}

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
    const std::filesystem::path folder = folderOf(target_);
    // A rewritten file keeps its mode; a new one gets the usual mode of a new file. Only a
    // regular file counts: a link at the target's name is replaced, never followed.
    struct stat old {};
    const mode_t mode = ::lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                            ? (old.st_mode & 07777)
                            : newFileMode();
    // First choice: an unnamed file in the target's folder. It has no name until commit, so
    // even a process killed half-way (SIGKILL, power cut) leaves nothing behind.
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            fail(errno, "não foi possível criar o arquivo", target_);
        // File systems without unnamed files: a hidden, unpredictable name beside the target,
        // created exclusively (a link planted there makes it fail, never followed) and
        // removed on any failure we live through.
        std::string templ = (folder / temporaryName(target_, "XXXXXX")).string();
        fd_ = ::mkostemp(templ.data(), O_CLOEXEC);
        if (fd_ < 0) fail(errno, "não foi possível criar o arquivo temporário para", target_);
        temp_ = templ;
    }
    // Set on the open file: a path could by now name something else.
    if (::fchmod(fd_, mode) != 0) {
        const int err = errno;
        discard();
        fail(err, "não foi possível criar o arquivo", target_);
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
    // The new name is on disk only once the folder is.
    syncFolder(folderOf(target_));
}

void AtomicFile::linkUnnamed() {
    // A name is given only now, beside the target, and renamed over it at once: the target
    // is either the old file or the whole new one.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    const std::filesystem::path folder = folderOf(target_);
    for (int attempt = 0;; ++attempt) {
        const std::filesystem::path name =
            folder / temporaryName(target_, std::to_string(attempt));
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
    const auto now = std::filesystem::file_time_type::clock::now();
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        // ".NAME.tmp-PID@HOST-SUFFIX" (".NAME.tmp-PID-SUFFIX" from earlier versions)
        const std::string name = it->path().filename().string();
        const size_t at = name.rfind(".tmp-");
        if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at == 0) continue;
        const size_t dash = name.rfind('-');
        if (dash == std::string::npos || dash <= at + 5) continue;
        const std::string owner = name.substr(at + 5, dash - at - 5);
        const size_t arroba = owner.find('@');
        const std::string pid = owner.substr(0, arroba);
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos ||
            pid.size() > 9)
            continue;
        if (arroba != std::string::npos && owner.substr(arroba + 1) != hostTag()) {
            // Another machine's: its process may be running there.
            std::error_code te;
            const auto written = std::filesystem::last_write_time(it->path(), te);
            if (te || now - written < kOtherHostAge) continue;
        } else {
            const pid_t process = static_cast<pid_t>(std::stol(pid));
            if (process == ::getpid() || ::kill(process, 0) == 0 || errno == EPERM) continue;
        }
        std::error_code rm;
        if (std::filesystem::remove(it->path(), rm)) ++removed;
    }
    return removed;
}

}  // namespace aplicmt
