// aplicmt export and aplicmt log, run as a user runs them: the built tool on a home folder
// with NORVA.INI and a real database.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/packet/writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

#ifdef APLICMT_BIN

namespace aplicmt {
namespace {

namespace fs = std::filesystem;
using packet::Field;
using testing::TestDatabase;

// code is the exit status, or -1 when the process did not exit normally; out and err hold the
// captured stdout and stderr text.
struct Saida {
    int code;
    std::string out;
    std::string err;
};

class CliExport : public ::testing::Test {
  protected:
    // The constructor lays out a home folder: "dados/ARQ2014" for the database, the "aplic/XML
    // TCE" tree, and "saida" for output. NORVA.INI points Caminho_Base_Dados at "dados/", and
    // PARAM_TCEMT.XML holds LOCAL_APLIC pointing at "aplic/".
    CliExport() {
        fs::create_directories(home() / "dados" / "ARQ2014");
        fs::create_directories(home() / "aplic" / "XML TCE" / "2014");
        fs::create_directories(home() / "saida");
        dir.write("home/NORVA.INI",
                  "[NORVA]\nAno=2014\nCaminho_Base_Dados=" + (home() / "dados").string() + "/\n");
        packet::Table param({Field::text("LOCAL_APLIC", 255)});
        param.append({Value((home() / "aplic").string() + "/")});
        packet::savePacket(param, home() / "PARAM_TCEMT.XML");
    }

    // The database of the exercise, with `prepara` applied, where NORVA.INI points.
    template <typename F>
    void base(F prepara) {
        // Every base holds companies 1 and 2, which is why "--entity 2" is valid and "--entity 9"
        // is refused.
        TestDatabase db;
        db.insert("CADCLI", {{"EMPRESA", 1}, {"MEXER", 2014}, {"TCEMT_NIVELDETALHA", "1"}});
        db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}});
        db.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "Câmara"}});
        prepara(db);
        // The connection is closed before the copy so that the file copied is the finished
        // database.
        db.conn().close();
        // overwrite_existing lets a test replace the database that base has already placed.
        fs::copy_file(db.file(), home() / "dados" / "ARQ2014" / "NORVA2014.FDB",
                      fs::copy_options::overwrite_existing);
    }

    Saida aplicmt(const std::string& args) const {
        const fs::path out = dir.path() / "stdout.txt";
        const fs::path err = dir.path() / "stderr.txt";
        // args is pasted in unquoted, so callers quote their own paths, as comum does. Reading
        // stdin from /dev/null gives any prompt end of input instead of a wait.
        const std::string cmd = std::string("'") + APLICMT_BIN + "' " + args + " >'" +
                                out.string() + "' 2>'" + err.string() + "' </dev/null";
        const int status = std::system(cmd.c_str());
        // Exit codes seen in these tests: 0 for success, 64 for usage errors, 2 for a blocked run,
        // 3 for an error ending the run, and 1 from log when there is no log.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::readFile(out),
                testing::readFile(err)};
    }
    std::string comum() const {
        return "--home '" + home().string() + "' --out '" + (home() / "saida").string() + "'";
    }
    fs::path home() const { return dir.path() / "home"; }

    testing::TempDir dir;
};

