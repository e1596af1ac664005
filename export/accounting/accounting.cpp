/*
 * Adds the exporters of each accounting family by calling every family's register routine in turn,
 * with no guard here, so a repeated call relies on each routine ignoring repeats, as
 * registerBancoContabil does with std::call_once.
 */
#include "export/accounting/accounting.h"

#include "export/accounting/banco_contabil.h"
#include "export/accounting/desconto_resto.h"
#include "export/accounting/diaria_adiantamento.h"
#include "export/accounting/empenho.h"
#include "export/accounting/lrf_ldo.h"
#include "export/accounting/organizacao.h"
#include "export/accounting/planejamento.h"
#include "export/accounting/receita.h"

namespace aplicmt::accounting {

void registerAccounting() {
    registerOrganizacao();
    registerBancoContabil();
    registerReceita();
    registerEmpenho();
    registerDescontoResto();
    registerPlanejamento();
    registerLrfLdo();
    registerDiariaAdiantamento();
}

}  // namespace aplicmt::accounting
