/*
 * Builds the monthly XML files for commitments and their cancellations, liquidations with their
 * items and invoices, and payments with their documents and links to liquidations. Each exporter
 * opens an ArquivoXML on a layout registered during static initialisation and runs one query bound
 * to the month's parameters from periodoDoMes. It then walks run.CdsGeral, logging a row's
 * problems without skipping the row, adds each row and closes with fecha. Where a check would need
 * a query per row, ChecaLiquidacao reads the whole month once into hash sets and a map keyed by
 * chave. The exported helpers keep account filters and number formats that other files reuse.
 */
#include "export/accounting/empenho.h"

#include <charconv>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/config.h"
#include "data/errors.h"
#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "export/accounting/aditivos.h"
#include "export/accounting/banco_contabil.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"

namespace aplicmt::accounting {

namespace fs = std::filesystem;
using engine::registerLayout;

namespace {

// clang-format off
const Layout& kEmpenho = registerLayout("EMPENHO.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("FN_Codigo", 2),
    Column::text("SFN_Codigo", 3),
    Column::text("PRG_Codigo", 4),
    Column::text("PRAT_Numero", 5),
    Column::text("CTEC_Codigo", 1),
    Column::text("NDESP_Codigo", 1),
    Column::text("MDAP_Codigo", 2),
    Column::text("ELDE_Codigo", 2),
    Column::text("SELDE_Codigo", 2),
    Column::text("EMP_BenefAssistenciaSocial", 1),
    Column::text("EMP_Data", 10),
    Column::text("EMP_Tipo", 1),
    Column::text("EMP_Valor", 17),
    Column::text("EMP_Descricao", 255),
    Column::text("EMP_CompraDiretaProcesso", 1),
    Column::text("CG_Identificacao", 20),
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::integer("EMP_InstrumentoContrato"),
    Column::text("CONC_Numero", 16),
    Column::integer("CONC_Tipo"),
    Column::text("CONT_Numero", 16),
    Column::text("CONT_NumAditivo", 16),
    Column::integer("CONT_Tipo"),
    Column::text("CONV_Numero", 16),
    Column::text("CONV_NumAditivo", 16),
    Column::integer("EMP_TipoDespesaRPPS"),
    Column::integer("EMP_TipoServicoEngenharia"),
    Column::integer("EMP_FundamentoCompraDireta"),
    Column::text("DRIDS_Codigo", 1),
    Column::text("DRGRP_Codigo", 1),
    Column::text("DRESP_Codigo", 2),
    Column::text("DESTREC_CODIGO", 6),
});

const Layout& kEmpenhoSubfuncao = registerLayout("EMPENHO_SUBFUNCAO.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("EMPS_Tipo", 1),
    Column::text("EMPS_Valor", 17),
});

const Layout& kEmpenhoObraProjeto = registerLayout("EMPENHO_OBRA_PROJETO.XML", {
    Column::integer("EMPOP_Tipo"),
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("EMPOP_Codigo", 20),
});

const Layout& kAnulacaoEmpenho = registerLayout("ANULACAO_EMPENHO.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("ANUL_NumNotaAnulacao", 11),
    Column::text("ANUL_Data", 10),
    Column::text("ANUL_Valor", 17),
    Column::text("ANUL_Motivo", 120),
    Column::integer("ANUL_CodigoMotivo"),
    Column::text("ANUL_NumProcessoTCE", 14),
});

// EMP_Numero and LIQ_Numero are written through numeroAno: StrZero with 6, a slash, and a year.
const Layout& kLiquidacaoEmpenho = registerLayout("LIQUIDACAO_EMPENHO.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("LIQ_Numero", 11),
    Column::text("LIQ_Data", 10),
    Column::text("LIQ_Valor", 17),
    Column::text("PESS_Matricula", 10),
    Column::integer("LIQ_TipoDocumentoHabil"),
    Column::text("CONV_Numero", 16),
    Column::text("CONV_NumAditivo", 16),
    Column::text("LIQ_DataExigibilidade", 10),
});

const Layout& kItemLiquidacaoEmpenho = registerLayout("ITEM_LIQUIDACAO_EMPENHO.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("LIQ_Numero", 11),
    Column::text("ELDE_Codigo", 2),
    Column::text("SELDE_Codigo", 2),
    Column::text("DELDE_Codigo", 2),
    Column::text("ILIQ_TipoLancamento", 1),
    Column::text("ILIQ_Data", 10),
    Column::text("ILIQ_Quantidade", 13),
    Column::text("ILIQ_UnidadeMedida", 2),
    Column::text("ILIQ_Valor", 17),
    Column::integer("ILIQ_TipoServicoEngenharia"),
});

const Layout& kNotaFiscal = registerLayout("NOTA_FISCAL.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("LIQ_Numero", 11),
    Column::text("CG_Identificacao", 20),
    Column::text("NTFSC_Serie", 3),
    Column::text("NTFSC_Numero", 10),
    Column::integer("NTFSC_Modelo"),
    Column::text("NTFSC_NumeroNFE", 44),
    Column::text("NTFSC_NumComprovanteSEFAZMT", 9),
    Column::text("NTFSC_DataNota", 10),
    Column::text("NTFSC_ValorNota", 17),
    Column::text("NTFSC_ValorLiquido", 17),
    Column::text("NTFSC_ValorDesconto", 17),
    Column::text("NTFSC_Objeto", 255),
    Column::text("NTFSC_CodVerificacaoNFISS", 20),
    Column::text("NTFSC_NomeArqPDF", 22),
});

const Layout& kAnulacaoLiquidacaoEmpenho = registerLayout("ANULACAO_LIQUIDACAO_EMPENHO.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("LIQ_Numero", 11),
    Column::text("ANUL_NumNotaAnulacao", 11),
    Column::text("ANUL_Data", 10),
    Column::text("ANUL_Valor", 17),
    Column::text("ANUL_Motivo", 120),
});

const Layout& kPagamentoEmpenho = registerLayout("PAGAMENTO_EMPENHO.XML", {
    Column::text("PGTO_Numero", 11),
    Column::text("PGTO_Data", 10),
    Column::text("PGTO_Valor", 17),
    Column::text("CONV_Numero", 16),
    Column::text("CONV_NumAditivo", 16),
});

// This file's PGTODOC_Valor is rewritten in place when a document repeats within one payment.
const Layout& kPagamentoEmpenhoDocumento = registerLayout("PAGAMENTO_EMPENHO_DOCUMENTO.XML", {
    Column::text("PGTODOC_NumDocumento", 20),
    Column::text("PGTODOC_TipoDocumento", 1),
    Column::text("PGTO_Numero", 11),
    Column::text("PGTODOC_Valor", 17),
    Column::text("BCO_Codigo", 3),
    Column::text("AGN_Codigo", 10),
    Column::text("CCBCO_Numero", 16),
    Column::text("CCBCO_Tipo", 1),
    Column::text("BCO_CodigoCredor", 3),
    Column::text("AGN_CodigoCredor", 10),
    Column::text("CCBCO_NumeroCredor", 16),
    Column::text("CCBCO_TipoCredor", 1),
});

const Layout& kPagamentoEmpenhoLiquidacao = registerLayout("PAGAMENTO_EMPENHO_LIQUIDACAO.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("EMP_Numero", 11),
    Column::text("LIQ_Numero", 11),
    Column::text("PGTO_Numero", 11),
    Column::text("PGTO_JustificativaForaOrdem", 255),
});

const Layout& kAnulacaoPagamentoEmpenho = registerLayout("ANULACAO_PAGAMENTO_EMPENHO.XML", {
    Column::text("PGTO_Numero", 11),
    Column::text("ANUL_NumNotaAnulacao", 11),
    Column::text("ANUL_Data", 10),
    Column::text("ANUL_Valor", 17),
    Column::text("ANUL_Motivo", 120),
});
// clang-format on

const char* const kDicaEmpenho = "Módulo Contas > Despesa > 1 - Empenho";
const char* const kDicaNota = "Módulo Contas > Despesa > Liquidação > Numero das Notas Fiscais";

// The month's two parameters twice, for a union of two selects of the month.
fb::Params doisPeriodos(const ExportRun& run) {
    // Each half of a UNION ALL has its own noPeriodo, so the month's parameters are needed once
    // per half, the first half's before the second's.
    fb::Params p = periodoDoMes(run);
    const fb::Params segundo = periodoDoMes(run);
    p.insert(p.end(), segundo.begin(), segundo.end());
    return p;
}

// A bound value compared as a whole number, or -1 when the text is not one.
int64_t numeroOuMenosUm(std::string_view texto) {
    // Trimmed first, then the whole text must parse: " 04" gives 4, while "4a" and "" give -1, so
    // a non-number never equals the 4 it is compared with.
    const std::string t = AllTrim(texto);
    int64_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return t.empty() || ec != std::errc() || p != t.data() + t.size() ? -1 : v;
}

// Keys of the look-ups that replace a query per row: the values joined by a separator no
// code holds.
std::string chave(std::initializer_list<std::string_view> partes) {
    // Each part is followed by the unit separator 0x1f, so {"1","23"} and {"12","3"} give
    // different keys.
    std::string k;
    for (std::string_view p : partes) {
        k.append(p);
        k.push_back('\x1f');
    }
    return k;
}
// Takes the first n columns in order and joins them exactly as chave does, so a key built from a
// fetched row equals one built from the same values with chave.
std::string chaveDaLinha(const fb::Row& r, size_t n) {
    std::string k;
    for (size_t i = 0; i < n; ++i) {
        k += r[i].asString();
        k.push_back('\x1f');
    }
    return k;
}

