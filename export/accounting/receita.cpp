/*
 * Builds the court's revenue XML files (forecast, revenue collected in bank accounts and in the
 * cash, the cancellations of each, and ledger reimbursements) and two reconciliations of the
 * budget modules against the ledger. Each exporter opens its ArquivoXML and returns at once when
 * it tests false, loads its query into run.CdsGeral through run.SQL, walks that cursor with
 * Incrementar adding one record per row, and ends with fecha. The revenue exporters pass each
 * entity code through a ReceitaTCE and, in four of them, skip rows whose key, built on the
 * converted code, was already written. The forecast and bank exporters run FazAnaliseDeducao
 * first, so RD.COD_TCE is rewritten before their deduction branch reads it.
 */
#include "export/accounting/receita.h"

#include <fmt/format.h>

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "data/errors.h"
#include "data/funcoes.h"
#include "export/accounting/banco_contabil.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"
#include "export/engine/run_driver.h"

namespace aplicmt::accounting {

using engine::registerLayout;

// The account set is queried on the first call only, so each ReceitaTCE (one per exporter) reads
// CONPLA_TCE once. codre is overwritten whether or not the account is found.
bool ReceitaTCE::DEVOLVE_CODRE(std::string& codre) {
    // An empty optional means not loaded yet, which is distinct from a loaded set that happens to
    // be empty.
    if (!contas_) {
        contas_.emplace();
        for (const auto& r :
             run_.db().Conexao().query("SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '4%'"))
            contas_->insert(RTrim(r[0].asString()));
    }

    // Only the digits are kept, so "1112.02.00.00" gives "1112020000" and then the account "4" +
    // "1112020000" = "41112020000". For digits "95112" the "951" branch gives "4972" + "12" =
    // "497212".
    const std::string digitos = OnlyDigit(codre);
    std::string conta;
    if (digitos.starts_with("951"))
        conta = "4972" + digitos.substr(3, 10);
    else if (digitos.starts_with("95"))
        conta = "497" + digitos.substr(2, 10);
    else
        conta = "4" + digitos.substr(0, 10);
    // Short accounts are padded on the right to 11 characters, so "497212" becomes "49721200000".
    // Longer ones stay as they are: the "951" branch can reach 14 characters and will then never
    // match an 11-character BALCO.
    if (conta.size() < 11) conta.append(11 - conta.size(), '0');

    const bool achou = contas_->count(conta) != 0;
    // On a match the account minus its leading "4" goes to AchaCODRE, so a "95..." code continues
    // as "97...". Otherwise the raw digits go.
    codre = AchaCODRE(achou ? conta.substr(1) : digitos);
    return achou;
}

// The conversion runs on a copy, and the lookup in ESPECIFICACAO_RECEITA is made with the
// converted code. Either failure logs against the current row of CdsGeral.
std::string ReceitaTCE::ProcuraReceitaManual(std::string_view codre) {
    std::string codigo(codre);
    const bool convertido = DEVOLVE_CODRE(codigo);
    // The second test runs only when the conversion found the account, because the ||
    // short-circuits.
    if (!convertido ||
        run_.ArqAplicIndex("ESPECIFICACAO_RECEITA", {"ESPRC_CODIGO"}).find({codigo}).empty()) {
        // An error, although its text says otherwise: the file is withheld.
        run_.Advertencia = false;
        run_.Log("ADVERTÊNCIA: Cód. Receita \"" + codigo +
                     "\"  não foi encontrado na tabela de ESPECIFICACAO_RECEITA do sistema APLIC.",
                 "Verifique a conta utilizada. Se for uma conta inválida para o aplic tente "
                 "parametriza-la em Configurações > Receitas > Aba Todas as Receitas. Encontre a "
                 "conta inválida e troque-a por uma valida. (Verifique tambem as contas de "
                 "dedução desta mesma tela na Aba Deduções)",
                 run_.CdsGeral.RecNo());
    }
    // The converted text is returned even when it was logged, so the caller still writes a record
    // with it.
    return codigo;
}

// Whatever the run holds is bound as the prefix of STARTING WITH, so the queries split revenue
// from deductions on it. "95" is used only when that string is empty.
Value codRecDeduz(const ExportRun& run) {
    return Value(run.CodRecDeduz.empty() ? std::string("95") : run.CodRecDeduz);
}

namespace {

// One column per line, in file order, as the court's layout lists them.
// clang-format off
const Layout& kPrevisaoReceita = registerLayout("PREVISAO_RECEITA.XML", {
    Column::text("ESPRC_Codigo", 16),
    Column::text("PVRC_MesReferencia", 2),
    Column::text("PVRC_Valor", 17),
    Column::integer("PVRC_TipoPrevisao"),
    Column::text("DRIDS_Codigo", 1),
    Column::text("DRGRP_Codigo", 1),
    Column::text("DRESP_Codigo", 2),
    Column::text("DESTREC_Codigo", 6),
    Column::text("DESTREC_OUTRO", 60),
});

// The names given to arq.add below repeat these spellings exactly, casing included (DESTREC_CODIGO
// here, DESTREC_Codigo elsewhere).
const Layout& kReceitaArrecadadaBco = registerLayout("RECEITA_ARRECADADA_BCO.XML", {
    Column::text("ESPRC_Codigo", 16),
    Column::text("RCARB_Data", 10),
    Column::text("BCO_Codigo", 3),
    Column::text("AGN_Codigo", 10),
    Column::text("CCBCO_Numero", 16),
    Column::text("CCBCO_Tipo", 1),
    Column::text("RCARB_ValBanco", 17),
    Column::text("DRIDS_Codigo", 1),
    Column::text("DRGRP_Codigo", 1),
    Column::text("DRESP_Codigo", 2),
    Column::text("DESTREC_CODIGO", 6),
    Column::text("DESTREC_OUTRO", 60),
});

const Layout& kReceitaArrecadadaOutros = registerLayout("RECEITA_ARRECADADA_OUTROS.XML", {
    Column::text("ESPRC_Codigo", 16),
    Column::text("RCARO_Data", 10),
    Column::integer("RCARO_Tipo"),
    Column::text("RCARO_Valor", 17),
    Column::text("DRIDS_Codigo", 1),
    Column::text("DRGRP_Codigo", 1),
    Column::text("DRESP_Codigo", 2),
    Column::text("DESTREC_CODIGO", 6),
    Column::text("DESTREC_Outro", 60),
});

const Layout& kAnulacaoBco = registerLayout("ANULACAO_ESTORNO_REC_ARREC_BCO.XML", {
    Column::text("ESPRC_Codigo", 16),
    Column::text("RCARB_Data", 10),
    Column::text("BCO_Codigo", 3),
    Column::text("AGN_Codigo", 10),
    Column::text("CCBCO_Numero", 16),
    Column::text("CCBCO_Tipo", 1),
    Column::text("AERAB_Tipo", 1),
    Column::text("AERAB_Data", 10),
    Column::integer("AERAB_NumSequencial"),
    Column::text("AERAB_Valor", 17),
    Column::text("AERAB_Motivo", 120),
    Column::text("BCO_CodigoCredora", 3),
    Column::text("AGN_CodigoCredora", 10),
    Column::text("CCBCO_NumeroCredora", 16),
    Column::text("CCBCO_TipoCredora", 1),
    Column::text("DRIDS_CODIGO", 1),
    Column::text("DRGRP_Codigo", 1),
    Column::text("DRESP_Codigo", 2),
    Column::text("DESTREC_Codigo", 6),
});

const Layout& kAnulacaoOtr = registerLayout("ANULACAO_ESTORNO_REC_ARREC_OTR.XML", {
    Column::text("ESPRC_Codigo", 16),
    Column::text("RCARO_Data", 10),
    Column::integer("RCARO_Tipo"),
    Column::text("AERAO_Tipo", 1),
    Column::text("AERAO_Data", 10),
    Column::text("AERAO_Valor", 17),
    Column::text("AERAO_Motivo", 120),
    Column::text("DRIDS_Codigo", 1),
    Column::text("DRGRP_Codigo", 1),
    Column::text("DRESP_Codigo", 2),
    Column::text("DESTREC_Codigo", 6),
});

const Layout& kReceitaRessarcimento = registerLayout("RECEITA_RESSARCIMENTO.XML", {
    Column::text("ECTCE_Codigo", 11),
    Column::text("MCC_Data", 10),
    Column::text("TMC_Codigo", 1),
    Column::integer("RR_NumSequencial"),
    Column::integer("RR_TipoRessarcimento"),
    Column::text("CG_IDENTIFICACAO", 20),
    Column::text("RR_NumProcesso", 14),
    Column::text("RR_Valor", 17),
});
// clang-format on

Decimal decimal(const Value& v) {
    // A NULL, such as a SUM over no rows or a missing column value, counts as zero.
    return v.isNull() ? Decimal{0, 2} : v.asDecimal();
}

Decimal absoluto(const Decimal& d) {
    return d.isNegative() ? -d : d;
}

// Used as the code expression of the collection queries: RT.CODRE_ORIGEM when the revenue table
// gives one, otherwise the posting's own code (also when the LEFT JOIN to RECTAB finds nothing).
const char* const kCodigoReceita = "COALESCE(RT.CODRE_ORIGEM, B.CODRE)";
// Revenue collected, and negative postings of a code beginning with 9.
const char* const kSinal =
    " AND ((CAST(A.VAREC AS NUMERIC(14,2)) > 0 AND B.CODRE NOT LIKE '9%') OR "
    "(B.CODRE LIKE '9%' AND A.VAREC < 0))";

// `a` is the alias of the table that holds the source columns. A NULL FONRO becomes "000000" and
// FONRO "12" becomes "000012", always 6 characters.
std::string fontes(std::string_view a) {
    return fmt::format(
        "{0}.FONINDUSO AS DRIDS_CODIGO, {0}.FONGRUPO AS DRGRP_CODIGO, "
        "{0}.FONCODIGO AS DRESP_CODIGO, CAST(LPAD(COALESCE({0}.FONRO, '0'), 6, "
        "'0') AS VARCHAR(6)) AS DESTREC_CODIGO",
        a);
}
// The query must also join FONRO as FO. Only FONRO '999999' gets a description, which falls back
// to 'OUTROS'; every other source gets an empty string.
std::string destrecOutro(std::string_view a) {
    return fmt::format(
        "CASE WHEN {}.FONRO = '999999' THEN COALESCE(TRIM(TRAILING FROM FO.DESCRICAO), 'OUTROS') "
        "ELSE CAST('' AS VARCHAR(1)) END AS DESTREC_OUTRO",
        a);
}

// The keys of the records already in a file: a row whose key is there is skipped.
class Chaves {
  public:
    // Every value is followed by the separator 0x1F, so ("ab","c") and ("a","bc") give different
    // keys. Returns true only the first time a key is offered.
    bool nova(std::initializer_list<std::string_view> valores) {
        std::string k;
        for (std::string_view v : valores) (k += v) += '\x1f';
        return vistas_.insert(std::move(k)).second;
    }

