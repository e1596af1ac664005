// The LRF Cidadão text files of one bimester: ten semicolon-terminated files read straight
// from the accounting database (no data packets, no error log).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/firebird.h"
#include "data/value.h"

namespace aplicmt::lrf {

// The two months of a bimester: first and last day of each.
struct Periodo {
    Date m1s, m1e, m2s, m2e;
};
// `bimestre` 1 to 6; throws std::invalid_argument outside.
Periodo periodoBimestre(int ano, int bimestre);

// " AND (c IN (?, ...))" with the entities bound, or empty for none (every entity).
std::string condicaoEntidades(std::string_view coluna, const std::vector<int>& entidades,
                              fb::Params& params);

// The thirteen file names in the order of a run ("DED_ORCD" ...); three of them write nothing.
const std::vector<std::string>& arquivos();
// The same names in the order the window shows their boxes.
const std::vector<std::string>& arquivosDaJanela();
bool semConteudo(std::string_view nome);  // DIV_RZDA, DPR_ORCD, DPR_RZDA
// The values bound to a query's marks, one comment line each ("-- 1: 01/05/2014"), written to
// the query log after the statement so that it can be run by hand.
std::string textoParametros(const fb::Params& params);

// Amount text of the files: two decimals, comma, a leading "-", never "-0,00".
std::string valorTexto(const Decimal& v);
// 1112.02.00.00 -> 1.1.1.2.02.00
std::string codigoReceita(std::string_view codre);
// UTF-8 to the workstations' single-byte code page; what it lacks becomes "?".
std::string paraWin1252(std::string_view utf8);

// A file's query with its bound values and how each column is written.
struct Consulta {
    std::string sql;
    fb::Params params;
    std::string colunas;  // one letter a column: 'C' revenue code, 'T' text, 'V' amount
    bool negativo = false;  // deduction files write every amount negated
};
// The query of one of the ten files with content; throws std::invalid_argument for another name.
Consulta consulta(std::string_view nome, const Periodo& p, const std::vector<int>& entidades);
// The file's bytes for its rows.
std::string conteudo(const Consulta& c, const std::vector<fb::Row>& linhas);

struct Pedido {
    std::filesystem::path pasta;
    int ano = 0;
    int bimestre = 0;
    std::vector<int> entidades;         // none: every entity
    std::vector<std::string> escolhidos;  // names of arquivos(), any order
};

struct Eventos {
    std::function<void(const std::string&)> mensagem;  // a line of the message list
    std::function<void(const std::string&)> log;       // text appended to the query log
    std::function<void(size_t)> inicioArquivo;         // rows of the file being written
    std::function<void()> fimArquivo;                  // a chosen box done (written or not)
};

struct Resultado {
    int criados = 0;
    int falhos = 0;
    bool interrompida = false;  // a query failed; `erro` holds the database's message
    std::string erro;
};

// Writes the chosen files into `pasta` (which must exist). Each file is written whole or not at
// all; a file that cannot be written is reported and the run goes on; a failing query stops it.
Resultado gera(fb::Connection& conn, const Pedido& pedido, const Eventos& eventos);

}  // namespace aplicmt::lrf
