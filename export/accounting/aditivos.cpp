/*
 * Builds the select-list fragments that name a contract's or covenant's amendment in force in the
 * month of reference, and the per-row routines that turn the fetched numbers into the run's
 * VarContNumero, VarContNumAdit and VarConvNumero. Each fragment pushes its `?` values onto
 * `params` as it is built, so fragments must be built in the same order they are concatenated into
 * the statement. The in-force subselects read a 10-character date, a ';' and the value, and sort
 * by DTLAN descending so FIRST 1 is the latest launched. SUBSTRING FROM 12 then skips the date and
 * the separator. Empty or zero numbers are logged, and the affected variables are left empty.
 */
#include "export/accounting/aditivos.h"

#include "data/funcoes.h"
#include "export/accounting/exportador.h"

namespace aplicmt::accounting {

namespace {

// "<year><month>" of a date column, as text: the key the amendments in force compare.
std::string anoMes(std::string_view coluna) {
    // Months are padded to two digits, so month 3 becomes "03" and the year-then-month text
    // compares in calendar order against a six-character key.
    const std::string c(coluna);
    return "EXTRACT(YEAR FROM " + c + ")||LPAD(EXTRACT(MONTH FROM " + c + "), 2, '0')";
}

// The month of reference of the amendments: January of the exercise for the initial load.
Value anoMesReferencia(const engine::ExportRun& run) {
    // The comparison with anoMes's padded month holds only when run.Mes is two characters; CARGA
    // INICIAL always compares against January.
    return Value(run.Ano + (cargaInicial(run) ? std::string("01") : run.Mes));
}

// The amendments of `tabela` (alias `a`) launched up to the month of reference and closing in
// or after it; two parameters.
std::string emVigor(std::string_view a, fb::Params& params, const engine::ExportRun& run) {
    const std::string x(a);
    // Two identical values: the first for the "launched up to" test, the second for the "closing
    // in or after" test, in text order.
    params.push_back(anoMesReferencia(run));
    params.push_back(anoMesReferencia(run));
    // A null DATAENCERRAMENTO makes the second test unknown, so such an amendment is never in
    // force. The fragment ends with ORDER BY, so it must close the subselect's WHERE.
    return " AND " + anoMes(x + ".DTLAN") + " <= ? AND " + anoMes(x + ".DATAENCERRAMENTO") +
           " >= ? ORDER BY " + x + ".DTLAN DESC";
}

std::string trim(std::string_view s) {
    // Only spaces are stripped; empty or all-space input gives an empty string.
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// The part of a "number/year" text before the "/", trimmed ("0" for an empty text), through
// StrZero with 11.
std::string onzeDigitos(std::string_view numeroAno) {
    // With no '/', find returns npos and substr keeps the whole text; "123/2020" passes "123" to
    // StrZero.
    const std::string_view texto = numeroAno.empty() ? std::string_view("0/0") : numeroAno;
    return StrZero(11, trim(texto.substr(0, texto.find('/'))));
}

constexpr const char* kZeros = "00000000000";

// Whether eleven digits are all zeros. Compared as digits: a number that does not fit an
// integer is still a number, not a reason to stop the run.
bool zero(const std::string& onze) {
    // Only the exact eleven-zero text counts; a number of any other length never matches, whatever
    // its digits are.
    return onze == kZeros;
}

}  // namespace

namespace {

// True when CT has no amendment row at all, in force or not.
const char* const kAlgumAditivo =
    "(SELECT FIRST 1 CA.CONTRATO FROM CONTRATOSADITAMENTO CA WHERE CA.CONTRATO = CT.CODIGO) "
    "IS NULL";

// The number and the nature of the amendment of CT in force in the month of reference.
std::string numeroEmVigor(const engine::ExportRun& run, fb::Params& params) {
    // No amendment gives eleven zeros and the contract's year. If amendments exist but none is in
    // force, the subselect is null and the result is ''. Otherwise it is the first eight
    // characters of the in-force TERMO. Pushes two parameters.
    return std::string("CASE WHEN ") + kAlgumAditivo +
           " THEN '00000000000/'||CT.ANO ELSE COALESCE(SUBSTRING((SELECT FIRST 1 "
           "COALESCE(CAST(CA.DTLAN AS DATE), '01.01.2013')||';'||COALESCE(CA.TERMO, '') FROM "
           "CONTRATOSADITAMENTO CA WHERE CA.CONTRATO = CT.CODIGO" +
           emVigor("CA", params, run) + ") FROM 12 FOR 8), '') END";
}
std::string naturezaEmVigor(const engine::ExportRun& run, fb::Params& params) {
    // No amendment gives '1', and so does none in force. Otherwise the first character of TIPOHIST
    // if it is 2 to 7, else 99 concatenated as text, so FOR 2 yields one character or "99".
    return std::string("CASE WHEN ") + kAlgumAditivo +
           " THEN '1' ELSE COALESCE(SUBSTRING((SELECT FIRST 1 CASE WHEN SUBSTRING(CA.TIPOHIST "
           "FROM 1 FOR 1) IN ('2','3','4','5','6','7') THEN COALESCE(CAST(CA.DTLAN AS DATE), "
           "'01.01.2013')||';'||SUBSTRING(CA.TIPOHIST FROM 1 FOR 1) ELSE COALESCE(CAST(CA.DTLAN AS DATE), "
           "'01.01.2013')||';'||99 END AS NATUREZA FROM CONTRATOSADITAMENTO CA WHERE CA.CONTRATO "
           "= CT.CODIGO" +
           emVigor("CA", params, run) + ") FROM 12 FOR 2), '1') END";
}

// "CAD was inscribed in the month of reference", its two parameters appended.
std::string inscritoNoMes(const engine::ExportRun& run, fb::Params& params) {
    return noMes("CAD.DATAINSC", run, params);
}

}  // namespace

std::string PreparaSQL_CONT_NUMADITIVO(const engine::ExportRun& run, fb::Params& params) {
    // The number's two parameters go before the nature's, matching their order in the text: four
    // in all.
    std::string sql = numeroEmVigor(run, params) + " AS CONT_NUMADITIVO, ";
    sql += naturezaEmVigor(run, params) + " AS CONT_NATUREZA, ";
    return sql;
}

std::string PreparaSQL_CONT_NUMADITIVO_Inscrito(const engine::ExportRun& run, fb::Params& params) {
    // Outside MENSAL no CAD test is added, and the caller gets exactly four parameters.
    if (!mensal(run)) return PreparaSQL_CONT_NUMADITIVO(run, params);
    // One call that appends parameters per statement: they go in the order of the text.
    std::string sql = "CASE WHEN " + inscritoNoMes(run, params);
    // MENSAL takes eight parameters, pushed in this order: inscribed test, number in force,
    // inscribed test, nature in force. An inscribed row uses its own TERMO, trimmed and cut to
    // eight characters.
    sql += " THEN SUBSTRING(TRIM(TRAILING FROM CAD.TERMO) FROM 1 FOR 8) ELSE " +
           numeroEmVigor(run, params);
    sql += " END AS CONT_NUMADITIVO, CASE WHEN " + inscritoNoMes(run, params);
    // The inscribed row's nature uses the same 2-to-7 rule as naturezaEmVigor, with the text '99'
    // for any other kind.
    sql +=
        " THEN CASE WHEN SUBSTRING(CAD.TIPOHIST FROM 1 FOR 1) IN ('2','3','4','5','6','7') "
        "THEN SUBSTRING(CAD.TIPOHIST FROM 1 FOR 1) ELSE '99' END ELSE " +
        naturezaEmVigor(run, params);
    sql += " END AS CONT_NATUREZA, ";
    return sql;
}

std::string aditivoContratoEmVigor(std::string_view coluna, const engine::ExportRun& run,
                                   fb::Params& params) {
    // Null when CT has no amendment in force; otherwise the column of the latest launched one.
    // Pushes two parameters.
    return "(SELECT FIRST 1 CA." + std::string(coluna) +
           " FROM CONTRATOSADITAMENTO CA WHERE CA.CONTRATO = CT.CODIGO" +
           emVigor("CA", params, run) + ")";
}

void VerificaCONT_NumAditivo(engine::ExportRun& run, std::string_view NatContrato,
                             bool MostraErro) {
    const engine::QueryResult& q = run.CdsGeral;
    const std::string numero = q.AsString("CONT_NUMERO");
    const std::string aditivo = q.AsString("CONT_NUMADITIVO");
    const std::string ano = q.AsString("CONT_ANO");
    const std::string n = onzeDigitos(numero);
    const std::string a = onzeDigitos(aditivo);
    // Both are cleared first, so a row that returns early leaves them empty instead of carrying
    // over the previous row's values.
    run.VarContNumero.clear();
    run.VarContNumAdit.clear();
    const char* const dica = "Módulo Contas > Cadastros Auxiliares > 12 - Contratos";
    // Nature "99" is only logged; the row still goes on to the checks below.
    if (NatContrato == "99" && MostraErro)
        run.Log("Tipo de Histórico do Aditamento Inválido. (Contrato: " + numero + ")",
                std::string(dica) + " > Aba Aditamentos", q.RecNo());
    // Nature 1 needs no number: VarContNumero stays empty for a zero number, and the amendment
    // falls back to the run's year when CONT_ANO is empty.
    if (NatContrato == "1") {
        if (!zero(n)) run.VarContNumero = n + "/" + ano;
        run.VarContNumAdit = a + "/" + (Empty(ano) ? run.Ano : ano);
        return;
    }
    // With the number zero, both variables stay empty.
    if (zero(n)) {
        if (MostraErro)
            run.Log(
                "Para Natureza de Contrato diferente de 1, o Numero do Contrato precisa ser "
                "informado.",
                dica, q.RecNo());
        return;
    }
    run.VarContNumero = n + "/" + ano;
    // The number is already set here, so a zero amendment leaves VarContNumero filled and
    // VarContNumAdit empty.
    if (zero(a)) {
        if (MostraErro)
            run.Log(
                "Para Natureza de Contrato diferente de 1, o Numero do Aditivo do Contratado "
                "(Contrato: " +
                    numero + ") não pode ser vazio",
                dica, q.RecNo());
        return;
    }
    // The year after "20" comes from the digits of the amendment text itself, not from CONT_ANO.
    run.VarContNumAdit = a + "/20" + substrChars(OnlyDigit(aditivo), 5, 2);
}

std::string naturezaAditivoConvenio(std::string_view a) {
    // Unlike contracts, any non-null TIPOHIST gives its first character, even outside 2 to 7. A
    // null VALOR or a null date makes every test unknown and falls through to '5'. So does a zero
    // value with equal dates.
    const std::string x(a);
    // Dates compared as dates, whichever of DATE and TIMESTAMP each column is.
    const std::string encerra = "CAST(" + x + ".DATAENCERRAMENTO AS DATE)";
    const std::string vence = "CAST(CV.DTVENC AS DATE)";
    return "CASE WHEN " + x + ".TIPOHIST IS NOT NULL THEN SUBSTRING(" + x +
           ".TIPOHIST FROM 1 FOR 1) WHEN " + x + ".VALOR <> 0 AND " + encerra + " > " + vence +
           " THEN '4' WHEN " + x + ".VALOR = 0 AND " + encerra + " > " + vence +
           " THEN '3' WHEN " + x + ".VALOR <> 0 AND " + encerra + " = " + vence +
           " THEN '2' ELSE '5' END";
}

std::string PreparaSQL_CONV_NUMADITIVO(const engine::ExportRun& run, fb::Params& params) {
    // Detects a covenant with no amendment at all, as kAlgumAditivo does for contracts.
    const std::string algum =
        "(SELECT FIRST 1 CC.TERMO FROM CADCONVADITAMENTO CC WHERE CC.CONVENIO = CV.CONVENIO) IS "
        "NULL";
    // When amendments exist but none is in force, the number falls back to eleven zeros and the
    // covenant's year, not ''. The nature subselect reads CV.DTVENC, so the outer query must alias
    // the covenant as CV with that column. Four parameters in all, the number's first.
    std::string sql = "CASE WHEN " + algum +
                      " THEN '00000000000/'||CV.ANO ELSE COALESCE(SUBSTRING((SELECT FIRST 1 "
                      "COALESCE(CAST(H.DTLAN AS DATE), '01.01.2013')||';'||COALESCE(H.TERMO, '') FROM "
                      "CADCONVADITAMENTO H WHERE H.CONVENIO = CV.CONVENIO" +
                      emVigor("H", params, run) +
                      ") FROM 12 FOR 8), '00000000000/'||CV.ANO) END AS CONV_NUMADITIVO, ";
    sql += "CASE WHEN " + algum +
           " THEN '1' ELSE COALESCE(SUBSTRING((SELECT FIRST 1 COALESCE(CAST(CC.DTLAN AS DATE), "
           "'01.01.2013')||';'||" +
           naturezaAditivoConvenio("CC") +
           " AS NATUREZA FROM CADCONVADITAMENTO CC WHERE CC.CONVENIO = CV.CONVENIO" +
           emVigor("CC", params, run) + ") FROM 12 FOR 2), '1') END AS CONV_NATUREZA, ";
    return sql;
}

std::string VerificaCONV_NumAditivo(engine::ExportRun& run, std::string_view NatConvenio,
                                    bool MostraErro) {
    const engine::QueryResult& q = run.CdsGeral;
    const std::string numero = q.AsString("CONV_NUMERO");
    const std::string aditivo = q.AsString("CONV_NUMADITIVO");
    const std::string ano = q.AsString("ANOCONVENIO");
    const std::string n = onzeDigitos(numero);
    const std::string a = onzeDigitos(aditivo);
    // Only VarConvNumero is state on the run; the amendment number is the return value, empty
    // whenever a check fails.
    run.VarConvNumero.clear();
    if (NatConvenio == "1") {
        if (!zero(n)) run.VarConvNumero = n + "/" + ano;
        // Nature 1 with a zero amendment returns the fetched text as is, for example the eleven
        // zeros and the year from the fallback.
        return zero(a) ? aditivo : a + "/" + ano;
    }
    if (zero(n)) {
        if (MostraErro)
            run.Log(
                "Para Natureza de Convênio diferente de 1, o Numero do Convênio precisa ser "
                "informado.",
                "Módulo Contas > Cadastros Auxiliares > Convênios", q.RecNo());
        return {};
    }
    run.VarConvNumero = n + "/" + ano;
    if (zero(a)) {
        if (MostraErro)
            run.Log(
                "Para Natureza de Convênio diferente de 1, o Numero do Aditivo do Convênio "
                "(Convênio: " +
                    numero + ") não pode ser vazio",
                "Módulo Contas > Cadastros Auxiliares > Convênio", q.RecNo());
        return {};
    }
    // As with contracts, the year suffix comes from the digits of the amendment text, not from
    // ANOCONVENIO.
    return a + "/20" + Right(OnlyDigit(aditivo), 2);
}

}  // namespace aplicmt::accounting
