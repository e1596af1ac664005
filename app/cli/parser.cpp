// Reading the command line: the sub-commands' options on CLI11, with the help and the
// messages in Portuguese. Nothing here touches a file: a refused value ends the program
// before the command starts.
#include <fmt/format.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <sstream>

#include "app/cli/cmd_export.h"
#include "app/cli/commands.h"
#include "app/cli/options.h"
#include "data/funcoes.h"
#include "export/engine/run_driver.h"

namespace aplicmt::cli {

namespace {

// Text every validator below returns on refusal. CLI11 takes a non-empty string from a validator
// as its reason, and message passes a ValidationError's text through unchanged, so the user reads
// this line as it stands.
std::string refused(const std::string& value, const std::string& accepted) {
    return fmt::format("valor '{}' inválido; aceitos: {}", value, accepted);
}

// Puts `sep` only between values: {"a","b","c"} with ", " gives "a, b, c", and an empty list gives
// an empty string.
std::string join(const std::vector<std::string>& values, const char* sep) {
    std::string out;
    for (const auto& v : values) out += (out.empty() ? "" : sep) + v;
    return out;
}

// `text` broken into lines of at most `width` characters at spaces; its own line breaks kept.
std::string quebra(const std::string& text, size_t width) {
    std::string out;
    size_t start = 0;
    // Each pass takes one hard line, from `start` to the next '\n' or the end of the text. The
    // `<=` lets a text ending in '\n' yield a last, empty line, and the loop leaves only when a
    // line reached the end of the text.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line;
        size_t used = 0;
        for (size_t at = start; at < end;) {
            // A word runs to the next space or to the line's end; min clamps the npos that find
            // returns when no space is left.
            const size_t space = std::min(text.find(' ', at), end);
            const std::string word = text.substr(at, space - at);
            const size_t n = charCount(word);
            // A word starts a fresh line only when the current line already holds something and
            // the word plus its space would pass `width`, so a word wider than `width` stays whole
            // on a line of its own. With width 10, "aaa bbb ccc" gives "aaa bbb" (7 columns) and
            // then "ccc", since 7 + 1 + 3 = 11.
            if (used > 0 && used + 1 + n > width) {
                out += line + "\n";
                line.clear();
                used = 0;
            }
            line += (used > 0 ? " " : "") + word;
            used += (used > 0 ? 1 : 0) + n;
            at = space + 1;
        }
        out += line;
        if (end == text.size()) break;
        out += "\n";
        start = end + 1;
    }
    return out;
}

// The terminal's width for the help, 80 columns when it is not a terminal.
size_t larguraTerminal() {
    winsize ws{};
    // The kernel is asked only when stdout is a terminal, and a reported 0 counts as unknown. A
    // narrower terminal is still given 60, so a 40-column terminal wraps at 60.
    if (::isatty(STDOUT_FILENO) == 1 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 &&
        ws.ws_col > 0)
        return std::max<size_t>(ws.ws_col, 60);
    return 80;
}

// CLI11's help in the users' language (its labels, the value types among them), each text
// wrapped to the terminal.
class Formatador : public CLI::Formatter {
  public:
    explicit Formatador(size_t width) : width_(width) {}

    // The left column holds the option's names and its value type. Only the description is
    // wrapped, to the columns the terminal has beyond column_width_.
    std::string make_option(const CLI::Option* opt, bool positional) const override {
        std::stringstream out;
        CLI::detail::format_help(out, make_option_name(opt, positional) + make_option_opts(opt),
                                 quebra(make_option_desc(opt), descWidth()), column_width_);
        return out.str();
    }
    std::string make_subcommand(const CLI::App* sub) const override {
        std::stringstream out;
        CLI::detail::format_help(out, sub->get_display_name(true),
                                 quebra(sub->get_description(), descWidth()), column_width_);
        return out.str();
    }
    std::string make_description(const CLI::App* app) const override {
        return quebra(CLI::Formatter::make_description(app), width_);
    }
    std::string make_footer(const CLI::App* app) const override {
        const std::string footer = app->get_footer();
        return footer.empty() ? std::string{} : quebra(footer, width_) + "\n";
    }

