/*
 * Builds the covenant export files: covenants and their amendments, the grantor's and
 * beneficiary's shares, their certificates, accountability reports and publications. Each exporter
 * opens an ArquivoXML for its registered layout and returns at once when the file object tests
 * false. Otherwise it builds one query whose period clause depends on whether the run is CARGA
 * INICIAL or MENSAL, runs it, and walks run.CdsGeral with run.Incrementar, adding one record per
 * row before closing the file. fb::Params collects parameters as each fragment is appended, so
 * fragments must be built in the order they appear in the SQL text. Each row's covenant number is
 * read from run.VarConvNumero after VerificaCONV_NumAditivo has run for that row.
 */
#include "export/procurement_assets/convenio.h"

#include <array>
#include <mutex>
#include <string>
#include <utility>

#include "data/funcoes.h"
#include "export/accounting/aditivos.h"
#include "export/accounting/banco_contabil.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"

namespace aplicmt::procurement {

using accounting::ArquivoXML;
using accounting::cargaInicial;
using accounting::D;
using accounting::mensal;
using accounting::noMes;
using accounting::PreparaSQL_CONV_NUMADITIVO;
using accounting::V;
using accounting::VerificaCONV_NumAditivo;
using engine::Column;
using engine::QueryResult;
using engine::registerLayout;

namespace {

// clang-format off
const engine::Layout& kConvenio = registerLayout("CONVENIO.XML", {
    Column::text("CONV_Numero", 16),
    Column::text("CONV_NumAditivo", 16),
    Column::text("CONV_Natureza", 1),
    Column::text("CONV_Tipo", 1),
    Column::text("CONV_Modalidade", 1),
    Column::text("CONV_ParticFederal", 6),
    Column::text("CONV_ParticEstadual", 6),
    Column::text("CONV_ParticMunicipal", 6),
    Column::text("CONV_ParticNaoGovernamental", 6),
    Column::text("TMO_Codigo", 1),
    Column::text("CONV_DataAssinatura", 10),
    Column::text("CONV_DataVencimento", 10),
    Column::text("CONV_Objetivo", 255),
    Column::text("CONV_DataPublicacao", 10),
    Column::text("CONV_TipoAditivoValor", 1),
    Column::text("CONV_Valor", 17),
    Column::integer("CONV_NumParcela"),
    Column::text("CONV_TipoPrestacaoContas", 2),
    Column::text("CONV_NomeArqPDF", 21),
    Column::text("BCO_Codigo", 3),
    Column::text("AGN_Codigo", 10),
    Column::text("CCBCO_Numero", 16),
    Column::text("CCBCO_Tipo", 1),
    Column::text("LEI_Numero", 10),
    Column::text("CONV_Obra", 1),
    Column::text("CONV_AreaAplicacao", 2),
});

// One record per participant, grantor or beneficiary, of a covenant or amendment, keyed by the
// covenant and amendment numbers like every file below.
const engine::Layout& kParticipante = registerLayout("PARTICIPANTE_CONVENIO.XML", {
    Column::text("CONV_Numero", 16),
    Column::text("CONV_NumAditivo", 16),
    Column::text("CG_Identificacao", 20),
    Column::text("PCONV_PercParticip", 6),
    Column::text("PCONV_ValorParticip", 17),
});

// One record per certificate of a participant; the first three columns repeat the participant
// file's key.
const engine::Layout& kCertidao = registerLayout("PARTICIPANTE_CONVENIO_CERTIDAO.XML", {
    Column::text("CONV_Numero", 16),
    Column::text("CONV_NumAditivo", 16),
    Column::text("CG_Identificacao", 20),
    Column::text("PCONVC_Numero", 25),
    Column::text("TCERT_Codigo", 2),
    Column::text("PCONVC_DataEmissao", 10),
    Column::text("PCONVC_DataValidade", 10),
});

// One record per accountability document; PCCONV_NumParcela is the layout's only integer column.
const engine::Layout& kPrestacao = registerLayout("PRESTACAO_CONTAS_CONVENIO.XML", {
    Column::text("CONV_Numero", 16),
    Column::text("CONV_NumAditivo", 16),
    Column::integer("PCCONV_NumParcela"),
    Column::text("PCCONV_Data", 10),
    Column::text("PCCONV_OrigemRecurso", 1),
    Column::text("PCCONV_NumProtocolo", 16),
    Column::text("PCCONV_NumOficioEncamin", 16),
    Column::text("PCCONV_DataOficioEncamin", 10),
    Column::text("PCCONV_Valor", 17),
    Column::text("PCCONV_Aprovada", 1),
    Column::text("PCCONV_MotivoNaoAprovacao", 250),
    Column::text("PCCONV_Providencias", 250),
    Column::text("PCCONV_RendimentoAplicacao", 17),
});

// One record per publication of a covenant.
const engine::Layout& kPublicacao = registerLayout("PUBLICACAO_CONVENIO.XML", {
    Column::text("CONV_Numero", 16),
    Column::text("CONV_NumAditivo", 16),
    Column::text("PCONV_Data", 10),
    Column::text("PCONV_Tipo", 1),
    Column::text("PCONV_VeicComunicacao", 255),
});
// clang-format on

const char* const kDica = "Módulo Contas > Cadastros Auxiliares > 8 - Convênios";
// A subquery in place of a number, so every comparison against the exercise year is resolved by
// the database and adds no parameter.
const char* const kExercicio = "(SELECT CADCLI.MEXER FROM CADCLI)";

// These files are made in CARGA INICIAL and MENSAL only; in any other run a clause selects
// nothing.
const char* const kNada = " 1 = 0 ";

// The covenants of the period: signed up to the exercise (or with an amendment closing in or
// after it) for the initial load, signed in the month for MENSAL. The query joins
// CADCONVADITAMENTO as C.
std::string clausulaConvenio(const ExportRun& run, fb::Params& params) {
    // Refers to C.DATAENCERRAMENTO, so any query using this clause must join the amendment table
    // as C; the initial-load branch adds no parameters.
    if (cargaInicial(run))
        return std::string(" ((EXTRACT(YEAR FROM CV.DATA) <= ") + kExercicio +
               ") OR ((EXTRACT(YEAR FROM C.DATAENCERRAMENTO) >= " + kExercicio + "))) ";
    // noMes appends the month's parameters to params, so this clause must be built at the point
    // where its text is appended.
    if (mensal(run)) return noMes("CV.DATA", run, params);
    return kNada;
}

// The amendments of the period: launched before the exercise and closing in or after it for
// the initial load, launched in the month for MENSAL.
std::string clausulaAditivo(const ExportRun& run, fb::Params& params) {
    // A covenant whose amendment closes in or after the exercise but was launched before it is
    // exported through this amendment row, not through a new signature.
    if (cargaInicial(run))
        return std::string(" EXTRACT(YEAR FROM C.DATAENCERRAMENTO) >= ") + kExercicio +
               " AND EXTRACT(YEAR FROM C.DTLAN) < " + kExercicio + " ";
    if (mensal(run)) return noMes("C.DTLAN", run, params);
    return kNada;
}

// "number-year" split at the first "-"; "0-0" when empty.
std::pair<std::string, std::string> numeroEAno(std::string texto) {
    if (texto.empty()) texto = "0-0";
    const size_t traco = texto.find('-');
    if (traco == std::string::npos) return {texto, ""};
    const size_t fim = texto.find('-', traco + 1);
    return {texto.substr(0, traco), texto.substr(traco + 1, fim - traco - 1)};
}

// What the covenant and the amendment parts of CONVENIO select after their own columns, up to
// the amendment's; then after them, to the FROM clause's bank account.
std::string colunasDoConvenio() {
    // CONV_TIPO is '2' when TIPO starts with 1, 2 or 3 and '1' otherwise. The fragment ends in a
    // comma so that the caller's next column follows directly.
    return "CASE WHEN SUBSTRING(CV.TIPO FROM 1 FOR 1) IN ('1','2','3') THEN '2' ELSE '1' END "
           "AS CONV_TIPO, SUBSTRING(CV.MODALIDADE FROM 1 FOR 1) AS CONV_MODALIDADE, "
           "CV.TIPOFAVOREC, CV.TIPOCONC, CV.PARTICFAVOR, CV.PARTICCONC, CAST('1' AS "
           "VARCHAR(1)) AS TMO_CODIGO, ";
}
// Ends the select list and opens the FROM clause with the bank-account join. The caller must
// append the join to the amendment table and the WHERE. CONV_NUMPARCELA is null for modality '2'.
std::string colunasDaConta(const ExportRun& run) {
    return "CASE WHEN CV.MODALIDADE <> '2' THEN CV.NUMPARCELA END AS CONV_NUMPARCELA, "
           "SUBSTRING(CV.TIPOPRES FROM 1 FOR 2) AS CONV_TIPOPRESTACAOCONTAS, B.BANCO AS "
           "BCO_CODIGO, B.AGENCIA AS AGN_CODIGO, B." +
           accounting::contaCorrenteSQL(run) + " AS CCBCO_NUMERO, " +
           accounting::tipoContaSQL("B") +
           " AS CCBCO_TIPO, CV.LEGISLACAONUM AS LEI_NUMERO, CASE WHEN CV.NUMOBRA IS NULL THEN "
           "'N' ELSE 'S' END AS CONV_OBRA, CV.FUNCAO AS CONV_AREAAPLICACAO FROM CADCONV CV LEFT "
           "JOIN DESCON B ON B.CONTA = CV.CONTA ";
}

// The covenant, its number, year and the amendment in force, as every file but CONVENIO
// selects them.
std::string convenioEAditivo(const ExportRun& run, fb::Params& params) {
    // The fragment from PreparaSQL_CONV_NUMADITIVO may add parameters, so this must be called
    // before any period clause of the same query.
    return "CV.EMPRESA, CV.NUMCONV AS CONV_NUMERO, CV.ANO AS ANOCONVENIO, " +
           PreparaSQL_CONV_NUMADITIVO(run, params);
}

}  // namespace

// Formats the value at its own scale with a comma and drops trailing zeros and a bare comma. For
// example, 100,00 becomes "100" and 99,50 becomes "99,5". Text with no comma is returned
// unchanged.
std::string textoCurto(const Decimal& valor) {
    std::string texto = valor.format(valor.scale, ',');
    if (texto.find(',') == std::string::npos) return texto;
    while (texto.back() == '0') texto.pop_back();
    if (texto.back() == ',') texto.pop_back();
    return texto;
}

// One row for each covenant, with amendment number "00000000000/"||year and nature '1', followed
// by one row for each amendment of the period, numbered by its term. Both parts share the tail
// columns and the bank join. Rows are checked, logged where data is missing, and written even when
// a check fails.
void CONVENIO(ExportRun& run) {
    ArquivoXML arq(run, kConvenio);
    if (!arq) return;
    fb::Params params;
    std::string sql =
        "SELECT DISTINCT 'CONVENIO PRINCIPAL '||CV.CONVENIO AS TIPO, CV.EMPRESA, CV.NUMCONV AS "
        "CONV_NUMERO, CV.ANO AS ANOCONVENIO, '00000000000/'||CV.ANO AS CONV_NUMADITIVO, "
        "CAST('1' AS VARCHAR(1)) AS CONV_NATUREZA, " +
        colunasDoConvenio() +
        "CAST(CV.DATA AS DATE) AS CONV_DATAASSINATURA, CAST(CV.DTVENC AS DATE) AS "
        "CONV_DATAVENCIMENTO, CAST(SUBSTRING(TRIM(TRAILING FROM CV.ESPECIF) FROM 1 FOR 255) AS "
        "VARCHAR(255)) AS "
        "CONV_OBJETIVO, CAST(CV.DTPUB AS DATE) AS CONV_DATAPUBLICACAO, CAST(NULL AS VARCHAR(1)) "
        "AS CONV_TIPOADITIVOVALOR, CV.VALOR AS CONV_VALOR, " +
        colunasDaConta(run) + "LEFT JOIN CADCONVADITAMENTO C ON C.CONVENIO = CV.CONVENIO WHERE" +
        clausulaConvenio(run, params);
    // Each amendment row carries its own amendment: its term and the nature of its own
    // changes, so that two amendments of one period never share a number.
    sql +=
        " UNION ALL SELECT DISTINCT 'ADITIVOS DO CONVENIO '||CV.CONVENIO AS TIPO, CV.EMPRESA, "
        "CV.NUMCONV AS CONV_NUMERO, CV.ANO AS ANOCONVENIO, SUBSTRING(TRIM(TRAILING FROM C.TERMO) "
        "FROM 1 FOR 8) AS "
        "CONV_NUMADITIVO, " +
        accounting::naturezaAditivoConvenio("C") + " AS CONV_NATUREZA, " + colunasDoConvenio() +
        "CAST(C.DTLAN AS DATE) AS CONV_DATAASSINATURA, CAST(C.DATAENCERRAMENTO AS DATE) AS "
        "CONV_DATAVENCIMENTO, CAST(SUBSTRING(TRIM(TRAILING FROM C.DESCRICAO) FROM 1 FOR 255) AS "
        "VARCHAR(255)) AS "
        "CONV_OBJETIVO, COALESCE(CAST(C.DTPUBL AS DATE), CAST(C.DTLAN AS DATE)) AS CONV_DATAPUBLICACAO, "
        "CAST(CASE WHEN C.VALOR > 0 THEN '1' WHEN C.VALOR < 0 THEN '2' END AS VARCHAR(1)) AS "
        "CONV_TIPOADITIVOVALOR, C.VALOR AS CONV_VALOR, " +
        colunasDaConta(run) + "INNER JOIN CADCONVADITAMENTO C ON C.CONVENIO = CV.CONVENIO WHERE" +
        clausulaAditivo(run, params);
    // Parameters were appended in text order: first those of clausulaConvenio, then those of
    // clausulaAditivo.
    run.SQL(sql, true, params);

    // q is a reference to run.CdsGeral, so it sees each advance made by run.Incrementar. Without
    // that step the loop would never end.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string numero = q.AsString("CONV_NUMERO");
        const std::string doConvenio = " (Convênio n.º " + numero + ")";
        const std::string tipoConta = accounting::AchaTipoContaContabil(q.AsString("CCBCO_TIPO"));
        // LEI_NUMERO is stored as "number-year"; both halves go to VerificaLEI below.
        const auto [leiNumero, leiAno] = numeroEAno(q.AsString("LEI_NUMERO"));
        const std::string modalidade = q.AsString("CONV_MODALIDADE");
        // A missing modality is logged against the row's record number, but the row is still
        // written.
        if (Empty(modalidade))
            run.Log("Modalidade do Convênio não Informado" + doConvenio, kDica, q.RecNo());

        // Federal, state, municipal and non-governmental shares: the beneficiary's and the
        // grantor's, each on the side its kind names.
        std::array<Decimal, 4> partes{};
        Decimal soma;
        const std::string favorecido = Left(q.AsString("TIPOFAVOREC"), 1);
        const std::string concedente = Left(q.AsString("TIPOCONC"), 1);
        const Value& pFavor = q.FieldByName("PARTICFAVOR");
        const Value& pConc = q.FieldByName("PARTICCONC");
        // k runs from 1 to 4 over the federal, state, municipal and non-governmental shares. For
        // example, a beneficiary of kind "3" with 20 and a grantor of kind "1" with 80 give
        // {80,0,20,0} and a sum of 100. If both are of kind "3", they give {0,0,100,0}. A kind
        // outside 1 to 4 adds to no share and not to the sum.
        for (int k = 1; k <= 4; ++k) {
            Decimal& p = partes[k - 1];
            if (favorecido == std::to_string(k) && !pFavor.isNull()) p = p + pFavor.asDecimal();
            if (concedente == std::to_string(k) && !pConc.isNull()) p = p + pConc.asDecimal();
            soma = soma + p;
        }

        if (q.FieldByName("CONV_DATAASSINATURA").isEmpty())
            run.Log("Data de Inicio não Informado" + doConvenio, kDica, q.RecNo());
        if (q.FieldByName("CONV_DATAVENCIMENTO").isEmpty())
            run.Log("Data de Encerramento não Informado" + doConvenio, kDica, q.RecNo());
        if (q.FieldByName("CONV_DATAPUBLICACAO").isEmpty())
            run.Log("Data de Publicação do Convênio não Informado" + doConvenio, kDica, q.RecNo());
        if (q.FieldByName("CONV_OBJETIVO").isEmpty())
            run.Log("Objetivo do Convênio não Informado" + doConvenio, kDica, q.RecNo());

        // The PDF name depends on the row's record number, so row order decides which file each
        // row expects; record 7 gives a name ending "_00007.PDF".
        run.VarArqPDF = "CONV_" + run.Ano + run.Mes + "_" + IntZero(5, q.RecNo()) + ".PDF";
        // A missing PDF marks the run with a warning and logs it, but the row keeps the expected
        // file name.
        if (!arq.pdfNaPasta(run.VarArqPDF)) {
            run.Advertencia = true;
            run.Log("Arquivo " + run.naPasta(run.VarArqPDF) +
                        " referente ao texto de Convênio não encontrado" + doConvenio,
                    kDica, q.RecNo());
        }
        if (q.FieldByName("CONV_AREAAPLICACAO").isEmpty())
            run.Log("Área de Aplicação do Convênio não Informado" + doConvenio, kDica, q.RecNo());
        // The comparison is on text, so a sum such as 100,5 or 99,99 is logged with its computed
        // value. A sum of 100,00 passes because textoCurto trims it to "100".
        const std::string calculado = textoCurto(soma);
        if (calculado != "100")
            run.Log("A soma dos percentuais do convênio n.º \"" + numero +
                        "\" deverá ser igual a 100 (calculado = " + calculado +
                        ") para as participações federal, estadual, municipal e não "
                        "governamental",
                    kDica, q.RecNo());

        // The law number checked by VerificaLEI is kept in run.VarLeiNumero and written as
        // LEI_Numero.
        run.VarLeiNumero =
            run.VerificaLEI("LEI", leiNumero, false, "23", q.AsString("EMPRESA"), leiAno);
        const std::string natureza = q.AsString("CONV_NATUREZA");
        // Must run before run.VarConvNumero is read for this row's CONV_Numero.
        const std::string aditivo = VerificaCONV_NumAditivo(run, natureza, true);
        // The due date is written only for natures 1, 3 and 4; any other nature leaves it blank.
        const bool comVencimento = natureza == "1" || natureza == "3" || natureza == "4";
        arq.add({{"CONV_Numero", run.VarConvNumero},
                 {"CONV_NumAditivo", aditivo},
                 {"CONV_Natureza", natureza},
                 {"CONV_Tipo", q.AsString("CONV_TIPO")},
                 {"CONV_Modalidade", modalidade},
                 {"CONV_ParticFederal", V(Value(partes[0]))},
                 {"CONV_ParticEstadual", V(Value(partes[1]))},
                 {"CONV_ParticMunicipal", V(Value(partes[2]))},
                 {"CONV_ParticNaoGovernamental", V(Value(partes[3]))},
                 {"TMO_Codigo", q.AsString("TMO_CODIGO")},
                 {"CONV_DataAssinatura", D(q["CONV_DATAASSINATURA"])},
                 {"CONV_DataVencimento", comVencimento ? D(q["CONV_DATAVENCIMENTO"]) : ""},
                 {"CONV_Objetivo", q.AsString("CONV_OBJETIVO")},
                 {"CONV_DataPublicacao", D(q["CONV_DATAPUBLICACAO"])},
                 {"CONV_TipoAditivoValor", q.AsString("CONV_TIPOADITIVOVALOR")},
                 {"CONV_Valor", V(q["CONV_VALOR"])},
                 {"CONV_NumParcela",
                  modalidade == "2" ? "" : Ret("I", q.FieldByName("CONV_NUMPARCELA"), 0)},
                 {"CONV_TipoPrestacaoContas", q.AsString("CONV_TIPOPRESTACAOCONTAS")},
                 {"CONV_NomeArqPDF", run.VarArqPDF},
                 {"BCO_Codigo", q.AsString("BCO_CODIGO")},
                 {"AGN_Codigo", q.AsString("AGN_CODIGO")},
                 {"CCBCO_Numero", q.AsString("CCBCO_NUMERO")},
                 {"CCBCO_Tipo", tipoConta},
                 {"LEI_Numero", run.VarLeiNumero},
                 {"CONV_Obra", q.AsString("CONV_OBRA")},
                 {"CONV_AreaAplicacao", q.AsString("CONV_AREAAPLICACAO")}});
    }
    arq.fecha();
}

