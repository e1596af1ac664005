/*
 * Builds the stores and fleet files for the court: the stock balance, the material entries and
 * exits, the exits by requisition, vehicle insurance, monthly vehicle use and the vehicle
 * register. The column layouts are registered when the program starts, and each exporter reads one
 * of them. Every exporter opens its ArquivoXML and returns if it did not open. It then runs a
 * single query into run.CdsGeral, adds rows while calling run.Incrementar, and closes the file
 * with fecha. registerMaterialVeiculo makes the six exporters reachable by their file names.
 */
#include "export/procurement_assets/material_veiculo.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/funcoes.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"
#include "export/procurement_assets/patrimonio.h"

namespace aplicmt::procurement {

using accounting::advertencia;
using accounting::ArquivoXML;
using accounting::cargaInicial;
using accounting::D;
using accounting::inicioDoAno;
using accounting::noPeriodo;
using accounting::periodoDoMes;
using accounting::V;
using engine::Column;
using engine::QueryResult;
using engine::registerLayout;

namespace {

// clang-format off
const engine::Layout& kAlmoxarifado = registerLayout("ALMOXARIFADO.XML", {
    Column::text("ALMO_Exercicio", 4),
    Column::text("ALMO_MesReferencia", 2),
    Column::text("ALMO_Saldo", 17),
});

const engine::Layout& kMovimento = registerLayout("MOVIMENTO_MATERIAL.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("ELDE_Codigo", 2),
    Column::text("SELDE_Codigo", 2),
    Column::text("DELDE_Codigo", 2),
    Column::text("MVMAT_Data", 10),
    Column::text("MVMAT_Tipo", 2),
    Column::text("MVMAT_Quantidade", 13),
    Column::text("MVMAT_UnidadeMedida", 2),
    Column::text("MVMAT_ValorTotal", 17),
});

const engine::Layout& kRequisicao = registerLayout("MOVIMENTO_MATERIAL_REQUISICAO.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("ELDE_Codigo", 2),
    Column::text("SELDE_Codigo", 2),
    Column::text("DELDE_Codigo", 2),
    Column::text("MVMAT_Data", 10),
    Column::text("MVMAT_Tipo", 2),
    Column::text("MVMAT_NumRequisicao", 10),
    Column::text("MVMAT_Valor", 17),
    Column::text("VEIC_Identificacao", 30),
});

const engine::Layout& kSeguro = registerLayout("SEGURO_OBRIGATORIO_VEICULO.XML", {
    Column::text("VEIC_Identificacao", 30),
    Column::text("SGVEIC_Exercicio", 4),
    Column::text("SGVEIC_Data", 10),
    Column::text("SGVEIC_Valor", 17),
});

// The three integer columns get their text from inteiroDaColuna, which keeps each value within 32
// bits or leaves it out.
const engine::Layout& kUsoMensal = registerLayout("USO_MENSAL_VEICULO.XML", {
    Column::text("VEIC_Identificacao", 30),
    Column::text("UMVEIC_MesReferencia", 2),
    Column::integer("UMVEIC_KmRodado"),
    Column::integer("UMVEIC_OdomInicial"),
    Column::integer("UMVEIC_OdomFinal"),
    Column::text("UMVEIC_HoraMaquina", 11),
});

const engine::Layout& kVeiculo = registerLayout("VEICULO.XML", {
    Column::text("VEIC_Identificacao", 30),
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("VEIC_TipoCombustivel", 1),
    Column::text("VEIC_Caracteristica", 120),
    Column::text("VEIC_AnoFabricacao", 4),
    Column::text("VEIC_Placa", 8),
    Column::text("VEIC_Renavam", 10),
    Column::text("VEIC_PossuiOdometro", 1),
    Column::text("VEIC_ConsumoMedio", 9),
    Column::text("MOV_NumRP", 20),
    Column::text("LEI_Numero", 10),
    Column::text("VEIC_Propriedade", 1),
    Column::text("CG_Identificacao", 20),
    Column::integer("TVEIC_Codigo"),
});
// clang-format on

// The key of the requisition file: the court rejects two exits alike in all of it.
constexpr std::string_view kChaveRequisicao =
    "ORG_Codigo;UNOR_Codigo;ELDE_Codigo;SELDE_Codigo;DELDE_Codigo;MVMAT_Data;MVMAT_Tipo;"
    "MVMAT_NumRequisicao";

