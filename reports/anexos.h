// The annex reports: the 31 annexes of the annex list, each described once (caption, form,
// orientation, preview zoom, what it reads), the header's entity (`Retorna_Entidade`) and the
// document of one annex for a month and an entity, ready for the shared page frame.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/firebird.h"
#include "reports/pagina_anexo.h"

namespace aplicmt::reports {

// What the annex window hands to a report.
struct ParametrosAnexo {
    std::string CodEMP = "0";       // entity without leading zeros; "0" consolidated
    int mes = 1;                    // MesATU
    bool somenteAnaliticas = true;  // "Imprimir Somente Contas Analiticas"
    bool subTotais = true;          // "Imprimir SubTotais nas Páginas."
    // Left, centre and right signatures, those the FAZ_ flags print.
    std::array<std::optional<Assinatura>, 3> assinaturas;
};

struct DefinicaoAnexo;
using MontaAnexo = void (*)(fb::Connection& conn, const DefinicaoAnexo& def,
                            const ParametrosAnexo& par, DocumentoAnexo& doc);

struct DefinicaoAnexo {
    int item;             // position in the annex list
    const char* numero;   // "I", "XLII", "XXXX"
    const char* legenda;  // the list's caption
    const char* formulario;
    bool retrato = false;            // the cash verification statement
    bool sempreConsolidado = false;  // XVI: every entity, no entity choice
    int zoom = 80;                   // preview zoom, per cent
    bool saidaArquivo = true;        // the preview offers a file output
    // Fills the document's columns and rows; nullptr while the annex's source is not built.
    MontaAnexo monta = nullptr;
};

// The 31 annexes in the order of the annex list.
const std::vector<DefinicaoAnexo>& definicoesAnexos();
// By number ("II", "xxxx"), nullptr when there is none.
const DefinicaoAnexo* anexoPorNumero(std::string_view numero);

// An annex whose report this build cannot print yet.
class AnexoIndisponivel : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The entity typed in the annex window as CodEMP: digits only, leading zeros dropped
// ("0012" -> "12"), "" and "0" the consolidated statement. nullopt when not a number.
std::optional<std::string> normalizaEntidade(std::string_view digitado);

// The header's entity name: the entity's name + "  (Cód. TCE - " + COD_TCE + ")" when its
// MNOME is 'T', otherwise (also for "0") the client row's name.
QString Retorna_Entidade(fb::Connection& conn, std::string_view CodEMP);

// The document of the annex: header, rows for the month of the exercise year, signatures.
// Throws AnexoIndisponivel when the annex's source is not built.
DocumentoAnexo montaAnexo(fb::Connection& conn, const DefinicaoAnexo& def,
                          const ParametrosAnexo& par);

}  // namespace aplicmt::reports
