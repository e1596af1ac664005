// Check-digit validators: CPF, CNPJ and the access key of an electronic invoice (NF-e).
#pragma once

#include <string>
#include <string_view>

namespace aplicmt {

// Modulus-11 check of a CPF (11 digits) or CNPJ (14 digits). Only the digits of `text` count;
// another count of digits, or one digit repeated, is invalid.
bool ValidaCPF(std::string_view text);
bool ValidaCNPJ(std::string_view text);

// The number completed with its two check digits: 9 digits give a CPF, 12 a CNPJ (only the
// digits of `base` count). Used to make valid numbers for test and demo data.
std::string withCpfCheckDigits(std::string_view base);
std::string withCnpjCheckDigits(std::string_view base);

// The result of the NF-e key check: when not valid, the message the user is shown.
struct NFeKeyCheck {
    bool valid = false;
    std::string message;
};

// The year of today's date.
int currentYear();

// Checks the 44-character access key in the established order, stopping at the first
// failure. `year` is the current year (the issue date may not be later).
NFeKeyCheck ValidarChaveNFe(std::string_view key, int year = currentYear());

}  // namespace aplicmt
