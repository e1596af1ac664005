/*
 * Writes the fiscal-responsibility and budget-guideline annex files, each one a layout registered
 * at startup plus an exporter function that fills it. Every exporter opens an ArquivoXML on its
 * layout and returns at once when that object is false. Otherwise it runs a query with run.SQL,
 * walks run.CdsGeral with run.Incrementar, adds one record per output line under the layout's
 * column names, and ends with arq.fecha(). All queries share the single run.CdsGeral, so each read
 * loop has to finish before the next run.SQL replaces it. The waiver and compensation exporters
 * read the planning module's LDORENUNCIA.XML, and compensation also reopens the waivers XML
 * already written. That makes the waivers file a prerequisite for matching.
 */
#include "export/accounting/lrf_ldo.h"

#include <fmt/format.h>

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/config.h"
#include "data/errors.h"
#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "data/packet/reader.h"
#include "export/accounting/exportador.h"
#include "export/accounting/receita.h"
#include "export/engine/registry.h"

namespace aplicmt::accounting {

using engine::registerLayout;

namespace {

// One column per line, in file order, as the court's layout lists them.
// clang-format off
const Layout& kMetaArrecadacao = registerLayout("LRF_META_ARRECADACAO.XML", {
    Column::text("ESPRC_Codigo", 16),
    Column::text("PVRC_MesReferencia", 2),
    Column::integer("LRFMA_BimestreReferencia"),
    Column::text("LRFMA_Valor", 17),
    Column::text("DRIDS_Codigo", 1),
    Column::text("DRGRP_Codigo", 1),
    Column::text("DRESP_Codigo", 2),
    Column::text("DESTREC_CODIGO", 6),
});

// The names passed to arq.add in each exporter must be exactly the column names registered here,
// and the widths given to Ret there follow the widths listed here.
const Layout& kCronogramaDesembolso = registerLayout("LRF_CRONOGRAMA_DESEMBOLSO.XML", {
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
    Column::text("LRFCD_MesReferencia", 2),
    Column::text("LRFCD_Valor", 17),
    Column::text("DRIDS_Codigo", 1),
    Column::text("DRGRP_Codigo", 1),
    Column::text("DRESP_Codigo", 2),
    Column::text("DESTREC_CODIGO", 6),
});

const Layout& kAudienciaPublica = registerLayout("LRF_AUDIENCIA_PUBLICA.XML", {
    Column::text("LRFAP_Data", 10),
    Column::text("LRFAP_Exercicio", 4),
    Column::text("LRFAP_Quadrimestre", 1),
    Column::text("LRFAP_NomeArqPDF", 22),
});

const Layout& kPublicacaoAnexos = registerLayout("LRF_PUBLICACAO_ANEXOS.XML", {
    Column::text("LRFPA_Exercicio", 4),
    Column::text("LRFPA_Tipo", 1),
    Column::text("LRFPA_Periodo", 1),
    Column::text("LRFPA_Periodicidade", 1),
    Column::text("LRFPA_Data", 10),
    Column::text("LRFPA_VeicComunicacao", 255),
    Column::text("LRFPA_VersaoSimplificada", 1),
});

const Layout& kEstimativaImpacto = registerLayout("LRF_ESTIMATIVA_IMPACTO.XML", {
    Column::integer("LRFEI_NumSequencial"),
    Column::text("LRFEI_Data", 10),
    Column::integer("TIMPLRF_Codigo"),
    Column::text("LRFEI_ExisteDeclaracao", 1),
    Column::text("LRFEI_NomeArqPDF", 22),
    Column::text("LRFEI_Ato", 255),
});

const Layout& kMetaFiscal = registerLayout("LDO_AMF_META_FISCAL.XML", {
    Column::text("LEI_Numero", 10),
    Column::integer("TMF_Codigo"),
    Column::integer("TVMF_Codigo"),
    Column::text("LAMF_Valor", 17),
});

const Layout& kRenuncia = registerLayout("LDO_AMF_RENUNCIA_REC_AUMEN_DES.XML", {
    Column::text("LEI_Numero", 10),
    Column::integer("LAMFRRAD_Tipo"),
    Column::integer("LAMFRRAD_NumSequencial"),
    Column::text("LAMFRRAD_Valor", 17),
    Column::text("LAMFRRAD_Descricao", 255),
});

const Layout& kCompensacao = registerLayout("LDO_AMF_COMPENSACAO.XML", {
    Column::text("LEI_Numero", 10),
    Column::integer("LAMFRRAD_Tipo"),
    Column::integer("LAMFRRAD_NumSequencial"),
    Column::integer("LAMFC_NumSequencial"),
    Column::text("LAMFC_Valor", 17),
    Column::text("LAMFC_Descricao", 255),
});

const Layout& kPassivoRiscos = registerLayout("LDO_ARF_PASSIVO_RISCOS.XML", {
    Column::text("LEI_Numero", 10),
    Column::integer("TPC_Codigo"),
    Column::text("LARFPR_DescricaoPassivo", 255),
    Column::text("LARFPR_Valor", 17),
    Column::text("LARFPR_DescricaoProvidencias", 255),
});
// clang-format on

// ---- the collection targets

// The bimesters of the forecast: the columns of PREREC ("V" and the month's name) of its two
// months, a fixed list.
std::string colunaDoMes(int mes) {
    // In both target selects the alias A is PREREC, so the column named here is read from PREREC
    // even when the query starts from the deductions table.
    return "A.V" + Upper(MesExtenso(mes));
}

// One select of the forecast per code level and bimester, level by level and within a level
// the bimesters in order. The template names the level's code {codigo}, its condition
// {condicao} and the bimester's months {mes1} and {mes2}; the bimester itself and `params`
// (the template's other parameters, in their order) are bound to each select.
struct MetasPorNivel {
    std::string sql;
    fb::Params params;

