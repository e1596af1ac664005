// aplicmt lrf [--home DIR] --bimester 1-6 --out DIR [--entity N[,N...]] [--only F1,...] [--sql]:
// the LRF Cidadão text files of a bimester. Exit codes: 0 every chosen file written, 1 a file
// could not be written, 2 the folder does not exist, 3 a query stopped the run, 64 usage.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "app/cli/commands.h"
#include "app/cli/options.h"
#include "data/base_dados.h"
#include "data/config.h"
#include "lrf/lrf.h"

namespace aplicmt::cli {

namespace {

// Prints the reason and the help hint to stderr and returns kExitUsage (64), so option values
// refused here end the same way as parser usage errors.
int uso(const std::string& motivo) {
    std::fprintf(stderr, "aplicmt lrf: %s\nUse 'aplicmt lrf --help' para ver as opções.\n",
                 motivo.c_str());
    return kExitUsage;
}

// Only decimal digits, one to nine of them, so std::stoi cannot overflow an int; "0042" gives 42,
// while "", "-1" and "10000" with max 9999 are refused. `out` is written even when the value is
// over `max`.
bool numero(const std::string& s, int max, int& out) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoi(s);
    return out <= max;
}

}  // namespace

// --entity and --only go through lista, so "1,2" becomes two values and empty names reach runLrf
// to be refused there.
void defineLrf(CLI::App& app, Invocation& inv) {
    LrfArgs& a = inv.lrf;
    homeOption(app, a.home);
    app.add_option("--bimester", a.bimester, "Bimestre, de 1 a 6")
        ->type_name("N")
        ->required()
        ->check(wholeNumber(1, 6, 1, "1 a 6"));
    app.add_option("--out", a.out, "Pasta onde os arquivos são gravados")
        ->type_name("PASTA")
        ->required()
        ->check(notEmpty("uma pasta"));
    app.add_option_function<std::string>(
           "--entity", lista(a.entities),
           "Códigos das entidades, separados por vírgula; sem ela, todas")
        ->type_name("N[,N...]");
    app.add_option_function<std::string>("--only", lista(a.only),
                                         "Só estes arquivos, separados por vírgula (DED_ORCD,...)")
        ->type_name("ARQ1,ARQ2,...");
    app.add_flag("--sql", a.sql, "Mostra as consultas em stderr");
}

// Option values are checked first, then the folder, then the database, so usage errors (64) and a
// missing folder (2) are reported without opening a connection.
int runLrf(const Invocation& inv) {
    const LrfArgs& a = inv.lrf;
    const std::string& home = a.home;
    const std::string& out = a.out;
    const int bimestre = a.bimester;

    lrf::Pedido pedido;
    pedido.pasta = out;
    pedido.bimestre = bimestre;
    for (const auto& e : a.entities) {
        int n = 0;
        if (!numero(e, 9999, n))
            return uso("--entity: valor '" + e + "' inválido; aceitos: códigos de 0 a 9999");
        pedido.entidades.push_back(n);
    }
    if (!a.only.empty()) {
        // Taken by value so the upper-casing and trimming leave the arguments unchanged.
        for (auto nome : a.only) {
            for (auto& c : nome) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // "ded_orcd.txt" becomes "DED_ORCD"; ".txt" alone keeps its suffix and is refused as
            // unknown.
            if (nome.size() > 4 && nome.ends_with(".TXT")) nome.resize(nome.size() - 4);
            const auto& todos = lrf::arquivos();
            if (std::find(todos.begin(), todos.end(), nome) == todos.end())
                return uso("--only: arquivo desconhecido: " + nome);
            pedido.escolhidos.push_back(nome);
        }
    } else {
        pedido.escolhidos = lrf::arquivos();
    }

    std::error_code ec;
    // The error_code overload turns an unreadable path into false instead of an exception, so it
    // also ends with 2.
    if (!std::filesystem::is_directory(pedido.pasta, ec)) {
        std::fprintf(stderr, "Local onde o Arquivo será gerado não informado ou não encontrado!\n");
        return 2;
    }

    // Set before BaseDados::fromConfig so the configuration comes from the chosen folder.
    if (!home.empty()) setProgramFolder(home);
    auto dm = BaseDados::fromConfig();
    auto& conn = dm->Conexao();
    const auto cli = conn.query("SELECT MEXER FROM CADCLI");
    // The year is MEXER of the first CADCLI row; no row or a null value ends with 3 before any
    // file is written.
    if (cli.empty() || cli.front()["MEXER"].isNull()) {
        std::fprintf(stderr, "aplicmt lrf: exercício não informado em CADCLI\n");
        return 3;
    }
    pedido.ano = static_cast<int>(cli.front()["MEXER"].asInt());

    lrf::Eventos ev;
    ev.mensagem = [](const std::string& s) { std::printf("%s\n", s.c_str()); };
    if (a.sql) ev.log = [](const std::string& s) { std::fputs(s.c_str(), stderr); };
    const auto r = lrf::gera(conn, pedido, ev);
    // Flushed so the progress messages reach the terminal before the error printed on stderr.
    std::fflush(stdout);
    if (r.interrompida) {
        std::fprintf(stderr, "%s\n", r.erro.c_str());
        return 3;
    }
    return r.falhos ? 1 : 0;
}

}  // namespace aplicmt::cli
