/*
 * Builds the planning files of the export: programmes, projects and activities, budget
 * allocations, the budget, plan and guideline laws with their changes, credit authorisations, and
 * the strategic plan's objectives, initiatives, goals, indicators and follow-ups. Each layout is
 * registered at static initialisation with its columns in file order. Every exporter opens an
 * ArquivoXML for its layout and returns when it converts to false. Most then run one query through
 * run.SQL into run.CdsGeral, walk it with Incrementar and add a row per record before fecha.
 * Monthly runs bind the period's values in the same order as the ? marks in the SQL text, and law
 * numbers pass through a per-exporter Leis cache.
 */
#include "export/accounting/planejamento.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>

#include "data/config.h"
#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "data/packet/reader.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"

namespace aplicmt::accounting {

using engine::registerLayout;

namespace {

// One column per line, in file order, as the court's layout lists them.
// clang-format off
const Layout& kPrograma = registerLayout("PROGRAMA.XML", {
    Column::text("PRG_Codigo", 4),
    Column::text("PRG_Descricao", 120),
    Column::text("PRG_Objetivo", 255),
    Column::text("PRG_ValorFinanceiro", 17),
    Column::integer("TPRG_Codigo"),
    Column::text("LEI_Numero", 10),
});

// PRAT_Numero is written through StrZero(5, ...) by every exporter here that fills it, so the
// five-character width is always filled.
const Layout& kProjetoAtividade = registerLayout("PROJETO_ATIVIDADE.XML", {
    Column::text("PRAT_Numero", 5),
    Column::text("PRG_Codigo", 4),
    Column::text("TPRAT_Codigo", 1),
    Column::text("PRAT_Descricao", 120),
    Column::text("PRAT_Objetivo", 255),
    Column::text("ORG_Codigo", 2),
    Column::text("PRUM_Codigo", 10),
});

// The four source columns DRIDS_Codigo to DESTREC_CODIGO are filled from fontesDaLinha, not
// straight from the query. DESTREC_OUTRO carries text only for the destination '999999'.
const Layout& kDotacao = registerLayout("DOTACAO.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("FN_Codigo", 2),
    Column::text("SFN_Codigo", 3),
    Column::text("PRG_Codigo", 4),
    Column::text("PRAT_Numero", 5),
    Column::text("CTEC_Codigo", 1),
    Column::text("NDESP_Codigo", 1),
    Column::text("MDAP_Codigo", 2),
    Column::text("ELDE_Codigo", 2),
    Column::text("SELDE_Codigo", 2),
    Column::text("DOT_MesCriacao", 2),
    Column::text("DOT_ValorOrcado", 17),
    Column::text("DOT_CodigoResumido", 51),
    Column::integer("DOT_NivelDetalhamento"),
    Column::text("DRIDS_Codigo", 1),
    Column::text("DRGRP_Codigo", 1),
    Column::text("DRESP_Codigo", 2),
    Column::text("DESTREC_CODIGO", 6),
    Column::text("DESTREC_OUTRO", 60),
});

const Layout& kLoa = registerLayout("LOA.XML", {
    Column::text("LOA_AnoExercicio", 4),
    Column::text("LOA_PercARO", 6),
    Column::text("LOA_PercCredSup", 6),
    Column::text("LEI_Numero", 10),
});

// The action column is spelled PRAT_NUMERO here, unlike the other layouts. PPA adds it with
// exactly this spelling.
const Layout& kPpa = registerLayout("PPA.XML", {
    Column::text("FN_Codigo", 2),
    Column::text("SFN_Codigo", 3),
    Column::text("PRG_Codigo", 4),
    Column::text("PPA_Exercicio", 4),
    Column::text("PRAT_NUMERO", 5),
    Column::text("PPA_ValorMetaFinanceira", 17),
    Column::text("PPA_ValorMetaFisica", 17),
    Column::text("LEI_Numero", 10),
});

const Layout& kLdo = registerLayout("LDO.XML", {
    Column::text("PRG_Codigo", 4),
    Column::text("FN_Codigo", 2),
    Column::text("SFN_Codigo", 3),
    Column::text("PRAT_Numero", 5),
    Column::text("LDO_ValorMetaFinanceira", 17),
    Column::text("LDO_ValorMetaFisica", 17),
    Column::text("LEI_Numero", 10),
});

// PPAEX_Competencia is an integer column, and PPA_EXECUCAO writes the month without its leading
// zero.
const Layout& kPpaExecucao = registerLayout("PPA_EXECUCAO.XML", {
    Column::text("FN_Codigo", 2),
    Column::text("SFN_Codigo", 3),
    Column::text("PRG_Codigo", 4),
    Column::text("PRAT_Numero", 5),
    Column::text("PPA_Exercicio", 4),
    Column::integer("PPAEX_Competencia"),
    Column::text("PPAEX_PercMetaFinanceira", 6),
    Column::text("PPAEX_PercMetaFisica", 6),
});

// alteracoes fills this layout through the prefix ALTPPA_. It sets PPA_Exercicio after the row is
// added, because only the plan's changes carry a plan year.
const Layout& kAlteracaoPpa = registerLayout("ALTERACAO_PPA.XML", {
    Column::text("FN_Codigo", 2),
    Column::text("SFN_Codigo", 3),
    Column::text("PRG_Codigo", 4),
    Column::text("PPA_Exercicio", 4),
    Column::text("PRAT_Numero", 5),
    Column::text("ALTPPA_Data", 10),
    Column::text("ALTPPA_TipoMetaFinanceira", 1),
    Column::text("ALTPPA_TipoMetaFisica", 1),
    Column::text("ALTPPA_ValorMetaFinanceira", 17),
    Column::text("ALTPPA_ValorMetaFisica", 17),
    Column::text("LEI_Numero", 10),
});

// Same shape as ALTERACAO_PPA without PPA_Exercicio. alteracoes is called with exercicio false for
// it.
const Layout& kAlteracaoLdo = registerLayout("ALTERACAO_LDO.XML", {
    Column::text("FN_Codigo", 2),
    Column::text("SFN_Codigo", 3),
    Column::text("PRG_Codigo", 4),
    Column::text("PRAT_Numero", 5),
    Column::text("ALTLDO_Data", 10),
    Column::text("ALTLDO_TipoMetaFinanceira", 1),
    Column::text("ALTLDO_TipoMetaFisica", 1),
    Column::text("ALTLDO_ValorMetaFinanceira", 17),
    Column::text("ALTLDO_ValorMetaFisica", 17),
    Column::text("LEI_Numero", 10),
});

const Layout& kAlteracaoLoa = registerLayout("ALTERACAO_LOA.XML", {
    Column::text("LOA_AnoExercicio", 4),
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("PRAT_Numero", 5),
    Column::text("CTEC_Codigo", 1),
    Column::text("NDESP_Codigo", 1),
    Column::text("MDAP_Codigo", 2),
    Column::text("ELDE_Codigo", 2),
    Column::text("SELDE_Codigo", 2),
    Column::text("FN_Codigo", 2),
    Column::text("SFN_Codigo", 3),
    Column::text("PRG_Codigo", 4),
    Column::text("AORC_Data", 10),
    Column::text("LEI_Numero", 10),
    Column::text("DECR_Numero", 10),
    Column::text("ALTLOA_TipoAlteracao", 1),
    Column::text("ALTLOA_TipoRecursos", 1),
    Column::text("ALTLOA_Valor", 17),
    Column::text("DRIDS_CODIGO", 1),
    Column::text("DRGRP_CODIGO", 1),
    Column::text("DRESP_CODIGO", 2),
    Column::text("DESTREC_CODIGO", 6),
});

const Layout& kAutorizacaoAberturaCredito = registerLayout("AUTORIZACAO_ABERTURA_CREDITO.XML", {
    Column::text("LEI_Numero", 10),
    Column::text("ABC_Tipo", 1),
    Column::text("ABC_ValorAutorizado", 17),
});

const Layout& kPlanoEstrategicoPpa = registerLayout("PLANO_ESTRATEGICO_PPA.XML", {
    Column::text("LEI_Numero", 10),
    Column::integer("PLNEPPA_Tipo"),
});

const Layout& kPlanoEstrategicoObjetivo = registerLayout("PLANO_ESTRATEGICO_OBJETIVO.XML", {
    Column::text("OBJ_Codigo", 4),
    Column::text("OBJ_Descricao", 255),
    Column::text("PRG_Codigo", 4),
});

const Layout& kPlanoEstratObjetOrgao = registerLayout("PLANO_ESTRAT_OBJET_ORGAO.XML", {
    Column::text("OBJ_Codigo", 4),
    Column::text("ORG_Codigo", 2),
});

const Layout& kPlanoEstrategicoIniciativa = registerLayout("PLANO_ESTRATEGICO_INICIATIVA.XML", {
    Column::text("OBJ_Codigo", 4),
    Column::text("INIC_Codigo", 4),
    Column::text("INIC_Descricao", 255),
    Column::text("PESS_Matricula", 10),
});

const Layout& kIniciativaProjetoAtividade = registerLayout("INICIATIVA_PROJETO_ATIVIDADE.XML", {
    Column::text("PRAT_Numero", 5),
    Column::text("PRG_Codigo", 4),
    Column::text("OBJ_Codigo", 4),
    Column::text("INIC_Codigo", 4),
});

const Layout& kPlanoEstrategicoMeta = registerLayout("PLANO_ESTRATEGICO_META.XML", {
    Column::text("OBJ_Codigo", 4),
    Column::text("META_Codigo", 4),
    Column::text("META_Descricao", 255),
    Column::text("META_DataFinal", 10),
    Column::text("META_UnidadeMedida", 60),
    Column::text("META_Quantidade", 17),
    Column::text("PESS_Matricula", 10),
});

const Layout& kPlanoEstrategicoIndicador = registerLayout("PLANO_ESTRATEGICO_INDICADOR.XML", {
    Column::text("PRG_Codigo", 4),
    Column::text("IND_Codigo", 4),
    Column::text("IND_Descricao", 255),
    Column::text("IND_UnidadeMedida", 60),
    Column::text("IND_IndiceInicial", 17),
    Column::text("IND_IndiceDesejado", 17),
});

const Layout& kPlanoEstratIndicInic = registerLayout("PLANO_ESTRAT_INDIC_INIC.XML", {
    Column::text("PRG_Codigo", 4),
    Column::text("IND_Codigo", 4),
    Column::text("OBJ_Codigo", 4),
    Column::text("INIC_Codigo", 4),
});

const Layout& kProgramaCategoriaEconomica = registerLayout("PROGRAMA_CATEGORIA_ECONOMICA.XML", {
    Column::text("PRG_Codigo", 4),
    Column::text("CTEC_Codigo", 1),
    Column::text("PRGCTEC_AnoReferenciaInicio", 4),
    Column::text("PRGCTEC_AnoReferenciaFim", 4),
    Column::text("PRGCTEC_Valor", 17),
});

// Width 21 is exactly the length of the name built in PLANO_ESTRAT_OBJET_ACOMPANHAM. For example,
// PEOA_ plus 202312 plus _ plus 00003 plus .PDF gives 5 + 6 + 1 + 5 + 4 characters.
const Layout& kPlanoEstratObjetAcompanham = registerLayout("PLANO_ESTRAT_OBJET_ACOMPANHAM.XML", {
    Column::text("OBJ_Codigo", 4),
    Column::integer("PEOA_MesCompetencia"),
    Column::text("PEOA_NomeArqPDF", 21),
});

const Layout& kPlanoEstratMetaAcompanham = registerLayout("PLANO_ESTRAT_META_ACOMPANHAM.XML", {
    Column::text("OBJ_Codigo", 4),
    Column::text("META_Codigo", 4),
    Column::text("PEMA_Competencia", 2),
    Column::text("PEMA_QtdeAtual", 17),
});

const Layout& kPlanoEstratIndicAcompanham = registerLayout("PLANO_ESTRAT_INDIC_ACOMPANHAM.XML", {
    Column::text("PRG_Codigo", 4),
    Column::text("IND_Codigo", 4),
    Column::text("PEIA_MesCompetencia", 2),
    Column::text("PEIA_IndiceAtual", 17),
});
// clang-format on

// The law reference of VerificaLEI, asked once per law, year, nature and entity of the file:
// a repeated question would only repeat the same log entry.
class Leis {
  public:
    explicit Leis(ExportRun& run) : run_(run) {}
    // On a miss, VerificaLEI is called once and its answer is stored in feitas_. On a hit, the
    // stored string is returned without calling it again. tipo and natureza are copied into
    // std::string, so the key owns its text after the caller's views are gone.
    std::string operator()(std::string_view tipo, const std::string& lei, std::string_view natureza,
                           const std::string& empresa, const std::string& ano) {
        auto chave = std::make_tuple(std::string(tipo), lei, std::string(natureza), empresa, ano);
        auto it = feitas_.find(chave);
        if (it == feitas_.end())
            it = feitas_
                     .emplace(std::move(chave),
                              run_.VerificaLEI(tipo, lei, true, natureza, empresa, ano))
                     .first;
        return it->second;
    }

