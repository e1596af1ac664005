#include "export/accounting/accounting.h"

#include "export/accounting/organizacao.h"

namespace aplicmt::accounting {

void registerAccounting() {
    registerOrganizacao();
}

}  // namespace aplicmt::accounting
