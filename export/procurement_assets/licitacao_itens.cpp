/*
 * Builds the procurement lot, item, cancellation, participant, certificate, bid and subcontracting
 * XML files: each file has a column layout registered at namespace scope and an exporter function
 * that registerLicitacaoItens adds by name. Every exporter follows the same path: it opens an
 * ArquivoXML on its layout and returns at once if that fails, runs one SQL into run.CdsGeral,
 * walks the rows with run.Incrementar, checks each row's key against another file's key with
 * ValidaChaveEstrangeira, adds the row and finally calls fecha. The rows that describe a
 * procurement first pass through leLicitacao, which joins its lot, situation, number, modality and
 * date into one Licitacao whose chave() builds the reference keys. The query text is assembled
 * from shared pieces whose column positions the GROUP BY clauses count on. The participant and bid
 * exporters leave the formatted supplier identification in run.VarCPFCNPJ, and the certificate
 * exporter leaves the document name in run.VarArqPDF.
 */
#include "export/procurement_assets/licitacao_itens.h"

#include <mutex>
#include <string>

#include "data/funcoes.h"
#include "data/interaction.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"
#include "export/procurement_assets/licitacao.h"

namespace aplicmt::procurement {

using accounting::advertencia;
using accounting::ArquivoXML;
using accounting::D;
using accounting::I;
using accounting::V;
using engine::Column;
using engine::registerLayout;

namespace {

// clang-format off
const engine::Layout& kLote = registerLayout("PROC_LICIT_LOTE.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("PLIC_Data", 10),
    Column::integer("PLIC_Situacao"),
    Column::integer("PLICLOTE_NumeroLote"),
    Column::text("PLICLOTE_DescricaoLote", 255),
    Column::text("PLICLOTE_QuantidadeItem", 13),
    Column::text("PLICLOTE_ValEstimado", 17),
    Column::text("PLICLOTE_LoteMicroEmpresa", 1),
});

// The head of the lot file followed by a date and a reason; CANCELAMENTO_PROC_LICIT_LOTE checks
// each of its rows against the PROC_LICIT_LOTE key with the lot number appended.
const engine::Layout& kCancelamentoLote = registerLayout("CANCELAMENTO_PROC_LICIT_LOTE.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("PLIC_Data", 10),
    Column::integer("PLIC_Situacao"),
    Column::integer("PLICLOTE_NumeroLote"),
    Column::text("CLLIC_Data", 10),
    Column::text("CLLIC_Motivo", 255),
});

// Unlike the cancellation layout below, the lot number comes before the item number here, and
// PARTICIPACAO_PROC_LICIT_ITEM builds its reference key in this same order.
const engine::Layout& kItem = registerLayout("ITEM_PROC_LICIT.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("PLIC_Data", 10),
    Column::integer("PLIC_Situacao"),
    Column::integer("PLICLOTE_NumeroLote"),
    Column::integer("IPLIC_NumeroItem"),
    Column::text("IPLIC_DescricaoItem", 255),
    Column::text("ELDE_Codigo", 2),
    Column::text("SELDE_Codigo", 2),
    Column::text("DELDE_Codigo", 2),
    Column::text("IPLIC_Quantidade", 13),
    Column::text("IPLIC_UnidadeMedida", 2),
    Column::text("IPLIC_ValEstimado", 17),
    Column::text("IPLIC_ItemMicroEmpresa", 1),
});

// Here the item number precedes the lot number, and CANCELAMENTO_ITEM_PROC_LICIT lists its key
// columns in that order when it checks against ITEM_PROC_LICIT.
const engine::Layout& kCancelamentoItem = registerLayout("CANCELAMENTO_ITEM_PROC_LICIT.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("PLIC_Data", 10),
    Column::integer("PLIC_Situacao"),
    Column::integer("IPLIC_NumeroItem"),
    Column::integer("PLICLOTE_NumeroLote"),
    Column::text("CILIC_Data", 10),
    Column::text("CILIC_Motivo", 255),
});

// Keyed by number, modality and identification alone, with no date or situation; the certificate
// file checks exactly these three columns against this file.
const engine::Layout& kParticipante = registerLayout("PARTICIPANTE_PROC_LICIT.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("CG_Identificacao", 20),
    Column::text("PTPLIC_Tipo", 1),
    Column::text("PPLIC_NumDAMCustoCopiaEdital", 16),
});

// CERTP_Numero holds 25 characters, the width to which PARTICIPANTE_PROC_LICIT_CERTID left-pads
// the certificate number with zeros. CERTP_NomeArqPDF holds 22, the length of the built name when
// the year has four characters and the number five: 6 + 4 + 2 + 1 + 5 + 4.
const engine::Layout& kCertidao = registerLayout("PARTICIPANTE_PROC_LICIT_CERTID.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("CG_Identificacao", 20),
    Column::text("CERTP_Numero", 25),
    Column::text("TCERT_Codigo", 2),
    Column::text("CERTP_DataEmissao", 10),
    Column::text("CERTP_DataValidade", 10),
    Column::text("CERTP_NomeArqPDF", 22),
});

// One row per supplier and item; the quantity, value and percentage columns are emptied by the
// Lance rules when the supplier neither won nor was qualified.
const engine::Layout& kParticipacaoItem = registerLayout("PARTICIPACAO_PROC_LICIT_ITEM.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("PLIC_Data", 10),
    Column::integer("PLIC_Situacao"),
    Column::integer("PLICLOTE_NumeroLote"),
    Column::integer("IPLIC_NumeroItem"),
    Column::text("CG_Identificacao", 20),
    Column::text("PCPLIC_Vencedor", 1),
    Column::text("PLIC_DataSituacaoPLS", 10),
    Column::integer("PLIC_SituacaoPLS"),
    Column::text("PCPLIC_DataProposta", 10),
    Column::text("PCPLIC_QuantidadeCotada", 13),
    Column::text("PCPLIC_ValorCotado", 17),
    Column::text("PCPLIC_TipoParticipacao", 1),
    Column::text("PCPLIC_Habilitado", 1),
    Column::text("PCPLIC_TipoValor", 1),
    Column::text("PCPLIC_Percentual", 6),
    Column::text("PCPLIC_ValorPropostaOriginal", 17),
    Column::text("PCPLIC_PercentualPropostaOrig", 6),
    Column::text("PCPLIC_SaneamMicroempresa", 1),
    Column::text("PCPLIC_PrefereMicroempresa", 1),
});

// Has no item number or quantity, and puts the identification before the lot number, unlike the
// item bid layout.
const engine::Layout& kParticipacaoLote = registerLayout("PARTICIPACAO_PROC_LICIT_LOTE.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("PLIC_Data", 10),
    Column::integer("PLIC_Situacao"),
    Column::text("CG_Identificacao", 20),
    Column::integer("PLICLOTE_NumeroLote"),
    Column::text("PCPLICLOTE_Vencedor", 1),
    Column::text("PLIC_DataSituacaoPLS", 10),
    Column::integer("PLIC_SituacaoPLS"),
    Column::text("PCPLICLOTE_DataProposta", 10),
    Column::text("PCPLICLOTE_TipoValor", 1),
    Column::text("PCPLICLOTE_Percentual", 6),
    Column::text("PCPLICLOTE_ValorCotado", 17),
    Column::text("PCPLICLOTE_TipoParticipacao", 1),
    Column::text("PCPLICLOTE_Habilitado", 1),
    Column::text("PCPLICLOTE_SaneamMicroEmpresa", 1),
    Column::text("PCPLICLOTE_PrefereMicroEmpresa", 1),
    Column::text("PCPLICLOTE_ValorPropostaOrig", 17),
    Column::text("PCPLICLOTE_PercPropostaOrig", 6),
});

// The subcontractor's identification and amounts come from the same final-result rows as the bids.
const engine::Layout& kSubcontratacao = registerLayout("SUBCONTRATACAO_PROC_LICIT.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("PLIC_Data", 10),
    Column::integer("PLIC_Situacao"),
    Column::integer("PLICLOTE_NumeroLote"),
    Column::text("CG_Identificacao", 20),
    Column::integer("IPLIC_NumeroItem"),
    Column::text("SPLI_IdentifSubcontratado", 20),
    Column::text("SPLI_ValorSubcontratacao", 17),
    Column::text("SPLI_PercentualSubcontratacao", 6),
});
// clang-format on

const char* const kMascaraSoma = "###.###.###.##0,000";

