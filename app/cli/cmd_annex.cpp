// aplicmt annex --home DIR --annex I|...|XLII|XXXX|all --month MM [--entity N] --out FILE|DIR
//               [--analytic yes|no] [--subtotals yes|no]
// The annex reports as PDF, painted on the offscreen platform. No entity: the consolidated
// statement. Signatures as stored for the entity, without asking. Exit 0, 2 unknown entity,
// 3 error, 64 usage.
#include <stdlib.h>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/cli/commands.h"
#include "app/cli/options.h"
#include "data/base_dados.h"
#include "data/config.h"
#include "reports/anexos.h"
#include "reports/assinaturas.h"

namespace aplicmt::cli {

namespace {

// Painting needs a QGuiApplication; the command brings its own on the offscreen platform.
// Under cron or ssh there is no runtime folder, and Qt would say so on stderr: the command
// makes a private one for its run.
class AplicacaoGrafica {
  public:
    // When an application object already exists, the constructor returns at once. runtime_ then
    // stays empty and app_ stays null, so the destructor neither deletes anything nor touches the
    // environment.
    AplicacaoGrafica() {
        if (QCoreApplication::instance()) return;
        // The platform variable has to be set before the QGuiApplication below is built, because
        // the platform is chosen when the application is constructed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) {
            // mkdtemp rewrites the trailing XXXXXX in place, so the path is kept in a writable
            // std::string and passed through data(). If mkdtemp fails, runtime_ stays empty and
            // XDG_RUNTIME_DIR is left unset.
            std::string pasta =
                (std::filesystem::temp_directory_path() / "aplicmt-runtime-XXXXXX").string();
            if (::mkdtemp(pasta.data())) {
                runtime_ = pasta;
                qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_));
            }
        }
        // argc and argv are static because QGuiApplication keeps referring to them for its whole
        // life. Locals would no longer exist once the constructor returned.
        static int argc = 1;
        static char nome[] = "aplicmt";
        static char* argv[] = {nome, nullptr};
        app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    // The application is destroyed first, so Qt no longer uses the runtime folder when it is
    // removed. A removal error lands in ec and is ignored.
    ~AplicacaoGrafica() {
        app_.reset();
        if (!runtime_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(runtime_, ec);
            qunsetenv("XDG_RUNTIME_DIR");
        }
    }
    AplicacaoGrafica(const AplicacaoGrafica&) = delete;
    AplicacaoGrafica& operator=(const AplicacaoGrafica&) = delete;

