// The catalogue of the APLIC files: the 264 files of the court's 2014 layout, the generation
// types each belongs to, the marks of the type lists, the order in which a run calls the
// exporters of each type, and the selection list the user ticks before a run.
//
// It is data: one table of files and four orders. Everything else here is a query over it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/envio.h"

namespace aplicmt::engine {

// Indexes as in the export form's ComboTIPO.
enum class GenerationType : int { Orcamento = 0, CargaInicial = 1, Mensal = 2, Tempestivo = 3 };

inline constexpr GenerationType kGenerationTypes[] = {
    GenerationType::Orcamento, GenerationType::CargaInicial, GenerationType::Mensal,
    GenerationType::Tempestivo};

// "ORÇAMENTO", "CARGA INICIAL", "MENSAL", "TEMPESTIVO": the items of ComboTIPO.
std::string_view comboItem(GenerationType type);
// "ORCAMENTO", "CARGA INICIAL", "MENSAL", "TEMPESTIVO": TipoPasta, the log's TIPOARQUIVO.
std::string_view tipoPasta(GenerationType type);
// The send type whose folder a generation type writes to; the type whose TipoPasta is `pasta`.
TipoEnvio tipoEnvio(GenerationType type);
std::optional<GenerationType> generationTypeOfPasta(std::string_view pasta);
// The type of a ComboTIPO index; nullopt when no type is selected (-1) or out of range.
std::optional<GenerationType> generationTypeOfIndex(int index);

// The family of exporters that writes a file; one source file of exporters per family.
enum class Family : std::uint8_t {
    Organisation,
    Commitment,
    Deduction,
    Revenue,
    BankLedger,
    Planning,
    FiscalAnnex,
    PerDiem,
    Procurement,
    Contract,
    Covenant,
    Asset,
    Debt,
    SocialSecurity,
    Legislation,
    WithoutData,  // files this program never fills: the run only accounts for them
    ProcurementLot,
    AssetValuation,
    MaterialVehicle,
    DocumentCouncil,
};

// The mark a file carries in the type lists.
enum class Mark : std::uint8_t {
    None,
    Novo2014,    // " (Novo 2014)": new in the 2014 layout, produced like any other
    FolhaPagto,  // " (Folha Pagto.)": made by the payroll system; disabled, never produced
    Vetado,      // " (Vetado)": withdrawn by the court; disabled, never produced
};

// " (Novo 2014)", " (Folha Pagto.)", " (Vetado)", or empty.
std::string_view markSuffix(Mark mark);

struct CatalogueFile {
    std::string_view file;  // as the court expects it, e.g. "ORGAO.XML"
    Family family;
    std::uint8_t types;  // bit (1 << GenerationType)
    Mark mark;