  private:
    std::unordered_set<std::string> vistas_;
};

// Runs inside the caller's transaction, so it counts after the UPDATE of FazAnaliseDeducao and
// before the commit.
void deducoesSemParametrizacao(ExportRun& run, fb::Transaction& tx) {
    // The prefix comes first in params, matching the ? that precedes the entity clause appended by
    // filtroEntidade.
    fb::Params params{codRecDeduz(run)};
    const std::string sql =
        "SELECT COUNT(*) FROM RECORC_DEDUCOES RD INNER JOIN RECORC RO ON RO.FICHA = RD.FICHA "
        "WHERE RD.CODRE STARTING WITH ? AND RD.COD_TCE IS NULL" +
        engine::filtroEntidade(run, "RO.EMPRESA", params);
    const auto r = tx.query(sql, params);
    // COUNT(*) always returns one row, so front() is there even when nothing matches.
    if (r.front()[0].asInt() > 0)
        run.Log("Deduções de Receita esta sem parametrização e é necessário.",
                "Configurações > Receitas", 0);
}

}  // namespace

// Only rows whose trimmed COD_TCE is exactly 16 characters are touched, and the result is 13
// characters, so a second run changes nothing.
void FazAnaliseDeducao(ExportRun& run) {
    fb::Transaction tx = run.db().Conexao().begin();
    // Characters 1, 3, 5, 7, then 9-10, 12-13 and 15-16: "1.1.1.2.02.00.00" becomes "1112" + ".02"
    // + ".00" + ".00" = "1112.02.00.00".
    tx.execute(
        "UPDATE RECORC_DEDUCOES RD SET RD.COD_TCE = SUBSTRING(RD.COD_TCE FROM 1 FOR 1)||"
        "SUBSTRING(RD.COD_TCE FROM 3 FOR 1)||SUBSTRING(RD.COD_TCE FROM 5 FOR 1)||"
        "SUBSTRING(RD.COD_TCE FROM 7 FOR 1)||'.'||SUBSTRING(RD.COD_TCE FROM 9 FOR 2)||'.'||"
        "SUBSTRING(RD.COD_TCE FROM 12 FOR 2)||'.'||SUBSTRING(RD.COD_TCE FROM 15 FOR 2) "
        "WHERE CHAR_LENGTH(TRIM(TRAILING FROM RD.COD_TCE)) = 16");
    // The check comes before commit, so a failure in the UPDATE or the count leaves the table
    // unchanged.
    deducoesSemParametrizacao(run, tx);
    tx.commit();
}

// FIRST 1 makes this an existence test: one log line however many postings lack NLANC_ANULA. Codes
// starting with 9 and EXTRA postings are left out.
void VerificaReceitaAnulacaoDesconto(ExportRun& run, std::string_view tipo) {
    std::string sql =
        "SELECT FIRST 1 A.NLANC FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
        "INNER JOIN DESCON C ON C.CONTA = A.CONTA WHERE B.CODRE NOT LIKE '9%' AND A.VAREC < 0 "
        "AND B.EXTRA = 'N' AND A.NLANC_ANULA IS NULL AND ";
    // Accounts under 3111 are the cash and all others are banks, the same split the cancellation
    // queries use.
    sql += tipo == "BANCO" ? "C.BALCO NOT LIKE '3111%'" : "C.BALCO LIKE '3111%'";
    sql += " AND " + noPeriodo("A.DTLAN");
    // The two period dates are bound before anything filtroEntidade adds, in the order of the ? in
    // the text.
    fb::Params params = periodoDoMes(run);
    sql += engine::filtroEntidade(run, "B.EMPRESA", params);
    if (!run.db().Conexao().query(sql, params).empty())
        run.Log(
            "Existem Lançamentos sem referencia de Anulação. Necessário referencia-los para "
            "que o gerador entenda para qual lançamento esta anulação pertence. ",
            "Configurações > Receitas > Aba Receitas de Anulação e Desconto.", 0);
}

// Writes one record per converted code and set of sources for the month, or month "00" when the
// folder is ORCAMENTO. In that case the yearly total RO.TOTOR is used instead of a month column.
void PREVISAO_RECEITA(ExportRun& run) {
    ArquivoXML arq(run, kPrevisaoReceita);
    if (!arq) return;
    // Must run before the deduction branch below reads RD.COD_TCE in its 13-character form.
    FazAnaliseDeducao(run);
    ReceitaTCE receita(run);

    const bool orcamento = run.TipoPasta == "ORCAMENTO";
    const std::string mes = orcamento ? std::string("00") : run.Mes;
    // The month's column of PREREC: "V" and the month's name, a fixed list.
    const std::string valor =
        orcamento ? std::string("RO.TOTOR")
                  : "PR.V" + Upper(MesExtenso(static_cast<int>(mesReferencia(run).asInt())));
    // An empty month name leaves just "PR.V", so an unknown month stops the run here instead of
    // producing invalid SQL.
    if (valor == "PR.V") throw ConversionError("Mês de referência inválido: \"" + run.Mes + "\"");
    // The text ends with "SUM(" so that each branch supplies its own summed column and closes it
    // with ") AS VALOR".
    const std::string colunas = "SELECT CAST({codigo} AS VARCHAR(13)) AS ESPRC_CODIGO, " +
                                fontes("RO") + ", " + destrecOutro("RO") + ", SUM(";
    // Each branch has its own params list, because the revenue branch needs the deduction prefix
    // ahead of its entity filter and the deduction branch has no ? before its own.
    fb::Params receitaParams{codRecDeduz(run)}, deducaoParams;
    const std::string receitaEntidade = engine::filtroEntidade(run, "RO.EMPRESA", receitaParams);
    const std::string deducaoEntidade = engine::filtroEntidade(run, "RO.EMPRESA", deducaoParams);
    ConsultaNiveis c;
    // The revenue branch drops codes starting with the deduction prefix, which are reported
    // through RECORC_DEDUCOES in the second branch. agrupa receives 6, the number of columns ahead
    // of the SUM.
    c.niveis(colunas + valor +
                 ") AS VALOR FROM PREREC PR INNER JOIN RECTAB RT ON RT.CODRE = PR.CODRE "
                 "LEFT JOIN RECORC RO ON RO.CODRE = RT.CODRE LEFT JOIN FONRO FO ON FO.FONRO = "
                 "RO.FONRO WHERE NOT (RO.CODRE STARTING WITH ?)" +
                 receitaEntidade + "{condicao}" + agrupa(6),
             "COALESCE(RT.CODRE_ORIGEM, RT.CODRE)", Expansao::Previsao, receitaParams);
    c.niveis(colunas +
                 "RD.VALOR) AS VALOR FROM RECORC_DEDUCOES RD INNER JOIN RECORC RO ON RO.FICHA = "
                 "RD.FICHA LEFT JOIN FONRO FO ON FO.FONRO = RO.FONRO WHERE 1 = 1" +
                 deducaoEntidade + "{condicao}" + agrupa(6),
             "RD.COD_TCE", Expansao::Previsao, deducaoParams);
    // Positions 1 to 5 are the code and the four source columns built by fontes.
    run.SQL(c.sql + " ORDER BY 1,2,3,4,5", false, c.params);

    // An empty forecast is logged as required, and the file is still closed through fecha before
    // returning.
    if (run.CdsGeral.RecordCount() == 0) {
        run.Log("Previsão de Receita esta sem lançamento e é necessário.",
                "Orçamento > Cronograma > Previsão de Arrecadação", 0);
        arq.fecha();
        return;
    }
    Chaves chaves;
    int ignoradas = 0;
    // The loop's step is Incrementar, so a continue still moves the cursor on.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codigo = receita.ProcuraReceitaManual(q.AsString("ESPRC_CODIGO"));
        const Decimal v = decimal(q.FieldByName("VALOR"));
        // Budget rows are type 1. Otherwise the sign chooses the type and the value is written
        // unsigned: -150.00 gives type "3" with 150.00, and 150.00 gives type "2".
        const std::string tipo = orcamento ? "1" : v.isNegative() ? "3" : "2";
        const Fontes f = fontesDaLinha(q);
        // mes is the same on every row, so two entity codes that convert to the same court code
        // with the same sources keep only the first row, and each skip is counted on the step
        // text.
        if (!chaves.nova({codigo, mes, f.iduso, f.grupo, f.codigo, f.destinacao})) {
            run.observer().stepText(std::to_string(++ignoradas) +
                                    " Conta Ignorada duplicada - Conta: " + codigo);
            continue;
        }
        arq.add({{"ESPRC_Codigo", Ret("S", codigo, 16)},
                 {"PVRC_MesReferencia", Ret("S", mes, 2)},
                 {"PVRC_Valor", V(absoluto(v))},
                 {"PVRC_TipoPrevisao", tipo},
                 {"DRIDS_Codigo", f.iduso},
                 {"DRGRP_Codigo", f.grupo},
                 {"DRESP_Codigo", f.codigo},
                 {"DESTREC_Codigo", f.destinacao},
                 {"DESTREC_OUTRO", Ret("S", q.FieldByName("DESTREC_OUTRO"), 60)}});
    }
    arq.fecha();
}

