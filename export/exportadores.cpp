#include "export/exportadores.h"

#include "export/accounting/accounting.h"

namespace aplicmt {

void registerExporters() {
    accounting::registerAccounting();
}

}  // namespace aplicmt
