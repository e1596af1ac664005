/*
 * Checks the export catalogue: the table of all files, each generation type's item list, each
 * type's exporter order, and the run plans built from those orders. The item lists and the orders
 * are written separately, so several tests cross-check them. Every order entry must carry its
 * type, and the MENSAL order must follow the MENSAL list's sort. Run plans turn each ordered file
 * into a step, either exporting it or only accounting for it. The SelectionList fixture is filled
 * for one type and then ticked or unticked; each test calls fill first, and a later fill replaces
 * the items.
 */
#include "export/engine/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace aplicmt::engine {
namespace {

// Short names for the four generation types; the letters O, C, M and T come back as the type codes
// built in FilesProducedWithoutData.
constexpr auto kO = GenerationType::Orcamento;
constexpr auto kC = GenerationType::CargaInicial;
constexpr auto kM = GenerationType::Mensal;
constexpr auto kT = GenerationType::Tempestivo;

// Builds an owned std::string from the stem so that the std::set below keeps its own copy of each
// name.
std::string stemOf(const CatalogueFile* f) {
    return std::string(f->stem());
}

// The catalogue holds 264 files, and findFile returning the very entry for every name shows that
// lookup hands back the catalogue's own element.
TEST(Catalogue, CountsOfFilesListsAndOrders) {
    EXPECT_EQ(catalogue().size(), 264u);

    // Every name is found back as itself: no two files share a name, case aside.
    for (const CatalogueFile& f : catalogue()) {
        EXPECT_EQ(findFile(f.file), &f) << f.file;
        EXPECT_TRUE(f.file.ends_with(".XML")) << f.file;
    }

    // Each pair gives the list size, then the order size. MENSAL alone differs, with 202 items and
    // 200 steps. The list sizes add up to 357, more than 264, so many files belong to several
    // types.
    const std::pair<GenerationType, std::pair<std::size_t, std::size_t>> counts[] = {
        {kO, {33, 33}}, {kC, {66, 66}}, {kM, {202, 200}}, {kT, {56, 56}}};
    for (auto [type, expected] : counts) {
        SCOPED_TRACE(std::string(comboItem(type)));
        EXPECT_EQ(typeList(type).size(), expected.first);
        EXPECT_EQ(exporterOrder(type).size(), expected.second);
    }
}

TEST(Catalogue, FilesPerFamily) {
    // The counts add up to 264, the size of the catalogue, so each file is counted under exactly
    // one of these families.
    const std::map<Family, int> expected = {
        {Family::Organisation, 10},   {Family::Commitment, 12},     {Family::Deduction, 8},
        {Family::Revenue, 6},         {Family::BankLedger, 10},     {Family::Planning, 23},
        {Family::FiscalAnnex, 9},     {Family::PerDiem, 9},         {Family::Procurement, 9},
        {Family::Contract, 8},        {Family::Covenant, 5},        {Family::Asset, 9},
        {Family::Debt, 10},           {Family::SocialSecurity, 14}, {Family::Legislation, 9},
        {Family::WithoutData, 75},    {Family::ProcurementLot, 9},  {Family::AssetValuation, 12},
        {Family::MaterialVehicle, 6}, {Family::DocumentCouncil, 11}};
    std::map<Family, int> actual;
    // operator[] starts an unseen family at zero, so a family missing from the expected map makes
    // the comparison fail.
    for (const CatalogueFile& f : catalogue()) ++actual[f.family];
    EXPECT_EQ(actual, expected);
}

// The orders and the type lists are written down separately; they must name the same files.
TEST(Catalogue, EachOrderCallsTheFilesOfItsListOnce) {
    for (auto type : kGenerationTypes) {
        SCOPED_TRACE(std::string(comboItem(type)));
        std::set<std::string> ordered;
        for (const CatalogueFile* f : exporterOrder(type)) {
            // Inserting a stem that is already in the set returns false, which catches a file that
            // is called twice in one order.
            EXPECT_TRUE(f->hasType(type)) << f->file;
            EXPECT_TRUE(ordered.insert(stemOf(f)).second) << "called twice: " << f->file;
        }
        std::set<std::string> onlyInList;
        for (const std::string& item : typeList(type)) {
            const std::string file = fileOfItem(item);
            // ASSERT rather than EXPECT, because the next line dereferences the result of
            // findFile.
            ASSERT_NE(findFile(file), nullptr) << item;
            if (!ordered.count(std::string(findFile(file)->stem()))) onlyInList.insert(file);
        }
        // Only MENSAL lists files that its order never calls. These two files account for the gap
        // between its 202 items and 200 steps.
        const std::set<std::string> expected =
            type == kM ? std::set<std::string>{"RPPS_TITULOS_PUBL_CUSTODIANTE.XML",
                                               "RPPS_TITULOS_PUBL_DOCUMENTO.XML"}
                       : std::set<std::string>{};
        EXPECT_EQ(onlyInList, expected);
    }
}

TEST(Catalogue, PlacesInTheExporterOrders) {
    // position is the zero-based index of the file in that type's exporter order, looked up by its
    // stem without ".XML".
    struct Place {
        GenerationType type;
        const char* file;
        std::size_t position;
    };
    // The last entries of ORCAMENTO (32 of 33 steps), MENSAL (199 of 200) and TEMPESTIVO (55 of
    // 56) are all JUSTIFICATIVA_NAO_ENVIO_DOC, so that file closes each of these runs.
    const Place places[] = {
        {kO, "AGENCIA", 0},
        {kO, "MOVIMENTO_CONTA_CONTABIL_TCEMT", 12},
        {kO, "UNIDADE_ORCAMENTARIA", 21},
        {kO, "PLANO_ESTRATEGICO_PPA", 22},
        {kO, "JUSTIFICATIVA_NAO_ENVIO_DOC", 32},
        {kC, "CARGO_FUNC_PESS_UG_REMUNERAÇÃO", 8},
        {kC, "MOVIMENTO_CONTA_CONTABIL_TCEMT", 47},
        {kC, "RPPS_TITULOS_PUBL_CUSTODIANTE", 59},
        {kC, "DECRETO_LEGISLATIVO", 64},
        {kM, "BENEF_ASSISTENCIA_SOCIAL_EMP", 24},
        {kM, "EMPENHO", 25},
        {kM, "BENS_IMOVEIS", 26},
        {kM, "MOVIMENTO_CONTA_CONTABIL_TCEMT", 110},
        {kM, "USO_MENSAL_VEICULO", 180},
        {kM, "UNIDADE_ORCAMENTARIA", 181},
        {kM, "CONSIGNACAO", 189},
        {kM, "JUSTIFICATIVA_NAO_ENVIO_DOC", 199},
        {kT, "CADASTRO_GERAL", 0},
        {kT, "PROCESSO_LICITATORIO", 3},
        {kT, "ITEM_PROC_LICIT", 11},
        {kT, "PUBLICACAO_PROC_LICIT", 19},
        {kT, "PESSOAL", 21},
        {kT, "PROC_BENEFICIO_PREVIDENCIARIO", 53},
        {kT, "JUSTIFICATIVA_NAO_ENVIO_DOC", 55},
    };
    for (const Place& p : places) {
        EXPECT_EQ(positionInOrder(p.type, p.file), p.position)
            << comboItem(p.type) << " " << p.file;
    }
    // nullopt comes back for a file that is listed but not ordered, for a file of another type,
    // and for an unknown name.
    EXPECT_EQ(positionInOrder(kM, "RPPS_TITULOS_PUBL_DOCUMENTO.XML"), std::nullopt);
    EXPECT_EQ(positionInOrder(kO, "EMPENHO"), std::nullopt);
    EXPECT_EQ(positionInOrder(kO, "NO_SUCH_FILE"), std::nullopt);
}

// The int passed to runPlan is the ComboMOV index: 1 picks the _NOVO exporter, while 0 and -1 both
// pick the older one.
TEST(Catalogue, ComboMovChoosesTheLedgerMovementExporter) {
    const std::pair<int, std::string_view> cases[] = {
        {1, "MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO"},
        {0, "MOVIMENTO_CONTA_CONTABIL_TCEMT"},
        {-1, "MOVIMENTO_CONTA_CONTABIL_TCEMT"},
    };
    for (auto [index, exporter] : cases) {
        for (auto type : {kO, kC, kM}) {
            const auto plan = runPlan(type, index);
            // The optional is dereferenced, which relies on ORCAMENTO, CARGA INICIAL and MENSAL
            // all ordering the ledger-movement file. TEMPESTIVO does not, as the last check shows.
            const auto at = *positionInOrder(type, kLedgerMovementFile);
            EXPECT_EQ(plan[at].exporter, exporter) << comboItem(type) << " ComboMOV " << index;
            EXPECT_EQ(plan[at].file->file, "MOVIMENTO_CONTA_CONTABIL_TCEMT.XML");
            EXPECT_EQ(plan[at].action, StepAction::Export);
        }
    }
    // Called without an index, the MENSAL plan uses the _NOVO exporter at step 110, the same place
    // the Place table gives for this file.
    EXPECT_EQ(runPlan(kM)[110].exporter, "MOVIMENTO_CONTA_CONTABIL_TCEMT_NOVO");
    // No other step of any run calls a ledger-movement exporter.
    for (auto type : kGenerationTypes) {
        for (const RunStep& step : runPlan(type, 0)) {
            // Both exporter names share this prefix. Matching on the prefix checks that neither
            // one is attached to any other file.
            const bool ledger = step.exporter.starts_with("MOVIMENTO_CONTA_CONTABIL_TCEMT");
            EXPECT_EQ(ledger, step.file->file == kLedgerMovementFile) << step.file->file;
        }
    }
    EXPECT_FALSE(positionInOrder(kT, kLedgerMovementFile).has_value());
}

// Groups of the files produced without data, by mark and generation types.
TEST(Catalogue, FilesProducedWithoutData) {
    // The key is the mark plus the letters of the file's types in O, C, M, T order. For example, a
    // file of CARGA INICIAL and MENSAL gives "CM".
    std::map<std::pair<Mark, std::string>, int> groups;
    for (const CatalogueFile& f : catalogue()) {
        // Marked files are never produced: every one of them is a file without data.
        if (f.mark == Mark::FolhaPagto || f.mark == Mark::Vetado) {
            EXPECT_TRUE(f.producedWithoutData()) << f.file;
        }
        if (!f.producedWithoutData()) continue;
        std::string types;
        for (auto [t, letter] : {std::pair{kO, 'O'}, {kC, 'C'}, {kM, 'M'}, {kT, 'T'}}) {
            if (f.hasType(t)) types += letter;
        }
        ++groups[{f.mark, types}];
    }
    // The groups add up to 47 payroll files, 15 withdrawn files and 13 unmarked ones. That makes
    // 75, the same count as Family::WithoutData.
    const std::map<std::pair<Mark, std::string>, int> expected = {
        {{Mark::FolhaPagto, "T"}, 28}, {{Mark::FolhaPagto, "M"}, 11},
        {{Mark::FolhaPagto, "CM"}, 2}, {{Mark::FolhaPagto, "CMT"}, 6},
        {{Mark::Vetado, "M"}, 14},     {{Mark::Vetado, "T"}, 1},
        {{Mark::None, "M"}, 12},       {{Mark::None, "CM"}, 1}};
    EXPECT_EQ(groups, expected);

    // Each count is the sum of the groups containing the type's letter. CARGA INICIAL gives
    // 2+6+1=9, MENSAL gives 11+2+6+14+12+1=46, TEMPESTIVO gives 28+6+1=35, and ORCAMENTO has none.
    const std::pair<GenerationType, int> accountOnly[] = {{kO, 0}, {kC, 9}, {kM, 46}, {kT, 35}};
    for (auto [type, expectedCount] : accountOnly) {
        int count = 0;
        for (const RunStep& step : runPlan(type)) {
            // A step is AccountOnly exactly when its file is produced without data, in both
            // directions.
            EXPECT_EQ(step.action == StepAction::AccountOnly, step.file->producedWithoutData())
                << step.file->file;
            count += step.action == StepAction::AccountOnly;
        }
        EXPECT_EQ(count, expectedCount) << comboItem(type);
    }
}

TEST(Catalogue, WhatARunCanWrite) {
    const auto produced = [](GenerationType t, const char* name) {
        // The lambda dereferences findFile, so every name passed in must exist; it accepts stems
        // without ".XML".
        return producedBy(t, *findFile(name));
    };
    EXPECT_TRUE(produced(kM, "EMPENHO"));
    EXPECT_FALSE(produced(kO, "EMPENHO"));
    EXPECT_FALSE(produced(kM, "TITULO"));   // checkable, yet nothing is ever written
    EXPECT_FALSE(produced(kT, "PESSOAL"));  // payroll
    EXPECT_FALSE(produced(kM, "OBRA"));     // withdrawn
    // producedBy depends on the type as well as the file. The same file is false for MENSAL, where
    // it is listed but not ordered, and true for CARGA INICIAL.
    EXPECT_FALSE(produced(kM, "RPPS_TITULOS_PUBL_DOCUMENTO"));
    EXPECT_TRUE(produced(kC, "RPPS_TITULOS_PUBL_DOCUMENTO"));
    EXPECT_TRUE(produced(kT, "JUSTIFICATIVA_NAO_ENVIO_DOC"));
}

TEST(Catalogue, NameWithAccentedLetters) {
    // Lookup ignores case in the accented letters too: a lower-case "ç" and "ã" with ".xml" find
    // the upper-case entry.
    const CatalogueFile* f = findFile("cargo_func_pess_ug_remuneração.xml");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->file, "CARGO_FUNC_PESS_UG_REMUNERAÇÃO.XML");
    EXPECT_EQ(f->itemText(), "CARGO_FUNC_PESS_UG_REMUNERAÇÃO (Folha Pagto.)");
    // The exporter name is not the stem: the accented "ÇÃ" appears there as a single "_".
    EXPECT_EQ(exporterName(*f), "CARGO_FUNC_PESS_UG_REMUNERA_O");
    // The item text, with its mark in parentheses, maps back to the stored file name.
    EXPECT_EQ(fileOfItem(f->itemText()), f->file);
    // The accents are letters of the name, not decoration.
    EXPECT_EQ(findFile("CARGO_FUNC_PESS_UG_REMUNERACAO"), nullptr);
    EXPECT_EQ(findFile("CARGO_FUNC_PESS_UG_REMUNERA_O"), nullptr);
    // Case is ignored in both the stem and the extension.
    EXPECT_EQ(findFile("orgao.Xml"), findFile("ORGAO.XML"));
    EXPECT_EQ(findFile(""), nullptr);
    // Neither an empty name nor a bare extension matches any file.
    EXPECT_EQ(findFile(".XML"), nullptr);
}

