// The signature settings every annex prints: ASSINATURA_RELATORIO.XML in the accounting data
// folder, one row per entity ("0" the consolidated statement), kept as our data packet.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/interaction.h"
#include "data/packet/table.h"
#include "reports/pagina_anexo.h"

namespace aplicmt::reports {

inline constexpr std::string_view kArquivoAssinaturas = "ASSINATURA_RELATORIO.XML";

// The three positions, left, centre and right.
struct PosicaoAssinatura {
    bool faz = true;  // "Mostrar Assinatura no Relatorio"
    std::string nome, cargo, cpf;
    int tipo = 0;  // the role list's item last chosen
};
using AssinaturasEntidade = std::array<PosicaoAssinatura, 3>;

struct ArquivoAssinaturas {
    std::filesystem::path arquivo;
    packet::Table tabela;
    // Set when the file could not be read: it was renamed aside (to `renomeado`) and started anew.
    std::string aviso;
    std::filesystem::path renomeado;
};

// The empty table, with its fields.
packet::Table tabelaAssinaturas();
// Opens the file in `pasta`, creating it empty when it does not exist.
ArquivoAssinaturas abreAssinaturas(const std::filesystem::path& pasta);
// The entity's row; nullopt without one.
std::optional<AssinaturasEntidade> leAssinaturas(const packet::Table& tabela,
                                                 std::string_view CodEMP);
// Finds or adds the entity's row, stores the three positions and saves the file.
void gravaAssinaturas(ArquivoAssinaturas& arquivo, std::string_view CodEMP,
                      const AssinaturasEntidade& assinaturas);
// The regions a report prints: those whose FAZ_ flag is set; none without a row.
std::array<std::optional<Assinatura>, 3> regioesAssinatura(
    const std::optional<AssinaturasEntidade>& assinaturas);

// The check before an annex prints, for the entity `CodEMP` (the file in `pasta` is created
// empty when missing; a file that cannot be read is reported through `ui`). Without a row for
// the entity `ui` is asked whether to define the signatures now: yes sets `definir` and the
// annex is not printed; no prints it without signatures.
struct VerificacaoAssinatura {
    bool definir = false;
    std::array<std::optional<Assinatura>, 3> regioes;  // RegiaoESQ, RegiaoCEN, RegiaoDIR
};
VerificacaoAssinatura VerificaAssinatura(const std::filesystem::path& pasta,
                                         std::string_view CodEMP, Interaction& ui);
// The question asked without a row.
MessageBox perguntaAssinatura(std::string_view CodEMP);

}  // namespace aplicmt::reports
