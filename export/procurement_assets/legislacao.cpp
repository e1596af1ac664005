/*
 * Builds the legislation and official-in-charge files of a run: laws, altering laws, decrees,
 * legislative decrees, official subsidies, officials, their activity periods and their asset
 * declarations. Each exporter opens an ArquivoXML on a layout registered at start-up, picks rows
 * by run.TipoPasta (budget, initial load or month), validates each row into run.Log and adds it to
 * the file before closing it. run.SQL fills run.CdsGeral, which every loop reads and advances with
 * run.Incrementar, and run.VarArqPDF, VarLeiNumero and VarCPFCNPJ are reset or rewritten per row.
 * Registration goes through registerLegislacao, which adds every exporter by name once.
 */
#include "export/procurement_assets/legislacao.h"

#include <mutex>
#include <string>
#include <utility>

#include "data/funcoes.h"
#include "data/validadores.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"

namespace aplicmt::procurement {

using accounting::ArquivoXML;
using accounting::inicioDoAno;
using accounting::noPeriodo;
using accounting::periodoDoMes;
using engine::Column;
using engine::QueryResult;
using engine::registerLayout;

namespace {

// clang-format off
const engine::Layout& kLei = registerLayout("LEI.XML", {
    Column::text("LEI_Numero", 10),
    Column::text("LEI_EsferaOrigem", 1),
    Column::integer("LEI_Natureza"),
    Column::text("LEI_DataAprovacao", 10),
    Column::text("LEI_Altera", 1),
    Column::text("LEI_NomeArqPDF", 20),
    Column::text("LEI_DataPublicacao", 10),
    Column::text("LEI_VeicComunicacao", 255),
});

// Both numbers use the numeroAnoLei form, five digits, slash and four of year, which fills the 10
// characters of the column exactly.
const engine::Layout& kLeiAlterada = registerLayout("LEI_ALTERADA.XML", {
    Column::text("Lei_Numero", 10),
    Column::text("Lei_NumeroAltera", 10),
    Column::text("Lei_Tipo", 1),
});

// DECR_NomeArqPDF is 21 wide because the name DECRETO builds, "DECR_" plus year-month, underscore,
// five digits and ".PDF", is 5 + 6 + 1 + 5 + 4 = 21 characters.
const engine::Layout& kDecreto = registerLayout("DECRETO.XML", {
    Column::text("DECR_Numero", 10),
    Column::text("LEI_Numero", 10),
    Column::text("DECR_Data", 10),
    Column::text("DECR_Tipo", 1),
    Column::text("DECR_NomeArqPDF", 21),
    Column::text("LEI_NumeroDecrAlterado", 10),
    Column::text("DECR_NumeroAlterado", 10),
    Column::text("DECR_DataPublicacao", 10),
    Column::text("DECR_VeicComunicacao", 255),
});

// No exporter below adds a row to this layout; DECRETO_LEGISLATIVO only writes its columns.
const engine::Layout& kDecretoLegislativo = registerLayout("DECRETO_LEGISLATIVO.XML", {
    Column::text("DECRL_Exercicio", 4),
    Column::text("DECRL_Data", 10),
    Column::integer("DECRL_DecisaoCamara"),
});

// RMRESP_ValSubsidio is text of 17, the same width REMUNERACAO_RESPONSAVEL passes to Ret for the
// value.
const engine::Layout& kRemuneracao = registerLayout("REMUNERACAO_RESPONSAVEL.XML", {
    Column::text("LEI_Numero", 10),
    Column::text("TRESP_Codigo", 2),
    Column::text("RMRESP_Data", 10),
    Column::text("RMRESP_ValSubsidio", 17),
});

// RESP_IdentificResponsavel takes what ValidarRESP_IdentificResponsavel returns: ten digits for a
// registration, or the masked CPF (14) or CNPJ (18), all within 20.
const engine::Layout& kResponsavel = registerLayout("RESPONSAVEL.XML", {
    Column::text("RESP_IdentificResponsavel", 20),
    Column::text("RESP_RG", 20),
    Column::text("RESP_Casado", 1),
    Column::text("RESP_ConjugeNome", 60),
    Column::text("RESP_ConjugeCPF", 14),
    Column::text("RESP_NomePai", 60),
    Column::text("RESP_NomeMae", 60),
    Column::text("RESP_Endereco", 50),
    Column::text("RESP_Complemento", 20),
    Column::text("RESP_Bairro", 30),
    Column::text("RESP_CEP", 9),
    Column::text("RESP_Fone", 20),
    Column::text("RESP_CelFone", 20),
    Column::text("RESP_Email", 70),
    Column::integer("RESP_IdentificTipo"),
    Column::text("RESP_NumCRC", 16),
});

// Both PDF columns are 23 wide: "RESPPA_" plus the 16-character suffix fills it exactly, while the
// plan-of-work name needs 26.
const engine::Layout& kPeriodoAtividade = registerLayout("RESPONSAVEL_PERIODO_ATIVIDADE.XML", {
    Column::text("RESP_IdentificResponsavel", 20),
    Column::text("TRESP_Codigo", 2),
    Column::text("RESPPA_Tipo", 1),
    Column::text("RESPPA_Data", 10),
    Column::text("ORG_Codigo", 2),
    Column::text("RESPPA_OrdenadorDespesa", 1),
    Column::text("RESPPA_NomeArqPDF", 23),
    Column::text("RESPPA_PlanoTrabalh_NomeArqPDF", 23),
});

// RDB_Valor, like the subsidy, is text of 17 matching the Ret width used when the row is added.
const engine::Layout& kDeclaracaoBem = registerLayout("RESPONSAVEL_DECLARACAO_BEM.XML", {
    Column::text("RESP_IdentificResponsavel", 20),
    Column::text("TRESP_Codigo", 2),
    Column::text("RESPPA_Tipo", 1),
    Column::text("RESPPA_Data", 10),
    Column::text("ORG_Codigo", 2),
    Column::integer("RDB_NumSequencial"),
    Column::text("RDB_DataDeclaracao", 10),
    Column::integer("BEM_Codigo"),
    Column::text("RDB_ComplementoBem", 256),
    Column::text("RDB_NumRegistroCartorio", 20),
    Column::text("RDB_Cartorio", 50),
    Column::text("RDB_EnderecoCartorio", 80),
    Column::text("RDB_DataAquisicao", 10),
    Column::text("CG_Identificacao", 20),
    Column::text("RDB_Valor", 17),
});

// DB_NomeArqPDF is 19: "DB_" + year-month + "_" + five digits + ".PDF" is 3 + 6 + 1 + 5 + 4.
const engine::Layout& kDeclaracaoBens = registerLayout("DECLARACAO_BENS.XML", {
    Column::text("RESP_IdentificResponsavel", 20),
    Column::text("TRESP_Codigo", 2),
    Column::text("RESPPA_Tipo", 1),
    Column::text("RESPPA_Data", 10),
    Column::text("ORG_Codigo", 2),
    Column::integer("TDD_Codigo"),
    Column::text("DB_NomeArqPDF", 19),
});
// clang-format on

const char* const kDicaResponsavel =
    "Entre no Menu Aplic > Lançamento Manual > Menu 11 - Responsável > Cadastro de Responsáveis.";

// The two-digit nature code at the start of a law's NATUREZA ("05-Lei Orçamentária ...").
const char* const kNatureza = "SUBSTRING(LPAD(A.NATUREZA, 2) FROM 1 FOR 2)";
// The budget natures; the NOT IN list beside it must name the same codes, so the budget and the
// initial load split every nature between them without overlap.
const char* const kNaturezasOrcamento = " IN ('05','06','07')";
const char* const kOutrasNaturezas = " NOT IN ('05','06','07')";

// A run these files are not made in selects nothing.
const char* const kNada = " 1 = 0 ";

// "number/year" of a law or decree: the number's digits to five places ("00123/2013").
std::string numeroAnoLei(const QueryResult& q, std::string_view numero, std::string_view ano) {
    // The year comes from a separate column (EXTRACT(YEAR ...) in the queries), so callers pass
    // both field names.
    return StrZero(5, q.AsString(numero)) + "/" + q.AsString(ano);
}

// The laws of the run: for the budget, the budget, guideline and plan laws registered in
// January of the exercise; for the initial load, the other laws approved before it; for the
// month, the laws approved in it.
std::string clausulaLei(const ExportRun& run, fb::Params& params) {
    // Registered from 1 January up to, but not including, 1 February of the same year; the two
    // params fill the two placeholders in that order.
    if (run.TipoPasta == "ORCAMENTO") {
        const Value janeiro = inicioDoAno(run);
        const Date fevereiro{janeiro.asDate().year, 2, 1};
        params.push_back(janeiro);
        params.emplace_back(fevereiro);
        return std::string(" A.DATACADASTRO >= ? AND A.DATACADASTRO < ? AND ") + kNatureza +
               kNaturezasOrcamento + " ";
    }
    // One param, the first day of the exercise, so only laws approved in earlier years are taken.
    if (run.TipoPasta == "CARGA INICIAL") {
        params.push_back(inicioDoAno(run));
        return std::string(" A.DATAAPROVACAO < ? AND ") + kNatureza + kOutrasNaturezas + " ";
    }
    // periodoDoMes supplies the params for the placeholders that noPeriodo writes, in the order
    // they appear.
    if (run.TipoPasta == "MENSAL") {
        for (Value& v : periodoDoMes(run)) params.push_back(std::move(v));
        return " " + noPeriodo("A.DATAAPROVACAO") + " ";
    }
    // Any other TipoPasta yields an always-false clause, so the query runs and returns no rows
    // instead of failing.
    return kNada;
}

// The activity periods of TCEMT_RESPATIV aliased `t` that start or end in the month of
// reference (AnoMes, "201405"). January also takes every later start and every earlier end.
std::string clausulaAtividade(const ExportRun& run, std::string_view t, fb::Params& params) {
    const std::string a(t);
    // Builds a "YYYYMM" string from the date with the month padded, e.g. 2014-05-10 becomes
    // "201405", which compares as text against run.Ano + run.Mes; run.Mes must therefore be two
    // digits, as the "01" test assumes.
    const std::string anoMes = "EXTRACT(YEAR FROM " + a + ".DATA_REF) || LPAD(EXTRACT(MONTH FROM " +
                               a + ".DATA_REF), 2, '0')";
    const bool janeiro = run.Mes == "01";
    // Two equal params, one for the start placeholder and one for the end placeholder. For January
    // 2014 both are "201401": starts in "201403" pass (>=), and ends in "201312" pass (<=).
    params.emplace_back(run.Ano + run.Mes);
    params.emplace_back(run.Ano + run.Mes);
    return " ((" + anoMes + (janeiro ? " >= " : " = ") + "? AND " + a + ".TIPO_ATIV = '1') OR (" +
           anoMes + (janeiro ? " <= " : " = ") + "? AND " + a + ".TIPO_ATIV = '2')) ";
}

// A PDF the user must put beside the files, missing: a warning without hint.
void semPdf(ExportRun& run, ArquivoXML& arq, const std::string& nome, const std::string& assunto) {
    // An empty name means no PDF is expected for the row, so nothing is checked or logged.
    if (nome.empty() || arq.pdfNaPasta(nome)) return;
    run.Advertencia = true;
    // Advertencia true marks the entry as a warning; the record number is the current row of
    // CdsGeral.
    run.Log("Arquivo " + run.naPasta(nome) + assunto + " não encontrado", "", run.CdsGeral.RecNo());
}

}  // namespace

// A type beginning with '1' identifies the official by registration, any other by CPF. A missing
// value becomes '0', which ValidarRESP_IdentificResponsavel treats as empty.
std::string identificacaoResponsavel(std::string_view t) {
    const std::string a(t);
    return "CASE WHEN SUBSTRING(" + a + ".TIPO FROM 1 FOR 1) = '1' THEN 'MAT' || COALESCE(" + a +
           ".PESS_MATRICULA, '0') ELSE 'CPF' || COALESCE(" + a + ".CPF, '0') END";
}

// Splits the code built by identificacaoResponsavel into its three-letter prefix and the rest. It
// logs errors with Advertencia false and still returns a value, so the caller writes the row
// anyway.
std::string ValidarRESP_IdentificResponsavel(ExportRun& run, std::string_view CodResponsavel,
                                             std::string_view TipoMensagem) {
    // The prefix is "MAT" or "CPF"; anything but "MAT" is handled as a CPF or CNPJ.
    const std::string tipo = substrChars(CodResponsavel, 0, 3);
    // The code starts at character 3 and is trimmed; up to 40 characters are taken.
    const std::string codigo = Trim(substrChars(CodResponsavel, 3, 40));
    const std::string_view dica =
        TipoMensagem == "PATRIMONIO" ? kDicaComissaoPatrimonio : kDicaResponsavel;
    auto erro = [&](const std::string& descricao) {
        run.Advertencia = false;
        run.Log(descricao, dica, run.CdsGeral.RecNo());
    };
    // "0" counts as empty because identificacaoResponsavel substitutes '0' for a null registration
    // or CPF.
    const bool vazio = codigo.empty() || codigo == "0";
    if (tipo == "MAT") {
        if (vazio) {
            erro("Matricula do Responsável não pode ser vazio.");
            return {};
        }
        // A registration is padded to ten digits, e.g. "MAT123" gives "0000000123".
        return StrZero(10, codigo);
    }
    if (vazio) {
        erro("CPF do Responsável não pode ser vazio.");
        return {};
    }
    // The register stores the number formatted: 14 characters a CPF, 18 a CNPJ.
    const size_t tamanho = charCount(codigo);
    // 18 characters is a formatted CNPJ ("00.000.000/0000-00"); every other length is reported as
    // an invalid CPF unless it is 14 and passes ValidaCPF.
    if (tamanho == 18) {
        if (!ValidaCNPJ(codigo)) erro("CNPJ do Responsavel N.º: \"" + codigo + "\" é Inválido");
    } else if (tamanho != 14 || !ValidaCPF(codigo)) {
        erro("CPF do Responsavel N.º: \"" + codigo + "\" é Inválido");
    }
    // The masked number is returned even after an error was logged.
    return MascaraCnpjCpfCei(codigo);
}

void LEI(ExportRun& run) {
    ArquivoXML arq(run, kLei);
    if (!arq) return;
    fb::Params params;
    const std::string clausula = clausulaLei(run, params);

    // The budget run takes one law of each budget nature: a nature registered twice is an
    // error of the file.
    if (run.TipoPasta == "ORCAMENTO") {
        // Reuses the same clause and params as the main query, so the check counts exactly the
        // laws that will be exported. Each duplicated nature is logged as an error against record
        // 0, as it belongs to no single row.
        const auto duplicadas = run.consulta(
            "SELECT A.NATUREZA AS LEI_NATUREZA, COUNT(*) AS REGISTROS FROM TCEMT_LEI A WHERE" +
                clausula + "GROUP BY 1 HAVING COUNT(A.NATUREZA) > 1 ORDER BY 1",
            params);
        for (const fb::Row& r : duplicadas) {
            run.Advertencia = false;
            run.Log("Existe mais de uma Lei com essa natureza ('" + r[0].asString() +
                        "') em seus Registros. '" + r[1].asString() +
                        "' Registros Duplicados, verifique!",
                    "Configurações > 01.00 LEI > Natureza da Lei ", 0);
        }
    }

    // The approval date is selected only for municipal laws (esfera '3'); for others the column is
    // null, which is why the emptiness checks below run only when municipal.
    run.SQL(
        "SELECT A.EMPRESA, A.LEI_NUMERO, EXTRACT(YEAR FROM A.DATAAPROVACAO) AS ANOLEI, "
        "SUBSTRING(A.ESFERA FROM 1 FOR 1) AS LEI_ESFERAORIGEM, " +
            std::string(kNatureza) +
            " AS LEI_NATUREZA, CASE WHEN SUBSTRING(A.ESFERA FROM 1 FOR 1) = '3' THEN "
            "A.DATAAPROVACAO END AS LEI_DATAAPROVACAO, CASE WHEN A.LEI_ALTERA = 'S' THEN 'S' "
            "ELSE 'N' END AS LEI_ALTERA, A.LEI_DATAPUBLICACAO, A.LEI_VEICCOMUNICACAO FROM "
            "TCEMT_LEI A WHERE" +
            clausula + "ORDER BY A.EMPRESA, A.LEI_NUMERO",
        true, params);

    // q is run.CdsGeral as filled by run.SQL; the loop ends only because run.Incrementar advances
    // it toward Eof.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // Cleared per row so a non-municipal law does not inherit the previous row's PDF name.
        run.VarArqPDF.clear();
        const std::string numero = q.AsString("LEI_NUMERO");
        // Only a municipal law carries its nature, dates, vehicle and text.
        const bool municipal = q.AsString("LEI_ESFERAORIGEM") == "3";
        if (municipal) {
            if (q.FieldByName("LEI_DATAAPROVACAO").isEmpty())
                run.Log("Data da Aprovação da Lei n.º " + numero + " não informado",
                        "Configurações > 01.00 LEI > Data da LEI", q.RecNo());
            if (q.FieldByName("LEI_DATAPUBLICACAO").isEmpty())
                run.Log("Data da Publicação da Lei n.º " + numero + " não informado",
                        "Configurações > 01.00 LEI > Data da Publicação", q.RecNo());
            if (Empty(q.AsString("LEI_VEICCOMUNICACAO")))
                run.Log("Veiculo de Comunicação n.º " + numero + " não informado",
                        "Configurações > 01.00 LEI > Local da Publicação", q.RecNo());
            // The name uses the row's position, so the ORDER BY above decides which PDF belongs to
            // which law: the third row in May 2014 expects "LEI_201405_00003.PDF", exactly the 20
            // characters of the column.
            run.VarArqPDF = "LEI_" + run.Ano + run.Mes + "_" + IntZero(5, q.RecNo()) + ".PDF";
            semPdf(run, arq, run.VarArqPDF, " referente a Lei n.º   " + numero);
        }
        // Converting through stoi drops the leading zero, so nature "05" is written as 5 in the
        // integer column.
        const std::string natureza =
            std::to_string(std::stoi(StrZero(2, q.AsString("LEI_NATUREZA"))));
        arq.add({{"LEI_Numero", numeroAnoLei(q, "LEI_NUMERO", "ANOLEI")},
                 {"LEI_EsferaOrigem", q.AsString("LEI_ESFERAORIGEM")},
                 {"LEI_Natureza", municipal ? natureza : ""},
                 {"LEI_DataAprovacao",
                  municipal ? Ret("D", q.FieldByName("LEI_DATAAPROVACAO"), 0) : ""},
                 {"LEI_Altera", q.AsString("LEI_ALTERA")},
                 {"LEI_NomeArqPDF", run.VarArqPDF},
                 {"LEI_DataPublicacao",
                  municipal ? Ret("D", q.FieldByName("LEI_DATAPUBLICACAO"), 0) : ""},
                 {"LEI_VeicComunicacao", municipal ? q.AsString("LEI_VEICCOMUNICACAO") : ""}});
    }
    arq.fecha();
}

