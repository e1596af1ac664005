/*
 * Tests the ten debt export files: their layouts, and how inscriptions, executions and write-offs
 * of active debt spread onto each level of their revenue code. It also covers the public-debt,
 * balance and movement files and the officials' debt balances. DividaTest seeds the database and
 * the court's revenue table for the city hall's May 2014 run. Each test inserts register rows
 * through the helpers, calls an exporter function on the shared run, and reads the written file
 * back with colunas and the log with log or mensagens. tipo switches the run to the initial load
 * or another month and must come before the exporter call it should affect.
 */
#include "export/procurement_assets/divida.h"

#include <gtest/gtest.h>

#include <set>

#include "data/funcoes.h"
#include "data/packet/writer.h"
#include "demo/court_tables.h"
#include "export/accounting/niveis_receita.h"
#include "export/engine/registry.h"
#include "tests/accounting/exporter_fixture.h"
#include "tests/support/demo_database.h"
#include "tests/support/temp_dir.h"

namespace aplicmt::procurement {
namespace {

using accounting::data;
using accounting::ExporterTest;
using accounting::valor;
using engine::GenerationType;
using Lines = std::vector<std::string>;

// Hint that closes each public-debt error line in the log; PublicDebtChecksByType appends it after
// the debt's code to build the expected entries.
const char* const kDicaDivida = "Menu Aplic > Lançamento Manual > 12-Divida Pública > Incrição";

// The debt files of the city hall (entity 1), May 2014 unless a test changes the run; files
// with errors are written too, to be read back.
class DividaTest : public ExporterTest {
  protected:
    DividaTest() {
        // The exporters still write a file when rows fail their checks, so the error tests can
        // read the faulty rows back.
        run.CheckFazComErros = true;
        // The court's revenue codes the cases reach, and the revenue accounts of the court's
        // chart that convert them.
        packet::Table receita({packet::Field::text("ESPRC_CODIGO", 16),
                               packet::Field::text("ESPRC_DESCRICAO", 100)});
        // Each code is a level some case expands to: 1112.02.00.00 reaches five of them, and
        // 1932.00.00.00 and 4110.01.00.00 four each.
        for (const char* c : {"1.0.0.0.00.00.00", "1.1.0.0.00.00.00", "1.1.1.0.00.00.00",
                              "1.1.1.2.00.00.00", "1.1.1.2.02.00.00", "1.9.0.0.00.00.00",
                              "1.9.3.0.00.00.00", "1.9.3.2.00.00.00", "4.0.0.0.00.00.00",
                              "4.1.0.0.00.00.00", "4.1.1.0.00.00.00", "4.1.1.0.01.00.00"})
            receita.append({c, "Receita"});
        // Saved into the run's PathAplic folder under the court table's file name.
        packet::savePacket(receita, std::filesystem::path(run.PathAplic) /
                                        "ESPECIFICACAO_RECEITA.xml");
        // Chart accounts in the eleven-digit form, twelve of them, listed in the same order as the
        // revenue codes above.
        for (const char* c : {"41000000000", "41100000000", "41110000000", "41112000000",
                              "41112020000", "41900000000", "41930000000", "41932000000",
                              "44000000000", "44100000000", "44110000000", "44110010000"})
            db.insert("CONPLA_TCE", {{"BALCO", c}});
        // Supplier 7 is the debtor of every case; its CNPJ 11222333000181 comes out formatted as
        // 11.222.333/0001-81 in CG_Identificacao.
        db.insert("DESFOR", {{"CODIF", 7}, {"NOME", "Devedor"}, {"INSMF", "11222333000181"}});
    }