// The liquidation's document kind, by the commitment's element and the document text.
std::string tipoDocumentoSQL(std::string_view elemento, std::string_view doc) {
    // Elements in the list get '1' when the text holds NOTA FISCAL, else '2' for RECIBO, else '4';
    // other elements give NULL. NOTA FISCAL is tested first, so a text holding both words gets
    // '1'. For example, element '39' with 'RECIBO' gives '2', and element '11' gives NULL.
    const std::string e(elemento), d(doc);
    return "CASE WHEN " + e +
           " IN ('30','32','35','36','37','38','39','51','52','62') THEN CASE WHEN " + d +
           " LIKE '%NOTA FISCAL%' THEN '1' WHEN " + d + " LIKE '%RECIBO%' THEN '2' ELSE '4' END " +
           "ELSE NULL END";
}



// The sub-commitment S has a payment that stands: the accounting system's paid values say so.
const char* const kPago =
    "S.PKEMP IS NOT NULL AND EXISTS (SELECT 1 FROM VIEWVAPAG V WHERE V.PKEMP = S.PKEMP AND "
    "V.NUMSUB = S.NUMSUB)";

// The answers of the receipt check, the invoice check and VerificaDataPagamento for the month's
// liquidations, read in one query per file and looked up by the row's own entity: a receipt
// with a payment made, an invoice liquidation with its invoice, and the payment order of a
// liquidation of elements 35, 36 and 39 (the earliest one).
class ChecaLiquidacao {
  public:
    // Needs run.SQL to have run first, because the early return reads run.CdsGeral's count. It
    // also keeps run by reference, so it must not outlive it.
    explicit ChecaLiquidacao(ExportRun& run) : run_(run) {
        // Nothing to look up for a file without liquidations (run.SQL has run).
        if (run.CdsGeral.RecordCount() == 0) return;
        // The parameters for the single noPeriodo in this text.
        const fb::Params params = periodoDoMes(run);
        // Column positions matter: 0–4 (entity, organ, unit, commitment, sub-number) form the
        // keys, 5 is the document kind, 6–8 are the three flags, and 9 is the payment order's
        // date. The ORDER BY puts the earliest order first and orders without a date last.
        const std::string sql =
            "SELECT D.EMPRESA, D.ORGAO, D.UNIDADE, C.NEMPG, B.NUMSUB, " +
            tipoDocumentoSQL("C.ELEMENTO", "B.DOC") +
            " AS TIPODOC, CASE WHEN B.DOC LIKE '%NOTA FISCAL%' AND B.VADEM > 0 AND EXISTS "
            "(SELECT 1 FROM NOTA A WHERE A.PKEMP = B.PKEMP AND A.NUMSUB = B.NUMSUB AND A.NOTA <> "
            "'000000000000') THEN 1 ELSE 0 END AS TEM_NOTA, CASE WHEN B.DOC LIKE '%RECIBO%' AND " +
            contasDeRecibo("C.BALCO_TCE") +
            " AND " + kPago +
            " THEN 1 ELSE 0 END AS RECIBO_PAGO, CASE WHEN E.CODIF IS NOT NULL AND " +
            balcoContem("C.BALCO_TCE", {"3339035", "3339036", "3339039"}) + " AND " + kPago +
            " THEN 1 ELSE 0 END AS COM_ORDEM, O.DATAE AS DATAPAG FROM VIEWLIQ B INNER JOIN DESPES "
            "C ON C.PKEMP = B.PKEMP INNER JOIN DESDIS D ON D.FICHA = C.FICHA LEFT JOIN DESFOR E "
            "ON E.CODIF = C.CODIF LEFT JOIN DESSUB S ON S.PKEMP = B.PKEMP AND S.NUMLIQ = B.NUMSUB "
            "LEFT JOIN SUBORD SO ON SO.PKEMP = S.PKEMP AND SO.NUMSUB = S.NUMSUB LEFT JOIN ORDPAG O "
            "ON O.ORDPG = SO.ORDPG WHERE " +
            noPeriodo("B.DATAE") +
            " AND D.EXTRA = 'N' AND "
            "(B.DOC LIKE '%RECIBO%' OR B.DOC LIKE '%NOTA FISCAL%') ORDER BY O.DATAE NULLS LAST, "
            "O.ORDPG";
        // The look-up is one of the file's queries: the run's observer sees it as such.
        run.observer().queryOpened(sql, params);
        // Read through its own transaction and cursor rather than run.SQL, whose result is the
        // file's rows in run.CdsGeral.
        fb::Transaction tx = run.db().Conexao().begin();
        for (fb::Cursor c = tx.open(sql, params); c.next();) {
            const fb::Row& r = c.row();
            // A liquidation with several sub-commitments appears once per sub-commitment; the sets
            // keep a single key however often it repeats.
            if (r[6].asInt()) comNota_.insert(chaveDaLinha(r, 5));
            if (r[7].asInt()) recibosPagos_.insert(chaveDaLinha(r, 5));
            // try_emplace keeps the first order seen for a key, which under the ORDER BY above is
            // the earliest dated one. This key leaves out organ and unit, unlike the sets' keys.
            if (r[8].asInt())
                ordens_.try_emplace(chave({r[0].asString(), r[3].asString(), r[4].asString()}),
                                    Ordem{r[9].asString(), r[5].asString()});
        }
    }

    // k must be built with chave from entity, organ, unit, commitment and sub-number, in that
    // order, to match chaveDaLinha's five columns.
    bool reciboPago(const std::string& k) const { return recibosPagos_.count(k) != 0; }
    bool temNota(const std::string& k) const { return comNota_.count(k) != 0; }

    // A liquidation on a receipt is paid on its own date.
    void VerificaDataPagamento(std::string_view empresa, const std::string& EMP_NUMERO,
                               const std::string& LIQ_NUMERO, const std::string& LIQ_DATA) {
        // Only liquidations of elements 35, 36 or 39 with a supplier and a standing payment have
        // an entry; any other liquidation returns at once.
        auto it = ordens_.find(chave({empresa, EMP_NUMERO, LIQ_NUMERO}));
        // Only receipt liquidations, kind "2", are checked.
        if (it == ordens_.end() || it->second.tipoDoc != "2") return;
        // The dates are compared as the text each side was read as.
        if (it->second.data == LIQ_DATA) return;
        // Sets the run's warning flag as well as logging, against the row run_.CdsGeral is on.
        run_.Advertencia = true;
        run_.Log(
            "ADVERTÊNCIA: Para Liquidação de RECIBOS a Data precisa ser a mesma data da "
            "Liquidação.",
            "Módulo Contas > Ordem de Pagamento > Empenho: '" + EMP_NUMERO + "'",
            run_.CdsGeral.RecNo());
    }

  private:
    // data is the payment order's date (column 9) and tipoDoc the document kind (column 5);
    // Ordem{...} fills them in that order.
    struct Ordem {
        std::string data, tipoDoc;
    };
    ExportRun& run_;
    // Keyed by five-value chave strings; a key's presence means the flag was 1 for that
    // liquidation.
    std::unordered_set<std::string> recibosPagos_, comNota_;
    // Keyed by entity, commitment and sub-number only.
    std::unordered_map<std::string, Ordem> ordens_;
};

}  // namespace

// Builds "(col LIKE '%a%' OR col LIKE '%b%')" from the list. Each account matches anywhere in the
// column's text, and the parentheses keep the ORs together when ANDed with other filters.
std::string balcoContem(std::string_view coluna, std::initializer_list<const char*> contas) {
    std::string s = "(";
    bool primeiro = true;
    for (const char* c : contas) {
        s += std::string(primeiro ? "" : " OR ") + std::string(coluna) + " LIKE '%" + c + "%'";
        primeiro = false;
    }
    return s + ")";
}

std::string contasDeRecibo(std::string_view coluna) {
    // The ten accounts a receipt may be charged to; ChecaLiquidacao and RECIBO_PAGTO_EVENTUAL both
    // filter on them.
    return balcoContem(coluna, {"3339030", "3339032", "3339035", "3339036", "3339037", "3339038",
                                "3339039", "3339051", "3339052", "3339062"});
}

std::string orgCodigo(std::string_view orgao) {
    // The first two characters of the organ, e.g. "0203" gives "02".
    return substrChars(orgao, 0, 2);
}
std::string unorCodigo(std::string_view unidade) {
    return unidade3(unidade);
}
std::string numeroAno(std::string_view numero, std::string_view ano) {
    // For number "45", the result is StrZero(6, "45"), then "/", then the year text. Commitment,
    // liquidation, payment and cancellation numbers are all written this way.
    return StrZero(6, numero) + "/" + std::string(ano);
}
std::string orgCodigoDaLinha(const QueryResult& q) {
    return orgCodigo(q.AsString("ORG_CODIGO"));
}
std::string unorCodigo(const QueryResult& q) {
    return unorCodigo(q.AsString("UNOR_CODIGO"));
}
// ano names the query's year column; callers whose query calls it ANOEMP pass that name.
std::string EMP_Numero(const QueryResult& q, std::string_view ano) {
    return numeroAno(q.AsString("EMP_NUMERO"), q.AsString(ano));
}
std::string LIQ_Numero(const QueryResult& q, std::string_view ano) {
    return numeroAno(q.AsString("LIQ_NUMERO"), q.AsString(ano));
}
std::string PGTO_Numero(const QueryResult& q, std::string_view ano) {
    return numeroAno(q.AsString("PGTO_NUMERO"), q.AsString(ano));
}