// Joins each law A to the law B it alters; B supplies Lei_Numero and A supplies Lei_NumeroAltera.
void LEI_ALTERADA(ExportRun& run) {
    ArquivoXML arq(run, kLeiAlterada);
    if (!arq) return;
    fb::Params params;
    std::string clausula;
    // Both folders take laws approved before the exercise and flagged as altering; the natures
    // decide which of the two folders gets each.
    if (run.TipoPasta == "ORCAMENTO" || run.TipoPasta == "CARGA INICIAL") {
        // The altering laws approved before the exercise: the budget ones for the budget, the
        // others for the initial load.
        params.push_back(inicioDoAno(run));
        clausula = std::string(" A.DATAAPROVACAO < ? AND A.LEI_ALTERA = 'S' AND ") + kNatureza +
                   (run.TipoPasta == "ORCAMENTO" ? kNaturezasOrcamento : kOutrasNaturezas) + " ";
    } else if (run.TipoPasta == "MENSAL") {
        // The month takes every law approved in it that matches a law it alters, without the
        // LEI_ALTERA or nature filters.
        for (Value& v : periodoDoMes(run)) params.push_back(std::move(v));
        clausula = " " + noPeriodo("A.DATAAPROVACAO") + " ";
    } else {
        clausula = kNada;
    }
    run.SQL(
        "SELECT A.EMPRESA, B.LEI_NUMERO AS LEI_NUMERO, EXTRACT(YEAR FROM B.DATAAPROVACAO) AS "
        "ANOLEI, A.LEI_NUMERO AS LEI_NUMEROALTERA, EXTRACT(YEAR FROM A.DATAAPROVACAO) AS "
        "ANOLEIALTERA, A.LEI_TIPOALTERA AS LEI_TIPO FROM TCEMT_LEI A INNER JOIN TCEMT_LEI B ON "
        "B.LEI_NUMERO = A.LEI_NUMEROALT WHERE" +
            clausula + "ORDER BY A.EMPRESA, A.LEI_NUMERO, B.LEI_NUMERO",
        true, params);
    // One line per pair; a law altering several laws yields one row for each.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"Lei_Numero", numeroAnoLei(q, "LEI_NUMERO", "ANOLEI")},
                 {"Lei_NumeroAltera", numeroAnoLei(q, "LEI_NUMEROALTERA", "ANOLEIALTERA")},
                 {"Lei_Tipo", q.AsString("LEI_TIPO")}});
    arq.fecha();
}

