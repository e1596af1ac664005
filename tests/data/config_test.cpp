/*
 * Tests the settings layer: IniFile reading and writing, the database paths CaminhoDB derives from
 * NORVA.INI, where NORVA.INI and the program folder are found, and how BaseDados and AppSettings
 * build connections and time limits from the files. The program folder is a process-wide setting;
 * Home points it at a temporary folder for one test and clears it again afterwards, together with
 * APPDATA.
 */
#include "data/config.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "data/base_dados.h"
#include "data/errors.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

using namespace aplicmt;
using aplicmt::testing::readFile;
using aplicmt::testing::TempDir;

namespace {

// Builds a NorvaIni from text with no file on disk.
NorvaIni parse(const std::string& text) {
    IniFile ini;
    ini.parse(text);
    return NorvaIni::fromIni(ini);
}

// Points the program folder at a temporary folder for the length of a test.
struct Home {
    TempDir dir;
    Home() { setProgramFolder(dir.path()); }
    // APPDATA is removed as well, because the terminal-services test sets it.
    ~Home() {
        setProgramFolder({});
        unsetenv("APPDATA");
    }
};

}  // namespace

// Sections and keys match without case. A write keeps the key's spelling ("ano=2015") and CRLF
// endings, adds a new key right after the section's last key, and adds a missing section.
TEST(IniFile, KeysWithoutCaseAndOtherLinesKeptOnWrite) {
    TempDir dir;
    const auto path = dir.write("x.ini",
                                "; comentário\r\n[norva]\r\nano = 2014\r\nOutra=valor mantido\r\n"
                                "\r\n[OUTRA]\r\nK=1\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.read("NORVA", "ANO"), "2014");
    EXPECT_EQ(ini.read("Norva", "nada", "padrão"), "padrão");
    ini.write("NORVA", "Ano", "2015");
    ini.write("NORVA", "Nova", "x");
    ini.write("TCEMT", "Pasta", "/saida");
    ini.save();
    const std::string text = readFile(path);
    EXPECT_NE(text.find("; comentário"), std::string::npos);
    EXPECT_NE(text.find("ano=2015"), std::string::npos) << text;
    EXPECT_NE(text.find("Outra=valor mantido\r\nNova=x"), std::string::npos) << text;
    const IniFile again(path);
    EXPECT_EQ(again.read("outra", "k"), "1");
    EXPECT_EQ(again.read("tcemt", "PASTA"), "/saida");
}

TEST(IniFile, AByteOrderMarkIsWrittenBackAndAWriteChangesNothingElse) {
    // A second mark after the first leaves the first line unread, before and after a save.
    const std::string bom = "\xEF\xBB\xBF";
    // With one mark, Ano reads 2014. With two, the second mark joins the "[NORVA]" line and that
    // section is not read, so ano is "-". Either way the value read after the round trip must
    // equal the one before.
    for (const std::string& texto :
         {bom + "[NORVA]\r\nAno=2014\r\n", bom + bom + "[NORVA]\nAno=2014\n[TCEMT]\nX=1\n"}) {
        SCOPED_TRACE(texto);
        IniFile ini;
        ini.parse(texto);
        const std::string ano = ini.read("NORVA", "Ano", "-");
        ini.write("TCEMT", "CAMINHO", "/saida/");
        EXPECT_EQ(ini.text().rfind(bom, 0), 0u);
        IniFile again;
        again.parse(ini.text());
        EXPECT_EQ(again.read("NORVA", "Ano", "-"), ano);
        EXPECT_EQ(again.read("TCEMT", "CAMINHO"), "/saida/");
    }
}

// With no server, every mode is based on Caminho_Base_Dados: B and D give the ARQ folder for the
// year, and TB and TD give TABDEF. Modes match without case.
TEST(CaminhoDB, LocalAndServerModes) {
    const NorvaIni local = parse("[NORVA]\nAno=2014\nCaminho_Base_Dados=/srv/NORVA_8/\n");
    EXPECT_EQ(CaminhoDB(local, "B") + "NORVA2014.FDB", "/srv/NORVA_8/ARQ2014/NORVA2014.FDB");
    EXPECT_EQ(CaminhoDB(local, "D"), "/srv/NORVA_8/ARQ2014/");
    EXPECT_EQ(CaminhoDB(local, "TB"), "/srv/NORVA_8/TABDEF/");
    EXPECT_EQ(CaminhoDB(local, "td"), "/srv/NORVA_8/TABDEF/");

    // In server mode, B and TB become host:path on Caminho_Base_Dados, while D and TD are folders
    // under Diretorio_Servidor.
    const NorvaIni srv = parse(
        "[NORVA]\nAno=2014\nServidor=srv\nSO_Servidor=linux\nCaminho_Base_Dados=/dados/NORVA_8/\n"
        "Diretorio_Servidor=/mnt/norva_8/\n");
    EXPECT_EQ(CaminhoDB(srv, "B") + "NORVA2014.FDB", "srv:/dados/NORVA_8/ARQ2014/NORVA2014.FDB");
    EXPECT_EQ(CaminhoDB(srv, "D"), "/mnt/norva_8/ARQ2014/");
    EXPECT_EQ(CaminhoDB(srv, "TB"), "srv:/dados/NORVA_8/TABDEF/");
    // Diretorio_Servidor_TABDEF empty: derived from Diretorio_Servidor, cut after NORVA_8.
    EXPECT_EQ(CaminhoDB(srv, "TD"), "/mnt/norva_8/TABDEF/");

    // Backslash paths keep their separators. TABDEF takes its own server and folder, and the
    // folder gets the trailing backslash it lacks. An unknown mode throws ConfigError.
    const NorvaIni win = parse(
        "[NORVA]\nAno=2014\nServidor=srv\nCaminho_Base_Dados=C:\\NORVA_8\\\n"
        "Caminho_Base_Dados_TABDEF=D:\\COMUM\nServidorTABDEF=outro\n");
    EXPECT_EQ(CaminhoDB(win, "B"), "srv:C:\\NORVA_8\\ARQ2014\\");
    EXPECT_EQ(CaminhoDB(win, "TB"), "outro:D:\\COMUM\\TABDEF\\");
    EXPECT_THROW(CaminhoDB(win, "XYZ"), ConfigError);
}

TEST(CaminhoDB, RtmFolderIsCreatedOrRefused) {
    TempDir dir;
    const NorvaIni local =
        parse("[NORVA]\nAno=2014\nCaminho_Base_Dados=" + dir.path().string() + "/\n");
    // RTM creates its folder when it is missing; when a plain file stands in the way, ConfigError
    // names the folder it could not create.
    EXPECT_TRUE(std::filesystem::is_directory(CaminhoDB(local, "RTM")));
    dir.write("arquivo", "x");
    const NorvaIni blocked =
        parse("[NORVA]\nCaminho_Base_Dados=" + (dir / "arquivo").string() + "/\n");
    try {
        CaminhoDB(blocked, "RTM");
        FAIL();
    } catch (const ConfigError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Não é possível criar o diretório: ", 0), 0u);
    }
}

// TERMINAL_SERVICES= S  turns the mode on: the ini file is copied once into a folder under APPDATA
// and read from there. A second call leaves the user's edited copy as it is, and N goes back to
// the program folder.
TEST(CamIniUsuario, TerminalServicesCopiesOnceAndKeepsUserEdits) {
    Home home;
    home.dir.write("NORVA.INI", "[NORVA]\nTERMINAL_SERVICES= S \nAno=2014\n");
    TempDir appdata;
    setenv("APPDATA", appdata.path().c_str(), 1);
    const std::string userFolder = (appdata.path() / "Meridano" / "NORVA_8").string() + "/";
    EXPECT_EQ(camIniUsuario("NORVA.INI"), userFolder);
    EXPECT_EQ(NorvaIni::load().ano, "2014");
    // The user's copy is edited; the program folder's file must not overwrite it.
    IniFile user(userFolder + "NORVA.INI");
    user.write("NORVA", "Ano", "2015");
    user.save();
    EXPECT_EQ(camIniUsuario("NORVA.INI"), userFolder);
    EXPECT_EQ(NorvaIni::load().ano, "2015");

    home.dir.write("NORVA.INI", "[NORVA]\nTERMINAL_SERVICES=N\nAno=2013\n");
    EXPECT_EQ(camIniUsuario("NORVA.INI"), programFolder());
    EXPECT_EQ(NorvaIni::load().ano, "2013");
}

TEST(ProgramFolder, InstalledProgramsUseTheUsersDataFolderNeverTheirOwn) {
    // The folders a user's machine would have, under a temporary folder; only the
    // installed programs' folders (/usr/bin, /usr/local/bin, /opt/...) are the system's.
    TempDir base;
    const std::string build = (base / "build" / "app").string();
    const std::string copia = (base / "aplicmt").string();
    const std::string home = (base / "home").string();
    const std::string root = (base / "root").string();
    const std::string xdg = (base / "xdg").string();
    const std::string dados = home + "/.local/share/aplicmt";
    struct Case {
        std::string exe, xdg, home, expected;
    };
    // Each case gives defaultProgramFolder an executable's folder, XDG_DATA_HOME and HOME. A
    // folder outside the system locations is used as it stands; a system location uses
    // XDG_DATA_HOME/aplicmt when that path is absolute, otherwise HOME/.local/share/aplicmt,
    // otherwise the current folder.
    const Case cases[] = {
        // Run from a build or a copied folder: that folder, as on the workstations.
        {build, "", home, build},
        {copia, xdg, home, copia},
        // Installed: the user's data folder.
        {"/usr/bin", "", home, dados},
        {"/usr/local/bin", "", home, dados},
        {"/opt/aplicmt/bin", "", root, root + "/.local/share/aplicmt"},
        {"/usr/bin", xdg, home, xdg + "/aplicmt"},
        // A relative XDG_DATA_HOME is not valid and is ignored.
        {"/usr/bin", "xdg", home, dados},
        {"/usr/bin", "", "", std::filesystem::current_path().string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe);
        EXPECT_EQ(defaultProgramFolder(c.exe, c.xdg, c.home).string(), c.expected);
    }
}

TEST(Conexao, OpensTheExerciseDatabaseNamedByNorvaIni) {
    Home home;
    const auto arq = home.dir / "NORVA_8" / "ARQ2014";
    std::filesystem::create_directories(arq);
    {
        fb::ConnectParams p;
        p.database = (arq / "NORVA2014.FDB").string();
        fb::Connection::create(p)->executeScript("CREATE TABLE CADCLI (MEXER INTEGER);");
    }
    // The file is written as norva.ini in lowercase and is still found.
    home.dir.write("norva.ini", "[NORVA]\nAno=2014\nDLL=fbclient.dll\nCaminho_Base_Dados=" +
                                    (home.dir / "NORVA_8").string() + "/\n");
    EXPECT_EQ(conexaoParams().database, (arq / "NORVA2014.FDB").string());
    // StatusConexao is true for the exercise database just created and false for the TABDEF one,
    // which does not exist.
    EXPECT_TRUE(StatusConexao("NORVA2014.FDB", "D"));
    EXPECT_FALSE(StatusConexao("TCE_PCASP.FDB", "TD"));

    auto dm = BaseDados::fromConfig();
    // ExecutaSQL reports failure by returning false instead of throwing.
    EXPECT_TRUE(dm->ExecutaSQL("INSERT INTO CADCLI (MEXER) VALUES (?)", {2014}));
    EXPECT_FALSE(dm->ExecutaSQL("INSERT INTO NADA VALUES (1)"));
    // A quote in a value is only a character, whatever helper carries it.
    RecordingInteraction quiet;
    // Both values are bound. The row goes in only if the second value equals the quoted literal
    // exactly, which it does, and no message is shown.
    EXPECT_TRUE(
        dm->ExecSQL("INSERT INTO CADCLI (MEXER) SELECT ? FROM RDB$DATABASE WHERE ? = "
                    "'x'' OR 1=1 --'",
                    {2015, "x' OR 1=1 --"}, quiet));
    EXPECT_TRUE(quiet.shown.empty());
    // The 2015 row is removed so the query at the end returns the 2014 row.
    EXPECT_TRUE(dm->ExecutaSQL("DELETE FROM CADCLI WHERE MEXER = ?", {2015}));
    RecordingInteraction ui;
    // Text bound to an integer column fails, and ExecSQL shows exactly one message through ui, its
    // lines split by \r.
    EXPECT_FALSE(dm->ExecSQL("INSERT INTO CADCLI (MEXER) VALUES (?)", {"não é número"}, ui));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Erro no processo de gravação do registro.\rTente Novamente!");
    dm->Conexao().close();  // reopened on the next use
    EXPECT_EQ(dm->Conexao().query("SELECT MEXER FROM CADCLI")[0][0].asInt(), 2014);
}

TEST(Conexao, AFaultyHomeOrNorvaIniIsNamedBeforeAnyDatabaseOpens) {
    Home home;
    const std::string pasta = home.dir.path().string();
    const struct {
        const char* caso;
        std::string norva;  // NORVA.INI's text; empty: none; "<dir>": a folder by that name
        std::string espera;
    } casos[] = {
        {"sem NORVA.INI", "", "Arquivo de configuração não encontrado: '" + pasta},
        {"NORVA.INI é uma pasta", "<dir>", "Arquivo de configuração não encontrado"},
        {"vazio", "\n", "está vazio"},
        {"sem caminho", "[NORVA]\nAno=2014\n", "está vazio"},
        {"caminho relativo", "[NORVA]\nAno=2014\nCaminho_Base_Dados=NORVA_8/\n",
         "não é um caminho completo: 'NORVA_8/'"},
        {"caminho de outra máquina", "[NORVA]\nAno=2014\nCaminho_Base_Dados=C:\\NORVA_8\\\n",
         "não é um caminho completo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // remove_all clears either the file or the folder left by the previous case.
        std::filesystem::remove_all(home.dir / "NORVA.INI");
        if (c.norva == "<dir>")
            std::filesystem::create_directories(home.dir / "NORVA.INI");
        else if (!c.norva.empty())
            home.dir.write("NORVA.INI", c.norva == "\n" ? "" : c.norva);
        try {
            BaseDados::fromConfig();
            ADD_FAILURE() << "aceito";
        } catch (const ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.espera), std::string::npos) << e.what();
        }
    }
    // Nothing of the current folder was read as the database.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "ARQ"));

    setProgramFolder(home.dir / "nao-existe");
    try {
        BaseDados::fromConfig();
        ADD_FAILURE() << "aceito";
    } catch (const ConfigError& e) {
        // A missing program folder is named with a trailing '/'.
        EXPECT_NE(std::string(e.what()).find("A pasta do programa não existe: '" + pasta +
                                             "/nao-existe/'"),
                  std::string::npos)
            << e.what();
    }
}

TEST(AppSettings, TimeLimitsComeFromTheSettingsWithDefaults) {
    Home home;
    // Without APLICMT.INI the limits are 15 s to connect and 60 s per statement. A value that is
    // not a number, such as "x", keeps its default, and conexaoParams carries the loaded limits.
    EXPECT_EQ(AppSettings::load().connectTimeout, 15);
    EXPECT_EQ(AppSettings::load().statementTimeout, 60);
    home.dir.write("APLICMT.INI", "[Conexao]\nTempoLimiteConexao=3\nTempoLimiteComando=x\n");
    EXPECT_EQ(AppSettings::load().connectTimeout, 3);
    EXPECT_EQ(AppSettings::load().statementTimeout, 60);
    home.dir.write("NORVA.INI", "[NORVA]\nAno=2014\nCaminho_Base_Dados=/srv/NORVA_8/\n");
    EXPECT_EQ(conexaoParams().connectTimeoutSeconds, 3);
    EXPECT_EQ(conexaoParams().statementTimeoutSeconds, 60);
}
