/*
 * Builds the pension scheme's XML export files. Each exporter opens its file through ArquivoXML
 * and returns at once when that object tests false; otherwise it fills run.CdsGeral with one
 * query, walks it with run.Incrementar adding one converted row per record, and closes the file
 * with fecha. The layouts are registered with registerLayout while this translation unit's globals
 * are initialized, before any exporter runs. Nine files have no source table of their own: an
 * ArquivoConstante table lists each column with its SQL literal and its conversion, and
 * linhasConstantes turns that table into both the query and the rows. registerPrevidencia hands
 * all fourteen exporters to the engine's registry by name.
 */
#include "export/procurement_assets/previdencia.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "data/funcoes.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"

namespace aplicmt::procurement {

using accounting::ArquivoXML;
using engine::Column;
using engine::QueryResult;
using engine::registerLayout;

namespace {

// clang-format off
const engine::Layout& kBeneficio = registerLayout("PREVIDENCIA_BENEFICIO.XML", {
    Column::text("PB_TipoBeneficio", 2),
    Column::text("LEI_Numero", 10),
});

// Each column name here must match the key PREVIDENCIA_CONTRIBUICAO passes to arq.add, since its
// rows are given as name-value pairs.
const engine::Layout& kContribuicao = registerLayout("PREVIDENCIA_CONTRIBUICAO.XML", {
    Column::text("PC_TipoContribuicao", 1),
    Column::text("LEI_Numero", 10),
    Column::text("PC_Aliquota", 5),
});

// The two type columns are integers; the query below fills them from the first character of their
// source columns.
const engine::Layout& kFolhaSegurado = registerLayout("PREVIDENCIA_FOLHA_SEGURADO.XML", {
    Column::text("UG_Codigo", 7),
    Column::integer("PFS_TipoEntidade"),
    Column::integer("PFS_TipoFolha"),
    Column::text("PFS_MesReferencia", 2),
    Column::text("PFS_Valor", 17),
});

const engine::Layout& kOrigemRecurso = registerLayout("PREVIDENCIA_ORIGEM_RECURSO.XML", {
    Column::text("UG_Codigo", 7),
    Column::integer("POR_TipoEntidade"),
    Column::integer("POR_TipoRecurso"),
    Column::text("POR_Data", 10),
    Column::text("POR_MesReferencia", 2),
    Column::text("POR_ValorRecurso", 17),
});

// TINV_Codigo goes through accounting::I, and both CNPJ columns are passed to Ret with width
// twenty by RPPS_INVESTIMENTO.
const engine::Layout& kInvestimento = registerLayout("RPPS_INVESTIMENTO.XML", {
    Column::text("INVS_NumInvestimento", 10),
    Column::integer("TINV_Codigo"),
    Column::text("INVS_CNPJFundoInstituicao", 20),
    Column::text("INVS_CNPJInstituicaoFinan", 20),
});
// clang-format on

// ---- the files of constant rows

// How a constant reaches its column; Fora leaves the column out of every row.
enum class Conversao { S, I, D, V, Fora };

// A column of a constant-row file: its layout, the constant the query selects for it and the
// conversion of that constant.
struct Constante {
    // Name, width and kind of the column; registra copies it into the layout, so its position in
    // colunas is its column index in the file.
    Column coluna;
    Conversao conversao;
    const char* valor;  // SQL literal: '' or a number
};

// Every row comes from one of the two sources of the scheme's investment group. The prefix is
// a literal so that the account index serves.
enum class Fonte { Contas, Razao };

// Everything linhasConstantes needs for one file: the layout name it registers, the FROM clause
// chosen by fonte and the columns in layout order.
struct ArquivoConstante {
    const char* arquivo;
    Fonte fonte;
    std::vector<Constante> colunas;  // in the layout's order
};

// Text column of the given width, filled through Ret from an empty literal.
Constante s(const char* nome, int largura) {
    return {Column::text(nome, largura), Conversao::S, "''"};
}
// Integer column; `valor` is the literal selected for it, empty unless a number is given, so
// i("INVAR_TipoOperacao", "1") puts 1 in every row.
Constante i(const char* nome, const char* valor = "''") {
    return {Column::integer(nome), Conversao::I, valor};
}
// Date column ten characters wide, filled through accounting::D from an empty literal.
Constante d(const char* nome) {
    return {Column::text(nome, 10), Conversao::D, "''"};
}
// Value column of the given width, filled through accounting::V from an empty literal.
Constante v(const char* nome, int largura) {
    return {Column::text(nome, largura), Conversao::V, "''"};
}

const ArquivoConstante kInvestimentoDocumento{
    "RPPS_INVESTIMENTO_DOCUMENTO.XML",
    Fonte::Contas,
    {s("INVS_NumInvestimento", 10), i("TINV_Codigo"), i("TDD_Codigo"), d("INVDOC_Data"),
     s("INVDOC_NomeArqPDF", 22)}};

const ArquivoConstante kInvestimentoMovimentacao{
    "RPPS_INVESTIMENTO_MOVIMENTACAO.XML",
    Fonte::Contas,
    {s("INVS_NumInvestimento", 10), i("TINV_Codigo"), i("INVAR_TipoOperacao", "1"), d("INVAR_Data"),
     s("INVAR_NumAPR", 10), v("INVAR_QtdeQuota", 7), v("INVAR_ValorQuota", 17),
     v("INVAR_ValorTotal", 17), v("INVAR_ValorPatrimLiqdoFundo", 17)}};

// The court's layout names the last column with a trailing blank; its value is always empty,
// so no row carries it.
const ArquivoConstante kPoliticaAnual{
    "RPPS_POLITICA_ANUAL_INVEST.XML",
    Fonte::Contas,
    {s("PAINV_ExercicioReferencia", 4),
     i("PAINV_TipoDocumento", "1"),
     d("PAINV_DataDocumento"),
     {Column::text("PAINV_NomeArqPDF ", 21), Conversao::Fora, "''"}}};

// The reference period is a text column of the layout filled as an integer.
const ArquivoConstante kRelAvaliacao{
    "RPPS_REL_AVALIACAO_INVEST.XML",
    Fonte::Contas,
    {s("RAINV_ExercicioReferencia", 4),
     i("RAINV_TipoPeriodo", "0"),
     {Column::text("RAINV_PeriodoReferencia", 2), Conversao::I, "0"},
     s("RAINV_NomeArqPDF", 21)}};

const ArquivoConstante kResponsavelInvestimento{
    "RPPS_RESPONSAVEL_INVESTIMENTO.XML",
    Fonte::Contas,
    {s("RESP_IdentificResponsavel", 10), s("RESPINV_PossuiCertificacao", 1),
     s("RESPINV_CNPJEntidadeCertifica", 20), d("RESPINV_DataValidadeCertifica"),
     s("RESPINV_NomeArqPDF", 23)}};

// A Razao file gets one row per CONDIA_TCE entry, so an account with several entries yields
// several rows of the same constants.
const ArquivoConstante kTitulosPublicos{
    "RPPS_TITULOS_PUBLICOS.XML",
    Fonte::Razao,
    {s("TPUBS_NumAPRCompraTitulo", 10), i("TTPUB_Codigo", "1"), d("TPUBS_DataEmissao"),
     d("TPUBS_DataVencimento"), d("TPUBS_DataNegociacao"), s("TPUBS_CNPJIntermediaria", 20),
     v("TPUBS_PUReferenciaMercado", 17), i("TPUBS_QuantidadeCompra"), v("TPUBS_PUCompra", 17),
     v("TPUBS_PUAtual", 17), v("TPUBS_TaxaJuros", 7), v("TPUBS_TaxaJurosOperacao", 7),
     i("TPUBS_FormaRealizacaoOperacao")}};

const ArquivoConstante kTitulosCustodiante{
    "RPPS_TITULOS_PUBL_CUSTODIANTE.XML",
    Fonte::Razao,
    {s("TPUBS_NumAPRCompraTitulo", 10), i("TTPUB_Codigo"), s("TPUBSCUST_CNPJ", 20),
     d("TPUBSCUST_DataInicio"), s("TPUBSCUST_NomeArqPDF", 25)}};

const ArquivoConstante kTitulosDocumento{
    "RPPS_TITULOS_PUBL_DOCUMENTO.XML",
    Fonte::Razao,
    {s("TPUBS_NumAPRCompraTitulo", 10), i("TTPUB_Codigo"), i("TDD_Codigo"), d("TPUBSDOC_Data"),
     s("TPUBSDOC_NomeArqPDF", 24)}};

// The date of the operation goes through S: empty, not "00/00/0000".
const ArquivoConstante kTitulosMovimentacao{
    "RPPS_TITULOS_PUBL_MOVIMENTACAO.XML",
    Fonte::Razao,
    {s("TPUBS_NumeroTitulo", 10), i("TTPUB_Codigo"), i("TPARES_TipoOperacao", "1"),
     s("TPARES_DataOperacao", 10), s("TPARES_NumAPR", 10), s("TPARES_NumNotaNegociacaoTitulo", 20),
     i("TPARES_FormaRealizacaoOperacao"), i("TPARES_Quantidade"), v("TPARES_PUOperacao", 17),
     v("TPARES_ValorTotalOperacao", 17), v("TPARES_PUReferenciaMercado", 17),
     v("TPARES_TaxaJurosOperacao", 7)}};

// Builds the file's layout from the table's columns in order, Fora columns included, so the layout
// index of each column equals its index in colunas, which linhasConstantes relies on.
const engine::Layout& registra(const ArquivoConstante& a) {
    std::vector<Column> colunas;
    for (const Constante& c : a.colunas) colunas.push_back(c.coluna);
    return registerLayout(a.arquivo, std::move(colunas));
}

// These must stay below the tables they read: globals of one translation unit are initialized in
// declaration order, and registra reads each ArquivoConstante by reference.
const engine::Layout& kLayoutInvestimentoDocumento = registra(kInvestimentoDocumento);
const engine::Layout& kLayoutInvestimentoMovimentacao = registra(kInvestimentoMovimentacao);
const engine::Layout& kLayoutPoliticaAnual = registra(kPoliticaAnual);
const engine::Layout& kLayoutRelAvaliacao = registra(kRelAvaliacao);
const engine::Layout& kLayoutResponsavelInvestimento = registra(kResponsavelInvestimento);
const engine::Layout& kLayoutTitulosPublicos = registra(kTitulosPublicos);
const engine::Layout& kLayoutTitulosCustodiante = registra(kTitulosCustodiante);
const engine::Layout& kLayoutTitulosDocumento = registra(kTitulosDocumento);
const engine::Layout& kLayoutTitulosMovimentacao = registra(kTitulosMovimentacao);

// The column alias of a constant: the layout's name without the trailing blank it may have.
std::string apelido(const Column& c) {
    return RTrim(c.name);
}

// Maps the column's conversion to its formatter; S passes the layout's width to Ret. Fora yields
// an empty string, though linhasConstantes skips those columns before calling here.
std::string converte(const Constante& c, const Value& valor) {
    switch (c.conversao) {
        case Conversao::S:
            return Ret("S", valor, c.coluna.width);
        case Conversao::I:
            return accounting::I(valor);
        case Conversao::D:
            return accounting::D(valor);
        case Conversao::V:
            return accounting::V(valor);
        case Conversao::Fora:
            break;
    }
    return {};
}

// One query over the source of the file, its other columns the file's constants; each row
// written through the conversions of its table.
void linhasConstantes(ExportRun& run, const ArquivoConstante& a, const engine::Layout& layout) {
    // When the file object tests false nothing is queried, and CdsGeral keeps whatever the
    // previous exporter left in it.
    ArquivoXML arq(run, layout);
    if (!arq) return;
    // The ledger table names its entity UG, renamed EMPRESA so both sources give the same first
    // column.
    std::string sql = a.fonte == Fonte::Contas ? "SELECT D.EMPRESA" : "SELECT D.UG AS EMPRESA";
    // Each constant comes back under its alias, e.g. ", '' AS INVS_NumInvestimento" or ", 1 AS
    // INVAR_TipoOperacao".
    for (const Constante& c : a.colunas)
        sql += ", " + std::string(c.valor) + " AS " + apelido(c.coluna);
    // Contas selects every DESCON account mapped under 11114; Razao selects every CONDIA_TCE entry
    // on such an account whose CONPLA_TCE row is marked 'P'. Because the WHERE tests T, the LEFT
    // JOIN drops entries without a plan row, as an inner join would.
    sql += a.fonte == Fonte::Contas
               ? " FROM DESCON D WHERE D.BALCO_TCE LIKE '11114%'"
               : " FROM CONDIA_TCE D LEFT JOIN CONPLA_TCE T ON T.BALCO = D.BALCO WHERE D.BALCO "
                 "LIKE '11114%' AND T.IDENTIFICADOR_SUP_FINAN = 'P'";
    run.SQL(sql, true);

    // Rows go straight into the file's dataset by column index rather than through add, so n must
    // be the column's place in the layout.
    packet::Table& cds = arq.dataset();
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const packet::RowId linha = cds.append();
        for (size_t n = 0; n < a.colunas.size(); ++n) {
            const Constante& c = a.colunas[n];
            // A Fora column gets no value, but its index is still counted so the later columns
            // stay aligned.
            if (c.conversao == Conversao::Fora) continue;
            cds.set(linha, static_cast<int>(n),
                    Value(converte(c, q.FieldByName(apelido(c.coluna)))));
        }
    }
    arq.fecha();
}

// A benefit's or rate's law as "number/year", checked against the laws' register.
std::string leiDaLinha(ExportRun& run, const QueryResult& q, std::string_view tipo) {
    // Reads LEI_NUMERO, EMPRESA and ANOLEI of the current row, so the caller's query must select
    // all three.
    return run.VerificaLEI(tipo, q.AsString("LEI_NUMERO"), true, "", q.AsString("EMPRESA"),
                           q.AsString("ANOLEI"));
}

// The benefits and rates go in January only; the other months' files have no rows, whatever
// the exporter before left in the query result.
void consultaDeJaneiro(ExportRun& run, const std::string& sql) {
    // Only the exact text "01" counts as January; clearing CdsGeral makes the caller's loop start
    // at Eof and write an empty file.
    if (run.Mes == "01")
        run.SQL(sql, true);
    else
        run.CdsGeral.clear();
}

}  // namespace