// Decrees are found through their allocations: DISTINCT leaves one row per decree and entity even
// when several allocations point to it.
void DECRETO(ExportRun& run) {
    ArquivoXML arq(run, kDecreto);
    if (!arq) return;
    // A decree without a law of its own was made under the budget law, and every decree is
    // published where the budget parameters say. Read once, from the parameters' first row:
    // the table is meant to hold one, and a second must not end the run.
    Value leiOrcamento, anoLeiOrcamento;
    std::string veiculo;
    // FIRST 1 limits the loop to at most one pass; with no parameter row the law stays null and
    // the vehicle empty, and the empty vehicle is then logged for every decree.
    for (const fb::Row& r :
         run.consulta("SELECT FIRST 1 LEI, EXTRACT(YEAR FROM DTLEI), SUBSTRING(LOCAL_PUBLICACAO "
                      "FROM 1 FOR 255) FROM PARAMORC")) {
        leiOrcamento = r[0];
        anoLeiOrcamento = r[1];
        veiculo = r[2].asString();
    }

    fb::Params params;
    std::string clausula;
    // The budget folder falls to the always-false clause and exports no decree.
    if (run.TipoPasta == "CARGA INICIAL") {
        params.push_back(inicioDoAno(run));
        clausula = " A.DTLAN < ? ";
    } else if (run.TipoPasta == "MENSAL") {
        for (Value& v : periodoDoMes(run)) params.push_back(std::move(v));
        clausula = " " + noPeriodo("A.DTLAN") + " ";
    } else {
        clausula = kNada;
    }
    run.SQL(
        "SELECT DISTINCT C.EMPRESA, A.DECRETO AS DECR_NUMERO, EXTRACT(YEAR FROM A.DTLAN) AS "
        "ANODECRETO, A.LEI AS LEI_NUMERO, EXTRACT(YEAR FROM A.DTLEI) AS ANOLEI, A.DTLAN AS "
        "DECR_DATA FROM CADDECRETO A INNER JOIN DESALD B ON B.DECRETO = A.DECRETO INNER JOIN "
        "DESDIS C ON C.FICHA = B.FICHA WHERE" +
            clausula + "ORDER BY A.DTLAN, A.DECRETO, C.EMPRESA",
        true, params);

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const Value& lei = q.FieldByName("LEI_NUMERO");
        const Value& anoLei = q.FieldByName("ANOLEI");
        // A null law or year on the decree falls back to the budget law read above; VerificaLEI's
        // result is what the file carries as LEI_Numero.
        run.VarLeiNumero = run.VerificaLEI(
            "ORCAMENTO", (lei.isNull() ? leiOrcamento : lei).asString(), true, "",
            q.AsString("EMPRESA"), (anoLei.isNull() ? anoLeiOrcamento : anoLei).asString());
        const std::string decreto = numeroAnoLei(q, "DECR_NUMERO", "ANODECRETO");
        // As with laws, the row position names the PDF, so reordering the query renames the
        // expected files.
        run.VarArqPDF = "DECR_" + run.Ano + run.Mes + "_" + IntZero(5, q.RecNo()) + ".PDF";
        semPdf(run, arq, run.VarArqPDF, " referente ao Decreto  " + decreto);
        if (veiculo.empty())
            run.Log(
                "O conteúdo do campo \"DECR_VeicComunicacao\" (\"\") é obrigatório e deve estar "
                "preenchido com um valor válido",
                "Modulo Orçamento > Parâmetros > Orçamentário > Campo Local da Publicação",
                q.RecNo());
        // The decree's date stands for its publication.
        arq.add({{"DECR_Numero", decreto},
                 {"LEI_Numero", run.VarLeiNumero},
                 {"DECR_Data", Ret("D", q.FieldByName("DECR_DATA"), 0)},
                 {"DECR_Tipo", ""},
                 {"DECR_NomeArqPDF", run.VarArqPDF},
                 {"LEI_NumeroDecrAlterado", ""},
                 {"DECR_NumeroAlterado", ""},
                 {"DECR_DataPublicacao", Ret("D", q.FieldByName("DECR_DATA"), 0)},
                 {"DECR_VeicComunicacao", veiculo}});
    }
    arq.fecha();
}

