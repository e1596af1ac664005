/*
 * Builds the export files for miscellaneous documents and their publication, the justification of
 * documents not sent, municipal councils with their members and meetings, municipal consortia, and
 * the internal-control rules, plan and system. Every exporter follows the same pattern. It opens
 * an ArquivoXML over a layout registered at static initialization and returns at once if that
 * tests false. It then runs one query through run.SQL into run.CdsGeral, adds one record per row
 * while logging errors or warnings, and ends with fecha. Most selections depend on the run kind:
 * cargaInicial, mensal, or neither, which selects nothing through kNada. Per-row state is passed
 * through run.VarArqPDF and run.VarLeiNumero, so these must be set before the helpers that read
 * them are called.
 */
#include "export/procurement_assets/documentos.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "data/packet/justificativa.h"
#include "data/packet/reader.h"
#include "export/accounting/exportador.h"
#include "export/engine/registry.h"

namespace aplicmt::procurement {

using accounting::advertencia;
using accounting::ArquivoXML;
using accounting::cargaInicial;
using accounting::D;
using accounting::I;
using accounting::inicioDoAno;
using accounting::mensal;
using accounting::mesReferencia;
using accounting::noPeriodo;
using accounting::periodoDoMes;
using accounting::V;
using engine::Column;
using engine::GenerationType;
using engine::QueryResult;
using engine::registerLayout;

namespace {

// clang-format off
const engine::Layout& kDocumento = registerLayout("DOCUMENTO_DIVERSO.XML", {
    Column::text("DD_Numero", 16),
    Column::text("DD_Exercicio", 4),
    Column::integer("DD_MesCompetencia"),
    Column::integer("TDD_Codigo"),
    Column::text("DD_NomeArqPDF", 19),
});

const engine::Layout& kPublicacao = registerLayout("DOCUMENTO_DIVERSO_PUBLICACAO.XML", {
    Column::text("DD_Numero", 16),
    Column::text("DD_Exercicio", 4),
    Column::integer("DD_MesCompetencia"),
    Column::integer("LCPUBL_Codigo"),
    Column::text("DDP_LocalPublicacao", 255),
    Column::text("DDP_DataPublicacao", 10),
    Column::text("DDP_NomeArqPDF", 20),
});

// The justification file's columns are the editor's, defined once beside the file's name.
const engine::Layout& kJustificativa = registerLayout(engine::kJustificativaFile, [] {
    // Builds the column list from the editor's field definitions. Text fields keep their width,
    // and every other field becomes an integer column. The lambda is invoked at once, so this
    // layout is registered during static initialization like the literal ones.
    std::vector<Column> colunas;
    for (const packet::Field& f : packet::camposJustificativa())
        colunas.push_back(f.isText() ? Column::text(f.name, f.width) : Column::integer(f.name));
    return colunas;
}());

// The three council files begin with the same three key columns (type, nature, start date), all
// filled from chaveConselho. Those columns are how members and meetings point at their council.
const engine::Layout& kConselho = registerLayout("CONSELHO_MUNICIPAL.XML", {
    Column::text("TCMUNIC_Codigo", 2),
    Column::text("CMUNIC_NaturezaCodigo", 2),
    Column::text("CMUNIC_DataInicio", 10),
    Column::text("LEI_Numero", 10),
});

const engine::Layout& kMembro = registerLayout("MEMBRO_CONSELHO_MUNICIPAL.XML", {
    Column::text("TCMUNIC_Codigo", 2),
    Column::text("CMUNIC_NaturezaCodigo", 2),
    Column::text("CMUNIC_DataInicio", 10),
    Column::text("MCMUNIC_NumDocumento", 16),
    Column::text("MCMUNIC_CPF", 14),
    Column::text("MCMUNIC_Nome", 50),
    Column::text("MCMUNIC_Tipo", 1),
    Column::text("MCMUNIC_DataVigencia", 10),
    Column::text("MCMUNIC_Representatividade", 120),
    Column::text("MCMUNIC_TipoDocumento", 1),
    Column::text("MCMUNIC_DataDocumento", 10),
    Column::text("MCMUNIC_NomeArqPDF", 24),
});

const engine::Layout& kReuniao = registerLayout("REUNIAO_CONSELHO_MUNICIPAL.XML", {
    Column::text("TCMUNIC_Codigo", 2),
    Column::text("CMUNIC_NaturezaCodigo", 2),
    Column::text("CMUNIC_DataInicio", 10),
    Column::text("RCMUNIC_Data", 10),
    Column::text("RCMUNIC_TipoReuniao", 1),
    Column::text("RCMUNIC_NomeArqPDF", 24),
    Column::integer("RCMUNIC_NumSequencial"),
});

const engine::Layout& kConsorcioInicio = registerLayout("CONSORCIO_MUNICIPIOS_INICIO.XML", {
    Column::text("CMI_CodigoMunicipio", 6),
    Column::text("CMI_DataInicio", 10),
});

// Repeats the two columns of the start file and adds the end date. Both files are filled by the
// same query in consorcios.
const engine::Layout& kConsorcioFim = registerLayout("CONSORCIO_MUNICIPIOS_FIM.XML", {
    Column::text("CMI_CodigoMunicipio", 6),
    Column::text("CMI_DataInicio", 10),
    Column::text("CMF_DataFim", 10),
});

const engine::Layout& kNormas = registerLayout("CONTROLE_INTERNO_NORMAS.XML", {
    Column::text("CIN_Codigo", 10),
    Column::integer("CIN_SistemaAdministrativo"),
    Column::text("CIN_AssuntoNorma", 255),
    Column::text("CIN_NomeArqPDF", 20),
});

const engine::Layout& kPlano = registerLayout("CONTROLE_INTERNO_PLANO.XML", {
    Column::integer("CIP_SistemaAdministrativo"),
    Column::text("CIP_MesReferencia", 2),
    Column::text("CIP_PercentualConclusao", 6),
    Column::text("CIP_NomeArqPDF", 20),
});

const engine::Layout& kSci = registerLayout("CONTROLE_INTERNO_SCI.XML", {
    Column::text("CIS_Mes", 2),
    Column::text("CIS_SCIImplantadoLei", 1),
    Column::text("CIS_UCIOrgaoCentral", 1),
    Column::text("LEI_Numero", 10),
});
// clang-format on

const char* const kDicaDocumentos =
    "Menu Aplic > Lançamento Manual > 15 - Documentos > Documentos Diversos";

// A run these files are not made in selects nothing.
const char* const kNada = " 1 = 0 ";

// The exercise year compared here is the one read from CADCLI at query time, not run.Ano. Callers
// splice it into SQL text as a subquery.
const char* const kExercicio = "(SELECT CADCLI.MEXER FROM CADCLI)";

// The three columns that identify a council, over the register aliased `b`.
std::string chaveConselho(const std::string& b) {
    // Each code is cut to its first two characters, matching the width 2 of its layout column. The
    // aliases are the names that the exporters and conselhoNaDica read back. The text has no
    // leading or trailing comma, so callers join it with ", ".
    return "SUBSTRING(" + b + ".TIPO_CONSELHO FROM 1 FOR 2) AS TCMUNIC_CODIGO, SUBSTRING(" + b +
           ".NATUREZA FROM 1 FOR 2) AS CMUNIC_NATUREZACODIGO, " + b +
           ".DATAINICIO AS CMUNIC_DATAINICIO";
}

// `coluna` (a date) in the month of reference of the exercise, the month bound.
std::string noMesDoExercicio(const std::string& coluna, const ExportRun& run, fb::Params& params) {
    // The month is pushed before the text is returned, while the year comes inline from
    // kExercicio. Callers must therefore add any other parameters in the order their placeholders
    // appear in the final SQL. The spaces at both ends let the text sit directly between "WHERE"
    // and "ORDER BY".
    params.push_back(mesReferencia(run));
    return " EXTRACT(MONTH FROM " + coluna + ") = ? AND EXTRACT(YEAR FROM " + coluna +
           ") = " + kExercicio + " ";
}

// The councils of the run by their start date `coluna`: those started before the exercise for
// the initial load, those started in the month for the month.
std::string clausulaConselho(const std::string& coluna, const ExportRun& run, fb::Params& params) {
    // The comparison is strict and adds no parameter: for exercise 2024 it takes councils started
    // in 2023 or earlier. A run that is neither kind gets kNada, so the query returns no rows and
    // the file is closed empty.
    if (cargaInicial(run)) return " EXTRACT(YEAR FROM " + coluna + ") < " + kExercicio + " ";
    if (mensal(run)) return noMesDoExercicio(coluna, run, params);
    return kNada;
}

// What identifies a council in the hints: its type, nature and start date, joined.
std::string conselhoNaDica(const QueryResult& q, const char* separador) {
    // The warnings pass "" as the separator, so the parts run together. The missing-sequence error
    // passes " - " instead.
    return "Tipo Conselho n.º: " + q.AsString("TCMUNIC_CODIGO") + separador +
           "Natureza Conselho n.º: " + q.AsString("CMUNIC_NATUREZACODIGO") + separador +
           "Data Inicio Conselho n.º: " + D(q["CMUNIC_DATAINICIO"]);
}

// A PDF of the internal-control texts missing from the run's folder: a warning without hint.
void semTextoControle(ExportRun& run, ArquivoXML& arq, const std::string& assunto) {
    // Reads the PDF name the caller has just placed in run.VarArqPDF. The warning points at the
    // current row of run.CdsGeral and carries an empty hint.
    if (arq.pdfNaPasta(run.VarArqPDF)) return;
    advertencia(run,
                "Arquivo " + run.naPasta(run.VarArqPDF) +
                    " referente ao texto de Controle Interno Normas não encontrado (" + assunto +
                    ")",
                "", run.CdsGeral.RecNo());
}

// The justifications already in the run's folder, into the layout dataset by column name. A
// file that cannot be read is an error of this file naming it and the reason; false then.
bool carregaJustificativas(ExportRun& run, packet::Table& cds) {
    // The file name is matched without regard to case in the output folder. With no file present
    // the dataset is left untouched and the call counts as success.
    const auto arquivo =
        packet::findFileNoCase(run.outputFolder(), std::string(engine::kJustificativaFile));
    if (!arquivo) return true;
    try {
        const packet::Table lido = packet::readPacket(*arquivo);
        // Each row read becomes one new row. Cells are matched to layout columns by field name,
        // and fields absent from the layout or null cells are skipped. Every copied value is
        // stored as text, whatever the column's type.
        for (packet::RowId r : lido.rows()) {
            const packet::RowId novo = cds.append();
            for (int c = 0; c < lido.fieldCount(); ++c) {
                const int destino = cds.fieldIndex(lido.fields()[c].name);
                if (destino >= 0 && !lido.isNull(r, c))
                    cds.set(novo, destino, Value(std::string(lido.text(r, c))));
            }
        }
        return true;
    } catch (const std::exception& e) {
        // Rows already appended before the failure are discarded, so no partial contents remain.
        // The error is logged against record 0.
        cds.clear();
        run.Log("Arquivo \"" + arquivo->string() + "\" não pôde ser lido: " + e.what(),
                "Corrija ou apague o arquivo e faça a Justificativa dos Documentos não Enviados "
                "novamente.",
                0);
        return false;
    }
}

// The editor starts on the run's own send type and month, so what is typed there is in the
// folder this run sends.
PedidoJustificativa pedidoJustificativa(const ExportRun& run) {
    // Type and month are filled only when run.TipoPasta maps to a generation type, and the month
    // only for Mensal. The month is zero-based: reference month 5 gives pedido.mes = 4. Otherwise
    // pedido keeps whatever its own initializer gives.
    PedidoJustificativa pedido{run.Caminho};
    if (const auto tipo = engine::generationTypeOfPasta(run.TipoPasta)) {
        pedido.tipo = engine::tipoEnvio(*tipo);
        if (*tipo == GenerationType::Mensal)
            pedido.mes = static_cast<int>(mesReferencia(run).asInt()) - 1;
    }
    return pedido;
}

}  // namespace

void DOCUMENTO_DIVERSO(ExportRun& run) {
    ArquivoXML arq(run, kDocumento);
    if (!arq) return;
    // The first parameter answers TIPO = ?. The branches below append the rest in the order of
    // their placeholders.
    fb::Params params{Value(run.TipoPasta)};
    std::string condicao;
    // A TEMPESTIVO run selects by the tempestivo date alone. Every other kind selects by month and
    // exercise.
    if (run.TipoPasta == "TEMPESTIVO") {
        params.push_back(accounting::dataTempestivo(run));
        condicao = " AND DATA_TEMP = ?";
    } else {
        // The register keeps the month as typed, without a leading zero ("5"; "0" the budget).
        params.emplace_back(mesReferencia(run).asString());
        // The exercise is matched against run.Ano, not against the CADCLI year used elsewhere in
        // this file.
        params.emplace_back(run.Ano);
        condicao = " AND MES = ? AND DD_EXERCICIO = ?";
    }
    run.SQL(
        "SELECT DD_NUMERO, DD_EXERCICIO, DD_MESCOMPETENCIA, TDD_CODIGO, DD_NOMEARQPDF FROM "
        "TCEMT_DOCDIVERSOS WHERE TIPO = ?" +
            condicao + " ORDER BY DD_EXERCICIO, DD_NUMERO, CODIGO",
        false, params);
    // q is a reference to run.CdsGeral, so it reads the rows of the query just issued. The loop
    // ends only when Eof is reported, and run.Incrementar() is its step.
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        if (q.FieldByName("TDD_CODIGO").isEmpty())
            run.Log("Tipo de Documento não informado. Documento: " + q.AsString("DD_NUMERO"),
                    kDicaDocumentos, q.RecNo());
        arq.add({{"DD_Numero", q.AsString("DD_NUMERO")},
                 {"DD_Exercicio", q.AsString("DD_EXERCICIO")},
                 {"DD_MesCompetencia", I(q["DD_MESCOMPETENCIA"])},
                 {"TDD_Codigo", I(q["TDD_CODIGO"])},
                 {"DD_NomeArqPDF", q.AsString("DD_NOMEARQPDF")}});
    }
    arq.fecha();
}

