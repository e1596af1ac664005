// The per-diems paid to officials (their requests, grants, cancellations and accountability),
// the advances of funds (grant, return, accountability and its documents) and the receipts of
// occasional payments to individuals: month by month, beside the commitments of the month.
#pragma once

#include <string>
#include <string_view>

#include "export/engine/export_run.h"

namespace aplicmt::accounting {

void SOLICITACAO(engine::ExportRun& run);
void DIARIA(engine::ExportRun& run);
void ANULACAO_ESTORNO_DIARIA(engine::ExportRun& run);
void PRESTACAO_CONTAS_DIARIA(engine::ExportRun& run);
void ADIANTAMENTO(engine::ExportRun& run);
void DEVOLUCAO_ADIANTAMENTO(engine::ExportRun& run);
void PRESTACAO_CONTAS_ADIANTAMENTO(engine::ExportRun& run);
void PRESTACAO_CONTAS_ADIANT_DOC(engine::ExportRun& run);
void RECIBO_PAGTO_EVENTUAL(engine::ExportRun& run);

// ---- the values several of these files write alike

// The process number of a request (SOLIC_NumProcesso): the commitment number through StrZero
// with 11, "/" and the commitment's year.
std::string numeroProcesso(std::string_view nempg, std::string_view ano);
// A person's registration (PESS_Matricula): StrZero with 10, empty when empty.
std::string matriculaPessoa(std::string_view matricula);
// The kind of advance: "1" for material (classification 3.3.90.30…), "2" otherwise.
std::string tipoAdiantamento(std::string_view catec);
// The occupation code of a per-diem: its digits, six of them written 1234.56.
std::string codigoCargo(std::string_view codigo);
// Who receives a per-diem by the kind of identification: "1" the registration's digits (ten
// of them when any), "2" the CPF's digits, anything else nothing.
std::string identificacaoBeneficiado(std::string_view tipo, std::string_view matricula,
                                     std::string_view cpf);
// Whether a CPF or CNPJ, masked, is one: 14 characters a CPF, 18 a CNPJ, with their check
// digits; any other length is not.
bool cpfCnpjMascaradoValido(std::string_view mascarado);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerDiariaAdiantamento();

}  // namespace aplicmt::accounting
