/*
 * Writes the demo's internal-control rows through RowWriter's insert: how the system was
 * established for each entity and month, the rules with their administrative system and date, and
 * the plan's percentages. Each of the three tables is written for 2014. run writes them in that
 * order and then calls report.
 */
#include "demo/gen_controle.h"

#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// The EMPRESA codes the rows are written under: the city hall and the chamber.
constexpr int kPrefeitura = 1;
constexpr int kCamara = 2;

// Each of the three writers builds its rows from a local list, so adding a row means adding one
// literal to that list.
class ControleInterno : RowWriter {
  public:
    using RowWriter::RowWriter;

    void run() {
        sistema();
        normas();
        plano();
        report();
    }

  private:
    // Three rows. The city hall gets one for the whole year ("99") and one for May ("05"), both
    // naming organ 1 and the law 1050 of 14 March 2008. The chamber gets a year row marked "NÃO",
    // with organ, law and date left null.
    void sistema() {
        struct Sci {
            int empresa;
            const char* mes;
            const char* implantado;
            const char* orgao;
            const char* lei;
            Value dtlei;
        };
        const Value lei1050(Date{2008, 3, 14});
        // Every row passes CODIGO 0 and the year as the text "2014".
        for (const Sci& s : {Sci{kPrefeitura, "99", "SIM", "1", "1050", lei1050},
                             Sci{kPrefeitura, "05", "SIM", "1", "1050", lei1050},
                             Sci{kCamara, "99", "NÃO", nullptr, nullptr, Value()}})
            insert("TCEMT_SCI",
                   {"CODIGO", "IMPLANTADO", "MES", "ANO", "ORGAO", "LEI", "DTLEI", "EMPRESA"},
                   {Value(0), Value(s.implantado), Value(s.mes), Value("2014"),
                    s.orgao ? Value(s.orgao) : Value(), s.lei ? Value(s.lei) : Value(), s.dtlei,
                    Value(s.empresa)});
    }

    // Each rule is tied to an administrative system code (SADM). The first two have fixed 2013
    // dates and the last two are dated through dia.
    void normas() {
        struct Norma {
            int sadm;
            const char* assunto;
            Value data;
        };
        for (const Norma& n :
             {Norma{1, "Instrução normativa SPO 01/2013: elaboração e acompanhamento do orçamento",
                    Value(Date{2013, 6, 3})},
              Norma{2, "Instrução normativa SCL 01/2013: rotinas de compras e licitações",
                    Value(Date{2013, 8, 12})},
              Norma{4, "Instrução normativa SCO 02/2014: encerramento mensal da contabilidade",
                    dia(8)},
              Norma{6, "Instrução normativa SPA 01/2014: tombamento e inventário de bens móveis",
                    dia(20)}})
            insert("TCEMT_CINORMAS", {"CODIGO", "SADM", "ASSUNTO", "DATA_CADASTRO", "EMPRESA"},
                   {Value(0), Value(n.sadm), Value(n.assunto), n.data, Value(kPrefeitura)});
    }

    // The year's ("99") percentages for systems 1, 2, 4 and 6, and May's ("05") for systems 4 and
    // 6. All belong to the city hall.
    void plano() {
        struct Plano {
            int sadm;
            const char* mes;
            int64_t centavos;
        };
        for (const Plano& p : {Plano{1, "99", 10000}, Plano{2, "99", 8000}, Plano{4, "99", 6000},
                               Plano{6, "99", 2500}, Plano{4, "05", 7500}, Plano{6, "05", 4000}})
            insert("TCEMT_CIPLANO", {"CODIGO", "SADM", "MES", "ANO", "PERC", "EMPRESA"},
                   {Value(0), Value(p.sadm), Value(p.mes), Value("2014"), reais(p.centavos),
                    Value(kPrefeitura)});
    }
};

}  // namespace

void generateControleInterno(fb::Transaction& tr, GeneratorStats& stats) {
    ControleInterno(tr, stats).run();
}

}  // namespace aplicmt::demo
