/*
 * Writes the procurement files: commission ordinances, procurement processes and their budget
 * lines, situations, openings and rectifications, documents, invited suppliers, commission members
 * and supplier sanctions. Each exporter opens an ArquivoXML on a layout registered at start-up and
 * returns at once when that file is not produced. It then runs one query into run.CdsGeral, bound
 * to the send date from dataTempestivo through enviadaEm, and walks the rows: it logs or warns on
 * bad data, checks foreign keys against the other files and adds one record per row before fecha.
 * The shared SQL fragments and the PLIC_Numero and MLIC_Codigo formatters give every file the same
 * key text, so those foreign keys can match. Look-ups needed per procurement are read once per run
 * and send date and kept in the run's family cache.
 */
#include "export/procurement_assets/licitacao.h"

#include <algorithm>
#include <any>
#include <array>
#include <charconv>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/errors.h"
#include "data/funcoes.h"
#include "export/accounting/aditivos.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"

namespace aplicmt::procurement {

using accounting::advertencia;
using accounting::ArquivoXML;
using accounting::D;
using accounting::I;
using engine::Column;
using engine::registerLayout;

namespace {

// clang-format off
const engine::Layout& kComissao = registerLayout("COMISSAO_PROC_LICIT.XML", {
    Column::text("CMPLIC_NumPortaria", 16),
    Column::text("CMPLIC_DataPortaria", 10),
    Column::text("CMPLIC_NomeArqPDF", 23),
});

// One record per procurement number; the other files point to it through kChaveProcesso.
const engine::Layout& kProcesso = registerLayout("PROCESSO_LICITATORIO.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("CG_Identificacao", 20),
});

// One record per distinct procurement and budget line of its items.
const engine::Layout& kDotacao = registerLayout("PROCESSO_LICITATORIO_DOTACAO.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("DOT_CodigoResumido", 51),
});

// Procurements past opening, with the date each stage reached.
const engine::Layout& kSituacao = registerLayout("PROCESSO_LICITATORIO_SITUACAO.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::integer("PLIC_Situacao"),
    Column::text("PLIC_DataSituacao", 10),
    Column::text("PLIC_DataAdjudicacao", 10),
    Column::text("PLIC_DataJulgamentoProposta", 10),
});

// Openings and rectifications; PROCESSO_LICITATORIO_DOCUMENTO checks its rows for situations 1 and
// 2 against this file.
const engine::Layout& kAbertura = registerLayout("PROC_LICIT_ABERTURA_RETIFIC.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("PLIC_Data", 10),
    Column::integer("PLIC_Situacao"),
    Column::text("PLIC_Tipo", 1),
    Column::text("PLIC_DataLimEntrProposta", 10),
    Column::text("PLIC_RegistroPreco", 1),
    Column::text("PLIC_NomeRespJuridico", 50),
    Column::text("PLIC_NumOAB", 10),
    Column::text("PLIC_ValorEstimado", 17),
    Column::text("PLIC_ValorCustoCopia", 17),
    Column::text("PLIC_Objeto", 255),
    Column::text("PLIC_Motivo", 120),
    Column::text("CMPLIC_NumPortaria", 16),
    Column::text("PLIC_LoteItem", 1),
    Column::integer("PLIC_ParaMicroEmpresa"),
    Column::text("PLIC_DataAberturaSessaoPublica", 10),
});

// Documents of each procurement; a row may be dropped by the rules in kRegrasDocumento.
const engine::Layout& kDocumento = registerLayout("PROCESSO_LICITATORIO_DOCUMENTO.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::integer("PLIC_Situacao"),
    Column::text("PLIC_DataSituacao", 10),
    Column::integer("PLICDOC_TipoDocumento"),
    Column::text("PLICDOC_NumeroDocumento", 20),
    Column::text("PLICDOC_NomeArqPDF", 24),
    Column::text("PLICDOC_VeicComunicacao", 255),
});

const engine::Layout& kConvidado = registerLayout("CONVIDADO_PROC_LICIT.XML", {
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("CG_Identificacao", 20),
    Column::text("CVLIC_DataRecConvite", 10),
    Column::text("CVLIC_NomeArqPDF", 22),
});

// Members are tied to their commission only through CMPLIC_NumPortaria, which must match the text
// COMISSAO_PROC_LICIT writes.
const engine::Layout& kMembro = registerLayout("MEMBRO_COMISSAO_PROC_LICIT.XML", {
    Column::text("CMPLIC_NumPortaria", 16),
    Column::text("MCMPLIC_Tipo", 1),
    Column::integer("MCMPLIC_NumSequencial"),
    Column::text("MCMPLIC_Funcao", 1),
    Column::text("CG_Identificacao", 20),
});

// Supplier blocks that are in force in the run's month.
const engine::Layout& kSancao = registerLayout("FORNECEDOR_SANCAO.XML", {
    Column::text("SANC_Numero", 16),
    Column::integer("TSANC_Codigo"),
    Column::text("CG_Identificacao", 20),
    Column::text("SANC_Origem", 1),
    Column::text("CONT_Numero", 16),
    Column::text("CONT_NumAditivo", 16),
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("SANC_DataInicio", 10),
    Column::text("SANC_DataFim", 10),
    Column::integer("TDD_Codigo"),
    Column::text("SANC_NomeArqPDF", 21),
});
// clang-format on

const char* const kProcessoLicitatorio = "PROCESSO_LICITATORIO";
// The key columns of PROCESSO_LICITATORIO. Callers pass the values joined by "|" in this same
// order, number first and then modality.
const char* const kChaveProcesso = "PLIC_Numero;MLIC_Codigo";

// The first ten characters of a date's text, as the opening dates are written.
std::string dez(const QueryResult& q, std::string_view coluna) {
    return Left(q.AsString(coluna), 10);
}

// "<prefixo><Ano><month of DTemp>_<row position>.PDF"
std::string pdfDoDia(const ExportRun& run, std::string_view prefixo, const QueryResult& q) {
    // The name depends on the row's position in the query, not on its data. With prefix "CMPLIC_"
    // the seventh row gives "CMPLIC_" + Ano + Mes + "_00007.PDF", so changing a query's ORDER BY
    // changes which PDF each row expects.
    return std::string(prefixo) + run.Ano + run.Mes + "_" + IntZero(5, q.RecNo()) + ".PDF";
}

// The integer of a run of digits, as the program's integer conversion reads it: more than
// the integer range ends the run.
int64_t inteiroDosDigitos(const std::string& digitos, std::string_view campo) {
    // Leading zeros are dropped first, so a long zero-padded run such as the 20 places
    // BuscaLoteLicitacao builds still passes the ten-digit test. For example "00042" becomes "42".
    const std::string_view sig =
        std::string_view(digitos).substr(std::min(digitos.find_first_not_of('0'), digitos.size()));
    int64_t v = 0;
    // Empty or all-zero text gives 0 without parsing.
    if (sig.empty()) return 0;
    // Ten digits can still exceed INT32_MAX, for example 9999999999, so both tests are needed. The
    // error names the field so that the log shows which column failed.
    if (sig.size() > 10 ||
        std::from_chars(sig.data(), sig.data() + sig.size(), v).ec != std::errc() || v > INT32_MAX)
        throw ConversionError("'" + digitos + "' não é um inteiro válido para o campo " +
                              std::string(campo));
    return v;
}