// A budget unit of three digits, empty when there is none ("01" -> "001").
std::string unidade(const QueryResult& q) {
    // The padding is skipped when the unit is empty, so a row without a unit keeps an empty field
    // instead of a padded one.
    const std::string u = q.AsString("UNOR_CODIGO");
    return Empty(u) ? std::string() : StrZero(3, u);
}

// The vehicles with their asset, the asset's sector and the sector's department.
constexpr std::string_view kVeiculosDoPatrimonio =
    " FROM VEICULO A INNER JOIN PT_CADPAT B ON B.CODIGO_PAT = A.CODIGO_BEM_PAR INNER JOIN "
    "PT_CADPATS C ON C.CODIGO_SET = B.CODIGO_SET_PAT INNER JOIN PT_CADPATD D ON D.CODIGO_DES = "
    "C.CODIGO_DES_SET";

// A whole odometer reading as the gate log keeps it: its digits, fifteen at most.
int64_t leitura(const QueryResult& q, std::string_view coluna) {
    // The reading is left-padded to fifteen digits and parsed, so "1234" becomes "000000000001234"
    // and then 1234. If std::from_chars cannot parse the text, v keeps its starting 0.
    const std::string digitos = StrZero(15, q.AsString(coluna));
    int64_t v = 0;
    std::from_chars(digitos.data(), digitos.data() + digitos.size(), v);
    return v;
}

// The text of an integer column, or nothing when the number does not fit the file's integers:
// then the row's error names the file, the row, the column and the value, and the column is
// left out of the row.
std::optional<std::string> inteiroDaColuna(ExportRun& run, std::string_view coluna, int64_t v,
                                           std::string_view dica) {
    // The range is that of int32_t. For example, an odometer difference of 3000000000 is above
    // 2147483647, so it is logged and the column is omitted.
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return std::to_string(v);
    // The flag is cleared before logging, so this entry is recorded with the warning flag off,
    // which makes it an error as the comment above describes.
    run.Advertencia = false;
    run.Log(fmt::format("Valor fora do limite de um campo inteiro (Arquivo: {} - Registro: {} - "
                        "Campo: {} - Valor: {})",
                        run.ArqXML, run.CdsGeral.RecNo(), coluna, v),
            dica, run.CdsGeral.RecNo());
    return std::nullopt;
}

// The third member is true only when there is no value. This is the same flag the insurance and
// use files set for their missing fields.
ArquivoXML::Campo campoInteiro(std::string_view coluna, const std::optional<std::string>& v) {
    return {coluna, v.value_or(""), !v};
}

}  // namespace

// Only a seven-character plate is formatted, with a hyphen after its third character: "ABC1D23"
// becomes "ABC-1D23". A plate of any other length gives an empty string. charCount and substrChars
// work in characters, not bytes.
std::string placaFormatada(std::string_view placa) {
    if (charCount(placa) != 7) return {};
    return substrChars(placa, 0, 3) + "-" + substrChars(placa, 3, 4);
}

void ALMOXARIFADO(ExportRun& run) {
    ArquivoXML arq(run, kAlmoxarifado);
    if (!arq) return;
    // The stock accounts' balance: of the month, or of the opening entries in the initial
    // load; the entity's ledger only, or every entity's.
    fb::Params params;
    // filtroEntidade returns the entity condition and adds its values to params first, so the
    // period values pushed below must follow it in the same order.
    std::string filtro = engine::filtroEntidade(run, "UG", params);
    // The initial load matches a single entry date, the start of the year. The monthly run instead
    // binds the month's period values to the placeholders from noPeriodo.
    if (cargaInicial(run)) {
        filtro += " AND DATAE = ?";
        params.push_back(inicioDoAno(run));
    } else {
        filtro += " AND " + noPeriodo("DATAE");
        for (Value& v : periodoDoMes(run)) params.push_back(std::move(v));
    }
    // The balance is the absolute difference between credits and debits in the accounts starting
    // with 12121. Credits of 100 and debits of 250 give 150, and credits of 300 and debits of 100
    // give 200. With no entries, both sums are NULL, the comparison fails, the ELSE branch runs
    // and COALESCE yields 0.
    run.SQL(
        "SELECT CASE WHEN SUM(COALESCE(CREDI, 0)) < SUM(COALESCE(DEBIT, 0)) THEN "
        "COALESCE(SUM(DEBIT) - SUM(CREDI), 0) ELSE COALESCE(SUM(CREDI) - SUM(DEBIT), 0) END "
        "AS SALDO FROM CONDIA_TCE WHERE BALCO LIKE '12121%'" +
            filtro,
        false, params);
    // Exactly one row is written, even when nothing matched. The initial load reports month "99"
    // instead of the run's month.
    arq.add({{"ALMO_Exercicio", run.Ano},
             {"ALMO_MesReferencia", cargaInicial(run) ? "99" : run.Mes},
             {"ALMO_Saldo", V(run.CdsGeral["SALDO"])}});
    // A single call to Incrementar, matching the single row written.
    run.Incrementar();
    arq.fecha();
}