    // Each level gets six selects, where bimester b sums months 2b-1 and 2b; for b = 3 that is
    // months 5 and 6 and the bound value "03". The bimester placeholder sits in the select list,
    // ahead of every placeholder in the FROM and WHERE text. That is why its value goes before the
    // template's own parameters for each select.
    MetasPorNivel(std::string_view select, std::string_view codigo, const fb::Params& p) {
        for (const Nivel& nivel : niveisDe(codigo, Expansao::Previsao))
            for (int b = 1; b <= 6; ++b) {
                // The first select gets no prefix. The templates end in a space, so each "UNION
                // ALL" and the final ORDER BY attach cleanly.
                if (!sql.empty()) sql += "UNION ALL ";
                sql += fmt::format(fmt::runtime(select), fmt::arg("codigo", nivel.codigo),
                                   fmt::arg("condicao", nivel.condicao()),
                                   fmt::arg("mes1", colunaDoMes(2 * b - 1)),
                                   fmt::arg("mes2", colunaDoMes(2 * b)));
                // Two digits are needed to fit the CAST(? AS VARCHAR(2)) of the bimester column.
                params.emplace_back(fmt::format("{:02}", b));
                // The template's parameters are repeated once per select. With N levels and a
                // template of k parameters, the list holds 6N(1+k) values.
                params.insert(params.end(), p.begin(), p.end());
            }
        // Positions refer to kColunasMeta's list: 5 is the revenue code and 6 the bimester, then
        // the four source columns. Rows therefore come out by code, then bimester.
        sql += " ORDER BY 5,6,1,2,3,4";
    }
};

// Seven columns shared by both target queries. A null destination becomes '000000' after LPAD to
// six digits, and VALOR is the sum of the bimester's two month columns.
const char* const kColunasMeta =
    "SELECT RO.FONINDUSO AS DRIDS_CODIGO, RO.FONGRUPO AS DRGRP_CODIGO, RO.FONCODIGO AS "
    "DRESP_CODIGO, CAST(LPAD(COALESCE(RO.FONRO, '0'), 6, '0') AS VARCHAR(6)) AS "
    "DESTREC_CODIGO, CAST({codigo} AS VARCHAR(13)) AS ESPRC_CODIGO, CAST(? AS VARCHAR(2)) AS "
    "BIMESTRE, SUM({mes1}) + SUM({mes2}) AS VALOR ";

// The rows of one query of the targets into the file: each code converted to the court's,
// a negative value reported and written positive.
void gravaMetas(ExportRun& run, ArquivoXML& arq, ReceitaTCE& receita, const std::string& mes,
                bool deducao) {
    // Reads whatever run.SQL last loaded into CdsGeral, so it must be called right after the query
    // it writes.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codigo = receita.ProcuraReceitaManual(q.AsString("ESPRC_CODIGO"));
        const Value& valor = q.FieldByName("VALOR");
        // An empty sum is written as 0.00 rather than left blank.
        Decimal v = valor.isEmpty() ? Decimal{0, 2} : valor.asDecimal();
        // A negative amount sets the run's warning flag and is logged with the row number. The two
        // message formats differ only by the deducao flag. For example, -150.00 is logged and then
        // written as 150.00.
        if (v.isNegative()) {
            run.Advertencia = true;
            run.Log("ADVERTÊNCIA: Cód. Prev. Receita \"" + codigo + "\" - Valor: \"" +
                        (deducao ? FormatFloat("#,#00.00", v) : Formatar("#.##0,00", v)) +
                        "\" com valor Negativo.",
                    deducao ? "Este valor sera incluido como positivo no xml. Caso não seja, "
                              "revise os lançamentos no Modulo Orçamento > COronograma > "
                              "Previsão Arrecadação "
                            : "Este valor sera incluido como positivo no xml. Caso não seja, "
                              "revise os lançamentos no Modulo Orçamento > Cronograma > "
                              "Previsão Arrecadação ",
                    q.RecNo());
            v = -v;
        }
        const Fontes f = fontesDaLinha(q);
        // The converted code, not the one the query returned, goes into the file and into the
        // warning text.
        arq.add({{"ESPRC_Codigo", Ret("S", codigo, 16)},
                 {"PVRC_MesReferencia", mes},
                 {"LRFMA_BimestreReferencia", std::to_string(q.FieldByName("BIMESTRE").asInt())},
                 {"LRFMA_Valor", V(Value(v))},
                 {"DRIDS_Codigo", f.iduso},
                 {"DRGRP_Codigo", f.grupo},
                 {"DRESP_Codigo", f.codigo},
                 {"DESTREC_CODIGO", f.destinacao}});
    }
}

// ---- the waivers of the planning module

// LDORENUNCIA.XML of the accounting data folder, as far as it could be read.
struct Renuncias {
    // Stays true even when reading fails, so compensation tells "no file" apart from "file with no
    // usable records".
    bool existe = false;  // the file is there (read or not)
    // Remains default-constructed when the file is absent or unreadable, so registros() then gives
    // zero.
    packet::Table tabela;

