/*
 * Writes the XML files for active debt (inscriptions, executions and write-offs, tax and non-tax)
 * and for public debt (the debts, their balances, their movements and the officials' debt
 * balances). Each exporter opens its file with one of the layouts registered here. When the file
 * tests false it returns at once. Otherwise it builds a query, runs it with run.SQL, and walks
 * run.CdsGeral with run.Incrementar, adding one row per result row before calling fecha. Most
 * active-debt queries go through ConsultaNiveis, with a revenue-code placeholder and a GROUP BY
 * from agrupa. The date filter comes from periodo, which depends on whether the run is monthly or
 * an initial load. Per-row values such as the law, the CPF/CNPJ and the contract number pass
 * through fields of run (VarLeiNumero, VarCPFCNPJ, VarContNumero), so each exporter resets or
 * reassigns them on every row. registerDivida puts all ten exporters into the registry by name.
 */
#include "export/procurement_assets/divida.h"

#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/funcoes.h"
#include "export/accounting/aditivos.h"
#include "export/accounting/exportador.h"
#include "export/accounting/niveis_receita.h"
#include "export/accounting/receita.h"
#include "export/engine/registry.h"
#include "export/procurement_assets/legislacao.h"

namespace aplicmt::procurement {

using accounting::agrupa;
using accounting::ArquivoXML;
using accounting::cargaInicial;
using accounting::ConsultaNiveis;
using accounting::D;
using accounting::Expansao;
using accounting::I;
using accounting::inicioDoAno;
using accounting::mensal;
using accounting::noPeriodo;
using accounting::numeroInteiro;
using accounting::periodoDoMes;
using accounting::ReceitaTCE;
using accounting::V;
using engine::Column;
using engine::QueryResult;
using engine::registerLayout;

namespace {

// clang-format off
const engine::Layout& kBaixaNaoTribut = registerLayout("BAIXA_DIV_ATIVA_NAO_TRIBUT.XML", {
    Column::text("IDVATN_AnoInscricao", 4),
    Column::text("IDVATN_MesInscricao", 2),
    Column::text("IDVATN_AnoReferencia", 4),
    Column::text("ESPRC_Codigo", 16),
    Column::text("BXDVATN_Data", 10),
    Column::text("CG_Identificacao", 20),
    Column::integer("IDVATN_NumSequencial"),
    Column::integer("BXDVATN_ModalidadeBaixa"),
    Column::text("BXDVATN_ValorPrincipal", 17),
    Column::text("BXDVATN_ValorEncargos", 17),
    Column::text("LEI_Numero", 10),
    Column::text("BXDVATN_Motivo", 120),
});

// The tax write-off differs from the non-tax one by the inscription kind and the write-off's month
// of reference, and it has no debtor column. Its sequential number is the write-off's own code,
// not the inscription's.
const engine::Layout& kBaixaTribut = registerLayout("BAIXA_DIV_ATIVA_TRIBUT.XML", {
    Column::text("IDVAT_AnoInscricao", 4),
    Column::text("IDVAT_MesInscricao", 2),
    Column::text("IDVAT_AnoReferencia", 4),
    Column::text("ESPRC_Codigo", 16),
    Column::text("IDVAT_TipoInscricao", 1),
    Column::integer("BXDVAT_ModalidadeBaixa"),
    Column::text("BXDVAT_MesReferencia", 2),
    Column::text("BXDVAT_Data", 10),
    Column::integer("BXDVAT_NumSequencial"),
    Column::text("BXDVAT_ValorPrincipal", 17),
    Column::text("BXDVAT_ValorEncargos", 17),
    Column::text("LEI_Numero", 10),
    Column::text("BXDVAT_Motivo", 120),
});

// Several of these columns are filled only for some debt types or contract/title choices in
// DIVIDA_PUBLICA; the others are sent empty.
const engine::Layout& kDividaPublica = registerLayout("DIVIDA_PUBLICA.XML", {
    Column::integer("DVPB_NumSequencial"),
    Column::text("LEI_Numero", 10),
    Column::text("DVPB_Data", 10),
    Column::integer("TDVPB_Codigo"),
    Column::text("TDVPB_Outro", 50),
    Column::text("DVPB_NumDocumento", 20),
    Column::text("TMO_Codigo", 1),
    Column::text("DVPB_ValorAutorizadoLei", 17),
    Column::text("DVPB_ValorContratado", 17),
    Column::integer("DVPB_QtdeParcela"),
    Column::text("DVPB_ValorParcela", 17),
    Column::text("DVPB_DataPrimeiraParcela", 10),
    Column::text("BCO_Codigo", 3),
    Column::text("CG_Identificacao", 20),
    Column::text("DVPB_ContratoTitulo", 1),
    Column::text("CONT_Numero", 16),
    Column::text("CONT_NumAditivo", 16),
    Column::integer("CONT_Tipo"),
    Column::integer("TIT_NumInicial"),
    Column::integer("DVPB_SeqInscricao"),
});

// Filled only by an initial load: a monthly run writes this file with no rows.
const engine::Layout& kDividaPublicaSaldo = registerLayout("DIVIDA_PUBLICA_SALDO.XML", {
    Column::integer("DVPB_NumSequencial"),
    Column::text("DVPBS_Saldo", 17),
    Column::integer("DVPBS_QtdeParcelasRestantes"),
});

// A non-tax execution carries the debtor and the inscription's sequential number, which the tax
// execution layout below lacks.
const engine::Layout& kExecucaoNaoTribut = registerLayout("EXECUCAO_DIV_ATIVA_NAO_TRIBUT.XML", {
    Column::text("IDVATN_AnoInscricao", 4),
    Column::text("IDVATN_MesInscricao", 2),
    Column::text("IDVATN_AnoReferencia", 4),
    Column::text("ESPRC_Codigo", 16),
    Column::text("CG_Identificacao", 20),
    Column::text("EDANT_NumProtocolo", 16),
    Column::integer("IDVATN_NumSequencial"),
    Column::text("EDANT_Data", 10),
    Column::text("EDANT_Situacao", 1),
    Column::text("EDANT_Valor", 17),
});

// The tax execution has the inscription kind in place of the inscription's sequential number.
const engine::Layout& kExecucaoTribut = registerLayout("EXECUCAO_DIV_ATIVA_TRIBUTARIA.XML", {
    Column::text("IDVAT_AnoInscricao", 4),
    Column::text("IDVAT_MesInscricao", 2),
    Column::text("IDVAT_AnoReferencia", 4),
    Column::text("ESPRC_Codigo", 16),
    Column::text("IDVAT_TipoInscricao", 1),
    Column::text("CG_Identificacao", 20),
    Column::text("EDAT_NumProtocolo", 16),
    Column::text("EDAT_Data", 10),
    Column::text("EDAT_Situacao", 1),
    Column::text("EDAT_Valor", 17),
});

// Non-tax inscriptions are sent one per inscription code, with debtor, process number and
// description.
const engine::Layout& kInscricaoNaoTribut = registerLayout("INSCRICAO_DIV_ATIVA_NAO_TRIBUT.XML", {
    Column::text("IDVATN_AnoInscricao", 4),
    Column::text("IDVATN_MesInscricao", 2),
    Column::text("IDVATN_AnoReferencia", 4),
    Column::text("ESPRC_Codigo", 16),
    Column::text("CG_Identificacao", 20),
    Column::integer("IDVATN_NumSequencial"),
    Column::text("IDVATN_Valor", 17),
    Column::text("IDVATN_NumProcessoTCE", 14),
    Column::text("IDVATN_Descricao", 100),
});

// Tax inscriptions have no debtor or sequential number, so the exporter sends sums per month, year
// of reference, kind and revenue code.
const engine::Layout& kInscricaoTribut = registerLayout("INSCRICAO_DIV_ATIVA_TRIBUT.XML", {
    Column::text("IDVAT_AnoInscricao", 4),
    Column::text("IDVAT_MesInscricao", 2),
    Column::text("IDVAT_AnoReferencia", 4),
    Column::text("ESPRC_Codigo", 16),
    Column::text("IDVAT_TipoInscricao", 1),
    Column::text("IDVAT_Valor", 17),
});

// MDVPB_NumSequencial is filled with the row's position in the query result, so it depends on the
// ORDER BY in MOVIMENTO_DIVIDA_PUBLICA.
const engine::Layout& kMovimento = registerLayout("MOVIMENTO_DIVIDA_PUBLICA.XML", {
    Column::integer("DVPB_NumSequencial"),
    Column::text("MDVPB_Data", 10),
    Column::integer("MDVPB_Tipo"),
    Column::integer("MDVPB_NumSequencial"),
    Column::text("MDVPB_Valor", 17),
    Column::integer("MDVPB_NumParcela"),
    Column::text("MDVPB_DataVencimento", 10),
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
});

// One row per official's debt balance dated in the month.
const engine::Layout& kResponsavelSaldo = registerLayout("RESPONSAVEL_SALDO_DIVIDA.XML", {
    Column::text("RESP_IdentificResponsavel", 20),
    Column::text("TRESP_Codigo", 2),
    Column::text("RESPPA_Tipo", 1),
    Column::text("RESPPA_Data", 10),
    Column::text("ORG_Codigo", 2),
    Column::integer("RSD_NumSequencial"),
    Column::text("RSD_DataSaldo", 10),
    Column::text("RSD_DescricaoOrigemDivida", 256),
    Column::text("RSD_Valor", 17),
});
// clang-format on

const char* const kOrdemNiveis = " ORDER BY 1,2,3,4,5,6 ";
// The menu path passed as the hint of every message that DIVIDA_PUBLICA logs through its erro
// lambda.
const char* const kDicaDividaPublica = "Menu Aplic > Lançamento Manual > 12-Divida Pública > Incrição";

// Whether a code read from a register is one of `lista`: the trimmed text compared whole, so
// an empty one is none of them and "1" is not "11".
bool umDe(std::string_view valor, std::initializer_list<std::string_view> lista) {
    // Trimming first lets a stored " 1 " match "1".
    const std::string v = Trim(valor);
    // An empty code matches nothing, even a list that held an empty entry.
    if (v.empty()) return false;
    for (std::string_view item : lista)
        if (v == item) return true;
    // Only a whole, exact match counts: "1" against {"11"} reaches this line and gives false.
    return false;
}

// The period of an inscription, execution or write-off date `coluna`: for the month, that
// month of the exercise; for the initial load, before the exercise (`antes`) or any date (no
// clause). Its parameters are appended.
std::string periodo(const ExportRun& run, std::string_view coluna, bool antes, fb::Params& params) {
    // The month's bounds from periodoDoMes are appended to `params` in their order, so they line
    // up with the placeholders of the clause that noPeriodo returns.
    if (mensal(run)) {
        for (Value& v : periodoDoMes(run)) params.push_back(std::move(v));
        return noPeriodo(coluna);
    }
    // A run that is neither monthly nor an initial load gets a clause that selects no rows. The
    // file is still opened and closed, with no records.
    if (!cargaInicial(run)) return "1 = 0";
    // An empty clause means no date filter: the caller takes every record.
    if (!antes) return {};
    // The start of the exercise is the only parameter. The comparison is strict, so a record dated
    // on that day belongs to the exercise, not to the load.
    params.push_back(inicioDoAno(run));
    return std::string(coluna) + " < ?";
}

// The columns of a write-off that depend on its modality M: the law for 1 to 3, the reason for
// 1 to 3 and 7, the charges for 4.
struct Modalidade {
    // Each field stays empty unless the modality selects it.
    std::string lei, motivo, encargos;
};
Modalidade porModalidade(const QueryResult& q, std::string_view modalidade, std::string_view motivo,
                         std::string_view encargos) {
    // A copy for umDe, which trims it again before comparing.
    const std::string m(modalidade);
    Modalidade r;
    // The law's number goes through StrZero at width 5, then a slash and the law's year. For
    // example, modality "2" fills the law and the reason, "4" fills only the charges, and "5"
    // fills none of the three.
    if (umDe(m, {"1", "2", "3"}))
        r.lei = StrZero(5, q.AsString("LEI_NUMERO")) + "/" + q.AsString("ANOLEI");
    // `motivo` names the reason's column, since the two write-off queries alias it differently.
    if (umDe(m, {"1", "2", "3", "7"})) r.motivo = q.AsString(motivo);
    // The charges are formatted by V only for modality 4. For any other modality the file gets
    // empty charges, even when the sum is not zero.
    if (umDe(m, {"4"})) r.encargos = V(q[encargos]);
    return r;
}

}  // namespace

// Sends the non-tax write-offs, summed per inscription, date, modality, law and reason, with the
// inscription's debtor.
void BAIXA_DIV_ATIVA_NAO_TRIBUT(ExportRun& run) {
    ArquivoXML arq(run, kBaixaNaoTribut);
    if (!arq) return;
    // Built once and used on every row to turn the code read from the register into the code that
    // is sent.
    ReceitaTCE receita(run);
    fb::Params params;
    // `params` is filled here, before c.niveis, which takes the same vector together with the
    // clause. For an initial load this selects the write-offs dated before the exercise.
    const std::string noMes = periodo(run, "A.DTBAIXA", true, params);
    // A write-off counts once: nothing is joined that could repeat it (a law number is no key).
    ConsultaNiveis c;
    // The select has exactly 12 columns before its two sums, and agrupa(12) must stay equal to
    // that count. A column added before the sums needs the number raised too, or the GROUP BY will
    // not match the select.
    c.niveis(
        "SELECT B.EMPRESA, EXTRACT(YEAR FROM B.DATAINSCRICAO) AS IDVATN_ANOINSCRICAO, "
        "EXTRACT(MONTH FROM B.DATAINSCRICAO) AS IDVATN_MESINSCRICAO, B.ANOREF AS "
        "IDVATN_ANOREFERENCIA, CAST({codigo} AS VARCHAR(13)) AS ESPRC_CODIGO, A.DTBAIXA AS "
        "BXDVATN_DATA, A.MODALIDADE AS BXDVATN_MODALIDADEBAIXA, A.LEI_NUMERO, A.ANOLEI, A.MOTIVO "
        "AS BXDVATN_MOTIVO, A.CODINSC AS SEQUENCIAL, D.INSMF AS CG_IDENTIFICACAO, "
        "SUM(A.VLRPRINCIPAL) AS BXDVATN_VALORPRINCIPAL, SUM(A.VLRENCARGOS) AS "
        "BXDVATN_VALORENCARGOS FROM TCEMT_BXDIVNTRIB A LEFT JOIN TCEMT_INSCDIVNTRIB B ON "
        "B.CODIGO = A.CODINSC LEFT JOIN DESFOR D ON D.CODIF = B.CODIF{where}" +
            agrupa(12),
        "B.CODRE", Expansao::Baixa, params, {noMes});
    // kOrdemNiveis sorts by the first six columns: entity, inscription year and month, year of
    // reference, revenue code and write-off date.
    run.SQL(c.sql + kOrdemNiveis, true, c.params);

    // `q` is a reference to run.CdsGeral, so the Eof check and the reads follow the cursor that
    // run.Incrementar advances. Each row is visited once.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codigo = receita.ProcuraReceitaManual(q.AsString("ESPRC_CODIGO"));
        // Trimmed once, for the modality test and for the value sent, which is cut to its first
        // two characters.
        const std::string m = Trim(q.AsString("BXDVATN_MODALIDADEBAIXA"));
        const Modalidade mod =
            porModalidade(q, m, "BXDVATN_MOTIVO", "BXDVATN_VALORENCARGOS");
        // Reassigned on every row, empty unless modality 1 to 3, so the law of an earlier row is
        // never carried over.
        run.VarLeiNumero = mod.lei;
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        // A debtor with no identification is logged, and the row is still added below.
        if (Empty(run.VarCPFCNPJ))
            run.Log("Código do Devedpr não pode ser vazio",
                    "Módulo TCE - MT > Lançamento Manual > Dívida Ativa > NÃO Tributária > Aba "
                    "Lançamento de Baixa ",
                    q.RecNo());
        // SEQUENCIAL is the write-off's inscription code (A.CODINSC); an empty one is logged and
        // the row still goes out.
        if (Empty(q.AsString("SEQUENCIAL")))
            run.Log("Código do Inscrição não pode ser vazio",
                    "Módulo TCE - MT > Lançamento Manual > Dívida Ativa > Não Tributária > Aba "
                    "Lançamento de Baixa",
                    q.RecNo());
        // The month is padded to two digits, so month 3 is sent as "03".
        arq.add({{"IDVATN_AnoInscricao", q.AsString("IDVATN_ANOINSCRICAO")},
                 {"IDVATN_MesInscricao", StrZero(2, q.AsString("IDVATN_MESINSCRICAO"))},
                 {"IDVATN_AnoReferencia", q.AsString("IDVATN_ANOREFERENCIA")},
                 {"ESPRC_Codigo", codigo},
                 {"BXDVATN_Data", D(q["BXDVATN_DATA"])},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"IDVATN_NumSequencial", I(q["SEQUENCIAL"])},
                 {"BXDVATN_ModalidadeBaixa", Left(m, 2)},
                 {"BXDVATN_ValorPrincipal", V(q["BXDVATN_VALORPRINCIPAL"])},
                 {"BXDVATN_ValorEncargos", mod.encargos},
                 {"LEI_Numero", run.VarLeiNumero},
                 {"BXDVATN_Motivo", mod.motivo}});
    }
    // Called after the last row. The early return above skips it when the file object tests false.
    arq.fecha();
}

