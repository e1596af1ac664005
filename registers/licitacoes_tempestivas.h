// The procurement send dates: which procurements of an entity go to the court on which
// TEMPESTIVO date (CADLIC.DTENVIO_TCE), listed, filtered and set one process at a time.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "data/firebird.h"
#include "data/packet/table.h"

namespace aplicmt::registers {

// The columns of the list, in grid order; NUMLIC last (not shown).
enum ColunaLicitacao : int {
    kEmp = 0,
    kProcLic,
    kNumLicit,
    kLicit,
    kDataE,
    kDtPub,
    kDtHom,
    kComp,
    kTipoPub,
    kDtEnvio,
    kNumLic,
};
// The titles of the grid's columns, kEmp to kDtEnvio.
extern const std::array<const char*, 10> kTitulosLicitacao;
// "Filtrar por:": the items and the column each filters.
extern const std::array<std::pair<const char*, int>, 8> kFiltrosLicitacao;

// The entity of an item of the export form's entity list: the number in its first four
// characters ("0001 - PREFEITURA..." -> 1); 0 when there is none.
int entidadeDoItem(std::string_view item);

// The procurements of `entidade`, by LICIT descending.
packet::Table listaLicitacoes(fb::Connection& conn, int entidade);

// Whether the row's `coluna` holds `texto` (case aside); an empty text lets every row pass.
bool filtroAceita(const packet::Table& lista, packet::RowId row, int coluna,
                  std::string_view texto);

// The text typed in "Data Geração" as a date: nullopt for a cleared date (no digits); a text
// that is not a date throws ConversionError.
std::optional<Date> dataDigitada(std::string_view texto);

// Sets the send date of one process of one entity (none: NULL), in one transaction committed
// on success; on failure nothing changes and the error goes on to the caller.
void gravaDataEnvio(fb::Connection& conn, int numlic, int empresa, std::optional<Date> data);

}  // namespace aplicmt::registers