// Grantor and beneficiary rows each carry their percentage and, when the covenant's value is not
// null or zero, value × percentage / 100. For example, 50000 at 20 gives 10000.
void PARTICIPANTE_CONVENIO(ExportRun& run) {
    ArquivoXML arq(run, kParticipante);
    if (!arq) return;
    fb::Params params;
    // The grantor, then the beneficiary: both of the covenants of the period. A covenant with
    // an amendment of the month joins the month's covenants in MENSAL.
    auto passo = [&](const char* parte, const char* fornecedor) {
        // parte is a column of CV named by the caller; it appears twice in the text and adds no
        // parameter.
        const std::string p(parte);
        std::string sql =
            "SELECT DISTINCT CV.EMPRESA, SUBSTRING(CV.MODALIDADE FROM 1 FOR 1) AS MODALIDADE, "
            "CV.NUMCONV AS CONV_NUMERO, CV.ANO AS ANOCONVENIO, " +
            PreparaSQL_CONV_NUMADITIVO(run, params) + "DF.INSMF AS CG_IDENTIFICACAO, COALESCE(" +
            p +
            ", 0) AS PCONV_PERCPARTICIP, CASE WHEN COALESCE(CV.VALOR, 0) <> 0 THEN CV.VALOR * " +
            p +
            " / 100 ELSE 0 END AS PCONV_VALORPARTICIP FROM CADCONV CV LEFT JOIN DESCON B ON "
            "B.CONTA = CV.CONTA LEFT JOIN CADCONVADITAMENTO C ON C.CONVENIO = CV.CONVENIO INNER "
            "JOIN DESFOR DF ON DF.CODIF = " +
            fornecedor + " WHERE";
        // In MENSAL, a covenant qualifies when it was signed in the month or one of its amendments
        // was launched in the month. Other runs use the covenant clause, which selects nothing
        // outside the initial load.
        if (mensal(run)) {
            // Two statements: the parameters go in the order of the text.
            sql += " ((" + noMes("CV.DATA", run, params) + ") OR (";
            sql += noMes("C.DTLAN", run, params) + ")) ";
        } else {
            sql += clausulaConvenio(run, params);
        }
        return sql;
    };
    // The grantor part is built first, so its parameters precede the beneficiary's in params,
    // matching the UNION ALL text.
    std::string sql = passo("CV.PARTICCONC", "CV.CODIF_CONC");
    sql += " UNION ALL " + passo("CV.PARTICFAVOR", "CV.CODIF");
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The identification is masked and kept in run.VarCPFCNPJ, which is written as
        // CG_Identificacao.
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        const std::string aditivo = VerificaCONV_NumAditivo(run, q.AsString("CONV_NATUREZA"), true);
        // For modality '2', percentage and value are left blank whatever the query computed.
        const bool semParticipacao = q.AsString("MODALIDADE") == "2";
        arq.add({{"CONV_Numero", run.VarConvNumero},
                 {"CONV_NumAditivo", aditivo},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"PCONV_PercParticip", semParticipacao ? "" : V(q["PCONV_PERCPARTICIP"])},
                 {"PCONV_ValorParticip", semParticipacao ? "" : V(q["PCONV_VALORPARTICIP"])}});
    }
    arq.fecha();
}

