/*
 * Adds to the procurements that generateLicitacoes wrote their items, participants, proposals, bid
 * rounds, final results, sessions and certificates, and creates procurements 6 and 7.
 * ItensLicitacao keeps one Inserter per table it fills repeatedly, all bound to the same
 * transaction and stats. run calls the steps in a fixed order. cadastros registers cost centre 11
 * and product 001.0003 before pregao uses them, and chamadaPublica creates procurement 6 before
 * certidoes links certificates to it. resultado is the shared step that writes one supplier's
 * session-1 record for one item.
 */
#include "demo/gen_licitacao_itens.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// Every demo date falls in 2014, month before day: dia(5, 15) is 15/05/2014.
Value dia(int mes, int d) {
    return Value(Date{2014, mes, d});
}
// Money is given in cents at scale 2: reais(102000) is 1020.00.
Value reais(int64_t centavos) {
    return Value(Decimal{centavos, 2});
}
// Whole units become a scale-4 decimal: quantidade(40) is Decimal{400000, 4}, i.e. 40.0000.
Value quantidade(int64_t unidades) {
    return Value(Decimal{unidades * 10000, 4});
}

// The procurements of 15/05/2014 (generateLicitacoes): 1 the pregão by item, 2 the global
// tender by lot in opening, 3 the invitation, 4 the global tender nobody bid for, 5 the
// health fund's waiver without publication. Added here: 6 a public call of the city hall and
// 7 a global tender of the health fund whose lot has no description.
class ItensLicitacao {
  public:
    // scale_ is at least 1, so outrasDatas never takes a modulus of zero suppliers. Each Inserter
    // gets its table and column order here, and every row passed to it later must list its values
    // in exactly that order.
    ItensLicitacao(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o)
        : tr_(tr),
          stats_(stats),
          scale_(std::max(1, o.scale)),
          cadlic_(tr, stats, "CADLIC",
                  {"NUMLIC",    "EMPRESA", "PROCLIC",    "DATAE",         "DTENVIO_TCE",
                   "LICIT",     "DISCR",   "DISCR7",     "COMP",          "DTHOM",
                   "DTADJ",     "DTENC",   "DTENV",      "REGISTROPRECO", "MICROEMPRESA",
                   "CODCCUSTO", "VALOR",   "CHAMADAPUB", "MODLIC",        "NUMPRO"}),
          publ_(tr, stats, "PUBLICLIC", {"NUMLIC", "SITUACAOTCE", "DTPUB", "HORPUB", "NOMPUBL"}),
          item_(tr, stats, "CADPROLIC",
                {"NUMLIC", "ITEM", "ITEM_AG", "LOTELIC", "CADPRO", "QUAN1", "VAMED1", "VATOMED1",
                 "ELEMENTO", "DESDOBRO", "BALCO_TCE", "MICROEMPRESA", "NUMORC", "ITEMORC",
                 "CODCCUSTO"}),
          sessao_(tr, stats, "CADLIC_SESSAO", {"NUMLIC", "SESSAO", "DTREAL"}),
          prolics_(tr, stats, "PROLICS", {"NUMLIC", "SESSAO", "CODIF", "STATUS"}),
          prolic_(tr, stats, "PROLIC", {"NUMLIC", "CODIF"}),
          proposta_(tr, stats, "CADPRO_PROPOSTA",
                    {"NUMLIC", "SESSAO", "CODIF", "ITEMP", "ITEM", "LOTELIC", "QUAN1", "VAUN1"}),
          inicial_(tr, stats, "CADPRO", {"NUMLIC", "SESSAO", "CODIF", "ITEMP", "PERC", "VATO1"}),
          lance_(tr, stats, "CADPRO_LANCE",
                 {"NUMLIC", "SESSAO", "CODIF", "ITEMP", "RODADA", "VATOL", "PERCL"}),
          final_(tr, stats, "CADPRO_FINAL",
                 {"NUMLIC", "ULT_SESSAO", "CODIF", "ITEMP", "SUBEM", "VATOF", "PERCF"}),
          status_(tr, stats, "CADPRO_STATUS", {"NUMLIC", "SESSAO", "ITEMP", "ACEITO"}) {}

