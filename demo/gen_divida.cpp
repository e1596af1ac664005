/*
 * Fills the city hall's and the chamber's debt tables through one RowWriter subclass. Its run()
 * first fixes two supplier codes, then writes laws, active debt, public debt, the commitments that
 * pay it, and an official's declared debt, in that order. The supplier codes in credor_ and
 * devedor_ are shared by every later step. Later rows cite keys that earlier ones set: write-offs
 * and executions name inscriptions by code, commitments name public-debt rows 1 and 2, and
 * payments name the loan's liquidations. Amounts are given in centavos and passed through reais.
 */
#include "demo/gen_divida.h"

#include <string>
#include <tuple>

#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// Company codes for the EMPRESA columns; laws() is the only step that writes a row for the
// chamber, every other row belongs to the city hall.
constexpr int kPrefeitura = 1;
constexpr int kCamara = 2;
// Publication vehicle written on every law lei() registers.
constexpr const char* kDiario = "Diário Oficial dos Municípios de Mato Grosso";
// The non-tax code of the demo's claims: compensation owed to the municipality.
constexpr const char* kIndenizacoes = "1932.00.00.00";
// Tax code of inscriptions 1 to 4.
constexpr const char* kIptu = "1112.02.00.00";
// A revenue code the court's table does not hold.
constexpr const char* kCodigoDesconhecido = "1990.99.00.00";

// Wraps a full year, month and day into a Value; below it dates everything from 2010 to March
// 2014, while the later rows use dia().
Value data(int y, int m, int d) {
    return Value(Date{y, m, d});
}

class Divida : RowWriter {
  public:
    using RowWriter::RowWriter;

    // credor_ must be set before devedor_, which is the next supplier above it holding INSMF of
    // any type, and both before any step that writes them; e.g. with type-01 supplier 3 and
    // supplier 5 holding INSMF, credor_ is 3 and devedor_ 5.
    void run() {
        credor_ = static_cast<int>(
            one("SELECT MIN(CODIF) FROM DESFOR WHERE CODTIP = '01' AND INSMF IS NOT NULL"));
        devedor_ = static_cast<int>(one(
            "SELECT MIN(CODIF) FROM DESFOR WHERE CODIF > ? AND INSMF IS NOT NULL", {Value(credor_)}));
        laws();
        activeDebt();
        publicDebt();
        payments();
        officials();
        report();
    }

  private:
    // Registers a municipal ordinary law that amends none, using the approval date also as its
    // publication and registration dates.
    void lei(int empresa, int numero, Value aprovada) {
        insert("TCEMT_LEI",
               {"EMPRESA", "LEI_NUMERO", "ESFERA", "NATUREZA", "DATAAPROVACAO", "LEI_ALTERA",
                "LEI_DATAPUBLICACAO", "LEI_VEICCOMUNICACAO", "DATACADASTRO"},
               {Value(empresa), Value(numero), Value("3-Municipal"), Value("03-Lei Ordinária"),
                aprovada, Value("N"), aprovada, Value(kDiario), aprovada});
    }

    // The loan's and the agreement's laws, and the remission law of March 2014, whose number the
    // chamber also gave one of its laws: a write-off under it still counts once.
    void laws() {
        // Laws 1105 and 1150 carry the numbers and dates publicDebt() cites for the loan and the
        // first agreement; no law 1299, which its fourth row cites, is written here.
        lei(kPrefeitura, 1105, data(2010, 11, 22));
        lei(kPrefeitura, 1150, data(2011, 8, 15));
        lei(kPrefeitura, 1295, data(2014, 3, 14));
        lei(kCamara, 1295, data(2014, 3, 20));
        // The chart's revenue account of the non-tax code, beside the accounts above it.
        tr_.execute(
            "UPDATE OR INSERT INTO CONPLA_TCE (BALCO, NOME, TIPO, D_C, N1, N2, N3, N4, N5, N6, N7, "
            "N8) VALUES ('41932000000', 'Receita de Indenizações e Restituições', 'A', 'C', "
            "'40000000000', '41000000000', '41900000000', '41930000000', '41932000000', "
            "'41932000000', '41932000000', '41932000000') MATCHING (BALCO)");
        // UPDATE OR INSERT leaves one row whether or not the account already existed, so one row
        // is counted by hand.
        count("CONPLA_TCE", 1);
    }