void MOVIMENTO_MATERIAL(ExportRun& run) {
    ArquivoXML arq(run, kMovimento);
    if (!arq) return;
    // The flag is read once because it shapes three things: the code columns, the extra join and
    // the period filter.
    const bool carga = cargaInicial(run);
    // The initial load reports the opening stock (requisitions '00000') of every entity,
    // taking the organ and unit of the cost centre where the purchase order has no budget
    // line; the monthly run the entries (03) and exits (06) of the month.
    const std::string codigos =
        carga
            ? "SUBSTRING(COALESCE(DESDIS.ORGAO, CENTROCUSTO.ORGAO) FROM 1 FOR 2) AS ORG_CODIGO, "
              "COALESCE(DESDIS.UNIDADE, CENTROCUSTO.UNIDADE) AS UNOR_CODIGO, "
              "COALESCE(ICADPED_FIC.ELEMENTO, '99') AS ELDE_CODIGO, COALESCE(ICADPED_FIC.DESDOBRO, "
              "'00') AS SELDE_CODIGO, COALESCE(SUBSTRING(ICADPED_FIC.BALCO_TCE FROM 10 FOR 2), "
              "'00') AS DELDE_CODIGO"
            : "SUBSTRING(DESDIS.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, DESDIS.UNIDADE AS "
              "UNOR_CODIGO, ICADPED_FIC.ELEMENTO AS ELDE_CODIGO, ICADPED_FIC.DESDOBRO AS "
              "SELDE_CODIGO, SUBSTRING(ICADPED_FIC.BALCO_TCE FROM 10 FOR 2) AS DELDE_CODIGO";
    // The cost-centre join is added only in the initial load, because only the initial-load code
    // columns refer to CENTROCUSTO.
    const std::string origem =
        " FROM ICADREQ INNER JOIN REQUI ON REQUI.REQUI = ICADREQ.REQUI LEFT JOIN ICADPED_FIC ON "
        "ICADPED_FIC.NUMPED = REQUI.NUMPED AND ICADPED_FIC.ITEM = ICADREQ.ITEM LEFT JOIN DESDIS "
        "ON DESDIS.FICHA = ICADPED_FIC.FICHA" +
        std::string(carga ? " LEFT JOIN CENTROCUSTO ON CENTROCUSTO.CODCCUSTO = ICADREQ.CODCCUSTO"
                          : "") +
        " LEFT JOIN CADEST ON CADEST.CADPRO = ICADREQ.CADPRO LEFT JOIN CADUNIMEDIDA ON "
        "CADUNIMEDIDA.SIGLA = CADEST.UNID1 WHERE ";
    fb::Params params;
    // Each call builds one half of the UNION. In the monthly run it also appends the period values
    // to params, so the entries half must be built before the exits half. That order matches their
    // places in the final SQL. GROUP BY 1 to 9 and the ORDER BY positions count the five columns
    // of codigos as positions 2 to 6, so reordering codigos changes both.
    const auto parte = [&](const char* tipo, const char* quantidade, const char* valor) {
        std::string periodo;
        if (carga) {
            periodo = "REQUI.NUM = '00000'";
        } else {
            periodo = "REQUI.NUM > 0 AND " + noPeriodo("REQUI.DATAE");
            for (Value& v : periodoDoMes(run)) params.push_back(std::move(v));
        }
        // The unit of measure is '99' when the detailed code is missing or '00', and '09'
        // otherwise. Only lines with a positive value in the chosen value column are summed.
        return "SELECT DESDIS.EMPRESA, " + codigos + ", REQUI.DATAE AS MVMAT_DATA, '" + tipo +
               "' AS MVMAT_TIPO, CASE WHEN COALESCE(SUBSTRING(ICADPED_FIC.BALCO_TCE FROM 10 FOR "
               "2), '00') = '00' THEN '99' ELSE '09' END AS MVMAT_UNIDADEMEDIDA, SUM(ICADREQ." +
               quantidade + ") AS MVMAT_QUANTIDADE, SUM(ICADREQ." + valor +
               ") AS MVMAT_VALORTOTAL" + origem + periodo + " AND ICADREQ." + valor +
               " > 0 GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9";
    };
    // Entries sum QUAN1 and VATO1, and exits sum QUAN2 and VATO2. In the initial load both halves
    // are tagged '05', so the opening stock is reported as one type.
    const std::string entradas = parte(carga ? "05" : "03", "QUAN1", "VATO1");
    const std::string saidas = parte(carga ? "05" : "06", "QUAN2", "VATO2");
    // ORDER BY 6, 4, 7, 2, 8, 5, 3 sorts by detailed code, element, date, organ, type, sub-element
    // and unit.
    run.SQL(entradas + " UNION ALL " + saidas + " ORDER BY 6, 4, 7, 2, 8, 5, 3", !carga, params);
    // q refers to run.CdsGeral itself, so the loop reaches Eof only because run.Incrementar moves
    // the dataset on.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string detalhado = q.AsString("DELDE_CODIGO");
        arq.add({{"ORG_Codigo", q.AsString("ORG_CODIGO")},
                 {"UNOR_Codigo", unidade(q)},
                 {"ELDE_Codigo", q.AsString("ELDE_CODIGO")},
                 {"SELDE_Codigo", q.AsString("SELDE_CODIGO")},
                 {"DELDE_Codigo", detalhado},
                 {"MVMAT_Data", D(q["MVMAT_DATA"])},
                 {"MVMAT_Tipo", q.AsString("MVMAT_TIPO")},
                 {"MVMAT_Quantidade", detalhado != "00" ? V(q["MVMAT_QUANTIDADE"]) : ""},
                 {"MVMAT_UnidadeMedida", q.AsString("MVMAT_UNIDADEMEDIDA")},
                 {"MVMAT_ValorTotal", V(q["MVMAT_VALORTOTAL"])}});
    }
    arq.fecha();
}