void DOCUMENTO_DIVERSO_PUBLICACAO(ExportRun& run) {
    ArquivoXML arq(run, kPublicacao);
    if (!arq) return;
    // The documents with a place of publication: a code of 0 or none is no place.
    run.SQL(
        "SELECT DD_NUMERO, DD_EXERCICIO, DD_MESCOMPETENCIA, TDD_CODIGO, LCPUBL_CODIGO, "
        "DDP_LOCALPUBLICACAO, DDP_DATAPUBLICACAO, DDP_NOMEARQPDF FROM TCEMT_DOCDIVERSOS WHERE "
        "TIPO = ? AND LCPUBL_CODIGO <> 0 AND DD_MESCOMPETENCIA = ? AND DD_EXERCICIO = ? ORDER BY "
        "DD_NUMERO, CODIGO",
        false, {Value(run.TipoPasta), mesReferencia(run), Value(run.Ano)});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string numero = q.AsString("DD_NUMERO");
        // The type code is trimmed and passed through StrZero1 with 3 before being compared with
        // the three-character codes below.
        const std::string tipo = StrZero1(AllTrim(q.AsString("TDD_CODIGO")), 3);
        // Trimming makes a name of only spaces count as missing. The record still receives the
        // column as stored, untrimmed.
        const std::string pdf = AllTrim(q.AsString("DDP_NOMEARQPDF"));
        // The proof of publication of these types goes beside the files; the name is looked
        // up as a bare name in the run's folder only.
        if (tipo == "107" || tipo == "108" || tipo == "109") {
            if (pdf.empty())
                run.Log(
                    "Informar o nome do arquivo PDF que contém o comprovante de publicação quando "
                    "o TDD_Codigo for 107, 108 e 109 (Numero: " +
                        numero + ").",
                    kDicaDocumentos, q.RecNo());
            else if (!arq.pdfNaPasta(pdf + ".PDF"))
                run.Log("Arquivo \"" + run.naPasta(pdf + ".PDF") +
                            "\" referente a Documento de Publicação não encontrado (Publicação "
                            "n.º " +
                            numero + ")",
                        "Providencie o PDF dentro da Pasta e tente gerar novamente.", q.RecNo());
        }
        arq.add({{"DD_Numero", numero},
                 {"DD_Exercicio", q.AsString("DD_EXERCICIO")},
                 {"DD_MesCompetencia", I(q["DD_MESCOMPETENCIA"])},
                 {"LCPUBL_Codigo", I(q["LCPUBL_CODIGO"])},
                 {"DDP_LocalPublicacao", q.AsString("DDP_LOCALPUBLICACAO")},
                 {"DDP_DataPublicacao", D(q["DDP_DATAPUBLICACAO"])},
                 {"DDP_NomeArqPDF", q.AsString("DDP_NOMEARQPDF")}});
    }
    arq.fecha();
}

