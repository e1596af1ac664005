#include "demo/demo_home.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "data/config.h"
#include "data/errors.h"
#include "data/ini_file.h"
#include "data/packet/writer.h"
#include "demo/court_tables.h"
#include "demo/demo_files.h"
#include "demo/gen_anexos_fiscais.h"
#include "demo/gen_assinaturas.h"
#include "demo/gen_contrato.h"
#include "demo/gen_conselhos.h"
#include "demo/gen_documentos.h"
#include "demo/gen_empenho.h"
#include "demo/gen_licitacao.h"
#include "demo/gen_planejamento.h"

namespace aplicmt::demo {

namespace fs = std::filesystem;

namespace {

constexpr int kYear = 2014;
// Left in the home so that a later run knows the tree is its own to replace.
constexpr const char* kMarker = ".aplicmt-demo";
// The entries of the home that a run replaces as a whole.
const std::vector<std::string> kEntries = {"NORVA.INI", "PARAM_TCEMT.XML", "NORVA_8", "APLIC",
                                           kMarker};

std::string withSlash(const fs::path& p) {
    std::string s = p.string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// The place of a path of the final home inside the temporary tree.
fs::path inTemp(const fs::path& home, const fs::path& temp, const std::string& path) {
    return temp / fs::path(path).lexically_relative(home);
}

// Moves the new entries into the home; the old ones go aside first and come back when a
// move fails, so the home is never left half old and half new.
void swapIn(const fs::path& home, const fs::path& temp) {
    const fs::path old = temp / ".old";
    fs::create_directories(old);
    std::vector<std::string> movedAside, placed;
    try {
        for (const auto& e : kEntries)
            if (fs::exists(fs::symlink_status(home / e))) {
                fs::rename(home / e, old / e);
                movedAside.push_back(e);
            }
        for (const auto& e : kEntries)
            if (fs::exists(temp / e)) {
                fs::rename(temp / e, home / e);
                placed.push_back(e);
            }
    } catch (...) {
        std::error_code ec;
        for (const auto& e : placed) fs::rename(home / e, temp / e, ec);
        for (const auto& e : movedAside) fs::rename(old / e, home / e, ec);
        throw;
    }
}

std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A home that holds an installation the demo did not make (in any letter case: the users'
// folders come from systems that never told cases apart) is never replaced.
void refuseForeignHome(const fs::path& home) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(home / kMarker, ec))) return;
    for (const auto& e : fs::directory_iterator(home)) {
        const std::string name = upperAscii(e.path().filename().string());
        for (const std::string& own : kEntries)
            if (own != kMarker && name == own)
                throw ConfigError("A pasta " + home.string() + " já contém '" +
                                  e.path().filename().string() +
                                  "', de uma instalação que não foi criada pela demonstração; "
                                  "escolha outra pasta.");
    }
}

}  // namespace

void buildDatabase(const fs::path& file, const std::string& schemaFolder,
                   const std::string& seedFile,
                   const std::function<std::string(std::string)>& ajuste) {
    fb::ConnectParams p;
    p.database = file.string();
    auto conn = fb::Connection::create(p, "WIN1252");
    for (const auto& f : demoFiles(schemaFolder, ".sql")) {
        try {
            conn->executeScript(ajuste ? ajuste(f.content) : f.content);
        } catch (const std::exception& e) {
            throw ConfigError(fmt::format("{}/{}: {}", schemaFolder, f.name, e.what()));
        }
    }
    try {
        conn->executeScript(demoFile(seedFile));
    } catch (const std::exception& e) {
        throw ConfigError(fmt::format("{}: {}", seedFile, e.what()));
    }
    conn->close();
}

