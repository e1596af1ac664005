/*
 * Writes the court's contract files from the CONTRATOS tables and the tables joined to them. Each
 * exporter opens an ArquivoXML on its layout and returns at once if the file is not to be written.
 * It then builds one Firebird query, appending its parameters to fb::Params in the same order as
 * the "?" marks in the text, and runs it into run.CdsGeral. It walks the rows, checks fields with
 * run.Log or advertencia, and adds one record per kept row before fecha. Every row first goes
 * through VerificaCONT_NumAditivo, and the records then read run.VarContNumero and
 * run.VarContNumAdit. registerContrato puts the eight exporters in the engine's registry.
 */
#include "export/procurement_assets/contrato.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/config.h"
#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "export/accounting/aditivos.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"

namespace aplicmt::procurement {

namespace fs = std::filesystem;

using accounting::advertencia;
using accounting::ArquivoXML;
using accounting::cargaInicial;
using accounting::D;
using accounting::Fontes;
using accounting::fontesDaLinha;
using accounting::I;
using accounting::noMes;
using accounting::PreparaSQL_CONT_NUMADITIVO;
using accounting::unidade3;
using accounting::V;
using accounting::VerificaCONT_NumAditivo;
using engine::Column;
using engine::QueryResult;
using engine::registerLayout;

namespace {

// A contract file's layout: the contract, its amendment and its type, then `resto`.
const engine::Layout& layoutContrato(std::string_view arquivo, std::vector<Column> resto) {
    // The three key columns come first, so every contract file's record opens with the same
    // contract key; the file's own columns follow in the order `resto` gives them.
    std::vector<Column> colunas = {Column::text("CONT_Numero", 16),
                                   Column::text("CONT_NumAditivo", 16),
                                   Column::integer("CONT_Tipo")};
    colunas.insert(colunas.end(), resto.begin(), resto.end());
    // The returned reference is what the namespace-scope constants below hold, so each layout is
    // registered when this file's constants are initialised, before any exporter runs.
    return registerLayout(arquivo, std::move(colunas));
}

// clang-format off
const engine::Layout& kContratado = layoutContrato("CONTRATADO.XML", {
    Column::text("CG_Identificacao", 20),
});

// Five of these columns form the key that CONTRATADO_CERTIDAO checks for duplicates: the contract,
// its amendment, its type, the contractor's identification and the certificate number.
const engine::Layout& kCertidao = layoutContrato("CONTRATADO_CERTIDAO.XML", {
    Column::text("CG_Identificacao", 20),
    Column::text("CCERT_Numero", 25),
    Column::text("TCERT_Codigo", 2),
    Column::text("CCERT_DataEmissao", 10),
    Column::text("CCERT_DataValidade", 10),
});

// escreveCONTRATO always writes CONC_Numero and CONC_Tipo empty. The PDF widths fit names like
// CONT_ + Ano + Mes + _ + five digits + .PDF (5+6+1+5+4 = 21) when Ano has four characters and Mes
// has two.
const engine::Layout& kContrato = layoutContrato("CONTRATO.XML", {
    Column::text("CONT_Natureza", 1),
    Column::text("CONT_DataAssinatura", 10),
    Column::text("CONT_DataVencimento", 10),
    Column::text("CONT_Objetivo", 255),
    Column::text("CONT_NomeRespJuridico", 50),
    Column::text("CONT_NumOAB", 10),
    Column::text("CONT_PercCaucao", 6),
    Column::text("TMO_Codigo", 1),
    Column::text("CONT_Valor", 17),
    Column::text("CONV_Numero", 16),
    Column::text("CONV_NumAditivo", 16),
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("CONT_NomeArqPDF", 21),
    Column::text("CONT_NomeArqPDFFundamento", 21),
    Column::text("CONC_Numero", 16),
    Column::integer("CONC_Tipo"),
    Column::text("CG_Identificacao", 20),
});

// The court's layout gives the PDF name two characters: it is written cut, as the court's
// program reads it.
const engine::Layout& kApostilamento = layoutContrato("CONTRATO_APOSTILAMENTO.XML", {
    Column::text("CONTA_Numero", 16),
    Column::text("CONTA_Data", 10),
    Column::text("CONTA_NomeArqPDF", 2),
    Column::text("CONTA_Valor", 17),
});

// The widths match the SQL cuts in CONTRATO_DOTACAO: ORG takes two characters, UNOR is '0' plus
// two (three), and PRAT is '0' plus four, which StrZero(5, ...) then writes as five.
const engine::Layout& kDotacao = layoutContrato("CONTRATO_DOTACAO.XML", {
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
    Column::text("CONTD_NaturezaValor", 1),
    Column::text("CONTD_Valor", 17),
    Column::text("DRIDS_Codigo", 1),
    Column::text("DRGRP_Codigo", 1),
    Column::text("DRESP_Codigo", 2),
    Column::text("DESTREC_CODIGO", 6),
});

const engine::Layout& kParalisacao = layoutContrato("PARALISACAO_RESCISAO_CONTRATO.XML", {
    Column::text("PRCONT_Data", 10),
    Column::text("PRCONT_Tipo", 1),
    Column::text("PRCONT_Motivo", 120),
    Column::text("PRCONT_Prazo", 10),
});

// The PDF width 22 fits "PCONT_" (6) + Ano and Mes (6) + "_" + five digits + ".PDF" when Ano has
// four characters and Mes has two.
const engine::Layout& kPublicacao = layoutContrato("PUBLICACAO_CONTRATO.XML", {
    Column::text("PCONT_Data", 10),
    Column::text("PCONT_Tipo", 1),
    Column::text("PCONT_VeicComunicacao", 255),
    Column::text("PCONT_NomeArqPDF", 22),
});

// The PDF name is read from the database. Its width 23 fits "CONTAC_" (7) + six + "_" + five +
// ".PDF" when names follow that pattern.
const engine::Layout& kAcompanhamento = layoutContrato("CONTRATO_ACOMPANHAMENTO.XML", {
    Column::text("CONTAC_DataRelatorio", 10),
    Column::text("CONTAC_NomeArqPDF", 23),
});
// clang-format on

const char* const kDicaContratos = "Módulo Contas > Cadastros Auxiliares > 12 - Contratos";
// Like the other hints here, this menu path is passed with the message, so the user knows where in
// the accounting program to correct the field.
const char* const kDicaCertidao =
    "Módulo Contas > Cadastros Auxiliares > 3 - Fornecedores > Certidão de Registro Cadastral "
    "do Fornecedor";
const char* const kDicaAnula =
    "Módulo Contas > Cadastros Auxiliares > 12 - Contratos > Botão Anula";
const char* const kDicaAcompanhamento =
    "Configurações > Lançto. Manual > 15.00 Documentos > 15.05 Acompanhamento de Contrato";

// The exercise is inlined as a subquery rather than bound, so using it anywhere in a query adds no
// parameter and cannot shift the order of the "?" marks.
const std::string kExercicio = "(SELECT CADCLI.MEXER FROM CADCLI)";
// This joins every amendment of the contract, so a contract with three amendments gives three
// rows. DISTINCT in the callers merges those rows again when the selected columns are equal.
const std::string kJuncaoAditivos =
    " LEFT JOIN CONTRATOSADITAMENTO CAD ON CAD.CONTRATO = CT.CODIGO";
// CONTRATO's amendments of the month; the condition on the month follows.
const std::string kAditivosDoMes =
    " LEFT JOIN CONTRATOSADITAMENTO CAD ON CAD.CONTRATO = CT.CODIGO AND ";

// The contracts signed, or with an amendment inscribed (CAD), in the month.
std::string assinadosNoMes(const ExportRun& run, fb::Params& params) {
    // noMes appends its parameters as it writes its condition, so the order here fixes the
    // binding: CT.DTASSI's values first, then CAD.DATAINSC's.
    std::string s = " WHERE " + noMes("CT.DTASSI", run, params);
    s += " OR " + noMes("CAD.DATAINSC", run, params);
    return s;
}

// The contracts signed before the exercise (`ate` "<") or up to it ("<=") and still valid in
// it.
std::string vigentesNoExercicio(std::string_view ate) {
    // With the exercise 2014 and `ate` "<", this keeps contracts signed in 2013 or earlier whose
    // validity ends in 2014 or later. With "<=", those signed in 2014 count too.
    return " WHERE EXTRACT(YEAR FROM CT.DTASSI) " + std::string(ate) + " " + kExercicio +
           " AND EXTRACT(YEAR FROM CT.VIGENF) >= " + kExercicio;
}

// The period of a file that reads the contracts of the initial load or of the month.
std::string periodo(const ExportRun& run, fb::Params& params, std::string_view ateNaCarga = "<") {
    // Only CONTRATO asks for "<=" (through vigentesNoExercicio directly); the other callers keep
    // the default "<".
    return cargaInicial(run) ? vigentesNoExercicio(ateNaCarga) : assinadosNoMes(run, params);
}

// The columns every contract query begins with: the entity, the contract, its year, its
// amendment in force and nature, its type. The fragment's parameters go first. With
// `inscritos`, the query joins the amendments as CAD and one inscribed in the month is sent
// under its own number and nature.
std::string colunasContrato(const ExportRun& run, fb::Params& params, bool inscritos = false) {
    // The fragment sits after CT.ANO, so its parameters are appended before the period's. Callers
    // must therefore build these columns before calling periodo or noMes. The fragment is joined
    // straight onto "CAST(", so it must end with its own comma.
    return "CT.EMPRESA, CT.CODIGO AS CONT_NUMERO, CT.ANO AS CONT_ANO, " +
           (inscritos ? accounting::PreparaSQL_CONT_NUMADITIVO_Inscrito(run, params)
                      : PreparaSQL_CONT_NUMADITIVO(run, params)) +
           "CAST(CT.TIPOCO AS INTEGER) AS CONT_TIPO";
}

// The message reads run.VarContNumero, so this must run after VerificaCONT_NumAditivo has handled
// the row.
void tipoObrigatorio(ExportRun& run, const QueryResult& q) {
    if (Empty(q.AsString("CONT_TIPO")))
        run.Log("Tipo do Contrato n.º " + run.VarContNumero + " não pode ser vazio", kDicaContratos,
                q.RecNo());
}

// This checks run.VarCPFCNPJ rather than the row, so the caller must first set it from
// MascaraCnpjCpfCei for the current row.
void cpfContratado(ExportRun& run, const QueryResult& q) {
    if (Empty(run.VarCPFCNPJ))
        run.Log("CPF/CNPJ do Contratado (Código: " + q.AsString("CODIF") + ") não pode ser vazio",
                kDicaContratos, q.RecNo());
}

// A missing PDF is reported through advertencia, not run.Log, and the record is still added by the
// caller.
void pdfDoContratoAusente(ExportRun& run, ArquivoXML& arq, const std::string& pdf, const std::string& dica,
                int registro) {
    if (!arq.pdfNaPasta(pdf))
        advertencia(run,
                    "Indicativo: Crie ou altere Arquivo " + pdf + " confome solicitado pelo Aplic",
                    dica, registro);
}

}  // namespace

// Passing inscritos = true lets an amendment inscribed in the month give the contract's number and
// nature, while DISTINCT keeps one row for each distinct value of those columns.
void CONTRATADO(ExportRun& run) {
    ArquivoXML arq(run, kContratado);
    if (!arq) return;
    fb::Params params;
    // One row per contract: the amendments only take part in the period.
    std::string sql = "SELECT DISTINCT " + colunasContrato(run, params, true);
    sql +=
        ", CT.CODIF, B.INSMF AS CG_IDENTIFICACAO FROM CONTRATOS CT INNER JOIN DESFOR B ON "
        "B.CODIF = CT.CODIF" +
        kJuncaoAditivos;
    sql += periodo(run, params);
    run.SQL(sql, true, params);
    // q is a reference to run.CdsGeral, and run.Incrementar moves that same result to its next
    // row, so q always shows the current record.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        // This must come before tipoObrigatorio and arq.add, which read the contract number and
        // amendment it leaves in run.
        VerificaCONT_NumAditivo(run, q.AsString("CONT_NATUREZA"), true);
        tipoObrigatorio(run, q);
        cpfContratado(run, q);
        arq.add({{"CONT_Numero", run.VarContNumero},
                 {"CONT_NumAditivo", run.VarContNumAdit},
                 {"CONT_Tipo", I(q["CONT_TIPO"])},
                 {"CG_Identificacao", run.VarCPFCNPJ}});
    }
    arq.fecha();
}

