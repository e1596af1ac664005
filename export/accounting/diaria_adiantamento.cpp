/*
 * Builds the monthly XML files for per-diems, advances and occasional-payment receipts. Each
 * layout is registered during static initialisation. Each exporter opens an ArquivoXML on its
 * layout and stops when that is not usable. It then builds SQL whose placeholders noMes fills into
 * params in the order they appear in the text, and runs it with run.SQL. Next it walks
 * run.CdsGeral, logging a row's problems without skipping the row, adds each row, and closes with
 * fecha. Helpers in the unnamed namespace hold checks and SQL shared between these files; the
 * exported helpers keep formats that other files reuse.
 */
#include "export/accounting/diaria_adiantamento.h"

#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "data/funcoes.h"
#include "data/validadores.h"
#include "export/accounting/banco_contabil.h"
#include "export/accounting/empenho.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"

namespace aplicmt::accounting {

using engine::registerLayout;

namespace {

// clang-format off
const Layout& kSolicitacao = registerLayout("SOLICITACAO.XML", {
    Column::text("SOLIC_NumProcesso", 16),
    Column::integer("SOLIC_Tipo"),
    Column::text("SOLIC_DataProcesso", 10),
    Column::text("PESS_Matricula", 10),
    Column::text("SOLIC_Descricao", 255),
    Column::text("VEIC_Identificacao", 30),
});

// The keys each exporter passes to arq.add are these column names, spelled exactly the same, so a
// rename here must be made there too.
const Layout& kDiaria = registerLayout("DIARIA.XML", {
    Column::text("SOLIC_NumProcesso", 16),
    Column::text("DIAR_IdentificBeneficiado", 20),
    Column::integer("DIAR_IdentificTipo"),
    Column::text("DIAR_DataSaida", 10),
    Column::text("DIAR_DataRetorno", 10),
    Column::text("DIAR_Valor", 17),
    Column::text("DIAR_QtdeDiaria", 6),
    Column::text("CFPESSD_TipoDiaria", 1),
    Column::text("CFPESSD_NaturezaDiaria", 2),
    Column::text("CFPESS_Codigo", 7),
    Column::text("CFPESSD_DataDocumentoDiaria", 10),
    Column::text("CFPESSUG_Codigo", 10),
    Column::text("DIAR_CidadeOrigem", 50),
    Column::text("DIAR_Destino", 50),
    Column::text("DIAR_Objetivo", 120),
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("DIAR_DataLiquidacao", 10),
});

// Shares its first two columns, SOLIC_NumProcesso and DIAR_IdentificBeneficiado, with DIARIA.XML.
const Layout& kAnulacaoEstornoDiaria = registerLayout("ANULACAO_ESTORNO_DIARIA.XML", {
    Column::text("SOLIC_NumProcesso", 16),
    Column::text("DIAR_IdentificBeneficiado", 20),
    Column::text("AEDIAR_Data", 10),
    Column::text("AEDIAR_Valor", 17),
    Column::text("AEDIAR_Motivo", 120),
});

const Layout& kPrestacaoContasDiaria = registerLayout("PRESTACAO_CONTAS_DIARIA.XML", {
    Column::text("SOLIC_NumProcesso", 16),
    Column::text("DIAR_IdentificBeneficiado", 20),
    Column::text("PCDIARIA_Data", 10),
    Column::text("PCDIARIA_Valor", 17),
    Column::text("PCDIARIA_Aprovada", 1),
    Column::text("PCDIARIA_MotivoNaoAprovacao", 250),
    Column::text("PCDIARIA_Providencias", 250),
});

const Layout& kAdiantamento = registerLayout("ADIANTAMENTO.XML", {
    Column::text("SOLIC_NumProcesso", 16),
    Column::text("PESS_Matricula", 10),
    Column::text("ADTO_Tipo", 1),
    Column::text("ADTO_Data", 10),
    Column::text("ADTO_DataLimite", 10),
    Column::text("ADTO_Valor", 17),
    Column::text("ADTO_Objetivo", 120),
    Column::text("LEI_Numero", 10),
    Column::text("DECR_Numero", 10),
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
});

// The advance files from here on repeat SOLIC_NumProcesso, PESS_Matricula and ADTO_Tipo, and their
// exporters write them through numeroProcesso, matriculaPessoa and tipoAdiantamento alike.
const Layout& kDevolucaoAdiantamento = registerLayout("DEVOLUCAO_ADIANTAMENTO.XML", {
    Column::text("SOLIC_NumProcesso", 16),
    Column::text("PESS_Matricula", 10),
    Column::text("ADTO_Tipo", 1),
    Column::text("DVADTO_Data", 10),
    Column::text("DVADTO_TipoDocumento", 1),
    Column::text("DVADTO_NumDocumento", 10),
    Column::text("DVADTO_Valor", 17),
});

const Layout& kPrestacaoContasAdiantamento = registerLayout("PRESTACAO_CONTAS_ADIANTAMENTO.XML", {
    Column::text("SOLIC_NumProcesso", 16),
    Column::text("PESS_Matricula", 10),
    Column::text("ADTO_Tipo", 1),
    Column::text("PCAD_Data", 10),
    Column::text("PCAD_Aprovada", 1),
    Column::text("PCAD_MotivoNaoAprovacao", 250),
    Column::text("PCAD_Providencias", 250),
});

const Layout& kPrestacaoContasAdiantDoc = registerLayout("PRESTACAO_CONTAS_ADIANT_DOC.XML", {
    Column::text("SOLIC_NumProcesso", 16),
    Column::text("PESS_Matricula", 10),
    Column::text("PCADDOC_NumDocumento", 44),
    Column::integer("PCADDOC_TipoDocumento"),
    Column::text("ADTO_Tipo", 1),
    Column::text("PCAD_Data", 10),
    Column::text("PCADDOC_CPF_CNPJ", 20),
    Column::text("PCADDOC_Credor", 80),
    Column::text("PCADDOC_ObjetoDespesa", 255),
    Column::text("PCADDOC_Valor", 17),
});

// The only layout here with no process number: it is keyed by commitment and liquidation, as the
// commitment files are.
const Layout& kReciboPagtoEventual = registerLayout("RECIBO_PAGTO_EVENTUAL.XML", {
    Column::text("RPGPS_Numero", 10),
    Column::text("CG_Identificacao", 20),
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("LIQ_Numero", 11),
    Column::text("RCPGTOEV_DataEmissao", 10),
    Column::text("RCPGTOEV_Descricao", 120),
    Column::text("RCPGTOEV_ValorBruto", 17),
    Column::text("RCPGTOEV_ValorLiquido", 17),
});
// clang-format on

constexpr std::string_view kDicaDiarias = "Módulo Contas > Liquidação > Diárias";
// The hints go as the second argument of run.Log, beside the message and the row number.
constexpr std::string_view kDicaAdiantamentos = "Módulo Contas > Prestação de Contas > 1 - Adiantamentos";
constexpr std::string_view kDicaMatricula =
    "Módulo Contas > Cadastros Auxiliares > Fornecedores > Aba Outras Opções > Matricula";

// The nature the law register gives the law that rules the advances.
constexpr std::string_view kNaturezaAdiantamento = "09-Adiantamento";

// The per-diem commitments: the economic classification of per-diems.
constexpr std::string_view kCatecDiaria = "D.CATEC LIKE '%3.3.90.14%'";

// A date column that stays empty when the date is.
std::string dataOuVazio(const Value& v) {
    // A null field gives an empty string instead of D's output; SOLIC_DataProcesso can be null
    // because the liquidation view is LEFT JOINed and both dates in its COALESCE may be missing.
    return v.isNull() ? std::string() : D(v);
}

// ano is the name of the year column, not a year: SOLICITACAO passes "ANOEMP" and the per-diem
// files "ANOEMPENHO", matching the aliases of their own queries.
std::string SOLIC_NumProcesso(const QueryResult& q, std::string_view ano) {
    return numeroProcesso(q.AsString("SOLIC_NUMPROCESSO"), q.AsString(ano));
}

// The registration check of the advance files: the supplier or servant must have one.
void verificaMatricula(ExportRun& run, const QueryResult& q) {
    // Only logs: the row is still written, and matriculaPessoa turns the empty registration into
    // an empty PESS_Matricula.
    if (Empty(q.AsString("PESS_MATRICULA")))
        run.Log("Matricula do Fornecedor/Servidor não pode ser vazia (Empenho n.º " +
                    q.AsString("SOLIC_NUMPROCESSO") + ")",
                kDicaMatricula, q.RecNo());
}

// Who receives the per-diem of the row, with its two checks.
std::string beneficiadoVerificado(ExportRun& run, const QueryResult& q) {
    // Trimmed so that a padded " 1" still counts as type "1"; identificacaoBeneficiado trims
    // again, so either caller may pass it raw.
    const std::string tipo = Trim(q.AsString("DIAR_IDENTIFICTIPO"));
    const std::string cpf = q.AsString("CPF");
    const std::string id = identificacaoBeneficiado(tipo, q.AsString("MATRICULA"), cpf);
    // An empty type is reported on its own. Only a present type with no identifier reaches the
    // second message: type "1" whose registration has no digits, type "2" with no CPF digits, or
    // any type other than "1" and "2".
    if (tipo.empty())
        run.Log("Tipo de Identificação do Funcionário não pode ser vazio (Nº Empenho: " +
                    q.AsString("SOLIC_NUMPROCESSO") + " - CPF: " + cpf +
                    "). Alguns campos deste xml necessitam desta informação para serem "
                    "preenchidos.",
                kDicaDiarias, q.RecNo());
    else if (id.empty())
        run.Log("A Matricula ou CPF do Funcionário não pode ser vazio (CPF: " + cpf + ")",
                kDicaDiarias, q.RecNo());
    // The identifier is returned even when a message was logged, so the caller may write it empty.
    return id;
}

// The accountability of the month's advances, with (or without) the documents it holds.
std::string prestacaoAdiantamentoSQL(const ExportRun& run, bool documentos, fb::Params& params) {
    // Both variants share the filters and the join chain. noMes writes the month's parameters into
    // params, which the caller must pass to run.SQL together with this text.
    std::string sql =
        "SELECT C.EMPRESA, B.NEMPG AS SOLIC_NUMPROCESSO, EXTRACT(YEAR FROM B.DATAE) AS ANOEMP, "
        "SUBSTRING(TRIM(TRAILING FROM E.MATRICULA) FROM 1 FOR 10) AS PESS_MATRICULA, B.CATEC, "
        "A.DTPRESTACAO AS "
        "PCAD_DATA";
    // Only the document variant selects the document columns, so the PCADDOC_ fields exist only in
    // its result.
    if (documentos)
        sql +=
            ", D.DOCUM AS PCADDOC_NUMDOCUMENTO, D.NOME AS PCADDOC_CREDOR, D.PRODU AS "
            "PCADDOC_OBJETODESPESA, D.TOTAL AS PCADDOC_VALOR";
    sql += " FROM DESPESAD A ";
    // LEFT JOIN: an accountability with no documents still gives one row, with its document
    // columns null.
    if (documentos)
        sql += "LEFT JOIN DESPESADDOC D ON D.PKEMP = A.PKEMP AND D.NUMSUB = A.NUMSUB ";
    sql +=
        "INNER JOIN DESPES B ON B.PKEMP = A.PKEMP LEFT JOIN DESFOR E ON E.CODIF = B.CODIF INNER "
        "JOIN DESDIS C ON C.FICHA = B.FICHA WHERE " +
        noMes("A.DTPRESTACAO", run, params) +
        " AND B.TPEM = 'AD' ORDER BY C.EMPRESA, B.NEMPG, A.NUMSUB";
    // Within one accountability, the documents come out in D.ID order, after the sort by entity,
    // commitment and sub-number.
    if (documentos) sql += ", D.ID";
    return sql;
}

}  // namespace

// ---- values written alike

std::string numeroProcesso(std::string_view nempg, std::string_view ano) {
    // For nempg "123", the result is StrZero(11, "123"), then "/", then the year text exactly as
    // given; the year is neither checked nor reformatted.
    return StrZero(11, nempg) + "/" + std::string(ano);
}

std::string matriculaPessoa(std::string_view matricula) {
    // An empty registration is returned empty and never passed to StrZero.
    return Empty(matricula) ? std::string() : StrZero(10, matricula);
}

std::string tipoAdiantamento(std::string_view catec) {
    // A prefix test on the dotted form: "3.3.90.30.01" gives "1", while "3.3.90.39.01", an empty
    // value and an undotted "33903001" all give "2".
    return catec.starts_with("3.3.90.30") ? "1" : "2";
}

std::string codigoCargo(std::string_view codigo) {
    std::string d = OnlyDigit(codigo);
    // Six digits get a dot before the last two, so "123456" becomes "1234.56"; five or seven
    // digits are returned bare, without a dot.
    if (d.size() == 6) d.insert(4, ".");
    return d;
}

std::string identificacaoBeneficiado(std::string_view tipo, std::string_view matricula,
                                     std::string_view cpf) {
    const std::string t = Trim(tipo);
    // Only type "1" uses the registration and only type "2" the CPF. For example, type "1" with
    // registration "A-12" keeps "12" and passes it to StrZero with 10.
    if (t == "1") {
        const std::string d = OnlyDigit(matricula);
        // A registration with no digits gives an empty string rather than a padded one, so
        // beneficiadoVerificado can report it.
        return d.empty() ? d : StrZero(10, d);
    }
    if (t == "2") return OnlyDigit(cpf);
    // Any other type, including an empty one, gives an empty identifier.
    return {};
}

bool cpfCnpjMascaradoValido(std::string_view mascarado) {
    // charCount counts the characters of the masked text. A CPF with its dots and dash has 14, and
    // a CNPJ with dots, slash and dash has 18; an unmasked 11-digit number falls through to false.
    switch (charCount(mascarado)) {
        case 14: return ValidaCPF(mascarado);
        case 18: return ValidaCNPJ(mascarado);
        default: return false;
    }
}

// ---- the files

void SOLICITACAO(ExportRun& run) {
    ArquivoXML arq(run, kSolicitacao);
    if (!arq) return;
    fb::Params params;
    // Advances (type '2', commitments of kind 'AD') and per-diems (type '1') come out as one
    // result. The second SELECT's columns follow the first's by position, so their count and order
    // must match.
    std::string sql =
        "SELECT C.EMPRESA, B.NEMPG AS SOLIC_NUMPROCESSO, EXTRACT(YEAR FROM B.DATAE) AS ANOEMP, "
        "CAST(COALESCE(V.DTPAG, V.DATAE) AS DATE) AS SOLIC_DATAPROCESSO, SUBSTRING(D.MATRICULA "
        "FROM 1 FOR 10) AS PESS_MATRICULA, '2' AS SOLIC_TIPO, CAST(SUBSTRING(B.PRODU FROM 1 FOR "
        "255) AS VARCHAR(255)) AS SOLIC_DESCRICAO FROM DESPES B LEFT JOIN VIEWLIQ V ON V.PKEMP = "
        "B.PKEMP LEFT JOIN DESPESAD A ON A.PKEMP = V.PKEMP LEFT JOIN DESFOR D ON D.CODIF = "
        "B.CODIF INNER JOIN DESDIS C ON C.FICHA = B.FICHA WHERE " +
        noMes("B.DATAE", run, params) + " AND B.TPEM = 'AD'";
    // noMes is called once per SELECT, and each call adds its parameters after the earlier ones,
    // in the order the placeholders appear. ORDER BY 1, 6, 2 sorts by entity, then request type,
    // then commitment number.
    sql +=
        " UNION ALL SELECT B.EMPRESA, D.NEMPG, EXTRACT(YEAR FROM D.DATAE), CAST(COALESCE(D.DTPAG, "
        "D.DATAE) AS DATE), SUBSTRING(TRIM(TRAILING FROM A.MATRICULA) FROM 1 FOR 10), '1', "
        "CAST(SUBSTRING(A.MOTIVO "
        "FROM 1 FOR 255) AS VARCHAR(255)) FROM TCMCE_DIARIA A INNER JOIN DESPES D ON D.PKEMP = "
        "A.PKEMP INNER JOIN DESDIS B ON B.FICHA = D.FICHA WHERE " +
        noMes("D.DATAE", run, params) + " ORDER BY 1, 6, 2";
    run.SQL(sql, true, params);
    // q is a reference to run.CdsGeral, so it always shows the row that run.Incrementar has moved
    // to.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string empenho = q.AsString("SOLIC_NUMPROCESSO");
        // These checks only log; the row is still added with whatever values it has.
        if (Empty(empenho))
            run.Log("Número do Processo não pode ser vazia (Empenho n.º " + empenho + ")",
                    kDicaAdiantamentos, q.RecNo());
        verificaMatricula(run, q);
        if (Empty(q.AsString("SOLIC_DESCRICAO")))
            run.Log("Descrição da Solicitação não pode ser vazia (Empenho n.º " + empenho + ")",
                    kDicaAdiantamentos, q.RecNo());
        // SOLIC_Tipo comes from the query ('2' for advances, '1' for per-diems);
        // VEIC_Identificacao is always a single space.
        arq.add({{"SOLIC_NumProcesso", SOLIC_NumProcesso(q, "ANOEMP")},
                 {"SOLIC_Tipo", I(q["SOLIC_TIPO"])},
                 {"SOLIC_DataProcesso", dataOuVazio(q.FieldByName("SOLIC_DATAPROCESSO"))},
                 {"PESS_Matricula", matriculaPessoa(q.AsString("PESS_MATRICULA"))},
                 {"SOLIC_Descricao", q.AsString("SOLIC_DESCRICAO")},
                 {"VEIC_Identificacao", " "}});
    }
    arq.fecha();
}