// The row's law goes into run.VarLeiNumero, state shared by the whole run, before the row is built
// from it; the two-character type comes from the query's SUBSTRING.
void PREVIDENCIA_BENEFICIO(ExportRun& run) {
    ArquivoXML arq(run, kBeneficio);
    if (!arq) return;
    consultaDeJaneiro(run,
                      "SELECT A.EMPRESA, SUBSTRING(A.TIPOBENEFICIO FROM 1 FOR 2) AS "
                      "PB_TIPOBENEFICIO, A.LEI_NUMERO, A.ANOLEI FROM TCEMT_PREVBENEFICIO A");
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        run.VarLeiNumero = leiDaLinha(run, q, "BENEFICIO");
        arq.add({{"PB_TipoBeneficio", Ret("S", q.FieldByName("PB_TIPOBENEFICIO"), 2)},
                 {"LEI_Numero", Ret("S", run.VarLeiNumero, 10)}});
    }
    arq.fecha();
}

void PREVIDENCIA_CONTRIBUICAO(ExportRun& run) {
    ArquivoXML arq(run, kContribuicao);
    if (!arq) return;
    consultaDeJaneiro(run,
                      "SELECT A.EMPRESA, SUBSTRING(A.TIPOCONTRIBUICAO FROM 1 FOR 2) AS "
                      "PC_TIPOCONTRIBUICAO, A.LEI_NUMERO, A.ANOLEI, A.ALIQUOTA AS PC_ALIQUOTA "
                      "FROM TCEMT_PREVCONTRIBUICAO A");
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        run.VarLeiNumero = leiDaLinha(run, q, "CONTRIBUICAO");
        // Two characters of the type go into the one-character column: its digit stays.
        arq.add({{"PC_TipoContribuicao", Ret("S", q.FieldByName("PC_TIPOCONTRIBUICAO"), 2)},
                 {"LEI_Numero", Ret("S", run.VarLeiNumero, 10)},
                 {"PC_Aliquota", accounting::V(q["PC_ALIQUOTA"])}});
    }
    arq.fecha();
}