void CONTRATADO_CERTIDAO(ExportRun& run) {
    ArquivoXML arq(run, kCertidao);
    if (!arq) return;
    // The initial load is read once, because it decides both the join condition and the WHERE
    // clause below.
    const bool inicial = cargaInicial(run);
    fb::Params params;
    // Only the certificates issued in the month: none in the initial load (month 99).
    std::string sql = "SELECT DISTINCT " + colunasContrato(run, params);
    sql +=
        ", CT.CODIF, B.INSMF AS CG_IDENTIFICACAO, D.DOCNUMCRC AS CCERT_NUMERO, D.TIPOCERT_TCE AS "
        "TCERT_CODIGO, D.DATAEMICRC AS CCERT_DATAEMISSAO, D.DATAFIM AS CCERT_DATAVALIDADE FROM "
        "CONTRATOS CT INNER JOIN DESFOR B ON B.CODIF = CT.CODIF INNER JOIN DESFORCRC D ON "
        "D.CODIF = B.CODIF AND ";
    // In the initial load, "1 = 0" makes the inner join on DESFORCRC match nothing, so the file
    // gets no rows. Otherwise noMes's parameters follow colunasContrato's and come before
    // assinadosNoMes's two.
    sql += (inicial ? std::string("1 = 0") : noMes("D.DATAEMICRC", run, params)) + kJuncaoAditivos;
    // In the initial load, this clause only keeps the query's shape; the join above has already
    // emptied the result.
    sql += inicial ? " WHERE EXTRACT(YEAR FROM CT.DTASSI) < " + kExercicio
                   : assinadosNoMes(run, params);
    // Sorting by the leading columns puts rows with equal keys next to each other and makes the
    // choice deterministic: the first of a duplicate group in this order is the one written.
    sql += " ORDER BY 1, 2, 3, 4, 5, 6, 7, 8";
    run.SQL(sql, true, params);
    // The five columns of the file's index, as written: a second certificate with the same
    // five is left out.
    std::unordered_set<std::string> chaves;
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const int r = q.RecNo();
        const std::string codif = q.AsString("CODIF");
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        VerificaCONT_NumAditivo(run, q.AsString("CONT_NATUREZA"), true);
        const std::string numero = q.AsString("CCERT_NUMERO");
        // An empty number is logged but not skipped, so the row can still be written with an empty
        // CCERT_Numero.
        if (Empty(numero)) {
            run.Advertencia = inicial;
            run.Log("O Código da Certidão do Contratado (Código: " + codif +
                        ") não pode ser vazio ou precisa conter somente numeros.",
                    kDicaContratos, r);
        }
        cpfContratado(run, q);
        const std::string tipoCertidao = q.AsString("TCERT_CODIGO");
        if (Empty(tipoCertidao)) {
            run.Advertencia = inicial;
            run.Log("Tipo de Certidão do Contratado (Código: " + codif + ") não pode ser vazio",
                    kDicaCertidao, r);
        }
        tipoObrigatorio(run, q);
        // The raw values are kept so that empty dates can be told apart before converting; D() is
        // only used to format them for the messages and the record.
        const Value& emissao = q.FieldByName("CCERT_DATAEMISSAO");
        const Value& validade = q.FieldByName("CCERT_DATAVALIDADE");
        if (emissao.isEmpty())
            run.Log("Data da Emissão da Certidão do Contratado (Código: " + codif +
                        ") não pode ser vazio",
                    kDicaCertidao, r);
        if (validade.isEmpty())
            run.Log("Data de Validade do Contratado (Código: " + codif + ") não pode ser vazio",
                    kDicaCertidao, r);
        const std::string dataEmissao = D(q["CCERT_DATAEMISSAO"]);
        const std::string dataValidade = D(q["CCERT_DATAVALIDADE"]);
        // The order check compares date serials and only runs when both dates exist, so a missing
        // date gets its own message and never this one.
        if (!emissao.isEmpty() && !validade.isEmpty() &&
            validade.asDate().serial() < emissao.asDate().serial())
            run.Log("A Data de Validade \"" + dataValidade +
                        "\" não pode ser Menor qua a Data de Emissão \"" + dataEmissao +
                        "\" do Contratado (Código: " + codif + ") não pode ser vazio",
                    kDicaCertidao, r);
        const std::string tipo = I(q["CONT_TIPO"]);
        // The parts are joined with a control character that the fields are not expected to hold,
        // so "12" + "3" and "1" + "23" cannot make the same key.
        const char sep = '\x1f';
        const std::string chave = Ret("S", run.VarContNumero, 16) + sep +
                                  Ret("S", run.VarContNumAdit, 16) + sep + tipo + sep +
                                  Ret("S", run.VarCPFCNPJ, 20) + sep + Ret("S", numero, 25);
        // insert's second is false when the key is already in the set. The later row is then
        // logged and skipped, and the first one stays in the file.
        if (!chaves.insert(chave).second) {
            run.Log("Numero do Documento \"" + numero + "\" duplicado para o CNPJ \"" +
                        run.VarCPFCNPJ +
                        "\". Observação: O registro foi considerado somente os Numeros, portanto "
                        "procure o Código parecido com o citado ignorando letras e outros "
                        "caracteres. (Contratado: " +
                        codif + ")",
                    kDicaCertidao, r);
            continue;
        }
        arq.add({{"CONT_Numero", run.VarContNumero},
                 {"CONT_NumAditivo", run.VarContNumAdit},
                 {"CONT_Tipo", tipo},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"CCERT_Numero", numero},
                 {"TCERT_Codigo", tipoCertidao},
                 {"CCERT_DataEmissao", dataEmissao},
                 {"CCERT_DataValidade", dataValidade}});
    }
    arq.fecha();
}

