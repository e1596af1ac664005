// aplicmt export: one export run without the window. Exit codes: 0 every selected file was
// written (warnings allowed); 1 files were withheld for errors, or a file chosen by name is not
// made by this version; 2 a check stopped the run before the exporters; 3 an error or a cancel
// ended it; 130 and 143 SIGINT and SIGTERM stopped it (the file in progress is not written); 64 a
// usage error.
#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/cmd_export.h"
#include "app/cli/commands.h"
#include "app/cli/options.h"
#include "app/cli/status_line.h"
#include "app/cli/stop_signals.h"
#include "app/cli/text_out.h"
#include "data/base_dados.h"
#include "data/config.h"
#include "data/funcoes.h"
#include "data/trava_motor.h"
#include "export/accounting/receita.h"
#include "export/engine/run_driver.h"
#include "export/exportadores.h"

namespace aplicmt::cli {

// From cmd_log.cpp.
Json logJson(const std::vector<engine::LogEntry>& log);

using namespace engine;

namespace {

// The program's texts break lines with "\r"; a terminal and a JSON reader expect "\n".
std::string linhas(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else if (i + 1 == text.size() || text[i + 1] != '\n') {
            out += '\n';
        }
    }
    return out;
}

// Message boxes go to stderr, below the status line; questions are answered by --answer.
class CliInteraction : public Interaction {
  public:
    CliInteraction(bool answer, StatusLine& line) : answer_(answer), line_(line) {}
    void show(const MessageBox& box) override {
        line_.print(fmt::format("{}: {}\n", box.caption, linhas(box.text)));
    }
    bool ask(const MessageBox& q) override {
        line_.print(
            fmt::format("{}: {} [{}]\n", q.caption, linhas(q.text), answer_ ? "sim" : "não"));
        return answer_;
    }
    bool editaJustificativa(const PedidoJustificativa&) override {
        line_.print(
            "Atenção: a linha de comando não tem o editor de justificativas; o arquivo da pasta "
            "segue como está.\n");
        return false;
    }

  private:
    bool answer_;
    StatusLine& line_;
};

// The one JSON document of a run, whatever ended it; a run that never started lists no files.
Json resumoJson(int code, const std::string& outcome, const std::optional<std::string>& message,
                const RunResult& r, const ExportRun* run) {
    Json files = Json::array();
    size_t written = 0;
    if (run)
        for (const FileListEntry& f : run->LstArqs()) {
            files.push_back({{"arquivo", f.arquivo},
                             {"tipo", f.tipoArquivo},
                             {"registros", f.registros},
                             {"data", f.data},
                             {"tamanho", f.tamanho},
                             {"status", f.status},
                             {"gravado", f.written}});
            written += f.written;
        }
    return {{"exitCode", code},
            {"outcome", outcome},
            {"message", message ? Json(linhas(*message)) : Json(nullptr)},
            {"files", files},
            {"counts",
             {{"files", files.size()},
              {"written", written},
              {"errors", r.errors},
              {"warnings", r.warnings},
              {"ignored", r.ignored}}},
            {"errors", r.errors},
            {"warnings", r.warnings},
            {"ignored", r.ignored},
            {"cancelled", r.cancelled},
            {"unavailable", r.unavailable},
            {"log", run ? logJson(run->CdsLog.entries()) : Json::array()}};
}

void relatorio(const RunResult& r, const ExportRun& run, int code, bool json) {
    if (json) {
        const auto message = r.message ? std::optional<std::string>(r.message->text) : std::nullopt;
        std::fputs(
            (jsonDump(resumoJson(code, outcomeName(r.outcome), message, r, &run)) + "\n").c_str(),
            stdout);
        return;
    }
    std::string out;
    if (!run.LstArqs().empty()) {
        out += "Arquivo\tTipo de Arquivo\tRegistros\tData\tTamanho\tStatus\n";
        for (const FileListEntry& f : run.LstArqs())
            out += fmt::format("{}\t{}\t{}\t{}\t{}\t{}\n", f.arquivo, f.tipoArquivo, f.registros,
                               f.data, f.tamanho, f.status);
    }
    out += fmt::format("Erros: {}\tAdvertências: {}\n", r.errors, r.warnings);
    std::fputs(out.c_str(), stdout);
}

}  // namespace