    // A column's value on a record (1-based), null when the file has no such column.
    Value valor(size_t registro, std::string_view coluna) const {
        // A negative index means the column is missing, and the value comes back null instead of
        // failing.
        const int c = tabela.fieldIndex(coluna);
        return c < 0 ? Value() : tabela.value(tabela.row(registro - 1), c);
    }
    size_t registros() const { return tabela.rowCount(); }
};

// Passed as the place to fix the data in every log about the waivers file.
const char* const kDicaRenuncia =
    "Módulo PPA/LDO > Programas LDO > Dig. Anexos > Aba Renuncia Receitas";

// The file read with the packet reader (no entity expansion); a file that cannot be read is
// an error of the current file that names it and the place, and counts as holding no record.
Renuncias leRenuncias(ExportRun& run) {
    Renuncias r;
    // The name is matched without regard to case inside the accounting data folder. When no file
    // is found the result is returned silently, with existe false.
    const auto arquivo = packet::findFileNoCase(CaminhoDB("D"), kLdoRenuncia);
    if (!arquivo) return r;
    r.existe = true;
    try {
        // On a ConfigError the assignment never happens, so the table stays empty and the
        // exporters write as if no records existed.
        r.tabela = packet::readPacket(*arquivo);
    } catch (const ConfigError& e) {
        // Logged with record 0, since the failure concerns the file as a whole.
        run.Log("Arquivo " + std::string(kLdoRenuncia) + " inválido: " + e.what(), kDicaRenuncia,
                0);
    }
    return r;
}

// An amount of the waivers' file: nothing when empty, an error of the current file naming
// the file, record, column and value when it is no amount.
std::optional<Decimal> valorDaRenuncia(ExportRun& run, const Renuncias& r, size_t registro,
                                       std::string_view coluna) {
    const Value v = r.valor(registro, coluna);
    // An empty cell gives nothing without any log. An unparsable one also gives nothing, but is
    // logged first, so callers write both cases the same way.
    if (v.isEmpty()) return std::nullopt;
    const auto d = valorDigitado(v);
    if (!d)
        run.Log(fmt::format("Valor inválido no arquivo {} - Registro: {} - Campo: {} - Valor: "
                            "\"{}\"",
                            kLdoRenuncia, registro, coluna, v.asString()),
                kDicaRenuncia, static_cast<int>(registro));
    return d;
}

// One record of the waivers file with no waiver of its kind.
void semInformacao(ArquivoXML& arq, const std::string& lei, const char* tipo) {
    // Placeholder with sequence 1 and a zero value, so that a waiver kind is never absent from the
    // file.
    arq.add({{"LEI_Numero", Ret("S", lei, 10)},
             {"LAMFRRAD_Tipo", tipo},
             {"LAMFRRAD_NumSequencial", "1"},
             {"LAMFRRAD_Valor", "0.00"},
             {"LAMFRRAD_Descricao", "SEM INFORMAÇÃO"}});
}

// LEI_LDO: the law reference of the last fiscal-targets file made.
void FazerGravacaoLDO_AMF_META_FISCAL(ArquivoXML& arq, const std::string& LEI_LDO, int TMF_Codigo,
                                      int TVMF_Codigo, const Value& LAMF_Valor) {
    // Every fiscal-target record carries the same law reference, computed once by the caller.
    arq.add({{"LEI_Numero", Ret("S", LEI_LDO, 10)},
             {"TMF_Codigo", std::to_string(TMF_Codigo)},
             {"TVMF_Codigo", std::to_string(TVMF_Codigo)},
             {"LAMF_Valor", V(LAMF_Valor)}});
}

// The lines of the LDO's tables that the five target types take, in type order: total
// revenue, total expenditure, primary result, nominal result, net consolidated debt.
constexpr std::array<int, 5> kLinhasDasMetas = {1, 3, 5, 6, 8};

// The rows of the year of LDO_META or LDO_COMPARADA by line: the values of `colunas`.
std::map<int, std::vector<Value>> linhasDoAno(ExportRun& run, std::string_view tabela,
                                              const std::vector<const char*>& colunas) {
    // Built from the internal column list. For the comparison it reads "SELECT LINHA, VANO3,
    // VANO2, VANO1 FROM LDO_COMPARADA WHERE ANO = ? ORDER BY LINHA".
    std::string sql = "SELECT LINHA";
    for (const char* c : colunas) sql += std::string(", ") + c;
    sql += fmt::format(" FROM {} WHERE ANO = ? ORDER BY LINHA", tabela);
    run.SQL(sql, false, {Value(run.Ano)});
    std::map<int, std::vector<Value>> out;
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // A row without a line number cannot be placed and is skipped.
        if (q.FieldByName("LINHA").isEmpty()) continue;
        std::vector<Value>& valores = out[static_cast<int>(q.FieldByName("LINHA").asInt())];
        // When a line repeats, only the first row read for it is kept.
        if (!valores.empty()) continue;
        for (const char* c : colunas) valores.push_back(q.FieldByName(c));
    }
    return out;
}

}  // namespace