// Returns the SELECT with its FROM and joins but no covenant join and no WHERE. The caller appends
// those, and its own parameters, after the ones bound here.
std::string selecaoCONTRATO(const ExportRun& run, fb::Params& params) {
    const bool mes = accounting::mensal(run);
    std::string sql = "SELECT DISTINCT " + colunasContrato(run, params, mes);
    // The due date: the closing of the amendment CONT_NUMADITIVO names (in MENSAL the one
    // inscribed in the month, CAD), else the contract's end of validity.
    const std::string emVigor =
        "COALESCE(CAST(" + accounting::aditivoContratoEmVigor("DATAENCERRAMENTO", run, params) +
        " AS DATE), CAST(CT.VIGENF AS DATE))";
    // In the monthly run, a row joined to an amendment of the month (CAD) takes that amendment's
    // closing date directly. Other rows use the amendment in force or, failing that, CT.VIGENF.
    sql += ", SUBSTRING(CT.CODIGO FROM 1 FOR 4) AS CONTRATO, CT.DTASSI AS CONT_DATAASSINATURA, " +
           (mes ? "CASE WHEN CAD.CONTRATO IS NOT NULL THEN COALESCE(CAST(CAD.DATAENCERRAMENTO "
                  "AS DATE), CAST(CT.VIGENF AS DATE)) ELSE " +
                      emVigor + " END"
                : emVigor) +
           " AS CONT_DATAVENCIMENTO, "
           "CT.OBJETI AS CONT_OBJETIVO, COALESCE(B.NOME, CT.RESPON) AS CONT_NOMERESPJURIDICO, "
           "E.PARECERRESP AS CONT_NOMERESPJURIDICO1, E.PARECERRESPTPDOC AS TIPOOAB, "
           "E.PARECERRESPDOC AS CONT_NUMOAB, CAST(NULL AS NUMERIC(3,2)) AS CONT_PERCCAUCAO, "
           "CAST('1' AS VARCHAR(1)) AS TMO_CODIGO, CT.VALCON AS CONT_VALOR, CV.NUMCONV AS "
           "CONV_NUMERO, CV.ANO AS ANOCONVENIO, ";
    // The covenant amendment fragment is placed here, so its parameters follow the due date's and
    // come before any that the caller adds.
    sql += accounting::PreparaSQL_CONV_NUMADITIVO(run, params);
    // With TCEMT_NUMLIC 'M', NUMLICMOD '0001214' becomes '0000000' + '00012' + '20' + '14' =
    // '0000000000122014'. Otherwise PROCLIC '000012/14' becomes '00000' + '000012' + '/20' + '14'
    // = '00000000012/2014'. Both have 16 characters, the layout's width. The modality comes from
    // ESPECIETCE, else from the FLEGAL or MODALI text, with '08' when nothing matches.
    sql +=
        "CASE WHEN E.PROCLIC IS NULL THEN NULL WHEN (SELECT CADCLI.TCEMT_NUMLIC FROM CADCLI) = "
        "'M' THEN '0000000'||SUBSTRING(CT.NUMLICMOD FROM 1 FOR 5)||'20'||SUBSTRING(CT.NUMLICMOD "
        "FROM 6 FOR 2) ELSE '00000'||SUBSTRING(CT.PROCLIC FROM 1 FOR 6)||'/20'||"
        "SUBSTRING(CT.PROCLIC FROM 8 FOR 2) END AS PLIC_NUMERO, "
        "COALESCE(E.ESPECIETCE, CASE WHEN CT.FLEGAL LIKE 'DISPENSA%' THEN '08' "
        "WHEN CT.FLEGAL LIKE 'INEXIGIBILIDADE%' THEN '09' "
        "WHEN CT.MODALI STARTING WITH 'MAT / SERV - CONVITE' THEN '01' "
        "WHEN CT.MODALI STARTING WITH 'OBRA CONVITE' THEN '02' "
        "WHEN CT.MODALI STARTING WITH 'MAT / SERV - TOMADA' THEN '03' "
        "WHEN CT.MODALI STARTING WITH 'OBRA TOMADA' THEN '04' "
        "WHEN CT.MODALI STARTING WITH 'MAT / SERV - CONCORRENCIA' THEN '05' "
        "WHEN CT.MODALI STARTING WITH 'OBRA CONCORRENCIA' THEN '06' "
        "WHEN CT.MODALI STARTING WITH 'PREGÃO PRESENCIAL' THEN '12' "
        "WHEN CT.MODALI STARTING WITH 'PREGÃO ELETRÔNICO' THEN '13' ELSE '08' END) AS "
        "MLIC_CODIGO, CT.CPFLEG AS CG_IDENTIFICACAO FROM CONTRATOS CT LEFT JOIN DESFOR B ON "
        "B.INSMF = CT.CPFLEG LEFT JOIN CADLICITACAO I ON I.NLICITACAO = CT.NUMLIC LEFT JOIN "
        "CADLIC E ON E.NUMLIC = I.NUMLIC";
    return sql;
}

