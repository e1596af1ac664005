/*
 * Spells an amount of money in Portuguese. trio names 1 to 999 from three word tables. inteiro
 * cuts a whole number into groups of three digits and names each group with its scale word.
 * ValorExtenso rounds the amount to centavos, splits it into reais and centavos, and joins the two
 * spelled parts with " e ".
 */
#include "reports/extenso.h"

#include <array>
#include <cstdint>
#include <vector>

namespace aplicmt::reports {

namespace {

constexpr std::array<const char*, 20> kUnidades = {
    "",         "um",     "dois",      "três",      "quatro",  "cinco",   "seis",
    "sete",     "oito",   "nove",      "dez",       "onze",    "doze",    "treze",
    "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
// Indexed by the tens digit; entries 0 and 1 stay empty because numbers below 20 come whole from
// kUnidades.
constexpr std::array<const char*, 10> kDezenas = {"",         "",          "vinte",    "trinta",
                                                  "quarenta", "cinquenta", "sessenta", "setenta",
                                                  "oitenta",  "noventa"};
constexpr std::array<const char*, 10> kCentenas = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// 1 ... 999.
std::string trio(int n) {
    // Exactly 100 is "cem"; 101 to 199 take "cento", as in "cento e um".
    if (n == 100) return "cem";
    std::vector<std::string> partes;
    if (n >= 100) partes.emplace_back(kCentenas[static_cast<size_t>(n / 100)]);
    const int resto = n % 100;
    // From 20 up, the tens word and a nonzero units word are separate parts: 345 gives
    // "trezentos", "quarenta" and "cinco".
    if (resto >= 20) {
        partes.emplace_back(kDezenas[static_cast<size_t>(resto / 10)]);
        if (resto % 10) partes.emplace_back(kUnidades[static_cast<size_t>(resto % 10)]);
    } else if (resto > 0) {
        partes.emplace_back(kUnidades[static_cast<size_t>(resto)]);
    }
    std::string s;
    // Every part is joined with " e ", so 345 becomes "trezentos e quarenta e cinco".
    for (const auto& p : partes) s += (s.empty() ? "" : " e ") + p;
    return s;
}

struct Escala {
    const char* singular;
    const char* plural;
};
// Index 0 is the units' group, then mil, milhão, bilhão, trilhão, quatrilhão.
constexpr std::array<Escala, 6> kEscalas = {{{"", ""},
                                             {"mil", "mil"},
                                             {"milhão", "milhões"},
                                             {"bilhão", "bilhões"},
                                             {"trilhão", "trilhões"},
                                             {"quatrilhão", "quatrilhões"}}};

// A whole number in words (n > 0), with the groups joined the Portuguese way: " e " before the
// last group when it is below 100 or a round hundred, a blank elsewhere.
std::string inteiro(uint64_t n) {
    std::vector<int> grupos;
    // The least significant group comes first: 1200000 gives grupos {0, 200, 1}.
    for (; n > 0; n /= 1000) grupos.push_back(static_cast<int>(n % 1000));
    std::string s;
    for (size_t i = grupos.size(); i-- > 0;) {
        const int g = grupos[i];
        if (g == 0) continue;
        std::string parte;
        // One thousand is "mil", never "um mil"; the other scales keep "um", as in "um milhão".
        if (i == 1 && g == 1)
            parte = "mil";
        else if (i == 0)
            parte = trio(g);
        else
            parte = trio(g) + " " + (g == 1 ? kEscalas[i].singular : kEscalas[i].plural);
        if (!s.empty()) {
            bool restoZero = true;
            // Tracing 1200000: "um milhão" comes first, then 200. Every lower group is zero and
            // 200 is a round hundred, so the result is "um milhão e duzentos mil".
            for (size_t j = 0; j < i; ++j) restoZero = restoZero && grupos[j] == 0;
            const bool ultimo = restoZero || i == 0;
            s += ultimo && (g < 100 || g % 100 == 0) ? " e " : " ";
        }
        s += parte;
    }
    return s;
}

// "de reais" after a round million or more ("um milhão de reais").
bool pedeDe(uint64_t n) {
    // 1000000 and 3000000 take "de"; 1200000 does not.
    return n >= 1000000 && n % 1000000 == 0;
}

}  // namespace

std::string ValorExtenso(const Decimal& valor) {
    // units is read as the amount in centavos, as the division by 100 below treats it.
    const Decimal centavosTotais = valor.rescaled(2);
    if (centavosTotais.units < 0) return "menos " + ValorExtenso(-valor);
    const auto total = static_cast<uint64_t>(centavosTotais.units);
    const uint64_t reais = total / 100;
    const int centavos = static_cast<int>(total % 100);
    std::string s;
    // 2.50 gives 250 centavos, so reais is 2 and centavos is 50: "dois reais e cinquenta
    // centavos". Only exactly 1 real is singular.
    if (reais > 0)
        s = inteiro(reais) + (pedeDe(reais) ? " de " : " ") + (reais == 1 ? "real" : "reais");
    if (centavos > 0) {
        if (!s.empty()) s += " e ";
        s += inteiro(static_cast<uint64_t>(centavos)) + (centavos == 1 ? " centavo" : " centavos");
    }
    // s is empty only when both parts are zero, which includes an amount that rounds to zero
    // centavos.
    return s.empty() ? "zero real" : s;
}

}  // namespace aplicmt::reports
