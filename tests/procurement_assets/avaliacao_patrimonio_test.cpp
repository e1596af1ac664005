/*
 * Exercises the asset-commission exporters: the inventory and revaluation commissions, the
 * depreciation and revaluation acts and their items, the inventory up to the month, and the
 * commission members. The fixture seeds two entities through the inherited `db`, and its helpers
 * add commissions, assets, movements and members. Each test then calls exporter functions on the
 * shared `run` and compares the written rows with the log. Tests clear `run.CdsLog` before a
 * second call so that only that call's entries are compared. A PDF placed in the output folder by
 * `pdf` is what silences the missing-file warnings.
 */
#include "export/procurement_assets/avaliacao_patrimonio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/errors.h"
#include "data/validadores.h"
#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::procurement {
namespace {

using accounting::data;
using accounting::ExporterTest;
using accounting::valor;
using engine::GenerationType;
using Lines = std::vector<std::string>;

// Account codes stored in BALCO_PAT. As the MOVEIS and IMOVEIS cases below show, assets under the
// first go to the movable files and assets under the second go to the immovable ones.
constexpr const char* kMovel = "331110100";
constexpr const char* kImovel = "331210100";

// The asset commissions of the city hall (entity 1, whose expense authoriser is registered
// as 123) and the chamber (entity 2, without one); exercise 2014, run of May unless a case
// says otherwise.
class AvaliacaoPatrimonioTest : public ExporterTest {
  protected:
    AvaliacaoPatrimonioTest() {
        // Errors are logged but the files are still written. The authoriser test turns this off
        // and then expects no file.
        run.CheckFazComErros = true;
        // The authoriser 123 comes out padded to ten digits, as 0000000123, in the depreciation
        // rows of entity 1.
        db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}, {"MATR_ORDENA", "123"}});
        db.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "Câmara"}});
    }

    // The ordinance and the year of its date form the commission's key in the files: ordinance
    // "0012" dated 2014 is written 00000000012/2014.
    void comissao(int codigo, const char* portaria, const Value& data) {
        db.insert("PT_COMISSAO_REAV",
                  {{"CODIGO_COM", codigo}, {"PORTARIA_COM", portaria}, {"DTPORTARIA_COM", data}});
    }
    // An asset of the entity `empresa` in the account `conta`, incorporated on `entrada`
    // for 1,000.00 under the commission `com`.
    void bem(int codigo, const char* conta, int empresa = 1, Value entrada = data(2014, 1, 10),
             Value com = Value(1)) {
        // CHAPA_PAT is "00" followed by 10 + codigo, so asset 1 gets 0011. The item rows show that
        // asset as 00000000000000010011 and asset 3 as 00000000000000010013.
        db.insert("PT_CADPAT", {{"CODIGO_PAT", codigo},
                                {"EMPRESA_PAT", empresa},
                                {"CODIGO_GRU_PAT", "01"},
                                {"CHAPA_PAT", "00" + std::to_string(10 + codigo)},
                                {"DATAE_PAT", entrada},
                                {"ORIG_PAT", "C"},
                                {"BALCO_PAT", conta}});
        // Each asset starts with an incorporation movement of type A for 1,000.00 on its entry
        // date. The inventory sums it with the asset's later movements, so asset 5 in the
        // inventory test nets to 0.00 after its write-off of -1,000.00.
        movimento(codigo, "A", 100000, entrada, com);
    }
    // Amounts are in centavos, so -15000 is -150.00. The defaults put the movement on 20/05/2014,
    // inside the May run, under commission 2.
    void movimento(int pat, const char* tipo, int64_t centavos, Value quando = data(2014, 5, 20),
                   Value com = Value(2)) {
        db.insert("PT_MOVBEM", {{"CODIGO_PAT_MOV", pat},
                                {"DATA_MOV", quando},
                                {"TIPO_MOV", tipo},
                                {"VALOR_MOV", valor(centavos)},
                                {"CODIGO_COM_MOV", com}});
    }
    // Any of kind, registration and CPF may be a null Value, which is how the member test provokes
    // the missing-identification error.
    void membro(int com, const Value& tipo, const Value& matricula, const Value& cpf) {
        db.insert("PT_MEMBRO_COM_REAV", {{"CODIGO_COM_MEM", com},
                                         {"TIPO_MEM", tipo},
                                         {"MATRIC_MEM", matricula},
                                         {"CPF_MEM", cpf}});
    }
    void pdf(const std::string& nome) {
        // The output folder may not exist before the first export, so it is created before the
        // file is written. The content is only a PDF header line.
        std::filesystem::create_directories(run.outputFolder());
        std::ofstream(run.outputFolder() / nome) << "%PDF-1.4\n";
    }
};