    // The order matters. Items refer to what cadastros registers. The certificates link
    // procurement 6, which chamadaPublica inserts. outrasDatas reads items that already exist.
    void run() {
        cadastros();
        pregao();
        global();
        chamadaPublica();
        outraEntidade();
        certidoes();
        outrasDatas();
    }

  private:
    // A supplier's proposal for an item of session 1, its initial value, the rounds of bids
    // (a round of 0 declined) and the final result.
    void resultado(int numlic, int codif, int itemp, const Value& lote, int64_t unidades,
                   int64_t inicial, std::initializer_list<int64_t> rodadas, int64_t final,
                   bool vencedor) {
        // The unit value turns the cents total into scale 4 and divides by the units. For 350000
        // cents over 140 units, 350000*100/140 = 250000, i.e. 25.0000 a unit. Integer division
        // truncates any remainder. ITEM is written equal to ITEMP.
        proposta_({Value(numlic), Value(1), Value(codif), Value(itemp), Value(itemp), lote,
                   quantidade(unidades), Value(Decimal{inicial * 100 / unidades, 4})});
        inicial_({Value(numlic), Value(1), Value(codif), Value(itemp), Value(), reais(inicial)});
        // Rounds are numbered 1, 2, … in list order. A 0 in the list is still written, as a bid of
        // 0.00. An empty list writes no bid rows.
        int n = 0;
        for (int64_t valor : rodadas)
            lance_({Value(numlic), Value(1), Value(codif), Value(itemp), Value(++n), reais(valor),
                    Value()});
        // SUBEM is "1" only for the supplier flagged as winner.
        final_({Value(numlic), Value(1), Value(codif), Value(itemp), Value(vencedor ? "1" : "0"),
                reais(final), Value()});
    }
    // Writes two rows: the participant with its status in session 1, and the participant of the
    // procurement as a whole.
    void participante(int numlic, int codif, const char* status) {
        prolics_({Value(numlic), Value(1), Value(codif), Value(status)});
        prolic_({Value(numlic), Value(codif)});
    }
    // The budget line of the procurement's first item, for the items added here.
    int ficha(int numlic) {
        // The budget is the one numbered like the procurement (NUMORC = numlic). Its line with the
        // lowest ITEM is taken. An empty result gives 0, which callers treat as no line and skip.
        const auto r = tr_.query(
            "SELECT FIRST 1 F.FICHA FROM ICADORC_FIC F WHERE F.NUMORC = ? ORDER BY F.ITEM",
            {Value(numlic)});
        return r.empty() ? 0 : static_cast<int>(r[0][0].asInt());
    }

    void cadastros() {
        Inserter centro(tr_, stats_, "CENTROCUSTO", {"CODCCUSTO", "EMPRESA", "DESCR"});
        centro({Value(11), Value(1), Value("Secretaria Municipal de Educação")});
        Inserter unidade(tr_, stats_, "CADUNIMEDIDA", {"SIGLA", "DESCRICAO", "TCEMT_COD"});
        unidade({Value("FD"), Value("Fardo"), Value()});  // without the court's unit
        Inserter produto(tr_, stats_, "CADEST", {"CADPRO", "DISC1", "UNID1", "TIPOPRO"});
        produto({Value("001.0003"), Value("Óleo de soja, fardo com 20 frascos"), Value("FD"),
                 Value("C")});
        // How each process is numbered; the tender nobody bid for ended deserted.
        for (auto [numlic, numpro] :
             {std::pair{1, 1012}, {2, 1015}, {3, 1018}, {4, 1021}, {5, 1003}})
            tr_.execute("UPDATE CADLIC SET NUMPRO = ? WHERE NUMLIC = ?",
                        {Value(numpro), Value(numlic)});
        tr_.execute("UPDATE CADLIC SET COMP = 5 WHERE NUMLIC = 4");
        // Every item of procurements 1 to 5 gets element 30 and detail 07. This runs before
        // pregao, which then writes item-specific expense codes for items 1 and 2.
        tr_.execute(
            "UPDATE CADPROLIC SET ELEMENTO = '30', DESDOBRO = '07' WHERE NUMLIC BETWEEN 1 AND 5");
    }