// Sends the tax write-offs, summed per inscription, kind, month of write-off, date, modality, law,
// write-off code and reason.
void BAIXA_DIV_ATIVA_TRIBUT(ExportRun& run) {
    ArquivoXML arq(run, kBaixaTribut);
    if (!arq) return;
    ReceitaTCE receita(run);
    fb::Params params;
    const std::string noMes = periodo(run, "A.DTBAIXA", true, params);
    ConsultaNiveis c;
    c.niveis(
        "SELECT B.EMPRESA, EXTRACT(YEAR FROM B.DATAINSCRICAO) AS IDVAT_ANOINSCRICAO, "
        "EXTRACT(MONTH FROM B.DATAINSCRICAO) AS IDVAT_MESINSCRICAO, B.ANOREF AS "
        "IDVAT_ANOREFERENCIA, B.TIPO AS IDVAT_TIPOINSCRICAO, CAST({codigo} AS VARCHAR(13)) AS "
        "ESPRC_CODIGO, EXTRACT(MONTH FROM A.DTBAIXA) AS BXDVAT_MESREFERENCIA, A.DTBAIXA AS "
        "BXDVAT_DATA, A.MODALIDADE AS BXDVAT_MODALIDADE, A.LEI_NUMERO, A.CODIGO AS "
        "BXDVAT_NUMSEQUENCIAL, A.ANOLEI, A.MOTIVO AS BXDVAT_MOTIVO, SUM(A.VLRPRINCIPAL) AS "
        "BXDVAT_VALORPRINCIPAL, SUM(A.VLRENCARGOS) AS BXDVAT_VALORENCARGOS FROM TCEMT_BXDIVTRIB "
        "A LEFT JOIN TCEMT_INSCDIVTRIB B ON B.CODIGO = A.CODINSC{where}" +
            agrupa(13),
        "B.CODRE", Expansao::Baixa, params, {noMes});
    // Same ordering as the non-tax write-offs; here the fifth column is the inscription kind.
    run.SQL(c.sql + kOrdemNiveis, true, c.params);

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codigo = receita.ProcuraReceitaManual(q.AsString("ESPRC_CODIGO"));
        // The alias here is BXDVAT_MODALIDADE, not the layout's column name. Any change to the
        // select must keep the two reads in step.
        const std::string m = Trim(q.AsString("BXDVAT_MODALIDADE"));
        const Modalidade mod = porModalidade(q, m, "BXDVAT_MOTIVO", "BXDVAT_VALORENCARGOS");
        run.VarLeiNumero = mod.lei;
        arq.add({{"IDVAT_AnoInscricao", q.AsString("IDVAT_ANOINSCRICAO")},
                 {"IDVAT_MesInscricao", StrZero(2, q.AsString("IDVAT_MESINSCRICAO"))},
                 {"IDVAT_AnoReferencia", q.AsString("IDVAT_ANOREFERENCIA")},
                 {"ESPRC_Codigo", codigo},
                 {"IDVAT_TipoInscricao", q.AsString("IDVAT_TIPOINSCRICAO")},
                 {"BXDVAT_ModalidadeBaixa", I(Value(m))},
                 {"BXDVAT_MesReferencia", StrZero(2, q.AsString("BXDVAT_MESREFERENCIA"))},
                 {"BXDVAT_Data", D(q["BXDVAT_DATA"])},
                 {"BXDVAT_NumSequencial", I(q["BXDVAT_NUMSEQUENCIAL"])},
                 {"BXDVAT_ValorPrincipal", V(q["BXDVAT_VALORPRINCIPAL"])},
                 {"BXDVAT_ValorEncargos", mod.encargos},
                 {"LEI_Numero", run.VarLeiNumero},
                 {"BXDVAT_Motivo", mod.motivo}});
    }
    arq.fecha();
}

