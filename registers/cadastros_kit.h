// The pieces every register description is made of: fields of each kind, the entity field, the
// reading of a table and the required-field checks.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "registers/registro.h"

namespace aplicmt::registers::kit {

Campo novo(std::string coluna, std::string rotulo);
Campo entidade(std::string coluna = "EMPRESA");
Campo texto(std::string coluna, std::string rotulo);
Campo comTipo(std::string coluna, std::string rotulo, TipoCampo tipo);
Campo lista(std::string coluna, std::string rotulo, std::vector<std::string> itens);
// A list whose items store a code of their own ("1 - Judicial" stores "1").
Campo listaCodigos(std::string coluna, std::string rotulo, std::vector<std::string> itens,
                   std::vector<std::string> valores);
Campo courtCode(std::string coluna, std::string rotulo, TipoCampo tipo, std::string arquivo,
                std::string cod, std::string desc, std::string titulo);
// A radio group whose buttons store the codes `valores`.
Campo opcoes(std::string coluna, std::string rotulo, std::vector<std::string> itens,
             std::vector<std::string> valores);
// A field with a look-up of its own and a text beside it.
Campo comPesquisa(Campo c, std::function<bool(Registro&)> acao,
                  std::function<Saida(Registro&)> sair);
Campo data(std::string coluna, std::string rotulo);
Campo valor(std::string coluna, std::string rotulo);
Campo numero(std::string coluna, std::string rotulo);
// A supplier's code (CODIF): checked in DESFOR on leaving, its name beside it; the look-up is
// the generic search titled `titulo` over the suppliers in the order `ordem`.
Campo fornecedor(std::string coluna, std::string rotulo, std::string titulo,
                 std::string ordem = "CODIF");
Saida fornecedorAoSair(Registro& r, const std::string& coluna);
// A date field as a parameter: null when it holds no date.
Value dataDigitada(const Registro& r, const std::string& coluna);
// The check made only when `cond` holds.
Verificacao quando(Verificacao v, std::function<bool(Registro&)> cond);
void campos(Descricao& d, std::initializer_list<Campo> cs);
void obrigatorios(Descricao& d,
                  std::initializer_list<std::pair<const char*, const char*>> campoMensagem);
// `SELECT * FROM <tabela>` with its order.
Descricao base(std::string codigo, std::string classe, std::string cabecalho, std::string tabela,
               std::string ordem = {});
// A table whose first column is CODIGO is addressed by it; the code is shown, never typed.
Descricao comCodigo(Descricao d);

}  // namespace aplicmt::registers::kit