void EMPENHO(ExportRun& run) {
    ArquivoXML arq(run, kEmpenho);
    if (!arq) return;
    fb::Params params;
    // Built in pieces because PreparaSQL_CONT_NUMADITIVO and PreparaSQL_CONV_NUMADITIVO take
    // params and return text, and their placeholders come before noPeriodo's.
    std::string sql =
        "SELECT B.EMPRESA, A.CODOBRA, SUBSTRING(B.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, B.UNIDADE AS "
        "UNOR_CODIGO, A.NEMPG AS EMP_NUMERO, EXTRACT(YEAR FROM A.DATAE) AS ANOEMPENHO, B.FUNCAO "
        "AS FN_CODIGO, B.SUBFUNCAO AS SFN_CODIGO, B.PROGRAMA AS PRG_CODIGO, B.PROJATIV AS "
        "PRAT_NUMERO, A.CATEGORIA AS CTEC_CODIGO, A.GRUPO AS NDESP_CODIGO, A.MODALIDADE AS "
        "MDAP_CODIGO, A.ELEMENTO AS ELDE_CODIGO, A.DESDOBRO AS SELDE_CODIGO, B.FONINDUSO AS "
        "DRIDS_CODIGO, B.FONGRUPO AS DRGRP_CODIGO, B.FONCODIGO AS DRESP_CODIGO, "
        "LPAD(COALESCE(B.FONRO, '0'), 6, '0') AS DESTREC_CODIGO, A.DATAE AS EMP_DATA, A.VADEM AS "
        "EMP_VALOR, CAST(SUBSTRING(TRIM(TRAILING FROM A.PRODU) FROM 1 FOR 255) AS VARCHAR(255)) "
        "AS EMP_DESCRICAO, "
        "C.INSMF AS CG_IDENTIFICACAO, A.CONTRATO AS CONT_NUMERO, CT.ANO AS CONT_ANO, ";
    sql += PreparaSQL_CONT_NUMADITIVO(run, params);
    sql +=
        "CAST(CT.TIPOCO AS INTEGER) AS CONT_TIPO, CV.NUMCONV AS CONV_NUMERO, CV.ANO AS "
        "ANOCONVENIO, ";
    sql += PreparaSQL_CONV_NUMADITIVO(run, params);
    sql +=
        "A.TCEMT_TIPOENG AS EMP_TIPOSERVICOENGENHARIA, "
        "CASE WHEN A.TPEM = 'ES' THEN '1' WHEN A.TPEM = 'GL' THEN '2' ELSE '3' END AS EMP_TIPO, "
        "CASE WHEN SUBSTRING(A.CATEC FROM 1 FOR 3) = '3.1' THEN 'S' "
        "WHEN SUBSTRING(A.LICIT FROM 1 FOR 1) = '' THEN 'S' "
        "WHEN A.LICIT IS NULL OR A.LICIT LIKE 'DISPENSA%' THEN 'S' "
        "WHEN A.LICIT LIKE 'INEX%' THEN 'S' WHEN A.ELEMENTO = '11' THEN 'S' ELSE 'N' END AS "
        "EMP_COMPRADIRETAPROCESSO, "
        "COALESCE(A.TIPO_FUNDMT, CASE WHEN SUBSTRING(A.CATEC FROM 1 FOR 3) = '3.1' THEN '2' "
        "WHEN SUBSTRING(A.LICIT FROM 1 FOR 1) = '' THEN '2' "
        "WHEN A.LICIT IS NULL OR A.LICIT LIKE '%24%' THEN '3' "
        "WHEN A.LICIT LIKE 'DISPENSA%' THEN '2' WHEN A.LICIT LIKE 'INEX%' THEN '2' "
        "WHEN A.ELEMENTO = '11' THEN '2' WHEN A.LICIT LIKE 'OUTRO NÃO APLICAVEL%' THEN '2' "
        "ELSE '1' END) AS EMP_FUNDAMENTOCOMPRADIRETA, "
        "CASE WHEN A.PROCLIC IS NULL THEN NULL "
        "WHEN (SELECT CADCLI.TCEMT_NUMLIC FROM CADCLI) = 'M' THEN "
        "'0000000'||SUBSTRING(A.NUMLICMOD FROM 1 FOR 5)||'20'||SUBSTRING(A.NUMLICMOD FROM 6 FOR 2) "
        "ELSE '00000'||SUBSTRING(A.PROCLIC FROM 1 FOR 6)||'/20'||SUBSTRING(A.PROCLIC FROM 8 FOR 2) "
        "END AS PLIC_NUMERO, "
        "CASE WHEN G.ESPECIETCE IS NOT NULL THEN G.ESPECIETCE "
        "WHEN A.LICIT = 'MAT / SERV - CONVITE' THEN '01' WHEN A.LICIT = 'OBRA CONVITE' THEN '02' "
        "WHEN A.LICIT = 'MAT / SERV - TOMADA' THEN '03' WHEN A.LICIT = 'OBRA TOMADA' THEN '04' "
        "WHEN A.LICIT = 'MAT / SERV - CONCORRENCIA' THEN '05' "
        "WHEN A.LICIT = 'OBRA CONCORRENCIA' THEN '06' WHEN A.LICIT LIKE 'LEIL%' THEN '07' "
        "WHEN A.LICIT LIKE 'DISPENSA%' THEN '08' WHEN A.LICIT LIKE 'INEX%' THEN '09' "
        "WHEN A.LICIT = 'PREGÃO PRESENCIAL' THEN '12' WHEN A.LICIT = 'PREGÃO ELETRÔNICO' THEN '13' "
        "ELSE '08' END AS MLIC_CODIGO, "
        "CASE WHEN A.CONTRATO IS NOT NULL OR SUBSTRING(A.CONTRATO FROM 1 FOR 1) <> '' THEN '1' "
        "ELSE '3' END AS EMP_INSTRUMENTOCONTRATO "
        "FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN DESFOR C ON C.CODIF = "
        "A.CODIF LEFT JOIN CONTRATOS CT ON CT.CODIGO = A.CONTRATO LEFT JOIN CADCONV CV ON "
        "CV.CONVENIO = A.CONVENIO LEFT JOIN CADOBRA F ON F.NUMERO = A.CODOBRA LEFT JOIN "
        "CADLICITACAO I ON I.NLICITACAO = CT.NUMLIC LEFT JOIN CADLIC G ON G.NUMLIC = I.NUMLIC "
        "WHERE B.EXTRA = 'N' AND A.TPEM NOT IN ('RD','AN') AND " +
        noPeriodo("A.DATAE") + " AND A.VADEM > 0 ORDER BY A.NEMPG, A.DATAE ASC";
    // Appended last because noPeriodo's placeholders are the last in the text, and binding follows
    // text order.
    for (Value& v : periodoDoMes(run)) params.push_back(std::move(v));
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string numero = q.AsString("EMP_NUMERO");
        // Cleared per row because VerificaCONT_NumAditivo is called only for instrument "1";
        // otherwise a row with no contract would write the previous row's contract.
        run.VarContNumero.clear();
        run.VarContNumAdit.clear();
        // Masked once here and written as CG_Identificacao.
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        // This call leaves run.VarConvNumero set, and it is written below as CONV_Numero.
        const std::string convAditivo =
            VerificaCONV_NumAditivo(run, q.AsString("CONV_NATUREZA"), false);
        if (q.AsString("EMP_INSTRUMENTOCONTRATO") == "1")
            VerificaCONT_NumAditivo(run, q.AsString("CONT_NATUREZA"), true);
        if (Empty(q.AsString("EMP_DESCRICAO")))
            run.Log("Histórico do Empenho não Informado (Empenho: " + numero + ")", kDicaEmpenho,
                    q.RecNo());
        // Function "08" rows are marked "2"; every other function leaves the field empty.
        const std::string assistencia = q.AsString("FN_CODIGO") == "08" ? "2" : "";
        const std::string fundamento = AllTrim(q.AsString("EMP_FUNDAMENTOCOMPRADIRETA"));
        // Checked after AllTrim, so a blank value counts as empty.
        if (fundamento.empty() || fundamento == "0")
            run.Log("Tipo do Fundamento de Compra Direta \"" + fundamento +
                        "\" do Empenho não Informado ou esta inválida. (Empenho: " + numero + ")",
                    kDicaEmpenho, q.RecNo());
        // For fundamentos "0", "1" and "2" the process flag is left empty; for any other, its
        // first character is written, e.g. "3" with 'S' gives "S".
        const std::string compraDireta =
            fundamento == "0" || fundamento == "1" || fundamento == "2"
                ? std::string()
                : substrChars(q.AsString("EMP_COMPRADIRETAPROCESSO"), 0, 1);
        // A warning rather than a plain log, since Advertencia is set; for example, fundamento "1"
        // with no PLIC_NUMERO.
        if ((fundamento == "1" || compraDireta == "S") && Empty(q.AsString("PLIC_NUMERO"))) {
            run.Advertencia = true;
            run.Log(
                "Número da Licitação do Empenho é Obrigatório informar quando "
                "EMP_FundamentoCompraDireta = \"1\" ou EMP_CompraDiretaProcesso = \"S\" "
                "(Empenho: " +
                    numero + ") ",
                std::string(kDicaEmpenho) + " ", q.RecNo());
        }
        std::string plic, mlic;
        // The bid number and mode are dropped when fundamento is "2" or the process flag is "N".
        // Fundamento "1" keeps them, as does "3" with "S".
        if (fundamento != "2" && compraDireta != "N") {
            plic = q.AsString("PLIC_NUMERO");
            mlic = StrZero(2, q.AsString("MLIC_CODIGO"));
        }
        if (!Empty(q.AsString("CONT_NUMERO")) && Empty(q.AsString("CONT_TIPO")))
            run.Log("Tipo do Contrato do Empenho não Informado (Empenho: " + numero + ")",
                    kDicaEmpenho, q.RecNo());
        const std::string elemento = q.AsString("ELDE_CODIGO");
        // Both parts are padded to two places, so element "36" with sub-element "6" gives "3606".
        const std::string elementoSub =
            StrZero(2, elemento) + StrZero(2, q.AsString("SELDE_CODIGO"));
        std::string engenharia;
        // The element is compared as read, while the pairs use the padded form.
        if (elemento == "51" || elementoSub == "3606" || elementoSub == "3622" ||
            elementoSub == "3905" || elementoSub == "3916" || elementoSub == "3921")
            engenharia = Ret("S", q.AsString("EMP_TIPOSERVICOENGENHARIA"), 2);
        // CONT_Tipo is written only when the contract check left a number in run.VarContNumero.
        const std::string contTipo = run.VarContNumero.empty() ? std::string() : I(q["CONT_TIPO"]);
        const Fontes f = fontesDaLinha(q);
        // EMP_InstrumentoContrato follows run.VarContNumero, not the query's
        // EMP_INSTRUMENTOCONTRATO column.
        arq.add({{"ORG_Codigo", orgCodigoDaLinha(q)},
                 {"UNOR_Codigo", unorCodigo(q)},
                 {"EMP_Numero", EMP_Numero(q)},
                 {"FN_Codigo", q.AsString("FN_CODIGO")},
                 {"SFN_Codigo", q.AsString("SFN_CODIGO")},
                 {"PRG_Codigo", q.AsString("PRG_CODIGO")},
                 {"PRAT_Numero", StrZero(5, q.AsString("PRAT_NUMERO"))},
                 {"CTEC_Codigo", q.AsString("CTEC_CODIGO")},
                 {"NDESP_Codigo", q.AsString("NDESP_CODIGO")},
                 {"MDAP_Codigo", q.AsString("MDAP_CODIGO")},
                 {"ELDE_Codigo", elemento},
                 {"SELDE_Codigo", q.AsString("SELDE_CODIGO")},
                 {"EMP_BenefAssistenciaSocial", assistencia},
                 {"EMP_Data", D(q.FieldByName("EMP_DATA"))},
                 {"EMP_Tipo", q.AsString("EMP_TIPO")},
                 {"EMP_Valor", V(q.FieldByName("EMP_VALOR"))},
                 {"EMP_Descricao", q.AsString("EMP_DESCRICAO")},
                 {"EMP_CompraDiretaProcesso", compraDireta},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"PLIC_Numero", plic},
                 {"MLIC_Codigo", mlic},
                 {"EMP_InstrumentoContrato", run.VarContNumero.empty() ? "3" : "1"},
                 {"CONT_Numero", run.VarContNumero},
                 {"CONT_NumAditivo", run.VarContNumAdit},
                 {"CONT_Tipo", contTipo},
                 {"CONV_Numero", run.VarConvNumero},
                 {"CONV_NumAditivo", convAditivo},
                 {"EMP_TipoServicoEngenharia", engenharia},
                 {"EMP_FundamentoCompraDireta", I(q["EMP_FUNDAMENTOCOMPRADIRETA"])},
                 {"DRIDS_Codigo", f.iduso},
                 {"DRGRP_Codigo", f.grupo},
                 {"DRESP_Codigo", f.codigo},
                 {"DESTREC_CODIGO", f.destinacao}});
    }
    arq.fecha();
}

