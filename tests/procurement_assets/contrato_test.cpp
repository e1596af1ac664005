/*
 * Exercises the contract exporters: the field layouts of the eight files, CONTRATO's rows and
 * messages and its check against a hand-written outer-join query, and then the contracted parties,
 * certificates, apostilles, budget lines, stoppages, publications and follow-up reports.
 * ContratoTest seeds two suppliers, builds May 2014 contracts with `contrato`, overriding columns
 * through `mais`, and adds amendments with `aditivo`. Tests call an exporter on the shared `run`
 * and compare chosen columns and the messages. contratoReferencia hands `escreveCONTRATO` its own
 * query, so comparaComReferencia can set the two outputs side by side. AcompanhamentoTest adds an
 * INI file and a NOTAS folder for the report PDFs.
 */
#include "export/procurement_assets/contrato.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/config.h"
#include "data/ini_file.h"
#include "export/accounting/exportador.h"
#include "tests/accounting/exporter_fixture.h"
#include "tests/support/reference_check.h"

namespace aplicmt::procurement {
namespace {

namespace fs = std::filesystem;
using accounting::ExporterTest;
using accounting::layoutText;
using engine::GenerationType;
using Lines = std::vector<std::string>;

// Wraps a calendar date as a Value for the inserts.
Value data(int y, int m, int d) {
    return Value(Date{y, m, d});
}

// Expected as the RESOLVER hint when the missing responsible name comes from the contract itself.
const char* const kDica = "Módulo Contas > Cadastros Auxiliares > 12 - Contratos";

// CONTRATO by its query with outer joins: every contract joined to its amendments (which the
// period reads) and to the covenants of the same number. Kept to check the exporter against,
// byte for byte.
void contratoReferencia(ExportRun& run) {
    // Only the query differs from the exporter: selecaoCONTRATO supplies the common select and
    // fills params, and escreveCONTRATO writes the rows.
    escreveCONTRATO(run, [](ExportRun& r) {
        fb::Params params;
        std::string sql = selecaoCONTRATO(r, params);
        // The year is read from CADCLI inside the query, so both periods compare against the
        // exercise stored in the database.
        const std::string exercicio = "(SELECT CADCLI.MEXER FROM CADCLI)";
        // Each call appends the reference month to params and returns a condition with one
        // placeholder. The calls must therefore come in the order in which their placeholders
        // appear in the final SQL, amendments first and then the signing date.
        const auto noMes = [&](const std::string& c) {
            params.push_back(accounting::mesReferencia(r));
            return "(EXTRACT(MONTH FROM " + c + ") = ? AND EXTRACT(YEAR FROM " + c +
                   ") = " + exercicio + ")";
        };
        // The initial load joins no amendments. It takes contracts signed by the exercise's year
        // and still valid in it, with one row for each covenant carrying the contract's number, or
        // one row with no covenant.
        if (r.TipoPasta == "CARGA INICIAL") {
            sql +=
                " LEFT JOIN CADCONV CV ON CV.NUMERO = CT.CODIGO WHERE EXTRACT(YEAR FROM "
                "CT.DTASSI) <= " +
                exercicio + " AND EXTRACT(YEAR FROM CT.VIGENF) >= " + exercicio;
        } else {
            // The amendments inscribed in the month, each a row.
            sql +=
                " LEFT JOIN CADCONV CV ON CV.NUMERO = CT.CODIGO LEFT JOIN CONTRATOSADITAMENTO "
                "CAD ON CAD.CONTRATO = CT.CODIGO AND " +
                noMes("CAD.DATAINSC");
            // The OR lets a contract signed in an earlier month appear through an amendment
            // inscribed in this one. Because the month condition sits in the join, a contract with
            // two such amendments yields two rows.
            sql += " WHERE " + noMes("CT.DTASSI") + " OR CAD.CONTRATO IS NOT NULL";
        }
        r.SQL(sql, true, params);
    });
}

// The contract files of May 2014, city hall (entity 1); files with errors are written too.
class ContratoTest : public ExporterTest {
  protected:
    ContratoTest() {
        // Contracts with errors are still written, so the tests can check rows and messages
        // together.
        run.CheckFazComErros = true;
        // Supplier 1's CNPJ is the contracted party, shown as 03.507.415/0001-44. Supplier 2's
        // document equals the default CPFLEG, which shows as 529.982.247-25 in CG_Identificacao.
        db.insert("DESFOR",
                  {{"CODIF", 1}, {"NOME", "Comercial Cuiabá Ltda"}, {"INSMF", "03507415000144"}});
        // The overseer of the contracts is a registered person.
        db.insert("DESFOR", {{"CODIF", 2}, {"NOME", "Ana Fiscal"}, {"INSMF", "52998224725"}});
    }

    // A contract of the city hall signed on 10/05/2014 with supplier 1, valid to the end of
    // the year; `mais` changes or adds columns.
    void contrato(const char* codigo, std::initializer_list<testing::Col> mais = {}) {
        // The defaults are supplier 1, type 01, signed and valid from 10/05/2014 to 31/12/2014,
        // and a value of 12,500.00, given as 1250000 at scale 2.
        db.insert("CONTRATOS", {{"CODIGO", codigo},
                                {"EMPRESA", 1},
                                {"ANO", 2014},
                                {"TIPOCO", "01"},
                                {"DTASSI", data(2014, 5, 10)},
                                {"VIGENI", data(2014, 5, 10)},
                                {"VIGENF", data(2014, 12, 31)},
                                {"OBJETI", "Fornecimento de merenda escolar"},
                                {"RESPON", "Carlos Procurador"},
                                {"CPFLEG", "52998224725"},
                                {"VALCON", Value(Decimal{1250000, 2})},
                                {"CODIF", 1}});
        // Each override is an UPDATE run after the insert, so it can replace a default with null
        // as well as set a column the insert leaves out. The column name is pasted into the SQL,
        // while the values are bound.
        for (const auto& c : mais)
            db.conn().execute(
                std::string("UPDATE CONTRATOS SET ") + c.name + " = ? WHERE CODIGO = ?",
                {c.value, Value(codigo)});
    }
    // An amendment closing at the end of the year, inscribed on its launch date.
    void aditivo(const char* contrato, const char* termo, const char* tipo, Value lancado,
                 Value publicado = Value()) {
        // DATAINSC is set to the launch date, so the month an amendment is launched is also the
        // month it is inscribed and sent.
        db.insert("CONTRATOSADITAMENTO", {{"CONTRATO", contrato},
                                          {"TERMO", termo},
                                          {"TIPOHIST", tipo},
                                          {"DTLAN", lancado},
                                          {"DATAENCERRAMENTO", data(2014, 12, 31)},
                                          {"DATAINSC", lancado},
                                          {"DTPUBLICACAO", publicado}});
    }