  private:
    // The width left for descriptions beside the names' column, never below 20. With 80 columns
    // and the column of 34 that formatter sets, it is 46; the smallest width larganuraTerminal
    // returns, 60, still gives 26.
    size_t descWidth() const { return width_ > column_width_ + 20 ? width_ - column_width_ : 20; }
    size_t width_;
};

// Made anew for each parse, so the help follows the terminal's width at that moment. Each label
// call replaces one of CLI11's English words wherever its formatter prints it.
std::shared_ptr<CLI::Formatter> formatter() {
    auto f = std::make_shared<Formatador>(larguraTerminal());
    f->label("Usage", "Uso");
    f->label("OPTIONS", "OPÇÕES");
    f->label("SUBCOMMAND", "COMANDO");
    f->label("SUBCOMMANDS", "COMANDOS");
    f->label("Subcommands", "Comandos");
    f->label("Positionals", "Argumentos");
    f->label("REQUIRED", "(exigida)");
    // CLI11 names the value types through the labels too.
    f->label("TEXT", "TEXTO");
    f->label("INT", "INTEIRO");
    f->label("UINT", "NATURAL");
    f->label("FLOAT", "NÚMERO");
    f->label("BOOLEAN", "SIM|NÃO");
    f->label("CHAR", "CARACTERE");
    f->label("ENUM", "VALOR");
    f->label("Needs", "Requer");
    f->label("Excludes", "Exclui");
    f->label("Env", "Ambiente");
    // The names' column, option names plus value type, is 34 characters wide; descWidth subtracts
    // it.
    f->column_width(34);
    return f;
}

// The text after CLI11's "<what>: ", the part that names the arguments or the value.
std::string afterColon(const std::string& what) {
    // Only the first ": " splits, so "x: y: z" gives "y: z"; a text without ": " comes back whole.
    const auto at = what.find(": ");
    return at == std::string::npos ? what : what.substr(at + 2);
}

std::string optionOf(const std::string& what) {
    const auto at = what.find(':');
    return at == std::string::npos ? what : what.substr(0, at);
}

// The option or argument CLI11 found missing, from the command's own declarations.
std::string missingName(const CLI::App& app) {
    // Returns the first required option or positional that was not given. Positionals carry no
    // dash, which message uses to choose "argumento". The result is empty when every required one
    // was given, as when only require_subcommand(1) failed.
    for (const CLI::Option* o : app.get_options())
        if (o->get_required() && o->count() == 0) return o->get_name();
    return {};
}

// A Portuguese message for each kind of refusal CLI11 reports; `app` is the command read.
std::string message(const CLI::ParseError& e, const CLI::App& app) {
    const std::string what = e.what();
    // Arguments were left over: a leading '-' means an unknown option, anything else a stray
    // value.
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        const std::string extras = afterColon(what);
        return (extras.rfind('-', 0) == 0 ? "opção desconhecida: " : "argumento inesperado: ") +
               extras;
    }
    // An empty name means no declared option is missing, so the refusal came from the missing
    // command.
    if (dynamic_cast<const CLI::RequiredError*>(&e)) {
        const std::string name = missingName(app);
        if (name.empty()) return "informe um comando";
        return name.rfind('-', 0) == 0 ? "a opção " + name + " é obrigatória"
                                       : "o argumento " + name + " é obrigatório";
    }
    // CLI11's "At Most" text marks an option given too many times; any other mismatch is taken as
    // a value left out. The option's name is the text before the first ':'.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        if (what.find("At Most") != std::string::npos)
            return "a opção " + optionOf(what) + " foi dada mais de uma vez";
        return "a opção " + optionOf(what) + " precisa de um valor";
    }
    // The validators' own texts, built by refused, are already in Portuguese.
    if (dynamic_cast<const CLI::ValidationError*>(&e)) return what;
    if (dynamic_cast<const CLI::ConversionError*>(&e))
        return "valor não aceito: " + what.substr(0, what.find(':'));
    return what;
}

// `--log-format json` (or `--log-format=json`) among the arguments, as given.
bool asksForJson(const std::vector<std::string>& args) {
    // Both spellings are matched. A "--log-format" that is the last argument, with no value after
    // it, does not count.
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--log-format=json" ||
            (args[i] == "--log-format" && i + 1 < args.size() && args[i + 1] == "json"))
            return true;
    return false;
}

}  // namespace

// Comparison is exact and case-sensitive. `values` is captured by copy, so the caller's list may
// go once the validator is made.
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
            // from_chars on an unsigned type accepts no sign, space or prefix, and reports
            // result_out_of_range past 2^64 - 1.
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // Length is checked first, so a long run of digits is refused by maxDigits even when
            // it would fit. "12a" stops from_chars at 'a' and is refused, while "007" passes as 7
            // when maxDigits allows three.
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
            // The check itself belongs to engine::leDataTempestivo. Only its yes or no is used
            // here, and the message names the expected form.
            return engine::leDataTempestivo(v)
                       ? std::string{}
                       : refused(v, "uma data existente no formato dd/mm/aaaa");
        },
        "");
}

CLI::Validator notEmpty(std::string accepted) {
    return CLI::Validator(
        [accepted](std::string& v) {
            // An empty value, or one of only spaces and tabs, is refused; one non-blank character
            // is enough to pass.
            return v.find_first_not_of(" \t") == std::string::npos ? refused(v, accepted)
                                                                   : std::string{};
        },
        "");
}

void homeOption(CLI::App& app, std::string& home) {
    // Only a blank value is refused here. The help shows PASTA as the value's type instead of the
    // translated TEXTO.
    app.add_option("--home", home,
                   "Pasta do programa (NORVA.INI, PARAM_TCEMT.XML, LOG_ERROS.XML); sem ela, a "
                   "de APLICMT_HOME ou a pasta de dados do usuário")
        ->type_name("PASTA")
        ->check(notEmpty("uma pasta"));
}

