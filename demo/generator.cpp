/*
 * Builds a whole demo municipality inside one Firebird transaction. generateMunicipality begins
 * it, runs a Generator and commits only after run returns. run fills base tables stage by stage:
 * units, organs, suppliers, planning, banks, budget, expenditure, revenue, transfers and ledger.
 * Each stage reads the members earlier stages filled, such as units_, organsOf_, fichas_ and
 * accounts_; the separate generators run afterwards. Every random choice comes from one seeded
 * splitmix64 Rng, so a seed and scale always give the same rows, and the order of draws is part of
 * the output. Ledger entries pass through journal into a shared CONDIA_TCE inserter, and the
 * accounts they touch are gathered in a Chart that ledger writes out last.
 */
#include "demo/generator.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "data/funcoes.h"
#include "data/validadores.h"
#include "demo/gen_anexos.h"
#include "demo/gen_anexos_contabeis.h"
#include "demo/gen_anexos_fiscais.h"
#include "demo/gen_anexos_licitacao.h"
#include "demo/gen_avaliacao_patrimonio.h"
#include "demo/gen_conselhos.h"
#include "demo/gen_contrato.h"
#include "demo/gen_controle.h"
#include "demo/gen_convenio.h"
#include "demo/gen_desconto_resto.h"
#include "demo/gen_diaria_adiantamento.h"
#include "demo/gen_divida.h"
#include "demo/gen_documentos.h"
#include "demo/gen_empenho.h"
#include "demo/gen_legislacao.h"
#include "demo/gen_licitacao.h"
#include "demo/gen_licitacao_itens.h"
#include "demo/gen_material_veiculo.h"
#include "demo/gen_lrf.h"
#include "demo/gen_patrimonio.h"
#include "demo/gen_planejamento.h"
#include "demo/gen_previdencia.h"
#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// The demo year: generated dates fall in it, and addDays never returns a later year.
constexpr int kYear = 2014;

// splitmix64: the same numbers on every platform and library, unlike <random>'s
// distributions.
class Rng {
  public:
    // The seed is the starting state; equal seeds give equal sequences.
    explicit Rng(uint64_t seed) : state_(seed) {}
    // Each call advances the state by a fixed step and mixes it, so one extra draw anywhere shifts
    // every value drawn after it.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Both ends are inclusive: between(1, 28) is 1 + next() % 28. hi must not be below lo.
    int between(int lo, int hi) { return lo + static_cast<int>(next() % uint64_t(hi - lo + 1)); }
    // chance(15) is true when a draw from 1 to 100 is at most 15; chance(100) is always true.
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <typename T, size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[next() % N];
    }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[next() % items.size()];
    }
    // One draw per digit, so digits(6) consumes six values.
    std::string digits(int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += static_cast<char>('0' + between(0, 9));
        return s;
    }
    // An amount in cents between the two values in reais.
    Decimal money(int lo, int hi) { return {int64_t(between(lo, hi)) * 100 + between(0, 99), 2}; }

  private:
    uint64_t state_;
};

// Works on units as cents and always returns scale 2, truncating toward zero: 123.45 at 20 per
// cent is 12345 × 20 / 100 = 2469, that is 24.69.
Decimal percentOf(const Decimal& d, int percent) {
    return {d.units * percent / 100, 2};
}

const std::array<std::string_view, 24> kFirstNames = {
    "João",      "José",   "Maria",     "Antônio", "Luís",     "Cláudia",   "Márcia",  "Sebastião",
    "Fábio",     "Inês",   "Conceição", "Gonçalo", "Lúcia",    "Vinícius",  "Estêvão", "Mônica",
    "Rosângela", "Sérgio", "Tânia",     "Ângela",  "Benedito", "Aparecida", "Joaquim", "Célia"};
const std::array<std::string_view, 24> kSurnames = {
    "Gonçalves", "Araújo",  "da Conceição", "Magalhães", "Brandão",  "Falcão",
    "Guimarães", "Simões",  "Assunção",     "Nóbrega",   "Patrício", "Fontes",
    "Lima",      "Pereira", "Carvalho",     "Ribeiro",   "Azevedo",  "Monteiro",
    "de Sá",     "Leão",    "Galvão",       "Conrado",   "Peixoto",  "Cortês"};
const std::array<std::string_view, 12> kTrades = {
    "Comercial",        "Construtora",       "Distribuidora",         "Auto Peças",
    "Papelaria",        "Farmácia",          "Posto de Combustíveis", "Transportes",
    "Serviços Médicos", "Gráfica e Editora", "Materiais Elétricos",   "Informática"};
const std::array<std::string_view, 4> kCompanyKinds = {"Ltda", "ME", "EIRELI", "S.A."};
const std::array<std::string_view, 8> kStreets = {"Rua Marechal Cândido Rondon",
                                                  "Avenida Getúlio Vargas",
                                                  "Rua São Benedito",
                                                  "Avenida Júlio Müller",
                                                  "Rua Barão de Melgaço",
                                                  "Travessa João Pessoa",
                                                  "Rua Pedro Celestino",
                                                  "Avenida Fernando Corrêa da Costa"};

// Cities of Mato Grosso (code of the base rows, name) where the suppliers are.
const std::array<std::pair<std::string_view, std::string_view>, 8> kCities = {{
    {"5103403", "Cuiabá"},
    {"5108402", "Várzea Grande"},
    {"5107602", "Rondonópolis"},
    {"5107909", "Sinop"},
    {"5102504", "Cáceres"},
    {"5107958", "Tangará da Serra"},
    {"5105259", "Lucas do Rio Verde"},
    {"5106505", "Poconé"},
}};

// Three draws; the two surnames come from the same list and can repeat.
std::string personName(Rng& rng) {
    return fmt::format("{} {} {}", rng.pick(kFirstNames), rng.pick(kSurnames), rng.pick(kSurnames));
}

// Days stop at 28 so every month, February included, gives a valid date.
Date dateIn(Rng& rng, int month) {
    return {kYear, month, rng.between(1, 28)};
}

// Serial arithmetic moves across months; a result in the next year is clamped to 31 December of
// kYear.
Date addDays(const Date& d, int days) {
    const Date r = Date::fromSerial(d.serial() + days);
    return r.year > kYear ? Date{kYear, 12, 31} : r;
}

// A funding source: use identifier, group, detail code, detailed destination.
struct Fonte {
    const char* iduso;
    const char* grupo;
    const char* codigo;
    const char* fonro;
};
// Field order matches the FONINDUSO, FONGRUPO, FONCODIGO and FONRO columns; the detail codes used
// here are the ones planning writes to the FONRO table.
constexpr Fonte kOrdinaria{"0", "1", "00", "000000"};
constexpr Fonte kEducacao{"0", "1", "01", "000000"};
constexpr Fonte kSaude{"0", "1", "02", "000000"};
constexpr Fonte kRpps{"0", "2", "03", "000000"};
constexpr Fonte kFundeb{"0", "2", "18", "000000"};
constexpr Fonte kSus{"0", "2", "12", "000000"};
constexpr Fonte kMerenda{"0", "2", "40", "000001"};
constexpr Fonte kConvenio{"0", "2", "24", "999999"};
// Not in the court's table of specifications: the run of the chamber stops on it.
constexpr Fonte kFonteInvalida{"0", "1", "77", "000000"};

// Same order as the source columns that close the budget, revenue and DESCON column lists.
fb::Params fonteParams(const Fonte& f) {
    return {Value(f.iduso), Value(f.grupo), Value(f.codigo), Value(f.fonro)};
}

// poder and orgao are the codes written to TABORGAO, and empresa groups organs by entity in
// organsOf_.
struct Organ {
    const char* poder;
    const char* orgao;
    const char* nome;
    int tipo;     // court organ type
    int empresa;  // entity
    const char* funcao;
    const char* subfuncao;
    Fonte fonte;
};

// The organs of the town. The chamber reuses code "01" under the legislative power: the run
// warns about the repeated code, as it does for many real towns.
const std::array<Organ, 12> kOrgans = {{
    {"01", "01", "Gabinete do Prefeito", 1, 1, "04", "122", kOrdinaria},
    {"01", "02", "Secretaria Municipal de Administração", 1, 1, "04", "122", kOrdinaria},
    {"01", "03", "Secretaria Municipal de Finanças", 1, 1, "04", "123", kOrdinaria},
    {"01", "04", "Secretaria Municipal de Educação", 1, 1, "12", "361", kEducacao},
    {"01", "05", "Secretaria Municipal de Obras e Serviços Públicos", 1, 1, "15", "451",
     kOrdinaria},
    {"01", "06", "Secretaria Municipal de Assistência Social", 1, 1, "08", "244", kOrdinaria},
    {"01", "07", "Secretaria Municipal de Agricultura e Meio Ambiente", 1, 1, "20", "606",
     kOrdinaria},
    {"01", "08", "Secretaria Municipal de Cultura, Esporte e Turismo", 1, 1, "13", "392",
     kOrdinaria},
    {"01", "09", "Fundo Municipal de Educação – FUNDEB", 1, 1, "12", "361", kFundeb},
    {"01", "10", "Instituto de Previdência – AURORAPREV", 3, 3, "09", "272", kRpps},
    {"01", "11", "Fundo Municipal de Saúde", 5, 4, "10", "301", kSaude},
    {"02", "01", "Câmara Municipal", 2, 2, "01", "031", kOrdinaria},
}};

// Revenue of each entity: the entity's code, its deduction (empty for none), cash or bank,
// funding source, yearly forecast in thousands of reais at scale 1.
struct Revenue {
    // milhares is thousands of reais at scale 1: 6200 becomes 6200 × 1000 × 100 × scale cents,
    // 6,200,000.00 at scale 1.
    int empresa;
    const char* codre;
    const char* deducao;
    bool caixa;
    Fonte fonte;
    int milhares;
};
// A revenue code of the city hall that the court's table does not hold.
constexpr const char* kCodigoDesconhecido = "1990.99.00.00";

