/*
 * Exports eight XML files: the deductions withheld on liquidations and then paid, the
 * cancellations of each, the consignation balances, and the inscription, movement and items of
 * carry-overs. Each exporter opens its file through ArquivoXML with a layout registered when the
 * program loads, and returns when that object tests false. Otherwise it builds one SQL text,
 * pushing values into fb::Params in the order their placeholders appear, and runs it into the
 * run's CdsGeral. It then walks that cursor with Incrementar, adding one file row per result row,
 * and ends with fecha. The helpers at the top supply the shared organ, unit, origin and
 * deduction-type expressions, and registerDescontoResto makes the exporters reachable by name.
 */
#include "export/accounting/desconto_resto.h"

#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "data/funcoes.h"
#include "export/accounting/aditivos.h"
#include "export/accounting/banco_contabil.h"
#include "export/accounting/empenho.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"

namespace aplicmt::accounting {

using engine::registerLayout;

namespace {

// clang-format off
const Layout& kDescontoLiquidado = registerLayout("DESCONTO_LIQUIDADO.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("LIQ_Numero", 11),
    Column::text("DLIQ_OrigemDesconto", 1),
    Column::text("TDBG_Codigo", 2),
    Column::text("TDBG_Outro", 255),
    Column::text("DLIQ_Valor", 17),
});

// Each cancellation layout repeats the six leading columns of its deduction file, so addDesconto
// fills them the same way; a motive and an amount take the place of the deduction's own columns.
const Layout& kAnulacaoEstornoDescLiquidad = registerLayout("ANULACAO_ESTORNO_DESC_LIQUIDAD.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("LIQ_Numero", 11),
    Column::text("DLIQ_OrigemDesconto", 1),
    Column::text("TDBG_Codigo", 2),
    Column::text("AEDLIQ_Motivo", 255),
    Column::text("AEDLIQ_Valor", 17),
});

// The paid deduction adds the payment's sequence, reference year and month, date, document type
// and paying bank account; DESCONTO_LIQUIDADO_PAGO sends the four creditor bank columns empty on
// every row.
const Layout& kDescontoLiquidadoPago = registerLayout("DESCONTO_LIQUIDADO_PAGO.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("LIQ_Numero", 11),
    Column::text("DLIQ_OrigemDesconto", 1),
    Column::text("TDBG_Codigo", 2),
    Column::integer("DLP_NumSequencial"),
    Column::text("DLP_ExercicioReferencia", 4),
    Column::text("DLP_MesReferencia", 2),
    Column::text("DLP_Data", 10),
    Column::text("DLP_Valor", 17),
    Column::text("DLP_TipoDocumento", 1),
    Column::text("BCO_Codigo", 3),
    Column::text("AGN_Codigo", 10),
    Column::text("CCBCO_Numero", 16),
    Column::text("CCBCO_Tipo", 1),
    Column::text("BCO_CodigoCredor", 3),
    Column::text("AGN_CodigoCredor", 10),
    Column::text("CCBCO_NumeroCredor", 16),
    Column::text("CCBCO_TipoCredor", 1),
});

// The paid deduction's cancellation is identified by DLP_NumSequencial as well as the six shared
// columns, then gives its motive and amount.
const Layout& kAnulacaoEstornoDescLiqPago = registerLayout("ANULACAO_ESTORNO_DESC_LIQ_PAGO.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("LIQ_Numero", 11),
    Column::text("DLIQ_OrigemDesconto", 1),
    Column::text("TDBG_Codigo", 2),
    Column::integer("DLP_NumSequencial"),
    Column::text("AEDLP_Motivo", 255),
    Column::text("AEDLP_Valor", 17),
});

// Consignation rows carry no organ, unit or commitment: only a running number, the account's title
// and four yearly amounts.
const Layout& kConsignacao = registerLayout("CONSIGNACAO.XML", {
    Column::integer("CONS_NumSequencial"),
    Column::text("CONS_Descricao", 255),
    Column::text("CONS_SaldoExercAnterior", 17),
    Column::text("CONS_InscricaoExercicio", 17),
    Column::text("CONS_PagamentoExercicio", 17),
    Column::text("CONS_CancelamentoExercicio", 17),
});

// One row per carry-over inscribed, processed (IRP_Tipo 2) or not (1), with its creditor,
// function, subfunction, agreement and resource codes.
const Layout& kInscricaoRestoPagar = registerLayout("INSCRICAO_RESTO_PAGAR.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("IRP_Tipo", 1),
    Column::text("IRP_Data", 10),
    Column::text("IRP_Valor", 17),
    Column::text("CG_Identificacao", 20),
    Column::text("FN_Codigo", 2),
    Column::text("SFN_Codigo", 3),
    Column::text("CONV_Numero", 16),
    Column::text("CONV_NumAditivo", 16),
    Column::text("IRP_DataExigibilidade", 10),
    Column::text("IRP_DescricaoEmpenho", 255),
    Column::text("DRIDS_Codigo", 1),
    Column::text("DRGRP_Codigo", 1),
    Column::text("DRESP_Codigo", 2),
    Column::text("DESTREC_Codigo", 6),
    Column::text("DESTREC_OUTRO", 60),
});

// TMOVRP_ModalidadeMovimento tells the rows of MOVIMENTO_RESTO_PAGAR apart: 1 cancellation, 4
// liquidation, 9 its reversal, 2 and 3 bank and cash payments, 5 and 7 their reversals.
const Layout& kMovimentoRestoPagar = registerLayout("MOVIMENTO_RESTO_PAGAR.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("IRP_Tipo", 1),
    Column::text("MOVRP_Data", 10),
    Column::integer("TMOVRP_ModalidadeMovimento"),
    Column::text("MOVRP_Valor", 17),
    Column::text("MOVRP_MotivoCancelamento", 120),
    Column::text("MOVRP_DocNotificacao", 20),
    Column::text("MOVRP_DataDocNotificacao", 10),
    Column::text("MOVRP_JustificativaForaOrdem", 255),
    Column::text("LEI_Numero", 10),
    Column::text("DECR_Numero", 10),
});

// Items liquidated on carry-overs, by element, subelement and detail of expense, as
// ITEM_RESTO_PAGAR_NAO_PROCESSAD fills them.
const Layout& kItemRestoPagarNaoProcessad = registerLayout("ITEM_RESTO_PAGAR_NAO_PROCESSAD.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("IRP_Tipo", 1),
    Column::text("MOVRP_Data", 10),
    Column::integer("TMOVRP_ModalidadeMovimento"),
    Column::text("ELDE_Codigo", 2),
    Column::text("SELDE_Codigo", 2),
    Column::text("DELDE_Codigo", 2),
    Column::text("IRP_Quantidade", 13),
    Column::text("IRP_UnidadeMedida", 2),
    Column::text("IRP_Valor", 17),
});
// clang-format on

