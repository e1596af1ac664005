#include "data/trava_motor.h"

#include <fmt/format.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace aplicmt::fb {

namespace fs = std::filesystem;

namespace {

std::string userName() {
    if (const passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
    if (const char* u = std::getenv("USER"); u && *u) return u;
    return "$USER";
}

std::string groupName(gid_t gid) {
    if (const group* gr = ::getgrgid(gid)) return gr->gr_name;
    return std::to_string(gid);
}

LockProblem problem(const fs::path& folder, gid_t gid) {
    const std::string grupo = groupName(gid);
    const std::string usuario = userName();
    return {fmt::format("o usuário {} não pode usar a pasta de travas do Firebird {} (do grupo "
                        "{}), sem a qual nenhuma base local abre",
                        usuario, folder.string(), grupo),
            fmt::format("acrescente o usuário ao grupo {1} com 'sudo adduser {0} {1}' e entre "
                        "de novo na sessão (saia e entre, ou reinicie), para que o grupo valha",
                        usuario, grupo)};
}

}  // namespace

// The engine's own default, as its packages are built; FIREBIRD_LOCK moves it.
constexpr const char* kPastaTravasDoMotor = "/tmp/firebird";

fs::path lockFolder() {
    if (const char* env = std::getenv("FIREBIRD_LOCK"); env && *env) return env;
    return kPastaTravasDoMotor;
}

std::string LockProblem::texto() const {
    std::string t = problema + ". O que fazer: " + oQueFazer + ".";
    t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    return t;
}

std::optional<LockProblem> lockFolderProblem(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT) return problem(folder, 0);
        // The engine makes it on first use: the parent must let it.
        const fs::path parent = folder.parent_path().empty() ? fs::path(".") : folder.parent_path();
        if (::access(parent.c_str(), W_OK | X_OK) == 0) return std::nullopt;
        struct stat up {};
        return problem(folder, ::stat(parent.c_str(), &up) == 0 ? up.st_gid : 0);
    }
    if (::access(folder.c_str(), R_OK | W_OK | X_OK) == 0) return std::nullopt;
    return problem(folder, st.st_gid);
}

std::string mensagemMotor(const std::string& message) {
    const std::string folder = lockFolder().string();
    const bool naPasta = message.find(folder) != std::string::npos;
    const bool negado = message.find("Permission denied") != std::string::npos ||
                        message.find("directive access failed") != std::string::npos;
    if (!naPasta || !negado) return message;
    const auto p = lockFolderProblem();
    if (!p) return message;
    return p->texto();
}

}  // namespace aplicmt::fb