// The estimated values of a file summed as read, shown when the file is done; the run waits
// for the box to be closed.
void mostraSoma(ExportRun& run, std::string_view arquivo, const Decimal& soma) {
    // The sum comes from the values as read, before V formats them, so it may differ from a sum of
    // the written fields; kMascaraSoma decides how it is shown.
    run.ui().show(MessageBox{"Informação", BoxIcon::Information,
                             "Soma Total dos Itens do XML \"" + std::string(arquivo) +
                                 "\": " + Formatar(kMascaraSoma, soma)});
}

// What every row of these files works out first: its lot, its situation, and the
// procurement's number, modality and date as written.
struct Licitacao {
    // Only LOTE_NumeroLote is used in this file; the item exporter treats the value "0" as an item
    // outside any lot.
    LoteLicitacao lote;
    // situacao is the looked-up publication situation, written through I(), and data is PLIC_DATA
    // already formatted by D; all four strings feed completa() and chave().
    std::string situacao, numero, modalidade, data;

    // A reference check on the procurement needs its number, modality and situation.
    bool completa() const { return !Empty(numero) && !Empty(modalidade) && !Empty(situacao); }
    // Number, modality, date and situation joined for a reference check, then `mais`.
    std::string chave(std::initializer_list<std::string_view> mais = {}) const {
        // Fields are joined in the column order of kChaveLicitacao. With number "15", modality
        // "02", an empty date and situation "1" the key is "15|02||1": an empty field still keeps
        // its separator.
        std::string k = numero + "|" + modalidade + "|" + data + "|" + situacao;
        // Each extra value is appended in the order given, so the caller's column list must name
        // its extra columns in that same order; chave({"3"}) on the key above gives "15|02||1|3".
        for (std::string_view m : mais) k += "|" + std::string(m);
        return k;
    }
};
// These four columns must stay in the order chave() joins its fields; kChaveLote is the same list
// with the lot number added for chave({lote}).
const char* const kChaveLicitacao = "PLIC_Numero;MLIC_Codigo;PLIC_Data;PLIC_Situacao";
const char* const kChaveLote =
    "PLIC_Numero;MLIC_Codigo;PLIC_Data;PLIC_Situacao;PLICLOTE_NumeroLote";

// Every query whose rows go through here must select NUMLIC, PROCLIC, PLICLOTE_NUMEROLOTE,
// PLIC_NUMERO and PLIC_DATA, plus whatever PLIC_Numero and MLIC_Codigo read; the participant
// queries lack some of these and read their fields directly.
Licitacao leLicitacao(ExportRun& run, const QueryResult& q) {
    Licitacao l;
    l.lote = BuscaLoteLicitacao(run, q.AsString("NUMLIC"), q.AsString("PROCLIC"),
                                q.AsString("PLICLOTE_NUMEROLOTE"));
    // The situation written to the files comes from this lookup by NUMLIC and PLIC_NUMERO, not
    // from the PLIC_SITUACAO column the queries also select.
    l.situacao = AchaSituacaoPublic(run, q.AsString("NUMLIC"), q.AsString("PLIC_NUMERO"));
    l.numero = PLIC_Numero(q);
    l.modalidade = MLIC_Codigo(q);
    l.data = D(q["PLIC_DATA"]);
    return l;
}

// ---- query pieces

const char* const kGlobal = "TRIM(UPPER(CADLIC.DISCR7)) LIKE '%GLOBAL%'";

// Why an ended procurement ended, by its progress code.
std::string exprMotivo(std::string_view a, std::string_view alias) {
    // For alias "A" the progress column is A.COMP: a COMP of 4 gives 'ANULADA', 5 'DESERTA', 6
    // 'FRACASSADA', 7 'REVOGADA', and any other code gives an empty reason.
    const std::string c = std::string(a) + ".COMP";
    // Trimmed: the database pads the shorter reasons to the longest.
    return "TRIM(CASE WHEN " + c + " = 4 THEN 'ANULADA' WHEN " + c + " = 5 THEN 'DESERTA' WHEN " +
           c + " = 6 THEN 'FRACASSADA' WHEN " + c + " = 7 THEN 'REVOGADA' ELSE '' END) AS " +
           std::string(alias);
}

// Number, modality, date, situation among the openings, year: the head of the item and bid
// queries, on CADLIC with CADLICITACAO as E.
std::string cabecalhoLicitacao() {
    // Yields six columns in a fixed order; consultaItens and PARTICIPACAO_PROC_LICIT_LOTE group by
    // position, so adding or moving a column here shifts every number in their GROUP BY clauses.
    return exprPlicNumero("CADLIC") + ", " + exprMlicCodigo("CADLIC") +
           ", CADLIC.DATAE AS PLIC_DATA, " + exprSituacaoPublicacao("CADLIC", "IN (1,2)") +
           " AS PLIC_SITUACAO, EXTRACT(YEAR FROM CADLIC.DATAE) AS ANOLICITACAO";
}

// ---- the item files

// The item column and the estimated value, by how the run numbers items.
struct NumeracaoItens {
    // Appended by expression to GROUP BY and ORDER BY, because the query's positional grouping
    // does not cover it.
    std::string coluna;  // grouped and ordered by
    // An aggregate expression, so it stays outside GROUP BY.
    std::string valor;
};
// With grouping on, items are numbered by ITEM_AG and valued by summing VATOMED1. Otherwise, two
// cost-centre rows of one item with QUAN1 2 and 3 and VAMED1 10.5 give 2 × 10.5 + 3 × 10.5 = 52.5.
NumeracaoItens numeracaoItens(ExportRun& run) {
    // Both this file's item queries and the item bid exporter read the same FazAgrupamentoItens
    // setting, so their item numbers agree.
    if (FazAgrupamentoItens(run))
        return {"CADPROLIC.ITEM_AG", "COALESCE(SUM(CADPROLIC.VATOMED1), 0)"};
    // An item split over several cost centres is valued row by row, as the lots are.
    return {"CADPROLIC.ITEM",
            "COALESCE(SUM(CADPROLIC.QUAN1 * CAST(CADPROLIC.VAMED1 AS NUMERIC(15,5))), 0)"};
}

// The items of the date's procurements (ended ones only when `cancelamento`).
std::string consultaItens(const NumeracaoItens& n, bool cancelamento) {
    // Positions 1 and 2 are NUMLIC and PROCLIC and 3 is the entity, taken as a single column that
    // GROUP BY names as D.EMPRESA. Then come six columns from cabecalhoLicitacao (4 to 9), the lot
    // (10) and the item (11), and the GROUP BY below counts on these places.
    std::string sql = "SELECT CADLIC.NUMLIC, CADLIC.PROCLIC, " + std::string(kEmpresaCentroCusto) +
                      ", " + cabecalhoLicitacao() + ", CADPROLIC.LOTELIC AS PLICLOTE_NUMEROLOTE, " +
                      n.coluna + " AS IPLIC_NUMEROITEM, ";
    // The cancellation rows carry a constant empty date and the reason instead of the descriptive
    // and value columns.
    if (cancelamento) {
        sql += "'' AS CILIC_DATA, " + exprMotivo("CADLIC", "CILIC_MOTIVO");
    } else {
        // Takes characters 10 and 11 of BALCO_TCE, so '123456789AB' gives 'AB', and uses '00' when
        // the column is null; a detail of '00' replaces the TCE unit with '99'.
        const std::string detalhe = "COALESCE(SUBSTRING(CADPROLIC.BALCO_TCE FROM 10 FOR 2), '00')";
        sql +=
            "CADEST.DISC1 AS IPLIC_DESCRICAOITEM, CADPROLIC.ELEMENTO AS ELDE_CODIGO, "
            "CADPROLIC.DESDOBRO AS SELDE_CODIGO, " +
            detalhe + " AS DELDE_CODIGO, CASE WHEN " + detalhe +
            " = '00' THEN '99' ELSE CADUNIMEDIDA.TCEMT_COD END AS IPLIC_UNIDADEMEDIDA, "
            "CADPROLIC.MICROEMPRESA AS PLIC_ITEMMICROEMPRESA, SUM(CADPROLIC.QUAN1) AS "
            "IPLIC_QUANTIDADE, " +
            n.valor + " AS IPLIC_VALORESTIMADO";
    }
    // The query must join CENTROCUSTO as D and CADLICITACAO as E because GROUP BY reads D.EMPRESA
    // and E.LICITACAO; CADEST is inner-joined, so an item without a product row is left out.
    sql +=
        " FROM CADPROLIC INNER JOIN CADLIC ON CADLIC.NUMLIC = CADPROLIC.NUMLIC INNER JOIN CADEST "
        "ON CADEST.CADPRO = CADPROLIC.CADPRO LEFT JOIN DESDIS ON DESDIS.FICHA = CADPROLIC.FICHA "
        "LEFT JOIN CENTROCUSTO D ON D.CODCCUSTO = CADLIC.CODCCUSTO LEFT JOIN CADUNIMEDIDA ON "
        "CADUNIMEDIDA.SIGLA = CADEST.UNID1 LEFT JOIN CADLICITACAO E ON E.NUMLIC = CADLIC.NUMLIC "
        "WHERE " +
        enviadaEm("CADLIC");
    // Keeps only procurements whose progress code lies outside 0 to 3; exprMotivo names codes 4 to
    // 7 and leaves any other code with an empty reason.
    if (cancelamento) sql += " AND CADLIC.COMP NOT IN (0,1,2,3)";
    // SUBSTRING(E.LICITACAO ...) stands for the number column at position 4, which holds a
    // sub-select and cannot be grouped by position.
    sql += " GROUP BY 1, 2, D.EMPRESA, SUBSTRING(E.LICITACAO FROM 1 FOR 10), 5, 6, 7, 8, 9, 10, ";
    // In a cancellation the 12th column, the reason, is grouped, and the 13th, the constant date,
    // needs no grouping. Otherwise 12 to 17 are the description, element, sub-element, detail,
    // unit and small-company flag, while 18 (quantity) and 19 (value) are aggregates.
    sql += cancelamento ? "12" : "11, 12, 13, 14, 15, 16";
    // Rows come out by procurement and then by item, the same order in which they are numbered.
    return sql + ", " + n.coluna + " ORDER BY CADLIC.PROCLIC, " + n.coluna;
}