// A carry-over allocation: extra-budgetary, in the accounts 3211….
std::string alocacaoDeRestos(std::string_view alias) {
    // The result is an AND term for a WHERE clause, e.g. alias "B" gives B.EXTRA = 'S' AND B.BALCO
    // LIKE '3211%'; the alias goes in unquoted and must name a DESDIS-like table of the query.
    const std::string a(alias);
    return a + ".EXTRA = 'S' AND " + a + ".BALCO LIKE '3211%'";
}

// Organ and unit of a deduction's commitment: those of the year it was made (CODLO_ANT) for a
// carry-over, those of its allocation otherwise. `empenho` is the DESPES alias, `dotacao` the
// DESDIS one.
std::string orgaoUnidadeSQL(std::string_view empenho, std::string_view dotacao) {
    // Both CASE branches test the same allocation's BALCO, so organ and unit always come from the
    // same source. For a carry-over, CODLO_ANT positions 3-4 are the organ and 5-6 the unit:
    // '01020304' gives ORG_CODIGO '02' and UNOR_CODIGO '03'. Other commitments take the first two
    // characters of ORGAO and UNIDADE as they stand. A grouping query must list the columns read
    // here, as DESCONTO_LIQUIDADO_PAGO does with F.BALCO, F.ORGAO, F.UNIDADE and E.CODLO_ANT.
    const std::string e(empenho), d(dotacao);
    const std::string restos = "CASE WHEN " + d + ".BALCO LIKE '3211%' THEN ";
    return restos + "CAST(SUBSTRING(" + e + ".CODLO_ANT FROM 3 FOR 2) AS VARCHAR(2)) ELSE " +
           "CAST(SUBSTRING(" + d + ".ORGAO FROM 1 FOR 2) AS VARCHAR(2)) END AS ORG_CODIGO, " +
           restos + "CAST(SUBSTRING(" + e + ".CODLO_ANT FROM 5 FOR 2) AS VARCHAR(2)) ELSE " + d +
           ".UNIDADE END AS UNOR_CODIGO";
}

// A carry-over's organ and unit, from the location of the year it was made.
std::string orgaoUnidadeAnteriorSQL(std::string_view empenho) {
    // The carry-over branch of orgaoUnidadeSQL with no test, for the queries that read only 3211
    // allocations (MOVIMENTO_RESTO_PAGAR and ITEM_RESTO_PAGAR_NAO_PROCESSAD).
    const std::string e(empenho);
    return "CAST(SUBSTRING(" + e + ".CODLO_ANT FROM 3 FOR 2) AS VARCHAR(2)) AS ORG_CODIGO, " +
           "CAST(SUBSTRING(" + e + ".CODLO_ANT FROM 5 FOR 2) AS VARCHAR(2)) AS UNOR_CODIGO";
}

// Every deduction file opens its row with the commitment, the liquidation, the origin and the
// type of the deduction; `demais` are the file's own columns.
void addDesconto(ArquivoXML& arq, const QueryResult& q,
                 std::initializer_list<ArquivoXML::Campo> demais) {
    // TDBG_Codigo passes through the same Ret call with width 2 that the callers use when they
    // test the type against "98", so the written code and the tested one agree.
    arq.add({{"ORG_Codigo", orgCodigoDaLinha(q)},
             {"UNOR_Codigo", unorCodigo(q)},
             {"EMP_Numero", EMP_Numero(q)},
             {"LIQ_Numero", LIQ_Numero(q)},
             {"DLIQ_OrigemDesconto", q.AsString("DLIQ_ORIGEMDESCONTO")},
             {"TDBG_Codigo", Ret("S", q.AsString("TDBG_CODIGO"), 2)}},
            demais);
}

// The organ and unit checks of the carry-over files: one error for each that is empty.
void verificaOrgaoUnidade(ExportRun& run, bool aparar) {
    // Reads the row CdsGeral stands on, so it is called inside an export loop before Incrementar
    // moves on; the log carries that row's RecNo.
    const QueryResult& q = run.CdsGeral;
    // The commitment is named by its number padded with StrZero to five digits, a slash and its
    // year, the whole cut by Left to 11 characters.
    const std::string empenho =
        "Unidade Orçamentária Inválido (Empenho n.º " +
        Left(StrZero(5, q.AsString("EMP_NUMERO")) + "/" + q.AsString("ANOEMPENHO"), 11) + ")";
    // Each column is checked on its own, so a row lacking both logs the same message twice. With
    // `aparar` a value of only blanks counts as empty; without it, only a truly empty string does.
    for (const char* coluna : {"ORG_CODIGO", "UNOR_CODIGO"}) {
        const std::string v = q.AsString(coluna);
        if ((aparar ? AllTrim(v) : v).empty())
            run.Log(empenho, "Módulo Contas > Despesa > Empenho", q.RecNo());
    }
}

}  // namespace

// One CASE whose WHEN branches are tried in order, so the first match decides: exactly 21111060000
// gives 08, then the table below, and anything unmatched 98. The 08 test reads the commitment
// alias's BALCO_TCE for EstornoPagamento and the revenue alias's otherwise; every other branch
// reads the revenue alias. Example: a revenue BALCO_TCE of 21113010000 gives 05 for Desconto, but
// for EstornoLiquidacao that row is skipped and the CASE yields 98, unless its CODRE matches a
// later branch.
std::string tipoDescontoSQL(TipoDesconto arquivo, std::string_view receita,
                            std::string_view empenho) {
    // A branch of the CASE: the revenue alias's column, the prefix its value must start with, and
    // the two-digit type that prefix gives.
    struct Linha {
        const char* coluna;
        const char* inicio;
        const char* tipo;
    };
    // After 21111060000 (type 08), in this order; 2111301… only in the files of deductions
    // and of their payment.
    static constexpr Linha kLinhas[] = {
        {"BALCO_TCE", "2111102", "05"}, {"BALCO_TCE", "2111301", "05"},
        {"BALCO_TCE", "2111201", "06"}, {"BALCO_TCE", "2111202", "06"},
        {"BALCO_TCE", "2111302", "06"}, {"BALCO_TCE", "2111101", "10"},
        {"BALCO_TCE", "2111103", "13"}, {"BALCO_TCE", "2111107", "17"},
        {"CODRE", "9113.05", "14"},     {"CODRE", "1112.04.31", "06"},
        {"CODRE", "1112.04.32", "06"},  {"CODRE", "1112.04.34", "06"},
    };
    const std::string r(receita);
    const std::string conta08 =
        (arquivo == TipoDesconto::EstornoPagamento ? std::string(empenho) : r) + ".BALCO_TCE";
    std::string sql = "CASE WHEN " + conta08 + " = '21111060000' THEN '08'";
    for (const Linha& l : kLinhas) {
        if (std::string_view(l.inicio) == "2111301" && arquivo != TipoDesconto::Desconto) continue;
        sql += " WHEN " + r + "." + l.coluna + " LIKE '" + l.inicio + "%' THEN '" + l.tipo + "'";
    }
    // 98 is the catch-all type, the one DESCONTO_LIQUIDADO pairs with a TDBG_Outro text.
    return sql + " ELSE '98' END";
}