  private:
    // Held by reference, so a Leis must not outlive the run it was built from. Each exporter
    // builds its own on the stack, which also means the cache is emptied between exporters.
    ExportRun& run_;
    // Keyed by tipo, lei, natureza, empresa and ano in that order. Two calls that differ only in
    // the entity or the law's year get separate entries and separate VerificaLEI calls.
    std::map<std::tuple<std::string, std::string, std::string, std::string, std::string>,
             std::string>
        feitas_;
};

// The first and the last day of the month of reference, as DESPESA_NIVEL takes them.
fb::Params diasDoMes(const ExportRun& run) {
    // Starts from the month's period and moves only its second value back by one day through the
    // date's serial number. For example, an end of 01/04 becomes 31/03, and the start is kept as
    // it is.
    fb::Params p = periodoDoMes(run);
    p[1] = Value(Date::fromSerial(p[1].asDate().serial() - 1));
    return p;
}

// The programme's name, objective, kind and plan law, joined to a set that has the
// programme as PROGRAMA.
std::string colunasPrograma(std::string_view de) {
    // The text ends with a comma after ANOLEI, so the caller must append the value column and the
    // FROM clause. `de` only qualifies EMPRESA and PROGRAMA; TP and PC come from planoDoPrograma.
    // TPRG_CODIGO is '1' only for CLASSIF '1' and '2' for anything else, null included. The
    // objective is right-trimmed and cut to 255 characters, the width of PRG_Objetivo.
    const std::string d(de);
    return "SELECT DISTINCT " + d + ".EMPRESA, " + d +
           ".PROGRAMA AS PRG_CODIGO, TP.NOME AS PRG_DESCRICAO, "
           "CAST(SUBSTRING(TRIM(TRAILING FROM TP.OBJETIVO) FROM 1 FOR 255) AS VARCHAR(255)) AS "
           "PRG_OBJETIVO, "
           "CASE WHEN TP.CLASSIF = '1' THEN '1' ELSE '2' END AS TPRG_CODIGO, "
           "PC.LEI AS LEI_NUMERO, EXTRACT(YEAR FROM PC.DTLEI) AS ANOLEI, ";
}

std::string planoDoPrograma() {
    // The first join reads DR.PROGRAMA literally, so the set placed before it must carry the alias
    // DR. The inner join drops programmes missing from TABPROGRAMA. The two left joins keep a
    // programme with no plan row, giving it a null LEI_NUMERO and ANOLEI.
    return " INNER JOIN TABPROGRAMA TP ON TP.PROGRAMA = DR.PROGRAMA "
           "LEFT JOIN PPA_PROGRAMA PP ON PP.PROGRAMA = TP.PROGRAMA "
           "LEFT JOIN PPA_CADASTRO PC ON PC.CODLEI = PP.CODLEI";
}

}  // namespace

// Both branches group the budget per company and programme in a derived table DR before the plan
// tables are joined. The value column is therefore computed once per programme, and the DISTINCT
// removes the repeats that several plan rows bring.
void PROGRAMA(ExportRun& run) {
    ArquivoXML arq(run, kPrograma);
    if (!arq) return;
    // The budget is summed per programme before the plan's rows are joined: a programme in
    // two plan rows still has its budget once.
    if (mensal(run)) {
        // Each allocation's change of the month once, however many plan rows the programme has.
        fb::Params params = diasDoMes(run);
        // The parameters follow the order of the ? marks. The two values from diasDoMes feed
        // DESPESA_NIVEL(?, ?), and the month's period that follows feeds noPeriodo on PC.DTLEI at
        // the end of the text.
        for (Value& v : periodoDoMes(run)) params.push_back(std::move(v));
        // Only programmes with a non-zero ALTDO in the month reach the outer select, and the WHERE
        // on PC.DTLEI keeps those whose plan law date falls in the period. The value is the
        // programme's whole DESORC budget plus the month's change. For example, DOTAC summing to
        // 1000.00 and ALTDO to 250.00 gives 1250.00, and a programme without DESORC rows gives
        // just its 250.00 through the COALESCE.
        run.SQL(colunasPrograma("DR") +
                    "COALESCE((SELECT SUM(Z.DOTAC) FROM DESORC Z WHERE Z.PROGRAMA = DR.PROGRAMA "
                    "AND Z.EMPRESA = DR.EMPRESA), 0) + DR.ALTDO AS PRG_VALORFINANCEIRO "
                    "FROM (SELECT DD.EMPRESA, DD.PROGRAMA, SUM(DN.ALTDO) AS ALTDO "
                    "FROM DESPESA_NIVEL(?, ?) DN INNER JOIN DESDIS DD ON DD.FICHA = DN.FICHA "
                    "WHERE DN.ALTDO <> 0 GROUP BY 1, 2) DR" +
                    planoDoPrograma() + " WHERE " + noPeriodo("PC.DTLEI"),
                true, params);
    } else {
        // Annual: every programme with DESORC rows, valued at its summed DOTAC, without date
        // filter.
        run.SQL(colunasPrograma("DR") +
                    "DR.DOTAC AS PRG_VALORFINANCEIRO FROM (SELECT EMPRESA, PROGRAMA, "
                    "SUM(DOTAC) AS DOTAC FROM DESORC GROUP BY 1, 2) DR" +
                    planoDoPrograma(),
                true);
    }
    Leis leis(run);
    // q refers to run.CdsGeral itself, and Incrementar advances that dataset. The loop ends when
    // the query's own Eof is reached.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // Both checks only log, with the record number. The row is still added below, so an empty
        // name or objective reaches the file as empty text.
        if (Empty(q.AsString("PRG_OBJETIVO")))
            run.Log("Objetivo do Programa não pode ser vazio",
                    "Módulo Orçamento > Despesa > Metas e Indicadores ", q.RecNo());
        if (Empty(q.AsString("PRG_DESCRICAO")))
            run.Log("Nome do Programa não pode ser vazio",
                    "Módulo Orçamento > Despesa > Tabela da Despesa", q.RecNo());
        // The programme's law is checked against the company of the row and the law's own year,
        // with an empty nature. Equal programmes of one plan law share a single VerificaLEI call
        // through the cache.
        const std::string lei =
            leis("PPA", q.AsString("LEI_NUMERO"), "", q.AsString("EMPRESA"), q.AsString("ANOLEI"));
        // The value goes through V, and the kind goes through Ret with "I" and 0, so the integer
        // column receives the CASE result '1' or '2' formatted by that helper.
        arq.add({{"PRG_Codigo", q.AsString("PRG_CODIGO")},
                 {"PRG_Descricao", q.AsString("PRG_DESCRICAO")},
                 {"PRG_Objetivo", q.AsString("PRG_OBJETIVO")},
                 {"PRG_ValorFinanceiro", V(q.FieldByName("PRG_VALORFINANCEIRO"))},
                 {"TPRG_Codigo", Ret("I", q.FieldByName("TPRG_CODIGO"), 0)},
                 {"LEI_Numero", lei}});
    }
    arq.fecha();
}

void PROJETO_ATIVIDADE(ExportRun& run) {
    ArquivoXML arq(run, kProjetoAtividade);
    if (!arq) return;
    // The fragment starts at " AS PRG_CODIGO", so each query puts its own programme column just
    // before it: DESDIS's in the monthly branch and PPA_PROGRAMA's in the annual one. A.PROJATIV
    // is selected twice, once as PRAT_NUMERO and once bare for PRUM_Codigo. TPRAT_CODIGO maps the
    // kinds '1' and '2' to themselves and anything else, null included, to '9'.
    const std::string colunas =
        " AS PRG_CODIGO, SUBSTRING(A.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, A.EMPRESA, "
        "A.PROJATIV AS PRAT_NUMERO, CASE WHEN B.TIPO = '1' THEN '1' WHEN B.TIPO = '2' THEN '2' "
        "ELSE '9' END AS TPRAT_CODIGO, B.NOME AS PRAT_DESCRICAO, B.NOME AS PRAT_OBJETIVO, "
        "A.PROJATIV ";
    // Monthly, an allocation counts only when it has DESALD movements, has no DESORC row, and its
    // project or activity was inserted within the period.
    if (mensal(run))
        // Projects and activities created in the month for allocations outside the budget.
        run.SQL("SELECT DISTINCT A.PROGRAMA" + colunas +
                    "FROM DESDIS A INNER JOIN TABPROJATIV B ON B.PROJATIV = A.PROJATIV "
                    "INNER JOIN DESALD C ON C.FICHA = A.FICHA WHERE NOT EXISTS (SELECT 1 "
                    "FROM DESORC Z WHERE Z.FICHA = A.FICHA) AND " +
                    noPeriodo("B.DT_INSERIR"),
                true, periodoDoMes(run));
    else
        run.SQL("SELECT DISTINCT C.PROGRAMA" + colunas +
                    "FROM PPA_ACOES A INNER JOIN TABPROJATIV B ON B.PROJATIV = A.PROJATIV "
                    "INNER JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG",
                true);
    // Only an annual run treats an empty result as an error. It logs with record 0 and returns
    // before any row is added. A monthly month without new projects simply writes nothing.
    if (!mensal(run) && run.CdsGeral.RecordCount() == 0) {
        run.Log("Projeto Atividade esta sem lançamento e é necessário.",
                "PPA > Programas > Programas - Metas - Ações", 0);
        return;
    }
    // PRAT_Numero is zero-padded to five characters; for example, "12" is written as "00012".
    // PRUM_Codigo receives the same code unpadded.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"PRAT_Numero", StrZero(5, q.AsString("PRAT_NUMERO"))},
                 {"PRG_Codigo", q.AsString("PRG_CODIGO")},
                 {"TPRAT_Codigo", q.AsString("TPRAT_CODIGO")},
                 {"PRAT_Descricao", q.AsString("PRAT_DESCRICAO")},
                 {"PRAT_Objetivo", q.AsString("PRAT_OBJETIVO")},
                 {"ORG_Codigo", q.AsString("ORG_CODIGO")},
                 {"PRUM_Codigo", q.AsString("PROJATIV")}});
    arq.fecha();
}