void DIARIA(ExportRun& run) {
    ArquivoXML arq(run, kDiaria);
    if (!arq) return;
    fb::Params params;
    // The process and the commitment are numbered with the commitment's year, as in every
    // other file that names them, whenever the trip leaves.
    const std::string sql =
        "SELECT B.EMPRESA, A.CPF, D.NEMPG AS SOLIC_NUMPROCESSO, A.TIPO_IDENTIF AS "
        "DIAR_IDENTIFICTIPO, A.MATRICULA, (SELECT FIRST 1 CADCLI.CID FROM CADCLI) AS "
        "CIDADEORIGEM, EXTRACT(YEAR FROM D.DATAE) AS ANOEMPENHO, A.DT_SAIDA AS DIAR_DATASAIDA, "
        "A.DT_CHEGADA AS DIAR_DATARETORNO, A.VLR_TOTAL AS DIAR_VALOR, A.QTD AS DIAR_QTDEDIARIA, "
        "SUBSTRING(A.TIPODIARIA FROM 1 FOR 1) AS CFPESSD_TIPODIARIA, SUBSTRING(A.NATUREZADIARIA "
        "FROM 1 FOR 2) AS CFPESSD_NATUREZADIARIA, A.CARGO_CODIGO AS CFPESS_CODIGO, "
        "A.DATADOCUMENTODIARIA AS CFPESSD_DATADOCUMENTODIARIA, A.CARGOLEICRIACAO AS "
        "CFPESSUG_CODIGO, D.DTPAG AS DT_LIQUIDACAO, A.CIDADE AS DIAR_DESTINO, A.MOTIVO AS "
        "DIAR_OBJETIVO, SUBSTRING(B.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, B.UNIDADE AS UNOR_CODIGO, "
        "D.NEMPG AS EMP_NUMERO FROM TCMCE_DIARIA A LEFT JOIN DESPES D ON D.PKEMP = A.PKEMP LEFT "
        "JOIN DESDIS B ON B.FICHA = D.FICHA WHERE " +
        noMes("D.DTPAG", run, params) + " AND " + std::string(kCatecDiaria) +
        " ORDER BY B.EMPRESA, D.NEMPG, A.ID";
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // Read separately from beneficiadoVerificado, which trims the same field, to decide below
        // whether the post's fields are written.
        const std::string tipo = Trim(q.AsString("DIAR_IDENTIFICTIPO"));
        const std::string beneficiado = beneficiadoVerificado(run, q);
        // Logged, not filtered: the row is written with the empty objective.
        if (Empty(q.AsString("DIAR_OBJETIVO")))
            run.Log("O conteúdo do campo \"DIAR_Objetivo\" (\"\") é obrigatório e deve estar "
                    "preenchido com um valor válido",
                    kDicaDiarias, q.RecNo());
        // Computed for every row but written only when the beneficiary is a servant.
        const std::string cargo = codigoCargo(q.AsString("CFPESS_CODIGO"));
        const Value& saida = q.FieldByName("DIAR_DATASAIDA");
        const Value& retorno = q.FieldByName("DIAR_DATARETORNO");
        // Without one of the two dates there is nothing to compare: both are written as
        // given and the court's own check speaks for the missing one.
        if (!saida.isNull() && !retorno.isNull() && retorno.asDate() < saida.asDate())
            run.Log("O conteúdo do campo Data de Retorno \"" + D(retorno) +
                        "\" não pode ser menor que o conteúdo do campo Data de Saida \"" +
                        D(saida) + "\" - Nº Empenho: " + q.AsString("SOLIC_NUMPROCESSO"),
                    kDicaDiarias, q.RecNo());
        // The post's details are known only of a servant named by the registration.
        const bool servidor = tipo == "1";
        // For any type other than "1", the five post fields are written empty. CFPESSUG_Codigo
        // keeps the digits of CARGOLEICRIACAO through StrZero with 10, and DIAR_CidadeOrigem is
        // the same first CADCLI city on every row.
        arq.add(
            {{"SOLIC_NumProcesso", SOLIC_NumProcesso(q, "ANOEMPENHO")},
             {"DIAR_IdentificBeneficiado", beneficiado},
             {"DIAR_IdentificTipo", I(q["DIAR_IDENTIFICTIPO"])},
             {"DIAR_DataSaida", D(saida)},
             {"DIAR_DataRetorno", D(retorno)},
             {"DIAR_Valor", V(q["DIAR_VALOR"])},
             {"DIAR_QtdeDiaria", Ret("V", q.FieldByName("DIAR_QTDEDIARIA"), 1)},
             {"CFPESSD_TipoDiaria", servidor ? q.AsString("CFPESSD_TIPODIARIA") : ""},
             {"CFPESSD_NaturezaDiaria", servidor ? q.AsString("CFPESSD_NATUREZADIARIA") : ""},
             {"CFPESS_Codigo", servidor ? cargo : ""},
             {"CFPESSD_DataDocumentoDiaria",
              servidor ? D(q["CFPESSD_DATADOCUMENTODIARIA"]) : ""},
             {"CFPESSUG_Codigo",
              servidor ? StrZero(10, OnlyDigit(q.AsString("CFPESSUG_CODIGO"))) : ""},
             {"DIAR_CidadeOrigem", q.AsString("CIDADEORIGEM")},
             {"DIAR_Destino", q.AsString("DIAR_DESTINO")},
             {"DIAR_Objetivo", q.AsString("DIAR_OBJETIVO")},
             {"ORG_Codigo", orgCodigoDaLinha(q)},
             {"UNOR_Codigo", unorCodigo(q)},
             {"EMP_Numero", EMP_Numero(q)},
             {"DIAR_DataLiquidacao", D(q["DT_LIQUIDACAO"])}});
    }
    arq.fecha();
}