// Bank collections: postings on accounts outside 3111, summed per entity, date, bank account and
// code, plus the deductions posted through FICHADEDUZ.
void RECEITA_ARRECADADA_BCO(ExportRun& run) {
    ArquivoXML arq(run, kReceitaArrecadadaBco);
    if (!arq) return;
    FazAnaliseDeducao(run);
    ReceitaTCE receita(run);

    const std::string colunas =
        "SELECT B.EMPRESA, A.DTLAN AS RCARB_DATA, C.BANCO AS BCO_CODIGO, C.AGENCIA AS "
        "AGN_CODIGO, C." +
        contaCorrenteSQL(run) + " AS CCBCO_NUMERO, " + tipoContaSQL("C") +
        " AS CCBCO_TIPO, CAST({codigo} AS VARCHAR(13)) AS ESPRC_CODIGO, " + fontes("B") + ", " +
        destrecOutro("B") + ", SUM(A.VAREC) AS RCARB_VALBANCO ";
    // The cash accounts (3111) are excluded from both branches; they go to
    // RECEITA_ARRECADADA_OUTROS.
    const std::string periodo = noPeriodo("A.DTLAN") + " AND NOT C.BALCO LIKE '3111%'";
    const fb::Params mes = periodoDoMes(run);
    fb::Params deducaoParams = mes;
    const std::string deducaoEntidade = engine::filtroEntidade(run, "B.EMPRESA", deducaoParams);
    ConsultaNiveis c;
    // The params follow the ? order: the prefix in STARTING WITH, then the two period dates.
    // agrupa receives 12, the columns ahead of the SUM.
    c.niveis(colunas +
                 "FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA LEFT JOIN RECTAB RT ON "
                 "RT.CODRE = B.CODRE INNER JOIN DESCON C ON C.CONTA = A.CONTA LEFT JOIN FONRO FO "
                 "ON FO.FONRO = B.FONRO WHERE B.EXTRA = 'N' AND NOT (B.CODRE STARTING WITH ?)" +
                 kSinal + " AND " + periodo + "{condicao}" + agrupa(12),
             kCodigoReceita, Expansao::Arrecadacao, {codRecDeduz(run), mes[0], mes[1]});
    // The deduction rows reach RECEIT through A.FICHADEDUZ, and their code is RD.COD_TCE.
    // deducaoParams holds the period dates followed by the entity filter values.
    c.niveis(colunas +
                 "FROM RECEIT A INNER JOIN RECORC_DEDUCOES RD ON RD.FICHA = A.FICHADEDUZ INNER "
                 "JOIN RECDIS B ON B.FICHA = RD.FICHA LEFT JOIN RECORC RO ON RO.FICHA = RD.FICHA "
                 "LEFT JOIN FONRO FO ON FO.FONRO = RO.FONRO INNER JOIN DESCON C ON C.CONTA = "
                 "A.CONTA WHERE " +
                 periodo + deducaoEntidade + "{condicao}" + agrupa(12),
             "RD.COD_TCE", Expansao::Arrecadacao, deducaoParams);
    // By position: EMPRESA, ESPRC_CODIGO, bank, branch, account number, account type, then date.
    run.SQL(c.sql + " ORDER BY 1,7,3,4,5,6,2", true, c.params);

    Chaves chaves;
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codigo = receita.ProcuraReceitaManual(q.AsString("ESPRC_CODIGO"));
        const std::string tipo = AchaTipoContaContabil(q.AsString("CCBCO_TIPO"));
        const Decimal v = decimal(q.FieldByName("RCARB_VALBANCO"));
        // Only codes not starting with 9 are warned about; kSinal makes 9-codes negative by
        // design. Either way the value is written unsigned: -200.00 is logged and then written as
        // 200.00.
        if (!codigo.starts_with("9") && v.isNegative()) {
            run.Advertencia = true;
            run.Log("ADVERTÊNCIA: Cód. Receita \"" + codigo + "\" - Valor: \"" +
                        FormatFloat("#,#00.00", v) + "\" com valor Negativo.",
                    "Este valor sera incluido como positivo e feito uma devolução em outro xml.",
                    q.RecNo());
        }
        const std::string data = Ret("D", q.FieldByName("RCARB_DATA"), 10);
        const std::string banco = Ret("S", q.FieldByName("BCO_CODIGO"), 3);
        const std::string agencia = Ret("S", q.FieldByName("AGN_CODIGO"), 10);
        const std::string conta = Ret("S", q.FieldByName("CCBCO_NUMERO"), 16);
        const Fontes f = fontesDaLinha(q);
        // The key uses the converted code and the converted account type, so rows that differ only
        // before conversion are merged into the first.
        if (!chaves.nova({codigo, data, banco, agencia, conta, tipo, f.iduso, f.grupo, f.codigo,
                          f.destinacao}))
            continue;
        arq.add({{"ESPRC_Codigo", Ret("S", codigo, 16)},
                 {"RCARB_Data", data},
                 {"BCO_Codigo", banco},
                 {"AGN_Codigo", agencia},
                 {"CCBCO_Numero", conta},
                 {"CCBCO_Tipo", tipo},
                 {"RCARB_ValBanco", V(absoluto(v))},
                 {"DRIDS_Codigo", f.iduso},
                 {"DRGRP_Codigo", f.grupo},
                 {"DRESP_Codigo", f.codigo},
                 {"DESTREC_CODIGO", f.destinacao},
                 {"DESTREC_OUTRO", Ret("S", q.FieldByName("DESTREC_OUTRO"), 60)}});
    }
    arq.fecha();
}