void DOTACAO(ExportRun& run) {
    ArquivoXML arq(run, kDotacao);
    if (!arq) return;
    // The detail level is a subquery on CADCLI whose first true branch wins. For example, DESDOBRO
    // '01' with level 'E' yields '3', not '2', because the sub-element test comes first. DESDOBRO
    // '00' with level 'M' yields '1', and with 'E' it yields '2'. DESTREC_CODIGO falls back to
    // '000000' when FONRO is null.
    const std::string colunas =
        "SELECT A.EMPRESA, SUBSTRING(A.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, "
        "'0' || A.UNIDADE AS UNOR_CODIGO, A.FUNCAO AS FN_CODIGO, A.SUBFUNCAO AS SFN_CODIGO, "
        "A.PROGRAMA AS PRG_CODIGO, A.PROJATIV AS PRAT_NUMERO, A.CATEGORIA AS CTEC_CODIGO, "
        "A.GRUPO AS NDESP_CODIGO, A.MODALIDADE AS MDAP_CODIGO, A.ELEMENTO AS ELDE_CODIGO, "
        "A.DESDOBRO AS SELDE_CODIGO, A.FONINDUSO AS DRIDS_CODIGO, A.FONGRUPO AS DRGRP_CODIGO, "
        "A.FONCODIGO AS DRESP_CODIGO, COALESCE(A.FONRO, '000000') AS DESTREC_CODIGO, "
        "CASE WHEN A.FONRO = '999999' THEN COALESCE(TRIM(TRAILING FROM FO.DESCRICAO), 'OUTROS') "
        "ELSE CAST('' AS "
        "VARCHAR(1)) END AS "
        "DESTREC_OUTRO, "
        "(SELECT CASE WHEN (A.DESDOBRO <> '00' AND (CC.TCEMT_NIVELDETALHA <> 'M' OR "
        "CC.TCEMT_NIVELDETALHA IS NULL)) THEN '3' WHEN CC.TCEMT_NIVELDETALHA = 'M' THEN '1' "
        "WHEN CC.TCEMT_NIVELDETALHA = 'E' THEN '2' END FROM CADCLI CC) AS DOT_NIVELDETALHAMENTO, "
        "SUM(A.DOTAC) AS DOT_VALORORCADO ";
    // Groups by the first 18 select columns, which are all of them except the SUM in position 19.
    // A column added before the sum must also be added here, or the query will not group
    // correctly.
    const std::string grupo = " GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18";
    // Monthly, only allocations outside the approved budget are written. That means DESDIS rows
    // with EXTRA 'N', zero DOTAC and no DESORC row, inserted within the period, so DOT_ValorOrcado
    // sums to zero for them.
    if (mensal(run))
        // Budget allocations created in the month outside the approved budget.
        run.SQL(colunas +
                    "FROM DESDIS A LEFT JOIN FONRO FO ON FO.FONRO = A.FONRO "
                    "INNER JOIN TABPROJATIV B ON B.PROJATIV = A.PROJATIV WHERE A.EXTRA = 'N' AND "
                    "A.DOTAC = 0 AND NOT EXISTS (SELECT 1 FROM DESORC Z WHERE Z.FICHA = A.FICHA) "
                    "AND " +
                    noPeriodo("A.DT_INSERIR") + grupo,
                true, periodoDoMes(run));
    else
        run.SQL(colunas +
                    "FROM DESORC A LEFT JOIN DESDIS C ON C.FICHA = A.FICHA "
                    "LEFT JOIN FONRO FO ON FO.FONRO = A.FONRO" +
                    grupo,
                true);
    // An annual run writes "00" as the month of creation, and a monthly one writes the run's month
    // as it is held in run.Mes.
    const std::string mes = mensal(run) ? run.Mes : "00";
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The source codes written below come from this helper and not from the four raw query
        // columns.
        const Fontes f = fontesDaLinha(q);
        // The summary code is built from the fifteen raw query values in this order, before
        // unidade3 or fontesDaLinha adjust any of them. A change to that order changes every
        // DOT_CodigoResumido written.
        const std::string codigo = codigoResumido(
            {q.AsString("ORG_CODIGO"), q.AsString("UNOR_CODIGO"), q.AsString("FN_CODIGO"),
             q.AsString("SFN_CODIGO"), q.AsString("PRG_CODIGO"), q.AsString("PRAT_NUMERO"),
             q.AsString("CTEC_CODIGO"), q.AsString("NDESP_CODIGO"), q.AsString("MDAP_CODIGO"),
             q.AsString("ELDE_CODIGO"), q.AsString("SELDE_CODIGO"), q.AsString("DRIDS_CODIGO"),
             q.AsString("DRGRP_CODIGO"), q.AsString("DRESP_CODIGO"), q.AsString("DESTREC_CODIGO")});
        arq.add({{"ORG_Codigo", q.AsString("ORG_CODIGO")},
                 // "0" + a unit of three digits keeps the unit's own three.
                 {"UNOR_Codigo", unidade3(q.AsString("UNOR_CODIGO"))},
                 {"FN_Codigo", q.AsString("FN_CODIGO")},
                 {"SFN_Codigo", q.AsString("SFN_CODIGO")},
                 {"PRG_Codigo", q.AsString("PRG_CODIGO")},
                 {"PRAT_Numero", StrZero(5, q.AsString("PRAT_NUMERO"))},
                 {"CTEC_Codigo", q.AsString("CTEC_CODIGO")},
                 {"NDESP_Codigo", q.AsString("NDESP_CODIGO")},
                 {"MDAP_Codigo", q.AsString("MDAP_CODIGO")},
                 {"ELDE_Codigo", q.AsString("ELDE_CODIGO")},
                 {"SELDE_Codigo", q.AsString("SELDE_CODIGO")},
                 {"DOT_MesCriacao", mes},
                 {"DOT_ValorOrcado", V(q.FieldByName("DOT_VALORORCADO"))},
                 {"DOT_CodigoResumido", codigo},
                 {"DOT_NivelDetalhamento", Ret("I", q.FieldByName("DOT_NIVELDETALHAMENTO"), 0)},
                 {"DRIDS_Codigo", f.iduso},
                 {"DRGRP_Codigo", f.grupo},
                 {"DRESP_Codigo", f.codigo},
                 {"DESTREC_CODIGO", f.destinacao},
                 {"DESTREC_OUTRO", q.AsString("DESTREC_OUTRO")}});
    }
    arq.fecha();
}

void LOA(ExportRun& run) {
    ArquivoXML arq(run, kLoa);
    if (!arq) return;
    // LOA_PERCARO is the constant 0, and the exercise year is read from CADCLI.MEXER, not from
    // run.Ano. Without a WHERE, every PARAMORC row becomes a line of the file.
    std::string sql =
        "SELECT (SELECT CADCLI.MEXER FROM CADCLI) AS LOA_ANOEXERCICIO, 0 AS LOA_PERCARO, "
        "A.PERCE AS LOA_PERCCREDSUP, A.LEI AS LEI_NUMERO, EXTRACT(YEAR FROM A.DTLEI) AS ANOLEI "
        "FROM PARAMORC A";
    fb::Params params;
    // noMes appends its own values to params as it writes its condition, so params must be passed
    // to run.SQL with this same text.
    if (mensal(run)) {
        // The budget law that came into force in the month.
        sql += " WHERE " + noMes("A.DTVIGENCIA", run, params);
    }
    run.SQL(sql, false, params);
    Leis leis(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The budget law is checked with nature "05", an empty entity and the law's own year.
        const std::string lei =
            leis("ORCAMENTO", q.AsString("LEI_NUMERO"), "05", "", q.AsString("ANOLEI"));
        // Both percentages go through Ret with "V" and 6, matching the six-character columns.
        arq.add({{"LOA_AnoExercicio", q.AsString("LOA_ANOEXERCICIO")},
                 {"LOA_PercARO", Ret("V", q.FieldByName("LOA_PERCARO"), 6)},
                 {"LOA_PercCredSup", Ret("V", q.FieldByName("LOA_PERCCREDSUP"), 6)},
                 {"LEI_Numero", lei}});
    }
    arq.fecha();
}