void ANULACAO_ESTORNO_DIARIA(ExportRun& run) {
    ArquivoXML arq(run, kAnulacaoEstornoDiaria);
    if (!arq) return;
    fb::Params params;
    // Only commitments with a nonzero D.ANULA are listed. The beneficiary is the CPF when present
    // and the registration otherwise, so a registration can also reach the CPF check below.
    const std::string sql =
        "SELECT B.EMPRESA, D.NEMPG AS SOLIC_NUMPROCESSO, COALESCE(A.CPF, A.MATRICULA) AS "
        "DIAR_IDENTIFICBENEFICIADO, EXTRACT(YEAR FROM D.DATAE) AS ANOEMPENHO, D.DATAE AS "
        "AEDIAR_DATA, D.ANULA AS AEDIAR_VALOR, A.MOTIVO AS AEDIAR_MOTIVO FROM TCMCE_DIARIA A "
        "LEFT JOIN DESPES D ON D.PKEMP = A.PKEMP LEFT JOIN DESDIS B ON B.FICHA = D.FICHA WHERE " +
        noMes("D.DATAE", run, params) + " AND D.ANULA <> 0 AND " + std::string(kCatecDiaria) +
        " ORDER BY B.EMPRESA, D.NEMPG, A.ID";
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // run.VarCPFCNPJ is run state, overwritten on each row; it holds the masked identifier
        // that is both checked and written.
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("DIAR_IDENTIFICBENEFICIADO"));
        const std::string inicio = "CPF do Beneficiado da Liquidação (Empenho N.º: " +
                                   q.AsString("SOLIC_NUMPROCESSO");
        constexpr std::string_view dica = "Módulo Contas > Despesas > Liquidação > Diaria ";
        // An empty mask and an invalid one get separate messages; in either case the row is
        // written with the value as masked.
        if (Empty(run.VarCPFCNPJ))
            run.Log(inicio + " não pode ser vazio", dica, q.RecNo());
        else if (!cpfCnpjMascaradoValido(run.VarCPFCNPJ))
            run.Log(inicio + " Inválido", dica, q.RecNo());
        arq.add({{"SOLIC_NumProcesso", SOLIC_NumProcesso(q, "ANOEMPENHO")},
                 {"DIAR_IdentificBeneficiado", run.VarCPFCNPJ},
                 {"AEDIAR_Data", D(q["AEDIAR_DATA"])},
                 {"AEDIAR_Valor", V(q["AEDIAR_VALOR"])},
                 {"AEDIAR_Motivo", q.AsString("AEDIAR_MOTIVO")}});
    }
    arq.fecha();
}

