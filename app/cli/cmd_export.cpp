// aplicmt export: one export run without the window. Exit codes: 0 every selected file was
// written (warnings allowed); 1 files were withheld for errors; 2 a check stopped the run
// before the exporters; 3 an error (or an interrupt) ended it; 64 a usage error.
#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/commands.h"
#include "app/cli/text_out.h"
#include "data/base_dados.h"
#include "data/config.h"
#include "data/funcoes.h"
#include "export/accounting/receita.h"
#include "export/engine/run_driver.h"
#include "export/exportadores.h"

namespace aplicmt::cli {

// From cmd_log.cpp.
std::string logText(const std::vector<engine::LogEntry>& log, bool json);
bool logFormat(const Options& opts, bool& json);

namespace {

using namespace engine;

constexpr const char* kUsage =
    "usage: aplicmt export --home DIR --type orcamento|carga-inicial|mensal|tempestivo "
    "[--month MM] [--date dd/mm/yyyy] [--entity N] --out DIR [--only F1,F2,...] [--with-empty] "
    "[--with-errors] [--answer yes|no] [--log-format text|json]";

int usage(const std::string& why) {
    std::fprintf(stderr, "aplicmt export: %s\n%s\n", why.c_str(), kUsage);
    return kExitUsage;
}

std::string linhas(std::string text) {
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

// Message boxes go to stderr; questions are answered by --answer.
class CliInteraction : public Interaction {
  public:
    explicit CliInteraction(bool answer) : answer_(answer) {}
    void show(const MessageBox& box) override {
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), linhas(box.text).c_str());
    }
    bool ask(const MessageBox& q) override {
        std::fprintf(stderr, "%s: %s [%s]\n", q.caption.c_str(), linhas(q.text).c_str(),
                     answer_ ? "sim" : "não");
        return answer_;
    }

  private:
    bool answer_;
};

// The file and its rows on one line of the terminal, redrawn at most ten times a second.
class Progress : public RunObserver {
  public:
    explicit Progress(bool tty) : tty_(tty) {}
    ~Progress() override { clear(); }
    void runStarted(size_t total) override { total_ = total; }
    void filesProgress(size_t done) override { done_ = done; }
    void fileStarted(const FileListEntry& e) override {
        file_ = e.arquivo;
        conta_.clear();
        draw(0, 0, true);
    }
    void rowsProgress(size_t done, size_t total) override {
        rows_ = done, rowsTotal_ = total;
        draw(done, total, false);
    }
    // The ledger account in hand follows the rows on the same line.
    void accountText(std::string_view text) override {
        if (!tty_) return;
        conta_.assign(text);
        draw(rows_, rowsTotal_, false);
    }
    void clear() {
        if (tty_ && drawn_) std::fputs("\r\033[K", stderr);
        drawn_ = false;
    }

  private:
    void draw(size_t rows, size_t total, bool force) {
        if (!tty_) return;
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        std::fprintf(stderr, "\r\033[K[%zu/%zu] %s %zu/%zu%s", done_, total_, file_.c_str(), rows,
                     total > 0 ? total - 1 : 0, conta_.c_str());
        std::fflush(stderr);
        drawn_ = true;
    }

    bool tty_;
    bool drawn_ = false;
    size_t total_ = 0;
    size_t done_ = 0;
    std::string file_, conta_;
    size_t rows_ = 0, rowsTotal_ = 0;
    std::chrono::steady_clock::time_point last_{};
};

std::atomic<bool>* g_parar = nullptr;

extern "C" void interrompe(int) {
    if (g_parar) g_parar->store(true);
}

std::vector<std::string> lista(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        if (!item.empty()) out.push_back(item);
        start = end + 1;
    }
    return out;
}

const char* outcomeName(RunResult::Outcome o) {
    switch (o) {
        case RunResult::Outcome::Completed:
            return "completed";
        case RunResult::Outcome::Stopped:
            return "stopped";
        case RunResult::Outcome::Blocked:
            return "blocked";
        case RunResult::Outcome::Failed:
            return "failed";
        case RunResult::Outcome::AlreadyRunning:
            return "already-running";
    }
    return "";
}

