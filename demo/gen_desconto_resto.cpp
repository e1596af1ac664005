#include "demo/gen_desconto_resto.h"

#include <fmt/format.h>

#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// The revenue allocations of the city hall that receive what is withheld from its payroll of
// May: one for each line of the court's table of deduction types, by the court-chart account
// or by the revenue code. Those with an account are posted to the bank (social security to the
// cash) when the payroll is paid.
struct Retencao {
    const char* balcoTce;
    const char* codre;
    int64_t centavos;
};
constexpr Retencao kRetencoes[] = {
    {"21111060000", nullptr, 3500},      // 08
    {"21111020100", nullptr, 12000},     // 05
    {"21113010100", nullptr, 2500},      // 05, 98 when cancelled
    {"21112010100", nullptr, 18000},     // 06
    {"21112020100", nullptr, 4000},      // 06
    {"21113020100", nullptr, 1500},      // 06
    {"21111010100", nullptr, 19800},     // 10, posted to the cash
    {"21111030100", nullptr, 2200},      // 13
    {"21111070100", nullptr, 900},       // 17
    {nullptr, "9113.05.01.00", 600},     // 14
    {nullptr, "1112.04.31.00", 9000},    // 06, the budget's own revenue
    {nullptr, "1112.04.32.00", 700},     // 06
    {nullptr, "1112.04.34.00", 300},     // 06
    {"21881010100", nullptr, 5000},      // 98, a bank loan's instalment
};
constexpr const char* kInss = "21111010100";

class DescontosRestos : RowWriter {
  public:
    using RowWriter::RowWriter;

    void run() {
        // Every payment order has its value: what its split over the commitments adds up to.
        tr_.execute(
            "UPDATE ORDPAG O SET VALOR = (SELECT SUM(R.VALOR) FROM RATEIO_PAGAMENTO R WHERE "
            "R.ORDPG = O.ORDPG)");
        // The carry-over allocations the municipality has are those of unprocessed ones.
        tr_.execute("UPDATE DESDIS SET RPROC = 'N' WHERE EXTRA = 'S' AND BALCO LIKE '3211%'");
        chaves();
        retencoes();
        folha();
        liquidacaoAnulada();
        pagamentoAnulado();
        restosAPagar();
        report();
    }

  private:
    void chaves() {
        pkemp_ = static_cast<int>(one("SELECT MAX(PKEMP) FROM DESPES"));
        ordpg_ = static_cast<int>(one("SELECT MAX(ORDPG) FROM ORDPAG"));
        nlanc_ = static_cast<int>(one("SELECT MAX(NLANC) FROM RECEIT"));
        codif_ = static_cast<int>(
            one("SELECT MIN(CODIF) FROM DESFOR WHERE CODTIP = '01' AND INSMF IS NOT NULL"));
        banco_ = conta(1, false);
        caixa_ = conta(1, true);
        for (int empresa : {1, 2}) {
            nempg_[empresa] = static_cast<int>(
                one("SELECT MAX(A.NEMPG) FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                    "WHERE B.EMPRESA = ?",
                    {Value(empresa)}));
            orcamento_[empresa] = static_cast<int>(
                one("SELECT MIN(FICHA) FROM DESDIS WHERE EMPRESA = ? AND EXTRA = 'N' AND "
                    "ELEMENTO IS NOT NULL",
                    {Value(empresa)}));
            restos_[empresa] = static_cast<int>(
                one("SELECT MIN(FICHA) FROM DESDIS WHERE EMPRESA = ? AND EXTRA = 'S' AND BALCO "
                    "LIKE '3211%'",
                    {Value(empresa)}));
            // The processed carry-overs have an allocation of their own.
            const int f = static_cast<int>(one("SELECT MAX(FICHA) FROM DESDIS")) + 1;
            count("DESDIS",
                  tr_.execute("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, BALCO, "
                              "EXTRA, FICHA_EXTRA, TIPO, DOTAC, REABERTURA, FONINDUSO, "
                              "FONGRUPO, FONCODIGO, FONRO, RPROC) SELECT ?, EMPRESA, PODER, "
                              "ORGAO, UNIDADE, '32110200000', 'S', ?, TIPO, 0, REABERTURA, "
                              "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, 'S' FROM DESDIS WHERE "
                              "FICHA = ?",
                              {Value(f), Value(f), Value(restos_[empresa])}));
            processados_[empresa] = f;
        }
    }

    std::string conta(int empresa, bool caixa) {
        const auto rows =
            tr_.query("SELECT FIRST 1 CONTA FROM DESCON WHERE EMPRESA = ? AND BALCO " +
                          std::string(caixa ? "" : "NOT ") + "LIKE '3111%' ORDER BY CONTA",
                      {Value(empresa)});
        return rows.at(0)[0].asString();
    }