// ---- the bid files

// The final result of the date's procurements, one row per supplier and item of a session:
// its proposal, the item (the first of its cost-centre rows, so that an item split over
// several cost centres does not count a bid twice), the supplier, the product, the
// participant of the session and, for the item file, whether the item's result stood.
std::string origemLances(bool comStatus) {
    // RDB$DB_KEY is Firebird's row locator: the sub-select keeps one CADPROLIC row per item, with
    // rows that have a cost centre ahead of those without (NULLS LAST). PROLICS is joined on the
    // last session and the supplier to supply the qualification status.
    std::string sql =
        " FROM CADLIC INNER JOIN CADPRO_FINAL ON CADPRO_FINAL.NUMLIC = CADLIC.NUMLIC LEFT JOIN "
        "CADPRO_PROPOSTA ON CADPRO_PROPOSTA.NUMLIC = CADPRO_FINAL.NUMLIC AND "
        "CADPRO_PROPOSTA.SESSAO = CADPRO_FINAL.ULT_SESSAO AND CADPRO_PROPOSTA.CODIF = "
        "CADPRO_FINAL.CODIF AND CADPRO_PROPOSTA.ITEMP = CADPRO_FINAL.ITEMP LEFT JOIN CADPROLIC ON "
        "CADPROLIC.NUMLIC = CADPRO_FINAL.NUMLIC AND CADPROLIC.ITEM = CADPRO_PROPOSTA.ITEM AND "
        "CADPROLIC.RDB$DB_KEY = (SELECT FIRST 1 CI.RDB$DB_KEY FROM CADPROLIC CI WHERE CI.NUMLIC = "
        "CADPRO_FINAL.NUMLIC AND CI.ITEM = CADPRO_PROPOSTA.ITEM ORDER BY CI.CODCCUSTO NULLS LAST) "
        "LEFT JOIN DESFOR ON DESFOR.CODIF = CADPRO_FINAL.CODIF LEFT JOIN CADEST ON CADEST.CADPRO "
        "= CADPROLIC.CADPRO LEFT JOIN CENTROCUSTO ON CENTROCUSTO.CODCCUSTO = CADPROLIC.CODCCUSTO "
        "LEFT JOIN CADLICITACAO E ON E.NUMLIC = CADLIC.NUMLIC LEFT JOIN PROLICS ON "
        "PROLICS.NUMLIC = CADPRO_FINAL.NUMLIC AND PROLICS.SESSAO = CADPRO_FINAL.ULT_SESSAO AND "
        "PROLICS.CODIF = CADPRO_FINAL.CODIF";
    // Only the item bid query filters on CADPRO_STATUS.ACEITO, so only it asks for this join; any
    // query that reads CADPRO_STATUS must pass true.
    if (comStatus)
        sql +=
            " LEFT JOIN CADPRO_STATUS ON CADPRO_STATUS.NUMLIC = CADPRO_PROPOSTA.NUMLIC AND "
            "CADPRO_STATUS.SESSAO = CADPRO_PROPOSTA.SESSAO AND CADPRO_STATUS.ITEMP = "
            "CADPRO_PROPOSTA.ITEMP";
    // The text starts with " FROM" and carries no WHERE, so callers append their own conditions.
    return sql;
}

// The item's cost centre; without one, the first cost centre of an item of the same
// procurement and lot; else the municipality's. "The first item" walks the items' index in
// order and stops at the first match: sorting them would cost the procurement's items per row.
std::string exprEmpresaItem() {
    // IS NOT DISTINCT FROM matches a null lot to a null lot, so an item outside any lot borrows
    // the cost centre of another item outside a lot. The sub-selects are why the callers group
    // this column by CENTROCUSTO.EMPRESA.
    return "COALESCE(CENTROCUSTO.EMPRESA, (SELECT CC.EMPRESA FROM CENTROCUSTO CC WHERE "
           "CC.CODCCUSTO = (SELECT FIRST 1 CI.CODCCUSTO FROM CADPROLIC CI WHERE CI.NUMLIC = "
           "CADLIC.NUMLIC AND CI.LOTELIC IS NOT DISTINCT FROM CADPRO_PROPOSTA.LOTELIC AND "
           "CI.CODCCUSTO IS NOT NULL ORDER BY CI.NUMLIC, CI.ITEM)), (SELECT CADCLI.EMPRESA FROM "
           "CADCLI)) AS EMPRESA";
}

// Winner, situation, proposal date, kind of participation, qualification, small-company
// treatment and kind of value: the columns the item and lot bid files share, named with
// `p` ("PCPLIC" or "PCPLICLOTE"). `situacao` is the expression of PLIC_SITUACAOPLS. A service
// makes the participation "1": the row's own product, or in a lot the lot's first item's;
// without a lot only the row's own item decides.
std::string colunasLance(const std::string& p, const std::string& situacao) {
    // With p "PCPLIC" the columns are PCPLIC_VENCEDOR, PCPLIC_DATAPROPOSTA and so on, eight in
    // all, with the two situation columns named without the prefix. A SUBEM of '1' gives 'S'. A
    // MICROEMPRESA of 0 gives 'A', 1 gives 'N' and anything else 'S'. A TLANCE of '%' gives kind
    // '2', anything else '1'. The callers group the participation column by CADEST.TIPOPRO instead
    // of by its position.
    return "CASE WHEN CADPRO_FINAL.SUBEM = '1' THEN 'S' ELSE 'N' END AS " + p +
           "_VENCEDOR, CADLIC.DTHOM AS PLIC_DATASITUACAOPLS, " + situacao +
           " AS PLIC_SITUACAOPLS, CADLIC.DTENV AS " + p +
           "_DATAPROPOSTA, CASE WHEN CADEST.TIPOPRO = 'S' OR (CADPRO_PROPOSTA.LOTELIC IS NOT "
           "NULL AND (SELECT CE.TIPOPRO FROM CADEST CE WHERE CE.CADPRO = (SELECT FIRST 1 "
           "CI.CADPRO FROM CADPROLIC CI WHERE CI.NUMLIC = CADLIC.NUMLIC AND CI.LOTELIC = "
           "CADPRO_PROPOSTA.LOTELIC ORDER BY CI.NUMLIC, CI.ITEM)) = 'S') THEN '1' ELSE '2' END "
           "AS " +
           p + "_TIPOPARTICIPACAO, CASE WHEN PROLICS.STATUS = 'A' THEN 'S' ELSE 'N' END AS " + p +
           "_HABILITADO, CASE WHEN CADLIC.MICROEMPRESA = 0 THEN 'A' WHEN CADLIC.MICROEMPRESA = 1 "
           "THEN 'N' ELSE 'S' END AS " +
           p + "_SANEAMMICROEMPRESA, CASE WHEN CADLIC.TLANCE = '%' THEN '2' ELSE '1' END AS " + p +
           "_TIPOVALOR";
}

// Followed by exprUltimaSessao, it keeps only the final-result rows of the procurement's last
// session.
const char* const kUltimaSessaoFinal = " AND CADPRO_FINAL.ULT_SESSAO = ";

