/*
 * Builds the city hall's stores and fleet. It registers products and the stores' cost centre, ties
 * two May purchase orders to the first two May commitments, and registers eight vehicles as assets
 * with their movements, fleet rows and cost centres. It then writes the opening stock, entries and
 * exits, and the trip logs. MaterialVeiculo writes through RowWriter's insert, and run's order
 * matters. cadastros fills nempg_ and pedidos_, which veiculos and estoque read. veiculos creates
 * cost centres 31 to 38, which the exits reach as kCentroAlmoxarifado+1+index. estoqueDemo sums
 * the same tables estoque writes, scaled alike, so its totals agree with the rows.
 */
#include "demo/gen_material_veiculo.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

constexpr int kPrefeitura = 1;
// The garage's sector (department 05/001) of the asset register, and the stores' cost centre.
constexpr int kSetorGaragem = 3;
constexpr int kCentroAlmoxarifado = 30;
constexpr const char* kDiesel = "009.0001";
constexpr const char* kGasolina = "009.0002";
constexpr const char* kLimpeza = "008.0001";
constexpr const char* kPapel = "002.0001";

// quantidade is whole units. centavos is the value of the whole line, not a unit price.
struct Item {
    const char* produto;
    int64_t quantidade;
    int64_t centavos;
};
// Per scale step: the opening stock.
constexpr std::array<Item, 4> kAbertura = {{{kDiesel, 2000, 1160000},
                                            {kGasolina, 1500, 930000},
                                            {kLimpeza, 120, 540000},
                                            {kPapel, 40, 840000}}};
// May's purchase orders: fuel (detailed element 00), cleaning (01) and paper (02).
struct ItemPedido {
    int pedido;  // 0 the fuel order, 1 the office order
    int item;
    // Together with detalhado, this builds the line's code "339030"+desdobro+"0"+detalhado. For
    // "01" and "00" that is "33903001000".
    const char* desdobro;
    const char* detalhado;
    Item i;
};
constexpr std::array<ItemPedido, 4> kCompras = {{{0, 1, "01", "00", {kDiesel, 1000, 580000}},
                                                 {0, 2, "01", "00", {kGasolina, 800, 496000}},
                                                 {1, 1, "22", "01", {kLimpeza, 60, 270000}},
                                                 {1, 2, "16", "02", {kPapel, 20, 420000}}}};
// May's exits: fuel to four vehicles (index into kVeiculos), the office's cleaning and paper.
struct Saida {
    int dia;
    int veiculo;  // -1 the stores themselves
    // pedido indexes pedidos_, and item is the line number within that order.
    int pedido;
    int item;
    Item i;
};
constexpr std::array<Saida, 6> kSaidas = {{{14, 0, 0, 1, {kDiesel, 300, 174000}},
                                           {14, 1, 0, 2, {kGasolina, 200, 124000}},
                                           {15, 3, 0, 1, {kDiesel, 150, 87000}},
                                           {16, 4, 0, 2, {kGasolina, 100, 62000}},
                                           {20, -1, 1, 1, {kLimpeza, 30, 135000}},
                                           {20, -1, 1, 2, {kPapel, 10, 210000}}}};

// Adds valor(t) over every element; estoqueDemo uses it for its three totals.
template <size_t N, typename T, typename F>
int64_t soma(const std::array<T, N>& itens, F valor) {
    int64_t s = 0;
    for (const T& t : itens) s += valor(t);
    return s;
}

// The fleet: earlier vehicles, May's (the second with a document typed without a number), and
// June's faults (no insurance value, no type).
struct Veiculo {
    const char* placa;
    Date entrada;
    const char* descricao;
    const char* combustivel;
    const char* tipo;  // nullptr: not typed
    const char* horimetro;
    // Hundredths, written as a scale-2 decimal: 320 is 3.20.
    int64_t consumoCentesimos;
    int ano;
    const char* lei;  // nullptr: no document
    Date dataLei;
    int64_t seguroCentavos;  // 0: not typed
};
// Indices 0 to 3 entered before 2014, 4 and 5 in May, and 6 and 7 in June. Exits and trips refer
// to vehicles by these indices.
const std::array<Veiculo, 8> kVeiculos = {{
    {"OBA2231", Date{2011, 3, 15}, "Caminhão basculante 6x4", "D", "4", "S", 320, 2011,
     "00012/2013", Date{2013, 4, 2}, 45237},
    {"OBB4410",
     Date{2012, 7, 2},
     "Automóvel sedã 1.6",
     "G",
     "1",
     "S",
     1150,
     2012,
     nullptr,
     {},
     10567},
    {"QBA-1234",
     Date{2013, 1, 21},
     "Micro-ônibus escolar",
     "D",
     "2",
     "S",
     580,
     2012,
     nullptr,
     {},
     29201},
    {"OBC7788", Date{2010, 9, 30}, "Trator de pneus", "D", "6", "N", 1200, 2010, nullptr, {}, 0},
    {"QBF1020", Date{2014, 5, 7}, "Ambulância de simples remoção", "F", "7", "S", 940, 2014,
     "01451/2014", Date{2014, 4, 8}, 10567},
    {"QBF1021", Date{2014, 5, 20}, "Motocicleta 150 cc", "G", "3", "S", 3500, 2014, "00000/2013",
     Date{2013, 1, 1}, 29201},
    {"QBG3300",
     Date{2014, 6, 4},
     "Caminhonete cabine dupla",
     "D",
     "1",
     "S",
     890,
     2014,
     nullptr,
     {},
     0},
    {"QBG3301",
     Date{2014, 6, 10},
     "Van de passageiros",
     "D",
     nullptr,
     "S",
     760,
     2014,
     nullptr,
     {},
     29201},
}};

