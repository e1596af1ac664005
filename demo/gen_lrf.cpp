/*
 * Fills the fiscal-report figures. saude adds health-fund allocations, commitments, liquidations
 * and allocation alterations copied from a model allocation. generateLrf runs it first, so the
 * dotted CATEC update also covers those new allocations. It then totals the revenue allocations'
 * forecasts from RECORC before selecting the allocations with a positive total to alter. Finally
 * it creates the deduction revenue code with its allocation, forecast, chart accounts, June
 * receipts and bank and ledger postings. Every new key comes from proximo as the table's maximum
 * plus one.
 */
#include "demo/gen_lrf.h"

#include <fmt/format.h>

#include <iterator>
#include <string_view>

#include "data/value.h"
#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

constexpr int kAno = 2014;
constexpr const char* kDeducao = "9717.21.01.02";
// The ledger's revenue accounts are a 4 before the court's code digits.
constexpr const char* kContaDeducao = "49717210102";

// MAX over an empty table returns a null row, so the first key is 1. Otherwise the key is the
// maximum plus one.
int64_t proximo(fb::Transaction& tr, const std::string& sql) {
    const auto rows = tr.query(sql);
    return rows.empty() || rows.front()[0].isNull() ? 1 : rows.front()[0].asInt() + 1;
}