// ELEMENTO '11' gives origin 1; any other value gives 5, and so does NULL, since the equality is
// then not true.
std::string origemDescontoSQL(std::string_view empenho) {
    return "CASE WHEN " + std::string(empenho) + ".ELEMENTO = '11' THEN '1' ELSE '5' END";
}

// Deductions withheld on payment orders of the month (Y.DTPAG) that are compensated (COMP = 'S')
// and not negative, on ordinary allocations only (EXTRA = 'N'). The deduction lines C are summed
// over the nine leading columns, named by position in GROUP BY and ORDER BY: entity, organ, unit,
// commitment number and year, liquidation number and year, origin and type. The liquidation is
// reached through DESSUB, whose NUMLIQ holds the VIEWLIQ row's NUMSUB.
void DESCONTO_LIQUIDADO(ExportRun& run) {
    ArquivoXML arq(run, kDescontoLiquidado);
    if (!arq) return;
    fb::Params params;
    const std::string sql =
        "SELECT D.EMPRESA, SUBSTRING(D.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, D.UNIDADE AS "
        "UNOR_CODIGO, B.NEMPG AS EMP_NUMERO, EXTRACT(YEAR FROM B.DATAE) AS ANOEMPENHO, A.NUMSUB "
        "AS LIQ_NUMERO, EXTRACT(YEAR FROM A.DATAE) AS ANOLIQUIDACAO, " +
        origemDescontoSQL("B") + " AS DLIQ_ORIGEMDESCONTO, " +
        tipoDescontoSQL(TipoDesconto::Desconto, "E", "B") +
        " AS TDBG_CODIGO, COALESCE(SUM(C.VALOR), 0) AS DLIQ_VALOR FROM DESCSUB C INNER JOIN "
        "SUBORD W ON W.PKEMP = C.PKEMP AND W.NUMSUB = C.NUMSUB INNER JOIN DESSUB H ON H.PKEMP = "
        "C.PKEMP AND H.NUMSUB = C.NUMSUB INNER JOIN ORDPAG Y ON Y.ORDPG = W.ORDPG INNER JOIN "
        "VIEWLIQ A ON A.PKEMP = C.PKEMP AND A.NUMSUB = H.NUMLIQ INNER JOIN DESPES B ON B.PKEMP = "
        "A.PKEMP LEFT JOIN DESDIS D ON D.FICHA = B.FICHA LEFT JOIN RECDIS E ON E.FICHA = C.FICHA "
        "LEFT JOIN RECTAB F ON F.CODRE = E.CODRE WHERE Y.VALOR >= 0 AND D.EXTRA = 'N' AND " +
        noMes("Y.DTPAG", run, params) +
        " AND Y.COMP = 'S' GROUP BY 1,2,3,4,5,6,7,8,9 ORDER BY 1,2,3,4,5,6,7,8,9";
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // TDBG_Outro is filled only when the type is the catch-all 98; every other type sends it
        // empty.
        addDesconto(arq, q,
                    {{"TDBG_Outro",
                      Ret("S", q.AsString("TDBG_CODIGO"), 2) == "98" ? "DESCONTO DE EMPENHO" : ""},
                     {"DLIQ_Valor", V(q["DLIQ_VALOR"])}});
    }
    // Reached whatever the row count, so a month with no deductions still closes its file.
    arq.fecha();
}

// Cancelled liquidations of the month (VIEWLIQ rows with a negative VADEM dated in the month) and
// the deduction lines on them, summed over the same nine columns and made positive by the * -1.
// Unlike DESCONTO_LIQUIDADO, carry-over allocations (BALCO 3211…) are included. The liquidation
// number and year come from the DESSUB row G whose NUMSUBA is the cancelled row's NUMSUB, not from
// A.
void ANULACAO_ESTORNO_DESC_LIQUIDAD(ExportRun& run) {
    ArquivoXML arq(run, kAnulacaoEstornoDescLiquidad);
    if (!arq) return;
    fb::Params params;
    const std::string sql =
        "SELECT D.EMPRESA, SUBSTRING(D.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, D.UNIDADE AS "
        "UNOR_CODIGO, B.NEMPG AS EMP_NUMERO, EXTRACT(YEAR FROM B.DATAE) AS ANOEMPENHO, G.NUMSUB "
        "AS LIQ_NUMERO, EXTRACT(YEAR FROM G.DATAE) AS ANOLIQUIDACAO, " +
        origemDescontoSQL("B") + " AS DLIQ_ORIGEMDESCONTO, " +
        tipoDescontoSQL(TipoDesconto::EstornoLiquidacao, "E", "B") +
        " AS TDBG_CODIGO, (COALESCE(SUM(C.VALOR), 0) * -1) AS AEDLIQ_VALOR FROM VIEWLIQ A INNER "
        "JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESCSUB C ON C.PKEMP = A.PKEMP AND "
        "C.NUMSUB = A.NUMSUB INNER JOIN DESDIS D ON D.FICHA = B.FICHA INNER JOIN RECDIS E ON "
        "E.FICHA = C.FICHA LEFT JOIN RECTAB F ON F.CODRE = E.CODRE INNER JOIN DESSUB G ON "
        "G.PKEMP = A.PKEMP AND G.NUMSUBA = A.NUMSUB WHERE " +
        noMes("A.DATAE", run, params) +
        " AND A.VADEM < 0 AND (D.EXTRA = 'N' OR D.BALCO LIKE '3211%') GROUP BY "
        "1,2,3,4,5,6,7,8,9 ORDER BY 1,2,3,4,5,6,7,8,9";
    run.SQL(sql, true, params);
    // Every row carries the same fixed motive.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        addDesconto(arq, q,
                    {{"AEDLIQ_Motivo", "ESTORNO DE DESCONTO LIQUIDADO"},
                     {"AEDLIQ_Valor", V(q["AEDLIQ_VALOR"])}});
    arq.fecha();
}