TEST_F(CliExport, ExitCodesFollowTheRun) {
    base([](TestDatabase&) {});
    // Only a file no exporter writes yet: the run needs no court table.
    Saida s = aplicmt("export " + comum() + " --type mensal --month 05 --entity 2 --only EMPENHO");
    EXPECT_EQ(s.code, 0) << s.err;
    EXPECT_NE(s.err.find("OK: Arquivos Gerados com Sucesso!"), std::string::npos) << s.err;
    EXPECT_NE(s.out.find("Erros: 0\tAdvertências: 0"), std::string::npos) << s.out;
    EXPECT_TRUE(fs::is_directory(home() / "saida" / "MENSAL (05 - MAIO)"));
    // --out without a trailing separator is taken as the folder dialog gives it.
    const std::string ini = testing::readFile(home() / "dados" / "ARQ2014" / "TCEMTPARAM.INI");
    const std::string saida = (home() / "saida").string() + "/";
    // The settings file is written with "\r\n" line ends, and the path gains the trailing "/" that
    // --out lacked.
    EXPECT_NE(ini.find("CAMINHO=" + saida + "\r\n"), std::string::npos) << ini;
    // The folder the viewer opens, with this platform's separator.
    EXPECT_NE(ini.find("CAMINHOVISUAL=" + saida + "MENSAL (05 - MAIO)/\r\n"), std::string::npos)
        << ini;


    // Usage errors, refused before the settings are saved or the last run's log is emptied.
    const fs::path param = home() / "dados" / "ARQ2014" / "TCEMTPARAM.INI";
    const std::string paramAntes = testing::readFile(param);
    dir.write("home/LOG_ERROS.XML", "o log da última geração");
    // Each argument set is malformed in one way. All must exit 64 with the "aplicmt export: "
    // prefix, and leave TCEMTPARAM.INI and LOG_ERROS.XML unchanged byte for byte.
    for (const char* args :
         {"--type semanal", "--type mensal", "--type tempestivo", "--type mensal --month 13",
          "--type mensal --month 5 --only NAO_EXISTE", "--type tempestivo --only PESSOAL",
          "--type mensal --month 5 --x", "--type mensal --month 5 --answer talvez",
          "--type mensal --month 5 --entity 9", "--type tempestivo --date 31/02/2014",
          "--type mensal --month 5 --entity abc"}) {
        SCOPED_TRACE(args);
        const Saida u = aplicmt("export " + comum() + " " + args);
        EXPECT_EQ(u.code, 64);
        EXPECT_NE(u.err.find("aplicmt export: "), std::string::npos) << u.err;
        EXPECT_EQ(testing::readFile(param), paramAntes);
        EXPECT_EQ(testing::readFile(home() / "LOG_ERROS.XML"), "o log da última geração");
    }
}

TEST_F(CliExport, BlockedRunPrintsItsLogAndLogReadsItBack) {
    base([](TestDatabase& db) {
        // A single TABORGAO row that validation rejects, which gives one error and a blocked
        // outcome.
        db.insert("TABORGAO", {{"PODER", "02"}, {"ORGAO", "001"}, {"NOME", "Fundo"}});
    });
    Saida s = aplicmt("export " + comum() + " --type orcamento --log-format json");
    EXPECT_EQ(s.code, 2) << s.err;
    EXPECT_NE(s.out.find("\"outcome\":\"blocked\""), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("\"errors\":1"), std::string::npos) << s.out;
    EXPECT_NE(s.err.find("ERRO: Existem Arquivos Gerados com Erro!\n\nObs.:"), std::string::npos);

    // log reads LOG_ERROS.XML back as tab-separated lines of status, type, entity and text.
    s = aplicmt("log --home '" + home().string() + "'");
    EXPECT_EQ(s.code, 0);
    EXPECT_NE(s.out.find("ERRO\tORCAMENTO\tTODOS\tregistro 0"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("Orgão: 001 INVÁLIDO (Máximo 3 caracteres)."), std::string::npos);
    s = aplicmt("log --home '" + home().string() + "' --log-format json");
    EXPECT_EQ(s.out.substr(0, 20), "[{\"status\":\"ERRO\",\"t");

    fs::remove(home() / "LOG_ERROS.XML");
    // Once the log file is removed, log exits with 1.
    EXPECT_EQ(aplicmt("log --home '" + home().string() + "'").code, 1);
}

TEST_F(CliExport, AnErrorEndingTheRunGivesThree) {
    // A database without the accounting tables: the first query of the run fails.
    base([](TestDatabase&) {});
    // A database with the Empty schema is copied over the one base placed, so the run's first
    // query fails.
    TestDatabase vazia(TestDatabase::Schema::Empty);
    vazia.conn().close();
    fs::copy_file(vazia.file(), home() / "dados" / "ARQ2014" / "NORVA2014.FDB",
                  fs::copy_options::overwrite_existing);
    const Saida s = aplicmt("export " + comum() + " --type mensal --month 1 --entity 0");
    EXPECT_EQ(s.code, 3) << s.err;
}

}  // namespace
}  // namespace aplicmt

#endif