// The lists sort as the form's list boxes do: case and accents aside, "_" before letters,
// so "CARGO_FUNC_..." comes before "CARGO_FUNCAO_...", as in the MENSAL order.
TEST(Catalogue, TypeListsInAlphabeticalOrder) {
    const auto& mensal = typeList(kM);
    const auto pos = [&](std::string_view item) {
        // find returns end() for a missing item, so pos then gives the list size instead of
        // failing.
        return std::find(mensal.begin(), mensal.end(), item) - mensal.begin();
    };
    const std::string_view run[] = {"CARGA_HORARIA_FUNCAO_PESSOAL (Folha Pagto.)",
                                    "CARGO_FUNC_PESS_UG_REMUNERAÇÃO (Folha Pagto.)",
                                    "CARGO_FUNC_PESS_UG_TABELA (Folha Pagto.)",
                                    "CARGO_FUNC_PESSOAL_VAGA (Folha Pagto.)",
                                    "CARGO_FUNCAO_PESSOAL_DIARIA (Folha Pagto.)",
                                    "CARGO_FUNCAO_PESSOAL_UG (Folha Pagto.)",
                                    "CAUCAO_CONTRATO"};
    // Each item must sit directly after the one before it, which pins the "_"-before-letters and
    // accent-blind sort over the whole run.
    for (std::size_t i = 1; i < std::size(run); ++i) {
        EXPECT_EQ(pos(run[i]), pos(run[i - 1]) + 1) << run[i];
    }
    EXPECT_EQ(mensal.front(), "ADIANTAMENTO");
    EXPECT_EQ(mensal.back(), "VEICULO");
    // "MEMBRO_COM_" sorts before "MEMBRO_COMISSAO" because "_" comes before letters.
    EXPECT_LT(pos("MEMBRO_COM_INV_BENS_MOVEIS"), pos("MEMBRO_COMISSAO_REAVALIAC_BENS"));
    // The mark suffix does not disturb the sort: "EMPENHO" still comes before "EMPENHO_OBRA
    // (Vetado)".
    EXPECT_LT(pos("EMPENHO"), pos("EMPENHO_OBRA (Vetado)"));

    const auto& tempestivo = typeList(kT);
    EXPECT_EQ(std::find(tempestivo.begin(), tempestivo.end(), "PESSOAL (Folha Pagto.)") + 1,
              std::find(tempestivo.begin(), tempestivo.end(),
                        "PESSOAL_APROVADO_CONCURSO (Folha Pagto.)"));
}