void CONTRATO(ExportRun& run) {
    // The query is passed as a callback, so escreveCONTRATO can open the file first and skip the
    // query entirely when the file is not wanted.
    escreveCONTRATO(run, [](ExportRun& r) {
        fb::Params params;
        std::string sql = selecaoCONTRATO(r, params);
        // The covenant whose NUMERO is the contract's code. CADCONV has no index on NUMERO,
        // so an outer join would read the covenants once per contract: the join is an inner
        // one Firebird hashes, on the covenants plus a row of nulls for each contract code no
        // covenant carries (one grouped pass over both tables). The nulls take the types of
        // the columns they stand for, whatever types this database gives them.
        sql +=
            " INNER JOIN (SELECT CV1.NUMERO, CV1.CONVENIO, CV1.NUMCONV, CV1.ANO, CV1.DTVENC FROM "
            "CADCONV CV1 UNION ALL SELECT G.N, CAST(NULL AS TYPE OF COLUMN CADCONV.CONVENIO), "
            "CAST(NULL AS TYPE OF COLUMN CADCONV.NUMCONV), CAST(NULL AS TYPE OF COLUMN "
            "CADCONV.ANO), CAST(NULL AS TYPE OF COLUMN CADCONV.DTVENC) FROM (SELECT CT1.CODIGO AS "
            "N, 0 AS M FROM CONTRATOS CT1 "
            "UNION ALL SELECT CV2.NUMERO, 1 FROM CADCONV CV2) G GROUP BY G.N HAVING MAX(G.M) = "
            "0) CV ON CV.NUMERO = CT.CODIGO";
        // Each amendment inscribed in the month is a row of its own: joined by the
        // contract's key, the amendments of other months left out of the join.
        if (cargaInicial(r)) {
            // The initial load uses "<=" here, so contracts signed in the exercise itself are sent
            // too, unlike the other files' default "<".
            sql += vigentesNoExercicio("<=");
        } else {
            // The month's condition goes into the join's ON clause, not WHERE. A contract with no
            // amendment in the month still comes back once, with CAD's columns null.
            sql += kAditivosDoMes + noMes("CAD.DATAINSC", r, params);
            // Parameter order: colunasContrato, the due date, the covenant amendment, this join's
            // noMes, then the signing date's noMes. A contract signed earlier is kept only if an
            // amendment joined.
            sql += " WHERE " + noMes("CT.DTASSI", r, params) + " OR CAD.CONTRATO IS NOT NULL";
        }
        r.SQL(sql, true, params);
    });
}