void EMPENHO_SUBFUNCAO(ExportRun& run) {
    ArquivoXML arq(run, kEmpenhoSubfuncao);
    if (!arq) return;
    // Only subfunctions 366 and 367. EMPS_TIPO is '1' for type EF, '3' for 367 with EI, and '2'
    // otherwise.
    run.SQL(
        "SELECT B.EMPRESA, SUBSTRING(B.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, B.UNIDADE AS "
        "UNOR_CODIGO, A.NEMPG AS EMP_NUMERO, EXTRACT(YEAR FROM A.DATAE) AS ANOEMPENHO, CASE "
        "WHEN B.TIPO = 'EF' THEN '1' WHEN B.SUBFUNCAO = '367' AND B.TIPO = 'EI' THEN '3' "
        "ELSE '2' END AS EMPS_TIPO, A.VADEM AS EMPS_VALOR FROM DESPES A INNER JOIN DESDIS B "
        "ON B.FICHA = A.FICHA WHERE B.SUBFUNCAO IN ('366','367') AND " +
            noPeriodo("A.DATAE"),
        true, periodoDoMes(run));
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"ORG_Codigo", orgCodigoDaLinha(q)},
                 {"UNOR_Codigo", unorCodigo(q)},
                 {"EMP_Numero", EMP_Numero(q)},
                 {"EMPS_Tipo", q.AsString("EMPS_TIPO")},
                 {"EMPS_Valor", V(q.FieldByName("EMPS_VALOR"))}});
    arq.fecha();
}

void EMPENHO_OBRA_PROJETO(ExportRun& run) {
    ArquivoXML arq(run, kEmpenhoObraProjeto);
    if (!arq) return;
    // '0' is prefixed to the unit before unidade3 is applied below. TCEMT_TIPOENG '03' gives type
    // 2 and anything else type 1. ORG_CODIGO is already cut to two characters here and is written
    // as read.
    run.SQL(
        "SELECT B.EMPRESA, CASE WHEN A.TCEMT_TIPOENG = '03' THEN '2' ELSE '1' END AS "
        "EMPOP_TIPO, SUBSTRING(B.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, '0'||B.UNIDADE AS "
        "UNOR_CODIGO, A.NEMPG AS EMP_NUMERO, EXTRACT(YEAR FROM A.DATAE) AS ANOEMPENHO, "
        "A.TCEMT_CODGOBRAS AS EMPOP_CODIGO FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = "
        "A.FICHA WHERE (A.TCEMT_TIPOENG IS NOT NULL OR SUBSTRING(A.TCEMT_TIPOENG FROM 1 FOR "
        "1) = '') AND " +
            noPeriodo("A.DATAE") +
            // By the commitment, whatever plan the server picks for the join.
            " ORDER BY A.NEMPG, A.PKEMP",
        true, periodoDoMes(run));
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"EMPOP_Tipo", I(q["EMPOP_TIPO"])},
                 {"ORG_Codigo", q.AsString("ORG_CODIGO")},
                 {"UNOR_Codigo", unidade3(q.AsString("UNOR_CODIGO"))},
                 {"EMP_Numero", EMP_Numero(q)},
                 {"EMPOP_Codigo", q.AsString("EMPOP_CODIGO")}});
    arq.fecha();
}

void ANULACAO_EMPENHO(ExportRun& run) {
    ArquivoXML arq(run, kAnulacaoEmpenho);
    if (!arq) return;
    // A is the cancellation entry and C the commitment it cancels, reached via A.PKEMPA. The value
    // is negated, and the note number is A.PKEMP with C's year.
    run.SQL(
        "SELECT B.EMPRESA, SUBSTRING(B.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, B.UNIDADE AS "
        "UNOR_CODIGO, C.NEMPG AS EMP_NUMERO, A.PKEMP AS ANUL_NUMNOTAANULACAO, EXTRACT(YEAR "
        "FROM C.DATAE) AS ANOEMP, A.DATAE AS ANUL_DATA, (A.VADEM * -1) AS ANUL_VALOR, "
        "CAST((SUBSTRING(TRIM(TRAILING FROM A.PRODU) FROM 1 FOR 120)) AS VARCHAR(120)) AS "
        "ANUL_MOTIVO, CAST(5 AS "
        "INTEGER) AS ANUL_CODIGOMOTIVO FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
        "INNER JOIN DESPES C ON C.PKEMP = A.PKEMPA WHERE A.TPEM IN ('AN','DA') AND " +
            noPeriodo("A.DATAE") +
            " AND B.EXTRA = 'N' AND C.TPEM <> 'RD' ORDER BY A.DATAE, A.NEMPG",
        true, periodoDoMes(run));
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string empenho = EMP_Numero(q, "ANOEMP");
        // Only logged; the row is still written. ANUL_CodigoMotivo is always 5, and
        // ANUL_NumProcessoTCE is empty.
        if (Empty(q.AsString("ANUL_MOTIVO")))
            run.Log(
                "Histórico do Empenho de Anulação não pode ser vazio (Empenho: " + empenho + ")",
                kDicaEmpenho, q.RecNo());
        arq.add({{"ORG_Codigo", orgCodigoDaLinha(q)},
                 {"UNOR_Codigo", unorCodigo(q)},
                 {"EMP_Numero", empenho},
                 {"ANUL_NumNotaAnulacao",
                  numeroAno(q.AsString("ANUL_NUMNOTAANULACAO"), q.AsString("ANOEMP"))},
                 {"ANUL_Data", D(q.FieldByName("ANUL_DATA"))},
                 {"ANUL_Valor", V(q.FieldByName("ANUL_VALOR"))},
                 {"ANUL_Motivo", q.AsString("ANUL_MOTIVO")},
                 {"ANUL_CodigoMotivo", "5"},
                 {"ANUL_NumProcessoTCE", ""}});
    }
    arq.fecha();
}

