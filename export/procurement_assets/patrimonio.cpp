/*
 * Writes the asset-register export files: immovable and movable assets, their commitments and
 * write-offs, and the loan terms with their items. Every file follows the same order of calls. It
 * opens an ArquivoXML on its registered layout and stops if that fails. It runs one query into
 * run.CdsGeral and walks it with run.Incrementar, checking each row, logging errors or warnings
 * and adding one row. It then closes with fecha. The initial load (cargaInicial) selects what
 * existed before the start of the year, and the monthly run selects the month of periodoDoMes.
 * Per-row checks leave their results on the run (VarLeiNumero, VarCPFCNPJ, VarComdNumTermo), and
 * these are written in the row added right after.
 */
#include "export/procurement_assets/patrimonio.h"

#include <charconv>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "data/errors.h"
#include "data/funcoes.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"
#include "export/procurement_assets/licitacao.h"

namespace aplicmt::procurement {

using accounting::advertencia;
using accounting::ArquivoXML;
using accounting::cargaInicial;
using accounting::D;
using accounting::I;
using accounting::inicioDoAno;
using accounting::noPeriodo;
using accounting::periodoDoMes;
using accounting::V;
using engine::Column;
using engine::registerLayout;

namespace {

// clang-format off
const engine::Layout& kBaixaImoveis = registerLayout("BAIXA_BENS_IMOVEIS.XML", {
    Column::text("IMOV_Matricula", 20),
    Column::text("BXIMOV_Data", 10),
    Column::text("BXIMOV_Valor", 17),
    Column::integer("BXIMOV_ModalidadeBaixa"),
    Column::text("LEI_Numero", 10),
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
});

const engine::Layout& kBaixaMoveis = registerLayout("BAIXA_BENS_MOVEIS.XML", {
    Column::text("MOV_NumRP", 20),
    Column::text("BXMOV_Data", 10),
    Column::text("BXMOV_Valor", 17),
    Column::integer("BXMOV_ModalidadeBaixa"),
    Column::text("LEI_Numero", 10),
    Column::text("BXMOV_NumPortaria", 16),
    Column::text("BXMOV_DataPortaria", 10),
    Column::text("PLIC_Numero", 16),
    Column::text("MLIC_Codigo", 2),
    Column::text("BXMOV_NumBoletimOcorrencia", 20),
    Column::text("BXMOV_NumProcAdministrativo", 16),
    Column::text("CG_Identificacao", 20),
});

const engine::Layout& kImoveis = registerLayout("BENS_IMOVEIS.XML", {
    Column::text("IMOV_Matricula", 20),
    Column::text("IMOV_Cartorio", 50),
    Column::text("IMOV_Descricao", 120),
    Column::text("IMOV_Localizacao", 120),
    Column::text("IMOV_Valor", 17),
    Column::text("IMOV_DataAquisicao", 10),
    Column::integer("IMOV_TipoAquisicao"),
    Column::text("IMOV_CPF_CNPJPessoa", 20),
    Column::text("IMOV_NomePessoa", 60),
    Column::text("LEI_Numero", 10),
    Column::text("IMOV_Motivo", 120),
    Column::integer("DVPB_NumSequencial"),
});

const engine::Layout& kImoveisEmpenho = registerLayout("BENS_IMOVEIS_EMPENHO.XML", {
    Column::text("IMOV_Matricula", 20),
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("Emp_Numero", 11),
});

const engine::Layout& kMoveis = registerLayout("BENS_MOVEIS.XML", {
    Column::text("MOV_NumRP", 20),
    Column::text("MOV_Descricao", 120),
    Column::text("MOV_DataAquisicao", 10),
    Column::text("MOV_ValAquisicao", 17),
    Column::integer("MOV_TipoAquisicao"),
    Column::text("INV_NumPortaria", 16),
    Column::text("INV_DataInicio", 10),
    Column::text("MOV_NumNF", 10),
    Column::text("MOV_Motivo", 120),
    Column::text("MOV_CPF_CNPJPessoa", 20),
    Column::text("MOV_NomePessoa", 60),
    Column::integer("DVPB_NumSequencial"),
});

const engine::Layout& kMoveisEmpenho = registerLayout("BENS_MOVEIS_EMPENHO.XML", {
    Column::text("MOV_NumRP", 20),
    Column::text("ORG_Codigo", 2),
    Column::text("UNOR_Codigo", 3),
    Column::text("Emp_Numero", 11),
});

const engine::Layout& kComodato = registerLayout("COMODATO_BENS.XML", {
    Column::text("COMD_NumTermo", 16),
    Column::text("COMD_DataTermo", 10),
    Column::text("COMD_DataPrazo", 10),
});

const engine::Layout& kItemImoveis = registerLayout("ITEM_COMODATO_BENS_IMOVEIS.XML", {
    Column::text("COMD_NumTermo", 16),
    Column::integer("ICOMD_Sequencial"),
    Column::text("ICOMD_Tipo", 1),
    Column::text("IMOV_Matricula", 20),
    Column::text("ICOMD_Descricao", 120),
    Column::text("ICOMD_Local", 120),
    Column::text("ICOMD_Valor", 17),
});

const engine::Layout& kItemMoveis = registerLayout("ITEM_COMODATO_BENS_MOVEIS.XML", {
    Column::text("COMD_NumTermo", 16),
    Column::integer("ICOMD_Sequencial"),
    Column::text("ICOMD_Tipo", 1),
    Column::text("MOV_NumRP", 20),
    Column::text("ICOMD_Descricao", 120),
    Column::text("ICOMD_Local", 120),
    Column::text("ICOMD_Valor", 17),
    Column::text("VEIC_Identificacao", 30),
});
// clang-format on

// The ledger accounts of the registers: movable and immovable assets.
constexpr std::string_view kContaMoveis = "'3311%'";
// Each pattern carries its own quotes and is pasted into the SQL text as a LIKE operand, not bound
// as a parameter.
constexpr std::string_view kContaImoveis = "'3312%'";

// The module name passed to VerificaLEI for every law number these files check.
const char* const kPatrimonio = "PATRIMONIO";
const char* const kHintCadastro = "Módulo Patrimônio > Menu Patrimônio > Cadastro de Bens";
// Ends in ": " so that callers can append the asset's group and plate directly.
const char* const kHintGrupoChapa =
    "Entre no Módulo Patrimônio > Menu Patrimônio > Cadastro de Bens e altere o patrimônio "
    "Grupo/Chapa: ";
const char* const kSemModalidade = "Tipo de Baixa da Modalidade não foi parametrizado.";
const char* const kHintModalidade =
    "Entre no Menu Configurações > Lançto. Manual > 20.00 Tipo de Baixa e parametrize os "
    "códigos em vermelho.";

// A check that the initial load only warns about and the monthly run does not let through.
void advertenciaNaCarga(ExportRun& run, std::string_view descricao, std::string_view hint,
                        int registro) {
    // The flag is set before the Log call it is meant to govern: true only in the initial load.
    run.Advertencia = cargaInicial(run);
    run.Log(descricao, hint, registro);
}

// The name of the supplier with a tax number, asked once per number in a file.
class Fornecedores {
  public:
    // Keeps a reference to the run, so a Fornecedores must not outlive it; each file makes its
    // own, so the cache lasts one file.
    explicit Fornecedores(ExportRun& run) : run_(run) {}
    const std::string& nome(const std::string& cnpj) {
        auto it = nomes_.find(cnpj);
        // A miss asks AchaCNPJFornecedor once and stores the answer, even an empty name, so a
        // number with no supplier is not asked again. The returned reference stays valid after
        // later inserts, because unordered_map rehashing moves no elements.
        if (it == nomes_.end()) it = nomes_.emplace(cnpj, run_.AchaCNPJFornecedor(cnpj)).first;
        return it->second;
    }

