/*
 * Checks the Brazilian document validators: the CPF and CNPJ check digits and the NF-e access key
 * check. ValidarChaveNFe runs its checks in a fixed order and reports only the first failure, with
 * a message that quotes the offending part.
 */
#include "data/validadores.h"

#include <gtest/gtest.h>

using namespace aplicmt;

// Punctuated forms are accepted, so the validators must strip separators before counting digits.
TEST(Validadores, CpfAndCnpjCheckDigits) {
    for (const char* cpf : {"52998224725", "529.982.247-25", "00000000191"})
        EXPECT_TRUE(ValidaCPF(cpf)) << cpf;
    // One repeated digit passes the arithmetic but is not a CPF.
    for (const char* cpf : {"52998224724", "52998224715", "11111111111", "00000000000",
                            "5299822472", "529982247250", ""})
        EXPECT_FALSE(ValidaCPF(cpf)) << cpf;

    // A CPF-length number is rejected as a CNPJ, so length is checked as well as digits.
    for (const char* cnpj : {"11222333000181", "11.222.333/0001-81", "00000000000191"})
        EXPECT_TRUE(ValidaCNPJ(cnpj)) << cnpj;
    for (const char* cnpj : {"11222333000182", "11222333000191", "00000000000000", "99999999999999",
                             "1122233300018", "52998224725"})
        EXPECT_FALSE(ValidaCNPJ(cnpj)) << cnpj;
}

// The key is split into UF, year and month, CNPJ, model and a final check digit; each case spoils
// one part of the valid key.
TEST(Validadores, NFeKeyChecksInOrderWithTheUsersMessages) {
    // UF 51, issued 01/23, CNPJ 11.222.333/0001-81, model 55, check digit 2.
    const std::string valid = "51230111222333000181550010000001231123456782";
    // The year argument is the reference year: 2030 still accepts a key issued in 2023, while 2022
    // rejects it.
    EXPECT_TRUE(ValidarChaveNFe(valid, 2023).valid);
    EXPECT_TRUE(ValidarChaveNFe(valid, 2030).message.empty());

    // Returns a copy of the valid key with the part overwritten at the given position, keeping its
    // length at 44.
    auto with = [&valid](size_t pos, const std::string& part) {
        std::string k = valid;
        return k.replace(pos, part.size(), part);
    };
    // Each case names the first check that fails; later checks are never reached.
    struct Case {
        std::string key;
        int year;
        const char* message;
    } cases[] = {
        {valid.substr(0, 43), 2023,
         "Chave da NF-e precisa conter 44 caracteres. \rEsta Contem: '43'"},
        {"", 2023, "Chave da NF-e precisa conter 44 caracteres. \rEsta Contem: '0'"},
        // Characters, not bytes: 44 characters with an accent pass the length check.
        {"é" + valid.substr(1), 2023,
         "O Código UF informado na chave de acesso é inválido.\rCódigo: 'é1'"},
        {with(0, "34"), 2023, "O Código UF informado na chave de acesso é inválido.\rCódigo: '34'"},
        {valid, 2022, "A Data de Emissão informada na chave de acesso é inválida.\rCódigo: '2301'"},
        {with(4, "13"), 2023,
         "A Data de Emissão informada na chave de acesso é inválida.\rCódigo: '2313'"},
        {with(4, "00"), 2023,
         "A Data de Emissão informada na chave de acesso é inválida.\rCódigo: '2300'"},
        {with(2, "2x"), 2023,
         "A Data de Emissão informada na chave de acesso é inválida.\rCódigo: '2x01'"},
        {with(6, "11222333000182"), 2023,
         "O CNPJ informado na chave de acesso é inválida.\rCNPJ: '11222333000182'"},
        {with(20, "65"), 2023, "O Modelo da Nota Fiscal é inválida.\rCódigo: '65'"},
        {with(43, "3"), 2023, "O Digito Verificador da Chave NF-e é inválido."},
        {with(30, "X"), 2023, "O Digito Verificador da Chave NF-e é inválido."},
        // A blank is dropped before the check digit, leaving 43 characters.
        {with(30, " "), 2023, "O Digito Verificador da Chave NF-e é inválido."},
    };
    // Each bad key must be rejected with exactly the expected message text.
    for (const auto& c : cases) {
        const NFeKeyCheck r = ValidarChaveNFe(c.key, c.year);
        EXPECT_FALSE(r.valid) << c.key;
        EXPECT_EQ(r.message, c.message) << c.key;
    }
}