// Up to VEICULO the MENSAL order was written in the list's order (EMPENHO and
// USO_MENSAL_VEICULO aside): the two must agree there, "_" and accents included.
TEST(Catalogue, MensalOrderAgreesWithTheListOrder) {
    const auto& list = typeList(kM);
    const auto order = exporterOrder(kM);
    // The optional is dereferenced, so VEICULO must be ordered. The ASSERT makes sure the loop
    // covers most of the 200 MENSAL steps.
    const auto veiculo = *positionInOrder(kM, "VEICULO");
    ASSERT_GT(veiculo, 150u);
    // Starting at -1 lets an item at list index 0 pass the first comparison.
    std::ptrdiff_t previous = -1;
    for (std::size_t i = 0; i <= veiculo; ++i) {
        // These two steps sit out of list order: EMPENHO at 25 and USO_MENSAL_VEICULO at 180, per
        // the Place table.
        if (order[i]->stem() == "EMPENHO" || order[i]->stem() == "USO_MENSAL_VEICULO") continue;
        // The item text, mark included, is what the list stores, so it is what must be searched
        // for.
        const auto at = std::find(list.begin(), list.end(), order[i]->itemText()) - list.begin();
        EXPECT_GT(at, previous) << order[i]->file;
        previous = at;
    }
}