// Deductions paid through compensated payment orders of the month, one row per deduction type and
// receipt entry (G.NLANC) of each liquidation, with the bank account J that the receipt names.
// Carry-over allocations are included, and their organ and unit come from CODLO_ANT.
void DESCONTO_LIQUIDADO_PAGO(ExportRun& run) {
    ArquivoXML arq(run, kDescontoLiquidadoPago);
    if (!arq) return;
    // The account-number column depends on TipoContaCorrente; the same text goes into both the
    // select and the GROUP BY, which has to repeat it exactly.
    const std::string conta = "J." + contaCorrenteSQL(run);
    // One select of the payment orders the condition picks.
    auto selecao = [&](const std::string& condicao) {
        // Grouping is by source columns, not positions, because the select holds CASE expressions.
        // The list therefore carries the columns they read, such as F.BALCO and E.CODLO_ANT for
        // organ and unit, E.ELEMENTO for the origin, the BALCO_TCE and CODRE columns for the type,
        // and J.BALCO for the document type.
        return "SELECT F.EMPRESA, " + orgaoUnidadeSQL("E", "F") +
               ", E.NEMPG AS EMP_NUMERO, EXTRACT(YEAR FROM E.DATAE) AS ANOEMPENHO, I.NUMSUB AS "
               "LIQ_NUMERO, EXTRACT(YEAR FROM I.DATAE) AS ANOLIQUIDACAO, " +
               origemDescontoSQL("E") + " AS DLIQ_ORIGEMDESCONTO, " +
               tipoDescontoSQL(TipoDesconto::Desconto, "D", "E") +
               " AS TDBG_CODIGO, G.NLANC AS DLP_NUMSEQUENCIAL, C.DTPAG AS DLP_DATA, EXTRACT(YEAR "
               "FROM C.DTPAG) AS DLP_EXERCICIOREFERENCIA, EXTRACT(MONTH FROM C.DTPAG) AS "
               "DLP_MESREFERENCIA, CASE WHEN J.BALCO LIKE '3111%' THEN '3' ELSE '5' END AS "
               "DLP_TIPODOCUMENTO, J.BANCO AS BCO_CODIGO, J.AGENCIA AS AGN_CODIGO, " +
               conta + " AS CCBCO_NUMERO, " + tipoContaSQL("J") +
               " AS CCBCO_TIPO, SUM(A.VALOR) AS DLP_VALOR FROM DESCSUB A INNER JOIN SUBORD B ON "
               "B.PKEMP = A.PKEMP AND B.NUMSUB = A.NUMSUB INNER JOIN ORDPAG C ON C.ORDPG = "
               "B.ORDPG INNER JOIN RECDIS D ON D.FICHA = A.FICHA INNER JOIN DESPES E ON E.PKEMP "
               "= B.PKEMP INNER JOIN DESDIS F ON F.FICHA = E.FICHA LEFT JOIN RECEIT G ON G.PKEMP "
               "= A.PKEMP AND G.NUMSUB = A.NUMSUB AND G.FICHA = A.FICHA INNER JOIN DESSUB H ON "
               "H.PKEMP = A.PKEMP AND H.NUMSUB = A.NUMSUB INNER JOIN VIEWLIQ I ON I.PKEMP = "
               "H.PKEMP AND I.NUMSUB = H.NUMLIQ INNER JOIN DESCON J ON J.CONTA = G.CONTA WHERE "
               "C.COMP = 'S' AND " +
               condicao +
               " AND (F.EXTRA = 'N' OR F.BALCO LIKE '3211%') GROUP BY F.EMPRESA, F.BALCO, "
               "SUBSTRING(F.ORGAO FROM 1 FOR 2), F.UNIDADE, E.CODLO_ANT, E.NEMPG, E.DATAE, "
               "I.NUMSUB, C.DTPAG, I.DATAE, E.ELEMENTO, E.BALCO_TCE, D.BALCO_TCE, D.CODRE, "
               "G.NLANC, J.BANCO, J.AGENCIA, " +
               conta + ", J.CLASSPI, J.BALCO";
    };
    fb::Params params;
    std::string sql;
    if (run.Mes == "12" && run.Ano == "2011") {
        // That December the orders of value 0 of the whole year were sent as well.
        sql = selecao("C.VALOR > 0 AND " + noMes("C.DTPAG", run, params));
        // noMes pushes its parameters before noAno pushes its own, the order of the two selects'
        // placeholders in the UNION.
        sql += " UNION ALL " + selecao("C.VALOR = 0 AND " + noAno("C.DTPAG", run, params));
    } else {
        sql = selecao("C.VALOR >= 0 AND " + noMes("C.DTPAG", run, params));
    }
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The query yields only 3, for an account whose BALCO starts with 3111, and 5 for any
        // other account.
        const std::string documento = Ret("S", q.AsString("DLP_TIPODOCUMENTO"), 1);
        // A cash payment (type 3) names no bank account.
        const bool banco =
            documento == "1" || documento == "2" || documento == "4" || documento == "5";
        // Worked out for every row, but written only when the document is a bank one.
        const std::string tipoConta = AchaTipoContaContabil(q.AsString("CCBCO_TIPO"));
        addDesconto(arq, q,
                    {{"DLP_NumSequencial", Ret("I", q.FieldByName("DLP_NUMSEQUENCIAL"), 0)},
                     {"DLP_ExercicioReferencia", q.AsString("DLP_EXERCICIOREFERENCIA")},
                     {"DLP_MesReferencia", StrZero(2, q.AsString("DLP_MESREFERENCIA"))},
                     {"DLP_Data", Ret("D", q.FieldByName("DLP_DATA"), 10)},
                     {"DLP_Valor", V(q["DLP_VALOR"])},
                     {"DLP_TipoDocumento", documento},
                     {"BCO_Codigo", banco ? q.AsString("BCO_CODIGO") : ""},
                     {"AGN_Codigo", banco ? q.AsString("AGN_CODIGO") : ""},
                     {"CCBCO_Numero", banco ? q.AsString("CCBCO_NUMERO") : ""},
                     {"CCBCO_Tipo", banco ? tipoConta : ""},
                     {"BCO_CodigoCredor", ""},
                     {"AGN_CodigoCredor", ""},
                     {"CCBCO_NumeroCredor", ""},
                     {"CCBCO_TipoCredor", ""}});
    }
    arq.fecha();
}