// The callback must leave in run.CdsGeral every column the loop reads, with the names that
// selecaoCONTRATO gives them.
void escreveCONTRATO(ExportRun& run, const std::function<void(ExportRun&)>& consulta) {
    ArquivoXML arq(run, kContrato);
    if (!arq) return;
    consulta(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const int r = q.RecNo();
        // 1
        const std::string natureza = q.AsString("CONT_NATUREZA");
        VerificaCONT_NumAditivo(run, natureza, true);
        // The covenant's amendment is computed once here and written as CONV_NumAditivo, next to
        // the run.VarConvNumero that the record also reads.
        const std::string convAditivo =
            accounting::VerificaCONV_NumAditivo(run, q.AsString("CONV_NATUREZA"), false);
        const std::string contrato = " (Contrato: " + run.VarContNumero + ")";
        // 2
        if (Empty(q.AsString("CONT_DATAASSINATURA")))
            run.Log("Data de Assinatura do Contrato não pode ser vazia" + contrato, kDicaContratos,
                    r);
        // 3: amendments of value (2) and of other kinds (5) keep the contract's due date.
        std::string vencimento;
        // The nature is compared in its two-character StrZero form, so a value of 2 or 5 is caught
        // whatever its padding in the row. An empty due date is neither checked nor written for
        // these natures.
        const std::string n2 = StrZero(2, natureza);
        if (n2 != "02" && n2 != "05") {
            if (Empty(q.AsString("CONT_DATAVENCIMENTO")))
                run.Log("Data de Vencimento do Contrato não pode ser vazia" + contrato,
                        kDicaContratos, r);
            vencimento = D(q["CONT_DATAVENCIMENTO"]);
        }
        // 4: the lawyer of the procurement's opinion, else whoever the contract names.
        std::string responsavel, oab;
        const char* dicaResponsavel = kDicaContratos;
        // 'O' in the opinion's document type selects the lawyer from the procurement's opinion,
        // with the OAB number taken to ten places, the layout's width. In every other case no OAB
        // is sent.
        if (AllTrim(Upper(q.AsString("TIPOOAB"))) == "O") {
            responsavel = q.AsString("CONT_NOMERESPJURIDICO1");
            oab = StrZero(10, q.AsString("CONT_NUMOAB"));
            dicaResponsavel =
                "Módulo Compras > 04 - Licitações > 04.01 - Abrir Licitação por Solicitação > "
                "Aba Parecer";
        } else {
            responsavel = q.AsString("CONT_NOMERESPJURIDICO");
        }
        if (Empty(responsavel))
            run.Log("Nome do Responsável Juridico do Contrato não pode ser vazio" + contrato,
                    dicaResponsavel, r);
        // 5
        if (Empty(q.AsString("CONT_OBJETIVO")))
            run.Log("Objetivo do Contrato não pode ser vazio" + contrato, kDicaContratos, r);
        // 6: an amendment names the same PDF as its legal basis (its second warning is the
        // log's repeat).
        const std::string pdf =
            "CONT_" + run.Ano + run.Mes + "_" + StrZero(5, q.AsString("CONTRATO")) + ".PDF";
        const std::string dicaPdf = "Contrato n.º " + run.VarContNumero;
        pdfDoContratoAusente(run, arq, pdf, dicaPdf, r);
        std::string fundamento;
        // Nature "1" is the contract itself. Any other nature sends the same file name again as
        // its legal basis.
        if (natureza != "1") {
            fundamento = pdf;
            pdfDoContratoAusente(run, arq, fundamento, dicaPdf, r);
        }
        // 7
        if (Empty(q.AsString("CG_IDENTIFICACAO")))
            run.Log(
                "CPF/CNPJ do responsável pela fiscalização do contrato não foi informado. - "
                "Contrato n.º " +
                    run.VarContNumero,
                "Modulo Contas > Cadastro Auxiliares > Contratos > Campo CPF Resp. Contrato.", r);
        // This is set after the check above, which tests the raw column, so the record gets the
        // masked value.
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        arq.add({{"CONT_Numero", run.VarContNumero},
                 {"CONT_NumAditivo", run.VarContNumAdit},
                 {"CONT_Tipo", I(q["CONT_TIPO"])},
                 {"CONT_Natureza", natureza},
                 {"CONT_DataAssinatura", D(q["CONT_DATAASSINATURA"])},
                 {"CONT_DataVencimento", vencimento},
                 {"CONT_Objetivo", q.AsString("CONT_OBJETIVO")},
                 {"CONT_NomeRespJuridico", responsavel},
                 {"CONT_NumOAB", oab},
                 {"CONT_PercCaucao", V(q["CONT_PERCCAUCAO"])},
                 {"TMO_Codigo", q.AsString("TMO_CODIGO")},
                 {"CONT_Valor", V(q["CONT_VALOR"])},
                 {"CONV_Numero", run.VarConvNumero},
                 {"CONV_NumAditivo", convAditivo},
                 {"PLIC_Numero", q.AsString("PLIC_NUMERO")},
                 {"MLIC_Codigo", StrZero(2, q.AsString("MLIC_CODIGO"))},
                 {"CONT_NomeArqPDF", pdf},
                 {"CONT_NomeArqPDFFundamento", fundamento},
                 {"CONC_Numero", ""},
                 {"CONC_Tipo", ""},
                 {"CG_Identificacao", run.VarCPFCNPJ}});
    }
    arq.fecha();
}