void relatorio(const RunResult& r, const ExportRun& run, int code, bool json) {
    if (json) {
        std::string out =
            fmt::format("{{\"exitCode\":{},\"outcome\":\"{}\",\"message\":{},", code,
                        outcomeName(r.outcome), r.message ? jsonText(r.message->text) : "null");
        out += "\"files\":[";
        for (size_t i = 0; i < run.LstArqs().size(); ++i) {
            const FileListEntry& f = run.LstArqs()[i];
            out += fmt::format(
                "{}{{\"arquivo\":{},\"tipo\":{},\"registros\":{},\"data\":{},\"tamanho\":{},"
                "\"status\":{},\"gravado\":{}}}",
                i ? "," : "", jsonText(f.arquivo), jsonText(f.tipoArquivo), f.registros,
                jsonText(f.data), jsonText(f.tamanho), jsonText(f.status),
                f.written ? "true" : "false");
        }
        out += fmt::format("],\"errors\":{},\"warnings\":{},\"ignored\":{},\"cancelled\":{},",
                           r.errors, r.warnings, r.ignored, r.cancelled ? "true" : "false");
        out += "\"log\":" + logText(run.CdsLog.entries(), true) + "}\n";
        std::fputs(out.c_str(), stdout);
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

int runExport(const Args& args) {
    const Options opts(args);
    const std::vector<std::string> valores = {"--home", "--type",   "--month",
                                              "--date", "--entity", "--out",
                                              "--only", "--answer", "--log-format"};
    const std::vector<std::string> flags = {"--with-empty", "--with-errors"};
    if (auto u = opts.unknown(valores, flags); !u.empty())
        return usage("opção desconhecida ou sem valor: " + u.front());
    if (auto p = opts.positional(valores); !p.empty())
        return usage("argumento inesperado: " + p.front());

    std::string home, tipoText, mes, data, entidade, out, only, answer = "no";
    bool json = false;
    if (!logFormat(opts, json)) return usage("--log-format deve ser text ou json");
    opts.value("--answer", answer);
    if (answer != "yes" && answer != "no") return usage("--answer deve ser yes ou no");
    if (!opts.value("--type", tipoText)) return usage("--type é obrigatório");
    if (!opts.value("--out", out)) return usage("--out é obrigatório");

    ExportForm form;
    const std::pair<const char*, GenerationType> tipos[] = {
        {"orcamento", GenerationType::Orcamento},
        {"carga-inicial", GenerationType::CargaInicial},
        {"mensal", GenerationType::Mensal},
        {"tempestivo", GenerationType::Tempestivo}};
    for (const auto& [nome, tipo] : tipos)
        if (tipoText == nome) form.ComboTIPO = static_cast<int>(tipo);
    if (form.ComboTIPO < 0) return usage("tipo desconhecido: " + tipoText);
    if (opts.value("--month", mes)) {
        const std::string digits = OnlyDigit(mes);
        const int m = digits.size() == mes.size() && !digits.empty() && digits.size() <= 2
                          ? std::stoi(digits)
                          : 0;
        if (m < 1 || m > 12) return usage("mês inválido: " + mes);
        form.CbMes = m - 1;
    } else if (form.tipo() == GenerationType::Mensal) {
        return usage("--month é obrigatório para mensal");
    }
    opts.value("--date", form.EdDtTemp);
    // As the folder dialog leaves it: with its trailing separator, which CAMINHOVISUAL
    // (the folder plus the sub-folder of the type) relies on.
    if (!out.empty() && out.back() != '/') out.push_back('/');
    form.EdtLocal = out;
    form.CkReg = opts.flag("--with-empty");
    form.CheckFazComErros = opts.flag("--with-errors");

    std::vector<std::string> escolhidos;
    if (opts.value("--only", only)) {
        escolhidos = lista(only);
        if (escolhidos.empty()) return usage("--only sem arquivos");
        form.CheckBoxXML = false;
    }
    const int mesEscolhido = form.CbMes;
    form.ComboTIPOChange();
    if (form.tipo() == GenerationType::Mensal) form.CbMes = mesEscolhido;
    for (const std::string& f : escolhidos) {
        switch (form.CheckXML.setChecked(f, true)) {
            case SelectionList::Result::Done:
                break;
            case SelectionList::Result::NotInList:
                return usage(f + " não é um arquivo do tipo " + tipoText);
            case SelectionList::Result::Disabled:
                return usage(f + " não é gerado por este programa");
        }
    }

    if (opts.value("--home", home)) setProgramFolder(home);
    auto dm = BaseDados::fromConfig();

    // The entity: the first of TABEMPRESA unless one is named; 0 is every entity.
    const std::vector<std::string> itens = itensEntidade(*dm);
    int indice = 0;
    if (opts.value("--entity", entidade)) {
        const std::string digits = OnlyDigit(entidade);
        if (digits.empty() || digits.size() != entidade.size() || digits.size() > 4)
            return usage("entidade inválida: " + entidade);
        const int codigo = std::stoi(digits);
        indice = -1;
        for (size_t i = 0; i < itens.size(); ++i)
            if (std::stoi(itens[i].substr(0, 4)) == codigo) indice = static_cast<int>(i);
        if (indice < 0 && codigo != 0) return usage("entidade não cadastrada: " + entidade);
        form.cbent = indice < 0 ? "0000" : itens[static_cast<size_t>(indice)];
        indice = std::max(indice, 0);
    } else if (!itens.empty()) {
        form.cbent = itens.front();
    }

    CliInteraction ui(answer == "yes");
    Progress progress(::isatty(STDERR_FILENO) == 1);
    registerExporters();
    RunDriver driver(*dm, ui, &progress);
    accounting::instalaConfrontos(driver);
    driver.entidadeIndex = indice;

    g_parar = &driver.run().Parar;
    auto oldInt = std::signal(SIGINT, interrompe);
    auto oldTerm = std::signal(SIGTERM, interrompe);
    const RunResult r = driver.BtnConfirmaClick(form);
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    g_parar = nullptr;
    progress.clear();

    const int code = exitCode(r);
    relatorio(r, driver.run(), code, json);
    return code;
}

}  // namespace aplicmt::cli