    void retencoes() {
        int ficha = static_cast<int>(one("SELECT MAX(FICHA) FROM RECDIS"));
        for (const Retencao& r : kRetencoes) {
            // The income tax withheld is the city hall's own budget revenue.
            if (r.codre && std::string_view(r.codre) == "1112.04.31.00") {
                if (const int f = static_cast<int>(
                        one("SELECT MIN(FICHA) FROM RECDIS WHERE EMPRESA = 1 AND CODRE = ?",
                            {Value(r.codre)}))) {
                    fichas_.push_back(f);
                    continue;
                }
            }
            const int f = ++ficha;
            count("RECDIS",
                  tr_.execute("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, FICHA_EXTRA, "
                              "BALCO_TCE, FONINDUSO, FONGRUPO, FONCODIGO, FONRO) SELECT FIRST 1 "
                              "?, EMPRESA, ?, 'S', ?, ?, FONINDUSO, FONGRUPO, FONCODIGO, FONRO "
                              "FROM RECDIS WHERE EMPRESA = 1 ORDER BY FICHA",
                              {Value(f), r.codre ? Value(r.codre) : Value(), Value(f),
                               r.balcoTce ? Value(r.balcoTce) : Value()}));
            fichas_.push_back(f);
        }
    }
    int retencao(std::string_view conta) const {
        for (size_t i = 0; i < std::size(kRetencoes); ++i)
            if (kRetencoes[i].balcoTce && conta == kRetencoes[i].balcoTce) return fichas_[i];
        return 0;
    }

    // A commitment of an allocation. A carry-over (on a carry-over allocation) takes the
    // location and function of the budget allocation `origem` as they were in the year it was
    // made; `codloAnt` replaces that location when given.
    int empenho(int empresa, int ficha, Value dia, const char* tpem, int64_t centavos,
                const char* elemento, const char* produ, int origem = 0,
                Value codloAnt = Value(), int pkempa = 0) {
        const int pk = ++pkemp_;
        const bool pessoal = std::string_view(elemento) == "11";
        const std::string catec = fmt::format("3.{}.90.{}.00", pessoal ? 1 : 3, elemento);
        const Value nempg = pkempa ? Value(one("SELECT NEMPG FROM DESPES WHERE PKEMP = ?",
                                               {Value(pkempa)}))
                                   : Value(++nempg_[empresa]);
        // The source of funds of the allocation.
        const fb::Row fonte =
            tr_.query("SELECT FONINDUSO, FONGRUPO, FONCODIGO, FONRO FROM DESDIS WHERE FICHA = ?",
                      {Value(ficha)})
                .at(0);
        Value catecAnt, cfproAnt;
        if (origem) {
            const fb::Row o =
                tr_.query("SELECT PODER || ORGAO || SUBSTRING(UNIDADE FROM 2 FOR 2), FUNCAO || "
                          "'.' || SUBFUNCAO || '.' || PROGRAMA || '.' || PROJATIV FROM DESDIS "
                          "WHERE FICHA = ?",
                          {Value(origem)})
                    .at(0);
            if (codloAnt.isNull()) codloAnt = o[0];
            cfproAnt = o[1];
            catecAnt = Value(catec);
        }
        insert("DESPES",
               {"PKEMP",     "NEMPG",      "FICHA",    "DATAE",     "TPEM",      "VADEM",
                "PRODU",     "CATEC",      "LICIT",    "CATEGORIA", "GRUPO",     "MODALIDADE",
                "ELEMENTO",  "DESDOBRO",   "CODIF",    "BALCO_TCE", "PKEMPA",    "FRI",
                "FRG",       "FRC",        "FONRO",    "CODLO_ANT", "CFPRO_ANT", "CATEC_ANT"},
               {Value(pk), nempg, Value(ficha), dia, Value(tpem), reais(centavos), Value(produ),
                Value(catec), Value(pessoal ? "NÃO SE APLICA" : "DISPENSA"), Value("3"),
                Value(pessoal ? "1" : "3"), Value("90"), Value(elemento), Value("00"),
                Value(codif_), Value(fmt::format("3{}90{}00", pessoal ? "31" : "33", elemento)),
                pkempa ? Value(pkempa) : Value(), fonte[0], fonte[1], fonte[2], fonte[3], codloAnt,
                cfproAnt, catecAnt});
        return pk;
    }
    void liquidacao(int pk, int numsub, Value dia, int64_t centavos, Value numsuba = Value()) {
        insert("VIEWLIQ", {"PKEMP", "NUMSUB", "NUMSUBA", "DATAE", "VADEM", "DOC", "PRODU"},
               {Value(pk), Value(numsub), numsuba, dia, reais(centavos),
                Value(fmt::format("NF {}", 7000 + pk % 1000)), Value("Liquidação do empenho")});
    }
    void subempenho(int pk, int numsub, Value numliq, Value dia, Value numsuba = Value(),
                    int64_t centavos = 0) {
        insert("DESSUB", {"PKEMP", "NUMSUB", "NUMSUBA", "NUMLIQ", "DATAE", "VALOR"},
               {Value(pk), Value(numsub), numsuba, numliq, dia, reais(centavos)});
    }
    // A payment order of the sub-commitment (a negative value cancels a payment), its split.
    void ordem(int empresa, int pk, int numsub, Value dia, int64_t centavos,
               const std::string& conta, const char* historico) {
        const int o = ++ordpg_;
        insert("ORDPAG", {"ORDPG", "DATAE", "DTPAG", "COMP", "PRODU", "VALOR"},
               {Value(o), dia, dia, Value("S"), Value(historico), reais(centavos)});
        insert("SUBORD", {"PKEMP", "NUMSUB", "ORDPG"}, {Value(pk), Value(numsub), Value(o)});
        insert("RATEIO_PAGAMENTO",
               {"ORDPG", "PKEMP", "NUMSUB", "DTLAN", "VALOR", "CONTA", "CHEQN", "EMPRESA"},
               {Value(o), Value(pk), Value(numsub), dia, reais(centavos), Value(conta), Value(),
                Value(empresa)});
    }
    void desconto(int pk, int numsub, int ficha, int64_t centavos) {
        insert("DESCSUB", {"PKEMP", "NUMSUB", "FICHA", "VALOR"},
               {Value(pk), Value(numsub), Value(ficha), reais(centavos)});
    }
    // The revenue posting that receives a deduction of the sub-commitment.
    void lancamento(int pk, int numsub, int ficha, const std::string& conta, const Date& dia,
                    int64_t centavos) {
        insert("RECEIT",
               {"NLANC", "FICHA", "CONTA", "DTLAN", "DTREC", "VAREC", "HISTO", "PKEMP", "NUMSUB"},
               {Value(++nlanc_), Value(ficha), Value(conta), Value(dia),
                Value(Timestamp{dia, Time{}}), reais(centavos),
                Value(fmt::format("Retenção do empenho {}", pk)), Value(pk), Value(numsub)});
    }