void PPA(ExportRun& run) {
    ArquivoXML arq(run, kPpa);
    if (!arq) return;
    // The select list stops after PRAT_NUMERO and a comma. Each branch then adds PPA_EXERCICIO,
    // PPA_VALOR and PPA_META, followed by the fragment below.
    const std::string colunas =
        "SELECT A.EMPRESA, A.FUNCAO AS FN_CODIGO, A.SUBFUNCAO AS SFN_CODIGO, "
        "B.PROGRAMA AS PRG_CODIGO, A.PROJATIV AS PRAT_NUMERO, ";
    // The fragment ends in WHERE, so every caller must append at least one condition after it. It
    // supplies the law number and year used by Leis.
    const std::string de =
        " C.LEI AS LEI_NUMERO, EXTRACT(YEAR FROM C.DTLEI) AS ANOLEI FROM PPA_ACOES A "
        "INNER JOIN PPA_PROGRAMA B ON B.CODPROG = A.CODPROG "
        "INNER JOIN PPA_CADASTRO C ON C.CODLEI = A.CODLEI WHERE ";
    // The filter keeps only TIPO_LANC 'IN', and the CASE returns 0 for anything other than 'NV',
    // so every monthly row carries zero values. The year written is the law's year. The grouping
    // lists C.ANOINI and A.TIPO_LANC, which the select does not show.
    if (mensal(run)) {
        // The actions included by plan laws of the month: their amounts go with the changes.
        run.SQL(colunas +
                    "EXTRACT(YEAR FROM C.DTLEI) AS PPA_EXERCICIO, CASE WHEN A.TIPO_LANC <> 'NV' "
                    "THEN 0 ELSE COALESCE(SUM(A.ANO1) + SUM(A.ANO2) + SUM(A.ANO3) + SUM(A.ANO4), "
                    "0) END AS PPA_VALOR, CASE WHEN A.TIPO_LANC <> 'NV' THEN 0 ELSE "
                    "COALESCE(SUM(A.META1) + SUM(A.META2) + SUM(A.META3) + SUM(A.META4), 0) END "
                    "AS PPA_META," +
                    de + "B.PPA = 'S' AND C.MODULO = 'PPA' AND " + noPeriodo("C.DTLEI") +
                    " AND A.TIPO_LANC = 'IN' GROUP BY A.EMPRESA, A.FUNCAO, A.SUBFUNCAO, "
                    "B.PROGRAMA, A.PROJATIV, C.ANOINI, C.LEI, C.DTLEI, A.TIPO_LANC "
                    "ORDER BY 1,2,3,4,5,6,9",
                true, periodoDoMes(run));
    } else {
        // One select per plan year.
        std::string sql;
        // One select per plan year q. It reads column ANOq and METAq and writes ANOINI + q - 1 as
        // the year. For example, with ANOINI 2022, q = 3 reads ANO3 and METAq as META3 and writes
        // "2024", so each action yields four rows, one per year.
        for (int q = 1; q <= 4; ++q) {
            const std::string n = std::to_string(q);
            const std::string ano =
                q == 1 ? "CAST(C.ANOINI AS INTEGER)"
                       : "(CAST(C.ANOINI AS INTEGER) + " + std::to_string(q - 1) + ")";
            // UNION ALL keeps the four years' rows even when their values coincide.
            if (q > 1) sql += " UNION ALL ";
            sql += colunas + "CAST(" + ano +
                   " AS VARCHAR(4)) AS PPA_EXERCICIO, COALESCE(SUM(A.ANO" + n +
                   "), 0) AS PPA_VALOR, COALESCE(SUM(A.META" + n + "), 0) AS PPA_META," + de +
                   "A.TIPO_LANC = 'NV' AND B.PPA = 'S' AND B.TIPO_LANC = 'NV' AND "
                   "C.MODULO = 'PPA' AND C.TIPO_LANC = 'NV' GROUP BY A.EMPRESA, A.FUNCAO, "
                   "A.SUBFUNCAO, B.PROGRAMA, C.ANOINI, C.LEI, C.DTLEI, A.PROJATIV";
        }
        // Ties broken by the action, the year and the law: the same order on every plan.
        run.SQL(sql + " ORDER BY 1,2,3,4,5,6,9", true);
    }
    Leis leis(run);
    // The plan law is checked with nature "07", the row's company and the law's year. All rows of
    // one law share one VerificaLEI call.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string lei = leis("PPA", q.AsString("LEI_NUMERO"), "07", q.AsString("EMPRESA"),
                                     q.AsString("ANOLEI"));
        arq.add({{"FN_Codigo", q.AsString("FN_CODIGO")},
                 {"SFN_Codigo", q.AsString("SFN_CODIGO")},
                 {"PRG_Codigo", q.AsString("PRG_CODIGO")},
                 {"PPA_Exercicio", q.AsString("PPA_EXERCICIO")},
                 {"PRAT_NUMERO", StrZero(5, q.AsString("PRAT_NUMERO"))},
                 {"PPA_ValorMetaFinanceira", V(q.FieldByName("PPA_VALOR"))},
                 {"PPA_ValorMetaFisica", V(q.FieldByName("PPA_META"))},
                 {"LEI_Numero", lei}});
    }
    arq.fecha();
}

namespace {

// The programmes of the plan valid at `data` (none: every one), of the kind asked: "NOVO" the
// changes ('AL'), any other the new ones ('NV') and, with a date, the initial ones ('IN'). The
// guidelines take the programmes flagged for the plan. `p` is the alias of PPA_PROGRAMA.
std::string programasDoPlano(const std::string& p, bool novo, bool comData, fb::Params& params,
                             const Value& data) {
    // The TIPO_LANC test has three cases. novo selects 'AL'. Otherwise comData selects 'NV' or
    // 'IN'. Otherwise it selects 'NV'.
    std::string c = p + ".PPA = 'S' AND " + p + ".TIPO_LANC " +
                    (novo      ? "= 'AL'"
                     : comData ? "IN ('NV', 'IN')"
                               : "= 'NV'");
    // With a date, a programme counts when it is 'IN' or its law's effective date is on or before
    // `data`. The effective date is DTINIALT, or DTLEI when that is null. The programme is then
    // dropped when an 'EX' row for the same CODPROG has a law effective by the same date.
    if (comData) {
        c += " AND (" + p +
             ".TIPO_LANC = 'IN' OR EXISTS (SELECT 1 FROM PPA_CADASTRO L WHERE L.CODLEI = " + p +
             ".CODLEI AND COALESCE(CAST(L.DTINIALT AS DATE), CAST(L.DTLEI AS DATE)) <= ?)) AND NOT EXISTS (SELECT 1 FROM "
             "PPA_PROGRAMA X INNER JOIN PPA_CADASTRO L ON L.CODLEI = X.CODLEI WHERE X.CODPROG = " +
             p + ".CODPROG AND X.TIPO_LANC = 'EX' AND COALESCE(CAST(L.DTINIALT AS DATE), CAST(L.DTLEI AS DATE)) <= ?)";
        // The two values are pushed in the order of the two ? marks in the text above. The caller
        // must splice `params` where this condition lands among the other placeholders.
        params.push_back(data);
        params.push_back(data);
    }
    return c;
}

}  // namespace

// The plan is read for the single guideline year, chosen by its offset from the plan's first year.
// The law is taken from the guideline laws, and the values are the actions' goals plus the
// approved changes. The year check comes after the law has been looked up.
void LDO(ExportRun& run) {
    ArquivoXML arq(run, kLdo);
    if (!arq) return;
    // The guideline year among the plan's four years: the columns read come from this list.
    auto ano = [&](const char* modulo) -> int64_t {
        // Takes the first year of the latest instituting ('NV') law of the module, ordered by law
        // date and then by code.
        const auto r = run.db().Conexao().query(
            "SELECT FIRST 1 ANOINI FROM PPA_CADASTRO WHERE TIPO_LANC = 'NV' AND MODULO = ? "
            "ORDER BY DTLEI DESC, CODLEI DESC",
            {Value(modulo)});
        // No row, or a null year, gives -1. That makes the check below fail instead of reading a
        // wrong column.
        return r.empty() || r[0][0].isNull() ? -1 : r[0][0].asInt();
    };
    const int64_t anoLdo = ano("LDO"), anoPpa = ano("PPA");
    // The guideline year's position in the plan, counted from 0. For example, a plan starting 2022
    // with guidelines for 2024 gives q = 2, and the columns read are ANO3 and META3.
    const int64_t q = anoLdo - anoPpa;

    // The law: the instituting one, or the first of the guidelines when none is.
    run.SQL(
        "SELECT FIRST 1 LEI AS LEI_NUMERO, EXTRACT(YEAR FROM DTLEI) AS ANOLEI FROM PPA_CADASTRO "
        "WHERE MODULO = 'LDO' ORDER BY CASE WHEN TIPO_LANC = 'NV' THEN 0 ELSE 1 END, DTLEI, CODLEI",
        false);
    std::string lei;
    // With no LDO law at all, lei stays empty and every row is written with an empty LEI_Numero.
    if (!run.CdsGeral.Eof())
        lei = run.VerificaLEI("LDO", run.CdsGeral.AsString("LEI_NUMERO"), true, "06", run.Entidade,
                              run.CdsGeral.AsString("ANOLEI"));
    // Only offsets 0 to 3 map to the four plan columns. Any other offset, or a missing year, logs
    // and closes the file without rows.
    if (anoPpa < 0 || anoLdo < 0 || q < 0 || q > 3) {
        run.Log("Ano da LDO não encontrado entre os anos do PPA",
                "LDO > Lei da LDO > Campo Lei e Data da Lei", 0);
        arq.fecha();
        return;
    }

    // novo holds for an annual run and for January of a monthly one. comData holds for every
    // monthly run. In January the action filter is therefore 'AL' together with the date
    // condition.
    const bool novo = !mensal(run) || run.Mes == "01";
    const bool comData = mensal(run);
    // The date is the last day of the month, one day before the period's second value, as in
    // diasDoMes. An annual run binds no date.
    const Value data =
        comData ? Value(Date::fromSerial(periodoDoMes(run)[1].asDate().serial() - 1)) : Value();
    fb::Params params;
    // The same three-way TIPO_LANC choice as programasDoPlano, applied to the actions.
    std::string acoes = "A.TIPO_LANC " + std::string(novo      ? "= 'AL'"
                                                     : comData ? "IN ('NV', 'IN')"
                                                               : "= 'NV'");
    // A dated run keeps an 'NV' action only when its law is effective by the date, which is
    // DTINIALT or else DTLEI. This adds the first value to params.
    if (comData) {
        acoes +=
            " AND (A.TIPO_LANC = 'IN' OR EXISTS (SELECT 1 FROM PPA_CADASTRO L WHERE "
            "L.CODLEI = A.CODLEI AND COALESCE(CAST(L.DTINIALT AS DATE), CAST(L.DTLEI AS DATE)) <= ?))";
        params.push_back(data);
    }
    fb::Params prog;
    // The programme condition's two date values are collected apart and then appended. They follow
    // the action's value, matching the order of their ? marks in the WHERE clause.
    const std::string programas = programasDoPlano("P", novo, comData, prog, data);
    for (auto& v : prog) params.push_back(v);
    // filtroEntidade appends its own values to params, after those of the programmes, because its
    // text comes last in the WHERE clause.
    const std::string entidade = engine::filtroEntidade(run, "A.EMPRESA", params);
    // The final values of the guideline year: the action's goals and the changes approved
    // up to the date.
    std::string alteradas =
        "(SELECT COALESCE(SUM(B.{c}), 0) FROM PPA_ACAOALT B WHERE "
        "B.CODPROG = A.CODPROG AND B.CODACAO = A.CODACAO AND B.SITUACAO = "
        "'AL'";
    if (comData)
        alteradas +=
            " AND EXISTS (SELECT 1 FROM PPA_CADASTRO L WHERE L.CODLEI = B.CODLEI AND "
            "COALESCE(CAST(L.DTINIALT AS DATE), CAST(L.DTLEI AS DATE)) <= CAST(? AS DATE))";
    alteradas += ")";
    // Only the first "{c}" is replaced, and the template holds exactly one. For example, with q =
    // 2, "ANO3" becomes COALESCE(SUM(A.ANO3), 0) plus the subquery summing B.ANO3.
    auto coluna = [&](const std::string& c) {
        std::string a = alteradas;
        a.replace(a.find("{c}"), 3, c);
        return "COALESCE(SUM(A." + c + "), 0) + " + a;
    };
    const std::string fin = q == 0 ? "ANO1" : q == 1 ? "ANO2" : q == 2 ? "ANO3" : "ANO4";
    const std::string fis = q == 0 ? "META1" : q == 1 ? "META2" : q == 2 ? "META3" : "META4";
    // The two dated changes subqueries in the select list come before the WHERE clause, so their
    // two values must be bound first. After them come the action date, the two programme dates and
    // the entity values. An annual run binds only the entity's values.
    fb::Params todos;
    if (comData) todos.push_back(data);
    if (comData) todos.push_back(data);
    for (auto& v : params) todos.push_back(v);
    // The programme code is read by a subquery, so an action whose programme has several
    // PPA_PROGRAMA rows is not repeated. The grouping includes the law, the programme and the
    // action's code, so one action yields one row per law.
    run.SQL(
        "SELECT A.EMPRESA, A.PROJATIV, A.FUNCAO, A.SUBFUNCAO, (SELECT FIRST 1 P.PROGRAMA "
        "FROM PPA_PROGRAMA P WHERE P.CODPROG = A.CODPROG) AS PROGRAMA, " +
            coluna(fin) + " AS VALOR, " + coluna(fis) + " AS META FROM PPA_ACOES A WHERE " + acoes +
            " AND EXISTS (SELECT 1 FROM PPA_PROGRAMA P WHERE P.CODPROG = A.CODPROG AND " +
            programas + ")" + entidade +
            " GROUP BY A.EMPRESA, A.PROJATIV, A.CODLEI, A.CODPROG, A.CODACAO, A.FUNCAO, "
            "A.SUBFUNCAO, A.TIPO_LANC ORDER BY 1, 3, 4, 5, 2",
        false, todos);
    // Every row carries the same guideline law found above, not a law per action.
    for (const QueryResult& r = run.CdsGeral; !r.Eof(); run.Incrementar())
        arq.add({{"PRG_Codigo", r.AsString("PROGRAMA")},
                 {"FN_Codigo", r.AsString("FUNCAO")},
                 {"SFN_Codigo", r.AsString("SUBFUNCAO")},
                 {"PRAT_Numero", StrZero(5, r.AsString("PROJATIV"))},
                 {"LDO_ValorMetaFinanceira", V(r.FieldByName("VALOR"))},
                 {"LDO_ValorMetaFisica", V(r.FieldByName("META"))},
                 {"LEI_Numero", lei}});
    arq.fecha();
}

