// aplicmt demo --home DIR [--scale N] [--seed N] [--blocking-faults]: a working folder with
// a synthetic municipality, ready for the program and for `aplicmt export`.
#include <fmt/format.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "app/cli/commands.h"
#include "demo/demo_home.h"
#include "demo/gen_licitacao.h"

namespace aplicmt::cli {

namespace {

bool positiveNumber(const std::string& text, uint64_t max, uint64_t& out) {
    if (text.empty() || text.size() > 19 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoull(text);
    return out >= 1 && out <= max;
}

}  // namespace

int runDemo(const Args& args) {
    const Options opt(args);
    const std::vector<std::string> valueOptions = {"--home", "--scale", "--seed"};
    const auto unknown = opt.unknown(valueOptions, {"--blocking-faults"});
    std::string home, scale = "1", seed = "1";
    if (!unknown.empty() || !opt.positional(valueOptions).empty() || !opt.value("--home", home) ||
        home.empty()) {
        std::fprintf(stderr,
                     "uso: aplicmt demo --home PASTA [--scale N] [--seed N] [--blocking-faults]\n");
        return kExitUsage;
    }
    opt.value("--scale", scale);
    opt.value("--seed", seed);
    demo::DemoOptions o;
    o.home = home;
    uint64_t n = 0;
    if (!positiveNumber(scale, 10000, n)) {
        std::fprintf(stderr, "aplicmt demo: --scale deve ser um número de 1 a 10000\n");
        return kExitUsage;
    }
    o.generator.scale = static_cast<int>(n);
    if (!positiveNumber(seed, UINT64_MAX, o.generator.seed)) {
        std::fprintf(stderr, "aplicmt demo: --seed deve ser um número positivo\n");
        return kExitUsage;
    }
    o.generator.blockingFaults = opt.flag("--blocking-faults");
    try {
        const auto r = demo::createDemoHome(o);
        fmt::print(
            "Demonstração criada em {} (escala {}, semente {}): {} linhas geradas em {:.1f} s\n",
            home, o.generator.scale, o.generator.seed, r.stats.total(), r.seconds);
        for (const auto& [table, rows] : r.stats.rows) fmt::print("  {:<20} {:>9}\n", table, rows);
        for (const auto& f : r.created) fmt::print("{}\n", f.string());
        fmt::print("Licitações enviadas ao TCE em {}: aplicmt export --type tempestivo --date {}\n",
                   demo::kDataTempestivo, demo::kDataTempestivo);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "aplicmt demo: %s\n", e.what());
        return 1;
    }
}

}  // namespace aplicmt::cli
