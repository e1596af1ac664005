// An exporter checked byte for byte against a reference: the same file written and logged by
// both, for the city hall and for every entity. Header only: a test using it links the
// exporters it compares.
#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/base_dados.h"
#include "data/interaction.h"
#include "data/packet/file_lookup.h"
#include "data/packet/reader.h"
#include "export/engine/catalogue.h"
#include "export/engine/export_run.h"
#include "tests/support/demo_database.h"
#include "tests/support/temp_dir.h"

namespace aplicmt::testing {

// The bytes of `arquivo` and the log `exportador` leaves, run into `pasta`.
inline std::string saidaDe(engine::ExportRun& run, const std::filesystem::path& pasta,
                           void (*exportador)(engine::ExportRun&), const std::string& arquivo) {
    run.Caminho = pasta.string();
    std::filesystem::create_directories(run.outputFolder());
    run.CdsLog.clear();
    run.clearFileList();
    run.clearCaches();
    exportador(run);
    std::string s = "(não escrito)";
    if (auto escrito = packet::findFileNoCase(run.outputFolder(), arquivo)) {
        std::ifstream in(*escrito, std::ios::binary);
        s.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const auto& e : run.CdsLog.entries())
        s += fmt::format("\n{}|{}|{}|{}|{}", e.STATUS, e.ARQUIVO, e.REGISTRO, e.DESCRICAO,
                         e.RESOLVER);
    return s;
}

// `exportador` against `referencia` on `arquivo` for the city hall and for every entity, each
// run in a folder of its own under `pasta`; the run's Caminho and Entidade are left as they
// were.
inline void comparaComReferencia(engine::ExportRun& run, const std::filesystem::path& pasta,
                                 const std::string& arquivo, void (*exportador)(engine::ExportRun&),
                                 void (*referencia)(engine::ExportRun&)) {
    const std::string caminho = run.Caminho, entidadeAntes = run.Entidade;
    for (const char* entidade : {"1", "0"}) {
        SCOPED_TRACE(std::string("Entidade ") + entidade);
        run.Entidade = entidade;
        const std::filesystem::path aqui = pasta / entidade;
        EXPECT_EQ(saidaDe(run, aqui / "exportador", exportador, arquivo),
                  saidaDe(run, aqui / "referencia", referencia, arquivo));
    }
    run.Caminho = caminho;
    run.Entidade = entidadeAntes;
}

// A run of the city hall, 2014, on the demo municipality (scale 1) made in a folder of its own.
struct DemoRun {
    TempDir dir;
    fb::ConnectParams params = demoDatabase(dir / "demo.fdb");
    BaseDados dados{params, params};
    RecordingInteraction ui;
    engine::ExportRun run{dados, ui};

    DemoRun() {
        run.Ano = "2014";
        run.PastaPrograma = dir.path();
        tipo(engine::GenerationType::Mensal);
    }
    // The generation type, every file of it chosen; the month is May for MENSAL.
    void tipo(engine::GenerationType t) {
        run.TipoPasta = std::string(engine::tipoPasta(t));
        run.Mes = t == engine::GenerationType::CargaInicial ? "99" : "05";
        run.Pasta = run.TipoPasta + "\\";
        run.CheckXML.fill(t, true);
    }
    // The records of `arquivo` as comparaComReferencia wrote it for the city hall under
    // `pasta` (0 when not written).
    size_t registros(const std::filesystem::path& pasta, const std::string& arquivo) {
        run.Caminho = (pasta / "1" / "exportador").string();
        const auto escrito = packet::findFileNoCase(run.outputFolder(), arquivo);
        return escrito ? packet::readPacket(*escrito).rowCount() : 0;
    }
};

}  // namespace aplicmt::testing