// Runs every month: the query keeps only rows whose first two characters of MES equal run.Mes.
void PREVIDENCIA_FOLHA_SEGURADO(ExportRun& run) {
    ArquivoXML arq(run, kFolhaSegurado);
    if (!arq) return;
    run.SQL(
        "SELECT A.EMPRESA, A.UGCODIGO AS UG_CODIGO, SUBSTRING(A.TIPOENTIDADE FROM 1 FOR 1) AS "
        "PFS_TIPOENTIDADE, SUBSTRING(A.TIPORFOLHA FROM 1 FOR 1) AS PFS_TIPOFOLHA, "
        "SUBSTRING(A.MES FROM 1 FOR 2) AS PFS_MESREFERENCIA, A.VALOR AS PFS_VALOR FROM "
        "TCEMT_PREVFOLHA A WHERE SUBSTRING(A.MES FROM 1 FOR 2) = ?",
        true, {Value(run.Mes)});
    // Entity and payroll types were cut to their first character in SQL and are written as
    // integers; the value goes through accounting::V.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"UG_Codigo", Ret("S", q.FieldByName("UG_CODIGO"), 7)},
                 {"PFS_TipoEntidade", accounting::I(q["PFS_TIPOENTIDADE"])},
                 {"PFS_TipoFolha", accounting::I(q["PFS_TIPOFOLHA"])},
                 {"PFS_MesReferencia", Ret("S", q.FieldByName("PFS_MESREFERENCIA"), 2)},
                 {"PFS_Valor", accounting::V(q["PFS_VALOR"])}});
    arq.fecha();
}

