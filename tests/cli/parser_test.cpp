// Reading the command line: the help of every command, the refusals (exit 64, a message that
// names the option, the value and what is accepted) and the invocations the README shows,
// turned into the export form's state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cmd_export.h"
#include "app/cli/commands.h"
#include "data/funcoes.h"
#include "export/engine/catalogue.h"

using namespace aplicmt;
using namespace aplicmt::cli;

namespace {

// This overload keeps the Invocation, so the test can read what the parse stored there in addition
// to the Parsed result.
Parsed parse(const std::vector<std::string>& args, Invocation& inv) {
    return parseCommandLine(args, inv);
}

// This overload is for checks that need only the Parsed result; the Invocation it fills is
// discarded.
Parsed parse(const std::vector<std::string>& args) {
    Invocation inv;
    return parseCommandLine(args, inv);
}

// Joins the arguments with single spaces for SCOPED_TRACE, so a failing case is reported as the
// command line it stands for; an empty list gives "".
std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args) s += (s.empty() ? "" : " ") + a;
    return s;
}

}  // namespace

// For every command, --help must not run it, must exit 0 and must write only to stdout, in
// Portuguese, with an example, the exit codes and a description for each listed option.
TEST(CliParser, EveryCommandDescribesEachOfItsOptions) {
    struct HelpCase {
        std::string command;
        std::vector<std::string> options;
    };
    // Positional names such as ARQUIVO, ANTES and DEPOIS appear in these lists and are checked the
    // same way as options.
    const HelpCase cases[] = {
        {"export",
         {"--home", "--type", "--month", "--date", "--entity", "--out", "--only", "--with-empty",
          "--with-errors", "--answer", "--log-format", "--quiet"}},
        {"log", {"--home", "--log-format"}},
        {"view", {"ARQUIVO", "--format"}},
        {"demo", {"--home", "--scale", "--seed", "--blocking-faults", "--quiet"}},
        {"lrf", {"--home", "--bimester", "--out", "--entity", "--only", "--sql"}},
        {"annex",
         {"--home", "--annex", "--month", "--entity", "--out", "--analytic", "--subtotals"}},
        {"doctor", {"--home", "--out"}},
        {"diff", {"ANTES", "DEPOIS", "--only", "--format", "--quiet"}},
        {"version", {}},
    };
    // This ties the table to commands(): a command added without a case here fails this check
    // instead of going untested.
    ASSERT_EQ(commands().size(), std::size(cases)) << "a command without its help case";
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.command);
        // run false with exit 0 means the help was printed and the command itself must not be
        // executed.
        const Parsed p = parse({c.command, "--help"});
        EXPECT_FALSE(p.run);
        EXPECT_EQ(p.exitCode, 0);
        EXPECT_EQ(p.err, "");
        EXPECT_NE(p.out.find("Uso: aplicmt " + c.command), std::string::npos) << p.out;
        ASSERT_FALSE(p.out.empty());
        EXPECT_EQ(p.out.back(), '\n');
        EXPECT_EQ(p.out.find("Usage"), std::string::npos) << p.out;
        EXPECT_NE(p.out.find("Mostra esta ajuda"), std::string::npos) << p.out;
        // An example and the exit codes, a stop by signal among them.
        EXPECT_NE(p.out.find("Exemplo: aplicmt " + c.command), std::string::npos) << p.out;
        EXPECT_NE(p.out.find("Saída: 0"), std::string::npos) << p.out;
        // Only version is exempt from listing 130 and 143, the exit codes of a stop by SIGINT and
        // by SIGTERM.
        if (c.command != "version") {
            for (const char* code : {"130", "143", "SIGINT", "SIGTERM"})
                EXPECT_NE(p.out.find(code), std::string::npos) << code << "\n" << p.out;
        }
        // Wrapped to the terminal: 80 columns when the help is not on one.
        if (isatty(STDOUT_FILENO) != 1) {
            std::istringstream lines(p.out);
            for (std::string line; std::getline(lines, line);)
                EXPECT_LE(charCount(line), 80u) << line;
        }
        for (const std::string& o : c.options) {
            // The option and, on its line, words that say what it is for.
            const auto at = p.out.find("  " + o);
            // The search looks for the two-space indentation of an option line, so a mention of
            // the option inside other text does not count.
            ASSERT_NE(at, std::string::npos) << o << "\n" << p.out;
            // The line runs from the option to the next newline; when there is no later newline,
            // find gives npos and substr takes the rest of the text.
            const std::string line = p.out.substr(at, p.out.find('\n', at) - at);
            // More than 20 characters beyond the option's own name shows that the line carries a
            // description and not just the option.
            EXPECT_GT(line.size(), o.size() + 20) << line;
        }
    }

    // The top-level help must list each registered command, indented by two spaces.
    const Parsed top = parse({"--help"});
    EXPECT_EQ(top.exitCode, 0);
    for (const Command& c : commands())
        EXPECT_NE(top.out.find(std::string("  ") + c.name), std::string::npos) << top.out;
    EXPECT_EQ(top.out.back(), '\n');

    // Both forms must give text that starts with "aplicmt 0." and carries the build note. The
    // version command parses to a run, as checked at the end of the next test, so its text is
    // taken from versionText() and not from the parse output.
    for (const auto& args : {std::vector<std::string>{"--version"}, {"version"}}) {
        Invocation inv;
        const Parsed v = parse(args, inv);
        const std::string text = args[0] == "version" ? versionText() + "\n" : v.out;
        EXPECT_EQ(text.rfind("aplicmt 0.", 0), 0u) << text;
        EXPECT_NE(text.find("(compilado em "), std::string::npos) << text;
    }
    // --version, by contrast, is answered by the parser itself, and its output is exactly
    // versionText() followed by a newline.
    EXPECT_EQ(parse({"--version"}).out, versionText() + "\n");
}

