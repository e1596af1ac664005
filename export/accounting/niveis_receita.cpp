/*
 * Builds the Firebird SQL that repeats an amount under every level of its revenue code. niveisDe
 * turns a code column into seven levels. Each level is a code expression with an optional
 * condition, and the Expansao sets their order and rule. ConsultaNiveis::niveis fills a caller's
 * select template once per level, joins the selects with UNION ALL and adds a copy of the
 * parameters for each. agrupa gives the GROUP BY list those selects end with.
 */
#include "export/accounting/niveis_receita.h"

#include <fmt/format.h>

namespace aplicmt::accounting {

// Positions 1-4, 6-7, 9-10 and 12-13 hold the code's groups and 5, 8 and 11 its dots; every cut
// below is made at these positions.
std::vector<Nivel> niveisDe(std::string_view c, Expansao e) {
    // The code without the blanks a CHAR column pads it with: the levels cut and join it.
    const std::string x = fmt::format("TRIM(TRAILING FROM {})", c);
    auto sub = [&](int de, int por) {
        return fmt::format("SUBSTRING({} FROM {} FOR {})", x, de, por);
    };
    // naoZero(6, 2) yields the condition that positions 6-7 are not '00': a group is compared with
    // as many zeros as it is long.
    auto naoZero = [&](int de, int por) {
        return fmt::format("{} <> '{}'", sub(de, por), std::string(static_cast<size_t>(por), '0'));
    };
    // Previsao keeps bare prefixes. For 1600.13.00.00, level 2 ('16') is taken because position 2
    // is '6', and level 3 ('160') is dropped because position 3 is '0'.
    if (e == Expansao::Previsao)
        return {{sub(1, 1), ""},
                {sub(1, 2), naoZero(2, 1)},
                {sub(1, 3), naoZero(3, 1)},
                {sub(1, 4), naoZero(4, 1)},
                {sub(1, 7), naoZero(6, 2)},
                {sub(1, 10), naoZero(9, 2)},
                {sub(1, 13), naoZero(12, 2)}};
    if (e == Expansao::Baixa) {
        // Each level's code, from the first digit to the whole code; a level counts only
        // where the next finer one gives another code, so no ancestor is reported twice.
        const std::string codigos[] = {sub(1, 1) + "||'000.00.00.00'", sub(1, 2) + "||'00.00.00.00'",
                                       sub(1, 3) + "||'0.00.00.00'",   sub(1, 4) + "||'.00.00.00'",
                                       sub(1, 7) + "||'.00.00'",       sub(1, 10) + "||'.00'",
                                       x};
        std::vector<Nivel> n;
        // Trace for 1600.13.00.00: the codes are 1000.00.00.00, then 1600.00.00.00 three times,
        // then 1600.13.00.00 twice. Only levels 1 and 4 differ from the next code. With the whole
        // code added last, three rows come out.
        for (size_t k = 0; k + 1 < std::size(codigos); ++k)
            n.push_back({codigos[k], fmt::format("CAST({} AS VARCHAR(13)) <> CAST({} AS VARCHAR(13))",
                                                 codigos[k], codigos[k + 1])});
        n.push_back({x, ""});
        return n;
    }
    // Arrecadacao: the whole code for n=1, shorter kept parts padded with zeros after. For
    // 1600.13.00.00 only levels 3, 6 and 7 pass, giving 1600.13.00.00, 1600.00.00.00 and
    // 1000.00.00.00.
    return {{x, naoZero(12, 2)},
            {sub(1, 11) + "||'00'", naoZero(9, 2)},
            {sub(1, 8) + "||'00.00'", naoZero(6, 2)},
            {sub(1, 5) + "||'00.00.00'", naoZero(4, 1)},
            {sub(1, 3) + "||'0.00.00.00'", naoZero(3, 1)},
            {sub(1, 2) + "||'00.00.00.00'", naoZero(2, 1)},
            {sub(1, 1) + "||'000.00.00.00'", naoZero(1, 1)}};
}

// sql and params are appended to and never reset, so a second call adds its levels to the first
// call's query after a UNION ALL.
void ConsultaNiveis::niveis(std::string_view select, std::string_view c, Expansao e,
                            const fb::Params& p, const std::vector<std::string>& clausulas) {
    int n = 0;
    for (const Nivel& nivel : niveisDe(c, e)) {
        std::string where;
        for (const std::string& cl : clausulas)
            if (!cl.empty()) where += (where.empty() ? " WHERE " : " AND ") + cl;
        // The level's condition comes after the caller's clauses. With no clauses and no level
        // condition, {where} is empty.
        if (!nivel.clausula.empty()) where += (where.empty() ? " WHERE " : " AND ") + nivel.clausula;
        if (!sql.empty()) sql += " UNION ALL ";
        // {nivel} counts from 1 in niveisDe's order, so for Arrecadacao level 1 is the whole code.
        // If the template names any other placeholder, fmt throws format_error, and literal braces
        // in it must be doubled.
        sql += fmt::format(fmt::runtime(select), fmt::arg("codigo", nivel.codigo),
                           fmt::arg("condicao", nivel.condicao()), fmt::arg("nivel", ++n),
                           fmt::arg("where", where));
        // Each select repeats the template's placeholders, so each gets its own copy of p.
        params.insert(params.end(), p.begin(), p.end());
    }
}

// agrupa(3) gives " GROUP BY 1,2,3"; any n below 2 gives " GROUP BY 1".
std::string agrupa(int n) {
    std::string s = " GROUP BY 1";
    for (int i = 2; i <= n; ++i) s += "," + std::to_string(i);
    return s;
}

}  // namespace aplicmt::accounting
