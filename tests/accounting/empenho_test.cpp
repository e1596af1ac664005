/*
 * Tests the export of commitments, their cancellations, liquidations, invoices and payments by
 * seeding a test database and comparing the written XML files and logged messages with fixed
 * expectations. EmpenhoTest's constructor seeds the shared reference data: two companies, four
 * allocation records, one supplier, authorisers and bank accounts. Its helpers then add
 * commitments, liquidations and payments, and each helper's overrides are applied as UPDATEs after
 * a default row is inserted. Each test inserts its data first, then calls one exporter with `run`,
 * then reads back columns, rows and `mensagens()`. NotaFiscalTest also writes an INI file and a
 * folder of PDFs that the invoice export reads.
 */
#include "export/accounting/empenho.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <utility>

#include "data/config.h"
#include "data/errors.h"
#include "data/funcoes.h"
#include "data/ini_file.h"
#include "export/accounting/aditivos.h"
#include "export/engine/registry.h"
#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::accounting {
namespace {

namespace fs = std::filesystem;
using Extra = std::vector<std::pair<std::string, Value>>;

// Fixture whose database starts with the rows every commitment test relies on; each test gets a
// fresh fixture, so UPDATEs such as the one to CADCLI do not carry over to other tests.
class EmpenhoTest : public ExporterTest {
  protected:
    // Sets run options and inserts reference rows. The exporters and the helpers below look these
    // rows up by FICHA, CODIF, CONTA, EMPRESA and organ/unit codes.
    EmpenhoTest() {
        run.CheckFazComErros = true;  // files with errors are written, to be read back
        // Selects which DESCON column feeds the bank account number; the payment test switches it
        // to "CONTAC" and then expects "5555-1", account 10's CONTAC value.
        run.TipoContaCorrente = "CONTA";
        // Company 2 is the one the liquidation test expects to be left out unless `run.Entidade`
        // is "0".
        db.insert("TABEMPRESA", {{"EMPRESA", 1}, {"NOME", "Prefeitura"}});
        db.insert("TABEMPRESA", {{"EMPRESA", 2}, {"NOME", "Câmara"}});
        // Allocation 1 is the default for commitments. Allocation 2 belongs to company 2 under
        // organ 02 / unit 001, which has no authoriser. Allocations 3 (function 08, type EF) and 4
        // (function 12, type EI) are the only ones with rows in the subfunction test's output.
        ficha(1, 1, "01", "001", "04", "122");
        ficha(2, 2, "02", "001", "01", "031");
        ficha(3, 1, "06", "002", "08", "366", "EF");
        ficha(4, 1, "04", "001", "12", "367", "EI");
        // The only supplier; its INSMF digits come out formatted as "03.507.415/0001-44" in
        // CG_Identificacao of the invoice file.
        db.insert("DESFOR",
                  {{"CODIF", 1}, {"NOME", "Comercial Lima Ltda"}, {"INSMF", "03507415000144"}});
        // Authorisers for every organ/unit pair used by company 1's allocations. Their
        // MATRICULA_TCE 4321 is expected zero-padded to ten characters ("0000004321") in
        // PESS_Matricula. No pair 02/001 is inserted, which produces the missing-authoriser error
        // for company 2.
        for (auto [orgao, unidade] : {std::pair{"01", "001"}, {"06", "002"}, {"04", "001"}})
            db.insert("TABAUTORIZADOR", {{"PODER", "01"},
                                         {"ORGAO", orgao},
                                         {"UNIDADE", unidade},
                                         {"MATRICULA_TCE", "4321"}});
        // Account 10 has bank, agency and CONTAC, so payments from it carry bank columns. Account
        // 11 has no bank, and the payment test expects its payment as a "DINHEIRO" document with
        // every bank column null.
        db.insert("DESCON", {{"CONTA", "10"},
                             {"CONTAC", "5555-1"},
                             {"EMPRESA", 1},
                             {"BANCO", "001"},
                             {"AGENCIA", "1234"},
                             {"CLASSPI", 0},
                             {"BALCO", "31120000010"}});
        db.insert("DESCON",
                  {{"CONTA", "11"}, {"EMPRESA", 1}, {"CLASSPI", 0}, {"BALCO", "31110100001"}});
    }