    // A tax inscription of reference year 2013, with tipo defaulting to kind 1 and empresa to the
    // city hall. Amounts go through valor in centavos, so 12550 is written as 125.50.
    void inscricaoTributaria(int codigo, Value quando, const char* codre, int64_t centavos,
                             const char* tipo = "1", int empresa = 1) {
        db.insert("TCEMT_INSCDIVTRIB", {{"CODIGO", codigo},
                                        {"DATAINSCRICAO", quando},
                                        {"ANOREF", "2013"},
                                        {"CODRE", codre},
                                        {"TIPO", tipo},
                                        {"VALOR", valor(centavos)},
                                        {"EMPRESA", empresa}});
    }
    // A non-tax inscription of 100000 centavos with a TCE process and description. devedor is the
    // supplier code; an empty Value leaves the debtor out, which NonTaxDebtWithoutDebtor relies
    // on.
    void inscricaoNaoTributaria(int codigo, Value quando, const char* codre, Value devedor) {
        db.insert("TCEMT_INSCDIVNTRIB", {{"CODIGO", codigo},
                                         {"DATAINSCRICAO", quando},
                                         {"ANOREF", "2013"},
                                         {"CODRE", codre},
                                         {"VALOR", valor(100000)},
                                         {"EMPRESA", 1},
                                         {"PROCESSOTCE", "123456/2013"},
                                         {"DESCRICAO", "Ressarcimento"},
                                         {"CODIF", devedor}});
    }
    // A write-off dated 15 May 2014 in the table named, tied to inscription by CODINSC. It carries
    // 1500 centavos of charges and law 1310 of 2014 unless lei is given; principal is in centavos.
    void baixa(const char* tabela, int codigo, int inscricao, const char* modalidade,
               int64_t principal, Value lei = Value(1310)) {
        db.insert(tabela, {{"CODIGO", codigo},
                           {"MODALIDADE", modalidade},
                           {"DTBAIXA", data(2014, 5, 15)},
                           {"VLRPRINCIPAL", valor(principal)},
                           {"VLRENCARGOS", valor(1500)},
                           {"MOTIVO", "Remissão"},
                           {"LEI_NUMERO", lei},
                           {"ANOLEI", "2014"},
                           {"CODINSC", inscricao}});
    }
    // A law number of the register for one entity.
    void lei(int numero, int empresa) {
        // Approval date is fixed at 1 March 2010. Registering one number for two entities lets
        // WriteOffsCarryLawReasonAndChargesByModality check that a write-off row is not doubled by
        // the law lookup.
        db.insert("TCEMT_LEI",
                  {{"EMPRESA", empresa}, {"LEI_NUMERO", numero}, {"DATAAPROVACAO", data(2010, 3, 1)}});
    }
};

// Each expected string lists the file's fields in order as name:type:size, so a reordered, renamed
// or resized field fails here before any data test runs.
TEST_F(DividaTest, LayoutsOfTheTenFiles) {
    using accounting::layoutText;
    EXPECT_EQ(layoutText("BAIXA_DIV_ATIVA_NAO_TRIBUT.XML"),
              "IDVATN_AnoInscricao:string:4 IDVATN_MesInscricao:string:2 "
              "IDVATN_AnoReferencia:string:4 ESPRC_Codigo:string:16 BXDVATN_Data:string:10 "
              "CG_Identificacao:string:20 IDVATN_NumSequencial:i4:0 "
              "BXDVATN_ModalidadeBaixa:i4:0 BXDVATN_ValorPrincipal:string:17 "
              "BXDVATN_ValorEncargos:string:17 LEI_Numero:string:10 BXDVATN_Motivo:string:120");
    EXPECT_EQ(layoutText("BAIXA_DIV_ATIVA_TRIBUT.XML"),
              "IDVAT_AnoInscricao:string:4 IDVAT_MesInscricao:string:2 "
              "IDVAT_AnoReferencia:string:4 ESPRC_Codigo:string:16 IDVAT_TipoInscricao:string:1 "
              "BXDVAT_ModalidadeBaixa:i4:0 BXDVAT_MesReferencia:string:2 BXDVAT_Data:string:10 "
              "BXDVAT_NumSequencial:i4:0 BXDVAT_ValorPrincipal:string:17 "
              "BXDVAT_ValorEncargos:string:17 LEI_Numero:string:10 BXDVAT_Motivo:string:120");
    EXPECT_EQ(layoutText("DIVIDA_PUBLICA.XML"),
              "DVPB_NumSequencial:i4:0 LEI_Numero:string:10 DVPB_Data:string:10 "
              "TDVPB_Codigo:i4:0 TDVPB_Outro:string:50 DVPB_NumDocumento:string:20 "
              "TMO_Codigo:string:1 DVPB_ValorAutorizadoLei:string:17 "
              "DVPB_ValorContratado:string:17 DVPB_QtdeParcela:i4:0 DVPB_ValorParcela:string:17 "
              "DVPB_DataPrimeiraParcela:string:10 BCO_Codigo:string:3 CG_Identificacao:string:20 "
              "DVPB_ContratoTitulo:string:1 CONT_Numero:string:16 CONT_NumAditivo:string:16 "
              "CONT_Tipo:i4:0 TIT_NumInicial:i4:0 DVPB_SeqInscricao:i4:0");
    EXPECT_EQ(layoutText("DIVIDA_PUBLICA_SALDO.XML"),
              "DVPB_NumSequencial:i4:0 DVPBS_Saldo:string:17 DVPBS_QtdeParcelasRestantes:i4:0");
    EXPECT_EQ(layoutText("EXECUCAO_DIV_ATIVA_NAO_TRIBUT.XML"),
              "IDVATN_AnoInscricao:string:4 IDVATN_MesInscricao:string:2 "
              "IDVATN_AnoReferencia:string:4 ESPRC_Codigo:string:16 CG_Identificacao:string:20 "
              "EDANT_NumProtocolo:string:16 IDVATN_NumSequencial:i4:0 EDANT_Data:string:10 "
              "EDANT_Situacao:string:1 EDANT_Valor:string:17");
    EXPECT_EQ(layoutText("EXECUCAO_DIV_ATIVA_TRIBUTARIA.XML"),
              "IDVAT_AnoInscricao:string:4 IDVAT_MesInscricao:string:2 "
              "IDVAT_AnoReferencia:string:4 ESPRC_Codigo:string:16 IDVAT_TipoInscricao:string:1 "
              "CG_Identificacao:string:20 EDAT_NumProtocolo:string:16 EDAT_Data:string:10 "
              "EDAT_Situacao:string:1 EDAT_Valor:string:17");
    EXPECT_EQ(layoutText("INSCRICAO_DIV_ATIVA_NAO_TRIBUT.XML"),
              "IDVATN_AnoInscricao:string:4 IDVATN_MesInscricao:string:2 "
              "IDVATN_AnoReferencia:string:4 ESPRC_Codigo:string:16 CG_Identificacao:string:20 "
              "IDVATN_NumSequencial:i4:0 IDVATN_Valor:string:17 IDVATN_NumProcessoTCE:string:14 "
              "IDVATN_Descricao:string:100");
    EXPECT_EQ(layoutText("INSCRICAO_DIV_ATIVA_TRIBUT.XML"),
              "IDVAT_AnoInscricao:string:4 IDVAT_MesInscricao:string:2 "
              "IDVAT_AnoReferencia:string:4 ESPRC_Codigo:string:16 IDVAT_TipoInscricao:string:1 "
              "IDVAT_Valor:string:17");
    EXPECT_EQ(layoutText("MOVIMENTO_DIVIDA_PUBLICA.XML"),
              "DVPB_NumSequencial:i4:0 MDVPB_Data:string:10 MDVPB_Tipo:i4:0 "
              "MDVPB_NumSequencial:i4:0 MDVPB_Valor:string:17 MDVPB_NumParcela:i4:0 "
              "MDVPB_DataVencimento:string:10 ORG_Codigo:string:2 UNOR_Codigo:string:3 "
              "EMP_Numero:string:11");
    EXPECT_EQ(layoutText("RESPONSAVEL_SALDO_DIVIDA.XML"),
              "RESP_IdentificResponsavel:string:20 TRESP_Codigo:string:2 RESPPA_Tipo:string:1 "
              "RESPPA_Data:string:10 ORG_Codigo:string:2 RSD_NumSequencial:i4:0 "
              "RSD_DataSaldo:string:10 RSD_DescricaoOrigemDivida:string:256 RSD_Valor:string:17");
}

// In May, inscriptions 2 and 3 share month, kind and code and add 10000 + 2550 to 125.50 on each
// of the five levels of 1112.02.00.00. Inscription 1 gives 500.00 on four levels, for nine rows in
// all.
TEST_F(DividaTest, EachLevelOfAnInscriptionOnceAndOfAWriteOffWhereItDiffers) {
    // A fourth digit 0: level 4 would repeat level 5's code.
    inscricaoTributaria(1, data(2014, 5, 6), "4110.01.00.00", 50000);
    // Two inscriptions of one month, kind and code are summed.
    inscricaoTributaria(2, data(2014, 5, 7), "1112.02.00.00", 10000);
    inscricaoTributaria(3, data(2014, 5, 8), "1112.02.00.00", 2550);
    // December 2013 falls before the exercise, so the monthly file leaves it out and only the
    // initial load below writes it.
    inscricaoTributaria(4, data(2013, 12, 20), "1112.02.00.00", 99900);
    INSCRICAO_DIV_ATIVA_TRIBUT(run);
    // sorted makes the comparison independent of the order in which the exporter writes its rows.
    EXPECT_EQ(accounting::sorted(colunas("INSCRICAO_DIV_ATIVA_TRIBUT.XML",
                                         {"IDVAT_MesInscricao", "ESPRC_Codigo", "IDVAT_Valor"})),
              (Lines{"05|1.0.0.0.00.00.00|125.50", "05|1.1.0.0.00.00.00|125.50",
                     "05|1.1.1.0.00.00.00|125.50", "05|1.1.1.2.00.00.00|125.50",
                     "05|1.1.1.2.02.00.00|125.50", "05|4.0.0.0.00.00.00|500.00",
                     "05|4.1.0.0.00.00.00|500.00", "05|4.1.1.0.00.00.00|500.00",
                     "05|4.1.1.0.01.00.00|500.00"}));

    // A write-off of a debt under 1112.02.00.00: its five codes, each once.
    baixa("TCEMT_BXDIVTRIB", 9, 4, "4", 30000);
    // Write-off 9 belongs to inscription 4, the December one, yet it is reported on its
    // inscription's code levels with 30000 centavos as 300.00.
    BAIXA_DIV_ATIVA_TRIBUT(run);
    EXPECT_EQ(accounting::sorted(colunas("BAIXA_DIV_ATIVA_TRIBUT.XML",
                                         {"ESPRC_Codigo", "BXDVAT_ValorPrincipal"})),
              (Lines{"1.0.0.0.00.00.00|300.00", "1.1.0.0.00.00.00|300.00",
                     "1.1.1.0.00.00.00|300.00", "1.1.1.2.00.00.00|300.00",
                     "1.1.1.2.02.00.00|300.00"}));
    // The streamed front() is evaluated only when the expectation fails, and then shows the first
    // message.
    EXPECT_TRUE(mensagens().empty()) << mensagens().front();

    // The initial load: the inscriptions before the exercise.
    tipo(GenerationType::CargaInicial);
    // Only inscription 4 predates 2014, so the load holds its five levels at 999.00, with the most
    // detailed level as the last row.
    INSCRICAO_DIV_ATIVA_TRIBUT(run);
    EXPECT_EQ(colunas("INSCRICAO_DIV_ATIVA_TRIBUT.XML", {"IDVAT_AnoInscricao", "IDVAT_MesInscricao",
                                                         "ESPRC_Codigo", "IDVAT_Valor"})
                  .back(),
              "2013|12|1.1.1.2.02.00.00|999.00");
    // Without a column list every row is returned; these are the five levels of inscription 4.
    EXPECT_EQ(colunas("INSCRICAO_DIV_ATIVA_TRIBUT.XML").size(), 5u);
}

TEST_F(DividaTest, ExecutionsOfTheMonthOrEveryOneInTheInitialLoad) {
    // Both inscriptions are from 2012, so only the execution dates decide what each run writes.
    inscricaoTributaria(1, data(2012, 3, 1), "1112.02.00.00", 50000);
    inscricaoNaoTributaria(2, data(2012, 3, 1), "1932.00.00.00", Value(7));
    // Three executions of each kind: August 2012, May 2014 and March 2014. Only code 2 falls in
    // the run's May.
    for (auto [codigo, quando] : {std::pair{1, data(2012, 8, 1)}, {2, data(2014, 5, 20)},
                                  {3, data(2014, 3, 2)}}) {
        // Tax executions name the debtor through CODIF 7. The non-tax ones below carry no CODIF,
        // yet they show supplier 7's CNPJ, which only inscription 2's debtor supplies.
        db.insert("TCEMT_EXECDIVTRIB", {{"CODIGO", codigo},
                                        {"CODINSC", 1},
                                        {"CODIF", 7},
                                        {"NUMPROTOC", "P" + std::to_string(codigo)},
                                        {"DATAEXEC", quando},
                                        {"SITUACAO", "1"},
                                        {"VALOREXEC", valor(10000)}});
        db.insert("TCEMT_EXECDIVNTRIB", {{"CODIGO", codigo},
                                         {"CODINSC", 2},
                                         {"NUMPROTOC", "N" + std::to_string(codigo)},
                                         {"DATAEXEC", quando},
                                         {"SITUACAO", "2"},
                                         {"VALOREXEC", valor(20000)}});
    }
    // Columns of the tax file to compare; the date and the 100.00 show which execution was taken.
    const std::vector<std::string> tributaria = {"ESPRC_Codigo", "CG_Identificacao",
                                                 "EDAT_NumProtocolo", "EDAT_Data", "EDAT_Valor"};
    EXECUCAO_DIV_ATIVA_TRIBUTARIA(run);
    EXECUCAO_DIV_ATIVA_NAO_TRIBUT(run);
    // Execution P2 of 20 May, 10000 centavos, appears once on each of the five levels of
    // 1112.02.00.00.
    EXPECT_EQ(colunas("EXECUCAO_DIV_ATIVA_TRIBUTARIA.XML", tributaria),
              (Lines{"1.0.0.0.00.00.00|11.222.333/0001-81|P2|20/05/2014|100.00",
                     "1.1.0.0.00.00.00|11.222.333/0001-81|P2|20/05/2014|100.00",
                     "1.1.1.0.00.00.00|11.222.333/0001-81|P2|20/05/2014|100.00",
                     "1.1.1.2.00.00.00|11.222.333/0001-81|P2|20/05/2014|100.00",
                     "1.1.1.2.02.00.00|11.222.333/0001-81|P2|20/05/2014|100.00"}));
    // 1932.00.00.00: 1000, 1900, 1930 and the code itself.
    EXPECT_EQ(colunas("EXECUCAO_DIV_ATIVA_NAO_TRIBUT.XML",
                      {"ESPRC_Codigo", "CG_Identificacao", "IDVATN_NumSequencial", "EDANT_Valor"}),
              (Lines{"1.0.0.0.00.00.00|11.222.333/0001-81|2|200.00",
                     "1.9.0.0.00.00.00|11.222.333/0001-81|2|200.00",
                     "1.9.3.0.00.00.00|11.222.333/0001-81|2|200.00",
                     "1.9.3.2.00.00.00|11.222.333/0001-81|2|200.00"}));

    // In the initial load every execution is written, whatever its date, including May's P2.
    tipo(GenerationType::CargaInicial);
    EXECUCAO_DIV_ATIVA_TRIBUTARIA(run);
    EXECUCAO_DIV_ATIVA_NAO_TRIBUT(run);
    Lines protocolos;
    // Only the most detailed level is kept, so each execution appears once.
    for (const std::string& l : colunas("EXECUCAO_DIV_ATIVA_TRIBUTARIA.XML",
                                        {"ESPRC_Codigo", "EDAT_NumProtocolo"}))
        if (l.starts_with("1.1.1.2.02")) protocolos.push_back(l);
    EXPECT_EQ(accounting::sorted(protocolos),
              (Lines{"1.1.1.2.02.00.00|P1", "1.1.1.2.02.00.00|P2", "1.1.1.2.02.00.00|P3"}));
    // Three executions times the four levels of 1932.00.00.00 give twelve rows.
    EXPECT_EQ(colunas("EXECUCAO_DIV_ATIVA_NAO_TRIBUT.XML").size(), 12u);
    EXPECT_TRUE(mensagens().empty()) << mensagens().front();
}

TEST_F(DividaTest, WriteOffsCarryLawReasonAndChargesByModality) {
    // Both inscriptions predate the exercise; their write-offs of May 2014 are still reported.
    inscricaoTributaria(1, data(2013, 5, 1), "1112.02.00.00", 50000);
    inscricaoNaoTributaria(2, data(2013, 5, 1), "1932.00.00.00", Value(7));
    // The law number is stored for the chamber as well: no write-off counts twice.
    lei(1310, 1);
    lei(1310, 2);
    // Each case holds the modality stored, then the law, charges and motive the files should carry
    // for it; an empty string stands for an empty field.
    struct Caso {
        const char* modalidade;
        const char* lei, *encargos, *motivo;
    };
    // Only modality 4 keeps the 15.00 of charges. Modalities 1, 2 and 3 carry the law as
    // 01310/2014: the number padded to five digits, a slash and the law year. Modality 7 and those
    // three carry the motive; 5, empty and 12 carry none of them.
    const Caso casos[] = {
        {"4", "", "15.00", ""},
        {"7", "", "", "Remissão"},
        {"1", "01310/2014", "", "Remissão"},
        {"2", "01310/2014", "", "Remissão"},
        {"3 ", "01310/2014", "", "Remissão"},
        {"5", "", "", ""},
        // Neither an empty modality nor one that only holds an allowed one is one of them.
        {"", "", "", ""},
        {"12", "", "", ""},
    };
    // Write-off codes run from 1, and principal is 100 centavos per code, so case 3 writes 3.00.
    int codigo = 0;
    for (const Caso& c : casos) {
        ++codigo;
        // The same cases go into both kinds, tied to inscription 1 or 2 respectively.
        baixa("TCEMT_BXDIVTRIB", codigo, 1, c.modalidade, 100 * codigo);
        baixa("TCEMT_BXDIVNTRIB", codigo, 2, c.modalidade, 100 * codigo);
    }
    BAIXA_DIV_ATIVA_TRIBUT(run);
    BAIXA_DIV_ATIVA_NAO_TRIBUT(run);
    Lines tributaria, naoTributaria;
    // Only rows of the most detailed code are kept. The 16-character code and its separator, 17
    // characters, are cut off.
    for (const std::string& l :
         colunas("BAIXA_DIV_ATIVA_TRIBUT.XML",
                 {"ESPRC_Codigo", "BXDVAT_NumSequencial", "BXDVAT_ModalidadeBaixa",
                  "BXDVAT_ValorPrincipal", "BXDVAT_ValorEncargos", "LEI_Numero", "BXDVAT_Motivo"}))
        if (l.starts_with("1.1.1.2.02.00.00|")) tributaria.push_back(l.substr(17));
    for (const std::string& l : colunas("BAIXA_DIV_ATIVA_NAO_TRIBUT.XML",
                                        {"ESPRC_Codigo", "BXDVATN_ModalidadeBaixa",
                                         "BXDVATN_ValorPrincipal", "BXDVATN_ValorEncargos",
                                         "LEI_Numero", "BXDVATN_Motivo", "CG_Identificacao"}))
        if (l.starts_with("1.9.3.2.00.00.00|")) naoTributaria.push_back(l.substr(17));
    Lines esperadoTributaria, esperadoNaoTributaria;
    codigo = 0;
    for (const Caso& c : casos) {
        ++codigo;
        // The trailing blank of "3 " is trimmed, since the file holds the modality without it.
        const std::string m = Trim(c.modalidade);
        const std::string principal = std::to_string(codigo) + ".00";
        const std::string resto = std::string(c.encargos) + "|" + c.lei + "|" + c.motivo;
        // The tax file writes 0 for an empty modality and numbers each row with its write-off
        // code; the non-tax file leaves an empty modality empty.
        esperadoTributaria.push_back(std::to_string(codigo) + "|" + (m.empty() ? "0" : m) + "|" +
                                     principal + "|" + resto);
        // Non-tax rows end with the debtor's CNPJ, taken from inscription 2.
        esperadoNaoTributaria.push_back(m + "|" + principal + "|" + resto + "|11.222.333/0001-81");
    }
    EXPECT_EQ(accounting::sorted(tributaria), accounting::sorted(esperadoTributaria));
    EXPECT_EQ(accounting::sorted(naoTributaria), accounting::sorted(esperadoNaoTributaria));
    EXPECT_TRUE(mensagens().empty()) << mensagens().front();
}

TEST_F(DividaTest, NonTaxDebtWithoutDebtor) {
    // With no debtor, the inscription is still written on its four levels, and the error names
    // register code 3.
    inscricaoNaoTributaria(3, data(2014, 5, 2), "1932.00.00.00", Value());
    // A write-off of that inscription inherits the missing debtor.
    baixa("TCEMT_BXDIVNTRIB", 1, 3, "4", 1000);
    INSCRICAO_DIV_ATIVA_NAO_TRIBUT(run);
    EXPECT_EQ(log().front(),
              "ERRO|1|Código do Devedor não pode ser vazio (Código Cadastro:3)|Módulo TCE - MT > "
              "Lançamento Manual > Dívida Ativa > NÃO Tributária");
    EXPECT_EQ(colunas("INSCRICAO_DIV_ATIVA_NAO_TRIBUT.XML").size(), 4u);
    // The log is cleared so the next check sees only the write-off run's entries.
    run.CdsLog.clear();
    BAIXA_DIV_ATIVA_NAO_TRIBUT(run);
    // Each of its four rows has the error; the log keeps a description once.
    EXPECT_EQ(log(), (Lines{"ERRO|1|Código do Devedpr não pode ser vazio|Módulo TCE - MT > "
                            "Lançamento Manual > Dívida Ativa > NÃO Tributária > Aba Lançamento "
                            "de Baixa "}));
    // The identification is empty, and the sequence is the inscription's code, 3, on each of the
    // four levels.
    EXPECT_EQ(colunas("BAIXA_DIV_ATIVA_NAO_TRIBUT.XML", {"CG_Identificacao", "IDVATN_NumSequencial"}),
              (Lines{"|3", "|3", "|3", "|3"}));
}

// A public debt of the case: the columns the register stores beside the defaults, the errors
// of its row, and its columns as written from LEI_Numero to DVPB_SeqInscricao.
struct Divida {
    int codigo;
    // Column and value pairs applied by UPDATE after the default row is inserted, so they override
    // the defaults.
    std::vector<testing::Col> mais;
    // Descriptions expected in the log for this row, in order; empty for a row that passes.
    std::vector<const char*> erros;
    // Thirteen fields joined by |, in the order the test selects them.
    const char* escrito;
};

TEST_F(DividaTest, PublicDebtChecksByType) {
    // Law 1100 is registered for the city hall, and the expected log holds only the listed errors.
    lei(1100, 1);
    // Contract types 05, AB and 0: one inside the range 1...21, one not a number and one outside
    // it.
    db.insert("CONTRATOS", {{"CODIGO", "9001"}, {"EMPRESA", 1}, {"ANO", 2013}, {"TIPOCO", "05"}});
    db.insert("CONTRATOS", {{"CODIGO", "9002"}, {"EMPRESA", 1}, {"ANO", 2013}, {"TIPOCO", "AB"}});
    db.insert("CONTRATOS", {{"CODIGO", "9003"}, {"EMPRESA", 1}, {"ANO", 2013}, {"TIPOCO", "0"}});
    const char* const semNumero =
        "O Numero do Contrato da Divida Pública não pode ser vazio quando DVPB_ContratoTitulo for "
        "igual a 1";
    const char* const tipoVazio =
        "O conteúdo do campo \"CONT_Tipo\" (\"\") não pertence ao intervalo de valores válidos "
        "(\"1...21\")";
    // By default a loan (01) under law 1100 of 2010, authorised 1,000,000.00, document CT-1,
    // bank 001, first title number 77, inscribed in May 2014.
    const Divida dividas[] = {
        {1, {}, {}, "01100/2010|1|1000000.00||CT-1|001|||||||"},
        // A court order: no law, no authorised value, its sequence; its creditor.
        {2, {{"TIPO", "11"}, {"CODIF", 7}, {"SEQPRECATORIO", 4}}, {},
         "|11|||CT-1||11.222.333/0001-81||||||4"},
        // "1", typed without its zero, is a loan and not a court order.
        {3, {{"TIPO", "1"}}, {}, "01100/2010|1|1000000.00||CT-1|001|||||||"},
        {4, {{"TIPO", "99"}}, {"A Identificação do Tipo de Divida Pública não pode ser vazio"},
         "01100/2010|99|1000000.00||||||||||"},
        {5, {{"TIPO", "99"}, {"OUTRO_TIPO", "Confissão"}}, {},
         "01100/2010|99|1000000.00|Confissão|||||||||"},
        {6, {{"VALORAUTORIZADO", valor(0)}}, {"O Valor Autorizado por Lei não foi Informado"},
         "01100/2010|1|0.00||CT-1|001|||||||"},
        {7, {{"BANCO", "0"}}, {"O Código do Banco não foi Informado"},
         "01100/2010|1|1000000.00||CT-1|0|||||||"},
        {8, {{"TIPO", "02"}}, {"A Identificação da Empresa (CNPJ/CPF) não foi Informado"},
         "01100/2010|2|1000000.00||||||||||"},
        {9, {{"CONTRATOTITULO", "1"}, {"CONTRATO", "9001"}}, {},
         "01100/2010|1|1000000.00||CT-1|001||1|00000009001/2013|00000000000/2013|5||"},
        {10, {{"CONTRATOTITULO", "1"}}, {semNumero, tipoVazio},
         "01100/2010|1|1000000.00||CT-1|001||1||00000000000/2014|||"},
        {11, {{"CONTRATOTITULO", "1"}, {"CONTRATO", "9002"}},
         {"O conteúdo do campo \"CONT_Tipo\" (\"AB\") não pertence ao intervalo de valores "
          "válidos (\"1...21\")"},
         "01100/2010|1|1000000.00||CT-1|001||1|00000009002/2013|00000000000/2013|||"},
        {12, {{"CONTRATOTITULO", "1"}, {"CONTRATO", "9003"}}, {tipoVazio},
         "01100/2010|1|1000000.00||CT-1|001||1|00000009003/2013|00000000000/2013|||"},
        // A title carries its first number; the flag "0" is no flag.
        {13, {{"CONTRATOTITULO", "2"}}, {}, "01100/2010|1|1000000.00||CT-1|001||2||||77|"},
        {14, {{"CONTRATOTITULO", "0"}}, {}, "01100/2010|1|1000000.00||CT-1|001|||||||"},
    };
    // Each case starts from the same loan row and then gets its own columns, so a case lists only
    // what it changes.
    for (const Divida& d : dividas) {
        db.insert("TCEMT_DIVIDAPUBLICA", {{"CODIGO", d.codigo},
                                          {"LEI", "1100"},
                                          {"DTLEI", data(2010, 3, 1)},
                                          {"TIPO", "01"},
                                          {"NUMDOCUMENTO", "CT-1"},
                                          {"TIPOMOEDA", "1"},
                                          {"VALORAUTORIZADO", valor(100000000)},
                                          {"VALORCONTRATADO", valor(90000000)},
                                          {"QTDPARCELA", 120},
                                          {"VALORPARCELA", valor(750000)},
                                          {"DTPRIMEIRAPARCELA", data(2014, 6, 10)},
                                          {"BANCO", "001"},
                                          {"NUMINICIAL", 77},
                                          {"EMPRESA", 1},
                                          {"DATAINSC", data(2014, 5, 5)}});
        // The column names come from the cases' own table, so they are joined into the statement
        // and only the values are bound.
        for (const auto& c : d.mais)
            db.conn().execute(std::string("UPDATE TCEMT_DIVIDAPUBLICA SET ") + c.name +
                                  " = ? WHERE CODIGO = ?",
                              {c.value, Value(d.codigo)});
    }
    // April's debt is not the month's.
    db.insert("TCEMT_DIVIDAPUBLICA",
              {{"CODIGO", 99}, {"TIPO", "01"}, {"EMPRESA", 1}, {"DATAINSC", data(2014, 4, 30)}});
    // The April debt, code 99, lies outside May and appears neither among the rows nor in the log.
    DIVIDA_PUBLICA(run);
    // Columns in the order of each case's escrito, with the debt sequence in front.
    const Lines escritas =
        colunas("DIVIDA_PUBLICA.XML",
                {"DVPB_NumSequencial", "LEI_Numero", "TDVPB_Codigo", "DVPB_ValorAutorizadoLei",
                 "TDVPB_Outro", "DVPB_NumDocumento", "BCO_Codigo", "CG_Identificacao",
                 "DVPB_ContratoTitulo", "CONT_Numero", "CONT_NumAditivo", "CONT_Tipo",
                 "TIT_NumInicial", "DVPB_SeqInscricao"});
    Lines esperadas, erros;
    // An error carries the row's position in the file, i + 1, then the description, the debt code
    // and the hint. Case 10 therefore expects two entries for row 10.
    for (size_t i = 0; i < std::size(dividas); ++i) {
        const Divida& d = dividas[i];
        esperadas.push_back(std::to_string(d.codigo) + "|" + d.escrito);
        for (const char* e : d.erros)
            erros.push_back("ERRO|" + std::to_string(i + 1) + "|" + e + ". Código: \"" +
                            std::to_string(d.codigo) + "\"|" + kDicaDivida);
    }
    // The rows come out in code order, matching the order of the cases.
    EXPECT_EQ(escritas, esperadas);
    EXPECT_EQ(log(), erros);
}

TEST_F(DividaTest, TheLatestBalanceBeforeTheExercise) {
    // Two debts inscribed in 2011, both of the city hall.
    for (int codigo : {1, 2})
        db.insert("TCEMT_DIVIDAPUBLICA", {{"CODIGO", codigo},
                                          {"TIPO", "01"},
                                          {"EMPRESA", 1},
                                          {"DATAINSC", data(2011, 3, 1)}});
    auto saldo = [&](int divida, Value quando, int64_t centavos, int parcelas) {
        db.insert("TCEMT_DIVIDASALDO", {{"CODDIVIDA", divida},
                                        {"DATAREF", quando},
                                        {"VALOR", valor(centavos)},
                                        {"QTDPARCELA", parcelas}});
    };
    // Debt 1's latest balance before 2014 is the one of 31 December 2013: 80000000 centavos,
    // written as 800000.00, with 88 instalments. The March 2014 one is inside the exercise and is
    // skipped.
    saldo(1, data(2012, 12, 31), 90000000, 100);
    saldo(1, data(2013, 12, 31), 80000000, 88);
    saldo(1, data(2014, 3, 31), 77000000, 85);
    // Debt 2 has only its 2012 balance, so that one is written: 50000.00 and 10 instalments.
    saldo(2, data(2012, 12, 31), 5000000, 10);
    tipo(GenerationType::CargaInicial);
    DIVIDA_PUBLICA_SALDO(run);
    EXPECT_EQ(colunas("DIVIDA_PUBLICA_SALDO.XML"),
              (Lines{"1|800000.00|88", "2|50000.00|10"}));
}

// Adds the budget slots that place commitments in an organ and unit, plus helpers for commitment,
// liquidation and payment rows.
class MovimentoTest : public DividaTest {
  protected:
    MovimentoTest() {
        // Slot 10 has unit 001 and slot 11 unit 02, which the file writes as 002.
        db.insert("DESDIS", {{"FICHA", 10}, {"EMPRESA", 1}, {"ORGAO", "03"}, {"UNIDADE", "001"}});
        db.insert("DESDIS", {{"FICHA", 11}, {"EMPRESA", 1}, {"ORGAO", "03"}, {"UNIDADE", "02"}});
    }
    // A commitment of 10 January 2014 of kind OR paying public debt divida, empty for none.
    // Element 71 is reported, and the first test shows element 39 is not.
    void empenho(int pk, int nempg, int ficha, Value divida, const char* elemento = "71") {
        db.insert("DESPES", {{"PKEMP", pk},
                             {"NEMPG", nempg},
                             {"FICHA", ficha},
                             {"DATAE", data(2014, 1, 10)},
                             {"TPEM", "OR"},
                             {"ELEMENTO", elemento},
                             {"TCEMT_DIVIDA", divida}});
    }
    // A liquidation of the commitment, due on 10 May 2014; a negative value is a reversal.
    void liquidacao(int pk, int numsub, Value quando, int64_t centavos) {
        db.insert("VIEWLIQ", {{"PKEMP", pk},
                              {"NUMSUB", numsub},
                              {"DATAE", quando},
                              {"VADEM", valor(centavos)},
                              {"VENCI", data(2014, 5, 10)}});
    }
    // A payment in two rows: the sub-commitment with its debt instalment, and the payment entry
    // with date and value. A negative value is a reversal.
    void pagamento(int pk, int numsub, Value parcela, Value quando, int64_t centavos) {
        db.insert("DESSUB", {{"PKEMP", pk}, {"NUMSUB", numsub}, {"NUMLIQ", 1},
                             {"PARCELA_DIVIDA", parcela}});
        db.insert("RATEIO_PAGAMENTO",
                  {{"PKEMP", pk}, {"NUMSUB", numsub}, {"DTLAN", quando}, {"VALOR", valor(centavos)}});
    }
};

TEST_F(MovimentoTest, LiquidationsPaymentsAndTheirReversalsOfTheMonth) {
    // Commitment 12 on slot 10 pays debt 3.
    empenho(1, 12, 10, Value(3));
    liquidacao(1, 1, data(2014, 5, 8), 750000);
    // A liquidation reversed the same day, and last December's, carried over.
    liquidacao(1, 2, data(2014, 5, 8), -50000);
    // Liquidations of 2013 are outside May 2014; neither is written in May.
    liquidacao(1, 3, data(2013, 5, 8), 10000);
    liquidacao(1, 4, data(2013, 12, 20), 20000);
    // The instalment of May paid in two parts of one day, and a payment reversed.
    pagamento(1, 1, Value("5"), data(2014, 5, 10), 500000);
    pagamento(1, 2, Value("5"), data(2014, 5, 10), 250000);
    pagamento(1, 3, Value("5"), data(2014, 5, 12), -1000);
    // Another element pays no debt.
    empenho(2, 13, 10, Value(3), "39");
    liquidacao(2, 1, data(2014, 5, 8), 99900);
    MOVIMENTO_DIVIDA_PUBLICA(run);
    // Liquidation of 8 May is type 6 for 7500.00, and its reversal type 8 shows a positive 500.00.
    // The two payments of 10 May are summed into one type 4 row of 7500.00 for instalment 5, with
    // organ 03, unit 001 and commitment 12 written as 000012/2014. The reversed payment is type 10
    // for 10.00; the sequence runs 1 to 4.
    EXPECT_EQ(colunas("MOVIMENTO_DIVIDA_PUBLICA.XML"),
              (Lines{"3|08/05/2014|6|1|7500.00|||||", "3|08/05/2014|8|2|500.00|||||",
                     "3|10/05/2014|4|3|7500.00|5|10/05/2014|03|001|000012/2014",
                     "3|12/05/2014|10|4|10.00|||||"}));
    EXPECT_TRUE(mensagens().empty()) << mensagens().front();

    // December holds only last year's liquidation: nothing of this exercise's December.
    tipo(GenerationType::Mensal, "12");
    run.CkReg = true;
    MOVIMENTO_DIVIDA_PUBLICA(run);
    EXPECT_TRUE(colunas("MOVIMENTO_DIVIDA_PUBLICA.XML").empty());
}

TEST_F(MovimentoTest, AnInstalmentThatIsNoNumberIsReportedAndTheRunGoesOn) {
    // Commitment 12 on slot 11 pays debt 3; commitment 14 on slot 10 names no debt.
    empenho(1, 12, 11, Value(3));
    empenho(2, 14, 10, Value());
    liquidacao(1, 1, data(2014, 5, 2), 10000);
    liquidacao(2, 1, data(2014, 5, 2), 10000);
    // Instalment 1A is not a number, and commitment 14's payment has none; both payment rows are
    // still written with the instalment empty.
    pagamento(1, 1, Value("1A"), data(2014, 5, 3), 10000);
    pagamento(2, 1, Value(), data(2014, 5, 4), 10000);
    MOVIMENTO_DIVIDA_PUBLICA(run);
    // A missing debt is written as 0. Payment rows take unit 002 or 001 from their slots and the
    // commitment as number/2014.
    EXPECT_EQ(colunas("MOVIMENTO_DIVIDA_PUBLICA.XML", {"DVPB_NumSequencial", "MDVPB_Tipo",
                                                       "MDVPB_NumParcela", "UNOR_Codigo",
                                                       "EMP_Numero"}),
              (Lines{"0|6|||", "3|6|||", "3|4||002|000012/2014", "0|4||001|000014/2014"}));
    // A liquidation names no commitment in its hint.
    EXPECT_EQ(log(),
              (Lines{"ERRO|1|Número da Divida não pode ser vazio|Entre no Módulo Contas > "
                     "Empenho > e altere o Empenho: ",
                     "ERRO|3|O conteúdo do campo \"MDVPB_NumParcela\" (\"1A\") não é um número "
                     "inteiro|Entre no Módulo Contas > Parcela > e altere a Parcela do Empenho: 12",
                     "ERRO|4|Número da Parcela da Divida não pode ser vazio|Entre no Módulo Contas "
                     "> Parcela > e altere a Parcela do Empenho: 14"}));
    // Row 4's debt is missing too: the log holds that description once already.
    EXPECT_EQ(run.CdsLog.ErroIgnorado, 1);
}

TEST_F(DividaTest, OfficialsDebtBalancesOfTheMonthWhateverTheEntity) {
    // Official 0877, written padded to ten digits as 0000000877.
    db.insert("TCEMT_RESP", {{"PESS_MATRICULA", "0877"}, {"TIPO", "1 - SERVIDOR"}});
    db.insert("TCEMT_RESPATIV", {{"CODIGO", 1},
                                 {"PESS_MATRICULA", "0877"},
                                 {"TIPO_RESP", "06"},
                                 {"TIPO_ATIV", "1"},
                                 {"DATA_REF", data(2014, 5, 5)},
                                 {"ORG_CODIGO", "03"},
                                 {"ORDENADOR", "NÃO"}});
    // Two balances of activity 1: 31 May inside the month and 30 April outside it; only May's is
    // written.
    for (auto [codigo, quando] : {std::pair{1, data(2014, 5, 31)}, {2, data(2014, 4, 30)}})
        db.insert("TCEMT_RESPDIV", {{"CODIGO", codigo},
                                    {"CODATIV", 1},
                                    {"DATASALDO", quando},
                                    {"ORIGEM_DIVIDA", "Financiamento imobiliário"},
                                    {"VALOR", valor(8765432)}});
    // Entity 2 is not the city hall, and the balance is still written; none of these register rows
    // names an entity.
    run.Entidade = "2";
    RESPONSAVEL_SALDO_DIVIDA(run);
    // 8765432 centavos come out as 87654.32; the date 05/05/2014, type 06 and organ 03 are the
    // activity's.
    EXPECT_EQ(colunas("RESPONSAVEL_SALDO_DIVIDA.XML"),
              (Lines{"0000000877|06|1|05/05/2014|03|1|31/05/2014|Financiamento "
                     "imobiliário|87654.32"}));
    EXPECT_TRUE(mensagens().empty()) << mensagens().front();
}

// The demo municipality: May's debt files of the city hall have rows and only warn (a debt under a
// law the register lacks); June's rows make the checks speak.
TEST(DividaDemo, MayWarnsAndJuneHoldsTheFaults) {
    testing::TempDir dir;
    // The demo database is built in a temporary folder, and the court tables of 2014 go into its
    // aplic folder.
    const fb::ConnectParams params = testing::demoDatabase(dir / "demo.fdb");
    BaseDados dados(params, params);
    RecordingInteraction ui;
    engine::ExportRun run(dados, ui);
    run.Ano = "2014";
    run.Entidade = "1";
    run.PastaPrograma = dir.path();
    run.Caminho = (dir / "saida").string();
    run.PathAplic = (dir / "aplic").string();
    run.CheckFazComErros = true;
    run.CkReg = true;
    demo::writeCourtTables(2014, dir / "aplic");
    // Each exporter with the warning expected in May and one error expected in June; an empty text
    // skips that check.
    struct Caso {
        engine::Exporter exportador;
        const char* aviso;  // May's warning, empty for none
        const char* erro;   // an error of June
    };
    const Caso casos[] = {
        {BAIXA_DIV_ATIVA_NAO_TRIBUT, "", "Código do Devedpr não pode ser vazio"},
        {BAIXA_DIV_ATIVA_TRIBUT, "", ""},
        {DIVIDA_PUBLICA, "Lei não esta cadastrada na tabela de Leis (Lei: '1299')",
         "A Identificação do Tipo de Divida Pública não pode ser vazio. Código: \"5\""},
        {EXECUCAO_DIV_ATIVA_NAO_TRIBUT, "", ""},
        {EXECUCAO_DIV_ATIVA_TRIBUTARIA, "", ""},
        {INSCRICAO_DIV_ATIVA_NAO_TRIBUT, "", "Código do Devedor não pode ser vazio (Código Cadastro:13)"},
        {INSCRICAO_DIV_ATIVA_TRIBUT, "",
         "ADVERTÊNCIA: Cód. Receita \"1.9.9.0.99.00.00\"  não foi encontrado na tabela de "
         "ESPECIFICACAO_RECEITA do sistema APLIC."},
        {MOVIMENTO_DIVIDA_PUBLICA, "", "Número da Parcela da Divida não pode ser vazio"},
        {RESPONSAVEL_SALDO_DIVIDA, "", ""},
    };
    // Both months use the same run: monthly folder, every monthly file enabled, and caches cleared
    // before the month's first exporter.
    for (const char* mes : {"05", "06"}) {
        run.TipoPasta = "MENSAL";
        run.Mes = mes;
        run.Pasta = std::string("MENSAL ") + mes + "\\";
        run.CheckXML.fill(engine::GenerationType::Mensal, true);
        run.clearCaches();
        for (const Caso& c : casos) {
            // Clearing the log before each exporter makes the sets below hold only that exporter's
            // entries.
            run.CdsLog.clear();
            c.exportador(run);
            // Failures are labelled with the month and run.ArqXML.
            SCOPED_TRACE(std::string(mes) + " " + run.ArqXML);
            std::set<std::string> avisos, erros;
            for (const auto& e : run.CdsLog.entries())
                (e.STATUS == "ERRO" ? erros : avisos).insert(e.DESCRICAO);
            if (std::string(mes) == "05") {
                // In May each exporter must write rows, log no error and give only its listed
                // warning, if it has one.
                EXPECT_GT(run.LstArqs().back().registros, 0);
                EXPECT_EQ(erros, std::set<std::string>{});
                EXPECT_EQ(avisos, *c.aviso ? std::set<std::string>{c.aviso} : std::set<std::string>{});
            } else if (*c.erro) {
                // In June only the listed error is checked, and it must appear once; other entries
                // are allowed.
                EXPECT_EQ(erros.count(c.erro), 1u) << ::testing::PrintToString(erros);
            }
        }
    }
}

TEST(NiveisReceita, InitialLoadExecutionsHaveAValidWhereOnEveryLevel) {
    accounting::ConsultaNiveis c;
    // One parameter and no extra conditions, with the write-off expansion over the column B.CODRE.
    c.niveis("SELECT {codigo} FROM T B{where}", "B.CODRE", accounting::Expansao::Baixa,
             {Value(1)}, {});
    // The built query binds seven parameters from the one given.
    EXPECT_EQ(c.params.size(), 7u);
    // With no extra conditions, no part may produce a WHERE followed directly by AND.
    EXPECT_EQ(c.sql.find("WHERE AND"), std::string::npos);
    // The query ends with the part that selects the trimmed code itself, with its {where} left
    // empty.
    EXPECT_TRUE(c.sql.ends_with("SELECT TRIM(TRAILING FROM B.CODRE) FROM T B")) << c.sql;
    accounting::ConsultaNiveis m;
    // With one condition and no parameters, that same last part gains WHERE B.X = ?.
    m.niveis("SELECT {codigo} FROM T B{where}", "B.CODRE", accounting::Expansao::Baixa, {},
             {"B.X = ?"});
    EXPECT_TRUE(m.sql.ends_with("SELECT TRIM(TRAILING FROM B.CODRE) FROM T B WHERE B.X = ?")) << m.sql;
}

}  // namespace
}  // namespace aplicmt::procurement
