/*
 * Produces the fiscal-responsibility text files of a two-month period. For each chosen file name,
 * consulta builds one Firebird query with its parameters, gera runs it, conteudo turns the rows
 * into semicolon-separated Windows-1252 lines, and the result is written atomically into the
 * requested folder. Query text and its "?" values are always built together through Sql, so the
 * values stay in text order. juntaSomas folds the per-month sums of receipts, commitments,
 * liquidations and budget changes into grouped LEFT JOINs, and the health files add one scalar
 * subquery per group. Progress and messages go out through the optional callbacks of Eventos.
 */
#include "lrf/lrf.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "data/atomic_file.h"

namespace aplicmt::lrf {

namespace {

// A statement built piece by piece, each "?" with its value appended in text order.
struct Sql {
    std::string text;
    fb::Params params;
    // Appends a piece of text, then the values of its "?" marks, and returns itself so calls
    // chain; q("") only serves to reach entidades.
    Sql& operator()(std::string_view s, std::initializer_list<Value> vs = {}) {
        text += s;
        params.insert(params.end(), vs.begin(), vs.end());
        return *this;
    }
    // Adds the entity filter and its values; an empty list adds nothing, so every entity is
    // included.
    Sql& entidades(std::string_view coluna, const std::vector<int>& ents) {
        text += condicaoEntidades(coluna, ents, params);
        return *this;
    }
};

// The exclusive end of a range whose last day is d: the last day of a month gives the first day of
// the next.
Date diaSeguinte(const Date& d) { return Date::fromSerial(d.serial() + 1); }

// A sum over a date range: [desde, ate) where `desde` empty means from the beginning.
struct Faixa {
    std::string alias;
    std::optional<Date> desde;
    Date ate;
};

// A month as a half-open range from its first day to the first day of the following month.
Faixa noMes(std::string alias, const Date& ini, const Date& fim) {
    return {std::move(alias), ini, diaSeguinte(fim)};
}
// From the beginning of the data through the end of fim's day: the cumulative changes up to a
// month's end.
Faixa ateMes(std::string alias, const Date& fim) {
    return {std::move(alias), std::nullopt, diaSeguinte(fim)};
}

// " LEFT JOIN (SELECT keys, SUM(...) per range FROM origem ... GROUP BY keys) X ON keys": the
// sub-sums of a whole file in one grouped join instead of a query per line. `chaves` are the
// inner key columns (alias E.), `externas` the outer columns they join to.
void juntaSomas(Sql& q, std::string_view x, const std::vector<std::string>& chaves,
                const std::vector<std::string>& externas, std::string_view origem,
                std::string_view data, std::string_view valor, const std::vector<Faixa>& faixas,
                const std::vector<int>& ents) {
    // Keys come first as K0, K1, and so on, each followed by a comma, so faixas must not be empty;
    // front() below reads it too.
    q(" LEFT JOIN (SELECT ");
    for (size_t i = 0; i < chaves.size(); ++i) q(chaves[i] + " AS K" + std::to_string(i) + ", ");
    for (size_t i = 0; i < faixas.size(); ++i) {
        const auto& f = faixas[i];
        q(i ? ", " : "");
        q("SUM(CASE WHEN ");
        // Each range adds its own bound values in the order of its "?" marks: one value for a
        // range without a start, two for a range with one.
        if (f.desde) q(std::string(data) + " >= ? AND ", {*f.desde});
        q(std::string(data) + " < ? THEN " + std::string(valor) + " END) AS " + f.alias, {f.ate});
    }
    // The outer WHERE limits rows to before the latest range end and, when every range has a
    // start, to on or after the earliest start. For bimester 2 with two noMes ranges that is from
    // 1 March up to 1 May; ateMes ranges leave the lower bound out.
    Date fim = faixas.front().ate;
    for (const auto& f : faixas) fim = std::max(fim, f.ate);
    q(" FROM " + std::string(origem) + " WHERE " + std::string(data) + " < ?", {fim});
    const bool todasComInicio =
        std::all_of(faixas.begin(), faixas.end(), [](const Faixa& f) { return f.desde.has_value(); });
    if (todasComInicio) {
        Date ini = *faixas.front().desde;
        for (const auto& f : faixas) ini = std::min(ini, *f.desde);
        q(" AND " + std::string(data) + " >= ?", {ini});
    }
    // The entity filter tests E.EMPRESA, so every origem must alias its allocation table as E, as
    // the constants below do.
    q("").entidades("E.EMPRESA", ents);
    q(" GROUP BY ");
    for (size_t i = 0; i < chaves.size(); ++i) q((i ? ", " : "") + chaves[i]);
    // chaves and externas pair by position: K0 is joined to the first outer column, K1 to the
    // second.
    q(") " + std::string(x) + " ON ");
    for (size_t i = 0; i < externas.size(); ++i)
        q((i ? " AND " : "") + std::string(x) + ".K" + std::to_string(i) + " = " + externas[i]);
}

// LEFT JOIN misses and empty sums give NULL; z turns them into 0 so sums such as TOTOR + ATU1 stay
// numeric.
std::string z(std::string_view col) { return "COALESCE(" + std::string(col) + ", 0)"; }

// Each origin joins its movement table to the allocation table under alias E, which the keys and
// entity filter of juntaSomas use.
constexpr std::string_view kReceitas = "RECEIT R INNER JOIN RECDIS E ON E.FICHA = R.FICHA";
constexpr std::string_view kAlteracoesReceita =
    "RECALP A INNER JOIN RECDIS E ON E.FICHA = A.FICHA";
constexpr std::string_view kEmpenhos = "DESPES P INNER JOIN DESDIS E ON E.FICHA = P.FICHA";
constexpr std::string_view kLiquidacoes =
    "VIEWLIQ L INNER JOIN DESPES P ON P.PKEMP = L.PKEMP INNER JOIN DESDIS E ON E.FICHA = P.FICHA";
constexpr std::string_view kAlteracoesDespesa =
    "DESALD A INNER JOIN DESDIS E ON E.FICHA = A.FICHA";

// A line of the health files: its code and the category prefixes whose allocations and
// liquidations it sums.
struct GrupoSaude {
    const char* cod;
    std::vector<const char*> prefixos;
};

// Built once, on first call; the output order comes from the ORDER BY 1 on the code, not from this
// list.
const std::vector<GrupoSaude>& gruposSaude() {
    static const std::vector<GrupoSaude> g = {
        {"1.11",
         {"3.1.90.04", "3.1.90.07", "3.1.90.09", "3.1.90.11", "3.1.90.12", "3.1.90.13",
          "3.1.90.14"}},
        {"1.12", {"3.1.90.01"}},
        {"1.13", {"3.1.90.03"}},
        {"1.20", {"3.1.90.16", "3.1.90.17", "3.1.90.34"}},
        {"1.30", {"3.2.90"}},
        {"2.10", {"4.4"}},
        {"2.20", {"4.5"}},
        {"2.30", {"4.6"}},
    };
    return g;
}

// " AND D.FUNCAO = '10' AND (c STARTING WITH ? OR ...)" for the allocation alias and the
// category column tested.
void saude(Sql& q, std::string_view funcao, std::string_view catec, const GrupoSaude& g) {
    // Function 10 is fixed; each prefix becomes a STARTING WITH test with a bound value, so group
    // 1.30 adds one test against 3.2.90.
    q(" AND " + std::string(funcao) + " = '10' AND (");
    for (size_t i = 0; i < g.prefixos.size(); ++i)
        q((i ? " OR " : "") + std::string(catec) + " STARTING WITH ?", {g.prefixos[i]});
    q(")");
}

void totalSaude(Sql& q, const GrupoSaude& g, const std::vector<int>& ents) {
    // WHERE 1 = 1 lets saude and the entity filter both begin with AND.
    q("(SELECT COALESCE(SUM(Z.DOTAC), 0) FROM DESDIS Z WHERE 1 = 1");
    saude(q, "Z.FUNCAO", "Z.CATEC", g);
    q("").entidades("Z.EMPRESA", ents);
    q(")");
}

void liquidacaoSaude(Sql& q, const GrupoSaude& g, const Date& ini, const Date& fim,
                     std::string_view catec, const std::vector<int>& ents) {
    // Liquidations of the group dated from ini through fim; catec may name D.CATEC or P.CATEC,
    // since both tables are joined.
    q("(SELECT COALESCE(SUM(L.VADEM), 0) FROM VIEWLIQ L INNER JOIN DESPES P ON P.PKEMP = "
      "L.PKEMP INNER JOIN DESDIS D ON D.FICHA = P.FICHA WHERE L.DATAE >= ? AND L.DATAE < ?",
      {ini, diaSeguinte(fim)});
    saude(q, "D.FUNCAO", catec, g);
    q("").entidades("D.EMPRESA", ents);
    q(")");
}

void alteracaoSaude(Sql& q, const GrupoSaude& g, const Date& ini, const Date& fim,
                    const std::vector<int>& ents) {
    q("(SELECT COALESCE(SUM(A.VALOR), 0) FROM DESALD A INNER JOIN DESDIS D ON D.FICHA = "
      "A.FICHA WHERE A.DTLAN >= ? AND A.DTLAN < ?",
      {ini, diaSeguinte(fim)});
    saude(q, "D.FUNCAO", "D.CATEC", g);
    q("").entidades("D.EMPRESA", ents);
    q(")");
}

std::string maiusculo(std::string_view s) {
    std::string r(s);
    // Casting to unsigned char keeps bytes above 127 out of toupper's undefined range.
    for (auto& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

}  // namespace

// Bimester b covers months 2b-1 and 2b. For b = 2, m1s is 1 March, m1e is the day before m2s (31
// March), m2s is 1 April and m2e is the day before 1 May.
Periodo periodoBimestre(int ano, int bimestre) {
    if (bimestre < 1 || bimestre > 6) throw std::invalid_argument("bimestre fora de 1 a 6");
    const int m1 = 2 * bimestre - 1, m2 = 2 * bimestre;
    Periodo p;
    p.m1s = {ano, m1, 1};
    p.m2s = {ano, m2, 1};
    p.m1e = Date::fromSerial(p.m2s.serial() - 1);
    // December's end is written out because the following month would be 13.
    p.m2e = bimestre == 6 ? Date{ano, 12, 31}
                          : Date::fromSerial(Date{ano, m2 + 1, 1}.serial() - 1);
    return p;
}

// Every entity is bound as a parameter appended to params; 2500 entities give three IN lists of
// 1000, 1000 and 500, joined by OR inside one parenthesis.
std::string condicaoEntidades(std::string_view coluna, const std::vector<int>& entidades,
                              fb::Params& params) {
    if (entidades.empty()) return {};
    // Firebird takes at most 1500 values in one IN list; more entities make more lists.
    constexpr size_t kPorLista = 1000;
    std::string s = " AND (";
    for (size_t i = 0; i < entidades.size(); ++i) {
        if (i % kPorLista == 0) s += (i ? ") OR " : "") + std::string(coluna) + " IN (";
        else s += ", ";
        s += "?";
        params.emplace_back(entidades[i]);
    }
    return s + "))";
}

// The order in which gera produces files, whatever the order of the request.
const std::vector<std::string>& arquivos() {
    static const std::vector<std::string> a = {"DED_ORCD", "DIV_RZDA", "DED_RZDA", "DES_ORCD",
                                               "DES_RZDA", "DFS_ORCD", "DFS_RZDA", "DPR_ORCD",
                                               "DPR_RZDA", "DSO_ORCD", "DSA_ORCD", "REC_ORCD",
                                               "REC_RZDA"};
    return a;
}

// The same thirteen names, with DIV_RZDA placed after DFS_RZDA.
const std::vector<std::string>& arquivosDaJanela() {
    static const std::vector<std::string> a = {"DED_ORCD", "DED_RZDA", "DES_ORCD", "DES_RZDA",
                                               "DFS_ORCD", "DFS_RZDA", "DIV_RZDA", "DPR_ORCD",
                                               "DPR_RZDA", "DSO_ORCD", "DSA_ORCD", "REC_ORCD",
                                               "REC_RZDA"};
    return a;
}

// One SQL comment line per parameter, numbered from 1, written to the log after the statement.
std::string textoParametros(const fb::Params& params) {
    std::string s;
    for (size_t i = 0; i < params.size(); ++i)
        s += "-- " + std::to_string(i + 1) + ": " +
             (params[i].isNull() ? std::string("NULL") : params[i].asString()) + "\n";
    return s;
}

// Chosen but not generated: for these gera only signals fimArquivo, creates no file and counts
// them neither as created nor as failed.
bool semConteudo(std::string_view nome) {
    return nome == "DIV_RZDA" || nome == "DPR_ORCD" || nome == "DPR_RZDA";
}

// Rounds to two places; a zero value is written as 0,00 directly instead of going through format.
std::string valorTexto(const Decimal& v) {
    const Decimal r = v.rescaled(2);
    return r.isZero() ? std::string("0,00") : r.format(2, ',');
}

// Takes offsets 0 to 3 singly and the pairs at offsets 5 and 8, skipping offsets 4 and 7:
// "1234567890" gives 1.2.3.4.67.90. Missing positions give empty parts, so "12" gives 1.2.....
std::string codigoReceita(std::string_view c) {
    auto at = [&](size_t pos, size_t n) {
        return pos < c.size() ? std::string(c.substr(pos, n)) : std::string();
    };
    return at(0, 1) + "." + at(1, 1) + "." + at(2, 1) + "." + at(3, 1) + "." + at(5, 2) + "." +
           at(8, 2);
}

std::string paraWin1252(std::string_view s) {
    // The code page's 0x80-0x9F row; the rest of 0xA0-0xFF is Latin-1.
    static const char32_t linha80[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    out.reserve(s.size());
    // Decodes one UTF-8 sequence per step; the lead byte sets the length n and the first payload
    // bits.
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t n;
        if (b < 0x80) cp = b, n = 1;
        else if ((b & 0xE0) == 0xC0) cp = b & 0x1F, n = 2;
        else if ((b & 0xF0) == 0xE0) cp = b & 0x0F, n = 3;
        else if ((b & 0xF8) == 0xF0) cp = b & 0x07, n = 4;
        else cp = 0xFFFD, n = 1;
        // A sequence cut off by the end of the text consumes the rest of it and becomes U+FFFD.
        if (i + n > s.size()) n = s.size() - i, cp = 0xFFFD;
        for (size_t k = 1; k < n && cp != 0xFFFD; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            // A byte that is not a continuation ends the sequence before it, so on the next step
            // it is read again as a lead byte.
            if ((c & 0xC0) != 0x80) cp = 0xFFFD, n = k;
            else cp = (cp << 6) | (c & 0x3F);
        }
        i += n;
        // Code points below 0x80 and from 0xA0 to 0xFF keep their value as a single byte: é (C3
        // A9) becomes the byte 0xE9.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        // Anything else, invalid input included, becomes '?' unless the table lists it.
        char c = '?';
        for (int k = 0; k < 32; ++k)
            if (linha80[k] && linha80[k] == cp) c = static_cast<char>(0x80 + k);
        out += c;
    }
    return out;
}

// Each branch also sets the column kinds for conteudo: C is a revenue code, V a value, and any
// other letter is text written as it comes.
Consulta consulta(std::string_view nome, const Periodo& p, const std::vector<int>& ents) {
    Sql q;
    Consulta c;
    if (nome == "DED_ORCD") {
        q("SELECT R.CODRE, R.TOTOR FROM RECORC R WHERE R.CODRE LIKE '97%'")
            .entidades("R.EMPRESA", ents)(" ORDER BY R.CODRE, R.FICHA");
        c.colunas = "CV";
        // Deductions are written negated.
        c.negativo = true;
    } else if (nome == "DED_RZDA") {
        // One row per RECDIS record coded 97, giving the code, month 1 receipts, and budget plus
        // changes through month 1's end, then the same two for month 2.
        q("SELECT F.CODRE, " + z("S.MES1") + ", " + z("F.TOTOR") + " + " + z("U.ATU1") + ", " +
          z("S.MES2") + ", " +
          z("F.TOTOR") + " + " + z("U.ATU2") + " FROM RECDIS F");
        juntaSomas(q, "S", {"E.CODRE"}, {"F.CODRE"}, kReceitas, "R.DTLAN", "R.VAREC",
                   {noMes("MES1", p.m1s, p.m1e), noMes("MES2", p.m2s, p.m2e)}, ents);
        juntaSomas(q, "U", {"E.CODRE"}, {"F.CODRE"}, kAlteracoesReceita, "A.DTLAN", "A.VALOR",
                   {ateMes("ATU1", p.m1e), ateMes("ATU2", p.m2e)}, ents);
        q(" WHERE F.CODRE LIKE '97%'").entidades("F.EMPRESA", ents)(" ORDER BY F.CODRE, F.FICHA");
        c.colunas = "CVVVV";
        c.negativo = true;
    } else if (nome == "DES_ORCD") {
        q("SELECT D.CATEC, SUM(D.DOTAC) AS VALOR FROM DESDIS D WHERE D.CATEC IS NOT NULL")
            .entidades("D.EMPRESA", ents)(" GROUP BY D.CATEC ORDER BY D.CATEC");
        c.colunas = "TV";
    } else if (nome == "DES_RZDA") {
        // G lists each category once among non-extra allocations; here the budget changes are
        // summed within each month, not cumulatively.
        q("SELECT G.CATEC, " + z("EP.EMP1") + ", " + z("EP.EMP2") + ", " + z("LQ.LIQ1") + ", " +
          z("LQ.LIQ2") + ", " + z("AL.ATU1") + ", " + z("AL.ATU2") +
          " FROM (SELECT F.CATEC FROM DESDIS F WHERE F.EXTRA = 'N'");
        q("").entidades("F.EMPRESA", ents)(" GROUP BY F.CATEC) G");
        juntaSomas(q, "EP", {"E.CATEC"}, {"G.CATEC"}, kEmpenhos, "P.DATAE", "P.VADEM",
                   {noMes("EMP1", p.m1s, p.m1e), noMes("EMP2", p.m2s, p.m2e)}, ents);
        juntaSomas(q, "LQ", {"E.CATEC"}, {"G.CATEC"}, kLiquidacoes, "L.DATAE", "L.VADEM",
                   {noMes("LIQ1", p.m1s, p.m1e), noMes("LIQ2", p.m2s, p.m2e)}, ents);
        juntaSomas(q, "AL", {"E.CATEC"}, {"G.CATEC"}, kAlteracoesDespesa, "A.DTLAN", "A.VALOR",
                   {noMes("ATU1", p.m1s, p.m1e), noMes("ATU2", p.m2s, p.m2e)}, ents);
        q(" ORDER BY G.CATEC");
        c.colunas = "TVVVVVV";
    } else if (nome == "DFS_ORCD") {
        q("SELECT D.FUNCAO, D.SUBFUNCAO, SUM(D.DOTAC) AS VALOR FROM DESDIS D WHERE D.EXTRA = 'N'")
            .entidades("D.EMPRESA", ents)(
                " GROUP BY D.FUNCAO, D.SUBFUNCAO ORDER BY D.FUNCAO, D.SUBFUNCAO");
        c.colunas = "TTV";
    } else if (nome == "DFS_RZDA") {
        // Per function and subfunction, month 1's commitments, liquidations and updated budget,
        // then month 2's; the updated budget adds the changes through each month's end to the
        // grouped DOTAC.
        q("SELECT G.FUNCAO, G.SUBFUNCAO, " + z("EP.EMP1") + ", " + z("LQ.LIQ1") + ", " +
          z("G.DOTAC") + " + " + z("AL.ATU1") + ", " + z("EP.EMP2") + ", " + z("LQ.LIQ2") + ", " +
          z("G.DOTAC") + " + " + z("AL.ATU2") +
          " FROM (SELECT F.FUNCAO, F.SUBFUNCAO, SUM(F.DOTAC) AS DOTAC FROM DESDIS F WHERE "
          "F.EXTRA = 'N'");
        q("").entidades("F.EMPRESA", ents)(" GROUP BY F.FUNCAO, F.SUBFUNCAO) G");
        const std::vector<std::string> in = {"E.FUNCAO", "E.SUBFUNCAO"};
        const std::vector<std::string> out = {"G.FUNCAO", "G.SUBFUNCAO"};
        juntaSomas(q, "EP", in, out, kEmpenhos, "P.DATAE", "P.VADEM",
                   {noMes("EMP1", p.m1s, p.m1e), noMes("EMP2", p.m2s, p.m2e)}, ents);
        juntaSomas(q, "LQ", in, out, kLiquidacoes, "L.DATAE", "L.VADEM",
                   {noMes("LIQ1", p.m1s, p.m1e), noMes("LIQ2", p.m2s, p.m2e)}, ents);
        juntaSomas(q, "AL", in, out, kAlteracoesDespesa, "A.DTLAN", "A.VALOR",
                   {ateMes("ATU1", p.m1e), ateMes("ATU2", p.m2e)}, ents);
        q(" ORDER BY G.FUNCAO, G.SUBFUNCAO");
        c.colunas = "TTVVVVVV";
    } else if (nome == "DSO_ORCD" || nome == "DSA_ORCD") {
        const bool realizado = nome == "DSA_ORCD";
        bool primeiro = true;
        for (const auto& g : gruposSaude()) {
            // One SELECT per group, joined by UNION ALL; the CAST gives every branch the same type
            // for the code column.
            q(primeiro ? "" : " UNION ALL ");
            primeiro = false;
            q("SELECT CAST('" + std::string(g.cod) + "' AS VARCHAR(4)) AS COD, ");
            if (!realizado) {
                totalSaude(q, g, ents);
            } else {
                liquidacaoSaude(q, g, p.m1s, p.m1e, "D.CATEC", ents);
                q(", ");
                totalSaude(q, g, ents);
                q(" + ");
                alteracaoSaude(q, g, p.m1s, p.m1e, ents);
                q(", ");
                // Group 1.20 takes its second month's liquidations by the commitment's category.
                liquidacaoSaude(q, g, p.m2s, p.m2e,
                                std::string_view(g.cod) == "1.20" ? "P.CATEC" : "D.CATEC", ents);
                q(", ");
                totalSaude(q, g, ents);
                q(" + ");
                alteracaoSaude(q, g, p.m2s, p.m2e, ents);
            }
            // One row per group whatever the client table holds.
            q(" FROM RDB$DATABASE");
        }
        q(" ORDER BY 1");
        // DSA gives the code, month 1 liquidations and month 1 updated budget, then month 2's two
        // values; DSO gives only the code and the budget.
        c.colunas = realizado ? "TVVVV" : "TV";
    } else if (nome == "REC_ORCD") {
        // Revenue codes whose first character is 9 are left out of this file.
        q("SELECT F.CODRE, SUM(F.TOTOR) AS TOTOR FROM RECDIS F WHERE SUBSTRING(F.CODRE FROM 1 "
          "FOR 1) <> '9'")
            .entidades("F.EMPRESA", ents)(" GROUP BY F.CODRE ORDER BY F.CODRE");
        c.colunas = "CV";
    } else if (nome == "REC_RZDA") {
        q("SELECT G.CODRE, " + z("S.REA1") + ", " + z("G.TOTOR") + " + " + z("U.ATU1") + ", " +
          z("S.REA2") + ", " + z("G.TOTOR") + " + " + z("U.ATU2") +
          " FROM (SELECT F.CODRE, SUM(F.TOTOR) AS TOTOR FROM RECDIS F WHERE SUBSTRING(F.CODRE "
          "FROM 1 FOR 1) <> '9'");
        q("").entidades("F.EMPRESA", ents)(" GROUP BY F.CODRE) G");
        juntaSomas(q, "S", {"E.CODRE"}, {"G.CODRE"}, kReceitas, "R.DTLAN", "R.VAREC",
                   {noMes("REA1", p.m1s, p.m1e), noMes("REA2", p.m2s, p.m2e)}, ents);
        juntaSomas(q, "U", {"E.CODRE"}, {"G.CODRE"}, kAlteracoesReceita, "A.DTLAN", "A.VALOR",
                   {ateMes("ATU1", p.m1e), ateMes("ATU2", p.m2e)}, ents);
        q(" ORDER BY G.CODRE");
        c.colunas = "CVVVV";
    } else {
        // Every name in arquivos outside semConteudo has a branch above, so gera never reaches
        // this.
        throw std::invalid_argument("arquivo sem consulta: " + std::string(nome));
    }
    c.sql = std::move(q.text);
    c.params = std::move(q.params);
    return c;
}

std::string conteudo(const Consulta& c, const std::vector<fb::Row>& linhas) {
    std::string out;
    for (const auto& row : linhas) {
        std::string linha;
        // Query columns beyond colunas are dropped, and every field, the last included, ends in
        // ';': a "TV" row of X and NULL writes X;0,00; followed by CRLF.
        for (size_t i = 0; i < row.size() && i < c.colunas.size(); ++i) {
            const Value& v = row[i];
            switch (c.colunas[i]) {
                case 'C': linha += codigoReceita(v.asString()); break;
                case 'V': {
                    const Decimal d = v.isNull() ? Decimal{} : v.asDecimal();
                    linha += valorTexto(c.negativo ? -d : d);
                    break;
                }
                default: linha += v.asString(); break;
            }
            linha += ';';
        }
        // The line is converted to the code page once, after all its fields are formatted.
        out += paraWin1252(linha);
        out += "\r\n";
    }
    return out;
}

Resultado gera(fb::Connection& conn, const Pedido& pedido, const Eventos& ev) {
    Resultado r;
    // A bimester outside 1 to 6 throws here, before any file is touched.
    const Periodo periodo = periodoBimestre(pedido.ano, pedido.bimestre);
    auto mensagem = [&](const std::string& s) {
        if (ev.mensagem) ev.mensagem(s);
    };
    for (const auto& nome : arquivos()) {
        // Requested names are upper-cased before comparing, so "rec_orcd" chooses REC_ORCD; a name
        // requested twice still yields one file.
        const bool escolhido =
            std::any_of(pedido.escolhidos.begin(), pedido.escolhidos.end(),
                        [&](const std::string& e) { return maiusculo(e) == nome; });
        if (!escolhido) continue;
        if (semConteudo(nome)) {
            if (ev.fimArquivo) ev.fimArquivo();
            continue;
        }
        const std::string arquivo = nome + ".TXT";
        const Consulta c = consulta(nome, periodo, pedido.entidades);
        if (ev.log)
            ev.log("\n-- ############ " + arquivo + ") ############\n\n" + c.sql + "\n" +
                   textoParametros(c.params));
        std::vector<fb::Row> linhas;
        try {
            linhas = conn.query(c.sql, c.params);
        } catch (const fb::FbError& e) {
            // A failed query stops the run: files already written stay, and this file's fimArquivo
            // and the closing messages are skipped.
            r.interrompida = true;
            r.erro = e.what();
            return r;
        }
        // The row count is reported before writing, for progress.
        if (ev.inicioArquivo) ev.inicioArquivo(linhas.size());
        // conteudo runs inside the try, so a formatting error counts as a failed file just like a
        // write error.
        try {
            // Always inside the folder, whether or not its text ends with a separator.
            writeFileAtomically(pedido.pasta / arquivo, conteudo(c, linhas));
            mensagem("Arquivo " + arquivo + " criado com sucesso!");
            ++r.criados;
        } catch (const std::exception&) {
            mensagem("==> ERRO NA CRIAÇÃO DO ARQUIVO:  " + arquivo);
            ++r.falhos;
        }
        if (ev.fimArquivo) ev.fimArquivo();
    }
    // The counts leave out the semConteudo files, which are neither created nor failed.
    mensagem(".: Finalizei :.");
    mensagem(std::to_string(r.criados) + " arquivo(s) criado(s) com sucesso!");
    mensagem(std::to_string(r.falhos) + " arquivo(s) NÃO CRIADO(S) por algum ERRO!");
    return r;
}

}  // namespace aplicmt::lrf