// The file comes from a manually typed packet rather than from the database. Its rows are filtered
// by entity and month and copied column by column.
void PPA_EXECUCAO(ExportRun& run) {
    ArquivoXML arq(run, kPpaExecucao);
    if (!arq) return;
    // Typed every four months.
    if (!mensal(run) || (run.Mes != "04" && run.Mes != "08" && run.Mes != "12")) return;
    // Every failure path logs this one message with record 0 and writes no rows.
    auto semArquivo = [&] {
        run.Log("Não foi encontrado o PPA Execução cadastrado neste Periodo.",
                "Menu Aplic > Lançamento Manual > 17 - PPA > Percentual Atualizado", 0);
    };
    // The packet is searched case-insensitively in the folder given by CaminhoDB("D").
    const auto arquivo = packet::findFileNoCase(CaminhoDB("D"), "PPAExecucao.XML");
    if (!arquivo) return semArquivo();
    packet::Table t;
    // A packet that cannot be read is treated as missing, and its exception is not passed on.
    try {
        t = packet::readPacket(*arquivo);
    } catch (const std::exception&) {
        return semArquivo();
    }
    // An empty entity or "0" takes every company. Otherwise a row's Empresa, right-trimmed, must
    // equal run.Entidade exactly.
    const bool todas = run.Entidade.empty() || run.Entidade == "0";
    std::vector<packet::RowId> linhas;
    // PPA_Competencia is compared as text with run.Mes, so "04" matches only a packet that stores
    // "04", not "4".
    for (packet::RowId r : t.rows())
        if ((todas || RTrim(std::string(t.text(r, t.field("Empresa")))) == run.Entidade) &&
            t.text(r, t.field("PPA_Competencia")) == run.Mes)
            linhas.push_back(r);
    if (linhas.empty()) return semArquivo();
    // The SQL log gets a marker saying this file's results come from the manual packet, since no
    // query was run.
    run.observer().sqlText("\n--############ " + Upper(run.ArqXML) + run.LicitacaoTIPO +
                           " ############\n\n Os Resultados estão em XML de Lançamento MANUAL ");
    // The month is written without its leading zero. For example, run.Mes "08" becomes "8" for the
    // integer column.
    const std::string competencia = std::to_string(Value(run.Mes).asInt());
    auto texto = [&](packet::RowId r, const char* c) { return std::string(t.text(r, t.field(c))); };
    // Values are copied as they are, except the action, which is padded to five digits, and the
    // two percentages, which pass through Ret with "V" and 6.
    for (packet::RowId r : linhas)
        arq.add({{"FN_Codigo", texto(r, "FN_Codigo")},
                 {"SFN_Codigo", texto(r, "SFN_Codigo")},
                 {"PRG_Codigo", texto(r, "PRG_Codigo")},
                 {"PRAT_Numero", StrZero(5, texto(r, "PRAT_Numero"))},
                 {"PPA_Exercicio", texto(r, "PPA_Exercicio")},
                 {"PPAEX_Competencia", competencia},
                 {"PPAEX_PercMetaFinanceira", Ret("V", texto(r, "PPAEX_PercMetaFinanceira"), 6)},
                 {"PPAEX_PercMetaFisica", Ret("V", texto(r, "PPAEX_PercMetaFisica"), 6)}});
    arq.fecha();
}

namespace {

// What tells the changes of the plan from those of the guidelines.
struct Alteracao {
    // The layout alteracoes opens and fills.
    const Layout& layout;
    std::string_view modulo;    // PPA_CADASTRO.MODULO
    std::string_view prefixo;   // of the columns: ALTPPA_, ALTLDO_
    std::string_view natureza;  // of the law
    bool exercicio;             // the plan year is written
};

// The kind of a change from its sign, and the value written: a reduction as its size.
std::pair<std::string, Decimal> tipoDaMudanca(const Value& v) {
    // The sign gives the kind, and the value written is the size. For example, -150.00 gives "2"
    // and 150.00, 0 gives "0" and 0, and 80.00 gives "1" and 80.00. A null is read as zero with
    // two decimals, so it yields "0".
    const Decimal d = v.isNull() ? Decimal{0, 2} : v.asDecimal();
    if (d.isNegative()) return {"2", -d};
    return {d.isZero() ? "0" : "1", d};
}

// Builds one query of twelve selects for the module: three kinds of change times four plan years.
// Each row then gets the change kind and size for both goals.
void alteracoes(ExportRun& run, const Alteracao& a) {
    ArquivoXML arq(run, a.layout);
    if (!arq) return;
    const std::string p(a.prefixo);
    // Groups by the key columns before the sums: eight of them, plus STATUS and PPA_EXERCICIO when
    // the year is selected. The STATUS column is a literal of each part.
    const std::string grupo = a.exercicio ? " GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10"
                                          : " GROUP BY 1, 2, 3, 4, 5, 6, 7, 8";
    // The programme code once per programme: PPA_PROGRAMA has a row per programme and law,
    // which would count an action once for each law of its programme.
    const std::string leis =
        " LEFT JOIN PPA_CADASTRO C ON C.CODLEI = A.CODLEI "
        "LEFT JOIN (SELECT DISTINCT CODPROG, PROGRAMA FROM PPA_PROGRAMA) D ON D.CODPROG = "
        "A.CODPROG";
    // Each select binds the module and then the period's values, in the order of these ? marks.
    const std::string periodo = " AND C.MODULO = ? AND (" + noPeriodo("C.DTLEI") + ")";
    std::string sql;
    fb::Params params;
    // Without exercicio, the four iterations differ only in which ANOq and METAq they sum. An
    // action then yields one row per plan year with no year column to tell them apart.
    for (int q = 1; q <= 4; ++q) {
        const std::string n = std::to_string(q);
        struct Parte {
            const char* status;
            const char* tabela;  // of the sums
            const char* de;
            const char* condicao;
        };
        // Inclusions sum the action's own year columns. Changes and exclusions sum PPA_ACAOALT's
        // year columns for the matching action.
        const Parte partes[] = {
            {"INCLUIDO", "A", "PPA_ACOES A", "A.TIPO_LANC = 'IN'"},
            {"ALTERADO", "B",
             "PPA_ACAOALT B INNER JOIN PPA_ACOES A ON A.CODPROG = B.CODPROG AND "
             "B.CODACAO = A.CODACAO",
             "B.SITUACAO = 'AL'"},
            {"EXCLUIDO", "B",
             "PPA_ACAOALT B INNER JOIN PPA_ACOES A ON A.CODPROG = B.CODPROG AND "
             "B.CODACAO = A.CODACAO",
             "B.SITUACAO = 'EX'"},
        };
        for (const Parte& parte : partes) {
            if (!sql.empty()) sql += " UNION ALL ";
            const std::string t = parte.tabela;
            sql +=
                "SELECT DISTINCT A.EMPRESA, A.FUNCAO AS FN_CODIGO, A.SUBFUNCAO AS SFN_CODIGO, "
                "D.PROGRAMA AS PRG_CODIGO, C.LEI AS LEI_NUMERO, EXTRACT(YEAR FROM C.DTLEI) AS "
                "ANOLEI, A.PROJATIV AS PRAT_NUMERO, C.DTINIALT AS " +
                p + "DATA, CAST('" + parte.status + "' AS VARCHAR(10)) AS STATUS, ";
            // PPA_EXERCICIO is ANOINI + q - 1 as text. For example, ANOINI 2022 with q = 4 gives
            // "2025".
            if (a.exercicio)
                sql += q == 1 ? "CAST(CAST(C.ANOINI AS INTEGER) AS VARCHAR(4)) AS PPA_EXERCICIO, "
                              : "CAST((CAST(C.ANOINI AS INTEGER) + " + std::to_string(q - 1) +
                                    ") AS VARCHAR(4)) AS PPA_EXERCICIO, ";
            // The value columns are named with the prefix, so the loop below reads
            // ALTPPA_VALORMETAFINANCEIRA or ALTLDO_VALORMETAFINANCEIRA through p.
            sql += "COALESCE(SUM(" + t + ".ANO" + n + "), 0) AS " + p +
                   "VALORMETAFINANCEIRA, COALESCE(SUM(" + t + ".META" + n + "), 0) AS " + p +
                   "VALORMETAFISICA FROM " + parte.de + leis + " WHERE " + parte.condicao +
                   periodo + grupo;
            // Each of the twelve selects appends its own module value and period values. params
            // therefore holds twelve copies, in the order the selects were joined.
            params.emplace_back(std::string(a.modulo));
            for (Value& v : periodoDoMes(run)) params.push_back(std::move(v));
        }
    }
    run.SQL(sql + " ORDER BY 1,2,3,4 ASCENDING", true, params);

    // Whether a law institutes the module, asked once per law.
    std::map<std::string, bool> instituidoras;
    // A law is instituting when the module has an 'NV' row with that law number. The answer is
    // cached per law number for this run of the exporter.
    auto instituidora = [&](const std::string& lei) {
        auto it = instituidoras.find(lei);
        if (it == instituidoras.end())
            it = instituidoras
                     .emplace(lei, !run.db()
                                        .Conexao()
                                        .query("SELECT FIRST 1 1 FROM PPA_CADASTRO WHERE MODULO "
                                               "= ? AND TIPO_LANC = 'NV' AND LEI = ?",
                                               {Value(std::string(a.modulo)), Value(lei)})
                                        .empty())
                     .first;
        return it->second;
    };
    Leis leis2(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string status = RTrim(q.AsString("STATUS"));
        // A row of the EXCLUIDO part adds nothing to the file.
        if (status == "EXCLUIDO") continue;
        auto [tipoFin, valorFin] = tipoDaMudanca(q.FieldByName(p + "VALORMETAFINANCEIRA"));
        auto [tipoFis, valorFis] = tipoDaMudanca(q.FieldByName(p + "VALORMETAFISICA"));
        const std::string leiNumero = q.AsString("LEI_NUMERO");
        // An inclusion made by a law that does not institute the module gets kind "4" for both
        // goals. The values computed from the sign are still written.
        if (status == "INCLUIDO" && !instituidora(leiNumero)) tipoFin = tipoFis = "4";
        // Both modules check the law with tipo "PPA" and their own nature: "14" for the plan and
        // "13" for the guidelines.
        const std::string lei =
            leis2("PPA", leiNumero, a.natureza, q.AsString("EMPRESA"), q.AsString("ANOLEI"));
        arq.add({{"FN_Codigo", q.AsString("FN_CODIGO")},
                 {"SFN_Codigo", q.AsString("SFN_CODIGO")},
                 {"PRG_Codigo", q.AsString("PRG_CODIGO")},
                 {"PRAT_Numero", StrZero(5, q.AsString("PRAT_NUMERO"))},
                 {p + "Data", q.AsString(p + "DATA")},
                 {p + "TipoMetaFinanceira", tipoFin},
                 {p + "TipoMetaFisica", tipoFis},
                 {p + "ValorMetaFinanceira", V(Value(valorFin))},
                 {p + "ValorMetaFisica", V(Value(valorFis))},
                 {"LEI_Numero", lei}});
        // PPA_Exercicio is not among the added columns, so it is set on the dataset's last row.
        // This relies on add appending the new row at the end.
        if (a.exercicio)
            arq.dataset().set(arq.dataset().rows().back(), "PPA_Exercicio",
                              Value(q.AsString("PPA_EXERCICIO")));
    }
    arq.fecha();
}

}  // namespace

