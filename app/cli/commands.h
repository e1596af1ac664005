// Sub-commands of the command-line tool. The command line is read into a plain Invocation
// (one struct of options per command) that the commands consume; reading it writes nothing.
// Exit codes: 0 success, 64 usage error; the export command documents its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace aplicmt::cli {

constexpr int kExitUsage = 64;

struct ExportArgs {
    std::string home;  // empty: APLICMT_HOME or the default program folder
    std::string type;  // orcamento | carga-inicial | mensal | tempestivo
    std::string month;
    std::string date;
    std::string entity;  // empty: the first entity of TABEMPRESA
    std::string out;
    std::vector<std::string> only;
    std::string answer = "no";
    std::string logFormat = "text";
    bool withEmpty = false;
    bool withErrors = false;
    bool quiet = false;
};

struct DemoArgs {
    std::string home;
    int scale = 1;
    uint64_t seed = 1;
    bool blockingFaults = false;
    bool quiet = false;
};

struct LogArgs {
    std::string home;
    std::string logFormat = "text";
};

struct ViewArgs {
    std::string file;
    std::string format = "tsv";
};

struct LrfArgs {
    std::string home;
    int bimester = 0;
    std::string out;
    std::vector<std::string> entities;  // empty: every entity
    std::vector<std::string> only;      // empty: every file
    bool sql = false;
};

struct DoctorArgs {
    std::string home;
    std::string out;  // empty: CAMINHO of TCEMTPARAM.INI
};

struct AnnexArgs {
    std::string home;
    std::string annex;  // I ... XLII, XXXX, all
    std::string month;
    std::string entity;  // empty: the consolidated statement
    std::string out;
    std::string analytic = "yes";  // as the annex window opens
    std::string subtotals = "yes";
};

struct DiffArgs {
    std::string antes, depois;      // two folders of the same generation type, or two files
    std::vector<std::string> only;  // empty: every file
    std::string format = "text";
    bool quiet = false;
};

struct Invocation {
    std::string command;  // the sub-command given
    ExportArgs exportArgs;
    DemoArgs demo;
    LogArgs log;
    ViewArgs view;
    LrfArgs lrf;
    DoctorArgs doctor;
    AnnexArgs annex;
    DiffArgs diff;
};

// A sub-command: `define` declares its options, bound into the invocation; `run` runs it;
// `footer` closes its help with an example and its exit codes.
struct Command {
    const char* name;
    const char* description;
    void (*define)(CLI::App& app, Invocation& inv);
    int (*run)(const Invocation& inv);
    const char* footer;
};

// The table of sub-commands, defined in commands.cpp.
const std::vector<Command>& commands();

// What reading the command line decided: run inv.command, or end with `exitCode` after
// printing `out` (help, version) and `err` (usage errors).
struct Parsed {
    bool run = false;
    int exitCode = 0;
    std::string out;
    std::string err;
};

// `args` without the program name.
Parsed parseCommandLine(const std::vector<std::string>& args, Invocation& inv);

// "aplicmt <version> (compilado em dd/mm/yyyy)".
std::string versionText();

}  // namespace aplicmt::cli