// Sends each public debt registered in the period, checking the columns its type needs. A missing
// value is logged with the debt's code, and the row is still written.
void DIVIDA_PUBLICA(ExportRun& run) {
    ArquivoXML arq(run, kDividaPublica);
    if (!arq) return;
    fb::Params params;
    std::string sql =
        "SELECT A.EMPRESA, A.CODIGO AS DVPB_NUMSEQUENCIAL, A.LEI AS LEI_NUMERO, EXTRACT(YEAR FROM "
        "A.DTLEI) AS ANOLEI, A.DATAINSC AS DVPB_DATA, A.TIPO AS TDVPB_CODIGO, A.OUTRO_TIPO AS "
        "TDVPB_OUTRO, A.NUMDOCUMENTO AS DVPB_NUMDOCUMENTO, A.TIPOMOEDA AS TMO_CODIGO, "
        "A.VALORAUTORIZADO AS DVPB_VALORAUTORIZADOLEI, A.VALORCONTRATADO AS "
        "DVPB_VALORCONTRATADO, A.QTDPARCELA AS DVPB_QTDEPARCELA, A.VALORPARCELA AS "
        "DVPB_VALORPARCELA, A.DTPRIMEIRAPARCELA AS DVPB_DATAPRIMEIRAPARCELA, A.BANCO AS "
        "BCO_CODIGO, B.INSMF AS CG_IDENTIFICACAO, A.CONTRATOTITULO AS DVPB_CONTRATOTITULO, "
        "CT.CODIGO AS CONT_NUMERO, CT.ANO AS CONT_ANO, ";
    // The amendment part of the select is produced by the accounting routine. It receives `params`
    // before the period's values are pushed, so any placeholder it adds comes first, matching its
    // place in the text.
    sql += accounting::PreparaSQL_CONT_NUMADITIVO(run, params);
    // The contract type as stored: a text that is no number is reported, not a reason to stop.
    sql +=
        "CT.TIPOCO AS CONT_TIPO, A.NUMINICIAL AS TIT_NUMINICIAL, A.SEQPRECATORIO AS "
        "DVPB_SEQINSCRICAO FROM TCEMT_DIVIDAPUBLICA A LEFT JOIN DESFOR B ON B.CODIF = A.CODIF "
        "LEFT JOIN CONTRATOS CT ON CT.CODIGO = A.CONTRATO WHERE ";
    // The period is chosen here rather than through periodo. For an initial load the test is <=,
    // so a debt inscribed on the first day of the exercise is sent both in the load and in that
    // month.
    if (mensal(run)) {
        for (Value& v : periodoDoMes(run)) params.push_back(std::move(v));
        sql += noPeriodo("A.DATAINSC");
    } else if (cargaInicial(run)) {
        params.push_back(inicioDoAno(run));
        sql += "A.DATAINSC <= ?";
    } else {
        sql += "1 = 0";
    }
    // Sorted by the debt's code.
    run.SQL(sql + " ORDER BY A.CODIGO", true, params);

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string seq = q.AsString("DVPB_NUMSEQUENCIAL");
        const std::string codigo = ". Código: \"" + seq + "\"";
        // Every message of this debt clears run.Advertencia first and ends with its code, with
        // kDicaDividaPublica as the hint.
        auto erro = [&](const std::string& texto) {
            run.Advertencia = false;
            run.Log(texto + codigo, kDicaDividaPublica, q.RecNo());
        };
        // `t` is sent as the type; `t2`, padded through StrZero, is what the type tests below
        // compare.
        const std::string t = Trim(q.AsString("TDVPB_CODIGO"));
        const std::string t2 = StrZero(2, t);
        // Types by their two digits: "1" is a loan (01), not a court order (11).
        const bool precatorio = t2 == "11";
        const bool outro = t2 == "99";

        // 1. Contract or title.
        std::string contratoTitulo = Trim(q.AsString("DVPB_CONTRATOTITULO"));
        // A stored "0" means neither contract nor title and is sent empty. "1" is a contract; "2"
        // is a title, which alone sends TIT_NumInicial.
        if (contratoTitulo == "0") contratoTitulo.clear();
        const bool contrato = contratoTitulo == "1";
        // 2. The contract's number and amendment.
        if (contrato) {
            // The accounting routine is expected to leave the contract's number and amendment in
            // run.VarContNumero and run.VarContNumAdit. An empty number after it is an error only
            // for a contract.
            accounting::VerificaCONT_NumAditivo(run, q.AsString("CONT_NATUREZA"), true);
            if (run.VarContNumero.empty())
                erro(
                    "O Numero do Contrato da Divida Pública não pode ser vazio quando "
                    "DVPB_ContratoTitulo for igual a 1");
        } else {
            // Both are cleared so a contract of an earlier row is not written into a debt that has
            // none.
            run.VarContNumero.clear();
            run.VarContNumAdit.clear();
        }
        // 3. The law that authorised it, for every type but a court order.
        run.VarLeiNumero.clear();
        // VarLeiNumero was cleared just above, so a court order (11) always sends an empty law.
        if (!precatorio) {
            run.VarLeiNumero =
                run.VerificaLEI("DIVIDAPUBLICA", q.AsString("LEI_NUMERO"), true, "",
                                q.AsString("EMPRESA"), q.AsString("ANOLEI"));
            // An empty result from VerificaLEI is logged; the row still goes out with no law.
            if (run.VarLeiNumero.empty()) erro("A Lei da Divida Pública não pode ser vazio");
        }
        // 4. The description of another type.
        std::string descricaoOutro;
        // Only type 99 sends the description; for other types it is sent empty even when the
        // register holds one.
        if (outro) {
            descricaoOutro = q.AsString("TDVPB_OUTRO");
            if (Empty(descricaoOutro))
                erro("A Identificação do Tipo de Divida Pública não pode ser vazio");
        }
        // 5. The document.
        std::string documento;
        // Only these eight types send the document number. For them an empty one is logged.
        if (umDe(t2, {"01", "06", "07", "08", "09", "10", "11", "12"})) {
            documento = q.AsString("DVPB_NUMDOCUMENTO");
            if (Empty(documento))
                erro(
                    "O Numero do Termo de Confissão da Divida Fiscal ou Documento do "
                    "Precatório/ARO/Oper. Credito da Divida Pública não pode ser vazio");
        }
        // 6. The value the law authorised.
        std::string autorizado;
        // Court orders send no authorised value. For the others, a zero is logged, and the check
        // depends on V writing zero as "0.00".
        if (!precatorio) {
            autorizado = V(q["DVPB_VALORAUTORIZADOLEI"]);
            if (autorizado == "0.00") erro("O Valor Autorizado por Lei não foi Informado");
        }
        // 7. The bank of a loan.
        std::string banco;
        // Only these three types send the bank. A blank code and a code of "0" are both logged as
        // missing.
        if (umDe(t2, {"01", "08", "09"})) {
            banco = Trim(q.AsString("BCO_CODIGO"));
            if (banco.empty() || banco == "0") erro("O Código do Banco não foi Informado");
        }
        // 8. The creditor.
        run.VarCPFCNPJ.clear();
        // The creditor's identification is sent only for these four types. It counts as missing
        // when the masked text has no digits at all.
        if (umDe(t2, {"02", "11", "16", "17"})) {
            run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
            if (OnlyDigit(run.VarCPFCNPJ).empty())
                erro("A Identificação da Empresa (CNPJ/CPF) não foi Informado");
        }
        // 9. The contract's type.
        std::string tipoContrato;
        // Only a contract sends its type. numeroInteiro gives no value for text that is not an
        // integer, and "0" is treated as empty. For a stored "abc" the message quotes "abc"; for
        // "0" or an empty value it quotes nothing.
        if (contrato) {
            const Value& lido = q.FieldByName("CONT_TIPO");
            const std::optional<std::string> n = numeroInteiro(lido);
            tipoContrato = n && *n != "0" ? *n : std::string();
            if (tipoContrato.empty())
                erro("O conteúdo do campo \"CONT_Tipo\" (\"" + (n ? std::string() : Trim(lido.asString())) +
                     "\") não pertence ao intervalo de valores válidos (\"1...21\")");
        }
        // The row is added whatever was logged above. The title's initial number goes out only for
        // title "2", and the inscription sequence only for a court order.
        arq.add({{"DVPB_NumSequencial", I(Value(seq))},
                 {"LEI_Numero", run.VarLeiNumero},
                 {"DVPB_Data", D(q["DVPB_DATA"])},
                 {"TDVPB_Codigo", I(Value(t))},
                 {"TDVPB_Outro", descricaoOutro},
                 {"DVPB_NumDocumento", documento},
                 {"TMO_Codigo", q.AsString("TMO_CODIGO")},
                 {"DVPB_ValorAutorizadoLei", autorizado},
                 {"DVPB_ValorContratado", V(q["DVPB_VALORCONTRATADO"])},
                 {"DVPB_QtdeParcela", I(q["DVPB_QTDEPARCELA"])},
                 {"DVPB_ValorParcela", V(q["DVPB_VALORPARCELA"])},
                 {"DVPB_DataPrimeiraParcela", D(q["DVPB_DATAPRIMEIRAPARCELA"])},
                 {"BCO_Codigo", banco},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"DVPB_ContratoTitulo", contratoTitulo},
                 {"CONT_Numero", run.VarContNumero},
                 {"CONT_NumAditivo", run.VarContNumAdit},
                 {"CONT_Tipo", tipoContrato},
                 {"TIT_NumInicial", contratoTitulo == "2" ? I(q["TIT_NUMINICIAL"]) : ""},
                 {"DVPB_SeqInscricao", precatorio ? I(q["DVPB_SEQINSCRICAO"]) : ""}});
    }
    // Closes the file after every debt of the period has been added.
    arq.fecha();
}

