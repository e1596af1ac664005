// Typed annex data: the registers of the twelve annexes whose figures the entity types
// (TCEMT_ANX_ tables, one form each, opened from the annex window's "Digitação"), and the
// automatic filling of the two pension annexes from the month's liquidations.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/firebird.h"
#include "registers/registro.h"

namespace aplicmt::reports {

// The twelve typed-data registers, in the order of the annex list (VII ... XLII).
const std::vector<registers::Descricao>& digitacoesAnexos();
// The register of an annex by its number ("VII", "XLII"); nullptr when the annex has none.
const registers::Descricao* digitacaoDoAnexo(std::string_view numero);

// The pension annexes the program can compute: VII (RPPS, employer category 3.1.91.13) and
// VIII (RGPS, 3.1.90.13).
enum class AnexoPrevidencia { VII, VIII };

// One row of the annex table the filling wrote.
struct LinhaPreenchida {
    int entidade = 0;
    std::string mes, ano;  // "05", "2014"
    bool nova = false;     // added (otherwise the existing row was updated)
};

// Fills the annex for the month (1-12) of the exercise year, for one entity or, without one,
// for every entity of TABEMPRESA: per group (education, health, FUNDEB, others) the employer
// part from the liquidations of the annex's category and the insured part from the
// extra-budgetary allocations, with the previous month's balance. All rows go in one
// transaction: a row the database refuses rolls everything back and its error propagates.
// Returns the rows written, in entity order.
std::vector<LinhaPreenchida> preencheAnexoPrevidencia(fb::Connection& conn, AnexoPrevidencia anexo,
                                                      int mes, std::optional<int> entidade);
// The same inside the caller's transaction, which the caller commits or rolls back.
std::vector<LinhaPreenchida> preencheAnexoPrevidencia(fb::Transaction& tr, AnexoPrevidencia anexo,
                                                      int mes, std::optional<int> entidade);

// The form's "Preencher Valores Automaticamente": checks the month and entity typed, fills,
// reloads and edits the row filled (the first one when the entity is 0, every entity).
void preencherValores(registers::Registro& r, AnexoPrevidencia anexo);

}  // namespace aplicmt::reports