void ALTERACAO_PPA(ExportRun& run) {
    // Plan changes write the plan year.
    alteracoes(run, {kAlteracaoPpa, "PPA", "ALTPPA_", "14", true});
}

void ALTERACAO_LDO(ExportRun& run) {
    // Guideline changes have no plan year column.
    alteracoes(run, {kAlteracaoLdo, "LDO", "ALTLDO_", "13", false});
}

void ALTERACAO_LOA(ExportRun& run) {
    ArquivoXML arq(run, kAlteracaoLoa);
    if (!arq) return;
    // Kinds 5 and 6 need no law nor decree; the kind is compared as text, so that any
    // character a register holds there is a kind like any other.
    const std::string semLei = "CASE WHEN SUBSTRING(A.TIPO_MS FROM 1 FOR 1) IN ('5', '6') THEN '' ";
    // Each use of semLei is completed with its own ELSE and END. For kinds 5 and 6, the law, the
    // law year, the decree and the decree year all become ''. The decree year is read from
    // CADDECRETO.DTLAN. The value is the sum's size, and groups whose sum, cast to two decimals,
    // is zero are dropped.
    run.SQL(
        "SELECT C.EMPRESA, SUBSTRING(C.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, C.UNIDADE AS "
        "UNOR_CODIGO, C.PROJATIV AS PRAT_NUMERO, C.CATEGORIA AS CTEC_CODIGO, C.GRUPO AS "
        "NDESP_CODIGO, C.MODALIDADE AS MDAP_CODIGO, C.ELEMENTO AS ELDE_CODIGO, C.DESDOBRO AS "
        "SELDE_CODIGO, C.FUNCAO AS FN_CODIGO, C.SUBFUNCAO AS SFN_CODIGO, C.PROGRAMA AS "
        "PRG_CODIGO, C.FONINDUSO AS DRIDS_CODIGO, C.FONGRUPO AS DRGRP_CODIGO, C.FONCODIGO AS "
        "DRESP_CODIGO, LPAD(COALESCE(C.FONRO, '0'), 6, '0') AS DESTREC_CODIGO, A.DTLAN AS "
        "AORC_DATA, " +
            semLei + "ELSE B.LEI END AS LEI_NUMERO, " + semLei +
            "ELSE EXTRACT(YEAR FROM B.DTLEI) END AS ANOLEI, " + semLei +
            "ELSE A.DECRETO END AS DECR_NUMERO, " + semLei +
            "ELSE EXTRACT(YEAR FROM B.DTLAN) END AS ANODECRETO, "
            "CAST(SUBSTRING(A.TIPO_MS FROM 1 FOR 1) AS VARCHAR(1)) AS ALTLOA_TIPOALTERACAO, "
            "CAST(SUBSTRING(A.TIPO_RECURSO FROM 1 FOR 1) AS VARCHAR(1)) AS ALTLOA_TIPORECURSOS, "
            "CASE WHEN SUM(A.VALOR) < 0 THEN SUM(A.VALOR) * -1 ELSE SUM(A.VALOR) END AS "
            "ALTLOA_VALOR FROM DESALD A INNER JOIN CADDECRETO B ON B.DECRETO = A.DECRETO "
            "INNER JOIN DESDIS C ON C.FICHA = A.FICHA WHERE " +
            noPeriodo("A.DTLAN") +
            " GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23 "
            "HAVING CAST(SUM(A.VALOR) AS NUMERIC(14,2)) <> 0 "
            // Every grouped column after the order's own: rows equal in those come out the
            // same way whatever plan the server picks.
            "ORDER BY 1,2,3,4,5,6,7,8,9,10,11,18,12,13,14,15,16,17,19,20,21,22,23",
        true, periodoDoMes(run));
    Leis leis(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        std::string lei, decreto;
        // The date is formatted once and reused in the messages and in AORC_Data.
        const std::string data = Ret("D", q.FieldByName("AORC_DATA"), 10);
        const std::string tipo = Ret("S", q.AsString("ALTLOA_TIPOALTERACAO"), 1);
        const char* const hint = "Configurações > Dotação";
        // The checks are tried in this order, and at most one of them logs. A row with a missing
        // resource kind or change kind is still written, with an empty law and decree.
        if (Empty(q.AsString("ALTLOA_TIPORECURSOS"))) {
            run.Log("Tipo de Recurso do Registro de Dotação com data \"" + data +
                        "\" não foi informado e é necessário.",
                    hint, q.RecNo());
        } else if (Empty(tipo)) {
            run.Log("Tipo de Alteração do Registro de Dotação com data \"" + data +
                        "\" não foi informado e é necessário.",
                    hint, q.RecNo());
        } else if (tipo != "5" && tipo != "6") {
            // The decree is written as its number padded to five digits, a slash and its year. For
            // example, decree 12 of 2023 becomes "00012/2023".
            decreto = StrZero(5, q.AsString("DECR_NUMERO")) + "/" + q.AsString("ANODECRETO");
            lei = leis("CONTAS DOTACAO", q.AsString("LEI_NUMERO"), "12", q.AsString("EMPRESA"),
                       q.AsString("ANOLEI"));
            // Only a law with no digits logs. The row is still written with whatever Leis
            // returned.
            if (OnlyDigit(lei).empty())
                run.Log("Numero da Lei não pode ser vazio quando ALTLOA_TipoAlteracao = 1,2,3 ou 4",
                        "Contas > Despesa > Manut. Dotação > Lançamento do Decreto: \"" +
                            q.AsString("DECR_NUMERO") + "\" com data \"" + data + "\"",
                        q.RecNo());
        }
        const Fontes f = fontesDaLinha(q);
        // Every code is padded to its layout width. The exercise year is the run's, not the
        // query's. When the change kind is "1", the resource kind is always "1", whatever the
        // register holds.
        arq.add({{"LOA_AnoExercicio", run.Ano},
                 {"ORG_Codigo", StrZero(2, q.AsString("ORG_CODIGO"))},
                 {"UNOR_Codigo", StrZero(3, q.AsString("UNOR_CODIGO"))},
                 {"PRAT_Numero", StrZero(5, q.AsString("PRAT_NUMERO"))},
                 {"CTEC_Codigo", StrZero(1, q.AsString("CTEC_CODIGO"))},
                 {"NDESP_Codigo", StrZero(1, q.AsString("NDESP_CODIGO"))},
                 {"MDAP_Codigo", StrZero(2, q.AsString("MDAP_CODIGO"))},
                 {"ELDE_Codigo", StrZero(2, q.AsString("ELDE_CODIGO"))},
                 {"SELDE_Codigo", StrZero(2, q.AsString("SELDE_CODIGO"))},
                 {"FN_Codigo", StrZero(2, q.AsString("FN_CODIGO"))},
                 {"SFN_Codigo", StrZero(3, q.AsString("SFN_CODIGO"))},
                 {"PRG_Codigo", StrZero(4, q.AsString("PRG_CODIGO"))},
                 {"AORC_Data", data},
                 {"LEI_Numero", lei},
                 {"DECR_Numero", decreto},
                 {"ALTLOA_TipoAlteracao", tipo},
                 {"ALTLOA_TipoRecursos",
                  tipo == "1" ? std::string("1") : q.AsString("ALTLOA_TIPORECURSOS")},
                 {"ALTLOA_Valor", V(q.FieldByName("ALTLOA_VALOR"))},
                 {"DRIDS_CODIGO", f.iduso},
                 {"DRGRP_CODIGO", f.grupo},
                 {"DRESP_CODIGO", f.codigo},
                 {"DESTREC_CODIGO", f.destinacao}});
    }
    arq.fecha();
}

