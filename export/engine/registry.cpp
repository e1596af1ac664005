#include "export/engine/registry.h"

#include <stdexcept>

#include "data/funcoes.h"
#include "export/engine/export_run.h"

namespace aplicmt::engine {

namespace {

// The exporter names of the catalogue: each file's exporter under both ComboMOV choices.
std::string canonicalName(std::string_view name) {
    std::string stem(name);
    if (stem.size() > 4 && Upper(stem.substr(stem.size() - 4)) == ".XML")
        stem.resize(stem.size() - 4);
    for (const CatalogueFile& file : catalogue()) {
        for (int combo : {0, kComboMovDefault}) {
            std::string_view exporter = exporterName(file, combo);
            if (sameName(exporter, stem)) return Upper(exporter);
        }
        if (sameName(file.stem(), stem)) return Upper(exporterName(file));
    }
    throw std::logic_error("Nenhum arquivo do catálogo é gerado por \"" + std::string(name) + "\"");
}

}  // namespace

void ExporterRegistry::add(std::string_view name, Exporter exporter) {
    std::string key = canonicalName(name);
    std::lock_guard lock(mutex_);
    if (!exporters_.emplace(key, exporter).second)
        throw std::logic_error("Exportador \"" + key + "\" registrado duas vezes");
}

Exporter ExporterRegistry::find(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = exporters_.find(Upper(name));
    return it == exporters_.end() ? nullptr : it->second;
}

size_t ExporterRegistry::size() const {
    std::lock_guard lock(mutex_);
    return exporters_.size();
}

ExporterRegistry& exporterRegistry() {
    static ExporterRegistry registry;
    return registry;
}

bool registerExporter(std::string_view name, Exporter exporter) {
    exporterRegistry().add(name, exporter);
    return true;
}

void runExporters(ExportRun& run, const std::vector<RunStep>& plan,
                  const ExporterRegistry& registry) {
    for (const RunStep& step : plan) {
        Exporter exporter =
            step.action == StepAction::Export ? registry.find(step.exporter) : nullptr;
        run.ArqXML = std::string(step.file->file);
        if (exporter) {
            const size_t antes = run.filesDone();
            try {
                exporter(run);
            } catch (const RunCancelled&) {
                // The file in progress stays unwritten; the rest are skipped as unchosen.
                run.markCurrentCancelled();
                run.ProcedureVazia();
            }
            // A file that stopped after it began, never closed, still takes its step and its
            // row ends.
            if (run.filesDone() == antes) run.fechaInacabado();
        } else if (step.action == StepAction::Export) {
            run.semExportador();
        } else {
            run.ProcedureVazia();
        }
        // Between files no file is current: a failure there names none.
        run.ArqXML.clear();
    }
}

}  // namespace aplicmt::engine