// For each covenant of the period, every certificate of the grantor and then of the beneficiary is
// exported. Each certificate is joined through the participant's code, not through the covenant.
void PARTICIPANTE_CONVENIO_CERTIDAO(ExportRun& run) {
    ArquivoXML arq(run, kCertidao);
    if (!arq) return;
    fb::Params params;
    // Every certificate of the grantor, then of the beneficiary, whatever its dates.
    auto parte = [&](const char* participante) {
        const std::string k(participante);
        std::string sql = "SELECT " + convenioEAditivo(run, params) +
                          "C.INSMF AS CG_IDENTIFICACAO, D.DOCNUMCRC AS PCONVC_NUMERO, "
                          "D.TIPOCERT_TCE AS TCERT_CODIGO, D.DATAEMICRC AS PCONVC_DATAEMISSAO, "
                          "D.DATAFIM AS PCONVC_DATAVALIDADE FROM CADCONV CV INNER JOIN DESFOR C "
                          "ON C.CODIF = " +
                          k + " INNER JOIN DESFORCRC D ON D.CODIF = " + k + " WHERE";
        // Here C is the supplier table, not the amendment table, so the period is judged on CV
        // alone. The initial load takes covenants due in or after the exercise and signed before
        // it.
        if (cargaInicial(run))
            sql += std::string(" EXTRACT(YEAR FROM CV.DTVENC) >= ") + kExercicio +
                   " AND EXTRACT(YEAR FROM CV.DATA) < " + kExercicio + " ";
        else if (mensal(run))
            sql += noMes("CV.DATA", run, params);
        else
            sql += kNada;
        return sql;
    };
    // The grantor's part comes first, so its parameters come first, matching the text.
    std::string sql = parte("CV.CODIF_CONC");
    sql += " UNION ALL " + parte("CV.CODIF");
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        const std::string aditivo = VerificaCONV_NumAditivo(run, q.AsString("CONV_NATUREZA"), true);
        arq.add({{"CONV_Numero", run.VarConvNumero},
                 {"CONV_NumAditivo", aditivo},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"PCONVC_Numero", q.AsString("PCONVC_NUMERO")},
                 {"TCERT_Codigo", q.AsString("TCERT_CODIGO")},
                 {"PCONVC_DataEmissao", D(q["PCONVC_DATAEMISSAO"])},
                 {"PCONVC_DataValidade", D(q["PCONVC_DATAVALIDADE"])}});
    }
    arq.fecha();
}