void AUTORIZACAO_ABERTURA_CREDITO(ExportRun& run) {
    ArquivoXML arq(run, kAutorizacaoAberturaCredito);
    if (!arq) return;
    // Type 1 when the authorising law is a budget law.
    run.SQL(
        "SELECT B.EMPRESA, C.LEI AS LEI_NUMERO, EXTRACT(YEAR FROM C.DTLEI) AS ANOLEI, "
        "CASE WHEN C.LEI IN (SELECT P.LEI FROM PARAMORC P) THEN '1' ELSE '2' END AS ABC_TIPO, "
        "CASE WHEN SUM(A.VALOR) < 0 THEN SUM(A.VALOR) * -1 ELSE SUM(A.VALOR) END AS "
        "ABC_VALORAUTORIZADO FROM DESALD A INNER JOIN DESDIS B ON B.FICHA = A.FICHA AND "
        "B.CREDITO = 'ES' INNER JOIN CADDECRETO C ON C.DECRETO = A.DECRETO WHERE " +
            noPeriodo("C.DTLEI") + " GROUP BY 1, 2, 3, 4",
        true, periodoDoMes(run));
    // Credits come only from allocations with CREDITO 'ES', filtered by the law's date within the
    // period. Each law gives one row per company and type, with the sum's size as its value.
    Leis leis(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The authorising law is checked with tipo "ORCAMENTO" and an empty nature.
        const std::string lei = leis("ORCAMENTO", q.AsString("LEI_NUMERO"), "",
                                     q.AsString("EMPRESA"), q.AsString("ANOLEI"));
        arq.add({{"LEI_Numero", lei},
                 {"ABC_Tipo", q.AsString("ABC_TIPO")},
                 {"ABC_ValorAutorizado", V(q.FieldByName("ABC_VALORAUTORIZADO"))}});
    }
    arq.fecha();
}

// ---- the strategic plan

void PLANO_ESTRATEGICO_PPA(ExportRun& run) {
    ArquivoXML arq(run, kPlanoEstrategicoPpa);
    if (!arq) return;
    // Sent in the years the plan begins.
    if (run.Ano != "2014" && run.Ano != "2016" && run.Ano != "2020") return;
    // Every instituting plan law of the PPA module is selected, without period filter. The left
    // join gives a law without actions a null EMPRESA.
    run.SQL(
        "SELECT DISTINCT PA.EMPRESA, PC.LEI AS LEI_NUMERO, EXTRACT(YEAR FROM PC.DTLEI) AS ANOLEI, "
        "'2' AS PLNEPPA_TIPO FROM PPA_CADASTRO PC LEFT JOIN PPA_ACOES PA ON PA.CODLEI = "
        "PC.CODLEI WHERE PC.MODULO = 'PPA' AND PC.TIPO_LANC = 'NV'",
        true);
    Leis leis(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string lei = leis("PPA", q.AsString("LEI_NUMERO"), "07", q.AsString("EMPRESA"),
                                     q.AsString("ANOLEI"));
        // The kind is always written as "2". The query's PLNEPPA_TIPO column is not read.
        arq.add({{"LEI_Numero", lei}, {"PLNEPPA_Tipo", "2"}});
    }
    arq.fecha();
}

namespace {

// The inner join with DESORC keeps only programmes that have budget allocations. The DISTINCT in
// each query collapses the repeats from several allocations.
const char* const kObjetivos =
    " FROM PPA_PROGRAMA PP INNER JOIN TABPROGRAMA TP ON TP.PROGRAMA = PP.PROGRAMA "
    "INNER JOIN DESORC DR ON DR.PROGRAMA = PP.PROGRAMA";
// Actions are reached through their programme, with the same restriction to programmes that have
// allocations.
const char* const kIniciativas =
    " FROM PPA_ACOES PA INNER JOIN PPA_PROGRAMA PP ON PP.CODPROG = PA.CODPROG "
    "INNER JOIN TABPROGRAMA TP ON TP.PROGRAMA = PP.PROGRAMA "
    "INNER JOIN DESORC DR ON DR.PROGRAMA = PP.PROGRAMA";
// Goals are joined through their programme to the allocations, without TABPROGRAMA.
const char* const kMetas =
    " FROM PPA_METAS PM INNER JOIN PPA_PROGRAMA PP ON PP.CODPROG = PM.CODPROG "
    "INNER JOIN DESORC DR ON DR.PROGRAMA = PP.PROGRAMA";

// A registration number: zero-padded, empty when empty.
std::string matricula(const std::string& m) {
    // Every caller selects PESS_MATRICULA as the literal '', so this returns empty for all the
    // rows written here.
    return Empty(m) ? std::string() : StrZero(10, m);
}

// The goals of the programmes followed up: those with allocations created in December of
// the exercise, whatever month the run is.
std::string metasDeDezembro(std::string_view colunas) {
    // The text ends with noPeriodo, so it must be run with two values such as those from dezembro.
    // Only programmes with allocations inserted in that period contribute goals.
    return "SELECT DISTINCT DD.EMPRESA, " + std::string(colunas) +
           " FROM PPA_METAS PM INNER JOIN PPA_PROGRAMA PP ON PP.CODPROG = PM.CODPROG "
           "INNER JOIN DESDIS DD ON DD.PROGRAMA = PP.PROGRAMA WHERE " +
           noPeriodo("DD.DT_INSERIR");
}

fb::Params dezembro(const ExportRun& run) {
    // Assumes run.Ano holds a year. For example, "2023" gives 01/12/2023 and 01/01/2024, the
    // second being the first day after the range.
    const int ano = static_cast<int>(Value(run.Ano).asInt());
    return {Value(Date{ano, 12, 1}), Value(Date{ano + 1, 1, 1})};
}

}  // namespace

void PLANO_ESTRATEGICO_OBJETIVO(ExportRun& run) {
    ArquivoXML arq(run, kPlanoEstrategicoObjetivo);
    if (!arq) return;
    // The objective's code is the programme's internal CODPROG, and its text is the programme's
    // name, trimmed and cut to 255 characters.
    run.SQL(std::string("SELECT DISTINCT DR.EMPRESA, PP.CODPROG AS OBJ_CODIGO, PP.PROGRAMA AS "
                        "PRG_CODIGO, SUBSTRING(TRIM(TRAILING FROM TP.NOME) FROM 1 FOR 255) AS "
                        "OBJ_DESCRICAO") +
                kObjetivos,
            true);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"OBJ_Codigo", q.AsString("OBJ_CODIGO")},
                 {"OBJ_Descricao", q.AsString("OBJ_DESCRICAO")},
                 {"PRG_Codigo", q.AsString("PRG_CODIGO")}});
    arq.fecha();
}

void PLANO_ESTRAT_OBJET_ORGAO(ExportRun& run) {
    ArquivoXML arq(run, kPlanoEstratObjetOrgao);
    if (!arq) return;
    // One row per objective and organ. The organ is the first two characters of each allocation's
    // ORGAO.
    run.SQL(std::string("SELECT DISTINCT DR.EMPRESA, PP.CODPROG AS OBJ_CODIGO, "
                        "SUBSTRING(DR.ORGAO FROM 1 FOR 2) AS ORG_CODIGO") +
                kObjetivos,
            true);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add(
            {{"OBJ_Codigo", q.AsString("OBJ_CODIGO")}, {"ORG_Codigo", q.AsString("ORG_CODIGO")}});
    arq.fecha();
}

void PLANO_ESTRATEGICO_INICIATIVA(ExportRun& run) {
    ArquivoXML arq(run, kPlanoEstrategicoIniciativa);
    if (!arq) return;
    // The initiative's description is the programme's objective, so all initiatives of one
    // programme share it. The GROUP BY repeats the DISTINCT over the four selected columns.
    run.SQL(std::string("SELECT DISTINCT DR.EMPRESA, PP.CODPROG AS OBJ_CODIGO, PA.CODACAO AS "
                        "INIC_CODIGO, CAST(SUBSTRING(TRIM(TRAILING FROM TP.OBJETIVO) FROM 1 FOR "
                        "255) AS "
                        "VARCHAR(255)) AS INIC_DESCRICAO, '' AS PESS_MATRICULA") +
                kIniciativas + " GROUP BY 1, 2, 3, 4",
            true);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"OBJ_Codigo", q.AsString("OBJ_CODIGO")},
                 {"INIC_Codigo", q.AsString("INIC_CODIGO")},
                 {"INIC_Descricao", q.AsString("INIC_DESCRICAO")},
                 {"PESS_Matricula", matricula(q.AsString("PESS_MATRICULA"))}});
    arq.fecha();
}

void INICIATIVA_PROJETO_ATIVIDADE(ExportRun& run) {
    ArquivoXML arq(run, kIniciativaProjetoAtividade);
    if (!arq) return;
    // Links each action, as an initiative, to its project or activity, its programme and its
    // objective code.
    run.SQL(std::string("SELECT DISTINCT DR.EMPRESA, PA.PROJATIV AS PRAT_NUMERO, PP.PROGRAMA "
                        "AS PRG_CODIGO, PP.CODPROG AS OBJ_CODIGO, PA.CODACAO AS INIC_CODIGO") +
                kIniciativas + " GROUP BY 1, 2, 3, 4, 5",
            true);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"PRAT_Numero", StrZero(5, q.AsString("PRAT_NUMERO"))},
                 {"PRG_Codigo", q.AsString("PRG_CODIGO")},
                 {"OBJ_Codigo", q.AsString("OBJ_CODIGO")},
                 {"INIC_Codigo", q.AsString("INIC_CODIGO")}});
    arq.fecha();
}

void PLANO_ESTRATEGICO_META(ExportRun& run) {
    ArquivoXML arq(run, kPlanoEstrategicoMeta);
    if (!arq) return;
    // The goals end with the instituting plan that covers the exercise (the latest law when
    // several do); when none covers it, with the latest instituting plan.
    const std::string fimDoPlano =
        "SELECT FIRST 1 '31/12/' || CAST(CAST(COALESCE(Z.ANOINI, 0) AS INTEGER) + 3 AS "
        "VARCHAR(4)) FROM PPA_CADASTRO Z WHERE Z.TIPO_LANC = 'NV' AND Z.MODULO = 'PPA'";
    // The one ? mark in the first subquery takes the run's year as an integer. For example, a law
    // with ANOINI 2022 gives '31/12/2025'. A plan covers the year when it lies between ANOINI and
    // ANOFIM, or ANOINI + 3 when ANOFIM is null. When no plan covers it, the second subquery takes
    // the latest law, and the latest starting year among equal dates.
    run.SQL(std::string("SELECT DISTINCT DR.EMPRESA, PM.CODPROG AS OBJ_CODIGO, PM.CODMETA AS "
                        "META_CODIGO, SUBSTRING(TRIM(TRAILING FROM PM.DESCRICAO) FROM 1 FOR 255) "
                        "AS META_DESCRICAO, "
                        "COALESCE((") +
                fimDoPlano +
                " AND CAST(? AS INTEGER) BETWEEN Z.ANOINI AND COALESCE(Z.ANOFIM, Z.ANOINI + 3) "
                "ORDER BY Z.DTLEI DESC), (" +
                fimDoPlano +
                " ORDER BY Z.DTLEI DESC, Z.ANOINI DESC)) AS "
                "META_DATAFINAL, PM.UNIDADE AS META_UNIDADEMEDIDA, PM.INDICEF AS "
                "META_QUANTIDADE, '' AS PESS_MATRICULA" +
                kMetas,
            true, {Value(Value(run.Ano).asInt())});
    // The date built as text goes through Ret with "D" and 10. The goal's quantity is its INDICEF.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"OBJ_Codigo", q.AsString("OBJ_CODIGO")},
                 {"META_Codigo", q.AsString("META_CODIGO")},
                 {"META_Descricao", q.AsString("META_DESCRICAO")},
                 {"META_DataFinal", Ret("D", q.FieldByName("META_DATAFINAL"), 10)},
                 {"META_UnidadeMedida", q.AsString("META_UNIDADEMEDIDA")},
                 {"META_Quantidade", V(q.FieldByName("META_QUANTIDADE"))},
                 {"PESS_Matricula", matricula(q.AsString("PESS_MATRICULA"))}});
    arq.fecha();
}