void ANULACAO_ESTORNO_DESC_LIQ_PAGO(ExportRun& run) {
    ArquivoXML arq(run, kAnulacaoEstornoDescLiqPago);
    if (!arq) return;
    fb::Params params;
    const std::string sql =
        "SELECT F.EMPRESA, " + orgaoUnidadeSQL("E", "F") +
        ", E.NEMPG AS EMP_NUMERO, EXTRACT(YEAR FROM E.DATAE) AS ANOEMPENHO, I.NUMSUB AS "
        "LIQ_NUMERO, EXTRACT(YEAR FROM I.DATAE) AS ANOLIQUIDACAO, " +
        origemDescontoSQL("E") + " AS DLIQ_ORIGEMDESCONTO, " +
        tipoDescontoSQL(TipoDesconto::EstornoPagamento, "D", "E") +
        " AS TDBG_CODIGO, G.NLANC AS DLP_NUMSEQUENCIAL, (A.VALOR * -1) AS AEDLP_VALOR FROM "
        "DESCSUB A INNER JOIN SUBORD B ON B.PKEMP = A.PKEMP AND B.NUMSUB = A.NUMSUB INNER JOIN "
        "ORDPAG C ON C.ORDPG = B.ORDPG INNER JOIN RECDIS D ON D.FICHA = A.FICHA INNER JOIN "
        "DESPES E ON E.PKEMP = B.PKEMP INNER JOIN DESDIS F ON F.FICHA = E.FICHA INNER JOIN "
        "DESSUB I ON I.PKEMP = A.PKEMP AND I.NUMSUBA = A.NUMSUB INNER JOIN RECEIT G ON G.PKEMP "
        "= I.PKEMP AND G.NUMSUB = I.NUMSUB AND G.FICHA = A.FICHA INNER JOIN DESCON J ON J.CONTA "
        "= G.CONTA WHERE C.COMP = 'S' AND C.VALOR < 0 AND " +
        noMes("C.DTPAG", run, params) +
        " AND (F.EXTRA = 'N' OR F.BALCO LIKE '3211%') ORDER BY F.EMPRESA, E.NEMPG, I.NUMSUB, "
        "G.NLANC, A.ID";
    run.SQL(sql, true, params);
    // Every row carries the same fixed motive.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        addDesconto(arq, q,
                    {{"DLP_NumSequencial", Ret("I", q.FieldByName("DLP_NUMSEQUENCIAL"), 0)},
                     {"AEDLP_Motivo", "ANULAÇÃO DE PAGAMENTO"},
                     {"AEDLP_Valor", V(q["AEDLP_VALOR"])}});
    arq.fecha();
}

// One row per entity (UG) and chart account starting with 2188 that at least one EXTRA row names
// in BALCO_TCE, read from CONPLA_TCE_MES.
void CONSIGNACAO(ExportRun& run) {
    ArquivoXML arq(run, kConsignacao);
    if (!arq) return;
    // The year's balances whatever the month: those of December. Ordered by account so that
    // the numbers stay the same from one month's run to the next.
    run.SQL(
        "SELECT A.UG AS EMPRESA, B.TITCO AS CONS_DESCRICAO, A.SALDO_INICIAL AS "
        "CONS_SALDOEXERCANTERIOR, A.CREDI AS CONS_INSCRICAOEXERCICIO, A.DEBIT AS "
        "CONS_PAGAMENTOEXERCICIO, A.SALDO_FINAL AS CONS_CANCELAMENTOEXERCICIO FROM "
        "CONPLA_TCE_MES A INNER JOIN CONPLA_TCE B ON B.BALCO = A.BALCO WHERE A.MES = ? AND "
        "B.BALCO LIKE '2188%' AND EXISTS (SELECT 1 FROM EXTRA X WHERE X.BALCO_TCE = A.BALCO) "
        "ORDER BY A.BALCO, A.UG",
        true, {Value(12)});
    // Numbers run 1, 2, 3 over the sorted rows and start over on every run, so a number identifies
    // a row only together with the ORDER BY above.
    int numero = 0;
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"CONS_NumSequencial", std::to_string(++numero)},
                 {"CONS_Descricao", q.AsString("CONS_DESCRICAO")},
                 {"CONS_SaldoExercAnterior", V(q["CONS_SALDOEXERCANTERIOR"])},
                 {"CONS_InscricaoExercicio", V(q["CONS_INSCRICAOEXERCICIO"])},
                 {"CONS_PagamentoExercicio", V(q["CONS_PAGAMENTOEXERCICIO"])},
                 {"CONS_CancelamentoExercicio", V(q["CONS_CANCELAMENTOEXERCICIO"])}});
    arq.fecha();
}