void DECRETO_LEGISLATIVO(ExportRun& run) {
    ArquivoXML arq(run, kDecretoLegislativo);
    if (!arq) return;
    // The chamber's decision on the accounts is not kept in any table of the accounting
    // database, so the file carries its columns and no row.
    arq.fecha();
}

// The params fill the placeholders in order: month first, then year.
void REMUNERACAO_RESPONSAVEL(ExportRun& run) {
    ArquivoXML arq(run, kRemuneracao);
    if (!arq) return;
    // The register keeps the initial load's subsidies under month 99.
    run.SQL(
        "SELECT A.EMPRESA, A.LEI AS LEI_NUMERO, EXTRACT(YEAR FROM A.DTLEI) AS ANOLEI, A.TIPO AS "
        "TRESP_CODIGO, A.DTVIG AS RMRESP_DATA, A.VALOR AS RMRESP_VALORSUBSIDIO FROM "
        "TCEMT_REMRESP A WHERE A.MES = ? AND A.ANO = ? ORDER BY A.CODIGO",
        true,
        {Value(run.TipoPasta == "CARGA INICIAL" ? std::string("99") : run.Mes), Value(run.Ano)});
    // Each subsidy's law goes through VerificaLEI under "REMUNERACAO" and its result is written as
    // LEI_Numero.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        run.VarLeiNumero = run.VerificaLEI("REMUNERACAO", q.AsString("LEI_NUMERO"), true, "",
                                           q.AsString("EMPRESA"), q.AsString("ANOLEI"));
        arq.add({{"LEI_Numero", run.VarLeiNumero},
                 {"TRESP_Codigo", q.AsString("TRESP_CODIGO")},
                 {"RMRESP_Data", Ret("D", q.FieldByName("RMRESP_DATA"), 0)},
                 {"RMRESP_ValSubsidio", Ret("V", q.FieldByName("RMRESP_VALORSUBSIDIO"), 17)}});
    }
    arq.fecha();
}

