// Data packets at the size of a large municipality's month: writing against a plain buffered
// write of the same bytes, reading against expat with empty handlers, and the memory a loaded
// table holds against the size of its file.
//
// usage: bench_packet [ROWS] [FOLDER] [JSON]   (defaults: 1000000 rows, the system's temp
// folder, no JSON; with JSON the figures are also written there)
#include <expat.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "bench/bench_common.h"
#include "data/packet/reader.h"
#include "data/packet/writer.h"

using namespace aplicmt;
using namespace aplicmt::packet;
using aplicmt::bench::heapInUse;
namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 5;

// Returns the shortest of `runs` timed calls of f, measured by the steady clock; with runs 1 it is
// a single timing, which main uses to interleave the two writes.
double bestOf(const std::function<void()>& f, int runs = kRuns) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        best = std::min(best, d.count());
    }
    return best;
}

// A commitment-like layout: ten columns, codes, a date, an amount, free text with accents
// and the odd character that must be escaped.
Table makeTable(size_t rows) {
    Table t({Field::text("ENT_Codigo", 7), Field::text("EMP_Numero", 20), Field::integer("EMP_Ano"),
             Field::text("EMP_Data", 10), Field::text("EMP_Valor", 16),
             Field::text("CRE_Codigo", 14), Field::text("DOT_Codigo", 30),
             Field::text("EMP_Historico", 100), Field::text("FOR_Nome", 60),
             Field::text("EMP_Tipo", 1)});
    // Texts with accents, an ampersand and double quotes, so the writer's escaping is part of what
    // is timed.
    static const char* historicos[] = {
        "Aquisição de material de expediente",
        "Pagamento de serviços ref. contrato nº 12/2014 & aditivo",
        "Manutenção de veículos da Secretaria de Saúde",
        "Diária para viagem a Cuiabá \"reunião\"",
    };
    for (size_t i = 0; i < rows; ++i) {
        // Example row i = 30: EMP_Numero "000030", date "03/07/2014", amount "1110.30", CRE_Codigo
        // "00000000237570", DOT_Codigo ending in ".0", the third history text, "Fornecedor 30
        // Comércio Ltda" and type "G" (30 % 3 is 0).
        t.append({"1120850", fmt::format("{:06}", i % 999999), int64_t{2014},
                  fmt::format("{:02}/{:02}/2014", i % 28 + 1, i % 12 + 1),
                  fmt::format("{}.{:02}", i * 37 % 1000000, i % 100),
                  fmt::format("{:014}", i * 7919 % 100000000000000ULL),
                  fmt::format("02.010.04.122.0001.2001.{}", i % 10), historicos[i % 4],
                  fmt::format("Fornecedor {} Comércio Ltda", i % 5000), i % 3 ? "O" : "G"});
    }
    t.mergeChangeLog();
    return t;
}

// The baseline writes the same bytes through stdio in 4096-byte writes with a 64 KiB buffer, ended
// by a flush and an fsync, so the data reaches the disk within the timed call.
void plainWrite(const fs::path& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path.string());
    // setvbuf must come before any other operation on the stream.
    std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
    for (size_t pos = 0; pos < bytes.size(); pos += 4096)
        std::fwrite(bytes.data() + pos, 1, std::min<size_t>(4096, bytes.size() - pos), f);
    std::fflush(f);
    ::fsync(fileno(f));  // as the packet writer does before it renames
    std::fclose(f);
}

// Parses the file with start and end handlers that do nothing, reading 1 MiB at a time straight
// into expat's own buffer. A short read marks the final chunk, so a file of exactly 2 MiB ends
// with an empty final buffer of 0 bytes.
void expatEmpty(const fs::path& path) {
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetElementHandler(
        p, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
    std::FILE* f = std::fopen(path.c_str(), "rb");
    while (true) {
        void* buf = XML_GetBuffer(p, 1 << 20);
        size_t n = std::fread(buf, 1, 1 << 20, f);
        bool last = n < (1u << 20);
        if (XML_ParseBuffer(p, static_cast<int>(n), last) != XML_STATUS_OK)
            throw std::runtime_error("expat failed");
        if (last) break;
    }
    std::fclose(f);
    XML_ParserFree(p);
}

}  // namespace