  private:
    ExportRun& run_;
    std::unordered_map<std::string, std::string> nomes_;
};

// The donor of a donated asset: the tax number masked and the name typed, or else the name
// of the supplier with that number.
struct Doador {
    // Both stay empty for any acquisition that is not a donation, which is how the files write
    // those columns.
    std::string cpfCnpj, nome;
};
Doador doador(Fornecedores& fornecedores, const QueryResult& q, std::string_view colunaCpf,
              std::string_view colunaNome) {
    // The tax number is masked before it is used as the cache key and the lookup argument.
    Doador d{MascaraCnpjCpfCei(q.AsString(colunaCpf)), q.AsString(colunaNome)};
    // A typed name wins; the supplier lookup runs only when the name column is empty.
    if (Empty(d.nome)) d.nome = fornecedores.nome(d.cpfCnpj);
    return d;
}

// The budget unit as the commitment files write it: three digits ("1", "01", "001" -> 001).
std::string unidade(const QueryResult& q) {
    const std::string u = q.AsString("UNOR_CODIGO");
    // An empty unit stays empty rather than padded, so that the empty-unit check in
    // bensMoveisEmpenho still fires.
    return Empty(u) ? std::string() : StrZero(3, u);
}

// The assets of the registers with their sector and department.
constexpr std::string_view kDoRegistro =
    " FROM PT_CADPAT A INNER JOIN PT_CADPATS B ON B.CODIGO_SET = A.CODIGO_SET_PAT INNER JOIN "
    "PT_CADPATD C ON C.CODIGO_DES = B.CODIGO_DES_SET";

// The assets a register lists (those with a movement), in the account `conta`, appended to
// `params`: in the initial load those incorporated before the exercise and not written off before
// it; in the monthly run those incorporated in the month, kept however late in the year they are
// written off, so that the month made again later still has them. Assets received on loan are not
// the entity's; a loan without its kind typed is still listed.
std::string periodoRegistro(const ExportRun& run, std::string_view conta, fb::Params& params) {
    // The text returned and the values pushed must match in order. In the initial load the params
    // get [start of year, start of year]. In the monthly run they get the month's values followed
    // by the month's first value, because the write-off placeholder comes after the period's.
    std::string w;
    Value desde;
    if (cargaInicial(run)) {
        desde = inicioDoAno(run);
        w = "A.DATAE_PAT < ?";
        params.push_back(desde);
    } else {
        const fb::Params mes = periodoDoMes(run);
        desde = mes[0];
        w = noPeriodo("A.DATAE_PAT");
        params.insert(params.end(), mes.begin(), mes.end());
    }
    params.push_back(desde);
    // An asset stays when it has no write-off date or no write-off code, or when it was written
    // off on or after `desde`. COALESCE keeps rows with a null origin or kind from being excluded
    // by the loan test.
    return w +
           " AND EXISTS (SELECT 1 FROM PT_MOVBEM D WHERE D.CODIGO_PAT_MOV = A.CODIGO_PAT) "
           "AND A.BALCO_PAT LIKE " +
           std::string(conta) +
           " AND (A.DTPAG_PAT IS NULL OR A.CODIGO_BAI_PAT IS NULL OR A.DTPAG_PAT >= ?) AND NOT "
           "(COALESCE(A.ORIG_PAT, '') = 'O' AND COALESCE(UPPER(A.ORIGTIPO_PAT), '') = "
           "'RECEBIDO')";
}

// The asset's value in a register: at the start of the exercise in the initial load (its
// movements before it), else what it was incorporated for.
std::string valorRegistro(const ExportRun& run, fb::Params& params) {
    // Only the initial load binds a parameter. A caller must call this before periodoRegistro,
    // because the VALOR subquery in the select list comes before the WHERE placeholders.
    if (cargaInicial(run)) {
        params.push_back(inicioDoAno(run));
        return "(SELECT SUM(Z.VALOR_MOV) FROM PT_MOVBEM Z WHERE Z.CODIGO_PAT_MOV = A.CODIGO_PAT "
               "AND Z.DATA_MOV < ?) AS VALOR";
    }
    // The monthly value sums only the movements of type 'A', whatever their date.
    return "(SELECT SUM(Z.VALOR_MOV) FROM PT_MOVBEM Z WHERE Z.CODIGO_PAT_MOV = A.CODIGO_PAT AND "
           "Z.TIPO_MOV = 'A') AS VALOR";
}

// The write-offs of the month in the account `conta`, with what BAIXA_BENS_* share: entity,
// number, date, value (its sign reversed), modality, procurement, document and its year.
// `colunas` and `juncoes` add a file's own columns and joins.
void baixasDoMes(ExportRun& run, std::string_view numero, std::string_view conta,
                 std::string_view colunas, std::string_view juncoes) {
    // When CADCLI.TCEMT_NUMLIC is 'M', the procurement number is the first ten characters of
    // CADLICITACAO.LICITACAO; otherwise it is the first six of the movement's own number. Only
    // movements of type 'B' in the month are read. The order by date, asset number (column 2) and
    // movement code keeps the rows stable. `colunas` must start with a comma and `juncoes` with a
    // space.
    run.SQL("SELECT B.EMPRESA_PAT AS EMPRESA, " + exprGrupoChapa("B") + " AS " +
                std::string(numero) +
                ", A.DATA_MOV AS BX_DATA, A.VALOR_MOV * -1 AS BX_VALOR, C.CODIGO_TCE_BAI AS "
                "BX_MODALIDADEBAIXA, CASE WHEN (SELECT CADCLI.TCEMT_NUMLIC FROM CADCLI) = 'M' "
                "THEN SUBSTRING(E.LICITACAO FROM 1 FOR 10) ELSE SUBSTRING(A.NUMLIC_MOV FROM 1 "
                "FOR 6) END AS PLIC_NUMERO, EXTRACT(YEAR FROM D.DATAE) AS ANOLICITACAO, " +
                exprMlicCodigo("D") +
                ", A.DOCUMENTO_MOV AS LEI_NUMERO, EXTRACT(YEAR FROM A.DATA_MOV) AS ANOLEI" +
                std::string(colunas) +
                " FROM PT_MOVBEM A INNER JOIN PT_CADPAT B ON B.CODIGO_PAT = A.CODIGO_PAT_MOV "
                "INNER JOIN PT_CADBAI C ON C.CODIGO_BAI = A.CODIGO_BAI_MOV LEFT JOIN CADLIC D ON "
                "D.PROCLIC = A.PROCLIC_MOV LEFT JOIN CADLICITACAO E ON E.NUMLIC = D.NUMLIC" +
                std::string(juncoes) + " WHERE B.BALCO_PAT LIKE " + std::string(conta) +
                " AND A.TIPO_MOV = 'B' AND " + noPeriodo("A.DATA_MOV") +
                " ORDER BY A.DATA_MOV, 2, A.CODIGO_MOV",
            true, periodoDoMes(run));
}

// The loan items of the account `conta`: the asset lent (kind 1, by its number) or received
// (kind 2, by its description), its sector and incorporation value. `data` is the date that
// places the item in the run; `colunas` and `juncoes` as in baixasDoMes.
void itensComodato(ExportRun& run, std::string_view conta, std::string_view data,
                   std::string_view colunas, std::string_view juncoes) {
    // The period placeholders are the only parameters of this query.
    fb::Params params;
    std::string periodo;
    if (cargaInicial(run)) {
        periodo = std::string(data) + " < ?";
        params.push_back(inicioDoAno(run));
    } else {
        periodo = noPeriodo(data);
        params = periodoDoMes(run);
    }
    // The sector is LEFT JOINed, so an item without a sector still appears with an empty
    // ICOMD_LOCAL. The kind comes from the first letter of ORIGTIPO_PAT, upper-cased: 'C' gives 1,
    // 'R' gives 2 and anything else gives NULL. The term number is the first five characters of
    // LEI_PAT, or 0.
    run.SQL(
        "SELECT A.EMPRESA_PAT AS EMPRESA, A.CODIGO_GRU_PAT AS GRUPO, A.CHAPA_PAT AS CHAPA, "
        "COALESCE(SUBSTRING(TRIM(TRAILING FROM A.LEI_PAT) FROM 1 FOR 5), 0) AS COMD_NUMTERMO, "
        "EXTRACT(YEAR FROM "
        "A.DATA_LEI_PAT) AS ANO, A.CODIGO_PAT AS ICOMD_SEQUENCIAL, CASE SUBSTRING(UPPER("
        "A.ORIGTIPO_PAT) FROM 1 FOR 1) WHEN 'C' THEN '1' WHEN 'R' THEN '2' END AS ICOMD_TIPO, "
        "CASE WHEN SUBSTRING(UPPER(A.ORIGTIPO_PAT) FROM 1 FOR 1) = 'C' THEN " +
            exprGrupoChapa("A") +
            " END AS NUMERO_BEM, CASE WHEN SUBSTRING(UPPER(A.ORIGTIPO_PAT) FROM 1 FOR 1) = "
            "'R' THEN SUBSTRING(TRIM(TRAILING FROM A.DISCR_PAT) FROM 1 FOR 120) END AS "
            "ICOMD_DESCRICAO, "
            "B.NOSET_SET AS ICOMD_LOCAL, (SELECT SUM(Z.VALOR_MOV) FROM PT_MOVBEM Z WHERE "
            "Z.CODIGO_PAT_MOV = A.CODIGO_PAT AND Z.TIPO_MOV = 'A') AS ICOMD_VALOR" +
            std::string(colunas) +
            " FROM PT_CADPAT A LEFT JOIN PT_CADPATS B ON B.CODIGO_SET = A.CODIGO_SET_PAT" +
            std::string(juncoes) + " WHERE " + periodo + " AND A.BALCO_PAT LIKE " +
            std::string(conta) + " AND A.ORIG_PAT = 'O' ORDER BY A.CODIGO_PAT",
        true, params);
}

// One loan item: its term checked, its kind required, its number only for kind 1 and its
// description only for kind 2.
struct ItemComodato {
    std::string numero, descricao;
};
ItemComodato itemComodato(ExportRun& run, const QueryResult& q) {
    // VerificaCOMD_NumTermo reads run.CdsGeral, not `q`, so `q` must be that query's current row.
    // Callers then write run.VarComdNumTermo.
    const std::string grupo = q.AsString("GRUPO"), chapa = q.AsString("CHAPA");
    VerificaCOMD_NumTermo(run, grupo + "/" + chapa);
    const std::string tipo = q.AsString("ICOMD_TIPO");
    // An empty kind is logged, but the item is still returned with both number and description
    // empty.
    if (Empty(tipo))
        run.Log("Tipo do Comodato não pode ser vazio",
                "Entre no Módulo Patrimônio > Menu Patrimônio > Cadastro de Bens e altere o "
                "patrimônio Grupo: " +
                    grupo + " Chapa: " + chapa,
                q.RecNo());
    ItemComodato item;
    if (tipo == "1") item.numero = numeroBem(q.AsString("NUMERO_BEM"));
    if (tipo == "2") item.descricao = q.AsString("ICOMD_DESCRICAO");
    return item;
}

}  // namespace

// ---- shared

std::string exprGrupoChapa(std::string_view a) {
    // Group and plate are joined with no separator: group '12' and plate '345' give '12345', the
    // key the queries order by and numeroBem pads.
    const std::string x(a);
    // Trailing blanks of each part dropped: a CHAR column would put its padding between them.
    return "TRIM(TRAILING FROM " + x + ".CODIGO_GRU_PAT)||TRIM(TRAILING FROM " + x + ".CHAPA_PAT)";
}

std::string numeroBem(std::string_view grupoChapa) {
    // Pads to the 20 characters of the MOV_NumRP and IMOV_Matricula columns, as StrZero pads the
    // unit to three: '12345' becomes fifteen zeros followed by '12345'.
    return StrZero(20, grupoChapa);
}

std::string exprTipoAquisicao(std::string_view a) {
    const std::string o = std::string(a) + ".ORIG_PAT";
    // 'C' maps to 1, 'D' to 2, 'F' to 3, and both 'P' and 'I' to 4. Any other origin, NULL
    // included, falls to 1, so it is treated as a purchase by the checks on tipo == "1".
    return "CASE WHEN " + o + " = 'C' THEN '1' WHEN " + o + " = 'D' THEN '2' WHEN " + o +
           " = 'F' THEN '3' WHEN " + o + " = 'P' THEN '4' WHEN " + o +
           " = 'I' THEN '4' ELSE '1' END";
}

void VerificaCOMD_NumTermo(ExportRun& run, std::string_view GrupoChapa) {
    // Works on the current row of run.CdsGeral and needs its COMD_NUMTERMO and ANO columns.
    const QueryResult& q = run.CdsGeral;
    const std::string digitos = OnlyDigit(AllTrim(q.AsString("COMD_NUMTERMO")));
    // Cleared first, so a term that fails the check is written empty instead of keeping the
    // previous row's value.
    run.VarComdNumTermo.clear();
    // Only the first five digits decide whether a term is present; all zeros count as empty.
    // Example: '00123' passes, padded to '00000000123', and with ANO 2021 it becomes
    // '00000000123/2021'.
    if (std::stoi(StrZero(5, Left(digitos, 5))) != 0) {
        const std::string onze = StrZero(11, digitos);
        int64_t termo = 0;
        std::from_chars(onze.data(), onze.data() + onze.size(), termo);
        // A number above INT32_MAX throws ConversionError, which ends the file instead of writing
        // the term.
        if (termo > INT32_MAX)
            throw ConversionError("'" + onze +
                                  "' não é um inteiro válido para o campo "
                                  "COMD_NumTermo");
        run.VarComdNumTermo = IntZero(11, termo) + "/" + q.AsString("ANO");
        return;
    }
    // An empty GrupoChapa comes from COMODATO_BENS, whose rows are terms rather than assets, so
    // the message names no asset.
    if (GrupoChapa.empty())
        run.Log("Número do Termo do Comodato não pode ser vazio", " ", q.RecNo());
    else
        run.Log("Número do Termo não pode ser vazio", kHintGrupoChapa + std::string(GrupoChapa),
                q.RecNo());
}

// ---- files

void BAIXA_BENS_IMOVEIS(ExportRun& run) {
    ArquivoXML arq(run, kBaixaImoveis);
    // If the file did not open, nothing is queried or logged.
    if (!arq) return;
    baixasDoMes(run, "IMOV_MATRICULA", kContaImoveis, "", "");
    // `q` is a reference to run.CdsGeral, and run.Incrementar moves that same query on, so the
    // loop sees each row once.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string matricula = numeroBem(q.AsString("IMOV_MATRICULA"));
        const std::string modalidade = q.AsString("BX_MODALIDADEBAIXA");
        // 1: an empty document is an error, an unregistered one a warning.
        run.VarLeiNumero = run.VerificaLEI(kPatrimonio, q.AsString("LEI_NUMERO"), true, "",
                                           q.AsString("EMPRESA"), q.AsString("ANOLEI"));
        // 2
        std::string numero, codigo;
        // An empty modality is logged, but the row is still written with an empty modality.
        if (Empty(modalidade)) run.Log(kSemModalidade, kHintModalidade, q.RecNo());
        // 3
        if (modalidade == "4") {
            if (!Empty(q.AsString("PLIC_NUMERO"))) {
                numero = PLIC_Numero(q);
                codigo = MLIC_Codigo(q);
            } else {
                run.Log("Número da Licitação não informado para o Imóvel n.º " + matricula + ")",
                        "Módulo Patrimônio", q.RecNo());
            }
        }
        // Only the first character of the modality is written.
        arq.add({{"IMOV_Matricula", matricula},
                 {"BXIMOV_Data", q.AsString("BX_DATA")},
                 {"BXIMOV_Valor", V(q["BX_VALOR"])},
                 {"BXIMOV_ModalidadeBaixa", Left(modalidade, 1)},
                 {"LEI_Numero", run.VarLeiNumero},
                 {"PLIC_Numero", numero},
                 {"MLIC_Codigo", codigo}});
    }
    arq.fecha();
}