void CONTRATO_APOSTILAMENTO(ExportRun& run) {
    ArquivoXML arq(run, kApostilamento);
    if (!arq) return;
    fb::Params params;
    std::string sql = "SELECT " + colunasContrato(run, params);
    // With TERMO '00012' and DTLAN in 2014, CONTA_NUMERO is '000000' + '00012' + '/' + '2014' =
    // '00000000012/2014', sixteen characters.
    sql +=
        ", SUBSTRING(TRIM(TRAILING FROM A.TERMO) FROM 1 FOR 5) AS TERMO, "
        "'000000'||SUBSTRING(A.TERMO FROM 1 FOR "
        "5)||'/'||EXTRACT(YEAR FROM A.DTLAN) AS CONTA_NUMERO, A.DTLAN AS CONTA_DATA, A.VALOR AS "
        "CONTA_VALOR FROM CONTRATOSAPOSTILAMENTO A INNER JOIN CONTRATOS CT ON CT.CODIGO = "
        "A.CONTRATO";
    // The month's apostilles of the contracts signed in the exercise.
    if (cargaInicial(run)) {
        sql += vigentesNoExercicio("<");
    } else {
        // This single parameter binds the month's "?" below and follows colunasContrato's
        // parameters, which were appended first.
        params.push_back(accounting::mesReferencia(run));
        // Only the month of DTLAN is tested, together with the contract being signed in the
        // exercise.
        sql += " WHERE EXTRACT(MONTH FROM A.DTLAN) = ? AND EXTRACT(YEAR FROM CT.DTASSI) = " +
               kExercicio;
    }
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        VerificaCONT_NumAditivo(run, q.AsString("CONT_NATUREZA"), true);
        // The name is built from the apostille's term, not the contract. It is kept in
        // run.VarArqPDF so that the check and the record use the same string.
        run.VarArqPDF =
            "CONTA_" + run.Ano + run.Mes + "_" + StrZero(5, q.AsString("TERMO")) + ".PDF";
        pdfDoContratoAusente(run, arq, run.VarArqPDF, "Contrato n.º " + q.AsString("CONT_NUMERO"), q.RecNo());
        arq.add({{"CONT_Numero", run.VarContNumero},
                 {"CONT_NumAditivo", run.VarContNumAdit},
                 {"CONT_Tipo", I(q["CONT_TIPO"])},
                 {"CONTA_Numero", q.AsString("CONTA_NUMERO")},
                 {"CONTA_Data", D(q["CONTA_DATA"])},
                 {"CONTA_NomeArqPDF", run.VarArqPDF},
                 {"CONTA_Valor", V(q["CONTA_VALOR"])}});
    }
    arq.fecha();
}

void CONTRATO_DOTACAO(ExportRun& run) {
    ArquivoXML arq(run, kDotacao);
    if (!arq) return;
    fb::Params params;
    // The classification is cut out of the budget line's text codes: CODLO (organ, unit),
    // CFPRO (function, sub-function, programme, action), CATEC (category ... sub-element).
    std::string sql = "SELECT DISTINCT " + colunasContrato(run, params, true);
    // The fixed SUBSTRING positions assume CODLO, CFPRO and CATEC keep one layout: CFPRO is read
    // at 1–2, 4–6, 8–11 and 13–16. A shifted code gives shifted columns, not an error. DESTREC is
    // padded to six with zeros, and a null FONRO becomes '000000'.
    sql +=
        ", SUBSTRING(A.CODLO FROM 3 FOR 2) AS ORG_CODIGO, '0'||SUBSTRING(A.CODLO FROM 5 FOR 2) "
        "AS UNOR_CODIGO, SUBSTRING(A.CFPRO FROM 1 FOR 2) AS FN_CODIGO, SUBSTRING(A.CFPRO FROM 4 "
        "FOR 3) AS SFN_CODIGO, SUBSTRING(A.CFPRO FROM 8 FOR 4) AS PRG_CODIGO, "
        "'0'||SUBSTRING(A.CFPRO FROM 13 FOR 4) AS PRAT_CODIGO, SUBSTRING(A.CATEC FROM 1 FOR 1) "
        "AS CTEC_CODIGO, SUBSTRING(A.CATEC FROM 3 FOR 1) AS NDESP_CODIGO, SUBSTRING(A.CATEC "
        "FROM 5 FOR 2) AS MDAP_CODIGO, SUBSTRING(A.CATEC FROM 8 FOR 2) AS ELDE_CODIGO, "
        "SUBSTRING(A.CATEC FROM 11 FOR 2) AS SELDE_CODIGO, C.FONINDUSO AS DRIDS_CODIGO, "
        "C.FONGRUPO AS DRGRP_CODIGO, C.FONCODIGO AS DRESP_CODIGO, LPAD(COALESCE(C.FONRO, '0'), "
        "6, '0') AS DESTREC_CODIGO, '1' AS CONTD_NATUREZAVALOR, COALESCE(A.VALOR, 0) AS "
        "CONTD_VALOR FROM CONTRATOS_DOTACAO A INNER JOIN CONTRATOS CT ON CT.CODIGO = A.CONTRATO "
        "LEFT JOIN DESDIS C ON C.FICHA = A.FICHA" +
        kJuncaoAditivos;
    sql += periodo(run, params);
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        VerificaCONT_NumAditivo(run, q.AsString("CONT_NATUREZA"), true);
        // The resource source fields are taken from the row by fontesDaLinha, not from the
        // DRIDS/DRGRP/DRESP/DESTREC columns directly.
        const Fontes f = fontesDaLinha(q);
        arq.add({{"CONT_Numero", run.VarContNumero},
                 {"CONT_NumAditivo", run.VarContNumAdit},
                 {"CONT_Tipo", I(q["CONT_TIPO"])},
                 {"ORG_Codigo", q.AsString("ORG_CODIGO")},
                 {"UNOR_Codigo", unidade3(q.AsString("UNOR_CODIGO"))},
                 {"FN_Codigo", q.AsString("FN_CODIGO")},
                 {"SFN_Codigo", q.AsString("SFN_CODIGO")},
                 {"PRG_Codigo", q.AsString("PRG_CODIGO")},
                 {"PRAT_Numero", StrZero(5, q.AsString("PRAT_CODIGO"))},
                 {"CTEC_Codigo", q.AsString("CTEC_CODIGO")},
                 {"NDESP_Codigo", q.AsString("NDESP_CODIGO")},
                 {"MDAP_Codigo", q.AsString("MDAP_CODIGO")},
                 {"ELDE_Codigo", q.AsString("ELDE_CODIGO")},
                 {"SELDE_Codigo", q.AsString("SELDE_CODIGO")},
                 {"CONTD_NaturezaValor", "1"},
                 {"CONTD_Valor", V(q["CONTD_VALOR"])},
                 {"DRIDS_Codigo", f.iduso},
                 {"DRGRP_Codigo", f.grupo},
                 {"DRESP_Codigo", f.codigo},
                 {"DESTREC_CODIGO", f.destinacao}});
    }
    arq.fecha();
}

