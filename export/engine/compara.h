// Comparing two runs of the same month: the month that was sent against the month made again.
// Each APLIC file of either folder comes out equal, new, removed or changed; a changed file
// lists the records added, removed and changed, matched by the file's key, and for a changed
// record each column whose value differs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/packet/table.h"

namespace aplicmt::engine {

enum class Situacao { Igual, Alterado, Novo, Removido, ForaDoCatalogo, Ilegivel };

// "igual", "alterado", "novo", "removido", "fora do catálogo", "ilegível".
std::string_view textoSituacao(Situacao situacao);

// A cell as the packet holds it: its text, or nullopt for a null.
using Celula = std::optional<std::string>;

struct ColunaAlterada {
    std::string coluna;
    Celula antes, depois;
};

struct RegistroComparado {
    // 1-based position of the record in each file (0: not in that file).
    std::size_t linhaAntes = 0, linhaDepois = 0;
    // The key columns and their values (the record's own side: the old one for a removed
    // record, the new one otherwise).
    std::vector<std::pair<std::string, Celula>> chave;
    std::vector<ColunaAlterada> colunas;  // changed records only
};

struct ComparacaoArquivo {
    std::string arquivo;  // the name as found in the new folder, else in the old one
    Situacao situacao = Situacao::Igual;
    std::string motivo;              // why it could not be read (Ilegivel)
    std::vector<std::string> chave;  // the key columns the records were matched by
    std::size_t registrosAntes = 0, registrosDepois = 0;
    std::vector<RegistroComparado> incluidos, excluidos, alterados;
};

struct TotaisComparacao {
    std::size_t iguais = 0, alterados = 0, novos = 0, removidos = 0, foraDoCatalogo = 0,
                ilegiveis = 0;
    std::size_t registrosIncluidos = 0, registrosExcluidos = 0, registrosAlterados = 0;
};

struct ComparacaoPastas {
    std::vector<ComparacaoArquivo> arquivos;  // by name
    TotaisComparacao totais() const;
    // No file of the catalogue new, removed or changed (files outside it are not compared).
    bool iguais() const;
    // Some file could not be read.
    bool temIlegivel() const;
};

// The columns that identify a record of `arquivo`: the primary key the catalogue declares
// for it, else the columns whose names say they identify (codes, numbers, types, the
// record's date, its sequence, exercise and month). Only columns of both tables count.
std::vector<std::string> chaveDeComparacao(std::string_view arquivo, const packet::Table& antes,
                                           const packet::Table& depois);

// Two tables of the same file. Records are grouped by key; within a key, identical records
// pair first, then the rest pair in file order as changed, and what is left over is added or
// removed. Columns present in one table only read as null in the other.
ComparacaoArquivo comparaTabelas(std::string arquivo, const packet::Table& antes,
                                 const packet::Table& depois);

// Two packet files (either may be missing: the file is then new or removed). A file that is
// not a data packet comes back Ilegivel with the reader's reason; a name outside the catalogue
// ForaDoCatalogo, unread.
ComparacaoArquivo comparaArquivos(const std::filesystem::path& antes,
                                  const std::filesystem::path& depois);

// Every ".XML" file of either folder, matched by name case aside; `somente` (names with or
// without ".XML") limits the comparison to those files. Throws ConfigError naming the folder
// when one cannot be listed.
ComparacaoPastas comparaPastas(const std::filesystem::path& antes,
                               const std::filesystem::path& depois,
                               const std::vector<std::string>& somente = {});

}  // namespace aplicmt::engine