// Follows each covenant through its expenses, their sub-entries and their accountability entries
// to each document, giving one row per document. Only MENSAL selects rows, by the accountability
// date.
void PRESTACAO_CONTAS_CONVENIO(ExportRun& run) {
    ArquivoXML arq(run, kPrestacao);
    if (!arq) return;
    fb::Params params;
    // Several columns are fixed in the query. The origin falls back to '3' when null, approval is
    // 'S', reasons and measures are blank, and the yield is '0'.
    std::string sql =
        "SELECT " + convenioEAditivo(run, params) +
        "DS.NUMSUB AS PCCONV_NUMPARCELA, DS.DTPAG AS PCCONV_DATA, COALESCE(DPPD.ORIGEM, '3') AS "
        "PCCONV_ORIGEMRECURSO, DPPD.DOCUM AS PCCONV_NUMPROTOCOLO, '' AS "
        "PCCONV_NUMOFICIOENCAMIN, '' AS PCCONV_DATAOFICIOENCAMIN, DPPD.TOTAL AS PCCONV_VALOR, "
        "'S' AS PCCONV_APROVADA, '' AS PCCONV_MOTIVONAOAPROVACAO, '' AS PCCONV_PROVIDENCIAS, '0' "
        "AS PCCONV_RENDIMENTOAPLICACAO FROM CADCONV CV LEFT JOIN DESCON DC ON DC.CONTA = "
        "CV.CONTA INNER JOIN DESPES DP ON DP.CONVENIO = CV.CONVENIO INNER JOIN DESSUB DS ON "
        "DS.PKEMP = DP.PKEMP INNER JOIN DESPESPRESTACAO DPP ON DPP.PKEMP = DS.PKEMP AND "
        "DPP.NUMSUB = DS.NUMSUB INNER JOIN DESPESPRESTACAODOC DPPD ON DPPD.PRESTACAO = "
        "DPP.PRESTACAO WHERE";
    sql += mensal(run) ? noMes("DPP.DTPRESTACAO", run, params) : kNada;
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string aditivo = VerificaCONV_NumAditivo(run, q.AsString("CONV_NATUREZA"), true);
        const std::string origem = q.AsString("PCCONV_ORIGEMRECURSO");
        // COALESCE already replaces a null origin, so this logs only when the stored origin is
        // empty text. The row is still written.
        if (Empty(origem))
            run.Log(
                "Origem do Recurso do da Prestação do Convênio não pode ser vazia (Convênio "
                "n.º " +
                    q.AsString("CONV_NUMERO") + ")",
                "Módulo Contas > Prestação de Contas > AUX/SUBVENÇÃO/CONTRIBUIÇÕES - "
                "CONCEDIDOS > Prestação de Contas ",
                q.RecNo());
        // The office date is passed to Ret only when it holds a digit; otherwise it is passed as
        // blank.
        const std::string oficio = q.AsString("PCCONV_DATAOFICIOENCAMIN");
        // Only a report marked "N", after trimming, keeps its reason for rejection and its
        // measures; any other value blanks both.
        const bool reprovada = AllTrim(q.AsString("PCCONV_APROVADA")) == "N";
        // The protocol is the document's digits, taken by OnlyDigit and passed through StrZero
        // with 11, then "/" and the covenant's year.
        arq.add({{"CONV_Numero", run.VarConvNumero},
                 {"CONV_NumAditivo", aditivo},
                 {"PCCONV_NumParcela", Ret("I", q.FieldByName("PCCONV_NUMPARCELA"), 0)},
                 {"PCCONV_Data", D(q["PCCONV_DATA"])},
                 {"PCCONV_OrigemRecurso", origem},
                 {"PCCONV_NumProtocolo", StrZero(11, OnlyDigit(q.AsString("PCCONV_NUMPROTOCOLO"))) +
                                             "/" + q.AsString("ANOCONVENIO")},
                 {"PCCONV_NumOficioEncamin", q.AsString("PCCONV_NUMOFICIOENCAMIN")},
                 {"PCCONV_DataOficioEncamin", Ret("D", OnlyDigit(oficio).empty() ? "" : oficio, 0)},
                 {"PCCONV_Valor", V(q["PCCONV_VALOR"])},
                 {"PCCONV_Aprovada", q.AsString("PCCONV_APROVADA")},
                 {"PCCONV_MotivoNaoAprovacao",
                  reprovada ? q.AsString("PCCONV_MOTIVONAOAPROVACAO") : ""},
                 {"PCCONV_Providencias", reprovada ? q.AsString("PCCONV_PROVIDENCIAS") : ""},
                 {"PCCONV_RendimentoAplicacao", V(q["PCCONV_RENDIMENTOAPLICACAO"])}});
    }
    arq.fecha();
}