// The entity and the number hold sub-selects, which Firebird does not group by position: they
// are grouped by the columns they read.
const std::string kAgrupaEmpresaNumero =
    "CENTROCUSTO.EMPRESA, SUBSTRING(E.LICITACAO FROM 1 FOR 10)";

// The per-row rules both bid files share: which of quantity, values and percentages a
// participant gets, and the preference of the winner.
struct Lance {
    // Quantity is filled only when this holds, and the two flags below both require it.
    bool preenche;    // winner or qualified
    bool percentual;  // bids are percentages
    bool valor;       // bids are values
};
// The amount of `coluna` when the rule `quando` holds, else empty.
std::string se(bool quando, const QueryResult& q, std::string_view coluna) {
    // A rule that does not hold leaves the field empty rather than writing a zero; otherwise V
    // formats the column.
    return quando ? V(q[coluna]) : "";
}
// A loser ("N") who was qualified ("S") with kind "2" gets quantity and percentages but no values;
// with kind "1" they get values instead. A loser who was not qualified gets none of the three,
// whatever the kind.
Lance lance(const std::string& vencedor, const std::string& habilitado, const std::string& tipo) {
    const bool preenche = vencedor == "S" || habilitado == "S";
    // Kinds "2" and "3" count as percentages and "1" as values; any other kind fills only the
    // quantity.
    return {preenche, preenche && (tipo == "2" || tipo == "3"), preenche && tipo == "1"};
}

// PROCESSO_LICITATORIO_SITUACAO is checked only for a procurement past its opening.
void validaSituacao(ExportRun& run, const std::string& situacao, const std::string& data,
                    const std::string& situacaoPls) {
    // Situations "1" and "2" are skipped, and so is a row with an empty date or result situation.
    // The key joins the date and the result situation with "|" in the order of the column list.
    if (situacao != "1" && situacao != "2" && !Empty(data) && !Empty(situacaoPls))
        run.ValidaChaveEstrangeira("PROCESSO_LICITATORIO_SITUACAO",
                                   "PLIC_DataSituacao;PLIC_Situacao", data + "|" + situacaoPls);
}

}  // namespace

// ---- lots

void PROC_LICIT_LOTE(ExportRun& run) {
    // A failed open returns before the query, so no warning, sum box or fecha happens for this
    // file.
    ArquivoXML arq(run, kLote);
    if (!arq) return;
    // Only procurements whose DISCR7 mentions GLOBAL, and only rows with a lot. Positions are
    // NUMLIC, PROCLIC, entity, number, year, modality, date, lot, description and small-company
    // flag, then the two sums, so ORDER BY 1, 8 sorts by procurement and lot. juncoesLicitacao
    // must supply the D and E aliases that GROUP BY reads, and the query takes one bound value,
    // from dataTempestivo.
    run.SQL("SELECT DISTINCT A.NUMLIC, A.PROCLIC, " + std::string(kEmpresaCentroCusto) + ", " +
                exprPlicNumero("A") + ", EXTRACT(YEAR FROM A.DATAE) AS ANOLICITACAO, " +
                exprMlicCodigo("A") +
                ", A.DATAE AS PLIC_DATA, C.LOTELIC AS PLICLOTE_NUMEROLOTE, C.DESCR AS "
                "PLICLOTE_DESCRICAOLOTE, C.MICROEMPRESA AS PLICLOTE_LOTEMICROEMPRESA, "
                "SUM(F.QUAN1) AS PLICLOTE_QUANTIDADEITEM, SUM(COALESCE(F.QUAN1 * CAST(F.VAMED1 "
                "AS NUMERIC(15,5)), 0)) AS PLICLOTE_VALESTIMADO FROM CADLIC A LEFT JOIN "
                "CADLOTELIC C ON C.NUMLIC = A.NUMLIC" +
                juncoesLicitacao("A") +
                " LEFT JOIN CADPROLIC F ON F.NUMLIC = A.NUMLIC AND C.LOTELIC = F.LOTELIC WHERE " +
                enviadaEm("A") +
                " AND TRIM(UPPER(A.DISCR7)) LIKE '%GLOBAL%' AND C.LOTELIC IS NOT NULL GROUP BY "
                "1, 2, D.EMPRESA, SUBSTRING(E.LICITACAO FROM 1 FOR 10), 5, 6, 7, 8, 9, 10 ORDER "
                "BY 1, 8",
            true, {accounting::dataTempestivo(run)});
    // An empty result only warns: the loop below then runs no rows, but the sum box still appears
    // and the file is still closed.
    if (run.CdsGeral.RecordCount() == 0)
        advertencia(run, "ADVERTÊNCIA: Não há Licitações por Lote.",
                    "Este XML não precisará ser gerado. Caso tenha Licitação por Lote, verifique "
                    "no Compras > Licitações > Itens por Lote. Verifique se o lote foi informado "
                    "nos Itens.",
                    0);
    // Starts as a default Decimal and grows by each row's estimated value.
    Decimal ValorTeste;
    // q is a reference to run.CdsGeral, so the loop ends only because run.Incrementar moves that
    // dataset towards its end.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // 1
        const Licitacao lic = leLicitacao(run, q);
        // 2
        if (Empty(q.AsString("PLICLOTE_DESCRICAOLOTE")))
            run.Log("Descrição do Lote da Licitação Nº.: " + q.AsString("PROCLIC") +
                        " não Informado e é necessário.",
                    "Inclua o Lote nos itens em Compras > 04-Licitações > 04.03-Itens do Lote > "
                    "Coluna Lote (Caso não tenha lote cadastrado, será necessário cadastrar um "
                    "antes)",
                    q.RecNo());
        // 3
        if (lic.completa())
            run.ValidaChaveEstrangeira("PROC_LICIT_ABERTURA_RETIFIC", kChaveLicitacao, lic.chave());
        // 4
        ValorTeste = ValorTeste + q.FieldByName("PLICLOTE_VALESTIMADO").asDecimal();
        // The lot number written comes from the lot lookup, not from the query's
        // PLICLOTE_NUMEROLOTE column.
        arq.add({{"PLIC_Numero", lic.numero},
                 {"MLIC_Codigo", lic.modalidade},
                 {"PLIC_Data", lic.data},
                 {"PLIC_Situacao", I(lic.situacao)},
                 {"PLICLOTE_NumeroLote", lic.lote.LOTE_NumeroLote},
                 {"PLICLOTE_DescricaoLote", q.AsString("PLICLOTE_DESCRICAOLOTE")},
                 {"PLICLOTE_QuantidadeItem", V(q["PLICLOTE_QUANTIDADEITEM"])},
                 {"PLICLOTE_ValEstimado", V(q["PLICLOTE_VALESTIMADO"])},
                 {"PLICLOTE_LoteMicroEmpresa", q.AsString("PLICLOTE_LOTEMICROEMPRESA")}});
    }
    mostraSoma(run, "PROC_LICIT_LOTE", ValorTeste);
    arq.fecha();
}

// Writes one row per lot of the GLOBAL procurements that have an ended progress code, with that
// procurement's reason.
void CANCELAMENTO_PROC_LICIT_LOTE(ExportRun& run) {
    ArquivoXML arq(run, kCancelamentoLote);
    if (!arq) return;
    // Positions 1 to 11 are NUMLIC, PROCLIC, entity, number, year, modality, date, lot, situation,
    // empty date and reason; the sub-select columns 3 and 4 are again grouped by expression.
    run.SQL("SELECT DISTINCT A.NUMLIC, A.PROCLIC, " + std::string(kEmpresaCentroCusto) + ", " +
                exprPlicNumero("A") + ", EXTRACT(YEAR FROM A.DATAE) AS ANOLICITACAO, " +
                exprMlicCodigo("A") + ", A.DATAE AS PLIC_DATA, C.LOTELIC AS PLICLOTE_NUMEROLOTE, " +
                exprSituacaoPublicacao("A", "IN (1,2)") + " AS PLIC_SITUACAO, '' AS CLLIC_DATA, " +
                exprMotivo("A", "CLLIC_MOTIVO") + " FROM CADLIC A LEFT JOIN CADLOTELIC C ON " +
                "C.NUMLIC = A.NUMLIC" + juncoesLicitacao("A") + " WHERE " + enviadaEm("A") +
                " AND A.COMP NOT IN (0,1,2,3) AND TRIM(UPPER(A.DISCR7)) LIKE '%GLOBAL%' AND "
                "C.LOTELIC IS NOT NULL GROUP BY 1, 2, D.EMPRESA, SUBSTRING(E.LICITACAO FROM 1 FOR "
                "10), 5, 6, 7, 8, 9, 10, 11 ORDER BY 1, 8",
            true, {accounting::dataTempestivo(run)});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const Licitacao lic = leLicitacao(run, q);
        // The key is the lot file's, with the looked-up lot number as its fifth field.
        if (lic.completa())
            run.ValidaChaveEstrangeira("PROC_LICIT_LOTE", kChaveLote,
                                       lic.chave({lic.lote.LOTE_NumeroLote}));
        // Both PLIC_Data and CLLIC_Data are filled with the procurement's formatted date.
        arq.add({{"PLIC_Numero", lic.numero},
                 {"MLIC_Codigo", lic.modalidade},
                 {"PLIC_Data", lic.data},
                 {"PLIC_Situacao", I(lic.situacao)},
                 {"PLICLOTE_NumeroLote", lic.lote.LOTE_NumeroLote},
                 {"CLLIC_Data", lic.data},
                 {"CLLIC_Motivo", q.AsString("CLLIC_MOTIVO")}});
    }
    arq.fecha();
}

