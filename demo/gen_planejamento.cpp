/*
 * Writes the demo's planning data for the city hall (company 1) and the chamber (company 2): the
 * law register, the programmes with their goals, May's change laws of the plan and the guidelines
 * with their actions, the budget lines created in the year and May's decrees, plus a packet file
 * with the plan's execution. Planejamento runs its steps in a fixed order, and each step reads
 * rows that earlier generators or earlier steps wrote: programmes reads DESORC and DESDIS,
 * changeLaws reads PPA_ACOES, and allocations reads DESDIS and DESALD. The one shared state is
 * ficha_, the next free budget line number. programmes sets it past the highest DESDIS line, and
 * allocations takes the numbers that follow. Some rows leave a field null, such as the name of
 * programme 0013 and the resource kind of the chamber's decree. writePlanExecution runs apart from
 * the generator and writes only to the given directory.
 */
#include "demo/gen_planejamento.h"

#include <fmt/format.h>

#include "data/packet/writer.h"
#include "demo/inserter.h"

#include <map>
#include <string>
#include <string_view>

namespace aplicmt::demo {

namespace {

// Inherits RowWriter privately and takes its constructor; insert, one, dia, reais and tr_ come
// from that base.
class Planejamento : RowWriter {
  public:
    using RowWriter::RowWriter;

    // The order matters: changeLaws needs the laws that laws() registers (1311, 1312), and
    // allocations numbers its lines after the one that programmes may add.
    void run() {
        laws();
        programmes();
        changeLaws();
        allocations();
        report();
    }

  private:
    // The city hall's law register: the plan, the guidelines, the budget and their May
    // changes, each with its nature.
    void laws() {
        struct Lei {
            int numero;
            const char* natureza;
            Date aprovada;
        };
        // Sphere and nature as the law form lists them: the court table's code, "-" and the
        // first 27 characters of its description.
        constexpr const char* kPpa = "07-Plano Plurianual - PPA";
        constexpr const char* kLdo = "06-Lei de Diretrizes Orçamentá";
        constexpr const char* kLoa = "05-Lei Orçamentária Anual - LO";
        constexpr const char* kAlteraLoa = "12-Alteração da Lei Orçamentár";
        // Seven laws, all for company 1, published on the day they were approved and flagged "N"
        // in LEI_ALTERA. The May decrees in allocations refer to 1305 and 1310 and give the same
        // dates as here.
        for (const Lei& l : {Lei{1245, kPpa, {2013, 9, 27}}, Lei{1230, kLdo, {2013, 6, 28}},
                             Lei{1290, kLoa, {2013, 12, 10}}, Lei{1305, kAlteraLoa, {2014, 5, 6}},
                             Lei{1310, kAlteraLoa, {2014, 5, 12}},
                             Lei{1311, "13-Alteração da Lei de Diretri", {2014, 5, 20}},
                             Lei{1312, "14-Alteração do Plano Plurianu", {2014, 5, 20}}})
            insert("TCEMT_LEI",
                   {"EMPRESA", "LEI_NUMERO", "ESFERA", "NATUREZA", "DATAAPROVACAO", "LEI_ALTERA",
                    "LEI_DATAPUBLICACAO", "LEI_VEICCOMUNICACAO"},
                   {Value(1), Value(l.numero), Value("3-Municipal"), Value(l.natureza),
                    Value(l.aprovada), Value("N"), Value(l.aprovada),
                    Value("Diário Oficial dos Municípios de Mato Grosso")});
    }

