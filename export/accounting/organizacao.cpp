/*
 * Writes XML files on organs, organ types, budget units, the managing units' monthly expenditure
 * and revenue, suppliers and their partners, bank agencies, non-official banks and the measurement
 * units of actions. The layouts are registered while the namespace-scope objects are initialized,
 * and registerOrganizacao registers the ten exporters by name. Each exporter opens an ArquivoXML
 * and returns at once if it tests false. It then runs one query through run.SQL into run.CdsGeral
 * and walks the rows with run.Incrementar. Each problem goes to run.Log with a menu hint, and each
 * row is added before fecha closes the file. mensal and cargaInicial choose the period read, and
 * the parameters must follow the order of their placeholders.
 */
#include "export/accounting/organizacao.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "data/funcoes.h"
#include "data/validadores.h"
#include "export/accounting/exportador.h"
#include "export/accounting/receita.h"
#include "export/engine/registry.h"

namespace aplicmt::accounting {

using engine::registerLayout;

namespace {

// One column per line, in file order, as the court's layout lists them.
// clang-format off
const Layout& kOrgao = registerLayout("ORGAO.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("ORG_Nome", 120),
});

// ORG_Tipo is an integer column, filled through Ret("I", ...) in ORGAO_TIPO.
const Layout& kOrgaoTipo = registerLayout("ORGAO_TIPO.XML", {
    Column::text("ORG_Codigo", 2),
    Column::integer("ORG_Tipo"),
});

const Layout& kUnidadeOrcamentaria = registerLayout("UNIDADE_ORCAMENTARIA.XML", {
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("UNOR_Nome", 120),
    Column::text("LEI_Numero", 10),
});

// With every code at its width, UGDESP_CodigoResumido joins 7+2+3+1+1+2+2 = 18 characters and six
// dots, exactly its width of 24.
const Layout& kUgDespesa = registerLayout("UG_DESPESA.XML", {
    Column::text("UG_Codigo", 7),
    Column::text("FN_Codigo", 2),
    Column::text("SFN_Codigo", 3),
    Column::text("CTEC_Codigo", 1),
    Column::text("NDESP_Codigo", 1),
    Column::text("MDAP_Codigo", 2),
    Column::text("ELDE_Codigo", 2),
    Column::text("UGDESP_MesReferencia", 2),
    Column::text("UGDESP_Valor", 17),
    Column::text("UGDESP_CodigoResumido", 24),
});

// ESPRC_Codigo takes the code as ReceitaTCE::ProcuraReceitaManual returns it.
const Layout& kUgReceita = registerLayout("UG_RECEITA.XML", {
    Column::text("UG_Codigo", 7),
    Column::text("ESPRC_Codigo", 16),
    Column::text("UGREC_MesReferencia", 2),
    Column::text("UGREC_Valor", 17),
});

// The street, a comma and the number share CG_Endereco's 50 characters.
const Layout& kCadastroGeral = registerLayout("CADASTRO_GERAL.XML", {
    Column::text("CG_Identificacao", 20),
    Column::text("CG_TipoPessoa", 1),
    Column::integer("CG_TipoEmpresa"),
    Column::text("CG_Nacionalidade", 1),
    Column::text("CG_Nome", 60),
    Column::text("CG_Endereco", 50),
    Column::text("CG_Complemento", 20),
    Column::text("CG_Bairro", 30),
    Column::text("CG_CEP", 9),
    Column::text("CG_Fone", 20),
    Column::text("CG_CelFone", 20),
    Column::text("CG_Email", 70),
    Column::integer("CG_MicroPequenaEmpresa"),
    Column::text("CG_OptanteSimplesNacional", 1),
    Column::text("CG_CodMunicipio", 6),
    Column::text("CG_InscricaoMunicipal", 20),
    Column::text("CG_InscricaoEstadual", 20),
});

const Layout& kCadastroGeralSocio = registerLayout("CADASTRO_GERAL_SOCIO.XML", {
    Column::text("CG_Identificacao", 20),
    Column::text("CGS_Identificacao", 20),
    Column::text("CGS_DataJuntaComercial", 10),
    Column::text("CGS_Nome", 50),
    Column::text("CGS_Nacionalidade", 1),
});

const Layout& kAgencia = registerLayout("AGENCIA.XML", {
    Column::text("BCO_Codigo", 3),
    Column::text("AGN_Codigo", 10),
    Column::text("AGN_Nome", 50),
});

const Layout& kBancoNaoOficial = registerLayout("BANCO_NAO_OFICIAL.XML", {
    Column::text("BCONOF_Codigo", 3),
    Column::text("LEI_Numero", 10),
});

const Layout& kProdutoUnidadeMedida = registerLayout("PRODUTO_UNIDADE_MEDIDA.XML", {
    Column::text("PRUM_Codigo", 10),
    Column::text("UNMED_Codigo", 2),
    Column::text("PRUM_DescricaoProduto", 255),
});
// clang-format on

// An allocation created during the year (no budget amount) that moved in the month.
std::string criadaNoMes() {
    // Expects the query's alias A to have DOTAC and FICHA, as DESDIS does in both callers.
    // noPeriodo adds the month's placeholders, so every query using this text binds
    // periodoDoMes(run).
    return "A.DOTAC = 0 AND A.FICHA IN (SELECT D.FICHA FROM DESALD D WHERE " +
           noPeriodo("D.DTLAN") + ")";
}

// ORGAO and ORGAO_TIPO read the same organs: those of the budget of every entity, or in
// MENSAL the chosen entity's organs created during the year. They differ in the column read
// and in the condition on the name.
void consultaOrgaos(ExportRun& run, std::string_view coluna, std::string_view condicao) {
    // A.EMPRESA in the DISTINCT list lists an organ once per entity: organ 01 in two entities
    // gives two rows.
    std::string sql = "SELECT DISTINCT A.EMPRESA, SUBSTRING(A.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, " +
                      std::string(coluna);
    std::vector<std::string> onde;
    if (mensal(run)) {
        sql += " FROM DESDIS A INNER JOIN TABORGAO B ON B.ORGAO = A.ORGAO";
        // Organs the entity's budget does not have. NOT EXISTS rather than NOT IN (SELECT
        // DISTINCT ...): the server would sort the entity's budget once per allocation, which
        // grows with the square of the municipality.
        onde.push_back(criadaNoMes());
        onde.push_back(
            "NOT EXISTS (SELECT 1 FROM DESORC Z WHERE Z.EMPRESA = A.EMPRESA AND Z.ORGAO = "
            "A.ORGAO)");
    } else {
        // Outside MENSAL every organ of any entity's budget is read, and no parameter is bound.
        sql += " FROM DESORC A INNER JOIN TABORGAO B ON B.ORGAO = A.ORGAO";
    }
    // The caller's condition goes after the MENSAL conditions; an empty one is skipped.
    if (!condicao.empty()) onde.emplace_back(condicao);
    // The first condition opens the WHERE and the rest join with AND. With none, as in ORGAO_TIPO
    // outside MENSAL, there is no WHERE.
    for (size_t i = 0; i < onde.size(); ++i) sql += (i ? " AND " : " WHERE ") + onde[i];
    // Only MENSAL binds parameters, because only criadaNoMes brings placeholders here.
    run.SQL(sql, mensal(run), mensal(run) ? periodoDoMes(run) : fb::Params{});
}

const char* const kTabelaDespesa = "Módulo Contas > Cadastros Auxiliares > 1 - Tabela da Despesa";
const char* const kFornecedores = "Módulo Contas > Cadastros Auxiliares > 3 - Fornecedores";

// The suppliers of the period: registered by 1 January (CARGA INICIAL) or in the month
// (MENSAL), or taking part in a procurement sent to the court on the reference date
// (TEMPESTIVO; a supplier with a document of such a procurement takes part in it).
// `cadastro` is the query's registration-date column, `codigo` its supplier-code column.
std::string periodoFornecedores(const ExportRun& run, std::string_view cadastro,
                                std::string_view codigo, fb::Params& params) {
    // Each branch pushes its values onto params in the order of the placeholders it writes. It
    // returns text that opens with WHERE, so the caller appends it after its FROM and joins.
    const std::string data(cadastro);
    // The cases are tried in order: CARGA INICIAL, then MENSAL, and any other run is treated as
    // TEMPESTIVO.
    if (cargaInicial(run)) {
        params.push_back(inicioDoAno(run));
        return " WHERE " + data + " <= ?";
    }
    if (mensal(run)) {
        for (const Value& v : periodoDoMes(run)) params.push_back(v);
        return " WHERE " + noPeriodo(data);
    }
    // TEMPESTIVO binds a single value, compared with each procurement's DTENVIO_TCE.
    params.push_back(dataTempestivo(run));
    return " WHERE " + std::string(codigo) +
           " IN (SELECT Z.CODIF FROM PROLIC Z INNER JOIN CADLIC Y ON Y.NUMLIC = Z.NUMLIC "
           "WHERE Y.DTENVIO_TCE = ?)";
}

}  // namespace

