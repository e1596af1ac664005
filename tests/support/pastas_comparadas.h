// Two small output folders of the same month, as sent and as made again, for the tests of the
// comparison (library, command line and viewer). Header only: a test using it links
// aplicmt_packet.
//
//   LANCAMENTO_CONTABIL_DIARIO_TCE.XML  entry 53's cash line changed in two columns, entry 104
//                                       removed, entry 105 added, the other line of 53 moved
//   ORGAO.XML                           equal
//   CONTA_BANCARIA.XML                  only in the new folder
//   MOVIMENTO_BANCO.XML                 only in the old folder
//   LEIAME.XML                          in both, not an APLIC file
//   EMPENHO.XML                         the new one is not a data packet
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <vector>

#include "data/packet/table.h"
#include "data/packet/writer.h"
#include "data/value.h"

namespace aplicmt::testing {

inline packet::Table lancamentos(std::initializer_list<std::vector<const char*>> linhas) {
    using packet::Field;
    packet::Table t({Field::text("ECTCE_Codigo", 11), Field::text("MCC_Data", 10),
                     Field::text("TMC_Codigo", 1), Field::integer("LCDTCE_NumSequencial"),
                     Field::text("LCDTCE_ValorDebito", 17), Field::text("LCDTCE_ValorCredito", 17),
                     Field::text("LCDTCE_Historico", 255)});
    for (const auto& l : linhas) {
        std::vector<Value> v;
        for (const char* c : l) v.emplace_back(std::string(c));
        t.append(v);
    }
    return t;
}

inline packet::Table duasColunas(
    const char* a, const char* b,
    std::initializer_list<std::pair<const char*, const char*>> linhas) {
    packet::Table t({packet::Field::text(a, 20), packet::Field::text(b, 60)});
    for (const auto& [x, y] : linhas) t.append({Value(x), Value(y)});
    return t;
}

inline void pastasComparadas(const std::filesystem::path& antes,
                             const std::filesystem::path& depois) {
    namespace fs = std::filesystem;
    fs::create_directories(antes);
    fs::create_directories(depois);
    packet::savePacket(
        lancamentos(
            {{"11111190100", "31/05/2014", "2", "53", "0.00", "150.00", "Pagamento da OP 13"},
             {"21311010000", "31/05/2014", "2", "53", "150.00", "0.00", "Pagamento da OP 13"},
             {"62211000000", "31/05/2014", "6", "104", "10.00", "0.00", "Anulação de empenho"}}),
        antes / "LANCAMENTO_CONTABIL_DIARIO_TCE.XML");
    packet::savePacket(
        lancamentos(
            {{"21311010000", "31/05/2014", "2", "53", "150.00", "0.00", "Pagamento da OP 13"},
             {"11111190100", "31/05/2014", "2", "53", "0.00", "175.00", "Pagamento da OP 14"},
             {"82211000000", "31/05/2014", "2", "105", "5.00", "0.00", "Empenho"}}),
        depois / "LANCAMENTO_CONTABIL_DIARIO_TCE.XML");
    for (const fs::path& p : {antes, depois}) {
        packet::savePacket(duasColunas("ORG_Codigo", "ORG_Descricao", {{"02", "Prefeitura"}}),
                           p / "ORGAO.XML");
        packet::savePacket(duasColunas("Titulo", "Texto", {{"1", "Leia-me"}}), p / "LEIAME.XML");
    }
    packet::savePacket(duasColunas("CCBCO_Codigo", "CCBCO_Descricao", {{"1", "Movimento"}}),
                       depois / "CONTA_BANCARIA.XML");
    packet::savePacket(duasColunas("MOVBC_Codigo", "MOVBC_Saldo", {{"1", "10.00"}}),
                       antes / "MOVIMENTO_BANCO.XML");
    packet::savePacket(duasColunas("EMP_Numero", "EMP_Valor", {{"1", "10.00"}}),
                       antes / "EMPENHO.XML");
    std::ofstream(depois / "EMPENHO.XML") << "isto não é um pacote de dados";
}

}  // namespace aplicmt::testing
