/*
 * Exports the asset-evaluation files: commissions and their members, the movable-asset inventory,
 * depreciations and revaluations of movable and immovable assets, and their items. Each layout is
 * registered during static initialisation. Each exporter opens an ArquivoXML and returns at once
 * when that object is false. Otherwise it runs one query into run.CdsGeral, walks it with
 * run.Incrementar adding one record per row, and closes the file with fecha. The movable and
 * immovable versions of an export share a helper that takes the account prefix and the column
 * names. registerAvaliacaoPatrimonio adds all twelve exporters to the registry, only on its first
 * call.
 */
#include "export/procurement_assets/avaliacao_patrimonio.h"

#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "data/funcoes.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"
#include "export/procurement_assets/legislacao.h"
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
const engine::Layout& kComissaoInv = registerLayout("COMISSAO_INV_BENS_MOVEIS.XML", {
    Column::text("CMINV_NumPortaria", 16),
    Column::text("CMINV_DataPortaria", 10),
    Column::text("CMINV_NomeArqPDF", 22),
});

// The PDF-name width of each layout is its prefix plus year, month, underscore, five digits and
// ".PDF". With a four-digit year and a two-digit month, "CMRVBENS_" gives 9 + 4 + 2 + 1 + 5 + 4 =
// 25.
const engine::Layout& kComissaoReav = registerLayout("COMISSAO_REAVALIACAO_BENS.XML", {
    Column::text("CMRVBENS_NumPortaria", 16),
    Column::text("CMRVBENS_DataPortaria", 10),
    Column::text("CMRVBENS_NomeArqPDF", 25),
});

const engine::Layout& kDepreciacaoImoveis = registerLayout("DEPRECIACAO_BENS_IMOVEIS.XML", {
    Column::text("DPIMOV_NumPortaria", 16),
    Column::text("DPIMOV_DataPortaria", 10),
    Column::text("DPIMOV_Data", 10),
    Column::text("PESS_Matricula", 10),
    Column::text("DPIMOV_DataAutorizacao", 10),
    Column::text("DPIMOV_NomeArqPDF", 23),
});

const engine::Layout& kDepreciacaoMoveis = registerLayout("DEPRECIACAO_BENS_MOVEIS.XML", {
    Column::text("DPMOV_NumPortaria", 16),
    Column::text("DPMOV_DataPortaria", 10),
    Column::text("DPMOV_Data", 10),
    Column::text("PESS_Matricula", 10),
    Column::text("DPMOV_DataAutorizacao", 10),
    Column::text("DPMOV_NomeArqPDF", 22),
});

// The inventory file links to its commission through the commission's CMINV_NumPortaria column, as
// the inventory-member file does.
const engine::Layout& kInventario = registerLayout("INVENTARIO_BENS_MOVEIS.XML", {
    Column::text("CMINV_NumPortaria", 16),
    Column::text("INV_DataInicio", 10),
    Column::text("INV_DataConclusao", 10),
    Column::text("INV_ValTotal", 17),
    Column::text("INV_NomeArqPDF", 20),
});

const engine::Layout& kItemDepImoveis = registerLayout("ITEM_DEPRECIACAO_BENS_IMOVEIS.XML", {
    Column::text("DPIMOV_NumPortaria", 16),
    Column::text("IMOV_Matricula", 20),
    Column::text("IDPIMOV_Valor", 17),
});

const engine::Layout& kItemDepMoveis = registerLayout("ITEM_DEPRECIACAO_BENS_MOVEIS.XML", {
    Column::text("DPMOV_NumPortaria", 16),
    Column::text("MOV_NumRP", 20),
    Column::text("IDPMOV_Valor", 17),
});

const engine::Layout& kItemReavImoveis = registerLayout("ITEM_REAVALIACAO_BENS_IMOVEIS.XML", {
    Column::text("RVBENS_NumPortaria", 16),
    Column::text("IMOV_Matricula", 20),
    Column::text("RVBENS_Data", 10),
    Column::text("RVBENS_Tipo", 1),
    Column::text("IRVIMOV_Valor", 17),
    Column::text("IRVIMOV_ResultadoAvaliacao", 1),
});