// Two sources. At the initial load it reads commitments of earlier years that are still open; in
// December it reads the year-end register FRESPA. Each UNION puts processed rows (IRP_Tipo 2)
// before unprocessed ones (1), and processed rows carry the date of the commitment's latest
// liquidation as ULTIMA_LIQUIDACAO.
void INSCRICAO_RESTO_PAGAR(ExportRun& run) {
    ArquivoXML arq(run, kInscricaoRestoPagar);
    if (!arq) return;
    const bool cargaInicial = run.TipoPasta == "CARGA INICIAL";
    // Carry-overs are inscribed at the start of the exercise and at its end: no other month
    // has any.
    if (!cargaInicial && run.Mes != "12") {
        // fecha is still called, so the opened file is closed with no rows.
        arq.fecha();
        return;
    }
    // The latest liquidation of each commitment: the date a processed carry-over is payable.
    const char* const ultimaLiquidacao =
        "LEFT JOIN (SELECT PKEMP, MAX(DATAE) AS DATAE FROM VIEWLIQ GROUP BY PKEMP) V ON "
        "V.PKEMP = A.PKEMP ";
    fb::Params params;
    std::string sql;
    if (cargaInicial) {
        // The carry-overs of earlier years still open on the first of January: processed, then
        // unprocessed.
        auto selecao = [&](bool processado) {
            std::string s =
                std::string(
                    "SELECT DISTINCT C.EMPRESA, SUBSTRING(A.CODLO_ANT FROM 3 FOR 2) AS "
                    "ORG_CODIGO, SUBSTRING(A.CODLO_ANT FROM 5 FOR 2) AS UNOR_CODIGO, "
                    "A.NEMPG AS EMP_NUMERO, A.PKEMP, EXTRACT(YEAR FROM A.DATAE) AS "
                    "ANOEMPENHO, '") +
                (processado ? "2" : "1") +
                "' AS IRP_TIPO, A.DATAE AS IRP_DATA, A.VADEM AS IRP_VALOR, B.INSMF AS "
                "CG_IDENTIFICACAO, SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2) AS FN_CODIGO, "
                "SUBSTRING(A.CFPRO_ANT FROM 4 FOR 3) AS SFN_CODIGO, CV.NUMCONV AS CONV_NUMERO, "
                "CV.ANO AS ANOCONVENIO, ";
            s += PreparaSQL_CONV_NUMADITIVO(run, params);
            // An RPROC of NULL counts as unprocessed. The unprocessed side has no liquidation
            // join, so it selects a NULL cast to DATE and both sides keep the same columns.
            s += std::string(
                     "A.FRI AS DRIDS_CODIGO, A.FRG AS DRGRP_CODIGO, A.FRC AS DRESP_CODIGO, "
                     "LPAD(COALESCE(A.FONRO, '0'), 6, '0') AS DESTREC_CODIGO, CASE WHEN A.FONRO "
                     "= '999999' THEN COALESCE(TRIM(TRAILING FROM FO.DESCRICAO), 'OUTROS') ELSE "
                     "'' END AS "
                     "DESTREC_OUTRO, ") +
                 (processado ? "V.DATAE" : "CAST(NULL AS DATE)") +
                 " AS ULTIMA_LIQUIDACAO FROM DESPES A INNER JOIN DESFOR B ON B.CODIF = A.CODIF "
                 "LEFT JOIN DESDIS C ON C.FICHA = A.FICHA LEFT JOIN CADCONV CV ON CV.CONVENIO = "
                 "A.CONVENIO " +
                 (processado ? ultimaLiquidacao : "") +
                 "LEFT JOIN FONRO FO ON FO.FONRO = C.FONRO WHERE A.DATAE < ? AND A.VADEM > 0 "
                 "AND " +
                 (processado ? "C.RPROC = 'S'" : "(C.RPROC = 'N' OR C.RPROC IS NULL)") +
                 " AND C.EXTRA = 'S' AND C.BALCO LIKE '3211%'";
            params.push_back(inicioDoAno(run));
            return s;
        };
        sql = selecao(true);
        sql += " UNION ALL " + selecao(false);
    } else {
        // December: what the year-end register carries over from this exercise.
        auto selecao = [&](bool processado) {
            const std::string valor = processado ? "A.PROCESSADO" : "A.NPROCESSADO";
            std::string s =
                std::string(
                    "SELECT A.EMPRESA, SUBSTRING(A.CODLO_ANT FROM 3 FOR 2) AS "
                    "ORG_CODIGO, SUBSTRING(A.CODLO_ANT FROM 5 FOR 2) AS UNOR_CODIGO, "
                    "A.NEMPG AS EMP_NUMERO, A.PKEMP, EXTRACT(YEAR FROM A.DATAE) AS "
                    "ANOEMPENHO, '") +
                (processado ? "2" : "1") + "' AS IRP_TIPO, A.DATAE AS IRP_DATA, " + valor +
                " AS IRP_VALOR, B.INSMF AS CG_IDENTIFICACAO, SUBSTRING(COALESCE(A.CFPRO_ANT, "
                "A.CFPRO) FROM 1 FOR 2) AS FN_CODIGO, SUBSTRING(COALESCE(A.CFPRO_ANT, A.CFPRO) "
                "FROM 4 FOR 3) AS SFN_CODIGO, CV.NUMCONV AS CONV_NUMERO, CV.ANO AS ANOCONVENIO, ";
            s += PreparaSQL_CONV_NUMADITIVO(run, params);
            s += "C.FRI AS DRIDS_CODIGO, C.FRG AS DRGRP_CODIGO, C.FRC AS DRESP_CODIGO, "
                 "LPAD(COALESCE(C.FONRO, '0'), 6, '0') AS DESTREC_CODIGO, CASE WHEN C.FONRO = "
                 "'999999' THEN COALESCE(TRIM(TRAILING FROM FO.DESCRICAO), 'OUTROS') ELSE '' END "
                 "AS DESTREC_OUTRO, "
                 "V.DATAE AS ULTIMA_LIQUIDACAO FROM FRESPA A INNER JOIN DESFOR B ON B.CODIF = "
                 "A.CODIF INNER JOIN DESPES C ON C.PKEMP = A.PKEMP LEFT JOIN DESDIS DD ON "
                 "DD.FICHA = C.FICHA LEFT JOIN CADCONV CV ON CV.CONVENIO = C.CONVENIO " +
                 std::string(ultimaLiquidacao) +
                 "LEFT JOIN FONRO FO ON FO.FONRO = DD.FONRO WHERE " +
                 noAno("A.DATAE", run, params) + " AND " + valor + " > 0";
            return s;
        };
        sql = selecao(true);
        sql += " UNION ALL " + selecao(false);
    }
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The formatted identification is stored on the run before VerificaCONV_NumAditivo is
        // called for the row, and is also written as CG_Identificacao.
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        const std::string convAditivo =
            VerificaCONV_NumAditivo(run, q.AsString("CONV_NATUREZA"), false);
        const std::string tipo = Ret("S", q.AsString("IRP_TIPO"), 1);
        std::string exigibilidade;
        // Only processed rows get a payable date. When it holds no digits, for instance because
        // the LEFT JOIN found no liquidation, an error is logged and the row is still written with
        // what was read. Unprocessed rows send the field empty.
        if (tipo == "2") {
            exigibilidade = q.AsString("ULTIMA_LIQUIDACAO");
            if (OnlyDigit(exigibilidade).empty())
                run.Log(
                    "Informe da Data da Exigibilidade quando o Tipo for = 2 (Processado).  "
                    "Empenho: " +
                        StrZero(6, q.AsString("EMP_NUMERO")) + "/" + q.AsString("ANOEMPENHO"),
                    " Sistema Contas > Empenho ", q.RecNo());
        }
        arq.add({{"ORG_Codigo", orgCodigoDaLinha(q)},
                 {"UNOR_Codigo", unorCodigo(q)},
                 {"EMP_Numero", EMP_Numero(q)},
                 {"IRP_Tipo", tipo},
                 {"IRP_Data", Ret("D", q.FieldByName("IRP_DATA"), 10)},
                 {"IRP_Valor", V(q["IRP_VALOR"])},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"FN_Codigo", q.AsString("FN_CODIGO")},
                 {"SFN_Codigo", q.AsString("SFN_CODIGO")},
                 {"CONV_Numero", run.VarConvNumero},
                 {"CONV_NumAditivo", convAditivo},
                 {"IRP_DataExigibilidade", exigibilidade},
                 {"IRP_DescricaoEmpenho", ""},
                 {"DRIDS_Codigo", StrZero(1, q.AsString("DRIDS_CODIGO"))},
                 {"DRGRP_Codigo", StrZero(1, q.AsString("DRGRP_CODIGO"))},
                 {"DRESP_Codigo", StrZero(2, q.AsString("DRESP_CODIGO"))},
                 {"DESTREC_Codigo", StrZero(6, q.AsString("DESTREC_CODIGO"))},
                 {"DESTREC_OUTRO", q.AsString("DESTREC_OUTRO")}});
    }
    arq.fecha();
}

