/*
 * Builds the printed tables of the procurement, contract, covenant and asset annexes, each from
 * one SQL query over the chosen month. Every annex function hands its column list and query to
 * preenche, mostly through doMesDaEntidade, which binds the month's first and last day, appends
 * the entity filter and the ordering, then runs the query. preenche appends the columns to the
 * document, then reads each result row by position into one cell per listed column, so each query
 * must select its printed columns first and in the listed order. Any further selected column is
 * used only for ordering and is never printed.
 */
#include "reports/anexos_licitacao.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "data/funcoes.h"
#include "export/engine/filtro_entidade.h"
#include "reports/anexos_comum.h"

namespace aplicmt::reports {

namespace {

// The printed columns, in the order the query selects them; amounts are right-aligned and
// written with the annexes' mask.
struct Coluna {
    // Column heading; preenche converts it from UTF-8.
    const char* titulo;
    // Relative width, copied unchanged into the document's column.
    double largura;
    // True for amount columns, which preenche formats with valorAnexo instead of textoAnexo.
    bool valor = false;
};

using AjustaLinha = std::function<void(QStringList& celulas)>;

// Columns are appended to doc.colunas and then indexed from zero, so this expects a document with
// no columns yet. Otherwise the row cells would be read against the wrong positions.
void preenche(fb::Connection& conn, DocumentoAnexo& doc, std::initializer_list<Coluna> colunas,
              const std::string& sql, const fb::Params& params, const AjustaLinha& ajusta = {}) {
    // The Coluna's third field becomes the document column's numero flag, which the loop below
    // reads.
    for (const Coluna& c : colunas)
        doc.colunas.push_back({QString::fromUtf8(c.titulo), c.largura, c.valor});
    // Cell c comes from result column c for c below the column count. A query that selects fewer
    // columns than are listed would be indexed past its end.
    for (const fb::Row& r : conn.query(sql, params)) {
        LinhaAnexo l;
        for (size_t c = 0; c < doc.colunas.size(); ++c)
            l.celulas << (doc.colunas[c].numero ? valorAnexo(r[c]) : textoAnexo(r[c].asString()));
        // The adjustment runs after formatting, so it sees and replaces the formatted cells of the
        // row.
        if (ajusta) ajusta(l.celulas);
        doc.linhas.push_back(std::move(l));
    }
}

// The month's first and last day, bound in this order.
fb::Params doMes(fb::Connection& conn, int mes) {
    // periodoAnexo gives the month's bounds. They are bound in this order to the query's "BETWEEN
    // ? AND ?".
    const auto [ini, fim] = periodoAnexo(conn, mes);
    return {ini, fim};
}

// The rows of `consulta`, which ends in "BETWEEN ? AND ?" for the month, of the entity in
// `colunaEntidade` (every entity for "0" or without a column), in `ordem`.
void doMesDaEntidade(fb::Connection& conn, const ParametrosAnexo& par, DocumentoAnexo& doc,
                     std::initializer_list<Coluna> colunas, const std::string& consulta,
                     std::string_view colunaEntidade, std::string_view ordem,
                     const AjustaLinha& ajusta = {}) {
    // The two dates are bound first because the query's only placeholders before the filter are
    // the month's BETWEEN.
    fb::Params params = doMes(conn, par.mes);
    std::string sql = consulta;
    // The filter is appended right after the BETWEEN and before ORDER BY, so its condition
    // continues the WHERE clause. It also receives params, so any values it binds follow the two
    // dates. An empty column name, as XVI passes, skips the filter entirely.
    if (!colunaEntidade.empty()) sql += engine::filtroDaEntidade(par.CodEMP, colunaEntidade, params);
    sql += " ORDER BY " + std::string(ordem);
    preenche(conn, doc, colunas, sql, params, ajusta);
}

}  // namespace

// ---- XVI: procurements opened in the month, every entity -----------------------------------

void anexoXVI(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
              DocumentoAnexo& doc) {
    // The first publication: the earliest by date and hour; one without a date comes last.
    doMesDaEntidade(
        conn, par, doc,
        {{"Modalidade e Nº Procedimento", 2.4},
         {"Data Publ.Conv/Edital", 1.6},
         {"Veículo Comunicação", 2.6},
         {"Objeto", 4.5}},
        "SELECT COALESCE(TRIM(C.LICIT), '') || ' - ' || COALESCE(TRIM(C.PROCLIC), ''), P.DTPUB, "
        "P.NOMPUBL, C.DISCR FROM CADLIC C LEFT JOIN PUBLICLIC P ON P.CODIGO = (SELECT FIRST 1 "
        "Q.CODIGO FROM PUBLICLIC Q WHERE Q.NUMLIC = C.NUMLIC ORDER BY Q.DTPUB NULLS LAST, "
        "Q.HORPUB NULLS LAST, Q.CODIGO) WHERE C.DATAE BETWEEN ? AND ?",
        "", "C.DATAE, C.PROCLIC, C.NUMLIC");
}

// ---- XVII: winning proposals of the procurements ratified in the month -----------------------

void anexoXVII(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
               DocumentoAnexo& doc) {
    // The dates are bound before the SQL is built, because filtroDaEntidade below receives the
    // same params and its placeholders come after the BETWEEN.
    fb::Params params = doMes(conn, par.mes);
    // Items bought without a budget line belong to no entity and are printed for every one:
    // the entity's condition (after "1 = 1") is the other side of an OR. The winning proposal
    // is the sum of its items, each the quantity proposed times the unit price proposed (the
    // unit value alone when the proposal's item is not there).
    const std::string sql =
        "SELECT COALESCE(TRIM(L.LICIT), '') || ' - ' || COALESCE(TRIM(L.PROCLIC), ''), L.DTHOM, "
        "L.DISCR, F.INSMF, CAST(SUM(COALESCE(R.QUAN1 * R.VAUN1, P.VAUN1)) AS NUMERIC(18,2)), 'X' "
        "FROM CADPRO P INNER JOIN CADEST E ON E.CADPRO = P.CADPRO INNER JOIN DESFOR F ON "
        "F.CODIF = P.CODIF INNER JOIN CADLIC L ON L.NUMLIC = P.NUMLIC LEFT JOIN CADPRO_PROPOSTA "
        "R ON R.NUMLIC = P.NUMLIC AND R.SESSAO = P.SESSAO AND R.CODIF = P.CODIF AND R.ITEMP = "
        "P.ITEMP "
        "LEFT JOIN DESDIS ON DESDIS.FICHA = P.FICHA WHERE P.SUBEM = '1' AND L.DTADJ IS "
        "NOT NULL AND L.DTHOM BETWEEN ? AND ? AND (DESDIS.FICHA IS NULL OR 1 = 1" +
        engine::filtroDaEntidade(par.CodEMP, "DESDIS.EMPRESA", params) +
        ") GROUP BY 1, 2, 3, 4 ORDER BY 1, 4";
    // Six listed columns for six selected. The constant 'X' fills the "Vencedor" column of every
    // row, since each row is a winning proposal (P.SUBEM = '1').
    preenche(conn, doc,
             {{"Modalidade e N.º Procedimento", 2.4},
              {"Data Homologação", 1.4},
              {"Objeto", 3.4},
              {"CNPJ/Identificação Participantes", 2.3},
              {"Valor Proposta Vencedora", 1.8, true},
              {"Vencedor", 0.8}},
             sql, params, [](QStringList& c) {
                 // The fourth cell holds the participant's F.INSMF. It is re-masked from the
                 // formatted text as CNPJ, CPF or CEI.
                 c[3] = QString::fromStdString(MascaraCnpjCpfCei(c[3].toStdString()));
             });
}

// ---- XVIII: contracts signed in the month, with their commitments ---------------------------

void anexoXVIII(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
                DocumentoAnexo& doc) {
    // The LEFT JOIN to DESPES gives one row per commitment of the contract, repeating the
    // contract's columns. A contract with no commitment still prints once, and its CASE turns the
    // missing number into an empty NE cell. The object prefers OBJETI over OBJETO, and the
    // procurement number prefers the contract's own over the linked procurement's.
    doMesDaEntidade(
        conn, par, doc,
        {{"Nº Contrato", 1},
         {"Data", 0.9},
         {"Credor", 2.2},
         {"Objeto", 3.2},
         {"Valor Contrato", 1.2, true},
         {"Data Vig.", 0.9},
         {"N.º NE/ANO", 0.9},
         {"Valor NE", 1.1, true},
         {"Proc. Licit.", 1},
         {"Nº Convênio", 0.9}},
        "SELECT A.CODIGO, A.DTASSI, F.NOME, COALESCE(A.OBJETI, A.OBJETO), A.VALCON, A.VIGENF, "
        "CASE WHEN D.NEMPG IS NULL THEN '' ELSE D.NEMPG || '/' || EXTRACT(YEAR FROM D.DATAE) END, "
        "D.VADEM, COALESCE(A.PROCLIC, L.PROCLIC), CV.NUMCONV FROM CONTRATOS A LEFT JOIN DESPES D "
        "ON D.CONTRATO = A.CODIGO LEFT JOIN DESFOR F ON F.CODIF = A.CODIF LEFT JOIN CADLICITACAO "
        "E ON E.NLICITACAO = A.NUMLIC LEFT JOIN CADLIC L ON L.NUMLIC = E.NUMLIC LEFT JOIN CADCONV "
        "CV ON CV.NUMERO = A.CODIGO WHERE A.DTASSI BETWEEN ? AND ?",
        "A.EMPRESA", "A.CODIGO, D.DATAE, D.NEMPG");
}

// ---- XIX: contract amendments dated in the month ---------------------------------------------

void anexoXIX(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
              DocumentoAnexo& doc) {
    // The contract's commitments, in their order, in one cell.
    doMesDaEntidade(
        conn, par, doc,
        {{"Tipo Alteração/N.º", 1.8},
         {"N.º Contrato Original", 1.2},
         {"Motivo Alteração", 4},
         {"Valor R$", 1.2, true},
         {"Vigência", 1},
         {"N.º NE", 1.4}},
        "SELECT 'ADITAMENTO Nº' || A.TERMO, CON.CODIGO, SUBSTRING(TRIM(TRAILING FROM A.DESCRICAO) "
        "FROM 1 FOR 255), "
        "A.VALOR, A.DATAENCERRAMENTO, CAST((SELECT LIST(N.NEMPG, ', ') FROM (SELECT DISTINCT "
        "D.NEMPG FROM DESPES D WHERE D.CONTRATO = CON.CODIGO ORDER BY D.NEMPG) N) AS "
        "VARCHAR(255)) FROM CONTRATOSADITAMENTO A INNER JOIN CONTRATOS CON ON CON.CODIGO = "
        "A.CONTRATO WHERE A.DTLAN BETWEEN ? AND ?",
        "CON.EMPRESA", "CON.CODIGO, A.DTLAN, A.TERMO");
}

// ---- XX: covenants signed in the month ---------------------------------------------------------

void anexoXX(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
             DocumentoAnexo& doc) {
    // Covenant partner and grantor both come from DESFOR, joined twice: through CODIF and through
    // CODIF_CONC. Either is empty when its code has no supplier row. The last column is the
    // characters 5 to 24 of TIPOPRES.
    doMesDaEntidade(
        conn, par, doc,
        {{"Nº Convênio", 0.9},
         {"Data", 0.9},
         {"Convenente", 2},
         {"Concedente", 2},
         {"Objeto", 2.6},
         {"Área de Aplicação", 1.3},
         {"Valor Total", 1.2, true},
         {"Dt. Vigência", 0.9},
         {"Prazo Prestação Contas", 1.9}},
        "SELECT A.NUMCONV, A.DATA, G.NOME, C.NOME, A.OBJETO, A.FUNCAO, A.VALOR, A.DTVENC, "
        "SUBSTRING(A.TIPOPRES FROM 5 FOR 20) FROM CADCONV A LEFT JOIN DESFOR G ON G.CODIF = "
        "A.CODIF LEFT JOIN DESFOR C ON C.CODIF = A.CODIF_CONC WHERE A.DATA BETWEEN ? AND ?",
        "A.EMPRESA", "A.DATA, A.NUMCONV, A.CONVENIO");
}

// ---- XXI: covenant amendments of the month ---------------------------------------------------

void anexoXXI(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
              DocumentoAnexo& doc) {
    // The NE cell is one commitment only: the covenant's earliest by date, then by number. It is
    // empty when the covenant has none.
    doMesDaEntidade(
        conn, par, doc,
        {{"Tipo Alteração/N.º", 1.6},
         {"Nº Convênio", 0.9},
         {"Identificação do Convênio", 3},
         {"Motivo", 3},
         {"Vigência", 0.9},
         {"Valor R$", 1.2, true},
         {"N.º NE", 0.8}},
        "SELECT 'Aditamento n.º ' || A.TERMO, B.NUMCONV, B.OBJETO, SUBSTRING(A.DESCRICAO FROM 1 "
        "FOR 255), A.DATAENCERRAMENTO, A.VALOR, (SELECT FIRST 1 D.NEMPG FROM DESPES D WHERE "
        "D.CONVENIO = B.CONVENIO ORDER BY D.DATAE, D.NEMPG) FROM CADCONVADITAMENTO A INNER JOIN "
        "CADCONV B ON B.CONVENIO = A.CONVENIO WHERE A.DTLAN BETWEEN ? AND ?",
        "B.EMPRESA", "B.NUMCONV, A.DTLAN, A.TERMO");
}

// ---- XXII: transfers of covenants, granted (commitments) and received (revenue) ---------------

void anexoXXII(fb::Connection& conn, const DefinicaoAnexo&, const ParametrosAnexo& par,
               DocumentoAnexo& doc) {
    // The dates are kept apart instead of using doMes because the UNION below needs them bound
    // twice.
    const auto [ini, fim] = periodoAnexo(conn, par.mes);
    fb::Params params{ini, fim};
    std::string sql =
        "SELECT A.NUMCONV, A.OBJETO, D.DATAE AS DATA, SUM(D.VADEM) AS VALOR_CONCEDIDO, CAST(0 AS "
        "NUMERIC(18,2)) AS VALOR_RECEBIDO, A.CONVENIO FROM CADCONV A INNER JOIN DESPES D ON "
        "D.CONVENIO = A.CONVENIO WHERE D.DATAE BETWEEN ? AND ?" +
        engine::filtroDaEntidade(par.CodEMP, "A.EMPRESA", params) +
        " GROUP BY A.CONVENIO, A.NUMCONV, A.OBJETO, D.DATAE";
    // The second pair is appended only after the first half's filter has added its values. This
    // keeps the parameters in the order of the placeholders: dates, first filter, dates, second
    // filter.
    params.insert(params.end(), {ini, fim});
    sql +=
        " UNION ALL SELECT A.NUMCONV, A.OBJETO, R.DTLAN, CAST(0 AS NUMERIC(18,2)), SUM(R.VAREC), "
        "A.CONVENIO FROM CADCONV A INNER JOIN RECEIT R ON R.CONVENIO = A.CONVENIO WHERE R.DTLAN "
        "BETWEEN ? AND ?" +
        engine::filtroDaEntidade(par.CodEMP, "A.EMPRESA", params) +
        " GROUP BY A.CONVENIO, A.NUMCONV, A.OBJETO, R.DTLAN ORDER BY 1, 6, 3";
    // Five printed columns out of six selected. A.CONVENIO is selected only so ORDER BY 1, 6, 3
    // keeps a covenant's granted and received rows together by date. Each half fills the other
    // half's amount with zero.
    preenche(conn, doc,
             {{"N.º Convênio", 1},
              {"Identificação do Convênio", 4},
              {"Data", 1},
              {"Valor Transferência Concedida", 1.6, true},
              {"Valor Transferência Recebida", 1.6, true}},
             sql, params);
}

// ---- XXVI and XXVII: assets acquired and written off in the month ------------------------------

void anexoBens(fb::Connection& conn, const DefinicaoAnexo& def, const ParametrosAnexo& par,
               DocumentoAnexo& doc) {
    // Only "XXVI" selects acquisitions (TIPO_MOV 'A'). Any other annex number is treated as
    // write-offs (TIPO_MOV 'B').
    const bool aquisicao = std::string_view(def.numero) == "XXVI";
    // The first column is the origin code (acquisitions) or the disposal type's description;
    // the movement's kind comes from this fixed choice.
    const std::string sql =
        std::string("SELECT ") + (aquisicao ? "B.ORIG_PAT" : "C.DESCRICAO_BAI") +
        ", B.CODIGO_GRU_PAT || '/' || B.CHAPA_PAT, B.DISCR_PAT, S.NOSET_SET, A.VALOR_MOV, " +
        (aquisicao ? "B.NEMPG_PAT, " : "") +
        "COALESCE(A.PROCLIC_MOV, A.NUMLIC_MOV) FROM PT_MOVBEM A INNER JOIN PT_CADPAT B ON "
        "B.CODIGO_PAT = A.CODIGO_PAT_MOV LEFT JOIN PT_CADPATS S ON S.CODIGO_SET = "
        "B.CODIGO_SET_PAT LEFT JOIN PT_CADPATD D ON D.CODIGO_DES = S.CODIGO_DES_SET LEFT JOIN "
        "PT_CADBAI C ON C.CODIGO_BAI = COALESCE(A.CODIGO_BAI_MOV, B.CODIGO_BAI_PAT) WHERE "
        "A.TIPO_MOV = " +
        (aquisicao ? "'A'" : "'B'") + " AND A.DATA_MOV BETWEEN ? AND ?";
    // Both kinds share this ordering and the entity column D.EMPRESA_DES. The entity is reached
    // through the asset's sector, so an asset without a sector or a sector without this link has
    // no entity to match.
    const char* ordem = "A.DATA_MOV, B.CODIGO_GRU_PAT, B.CHAPA_PAT, A.CODIGO_MOV";
    // Write-offs select six columns, without B.NEMPG_PAT, which matches the six listed here.
    // Adding a column to one branch needs the same change in the SELECT built above.
    if (!aquisicao) {
        doMesDaEntidade(conn, par, doc,
                        {{"Motivo Baixa", 2},
                         {"Registro Patrimonial", 1.6},
                         {"Identificação", 3.2},
                         {"Lotação", 2},
                         {"Valor", 1.2, true},
                         {"Procedimento Licitatório", 1.9}},
                        sql, "D.EMPRESA_DES", ordem);
        return;
    }
    // Acquisitions select seven columns. The first column, the origin code, is replaced by its
    // name in the adjustment below.
    doMesDaEntidade(
        conn, par, doc,
        {{"Forma de Arquisição", 1.6},
         {"Registro Patrimonial", 1.6},
         {"Identificação", 3.2},
         {"Lotação", 2},
         {"Valor R$", 1.2, true},
         {"Nº NE", 0.8},
         {"Procedimento Licitatório", 1.9}},
        sql, "D.EMPRESA_DES", ordem, [](QStringList& c) {
            // Codes D, F, P and O map to their names. Any other origin code, empty included,
            // prints as "COMPRA".
            static const std::pair<const char*, const char*> kFormas[] = {
                {"D", "DOAÇÃO"}, {"F", "FAB. PRÓPRIA"}, {"P", "PERMUTA"}, {"O", "COMODATO"}};
            QString forma = QStringLiteral("COMPRA");
            for (const auto& [codigo, nome] : kFormas)
                if (c[0] == codigo) forma = QString::fromUtf8(nome);
            c[0] = forma;
        });
}

}  // namespace aplicmt::reports
