/*
 * Tests the exporters that write a TEMPESTIVO run's procurement item, lot, cancellation,
 * participant, certificate, bid and subcontracting files. Each test inserts rows into the
 * fixture's database, calls one or more exporter functions on the run, and compares the written
 * rows, the log lines and the totals shown to the user. The constructor sets the run's type and
 * date and the shared reference rows: cost centres, units, products and suppliers. Helpers then
 * add procurements, items, lots, participants, results and bid rounds, each with defaults that a
 * call overrides column by column. Expected values are worked from those defaults: an item is 10
 * units at 5.00, worth 50.00.
 */
#include "export/procurement_assets/licitacao_itens.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <vector>

#include "export/engine/registry.h"
#include "export/procurement_assets/licitacao.h"
#include "export/procurement_assets/procurement_assets.h"
#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::procurement {
namespace {

using accounting::ExporterTest;
using engine::GenerationType;
using testing::Col;
using Lines = std::vector<std::string>;

// Wraps a calendar date as a column value; data(2014, 4, 2) is the opening date that the expected
// rows show as 02/04/2014.
Value data(int y, int m, int d) {
    return Value(Date{y, m, d});
}
// The parse result is dereferenced unchecked, so callers pass only literals that parse, such as
// "10" or "18,5" with a comma as the decimal separator.
Value num(const char* texto) {
    return Value(*Decimal::parse(texto));
}

// The procurements sent to the court on 15/05/2014, run for the city hall (entity 1). Cost
// centres 1 and 3 are the city hall's, 2 another entity's.
class LicitacaoItensTest : public ExporterTest {
  protected:
    // Every test starts as a TEMPESTIVO run dated 15.05.2014, the same day licitacao writes into
    // each procurement's DTENVIO_TCE.
    LicitacaoItensTest() {
        tipo(GenerationType::Tempestivo);
        run.DTemp = "15.05.2014";
        run.CheckFazComErros = true;
        // Cost centres 1 and 3 both belong to company 1, so an item split over them still counts
        // for the city hall. A procurement of centre 2 writes no row in any file tested here.
        for (auto [centro, empresa] : {std::pair{1, 1}, {2, 2}, {3, 1}})
            db.insert("CENTROCUSTO", {{"CODCCUSTO", centro}, {"EMPRESA", empresa}});
        db.insert("CADUNIMEDIDA", {{"SIGLA", "UN"}, {"TCEMT_COD", "1"}});
        // Only UN carries the court's code "1". FEIJAO, whose unit is KG, therefore draws the
        // missing-unit warning and is written with unit 09.
        db.insert("CADUNIMEDIDA", {{"SIGLA", "KG"}});  // without the court's unit
        for (auto [codigo, nome, unidade, tipoProduto] :
             {std::tuple{"ARROZ", "Arroz", "UN", "C"},
              {"FEIJAO", "Feijão", "KG", "C"},
              {"LIMPEZA", "Serviço de limpeza", "UN", "S"}})
            db.insert("CADEST", {{"CADPRO", codigo},
                                 {"DISC1", nome},
                                 {"UNID1", unidade},
                                 {"TIPOPRO", tipoProduto}});
        // These INSMF digits belong to the suppliers whose formatted identifiers cadastroGeral
        // writes; 11222333000181 appears as 11.222.333/0001-81. Codif 3 has an 11-digit
        // individual's number.
        for (auto [codif, insmf] :
             {std::pair{1, "11222333000181"}, {2, "11444777000161"}, {3, "52998224725"}})
            db.insert("DESFOR", {{"CODIF", codif}, {"NOME", "Fornecedor"}, {"INSMF", insmf}});
    }