std::function<void(const std::string&)> lista(std::vector<std::string>& out) {
    // Each occurrence of the option appends its comma-separated pieces to `out`, which is held by
    // reference and must outlive the parse. Empty pieces are kept: "a,,b" gives "a", "", "b", and
    // "x," gives "x", "".
    return [&out](const std::string& texto) {
        for (size_t ini = 0; ini <= texto.size();) {
            const size_t fim = std::min(texto.find(',', ini), texto.size());
            out.push_back(texto.substr(ini, fim - ini));
            ini = fim + 1;
        }
    };
}

void quietOption(CLI::App& app, bool& quiet) {
    app.add_flag("--quiet", quiet, "Sem a linha de andamento no terminal");
}

std::string versionText() {
    // __DATE__ is "Mmm dd yyyy"; the users read dates as dd/mm/yyyy.
    static constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const std::string built = __DATE__;
    // Each abbreviation takes three characters of kMonths, so its offset divided by 3, plus 1, is
    // the month: "Mar" sits at offset 6, giving 3.
    const int month = static_cast<int>(std::string_view(kMonths).find(built.substr(0, 3)) / 3) + 1;
    // Days below 10 come padded with a space; stoi skips leading blanks, so " 7" reads as 7.
    const int day = std::stoi(built.substr(4, 2));
    return fmt::format("aplicmt {} (compilado em {:02}/{:02}/{})", GetBuildInfo(), day, month,
                       built.substr(7, 4));
}

Parsed parseCommandLine(const std::vector<std::string>& args, Invocation& inv) {
    // The app is built anew on each call, with one subcommand per entry of commands(). Each
    // entry's define adds that command's options, bound to fields of `inv`.
    CLI::App app("Gera os arquivos do APLIC (TCE-MT) a partir da base de dados da contabilidade.",
                 "aplicmt");
    app.formatter(formatter());
    app.option_defaults()->group("Opções");
    app.set_help_flag("-h,--help", "Mostra esta ajuda e sai");
    app.set_version_flag("--version", versionText(), "Mostra a versão e a data de compilação");
    // Exactly one command is required: none at all, or only the program's own flags, raises a
    // RequiredError.
    app.require_subcommand(1);
    app.footer(
        "Use 'aplicmt COMANDO --help' para ver as opções, um exemplo e os códigos de saída de um "
        "comando.\n"
        "Exemplo: aplicmt demo --home ~/demo && aplicmt export --home ~/demo --type mensal "
        "--month 05 --out ~/demo/XML\n"
        "Saída: 0 sucesso; 64 erro de uso; 130 ou 143 SIGINT (Ctrl-C) ou SIGTERM interrompeu o "
        "comando; os demais códigos na ajuda de cada comando.");
    for (const Command& c : commands()) {
        CLI::App* sub = app.add_subcommand(c.name, c.description);
        sub->group("Comandos");
        sub->footer(c.footer);
        sub->option_defaults()->group("Opções");
        sub->set_help_flag("-h,--help", "Mostra esta ajuda e sai");
        // Runs only for the command that was parsed, so inv.command names the one given; the name
        // is copied into the lambda.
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
    // A first word without a dash must be a command from the table. Any other gets the main help
    // with the error, and a known one makes "aplicmt <command>" the prefix of later messages.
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
        // On success only `run` is set; the command's callback has already recorded its name in
        // inv.
        app.parse(reversed);
        p.run = true;
        return p;
    } catch (const CLI::CallForHelp&) {
        // Help and version leave exitCode as it is and put their text in out. CLI11's help()
        // follows the subcommand that was parsed, so "aplicmt export --help" shows the export's
        // options.
        p.out = app.help();
    } catch (const CLI::CallForVersion& e) {
        p.out = std::string(e.what()) + "\n";
    } catch (const CLI::ParseError& e) {
        p.exitCode = kExitUsage;
        // With no arguments at all the refusal is the missing command, so the whole help goes to
        // err with the usage code.
        if (args.empty()) {
            p.err = app.help();
            return p;
        }
        // The command named first is one of the table's (checked above).
        const CLI::App* read = args[0].rfind('-', 0) != 0 ? app.get_subcommand(args[0]) : &app;
        const std::string why = message(e, *read);
        // For an unknown option after export this reads "aplicmt export: opção desconhecida: --x",
        // then the hint to run "aplicmt export --help".
        p.err = fmt::format("{}: {}\nUse '{} --help' para ver as opções.\n", where, why, where);
        // A script that asked for the export's document gets one for a refused line too.
        if (args[0] == "export" && asksForJson(args))
            p.out = exportFailureJson(p.exitCode, why) + "\n";
    }
    return p;
}

}  // namespace aplicmt::cli