void MOVIMENTO_MATERIAL_REQUISICAO(ExportRun& run) {
    // The key is passed with the layout so that two rows agreeing on every key column are caught
    // in this file.
    ArquivoXML arq(run, kRequisicao, kChaveRequisicao);
    if (!arq) return;
    // The exits of the month by requisition, with the vehicle of the requisition's cost
    // centre.
    run.SQL(
        "SELECT DESDIS.EMPRESA, SUBSTRING(DESDIS.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, "
        "DESDIS.UNIDADE AS UNOR_CODIGO, ICADPED_FIC.ELEMENTO AS ELDE_CODIGO, "
        "ICADPED_FIC.DESDOBRO AS SELDE_CODIGO, SUBSTRING(ICADPED_FIC.BALCO_TCE FROM 10 FOR "
        "2) AS DELDE_CODIGO, REQUI.DATAE AS MVMAT_DATA, '06' AS MVMAT_TIPO, REQUI.REQUI AS "
        "MVMAT_NUMREQUISICAO, CENTROCUSTO.PLACA AS VEIC_IDENTIFICACAO, SUM(ICADREQ.VATO2) AS "
        "MVMAT_VALOR FROM ICADREQ INNER JOIN REQUI ON REQUI.REQUI = ICADREQ.REQUI LEFT JOIN "
        "ICADPED_FIC ON ICADPED_FIC.NUMPED = REQUI.NUMPED AND ICADPED_FIC.ITEM = "
        "ICADREQ.ITEM LEFT JOIN DESDIS ON DESDIS.FICHA = ICADPED_FIC.FICHA LEFT JOIN "
        "CENTROCUSTO ON CENTROCUSTO.CODCCUSTO = REQUI.CODCCUSTO WHERE ICADREQ.QUAN2 > 0 AND " +
            noPeriodo("REQUI.DATAE") +
            " GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 ORDER BY 7, 9, 2, 3, 4, 5, 6, 10, 1",
        true, periodoDoMes(run));
    // This file always pads the unit to three digits, unlike unidade(), so a missing unit is not
    // left empty here.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"ORG_Codigo", q.AsString("ORG_CODIGO")},
                 {"UNOR_Codigo", StrZero(3, q.AsString("UNOR_CODIGO"))},
                 {"ELDE_Codigo", q.AsString("ELDE_CODIGO")},
                 {"SELDE_Codigo", q.AsString("SELDE_CODIGO")},
                 {"DELDE_Codigo", q.AsString("DELDE_CODIGO")},
                 {"MVMAT_Data", D(q["MVMAT_DATA"])},
                 {"MVMAT_Tipo", q.AsString("MVMAT_TIPO")},
                 {"MVMAT_NumRequisicao", q.AsString("MVMAT_NUMREQUISICAO")},
                 {"MVMAT_Valor", V(q["MVMAT_VALOR"])},
                 {"VEIC_Identificacao", q.AsString("VEIC_IDENTIFICACAO")}});
    arq.fecha();
}

