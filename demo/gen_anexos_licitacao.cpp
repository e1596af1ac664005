#include "demo/gen_anexos_licitacao.h"

#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

class AnexosLicitacao : RowWriter {
  public:
    using RowWriter::RowWriter;

    void run() {
        propostasVencedoras();
        aberturaDeMaio();
        aditamentoDeMaio();
        repasseRecebido();
        report();
    }

  private:
    // Each proposal takes the winner flag of its final result, the unit value it won with (the
    // final value over the quantity proposed), and the product and budget line of the item it
    // answers.
    void propostasVencedoras() {
        const std::string daProposta =
            " WHERE R.NUMLIC = CADPRO.NUMLIC AND R.SESSAO = CADPRO.SESSAO AND R.CODIF = "
            "CADPRO.CODIF AND R.ITEMP = CADPRO.ITEMP";
        const std::string doItem =
            " FROM CADPRO_PROPOSTA R INNER JOIN CADPROLIC I ON I.NUMLIC = R.NUMLIC AND I.ITEM = "
            "R.ITEM LEFT JOIN ICADORC_FIC O ON O.NUMORC = I.NUMORC AND O.ITEM = I.ITEMORC" +
            daProposta + " ORDER BY I.CODCCUSTO";
        tr_.execute(
            "UPDATE CADPRO SET SUBEM = (SELECT F.SUBEM FROM CADPRO_FINAL F WHERE F.NUMLIC = "
            "CADPRO.NUMLIC AND F.ULT_SESSAO = CADPRO.SESSAO AND F.CODIF = CADPRO.CODIF AND "
            "F.ITEMP = CADPRO.ITEMP), VAUN1 = (SELECT F.VATOF / NULLIF(R.QUAN1, 0) FROM "
            "CADPRO_PROPOSTA R INNER JOIN CADPRO_FINAL F ON F.NUMLIC = R.NUMLIC AND F.ULT_SESSAO "
            "= R.SESSAO AND F.CODIF = R.CODIF AND F.ITEMP = R.ITEMP" +
            daProposta + "), CADPRO = (SELECT FIRST 1 I.CADPRO" + doItem +
            "), FICHA = (SELECT FIRST 1 COALESCE(I.FICHA, O.FICHA)" + doItem + ")");
    }

    // A purchase by invitation opened on 20 May, not yet sent to the court, published first
    // in the official gazette in the morning and in the newspaper that afternoon.
    void aberturaDeMaio() {
        const int64_t numlic = one("SELECT MAX(NUMLIC) FROM CADLIC WHERE NUMLIC < 100") + 1;
        insert("CADLIC",
               {"NUMLIC", "EMPRESA", "PROCLIC", "DATAE", "LICIT", "DISCR", "DISCR7", "COMP",
                "DTPUB", "REGISTROPRECO", "MICROEMPRESA", "CODCCUSTO", "VALOR"},
               {Value(numlic), Value(1), Value("000030"), dia(20), Value("MAT / SERV - CONVITE"),
                Value("Aquisição de uniformes escolares para a rede municipal"),
                Value("Menor Preco por Item"), Value(1), dia(21), Value("N"), Value(1), Value(1),
                reais(6400000)});
        for (auto [hora, veiculo] : {std::pair{"14:00", "Jornal A Gazeta de Santa Aurora"},
                                     {"08:30", "Diário Oficial dos Municípios de Mato Grosso"}})
            insert("PUBLICLIC", {"NUMLIC", "SITUACAOTCE", "DTPUB", "HORPUB", "NOMPUBL"},
                   {Value(numlic), Value(1), dia(21), Value(hora), Value(veiculo)});
    }

    // The urban cleaning contract grows by a quarter on 20 May.
    void aditamentoDeMaio() {
        insert("CONTRATOSADITAMENTO",
               {"CONTRATO", "TERMO", "DESCRICAO", "DTLAN", "DATAENCERRAMENTO", "TIPOHIST",
                "DATAINSC", "DTPUBLICACAO", "VALOR"},
               {Value("0001/13"), Value("00002/14"),
                Value("Acréscimo de 25% nos serviços de limpeza urbana"), dia(20),
                Value(Date{2015, 2, 28}), Value("2 - Valor"), dia(20), dia(22), reais(6000000)});
    }

    // The state's capital transfer of May is money of the covenant the city hall spent on that
    // month (the paving covenant with the state).
    void repasseRecebido() {
        tr_.execute(
            "UPDATE RECEIT SET CONVENIO = (SELECT FIRST 1 D.CONVENIO FROM DESPES D INNER JOIN "
            "CADCONV C ON C.CONVENIO = D.CONVENIO WHERE C.EMPRESA = 1 AND D.DATAE BETWEEN ? AND "
            "? ORDER BY D.DATAE, D.PKEMP) WHERE NLANC = "
            "(SELECT FIRST 1 R.NLANC FROM RECEIT R INNER JOIN RECDIS B ON B.FICHA = R.FICHA "
            "WHERE B.EMPRESA = 1 AND B.CODRE STARTING WITH '2471' AND R.DTLAN BETWEEN ? AND ? "
            "ORDER BY R.DTLAN, R.NLANC)",
            {dia(1), dia(31), dia(1), dia(31)});
    }
};

}  // namespace

void generateAnexosLicitacao(fb::Transaction& tr, GeneratorStats& stats) {
    AnexosLicitacao(tr, stats).run();
}

}  // namespace aplicmt::demo