class MaterialVeiculo : RowWriter {
  public:
    // scale_ is at least 1, so every table gets at least one step.
    MaterialVeiculo(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o)
        : RowWriter(tr, stats), scale_(std::max(1, o.scale)) {}

    void run() {
        cadastros();
        veiculos();
        estoque();
        viagens();
        report();
    }

  private:
    void cadastros() {
        for (auto [codigo, nome, un, tipo] :
             {std::array<const char*, 4>{kDiesel, "Óleo diesel S10", "L", "C"},
              {kGasolina, "Gasolina comum", "L", "C"},
              {kLimpeza, "Kit de material de limpeza", "UN", "M"}})
            insert("CADEST", {"CADPRO", "DISC1", "UNID1", "TIPOPRO"},
                   {Value(codigo), Value(nome), Value(un), Value(tipo)});
        insert("CENTROCUSTO", {"CODCCUSTO", "EMPRESA", "DESCR", "ORGAO", "UNIDADE"},
               {Value(kCentroAlmoxarifado), Value(kPrefeitura), Value("Almoxarifado Central"),
                Value("02"), Value("001")});
        // The commitments of May the purchase orders were made on: their budget lines give
        // the organ and unit.
        const auto fichas = tr_.query(
            "SELECT FIRST 2 D.NEMPG, D.FICHA FROM DESPES D INNER JOIN DESDIS E ON E.FICHA = "
            "D.FICHA WHERE E.EMPRESA = ? AND D.DATAE >= ? AND D.DATAE < ? AND D.VADEM > 0 AND "
            "D.TPEM <> 'EX' ORDER BY D.NEMPG",
            {Value(kPrefeitura), dia(1), dia(1, 6)});
        // Without any, the whole generation fails here.
        if (fichas.empty()) throw std::runtime_error("demo: a prefeitura não tem empenhos de maio");
        for (size_t p = 0; p < 2; ++p) {
            // With a single commitment, both orders use it.
            const fb::Row& r = fichas[std::min(p, fichas.size() - 1)];
            nempg_[p] = static_cast<int>(r[0].asInt());
            // NEMPG 123 with order 1 gives "PC01231".
            pedidos_[p] = fmt::format("PC{:05}", nempg_[p] * 10 + static_cast<int>(p));
            for (const ItemPedido& c : kCompras)
                if (c.pedido == static_cast<int>(p))
                    insert("ICADPED_FIC",
                           {"NUMPED", "ITEM", "FICHA", "ELEMENTO", "DESDOBRO", "BALCO_TCE"},
                           {Value(pedidos_[p]), Value(c.item), r[1], Value("30"), Value(c.desdobro),
                            Value(fmt::format("339030{}0{}", c.desdobro, c.detalhado))});
        }
    }