// The table's order is also the order in which revenue draws its numbers, so reordering it changes
// every later row.
const std::array<Revenue, 27> kRevenues = {{
    {1, "1112.02.00.00", "", false, kOrdinaria, 420},
    {1, "1112.04.31.00", "", false, kOrdinaria, 260},
    {1, "1112.08.00.00", "", false, kOrdinaria, 180},
    {1, "1113.05.00.00", "", false, kOrdinaria, 650},
    {1, "1121.25.00.00", "", true, kOrdinaria, 40},
    {1, "1122.80.00.00", "", true, kOrdinaria, 55},
    {1, "1230.00.00.00", "", false, kOrdinaria, 210},
    {1, "1325.02.00.00", "", false, kOrdinaria, 35},
    {1, "1721.01.02.00", "9517.21.01.02", false, kOrdinaria, 6200},
    {1, "1721.01.05.00", "9517.21.01.05", false, kOrdinaria, 90},
    {1, "1721.35.01.00", "", false, kEducacao, 240},
    {1, "1721.36.00.00", "9517.21.36.00", false, kOrdinaria, 30},
    {1, "1722.01.01.00", "9517.22.01.01", false, kOrdinaria, 3900},
    {1, "1722.01.02.00", "9517.22.01.02", false, kOrdinaria, 520},
    {1, "1722.01.04.00", "9517.22.01.04", false, kOrdinaria, 25},
    {1, "1724.01.00.00", "", false, kFundeb, 2800},
    {1, "1931.11.00.00", "", false, kOrdinaria, 95},
    {1, "2471.00.00.00", "", false, kConvenio, 450},
    {1, "1721.35.00.00", "", false, kMerenda, 120},
    // A code the court's table does not hold: the collection files report it.
    {1, kCodigoDesconhecido, "", true, kOrdinaria, 12},
    {2, "1325.02.00.00", "", false, kOrdinaria, 8},
    {3, "1210.29.07.00", "", false, kRpps, 620},
    {3, "1210.29.09.00", "", false, kRpps, 45},
    {3, "7210.29.01.00", "", false, kRpps, 880},
    {3, "1325.01.00.00", "", false, kRpps, 310},
    {4, "1721.33.00.00", "", false, kSus, 1900},
    {4, "1325.01.00.00", "", false, kSus, 14},
}};

// Economic classification of a budget line: category, group, modality, element; its share
// of the organ's lines and the range of one commitment in reais.
struct Natureza {
    // min and max are the reais range given to Rng::money for one commitment.
    const char* categoria;
    const char* grupo;
    const char* modalidade;
    const char* elemento;
    const char* nome;
    int min;
    int max;
};
// The element-39 line is listed twice, so pick chooses it 2 times in 9.
const std::array<Natureza, 9> kNaturezas = {{
    {"3", "1", "90", "11", "Vencimentos e Vantagens Fixas – Pessoal Civil", 8000, 90000},
    {"3", "1", "90", "13", "Obrigações Patronais", 2000, 30000},
    {"3", "3", "90", "14", "Diárias – Civil", 150, 2400},
    {"3", "3", "90", "30", "Material de Consumo", 300, 45000},
    {"3", "3", "90", "36", "Outros Serviços de Terceiros – Pessoa Física", 400, 9000},
    {"3", "3", "90", "39", "Outros Serviços de Terceiros – Pessoa Jurídica", 900, 80000},
    {"3", "3", "90", "39", "Outros Serviços de Terceiros – Pessoa Jurídica", 900, 80000},
    {"4", "4", "90", "51", "Obras e Instalações", 20000, 450000},
    {"4", "4", "90", "52", "Equipamentos e Material Permanente", 1500, 60000},
}};

// History texts drawn for commitments, liquidations and carried-over commitments.
const std::array<std::string_view, 12> kHistorias = {
    "Aquisição de material de expediente para a secretaria",
    "Aquisição de gêneros alimentícios para a merenda escolar",
    "Contratação de serviços de manutenção de veículos",
    "Aquisição de medicamentos para a farmácia básica",
    "Pagamento de diárias a servidor em viagem a Cuiabá",
    "Serviços de recuperação de estradas vicinais",
    "Folha de pagamento dos servidores do mês",
    "Aquisição de combustível para a frota municipal",
    "Reforma da Escola Municipal São José",
    "Serviços de publicação de atos oficiais",
    "Locação de imóvel para o Centro de Referência de Assistência Social",
    "Aquisição de equipamentos de informática"};

// The court's chart of accounts as the demo uses it: every account with the accounts above
// it (levels of 1,1,1,1,1,2,2,2 digits), so the level sums of the ledger files find them.
class Chart {
  public:
    // Saves the leaf name and gives each ancestor not yet known the placeholder "Conta <code>"
    // without overwriting a name already present. It then sets the leaf's own name, replacing a
    // placeholder if the code was first seen as an ancestor. Level 8 is the code itself and is
    // skipped by the n != code test.
    void add(const std::string& code, const std::string& nome) {
        leaves_[code] = nome;
        for (int level = 1; level <= 8; ++level) {
            const std::string n = levelCode(code, level);
            if (n != code && !names_.count(n)) names_[n] = "Conta " + n;
        }
        names_[code] = nome;
    }
    // Renames only codes already present, so the level-1 roots get their real names only when some
    // added account lies under them.
    void name(const std::string& code, const std::string& nome) {
        if (names_.count(code)) names_[code] = nome;
    }
    // names_ is ordered by code, and a zero-padded ancestor sorts before its descendants, so
    // parents are written first. Codes added through add are "A", all others "S".
    void write(Inserter& ins) const {
        for (const auto& [code, nome] : names_) {
            fb::Params p{Value(code), Value(nome), Value(leaves_.count(code) ? "A" : "S"),
                         Value(side(code))};
            for (int level = 1; level <= 8; ++level) p.emplace_back(levelCode(code, level));
            ins(p);
        }
    }
    // Takes 1, 2, 3, 4, 5, 7, 9 or 11 digits and pads to 11. For 21311010000 the levels are
    // 20000000000, 21000000000, 21300000000, 21310000000, 21311000000, 21311010000, then that code
    // twice more.
    static std::string levelCode(const std::string& code, int level) {
        static constexpr int kEnd[] = {0, 1, 2, 3, 4, 5, 7, 9, 11};
        std::string n = code.substr(0, kEnd[level]);
        n.resize(11, '0');
        return n;
    }

  private:
    // A first digit of 2, 4, 6 or 8 gives credit "C", any other gives "D": revenue accounts
    // starting with 4 are credit.
    static const char* side(const std::string& code) {
        return std::string_view("2468").find(code[0]) != std::string_view::npos ? "C" : "D";
    }
    // Every code written to the chart, leaves and their ancestors.
    std::map<std::string, std::string> names_;
    // Only the codes passed to add; write marks these "A".
    std::map<std::string, std::string> leaves_;
};

// Court code digits of an entity revenue code: deductions "951..." read as "972...".
std::string courtDigits(const std::string& codre) {
    // "9517.21.01.02" gives digits 9517210102, then "9727210102", and revenueAccount makes the
    // 11-digit account 49727210102.
    std::string d = OnlyDigit(codre);
    if (d.rfind("951", 0) == 0) return "972" + d.substr(3);
    return d;
}
std::string revenueAccount(const std::string& codre) {
    return "4" + courtDigits(codre);
}

// One budget line. The ficha number comes from a counter shared by all entities, and organ and
// natureza point into the static tables.
struct Ficha {
    int ficha;
    int empresa;
    const Organ* organ;
    std::string unidade;
    const Natureza* natureza;
    std::string projativ;
    std::string programa;
    Fonte fonte;
    Decimal dotac;
};

// balcoTce is the court ledger account journal uses for this account's moves: one for cash, one
// for every bank account.
struct BankAccount {
    std::string conta;
    int empresa;
    bool caixa;
    std::string balcoTce;
};

class Generator {
  public:
    // The seed is mixed with a fixed multiplier and offset before it reaches the Rng, and the
    // scale is held at 1 or more.
    Generator(fb::Transaction& tr, const GeneratorOptions& o)
        : tr_(tr), opt_(o), rng_(o.seed * 0x2545F4914F6CDD1Dull + 7), scale_(std::max(1, o.scale)) {
        stats_.progress = o.progress;
    }

    // The stages must keep this order. budget reads the units, actions and programmes that organs
    // and planning left in members. expenditure reads fichas_, extras_ and accounts_. revenue and
    // transfers write through ordcai_, which bank creates. ledger writes the chart and releases
    // both inserters, so no stage after it may call journal or pay.
    GeneratorStats run() {
        units();
        organs();
        suppliers();
        planning();
        bank();
        unofficialBanks();
        budget();
        expenditure();
        revenue();
        transfers();
        ledger();
        generateExecution(tr_, stats_);
        generatePlanning(tr_, stats_);
        generateLrf(tr_, stats_);
        generateAnexosFiscais(tr_, stats_);
        generateLicitacoes(tr_, stats_, opt_);
        generatePatrimonio(tr_, stats_, opt_);
        generateMaterialVeiculo(tr_, stats_, opt_);
        generateAvaliacaoPatrimonio(tr_, stats_, opt_);
        generateConvenios(tr_, stats_, opt_);
        generateAnexos(tr_, stats_);
        generateLicitacaoItens(tr_, stats_, opt_);
        generateContratos(tr_, stats_, opt_);
        generateLegislacao(tr_, stats_);
        generatePrevidencia(tr_, stats_);
        generateControleInterno(tr_, stats_);
        generateAnexosContabeis(tr_, stats_);
        generateAnexosLicitacao(tr_, stats_);
        generateDescontosRestos(tr_, stats_);
        generateDiariasAdiantamentos(tr_, stats_);
        generateDivida(tr_, stats_);
        generateDocumentos(tr_, stats_);
        // Its documents take the next free codes: after those stored with codes of their own.
        generateConselhos(tr_, stats_);
        // The returned stats carry no progress callback.
        stats_.progress = nullptr;
        return std::move(stats_);
    }

  private:
    // Rows of an entity at this scale: `base` for the city hall at scale 1.
    int count(int empresa, int base) const {
        // Weights by entity: 10 for 1, 1 for 2, 2 for 3, 4 for 4, 1 otherwise. At scale 1,
        // count(1, 30) = 30, count(2, 30) = 3, count(3, 120) = 24 and count(2, 12) = 1, and the
        // floor of 1 keeps every entity represented.
        static constexpr int kWeight[] = {0, 10, 1, 2, 4};
        const int w = empresa >= 1 && empresa <= 4 ? kWeight[empresa] : 1;
        return std::max(1, base * scale_ * w / 10);
    }