// Non-text values go through the Value's own conversion, and a ConversionError becomes nothing.
// Text is first stripped of spaces, tabs, "R$"/"r$" and UTF-8 no-break spaces, then given to
// Decimal::parse. For example, "R$ 1.500,50" becomes "1.500,50" before parsing.
std::optional<Decimal> valorDigitado(const Value& v) {
    if (!v.isText()) {
        try {
            return v.asDecimal();
        } catch (const ConversionError&) {
            return std::nullopt;
        }
    }
    std::string texto;
    const std::string s = v.asString();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ' || s[i] == '\t') continue;
        // Only an R followed by "$" is dropped. A lone R stays in the text and reaches the parser.
        if ((s[i] == 'R' || s[i] == 'r') && i + 1 < s.size() && s[i + 1] == '$') {
            ++i;
            continue;
        }
        // The no-break space of a value copied from a spreadsheet.
        if (s.compare(i, 2, "\xC2\xA0") == 0) {
            ++i;
            continue;
        }
        texto += s[i];
    }
    return Decimal::parse(texto);
}

// Takes the first NV row of the LDO module by CODLEI. Column 0 is the law number, padded to five
// digits, and column 1 is the year extracted from its date.
std::string leiLdo(ExportRun& run) {
    const auto r = run.consulta(
        "SELECT LEI, EXTRACT(YEAR FROM DTLEI) AS ANOLEI FROM PPA_CADASTRO WHERE MODULO = 'LDO' "
        "AND TIPO_LANC = 'NV' ORDER BY CODLEI");
    if (r.empty()) return {};
    return StrZero(5, r.front()[0].asString()) + "/" + r.front()[1].asString();
}

// Writes the revenue forecast first and then the deductions, each grouped by revenue code level,
// bimester and source, into one file.
void LRF_META_ARRECADACAO(ExportRun& run) {
    ArquivoXML arq(run, kMetaArrecadacao);
    if (!arq) return;
    ReceitaTCE receita(run);

    // The targets go once a year, with January: any other month selects nothing.
    const bool janeiro = run.Mes == "01";
    const std::string filtro = janeiro ? "" : " AND A.CODRE = '-1'";
    // The reference month is fixed at "00" on every record.
    const std::string mes = "00";

    // The deduction prefix is put in the list before the entity filter is built. Any parameters
    // the filter adds then follow it, in the same order as the placeholders in the text.
    fb::Params receitaParams{codRecDeduz(run)};
    const std::string receitaEntidade = engine::filtroEntidade(run, "RO.EMPRESA", receitaParams);
    const MetasPorNivel previsao(
        std::string(kColunasMeta) +
            "FROM PREREC A INNER JOIN RECTAB RT ON RT.CODRE = A.CODRE LEFT JOIN RECORC RO ON "
            "RO.CODRE = RT.CODRE LEFT JOIN FONRO FO ON FO.FONRO = RO.FONRO WHERE A.CODRE NOT "
            "LIKE '9999%' AND NOT (A.CODRE STARTING WITH ?)" +
            receitaEntidade + filtro + "{condicao} GROUP BY 1,2,3,4,5 ",
        "COALESCE(RT.CODRE_ORIGEM, A.CODRE)", receitaParams);
    // This pair must finish before the deductions query, because both read run.CdsGeral.
    run.SQL(previsao.sql, false, previsao.params);
    gravaMetas(run, arq, receita, mes, false);

    fb::Params deducaoParams{codRecDeduz(run)};
    const std::string deducaoEntidade = engine::filtroEntidade(run, "RO.EMPRESA", deducaoParams);
    // Deductions are found from RECORC_DEDUCOES, keeping only those whose referenced revenue
    // starts with the deduction prefix. Their court code comes from RD.COD_TCE rather than from
    // the revenue hierarchy.
    const MetasPorNivel deducoes(
        std::string(kColunasMeta) +
            "FROM RECORC_DEDUCOES RD INNER JOIN RECORC RO ON RO.FICHA = RD.FICHA LEFT JOIN FONRO "
            "FO ON FO.FONRO = RO.FONRO LEFT JOIN PREREC A ON A.CODRE = RD.CODRE_REF WHERE "
            "A.CODRE STARTING WITH ?" +
            deducaoEntidade + filtro + "{condicao} GROUP BY 1,2,3,4,5,6 ",
        "RD.COD_TCE", deducaoParams);
    run.SQL(deducoes.sql, false, deducoes.params);
    // The true flag changes only the wording of the negative-value log.
    gravaMetas(run, arq, receita, mes, true);
    arq.fecha();
}

