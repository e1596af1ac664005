/*
 * Completes the expenditure data already present and adds May's commitments through one RowWriter
 * subclass. run() first derives payment links, expense authorisers and electronic invoices from
 * existing rows, then may() writes new commitments, liquidations, invoices and payments. The order
 * matters: paymentLinks builds DESSUB and SUBORD from every apportionment row, and running it
 * after may() would link May's payments a second time. may() takes keys, order numbers and
 * per-company commitment numbers from the current maxima and advances them in member counters.
 * writeInvoicePdfs places the files two of the invoices name.
 */
#include "demo/gen_empenho.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// The PDFs present in the demo's NOTAS folder.
constexpr std::string_view kPdfs[] = {"NTFS_2014050001.PDF", "NTFS_2014050003.PDF"};

class Execucao : RowWriter {
  public:
    using RowWriter::RowWriter;

    void run() {
        paymentLinks();
        authorisers();
        invoices();
        // Runs after invoices(), so none of May's liquidations is renamed or given a generated
        // invoice; their invoices come from nota() instead.
        may();
        report();
    }

  private:
    // Every payment is made through a sub-commitment of the liquidation it pays, on its order.
    void paymentLinks() {
        // One sub-commitment per commitment and payment number, dated at its first apportionment
        // and valued at their sum, e.g. apportionments of 300.00 and 200.00 on PKEMP 10, NUMSUB 1
        // give one row of 500.00; NUMLIQ repeats NUMSUB.
        count("DESSUB", tr_.execute("INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VALOR) "
                                    "SELECT PKEMP, NUMSUB, NUMSUB, MIN(DTLAN), SUM(VALOR) FROM "
                                    "RATEIO_PAGAMENTO GROUP BY 1, 2"));
        // DISTINCT keeps one link per order even when an order apportions a commitment across
        // several accounts.
        count("SUBORD", tr_.execute("INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) SELECT DISTINCT "
                                    "PKEMP, NUMSUB, ORDPG FROM RATEIO_PAGAMENTO"));
        // Works carry their kind of engineering service and their code at the court.
        tr_.execute(
            "UPDATE DESPES SET TCEMT_TIPOENG = '01', TCEMT_CODGOBRAS = 'OB' || PKEMP "
            "WHERE ELEMENTO = '51'");
    }

    // Every unit of the executive has its expense authoriser; the chamber has none.
    void authorisers() {
        // MATRICULA_TCE joins 77 to the organ and unit codes, and DISTINCT gives one authoriser
        // per unit however many allocations it has.
        count("TABAUTORIZADOR",
              tr_.execute("INSERT INTO TABAUTORIZADOR (PODER, ORGAO, UNIDADE, NOME, "
                          "MATRICULA_TCE) SELECT DISTINCT PODER, ORGAO, UNIDADE, 'Ordenador de "
                          "Despesas', '77' || ORGAO || UNIDADE FROM DESDIS WHERE EXTRA = 'N' AND "
                          "EMPRESA <> 2"));
    }

    // Half the liquidations are made on an electronic invoice (with its key, no PDF).
    void invoices() {
        // Only positive liquidations on even commitment keys whose DOC starts with 'NF ' are
        // renamed; SUBSTRING from position 4 drops that prefix, so 'NF 4101' becomes 'NOTA FISCAL
        // 4101', and reversals keep their DOC.
        tr_.execute(
            "UPDATE VIEWLIQ SET DOC = 'NOTA FISCAL ' || SUBSTRING(DOC FROM 4) WHERE DOC "
            "STARTING WITH 'NF ' AND VADEM > 0 AND MOD(PKEMP, 2) = 0");
        // Each liquidation whose DOC now starts with 'NOTA FISCAL ', space included, gets one
        // invoice. Its number pads PKEMP * 10 + NUMSUB to 12 digits, e.g. PKEMP 12 and NUMSUB 1
        // give 000000000121. Its access key appends the same value padded to 19 digits to a fixed
        // 25-character prefix.
        count("NOTA",
              tr_.execute("INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, SERIE, DTLAN, VALOR, MODELO_NF, "
                          "NFE_CHAVE_ACESSO) SELECT PKEMP, NUMSUB, LPAD(PKEMP * 10 + NUMSUB, 12, "
                          "'0'), '1', DATAE, VADEM, 'NF-E (ICMS)', '5114050350741500014455001' || "
                          "LPAD(PKEMP * 10 + NUMSUB, 19, '0') FROM VIEWLIQ WHERE DOC STARTING "
                          "WITH 'NOTA FISCAL '"));
    }