void PRESTACAO_CONTAS_DIARIA(ExportRun& run) {
    ArquivoXML arq(run, kPrestacaoContasDiaria);
    if (!arq) return;
    fb::Params params;
    // Each accountability row AD is joined to its per-diem by both PKEMP and NUMSUB, and only type
    // 'D' rows dated in the month are taken.
    const std::string sql =
        "SELECT B.EMPRESA, A.TIPO_IDENTIF AS DIAR_IDENTIFICTIPO, A.CPF, A.MATRICULA, D.NEMPG AS "
        "SOLIC_NUMPROCESSO, EXTRACT(YEAR FROM D.DATAE) AS ANOEMPENHO, AD.DTPRESTACAO AS "
        "PCDIARIA_DATA, AD.TOTALPRESTACAO AS PCDIARIA_VALOR FROM DESPESAD AD INNER JOIN "
        "TCMCE_DIARIA A ON A.PKEMP = AD.PKEMP AND A.NUMSUB = AD.NUMSUB LEFT JOIN DESPES D ON "
        "D.PKEMP = A.PKEMP LEFT JOIN DESDIS B ON B.FICHA = D.FICHA WHERE " +
        noMes("AD.DTPRESTACAO", run, params) + " AND " + std::string(kCatecDiaria) +
        " AND AD.TIPO = 'D' ORDER BY B.EMPRESA, D.NEMPG, A.ID";
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // Uses the same identification and checks as DIARIA, so both files write the beneficiary
        // the same way.
        const std::string beneficiado = beneficiadoVerificado(run, q);
        // Every accountability the register holds is an approved one.
        arq.add({{"SOLIC_NumProcesso", SOLIC_NumProcesso(q, "ANOEMPENHO")},
                 {"DIAR_IdentificBeneficiado", beneficiado},
                 {"PCDIARIA_Data", D(q["PCDIARIA_DATA"])},
                 {"PCDIARIA_Valor", V(q["PCDIARIA_VALOR"])},
                 {"PCDIARIA_Aprovada", "S"},
                 {"PCDIARIA_MotivoNaoAprovacao", ""},
                 {"PCDIARIA_Providencias", ""}});
    }
    arq.fecha();
}