// The health fund's spending in every group of the health files: one allocation of function 10
// per group, copied from the fund's first allocation with the group's category, committed in
// May, liquidated and amended in May and in June.
void saude(fb::Transaction& tr, GeneratorStats& stats) {
    // The model allocation is entity 4's first non-extra allocation of function 10. Its
    // organisational, functional and source columns are copied into each new allocation.
    const auto base = tr.query(
        "SELECT FIRST 1 FICHA FROM DESDIS WHERE EMPRESA = 4 AND FUNCAO = '10' AND EXTRA = 'N' "
        "ORDER BY FICHA");
    const auto credor =
        tr.query("SELECT MIN(CODIF) FROM DESFOR WHERE CODTIP = '01' AND INSMF IS NOT NULL");
    // Decrees of May and June in date order. The first is used for May's alterations and the
    // second for June's.
    const auto decretos =
        tr.query("SELECT DECRETO FROM CADDECRETO WHERE DTLAN >= ? AND DTLAN < ? ORDER BY DTLAN",
                 {Value(Date{kAno, 5, 1}), Value(Date{kAno, 7, 1})});
    // When any of these is missing, the function returns having written and counted nothing.
    if (base.empty() || credor.empty() || decretos.size() < 2) return;
    const Value modelo = base.front()[0];
    struct Grupo {
        const char* categoria;
        const char* grupo;
        const char* modalidade;
        const char* elemento;
        int64_t reais;
    };
    // Groups 1.11, 1.12, 1.13, 1.20, 1.30, 2.10 (works), 2.20 and 2.30.
    static constexpr Grupo kGrupos[] = {
        {"3", "1", "90", "11", 180000}, {"3", "1", "90", "01", 24000},
        {"3", "1", "90", "03", 15000},  {"3", "1", "90", "16", 9000},
        {"3", "2", "90", "21", 6000},   {"4", "4", "90", "51", 250000},
        {"4", "5", "90", "66", 40000},  {"4", "6", "90", "71", 30000}};
    // Keys are taken once and then advanced by hand for each group. NEMPG counts only entity 4's
    // commitments.
    int64_t ficha = proximo(tr, "SELECT MAX(FICHA) FROM DESDIS");
    int64_t pkemp = proximo(tr, "SELECT MAX(PKEMP) FROM DESPES");
    int64_t nempg = proximo(tr,
                            "SELECT MAX(P.NEMPG) FROM DESPES P INNER JOIN DESDIS D ON D.FICHA = "
                            "P.FICHA WHERE D.EMPRESA = 4");
    int64_t nlanc = proximo(tr, "SELECT MAX(NLANC) FROM DESALD");
    // orc and dis take the same parameter list: new ficha, the four class codes, the dotation, and
    // the model's ficha.
    auto orc = tr.prepare(
        "INSERT INTO DESORC (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, "
        "PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC, FONINDUSO, FONGRUPO, "
        "FONCODIGO, FONRO) SELECT ?, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, "
        "PROGRAMA, PROJATIV, ?, ?, ?, ?, '00', ?, FONINDUSO, FONGRUPO, FONCODIGO, FONRO FROM "
        "DESDIS WHERE FICHA = ?");
    auto dis = tr.prepare(
        "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, "
        "PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, BALCO, EXTRA, "
        "TIPO, DOTAC, REABERTURA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO) SELECT ?, EMPRESA, "
        "PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, ?, ?, ?, ?, '00', "
        "BALCO, EXTRA, TIPO, ?, REABERTURA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO FROM DESDIS "
        "WHERE FICHA = ?");
    auto emp = tr.prepare(
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, TPEM, VADEM, PRODU, CATEC, LICIT, "
        "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CODIF, PROCLIC, FRI, FRG, FRC, FONRO) "
        "SELECT ?, ?, FICHA, ?, 'OR', ?, ?, ?, ?, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
        "DESDOBRO, ?, ?, FONINDUSO, FONGRUPO, FONCODIGO, FONRO FROM DESDIS WHERE FICHA = ?");
    auto liq = tr.prepare(
        "INSERT INTO VIEWLIQ (PKEMP, NUMSUB, DATAE, VADEM, DOC, PRODU) VALUES (?, ?, ?, ?, ?, ?)");
    auto ald = tr.prepare(
        "INSERT INTO DESALD (NLANC, FICHA, DECRETO, IE, VALOR, DTLAN, TIPO_MS, TIPO_RECURSO) "
        "VALUES (?, ?, ?, 1, ?, ?, 'Suplementar', 'Anulação de Dotação')");
    for (const Grupo& g : kGrupos) {
        // For 180000 reais: the dotation is 180000.00, the commitment 90000.00, each of the two
        // liquidations 45000.00, and the alteration unit 18000.00.
        const Decimal dotac{g.reais * 100, 2}, empenho{g.reais * 100 / 2, 2};
        const Decimal parcela{empenho.units / 2, 2}, alteracao{dotac.units / 10, 2};
        // Personnel is bought without a procurement; the rest on the fund's auction.
        const bool pessoal = std::string_view(g.grupo) == "1";
        // The class values sit between the ficha and the dotation, matching the placeholders'
        // order.
        fb::Params classe{Value(g.categoria), Value(g.grupo), Value(g.modalidade),
                          Value(g.elemento)};
        fb::Params p{Value(ficha)};
        p.insert(p.end(), classe.begin(), classe.end());
        p.push_back(Value(dotac));
        p.push_back(modelo);
        orc.execute(p);
        dis.execute(p);
        const std::string catec =
            fmt::format("{}.{}.{}.{}.00", g.categoria, g.grupo, g.modalidade, g.elemento);
        // catec reads like "3.1.90.11.00". PROCLIC is null for personnel.
        emp.execute({Value(pkemp), Value(nempg), Value(Date{kAno, 5, 6}), Value(empenho),
                     Value("Despesa do Fundo Municipal de Saúde"), Value(catec),
                     Value(pessoal ? "OUTRO NÃO APLICAVEL" : "PREGÃO PRESENCIAL"),
                     credor.front()[0], pessoal ? Value() : Value(numeroLicitacao(60 + nempg % 40)),
                     Value(ficha)});
        // Works name their kind of engineering service, as the fund's other works do.
        tr.execute(
            "UPDATE DESPES SET TCEMT_TIPOENG = '01', TCEMT_CODGOBRAS = 'OB' || PKEMP WHERE "
            "PKEMP = ? AND ELEMENTO = '51'",
            {Value(pkemp)});
        // NUMSUB is 1 for May and 2 for June, and each liquidation is dated the 20th. For pkemp 10
        // in May the document is "NF 7105".
        for (int mes : {5, 6}) {
            liq.execute({Value(pkemp), Value(mes - 4), Value(Date{kAno, mes, 20}), Value(parcela),
                         Value(fmt::format("NF {}", 7000 + pkemp * 10 + mes)),
                         Value("Liquidação do empenho")});
            // May's alteration is one unit and June's is two, each dated the 12th at 10:00 under
            // that month's decree.
            ald.execute({Value(nlanc++), Value(ficha), decretos[mes - 5][0],
                         Value(Decimal{alteracao.units * (mes - 4), 2}),
                         Value(Timestamp{Date{kAno, mes, 12}, Time{10, 0, 0, 0}})});
        }
        // Advances all three keys so the next group gets fresh ones.
        ++ficha, ++pkemp, ++nempg;
    }
    // Each group adds one row to each of the three allocation and commitment tables and two rows
    // to each of the other two.
    const size_t n = std::size(kGrupos);
    for (const char* t : {"DESORC", "DESDIS", "DESPES"}) stats.rows.emplace_back(t, n);
    stats.rows.emplace_back("VIEWLIQ", 2 * n);
    stats.rows.emplace_back("DESALD", 2 * n);
}

}  // namespace