TEST(Catalogue, ItemsAndMarks) {
    const std::pair<std::string_view, std::string_view> items[] = {
        {"EMPENHO", "EMPENHO.XML"},
        {"CONSIGNACAO (Novo 2014)", "CONSIGNACAO.XML"},
        {"PESSOAL (Folha Pagto.)", "PESSOAL.XML"},
        {"OBRA (Vetado)", "OBRA.XML"},
    };
    // fileOfItem drops any parenthesised suffix, whether or not it is a mark, and keeps the stem
    // with ".XML".
    for (auto [item, file] : items) EXPECT_EQ(fileOfItem(item), file);
    EXPECT_TRUE(itemSelectable("CONSIGNACAO (Novo 2014)"));
    EXPECT_TRUE(itemSelectable("TITULO"));
    EXPECT_FALSE(itemSelectable("PESSOAL (Folha Pagto.)"));
    // A lower-case mark text is refused as well.
    EXPECT_FALSE(itemSelectable("OBRA (vetado)"));
}

TEST(Catalogue, LayoutDatasetNames) {
    // Dataset names follow no single rule from the stem: most are title-cased, but CONTRATO gives
    // "Contratos", LEI_ALTERADA gives "Lei_Altera", and TITULO has none.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"AGENCIA.XML", "Agencia"},
        {"ORGAO_TIPO.XML", "Orgao_Tipo"},
        {"CONTRATO.XML", "Contratos"},
        {"LEI_ALTERADA.XML", "Lei_Altera"},
        {"MOVIMENTO_CONTA_CONTABIL_TCEMT.XML", "Movimento_Conta_Contabil_TCEMT"},
        {"TITULO.XML", ""},
    };
    for (auto [file, dataset] : cases) EXPECT_EQ(layoutDatasetName(*findFile(file)), dataset);
}