const engine::Layout& kItemReavMoveis = registerLayout("ITEM_REAVALIACAO_BENS_MOVEIS.XML", {
    Column::text("RVBENS_NumPortaria", 16),
    Column::text("MOV_NumRP", 20),
    Column::text("RVBENS_Data", 10),
    Column::text("RVBENS_Tipo", 1),
    Column::text("IRVMOV_Valor", 17),
    Column::text("IRVMOV_ResultadoAvaliacao", 1),
});

// The kind is the only integer column here; membro reads it last.
const engine::Layout& kMembroReav = registerLayout("MEMBRO_COMISSAO_REAVALIAC_BENS.XML", {
    Column::text("CMRVBENS_NumPortaria", 16),
    Column::text("PESS_Matricula", 10),
    Column::text("CMRVBENS_IdentificBeneficiado", 20),
    Column::integer("CMRVBENS_IdentificTipo"),
});

const engine::Layout& kMembroInv = registerLayout("MEMBRO_INVENTARIO_BENS_MOVEIS.XML", {
    Column::text("CMINV_NumPortaria", 16),
    Column::text("MIBM_IdentificMembro", 20),
    Column::text("INV_DataInicio", 10),
    Column::integer("MIBM_IdentificTipo"),
});

const engine::Layout& kReavaliacao = registerLayout("REAVALIACAO_BENS.XML", {
    Column::text("CMRVBENS_NumPortaria", 16),
    Column::text("RVBENS_Data", 10),
    Column::text("RVBENS_Tipo", 1),
    Column::text("RVBENS_NomeArqPDF", 23),
});
// clang-format on

// The ledger accounts of movable and immovable assets.
constexpr std::string_view kContaMoveis = "'3311%'";
constexpr std::string_view kContaImoveis = "'3312%'";

// The ordinance of the current row: its number in `coluna`, its year in ANOPORTARIA.
std::string portaria(const QueryResult& q, std::string_view coluna) {
    // Every query that uses this helper must select ANOPORTARIA, each one through EXTRACT(YEAR
    // ...) of the ordinance date.
    return numeroPortariaComissao(q.AsString(coluna), q.AsString("ANOPORTARIA"));
}

// "<prefixo><Ano><Mes>_<five digits>.PDF"
std::string nomePdf(const ExportRun& run, std::string_view prefixo, const std::string& cinco) {
    return std::string(prefixo) + run.Ano + run.Mes + "_" + cinco + ".PDF";
}
std::string pdfDaLinha(const ExportRun& run, std::string_view prefixo, const QueryResult& q) {
    // The five digits are the query's current record number. Any change to an ORDER BY therefore
    // renumbers the PDFs the user has to supply.
    return nomePdf(run, prefixo, IntZero(5, q.RecNo()));
}

// The warning of an act's PDF the user has not yet put beside the files.
void pdfDaPortariaAusente(ExportRun& run, ArquivoXML& arq, const std::string& pdf,
                const std::string& numero) {
    // Only warns, logging CdsGeral's current record number; the caller still adds the record
    // naming the missing PDF.
    if (!arq.pdfNaPasta(pdf))
        advertencia(run, "Indicativo: Arquivo " + pdf + " não encontrado", "Portaria n.º " + numero,
                    run.CdsGeral.RecNo());
}

// The commissions of the period: in the initial load those appointed before the exercise, in
// the monthly run those appointed in the month.
void comissoesDoPeriodo(ExportRun& run) {
    fb::Params params;
    std::string periodo;
    // The initial load binds a single parameter, the first day of the exercise, while the monthly
    // run binds the month's bounds from periodoDoMes.
    if (cargaInicial(run)) {
        periodo = "A.DTPORTARIA_COM < ?";
        params.push_back(inicioDoAno(run));
    } else {
        periodo = noPeriodo("A.DTPORTARIA_COM");
        params = periodoDoMes(run);
    }
    // Ordered by ordinance date and then commission code, which fixes the record numbers that name
    // the PDFs.
    run.SQL(
        "SELECT A.PORTARIA_COM AS NUMPORTARIA, EXTRACT(YEAR FROM A.DTPORTARIA_COM) AS "
        "ANOPORTARIA, A.DTPORTARIA_COM AS DATAPORTARIA FROM PT_COMISSAO_REAV A WHERE " +
            periodo + " ORDER BY A.DTPORTARIA_COM, A.CODIGO_COM",
        false, params);
}