// Sends one balance per debt, only during an initial load.
void DIVIDA_PUBLICA_SALDO(ExportRun& run) {
    ArquivoXML arq(run, kDividaPublicaSaldo);
    if (!arq) return;
    // Any run other than an initial load falls through to fecha and leaves the file with no rows.
    if (cargaInicial(run)) {
        // The file has no date: each debt's balance on the eve of the exercise, the latest one
        // registered before it.
        const Value inicio = inicioDoAno(run);
        // The subquery picks, per debt, the latest balance date before the exercise. A debt whose
        // balances all fall on or after that date has MAX giving NULL, so it yields no row.
        run.SQL(
            "SELECT B.EMPRESA, A.CODDIVIDA AS DVPB_NUMSEQUENCIAL, A.VALOR AS DVPBS_SALDO, "
            "A.QTDPARCELA AS DVPBS_QTDEPARCELASRESTANTES FROM TCEMT_DIVIDASALDO A INNER JOIN "
            "TCEMT_DIVIDAPUBLICA B ON B.CODIGO = A.CODDIVIDA WHERE A.DATAREF = (SELECT "
            "MAX(S.DATAREF) FROM TCEMT_DIVIDASALDO S WHERE S.CODDIVIDA = A.CODDIVIDA AND "
            "S.DATAREF < ?) ORDER BY A.CODDIVIDA",
            true, {inicio});
        // Rows come in order of the debt's code.
        for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
            arq.add({{"DVPB_NumSequencial", I(q["DVPB_NUMSEQUENCIAL"])},
                     {"DVPBS_Saldo", V(q["DVPBS_SALDO"])},
                     {"DVPBS_QtdeParcelasRestantes", I(q["DVPBS_QTDEPARCELASRESTANTES"])}});
    }
    arq.fecha();
}

