/*
 * Fills the demo's pension and typed-annex rows inside the caller's transaction. generateAnexos
 * first sets each liquidation's paid amount from its payment apportionments. contribuicoes then
 * adds, for each entry of kContribuicoes, one allocation, one commitment and two liquidations
 * (April and May). Annexes VII and VIII are filled from those rows for months 4 and 5, and
 * digitados inserts fixed rows into the other typed annex tables. New keys continue from the
 * tables' current maxima, so every step must see the rows the earlier steps wrote.
 */
#include "demo/gen_anexos.h"

#include <fmt/format.h>

#include <optional>
#include <string>

#include "demo/inserter.h"
#include "reports/anexos_digitados.h"

namespace aplicmt::demo {

namespace {

// Amounts are in cents with two decimal places: reais(1845390) is 18 453,90.
Value reais(int64_t centavos) {
    return Value(Decimal{centavos, 2});
}

// The first column of the first row as an integer, or 0 when there is no row or it is null. This
// lets MAX over an empty table start the next key at 1.
int64_t maior(fb::Transaction& tr, const std::string& sql, const fb::Params& p = {}) {
    const auto rows = tr.query(sql, p);
    return rows.empty() || rows[0][0].isNull() ? 0 : rows[0][0].asInt();
}

// The pension contributions of one allocation: April's and May's liquidations, part paid.
struct Contribuicao {
    // The allocation's entity (EMPRESA); with orgao it selects the ordinary allocation that is
    // copied.
    int empresa;
    const char* orgao;       // the organ whose first allocation lends its classification
    const char* tipo;        // EI, EF, FM (education), SD (health); others "01"
    const char* modalidade;  // "91" to the RPPS, "90" to the RGPS; nullptr: extra-budgetary
    const char* balcoTce;    // the court's ledger account of an extra-budgetary allocation
    // Each is multiplied by 100 before reais(), so 18400 becomes 18 400,00.
    int64_t abril, maio;     // liquidated, in reais
};

// Paid: all of April but a tenth (left as the balance owed), three fifths of May.
constexpr Contribuicao kContribuicoes[] = {
    {1, "04", "EI", "91", nullptr, 18400, 18950},
    {1, "04", "EI", "90", nullptr, 3120, 3260},
    {1, "04", "EF", "91", nullptr, 9600, 9710},
    {1, "09", "FM", "91", nullptr, 21300, 21880},
    {1, "09", "FM", "90", nullptr, 2450, 2515},
    {1, "02", "01", "91", nullptr, 7300, 7420},
    {1, "02", "01", "90", nullptr, 4100, 4230},
    {4, "11", "SD", "91", nullptr, 12750, 13040},
    {4, "11", "SD", "90", nullptr, 2980, 3010},
    {3, "10", "01", "90", nullptr, 1450, 1450},
    {1, "04", "EI", nullptr, nullptr, 8930, 9120},
    {1, "09", "FM", nullptr, nullptr, 10150, 10420},
    {1, "02", "02", nullptr, "21111019900", 6210, 6380},
    {4, "11", "SD", nullptr, nullptr, 5830, 5970},
};

// The FICHA and PKEMP counters are kept locally and pre-incremented. Their keys stay unique only
// while nothing else inserts into DESDIS or DESPES during the loop.
void contribuicoes(fb::Transaction& tr, GeneratorStats& stats) {
    int ficha = static_cast<int>(maior(tr, "SELECT MAX(FICHA) FROM DESDIS"));
    int pkemp = static_cast<int>(maior(tr, "SELECT MAX(PKEMP) FROM DESPES"));
    // Every commitment's creditor is the lowest-coded type '01' supplier with a tax number, or 0
    // when there is none.
    const int64_t codif =
        maior(tr, "SELECT MIN(CODIF) FROM DESFOR WHERE CODTIP = '01' AND INSMF IS NOT NULL");
    Inserter dis(
        tr, stats, "DESDIS",
        {"FICHA",     "EMPRESA",   "PODER",    "ORGAO",      "UNIDADE",   "CODLO",    "FUNCAO",
         "SUBFUNCAO", "PROGRAMA",  "PROJATIV", "CREDITO",    "FONINDUSO", "FONGRUPO", "FONCODIGO",
         "FONRO",     "CATEGORIA", "GRUPO",    "MODALIDADE", "ELEMENTO",  "DESDOBRO", "BALCO",
         "EXTRA",     "TIPO",      "DOTAC",    "REABERTURA", "CATEC",     "BALCO_TCE"});
    Inserter emp(
        tr, stats, "DESPES",
        {"PKEMP", "NEMPG", "FICHA", "DATAE", "TPEM", "VADEM", "PRODU", "CATEC", "CATEGORIA",
         "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "CODIF", "FRI", "FRG", "FRC", "FONRO"});
    Inserter liq(tr, stats, "VIEWLIQ",
                 {"PKEMP", "NUMSUB", "DATAE", "VADEM", "VAPAG", "DOC", "PRODU"});
    for (const Contribuicao& c : kContribuicoes) {
        // The entity and organ's lowest-numbered ordinary allocation lends its whole
        // classification and sources.
        const auto origem = tr.query(
            "SELECT FIRST 1 EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, "
            "PROJATIV, CREDITO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO FROM DESDIS WHERE EMPRESA "
            "= ? AND ORGAO = ? AND EXTRA = 'N' ORDER BY FICHA",
            {Value(c.empresa), Value(c.orgao)});
        // An entry without such an allocation is skipped, and no FICHA or PKEMP is consumed.
        if (origem.empty()) continue;
        const bool extra = c.modalidade == nullptr;
        // An allocation created during the year (no amount of its own) in the organ's
        // classification; the extra-budgetary ones hold the withholdings, without a function.
        fb::Params linha{Value(++ficha)};
        // Indices 5 to 8 of origem are FUNCAO, SUBFUNCAO, PROGRAMA and PROJATIV, which are nulled
        // for extra-budgetary entries. CREDITO and the four source columns are always copied.
        for (size_t i = 0; i < origem[0].size(); ++i)
            linha.push_back(extra && i >= 5 && i <= 8 ? Value() : origem[0][i]);
        const auto natureza = [&](const char* v) { return extra ? Value() : Value(v); };
        for (Value v :
             {natureza("3"), natureza("1"), natureza(c.modalidade), natureza("13"), natureza("00"),
              Value(extra ? "21881010100" : "52211010000"), Value(extra ? "S" : "N"), Value(c.tipo),
              reais(0), Value("N"), extra ? Value() : Value(fmt::format("3.1.{}.13", c.modalidade)),
              c.balcoTce ? Value(c.balcoTce) : Value()})
            linha.push_back(v);
        dis(linha);
        // The next commitment number within the entity: the highest among its allocations'
        // commitments plus one, or 1 when it has none.
        const int64_t nempg =
            maior(tr,
                  "SELECT MAX(A.NEMPG) FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                  "WHERE B.EMPRESA = ?",
                  {Value(c.empresa)}) +
            1;
        // The sources are read back from the allocation just passed to dis, so that row must
        // already be written.
        const auto fonte =
            tr.query("SELECT FONINDUSO, FONGRUPO, FONCODIGO, FONRO FROM DESDIS WHERE FICHA = ?",
                     {Value(ficha)});
        const std::string historico =
            extra ? "Repasse das contribuições previdenciárias retidas dos servidores"
                  : "Obrigações patronais do mês";
        // One commitment dated 1 April for both months together. For the first entry this is
        // (18400 + 18950) × 100 cents = 37 350,00.
        emp({Value(++pkemp), Value(nempg), Value(ficha), Value(Date{2014, 4, 1}), Value("ES"),
             reais((c.abril + c.maio) * 100), Value(historico),
             extra ? Value() : Value(fmt::format("3.1.{}.13.00", c.modalidade)),
             extra ? Value() : Value("3"), extra ? Value() : Value("1"),
             extra ? Value() : Value(c.modalidade), extra ? Value() : Value("13"),
             extra ? Value() : Value("00"), Value(codif), fonte.at(0)[0], fonte.at(0)[1],
             fonte.at(0)[2], fonte.at(0)[3]});
        // April's liquidation pays 90%: 18 400,00 liquidated, 16 560,00 paid, leaving 1 840,00
        // owed.
        liq({Value(pkemp), Value(1), Value(Date{2014, 4, 25}), reais(c.abril * 100),
             reais(c.abril * 90), Value("FOLHA 04/2014"), Value(historico)});
        // May's liquidation pays 60%: 18 950,00 liquidated and 11 370,00 paid.
        liq({Value(pkemp), Value(2), Value(Date{2014, 5, 26}), reais(c.maio * 100),
             reais(c.maio * 60), Value("FOLHA 05/2014"), Value(historico)});
    }
}

// May's typed rows of the city hall (and of the pension institute in the RPPS annexes).
void digitados(fb::Transaction& tr, GeneratorStats& stats) {
    // Adds what execute returned for a table as one entry of stats.rows; a table written by
    // several statements gets one entry per call.
    auto conta = [&](const char* tabela, uint64_t n) {
        stats.rows.emplace_back(tabela, static_cast<size_t>(n));
    };
    // MES and ANO are stored as the strings "05" and "2014".
    const Value mes("05"), ano("2014");
    // Both executions are summed into a single TCEMT_ANX_XXIII entry.
    conta("TCEMT_ANX_XXIII",
          tr.execute("INSERT INTO TCEMT_ANX_XXIII (CODIGO, ENTIDADE, MES, ANO, PROCESSO, "
                     "EXCECUTADO, VALOR, SITUACAO) VALUES (0, 1, ?, ?, ?, ?, ?, ?)",
                     {mes, ano, Value("0012345-67.2014"), Value("Comércio Pantaneiro Ltda"),
                      reais(1845390), Value("Citação do executado")}) +
              tr.execute("INSERT INTO TCEMT_ANX_XXIII (CODIGO, ENTIDADE, MES, ANO, PROCESSO, "
                         "EXCECUTADO, VALOR, SITUACAO) VALUES (0, 1, ?, ?, ?, ?, ?, ?)",
                         {mes, ano, Value("0012377-02.2014"), Value("José Ribeiro da Silva"),
                          reais(372015), Value("Penhora de bens")}));
    // The benefit rests on law 1.245/2014 from 12 May 2014 to 31 December 2018. The XXV row below
    // repeats that law and those dates for the company.
    conta("TCEMT_ANX_XXIV",
          tr.execute(
              "INSERT INTO TCEMT_ANX_XXIV (CODIGO, ENTIDADE, DATA, SEGMENTO, VIGENCIA, "
              "VALOR, TIPOBENEFICIO, FINALIDADE, LEI) VALUES (0, 1, ?, ?, ?, ?, ?, ?, ?)",
              {Value(Date{2014, 5, 12}), Value("Indústria de laticínios"),
               Value(Date{2018, 12, 31}), reais(4800000), Value("Isenção de IPTU"),
               Value("Instalação de agroindústria no distrito industrial"), Value("1.245/2014")}));
    conta("TCEMT_ANX_XXV",
          tr.execute("INSERT INTO TCEMT_ANX_XXV (CODIGO, ENTIDADE, LEI, DATA, EMPRESA, VIGENCIA) "
                     "VALUES (0, 1, ?, ?, ?, ?)",
                     {Value("1.245/2014"), Value(Date{2014, 5, 12}),
                      Value("Laticínios Santa Aurora Ltda"), Value(Date{2018, 12, 31})}));
    // One process of entity 1, with no MES or ANO column.
    conta("TCEMT_ANX_XXIX",
          tr.execute("INSERT INTO TCEMT_ANX_XXIX (CODIGO, ENTIDADE, DATA, PROCESSO, MOTIVO, "
                     "RESPONSAVEL) VALUES (0, 1, ?, ?, ?, ?)",
                     {Value(Date{2014, 5, 8}), Value("TCE-003/2014"),
                      Value("Convênio sem prestação de contas no prazo"),
                      Value("Comissão de Tomada de Contas")}));
    // The second process's CPF does not check: editing it makes the form say so.
    for (const char* cpf : {"302.718.465-26", "111.222.333-44"})
        conta("TCEMT_ANX_XXX",
              tr.execute("INSERT INTO TCEMT_ANX_XXX (CODIGO, ENTIDADE, MES, ANO, PROCESSO, "
                         "PERIODO, MOTIVO, RESPONSAVEL, CPF, ENDRESP, CONCLUSAO, VALOR, "
                         "PROCESSO_TCE) VALUES (0, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {mes, ano, Value(fmt::format("TCE-00{}/2013", cpf[0] == '3' ? 7 : 9)),
                          Value("01/2012 a 12/2012"), Value("Omissão no dever de prestar contas"),
                          Value("João Batista da Conceição"), Value(cpf),
                          Value("Rua Cândido Rondon, 45 - Centro"),
                          Value("Dano apurado e responsável notificado"), reais(1250000),
                          Value("12.345-6/2014")}));
    // Entities 1 and 3 get identical amounts in XXXII, XXXIII, XXXIV and XLI, so each of these
    // tables gets one stats entry per entity.
    for (int empresa : {1, 3}) {
        conta("TCEMT_ANX_XXXII",
              tr.execute("INSERT INTO TCEMT_ANX_XXXII (CODIGO, ENTIDADE, MES, ANO, VL_PROV, "
                         "VL_OUTR, VL_DADM, VL_DAPL) VALUES (0, ?, ?, ?, ?, ?, ?, ?)",
                         {Value(empresa), mes, ano, reais(38421050), reais(2315000), reais(1480020),
                          reais(95010)}));
        conta("TCEMT_ANX_XXXIII",
              tr.execute("INSERT INTO TCEMT_ANX_XXXIII (CODIGO, ENTIDADE, MES, ANO, VL_PREF, "
                         "VL_CAMA, VL_ADMI, VL_INAT) VALUES (0, ?, ?, ?, ?, ?, ?, ?)",
                         {Value(empresa), mes, ano, reais(184230000), reais(12840000),
                          reais(9310000), reais(1520000)}));
        // The four AL_ values are two-place decimals, 13,00 and three times 11,00, each paired
        // with its legal basis in FU_.
        conta("TCEMT_ANX_XXXIV",
              tr.execute("INSERT INTO TCEMT_ANX_XXXIV (CODIGO, ENTIDADE, MES, ANO, AL_PATRONAL, "
                         "AL_SERVIDOR, AL_INATIVOS, AL_PENSIONI, FU_PATRONAL, FU_SERVIDOR, "
                         "FU_INATIVOS, FU_PENSIONI) VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {Value(empresa), mes, ano, reais(1300), reais(1100), reais(1100),
                          reais(1100), Value("Lei Municipal nº 1.102/2009, art. 42"),
                          Value("Lei Municipal nº 1.102/2009, art. 41"),
                          Value("Lei Municipal nº 1.102/2009, art. 43"),
                          Value("Lei Municipal nº 1.102/2009, art. 43")}));
        conta("TCEMT_ANX_XLI",
              tr.execute(
                  "INSERT INTO TCEMT_ANX_XLI (CODIGO, ENTIDADE, MES, ANO, DESCRICAO, "
                  "VALOR) VALUES (0, ?, ?, ?, ?, ?)",
                  {Value(empresa), mes, ano, Value("Avaliação atuarial anual"), reais(850000)}));
    }
    // Two numbered items for entity 1, each with its own document and reason; this table is given
    // no CODIGO.
    for (int item : {1, 2})
        conta("TCEMT_ANX_XLII",
              tr.execute("INSERT INTO TCEMT_ANX_XLII (ENTIDADE, MES, ANO, N_ITEM, DOCUMENTO, "
                         "MOTIVO) VALUES (1, ?, ?, ?, ?, ?)",
                         {mes, ano, Value(item),
                          Value(item == 1 ? "Extrato bancário da conta 12.345-6"
                                          : "Ata da audiência pública do 1º quadrimestre"),
                          Value(item == 1 ? "O banco não entregou o extrato até o fechamento."
                                          : "A ata aguarda a assinatura dos participantes.")}));
}

}  // namespace

// The order matters: paid amounts are fixed first, then the contributions are added, and only then
// are annexes VII and VIII filled from what the tables hold.
void generateAnexos(fb::Transaction& tr, GeneratorStats& stats) {
    // What each liquidation had paid, from the payments of every family.
    tr.execute(
        "UPDATE VIEWLIQ V SET V.VAPAG = (SELECT SUM(R.VALOR) FROM RATEIO_PAGAMENTO R WHERE "
        "R.PKEMP = V.PKEMP AND R.NUMSUB = V.NUMSUB) WHERE V.VAPAG IS NULL");
    contribuicoes(tr, stats);
    // Each annex's stats entry is the sum of the rows preencheAnexoPrevidencia returned for April
    // and for May.
    for (auto anexo : {reports::AnexoPrevidencia::VII, reports::AnexoPrevidencia::VIII}) {
        size_t n = 0;
        for (int mes : {4, 5}) n += reports::preencheAnexoPrevidencia(tr, anexo, mes, {}).size();
        stats.rows.emplace_back(
            anexo == reports::AnexoPrevidencia::VII ? "TCEMT_ANX_VII" : "TCEMT_ANX_VIII", n);
    }
    digitados(tr, stats);
}

}  // namespace aplicmt::demo