void PREVIDENCIA_ORIGEM_RECURSO(ExportRun& run) {
    ArquivoXML arq(run, kOrigemRecurso);
    if (!arq) return;
    run.SQL(
        "SELECT A.EMPRESA, A.UGCODIGO AS UG_CODIGO, SUBSTRING(A.TIPOENTIDADE FROM 1 FOR 1) AS "
        "POR_TIPOENTIDADE, SUBSTRING(A.TIPORECURSO FROM 1 FOR 1) AS POR_TIPORECURSO, A.DATA AS "
        "POR_DATA, SUBSTRING(A.MES FROM 1 FOR 2) AS POR_MESREFERENCIA, A.VALOR AS "
        "POR_VALORRECURSO FROM TCEMT_PREVRECURSO A WHERE SUBSTRING(A.MES FROM 1 FOR 2) = ?",
        true, {Value(run.Mes)});
    // Same shape as the payroll file, with the resource's date added through accounting::D.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"UG_Codigo", Ret("S", q.FieldByName("UG_CODIGO"), 7)},
                 {"POR_TipoEntidade", accounting::I(q["POR_TIPOENTIDADE"])},
                 {"POR_TipoRecurso", accounting::I(q["POR_TIPORECURSO"])},
                 {"POR_Data", accounting::D(q["POR_DATA"])},
                 {"POR_MesReferencia", Ret("S", q.FieldByName("POR_MESREFERENCIA"), 2)},
                 {"POR_ValorRecurso", accounting::V(q["POR_VALORRECURSO"])}});
    arq.fecha();
}

