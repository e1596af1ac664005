/*
 * Tests for the stores and fleet exporters: the stock balance from ledger lines, and stock
 * movements and requisitions from REQUI and ICADREQ. They also cover the vehicle register and
 * plate format, monthly use from trips and fuel exits, and compulsory insurance. The fixture seeds
 * one asset department and sector plus two products; helper methods insert ledger lines,
 * requisitions, items, vehicles and trips. Each case runs an exporter on the shared `run` and
 * compares the written rows and the log. When CheckFazComErros is false, an error withholds the
 * file, which the duplicate-key and vehicle cases assert with written().
 */
#include "export/procurement_assets/material_veiculo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::procurement {
namespace {

using accounting::data;
using accounting::ExporterTest;
using accounting::valor;
using engine::GenerationType;
using Lines = std::vector<std::string>;

// The stores and the fleet of the city hall (entity 1) and the chamber (entity 2), exercise
// 2014, run of May unless a case says otherwise.
class MaterialVeiculoTest : public ExporterTest {
  protected:
    // Department 1 gives organ 05 and unit 001 to every vehicle, since veiculo() puts each asset
    // in sector 1. GAS (unit L) and PAPEL (unit CX) are the only products items can name.
    MaterialVeiculoTest() {
        run.CheckFazComErros = true;
        db.insert(
            "PT_CADPATD",
            {{"CODIGO_DES", 1}, {"EMPRESA_DES", 1}, {"ORGAO_DES", "05"}, {"UNIDADE_DES", "001"}});
        db.insert("PT_CADPATS", {{"CODIGO_SET", 1}, {"CODIGO_DES_SET", 1}});
        db.insert("CADEST", {{"CADPRO", "GAS"}, {"UNID1", "L"}, {"TIPOPRO", "C"}});
        db.insert("CADEST", {{"CADPRO", "PAPEL"}, {"UNID1", "CX"}, {"TIPOPRO", "M"}});
    }