    // The pregão by item: item 1 bought for two cost centres; item 2's expense detail is
    // "00" and its result was refused; item 3's product has no court unit.
    void pregao() {
        tr_.execute("UPDATE CADPROLIC SET BALCO_TCE = ? WHERE NUMLIC = 1 AND ITEM = 1",
                    {Value("33390300701")});
        tr_.execute("UPDATE CADPROLIC SET BALCO_TCE = ? WHERE NUMLIC = 1 AND ITEM = 2",
                    {Value("33390300700")});
        // A second row for item 1 of procurement 1, under cost centre 11: 40 units at 25.5000 make
        // 1020.00.
        item_({Value(1), Value(1), Value(1), Value(), Value("001.0001"), quantidade(40),
               Value(Decimal{255000, 4}), reais(102000), Value("30"), Value("07"),
               Value("33390300701"), Value("S"), Value(1), Value(1), Value(11)});
        // Item 3 uses the product cadastros registered with unit FD: 20 units at 89.9000 make
        // 1798.00.
        item_({Value(1), Value(3), Value(3), Value(), Value("001.0003"), quantidade(20),
               Value(Decimal{899000, 4}), reais(179800), Value("30"), Value("07"),
               Value("33390300701"), Value("S"), Value(1), Value(3), Value(1)});
        // Item 3's budget line reuses the ficha of procurement 1's first line. It is written only
        // when that line exists.
        if (const int f = ficha(1)) {
            Inserter orc(tr_, stats_, "ICADORC_FIC", {"NUMORC", "ITEM", "FICHA", "DESDOBRO"});
            orc({Value(1), Value(3), Value(f), Value("07")});
        }
        // Changes the status of supplier 5's existing participation in procurement 1.
        tr_.execute("UPDATE PROLICS SET STATUS = 'I' WHERE NUMLIC = 1 AND CODIF = 5");
        // A null lot, for items bought without one.
        const Value semLote;
        // Supplier 1 bids 3450.00 and then 3380.00, declines the third round, and wins item 1 at
        // 3380.00.
        resultado(1, 1, 1, semLote, 140, 350000, {345000, 338000, 0}, 338000, true);
        resultado(1, 2, 1, semLote, 140, 355000, {346000, 340000}, 340000, false);
        resultado(1, 5, 1, semLote, 140, 360000, {359000}, 359000, false);
        resultado(1, 2, 2, semLote, 100, 80000, {78000}, 78000, true);
        // With no bids, the final value equals the initial quote.
        resultado(1, 5, 2, semLote, 100, 82000, {}, 82000, false);
        resultado(1, 1, 3, semLote, 20, 180000, {179800}, 179800, true);
        resultado(1, 5, 3, semLote, 20, 185000, {}, 185000, false);
        // Item 2 is the one whose result is marked not accepted ("F").
        for (auto [itemp, aceito] : {std::pair{1, "T"}, {2, "F"}, {3, "T"}})
            status_({Value(1), Value(1), Value(itemp), Value(aceito)});
    }

    // The global tender by lot: each lot won by another supplier.
    void global() {
        // Lot L-001 goes to supplier 2 at 1200.00; lot L-002 goes to supplier 6 at 900.00.
        resultado(2, 2, 1, Value("L-001"), 100, 125000, {120000}, 120000, true);
        resultado(2, 6, 1, Value("L-001"), 100, 126000, {125000}, 125000, false);
        resultado(2, 2, 2, Value("L-002"), 100, 96000, {95000}, 95000, false);
        resultado(2, 6, 2, Value("L-002"), 100, 94000, {90000}, 90000, true);
    }

