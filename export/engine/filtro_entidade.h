// The entity condition for queries that are no export run (the printed annexes): the same rule
// as the exporters' filtroEntidade, which calls this one.
#pragma once

#include <string>
#include <string_view>

#include "data/firebird.h"

namespace aplicmt::engine {

// " AND <coluna> = ?" with the entity appended to `params`, or nothing when `entidade` is "0"
// or empty (every entity). `coluna` is a column of the query, never data; an entity that is
// not a number is a ConfigError.
std::string filtroDaEntidade(std::string_view entidade, std::string_view coluna, fb::Params& params);

}  // namespace aplicmt::engine