void ADIANTAMENTO(ExportRun& run) {
    ArquivoXML arq(run, kAdiantamento);
    if (!arq) return;
    // The law of advances: number and year of one and the same row of the register, the
    // first approved.
    std::string leiNumero, leiAno;
    // Looked up once per file rather than per row, with the nature bound as a ? parameter. The
    // ordering puts dated laws first and breaks ties by number.
    const auto leis = run.consulta(
        "SELECT FIRST 1 LEI_NUMERO, EXTRACT(YEAR FROM DATAAPROVACAO) FROM TCEMT_LEI WHERE "
        "NATUREZA = ? ORDER BY DATAAPROVACAO NULLS LAST, LEI_NUMERO",
        {Value(std::string(kNaturezaAdiantamento))});
    // With no law of that nature, both strings stay empty, and VerificaLEI receives them empty for
    // every row.
    if (!leis.empty()) {
        leiNumero = leis[0][0].asString();
        leiAno = leis[0][1].asString();
    }
    fb::Params params;
    // The DECRETO subquery's noMes comes before the WHERE's in the text, so its parameters enter
    // params first, matching the placeholder order.
    std::string sql =
        "SELECT C.EMPRESA, B.NEMPG AS SOLIC_NUMPROCESSO, EXTRACT(YEAR FROM B.DATAE) AS ANOEMP, "
        "SUBSTRING(TRIM(TRAILING FROM E.MATRICULA) FROM 1 FOR 10) AS PESS_MATRICULA, B.CATEC, "
        "B.DATAE AS ADTO_DATA, "
        "B.VADEM AS ADTO_VALOR, CAST(SUBSTRING(TRIM(TRAILING FROM B.PRODU) FROM 1 FOR 120) AS "
        "VARCHAR(120)) AS "
        "ADTO_OBJETIVO, (SELECT FIRST 1 D.DECRETO FROM DESALD D WHERE D.FICHA = C.FICHA AND " +
        noMes("D.DTLAN", run, params) +
        ") AS DECRETO, SUBSTRING(C.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, C.UNIDADE AS UNOR_CODIGO, "
        "B.NEMPG AS EMP_NUMERO FROM DESPES B LEFT JOIN DESFOR E ON E.CODIF = B.CODIF INNER JOIN "
        "DESDIS C ON C.FICHA = B.FICHA WHERE ";
    sql += noMes("B.DATAE", run, params) + " AND B.TPEM = 'AD' ORDER BY C.EMPRESA, B.NEMPG";
    run.SQL(sql, true, params);
    // One limit for the whole file: every advance of the month gets fimDoMes(run).
    const std::string limite = fimDoMes(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string empenho = q.AsString("SOLIC_NUMPROCESSO");
        if (Empty(q.AsString("ADTO_OBJETIVO")))
            run.Log("Histórico do Empenho não pode ser vazia (Empenho n.º " + empenho + ")",
                    "Módulo Contas > Despesa > 1 - Empenho", q.RecNo());
        verificaMatricula(run, q);
        // Called per row because it takes the row's entity; the number and year come from the
        // single law read above.
        const std::string lei =
            run.VerificaLEI("LEI", leiNumero, true, "09", q.AsString("EMPRESA"), leiAno);
        // EMP_Numero is given the year column's name, ANOEMP, because this query has no
        // ANOEMPENHO. DECR_Numero is written empty.
        arq.add({{"SOLIC_NumProcesso", SOLIC_NumProcesso(q, "ANOEMP")},
                 {"PESS_Matricula", matriculaPessoa(q.AsString("PESS_MATRICULA"))},
                 {"ADTO_Tipo", tipoAdiantamento(q.AsString("CATEC"))},
                 {"ADTO_Data", D(q["ADTO_DATA"])},
                 {"ADTO_DataLimite", limite},
                 {"ADTO_Valor", V(q["ADTO_VALOR"])},
                 {"ADTO_Objetivo", q.AsString("ADTO_OBJETIVO")},
                 {"LEI_Numero", lei},
                 {"DECR_Numero", ""},
                 {"ORG_Codigo", orgCodigoDaLinha(q)},
                 {"UNOR_Codigo", unorCodigo(q)},
                 {"EMP_Numero", EMP_Numero(q, "ANOEMP")}});
    }
    arq.fecha();
}