// The commission's ordinance as the files name it: 11 digits, "/", its year. An ordinance
// without digits is reported and written as zeros, as the opening file writes it, so that
// one typing slip does not stop the whole run.
std::string numeroPortaria(ExportRun& run, const QueryResult& q) {
    // Used by both COMISSAO_PROC_LICIT and MEMBRO_COMISSAO_PROC_LICIT, so the two files write an
    // ordinance the same way and the members' key check can match.
    const std::string portaria = q.AsString("CMPLIC_NUMPORTARIA");
    const std::string digitos = Peganumero(portaria);
    const std::string ano = q.AsString("ANOPORTARIA");
    if (digitos.empty()) {
        run.Log("Número da Portaria da Comissão de Licitação não informado (Portaria: \"" +
                    portaria + "\")",
                "", q.RecNo());
        return "00000000000/" + ano;
    }
    // If Peganumero gives "12", the result is "00000000012/" followed by ANOPORTARIA.
    return IntZero(11, inteiroDosDigitos(digitos, "CMPLIC_NumPortaria")) + "/" + ano;
}

// A look-up made outside SQL: the run's observer sees it as one of the file's queries.
std::vector<fb::Row> consulta(ExportRun& run, const std::string& sql,
                              const fb::Params& params = {}) {
    // The observer is told before the query runs, so it sees a query even when that query then
    // fails.
    run.observer().queryOpened(sql, params);
    return run.db().Conexao().query(sql, params);
}

// Answers of one query, worked out once per run and kept by key (NUMLIC).
using PorLicitacao = std::unordered_map<std::string, std::string>;
// The query must return NUMLIC first and the answer second, and it must hold exactly one
// placeholder, which is bound to the send date. With a duplicate NUMLIC, emplace keeps the first
// answer.
const PorLicitacao& porLicitacao(ExportRun& run, const std::string& chave, const std::string& sql) {
    // The key carries the send date DTemp, so a run that moves to another date reads the answers
    // again instead of reusing those of the earlier date.
    std::any& slot = run.familyCache(chave + '\n' + run.DTemp);
    if (!slot.has_value()) {
        PorLicitacao mapa;
        for (const fb::Row& r : consulta(run, sql, {accounting::dataTempestivo(run)}))
            mapa.emplace(r[0].asString(), r[1].asString());
        slot = std::move(mapa);
    }
    // The reference points into the run's cache and stays valid as long as that slot is not
    // replaced.
    return std::any_cast<const PorLicitacao&>(slot);
}

}  // namespace

// ---- shared expressions

std::string juncoesLicitacao(std::string_view a) {
    const std::string x(a);
    return " LEFT JOIN CENTROCUSTO D ON D.CODCCUSTO = " + x +
           ".CODCCUSTO LEFT JOIN CADLICITACAO E " + "ON E.NUMLIC = " + x + ".NUMLIC";
}

// When CADCLI.TCEMT_NUMLIC is 'M', the number is the first 10 characters of the procurement text;
// otherwise it is the first 6 of PROCLIC. PLIC_Numero then pads it and adds the year.
std::string exprPlicNumero(std::string_view a) {
    return "CASE WHEN (SELECT CADCLI.TCEMT_NUMLIC FROM CADCLI) = 'M' THEN SUBSTRING(E.LICITACAO "
           "FROM 1 FOR 10) ELSE SUBSTRING(" +
           std::string(a) + ".PROCLIC FROM 1 FOR 6) END AS PLIC_NUMERO";
}

// ESPECIETCE wins whenever it is set. Otherwise LICIT is matched exactly, or by its start for
// LEIL, DISPENSA and INEX. Any other text falls to '08', the same code that DISPENSA gets.
std::string exprMlicCodigo(std::string_view a) {
    const std::string l = std::string(a) + ".LICIT";
    auto igual = [&](const char* texto, const char* codigo) {
        return " WHEN " + l + " = '" + texto + "' THEN '" + codigo + "'";
    };
    auto comeca = [&](const char* texto, const char* codigo) {
        return " WHEN " + l + " STARTING WITH '" + texto + "' THEN '" + codigo + "'";
    };
    return "COALESCE(" + std::string(a) + ".ESPECIETCE, CASE" +
           igual("MAT / SERV - CONVITE", "01") + igual("OBRA CONVITE", "02") +
           igual("MAT / SERV - TOMADA", "03") + igual("OBRA TOMADA", "04") +
           igual("MAT / SERV - CONCORRENCIA", "05") + igual("OBRA CONCORRENCIA", "06") +
           comeca("LEIL", "07") + comeca("DISPENSA", "08") + comeca("INEX", "09") +
           igual("PREGÃO PRESENCIAL", "12") + igual("PREGÃO ELETRÔNICO", "13") +
           " ELSE '08' END) AS MLIC_CODIGO";
}

// ANOLICITACAO feeds PLIC_Numero. MESLICITACAO is read only by CONVIDADO_PROC_LICIT for its PDF
// name.
std::string exprAnoMesLicitacao(std::string_view a) {
    const std::string x(a);
    return "EXTRACT(YEAR FROM " + x + ".DATAE) AS ANOLICITACAO, EXTRACT(MONTH FROM " + x +
           ".DATAE) AS MESLICITACAO";
}

// Gives the situation of the latest publication, ordered by its date and then its hour as text, or
// NULL when none exists. The filter, such as "NOT IN (1,2)", limits which publications count. The
// result can serve as a column or inside a WHERE.
std::string exprSituacaoPublicacao(std::string_view a, std::string_view filtro) {
    std::string s =
        "(SELECT FIRST 1 P.SITUACAOTCE FROM PUBLICLIC P WHERE P.NUMLIC = " + std::string(a) +
        ".NUMLIC";
    if (!filtro.empty()) s += " AND P.SITUACAOTCE " + std::string(filtro);
    return s + " ORDER BY CAST(P.DTPUB AS DATE)||P.HORPUB DESC)";
}

// The highest session number of the procurement; NULL when it has none.
std::string exprUltimaSessao(std::string_view a) {
    return "(SELECT MAX(CADLIC_SESSAO.SESSAO) FROM CADLIC_SESSAO WHERE CADLIC_SESSAO.NUMLIC = " +
           std::string(a) + ".NUMLIC)";
}

// StrZero pads the number to 11 places and the year follows a "/". Every file builds the
// procurement key this way, so the foreign keys compare like with like.
std::string PLIC_Numero(const QueryResult& q) {
    return StrZero(11, q.AsString("PLIC_NUMERO")) + "/" + q.AsString("ANOLICITACAO");
}

// Two places, so that a code read as "8" compares equal to "08" in the modality tests.
std::string MLIC_Codigo(const QueryResult& q) {
    return StrZero(2, q.AsString("MLIC_CODIGO"));
}

// ---- routines

std::string AchaSituacaoPublic(ExportRun& run, std::string_view NumeroLic,
                               std::string_view ProcLic) {
    // Every file other than PROC_LICIT_LOTE.XML takes the situation from the current row, so its
    // query must select PLIC_SITUACAO. The lot file looks it up by NUMLIC instead, in a cached map
    // of each procurement's latest publication.
    const QueryResult& q = run.CdsGeral;
    std::string situacao;
    if (run.ArqXML != "PROC_LICIT_LOTE.XML") {
        situacao = q.AsString("PLIC_SITUACAO");
    } else {
        const PorLicitacao& publicacoes =
            porLicitacao(run, "AchaSituacaoPublic",
                         "SELECT A.NUMLIC, " + exprSituacaoPublicacao("A") +
                             " FROM CADLIC A WHERE " + enviadaEm("A"));
        auto it = publicacoes.find(std::string(NumeroLic));
        if (it != publicacoes.end()) situacao = it->second;
    }
    // A missing situation is logged but returned as empty, and callers still write the row.
    if (Empty(situacao))
        run.Log("Situação da Licitação Nº.: \"" + std::string(ProcLic) +
                    "\" não Informado e é necessário.",
                "Inclua a situação da Licitação em Compras > 04-Licitações > 04.04-Fases da "
                "Licitação > 04.04.05-Publicações > Campo: Situação da Publicação",
                q.RecNo());
    return situacao;
}