// Spreads each grouped appropriation over twelve monthly records, so that the months add up to the
// annual total.
void LRF_CRONOGRAMA_DESEMBOLSO(ExportRun& run) {
    ArquivoXML arq(run, kCronogramaDesembolso);
    if (!arq) return;
    // FICHA -1 matches nothing, so only January yields records.
    const std::string filtro = run.Mes == "01" ? "" : " WHERE A.FICHA = -1";
    const std::string total = "SUM(CAST(A.DOTAC AS NUMERIC(14,2)))";
    // Casting to two decimals rounds each month. December then takes the remainder: for a total of
    // 100.00 the month is 8.33, and December is 100.00 - 99.96 + 8.33 = 8.37. Eleven months of
    // 8.33 plus December give exactly 100.00.
    const std::string mensal = "CAST(" + total + " / 12 AS NUMERIC(14,2))";
    run.SQL(
        "SELECT A.EMPRESA, SUBSTRING(A.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, '0'||A.UNIDADE AS "
        "UNOR_CODIGO, A.FUNCAO AS FN_CODIGO, A.SUBFUNCAO AS SFN_CODIGO, A.PROGRAMA AS PRG_CODIGO, "
        "A.PROJATIV AS PRAT_NUMERO, A.CATEGORIA AS CTEC_CODIGO, A.GRUPO AS NDESP_CODIGO, "
        "A.MODALIDADE AS MDAP_CODIGO, A.ELEMENTO AS ELDE_CODIGO, A.DESDOBRO AS SELDE_CODIGO, "
        "C.FONINDUSO AS DRIDS_CODIGO, C.FONGRUPO AS DRGRP_CODIGO, C.FONCODIGO AS DRESP_CODIGO, "
        "LPAD(COALESCE(C.FONRO, '0'), 6, '0') AS DESTREC_CODIGO, " +
            total + " AS DOT_VALORORCADO, " + mensal + " AS VALOR_MENSAL, " + total + " - " +
            mensal + " * 12 + " + mensal +
            " AS VALOR_DEZEMBRO FROM DESORC A LEFT JOIN DESDIS C ON C.FICHA = A.FICHA" + filtro +
            " GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16 ORDER BY "
            "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
        true);

    // EMPRESA is grouped and ordered on but never written, so equal codes in two companies produce
    // two sets of twelve records.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const Fontes f = fontesDaLinha(q);
        for (int m = 1; m <= 12; ++m)
            arq.add({{"ORG_Codigo", Ret("S", q.FieldByName("ORG_CODIGO"), 2)},
                     {"UNOR_Codigo", Ret("S", q.FieldByName("UNOR_CODIGO"), 3)},
                     {"FN_Codigo", Ret("S", q.FieldByName("FN_CODIGO"), 2)},
                     {"SFN_Codigo", Ret("S", q.FieldByName("SFN_CODIGO"), 3)},
                     {"PRG_Codigo", Ret("S", q.FieldByName("PRG_CODIGO"), 4)},
                     {"PRAT_Numero", StrZero(5, q.AsString("PRAT_NUMERO"))},
                     {"CTEC_Codigo", Ret("S", q.FieldByName("CTEC_CODIGO"), 1)},
                     {"NDESP_Codigo", Ret("S", q.FieldByName("NDESP_CODIGO"), 1)},
                     {"MDAP_Codigo", Ret("S", q.FieldByName("MDAP_CODIGO"), 2)},
                     {"ELDE_Codigo", Ret("S", q.FieldByName("ELDE_CODIGO"), 2)},
                     {"SELDE_Codigo", Ret("S", q.FieldByName("SELDE_CODIGO"), 2)},
                     {"LRFCD_MesReferencia", fmt::format("{:02}", m)},
                     {"LRFCD_Valor",
                      V(q.FieldByName(m == 12 ? "VALOR_DEZEMBRO" : "VALOR_MENSAL"))},
                     {"DRIDS_Codigo", f.iduso},
                     {"DRGRP_Codigo", f.grupo},
                     {"DRESP_Codigo", f.codigo},
                     {"DESTREC_CODIGO", f.destinacao}});
    }
    arq.fecha();
}