// Cash collections (accounts 3111) for the month. No deduction branch is used here, so
// FazAnaliseDeducao is not needed. agrupa receives 9, the columns ahead of the SUM.
void RECEITA_ARRECADADA_OUTROS(ExportRun& run) {
    ArquivoXML arq(run, kReceitaArrecadadaOutros);
    if (!arq) return;
    ReceitaTCE receita(run);

    ConsultaNiveis c;
    c.niveis(
        "SELECT DISTINCT B.EMPRESA, {nivel} AS TIPO, A.DTLAN AS RCARB_DATA, CAST({codigo} "
        "AS VARCHAR(13)) AS CODRE, " +
            fontes("B") + ", " + destrecOutro("B") +
            ", SUM(A.VAREC) AS RCARB_VALBANCO FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA "
            "= A.FICHA INNER JOIN DESCON C ON C.CONTA = A.CONTA INNER JOIN RECTAB RT ON "
            "RT.CODRE = B.CODRE LEFT JOIN FONRO FO ON FO.FONRO = B.FONRO WHERE B.EXTRA = "
            "'N' AND C.BALCO LIKE '3111%'" +
            kSinal + " AND " + noPeriodo("A.DTLAN") + "{condicao}" + agrupa(9),
        kCodigoReceita, Expansao::Arrecadacao, periodoDoMes(run));
    run.SQL(c.sql, true, c.params);

    Chaves chaves;
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codigo = receita.ProcuraReceitaManual(q.AsString("CODRE"));
        const std::string data = Ret("D", q.FieldByName("RCARB_DATA"), 10);
        const Fontes f = fontesDaLinha(q);
        // RCARO_Tipo is always "1", so the constant only keeps the key in the file's column order.
        if (!chaves.nova({codigo, data, "1", f.iduso, f.grupo, f.codigo, f.destinacao})) continue;
        const Decimal v = decimal(q.FieldByName("RCARB_VALBANCO"));
        // Codes starting with 9 sum to a negative total under kSinal and are written unsigned
        // (-80.00 gives 80.00). Other totals come only from positive postings and are written as
        // they are.
        arq.add({{"ESPRC_Codigo", Ret("S", codigo, 16)},
                 {"RCARO_Data", data},
                 {"RCARO_Tipo", "1"},
                 {"RCARO_Valor", V(codigo.starts_with("9") ? absoluto(v) : v)},
                 {"DRIDS_Codigo", f.iduso},
                 {"DRGRP_Codigo", f.grupo},
                 {"DRESP_Codigo", f.codigo},
                 {"DESTREC_CODIGO", f.destinacao},
                 {"DESTREC_Outro", Ret("S", q.FieldByName("DESTREC_OUTRO"), 60)}});
    }
    arq.fecha();
}

