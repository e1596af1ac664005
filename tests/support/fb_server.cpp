#include "tests/support/fb_server.h"

#include <firebird/Interface.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace aplicmt::testing {

namespace fs = std::filesystem;

namespace {

const fs::path kServer = "/usr/sbin/firebird";
const fs::path kPasswordFile = "/etc/firebird/3.0/SYSDBA.password";

int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

bool accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// Runs `program` with the server's environment and `input` on its standard input.
pid_t spawn(const fs::path& root, const std::vector<std::string>& argv, const fs::path& output) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::setsid();  // a Ctrl-C in the terminal is for the tests, not for the server
    ::setenv("FIREBIRD_LOCK", (root / "lock").c_str(), 1);
    ::setenv("FIREBIRD_TMP", root.c_str(), 1);
    if (!std::freopen(output.c_str(), "a", stdout) || !std::freopen(output.c_str(), "a", stderr))
        ::_exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

}  // namespace

FirebirdServer::FirebirdServer() {
    // Servers of parallel tests would fight over the one security database: they take turns.
    lock_ = ::open((fs::temp_directory_path() / "aplicmt-fb-server.lock").c_str(),
                   O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock_ >= 0) ::flock(lock_, LOCK_EX);
    if (!prepare()) return;
    const fs::path root = dir_.path();
    pid_ = spawn(root, {kServer.string(), "-p", std::to_string(port_)}, root / "server.log");
    if (pid_ < 0 || !waitListening()) {
        if (skipReason_.empty())
            skipReason_ = "o servidor Firebird não abriu a porta " + std::to_string(port_) + ": " +
                          readFile(root / "server.log");
        kill();
        return;
    }
    // The login works only when no other server holds the security database.
    try {
        fb::Connection::open(params(dir_.path() / "nada.fdb"));
    } catch (const fb::FbError& e) {
        if (e.gdsCode() == isc_login || e.gdsCode() == isc_login_error) {
            skipReason_ = std::string("o servidor de teste não autentica (") + e.what() +
                          "); outro servidor Firebird usa o banco de segurança?";
            stop();
        }
    }
}

FirebirdServer::~FirebirdServer() {
    stop();
    if (lock_ >= 0) ::close(lock_);
}

bool FirebirdServer::prepare() {
    for (const fs::path& p : {kServer, kPasswordFile})
        if (::access(p.c_str(), R_OK) != 0) {
            skipReason_ = "sem " + p.string() + " (pacote firebird3.0-server)";
            return false;
        }
    // ISC_PASSWORD="..."
    const std::string text = readFile(kPasswordFile);
    const size_t at = text.find("ISC_PASSWORD=");
    if (at != std::string::npos) {
        std::string v = text.substr(at + 13, text.find('\n', at) - at - 13);
        if (!v.empty() && v.front() == '"') v = v.substr(1, v.find('"', 1) - 1);
        password_ = v;
    }
    if (password_.empty()) {
        skipReason_ = kPasswordFile.string() + " não tem ISC_PASSWORD";
        return false;
    }
    port_ = freePort();
    if (port_ == 0) {
        skipReason_ = "nenhuma porta livre em 127.0.0.1";
        return false;
    }
    fs::create_directories(dir_.path() / "lock");
    return true;
}

bool FirebirdServer::waitListening() {
    // The server takes a moment to open its port; it is given a generous while.
    for (int i = 0; i < 300; ++i) {
        if (accepts(port_)) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string FirebirdServer::host() const {
    return "127.0.0.1/" + std::to_string(port_);
}

std::string FirebirdServer::database(const fs::path& file) const {
    return host() + ":" + file.string();
}

fb::ConnectParams FirebirdServer::params(const fs::path& file) const {
    fb::ConnectParams p;
    p.database = database(file);
    p.user = user_;
    p.password = password_;
    return p;
}

void FirebirdServer::pause() {
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void FirebirdServer::resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
}

void FirebirdServer::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void FirebirdServer::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGCONT);
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill();
}

}  // namespace aplicmt::testing