void BAIXA_BENS_MOVEIS(ExportRun& run) {
    ArquivoXML arq(run, kBaixaMoveis);
    if (!arq) return;
    // Adds the movable-only columns (police report, proceeding and the asset supplier's tax
    // number) and joins the supplier with a LEFT JOIN, so assets without a supplier are kept.
    baixasDoMes(run, "MOV_NUMRP", kContaMoveis,
                ", A.BOLETIM_OCORRENCIA_MOV AS BXMOV_NUMBOLETIMOCORRENCIA, A.PROC_ADM_MOV AS "
                "BXMOV_NUMPROCADMINISTRATIVO, F.INSMF AS CG_IDENTIFICACAO",
                " LEFT JOIN DESFOR F ON F.CODIF = B.CODIGO_FOR_PAT");
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string numRP = q.AsString("MOV_NUMRP");
        const std::string modalidade = q.AsString("BX_MODALIDADEBAIXA");
        // The modality is compared as two digits, as in the "01" to "07" tests below.
        const std::string M = StrZero1(modalidade, 2);
        // 1: the number as written, nothing reported.
        run.VarLeiNumero = run.VerificaLEI(kPatrimonio, q.AsString("LEI_NUMERO"), false, "",
                                           q.AsString("EMPRESA"), q.AsString("ANOLEI"));
        // 2
        run.VarCPFCNPJ.clear();
        std::string numero, codigo, boletim, processo;
        // 3: a sale or a transfer names the buyer or receiver.
        if (Empty(modalidade)) {
            run.Log(kSemModalidade, kHintModalidade, q.RecNo());
        } else if (M == "01" || M == "02" || M == "06" || M == "07") {
            run.VarCPFCNPJ = MascaraCnpjCpfCei(q.AsString("CG_IDENTIFICACAO"));
            // A missing buyer is only a warning, and the row is written with an empty
            // CG_Identificacao.
            if (Empty(run.VarCPFCNPJ))
                advertencia(run,
                            "Identificação do Fornecedor não Encontrado no Cadastro do Patrimônio "
                            "(Patrimônio n.º " +
                                numRP + ")!!!",
                            "Entre no Módulo Patrimônio > Menu Patrimônio > Cadastro de Bens e "
                            "informe o Fornecedor.",
                            q.RecNo());
        }
        // 4: a sale after a procurement names it as the procurement files key it.
        if (M == "01") {
            // The number and code are computed before the emptiness test, so they are written even
            // when the procurement is reported missing.
            numero = PLIC_Numero(q);
            codigo = MLIC_Codigo(q);
            if (Empty(q.AsString("PLIC_NUMERO")))
                run.Log(
                    "Numero do Processo Licitatório não Encontrado no Cadastro do "
                    "Patrimônio (Patrimônio n.º " +
                        numRP +
                        "). Obrigatorio quando o tipo de baixa for \"1-Venda (com "
                        "licitação)\"",
                    "Entre no Módulo Patrimônio > Menu Patrimônio > Cadastro de Bens.", q.RecNo());
        }
        // 5: a loss reports its police report and administrative proceeding.
        if (M == "03") {
            boletim = q.AsString("BXMOV_NUMBOLETIMOCORRENCIA");
            processo = q.AsString("BXMOV_NUMPROCADMINISTRATIVO");
        }
        // The two ordinance columns are always written empty.
        arq.add({{"MOV_NumRP", numeroBem(numRP)},
                 {"BXMOV_Data", D(q["BX_DATA"])},
                 {"BXMOV_Valor", V(q["BX_VALOR"])},
                 {"BXMOV_ModalidadeBaixa", Left(modalidade, 1)},
                 {"LEI_Numero", run.VarLeiNumero},
                 {"BXMOV_NumPortaria", ""},
                 {"BXMOV_DataPortaria", ""},
                 {"PLIC_Numero", numero},
                 {"MLIC_Codigo", codigo},
                 {"BXMOV_NumBoletimOcorrencia", boletim},
                 {"BXMOV_NumProcAdministrativo", processo},
                 {"CG_Identificacao", run.VarCPFCNPJ}});
    }
    arq.fecha();
}