// Rows come from the join with activity periods, so an official appears once for each period
// selected by clausulaAtividade.
void RESPONSAVEL(ExportRun& run) {
    ArquivoXML arq(run, kResponsavel);
    if (!arq) return;
    fb::Params params;
    // One row per activity period of the month: the official's register as it stands.
    run.SQL("SELECT " + identificacaoResponsavel("A") +
                " AS RESP_IDENTIFICRESPONSAVEL, B.TIPO_RESP, A.RG AS RESP_RG, SUBSTRING(A.CASADO "
                "FROM 1 FOR 1) AS RESP_CASADO, CASE WHEN A.CASADO = 'SIM' THEN A.CONJUGUE ELSE '' "
                "END AS RESP_CONJUGUENOME, CASE WHEN A.CASADO = 'SIM' THEN A.CPFCONJUGUE ELSE '' "
                "END AS RESP_CONJUGUECPF, A.NOMEPAI AS RESP_NOMEPAI, A.NOMEMAE AS RESP_NOMEMAE, "
                "A.ENDERECO AS RESP_ENDERECO, A.COMPLEMENTO AS RESP_COMPLEMENTO, A.BAIRRO AS "
                "RESP_BAIRRO, A.CEP AS RESP_CEP, A.FONE AS RESP_FONE, A.CELULAR AS RESP_CELFONE, "
                "A.EMAIL AS RESP_EMAIL, A.CRC AS RESP_NUMCRC, SUBSTRING(A.TIPO FROM 1 FOR 1) AS "
                "RESP_IDENTIFICTIPO FROM TCEMT_RESP A LEFT JOIN TCEMT_RESPATIV B ON "
                "B.PESS_MATRICULA = A.PESS_MATRICULA WHERE" +
                clausulaAtividade(run, "B", params) + "ORDER BY B.DATA_REF, B.CODIGO",
            false, params);

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string n = q.AsString("RESP_IDENTIFICRESPONSAVEL");
        auto erro = [&](const std::string& descricao, const char* dica = kDicaResponsavel) {
            run.Log(descricao, dica, q.RecNo());
        };
        // The type is the first character of TIPO, the same one identificacaoResponsavel tests.
        if (Empty(q.AsString("RESP_IDENTIFICTIPO")))
            erro("O Tipo do Responsavel N.º: " + n + " não pode ser vazio");
        const std::string identificacao = ValidarRESP_IdentificResponsavel(run, n, "RESPONSAVEL");
        // The required form "999999999/AAA-AA" is 9 + 1 + 3 + 1 + 2 = 16 characters, so any other
        // trimmed length, empty included, is an error.
        if (charCount(Trim(q.AsString("RESP_RG"))) != 16)
            erro("O RG do Responsavel N.º: " + n + " não pode ser vazio ou inválido",
                 "Entre no Menu Aplic > Lançamento Manual > Menu 11 - Responsável > Cadastro de "
                 "Responsáveis. A formatação do campo \"RESP_RG\" deve ser formado como "
                 "\"999999999/AAA-AA\", ou seja, nº do RG + barra + órgão emissor + traço + UF");
        const std::string fone = q.AsString("RESP_FONE"), celular = q.AsString("RESP_CELFONE");
        // Only digits count, so a number made of mask characters alone is still empty.
        if (OnlyDigit(fone).empty())
            erro("O Campo Telefone Fixo do Responsável N.º: " + n + " não pode ser vazio");
        if (OnlyDigit(celular).empty())
            erro("O Campo Telefone Celular do Responsável N.º: " + n + " não pode ser vazio");
        if (Empty(q.AsString("RESP_EMAIL")))
            erro("O Campo E-Mail do Responsável N.º: " + n + " não pode ser vazio");
        // The register keeps the official's type as two digits ("06"), whatever was typed.
        const bool contador = StrZero(2, q.AsString("TIPO_RESP")) == "06";
        // The CRC is required, and written, only for type 06; other types get an empty column.
        const std::string crc = q.AsString("RESP_NUMCRC");
        if (contador && OnlyDigit(crc).empty())
            erro("O Campo Numero do CRC do Responsável N.º: " + n +
                 " não pode ser vazio para o Tipo de Responsavelo = 6 (Contador)");
        arq.add({{"RESP_IdentificResponsavel", identificacao},
                 {"RESP_RG", q.AsString("RESP_RG")},
                 {"RESP_Casado", q.AsString("RESP_CASADO")},
                 {"RESP_ConjugeNome", q.AsString("RESP_CONJUGUENOME")},
                 {"RESP_ConjugeCPF", q.AsString("RESP_CONJUGUECPF")},
                 {"RESP_NomePai", q.AsString("RESP_NOMEPAI")},
                 {"RESP_NomeMae", q.AsString("RESP_NOMEMAE")},
                 {"RESP_Endereco", q.AsString("RESP_ENDERECO")},
                 {"RESP_Complemento", q.AsString("RESP_COMPLEMENTO")},
                 {"RESP_Bairro", q.AsString("RESP_BAIRRO")},
                 {"RESP_CEP", q.AsString("RESP_CEP")},
                 {"RESP_Fone", MascaraCampos(fone, TipoMascara::FONE)},
                 {"RESP_CelFone", MascaraCampos(celular, TipoMascara::FONE)},
                 {"RESP_Email", q.AsString("RESP_EMAIL")},
                 {"RESP_IdentificTipo", Ret("I", q.FieldByName("RESP_IDENTIFICTIPO"), 0)},
                 {"RESP_NumCRC", contador ? crc : ""}});
    }
    arq.fecha();
}