namespace {

// The executions of active debt, tax or not: those of the month, or every one for the initial
// load. `select` is a level's select without its WHERE.
void execucoes(ExportRun& run, const std::string& select) {
    // `antes` is false, so an initial load takes every execution, whatever its date, unlike
    // inscriptions and write-offs.
    fb::Params params;
    const std::string quando = periodo(run, "A.DATAEXEC", false, params);
    ConsultaNiveis c;
    // Both callers' selects have exactly ten columns before their sum, which agrupa(10) must
    // match. The revenue code is taken from the inscription (B.CODRE).
    c.niveis(select + "{where}" + agrupa(10), "B.CODRE", Expansao::Baixa, params, {quando});
    // Leaves the result in run.CdsGeral for the caller's loop.
    run.SQL(c.sql + kOrdemNiveis, true, c.params);
}

}  // namespace

// Sends the non-tax executions, summed per inscription, protocol, date and situation.
void EXECUCAO_DIV_ATIVA_NAO_TRIBUT(ExportRun& run) {
    ArquivoXML arq(run, kExecucaoNaoTribut);
    if (!arq) return;
    ReceitaTCE receita(run);
    // Here the debtor is the one registered on the inscription, joined through B.CODIF.
    execucoes(run,
              "SELECT B.EMPRESA, EXTRACT(YEAR FROM B.DATAINSCRICAO) AS IDVATN_ANOINSCRICAO, "
              "EXTRACT(MONTH FROM B.DATAINSCRICAO) AS IDVATN_MESINSCRICAO, B.ANOREF AS "
              "IDVATN_ANOREFERENCIA, CAST({codigo} AS VARCHAR(13)) AS ESPRC_CODIGO, D.INSMF AS "
              "CG_IDENTIFICACAO, A.NUMPROTOC AS EDANT_NUMPROTOCOLO, B.CODIGO AS "
              "IDVATN_NUMSEQUENCIAL, A.DATAEXEC AS EDANT_DATA, A.SITUACAO AS EDANT_SITUACAO, "
              "SUM(A.VALOREXEC) AS EDANT_VALOR FROM TCEMT_EXECDIVNTRIB A LEFT JOIN "
              "TCEMT_INSCDIVNTRIB B ON B.CODIGO = A.CODINSC LEFT JOIN DESFOR D ON D.CODIF = "
              "B.CODIF");
    // Unlike the inscriptions, an empty debtor is sent as it is, with no message.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codigo = receita.ProcuraReceitaManual(q.AsString("ESPRC_CODIGO"));
        arq.add({{"IDVATN_AnoInscricao", q.AsString("IDVATN_ANOINSCRICAO")},
                 {"IDVATN_MesInscricao", StrZero(2, q.AsString("IDVATN_MESINSCRICAO"))},
                 {"IDVATN_AnoReferencia", q.AsString("IDVATN_ANOREFERENCIA")},
                 {"ESPRC_Codigo", codigo},
                 {"CG_Identificacao", MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"))},
                 {"EDANT_NumProtocolo", q.AsString("EDANT_NUMPROTOCOLO")},
                 {"IDVATN_NumSequencial", I(q["IDVATN_NUMSEQUENCIAL"])},
                 {"EDANT_Data", D(q["EDANT_DATA"])},
                 {"EDANT_Situacao", q.AsString("EDANT_SITUACAO")},
                 {"EDANT_Valor", V(q["EDANT_VALOR"])}});
    }
    arq.fecha();
}