    // The payroll of May, paid on 06/05 net of every deduction of the table.
    void folha() {
        const int f = orcamento_[1];
        const int pk = empenho(1, f, dia(2), "ES", 500000, "11", "Folha de pagamento de maio");
        liquidacao(pk, 1, dia(5), 500000);
        subempenho(pk, 1, Value(1), dia(6), Value(), 420000);
        ordem(1, pk, 1, dia(6), 420000, banco_, "Pagamento da folha de maio");
        for (size_t i = 0; i < std::size(kRetencoes); ++i) {
            const Retencao& r = kRetencoes[i];
            desconto(pk, 1, fichas_[i], r.centavos);
            if (!r.balcoTce) continue;
            lancamento(pk, 1, fichas_[i], std::string_view(r.balcoTce) == kInss ? caixa_ : banco_,
                       Date{2014, 5, 6}, r.centavos);
        }
    }

    // A service liquidated twice, the second liquidation cancelled on 20/05 with its
    // deductions.
    void liquidacaoAnulada() {
        const int pk = empenho(1, orcamento_[1], dia(3), "OR", 600000, "39",
                               "Manutenção da frota de veículos");
        liquidacao(pk, 1, dia(6), 500000);
        subempenho(pk, 1, Value(1), dia(8), Value(), 475000);
        ordem(1, pk, 1, dia(8), 475000, banco_, "Pagamento de manutenção");
        desconto(pk, 1, fichas_[10], 25000);  // the service tax
        liquidacao(pk, 2, dia(12), 100000);
        liquidacao(pk, 3, dia(20), -100000, Value(2));
        for (const char* c : {"21113010100", "21111060000", "21112010100"})
            desconto(pk, 3, retencao(c), -1000);
        subempenho(pk, 4, Value(), dia(20), Value(3));
        servico_ = pk;
    }

    // A payment of 05/05 with its deduction, cancelled by the order of 27/05.
    void pagamentoAnulado() {
        const int pk =
            empenho(1, orcamento_[1], dia(2), "OR", 400000, "39", "Serviços de limpeza urbana");
        const int ir = retencao("21111020100");
        liquidacao(pk, 1, dia(2), 300000);
        subempenho(pk, 1, Value(1), dia(5), Value(), 270000);
        ordem(1, pk, 1, dia(5), 270000, banco_, "Pagamento de limpeza urbana");
        desconto(pk, 1, ir, 30000);
        lancamento(pk, 1, ir, banco_, Date{2014, 5, 5}, 30000);
        subempenho(pk, 2, Value(1), dia(27), Value(1), -270000);
        ordem(1, pk, 2, dia(27), -270000, banco_, "Estorno do pagamento de limpeza urbana");
        desconto(pk, 2, ir, -30000);
        subempenho(pk, 3, Value(), dia(27), Value(2));
        lancamento(pk, 3, ir, banco_, Date{2014, 5, 27}, -30000);
        limpeza_ = pk;
    }

