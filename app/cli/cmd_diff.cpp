// aplicmt diff ANTES DEPOIS: what a month made again changes against the month that was sent,
// file by file and record by record.
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/cli/commands.h"
#include "app/cli/options.h"
#include "app/cli/text_out.h"
#include "data/errors.h"
#include "export/engine/catalogue.h"
#include "export/engine/compara.h"

namespace aplicmt::cli {

namespace {

namespace fs = std::filesystem;
using engine::Celula;
using engine::ComparacaoArquivo;
using engine::ComparacaoPastas;
using engine::RegistroComparado;
using engine::Situacao;

// Exit 1: the two sides differ. Exit 0 means equal, and usage errors use kExitUsage.
constexpr int kExitDiferentes = 1;
// Exit 2 covers a missing path, an unreadable file, a ConfigError from the folder comparison and a
// failed write to stdout.
constexpr int kExitIlegivel = 2;

// Prints the reason and the --help hint, then returns the usage code, so callers can write return
// uso(...).
int uso(const std::string& motivo) {
    std::fprintf(stderr, "aplicmt diff: %s\nUse 'aplicmt diff --help' para ver as opções.\n",
                 motivo.c_str());
    return kExitUsage;
}

// A present cell is quoted and an absent one printed as nulo. An empty value therefore shows as
// two quotes, never as nulo.
std::string celula(const Celula& c) {
    return c ? "\"" + *c + "\"" : std::string("nulo");
}

// Names a record by its key columns, for example ID="7", TIPO=nulo. With no key columns it falls
// back to the line number the caller passes: the after side for included and changed records, the
// before side for excluded ones.
std::string chave(const RegistroComparado& r, std::size_t linha) {
    if (r.chave.empty()) return fmt::format("linha {}", linha);
    std::string s;
    for (const auto& [coluna, valor] : r.chave)
        s += (s.empty() ? "" : ", ") + coluna + "=" + celula(valor);
    return s;
}

// Only exactly one takes the singular: plural(1, ...) gives "1 registro", while 0 and 3 give "0
// registros" and "3 registros".
std::string plural(std::size_t n, const char* um, const char* varios) {
    return fmt::format("{} {}", n, n == 1 ? um : varios);
}

// Builds one line per file, then, for changed files, one indented line per record and per
// differing column, and finally a single total line.
std::string texto(const ComparacaoPastas& c) {
    std::string out;
    for (const ComparacaoArquivo& a : c.arquivos) {
        switch (a.situacao) {
            // Equal files and files outside the catalogue share one format and differ only in the
            // word printed.
            case Situacao::Igual:
            case Situacao::ForaDoCatalogo:
                out += fmt::format("{}: {}\n", a.arquivo,
                                   a.situacao == Situacao::Igual
                                       ? std::string("igual")
                                       : std::string("fora do catálogo, não comparado"));
                break;
            case Situacao::Novo:
                out += fmt::format("{}: novo ({})\n", a.arquivo,
                                   plural(a.registrosDepois, "registro", "registros"));
                break;
            case Situacao::Removido:
                out += fmt::format("{}: removido ({})\n", a.arquivo,
                                   plural(a.registrosAntes, "registro", "registros"));
                break;
            case Situacao::Ilegivel:
                out += fmt::format("{}: ilegível: {}\n", a.arquivo, a.motivo);
                break;
            // Only changed files list records: + for included, - for excluded and ~ for altered.
            // Each altered record is followed by its columns as before -> after.
            case Situacao::Alterado:
                out += fmt::format("{}: alterado ({} antes, {} depois): {}, {}, {}\n", a.arquivo,
                                   a.registrosAntes, a.registrosDepois,
                                   plural(a.incluidos.size(), "incluído", "incluídos"),
                                   plural(a.excluidos.size(), "excluído", "excluídos"),
                                   plural(a.alterados.size(), "alterado", "alterados"));
                for (const RegistroComparado& r : a.incluidos)
                    out += "  + incluído: " + chave(r, r.linhaDepois) + "\n";
                for (const RegistroComparado& r : a.excluidos)
                    out += "  - excluído: " + chave(r, r.linhaAntes) + "\n";
                for (const RegistroComparado& r : a.alterados) {
                    out += "  ~ alterado: " + chave(r, r.linhaDepois) + "\n";
                    for (const auto& col : r.colunas)
                        out += fmt::format("      {}: {} -> {}\n", col.coluna, celula(col.antes),
                                           celula(col.depois));
                }
                break;
        }
    }
    // The totals come from the comparison object rather than being counted here, so the text and
    // JSON forms report the same numbers.
    const engine::TotaisComparacao t = c.totais();
    out += fmt::format(
        "Total: {}: {} igual(is), {} alterado(s), {} novo(s), {} removido(s), {} fora do "
        "catálogo, {} ilegível(is); registros: {}, {}, {}\n",
        plural(c.arquivos.size(), "arquivo", "arquivos"), t.iguais, t.alterados, t.novos,
        t.removidos, t.foraDoCatalogo, t.ilegiveis,
        plural(t.registrosIncluidos, "incluído", "incluídos"),
        plural(t.registrosExcluidos, "excluído", "excluídos"),
        plural(t.registrosAlterados, "alterado", "alterados"));
    return out;
}

// A null cell becomes JSON null and a present one a string, the same distinction the text form
// makes with nulo.
Json celulaJson(const Celula& c) {
    return c ? Json(*c) : Json(nullptr);
}

// Line numbers are written only when nonzero, so a zero line number is left out of the object
// rather than written as 0.
Json registroJson(const RegistroComparado& r) {
    Json j = Json::object();
    if (r.linhaAntes) j["linha_antes"] = r.linhaAntes;
    if (r.linhaDepois) j["linha_depois"] = r.linhaDepois;
    Json k = Json::object();
    for (const auto& [coluna, valor] : r.chave) k[coluna] = celulaJson(valor);
    j["chave"] = k;
    if (!r.colunas.empty()) {
        Json cols = Json::array();
        for (const auto& col : r.colunas)
            cols.push_back({{"coluna", col.coluna},
                            {"antes", celulaJson(col.antes)},
                            {"depois", celulaJson(col.depois)}});
        j["colunas"] = cols;
    }
    return j;
}

Json json(const ComparacaoPastas& c, const std::string& antes, const std::string& depois) {
    Json doc;
    doc["antes"] = antes;
    doc["depois"] = depois;
    doc["iguais"] = c.iguais();
    Json arquivos = Json::array();
    for (const ComparacaoArquivo& a : c.arquivos) {
        Json j;
        j["arquivo"] = a.arquivo;
        j["situacao"] = std::string(engine::textoSituacao(a.situacao));
        if (a.situacao == Situacao::Ilegivel) j["motivo"] = a.motivo;
        // Record counts are left out for files that were not compared or could not be read.
        if (a.situacao != Situacao::ForaDoCatalogo && a.situacao != Situacao::Ilegivel) {
            j["registros_antes"] = a.registrosAntes;
            j["registros_depois"] = a.registrosDepois;
        }
        // The key and the three record lists appear only for changed files.
        if (a.situacao == Situacao::Alterado) {
            j["chave"] = a.chave;
            // The pairs hold pointers to the vectors, so the loop builds each JSON array without
            // copying the record lists.
            for (auto [nome, lista] :
                 {std::pair{"incluidos", &a.incluidos}, std::pair{"excluidos", &a.excluidos},
                  std::pair{"alterados", &a.alterados}}) {
                Json regs = Json::array();
                for (const RegistroComparado& r : *lista) regs.push_back(registroJson(r));
                j[nome] = regs;
            }
        }
        arquivos.push_back(j);
    }
    doc["arquivos"] = arquivos;
    const engine::TotaisComparacao t = c.totais();
    doc["totais"] = {{"arquivos", c.arquivos.size()},
                     {"iguais", t.iguais},
                     {"alterados", t.alterados},
                     {"novos", t.novos},
                     {"removidos", t.removidos},
                     {"fora_do_catalogo", t.foraDoCatalogo},
                     {"ilegiveis", t.ilegiveis},
                     {"registros_incluidos", t.registrosIncluidos},
                     {"registros_excluidos", t.registrosExcluidos},
                     {"registros_alterados", t.registrosAlterados}};
    return doc;
}

}  // namespace

void defineDiff(CLI::App& app, Invocation& inv) {
    DiffArgs& a = inv.diff;
    app.add_option("ANTES", a.antes, "A pasta (ou o arquivo) enviada")
        ->type_name("PASTA")
        ->required()
        ->check(notEmpty("uma pasta ou um arquivo"));
    app.add_option("DEPOIS", a.depois, "A pasta (ou o arquivo) gerada de novo")
        ->type_name("PASTA")
        ->required()
        ->check(notEmpty("uma pasta ou um arquivo"));
    // lista(a.only) fills a.only from the comma-separated value. The names are checked against the
    // catalogue in runDiff, not here.
    app.add_option_function<std::string>("--only", lista(a.only),
                                         "Só estes arquivos, separados por vírgula (ORGAO,EMPENHO)")
        ->type_name("ARQ1,ARQ2,...");
    app.add_option("--format", a.format, "Em texto (text, o padrão) ou em JSON (json)")
        ->type_name("text|json")
        ->check(oneOf({"text", "json"}));
    // --quiet silences stdout only. Unreadable files are still reported on stderr, and the exit
    // code still tells the result.
    app.add_flag("--quiet", a.quiet, "Nada na saída: só o código de saída diz o resultado");
}

int runDiff(const Invocation& inv) {
    const DiffArgs& a = inv.diff;
    // An unknown --only name is a usage error, found before either path is touched.
    for (const std::string& nome : a.only)
        if (!engine::findFile(nome)) return uso("--only: arquivo desconhecido: '" + nome + "'");

    std::error_code ec;
    // A missing path exits 2, not as a usage error. The error_code overload keeps exists from
    // throwing.
    for (const std::string& p : {a.antes, a.depois})
        if (!fs::exists(p, ec)) {
            std::fprintf(stderr, "aplicmt diff: pasta ou arquivo não encontrado: %s\n", p.c_str());
            return kExitIlegivel;
        }
    // With ec, a failure makes is_directory false instead of throwing. Both sides must then agree:
    // two folders or two files.
    const bool pastas = fs::is_directory(a.antes, ec);
    if (pastas != fs::is_directory(a.depois, ec))
        return uso("compare duas pastas ou dois arquivos, não uma pasta e um arquivo");
    ComparacaoPastas c;
    // A ConfigError from the folder comparison exits 2. A pair of files becomes a one-entry
    // comparison, so output and exit rules are the same in both cases.
    if (pastas) {
        try {
            c = engine::comparaPastas(a.antes, a.depois, a.only);
        } catch (const ConfigError& e) {
            std::fprintf(stderr, "aplicmt diff: %s\n", e.what());
            return kExitIlegivel;
        }
    } else {
        c.arquivos.push_back(engine::comparaArquivos(a.antes, a.depois));
    }

    if (!a.quiet) {
        const std::string out =
            a.format == "json" ? jsonDump(json(c, a.antes, a.depois)) + "\n" : texto(c);
        std::fputs(out.c_str(), stdout);
        // A failed flush, for example into a closed pipe, exits 2 before any comparison result is
        // given.
        if (std::fflush(stdout) != 0) return kExitIlegivel;
    }
    for (const ComparacaoArquivo& f : c.arquivos)
        if (f.situacao == Situacao::Ilegivel)
            std::fprintf(stderr, "aplicmt diff: %s: %s\n", f.arquivo.c_str(), f.motivo.c_str());
    // Unreadable outranks different: one unreadable file gives 2 even when others changed.
    // Otherwise the result is 0 when all are equal and 1 when not.
    if (c.temIlegivel()) return kExitIlegivel;
    return c.iguais() ? 0 : kExitDiferentes;
}

}  // namespace aplicmt::cli