// The valuation movements ('R') of the month with their asset, commission and entity.
// `condicao` narrows them (account, sign).
const char* const kValoracoes =
    " FROM PT_MOVBEM B INNER JOIN PT_COMISSAO_REAV A ON A.CODIGO_COM = B.CODIGO_COM_MOV INNER "
    "JOIN PT_CADPAT C ON C.CODIGO_PAT = B.CODIGO_PAT_MOV INNER JOIN TABEMPRESA D ON D.EMPRESA = "
    "C.EMPRESA_PAT WHERE B.TIPO_MOV = 'R' AND ";

std::string valoracoesDoMes(std::string_view condicao) {
    // condicao comes right after the period clause, so it must be empty or begin with " AND ".
    return kValoracoes + noPeriodo("B.DATA_MOV") + std::string(condicao);
}

// How the two depreciation files differ: the prefix of their columns and PDF, whether the PDF
// is looked for before the authoriser, and what an authoriser without registration is called
// (the immovable file names the entity after the text).
struct Depreciacao {
    std::string_view prefixo;
    // True for movables. Their PDF warning comes before the missing-authoriser message, and that
    // message gets no entity code.
    bool pdfPrimeiro;
    // semMatricula begins the log message, and dica is the hint logged with it.
    std::string_view semMatricula, dica;
};

// One row per commission that depreciated assets of the account `conta` in the month, with
// the registration of the entity's expense authoriser. The ordinance's date stands for the
// act's and its authorisation's.
void depreciacoes(ExportRun& run, const engine::Layout& layout, std::string_view conta,
                  const Depreciacao& d) {
    ArquivoXML arq(run, layout);
    if (!arq) return;
    // Reads only negative valuation movements of the account. DISTINCT leaves one row per entity,
    // ordinance and authoriser, sorted by ordinance date, then number, then entity.
    run.SQL(
        "SELECT DISTINCT C.EMPRESA_PAT AS EMPRESA, A.PORTARIA_COM AS NUMPORTARIA, "
        "EXTRACT(YEAR FROM A.DTPORTARIA_COM) AS ANOPORTARIA, A.DTPORTARIA_COM AS "
        "DATAPORTARIA, D.MATR_ORDENA AS PESS_MATRICULA" +
            valoracoesDoMes(" AND B.VALOR_MOV < 0 AND C.BALCO_PAT LIKE " + std::string(conta)) +
            " ORDER BY 4, 2, 1",
        true, periodoDoMes(run));
    // Column names are built from the prefix: "DPMOV" gives "DPMOV_NumPortaria", "DPMOV_Data" and
    // so on, and the PDF prefix becomes "DPMOV_".
    const std::string p(d.prefixo);
    const std::string numero = p + "_NumPortaria", dataPortaria = p + "_DataPortaria",
                      dataAto = p + "_Data", autorizacao = p + "_DataAutorizacao",
                      nomePdf = p + "_NomeArqPDF";
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        run.VarArqPDF = pdfDaLinha(run, p + "_", q);
        if (d.pdfPrimeiro) pdfDaPortariaAusente(run, arq, run.VarArqPDF, q.AsString("NUMPORTARIA"));
        std::string matricula;
        // An empty registration is logged, and the record is still written with an empty
        // PESS_Matricula. Otherwise StrZero formats the registration for the 10-character column.
        if (Empty(q.AsString("PESS_MATRICULA")))
            run.Log(std::string(d.semMatricula) + (d.pdfPrimeiro ? "" : q.AsString("EMPRESA")),
                    d.dica, q.RecNo());
        else
            matricula = StrZero(10, q.AsString("PESS_MATRICULA"));
        if (!d.pdfPrimeiro) pdfDaPortariaAusente(run, arq, run.VarArqPDF, q.AsString("NUMPORTARIA"));
        const std::string data = D(q["DATAPORTARIA"]);
        arq.add({{numero, portaria(q, "NUMPORTARIA")},
                 {dataPortaria, data},
                 {dataAto, data},
                 {"PESS_Matricula", matricula},
                 {autorizacao, data},
                 {nomePdf, run.VarArqPDF}});
    }
    arq.fecha();
}

// The three columns an item file names its own way.
struct Colunas {
    std::string_view a, b, c;
};