// ---- items

void ITEM_PROC_LICIT(ExportRun& run) {
    // Writes one row per item and lot of the date's procurements, numbered and valued as
    // numeracaoItens decides.
    ArquivoXML arq(run, kItem);
    if (!arq) return;
    // The same query text as the cancellation file, built with cancelamento false so it carries
    // the descriptive and value columns.
    run.SQL(consultaItens(numeracaoItens(run), false), true, {accounting::dataTempestivo(run)});
    Decimal ValorTeste;
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // 1
        const Licitacao lic = leLicitacao(run, q);
        // 2
        std::string unidade = q.AsString("IPLIC_UNIDADEMEDIDA");
        // An empty unit is written as "09", the unit the warning names, and the row is still
        // exported; a unit that is present is passed through StrZero with width 2.
        if (Empty(unidade)) {
            unidade = "09";
            advertencia(run,
                        "ADVERTÊNCIA: Unidade de Medida do TCE não informado para o item " +
                            q.AsString("IPLIC_DESCRICAOITEM") +
                            " (Será colocado a Unidade 09-Unidade no campo)",
                        "Para colocar a Unidade certa entre no Módulo Conta > Cadastro "
                        "Auxiliares > 12 - Produtos > Unidade de Medida de Produtos > Campo "
                        "Unidade de Medida TCE e verifique!!!",
                        q.RecNo());
        } else {
            unidade = StrZero(2, unidade);
        }
        // 3
        const bool semDespesa =
            lic.modalidade == "07" || lic.modalidade == "14" || lic.modalidade == "20";
        auto despesa = [&](const char* coluna) {
            return semDespesa ? std::string() : Ret("S", q.FieldByName(coluna), 2);
        };
        // 4
        std::string micro;
        // Only an item outside any lot gets a small-company flag, "N" when the column is empty; an
        // item in a lot leaves the field empty.
        if (lic.lote.LOTE_NumeroLote == "0") {
            micro = Ret("S", q.FieldByName("PLIC_ITEMMICROEMPRESA"), 1);
            if (Empty(micro)) micro = "N";
        }
        // 5
        if (lic.completa())
            run.ValidaChaveEstrangeira("PROC_LICIT_ABERTURA_RETIFIC", kChaveLicitacao, lic.chave());
        // An item in a lot is checked against the lot file by the lot number alone.
        if (lic.lote.LOTE_NumeroLote != "0")
            run.ValidaChaveEstrangeira("PROC_LICIT_LOTE", "PLICLOTE_NumeroLote",
                                       lic.lote.LOTE_NumeroLote);
        // 6: the values as read, before the file rounds them to two decimals
        ValorTeste = ValorTeste + q.FieldByName("IPLIC_VALORESTIMADO").asDecimal();
        // The item number goes through I(), and the two amounts through V.
        arq.add({{"PLIC_Numero", lic.numero},
                 {"MLIC_Codigo", lic.modalidade},
                 {"PLIC_Data", lic.data},
                 {"PLIC_Situacao", I(lic.situacao)},
                 {"PLICLOTE_NumeroLote", lic.lote.LOTE_NumeroLote},
                 {"IPLIC_NumeroItem", I(q["IPLIC_NUMEROITEM"])},
                 {"IPLIC_DescricaoItem", q.AsString("IPLIC_DESCRICAOITEM")},
                 {"ELDE_Codigo", despesa("ELDE_CODIGO")},
                 {"SELDE_Codigo", despesa("SELDE_CODIGO")},
                 {"DELDE_Codigo", despesa("DELDE_CODIGO")},
                 {"IPLIC_Quantidade", V(q["IPLIC_QUANTIDADE"])},
                 {"IPLIC_UnidadeMedida", unidade},
                 {"IPLIC_ValEstimado", V(q["IPLIC_VALORESTIMADO"])},
                 {"IPLIC_ItemMicroEmpresa", micro}});
    }
    mostraSoma(run, "ITEM_PROC_LICIT", ValorTeste);
    arq.fecha();
}

// Writes the items of the ended procurements, with the progress-code reason for each.
void CANCELAMENTO_ITEM_PROC_LICIT(ExportRun& run) {
    ArquivoXML arq(run, kCancelamentoItem);
    if (!arq) return;
    // The same SQL as ITEM_PROC_LICIT but with cancelamento set, so only ended procurements come
    // back.
    run.SQL(consultaItens(numeracaoItens(run), true), true, {accounting::dataTempestivo(run)});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const Licitacao lic = leLicitacao(run, q);
        // Computed once because it is used both in the reference key and in the written row.
        const std::string item = I(q["IPLIC_NUMEROITEM"]);
        // The extra key fields follow the column list: item first, then lot.
        if (lic.completa())
            run.ValidaChaveEstrangeira(
                "ITEM_PROC_LICIT",
                std::string(kChaveLicitacao) + ";IPLIC_NumeroItem;PLICLOTE_NumeroLote",
                lic.chave({item, lic.lote.LOTE_NumeroLote}));
        arq.add({{"PLIC_Numero", lic.numero},
                 {"MLIC_Codigo", lic.modalidade},
                 {"PLIC_Data", lic.data},
                 {"PLIC_Situacao", I(lic.situacao)},
                 {"IPLIC_NumeroItem", item},
                 {"PLICLOTE_NumeroLote", lic.lote.LOTE_NumeroLote},
                 {"CILIC_Data", lic.data},
                 {"CILIC_Motivo", q.AsString("CILIC_MOTIVO")}});
    }
    arq.fecha();
}

// ---- participants

namespace {

// The suppliers present at the last session of the date's procurements, with their
// certificates when `certidoes`.
std::string consultaParticipantes(bool certidoes) {
    // DISTINCT merges repeated supplier rows of a session. The certificate variant selects year
    // and month through exprAnoMesLicitacao, which must yield ANOLICITACAO and MESLICITACAO for
    // the document name; PTPLIC_TIPO is always '2'.
    std::string sql = "SELECT DISTINCT " + std::string(kEmpresaCentroCusto) + ", " +
                      exprPlicNumero("CADLIC") + ", " +
                      (certidoes ? exprAnoMesLicitacao("CADLIC")
                                 : std::string("EXTRACT(YEAR FROM CADLIC.DATAE) AS ANOLICITACAO")) +
                      ", " + exprMlicCodigo("CADLIC") +
                      ", DESFOR.INSMF AS CG_IDENTIFICACAO, '2' AS PTPLIC_TIPO, CADLIC.NUMPRO";
    // Certificate number, CRC type and the two dates come from DESFORCRC, reached through the link
    // table below.
    if (certidoes)
        sql +=
            ", M.DOCNUMCRC AS CERTP_NUMERO, M.TIPOCERT_TCE AS TCERT_CODIGO, M.DATAEMICRC AS "
            "CERTP_DATAEMISSAO, M.DATAFIM AS CERTP_DATAVALIDADE";
    // The supplier join is inner, so a participant without a DESFOR row is not listed.
    sql += " FROM PROLICS INNER JOIN CADLIC ON CADLIC.NUMLIC = PROLICS.NUMLIC" +
           juncoesLicitacao("CADLIC") + " INNER JOIN DESFOR ON DESFOR.CODIF = PROLICS.CODIF";
    // These joins are inner too, so a participant with no certificate linked to that session
    // appears in the participant file but not in the certificate file.
    if (certidoes)
        sql +=
            " INNER JOIN DESFORCRC_LIC N ON N.NUMLIC = PROLICS.NUMLIC AND N.SESSAO = "
            "PROLICS.SESSAO AND N.CODIF = PROLICS.CODIF INNER JOIN DESFORCRC M ON M.CODCRC = "
            "N.CODCRC";
    // Within a process, by procurement and supplier, so that a run lists them the same way.
    sql += " WHERE " + enviadaEm("CADLIC") + " AND PROLICS.SESSAO = " + exprUltimaSessao("CADLIC") +
           " ORDER BY CADLIC.NUMPRO, PLIC_NUMERO, CG_IDENTIFICACAO";
    // The certificate number is added last, so a supplier's certificates come out in number order.
    return sql + (certidoes ? ", CERTP_NUMERO" : "");
}

}  // namespace

