/*
 * Seeds the fiscal annexes into the demo database inside the caller's transaction, and writes one
 * packet file outside it. generateAnexosFiscais builds an AnexosFiscais on the transaction and
 * stats, then runs its steps in a fixed order. First comes one UPDATE on the revenue forecast.
 * Then come inserts into the hearing, publication, estimate, LDO target, comparison and risk
 * tables, and report() closes the run. Each target row derives every value column from one amount
 * per line, scaled by fixed percentages. writeLdoRenuncia does not touch the database: it builds a
 * packet table in memory, merges its change log and saves it under the given folder.
 */
#include "demo/gen_anexos_fiscais.h"

#include "data/packet/writer.h"
#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// Inherits RowWriter privately, so tr_, insert and report are reached only from its own steps. The
// class is used only through generateAnexosFiscais.
class AnexosFiscais : RowWriter {
  public:
    using RowWriter::RowWriter;

    // Each step runs once, and report() comes after every step's writes.
    void run() {
        previsaoNegativa();
        audienciaEPublicacao();
        estimativas();
        metasFiscais();
        riscos();
        report();
    }

  private:
    // The city hall's forecast of fines takes back in March three times April's amount: the
    // second bimester of its levels 112, 1122 and 1122.80 is negative, which the collection targets
    // of January report and write positive.
    void previsaoNegativa() {
        // Only this one revenue code is changed. With an April of 1000, March becomes -3000, so
        // the two months together sum to -2000.
        tr_.execute("UPDATE PREREC SET VMARCO = -3 * VABRIL WHERE CODRE = '1122.80.00.00'");
    }

    // A hearing on the first four-month period and the publication of a report, both of May.
    void audienciaEPublicacao() {
        insert("TCEMT_LRF_AUDIENCIA",
               {"EMPRESA", "LRFAP_DATA", "LRFAP_EXERCICIO", "LRFAP_QUADRIMESTRE"},
               {Value(1), dia(28), Value("2014"), Value("1")});
        insert("TCEMT_LRF_ANEXOS",
               {"EMPRESA", "LRFPA_EXERCICIO", "LRFPA_TIPO", "LRFPA_PERIODO", "LRFPA_PERIODICIDADE",
                "LRFPA_DATA", "LRFPA_VEICCOMUNICACAO"},
               {Value(1), Value("2014"), Value("RREO"), Value("2"), Value("Quadrimestral"), dia(30),
                Value("Diário Oficial dos Municípios de Mato Grosso")});
    }

    // An estimate of last year, which the budget sends, and one of May.
    void estimativas() {
        // Codes 1 and 2: the first row carries an explicit 2013 date, and the second uses dia(15)
        // like the other May dates in this file.
        insert("TCEMT_LRF_ESTIMATIVA", {"CODIGO", "ENTIDADE", "DATA", "TIPO", "DECLARACAO", "ATO"},
               {Value(1), Value(1), Value(Date{2013, 11, 18}), Value(1), Value("S"),
                Value("Lei n.º 1228/2013 – concessão de reajuste aos agentes comunitários")});
        insert("TCEMT_LRF_ESTIMATIVA", {"CODIGO", "ENTIDADE", "DATA", "TIPO", "DECLARACAO", "ATO"},
               {Value(2), Value(1), dia(15), Value(2), Value("S"),
                Value("Projeto de Lei n.º 14/2014 – criação do programa de saúde da família")});
    }