TEST(Catalogue, GenerationTypesOfTheForm) {
    // Valid combo indexes are 0 to 3; index 2 is MENSAL.
    EXPECT_EQ(generationTypeOfIndex(-1), std::nullopt);
    EXPECT_EQ(generationTypeOfIndex(4), std::nullopt);
    EXPECT_EQ(generationTypeOfIndex(2), kM);
    // The combo text keeps its accent, while tipoPasta drops it and keeps the space in "CARGA
    // INICIAL".
    EXPECT_EQ(comboItem(kO), "ORÇAMENTO");
    EXPECT_EQ(tipoPasta(kO), "ORCAMENTO");
    EXPECT_EQ(tipoPasta(kC), "CARGA INICIAL");
}

// gtest builds a fresh fixture for each TEST_F, so every test starts from a new SelectionList.
class Selection : public ::testing::Test {
  protected:
    SelectionList list;
};

TEST_F(Selection, MarkAllChecksEverySelectableItem) {
    // fill builds the items of one type, and its flag ticks every item that can be ticked.
    list.fill(kM, true);
    ASSERT_EQ(list.items().size(), 202u);
    // 33 MENSAL items are payroll or withdrawn files.
    EXPECT_EQ(list.checkedCount(), 202 - 33);
    EXPECT_TRUE(list.isSelected("TITULO.XML"));  // no mark: it can be ticked
    EXPECT_TRUE(list.isSelected("CONSIGNACAO.XML"));
    EXPECT_FALSE(list.isSelected("OBRA.XML"));
    // Disabled items stay unticked even when everything is marked.
    EXPECT_FALSE(list.findItem("OBRA.XML")->enabled);
    // Checked although a MENSAL run never produces it.
    EXPECT_TRUE(list.isSelected("RPPS_TITULOS_PUBL_DOCUMENTO.XML"));

    // markAll changes only the ticks; the enabled flags stay as fill set them.
    list.markAll(false);
    EXPECT_EQ(list.checkedCount(), 0);
    EXPECT_FALSE(list.findItem("OBRA.XML")->enabled);
}