// Returns "0" and "2" when the first item has no lot. Otherwise it returns the lot number as an
// integer and "1": if Peganumero gives "03", the result is "3" and "1".
LoteLicitacao BuscaLoteLicitacao(ExportRun& run, std::string_view VarNumeroLIC,
                                 std::string_view VarProcLIC, std::string_view NumeroLOTE) {
    // The first item of each procurement of the date, read once for the run.
    const PorLicitacao& primeiros = porLicitacao(
        run, "BuscaLoteLicitacao",
        "SELECT A.NUMLIC, (SELECT FIRST 1 COALESCE(H.LOTELIC, '0') FROM CADPROLIC H WHERE "
        "H.NUMLIC = A.NUMLIC ORDER BY H.ITEM) FROM CADLIC A WHERE " +
            enviadaEm("A"));
    // Judged by item only when the first item is there without a lot; a procurement without
    // items, or whose first item has an empty lot code, is judged by its lots.
    auto it = primeiros.find(std::string(VarNumeroLIC));
    // COALESCE turns a NULL lot into '0'. A procurement that is missing from the map, or whose
    // first lot is any other text, goes on to the lot branch.
    if (it != primeiros.end() && it->second == "0") return {"0", "2"};
    const std::string digitos = StrZero1(Peganumero(NumeroLOTE), 20);
    return {std::to_string(inteiroDosDigitos(
                digitos, "PLICLOTE_NumeroLote (Licitação " + std::string(VarProcLIC) + ")")),
            "1"};
}

// Only the first procurement of the send date, by NUMLIC, is judged, and the verdict is written to
// run.LicitacaoTIPO.
bool FazAgrupamentoItens(ExportRun& run) {
    const auto param = consulta(run,
                                "SELECT COALESCE(AGRUPACAO, '1') AS AGRUPACAO FROM PARAMCOPRAS "
                                "WHERE ID = 1");
    // A NULL AGRUPACAO counts as '1', but a missing parameter row means no grouping.
    const bool agrupa = !param.empty() && AllTrim(param[0][0].asString()) == "1";
    const auto primeira = consulta(
        run, "SELECT FIRST 1 NUMLIC, DISCR7 FROM CADLIC WHERE DTENVIO_TCE = ? ORDER BY NUMLIC",
        {accounting::dataTempestivo(run)});
    bool global = false, porLote = false;
    if (!primeira.empty()) {
        // Blanks around the criterion only: AllTrim would also take those between its words.
        const std::string lido = RTrim(primeira[0][1].asString());
        const std::string criterio =
            lido.substr(std::min(lido.find_first_not_of(' '), lido.size()));
        // The criterion must match one of these three texts exactly, including case and the
        // unaccented spelling.
        global = criterio == "Menor Preco Global" || criterio == "Maior Desconto Global" ||
                 criterio == "Menor Acrescimo Global";
        // porLote is true when no item of that procurement has a NULL lot, which is also the case
        // for a procurement with no items at all.
        if (global)
            porLote = consulta(run,
                               "SELECT FIRST 1 CADPROLIC.NUMLIC FROM CADPROLIC WHERE "
                               "CADPROLIC.NUMLIC = ? AND CADPROLIC.LOTELIC IS NULL",
                               {primeira[0][0]})
                          .empty();
    }
    // For example, AGRUPACAO '1' with criterion "Menor Preco Global" and every item in a lot gives
    // global and porLote, so " - Global (por Lote)" is set and true is returned.
    if (agrupa && !global) {
        run.LicitacaoTIPO = " - Agrupamento por Itens (NÃO Global)";
        return true;
    }
    // A global criterion with an item outside any lot returns false whatever AGRUPACAO says.
    if (global && !porLote) {
        run.LicitacaoTIPO = " - Global (NÃO é por Lote)";
        return false;
    }
    if (global && porLote) {
        run.LicitacaoTIPO = " - Global (por Lote)";
        return true;
    }
    // Reached when grouping is off and the criterion is not global.
    run.LicitacaoTIPO = " - Por Item";
    return false;
}

// ---- files

void COMISSAO_PROC_LICIT(ExportRun& run) {
    ArquivoXML arq(run, kComissao);
    if (!arq) return;
    // An ordinance shared by several procurements of the date is listed once because of DISTINCT.
    // Rows are ordered by date and then number, which fixes each row's PDF name.
    run.SQL(
        "SELECT DISTINCT A.PORTARIA AS CMPLIC_NUMPORTARIA, EXTRACT(YEAR FROM A.DATA) AS "
        "ANOPORTARIA, A.DATA AS CMPLIC_DATAPORTARIA FROM COMISSAO A INNER JOIN LICITCOMISS B "
        "ON B.CODCOMISS = A.CODCOMISS INNER JOIN CADLIC C ON C.NUMLIC = B.NUMLIC WHERE " +
            enviadaEm("C") + " ORDER BY 3, 1",
        false, {accounting::dataTempestivo(run)});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string portaria = numeroPortaria(run, q);
        const std::string pdf = pdfDoDia(run, "CMPLIC_", q);
        // A missing PDF is only a warning; the row is still written.
        if (!arq.pdfNaPasta(pdf))
            advertencia(run,
                        "Arquivo " + run.naPasta(pdf) +
                            " referente Portaria de Comissão de Licitação n.º " + portaria +
                            " não encontrado",
                        "", q.RecNo());
        arq.add({{"CMPLIC_NumPortaria", portaria},
                 {"CMPLIC_DataPortaria", D(q["CMPLIC_DATAPORTARIA"])},
                 {"CMPLIC_NomeArqPDF", pdf}});
    }
    arq.fecha();
}

// The number alone identifies the record, and CG_Identificacao is always left empty.
void PROCESSO_LICITATORIO(ExportRun& run) {
    ArquivoXML arq(run, kProcesso);
    if (!arq) return;
    run.SQL("SELECT " + std::string(kEmpresaCentroCusto) + ", " + exprPlicNumero("A") + ", " +
                exprAnoMesLicitacao("A") + ", " + exprMlicCodigo("A") + " FROM CADLIC A" +
                juncoesLicitacao("A") + " WHERE " + enviadaEm("A") + " ORDER BY A.NUMLIC",
            true, {accounting::dataTempestivo(run)});
    // One row per number: the first procurement's modality wins.
    std::set<std::string> numeros;
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string numero = PLIC_Numero(q);
        // Rows come in NUMLIC order, so the lowest NUMLIC sharing a number decides the modality,
        // and later duplicates are skipped.
        if (!numeros.insert(numero).second) continue;
        arq.add(
            {{"PLIC_Numero", numero}, {"MLIC_Codigo", MLIC_Codigo(q)}, {"CG_Identificacao", ""}});
    }
    arq.fecha();
}