    // Lowest ordinary (EXTRA = 'N') allocation of one company's organ.
    int ficha(int empresa, std::string_view orgao) {
        return static_cast<int>(
            one("SELECT MIN(FICHA) FROM DESDIS WHERE EMPRESA = ? AND EXTRA = 'N' AND ORGAO = ?",
                {Value(empresa), Value(orgao)}));
    }

    // Key and per-company commitment number of a written commitment, which liquidations, invoices,
    // payments and annulments take.
    struct Empenho {
        int pk = 0;
        int nempg = 0;
    };
    // A commitment of May; `cols`/`vals` add or replace columns of the default row.
    Empenho empenho(int empresa, int f, int d, const char* tpem, int64_t centavos,
                    const char* elemento, const char* desdobro, Value produ,
                    std::vector<std::pair<const char*, Value>> extra = {}) {
        // Both counters advance even for annulments whose NEMPG the extra columns overwrite, so
        // such a row consumes a number it does not keep.
        Empenho e{++pkemp_, ++nempg_[empresa]};
        // e.g. element 39 and breakdown 21 give 3.3.90.39.21 here and 33390392100 as BALCO_TCE
        // below.
        const std::string catec = fmt::format("3.3.90.{}.{}", elemento, desdobro);
        // PROCLIC derives from the key, e.g. PKEMP 123 gives 40 + 23 = 63, written 000063/14.
        insert("DESPES",
               {"PKEMP", "NEMPG",   "FICHA",     "DATAE", "TPEM",       "VADEM",    "PRODU",
                "CATEC", "LICIT",   "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO",
                "CODIF", "PROCLIC", "BALCO_TCE", "FRI",   "FRG",        "FRC",      "FONRO"},
               {Value(e.pk),
                Value(e.nempg),
                Value(f),
                dia(d),
                Value(tpem),
                reais(centavos),
                produ,
                Value(catec),
                Value("PREGÃO PRESENCIAL"),
                Value("3"),
                Value("3"),
                Value("90"),
                Value(elemento),
                Value(desdobro),
                Value(codif_),
                Value(fmt::format("{:06}/14", 40 + e.pk % 50)),
                Value(fmt::format("33390{}{}00", elemento, desdobro)),
                Value("0"),
                Value("1"),
                Value("00"),
                Value("000000")});
        // Each extra column gets its own UPDATE after the insert, so it replaces the default, or
        // nulls it when given an empty Value; the column name is formatted into the SQL text, not
        // bound.
        for (const auto& [col, v] : extra)
            tr_.execute(fmt::format("UPDATE DESPES SET {} = ? WHERE PKEMP = ?", col),
                        {v, Value(e.pk)});
        return e;
    }
    // Writes one liquidation of a commitment; numsuba, when set, names the liquidation a negative
    // one reverses.
    void liquidacao(const Empenho& e, int numsub, int d, int64_t centavos, const char* doc,
                    Value numsuba = Value()) {
        insert("VIEWLIQ", {"PKEMP", "NUMSUB", "NUMSUBA", "DATAE", "VADEM", "DOC", "PRODU"},
               {Value(e.pk), Value(numsub), numsuba, dia(d), reais(centavos), Value(doc),
                Value("Liquidação do empenho")});
    }
    // A payment of a liquidation: its order, sub-commitment and apportionment rows.
    int pagamento(int empresa, std::vector<std::pair<const Empenho*, int64_t>> partes, int d,
                  const std::string& conta, Value cheque) {
        // All the parts of one payment share this order number.
        const int ordpg = ++ordpg_;
        insert("ORDPAG", {"ORDPG", "DATAE", "DTPAG", "COMP", "PRODU"},
               {Value(ordpg), dia(d), dia(d), Value("S"), Value("Pagamento a fornecedor")});
        // Every part is booked as sub-commitment 1 of its commitment, the only liquidation number
        // nota() and these payments use.
        for (const auto& [e, centavos] : partes) {
            insert("RATEIO_PAGAMENTO",
                   {"ORDPG", "PKEMP", "NUMSUB", "DTLAN", "VALOR", "CONTA", "CHEQN", "EMPRESA"},
                   {Value(ordpg), Value(e->pk), Value(1), dia(d), reais(centavos), Value(conta),
                    cheque, Value(empresa)});
            // UPDATE OR INSERT matching (PKEMP, NUMSUB) keeps one sub-commitment per commitment,
            // so its date and value are those of the latest payment written for it.
            tr_.execute(
                "UPDATE OR INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VALOR) "
                "VALUES (?, 1, 1, ?, ?) MATCHING (PKEMP, NUMSUB)",
                {Value(e->pk), dia(d), reais(centavos)});
            insert("SUBORD", {"PKEMP", "NUMSUB", "ORDPG"}, {Value(e->pk), Value(1), Value(ordpg)});
        }
        return ordpg;
    }
    // Invoices always belong to liquidation 1, are dated dia(6) and carry series 1 and receipt
    // number 123456; pdf, key and verification code may each be null.
    void nota(const Empenho& e, const char* numero, const char* modelo, Value pdf, Value chave,
              Value verificacao, int64_t centavos) {
        insert("NOTA",
               {"PKEMP", "NUMSUB", "NOTA", "SERIE", "DTLAN", "VALOR", "MODELO_NF", "COD_VERIF_ISS",
                "NFE_CHAVE_ACESSO", "NUMERO_COMPROV", "NOTAFISCAL_PDF"},
               {Value(e.pk), Value(1), Value(numero), Value("1"), dia(6), reais(centavos),
                Value(modelo), verificacao, chave, Value("123456"), pdf});
    }