// Writes each supplier present at the last session once per procurement, always with type '2' and
// an empty DAM number.
void PARTICIPANTE_PROC_LICIT(ExportRun& run) {
    ArquivoXML arq(run, kParticipante);
    if (!arq) return;
    run.SQL(consultaParticipantes(false), true, {accounting::dataTempestivo(run)});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // Kept in run.VarCPFCNPJ so that the checks and the written row use the same formatted
        // identification.
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        const std::string numero = PLIC_Numero(q), modalidade = MLIC_Codigo(q);
        // An empty identification skips the registry check, but the procurement check below runs
        // for every row.
        if (!Empty(run.VarCPFCNPJ))
            run.ValidaChaveEstrangeira("CADASTRO_GERAL", "CG_Identificacao", run.VarCPFCNPJ);
        run.ValidaChaveEstrangeira("PROCESSO_LICITATORIO", "PLIC_Numero;MLIC_Codigo",
                                   numero + "|" + modalidade);
        arq.add({{"PLIC_Numero", numero},
                 {"MLIC_Codigo", modalidade},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"PTPLIC_Tipo", q.AsString("PTPLIC_TIPO")},
                 {"PPLIC_NumDAMCustoCopiaEdital", ""}});
    }
    arq.fecha();
}

// Writes one row per certificate of each participant at the last session, naming the procurement's
// document and warning on missing data without dropping the row.
void PARTICIPANTE_PROC_LICIT_CERTID(ExportRun& run) {
    ArquivoXML arq(run, kCertidao);
    if (!arq) return;
    run.SQL(consultaParticipantes(true), true, {accounting::dataTempestivo(run)});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // 1
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        const std::string numero = PLIC_Numero(q), modalidade = MLIC_Codigo(q);
        // 2: one document per procurement, named by its number
        run.VarArqPDF = "CERTP_" + q.AsString("ANOLICITACAO") +
                        StrZero(2, q.AsString("MESLICITACAO")) + "_" +
                        StrZero(5, q.AsString("PLIC_NUMERO")) + ".PDF";
        // A missing document only warns; the row is still written with that name.
        if (!arq.pdfNaPasta(run.VarArqPDF))
            advertencia(run,
                        "Arquivo " + run.naPasta(run.VarArqPDF) +
                            " referente ao texto de Participantes de Processo Licitatório não "
                            "encontrado (Licitação n.º " +
                            numero + ")",
                        "Módulo Compras > 04-Licitações > 04.10-Documentos Personalizados > "
                        "04.10.01-Imprimir Documentos (Certidão) para Licitação",
                        q.RecNo());
        // 3
        std::string certidao = q.AsString("CERTP_NUMERO");
        // An empty number warns and is written empty. A number shorter than 25 characters, counted
        // by charCount, is left-padded with zeros: "123" gets 22 zeros in front. A longer one is
        // kept as it is.
        if (Empty(certidao))
            advertencia(run,
                        "Numero da Certidão do Participante com CNPJ \"" + run.VarCPFCNPJ +
                            "\" da Licitação Nº.: " + numero +
                            " não Informado e é obrigatório conforme Layout do APLIC.",
                        "Compras > 04 - Licitações > 04.04 - Fases da Licitação > 04.04.06 - "
                        "Documento dos Proponentes",
                        q.RecNo());
        else if (const size_t n = charCount(certidao); n < 25)
            certidao = std::string(25 - n, '0') + certidao;
        // 4
        if (Empty(q.AsString("TCERT_CODIGO")))
            advertencia(run,
                        "Tipo CRC da Certidão do Participante com CNPJ \"" + run.VarCPFCNPJ +
                            "\" da Licitação Nº.: " + numero +
                            " não Informado e é obrigatório conforme Layout do APLIC.",
                        "Compras > 05 - Cadastros Auxiliares > 05.02 - Fases da Licitação > "
                        "05.02.02 - Certidão de Registro Cadastral dos Fornecedores",
                        q.RecNo());
        // 5
        if (!Empty(numero) && !Empty(modalidade) && !Empty(run.VarCPFCNPJ))
            run.ValidaChaveEstrangeira("PARTICIPANTE_PROC_LICIT",
                                       "PLIC_Numero;MLIC_Codigo;CG_Identificacao",
                                       numero + "|" + modalidade + "|" + run.VarCPFCNPJ);
        // Both certificate dates go through D, as the procurement dates do.
        arq.add({{"PLIC_Numero", numero},
                 {"MLIC_Codigo", modalidade},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"CERTP_Numero", certidao},
                 {"TCERT_Codigo", q.AsString("TCERT_CODIGO")},
                 {"CERTP_DataEmissao", D(q["CERTP_DATAEMISSAO"])},
                 {"CERTP_DataValidade", D(q["CERTP_DATAVALIDADE"])},
                 {"CERTP_NomeArqPDF", run.VarArqPDF}});
    }
    arq.fecha();
}

// ---- bids