    // A public call of a waiver: every participant wins; nobody bid, so each quote is its
    // final value.
    void chamadaPublica() {
        // Values follow cadlic_'s column list. It is entered on 16/03, sent to the court on 15/05,
        // homologated and adjudicated on 13/05, worth 3400.00, with CHAMADAPUB "S" and process
        // number 1024.
        cadlic_({Value(6),
                 Value(1),
                 Value("000024"),
                 dia(3, 16),
                 dia(5, 15),
                 Value("DISPENSA DE LICITAÇÃO"),
                 Value("Credenciamento de fornecedores de hortifrúti"),
                 Value("Menor Preco por Item"),
                 Value(3),
                 dia(5, 13),
                 dia(5, 13),
                 dia(4, 30),
                 dia(4, 25),
                 Value("N"),
                 Value(1),
                 Value(11),
                 reais(340000),
                 Value("S"),
                 Value("DIS1"),
                 Value(1024)});
        // Two publications: situation 1 on 20/03 and situation 5 on 13/05.
        for (auto [situacao, quando] : {std::pair{1, dia(3, 20)}, {5, dia(5, 13)}})
            publ_({Value(6), Value(situacao), quando, Value("09:00"),
                   Value("Diário Oficial dos Municípios de Mato Grosso")});
        // 200 units at 8.4000 make 1680.00. There is no court expense code, and the budget
        // reference is procurement 6's item 1.
        item_({Value(6), Value(1), Value(1), Value(), Value("001.0002"), quantidade(200),
               Value(Decimal{84000, 4}), reais(168000), Value("30"), Value("07"), Value(),
               Value("S"), Value(6), Value(1), Value(11)});
        // The ficha comes from procurement 1's budget but is recorded under budget 6.
        if (const int f = ficha(1)) {
            Inserter orc(tr_, stats_, "ICADORC_FIC", {"NUMORC", "ITEM", "FICHA", "DESDOBRO"});
            orc({Value(6), Value(1), Value(f), Value("07")});
        }
        Inserter licitcomiss(tr_, stats_, "LICITCOMISS", {"NUMLIC", "CODCOMISS"});
        licitcomiss({Value(6), Value(1)});
        // One session, held on 25/04.
        sessao_({Value(6), Value(1), dia(4, 25)});
        participante(6, 1, "A");
        participante(6, 9, "A");
        // No bids were made. Supplier 1's quote of 1680.00 is flagged the winner; supplier 9's
        // 1700.00 is not.
        resultado(6, 1, 1, Value(), 200, 168000, {}, 168000, true);
        resultado(6, 9, 1, Value(), 200, 170000, {}, 170000, false);
    }

    // The health fund's global tender, whose lot was registered without a description.
    void outraEntidade() {
        // Entity 4's procurement, worth 55000.00. Homologation, adjudication and closing dates are
        // left null.
        cadlic_({Value(7),
                 Value(4),
                 Value("000027"),
                 dia(3, 17),
                 dia(5, 15),
                 Value("MAT / SERV - TOMADA"),
                 Value("Aquisição de material hospitalar"),
                 Value("Menor Preco Global"),
                 Value(1),
                 Value(),
                 Value(),
                 Value(),
                 dia(5, 30),
                 Value("N"),
                 Value(1),
                 Value(4),
                 reais(5500000),
                 Value(),
                 Value(),
                 Value(1027)});
        publ_({Value(7), Value(1), dia(5, 14), Value("09:00"), Value("Diário Oficial")});
        Inserter lote(tr_, stats_, "CADLOTELIC", {"NUMLIC", "LOTELIC", "DESCR", "MICROEMPRESA"});
        // Lot "1" is written with a null DESCR.
        lote({Value(7), Value("1"), Value(), Value("S")});
        // 50 units at 110.0000 make 5500.00. The item points to lot "1" and has no budget
        // reference.
        item_({Value(7), Value(1), Value(1), Value("1"), Value("002.0001"), quantidade(50),
               Value(Decimal{1100000, 4}), reais(5500000), Value("30"), Value("07"), Value(),
               Value("S"), Value(), Value(), Value(4)});
    }