    // The targets of 2014 and their comparison on the lines the five target types take.
    void metasFiscais() {
        struct Linha {
            int linha;
            const char* descricao;
            int64_t milhares;  // the current value of 2014
        };
        static constexpr Linha kLinhas[] = {{1, "Receita Total", 48900},
                                            {3, "Despesa Total", 48600},
                                            {5, "Resultado Primário (I – II)", 1250},
                                            {6, "Resultado Nominal", -380},
                                            {8, "Dívida Consolidada Líquida", 7420}};
        // Thousands of reais, grown (or shrunk) by a percentage.
        auto valor = [](int64_t milhares, int percentual) {
            // The 1000 turns thousands into reais, and the percentage doubles as the ×100 into the
            // centavos that reais() receives, as in riscos. For example, Receita Total at 94 gives
            // 48900*1000*94 = 4,596,600,000, which is 45,966,000.00 reais, or 94% of 48,900,000. A
            // negative line such as Resultado Nominal stays negative at every percentage.
            return reais(milhares * 1000 * percentual);
        };
        for (const Linha& l : kLinhas) {
            // The six LDO_META value columns take 100, 94, 106, 95, 112 and 96 percent in that
            // order. The three LDO_COMPARADA columns take 93, 87 and 80 percent.
            insert(
                "LDO_META",
                {"ANO", "LINHA", "DESCRICAO", "VCRRA", "VCSTA", "VCRRB", "VCSTB", "VCRRC", "VCSTC"},
                {Value(2014), Value(l.linha), Value(l.descricao), valor(l.milhares, 100),
                 valor(l.milhares, 94), valor(l.milhares, 106), valor(l.milhares, 95),
                 valor(l.milhares, 112), valor(l.milhares, 96)});
            insert("LDO_COMPARADA", {"ANO", "LINHA", "DESCRICAO", "VANO1", "VANO2", "VANO3"},
                   {Value(2014), Value(l.linha), Value(l.descricao), valor(l.milhares, 93),
                    valor(l.milhares, 87), valor(l.milhares, 80)});
        }
    }

    // One contingent liability or fiscal risk of every type the court asks for.
    void riscos() {
        struct Risco {
            int tipo;
            const char* passivo;
            int64_t reais;
            const char* providencia;
        };
        static constexpr Risco kRiscos[] = {
            {1, "Demandas judiciais de servidores sobre adicional de insalubridade", 420000,
             "Reserva de contingência"},
            {2, "Dívidas em processo de reconhecimento com a concessionária de energia", 180000,
             "Limitação de empenho de despesas discricionárias"},
            {3, "Avais e garantias concedidas ao consórcio intermunicipal de saúde", 95000,
             "Acompanhamento mensal das obrigações do consórcio"},
            {4, "Assunção de passivos da extinta companhia municipal de habitação", 60000,
             "Negociação do parcelamento"},
            {5, "Assistências diversas em situação de calamidade", 150000,
             "Abertura de crédito extraordinário"},
            {6, "Outros passivos contingentes", 30000, "Reserva de contingência"},
            {7, "Frustração da arrecadação das transferências constitucionais", 850000,
             "Limitação de empenho e movimentação financeira"},
            {8, "Variação da taxa de juros sobre a dívida com o instituto de previdência", 40000,
             "Revisão do cronograma de amortização"},
            {99, "Epidemias e situações de emergência em saúde pública", 120000,
             "Remanejamento de dotações da saúde"}};
        // Every row belongs to law '1230'. The amount is multiplied by 100 before reais(), so
        // 420000 is passed as 42000000.
        for (const Risco& r : kRiscos)
            insert("TCEMT_LDORISCO", {"LEI", "TIPO", "PASSIVO", "VALOR", "PROVIDENCIA"},
                   {Value("1230"), Value(r.tipo), Value(r.passivo), reais(r.reais * 100),
                    Value(r.providencia)});
    }
};

}  // namespace

// A temporary AnexosFiscais writes through the caller's transaction and stats; this function
// commits nothing itself.
void generateAnexosFiscais(fb::Transaction& tr, GeneratorStats& stats) {
    AnexosFiscais(tr, stats).run();
}

void writeLdoRenuncia(const std::filesystem::path& dados) {
    using packet::Field;
    // The six fields fix the order each append must follow. All values are passed as text, and the
    // real columns get decimal strings such as '185000.5'.
    packet::Table t({Field::integer("SEQ"), Field::text("TRIBUTO", 255), Field::real("vano1"),
                     Field::real("vano2"), Field::real("vano3"), Field::text("COMPE", 255)});
    // COMPE is a text column, and its three rows write the amount three different ways: '1.500,50'
    // with a thousands dot and decimal comma, '2000' bare, and '350.75' with a decimal point.
    t.append({"1", "IPTU – isenção a aposentados de baixa renda", "185000.5", "192400", "200100",
              "1.500,50"});
    t.append({"2", "ISSQN – redução de alíquota para a construção civil", "240000", "249600",
              "259600", "2000"});
    t.append({"3", "Taxa de licença – microempreendedores individuais", "36500", "37960", "39480",
              "350.75"});
    t.mergeChangeLog();
    // The folder is created before the save, so a missing data folder does not stop it. No
    // existing-file check is made here, unlike in writeJustificativas.
    std::filesystem::create_directories(dados);
    packet::savePacket(t, dados / "LDORENUNCIA.XML");
}

}  // namespace aplicmt::demo