    // Inserts one DESDIS allocation row. Power, program, project and resource-source columns are
    // the same for every allocation; `tipo` defaults to "01", which yields no EMPENHO_SUBFUNCAO
    // row in the subfunction test.
    void ficha(int f, int empresa, const char* orgao, const char* unidade, const char* funcao,
               const char* subfuncao, const char* tipo = "01") {
        db.insert("DESDIS", {{"FICHA", f},
                             {"EMPRESA", empresa},
                             {"PODER", "01"},
                             {"ORGAO", orgao},
                             {"UNIDADE", unidade},
                             {"FUNCAO", funcao},
                             {"SUBFUNCAO", subfuncao},
                             {"PROGRAMA", "0004"},
                             {"PROJATIV", "2001"},
                             {"EXTRA", "N"},
                             {"TIPO", tipo},
                             {"FONINDUSO", "0"},
                             {"FONGRUPO", "1"},
                             {"FONCODIGO", "0"},
                             {"FONRO", Value()}});
    }
    // Runs one UPDATE per override on the row whose `chave` column equals `pk`. Table and column
    // names are pasted into the SQL text and only the values are bound, so the column must exist.
    // `Value()` is used as null, e.g. {"PROCLIC", Value()} clears the procurement number. An empty
    // `extra` runs no statement.
    void set(const char* tabela, const char* chave, int pk, const Extra& extra) {
        for (const auto& [coluna, v] : extra)
            db.conn().execute(
                std::string("UPDATE ") + tabela + " SET " + coluna + " = ? WHERE " + chave + " = ?",
                {v, Value(pk)});
    }
    // A commitment of material (element 30) in a procurement, and what a case changes.
    void empenho(int pk, int nempg, int f, Value dia, const Extra& extra = {}) {
        // Every commitment starts as an ordinary ("OR") commitment of valor(100000), which the
        // subfunction file shows as 1000.00. It belongs to procurement "000045/14", which the
        // EMPENHO file writes as "00000000045/2014". The override step runs after the insert, so
        // any default column, including TPEM, VADEM or FICHA-related fields, can be replaced per
        // case.
        db.insert("DESPES", {{"PKEMP", pk},
                             {"NEMPG", nempg},
                             {"FICHA", f},
                             {"DATAE", dia},
                             {"TPEM", "OR"},
                             {"VADEM", valor(100000)},
                             {"PRODU", "Material de expediente"},
                             {"CATEC", "3.3.90.30.00"},
                             {"LICIT", "PREGÃO PRESENCIAL"},
                             {"CATEGORIA", "3"},
                             {"GRUPO", "3"},
                             {"MODALIDADE", "90"},
                             {"ELEMENTO", "30"},
                             {"DESDOBRO", "00"},
                             {"CODIF", 1},
                             {"PROCLIC", "000045/14"},
                             {"BALCO_TCE", "33390300100"}});
        set("DESPES", "PKEMP", pk, extra);
    }
    // Inserts straight into VIEWLIQ. A negative `centavos` makes the row a cancellation, and
    // `numsuba` names the liquidation it cancels, or is null. PRODU is always "Liquidação"; the
    // cancellation test nulls it afterwards to reach the empty-history error.
    void liquidacao(int pk, int numsub, Value dia, int64_t centavos, const char* doc,
                    Value numsuba = Value()) {
        db.insert("VIEWLIQ", {{"PKEMP", pk},
                              {"NUMSUB", numsub},
                              {"NUMSUBA", numsuba},
                              {"DATAE", dia},
                              {"VADEM", valor(centavos)},
                              {"DOC", doc},
                              {"PRODU", "Liquidação"}});
    }
    // A payment of a liquidation through its sub-commitment and payment order.
    void pagamento(int ordpg, int pk, int numsub, Value dia, int64_t centavos,
                   const char* conta = "10", Value cheque = Value(), int empresa = 1) {
        // The apportionment row is written for every amount, including negative ones.
        db.insert("RATEIO_PAGAMENTO", {{"ORDPG", ordpg},
                                       {"PKEMP", pk},
                                       {"NUMSUB", numsub},
                                       {"DTLAN", dia},
                                       {"VALOR", valor(centavos)},
                                       {"CONTA", conta},
                                       {"CHEQN", cheque},
                                       {"EMPRESA", empresa}});
        // Negative amounts stop here, so a cancelling order's DESSUB and ORDPAG rows must be
        // inserted by the test itself, as the cancellation test does for order 41.
        if (centavos < 0) return;
        // UPDATE OR INSERT ... MATCHING updates an existing row instead of failing on a duplicate.
        // Because of this, order 30 can be apportioned over two commitments by two calls. NUMLIQ
        // is set equal to NUMSUB, so each sub-commitment points at the liquidation of the same
        // number.
        db.conn().execute(
            "UPDATE OR INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ) VALUES (?, ?, ?) MATCHING "
            "(PKEMP, NUMSUB)",
            {Value(pk), Value(numsub), Value(numsub)});
        db.conn().execute(
            "UPDATE OR INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (?, ?, ?) MATCHING "
            "(PKEMP, NUMSUB, ORDPG)",
            {Value(pk), Value(numsub), Value(ordpg)});
        // Both the issue date and the payment date of the order are the payment day. A second call
        // for the same order overwrites them with its own `dia`.
        db.conn().execute(
            "UPDATE OR INSERT INTO ORDPAG (ORDPG, DATAE, DTPAG, COMP, PRODU) VALUES (?, ?, ?, "
            "'S', 'Pagamento') MATCHING (ORDPG)",
            {Value(ordpg), dia, dia});
    }
};

// Calls registerEmpenho() before the registry lookups. For each of the twelve files, checks that
// the layout text is "name:type:size" fields joined by single spaces in file order, and that an
// exporter is registered under the file name.
TEST(EmpenhoLayouts, FieldsOfEveryFile) {
    registerEmpenho();
    const std::pair<const char*, const char*> files[] = {
        {"EMPENHO",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 FN_Codigo:string:2 "
         "SFN_Codigo:string:3 PRG_Codigo:string:4 PRAT_Numero:string:5 CTEC_Codigo:string:1 "
         "NDESP_Codigo:string:1 MDAP_Codigo:string:2 ELDE_Codigo:string:2 SELDE_Codigo:string:2 "
         "EMP_BenefAssistenciaSocial:string:1 EMP_Data:string:10 EMP_Tipo:string:1 "
         "EMP_Valor:string:17 EMP_Descricao:string:255 EMP_CompraDiretaProcesso:string:1 "
         "CG_Identificacao:string:20 PLIC_Numero:string:16 MLIC_Codigo:string:2 "
         "EMP_InstrumentoContrato:i4:0 CONC_Numero:string:16 CONC_Tipo:i4:0 "
         "CONT_Numero:string:16 CONT_NumAditivo:string:16 CONT_Tipo:i4:0 CONV_Numero:string:16 "
         "CONV_NumAditivo:string:16 EMP_TipoDespesaRPPS:i4:0 EMP_TipoServicoEngenharia:i4:0 "
         "EMP_FundamentoCompraDireta:i4:0 DRIDS_Codigo:string:1 DRGRP_Codigo:string:1 "
         "DRESP_Codigo:string:2 DESTREC_CODIGO:string:6"},
        {"EMPENHO_SUBFUNCAO",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 EMPS_Tipo:string:1 "
         "EMPS_Valor:string:17"},
        {"EMPENHO_OBRA_PROJETO",
         "EMPOP_Tipo:i4:0 ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 "
         "EMPOP_Codigo:string:20"},
        {"ANULACAO_EMPENHO",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 "
         "ANUL_NumNotaAnulacao:string:11 ANUL_Data:string:10 ANUL_Valor:string:17 "
         "ANUL_Motivo:string:120 ANUL_CodigoMotivo:i4:0 ANUL_NumProcessoTCE:string:14"},
        {"LIQUIDACAO_EMPENHO",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 LIQ_Numero:string:11 "
         "LIQ_Data:string:10 LIQ_Valor:string:17 PESS_Matricula:string:10 "
         "LIQ_TipoDocumentoHabil:i4:0 CONV_Numero:string:16 CONV_NumAditivo:string:16 "
         "LIQ_DataExigibilidade:string:10"},
        {"ITEM_LIQUIDACAO_EMPENHO",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 LIQ_Numero:string:11 "
         "ELDE_Codigo:string:2 SELDE_Codigo:string:2 DELDE_Codigo:string:2 "
         "ILIQ_TipoLancamento:string:1 ILIQ_Data:string:10 ILIQ_Quantidade:string:13 "
         "ILIQ_UnidadeMedida:string:2 ILIQ_Valor:string:17 ILIQ_TipoServicoEngenharia:i4:0"},
        {"NOTA_FISCAL",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 LIQ_Numero:string:11 "
         "CG_Identificacao:string:20 NTFSC_Serie:string:3 NTFSC_Numero:string:10 "
         "NTFSC_Modelo:i4:0 NTFSC_NumeroNFE:string:44 NTFSC_NumComprovanteSEFAZMT:string:9 "
         "NTFSC_DataNota:string:10 NTFSC_ValorNota:string:17 NTFSC_ValorLiquido:string:17 "
         "NTFSC_ValorDesconto:string:17 NTFSC_Objeto:string:255 "
         "NTFSC_CodVerificacaoNFISS:string:20 NTFSC_NomeArqPDF:string:22"},
        {"ANULACAO_LIQUIDACAO_EMPENHO",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 LIQ_Numero:string:11 "
         "ANUL_NumNotaAnulacao:string:11 ANUL_Data:string:10 ANUL_Valor:string:17 "
         "ANUL_Motivo:string:120"},
        {"PAGAMENTO_EMPENHO",
         "PGTO_Numero:string:11 PGTO_Data:string:10 PGTO_Valor:string:17 CONV_Numero:string:16 "
         "CONV_NumAditivo:string:16"},
        {"PAGAMENTO_EMPENHO_DOCUMENTO",
         "PGTODOC_NumDocumento:string:20 PGTODOC_TipoDocumento:string:1 PGTO_Numero:string:11 "
         "PGTODOC_Valor:string:17 BCO_Codigo:string:3 AGN_Codigo:string:10 "
         "CCBCO_Numero:string:16 CCBCO_Tipo:string:1 BCO_CodigoCredor:string:3 "
         "AGN_CodigoCredor:string:10 CCBCO_NumeroCredor:string:16 CCBCO_TipoCredor:string:1"},
        {"PAGAMENTO_EMPENHO_LIQUIDACAO",
         "ORG_Codigo:string:2 UNOR_Codigo:string:3 EMP_Numero:string:11 LIQ_Numero:string:11 "
         "PGTO_Numero:string:11 PGTO_JustificativaForaOrdem:string:255"},
        {"ANULACAO_PAGAMENTO_EMPENHO",
         "PGTO_Numero:string:11 ANUL_NumNotaAnulacao:string:11 ANUL_Data:string:10 "
         "ANUL_Valor:string:17 ANUL_Motivo:string:120"},
    };
    // SCOPED_TRACE adds the file name to any failure inside the loop, so a mismatch reports which
    // layout differed.
    for (auto [file, fields] : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(layoutText(file), fields);
        EXPECT_NE(engine::exporterRegistry().find(file), nullptr);
    }
}

// Each commitment isolates one rule of the EMPENHO file. Commitments 9 to 11 show that rows from
// June, cancellations ("AN") and "RD" commitments are left out. That is why eight lines are
// expected for eleven inserts.
TEST_F(EmpenhoTest, EmpenhoDirectPurchaseProcurementAndEngineering) {
    // Contract 7 has type "03", written as CONT_Tipo 3. Contract 8 has no type and is written as 0
    // with an error. Contract 9 has type "01" and an amendment dated 2 April 2014, before the May
    // commitments, so its term "00012/14" comes out as CONT_NumAditivo "00000000012/2014".
    db.insert("CONTRATOS", {{"CODIGO", "7"}, {"EMPRESA", 1}, {"ANO", 2014}, {"TIPOCO", "03"}});
    db.insert("CONTRATOS", {{"CODIGO", "8"}, {"EMPRESA", 1}, {"ANO", 2013}});
    db.insert("CONTRATOS", {{"CODIGO", "9"}, {"EMPRESA", 1}, {"ANO", 2013}, {"TIPOCO", "01"}});
    db.insert("CONTRATOSADITAMENTO", {{"CONTRATO", "9"},
                                      {"TERMO", "00012/14"},
                                      {"DTLAN", data(2014, 4, 2)},
                                      {"DATAENCERRAMENTO", data(2014, 12, 31)},
                                      {"TIPOHIST", "3 - Prazo"}});
    // Covenant "15/2013" is expected as CONV_Numero "00000000015/2013", with an amendment number
    // of zeros and the covenant's year.
    db.insert("CADCONV",
              {{"CONVENIO", "4"}, {"EMPRESA", 1}, {"NUMCONV", "15/2013"}, {"ANO", 2013}});
    const Value maio = data(2014, 5, 10);
    // 1: fundamental "1" (a procurement) without its number: a warning, modality still written.
    empenho(1, 1, 1, maio, {{"PROCLIC", Value()}});
    // 2: a direct purchase ("2"): neither number nor modality.
    empenho(2, 2, 1, maio, {{"LICIT", "DISPENSA"}});
    // 3 and 4: "3" (the procurement text holds 24): 'S' keeps both, 'N' empties both.
    empenho(3, 3, 1, maio, {{"LICIT", Value()}, {"TIPO_FUNDMT", "3"}, {"PROCLIC", Value()}});
    // Row 4's LICIT text contains "24", and the expected line shows ground 3 with "N" and empty
    // number and modality. Row 3 is set to ground "3" directly with LICIT null; it is expected
    // with "S" and modality "08", and because its number is null it gets the same warning as row
    // 1.
    empenho(4, 4, 1, maio, {{"LICIT", "ART 24 PREGÃO"}});
    // 5: function 08, element 39/21 without an engineering type, a covenant.
    empenho(5, 5, 3, maio, {{"ELEMENTO", "39"}, {"DESDOBRO", "21"}, {"CONVENIO", "4"}});
    // 6: element 51 carries its type; a contract as signed.
    empenho(6, 6, 1, maio, {{"ELEMENTO", "51"}, {"TCEMT_TIPOENG", "04"}, {"CONTRATO", "7"}});
    // 7: a contract without its type; 8: a contract with an amendment in force.
    empenho(7, 7, 1, maio, {{"CONTRATO", "8"}});
    empenho(8, 8, 1, maio, {{"CONTRATO", "9"}});
    // Not in the file: another month, a cancellation, a carried-over kind.
    empenho(9, 9, 1, data(2014, 6, 1));
    empenho(10, 10, 1, maio, {{"TPEM", "AN"}});
    empenho(11, 11, 1, maio, {{"TPEM", "RD"}});
    // With CheckFazComErros set, rows with errors are still written. Row 7 appears in the file
    // even though it logs the missing contract type.
    EMPENHO(run);
    EXPECT_EQ(
        colunas("EMPENHO.XML",
                {"EMP_Numero", "EMP_BenefAssistenciaSocial", "EMP_FundamentoCompraDireta",
                 "EMP_CompraDiretaProcesso", "PLIC_Numero", "MLIC_Codigo",
                 "EMP_TipoServicoEngenharia", "EMP_InstrumentoContrato", "CONT_Numero",
                 "CONT_NumAditivo", "CONT_Tipo", "CONV_Numero", "CONV_NumAditivo"}),
        (Lines{"000001/2014||1|||12||3|||||", "000002/2014||2|||||3|||||",
               "000003/2014||3|S||08||3|||||", "000004/2014||3|N||||3|||||",
               "000005/2014|2|1||00000000045/2014|12||3||||00000000015/2013|00000000000/2013",
               "000006/2014||1||00000000045/2014|12|4|1|00000000007/2014|00000000000/2014|3||",
               "000007/2014||1||00000000045/2014|12||1|00000000008/2013|00000000000/2013|0||",
               "000008/2014||1||00000000045/2014|12||1|00000000009/2013|00000000012/2014|1||"}));
    // Shared prefix of the missing-procurement-number warning. The expected messages append the
    // commitment number and ") ", in the order the rows are read: 1, then 3, then the contract
    // error of 7.
    const std::string falta =
        "ADVERTENCIA|Número da Licitação do Empenho é Obrigatório informar quando "
        "EMP_FundamentoCompraDireta = \"1\" ou EMP_CompraDiretaProcesso = \"S\" (Empenho: ";
    EXPECT_EQ(mensagens(), (Lines{falta + "1) ", falta + "3) ",
                                  "ERRO|Tipo do Contrato do Empenho não Informado (Empenho: 7)"}));
}

// Sets engineering type "02" on every case, but only the listed elements/sub-elements (51 with any
// sub-element, 36/06, 36/22, 39/05, 39/16, 39/21) are expected to write it, as "2". The amount
// check then shows that 0,00 is dropped while 0,01 is written.
TEST_F(EmpenhoTest, EngineeringTypeOnlyOnTheEngineeringSubelementsAndNoCommitmentOfZero) {
    struct Caso {
        const char* elemento;
        const char* desdobro;
        const char* tipo;  // written; empty outside the engineering sub-elements
    };
    const Caso casos[] = {{"51", "00", "2"}, {"36", "06", "2"}, {"36", "22", "2"},
                          {"39", "05", "2"}, {"39", "16", "2"}, {"39", "21", "2"},
                          {"39", "17", ""},  {"30", "16", ""}};
    int n = 0;
    Lines esperadas;
    for (const Caso& c : casos) {
        ++n;
        empenho(n, n, 1, data(2014, 5, 10),
                {{"ELEMENTO", c.elemento}, {"DESDOBRO", c.desdobro}, {"TCEMT_TIPOENG", "02"}});
        // IntZero(6, n) is expected to pad the counter to six digits: n = 3 gives "000003/2014",
        // matching the commitment numbers the exporter writes.
        esperadas.push_back(IntZero(6, n) + "/2014|" + c.elemento + "|" + c.desdobro + "|" +
                            c.tipo);
    }
    // A commitment of 0,00 is not sent; one of 0,01 is.
    empenho(20, 20, 1, data(2014, 5, 10), {{"VADEM", valor(0)}});
    empenho(21, 21, 1, data(2014, 5, 10), {{"VADEM", valor(1)}});
    // Commitment 21 keeps the default element 30/00 and has no engineering type set, so its last
    // column is empty. Commitment 20 has no line.
    esperadas.push_back("000021/2014|30|00|");
    EMPENHO(run);
    EXPECT_EQ(colunas("EMPENHO.XML",
                      {"EMP_Numero", "ELDE_Codigo", "SELDE_Codigo", "EMP_TipoServicoEngenharia"}),
              esperadas);
}

// By default PLIC_Numero comes from PROCLIC ("000045/14" gives "00000000045/2014"). After
// CADCLI.TCEMT_NUMLIC is set to 'M', the second run takes it from NUMLICMOD instead.
TEST_F(EmpenhoTest, EmpenhoProcurementNumberInBothNumberings) {
    empenho(1, 1, 1, data(2014, 5, 10), {{"NUMLICMOD", "0003114"}});
    EMPENHO(run);
    EXPECT_EQ(colunas("EMPENHO.XML", {"PLIC_Numero"}), (Lines{"00000000045/2014"}));
    db.conn().execute("UPDATE CADCLI SET TCEMT_NUMLIC = 'M'");
    EMPENHO(run);
    EXPECT_EQ(colunas("EMPENHO.XML", {"PLIC_Numero"}), (Lines{"0000000000312014"}));
}

// EMP_FundamentoCompraDireta is an i4 field, so the "X" of the second commitment cannot be
// converted. The run throws ConversionError, and `run` is left pointing at the file, record 2, the
// field and the raw value, so the failure can be reported by name.
TEST_F(EmpenhoTest, NonNumericGroundEndsTheRunNamingTheValue) {
    empenho(1, 1, 1, data(2014, 5, 10));
    empenho(2, 2, 1, data(2014, 5, 11), {{"TIPO_FUNDMT", "X"}});
    EXPECT_THROW(EMPENHO(run), ConversionError);
    EXPECT_EQ(run.ArqXML, "EMPENHO.XML");
    EXPECT_EQ(run.CdsGeral.RecNo(), 2);
    EXPECT_EQ(run.CdsGeral.lastFieldName(), "EMP_FUNDAMENTOCOMPRADIRETA");
    EXPECT_EQ(run.CdsGeral.lastFieldValue(), "X");
}

// Commitments 1 and 2 use allocations 3 and 4, the only ones with subfunction rows: EF gives type
// 1 and EI gives type 3. The cancellation's value is written signed (-250.50). Commitments 2 and 5
// are cancellations, of 1 and of the 2013 commitment 4.
TEST_F(EmpenhoTest, SubfunctionWorksAndCancellations) {
    empenho(1, 1, 3, data(2014, 5, 10), {{"TCEMT_TIPOENG", "03"}, {"TCEMT_CODGOBRAS", "OB-77"}});
    empenho(2, 2, 4, data(2014, 5, 11), {{"TPEM", "AN"}, {"PKEMPA", 1}, {"VADEM", valor(-25050)}});
    empenho(3, 3, 1, data(2014, 5, 12), {{"TCEMT_TIPOENG", "01"}});
    empenho(4, 4, 1, data(2013, 12, 2));
    empenho(5, 5, 1, data(2014, 5, 20),
            {{"TPEM", "DA"}, {"PKEMPA", 4}, {"VADEM", valor(-100)}, {"PRODU", Value()}});
    EMPENHO_SUBFUNCAO(run);
    EXPECT_EQ(sorted(rows("EMPENHO_SUBFUNCAO.XML")),
              (Lines{"04|001|000002/2014|3|-250.50", "06|002|000001/2014|1|1000.00"}));
    // Engineering type "03" with a works code is expected as EMPOP_Tipo 2 carrying "OB-77", and
    // type "01" as EMPOP_Tipo 1 with an empty code. The cancellation, which has no type, has no
    // row.
    EMPENHO_OBRA_PROJETO(run);
    EXPECT_EQ(sorted(rows("EMPENHO_OBRA_PROJETO.XML")),
              (Lines{"1|01|001|000003/2014|", "2|06|002|000001/2014|OB-77"}));
    // Both cancellation kinds, "AN" and "DA", are written with positive values and motive code 5.
    // Commitment 5's null PRODU leaves the motive empty, and the error names the cancelled
    // commitment "000004/2013".
    ANULACAO_EMPENHO(run);
    // Numbered by the cancellation's key and the cancelled commitment's year.
    EXPECT_EQ(rows("ANULACAO_EMPENHO.XML"),
              (Lines{"04|001|000001/2014|000002/2014|11/05/2014|250.50|Material de "
                     "expediente|5|",
                     "01|001|000004/2013|000005/2013|20/05/2014|1.00||5|"}));
    EXPECT_EQ(mensagens(),
              (Lines{"ERRO|Histórico do Empenho de Anulação não pode ser vazio (Empenho: "
                     "000004/2013)"}));
}

// Each commitment gets one liquidation of 10.00 on 12 May with document "NF", written as
// ILIQ_TipoLancamento 2. Each case's expected tail shows how the element/sub-element pair maps to
// the written codes, quantity, unit and engineering type.
TEST_F(EmpenhoTest, ItemRulesOfSubelementDetailAndEngineering) {
    struct Caso {
        const char* elemento;
        const char* desdobro;
        Value tipoEng;
        const char* esperado;  // ELDE..ILIQ_TipoServicoEngenharia (∅: null)
    };
    // The 36/22 case writes its type 4, but 51/00 with type 04 is written null and logs an error.
    // Case 39/21 without a type is also written null and logs the obligatory-field error. 51/00
    // with 02 writes 2. The two errors appear in case order.
    const Caso casos[] = {
        {"30", "09", Value(), "30|99|00|2|12/05/2014||99|10.00|∅"},
        {"30", "01", Value(), "30|01|77|2|12/05/2014|1.00|09|10.00|∅"},
        {"33", "05", Value(), "33|00|00|2|12/05/2014||99|10.00|∅"},
        {"39", "21", Value(), "39|21|00|2|12/05/2014||99|10.00|∅"},
        {"36", "22", "04", "36|22|00|2|12/05/2014||99|10.00|4"},
        {"51", "00", "04", "51|00|00|2|12/05/2014||99|10.00|∅"},
        {"51", "00", "02", "51|00|00|2|12/05/2014||99|10.00|2"},
    };
    int pk = 0;
    for (const Caso& c : casos) {
        ++pk;
        empenho(pk, pk, 1, data(2014, 5, 2),
                {{"ELEMENTO", c.elemento},
                 {"DESDOBRO", c.desdobro},
                 {"TCEMT_TIPOENG", c.tipoEng},
                 {"BALCO_TCE", "33390300177"}});
        liquidacao(pk, 1, data(2014, 5, 12), 1000, "NF");
    }
    // A cancellation of liquidation 1 of commitment 1, and one that names none.
    liquidacao(1, 2, data(2014, 5, 20), -300, "NF", 1);
    liquidacao(2, 2, data(2014, 5, 21), -200, "NF");
    ITEM_LIQUIDACAO_EMPENHO(run);
    Lines esperado;
    // Builds the expected commitment numbers with numeroAno, case i giving "00000i/2014". The
    // liquidation number is always 000001/2014 for these first-liquidation rows.
    for (size_t i = 0; i < std::size(casos); ++i)
        esperado.push_back("01|001|" + numeroAno(std::to_string(i + 1), "2014") + "|000001/2014|" +
                           casos[i].esperado);
    esperado.push_back("01|001|000001/2014|000001/2014|30|99|00|1|20/05/2014||99|3.00|∅");
    esperado.push_back("01|001|000002/2014|000001/2014|30|01|77|1|21/05/2014|1.00|09|2.00|∅");
    EXPECT_EQ(sorted(rows("ITEM_LIQUIDACAO_EMPENHO.XML")), sorted(esperado));
    const Lines log = mensagens();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0],
              "ERRO|O Campo ILIQ_TipoServicoEngenharia é Obrigatório informar quando o Elemento "
              "for 51, independentemente do SubElemento ou  o Elemento for 36 e SubElementos for "
              "06 ou 22 ou o Elemento for 39 e SubElementos for 05 ou 16 ou 21.");
    EXPECT_TRUE(
        log[1].starts_with("ERRO|Para o Elemento e SubElemento Escolhido o Campo "
                           "ILIQ_TipoServicoEngenharia (Tipo de Serviço Engenharia) não "
                           "pode ser 04."));
    // The second log entry's RESOLVER names the sixth case (51/00 with type 04), with element,
    // sub-element and work type.
    EXPECT_EQ(run.CdsLog.entries()[1].RESOLVER,
              " => Empenho: 000006/2014 - Elemento: 51 - SubElemento: 00 - Tipo de Obra: 04");
}