void LIQUIDACAO_EMPENHO(ExportRun& run) {
    ArquivoXML arq(run, kLiquidacaoEmpenho);
    if (!arq) return;
    fb::Params params;
    std::string sql =
        "SELECT C.EMPRESA, SUBSTRING(C.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, C.UNIDADE AS "
        "UNOR_CODIGO, B.NEMPG AS EMP_NUMERO, EXTRACT(YEAR FROM B.DATAE) AS ANOEMPENHO, A.NUMSUB "
        "AS LIQ_NUMERO, EXTRACT(YEAR FROM A.DATAE) AS ANOLIQUIDACAO, A.DATAE AS LIQ_DATA, A.VADEM "
        "AS LIQ_VALOR, I.MATRICULA_TCE AS PESS_MATRICULA, CV.NUMCONV AS CONV_NUMERO, CV.ANO AS "
        "ANOCONVENIO, ";
    // The convênio addendum's text and parameters come before noPeriodo's, which are appended last
    // at the bind step.
    sql += PreparaSQL_CONV_NUMADITIVO(run, params);
    sql += tipoDocumentoSQL("B.ELEMENTO", "A.DOC") +
           " AS LIQ_TIPODOCUMENTOHABIL FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
           "INNER JOIN DESDIS C ON C.FICHA = B.FICHA INNER JOIN TABEMPRESA D ON D.EMPRESA = "
           "C.EMPRESA LEFT JOIN CADCONV CV ON CV.CONVENIO = B.CONVENIO LEFT JOIN TABAUTORIZADOR I "
           "ON I.PODER = C.PODER AND I.ORGAO = C.ORGAO AND I.UNIDADE = C.UNIDADE WHERE C.EXTRA = "
           "'N' AND B.TPEM NOT IN ('RD', 'AN', 'DA') AND A.VADEM > 0 AND " +
           noPeriodo("A.DATAE") + " ORDER BY A.DATAE, B.NEMPG, A.NUMSUB ASC";
    for (Value& v : periodoDoMes(run)) params.push_back(std::move(v));
    run.SQL(sql, true, params);
    // Built after run.SQL, because it reads run.CdsGeral's count, and before the loop, so its
    // single query serves every row.
    ChecaLiquidacao checa(run);
    const char* const dicaTipo = "Módulo Contas > Despesas > Liquidação > Campo Tipo de Documento";
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string empresa = q.AsString("EMPRESA");
        const std::string numero = q.AsString("EMP_NUMERO");
        const std::string liquidacao = q.AsString("LIQ_NUMERO");
        const std::string convAditivo =
            VerificaCONV_NumAditivo(run, q.AsString("CONV_NATUREZA"), false);
        // Uses the row's entity, commitment and liquidation numbers as read, before any
        // formatting.
        checa.VerificaDataPagamento(empresa, numero, liquidacao, q.AsString("LIQ_DATA"));
        std::string matricula;
        // An empty registration is logged and written empty; otherwise it goes through StrZero
        // with 10.
        if (Empty(q.AsString("PESS_MATRICULA")))
            run.Log(
                "Matricula do Responsável pela Liquidação não Informado. "
                "Empresa/Orgao/Unidade: " +
                    empresa + "/" + q.AsString("ORG_CODIGO") + "/" + q.AsString("UNOR_CODIGO"),
                "Módulo Contas > Cadastro Auxiliares > 10 - Autorizador de Despesa da Unidade "
                "Orçamentária",
                q.RecNo());
        else
            matricula = StrZero(10, q.AsString("PESS_MATRICULA"));
        const std::string tipo = q.AsString("LIQ_TIPODOCUMENTOHABIL");
        // Five values in the order ChecaLiquidacao's query selects them, taken here from this
        // query's ORG_CODIGO and UNOR_CODIGO columns.
        const std::string k = chave(
            {empresa, q.AsString("ORG_CODIGO"), q.AsString("UNOR_CODIGO"), numero, liquidacao});
        const std::string empLiq = "\"" + numero + "/" + liquidacao + "\"";
        // Kind "2" needs a paid receipt and kind "1" an invoice; kind "4" and null are not
        // checked.
        if (tipo == "2" && !checa.reciboPago(k))
            run.Log(
                "Para Liquidação do Tipo \"Recibo\" será necessário ter um Lançamento de "
                "Pagamento Efetuado. Caso o lançamento não tenha Pagamento, altere o tipo de "
                "documento para outro. Empenho/Liquidação: " +
                    empLiq,
                std::string(dicaTipo) + ".", q.RecNo());
        else if (tipo == "1" && !checa.temNota(k))
            run.Log(
                "Para Liquidação do Tipo \"Nota Fiscal\" será necessário ter uma Nota Fiscal "
                "Cadastrada. Caso o lançamento não tenha Nota Fiscal, altere o tipo de "
                "documento para outro. Empenho/Liquidação: " +
                    empLiq,
                std::string(dicaTipo) + " ou insira uma Nota no botão ao lado deste campo.",
                q.RecNo());
        arq.add({{"ORG_Codigo", orgCodigoDaLinha(q)},
                 {"UNOR_Codigo", unorCodigo(q)},
                 {"EMP_Numero", EMP_Numero(q)},
                 {"LIQ_Numero", LIQ_Numero(q)},
                 {"LIQ_Data", D(q.FieldByName("LIQ_DATA"))},
                 {"LIQ_Valor", V(q.FieldByName("LIQ_VALOR"))},
                 {"PESS_Matricula", matricula},
                 // Null when the document fits no kind, as the file's description says.
                 {"LIQ_TipoDocumentoHabil", AllTrim(q.AsString("LIQ_TIPODOCUMENTOHABIL"))},
                 {"CONV_Numero", run.VarConvNumero},
                 {"CONV_NumAditivo", convAditivo},
                 {"LIQ_DataExigibilidade", ""}});
    }
    arq.fecha();
}

void ITEM_LIQUIDACAO_EMPENHO(ExportRun& run) {
    ArquivoXML arq(run, kItemLiquidacaoEmpenho);
    if (!arq) return;
    const std::string comum =
        "SELECT D.EMPRESA, SUBSTRING(D.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, D.UNIDADE AS "
        "UNOR_CODIGO, B.NEMPG AS EMP_NUMERO, EXTRACT(YEAR FROM B.DATAE) AS ANOEMPENHO, EXTRACT("
        "YEAR FROM C.DATAE) AS ANOLIQUIDACAO, B.ELEMENTO AS ELDE_CODIGO, B.DESDOBRO AS "
        "SELDE_CODIGO, SUBSTRING(B.BALCO_TCE FROM 10 FOR 2) AS DELDE_CODIGO, '1' AS "
        "ILIQ_QUANTIDADE, '09' AS ILIQ_UNIDADEMEDIDA, C.DATAE AS ILIQ_DATA, B.TCEMT_TIPOENG AS "
        "EMP_OBRATIPO, ";
    const std::string origem =
        " FROM VIEWLIQ C INNER JOIN DESPES B ON B.PKEMP = C.PKEMP INNER JOIN DESDIS D ON D.FICHA "
        "= B.FICHA WHERE D.EXTRA = 'N' AND " +
        noPeriodo("C.DATAE");
    // The first half takes positive liquidations as entries of type '2'. The second takes negative
    // ones as type '1', negated, numbered by the liquidation they cancel, or 1 when none is set.
    // Each half has its own noPeriodo, hence doisPeriodos.
    run.SQL(comum + "C.NUMSUB AS LIQ_NUMERO, '2' AS ILIQ_TIPOLANCAMENTO, C.VADEM AS ILIQ_VALOR" +
                origem + " AND B.TPEM NOT IN ('RD', 'AN', 'DA') AND C.VADEM > 0 UNION ALL " +
                comum +
                "COALESCE(C.NUMSUBA, 1) AS LIQ_NUMERO, '1' AS ILIQ_TIPOLANCAMENTO, (C.VADEM * -1) "
                "AS ILIQ_VALOR" +
                origem + " AND C.VADEM < 0",
            true, doisPeriodos(run));
    // Searched as text: an element found in this list keeps its sub-element, and any other writes
    // "00".
    const std::string_view comSubelemento = "30,36,39,52";
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string empenho = EMP_Numero(q);
        // Ret with "S" and 2 gives the element form used in every comparison below.
        const std::string elemento = Ret("S", q.AsString("ELDE_CODIGO"), 2);
        const std::string el = AllTrim(q.AsString("ELDE_CODIGO"));
        std::string sub = !el.empty() && comSubelemento.find(el) != std::string_view::npos
                              ? Ret("S", q.AsString("SELDE_CODIGO"), 2)
                              : "00";
        // Element 30 with sub-element 09 is written as 99.
        if (elemento == "30" && sub == "09") sub = "99";
        // Only element 30 with sub-element 01 or 39 keeps the breakdown, taken from characters 10
        // and 11 of BALCO_TCE.
        const std::string desdobramento = elemento == "30" && (sub == "01" || sub == "39")
                                              ? Ret("S", q.AsString("DELDE_CODIGO"), 2)
                                              : "00";
        // With a breakdown, the query's quantity "1" and unit "09" are written; without one, the
        // quantity is empty and the unit is "99".
        const bool comQuantidade = desdobramento != "00";
        const std::string obra = q.AsString("EMP_OBRATIPO");
        const std::string par = elemento + sub;
        std::string engenharia;
        // Same element and pair list as EMPENHO. For example, element 39, sub-element 05, type
        // "04": numeroOuMenosUm gives 4 and pair 3905 is neither 3622 nor 3916, so the row is
        // logged and the field stays empty.
        if (elemento == "51" || par == "3606" || par == "3622" || par == "3905" || par == "3916" ||
            par == "3921") {
            const std::string dica = " => Empenho: " + empenho + " - Elemento: " + elemento +
                                     " - SubElemento: " + sub + " - Tipo de Obra: " + obra;
            // A missing type is logged and the field left empty; type 4 is allowed only for 3622
            // and 3916; anything else is written through I.
            if (Empty(obra))
                run.Log(
                    "O Campo ILIQ_TipoServicoEngenharia é Obrigatório informar quando o "
                    "Elemento for 51, independentemente do SubElemento ou  o Elemento for 36 "
                    "e SubElementos for 06 ou 22 ou o Elemento for 39 e SubElementos for 05 ou "
                    "16 ou 21.",
                    dica, q.RecNo());
            else if (numeroOuMenosUm(obra) == 4 && par != "3622" && par != "3916")
                run.Log(
                    "Para o Elemento e SubElemento Escolhido o Campo "
                    "ILIQ_TipoServicoEngenharia (Tipo de Serviço Engenharia) não pode ser 04. "
                    "OBSERVAÇÃO IMPORTANTE: Somente preencher este campo com o tipo 04 (Outros "
                    "Serviços) quando o Elemento for 36 e o SubElemento for 22 ou  o Elemento "
                    "for 39 e o SubElemento for 16. (vide layout Aplic)",
                    dica, q.RecNo());
            else
                engenharia = I(q["EMP_OBRATIPO"]);
        }
        arq.add({{"ORG_Codigo", orgCodigoDaLinha(q)},
                 {"UNOR_Codigo", unorCodigo(q)},
                 {"EMP_Numero", empenho},
                 {"LIQ_Numero", LIQ_Numero(q)},
                 {"ELDE_Codigo", elemento},
                 {"SELDE_Codigo", sub},
                 {"DELDE_Codigo", desdobramento},
                 {"ILIQ_TipoLancamento", q.AsString("ILIQ_TIPOLANCAMENTO")},
                 {"ILIQ_Data", D(q.FieldByName("ILIQ_DATA"))},
                 {"ILIQ_Quantidade",
                  comQuantidade ? V(q.FieldByName("ILIQ_QUANTIDADE")) : std::string()},
                 {"ILIQ_UnidadeMedida", comQuantidade ? q.AsString("ILIQ_UNIDADEMEDIDA") : "99"},
                 {"ILIQ_Valor", V(q.FieldByName("ILIQ_VALOR"))},
                 {"ILIQ_TipoServicoEngenharia", engenharia}});
    }
    arq.fecha();
}