    // Each entry is two CONDIA_TCE rows with the UG's next sequence, starting from 1 per UG. The
    // history keeps its first 255 bytes. A negative value marks ESTORNO "S" on both rows.
    void journal(int ug, const Date& d, const std::string& debit, const std::string& credit,
                 const Decimal& value, const std::string& historico, const char* evento,
                 int ie = 4) {
        const bool estorno = value.isNegative();
        const int seq = ++sequencia_[ug];
        const Value hist(historico.substr(0, 255));
        const Value zero(Decimal{0, 2});
        // A reversal keeps the sides of the entry and carries the negative value.
        (*condia_)({Value(ug), Value(seq), Value(d), Value(debit), hist, Value(ie),
                    Value(estorno ? "S" : "N"), Value(evento), Value(value), zero});
        (*condia_)({Value(ug), Value(seq), Value(d), Value(credit), hist, Value(ie),
                    Value(estorno ? "S" : "N"), Value(evento), zero, Value(value)});
    }

    // The unit-of-measure table with its court code for each abbreviation.
    void units() {
        Inserter ins(tr_, stats_, "CADUNIMEDIDA", {"SIGLA", "DESCRICAO", "TCEMT_COD"});
        static constexpr std::array<std::array<const char*, 3>, 8> kUnits = {{
            {"UN", "Unidade", "01"},
            {"KG", "Quilograma", "02"},
            {"L", "Litro", "03"},
            {"M", "Metro", "04"},
            {"M2", "Metro quadrado", "05"},
            {"CX", "Caixa", "06"},
            {"PCT", "Pacote", "07"},
            {"SV", "Serviço", "08"},
        }};
        for (const auto& u : kUnits) ins({Value(u[0]), Value(u[1]), Value(u[2])});
    }

    // Each organ gets 1 + (scale ≥ 10) + (scale ≥ 50) + a draw of 0 or 1 units, at most 9: at
    // scale 1 that is one or two.
    void organs() {
        Inserter orgao(tr_, stats_, "TABORGAO", {"PODER", "ORGAO", "NOME", "CODAUDESP"});
        Inserter unidade(tr_, stats_, "TABUNIDADE",
                         {"PODER", "ORGAO", "UNIDADE", "CODLO", "NOME", "LEI_NUMERO", "DT_LEI"});
        Inserter lei(tr_, stats_, "TCEMT_LEI",
                     {"EMPRESA", "LEI_NUMERO", "ESFERA", "NATUREZA", "DATAAPROVACAO", "LEI_ALTERA",
                      "LEI_DATAPUBLICACAO", "LEI_VEICCOMUNICACAO"});
        std::set<int> leis;
        for (const auto& o : kOrgans) {
            orgao({Value(o.poder), Value(o.orgao), Value(o.nome), Value(o.tipo)});
            const int n = std::min(9, 1 + (scale_ >= 10) + (scale_ >= 50) + rng_.between(0, 1));
            for (int u = 1; u <= n; ++u) {
                // Unit codes run "001", "002", and so on within each organ.
                const std::string cod = fmt::format("{:03}", u);
                // Law numbers fall in 800 to 840 and often repeat. The set writes each number to
                // TCEMT_LEI once, under the entity and date of its first unit.
                const int numero = 800 + rng_.between(0, 40);
                const Date dtLei{rng_.between(2005, 2012), rng_.between(1, 12),
                                 rng_.between(1, 28)};
                const std::string nome =
                    u == 1 ? o.nome : fmt::format("{} – Unidade {}", o.nome, u);
                // CODLO joins organ and unit, so organ "04" unit "001" gives "04001"; names are
                // cut to 60 characters.
                unidade({Value(o.poder), Value(o.orgao), Value(cod),
                         Value(std::string(o.orgao) + cod), Value(nome.substr(0, 60)),
                         Value(numero), Value(dtLei)});
                // Keyed by the address of the kOrgans element, which stays valid for the whole run
                // since the table is static.
                units_[&o].push_back(cod);
                if (leis.insert(numero).second)
                    lei({Value(o.empresa), Value(numero), Value("3-Municipal"),
                         Value("03-Lei Ordinária"), Value(dtLei), Value("N"), Value(dtLei),
                         Value("Diário Oficial dos Municípios de Mato Grosso")});
            }
            // Entity 1 ends with nine organs and entities 2, 3 and 4 with one each, the order
            // budget cycles through.
            organsOf_[o.empresa].push_back(&o);
        }
        // With blockingFaults, an organ coded "001" is added to TABORGAO with no units and no
        // entity entry.
        if (opt_.blockingFaults)
            orgao({Value("01"), Value("001"), Value("Coordenadoria de Projetos Especiais"),
                   Value(1)});
    }

    // 40 × scale suppliers; every fourth code is a person and the rest are companies: at scale 1,
    // 30 companies and 10 persons.
    void suppliers() {
        Inserter ins(tr_, stats_, "DESFOR",
                     {"CODIF", "NOME", "INSMF", "CODTIP", "TIPO_EMPRESA_TCE", "SIMPLESNACIONAL",
                      "NACIONALIDADE", "ENDER", "NUMERO", "BAIRRO", "CEPCI", "CODCIDADE", "UF",
                      "CEP", "TELEF", "INSCIM", "DTCAD"});
        Inserter socios(tr_, stats_, "DESFOR_SOCIOS", {"CODIF", "CODIF_SOCIO", "DT_JUNTACOMER"});
        const int n = 40 * scale_;
        for (int codif = 1; codif <= n; ++codif) {
            const bool company = codif % 4 != 0;
            std::string nome, doc;
            if (company) {
                nome = fmt::format("{} {} {}", rng_.pick(kTrades), rng_.pick(kSurnames),
                                   rng_.pick(kCompanyKinds));
                // Eight random digits and branch "0001", then the two check digits.
                doc = withCnpjCheckDigits(rng_.digits(8) + "0001");
            } else {
                nome = personName(rng_);
                doc = withCpfCheckDigits(rng_.digits(9));
            }
            // Deliberate faults: a wrong check digit now and then, one CPF of one repeated
            // digit, one supplier without a document.
            if (codif == 3 || codif % 97 == 0)
                doc.back() = static_cast<char>('0' + (doc.back() - '0' + 1) % 10);
            if (codif == 8) doc = "11111111111";
            if (codif == 13) doc.clear();
            // City code and name go to CODCIDADE and CEPCI.
            const auto& city = rng_.pick(kCities);
            // Codes ending in 5 are registered within the demo year, the rest between 2006 and
            // 2013.
            const Date dtcad = codif % 10 == 5 ? dateIn(rng_, rng_.between(1, 12))
                                               : Date{rng_.between(2006, 2013), rng_.between(1, 12),
                                                      rng_.between(1, 28)};
            // A cleared document is stored as null. TIPO_EMPRESA_TCE is 1 to 3 for companies and 0
            // for persons.
            ins({Value(codif), Value(nome.substr(0, 60)),
                 doc.empty() ? Value() : Value(MascaraCnpjCpfCei(doc)),
                 Value(company ? "01" : "02"), Value(company ? rng_.between(1, 3) : 0),
                 Value(rng_.chance(40) ? "S" : "N"), Value("Brasileira"),
                 Value(std::string(rng_.pick(kStreets))),
                 Value(std::to_string(rng_.between(10, 2999))), Value("Centro"),
                 Value(std::string(city.second)), Value(std::string(city.first)), Value("MT"),
                 Value(fmt::format("78{:03}-{:03}", rng_.between(0, 999), rng_.between(0, 999))),
                 Value(
                     fmt::format("(65)3{:03}-{:04}", rng_.between(0, 999), rng_.between(0, 9999))),
                 Value(rng_.digits(6)), Value(dtcad)});
            if (company)
                companies_.push_back(codif);
            else
                persons_.push_back(codif);
        }
        // Companies at index 0, 3, 6 and so on each get one partner drawn from the persons; none
        // are written if there are no persons.
        for (size_t i = 0; i < companies_.size() && !persons_.empty(); i += 3)
            socios(
                {Value(companies_[i]), Value(rng_.pick(persons_)),
                 Value(Date{rng_.between(2000, 2013), rng_.between(1, 12), rng_.between(1, 28)})});
    }

