/*
 * Finds the program folder and the accounting system's NORVA.INI, and turns its [NORVA] section
 * into database paths and connection parameters. programFolder resolves, in order, the folder set
 * by setProgramFolder, $APLICMT_HOME and a folder derived from the executable. camIniUsuario
 * chooses between that folder and a per-user copy. NorvaIni::load and loadChecked read the file,
 * and CaminhoDB builds paths from it by code. conexaoParams and planoParams add the login and time
 * limits of APLICMT.INI. Every file lookup goes through findFile, so file names match whatever
 * their case.
 */
#include "data/config.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include "data/errors.h"

namespace aplicmt {

namespace fs = std::filesystem;

namespace {

// Guards programFolderOverride, which setProgramFolder may write while another thread reads it in
// programFolder.
std::mutex folderMutex;
std::string programFolderOverride;

// An empty text becomes "/", so the result always ends with a separator.
std::string withSeparator(std::string s) {
    if (s.empty() || (s.back() != '/' && s.back() != '\\')) s += '/';
    return s;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Only spaces and tabs are stripped; a text made only of them gives an empty string.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The root of the accounting system's path: the text cut after the first "NORVA_8".
std::string rootOf(const std::string& path) {
    // The match ignores case, and +7 keeps "NORVA_8" itself: "C:\Sis\Norva_8\Dados\" gives
    // "C:\Sis\Norva_8". Without a match the whole path comes back.
    const auto at = upper(path).find("NORVA_8");
    return at == std::string::npos ? path : path.substr(0, at + 7);
}

bool endsWithSeparator(const std::string& s) {
    return !s.empty() && (s.back() == '/' || s.back() == '\\');
}

// The file `name` in `folder`, whatever its case; the name as asked when none exists.
fs::path findFile(const fs::path& folder, const std::string& name) {
    const fs::path exact = folder / name;
    if (fs::exists(exact)) return exact;
    std::error_code ec;
    // A folder that cannot be listed (missing, no permission) ends the loop quietly through `ec`,
    // and the exact name is returned.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (upper(e.path().filename().string()) == upper(name)) return e.path();
    return exact;
}

}  // namespace

std::string programFolder() {
    {
        // The lock covers only the override; the fall-backs below read the environment and the
        // file system.
        std::lock_guard lock(folderMutex);
        if (!programFolderOverride.empty()) return programFolderOverride;
    }
    if (const char* env = std::getenv("APLICMT_HOME"); env && *env) return withSeparator(env);
    std::error_code ec;
    // Without /proc (read_symlink fails), the current folder stands in for the executable's.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return withSeparator(fs::current_path().string());
    const auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    const fs::path folder = defaultProgramFolder(exe.parent_path(), env("XDG_DATA_HOME"), env("HOME"));
    // The user's data folder may not exist yet; the program's files are written there.
    if (folder != exe.parent_path()) fs::create_directories(folder, ec);
    return withSeparator(folder.string());
}

fs::path defaultProgramFolder(const fs::path& exeFolder, const std::string& xdgDataHome,
                              const std::string& home) {
    // "/usr/" and "/opt/" count at any depth, "/bin" and "/sbin" only exactly. Example: exeFolder
    // "/usr/bin", XDG_DATA_HOME unset, HOME "/home/u" gives "/home/u/.local/share/aplicmt".
    const std::string exe = exeFolder.lexically_normal().string();
    const bool system = exe.starts_with("/usr/") || exe.starts_with("/opt/") || exe == "/bin" ||
                        exe == "/sbin";
    if (!system) return exeFolder;
    // Relative values of XDG_DATA_HOME are invalid and ignored, as the convention says.
    if (!xdgDataHome.empty() && fs::path(xdgDataHome).is_absolute())
        return fs::path(xdgDataHome) / "aplicmt";
    if (!home.empty()) return fs::path(home) / ".local" / "share" / "aplicmt";
    return fs::current_path();
}

std::string pastaLocal(std::string stored) {
    // Where the native separator is '\\', the stored text is left as it is.
    if (fs::path::preferred_separator != '\\')
        std::replace(stored.begin(), stored.end(), '\\', '/');
    return stored;
}

void setProgramFolder(const fs::path& folder) {
    std::lock_guard lock(folderMutex);
    // An empty path clears the override; a relative one is made absolute against the current
    // folder at the time of the call.
    programFolderOverride = folder.empty() ? std::string{} : withSeparator(fs::absolute(folder).string());
}

std::string camIniUsuario(const std::string& fileName, bool /*replace*/) {
    const std::string folder = programFolder();
    const char* appdata = std::getenv("APPDATA");
    const std::string app = appdata ? trim(appdata) : std::string{};
    const IniFile programIni(findFile(folder, fileName));
    // The flag is always read from the program folder's file, never from the per-user copy, and
    // only an exact "S" after trimming turns the mode on.
    const bool terminalServices = trim(programIni.read("NORVA", "TERMINAL_SERVICES", "N")) == "S";
    if (app.empty() || !terminalServices) return folder;

    // Any '/' in APPDATA means the folder is written with forward slashes; otherwise backslashes
    // are used.
    const char sep = app.find('/') != std::string::npos ? '/' : '\\';
    const std::string userFolder = app + sep + "Meridano" + sep + "NORVA_8" + sep;
    const fs::path userFile = findFile(userFolder, fileName);
    // The copy is made only when the per-user file is missing. Any failure to create the folder or
    // copy the file falls back to the program folder.
    if (!fs::exists(userFile)) {
        std::error_code ec;
        fs::create_directories(userFolder, ec);
        if (ec) return folder;
        fs::copy_file(findFile(folder, fileName), fs::path(userFolder) / fileName,
                      fs::copy_options::skip_existing, ec);
        if (ec) return folder;
    }
    // Checked again so that a copy that produced no file still falls back to the program folder.
    return fs::exists(findFile(userFolder, fileName)) ? userFolder : folder;
}

NorvaIni NorvaIni::fromIni(const IniFile& ini) {
    NorvaIni n;
    auto get = [&](const char* key, const std::string& def = {}) {
        return ini.read("NORVA", key, def);
    };
    n.ano = get("Ano");
    n.dll = get("DLL");
    n.servidor = get("Servidor");
    // ServidorTABDEF and Diretorio_Servidor_TABDEF default to their non-TABDEF keys;
    // Caminho_Base_Dados_TABDEF defaults to the root of Caminho_Base_Dados.
    n.servidorTabdef = get("ServidorTABDEF", n.servidor);
    n.soServidor = get("SO_Servidor", "WINDOWS");
    n.caminhoBaseDados = get("Caminho_Base_Dados");
    n.diretorioServidor = get("Diretorio_Servidor");
    n.caminhoBaseDadosTabdef = get("Caminho_Base_Dados_TABDEF", rootOf(n.caminhoBaseDados));
    n.diretorioServidorTabdef = get("Diretorio_Servidor_TABDEF", n.diretorioServidor);
    // Whatever read returned, an empty result is replaced by Diretorio_Servidor.
    if (n.diretorioServidorTabdef.empty()) n.diretorioServidorTabdef = n.diretorioServidor;
    return n;
}

NorvaIni NorvaIni::load() {
    const std::string folder = camIniUsuario("NORVA.INI");
    return fromIni(IniFile(findFile(folder, "norva.ini")));
}

NorvaIni NorvaIni::loadChecked() {
    const std::string pasta = programFolder();
    std::error_code ec;
    // The error_code overloads keep a file-system failure from throwing; such a failure counts as
    // "missing".
    if (!fs::is_directory(pasta, ec))
        throw ConfigError("A pasta do programa não existe: '" + pasta + "'");
    const fs::path arquivo = findFile(camIniUsuario("NORVA.INI"), "norva.ini");
    if (!fs::is_regular_file(arquivo, ec))
        throw ConfigError("Arquivo de configuração não encontrado: '" + arquivo.string() + "'");
    std::ifstream in(arquivo, std::ios::binary);
    const std::string texto{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that could not be opened gives empty text, so it is reported here rather than as an
    // empty configuration.
    if (!in.is_open() || in.bad())
        throw ConfigError("Não foi possível ler o arquivo de configuração '" + arquivo.string() +
                          "'");
    IniFile ini;
    ini.parse(texto);
    const NorvaIni n = fromIni(ini);
    // In server mode (Servidor set) only Ano is required; in local mode Caminho_Base_Dados is
    // required too.
    if (trim(n.ano).empty() || (!n.serverMode() && trim(n.caminhoBaseDados).empty()))
        throw ConfigError("O arquivo de configuração '" + arquivo.string() +
                          "' está vazio ou sem Ano e Caminho_Base_Dados na seção [NORVA]");
    if (!n.serverMode() && !fs::path(n.caminhoBaseDados).is_absolute())
        throw ConfigError("Caminho_Base_Dados de '" + arquivo.string() +
                          "' não é um caminho completo: '" + n.caminhoBaseDados + "'");
    return n;
}

// Case and blanks are ignored; any other value, including the default WINDOWS, gives a backslash.
char NorvaIni::serverSeparator() const { return upper(trim(soServidor)) == "LINUX" ? '/' : '\\'; }

std::string CaminhoDB(const NorvaIni& n, std::string_view code) {
    const std::string c = upper(std::string(code));
    const char local = '/';
    const char srv = n.serverSeparator();
    const std::string arq = "ARQ" + n.ano;
    // Caminho_Base_Dados is joined as it stands, so it must end with its own separator. Example:
    // Ano "2024", Servidor "srv", Caminho "/dados/", SO_Servidor LINUX gives
    // "srv:/dados/ARQ2024/"; without Servidor it gives "/dados/ARQ2024/".
    if (c == "B")
        return n.serverMode() ? n.servidor + ":" + n.caminhoBaseDados + arq + srv
                              : n.caminhoBaseDados + arq + local;
    // Diretorio_Servidor is a folder reached from this machine, so it takes the local separator.
    if (c == "D")
        return n.serverMode() ? n.diretorioServidor + arq + local : n.caminhoBaseDados + arq + local;
    const auto localTabdef = [&] {
        const std::string root = rootOf(n.caminhoBaseDados);
        return root + (endsWithSeparator(root) ? "" : std::string(1, local)) + "TABDEF" + local;
    };
    if (c == "TB") {
        if (!n.serverMode()) return localTabdef();
        const std::string& p = n.caminhoBaseDadosTabdef;
        return n.servidorTabdef + ":" + p + (endsWithSeparator(p) ? "" : std::string(1, srv)) +
               "TABDEF" + srv;
    }
    if (c == "TD") {
        if (!n.serverMode()) return localTabdef();
        // In server mode the local TABDEF folder sits under the root of Diretorio_Servidor_TABDEF.
        const std::string root = rootOf(n.diretorioServidorTabdef);
        return root + (endsWithSeparator(root) ? "" : std::string(1, local)) + "TABDEF" + local;
    }
    if (c == "RTM") {
        const std::string folder =
            (n.serverMode() ? n.diretorioServidor : n.caminhoBaseDados) + "RTM" + local;
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder))
            throw ConfigError("Não é possível criar o diretório: " + folder);
        return folder;
    }
    // Codes ignore case ("tb" works); any other code throws.
    throw ConfigError("Código de caminho desconhecido: " + std::string(code));
}

std::string CaminhoDB(std::string_view code) { return CaminhoDB(NorvaIni::load(), code); }

AppSettings AppSettings::load() {
    AppSettings s;
    const IniFile ini(findFile(programFolder(), "APLICMT.INI"));
    s.dbUser = ini.read("Conexao", "Usuario", s.dbUser);
    s.dbPassword = ini.read("Conexao", "Senha", s.dbPassword);
    s.accessCode = ini.read("Acesso", "Codigo", s.accessCode);
    // Only 1 to 6 digits are accepted, so stoi cannot overflow. "30" gives 30, while "-5",
    // "1234567" or a blank value keep the default.
    auto segundos = [&](const char* key, int padrao) {
        const std::string v = trim(ini.read("Conexao", key));
        if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos)
            return padrao;
        return std::stoi(v);
    };
    s.connectTimeout = segundos("TempoLimiteConexao", s.connectTimeout);
    s.statementTimeout = segundos("TempoLimiteComando", s.statementTimeout);
    return s;
}