void DEVOLUCAO_ADIANTAMENTO(ExportRun& run) {
    ArquivoXML arq(run, kDevolucaoAdiantamento);
    if (!arq) return;
    fb::Params params;
    // B is the return, C the advance it returns (whose process it names).
    const std::string sql =
        "SELECT D.EMPRESA, C.NEMPG AS SOLIC_NUMPROCESSO, EXTRACT(YEAR FROM C.DATAE) AS ANOEMP, "
        "SUBSTRING(TRIM(TRAILING FROM E.MATRICULA) FROM 1 FOR 10) AS PESS_MATRICULA, B.CATEC, "
        "B.NEMPG AS "
        "DVADTO_NUMDOCUMENTO, B.DATAE AS DVADTO_DATA, CASE WHEN B.VADEM < 0 THEN B.VADEM * -1 "
        "ELSE B.VADEM END AS DVADTO_VALOR FROM DESPESAD A INNER JOIN DESPES B ON B.PKEMPA = "
        "A.PKEMP INNER JOIN DESPES C ON C.PKEMP = A.PKEMP LEFT JOIN DESFOR E ON E.CODIF = "
        "B.CODIF INNER JOIN DESDIS D ON D.FICHA = B.FICHA WHERE " +
        noMes("B.DATAE", run, params) + " AND B.TPEM = 'DA' ORDER BY D.EMPRESA, B.NEMPG";
    // The CASE makes the value positive, so a return stored as -50 is written as 50.
    // PESS_Matricula and CATEC come from the return B; the process number and its year come from
    // the advance C.
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        verificaMatricula(run, q);
        // DVADTO_TipoDocumento is always "2", and the document number is the return's own
        // commitment number.
        arq.add({{"SOLIC_NumProcesso", SOLIC_NumProcesso(q, "ANOEMP")},
                 {"PESS_Matricula", matriculaPessoa(q.AsString("PESS_MATRICULA"))},
                 {"ADTO_Tipo", tipoAdiantamento(q.AsString("CATEC"))},
                 {"DVADTO_Data", D(q["DVADTO_DATA"])},
                 {"DVADTO_TipoDocumento", "2"},
                 {"DVADTO_NumDocumento", q.AsString("DVADTO_NUMDOCUMENTO")},
                 {"DVADTO_Valor", V(q["DVADTO_VALOR"])}});
    }
    arq.fecha();
}