// The items of the depreciations of the month: each asset of `conta` under each ordinance,
// its depreciations summed and made positive. `col` names the ordinance, asset and value.
void itensDepreciados(ExportRun& run, const engine::Layout& layout, std::string_view conta,
                      const Colunas& col) {
    ArquivoXML arq(run, layout);
    if (!arq) return;
    // Groups by entity, ordinance, year and asset and turns each total positive: movements of -30
    // and -20 on one asset under one ordinance give 50. Rows are sorted by year, number, asset,
    // then entity.
    run.SQL(
        "SELECT C.EMPRESA_PAT AS EMPRESA, A.PORTARIA_COM AS NUMPORTARIA, EXTRACT(YEAR FROM "
        "A.DTPORTARIA_COM) AS ANOPORTARIA, " +
            exprGrupoChapa("C") + " AS NUMERO, ABS(SUM(B.VALOR_MOV)) AS VALOR" +
            valoracoesDoMes(" AND B.VALOR_MOV < 0 AND C.BALCO_PAT LIKE " + std::string(conta)) +
            " GROUP BY 1, 2, 3, 4 ORDER BY 3, 2, 4, 1",
        true, periodoDoMes(run));
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{col.a, portaria(q, "NUMPORTARIA")},
                 {col.b, numeroBem(q.AsString("NUMERO"))},
                 {col.c, V(q["VALOR"])}});
    arq.fecha();
}

// The items of the valuations of the month: every valuation movement of `conta`, its value
// made positive and its result (1 up, 2 down, 3 unchanged). `col` names the asset, value and
// result.
void itensReavaliados(ExportRun& run, const engine::Layout& layout, std::string_view conta,
                      const Colunas& col) {
    ArquivoXML arq(run, layout);
    if (!arq) return;
    // RVBENS_TIPO is '2' when the asset's own account matches the movables prefix and '1'
    // otherwise, whatever `conta` is. A movement of -15 is written with value 15 and result 2.
    run.SQL(
        "SELECT C.EMPRESA_PAT AS EMPRESA, A.PORTARIA_COM AS NUMPORTARIA, EXTRACT(YEAR FROM "
        "A.DTPORTARIA_COM) AS ANOPORTARIA, " +
            exprGrupoChapa("C") +
            " AS NUMERO, B.DATA_MOV AS RVBENS_DATA, CASE WHEN C.BALCO_PAT LIKE " +
            std::string(kContaMoveis) +
            " THEN '2' ELSE '1' END AS RVBENS_TIPO, ABS(B.VALOR_MOV) AS VALOR, CASE WHEN "
            "B.VALOR_MOV > 0 THEN '1' WHEN B.VALOR_MOV < 0 THEN '2' ELSE '3' END AS "
            "RESULTADO" +
            valoracoesDoMes(" AND C.BALCO_PAT LIKE " + std::string(conta)) +
            " ORDER BY B.DATA_MOV, B.CODIGO_MOV",
        true, periodoDoMes(run));
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"RVBENS_NumPortaria", portaria(q, "NUMPORTARIA")},
                 {col.a, numeroBem(q.AsString("NUMERO"))},
                 {"RVBENS_Data", D(q["RVBENS_DATA"])},
                 {"RVBENS_Tipo", q.AsString("RVBENS_TIPO")},
                 {col.b, V(q["VALOR"])},
                 {col.c, q.AsString("RESULTADO")}});
    arq.fecha();
}

// The members of the commissions appointed in the month, with their identification as the
// asset module stores it ("MAT" + registration or "CPF" + CPF) and its kind.
void membrosDoMes(ExportRun& run) {
    // The identification is built in SQL. Kind '1' gives "MAT" plus the registration, and any
    // other kind gives "CPF" plus the CPF, with '0' in place of a null. Only the first character
    // of TIPO_MEM is the kind. Rows are sorted by ordinance date, number, identification, then
    // kind.
    run.SQL(
        "SELECT DISTINCT B.PORTARIA_COM AS NUMPORTARIA, EXTRACT(YEAR FROM B.DTPORTARIA_COM) "
        "AS ANOPORTARIA, B.DTPORTARIA_COM AS DATAPORTARIA, CASE WHEN SUBSTRING(A.TIPO_MEM "
        "FROM 1 FOR 1) = '1' THEN 'MAT' || COALESCE(A.MATRIC_MEM, '0') ELSE 'CPF' || "
        "COALESCE(A.CPF_MEM, '0') END AS IDENTIFICACAO, SUBSTRING(A.TIPO_MEM FROM 1 FOR 1) "
        "AS IDENTIFICTIPO FROM PT_MEMBRO_COM_REAV A INNER JOIN PT_COMISSAO_REAV B ON "
        "B.CODIGO_COM = A.CODIGO_COM_MEM WHERE " +
            noPeriodo("B.DTPORTARIA_COM") + " ORDER BY 3, 1, 4, 5",
        false, periodoDoMes(run));
}