// Writes the public hearings dated in the run's period, for companies of types 1 and 2.
void LRF_AUDIENCIA_PUBLICA(ExportRun& run) {
    ArquivoXML arq(run, kAudienciaPublica);
    if (!arq) return;
    run.SQL(
        "SELECT A.EMPRESA, A.LRFAP_DATA, A.LRFAP_EXERCICIO, A.LRFAP_QUADRIMESTRE, "
        "'LRFAUD'||A.LRFAP_EXERCICIO||A.LRFAP_QUADRIMESTRE||'.PDF' AS LRFAP_NOMEARQTEXTO FROM "
        "TCEMT_LRF_AUDIENCIA A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA WHERE " +
            noPeriodo("A.LRFAP_DATA") +
            " AND B.TIPO IN (1,2) ORDER BY A.LRFAP_DATA, A.EMPRESA, A.LRFAP_EXERCICIO, "
            "A.LRFAP_QUADRIMESTRE",
        true, periodoDoMes(run));

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The name is built from the run's year and month and the row number padded to five. With
        // a four-character year that is 6+4+2+1+5+4 = 22 characters, the column's width. Because
        // the number comes from RecNo, the ORDER BY decides which hearing each PDF belongs to.
        const std::string pdf = "LRFAP_" + run.Ano + run.Mes + "_" + IntZero(5, q.RecNo()) + ".PDF";
        // A missing PDF is only a warning, and the record is still written.
        if (!arq.pdfNaPasta(pdf)) {
            run.Advertencia = true;
            run.Log("Indicativo: Arquivo " + pdf + " não encontrado",
                    "Data: " + q.AsString("LRFAP_DATA") + " " +
                        "Exercicio: " + q.AsString("LRFAP_EXERCICIO") + " " +
                        "Quadrimestre: " + q.AsString("LRFAP_QUADRIMESTRE"),
                    q.RecNo());
        }
        arq.add({{"LRFAP_Data", Ret("D", q.FieldByName("LRFAP_DATA"), 10)},
                 {"LRFAP_Exercicio", Ret("S", q.FieldByName("LRFAP_EXERCICIO"), 4)},
                 {"LRFAP_Quadrimestre", Ret("S", q.FieldByName("LRFAP_QUADRIMESTRE"), 1)},
                 {"LRFAP_NomeArqPDF", Ret("S", pdf, 22)}});
    }
    arq.fecha();
}

// Writes the publications of the fiscal reports dated in the period. The type 'RREO' maps to 1 and
// anything else to 2. 'Quadrimestral' maps to 1 and anything else to 2.
void LRF_PUBLICACAO_ANEXOS(ExportRun& run) {
    ArquivoXML arq(run, kPublicacaoAnexos);
    if (!arq) return;
    run.SQL(
        "SELECT A.EMPRESA, A.LRFPA_EXERCICIO, CASE WHEN A.LRFPA_TIPO = 'RREO' THEN '1' ELSE '2' "
        "END AS LRFPA_TIPO, A.LRFPA_PERIODO, CASE WHEN A.LRFPA_PERIODICIDADE = 'Quadrimestral' "
        "THEN '1' ELSE '2' END AS LRFPA_PERIODICIDADE, A.LRFPA_DATA, A.LRFPA_VEICCOMUNICACAO FROM "
        "TCEMT_LRF_ANEXOS A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA WHERE " +
            noPeriodo("A.LRFPA_DATA") +
            " AND B.TIPO IN (1,2) ORDER BY A.LRFPA_DATA, A.EMPRESA, A.LRFPA_EXERCICIO, "
            "A.LRFPA_TIPO, A.LRFPA_PERIODO",
        true, periodoDoMes(run));

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"LRFPA_Exercicio", Ret("S", q.FieldByName("LRFPA_EXERCICIO"), 4)},
                 {"LRFPA_Tipo", Ret("S", q.FieldByName("LRFPA_TIPO"), 1)},
                 {"LRFPA_Periodo", Ret("S", q.FieldByName("LRFPA_PERIODO"), 1)},
                 {"LRFPA_Periodicidade", Ret("S", q.FieldByName("LRFPA_PERIODICIDADE"), 1)},
                 {"LRFPA_Data", Ret("D", q.FieldByName("LRFPA_DATA"), 10)},
                 {"LRFPA_VeicComunicacao", Ret("S", q.FieldByName("LRFPA_VEICCOMUNICACAO"), 255)},
                 {"LRFPA_VersaoSimplificada", ""}});
    arq.fecha();
}

// Writes the impact estimates and checks that each one has its PDF, named like the hearings' but
// numbered by the estimate's code.
void LRF_ESTIMATIVA_IMPACTO(ExportRun& run) {
    ArquivoXML arq(run, kEstimativaImpacto);
    if (!arq) return;
    // The budget sends the estimates of the years before; a month, those of the month.
    const bool orcamento = run.TipoPasta == "ORCAMENTO";
    // The budget run binds the start of the year to "A.DATA < ?". A monthly run binds the fragment
    // and parameters of its period instead.
    run.SQL(
        "SELECT A.CODIGO, A.DATA, A.ENTIDADE AS EMPRESA, A.TIPO, A.DECLARACAO, A.ATO FROM "
        "TCEMT_LRF_ESTIMATIVA A WHERE " +
            (orcamento ? std::string("A.DATA < ?") : noPeriodo("A.DATA")) + " ORDER BY A.CODIGO",
        true, orcamento ? fb::Params{inicioDoAno(run)} : periodoDoMes(run));

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // CODIGO padded to five digits gives the same 22-character shape as the hearing names, so
        // each estimate keeps its PDF whatever the row order.
        const std::string pdf =
            "LRFEI_" + run.Ano + run.Mes + "_" + StrZero(5, q.AsString("CODIGO")) + ".PDF";
        if (!arq.pdfNaPasta(pdf)) {
            run.Advertencia = true;
            run.Log("Indicativo: Crie ou altere Arquivo " + pdf + " confome solicitado pelo Aplic",
                    "", q.RecNo());
        }
        arq.add({{"LRFEI_NumSequencial", Ret("I", q.FieldByName("CODIGO"), 0)},
                 {"LRFEI_Data", Ret("D", q.FieldByName("DATA"), 10)},
                 {"TIMPLRF_Codigo", Ret("I", q.FieldByName("TIPO"), 0)},
                 {"LRFEI_ExisteDeclaracao", Ret("S", q.FieldByName("DECLARACAO"), 1)},
                 {"LRFEI_NomeArqPDF", Ret("S", pdf, 22)},
                 {"LRFEI_Ato", Ret("S", q.FieldByName("ATO"), 255)}});
    }
    arq.fecha();
}