    // Each vehicle is an asset of the garage, bought (May's on a commitment of May), and has
    // a cost centre of its own. The vehicles of the loans get what the fleet register keeps.
    void veiculos() {
        // Asset codes continue after the register's largest.
        int codigo = static_cast<int>(one("SELECT MAX(CODIGO_PAT) FROM PT_CADPAT"));
        int chapa = 0;
        int centro = kCentroAlmoxarifado;
        for (const Veiculo& v : kVeiculos) {
            const int pat = ++codigo;
            // Only May's vehicles are tied to the fuel order's commitment.
            const bool maio = v.entrada.year == 2014 && v.entrada.month == 5;
            // chapa runs from 1 to 8. Vehicle 1 gets plate "00001" and note "007701". The law and
            // its date are set only when lei is.
            insert("PT_CADPAT",
                   {"CODIGO_PAT", "EMPRESA_PAT", "CODIGO_GRU_PAT", "CHAPA_PAT", "DISCR_PAT",
                    "DATAE_PAT", "ORIG_PAT", "BALCO_PAT", "CODIGO_SET_PAT", "NOTA_PAT", "LEI_PAT",
                    "DATA_LEI_PAT", "NEMPG_PAT"},
                   {Value(pat), Value(kPrefeitura), Value("30"),
                    Value(fmt::format("{:05}", ++chapa)), Value(v.descricao), Value(v.entrada),
                    Value("C"), Value("331110101"), Value(kSetorGaragem),
                    Value(fmt::format("{:06}", 7700 + chapa)), v.lei ? Value(v.lei) : Value(),
                    v.lei ? Value(v.dataLei) : Value(), maio ? Value(nempg_[0]) : Value()});
            // The acquisition value is 85000.00 plus 1250.00 per chapa, so vehicle 1 costs
            // 86250.00.
            insert("PT_MOVBEM", {"CODIGO_PAT_MOV", "DATA_MOV", "TIPO_MOV", "VALOR_MOV"},
                   {Value(pat), Value(v.entrada), Value("A"), reais(8500000 + chapa * 125000)});
            if (maio)
                insert("PT_CADPAT_EMPEN", {"CODIGO_PAT_PTE", "NEMPG_PTE", "ANOEMP_PTE"},
                       {Value(pat), Value(nempg_[0]), Value(2014)});
            // RENAVAM is padded to 11 digits; chapa 1 gives "00980053039". The DPVAT date is the
            // entry plus 5 days, capped at the 28th so it exists in every month. Insurance is null
            // when it is 0, and the type is null when tipo is nullptr.
            insert(
                "VEICULO",
                {"PLACA", "CODIGO_BEM_PAR", "COMBUSTIVEL", "MODELO", "ANO", "RENAVAM", "HORIMETRO",
                 "CONSMAX", "CODIGO_TIPO_VEI", "DTPAGODPVAT", "VRPAGODPVAT"},
                {Value(v.placa), Value(pat), Value(v.combustivel), Value(v.descricao), Value(v.ano),
                 Value(fmt::format("{:011}", 980045120 + chapa * 7919)), Value(v.horimetro),
                 Value(Decimal{v.consumoCentesimos, 2}), v.tipo ? Value(v.tipo) : Value(),
                 Value(Date{v.entrada.year, v.entrada.month, std::min(28, v.entrada.day + 5)}),
                 v.seguroCentavos ? reais(v.seguroCentavos) : Value()});
            // Cost centres are 31 to 38 in kVeiculos order, which matches the exits'
            // kCentroAlmoxarifado+1+index.
            insert("CENTROCUSTO", {"CODCCUSTO", "EMPRESA", "DESCR", "ORGAO", "UNIDADE", "PLACA"},
                   {Value(++centro), Value(kPrefeitura), Value(std::string("Frota - ") + v.placa),
                    Value("05"), Value("001"), Value(v.placa)});
        }
        // These updates change only rows already present with these plates; if a plate is absent,
        // nothing is changed.
        tr_.execute(
            "UPDATE VEICULO SET COMBUSTIVEL = 'F', MODELO = 'Veículo utilitário 1.0 flex', ANO = "
            "2011, RENAVAM = '00412098341', HORIMETRO = 'S', CONSMAX = 12.5, CODIGO_TIPO_VEI = "
            "'1', DTPAGODPVAT = ?, VRPAGODPVAT = 105.67 WHERE PLACA = 'NPA-4512'",
            {Value(Date{2014, 2, 10})});
        tr_.execute(
            "UPDATE VEICULO SET COMBUSTIVEL = 'D', MODELO = 'Retroescavadeira 4x4', ANO = 2010, "
            "RENAVAM = '00377120958', HORIMETRO = 'N', CONSMAX = 6.0, CODIGO_TIPO_VEI = '6' WHERE "
            "PLACA = 'NPB-0731'");
    }