    // Registration certificates presented at the last session: one without its number, one
    // numbered "123".
    void certidoes() {
        // Numbered after the certificates other families registered.
        const int base = static_cast<int>(
            tr_.query("SELECT COALESCE(MAX(CODCRC), 0) FROM DESFORCRC")[0][0].asInt());
        // Five certificates numbered base+1 to base+5, all of type "01" and valid from 10/01 to
        // 31/12/2014. Supplier 2's certificate has no number.
        Inserter crc(tr_, stats_, "DESFORCRC",
                     {"CODCRC", "CODIF", "DOCNUMCRC", "TIPOCERT_TCE", "DATAEMICRC", "DATAFIM"});
        Inserter lic(tr_, stats_, "DESFORCRC_LIC", {"NUMLIC", "SESSAO", "CODIF", "CODCRC"});
        for (auto [n, codif, numero] : {std::tuple{1, 1, Value("123")},
                                        {2, 2, Value()},
                                        {3, 5, Value("2014/0045")},
                                        {4, 6, Value("000981")},
                                        {5, 9, Value("CRC-77")}})
            crc({Value(base + n), Value(codif), numero, Value("01"), dia(1, 10), dia(12, 31)});
        // The third field picks the certificate base+n. Supplier 2's unnumbered certificate is
        // linked to both procurement 1 and procurement 2.
        for (auto [numlic, codif, n] : {std::tuple{1, 1, 1},
                                        {1, 2, 2},
                                        {1, 5, 3},
                                        {2, 2, 2},
                                        {2, 6, 4},
                                        {6, 1, 1},
                                        {6, 9, 5}})
            lic({Value(numlic), Value(1), Value(codif), Value(base + n)});
    }

    // The procurements of the other dates: three suppliers bid for each item, so that the
    // bid tables grow with the municipality.
    void outrasDatas() {
        // Supplier codes cycle through 1 to 40*scale_.
        const int fornecedores = 40 * scale_;
        // Each procurement numbered 100 or more comes with its item count, taken by a correlated
        // subquery.
        const auto processos = tr_.query(
            "SELECT NUMLIC, (SELECT COUNT(*) FROM CADPROLIC I WHERE I.NUMLIC = CADLIC.NUMLIC) "
            "FROM CADLIC WHERE NUMLIC >= 100 ORDER BY NUMLIC");
        for (const fb::Row& r : processos) {
            const int numlic = static_cast<int>(r[0].asInt());
            const int itens = static_cast<int>(r[1].asInt());
            // Session 1 is written without a date.
            sessao_({Value(numlic), Value(1), Value()});
            for (int k = 0; k < 3; ++k) {
                // Three consecutive codes start at numlic*3 and wrap around. For numlic 100 at
                // scale 1, (300+k)%40 is 20, 21 and 22, giving suppliers 21, 22 and 23.
                const int codif = 1 + (numlic * 3 + k) % fornecedores;
                participante(numlic, codif, k == 2 ? "I" : "A");
                for (int itemp = 1; itemp <= itens; ++itemp) {
                    // For numlic 100, item 1, k 0: 50000 + 1000*(101%7) = 53000. That gives an
                    // initial quote of 550.00, bids of 540.00 and 530.00, and a final of 530.00.
                    // Each later supplier's values are 500 cents higher, so the first supplier is
                    // the lowest and the only one flagged winner.
                    const int64_t base = 50000 + 1000 * ((numlic + itemp) % 7) + 500 * k;
                    resultado(numlic, codif, itemp, Value(), 50, base + 2000, {base + 1000, base},
                              base, k == 0);
                }
            }
        }
    }

    fb::Transaction& tr_;
    GeneratorStats& stats_;
    int scale_;
    Inserter cadlic_, publ_, item_, sessao_, prolics_, prolic_, proposta_, inicial_, lance_, final_,
        status_;
};

}  // namespace

// Builds the writer for this one call and runs every step.
void generateLicitacaoItens(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o) {
    ItensLicitacao(tr, stats, o).run();
}

}  // namespace aplicmt::demo