void PROCESSO_LICITATORIO_DOTACAO(ExportRun& run) {
    ArquivoXML arq(run, kDotacao);
    if (!arq) return;
    // DISTINCT over every budget column gives one row per distinct line, however many items share
    // it. Items with no budget form still give a row, because of the LEFT JOINs.
    run.SQL("SELECT DISTINCT " + std::string(kEmpresaCentroCusto) + ", " +
                exprPlicNumero("CADLIC") + ", EXTRACT(YEAR FROM CADLIC.DATAE) AS ANOLICITACAO, " +
                exprMlicCodigo("CADLIC") +
                ", SUBSTRING(DESDIS.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, DESDIS.UNIDADE AS "
                "UNOR_CODIGO, DESDIS.FUNCAO, DESDIS.SUBFUNCAO, DESDIS.PROGRAMA, DESDIS.PROJATIV, "
                "DESDIS.CATEGORIA, DESDIS.GRUPO, DESDIS.MODALIDADE, DESDIS.ELEMENTO, F.DESDOBRO, "
                "DESDIS.FONINDUSO, DESDIS.FONGRUPO, DESDIS.FONCODIGO, DESDIS.FONRO, CASE WHEN "
                "F.FICHA IS NULL THEN 0 ELSE 1 END AS COM_FICHA "
                "FROM CADPROLIC INNER JOIN CADEST ON CADEST.CADPRO = CADPROLIC.CADPRO "
                "INNER JOIN CADLIC ON CADLIC.NUMLIC = CADPROLIC.NUMLIC" +
                juncoesLicitacao("CADLIC") +
                " LEFT JOIN ICADORC_FIC F ON F.NUMORC = CADPROLIC.NUMORC AND F.ITEM = "
                "CADPROLIC.ITEMORC LEFT JOIN DESDIS ON DESDIS.FICHA = F.FICHA WHERE " +
                enviadaEm("CADLIC"),
            true, {accounting::dataTempestivo(run)});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string numero = PLIC_Numero(q), modalidade = MLIC_Codigo(q);
        // The key is checked only when both parts are present; the row is written either way.
        if (!Empty(numero) && !Empty(modalidade))
            run.ValidaChaveEstrangeira(kProcessoLicitatorio, kChaveProcesso,
                                       numero + "|" + modalidade);
        // A procurement item without a budget line has no code.
        const std::string codigo =
            q.AsString("COM_FICHA") == "0"
                ? std::string()
                : accounting::codigoResumido(
                      {q.AsString("ORG_CODIGO"), q.AsString("UNOR_CODIGO"), q.AsString("FUNCAO"),
                       q.AsString("SUBFUNCAO"), q.AsString("PROGRAMA"), q.AsString("PROJATIV"),
                       q.AsString("CATEGORIA"), q.AsString("GRUPO"), q.AsString("MODALIDADE"),
                       q.AsString("ELEMENTO"), q.AsString("DESDOBRO"), q.AsString("FONINDUSO"),
                       q.AsString("FONGRUPO"), q.AsString("FONCODIGO"), q.AsString("FONRO")});
        arq.add(
            {{"PLIC_Numero", numero}, {"MLIC_Codigo", modalidade}, {"DOT_CodigoResumido", codigo}});
    }
    arq.fecha();
}

void PROCESSO_LICITATORIO_SITUACAO(ExportRun& run) {
    ArquivoXML arq(run, kSituacao);
    if (!arq) return;
    // The WHERE keeps procurements whose latest publication is neither 1 nor 2. A procurement with
    // no publication yields NULL, which fails NOT IN, so it is left out of this file.
    run.SQL("SELECT A.NUMLIC, " + std::string(kEmpresaCentroCusto) + ", " + exprPlicNumero("A") +
                ", EXTRACT(YEAR FROM A.DATAE) AS ANOLICITACAO, " + exprMlicCodigo("A") + ", " +
                exprSituacaoPublicacao("A", "NOT IN (1,2)") +
                " AS PLIC_SITUACAO, A.DTADJ AS PLIC_DATAADJUDICACAO, A.DTHOM AS "
                "PLIC_DATASITUACAO, A.DTENC AS PLIC_DATAJULGAMENTOPROPOSTA FROM CADLIC A" +
                juncoesLicitacao("A") + " WHERE " + enviadaEm("A") + " AND " +
                exprSituacaoPublicacao("A") + " NOT IN (1,2) ORDER BY A.NUMLIC",
            true, {accounting::dataTempestivo(run)});
    // Modalities whose proposal-judgment date is written and required; for every other modality
    // the field stays empty.
    static const std::set<std::string> kJulgadas = {"01", "02", "03", "04", "05", "06",
                                                    "07", "10", "12", "13", "14"};
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string numero = PLIC_Numero(q), modalidade = MLIC_Codigo(q);
        const std::string situacao =
            AchaSituacaoPublic(run, q.AsString("NUMLIC"), q.AsString("PLIC_NUMERO"));
        // The award date is written only for situation "5"; any other situation leaves it empty.
        const std::string adjudicacao = situacao == "5" ? D(q["PLIC_DATAADJUDICACAO"]) : "";
        std::string julgamento;
        if (kJulgadas.count(modalidade)) {
            julgamento = D(q["PLIC_DATAJULGAMENTOPROPOSTA"]);
            // A missing date is logged, but the row is still written with that field empty.
            if (q.FieldByName("PLIC_DATAJULGAMENTOPROPOSTA").isNull())
                run.Log("Data do Julgamento da Proposta não pode ser vazio",
                        "Entre no Módulo Compras > Menu Licitações > Fases da Licitações e "
                        "altere a licitação: " +
                            q.AsString("PLIC_NUMERO"),
                        q.RecNo());
        }
        run.ValidaChaveEstrangeira(kProcessoLicitatorio, kChaveProcesso, numero + "|" + modalidade);
        arq.add({{"PLIC_Numero", numero},
                 {"MLIC_Codigo", modalidade},
                 {"PLIC_Situacao", I(situacao)},
                 {"PLIC_DataSituacao", D(q["PLIC_DATASITUACAO"])},
                 {"PLIC_DataAdjudicacao", adjudicacao},
                 {"PLIC_DataJulgamentoProposta", julgamento}});
    }
    arq.fecha();
}