// One row per activity period of the month, with the official's identification taken from the
// register by registration.
void RESPONSAVEL_PERIODO_ATIVIDADE(ExportRun& run) {
    ArquivoXML arq(run, kPeriodoAtividade);
    if (!arq) return;
    fb::Params params;
    run.SQL("SELECT " + identificacaoResponsavel("TR") +
                " AS RESP_IDENTIFICRESPONSAVEL, A.TIPO_RESP AS TRESP_CODIGO, A.TIPO_ATIV AS "
                "RESPPA_TIPO, A.DATA_REF AS RESPPA_DATA, A.ORG_CODIGO, A.ORDENADOR AS "
                "RESPPA_ORDENADORDESPESA FROM TCEMT_RESPATIV A LEFT JOIN TCEMT_RESP TR ON "
                "TR.PESS_MATRICULA = A.PESS_MATRICULA WHERE" +
                clausulaAtividade(run, "A", params) + "ORDER BY A.DATA_REF, A.CODIGO",
            false, params);

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string n = q.AsString("RESP_IDENTIFICRESPONSAVEL");
        // Reset per row: both PDF names stay empty unless the conditions below set them, and
        // semPdf skips empty names.
        run.VarArqPDF.clear();
        std::string planoTrabalho;
        const std::string identificacao = ValidarRESP_IdentificResponsavel(run, n, "RESPONSAVEL");
        const std::string tipo = q.AsString("RESPPA_TIPO");
        const std::string tipoResponsavel = StrZero(2, q.AsString("TRESP_CODIGO"));
        // The register stores "SIM" or "NÃO": the expense authoriser is the one whose answer
        // begins with "S".
        const std::string ordenador = Left(q.AsString("RESPPA_ORDENADORDESPESA"), 1);
        // Shared by both names: year-month, underscore, five-digit row position and ".PDF", 16
        // characters.
        const std::string sufixo = run.Ano + run.Mes + "_" + IntZero(5, q.RecNo()) + ".PDF";
        // The act that appointed an expense authoriser.
        if (ordenador == "S" && (StrZero(2, tipo) == "01" || StrZero(2, tipo) == "02") &&
            tipoResponsavel == "18")
            run.VarArqPDF = "RESPPA_" + sufixo;
        // The plan of work of a start of type 14: its name is longer than the column, which
        // keeps the first 23 characters; the whole name is looked for.
        if (tipo == "1" && tipoResponsavel == "14") planoTrabalho = "RESPPA_PT_" + sufixo;
        const std::string assunto = " referente a Matricula n.º   " + n;
        semPdf(run, arq, run.VarArqPDF, assunto);
        semPdf(run, arq, planoTrabalho, assunto);
        arq.add({{"RESP_IdentificResponsavel", identificacao},
                 {"TRESP_Codigo", q.AsString("TRESP_CODIGO")},
                 {"RESPPA_Tipo", tipo},
                 {"RESPPA_Data", Ret("D", q.FieldByName("RESPPA_DATA"), 0)},
                 {"ORG_Codigo", q.AsString("ORG_CODIGO")},
                 {"RESPPA_OrdenadorDespesa", ordenador},
                 {"RESPPA_NomeArqPDF", run.VarArqPDF},
                 {"RESPPA_PlanoTrabalh_NomeArqPDF", planoTrabalho}});
    }
    arq.fecha();
}

