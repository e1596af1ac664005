/*
 * Supplies the data behind the disposal-type mapping form. It holds a grid description whose query
 * lists only the PT_CADBAI types that PT_MOVBEM references. It reads the auxiliary and modality
 * tables from XML packets and copies them in code order through ordenada. Edits and saves go
 * through an EdicaoGrade: the grid leaves navigation state only through alterar, and saving while
 * still navigating reports success without touching the data.
 */
#include "registers/tipo_baixa.h"

#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "data/packet/reader.h"

namespace aplicmt::registers {

namespace {

// The rows of `t` ordered by the integer value of column `col` (stable).
packet::Table ordenada(const packet::Table& t, int col) {
    // Sorting a cursor leaves `t` untouched; the rows are then copied in cursor order into a new
    // table with the same fields, and null cells are skipped so they stay null in the copy.
    packet::Cursor c(t);
    c.sortBy({{col}});
    packet::Table r(t.fields());
    for (packet::RowId id : c.rows()) {
        const packet::RowId n = r.append();
        for (int i = 0; i < t.fieldCount(); ++i)
            if (!t.isNull(id, i)) r.set(n, i, t.value(id, i));
    }
    r.mergeChangeLog();
    return r;
}

const MessageBox kSalvo{"Informação", BoxIcon::Information, "Alteração Salva Com Sucesso!"};

}  // namespace

const DescricaoGrade& descricaoTipoBaixa() {
    // Built once, on the first call, and shared by every later call; C++ makes that first
    // initialization thread-safe.
    static const DescricaoGrade d = [] {
        DescricaoGrade g{"TFrmRelacionarBaixa",
                         "Relação de Tipo de Baixas",
                         "PT_CADBAI",
                         "SELECT B.CODIGO_TCE_BAI, B.CODIGO_BAI, B.DESCRICAO_BAI FROM PT_CADBAI B "
                         "WHERE (B.CODIGO_BAI IN (SELECT P.CODIGO_BAI_MOV FROM PT_MOVBEM P)) "
                         "ORDER BY 2",
                         {"CODIGO_TCE_BAI"},
                         {"Erro", BoxIcon::Error, "Erro ao Salvar a Alteração!"},
                         kSalvo,
                         false,
                         {"CODIGO_BAI"},
                         {"DESCRICAO_BAI"}};
        return g;
    }();
    return d;
}

std::optional<packet::Table> tiposBaixaAuxiliar(const std::filesystem::path& pastaAuxiliar,
                                                Interaction& ui) {
    const auto arq = packet::findFileNoCase(pastaAuxiliar, "TCEPR_TIPO_BAIXA_BENS.XML");
    if (!arq) {
        ui.show({"ATENÇÃO", BoxIcon::Information,
                 "Arquivo XML não encontrado, faça o Download do Módulo:\r\rArquivos Auxiliares "
                 "(Tabdef)\r\rInstale a Atualização "});
        return std::nullopt;
    }
    const packet::Table t = packet::readPacket(*arq);
    // Rows come back ordered by CODIGO, so the linear scan in descricaoTipoBaixa meets them in
    // code order and returns the first of any repeated code.
    return ordenada(t, t.field("CODIGO"));
}

std::string descricaoTipoBaixa(const packet::Table* auxiliar, const Value& codigoTce) {
    // A missing table, a null code or a code with no digits all give an empty description;
    // otherwise the first row whose CODIGO matches the digits wins, and no match also gives empty.
    if (!auxiliar || codigoTce.isNull()) return {};
    const std::string digitos = OnlyDigit(codigoTce.asString());
    if (digitos.empty()) return {};
    const int cc = auxiliar->field("CODIGO"), cd = auxiliar->field("DESCRICAO");
    for (packet::RowId id : auxiliar->rows())
        if (mesmoCodigo(auxiliar->text(id, cc), digitos))
            return std::string(auxiliar->text(id, cd));
    return {};
}

packet::Table modalidadesBaixa(const std::string& pathAplic, bool imoveis) {
    const packet::Table t = packet::readPacket(packet::resolveFileNoCase(
        pathAplic, imoveis ? "MODALIDADE_BAIXA_BENS_IMOVEIS.xml" : "MODALIDADE_BAIXA_BENS_MOVEIS.xml"));
    return ordenada(t, t.field(imoveis ? "MBXIMOV_CODIGO" : "MBXMOV_CODIGO"));
}

bool defineModalidade(EdicaoGrade& g, int linha, const Value& codigo) {
    // Still navigating: alterar must succeed before the code is written; if it refuses, the row
    // keeps its value and false is returned.
    if (g.modo() == Modo::Navegacao && !g.alterar()) return false;
    return g.define(linha, "CODIGO_TCE_BAI", codigo);
}

bool salvaTiposBaixa(EdicaoGrade& g, Interaction& ui) {
    if (g.modo() == Modo::Navegacao) {
        ui.show(kSalvo);  // nothing pending
        return true;
    }
    return g.confirmar();
}

}  // namespace aplicmt::registers
