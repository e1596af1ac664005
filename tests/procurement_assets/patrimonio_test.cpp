/*
 * Tests the asset exporters by checking the rows and log messages they produce from rows seeded
 * into a test database. The exporters cover the movable and immovable registers, their commitment
 * files, their write-offs, the loan terms and the loan items. Each test seeds rows through the
 * PatrimonioTest helpers, picks the generation type with tipo, runs one or more exporters on the
 * shared run, and reads the output with rows or column and the messages with log. The fixture's
 * constructor seeds the department, the sector and the disposal-type map that all assets rely on.
 * The movable commitment file is also compared with a reference query, both on seeded data and on
 * the demo municipality.
 */
#include "export/procurement_assets/patrimonio.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/errors.h"
#include "data/funcoes.h"
#include "export/accounting/exportador.h"
#include "tests/accounting/exporter_fixture.h"
#include "tests/support/reference_check.h"

namespace aplicmt::procurement {
namespace {

using accounting::ExporterTest;
using accounting::sorted;
using engine::GenerationType;
using Lines = std::vector<std::string>;

// Builds a date Value from year, month and day, in the form the date columns of the seeded rows
// take.
Value data(int y, int m, int d) {
    return Value(Date{y, m, d});
}

// Whole reais become a Decimal of scale 2 by multiplying by 100. For example, reais(1000) is
// 100000 at scale 2, which the files show as 1000.00, and reais(-400) is the write-off whose value
// the files show as 400.00.
Value reais(int64_t r) {
    return Value(Decimal{r * 100, 2});
}

// The movable assets' commitments by the query as the register's description writes it:
// the commitments on the asset's entity's budget lines joined by their number through outer
// joins. Kept to check the exporter against, byte for byte.
void bensMoveisEmpenhoReferencia(ExportRun& run) {
    // The selected columns are, in order, entity, asset number, commitment number, year, organ and
    // unit, so ORDER BY 2, 3, 1, 4, 5, 6 sorts by asset number first. COALESCE prefers the
    // department's organ and unit over the commitment line's. The subquery matches both NEMPG and
    // the asset's entity, so another entity's line never supplies them. The account filter LIKE
    // '3311%' admits kMovel but not kImovel.
    bensMoveisEmpenho(run, [](ExportRun& r) {
        r.SQL("SELECT DISTINCT A.EMPRESA_PAT AS EMPRESA, " + exprGrupoChapa("A") +
                  " AS MOV_NUMRP, D.NEMPG_PTE AS EMP_NUMERO, D.ANOEMP_PTE AS ANOEMP, "
                  "SUBSTRING(COALESCE(C.ORGAO_DES, E.ORGAO) FROM 1 FOR 2) AS ORG_CODIGO, "
                  "COALESCE(C.UNIDADE_DES, E.UNIDADE) AS UNOR_CODIGO FROM PT_CADPAT A INNER "
                  "JOIN PT_CADPATS B ON B.CODIGO_SET = A.CODIGO_SET_PAT INNER JOIN PT_CADPATD C "
                  "ON C.CODIGO_DES = B.CODIGO_DES_SET LEFT JOIN PT_CADPAT_EMPEN D ON "
                  "D.CODIGO_PAT_PTE = A.CODIGO_PAT LEFT JOIN (SELECT F.NEMPG, E1.EMPRESA, "
                  "E1.ORGAO, E1.UNIDADE FROM DESPES F INNER JOIN DESDIS E1 ON E1.FICHA = "
                  "F.FICHA) E ON E.NEMPG = D.NEMPG_PTE AND E.EMPRESA = A.EMPRESA_PAT WHERE " +
                  accounting::noPeriodo("A.DATAE_PAT") +
                  " AND A.ORIG_PAT = 'C' AND A.BALCO_PAT LIKE '3311%' ORDER BY 2, 3, 1, 4, 5, 6",
              true, accounting::periodoDoMes(r));
    });
}

// The exporter against the reference, as comparaComReferencia runs them.
void comparaComReferencia(ExportRun& run, const std::filesystem::path& pasta) {
    // Runs BENS_MOVEIS_EMPENHO and the reference query over the same run and compares their
    // BENS_MOVEIS_EMPENHO.XML under pasta.
    testing::comparaComReferencia(run, pasta, "BENS_MOVEIS_EMPENHO.XML", BENS_MOVEIS_EMPENHO,
                                  bensMoveisEmpenhoReferencia);
}

// kMovel starts with 3311, which the reference's BALCO_PAT filter admits. kImovel starts with
// 3312, so assets on it are left out of the movable files, and the tests use it as the immovable
// account.
constexpr const char* kMovel = "331110100";
constexpr const char* kImovel = "331210100";

// The asset register of the city hall (entity 1), exercise 2014, run of May unless a case
// says otherwise. One department (organ 02, unit 001) with one sector.
class PatrimonioTest : public ExporterTest {
  protected:
    // CheckFazComErros starts true. In the monthly half of
    // MovableRegisterChecksInvoiceDonorAndKind it is set false, and after errors are logged that
    // test expects no file.
    PatrimonioTest() {
        run.CheckFazComErros = true;
        // Department 1 of entity 1 has organ 02 and unit 001. Sector 1 belongs to it, and bem puts
        // every asset in sector 1. So the commitment files show 02 and 001 unless a test changes
        // PT_CADPATD or the sector.
        db.insert(
            "PT_CADPATD",
            {{"CODIGO_DES", 1}, {"EMPRESA_DES", 1}, {"ORGAO_DES", "02"}, {"UNIDADE_DES", "001"}});
        db.insert("PT_CADPATS",
                  {{"CODIGO_SET", 1}, {"CODIGO_DES_SET", 1}, {"NOSET_SET", "Almoxarifado"}});
        // Maps disposal codes to their TCE codes: 1, 2, 3, 4, 6 and 7 map to themselves, and 9
        // maps to null. In MovableWriteOffsByModality, type 9 therefore writes ∅ and logs the
        // not-parametrized error.
        for (auto [codigo, tce] : {std::pair{1, Value(1)},
                                   {2, Value(2)},
                                   {3, Value(3)},
                                   {4, Value(4)},
                                   {6, Value(6)},
                                   {7, Value(7)},
                                   {9, Value()}})
            db.insert("PT_CADBAI", {{"CODIGO_BAI", codigo}, {"CODIGO_TCE_BAI", tce}});
    }

