// Look-ups that write a chosen row's column into a field, and the check that opens them when
// a typed value is not found. Every typed value reaches the query as a bound parameter.
#pragma once
#include <string>
#include <string_view>

#include "registers/registro.h"

namespace aplicmt::registers {

// A look-up over `sql`: on a chosen row its column `retorno` goes into `coluna` (and `nome`,
// when given, into the text beside the field); true when a row was chosen.
bool pesquisaEm(Registro& r, const std::string& coluna, TipoEscolha tipo,
                const std::string& titulo, std::string_view sql, const std::string& retorno,
                const fb::Params& params = {}, const std::string& nome = {});

// The official look-up ("Pesquisa Responsáveis"), returning PESS_MATRICULA.
bool pesquisaResponsavel(Registro& r, const std::string& coluna);
// The organ look-up ("Pesquisa Orgão"), returning ORGAO.
bool pesquisaOrgao(Registro& r, const std::string& coluna);
// "('03','04')": a list of the program's own constant codes for an IN clause (never typed text).
std::string tiposEmLista(const std::vector<std::string>& tipos);
// The activity look-up ("Pesquisa Responsável Período Atividade") over the periods of the
// official types given (empty: every type), returning CODIGO.
bool pesquisaAtividade(Registro& r, const std::string& coluna,
                       const std::vector<std::string>& tiposResp = {});
// The contract look-up in contract mode ("Pesquisa Contratos"), returning CODIGO.
bool pesquisaContrato(Registro& r, const std::string& coluna);
// The contract look-up in amendment mode, over the amendments of `contrato`, returning TERMO.
bool pesquisaAditivo(Registro& r, const std::string& coluna, const std::string& contrato);
// Suppliers of DESFOR in the generic search titled `titulo`, ordered by `ordem`, returning CODIF.
bool pesquisaFornecedor(Registro& r, const std::string& coluna, const std::string& titulo,
                        const std::string& ordem = "CODIF");

// The value typed in `coluna` as an integer parameter; null when it is not a whole number
// (which no integer code can match).
Value inteiroDigitado(const Registro& r, const std::string& coluna);

// The exit check of a code field: `sql` takes `chave` as its one parameter; a row found puts
// its column `nome` (when given) beside the field; none found (or a null key) opens the
// field's look-up. An empty field is not checked.
Saida confereAoSair(Registro& r, const std::string& coluna, std::string_view sql,
                    const Value& chave, const std::string& nome = {});

}  // namespace aplicmt::registers