// DISTINCT drops repeated registrations of the same investment; unlike the payroll files this
// compares the whole MES, not its first two characters, to run.Mes.
void RPPS_INVESTIMENTO(ExportRun& run) {
    ArquivoXML arq(run, kInvestimento);
    if (!arq) return;
    // Mes is "99" in the initial load: what was registered under "99" goes there, and what
    // was registered under "00" goes nowhere.
    run.SQL(
        "SELECT DISTINCT T.ENTIDADE AS EMPRESA, T.NUM_INVEST AS INVS_NUMINVESTIMENTO, T.TIPO AS "
        "TINV_CODIGO, T.CNPJ_FUNDO AS INVS_CNPJFUNDOINSTITUICAO, T.CNPJ_FINAN AS "
        "INVS_CNPJINSTITUICAOFINAN FROM TCEMT_INVEST T WHERE T.MES = ?",
        true, {Value(run.Mes)});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"INVS_NumInvestimento", Ret("S", q.FieldByName("INVS_NUMINVESTIMENTO"), 10)},
                 {"TINV_Codigo", accounting::I(q["TINV_CODIGO"])},
                 {"INVS_CNPJFundoInstituicao",
                  Ret("S", q.FieldByName("INVS_CNPJFUNDOINSTITUICAO"), 20)},
                 {"INVS_CNPJInstituicaoFinan",
                  Ret("S", q.FieldByName("INVS_CNPJINSTITUICAOFINAN"), 20)}});
    arq.fecha();
}