    // Inscriptions come first because the write-offs and executions after them cite inscription
    // codes 1, 2, 11 and 13 in CODINSC.
    void activeDebt() {
        // One tax inscription; centavos is the amount inscribed, e.g. 1543000 for inscription 1,
        // which execution 1 later claims in full.
        struct Inscricao {
            int codigo;
            Value quando;
            const char* anoRef;
            const char* codre;
            const char* tipo;
            int64_t centavos;
        };
        // Tax: the property tax of 2012 and 2013 inscribed in December 2013 and in May; June's
        // inscription under a code the court's table lacks.
        for (const Inscricao& i :
             {Inscricao{1, data(2013, 12, 20), "2012", kIptu, "1", 1543000},
              Inscricao{2, data(2013, 12, 20), "2013", kIptu, "2", 820000},
              Inscricao{3, dia(12), "2013", kIptu, "1", 1234567},
              Inscricao{4, dia(12), "2013", kIptu, "1", 100000},
              Inscricao{5, dia(10, 6), "2013", kCodigoDesconhecido, "1", 45000}})
            insert("TCEMT_INSCDIVTRIB",
                   {"CODIGO", "DATAINSCRICAO", "ANOREF", "CODRE", "TIPO", "VALOR", "EMPRESA"},
                   {Value(i.codigo), i.quando, Value(i.anoRef), Value(i.codre), Value(i.tipo),
                    reais(i.centavos), Value(kPrefeitura)});
        // Non-tax: compensation the court ordered, of 2013 and of May; June's without debtor.
        for (const auto& [codigo, quando, centavos, devedor] :
             {std::tuple{11, data(2013, 11, 5), int64_t{2500000}, Value(devedor_)},
              std::tuple{12, dia(20), int64_t{480000}, Value(credor_)},
              std::tuple{13, dia(5, 6), int64_t{90000}, Value()}})
            insert("TCEMT_INSCDIVNTRIB",
                   {"CODIGO", "DATAINSCRICAO", "ANOREF", "CODRE", "VALOR", "EMPRESA", "PROCESSOTCE",
                    "DESCRICAO", "CODIF"},
                   {Value(codigo), quando, Value("2013"), Value(kIndenizacoes), reais(centavos),
                    Value(kPrefeitura), Value("12345-6/2013"),
                    Value("Ressarcimento ao erário determinado em acórdão"), devedor});

        // May's write-offs: a payment with its charges (modality 4) and a remission by law (1);
        // June's write-off of the inscription without debtor.
        struct Baixa {
            // tabela tells tax write-offs from non-tax ones; codigo is numbered in each table
            // separately, so both start at 1, and inscricao is the code of the inscription written
            // off.
            const char* tabela;
            int codigo, inscricao;
            const char* modalidade;
            Value quando;
            // Both amounts are in centavos; remissions (modality 1) carry no charges, while
            // payments (modality 4) do, e.g. 8750 on the 125000 of inscription 1.
            int64_t principal, encargos;
            // A non-empty motivo marks a remission: only those rows get law 1295 of 2014, while
            // payments, whose motivo is empty, leave LEI_NUMERO and ANOLEI null.
            const char* motivo;
        };
        // The write-offs of inscriptions 1 (125000 of 1543000) and 2 (300000 of 820000) are
        // partial, and the executions below still claim the full amounts inscribed.
        for (const Baixa& b :
             {Baixa{"TCEMT_BXDIVTRIB", 1, 1, "4", dia(15), 125000, 8750, ""},
              Baixa{"TCEMT_BXDIVTRIB", 2, 2, "1", dia(22), 300000, 0,
                    "Remissão concedida pela lei municipal"},
              Baixa{"TCEMT_BXDIVNTRIB", 1, 11, "4", dia(16), 500000, 41000, ""},
              Baixa{"TCEMT_BXDIVNTRIB", 2, 11, "1", dia(23), 250000, 0,
                    "Remissão parcial concedida pela lei municipal"},
              Baixa{"TCEMT_BXDIVNTRIB", 3, 13, "4", dia(20, 6), 90000, 5000, ""}})
            insert(b.tabela,
                   {"CODIGO", "MODALIDADE", "DTBAIXA", "VLRPRINCIPAL", "VLRENCARGOS", "MOTIVO",
                    "LEI_NUMERO", "ANOLEI", "CODINSC"},
                   {Value(b.codigo), Value(b.modalidade), b.quando, reais(b.principal),
                    reais(b.encargos), Value(b.motivo),
                    *b.motivo ? Value(1295) : Value(), *b.motivo ? Value("2014") : Value(),
                    Value(b.inscricao)});

        // Executions of 2013 and of May.
        for (const auto& [codigo, inscricao, quando, protocolo] :
             {std::tuple{1, 1, data(2013, 12, 27), "EF-2013/0881"},
              std::tuple{2, 2, dia(19), "EF-2014/0102"}})
            insert("TCEMT_EXECDIVTRIB",
                   {"CODIGO", "CODINSC", "CODIF", "NUMPROTOC", "DATAEXEC", "SITUACAO", "VALOREXEC"},
                   {Value(codigo), Value(inscricao), Value(devedor_), Value(protocolo), quando,
                    Value("1"), reais(codigo == 1 ? 1543000 : 820000)});
        // Both non-tax executions are on inscription 11, the first in situation 1 and the second
        // in 2; VALOREXEC 1750000 is its 2500000 less May's payment of 500000 and remission of
        // 250000.
        for (const auto& [codigo, quando, protocolo] :
             {std::tuple{1, data(2013, 11, 29), "EF-2013/0790"},
              std::tuple{2, dia(21), "EF-2014/0117"}})
            insert("TCEMT_EXECDIVNTRIB",
                   {"CODIGO", "CODINSC", "NUMPROTOC", "DATAEXEC", "SITUACAO", "VALOREXEC"},
                   {Value(codigo), Value(11), Value(protocolo), quando, Value(codigo == 1 ? "1" : "2"),
                    reais(1750000)});
    }