// A receipt is paid when the accounting system's paid values (VIEWVAPAG) list it, whatever
// the apportionment of the payments holds.
TEST_F(EmpenhoTest, ReceiptsArePaidAsThePaidValuesSay) {
    // Only VIEWVAPAG decides whether a receipt is paid. The script below makes the view and the
    // apportionment disagree for both commitments.
    const Value maio = data(2014, 5, 12);
    for (int pk = 1; pk <= 2; ++pk)
        empenho(pk, pk, 1, data(2014, 5, 2), {{"ELEMENTO", "39"}, {"BALCO_TCE", "33390390000"}});
    liquidacao(1, 1, maio, 5000, "RECIBO");  // apportioned, not among the paid values
    pagamento(1, 1, 1, maio, 5000);
    liquidacao(2, 1, maio, 5000, "RECIBO");  // among the paid values only, paid another day
    pagamento(2, 2, 1, data(2014, 5, 15), 5000);
    // The view drops commitment 1's apportioned payment and adds a fixed 50.00 row for commitment
    // 2. The DELETE then removes commitment 2's apportionment, while its SUBORD and ORDPAG rows
    // stay. Commitment 1 gets the missing-payment error. Commitment 2 counts as paid and still
    // gets the date warning from its 15 May order.
    db.script(
        "CREATE OR ALTER VIEW VIEWVAPAG (PKEMP, NUMSUB, VALOR) AS SELECT PKEMP, NUMSUB, "
        "SUM(VALOR) FROM RATEIO_PAGAMENTO WHERE PKEMP <> 1 GROUP BY PKEMP, NUMSUB UNION ALL "
        "SELECT 2, 1, CAST(50 AS NUMERIC(18,2)) FROM RDB$DATABASE;"
        "DELETE FROM RATEIO_PAGAMENTO WHERE PKEMP = 2;");
    LIQUIDACAO_EMPENHO(run);
    EXPECT_EQ(mensagens(),
              (Lines{"ERRO|Para Liquidação do Tipo \"Recibo\" será necessário ter um Lançamento "
                     "de Pagamento Efetuado. Caso o lançamento não tenha Pagamento, altere o tipo "
                     "de documento para outro. Empenho/Liquidação: \"1/1\"",
                     "ADVERTENCIA|ADVERTÊNCIA: Para Liquidação de RECIBOS a Data precisa ser a "
                     "mesma data da Liquidação."}));
}