// Writes 45 records: 30 from LDO_META for six value kinds by five target types, then 15 from
// LDO_COMPARADA for three kinds by five types.
void LDO_AMF_META_FISCAL(ExportRun& run) {
    ArquivoXML arq(run, kMetaFiscal);
    if (!arq) return;
    const std::string LEI_LDO = leiLdo(run);

    // Each target type takes its own line's values; a line the year lacks gives zeros.
    auto valor = [](const std::map<int, std::vector<Value>>& linhas, int linha, size_t coluna) {
        const auto it = linhas.find(linha);
        return it == linhas.end() ? Value(Decimal{0, 2}) : it->second[coluna];
    };
    // The current and constant values of the three years, one pair of kinds after the other.
    const auto metas =
        linhasDoAno(run, "LDO_META", {"VCRRA", "VCSTA", "VCRRB", "VCSTB", "VCRRC", "VCSTC"});
    for (int par = 0; par < 3; ++par)
        for (int tipo = 1; tipo <= 5; ++tipo)
            for (int k = 0; k < 2; ++k)
                FazerGravacaoLDO_AMF_META_FISCAL(
                    arq, LEI_LDO, tipo, 2 * par + k + 1,
                    valor(metas, kLinhasDasMetas[tipo - 1], static_cast<size_t>(2 * par + k)));
    // The comparison with the three years before: kind 7 the oldest, 9 the last.
    const auto comparada = linhasDoAno(run, "LDO_COMPARADA", {"VANO3", "VANO2", "VANO1"});
    for (int tipo = 1; tipo <= 5; ++tipo)
        for (size_t k = 0; k < 3; ++k)
            FazerGravacaoLDO_AMF_META_FISCAL(arq, LEI_LDO, tipo, 7 + static_cast<int>(k),
                                             valor(comparada, kLinhasDasMetas[tipo - 1], k));
    arq.fecha();
}

// Writes each record of the planning module's waivers file as a type-1 waiver, numbered by its
// record position, with its value from "vano1" and its description from "TRIBUTO".
void LDO_AMF_RENUNCIA_REC_AUMEN_DES(ExportRun& run) {
    ArquivoXML arq(run, kRenuncia);
    if (!arq) return;
    const std::string lei = leiLdo(run);
    const Renuncias r = leRenuncias(run);
    for (size_t n = 1; n <= r.registros(); ++n) {
        const auto v = valorDaRenuncia(run, r, n, "vano1");
        arq.add({{"LEI_Numero", Ret("S", lei, 10)},
                 {"LAMFRRAD_Tipo", "1"},
                 {"LAMFRRAD_NumSequencial", std::to_string(n)},
                 {"LAMFRRAD_Valor", V(v ? Value(*v) : Value())},
                 {"LAMFRRAD_Descricao", Ret("S", r.valor(n, "TRIBUTO"), 255)}});
    }
    // Covers a missing, unreadable or empty waivers file alike.
    if (r.registros() == 0) semInformacao(arq, lei, "1");
    // Increases of expenditure are not kept by the planning module.
    semInformacao(arq, lei, "2");
    arq.fecha();
}