namespace {

// The assets declared for the activity periods whose reference date is in the month: the
// official and the period, then `colunas` of the declaration (A), the seller (C) and the period
// (B).
void declaracoesDoMes(ExportRun& run, const std::string& colunas) {
    // Every caller selects by the month of the activity period, whatever the TipoPasta; the params
    // are only those of periodoDoMes.
    fb::Params params = periodoDoMes(run);
    run.SQL("SELECT " + identificacaoResponsavel("TR") +
                " AS RESP_IDENTIFICRESPONSAVEL, B.TIPO_RESP AS TRESP_CODIGO, B.TIPO_ATIV AS "
                "RESPPA_TIPO, B.DATA_REF AS RESPPA_DATA, B.ORG_CODIGO, " +
                colunas +
                " FROM TCEMT_RESPBEM A LEFT JOIN TCEMT_RESPATIV B ON B.CODIGO = A.CODATIV LEFT "
                "JOIN TCEMT_RESP TR ON TR.PESS_MATRICULA = B.PESS_MATRICULA LEFT JOIN DESFOR C "
                "ON C.CODIF = A.CODIF WHERE " +
                noPeriodo("B.DATA_REF") + " ORDER BY A.CODIGO",
            false, params);
}

}  // namespace

void RESPONSAVEL_DECLARACAO_BEM(ExportRun& run) {
    ArquivoXML arq(run, kDeclaracaoBem);
    if (!arq) return;
    declaracoesDoMes(run,
                     "A.CODIGO AS RDB_NUMSEQUENCIAL, A.DATA_DECL AS RDB_DATADECLARACAO, "
                     "A.TIPO_BEM AS BEM_CODIGO, A.COMPL_BEM AS RDB_COMPLEMENTOBEM, "
                     "A.REG_CARTORIO AS RDB_NUMREGISTROCARTORIO, A.CARTORIO AS RDB_CARTORIO, "
                     "A.ENDERECO AS RDB_ENDERECOCARTORIO, A.DTAQUISICAO AS RDB_DATAAQUISICAO, "
                     "C.INSMF AS CG_IDENTIFICACAO, A.VALOR AS RDB_VALOR");
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The seller of the asset.
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        const std::string identificacao = ValidarRESP_IdentificResponsavel(
            run, q.AsString("RESP_IDENTIFICRESPONSAVEL"), "RESPONSAVEL");
        arq.add({{"RESP_IdentificResponsavel", identificacao},
                 {"TRESP_Codigo", q.AsString("TRESP_CODIGO")},
                 {"RESPPA_Tipo", q.AsString("RESPPA_TIPO")},
                 {"RESPPA_Data", Ret("D", q.FieldByName("RESPPA_DATA"), 0)},
                 {"ORG_Codigo", q.AsString("ORG_CODIGO")},
                 {"RDB_NumSequencial", Ret("I", q.FieldByName("RDB_NUMSEQUENCIAL"), 0)},
                 {"RDB_DataDeclaracao", Ret("D", q.FieldByName("RDB_DATADECLARACAO"), 0)},
                 {"BEM_Codigo", Ret("I", q.FieldByName("BEM_CODIGO"), 0)},
                 {"RDB_ComplementoBem", q.AsString("RDB_COMPLEMENTOBEM")},
                 {"RDB_NumRegistroCartorio", q.AsString("RDB_NUMREGISTROCARTORIO")},
                 {"RDB_Cartorio", q.AsString("RDB_CARTORIO")},
                 {"RDB_EnderecoCartorio", q.AsString("RDB_ENDERECOCARTORIO")},
                 {"RDB_DataAquisicao", Ret("D", q.FieldByName("RDB_DATAAQUISICAO"), 0)},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"RDB_Valor", Ret("V", q.FieldByName("RDB_VALOR"), 17)}});
    }
    arq.fecha();
}

