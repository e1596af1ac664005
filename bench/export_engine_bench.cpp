// The closing of a large file: a million rows with an eight-field primary key, a hundred
// thousand duplicates and a hundred thousand logged problems, then a million rows written
// and a hundred thousand reference checks against them. Prints seconds per phase.
#include <fmt/format.h>

#include <chrono>
#include <filesystem>

#include "bench/bench_common.h"
#include "data/base_dados.h"
#include "data/interaction.h"
#include "export/engine/export_run.h"

using namespace aplicmt;
using namespace aplicmt::engine;
using aplicmt::bench::since;
namespace fs = std::filesystem;

namespace {

// Eight text columns of width 20, all constant in every row except MVMAT_NumRequisicao, so rows
// are told apart by their last key field alone.
packet::Table requisicoes(int rows, int duplicates) {
    std::vector<packet::Field> fields;
    for (const char* n : {"ORG_Codigo", "UNOR_Codigo", "ELDE_Codigo", "SELDE_Codigo",
                          "DELDE_Codigo", "MVMAT_Data", "MVMAT_Tipo", "MVMAT_NumRequisicao"})
        fields.push_back(packet::Field::text(n, 20));
    packet::Table t(std::move(fields));
    for (int i = 0; i < rows; ++i) {
        // Example with rows 10 and duplicates 3: i from 0 to 6 gives 0 to 6, then i 7, 8 and 9
        // give 0, 1 and 2 again, so the last `duplicates` rows repeat the keys of the first ones.
        int n = i < rows - duplicates ? i : i - (rows - duplicates);  // repeats the first keys
        t.append({"01", "02", "33", "90", "30", "05/05/2014", "E", Value(std::to_string(n))});
    }
    return t;
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / "aplicmt-bench-export";
    fs::remove_all(dir);
    fs::create_directories(dir);

    BaseDados dados({}, {});  // never connected: nothing here runs SQL
    RecordingInteraction ui;
    ExportRun run(dados, ui);
    run.Caminho = dir.string();
    run.Pasta = "MENSAL (05 - MAIO)\\";
    run.TipoPasta = "MENSAL";
    run.PastaPrograma = dir;
    run.CheckXML.fill(GenerationType::Mensal, true);

    constexpr int kRows = 1'000'000, kDuplicates = 100'000, kProblems = 100'000;

    auto t0 = std::chrono::steady_clock::now();
    packet::Table t = requisicoes(kRows, kDuplicates);
    fmt::print("build {} rows: {:.2f} s\n", kRows, since(t0));

    run.ArqXML = "MOVIMENTO_MATERIAL_REQUISICAO.XML";
    run.VarChavePrimaria =
        "ORG_Codigo;UNOR_Codigo;ELDE_Codigo;SELDE_Codigo;DELDE_Codigo;MVMAT_Data;MVMAT_Tipo;"
        "MVMAT_NumRequisicao";
    // The file name and key list are set before this call, and the logging and Fecha_arq come
    // after it; the second file below keeps the same order.
    run.CRIAR_ARQ();
    t0 = std::chrono::steady_clock::now();
    // kProblems is even, so report i and report i + kProblems share both the text and the
    // Advertencia flag and differ only in the last argument; the print below sets the 2 *
    // kProblems reports against the entries CdsLog holds.
    for (int i = 0; i < 2 * kProblems; ++i) {
        run.Advertencia = i % 2 == 0;
        run.Log(fmt::format("Problema {} da requisição", i % kProblems), "Módulo Contas", i + 1);
    }
    fmt::print("log {} reports ({} stored): {:.2f} s\n", 2 * kProblems, run.CdsLog.entries().size(),
               since(t0));
    t0 = std::chrono::steady_clock::now();
    // Closes the first file over the table that holds the repeated keys; ErrosGeral, read
    // afterwards, is printed as the number of duplicate errors.
    run.Fecha_arq(kRows, t);
    fmt::print("Fecha_arq with key check, {} duplicate errors logged: {:.2f} s (written: {})\n",
               run.CdsLog.ErrosGeral, since(t0), run.LstArqs().back().written);

    // A parent file of a million rows, written and then searched.
    run.ArqXML = "PROCESSO_LICITATORIO.XML";
    run.CheckXML.fill(GenerationType::Tempestivo, true);
    run.TipoPasta = "TEMPESTIVO";
    run.Pasta = "TEMPESTIVO\\";
    run.CRIAR_ARQ();
    packet::Table parent(
        {packet::Field::text("PLIC_Numero", 10), packet::Field::text("MLIC_Codigo", 2)});
    // Parent keys run from "0" to "999999", each paired with MLIC_Codigo "01".
    for (int i = 0; i < kRows; ++i) parent.append({Value(std::to_string(i)), "01"});
    t0 = std::chrono::steady_clock::now();
    run.Fecha_arq(kRows, parent);
    fmt::print("Fecha_arq writing {} rows: {:.2f} s ({})\n", kRows, since(t0),
               run.LstArqs().back().tamanho);

    run.ArqXML = "PARTICIPANTE_PROC_LICIT.XML";
    t0 = std::chrono::steady_clock::now();
    // Keys are i * 11: up to i = 90909 (999999) they exist in the parent, and from i = 90910 on
    // they lie past its last key, so 9090 of the checks miss; the warning figure printed is the
    // whole log's size, so earlier entries are included.
    for (int i = 0; i < kProblems; ++i)
        run.ValidaChaveEstrangeira("PROCESSO_LICITATORIO", "PLIC_Numero;MLIC_Codigo",
                                   fmt::format("{}|01", i * 11));
    fmt::print("{} reference checks (parent read once): {:.2f} s, {} warnings\n", kProblems,
               since(t0), run.CdsLog.entries().size());

    t0 = std::chrono::steady_clock::now();
    run.salvaLog();
    fmt::print("LOG_ERROS.XML with {} entries saved: {:.2f} s\n", run.CdsLog.entries().size(),
               since(t0));
    // Deletes the folder along with everything written into it.
    fs::remove_all(dir);
}
