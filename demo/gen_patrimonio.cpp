#include "demo/gen_patrimonio.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/funcoes.h"
#include "data/validadores.h"
#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

constexpr int kPrefeitura = 1;
// Ledger accounts of movable and immovable assets.
constexpr const char* kMovel = "331110101";
constexpr const char* kImovel = "331210101";

Value dia(int ano, int mes, int d) {
    return Value(Date{ano, mes, d});
}

Value reais(int64_t centavos) {
    return Value(Decimal{centavos, 2});
}

const std::array<std::string_view, 8> kMoveis = {
    "Mesa de escritório em MDF com gavetas", "Cadeira giratória com braços",
    "Armário de aço com duas portas",        "Computador desktop com monitor de 21 polegadas",
    "Impressora multifuncional laser",       "Projetor multimídia",
    "Ar-condicionado split de 12.000 BTU",   "Bebedouro industrial de aço inox"};
const std::array<std::string_view, 4> kImoveis = {
    "Terreno urbano no Bairro Centro", "Prédio da Escola Municipal Cândido Rondon",
    "Posto de Saúde do Bairro São Gonçalo", "Barracão da Garagem Municipal"};

class Patrimonio {
  public:
    Patrimonio(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o)
        : tr_(tr),
          stats_(stats),
          scale_(std::max(1, o.scale)),
          cad_(tr, stats, "PT_CADPAT",
               {"CODIGO_PAT",     "EMPRESA_PAT",        "CODIGO_GRU_PAT",  "CHAPA_PAT",
                "DISCR_PAT",      "PROPRI_PAT",         "DATAE_PAT",       "ORIG_PAT",
                "ORIGTIPO_PAT",   "BALCO_PAT",          "DTPAG_PAT",       "CODIGO_BAI_PAT",
                "OBS_PAT",        "CPFCNPJ_DOACAO_PAT", "NOME_DOACAO_PAT", "LEI_PAT",
                "DATA_LEI_PAT",   "DTPRAZOCOM_PAT",     "NEMPG_PAT",       "CODIGO_SET_PAT",
                "CODIGO_CAR_PAT", "CODIGO_FOR_PAT",     "NOTA_PAT"}),
          mov_(tr, stats, "PT_MOVBEM",
               {"CODIGO_PAT_MOV", "DATA_MOV", "TIPO_MOV", "VALOR_MOV", "CODIGO_BAI_MOV",
                "NUMLIC_MOV", "PROCLIC_MOV", "DOCUMENTO_MOV", "BOLETIM_OCORRENCIA_MOV",
                "PROC_ADM_MOV"}),
          empen_(tr, stats, "PT_CADPAT_EMPEN", {"CODIGO_PAT_PTE", "NEMPG_PTE", "ANOEMP_PTE"}),
          veiculo_(tr, stats, "VEICULO", {"PLACA", "CODIGO_BEM_PAR"}) {}

    void run() {
        tabelas();
        anteriores();
        maio();
        junho();
    }

  private:
    // An asset as the asset module keeps it; what a case does not fill stays null.
    struct Bem {
        const char* grupo;
        const char* conta;
        const char* origem;
        Date entrada;
        int setor;
        std::string descricao;
        int64_t centavos;
        Value local{}, nota{}, cpf{}, nome{}, obs{}, tipoComodato{}, lei{}, dataLei{}, prazo{},
            empenho{}, fornecedor{}, cartorio{}, baixa{}, tipoBaixa{};
    };