    // The shape that mensagens() gives a missing-PDF warning: kind and text, with no count.
    static std::string pdfAusente(const std::string& nome) {
        return "ADVERTENCIA|Indicativo: Crie ou altere Arquivo " + nome +
               " confome solicitado pelo Aplic";
    }
};

TEST(ContratoLayouts, FieldsOfEveryFile) {
    // Every file starts with the same three key fields. Each field is written as name:type:size,
    // with size 0 for the i4 fields.
    const std::string chave = "CONT_Numero:string:16 CONT_NumAditivo:string:16 CONT_Tipo:i4:0 ";
    const std::pair<const char*, std::string> files[] = {
        {"CONTRATADO.XML", chave + "CG_Identificacao:string:20"},
        {"CONTRATADO_CERTIDAO.XML",
         chave + "CG_Identificacao:string:20 CCERT_Numero:string:25 TCERT_Codigo:string:2 "
                 "CCERT_DataEmissao:string:10 CCERT_DataValidade:string:10"},
        {"CONTRATO.XML",
         chave + "CONT_Natureza:string:1 CONT_DataAssinatura:string:10 "
                 "CONT_DataVencimento:string:10 CONT_Objetivo:string:255 "
                 "CONT_NomeRespJuridico:string:50 CONT_NumOAB:string:10 CONT_PercCaucao:string:6 "
                 "TMO_Codigo:string:1 CONT_Valor:string:17 CONV_Numero:string:16 "
                 "CONV_NumAditivo:string:16 PLIC_Numero:string:16 MLIC_Codigo:string:2 "
                 "CONT_NomeArqPDF:string:21 CONT_NomeArqPDFFundamento:string:21 "
                 "CONC_Numero:string:16 CONC_Tipo:i4:0 CG_Identificacao:string:20"},
        {"CONTRATO_APOSTILAMENTO.XML",
         chave + "CONTA_Numero:string:16 CONTA_Data:string:10 CONTA_NomeArqPDF:string:2 "
                 "CONTA_Valor:string:17"},
        {"CONTRATO_DOTACAO.XML",
         chave + "ORG_Codigo:string:2 UNOR_Codigo:string:3 FN_Codigo:string:2 "
                 "SFN_Codigo:string:3 PRG_Codigo:string:4 PRAT_Numero:string:5 "
                 "CTEC_Codigo:string:1 NDESP_Codigo:string:1 MDAP_Codigo:string:2 "
                 "ELDE_Codigo:string:2 SELDE_Codigo:string:2 CONTD_NaturezaValor:string:1 "
                 "CONTD_Valor:string:17 DRIDS_Codigo:string:1 DRGRP_Codigo:string:1 "
                 "DRESP_Codigo:string:2 DESTREC_CODIGO:string:6"},
        {"PARALISACAO_RESCISAO_CONTRATO.XML",
         chave + "PRCONT_Data:string:10 PRCONT_Tipo:string:1 PRCONT_Motivo:string:120 "
                 "PRCONT_Prazo:string:10"},
        {"PUBLICACAO_CONTRATO.XML",
         chave + "PCONT_Data:string:10 PCONT_Tipo:string:1 PCONT_VeicComunicacao:string:255 "
                 "PCONT_NomeArqPDF:string:22"},
        {"CONTRATO_ACOMPANHAMENTO.XML",
         chave + "CONTAC_DataRelatorio:string:10 CONTAC_NomeArqPDF:string:23"},
    };
    // layoutText gives the fields in order, so a reordered, renamed or resized field fails here.
    for (const auto& [file, fields] : files) EXPECT_EQ(layoutText(file), fields) << file;
}

TEST_F(ContratoTest, ContractByNatureOpinionProcurementAndCovenant) {
    // A pregão whose opinion a lawyer signed ("o" as typed), and a tender whose opinion has
    // no name.
    db.insert("CADLIC", {{"NUMLIC", 1},
                         {"PROCLIC", "000012/14"},
                         {"PARECERRESP", "Dra. Helena Prado"},
                         {"PARECERRESPTPDOC", " o"},
                         {"PARECERRESPDOC", "OAB/MT 12.345"}});
    // Procurement 2 has no opinion name, so contract 0005/14 gets an empty responsible, an OAB
    // number of 0000000000, and the responsible-name error with the procurement's hint.
    db.insert("CADLIC", {{"NUMLIC", 2}, {"ESPECIETCE", "05"}, {"PARECERRESPTPDOC", "O"}});
    db.insert("CADLICITACAO", {{"NLICITACAO", 7}, {"NUMLIC", 1}, {"LICITACAO", "12/2014"}});
    db.insert("CADLICITACAO", {{"NLICITACAO", 8}, {"NUMLIC", 2}});
    db.insert("CADCONV", {{"CONVENIO", "5"},
                          {"NUMERO", "0001/14"},
                          {"NUMCONV", "27/2013"},
                          {"ANO", 2013},
                          {"DTVENC", data(2014, 12, 31)}});
    // Contract 0001/14 reaches procurement 1 through NUMLIC 7 and CADLICITACAO. Its opinion
    // document "OAB/MT 12.345" yields 0000012345, procurement 12/2014 yields 00000000012/2014, and
    // covenant 27/2013 yields 00000000027/2013.
    contrato("0001/14", {{"NUMLIC", 7},
                         {"PROCLIC", "000012/14"},
                         {"NUMLICMOD", "0001214"},
                         {"MODALI", "PREGÃO PRESENCIAL - REGISTRO DE PREÇOS"}});
    // Amendments inscribed in May of contracts signed before: of value (2) and of another
    // kind (5), neither with a due date; the legal basis decides the modality first.
    contrato("0002/13", {{"ANO", 2013},
                         {"DTASSI", data(2013, 3, 1)},
                         {"VIGENF", Value()},
                         {"FLEGAL", "DISPENSA - Art. 24"}});
    // The amendment's nature is the number before the dash, so "2 - Valor" gives natureza 2. Both
    // PDF columns of the amendment row take the contract's name.
    aditivo("0002/13", "00002/14", "2 - Valor", data(2014, 5, 2));
    contrato("0003/13", {{"ANO", 2013},
                         {"DTASSI", data(2013, 3, 1)},
                         {"VIGENF", Value()},
                         {"FLEGAL", "INEXIGIBILIDADE"},
                         {"MODALI", "MAT / SERV - CONVITE"},
                         {"RESPON", Value()},
                         {"CPFLEG", Value()}});
    // Contract 0003/13 lacks both the responsible's name and CPFLEG, which gives two errors and an
    // empty CG_Identificacao.
    aditivo("0003/13", "00007/14", "5 - Outro", data(2014, 5, 6));
    // No due date, no object; an overseer not among the suppliers: the contract's responsible.
    contrato("0004/14", {{"VIGENF", Value()},
                         {"OBJETI", Value()},
                         {"MODALI", "OBRA TOMADA"},
                         {"CPFLEG", "11111111111"}});
    contrato("0005/14", {{"NUMLIC", 8}});
    // Another month, another entity.
    contrato("0006/14", {{"DTASSI", data(2014, 6, 2)}});
    contrato("0007/14", {{"EMPRESA", 2}});
    // Five rows result, because 0006/14, signed in June, and 0007/14, of entity 2, are left out.
    // The amendment rows of 0002/13 and 0003/13 leave the due date empty without an error, while
    // 0004/14, lacking VIGENF, gets 00/00/0000 and an error.
    CONTRATO(run);
    const std::vector<std::string> nomes = {"CONT_Numero",
                                            "CONT_NumAditivo",
                                            "CONT_Tipo",
                                            "CONT_Natureza",
                                            "CONT_DataVencimento",
                                            "CONT_NomeRespJuridico",
                                            "CONT_NumOAB",
                                            "CONV_Numero",
                                            "CONV_NumAditivo",
                                            "PLIC_Numero",
                                            "MLIC_Codigo",
                                            "CONT_NomeArqPDF",
                                            "CONT_NomeArqPDFFundamento",
                                            "CG_Identificacao"};
    EXPECT_EQ(
        colunas("CONTRATO.XML", nomes),
        (Lines{"00000000001/2014|00000000000/2014|1|1|31/12/2014|Dra. Helena Prado|0000012345|"
               "00000000027/2013|00000000000/2013|00000000012/2014|12|CONT_201405_00001.PDF||"
               "529.982.247-25",
               "00000000002/2013|00000000002/2014|1|2||Ana Fiscal|||||08|"
               "CONT_201405_00002.PDF|CONT_201405_00002.PDF|529.982.247-25",
               "00000000003/2013|00000000007/2014|1|5|||||||09|CONT_201405_00003.PDF|"
               "CONT_201405_00003.PDF|",
               "00000000004/2014|00000000000/2014|1|1|00/00/0000|Carlos Procurador|||||04|"
               "CONT_201405_00004.PDF||111.111.111-11",
               "00000000005/2014|00000000000/2014|1|1|31/12/2014||0000000000||||05|"
               "CONT_201405_00005.PDF||529.982.247-25"}));
    const std::string juridico = "ERRO|Nome do Responsável Juridico do Contrato não pode ser vazio";
    EXPECT_EQ(
        mensagens(),
        (Lines{pdfAusente("CONT_201405_00001.PDF"), pdfAusente("CONT_201405_00002.PDF"),
               juridico + " (Contrato: 00000000003/2013)", pdfAusente("CONT_201405_00003.PDF"),
               "ERRO|CPF/CNPJ do responsável pela fiscalização do contrato não foi "
               "informado. - Contrato n.º 00000000003/2013",
               "ERRO|Data de Vencimento do Contrato não pode ser vazia (Contrato: "
               "00000000004/2014)",
               "ERRO|Objetivo do Contrato não pode ser vazio (Contrato: 00000000004/2014)",
               pdfAusente("CONT_201405_00004.PDF"), juridico + " (Contrato: 00000000005/2014)",
               pdfAusente("CONT_201405_00005.PDF")}));
    // The amendments' second PDF warnings repeat their first.
    EXPECT_EQ(run.CdsLog.ErroIgnorado, 2);
    // The name's hint follows where the name comes from.
    EXPECT_EQ(run.CdsLog.entries()[2].RESOLVER, kDica);
    // Entry 8 is contract 0005/14's missing name, which comes from its procurement's opinion, so
    // the hint points at the opinion tab.
    EXPECT_EQ(run.CdsLog.entries()[8].RESOLVER,
              "Módulo Compras > 04 - Licitações > 04.01 - Abrir Licitação por Solicitação > Aba "
              "Parecer");

    // With the procurement's own numbering, the contract's NUMLICMOD; the PDFs in the folder.
    db.script("UPDATE CADCLI SET TCEMT_NUMLIC = 'M';");
    fs::create_directories(run.outputFolder());
    // The PDF is written in lower case and still counts as present, so the first missing-PDF
    // warning is now contract 2's.
    std::ofstream(run.outputFolder() / "cont_201405_00001.pdf") << "%PDF";
    run.CdsLog.clear();
    CONTRATO(run);
    // Sixteen characters, the width of PLIC_Numero in the layout.
    EXPECT_EQ(colunas("CONTRATO.XML", {"PLIC_Numero"}).front(), "0000000000122014");
    EXPECT_EQ(mensagens().front(), pdfAusente("CONT_201405_00002.PDF"));
}

TEST_F(ContratoTest, CovenantsAndAmendmentsAsTheOuterJoinsGiveThem) {
    // Two covenants carry contract 0001/14's number, one of them with an amendment in force
    // closing on its due date; one covenant has no number, one a number no contract has.
    db.insert("CADCONV", {{"CONVENIO", "5"},
                          {"NUMERO", "0001/14"},
                          {"NUMCONV", "27/2013"},
                          {"ANO", 2013},
                          {"DTVENC", data(2014, 12, 31)}});
    // Covenant 5's amendment adds no row: contract 0001/14 has exactly one row for each of its two
    // covenants.
    db.insert("CADCONVADITAMENTO", {{"CONVENIO", "5"},
                                    {"TERMO", "00003/14"},
                                    {"DTLAN", data(2014, 4, 1)},
                                    {"DATAENCERRAMENTO", data(2014, 12, 31)},
                                    {"VALOR", Value(Decimal{5000, 2})}});
    db.insert("CADCONV",
              {{"CONVENIO", "6"}, {"NUMERO", "0001/14"}, {"NUMCONV", "31/2014"}, {"ANO", 2014}});
    db.insert("CADCONV",
              {{"CONVENIO", "7"}, {"NUMERO", "0003/13"}, {"NUMCONV", "4/2013"}, {"ANO", 2013}});
    // Covenant 8 has no NUMERO and covenant 9 has a number that no contract carries, so neither
    // reaches a row.
    db.insert("CADCONV", {{"CONVENIO", "8"}, {"NUMCONV", "8/2014"}, {"ANO", 2014}});
    db.insert("CADCONV",
              {{"CONVENIO", "9"}, {"NUMERO", "9999/99"}, {"NUMCONV", "9/2014"}, {"ANO", 2014}});
    db.insert("CADCONV",
              {{"CONVENIO", "10"}, {"NUMERO", "0005/14"}, {"NUMCONV", "10/2014"}, {"ANO", 2014}});
    contrato("0001/14");
    contrato("0002/14");
    // Signed before the exercise: two amendments, one inscribed in May; one in March only.
    const std::initializer_list<testing::Col> antes = {
        {"ANO", 2013}, {"DTASSI", data(2013, 3, 1)}, {"VIGENF", data(2015, 3, 1)}};
    contrato("0003/13", antes);
    aditivo("0003/13", "00001/14", "3 - Prazo", data(2014, 3, 3));
    aditivo("0003/13", "00002/14", "4 - Valor e prazo", data(2014, 5, 6));
    // 0003/13 appears once, under the amendment inscribed in May (00002/14). 0004/13, whose only
    // amendment is from March, does not appear at all.
    contrato("0004/13", antes);
    aditivo("0004/13", "00001/14", "3 - Prazo", data(2014, 3, 3));
    // Another entity's, with a covenant; another month's.
    contrato("0005/14", {{"EMPRESA", 2}});
    contrato("0006/14", {{"DTASSI", data(2014, 6, 2)}});
    // Entidade "0" takes every entity, so 0005/14 of entity 2 is present with covenant 10/2014.
    run.Entidade = "0";
    CONTRATO(run);
    EXPECT_EQ(colunas("CONTRATO.XML", {"CONT_Numero", "CONT_NumAditivo", "CONV_Numero"}),
              (Lines{"00000000001/2014|00000000000/2014|00000000027/2013",
                     "00000000001/2014|00000000000/2014|00000000031/2014",
                     "00000000002/2014|00000000000/2014|",
                     "00000000003/2013|00000000002/2014|00000000004/2013",
                     "00000000005/2014|00000000000/2014|00000000010/2014"}));
    // Each period writes into its own folder under comparados, named by run.Mes, so the two
    // periods' outputs stay apart.
    for (const GenerationType t : {GenerationType::Mensal, GenerationType::CargaInicial}) {
        SCOPED_TRACE(std::string(engine::tipoPasta(t)));
        tipo(t);
        testing::comparaComReferencia(run, db.dir().path() / "comparados" / run.Mes, "CONTRATO.XML",
                                      CONTRATO, contratoReferencia);
    }
}

// The due date is the closing of the amendment the contract's amendment number names: the
// latest in force in the month by year and month (January for the initial load), not any whose
// months enclose the month.
TEST_F(ContratoTest, DueDateOfTheAmendmentInForce) {
    auto prazo = [&](const char* contrato, const char* termo, Value lancado, Value fim,
                     Value inscrito) {
        db.insert("CONTRATOSADITAMENTO", {{"CONTRATO", contrato},
                                          {"TERMO", termo},
                                          {"TIPOHIST", "3 - Prazo"},
                                          {"DTLAN", lancado},
                                          {"DATAENCERRAMENTO", fim},
                                          {"DATAINSC", inscrito}});
    };
    // Two amendments in force in January: of January 2013 to December 2015, and the later one.
    contrato("0001/13",
             {{"ANO", 2013}, {"DTASSI", data(2013, 3, 1)}, {"VIGENF", data(2016, 3, 1)}});
    // Both amendments of 0001/13 are in force in January 2014. The later launched, 00002/14, sets
    // the due date to 30/11/2014, even though 00001/13 closes later.
    prazo("0001/13", "00001/13", data(2013, 1, 10), data(2015, 12, 31), data(2013, 1, 10));
    prazo("0001/13", "00002/14", data(2014, 1, 2), data(2014, 11, 30), data(2014, 1, 2));
    // Signed in May; its only amendment, of February to October 2015 (months that enclose
    // May), is not in force in May 2014.
    contrato("0002/14", {{"VIGENF", data(2014, 12, 31)}});
    // 0002/14's amendment of 2015 is not in force in the period, so the contract's own VIGENF of
    // 31/12/2014 stands.
    prazo("0002/14", "00001/15", data(2015, 2, 1), data(2015, 10, 31), data(2015, 2, 1));
    tipo(GenerationType::CargaInicial);
    CONTRATO(run);
    EXPECT_EQ(colunas("CONTRATO.XML", {"CONT_Numero", "CONT_NumAditivo", "CONT_DataVencimento"}),
              (Lines{"00000000001/2013|00000000002/2014|30/11/2014",
                     "00000000002/2014|00000000000/2014|31/12/2014"}));
    // In May, 0001/13 has no amendment inscribed and was signed in 2013, so it drops out.
    tipo(GenerationType::Mensal, "05");
    CONTRATO(run);
    EXPECT_EQ(colunas("CONTRATO.XML", {"CONT_Numero", "CONT_NumAditivo", "CONT_DataVencimento"}),
              (Lines{"00000000002/2014|00000000000/2014|31/12/2014"}));
}

// Every amendment inscribed in the month is sent with its own number and nature, the one
// superseded in its own month too; an amendment of another month is not.
TEST_F(ContratoTest, EachAmendmentInscribedInTheMonthUnderItsOwnNumber) {
    contrato("0001/13",
             {{"ANO", 2013}, {"DTASSI", data(2013, 3, 1)}, {"VIGENF", data(2015, 3, 1)}});
    aditivo("0001/13", "00001/14", "3 - Prazo", data(2014, 5, 5));
    aditivo("0001/13", "00002/14", "2 - Valor", data(2014, 5, 20));
    // The April amendment is not May's and gives no row.
    aditivo("0001/13", "00003/14", "2 - Valor", data(2014, 4, 2));
    // CONTRATO_DOTACAO repeats this budget line under each of the month's amendment numbers.
    db.insert("CONTRATOS_DOTACAO", {{"CONTRATO", "0001/13"},
                                    {"FICHA", 1},
                                    {"CODLO", "0002001"},
                                    {"CFPRO", "04.122.0002.2001"},
                                    {"CATEC", "3.3.90.39.00"},
                                    {"VALOR", Value(Decimal{100000, 2})}});
    const Lines esperadas = {"00000000001/2013|00000000001/2014|3",
                             "00000000001/2013|00000000002/2014|2"};
    CONTRATO(run);
    EXPECT_EQ(colunas("CONTRATO.XML", {"CONT_Numero", "CONT_NumAditivo", "CONT_Natureza"}),
              esperadas);
    // The outer-join reference agrees with the exporter on the two amendment rows.
    testing::comparaComReferencia(run, db.dir().path() / "comparados", "CONTRATO.XML", CONTRATO,
                                  contratoReferencia);
    CONTRATADO(run);
    EXPECT_EQ(colunas("CONTRATADO.XML", {"CONT_Numero", "CONT_NumAditivo"}),
              (Lines{"00000000001/2013|00000000001/2014", "00000000001/2013|00000000002/2014"}));
    CONTRATO_DOTACAO(run);
    EXPECT_EQ(colunas("CONTRATO_DOTACAO.XML", {"CONT_Numero", "CONT_NumAditivo"}),
              (Lines{"00000000001/2013|00000000001/2014", "00000000001/2013|00000000002/2014"}));
}

// An accounting database that keeps the covenant's due date as a TIMESTAMP: the covenant
// rows and the rows of nulls beside them still make one set.
TEST_F(ContratoTest, CovenantDueDateKeptAsATimestamp) {
    db.script("ALTER TABLE CADCONV ALTER COLUMN DTVENC TYPE TIMESTAMP;");
    // The bound Timestamp carries a time of day, 17:30, so the stored due date is not a bare date.
    db.conn().execute(
        "INSERT INTO CADCONV (CONVENIO, NUMERO, NUMCONV, ANO, DTVENC) VALUES ('5', '0001/14', "
        "'27/2013', 2013, ?)",
        {Value(Timestamp{Date{2014, 12, 31}, Time{17, 30, 0, 0}})});
    contrato("0001/14");
    contrato("0002/14");
    for (const GenerationType t : {GenerationType::Mensal, GenerationType::CargaInicial}) {
        SCOPED_TRACE(std::string(engine::tipoPasta(t)));
        tipo(t);
        CONTRATO(run);
        // The rows match the DATE case: the time part changes neither the covenant row of 0001/14
        // nor the covenant-less row of 0002/14.
        EXPECT_EQ(colunas("CONTRATO.XML", {"CONT_Numero", "CONV_Numero"}),
                  (Lines{"00000000001/2014|00000000027/2013", "00000000002/2014|"}));
        testing::comparaComReferencia(run, db.dir().path() / "comparados" / run.Mes, "CONTRATO.XML",
                                      CONTRATO, contratoReferencia);
    }
}

// The demo municipality (scale 1), May and the initial load, for the city hall and for every
// entity.
TEST(ContratoDemo, CovenantsAndAmendmentsAsTheOuterJoinsGiveThem) {
    // DemoRun brings its own database and run, and only the period type changes between
    // iterations.
    testing::DemoRun demo;
    demo.run.CheckFazComErros = true;
    for (const GenerationType t : {GenerationType::Mensal, GenerationType::CargaInicial}) {
        SCOPED_TRACE(std::string(engine::tipoPasta(t)));
        demo.tipo(t);
        const fs::path pasta = demo.dir / "comparados" / demo.run.Mes;
        testing::comparaComReferencia(demo.run, pasta, "CONTRATO.XML", CONTRATO,
                                      contratoReferencia);
        // The city hall's contracts of the period are there to compare.
        EXPECT_GT(demo.registros(pasta, "CONTRATO.XML"), 0u);
    }
}

TEST_F(ContratoTest, ContractedPartyOncePerContract) {
    // Supplier 3 has no document, which gives 0002/14 an empty identification and its error.
    db.insert("DESFOR", {{"CODIF", 3}, {"NOME", "Sem Documento"}});
    contrato("0001/14");
    // Three amendments; the one in force in May is the latest launched by then.
    db.insert("CONTRATOSADITAMENTO", {{"CONTRATO", "0001/14"},
                                      {"TERMO", "00001/14"},
                                      {"TIPOHIST", "3"},
                                      {"DTLAN", data(2014, 2, 1)},
                                      {"DATAENCERRAMENTO", data(2014, 3, 31)}});
    // The first amendment, inserted directly, has no DATAINSC and a bare "3" as TIPOHIST. The row
    // carries 00003/14, launched on 05/05/2014.
    aditivo("0001/14", "00002/14", "3 - Prazo", data(2014, 4, 1));
    aditivo("0001/14", "00003/14", "4 - Valor e prazo", data(2014, 5, 5));
    // A null TIPOCO is written as type 0, with its own error.
    contrato("0002/14", {{"TIPOCO", Value()}, {"CODIF", 3}});
    // Signed before the exercise: still valid, or not.
    contrato("0009/12",
             {{"ANO", 2012}, {"DTASSI", data(2012, 6, 1)}, {"VIGENF", data(2015, 6, 1)}});
    contrato("0010/12",
             {{"ANO", 2012}, {"DTASSI", data(2012, 6, 1)}, {"VIGENF", data(2013, 6, 1)}});
    // Only 0001/14 and 0002/14 are signed in May, so the 2012 contracts stay out of the monthly
    // file.
    CONTRATADO(run);
    EXPECT_EQ(rows("CONTRATADO.XML"),
              (Lines{"00000000001/2014|00000000003/2014|1|03.507.415/0001-44",
                     "00000000002/2014|00000000000/2014|0|"}));
    EXPECT_EQ(mensagens(), (Lines{"ERRO|Tipo do Contrato n.º 00000000002/2014 não pode ser vazio",
                                  "ERRO|CPF/CNPJ do Contratado (Código: 3) não pode ser vazio"}));
    // The initial load lists 0009/12, still valid in 2015, and leaves out 0010/12, which expired
    // in 2013 (and the two 2014 contracts).
    tipo(GenerationType::CargaInicial);
    CONTRATADO(run);
    EXPECT_EQ(rows("CONTRATADO.XML"),
              (Lines{"00000000009/2012|00000000000/2012|1|03.507.415/0001-44"}));
}

TEST_F(ContratoTest, CertificatesIssuedInTheMonth) {
    contrato("0001/14");
    // Every certificate belongs to supplier 1, the contracted party of 0001/14.
    auto certidao = [&](int cod, const char* numero, Value tipoCertidao, Value emissao,
                        Value validade) {
        db.insert("DESFORCRC", {{"CODCRC", cod},
                                {"CODIF", 1},
                                {"DOCNUMCRC", numero},
                                {"TIPOCERT_TCE", tipoCertidao},
                                {"DATAEMICRC", emissao},
                                {"DATAFIM", validade}});
    };
    certidao(1, "123", "01", data(2014, 5, 2), data(2014, 11, 2));
    // The same number of another type: the same five key columns.
    certidao(2, "123", "02", data(2014, 5, 2), data(2014, 11, 2));
    // Certificate 456 has no type and a validity before its issue, which gives two errors, yet its
    // row is still written.
    certidao(3, "456", Value(), data(2014, 5, 4), data(2014, 4, 1));
    // Issued in April, certificate 789 is outside the month.
    certidao(4, "789", "01", data(2014, 4, 2), data(2014, 10, 2));
    CONTRATADO_CERTIDAO(run);
    // The query orders by the contract and the supplier only: the certificates of one
    // supplier come in any order, and either certificate 123 may be the one kept.
    auto ordenadas = [](Lines l) {
        std::sort(l.begin(), l.end());
        return l;
    };
    EXPECT_EQ(ordenadas(colunas("CONTRATADO_CERTIDAO.XML",
                                {"CONT_Numero", "CONT_NumAditivo", "CONT_Tipo", "CG_Identificacao",
                                 "CCERT_Numero", "CCERT_DataEmissao", "CCERT_DataValidade"})),
              (Lines{"00000000001/2014|00000000000/2014|1|03.507.415/0001-44|123|02/05/2014|"
                     "02/11/2014",
                     "00000000001/2014|00000000000/2014|1|03.507.415/0001-44|456|04/05/2014|"
                     "01/04/2014"}));
    // The messages are sorted for the same reason as the rows.
    EXPECT_EQ(ordenadas(mensagens()),
              (Lines{"ERRO|A Data de Validade \"01/04/2014\" não pode ser Menor qua a Data de "
                     "Emissão \"04/05/2014\" do Contratado (Código: 1) não pode ser vazio",
                     "ERRO|Numero do Documento \"123\" duplicado para o CNPJ "
                     "\"03.507.415/0001-44\". Observação: O registro foi considerado somente os "
                     "Numeros, portanto procure o Código parecido com o citado ignorando letras "
                     "e outros caracteres. (Contratado: 1)",
                     "ERRO|Tipo de Certidão do Contratado (Código: 1) não pode ser vazio"}));
    // The initial load asks for month 99: no certificate.
    run.CkReg = true;
    tipo(GenerationType::CargaInicial);
    // Moving the signing to 2013 makes the contract one of the initial load's, so only the month
    // decides that no certificate is sent.
    db.script("UPDATE CONTRATOS SET DTASSI = '2013-05-10';");
    CONTRATADO_CERTIDAO(run);
    EXPECT_EQ(rows("CONTRATADO_CERTIDAO.XML"), Lines{});
    EXPECT_EQ(mensagens(), Lines{});
}

TEST_F(ContratoTest, ApostillesAndBudgetLines) {
    // Although signed in February, 0001/14 still sends its May apostille.
    contrato("0001/14", {{"DTASSI", data(2014, 2, 1)}});
    db.insert("CONTRATOSAPOSTILAMENTO", {{"CONTRATO", "0001/14"},
                                         {"TERMO", "00003/14"},
                                         {"DTLAN", data(2014, 5, 15)},
                                         {"VALOR", Value(Decimal{150000, 2})}});
    // Apostilles of a contract signed in another year are not the month's.
    contrato("0009/13",
             {{"ANO", 2013}, {"DTASSI", data(2013, 8, 1)}, {"VIGENF", data(2015, 1, 1)}});
    db.insert("CONTRATOSAPOSTILAMENTO", {{"CONTRATO", "0009/13"},
                                         {"TERMO", "00001/13"},
                                         {"DTLAN", data(2014, 5, 2)},
                                         {"VALOR", Value(Decimal{9900, 2})}});
    // Ficha 77's source columns end the budget row as 1|1|02|000101, with FONCODIGO padded to two
    // digits and FONRO to six.
    db.insert("DESDIS", {{"FICHA", 77},
                         {"EMPRESA", 1},
                         {"FONINDUSO", "1"},
                         {"FONGRUPO", "1"},
                         {"FONCODIGO", "2"},
                         {"FONRO", "101"}});
    contrato("0002/14");
    // CFPRO 12.361.0015.2010 is split into 12|361|0015|02010, with the last part padded to five
    // digits, and CATEC 3.3.90.30.01 into 3|3|90|30|01.
    db.insert("CONTRATOS_DOTACAO", {{"CONTRATO", "0002/14"},
                                    {"FICHA", 77},
                                    {"CODLO", "010203"},
                                    {"CFPRO", "12.361.0015.2010"},
                                    {"CATEC", "3.3.90.30.01"},
                                    {"VALOR", Value(Decimal{800000, 2})}});
    CONTRATO_APOSTILAMENTO(run);
    // The PDF column is two characters wide.
    EXPECT_EQ(
        rows("CONTRATO_APOSTILAMENTO.XML"),
        (Lines{"00000000001/2014|00000000000/2014|1|00000000003/2014|15/05/2014|CO|1500.00"}));
    // Only 0001/14's apostille is in the monthly file, and its PDF name takes the term number
    // 00003.
    EXPECT_EQ(mensagens(), (Lines{pdfAusente("CONTA_201405_00003.PDF")}));
    CONTRATO_DOTACAO(run);
    EXPECT_EQ(rows("CONTRATO_DOTACAO.XML"),
              (Lines{"00000000002/2014|00000000000/2014|1|02|003|12|361|0015|02010|3|3|90|30|01|1|"
                     "8000.00|1|1|02|000101"}));

    // The initial load: the contracts signed before the exercise and valid in it.
    tipo(GenerationType::CargaInicial);
    // The initial load sends 0009/13's apostille with month 99 in its PDF name and the contract's
    // year 2013 in the empty amendment number.
    CONTRATO_APOSTILAMENTO(run);
    EXPECT_EQ(rows("CONTRATO_APOSTILAMENTO.XML"),
              (Lines{"00000000009/2013|00000000000/2013|1|00000000001/2014|02/05/2014|CO|99.00"}));
    EXPECT_EQ(mensagens(), (Lines{pdfAusente("CONTA_201499_00001.PDF")}));
}

TEST_F(ContratoTest, StoppagesAndPublications) {
    // A stoppage (any kind but 1 and 2) has a deadline; an annulment (1 or 2) has none.
    contrato("0003/14", {{"DTANULA", data(2014, 5, 15)},
                         {"TIPOANU", "3"},
                         {"DTPUBANU", data(2014, 6, 15)},
                         {"MOTIANU", "Falta de recursos"}});
    contrato("0004/14",
             {{"DTANULA", data(2014, 5, 20)}, {"TIPOANU", "1"}, {"DTPUBANU", data(2014, 6, 1)}});
    contrato("0005/14", {{"DTANULA", data(2014, 5, 21)}, {"MOTIANU", "Obra embargada"}});
    // 0003/14, with TIPOANU 3, is written as kind 1 with 15/06/2014 as its deadline. 0004/14, with
    // TIPOANU 1, is kind 2 with empty motive and deadline and a motive error. 0005/14, with no
    // TIPOANU, is kind 1 with 00/00/0000 and a deadline error.
    PARALISACAO_RESCISAO_CONTRATO(run);
    EXPECT_EQ(
        rows("PARALISACAO_RESCISAO_CONTRATO.XML"),
        (Lines{"00000000003/2014|00000000000/2014|1|15/05/2014|1|Falta de recursos|15/06/2014",
               "00000000004/2014|00000000000/2014|1|20/05/2014|2||",
               "00000000005/2014|00000000000/2014|1|21/05/2014|1|Obra embargada|00/00/0000"}));
    EXPECT_EQ(mensagens(),
              (Lines{"ERRO|Motivo de Rescisão/Paralisação do Contrato não pode ser vazio "
                     "(Contrato: 00000000004/2014)",
                     "ERRO|Data de Prazo do Contrato não pode ser vazia (Contrato: "
                     "00000000005/2014)"}));

    // Type 12 is written as the integer it is; the contract's publication date, or the
    // amendment's.
    run.CdsLog.clear();
    // The contracts are deleted so the publication file sees only the cases below.
    db.script("DELETE FROM CONTRATOS;");
    contrato(
        "0001/14",
        {{"TIPOCO", "12"}, {"DTPUBL", data(2014, 5, 12)}, {"VEICPUB", "Diário Oficial do Estado"}});
    // 0002/13 was published in 2013, so it appears only through its two amendments published in
    // May, each under its own number.
    contrato("0002/13",
             {{"ANO", 2013}, {"DTASSI", data(2013, 3, 1)}, {"DTPUBL", data(2013, 3, 5)}});
    aditivo("0002/13", "00004/14", "3 - Prazo", data(2014, 4, 1), data(2014, 5, 20));
    // Each publication of the month under its own number: a second amendment published in
    // May; and amendments published later leave May's rows as they were.
    aditivo("0002/13", "00005/14", "2 - Valor", data(2014, 5, 10), data(2014, 5, 25));
    aditivo("0001/14", "00001/14", "3 - Prazo", data(2014, 6, 2), data(2014, 6, 10));
    aditivo("0001/14", "00002/14", "3 - Prazo", data(2014, 7, 1), data(2014, 7, 3));
    // 0001/14 keeps its own row with amendment number zero, because its amendments published in
    // June and July are not May's.
    PUBLICACAO_CONTRATO(run);
    EXPECT_EQ(rows("PUBLICACAO_CONTRATO.XML"),
              (Lines{"00000000001/2014|00000000000/2014|12|12/05/2014|1|Diário Oficial do "
                     "Estado|PCONT_201405_00114.PDF",
                     "00000000002/2013|00000000004/2014|1|20/05/2014|1||PCONT_201405_00213.PDF",
                     "00000000002/2013|00000000005/2014|1|25/05/2014|1||PCONT_201405_00213.PDF"}));
    // The vehicle error names the contract as typed, 0002/13, not in its padded form.
    EXPECT_EQ(mensagens(),
              (Lines{pdfAusente("PCONT_201405_00114.PDF"), pdfAusente("PCONT_201405_00213.PDF"),
                     "ERRO|Veículo de Publicação do Contrato não foi informado (Contrato n.º "
                     "0002/13)"}));
}

class AcompanhamentoTest : public ContratoTest {
  protected:
    // The INI is saved in db's folder, which is also the one handed to setProgramFolder.
    // Caminho_Base_Dados ends in a slash so that ARQ2014 can follow it.
    AcompanhamentoTest() {
        // The accounting system's data folder: <Caminho_Base_Dados>ARQ2014/, with NOTAS in it.
        const fs::path base = db.dir().path() / "NORVA_8";
        notas = base / "ARQ2014" / "NOTAS";
        fs::create_directories(notas);
        fs::create_directories(run.outputFolder());
        IniFile ini;
        ini.write("NORVA", "Ano", "2014");
        ini.write("NORVA", "Caminho_Base_Dados", base.string() + "/");
        ini.saveAs(db.dir().path() / "NORVA.INI");
        setProgramFolder(db.dir().path());
        contrato("0001/14");
    }
    // Resetting the program folder keeps later tests from seeing this INI.
    ~AcompanhamentoTest() override { setProgramFolder({}); }

