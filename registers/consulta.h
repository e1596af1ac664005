// Query results as in-memory tables: the working copy of a register and the rows of a
// look-up are both a packet::Table whose fields follow the query's columns.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/firebird.h"
#include "data/packet/table.h"

namespace aplicmt::registers {

// How a column's values travel between the working copy and the database.
enum class TipoColuna { Texto, Inteiro, Data, Decimal, Real, Outro };

struct Coluna {
    std::string nome;
    TipoColuna tipo = TipoColuna::Texto;
    int tamanho = 0;  // characters, for text
    // A timestamp kept by its day: a stored row is addressed by the day alone, as the
    // working copy holds no time of day.
    bool horario = false;
};

// A query's rows with the shape of its columns. Exact decimals are kept as their text form
// ("1234,56") so that no amount passes through a double.
struct Consulta {
    packet::Table tabela;
    std::vector<Coluna> colunas;
};

Consulta executaConsulta(fb::Transaction& tr, std::string_view sql, const fb::Params& params = {});
Consulta executaConsulta(fb::Connection& conn, std::string_view sql, const fb::Params& params = {});

// The title a grid or a look-up shows over a column of the accounting database or of a court
// table ("EMPRESA" -> "Entidade", "TCMUNIC_DESCRICAO" -> "Descrição"); a column it does not
// know reads as its words ("TIPO_MEMBRO" -> "Tipo Membro").
std::string legendaColuna(std::string_view coluna);

// The value a cell of the working copy sends to the database, typed by its column.
Value valorParaBanco(const Coluna& coluna, const Value& celula);

}  // namespace aplicmt::registers