// Five liquidations on company 1 and one on company 2 exercise the receipt, invoice and authoriser
// checks. The first run covers only company 1's rows, and the second covers every entity.
TEST_F(EmpenhoTest, LiquidationChecksReceiptsInvoicesAndAuthoriser) {
    const Value maio = data(2014, 5, 12);
    for (int pk = 1; pk <= 4; ++pk)
        empenho(pk, pk, 1, data(2014, 5, 2), {{"ELEMENTO", "39"}, {"BALCO_TCE", "33390390000"}});
    // Commitment 5 reuses number 1 under company 2 (allocation 2, organ 02). Its payment below is
    // made with EMPRESA 2, so the receipt check must match payments by entity as well as by
    // commitment number.
    empenho(5, 1, 2, data(2014, 5, 2), {{"ELEMENTO", "39"}, {"BALCO_TCE", "33390390000"}});
    liquidacao(1, 1, maio, 5000, "RECIBO");  // paid the same day: clean
    pagamento(1, 1, 1, maio, 5000);
    liquidacao(2, 1, maio, 5000, "RECIBO");  // paid another day: a warning
    pagamento(2, 2, 1, data(2014, 5, 15), 5000);
    // A one-cent order of 20 May on the same liquidation adds no second warning, so only the first
    // order's date is compared.
    pagamento(3, 2, 1, data(2014, 5, 20), 1);     // a later order does not count
    liquidacao(3, 1, maio, 5000, "RECIBO");       // never paid
    liquidacao(4, 1, maio, 5000, "NOTA FISCAL");  // no invoice
    liquidacao(4, 2, maio, 5000, "NOTA FISCAL");  // with its invoice
    db.insert("NOTA", {{"PKEMP", 4}, {"NUMSUB", 2}, {"NOTA", "000000001234"}});
    liquidacao(5, 1, maio, 5000, "RECIBO");  // the chamber: no authoriser, paid
    pagamento(4, 5, 1, maio, 5000, "10", Value(), 2);
    const std::string recibo =
        "ERRO|Para Liquidação do Tipo \"Recibo\" será necessário ter um Lançamento de Pagamento "
        "Efetuado. Caso o lançamento não tenha Pagamento, altere o tipo de documento para outro. "
        "Empenho/Liquidação: \"3/1\"";
    const std::string nota =
        "ERRO|Para Liquidação do Tipo \"Nota Fiscal\" será necessário ter uma Nota Fiscal "
        "Cadastrada. Caso o lançamento não tenha Nota Fiscal, altere o tipo de documento para "
        "outro. Empenho/Liquidação: \"4/1\"";
    const std::string data =
        "ADVERTENCIA|ADVERTÊNCIA: Para Liquidação de RECIBOS a Data precisa ser a mesma data da "
        "Liquidação.";
    const std::string autorizador =
        "ERRO|Matricula do Responsável pela Liquidação não Informado. Empresa/Orgao/Unidade: "
        "2/02/001";
    LIQUIDACAO_EMPENHO(run);
    // Messages follow row order: the date warning for 2/1, the unpaid receipt 3/1, then the
    // invoice missing for 4/1. The RESOLVER of the first entry points at the payment order of
    // commitment 2.
    EXPECT_EQ(mensagens(), (Lines{data, recibo, nota}));
    EXPECT_EQ(run.CdsLog.entries()[0].RESOLVER,
              "Módulo Contas > Ordem de Pagamento > Empenho: '2'");
    // Receipts are written as LIQ_TipoDocumentoHabil 2 and invoices as 1. Rows with errors are
    // still written, and the company 2 row is absent from this run.
    EXPECT_EQ(colunas("LIQUIDACAO_EMPENHO.XML", {"EMP_Numero", "LIQ_Numero", "LIQ_Data",
                                                 "PESS_Matricula", "LIQ_TipoDocumentoHabil"}),
              (Lines{"000001/2014|000001/2014|12/05/2014|0000004321|2",
                     "000002/2014|000001/2014|12/05/2014|0000004321|2",
                     "000003/2014|000001/2014|12/05/2014|0000004321|2",
                     "000004/2014|000001/2014|12/05/2014|0000004321|1",
                     "000004/2014|000002/2014|12/05/2014|0000004321|1"}));
    // Every entity: each row is checked against its own entity's payments.
    run.Entidade = "0";
    run.CdsLog.clear();
    // The log is cleared first so the second run's messages stand alone. With every entity, the
    // company 2 row adds the authoriser error for 2/02/001 and a sixth row, while its receipt
    // passes because it was paid by company 2.
    LIQUIDACAO_EMPENHO(run);
    EXPECT_EQ(mensagens(), (Lines{autorizador, data, recibo, nota}));
    EXPECT_EQ(rows("LIQUIDACAO_EMPENHO.XML").size(), 6u);
}