// Bank cancellations: negative postings A that name the posting D they cancel, with the total of
// A's values turned positive through * -1. agrupa receives 19, the columns ahead of the SUM.
void ANULACAO_ESTORNO_REC_ARREC_BCO(ExportRun& run) {
    ArquivoXML arq(run, kAnulacaoBco);
    if (!arq) return;
    ReceitaTCE receita(run);

    // The bank and account are those of the cancelled posting D.
    const std::string conta = "C." + contaCorrenteSQL(run);
    const std::string tipoConta = tipoContaSQL("C");
    ConsultaNiveis c;
    c.niveis(
        "SELECT DISTINCT B.EMPRESA, D.DTLAN AS RCARB_DATA, C.BANCO AS BCO_CODIGO, "
        "C.AGENCIA AS AGN_CODIGO, " +
            tipoConta +
            " AS CCBCO_TIPO, '1' AS AERAB_TIPO, C.BANCO AS BCO_CODIGOCREDORA, C.AGENCIA AS "
            "AGN_CODIGOCREDORA, " +
            conta + " AS CCBCO_NUMERO, " + conta + " AS CCBCO_NUMEROCREDORA, " + tipoConta +
            " AS CCBCO_TIPOCREDORA, A.DTLAN AS AERAB_DATA, A.NLANC AS AERAB_NUMSEQUENCIAL, "
            "A.HISTO AS AERAB_MOTIVO, CAST({codigo} AS VARCHAR(13)) AS ESPRC_CODIGO, " +
            fontes("B") +
            ", SUM(A.VAREC) * -1 AS RCARB_VALBANCO FROM RECEIT A INNER JOIN RECDIS B ON "
            "B.FICHA = A.FICHA INNER JOIN RECTAB RT ON RT.CODRE = B.CODRE LEFT JOIN RECEIT D "
            "ON D.NLANC = A.NLANC_ANULA INNER JOIN DESCON C ON C.CONTA = D.CONTA WHERE "
            "B.EXTRA = 'N' AND NOT C.BALCO LIKE '3111%' AND A.VAREC < 0 AND A.NLANC_ANULA IS "
            "NOT NULL AND " +
            noPeriodo("A.DTLAN") + "{condicao}" + agrupa(19),
        kCodigoReceita, Expansao::Arrecadacao, periodoDoMes(run));
    run.SQL(c.sql + " ORDER BY 1,15,3,4,9,2", true, c.params);
    // This runs its own query through the connection instead of run.SQL, after the cursor has been
    // loaded, and it logs the month's unlinked cancellations even when this file has rows.
    VerificaReceitaAnulacaoDesconto(run, "BANCO");

    Chaves chaves;
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codigo = receita.ProcuraReceitaManual(q.AsString("ESPRC_CODIGO"));
        const std::string tipo = AchaTipoContaContabil(q.AsString("CCBCO_TIPO"));
        const std::string aerabTipo = Ret("S", q.FieldByName("AERAB_TIPO"), 1);
        // The query selects '1' for AERAB_TIPO. Only an AERAB_TIPO of "3" would blank the creditor
        // columns below.
        const bool credora = aerabTipo != "3";
        const std::string data = Ret("D", q.FieldByName("RCARB_DATA"), 10);
        const std::string banco = Ret("S", q.FieldByName("BCO_CODIGO"), 3);
        const std::string agencia = Ret("S", q.FieldByName("AGN_CODIGO"), 10);
        const std::string numero = Ret("S", q.FieldByName("CCBCO_NUMERO"), 16);
        const std::string dataAnulacao = Ret("D", q.FieldByName("AERAB_DATA"), 10);
        const std::string sequencial = Ret("I", q.FieldByName("AERAB_NUMSEQUENCIAL"), 0);
        // The key has no source columns, so two rows that differ only in their sources keep just
        // the first.
        if (!chaves.nova(
                {codigo, data, banco, agencia, numero, tipo, aerabTipo, dataAnulacao, sequencial}))
            continue;
        const Fontes f = fontesDaLinha(q);
        // Reads a creditor column only when credora holds; otherwise it leaves the field empty.
        auto seCredora = [&](const char* coluna, int largura) {
            return credora ? Ret("S", q.FieldByName(coluna), largura) : std::string();
        };
        // Two cancelling postings of -50.00 and -25.00 in one group sum to -75.00, and * -1 makes
        // that 75.00, which is written as it is.
        arq.add({{"ESPRC_Codigo", Ret("S", codigo, 16)},
                 {"RCARB_Data", data},
                 {"BCO_Codigo", banco},
                 {"AGN_Codigo", agencia},
                 {"CCBCO_Numero", numero},
                 {"CCBCO_Tipo", tipo},
                 {"AERAB_Tipo", aerabTipo},
                 {"AERAB_Data", dataAnulacao},
                 {"AERAB_NumSequencial", sequencial},
                 {"AERAB_Valor", V(decimal(q.FieldByName("RCARB_VALBANCO")))},
                 {"AERAB_Motivo", Ret("S", q.FieldByName("AERAB_MOTIVO"), 120)},
                 {"BCO_CodigoCredora", seCredora("BCO_CODIGOCREDORA", 3)},
                 {"AGN_CodigoCredora", seCredora("AGN_CODIGOCREDORA", 10)},
                 {"CCBCO_NumeroCredora", seCredora("CCBCO_NUMEROCREDORA", 16)},
                 {"CCBCO_TipoCredora",
                  credora ? AchaTipoContaContabil(q.AsString("CCBCO_TIPOCREDORA")) : std::string()},
                 {"DRIDS_CODIGO", f.iduso},
                 {"DRGRP_Codigo", f.grupo},
                 {"DRESP_Codigo", f.codigo},
                 {"DESTREC_Codigo", f.destinacao}});
    }
    arq.fecha();
}

