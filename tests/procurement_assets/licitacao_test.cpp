/*
 * Tests for the procurement exporters, run against the fixture's database, with the log compared
 * as text. The exporters covered are the process, its situation, the opening, the commission and
 * its members, documents, invited suppliers and sanctions. Each case seeds rows through the helper
 * methods below, calls one or more exporters on the shared `run`, then compares the written XML as
 * pipe-joined rows and compares the log lines. Child files are checked against parent files
 * already in the output folder. That is why some cases run PROCESSO_LICITATORIO first or save a
 * parent packet themselves, and why the log is cleared between exporters when only the later one's
 * messages are asserted.
 */
#include "export/procurement_assets/licitacao.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <tuple>

#include "data/errors.h"
#include "export/accounting/exportador.h"
#include "tests/accounting/exporter_fixture.h"

namespace aplicmt::procurement {
namespace {

using accounting::ExporterTest;
using engine::GenerationType;
using Lines = std::vector<std::string>;

// Wraps a calendar date in a Value so date columns can be passed to db.insert like integers and
// strings.
Value data(int y, int m, int d) {
    return Value(Date{y, m, d});
}

// Fixed tail of every referential-integrity warning; referencia() appends it, and log lines are
// compared whole, so it must match exactly.
const std::string kReferencia =
    "Esta é uma ocorrencia de verificação da existencia do registro em outras tabelas. Se houver "
    "problemas de envio referente a este registro, verificar tais registros nos arquivos sendo "
    "enviado ou ja enviado.";

// A run of the procurement files for the TEMPESTIVO date 15/05/2014, city hall (entity 1).
class LicitacaoTest : public ExporterTest {
  protected:
    // CheckFazComErros is true, so exporters still write their file when the log holds errors, as
    // the situation and opening cases show. Cost centre 1 belongs to entity 1 and centre 2 to
    // entity 2. licitacao() copies the centre into EMPRESA as well, so Lic::centro picks the
    // entity.
    LicitacaoTest() {
        tipo(GenerationType::Tempestivo);
        run.DTemp = "15.05.2014";
        run.CheckFazComErros = true;
        db.insert("CENTROCUSTO", {{"CODCCUSTO", 1}, {"EMPRESA", 1}});
        db.insert("CENTROCUSTO", {{"CODCCUSTO", 2}, {"EMPRESA", 2}});
        using packet::Field;
        // Court document types 1 to 27 saved as a packet in PathAplic; only type 5 is marked "S".
        // DocumentRule relies on 5 and 26 being present and 99 absent.
        packet::Table tipos({Field::integer("PLICTDOC_CODIGO"),
                             Field::text("PLICTDOC_DESCRICAO", 100),
                             Field::text("PLICTDOC_PUBLICACAOOBRIGATORIA", 1)});
        for (int t = 1; t <= 27; ++t)
            tipos.append({std::to_string(t), "Tipo " + std::to_string(t), t == 5 ? "S" : "N"});
        packet::savePacket(tipos,
                           std::filesystem::path(run.PathAplic) / "PROC_LICIT_TIPO_DOCUMENTO.xml");
        // Only sanction types 1 and 2 exist, so FORNECEDOR_SANCAO reports penalty 9 as unknown.
        packet::Table sancoes({Field::integer("TPEN_CODIGO"), Field::text("TPEN_DESCRICAO", 100)});
        sancoes.append({"1", "Advertência"});
        sancoes.append({"2", "Multa"});
        packet::savePacket(sancoes, std::filesystem::path(run.PathAplic) / "TIPO_SANCAO.xml");
    }