class NotaFiscalTest : public EmpenhoTest {
  protected:
    NotaFiscalTest() {
        // The accounting system's data folder: <Caminho_Base_Dados>ARQ2014/, with NOTAS in it.
        const fs::path base = db.dir().path() / "NORVA_8";
        notas = base / "ARQ2014" / "NOTAS";
        fs::create_directories(notas);
        IniFile ini;
        ini.write("NORVA", "Ano", "2014");
        ini.write("NORVA", "Caminho_Base_Dados", base.string() + "/");
        ini.saveAs(db.dir().path() / "NORVA.INI");
        setProgramFolder(db.dir().path());
        empenho(1, 1, 1, data(2014, 5, 2), {{"PRODU", "Aquisição de papel"}});
        liquidacao(1, 1, data(2014, 5, 12), 15000, "NOTA FISCAL");
    }
    // Clears the program folder again so later tests do not read this fixture's INI file.
    ~NotaFiscalTest() override { setProgramFolder({}); }

    // Every invoice belongs to commitment 1, liquidation 1, series "1", value 150.00. The date
    // defaults to 10 May 2014, and passing Value() as `dia` stores a null date.
    void nota(const char* numero, const char* modelo, Value pdf, Value chaveNfe = Value(),
              Value dia = data(2014, 5, 10)) {
        db.insert("NOTA", {{"PKEMP", 1},
                           {"NUMSUB", 1},
                           {"NOTA", numero},
                           {"SERIE", "1"},
                           {"DTLAN", dia},
                           {"VALOR", valor(15000)},
                           {"MODELO_NF", modelo},
                           {"NFE_CHAVE_ACESSO", chaveNfe},
                           {"NOTAFISCAL_PDF", pdf}});
    }
    // Writes a tiny PDF under the NOTAS folder so the exporter finds a regular file there to copy.
    void pdf(const std::string& nome) { std::ofstream(notas / nome) << "%PDF-1.4\n%%EOF\n"; }