    // A row of `tabela`: the columns `cols`, those of `mais` replacing or adding to them.
    void linha(const std::string& tabela, std::vector<Col> cols, std::initializer_list<Col> mais) {
        // Merges the overrides into the defaults by column name. A match replaces its value in
        // place, keeping the column order, and any other name is appended. If a name appears twice
        // in mais, the first is appended and the second replaces it, so the last one wins.
        for (const Col& m : mais) {
            auto it = std::find_if(cols.begin(), cols.end(),
                                   [&](const Col& c) { return std::string(c.name) == m.name; });
            if (it != cols.end())
                it->value = m.value;
            else
                cols.push_back(m);
        }
        // Builds one parameterised INSERT. For columns NUMLIC, ITEM and LOTELIC it reads "INSERT
        // INTO T (NUMLIC, ITEM, LOTELIC) VALUES (?, ?, ?)", with the three values bound in the
        // same order.
        std::string nomes, marcas;
        fb::Params valores;
        for (const Col& c : cols) {
            nomes += (nomes.empty() ? "" : ", ") + std::string(c.name);
            marcas += marcas.empty() ? "?" : ", ?";
            valores.push_back(c.value);
        }
        db.conn().execute("INSERT INTO " + tabela + " (" + nomes + ") VALUES (" + marcas + ")",
                          valores);
    }
    // A pregão by item in opening, published on 02/05/2014, with one session.
    void licitacao(int numlic, const std::string& proclic, std::initializer_list<Col> mais = {}) {
        // The defaults give opening 02/04/2014, homologation 10/05/2014, COMP 1 and "Menor Preco
        // por Item"; tests pass "Menor Preco Global" to make a procurement by lot.
        linha("CADLIC",
              {{"NUMLIC", numlic},
               {"PROCLIC", proclic.c_str()},
               {"LICIT", "PREGÃO PRESENCIAL"},
               {"CODCCUSTO", 1},
               {"EMPRESA", 1},
               {"DATAE", data(2014, 4, 2)},
               {"DTENVIO_TCE", data(2014, 5, 15)},
               {"DISCR7", "Menor Preco por Item"},
               {"COMP", 1},
               {"DTENV", data(2014, 5, 2)},
               {"DTHOM", data(2014, 5, 10)},
               {"MICROEMPRESA", 1}},
              mais);
        // Every procurement gets a situation-1 publication and a session 1, the session that
        // participante and resultado use by default.
        publicacao(numlic, 1, data(2014, 5, 2));
        db.insert("CADLIC_SESSAO", {{"NUMLIC", numlic}, {"SESSAO", 1}});
    }
    void publicacao(int numlic, int situacao, Value quando) {
        db.insert("PUBLICLIC", {{"NUMLIC", numlic},
                                {"SITUACAOTCE", situacao},
                                {"DTPUB", quando},
                                {"HORPUB", "10:00"}});
    }
    // An item of 10 units at 5.00 (grouped value 50.00) of the city hall.
    void item(int numlic, int n, std::initializer_list<Col> mais = {}) {
        // VATOMED1 is given directly, not derived. The item file reports it, but the lot file
        // recomputes value as QUAN1 × VAMED1. Overriding QUAN1 or VAMED1 alone therefore leaves
        // the item's value at 50 while the lot total changes.
        linha("CADPROLIC",
              {{"NUMLIC", numlic},
               {"ITEM", n},
               {"ITEM_AG", n},
               {"CADPRO", "ARROZ"},
               {"QUAN1", num("10")},
               {"VAMED1", num("5")},
               {"VATOMED1", num("50")},
               {"ELEMENTO", "30"},
               {"DESDOBRO", "07"},
               {"BALCO_TCE", "33390300701"},  // detail "01" at 10 and 11
               {"CODCCUSTO", 1}},
              mais);
    }
    // micro defaults to a null value, which leaves the lot row's last field empty, as for lot "2"
    // in LotsSummedPerLotAndShownOnce.
    void lote(int numlic, const char* codigo, Value descricao, Value micro = Value()) {
        db.insert("CADLOTELIC", {{"NUMLIC", numlic},
                                 {"LOTELIC", codigo},
                                 {"DESCR", descricao},
                                 {"MICROEMPRESA", micro}});
    }
    // Status "I" marks a participant that the bid file treats as not qualified; it is still listed
    // as a participant.
    void participante(int numlic, int codif, const char* status = "A", int sessao = 1) {
        db.insert("PROLICS",
                  {{"NUMLIC", numlic}, {"SESSAO", sessao}, {"CODIF", codif}, {"STATUS", status}});
    }
    // A supplier's final result for item `itemp` of session 1 (answering the procurement's
    // item of the same number, 10 units) and its initial proposal.
    void resultado(int numlic, int codif, int itemp, const char* vencedor, Value final,
                   Value inicial, Value lote = Value(), std::initializer_list<Col> mais = {}) {
        // The proposal's LOTELIC carries the lot the result belongs to. Tests leave it null for
        // procurements by item.
        db.insert("CADPRO_PROPOSTA", {{"NUMLIC", numlic},
                                      {"SESSAO", 1},
                                      {"CODIF", codif},
                                      {"ITEMP", itemp},
                                      {"ITEM", itemp},
                                      {"LOTELIC", lote},
                                      {"QUAN1", num("10")}});
        // SUBEM "1" marks the winner and "0" a loser; extra columns such as PERCF go only into
        // this final row.
        linha("CADPRO_FINAL",
              {{"NUMLIC", numlic},
               {"ULT_SESSAO", 1},
               {"CODIF", codif},
               {"ITEMP", itemp},
               {"SUBEM", vencedor},
               {"VATOF", final}},
              mais);
        // With a null initial value no CADPRO row is written; in the public call below, that shows
        // as an initial value of 0.00.
        if (!inicial.isNull())
            db.insert("CADPRO", {{"NUMLIC", numlic},
                                 {"SESSAO", 1},
                                 {"CODIF", codif},
                                 {"ITEMP", itemp},
                                 {"VATO1", inicial}});
    }
    // percentual is filled only for procurements that bid by percentage (TLANCE "%").
    void rodada(int numlic, int codif, int itemp, int n, Value valor, Value percentual = Value()) {
        db.insert("CADPRO_LANCE", {{"NUMLIC", numlic},
                                   {"SESSAO", 1},
                                   {"CODIF", codif},
                                   {"ITEMP", itemp},
                                   {"RODADA", n},
                                   {"VATOL", valor},
                                   {"PERCL", percentual}});
    }
    // The register of suppliers of this run, as CADASTRO_GERAL would have written it.
    void cadastroGeral() {
        // A one-field packet of identifiers in CNPJ/CPF format, in codif order. create_directories
        // makes the output folder if it is absent, so the register can be saved before any
        // exporter runs.
        packet::Table cadastro({packet::Field::text("CG_Identificacao", 20)});
        for (const char* cg : {"11.222.333/0001-81", "11.444.777/0001-61", "529.982.247-25"})
            cadastro.append({cg});
        std::filesystem::create_directories(run.outputFolder());
        packet::savePacket(cadastro, run.outputFolder() / "CADASTRO_GERAL.XML");
    }
    // The log without the reference checks.
    Lines semReferencias() const {
        // Drops every log line that contains "Integridade Referencial", so the remaining warnings
        // can be compared exactly.
        Lines out;
        for (const std::string& l : log())
            if (l.find("Integridade Referencial") == std::string::npos) out.push_back(l);
        return out;
    }
    // Keeps the written rows of arquivo that begin with inicio; rfind at position 0 matches only a
    // prefix.
    Lines comecandoPor(const std::string& arquivo, const std::string& inicio) {
        Lines out;
        for (const std::string& l : rows(arquivo))
            if (l.rfind(inicio, 0) == 0) out.push_back(l);
        return out;
    }
    // Builds the total message shown after an export, with the value right-aligned in 19
    // characters; "400,000" gets 12 spaces in front.
    std::string soma(const char* arquivo, const std::string& valor) const {
        return "Soma Total dos Itens do XML \"" + std::string(arquivo) +
               "\": " + std::string(19 - valor.size(), ' ') + valor;
    }
};

// The hint appended to each missing-unit warning as its last log field.
const std::string kMedida =
    "Para colocar a Unidade certa entre no Módulo Conta > Cadastro Auxiliares > 12 - Produtos > "
    "Unidade de Medida de Produtos > Campo Unidade de Medida TCE e verifique!!!";

TEST_F(LicitacaoItensTest, ItemsByLotUnitModalityAndNumbering) {
    // The expected modalities are 12 for this pregão, 03 for TOMADA and 07 for LEILÃO. When
    // ESPECIETCE is set, it gives the code itself (14, 20).
    licitacao(1, "000001");
    // Item 1 on two cost-centre rows of 10 units at 5.00: 20 units worth 100.00.
    item(1, 1);
    item(1, 1, {{"CODCCUSTO", 3}});
    // MICROEMPRESA "S" on the item shows as S in the row's last field; item 1 shows N.
    item(1, 2, {{"CADPRO", "FEIJAO"}, {"MICROEMPRESA", "S"}});  // no court unit
    item(1, 3, {{"BALCO_TCE", "33390300700"}});                 // detail "00"
    licitacao(2, "000002", {{"LICIT", "MAT / SERV - TOMADA"}});
    // The lot code "L-003" appears as 3 in the row.
    item(2, 1, {{"LOTELIC", "L-003"}, {"MICROEMPRESA", "S"}});
    // LEILÃO and the two ESPECIETCE procurements leave the element, breakdown and detail fields
    // empty.
    licitacao(3, "000003", {{"LICIT", "LEILÃO"}});
    licitacao(4, "000004", {{"ESPECIETCE", "14"}});
    licitacao(5, "000005", {{"ESPECIETCE", "20"}});
    for (int n : {3, 4, 5}) item(n, 1);
    // Cost centre 2 belongs to entity 2, so procurement 6 and its item write no row.
    licitacao(6, "000006", {{"CODCCUSTO", 2}});  // another entity's
    item(6, 1);

    // Item 1's two cost-centre rows make one row: 10 + 10 = 20 units and 50 + 50 = 100.00.
    ITEM_PROC_LICIT(run);
    EXPECT_EQ(rows("ITEM_PROC_LICIT.XML"),
              (Lines{"00000000001/2014|12|02/04/2014|1|0|1|Arroz|30|07|01|20.00|01|100.00|N",
                     "00000000001/2014|12|02/04/2014|1|0|2|Feijão|30|07|01|10.00|09|50.00|S",
                     "00000000001/2014|12|02/04/2014|1|0|3|Arroz|30|07|00|10.00|99|50.00|N",
                     "00000000002/2014|03|02/04/2014|1|3|1|Arroz|30|07|01|10.00|01|50.00|",
                     "00000000003/2014|07|02/04/2014|1|0|1|Arroz||||10.00|01|50.00|N",
                     "00000000004/2014|14|02/04/2014|1|0|1|Arroz||||10.00|01|50.00|N",
                     "00000000005/2014|20|02/04/2014|1|0|1|Arroz||||10.00|01|50.00|N"}));
    // Only row 2, the FEIJAO item, draws a warning.
    EXPECT_EQ(semReferencias(),
              (Lines{"ADVERTENCIA|2|ADVERTÊNCIA: Unidade de Medida do TCE não informado para o "
                     "item Feijão (Será colocado a Unidade 09-Unidade no campo)|" +
                     kMedida}));
    ASSERT_EQ(ui.shown.size(), 1u);
    // The total is the last value column summed: 100 + 6 × 50 = 400, shown as "400,000".
    EXPECT_EQ(ui.shown[0].text, soma("ITEM_PROC_LICIT", "400,000"));
    EXPECT_EQ(run.LicitacaoTIPO, " - Por Item");

    // Grouped numbering, decided by the date's first procurement (by item): item 4 joins
    // item 1 under the grouped number 1, valued by the sum of the grouped values.
    db.insert("PARAMCOPRAS", {{"ID", 1}, {"AGRUPACAO", "1"}});
    // With AGRUPACAO "1", item 4's ITEM_AG 1 folds it into item 1's row: 10 + 10 + 10 = 30 units
    // and 100.00 + 30.00 = 130.00. The row count stays at 7.
    item(1, 4, {{"ITEM_AG", 1}, {"VATOMED1", num("30")}});
    ITEM_PROC_LICIT(run);
    EXPECT_EQ(run.LicitacaoTIPO, " - Agrupamento por Itens (NÃO Global)");
    const Lines agrupados = rows("ITEM_PROC_LICIT.XML");
    ASSERT_EQ(agrupados.size(), 7u);
    EXPECT_EQ(agrupados[0],
              "00000000001/2014|12|02/04/2014|1|0|1|Arroz|30|07|01|30.00|01|130.00|N");
}

TEST_F(LicitacaoItensTest, LotsSummedPerLotAndShownOnce) {
    // Only a procurement by item: no lot to report.
    licitacao(1, "000001");
    item(1, 1);
    // With no lot in any procurement, the file is not written and the total shown is 0,000.
    PROC_LICIT_LOTE(run);
    EXPECT_FALSE(written("PROC_LICIT_LOTE.XML"));
    EXPECT_EQ(log(), (Lines{"ADVERTENCIA|0|ADVERTÊNCIA: Não há Licitações por Lote.|Este XML não "
                            "precisará ser gerado. Caso tenha Licitação por Lote, verifique no "
                            "Compras > Licitações > Itens por Lote. Verifique se o lote foi "
                            "informado nos Itens."}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, soma("PROC_LICIT_LOTE", "0,000"));

    // A global procurement by lot, homologated after its opening; another entity's one.
    tipo(GenerationType::Tempestivo);
    // Cleared so that the size check below counts only the second export's message.
    ui.shown.clear();
    // Lot 1 holds items 1 and 2, and lot 2 holds item 3.
    licitacao(10, "000010", {{"LICIT", "MAT / SERV - TOMADA"}, {"DISCR7", "Menor Preco Global"}});
    publicacao(10, 5, data(2014, 5, 12));
    lote(10, "1", "Papel", 1);
    lote(10, "2", Value());  // without description
    item(10, 1, {{"LOTELIC", "1"}});
    // Lot 1 is 10 × 5 + 2 × 18.5 = 87.00 over 12 units, although this item's VATOMED1 stays at 50.
    item(10, 2, {{"LOTELIC", "1"}, {"QUAN1", num("2")}, {"VAMED1", num("18,5")}});
    // Lot 2 is 1000 × 1.1475 = 1147.50, so the total shown is 87 + 1147.5 = "1.234,500".
    item(10, 3, {{"LOTELIC", "2"}, {"QUAN1", num("1000")}, {"VAMED1", num("1,1475")}});
    // Procurement 11 is of cost centre 2, so its lot writes nothing.
    licitacao(11, "000011", {{"CODCCUSTO", 2}, {"DISCR7", "Menor Preco Global"}});
    lote(11, "1", "Outro");
    item(11, 1, {{"LOTELIC", "1"}, {"CODCCUSTO", 2}});
    PROC_LICIT_LOTE(run);
    // The latest publication of any situation: the homologation.
    EXPECT_EQ(rows("PROC_LICIT_LOTE.XML"),
              (Lines{"00000000010/2014|03|02/04/2014|5|1|Papel|12.00|87.00|1",
                     "00000000010/2014|03|02/04/2014|5|2||1000.00|1147.50|"}));
    // Lot 2 has no description, so the error is logged at row 2.
    EXPECT_EQ(semReferencias(),
              (Lines{"ERRO|2|Descrição do Lote da Licitação Nº.: 000010 não Informado e é "
                     "necessário.|Inclua o Lote nos itens em Compras > 04-Licitações > "
                     "04.03-Itens do Lote > Coluna Lote (Caso não tenha lote cadastrado, será "
                     "necessário cadastrar um antes)"}));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, soma("PROC_LICIT_LOTE", "1.234,500"));
}

TEST_F(LicitacaoItensTest, CancelledLotsAndItemsByProgressCode) {
    // Indexed by COMP: codes 4 to 7 carry the reason printed in both cancellation files, and
    // entries 0 to 3 are never read.
    const char* motivos[] = {"", "", "", "", "ANULADA", "DESERTA", "FRACASSADA", "REVOGADA"};
    Lines lotes, itens;
    for (int comp = 0; comp <= 7; ++comp) {
        // numlic runs from 20 to 27; cabeca adds nine zeros, so 24 becomes the 11-digit
        // 00000000024.
        const int numlic = 20 + comp;
        licitacao(numlic, fmt::format("{:06}", numlic),
                  {{"COMP", comp}, {"DISCR7", "Menor Preco Global"}});
        lote(numlic, "L-1", "Lote único");
        item(numlic, 1, {{"LOTELIC", "L-1"}});
        // COMP below 4 is still going, so no cancellation row is expected.
        if (comp < 4) continue;  // still going: nothing cancelled
        const std::string cabeca = fmt::format("000000000{}/2014|12|02/04/2014|1|", numlic);
        lotes.push_back(cabeca + "1|02/04/2014|" + motivos[comp]);
        itens.push_back(cabeca + "1|1|02/04/2014|" + motivos[comp]);
    }
    // Each cancellation exporter runs after the file it cancels, as the TEMPESTIVO order runs
    // them. The loop then checks that no log line mentions a cancellation file.
    PROC_LICIT_LOTE(run);
    CANCELAMENTO_PROC_LICIT_LOTE(run);
    ITEM_PROC_LICIT(run);
    CANCELAMENTO_ITEM_PROC_LICIT(run);
    EXPECT_EQ(rows("CANCELAMENTO_PROC_LICIT_LOTE.XML"), lotes);
    EXPECT_EQ(rows("CANCELAMENTO_ITEM_PROC_LICIT.XML"), itens);
    for (const std::string& l : log())
        EXPECT_TRUE(l.find("CANCELAMENTO") == std::string::npos) << l;
}

TEST_F(LicitacaoItensTest, ParticipantsOfTheLastSessionAndTheirCertificates) {
    licitacao(1, "000001");
    // A second session becomes the last one, and only its participants are listed: codif 1 and
    // codif 3 (status "I"), not codif 2 of session 1.
    db.insert("CADLIC_SESSAO", {{"NUMLIC", 1}, {"SESSAO", 2}});
    participante(1, 1);
    participante(1, 2);  // only in the first session
    participante(1, 1, "A", 2);
    participante(1, 3, "I", 2);
    licitacao(2, "000002");
    participante(2, 2);
    // Each certificate is valid from 02/01/2014 to 31/12/2014; number and TIPOCERT_TCE may be
    // null.
    auto certidao = [&](int codcrc, int codif, Value numero, Value tipoCert) {
        db.insert("DESFORCRC", {{"CODCRC", codcrc},
                                {"CODIF", codif},
                                {"DOCNUMCRC", numero},
                                {"TIPOCERT_TCE", tipoCert},
                                {"DATAEMICRC", data(2014, 1, 2)},
                                {"DATAFIM", data(2014, 12, 31)}});
    };
    certidao(1, 1, "123", "01");
    // Certificate 2 has neither number nor type, so the row for 529.982.247-25 draws both warnings
    // at row 2.
    certidao(2, 3, Value(), Value());
    certidao(3, 2, "CRC-2014/7", "02");
    auto apresentada = [&](int numlic, int sessao, int codif, int codcrc) {
        db.insert("DESFORCRC_LIC",
                  {{"NUMLIC", numlic}, {"SESSAO", sessao}, {"CODIF", codif}, {"CODCRC", codcrc}});
    };
    apresentada(1, 2, 1, 1);
    apresentada(1, 2, 3, 2);
    apresentada(1, 1, 2, 3);  // the first session's
    apresentada(2, 1, 2, 3);
    // Supplier identifiers in the rows come out in the register's formatted form.
    cadastroGeral();
    // Only procurement 1's document exists. It is created lowercase and appears uppercased in the
    // rows; procurement 2's missing file draws the warning at row 3.
    std::ofstream(run.outputFolder() / "certp_201404_00001.pdf") << "%PDF";

    PROCESSO_LICITATORIO(run);
    PARTICIPANTE_PROC_LICIT(run);
    PARTICIPANTE_PROC_LICIT_CERTID(run);
    // Certificate numbers are zero-padded to 25 characters: "123" gets 22 zeros and "CRC-2014/7"
    // gets 15.
    EXPECT_EQ(
        rows("PARTICIPANTE_PROC_LICIT.XML"),
        (Lines{"00000000001/2014|12|11.222.333/0001-81|2|", "00000000001/2014|12|529.982.247-25|2|",
               "00000000002/2014|12|11.444.777/0001-61|2|"}));
    // One document per procurement, named by its number.
    EXPECT_EQ(rows("PARTICIPANTE_PROC_LICIT_CERTID.XML"),
              (Lines{"00000000001/2014|12|11.222.333/0001-81|0000000000000000000000123|01|02/01/"
                     "2014|31/12/2014|CERTP_201404_00001.PDF",
                     "00000000001/2014|12|529.982.247-25|||02/01/2014|31/12/2014|CERTP_201404_"
                     "00001.PDF",
                     "00000000002/2014|12|11.444.777/0001-61|000000000000000CRC-2014/7|02|02/01/"
                     "2014|31/12/2014|CERTP_201404_00002.PDF"}));
    // Appending an empty path gives the folder with a trailing separator, which is how the warning
    // prefixes the file name.
    const std::string pasta = (run.outputFolder() / "").string();
    EXPECT_EQ(log(),
              (Lines{"ADVERTENCIA|2|Numero da Certidão do Participante com CNPJ "
                     "\"529.982.247-25\" da Licitação Nº.: 00000000001/2014 não Informado e é "
                     "obrigatório conforme Layout do APLIC.|Compras > 04 - Licitações > 04.04 - "
                     "Fases da Licitação > 04.04.06 - Documento dos Proponentes",
                     "ADVERTENCIA|2|Tipo CRC da Certidão do Participante com CNPJ "
                     "\"529.982.247-25\" da Licitação Nº.: 00000000001/2014 não Informado e é "
                     "obrigatório conforme Layout do APLIC.|Compras > 05 - Cadastros Auxiliares > "
                     "05.02 - Fases da Licitação > 05.02.02 - Certidão de Registro Cadastral dos "
                     "Fornecedores",
                     "ADVERTENCIA|3|Arquivo " + pasta +
                         "CERTP_201404_00002.PDF referente ao texto de Participantes de Processo "
                         "Licitatório não encontrado (Licitação n.º 00000000002/2014)|Módulo "
                         "Compras > 04-Licitações > 04.10-Documentos Personalizados > "
                         "04.10.01-Imprimir Documentos (Certidão) para Licitação"}));
}

// Item bids: a pregão by value, one by percentage and a public call, each row a case.
TEST_F(LicitacaoItensTest, ItemBidsFillWhatWinnersAndQualifiedGet) {
    // COMP 3 on procurements 1 and 2 shows as 5 in the bid rows; the public call's COMP 5 shows as
    // 6.
    licitacao(1, "000001", {{"COMP", 3}});
    item(1, 1);
    item(1, 2);
    item(1, 3, {{"CADPRO", "LIMPEZA"}});
    participante(1, 1);
    participante(1, 2);
    participante(1, 3, "I");
    // Codif 1 wins item 1 at 45.00, the last round with a bid among 50, 45 and 0, and its initial
    // proposal was 60.
    resultado(1, 1, 1, "1", num("45"), num("60"));
    rodada(1, 1, 1, 1, num("50"));
    rodada(1, 1, 1, 2, num("45"));
    rodada(1, 1, 1, 3, num("0"));  // no bid in the last round: the one before counts
    resultado(1, 2, 1, "0", num("48"), num("55"));
    rodada(1, 2, 1, 1, num("48"));
    // Codif 3 has status "I", so its row keeps no values.
    resultado(1, 3, 1, "0", num("50"), num("50"));
    resultado(1, 1, 2, "1", num("40"), num("40"));  // refused below
    // ACEITO "F" refuses item 2, and no row is written for it although codif 1 won; ACEITO "T"
    // keeps item 3.
    db.insert("CADPRO_STATUS", {{"NUMLIC", 1}, {"SESSAO", 1}, {"ITEMP", 2}, {"ACEITO", "F"}});
    db.insert("CADPRO_STATUS", {{"NUMLIC", 1}, {"SESSAO", 1}, {"ITEMP", 3}, {"ACEITO", "T"}});
    resultado(1, 2, 3, "1", num("100"), num("100"));
    rodada(1, 2, 3, 1, num("100"));

    // TLANCE "%" bids by percentage. The row carries the last round's 12.50 and CADPRO's PERC
    // 10.00 in place of values.
    licitacao(2, "000002", {{"TLANCE", "%"}, {"COMP", 3}});
    item(2, 1);
    participante(2, 1);
    resultado(2, 1, 1, "1", num("88"), Value());
    db.insert("CADPRO", {{"NUMLIC", 2},
                         {"SESSAO", 1},
                         {"CODIF", 1},
                         {"ITEMP", 1},
                         {"PERC", num("10")},
                         {"VATO1", num("90")}});
    rodada(2, 1, 1, 1, num("90"), num("10"));
    rodada(2, 1, 1, 2, num("88"), num("12,5"));

    // A public call of a waiver: everyone wins; no bid, so the final value is the quote.
    licitacao(
        3, "000003",
        {{"LICIT", "DISPENSA DE LICITAÇÃO"}, {"CHAMADAPUB", "S"}, {"MODLIC", "DIS1"}, {"COMP", 5}});
    item(3, 1);
    participante(3, 1, "I");
    participante(3, 2);
    resultado(3, 1, 1, "0", num("30"), Value());
    resultado(3, 2, 1, "1", num("25"), Value());
    rodada(3, 2, 1, 1, num("25"));

    // Procurement 4 is by lot, so it writes no item bid rows.
    licitacao(4, "000004", {{"DISCR7", "Menor Preco Global"}});  // bids per lot: not here
    item(4, 1, {{"LOTELIC", "1"}});
    resultado(4, 1, 1, "1", num("10"), Value(), "1");

    PARTICIPACAO_PROC_LICIT_ITEM(run);
    // Each row starts with the number, the modality, the opening date and the fields 1 and 0; the
    // waiver's public call has modality 08.
    const std::string p1 = "00000000001/2014|12|02/04/2014|1|0|",
                      p2 = "00000000002/2014|12|02/04/2014|1|0|",
                      p3 = "00000000003/2014|08|02/04/2014|1|0|";
    EXPECT_EQ(
        rows("PARTICIPACAO_PROC_LICIT_ITEM.XML"),
        (Lines{
            // winner, values: the last round with a bid, the initial proposal
            p1 + "1|11.222.333/0001-81|S|10/05/2014|5|02/05/2014|10.00|45.00|2|S|1||60.00||N|N",
            // qualified loser: values, no preference
            p1 + "1|11.444.777/0001-61|N|10/05/2014|5|02/05/2014|10.00|48.00|2|S|1||55.00||N|",
            // neither: nothing of the bid
            p1 + "1|529.982.247-25|N|10/05/2014|5|02/05/2014|||2|N|1||||N|",
            // a service: participation of kind 1
            p1 + "3|11.444.777/0001-61|S|10/05/2014|5|02/05/2014|10.00|100.00|1|S|1||100.00||N|N",
            // percentages, no values
            p2 + "1|11.222.333/0001-81|S|10/05/2014|5|02/05/2014|10.00||2|S|2|12.50||10.00|N|N",
            // public call: the unqualified loser wins, its quote the final value
            p3 + "1|11.222.333/0001-81|S|10/05/2014|6|02/05/2014|10.00|30.00|2|N|1||0.00||N|N",
            p3 + "1|11.444.777/0001-61|S|10/05/2014|6|02/05/2014|10.00|25.00|2|S|1||0.00||N|N"}));
}

// Without lots, the kind of participation is the row's own item's: a service as the first
// item does not make every item of the procurement a service.
TEST_F(LicitacaoItensTest, ParticipationKindByTheRowsOwnItemWithoutLots) {
    licitacao(1, "000001", {{"COMP", 3}});
    item(1, 1, {{"CADPRO", "LIMPEZA"}});
    item(1, 2);
    participante(1, 1);
    resultado(1, 1, 1, "1", num("45"), num("60"));
    resultado(1, 1, 2, "1", num("40"), num("40"));
    // Item 1 is a service and gets kind 1, while item 2 gets kind 2.
    PARTICIPACAO_PROC_LICIT_ITEM(run);
    EXPECT_EQ(colunas("PARTICIPACAO_PROC_LICIT_ITEM.XML",
                      {"IPLIC_NumeroItem", "PCPLIC_TipoParticipacao"}),
              (Lines{"1|1", "2|2"}));
}

TEST_F(LicitacaoItensTest, LotBidsSummedPerSupplierAndSubcontracting) {
    // A public call by lot: the final result decides the winner all the same.
    licitacao(4, "000004",
              {{"LICIT", "MAT / SERV - TOMADA"},
               {"DISCR7", "Menor Preco Global"},
               {"CHAMADAPUB", "S"},
               {"MODLIC", "DIS1"}});
    // The situation-5 homologation publication shows as 5 in both lot bid and subcontracting rows.
    publicacao(4, 5, data(2014, 5, 12));
    lote(4, "1", "Papel");
    lote(4, "2", "Pastas");
    item(4, 1, {{"LOTELIC", "1"}});
    item(4, 2, {{"LOTELIC", "1"}});
    item(4, 3, {{"LOTELIC", "2"}, {"CADPRO", "LIMPEZA"}});
    participante(4, 1);
    participante(4, 2);
    participante(4, 3, "I");
    // Codif 1 wins lot 1 with 40 + 60 = 100.00; codif 2 totals 45 + 65 = 110.00.
    resultado(4, 1, 1, "1", num("40"), Value(), "1");
    resultado(4, 1, 2, "1", num("60"), Value(), "1");
    resultado(4, 2, 1, "0", num("45"), Value(), "1");
    resultado(4, 2, 2, "0", num("65"), Value(), "1");
    // Codif 3 has status "I" on lot 2, so its lot row has no values. Its PERCF of 3 appears as
    // 3.00 in its subcontracting row.
    resultado(4, 3, 3, "0", num("70"), Value(), "2", {{"PERCF", num("3")}});
    PARTICIPACAO_PROC_LICIT_LOTE(run);
    const std::string p4 = "00000000004/2014|03|02/04/2014|1|";
    EXPECT_EQ(
        rows("PARTICIPACAO_PROC_LICIT_LOTE.XML"),
        (Lines{p4 + "11.222.333/0001-81|1|S|10/05/2014|5|02/05/2014|1||100.00|2|S|N|N|100.00|",
               p4 + "11.444.777/0001-61|1|N|10/05/2014|5|02/05/2014|1||110.00|2|S|N||110.00|",
               p4 + "529.982.247-25|2|N|10/05/2014|5|02/05/2014|1|||1|N|N|||"}));

    // One row per supplier and item, ordered by item and then supplier, each with the supplier's
    // raw INSMF digits and its final value for that item.
    SUBCONTRATACAO_PROC_LICIT(run);
    const std::string s4 = "00000000004/2014|03|02/04/2014|5|";
    EXPECT_EQ(rows("SUBCONTRATACAO_PROC_LICIT.XML"),
              (Lines{s4 + "1|11.222.333/0001-81|1|11222333000181|40.00|0.00",
                     s4 + "1|11.444.777/0001-61|1|11444777000161|45.00|0.00",
                     s4 + "1|11.222.333/0001-81|2|11222333000181|60.00|0.00",
                     s4 + "1|11.444.777/0001-61|2|11444777000161|65.00|0.00",
                     s4 + "2|529.982.247-25|3|52998224725|70.00|3.00"}));
}

// The TEMPESTIVO files in the run's order, on a global procurement in opening and one by
// item: the files agree with each other and with the procurement files before them.
TEST_F(LicitacaoItensTest, TempestivoOrderChecksEachFileAgainstThoseBefore) {
    licitacao(1, "000001");
    item(1, 1);
    item(1, 2);
    licitacao(2, "000002", {{"LICIT", "MAT / SERV - TOMADA"}, {"DISCR7", "Menor Preco Global"}});
    lote(2, "1", "Papel");
    lote(2, "2", "Pastas");
    item(2, 1, {{"LOTELIC", "1"}});
    item(2, 2, {{"LOTELIC", "2"}});
    // Both suppliers take part in procurements 1 and 2, each presenting the certificate whose
    // CODCRC equals its codif, and codif 1 wins every item. Procurement 2's results carry the lot
    // numbered like the item.
    for (int numlic : {1, 2}) {
        for (int codif : {1, 2}) {
            participante(numlic, codif);
            db.insert("DESFORCRC_LIC",
                      {{"NUMLIC", numlic}, {"SESSAO", 1}, {"CODIF", codif}, {"CODCRC", codif}});
            for (int itemp : {1, 2}) {
                resultado(numlic, codif, itemp, codif == 1 ? "1" : "0", num("20"), num("25"),
                          numlic == 2 ? Value(std::to_string(itemp)) : Value());
                rodada(numlic, codif, itemp, 1, num("20"));
            }
        }
    }
    for (int codif : {1, 2})
        db.insert(
            "DESFORCRC",
            {{"CODCRC", codif}, {"CODIF", codif}, {"DOCNUMCRC", "77"}, {"TIPOCERT_TCE", "01"}});
    // By lot, but its lot was never registered.
    licitacao(3, "000003");
    // Procurement 3 is by item, but its item names lot 9, which no CADLOTELIC row registers.
    item(3, 1, {{"LOTELIC", "9"}});
    cadastroGeral();
    // An empty table with these two fields is saved under PathAplic before the run.
    packet::Table tipos({packet::Field::integer("PLICTDOC_CODIGO"),
                         packet::Field::text("PLICTDOC_PUBLICACAOOBRIGATORIA", 1)});
    packet::savePacket(tipos,
                       std::filesystem::path(run.PathAplic) / "PROC_LICIT_TIPO_DOCUMENTO.xml");

    // Registers the exporters; the loop runs each file of the TEMPESTIVO order that has a
    // registered exporter and skips the rest.
    registerProcurementAssets();
    for (const engine::CatalogueFile* f : engine::exporterOrder(GenerationType::Tempestivo))
        if (auto exporter = engine::exporterRegistry().find(engine::exporterName(*f)))
            exporter(run);

    // Only reference warnings from these nine files are collected, whatever other files of the
    // order report.
    const std::set<std::string> nossos = {"PROC_LICIT_LOTE.XML",
                                          "CANCELAMENTO_PROC_LICIT_LOTE.XML",
                                          "ITEM_PROC_LICIT.XML",
                                          "CANCELAMENTO_ITEM_PROC_LICIT.XML",
                                          "PARTICIPANTE_PROC_LICIT.XML",
                                          "PARTICIPANTE_PROC_LICIT_CERTID.XML",
                                          "PARTICIPACAO_PROC_LICIT_ITEM.XML",
                                          "PARTICIPACAO_PROC_LICIT_LOTE.XML",
                                          "SUBCONTRATACAO_PROC_LICIT.XML"};
    Lines referencias;
    for (const engine::LogEntry& e : run.CdsLog.entries())
        if (nossos.count(e.ARQUIVO) &&
            e.DESCRICAO.find("Integridade Referencial") != std::string::npos)
            referencias.push_back(e.ARQUIVO + "|" + std::to_string(e.REGISTRO) + "|" + e.DESCRICAO);
    // The only warning is at row 5 of the item file, procurement 3's item, after rows 1 to 4 for
    // the items of procurements 1 and 2.
    EXPECT_EQ(referencias,
              (Lines{"ITEM_PROC_LICIT.XML|5|Advertência de Integridade Referencial - Lançamento "
                     "feito no XML \"ITEM_PROC_LICIT.XML\" não encontrado no XML Pai "
                     "\"PROC_LICIT_LOTE\". Campos: \"PLICLOTE_NumeroLote\" - Resultado "
                     "Procurado: \"9\""}));
    // Item bids come only from procurement 1 (2 items × 2 suppliers) and lot bids from procurement
    // 2 (2 lots × 2 suppliers). Certificates cover procurements 1 and 2 × 2 suppliers; procurement
    // 3 has no participants.
    EXPECT_EQ(rows("PARTICIPACAO_PROC_LICIT_ITEM.XML").size(), 4u);
    EXPECT_EQ(rows("PARTICIPACAO_PROC_LICIT_LOTE.XML").size(), 4u);
    EXPECT_EQ(rows("PARTICIPANTE_PROC_LICIT_CERTID.XML").size(), 4u);
}

// The look-ups a file needs are made once per run, not once per row.
TEST_F(LicitacaoItensTest, QueriesDoNotGrowWithTheRows) {
    // Adds items de to ate to procurement 1, with a result and one round for each of three
    // suppliers, codif 1 winning.
    auto fornecedores = [&](int de, int ate) {
        for (int n = de; n <= ate; ++n) {
            item(1, n);
            for (int codif : {1, 2, 3}) {
                resultado(1, codif, n, codif == 1 ? "1" : "0", num("10"), num("12"));
                rodada(1, codif, n, 1, num("10"));
            }
        }
    };
    // Sets the run type again, clears the recorded queries, runs both exporters, checks the row
    // counts and returns how many queries they made.
    auto consultas = [&](size_t linhas) {
        tipo(GenerationType::Tempestivo);
        observer.queries.clear();
        ITEM_PROC_LICIT(run);
        PARTICIPACAO_PROC_LICIT_ITEM(run);
        EXPECT_EQ(rows("ITEM_PROC_LICIT.XML").size(), linhas);
        EXPECT_EQ(rows("PARTICIPACAO_PROC_LICIT_ITEM.XML").size(), 3 * linhas);
        return observer.queries.size();
    };
    licitacao(1, "000001");
    for (int codif : {1, 2, 3}) participante(1, codif);
    fornecedores(1, 2);
    const size_t poucas = consultas(2);
    fornecedores(3, 50);
    // Going from 2 items (6 bid rows) to 50 items (150 bid rows) must leave the query count
    // unchanged.
    EXPECT_EQ(consultas(50), poucas);
    // A count above 2 shows that the look-ups, not just the two exports, were recorded.
    EXPECT_GT(poucas, 2u);  // the look-ups are among them
}

}  // namespace
}  // namespace aplicmt::procurement