    // Defaults describe a pregão presencial of entity 1 sent to the court on the run date
    // (15/05/2014). A null `especie` leaves the modality to be derived from `licit`.
    struct Lic {
        int numlic;
        std::string proclic;
        std::string licit = "PREGÃO PRESENCIAL";
        Value especie = Value();
        int centro = 1;
        Value envio = data(2014, 5, 15);
    };
    // DATAE is fixed at 02/04/2014, which is the opening date seen in expected rows. Each extra
    // column is applied by its own UPDATE keyed on NUMLIC, with the column name pasted into the
    // SQL, so `mais` must name real CADLIC columns.
    void licitacao(const Lic& l, std::initializer_list<testing::Col> mais = {}) {
        db.insert("CADLIC", {{"NUMLIC", l.numlic},
                             {"PROCLIC", l.proclic},
                             {"LICIT", l.licit},
                             {"ESPECIETCE", l.especie},
                             {"CODCCUSTO", l.centro},
                             {"EMPRESA", l.centro},
                             {"DATAE", data(2014, 4, 2)},
                             {"DTENVIO_TCE", l.envio}});
        for (const auto& c : mais)
            db.conn().execute(std::string("UPDATE CADLIC SET ") + c.name + " = ? WHERE NUMLIC = ?",
                              {c.value, Value(l.numlic)});
    }
    // The hour breaks ties between publications of the same day; the situation case uses 11:00 to
    // make its later row win.
    void publicacao(int numlic, int situacao, Value quando, const char* hora = "10:00") {
        db.insert("PUBLICLIC", {{"NUMLIC", numlic},
                                {"SITUACAOTCE", situacao},
                                {"DTPUB", quando},
                                {"HORPUB", hora},
                                {"NOMPUBL", "Diário Oficial"}});
    }
    // A null `lote` gives an item that belongs to no lot.
    void item(int numlic, int item, Value lote) {
        db.insert("CADPROLIC", {{"NUMLIC", numlic}, {"ITEM", item}, {"LOTELIC", lote}});
    }
    // Creates the commission and links it to one procurement through LICITCOMISS.
    void comissao(int cod, const char* portaria, Value quando, int numlic) {
        db.insert("COMISSAO", {{"CODCOMISS", cod}, {"PORTARIA", portaria}, {"DATA", quando}});
        db.insert("LICITCOMISS", {{"NUMLIC", numlic}, {"CODCOMISS", cod}});
    }
    // Expected referential warning for record `linha`: the child XML, the parent XML, the compared
    // fields and the value searched, followed by kReferencia.
    std::string referencia(const std::string& filho, const std::string& pai,
                           const std::string& campos, const std::string& valores, int linha) {
        return "ADVERTENCIA|" + std::to_string(linha) +
               "|Advertência de Integridade Referencial - Lançamento feito no XML \"" + filho +
               "\" não encontrado no XML Pai \"" + pai + "\". Campos: \"" + campos +
               "\" - Resultado Procurado: \"" + valores + "\"|" + kReferencia;
    }
    // Every PDF the run asks for is there, so the logs show only what a case is about.
    void pdfs(std::initializer_list<const char*> nomes) {
        // The folder is created first so the files can be opened. Each file holds only "%PDF"; the
        // exporters look for these names case-insensitively, as the lower-case names used below
        // show.
        std::filesystem::create_directories(run.outputFolder());
        for (const char* n : nomes) std::ofstream(run.outputFolder() / n) << "%PDF";
    }
};

// Process rows are "00000000" plus the three-digit number, then "/2014" and the modality, e.g. n =
// 1 gives PROCLIC "000101" and "00000000101/2014|01|".
TEST_F(LicitacaoTest, NumberAndModalityOfEachProcurement) {
    struct Caso {
        const char* licit;
        Value especie;
        const char* modalidade;
    };
    // Modality is decided from the LICIT text; a non-null ESPECIETCE overrides it. CHAMAMENTO
    // PÚBLICO falls under 08 like a dispensa.
    const std::vector<Caso> casos = {
        {"MAT / SERV - CONVITE", Value(), "01"},
        {"OBRA CONVITE", Value(), "02"},
        {"MAT / SERV - TOMADA", Value(), "03"},
        {"OBRA TOMADA", Value(), "04"},
        {"MAT / SERV - CONCORRENCIA", Value(), "05"},
        {"OBRA CONCORRENCIA", Value(), "06"},
        {"LEILÃO", Value(), "07"},
        {"DISPENSA DE LICITAÇÃO", Value(), "08"},
        {"INEXIGIBILIDADE", Value(), "09"},
        {"PREGÃO PRESENCIAL", Value(), "12"},
        {"PREGÃO ELETRÔNICO", Value(), "13"},
        {"CHAMAMENTO PÚBLICO", Value(), "08"},
        {"PREGÃO ELETRÔNICO", Value("05"), "05"},  // the court's modality wins
    };
    Lines esperado;
    int n = 0;
    for (const Caso& c : casos) {
        ++n;
        licitacao({n, fmt::format("{:06}", 100 + n), c.licit, c.especie});
        esperado.push_back(fmt::format("00000000{:03}/2014|{}|", 100 + n, c.modalidade));
    }
    // The same number again (its modality is not the first's), another date, another entity.
    licitacao({50, "000101", "OBRA TOMADA"});
    // DTENVIO_TCE 16/05 is not the run date, and the next one is entity 2; neither is listed.
    licitacao({51, "000777", "OBRA TOMADA", Value(), 1, data(2014, 5, 16)});
    licitacao({52, "000778", "OBRA TOMADA", Value(), 2});
    PROCESSO_LICITATORIO(run);
    EXPECT_EQ(rows("PROCESSO_LICITATORIO.XML"), esperado);

    // With TCEMT_NUMLIC 'M' the procurement's own number is used, its digits only.
    db.script("UPDATE CADCLI SET TCEMT_NUMLIC = 'M';");
    // With 'M' the number comes from CADLICITACAO.LICITACAO: "45/2014" keeps its digits 452014,
    // padded to eleven, giving "00000452014/2014".
    db.insert("CADLICITACAO", {{"NLICITACAO", 9}, {"NUMLIC", 1}, {"LICITACAO", "45/2014"}});
    PROCESSO_LICITATORIO(run);
    EXPECT_EQ(rows("PROCESSO_LICITATORIO.XML").front(), "00000452014/2014|01|");
}

// Procurement 4 is never inserted and 3 has no items; BuscaLoteLicitacao still answers for both
// from the lot code alone.
TEST_F(LicitacaoTest, LotOfAProcurement) {
    licitacao({1, "000001"});
    item(1, 1, Value());
    item(1, 2, "3");
    licitacao({2, "000002"});
    item(2, 1, "2");
    item(2, 2, Value());
    licitacao({3, "000003"});
    licitacao({5, "000005"});
    item(5, 1, "");
    item(5, 2, "2");
    const std::vector<std::tuple<int, const char*, const char*, const char*>> casos = {
        {1, "5", "0", "2"},                          // its first item has no lot: by item, lot 0
        {2, "2", "2", "1"},                          // by lot
        {2, "L-007", "7", "1"},                      // the lot code's digits
        {2, "ABC", "0", "1"},   {3, "1", "1", "1"},  // no items at all: by its lots
        {3, "L-2", "2", "1"},   {5, "2", "2", "1"},  // an empty lot code on the first item: by lot
        {4, "1", "1", "1"},                          // not sent on the date: no items either
    };
    // r.PLIC_LoteItem is "2" when the procurement's first item has no lot (null only, not an empty
    // string) and "1" otherwise. LOTE_NumeroLote is then "0" for by-item, else the digits of the
    // code ("L-007" gives 7, "ABC" gives 0).
    for (auto [numlic, codigo, lote, loteItem] : casos) {
        SCOPED_TRACE(codigo);
        const LoteLicitacao r = BuscaLoteLicitacao(run, std::to_string(numlic),
                                                   "00000" + std::to_string(numlic), codigo);
        EXPECT_EQ(r.LOTE_NumeroLote, lote);
        EXPECT_EQ(r.PLIC_LoteItem, loteItem);
    }
    // "12345678901" is above 2147483647, the largest 32-bit int, and the conversion throws instead
    // of producing a lot number.
    EXPECT_THROW(BuscaLoteLicitacao(run, "2", "000002", "12345678901"), ConversionError);
}

// FazAgrupamentoItens both returns whether items are grouped and sets run.LicitacaoTIPO.
TEST_F(LicitacaoTest, ItemNumberingDecidedByTheDatesFirstProcurement) {
    struct Caso {
        Value agrupacao;
        const char* criterio;
        bool semLote;
        const char* tipo;
        bool resultado;
    };
    // AGRUPACAO null with a per-item criterion groups; 1 with a global criterion does not. With 2,
    // a global criterion groups even with padding spaces around it, while a per-item one does not.
    const std::vector<Caso> casos = {
        {Value(), "Menor Preco por Item", false, " - Agrupamento por Itens (NÃO Global)", true},
        {"1", "Menor Preco Global", true, " - Global (NÃO é por Lote)", false},
        {"2", " Maior Desconto Global ", false, " - Global (por Lote)", true},
        {"2", "Menor Preco por Item", false, " - Por Item", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // The fixture database persists across loop iterations, so each case clears the tables it
        // fills.
        db.script("DELETE FROM PARAMCOPRAS; DELETE FROM CADLIC; DELETE FROM CADPROLIC;");
        db.insert("PARAMCOPRAS", {{"ID", 1}, {"AGRUPACAO", c.agrupacao}});
        // The lowest NUMLIC of the date decides; the other is the opposite case.
        licitacao({7, "000007"}, {{"DISCR7", c.criterio}});
        licitacao({9, "000009"}, {{"DISCR7", "Menor Preco Global"}});
        item(7, 1, "1");
        item(7, 2, c.semLote ? Value() : Value("1"));
        item(9, 1, Value());
        EXPECT_EQ(FazAgrupamentoItens(run), c.resultado);
        EXPECT_EQ(run.LicitacaoTIPO, c.tipo);
    }
}

// Expected rows read: modality, latest situation, then homologation, adjudication and closing
// dates, e.g. 04/05, 03/05 and 02/05 for procurement 1.
TEST_F(LicitacaoTest, SituationDatesBySituationAndModality) {
    const auto dia = [](int d) { return data(2014, 5, d); };
    const std::initializer_list<testing::Col> datas = {
        {"DTADJ", dia(3)}, {"DTHOM", dia(4)}, {"DTENC", dia(2)}};
    licitacao({1, "000001", "PREGÃO PRESENCIAL"}, datas);
    publicacao(1, 1, dia(1));
    publicacao(1, 5, dia(4));
    licitacao({2, "000002", "DISPENSA DE LICITAÇÃO"}, datas);
    // A dispensa in situation 8 gets only its homologation date; the other two columns stay empty.
    publicacao(2, 8, dia(4));
    // No DTENC: the closing date is written as 00/00/0000 and record 3 gets an error, yet the file
    // is still written.
    licitacao({3, "000003", "OBRA TOMADA"}, {{"DTADJ", dia(3)}, {"DTHOM", dia(4)}});
    publicacao(3, 6, dia(4));
    licitacao({4, "000004"}, datas);  // still open: its latest publication is a rectification
    publicacao(4, 5, dia(1));
    // Same day, later hour: this situation-2 publication is the latest, so procurement 4 is absent
    // from the expected rows.
    publicacao(4, 2, dia(1), "11:00");
    // The process file is written first, before its situation file.
    PROCESSO_LICITATORIO(run);
    PROCESSO_LICITATORIO_SITUACAO(run);
    EXPECT_EQ(rows("PROCESSO_LICITATORIO_SITUACAO.XML"),
              (Lines{"00000000001/2014|12|5|04/05/2014|03/05/2014|02/05/2014",
                     "00000000002/2014|08|8|04/05/2014||",
                     "00000000003/2014|04|6|04/05/2014||00/00/0000"}));
    EXPECT_EQ(log(), (Lines{"ERRO|3|Data do Julgamento da Proposta não pode ser vazio|Entre no "
                            "Módulo Compras > Menu Licitações > Fases da Licitações e altere a "
                            "licitação: 000003"}));
}

TEST_F(LicitacaoTest, OpeningColumnsByModalityOpinionAndCommission) {
    const std::initializer_list<testing::Col> abertura = {{"COMP", 1},
                                                          {"DTENV", data(2014, 5, 20)},
                                                          {"DISCR", "Aquisição de merenda"},
                                                          {"REGISTROPRECO", "S"},
                                                          {"VALOR", Value(Decimal{1234567, 2})},
                                                          {"MICROEMPRESA", 1}};
    // VALOR Decimal{1234567, 2} is 12345.67, as written in the opening rows.
    licitacao({1, "000001", "PREGÃO PRESENCIAL"}, abertura);
    licitacao({2, "000002", "DISPENSA DE LICITAÇÃO"}, abertura);
    licitacao({3, "000003", "OBRA TOMADA"}, {{"COMP", 2}});  // no commission, no dates
    licitacao({4, "000004"}, {{"COMP", 5}});                 // closed: not listed
    // Procurement 3 is published with situation 2, the others with 1.
    for (int n : {1, 2, 3, 4}) publicacao(n, n == 3 ? 2 : 1, data(2014, 5, 2));
    item(1, 1, "2");
    comissao(10, "12/2014", data(2014, 1, 10), 1);
    comissao(11, "S/N", data(2014, 2, 1), 2);
    db.insert("CADLIC_SESSAO", {{"NUMLIC", 1}, {"SESSAO", 1}, {"DTREAL", data(2014, 5, 21)}});
    db.insert("CADLIC_SESSAO", {{"NUMLIC", 2}, {"SESSAO", 1}, {"DTREAL", data(2014, 5, 22)}});
    // The public session opened on the latest day a session was held; a session not held yet
    // has no day.
    db.insert("CADLIC_SESSAO", {{"NUMLIC", 3}, {"SESSAO", 1}, {"DTREAL", data(2014, 5, 23)}});
    // Procurement 3's second session has no DTREAL, so its row takes 23/05/2014 from session 1.
    db.insert("CADLIC_SESSAO", {{"NUMLIC", 3}, {"SESSAO", 2}});
    auto parecer = [&](int cod, int numlic, const char* tipo) {
        db.insert("PARECERLIC", {{"CODPARECER", cod},
                                 {"NUMLIC", numlic},
                                 {"SESSAO", 1},
                                 {"PARECER", "J"},
                                 {"PARECERRESP", "Ana Procuradora"},
                                 {"PARECERRESPTPDOC", tipo},
                                 {"PARECERRESPDOC", "MT-4567"}});
    };
    // Only the first opinion's type (" o ") yields the responsible's columns, with "MT-4567"
    // reduced to 4567 and padded to ten digits; the "C" opinion leaves them empty.
    parecer(1, 1, " o ");
    parecer(2, 2, "C");
    pdfs({"CMPLIC_201405_00001.PDF", "cmplic_201405_00002.pdf"});

    // Ordinance "12/2014" keeps the digits 122014, written as "00000122014/2014". The PDF name is
    // written upper-case although the second file on disk is lower-case.
    COMISSAO_PROC_LICIT(run);
    // An ordinance without digits is written as zeros and reported; the run goes on.
    EXPECT_EQ(rows("COMISSAO_PROC_LICIT.XML"),
              (Lines{"00000122014/2014|10/01/2014|CMPLIC_201405_00001.PDF",
                     "00000000000/2014|01/02/2014|CMPLIC_201405_00002.PDF"}));
    EXPECT_EQ(log(), (Lines{"ERRO|2|Número da Portaria da Comissão de Licitação não informado "
                            "(Portaria: \"S/N\")|"}));
    // Cleared so the next assertion sees only the opening exporter's messages.
    run.CdsLog.clear();
    PROCESSO_LICITATORIO(run);
    PROC_LICIT_ABERTURA_RETIFIC(run);
    // Procurement 3 has COMP 2 and no commission, so its ordinance column is "00000000000/"
    // without a year. That value is missing from COMISSAO_PROC_LICIT, which triggers the integrity
    // warning on record 3.
    EXPECT_EQ(rows("PROC_LICIT_ABERTURA_RETIFIC.XML"),
              (Lines{"00000000001/2014|12|02/04/2014|1|1|20/05/2014|S|Ana Procuradora|0000004567|"
                     "12345.67|0.00|Aquisição de merenda||00000122014/2014|1|1|21/05/2014",
                     "00000000002/2014|08|02/04/2014|1||||||12345.67|0.00|Aquisição de merenda|"
                     "Aquisição de merenda|00000000000/2014|1|1|22/05/2014",
                     "00000000003/2014|04|02/04/2014|2|1|||||0.00|0.00|||00000000000/|1|0|"
                     "23/05/2014"}));
    EXPECT_EQ(log(),
              (Lines{"ERRO|3|Data de Limite das Propostas não pode ser vazio|Entre no Módulo "
                     "Compras > Menu Licitação > Abrir licitação por Solicitação. Licitação: "
                     "00000000003/2014",
                     referencia("PROC_LICIT_ABERTURA_RETIFIC.XML", "COMISSAO_PROC_LICIT",
                                "CMPLIC_NumPortaria", "00000000000/", 3)}));
    // No purchase settings: items are not grouped.
    EXPECT_EQ(run.LicitacaoTIPO, " - Por Item");
}

// Templates map to court types 5, 26, 99 and none.
TEST_F(LicitacaoTest, DocumentRule) {
    licitacao({1, "000001"});
    publicacao(1, 1, data(2014, 5, 2));
    licitacao({2, "000002"}, {{"DTHOM", data(2014, 5, 9)}});
    publicacao(2, 5, data(2014, 5, 9));
    // Templates: court types 5, 26, 99 (absent from the court table), none.
    for (auto [codigo, tce] :
         {std::pair{1, Value(5)}, {2, Value(26)}, {3, Value(99)}, {4, Value()}})
        db.insert("MODELO_RTF", {{"CODIGO", codigo}, {"CODIGO_TCE", tce}});
    auto documento = [&](int numlic, int modelo, Value numero) {
        db.insert("DOCUMENTOS_RTF", {{"NUMLIC", numlic}, {"TIPO", modelo}, {"NUMERO", numero}});
    };
    // Type 5 is obligatory only in situation 1: procurement 1 (situation 1) writes it with the
    // publication vehicle; procurement 2 (situation 5) gets a warning and the row is dropped.
    documento(1, 1, "E-01/2014");  // the notice in the opening: written, with its vehicle
    documento(2, 1, "E-02/2014");  // the same type in the homologation: left out
    // A null number is written as "INEXISTENTE".
    documento(2, 2, Value());
    // Type 99 is missing from the court table and record 4 gets an error, but the row is still
    // written with 99.
    documento(2, 3, "X");
    // A template without CODIGO_TCE is written with type 0 and reported as record 5.
    documento(2, 4, "Y");
    PROCESSO_LICITATORIO_DOCUMENTO(run);
    // Trailing separator, because the missing-PDF message joins the folder and the file name
    // directly.
    const std::string pasta = (run.outputFolder() / "").string();
    // PDF numbers follow the documents in order: the dropped second document still uses 00002, so
    // the rest are 00003 to 00005.
    EXPECT_EQ(rows("PROCESSO_LICITATORIO_DOCUMENTO.XML"),
              (Lines{"00000000001/2014|12|1|02/04/2014|5|E-01/2014|PLICDOC_201405_00001.PDF|"
                     "Diário Oficial",
                     "00000000002/2014|12|5|09/05/2014|26|INEXISTENTE|PLICDOC_201405_00003.PDF|",
                     "00000000002/2014|12|5|09/05/2014|99|X|PLICDOC_201405_00004.PDF|",
                     "00000000002/2014|12|5|09/05/2014|0|Y|PLICDOC_201405_00005.PDF|"}));
    // No PDFs are created here, so missing-file and integrity warnings are filtered out before
    // comparing the rule messages.
    Lines avisos;
    for (const std::string& l : log())
        if (l.find("referente ao texto") == std::string::npos &&
            l.find("Integridade Referencial") == std::string::npos)
            avisos.push_back(l);
    EXPECT_EQ(avisos,
              (Lines{"ADVERTENCIA|2|Obrigatório na situação \"1-Abertura\" e opcional nas demais "
                     "situações - (Este registro não será Incluido no XML)|Situação: '5' - "
                     "Modalidade: '12' - Tipo de Documentos: '5'",
                     "ERRO|4|Codigo do Tipo de Documento não encontrado nas Tabela de Bancos do "
                     "Aplic - Tipo do Documento: 99|",
                     "ERRO|5|Tipo de Documento do TCE não informado no código do Documento do "
                     "NORVA Nº.: 4 e é necessário.|Inclua o Código do TCE nos Lançamentos "
                     "Manuais deste Sistema. Lanç. Manual > 15-Documentos > Parametrização dos "
                     "Documentos"}));
    const Lines todos = log();
    // One missing-PDF warning is still checked in full, including the folder path.
    EXPECT_NE(std::find(todos.begin(), todos.end(),
                        "ADVERTENCIA|1|Arquivo " + pasta +
                            "PLICDOC_201405_00001.PDF referente ao texto de Processo Licitatório "
                            "não encontrado (Licitação n.º 00000000001/2014)|Módulo Compras > "
                            "04-Licitações > 04.10-Documentos Personalizados > 04.10.01-Imprimir "
                            "Documentos para Licitação"),
              todos.end());
}

TEST_F(LicitacaoTest, InvitedSuppliersByTheirCode) {
    licitacao({1, "000001", "MAT / SERV - CONVITE"});
    db.insert("DESFOR", {{"CODIF", 12}, {"NOME", "Papelaria Leão"}, {"INSMF", "11222333000181"}});
    db.insert("DESFOR", {{"CODIF", 13}, {"NOME", "Gráfica Nova"}, {"INSMF", "11444777000161"}});
    // An invitation letter names the supplier by code, compared as a number ("012" is 12);
    // the other document's number is free text that no supplier code equals. A letter whose
    // number is no code is said and left out.
    db.insert("DOCUMENTOS_RTF",
              {{"NUMLIC", 1}, {"TIPO", 6}, {"NUMERO", "012"}, {"DATADOC", data(2014, 5, 5)}});
    db.insert("DOCUMENTOS_RTF",
              {{"NUMLIC", 1}, {"TIPO", 6}, {"NUMERO", "12-A"}, {"DATADOC", data(2014, 5, 5)}});
    db.insert("DOCUMENTOS_RTF",
              {{"NUMLIC", 1}, {"TIPO", 7}, {"NUMERO", " 13"}, {"DATADOC", data(2014, 5, 6)}});
    db.insert("DOCUMENTOS_RTF", {{"NUMLIC", 1}, {"TIPO", 1}, {"NUMERO", "012/2014"}});
    db.insert("DOCUMENTOS_RTF", {{"NUMLIC", 1}, {"TIPO", 2}, {"NUMERO", "13"}});
    // Supplier 12 takes part in the procurement, so only its CNPJ is in CADASTRO_GERAL.
    db.insert("PROLIC", {{"NUMLIC", 1}, {"CODIF", 12}});
    pdfs({"CVLIC_201404_00001.PDF", "CVLIC_201404_00002.PDF"});
    // The register of suppliers of this run lists the participant only.
    packet::Table cadastro({packet::Field::text("CG_Identificacao", 20)});
    cadastro.append({"11.222.333/0001-81"});
    packet::savePacket(cadastro, run.outputFolder() / "CADASTRO_GERAL.XML");
    PROCESSO_LICITATORIO(run);
    // Cleared after the parent file so the log holds only the invitation messages.
    run.CdsLog.clear();
    CONVIDADO_PROC_LICIT(run);
    // CNPJs are written punctuated although DESFOR stores bare digits. Supplier 13 is missing from
    // CADASTRO_GERAL: its row is written and a warning on record 2 follows.
    EXPECT_EQ(rows("CONVIDADO_PROC_LICIT.XML"),
              (Lines{"00000000001/2014|01|11.222.333/0001-81|05/05/2014|CVLIC_201404_00001.PDF",
                     "00000000001/2014|01|11.444.777/0001-61|06/05/2014|CVLIC_201404_00002.PDF"}));
    EXPECT_EQ(log(),
              (Lines{"ADVERTENCIA|0|Carta Convite n.º \"12-A\" da Licitação n.º \"000001\" não "
                     "traz o código de um fornecedor (Este registro não será Incluido no XML)|"
                     "Módulo Compras > 04-Licitações > 04.10-Documentos Personalizados > Número "
                     "do documento: código do fornecedor convidado",
                     referencia("CONVIDADO_PROC_LICIT.XML", "CADASTRO_GERAL", "CG_Identificacao",
                                "11.444.777/0001-61", 2)}));
}

TEST_F(LicitacaoTest, CommissionMembersOfTheExercise) {
    licitacao({1, "000001"});
    licitacao({2, "000002"});
    comissao(10, "Port. 12/2014", data(2014, 1, 10), 1);
    // Commission 11 dates from 2013, outside the 2014 exercise, so its member is absent.
    comissao(11, "7", data(2013, 3, 1), 2);  // an earlier year's commission: left out
    auto membro = [&](int com, int cod, const char* cargo, const char* cpf) {
        db.insert("MEMBROS", {{"CODCOMISS", com},
                              {"CODIGO", cod},
                              {"CARGO", cargo},
                              {"CPF", cpf},
                              {"NOME", "Membro"}});
    };
    membro(10, 3, "SECRETÁRIO", "529.982.247-25");
    membro(10, 1, "PREGOEIRO", "52998224725");
    membro(10, 2, "MEMBRO", "111.444.777-35");
    membro(11, 4, "PRESIDENTE", "111.444.777-35");
    // Members come out ordered by CODIGO with cargo codes PREGOEIRO 2, MEMBRO 1 and SECRETÁRIO 3.
    // The bare CPF "52998224725" is written punctuated, and "Port. 12/2014" becomes 122014.
    MEMBRO_COMISSAO_PROC_LICIT(run);
    EXPECT_EQ(
        rows("MEMBRO_COMISSAO_PROC_LICIT.XML"),
        (Lines{"00000122014/2014|1|1|2|529.982.247-25", "00000122014/2014|1|2|1|111.444.777-35",
               "00000122014/2014|1|3|3|529.982.247-25"}));
}

TEST_F(LicitacaoTest, SanctionedSuppliersOfTheMonth) {
    // A May monthly run, so blocks and contracts are taken as of that month.
    tipo(GenerationType::Mensal, "05");
    db.insert("DESFOR",
              {{"CODIF", 12}, {"NOME", "Construtora Leão"}, {"INSMF", "11.222.333/0001-81"}});
    db.insert("DESFOR", {{"CODIF", 13}, {"NOME", "Gráfica Nova"}, {"INSMF", "11.444.777/0001-61"}});
    auto contrato = [&](const char* codigo, int codif, Value fim) {
        db.insert("CONTRATOS", {{"CODIGO", codigo},
                                {"EMPRESA", 1},
                                {"ANO", 2014},
                                {"CODIF", codif},
                                {"CPFLEG", "529.982.247-25"},
                                {"VIGENI", data(2014, 2, 1)},
                                {"VIGENF", fim}});
    };
    contrato("15", 12, data(2014, 12, 31));
    contrato("16", 13, data(2014, 5, 31));
    for (const char* termo : {"1", "2"})
        db.insert("CONTRATOSADITAMENTO", {{"CONTRATO", "15"},
                                          {"TERMO", termo},
                                          {"DTLAN", data(2014, 1, 1)},
                                          {"DATAENCERRAMENTO", data(2013, 1, 1)}});
    db.insert(
        "DESFOR_BLOQUEIOHIS",
        {{"CODIGO", 1}, {"CODIF", 12}, {"CODPENALIDADE", "02"}, {"DATA_BLOQ", data(2014, 5, 15)}});
    db.insert("DESFOR_BLOQUEIOHIS", {{"CODIGO", 2},
                                     {"CODIF", 13},
                                     {"CODPENALIDADE", "9"},
                                     {"DATA_BLOQ", data(2014, 4, 1)},
                                     {"DATA_BLOQ_FIM", data(2014, 6, 30)}});
    // Only block 1's PDF exists; block 2's missing-file warning is left out by keeping errors
    // only.
    pdfs({"SANC_201405_00015.PDF"});
    // The court's sanction type is an integer key: "02" is the type 2.
    FORNECEDOR_SANCAO(run);
    // Block 1 has no end date and is written as 00/00/0000. Penalty "9" is not in the sanction
    // table and is reported, yet the row is still written.
    EXPECT_EQ(
        rows("FORNECEDOR_SANCAO.XML"),
        (Lines{"1|2|11.222.333/0001-81|1|15|||08|15/05/2014|00/00/0000|42|SANC_201405_00015.PDF",
               "2|9|11.444.777/0001-61|1|16|00000000000/2014||08|01/04/2014|30/06/2014|42|"
               "SANC_201405_00016.PDF"}));
    Lines erros;
    for (const std::string& l : log())
        if (l.rfind("ERRO", 0) == 0) erros.push_back(l);
    EXPECT_EQ(erros, (Lines{"ERRO|2|Codigo do Tipo de Sansão não encontrado nas Tabela de Bancos "
                            "do Aplic - Fornecedor:11.444.777/0001-61|Módulo Contas > Cadastro "
                            "Auxiliares > Fornecedores"}));

    // The open block stays while its contract is in force; the other contract has ended.
    tipo(GenerationType::Mensal, "08");
    FORNECEDOR_SANCAO(run);
    EXPECT_EQ(
        rows("FORNECEDOR_SANCAO.XML"),
        (Lines{"1|2|11.222.333/0001-81|1|15|||08|15/05/2014|00/00/0000|42|SANC_201408_00015.PDF"}));
}

// pdfNaPasta accepts a bare name that exists in the output folder regardless of case. It rejects
// absent names, any name with path parts or "..", and files outside the folder such as FORA.PDF in
// run.Caminho.
TEST_F(LicitacaoTest, PdfOnlyByBareNameInTheOutputFolder) {
    pdfs({"cmplic_201405_00001.pdf"});
    std::ofstream(std::filesystem::path(run.Caminho) / "FORA.PDF") << "%PDF";
    const engine::Layout* layout = engine::findLayout("COMISSAO_PROC_LICIT.XML");
    ASSERT_NE(layout, nullptr);
    accounting::ArquivoXML arq(run, *layout);
    EXPECT_TRUE(arq.pdfNaPasta("CMPLIC_201405_00001.PDF"));
    EXPECT_FALSE(arq.pdfNaPasta("CMPLIC_201405_00002.PDF"));
    EXPECT_FALSE(arq.pdfNaPasta("../FORA.PDF"));
    EXPECT_FALSE(arq.pdfNaPasta(".."));
    EXPECT_FALSE(arq.pdfNaPasta("X/../cmplic_201405_00001.pdf"));
}

}  // namespace
}  // namespace aplicmt::procurement
