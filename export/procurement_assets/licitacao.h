// The procurement files: the procurements sent to the court on the TEMPESTIVO date, their
// budget lines, situation, opening or rectification, documents, invited suppliers, the
// commission and its members; and the monthly file of sanctioned suppliers. Also what every
// procurement file shares: the derived columns of the queries and the routines that read a
// procurement's situation, lot and item numbering.
#pragma once

#include <string>
#include <string_view>

#include "data/firebird.h"
#include "export/engine/export_run.h"

namespace aplicmt::procurement {

using engine::ExportRun;
using engine::QueryResult;

void COMISSAO_PROC_LICIT(ExportRun& run);
void PROCESSO_LICITATORIO(ExportRun& run);
void PROCESSO_LICITATORIO_DOTACAO(ExportRun& run);
void PROCESSO_LICITATORIO_SITUACAO(ExportRun& run);
void PROC_LICIT_ABERTURA_RETIFIC(ExportRun& run);
void PROCESSO_LICITATORIO_DOCUMENTO(ExportRun& run);
void CONVIDADO_PROC_LICIT(ExportRun& run);
void MEMBRO_COMISSAO_PROC_LICIT(ExportRun& run);
void FORNECEDOR_SANCAO(ExportRun& run);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerLicitacao();

// ---- shared query expressions. `a` is the alias of CADLIC in the query; the number
// needs CADLICITACAO joined as E (juncoesLicitacao gives it, with the cost centre as D).

// The procurement's entity: its cost centre's, else the municipality's.
inline constexpr std::string_view kEmpresaCentroCusto =
    "COALESCE(D.EMPRESA,(SELECT CADCLI.EMPRESA FROM CADCLI)) AS EMPRESA";
// " LEFT JOIN CENTROCUSTO D ... LEFT JOIN CADLICITACAO E ..." on the procurement `a`.
std::string juncoesLicitacao(std::string_view a);
// The procurement filter of a TEMPESTIVO file, sent to the court on DTemp (one parameter).
std::string enviadaEm(std::string_view a);
// The raw number (PLIC_NUMERO): CADLICITACAO's when CADCLI.TCEMT_NUMLIC is 'M', else PROCLIC's.
std::string exprPlicNumero(std::string_view a);
// The court's modality code (MLIC_CODIGO): ESPECIETCE, else derived from LICIT.
std::string exprMlicCodigo(std::string_view a);
// ANOLICITACAO, MESLICITACAO.
std::string exprAnoMesLicitacao(std::string_view a);
// The situation of the procurement's latest publication, optionally among some situations
// only (`filtro` such as "IN (1,2)", "NOT IN (1,2)" or empty).
std::string exprSituacaoPublicacao(std::string_view a, std::string_view filtro = {});
// The procurement's last session.
std::string exprUltimaSessao(std::string_view a);

// ---- working values of a row

// PLIC_Numero: the digits of the raw number to 11 places, "/", the year (00000000123/2014).
std::string PLIC_Numero(const QueryResult& q);
// MLIC_Codigo: the modality to two digits.
std::string MLIC_Codigo(const QueryResult& q);
// ---- routines of the procurement files

// The procurement's situation: the row's PLIC_SITUACAO, or in PROC_LICIT_LOTE the latest
// publication's (read once per procurement per run). Empty is an error of the row.
std::string AchaSituacaoPublic(ExportRun& run, std::string_view NumeroLic,
                               std::string_view ProcLic);

struct LoteLicitacao {
    std::string LOTE_NumeroLote;  // "0" when the procurement has no lots
    std::string PLIC_LoteItem;    // "1" judged by lot, "2" by item
};
// Judged by item when the procurement's first item has no lot; otherwise (a lot on it, an
// empty lot code, no items at all) by lot, the lot number the integer of the digits of
// `NumeroLOTE` ("L-007" -> 7). Read once per procurement per run.
LoteLicitacao BuscaLoteLicitacao(ExportRun& run, std::string_view VarNumeroLIC,
                                 std::string_view VarProcLIC, std::string_view NumeroLOTE);
// How items are numbered in this run, decided by the date's first procurement (lowest
// NUMLIC): true when by the grouped item number. Sets LicitacaoTIPO.
bool FazAgrupamentoItens(ExportRun& run);

}  // namespace aplicmt::procurement