void JUSTIFICATIVA_NAO_ENVIO_DOC(ExportRun& run) {
    ArquivoXML arq(run, kJustificativa);
    if (!arq) return;
    // Whether the user answers yes or no, the file is then built from what the folder holds after
    // the question.
    if (run.ui().ask({"Atenção", BoxIcon::Question,
                      "Deseja fazer a Justificativa dos Documentos não Enviados?"})) {
        run.ui().editaJustificativa(pedidoJustificativa(run));
    }
    // Progress is reported as 0 of 1 before reading and 1 of 1 after. A failed read returns before
    // the second report and before fecha.
    run.observer().rowsProgress(0, 1);
    // The file is the user's: one that cannot be read is left as it is.
    if (!carregaJustificativas(run, arq.dataset())) return;
    run.observer().rowsProgress(1, 1);
    arq.fecha();
}

void CONSELHO_MUNICIPAL(ExportRun& run) {
    ArquivoXML arq(run, kConselho);
    if (!arq) return;
    fb::Params params;
    // The inner join on TABEMPRESA drops councils whose company is not registered there. The
    // parameters come from clausulaConselho, which may add none.
    run.SQL("SELECT A.EMPRESA, " + chaveConselho("A") +
                ", A.LEI_NUMERO, A.ANOLEI FROM TCEMT_CONSMUNIC A INNER JOIN TABEMPRESA B ON "
                "B.EMPRESA = A.EMPRESA WHERE" +
                clausulaConselho("A.DATAINICIO", run, params) +
                "ORDER BY A.EMPRESA, A.DATAINICIO, A.CODIGO",
            true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The company and the law's year are passed to VerificaLEI. Its result, kept in
        // run.VarLeiNumero, is written as LEI_Numero for this row.
        run.VarLeiNumero = run.VerificaLEI("CONSELHO", q.AsString("LEI_NUMERO"), true, "",
                                           q.AsString("EMPRESA"), q.AsString("ANOLEI"));
        arq.add({{"TCMUNIC_Codigo", q.AsString("TCMUNIC_CODIGO")},
                 {"CMUNIC_NaturezaCodigo", q.AsString("CMUNIC_NATUREZACODIGO")},
                 {"CMUNIC_DataInicio", D(q["CMUNIC_DATAINICIO"])},
                 {"LEI_Numero", run.VarLeiNumero}});
    }
    arq.fecha();
}