// Writes one compensation per waiver record, matched by law, type 1 and the record's sequence
// number against the waivers XML.
void LDO_AMF_COMPENSACAO(ExportRun& run) {
    ArquivoXML arq(run, kCompensacao);
    if (!arq) return;
    const Renuncias r = leRenuncias(run);
    // With no waivers file at all, the compensation file is closed with no records and nothing is
    // logged.
    if (!r.existe) {
        arq.fecha();
        return;
    }
    const std::string lei = leiLdo(run);
    // The waivers as this run (or an earlier one) wrote them; without that file every
    // compensation is reported as unmatched, and the run goes on.
    std::optional<packet::Index> renuncias;
    try {
        // Indexed on the same three keys the waivers exporter writes, so the waivers file has to
        // be produced before this one can match.
        renuncias.emplace(run.AbreXML("LDO_AMF_RENUNCIA_REC_AUMEN_DES"),
                          std::initializer_list<std::string_view>{"LEI_Numero", "LAMFRRAD_Tipo",
                                                                  "LAMFRRAD_NumSequencial"});
    } catch (const ConfigError&) {
        renuncias.reset();
    }
    for (size_t n = 1; n <= r.registros(); ++n) {
        const std::string seq = std::to_string(n);
        // An unmatched record is logged with its position and skipped, so it writes nothing.
        if (!renuncias || renuncias->find({lei, "1", seq}).empty()) {
            run.Log(
                "Lançamento não encontrado no XML LDO_AMF_RENUNCIA_REC_AUMEN_DES "
                "(Lei/Tipo/NºSeq.: " +
                    lei + "/1" + seq + ")",
                "Gere os 2 XMLS juntos para tentar resolver o problema. Verifique tambem se "
                "foi lançado os registros no sistema de PPA/LDO.",
                static_cast<int>(n));
            continue;
        }
        auto v = valorDigitado(r.valor(n, "COMPE"));
        // A missing, unparsable, zero or negative compensation is logged and then written as 0.00.
        if (!v || v->isNegative() || v->isZero()) {
            run.Log("O conteúdo do campo \"COMPENSAÇÃO\" deve ser preenchido ou maior que zero",
                    "Módulo PPA/LDO > Programas LDO > Dig. Anexos > Aba Renuncia Receitas > Campo "
                    "Compensação",
                    static_cast<int>(n));
            v = Decimal{0, 2};
        }
        arq.add({{"LEI_Numero", Ret("S", lei, 10)},
                 {"LAMFRRAD_Tipo", "1"},
                 {"LAMFRRAD_NumSequencial", seq},
                 {"LAMFC_NumSequencial", seq},
                 {"LAMFC_Valor", V(Value(*v))},
                 {"LAMFC_Descricao", Ret("S", r.valor(n, "TRIBUTO"), 255)}});
    }
    arq.fecha();
}

// Writes every risk row ordered by code under the LDO law reference, then logs each required type
// that none of the rows used.
void LDO_ARF_PASSIVO_RISCOS(ExportRun& run) {
    ArquivoXML arq(run, kPassivoRiscos);
    if (!arq) return;
    const std::string lei = leiLdo(run);
    run.SQL(
        "SELECT A.LEI, A.TIPO, A.PASSIVO, A.VALOR, A.PROVIDENCIA FROM TCEMT_LDORISCO A ORDER BY "
        "A.CODIGO",
        false);
    // The types seen, each a whole code: a type 10 is not a type 1.
    std::set<std::string> tipos;
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // Ret with "I" gives the integer text that both the record and the required-type check
        // use.
        const std::string tipo = Ret("I", q.FieldByName("TIPO"), 0);
        tipos.insert(tipo);
        arq.add({{"LEI_Numero", Ret("S", lei, 10)},
                 {"TPC_Codigo", tipo},
                 {"LARFPR_DescricaoPassivo", Ret("S", q.FieldByName("PASSIVO"), 255)},
                 {"LARFPR_Valor", V(q.FieldByName("VALOR"))},
                 {"LARFPR_DescricaoProvidencias", Ret("S", q.FieldByName("PROVIDENCIA"), 255)}});
    }
    // Each missing type among 1 to 8 and 99 is logged with record 0. The file is still written and
    // closed.
    for (const char* tipo : {"1", "2", "3", "4", "5", "6", "7", "8", "99"})
        if (!tipos.count(tipo))
            run.Log(std::string("LDO Passivo Riscos esta sem lançamento de TIPO \"") + tipo +
                        "\" e é necessário.",
                    "Menu Configurações > Lançto. Manual > 13.00 LDO - Passivo/Riscos", 0);
    arq.fecha();
}

// The static flag makes repeated calls register nothing more. Each name is the file name without
// ".XML", the same name compensation uses to reopen the waivers file.
void registerLrfLdo() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (auto [name, exporter] : {
                 std::pair{"LRF_META_ARRECADACAO", &LRF_META_ARRECADACAO},
                 std::pair{"LRF_CRONOGRAMA_DESEMBOLSO", &LRF_CRONOGRAMA_DESEMBOLSO},
                 std::pair{"LRF_AUDIENCIA_PUBLICA", &LRF_AUDIENCIA_PUBLICA},
                 std::pair{"LRF_PUBLICACAO_ANEXOS", &LRF_PUBLICACAO_ANEXOS},
                 std::pair{"LRF_ESTIMATIVA_IMPACTO", &LRF_ESTIMATIVA_IMPACTO},
                 std::pair{"LDO_AMF_META_FISCAL", &LDO_AMF_META_FISCAL},
                 std::pair{"LDO_AMF_RENUNCIA_REC_AUMEN_DES", &LDO_AMF_RENUNCIA_REC_AUMEN_DES},
                 std::pair{"LDO_AMF_COMPENSACAO", &LDO_AMF_COMPENSACAO},
                 std::pair{"LDO_ARF_PASSIVO_RISCOS", &LDO_ARF_PASSIVO_RISCOS},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::accounting