    // Three plan laws: the PPA for 2014–2017, the 2014 LDO, and the April 2014 PPA amendment
    // (CODLEI 3) that the PPA_ACAOALT rows cite.
    void planning() {
        Inserter cad(tr_, stats_, "PPA_CADASTRO",
                     {"CODLEI", "EMPRESA", "MODULO", "TIPO_LANC", "LEI", "DTLEI", "DTAPROV",
                      "DTINIALT", "ANOINI", "ANOFIM"});
        cad({Value(1), Value(1), Value("PPA"), Value("NV"), Value("1245"), Value(Date{2013, 9, 27}),
             Value(Date{2013, 9, 27}), Value(), Value(2014), Value(2017)});
        cad({Value(2), Value(1), Value("LDO"), Value("NV"), Value("1230"), Value(Date{2013, 6, 28}),
             Value(Date{2013, 6, 28}), Value(), Value(2014), Value(2014)});
        cad({Value(3), Value(1), Value("PPA"), Value("AL"), Value("1302"), Value(Date{2014, 4, 15}),
             Value(Date{2014, 4, 15}), Value(Date{2014, 4, 15}), Value(2014), Value(2017)});

        Inserter prog(
            tr_, stats_, "PPA_PROGRAMA",
            {"CODPROG", "CODLEI", "PROGRAMA", "JUSTIF", "PPA", "LDO", "TIPO_LANC", "CODLEI_LDO"});
        Inserter proj(tr_, stats_, "TABPROJATIV",
                      {"PROJATIV", "NOME", "TIPO", "UNIDADE", "INDICADOR", "DT_INSERIR"});
        Inserter acao(
            tr_, stats_, "PPA_ACOES",
            {"EMPRESA",  "PODER",    "ORGAO",  "UNIDADE",   "CODPROG",   "CODACAO", "CODLEI",
             "PROGRAMA", "PROJATIV", "FUNCAO", "SUBFUNCAO", "TIPO_LANC", "META1",   "META2",
             "META3",    "META4",    "ANO1",   "ANO2",      "ANO3",      "ANO4"});
        Inserter alt(tr_, stats_, "PPA_ACAOALT",
                     {"EMPRESA", "CODPROG", "CODACAO", "CODLEI", "PROJATIV", "FUNCAO", "SUBFUNCAO",
                      "TIPO_LANC", "SITUACAO", "META1", "META2", "META3", "META4", "ANO1", "ANO2",
                      "ANO3", "ANO4"});
        // Shared by all organs so project codes ("1001", "1002", ...) and activity codes ("2001",
        // ...) never repeat.
        int nextProj = 1, nextAtiv = 1;
        for (size_t i = 0; i < kOrgans.size(); ++i) {
            const Organ& o = kOrgans[i];
            // One programme per organ, "0001" to "0012" in kOrgans order, kept in programOf_ for
            // budget.
            const std::string codprog = fmt::format("{:04}", i + 1);
            prog(
                {Value(codprog), Value(1), Value(codprog),
                 Value("Garantir o funcionamento e a melhoria dos serviços prestados à população."),
                 Value("S"), Value("S"), Value("NV"), Value(2)});
            programOf_[&o] = codprog;
            // 2 + scale / 5 actions, at most 90: scale 1 gives two activities and no project,
            // since only a = 2, 5, 8 ... are projects.
            const int actions = std::min(90, 2 + scale_ / 5);
            for (int a = 0; a < actions; ++a) {
                const bool projeto = a % 3 == 2;
                const std::string pa =
                    projeto ? fmt::format("1{:03}", nextProj++) : fmt::format("2{:03}", nextAtiv++);
                const std::string nome =
                    projeto ? fmt::format("Construção e ampliação – {}", o.nome)
                            : fmt::format("Manutenção das atividades – {}", o.nome);
                proj({Value(pa), Value(nome), Value(projeto ? 1 : 2), Value("Unidade"),
                      Value("Percentual de execução"), Value(Date{2013, 9, 27})});
                actionsOf_[&o].push_back(pa);
                // The first year's value; the next three are 105, 110 and 115 per cent, so
                // 100000.00 gives 105000.00, 110000.00 and 115000.00.
                const Decimal ano = rng_.money(50000, 900000);
                const std::string codacao = fmt::format("{:04}", a + 1);
                acao({Value(o.empresa),
                      Value(o.poder),
                      Value(o.orgao),
                      Value(units_[&o].front()),
                      Value(codprog),
                      Value(codacao),
                      Value(1),
                      Value(codprog),
                      Value(pa),
                      Value(o.funcao),
                      Value(o.subfuncao),
                      Value("NV"),
                      Value(Decimal{100, 0}),
                      Value(Decimal{100, 0}),
                      Value(Decimal{100, 0}),
                      Value(Decimal{100, 0}),
                      Value(ano),
                      Value(percentOf(ano, 105)),
                      Value(percentOf(ano, 110)),
                      Value(percentOf(ano, 115))});
                // Organs at index 0, 4 and 8 get an amendment of their first action under CODLEI
                // 3, with goals of 20 and 20 per cent of the first year's value in every year.
                if (a == 0 && i % 4 == 0)
                    alt({Value(o.empresa), Value(codprog), Value(codacao), Value(3), Value(pa),
                         Value(o.funcao), Value(o.subfuncao), Value("AL"), Value("AL"),
                         Value(Decimal{20, 0}), Value(Decimal{20, 0}), Value(Decimal{20, 0}),
                         Value(Decimal{20, 0}), Value(percentOf(ano, 20)),
                         Value(percentOf(ano, 20)), Value(percentOf(ano, 20)),
                         Value(percentOf(ano, 20))});
            }
        }
        // Law 1290 with PERCE 20.00, in force from 1 January.
        Inserter param(tr_, stats_, "PARAMORC", {"LEI", "DTLEI", "PERCE", "DTVIGENCIA"});
        param({Value("1290"), Value(Date{2013, 12, 10}), Value(Decimal{2000, 2}),
               Value(Date{2014, 1, 1})});
        Inserter dec(tr_, stats_, "CADDECRETO", {"DECRETO", "DTLAN", "LEI", "DTLEI"});
        // Decrees 2014002 to 2014012 for February to December, each dated the 5th; decretos_[m -
        // 2] is month m's decree, which budget relies on.
        for (int m = 2; m <= 12; ++m) {
            const int numero = 2014000 + m;
            dec({Value(numero), Value(Date{kYear, m, 5}), Value("1290"),
                 Value(Date{2013, 12, 10})});
            decretos_.push_back(numero);
        }
        // Covers each FONRO detail code used by the Fonte constants.
        Inserter fonro(tr_, stats_, "FONRO", {"FONRO", "DESCRICAO"});
        fonro({Value("000000"), Value("Sem detalhamento")});
        fonro({Value("000001"), Value("Programa Nacional de Alimentação Escolar – PNAE")});
        fonro({Value("999999"), Value("Convênio com o Estado – Pavimentação Urbana")});
    }