    fs::path notas;
};

// Invoice numbers are written as their last ten digits. Names containing ".." or a backslash are
// written as given but only warned about, and the test checks that nothing outside NOTAS was
// copied. A null date comes out as "00/00/0000" with an error. A directory at the destination
// makes the copy fail with a warning, but the row is still written.
TEST_F(NotaFiscalTest, PdfOfCommonAndServiceInvoices) {
    pdf("NTFS_0001.PDF");
    pdf("x.pdf");
    nota("000000000101", "COMUM", "NTFS_0001.PDF");  // found: copied
    nota("000000000102", "COMUM", "NTFS_0002.PDF");  // not found
    nota("000000000103", "NFS-e (ISS)", Value());    // no name, no verification code
    nota("000000000104", "COMUM", "..\\x.pdf");
    nota("000000000105", "COMUM", "NTFS/../x.pdf");
    nota("000000000106", "COMUM", "NTFS_0006.PDF", Value(), Value());  // no date
    // A folder where the copy of this PDF would go: the copy fails.
    pdf("NTFS_0007.PDF");
    // Creates a directory with the PDF's name in the output folder, so copying NTFS_0007.PDF there
    // cannot produce a regular file.
    fs::create_directories(run.outputFolder() / "NTFS_0007.PDF");
    nota("000000000107", "COMUM", "NTFS_0007.PDF");
    NOTA_FISCAL(run);
    EXPECT_EQ(colunas("NOTA_FISCAL.XML", {"NTFSC_Numero", "NTFSC_Modelo", "NTFSC_DataNota",
                                          "NTFSC_CodVerificacaoNFISS", "NTFSC_NomeArqPDF",
                                          "CG_Identificacao", "NTFSC_ValorNota"}),
              (Lines{"0000000101|1|10/05/2014||NTFS_0001.PDF|03.507.415/0001-44|150.00",
                     "0000000102|1|10/05/2014||NTFS_0002.PDF|03.507.415/0001-44|150.00",
                     "0000000103|2|10/05/2014|NÃO POSSUI||03.507.415/0001-44|150.00",
                     "0000000104|1|10/05/2014||..\\x.pdf|03.507.415/0001-44|150.00",
                     "0000000105|1|10/05/2014||NTFS/../x.pdf|03.507.415/0001-44|150.00",
                     "0000000106|1|00/00/0000||NTFS_0006.PDF|03.507.415/0001-44|150.00",
                     "0000000107|1|10/05/2014||NTFS_0007.PDF|03.507.415/0001-44|150.00"}));
    EXPECT_TRUE(fs::is_regular_file(run.outputFolder() / "NTFS_0001.PDF"));
    EXPECT_FALSE(fs::exists(run.outputFolder() / "x.pdf"));
    EXPECT_FALSE(fs::exists(notas.parent_path() / "x.pdf"));
    // Shared prefix of the layout-name warning, completed with the invoice number and ")" for
    // invoices 104 and 105.
    const std::string layout =
        "ADVERTENCIA|Nome do Arquivo PDF da Nota Fiscal não esta de acordo com o Layout do "
        "TCE-MT (Empenho/Nº da NF: 1/";
    EXPECT_EQ(
        mensagens(),
        (Lines{"ADVERTENCIA|Não foi encontrado no Caminho \"" + (notas / "NTFS_0002.PDF").string() +
                   "\" o Arquivo PDF da Nota Fiscal. (Empenho/Nº da NF: 1/000000000102)",
               "ADVERTENCIA|Arquivo PDF da Nota Fiscal não foi informado (Empenho/Nº da NF: "
               "1/000000000103)",
               layout + "000000000104)", layout + "000000000105)",
               "ERRO|Data da Nota Fiscal não pode ser vazia (Empenho n.º 1)",
               "ADVERTENCIA|Não foi possível copiar o Arquivo PDF da Nota Fiscal \"" +
                   (notas / "NTFS_0007.PDF").string() + "\" para \"" +
                   (run.outputFolder() / "NTFS_0007.PDF").string() +
                   "\". (Empenho/Nº da NF: 1/000000000107)"}));
}