void PLANO_ESTRATEGICO_INDICADOR(ExportRun& run) {
    ArquivoXML arq(run, kPlanoEstrategicoIndicador);
    if (!arq) return;
    // Indicators are the programmes' goals seen from the programme side. The initial index is
    // INDICER and the desired one is INDICEF. This is the one query here without EMPRESA that
    // passes false to run.SQL.
    run.SQL(std::string("SELECT DISTINCT PP.PROGRAMA AS PRG_CODIGO, PM.CODMETA AS IND_CODIGO, "
                        "SUBSTRING(TRIM(TRAILING FROM PM.DESCRICAO) FROM 1 FOR 255) AS "
                        "IND_DESCRICAO, PM.UNIDADE AS "
                        "IND_UNIDADEMEDIDA, PM.INDICER AS IND_INDICEINICIAL, PM.INDICEF AS "
                        "IND_INDICEDESEJADO") +
                kMetas,
            false);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"PRG_Codigo", q.AsString("PRG_CODIGO")},
                 {"IND_Codigo", q.AsString("IND_CODIGO")},
                 {"IND_Descricao", q.AsString("IND_DESCRICAO")},
                 {"IND_UnidadeMedida", q.AsString("IND_UNIDADEMEDIDA")},
                 {"IND_IndiceInicial", V(q.FieldByName("IND_INDICEINICIAL"))},
                 {"IND_IndiceDesejado", V(q.FieldByName("IND_INDICEDESEJADO"))}});
    arq.fecha();
}

void PLANO_ESTRAT_INDIC_INIC(ExportRun& run) {
    ArquivoXML arq(run, kPlanoEstratIndicInic);
    if (!arq) return;
    // Pairs every goal of a programme with every action of the same programme. A programme with
    // three goals and two actions gives six rows.
    run.SQL(
        "SELECT DISTINCT DR.EMPRESA, PP.PROGRAMA AS PRG_CODIGO, PM.CODMETA AS IND_CODIGO, "
        "PP.CODPROG AS OBJ_CODIGO, PA.CODACAO AS INIC_CODIGO FROM PPA_METAS PM "
        "INNER JOIN PPA_PROGRAMA PP ON PP.CODPROG = PM.CODPROG "
        "INNER JOIN PPA_ACOES PA ON PA.CODPROG = PP.CODPROG "
        "INNER JOIN DESORC DR ON DR.PROGRAMA = PP.PROGRAMA",
        true);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"PRG_Codigo", q.AsString("PRG_CODIGO")},
                 {"IND_Codigo", q.AsString("IND_CODIGO")},
                 {"OBJ_Codigo", q.AsString("OBJ_CODIGO")},
                 {"INIC_Codigo", q.AsString("INIC_CODIGO")}});
    arq.fecha();
}

void PROGRAMA_CATEGORIA_ECONOMICA(ExportRun& run) {
    ArquivoXML arq(run, kProgramaCategoriaEconomica);
    if (!arq) return;
    // The budget of each programme and category once: the plan's rows add nothing to it.
    run.SQL(
        "SELECT DR.EMPRESA, DR.PROGRAMA AS PRG_CODIGO, DR.CATEGORIA AS CTEC_CODIGO, "
        "SUM(DR.DOTAC) AS PRGCTEC_VALOR FROM DESORC DR INNER JOIN TABPROGRAMA TP ON "
        "TP.PROGRAMA = DR.PROGRAMA GROUP BY 1, 2, 3",
        true);
    // The reference years run from run.Ano to run.Ano, a single year.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"PRG_Codigo", q.AsString("PRG_CODIGO")},
                 {"CTEC_Codigo", q.AsString("CTEC_CODIGO")},
                 {"PRGCTEC_AnoReferenciaInicio", run.Ano},
                 {"PRGCTEC_AnoReferenciaFim", run.Ano},
                 {"PRGCTEC_Valor", V(q.FieldByName("PRGCTEC_VALOR"))}});
    arq.fecha();
}

void PLANO_ESTRAT_OBJET_ACOMPANHAM(ExportRun& run) {
    ArquivoXML arq(run, kPlanoEstratObjetAcompanham);
    if (!arq) return;
    // The month written is the month in which each allocation was inserted within December's
    // range. DISTINCT gives one row per company, objective and month.
    run.SQL(
        "SELECT DISTINCT DD.EMPRESA, PP.CODPROG AS OBJ_CODIGO, EXTRACT(MONTH FROM DD.DT_INSERIR) "
        "AS PEOA_MESCOMPETENCIA FROM PPA_PROGRAMA PP INNER JOIN TABPROGRAMA TP ON TP.PROGRAMA = "
        "PP.PROGRAMA INNER JOIN DESDIS DD ON DD.PROGRAMA = PP.PROGRAMA WHERE " +
            noPeriodo("DD.DT_INSERIR"),
        true, dezembro(run));
    // The PDF's number is the row's position in the result. The file names therefore follow the
    // order in which the query returns its rows.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The objective's follow-up report, made by hand beside the files.
        const std::string pdf =
            "PEOA_" + run.Ano + run.Mes + "_" + StrZero(5, std::to_string(q.RecNo())) + ".PDF";
        // A missing PDF raises the run's warning flag and logs the expected path. The row is still
        // added with that name.
        if (!arq.pdfNaPasta(pdf)) {
            run.Advertencia = true;
            run.Log("Arquivo " + run.naPasta(pdf) +
                        " referente ao Plano Estrategico de Cada Objetivo " +
                        StrZero(5, q.AsString("OBJ_CODIGO")) + " não encontrado",
                    "", q.RecNo());
        }
        arq.add({{"OBJ_Codigo", q.AsString("OBJ_CODIGO")},
                 {"PEOA_MesCompetencia", Ret("I", q.FieldByName("PEOA_MESCOMPETENCIA"), 0)},
                 {"PEOA_NomeArqPDF", pdf}});
    }
    arq.fecha();
}

void PLANO_ESTRAT_META_ACOMPANHAM(ExportRun& run) {
    ArquivoXML arq(run, kPlanoEstratMetaAcompanham);
    if (!arq) return;
    // The current quantity is the goal's ANO1 column. The month goes in as text, unlike the
    // integer month of the indicators.
    run.SQL(metasDeDezembro("PM.CODPROG AS OBJ_CODIGO, PM.CODMETA AS META_CODIGO, "
                            "EXTRACT(MONTH FROM DD.DT_INSERIR) AS PEMA_COMPETENCIA, PM.ANO1 AS "
                            "PEMA_QTDEATUAL"),
            true, dezembro(run));
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"OBJ_Codigo", q.AsString("OBJ_CODIGO")},
                 {"META_Codigo", q.AsString("META_CODIGO")},
                 {"PEMA_Competencia", q.AsString("PEMA_COMPETENCIA")},
                 {"PEMA_QtdeAtual", V(q.FieldByName("PEMA_QTDEATUAL"))}});
    arq.fecha();
}

void PLANO_ESTRAT_INDIC_ACOMPANHAM(ExportRun& run) {
    ArquivoXML arq(run, kPlanoEstratIndicAcompanham);
    if (!arq) return;
    // The current index is INDICER, the same value PLANO_ESTRATEGICO_INDICADOR writes as the
    // initial one.
    run.SQL(metasDeDezembro("PP.PROGRAMA AS PRG_CODIGO, PM.CODMETA AS IND_CODIGO, "
                            "EXTRACT(MONTH FROM DD.DT_INSERIR) AS PEIA_MESCOMPETENCIA, "
                            "PM.INDICER AS PEIA_INDICEATUAL"),
            true, dezembro(run));
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"PRG_Codigo", q.AsString("PRG_CODIGO")},
                 {"IND_Codigo", q.AsString("IND_CODIGO")},
                 {"PEIA_MesCompetencia", Ret("I", q.FieldByName("PEIA_MESCOMPETENCIA"), 0)},
                 {"PEIA_IndiceAtual", V(q.FieldByName("PEIA_INDICEATUAL"))}});
    arq.fecha();
}

void registerPlanejamento() {
    // call_once makes repeated or concurrent calls register the twenty-three exporters a single
    // time.
    static std::once_flag once;
    std::call_once(once, [] {
        for (auto [name, exporter] : {
                 std::pair{"PROGRAMA", &PROGRAMA},
                 std::pair{"PROJETO_ATIVIDADE", &PROJETO_ATIVIDADE},
                 std::pair{"DOTACAO", &DOTACAO},
                 std::pair{"LOA", &LOA},
                 std::pair{"PPA", &PPA},
                 std::pair{"LDO", &LDO},
                 std::pair{"PPA_EXECUCAO", &PPA_EXECUCAO},
                 std::pair{"ALTERACAO_PPA", &ALTERACAO_PPA},
                 std::pair{"ALTERACAO_LDO", &ALTERACAO_LDO},
                 std::pair{"ALTERACAO_LOA", &ALTERACAO_LOA},
                 std::pair{"AUTORIZACAO_ABERTURA_CREDITO", &AUTORIZACAO_ABERTURA_CREDITO},
                 std::pair{"PLANO_ESTRATEGICO_PPA", &PLANO_ESTRATEGICO_PPA},
                 std::pair{"PLANO_ESTRATEGICO_OBJETIVO", &PLANO_ESTRATEGICO_OBJETIVO},
                 std::pair{"PLANO_ESTRAT_OBJET_ORGAO", &PLANO_ESTRAT_OBJET_ORGAO},
                 std::pair{"PLANO_ESTRATEGICO_INICIATIVA", &PLANO_ESTRATEGICO_INICIATIVA},
                 std::pair{"INICIATIVA_PROJETO_ATIVIDADE", &INICIATIVA_PROJETO_ATIVIDADE},
                 std::pair{"PLANO_ESTRATEGICO_META", &PLANO_ESTRATEGICO_META},
                 std::pair{"PLANO_ESTRATEGICO_INDICADOR", &PLANO_ESTRATEGICO_INDICADOR},
                 std::pair{"PLANO_ESTRAT_INDIC_INIC", &PLANO_ESTRAT_INDIC_INIC},
                 std::pair{"PROGRAMA_CATEGORIA_ECONOMICA", &PROGRAMA_CATEGORIA_ECONOMICA},
                 std::pair{"PLANO_ESTRAT_OBJET_ACOMPANHAM", &PLANO_ESTRAT_OBJET_ACOMPANHAM},
                 std::pair{"PLANO_ESTRAT_META_ACOMPANHAM", &PLANO_ESTRAT_META_ACOMPANHAM},
                 std::pair{"PLANO_ESTRAT_INDIC_ACOMPANHAM", &PLANO_ESTRAT_INDIC_ACOMPANHAM},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::accounting