void PROC_LICIT_ABERTURA_RETIFIC(ExportRun& run) {
    ArquivoXML arq(run, kAbertura);
    if (!arq) return;
    // Called only so that run.LicitacaoTIPO is set; the returned value is not used here.
    FazAgrupamentoItens(run);
    // The legal opinion of the last session, other than a technical one.
    auto parecer = [](const char* coluna, const char* alias) {
        // The three columns built with this lambda use the same filter and ordering, so they are
        // meant to read one opinion row. TIPOOAB decides below whether its name and number are
        // written.
        return std::string("(SELECT FIRST 1 PL.") + coluna +
               " FROM PARECERLIC PL WHERE PL.NUMLIC = A.NUMLIC AND PL.SESSAO = " +
               exprUltimaSessao("A") + " AND PL.PARECER <> 'T' ORDER BY PL.CODPARECER) AS " + alias;
    };
    // The LEFT JOIN to the commission gives one row per commission of a procurement. ORDER BY 1,
    // 18 sorts by NUMLIC and then by CMPLIC_NUMPORTARIA, the eighteenth selected column.
    run.SQL(
        "SELECT DISTINCT A.NUMLIC, A.PROCLIC, COALESCE(A.EMPRESA,(SELECT CADCLI.EMPRESA FROM "
        "CADCLI)) AS EMPRESA, " +
            exprPlicNumero("A") + ", EXTRACT(YEAR FROM A.DATAE) AS ANOLICITACAO, " +
            exprMlicCodigo("A") + ", A.DATAE AS PLIC_DATA, " +
            exprSituacaoPublicacao("A", "IN (1,2)") +
            " AS PLIC_SITUACAO, CASE WHEN UPPER(A.DISCR7) LIKE 'MELHOR TECNICA' THEN '2' WHEN "
            "UPPER(A.DISCR7) LIKE 'TECNICA E PRECO' THEN '3' ELSE '1' END AS PLIC_TIPO, "
            "A.DTENV AS PLIC_DATALIMENTRPROPOSTA, A.REGISTROPRECO AS PLIC_REGISTROPRECO, " +
            parecer("PARECERRESP", "PLIC_NOMERESPJURIDICO") + ", " +
            parecer("PARECERRESPTPDOC", "TIPOOAB") + ", " +
            parecer("PARECERRESPDOC", "PLIC_NUMOAB") +
            ", A.DISCR AS PLIC_OBJETO, A.DISCR AS PLIC_MOTIVO, A.MICROEMPRESA AS "
            "PLIC_PARAMICROEMPRESA, C.PORTARIA AS CMPLIC_NUMPORTARIA, EXTRACT(YEAR FROM "
            "C.DATA) AS ANOPORTARIA, COALESCE((SELECT CAST(MAX(S.DTREAL) AS DATE) FROM "
            "CADLIC_SESSAO S WHERE S.NUMLIC = A.NUMLIC), CAST(A.DATAE AS DATE)) AS "
            "PLIC_DATAABERTURASESSAOPUBLICA, COALESCE(A.VALOR, 0) AS PLIC_VALORESTIMADO "
            "FROM CADLIC A LEFT JOIN LICITCOMISS B ON B.NUMLIC = A.NUMLIC LEFT JOIN COMISSAO "
            "C ON C.CODCOMISS = B.CODCOMISS LEFT JOIN CADLICITACAO E ON E.NUMLIC = A.NUMLIC "
            "WHERE " +
            enviadaEm("A") + " AND A.COMP IN (0,1,2,3,4) ORDER BY 1, 18",
        true, {accounting::dataTempestivo(run)});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string numero = PLIC_Numero(q), modalidade = MLIC_Codigo(q);
        const std::string situacao =
            AchaSituacaoPublic(run, q.AsString("NUMLIC"), q.AsString("PLIC_NUMERO"));
        // The lot text "1" matters only when the first item has a lot; only PLIC_LoteItem is read
        // from the result.
        const LoteLicitacao lote =
            BuscaLoteLicitacao(run, q.AsString("NUMLIC"), q.AsString("PROCLIC"), "1");
        // The publication filter IN (1,2) should make the situation 1 or 2. Anything else,
        // including an empty situation, is logged, and the row is still written.
        const std::string s2 = StrZero1(situacao, 2);
        if (s2 != "01" && s2 != "02")
            run.Log(
                "Tipo de Situação inválida para este XML. (Valido somente Situações: "
                "1-Abertura e 2-Retificação) Situação Atual: \"" +
                    situacao + "\"",
                "Entre no Módulo Compras > Menu Licitação > Abrir licitação > Botão Fases > "
                "Publicações > Verifique as datas das publicações. Licitação: " +
                    numero,
                q.RecNo());
        const std::string limite = dez(q, "PLIC_DATALIMENTRPROPOSTA");
        // A deadline with no digits at all, such as a NULL date, is logged.
        if (Peganumero(limite).empty())
            run.Log("Data de Limite das Propostas não pode ser vazio",
                    "Entre no Módulo Compras > Menu Licitação > Abrir licitação por Solicitação. "
                    "Licitação: " +
                        numero,
                    q.RecNo());
        // Built with StrZero on the stored text rather than through numeroPortaria. The check
        // below compares it with the ordinances that COMISSAO_PROC_LICIT wrote.
        const std::string portaria =
            StrZero(11, q.AsString("CMPLIC_NUMPORTARIA")) + "/" + q.AsString("ANOPORTARIA");
        run.ValidaChaveEstrangeira(kProcessoLicitatorio, kChaveProcesso, numero + "|" + modalidade);
        run.ValidaChaveEstrangeira("COMISSAO_PROC_LICIT", "CMPLIC_NumPortaria", portaria);

        // 08 and 09 are the codes exprMlicCodigo gives for DISPENSA and INEX. These rows leave
        // type, deadline and price register empty and carry the motive instead.
        const bool semDisputa = modalidade == "08" || modalidade == "09";
        // Only an opinion whose document type is "O" gives the responsible's name and a
        // registration number padded to 10; otherwise both fields stay empty.
        const bool advogado = Upper(AllTrim(q.AsString("TIPOOAB"))) == "O";
        arq.add({
            {"PLIC_Numero", numero},
            {"MLIC_Codigo", modalidade},
            {"PLIC_Data", D(q["PLIC_DATA"])},
            {"PLIC_Situacao", I(situacao)},
            {"PLIC_Tipo", semDisputa ? "" : q.AsString("PLIC_TIPO")},
            {"PLIC_DataLimEntrProposta", semDisputa ? "" : limite},
            {"PLIC_RegistroPreco", semDisputa ? "" : q.AsString("PLIC_REGISTROPRECO")},
            {"PLIC_NomeRespJuridico", advogado ? q.AsString("PLIC_NOMERESPJURIDICO") : ""},
            {"PLIC_NumOAB", advogado ? StrZero(10, q.AsString("PLIC_NUMOAB")) : ""},
            {"PLIC_ValorEstimado", Ret("V", q.FieldByName("PLIC_VALORESTIMADO"), 2)},
            {"PLIC_ValorCustoCopia", "0.00"},
            {"PLIC_Objeto", q.AsString("PLIC_OBJETO")},
            {"PLIC_Motivo", semDisputa ? q.AsString("PLIC_MOTIVO") : ""},
            {"CMPLIC_NumPortaria", portaria},
            {"PLIC_LoteItem", lote.PLIC_LoteItem},
            {"PLIC_ParaMicroEmpresa", I(q["PLIC_PARAMICROEMPRESA"])},
            {"PLIC_DataAberturaSessaoPublica", dez(q, "PLIC_DATAABERTURASESSAOPUBLICA")},
        });
    }
    arq.fecha();
}

namespace {

// Which document types a procurement may send in which situation and modality: the first
// rule whose types hold the document's decides.
struct RegraDocumento {
    // The types a rule covers; an entry of two characters is compared with the padded type, and
    // any other entry with the type as it was read.
    std::vector<std::string> tipos;  // two digits, or the single type "4" as read
    // Receives the situation S and the modality M; it returns true when the document may be sent.
    bool (*permitido)(const std::string& S, const std::string& M);
    // The message shown when the rule refuses the document; it is empty for type 26, whose rule
    // never refuses.
    const char* texto;
};

// An exact text match, so "05" is not "5"; situations are compared as AchaSituacaoPublic returns
// them.
bool em(const std::string& v, std::initializer_list<const char*> lista) {
    return std::any_of(lista.begin(), lista.end(), [&](const char* x) { return v == x; });
}

// The array size must equal the number of entries. One entry too many does not compile, and one
// too few leaves a rule with no types, which never matches.
const std::array<RegraDocumento, 15> kRegrasDocumento = {{
    {{"01", "02", "03"},
     [](const std::string& S, const std::string& M) { return S == "1" && M == "17"; },
     "Obrigatório na situação \"1-Abertura\" e no envio da modalidade \"17-Adesão à ata de "
     "registro de preço\". Proibido nos demais casos e situações"},
    {{"4"},
     [](const std::string& S, const std::string& M) {
         // Type 4 may be sent only at opening, and not for modalities 07, 14, 20 or 21.
         return S == "1" && !em(M, {"07", "14", "20", "21"});
     },
     "Obrigatório na situação \"1-Abertura\" e modalidade não seja 7 ou 14 ou 20 ou 21"},
    {{"05", "06", "07", "08"},
     [](const std::string& S, const std::string&) { return S == "1"; },
     "Obrigatório na situação \"1-Abertura\" e opcional nas demais situações"},
    {{"09", "10"},
     [](const std::string& S, const std::string&) { return S == "2"; },
     "Obrigatório na situação \"2-Retificação da Abertura\" e proibido na demais situações"},
    {{"11", "12", "14", "15"},
     [](const std::string& S, const std::string&) {
         // Types 11, 12, 14 and 15 pass only in situations 5 and 6.
         return em(S, {"5", "6"});
     },
     "Obrigatório na situação \"5-Homologação\", opcional na situação \"6-Retificação da "
     "Homologação\" e proibido nas demais situações"},
    {{"13"},
     [](const std::string& S, const std::string&) {
         return em(S, {"5", "6"});
     },
     "Obrigatório nas situações \"5-Homologação\" e \"6-Retificação da Homologação\" e proibido "
     "nas demais situações"},
    {{"16"},
     [](const std::string& S, const std::string&) { return S == "7"; },
     "Obrigatório na situação \"7-Licitação Fracassada\" e proibido nas demais situações"},
    {{"17"},
     [](const std::string& S, const std::string&) { return S == "8"; },
     "Obrigatório na situação \"8-Licitação Deserta\" e proibido nas demais situações"},
    {{"18"},
     [](const std::string& S, const std::string&) {
         return em(S, {"9", "10"});
     },
     "Obrigatório nas situações \"9-Anulação\" e \"10-Revogação\""},
    {{"19"},
     [](const std::string& S, const std::string&) { return S == "11"; },
     "Obrigatório na situação \"11-Suspensão/Paralisação\""},
    {{"20"},
     [](const std::string& S, const std::string& M) {
         // Needs both a situation of 5 or 6 and a modality of 12, 13 or 17.
         return em(S, {"5", "6"}) && em(M, {"12", "13", "17"});
     },
     "Obrigatório nas situações \"5-Homologação\" ou \"6-Retificação da Homologação\", desde "
     "que a modalidade seja 12 ou 13(Pregão) e seja com registro de preço ou a modalidade seja "
     "\"17\", independente da situação, já que a mesma não é enviada"},
    {{"21", "22", "23", "24"},
     [](const std::string&, const std::string& M) { return M == "17"; },
     "Obrigatório no envio da modalidade \"17-Adesão à ata de registro de preço\" e proibido "
     "nos demais casos e situações"},
    {{"25"},
     [](const std::string& S, const std::string&) { return S == "3"; },
     "Obrigatório na situação \"3-Cancelamento\" e opcional nos demais casos"},
    {{"26"}, [](const std::string&, const std::string&) { return true; }, ""},
    {{"27"},
     [](const std::string& S, const std::string&) { return S == "13"; },
     "Obrigatório na situação \"13 - Reabertura de licitação suspensa\""},
}};

// The rule text the document breaks, or null when it may be sent.
const char* regraQuebrada(const std::string& T, const std::string& S, const std::string& M) {
    // For example, T "5" becomes "05" and matches the third rule, so it passes only when S is "1".
    // A type that no rule holds, such as "28", reaches the final return and passes.
    const std::string t2 = StrZero1(T, 2);
    for (const RegraDocumento& r : kRegrasDocumento) {
        const bool doTipo = std::any_of(r.tipos.begin(), r.tipos.end(), [&](const std::string& x) {
            return x.size() == 2 ? x == t2 : x == T;
        });
        // The first rule that holds the type decides; later rules are never consulted for it.
        if (doTipo) return r.permitido(S, M) ? nullptr : r.texto;
    }
    return nullptr;
}

}  // namespace

