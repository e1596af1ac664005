#include "export/accounting/accounting.h"

#include "export/accounting/banco_contabil.h"
#include "export/accounting/organizacao.h"

namespace aplicmt::accounting {

void registerAccounting() {
    registerOrganizacao();
    registerBancoContabil();
}

}  // namespace aplicmt::accounting
