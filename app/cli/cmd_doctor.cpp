// aplicmt doctor: what the municipality's IT staff check before the first run, one line per
// check with OK or the fault and what to do about it. Reads only; the password is never shown.
#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/commands.h"
#include "app/cli/options.h"
#include "data/base_dados.h"
#include "data/config.h"
#include "data/firebird.h"
#include "data/packet/aplic_folder.h"
#include "data/packet/file_lookup.h"
#include "data/trava_motor.h"
#include "export/engine/run_driver.h"

namespace aplicmt::cli {

namespace fs = std::filesystem;

namespace {

// An engine or system message on one line: the report keeps one line per check.
std::string umaLinha(const std::string& text) {
    // Each run of CR and LF becomes one space, and trailing spaces and dots are dropped because
    // fault() adds its own period. For example, "Erro.\r\nDetalhe.\n" becomes "Erro. Detalhe".
    std::string out;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    return out;
}

// Holds the state the checks share. faults_ decides the exit code, and norvaFound_, databaseOk_
// and database_ are set by earlier checks and read by later ones, so the order in run matters.
class Doctor {
  public:
    int run(const DoctorArgs& args) {
        const fs::path folder = programFolder();
        std::printf("Pasta do programa: %s\n", folder.c_str());

        // Every check reports on its own line, whatever the one before found.
        std::optional<fs::path> norva;
        // The NORVA.INI lookup ignores case. A file that is found but cannot be opened still
        // counts as a fault.
        guarded("NORVA.INI", "confira a pasta do programa e o NORVA.INI", [&] {
            norva = packet::findFileNoCase(camIniUsuario("NORVA.INI"), "NORVA.INI");
            if (!norva) {
                fault("NORVA.INI", "não encontrado em " + folder.string(),
                      "crie-o com a seção [NORVA] (Ano, Caminho_Base_Dados) ou indique a pasta "
                      "com --home");
            } else if (!std::ifstream(*norva)) {
                fault("NORVA.INI", norva->string() + " sem permissão de leitura",
                      "dê permissão de leitura ao usuário que roda o programa");
            } else {
                ok("NORVA.INI", norva->string());
            }
        });
        // Remembered so that checkOutput reads TCEMTPARAM.INI only when NORVA.INI was found.
        norvaFound_ = norva.has_value();
        NorvaIni ini;
        // Loaded even when NORVA.INI is missing. A throw becomes a FALHA line, and ini stays
        // default-constructed for the checks that follow.
        guarded("NORVA.INI", "confira o NORVA.INI", [&] { ini = NorvaIni::load(); });
        // The path check runs only with NORVA.INI. Without it, databaseOk_ stays false and no
        // connection is tried.
        if (norva)
            guarded("Base de dados", "confira Caminho_Base_Dados e Ano em NORVA.INI",
                    [&] { checkDatabasePath(ini); });
        std::string clientOk;
        // checkClient returns the client version, or an empty string after a fault. That result
        // decides whether a connection is attempted.
        guarded("Biblioteca cliente do Firebird", "instale o pacote libfbclient2",
                [&] { clientOk = checkClient(ini); });
        bool lockOk = true;
        // Lock-folder access is checked only outside server mode. In server mode lockOk stays
        // true.
        if (!ini.serverMode())
            guarded("Travas do Firebird", "confira a pasta de travas do Firebird",
                    [&] { lockOk = checkLocks(); });
        std::unique_ptr<fb::Connection> conn;
        // A connection is tried only when all four conditions hold. Otherwise conn stays null and
        // checkDatabase reports both of its checks as not verified.
        if (norva && databaseOk_ && !clientOk.empty() && lockOk) conn = connect();
        guarded("Base de dados", "confira se a base é a da contabilidade",
                [&] { checkDatabase(conn.get(), ini); });
        guarded("Tabelas do TCE", "informe o local do APLIC em Configurações > Gerais",
                [&] { checkCourtTables(ini); });
        guarded("Pasta de saída", "indique outra pasta com --out", [&] { checkOutput(args); });
        if (conn) {
            try {
                conn->close();
            } catch (const std::exception&) {
                // The report is complete; a connection that closes badly changes none of it.
            }
        }

        // faults_ is passed even to the message without %d; printf ignores the extra argument.
        std::printf(faults_ == 0 ? "Tudo certo: o programa está pronto para gerar.\n"
                                 : "%d verificação(ões) com falha.\n",
                    faults_);
        // Exit 1 when any check produced a FALHA line, whatever its kind.
        return faults_ == 0 ? 0 : 1;
    }

  private:
    void ok(const std::string& what, const std::string& detail) {
        std::printf("OK     %s: %s\n", what.c_str(), umaLinha(detail).c_str());
    }
    // Every FALHA line adds to faults_. The problem text is flattened to one line, while the
    // advice is printed as given.
    void fault(const std::string& what, const std::string& problem, const std::string& todo) {
        ++faults_;
        std::printf("FALHA  %s: %s. O que fazer: %s.\n", what.c_str(), umaLinha(problem).c_str(),
                    todo.c_str());
    }
    // A check that fails in an unforeseen way is one FALHA line, and the report goes on.
    template <class Check>
    void guarded(const std::string& what, const std::string& todo, Check&& check) {
        // Only std::exception is caught, and its message goes through fb::mensagemMotor before
        // being reported.
        try {
            check();
        } catch (const std::exception& e) {
            fault(what, fb::mensagemMotor(e.what()), todo);
        }
    }