void ORGAO(ExportRun& run) {
    ArquivoXML arq(run, kOrgao);
    if (!arq) return;
    // An organ without a name is listed, so that the check below reports it.
    consultaOrgaos(
        run, "B.NOME AS ORG_NOME",
        "(UPPER(SUBSTRING(COALESCE(B.NOME, '') FROM 1 FOR 5)) <> 'EXTRA' AND A.PODER <> 99)");
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // run.Log only records the problem: the row is still added below.
        if (Empty(q.AsString("ORG_NOME")))
            run.Log("Nome do Orgão não pode ser vazio (Poder:" + q.AsString("ORG_CODIGO") + ")",
                    kTabelaDespesa, q.RecNo());
        arq.add({{"ORG_Codigo", q.AsString("ORG_CODIGO")}, {"ORG_Nome", q.AsString("ORG_NOME")}});
    }
    arq.fecha();
}

void ORGAO_TIPO(ExportRun& run) {
    ArquivoXML arq(run, kOrgaoTipo);
    if (!arq) return;
    // With no condition, the organs ORGAO leaves out (EXTRA names, PODER 99) are read here too.
    consultaOrgaos(run, "B.CODAUDESP AS ORG_TIPO", "");
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        if (Empty(q.AsString("ORG_TIPO")))
            run.Log("Tipo do Orgão não pode ser vazio (Orgao:" + q.AsString("ORG_CODIGO") + ")",
                    "Módulo Aplic > Configurações > Tipo de Orgão", q.RecNo());
        arq.add({{"ORG_Codigo", q.AsString("ORG_CODIGO")},
                 {"ORG_Tipo", Ret("I", q.FieldByName("ORG_TIPO"), 0)}});
    }
    arq.fecha();
}