void MEMBRO_CONSELHO_MUNICIPAL(ExportRun& run) {
    ArquivoXML arq(run, kMembro);
    if (!arq) return;
    fb::Params params;
    // The filter is on the council's start date from the left-joined B. A member with no matching
    // council has a null date, which no comparison accepts, so such members are never selected.
    // ANO, the council's start year, is used in the document number.
    run.SQL("SELECT A.EMPRESA, " + chaveConselho("B") +
                ", A.NUMDOCUMENTO AS MCMUNIC_NUMDOCUMENTO, EXTRACT(YEAR FROM B.DATAINICIO) AS "
                "ANO, A.CPF AS MCMUNIC_CPF, A.NOME AS MCMUNIC_NOME, SUBSTRING(A.TIPO_MEMBRO FROM "
                "1 FOR 1) AS MCMUNIC_TIPO, A.DATAVIGENCIA AS MCMUNIC_DATAVIGENCIA, "
                "A.REPRESENTATIVIDADE AS MCMUNIC_REPRESENTATIVIDADE, SUBSTRING(A.TIPODOCUMENTO "
                "FROM 1 FOR 1) AS MCMUNIC_TIPODOCUMENTO, A.DATADOCUMENTO AS "
                "MCMUNIC_DATADOCUMENTO FROM TCEMT_CONSMEMBRO A LEFT JOIN TCEMT_CONSMUNIC B ON "
                "B.CODIGO = A.COD_CONSELHO WHERE" +
                clausulaConselho("B.DATAINICIO", run, params) +
                "ORDER BY A.EMPRESA, B.DATAINICIO, A.COD_CONSELHO, A.NOME",
            true, params);
    // One act names every member of the run: the five digits are the month's.
    const int mes = static_cast<int>(mesReferencia(run).asInt());
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The name does not depend on the row, so every member expects the same PDF. If it is
        // missing, one warning is raised per member.
        run.VarArqPDF = "MCMUNIC_" + run.Ano + run.Mes + "_" + IntZero(5, mes) + ".PDF";
        if (!arq.pdfNaPasta(run.VarArqPDF))
            advertencia(run,
                        "Indicativo: Crie ou altere Arquivo " + run.VarArqPDF +
                            " confome solicitado pelo Aplic",
                        conselhoNaDica(q, ""), q.RecNo());
        arq.add({{"TCMUNIC_Codigo", q.AsString("TCMUNIC_CODIGO")},
                 {"CMUNIC_NaturezaCodigo", q.AsString("CMUNIC_NATUREZACODIGO")},
                 {"CMUNIC_DataInicio", D(q["CMUNIC_DATAINICIO"])},
                 {"MCMUNIC_NumDocumento",
                  StrZero(11, q.AsString("MCMUNIC_NUMDOCUMENTO")) + "/" + q.AsString("ANO")},
                 {"MCMUNIC_CPF", q.AsString("MCMUNIC_CPF")},
                 {"MCMUNIC_Nome", q.AsString("MCMUNIC_NOME")},
                 {"MCMUNIC_Tipo", q.AsString("MCMUNIC_TIPO")},
                 {"MCMUNIC_DataVigencia", q.AsString("MCMUNIC_DATAVIGENCIA")},
                 {"MCMUNIC_Representatividade", q.AsString("MCMUNIC_REPRESENTATIVIDADE")},
                 {"MCMUNIC_TipoDocumento", q.AsString("MCMUNIC_TIPODOCUMENTO")},
                 {"MCMUNIC_DataDocumento", D(q["MCMUNIC_DATADOCUMENTO"])},
                 {"MCMUNIC_NomeArqPDF", run.VarArqPDF}});
    }
    arq.fecha();
}