void defineExport(CLI::App& app, Invocation& inv) {
    ExportArgs& a = inv.exportArgs;
    homeOption(app, a.home);
    app.add_option("--type", a.type,
                   "Tipo de geração: orcamento, carga-inicial, mensal ou tempestivo")
        ->type_name("TIPO")
        ->required()
        ->check(oneOf({"orcamento", "carga-inicial", "mensal", "tempestivo"}));
    app.add_option("--month", a.month, "Mês de referência, 01 a 12 (obrigatório para mensal)")
        ->type_name("MM")
        ->check(wholeNumber(1, 12, 2, "01 a 12"));
    app.add_option("--date", a.date, "Data de referência dos tempestivos, dd/mm/aaaa")
        ->type_name("DATA")
        ->check(calendarDate());
    app.add_option("--entity", a.entity,
                   "Código da entidade (TABEMPRESA); 0 gera todas; sem ela, a primeira")
        ->type_name("N")
        ->check(wholeNumber(0, 9999, 4, "o código de uma entidade, de 0 a 9999 (0: todas)"));
    app.add_option("--out", a.out, "Pasta onde os arquivos são gravados (na subpasta do tipo)")
        ->type_name("PASTA")
        ->required()
        ->check(notEmpty("uma pasta"));
    app.add_option_function<std::string>(
           "--only",
           [&a](const std::string& list) {
               for (size_t start = 0; start <= list.size();) {
                   const size_t end = std::min(list.find(',', start), list.size());
                   a.only.push_back(list.substr(start, end - start));
                   start = end + 1;
               }
           },
           "Só estes arquivos, separados por vírgula (ORGAO,EMPENHO)")
        ->type_name("ARQ1,ARQ2,...")
        ->check(CLI::Validator(
            [](std::string& v) {
                return v.empty() || v.front() == ',' || v.back() == ',' ||
                               v.find(",,") != std::string::npos
                           ? "valor '" + v +
                                 "' inválido; aceitos: nomes de arquivos separados por vírgula"
                           : std::string{};
            },
            ""));
    app.add_flag("--with-empty", a.withEmpty, "Gera também os arquivos sem registros");
    app.add_flag("--with-errors", a.withErrors, "Grava também os arquivos com erros");
    app.add_option("--answer", a.answer,
                   "Resposta às perguntas da geração: yes (sim) ou no (não, o padrão)")
        ->type_name("yes|no")
        ->check(oneOf({"yes", "no"}));
    app.add_option("--log-format", a.logFormat,
                   "Resumo e log em texto (text, o padrão) ou num documento JSON (json)")
        ->type_name("text|json")
        ->check(oneOf({"text", "json"}));
    quietOption(app, a.quiet);
    app.final_callback([&app, &a] {
        if (app.parsed() && a.type == "mensal" && a.month.empty())
            throw CLI::ValidationError("--month",
                                       "obrigatório quando --type é mensal; aceitos: 01 a 12");
        // Refused here, before the run rewrites the settings and the log.
        if (app.parsed() && a.type == "tempestivo" && a.date.empty())
            throw CLI::ValidationError(
                "--date", "obrigatória quando --type é tempestivo; aceita: uma data dd/mm/aaaa");
    });
}

std::string exportForm(const ExportArgs& a, ExportForm& form) {
    const std::pair<const char*, GenerationType> tipos[] = {
        {"orcamento", GenerationType::Orcamento},
        {"carga-inicial", GenerationType::CargaInicial},
        {"mensal", GenerationType::Mensal},
        {"tempestivo", GenerationType::Tempestivo}};
    for (const auto& [nome, tipo] : tipos)
        if (a.type == nome) form.ComboTIPO = static_cast<int>(tipo);
    if (form.ComboTIPO < 0) return "tipo desconhecido: " + a.type;
    form.CheckBoxXML = a.only.empty();
    form.ComboTIPOChange();
    if (form.tipo() == GenerationType::Mensal) form.CbMes = std::stoi(a.month) - 1;
    form.EdDtTemp = a.date;
    // As the folder dialog leaves it: with its trailing separator, which CAMINHOVISUAL
    // (the folder plus the sub-folder of the type) relies on.
    // Kept for later runs in TCEMTPARAM.INI, so never relative to today's current folder.
    form.EdtLocal = a.out.empty() ? a.out : std::filesystem::absolute(a.out).string();
    if (!form.EdtLocal.empty() && form.EdtLocal.back() != '/') form.EdtLocal.push_back('/');
    form.CkReg = a.withEmpty;
    form.CheckFazComErros = a.withErrors;
    for (const std::string& f : a.only) {
        switch (form.CheckXML.setChecked(f, true)) {
            case SelectionList::Result::Done:
                break;
            case SelectionList::Result::NotInList:
                return f + " não é um arquivo do tipo " + a.type;
            case SelectionList::Result::Disabled:
                return f + " não é gerado por este programa";
        }
    }
    return {};
}

