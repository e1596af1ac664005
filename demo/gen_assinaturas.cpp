// The demo's signatures for the printed annexes: the city hall's (1) and the consolidated
// statement's ("0"), from the officials of the seed.
#include "demo/gen_assinaturas.h"

#include "reports/assinaturas.h"

namespace aplicmt::demo {

void writeAnnexSignatures(const std::filesystem::path& dados) {
    std::filesystem::create_directories(dados);
    reports::ArquivoAssinaturas a = reports::abreAssinaturas(dados);
    reports::AssinaturasEntidade s;
    s[0] = {true, "MARIA APARECIDA GONÇALVES", "PREFEITA MUNICIPAL", "418.205.937-97", 1};
    s[1] = {true, "ANTÔNIO SÉRGIO FALCÃO", "TESOUREIRO", "527.391.048-04", 3};
    s[2] = {true, "JOÃO BATISTA DA CONCEIÇÃO", "CONTADOR", "302.718.465-26", 2};
    reports::gravaAssinaturas(a, "1", s);
    reports::gravaAssinaturas(a, "0", s);
}

}  // namespace aplicmt::demo
