// Which function writes which file. The exporter families register their functions at
// namespace scope, so adding a family adds no line here:
//     const bool kOrgao = registerExporter("ORGAO.XML", ORGAO);
// A file with no registered exporter is simply absent from a run: it is only accounted for.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "export/engine/catalogue.h"

namespace aplicmt::engine {

class ExportRun;
using Exporter = void (*)(ExportRun&);

class ExporterRegistry {
  public:
    // `name` is the exporter's name ("ORGAO", "MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO") or its
    // file's name ("ORGAO.XML"), case aside. A name no file of the catalogue is written by,
    // or a second function for the same name, is a std::logic_error.
    void add(std::string_view name, Exporter exporter);
    // The function of an exporter name (as runPlan gives it), null when none is registered.
    Exporter find(std::string_view name) const;
    size_t size() const;

  private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Exporter> exporters_;  // by upper-case exporter name
};

// The program's registry, filled by the families.
ExporterRegistry& exporterRegistry();
// Adds to the program's registry; returns true so that it can initialise a constant.
bool registerExporter(std::string_view name, Exporter exporter);

// Runs the steps of a plan in order: a registered exporter is called; a file without data or
// without an exporter is accounted for (ProcedureVazia). Cancelling is seen by each exporter
// at its CRIAR_ARQ, so the files after it are skipped and still counted.
void runExporters(ExportRun& run, const std::vector<RunStep>& plan,
                  const ExporterRegistry& registry = exporterRegistry());

}  // namespace aplicmt::engine