    // caixa selects the first account whose BALCO starts with 3111, otherwise the first whose
    // BALCO doesn't; at() throws when the company has none.
    std::string conta(int empresa, bool caixa) {
        const auto rows =
            tr_.query("SELECT FIRST 1 CONTA FROM DESCON WHERE EMPRESA = ? AND BALCO " +
                          std::string(caixa ? "" : "NOT ") + "LIKE '3111%' ORDER BY CONTA",
                      {Value(empresa)});
        return rows.at(0)[0].asString();
    }

    void may() {
        // Counters start at the current maxima so every key written below is new; NEMPG is counted
        // per company through the allocations' EMPRESA.
        pkemp_ = static_cast<int>(one("SELECT MAX(PKEMP) FROM DESPES"));
        ordpg_ = static_cast<int>(one("SELECT MAX(ORDPG) FROM ORDPAG"));
        for (int empresa : {1, 2})
            nempg_[empresa] = static_cast<int>(
                one("SELECT MAX(A.NEMPG) FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                    "WHERE B.EMPRESA = ?",
                    {Value(empresa)}));
        // Payee of every commitment below: the lowest type-01 supplier holding INSMF.
        codif_ = static_cast<int>(
            one("SELECT MIN(CODIF) FROM DESFOR WHERE CODTIP = '01' AND INSMF IS NOT NULL"));
        const std::string banco = conta(1, false), caixa = conta(1, true);

        // The education fund's two allocations of sub-functions 366 and 367 (created with the
        // budget of the organ, without an amount of their own).
        const int educacao = ficha(1, "04");
        // The two new allocations take the next two free FICHA numbers, f366 and f366 + 1.
        const int f366 = static_cast<int>(one("SELECT MAX(FICHA) FROM DESDIS")) + 1;
        // Each copies the education allocation with its own subfunction and TIPO, and DOTAC 0.
        for (auto [f, sub, tipo] : {std::tuple{f366, "366", "EF"}, {f366 + 1, "367", "EI"}})
            tr_.execute(
                "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, "
                "SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, "
                "BALCO, EXTRA, TIPO, DOTAC, REABERTURA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO) "
                "SELECT ?, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, ?, PROGRAMA, PROJATIV, "
                "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, BALCO, EXTRA, ?, 0, "
                "REABERTURA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO FROM DESDIS WHERE FICHA = ?",
                {Value(f), Value(sub), Value(tipo), Value(educacao)});
        // Two rows are counted by hand, since the execute results are not kept.
        count("DESDIS", 2);

        // Contract 9001 of 2013 is the one amended below and cited by the transport service; 9002
        // of 2014 has no amendment and backs the paving works.
        insert("CONTRATOS", {"CODIGO", "EMPRESA", "ANO", "TIPOCO", "OBJETO", "CODIF"},
               {Value("9001"), Value(1), Value(2013), Value("03"),
                Value("Manutenção de estradas vicinais"), Value(codif_)});
        insert("CONTRATOSADITAMENTO",
               {"CONTRATO", "TERMO", "DESCRICAO", "DTLAN", "DATAENCERRAMENTO", "TIPOHIST"},
               {Value("9001"), Value("00002/14"), Value("Prorrogação de prazo"), dia(2, 3),
                dia(31, 12), Value("3 - Prazo")});
        insert("CONTRATOS", {"CODIGO", "EMPRESA", "ANO", "TIPOCO", "OBJETO", "CODIF"},
               {Value("9002"), Value(1), Value(2014), Value("01"),
                Value("Pavimentação da Rua São Benedito"), Value(codif_)});
        // Covenant 9001 is the one the bricklayer's services cite; work 9001 is the one the paving
        // works cite in CODOBRA.
        insert("CADCONV", {"CONVENIO", "EMPRESA", "NUMCONV", "ANO", "DTVENC", "OBJETO"},
               {Value("9001"), Value(1), Value("27/2013"), Value(2013), dia(31, 12),
                Value("Convênio com o Estado – Pavimentação Urbana")});
        insert("CADOBRA", {"NUMERO", "NOME"},
               {Value(9001), Value("Pavimentação da Rua São Benedito")});

        // Social assistance is organ 06, works organ 05, and the chamber's allocation is organ 01
        // of company 2.
        const int social = ficha(1, "06"), obras = ficha(1, "05"), camara = ficha(2, "01");
        // A service on a contract with an amendment, for social assistance (function 08),
        // invoiced on a common invoice whose PDF is in NOTAS, paid by cheque.
        const Empenho servico =
            empenho(1, social, 5, "OR", 480000, "39", "21",
                    Value("Serviços de transporte para o Centro de Referência de Assistência"),
                    {{"CONTRATO", Value("9001")}, {"TCEMT_TIPOENG", Value("02")}});
        liquidacao(servico, 1, 6, 480000, "NOTA FISCAL");
        nota(servico, "000002014001", "COMUM", Value(std::string(kPdfs[0])), Value(), Value(),
             480000);
        pagamento(1, {{&servico, 480000}}, 8, banco, Value("004711"));
        // Material on an invitation whose procurement number is missing (a warning), detailed
        // by the account, on a service invoice without its code and with a PDF not found; paid
        // with the next commitment by one transfer.
        const Empenho material = empenho(1, educacao, 6, "GL", 125050, "30", "01",
                                         Value("Aquisição de material de expediente"),
                                         {{"LICIT", Value("CONVITE")},
                                          {"PROCLIC", Value()},
                                          {"BALCO_TCE", Value("33390300107")}});
        liquidacao(material, 1, 7, 125050, "NOTA FISCAL");
        nota(material, "000002014002", "NFS-e (ISS)", Value("NTFS_2014050002.PDF"), Value(),
             Value(), 125050);
        // Services of a person, engineering type 04, under the covenant, on a receipt paid
        // three days later (a warning).
        const Empenho pessoa =
            empenho(1, obras, 7, "ES", 35000, "36", "22", Value("Serviços de pedreiro"),
                    {{"TCEMT_TIPOENG", Value("04")},
                     {"LICIT", Value("ART 24 - DISPENSA POR VALOR")},
                     {"TIPO_FUNDMT", Value("3")},
                     {"CONVENIO", Value("9001")}});
        liquidacao(pessoa, 1, 7, 35000, "RECIBO");
        // One order pays both the material and the services, so each gets its own apportionment
        // and sub-commitment under the same ORDPG.
        pagamento(1, {{&material, 125050}, {&pessoa, 35000}}, 10, banco, Value());
        // Works on a contract as signed, an electronic invoice, paid in cash.
        const Empenho obra = empenho(1, obras, 8, "OR", 2500000, "51", "00",
                                     Value("Pavimentação da Rua São Benedito"),
                                     {{"CONTRATO", Value("9002")},
                                      {"CODOBRA", Value(9001)},
                                      {"TCEMT_TIPOENG", Value("03")},
                                      {"TCEMT_CODGOBRAS", Value("510340-0001")},
                                      {"LICIT", Value()},
                                      {"TIPO_FUNDMT", Value()}});
        liquidacao(obra, 1, 9, 2500000, "NOTA FISCAL");
        nota(obra, "000002014003", "NF-E (ICMS)", Value(),
             Value("51140503507415000144550010000020141000020143"), Value(), 2500000);
        // The works are paid 1000000 of the 2500000 liquidated, from the cash account.
        pagamento(1, {{&obra, 1000000}}, 12, caixa, Value());
        // Youth and adult education (366) and special education (367); a liquidation of the
        // first cancelled in part, a payment of the second cancelled.
        const Empenho jovens = empenho(1, f366, 9, "OR", 80000, "33", "00",
                                       Value("Passagens para formação de professores"));
        liquidacao(jovens, 1, 12, 80000, "NF 88");
        // This negative liquidation points at liquidation 1 and leaves 80000 - 15000 = 65000
        // liquidated.
        liquidacao(jovens, 2, 20, -15000, "NF 88", Value(1));
        const Empenho especial =
            empenho(1, f366 + 1, 9, "GL", 60000, "30", "09", Value("Material pedagógico adaptado"));
        liquidacao(especial, 1, 12, 60000, "NOTA FISCAL");
        nota(especial, "000002014004", "COMUM", Value(std::string(kPdfs[1])), Value(),
             Value("AB12CD"), 60000);
        pagamento(1, {{&especial, 60000}}, 14, banco, Value("004712"));
        // The reversal takes its own order number, marked COMP N, and a sub-commitment 2 pointing
        // at 1 with -20000 against the 60000 paid on especial.
        const int estorno = ++ordpg_;
        insert("ORDPAG", {"ORDPG", "DATAE", "DTPAG", "COMP", "PRODU"},
               {Value(estorno), dia(21), dia(21), Value("N"), Value("Estorno de pagamento")});
        insert("DESSUB", {"PKEMP", "NUMSUB", "NUMSUBA", "NUMLIQ", "DATAE", "VALOR"},
               {Value(especial.pk), Value(2), Value(1), Value(1), dia(21), reais(-20000)});
        insert("RATEIO_PAGAMENTO",
               {"ORDPG", "PKEMP", "NUMSUB", "DTLAN", "VALOR", "CONTA", "CHEQN", "EMPRESA"},
               {Value(estorno), Value(especial.pk), Value(2), dia(21), reais(-20000), Value(banco),
                Value(), Value(1)});
        // A commitment cancelled in part and one cancelled in full in the month; a commitment
        // of a kind never sent.
        const Empenho parcial =
            empenho(1, social, 12, "OR", 90000, "30", "00", Value("Gêneros alimentícios"));
        // An annulment is a commitment row of its own carrying the annulled key in PKEMPA and the
        // annulled commitment's NEMPG, here leaving 90000 - 30000 = 60000.
        empenho(1, social, 19, "AN", -30000, "30", "00", Value("Anulação parcial"),
                {{"PKEMPA", Value(parcial.pk)}, {"NEMPG", Value(parcial.nempg)}});
        // Same form against the transport service: 480000 - 120000 = 360000 remains committed.
        empenho(1, social, 22, "DA", -120000, "39", "21", Value("Anulação de saldo"),
                {{"PKEMPA", Value(servico.pk)}, {"NEMPG", Value(servico.nempg)}});
        // A reserve row of type RD with a positive value and no liquidation.
        empenho(1, social, 23, "RD", 10000, "30", "00", Value("Reserva de dotação"));

        // The chamber: a commitment without its history, a receipt never paid, and an
        // electronic invoice without its key; its units have no expense authoriser.
        const Empenho semHistorico = empenho(2, camara, 13, "OR", 70000, "39", "00", Value());
        liquidacao(semHistorico, 1, 14, 70000, "RECIBO");
        const Empenho semChave =
            empenho(2, camara, 15, "OR", 45000, "30", "00", Value("Material de limpeza"));
        liquidacao(semChave, 1, 16, 45000, "NOTA FISCAL");
        // Number, model and amount only: no PDF, key or verification code.
        nota(semChave, "000002014005", "NF-E (ICMS)", Value(), Value(), Value(), 45000);
    }

    // Primed at the top of may(), advanced by empenho(), pagamento() and the reversal order;
    // nempg_ holds one counter per company code.
    int pkemp_ = 0, ordpg_ = 0, codif_ = 0;
    std::map<int, int> nempg_;
};

}  // namespace

// Builds an Execucao on the caller's transaction and stats and runs it once.
void generateExecution(fb::Transaction& tr, GeneratorStats& stats) {
    Execucao(tr, stats).run();
}

// Creates the folder and writes the same minimal PDF body under each name in kPdfs;
// NTFS_2014050002.PDF, which the material invoice names, is not among them.
void writeInvoicePdfs(const std::filesystem::path& notas) {
    std::filesystem::create_directories(notas);
    for (std::string_view nome : kPdfs)
        std::ofstream(notas / nome, std::ios::binary)
            << "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
}

}  // namespace aplicmt::demo