void NOTA_FISCAL(ExportRun& run) {
    ArquivoXML arq(run, kNotaFiscal);
    if (!arq) return;
    // Takes only notes with a real number, positive liquidations documented as NOTA FISCAL, and
    // non-extra units. The series defaults to 'NC', and the model is 2 for NFS-e, 55 for NF-e and
    // 1 otherwise.
    run.SQL(
        "SELECT D.EMPRESA, SUBSTRING(D.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, D.UNIDADE AS "
        "UNOR_CODIGO, C.NEMPG AS EMP_NUMERO, EXTRACT(YEAR FROM C.DATAE) AS ANOEMPENHO, "
        "B.NUMSUB AS LIQ_NUMERO, EXTRACT(YEAR FROM B.DATAE) AS ANOLIQUIDACAO, E.INSMF AS "
        "CG_IDENTIFICACAO, COALESCE(A.SERIE, 'NC') AS NTFSC_SERIE, A.NOTA AS NTFSC_NUMERO, "
        "A.DTLAN AS NTFSC_DATANOTA, A.VALOR AS NTFSC_VALORNOTA, A.VALOR AS "
        "NTFSC_VALORLIQUIDO, 0.00 AS NTFSC_VALORDESCONTO, CAST((SUBSTRING(C.PRODU FROM 1 FOR "
        "255)) AS VARCHAR(255)) AS NTFSC_OBJETO, CASE WHEN UPPER(A.MODELO_NF) = 'NFS-E (ISS)' "
        "THEN 2 WHEN UPPER(A.MODELO_NF) = 'NF-E (ICMS)' THEN 55 ELSE 1 END AS NTFSC_MODELO, "
        "A.COD_VERIF_ISS AS NTFSC_CODVERIFICACAONFISS, A.NFE_CHAVE_ACESSO AS NTFSC_NUMERONFE, "
        "A.NUMERO_COMPROV AS NTFSC_NUMCOMPROVANTESEFAZMT, A.NOTAFISCAL_PDF AS "
        "NTFSC_NOMEARQPDF FROM NOTA A INNER JOIN VIEWLIQ B ON B.PKEMP = A.PKEMP AND B.NUMSUB "
        "= A.NUMSUB INNER JOIN DESPES C ON C.PKEMP = B.PKEMP INNER JOIN DESDIS D ON D.FICHA = "
        "C.FICHA INNER JOIN DESFOR E ON E.CODIF = C.CODIF WHERE A.NOTA <> '000000000000' AND "
        "D.EXTRA = 'N' AND B.VADEM > 0 AND B.DOC LIKE '%NOTA FISCAL%' AND " +
            noPeriodo("B.DATAE"),
        true, periodoDoMes(run));
    // Where the invoices' PDFs are kept, and where this run's files go.
    const fs::path notas =
        run.CdsGeral.RecordCount() ? fs::path(CaminhoDB("D")) / "NOTAS" : fs::path();
    // The notes folder above is built only when the query returned rows; destino is the run's
    // output folder, created only when a PDF is about to be copied.
    const fs::path destino = run.outputFolder();
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        std::string pdf = q.AsString("NTFSC_NOMEARQPDF");
        const std::string numero = q.AsString("EMP_NUMERO");
        const std::string nf = q.AsString("NTFSC_NUMERO");
        const std::string empNf = " (Empenho/Nº da NF: " + numero + "/" + nf + ")";
        const std::string modelo = I(q["NTFSC_MODELO"]);
        // Every PDF problem is a warning: it sets Advertencia and logs against the current row.
        auto advertencia = [&](const std::string& texto) {
            run.Advertencia = true;
            run.Log(texto, kDicaNota, q.RecNo());
        };
        // With no note date, the PDF checks are skipped and the PDF name is written as read,
        // whatever the model.
        if (Empty(q.AsString("NTFSC_DATANOTA"))) {
            run.Log("Data da Nota Fiscal não pode ser vazia (Empenho n.º " + numero + ")",
                    kDicaNota, q.RecNo());
        } else if (modelo != "55") {
            // Models other than 55 need a PDF whose name is present, starts with NTFS and passes
            // nomeSimples.
            if (Empty(pdf)) {
                advertencia("Arquivo PDF da Nota Fiscal não foi informado" + empNf);
            } else if (substrChars(pdf, 0, 4) != "NTFS" || !nomeSimples(pdf)) {
                advertencia(
                    "Nome do Arquivo PDF da Nota Fiscal não esta de acordo com o Layout do TCE-MT" +
                    empNf);
            } else {
                const fs::path origem = notas / pdf;
                // Found without regard to case, so the file on disk may differ in case from the
                // recorded name.
                const auto achado = packet::findFileNoCase(notas, pdf);
                if (!achado) {
                    advertencia("Não foi encontrado no Caminho \"" + origem.string() +
                                "\" o Arquivo PDF da Nota Fiscal." + empNf);
                } else {
                    std::error_code ec;
                    // Folder errors are not raised here; a folder that cannot be made shows up as
                    // a failed copy.
                    fs::create_directories(destino, ec);
                    // Copied under the recorded name, whatever the case of the file found.
                    if (!CopiandoArquivo(*achado, destino / pdf, false))
                        advertencia("Não foi possível copiar o Arquivo PDF da Nota Fiscal \"" +
                                    achado->string() + "\" para \"" + (destino / pdf).string() +
                                    "\"." + empNf);
                }
            }
        } else {
            // NF-e rows write no PDF name.
            pdf.clear();
        }
        std::string verificacao, chaveNfe;
        // Only NFS-e rows carry a verification code, and a blank one becomes "NÃO POSSUI".
        if (modelo == "2") {
            verificacao = q.AsString("NTFSC_CODVERIFICACAONFISS");
            if (AllTrim(verificacao).empty()) verificacao = "NÃO POSSUI";
        }
        // Only NF-e rows carry the access key; a missing key is logged, not raised as a warning.
        if (modelo == "55") {
            chaveNfe = q.AsString("NTFSC_NUMERONFE");
            if (Empty(chaveNfe))
                run.Log("Numero da NF-e não pode ser vazio (Empenho n.º " + numero + ")",
                        "Módulo Contas > Liquidação ", q.RecNo());
        }
        // NTFSC_Numero skips the first two characters of the note number and keeps up to ten; the
        // discount is always 0.00.
        arq.add({{"ORG_Codigo", orgCodigoDaLinha(q)},
                 {"UNOR_Codigo", unorCodigo(q)},
                 {"EMP_Numero", EMP_Numero(q)},
                 {"LIQ_Numero", LIQ_Numero(q)},
                 {"CG_Identificacao", run.VarCPFCNPJ},
                 {"NTFSC_Serie", q.AsString("NTFSC_SERIE")},
                 {"NTFSC_Numero", substrChars(nf, 2, 10)},
                 {"NTFSC_Modelo", modelo},
                 {"NTFSC_NumeroNFE", chaveNfe},
                 {"NTFSC_NumComprovanteSEFAZMT", q.AsString("NTFSC_NUMCOMPROVANTESEFAZMT")},
                 {"NTFSC_DataNota", D(q.FieldByName("NTFSC_DATANOTA"))},
                 {"NTFSC_ValorNota", V(q.FieldByName("NTFSC_VALORNOTA"))},
                 {"NTFSC_ValorLiquido", V(q.FieldByName("NTFSC_VALORLIQUIDO"))},
                 {"NTFSC_ValorDesconto", "0.00"},
                 {"NTFSC_Objeto", q.AsString("NTFSC_OBJETO")},
                 {"NTFSC_CodVerificacaoNFISS", verificacao},
                 {"NTFSC_NomeArqPDF", pdf}});
    }
    arq.fecha();
}