// Both "NF-e (ICMS)" spellings are written as model 55. The PDF name is left empty even when one
// is stored, and the access key is written as stored. The invoice without a key logs an error
// pointing at the liquidation screen.
TEST_F(NotaFiscalTest, ElectronicInvoiceNeedsItsKeyAndNoPdf) {
    nota("000000000201", "NF-e (ICMS)", "NTFS_0201.PDF",
         "51140503507415000144550010000002011000002010");
    nota("000000000202", "NF-E (ICMS)", Value());
    NOTA_FISCAL(run);
    EXPECT_EQ(colunas("NOTA_FISCAL.XML", {"NTFSC_Modelo", "NTFSC_NumeroNFE", "NTFSC_NomeArqPDF"}),
              (Lines{"55|51140503507415000144550010000002011000002010|", "55||"}));
    EXPECT_EQ(mensagens(), (Lines{"ERRO|Numero da NF-e não pode ser vazio (Empenho n.º 1)"}));
    EXPECT_EQ(run.CdsLog.entries()[0].RESOLVER, "Módulo Contas > Liquidação ");
}

// Order 30 spans commitments 1 (with covenant 4) and 2 and accounts 10 and 12. Order 31 pays by
// cheque from account 10, and order 32 from the bankless account 11. The expected payment file
// shows one record per covenant of an order, so order 30 appears as 100.00 with the covenant and
// 50.25 without.
TEST_F(EmpenhoTest, PaymentsDocumentsAndTheLiquidationsTheySettle) {
    db.insert("CADCONV",
              {{"CONVENIO", "4"}, {"EMPRESA", 1}, {"NUMCONV", "15/2013"}, {"ANO", 2013}});
    // Account 12 belongs only to order 30's second share. The document file takes the first
    // account's bank columns, so none of account 12's data is expected in the output.
    db.insert("DESCON", {{"CONTA", "12"},
                         {"CONTAC", "7777-1"},
                         {"EMPRESA", 1},
                         {"BANCO", "104"},
                         {"AGENCIA", "0876"},
                         {"CLASSPI", 2},
                         {"BALCO", "31120000012"}});
    empenho(1, 1, 1, data(2014, 5, 2), {{"CONVENIO", "4"}});
    empenho(2, 2, 1, data(2014, 5, 2));
    liquidacao(1, 1, data(2014, 5, 5), 100000, "NF");
    liquidacao(2, 1, data(2014, 5, 5), 100000, "NF");
    // One payment order split over two commitments and two accounts, without a cheque: one
    // document numbered by the order, its value the exact sum, the first account's columns.
    pagamento(30, 1, 1, data(2014, 5, 9), 10000);
    pagamento(30, 2, 1, data(2014, 5, 9), 5025, "12");
    pagamento(31, 2, 1, data(2014, 5, 10), 7000, "10", "000123");  // a cheque
    pagamento(32, 2, 1, data(2014, 5, 10), 3000, "11");            // cash
    PAGAMENTO_EMPENHO(run);
    // One record per covenant of the payment.
    EXPECT_EQ(sorted(rows("PAGAMENTO_EMPENHO.XML")),
              (Lines{"000030/2014|09/05/2014|100.00|00000000015/2013|00000000000/2013",
                     "000030/2014|09/05/2014|50.25||", "000031/2014|10/05/2014|70.00||",
                     "000032/2014|10/05/2014|30.00||"}));
    run.TipoContaCorrente = "CONTAC";
    PAGAMENTO_EMPENHO_DOCUMENTO(run);
    // Order 30 becomes a single document numbered "30" with type 5 and value 150.25, the sum
    // 100.00 + 50.25. The cheque order uses the cheque number "000123" with type 1. The cash order
    // is "DINHEIRO", type 3, with null bank columns.
    EXPECT_EQ(sorted(rows("PAGAMENTO_EMPENHO_DOCUMENTO.XML")),
              (Lines{"000123|1|000031/2014|70.00|001|1234|5555-1|3||||",
                     "30|5|000030/2014|150.25|001|1234|5555-1|3||||",
                     "DINHEIRO|3|000032/2014|30.00|∅|∅|∅|∅|∅|∅|∅|∅"}));
    PAGAMENTO_EMPENHO_LIQUIDACAO(run);
    // One row per (commitment, liquidation, order) link: order 30 settles liquidation 1 of both
    // commitments, while 31 and 32 settle only commitment 2's.
    EXPECT_EQ(sorted(rows("PAGAMENTO_EMPENHO_LIQUIDACAO.XML")),
              (Lines{"01|001|000001/2014|000001/2014|000030/2014|",
                     "01|001|000002/2014|000001/2014|000030/2014|",
                     "01|001|000002/2014|000001/2014|000031/2014|",
                     "01|001|000002/2014|000001/2014|000032/2014|"}));
    EXPECT_TRUE(log().empty());
}