    // The opening stock (requisition '00000'), May's entries on the two purchase orders and
    // May's exits, the fuel with the vehicle's plate, as many of each as the scale asks.
    void estoque() {
        // requi is shared by both lambdas, so each item row belongs to the last header written.
        // numero starts at 100, making the first numbered requisition "00101".
        int requi = 0;
        int numero = 100;
        const auto cabecalho = [&](const char* num, Date quando, const Value& pedido, int centro,
                                   const char* said) {
            insert("REQUI", {"REQUI", "NUM", "NUMPED", "DATAE", "CODCCUSTO", "SAID"},
                   {Value(++requi), Value(num), pedido, Value(quando), Value(centro), Value(said)});
        };
        // An entry fills quantity and value 1 and zeroes side 2; an exit does the reverse.
        const auto item = [&](int n, const Item& i, bool entrada, int centro, const Value& placa) {
            const Value qtd(Decimal{i.quantidade * 10000, 4});
            const Value zero(Decimal{0, 4});
            insert("ICADREQ",
                   {"REQUI", "ITEM", "CADPRO", "QUAN1", "VATO1", "QUAN2", "VATO2", "CODCCUSTO",
                    "PLACA"},
                   {Value(requi), Value(n), Value(i.produto), entrada ? qtd : zero,
                    entrada ? reais(i.centavos) : reais(0), entrada ? zero : qtd,
                    entrada ? reais(0) : reais(i.centavos), Value(centro), placa});
        };
        cabecalho("00000", Date{2014, 1, 1}, Value(), kCentroAlmoxarifado, "N");
        // Opening items are numbered across steps: step 0 has items 1 to 4, step 1 has 5 to 8.
        for (int s = 0; s < scale_; ++s)
            for (size_t k = 0; k < kAbertura.size(); ++k)
                item(static_cast<int>(k) + 1 + s * 4, kAbertura[k], true, kCentroAlmoxarifado,
                     Value());
        // Each scale step writes two entry requisitions on 06/05, one per purchase order.
        for (int s = 0; s < scale_; ++s) {
            for (int p = 0; p < 2; ++p) {
                cabecalho(fmt::format("{:05}", ++numero).c_str(), Date{2014, 5, 6},
                          Value(pedidos_[p]), kCentroAlmoxarifado, "N");
                for (const ItemPedido& c : kCompras)
                    if (c.pedido == p) item(c.item, c.i, true, kCentroAlmoxarifado, Value());
            }
            // Each vehicle's exit opens its own requisition. The office's item 2 opens none and is
            // added to item 1's requisition, which relies on it following item 1 in kSaidas.
            for (const Saida& x : kSaidas) {
                const int centro =
                    x.veiculo < 0 ? kCentroAlmoxarifado : kCentroAlmoxarifado + 1 + x.veiculo;
                const Value placa = x.veiculo < 0 ? Value() : Value(kVeiculos[x.veiculo].placa);
                // The office's two items go out on one requisition.
                if (x.veiculo >= 0 || x.item == 1)
                    cabecalho(fmt::format("{:05}", ++numero).c_str(), Date{2014, 5, x.dia},
                              Value(pedidos_[x.pedido]), centro, "S");
                item(x.item, x.i, false, centro, placa);
            }
        }
    }

    // May's trips of the vehicles held in May, three a vehicle per scale step.
    void viagens() {
        // Only the first five entries of kVeiculos. Each starts its odometer 8350 km above the
        // previous one.
        for (size_t v = 0; v < 5; ++v) {
            int64_t km = 12000 + static_cast<int64_t>(v) * 8350;
            for (int t = 0; t < 3 * scale_; ++t) {
                // Each trip covers 40 to 219 km, and the next one starts where it ended.
                const int64_t percurso = 40 + (t * 37 + static_cast<int>(v) * 11) % 180;
                // Vehicles entered in 2014 travel on days 21 to 28. The others travel on days 2 to
                // 28, since (t*3)%27 ranges from 0 to 26.
                const int d = kVeiculos[v].entrada.year == 2014 ? 21 + t % 8 : 2 + (t * 3) % 27;
                // Departures fall between 07:15 and 16:15.
                insert("PORTARIA", {"PLACA", "SAIDA", "KMINI", "KMFIM"},
                       {Value(kVeiculos[v].placa),
                        Value(Timestamp{Date{2014, 5, d}, Time{7 + t % 10, 15, 0, 0}}), Value(km),
                        Value(km + percurso)});
                km += percurso;
            }
        }
    }

    int scale_;
    // Filled by cadastros: the commitment and order number of the fuel order (0) and the office
    // order (1).
    std::array<int, 2> nempg_{};
    std::array<std::string, 2> pedidos_{};
};

}  // namespace

// At scale 1 the totals are 34700.00 for the opening stock, 17660.00 for purchases and 7920.00 for
// exits. A larger scale multiplies each, as estoque repeats every step.
EstoqueDemo estoqueDemo(int scale) {
    const int64_t s = std::max(1, scale);
    return {s * soma(kAbertura, [](const Item& i) { return i.centavos; }),
            s * soma(kCompras, [](const ItemPedido& c) { return c.i.centavos; }),
            s * soma(kSaidas, [](const Saida& x) { return x.i.centavos; })};
}

void generateMaterialVeiculo(fb::Transaction& tr, GeneratorStats& stats,
                             const GeneratorOptions& o) {
    MaterialVeiculo(tr, stats, o).run();
}

}  // namespace aplicmt::demo
