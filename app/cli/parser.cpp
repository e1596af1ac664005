// Reading the command line: the sub-commands' options on CLI11, with the help and the
// messages in Portuguese. Nothing here touches a file: a refused value ends the program
// before the command starts.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <sstream>

#include "app/cli/commands.h"
#include "app/cli/options.h"
#include "data/funcoes.h"
#include "export/engine/run_driver.h"

namespace aplicmt::cli {

namespace {

std::string refused(const std::string& value, const std::string& accepted) {
    return fmt::format("valor '{}' inválido; aceitos: {}", value, accepted);
}

std::string join(const std::vector<std::string>& values, const char* sep) {
    std::string out;
    for (const auto& v : values) out += (out.empty() ? "" : sep) + v;
    return out;
}

// CLI11's labels in the help, in the users' language.
std::shared_ptr<CLI::Formatter> formatter() {
    auto f = std::make_shared<CLI::Formatter>();
    f->label("Usage", "Uso");
    f->label("OPTIONS", "OPÇÕES");
    f->label("SUBCOMMAND", "COMANDO");
    f->label("SUBCOMMANDS", "COMANDOS");
    f->label("Subcommands", "Comandos");
    f->label("Positionals", "Argumentos");
    f->label("REQUIRED", "(exigida)");
    f->label("TEXT", "TEXTO");
    f->label("Needs", "Requer");
    f->label("Excludes", "Exclui");
    f->label("Env", "Ambiente");
    f->column_width(34);
    return f;
}

// The text after CLI11's "<what>: ", the part that names the arguments or the value.
std::string afterColon(const std::string& what) {
    const auto at = what.find(": ");
    return at == std::string::npos ? what : what.substr(at + 2);
}

std::string optionOf(const std::string& what) {
    const auto at = what.find(':');
    return at == std::string::npos ? what : what.substr(0, at);
}

// A Portuguese message for each kind of refusal CLI11 reports.
std::string message(const CLI::ParseError& e) {
    const std::string what = e.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        const std::string extras = afterColon(what);
        return (extras.rfind('-', 0) == 0 ? "opção desconhecida: " : "argumento inesperado: ") +
               extras;
    }
    if (dynamic_cast<const CLI::RequiredError*>(&e)) {
        const auto at = what.find(" is required");
        if (at == std::string::npos || what.rfind("A subcommand", 0) == 0)
            return "informe um comando";
        return "a opção " + what.substr(0, at) + " é obrigatória";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        if (what.find("At Most") != std::string::npos)
            return "a opção " + optionOf(what) + " foi dada mais de uma vez";
        return "a opção " + optionOf(what) + " precisa de um valor";
    }
    if (dynamic_cast<const CLI::ValidationError*>(&e)) return what;
    if (dynamic_cast<const CLI::ConversionError*>(&e))
        return "valor não aceito: " + what.substr(0, what.find(':'));
    return what;
}

}  // namespace

CLI::Validator oneOf(std::vector<std::string> values) {
    return CLI::Validator(
        [values](std::string& v) {
            return std::find(values.begin(), values.end(), v) != values.end()
                       ? std::string{}
                       : refused(v, join(values, ", "));
        },
        "");
}

CLI::Validator wholeNumber(uint64_t min, uint64_t max, size_t maxDigits, std::string accepted) {
    return CLI::Validator(
        [=](std::string& v) {
            uint64_t n = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (v.empty() || v.size() > maxDigits || ec != std::errc{} ||
                end != v.data() + v.size() || n < min || n > max)
                return refused(v, accepted);
            return std::string{};
        },
        "");
}

CLI::Validator calendarDate() {
    return CLI::Validator(
        [](std::string& v) {
            return engine::dataTempestivo(v)
                       ? std::string{}
                       : refused(v, "uma data existente no formato dd/mm/aaaa");
        },
        "");
}

CLI::Validator notEmpty(std::string accepted) {
    return CLI::Validator(
        [accepted](std::string& v) {
            return v.find_first_not_of(" \t") == std::string::npos ? refused(v, accepted)
                                                                   : std::string{};
        },
        "");
}

void homeOption(CLI::App& app, std::string& home) {
    app.add_option("--home", home,
                   "Pasta do programa (NORVA.INI, PARAM_TCEMT.XML, LOG_ERROS.XML); sem ela, a "
                   "de APLICMT_HOME ou a pasta de dados do usuário")
        ->type_name("PASTA")
        ->check(notEmpty("uma pasta"));
}

void quietOption(CLI::App& app, bool& quiet) {
    app.add_flag("--quiet", quiet, "Sem a linha de andamento no terminal");
}

std::string versionText() {
    // __DATE__ is "Mmm dd yyyy"; the users read dates as dd/mm/yyyy.
    static constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const std::string built = __DATE__;
    const int month = static_cast<int>(std::string_view(kMonths).find(built.substr(0, 3)) / 3) + 1;
    const int day = std::stoi(built.substr(4, 2));
    return fmt::format("aplicmt {} (compilado em {:02}/{:02}/{})", GetBuildInfo(), day, month,
                       built.substr(7, 4));
}

Parsed parseCommandLine(const std::vector<std::string>& args, Invocation& inv) {
    CLI::App app("Gera os arquivos do APLIC (TCE-MT) a partir da base de dados da contabilidade.",
                 "aplicmt");
    app.formatter(formatter());
    app.option_defaults()->group("Opções");
    app.set_help_flag("-h,--help", "Mostra esta ajuda e sai");
    app.set_version_flag("--version", versionText(), "Mostra a versão e a data de compilação");
    app.require_subcommand(1);
    app.footer("Use 'aplicmt COMANDO --help' para ver as opções de um comando.");
    for (const Command& c : commands()) {
        CLI::App* sub = app.add_subcommand(c.name, c.description);
        sub->group("Comandos");
        sub->footer("");
        sub->option_defaults()->group("Opções");
        sub->set_help_flag("-h,--help", "Mostra esta ajuda e sai");
        sub->parse_complete_callback([&inv, name = c.name] { inv.command = name; });
        c.define(*sub, inv);
    }

    Parsed p;
    std::string where = "aplicmt";
    // Before a command only the program's own flags; CLI11 would ask for a command first.
    if (!args.empty() && args[0].rfind('-', 0) == 0 && args[0] != "-h" && args[0] != "--help" &&
        args[0] != "--version") {
        p.exitCode = kExitUsage;
        p.err = fmt::format(
            "aplicmt: opção desconhecida: {}\nUse 'aplicmt --help' para ver as opções.\n", args[0]);
        return p;
    }
    if (!args.empty() && args[0].rfind('-', 0) != 0) {
        const auto& cs = commands();
        if (std::none_of(cs.begin(), cs.end(),
                         [&](const Command& c) { return args[0] == c.name; })) {
            p.exitCode = kExitUsage;
            p.err = fmt::format("aplicmt: comando desconhecido: {}\n\n{}", args[0], app.help());
            return p;
        }
        where += " " + args[0];
    }
    // CLI11 reads the arguments from the back.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
        p.run = true;
        return p;
    } catch (const CLI::CallForHelp&) {
        p.out = app.help();
    } catch (const CLI::CallForVersion& e) {
        p.out = std::string(e.what()) + "\n";
    } catch (const CLI::ParseError& e) {
        p.exitCode = kExitUsage;
        if (args.empty())
            p.err = app.help();
        else
            p.err = fmt::format("{}: {}\nUse '{} --help' para ver as opções.\n", where, message(e),
                                where);
    }
    return p;
}

}  // namespace aplicmt::cli