void BENS_IMOVEIS(ExportRun& run) {
    ArquivoXML arq(run, kImoveis);
    if (!arq) return;
    fb::Params params;
    // Called before periodoRegistro so that the value's parameter comes first, matching its place
    // in the select list.
    const std::string valor = valorRegistro(run, params);
    // LEI_PAT is split by position: for '00012/2019', characters 1 to 5 give '00012' and
    // characters 7 to 10 give '2019'. DISTINCT drops the rows repeated by the joins.
    const std::string sql =
        "SELECT DISTINCT A.EMPRESA_PAT AS EMPRESA, " + exprGrupoChapa("A") +
        " AS IMOV_MATRICULA, SUBSTRING(TRIM(TRAILING FROM A.DISCR_PAT) FROM 1 FOR 120) AS "
        "IMOV_DESCRICAO, "
        "A.PROPRI_PAT AS IMOV_LOCALIZACAO, " +
        valor + ", CAST(A.DATAE_PAT AS DATE) AS IMOV_DATAAQUISICAO, " + exprTipoAquisicao("A") +
        " AS IMOV_TIPOAQUISICAO, DF.NOME AS IMOV_CARTORIO, CAST(SUBSTRING(A.OBS_PAT FROM 1 FOR "
        "120) AS VARCHAR(120)) AS IMOV_MOTIVO, A.CPFCNPJ_DOACAO_PAT AS IMOV_CPF_CNPJPESSOA, "
        "A.NOME_DOACAO_PAT AS IMOV_NOMEPESSOA, SUBSTRING(TRIM(TRAILING FROM A.LEI_PAT) FROM 1 FOR "
        "5) AS LEI_NUMERO, "
        "SUBSTRING(TRIM(TRAILING FROM A.LEI_PAT) FROM 7 FOR 4) AS ANOLEI, SUBSTRING(C.ORGAO_DES "
        "FROM 1 FOR 2) AS "
        "ORG_CODIGO, C.UNIDADE_DES AS UNOR_CODIGO, A.NEMPG_PAT AS EMP_NUMERO, EXTRACT(YEAR FROM "
        "A.DATAE_PAT) AS ANOEMPENHO" +
        std::string(kDoRegistro) + " LEFT JOIN DESFOR DF ON DF.CODIF = A.CODIGO_CAR_PAT WHERE " +
        periodoRegistro(run, kContaImoveis, params) + " ORDER BY 2";
    run.SQL(sql, true, params);
    Fornecedores fornecedores(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string matricula = q.AsString("IMOV_MATRICULA");
        const std::string tipo = q.AsString("IMOV_TIPOAQUISICAO");
        const std::string motivo = q.AsString("IMOV_MOTIVO");
        // 1
        run.VarLeiNumero = run.VerificaLEI(kPatrimonio, q.AsString("LEI_NUMERO"), false, "",
                                           q.AsString("EMPRESA"), q.AsString("ANOLEI"));
        // 2: the donor of a donation.
        Doador pessoa;
        // Only donations (origin 'D', type 2) fill the donor. Unlike BENS_MOVEIS, nothing checks
        // whether the donor is empty.
        if (tipo == "2") pessoa = doador(fornecedores, q, "IMOV_CPF_CNPJPESSOA", "IMOV_NOMEPESSOA");
        // 3
        if (Empty(q.AsString("IMOV_LOCALIZACAO")))
            advertenciaNaCarga(
                run, "Localização do Bem não pode ser vazio (Grupo/Chapa: " + matricula + ")",
                "Módulo Patrimônio > Menu Patrimônio > Cadastro de Bens > Aba Bens "
                "Imoveis > Campo Propriedade. ",
                q.RecNo());
        // 4: an incorporation found in the balance says why.
        if (tipo == "4" && Empty(motivo))
            run.Log(
                "Motivo da Incorporação do Bem não pode ser vazio (Grupo/Chapa: " + matricula + ")",
                "Módulo Patrimônio > Menu Patrimônio > Cadastro de Bens > Aba Dados "
                "Cadastrais > Campo Observaçoes Complementares. ",
                q.RecNo());
        // The asset number is padded only here; the query's value stays unpadded for the messages
        // above.
        arq.add({{"IMOV_Matricula", numeroBem(matricula)},
                 {"IMOV_Cartorio", q.AsString("IMOV_CARTORIO")},
                 {"IMOV_Descricao", q.AsString("IMOV_DESCRICAO")},
                 {"IMOV_Localizacao", q.AsString("IMOV_LOCALIZACAO")},
                 {"IMOV_Valor", V(q["VALOR"])},
                 {"IMOV_DataAquisicao", D(q["IMOV_DATAAQUISICAO"])},
                 {"IMOV_TipoAquisicao", I(q["IMOV_TIPOAQUISICAO"])},
                 {"IMOV_CPF_CNPJPessoa", pessoa.cpfCnpj},
                 {"IMOV_NomePessoa", pessoa.nome},
                 {"LEI_Numero", run.VarLeiNumero},
                 {"IMOV_Motivo", motivo}});
    }
    arq.fecha();
}

