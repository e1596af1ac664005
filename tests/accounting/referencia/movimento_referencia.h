// The ledger-movement file made the plain way, kept to check the exporters against: the
// query with one select per level and class group joined by UNION ALL and sorted by the
// database, each row tested against the records already written, each previous balance
// asked of the database by FazSQLSaldoMovimento.
#pragma once

#include <filesystem>
#include <string>

#include "export/engine/export_run.h"

namespace aplicmt::accounting {

// Writes MOVIMENTO_CONTA_CONTABIL_TCEMT.XML (and, with the developer flag, the list of
// skipped accounts) into the run's folders: the levels of the court's chart, or with
// `antigo` the levels cut from the entry's own account.
void movimentoReferencia(engine::ExportRun& run, bool antigo);

// Makes the file with the exporter chosen by `antigo` and with movimentoReferencia, each into
// a folder of its own under `pasta`, and tells what differs between the two: the bytes of
// the file and of the list of skipped accounts, the log (times aside) and the row of the
// file list. Empty when nothing differs. The run's Caminho is left as it was.
std::string diferencasDaReferencia(engine::ExportRun& run, bool antigo,
                                   const std::filesystem::path& pasta);

}  // namespace aplicmt::accounting
