// Amounts written out in Portuguese words, in reais and centavos, as the cash verification
// statement prints them beside each balance.
#pragma once

#include <string>

#include "data/value.h"

namespace aplicmt::reports {

// "um milhão de reais", "dois reais e cinquenta centavos", "um centavo"; a negative amount is
// "menos " followed by the words of its absolute value; zero is "zero real". The amount is
// rounded to centavos first.
std::string ValorExtenso(const Decimal& valor);

}  // namespace aplicmt::reports