void UNIDADE_ORCAMENTARIA(ExportRun& run) {
    ArquivoXML arq(run, kUnidadeOrcamentaria);
    if (!arq) return;
    // colunas ends with a comma; each branch adds its ANOLEI column and its FROM part.
    const std::string colunas =
        "SELECT DISTINCT A.EMPRESA, SUBSTRING(A.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, "
        "A.UNIDADE AS UNOR_CODIGO, B.NOME AS UNOR_NOME, B.LEI_NUMERO AS LEI_NUMERO, ";
    // Example for the MENSAL grouping: a unit with one row from a new allocation (NOVA 1) and one
    // from the budget (NOVA 0) has MIN 0 and is dropped. A unit with only allocation rows has MIN
    // 1 and is kept. The INNER JOIN to TABUNIDADE drops units with no register row.
    if (mensal(run)) {
        // The units created during the year: those of the allocations created in the month
        // that the entity's budget does not have. The budget's units are set against them in
        // one grouped pass (a unit is new when none of its rows comes from the budget); a
        // NOT EXISTS per allocation would read the entity's budget once per allocation.
        run.SQL(colunas +
                    "EXTRACT(YEAR FROM C.DATAAPROVACAO) AS ANOLEI FROM (SELECT X.EMPRESA, "
                    "X.ORGAO, X.UNIDADE FROM (SELECT A.EMPRESA, A.ORGAO, A.UNIDADE, 1 AS NOVA "
                    "FROM DESDIS A WHERE " +
                    criadaNoMes() +
                    " UNION ALL SELECT Z.EMPRESA, Z.ORGAO, Z.UNIDADE, 0 FROM DESORC Z WHERE "
                    "Z.EMPRESA IS NOT NULL AND Z.ORGAO IS NOT NULL AND Z.UNIDADE IS NOT NULL) X "
                    "GROUP BY 1, 2, 3 HAVING MIN(X.NOVA) = 1) A "
                    "INNER JOIN TABUNIDADE B ON B.ORGAO = A.ORGAO AND B.UNIDADE = A.UNIDADE "
                    "LEFT JOIN TCEMT_LEI C ON C.LEI_NUMERO = B.LEI_NUMERO",
                true, periodoDoMes(run));
    } else {
        // The units of the plan's actions that have no budget, then those of the budget.
        const std::string de =
            colunas +
            "COALESCE(EXTRACT(YEAR FROM B.DT_LEI), EXTRACT(YEAR FROM C.DATAAPROVACAO)) AS ANOLEI ";
        // The LEFT JOINs keep a unit with no TABUNIDADE row, with its name and law NULL, so the
        // checks below report it.
        const std::string leis =
            " LEFT JOIN TABUNIDADE B ON B.PODER = A.PODER AND B.ORGAO = A.ORGAO AND "
            "B.UNIDADE = A.UNIDADE LEFT JOIN TCEMT_LEI C ON C.LEI_NUMERO = B.LEI_NUMERO";
        // ANOLEI takes the year of the unit's own DT_LEI and falls back to the law table's
        // approval year. The NOT EXISTS compares only organ and unit, not EMPRESA. UNION drops
        // rows the two parts give alike.
        run.SQL(de + "FROM PPA_ACOES A" + leis +
                    " WHERE NOT EXISTS (SELECT 1 FROM DESORC Z WHERE Z.ORGAO = A.ORGAO AND "
                    "Z.UNIDADE = A.UNIDADE) UNION " +
                    de + "FROM DESORC A" + leis,
                true);
    }
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // Organ and unit are set to widths 2 and 3 here, and these forms go into both the messages
        // and the row.
        const std::string orgao = codigoFixo(q.AsString("ORG_CODIGO"), 2);
        const std::string unidade = StrZero(3, q.AsString("UNOR_CODIGO"));
        const std::string hint = "Menu Lanç. Manual > 07 - Unidade Orçamentária";
        std::string lei;
        // At most one law problem is logged per row. lei stays empty unless the number and the
        // year are both present and VerificaLEI runs, and then it takes what VerificaLEI returns.
        if (Empty(q.AsString("LEI_NUMERO")))
            run.Log("Lei da Unidade Orçamentária do Orgão não pode ser vazio (Orgão:" + orgao +
                        "." + unidade + " - " + q.AsString("UNOR_NOME") + ")",
                    hint, q.RecNo());
        else if (Empty(q.AsString("ANOLEI")))
            run.Log("Data da Lei da Unidade Orçamentária do Orgão não pode ser vazio (Orgão:" +
                        orgao + "." + unidade + ")",
                    hint, q.RecNo());
        else
            lei = run.VerificaLEI("LEI", q.AsString("LEI_NUMERO"), true, "", q.AsString("EMPRESA"),
                                  q.AsString("ANOLEI"));
        if (Empty(q.AsString("UNOR_NOME")))
            run.Log("Nome do Orgão não pode ser vazio (Orgão:" + orgao + "." + unidade + ")",
                    kTabelaDespesa, q.RecNo());
        // The row is written whatever was logged above.
        arq.add({{"ORG_Codigo", orgao},
                 {"UNOR_Codigo", unidade},
                 {"UNOR_Nome", q.AsString("UNOR_NOME")},
                 {"LEI_Numero", lei}});
    }
    arq.fecha();
}