// Cash cancellations: the cancelled posting D must sit on a 3111 account. The type and reason are
// fixed texts.
void ANULACAO_ESTORNO_REC_ARREC_OTR(ExportRun& run) {
    ArquivoXML arq(run, kAnulacaoOtr);
    if (!arq) return;
    ReceitaTCE receita(run);

    // Unlike the bank file, RCARB_DATA is the date of the cancelling posting and AERAO_DATA
    // that of the cancelled one.
    ConsultaNiveis c;
    c.niveis(
        "SELECT DISTINCT B.EMPRESA, A.DTLAN AS RCARB_DATA, D.DTLAN AS AERAO_DATA, "
        "CAST({codigo} AS VARCHAR(13)) AS CODRE, " +
            fontes("B") +
            ", SUM(A.VAREC) * -1 AS RCARB_VALBANCO FROM RECEIT A INNER JOIN RECDIS B ON "
            "B.FICHA = A.FICHA LEFT JOIN RECTAB RT ON RT.CODRE = B.CODRE LEFT JOIN RECEIT D "
            "ON D.NLANC = A.NLANC_ANULA INNER JOIN DESCON C ON C.CONTA = D.CONTA WHERE "
            "B.EXTRA = 'N' AND C.BALCO LIKE '3111%' AND A.NLANC_ANULA IS NOT NULL AND " +
            noPeriodo("A.DTLAN") + "{condicao}" + agrupa(8),
        kCodigoReceita, Expansao::Arrecadacao, periodoDoMes(run));
    // Ordered by EMPRESA, the cancelling date, then the cancelled date.
    run.SQL(c.sql + " ORDER BY 1,2,3", true, c.params);
    VerificaReceitaAnulacaoDesconto(run, "CAIXA");

    // No Chaves here: every grouped row becomes a record.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codigo = receita.ProcuraReceitaManual(q.AsString("CODRE"));
        const Fontes f = fontesDaLinha(q);
        arq.add({{"ESPRC_Codigo", Ret("S", codigo, 16)},
                 {"RCARO_Data", Ret("D", q.FieldByName("RCARB_DATA"), 10)},
                 {"RCARO_Tipo", "1"},
                 {"AERAO_Tipo", "1"},
                 {"AERAO_Data", Ret("D", q.FieldByName("AERAO_DATA"), 10)},
                 {"AERAO_Valor", V(decimal(q.FieldByName("RCARB_VALBANCO")))},
                 {"AERAO_Motivo", "ANULAÇÃO DE RECEITA NO CAIXA "},
                 {"DRIDS_Codigo", f.iduso},
                 {"DRGRP_Codigo", f.grupo},
                 {"DRESP_Codigo", f.codigo},
                 {"DESTREC_Codigo", f.destinacao}});
    }
    arq.fecha();
}