void PARTICIPACAO_PROC_LICIT_ITEM(ExportRun& run) {
    // Writes the item bids of the non-GLOBAL procurements at their last session, leaving out
    // results marked not accepted.
    ArquivoXML arq(run, kParticipacaoItem);
    if (!arq) return;
    // Read once, so the selected item column and the grouped one always agree.
    const bool agrupa = FazAgrupamentoItens(run);
    // Grouped items are numbered by ITEM_AG and ungrouped ones by the final row's item, matching
    // numeracaoItens.
    const std::string colunaItem = agrupa ? "CADPROLIC.ITEM_AG" : "CADPRO_FINAL.ITEMP";
    // The initial proposal, the last round's bid (the latest round with a value) and the final
    // value of each final row, summed over the rows of the item.
    auto proposta = [](const char* coluna) {
        // The inner SUM adds the CADPRO rows of one final row's session, supplier and item; the
        // outer SUM adds those totals across the rows merged by GROUP BY.
        return std::string("SUM((SELECT SUM(CADPRO.") + coluna +
               ") FROM CADPRO WHERE CADPRO.NUMLIC = CADPRO_FINAL.NUMLIC AND CADPRO.SESSAO = "
               "CADPRO_FINAL.ULT_SESSAO AND CADPRO.CODIF = CADPRO_FINAL.CODIF AND CADPRO.ITEMP = "
               "CADPRO_FINAL.ITEMP))";
    };
    auto ultimoLance = [](const char* coluna) {
        // The round is the highest one with a positive VATOL. With rounds of VATOL 100, 90 and 0,
        // round 2 is chosen and the value is 90, and PERCL is read from that same round.
        return std::string("SUM((SELECT SUM(L.") + coluna +
               ") FROM CADPRO_LANCE L WHERE L.NUMLIC = CADPRO_PROPOSTA.NUMLIC AND L.SESSAO = "
               "CADPRO_PROPOSTA.SESSAO AND L.CODIF = CADPRO_PROPOSTA.CODIF AND L.ITEMP = "
               "CADPRO_PROPOSTA.ITEMP AND L.RODADA = (SELECT MAX(R.RODADA) FROM CADPRO_LANCE R "
               "WHERE R.NUMLIC = L.NUMLIC AND R.SESSAO = L.SESSAO AND R.CODIF = L.CODIF AND "
               "R.ITEMP = L.ITEMP AND R.VATOL > 0)))";
    };
    // Positions run: 3 public call, 4 entity, 5 number, 6 description, 7 modality, 8 date, 9
    // situation, 10 year, 11 lot, 12 item, 13 supplier code, 14 identification, then the eight
    // colunasLance columns 15 to 22, with aggregates after them. A null ACEITO is kept by the OR,
    // and an item is left out only when ACEITO is 'F'.
    run.SQL(
        "SELECT DISTINCT CADLIC.NUMLIC, CADLIC.PROCLIC, CASE WHEN (CADLIC.CHAMADAPUB = 'S') AND "
        "(CADLIC.MODLIC IN ('DIS1','INE9')) THEN 'S' ELSE 'N' END AS CHAMADAPUBLICA, " +
            exprEmpresaItem() + ", " + exprPlicNumero("CADLIC") + ", CADEST.DISC1, " +
            exprMlicCodigo("CADLIC") + ", CADLIC.DATAE AS PLIC_DATA, " +
            exprSituacaoPublicacao("CADLIC", "IN (1,2)") +
            " AS PLIC_SITUACAO, EXTRACT(YEAR FROM CADLIC.DATAE) AS ANOLICITACAO, "
            "CADPRO_PROPOSTA.LOTELIC AS PLICLOTE_NUMEROLOTE, " +
            colunaItem + " AS IPLIC_NUMEROITEM, DESFOR.CODIF, DESFOR.INSMF AS CG_IDENTIFICACAO, " +
            colunasLance("PCPLIC", "CASE WHEN CADLIC.COMP IN (0,1,2,3) THEN '5' ELSE '6' END") +
            ", SUM(COALESCE(CADPRO_PROPOSTA.QUAN1, 0)) AS PCPLIC_QUANTIDADECOTADA, " +
            proposta("PERC") + " AS PCPLIC_PERCENTUALPROPOSTAORIG, " + proposta("VATO1") +
            " AS PCPLIC_VALORPROPOSTAORIGINAL, " + ultimoLance("PERCL") +
            " AS PCPLIC_PERCENTUAL, " + ultimoLance("VATOL") +
            " AS PCPLIC_VALORCOTADO, SUM((SELECT SUM(FF.VATOF) FROM CADPRO_FINAL FF WHERE "
            "FF.NUMLIC = CADPRO_PROPOSTA.NUMLIC AND FF.ULT_SESSAO = CADPRO_PROPOSTA.SESSAO AND "
            "FF.CODIF = CADPRO_PROPOSTA.CODIF AND FF.ITEMP = CADPRO_PROPOSTA.ITEMP)) AS "
            "PCPLIC_VALORCOTADO_CHAM_PUBL" +
            origemLances(true) + " WHERE " + enviadaEm("CADLIC") + " AND NOT " + kGlobal +
            " AND ((CADPRO_STATUS.ACEITO <> 'F') OR (CADPRO_STATUS.ACEITO IS NULL))" +
            kUltimaSessaoFinal + exprUltimaSessao("CADLIC") + " GROUP BY 1, 2, 3, " +
            kAgrupaEmpresaNumero +
            ", 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, CADEST.TIPOPRO, 20, 21, 22, " +
            colunaItem + " ORDER BY CADLIC.PROCLIC, " + colunaItem + ", DESFOR.CODIF",
        true, {accounting::dataTempestivo(run)});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // 1
        const Licitacao lic = leLicitacao(run, q);
        // The shared run.VarCPFCNPJ is overwritten on every row and read by the checks and the row
        // below.
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        const std::string dataSituacao = D(q["PLIC_DATASITUACAOPLS"]);
        // 2: in a public call every participant wins
        const bool chamada = q.AsString("CHAMADAPUBLICA") == "S";
        // The changed winner flag also feeds lance(), so in a public call every participant gets
        // its quantity and its values or percentages.
        const std::string vencedor = chamada ? "S" : q.AsString("PCPLIC_VENCEDOR");
        const Lance l =
            lance(vencedor, q.AsString("PCPLIC_HABILITADO"), q.AsString("PCPLIC_TIPOVALOR"));
        // 4
        std::string cotado = se(l.valor, q, "PCPLIC_VALORCOTADO");
        // Only in a public call: when the last-round value formats as "0.00", the summed final
        // value VATOF is written instead.
        if (chamada && cotado == "0.00") cotado = V(q["PCPLIC_VALORCOTADO_CHAM_PUBL"]);
        // 7
        const std::string item = I(q["IPLIC_NUMEROITEM"]);
        // Trimmed before it is both checked and written through I().
        const std::string situacaoPls = AllTrim(q.AsString("PLIC_SITUACAOPLS"));
        // The extra key fields are lot then item, matching the column list.
        if (lic.completa())
            run.ValidaChaveEstrangeira(
                "ITEM_PROC_LICIT",
                std::string(kChaveLicitacao) + ";PLICLOTE_NumeroLote;IPLIC_NumeroItem",
                lic.chave({lic.lote.LOTE_NumeroLote, item}));
        // The participant check uses only the identification, not the procurement.
        if (!Empty(run.VarCPFCNPJ))
            run.ValidaChaveEstrangeira("PARTICIPANTE_PROC_LICIT", "CG_Identificacao",
                                       run.VarCPFCNPJ);
        // Procurements whose looked-up situation is "1" or "2" skip this check.
        validaSituacao(run, lic.situacao, dataSituacao, situacaoPls);
        // PrefereMicroempresa is "N" for a winner and empty for everyone else.
        arq.add({{"PLIC_Numero", lic.numero},
                 {"MLIC_Codigo", lic.modalidade},
                 {"PLIC_Data", lic.data},
                 {"PLIC_Situacao", I(lic.situacao)},
                 {"PLICLOTE_NumeroLote", lic.lote.LOTE_NumeroLote},
                 {"IPLIC_NumeroItem", item},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"PCPLIC_Vencedor", vencedor},
                 {"PLIC_DataSituacaoPLS", dataSituacao},
                 {"PLIC_SituacaoPLS", I(situacaoPls)},
                 {"PCPLIC_DataProposta", D(q["PCPLIC_DATAPROPOSTA"])},
                 // 5
                 {"PCPLIC_QuantidadeCotada", se(l.preenche, q, "PCPLIC_QUANTIDADECOTADA")},
                 {"PCPLIC_ValorCotado", cotado},
                 {"PCPLIC_TipoParticipacao", q.AsString("PCPLIC_TIPOPARTICIPACAO")},
                 {"PCPLIC_Habilitado", q.AsString("PCPLIC_HABILITADO")},
                 {"PCPLIC_TipoValor", q.AsString("PCPLIC_TIPOVALOR")},
                 // 3
                 {"PCPLIC_Percentual", se(l.percentual, q, "PCPLIC_PERCENTUAL")},
                 {"PCPLIC_ValorPropostaOriginal", se(l.valor, q, "PCPLIC_VALORPROPOSTAORIGINAL")},
                 {"PCPLIC_PercentualPropostaOrig",
                  se(l.percentual, q, "PCPLIC_PERCENTUALPROPOSTAORIG")},
                 {"PCPLIC_SaneamMicroempresa", q.AsString("PCPLIC_SANEAMMICROEMPRESA")},
                 // 6
                 {"PCPLIC_PrefereMicroempresa", vencedor == "S" ? "N" : ""}});
    }
    arq.fecha();
}