void PROCESSO_LICITATORIO_DOCUMENTO(ExportRun& run) {
    ArquivoXML arq(run, kDocumento);
    if (!arq) return;
    // The same unfiltered latest-publication expression is used for the situation column and for
    // choosing the date: situations 1, 2 and 4 take DATAE, and all others take DTHOM.
    const std::string ultima = exprSituacaoPublicacao("A");
    run.SQL("SELECT DISTINCT A.NUMLIC, " + std::string(kEmpresaCentroCusto) + ", " +
                exprPlicNumero("A") + ", " + exprAnoMesLicitacao("A") + ", " + exprMlicCodigo("A") +
                ", " + ultima + " AS PLIC_SITUACAO, CASE WHEN " + ultima +
                " IN (1,2,4) THEN CAST(A.DATAE AS DATE) ELSE CAST(A.DTHOM AS DATE) END AS PLIC_DATASITUACAO, C.CODIGO_TCE AS "
                "PLICDOC_TIPODOCUMENTO, C.CODIGO AS CODIGO_NORVA, COALESCE(B.NUMERO, "
                "'INEXISTENTE') AS PLICDOC_NUMERODOCUMENTO, (SELECT FIRST 1 P.NOMPUBL FROM "
                "PUBLICLIC P WHERE P.NUMLIC = A.NUMLIC ORDER BY P.CODIGO) AS "
                "PLICDOC_VEICCOMUNICACAO FROM CADLIC A" +
                juncoesLicitacao("A") +
                " INNER JOIN DOCUMENTOS_RTF B ON B.NUMLIC = A.NUMLIC LEFT JOIN MODELO_RTF C ON "
                "C.CODIGO = B.TIPO WHERE " +
                enviadaEm("A") + " ORDER BY 1, 10, 11",
            true, {accounting::dataTempestivo(run)});
    const std::string tabelaTipos = "PROC_LICIT_TIPO_DOCUMENTO";
    // The published table of document types; the index finds a type's row by its code.
    const packet::Table& tipos = run.ArqAplic(tabelaTipos);
    const packet::Index& porCodigo = run.ArqAplicIndex(tabelaTipos, {"PLICTDOC_CODIGO"});
    // The column position is read once, outside the loop, and reused for every row.
    const int obrigatoria = tipos.field("PLICTDOC_PUBLICACAOOBRIGATORIA");
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // 1
        const std::string pdf = pdfDoDia(run, "PLICDOC_", q);
        // PLIC_SITUACAO here is the latest publication of any situation.
        const std::string S =
            AchaSituacaoPublic(run, q.AsString("NUMLIC"), q.AsString("PLIC_NUMERO"));
        const std::string numero = PLIC_Numero(q), M = MLIC_Codigo(q);
        const std::string data = D(q["PLIC_DATASITUACAO"]);
        const std::string T = I(q["PLICDOC_TIPODOCUMENTO"]);
        // 2
        if (!arq.pdfNaPasta(pdf))
            advertencia(run,
                        "Arquivo " + run.naPasta(pdf) +
                            " referente ao texto de Processo Licitatório não encontrado "
                            "(Licitação n.º " +
                            numero + ")",
                        "Módulo Compras > 04-Licitações > 04.10-Documentos Personalizados > "
                        "04.10.01-Imprimir Documentos para Licitação",
                        q.RecNo());
        // 3
        std::string veiculo;
        // An empty or zero type is logged, and the row is still written without a vehicle.
        if (Empty(T) || T == "0") {
            run.Log("Tipo de Documento do TCE não informado no código do Documento do NORVA Nº.: " +
                        q.AsString("CODIGO_NORVA") + " e é necessário.",
                    "Inclua o Código do TCE nos Lançamentos Manuais deste Sistema. Lanç. Manual > "
                    "15-Documentos > Parametrização dos Documentos",
                    q.RecNo());
        } else {
            // Only a type whose PUBLICACAOOBRIGATORIA is "S" carries the vehicle, taken from the
            // first publication by code.
            auto achados = porCodigo.find({T});
            if (achados.empty())
                run.Log(
                    "Codigo do Tipo de Documento não encontrado nas Tabela de Bancos do "
                    "Aplic - Tipo do Documento: " +
                        T,
                    "", q.RecNo());
            else if (tipos.text(achados.front(), obrigatoria) == "S")
                veiculo = q.AsString("PLICDOC_VEICCOMUNICACAO");
        }
        // 4
        if (!Empty(numero) && !Empty(M) && !Empty(S)) {
            const std::string valores = numero + "|" + M + "|" + S + "|" + data;
            // Situations 1 and 2 must exist in the opening file with the opening date; any other
            // situation must exist in the situation file with its situation date.
            if (S == "1" || S == "2")
                run.ValidaChaveEstrangeira("PROC_LICIT_ABERTURA_RETIFIC",
                                           "PLIC_Numero;MLIC_Codigo;PLIC_Situacao;PLIC_Data",
                                           valores);
            else
                run.ValidaChaveEstrangeira(
                    "PROCESSO_LICITATORIO_SITUACAO",
                    "PLIC_Numero;MLIC_Codigo;PLIC_Situacao;PLIC_DataSituacao", valores);
            // The key checks run before the rule check, so even a row that is then dropped has its
            // keys checked.
            if (const char* regra = regraQuebrada(T, S, M)) {
                advertencia(run, std::string(regra) + " - (Este registro não será Incluido no XML)",
                            "Situação: '" + S + "' - Modalidade: '" + M +
                                "' - Tipo de Documentos: '" + T + "'",
                            q.RecNo());
                // The loop's increment expression calls run.Incrementar, so continue still moves
                // to the next row. A row missing its number, modality or situation skips the
                // checks and is written.
                continue;
            }
        }
        // 5
        arq.add({{"PLIC_Numero", numero},
                 {"MLIC_Codigo", M},
                 {"PLIC_Situacao", I(S)},
                 {"PLIC_DataSituacao", data},
                 {"PLICDOC_TipoDocumento", T},
                 {"PLICDOC_NumeroDocumento", q.AsString("PLICDOC_NUMERODOCUMENTO")},
                 {"PLICDOC_NomeArqPDF", pdf},
                 {"PLICDOC_VeicComunicacao", veiculo}});
    }
    arq.fecha();
}