// Reimbursements come from the ledger table CONDIA_TCE on the accounts 4192106... and
// 419329951..., summed per account and movement type. The ECTCE code is BALCO cut to 11
// characters.
void RECEITA_RESSARCIMENTO(ExportRun& run) {
    ArquivoXML arq(run, kReceitaRessarcimento);
    if (!arq) return;

    // With CheckData31 every entry of the month is dated on its last day: the date is then
    // the same on every row and is filled here rather than selected.
    const bool dataDoLancamento = !run.CheckData31;
    std::string sql = "SELECT A.UG AS EMPRESA, CAST(A.BALCO AS VARCHAR(11)) AS ECTCE_CODIGO, ";
    if (dataDoLancamento) sql += "A.DATAE AS MCC_DATA, ";
    // IE 34 is tested before ESTORNO, so an IE 34 reversal is still "3". agrupa receives 8 columns
    // with MCC_DATA and 7 without it.
    sql +=
        "CASE WHEN A.IE = 34 THEN '3' WHEN A.ESTORNO = 'S' THEN '6' ELSE '2' END AS "
        "TMC_CODIGO, '0' AS RR_NUMSEQUENCIAL, '3' AS RR_TIPORESSARCIMENTO, '' AS "
        "CG_IDENTIFICACAO, '' AS RR_NUMPROCESSO, COALESCE(SUM(CAST(A.CREDI AS "
        "NUMERIC(18,2))),0) AS RR_VALOR FROM CONDIA_TCE A WHERE A.IE IN (33,32,10,4,34) AND "
        "((A.BALCO LIKE '4192106%') OR (A.BALCO LIKE '419329951%')) AND " +
        noPeriodo("A.DATAE") + agrupa(dataDoLancamento ? 8 : 7);
    run.SQL(sql, true, periodoDoMes(run));

    const int mes = static_cast<int>(mesReferencia(run).asInt());
    // The day comes from run.Dia when it is set, otherwise from PegaDia for the month and year. It
    // is joined with "/" to the run's month and year text as given.
    const std::string fimDoMes =
        (run.Dia.empty() ? PegaDia(mes, static_cast<int>(Value(run.Ano).asInt())) : run.Dia) + "/" +
        run.Mes + "/" + run.Ano;
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // Selected dates have their '.' separators replaced by '/', so dd.mm.yyyy becomes
        // dd/mm/yyyy, which matches the form of fimDoMes.
        arq.add({{"ECTCE_Codigo", Ret("S", q.FieldByName("ECTCE_CODIGO"), 11)},
                 {"MCC_Data",
                  dataDoLancamento ? SubstituiChar(q.AsString("MCC_DATA"), U'.', U'/') : fimDoMes},
                 {"TMC_Codigo", Ret("S", q.FieldByName("TMC_CODIGO"), 1)},
                 {"RR_NumSequencial", Ret("I", q.FieldByName("RR_NUMSEQUENCIAL"), 0)},
                 {"RR_TipoRessarcimento", Ret("I", q.FieldByName("RR_TIPORESSARCIMENTO"), 0)},
                 {"CG_IDENTIFICACAO", MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"))},
                 {"RR_NumProcesso", Ret("S", q.FieldByName("RR_NUMPROCESSO"), 14)},
                 {"RR_Valor", V(decimal(q.FieldByName("RR_VALOR")))}});
    }
    arq.fecha();
}

// ---- the reconciliations