// Sends the tax executions, summed per inscription, debtor, date, protocol and situation.
void EXECUCAO_DIV_ATIVA_TRIBUTARIA(ExportRun& run) {
    ArquivoXML arq(run, kExecucaoTribut);
    if (!arq) return;
    ReceitaTCE receita(run);
    // The identification is the taxpayer the execution names.
    execucoes(run,
              "SELECT B.EMPRESA, EXTRACT(YEAR FROM B.DATAINSCRICAO) AS IDVAT_ANOINSCRICAO, "
              "EXTRACT(MONTH FROM B.DATAINSCRICAO) AS IDVAT_MESINSCRICAO, B.ANOREF AS "
              "IDVAT_ANOREFERENCIA, B.TIPO AS IDVAT_TIPOINSCRICAO, CAST({codigo} AS VARCHAR(13)) "
              "AS ESPRC_CODIGO, D.INSMF AS CG_IDENTIFICACAO, A.DATAEXEC AS EDAT_DATA, A.NUMPROTOC "
              "AS EDAT_NUMPROTOCOLO, A.SITUACAO AS EDAT_SITUACAO, SUM(A.VALOREXEC) AS EDAT_VALOR "
              "FROM TCEMT_EXECDIVTRIB A LEFT JOIN TCEMT_INSCDIVTRIB B ON B.CODIGO = A.CODINSC "
              "LEFT JOIN DESFOR D ON D.CODIF = A.CODIF");
    // The identification is masked per row; an empty one is not logged.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codigo = receita.ProcuraReceitaManual(q.AsString("ESPRC_CODIGO"));
        arq.add({{"IDVAT_AnoInscricao", q.AsString("IDVAT_ANOINSCRICAO")},
                 {"IDVAT_MesInscricao", StrZero(2, q.AsString("IDVAT_MESINSCRICAO"))},
                 {"IDVAT_AnoReferencia", q.AsString("IDVAT_ANOREFERENCIA")},
                 {"ESPRC_Codigo", codigo},
                 {"IDVAT_TipoInscricao", q.AsString("IDVAT_TIPOINSCRICAO")},
                 {"CG_Identificacao", MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"))},
                 {"EDAT_NumProtocolo", q.AsString("EDAT_NUMPROTOCOLO")},
                 {"EDAT_Data", D(q["EDAT_DATA"])},
                 {"EDAT_Situacao", q.AsString("EDAT_SITUACAO")},
                 {"EDAT_Valor", V(q["EDAT_VALOR"])}});
    }
    arq.fecha();
}

// Sends the non-tax inscriptions of the period. The inscription is table A here, so the revenue
// code is A.CODRE and the expansion is Arrecadacao rather than Baixa.
void INSCRICAO_DIV_ATIVA_NAO_TRIBUT(ExportRun& run) {
    ArquivoXML arq(run, kInscricaoNaoTribut);
    if (!arq) return;
    ReceitaTCE receita(run);
    fb::Params params;
    const std::string quando = periodo(run, "A.DATAINSCRICAO", true, params);
    ConsultaNiveis c;
    c.niveis(
        "SELECT A.EMPRESA, EXTRACT(YEAR FROM A.DATAINSCRICAO) AS IDVATN_ANOINSCRICAO, "
        "EXTRACT(MONTH FROM A.DATAINSCRICAO) AS IDVATN_MESINSCRICAO, A.ANOREF AS "
        "IDVATN_ANOREFERENCIA, CAST({codigo} AS VARCHAR(13)) AS ESPRC_CODIGO, B.INSMF AS "
        "CG_IDENTIFICACAO, A.PROCESSOTCE AS IDVATN_NUMPROCESSOTCE, A.DESCRICAO AS "
        "IDVATN_DESCRICAO, A.CODIGO AS IDVATN_NUMSEQUENCIAL, SUM(A.VALOR) AS IDVATN_VALOR FROM "
        "TCEMT_INSCDIVNTRIB A LEFT JOIN DESFOR B ON B.CODIF = A.CODIF{where}" +
            agrupa(9),
        "A.CODRE", Expansao::Arrecadacao, params, {quando});
    run.SQL(c.sql + kOrdemNiveis, true, c.params);

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codigo = receita.ProcuraReceitaManual(q.AsString("ESPRC_CODIGO"));
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        // The message quotes the inscription's code so the register can be found. The row is still
        // added.
        if (Empty(run.VarCPFCNPJ))
            run.Log("Código do Devedor não pode ser vazio (Código Cadastro:" +
                        q.AsString("IDVATN_NUMSEQUENCIAL") + ")",
                    "Módulo TCE - MT > Lançamento Manual > Dívida Ativa > NÃO Tributária",
                    q.RecNo());
        arq.add({{"IDVATN_AnoInscricao", q.AsString("IDVATN_ANOINSCRICAO")},
                 {"IDVATN_MesInscricao", StrZero(2, q.AsString("IDVATN_MESINSCRICAO"))},
                 {"IDVATN_AnoReferencia", q.AsString("IDVATN_ANOREFERENCIA")},
                 {"ESPRC_Codigo", codigo},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"IDVATN_NumSequencial", I(q["IDVATN_NUMSEQUENCIAL"])},
                 {"IDVATN_Valor", V(q["IDVATN_VALOR"])},
                 {"IDVATN_NumProcessoTCE", q.AsString("IDVATN_NUMPROCESSOTCE")},
                 {"IDVATN_Descricao", q.AsString("IDVATN_DESCRICAO")}});
    }
    arq.fecha();
}