void CONVIDADO_PROC_LICIT(ExportRun& run) {
    ArquivoXML arq(run, kConvidado);
    if (!arq) return;
    // An invitation letter's number holds the supplier's code: compared as a number when it
    // is one ("09" is supplier 9). The other documents' numbers are free text ("012/2014") and
    // never read as a code.
    const std::string digitos = "TRIM(A.NUMERO) SIMILAR TO '[0-9]{1,18}'";
    const std::string cartas = " FROM DOCUMENTOS_RTF A INNER JOIN CADLIC B ON B.NUMLIC = A.NUMLIC";
    // A letter whose number is not a code names no supplier: said, not silently left out.
    fb::Params params{accounting::dataTempestivo(run)};
    // The date goes into params before filtroEntidade may append to them, matching the order of
    // the placeholders in the text.
    const std::string semCodigo =
        "SELECT X.PLIC_NUMERO, X.NUMERO FROM (SELECT DISTINCT " + std::string(kEmpresaCentroCusto) +
        ", " + exprPlicNumero("B") + ", A.NUMERO" + cartas + juncoesLicitacao("B") + " WHERE " +
        enviadaEm("B") + " AND A.TIPO IN (6,7) AND NOT (" + digitos +
        " AND TRIM(A.NUMERO) IS NOT NULL)) X WHERE 1 = 1" +
        engine::filtroEntidade(run, "X.EMPRESA", params) + " ORDER BY 1, 2";
    // These rows are not in CdsGeral, so the warning carries record 0.
    for (const fb::Row& r : consulta(run, semCodigo, params))
        advertencia(run,
                    "Carta Convite n.º \"" + r[1].asString() + "\" da Licitação n.º \"" +
                        r[0].asString() +
                        "\" não traz o código de um fornecedor (Este registro não será Incluido "
                        "no XML)",
                    "Módulo Compras > 04-Licitações > 04.10-Documentos Personalizados > Número "
                    "do documento: código do fornecedor convidado",
                    0);
    // For a number that is not all digits the CASE yields NULL, which matches no supplier. The
    // inner join therefore drops that letter, which is why the query above reports it.
    run.SQL("SELECT DISTINCT " + std::string(kEmpresaCentroCusto) + ", " + exprPlicNumero("B") +
                ", C.CODIF, " + exprAnoMesLicitacao("B") + ", " + exprMlicCodigo("B") +
                ", C.INSMF AS CG_IDENTIFICACAO, A.DATADOC AS CVLIC_DATARECCONVITE" + cartas +
                " INNER JOIN DESFOR C ON A.TIPO IN (6,7) AND C.CODIF = CASE WHEN " + digitos +
                " THEN CAST(TRIM(A.NUMERO) AS BIGINT) END" + juncoesLicitacao("B") + " WHERE " +
                enviadaEm("B") + " AND A.TIPO IN (6,7) ORDER BY 2, 3",
            true, {accounting::dataTempestivo(run)});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // run.VarCPFCNPJ is run-wide state, set again on each row before it is checked and
        // written.
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        const std::string numero = PLIC_Numero(q), modalidade = MLIC_Codigo(q);
        // Unlike pdfDoDia, this name uses the procurement's own year and month rather than the
        // run's.
        const std::string pdf = "CVLIC_" + StrZero(4, q.AsString("ANOLICITACAO")) +
                                StrZero(2, q.AsString("MESLICITACAO")) + "_" +
                                IntZero(5, q.RecNo()) + ".PDF";
        if (!arq.pdfNaPasta(pdf))
            advertencia(run,
                        "Arquivo " + run.naPasta(pdf) +
                            " referente ao Convite da Licitação n.º \"" + numero +
                            "\" não encontrado",
                        "", q.RecNo());
        run.ValidaChaveEstrangeira(kProcessoLicitatorio, kChaveProcesso, numero + "|" + modalidade);
        // An empty identification skips the register check, and the row is written with it empty.
        if (!Empty(run.VarCPFCNPJ))
            run.ValidaChaveEstrangeira("CADASTRO_GERAL", "CG_Identificacao", run.VarCPFCNPJ);
        arq.add({{"PLIC_Numero", numero},
                 {"MLIC_Codigo", modalidade},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"CVLIC_DataRecConvite", D(q["CVLIC_DATARECCONVITE"])},
                 {"CVLIC_NomeArqPDF", pdf}});
    }
    arq.fecha();
}

void MEMBRO_COMISSAO_PROC_LICIT(ExportRun& run) {
    ArquivoXML arq(run, kMembro);
    if (!arq) return;
    // Only commissions whose ordinance year equals CADCLI.MEXER are listed. The roles map PREG%
    // and PRESID% to '2', SECRET% to '3' and anything else to '1'.
    run.SQL(
        "SELECT DISTINCT B.PORTARIA AS CMPLIC_NUMPORTARIA, EXTRACT(YEAR FROM B.DATA) AS "
        "ANOPORTARIA, '1' AS MCMPLIC_TIPO, A.CODIGO AS MCMPLIC_NUMSEQUENCIAL, CASE WHEN "
        "A.CARGO LIKE 'PREG%' THEN '2' WHEN A.CARGO LIKE 'SECRET%' THEN '3' WHEN A.CARGO LIKE "
        "'PRESID%' THEN '2' ELSE '1' END AS MCMPLIC_FUNCAO, A.CPF, A.NOME AS MCMPLIC_NOME "
        "FROM MEMBROS A INNER JOIN COMISSAO B ON B.CODCOMISS = A.CODCOMISS INNER JOIN "
        "LICITCOMISS C ON C.CODCOMISS = B.CODCOMISS INNER JOIN CADLIC D ON D.NUMLIC = "
        "C.NUMLIC WHERE " +
            enviadaEm("D") +
            " AND EXTRACT(YEAR FROM B.DATA) = (SELECT CADCLI.MEXER FROM CADCLI) ORDER BY "
            "A.CODIGO ASCENDING",
        false, {accounting::dataTempestivo(run)});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The CPF without its dots and hyphen, laid out again as 999.999.999-99.
        std::string cpf = q.AsString("CPF");
        std::erase_if(cpf, [](char c) { return c == '.' || c == '-'; });
        // Parts beyond the CPF's length come out empty. "12345678901" gives "123.456.789-01",
        // while "1234" gives "123.4..-".
        auto parte = [&](size_t de, size_t n) { return de < cpf.size() ? cpf.substr(de, n) : ""; };
        run.VarCPFCNPJ = MascaraCnpjCpfCei(parte(0, 3) + "." + parte(3, 3) + "." + parte(6, 3) +
                                           "-" + parte(9, 2));
        const std::string portaria = numeroPortaria(run, q);
        // Only the ordinance is checked; the member's CPF is written without a register check.
        run.ValidaChaveEstrangeira("COMISSAO_PROC_LICIT", "CMPLIC_NumPortaria", portaria);
        arq.add({{"CMPLIC_NumPortaria", portaria},
                 {"MCMPLIC_Tipo", q.AsString("MCMPLIC_TIPO")},
                 {"MCMPLIC_NumSequencial", q.AsString("MCMPLIC_NUMSEQUENCIAL")},
                 {"MCMPLIC_Funcao", q.AsString("MCMPLIC_FUNCAO")},
                 {"CG_Identificacao", run.VarCPFCNPJ}});
    }
    arq.fecha();
}

