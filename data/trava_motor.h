// The embedded Firebird engine shares one lock table per database file among every program
// that opens it, in a folder the Firebird packages give to the `firebird` group. A user outside
// that group cannot open any local database; these helpers find that and say what to do.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace aplicmt::fb {

// Where the embedded engine keeps its lock files: $FIREBIRD_LOCK, else /tmp/firebird.
std::filesystem::path lockFolder();

// Why this process cannot take its locks, and what to do, in Portuguese.
struct LockProblem {
    std::string problema;   // names the user, the folder and its group
    std::string oQueFazer;  // the command that adds the user to the group, then log in again
    // Both as one message.
    std::string texto() const;
};

// Nothing when this process can take its locks in `folder` (or create the folder).
std::optional<LockProblem> lockFolderProblem(const std::filesystem::path& folder = lockFolder());

// An engine error as the user should read it: the message of lockFolderProblem when the error
// is the engine refused its lock folder; the cause and the remedy when the database file is
// held by another program that opened it without a server; else `message` unchanged.
std::string mensagemMotor(const std::string& message);

// A file-system failure as the user should read it, in Portuguese: what could not be done
// ("criar a pasta", "apagar o arquivo") to which path, the cause and what to do.
std::string mensagemArquivo(std::string_view acao, const std::filesystem::path& caminho,
                            std::error_code ec);

}  // namespace aplicmt::fb
