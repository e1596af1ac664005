// What the annex sources share: the exercise year and the month's dates as bound values, the
// month as two digits, the amount mask and the trimmed text of a column.
#pragma once

#include <QString>
#include <string>
#include <utility>

#include "data/firebird.h"

namespace aplicmt::reports {

inline constexpr const char* kMascaraAnexo = "###.###.###.##0,00";

// The column's text without the padding of CHAR columns.
QString textoAnexo(const std::string& s);
// An amount with the annexes' mask; empty for NULL.
QString valorAnexo(const Value& v);
// CADCLI.MEXER; throws when the client row has no exercise.
int exercicioAnexo(fb::Connection& conn);
// The first and the last day of the month of the exercise.
std::pair<Date, Date> periodoAnexo(fb::Connection& conn, int mes);
// "05".
QString mesAnexo(int mes);

}  // namespace aplicmt::reports
