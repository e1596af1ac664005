/*
 * Checks Brazilian identifiers with modulus-11 check digits. One weighted sum, checkDigit, serves
 * CPF with weights up to 11, CNPJ with weights up to 9, and the NF-e key. hasValidCheckDigits
 * verifies the last two digits and withCheckDigits appends them. ValidarChaveNFe checks an access
 * key field by field and stops at the first failure, returning false with a message whose line
 * breaks are "\r".
 */
#include "data/validadores.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "data/funcoes.h"

namespace aplicmt {

namespace {

// Modulus-11 check digit: weights 2, 3, ... up to `maxWeight` from the right, then again
// from 2; a remainder of 0 or 1 gives 0.
int checkDigit(std::string_view digits, int maxWeight) {
    // Example: "123" with maxWeight 9 gives 3·2 + 2·3 + 1·4 = 16, and 16 % 11 = 5, so the digit is
    // 11 − 5 = 6.
    int sum = 0, weight = 2;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = weight == maxWeight ? 2 : weight + 1;
    }
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

bool allSame(std::string_view s) {
    return s.find_first_not_of(s.front()) == std::string_view::npos;
}

// The last two digits are the check digits of what precedes each of them.
bool hasValidCheckDigits(std::string_view text, size_t length, int maxWeight) {
    const std::string digits = OnlyDigit(text);
    // The size test runs first, so allSame never calls front() on an empty string. Strings of one
    // repeated digit are refused even where their check digits would match.
    if (digits.size() != length || allSame(digits)) return false;
    // The first check digit is computed over the length−2 digits before it, and the second over
    // length−1 digits, which include the first check digit.
    for (size_t k = length - 2; k < length; ++k)
        if (checkDigit(std::string_view(digits).substr(0, k), maxWeight) != digits[k] - '0')
            return false;
    return true;
}

std::string inQuotes(std::string_view s) {
    return "'" + std::string(s) + "'";
}

bool isDigitText(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// CPF weights run 2..11 and never wrap within its ten digits.
bool ValidaCPF(std::string_view text) {
    return hasValidCheckDigits(text, 11, 11);
}

bool ValidaCNPJ(std::string_view text) {
    return hasValidCheckDigits(text, 14, 9);
}

namespace {

std::string withCheckDigits(std::string_view base, int maxWeight) {
    std::string digits = OnlyDigit(base);
    // The second digit is computed over the base plus the first digit; 9 base digits give an
    // 11-digit CPF.
    for (int k = 0; k < 2; ++k) digits += static_cast<char>('0' + checkDigit(digits, maxWeight));
    return digits;
}

}  // namespace

std::string withCpfCheckDigits(std::string_view base) {
    return withCheckDigits(base, 11);
}

std::string withCnpjCheckDigits(std::string_view base) {
    return withCheckDigits(base, 9);
}

int currentYear() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // tm_year counts years since 1900.
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

NFeKeyCheck ValidarChaveNFe(std::string_view key, int year) {
    const size_t length = charCount(key);
    if (length != 44)
        return {false, "Chave da NF-e precisa conter 44 caracteres. \rEsta Contem: " +
                           inQuotes(std::to_string(length))};

    static constexpr std::string_view states[] = {
        "11", "12", "13", "14", "15", "16", "17", "21", "22", "23", "24", "25", "26", "27",
        "28", "29", "31", "32", "33", "35", "41", "42", "43", "50", "51", "52", "53"};
    const std::string uf = substrChars(key, 0, 2);
    if (std::find(std::begin(states), std::end(states), uf) == std::end(states))
        return {false,
                "O Código UF informado na chave de acesso é inválido.\rCódigo: " + inQuotes(uf)};

    const std::string issue = substrChars(key, 2, 4);
    // isDigitText guards the stoi calls against non-digit text. The first two digits must not
    // exceed the year's last two, and the last two must be a month from 1 to 12. With year 2024,
    // "2513" fails on month 13.
    const bool issueValid = isDigitText(issue) && std::stoi(issue.substr(0, 2)) <= year % 100 &&
                            std::stoi(issue.substr(2)) >= 1 && std::stoi(issue.substr(2)) <= 12;
    if (!issueValid)
        return {false, "A Data de Emissão informada na chave de acesso é inválida.\rCódigo: " +
                           inQuotes(issue)};

    const std::string cnpj = substrChars(key, 6, 14);
    if (!ValidaCNPJ(cnpj))
        return {false, "O CNPJ informado na chave de acesso é inválida.\rCNPJ: " + inQuotes(cnpj)};

    const std::string model = substrChars(key, 20, 2);
    // Any model other than 55 is refused.
    if (model != "55")
        return {false, "O Modelo da Nota Fiscal é inválida.\rCódigo: " + inQuotes(model)};

    // Blanks do not count; a key of zeros has a zero sum and is not a key.
    const std::string digits = AllTrim(key);
    const std::string_view body = std::string_view(digits).substr(0, 43);
    // digits[43] is only read once the size is known to be 44; the final digit uses weights 2..9
    // over the first 43.
    if (digits.size() != 44 || !isDigitText(digits) ||
        body.find_first_not_of('0') == std::string_view::npos ||
        checkDigit(body, 9) != digits[43] - '0')
        return {false, "O Digito Verificador da Chave NF-e é inválido."};
    return {true, {}};
}

}  // namespace aplicmt