void REUNIAO_CONSELHO_MUNICIPAL(ExportRun& run) {
    ArquivoXML arq(run, kReuniao);
    if (!arq) return;
    fb::Params params;
    // Meetings are filtered only for a monthly run, by meeting date. The initial load and every
    // other kind select nothing, unlike councils and members.
    run.SQL(
        "SELECT A.EMPRESA, " + chaveConselho("B") +
            ", COALESCE(A.NUMSEQUENCIAL, 0) AS RCMUNIC_NUMSEQUENCIAL, A.DATAREUNIAO AS "
            "RCMUNIC_DATA, SUBSTRING(A.TIPOREUNIAO FROM 1 FOR 1) AS RCMUNIC_TIPOREUNIAO FROM "
            "TCEMT_CONSREUNIAO A LEFT JOIN TCEMT_CONSMUNIC B ON B.CODIGO = A.COD_CONSELHO "
            "WHERE" +
            (mensal(run) ? noMesDoExercicio("A.DATAREUNIAO", run, params) : std::string(kNada)) +
            "ORDER BY A.EMPRESA, A.DATAREUNIAO, A.COD_CONSELHO, A.NUMSEQUENCIAL",
        true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // The expected PDF is numbered by the row's RecNo. Changing the ORDER BY therefore changes
        // which PDF name each meeting expects.
        run.VarArqPDF = "RCMUNIC_" + run.Ano + run.Mes + "_" + IntZero(5, q.RecNo()) + ".PDF";
        if (!arq.pdfNaPasta(run.VarArqPDF))
            advertencia(run, "Indicativo: Arquivo " + run.VarArqPDF + " não encontrado",
                        conselhoNaDica(q, ""), q.RecNo());
        // COALESCE turns a null sequence into 0, so "0" marks it as not entered. The error is
        // logged and the row is still written with "0".
        const std::string sequencial = I(q["RCMUNIC_NUMSEQUENCIAL"]);
        if (sequencial == "0")
            run.Log("Numero Sequencial não informado",
                    "Lançto Manual > 05.00 Conselho Municipal > 05.03 Reunião. " +
                        conselhoNaDica(q, " - "),
                    q.RecNo());
        arq.add({{"TCMUNIC_Codigo", q.AsString("TCMUNIC_CODIGO")},
                 {"CMUNIC_NaturezaCodigo", q.AsString("CMUNIC_NATUREZACODIGO")},
                 {"CMUNIC_DataInicio", D(q["CMUNIC_DATAINICIO"])},
                 {"RCMUNIC_Data", D(q["RCMUNIC_DATA"])},
                 {"RCMUNIC_TipoReuniao", q.AsString("RCMUNIC_TIPOREUNIAO")},
                 {"RCMUNIC_NomeArqPDF", run.VarArqPDF},
                 {"RCMUNIC_NumSequencial", sequencial}});
    }
    arq.fecha();
}