    // Finds the contract the loan links to, writes five public-debt rows, then year-end balances
    // for rows 1 and 2 only.
    void publicDebt() {
        // The loan is made on a contract whose type is a number, as the accounting system keeps
        // it.
        const auto contratos = tr_.query(
            "SELECT FIRST 1 CODIGO FROM CONTRATOS WHERE EMPRESA = ? AND TIPOCO SIMILAR TO "
            "'[0-9]+' AND CHAR_LENGTH(CODIGO) <= 7 ORDER BY ANO, CODIGO",
            {Value(kPrefeitura)});
        // With no matching contract the loan is written with a null CONTRATO instead of failing.
        const Value contrato = contratos.empty() ? Value() : contratos[0][0];
        // One public-debt row; amounts are in centavos and an empty lei is written as null.
        struct DividaPublica {
            int codigo;
            const char* tipo;
            const char* lei;
            Value dataLei, inscrita;
            const char* documento;
            const char* banco;
            Value credor;
            const char* contratoTitulo;
            Value contrato;
            // VALORPARCELA is contratado divided by parcelas, e.g. the loan's 240000000 over 120
            // gives 2000000, the amount payments() liquidates and pays.
            int64_t autorizado, contratado;
            // Every row has at least one instalment, which the division below needs.
            int parcelas;
            // Set only on the court order, row 3; null elsewhere.
            Value seqPrecatorio;
            const char* outro;
        };
        // Row 1 alone links to the contract found above; rows 1 and 2 are the debts payments()
        // commits against through TCEMT_DIVIDA.
        const DividaPublica dividas[] = {
            // A loan of 2011 from the federal bank, on a contract.
            {1, "01", "1105", data(2010, 11, 22), data(2011, 3, 15), "CT 045/2011", "104", Value(),
             "1", contrato, 250000000, 240000000, 120, Value(), ""},
            // The social-security instalment agreement of 2012.
            {2, "02", "1150", data(2011, 8, 15), data(2012, 9, 3), "", "", Value(credor_), "0",
             Value(), 60000000, 58000000, 60, Value(), ""},
            // May: a court order, and a second agreement under a law the register lacks (a
            // warning).
            {3, "11", "", Value(), dia(7), "PRC 0001234-56.2013", "", Value(devedor_), "0",
             Value(), 0, 4800000, 1, Value(3), ""},
            {4, "02", "1299", dia(2), dia(19), "", "", Value(credor_), "0", Value(), 12000000,
             12000000, 24, Value(), ""},
            // June: another type without its description.
            {5, "99", "1150", data(2011, 8, 15), dia(4, 6), "", "", Value(), "0", Value(), 900000,
             900000, 10, Value(), ""},
        };
        // The inscription date serves both as DATAINSC and as the first instalment's date; every
        // row uses currency type 1 and leaves NUMINICIAL null.
        for (const DividaPublica& d : dividas)
            insert("TCEMT_DIVIDAPUBLICA",
                   {"CODIGO", "LEI", "DTLEI", "TIPO", "OUTRO_TIPO", "NUMDOCUMENTO", "TIPOMOEDA",
                    "VALORAUTORIZADO", "VALORCONTRATADO", "QTDPARCELA", "VALORPARCELA",
                    "DTPRIMEIRAPARCELA", "BANCO", "CODIF", "CONTRATOTITULO", "CONTRATO",
                    "NUMINICIAL", "EMPRESA", "DATAINSC", "SEQPRECATORIO"},
                   {Value(d.codigo), *d.lei ? Value(d.lei) : Value(), d.dataLei, Value(d.tipo),
                    Value(d.outro), Value(d.documento), Value("1"), reais(d.autorizado),
                    reais(d.contratado), Value(d.parcelas), reais(d.contratado / d.parcelas),
                    d.inscrita, Value(d.banco), d.credor, Value(d.contratoTitulo), d.contrato,
                    Value(), Value(kPrefeitura), d.inscrita, d.seqPrecatorio});
        // Balances at the end of 2012 and of 2013.
        for (const auto& [divida, quando, centavos, parcelas] :
             {std::tuple{1, data(2012, 12, 31), int64_t{215000000}, 102},
              std::tuple{1, data(2013, 12, 31), int64_t{191000000}, 90},
              std::tuple{2, data(2012, 12, 31), int64_t{57000000}, 57},
              std::tuple{2, data(2013, 12, 31), int64_t{45400000}, 45}})
            insert("TCEMT_DIVIDASALDO", {"CODDIVIDA", "DATAREF", "VALOR", "QTDPARCELA"},
                   {Value(divida), quando, reais(centavos), Value(parcelas)});
    }