    void relatorio(const char* termo, int dia, const char* pdf) {
        db.insert("CONTRATOSACOMPANHAMENTO", {{"CONTRATO", "0001/14"},
                                              {"TERMO", termo},
                                              {"DTLAN", data(2014, 5, dia)},
                                              {"ARQPDF", pdf}});
    }
    // Creates missing parent folders first. Binary mode keeps the bytes exact for le to compare.
    static void escreve(const fs::path& p, const std::string& texto) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << texto;
    }
    // Reads the whole file as bytes into a string.
    static std::string le(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path notas;
};

TEST_F(AcompanhamentoTest, ReportPdfsCopiedFromNotasOnlyByBareName) {
    const fs::path saida = run.outputFolder();
    relatorio("00000/14", 2, "CONTAC_0001.PDF");  // not in the output folder
    relatorio("00000/14", 3, "RELAT_0002.PDF");   // there, named out of the layout
    relatorio("00000/14", 4, "CONTAC_0003.PDF");  // there and in NOTAS: replaced
    relatorio("00000/14", 5, "CONTAC_0004.PDF");  // there, not in NOTAS
    // The term 00012/14 and the two names with separators are kept as typed in the rows.
    relatorio("00012/14", 6, "CONTAC..\\..\\x.PDF");
    relatorio("00000/14", 7, "CONTAC/x.PDF");
    escreve(saida / "RELAT_0002.PDF", "saida");
    escreve(notas / "RELAT_0002.PDF", "notas");
    escreve(saida / "CONTAC_0003.PDF", "antigo");
    escreve(notas / "CONTAC_0003.PDF", "relatorio de maio");
    escreve(saida / "CONTAC_0004.PDF", "saida");
    // Files that a name with separators would reach, in both folders and around them.
    for (const fs::path& p :
         {saida / "CONTAC..\\..\\x.PDF", notas / "CONTAC..\\..\\x.PDF", saida / "CONTAC" / "x.PDF",
          notas / "CONTAC" / "x.PDF", notas.parent_path().parent_path() / "x.PDF"})
        escreve(p, p.string());
    CONTRATO_ACOMPANHAMENTO(run);
    EXPECT_EQ(rows("CONTRATO_ACOMPANHAMENTO.XML"),
              (Lines{"00000000001/2014|00000000000/2014|1|02/05/2014|CONTAC_0001.PDF",
                     "00000000001/2014|00000000000/2014|1|03/05/2014|RELAT_0002.PDF",
                     "00000000001/2014|00000000000/2014|1|04/05/2014|CONTAC_0003.PDF",
                     "00000000001/2014|00000000000/2014|1|05/05/2014|CONTAC_0004.PDF",
                     "00000000001/2014|00000000012/2014|1|06/05/2014|CONTAC..\\..\\x.PDF",
                     "00000000001/2014|00000000000/2014|1|07/05/2014|CONTAC/x.PDF"}));
    const std::string layout =
        "ADVERTENCIA|Nome do Arquivo PDF do Contrato de Acompanhamento não esta de acordo com o "
        "Layout do TCE-MT (Contrato Nº : 0001/14)";
    // CONTAC_0004.PDF, present in the output folder but not in NOTAS, draws the not-found warning
    // with the NOTAS path. CONTAC_0001.PDF, in neither folder, draws the ordinary missing-PDF
    // warning.
    EXPECT_EQ(
        mensagens(),
        (Lines{pdfAusente("CONTAC_0001.PDF"), layout,
               "ADVERTENCIA|Não foi encontrado no Caminho \"" +
                   (notas / "CONTAC_0004.PDF").string() +
                   "\" o Arquivo PDF do Acompanhamento do Contrato. (Contrato Nº: 0001/14)"}));
    // The layout warning of the three names is one report and its repeats.
    EXPECT_EQ(run.CdsLog.ErroIgnorado, 2);
    // CONTAC_0003.PDF was overwritten from NOTAS, while RELAT_0002.PDF, named outside the layout,
    // kept the output folder's copy.
    EXPECT_EQ(le(saida / "CONTAC_0003.PDF"), "relatorio de maio");
    EXPECT_EQ(le(saida / "RELAT_0002.PDF"), "saida");
    // Every file that a separator name could reach still holds its own path as content, and no
    // x.PDF appeared in the output folder or in the two folders above it.
    for (const fs::path& p :
         {saida / "CONTAC..\\..\\x.PDF", notas / "CONTAC..\\..\\x.PDF", saida / "CONTAC" / "x.PDF",
          notas / "CONTAC" / "x.PDF", notas.parent_path().parent_path() / "x.PDF"})
        EXPECT_EQ(le(p), p.string());
    EXPECT_FALSE(fs::exists(saida / "x.PDF"));
    EXPECT_FALSE(fs::exists(saida.parent_path() / "x.PDF"));
    EXPECT_FALSE(fs::exists(saida.parent_path().parent_path() / "x.PDF"));
}

}  // namespace
}  // namespace aplicmt::procurement