void FORNECEDOR_SANCAO(ExportRun& run) {
    ArquivoXML arq(run, kSancao);
    if (!arq) return;
    // Gives year and month as text, such as the year followed by "03" for March. It compares
    // correctly with Ano + Mes only when Mes is written with two digits.
    auto anoMes = [](const char* coluna) {
        return "EXTRACT(YEAR FROM " + std::string(coluna) + ")||LPAD(EXTRACT(MONTH FROM " + coluna +
               "),2,'0')";
    };
    fb::Params params;
    // The fragment may add its own parameters to params and must end with its own separator,
    // because exprPlicNumero follows it directly.
    const std::string aditivo = accounting::PreparaSQL_CONT_NUMADITIVO(run, params);
    const Value referencia(run.Ano + run.Mes);
    // The four placeholders of the WHERE come after the fragment's placeholders in the text, so
    // their values are pushed after it.
    for (int i = 0; i < 4; ++i) params.push_back(referencia);
    // The sanctioned supplier is the block's (DFB.CODIF), named by its tax number. The
    // amendment join repeats a block once per amendment row with nothing else changed: such
    // rows are listed once.
    run.SQL(
        "SELECT DISTINCT CASE WHEN CT.CODIGO <> '' THEN CT.EMPRESA WHEN A.PROCLIC <> '' THEN "
        "D.EMPRESA ELSE (SELECT CADCLI.EMPRESA FROM CADCLI) END AS EMPRESA, DFB.CODIGO AS "
        "SANC_NUMERO, DFB.CODPENALIDADE AS TSANC_CODIGO, F.INSMF AS CG_IDENTIFICACAO, "
        "CASE WHEN CT.CODIGO <> '' THEN '1' WHEN A.PROCLIC <> '' THEN '3' ELSE '4' END AS "
        "SANC_ORIGEM, CT.CODIGO AS CONT_NUMERO, CT.ANO AS CONT_ANO, " +
            aditivo + exprPlicNumero("A") + ", " + exprMlicCodigo("A") +
            ", DFB.DATA_BLOQ AS SANC_DATAINICIO, DFB.DATA_BLOQ_FIM AS SANC_DATAFIM, CASE WHEN "
            "CT.CODIGO <> '' THEN '42' WHEN A.PROCLIC <> '' THEN '43' ELSE '' END AS "
            "TDD_CODIGO FROM DESFOR_BLOQUEIOHIS DFB LEFT JOIN DESFOR F ON F.CODIF = DFB.CODIF "
            "LEFT JOIN CONTRATOS CT ON CT.CODIF = DFB.CODIF LEFT JOIN CONTRATOSADITAMENTO CAD "
            "ON CAD.CONTRATO = CT.CODIGO LEFT JOIN CADLIC A ON A.CODIF = DFB.CODIF" +
            juncoesLicitacao("A") + " WHERE " + anoMes("DFB.DATA_BLOQ") + " <= ? AND (" +
            anoMes("DFB.DATA_BLOQ_FIM") + " >= ? OR DFB.DATA_BLOQ_FIM IS NULL) AND " +
            anoMes("CT.VIGENI") + " <= ? AND " + anoMes("CT.VIGENF") + " >= ? ORDER BY 2, 6, 7",
        true, params);
    const packet::Index& sancoes = run.ArqAplicIndex("TIPO_SANCAO", {"TPEN_CODIGO"});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string fornecedor = q.AsString("CG_IDENTIFICACAO");
        const std::string lido = AllTrim(q.AsString("TSANC_CODIGO"));
        const std::string tipo = I(lido);
        // 1
        if (Empty(lido))
            run.Log("Codigo do Tipo de Sansão não pode ser vazio",
                    "Módulo Contas > Cadastro Auxiliares > Fornecedores (Fornecedor: " +
                        fornecedor + ")",
                    q.RecNo());
        // The court's key is an integer: "03" is the type 3.
        else if (sancoes.find({std::to_string(Value(tipo).asInt())}).empty())
            run.Log(
                "Codigo do Tipo de Sansão não encontrado nas Tabela de Bancos do Aplic - "
                "Fornecedor:" +
                    fornecedor,
                "Módulo Contas > Cadastro Auxiliares > Fornecedores", q.RecNo());
        // 2
        const std::string contrato = q.AsString("CONT_NUMERO");
        // The PDF is named after the contract, padded by StrZero to 5, so all blocks of one
        // contract expect the same file.
        const std::string pdf = "SANC_" + run.Ano + run.Mes + "_" + StrZero(5, contrato) + ".PDF";
        if (!arq.pdfNaPasta(pdf))
            advertencia(
                run, "Indicativo: Crie ou altere Arquivo " + pdf + " confome solicitado pelo Aplic",
                "Contrato n.º " + contrato, q.RecNo());
        // 3
        run.VarCPFCNPJ = MascaraCnpjCpfCei(fornecedor);
        if (!Empty(run.VarCPFCNPJ))
            run.ValidaChaveEstrangeira("CADASTRO_GERAL", "CG_Identificacao", run.VarCPFCNPJ);
        // Rows whose sanction type failed either check are still written.
        arq.add({{"SANC_Numero", q.AsString("SANC_NUMERO")},
                 {"TSANC_Codigo", tipo},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"SANC_Origem", q.AsString("SANC_ORIGEM")},
                 {"CONT_Numero", contrato},
                 {"CONT_NumAditivo", q.AsString("CONT_NUMADITIVO")},
                 {"PLIC_Numero", q.AsString("PLIC_NUMERO")},
                 {"MLIC_Codigo", MLIC_Codigo(q)},
                 {"SANC_DataInicio", D(q["SANC_DATAINICIO"])},
                 {"SANC_DataFim", D(q["SANC_DATAFIM"])},
                 {"TDD_Codigo", I(q["TDD_CODIGO"])},
                 {"SANC_NomeArqPDF", pdf}});
    }
    arq.fecha();
}

void registerLicitacao() {
    static std::once_flag once;
    // std::call_once runs the registration a single time, even when the function is called again
    // or from several threads.
    std::call_once(once, [] {
        for (auto [name, exporter] : {
                 std::pair{"COMISSAO_PROC_LICIT", &COMISSAO_PROC_LICIT},
                 std::pair{"PROCESSO_LICITATORIO", &PROCESSO_LICITATORIO},
                 std::pair{"PROCESSO_LICITATORIO_DOTACAO", &PROCESSO_LICITATORIO_DOTACAO},
                 std::pair{"PROCESSO_LICITATORIO_SITUACAO", &PROCESSO_LICITATORIO_SITUACAO},
                 std::pair{"PROC_LICIT_ABERTURA_RETIFIC", &PROC_LICIT_ABERTURA_RETIFIC},
                 std::pair{"PROCESSO_LICITATORIO_DOCUMENTO", &PROCESSO_LICITATORIO_DOCUMENTO},
                 std::pair{"CONVIDADO_PROC_LICIT", &CONVIDADO_PROC_LICIT},
                 std::pair{"MEMBRO_COMISSAO_PROC_LICIT", &MEMBRO_COMISSAO_PROC_LICIT},
                 std::pair{"FORNECEDOR_SANCAO", &FORNECEDOR_SANCAO},
             })
            engine::registerExporter(name, exporter);
    });
}

std::string enviadaEm(std::string_view a) {
    // Adds exactly one placeholder, which each caller binds to dataTempestivo. A query that used
    // this twice would need two copies of the date.
    return std::string(a) + ".DTENVIO_TCE = ?";
}

}  // namespace aplicmt::procurement