    // The defaults make a movable purchase in group 01 incorporated on 10/05/2014, inside the May
    // run. Group and plate form the asset number, so group 01 with plate 0045 is expected as
    // 00000000000000010045.
    struct Bem {
        int codigo;
        const char* chapa;
        const char* conta = kMovel;
        const char* orig = "C";
        Value datae = data(2014, 5, 10);
        const char* grupo = "01";
    };
    // An asset with its incorporation movement of 1,000.00; `mais` fills other columns.
    void bem(const Bem& b, std::initializer_list<testing::Col> mais = {}) {
        // Every asset gets the same address, invoice 4512 and the description "Bem <code>". Tests
        // that want these columns empty or different override them through mais.
        db.insert("PT_CADPAT", {{"CODIGO_PAT", b.codigo},
                                {"EMPRESA_PAT", 1},
                                {"CODIGO_GRU_PAT", b.grupo},
                                {"CHAPA_PAT", b.chapa},
                                {"DISCR_PAT", fmt::format("Bem {}", b.codigo)},
                                {"PROPRI_PAT", "Rua São Benedito, 10"},
                                {"DATAE_PAT", b.datae},
                                {"ORIG_PAT", b.orig},
                                {"BALCO_PAT", b.conta},
                                {"CODIGO_SET_PAT", 1},
                                {"NOTA_PAT", "4512"}});
        // The updates run after the insert and find the row by CODIGO_PAT, so each code must be
        // unique among the assets of a test. mais can null a column the insert filled (NOTA_PAT)
        // or set one it left out (DTPAG_PAT, NEMPG_PAT).
        for (const auto& c : mais)
            db.conn().execute(
                std::string("UPDATE PT_CADPAT SET ") + c.name + " = ? WHERE CODIGO_PAT = ?",
                {c.value, Value(b.codigo)});
        // The type A movement of 1,000.00 on the incorporation date is the value the registers
        // show when no other movement applies. In RegisterValueAndWhoIsListed, one earlier R
        // movement of -150 turns it into 850.00.
        db.insert("PT_MOVBEM", {{"CODIGO_PAT_MOV", b.codigo},
                                {"DATA_MOV", b.datae},
                                {"TIPO_MOV", "A"},
                                {"VALOR_MOV", reais(1000)}});
    }
    // A write-off of May of the asset `pat`, of the disposal type `tipo`.
    void baixa(int pat, int tipo, std::initializer_list<testing::Col> mais = {}) {
        // CODIGO_MOV is 100 + pat so that the updates below can find this movement. The
        // incorporation movement from bem has none, so a second baixa for the same asset would
        // reuse the code. DOCUMENTO_MOV "7" is the law: with lei(7) registered, the files show
        // 00007/2014.
        db.insert("PT_MOVBEM", {{"CODIGO_MOV", 100 + pat},
                                {"CODIGO_PAT_MOV", pat},
                                {"DATA_MOV", data(2014, 5, 20)},
                                {"TIPO_MOV", "B"},
                                {"VALOR_MOV", reais(-400)},
                                {"CODIGO_BAI_MOV", tipo},
                                {"DOCUMENTO_MOV", "7"}});
        for (const auto& c : mais)
            db.conn().execute(
                std::string("UPDATE PT_MOVBEM SET ") + c.name + " = ? WHERE CODIGO_MOV = ?",
                {c.value, Value(100 + pat)});
    }
    // Registers a law of entity 1 with nature 03. Write-offs whose DOCUMENTO_MOV names an
    // unregistered law get the warning shown in ImmovableWriteOffsLawAndProcurement.
    void lei(int numero) {
        db.insert("TCEMT_LEI", {{"EMPRESA", 1}, {"LEI_NUMERO", numero}, {"NATUREZA", "03"}});
    }
    // A commitment of 2014 on a budget line of organ 02 and the unit `unidade`.
    void empenho(int nempg, const char* unidade) {
        // The budget line number FICHA equals the commitment number, so each commitment has its
        // own line with organ 02 and the given unit.
        db.insert("DESDIS",
                  {{"FICHA", nempg}, {"EMPRESA", 1}, {"ORGAO", "02"}, {"UNIDADE", unidade}});
        db.insert("DESPES", {{"PKEMP", nempg},
                             {"NEMPG", nempg},
                             {"FICHA", nempg},
                             {"DATAE", data(2014, 5, 5)},
                             {"TPEM", "OR"},
                             {"VADEM", reais(1000)}});
    }
    // A procurement dated 2014. A write-off whose PROCLIC_MOV and NUMLIC_MOV match it shows
    // 00000000012/2014 in the write-off files.
    void procedimento(int numlic, const char* proclic) {
        db.insert("CADLIC", {{"NUMLIC", numlic},
                             {"PROCLIC", proclic},
                             {"LICIT", "LEILÃO"},
                             {"DATAE", data(2014, 3, 4)}});
    }
    // CdsGeral with one row: a loan term and its year.
    void linha(const Value& termo, const Value& ano) {
        // Replaces CdsGeral with one row of two columns. First puts the cursor on that row, which
        // VerificaCOMD_NumTermo then reads.
        fb::Column c1, c2;
        c1.name = "COMD_NUMTERMO";
        c2.name = "ANO";
        run.CdsGeral.reset({c1, c2});
        run.CdsGeral.append({termo, ano});
        run.CdsGeral.First();
    }
    // Returns field col (counting from 0) of every row, splitting on '|'. For "a|b|c|d|e" and col
    // 3, the inner loop stops after the third '|' and the result is "d". The last field works
    // because substr clamps the npos length to the rest of the line.
    Lines column(const std::string& file, size_t col) {
        Lines out;
        for (const std::string& line : rows(file)) {
            size_t at = 0;
            for (size_t i = 0; i < col; ++i) at = line.find('|', at) + 1;
            out.push_back(line.substr(at, line.find('|', at) - at));
        }
        return out;
    }
};

// All eight files must carry the same 20-digit number for group 01 plate 0045. Assets 1 and 2 are
// a bought movable and a bought immovable, each committed and written off; assets 3 and 4 are lent
// (CEDIDO) and appear in the loan item files.
TEST_F(PatrimonioTest, AssetNumberIsTheSameInEveryFile) {
    // Group 01 and plate 0045 in each kind of asset the files list: bought, lent, written off.
    empenho(31, "001");
    bem({1, "0045"}, {{"NEMPG_PAT", 31}});
    // Only asset 1 gets a PT_CADPAT_EMPEN row. The immovable asset 2 carries the commitment
    // through NEMPG_PAT alone.
    db.insert("PT_CADPAT_EMPEN", {{"CODIGO_PAT_PTE", 1}, {"NEMPG_PTE", 31}, {"ANOEMP_PTE", 2014}});
    baixa(1, 2);
    bem({2, "0045", kImovel}, {{"NEMPG_PAT", 31}});
    baixa(2, 2);
    bem({3, "0045", kMovel, "O"}, {{"ORIGTIPO_PAT", "CEDIDO"}, {"DATA_LEI_PAT", data(2014, 5, 2)}});
    bem({4, "0045", kImovel, "O"}, {{"ORIGTIPO_PAT", "CEDIDO"}});
    // Each case pairs an exporter with its file and the field holding the asset number, which is 3
    // in the loan item files and 0 elsewhere.
    const struct {
        const char* file;
        void (*exporter)(ExportRun&);
        size_t column;
    } casos[] = {
        {"BENS_MOVEIS.XML", BENS_MOVEIS, 0},
        {"BENS_MOVEIS_EMPENHO.XML", BENS_MOVEIS_EMPENHO, 0},
        {"BAIXA_BENS_MOVEIS.XML", BAIXA_BENS_MOVEIS, 0},
        {"ITEM_COMODATO_BENS_MOVEIS.XML", ITEM_COMODATO_BENS_MOVEIS, 3},
        {"BENS_IMOVEIS.XML", BENS_IMOVEIS, 0},
        {"BENS_IMOVEIS_EMPENHO.XML", BENS_IMOVEIS_EMPENHO, 0},
        {"BAIXA_BENS_IMOVEIS.XML", BAIXA_BENS_IMOVEIS, 0},
        {"ITEM_COMODATO_BENS_IMOVEIS.XML", ITEM_COMODATO_BENS_IMOVEIS, 3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.file);
        // All exporters share run. ASSERT_FALSE stops the case when a file has no rows, so the
        // loop below never passes without checking anything.
        c.exporter(run);
        const Lines numeros = column(c.file, c.column);
        ASSERT_FALSE(numeros.empty());
        for (const std::string& n : numeros) EXPECT_EQ(n, "00000000000000010045");
    }
    EXPECT_EQ(numeroBem("01/0045"), "00000000000000010045");
    // An empty plate gives twenty zeros rather than an error.
    EXPECT_EQ(numeroBem(""), "00000000000000000000");
}

// Supplier 5 carries the formatted document 529.982.247-25. Asset 4 has that document but no donor
// name, and its row is expected to show the supplier's name, Maria Lima. Asset 5 keeps its own
// donor name.
TEST_F(PatrimonioTest, MovableRegisterChecksInvoiceDonorAndKind) {
    db.insert("DESFOR", {{"CODIF", 5}, {"NOME", "Maria Lima"}, {"INSMF", "529.982.247-25"}});
    // Initial load: the invoice is required of purchases since 2006, as a warning.
    tipo(GenerationType::CargaInicial);
    // A purchase of 31/12/2005 without an invoice gets no message. The one of 01/01/2006 gets a
    // warning on row 2, so the log's second field is the row's position in the run.
    bem({1, "0001", kMovel, "C", data(2005, 12, 31)}, {{"NOTA_PAT", Value()}});
    bem({2, "0002", kMovel, "C", data(2006, 1, 1)}, {{"NOTA_PAT", Value()}});
    bem({3, "0003", kMovel, "P", data(2010, 3, 1)});
    bem({4, "0004", kMovel, "D", data(2011, 3, 1)},
        {{"CPFCNPJ_DOACAO_PAT", "52998224725"}, {"NOME_DOACAO_PAT", Value()}});
    bem({5, "0005", kMovel, "D", data(2011, 4, 1)},
        {{"CPFCNPJ_DOACAO_PAT", "52998224725"}, {"NOME_DOACAO_PAT", "José Leão"}});
    // Initial load lists assets of earlier years (2005 to 2011). The immovable asset 6 is left out
    // of this movable file.
    bem({6, "0006", kImovel, "C", data(2011, 4, 1)});  // not movable
    BENS_MOVEIS(run);
    EXPECT_EQ(
        rows("BENS_MOVEIS.XML"),
        (Lines{"00000000000000010001|Bem 1|31/12/2005|1000.00|1|||||||∅",
               "00000000000000010002|Bem 2|01/01/2006|1000.00|1|||||||∅",
               "00000000000000010003|Bem 3|01/03/2010|1000.00|4||||Incorporação de Balanço|||∅",
               "00000000000000010004|Bem 4|01/03/2011|1000.00|2|||||529.982.247-25|Maria Lima|∅",
               "00000000000000010005|Bem 5|01/04/2011|1000.00|2|||||529.982.247-25|José Leão|∅"}));
    EXPECT_EQ(log(), Lines{"ADVERTENCIA|2|Campo Nota Fiscal não pode ser vazio (GRUPO: 01 - "
                           "CHAPA: 0002)|Módulo Patrimônio > Menu Patrimônio > Cadastro de Bens"});

    // Monthly: the same missing invoice is an error; a donation without its donor is two.
    tipo(GenerationType::Mensal);
    // With CheckFazComErros false, the errors below leave BENS_MOVEIS.XML unwritten, as the last
    // check expects.
    run.CheckFazComErros = false;
    // Only assets 7 and 8, incorporated in May by default, are in the monthly run, so their
    // messages are on rows 1 and 2. An empty NOTA_PAT counts as empty just as a null one does.
    bem({7, "0007"}, {{"NOTA_PAT", ""}});
    // A donation with no description and no donor gives three errors on the same row, and the
    // donor messages put the asset's group and plate after the hint.
    bem({8, "0008", kMovel, "D"}, {{"DISCR_PAT", Value()}});
    BENS_MOVEIS(run);
    const std::string hint = "Módulo Patrimônio > Menu Patrimônio > Cadastro de Bens";
    EXPECT_EQ(
        log(),
        (Lines{"ERRO|1|Campo Nota Fiscal não pode ser vazio (GRUPO: 01 - CHAPA: 0007)|" + hint,
               "ERRO|2|Descrição do Bem não pode ser vazio (GRUPO: 01 - CHAPA: 0008)|" + hint,
               "ERRO|2|Número do CPF/CPNJ do Doador do Bem não pode ser vazio|" + hint +
                   " (GRUPO: 01 - CHAPA: 0008)",
               "ERRO|2|Nome do Doador do Bem não pode ser vazio|" + hint +
                   " (GRUPO: 01 - CHAPA: 0008)"}));
    EXPECT_FALSE(written("BENS_MOVEIS.XML"));
}

TEST_F(PatrimonioTest, ImmovableRegisterChecksLocationAndReason) {
    const std::string local =
        "Módulo Patrimônio > Menu Patrimônio > Cadastro de Bens > Aba Bens Imoveis > Campo "
        "Propriedade. ";
    const std::string motivo =
        "Módulo Patrimônio > Menu Patrimônio > Cadastro de Bens > Aba Dados Cadastrais > Campo "
        "Observaçoes Complementares. ";
    db.insert("DESFOR", {{"CODIF", 70}, {"NOME", "1º Ofício de Registro de Imóveis"}});
    for (auto t : {GenerationType::CargaInicial, GenerationType::Mensal}) {
        const bool carga = t == GenerationType::CargaInicial;
        SCOPED_TRACE(carga ? "carga inicial" : "mensal");
        // Only assets and movements are cleared, so the registry office in DESFOR and the
        // fixture's rows serve both passes and codes 1 to 3 can be reused.
        db.script("DELETE FROM PT_CADPAT; DELETE FROM PT_MOVBEM;");
        tipo(t);
        // The initial load's assets date from 2012, before the exercise; the monthly ones date
        // from May 2014.
        const Value quando = carga ? data(2012, 8, 1) : data(2014, 5, 8);
        // With no PROPRI_PAT, asset 1's row is expected to show the name of registry office 70 and
        // an empty location, and its location message cites group and plate 010100.
        bem({1, "0100", kImovel, "C", quando},
            {{"PROPRI_PAT", Value()}, {"CODIGO_CAR_PAT", 70}, {"LEI_PAT", "00031/2012"}});
        bem({2, "0101", kImovel, "I", quando}, {{"OBS_PAT", Value()}});
        bem({3, "0102", kImovel, "P", quando}, {{"OBS_PAT", "Terreno achado no balanço"}});
        BENS_IMOVEIS(run);
        EXPECT_EQ(
            log(),
            (Lines{std::string(carga ? "ADVERTENCIA" : "ERRO") +
                       "|1|Localização do Bem não pode ser vazio (Grupo/Chapa: 010100)|" + local,
                   "ERRO|2|Motivo da Incorporação do Bem não pode ser vazio (Grupo/Chapa: "
                   "010101)|" +
                       motivo}));
        const Lines linhas = rows("BENS_IMOVEIS.XML");
        // All three rows are written even though assets 1 and 2 logged messages. Only the first
        // and third rows are compared.
        ASSERT_EQ(linhas.size(), 3u);
        EXPECT_EQ(linhas[0],
                  "00000000000000010100|1º Ofício de Registro de Imóveis|Bem 1||1000.00|" +
                      Ret("D", quando, 0) + "|1|||00031/2012||∅");
        EXPECT_EQ(linhas[2], "00000000000000010102||Bem 3|Rua São Benedito, 10|1000.00|" +
                                 Ret("D", quando, 0) + "|4||||Terreno achado no balanço|∅");
    }
}

// The initial load values each asset at the start of 2014. For asset 1, 1000 - 150 (31/12/2013) =
// 850.00, while the -50 of 01/01/2014 is left out.
TEST_F(PatrimonioTest, RegisterValueAndWhoIsListed) {
    // Initial load: the value at the start of 2014; written off before 2014 is gone.
    tipo(GenerationType::CargaInicial);
    bem({1, "0001", kMovel, "C", data(2010, 2, 1)});
    db.insert("PT_MOVBEM", {{"CODIGO_PAT_MOV", 1},
                            {"DATA_MOV", data(2013, 12, 31)},
                            {"TIPO_MOV", "R"},
                            {"VALOR_MOV", reais(-150)}});
    db.insert("PT_MOVBEM", {{"CODIGO_PAT_MOV", 1},
                            {"DATA_MOV", data(2014, 1, 1)},
                            {"TIPO_MOV", "R"},
                            {"VALOR_MOV", reais(-50)}});
    // Asset 2, written off in 2013, is left out. Asset 3, written off in February 2014, is listed
    // at its full 1000.00.
    bem({2, "0002", kMovel, "C", data(2010, 2, 1)},
        {{"DTPAG_PAT", data(2013, 6, 1)}, {"CODIGO_BAI_PAT", 2}});
    bem({3, "0003", kMovel, "C", data(2010, 2, 1)},
        {{"DTPAG_PAT", data(2014, 2, 1)}, {"CODIGO_BAI_PAT", 2}});
    // Received on loan: not the entity's. A loan without its kind is still listed.
    bem({4, "0004", kMovel, "O", data(2010, 2, 1)}, {{"ORIGTIPO_PAT", "recebido"}});
    // Asset 5 is a loan with no ORIGTIPO_PAT and is listed. Asset 6 is incorporated on 02/01/2014,
    // after the start of the exercise, so the initial load leaves it out.
    bem({5, "0005", kMovel, "O", data(2010, 2, 1)});
    bem({6, "0006", kMovel, "C", data(2014, 1, 2)});
    // Without any movement: not in the register.
    db.insert("PT_CADPAT", {{"CODIGO_PAT", 7},
                            {"EMPRESA_PAT", 1},
                            {"CODIGO_GRU_PAT", "01"},
                            {"CHAPA_PAT", "0007"},
                            {"DATAE_PAT", data(2010, 2, 1)},
                            {"ORIG_PAT", "C"},
                            {"BALCO_PAT", kMovel},
                            {"CODIGO_SET_PAT", 1}});
    BENS_MOVEIS(run);
    EXPECT_EQ(column("BENS_MOVEIS.XML", 0),
              (Lines{"00000000000000010001", "00000000000000010003", "00000000000000010005"}));
    EXPECT_EQ(column("BENS_MOVEIS.XML", 3), (Lines{"850.00", "1000.00", "1000.00"}));
}

// The run stays on May. Assets 1 to 3 were bought in May and are written off on 30/05, on 03/06 or
// never, and all three must be listed. Asset 4, bought on 30/04, must not be.
TEST_F(PatrimonioTest, MonthKeepsItsAssetsWrittenOffLater) {
    // Made again in August, May still lists what was bought in May, however it was written
    // off after: in May, in June or not at all.
    for (const char* conta : {kMovel, kImovel}) {
        SCOPED_TRACE(conta);
        db.script("DELETE FROM PT_CADPAT; DELETE FROM PT_MOVBEM;");
        // The log is cleared between the movable and the immovable pass so that each pass starts
        // with no messages.
        run.CdsLog.clear();
        bem({1, "0001", conta}, {{"DTPAG_PAT", data(2014, 5, 30)}, {"CODIGO_BAI_PAT", 2}});
        bem({2, "0002", conta}, {{"DTPAG_PAT", data(2014, 6, 3)}, {"CODIGO_BAI_PAT", 2}});
        bem({3, "0003", conta});
        bem({4, "0004", conta, "C", data(2014, 4, 30)});
        const bool movel = conta == kMovel;
        const std::string file = movel ? "BENS_MOVEIS.XML" : "BENS_IMOVEIS.XML";
        (movel ? BENS_MOVEIS : BENS_IMOVEIS)(run);
        EXPECT_EQ(column(file, 0),
                  (Lines{"00000000000000010001", "00000000000000010002", "00000000000000010003"}));
    }
}

// An asset written off on the first day of the period is still the period's: the register
// lists it while the write-off of that day is sent.
TEST_F(PatrimonioTest, AssetWrittenOffOnThePeriodsFirstDayStaysBesideItsWriteOff) {
    // Law 7 lets the write-offs fill their law field from DOCUMENTO_MOV "7" without a warning.
    lei(7);
    for (const char* conta : {kMovel, kImovel}) {
        SCOPED_TRACE(conta);
        db.script("DELETE FROM PT_CADPAT; DELETE FROM PT_MOVBEM;");
        const bool movel = conta == kMovel;
        const auto registro = movel ? BENS_MOVEIS : BENS_IMOVEIS;
        const auto baixas = movel ? BAIXA_BENS_MOVEIS : BAIXA_BENS_IMOVEIS;
        const std::string bens = movel ? "BENS_MOVEIS.XML" : "BENS_IMOVEIS.XML";
        const std::string baixados = movel ? "BAIXA_BENS_MOVEIS.XML" : "BAIXA_BENS_IMOVEIS.XML";
        // Bought in 2013: written off on 01/01/2014, and on 31/12/2013.
        bem({1, "0001", conta, "C", data(2013, 3, 1)},
            {{"DTPAG_PAT", data(2014, 1, 1)}, {"CODIGO_BAI_PAT", 2}});
        // The write-off movement's date is moved from 20/05 to the date of DTPAG_PAT, so the
        // write-off and the asset agree.
        baixa(1, 2, {{"DATA_MOV", data(2014, 1, 1)}});
        bem({2, "0002", conta, "C", data(2013, 3, 1)},
            {{"DTPAG_PAT", data(2013, 12, 31)}, {"CODIGO_BAI_PAT", 2}});
        // Written off on 31/12/2013, asset 2 is gone before the exercise and must appear in none
        // of the four outputs.
        baixa(2, 2, {{"DATA_MOV", data(2013, 12, 31)}});
        // Bought and written off on 01/05/2014.
        bem({3, "0003", conta, "C", data(2014, 5, 1)},
            {{"DTPAG_PAT", data(2014, 5, 1)}, {"CODIGO_BAI_PAT", 2}});
        baixa(3, 2, {{"DATA_MOV", data(2014, 5, 1)}});

        tipo(GenerationType::CargaInicial);
        registro(run);
        EXPECT_EQ(column(bens, 0), Lines{"00000000000000010001"});
        // The second argument picks the month. January's write-offs include the one of 01/01/2014,
        // and May's register includes asset 3, written off on the first day of May.
        tipo(GenerationType::Mensal, "01");
        baixas(run);
        EXPECT_EQ(column(baixados, 0), Lines{"00000000000000010001"});
        tipo(GenerationType::Mensal, "05");
        registro(run);
        EXPECT_EQ(column(bens, 0), Lines{"00000000000000010003"});
        baixas(run);
        EXPECT_EQ(column(baixados, 0), Lines{"00000000000000010003"});
    }
}

// Each case is one asset, numbered in order, with a write-off of the given disposal type, supplier
// and procurement. The expected text is the tail of the row after the number, date and value.
TEST_F(PatrimonioTest, MovableWriteOffsByModality) {
    db.insert("DESFOR", {{"CODIF", 1}, {"NOME", "Comprador"}, {"INSMF", "11222333000181"}});
    db.insert("DESFOR", {{"CODIF", 2}, {"NOME", "Sem documento"}});
    // Procurement 1 under process 12 is found for the case with procedure "12". The case with none
    // gets 00000000000/ and an error on row 2.
    procedimento(1, "12");
    lei(7);
    struct Caso {
        int tipoBaixa;
        Value fornecedor;
        Value procedimento;
        const char* esperado;
    };
    // Supplier 1 has a document, formatted as 11.222.333/0001-81. Supplier 2 has none, and the
    // case without a supplier gets the same fornecedor warning.
    const Caso casos[] = {
        {1, 1, "12", "1|00007/2014|||00000000012/2014|07|||11.222.333/0001-81"},
        {1, 1, Value(), "1|00007/2014|||00000000000/|08|||11.222.333/0001-81"},
        {2, 2, Value(), "2|00007/2014|||||||"},
        {6, Value(), Value(), "6|00007/2014|||||||"},
        {7, 1, Value(), "7|00007/2014|||||||11.222.333/0001-81"},
        {3, Value(), Value(), "3|00007/2014|||||BO 4471/2014|PA 12/2014|"},
        {9, 1, Value(), "∅|00007/2014|||||||"},
    };
    int pat = 0;
    for (const Caso& c : casos) {
        ++pat;
        // The temporary string lives until the end of this full expression. The plate pointer
        // stays valid through the call, and bem copies it into the row before returning.
        bem({pat, fmt::format("{:04}", pat).c_str(), kMovel, "C", data(2013, 1, 1)},
            {{"CODIGO_FOR_PAT", c.fornecedor}});
        // The same value goes into PROCLIC_MOV and NUMLIC_MOV, so a null procedure leaves both
        // empty. Every row gets the BO and PA text, and only the type 3 case expects it in the
        // file.
        baixa(pat, c.tipoBaixa,
              {{"PROCLIC_MOV", c.procedimento},
               {"NUMLIC_MOV", c.procedimento},
               {"BOLETIM_OCORRENCIA_MOV", "BO 4471/2014"},
               {"PROC_ADM_MOV", "PA 12/2014"}});
    }
    BAIXA_BENS_MOVEIS(run);
    const Lines linhas = rows("BAIXA_BENS_MOVEIS.XML");
    ASSERT_EQ(linhas.size(), std::size(casos));
    for (size_t i = 0; i < linhas.size(); ++i)
        EXPECT_EQ(linhas[i],
                  fmt::format("{:020}|20/05/2014|400.00|{}", 10001 + i, casos[i].esperado));
    const std::string fornecedor =
        "|Entre no Módulo Patrimônio > Menu Patrimônio > Cadastro de Bens e informe o Fornecedor.";
    EXPECT_EQ(log(),
              (Lines{"ERRO|2|Numero do Processo Licitatório não Encontrado no Cadastro do "
                     "Patrimônio (Patrimônio n.º 010002). Obrigatorio quando o tipo de baixa for "
                     "\"1-Venda (com licitação)\"|Entre no Módulo Patrimônio > Menu Patrimônio > "
                     "Cadastro de Bens.",
                     "ADVERTENCIA|3|Identificação do Fornecedor não Encontrado no Cadastro do "
                     "Patrimônio (Patrimônio n.º 010003)!!!" +
                         fornecedor,
                     "ADVERTENCIA|4|Identificação do Fornecedor não Encontrado no Cadastro do "
                     "Patrimônio (Patrimônio n.º 010004)!!!" +
                         fornecedor,
                     "ERRO|7|Tipo de Baixa da Modalidade não foi parametrizado.|Entre no Menu "
                     "Configurações > Lançto. Manual > 20.00 Tipo de Baixa e parametrize os "
                     "códigos em vermelho."}));
}

// Procurement number 000012 matches the write-off of asset 1, whose row shows it as
// 00000000012/2014.
TEST_F(PatrimonioTest, ImmovableWriteOffsLawAndProcurement) {
    procedimento(1, "000012");
    lei(7);
    bem({1, "0001", kImovel, "C", data(2013, 1, 1)});
    baixa(1, 4, {{"PROCLIC_MOV", "000012"}, {"NUMLIC_MOV", "000012"}});
    bem({2, "0002", kImovel, "C", data(2013, 1, 1)});
    // Law 8 is not registered, so row 2 gets the law warning plus an error for its missing
    // procurement number, while the row still shows 00008/2014.
    baixa(2, 4, {{"DOCUMENTO_MOV", "8"}});
    bem({3, "0003", kImovel, "C", data(2013, 1, 1)});
    // A null DOCUMENTO_MOV leaves the law field empty and logs the Lei/Ano error on row 3.
    baixa(3, 2, {{"DOCUMENTO_MOV", Value()}});
    // Another month's write-off and a movable one are not this file's.
    bem({4, "0004", kImovel, "C", data(2013, 1, 1)});
    // Asset 4's write-off falls in June, outside the May run. Asset 5 is movable, so neither is
    // expected in the immovable file.
    baixa(4, 2, {{"DATA_MOV", data(2014, 6, 2)}});
    bem({5, "0005", kMovel, "C", data(2013, 1, 1)});
    baixa(5, 2);
    BAIXA_BENS_IMOVEIS(run);
    EXPECT_EQ(rows("BAIXA_BENS_IMOVEIS.XML"),
              (Lines{"00000000000000010001|20/05/2014|400.00|4|00007/2014|00000000012/2014|07",
                     "00000000000000010002|20/05/2014|400.00|4|00008/2014||",
                     "00000000000000010003|20/05/2014|400.00|2|||"}));
    EXPECT_EQ(log(),
              (Lines{"ADVERTENCIA|2|Lei não esta cadastrada na tabela de Leis (Lei: '8')|"
                     "Configurações > Lançamento Manual > Lei (Verifique tambem a natureza da "
                     "lei. Exemplo: 05 = LOA, 06 = LDO, 07 = PPA)",
                     "ERRO|2|Número da Licitação não informado para o Imóvel n.º "
                     "00000000000000010002)|Módulo Patrimônio",
                     "ERRO|3|Lei/Ano não pode ser vazio|PATRIMINIO > Cadastro > Aba Origem > "
                     "Numero e data do Docto"}));
}

// Each case gives a commitment line a unit in a different form, and the file must show it with
// three digits: "1" and "01" become 001, and "12" becomes 012.
TEST_F(PatrimonioTest, CommitmentFilesWriteTheUnitWithThreeDigits) {
    const struct {
        const char* unidade;
        const char* esperado;
    } casos[] = {{"001", "001"}, {"01", "001"}, {"1", "001"}, {"12", "012"}};
    int n = 0;
    for (const auto& c : casos) {
        ++n;
        empenho(40 + n, c.unidade);
        // With the department's unit cleared, the unit falls through to the commitment line, while
        // the organ stays 02 from the department.
        db.script("UPDATE PT_CADPATD SET UNIDADE_DES = NULL;");
        bem({n, fmt::format("{:04}", n).c_str(), kMovel}, {{"NEMPG_PAT", 40 + n}});
        db.insert("PT_CADPAT_EMPEN",
                  {{"CODIGO_PAT_PTE", n}, {"NEMPG_PTE", 40 + n}, {"ANOEMP_PTE", 2014}});
        // The immovable assets reuse plates 0001 to 0004, so they get the same numbers as the
        // movable ones. They carry the commitment only through NEMPG_PAT.
        bem({10 + n, fmt::format("{:04}", n).c_str(), kImovel}, {{"NEMPG_PAT", 40 + n}});
    }
    // The same number committed by another entity is not the city hall's asset's.
    db.insert("DESDIS", {{"FICHA", 90}, {"EMPRESA", 2}, {"ORGAO", "01"}, {"UNIDADE", "001"}});
    db.insert("DESPES", {{"PKEMP", 90},
                         {"NEMPG", 41},
                         {"FICHA", 90},
                         {"DATAE", data(2014, 2, 3)},
                         {"TPEM", "OR"},
                         {"VADEM", reais(80)}});
    BENS_MOVEIS_EMPENHO(run);
    BENS_IMOVEIS_EMPENHO(run);
    for (const char* file : {"BENS_MOVEIS_EMPENHO.XML", "BENS_IMOVEIS_EMPENHO.XML"}) {
        SCOPED_TRACE(file);
        const Lines linhas = rows(file);
        ASSERT_EQ(linhas.size(), std::size(casos));
        for (size_t i = 0; i < linhas.size(); ++i)
            EXPECT_EQ(linhas[i],
                      fmt::format("{:020}|02|{}|{:06}/2014", 10001 + i, casos[i].esperado, 41 + i));
    }
    EXPECT_TRUE(log().empty());

    // A movable purchase without its commitment: the row is written with its errors (the
    // same text of the next assets is a duplicate the log keeps once).
    db.script("DELETE FROM PT_CADPAT_EMPEN; UPDATE PT_CADPATD SET ORGAO_DES = NULL;");
    run.CdsLog.clear();
    BENS_MOVEIS_EMPENHO(run);
    const std::string hint =
        "|Entre no Módulo Patrimônio > Menu Patrimônio > Cadastro de Bens e altere o "
        "patrimônio Grupo/Chapa: 010001";
    EXPECT_EQ(log(), (Lines{"ERRO|1|Número do Empenho não pode ser vazio" + hint,
                            "ERRO|1|Código do Orgão não pode ser vazio" + hint,
                            "ERRO|1|Código da Unidade não pode ser vazio" + hint}));
    EXPECT_EQ(rows("BENS_MOVEIS_EMPENHO.XML").front(), "00000000000000010001|||000000/");

    // An immovable whose commitment is only another entity's: written without organ and unit,
    // with a warning.
    db.script("DELETE FROM PT_CADPAT_EMPEN; UPDATE DESDIS SET EMPRESA = 3 WHERE FICHA <> 90;");
    run.CdsLog.clear();
    BENS_IMOVEIS_EMPENHO(run);
    const Lines imoveis = rows("BENS_IMOVEIS_EMPENHO.XML");
    ASSERT_EQ(imoveis.size(), std::size(casos));
    EXPECT_EQ(imoveis[0], "00000000000000010001|||000041/2014");
    const Lines avisos = log();
    ASSERT_EQ(avisos.size(), std::size(casos));
    EXPECT_EQ(avisos[0],
              "ADVERTENCIA|1|Dotação do Empenho 000041/2014 não encontrada na Entidade do Bem: "
              "Órgão e Unidade vazios|Entre no Módulo Patrimônio > Menu Patrimônio > Cadastro de "
              "Bens e altere o patrimônio Grupo/Chapa: 010001");
}

// Assets 1 and 2 share term 00012/2013 with a deadline of 01/02/2015; one is lent and one is
// received. Asset 3 has no term and no kind. The vehicle row links plate NJK-4512 to asset 1.
TEST_F(PatrimonioTest, LoanTermsAndTheirItems) {
    // Lent in 2013 under term 12, received in 2014 under term 3, one without a term.
    tipo(GenerationType::CargaInicial);
    bem({1, "0010", kMovel, "O", data(2013, 2, 1)}, {{"ORIGTIPO_PAT", "CEDIDO"},
                                                     {"LEI_PAT", "00012/2013"},
                                                     {"DATA_LEI_PAT", data(2013, 2, 1)},
                                                     {"DTPRAZOCOM_PAT", data(2015, 2, 1)}});
    db.insert("VEICULO", {{"PLACA", "NJK-4512"}, {"CODIGO_BEM_PAR", 1}});
    bem({2, "0011", kMovel, "O", data(2013, 3, 1)}, {{"ORIGTIPO_PAT", "Recebido"},
                                                     {"LEI_PAT", "00012/2013"},
                                                     {"DATA_LEI_PAT", data(2013, 2, 1)},
                                                     {"DTPRAZOCOM_PAT", data(2015, 2, 1)}});
    bem({3, "0012", kMovel, "O", data(2013, 4, 1)},
        {{"ORIGTIPO_PAT", Value()}, {"LEI_PAT", Value()}, {"DATA_LEI_PAT", data(2012, 9, 9)}});
    COMODATO_BENS(run);
    // The two assets under term 12 give a single term row. Asset 3's row has an empty term and
    // 00/00/0000 as its deadline, and it comes first, so its error is on row 1.
    EXPECT_EQ(rows("COMODATO_BENS.XML"),
              (Lines{"|09/09/2012|00/00/0000", "00000000012/2013|01/02/2013|01/02/2015"}));
    EXPECT_EQ(log(), Lines{"ERRO|1|Número do Termo do Comodato não pode ser vazio| "});

    run.CdsLog.clear();
    ITEM_COMODATO_BENS_MOVEIS(run);
    // Each item row starts with its term. The received asset 2 shows its description instead of
    // its number, and only the lent asset 1 carries the vehicle plate.
    EXPECT_EQ(rows("ITEM_COMODATO_BENS_MOVEIS.XML"),
              (Lines{"00000000012/2013|1|1|00000000000000010010||Almoxarifado|1000.00|NJK-4512",
                     "00000000012/2013|2|2||Bem 2|Almoxarifado|1000.00|",
                     "|3||||Almoxarifado|1000.00|"}));
    EXPECT_EQ(log(),
              (Lines{"ERRO|3|Número do Termo não pode ser vazio|Entre no Módulo Patrimônio > Menu "
                     "Patrimônio > Cadastro de Bens e altere o patrimônio Grupo/Chapa: 01/0012",
                     "ERRO|3|Tipo do Comodato não pode ser vazio|Entre no Módulo Patrimônio > "
                     "Menu Patrimônio > Cadastro de Bens e altere o patrimônio Grupo: 01 Chapa: "
                     "0012"}));

    // The asset received on loan is only a loan item, never in the register.
    BENS_MOVEIS(run);
    EXPECT_EQ(column("BENS_MOVEIS.XML", 0),
              (Lines{"00000000000000010010", "00000000000000010012"}));

    // May: the terms signed in May; immovable items by their incorporation.
    tipo(GenerationType::Mensal);
    bem({4, "0020", kImovel, "O", data(2014, 5, 6)}, {{"ORIGTIPO_PAT", "CEDIDO"},
                                                      {"LEI_PAT", "00004/2014"},
                                                      {"DATA_LEI_PAT", data(2014, 5, 5)}});
    COMODATO_BENS(run);
    ITEM_COMODATO_BENS_IMOVEIS(run);
    EXPECT_EQ(rows("COMODATO_BENS.XML"), Lines{"00000000004/2014|05/05/2014|00/00/0000"});
    EXPECT_EQ(rows("ITEM_COMODATO_BENS_IMOVEIS.XML"),
              Lines{"00000000004/2014|4|1|00000000000000010020||Almoxarifado|1000.00"});
    EXPECT_TRUE(log().empty());
}

// The digits of the term are kept and padded to eleven, then joined to the year with '/'. For
// example, "A-7" with 2014 gives 00000000007/2014, while "0" and "ABC" give an empty term.
TEST_F(PatrimonioTest, TermNumberOfTheCurrentRow) {
    const struct {
        Value termo, ano;
        const char* esperado;
    } casos[] = {
        {"00012", 2013, "00000000012/2013"},
        {" 12", 2013, "00000000012/2013"},
        {"A-7", 2014, "00000000007/2014"},
        {"0", 2013, ""},
        {"ABC", 2013, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.termo.asString());
        linha(c.termo, c.ano);
        // Setting "antes" first shows that every call overwrites VarComdNumTermo, including with
        // the empty term.
        run.VarComdNumTermo = "antes";
        VerificaCOMD_NumTermo(run, "");
        EXPECT_EQ(run.VarComdNumTermo, c.esperado);
    }
    // Eleven digits beyond the integer range end the run.
    linha("12345678901", 2013);
    EXPECT_THROW(VerificaCOMD_NumTermo(run, ""), ConversionError);
}

// Traces how the reference query's joins give each movable asset its organ and unit: the
// department first, then a commitment line of the asset's own entity, else empty.
TEST_F(PatrimonioTest, MovableCommitmentsAsTheOuterJoinGivesThem) {
    // Sector 2 of a department with neither organ nor unit, sector 3 with an organ only.
    db.insert("PT_CADPATD", {{"CODIGO_DES", 2}, {"EMPRESA_DES", 1}});
    db.insert("PT_CADPATD", {{"CODIGO_DES", 3}, {"EMPRESA_DES", 1}, {"ORGAO_DES", "04"}});
    db.insert("PT_CADPATS", {{"CODIGO_SET", 2}, {"CODIGO_DES_SET", 2}});
    db.insert("PT_CADPATS", {{"CODIGO_SET", 3}, {"CODIGO_DES_SET", 3}});
    // Number 50 committed three times: twice on the city hall's line 50, once on another
    // entity's line 51; number 60 on a line not in DESDIS; number 70 nowhere; one without.
    // An asset takes the organ and unit of its own entity's commitment only.
    db.insert("DESDIS", {{"FICHA", 50}, {"EMPRESA", 1}, {"ORGAO", "03"}, {"UNIDADE", "004"}});
    db.insert("DESDIS", {{"FICHA", 51}, {"EMPRESA", 2}, {"ORGAO", "05"}, {"UNIDADE", "02"}});
    for (auto [pkemp, nempg, ficha] : {std::tuple{50, Value(50), 50},
                                       {51, Value(50), 51},
                                       {52, Value(50), 50},
                                       {53, Value(60), 999},
                                       {54, Value(), 50}})
        db.insert("DESPES", {{"PKEMP", pkemp},
                             {"NEMPG", nempg},
                             {"FICHA", ficha},
                             {"DATAE", data(2014, 5, 5)},
                             {"TPEM", "OR"},
                             {"VADEM", reais(10)}});
    // The aggregate leaves conta and datae to their defaults except in the last two entries. The
    // default date, 10/05/2014, is inside May.
    const struct {
        int codigo;
        const char* chapa;
        int setor, empresa;
        std::vector<std::pair<int, int>> empenhos;
        const char* conta = kMovel;
        Value datae = data(2014, 5, 10);
    } bens[] = {
        {1, "0001", 2, 1, {{50, 2014}}},
        {2, "0002", 2, 1, {{60, 2014}}},
        {3, "0003", 2, 1, {{70, 2014}}},
        {4, "0004", 2, 1, {}},
        {5, "0005", 1, 1, {{50, 2014}}},
        {6, "0006", 3, 1, {{50, 2014}, {70, 2014}}},
        {7, "0001", 2, 2, {{50, 2014}}},  // the number of asset 1 in another entity
        {8, "0001", 2, 1, {{50, 2013}}},  // and again in the city hall, of 2013
        {9, "0009", 2, 1, {{50, 2014}}, kMovel, data(2014, 4, 30)},
        {10, "0010", 2, 1, {{50, 2014}}, kImovel},
    };
    for (const auto& b : bens) {
        bem({b.codigo, b.chapa, b.conta, "C", b.datae},
            {{"CODIGO_SET_PAT", b.setor}, {"EMPRESA_PAT", b.empresa}});
        for (auto [nempg, ano] : b.empenhos)
            db.insert("PT_CADPAT_EMPEN",
                      {{"CODIGO_PAT_PTE", b.codigo}, {"NEMPG_PTE", nempg}, {"ANOEMP_PTE", ano}});
    }
    // With Entidade "0" the expected rows include asset 7 of entity 2. Asset 9 (April) and asset
    // 10 (immovable) are expected to be left out.
    run.Entidade = "0";
    BENS_MOVEIS_EMPENHO(run);
    const std::string n1 = "00000000000000010001|";
    EXPECT_EQ(
        sorted(rows("BENS_MOVEIS_EMPENHO.XML")),
        sorted({n1 + "03|004|000050/2013", n1 + "03|004|000050/2014", n1 + "05|002|000050/2014",
                "00000000000000010002|||000060/2014", "00000000000000010003|||000070/2014",
                "00000000000000010004|||000000/", "00000000000000010005|02|001|000050/2014",
                "00000000000000010006|04|004|000050/2014",
                "00000000000000010006|04||000070/2014"}));
    // Runs the exporter and the reference query again on these rows and compares their files byte
    // for byte.
    comparaComReferencia(run, db.dir().path() / "comparados");
}

// The demo municipality (scale 1): May for the city hall and for every entity.
TEST(PatrimonioDemo, MovableCommitmentsAsTheOuterJoinGivesThem) {
    // DemoRun supplies the demo municipality's data and its folder. The comparison covers May for
    // the city hall and for each entity.
    testing::DemoRun demo;
    comparaComReferencia(demo.run, demo.dir / "comparados");
    // The city hall's May has rows to compare.
    EXPECT_GT(demo.registros(demo.dir / "comparados", "BENS_MOVEIS_EMPENHO.XML"), 0u);
}

}  // namespace
}  // namespace aplicmt::procurement