// Writes the lot bids of the GLOBAL procurements at their last session, summing the final-result
// amounts over the lot's rows.
void PARTICIPACAO_PROC_LICIT_LOTE(ExportRun& run) {
    ArquivoXML arq(run, kParticipacaoLote);
    if (!arq) return;
    // Positions run: 3 entity, 4 to 9 the cabecalhoLicitacao columns, 9 the lot, 10 supplier code,
    // 11 identification, 12 to 19 colunasLance, then four sums, so ORDER BY 9, 10 sorts by lot and
    // supplier. The original percentage and value are the same sums of PERCF and VATOF as the
    // final ones.
    run.SQL("SELECT DISTINCT CADLIC.NUMLIC, CADLIC.PROCLIC, " + exprEmpresaItem() + ", " +
                cabecalhoLicitacao() +
                ", CADPRO_PROPOSTA.LOTELIC AS PLICLOTE_NUMEROLOTE, DESFOR.CODIF, DESFOR.INSMF AS "
                "CG_IDENTIFICACAO, " +
                colunasLance("PCPLICLOTE", exprSituacaoPublicacao("CADLIC", "NOT IN (1,2)")) +
                ", SUM(COALESCE(CADPRO_FINAL.PERCF, 0)) AS PCPLICLOTE_PERCENTUAL, "
                "SUM(COALESCE(CADPRO_FINAL.VATOF, 0)) AS PCPLICLOTE_VALORCOTADO, "
                "SUM(COALESCE(CADPRO_FINAL.PERCF, 0)) AS PCPLICLOTE_PERCPROPOSTAORIG, "
                "SUM(COALESCE(CADPRO_FINAL.VATOF, 0)) AS PCPLICLOTE_VALORPROPOSTAORIG" +
                origemLances(false) + " WHERE " + enviadaEm("CADLIC") + " AND " + kGlobal +
                kUltimaSessaoFinal + exprUltimaSessao("CADLIC") + " GROUP BY 1, 2, " +
                kAgrupaEmpresaNumero +
                ", 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, CADEST.TIPOPRO, 17, 18, 19 ORDER BY "
                "CADLIC.PROCLIC, 9, 10",
            true, {accounting::dataTempestivo(run)});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const Licitacao lic = leLicitacao(run, q);
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        const std::string dataSituacao = D(q["PLIC_DATASITUACAOPLS"]);
        // The lot's winner as the final result says, public call or not.
        const std::string vencedor = q.AsString("PCPLICLOTE_VENCEDOR");
        // Unlike the item file, no public-call override applies, so a loser who was not qualified
        // gets no values or percentages.
        const Lance l = lance(vencedor, q.AsString("PCPLICLOTE_HABILITADO"),
                              q.AsString("PCPLICLOTE_TIPOVALOR"));
        const std::string situacaoPls = AllTrim(q.AsString("PLIC_SITUACAOPLS"));
        // Checked against the lot file with the lot number as the fifth key field.
        if (lic.completa())
            run.ValidaChaveEstrangeira("PROC_LICIT_LOTE", kChaveLote,
                                       lic.chave({lic.lote.LOTE_NumeroLote}));
        if (!Empty(run.VarCPFCNPJ))
            run.ValidaChaveEstrangeira("PARTICIPANTE_PROC_LICIT", "CG_Identificacao",
                                       run.VarCPFCNPJ);
        validaSituacao(run, lic.situacao, dataSituacao, situacaoPls);
        // The original value and percentage follow the same Lance rules as the final ones.
        arq.add(
            {{"PLIC_Numero", lic.numero},
             {"MLIC_Codigo", lic.modalidade},
             {"PLIC_Data", lic.data},
             {"PLIC_Situacao", I(lic.situacao)},
             {"CG_Identificacao", run.VarCPFCNPJ},
             {"PLICLOTE_NumeroLote", lic.lote.LOTE_NumeroLote},
             {"PCPLICLOTE_Vencedor", vencedor},
             {"PLIC_DataSituacaoPLS", dataSituacao},
             {"PLIC_SituacaoPLS", I(situacaoPls)},
             {"PCPLICLOTE_DataProposta", D(q["PCPLICLOTE_DATAPROPOSTA"])},
             {"PCPLICLOTE_TipoValor", q.AsString("PCPLICLOTE_TIPOVALOR")},
             {"PCPLICLOTE_Percentual", se(l.percentual, q, "PCPLICLOTE_PERCENTUAL")},
             {"PCPLICLOTE_ValorCotado", se(l.valor, q, "PCPLICLOTE_VALORCOTADO")},
             {"PCPLICLOTE_TipoParticipacao", q.AsString("PCPLICLOTE_TIPOPARTICIPACAO")},
             {"PCPLICLOTE_Habilitado", q.AsString("PCPLICLOTE_HABILITADO")},
             {"PCPLICLOTE_SaneamMicroEmpresa", q.AsString("PCPLICLOTE_SANEAMMICROEMPRESA")},
             {"PCPLICLOTE_PrefereMicroEmpresa", vencedor == "S" ? "N" : ""},
             {"PCPLICLOTE_ValorPropostaOrig", se(l.valor, q, "PCPLICLOTE_VALORPROPOSTAORIG")},
             {"PCPLICLOTE_PercPropostaOrig", se(l.percentual, q, "PCPLICLOTE_PERCPROPOSTAORIG")}});
    }
    arq.fecha();
}

// Writes one row per supplier, lot and item of every session's final result, with the supplier
// named as its own subcontractor.
void SUBCONTRATACAO_PROC_LICIT(ExportRun& run) {
    ArquivoXML arq(run, kSubcontratacao);
    if (!arq) return;
    // The same item numbering choice as the bid and item files.
    const std::string colunaItem =
        FazAgrupamentoItens(run) ? "CADPROLIC.ITEM_AG" : "CADPRO_FINAL.ITEMP";
    // Each supplier of the final result is its own subcontractor: every session, winners and
    // losers alike.
    run.SQL("SELECT DISTINCT CADLIC.NUMLIC, CADLIC.PROCLIC, " + exprEmpresaItem() + ", " +
                exprPlicNumero("CADLIC") + ", EXTRACT(YEAR FROM CADLIC.DATAE) AS ANOLICITACAO, " +
                exprMlicCodigo("CADLIC") + ", CADLIC.DATAE AS PLIC_DATA, " +
                exprSituacaoPublicacao("CADLIC") +
                " AS PLIC_SITUACAO, CADPRO_PROPOSTA.LOTELIC AS PLICLOTE_NUMEROLOTE, DESFOR.INSMF "
                "AS CG_IDENTIFICACAO, " +
                colunaItem +
                " AS IPLIC_NUMEROITEM, DESFOR.INSMF AS SPLI_IDENTIFSUBCONTRATADO, "
                "SUM(CADPRO_FINAL.VATOF) AS SPLI_VALORSUBCONTRATACAO, SUM(CADPRO_FINAL.PERCF) "
                "AS SPLI_PERCENTUALSUBCONTRATACAO" +
                origemLances(false) + " WHERE " + enviadaEm("CADLIC") +
                " GROUP BY 1, 2, CENTROCUSTO.EMPRESA, CADPRO_FINAL.NUMLIC, SUBSTRING(E.LICITACAO "
                "FROM 1 FOR 10), SUBSTRING(CADLIC.PROCLIC FROM 1 FOR 6), 7, CADLIC.LICIT, "
                "CADLIC.ESPECIETCE, CADPRO_PROPOSTA.LOTELIC, DESFOR.INSMF, CADLIC.DISCR7, " +
                colunaItem + " ORDER BY CADLIC.PROCLIC, " + colunaItem + ", DESFOR.INSMF",
            true, {accounting::dataTempestivo(run)});
    // No reference check is made against the procurement or item files, only against the general
    // registry.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const Licitacao lic = leLicitacao(run, q);
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        // An empty identification skips the registry check, and the row is still written.
        if (!Empty(run.VarCPFCNPJ))
            run.ValidaChaveEstrangeira("CADASTRO_GERAL", "CG_Identificacao", run.VarCPFCNPJ);
        arq.add({{"PLIC_Numero", lic.numero},
                 {"MLIC_Codigo", lic.modalidade},
                 {"PLIC_Data", D(q["PLIC_DATA"])},
                 {"PLIC_Situacao", I(lic.situacao)},
                 {"PLICLOTE_NumeroLote", lic.lote.LOTE_NumeroLote},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"IPLIC_NumeroItem", I(q["IPLIC_NUMEROITEM"])},
                 {"SPLI_IdentifSubcontratado", q.AsString("SPLI_IDENTIFSUBCONTRATADO")},
                 {"SPLI_ValorSubcontratacao", V(q["SPLI_VALORSUBCONTRATACAO"])},
                 {"SPLI_PercentualSubcontratacao", V(q["SPLI_PERCENTUALSUBCONTRATACAO"])}});
    }
    arq.fecha();
}

// Connects each file name to its exporter through engine::registerExporter.
void registerLicitacaoItens() {
    // Static, so later calls find the flag already used and register nothing again; std::call_once
    // also makes concurrent first calls register only once.
    static std::once_flag once;
    std::call_once(once, [] {
        // The names match the exporter functions, and each pair is passed on unchanged.
        for (auto [name, exporter] : {
                 std::pair{"PROC_LICIT_LOTE", &PROC_LICIT_LOTE},
                 std::pair{"CANCELAMENTO_PROC_LICIT_LOTE", &CANCELAMENTO_PROC_LICIT_LOTE},
                 std::pair{"ITEM_PROC_LICIT", &ITEM_PROC_LICIT},
                 std::pair{"CANCELAMENTO_ITEM_PROC_LICIT", &CANCELAMENTO_ITEM_PROC_LICIT},
                 std::pair{"PARTICIPANTE_PROC_LICIT", &PARTICIPANTE_PROC_LICIT},
                 std::pair{"PARTICIPANTE_PROC_LICIT_CERTID", &PARTICIPANTE_PROC_LICIT_CERTID},
                 std::pair{"PARTICIPACAO_PROC_LICIT_ITEM", &PARTICIPACAO_PROC_LICIT_ITEM},
                 std::pair{"PARTICIPACAO_PROC_LICIT_LOTE", &PARTICIPACAO_PROC_LICIT_LOTE},
                 std::pair{"SUBCONTRATACAO_PROC_LICIT", &SUBCONTRATACAO_PROC_LICIT},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::procurement