namespace {

fb::ConnectParams baseParams(const NorvaIni& n) {
    // APLICMT.INI is read again on every call.
    const AppSettings s = AppSettings::load();
    fb::ConnectParams p;
    p.user = s.dbUser;
    p.password = s.dbPassword;
    p.connectTimeoutSeconds = s.connectTimeout;
    p.statementTimeoutSeconds = s.statementTimeout;
    // clientLibraryName later turns a blank name or a ".dll" name into the default client library.
    p.clientLibrary = trim(n.dll);
    return p;
}

}  // namespace

fb::ConnectParams conexaoParams() {
    const NorvaIni n = NorvaIni::loadChecked();
    fb::ConnectParams p = baseParams(n);
    // Example: "/dados/ARQ2024/" + "NORVA" + "2024" + ".FDB".
    p.database = CaminhoDB(n, "B") + "NORVA" + n.ano + ".FDB";
    return p;
}

fb::ConnectParams planoParams() {
    const NorvaIni n = NorvaIni::loadChecked();
    fb::ConnectParams p = baseParams(n);
    p.database = CaminhoDB(n, "TB") + "TCE_PCASP.FDB";
    return p;
}

bool StatusConexao(const std::string& fileName, std::string_view code) {
    try {
        // Uses load, not loadChecked. Any exception, whether from the configuration, the path or
        // the connection, gives false.
        const NorvaIni n = NorvaIni::load();
        std::string c(code);
        // Only the first D is replaced: "D" becomes "B" and "TD" becomes "TB", so the connection
        // goes to the server path.
        if (auto d = c.find_first_of("Dd"); d != std::string::npos) c[d] = 'B';
        fb::ConnectParams p = baseParams(n);
        p.database = CaminhoDB(n, c) + fileName;
        auto conn = fb::Connection::open(p);
        conn->close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::filesystem::path tcemtParamPath() {
    // NORVA.INI is loaded again through CaminhoDB on every call.
    return std::filesystem::path(CaminhoDB("D")) / "TCEMTPARAM.INI";
}

}  // namespace aplicmt