void generateLrf(fb::Transaction& tr, GeneratorStats& stats) {
    saude(tr, stats);
    // The accounting system keeps the allocation's category dotted, element included.
    tr.execute(
        "UPDATE DESDIS SET CATEC = CATEGORIA || '.' || GRUPO || '.' || MODALIDADE || '.' || "
        "ELEMENTO WHERE CATEC IS NULL AND CATEGORIA IS NOT NULL AND ELEMENTO IS NOT NULL");
    // A revenue allocation without a forecast gets the sum of its RECORC rows.
    tr.execute(
        "UPDATE RECDIS D SET D.TOTOR = (SELECT SUM(O.TOTOR) FROM RECORC O WHERE O.FICHA = "
        "D.FICHA) WHERE D.TOTOR IS NULL");

    // Alterations of the revenue budget: the city hall's allocations in March, May and June.
    const auto fichas = tr.query(
        "SELECT D.FICHA, D.TOTOR FROM RECDIS D WHERE D.EMPRESA = 1 AND D.CODRE NOT LIKE '9%' "
        "AND D.TOTOR > 0 ORDER BY D.FICHA");
    // nlanc keeps counting through the deduction's alterations further down.
    int64_t nlanc = proximo(tr, "SELECT MAX(NLANC) FROM RECALP");
    size_t alteracoes = 0;
    auto alp = tr.prepare("INSERT INTO RECALP (NLANC, FICHA, DTLAN, VALOR) VALUES (?, ?, ?, ?)");
    // Every third allocation (indices 0, 3, 6, …) is altered. An odd index means June, so index 0
    // is May, 3 is June and 6 is May. A forecast of 1000.00 gets +50.00 on the 10th of that month
    // and -50.00 on 15/03.
    for (size_t i = 0; i < fichas.size(); i += 3) {
        const Decimal totor = fichas[i][1].asDecimal().rescaled(2);
        const Decimal parte{totor.units / 20, 2};
        const int mes = i % 2 ? 6 : 5;
        alp.execute({Value(nlanc++), fichas[i][0], Value(Date{kAno, mes, 10}), Value(parte)});
        alp.execute({Value(nlanc++), fichas[i][0], Value(Date{kAno, 3, 15}), Value(-parte)});
        alteracoes += 2;
    }

    // A deduction of the city hall under the 97 class, beside its revenue.
    const auto receita = tr.query(
        "SELECT FIRST 1 D.FICHA, D.FONINDUSO, D.FONGRUPO, D.FONCODIGO, D.FONRO, D.TOTOR FROM "
        "RECDIS D WHERE D.EMPRESA = 1 AND D.CODRE = '1721.01.02.00' ORDER BY D.FICHA");
    if (receita.empty()) return;
    const auto& r = receita.front();
    const Decimal totor = r[5].asDecimal().rescaled(2);
    // The forecast is minus one fifth of the revenue's: 50000.00 gives -10000.00.
    const Decimal previsto{-(totor.units / 5), 2};
    const int64_t ficha = proximo(tr, "SELECT MAX(FICHA) FROM RECDIS");
    // The revenue code, its allocation and its forecast all share kDeducao and the new ficha. The
    // allocation copies the revenue's sources.
    tr.execute(
        "INSERT INTO RECTAB (CODRE, NOMRE, NIVEL, CODRENUMERO, VALIDO, TIPO, IMPORTADO) VALUES "
        "(?, ?, 7, ?, 'S', 'A', 'N')",
        {Value(kDeducao), Value("Dedução da receita para a formação do FUNDEB"),
         Value("9717210102")});
    tr.execute(
        "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, "
        "TOTOR) VALUES (?, 1, ?, 'N', ?, ?, ?, ?, ?)",
        {Value(ficha), Value(kDeducao), r[1], r[2], r[3], r[4], Value(previsto)});
    tr.execute(
        "INSERT INTO RECORC (FICHA, EMPRESA, CODRE, TOTOR, FONINDUSO, FONGRUPO, FONCODIGO, FONRO) "
        "VALUES (?, 1, ?, ?, ?, ?, ?, ?)",
        {Value(ficha), Value(kDeducao), Value(previsto), r[1], r[2], r[3], r[4]});
    int64_t nrec = proximo(tr, "SELECT MAX(NLANC) FROM RECEIT");
    // A twelfth of the negative forecast, truncated toward zero: -10000.00 gives -833.33.
    const Decimal parcela{previsto.units / 12, 2};
    // Its account in the ledger's chart, under the revenue deductions.
    size_t contas = 0;
    // Each account is a prefix of kContaDeducao padded with zeros to 11 digits. fim 3 gives
    // "49700000000". Only the full code (fim 11) gets the deduction's name and type "A"; the
    // others are "Conta …" with type "S".
    for (int fim : {1, 2, 3, 4, 5, 7, 9, 11}) {
        std::string conta = std::string(kContaDeducao).substr(0, static_cast<size_t>(fim));
        conta.resize(11, '0');
        fb::Params p{
            Value(conta),
            Value(fim == 11 ? "Dedução da receita para a formação do FUNDEB" : "Conta " + conta),
            Value(fim == 11 ? "A" : "S")};
        // N1 to N8 are the account's own prefixes at the same lengths. The last parameter repeats
        // the account for the NOT EXISTS test, for 12 parameters in all.
        for (int nivel : {1, 2, 3, 4, 5, 7, 9, 11}) {
            std::string n = conta.substr(0, static_cast<size_t>(nivel));
            n.resize(11, '0');
            p.emplace_back(n);
        }
        p.emplace_back(conta);
        // The NOT EXISTS guard skips accounts already in the chart, so prefixes shared with
        // existing accounts are not inserted twice.
        contas += tr.execute(
            "INSERT INTO CONPLA_TCE (BALCO, NOME, TIPO, D_C, N1, N2, N3, N4, N5, N6, N7, N8) "
            "SELECT ?, ?, ?, 'C', ?, ?, ?, ?, ?, ?, ?, ? FROM RDB$DATABASE WHERE NOT EXISTS "
            "(SELECT 1 FROM CONPLA_TCE WHERE BALCO = ?)",
            p);
    }
    // Its postings fall in June. As the city hall's other deductions, each leaves the account
    // where the revenue is collected, in the bank's movement and in the ledger: the month's
    // revenue and its ledger agree.
    const auto origem = tr.query(
        "SELECT FIRST 1 R.CONTA, C.BALCO_TCE FROM RECEIT R INNER JOIN DESCON C ON C.CONTA = "
        "R.CONTA WHERE R.FICHA = ? ORDER BY R.NLANC",
        {r[0]});
    // Sequences of unit 1's ledger continue after its highest.
    int64_t sequencia = proximo(tr, "SELECT MAX(SEQUENCIA) FROM CONDIA_TCE WHERE UG = 1");
    auto diario = tr.prepare(
        "INSERT INTO CONDIA_TCE (UG, SEQUENCIA, DATAE, BALCO, DISCRI, IE, ESTORNO, EVENTO, "
        "DEBIT, CREDI) VALUES (1, ?, ?, ?, ?, 4, 'N', '02.02', ?, ?)");
    const Value historico("Dedução para a formação do FUNDEB");
    const Value valor(-parcela);
    const Value zero(Decimal{0, 2});
    // mes chooses the alteration's month and the posting's day. Both receipts fall in June, on the
    // 10th and the 20th.
    for (int mes : {5, 6}) {
        const Date d{kAno, 6, mes == 5 ? 10 : 20};
        // VAREC is the negative twelfth, and FICHADEDUZ points to the revenue's allocation.
        tr.execute(
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, DTREC, VAREC, HISTO, FICHADEDUZ) VALUES "
            "(?, ?, ?, ?, ?, ?, ?)",
            {Value(nrec++), Value(ficha), Value(d), Value(Timestamp{d, Time{}}), Value(parcela),
             historico, r[0]});
        // Bank and ledger postings are written only when the revenue has a receipt to take its
        // account from.
        if (!origem.empty()) {
            tr.execute(
                "INSERT INTO ORDCAI (CONTA, DTLAN, DEBIT, CREDI, HISTO) VALUES (?, ?, ?, ?, ?)",
                {origem.front()[0], Value(d), valor, zero, historico});
            // Both ledger lines share one sequence: a debit to the deduction account and a credit
            // to the collection account's ledger code. Only the second line advances it.
            diario.execute(
                {Value(sequencia), Value(d), Value(kContaDeducao), historico, valor, zero});
            diario.execute(
                {Value(sequencia++), Value(d), origem.front()[1], historico, zero, valor});
        }
        // A tenth of the twelfth, dated the 5th of May and the 5th of June.
        alp.execute({Value(nlanc++), Value(ficha), Value(Date{kAno, mes, 5}),
                     Value(Decimal{parcela.units / 10, 2})});
        ++alteracoes;
    }
    // These counts match the two loop passes: two bank rows and four ledger rows.
    if (!origem.empty()) {
        stats.rows.emplace_back("ORDCAI", 2);
        stats.rows.emplace_back("CONDIA_TCE", 4);
    }
    stats.rows.emplace_back("CONPLA_TCE", contas);
    stats.rows.emplace_back("RECALP", alteracoes);
    stats.rows.emplace_back("RECDIS", 1);
    stats.rows.emplace_back("RECORC", 1);
    stats.rows.emplace_back("RECEIT", 2);
    stats.rows.emplace_back("RECTAB", 1);
}

}  // namespace aplicmt::demo