void ANULACAO_LIQUIDACAO_EMPENHO(ExportRun& run) {
    ArquivoXML arq(run, kAnulacaoLiquidacaoEmpenho);
    if (!arq) return;
    // The year of a cancelled liquidation that is not found is the exercise's, supplied below.
    run.SQL(
        "SELECT D.EMPRESA, SUBSTRING(D.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, D.UNIDADE AS "
        "UNOR_CODIGO, B.NEMPG AS EMP_NUMERO, EXTRACT(YEAR FROM B.DATAE) AS ANOEMPENHO, "
        "COALESCE(A.NUMSUBA, 1) AS LIQ_NUMERO, EXTRACT(YEAR FROM E.DATAE) AS ANOLIQ, A.NUMSUB "
        "AS ANUL_NUMNOTAANULACAO, A.DATAE AS ANUL_DATA, SUM((A.VADEM * -1)) AS ANUL_VALOR, "
        "CAST((SUBSTRING(TRIM(TRAILING FROM A.PRODU) FROM 1 FOR 120)) AS VARCHAR(120)) AS "
        "ANUL_MOTIVO FROM "
        "VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP INNER JOIN DESDIS D ON D.FICHA = "
        "B.FICHA LEFT JOIN VIEWLIQ E ON E.PKEMP = A.PKEMP AND E.NUMSUB = A.NUMSUBA WHERE "
        "A.VADEM < 0 AND " +
            noPeriodo("A.DATAE") + " AND (D.EXTRA = 'N') GROUP BY 1,2,3,4,5,6,7,8,9,11",
        true, periodoDoMes(run));
    // The GROUP BY leaves out only column 10, the SUM, so cancellation entries alike in every
    // other column are added into one record.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The note's year is the run's year, not a column's.
        const std::string anulacao = numeroAno(q.AsString("ANUL_NUMNOTAANULACAO"), run.Ano);
        if (Empty(q.AsString("ANUL_MOTIVO")))
            run.Log("Histórico da Anulação de Liquidação do Empenho não pode ser vazio (Empenho: " +
                        EMP_Numero(q) + ", Liquidação de Anulação: " + anulacao + ")",
                    "Módulo Contas > Despesa > 2 - Liquidação", q.RecNo());
        const std::string anoLiq = q.AsString("ANOLIQ");
        // LIQ_Numero falls back to run.Ano for its year when the LEFT JOIN leaves ANOLIQ empty.
        arq.add(
            {{"ORG_Codigo", orgCodigoDaLinha(q)},
             {"UNOR_Codigo", unorCodigo(q)},
             {"EMP_Numero", EMP_Numero(q)},
             {"LIQ_Numero", numeroAno(q.AsString("LIQ_NUMERO"), anoLiq.empty() ? run.Ano : anoLiq)},
             {"ANUL_NumNotaAnulacao", anulacao},
             {"ANUL_Data", D(q.FieldByName("ANUL_DATA"))},
             {"ANUL_Valor", V(q.FieldByName("ANUL_VALOR"))},
             {"ANUL_Motivo", q.AsString("ANUL_MOTIVO")}});
    }
    arq.fecha();
}

void PAGAMENTO_EMPENHO(ExportRun& run) {
    ArquivoXML arq(run, kPagamentoEmpenho);
    if (!arq) return;
    fb::Params params;
    // The rateio rows of one payment order are summed into one record; the GROUP BY also holds the
    // convênio's key and due date.
    std::string sql =
        "SELECT D.EMPRESA, A.ORDPG AS PGTO_NUMERO, EXTRACT(YEAR FROM A.DTLAN) AS ANOPAGAMENTO, "
        "A.DTLAN AS PGTO_DATA, CV.NUMCONV AS CONV_NUMERO, CV.ANO AS ANOCONVENIO, ";
    // The addendum's text and parameters come before noPeriodo's, and the month's are appended
    // last.
    sql += PreparaSQL_CONV_NUMADITIVO(run, params);
    sql +=
        "SUM(A.VALOR) AS PGTO_VALOR FROM RATEIO_PAGAMENTO A INNER JOIN DESPES C ON C.PKEMP = "
        "A.PKEMP INNER JOIN DESDIS D ON D.FICHA = C.FICHA LEFT JOIN CADCONV CV ON CV.CONVENIO = "
        "C.CONVENIO WHERE " +
        noPeriodo("A.DTLAN") +
        " AND C.TPEM NOT IN ('RD','AN','DA') AND D.EXTRA = 'N' AND A.VALOR > 0 GROUP BY "
        "1,2,3,4,5,6, CV.CONVENIO, CV.DTVENC ORDER BY 3,2 ASC";
    for (Value& v : periodoDoMes(run)) params.push_back(std::move(v));
    run.SQL(sql, true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // Leaves run.VarConvNumero set for CONV_Numero, as in EMPENHO.
        const std::string convAditivo =
            VerificaCONV_NumAditivo(run, q.AsString("CONV_NATUREZA"), false);
        arq.add({{"PGTO_Numero", PGTO_Numero(q)},
                 {"PGTO_Data", D(q.FieldByName("PGTO_DATA"))},
                 {"PGTO_Valor", V(q.FieldByName("PGTO_VALOR"))},
                 {"CONV_Numero", run.VarConvNumero},
                 {"CONV_NumAditivo", convAditivo}});
    }
    arq.fecha();
}

void PAGAMENTO_EMPENHO_DOCUMENTO(ExportRun& run) {
    ArquivoXML arq(run, kPagamentoEmpenhoDocumento);
    if (!arq) return;
    const std::string comum =
        "SELECT A.EMPRESA, A.ORDPG AS PGTO_NUMERO, EXTRACT(YEAR FROM A.DTLAN) AS ANOPAGAMENTO, ";
    // The tail shared by both halves, each copy with its own noPeriodo; the halves are split by
    // whether the account's BALCO starts with 3111.
    const std::string resto =
        tipoContaSQL("C") +
        " AS CCBCO_TIPO, SUM(A.VALOR) AS PGTODOC_VALOR FROM RATEIO_PAGAMENTO A INNER JOIN DESCON "
        "C ON C.CONTA = A.CONTA INNER JOIN DESPES E ON E.PKEMP = A.PKEMP INNER JOIN DESDIS F ON "
        "F.FICHA = E.FICHA WHERE E.TPEM NOT IN ('RD','AN','DA') AND F.EXTRA = 'N' AND A.VALOR > 0 "
        "AND " +
        noPeriodo("A.DTLAN");
    // Non-3111 accounts: a cheque number makes a type '1' document, and no cheque makes a type '5'
    // document numbered by the payment order. 3111 accounts: a type '3' DINHEIRO document with no
    // bank data. contaCorrenteSQL(run) supplies the column after "C.".
    run.SQL(comum +
                "CASE WHEN A.CHEQN IS NULL OR SUBSTRING(A.CHEQN FROM 1 FOR 1) = '' THEN "
                "CAST(A.ORDPG AS VARCHAR(20)) ELSE TRIM(TRAILING FROM A.CHEQN) END AS "
                "PGTODOC_NUMDOCUMENTO, CASE WHEN "
                "A.CHEQN IS NULL OR SUBSTRING(A.CHEQN FROM 1 FOR 1) = '' THEN '5' ELSE '1' END AS "
                "PGTODOC_TIPODOCUMENTO, C.BANCO AS BCO_CODIGO, C.AGENCIA AS AGN_CODIGO, C." +
                contaCorrenteSQL(run) + " AS CCBCO_NUMERO, " + resto +
                " AND C.BALCO NOT LIKE '3111%' GROUP BY 1,2,3,4,5,6,7,8,9 UNION ALL " + comum +
                "CAST('DINHEIRO' AS VARCHAR(20)) AS PGTODOC_NUMDOCUMENTO, '3' AS "
                "PGTODOC_TIPODOCUMENTO, CAST(NULL AS VARCHAR(20)) AS BCO_CODIGO, CAST(NULL AS "
                "VARCHAR(20)) AS AGN_CODIGO, CAST(NULL AS VARCHAR(20)) AS CCBCO_NUMERO, " +
                resto + " AND C.BALCO LIKE '3111%' GROUP BY 1,2,3,4,5,6,7,8,9",
            true, doisPeriodos(run));
    // The file's own rows, so a repeated document can have its value rewritten after it was added.
    packet::Table& cds = arq.dataset();
    // Rows of one document of one payment are one record: its value is their exact sum.
    struct Documento {
        packet::RowId linha;
        Decimal valor;
    };
    std::unordered_map<std::string, Documento> documentos;
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string tipoConta = AchaTipoContaContabil(q.AsString("CCBCO_TIPO"));
        std::string documento = Ret("S", q.AsString("PGTODOC_NUMDOCUMENTO"), 20);
        std::string tipo = Ret("S", q.AsString("PGTODOC_TIPODOCUMENTO"), 1);
        // A blank number falls back to the payment order as a type "5" document.
        if (Empty(documento)) {
            documento = Ret("S", q.AsString("PGTO_NUMERO"), 20);
            tipo = "5";
        }
        const std::string pagamento = PGTO_Numero(q);
        const Decimal valor = q.FieldByName("PGTODOC_VALOR").asDecimal();
        // The key is document, type and payment; linha 0 is a placeholder filled in after the add
        // below.
        auto [it, novo] =
            documentos.try_emplace(chave({documento, tipo, pagamento}), Documento{0, valor});
        // A repeat adds its value to the stored sum and rewrites that record's PGTODOC_Valor; for
        // example, rows of 100.00 and 50.25 for one cheque of one payment leave one record of
        // 150.25.
        if (!novo) {
            it->second.valor = it->second.valor + valor;
            cds.set(it->second.linha, "PGTODOC_Valor",
                    Value(Ret("V", Value(it->second.valor), 17)));
            continue;
        }
        // Cash documents leave the bank columns out.
        if (tipo == "3")
            arq.add({{"PGTODOC_NumDocumento", documento},
                     {"PGTODOC_TipoDocumento", tipo},
                     {"PGTO_Numero", pagamento},
                     {"PGTODOC_Valor", V(Value(valor))}});
        else
            arq.add({{"PGTODOC_NumDocumento", documento},
                     {"PGTODOC_TipoDocumento", tipo},
                     {"PGTO_Numero", pagamento},
                     {"PGTODOC_Valor", V(Value(valor))},
                     {"BCO_Codigo", q.AsString("BCO_CODIGO")},
                     {"AGN_Codigo", q.AsString("AGN_CODIGO")},
                     {"CCBCO_Numero", q.AsString("CCBCO_NUMERO")},
                     {"CCBCO_Tipo", tipoConta},
                     {"BCO_CodigoCredor", ""},
                     {"AGN_CodigoCredor", ""},
                     {"CCBCO_NumeroCredor", ""},
                     {"CCBCO_TipoCredor", ""}});
        // Relies on arq.add having appended the record as the dataset's last row.
        it->second.linha = cds.row(cds.rowCount() - 1);
    }
    arq.fecha();
}

