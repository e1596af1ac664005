/*
 * Sorts a database error text by keyword into message boxes and reads CADCLI's maintenance lock.
 * The keyword tests run on an upper-cased copy whose bytes sit at the same positions as the
 * original's, so the text after a keyword can be cut from the original message. Each test adds its
 * own box. The lock is read only for the blocked-database or catastrophic-failure wording. The
 * interactive overload shows every box, in order, through the interface it is given.
 */
#include "data/trata_erros.h"

#include "data/config.h"
#include "data/firebird.h"

namespace aplicmt {

namespace {

// Upper-casing as the workstations do it: ASCII letters only, so "ç" and "ã" stay lower case
// ("OPERAçãO NãO PERMITIDA" is what the keyword test looks for).
std::string upperAscii(std::string s) {
    // Only bytes a–z change, and each stays one byte, so the copy has exactly the length of the
    // input.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

MessageBox erro(std::string text) { return {"Erro", BoxIcon::Error, std::move(text), false}; }

}  // namespace

// Example: a message of `"FK_X" on table` with start 4 gives "\rX\"", the quote included.
std::string Tratar_Erro_RETORNA(const std::string& message, size_t start) {
    std::string out = "\r";
    // A start at or past the end gives just the line break.
    if (start >= message.size()) return out;
    const size_t quote = message.find('"', start);
    // Without a closing quote the rest of the message is taken.
    out += message.substr(start, quote == std::string::npos ? std::string::npos : quote - start + 1);
    return out;
}

// Reads only the first row; no rows, or any exception while connecting or querying, gives nullopt,
// so the caller falls back to the bare message.
std::optional<BloqueioBanco> lerBloqueioBanco() {
    try {
        auto conn = fb::Connection::open(conexaoParams());
        const auto rows = conn->query("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI");
        if (rows.empty()) return std::nullopt;
        return BloqueioBanco{rows[0]["BLOQBANCO"].asString(), rows[0]["BLOQNOME"].asString(),
                             rows[0]["BLOQMSG"].asString()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<MessageBox> Tratar_Erro(const std::string& message, const LockReader& lockReader) {
    const std::string up = upperAscii(message);
    std::vector<MessageBox> boxes;
    bool matched = false;
    // Keywords are written in upper case because they are looked for in the upper-cased copy.
    auto has = [&](const char* keyword) { return up.find(keyword) != std::string::npos; };
    // Used only after has() matched, so find never returns npos here; the offset found in `up` is
    // valid in `message`.
    auto after = [&](const char* keyword) {
        return Tratar_Erro_RETORNA(message, up.find(keyword) + std::char_traits<char>::length(keyword));
    };

    if (has("DEADLOCK")) {
        matched = true;
        boxes.push_back({"Atenção", BoxIcon::Warning,
                         "Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se "
                         "persistir o problema entre em contato com seu representante ou suporte "
                         "técnico, informando o problema abaixo.\r\rDescrição do problema: \r" +
                             message,
                         true});
    }
    if (has("VALOR_MENOR_ANULADO")) {
        matched = true;
        boxes.push_back(erro("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá "
                             "ficar negativo devido já existir uma anulação! \rA Operação será "
                             "cancelada.\r\r Checagem:" +
                             after("VALOR_MENOR_ANULADO")));
    }
    if (has("FK_")) {
        matched = true;
        boxes.push_back(erro("Atenção!!! \r\rExistem Registros que dependem do Registro que você "
                             "está tentando alterar ou excluir...\rA Operação será cancelada.\r\r "
                             "Erro de chave estrangeira:" +
                             after("FK_")));
    }
    // This box and the unknown-column box append the upper-cased text rather than the original.
    if (has("UNIQUE INDEX") || has("PK_")) {
        matched = true;
        boxes.push_back(erro("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA "
                             "Operação será cancelada.\r" +
                             up));
    }
    // The server's own words for a missing required value count as the dataset's.
    if (has("MUST HAVE A VALUE") ||
        (has("VALIDATION ERROR FOR COLUMN") && has("*** NULL ***"))) {
        matched = true;
        boxes.push_back(
            erro("Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor"));
    }
    if (has("COLUMN UNKNOWN")) {
        matched = true;
        boxes.push_back(erro("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de "
                             "Dados...\rEfetuar Atualização do TABDEF...\r\rPode ser Necessário "
                             "Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:" +
                             up));
    }
    // The ç and ã stay lower case in the keyword because upperAscii leaves non-ASCII bytes alone.
    if (has("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!") || has("FALHA CATASTRóFICA")) {
        matched = true;
        // An empty LockReader is treated like a failed check.
        const auto lock = lockReader ? lockReader() : std::nullopt;
        if (!lock) {
            boxes.push_back(erro("Ocorreram Problemas...\r" + message));
        } else if (lock->bloqBanco == "S") {
            boxes.push_back(erro("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado "
                                 "para manutenção!\r\rA Operação será cancelada.\r\rUsuário "
                                 "responsável pelo bloqueio: " +
                                 lock->bloqNome + "\r" + "Mensagem do usuário: " + lock->bloqMsg +
                                 "\r" + "\r" + "Erro:" + message));
        } else {
            boxes.push_back(erro(message));
        }
    }
    // A message that no test recognised still produces one generic box, so the result is never
    // empty.
    if (!matched) boxes.push_back(erro("Ocorreram Problemas...\r" + message));
    return boxes;
}

bool Tratar_Erro(const std::string& message, Interaction& ui, const LockReader& lockReader) {
    for (const auto& box : Tratar_Erro(message, lockReader)) ui.show(box);
    // Always true, whatever boxes were shown.
    return true;
}

}  // namespace aplicmt