// Sends the tax inscriptions of the period with no debtor or sequence, as sums.
void INSCRICAO_DIV_ATIVA_TRIBUT(ExportRun& run) {
    ArquivoXML arq(run, kInscricaoTribut);
    if (!arq) return;
    ReceitaTCE receita(run);
    fb::Params params;
    const std::string quando = periodo(run, "A.DATAINSCRICAO", true, params);
    // The inscriptions of one month, year of reference, kind and code are summed.
    ConsultaNiveis c;
    c.niveis(
        "SELECT A.EMPRESA, EXTRACT(YEAR FROM A.DATAINSCRICAO) AS IDVAT_ANOINSCRICAO, "
        "EXTRACT(MONTH FROM A.DATAINSCRICAO) AS IDVAT_MESINSCRICAO, A.ANOREF AS "
        "IDVAT_ANOREFERENCIA, A.TIPO AS IDVAT_TIPO, CAST({codigo} AS VARCHAR(13)) AS "
        "ESPRC_CODIGO, SUM(A.VALOR) AS IDVAT_VALOR FROM TCEMT_INSCDIVTRIB A{where}" +
            agrupa(6),
        "A.CODRE", Expansao::Arrecadacao, params, {quando});
    // Only six columns precede the sum, and all six are used by kOrdemNiveis.
    run.SQL(c.sql + kOrdemNiveis, true, c.params);

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codigo = receita.ProcuraReceitaManual(q.AsString("ESPRC_CODIGO"));
        // The month is padded through StrZero1, whose arguments come in the other order from the
        // StrZero calls elsewhere.
        arq.add({{"IDVAT_AnoInscricao", q.AsString("IDVAT_ANOINSCRICAO")},
                 {"IDVAT_MesInscricao", StrZero1(q.AsString("IDVAT_MESINSCRICAO"), 2)},
                 {"IDVAT_AnoReferencia", q.AsString("IDVAT_ANOREFERENCIA")},
                 {"ESPRC_Codigo", codigo},
                 {"IDVAT_TipoInscricao", q.AsString("IDVAT_TIPO")},
                 {"IDVAT_Valor", V(q["IDVAT_VALOR"])}});
    }
    arq.fecha();
}

namespace {

// The commitments that pay a public debt: budget elements 71 to 74 and 77.
const char* const kElementosDivida = "B.ELEMENTO IN ('71','72','73','74','77')";

// The month's liquidations (kind 6) or their reversals (kind 8, the value made positive).
std::string liquidacoes(const char* tipo, const char* sinal, const char* valor) {
    // The column list must keep the same 13 positions and types as pagamentos, because the four
    // selects are joined with UNION ALL. The NULL casts only fill the payment-only columns. The
    // sign picks the rows: with "<" and "A.VADEM * -1", a liquidation of -50 comes out as kind 8
    // with value 50. A value of zero is in neither kind.
    return std::string("SELECT C.EMPRESA, B.TCEMT_DIVIDA AS DVPB_NUMSEQUENCIAL, CAST(A.DATAE AS "
                       "DATE) AS MDVPB_DATA, CAST('") +
           tipo + "' AS VARCHAR(2)) AS MDVPB_TIPO, " + valor +
           " AS MDVPB_VALOR, CAST(NULL AS VARCHAR(20)) AS MDVPB_NUMPARCELA, CAST(NULL AS DATE) AS "
           "MDVPB_DATAVENCIMENTO, CAST(NULL AS VARCHAR(2)) AS ORG_CODIGO, CAST(NULL AS "
           "VARCHAR(3)) AS UNOR_CODIGO, CAST(NULL AS INTEGER) AS EMP_NUMERO, CAST(NULL AS "
           "VARCHAR(4)) AS ANOEMP, B.NEMPG AS ORDEM_EMPENHO, A.NUMSUB AS ORDEM_PARCELA FROM "
           "VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS C ON C.FICHA = "
           "B.FICHA WHERE " +
           kElementosDivida + " AND A.VADEM " + sinal + " 0 AND " + noPeriodo("A.DATAE");
}

// The month's payments (kind 4) or their reversals (kind 10, positive), per debt, date,
// instalment, due date, budget unit and commitment.
std::string pagamentos(const char* tipo, const char* sinal, const char* valor) {
    // Rows are grouped on every column except the kind, the summed value and the lowest sub-number
    // (positions 4, 5 and 13), so split payments of one instalment become one movement. EMP_NUMERO
    // and ORDEM_EMPENHO both hold the commitment number.
    return std::string("SELECT C.EMPRESA, B.TCEMT_DIVIDA AS DVPB_NUMSEQUENCIAL, CAST(A.DTLAN AS "
                       "DATE) AS MDVPB_DATA, CAST('") +
           tipo + "' AS VARCHAR(2)) AS MDVPB_TIPO, " + valor +
           " AS MDVPB_VALOR, D.PARCELA_DIVIDA AS MDVPB_NUMPARCELA, CAST(E.VENCI AS DATE) AS "
           "MDVPB_DATAVENCIMENTO, CAST(SUBSTRING(C.ORGAO FROM 1 FOR 2) AS VARCHAR(2)) AS "
           "ORG_CODIGO, C.UNIDADE AS UNOR_CODIGO, B.NEMPG AS EMP_NUMERO, CAST(EXTRACT(YEAR FROM "
           "B.DATAE) AS VARCHAR(4)) AS ANOEMP, B.NEMPG AS ORDEM_EMPENHO, MIN(A.NUMSUB) AS "
           "ORDEM_PARCELA FROM RATEIO_PAGAMENTO A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER "
           "JOIN DESDIS C ON C.FICHA = B.FICHA INNER JOIN DESSUB D ON D.PKEMP = A.PKEMP AND "
           "D.NUMSUB = A.NUMSUB INNER JOIN VIEWLIQ E ON E.PKEMP = D.PKEMP AND E.NUMSUB = D.NUMLIQ "
           "WHERE " +
           kElementosDivida + " AND A.VALOR " + sinal + " 0 AND " + noPeriodo("A.DTLAN") +
           " GROUP BY 1, 2, 3, 6, 7, 8, 9, 10, 11, 12";
}

}  // namespace