DemoResult createDemoHome(const DemoOptions& options) {
    if (options.home.empty()) throw ConfigError("Informe a pasta da demonstração (--home).");
    const fs::path home = fs::absolute(options.home).lexically_normal();
    fs::create_directories(home);
    refuseForeignHome(home);

    // The paths exactly as the program derives them from the NORVA.INI of the final home.
    IniFile norva;
    norva.write("NORVA", "Ano", std::to_string(kYear));
    norva.write("NORVA", "Servidor", "");
    norva.write("NORVA", "TERMINAL_SERVICES", "N");
    norva.write("NORVA", "Caminho_Base_Dados", withSlash(home / "NORVA_8"));
    const NorvaIni ini = NorvaIni::fromIni(norva);
    const std::string dbFolder = CaminhoDB(ini, "B");
    const std::string dataFolder = CaminhoDB(ini, "D");
    const std::string tabdefFolder = CaminhoDB(ini, "TB");
    const fs::path aplic = home / "APLIC";
    const fs::path courtFolder = aplic / "XML TCE" / std::to_string(kYear);
    const fs::path output = home / "XML";

    const fs::path temp = home / fmt::format(".aplicmt-demo-{}", ::getpid());
    fs::remove_all(temp);
    fs::create_directories(temp);
    DemoResult result;
    try {
        norva.saveAs(temp / "NORVA.INI");

        const fs::path db = inTemp(home, temp, dbFolder + "NORVA" + ini.ano + ".FDB");
        fs::create_directories(db.parent_path());
        buildDatabase(db, "schema", "seed/norva.sql");
        {
            fb::ConnectParams p;
            p.database = db.string();
            auto conn = fb::Connection::open(p);
            const auto start = std::chrono::steady_clock::now();
            result.stats = generateMunicipality(*conn, options.generator);
            result.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            conn->close();
        }
        const fs::path plano = inTemp(home, temp, tabdefFolder + "TCE_PCASP.FDB");
        fs::create_directories(plano.parent_path());
        buildDatabase(plano, "schema_pcasp", "seed/tce_pcasp.sql");
        writeTiposBaixaAuxiliar(plano.parent_path());

        writeCourtTables(kYear, inTemp(home, temp, courtFolder.string()));
        packet::Table param({packet::Field::text("LOCAL_APLIC", 255)});
        param.append({Value(withSlash(aplic))});
        param.mergeChangeLog();
        packet::savePacket(param, temp / "PARAM_TCEMT.XML");

        // The export form opens on a MENSAL run of May for the first entity of its list (the
        // city hall), writing into the home's XML folder.
        IniFile tcemt;
        tcemt.write("TCEMT", "CAMINHO", withSlash(output));
        tcemt.write("TCEMT", "TIPOARQUIVO", "2");
        tcemt.write("TCEMT", "REFERENCIA", "4");
        tcemt.write("TCEMT", "ENTIDADE", "0");
        writeInvoicePdfs(inTemp(home, temp, dataFolder + "NOTAS"));
        writeContractReportPdfs(inTemp(home, temp, dataFolder + "NOTAS"));
        // The event date the demo's procurements were sent on, for a TEMPESTIVO run.
        tcemt.write("TCEMT", "DATATEMPESTIVO", kDataTempestivo);
        writePlanExecution(inTemp(home, temp, dataFolder));
        writeLdoRenuncia(inTemp(home, temp, dataFolder));
        writeAnnexSignatures(inTemp(home, temp, dataFolder), db);
        const fs::path tcemtIni = inTemp(home, temp, dataFolder + "TCEMTPARAM.INI");
        fs::create_directories(tcemtIni.parent_path());
        tcemt.saveAs(tcemtIni);

        std::ofstream(temp / kMarker)
            << "Criada por aplicmt demo; apagada e recriada a cada execução.\n";
        swapIn(home, temp);
    } catch (...) {
        std::error_code ec;
        fs::remove_all(temp, ec);
        throw;
    }
    std::error_code ec;
    fs::remove_all(temp, ec);
    fs::create_directories(output);
    // What the user typed in the justification editor for the runs the demo is made for.
    writeJustificativas(output);

    for (const auto& entry : kEntries) {
        if (entry == kMarker) continue;
        if (fs::is_regular_file(home / entry)) result.created.push_back(home / entry);
        if (fs::is_directory(home / entry))
            for (const auto& e : fs::recursive_directory_iterator(home / entry))
                if (e.is_regular_file()) result.created.push_back(e.path());
    }
    std::sort(result.created.begin(), result.created.end());
    return result;
}

}  // namespace aplicmt::demo