void BENS_IMOVEIS_EMPENHO(ExportRun& run) {
    ArquivoXML arq(run, kImoveisEmpenho);
    if (!arq) return;
    // The commitment of the asset's number, of its year of incorporation, with a value and
    // not an estimate's, with its budget line of the asset's entity: another entity's
    // commitment of the same number is not the asset's. A commitment with no such line still
    // gives its row, without organ and unit, and says so.
    const auto doBem = [](const std::string& d) {
        return d + ".NEMPG = A.NEMPG_PAT AND EXTRACT(YEAR FROM " + d +
               ".DATAE) = EXTRACT(YEAR FROM A.DATAE_PAT) AND " + d + ".VADEM > 0 AND " + d +
               ".TPEM <> 'EX'";
    };
    // Only the month is used, in either run type. D.PKEMP IS NOT NULL drops assets with no
    // matching commitment. Example: commitment 123 of 2023 with budget lines in entities 1 and 2.
    // An asset of entity 2 gives only entity 2's row. An asset of entity 3 gives a single row with
    // no organ or unit.
    run.SQL("SELECT DISTINCT A.EMPRESA_PAT AS EMPRESA, " + exprGrupoChapa("A") +
                " AS IMOV_MATRICULA, A.NEMPG_PAT AS EMP_NUMERO, EXTRACT(YEAR FROM D.DATAE) AS "
                "ANOEMP, SUBSTRING(E.ORGAO FROM 1 FOR 2) AS ORG_CODIGO, E.UNIDADE AS UNOR_CODIGO "
                "FROM PT_CADPAT A LEFT JOIN DESPES D ON " +
                doBem("D") +
                " LEFT JOIN DESDIS E ON E.FICHA = D.FICHA AND E.EMPRESA = A.EMPRESA_PAT WHERE " +
                noPeriodo("A.DATAE_PAT") + " AND A.BALCO_PAT LIKE " + std::string(kContaImoveis) +
                " AND D.PKEMP IS NOT NULL AND (E.FICHA IS NOT NULL OR NOT EXISTS (SELECT 1 FROM "
                "DESPES D3 INNER JOIN DESDIS E3 ON E3.FICHA = D3.FICHA AND E3.EMPRESA = "
                "A.EMPRESA_PAT WHERE " +
                doBem("D3") + ")) ORDER BY 2, 3",
            true, periodoDoMes(run));
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The number is padded to six and given the commitment's year, which the join makes equal
        // to the asset's: 123 in 2023 becomes '000123/2023'.
        const std::string empenho =
            StrZero(6, q.AsString("EMP_NUMERO")) + "/" + q.AsString("ANOEMP");
        // An empty organ is only a warning; the row is written with organ and unit empty.
        if (Empty(q.AsString("ORG_CODIGO")))
            advertencia(run,
                        "Dotação do Empenho " + empenho +
                            " não encontrada na Entidade do Bem: Órgão e Unidade vazios",
                        kHintGrupoChapa + q.AsString("IMOV_MATRICULA"), q.RecNo());
        arq.add({{"IMOV_Matricula", numeroBem(q.AsString("IMOV_MATRICULA"))},
                 {"ORG_Codigo", q.AsString("ORG_CODIGO")},
                 {"UNOR_Codigo", unidade(q)},
                 {"Emp_Numero", empenho}});
    }
    arq.fecha();
}

