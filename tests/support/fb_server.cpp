/*
 * Runs a private Firebird 3.0 server for tests on a free loopback port, rooted in its own
 * temporary folder. The constructor first checks the installed tools and picks a port (prepare).
 * It then builds the root: configuration, messages, the character-set module, and a security
 * database holding user_ with a random password (makeRoot). Finally it spawns the server and polls
 * until the port accepts connections. Any failure stores a text in skipReason_ instead of
 * throwing. params() gives tests what they need to connect, and pause, resume, kill and stop act
 * on the server process through pid_.
 */
#include "tests/support/fb_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

namespace aplicmt::testing {

namespace fs = std::filesystem;

namespace {

const fs::path kServer = "/usr/sbin/firebird";
const fs::path kIsql = "/usr/bin/isql-fb";
const fs::path kSecurityScript = "/usr/share/firebird/3.0/security.sql";

// The package's own folder (/usr/lib/<architecture>/firebird/3.0): messages and character sets.
fs::path packageFolder() {
    std::error_code ec;
    // Returns the first folder under /usr/lib that holds firebird/3.0/intl/libfbintl.so. If
    // listing /usr/lib fails, ec ends the loop and the empty path is returned.
    for (const auto& e : fs::directory_iterator("/usr/lib", ec)) {
        const fs::path p = e.path() / "firebird" / "3.0";
        if (fs::exists(p / "intl" / "libfbintl.so", ec)) return p;
    }
    return {};
}

// Binding to port 0 lets the kernel pick a free port, and getsockname reads it back. Any failure
// returns 0, which prepare treats as having no port.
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

// True when a TCP connect to the loopback port succeeds; waitListening polls with it.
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

// Runs `argv` rooted in `root` (configuration, lock and temporary files), its output into
// `output`.
pid_t spawn(const fs::path& root, const std::vector<std::string>& argv, const fs::path& output) {
    // The parent gets the child's pid, or -1 if fork failed. Only the child runs the rest of the
    // function.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::setsid();  // a Ctrl-C in the terminal is for the tests, not for the server
    ::setenv("FIREBIRD", root.c_str(), 1);
    ::setenv("FIREBIRD_LOCK", (root / "lock").c_str(), 1);
    ::setenv("FIREBIRD_TMP", root.c_str(), 1);
    // The child exits with 126 when its output cannot be redirected and with 127 when execv fails.
    // execv does not search PATH, so argv[0] must be a full path.
    if (!std::freopen(output.c_str(), "a", stdout) || !std::freopen(output.c_str(), "a", stderr))
        ::_exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// A password for one server: letters and digits only, so it needs no quoting in a script.
std::string drawPassword() {
    static const char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::random_device rd;
    std::string p;
    // sizeof kChars - 1 leaves the terminating null out of the draw; 20 characters are drawn.
    for (int i = 0; i < 20; ++i) p += kChars[rd() % (sizeof kChars - 1)];
    return p;
}

// Makes an SQL string literal by doubling each single quote: a'b becomes 'a''b'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

}  // namespace

FirebirdServer::FirebirdServer() {
    if (!prepare() || !makeRoot()) return;
    const fs::path root = dir_.path();
    pid_ = spawn(root, {kServer.string(), "-p", std::to_string(port_)}, root / "server.log");
    // pid_ is -1 when fork failed or when waitListening saw the server exit. The server's log is
    // added to the reason to show why it did not start.
    if (pid_ < 0 || !waitListening()) {
        if (skipReason_.empty())
            skipReason_ = "o servidor Firebird não abriu a porta " + std::to_string(port_) + ": " +
                          readFile(root / "server.log");
        kill();
    }
}

FirebirdServer::~FirebirdServer() { stop(); }

bool FirebirdServer::prepare() {
    for (const fs::path& p : {kServer, kSecurityScript})
        if (::access(p.c_str(), R_OK) != 0) {
            skipReason_ = "sem " + p.string() + " (pacote firebird3.0-server)";
            return false;
        }
    if (::access(kIsql.c_str(), X_OK) != 0) {
        skipReason_ = "sem " + kIsql.string() + " (pacote firebird3.0-utils)";
        return false;
    }
    // The port is chosen here and used later by spawn, waitListening and host.
    port_ = freePort();
    if (port_ == 0) {
        skipReason_ = "nenhuma porta livre em 127.0.0.1";
        return false;
    }
    return true;
}

// The server's root: its configuration names the security database beside it; the messages
// and the character-set module come from the package (the module is loaded from the root, and
// only as a file of its own: a symbolic link to it is refused).
bool FirebirdServer::makeRoot() {
    const fs::path root = dir_.path();
    const fs::path pacote = packageFolder();
    if (pacote.empty()) {
        skipReason_ = "sem /usr/lib/*/firebird/3.0/intl (pacote firebird3.0-server-core)";
        return false;
    }
    std::error_code ec;
    fs::create_directories(root / "lock");
    fs::create_directories(root / "intl");
    fs::copy_file(pacote / "firebird.msg", root / "firebird.msg", ec);
    if (!ec) {
        // A hard link is tried first; if it fails, for example across file systems, the module is
        // copied. A failed copy of firebird.msg skips this step, and the error is reported below.
        fs::create_hard_link(pacote / "intl" / "libfbintl.so", root / "intl" / "libfbintl.so", ec);
        if (ec) fs::copy_file(pacote / "intl" / "libfbintl.so", root / "intl" / "libfbintl.so", ec);
    }
    if (ec) {
        skipReason_ = "a raiz do servidor de teste não foi montada: " + ec.message();
        return false;
    }
    const fs::path seguranca = root / "security3.fdb";
    // Points the security database into the root and binds remote access only to the loopback
    // address.
    dir_.write("firebird.conf", "SecurityDatabase = " + seguranca.string() +
                                    "\nRemoteBindAddress = 127.0.0.1\n");
    dir_.write("databases.conf", "");
    dir_.write("plugins.conf", "");

    // The security database from the package's script, and the administrator in it, through
    // the embedded engine of the root.
    password_ = drawPassword();
    // The script creates the security database, runs the package's script in it, then creates
    // user_ with the drawn password through the Srp plugin.
    const fs::path script = dir_.write(
        "security.sql", "CREATE DATABASE " + quoted(seguranca.string()) + " USER 'SYSDBA';\n" +
                            readFile(kSecurityScript) + "\nCREATE USER " + user_ + " PASSWORD '" +
                            password_ + "' USING PLUGIN Srp;\nCOMMIT;\n");
    const fs::path saida = root / "security.log";
    const pid_t isql = spawn(root, {kIsql.string(), "-q", "-b", "-i", script.string()}, saida);
    int status = 0;
    // Succeeds only if isql exited normally with status 0 and the security database file exists.
    if (isql < 0 || ::waitpid(isql, &status, 0) != isql || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || !fs::exists(seguranca)) {
        skipReason_ = "o banco de segurança do servidor de teste não foi criado: " + readFile(saida);
        return false;
    }
    // The script holds the password in plain text, so it is removed once it has been used.
    fs::remove(script);
    return true;
}

// Up to 300 tries 50 ms apart, about 15 seconds. If the server exits meanwhile, pid_ is set to -1
// so kill does nothing afterwards.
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
    // Firebird's host/port form; database() appends ":" and the file path.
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
    // SIGSTOP freezes the server without closing its port; resume sends SIGCONT.
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void FirebirdServer::resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
}

// waitpid after SIGKILL reaps the child, so no zombie is left.
void FirebirdServer::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// SIGCONT comes first so that a paused server can act on SIGTERM. After 200 waits of 50 ms, about
// 10 seconds, the server is killed.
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