void UG_DESPESA(ExportRun& run) {
    ArquivoXML arq(run, kUgDespesa);
    if (!arq) return;
    // The month's liquidated expenditure of the managing units, by classification.
    run.SQL(
        "SELECT C.EMPRESA, C.COD_TCE AS UG_CODIGO, B.FUNCAO AS FN_CODIGO, B.SUBFUNCAO AS "
        "SFN_CODIGO, A.CATEGORIA AS CTEC_CODIGO, A.GRUPO AS NDESP_CODIGO, A.MODALIDADE AS "
        "MDAP_CODIGO, A.ELEMENTO AS ELDE_CODIGO, EXTRACT(MONTH FROM V.DATAE) AS "
        "UGDESP_MESREFERENCIA, SUM(V.VADEM) AS UGDESP_VALOR FROM VIEWLIQ V "
        "INNER JOIN DESPES A ON A.PKEMP = V.PKEMP INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
        "INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA "
        "WHERE B.EXTRA = 'N' AND C.TIPO IN (7,9) AND " +
            noPeriodo("V.DATAE") + " GROUP BY 1,2,3,4,5,6,7,8,9",
        false, periodoDoMes(run));
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // S reads a column through Ret("S") at a width; C passes that through codigoFixo at the
        // same width as well.
        auto S = [&](std::string_view alias, int width) {
            return Ret("S", q.FieldByName(alias), width);
        };
        // The classification codes at their widths, as the summary code joins them.
        auto C = [&](std::string_view alias, int width) {
            return codigoFixo(S(alias, width), static_cast<size_t>(width));
        };
        // ug goes through S only; the six classification codes go through C.
        const std::string ug = S("UG_CODIGO", 7), fn = C("FN_CODIGO", 2), sfn = C("SFN_CODIGO", 3),
                          ctec = C("CTEC_CODIGO", 1), ndesp = C("NDESP_CODIGO", 1),
                          mdap = C("MDAP_CODIGO", 2), elde = C("ELDE_CODIGO", 2);
        arq.add({{"UG_Codigo", ug},
                 {"FN_Codigo", fn},
                 {"SFN_Codigo", sfn},
                 {"CTEC_Codigo", ctec},
                 {"NDESP_Codigo", ndesp},
                 {"MDAP_Codigo", mdap},
                 {"ELDE_Codigo", elde},
                 // The month as the query gives it, without a leading zero.
                 {"UGDESP_MesReferencia", q.AsString("UGDESP_MESREFERENCIA")},
                 {"UGDESP_Valor", Ret("V", q.FieldByName("UGDESP_VALOR"), 2)},
                 {"UGDESP_CodigoResumido", Left(ug + "." + fn + "." + sfn + "." + ctec + "." +
                                                    ndesp + "." + mdap + "." + elde,
                                                24)}});
    }
    arq.fecha();
}

void UG_RECEITA(ExportRun& run) {
    ArquivoXML arq(run, kUgReceita);
    if (!arq) return;
    // The month's revenue of the managing units, by revenue code.
    run.SQL(
        "SELECT C.EMPRESA, C.COD_TCE AS UG_CODIGO, COALESCE(RT.CODRE_ORIGEM, B.CODRE) AS "
        "ESPRC_CODIGO, EXTRACT(MONTH FROM A.DTLAN) AS UGREC_MESREFERENCIA, SUM(A.VAREC) AS "
        "UGREC_VALOR FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
        "LEFT JOIN RECTAB RT ON RT.CODRE = B.CODRE INNER JOIN TABEMPRESA C ON C.EMPRESA = "
        "B.EMPRESA WHERE B.EXTRA = 'N' AND C.TIPO IN (7,9) AND " +
            noPeriodo("A.DTLAN") + " GROUP BY 1,2,3,4",
        false, periodoDoMes(run));
    // The specification table is loaded before ReceitaTCE is built and the rows are read.
    run.ArqAplic("ESPECIFICACAO_RECEITA");
    ReceitaTCE receita(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        arq.add({{"UG_Codigo", q.AsString("UG_CODIGO")},
                 {"ESPRC_Codigo", receita.ProcuraReceitaManual(q.AsString("ESPRC_CODIGO"))},
                 {"UGREC_MesReferencia", StrZero(2, q.AsString("UGREC_MESREFERENCIA"))},
                 {"UGREC_Valor", Ret("V", q.FieldByName("UGREC_VALOR"), 2)}});
    }
    arq.fecha();
}

