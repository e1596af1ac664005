// The planning and budget files: programmes, projects and activities, allocations, the
// multi-year plan, the budget law and their changes during the year, the authorisations to
// open credits and the strategic plan with its follow-up.
#pragma once

#include "export/engine/export_run.h"

namespace aplicmt::accounting {

void PROGRAMA(engine::ExportRun& run);
void PROJETO_ATIVIDADE(engine::ExportRun& run);
void DOTACAO(engine::ExportRun& run);
void LOA(engine::ExportRun& run);
void PPA(engine::ExportRun& run);
void LDO(engine::ExportRun& run);
void PPA_EXECUCAO(engine::ExportRun& run);
void ALTERACAO_PPA(engine::ExportRun& run);
void ALTERACAO_LDO(engine::ExportRun& run);
void ALTERACAO_LOA(engine::ExportRun& run);
void AUTORIZACAO_ABERTURA_CREDITO(engine::ExportRun& run);
void PLANO_ESTRATEGICO_PPA(engine::ExportRun& run);
void PLANO_ESTRATEGICO_OBJETIVO(engine::ExportRun& run);
void PLANO_ESTRAT_OBJET_ORGAO(engine::ExportRun& run);
void PLANO_ESTRATEGICO_INICIATIVA(engine::ExportRun& run);
void INICIATIVA_PROJETO_ATIVIDADE(engine::ExportRun& run);
void PLANO_ESTRATEGICO_META(engine::ExportRun& run);
void PLANO_ESTRATEGICO_INDICADOR(engine::ExportRun& run);
void PLANO_ESTRAT_INDIC_INIC(engine::ExportRun& run);
void PROGRAMA_CATEGORIA_ECONOMICA(engine::ExportRun& run);
void PLANO_ESTRAT_OBJET_ACOMPANHAM(engine::ExportRun& run);
void PLANO_ESTRAT_META_ACOMPANHAM(engine::ExportRun& run);
void PLANO_ESTRAT_INDIC_ACOMPANHAM(engine::ExportRun& run);

// Adds the exporters above to the program's registry; once, however often it is called.
void registerPlanejamento();

}  // namespace aplicmt::accounting
