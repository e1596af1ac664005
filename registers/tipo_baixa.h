// The court's disposal modality of each disposal type the asset movements use (PT_CADBAI),
// chosen from the court's lists of movable or immovable disposals and saved all at once.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "data/interaction.h"
#include "data/packet/table.h"
#include "registers/configuracoes.h"

namespace aplicmt::registers {

// CODIGO_TCE_BAI, CODIGO_BAI and DESCRICAO_BAI of the types in use, by CODIGO_BAI; only the
// court code is written, each row addressed by CODIGO_BAI.
const DescricaoGrade& descricaoTipoBaixa();

// The accounting system's disposal types (TCEPR_TIPO_BAIXA_BENS.XML of the auxiliary-table
// folder) by CODIGO; nullopt, after telling the user to install them, when the file is missing.
std::optional<packet::Table> tiposBaixaAuxiliar(const std::filesystem::path& pastaAuxiliar,
                                                Interaction& ui);
// The description beside "TCE-MT: ": the auxiliary row whose CODIGO equals the digits of the
// court code; empty when there is none.
std::string descricaoTipoBaixa(const packet::Table* auxiliar, const Value& codigoTce);

// The court's modalities of movable (or immovable) disposals, by code; the code is the first
// column.
packet::Table modalidadesBaixa(const std::string& pathAplic, bool imoveis);

// A modality chosen for a row: the grid goes to edit state and the row takes the code, in
// memory until saved.
bool defineModalidade(EdicaoGrade& g, int linha, const Value& codigo);

// "&Salvar": the pending changes in one transaction (all or nothing), then "Alteração Salva
// Com Sucesso!".
bool salvaTiposBaixa(EdicaoGrade& g, Interaction& ui);

}  // namespace aplicmt::registers