void CADASTRO_GERAL(ExportRun& run) {
    ArquivoXML arq(run, kCadastroGeral);
    if (!arq) return;
    // periodoFornecedores fills params with the values for the placeholders it writes.
    fb::Params params;
    // CG_TIPOPESSOA is 1 for CODTIP '02', 2 for '01' and NULL for any other. CG_TIPOEMPRESA takes
    // TIPO_EMPRESA_TCE when it is 1 to 10, else 1 for CODTIP '02' and 2 otherwise. CG_CODMUNICIPIO
    // falls back to the largest TABMUNICIPIO code with the supplier's UF and city name, cut to six
    // characters. ME gives '1', EPP '2' and anything else '3'.
    run.SQL(
        "SELECT A.CODIF, A.INSMF AS CG_IDENTIFICACAO, "
        "CASE WHEN A.CODTIP = '02' THEN 1 WHEN A.CODTIP = '01' THEN 2 END AS CG_TIPOPESSOA, "
        "CASE WHEN A.TIPO_EMPRESA_TCE BETWEEN 1 AND 10 THEN A.TIPO_EMPRESA_TCE "
        "WHEN A.CODTIP = '02' THEN 1 ELSE 2 END AS CG_TIPOEMPRESA, "
        "CASE WHEN SUBSTRING(A.NACIONALIDADE FROM 1 FOR 1) = '2' THEN '2' ELSE '1' END AS "
        "CG_NACIONALIDADE, A.NOME AS CG_NOME, A.ENDER AS CG_ENDERECO, A.NUMERO AS CG_NUMERO, "
        "A.COMPL AS CG_COMPLEMENTO, A.BAIRRO AS CG_BAIRRO, A.CEPCI AS CG_CIDADE, "
        "SUBSTRING(COALESCE(A.CODCIDADE, (SELECT MAX(T.CODIGO) FROM TABMUNICIPIO T "
        "WHERE T.UF = A.UF AND T.NOMECIDADE = A.CEPCI)) FROM 1 FOR 6) AS CG_CODMUNICIPIO, "
        "A.UF AS CG_UF, A.CEP AS CG_CEP, A.TELEF AS CG_FONE, A.FAX AS CG_CELFONE, "
        "'' AS CG_EMAIL, CASE A.TIPO_EMPRESA WHEN 'ME' THEN '1' WHEN 'EPP' THEN '2' ELSE '3' "
        "END AS CG_MICROPEQUENAEMPRESA, A.SIMPLESNACIONAL AS CG_SIMPLESNACIONAL, "
        "A.INSCIM AS CG_INSCRICAOMUNICIPAL, A.INEST AS CG_INSCRICAOESTADUAL FROM DESFOR A" +
            periodoFornecedores(run, "A.DTCAD", "A.CODIF", params),
        false, params);
    // An empty find on this index means the municipality code is not in the court's table.
    const packet::Index& municipios = run.ArqAplicIndex("MUNICIPIO", {"MUN_CODIGO"});
    // carga decides whether erroOuFora also drops the row.
    const bool carga = cargaInicial(run);

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codif = q.AsString("CODIF");
        // fora starts false for each row, and only erroOuFora sets it, in CARGA INICIAL.
        bool fora = false;
        auto erro = [&](const std::string& descricao, std::string_view hint = kFornecedores) {
            run.Log(descricao, hint, q.RecNo());
        };
        // In CARGA INICIAL a warning, and the row is left out of the file.
        auto erroOuFora = [&](const std::string& descricao) {
            // Outside CARGA INICIAL a problem given to erroOuFora is only logged, as with erro,
            // and the row is still written.
            if (carga) {
                run.Advertencia = true;
                fora = true;
            }
            erro(descricao);
        };

        // 1
        const std::string cpfCnpj = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        // These stay empty unless the steps below set them, and are then written empty.
        std::string tipoPessoa, tipoEmpresa, micro, simples;
        std::string inscricaoMunicipal = q.AsString("CG_InscricaoMunicipal");
        std::string inscricaoEstadual = q.AsString("CG_InscricaoEstadual");
        // 2: the person type follows the identifier when the register leaves it empty.
        if (Empty(cpfCnpj)) {
            erro("CPF/CNPJ do Fornecedor n.º " + codif + " não pode ser vazio");
        } else if (charCount(cpfCnpj) == 14) {
            tipoPessoa = q.AsString("CG_TIPOPESSOA");
            // An empty register type becomes "1" for a CPF, and the CNPJ branch uses "2". A type
            // the register does give is kept even if it disagrees with the length.
            if (Empty(tipoPessoa)) tipoPessoa = "1";
            if (!ValidaCPF(cpfCnpj)) erroOuFora("CPF do Fornecedor n.º " + codif + " Inválido");
        } else if (charCount(cpfCnpj) == 18) {
            tipoPessoa = q.AsString("CG_TIPOPESSOA");
            if (Empty(tipoPessoa)) tipoPessoa = "2";
            if (!ValidaCNPJ(cpfCnpj)) erroOuFora("CNPJ do Fornecedor n.º " + codif + " Inválido");
        } else {
            erro("CPF/CNPJ do Fornecedor n.º " + codif + " Inválido");
        }
        // 3
        if (Empty(tipoPessoa))
            erro("Tipo do Fornecedor n.º " + codif + " Inválido",
                 "Módulo Contas > Cadastros Auxiliares > 3 - Fornecedores - Informar(1 para "
                 "Pessoa Juridica ou 2 para Pessoa Fisica)");
        // 4: a company's type, micro-company and simplified-tax flags.
        if (tipoPessoa == "2") {
            tipoEmpresa = q.AsString("CG_TIPOEMPRESA");
            if (Empty(tipoEmpresa))
                erro("Tipo de Empresa do Fornecedor n.º " + codif + " não pode ser vazia");
            // Example: company type 1 with TIPO_EMPRESA 'EPP' gives micro '2' and reads the
            // simplified-tax flag, where any value other than S or N becomes N. With micro '3' the
            // flag stays empty, and a company type other than 1 or 2 leaves both empty.
            if (tipoEmpresa == "1" || tipoEmpresa == "2") {
                micro = q.AsString("CG_MICROPEQUENAEMPRESA");
                if (micro == "1" || micro == "2") {
                    simples = AllTrim(q.AsString("CG_SIMPLESNACIONAL"));
                    if (simples != "S" && simples != "N") simples = "N";
                }
            }
        }
        // 5: registrations are a company's only.
        if (tipoPessoa != "2") {
            // For any person type but "2", both registrations are written empty, even when the
            // register has them.
            inscricaoMunicipal.clear();
            inscricaoEstadual.clear();
        } else {
            // A company with no registration gets the text NÃO POSSUI instead of an empty field.
            if (Empty(inscricaoMunicipal)) inscricaoMunicipal = "NÃO POSSUI";
            if (Empty(inscricaoEstadual)) inscricaoEstadual = "NÃO POSSUI";
        }
        // 6
        if (Empty(q.AsString("CG_NACIONALIDADE")))
            erroOuFora("Nacionalidade do Fornecedor n.º " + codif + "  não pode ser vazio");
        if (Empty(q.AsString("CG_NOME")))
            erroOuFora("Nome do Fornecedor n.º " + codif + " não pode ser vazio");
        if (Empty(q.AsString("CG_ENDERECO")))
            erroOuFora("Endereco do Fornecedor n.º " + codif + " não pode ser vazio");
        if (Empty(q.AsString("CG_BAIRRO")))
            erroOuFora("Bairro do Endereço do Fornecedor n.º " + codif + " não pode ser vazio");
        if (Empty(q.AsString("CG_CIDADE")))
            erroOuFora("Cidade do Fornecedor n.º " + codif + " não pode ser vazio");
        // 7
        const std::string municipio = q.AsString("CG_CODMUNICIPIO");
        // An empty code drops the row in CARGA INICIAL. A code missing from the court's table goes
        // through erro and is only logged.
        if (Empty(municipio))
            erroOuFora("Código do Municipio do Fornecedor n.º " + codif + " não pode ser vazio");
        else if (municipios.find({municipio}).empty())
            erro("O Código do Municipio \"" + q.AsString("CG_CIDADE") + "\" do Fornecedor n.º \"" +
                 codif + "\" é inválido. Código Inválido => \"" + municipio + "\"");
        // 8
        const std::string cep = FormatarCEP(q.AsString("CG_CEP"));
        // The formatted CEP must have 9 characters, the layout's width.
        if (Empty(cep))
            erroOuFora("CEP da Cidade do Fornecedor n.º " + codif + " não pode ser vazio");
        else if (charCount(cep) != 9)
            erroOuFora("CEP da Cidade do Fornecedor n.º " + codif + " inválido (" + cep + ")");
        // 9
        if (Empty(q.AsString("CG_UF")))
            erroOuFora("UF da Cidade do Fornecedor n.º " + codif + " não pode ser vazio");
        // 10
        if (fora) continue;
        // Reached only when no erroOuFora fired in CARGA INICIAL; the continue above still runs
        // run.Incrementar, as a for loop's increment does. The address is the street, a comma and
        // the number, even when the number is empty.
        arq.add({
            {"CG_Identificacao", cpfCnpj},
            {"CG_TipoPessoa", tipoPessoa},
            {"CG_TipoEmpresa", tipoEmpresa},
            {"CG_Nacionalidade", q.AsString("CG_NACIONALIDADE")},
            {"CG_Nome", q.AsString("CG_NOME")},
            {"CG_Endereco", q.AsString("CG_ENDERECO") + "," + q.AsString("CG_NUMERO")},
            {"CG_Complemento", q.AsString("CG_COMPLEMENTO")},
            {"CG_Bairro", q.AsString("CG_BAIRRO")},
            {"CG_CEP", cep},
            {"CG_Fone", MascaraCampos(q.AsString("CG_FONE"), TipoMascara::FONE)},
            {"CG_CelFone", MascaraCampos(q.AsString("CG_CELFONE"), TipoMascara::FONE)},
            {"CG_Email", q.AsString("CG_EMAIL")},
            {"CG_MicroPequenaEmpresa", micro},
            {"CG_OptanteSimplesNacional", simples},
            {"CG_CodMunicipio", municipio},
            {"CG_InscricaoMunicipal", inscricaoMunicipal},
            {"CG_InscricaoEstadual", inscricaoEstadual},
        });
    }
    arq.fecha();
}