    // The embedded engine shares its lock table with every program that opens the same file;
    // a user outside the folder's group opens no local database at all.
    bool checkLocks() {
        // lockFolderProblem yields a problem and its remedy, or nothing when the folder is usable.
        const fs::path pasta = fb::lockFolder();
        if (const auto p = fb::lockFolderProblem(pasta)) {
            fault("Travas do Firebird", p->problema, p->oQueFazer);
            return false;
        }
        ok("Travas do Firebird", pasta.string() + " (acessível)");
        return true;
    }

    // A missing Ano is reported first, then a relative local path. In server mode the database
    // name is accepted without looking at the disk; locally it must be an existing regular file.
    void checkDatabasePath(const NorvaIni& ini) {
        if (ini.ano.empty()) {
            fault("Base de dados", "NORVA.INI sem Ano", "informe Ano=AAAA na seção [NORVA]");
            return;
        }
        if (!ini.serverMode() && !fs::path(ini.caminhoBaseDados).is_absolute()) {
            fault("Base de dados",
                  "Caminho_Base_Dados não é um caminho completo: '" + ini.caminhoBaseDados + "'",
                  "informe em NORVA.INI o caminho completo, começando por /");
            return;
        }
        // database_ comes from the connection parameters, so the path reported is the one the
        // connection will open.
        database_ = conexaoParams().database;
        if (ini.serverMode()) {
            ok("Base de dados", database_ + " (servidor " + ini.servidor + ")");
            databaseOk_ = true;
            return;
        }
        std::error_code ec;
        if (!fs::is_regular_file(database_, ec)) {
            fault("Base de dados", database_ + " não existe",
                  "confira Caminho_Base_Dados e Ano em NORVA.INI");
            return;
        }
        ok("Base de dados", database_ + " (arquivo local, motor embutido)");
        databaseOk_ = true;
    }

    std::string checkClient(const NorvaIni& ini) {
        const std::string lib = fb::clientLibraryName(ini.dll);
        try {
            const std::string version = fb::clientVersion(lib);
            ok("Biblioteca cliente do Firebird", lib + ", versão " + version);
            return version;
        } catch (const std::exception& e) {
            fault("Biblioteca cliente do Firebird", e.what(),
                  "instale o pacote libfbclient2 ou corrija DLL em NORVA.INI");
            return {};
        }
    }

    std::unique_ptr<fb::Connection> connect() {
        const fb::ConnectParams p = conexaoParams();
        try {
            auto conn = fb::Connection::open(p);
            ok("Conexão", "aberta com o usuário " + p.user);
            return conn;
        } catch (const std::exception& e) {
            // The engine's lock folder refused is not a question of user name or password.
            const std::string texto = fb::mensagemMotor(e.what());
            // When fb::mensagemMotor changes the text, the error is a recognised engine message.
            // The lock folder is then examined again, and its own problem and remedy are
            // preferred, falling back to the rewritten message.
            if (texto != e.what()) {
                const auto lock = fb::lockFolderProblem();
                fault("Conexão", lock ? lock->problema : texto,
                      lock ? lock->oQueFazer : "confira a pasta de travas do Firebird");
                return nullptr;
            }
            // Any other failure names the user and the engine message, but never the password.
            fault("Conexão", "com o usuário " + p.user + ": " + e.what(),
                  "confira [Conexao] Usuario e Senha em APLICMT.INI e o acesso à base");
            return nullptr;
        }
    }

    // Without a connection, both database checks still print a FALHA line, so the fault count
    // includes them.
    void checkDatabase(fb::Connection* conn, const NorvaIni& ini) {
        if (!conn) {
            fault("Exercício (CADCLI)", "não verificado, sem conexão", "corrija a conexão acima");
            fault("Versão da estrutura (VERSAO)", "não verificada, sem conexão",
                  "corrija a conexão acima");
            return;
        }
        // Each query has its own try, so a failing CADCLI query still lets VERSAO be checked.
        try {
            const auto rows = conn->query("SELECT MEXER FROM CADCLI");
            // Only the first row is read. No rows gives an empty year, which is reported as CADCLI
            // without a record.
            const std::string ano = rows.empty() ? std::string{} : rows[0]["MEXER"].asString();
            if (ano.empty())
                fault("Exercício (CADCLI)", "CADCLI sem registro",
                      "confira se a base é a do exercício no sistema de contabilidade");
            else if (ano != ini.ano)
                fault("Exercício (CADCLI)", ano + ", mas NORVA.INI diz Ano=" + ini.ano,
                      "aponte NORVA.INI para a base do exercício");
            else
                ok("Exercício (CADCLI)", ano);
        } catch (const std::exception& e) {
            fault("Exercício (CADCLI)", e.what(), "confira se a base é a da contabilidade");
        }
        try {
            const auto rows = conn->query("SELECT NROSCRIPT FROM VERSAO");
            // An empty VERSAO table reads as version 0 and is compared with kVersaoEstruturaMinima
            // like any other value.
            const int64_t versao = rows.empty() ? 0 : rows[0]["NROSCRIPT"].asInt();
            if (versao < kVersaoEstruturaMinima)
                fault("Versão da estrutura (VERSAO)",
                      fmt::format("{}, abaixo da {}", versao, kVersaoEstruturaMinima),
                      "atualize a base pelo Módulo Principal > Menu Atualização");
            else
                ok("Versão da estrutura (VERSAO)", std::to_string(versao));
        } catch (const std::exception& e) {
            fault("Versão da estrutura (VERSAO)", e.what(),
                  "atualize a base pelo Módulo Principal > Menu Atualização");
        }
    }