void SEGURO_OBRIGATORIO_VEICULO(ExportRun& run) {
    ArquivoXML arq(run, kSeguro);
    if (!arq) return;
    // The insurance of the vehicles whose asset was incorporated in the month.
    run.SQL(
        "SELECT D.EMPRESA_DES AS EMPRESA, A.PLACA AS VEIC_IDENTIFICACAO, A.DTPAGODPVAT AS "
        "VEIC_DATA, A.VRPAGODPVAT AS VEIC_VALOR" +
            std::string(kVeiculosDoPatrimonio) + " WHERE " + noPeriodo("B.DATAE_PAT") +
            " ORDER BY 2, 1",
        true, periodoDoMes(run));
    const char* const dica = "Módulo Compras > 06.Frota > 06.01 Cadastro de Veículos";
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string placa = q.AsString("VEIC_IDENTIFICACAO");
        // The checks are independent, so a vehicle missing both the date and the value logs two
        // entries. Its row is still added, with the missing fields empty and flagged.
        const bool semData = q.FieldByName("VEIC_DATA").isNull();
        const bool semValor = q.FieldByName("VEIC_VALOR").isNull();
        if (semData)
            run.Log("Data de pagamento do Seguro Obrigatório não foi Informado (Veiculo Placa: " +
                        placa + ")",
                    dica, q.RecNo());
        if (semValor)
            run.Log("Valor de pagamento do Seguro Obrigatório não foi Informado (Veiculo Placa: " +
                        placa + ")",
                    dica, q.RecNo());
        arq.add({{"VEIC_Identificacao", placa},
                 {"SGVEIC_Exercicio", run.Ano},
                 {"SGVEIC_Data", semData ? "" : D(q["VEIC_DATA"]), semData},
                 {"SGVEIC_Valor", semValor ? "" : V(q["VEIC_VALOR"]), semValor}});
    }
    arq.fecha();
}

