/*
 * Writes the demo's register of miscellaneous documents into the database and, separately, an
 * auxiliary table file of disposal types. generateDocumentos first fills missing template titles,
 * then inserts six documents through one Inserter whose column list fixes the order of each row's
 * values. writeTiposBaixaAuxiliar needs no database, only a target folder.
 */
#include "demo/gen_documentos.h"

#include <string>
#include <string_view>

#include "data/packet/writer.h"
#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// The proof of publication of a document, "P" + its name: the register keeps it without the
// ".PDF" the files' check adds.
std::string provaDaPublicacao(std::string_view pdf) {
    // e.g. "LOA2014.PDF" becomes "PLOA2014"; a name without the suffix only gains the P.
    if (pdf.ends_with(".PDF")) pdf.remove_suffix(4);
    return "P" + std::string(pdf);
}

}  // namespace

void generateDocumentos(fb::Transaction& tr, GeneratorStats& stats) {
    // The templates keep their printed title beside the description the procurement family
    // gave them.
    tr.execute("UPDATE MODELO_RTF SET TITULO = DESCRICAO WHERE TITULO IS NULL");

    // Each row passed to doc must give its 13 values in this column order.
    Inserter doc(tr, stats, "TCEMT_DOCDIVERSOS",
                 {"CODIGO", "DD_NUMERO", "DD_EXERCICIO", "DD_MESCOMPETENCIA", "TDD_CODIGO",
                  "DD_NOMEARQPDF", "TIPO", "DATA_TEMP", "LCPUBL_CODIGO", "DDP_LOCALPUBLICACAO",
                  "DDP_DATAPUBLICACAO", "DDP_NOMEARQPDF", "MES"});
    const char* diario = "Diário Oficial dos Municípios de Mato Grosso";
    const struct {
        int codigo;
        const char* numero;
        int competencia, tipoDoc;
        const char* pdf;
        const char* tipo;
        Value dataTemp;
        const char* publicacao;
        const char* mes;
    } docs[] = {
        {1, "1", 0, 110, "LOA2014.PDF", "ORCAMENTO", Value(), "05/01/2014", "0"},
        {2, "12", 2, 107, "RREO2BIM2014.PDF", "MENSAL", Value(), "30/05/2014", "5"},
        {3, "13", 1, 108, "RGF1QUAD2014.PDF", "MENSAL", Value(), "30/05/2014", "5"},
        {4, "14", 1, 109, "AUDIENCIA1Q2014.PDF", "MENSAL", Value(), "28/05/2014", "5"},
        {5, "15", 1, 124, "RGFCONS1Q2014.PDF", "MENSAL", Value(), "30/05/2014", "5"},
        {6, "16", 5, 110, "EDITAL_TEMP.PDF", "TEMPESTIVO", Value(Date{2014, 5, 15}),
         "15/05/2014", "5"},
    };
    // Every document is of 2014 and published in the same vehicle with place code 1; only the
    // TEMPESTIVO one carries DATA_TEMP.
    for (const auto& d : docs)
        doc({Value(d.codigo), Value(d.numero), Value("2014"), Value(d.competencia),
             Value(d.tipoDoc), Value(d.pdf), Value(d.tipo), d.dataTemp, Value(1), Value(diario),
             Value(d.publicacao), Value(provaDaPublicacao(d.pdf)), Value(d.mes)});
}

void writeTiposBaixaAuxiliar(const std::filesystem::path& tabdef) {
    packet::Table t({packet::Field::text("CODIGO", 3), packet::Field::text("DESCRICAO", 60)});
    for (auto [codigo, descricao] :
         {std::pair{"1", "ALIENACAO"}, {"2", "DOACAO"}, {"3", "INSERVIBILIDADE"},
          {"4", "FURTO OU ROUBO"}, {"5", "SINISTRO"}, {"9", "OUTRAS"}})
        t.append({Value(codigo), Value(descricao)});
    t.mergeChangeLog();
    // The folder is created first so the save has somewhere to write.
    std::filesystem::create_directories(tabdef);
    packet::savePacket(t, tabdef / "TCEPR_TIPO_BAIXA_BENS.XML");
}

}  // namespace aplicmt::demo