void PAGAMENTO_EMPENHO_LIQUIDACAO(ExportRun& run) {
    ArquivoXML arq(run, kPagamentoEmpenhoLiquidacao);
    if (!arq) return;
    // Links each payment's sub-commitment to the liquidation it pays through DESSUB.NUMLIQ;
    // grouping by every column drops repeats from several rateio rows.
    run.SQL(
        "SELECT D.EMPRESA, SUBSTRING(D.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, D.UNIDADE AS "
        "UNOR_CODIGO, C.NEMPG AS EMP_NUMERO, EXTRACT(YEAR FROM C.DATAE) AS ANOEMPENHO, "
        "E.NUMSUB AS LIQ_NUMERO, EXTRACT(YEAR FROM E.DATAE) AS ANOLIQUIDACAO, A.ORDPG AS "
        "PGTO_NUMERO, EXTRACT(YEAR FROM A.DTLAN) AS ANOPAGAMENTO FROM RATEIO_PAGAMENTO A "
        "INNER JOIN DESSUB F ON F.PKEMP = A.PKEMP AND F.NUMSUB = A.NUMSUB INNER JOIN VIEWLIQ E "
        "ON E.PKEMP = F.PKEMP AND E.NUMSUB = F.NUMLIQ INNER JOIN DESPES C ON C.PKEMP = A.PKEMP "
        "INNER JOIN DESDIS D ON D.FICHA = C.FICHA WHERE " +
            noPeriodo("A.DTLAN") +
            " AND C.TPEM NOT IN ('RD','AN','DA') AND D.EXTRA = 'N' AND A.VALOR > 0 GROUP BY "
            "1,2,3,4,5,6,7,8,9",
        true, periodoDoMes(run));
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"ORG_Codigo", orgCodigoDaLinha(q)},
                 {"UNOR_Codigo", unorCodigo(q)},
                 {"EMP_Numero", EMP_Numero(q)},
                 {"LIQ_Numero", LIQ_Numero(q)},
                 {"PGTO_Numero", PGTO_Numero(q)},
                 {"PGTO_JustificativaForaOrdem", ""}});
    arq.fecha();
}

void ANULACAO_PAGAMENTO_EMPENHO(ExportRun& run) {
    ArquivoXML arq(run, kAnulacaoPagamentoEmpenho);
    if (!arq) return;
    // Negative rateio rows are cancellations. The entity comes from the commitment behind the
    // cancelled order, or else from the entry's own. The payment number is order E with COMP 'S',
    // and its year comes from B's payment date, or else L's.
    run.SQL(
        "SELECT COALESCE(G.EMPRESA, I.EMPRESA) AS EMPRESA, E.ORDPG AS PGTO_NUMERO, "
        "COALESCE(EXTRACT(YEAR FROM B.DTPAG), EXTRACT(YEAR FROM L.DTPAG)) AS ANOPAGAMENTO, "
        "A.ORDPG AS ANUL_NUMNOTAANULACAO, EXTRACT(YEAR FROM A.DTLAN) AS ANOANULACAO, A.DTLAN "
        "AS ANUL_DATA, CAST(SUBSTRING(CASE WHEN B.PRODU IS NULL THEN L.PRODU ELSE B.PRODU END "
        "FROM 1 FOR 120) AS VARCHAR(120)) AS ANUL_MOTIVO, SUM((A.VALOR * -1)) AS ANUL_VALOR "
        "FROM RATEIO_PAGAMENTO A LEFT JOIN ORDPAG B ON B.ORDPG = A.ORDPG LEFT JOIN DESSUB C ON "
        "C.PKEMP = A.PKEMP AND C.NUMSUB = A.NUMSUB LEFT JOIN SUBORD D ON D.PKEMP = C.PKEMP AND "
        "D.NUMSUB = COALESCE(C.NUMSUBA, 1) LEFT JOIN ORDPAG E ON E.ORDPG = D.ORDPG AND E.COMP "
        "= 'S' LEFT JOIN DESPES F ON F.PKEMP = D.PKEMP LEFT JOIN DESDIS G ON G.FICHA = "
        "F.FICHA LEFT JOIN DESPES H ON H.PKEMP = A.PKEMP LEFT JOIN DESDIS I ON I.FICHA = "
        "H.FICHA LEFT JOIN SUBORD K ON K.PKEMP = H.PKEMPA LEFT JOIN ORDPAG L ON L.ORDPG = "
        "K.ORDPG WHERE A.VALOR < 0 AND " +
            noPeriodo("A.DTLAN") + " GROUP BY 1,2,3,4,5,6,7",
        true, periodoDoMes(run));
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"PGTO_Numero", PGTO_Numero(q)},
                 {"ANUL_NumNotaAnulacao",
                  numeroAno(q.AsString("ANUL_NUMNOTAANULACAO"), q.AsString("ANOANULACAO"))},
                 {"ANUL_Data", D(q.FieldByName("ANUL_DATA"))},
                 {"ANUL_Valor", V(q.FieldByName("ANUL_VALOR"))},
                 {"ANUL_Motivo", "ANULAÇÃO DE PAGAMENTO"}});
    arq.fecha();
}

void registerEmpenho() {
    static std::once_flag once;
    // std::call_once turns every call after the first into a no-op, so each name is registered
    // once.
    std::call_once(once, [] {
        for (auto [name, exporter] : {
                 std::pair{"EMPENHO", &EMPENHO},
                 std::pair{"EMPENHO_SUBFUNCAO", &EMPENHO_SUBFUNCAO},
                 std::pair{"EMPENHO_OBRA_PROJETO", &EMPENHO_OBRA_PROJETO},
                 std::pair{"ANULACAO_EMPENHO", &ANULACAO_EMPENHO},
                 std::pair{"LIQUIDACAO_EMPENHO", &LIQUIDACAO_EMPENHO},
                 std::pair{"ITEM_LIQUIDACAO_EMPENHO", &ITEM_LIQUIDACAO_EMPENHO},
                 std::pair{"NOTA_FISCAL", &NOTA_FISCAL},
                 std::pair{"ANULACAO_LIQUIDACAO_EMPENHO", &ANULACAO_LIQUIDACAO_EMPENHO},
                 std::pair{"PAGAMENTO_EMPENHO", &PAGAMENTO_EMPENHO},
                 std::pair{"PAGAMENTO_EMPENHO_DOCUMENTO", &PAGAMENTO_EMPENHO_DOCUMENTO},
                 std::pair{"PAGAMENTO_EMPENHO_LIQUIDACAO", &PAGAMENTO_EMPENHO_LIQUIDACAO},
                 std::pair{"ANULACAO_PAGAMENTO_EMPENHO", &ANULACAO_PAGAMENTO_EMPENHO},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::accounting