void CADASTRO_GERAL_SOCIO(ExportRun& run) {
    ArquivoXML arq(run, kCadastroGeralSocio);
    if (!arq) return;
    fb::Params params;
    // The company (B) and the partner (C) both come from DESFOR. The period uses the company's
    // registration date, and in TEMPESTIVO the company's code. A partner with no nationality gets
    // '1'.
    run.SQL(
        "SELECT A.CODIF, A.CODIF_SOCIO, B.INSMF AS CG_IDENTIFICACAO, C.INSMF AS "
        "CGS_IDENTIFICACAO, A.DT_JUNTACOMER AS CGS_DATAJUNTACOMERCIAL, "
        "COALESCE(C.NACIONALIDADE, '1') AS CGS_NACIONALIDADE, C.NOME AS CGS_NOME "
        "FROM DESFOR_SOCIOS A INNER JOIN DESFOR B ON B.CODIF = A.CODIF "
        "INNER JOIN DESFOR C ON C.CODIF = A.CODIF_SOCIO" +
            periodoFornecedores(run, "B.DTCAD", "A.CODIF", params),
        false, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string empresa = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
        const std::string socio = MascaraCnpjCpfCei(q.AsString("CGS_IDENTIFICACAO"));
        // Only a non-empty company identifier goes to ValidaChaveEstrangeira against
        // CADASTRO_GERAL's CG_Identificacao. Every row is written, whatever was logged.
        if (Empty(empresa))
            run.Log(
                "CPF/CNPJ do Fornecedor (Código: " + q.AsString("CODIF") + ") não pode ser vazio",
                kFornecedores, q.RecNo());
        else
            run.ValidaChaveEstrangeira("CADASTRO_GERAL", "CG_Identificacao", empresa);
        if (Empty(socio))
            run.Log("CPF/CNPJ do Fornecedor (Código: " + q.AsString("CODIF_SOCIO") +
                        ") não pode ser vazio",
                    kFornecedores, q.RecNo());
        if (Empty(q.AsString("CGS_NOME")))
            run.Log(
                "Nome do Fornecedor (Código: " + q.AsString("CODIF_SOCIO") + ") não pode ser vazio",
                kFornecedores, q.RecNo());
        arq.add({{"CG_Identificacao", empresa},
                 {"CGS_Identificacao", socio},
                 {"CGS_DataJuntaComercial", q.AsString("CGS_DATAJUNTACOMERCIAL")},
                 {"CGS_Nome", q.AsString("CGS_NOME")},
                 {"CGS_Nacionalidade", q.AsString("CGS_NACIONALIDADE")}});
    }
    arq.fecha();
}