    void restosAPagar() {
        // The city hall's processed carry-over of 2013: payable since its liquidation, in May
        // paid through the bank (with a deduction) and from the cash, both in part cancelled.
        const int processado =
            empenho(1, processados_[1], Value(Date{2013, 11, 12}), "OR", 900000, "30",
                    "Aquisição de material de consumo", orcamento_[1]);
        liquidacao(processado, 1, Value(Date{2013, 12, 10}), 900000);
        subempenho(processado, 1, Value(1), dia(9), Value(), 400000);
        ordem(1, processado, 1, dia(9), 400000, banco_, "Pagamento de restos a pagar");
        desconto(processado, 1, retencao(kInss), 40000);
        lancamento(processado, 1, retencao(kInss), banco_, Date{2014, 5, 9}, 40000);
        subempenho(processado, 2, Value(1), dia(13), Value(), 200000);
        ordem(1, processado, 2, dia(13), 200000, caixa_, "Pagamento de restos a pagar");
        subempenho(processado, 3, Value(1), dia(16), Value(2), -50000);
        ordem(1, processado, 3, dia(16), -50000, caixa_, "Estorno de pagamento de restos");
        subempenho(processado, 4, Value(1), dia(19), Value(1), -100000);
        ordem(1, processado, 4, dia(19), -100000, banco_, "Estorno de pagamento de restos");

        // Its unprocessed carry-over: liquidated in May, the liquidation in part cancelled, and
        // a part of the commitment cancelled.
        const int naoProcessado =
            empenho(1, restos_[1], Value(Date{2013, 10, 8}), "OR", 700000, "39",
                    "Serviços de manutenção predial", orcamento_[1]);
        liquidacao(naoProcessado, 1, dia(7), 300000);
        liquidacao(naoProcessado, 2, dia(21), -50000, Value(1));
        empenho(1, restos_[1], dia(22), "AN", -100000, "39",
                "Cancelamento de restos a pagar não processados prescritos", orcamento_[1],
                Value(), naoProcessado);

        // The chamber: a processed carry-over never liquidated (no date it became payable) and
        // one whose location of last year is blank, liquidated in May.
        empenho(2, processados_[2], Value(Date{2013, 12, 2}), "OR", 150000, "39",
                "Serviços gráficos", orcamento_[2]);
        const int semLocal = empenho(2, restos_[2], Value(Date{2013, 10, 15}), "OR", 80000, "30",
                                     "Material de expediente", orcamento_[2], Value(""));
        liquidacao(semLocal, 1, dia(14), 80000);

        // The year-end register of 2014: what the city hall carries over to 2015.
        for (const auto& [pk, processadoValor, naoProcessadoValor] :
             {std::tuple{limpeza_, 300000, 100000}, {servico_, 0, 100000}}) {
            count("FRESPA",
                  tr_.execute("INSERT INTO FRESPA (PKEMP, EMPRESA, CODLO_ANT, NEMPG, DATAE, "
                              "CODIF, CFPRO, PROCESSADO, NPROCESSADO) SELECT A.PKEMP, B.EMPRESA, "
                              "B.PODER || B.ORGAO || SUBSTRING(B.UNIDADE FROM 2 FOR 2), A.NEMPG, "
                              "A.DATAE, A.CODIF, B.FUNCAO || '.' || B.SUBFUNCAO || '.' || "
                              "B.PROGRAMA || '.' || B.PROJATIV, ?, ? FROM DESPES A INNER JOIN "
                              "DESDIS B ON B.FICHA = A.FICHA WHERE A.PKEMP = ?",
                              {reais(processadoValor), reais(naoProcessadoValor), Value(pk)}));
        }
    }

    int pkemp_ = 0, ordpg_ = 0, nlanc_ = 0, codif_ = 0;
    int servico_ = 0, limpeza_ = 0;
    std::string banco_, caixa_;
    std::vector<int> fichas_;  // of kRetencoes
    std::map<int, int> nempg_, orcamento_, restos_, processados_;
};

}  // namespace

void generateDescontosRestos(fb::Transaction& tr, GeneratorStats& stats) {
    DescontosRestos(tr, stats).run();
}

}  // namespace aplicmt::demo