void USO_MENSAL_VEICULO(ExportRun& run) {
    ArquivoXML arq(run, kUsoMensal);
    if (!arq) return;
    // The month's trips of each vehicle that ever took fuel from the stores (an exit of a
    // fuel product with its plate): the lowest starting and the highest final reading.
    run.SQL(
        "SELECT G.EMPRESA_DES AS EMPRESA, X.PLACA AS VEIC_IDENTIFICACAO, EXTRACT(MONTH FROM "
        "X.SAIDA) AS UMVEIC_MESREFERENCIA, CASE WHEN A.HORIMETRO = 'S' THEN 'S' ELSE 'N' "
        "END AS VEIC_POSSUIODOMETRO, MIN(X.KMINI) AS UMVEIC_ODOMINICIAL, MAX(X.KMFIM) AS "
        "UMVEIC_ODOMFINAL, 0 AS UMVEIC_HORAMAQUINA FROM PORTARIA X LEFT JOIN VEICULO A ON "
        "A.PLACA = X.PLACA LEFT JOIN PT_CADPAT E ON E.CODIGO_PAT = A.CODIGO_BEM_PAR LEFT JOIN "
        "PT_CADPATS F ON F.CODIGO_SET = E.CODIGO_SET_PAT LEFT JOIN PT_CADPATD G ON "
        "G.CODIGO_DES = F.CODIGO_DES_SET WHERE " +
            noPeriodo("X.SAIDA") +
            " AND EXISTS (SELECT 1 FROM ICADREQ C INNER JOIN REQUI B ON B.REQUI = C.REQUI "
            "INNER JOIN CADEST D ON D.CADPRO = C.CADPRO WHERE C.PLACA = X.PLACA AND B.SAID = "
            "'S' AND D.TIPOPRO = 'C') GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3",
        true, periodoDoMes(run));
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string placa = q.AsString("VEIC_IDENTIFICACAO");
        // The odometer flag comes from HORIMETRO = 'S'. Without it, all three readings and the
        // machine hours are sent empty and flagged.
        const bool odometro = q.AsString("VEIC_POSSUIODOMETRO") == "S";
        std::optional<std::string> km, inicial, final;
        std::string horas;
        if (odometro) {
            const std::string dica =
                "Módulo Compras > 06.Frota > Portaria (Veiculo Placa: " + placa + ")";
            // The distance is the highest final reading minus the lowest starting one: 12000 and
            // 12850 give "850". Each of the three values is range-checked on its own, so one row
            // can log up to three errors.
            const int64_t ini = leitura(q, "UMVEIC_ODOMINICIAL");
            const int64_t fim = leitura(q, "UMVEIC_ODOMFINAL");
            km = inteiroDaColuna(run, "UMVEIC_KmRodado", fim - ini, dica);
            inicial = inteiroDaColuna(run, "UMVEIC_OdomInicial", ini, dica);
            final = inteiroDaColuna(run, "UMVEIC_OdomFinal", fim, dica);
            // The query always selects 0 for the machine hours, so this is that zero formatted by
            // V.
            horas = V(q["UMVEIC_HORAMAQUINA"]);
        }
        arq.add({{"VEIC_Identificacao", placa},
                 {"UMVEIC_MesReferencia", StrZero(2, q.AsString("UMVEIC_MESREFERENCIA"))},
                 campoInteiro("UMVEIC_KmRodado", km),
                 campoInteiro("UMVEIC_OdomInicial", inicial),
                 campoInteiro("UMVEIC_OdomFinal", final),
                 {"UMVEIC_HoraMaquina", horas, !odometro}});
    }
    arq.fecha();
}

