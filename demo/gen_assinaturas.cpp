// The demo's signatures for the printed annexes: the city hall's (1) and the consolidated
// statement's ("0"), from the officials of the entity's TABEMPRESA row.
#include "demo/gen_assinaturas.h"

#include <QString>

#include "data/firebird.h"
#include "reports/assinaturas.h"

namespace aplicmt::demo {

namespace {

// The signature dialog keeps names and offices in capitals.
std::string maiusculas(const Value& v) {
    return QString::fromStdString(v.asString()).trimmed().toUpper().toStdString();
}

reports::AssinaturasEntidade doCadastro(fb::Connection& conn, int empresa) {
    const auto rows = conn.query(
        "SELECT NOME_AUTORID, CARGO_AUTORID, CPF_AUTORID, NOME_TESOU, CARGO_TESOU, CPF_TESOU, "
        "NOME_CONT, CPF_CONT FROM TABEMPRESA WHERE EMPRESA = ?",
        {Value(empresa)});
    reports::AssinaturasEntidade s;
    if (rows.empty()) return s;
    const fb::Row& r = rows.front();
    // Positions in the role list: 1 AUTORIDADE, 2 CONTADOR, 3 TESOUREIRO. The table keeps no
    // office for the accountant.
    s[0] = {true, maiusculas(r[0]), maiusculas(r[1]), r[2].asString(), 1};
    s[1] = {true, maiusculas(r[3]), maiusculas(r[4]), r[5].asString(), 3};
    s[2] = {true, maiusculas(r[6]), "CONTADOR", r[7].asString(), 2};
    return s;
}

}  // namespace

void writeAnnexSignatures(const std::filesystem::path& dados,
                          const std::filesystem::path& database) {
    fb::ConnectParams p;
    p.database = database.string();
    auto conn = fb::Connection::open(p);
    const auto cliente = conn->query("SELECT EMPRESA FROM CADCLI");
    const int doCliente = cliente.empty() ? 1 : static_cast<int>(cliente.front()[0].asInt());

    std::filesystem::create_directories(dados);
    reports::ArquivoAssinaturas a = reports::abreAssinaturas(dados);
    reports::gravaAssinaturas(a, "1", doCadastro(*conn, 1));
    reports::gravaAssinaturas(a, "0", doCadastro(*conn, doCliente));
    conn->close();
}

}  // namespace aplicmt::demo