    // Sectors of three departments of the city hall, the disposal types with the court's
    // modality (a sinister loss not yet mapped), the laws of May's write-offs.
    void tabelas() {
        Inserter dep(tr_, stats_, "PT_CADPATD",
                     {"CODIGO_DES", "EMPRESA_DES", "NOME_DES", "ORGAO_DES", "UNIDADE_DES"});
        dep({Value(1), Value(kPrefeitura), Value("Secretaria Municipal de Administração"),
             Value("02"), Value("001")});
        dep({Value(2), Value(kPrefeitura), Value("Secretaria Municipal de Educação"), Value("04"),
             Value("001")});
        dep({Value(3), Value(kPrefeitura), Value("Secretaria Municipal de Obras e Serviços"),
             Value("05"), Value("001")});
        Inserter setor(tr_, stats_, "PT_CADPATS", {"CODIGO_SET", "CODIGO_DES_SET", "NOSET_SET"});
        setor({Value(1), Value(1), Value("Almoxarifado Central")});
        setor({Value(2), Value(2), Value("Escola Municipal Cândido Rondon")});
        setor({Value(3), Value(3), Value("Garagem Municipal")});
        Inserter tipo(tr_, stats_, "PT_CADBAI", {"CODIGO_BAI", "DESCRICAO_BAI", "CODIGO_TCE_BAI"});
        tipo({Value(1), Value("Venda em leilão"), Value(1)});
        tipo({Value(2), Value("Doação a outro órgão público"), Value(2)});
        tipo({Value(3), Value("Furto ou roubo"), Value(3)});
        tipo({Value(4), Value("Alienação de imóvel"), Value(4)});
        tipo({Value(6), Value("Transferência"), Value(6)});
        tipo({Value(9), Value("Perda por sinistro"), Value()});
        Inserter lei(tr_, stats_, "TCEMT_LEI",
                     {"EMPRESA", "LEI_NUMERO", "ESFERA", "NATUREZA", "DATAAPROVACAO", "LEI_ALTERA",
                      "LEI_DATAPUBLICACAO", "LEI_VEICCOMUNICACAO"});
        for (int numero : {kLeiMoveis, kLeiImovel})
            lei({Value(kPrefeitura), Value(numero), Value("3-Municipal"), Value("03-Lei Ordinária"),
                 dia(2014, 4, 8), Value("N"), dia(2014, 4, 9),
                 Value("Diário Oficial dos Municípios de Mato Grosso")});
        for (const fb::Row& r :
             tr_.query("SELECT FIRST 1 INSMF FROM DESFOR WHERE CODIF = 5 AND INSMF IS NOT NULL"))
            cnpjDoador_ = OnlyDigit(r[0].asString());
        // May's commitments of the city hall, for May's purchases.
        for (const fb::Row& r : tr_.query(
                 "SELECT D.NEMPG FROM DESPES D INNER JOIN DESDIS E ON E.FICHA = D.FICHA WHERE "
                 "E.EMPRESA = ? AND D.DATAE >= ? AND D.DATAE < ? AND D.VADEM > 0 AND D.TPEM <> "
                 "'EX' ORDER BY D.NEMPG",
                 {Value(kPrefeitura), dia(2014, 5, 1), dia(2014, 6, 1)}))
            empenhos_.push_back(static_cast<int>(r[0].asInt()));
    }

    int bem(const Bem& b) {
        const int codigo = ++codigo_;
        const std::string chapa = fmt::format("{:05}", ++chapas_[b.grupo]);
        cad_(
            {Value(codigo), Value(kPrefeitura), Value(b.grupo),  Value(chapa),   Value(b.descricao),
             b.local,       Value(b.entrada),   Value(b.origem), b.tipoComodato, Value(b.conta),
             b.baixa,       b.tipoBaixa,        b.obs,           b.cpf,          b.nome,
             b.lei,         b.dataLei,          b.prazo,         b.empenho,      Value(b.setor),
             b.cartorio,    b.fornecedor,       b.nota});
        mov_({Value(codigo), Value(b.entrada), Value("A"), reais(b.centavos), Value(), Value(),
              Value(), Value(), Value(), Value()});
        return codigo;
    }

    // A movable purchase: its supplier's invoice, a sector by turns.
    Bem compra(Date entrada, int i, int64_t centavos) {
        Bem b{i % 3 == 0 ? "02" : "01",
              kMovel,
              "C",
              entrada,
              1 + i % 3,
              std::string(kMoveis[size_t(i) % kMoveis.size()]),
              centavos};
        b.nota = Value(fmt::format("{:06}", 1200 + i));
        b.fornecedor = Value(1 + (i % 10) * 4 + 1);
        return b;
    }

    // A movable asset donated to the school by the donor of that tax number and name.
    void doacao(Date entrada, const char* descricao, int64_t centavos, const std::string& cpf,
                Value nome) {
        Bem b{"01", kMovel, "D", entrada, 2, descricao, centavos};
        b.cpf = Value(cpf);
        b.nome = std::move(nome);
        bem(b);
    }

    Bem imovel(const char* origem, Date entrada, int i, int64_t centavos) {
        Bem b{"10", kImovel, origem, entrada, 3, std::string(kImoveis[size_t(i) % 4]), centavos};
        b.local = Value(fmt::format("Rua São Benedito, {}, Centro", 100 + i));
        b.cartorio = Value(5);
        return b;
    }