namespace {

// The consortia of the run: `fim` those left in the month, else those joined in the month or,
// for the initial load, those joined up to the exercise that end in it.
void consorcios(ExportRun& run, bool fim) {
    // Four cases fall through to kNada: an end file on the initial load, and any run that is
    // neither kind. The initial-load start file takes consortia joined in or before the exercise
    // year whose end date falls in that year. For exercise 2024, one joined in 2022 and ending in
    // 2024 is selected.
    fb::Params params;
    std::string clausula = kNada;
    if (fim && mensal(run)) {
        clausula = noMesDoExercicio("A.DATAFIM", run, params);
    } else if (!fim && mensal(run)) {
        clausula = noMesDoExercicio("A.DATAINICIO", run, params);
    } else if (!fim && cargaInicial(run)) {
        clausula = std::string(" EXTRACT(YEAR FROM A.DATAINICIO) <= ") + kExercicio +
                   " AND EXTRACT(YEAR FROM A.DATAFIM) = " + kExercicio + " ";
    }
    run.SQL(
        "SELECT A.EMPRESA, A.CODIGOMUNICIPIO AS CMI_CODIGOMUNICIPIO, A.DATAINICIO AS "
        "CMI_DATAINICIO, A.DATAFIM AS CMF_DATAFIM FROM TCEMT_CONSORCIO A WHERE" +
            clausula + "ORDER BY A.EMPRESA, A.DATAINICIO, A.CODIGOMUNICIPIO",
        true, params);
}

}  // namespace