// Seven selects joined by UNION ALL, all on carry-over allocations and dated in the month. Each
// must list the same eleven columns in the same order and types, which is why unused text columns
// are the CAST NULL of `nulo`. Each noMes call pushes its parameters in the order the selects are
// appended.
void MOVIMENTO_RESTO_PAGAR(ExportRun& run) {
    ArquivoXML arq(run, kMovimentoRestoPagar);
    if (!arq) return;
    fb::Params params;
    const std::string nulo = "CAST(NULL AS VARCHAR(255))";
    // The columns every select shares, for the commitment `empenho` on the allocation
    // `dotacao`, as far as the movement's date.
    auto inicio = [&](const std::string& empresa, const std::string& empenho,
                      const std::string& dotacao, const std::string& data) {
        // Columns 1 to 7 of every select: entity, organ and unit of the year the commitment was
        // made, its number and its year as text, IRP_Tipo 2 when the allocation's RPROC is 'S'
        // (otherwise 1), and the movement's date cast to DATE.
        return "SELECT " + empresa + " AS EMPRESA, " + orgaoUnidadeAnteriorSQL(empenho) + ", " +
               empenho + ".NEMPG AS EMP_NUMERO, CAST(EXTRACT(YEAR FROM " + empenho +
               ".DATAE) AS VARCHAR(4)) AS ANOEMPENHO, CAST(CASE WHEN " + dotacao +
               ".RPROC = 'S' THEN 2 ELSE 1 END AS VARCHAR(1)) AS IRP_TIPO, CAST(" + data +
               " AS DATE) AS MOVRP_DATA, ";
    };
    // Column 8 is cast to one character, so the constants of some selects and the CASE expressions
    // of others union as the same type.
    auto modalidade = [](const std::string& m) {
        return "CAST(" + m + " AS VARCHAR(1)) AS TMOVRP_MODALIDADEMOVIMENTO, ";
    };
    // The aliases of columns 9 and 10; the caller supplies the expression before each.
    const std::string textos = " AS MOVRP_MOTIVOCANCELAMENTO, ";
    const std::string justificativa = " AS MOVRP_JUSTIFICATIVAFORAORDEM, ";
    // 1: the cancellation A of the carry-over D, which it names in PKEMPA; the number, year and
    // location are the carry-over's.
    std::string sql = inicio("B.EMPRESA", "D", "B", "A.DATAE") + modalidade("1") +
                      "CAST(SUBSTRING(TRIM(TRAILING FROM A.PRODU) FROM 1 FOR 255) AS "
                      "VARCHAR(255))" + textos + nulo +
                      justificativa +
                      "SUM(A.VADEM * -1) AS MOVRP_VALOR FROM DESPES A INNER JOIN DESDIS B ON "
                      "B.FICHA = A.FICHA INNER JOIN DESPES D ON D.PKEMP = A.PKEMPA WHERE "
                      "A.VADEM < 0 AND " +
                      noMes("A.DATAE", run, params) + " AND " + alocacaoDeRestos("B") +
                      " GROUP BY 1,2,3,4,5,6,7,9";
    // 2 and 3: liquidations and their cancellations.
    for (const auto& [sinal, m, valor] :
         {std::tuple{"> 0", "4", "SUM(V.VADEM)"}, {"< 0", "9", "SUM(V.VADEM) * -1"}})
        sql += std::string(" UNION ALL ") + inicio("B.EMPRESA", "A", "B", "V.DATAE") +
               modalidade(m) + nulo + textos + nulo + justificativa + valor +
               " AS MOVRP_VALOR FROM VIEWLIQ V INNER JOIN DESPES A ON A.PKEMP = V.PKEMP INNER "
               "JOIN DESDIS B ON B.FICHA = A.FICHA WHERE V.VADEM " +
               sinal + " AND " + noMes("V.DATAE", run, params) + " AND " + alocacaoDeRestos("B") +
               " GROUP BY 1,2,3,4,5,6,7";
    // 4 to 7: payments in cash and through a bank, and their cancellations.
    struct Pagamento {
        // true picks the accounts whose BALCO starts with 3111, false every other account.
        bool caixa;
        // The filter on each apportioned line's VALOR: all lines summed share that sign, so the
        // SUM is positive in the first select of a pair and negative in the second.
        const char* sinal;
        // The CASE on the sum gives 3 for cash and 2 for bank when it is positive, and 7 for cash
        // and 5 for bank when it is negative.
        const char* modalidade;
        // The negative selects negate the sum, so the file's amount is positive.
        const char* valor;
    };
    // These group by 1-7 and 10, where 10 is the commitment's PRODU used as justification and 8
    // and 11 are aggregates. The liquidation selects group by 1-7 only, their 9 and 10 being NULL.
    // The cancellation select adds 9, the cancellation's own PRODU.
    for (const Pagamento& p :
         {Pagamento{true, "> 0",
                    "CASE WHEN SUM(A.VALOR) > 0 THEN 3 WHEN SUM(A.VALOR) < 0 THEN 5 END",
                    "SUM(A.VALOR)"},
          Pagamento{true, "< 0",
                    "CASE WHEN SUM(A.VALOR) > 0 THEN 3 WHEN SUM(A.VALOR) < 0 THEN 7 END",
                    "SUM(A.VALOR) * -1"},
          Pagamento{false, "> 0",
                    "CASE WHEN SUM(A.VALOR) > 0 THEN 2 WHEN SUM(A.VALOR) < 0 THEN 5 END",
                    "SUM(A.VALOR)"},
          Pagamento{false, "< 0",
                    "CASE WHEN SUM(A.VALOR) > 0 THEN 2 WHEN SUM(A.VALOR) < 0 THEN 5 END",
                    "SUM(A.VALOR) * -1"}})
        sql += std::string(" UNION ALL ") + inicio("A.EMPRESA", "C", "D", "A.DTLAN") +
               modalidade(p.modalidade) + nulo + textos +
               "CAST(SUBSTRING(TRIM(TRAILING FROM C.PRODU) FROM 1 FOR 255) AS VARCHAR(255))" +
               justificativa + p.valor +
               " AS MOVRP_VALOR FROM RATEIO_PAGAMENTO A INNER JOIN DESSUB B ON B.PKEMP = "
               "A.PKEMP AND B.NUMSUB = A.NUMSUB INNER JOIN DESPES C ON C.PKEMP = A.PKEMP INNER "
               "JOIN DESDIS D ON D.FICHA = C.FICHA INNER JOIN DESCON E ON E.CONTA = A.CONTA "
               "WHERE " +
               (p.caixa ? "E.BALCO LIKE '3111%'" : "NOT E.BALCO LIKE '3111%'") + " AND A.VALOR " +
               p.sinal + " AND " + noMes("A.DTLAN", run, params) + " AND " + alocacaoDeRestos("D") +
               " GROUP BY 1,2,3,4,5,6,7,10";
    run.SQL(sql, true, params);
    const std::string fimMes = fimDoMes(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // With CheckData31, every row is dated the month's last day; otherwise each keeps its own
        // movement date.
        const std::string data =
            run.CheckData31 ? fimMes : Ret("D", q.FieldByName("MOVRP_DATA"), 10);
        // An organ or unit that is blank after trimming is logged, but the row is still written.
        verificaOrgaoUnidade(run, true);
        const std::string modal = Ret("I", q.FieldByName("TMOVRP_MODALIDADEMOVIMENTO"), 0);
        // The justification goes out only on modalities 2 and 3, the positive bank and cash
        // payments; every other modality sends it empty.
        const bool pagamento = modal == "2" || modal == "3";
        arq.add({{"ORG_Codigo", orgCodigoDaLinha(q)},
                 {"UNOR_Codigo", unorCodigo(q)},
                 {"EMP_Numero", EMP_Numero(q)},
                 {"IRP_Tipo", q.AsString("IRP_TIPO")},
                 {"MOVRP_Data", data},
                 {"TMOVRP_ModalidadeMovimento", modal},
                 {"MOVRP_Valor", V(q["MOVRP_VALOR"])},
                 {"MOVRP_MotivoCancelamento", q.AsString("MOVRP_MOTIVOCANCELAMENTO")},
                 {"MOVRP_DocNotificacao", ""},
                 {"MOVRP_DataDocNotificacao", ""},
                 {"MOVRP_JustificativaForaOrdem",
                  pagamento ? q.AsString("MOVRP_JUSTIFICATIVAFORAORDEM") : ""},
                 {"LEI_Numero", ""},
                 {"DECR_Numero", ""}});
    }
    arq.fecha();
}