    // A loan and its term: LEI_PAT holds the term's number and year, DATA_LEI_PAT its date.
    static void comodato(Bem& b, const char* tipo, int termo, Date assinado, Date prazo) {
        b.origem = "O";
        b.tipoComodato = Value(tipo);
        b.lei = Value(fmt::format("{:05}/{}", termo, assinado.year));
        b.dataLei = Value(assinado);
        b.prazo = Value(prazo);
    }

    // What the city hall held before 2014: the initial load's register and loans.
    void anteriores() {
        const int compras = 30 * scale_;
        for (int i = 0; i < compras; ++i) {
            Bem b = compra(Date{2006 + i % 8, 1 + i % 12, 1 + i % 27}, i,
                           int64_t(350 + (i * 137) % 4200) * 100);
            // A 2009 purchase typed without its invoice: a warning of the initial load.
            if (i == 3) {
                b.entrada = Date{2009, 8, 14};
                b.nota = Value();
            }
            // Sold at auction in May: the procurement of the sale and its buyer.
            if (i == 0) vendido_ = b;
            // Given away in May to a receiver typed without a tax number.
            if (i == 1) doado_ = b;
            // Stolen in May: the police report and the administrative proceeding.
            if (i == 2) furtado_ = b;
            if (i >= 3) bem(b);
        }
        // One bought before the invoice was required, without it.
        Bem antigo = compra(Date{2005, 11, 20}, 5, 180000);
        antigo.nota = Value();
        bem(antigo);
        // Donated: the donor's name typed, and one only by a supplier's tax number.
        doacao(Date{2011, 6, 10}, "Geladeira doméstica de 300 litros", 120000,
               withCpfCheckDigits("318405762"), "Benedito Nóbrega Falcão");
        if (!cnpjDoador_.empty())
            doacao(Date{2012, 9, 3}, "Computadores doados (lote)", 640000, cnpjDoador_, Value());
        // Found in the balance of 2010.
        bem({"01", kMovel, "P", Date{2010, 12, 31}, 1, "Arquivo deslizante de aço", 310000});
        // A vehicle lent to the state's police in 2012, and a machine received from the state.
        Bem cedido{"03", kMovel, "O", Date{2011, 4, 12}, 3, "Veículo utilitário 1.0 flex", 3890000};
        cedido.nota = Value("008812");
        comodato(cedido, "CEDIDO", 8, Date{2012, 3, 15}, Date{2016, 3, 15});
        placa(bem(cedido), "NPA-4512");
        Bem recebido{
            "03",    kMovel, "O", Date{2012, 5, 2}, 3, "Retroescavadeira recebida do Estado",
            21000000};
        comodato(recebido, "RECEBIDO", 9, Date{2012, 5, 2}, Date{2017, 5, 2});
        placa(bem(recebido), "NPB-0731");

        // Immovable: bought, found in the balance with the reason, one typed without its
        // location (a warning of the initial load), one lent and one received.
        const int imoveis = 3 * scale_;
        for (int i = 0; i < imoveis; ++i)
            bem(imovel("C", Date{2007 + i % 6, 3 + i % 9, 10}, i, int64_t(90000 + i * 7500) * 100));
        Bem balanco = imovel("I", Date{2009, 12, 31}, 0, 42000000);
        balanco.obs = Value("Terreno encontrado no levantamento patrimonial de 2009");
        bem(balanco);
        Bem semLocal = imovel("C", Date{2013, 2, 20}, 1, 15500000);
        semLocal.local = Value();
        bem(semLocal);
        // Sold in May after the auction.
        alienado_ = imovel("C", Date{2008, 7, 1}, 3, 8500000);
        Bem imovelCedido = imovel("O", Date{2010, 2, 1}, 2, 26000000);
        comodato(imovelCedido, "CEDIDO", 10, Date{2012, 8, 20}, Date{2022, 8, 20});
        bem(imovelCedido);
        Bem imovelRecebido = imovel("O", Date{2013, 1, 15}, 3, 18000000);
        comodato(imovelRecebido, "RECEBIDO", 11, Date{2013, 1, 15}, Date{2018, 1, 15});
        bem(imovelRecebido);
    }