    // A ledger line of the account `conta`.
    void lancamento(int ug, const Value& dia, const char* conta, int64_t debito, int64_t credito) {
        // Debit and credit are in cents, passed through valor.
        db.insert("CONDIA_TCE", {{"UG", ug},
                                 {"DATAE", dia},
                                 {"BALCO", conta},
                                 {"DEBIT", valor(debito)},
                                 {"CREDI", valor(credito)}});
    }
    void requisicao(int requi, const char* num, const Value& dia, const char* pedido,
                    int centro = 0, const char* said = "N") {
        // A zero centre is stored as null. SAID "S" marks a stores exit, written as movement 06 in
        // the May case.
        db.insert("REQUI", {{"REQUI", requi},
                            {"NUM", num},
                            {"NUMPED", pedido},
                            {"DATAE", dia},
                            {"CODCCUSTO", centro ? Value(centro) : Value()},
                            {"SAID", said}});
    }
    // An item in (`entrada`) or out of the stores: quantity and value in cents.
    void item(int requi, int n, const char* produto, bool entrada, int64_t quantidade,
              int64_t centavos, const char* placa = nullptr) {
        // Quantity is whole units, so it is multiplied by 100 before valor, like cents. `entrada`
        // picks the QUAN1/VATO1 or QUAN2/VATO2 columns.
        db.insert("ICADREQ", {{"REQUI", requi},
                              {"ITEM", n},
                              {"CADPRO", produto},
                              {entrada ? "QUAN1" : "QUAN2", valor(quantidade * 100)},
                              {entrada ? "VATO1" : "VATO2", valor(centavos)},
                              {"PLACA", placa ? Value(placa) : Value()}});
    }
    // A vehicle whose asset was incorporated on `entrada`; `mais` fills other columns.
    void veiculo(int codigo, const char* placa, const Value& entrada,
                 std::initializer_list<testing::Col> mais = {}) {
        // Tag is "00" followed by 40 + codigo, e.g. codigo 1 gives "0041", which ends the 20-digit
        // identification in the full VEICULO row.
        db.insert("PT_CADPAT", {{"CODIGO_PAT", codigo},
                                {"EMPRESA_PAT", 1},
                                {"CODIGO_GRU_PAT", "03"},
                                {"CHAPA_PAT", "00" + std::to_string(40 + codigo)},
                                {"DATAE_PAT", entrada},
                                {"BALCO_PAT", "331110101"},
                                {"CODIGO_SET_PAT", 1},
                                {"LEI_PAT", "00012/2013"},
                                {"DATA_LEI_PAT", data(2013, 4, 2)}});
        // CONSMAX valor(850) is written as 8.50, and VRPAGODPVAT valor(10567) as 105.67.
        db.insert("VEICULO", {{"PLACA", placa},
                              {"CODIGO_BEM_PAR", codigo},
                              {"COMBUSTIVEL", "F"},
                              {"MODELO", "Caminhonete 4x4"},
                              {"ANO", 2012},
                              {"RENAVAM", "00981234567"},
                              {"HORIMETRO", "S"},
                              {"CONSMAX", valor(850)},
                              {"CODIGO_TIPO_VEI", "1"},
                              {"DTPAGODPVAT", data(2014, 5, 12)},
                              {"VRPAGODPVAT", valor(10567)}});
        // The document is the asset's; the rest the vehicle's.
        for (const auto& c : mais) {
            // LEI_PAT lives on the asset, so it updates PT_CADPAT by CODIGO_PAT; any other column
            // updates VEICULO by CODIGO_BEM_PAR.
            const bool doBem = std::string(c.name) == "LEI_PAT";
            db.conn().execute(std::string("UPDATE ") + (doBem ? "PT_CADPAT" : "VEICULO") + " SET " +
                                  c.name + " = ? WHERE " +
                                  (doBem ? "CODIGO_PAT" : "CODIGO_BEM_PAR") + " = ?",
                              {c.value, Value(codigo)});
        }
    }
    void viagem(const char* placa, int dia, int64_t inicio, int64_t fim) {
        // One departure at 07:30 on the given day of May 2014, with the odometer at start and end.
        db.insert("PORTARIA", {{"PLACA", placa},
                               {"SAIDA", Value(Timestamp{Date{2014, 5, dia}, Time{7, 30, 0, 0}})},
                               {"KMINI", Value(inicio)},
                               {"KMFIM", Value(fim)}});
    }
};

TEST_F(MaterialVeiculoTest, StockBalanceOfThePeriod) {
    lancamento(1, data(2014, 1, 1), "121210100", 50000, 0);  // the opening stock
    lancamento(1, data(2014, 3, 3), "121210100", 0, 10000);
    lancamento(1, data(2014, 3, 20), "121210200", 25000, 0);
    lancamento(2, data(2014, 3, 20), "121210100", 4000, 0);
    lancamento(1, data(2014, 3, 20), "111110100", 99900, 0);  // not a stock account
    const struct {
        GenerationType tipo;
        const char* mes;
        const char* entidade;
        const char* linha;
    } casos[] = {
        {GenerationType::Mensal, "03", "1", "2014|03|150.00"},
        {GenerationType::Mensal, "03", "0", "2014|03|190.00"},
        {GenerationType::Mensal, "01", "1", "2014|01|500.00"},
        {GenerationType::Mensal, "05", "1", "2014|05|0.00"},
        {GenerationType::CargaInicial, "99", "1", "2014|99|500.00"},
        {GenerationType::CargaInicial, "99", "2", "2014|99|0.00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        tipo(c.tipo, c.mes);
        run.Entidade = c.entidade;
        ALMOXARIFADO(run);
        EXPECT_EQ(rows("ALMOXARIFADO.XML"), Lines{c.linha});
    }
}

TEST_F(MaterialVeiculoTest, StockMovementsByElement) {
    db.insert("DESDIS", {{"FICHA", 10}, {"EMPRESA", 1}, {"ORGAO", "02"}, {"UNIDADE", "1"}});
    db.insert("DESDIS", {{"FICHA", 20}, {"EMPRESA", 2}, {"ORGAO", "01"}, {"UNIDADE", "001"}});
    const auto pedido = [&](const char* numped, int n, int ficha, const char* balco) {
        db.insert("ICADPED_FIC", {{"NUMPED", numped},
                                  {"ITEM", n},
                                  {"FICHA", ficha},
                                  {"ELEMENTO", "30"},
                                  {"DESDOBRO", "07"},
                                  {"BALCO_TCE", balco}});
    };
    // The last digits of BALCO_TCE give the sub-element: "33903007012" yields 12 and "33903016005"
    // yields 05.
    pedido("P1", 1, 10, "33903007012");
    pedido("P1", 2, 10, "33903007000");
    pedido("P2", 1, 20, "33903016005");
    // The opening stock of both entities, one without a purchase order (its cost centre's
    // organ and unit); May's entries and an exit of the city hall.
    db.insert("CENTROCUSTO", {{"CODCCUSTO", 3}, {"ORGAO", "04"}, {"UNIDADE", "2"}});
    requisicao(1, "00000", data(2014, 1, 1), "P1");
    requisicao(2, "00000", data(2014, 1, 1), "P2");
    // Order P9 has no ICADPED_FIC line, so organ 04 and unit 002 come from cost centre 3 set on
    // the item, with 99 in the budget columns.
    requisicao(3, "00000", data(2014, 1, 1), "P9");
    requisicao(4, "00012", data(2014, 5, 10), "P1");
    requisicao(5, "00013", data(2014, 5, 20), "P1", 0, "S");
    item(1, 1, "PAPEL", true, 10, 10000);
    item(2, 1, "PAPEL", true, 5, 5000);
    item(3, 1, "PAPEL", true, 2, 700);
    db.conn().execute("UPDATE ICADREQ SET CODCCUSTO = 3 WHERE REQUI = 3");
    item(4, 1, "PAPEL", true, 3, 3000);
    item(4, 2, "PAPEL", true, 4, 4000);
    item(5, 1, "PAPEL", false, 2, 2000);

    // The initial load lists only the 01/01 requisitions, as movement 05.
    tipo(GenerationType::CargaInicial);
    MOVIMENTO_MATERIAL(run);
    EXPECT_EQ(rows("MOVIMENTO_MATERIAL.XML"),
              (Lines{"04|002|99|00|00|01/01/2014|05||99|7.00",
                     "01|001|30|07|05|01/01/2014|05|5.00|09|50.00",
                     "02|001|30|07|12|01/01/2014|05|10.00|09|100.00"}));

    tipo(GenerationType::Mensal);
    MOVIMENTO_MATERIAL(run);
    EXPECT_EQ(rows("MOVIMENTO_MATERIAL.XML"),
              (Lines{"02|001|30|07|00|10/05/2014|03||99|40.00",
                     "02|001|30|07|12|10/05/2014|03|3.00|09|30.00",
                     "02|001|30|07|12|20/05/2014|06|2.00|09|20.00"}));
    EXPECT_EQ(log(), Lines{});
}

TEST_F(MaterialVeiculoTest, RequisitionsRepeatingTheirKeyWithholdTheFile) {
    db.insert("DESDIS", {{"FICHA", 10}, {"EMPRESA", 1}, {"ORGAO", "02"}, {"UNIDADE", "1"}});
    db.insert("ICADPED_FIC", {{"NUMPED", "P1"},
                              {"ITEM", 1},
                              {"FICHA", 10},
                              {"ELEMENTO", "30"},
                              {"DESDOBRO", "01"},
                              {"BALCO_TCE", "33903001000"}});
    // Cost centre 7 registered twice, with two vehicles.
    db.insert("CENTROCUSTO", {{"CODCCUSTO", 7}, {"PLACA", "ABC1234"}});
    db.insert("CENTROCUSTO", {{"CODCCUSTO", 7}, {"PLACA", "XYZ9876"}});
    db.insert("CENTROCUSTO", {{"CODCCUSTO", 8}, {"PLACA", "QBA1234"}});
    // Centre 8 appears once, so its plate QBA1234 is written and the file is produced.
    requisicao(5, "00013", data(2014, 5, 20), "P1", 8, "S");
    item(5, 1, "GAS", false, 40, 24000);
    run.CheckFazComErros = false;
    MOVIMENTO_MATERIAL_REQUISICAO(run);
    EXPECT_EQ(rows("MOVIMENTO_MATERIAL_REQUISICAO.XML"),
              Lines{"02|001|30|01|00|20/05/2014|06|5|240.00|QBA1234"});

    // Centre 7 appears twice in CENTROCUSTO, so the requisition row repeats its key. With
    // CheckFazComErros false, a single error is logged and the file is withheld.
    requisicao(6, "00014", data(2014, 5, 21), "P1", 7, "S");
    item(6, 1, "GAS", false, 10, 6000);
    run.CdsLog.clear();
    MOVIMENTO_MATERIAL_REQUISICAO(run);
    ASSERT_EQ(mensagens().size(), 1u) << ::testing::PrintToString(log());
    EXPECT_EQ(mensagens()[0].rfind("ERRO|", 0), 0u);
    EXPECT_FALSE(written("MOVIMENTO_MATERIAL_REQUISICAO.XML"));
    // The key is the file's only: the next file carries none.
    EXPECT_EQ(run.VarChavePrimaria, "");
}

TEST_F(MaterialVeiculoTest, VehiclesOfTheMonth) {
    // Every vehicle is incorporated on 08/05/2014 except ZZZ0003, so all others fall in the May
    // run.
    const Value maio = data(2014, 5, 8);
    // Fuel and type mappings, one vehicle each.
    const struct {
        const char* placa;
        const char* combustivel;
        const char* tipo;
        const char* combustivelEscrito;
        const char* tipoEscrito;
    } mapas[] = {
        {"AAA0001", "A", "1", "1", "1"}, {"AAA0002", "D", "2", "2", "3"},
        {"AAA0003", "G", "3", "3", "7"}, {"AAA0004", "F", "4", "4", "6"},
        {"AAA0005", "X", "5", "", "2"},  {"AAA0006", "A", "6", "1", "8"},
        {"AAA0007", "A", "7", "1", "4"},
    };
    int codigo = 0;
    for (const auto& m : mapas)
        veiculo(++codigo, m.placa, maio,
                {{"COMBUSTIVEL", m.combustivel}, {"CODIGO_TIPO_VEI", m.tipo}});
    // A plate that already has a dash gets an empty formatted plate, and a null type is an error
    // on record 8 that withholds the file.
    veiculo(++codigo, "QBA-1234", maio, {{"CODIGO_TIPO_VEI", Value()}});
    // Law "00000/2013" is not in the law table: a warning, and LEI_Numero is left empty. A null
    // law is empty as well, with no message.
    veiculo(++codigo, "ZZZ0001", maio, {{"LEI_PAT", "00000/2013"}});
    veiculo(++codigo, "ZZZ0002", maio, {{"LEI_PAT", Value()}});
    veiculo(++codigo, "ZZZ0003", data(2014, 4, 30));  // another month
    run.CheckFazComErros = false;
    VEICULO(run);
    Lines esperado;
    for (const auto& m : mapas)
        esperado.push_back(std::string(m.placa) + "|" + m.combustivelEscrito + "|" + m.tipoEscrito +
                           "|" + placaFormatada(m.placa) + "|00012/2013");
    esperado.push_back("QBA-1234|4|||00012/2013");
    esperado.push_back("ZZZ0001|4|1|ZZZ-0001|");
    esperado.push_back("ZZZ0002|4|1|ZZZ-0002|");
    EXPECT_FALSE(written("VEICULO.XML"));
    EXPECT_EQ(log(),
              (Lines{"ERRO|8|Tipo do Veículo não Informado (Veiculo:QBA-1234)|Módulo Compras > "
                     "Menu Frota > Cadastro de Veículos ",
                     "ADVERTENCIA|9|Lei não esta cadastrada na tabela de Leis (Lei:00000/2013)|"
                     "Configurações > Lançamento Manual > Lei "}));

    // Written once the type is there: every column of one row, the mappings of the others.
    db.conn().execute("UPDATE VEICULO SET CODIGO_TIPO_VEI = '1' WHERE PLACA = 'QBA-1234'");
    // Index 7 is QBA-1234's line, after the seven mapping vehicles; with a type set, the second
    // run writes the file.
    esperado[7] = "QBA-1234|4|1||00012/2013";
    run.CdsLog.clear();
    VEICULO(run);
    EXPECT_EQ(colunas("VEICULO.XML", {"VEIC_Identificacao", "VEIC_TipoCombustivel", "TVEIC_Codigo",
                                      "VEIC_Placa", "LEI_Numero"}),
              esperado);
    EXPECT_EQ(rows("VEICULO.XML")[0],
              "AAA0001|05|001|1|Caminhonete 4x4|2012|AAA-0001|0098123456|S|8.50|"
              "00000000000000030041|00012/2013|1||1");
}

// placaFormatada is a free function, so no fixture is needed. Only three letters followed by four
// digits gain a dash; anything else gives an empty string.
TEST(MaterialVeiculo, PlatesAsTheVehicleFileWritesThem) {
    const struct {
        const char* placa;
        const char* escrita;
    } casos[] = {{"ABC1234", "ABC-1234"}, {"ABC-1234", ""}, {"AB1234", ""}, {"", ""}};
    for (const auto& c : casos) EXPECT_EQ(placaFormatada(c.placa), c.escrita) << c.placa;
}

TEST_F(MaterialVeiculoTest, MonthlyUseOfTheVehiclesThatTookFuel) {
    const Value antes = data(2013, 2, 1);
    veiculo(1, "AAA0001", antes);
    veiculo(2, "AAA0002", antes, {{"HORIMETRO", "N"}});
    veiculo(3, "AAA0003", antes);
    veiculo(4, "AAA0004", antes);
    // AAA0001's two trips give a start of 1000, an end of 1250 and 250 km travelled.
    viagem("AAA0001", 5, 1000, 1100);
    viagem("AAA0001", 9, 1100, 1250);
    viagem("AAA0002", 6, 500, 560);
    viagem("AAA0003", 6, 10, 20);
    // 3000000000 is above 2147483647, the largest 32-bit int. The final odometer is written as
    // null with an error, and the distance 852517000 is 3000000000 - 2147483000.
    viagem("AAA0004", 7, 2147483000, 3000000000);
    // Fuel exits with the plates, of any month; AAA0003 took only paper.
    requisicao(1, "00001", data(2014, 4, 2), "", 0, "S");
    item(1, 1, "GAS", false, 40, 24000, "AAA0001");
    item(1, 2, "GAS", false, 40, 24000, "AAA0001");
    item(1, 3, "GAS", false, 30, 18000, "AAA0002");
    item(1, 4, "PAPEL", false, 1, 3000, "AAA0003");
    item(1, 5, "GAS", false, 10, 6000, "AAA0004");
    run.CheckFazComErros = true;
    USO_MENSAL_VEICULO(run);
    EXPECT_EQ(rows("USO_MENSAL_VEICULO.XML"),
              (Lines{"AAA0001|05|250|1000|1250|0.00", "AAA0002|05|∅|∅|∅|∅",
                     "AAA0004|05|852517000|2147483000|∅|0.00"}));
    const std::string dica = "Módulo Compras > 06.Frota > Portaria (Veiculo Placa: AAA0004)";
    EXPECT_EQ(log(), (Lines{"ERRO|3|Valor fora do limite de um campo inteiro (Arquivo: "
                            "USO_MENSAL_VEICULO.XML - Registro: 3 - Campo: UMVEIC_OdomFinal - "
                            "Valor: 3000000000)|Módulo Compras > 06.Frota > Portaria (Veiculo "
                            "Placa: AAA0004)"}));
}

TEST_F(MaterialVeiculoTest, CompulsoryInsuranceOfTheMonth) {
    // AAA0003 is incorporated in June, outside the May run, and is absent.
    veiculo(1, "AAA0001", data(2014, 5, 8));
    // AAA0002 has no payment date or value: its row is written with nulls and each missing field
    // is logged as a separate error on record 2.
    veiculo(2, "AAA0002", data(2014, 5, 9), {{"DTPAGODPVAT", Value()}, {"VRPAGODPVAT", Value()}});
    veiculo(3, "AAA0003", data(2014, 6, 1));
    SEGURO_OBRIGATORIO_VEICULO(run);
    EXPECT_EQ(rows("SEGURO_OBRIGATORIO_VEICULO.XML"),
              (Lines{"AAA0001|2014|12/05/2014|105.67", "AAA0002|2014|∅|∅"}));
    const std::string dica = "Módulo Compras > 06.Frota > 06.01 Cadastro de Veículos";
    EXPECT_EQ(log(), (Lines{"ERRO|2|Data de pagamento do Seguro Obrigatório não foi Informado "
                            "(Veiculo Placa: AAA0002)|" +
                                dica,
                            "ERRO|2|Valor de pagamento do Seguro Obrigatório não foi Informado "
                            "(Veiculo Placa: AAA0002)|" +
                                dica}));
}

}  // namespace
}  // namespace aplicmt::procurement