void PRESTACAO_CONTAS_ADIANTAMENTO(ExportRun& run) {
    ArquivoXML arq(run, kPrestacaoContasAdiantamento);
    if (!arq) return;
    fb::Params params;
    // The same query as the document file, minus its document join, giving one row per
    // accountability sub-number of the month.
    run.SQL(prestacaoAdiantamentoSQL(run, false, params), true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        verificaMatricula(run, q);
        // Every accountability is written as approved, with empty reasons.
        arq.add({{"SOLIC_NumProcesso", SOLIC_NumProcesso(q, "ANOEMP")},
                 {"PESS_Matricula", matriculaPessoa(q.AsString("PESS_MATRICULA"))},
                 {"ADTO_Tipo", tipoAdiantamento(q.AsString("CATEC"))},
                 {"PCAD_Data", D(q["PCAD_DATA"])},
                 {"PCAD_Aprovada", "S"},
                 {"PCAD_MotivoNaoAprovacao", ""},
                 {"PCAD_Providencias", ""}});
    }
    arq.fecha();
}

void PRESTACAO_CONTAS_ADIANT_DOC(ExportRun& run) {
    ArquivoXML arq(run, kPrestacaoContasAdiantDoc);
    if (!arq) return;
    fb::Params params;
    // The document variant: one row per document, or a single row with empty document fields when
    // the accountability has none.
    run.SQL(prestacaoAdiantamentoSQL(run, true, params), true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        verificaMatricula(run, q);
        // The register keeps no CPF or CNPJ of a document's creditor.
        arq.add({{"SOLIC_NumProcesso", SOLIC_NumProcesso(q, "ANOEMP")},
                 {"PESS_Matricula", matriculaPessoa(q.AsString("PESS_MATRICULA"))},
                 {"PCADDOC_NumDocumento", q.AsString("PCADDOC_NUMDOCUMENTO")},
                 {"PCADDOC_TipoDocumento", "9"},
                 {"ADTO_Tipo", tipoAdiantamento(q.AsString("CATEC"))},
                 {"PCAD_Data", D(q["PCAD_DATA"])},
                 {"PCADDOC_CPF_CNPJ", MascaraCnpjCpfCei("")},
                 {"PCADDOC_Credor", q.AsString("PCADDOC_CREDOR")},
                 {"PCADDOC_ObjetoDespesa", q.AsString("PCADDOC_OBJETODESPESA")},
                 {"PCADDOC_Valor", V(q["PCADDOC_VALOR"])}});
    }
    arq.fecha();
}