void CONSORCIO_MUNICIPIOS_INICIO(ExportRun& run) {
    ArquivoXML arq(run, kConsorcioInicio);
    if (!arq) return;
    // The query's rows are left in run.CdsGeral for the loop below to read.
    consorcios(run, false);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"CMI_CodigoMunicipio", q.AsString("CMI_CODIGOMUNICIPIO")},
                 {"CMI_DataInicio", D(q["CMI_DATAINICIO"])}});
    arq.fecha();
}

void CONSORCIO_MUNICIPIOS_FIM(ExportRun& run) {
    ArquivoXML arq(run, kConsorcioFim);
    if (!arq) return;
    consorcios(run, true);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar())
        arq.add({{"CMI_CodigoMunicipio", q.AsString("CMI_CODIGOMUNICIPIO")},
                 {"CMI_DataInicio", D(q["CMI_DATAINICIO"])},
                 {"CMF_DataFim", D(q["CMF_DATAFIM"])}});
    arq.fecha();
}

void CONTROLE_INTERNO_NORMAS(ExportRun& run) {
    ArquivoXML arq(run, kNormas);
    if (!arq) return;
    // The rules registered up to the first day of the exercise for the initial load, those
    // registered in the month for the month.
    fb::Params params;
    std::string clausula = kNada;
    // The comparison is <=, so rules registered on the first day of the exercise are included. For
    // the month, params is replaced by periodoDoMes, whose values must match the placeholders that
    // noPeriodo writes.
    if (cargaInicial(run)) {
        params.push_back(inicioDoAno(run));
        clausula = " A.DATA_CADASTRO <= ? ";
    } else if (mensal(run)) {
        params = periodoDoMes(run);
        clausula = " " + noPeriodo("A.DATA_CADASTRO") + " ";
    }
    run.SQL(
        "SELECT A.EMPRESA, A.CODIGO AS CIN_CODIGO, A.SADM AS CIN_SISTEMAADMINISTRATIVO, "
        "A.ASSUNTO AS CIN_ASSUNTONORMA FROM TCEMT_CINORMAS A WHERE" +
            clausula + "ORDER BY A.EMPRESA, A.CODIGO",
        true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string codigo = q.AsString("CIN_CODIGO");
        // The PDF name pads the code with StrZero(5, …), while the exported CIN_Codigo uses
        // StrZero(6, …) behind "SCI-". The two paddings differ for the same code.
        run.VarArqPDF = "CIN_" + run.Ano + run.Mes + "_" + StrZero(5, codigo) + ".PDF";
        semTextoControle(run, arq, "Controle Interno Normas n.º " + codigo);
        arq.add({{"CIN_Codigo", "SCI-" + StrZero(6, codigo)},
                 {"CIN_SistemaAdministrativo", I(q["CIN_SISTEMAADMINISTRATIVO"])},
                 {"CIN_AssuntoNorma", q.AsString("CIN_ASSUNTONORMA")},
                 {"CIN_NomeArqPDF", run.VarArqPDF}});
    }
    arq.fecha();
}