void BENS_MOVEIS(ExportRun& run) {
    ArquivoXML arq(run, kMoveis);
    if (!arq) return;
    fb::Params params;
    const std::string valor = valorRegistro(run, params);
    const std::string sql =
        "SELECT DISTINCT A.EMPRESA_PAT AS EMPRESA, " + exprGrupoChapa("A") +
        " AS MOV_NUMRP, CAST('GRUPO: '||TRIM(TRAILING FROM A.CODIGO_GRU_PAT)||' - CHAPA: '||"
        "TRIM(TRAILING FROM A.CHAPA_PAT) AS VARCHAR(40)) AS CODIGO, SUBSTRING(TRIM(TRAILING FROM "
        "A.DISCR_PAT) FROM 1 FOR 120) AS MOV_DESCRICAO, " +
        valor + ", CAST(A.DATAE_PAT AS DATE) AS MOV_DATAAQUISICAO, " + exprTipoAquisicao("A") +
        " AS MOV_TIPOAQUISICAO, A.CPFCNPJ_DOACAO_PAT AS MOV_CPF_CNPJPESSOA, A.NOME_DOACAO_PAT "
        "AS MOV_NOMEPESSOA, A.NOTA_PAT AS MOV_NUMNF" +
        std::string(kDoRegistro) + " WHERE " + periodoRegistro(run, kContaMoveis, params) +
        " ORDER BY 2";
    run.SQL(sql, true, params);
    Fornecedores fornecedores(run);
    // The date from which a purchase must carry its invoice.
    const Date desde2006{2006, 1, 1};
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codigo = q.AsString("CODIGO");
        const std::string tipo = q.AsString("MOV_TIPOAQUISICAO");
        // 1
        std::string nota, motivo;
        Doador pessoa;
        // 2
        if (Empty(q.AsString("MOV_DESCRICAO")))
            run.Log("Descrição do Bem não pode ser vazio (" + codigo + ")", kHintCadastro,
                    q.RecNo());
        // 3: a purchase since 2006 carries its invoice.
        if (tipo == "1") {
            nota = q.AsString("MOV_NUMNF");
            // A purchase before 2006 may have no invoice. From then on, a missing invoice is a
            // warning in the initial load and an error in the monthly run.
            if (q.FieldByName("MOV_DATAAQUISICAO").asDate() >= desde2006 && Empty(nota))
                advertenciaNaCarga(run, "Campo Nota Fiscal não pode ser vazio (" + codigo + ")",
                                   kHintCadastro, q.RecNo());
        }
        // 4: a donation names its donor.
        if (tipo == "2") {
            pessoa = doador(fornecedores, q, "MOV_CPF_CNPJPESSOA", "MOV_NOMEPESSOA");
            const std::string hint = std::string(kHintCadastro) + " (" + codigo + ")";
            // Both donor checks run after the supplier lookup, so a name found by the tax number
            // satisfies the second one.
            if (Empty(pessoa.cpfCnpj))
                run.Log("Número do CPF/CPNJ do Doador do Bem não pode ser vazio", hint, q.RecNo());
            if (Empty(pessoa.nome))
                run.Log("Nome do Doador do Bem não pode ser vazio", hint, q.RecNo());
        }
        // 5
        if (tipo == "4") motivo = "Incorporação de Balanço";
        arq.add({{"MOV_NumRP", numeroBem(q.AsString("MOV_NUMRP"))},
                 {"MOV_Descricao", q.AsString("MOV_DESCRICAO")},
                 {"MOV_DataAquisicao", D(q["MOV_DATAAQUISICAO"])},
                 {"MOV_ValAquisicao", V(q["VALOR"])},
                 {"MOV_TipoAquisicao", I(q["MOV_TIPOAQUISICAO"])},
                 {"INV_NumPortaria", ""},
                 {"INV_DataInicio", ""},
                 {"MOV_NumNF", nota},
                 {"MOV_Motivo", motivo},
                 {"MOV_CPF_CNPJPessoa", pessoa.cpfCnpj},
                 {"MOV_NomePessoa", pessoa.nome}});
    }
    arq.fecha();
}