void RECIBO_PAGTO_EVENTUAL(ExportRun& run) {
    ArquivoXML arq(run, kReciboPagtoEventual);
    if (!arq) return;
    fb::Params params;
    // DISTINCT collapses rows repeated by the joins. TABCATEC matches either the current or the
    // previous classification of the commitment.
    std::string sql =
        "SELECT DISTINCT DESDIS.EMPRESA, DESPES.BALCO_TCE, ORDPAG.ORDPGSEQ AS RPGPS_NUMERO, "
        "DESFOR.INSMF AS CG_IDENTIFICACAO, SUBSTRING(DESDIS.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, "
        "DESDIS.UNIDADE AS UNOR_CODIGO, DESPES.NEMPG AS EMP_NUMERO, VIEWLIQ.NUMSUB AS "
        "LIQ_NUMERO, EXTRACT(YEAR FROM DESPES.DATAE) AS ANOEMPENHO, EXTRACT(YEAR FROM "
        "VIEWLIQ.DATAE) AS ANOLIQUIDACAO, VIEWVAPAG.DTPAG AS RCPGTOEV_DATAEMISSAO, TABCATEC.NOME "
        "AS RCPGTOEV_DESCRICAO, VIEWVAPAG.VAPAG AS RCPGTOEV_VALORBRUTO, VIEWVAPAG.VAPAG AS "
        "RCPGTOEV_VALORLIQUIDO FROM VIEWVAPAG INNER JOIN DESPES ON DESPES.PKEMP = "
        "VIEWVAPAG.PKEMP INNER JOIN DESSUB ON DESSUB.PKEMP = VIEWVAPAG.PKEMP AND DESSUB.NUMSUB = "
        "VIEWVAPAG.NUMSUB INNER JOIN VIEWLIQ ON VIEWLIQ.PKEMP = DESSUB.PKEMP AND VIEWLIQ.NUMSUB "
        "= DESSUB.NUMLIQ INNER JOIN DESFOR ON DESFOR.CODIF = DESPES.CODIF LEFT JOIN DESDIS ON "
        "DESDIS.FICHA = DESPES.FICHA LEFT JOIN SUBORD ON SUBORD.PKEMP = DESSUB.PKEMP AND "
        "SUBORD.NUMSUB = DESSUB.NUMSUB LEFT JOIN ORDPAG ON ORDPAG.ORDPG = SUBORD.ORDPG LEFT JOIN "
        "TABCATEC ON TABCATEC.CATEC = DESPES.CATEC OR TABCATEC.CATEC = DESPES.CATEC_ANT WHERE " +
        noMes("VIEWLIQ.DATAE", run, params);
    // filtroEntidade comes after noMes in the text and adds its parameters after the month's.
    sql += filtroEntidade(run, "DESDIS.EMPRESA", params);
    // Keeps only non-extra-budgetary entries of liquidations whose document mentions RECIBO and
    // whose account is one of contasDeRecibo's.
    sql += " AND DESDIS.EXTRA = 'N' AND VIEWLIQ.DOC LIKE '%RECIBO%' AND " +
           contasDeRecibo("DESPES.BALCO_TCE") + " ORDER BY 1,2,3,4,5,6,7,8,9";
    run.SQL(sql, true, params);
    // Gross and net are both the paid value VAPAG. EMP_Numero and LIQ_Numero are called without a
    // year column name; this query selects ANOEMPENHO and ANOLIQUIDACAO.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"RPGPS_Numero", q.AsString("RPGPS_NUMERO")},
                 {"CG_Identificacao", MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"))},
                 {"ORG_Codigo", orgCodigoDaLinha(q)},
                 {"UNOR_Codigo", unorCodigo(q)},
                 {"EMP_Numero", EMP_Numero(q)},
                 {"LIQ_Numero", LIQ_Numero(q)},
                 {"RCPGTOEV_DataEmissao", D(q["RCPGTOEV_DATAEMISSAO"])},
                 {"RCPGTOEV_Descricao", q.AsString("RCPGTOEV_DESCRICAO")},
                 {"RCPGTOEV_ValorBruto", V(q["RCPGTOEV_VALORBRUTO"])},
                 {"RCPGTOEV_ValorLiquido", V(q["RCPGTOEV_VALORLIQUIDO"])}});
    arq.fecha();
}

// std::call_once turns every call after the first into a no-op, so each name is registered once
// even when several callers register.
void registerDiariaAdiantamento() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The engine's registry looks exporters up by these names; each name is paired with the
        // function of the same name.
        for (auto [name, exporter] : {
                 std::pair{"SOLICITACAO", &SOLICITACAO},
                 std::pair{"DIARIA", &DIARIA},
                 std::pair{"ANULACAO_ESTORNO_DIARIA", &ANULACAO_ESTORNO_DIARIA},
                 std::pair{"PRESTACAO_CONTAS_DIARIA", &PRESTACAO_CONTAS_DIARIA},
                 std::pair{"ADIANTAMENTO", &ADIANTAMENTO},
                 std::pair{"DEVOLUCAO_ADIANTAMENTO", &DEVOLUCAO_ADIANTAMENTO},
                 std::pair{"PRESTACAO_CONTAS_ADIANTAMENTO", &PRESTACAO_CONTAS_ADIANTAMENTO},
                 std::pair{"PRESTACAO_CONTAS_ADIANT_DOC", &PRESTACAO_CONTAS_ADIANT_DOC},
                 std::pair{"RECIBO_PAGTO_EVENTUAL", &RECIBO_PAGTO_EVENTUAL},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::accounting