// Sends the month's liquidations, payments and their reversals for commitments of the debt
// elements.
void MOVIMENTO_DIVIDA_PUBLICA(ExportRun& run) {
    ArquivoXML arq(run, kMovimento);
    if (!arq) return;
    // The dates are those of the month in the exercise's year: the database keeps last
    // December's carried-over liquidations too. Rows of one date are put in order by kind,
    // debt, entity and commitment, so each keeps its number from run to run.
    const fb::Params mes = periodoDoMes(run);
    // Each of the four selects calls noPeriodo once, so the month's parameters are repeated four
    // times in the same order as the selects.
    fb::Params params;
    for (int i = 0; i < 4; ++i) params.insert(params.end(), mes.begin(), mes.end());
    // The kind is a VARCHAR, so the ORDER BY sorts it as text. Within one date the rows come as
    // "10", "4", "6", "8".
    run.SQL(liquidacoes("6", ">", "A.VADEM") + " UNION ALL " +
                liquidacoes("8", "<", "A.VADEM * -1") + " UNION ALL " +
                pagamentos("4", ">", "SUM(A.VALOR)") + " UNION ALL " +
                pagamentos("10", "<", "SUM(A.VALOR) * -1") + " ORDER BY 3, 4, 2, 1, 12, 13, 5",
            true, params);

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // Only kind "4" is a payment here. Payment reversals ("10") are handled like liquidations
        // and send no instalment, due date, entity, unit or commitment.
        const std::string tipo = Trim(q.AsString("MDVPB_TIPO"));
        const bool pagamento = tipo == "4";
        const std::string empenho = q.AsString("EMP_NUMERO");
        std::string parcela;
        if (pagamento) {
            const Value& lida = q.FieldByName("MDVPB_NUMPARCELA");
            // No value means the instalment is not an integer, and an empty string means it is
            // missing. Both cases are logged, and the row is added with an empty instalment.
            const std::optional<std::string> n = numeroInteiro(lida);
            if (!n)
                run.Log("O conteúdo do campo \"MDVPB_NumParcela\" (\"" + Trim(lida.asString()) +
                            "\") não é um número inteiro",
                        "Entre no Módulo Contas > Parcela > e altere a Parcela do Empenho: " +
                            empenho,
                        q.RecNo());
            else if (n->empty())
                run.Log("Número da Parcela da Divida não pode ser vazio",
                        "Entre no Módulo Contas > Parcela > e altere a Parcela do Empenho: " +
                            empenho,
                        q.RecNo());
            else
                parcela = *n;
        }
        // A commitment with no debt number is logged with the commitment to correct. The row is
        // still added.
        if (Empty(q.AsString("DVPB_NUMSEQUENCIAL")))
            run.Log("Número da Divida não pode ser vazio",
                    "Entre no Módulo Contas > Empenho > e altere o Empenho: " + empenho, q.RecNo());
        // MDVPB_NumSequencial is RecNo, the row's place in the sorted result, so a change to the
        // ORDER BY renumbers the movements. The commitment goes as StrZero(6, number), a slash and
        // its year.
        arq.add({{"DVPB_NumSequencial", I(q["DVPB_NUMSEQUENCIAL"])},
                 {"MDVPB_Data", D(q["MDVPB_DATA"])},
                 {"MDVPB_Tipo", I(Value(tipo))},
                 {"MDVPB_NumSequencial", std::to_string(q.RecNo())},
                 {"MDVPB_Valor", V(q["MDVPB_VALOR"])},
                 {"MDVPB_NumParcela", parcela},
                 {"MDVPB_DataVencimento", pagamento ? D(q["MDVPB_DATAVENCIMENTO"]) : ""},
                 {"ORG_Codigo", pagamento ? q.AsString("ORG_CODIGO") : ""},
                 {"UNOR_Codigo", pagamento ? accounting::unidade3(q.AsString("UNOR_CODIGO")) : ""},
                 {"EMP_Numero",
                  pagamento ? StrZero(6, empenho) + "/" + q.AsString("ANOEMP") : ""}});
    }
    arq.fecha();
}

// Sends the officials' debt balances dated in the month given by periodoDoMes. The query does not
// test mensal or cargaInicial.
void RESPONSAVEL_SALDO_DIVIDA(ExportRun& run) {
    ArquivoXML arq(run, kResponsavelSaldo);
    if (!arq) return;
    fb::Params params = periodoDoMes(run);
    // The officials belong to no entity: every one is sent.
    run.SQL("SELECT " + identificacaoResponsavel("TR") +
                " AS RESP_IDENTIFICRESPONSAVEL, B.TIPO_RESP AS TRESP_CODIGO, B.TIPO_ATIV AS "
                "RESPPA_TIPO, B.DATA_REF AS RESPPA_DATA, B.ORG_CODIGO, A.CODIGO AS "
                "RSD_NUMSEQUENCIAL, A.DATASALDO AS RSD_DATASALDO, A.ORIGEM_DIVIDA AS "
                "RSD_DESCRICAOORIGEMDIVIDA, A.VALOR AS RSD_VALOR FROM TCEMT_RESPDIV A INNER JOIN "
                "TCEMT_RESPATIV B ON B.CODIGO = A.CODATIV LEFT JOIN TCEMT_RESP TR ON "
                "TR.PESS_MATRICULA = B.PESS_MATRICULA WHERE " +
                noPeriodo("A.DATASALDO") + " ORDER BY A.CODIGO",
            false, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The identification read is replaced by what ValidarRESP_IdentificResponsavel returns for
        // it.
        const std::string identificacao = ValidarRESP_IdentificResponsavel(
            run, q.AsString("RESP_IDENTIFICRESPONSAVEL"), "RESPONSAVEL");
        arq.add({{"RESP_IdentificResponsavel", identificacao},
                 {"TRESP_Codigo", q.AsString("TRESP_CODIGO")},
                 {"RESPPA_Tipo", q.AsString("RESPPA_TIPO")},
                 {"RESPPA_Data", D(q["RESPPA_DATA"])},
                 {"ORG_Codigo", q.AsString("ORG_CODIGO")},
                 {"RSD_NumSequencial", I(q["RSD_NUMSEQUENCIAL"])},
                 {"RSD_DataSaldo", D(q["RSD_DATASALDO"])},
                 {"RSD_DescricaoOrigemDivida", q.AsString("RSD_DESCRICAOORIGEMDIVIDA")},
                 {"RSD_Valor", V(q["RSD_VALOR"])}});
    }
    arq.fecha();
}

// Registers all ten exporters under their file names.
void registerDivida() {
    // std::call_once runs the lambda a single time, even when several threads call registerDivida
    // together. Later calls do nothing.
    static std::once_flag once;
    std::call_once(once, [] {
        // Each pair holds a name and a pointer to an exporter taking ExportRun&, so all entries
        // share one type and the initializer list can be deduced.
        for (auto [name, exporter] : {
                 std::pair{"BAIXA_DIV_ATIVA_NAO_TRIBUT", &BAIXA_DIV_ATIVA_NAO_TRIBUT},
                 std::pair{"BAIXA_DIV_ATIVA_TRIBUT", &BAIXA_DIV_ATIVA_TRIBUT},
                 std::pair{"DIVIDA_PUBLICA", &DIVIDA_PUBLICA},
                 std::pair{"DIVIDA_PUBLICA_SALDO", &DIVIDA_PUBLICA_SALDO},
                 std::pair{"EXECUCAO_DIV_ATIVA_NAO_TRIBUT", &EXECUCAO_DIV_ATIVA_NAO_TRIBUT},
                 std::pair{"EXECUCAO_DIV_ATIVA_TRIBUTARIA", &EXECUCAO_DIV_ATIVA_TRIBUTARIA},
                 std::pair{"INSCRICAO_DIV_ATIVA_NAO_TRIBUT", &INSCRICAO_DIV_ATIVA_NAO_TRIBUT},
                 std::pair{"INSCRICAO_DIV_ATIVA_TRIBUT", &INSCRICAO_DIV_ATIVA_TRIBUT},
                 std::pair{"MOVIMENTO_DIVIDA_PUBLICA", &MOVIMENTO_DIVIDA_PUBLICA},
                 std::pair{"RESPONSAVEL_SALDO_DIVIDA", &RESPONSAVEL_SALDO_DIVIDA},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::procurement