void CONTROLE_INTERNO_PLANO(ExportRun& run) {
    ArquivoXML arq(run, kPlano);
    if (!arq) return;
    // The plan keeps the initial load's position under month 99.
    run.SQL(
        "SELECT A.EMPRESA, A.SADM AS CIP_SISTEMAADMINISTRATIVO, A.MES AS CIP_MESREFERENCIA, "
        "A.PERC AS CIP_PERCENTUALCONCLUSAO FROM TCEMT_CIPLANO A WHERE A.MES = ? AND A.ANO = ? "
        "ORDER BY A.EMPRESA, A.SADM, A.CODIGO",
        true, {Value(cargaInicial(run) ? std::string("99") : run.Mes), Value(run.Ano)});
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        const std::string sistema = q.AsString("CIP_SISTEMAADMINISTRATIVO");
        // One PDF is expected per administrative system. The percentage is written through V, and
        // the month as stored.
        run.VarArqPDF = "CIP_" + run.Ano + run.Mes + "_" + StrZero(5, sistema) + ".PDF";
        semTextoControle(run, arq, "Controle Interno Plano n.º " + sistema);
        arq.add({{"CIP_SistemaAdministrativo", I(q["CIP_SISTEMAADMINISTRATIVO"])},
                 {"CIP_MesReferencia", q.AsString("CIP_MESREFERENCIA")},
                 {"CIP_PercentualConclusao", V(q["CIP_PERCENTUALCONCLUSAO"])},
                 {"CIP_NomeArqPDF", run.VarArqPDF}});
    }
    arq.fecha();
}

void CONTROLE_INTERNO_SCI(ExportRun& run) {
    ArquivoXML arq(run, kSci);
    if (!arq) return;
    // The initial load's answer is kept under month 99, whatever the year.
    fb::Params params{Value(cargaInicial(run) ? std::string("99") : run.Mes)};
    std::string ano;
    // Only runs other than the initial load add the year. Its placeholder follows the month's,
    // matching the order of the params.
    if (!cargaInicial(run)) {
        params.emplace_back(run.Ano);
        ano = " AND A.ANO = ?";
    }
    run.SQL(
        "SELECT A.EMPRESA, A.MES AS CIN_MES, SUBSTRING(A.IMPLANTADO FROM 1 FOR 1) AS "
        "CIN_SCIIMPLANTADOLEI, SUBSTRING(A.ORGAO FROM 1 FOR 2) AS CIN_UCIORGAOCENTRAL, A.LEI AS "
        "LEI_NUMERO, EXTRACT(YEAR FROM A.DTLEI) AS ANOLEI FROM TCEMT_SCI A WHERE A.MES = ?" +
            ano + " ORDER BY A.EMPRESA, A.CODIGO",
        true, params);
    for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
        // Only a system established by law names its law.
        run.VarLeiNumero.clear();
        const std::string implantado = q.AsString("CIN_SCIIMPLANTADOLEI");
        if (implantado == "S")
            run.VarLeiNumero = run.VerificaLEI("SCI", q.AsString("LEI_NUMERO"), true, "",
                                               q.AsString("EMPRESA"), q.AsString("ANOLEI"));
        arq.add({{"CIS_Mes", q.AsString("CIN_MES")},
                 {"CIS_SCIImplantadoLei", implantado},
                 {"CIS_UCIOrgaoCentral", q.AsString("CIN_UCIORGAOCENTRAL")},
                 {"LEI_Numero", run.VarLeiNumero}});
    }
    arq.fecha();
}

void registerDocumentos() {
    // call_once makes repeated or concurrent calls register the eleven exporters only once. Each
    // is registered under a name equal to its function's name.
    static std::once_flag once;
    std::call_once(once, [] {
        for (auto [name, exporter] : {
                 std::pair{"DOCUMENTO_DIVERSO", &DOCUMENTO_DIVERSO},
                 std::pair{"DOCUMENTO_DIVERSO_PUBLICACAO", &DOCUMENTO_DIVERSO_PUBLICACAO},
                 std::pair{"JUSTIFICATIVA_NAO_ENVIO_DOC", &JUSTIFICATIVA_NAO_ENVIO_DOC},
                 std::pair{"CONSELHO_MUNICIPAL", &CONSELHO_MUNICIPAL},
                 std::pair{"MEMBRO_CONSELHO_MUNICIPAL", &MEMBRO_CONSELHO_MUNICIPAL},
                 std::pair{"REUNIAO_CONSELHO_MUNICIPAL", &REUNIAO_CONSELHO_MUNICIPAL},
                 std::pair{"CONSORCIO_MUNICIPIOS_INICIO", &CONSORCIO_MUNICIPIOS_INICIO},
                 std::pair{"CONSORCIO_MUNICIPIOS_FIM", &CONSORCIO_MUNICIPIOS_FIM},
                 std::pair{"CONTROLE_INTERNO_NORMAS", &CONTROLE_INTERNO_NORMAS},
                 std::pair{"CONTROLE_INTERNO_PLANO", &CONTROLE_INTERNO_PLANO},
                 std::pair{"CONTROLE_INTERNO_SCI", &CONTROLE_INTERNO_SCI},
             })
            engine::registerExporter(name, exporter);
    });
}

}  // namespace aplicmt::procurement