struct Membro {
    std::string portaria, identificacao, tipo;
};
// The member of the current row, checked: its identification as the files write it, and
// the kind, read last so that a kind no integer column takes is what a failed conversion
// names. `semTipo` begins the error of a member without a kind.
Membro membro(ExportRun& run, std::string_view semTipo) {
    const QueryResult& q = run.CdsGeral;
    const std::string codigo = q.AsString("IDENTIFICACAO");
    Membro m{portaria(q, "NUMPORTARIA"),
             ValidarRESP_IdentificResponsavel(run, codigo, "PATRIMONIO"),
             {}};
    // A blank kind trims to empty. The member is then logged but still returned, and its caller
    // writes it with an empty kind.
    m.tipo = Trim(q.AsString("IDENTIFICTIPO"));
    if (m.tipo.empty()) {
        run.Advertencia = false;
        run.Log(std::string(semTipo) + codigo, kDicaComissaoPatrimonio, q.RecNo());
    }
    return m;
}

}  // namespace

// Builds an ordinance number from an 11-place number, "/", and the year; with a four-digit year
// that makes 16 characters, the width of every NumPortaria column.
std::string numeroPortariaComissao(std::string_view numero, std::string_view ano) {
    return StrZero(11, numero) + "/" + std::string(ano);
}

// Uses the same commissions query as COMISSAO_REAVALIACAO_BENS, but names the PDF by the ordinance
// number rather than the row number, so two rows with one number share a PDF name.
void COMISSAO_INV_BENS_MOVEIS(ExportRun& run) {
    ArquivoXML arq(run, kComissaoInv);
    if (!arq) return;
    comissoesDoPeriodo(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string numero = q.AsString("NUMPORTARIA");
        // The ordinance's own number names its PDF.
        run.VarArqPDF = nomePdf(run, "CMINV_", StrZero(5, numero));
        if (!arq.pdfNaPasta(run.VarArqPDF))
            advertencia(run,
                        "Indicativo: Crie ou altere Arquivo " + run.VarArqPDF +
                            " confome solicitado pelo Aplic",
                        "Portaria n.º " + numero, q.RecNo());
        arq.add({{"CMINV_NumPortaria", portaria(q, "NUMPORTARIA")},
                 {"CMINV_DataPortaria", D(q["DATAPORTARIA"])},
                 {"CMINV_NomeArqPDF", run.VarArqPDF}});
    }
    arq.fecha();
}

void COMISSAO_REAVALIACAO_BENS(ExportRun& run) {
    ArquivoXML arq(run, kComissaoReav);
    if (!arq) return;
    comissoesDoPeriodo(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // Here the PDF name follows the row's position in the query, unlike the inventory
        // commission's.
        run.VarArqPDF = pdfDaLinha(run, "CMRVBENS_", q);
        pdfDaPortariaAusente(run, arq, run.VarArqPDF, q.AsString("NUMPORTARIA"));
        arq.add({{"CMRVBENS_NumPortaria", portaria(q, "NUMPORTARIA")},
                 {"CMRVBENS_DataPortaria", D(q["DATAPORTARIA"])},
                 {"CMRVBENS_NomeArqPDF", run.VarArqPDF}});
    }
    arq.fecha();
}

// For immovables the authoriser check comes before the PDF check, and the entity code follows the
// missing-registration message.
void DEPRECIACAO_BENS_IMOVEIS(ExportRun& run) {
    depreciacoes(run, kDepreciacaoImoveis, kContaImoveis,
                 {"DPIMOV", false, "Matricula do Ordenador de Despesa não Informado. Empresa: ",
                  "Módulo TCE-MT > Configurações > Entidade"});
}

void DEPRECIACAO_BENS_MOVEIS(ExportRun& run) {
    depreciacoes(
        run, kDepreciacaoMoveis, kContaMoveis,
        {"DPMOV", true, "Ordenador de Despesa que autorizou o lançamento contábil não encontrado.",
         "Configurações > Entidades > Aba Autorizador de Despesa > Campo Matricula."});
}