    // The name without ".XML", e.g. "ORGAO": the exporter's name and the list item's stem.
    std::string_view stem() const { return file.substr(0, file.size() - 4); }
    bool hasType(GenerationType type) const {
        return (types & (1u << static_cast<int>(type))) != 0;
    }
    // Its exporter only accounts for it (ProcedureVazia), checked or not: nothing is
    // written, listed, deleted or logged.
    bool producedWithoutData() const { return family == Family::WithoutData; }
    // The text of its item in the type lists: stem plus the mark.
    std::string itemText() const;
};

// All 264 files, grouped by family.
std::span<const CatalogueFile> catalogue();

// Looks a file up by name, with or without ".XML", ignoring case (also of "Ç" and "Ã").
const CatalogueFile* findFile(std::string_view name);

// Case-insensitive equality of two names, folding ASCII and accented Latin letters.
bool sameName(std::string_view a, std::string_view b);

// The hidden type list of a generation type (CheckOrcamento, CheckInicial, CheckMensal,
// CheckTempestivo): the item texts of every file of the type, in the list's alphabetical
// order (case and accents aside, blank and "_" before letters).
const std::vector<std::string>& typeList(GenerationType type);

// The files of a type in the order the run calls their exporters. MENSAL holds 200 of the
// 202 files of its list: RPPS_TITULOS_PUBL_CUSTODIANTE and RPPS_TITULOS_PUBL_DOCUMENTO are
// produced by CARGA INICIAL runs only.
std::span<const CatalogueFile* const> exporterOrder(GenerationType type);

// Position of a file in the order of a type, nullopt when the type's run never calls it.
std::optional<std::size_t> positionInOrder(GenerationType type, std::string_view name);

// ComboMOV: index 1 ("Novo", the default) runs MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO, any
// other index the old MOVIMENTO_CONTA_CONTABIL_TCEMT; both write the same file.
inline constexpr int kComboMovDefault = 1;
inline constexpr std::string_view kLedgerMovementFile = "MOVIMENTO_CONTA_CONTABIL_TCEMT.XML";
std::string_view ledgerMovementExporter(int comboMovIndex);

// The name of the exporter that writes a file. It is the stem, except for the ledger
// movement (chosen by ComboMOV) and CARGO_FUNC_PESS_UG_REMUNERAÇÃO, whose exporter spells
// the accented letters as underscores.
std::string_view exporterName(const CatalogueFile& file, int comboMovIndex = kComboMovDefault);

// Name of the layout dataset that holds a file's columns: the stem in mixed case, with the
// few exceptions the layout module has always had ("Contratos", "Lei_Altera"). Empty for a
// file produced without data.
std::string layoutDatasetName(const CatalogueFile& file);

// What a run does at one place of its order.
enum class StepAction : std::uint8_t {
    Export,       // calls the exporter, which returns at once when the file is not checked
    AccountOnly,  // ProcedureVazia: progress advances, nothing else happens
};

struct RunStep {
    const CatalogueFile* file;
    std::string_view exporter;
    StepAction action;
};

// The steps of a run of the given type, in exporter order.
std::vector<RunStep> runPlan(GenerationType type, int comboMovIndex = kComboMovDefault);

// Whether a run of the type can write the file: it is in the type's order and has data.
bool producedBy(GenerationType type, const CatalogueFile& file);

// The primary key a file declares: its columns joined by ";", as an exporter puts them in
// VarChavePrimaria for Fecha_arq to check; empty when the file declares none.
std::string_view chavePrimaria(const CatalogueFile& file);

// The file name of a list item: the item without its mark, plus ".XML".
std::string fileOfItem(std::string_view item);

// Items marked "(Vetado)" or "(Folha Pagto.)" are disabled and never checked.
bool itemSelectable(std::string_view item);

// The selection list CheckXML ("Escolha os XMLs"), without its widget: refilled from the
// type list whenever the generation type changes, read by the run for every file.
class SelectionList {
  public:
    struct Item {
        std::string text;
        bool enabled = true;
        bool checked = false;
    };

    enum class Result { Done, NotInList, Disabled };

    // PreencheEscolheArq: the items of the type's list (none without a type), then the
    // "Marcar/Desmarcar Todos." state.
    void fill(std::optional<GenerationType> type, bool markAll);
    // CheckBoxXMLClick: marked items disabled and unchecked, every other takes the state.
    void markAll(bool checked);
    // Ticks or unticks the item of a file (name with or without ".XML", as the run looks
    // it up). A disabled item keeps its state.
    Result setChecked(std::string_view file, bool checked);

    // VerificaSeFazXML without the cancel flag: the checked state of the file's item, found
    // by the bare name, then with " (Novo 2014)", " (Folha Pagto.)" and " (Vetado)".
    bool isSelected(std::string_view file) const;
    // The item of a file, found as isSelected finds it.
    const Item* findItem(std::string_view file) const;
    int checkedCount() const;
    const std::vector<Item>& items() const { return items_; }

  private:
    std::vector<Item> items_;
};

}  // namespace aplicmt::engine