// Each covenant published in the month gives one row of type '1' with a fixed vehicle text. Other
// runs select nothing.
void PUBLICACAO_CONVENIO(ExportRun& run) {
    ArquivoXML arq(run, kPublicacao);
    if (!arq) return;
    fb::Params params;
    std::string sql = "SELECT " + convenioEAditivo(run, params) +
                      "CV.DTPUB AS PCONV_DATA, '1' AS PCONV_TIPO, 'NÃO CONSTA' AS "
                      "PCONV_VEICCOMUNICACAO FROM CADCONV CV WHERE";
    sql += mensal(run) ? noMes("CV.DTPUB", run, params) : kNada;
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string aditivo = VerificaCONV_NumAditivo(run, q.AsString("CONV_NATUREZA"), true);
        arq.add({{"CONV_Numero", run.VarConvNumero},
                 {"CONV_NumAditivo", aditivo},
                 {"PCONV_Data", D(q["PCONV_DATA"])},
                 {"PCONV_Tipo", q.AsString("PCONV_TIPO")},
                 {"PCONV_VeicComunicacao", q.AsString("PCONV_VEICCOMUNICACAO")}});
    }
    arq.fecha();
}

// The exporters are registered by file name without the extension. call_once keeps repeated calls,
// including concurrent ones, to a single registration.
void registerConvenio() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (auto [name, exporter] : {
                 std::pair{"CONVENIO", &CONVENIO},
                 std::pair{"PARTICIPANTE_CONVENIO", &PARTICIPANTE_CONVENIO},
                 std::pair{"PARTICIPANTE_CONVENIO_CERTIDAO", &PARTICIPANTE_CONVENIO_CERTIDAO},
                 std::pair{"PRESTACAO_CONTAS_CONVENIO", &PRESTACAO_CONTAS_CONVENIO},
                 std::pair{"PUBLICACAO_CONVENIO", &PUBLICACAO_CONVENIO},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::procurement
