// The month's execution of expenditure: commitments and their cancellations, the commitments
// of sub-functions 366/367 and of works, liquidations with their items, invoices and
// cancellations, payments with their documents, the liquidations they settle and their
// cancellations. Its numbers are the keys the deduction, carry-over and per-diem files repeat.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "export/engine/export_run.h"

namespace aplicmt::accounting {

void EMPENHO(engine::ExportRun& run);
void EMPENHO_SUBFUNCAO(engine::ExportRun& run);
void EMPENHO_OBRA_PROJETO(engine::ExportRun& run);
void ANULACAO_EMPENHO(engine::ExportRun& run);
void LIQUIDACAO_EMPENHO(engine::ExportRun& run);
void ITEM_LIQUIDACAO_EMPENHO(engine::ExportRun& run);
void NOTA_FISCAL(engine::ExportRun& run);
void ANULACAO_LIQUIDACAO_EMPENHO(engine::ExportRun& run);
void PAGAMENTO_EMPENHO(engine::ExportRun& run);
void PAGAMENTO_EMPENHO_DOCUMENTO(engine::ExportRun& run);
void PAGAMENTO_EMPENHO_LIQUIDACAO(engine::ExportRun& run);
void ANULACAO_PAGAMENTO_EMPENHO(engine::ExportRun& run);

// ---- the codes every file of the execution repeats

// The organ: the first two characters of DESDIS.ORGAO.
std::string orgCodigo(std::string_view orgao);
// The unit: UNIDADE through StrZero with 3.
std::string unorCodigo(std::string_view unidade);
// A commitment, liquidation or payment number: the number through StrZero with 6, "/" and
// the year (of the commitment's DATAE, the liquidation's DATAE, the payment's DTLAN).
std::string numeroAno(std::string_view numero, std::string_view ano);
// The same from the current row: ORG_CODIGO, UNOR_CODIGO; EMP_NUMERO with ANOEMPENHO,
// LIQ_NUMERO with ANOLIQUIDACAO, PGTO_NUMERO with ANOPAGAMENTO (other year columns by name).
std::string orgCodigoDaLinha(const engine::QueryResult& q);
std::string unorCodigo(const engine::QueryResult& q);
std::string EMP_Numero(const engine::QueryResult& q, std::string_view ano = "ANOEMPENHO");
std::string LIQ_Numero(const engine::QueryResult& q, std::string_view ano = "ANOLIQUIDACAO");
std::string PGTO_Numero(const engine::QueryResult& q, std::string_view ano = "ANOPAGAMENTO");

// A condition, in parentheses, that the court account `coluna` (a column of the query, never
// data) holds one of `contas`.
std::string balcoContem(std::string_view coluna, std::initializer_list<const char*> contas);
// The same for the accounts of the services a receipt pays to a person (3339030 … 3339062).
std::string contasDeRecibo(std::string_view coluna);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerEmpenho();

}  // namespace aplicmt::accounting