void INVENTARIO_BENS_MOVEIS(ExportRun& run) {
    ArquivoXML arq(run, kInventario);
    if (!arq) return;
    // Every movement of the assets incorporated from January to the month, by the commission
    // that valued it: movements without a commission form a group of their own.
    fb::Params params{inicioDoAno(run), periodoDoMes(run)[1]};
    // Sums the movements per entity, ordinance and year. The LEFT JOIN keeps movements without a
    // commission under a null ordinance, and rows are sorted by entity, year, then number.
    run.SQL(
        "SELECT A.EMPRESA_PAT AS EMPRESA, E.PORTARIA_COM AS NUMPORTARIA, EXTRACT(YEAR FROM "
        "E.DTPORTARIA_COM) AS ANOPORTARIA, SUM(D.VALOR_MOV) AS VALTOTAL FROM PT_CADPAT A "
        "INNER JOIN PT_MOVBEM D ON D.CODIGO_PAT_MOV = A.CODIGO_PAT LEFT JOIN "
        "PT_COMISSAO_REAV E ON E.CODIGO_COM = D.CODIGO_COM_MOV WHERE A.DATAE_PAT >= ? AND "
        "A.DATAE_PAT < ? GROUP BY 1, 2, 3 ORDER BY 1, 3, 2",
        true, params);
    // The inventory period written is always the whole exercise year, from its first day to the
    // last day of December, whatever month is exported.
    const Date inicio = inicioDoAno(run).asDate();
    const std::string dataInicio = D(Value(inicio));
    const std::string dataConclusao = D(Value(Date{inicio.year, 12, 31}));
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string numero = q.AsString("NUMPORTARIA");
        // 1
        if (Empty(numero))
            run.Log("Numero da Portaria não pode ser vazia.",
                    "Módulo Patrimonio > Menu Tabelas > Cadastro de Comissão > Deverá haver pelo "
                    "menos uma comissão cadastrada com sua portaria. Caso ja tenha cadastrado, "
                    "verifique tambem os registros de movimentação de bens se foi informado o "
                    "código de comissão. (Necessário para todos os registros)",
                    q.RecNo());
        // 2: named after the ordinance; the court does not ask for it beside the file.
        run.VarArqPDF = nomePdf(run, "INV_", StrZero(5, numero));
        // A row with an empty ordinance is still written after its error is logged.
        arq.add({{"CMINV_NumPortaria", portaria(q, "NUMPORTARIA")},
                 {"INV_DataInicio", dataInicio},
                 {"INV_DataConclusao", dataConclusao},
                 {"INV_ValTotal", V(q["VALTOTAL"])},
                 {"INV_NomeArqPDF", run.VarArqPDF}});
    }
    arq.fecha();
}

void ITEM_DEPRECIACAO_BENS_IMOVEIS(ExportRun& run) {
    itensDepreciados(run, kItemDepImoveis, kContaImoveis,
                     {"DPIMOV_NumPortaria", "IMOV_Matricula", "IDPIMOV_Valor"});
}

void ITEM_DEPRECIACAO_BENS_MOVEIS(ExportRun& run) {
    itensDepreciados(run, kItemDepMoveis, kContaMoveis,
                     {"DPMOV_NumPortaria", "MOV_NumRP", "IDPMOV_Valor"});
}

// Immovables write the asset under IMOV_Matricula and movables under MOV_NumRP; both go through
// numeroBem.
void ITEM_REAVALIACAO_BENS_IMOVEIS(ExportRun& run) {
    itensReavaliados(run, kItemReavImoveis, kContaImoveis,
                     {"IMOV_Matricula", "IRVIMOV_Valor", "IRVIMOV_ResultadoAvaliacao"});
}

void ITEM_REAVALIACAO_BENS_MOVEIS(ExportRun& run) {
    itensReavaliados(run, kItemReavMoveis, kContaMoveis,
                     {"MOV_NumRP", "IRVMOV_Valor", "IRVMOV_ResultadoAvaliacao"});
}

void MEMBRO_COMISSAO_REAVALIAC_BENS(ExportRun& run) {
    ArquivoXML arq(run, kMembroReav);
    if (!arq) return;
    membrosDoMes(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const Membro m =
            membro(run, "Identificação do Membro da Comissão não Informado. CPF/Matricula: ");
        // PESS_Matricula is always written empty; the member is identified only through
        // CMRVBENS_IdentificBeneficiado.
        arq.add({{"CMRVBENS_NumPortaria", m.portaria},
                 {"PESS_Matricula", ""},
                 {"CMRVBENS_IdentificBeneficiado", m.identificacao},
                 {"CMRVBENS_IdentificTipo", m.tipo}});
    }
    arq.fecha();
}

