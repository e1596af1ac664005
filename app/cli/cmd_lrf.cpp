// aplicmt lrf --home DIR --bimester 1-6 --out DIR [--entity N[,N...]] [--only F1,...] [--sql]:
// the LRF Cidadão text files of a bimester. Exit codes: 0 every chosen file written, 1 a file
// could not be written, 2 the folder does not exist, 3 a query stopped the run, 64 usage.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/cli/commands.h"
#include "data/base_dados.h"
#include "data/config.h"
#include "lrf/lrf.h"

namespace aplicmt::cli {

namespace {

constexpr const char* kUso =
    "uso: aplicmt lrf --home PASTA --bimester 1-6 --out PASTA [--entity N[,N...]] "
    "[--only DED_ORCD,...] [--sql]\n";

int uso(const std::string& motivo) {
    if (!motivo.empty()) std::fprintf(stderr, "aplicmt lrf: %s\n", motivo.c_str());
    std::fputs(kUso, stderr);
    return kExitUsage;
}

std::vector<std::string> separa(const std::string& texto) {
    std::vector<std::string> out;
    size_t ini = 0;
    while (ini <= texto.size()) {
        const size_t fim = std::min(texto.find(',', ini), texto.size());
        out.push_back(texto.substr(ini, fim - ini));
        ini = fim + 1;
    }
    return out;
}

bool numero(const std::string& s, int max, int& out) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoi(s);
    return out <= max;
}

}  // namespace

int runLrf(const Args& args) {
    const Options opt(args);
    const std::vector<std::string> valores = {"--home", "--bimester", "--out", "--entity",
                                              "--only"};
    const auto desconhecidas = opt.unknown(valores, {"--sql"});
    if (!desconhecidas.empty()) return uso("opção desconhecida: " + desconhecidas.front());
    if (!opt.positional(valores).empty()) return uso("argumento inesperado");
    std::string home, bimText, out, entText, only;
    if (!opt.value("--home", home) || home.empty()) return uso("falta --home");
    if (!opt.value("--out", out) || out.empty()) return uso("falta --out");
    int bimestre = 0;
    if (!opt.value("--bimester", bimText) || !numero(bimText, 6, bimestre) || bimestre < 1)
        return uso("--bimester deve ser um número de 1 a 6");

    lrf::Pedido pedido;
    pedido.pasta = out;
    pedido.bimestre = bimestre;
    if (opt.value("--entity", entText))
        for (const auto& e : separa(entText)) {
            int n = 0;
            if (!numero(e, 9999, n)) return uso("entidade inválida: " + e);
            pedido.entidades.push_back(n);
        }
    if (opt.value("--only", only)) {
        for (auto nome : separa(only)) {
            for (auto& c : nome) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (nome.size() > 4 && nome.ends_with(".TXT")) nome.resize(nome.size() - 4);
            const auto& todos = lrf::arquivos();
            if (std::find(todos.begin(), todos.end(), nome) == todos.end())
                return uso("arquivo desconhecido: " + nome);
            pedido.escolhidos.push_back(nome);
        }
    } else {
        pedido.escolhidos = lrf::arquivos();
    }

    std::error_code ec;
    if (!std::filesystem::is_directory(pedido.pasta, ec)) {
        std::fprintf(stderr,
                     "Local onde o Arquivo será gerado não informado ou não encontrado!\n");
        return 2;
    }

    setProgramFolder(home);
    auto dm = BaseDados::fromConfig();
    auto& conn = dm->Conexao();
    const auto cli = conn.query("SELECT MEXER FROM CADCLI");
    if (cli.empty() || cli.front()["MEXER"].isNull()) {
        std::fprintf(stderr, "aplicmt lrf: exercício não informado em CADCLI\n");
        return 3;
    }
    pedido.ano = static_cast<int>(cli.front()["MEXER"].asInt());

    lrf::Eventos ev;
    ev.mensagem = [](const std::string& s) { std::printf("%s\n", s.c_str()); };
    if (opt.flag("--sql")) ev.log = [](const std::string& s) { std::fputs(s.c_str(), stderr); };
    const auto r = lrf::gera(conn, pedido, ev);
    std::fflush(stdout);
    if (r.interrompida) {
        std::fprintf(stderr, "%s\n", r.erro.c_str());
        return 3;
    }
    return r.falhos ? 1 : 0;
}

}  // namespace aplicmt::cli
