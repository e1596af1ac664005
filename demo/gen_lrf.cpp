#include "demo/gen_lrf.h"

#include "data/value.h"

namespace aplicmt::demo {

namespace {

constexpr int kAno = 2014;
constexpr const char* kDeducao = "9717.21.01.02";

int64_t proximo(fb::Transaction& tr, const std::string& sql) {
    const auto rows = tr.query(sql);
    return rows.empty() || rows.front()[0].isNull() ? 1 : rows.front()[0].asInt() + 1;
}

}  // namespace

void generateLrf(fb::Transaction& tr, GeneratorStats& stats) {
    // The accounting system keeps the allocation's category dotted, element included.
    tr.execute(
        "UPDATE DESDIS SET CATEC = CATEGORIA || '.' || GRUPO || '.' || MODALIDADE || '.' || "
        "ELEMENTO WHERE CATEC IS NULL AND CATEGORIA IS NOT NULL AND ELEMENTO IS NOT NULL");
    tr.execute(
        "UPDATE RECDIS D SET D.TOTOR = (SELECT SUM(O.TOTOR) FROM RECORC O WHERE O.FICHA = "
        "D.FICHA) WHERE D.TOTOR IS NULL");

    // Alterations of the revenue budget: the city hall's allocations in March, May and June.
    const auto fichas = tr.query(
        "SELECT D.FICHA, D.TOTOR FROM RECDIS D WHERE D.EMPRESA = 1 AND D.CODRE NOT LIKE '9%' "
        "AND D.TOTOR > 0 ORDER BY D.FICHA");
    int64_t nlanc = proximo(tr, "SELECT MAX(NLANC) FROM RECALP");
    size_t alteracoes = 0;
    auto alp = tr.prepare("INSERT INTO RECALP (NLANC, FICHA, DTLAN, VALOR) VALUES (?, ?, ?, ?)");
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
    const Decimal previsto{-(totor.units / 5), 2};
    const int64_t ficha = proximo(tr, "SELECT MAX(FICHA) FROM RECDIS");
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
    const Decimal parcela{previsto.units / 12, 2};
    // Its postings fall in June: the demo's ledger journals only its own revenue, and the May
    // run compares the month's postings with the ledger.
    for (int mes : {5, 6}) {
        const Date d{kAno, 6, mes == 5 ? 10 : 20};
        tr.execute(
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, DTREC, VAREC, HISTO, FICHADEDUZ) VALUES "
            "(?, ?, ?, ?, ?, ?, ?)",
            {Value(nrec++), Value(ficha), Value(d), Value(Timestamp{d, Time{}}), Value(parcela),
             Value("Dedução para a formação do FUNDEB"), r[0]});
        alp.execute({Value(nlanc++), Value(ficha), Value(Date{kAno, mes, 5}),
                     Value(Decimal{parcela.units / 10, 2})});
        ++alteracoes;
    }
    stats.rows.emplace_back("RECALP", alteracoes);
    stats.rows.emplace_back("RECDIS", 1);
    stats.rows.emplace_back("RECORC", 1);
    stats.rows.emplace_back("RECEIT", 2);
    stats.rows.emplace_back("RECTAB", 1);
}

}  // namespace aplicmt::demo