void MEMBRO_INVENTARIO_BENS_MOVEIS(ExportRun& run) {
    ArquivoXML arq(run, kMembroInv);
    if (!arq) return;
    membrosDoMes(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The commission's ordinance date is written as the inventory's start date.
        const std::string inicio = D(q["DATAPORTARIA"]);
        const Membro m =
            membro(run, "Identificação do Membro do Inventário não Informado. CPF/Matricula: ");
        arq.add({{"CMINV_NumPortaria", m.portaria},
                 {"MIBM_IdentificMembro", m.identificacao},
                 {"INV_DataInicio", inicio},
                 {"MIBM_IdentificTipo", m.tipo}});
    }
    arq.fecha();
}

void REAVALIACAO_BENS(ExportRun& run) {
    ArquivoXML arq(run, kReavaliacao);
    if (!arq) return;
    // One row per distinct entity, ordinance, movement date and kind, over every account. Rows are
    // sorted by date, year, number, kind, then entity, and that order fixes the row numbers in the
    // PDF names.
    run.SQL(
        "SELECT DISTINCT C.EMPRESA_PAT AS EMPRESA, A.PORTARIA_COM AS NUMPORTARIA, "
        "EXTRACT(YEAR FROM A.DTPORTARIA_COM) AS ANOPORTARIA, B.DATA_MOV AS RVBENS_DATA, "
        "CASE WHEN C.BALCO_PAT LIKE " +
            std::string(kContaMoveis) + " THEN '2' ELSE '1' END AS RVBENS_TIPO" +
            valoracoesDoMes("") + " ORDER BY 4, 3, 2, 5, 1",
        true, periodoDoMes(run));
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        run.VarArqPDF = pdfDaLinha(run, "RVBENS_", q);
        pdfDaPortariaAusente(run, arq, run.VarArqPDF, q.AsString("NUMPORTARIA"));
        arq.add({{"CMRVBENS_NumPortaria", portaria(q, "NUMPORTARIA")},
                 {"RVBENS_Data", D(q["RVBENS_DATA"])},
                 {"RVBENS_Tipo", q.AsString("RVBENS_TIPO")},
                 {"RVBENS_NomeArqPDF", run.VarArqPDF}});
    }
    arq.fecha();
}

void registerAvaliacaoPatrimonio() {
    // call_once makes repeated calls register each exporter only once, even when calls from
    // several threads race.
    static std::once_flag once;
    std::call_once(once, [] {
        for (auto [name, exporter] : {
                 std::pair{"COMISSAO_INV_BENS_MOVEIS", &COMISSAO_INV_BENS_MOVEIS},
                 std::pair{"COMISSAO_REAVALIACAO_BENS", &COMISSAO_REAVALIACAO_BENS},
                 std::pair{"DEPRECIACAO_BENS_IMOVEIS", &DEPRECIACAO_BENS_IMOVEIS},
                 std::pair{"DEPRECIACAO_BENS_MOVEIS", &DEPRECIACAO_BENS_MOVEIS},
                 std::pair{"INVENTARIO_BENS_MOVEIS", &INVENTARIO_BENS_MOVEIS},
                 std::pair{"ITEM_DEPRECIACAO_BENS_IMOVEIS", &ITEM_DEPRECIACAO_BENS_IMOVEIS},
                 std::pair{"ITEM_DEPRECIACAO_BENS_MOVEIS", &ITEM_DEPRECIACAO_BENS_MOVEIS},
                 std::pair{"ITEM_REAVALIACAO_BENS_IMOVEIS", &ITEM_REAVALIACAO_BENS_IMOVEIS},
                 std::pair{"ITEM_REAVALIACAO_BENS_MOVEIS", &ITEM_REAVALIACAO_BENS_MOVEIS},
                 std::pair{"MEMBRO_COMISSAO_REAVALIAC_BENS", &MEMBRO_COMISSAO_REAVALIAC_BENS},
                 std::pair{"MEMBRO_INVENTARIO_BENS_MOVEIS", &MEMBRO_INVENTARIO_BENS_MOVEIS},
                 std::pair{"REAVALIACAO_BENS", &REAVALIACAO_BENS},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::procurement