    // May 2014: purchases with their commitments, a donation, a balance incorporation, loans
    // and the month's write-offs.
    void maio() {
        const int compras = 5 * scale_;
        for (int i = 0; i < compras; ++i) {
            Bem b =
                compra(Date{2014, 5, 2 + i % 26}, 100 + i, int64_t(900 + (i * 211) % 3100) * 100);
            if (!empenhos_.empty()) {
                const int nempg = empenhos_[size_t(i) % empenhos_.size()];
                b.empenho = Value(nempg);
                empen_({Value(bem(b)), Value(nempg), Value(2014)});
            } else {
                bem(b);
            }
        }
        doacao(Date{2014, 5, 19}, "Estante de aço para biblioteca", 98000,
               withCpfCheckDigits("627153840"), "Célia Guimarães Assunção");
        bem({"01", kMovel, "I", Date{2014, 5, 30}, 1, "Mesa de reunião encontrada no inventário",
             75000});
        Bem cedido{"02",  kMovel, "O", Date{2014, 5, 12}, 1, "Notebook cedido ao Conselho Tutelar",
                   329000};
        cedido.nota = Value("004417");
        comodato(cedido, "CEDIDO", 4, Date{2014, 5, 12}, Date{2015, 5, 12});
        bem(cedido);
        Bem recebido{"01",   kMovel, "O", Date{2014, 5, 20}, 2, "Carteiras escolares recebidas",
                     1250000};
        comodato(recebido, "RECEBIDO", 5, Date{2014, 5, 20}, Date{2016, 5, 20});
        bem(recebido);
        Bem imovelComprado = imovel("C", Date{2014, 5, 16}, 0, 18500000);
        if (!empenhos_.empty()) imovelComprado.empenho = Value(empenhos_.front());
        bem(imovelComprado);
        Bem imovelCedido = imovel("O", Date{2014, 5, 6}, 2, 9800000);
        comodato(imovelCedido, "CEDIDO", 6, Date{2014, 5, 6}, Date{2019, 5, 6});
        bem(imovelCedido);

        // The write-offs of May, under the laws of April.
        const auto baixa = [&](Bem b, int tipo, Date quando, int64_t centavos, int lei,
                               Value proclic, Value boletim, Value processo) {
            b.baixa = Value(quando);
            b.tipoBaixa = Value(tipo);
            const int codigo = bem(b);
            mov_({Value(codigo), Value(quando), Value("B"), reais(-centavos), Value(tipo), proclic,
                  proclic, Value(std::to_string(lei)), boletim, processo});
        };
        // The auction was the demo's procurement 000012 of 2014; the buyer is supplier 2.
        vendido_.fornecedor = Value(2);
        baixa(vendido_, 1, Date{2014, 5, 21}, 60000, kLeiMoveis, Value("000012"), Value(), Value());
        doado_.fornecedor = Value(13);
        baixa(doado_, 2, Date{2014, 5, 22}, 45000, kLeiMoveis, Value(), Value(), Value());
        baixa(furtado_, 3, Date{2014, 5, 8}, 120000, kLeiMoveis, Value(), Value("BO 1873/2014"),
              Value("PA 22/2014"));
        baixa(alienado_, 4, Date{2014, 5, 27}, 8500000, kLeiImovel, Value("000012"), Value(),
              Value());
    }

    // June's faults: a write-off of a disposal type not mapped to the court's modality, a
    // loan whose kind was not typed, a donation without its donor.
    void junho() {
        Bem perdido = compra(Date{2012, 10, 5}, 900, 210000);
        perdido.baixa = dia(2014, 6, 11);
        perdido.tipoBaixa = Value(9);
        const int codigo = bem(perdido);
        mov_({Value(codigo), dia(2014, 6, 11), Value("B"), reais(-210000), Value(9), Value(),
              Value(), Value(std::to_string(kLeiMoveis)), Value(), Value()});
        Bem semTipo{"01", kMovel, "O", Date{2014, 6, 9}, 1, "Freezer horizontal", 260000};
        semTipo.nota = Value("005530");
        comodato(semTipo, "CEDIDO", 7, Date{2014, 6, 9}, Date{2015, 6, 9});
        semTipo.tipoComodato = Value();
        bem(semTipo);
        bem({"01", kMovel, "D", Date{2014, 6, 17}, 2, "Fogão industrial de seis bocas", 185000});
    }

    void placa(int codigo, const char* placa) { veiculo_({Value(placa), Value(codigo)}); }

    static constexpr int kLeiMoveis = 1451;
    static constexpr int kLeiImovel = 1452;

    fb::Transaction& tr_;
    GeneratorStats& stats_;
    int scale_;
    Inserter cad_, mov_, empen_, veiculo_;
    int codigo_ = 0;
    std::map<std::string, int> chapas_;
    std::string cnpjDoador_;
    std::vector<int> empenhos_;
    Bem vendido_{}, doado_{}, furtado_{}, alienado_{};
};

}  // namespace

void generatePatrimonio(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o) {
    Patrimonio(tr, stats, o).run();
}

}  // namespace aplicmt::demo