TEST_F(AvaliacaoPatrimonioTest, CommissionsOfTheInitialLoadAndOfTheMonth) {
    comissao(1, "7", data(2013, 8, 2));
    comissao(2, "0012", data(2014, 5, 6));
    // Commission 3 is dated June 2014 and appears in neither run: the initial load reports
    // commission 1 of 2013 and the May run reports commission 2.
    comissao(3, "13", data(2014, 6, 2));
    const struct {
        GenerationType tipo;
        Lines inventario, reavaliacao, pdfs;
    } casos[] = {
        {GenerationType::CargaInicial,
         {"00000000007/2013|02/08/2013|CMINV_201499_00007.PDF"},
         {"00000000007/2013|02/08/2013|CMRVBENS_201499_00001.PDF"},
         {"CMINV_201499_00007.PDF", "CMRVBENS_201499_00001.PDF"}},
        {GenerationType::Mensal,
         {"00000000012/2014|06/05/2014|CMINV_201405_00012.PDF"},
         {"00000000012/2014|06/05/2014|CMRVBENS_201405_00001.PDF"},
         {"CMINV_201405_00012.PDF", "CMRVBENS_201405_00001.PDF"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pdfs[0]);
        // Switches the generation type. The initial load names its PDFs with month 99 (201499) and
        // the monthly run with 05.
        tipo(c.tipo);
        // The inventory PDF ends in the ordinance number (00007, 00012), while the revaluation PDF
        // ends in 00001 in both runs.
        COMISSAO_INV_BENS_MOVEIS(run);
        COMISSAO_REAVALIACAO_BENS(run);
        EXPECT_EQ(rows("COMISSAO_INV_BENS_MOVEIS.XML"), c.inventario);
        EXPECT_EQ(rows("COMISSAO_REAVALIACAO_BENS.XML"), c.reavaliacao);
        // The ordinance appears in the log as typed, with its leading zeros, not as the padded
        // key.
        const std::string numero = c.tipo == GenerationType::Mensal ? "0012" : "7";
        // The two exporters word their warnings differently: the inventory one asks for the file
        // to be created or changed, the revaluation one says it was not found.
        EXPECT_EQ(log(), (Lines{"ADVERTENCIA|1|Indicativo: Crie ou altere Arquivo " + c.pdfs[0] +
                                    " confome solicitado pelo Aplic|Portaria n.º " + numero,
                                "ADVERTENCIA|1|Indicativo: Arquivo " + c.pdfs[1] +
                                    " não encontrado|Portaria n.º " + numero}));
        // With the PDFs beside the files nothing is said.
        for (const std::string& p : c.pdfs) pdf(p);
        // Clearing the log leaves only the second calls' entries, which must be none now that both
        // PDFs exist.
        run.CdsLog.clear();
        COMISSAO_INV_BENS_MOVEIS(run);
        COMISSAO_REAVALIACAO_BENS(run);
        EXPECT_EQ(log(), Lines{});
    }
    // Pads the ordinance to eleven digits and appends the year: "12" and "2014" give
    // 00000000012/2014.
    EXPECT_EQ(numeroPortariaComissao("12", "2014"), "00000000012/2014");
}

TEST_F(AvaliacaoPatrimonioTest, ValuationMovementsOfTheMonth) {
    comissao(1, "3", data(2013, 2, 1));
    comissao(2, "12", data(2014, 5, 6));
    // The incorporations fall on 10/01/2014 under commission 1, outside May. Only the movements
    // below become the month's acts, all under commission 2.
    bem(1, kMovel);
    bem(2, kMovel);
    bem(3, kImovel);
    bem(4, kMovel);
    // Asset 1: two depreciations under one ordinance; asset 2: up and unchanged; asset 3
    // (immovable) a depreciation; asset 4 a depreciation of April, outside the month.
    movimento(1, "R", -15000, data(2014, 5, 20));
    // Asset 1's two depreciations are summed in ITEM_DEPRECIACAO: -150.00 and -30.25 give 180.25,
    // written without sign.
    movimento(1, "R", -3025, data(2014, 5, 28));
    movimento(2, "R", 8000, data(2014, 5, 20));
    // A zero revaluation is still a row, with 0.00 and a last column of 3; a rise gives 1 and a
    // fall gives 2, with the amount always unsigned.
    movimento(2, "R", 0, data(2014, 5, 21));
    movimento(3, "R", -15000, data(2014, 5, 20));
    // Asset 4's April depreciation is absent from every May file.
    movimento(4, "R", -900, data(2014, 4, 30));
    // A write-off is no valuation.
    movimento(2, "B", -50000, data(2014, 5, 22));
    const std::string p = "00000000012/2014";
    // Each case pairs a file with its exporter. REAVALIACAO_BENS has one act per date and
    // movable/immovable value, numbered 00001 to 00004 in date order, so 20/05 yields two acts.
    const struct {
        const char* file;
        void (*exporter)(ExportRun&);
        Lines esperado;
    } casos[] = {
        {"DEPRECIACAO_BENS_MOVEIS.XML",
         DEPRECIACAO_BENS_MOVEIS,
         {p + "|06/05/2014|06/05/2014|0000000123|06/05/2014|DPMOV_201405_00001.PDF"}},
        {"DEPRECIACAO_BENS_IMOVEIS.XML",
         DEPRECIACAO_BENS_IMOVEIS,
         {p + "|06/05/2014|06/05/2014|0000000123|06/05/2014|DPIMOV_201405_00001.PDF"}},
        {"ITEM_DEPRECIACAO_BENS_MOVEIS.XML",
         ITEM_DEPRECIACAO_BENS_MOVEIS,
         {p + "|00000000000000010011|180.25"}},
        {"ITEM_DEPRECIACAO_BENS_IMOVEIS.XML",
         ITEM_DEPRECIACAO_BENS_IMOVEIS,
         {p + "|00000000000000010013|150.00"}},
        {"ITEM_REAVALIACAO_BENS_MOVEIS.XML",
         ITEM_REAVALIACAO_BENS_MOVEIS,
         {p + "|00000000000000010011|20/05/2014|2|150.00|2",
          p + "|00000000000000010012|20/05/2014|2|80.00|1",
          p + "|00000000000000010012|21/05/2014|2|0.00|3",
          p + "|00000000000000010011|28/05/2014|2|30.25|2"}},
        {"ITEM_REAVALIACAO_BENS_IMOVEIS.XML",
         ITEM_REAVALIACAO_BENS_IMOVEIS,
         {p + "|00000000000000010013|20/05/2014|1|150.00|2"}},
        {"REAVALIACAO_BENS.XML",
         REAVALIACAO_BENS,
         {p + "|20/05/2014|1|RVBENS_201405_00001.PDF", p + "|20/05/2014|2|RVBENS_201405_00002.PDF",
          p + "|21/05/2014|2|RVBENS_201405_00003.PDF",
          p + "|28/05/2014|2|RVBENS_201405_00004.PDF"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.file);
        c.exporter(run);
        EXPECT_EQ(rows(c.file), c.esperado);
    }
    // The acts' PDFs are missing: warnings only, every file written.
    for (const std::string& m : mensagens()) EXPECT_EQ(m.rfind("ADVERTENCIA|Indicativo", 0), 0u);
    // Six warnings, one per act PDF: the two depreciation acts and the four revaluation acts. The
    // item files add none.
    EXPECT_EQ(mensagens().size(), 6u);
}

// Entity 2 has no MATR_ORDENA and CheckFazComErros is off, so the errors keep both depreciation
// files from being written.
TEST_F(AvaliacaoPatrimonioTest, DepreciationOfAnEntityWithoutItsAuthoriser) {
    comissao(2, "12", data(2014, 5, 6));
    bem(1, kMovel, 2);
    bem(2, kImovel, 2);
    movimento(1, "R", -15000);
    movimento(2, "R", -15000);
    run.Entidade = "2";
    run.CheckFazComErros = false;
    // The immovable exporter runs first, so its error and warning lead the log. The movable
    // exporter logs its warning before its own, differently worded, error.
    DEPRECIACAO_BENS_IMOVEIS(run);
    DEPRECIACAO_BENS_MOVEIS(run);
    EXPECT_EQ(log(),
              (Lines{"ERRO|1|Matricula do Ordenador de Despesa não Informado. Empresa: 2|Módulo "
                     "TCE-MT > Configurações > Entidade",
                     "ADVERTENCIA|1|Indicativo: Arquivo DPIMOV_201405_00001.PDF não "
                     "encontrado|Portaria n.º 12",
                     "ADVERTENCIA|1|Indicativo: Arquivo DPMOV_201405_00001.PDF não "
                     "encontrado|Portaria n.º 12",
                     "ERRO|1|Ordenador de Despesa que autorizou o lançamento contábil não "
                     "encontrado.|Configurações > Entidades > Aba Autorizador de Despesa > Campo "
                     "Matricula."}));
    EXPECT_FALSE(written("DEPRECIACAO_BENS_IMOVEIS.XML"));
    EXPECT_FALSE(written("DEPRECIACAO_BENS_MOVEIS.XML"));
    // The city hall's run does not see the chamber's acts.
    run.Entidade = "1";
    run.CdsLog.clear();
    DEPRECIACAO_BENS_MOVEIS(run);
    EXPECT_EQ(log(), Lines{});
}

TEST_F(AvaliacaoPatrimonioTest, InventoryUpToTheMonth) {
    comissao(1, "3", data(2013, 2, 1));
    comissao(2, "12", data(2014, 2, 6));
    bem(1, kMovel, 1, data(2014, 1, 10), Value(2));
    bem(2, kImovel, 1, data(2014, 3, 31), Value(2));  // no account filter
    bem(3, kMovel, 1, data(2014, 4, 1), Value(2));    // after March
    bem(4, kMovel, 1, data(2013, 12, 31), Value(1));  // before the exercise
    bem(5, kMovel, 1, data(2014, 2, 3), Value(1));    // an older commission: a group of its own
    movimento(1, "R", -20000, data(2014, 4, 20), Value(2));  // every movement kind summed
    movimento(5, "B", -100000, data(2014, 3, 3), Value(1));
    tipo(GenerationType::Mensal, "03");
    // Commission 12's total is 1800.00: assets 1 and 2 at 1,000.00 each, less asset 1's -200.00.
    // Asset 3, entered in April, and asset 4, entered in 2013, are left out. Commission 3 has only
    // asset 5, whose write-off nets it to 0.00.
    INVENTARIO_BENS_MOVEIS(run);
    EXPECT_EQ(rows("INVENTARIO_BENS_MOVEIS.XML"),
              (Lines{"00000000003/2013|01/01/2014|31/12/2014|0.00|INV_201403_00003.PDF",
                     "00000000012/2014|01/01/2014|31/12/2014|1800.00|INV_201403_00012.PDF"}));
    EXPECT_EQ(log(), Lines{});

    // Without any commission the movements form one group without an ordinance.
    db.script("DELETE FROM PT_COMISSAO_REAV;");
    run.CdsLog.clear();
    INVENTARIO_BENS_MOVEIS(run);
    const std::string dica =
        "Módulo Patrimonio > Menu Tabelas > Cadastro de Comissão > Deverá haver pelo menos uma "
        "comissão cadastrada com sua portaria. Caso ja tenha cadastrado, verifique tambem os "
        "registros de movimentação de bens se foi informado o código de comissão. (Necessário "
        "para todos os registros)";
    EXPECT_EQ(log(), Lines{"ERRO|1|Numero da Portaria não pode ser vazia.|" + dica});
}

// Only commission 2 is of May, so commission 3's member with registration 77 appears in no row.
TEST_F(AvaliacaoPatrimonioTest, MembersOfTheMonthsCommissions) {
    comissao(2, "12", data(2014, 5, 6));
    comissao(3, "13", data(2014, 4, 6));  // another month
    // The CPF is sliced into 3, 3, 3 and 2 digits for the formatted form.
    const std::string cpf = withCpfCheckDigits("529982247");
    const std::string formatado =
        cpf.substr(0, 3) + "." + cpf.substr(3, 3) + "." + cpf.substr(6, 3) + "-" + cpf.substr(9, 2);
    std::string errado = formatado;
    // Changes only the last digit, wrapping 9 to 0, so the CPF fails its check and draws the
    // invalid-CPF error while its row is still written.
    errado.back() = errado.back() == '9' ? '0' : static_cast<char>(errado.back() + 1);
    membro(2, Value("1"), Value("MAT123"), Value());
    membro(2, Value("2"), Value(), Value(formatado));
    membro(2, Value("2"), Value(), Value(errado));
    // A member with no kind is written with ∅ in the kind column and logs the
    // missing-identification error naming its CPF.
    membro(2, Value(), Value(), Value(formatado));
    membro(3, Value("1"), Value("77"), Value());
    const std::string dica =
        "Entre no Módulo Patrimonio > Menu 02-Tabela > Menu 02.05 - Cadastro de Comissão.";
    const struct {
        const char* file;
        void (*exporter)(ExportRun&);
        const char* semTipo;
        Lines esperado;
    } casos[] = {
        {"MEMBRO_COMISSAO_REAVALIAC_BENS.XML",
         MEMBRO_COMISSAO_REAVALIAC_BENS,
         "Identificação do Membro da Comissão não Informado. CPF/Matricula: CPF",
         {"00000000012/2014||" + formatado + "|∅", "00000000012/2014||" + formatado + "|2",
          "00000000012/2014||" + errado + "|2", "00000000012/2014||0000000123|1"}},
        {"MEMBRO_INVENTARIO_BENS_MOVEIS.XML",
         MEMBRO_INVENTARIO_BENS_MOVEIS,
         "Identificação do Membro do Inventário não Informado. CPF/Matricula: CPF",
         {"00000000012/2014|" + formatado + "|06/05/2014|∅",
          "00000000012/2014|" + formatado + "|06/05/2014|2",
          "00000000012/2014|" + errado + "|06/05/2014|2",
          "00000000012/2014|0000000123|06/05/2014|1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.file);
        // The log is cleared for each exporter. Both report the same two errors with the same
        // hint, differing only in the wording of the missing-kind message.
        run.CdsLog.clear();
        c.exporter(run);
        EXPECT_EQ(rows(c.file), c.esperado);
        EXPECT_EQ(log(),
                  (Lines{"ERRO|1|" + std::string(c.semTipo) + formatado + "|" + dica,
                         "ERRO|3|CPF do Responsavel N.º: \"" + errado + "\" é Inválido|" + dica}));
    }

    // A kind no integer column takes ends the file naming the row, the column and the value.
    db.script("DELETE FROM PT_MEMBRO_COM_REAV;");
    // Kind "X" is not a number, so each exporter throws ConversionError. The throw leaves CdsGeral
    // on record 1 with the failing field's name and value available for inspection.
    membro(2, Value("X"), Value(), Value(formatado));
    for (auto exporter : {MEMBRO_COMISSAO_REAVALIAC_BENS, MEMBRO_INVENTARIO_BENS_MOVEIS}) {
        EXPECT_THROW(exporter(run), ConversionError);
        EXPECT_EQ(run.CdsGeral.RecNo(), 1);
        EXPECT_EQ(run.CdsGeral.lastFieldName(), "IDENTIFICTIPO");
        EXPECT_EQ(run.CdsGeral.lastFieldValue(), "X");
    }
}

}  // namespace
}  // namespace aplicmt::procurement