void PARALISACAO_RESCISAO_CONTRATO(ExportRun& run) {
    ArquivoXML arq(run, kParalisacao);
    if (!arq) return;
    fb::Params params;
    // Annulments of either kind (TIPOANU 1 or 2) are rescissions (2); anything else a
    // stoppage (1), whose deadline is DTPUBANU.
    std::string sql = "SELECT DISTINCT " + colunasContrato(run, params);
    sql +=
        ", SUBSTRING(CT.CODIGO FROM 1 FOR 4) AS CONTRATO, CT.DTANULA AS PRCONT_DATA, "
        "SUBSTRING(TRIM(TRAILING FROM CT.MOTIANU) FROM 1 FOR 120) AS PRCONT_MOTIVO, CASE WHEN "
        "CT.TIPOANU = '1' THEN "
        "'2' WHEN CT.TIPOANU = '2' THEN '2' ELSE '1' END AS PRCONT_TIPO, CT.DTPUBANU AS "
        "PRCONT_PRAZO FROM CONTRATOS CT WHERE ";
    // This file has no initial-load branch: only annulments dated in the month are read, whatever
    // the load.
    sql += noMes("CT.DTANULA", run, params);
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const int r = q.RecNo();
        VerificaCONT_NumAditivo(run, q.AsString("CONT_NATUREZA"), true);
        const std::string contrato = " (Contrato: " + run.VarContNumero + ")";
        std::string prazo;
        // Only a stoppage (type "1") sends and requires a deadline; a rescission goes out with
        // PRCONT_Prazo empty.
        if (StrZero(2, q.AsString("PRCONT_TIPO")) == "01") {
            prazo = D(q["PRCONT_PRAZO"]);
            if (Empty(q.AsString("PRCONT_PRAZO")))
                run.Log("Data de Prazo do Contrato não pode ser vazia" + contrato, kDicaAnula, r);
        }
        if (Empty(q.AsString("PRCONT_MOTIVO")))
            run.Log("Motivo de Rescisão/Paralisação do Contrato não pode ser vazio" + contrato,
                    kDicaAnula, r);
        arq.add({{"CONT_Numero", run.VarContNumero},
                 {"CONT_NumAditivo", run.VarContNumAdit},
                 {"CONT_Tipo", I(q["CONT_TIPO"])},
                 {"PRCONT_Data", D(q["PRCONT_DATA"])},
                 {"PRCONT_Tipo", q.AsString("PRCONT_TIPO")},
                 {"PRCONT_Motivo", q.AsString("PRCONT_MOTIVO")},
                 {"PRCONT_Prazo", prazo}});
    }
    arq.fecha();
}

void PUBLICACAO_CONTRATO(ExportRun& run) {
    ArquivoXML arq(run, kPublicacao);
    if (!arq) return;
    fb::Params params;
    // One row per publication of the month: the contract's as signed, and each amendment's
    // under its own number and nature (not the one in force, which would repeat a row).
    const std::string comuns =
        "CAST(CT.TIPOCO AS INTEGER) AS CONT_TIPO, '1' AS PCONT_TIPO, CT.VEICPUB AS "
        "PCONT_VEICCOMUNICACAO, ";
    // The contract's own publication: empty amendment number, nature '1', and DTPUBL as its date.
    std::string sql =
        "SELECT CT.EMPRESA, CT.CODIGO AS CONT_NUMERO, CT.ANO AS CONT_ANO, CAST('' AS "
        "VARCHAR(10)) AS CONT_NUMADITIVO, CAST('1' AS VARCHAR(2)) AS CONT_NATUREZA, " +
        comuns + "CAST(CT.DTPUBL AS DATE) AS PCONT_DATA FROM CONTRATOS CT WHERE ";
    sql += noMes("CT.DTPUBL", run, params);
    // Each amendment's publication carries its term as the amendment number and the first
    // character of TIPOHIST as its nature when that is 2 to 7, otherwise '99'. UNION, not UNION
    // ALL, drops rows that are equal in every column.
    sql +=
        " UNION SELECT CT.EMPRESA, CT.CODIGO, CT.ANO, CAST(CAD.TERMO AS VARCHAR(10)), CAST("
        "CASE WHEN SUBSTRING(CAD.TIPOHIST FROM 1 FOR 1) IN ('2','3','4','5','6','7') THEN "
        "SUBSTRING(CAD.TIPOHIST FROM 1 FOR 1) ELSE '99' END AS VARCHAR(2)), " +
        comuns +
        "CAST(CAD.DTPUBLICACAO AS DATE) FROM CONTRATOS CT INNER JOIN "
        "CONTRATOSADITAMENTO CAD ON CAD.CONTRATO = CT.CODIGO WHERE ";
    sql += noMes("CAD.DTPUBLICACAO", run, params);
    // Column 9 is PCONT_DATA, so the rows go out by entity, contract, year and amendment, then by
    // publication date.
    sql += " ORDER BY 1, 2, 3, 4, 9";
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const int r = q.RecNo();
        const std::string codigo = q.AsString("CONT_NUMERO");
        VerificaCONT_NumAditivo(run, q.AsString("CONT_NATUREZA"), true);
        // The name depends only on the contract code, so a contract and its amendments published
        // in the same month share one PDF name.
        run.VarArqPDF = "PCONT_" + run.Ano + run.Mes + "_" + StrZero(5, codigo) + ".PDF";
        pdfDoContratoAusente(run, arq, run.VarArqPDF, "Contrato n.º " + codigo, r);
        if (Empty(q.AsString("PCONT_VEICCOMUNICACAO")))
            run.Log(
                "Veículo de Publicação do Contrato não foi informado (Contrato n.º " + codigo + ")",
                std::string(kDicaContratos) + " > Aba Aditamentos", r);
        // The contract as signed was published on its own date, an amendment on its own.
        arq.add({{"CONT_Numero", run.VarContNumero},
                 {"CONT_NumAditivo", run.VarContNumAdit},
                 {"CONT_Tipo", I(q["CONT_TIPO"])},
                 {"PCONT_Data", D(q["PCONT_DATA"])},
                 {"PCONT_Tipo", q.AsString("PCONT_TIPO")},
                 {"PCONT_VeicComunicacao", q.AsString("PCONT_VEICCOMUNICACAO")},
                 {"PCONT_NomeArqPDF", run.VarArqPDF}});
    }
    arq.fecha();
}