void AGENCIA(ExportRun& run) {
    ArquivoXML arq(run, kAgencia);
    if (!arq) return;
    // The text ends with AND, so each branch must append a condition. An agency is listed once per
    // entity and bank, its name trimmed of trailing blanks and cut to the layout's 50 characters.
    // Bank '000' is left out.
    const std::string sql =
        "SELECT DISTINCT B.EMPRESA, B.BANCO AS BCO_CODIGO, A.AGENCIA AS AGN_CODIGO, "
        "SUBSTRING(TRIM(TRAILING FROM A.NOMEAGENCIA) FROM 1 FOR 50) AS AGN_NOME FROM AGENCIA A "
        "INNER JOIN DESCON B ON B.AGENCIA = A.AGENCIA WHERE B.BANCO <> '000' AND ";
    // MENSAL reads the month's postings but skips one fixed posting date. Otherwise every posting
    // up to the start of the year is read, with one bound value.
    if (mensal(run))
        run.SQL(sql + noPeriodo("B.DTLAN") + " AND B.DTLAN <> '01.01.2009'", true,
                periodoDoMes(run));
    else
        run.SQL(sql + "B.DTLAN <= ?", true, {inicioDoAno(run)});
    // Looked up by bank code alone; an empty find means the court's table does not have the code.
    const packet::Index& bancos = run.ArqAplicIndex("banco", {"BCO_CODIGO"});
    const char* const hint = "Módulo Contas > Conta Corrente > Manutenção";

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string banco = q.AsString("BCO_CODIGO");
        if (Empty(banco))
            run.Log("Codigo do Banco não pode ser vazio", hint, q.RecNo());
        else if (bancos.find({banco}).empty())
            run.Log("Codigo do Banco não encontrado nas Tabela de Bancos do Aplic - Agência:" +
                        q.AsString("AGN_CODIGO"),
                    hint, q.RecNo());
        if (Empty(q.AsString("AGN_CODIGO")))
            run.Log("Codigo do Agência não pode ser vazio", hint, q.RecNo());
        arq.add({{"BCO_Codigo", banco},
                 {"AGN_Codigo", q.AsString("AGN_CODIGO")},
                 {"AGN_Nome", q.AsString("AGN_NOME")}});
    }
    arq.fecha();
}