    // The five listed branches plus branch "0001" of bank "999", which the last bank account of
    // the city hall uses.
    void bank() {
        Inserter ag(tr_, stats_, "AGENCIA", {"AGENCIA", "BANCO", "NOMEAGENCIA"});
        struct Branch {
            const char* agencia;
            const char* banco;
            const char* nome;
        };
        static constexpr std::array<Branch, 5> kBranches = {{
            {"1234-5", "001", "Santa Aurora do Pantanal"},
            {"0876", "104", "Santa Aurora do Pantanal"},
            {"2301-9", "237", "Cuiabá – Centro"},
            {"0812", "748", "Sicredi Pantanal"},
            {"4410", "756", "Sicoob Centro-Oeste"},
        }};
        for (const auto& b : kBranches) ag({Value(b.agencia), Value(b.banco), Value(b.nome)});
        ag({Value("0001"), Value("999"), Value("Banco Cooperativo Aurora")});

        Inserter con(
            tr_, stats_, "DESCON",
            {"CONTA", "CONTAC", "EMPRESA", "NOME", "BANCO", "AGENCIA", "CLASSPI", "BALCO",
             "BALCO_TCE", "DTLAN", "DATA_ENCERRA", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"});
        ordcai_ = std::make_unique<Inserter>(
            tr_, stats_, "ORDCAI",
            std::initializer_list<std::string_view>{"CONTA", "DTLAN", "DEBIT", "CREDI", "HISTO"});
        // Account numbers run from 1 across all entities in order.
        int numero = 1;
        for (int empresa = 1; empresa <= 4; ++empresa) {
            // k = 0 is the cash account and k = 1 to banks are bank accounts: entity 1 gets
            // min(40, 4 + scale / 4), five accounts in all at scale 1, and the others two plus
            // cash.
            const int banks = empresa == 1 ? std::min(40, 4 + scale_ / 4) : 2;
            for (int k = 0; k <= banks; ++k) {
                const bool isCaixa = k == 0;
                const std::string conta = std::to_string(numero++);
                // The branch rotates with k + empresa over the five listed branches.
                const Branch& br = kBranches[(k + empresa) % kBranches.size()];
                // The account takes the source of its entity's first organ, ordinary resources for
                // the city hall.
                Fonte f = organsOf_[empresa].front()->fonte;
                Date aberta{2009, 1, 1};
                Value encerra;
                // Opened in May of the demo year, so it gets no opening balance below.
                if (empresa == 1 && k == 2)
                    aberta = {kYear, 5, 12};  // opened in the month of the demo
                if (empresa == 1 && k == 3) encerra = Value(Date{kYear, 8, 29});
                const bool bancoInvalido =
                    empresa == 1 && k == banks;  // not in the court's bank table
                // Every cash account has BALCO 31110100001; bank accounts get "3112" and a
                // seven-digit number.
                const std::string balco =
                    isCaixa ? "31110100001" : fmt::format("3112{:07}", numero);
                // All cash accounts share 11111010100 and all bank accounts 11111190100, both
                // named in ledger's chart list.
                const std::string balcoTce = isCaixa ? "11111010100" : "11111190100";
                con({Value(conta),
                     Value(isCaixa ? "" : fmt::format("{}-{}", rng_.digits(5), rng_.digits(1))),
                     Value(empresa),
                     Value(isCaixa ? std::string("Caixa") : fmt::format("Conta Movimento {}", k)),
                     isCaixa ? Value() : Value(bancoInvalido ? "999" : br.banco),
                     isCaixa ? Value() : Value(bancoInvalido ? "0001" : br.agencia), Value(0),
                     Value(balco), Value(balcoTce), Value(aberta), encerra, Value(f.iduso),
                     Value(f.grupo), Value(f.codigo), Value(f.fonro)});
                // bank is the only stage that adds to accounts_, so the references accountOf
                // returns stay valid for the rest of the run.
                accounts_.push_back({conta, empresa, isCaixa, balcoTce});
                // Only accounts opened before the year get an opening balance: credited in ORDCAI
                // on 1 January and saved in opening_ for ledger's opening entries.
                if (aberta.year < kYear) {
                    // The city hall's upper limit grows with the scale; other entities stay at
                    // 300000 reais.
                    const Decimal saldo = rng_.money(1000, 300000 * (empresa == 1 ? scale_ : 1));
                    (*ordcai_)({Value(conta), Value(Date{kYear, 1, 1}), Value(Decimal{0, 2}),
                                Value(saldo), Value("SALDO DO EXERCÍCIO ANTERIOR")});
                    opening_.emplace_back(accounts_.back(), saldo);
                }
            }
        }
    }

    // The cooperative banks the city hall keeps accounts in are not official: the law that
    // authorises them, typed for the budget, the initial load and the month of the demo.
    void unofficialBanks() {
        // Banks 748 and 756, the two cooperative branches in bank's list, under law 1187 of 2013
        // for each of the periods 00, 99 and 05: "05/2014" for May.
        Inserter ins(tr_, stats_, "TCEMT_BCONOF",
                     {"EMPRESA", "CODIGO_BANCO", "LEI_NUMERO", "ANOLEI", "MESANO"});
        for (const char* periodo : {"00", "99", "05"})
            for (const char* banco : {"748", "756"})
                ins({Value(1), Value(banco), Value(1187), Value("2013"),
                     Value(fmt::format("{}/{}", periodo, kYear))});
    }

    // Picks uniformly among the entity's cash or bank accounts, including the May-opened and the
    // August-closed one. Each of entities 1 to 4 has one cash account and at least two bank
    // accounts, so the list is never empty for them. A single candidate still consumes a draw.
    const BankAccount& accountOf(int empresa, bool isCaixa) {
        std::vector<const BankAccount*> c;
        for (const auto& a : accounts_)
            if (a.empresa == empresa && a.caixa == isCaixa) c.push_back(&a);
        return *c[rng_.next() % c.size()];
    }

    void budget() {
        Inserter orc(tr_, stats_, "DESORC",
                     {"FICHA", "EMPRESA", "PODER", "ORGAO", "UNIDADE", "FUNCAO", "SUBFUNCAO",
                      "PROGRAMA", "PROJATIV", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO",
                      "DESDOBRO", "DOTAC", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"});
        Inserter dis(
            tr_, stats_, "DESDIS",
            {"FICHA",      "EMPRESA",   "PODER",      "ORGAO",    "UNIDADE",   "CODLO",
             "FUNCAO",     "SUBFUNCAO", "PROGRAMA",   "PROJATIV", "CATEGORIA", "GRUPO",
             "MODALIDADE", "ELEMENTO",  "DESDOBRO",   "BALCO",    "EXTRA",     "FICHA_EXTRA",
             "TIPO",       "DOTAC",     "REABERTURA", "CREDITO",  "FONINDUSO", "FONGRUPO",
             "FONCODIGO",  "FONRO"});
        Inserter ald(
            tr_, stats_, "DESALD",
            {"NLANC", "FICHA", "DECRETO", "IE", "VALOR", "DTLAN", "TIPO_MS", "TIPO_RECURSO"});
        // Budget ficha numbers run across all entities, and each entity's extra-budgetary ficha
        // takes the next number after its own lines.
        int ficha = 1, nlanc = 1;
        for (int empresa = 1; empresa <= 4; ++empresa) {
            // At scale 1: 30 lines for the city hall, 3 for the chamber, 6 for the institute and
            // 12 for the health fund.
            const int n = count(empresa, 30);
            for (int i = 0; i < n; ++i) {
                // Lines cycle through the entity's organs in organsOf_ order.
                const Organ* o = organsOf_[empresa][i % organsOf_[empresa].size()];
                Ficha f{ficha++,
                        empresa,
                        o,
                        rng_.pick(units_[o]),
                        &rng_.pick(kNaturezas),
                        rng_.pick(actionsOf_[o]),
                        programOf_[o],
                        o->fonte,
                        rng_.money(20000, 900000)};
                // Personnel lines (group 1) get three times the drawn allocation.
                if (f.natureza->grupo[0] == '1') f.dotac = percentOf(f.dotac, 300);
                // A source the court does not know stops the chamber's every run.
                if (opt_.blockingFaults && empresa == 2 && i == 1) f.fonte = kFonteInvalida;
                // Ficha, entity, power, organ and unit open both the DESORC and the DESDIS row.
                fb::Params common{Value(f.ficha), Value(empresa), Value(o->poder), Value(o->orgao),
                                  Value(f.unidade)};
                fb::Params orcRow = common;
                for (Value v : {Value(o->funcao), Value(o->subfuncao), Value(f.programa),
                                Value(f.projativ), Value(f.natureza->categoria),
                                Value(f.natureza->grupo), Value(f.natureza->modalidade),
                                Value(f.natureza->elemento), Value("00"), Value(f.dotac)})
                    orcRow.push_back(v);
                // The source goes last, so FONRO is orcRow's final value.
                for (auto& v : fonteParams(f.fonte)) orcRow.push_back(v);
                // The budget and the accounts disagree on one source: every run stops.
                if (opt_.blockingFaults && empresa == 1 && i == 0) orcRow.back() = Value("000001");
                orc(orcRow);
                fb::Params disRow = common;
                // CODLO is organ plus unit, BALCO 52211010000, EXTRA "N", TIPO "01", REABERTURA
                // "N" and CREDITO "01".
                for (Value v : {Value(std::string(o->orgao) + f.unidade), Value(o->funcao),
                                Value(o->subfuncao), Value(f.programa), Value(f.projativ),
                                Value(f.natureza->categoria), Value(f.natureza->grupo),
                                Value(f.natureza->modalidade), Value(f.natureza->elemento),
                                Value("00"), Value("52211010000"), Value("N"), Value(), Value("01"),
                                Value(f.dotac), Value("N"), Value("01")})
                    disRow.push_back(v);
                for (auto& v : fonteParams(f.fonte)) disRow.push_back(v);
                dis(disRow);
                // Stored after the source override, so commitments on this line carry the changed
                // source.
                fichas_[empresa].push_back(f);
                // One line in five gets a supplement in a month from February to November, under
                // that month's decree, of 5 to 30 per cent of the allocation, stamped at 10:00.
                if (rng_.chance(20)) {
                    const int m = rng_.between(2, 11);
                    ald({Value(nlanc++), Value(f.ficha), Value(decretos_[m - 2]), Value(1),
                         Value(percentOf(f.dotac, rng_.between(5, 30))),
                         Value(Timestamp{Date{kYear, m, rng_.between(5, 28)}, Time{10, 0, 0, 0}}),
                         Value("Suplementar"), Value("Anulação de Dotação")});
                }
            }
            // Carried-over commitments are paid from extra-budgetary allocations.
            Ficha extra{ficha++,
                        empresa,
                        organsOf_[empresa].front(),
                        units_[organsOf_[empresa].front()].front(),
                        &kNaturezas[5],
                        actionsOf_[organsOf_[empresa].front()].front(),
                        programOf_[organsOf_[empresa].front()],
                        kOrdinaria,
                        Decimal{0, 2}};
            // The extra line leaves the functional and economic fields null, marks EXTRA "S" with
            // itself as FICHA_EXTRA, uses TIPO "02" and BALCO 32110100000, and has zero
            // allocation.
            dis({Value(extra.ficha),
                 Value(empresa),
                 Value(extra.organ->poder),
                 Value(extra.organ->orgao),
                 Value(extra.unidade),
                 Value(),
                 Value(),
                 Value(),
                 Value(),
                 Value(),
                 Value(),
                 Value(),
                 Value(),
                 Value(),
                 Value(),
                 Value("32110100000"),
                 Value("S"),
                 Value(extra.ficha),
                 Value("02"),
                 Value(Decimal{0, 2}),
                 Value("N"),
                 Value(),
                 Value(kOrdinaria.iduso),
                 Value(kOrdinaria.grupo),
                 Value(kOrdinaria.codigo),
                 Value(kOrdinaria.fonro)});
            // One extra ficha per entity, which expenditure gives to the commitments carried over
            // from 2013.
            extras_.insert_or_assign(empresa, extra);
        }
    }

    // Writes commitments with their cancellations, liquidations and payments, then the commitments
    // carried over from 2013.
    void expenditure() {
        Inserter emp(tr_, stats_, "DESPES",
                     {"PKEMP",     "NEMPG",     "FICHA", "DATAE",     "TPEM",   "VADEM",
                      "PRODU",     "CATEC",     "LICIT", "CATEGORIA", "GRUPO",  "MODALIDADE",
                      "ELEMENTO",  "DESDOBRO",  "CODIF", "PROCLIC",   "PKEMPA", "CODLO_ANT",
                      "CATEC_ANT", "CFPRO_ANT", "FRI",   "FRG",       "FRC",    "FONRO"});
        Inserter liq(tr_, stats_, "VIEWLIQ",
                     {"PKEMP", "NUMSUB", "NUMSUBA", "DATAE", "VADEM", "DOC", "PRODU"});
        Inserter ord(tr_, stats_, "ORDPAG", {"ORDPG", "DATAE", "DTPAG", "COMP", "PRODU"});
        Inserter rat(tr_, stats_, "RATEIO_PAGAMENTO",
                     {"ORDPG", "PKEMP", "NUMSUB", "DTLAN", "VALOR", "CONTA", "CHEQN", "EMPRESA"});
        // pkemp and ordpg are global across entities; nempg restarts at 1 for each entity.
        int pkemp = 1, ordpg = 1;
        // Texts the commitment's modality and purchase ground know.
        static constexpr std::array<const char*, 6> kLicit = {
            "DISPENSA",        "PREGÃO PRESENCIAL",  "MAT / SERV - TOMADA", "MAT / SERV - CONVITE",
            "INEXIGIBILIDADE", "OUTRO NÃO APLICAVEL"};
        // Writes the order and its split, a DEBIT move in ORDCAI, and a journal entry from
        // 21311010000 to the account's court account. Payments always use a bank account, never
        // cash. ordpg advances only after all four rows use it.
        auto pay = [&](int empresa, int pk, int numsub, const Date& when, const Decimal& valor,
                       const std::string& historico) {
            const BankAccount& acc = accountOf(empresa, false);
            ord({Value(ordpg), Value(when), Value(when), Value("S"), Value(historico)});
            rat({Value(ordpg), Value(pk), Value(numsub), Value(when), Value(valor),
                 Value(acc.conta), Value(rng_.digits(6)), Value(empresa)});
            (*ordcai_)({Value(acc.conta), Value(when), Value(valor), Value(Decimal{0, 2}),
                        Value(fmt::format("PAGAMENTO OP {}", ordpg))});
            journal(empresa, when, "21311010000", acc.balcoTce, valor,
                    fmt::format("Pagamento da OP {}", ordpg), "05.01");
            ++ordpg;
        };
        for (int empresa = 1; empresa <= 4; ++empresa) {
            int nempg = 1;
            // 120 commitments at scale 1 for the city hall, 12 for the chamber, 24 for the
            // institute and 48 for the health fund.
            const int n = count(empresa, 120);
            for (int i = 0; i < n; ++i) {
                const Ficha& f = rng_.pick(fichas_[empresa]);
                const Natureza& nat = *f.natureza;
                // Elements 36 and 14 and personnel lines go to persons, all others to companies.
                const bool person = nat.elemento == std::string_view("36") ||
                                    nat.elemento == std::string_view("14") || nat.grupo[0] == '1';
                const int codif = person ? rng_.pick(persons_) : rng_.pick(companies_);
                const Date data = dateIn(rng_, rng_.between(1, 12));
                // Personnel is always "ES"; otherwise "GL" with 15 per cent odds, else "OR".
                const char* tpem = nat.grupo[0] == '1' ? "ES" : (rng_.chance(15) ? "GL" : "OR");
                const Decimal valor = rng_.money(nat.min, nat.max);
                const std::string hist(rng_.pick(kHistorias));
                // The accounting system's dotted form: category, group, modality, element.
                const std::string catec = fmt::format("{}.{}.{}.{}.00", nat.categoria, nat.grupo,
                                                      nat.modalidade, nat.elemento);
                const int pk = pkemp++;
                emp({Value(pk),
                     Value(nempg++),
                     Value(f.ficha),
                     Value(data),
                     Value(tpem),
                     Value(valor),
                     Value(hist),
                     Value(catec),
                     Value(rng_.pick(kLicit)),
                     Value(nat.categoria),
                     Value(nat.grupo),
                     Value(nat.modalidade),
                     Value(nat.elemento),
                     Value("00"),
                     Value(codif),
                     Value(numeroLicitacao(rng_.between(1, 150))),
                     Value(),
                     Value(),
                     Value(),
                     Value(),
                     Value(f.fonte.iduso),
                     Value(f.fonte.grupo),
                     Value(f.fonte.codigo),
                     Value(f.fonte.fonro)});
                // Each commitment is posted twice, once in the budget-control accounts and once in
                // the resource-availability accounts.
                journal(empresa, data, "62211000000", "62212010000", valor,
                        "Empenho " + std::to_string(pk), "03.01");
                journal(empresa, data, "82211000000", "82221010000", valor,
                        "Empenho " + std::to_string(pk), "03.01");
                Decimal restante = valor;
                // One commitment in about 16 loses 10 to 60 per cent, 5 to 40 days later. The
                // cancellation reuses the commitment's NEMPG, points PKEMPA at it, and carries a
                // negative value with reversed journal entries.
                if (rng_.chance(6)) {
                    // A part of the commitment cancelled later in the year.
                    const Decimal anul = percentOf(valor, rng_.between(10, 60));
                    const Date dAnul = addDays(data, rng_.between(5, 40));
                    emp({Value(pkemp++),
                         Value(nempg - 1),
                         Value(f.ficha),
                         Value(dAnul),
                         Value("AN"),
                         Value(-anul),
                         Value("Anulação parcial do empenho"),
                         Value(catec),
                         Value(),
                         Value(nat.categoria),
                         Value(nat.grupo),
                         Value(nat.modalidade),
                         Value(nat.elemento),
                         Value("00"),
                         Value(codif),
                         Value(),
                         Value(pk),
                         Value(),
                         Value(),
                         Value(),
                         Value(f.fonte.iduso),
                         Value(f.fonte.grupo),
                         Value(f.fonte.codigo),
                         Value(f.fonte.fonro)});
                    journal(empresa, dAnul, "62211000000", "62212010000", -anul,
                            "Anulação de empenho", "03.02");
                    journal(empresa, dAnul, "82211000000", "82221010000", -anul,
                            "Anulação de empenho", "03.02");
                    restante = restante - anul;
                }
                // "OR" commitments are liquidated in one part; "ES" and "GL" in one to three.
                const int parts = tpem == std::string_view("OR") ? 1 : rng_.between(1, 3);
                Date d = data;
                for (int s = 1; s <= parts; ++s) {
                    // Each part comes 0 to 25 days after the previous one.
                    d = addDays(d, rng_.between(0, 25));
                    if (d.year != kYear || rng_.chance(10)) break;
                    // Part s takes 100 / (parts − s + 1) per cent of what remains, and the last
                    // takes the rest. With 300.00 in three parts: 99.00, then 100.50, then 100.50.
                    const Decimal v =
                        s == parts ? restante : percentOf(restante, 100 / (parts - s + 1));
                    restante = restante - v;
                    liq({Value(pk), Value(s), Value(), Value(d), Value(v),
                         Value(fmt::format("NF {}", rng_.between(100, 99999))), Value(hist)});
                    // Liquidation debits 33111010000 and credits 21311010000; about 85 per cent of
                    // parts are then paid within 12 days.
                    journal(empresa, d, "33111010000", "21311010000", v,
                            "Liquidação " + std::to_string(pk), "04.01");
                    if (rng_.chance(85))
                        pay(empresa, pk, s, addDays(d, rng_.between(0, 12)), v, hist);
                }
            }
            // Commitments carried over from 2013, with last year's classification.
            const int rp = count(empresa, 12);
            for (int i = 0; i < rp; ++i) {
                const Ficha& f = rng_.pick(fichas_[empresa]);
                const Natureza& nat = *f.natureza;
                const int pk = pkemp++;
                // Carried-over values range from min to max / 2 + min.
                const Decimal valor = rng_.money(nat.min, nat.max / 2 + nat.min);
                // Only the city hall's first carried-over commitment, and only with
                // blockingFaults, leaves CATEC_ANT null.
                const bool semCatec = opt_.blockingFaults && empresa == 1 && i == 0;
                // Charged to the entity's extra ficha with a 2013 date. CODLO_ANT drops the unit's
                // leading digit: power "01", organ "04", unit "001" give "010401".
                emp({Value(pk),
                     Value(nempg++),
                     Value(extras_[empresa].ficha),
                     Value(Date{2013, rng_.between(6, 12), rng_.between(1, 28)}),
                     Value("OR"),
                     Value(valor),
                     Value("Restos a pagar – " + std::string(rng_.pick(kHistorias))),
                     Value(),
                     Value(),
                     Value(nat.categoria),
                     Value(nat.grupo),
                     Value(nat.modalidade),
                     Value(nat.elemento),
                     Value("00"),
                     Value(rng_.pick(companies_)),
                     Value(),
                     Value(),
                     // Last year's location "PPOOUU" and economic classification, dotted.
                     Value(fmt::format("{}{}{}", f.organ->poder, f.organ->orgao,
                                       f.unidade.substr(1))),
                     semCatec ? Value()
                              : Value(fmt::format("{}.{}.{}.{}.00", nat.categoria, nat.grupo,
                                                  nat.modalidade, nat.elemento)),
                     Value(fmt::format("{}.{}.{}.{}", f.organ->funcao, f.organ->subfuncao,
                                       f.programa, f.projativ)),
                     Value(f.fonte.iduso),
                     Value(f.fonte.grupo),
                     Value(f.fonte.codigo),
                     Value(f.fonte.fonro)});
                // Liquidated in full on 20 December 2013; about 70 per cent are paid between
                // January and June.
                liq({Value(pk), Value(1), Value(), Value(Date{2013, 12, 20}), Value(valor),
                     Value("NF 2013"), Value()});
                if (rng_.chance(70))
                    pay(empresa, pk, 1, dateIn(rng_, rng_.between(1, 6)), valor,
                        "Pagamento de restos a pagar");
            }
        }
        // Payment orders without their split over commitments: one of November (the May run
        // does not see it) and, with the blocking faults, one of March.
        ord({Value(ordpg++), Value(Date{kYear, 11, 14}), Value(Date{kYear, 11, 14}), Value("S"),
             Value("Pagamento sem rateio")});
        if (opt_.blockingFaults)
            ord({Value(ordpg++), Value(Date{kYear, 3, 10}), Value(Date{kYear, 3, 10}), Value("S"),
                 Value("Pagamento sem rateio")});
    }

    // Writes the revenue table, allocations, forecasts and deductions, then every posting with its
    // cash move and journal entry.
    void revenue() {
        Inserter tab(tr_, stats_, "RECTAB",
                     {"CODRE", "NOMRE", "NIVEL", "CODRENUMERO", "VALIDO", "TIPO", "IMPORTADO"});
        Inserter dis(
            tr_, stats_, "RECDIS",
            {"FICHA", "EMPRESA", "CODRE", "EXTRA", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"});
        Inserter orc(
            tr_, stats_, "RECORC",
            {"FICHA", "EMPRESA", "CODRE", "TOTOR", "FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"});
        Inserter ded(tr_, stats_, "RECORC_DEDUCOES",
                     {"FICHA", "CODRE", "CODRE_REF", "COD_TCE", "VALOR"});
        Inserter pre(tr_, stats_, "PREREC",
                     {"CODRE", "VJANEIRO", "VFEVEREIRO", "VMARCO", "VABRIL", "VMAIO", "VJUNHO",
                      "VJULHO", "VAGOSTO", "VSETEMBRO", "VOUTUBRO", "VNOVEMBRO", "VDEZEMBRO"});
        Inserter rec(tr_, stats_, "RECEIT",
                     {"NLANC", "FICHA", "CONTA", "DTLAN", "DTREC", "VAREC", "HISTO", "NLANC_ANULA",
                      "FICHADEDUZ"});
        // Totals per code across entities: 1325.01.00.00 sums the institute's and the health
        // fund's forecasts.
        std::map<std::string, Decimal> forecast;
        // Revenue fichas start at 10001, apart from the budget fichas.
        int ficha = 10001, nlanc = 1;
        // These flags keep the May cancellations to the first bank posting without a reference,
        // the one after it with a reference, and the first cash posting.
        bool semReferencia = false, anuladoNoCaixa = false, anuladoComRef = false;
        for (const auto& r : kRevenues) {
            // 420 thousand at scale 1 is 42000000 cents.
            const Decimal totor{int64_t(r.milhares) * 1000 * 100 * scale_, 2};
            forecast[r.codre] = forecast[r.codre] + totor;
            const fb::Params fonte = fonteParams(r.fonte);
            const int fRec = ficha++;
            auto withFonte = [&](fb::Params p) {
                p.insert(p.end(), fonte.begin(), fonte.end());
                return p;
            };
            dis(withFonte({Value(fRec), Value(r.empresa), Value(r.codre), Value("N")}));
            orc(withFonte({Value(fRec), Value(r.empresa), Value(r.codre), Value(totor)}));
            int fDed = 0;
            // A code with a deduction gets its own ficha and a RECORC_DEDUCOES row at minus 20 per
            // cent, which is also taken off the forecast.
            if (*r.deducao) {
                fDed = ficha++;
                dis(withFonte({Value(fDed), Value(r.empresa), Value(r.deducao), Value("N")}));
                ded({Value(fRec), Value(r.deducao), Value(r.deducao), Value(r.deducao),
                     Value(-percentOf(totor, 20))});
                forecast[r.deducao] = forecast[r.deducao] - percentOf(totor, 20);
            }
            // Postings through the year: several a month, more in a bigger town.
            const int perMonth = std::max(1, std::min(40, r.milhares * scale_ / 400));
            for (int m = 1; m <= 12; ++m) {
                // Each month spends exactly totor.units / 12. Every posting but the last takes 20
                // to 70 per cent of what is left, and the last takes the rest. Any remainder of
                // the division by 12 is never posted.
                Decimal left{totor.units / 12, 2};
                for (int k = 0; k < perMonth; ++k) {
                    const Decimal v =
                        k + 1 == perMonth ? left : percentOf(left, rng_.between(20, 70));
                    left = left - v;
                    if (v.isZero()) continue;
                    const Date d = dateIn(rng_, m);
                    // The account is drawn anew for each posting, always cash or always bank
                    // according to the revenue line.
                    const BankAccount& acc = accountOf(r.empresa, r.caixa);
                    const int n = nlanc++;
                    const std::string hist =
                        fmt::format("Arrecadação {} – {}", r.codre, d.toString());
                    rec({Value(n), Value(fRec), Value(acc.conta), Value(d),
                         Value(Timestamp{d, Time{}}), Value(v), Value(hist), Value(), Value()});
                    (*ordcai_)(
                        {Value(acc.conta), Value(d), Value(Decimal{0, 2}), Value(v), Value(hist)});
                    // Debits the account's court account and credits "4" plus the code's court
                    // digits.
                    journal(r.empresa, d, acc.balcoTce, revenueAccount(r.codre), v, hist, "02.01");
                    // Each posting on a line with a deduction gets a minus 20 per cent row
                    // pointing at the revenue ficha through FICHADEDUZ, an ORDCAI outflow of the
                    // same amount, and a journal entry from the deduction account to the bank.
                    if (fDed) {
                        const Decimal dv = -percentOf(v, 20);
                        rec({Value(nlanc++), Value(fDed), Value(acc.conta), Value(d),
                             Value(Timestamp{d, Time{}}), Value(dv),
                             Value("Dedução para a formação do FUNDEB"), Value(), Value(fRec)});
                        (*ordcai_)({Value(acc.conta), Value(d), Value(-dv), Value(Decimal{0, 2}),
                                    Value("Dedução para a formação do FUNDEB")});
                        journal(r.empresa, d, revenueAccount(r.deducao), acc.balcoTce, -dv,
                                "Dedução para a formação do FUNDEB", "02.02");
                    }
                    // A cancellation; the first one of May of the city hall names no posting.
                    // The first posting of May in its cash is cancelled too, so that the cash
                    // cancellations have a row in the demo's month.
                    // The next one in its bank accounts names its posting, so that the bank
                    // cancellations of May have a clean row beside the fault.
                    const bool semRef = !semReferencia && m == 5 && r.empresa == 1 && !r.caixa;
                    const bool comRef =
                        semReferencia && !anuladoComRef && m == 5 && r.empresa == 1 && !r.caixa;
                    const bool noCaixa = !anuladoNoCaixa && m == 5 && r.empresa == 1 && r.caixa;
                    anuladoNoCaixa = anuladoNoCaixa || noCaixa;
                    anuladoComRef = anuladoComRef || comRef;
                    // Drawn for every posting whether or not a forced case applies, so the number
                    // of draws does not depend on the flags.
                    const bool sorteada = rng_.chance(2);
                    if (sorteada || semRef || noCaixa || comRef) {
                        semReferencia = semReferencia || semRef;
                        // Without drawing numbers, so the rest of the demo stays as it was.
                        const bool fixa = comRef && !sorteada;
                        // A referenced cancellation without a draw takes 10 per cent on the same
                        // day. Others take 5 to 50 per cent 0 to 3 days later, or 0 to 2 days when
                        // the posting falls after the 25th.
                        const Decimal av = percentOf(v, fixa ? 10 : rng_.between(5, 50));
                        const Date da = fixa ? d : addDays(d, rng_.between(0, 3 - (d.day > 25)));
                        // NLANC_ANULA names the cancelled posting, except for the one case without
                        // a reference.
                        rec({Value(nlanc++), Value(fRec), Value(acc.conta), Value(da),
                             Value(Timestamp{da, Time{}}), Value(-av),
                             Value("Estorno de arrecadação lançada em duplicidade"),
                             semRef ? Value() : Value(n), Value()});
                        (*ordcai_)({Value(acc.conta), Value(da), Value(av), Value(Decimal{0, 2}),
                                    Value("Estorno de arrecadação")});
                        // The negative value makes journal mark the entry as a reversal.
                        journal(r.empresa, da, acc.balcoTce, revenueAccount(r.codre), -av,
                                "Estorno de arrecadação", "02.03");
                    }
                }
            }
        }
        // Each code's yearly forecast is split into twelve equal months of total / 12.
        for (const auto& [codre, total] : forecast) {
            // The code the court does not know is collected but has no forecast line: the
            // collection targets of January convert every level of the forecast.
            if (codre == kCodigoDesconhecido) continue;
            fb::Params p{Value(codre)};
            for (int m = 0; m < 12; ++m) p.emplace_back(Decimal{total.units / 12, 2});
            pre(p);
        }
        // Every code with the codes of its levels above (synthetic, "S"): the entity's table
        // of revenue codes is a hierarchy, as the mapping window shows it.
        std::map<std::string, int> codes;
        // Adds the code at seven levels: 10 digits for level 7, then 8, 6, 4, 3, 2 and 1. emplace
        // keeps the first level given, so when cuts coincide ("1721.01.02.00" is the same at 10
        // and 8 digits) the higher level stays.
        auto level = [&](const std::string& c) {
            static constexpr size_t kCut[] = {10, 8, 6, 4, 3, 2, 1};
            const std::string digits = OnlyDigit(c);
            for (int n = 7; n >= 1; --n) {
                std::string d = digits.substr(0, kCut[7 - n]);
                d.resize(10, '0');
                codes.emplace(FormataCODRE(d), n);
            }
        };
        for (const auto& r : kRevenues) {
            level(r.codre);
            if (*r.deducao) level(r.deducao);
        }
        for (const auto& r : kRevenues) {
            // Every listed code is forced to level 7 after all ancestors are in, since one code
            // can also be another's ancestor.
            codes[r.codre] = 7;
            if (*r.deducao) codes[r.deducao] = 7;
        }
        for (const auto& [c, nivel] : codes) {
            const std::string digits = OnlyDigit(c);
            tab({Value(c), Value(fmt::format("Receita {}", c)), Value(nivel), Value(digits),
                 Value("S"), Value(nivel == 7 ? "A" : "S"), Value("N")});
        }
        // Revenue and deduction accounts become chart leaves here, before ledger writes the chart.
        for (const auto& r : kRevenues)
            chart_.add(revenueAccount(r.codre), fmt::format("Receita {}", r.codre));
        for (const auto& r : kRevenues)
            if (*r.deducao)
                chart_.add(revenueAccount(r.deducao), fmt::format("Dedução {}", r.deducao));
    }

    // Writes transfers between the city hall's bank accounts and the monthly transfer to the
    // chamber. In ORDCAI, outflows go in DEBIT and inflows in CREDI, as pay and revenue also do.
    void transfers() {
        Inserter tb(tr_, stats_, "TRANSFERENCIA",
                    {"NTRANSF", "CONTAORIGEM", "CONTADESTINO", "DTLAN", "VALOR"});
        Inserter te(
            tr_, stats_, "TRANSFENTIDADE",
            {"TRANSFENTIDADE", "ENTIDADEORIGEM", "ENTIDADEDESTINO", "DTLAN", "VALOR", "HISTO"});
        Inserter cro(tr_, stats_, "CROTRAN", {"EMPRESA", "STATUS", "TOTAL"});
        Inserter conc(tr_, stats_, "CONCILIA_ITEM",
                      {"CONTA", "DTLAN", "GRUPO", "CHEQN", "DEBIT", "CREDI", "NOME", "DTBAIXA"});
        int ntransf = 1;
        // 45,000.00 per month at scale 1, growing with the scale.
        const Decimal duodecimo{int64_t(45000) * 100 * scale_, 2};
        for (int m = 1; m <= 12; ++m) {
            // min(30, 1 + scale / 5) tries a month: one at scale 1. A try whose two accounts match
            // is skipped, though its draws are still used.
            for (int k = 0; k < std::min(30, 1 + scale_ / 5); ++k) {
                const BankAccount& from = accountOf(1, false);
                const BankAccount& to = accountOf(1, false);
                if (from.conta == to.conta) continue;
                const Date d = dateIn(rng_, m);
                const Decimal v = rng_.money(1000, 90000);
                tb({Value(ntransf++), Value(from.conta), Value(to.conta), Value(d), Value(v)});
                (*ordcai_)({Value(from.conta), Value(d), Value(v), Value(Decimal{0, 2}),
                            Value("TRANSFERÊNCIA ENTRE CONTAS")});
                (*ordcai_)({Value(to.conta), Value(d), Value(Decimal{0, 2}), Value(v),
                            Value("TRANSFERÊNCIA ENTRE CONTAS")});
            }
            const Date d{kYear, m, 20};
            // TRANSFENTIDADE is numbered by month and always runs from entity 1 to entity 2.
            te({Value(m), Value(1), Value(2), Value(d), Value(duodecimo),
                Value(
                    fmt::format("Repasse do duodécimo à Câmara Municipal – {:02}/{}", m, kYear))});
            const BankAccount& from = accountOf(1, false);
            const BankAccount& to = accountOf(2, false);
            (*ordcai_)({Value(from.conta), Value(d), Value(duodecimo), Value(Decimal{0, 2}),
                        Value("REPASSE DUODÉCIMO")});
            (*ordcai_)({Value(to.conta), Value(d), Value(Decimal{0, 2}), Value(duodecimo),
                        Value("REPASSE DUODÉCIMO")});
            // Only the city hall's side is journaled, debiting 35111020000.
            journal(1, d, "35111020000", from.balcoTce, duodecimo, "Repasse do duodécimo", "06.01");
            // Cheques the bank has not cleared at the end of the month.
            const BankAccount& acc = accountOf(1, false);
            // Each month's uncleared cheque is dated the 27th and cleared on the 3rd of the next
            // month; December's stays without a clearing date.
            conc({Value(acc.conta), Value(Date{kYear, m, 27}), Value("1"), Value(rng_.digits(6)),
                  Value(rng_.money(200, 9000)), Value(Decimal{0, 2}), Value(personName(rng_)),
                  m < 12 ? Value(Date{kYear, m + 1, 3}) : Value()});
        }
        // The yearly total is twelve monthly transfers: 540,000.00 at scale 1.
        cro({Value(1), Value("À REPASSAR"), Value(Decimal{duodecimo.units * 12, 2})});
    }

    // The bulk of a state capital's ledger: the month's routine entries spread over a chart
    // of thousands of analytic accounts (personnel and service costs against short-term
    // obligations), some reversed, the last of December closing. It is what makes the
    // ledger files the heaviest of a run.
    void detailLedger() {
        // 30 × scale cost accounts and a quarter as many obligations, at least one.
        const int custos = 30 * scale_, obrigacoes = std::max(1, custos / 4);
        // "332", two digits from 1 to 9 and two two-digit parts, then "00": i = 0 gives
        // 33211010100.
        auto custo = [](int i) {
            return fmt::format("332{}{}{:02}{:02}00", 1 + i % 9, 1 + (i / 9) % 9, 1 + (i / 81) % 99,
                               1 + (i / 8019) % 99);
        };
        // i = 0 gives 21881010100; the first part cycles through 01 to 40.
        auto obrigacao = [](int i) {
            return fmt::format("21881{:02}{:02}00", 1 + i % 40, 1 + (i / 40) % 99);
        };
        for (int i = 0; i < custos; ++i) chart_.add(custo(i), fmt::format("Custo {:05}", i + 1));
        for (int i = 0; i < obrigacoes; ++i)
            chart_.add(obrigacao(i), fmt::format("Obrigação a pagar {:05}", i + 1));
        for (int m = 1; m <= 12; ++m) {
            // 60 × scale entries a month. Every tenth (k % 10 = 9) goes to entity 2 + k % 3: k = 9
            // to 2, 19 to 3, 29 to 4.
            for (int k = 0; k < 60 * scale_; ++k) {
                const int empresa = k % 10 == 9 ? 2 + k % 3 : 1;
                const int c = static_cast<int>(rng_.next() % static_cast<uint64_t>(custos));
                const int o = static_cast<int>(rng_.next() % static_cast<uint64_t>(obrigacoes));
                const Decimal v = rng_.money(100, 25000);
                const Date d = dateIn(rng_, m);
                // Only December's last entry gets IE 34; all others use IE 4.
                const int ie = m == 12 && k + 1 == 60 * scale_ ? 34 : 4;
                // One entry in twenty is posted as a reversal through a negative value.
                journal(empresa, d, custo(c), obrigacao(o), rng_.chance(5) ? -v : v,
                        fmt::format("Apropriação de custo – documento {}", rng_.digits(6)), "05.01",
                        ie);
            }
        }
    }

    void ledger() {
        // Fills the chart with the detail accounts before the closing entries and chart list
        // below.
        detailLedger();
        // Opening balances of the year, balanced against the accumulated result.
        for (const auto& [acc, saldo] : opening_)
            journal(acc.empresa, Date{kYear, 1, 1}, acc.balcoTce, "23711010000", saldo,
                    "Saldo de abertura do exercício", "00.01", 1);
        // The approved budget: forecast revenue and fixed expenditure of each entity.
        std::map<int, Decimal> receita, despesa;
        // The revenue forecast is the gross total of each entity's lines, with deductions not
        // subtracted. It is posted with IE 0, like the fixed expenditure.
        for (const auto& r : kRevenues)
            receita[r.empresa] =
                receita[r.empresa] + Decimal{int64_t(r.milhares) * 1000 * 100 * scale_, 2};
        for (const auto& [empresa, fichas] : fichas_)
            for (const auto& f : fichas) despesa[empresa] = despesa[empresa] + f.dotac;
        for (const auto& [empresa, v] : receita)
            journal(empresa, Date{kYear, 1, 1}, "52110000000", "62110000000", v,
                    "Previsão inicial da receita", "01.01", 0);
        for (const auto& [empresa, v] : despesa)
            journal(empresa, Date{kYear, 1, 1}, "52211010000", "62211000000", v,
                    "Dotação inicial da despesa", "01.02", 0);
        // The city hall's stores: the opening stock, May's purchases and consumption, as the
        // requisitions of the stores add them up.
        const EstoqueDemo estoque = estoqueDemo(scale_);
        // The stores' opening stock, purchases and consumption are cents from estoqueDemo(scale_),
        // posted on 1 January, 6 May and 14 May.
        journal(1, Date{kYear, 1, 1}, kContaEstoque, "23711010000", Decimal{estoque.abertura, 2},
                "Saldo de abertura do almoxarifado", "00.01", 1);
        journal(1, Date{kYear, 5, 6}, kContaEstoque, "21311010000", Decimal{estoque.compras, 2},
                "Entrada de material no almoxarifado", "04.01");
        journal(1, Date{kYear, 5, 14}, "33111010000", kContaEstoque, Decimal{estoque.consumo, 2},
                "Saída de material do almoxarifado", "05.01");
        chart_.add(kContaEstoque, "Material de Consumo");

        // The first 13 are added as analytic accounts; the last six are level-1 roots that only
        // get their names if something was added below them.
        static constexpr std::array<std::pair<const char*, const char*>, 19> kAccounts = {{
            {"11111010100", "Caixa"},
            {"11111190100", "Bancos Conta Movimento – Demais Contas"},
            {"21311010000", "Fornecedores e Contas a Pagar Nacionais a Curto Prazo"},
            {"23711010000", "Superávits ou Déficits do Exercício"},
            {"33111010000", "Consumo de Material"},
            {"35111020000", "Repasse Concedido – Duodécimo"},
            {"52110000000", "Previsão Inicial da Receita"},
            {"52211010000", "Dotação Inicial"},
            {"62110000000", "Receita a Realizar"},
            {"62211000000", "Crédito Disponível"},
            {"62212010000", "Crédito Empenhado a Liquidar"},
            {"82211000000", "Disponibilidade por Destinação de Recursos"},
            {"82221010000", "Disponibilidade por Destinação de Recursos Comprometida por Empenho"},
            {"10000000000", "Ativo"},
            {"20000000000", "Passivo e Patrimônio Líquido"},
            {"30000000000", "Variação Patrimonial Diminutiva"},
            {"40000000000", "Variação Patrimonial Aumentativa"},
            {"50000000000", "Controles da Aprovação do Planejamento e Orçamento"},
            {"60000000000", "Controles da Execução do Planejamento e Orçamento"},
        }};
        for (size_t i = 0; i < 13; ++i) chart_.add(kAccounts[i].first, kAccounts[i].second);
        for (size_t i = 13; i < kAccounts.size(); ++i)
            chart_.name(kAccounts[i].first, kAccounts[i].second);
        Inserter pla(
            tr_, stats_, "CONPLA_TCE",
            {"BALCO", "NOME", "TIPO", "D_C", "N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8"});
        // Written once here; any chart_.add after this line would not reach CONPLA_TCE.
        chart_.write(pla);
        // After both resets, journal and pay can no longer be called.
        ordcai_.reset();
        condia_.reset();
    }

    fb::Transaction& tr_;
    // Copied, so the caller's options need not outlive the Generator.
    GeneratorOptions opt_;
    Rng rng_;
    int scale_;
    GeneratorStats stats_;
    std::unique_ptr<Inserter> ordcai_;
    // Declared after tr_ and stats_, which its initializer uses; moving it above them would build
    // it from uninitialized members.
    std::unique_ptr<Inserter> condia_ = std::make_unique<Inserter>(
        tr_, stats_, "CONDIA_TCE",
        std::initializer_list<std::string_view>{"UG", "SEQUENCIA", "DATAE", "BALCO", "DISCRI", "IE",
                                                "ESTORNO", "EVENTO", "DEBIT", "CREDI"});
    // Last sequence given per UG, starting at 1 on each UG's first entry.
    std::map<int, int> sequencia_;
    std::map<const Organ*, std::vector<std::string>> units_;
    std::map<const Organ*, std::vector<std::string>> actionsOf_;
    std::map<const Organ*, std::string> programOf_;
    std::map<int, std::vector<const Organ*>> organsOf_;
    std::map<int, std::vector<Ficha>> fichas_;
    std::map<int, Ficha> extras_;
    // companies_ and persons_ hold supplier codes; decretos_ holds the decree numbers for February
    // to December in order.
    std::vector<int> companies_, persons_, decretos_;
    std::vector<BankAccount> accounts_;
    std::vector<std::pair<BankAccount, Decimal>> opening_;
    Chart chart_;
};

}  // namespace

// Adds the counts of every entry in rows.
size_t GeneratorStats::total() const {
    size_t n = 0;
    for (const auto& r : rows) n += r.second;
    return n;
}

// Adds every entry whose name equals the table, so repeated names are summed.
size_t GeneratorStats::of(const std::string& table) const {
    size_t n = 0;
    for (const auto& r : rows)
        if (r.first == table) n += r.second;
    return n;
}

// The transaction commits only after run returns, and an exception from any stage skips the
// commit.
GeneratorStats generateMunicipality(fb::Connection& conn, const GeneratorOptions& options) {
    auto tr = conn.begin();
    GeneratorStats stats = Generator(tr, options).run();
    tr.commit();
    return stats;
}

}  // namespace aplicmt::demo