void VEICULO(ExportRun& run) {
    ArquivoXML arq(run, kVeiculo);
    if (!arq) return;
    fb::Params params;
    std::string periodo;
    // In the initial load, the vehicles are those incorporated before the exercise and not written
    // off before its start. Both placeholders take the same start-of-year date.
    if (cargaInicial(run)) {
        // Incorporated before the exercise and not written off before it.
        periodo = "B.DATAE_PAT < ? AND (A.DTBAIXA IS NULL OR A.DTBAIXA >= ?)";
        params = {inicioDoAno(run), inicioDoAno(run)};
    } else {
        periodo = noPeriodo("B.DATAE_PAT");
        params = periodoDoMes(run);
    }
    // Fuel letters outside A, D, G and F, and type codes outside 1 to 7, have no CASE branch and
    // come back NULL. An unknown type then reaches the emptiness check below. LEI_NUMERO is the
    // first five characters of the trimmed law text.
    run.SQL(
        "SELECT D.EMPRESA_DES AS EMPRESA, A.PLACA AS VEIC_IDENTIFICACAO, SUBSTRING("
        "D.ORGAO_DES FROM 1 FOR 2) AS ORG_CODIGO, D.UNIDADE_DES AS UNOR_CODIGO, CASE "
        "A.COMBUSTIVEL WHEN 'A' THEN '1' WHEN 'D' THEN '2' WHEN 'G' THEN '3' WHEN 'F' THEN "
        "'4' END AS VEIC_TIPOCOMBUSTIVEL, A.MODELO AS VEIC_CARACTERISTICA, A.ANO AS "
        "VEIC_ANOFABRICACAO, A.RENAVAM AS VEIC_RENAVAM, CASE WHEN A.HORIMETRO = 'S' THEN 'S' "
        "ELSE 'N' END AS VEIC_POSSUIODOMETRO, A.CONSMAX AS VEIC_CONSUMOMEDIO, " +
            exprGrupoChapa("B") +
            " AS MOV_NUMRP, B.LEI_PAT, SUBSTRING(TRIM(TRAILING FROM B.LEI_PAT) FROM 1 FOR 5) AS "
            "LEI_NUMERO, "
            "EXTRACT(YEAR FROM B.DATA_LEI_PAT) AS ANOLEI, CASE A.CODIGO_TIPO_VEI WHEN '1' "
            "THEN '1' WHEN '2' THEN '3' WHEN '3' THEN '7' WHEN '4' THEN '6' WHEN '5' THEN '2' "
            "WHEN '6' THEN '8' WHEN '7' THEN '4' END AS TVEIC_CODIGO" +
            std::string(kVeiculosDoPatrimonio) + " WHERE " + periodo + " ORDER BY 2, 1",
        true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string placa = q.AsString("VEIC_IDENTIFICACAO");
        // 1
        const std::string tipo = Trim(q.AsString("TVEIC_CODIGO"));
        // A vehicle without a type is logged, but its row is still written with an empty type.
        if (tipo.empty())
            run.Log("Tipo do Veículo não Informado (Veiculo:" + placa + ")",
                    "Módulo Compras > Menu Frota > Cadastro de Veículos ", q.RecNo());
        // 2: the document's number (characters 1 to 5) and the year of its date, nothing
        // reported by the look-up itself.
        const std::string documento = q.AsString("LEI_PAT");
        // The look-up result is kept in run.VarLeiNumero, and that same value is written as
        // LEI_Numero below.
        run.VarLeiNumero = run.VerificaLEI("LEI", q.AsString("LEI_NUMERO"), false, "",
                                           q.AsString("EMPRESA"), q.AsString("ANOLEI"));
        // The warning fires only when the asset has law text but the look-up found nothing. An
        // asset with no law raises nothing.
        if (!Empty(documento) && run.VarLeiNumero.empty())
            advertencia(run, "Lei não esta cadastrada na tabela de Leis (Lei:" + documento + ")",
                        "Configurações > Lançamento Manual > Lei ", q.RecNo());
        arq.add({{"VEIC_Identificacao", placa},
                 {"ORG_Codigo", q.AsString("ORG_CODIGO")},
                 {"UNOR_Codigo", unidade(q)},
                 {"VEIC_TipoCombustivel", q.AsString("VEIC_TIPOCOMBUSTIVEL")},
                 {"VEIC_Caracteristica", q.AsString("VEIC_CARACTERISTICA")},
                 {"VEIC_AnoFabricacao", q.AsString("VEIC_ANOFABRICACAO")},
                 {"VEIC_Placa", placaFormatada(placa)},
                 {"VEIC_Renavam", q.AsString("VEIC_RENAVAM")},
                 {"VEIC_PossuiOdometro", q.AsString("VEIC_POSSUIODOMETRO")},
                 {"VEIC_ConsumoMedio", V(q["VEIC_CONSUMOMEDIO"])},
                 {"MOV_NumRP", numeroBem(q.AsString("MOV_NUMRP"))},
                 {"LEI_Numero", run.VarLeiNumero},
                 {"VEIC_Propriedade", "1"},
                 {"CG_Identificacao", ""},
                 {"TVEIC_Codigo", tipo}});
    }
    arq.fecha();
}

void registerMaterialVeiculo() {
    // std::call_once makes later or concurrent calls return without registering anything again.
    static std::once_flag once;
    std::call_once(once, [] {
        // Each registry name is the same as the exporter's function name and its file name without
        // ".XML".
        for (auto [name, exporter] : {
                 std::pair{"ALMOXARIFADO", &ALMOXARIFADO},
                 std::pair{"MOVIMENTO_MATERIAL", &MOVIMENTO_MATERIAL},
                 std::pair{"MOVIMENTO_MATERIAL_REQUISICAO", &MOVIMENTO_MATERIAL_REQUISICAO},
                 std::pair{"SEGURO_OBRIGATORIO_VEICULO", &SEGURO_OBRIGATORIO_VEICULO},
                 std::pair{"USO_MENSAL_VEICULO", &USO_MENSAL_VEICULO},
                 std::pair{"VEICULO", &VEICULO},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::procurement
