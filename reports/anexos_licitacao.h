// The annexes of procurements, contracts, covenants and assets: XVI (procurements opened in the
// month), XVII (procurements ratified), XVIII (contracts signed), XIX (contract amendments), XX
// (covenants signed), XXI (covenant amendments), XXII (covenant transfers granted and received),
// XXVI (assets acquired) and XXVII (assets written off).
#pragma once

#include "reports/anexos.h"

namespace aplicmt::reports {

void anexoXVI(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
              DocumentoAnexo& doc);
void anexoXVII(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
               DocumentoAnexo& doc);
void anexoXVIII(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
                DocumentoAnexo& doc);
void anexoXIX(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
              DocumentoAnexo& doc);
void anexoXX(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
             DocumentoAnexo& doc);
void anexoXXI(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
              DocumentoAnexo& doc);
void anexoXXII(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
               DocumentoAnexo& doc);
// XXVI and XXVII share one source: the asset movements of the month of their kind.
void anexoBens(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
               DocumentoAnexo& doc);

}  // namespace aplicmt::reports
