// aplicmt demo --home DIR [--scale N] [--seed N] [--blocking-faults]: a working folder with
// a synthetic municipality, ready for the program and for `aplicmt export`.
#include <fmt/format.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "app/cli/commands.h"
#include "app/cli/options.h"
#include "app/cli/status_line.h"
#include "data/trava_motor.h"
#include "demo/demo_home.h"
#include "demo/gen_licitacao.h"

namespace aplicmt::cli {

void defineDemo(CLI::App& app, Invocation& inv) {
    DemoArgs& d = inv.demo;
    // The folder is recreated on every run, so it must be named and must not be empty.
    app.add_option("--home", d.home, "Pasta a criar (recriada a cada execução)")
        ->type_name("PASTA")
        ->required()
        ->check(notEmpty("uma pasta"));
    app.add_option("--scale", d.scale,
                   "Tamanho do município, de 1 (cidade pequena, o padrão) a 10000")
        ->type_name("N")
        ->check(wholeNumber(1, 10000, 5, "um número de 1 a 10000"));
    app.add_option("--seed", d.seed, "Semente dos dados gerados (padrão 1)")
        ->type_name("N")
        ->check(wholeNumber(1, UINT64_MAX, 20, "um número positivo"));
    app.add_flag("--blocking-faults", d.blockingFaults,
                 "Também as falhas que param a geração antes do primeiro arquivo");
    quietOption(app, d.quiet);
}

int runDemo(const Invocation& inv) {
    const DemoArgs& d = inv.demo;
    const std::string& home = d.home;
    demo::DemoOptions o;
    o.home = home;
    o.generator.scale = d.scale;
    o.generator.seed = d.seed;
    o.generator.blockingFaults = d.blockingFaults;
    // Progress goes to stderr so that stdout holds only the summary. --quiet turns the line off.
    StatusLine line(stderr, StatusLine::wanted(d.quiet));
    size_t total = 0;
    // total grows on every call, even while the line is disabled. The callback holds line and
    // total by reference, so it must not outlive this function.
    o.generator.progress = [&](std::string_view table, size_t rows) {
        ++total;
        if (!line.enabled()) return;
        line.show(fmt::format("Gerando o município: {} linhas, tabela {} ({})  {}", total, table,
                              rows, line.elapsed()));
    };
    try {
        const auto r = demo::createDemoHome(o);
        // Cleared before printing, so the summary does not start on top of a half-drawn progress
        // line.
        line.clear();
        fmt::print(
            "Demonstração criada em {} (escala {}, semente {}): {} linhas geradas em {:.1f} s\n",
            home, o.generator.scale, o.generator.seed, r.stats.total(), r.seconds);
        // One line per table: the name left-aligned in 20 columns and the row count right-aligned
        // in 9.
        for (const auto& [table, rows] : r.stats.rows) fmt::print("  {:<20} {:>9}\n", table, rows);
        for (const auto& f : r.created) fmt::print("{}\n", f.string());
        // Ends with the export command to try next, built from the demo's fixed tempestivo date.
        fmt::print("Licitações enviadas ao TCE em {}: aplicmt export --type tempestivo --date {}\n",
                   demo::kDataTempestivo, demo::kDataTempestivo);
        return 0;
    } catch (const std::exception& e) {
        line.clear();
        std::fprintf(stderr, "aplicmt demo: %s\n", fb::mensagemMotor(e.what()).c_str());
        return 1;
    }
}

}  // namespace aplicmt::cli