void BANCO_NAO_OFICIAL(ExportRun& run) {
    ArquivoXML arq(run, kBancoNaoOficial);
    if (!arq) return;
    // A single value, the run's month and year, selects the register's rows.
    run.SQL(
        "SELECT A.EMPRESA, A.CODIGO_BANCO AS BCONOF_CODIGO, A.LEI_NUMERO, A.ANOLEI "
        "FROM TCEMT_BCONOF A WHERE MESANO = ?",
        true, {Value(mesAno(run))});
    // The banks of the court's table that are not official.
    const packet::Index& bancos = run.ArqAplicIndex("banco", {"BCO_CODIGO", "BCO_OFICIAL"});

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string banco = q.AsString("BCONOF_CODIGO");
        // The key pairs the code with the flag "N", so a bank listed as official, or missing from
        // the table, is logged. The row is written either way.
        if (bancos.find({banco, "N"}).empty())
            run.Log("Codigo do Banco (" + banco +
                        ") não encontrado nas Tabela de Bancos não Oficial do Aplic",
                    "Módulo TCE/MT > Lançamento Manual > 1 Bancos não Oficiais", q.RecNo());
        // The law is its number at width 5, a slash and its year, within the column's 10
        // characters.
        arq.add(
            {{"BCONOF_Codigo", banco},
             {"LEI_Numero", StrZero(5, q.AsString("LEI_NUMERO")) + "/" + q.AsString("ANOLEI")}});
    }
    arq.fecha();
}

void PRODUTO_UNIDADE_MEDIDA(ExportRun& run) {
    ArquivoXML arq(run, kProdutoUnidadeMedida);
    if (!arq) return;
    // UNIDADE_MT comes from a subquery on the unit's abbreviation and is NULL when no CADUNIMEDIDA
    // row has it, which the check below reports. DISTINCT with EMPRESA lists an action once per
    // entity, unit and indicator.
    const std::string colunas =
        "SELECT DISTINCT A.EMPRESA, A.PROJATIV AS PRUM_CODIGO, (SELECT CU.TCEMT_COD FROM "
        "CADUNIMEDIDA CU WHERE CU.SIGLA = B.UNIDADE) AS UNIDADE_MT, B.INDICADOR ";
    // In MENSAL the INNER JOIN to DESALD keeps only allocations with postings, and the period is
    // tested on the action's insertion date. Otherwise every plan action with a program is read,
    // since the INNER JOIN to PPA_PROGRAMA drops the rest.
    if (mensal(run))
        // The actions inserted in the month whose allocations were created during the year.
        run.SQL(colunas +
                    "FROM DESDIS A INNER JOIN TABPROJATIV B ON B.PROJATIV = A.PROJATIV "
                    "INNER JOIN DESALD C ON C.FICHA = A.FICHA "
                    "WHERE A.FICHA NOT IN (SELECT Z.FICHA FROM DESORC Z) AND " +
                    noPeriodo("B.DT_INSERIR"),
                true, periodoDoMes(run));
    else
        run.SQL(colunas +
                    "FROM PPA_ACOES A INNER JOIN TABPROJATIV B ON B.PROJATIV = A.PROJATIV "
                    "INNER JOIN PPA_PROGRAMA C ON C.CODPROG = A.CODPROG",
                true);

    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string acao = q.AsString("PRUM_Codigo");
        if (Empty(q.AsString("UNIDADE_MT")))
            run.Log(
                "Unidade de Medida do TCE/MT do Indicador da Ação n.º " + acao + " não Informado",
                "Módulo Conta > Cadastro Auxiliares > 12 - Produtos > Unidade de Medida de "
                "Produtos > Campo Unidade de Medida TCE.",
                q.RecNo());
        if (Empty(q.AsString("INDICADOR")))
            run.Log("Indicador da Ação n.º " + acao + " não Informado",
                    "Módulo PPA/LDO > Tabelas Auxiliares > 06 - Projeto/Atividade/Operação "
                    "Especial",
                    q.RecNo());
        // An action missing its unit or indicator is still written, with that field empty.
        arq.add({{"PRUM_Codigo", acao},
                 {"UNMED_Codigo", q.AsString("UNIDADE_MT")},
                 {"PRUM_DescricaoProduto", q.AsString("INDICADOR")}});
    }
    arq.fecha();
}

void registerOrganizacao() {
    // std::call_once runs the lambda only on the first call. Later calls do nothing, so each
    // exporter is registered once however often this is called.
    static std::once_flag once;
    std::call_once(once, [] {
        // Each exporter is registered under the same name as its function.
        for (auto [name, exporter] : {
                 std::pair{"ORGAO", &ORGAO},
                 std::pair{"ORGAO_TIPO", &ORGAO_TIPO},
                 std::pair{"UNIDADE_ORCAMENTARIA", &UNIDADE_ORCAMENTARIA},
                 std::pair{"UG_DESPESA", &UG_DESPESA},
                 std::pair{"UG_RECEITA", &UG_RECEITA},
                 std::pair{"CADASTRO_GERAL", &CADASTRO_GERAL},
                 std::pair{"CADASTRO_GERAL_SOCIO", &CADASTRO_GERAL_SOCIO},
                 std::pair{"AGENCIA", &AGENCIA},
                 std::pair{"BANCO_NAO_OFICIAL", &BANCO_NAO_OFICIAL},
                 std::pair{"PRODUTO_UNIDADE_MEDIDA", &PRODUTO_UNIDADE_MEDIDA},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::accounting