namespace {

// `nome` inside `pasta`, or nothing when the name could reach another folder: a name read
// from the database is only ever a bare file name (no separator, drive or "..").
std::optional<fs::path> naPasta(const fs::path& pasta, std::string_view nome) {
    // Both checks must accept the name before any path is built. Either one refusing it gives no
    // path.
    if (!packet::isBareName(nome) || !accounting::nomeSimples(nome)) return std::nullopt;
    fs::path caminho = pasta / fs::path(std::string(nome));
    // The built path is tested again: its folder must be `pasta` itself and its last part the name
    // unchanged, so nothing that a path join could reinterpret gets through.
    if (caminho.parent_path() != pasta || caminho.filename() != fs::path(std::string(nome)))
        return std::nullopt;
    return caminho;
}

}  // namespace

void CONTRATO_ACOMPANHAMENTO(ExportRun& run) {
    ArquivoXML arq(run, kAcompanhamento);
    if (!arq) return;
    fb::Params params;
    std::string sql =
        "SELECT CT.EMPRESA, CT.CODIGO AS CONT_NUMERO, CT.ANO AS CONT_ANO, CAP.TERMO AS "
        "CONT_NUMADITIVO, CAST(CT.TIPOCO AS INTEGER) AS CONT_TIPO, CAP.DTLAN AS "
        "CONTAC_DATARELATORIO, CAP.ARQPDF AS CONTAC_NOMEARQPDF FROM CONTRATOSACOMPANHAMENTO CAP "
        "LEFT JOIN CONTRATOS CT ON CT.CODIGO = CAP.CONTRATO WHERE ";
    // Only the month's reports are read, ordered by contract, date and term. The LEFT JOIN keeps a
    // report even if its contract row is missing.
    sql += noMes("CAP.DTLAN", run, params) + " ORDER BY CAP.CONTRATO, CAP.DTLAN, CAP.TERMO";
    run.SQL(sql, true, params);
    // The reports' PDFs are kept in the accounting data folder's NOTAS.
    const fs::path notas =
        run.CdsGeral.RecordCount() ? fs::path(CaminhoDB("D")) / "NOTAS" : fs::path();
    const fs::path destino = run.outputFolder();
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const int r = q.RecNo();
        const std::string codigo = q.AsString("CONT_NUMERO");
        run.VarArqPDF = q.AsString("CONTAC_NOMEARQPDF");
        // A term starting with five zeros is sent as the contract itself (nature "1"); any other
        // term as an amendment ("2").
        const bool semAditivo = substrChars(q.AsString("CONT_NUMADITIVO"), 0, 5) == "00000";
        VerificaCONT_NumAditivo(run, semAditivo ? "1" : "2", true);
        const std::string foraDoLayout =
            "Nome do Arquivo PDF do Contrato de Acompanhamento não esta de acordo com o Layout "
            "do TCE-MT (Contrato Nº : " +
            codigo + ")";
        const std::optional<fs::path> alvo = naPasta(destino, run.VarArqPDF);
        const std::optional<fs::path> origem = naPasta(notas, run.VarArqPDF);
        // A non-empty name that either folder refuses gets the layout warning, and no copy is
        // tried.
        if (!Empty(run.VarArqPDF) && (!alvo || !origem)) {
            advertencia(run, foraDoLayout, kDicaAcompanhamento, r);
        } else if (!arq.pdfNaPasta(run.VarArqPDF)) {
            advertencia(run,
                        "Indicativo: Crie ou altere Arquivo " + run.VarArqPDF +
                            " confome solicitado pelo Aplic",
                        "Contrato n.º " + codigo, r);
        } else if (substrChars(run.VarArqPDF, 0, 6) != "CONTAC") {
            advertencia(run, foraDoLayout, kDicaAcompanhamento, r);
        } else if (const auto achado = packet::findFileNoCase(notas, run.VarArqPDF); !achado) {
            advertencia(
                run,
                "Não foi encontrado no Caminho \"" + origem->string() +
                    "\" o Arquivo PDF do Acompanhamento do Contrato. (Contrato Nº: " + codigo + ")",
                kDicaAcompanhamento, r);
        } else {
            // The copy in NOTAS replaces the one in the output folder, whatever its case.
            const fs::path copia = packet::findFileNoCase(destino, run.VarArqPDF).value_or(*alvo);
            // A failed copy is only a warning. In every branch of this chain the record is still
            // added below with the name as read.
            if (!CopiandoArquivo(*achado, copia, false))
                advertencia(run,
                            "Não foi possível copiar o Arquivo PDF do Acompanhamento do Contrato "
                            "\"" +
                                achado->string() + "\" para \"" + copia.string() +
                                "\". (Contrato Nº: " + codigo + ")",
                            kDicaAcompanhamento, r);
        }
        arq.add({{"CONT_Numero", run.VarContNumero},
                 {"CONT_NumAditivo", run.VarContNumAdit},
                 {"CONT_Tipo", I(q["CONT_TIPO"])},
                 {"CONTAC_DataRelatorio", D(q["CONTAC_DATARELATORIO"])},
                 {"CONTAC_NomeArqPDF", run.VarArqPDF}});
    }
    arq.fecha();
}

void registerContrato() {
    // call_once makes repeated or concurrent calls register the exporters only the first time;
    // later calls return without touching the registry.
    static std::once_flag once;
    std::call_once(once, [] {
        // Each name is the key the engine looks the exporter up by, in the order listed here.
        for (auto [name, exporter] : {
                 std::pair{"CONTRATADO", &CONTRATADO},
                 std::pair{"CONTRATADO_CERTIDAO", &CONTRATADO_CERTIDAO},
                 std::pair{"CONTRATO", &CONTRATO},
                 std::pair{"CONTRATO_APOSTILAMENTO", &CONTRATO_APOSTILAMENTO},
                 std::pair{"CONTRATO_DOTACAO", &CONTRATO_DOTACAO},
                 std::pair{"PARALISACAO_RESCISAO_CONTRATO", &PARALISACAO_RESCISAO_CONTRATO},
                 std::pair{"PUBLICACAO_CONTRATO", &PUBLICACAO_CONTRATO},
                 std::pair{"CONTRATO_ACOMPANHAMENTO", &CONTRATO_ACOMPANHAMENTO},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::procurement
