// Where the program's files are and where the accounting databases are: the program folder,
// NORVA.INI of the accounting system and the paths derived from it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "data/firebird.h"
#include "data/ini_file.h"

namespace aplicmt {

// The program folder (NORVA.INI, PARAM_TCEMT.XML, LOG_ERROS.XML live there): the folder given
// by --home, else $APLICMT_HOME, else defaultProgramFolder(). Always ends with a separator.
std::string programFolder();
void setProgramFolder(const std::filesystem::path& folder);
// Without --home or $APLICMT_HOME: the executable's folder, as on the workstations, unless the
// program is installed in a system folder (/usr, /opt, /bin): then the user's data folder,
// $XDG_DATA_HOME/aplicmt or $HOME/.local/share/aplicmt (the current folder with neither).
// Empty texts stand for unset variables.
std::filesystem::path defaultProgramFolder(const std::filesystem::path& exeFolder,
                                           const std::string& xdgDataHome,
                                           const std::string& home);

// A folder as it is stored (TCEMTPARAM.INI, PARAM_TCEMT.XML), read as a folder of this
// machine: the Windows separators an older workstation wrote ("...\MENSAL (05 - MAIO)\")
// become this platform's, so the stored text names the same folder.
std::string pastaLocal(std::string stored);

// The folder that holds `fileName` (always "NORVA.INI"): the program folder, or, in
// terminal-services mode, the per-user copy under APPDATA (created from the program folder's
// file on first use, never overwritten). Ends with a separator.
std::string camIniUsuario(const std::string& fileName, bool replace = false);

// NORVA.INI, section NORVA, with its defaults applied.
struct NorvaIni {
    std::string ano;
    std::string dll;
    std::string servidor;
    std::string servidorTabdef;
    std::string soServidor;
    std::string caminhoBaseDados;
    std::string diretorioServidor;
    std::string caminhoBaseDadosTabdef;
    std::string diretorioServidorTabdef;

    static NorvaIni fromIni(const IniFile& ini);
    // NORVA.INI as camIniUsuario finds it.
    static NorvaIni load();
    // As load(), for opening the databases: a program folder that does not exist, a NORVA.INI
    // that is missing, empty or unreadable, or a local database folder that is not an
    // absolute path throws ConfigError naming the folder, the file or the path, before
    // anything opens a database (a relative path would be read from the current folder).
    static NorvaIni loadChecked();
    bool serverMode() const { return !servidor.empty(); }
    // "/" when SO_Servidor is LINUX, else "\".
    char serverSeparator() const;
};

// A path by code: "B", "D", "TB", "TD", "RTM". Local paths use this platform's separator;
// server connection strings the separator of SO_Servidor. "RTM" creates its folder.
std::string CaminhoDB(const NorvaIni& ini, std::string_view code);
std::string CaminhoDB(std::string_view code);

// TCEMTPARAM.INI (section TCEMT: the output folder CAMINHO, the month REFERENCIA, ...) in the
// data folder of the exercise, CaminhoDB("D").
std::filesystem::path tcemtParamPath();

// The program's own settings (APLICMT.INI in the program folder). The database login lives
// here, never in the code: its defaults are the login the accounting system installs.
struct AppSettings {
    std::string dbUser = "QTDNORVA8";
    std::string dbPassword = "wtxk";
    std::string accessCode = "pomelaxuq3957";  // the restricted panel of the main window
    // Seconds a connection attempt and a statement may wait ([Conexao] TempoLimiteConexao,
    // TempoLimiteComando); 0 no limit.
    int connectTimeout = 15;
    int statementTimeout = 60;

    static AppSettings load();
};

// Connection parameters of the main connection (`Conexao`) to the accounting database of the
// exercise: CaminhoDB("B") + "NORVA" + Ano + ".FDB", the client library of `DLL`.
fb::ConnectParams conexaoParams();
// Of the chart-of-accounts connection (`plano`): CaminhoDB("TB") + "TCE_PCASP.FDB".
fb::ConnectParams planoParams();

// Whether the database `fileName` in the folder of `code` (its first "D" read as "B") opens.
bool StatusConexao(const std::string& fileName, std::string_view code);

}  // namespace aplicmt