void BENS_MOVEIS_EMPENHO(ExportRun& run) {
    // The organ and unit of the asset's department, or of the commitment's budget line when
    // the department has none, for every commitment of the asset's number on a budget line of
    // the asset's entity (a number repeated gives a row per budget line; another entity's
    // commitment of the same number is not the asset's). Firebird has no index on the
    // commitment's number and would scan the commitments once per asset through an outer
    // join, so the join is three inner parts it hashes: the assets with their commitments
    // found, the assets without a commitment, and those whose commitment number has no line
    // of the asset's entity (one grouped pass over the commitments). DISTINCT and the order
    // apply to the union as they did to the outer join. The entity's budget lines are matched
    // without their entity index ("+ 0"): through it, Firebird read every commitment of the
    // entity for each asset of the month instead of hashing the commitments once.
    const auto doMes = [](std::string_view a) {
        // Restricts each branch to the month, to assets of origin 'C' (purchases) and to the
        // movables account.
        const std::string x(a);
        return " WHERE " + noPeriodo(x + ".DATAE_PAT") + " AND " + x + ".ORIG_PAT = 'C' AND " + x +
               ".BALCO_PAT LIKE " + std::string(kContaMoveis);
    };
    const std::string registro = std::string(kDoRegistro) + " ";
    const std::string colunas = "SELECT A.EMPRESA_PAT, " + exprGrupoChapa("A") +
                                ", D.NEMPG_PTE, D.ANOEMP_PTE, C.ORGAO_DES, C.UNIDADE_DES, ";
    // Each (commitment number, entity) pair of the month's assets is tagged 0 and each budget
    // line's pair is tagged 1. MAX = 0 keeps the pairs for which no budget line exists in that
    // entity.
    const std::string semDespesa =
        "(SELECT G.N, G.EMP FROM (SELECT D2.NEMPG_PTE AS N, A2.EMPRESA_PAT AS EMP, 0 AS M "
        "FROM PT_CADPAT A2 INNER JOIN PT_CADPAT_EMPEN D2 ON D2.CODIGO_PAT_PTE = A2.CODIGO_PAT" +
        doMes("A2") +
        " UNION ALL SELECT F2.NEMPG, E2.EMPRESA, 1 FROM DESPES F2 INNER JOIN DESDIS E2 ON "
        "E2.FICHA = F2.FICHA) G GROUP BY G.N, G.EMP HAVING MAX(G.M) = 0)";
    // The first branch takes organ and unit from the department first and from the budget line
    // second. The second branch gives the assets with no commitment, whose empty number
    // bensMoveisEmpenho then logs. The third takes organ and unit only from the department.
    const std::string sql =
        "SELECT DISTINCT R.EMPRESA, R.MOV_NUMRP, R.EMP_NUMERO, R.ANOEMP, "
        "SUBSTRING(COALESCE(R.ORGAO_DES, R.ORGAO) FROM 1 FOR 2) AS ORG_CODIGO, "
        "COALESCE(R.UNIDADE_DES, R.UNIDADE) AS UNOR_CODIGO FROM (SELECT A.EMPRESA_PAT AS "
        "EMPRESA, " +
        exprGrupoChapa("A") +
        " AS MOV_NUMRP, D.NEMPG_PTE AS EMP_NUMERO, D.ANOEMP_PTE AS ANOEMP, C.ORGAO_DES, "
        "C.UNIDADE_DES, E.ORGAO, E.UNIDADE" +
        registro +
        "INNER JOIN PT_CADPAT_EMPEN D ON D.CODIGO_PAT_PTE = A.CODIGO_PAT INNER JOIN DESPES F ON "
        "F.NEMPG = D.NEMPG_PTE INNER JOIN DESDIS E ON E.FICHA = F.FICHA AND E.EMPRESA + 0 = "
        "A.EMPRESA_PAT" +
        doMes("A") + " UNION ALL " + colunas + "NULL, NULL" + registro +
        "LEFT JOIN PT_CADPAT_EMPEN D ON D.CODIGO_PAT_PTE = A.CODIGO_PAT" + doMes("A") +
        " AND D.NEMPG_PTE IS NULL UNION ALL " + colunas + "NULL, NULL" + registro +
        "INNER JOIN PT_CADPAT_EMPEN D ON D.CODIGO_PAT_PTE = A.CODIGO_PAT INNER JOIN " + semDespesa +
        " H ON H.N = D.NEMPG_PTE AND H.EMP = A.EMPRESA_PAT" + doMes("A") +
        ") R ORDER BY 2, 3, 1, 4, 5, 6";
    // `sql` is captured by reference; this is safe because bensMoveisEmpenho calls the query
    // before it returns.
    bensMoveisEmpenho(run, [&sql](ExportRun& r) {
        fb::Params params;
        // doMes appears four times in the text: two branches, the grouped pass and the third
        // branch. The month's values are therefore bound four times. Every copy is the same, so
        // only the count matters.
        for (int parte = 0; parte < 4; ++parte)
            for (const Value& v : periodoDoMes(r)) params.push_back(v);
        r.SQL(sql, true, params);
    });
}