    // The commitments of January that pay the loan and the agreement (element 71), May's
    // liquidations (one reversed) and the payment of the loan's 41st instalment; June's payment
    // of an instalment not typed.
    void payments() {
        // Template: the lowest ordinary allocation of the city hall's organ 03, whose
        // classification the new allocation copies.
        const int modelo = static_cast<int>(
            one("SELECT MIN(FICHA) FROM DESDIS WHERE EMPRESA = ? AND EXTRA = 'N' AND ORGAO = '03'",
                {Value(kPrefeitura)}));
        // The new allocation takes the next free FICHA, e.g. 250 when the highest is 249, and both
        // commitments below use it.
        const int ficha = static_cast<int>(one("SELECT MAX(FICHA) FROM DESDIS")) + 1;
        // Copies the template but replaces category, group, modality, element and breakdown with
        // 4, 6, 90, 71 and 00, and sets DOTAC to 0, so the allocation has no budget of its own.
        count("DESDIS",
              tr_.execute("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, "
                          "FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, "
                          "ELEMENTO, DESDOBRO, BALCO, EXTRA, TIPO, DOTAC, REABERTURA, FONINDUSO, "
                          "FONGRUPO, FONCODIGO, FONRO, CATEC) SELECT ?, EMPRESA, PODER, ORGAO, "
                          "UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, '4', '6', '90', "
                          "'71', '00', BALCO, EXTRA, TIPO, 0, REABERTURA, FONINDUSO, FONGRUPO, "
                          "FONCODIGO, FONRO, '4.6.90.71' FROM DESDIS WHERE FICHA = ?",
                          {Value(ficha), Value(modelo)}));
        // Keys continue from the highest PKEMP of any company, while NEMPG continues the city
        // hall's own numbering only.
        int pk = static_cast<int>(one("SELECT MAX(PKEMP) FROM DESPES"));
        int nempg = static_cast<int>(
            one("SELECT MAX(A.NEMPG) FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                "WHERE B.EMPRESA = ?",
                {Value(kPrefeitura)}));
        // The loan's commitment takes the next key and the agreement's the one after; the
        // liquidations and payments below reuse both.
        const int emprestimo = ++pk, acordo = ++pk;
        // Each commitment names its public-debt row, 1 or 2, in TCEMT_DIVIDA; the loan's 24000000
        // is twelve of its 2000000 instalments.
        for (const auto& [pkemp, divida, centavos] :
             {std::tuple{emprestimo, 1, int64_t{24000000}}, std::tuple{acordo, 2, int64_t{11600000}}})
            insert("DESPES",
                   {"PKEMP", "NEMPG", "FICHA", "DATAE", "TPEM", "VADEM", "PRODU", "CATEC", "LICIT",
                    "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "CODIF",
                    "BALCO_TCE", "FRI", "FRG", "FRC", "FONRO", "TCEMT_DIVIDA"},
                   {Value(pkemp), Value(++nempg), Value(ficha), dia(6, 1), Value("GL"),
                    reais(centavos), Value("Amortização da dívida contratada"),
                    Value("4.6.90.71.00"), Value("OUTRO NÃO APLICAVEL"), Value("4"), Value("6"),
                    Value("90"), Value("71"), Value("00"), Value(credor_), Value("34690710000"),
                    Value("0"), Value("1"), Value("00"), Value("000000"), Value(divida)});

        // numsuba points a reversal at the liquidation it cancels, and centavos is negative for
        // that reversal.
        struct Liquidacao {
            int pkemp, numsub;
            Value numsuba, quando, vencimento;
            int64_t centavos;
        };
        // The agreement's liquidation 2 reverses its liquidation 1 in full (966667 and -966667),
        // and only the loan's two liquidations are paid below; DOC follows numsub, e.g. NF 4101
        // for numsub 1.
        for (const Liquidacao& l : {Liquidacao{emprestimo, 1, Value(), dia(9), dia(10), 2000000},
                                    Liquidacao{acordo, 1, Value(), dia(12), dia(15), 966667},
                                    Liquidacao{acordo, 2, Value(1), dia(13), dia(15), -966667},
                                    Liquidacao{emprestimo, 2, Value(), dia(9, 6), dia(10, 6),
                                               2000000}})
            insert("VIEWLIQ",
                   {"PKEMP", "NUMSUB", "NUMSUBA", "DATAE", "VADEM", "DOC", "PRODU", "VENCI"},
                   {Value(l.pkemp), Value(l.numsub), l.numsuba, l.quando, reais(l.centavos),
                    Value("NF " + std::to_string(4100 + l.numsub)),
                    Value("Parcela da dívida contratada"), l.vencimento});

        const auto contas = tr_.query(
            "SELECT FIRST 1 CONTA FROM DESCON WHERE EMPRESA = ? AND BALCO NOT LIKE '3111%' ORDER "
            "BY CONTA",
            {Value(kPrefeitura)});
        // at() throws std::out_of_range when the city hall has no account outside 3111, so the
        // step stops instead of paying from no account.
        const Value conta = contas.at(0)[0];
        // Order numbers continue from the highest existing one.
        int ordpg = static_cast<int>(one("SELECT MAX(ORDPG) FROM ORDPAG"));
        // May's payment settles liquidation 1 as instalment 41 and June's settles liquidation 2
        // with no instalment. Each writes an order, a sub-commitment whose NUMSUB and NUMLIQ equal
        // the liquidation, the link between them and the apportionment to the account, each for
        // 2000000.
        for (const auto& [numliq, quando, parcela] :
             {std::tuple{1, dia(10), Value("41")}, std::tuple{2, dia(10, 6), Value()}}) {
            ++ordpg;
            insert("ORDPAG", {"ORDPG", "DATAE", "DTPAG", "COMP", "PRODU"},
                   {Value(ordpg), quando, quando, Value("S"), Value("Pagamento de parcela da dívida")});
            insert("DESSUB", {"PKEMP", "NUMSUB", "NUMLIQ", "DATAE", "VALOR", "PARCELA_DIVIDA"},
                   {Value(emprestimo), Value(numliq), Value(numliq), quando, reais(2000000),
                    parcela});
            insert("SUBORD", {"PKEMP", "NUMSUB", "ORDPG"},
                   {Value(emprestimo), Value(numliq), Value(ordpg)});
            insert("RATEIO_PAGAMENTO",
                   {"ORDPG", "PKEMP", "NUMSUB", "DTLAN", "VALOR", "CONTA", "CHEQN", "EMPRESA"},
                   {Value(ordpg), Value(emprestimo), Value(numliq), quando, reais(2000000), conta,
                    Value(), Value(kPrefeitura)});
        }
    }

    // The debt the new accountant declared when she took office in May.
    void officials() {
        // Finds the activity of registration 1021 with TIPO_ATIV 1; when there are several, the
        // highest code wins.
        const int64_t ativ = one(
            "SELECT MAX(CODIGO) FROM TCEMT_RESPATIV WHERE PESS_MATRICULA = '1021' AND TIPO_ATIV = "
            "'1'");
        // A zero result writes no declared debt.
        if (!ativ) return;
        insert("TCEMT_RESPDIV", {"CODIGO", "CODATIV", "DATASALDO", "ORIGEM_DIVIDA", "VALOR"},
               {Value(0), Value(ativ), dia(5),
                Value("Financiamento habitacional junto à Caixa Econômica Federal"),
                reais(8543210)});
    }

    // Supplier codes fixed by run(): credor_ is the payee of the commitments, the creditor of both
    // agreements and the debtor of inscription 12; devedor_ is the debtor of inscription 11, of
    // the tax executions and of the court order.
    int credor_ = 0, devedor_ = 0;
};

}  // namespace

// Builds a Divida on the caller's transaction and stats and runs it once.
void generateDivida(fb::Transaction& tr, GeneratorStats& stats) {
    Divida(tr, stats).run();
}

}  // namespace aplicmt::demo
