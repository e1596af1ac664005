// The annexes read straight from the accounting database: the trial balances of the financial
// (II) and budget (III) systems, the transfers granted (IV) and received (V), the
// extra-budgetary accounts (VI), the advances (IX), the per-diems (X) and the bank accounts
// (XXVIII).
#pragma once

#include "reports/anexos.h"

namespace aplicmt::reports {

void anexoII(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
             DocumentoAnexo& doc);
void anexoIII(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
              DocumentoAnexo& doc);
void anexoIV(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
             DocumentoAnexo& doc);
void anexoV(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
            DocumentoAnexo& doc);
void anexoVI(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
             DocumentoAnexo& doc);
void anexoIX(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
             DocumentoAnexo& doc);
void anexoX(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
            DocumentoAnexo& doc);
void anexoXXVIII(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
                 DocumentoAnexo& doc);

}  // namespace aplicmt::reports