TEST_F(Selection, OnlyEmpenhoChecked) {
    list.fill(kM, false);
    EXPECT_EQ(list.setChecked("EMPENHO.XML", true), SelectionList::Result::Done);
    EXPECT_EQ(list.checkedCount(), 1);
    int exported = 0;
    for (const RunStep& step : runPlan(kM)) {
        // Only exporting steps whose file is ticked count, so exactly one step of the MENSAL plan
        // would run.
        exported += step.action == StepAction::Export && list.isSelected(step.file->file);
    }
    EXPECT_EQ(exported, 1);
    // Ticking EMPENHO does not tick related files such as EMPENHO_SUBFUNCAO or ORGAO.
    EXPECT_FALSE(list.isSelected("EMPENHO_SUBFUNCAO.XML"));
    EXPECT_FALSE(list.isSelected("ORGAO.XML"));
}

TEST_F(Selection, PayrollItemCannotBeChecked) {
    list.fill(kT, true);
    // setChecked accepts a stem. A payroll item gives Disabled, and a file missing from the
    // TEMPESTIVO list gives NotInList; neither one becomes ticked.
    EXPECT_EQ(list.setChecked("PESSOAL", true), SelectionList::Result::Disabled);
    EXPECT_FALSE(list.isSelected("PESSOAL.XML"));
    EXPECT_EQ(list.setChecked("EMPENHO", true), SelectionList::Result::NotInList);
    EXPECT_FALSE(list.isSelected("EMPENHO.XML"));
}

TEST_F(Selection, ChangingTheTypeRebuildsTheList) {
    list.fill(kM, true);
    list.setChecked("ORGAO.XML", false);
    EXPECT_FALSE(list.isSelected("ORGAO.XML"));
    // Filling for another type and then back to MENSAL resets the ticks, so the untick made on
    // ORGAO is not remembered.
    list.fill(kO, true);
    EXPECT_EQ(list.items().size(), 33u);
    list.fill(kM, true);
    EXPECT_TRUE(list.isSelected("ORGAO.XML"));

    // With no type, the list is empty and nothing in it is selected.
    list.fill(std::nullopt, true);
    EXPECT_TRUE(list.items().empty());
    EXPECT_FALSE(list.isSelected("ORGAO.XML"));
}

}  // namespace
}  // namespace aplicmt::engine
