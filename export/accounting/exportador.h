// What an exporter needs besides the run's services: the file it is making (begun, filled
// record by record, closed) and the period values its queries bind.
//
// An exporter reads like the description of its file:
//     void ORGAO(ExportRun& run) {
//         ArquivoXML arq(run, kOrgao);
//         if (!arq) return;
//         run.SQL(...);
//         for (const QueryResult& q = run.CdsGeral; !q.Eof(); run.Incrementar()) {
//             ...checks, each a run.Log(description, hint, q.RecNo())...
//             arq.add({{"ORG_Codigo", ...}, {"ORG_Nome", ...}});
//         }
//         arq.fecha();
//     }
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "data/packet/table.h"
#include "data/value.h"
#include "export/engine/export_run.h"
#include "export/engine/layout.h"

namespace aplicmt::accounting {

using engine::Column;
using engine::ExportRun;
using engine::Layout;
using engine::QueryResult;

// The APLIC file an exporter makes. The constructor begins it (ArqXML set,
// VarChavePrimaria cleared or set to the file's key, CRIAR_ARQ) with the layout dataset empty; `fecha` hands the
// dataset to Fecha_arq with its record count.
class ArquivoXML {
  public:
    ArquivoXML(ExportRun& run, const Layout& layout);
    // A file whose rows the court keys: `chavePrimaria` names its key columns, ";"-separated,
    // so that closing it reports rows repeating a key.
    ArquivoXML(ExportRun& run, const Layout& layout, std::string_view chavePrimaria);
    ArquivoXML(const ArquivoXML&) = delete;
    ArquivoXML& operator=(const ArquivoXML&) = delete;

    // False when the file is not made in this run: the exporter returns at once.
    explicit operator bool() const { return criado_; }

    struct Campo {
        std::string_view coluna;  // as in the layout, case aside
        std::string texto;
        bool ausente = false;  // left out of the record (null) whatever the column's kind
    };
    // Appends one record. Every column is filled through a text: a text column keeps at
    // most its width (Ret "S" with the column's width), a classification code is zero-padded
    // to its width (codigoFixo), an integer column takes the number and stays null on an
    // empty text, a column not named stays null.
    void add(std::initializer_list<Campo> campos);
    // One record from two lists: the columns several files share, then the file's own.
    void add(std::initializer_list<Campo> comuns, std::initializer_list<Campo> campos);
    void fecha();

    packet::Table& dataset() { return cds_; }

    // True when the file `nome` (a PDF the user must put beside the files) lies in the run's
    // output folder, case aside. The folder is read once per file, at the first question. A
    // name with a folder separator or ".." is never there.
    bool pdfNaPasta(std::string_view nome);

  private:
    ExportRun& run_;
    packet::Table cds_;
    bool criado_ = false;
    std::vector<size_t> larguras_;  // per column: its code width (larguraCodigo), or 0
    std::optional<std::unordered_set<std::string>> pasta_;  // names in the folder, case folded
};

// A file name read from the database names a file of one folder only: no separator, drive or
// "..".
bool nomeSimples(std::string_view nome);

// ---- the value kinds of a column, every one through Ret (a row's column as q["COLUNA"])

// A date column: dd/mm/yyyy, "00/00/0000" when empty.
std::string D(const Value& v);
// An amount column: two decimals and a point, "0.00" when empty.
std::string V(const Value& v);
// An integer column: the number's text without blanks, "0" when empty. A text that is not an
// integer ends the run when the file takes it, naming the column.
std::string I(const Value& v);

// The whole number a stored text holds, as the integer columns take it ("" for an empty
// value); nothing when the text is not a whole number of the column's range, for the caller
// to report and go on with the row.
std::optional<std::string> numeroInteiro(const Value& v);

// A warning of the row `registro`: logged, and the run goes on with the row.
void advertencia(ExportRun& run, std::string_view descricao, std::string_view dica, int registro);

bool cargaInicial(const ExportRun& run);
bool mensal(const ExportRun& run);

// The four resource-destination columns of a row (DRIDS_CODIGO, DRGRP_CODIGO, DRESP_CODIGO,
// DESTREC_CODIGO) zero-padded to 1, 1, 2 and 6 as every file writes them.
struct Fontes {
    std::string iduso, grupo, codigo, destinacao;
};
Fontes fontesDaLinha(const QueryResult& q);

// A budget unit of two or three digits as the three of the files ("01" -> "001",
// "011" -> "011").
std::string unidade3(std::string_view unidade);

using engine::codigoFixo;
// The width of a classification code column of the files ("ORG_Codigo" 2, "UNOR_Codigo" 3,
// "ELDE_Codigo" 2, ...); 0 for any other column. ArquivoXML::add pads these through
// codigoFixo.
size_t larguraCodigo(std::string_view coluna);

// The allocation's summary code, its parts joined by "." (51 characters): organ, unit of three
// digits, function, subfunction, programme, "0" + project, category, group, modality,
// element, subelement, the three source parts and the six-digit destination ("000000" when
// none). Empty when another part is missing, as the concatenation of the query gave.
struct PartesDotacao {
    std::string orgao, unidade, funcao, subfuncao, programa, projativ, categoria, grupo, modalidade,
        elemento, desdobro, iduso, fgrupo, fcodigo, destinacao;
};
std::string codigoResumido(const PartesDotacao& p);

// ---- period values: always bound as parameters, never spliced into the text

// "(<coluna> in the month of reference of the exercise year)" as a range of dates, its two
// parameters appended to `params`.
std::string noMes(std::string_view coluna, const ExportRun& run, fb::Params& params);
// "(<coluna> in the exercise year)" as a range of dates, its two parameters appended.
std::string noAno(std::string_view coluna, const ExportRun& run, fb::Params& params);

// The clause "<coluna> in the month of reference of the exercise year" as a range of dates,
// "<coluna> >= ? AND <coluna> < ?", which the database can answer from an index on the
// column (EXTRACT(MONTH ...) = ? would read every row of the year); it takes the two
// parameters of periodoDoMes(run). `coluna` is a column of the query, never data.
std::string noPeriodo(std::string_view coluna);
// The first day of the month of reference in the exercise year and the first day of the
// month after it.
fb::Params periodoDoMes(const ExportRun& run);
// Mes as a number ("05" -> 5).
Value mesReferencia(const ExportRun& run);
// 01.01.<Ano>: what existed at the start of the year is dated on or before it.
Value inicioDoAno(const ExportRun& run);
// DTemp, the TEMPESTIVO reference date.
Value dataTempestivo(const ExportRun& run);
// The period key MESANO of the program's own tables: "00/2014", "99/2014", "05/2014".
std::string mesAno(const ExportRun& run);

}  // namespace aplicmt::accounting