// Every bad command line must be refused without running, with kExitUsage, nothing on stdout, and
// an error whose fragments name the option, the rejected value in quotes and what is accepted.
TEST(CliParser, BadOptionsAndValuesAreRefusedNamingThem) {
    struct BadCase {
        std::vector<std::string> args;
        std::vector<std::string> says;  // each must be in the message
    };
    // exp builds "export --out saida" plus the given arguments, so each case has its required
    // --out and fails only on what it adds.
    const std::vector<std::string> ok = {"--out", "saida"};
    auto exp = [&](std::vector<std::string> more) {
        std::vector<std::string> a = {"export"};
        a.insert(a.end(), ok.begin(), ok.end());
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    // The values sit just past each limit: months 0 and 13, and 5x with a trailing non-digit;
    // 31/02/2014, which is well formed but not a real date; entity 12345, one digit too many;
    // scales 0 and 10001; and a seed of twenty nines, which is larger than any 64-bit value. An
    // empty name between commas in --only is refused, and so is an empty argument list, which gets
    // the general usage.
    const BadCase cases[] = {
        {exp({"--type", "semanal"}),
         {"--type", "'semanal'", "orcamento, carga-inicial, mensal, tempestivo"}},
        {exp({"--type", "mensal", "--month", "13"}), {"--month", "'13'", "01 a 12"}},
        {exp({"--type", "mensal", "--month", "0"}), {"--month", "'0'", "01 a 12"}},
        {exp({"--type", "mensal", "--month", "5x"}), {"--month", "'5x'", "01 a 12"}},
        {exp({"--type", "mensal"}), {"--month", "obrigatório", "01 a 12"}},
        {exp({"--type", "tempestivo"}), {"--date", "obrigatória", "dd/mm/aaaa"}},
        {exp({"--type", "mensal", "--month"}), {"--month", "precisa de um valor"}},
        {exp({"--type", "mensal", "--month", "5", "--month", "6"}), {"--month", "mais de uma vez"}},
        {exp({"--type", "tempestivo", "--date", "31/02/2014"}),
         {"--date", "'31/02/2014'", "dd/mm/aaaa"}},
        {exp({"--type", "tempestivo", "--date", "amanhã"}), {"--date", "'amanhã'", "dd/mm/aaaa"}},
        {exp({"--type", "orcamento", "--entity", "abc"}), {"--entity", "'abc'", "0 a 9999"}},
        {exp({"--type", "orcamento", "--entity", "12345"}), {"--entity", "'12345'", "0 a 9999"}},
        {exp({"--type", "orcamento", "--entity", "-1"}), {"--entity"}},
        {exp({"--type", "orcamento", "--answer", "talvez"}), {"--answer", "'talvez'", "yes, no"}},
        {exp({"--type", "orcamento", "--log-format", "xml"}),
         {"--log-format", "'xml'", "text, json"}},
        {exp({"--type", "orcamento", "--only", "ORGAO,,EMPENHO"}), {"--only", "vírgula"}},
        {exp({"--type", "orcamento", "--x"}), {"opção desconhecida: --x"}},
        {exp({"--type", "orcamento", "sobra"}), {"argumento inesperado: sobra"}},
        {{"export", "--type", "orcamento"}, {"--out", "obrigatória"}},
        {{"export", "--out", "saida"}, {"--type", "obrigatória"}},
        {{"export", "--type", "orcamento", "--out", ""}, {"--out", "uma pasta"}},
        {{"demo"}, {"--home", "obrigatória"}},
        {{"demo", "--home", "d", "--scale", "0"}, {"--scale", "'0'", "1 a 10000"}},
        {{"demo", "--home", "d", "--scale", "10001"}, {"--scale", "'10001'", "1 a 10000"}},
        {{"demo", "--home", "d", "--seed", "0"}, {"--seed", "'0'", "positivo"}},
        {{"demo", "--home", "d", "--seed", "99999999999999999999"}, {"--seed", "positivo"}},
        {{"log", "--log-format", "csv"}, {"--log-format", "'csv'", "text, json"}},
        {{"view"}, {"ARQUIVO", "obrigatório"}},
        {{"view", "a.xml", "b.xml"}, {"argumento inesperado: b.xml"}},
        {{"view", "a.xml", "--format", "csv"}, {"--format", "'csv'", "tsv, json"}},
        {{"exportar", "--type", "mensal"}, {"comando desconhecido: exportar", "export"}},
        {{"--versao"}, {"opção desconhecida: --versao"}},
        {{}, {"Uso: aplicmt", "export"}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(joined(c.args));
        Invocation inv;
        const Parsed p = parse(c.args, inv);
        EXPECT_FALSE(p.run);
        EXPECT_EQ(p.exitCode, kExitUsage);
        EXPECT_EQ(p.out, "");
        ASSERT_FALSE(p.err.empty());
        EXPECT_EQ(p.err.back(), '\n');
        // Every expected fragment must appear somewhere in err, in any order.
        for (const std::string& s : c.says)
            EXPECT_NE(p.err.find(s), std::string::npos) << s << "\n" << p.err;
        // One language for the user.
        for (const char* english : {"not expected", "is required", "Expected", "Usage", "Value"})
            EXPECT_EQ(p.err.find(english), std::string::npos) << p.err;
    }
}

// Each invocation must parse to a run of export, and exportForm must then set the form fields
// exactly as the case lists them.
TEST(CliParser, TheReadmeInvocationsGiveTheRunTheyAlwaysGave) {
    struct RunCase {
        std::vector<std::string> args;
        engine::GenerationType type;
        int month;  // CbMes, -1 none
        std::string date;
        std::string folder;
        bool withEmpty, withErrors;
        std::vector<std::string> only;  // empty: every file of the type
        std::string entity, answer, logFormat;
    };
    using engine::GenerationType;
    // "05" and "5" both give CbMes 4, the month counted from zero. Types other than mensal leave
    // CbMes at -1, even carga-inicial given --month 07. --answer defaults to "no" and --log-format
    // to "text". A trailing slash is added to the folder, so "demo-home/XML" becomes
    // "demo-home/XML/", and the "--out=o" form is accepted.
    const RunCase cases[] = {
        {{"export", "--home", "demo-home", "--type", "mensal", "--month", "05", "--out",
          "demo-home/XML"},
         GenerationType::Mensal,
         4,
         "",
         "demo-home/XML/",
         false,
         false,
         {},
         "",
         "no",
         "text"},
        {{"export", "--type", "mensal", "--month", "5", "--out", "/srv/saida/", "--entity", "0",
          "--answer", "yes", "--log-format", "json"},
         GenerationType::Mensal,
         4,
         "",
         "/srv/saida/",
         false,
         false,
         {},
         "0",
         "yes",
         "json"},
        {{"export", "--home", "h", "--type", "tempestivo", "--date", "15/05/2014", "--out", "o",
          "--with-empty", "--with-errors", "--entity", "2"},
         GenerationType::Tempestivo,
         -1,
         "15/05/2014",
         "o/",
         true,
         true,
         {},
         "2",
         "no",
         "text"},
        {{"export", "--type", "orcamento", "--out", "o", "--only", "ORGAO,UNIDADE_ORCAMENTARIA"},
         GenerationType::Orcamento,
         -1,
         "",
         "o/",
         false,
         false,
         {"ORGAO", "UNIDADE_ORCAMENTARIA"},
         "",
         "no",
         "text"},
        {{"export", "--out=o", "--type=carga-inicial", "--month", "07", "--only", "ORGAO"},
         GenerationType::CargaInicial,
         -1,
         "",
         "o/",
         false,
         false,
         {"ORGAO"},
         "",
         "no",
         "text"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(joined(c.args));
        Invocation inv;
        const Parsed p = parse(c.args, inv);
        ASSERT_TRUE(p.run) << p.err;
        EXPECT_EQ(inv.command, "export");
        EXPECT_EQ(inv.exportArgs.entity, c.entity);
        EXPECT_EQ(inv.exportArgs.answer, c.answer);
        EXPECT_EQ(inv.exportArgs.logFormat, c.logFormat);
        engine::ExportForm form;
        // exportForm returns an empty string on success and an error message otherwise, as the
        // NAO_EXISTE case below shows.
        ASSERT_EQ(exportForm(inv.exportArgs, form), "");
        EXPECT_EQ(form.tipo(), c.type);
        EXPECT_EQ(form.CbMes, c.month);
        EXPECT_EQ(form.EdDtTemp, c.date);
        // A relative folder is kept absolute, as the next run from another folder needs it.
        EXPECT_EQ(form.EdtLocal, c.folder.front() == '/'
                                     ? c.folder
                                     : (std::filesystem::current_path() / c.folder).string());
        EXPECT_EQ(form.CkReg, c.withEmpty);
        EXPECT_EQ(form.CheckFazComErros, c.withErrors);
        // CheckBoxXML is set exactly when --only is absent; then more than one file is checked,
        // and otherwise exactly the named files are selected.
        EXPECT_EQ(form.CheckBoxXML, c.only.empty());
        if (c.only.empty()) {
            EXPECT_GT(form.CheckXML.checkedCount(), 1);
        } else {
            EXPECT_EQ(form.CheckXML.checkedCount(), static_cast<int>(c.only.size()));
            for (const auto& f : c.only) EXPECT_TRUE(form.CheckXML.isSelected(f)) << f;
        }
    }

    // A file of another type is refused before the run starts.
    Invocation inv;
    // The parser accepts any name for --only; checking it against the files of the type happens
    // only in exportForm, so run is true here.
    ASSERT_TRUE(
        parse({"export", "--type", "tempestivo", "--date", "15/05/2014", "--out", "o", "--only",
               "NAO_EXISTE"},
              inv)
            .run);
    engine::ExportForm form;
    EXPECT_EQ(exportForm(inv.exportArgs, form), "NAO_EXISTE não é um arquivo do tipo tempestivo");

    // The other commands.
    Invocation d;
    // Every demo option is given here, so each field of the demo arguments is checked against a
    // value that differs from what omitting it would give.
    ASSERT_TRUE(parse({"demo", "--home", "dh", "--scale", "100", "--seed", "7", "--blocking-faults",
                       "--quiet"},
                      d)
                    .run);
    EXPECT_EQ(d.command, "demo");
    EXPECT_EQ(d.demo.home, "dh");
    EXPECT_EQ(d.demo.scale, 100);
    // The seed is stored unsigned, hence the comparison with 7u.
    EXPECT_EQ(d.demo.seed, 7u);
    EXPECT_TRUE(d.demo.blockingFaults);
    EXPECT_TRUE(d.demo.quiet);
    Invocation l;
    ASSERT_TRUE(parse({"log", "--home", "h", "--log-format", "json"}, l).run);
    EXPECT_EQ(l.command, "log");
    EXPECT_EQ(l.log.home, "h");
    EXPECT_EQ(l.log.logFormat, "json");
    // view takes its file as a positional argument and its format from --format.
    Invocation v;
    ASSERT_TRUE(parse({"view", "XML/ORGAO.XML", "--format", "json"}, v).run);
    EXPECT_EQ(v.command, "view");
    EXPECT_EQ(v.view.file, "XML/ORGAO.XML");
    EXPECT_EQ(v.view.format, "json");
    Invocation n;
    ASSERT_TRUE(parse({"version"}, n).run);
    EXPECT_EQ(n.command, "version");
}