// Liquidations of the month on 3211 allocations, summed over the nine leading columns: entity,
// organ, unit, number, element, subelement, date, year and type. There is no sign filter, so a
// negative VADEM of the same group lowers the sum. Element and subelement are positions 8-9 and
// 11-12 of the commitment's CATEC_ANT, and the modality is the constant 4.
void ITEM_RESTO_PAGAR_NAO_PROCESSAD(ExportRun& run) {
    ArquivoXML arq(run, kItemRestoPagarNaoProcessad);
    if (!arq) return;
    fb::Params params;
    const std::string sql =
        "SELECT C.EMPRESA, " + orgaoUnidadeAnteriorSQL("B") +
        ", B.NEMPG AS EMP_NUMERO, SUBSTRING(B.CATEC_ANT FROM 8 FOR 2) AS ELDE_CODIGO, "
        "SUBSTRING(B.CATEC_ANT FROM 11 FOR 2) AS SELDE_CODIGO, A.DATAE AS MOVRP_DATA, "
        "EXTRACT(YEAR FROM B.DATAE) AS ANOEMPENHO, CASE WHEN C.RPROC = 'S' THEN '2' ELSE '1' "
        "END AS IRP_TIPO, '4' AS TMOVRP_MODALIDADEMOVIMENTO, '00' AS DELDE_CODIGO, '1' AS "
        "IRP_QUANTIDADE, '09' AS IRP_UNIDADEMEDIDA, SUM(A.VADEM) AS IRP_VALOR FROM VIEWLIQ A "
        "INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = B.FICHA WHERE "
        "C.BALCO LIKE '3211%' AND " +
        noMes("A.DATAE", run, params) + " GROUP BY 1,2,3,4,5,6,7,8,9";
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // Without trimming: unlike the movement file, a value of blanks passes the check here.
        verificaOrgaoUnidade(run, false);
        const std::string detalhe = Ret("S", q.AsString("DELDE_CODIGO"), 2);
        // A detail "00" has no quantity and the unit "99".
        const bool semDetalhe = detalhe == "00";
        arq.add({{"ORG_Codigo", orgCodigoDaLinha(q)},
                 {"UNOR_Codigo", unorCodigo(q)},
                 {"EMP_Numero", EMP_Numero(q)},
                 {"IRP_Tipo", q.AsString("IRP_TIPO")},
                 {"MOVRP_Data", Ret("D", q.FieldByName("MOVRP_DATA"), 10)},
                 {"TMOVRP_ModalidadeMovimento",
                  Ret("I", q.FieldByName("TMOVRP_MODALIDADEMOVIMENTO"), 0)},
                 {"ELDE_Codigo", q.AsString("ELDE_CODIGO")},
                 {"SELDE_Codigo", q.AsString("SELDE_CODIGO")},
                 {"DELDE_Codigo", detalhe},
                 {"IRP_Quantidade", semDetalhe ? "" : V(q["IRP_QUANTIDADE"])},
                 {"IRP_UnidadeMedida", semDetalhe ? "99" : q.AsString("IRP_UNIDADEMEDIDA")},
                 {"IRP_Valor", V(q["IRP_VALOR"])}});
    }
    arq.fecha();
}

// call_once keeps repeated calls from registering twice; each name is its layout's file name
// without .XML.
void registerDescontoResto() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (auto [name, exporter] : {
                 std::pair{"DESCONTO_LIQUIDADO", &DESCONTO_LIQUIDADO},
                 std::pair{"ANULACAO_ESTORNO_DESC_LIQUIDAD", &ANULACAO_ESTORNO_DESC_LIQUIDAD},
                 std::pair{"DESCONTO_LIQUIDADO_PAGO", &DESCONTO_LIQUIDADO_PAGO},
                 std::pair{"ANULACAO_ESTORNO_DESC_LIQ_PAGO", &ANULACAO_ESTORNO_DESC_LIQ_PAGO},
                 std::pair{"CONSIGNACAO", &CONSIGNACAO},
                 std::pair{"INSCRICAO_RESTO_PAGAR", &INSCRICAO_RESTO_PAGAR},
                 std::pair{"MOVIMENTO_RESTO_PAGAR", &MOVIMENTO_RESTO_PAGAR},
                 std::pair{"ITEM_RESTO_PAGAR_NAO_PROCESSAD", &ITEM_RESTO_PAGAR_NAO_PROCESSAD},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::accounting
