// A Firebird server of the tests' own: the system's server binary started on a free port in a
// root of its own, a temporary folder with its firebird.conf, its messages, a copy of the
// character-set module and a security database made from the package's security script, where
// an administrator gets a password drawn for this server. It reads nothing of the machine's
// Firebird configuration and changes none of it, needs no root, and servers of tests running
// side by side do not meet. Stopped when the fixture ends; where it cannot start, skipReason()
// says why.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "data/firebird.h"
#include "tests/support/temp_dir.h"

namespace aplicmt::testing {

class FirebirdServer {
  public:
    // The login the server knows.
    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }

    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& skipReason() const { return skipReason_; }
    int port() const { return port_; }
    // "127.0.0.1/port" and "127.0.0.1/port:file".
    std::string host() const;
    std::string database(const std::filesystem::path& file) const;
    fb::ConnectParams params(const std::filesystem::path& file) const;

    void pause();   // SIGSTOP: the server stops answering, its sockets stay open
    void resume();  // SIGCONT
    void kill();    // SIGKILL, reaped
    void stop();    // SIGTERM (after SIGCONT), reaped

  private:
    bool prepare();
    bool makeRoot();
    bool waitListening();

    TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string user_ = "SYSDBA";
    std::string password_;
    std::string skipReason_;
};

}  // namespace aplicmt::testing
