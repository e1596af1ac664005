// The legislation and official files: the entity's laws and the laws they alter, the decrees
// that opened credits, the legislative decree on the accounts, and the responsible officials
// (their register, activity periods, pay and asset declarations). Also how an official's
// identification is written, which the debt, asset-commission and council files use as well.
#pragma once

#include <string>
#include <string_view>

#include "export/engine/export_run.h"

namespace aplicmt::procurement {

using engine::ExportRun;

void LEI(ExportRun& run);
void LEI_ALTERADA(ExportRun& run);
void DECRETO(ExportRun& run);
void DECRETO_LEGISLATIVO(ExportRun& run);
void REMUNERACAO_RESPONSAVEL(ExportRun& run);
void RESPONSAVEL(ExportRun& run);
void RESPONSAVEL_PERIODO_ATIVIDADE(ExportRun& run);
void RESPONSAVEL_DECLARACAO_BEM(ExportRun& run);
void DECLARACAO_BENS(ExportRun& run);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerLegislacao();

// The official's identification the queries select over TCEMT_RESP aliased `t`: "MAT" and the
// registration number for a servant (TIPO beginning with "1"), else "CPF" and the CPF or CNPJ
// as the register stores it (formatted).
std::string identificacaoResponsavel(std::string_view t);

// Where the asset module registers its commissions and their members.
inline constexpr std::string_view kDicaComissaoPatrimonio =
    "Entre no Módulo Patrimonio > Menu 02-Tabela > Menu 02.05 - Cadastro de Comissão.";

// That identification as the files carry it: the registration as ten digits ("MAT123" ->
// 0000000123), the CPF or CNPJ masked; empty when the code is missing or "0". A missing code,
// a CPF (14 characters stored) or CNPJ (18) whose check digits fail, or a stored text of any
// other length, is an error of the current row of CdsGeral. The hint is the commission
// register of the asset module when `TipoMensagem` is "PATRIMONIO", else the officials'
// register.
std::string ValidarRESP_IdentificResponsavel(ExportRun& run, std::string_view CodResponsavel,
                                             std::string_view TipoMensagem);

}  // namespace aplicmt::procurement
