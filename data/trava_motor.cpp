/*
 * Turns engine and file-system failures into Portuguese messages with a cause and a remedy.
 * lockFolderProblem uses stat and access to decide whether this process can use, or create, the
 * engine's lock folder. mensagemMotor first recognises a database held by another embedded
 * instance. Otherwise it matches errors that name the lock folder and a denied access, and asks
 * lockFolderProblem before rewriting them. mensagemArquivo maps an errno value to a fixed cause
 * and remedy for the failed action and path.
 */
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

// Effective user from the password database, then $USER, then the literal "$USER", so a name
// always appears in the message.
std::string userName() {
    if (const passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
    if (const char* u = std::getenv("USER"); u && *u) return u;
    return "$USER";
}

// A group with no entry is shown by its number.
std::string groupName(gid_t gid) {
    if (const group* gr = ::getgrgid(gid)) return gr->gr_name;
    return std::to_string(gid);
}

LockProblem problem(const fs::path& folder, gid_t gid) {
    const std::string grupo = groupName(gid);
    const std::string usuario = userName();
    // Positional arguments: {0} is the user and {1} the group, so the group is named twice in the
    // command.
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
    // An empty FIREBIRD_LOCK counts as unset.
    if (const char* env = std::getenv("FIREBIRD_LOCK"); env && *env) return env;
    return kPastaTravasDoMotor;
}

std::string LockProblem::texto() const {
    std::string t = problema + ". O que fazer: " + oQueFazer + ".";
    // Capitalises the first byte only; the string is never empty, because it always contains ". O
    // que fazer: ".
    t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    return t;
}

std::optional<LockProblem> lockFolderProblem(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        // A failure other than a missing folder is reported with group 0, since no owner could be
        // read.
        if (errno != ENOENT) return problem(folder, 0);
        // The engine makes it on first use: the parent must let it.
        const fs::path parent = folder.parent_path().empty() ? fs::path(".") : folder.parent_path();
        // Creating the folder needs write and search permission on its parent.
        if (::access(parent.c_str(), W_OK | X_OK) == 0) return std::nullopt;
        struct stat up {};
        // The group named is the parent's, or 0 when the parent cannot be stat'ed either.
        return problem(folder, ::stat(parent.c_str(), &up) == 0 ? up.st_gid : 0);
    }
    // Taking locks inside the folder needs read, write and search permission.
    if (::access(folder.c_str(), R_OK | W_OK | X_OK) == 0) return std::nullopt;
    return problem(folder, st.st_gid);
}

std::string mensagemMotor(const std::string& message) {
    // The embedded engine keeps a database file for the one program that opened it.
    if (message.find("Database already opened with engine instance") != std::string::npos) {
        const auto de = message.find("for file \"");
        // "for file \"" is 10 characters, so de + 10 is the first character of the path. Example:
        // for file "/b/X.FDB" gives arquivo " /b/X.FDB"; with either marker missing arquivo stays
        // empty.
        const auto ate = de == std::string::npos ? de : message.find('"', de + 10);
        const std::string arquivo =
            ate == std::string::npos ? std::string() : " " + message.substr(de + 10, ate - de - 10);
        return "A base de dados" + arquivo +
               " está aberta por outro programa (o aplicmt-desktop, outra execução do aplicmt "
               "ou o sistema de contabilidade), que a abriu sem servidor: assim ela serve a um "
               "programa de cada vez. O que fazer: feche o outro programa e tente de novo; para "
               "usar a base em vários programas ao mesmo tempo, use um servidor Firebird "
               "(Servidor no NORVA.INI).";
    }
    const std::string folder = lockFolder().string();
    const bool naPasta = message.find(folder) != std::string::npos;
    const bool negado = message.find("Permission denied") != std::string::npos ||
                        message.find("directive access failed") != std::string::npos;
    // Both conditions are needed: a denial elsewhere, or another error that mentions the folder,
    // passes through unchanged.
    if (!naPasta || !negado) return message;
    const auto p = lockFolderProblem();
    // When the folder turns out to be usable now, the engine's own text is kept.
    if (!p) return message;
    return p->texto();
}

std::string mensagemArquivo(std::string_view acao, const fs::path& caminho, std::error_code ec) {
    std::string causa, remedio;
    // Related errno values share one cause; any other code falls to the system's own description.
    switch (ec.value()) {
        case EACCES:
        case EPERM:
            causa = "o usuário " + userName() + " não tem permissão para isso nesta pasta";
            remedio = "peça a permissão de escrita na pasta ou escolha outra pasta";
            break;
        case EROFS:
            causa = "o disco ou a pasta compartilhada só permite leitura";
            remedio = "escolha uma pasta em que se possa gravar";
            break;
        case ENOSPC:
        case EDQUOT:
            causa = "não há espaço livre no disco (ou a cota do usuário acabou)";
            remedio = "libere espaço no disco e tente de novo";
            break;
        case ENOTDIR:
        case EEXIST:
            causa = "um arquivo ocupa o lugar de uma das pastas do caminho";
            remedio = "renomeie ou apague esse arquivo, ou escolha outra pasta";
            break;
        case EISDIR:
            causa = "há uma pasta com esse nome";
            remedio = "renomeie ou apague a pasta";
            break;
        case EBUSY:
        case ETXTBSY:
            causa = "o arquivo está em uso por outro programa";
            remedio = "feche o programa que o usa e tente de novo";
            break;
        case ENAMETOOLONG:
            causa = "o caminho é longo demais";
            remedio = "escolha uma pasta de caminho mais curto";
            break;
        default:
            causa = "o sistema respondeu: " + ec.message();
            remedio = "confira a pasta e as permissões e tente de novo";
    }
    return fmt::format("Não foi possível {} '{}': {}. O que fazer: {}.", acao, caminho.string(),
                       causa, remedio);
}

}  // namespace aplicmt::fb