namespace {

// Any text Date::parse rejects stops the reconciliation with a ConversionError instead of
// comparing over a wrong period.
Value dataDoPeriodo(const std::string& texto) {
    const auto d = Date::parse(texto);
    if (!d) throw ConversionError("Data do período inválida: \"" + texto + "\"");
    return Value(*d);
}

// The two totals over the period, rounded to cents; equal, true. Otherwise the warning box
// with `cabecalho` and both totals, and false.
// Each query takes the period's two dates and ends where the entity column is compared.
struct Total {
    std::string_view sql;
    std::string_view entidade;  // the query's entity column
};

// Both totals are always computed before comparing. Each one parses the two dates again and builds
// its own params, with the dates first, then the entity filter values.
bool confronta(ExportRun& run, const std::string& inicio, const std::string& fim,
               Total orcamentario, Total razao, std::string_view cabecalho) {
    auto total = [&](const Total& t) {
        fb::Params params{dataDoPeriodo(inicio), dataDoPeriodo(fim)};
        const std::string sql =
            std::string(t.sql) + engine::filtroEntidade(run, t.entidade, params);
        const auto r = run.consulta(sql, params);
        // No row or a NULL SUM counts as 0.00. Rounding to 2 places before == keeps differences
        // below a cent from failing the check.
        return Arredonda_decimal(2, r.empty() ? Decimal{0, 2} : decimal(r.front()[0]));
    };
    const Decimal contas = total(orcamentario);
    const Decimal diario = total(razao);
    // For example, 1000.00 against 998.50 shows both in the box, each on its own line after the
    // header, followed by 75 dashes, and returns false.
    if (contas == diario) return true;
    run.ui().show(MessageBox{"Atenção", BoxIcon::Warning,
                             std::string(cabecalho) +
                                 "MÓDULO CONTAS           = " + FormatFloat("#,##0.00", contas) +
                                 "\r" + "MÓDULO DIÁRIO-APLIC = " + FormatFloat("#,##0.00", diario) +
                                 "\r" + std::string(75, '-')});
    return false;
}

}  // namespace

// The budget side is every non-EXTRA revenue posting. The ledger side is credits minus debits on
// accounts starting with 4 or 9, without IE 33 and 34.
bool CONFRONTA_RECEITA_CONTAS_CONDIA_TCE(ExportRun& run, const std::string& inicio,
                                         const std::string& fim) {
    return confronta(
        run, inicio, fim,
        {"SELECT SUM(RECEIT.VAREC) AS TOTAL FROM RECEIT INNER JOIN RECDIS ON RECDIS.FICHA = "
         "RECEIT.FICHA WHERE RECEIT.DTLAN >= ? AND RECEIT.DTLAN <= ? AND RECDIS.EXTRA = 'N'",
         "RECDIS.EMPRESA"},
        {"SELECT SUM(CREDI) - SUM(DEBIT) AS TOTAL FROM CONDIA_TCE WHERE DATAE >= ? AND DATAE <= "
         "? AND (BALCO LIKE '4%' OR BALCO LIKE '9%') AND IE NOT IN (33,34)",
         "UG"},
        "Receitas orçamentárias lançadas no periodo não estão atualizadas no diário Razão.\r"
        "Efetue novamente no diário razão os lançamentos de rotina do periodo!\r\r"
        "-----------TOTAL ORÇAMENTÁRIO DE RECEITAS------------------\r");
}

// Only commitments of the five listed TPEM kinds with a nonzero value are compared against the
// credits of accounts 82221..., without IE 33, 34, 1 and 2.
bool CONFRONTA_DESPESA_CONTAS_CONDIA_TCE(ExportRun& run, const std::string& inicio,
                                         const std::string& fim) {
    return confronta(
        run, inicio, fim,
        {"SELECT SUM(DESPES.VADEM) AS TOTAL FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA = "
         "DESPES.FICHA WHERE DESPES.DATAE >= ? AND DESPES.DATAE <= ? AND DESDIS.EXTRA = 'N' AND "
         "DESPES.TPEM IN ('OR','GL','ES','AD','AN') AND DESPES.VADEM <> 0",
         "DESDIS.EMPRESA"},
        {"SELECT SUM(CREDI) AS TOTAL FROM CONDIA_TCE WHERE DATAE >= ? AND DATAE <= ? AND BALCO "
         "LIKE '82221%' AND IE NOT IN (33,34,1,2)",
         "UG"},
        "Despesas orçamentárias (OR,GL,ES,AD,AN) lançadas no periodo não estão atualizadas no "
        "diário Razão. \rEfetue novamente no diário razão os lançamentos de rotina do periodo!"
        "\r\r-----------TOTAL ORÇAMENTÁRIO DE DESPESAS EMPENHADAS-------\r");
}

// Stores plain function pointers in the driver, which holds no state of this file.
void instalaConfrontos(engine::RunDriver& driver) {
    driver.CONFRONTA_RECEITA_CONTAS_CONDIA_TCE = &CONFRONTA_RECEITA_CONTAS_CONDIA_TCE;
    driver.CONFRONTA_DESPESA_CONTAS_CONDIA_TCE = &CONFRONTA_DESPESA_CONTAS_CONDIA_TCE;
}

// The six names are the keys under which the exporters are registered; each maps to the function
// of the same name.
void registerReceita() {
    static std::once_flag once;
    // call_once makes repeated or concurrent calls register each exporter a single time.
    std::call_once(once, [] {
        for (auto [name, exporter] : {
                 std::pair{"PREVISAO_RECEITA", &PREVISAO_RECEITA},
                 std::pair{"RECEITA_ARRECADADA_BCO", &RECEITA_ARRECADADA_BCO},
                 std::pair{"RECEITA_ARRECADADA_OUTROS", &RECEITA_ARRECADADA_OUTROS},
                 std::pair{"ANULACAO_ESTORNO_REC_ARREC_BCO", &ANULACAO_ESTORNO_REC_ARREC_BCO},
                 std::pair{"ANULACAO_ESTORNO_REC_ARREC_OTR", &ANULACAO_ESTORNO_REC_ARREC_OTR},
                 std::pair{"RECEITA_RESSARCIMENTO", &RECEITA_RESSARCIMENTO},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::accounting