    // Every programme of the budget in the register, with two goals; the chamber's budget
    // has a second programme, without a name, and its first has no objective.
    void programmes() {
        // DISTINCT covers the pair (programme, company), so a programme budgeted by both companies
        // comes back once for each company.
        const auto programas = tr_.query(
            "SELECT DISTINCT PROGRAMA, EMPRESA FROM DESORC WHERE PROGRAMA IS NOT NULL "
            "ORDER BY 1");
        for (const auto& r : programas) {
            const std::string prg = r[0].asString();
            // Only the chamber's programmes get a null objective. CLASSIF is "2" for programme
            // 0001 and "1" for every other.
            const bool camara = r[1].asInt() == 2;
            insert("TABPROGRAMA", {"PROGRAMA", "NOME", "OBJETIVO", "CLASSIF"},
                   {Value(prg), Value(fmt::format("Programa {} – Gestão e Serviços", prg)),
                    camara ? Value()
                           : Value("Ampliar a qualidade e o alcance dos serviços prestados à "
                                   "população do município."),
                    Value(prg == "0001" ? "2" : "1")});
            // Goals "0001" and "0002" for each programme. The percentage indices go through reais
            // in cents, so 6000 becomes 60.00 and 9000 becomes 90.00.
            for (int m = 1; m <= 2; ++m)
                insert("PPA_METAS",
                       {"CODPROG", "CODMETA", "DESCRICAO", "UNIDADE", "INDICER", "INDICEF", "ANO1"},
                       {Value(prg), Value(fmt::format("{:04}", m)),
                        Value(m == 1 ? "Cobertura do atendimento" : "Satisfação do cidadão"),
                        Value("Percentual"), reais(m == 1 ? 6000 : 5500),
                        reais(m == 1 ? 9000 : 8000), reais(m == 1 ? 6500 : 6000)});
        }
        // The chamber's second programme: a line of its budget and its place in the plan.
        ficha_ = one("SELECT MAX(FICHA) FROM DESDIS") + 1;
        // The chamber's lowest DESORC line lends its classification and resource source to the new
        // line. The result's columns are c[0]=PODER through c[4]=SUBFUNCAO, c[5]=PROJATIV and
        // c[6..9] the source.
        const auto camara = tr_.query(
            "SELECT FIRST 1 PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROJATIV, FONINDUSO, "
            "FONGRUPO, FONCODIGO, FONRO FROM DESORC WHERE EMPRESA = 2 ORDER BY FICHA");
        // Without any chamber budget there is no programme 0013, and ficha_ stays at MAX(FICHA)+1
        // for allocations.
        if (!camara.empty()) {
            const auto& c = camara[0];
            // Programme 0013 gets a null name, and PPA_PROGRAMA ties it to law code 1 in both the
            // plan and the guidelines, as a new entry ("NV").
            insert("TABPROGRAMA", {"PROGRAMA", "NOME", "OBJETIVO", "CLASSIF"},
                   {Value("0013"), Value(), Value("Dar transparência aos atos do Legislativo."),
                    Value("2")});
            insert("PPA_PROGRAMA", {"CODPROG", "CODLEI", "PROGRAMA", "PPA", "LDO", "TIPO_LANC"},
                   {Value("0013"), Value(1), Value("0013"), Value("S"), Value("S"), Value("NV")});
            // The DESORC and DESDIS rows share one line number and an element 3.3.90.39.00 with an
            // allocation of 15,000.00 (1500000 cents).
            insert("DESORC",
                   {"FICHA", "EMPRESA", "PODER", "ORGAO", "UNIDADE", "FUNCAO", "SUBFUNCAO",
                    "PROGRAMA", "PROJATIV", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO",
                    "DESDOBRO", "DOTAC", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"},
                   {Value(ficha_), Value(2), c[0], c[1], c[2], c[3], c[4], Value("0013"), c[5],
                    Value("3"), Value("3"), Value("90"), Value("39"), Value("00"), reais(1500000),
                    c[6], c[7], c[8], c[9]});
            insert("DESDIS",
                   {"FICHA",      "EMPRESA",   "PODER",    "ORGAO",     "UNIDADE", "FUNCAO",
                    "SUBFUNCAO",  "PROGRAMA",  "PROJATIV", "CATEGORIA", "GRUPO",   "MODALIDADE",
                    "ELEMENTO",   "DESDOBRO",  "BALCO",    "EXTRA",     "TIPO",    "DOTAC",
                    "REABERTURA", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"},
                   {Value(ficha_), Value(2),      c[0],
                    c[1],          c[2],          c[3],
                    c[4],          Value("0013"), c[5],
                    Value("3"),    Value("3"),    Value("90"),
                    Value("39"),   Value("00"),   Value("52211010000"),
                    Value("N"),    Value("01"),   reais(1500000),
                    Value("N"),    c[6],          c[7],
                    c[8],          c[9]});
            // Moves past the line just used, so allocations' first new line does not collide with
            // it.
            ++ficha_;
        }
    }

    // The change laws of May in both modules: an action included, two changed (a reduction
    // and no change) and one excluded.
    void changeLaws() {
        struct Mudanca {
            int codlei;
            const char* modulo;
            const char* lei;
        };
        // Law code 4 is the plan's change (law 1312) and code 5 the guidelines' change (law 1311).
        // Both cover 2014 to 2017, and their dates all come from dia(20).
        for (const Mudanca& m : {Mudanca{4, "PPA", "1312"}, Mudanca{5, "LDO", "1311"}}) {
            insert("PPA_CADASTRO",
                   {"CODLEI", "EMPRESA", "MODULO", "TIPO_LANC", "LEI", "DTLEI", "DTAPROV",
                    "DTINIALT", "ANOINI", "ANOFIM"},
                   {Value(m.codlei), Value(1), Value(m.modulo), Value("AL"), Value(m.lei), dia(20),
                    dia(20), dia(20), Value(2014), Value(2017)});
            // In PPA_PROGRAMA, the module decides which flag is "S": the plan's change marks PPA,
            // the guidelines' change marks LDO.
            const bool ppa = std::string_view(m.modulo) == "PPA";
            // The programmes 0002 and 0004 take part in the change.
            for (const char* prg : {"0002", "0004"})
                insert("PPA_PROGRAMA", {"CODPROG", "CODLEI", "PROGRAMA", "PPA", "LDO", "TIPO_LANC"},
                       {Value(prg), Value(m.codlei), Value(prg), Value(ppa ? "S" : "N"),
                        Value(ppa ? "N" : "S"), Value("AL")});
            struct Acao {
                const char* prg;
                const char* codacao;
                const char* projativ;
                const char* tipo;
                const char* situacao;  // of the change, none for an inclusion
                int64_t ano1, meta1;   // the change of the first year, in cents
            };
            // These are queried again for each module. The second pass may also find the actions
            // inserted by the first, which carry the same classification.
            const auto base = tr_.query(
                "SELECT FIRST 1 EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO FROM PPA_ACOES "
                "WHERE CODPROG = '0002'");
            const auto alvo = tr_.query(
                "SELECT FIRST 1 EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO FROM PPA_ACOES "
                "WHERE CODPROG = '0004'");
            // If either programme has no action yet, this module gets no actions, but its
            // PPA_CADASTRO and PPA_PROGRAMA rows are already written.
            if (base.empty() || alvo.empty()) continue;
            // One inclusion and three changes. 0092 lowers the first year by 1,500.50 (-150050
            // cents) and the goal by 5.00, 0093 changes nothing, and 0094 is excluded ("EX").
            for (const Acao& a : {Acao{"0002", "0091", "2901", "IN", nullptr, 2500000, 1000},
                                  Acao{"0002", "0092", "2902", "AL", "AL", -150050, -500},
                                  Acao{"0004", "0093", "2903", "AL", "AL", 0, 0},
                                  Acao{"0004", "0094", "2904", "AL", "EX", -80000, -1000}}) {
                // Actions of 0002 copy the company and classification of base; actions of 0004
                // copy those of alvo.
                const auto& b = std::string_view(a.prg) == "0002" ? base[0] : alvo[0];
                // Each module changes its own actions.
                const std::string codacao =
                    ppa ? std::string(a.codacao) : "1" + std::string(a.codacao + 1);
                // Only the plan's pass registers actions 2901 to 2904, so the guidelines' pass
                // reuses them instead of inserting them twice. The name carries the plan's action
                // code, e.g. 0091.
                if (m.codlei == 4)
                    insert("TABPROJATIV",
                           {"PROJATIV", "NOME", "TIPO", "UNIDADE", "INDICADOR", "DT_INSERIR"},
                           {Value(a.projativ),
                            Value(fmt::format("Ação do plano alterada em maio – {}", codacao)),
                            Value(2), Value("Unidade"), Value("Percentual de execução"), dia(20)});
                // Each action row gets goals of 100.00 in every year and the yearly values
                // 120,000.00 to 135,000.00. In the guidelines' pass, the action code's first digit
                // becomes 1, so 0091 turns into 1091.
                insert("PPA_ACOES", {"EMPRESA",   "PODER",     "ORGAO",    "UNIDADE",  "CODPROG",
                                     "CODACAO",   "CODLEI",    "PROGRAMA", "PROJATIV", "FUNCAO",
                                     "SUBFUNCAO", "TIPO_LANC", "META1",    "META2",    "META3",
                                     "META4",     "ANO1",      "ANO2",     "ANO3",     "ANO4"},
                       {b[0],
                        b[1],
                        b[2],
                        b[3],
                        Value(a.prg),
                        Value(codacao),
                        Value(m.codlei),
                        Value(a.prg),
                        Value(a.projativ),
                        b[4],
                        b[5],
                        Value(a.tipo),
                        reais(10000),
                        reais(10000),
                        reais(10000),
                        reais(10000),
                        reais(12000000),
                        reais(12500000),
                        reais(13000000),
                        reais(13500000)});
                // Only changes have a situation, so the inclusion gets no PPA_ACAOALT row. Only
                // the first year carries the change; the other three years are zero.
                if (a.situacao)
                    insert("PPA_ACAOALT",
                           {"EMPRESA", "CODPROG", "CODACAO", "CODLEI", "PROJATIV", "FUNCAO",
                            "SUBFUNCAO", "TIPO_LANC", "SITUACAO", "META1", "META2", "META3",
                            "META4", "ANO1", "ANO2", "ANO3", "ANO4"},
                           {b[0], Value(a.prg), Value(codacao), Value(m.codlei), Value(a.projativ),
                            b[4], b[5], Value("AL"), Value(a.situacao), reais(a.meta1), reais(0),
                            reais(0), reais(0), reais(a.ano1), reais(0), reais(0), reais(0)});
            }
        }
    }

    // A budget line of the city hall as the model of the allocations created in the year.
    void allocations() {
        // Columns: m[0]=FICHA, m[1..3] power, organ and unit, m[4]=CODLO, m[5..6] function and
        // subfunction, m[7]=PROGRAMA, m[8..11] the source.
        const auto modelo = tr_.query(
            "SELECT FIRST 1 FICHA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, "
            "FONINDUSO, FONGRUPO, FONCODIGO, FONRO FROM DESDIS WHERE EMPRESA = 1 AND EXTRA = 'N' "
            "AND PROGRAMA = '0002' ORDER BY FICHA");
        // With no line of programme 0002 at the city hall, neither the new lines nor any decree
        // are written.
        if (modelo.empty()) return;
        const auto& m = modelo[0];
        // A project created in May for a special credit, and an activity created in December.
        insert("TABPROJATIV", {"PROJATIV", "NOME", "TIPO", "UNIDADE", "INDICADOR", "DT_INSERIR"},
               {Value("1901"), Value("Reforma emergencial da sede administrativa"), Value(1),
                Value("Unidade"), Value("Obra concluída"), dia(12)});
        // Inserts a line of element 4.4.90.51.00 with a zero allocation, copying the model line's
        // classification and source. credito holds the credit kind, and criada sets DT_INSERIR.
        auto alocacao = [&](int ficha, const char* projativ, const char* credito, Value criada) {
            insert("DESDIS",
                   {"FICHA",      "EMPRESA",    "PODER",    "ORGAO",     "UNIDADE",   "CODLO",
                    "FUNCAO",     "SUBFUNCAO",  "PROGRAMA", "PROJATIV",  "CATEGORIA", "GRUPO",
                    "MODALIDADE", "ELEMENTO",   "DESDOBRO", "BALCO",     "EXTRA",     "TIPO",
                    "DOTAC",      "REABERTURA", "CREDITO",  "FONINDUSO", "FONGRUPO",  "FONCODIGO",
                    "FONRO",      "DT_INSERIR"},
                   {Value(ficha),   Value(1),
                    m[1],           m[2],
                    m[3],           m[4],
                    m[5],           m[6],
                    m[7],           Value(projativ),
                    Value("4"),     Value("4"),
                    Value("90"),    Value("51"),
                    Value("00"),    Value("52211010000"),
                    Value("N"),     Value("01"),
                    reais(0),       Value("N"),
                    Value(credito), m[8],
                    m[9],           m[10],
                    m[11],          criada});
        };
        // The special line keeps its number, because the last decree below moves money into it.
        const int especial = ficha_++;
        alocacao(especial, "1901", "ES", dia(12));
        // A supplementary line for activity 2001, dated by dia(10, 12).
        alocacao(ficha_++, "2001", "SU", dia(10, 12));

        // The May decrees: kinds 1 to 4 under the May change law of the budget, 5 and 6
        // without a law, and the special credit under its own law.
        int decreto = 501;
        // Decrees are numbered from 501 upward and entries from one past the highest NLANC in
        // DESALD, one of each per decree: the seven decrees here take 501 to 507, and the
        // chamber's takes 508.
        int nlanc = static_cast<int>(one("SELECT MAX(NLANC) FROM DESALD")) + 1;
        const Value fichaModelo = m[0];
        struct Lancamento {
            const char* tipo;
            const char* recurso;
            int64_t valor;
            const char* lei;
            int ficha;  // 0: the model line
        };
        // The transposition (+3,000.00) and the relocation (-3,000.00) cancel out. The reduction
        // is negative, and the last entry puts 95,000.00 from the surplus into the special line.
        for (const Lancamento& l :
             {Lancamento{"1 - Suplementar", "3 - Anulação", 4500000, "1305", 0},
              Lancamento{"2 - Especial", "3 - Anulação", 1200000, "1305", 0},
              Lancamento{"3 - Extraordinário", "2 - Excesso", 800000, "1305", 0},
              Lancamento{"4 - Redução", "3 - Anulação", -650000, "1305", 0},
              Lancamento{"5 - Transposição", "3 - Anulação", 300000, "", 0},
              Lancamento{"6 - Remanejamento", "3 - Anulação", -300000, "", 0},
              Lancamento{"2 - Especial", "1 - Superávit", 9500000, "1310", especial}}) {
            // An empty law string means a decree without a law, which gets a null LEI and a null
            // DTLEI.
            const bool comLei = l.lei[0] != 0;
            // A decree's law date is its law's approval date in laws(): dia(12) for 1310 and
            // dia(6) for 1305.
            insert("CADDECRETO", {"DECRETO", "DTLAN", "LEI", "DTLEI"},
                   {Value(decreto), dia(14), comLei ? Value(l.lei) : Value(),
                    comLei ? (std::string_view(l.lei) == "1310" ? dia(12) : dia(6)) : Value()});
            // A line number of 0 falls back to the model line's own number, fichaModelo.
            insert("DESALD",
                   {"NLANC", "FICHA", "DECRETO", "IE", "VALOR", "DTLAN", "TIPO_MS", "TIPO_RECURSO"},
                   {Value(nlanc++), l.ficha ? Value(l.ficha) : fichaModelo, Value(decreto),
                    Value(1), reais(l.valor), Value(Timestamp{Date{2014, 5, 14}, Time{9, 0, 0, 0}}),
                    Value(l.tipo), Value(l.recurso)});
            ++decreto;
        }
        // The chamber's change without its kind of resource.
        const int64_t camara =
            one("SELECT MIN(FICHA) FROM DESDIS WHERE EMPRESA = 2 AND EXTRA = 'N'");
        // A zero result skips the chamber's decree. When it is written, it supplements the
        // chamber's lowest regular line by 2,500.00 with a null TIPO_RECURSO.
        if (camara) {
            insert("CADDECRETO", {"DECRETO", "DTLAN", "LEI", "DTLEI"},
                   {Value(decreto), dia(15), Value("1305"), dia(6)});
            insert("DESALD",
                   {"NLANC", "FICHA", "DECRETO", "IE", "VALOR", "DTLAN", "TIPO_MS", "TIPO_RECURSO"},
                   {Value(nlanc++), Value(camara), Value(decreto), Value(1), reais(250000),
                    Value(Timestamp{Date{2014, 5, 15}, Time{9, 0, 0, 0}}), Value("1 - Suplementar"),
                    Value()});
        }
    }

    int ficha_ = 0;
};

}  // namespace

// Runs the five steps in a single pass inside the caller's transaction.
void generatePlanning(fb::Transaction& tr, GeneratorStats& stats) {
    Planejamento(tr, stats).run();
}

// Writes the plan's execution for April 2014 as a packet file PPAExecucao.XML in dados, creating
// the directory first if needed.
void writePlanExecution(const std::filesystem::path& dados) {
    using packet::Field;
    // Eleven columns. The codes are fixed-width text, and the values and percentages are reals.
    packet::Table t({Field::integer("Empresa"), Field::fixedChar("FN_Codigo", 2),
                     Field::fixedChar("SFN_Codigo", 3), Field::fixedChar("PRG_Codigo", 4),
                     Field::fixedChar("PRAT_Numero", 5), Field::fixedChar("PPA_Exercicio", 4),
                     Field::fixedChar("PPA_Competencia", 2), Field::real("PPA_VALOR"),
                     Field::real("PPA_META"), Field::real("PPAEX_PercMetaFinanceira"),
                     Field::real("PPAEX_PercMetaFisica")});
    // Each row is given as strings in column order, for example company 1, function 04,
    // subfunction 122, programme 0001, action 2001, value 250000, financial goal 31.5 %.
    t.append({"1", "04", "122", "0001", "2001", "2014", "04", "250000", "100", "31.5", "30"});
    t.append({"1", "04", "122", "0002", "2002", "2014", "04", "180000", "100", "28", "33.3"});
    t.append({"1", "12", "361", "0004", "2004", "2014", "04", "420000", "100", "35", "25"});
    // Called after the last append and before the save.
    t.mergeChangeLog();
    std::filesystem::create_directories(dados);
    packet::savePacket(t, dados / "PPAExecucao.XML");
}

}  // namespace aplicmt::demo