int main(int argc, char** argv) {
    // std::stoul throws on a ROWS argument that is not a number.
    const size_t rows = argc > 1 ? std::stoul(argv[1]) : 1000000;
    const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    const fs::path packetPath = dir / "BENCH_EMPENHO.XML", plainPath = dir / "BENCH_PLAIN.XML";

    double tWrite, tPlain, tText;
    size_t fileSize;
    {
        Table t = makeTable(rows);
        // The text is produced once; the plain write writes these bytes, and the packet file must
        // end up the same size.
        const std::string bytes = packetText(t);
        fileSize = bytes.size();
        // Interleaved, so that both see the same state of a shared disk.
        tPlain = tWrite = 1e300;
        // Takes one timing of each writer per pass and keeps the minimum of each over the kRuns
        // passes.
        for (int i = 0; i < kRuns; ++i) {
            tPlain = std::min(tPlain, bestOf([&] { plainWrite(plainPath, bytes); }, 1));
            tWrite = std::min(tWrite, bestOf([&] { savePacket(t, packetPath); }, 1));
        }
        // Builds the text in memory without touching the disk, for comparison with the full write.
        tText = bestOf([&] { (void)packetText(t).size(); });
        if (fs::file_size(packetPath) != fileSize) throw std::runtime_error("size differs");
    }
    fs::remove(plainPath);

    double tExpat = bestOf([&] { expatEmpty(packetPath); });
    // Each timed read also checks the row count and throws if it differs.
    double tRead = bestOf([&] {
        Table back = readPacket(packetPath);
        if (back.rowCount() != rows) throw std::runtime_error("row count differs");
    });

    // Returns freed heap to the system before the baseline is read, so `held` measures the loaded
    // table and not leftovers of the timed reads.
    malloc_trim(0);
    const size_t before = heapInUse();
    Table loaded = readPacket(packetPath);
    const size_t held = heapInUse() - before;
    fs::remove(packetPath);

    fmt::print("rows {}, 10 columns, file {:.1f} MB (best of {})\n", rows, fileSize / 1e6, kRuns);
    fmt::print("write: packet writer {:.3f} s, plain buffered write {:.3f} s, ratio {:.2f}", tWrite,
               tPlain, tWrite / tPlain);
    fmt::print(" (target <= 1.5); packet text in memory alone {:.3f} s\n", tText);
    fmt::print("read:  packet reader {:.3f} s, expat empty handlers {:.3f} s, ratio {:.2f}", tRead,
               tExpat, tRead / tExpat);
    fmt::print(" (target <= 2)\n");
    fmt::print("memory: loaded table {:.1f} MB, {:.2f} x file size (target <= 2)\n", held / 1e6,
               static_cast<double>(held) / fileSize);
    // The JSON file is written only when a third argument is given; its keys hold the same figures
    // as the lines printed above, with ratios to three decimals.
    if (argc > 3) {
        std::ofstream json(argv[3]);
        json << fmt::format(
            "{{\"rows\": {}, \"file_bytes\": {}, \"runs\": {}, \"write_s\": {:.3f}, "
            "\"plain_write_s\": {:.3f}, \"write_ratio\": {:.3f}, \"read_s\": {:.3f}, "
            "\"expat_read_s\": {:.3f}, \"read_ratio\": {:.3f}, \"table_bytes\": {}, "
            "\"table_vs_file\": {:.3f}}}\n",
            rows, fileSize, kRuns, tWrite, tPlain, tWrite / tPlain, tRead, tExpat, tRead / tExpat,
            held, static_cast<double>(held) / fileSize);
    }
    // Exits with code 1 when the kept table has lost rows.
    return loaded.rowCount() == rows ? 0 : 1;
}