    void checkCourtTables(const NorvaIni& ini) {
        RecordingInteraction ui;
        const std::string pasta = VerSeTemProgAplic(ini.ano, ui);
        // An empty result means no APLIC folder. Otherwise each table is searched ignoring case,
        // and every missing name is joined into one fault line.
        if (pasta.empty()) {
            fault("Tabelas do TCE",
                  "pasta do APLIC não encontrada (LOCAL_APLIC de PARAM_TCEMT.XML + \"XML TCE/" +
                      ini.ano + "\")",
                  "informe o local do APLIC em Configurações > Gerais");
            return;
        }
        std::string missing;
        size_t count = 0;
        for (const std::string& tabela : engine::tabelasDoTribunalLidas()) {
            ++count;
            if (!packet::findFileNoCase(pasta, tabela))
                missing += (missing.empty() ? "" : ", ") + tabela;
        }
        if (missing.empty())
            ok("Tabelas do TCE", fmt::format("{} tabelas em {}", count, pasta));
        else
            fault("Tabelas do TCE", "faltam em " + pasta + ": " + missing,
                  "copie as tabelas do APLIC do exercício para essa pasta");
    }

    // --out comes first. Without it, the folder comes from TCEMTPARAM.INI, read only when
    // NORVA.INI was found and the parameter file exists.
    void checkOutput(const DoctorArgs& args) {
        std::string out = args.out;
        if (out.empty() && norvaFound_) {
            engine::ExportForm form;
            std::error_code ec;
            const fs::path param = engine::tcemtParamPath();
            if (fs::exists(param, ec)) {
                engine::LeINI(form, param);
                out = form.EdtLocal;
            }
        }
        if (out.empty()) {
            fault("Pasta de saída", "não configurada (CAMINHO de TCEMTPARAM.INI)",
                  "indique-a com --out ou escolha-a na geração pelo programa");
            return;
        }
        std::error_code ec;
        // A folder is stored with its separator; a file so named is seen without it.
        std::string semBarra = out;
        while (semBarra.size() > 1 && semBarra.back() == '/') semBarra.pop_back();
        // Trailing slashes are stripped, but never the lone "/". A file named "/srv/out" given as
        // "/srv/out/" is then reported as a file rather than as a missing folder.
        if (fs::exists(semBarra, ec) && !fs::is_directory(semBarra, ec)) {
            fault("Pasta de saída", semBarra + " é um arquivo, não uma pasta",
                  "indique uma pasta com --out");
            return;
        }
        if (!fs::is_directory(out, ec)) {
            fault("Pasta de saída", out + " não existe", "crie a pasta ou indique outra");
            return;
        }
        // Writable as the run writes: a file created and removed inside it.
        std::string probe = (fs::path(out) / ".aplicmt-doctor-XXXXXX").string();
        // mkstemp fills in the XXXXXX and creates the file exclusively. Any negative result is
        // read as no write permission, whatever the cause.
        const int fd = ::mkstemp(probe.data());
        if (fd < 0) {
            fault("Pasta de saída", out + " sem permissão de escrita",
                  "dê permissão de escrita ao usuário que roda o programa");
            return;
        }
        ::close(fd);
        // Removal goes through ec, so a probe that cannot be deleted does not change the OK line.
        fs::remove(probe, ec);
        ok("Pasta de saída", out + " (gravável)");
    }

    // The count of FALHA lines, which run turns into exit code 0 or 1.
    int faults_ = 0;
    bool norvaFound_ = false;
    // Set only by checkDatabasePath on success. It is one of the conditions for trying a
    // connection.
    bool databaseOk_ = false;
    // The database name taken from the connection parameters, kept for the OK line.
    std::string database_;
};

}  // namespace

void defineDoctor(CLI::App& app, Invocation& inv) {
    homeOption(app, inv.doctor.home);
    app.add_option("--out", inv.doctor.out,
                   "Pasta de saída a verificar; sem ela, a CAMINHO de TCEMTPARAM.INI")
        ->type_name("PASTA")
        ->check(notEmpty("uma pasta"));
}

// The folder must be set before Doctor runs, because run reads programFolder() first.
int runDoctor(const Invocation& inv) {
    if (!inv.doctor.home.empty()) setProgramFolder(inv.doctor.home);
    return Doctor().run(inv.doctor);
}

}  // namespace aplicmt::cli