// Each constant-row exporter pairs its table with the layout registered from that same table; a
// mismatched pair would write values under the wrong columns.
void RPPS_INVESTIMENTO_DOCUMENTO(ExportRun& run) {
    linhasConstantes(run, kInvestimentoDocumento, kLayoutInvestimentoDocumento);
}
void RPPS_INVESTIMENTO_MOVIMENTACAO(ExportRun& run) {
    linhasConstantes(run, kInvestimentoMovimentacao, kLayoutInvestimentoMovimentacao);
}
void RPPS_POLITICA_ANUAL_INVEST(ExportRun& run) {
    linhasConstantes(run, kPoliticaAnual, kLayoutPoliticaAnual);
}
void RPPS_REL_AVALIACAO_INVEST(ExportRun& run) {
    linhasConstantes(run, kRelAvaliacao, kLayoutRelAvaliacao);
}
void RPPS_RESPONSAVEL_INVESTIMENTO(ExportRun& run) {
    linhasConstantes(run, kResponsavelInvestimento, kLayoutResponsavelInvestimento);
}
void RPPS_TITULOS_PUBLICOS(ExportRun& run) {
    linhasConstantes(run, kTitulosPublicos, kLayoutTitulosPublicos);
}
void RPPS_TITULOS_PUBL_CUSTODIANTE(ExportRun& run) {
    linhasConstantes(run, kTitulosCustodiante, kLayoutTitulosCustodiante);
}
void RPPS_TITULOS_PUBL_DOCUMENTO(ExportRun& run) {
    linhasConstantes(run, kTitulosDocumento, kLayoutTitulosDocumento);
}
void RPPS_TITULOS_PUBL_MOVIMENTACAO(ExportRun& run) {
    linhasConstantes(run, kTitulosMovimentacao, kLayoutTitulosMovimentacao);
}

// std::call_once runs the registration body only on the first call, even when several threads call
// at once.
void registerPrevidencia() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Each name is the key the registry stores, mapped to the exporter function of the same
        // name.
        for (auto [name, exporter] : {
                 std::pair{"PREVIDENCIA_BENEFICIO", &PREVIDENCIA_BENEFICIO},
                 std::pair{"PREVIDENCIA_CONTRIBUICAO", &PREVIDENCIA_CONTRIBUICAO},
                 std::pair{"PREVIDENCIA_FOLHA_SEGURADO", &PREVIDENCIA_FOLHA_SEGURADO},
                 std::pair{"PREVIDENCIA_ORIGEM_RECURSO", &PREVIDENCIA_ORIGEM_RECURSO},
                 std::pair{"RPPS_INVESTIMENTO", &RPPS_INVESTIMENTO},
                 std::pair{"RPPS_INVESTIMENTO_DOCUMENTO", &RPPS_INVESTIMENTO_DOCUMENTO},
                 std::pair{"RPPS_INVESTIMENTO_MOVIMENTACAO", &RPPS_INVESTIMENTO_MOVIMENTACAO},
                 std::pair{"RPPS_POLITICA_ANUAL_INVEST", &RPPS_POLITICA_ANUAL_INVEST},
                 std::pair{"RPPS_REL_AVALIACAO_INVEST", &RPPS_REL_AVALIACAO_INVEST},
                 std::pair{"RPPS_RESPONSAVEL_INVESTIMENTO", &RPPS_RESPONSAVEL_INVESTIMENTO},
                 std::pair{"RPPS_TITULOS_PUBLICOS", &RPPS_TITULOS_PUBLICOS},
                 std::pair{"RPPS_TITULOS_PUBL_CUSTODIANTE", &RPPS_TITULOS_PUBL_CUSTODIANTE},
                 std::pair{"RPPS_TITULOS_PUBL_DOCUMENTO", &RPPS_TITULOS_PUBL_DOCUMENTO},
                 std::pair{"RPPS_TITULOS_PUBL_MOVIMENTACAO", &RPPS_TITULOS_PUBL_MOVIMENTACAO},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::procurement
