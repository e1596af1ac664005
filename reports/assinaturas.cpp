/*
 * Keeps each entity's three report signatures in a data-packet file and turns them into the
 * regions an annex prints. abreAssinaturas loads the file or creates it empty, renaming aside a
 * file that cannot be read. leAssinaturas and gravaAssinaturas map one entity's row to and from
 * three positions, using field names built from a prefix plus ESQUERDA, CENTRO or DIREITA.
 * VerificaAssinatura runs open, lookup and, when the entity has no row, a question to the user,
 * before each print.
 */
#include "reports/assinaturas.h"

#include <QDateTime>
#include <system_error>

#include "data/packet/reader.h"
#include "data/packet/writer.h"

namespace aplicmt::reports {

namespace {

// Position index 0, 1, 2 is left, centre, right. For example, campo("NOME_", 1) gives
// "NOME_CENTRO".
constexpr std::array<const char*, 3> kPosicoes = {"ESQUERDA", "CENTRO", "DIREITA"};

// The FAZ_ fields are declared as type "boolean", but their values are written and read as the
// text "TRUE" or "FALSE".
packet::Field booleano(std::string nome) {
    packet::Field f;
    f.name = std::move(nome);
    f.fieldClass = packet::FieldClass::Other;
    f.type = "boolean";
    return f;
}

std::string campo(const char* prefixo, size_t posicao) {
    return std::string(prefixo) + kPosicoes[posicao];
}

}  // namespace

// Sixteen fields: COD_EMPRESA (6), then three each of FAZ_, NOME_ (200), CARGO_ (200), CPF_ (20)
// and the integer TIPO_.
packet::Table tabelaAssinaturas() {
    std::vector<packet::Field> campos = {packet::Field::text("COD_EMPRESA", 6)};
    for (size_t p = 0; p < 3; ++p) campos.push_back(booleano(campo("FAZ_", p)));
    for (const char* prefixo : {"NOME_", "CARGO_"})
        for (size_t p = 0; p < 3; ++p)
            campos.push_back(packet::Field::text(campo(prefixo, p), 200));
    for (size_t p = 0; p < 3; ++p) campos.push_back(packet::Field::text(campo("CPF_", p), 20));
    for (size_t p = 0; p < 3; ++p) campos.push_back(packet::Field::integer(campo("TIPO_", p)));
    return packet::Table(std::move(campos));
}

ArquivoAssinaturas abreAssinaturas(const std::filesystem::path& pasta) {
    ArquivoAssinaturas a;
    a.arquivo = pasta / std::string(kArquivoAssinaturas);
    std::error_code ec;
    // The error_code overload makes an unreadable path count as absent, so a new empty file is
    // saved over it below.
    if (std::filesystem::exists(a.arquivo, ec)) {
        try {
            a.tabela = packet::readPacket(a.arquivo);
            // A file that parses but lacks COD_EMPRESA is handled like one that fails to parse.
            if (a.tabela.fieldIndex("COD_EMPRESA") < 0)
                throw std::runtime_error("sem o campo COD_EMPRESA");
            return a;
        } catch (const std::exception& e) {
            // Kept aside rather than overwritten: the user may still want what it held.
            a.renomeado = a.arquivo;
            a.renomeado += "." +
                           QDateTime::currentDateTime().toString("yyyyMMddHHmmss").toStdString() +
                           ".ilegivel";
            // This uses the throwing rename, so a failed rename leaves the function with that
            // exception instead of a warning.
            std::filesystem::rename(a.arquivo, a.renomeado);
            a.aviso = "O arquivo " + a.arquivo.string() + " não pôde ser lido (" + e.what() +
                      ") e foi renomeado para " + a.renomeado.string() +
                      "; as assinaturas começam vazias.";
        }
    }
    // Reached when there was no file, or after an unreadable one was renamed. The empty table is
    // saved at once so the file exists from now on.
    a.tabela = tabelaAssinaturas();
    packet::savePacket(a.tabela, a.arquivo);
    return a;
}

std::optional<AssinaturasEntidade> leAssinaturas(const packet::Table& tabela,
                                                 std::string_view CodEMP) {
    const auto id = tabela.locate({"COD_EMPRESA"}, {CodEMP});
    if (!id) return std::nullopt;
    const packet::RowView r = tabela.view(*id);
    AssinaturasEntidade s;
    for (size_t p = 0; p < 3; ++p) {
        // A field the file lacks reads as empty text, so tables with fewer fields still load.
        auto texto = [&](const char* prefixo) {
            const int c = tabela.fieldIndex(campo(prefixo, p));
            return c < 0 ? std::string() : std::string(r.text(c));
        };
        const std::string faz = texto("FAZ_");
        // Only these three spellings mean true. An empty or absent FAZ_ reads as false, despite
        // the struct's default of true.
        s[p].faz = faz == "TRUE" || faz == "True" || faz == "true";
        s[p].nome = texto("NOME_");
        s[p].cargo = texto("CARGO_");
        s[p].cpf = texto("CPF_");
        const std::string tipo = texto("TIPO_");
        // atoi gives 0 for text that is not a number.
        s[p].tipo = tipo.empty() ? 0 : std::atoi(tipo.c_str());
    }
    return s;
}

void gravaAssinaturas(ArquivoAssinaturas& arquivo, std::string_view CodEMP,
                      const AssinaturasEntidade& s) {
    packet::Table& t = arquivo.tabela;
    auto id = t.locate({"COD_EMPRESA"}, {CodEMP});
    // A new row is appended with only the entity code. The loop then sets every position field, so
    // no field of the row is left unset.
    if (!id) {
        id = t.append();
        t.set(*id, "COD_EMPRESA", Value(CodEMP));
    }
    for (size_t p = 0; p < 3; ++p) {
        // Written as "TRUE" or "FALSE", spellings that leAssinaturas reads back.
        t.set(*id, campo("FAZ_", p), Value(s[p].faz ? "TRUE" : "FALSE"));
        t.set(*id, campo("NOME_", p), Value(s[p].nome));
        t.set(*id, campo("CARGO_", p), Value(s[p].cargo));
        t.set(*id, campo("CPF_", p), Value(s[p].cpf));
        t.set(*id, campo("TIPO_", p), Value(s[p].tipo));
    }
    t.mergeChangeLog();
    packet::savePacket(t, arquivo.arquivo);
}

std::array<std::optional<Assinatura>, 3> regioesAssinatura(
    const std::optional<AssinaturasEntidade>& s) {
    std::array<std::optional<Assinatura>, 3> r;
    // With no row for the entity, all three regions stay empty.
    if (!s) return r;
    for (size_t p = 0; p < 3; ++p)
        if ((*s)[p].faz)
            r[p] = Assinatura{QString::fromStdString((*s)[p].nome),
                              QString::fromStdString((*s)[p].cargo),
                              QString::fromStdString((*s)[p].cpf)};
    return r;
}

MessageBox perguntaAssinatura(std::string_view CodEMP) {
    return {"Definir Assinaturas?", BoxIcon::Question,
            "Relatório sem Assinatura definida para a Entidade: \"" + std::string(CodEMP) +
                "\" \rDeseja definir as assinaturas agora?\r\rObs.: Caso escolha \"NÃO\" o "
                "relatório será apresentado sem as assinaturas.",
            false};
}

// The unreadable-file warning is shown before the lookup. With a row, the regions follow its FAZ_
// flags and nothing is asked. Without one, yes returns definir with empty regions, and no returns
// all three regions empty.
VerificacaoAssinatura VerificaAssinatura(const std::filesystem::path& pasta,
                                         std::string_view CodEMP, Interaction& ui) {
    const ArquivoAssinaturas arquivo = abreAssinaturas(pasta);
    if (!arquivo.aviso.empty()) ui.show({"Atenção", BoxIcon::Warning, arquivo.aviso, false});
    VerificacaoAssinatura v;
    const auto linha = leAssinaturas(arquivo.tabela, CodEMP);
    if (!linha && ui.ask(perguntaAssinatura(CodEMP))) {
        v.definir = true;
        return v;
    }
    v.regioes = regioesAssinatura(linha);
    return v;
}

}  // namespace aplicmt::reports
