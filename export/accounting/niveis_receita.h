// How an amount under a revenue code is reported under the code and each of its ancestors:
// the seven levels of a code (9999.99.99.99) and the query made of one select per level. The
// revenue files and the active-debt files build their queries with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/firebird.h"

namespace aplicmt::accounting {

// How a revenue code is spread over its levels.
//  Arrecadacao: the collected revenue and its cancellations (and the active-debt inscriptions),
//    each level's code the code with its lower groups zeroed, taken where the group it keeps
//    last is not zero.
//  Previsao: the forecast, each level's code a prefix that the conversion pads.
//  Baixa: the write-offs and executions of active debt, each level's code the code with its
//    lower groups zeroed, taken only where it differs from the next finer level's code; the
//    whole code always.
enum class Expansao { Arrecadacao, Previsao, Baixa };

struct Nivel {
    std::string codigo;     // SQL expression of the level's code
    std::string clausula;   // the level's own condition, empty for none
    // The condition as the continuation of a WHERE: " AND " and the clause, or empty.
    std::string condicao() const { return clausula.empty() ? std::string() : " AND " + clausula; }
};

// The seven levels of the code expression `c` (a column of the query, never data), from the
// first to the last for Previsao and from the last to the first for Arrecadacao. For
// Arrecadacao a level is taken only where its code differs from the code of the level above: a
// code is reported at the level of its last non-zero group and once at every level above.
// (Cutting at 1600.13.00.00, the levels 4 to 6 would otherwise give 1600.00.00.00 three times.)
// For Baixa, from the first digit to the whole code.
std::vector<Nivel> niveisDe(std::string_view c, Expansao e);

// A query made of one select per level, joined by UNION ALL. The select names the level's
// code {codigo}, its number {nivel}, and either {condicao} (" AND " and the level's condition,
// to continue a WHERE of its own) or {where} (" WHERE " and the `clausulas` with the level's
// condition joined by AND, or nothing when there is none of them). Each select binds its own
// copy of the parameters `p`.
struct ConsultaNiveis {
    std::string sql;
    fb::Params params;

    void niveis(std::string_view select, std::string_view c, Expansao e, const fb::Params& p,
                const std::vector<std::string>& clausulas = {});
};

// " GROUP BY 1,2,...,n": a level's select groups by all its columns but the sums.
std::string agrupa(int n);

}  // namespace aplicmt::accounting