namespace {

// A run that ended before its files (a refused value, no database, a stop at start-up): the
// reason on stderr and, for scripts, the same document a run prints.
int falhaAntes(const ExportArgs& a, int code, const std::string& why) {
    if (code == kExitUsage)
        std::fprintf(stderr,
                     "aplicmt export: %s\nUse 'aplicmt export --help' para ver as opções.\n",
                     why.c_str());
    else
        std::fprintf(stderr, "aplicmt export: %s\n", linhas(why).c_str());
    if (a.logFormat == "json") {
        RunResult r;
        r.cancelled = code == 128 + SIGINT || code == 128 + SIGTERM;
        std::fputs(
            (jsonDump(resumoJson(code, r.cancelled ? "cancelled" : "failed", why, r, nullptr)) +
             "\n")
                .c_str(),
            stdout);
    }
    return code;
}

}  // namespace

std::string exportFailureJson(int code, const std::string& message) {
    return jsonDump(resumoJson(code, "failed", message, RunResult{}, nullptr));
}

int runExport(const Invocation& inv) {
    const ExportArgs& a = inv.exportArgs;
    ExportForm form;
    if (const std::string erro = exportForm(a, form); !erro.empty())
        return falhaAntes(a, kExitUsage, erro);

    // A signal while the database opens cuts the attempt; the run then ends as cancelled.
    std::atomic<bool> paradaInicial{false};
    setStopTarget(&paradaInicial);
    try {
        if (!a.home.empty()) setProgramFolder(a.home);
        auto dm = BaseDados::fromConfig();

        // The entity: the first of TABEMPRESA unless one is named; 0 is every entity.
        const std::vector<std::string> itens = itensEntidade(*dm);
        int indice = 0;
        if (!a.entity.empty()) {
            const int codigo = std::stoi(a.entity);
            indice = -1;
            for (size_t i = 0; i < itens.size(); ++i)
                if (std::stoi(itens[i].substr(0, 4)) == codigo) indice = static_cast<int>(i);
            if (indice < 0 && codigo != 0) {
                std::string cadastradas;
                for (const std::string& item : itens)
                    cadastradas += std::to_string(std::stoi(item.substr(0, 4))) + ", ";
                setStopTarget(nullptr);
                return falhaAntes(
                    a, kExitUsage,
                    fmt::format("--entity: entidade '{}' não cadastrada; aceitos: {}0 (todas)",
                                a.entity, cadastradas));
            }
            form.cbent = indice < 0 ? "0000" : itens[static_cast<size_t>(indice)];
            indice = std::max(indice, 0);
        } else if (!itens.empty()) {
            form.cbent = itens.front();
        }

        StatusLine line(stderr, StatusLine::wanted(a.quiet));
        CliInteraction ui(a.answer == "yes", line);
        ExportProgress progress(line,
                                static_cast<size_t>(std::max(form.CheckXML.checkedCount(), 0)));
        registerExporters();
        RunDriver driver(*dm, ui, &progress);
        accounting::instalaConfrontos(driver);
        driver.entidadeIndex = indice;

        // The database client sets signal handlers of its own when it loads: ours again.
        installStopSignals();
        setStopTarget(&driver.run().Parar);
        const RunResult r = driver.BtnConfirmaClick(form);
        setStopTarget(nullptr);
        line.stopTick();
        line.clear();

        const int code = exitCodeAfterSignal(exitCode(r));
        relatorio(r, driver.run(), code, a.logFormat == "json");
        return code;
    } catch (const std::exception& e) {
        setStopTarget(nullptr);
        return falhaAntes(a, exitCodeAfterSignal(3), fb::mensagemMotor(e.what()));
    }
}

}  // namespace aplicmt::cli