void COMODATO_BENS(ExportRun& run) {
    ArquivoXML arq(run, kComodato);
    if (!arq) return;
    fb::Params params;
    std::string periodo;
    // In the initial load, a term is selected by its asset's incorporation date, not by its own
    // date.
    if (cargaInicial(run)) {
        // The terms of the loans of assets incorporated before the exercise.
        periodo = "A.DATAE_PAT < ?";
        params.push_back(inicioDoAno(run));
    } else {
        // The terms signed in the month.
        periodo = noPeriodo("A.DATA_LEI_PAT");
        params = periodoDoMes(run);
    }
    // DISTINCT merges the assets of one term into a single row. Rows are ordered by term date,
    // then number.
    run.SQL(
        "SELECT DISTINCT A.EMPRESA_PAT AS EMPRESA, COALESCE(SUBSTRING(TRIM(TRAILING FROM "
        "A.LEI_PAT) FROM 1 FOR 5), 0) "
        "AS COMD_NUMTERMO, EXTRACT(YEAR FROM A.DATA_LEI_PAT) AS ANO, A.DATA_LEI_PAT AS "
        "COMD_DATATERMO, A.DTPRAZOCOM_PAT AS COMD_DATAPRAZO FROM PT_CADPAT A WHERE " +
            periodo + " AND A.ORIG_PAT = 'O' ORDER BY 4, 2",
        true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        VerificaCOMD_NumTermo(run, "");
        // The row is written even when the check left the term empty.
        arq.add({{"COMD_NumTermo", run.VarComdNumTermo},
                 {"COMD_DataTermo", D(q["COMD_DATATERMO"])},
                 {"COMD_DataPrazo", D(q["COMD_DATAPRAZO"])}});
    }
    arq.fecha();
}

void ITEM_COMODATO_BENS_IMOVEIS(ExportRun& run) {
    ArquivoXML arq(run, kItemImoveis);
    if (!arq) return;
    // Immovable items are placed by the asset's incorporation date, with no extra columns or
    // joins.
    itensComodato(run, kContaImoveis, "A.DATAE_PAT", "", "");
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const ItemComodato item = itemComodato(run, q);
        arq.add({{"COMD_NumTermo", run.VarComdNumTermo},
                 {"ICOMD_Sequencial", I(q["ICOMD_SEQUENCIAL"])},
                 {"ICOMD_Tipo", q.AsString("ICOMD_TIPO")},
                 {"IMOV_Matricula", item.numero},
                 {"ICOMD_Descricao", item.descricao},
                 {"ICOMD_Local", q.AsString("ICOMD_LOCAL")},
                 {"ICOMD_Valor", V(q["ICOMD_VALOR"])}});
    }
    arq.fecha();
}

void ITEM_COMODATO_BENS_MOVEIS(ExportRun& run) {
    ArquivoXML arq(run, kItemMoveis);
    if (!arq) return;
    // The movable items are placed by the date of the loan's document.
    itensComodato(run, kContaMoveis, "A.DATA_LEI_PAT", ", C.PLACA AS VEIC_IDENTIFICACAO",
                  " LEFT JOIN VEICULO C ON C.CODIGO_BEM_PAR = A.CODIGO_PAT");
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const ItemComodato item = itemComodato(run, q);
        arq.add({{"COMD_NumTermo", run.VarComdNumTermo},
                 {"ICOMD_Sequencial", I(q["ICOMD_SEQUENCIAL"])},
                 {"ICOMD_Tipo", q.AsString("ICOMD_TIPO")},
                 {"MOV_NumRP", item.numero},
                 {"ICOMD_Descricao", item.descricao},
                 {"ICOMD_Local", q.AsString("ICOMD_LOCAL")},
                 {"ICOMD_Valor", V(q["ICOMD_VALOR"])},
                 {"VEIC_Identificacao", q.AsString("VEIC_IDENTIFICACAO")}});
    }
    arq.fecha();
}

// Holds the layout, checks and writing shared by movable-asset commitments. `consulta` must fill
// run.CdsGeral with MOV_NUMRP, EMP_NUMERO, ANOEMP, ORG_CODIGO and UNOR_CODIGO.
void bensMoveisEmpenho(ExportRun& run, const std::function<void(ExportRun&)>& consulta) {
    ArquivoXML arq(run, kMoveisEmpenho);
    if (!arq) return;
    // Runs only after the file has opened, so an unopened file costs no query.
    consulta(run);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string hint = kHintGrupoChapa + q.AsString("MOV_NUMRP");
        const std::string empenho = q.AsString("EMP_NUMERO");
        const std::string orgao = q.AsString("ORG_CODIGO");
        const std::string unor = unidade(q);
        // Each missing part is logged separately, and the row is still written with whatever was
        // found.
        if (Empty(empenho)) run.Log("Número do Empenho não pode ser vazio", hint, q.RecNo());
        if (Empty(orgao)) run.Log("Código do Orgão não pode ser vazio", hint, q.RecNo());
        if (Empty(unor)) run.Log("Código da Unidade não pode ser vazio", hint, q.RecNo());
        arq.add({{"MOV_NumRP", numeroBem(q.AsString("MOV_NUMRP"))},
                 {"ORG_Codigo", orgao},
                 {"UNOR_Codigo", unor},
                 {"Emp_Numero", StrZero(6, empenho) + "/" + q.AsString("ANOEMP")}});
    }
    arq.fecha();
}

void registerPatrimonio() {
    // std::call_once makes repeated or concurrent calls register the nine exporters only once.
    static std::once_flag once;
    std::call_once(once, [] {
        // Each pair maps a file name to its exporter. The loop copies each pair, which is cheap
        // because both members are pointers.
        for (auto [name, exporter] : {
                 std::pair{"BAIXA_BENS_IMOVEIS", &BAIXA_BENS_IMOVEIS},
                 std::pair{"BAIXA_BENS_MOVEIS", &BAIXA_BENS_MOVEIS},
                 std::pair{"BENS_IMOVEIS", &BENS_IMOVEIS},
                 std::pair{"BENS_IMOVEIS_EMPENHO", &BENS_IMOVEIS_EMPENHO},
                 std::pair{"BENS_MOVEIS", &BENS_MOVEIS},
                 std::pair{"BENS_MOVEIS_EMPENHO", &BENS_MOVEIS_EMPENHO},
                 std::pair{"COMODATO_BENS", &COMODATO_BENS},
                 std::pair{"ITEM_COMODATO_BENS_IMOVEIS", &ITEM_COMODATO_BENS_IMOVEIS},
                 std::pair{"ITEM_COMODATO_BENS_MOVEIS", &ITEM_COMODATO_BENS_MOVEIS},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::procurement