// Liquidation 2 cancels liquidation 1 by NUMSUBA, while liquidation 3 names none. Both are
// expected against liquidation 000001/2014 with positive values. The payment of order 40 is
// cancelled by order 41 through sub-commitment 2.
TEST_F(EmpenhoTest, CancellationsOfLiquidationsAndPayments) {
    empenho(1, 1, 1, data(2014, 4, 2));
    liquidacao(1, 1, data(2014, 4, 5), 100000, "NF");
    liquidacao(1, 2, data(2014, 5, 5), -20000, "NF", 1);
    liquidacao(1, 3, data(2014, 5, 6), -1000, "NF");
    // The helper always stores "Liquidação" as PRODU, so the null motive for liquidation 3 is set
    // here. The row is still written, with an empty motive and an error.
    db.conn().execute("UPDATE VIEWLIQ SET PRODU = NULL WHERE NUMSUB = 3");
    pagamento(40, 1, 1, data(2014, 4, 9), 80000);
    // The cancelling order 41 of the sub-commitment 2, which cancels sub-commitment 1.
    db.insert("DESSUB", {{"PKEMP", 1}, {"NUMSUB", 2}, {"NUMSUBA", 1}, {"NUMLIQ", 1}});
    db.insert("ORDPAG", {{"ORDPG", 41}, {"DTPAG", data(2014, 5, 20)}, {"PRODU", "Estorno"}});
    pagamento(41, 1, 2, data(2014, 5, 20), -30000);
    ANULACAO_LIQUIDACAO_EMPENHO(run);
    EXPECT_EQ(sorted(rows("ANULACAO_LIQUIDACAO_EMPENHO.XML")),
              (Lines{"01|001|000001/2014|000001/2014|000002/2014|05/05/2014|200.00|Liquidação",
                     "01|001|000001/2014|000001/2014|000003/2014|06/05/2014|10.00|"}));
    EXPECT_EQ(mensagens(), (Lines{"ERRO|Histórico da Anulação de Liquidação do Empenho não pode "
                                  "ser vazio (Empenho: 000001/2014, Liquidação de Anulação: "
                                  "000003/2014)"}));
    // The cancellation is written under order 40 with note number 41, dated by order 41's DTPAG
    // and valued 300.00. The expected motive is "ANULAÇÃO DE PAGAMENTO", not order 41's PRODU
    // "Estorno".
    ANULACAO_PAGAMENTO_EMPENHO(run);
    EXPECT_EQ(rows("ANULACAO_PAGAMENTO_EMPENHO.XML"),
              (Lines{"000040/2014|000041/2014|20/05/2014|300.00|ANULAÇÃO DE PAGAMENTO"}));
}

}  // namespace
}  // namespace aplicmt::accounting