  private:
    // Path of the private runtime folder, or empty when none was made. The destructor cleans up
    // only when it is set.
    std::string runtime_;
    // Null when another application object already existed when the constructor ran.
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace

void defineAnnex(CLI::App& app, Invocation& inv) {
    AnnexArgs& a = inv.annex;
    homeOption(app, a.home);
    // The accepted --annex values are "all" followed by every number in the report definitions. A
    // definition added there becomes a valid option without editing this function.
    std::vector<std::string> numeros = {"all"};
    for (const auto& d : reports::definicoesAnexos()) numeros.emplace_back(d.numero);
    app.add_option("--annex", a.annex, "O anexo (I ... XLII, XXXX) ou all")
        ->required()
        ->check(oneOf(numeros));
    app.add_option("--month", a.month, "Mês de referência (01 a 12)")
        ->required()
        ->check(wholeNumber(1, 12, 2, "um mês de 01 a 12"));
    app.add_option("--entity", a.entity, "A entidade; sem ela, o consolidado")
        ->check(wholeNumber(0, 999999999, 9, "o número da entidade"));
    app.add_option("--out", a.out, "O PDF (um anexo) ou a pasta (all)")->required();
    app.add_option("--analytic", a.analytic, "Imprimir Somente Contas Analiticas")
        ->check(oneOf({"yes", "no"}));
    app.add_option("--subtotals", a.subtotals, "Imprimir SubTotais nas Páginas.")
        ->check(oneOf({"yes", "no"}));
}

int runAnnex(const Invocation& inv) {
    const AnnexArgs& a = inv.annex;
    if (!a.home.empty()) setProgramFolder(a.home);
    // Built after the program folder is set and kept until the function returns, so every PDF
    // below is painted while the application exists.
    const AplicacaoGrafica grafica;
    auto dm = BaseDados::fromConfig();
    fb::Connection& conn = dm->Conexao();

    reports::ParametrosAnexo par;
    par.CodEMP = *reports::normalizaEntidade(a.entity);
    // --month was checked as 1 to 12 in at most two digits, so stoi cannot throw here; "03" gives
    // 3.
    par.mes = std::stoi(a.month);
    par.somenteAnaliticas = a.analytic == "yes";
    par.subTotais = a.subtotals == "yes";
    // Only a named entity is looked up. The consolidated code "0" skips the query, so exit code 2
    // only ever means a nonzero entity absent from TABEMPRESA.
    if (par.CodEMP != "0" &&
        conn.query("SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = ?", {std::stoi(par.CodEMP)})
            .empty()) {
        std::fprintf(stderr, "aplicmt annex: entidade %s não cadastrada em TABEMPRESA\n",
                     par.CodEMP.c_str());
        return 2;
    }

    // One signature file serves the whole run. Any warning it raises is printed, and the annexes
    // are still produced.
    reports::ArquivoAssinaturas assinaturas = reports::abreAssinaturas(CaminhoDB("D"));
    if (!assinaturas.aviso.empty()) std::fprintf(stderr, "%s\n", assinaturas.aviso.c_str());

    const bool todos = a.annex == "all";
    std::vector<const reports::DefinicaoAnexo*> escolhidos;
    // With "all", every definition is painted in the order definicoesAnexos returns them.
    // Otherwise anexoPorNumero finds the one named, which --annex already checked against the same
    // list.
    if (todos)
        for (const auto& d : reports::definicoesAnexos()) escolhidos.push_back(&d);
    else
        escolhidos.push_back(reports::anexoPorNumero(a.annex));
    const std::filesystem::path out(a.out);
    // Only "all" treats --out as a folder and creates it with its parents. A single annex is
    // written to --out as the file path itself.
    if (todos) std::filesystem::create_directories(out);

    // Counts annexes that raised AnexoIndisponivel. One such failure does not stop the annexes
    // after it.
    int falhas = 0;
    for (const reports::DefinicaoAnexo* d : escolhidos) {
        // XVI is always the consolidated statement, and so are its signatures.
        const std::string cod = d->sempreConsolidado ? "0" : par.CodEMP;
        // Signatures are read per annex because sempreConsolidado switches the code to "0". A
        // missing row only warns, and the annex is still painted with the regions
        // regioesAssinatura builds from that empty result.
        const auto linha = reports::leAssinaturas(assinaturas.tabela, cod);
        if (!linha)
            std::fprintf(stderr,
                         "aplicmt annex: Anexo %s sem assinaturas definidas para a entidade %s\n",
                         d->numero, cod.c_str());
        // A fresh copy of the shared parameters for each annex, so one annex's signature regions
        // never carry into the next.
        reports::ParametrosAnexo p = par;
        p.assinaturas = reports::regioesAssinatura(linha);
        // With "all", each annex gets its own name in the folder, for example ANEXO_XVI.pdf for
        // numero "XVI".
        const std::filesystem::path arquivo =
            todos ? out / ("ANEXO_" + std::string(d->numero) + ".pdf") : out;
        // Only AnexoIndisponivel is caught here. Any other exception leaves runAnnex without
        // reaching the remaining annexes.
        try {
            const int paginas = reports::salvaAnexoPdf(arquivo, reports::montaAnexo(conn, *d, p));
            std::printf("%s\t%d página(s)\n", arquivo.string().c_str(), paginas);
        } catch (const reports::AnexoIndisponivel& e) {
            std::fprintf(stderr, "aplicmt annex: %s\n", e.what());
            ++falhas;
        }
    }
    // Flushed so that the file and page-count lines are out before the exit code is returned.
    std::fflush(stdout);
    // A single unavailable annex makes the command exit 3, even when every other PDF was written.
    return falhas ? 3 : 0;
}

}  // namespace aplicmt::cli