// Shares the query of RESPONSAVEL_DECLARACAO_BEM, so it yields one row per declared asset with
// TDD_Codigo fixed at 14.
void DECLARACAO_BENS(ExportRun& run) {
    ArquivoXML arq(run, kDeclaracaoBens);
    if (!arq) return;
    declaracoesDoMes(run, "'14' AS TDD_CODIGO, '' AS DB_NOMEARQPDF");
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string n = q.AsString("RESP_IDENTIFICRESPONSAVEL");
        // Named by the last five digits of the registration or CPF.
        run.VarArqPDF = "DB_" + run.Ano + run.Mes + "_" + StrZero(5, n) + ".PDF";
        // Unlike semPdf, the hint names the official, and the message asks for the file to be
        // created or changed.
        if (!arq.pdfNaPasta(run.VarArqPDF)) {
            run.Advertencia = true;
            run.Log("Indicativo: Crie ou altere Arquivo " + run.VarArqPDF +
                        " confome solicitado pelo Aplic",
                    "Matricula Responsável n.º " + n, q.RecNo());
        }
        const std::string identificacao = ValidarRESP_IdentificResponsavel(run, n, "RESPONSAVEL");
        arq.add({{"RESP_IdentificResponsavel", identificacao},
                 {"TRESP_Codigo", q.AsString("TRESP_CODIGO")},
                 {"RESPPA_Tipo", q.AsString("RESPPA_TIPO")},
                 {"RESPPA_Data", Ret("D", q.FieldByName("RESPPA_DATA"), 0)},
                 {"ORG_Codigo", q.AsString("ORG_CODIGO")},
                 {"TDD_Codigo", Ret("I", q.FieldByName("TDD_CODIGO"), 0)},
                 {"DB_NomeArqPDF", run.VarArqPDF}});
    }
    arq.fecha();
}

void registerLegislacao() {
    static std::once_flag once;
    // call_once makes repeated calls register nothing more, even from several threads.
    std::call_once(once, [] {
        for (auto [name, exporter] : {
                 std::pair{"LEI", &LEI},
                 std::pair{"LEI_ALTERADA", &LEI_ALTERADA},
                 std::pair{"DECRETO", &DECRETO},
                 std::pair{"DECRETO_LEGISLATIVO", &DECRETO_LEGISLATIVO},
                 std::pair{"REMUNERACAO_RESPONSAVEL", &REMUNERACAO_RESPONSAVEL},
                 std::pair{"RESPONSAVEL", &RESPONSAVEL},
                 std::pair{"RESPONSAVEL_PERIODO_ATIVIDADE", &RESPONSAVEL_PERIODO_ATIVIDADE},
                 std::pair{"RESPONSAVEL_DECLARACAO_BEM", &RESPONSAVEL_DECLARACAO_BEM},
                 std::pair{"DECLARACAO_BENS", &DECLARACAO_BENS},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::procurement
