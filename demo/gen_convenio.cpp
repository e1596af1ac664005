/*
 * Creates the demo's covenants. It first writes the parties as suppliers with their certificates,
 * then finds the bank accounts of entities 1 and 4. It then writes CADCONV rows and their
 * amendments through two Inserters that exist only while run works, and finally records the
 * accountability of one paid commitment. The order matters: participantes sets the supplier codes
 * every covenant names, and contas sets the accounts that insere reads. The city hall's paving
 * covenant 9001 must already exist, because it is only updated here.
 */
#include "demo/gen_convenio.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "data/funcoes.h"
#include "data/validadores.h"
#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// Wraps a calendar date as a Value.
Value dia(int ano, int mes, int d) {
    return Value(Date{ano, mes, d});
}
// Takes whole reais, not centavos: reais(300) becomes Decimal{30000, 2}, i.e. 300.00.
Value reais(int64_t r) {
    return Value(Decimal{r * 100, 2});
}
// A share in whole percent with two decimals: percentual(20) is 20.00.
Value percentual(int p) {
    return Value(Decimal{p * 100, 2});
}

class Convenios {
  public:
    // A scale below 1 is treated as 1.
    Convenios(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o)
        : tr_(tr), stats_(stats), scale_(std::max(1, o.scale)) {}

    void run() {
        participantes();
        contas();
        // The column order must match the order of the Values in insere: 24 columns, with OBJETO
        // and ESPECIF both fed from objeto.
        convenio_ = std::make_unique<Inserter>(
            tr_, stats_, "CADCONV",
            std::initializer_list<std::string_view>{
                "CONVENIO",   "EMPRESA",  "NUMCONV",    "ANO",           "DTVENC",   "OBJETO",
                "DATA",       "TIPO",     "MODALIDADE", "TIPOFAVOREC",   "TIPOCONC", "PARTICFAVOR",
                "PARTICCONC", "CODIF",    "CODIF_CONC", "ESPECIF",       "DTPUB",    "VALOR",
                "NUMPARCELA", "TIPOPRES", "CONTA",      "LEGISLACAONUM", "NUMOBRA",  "FUNCAO"});
        // Column order as aditivo passes them; DTLAN and DTPUBL both get the launch date.
        aditivo_ = std::make_unique<Inserter>(tr_, stats_, "CADCONVADITAMENTO",
                                              std::initializer_list<std::string_view>{
                                                  "CONVENIO", "TERMO", "DTLAN", "DATAENCERRAMENTO",
                                                  "TIPOHIST", "VALOR", "DESCRICAO", "DTPUBL"});
        daPrefeitura();
        doFundo();
        maisConvenios();
        prestacao();
        // Both Inserters are released before run returns, the amendments' first.
        aditivo_.reset();
        convenio_.reset();
    }

  private:
    // A participant: its kind ("1 - Federal" ... "4 - Não Governamental"), its share, the
    // supplier.
    struct Parte {
        // A kind text, such as "3 - Municipal".
        const char* tipo;
        // Whole percent, written through percentual.
        int percentual;
        // The CODIF of the supplier row from participantes.
        int codif;
    };
    // Defaults apply unless a caller changes them: entity 1, 100000 reais, one instalment,
    // received, modality "1 - Convênio". lei, obra and funcao stay null unless set.
    struct Convenio {
        std::string codigo;
        int empresa = 1;
        std::string numero;  // "number/year"
        Value data, vencimento, publicacao;
        Parte favorecido, concedente;
        std::string objeto;
        int64_t valor = 100000;
        int parcelas = 1;
        const char* tipo = "1 - Recebido";
        Value modalidade = Value("1 - Convênio");
        Value lei, obra, funcao;
    };

    // Fills the fields every covenant here needs; callers then adjust valor, parcelas, lei, obra,
    // funcao and the others on the copy before insere.
    static Convenio novo(std::string codigo, int empresa, std::string numero, Value data,
                         Value vencimento, Value publicacao, Parte favorecido, Parte concedente,
                         std::string objeto) {
        Convenio c;
        c.codigo = std::move(codigo);
        c.empresa = empresa;
        c.numero = std::move(numero);
        c.data = std::move(data);
        c.vencimento = std::move(vencimento);
        c.publicacao = std::move(publicacao);
        c.favorecido = favorecido;
        c.concedente = concedente;
        c.objeto = std::move(objeto);
        return c;
    }

    // The year column is taken from the signing date. TIPOPRES is always "01 - Parcial".
    void insere(const Convenio& c) {
        const int ano = c.data.asDate().year;
        // Any entity other than 1 is looked up as the fund's account; with no account found, CONTA
        // is written as null.
        const std::string* conta = contaDe(c.empresa);
        (*convenio_)({Value(c.codigo),
                      Value(c.empresa),
                      Value(c.numero),
                      Value(ano),
                      c.vencimento,
                      Value(c.objeto),
                      c.data,
                      Value(c.tipo),
                      c.modalidade,
                      Value(c.favorecido.tipo),
                      Value(c.concedente.tipo),
                      percentual(c.favorecido.percentual),
                      percentual(c.concedente.percentual),
                      Value(c.favorecido.codif),
                      Value(c.concedente.codif),
                      Value(c.objeto),
                      c.publicacao,
                      reais(c.valor),
                      Value(c.parcelas),
                      Value("01 - Parcial"),
                      conta ? Value(*conta) : Value(),
                      c.lei,
                      c.obra,
                      c.funcao});
    }
    // valor is in whole reais. tipo may be a null Value, and several calls pass one.
    void aditivo(const std::string& convenio, const char* termo, Value lancado, Value fim,
                 Value tipo, int64_t valor, const char* descricao) {
        (*aditivo_)({Value(convenio), Value(termo), lancado, fim, tipo, reais(valor),
                     Value(descricao), lancado});
    }

    // The governments, the municipality and a charity, as the suppliers the covenants name;
    // the certificates of each, one of them long expired.
    void participantes() {
        // Supplier codes start after the highest existing one, but never below 70000. A maximum of
        // 120 gives 70000, and a maximum of 80000 gives 80001.
        const auto max = tr_.query("SELECT COALESCE(MAX(CODIF), 0) FROM DESFOR");
        codif_ = std::max<int>(70000, static_cast<int>(max.at(0)[0].asInt()) + 1);
        Inserter desfor(
            tr_, stats_, "DESFOR",
            {"CODIF", "NOME", "INSMF", "CODTIP", "TIPO_EMPRESA_TCE", "CEPCI", "UF", "DTCAD"});
        // Inserts one supplier under codif_ and returns that code before moving on, so the six
        // parties get consecutive codes.
        auto fornecedor = [&](const char* nome, const std::string& cnpj, const char* cidade,
                              const char* uf) {
            desfor({Value(codif_), Value(nome), Value(MascaraCnpjCpfCei(cnpj)), Value("01"),
                    Value(0), Value(cidade), Value(uf), dia(2009, 2, 10)});
            return codif_++;
        };
        // The municipality and its fund pass 14-digit numbers as they stand. The other four pass
        // 12 digits through withCnpjCheckDigits.
        uniao_ = fornecedor("Ministério das Cidades", withCnpjCheckDigits("053841170001"),
                            "Brasília", "DF");
        saude_ = fornecedor("Fundo Nacional de Saúde", withCnpjCheckDigits("004302140001"),
                            "Brasília", "DF");
        estado_ = fornecedor("Estado de Mato Grosso", withCnpjCheckDigits("035074180001"), "Cuiabá",
                             "MT");
        municipio_ = fornecedor("Município de Santa Aurora do Pantanal", "03746518000167",
                                "Santa Aurora do Pantanal", "MT");
        fundo_ = fornecedor("Fundo Municipal de Saúde de Santa Aurora do Pantanal",
                            "11273058000125", "Santa Aurora do Pantanal", "MT");
        entidade_ =
            fornecedor("Associação Pestalozzi de Santa Aurora", withCnpjCheckDigits("076543210001"),
                       "Santa Aurora do Pantanal", "MT");

        // Certificate codes continue from the highest CODCRC in DESFORCRC.
        const auto crc = tr_.query("SELECT COALESCE(MAX(CODCRC), 0) FROM DESFORCRC");
        int codcrc = static_cast<int>(crc.at(0)[0].asInt());
        Inserter certidao(
            tr_, stats_, "DESFORCRC",
            {"CODCRC", "CODIF", "DOCNUMCRC", "TIPOCERT_TCE", "DATAEMICRC", "DATAFIM"});
        // uniao_ is the first code handed out and codif_ is one past the last, so the loop covers
        // exactly the six parties. Each gets a CND valid from April to October 2014 and a CRF that
        // ended in February 2013, twelve rows in all.
        for (int codif = uniao_; codif < codif_; ++codif) {
            certidao({Value(++codcrc), Value(codif), Value(fmt::format("CND-{:05}/2014", codif)),
                      Value("1"), dia(2014, 4, 28), dia(2014, 10, 25)});
            certidao({Value(++codcrc), Value(codif), Value(fmt::format("CRF-{:05}/2013", codif)),
                      Value("3"), dia(2013, 1, 8), dia(2013, 2, 7)});
        }
    }

    // A bank account of each entity for the covenants' money: the first open one at a bank.
    void contas() {
        // For entities 1 and 4, the query takes the lowest CONTA that is still open. It skips
        // BALCO starting 3111 and bank 999. Without a match, the account is kept as an empty
        // string.
        for (int empresa : {1, 4}) {
            const auto r = tr_.query(
                "SELECT FIRST 1 CONTA FROM DESCON WHERE EMPRESA = ? AND BALCO NOT LIKE '3111%' "
                "AND DATA_ENCERRA IS NULL AND BANCO <> '999' ORDER BY CONTA",
                {Value(empresa)});
            (empresa == 1 ? contaPrefeitura_ : contaFundo_) = r.empty() ? "" : r[0][0].asString();
        }
    }

    // Turns an empty account into nullptr, which insere writes as null.
    const std::string* contaDe(int empresa) const {
        const std::string& c = empresa == 1 ? contaPrefeitura_ : contaFundo_;
        return c.empty() ? nullptr : &c;
    }

    // The UPDATE needs the row with CONVENIO '9001' to exist; otherwise it changes nothing. Unlike
    // insere, it passes contaPrefeitura_ as it stands. Shares are 20 municipal and 80 state, the
    // value is 1,200,000.00 in 4 instalments, and ESPECIF is copied from OBJETO.
    void daPrefeitura() {
        // The state's paving covenant the May commitments are paid under, until now only its
        // number: signed in 2013, due at the end of 2014.
        tr_.execute(
            "UPDATE CADCONV SET DATA = ?, TIPO = '1 - Recebido', MODALIDADE = '1 - Convênio', "
            "TIPOFAVOREC = '3 - Municipal', PARTICFAVOR = ?, CODIF = ?, TIPOCONC = '2 - "
            "Estadual', PARTICCONC = ?, CODIF_CONC = ?, ESPECIF = OBJETO, DTPUB = ?, VALOR = ?, "
            "NUMPARCELA = 4, TIPOPRES = '01 - Parcial', CONTA = ?, NUMOBRA = 9001, FUNCAO = '15' "
            "WHERE CONVENIO = '9001'",
            {dia(2013, 8, 1), percentual(20), Value(municipio_), percentual(80), Value(estado_),
             dia(2013, 8, 10), reais(1200000), Value(contaPrefeitura_)});

        // The health covenant of 2013 whose amendment of November 2013 runs into 2015; another
        // amendment adds money on the event date.
        Convenio saude =
            novo("9101", 1, "14/2013", dia(2013, 3, 11), dia(2014, 12, 31), dia(2013, 3, 20),
                 Parte{"3 - Municipal", 10, municipio_}, Parte{"1 - Federal", 90, saude_},
                 "Aquisição de equipamentos para as unidades básicas de saúde");
        // 800000 reais in two instalments: a 10/90 split with the federal health fund.
        saude.valor = 800000;
        saude.parcelas = 2;
        saude.lei = Value("1187-2013");
        saude.funcao = Value("10");
        insere(saude);
        // Two amendments. The first has a null kind and adds no money. The second adds 100000
        // reais on 15 May 2014, with both keeping the end date of 30 June 2015.
        aditivo("9101", "00003/13", dia(2013, 11, 5), dia(2015, 6, 30), Value(), 0,
                "Prorrogação do prazo de execução");
        aditivo("9101", "00012/14", dia(2014, 5, 15), dia(2015, 6, 30), Value(), 100000,
                "Acréscimo de valor para novos equipamentos");

        // The school transport covenant with the state, two amendments on the event date.
        Convenio transporte =
            novo("9103", 1, "8/2013", dia(2013, 6, 20), dia(2014, 6, 30), dia(2013, 6, 28),
                 Parte{"3 - Municipal", 30, municipio_}, Parte{"2 - Estadual", 70, estado_},
                 "Transporte escolar dos alunos da zona rural");
        transporte.valor = 350000;
        transporte.parcelas = 10;
        transporte.funcao = Value("12");
        insere(transporte);
        // Only the first amendment has a kind ("3 - Prazo"). The second has a null kind and adds
        // 50000 reais.
        aditivo("9103", "00010/14", dia(2014, 5, 15), dia(2014, 12, 31), Value("3 - Prazo"), 0,
                "Prorrogação até o fim do ano letivo");
        aditivo("9103", "00011/14", dia(2014, 5, 15), dia(2014, 12, 31), Value(), 50000,
                "Acréscimo de rotas e prorrogação");

        // Signed on the event date with the federal government (60) and the municipality (40),
        // under the law that authorised it.
        tr_.execute(
            "INSERT INTO TCEMT_LEI (EMPRESA, LEI_NUMERO, ESFERA, NATUREZA, DATAAPROVACAO, "
            "LEI_ALTERA, LEI_DATAPUBLICACAO, LEI_VEICCOMUNICACAO) VALUES (1, 1318, '3-Municipal', "
            "'03-Lei Ordinária', ?, 'N', ?, 'Diário Oficial dos Municípios de Mato "
            "Grosso')",
            {dia(2014, 4, 30), dia(2014, 5, 2)});
        // Its lei "1318-2014" points to the law 1318 inserted just above. The obra 9001 matches
        // the NUMOBRA given to covenant 9001.
        Convenio pavimentacao =
            novo("9102", 1, "22/2014", dia(2014, 5, 15), dia(2015, 12, 31), dia(2014, 5, 15),
                 Parte{"3 - Municipal", 40, municipio_}, Parte{"1 - Federal", 60, uniao_},
                 "Pavimentação asfáltica e drenagem do Bairro Jardim Paraíso");
        pavimentacao.valor = 500000;
        pavimentacao.parcelas = 3;
        pavimentacao.lei = Value("1318-2014");
        pavimentacao.obra = Value(9001);
        pavimentacao.funcao = Value("15");
        insere(pavimentacao);

        // A partnership with a charity: the municipality hands over the money (modality 2, no
        // instalments).
        Convenio parceria = novo("9104", 1, "23/2014", dia(2014, 5, 15), dia(2014, 12, 31),
                                 dia(2014, 5, 15), Parte{"4 - Não Governamental", 0, entidade_},
                                 Parte{"3 - Municipal", 100, municipio_},
                                 "Atendimento educacional especializado a pessoas com deficiência");
        // Here the municipality is the granting party with 100 percent, and the charity is the
        // favoured one with 0 percent. With parcelas 0, no instalments are written.
        parceria.valor = 120000;
        parceria.parcelas = 0;
        parceria.tipo = "4 - Concedido";
        parceria.modalidade = Value("2 - Termo de Parceria");
        parceria.funcao = Value("08");
        insere(parceria);
    }

    // The health fund's covenant of May: shares that add up to 90, no area, no modality.
    void doFundo() {
        // The shares are 30 and 60, and funcao is never set, so it stays null.
        Convenio reforma = novo("9201", 4, "3/2014", dia(2014, 5, 15), dia(2015, 5, 14),
                                dia(2014, 5, 16), Parte{"3 - Municipal", 30, fundo_},
                                Parte{"1 - Federal", 60, saude_}, "Reforma do Hospital Municipal");
        reforma.valor = 250000;
        reforma.parcelas = 5;
        // The modality default is cleared, so MODALIDADE is written as null.
        reforma.modalidade = Value();
        insere(reforma);
    }

    // The covenants that grow with the municipality: signed through 2013 and 2014, one in
    // five the health fund's, some with an amendment of 2014.
    void maisConvenios() {
        static constexpr const char* kObjetos[] = {
            "Construção de unidade básica de saúde", "Aquisição de ambulância",
            "Reforma de escola municipal",           "Construção de quadra poliesportiva",
            "Aquisição de máquinas agrícolas",       "Recuperação de estradas vicinais"};
        // Scale 1 gives 2 covenants; a larger scale gives 3 per unit, e.g. scale 2 gives 6.
        const int n = scale_ == 1 ? 2 : 3 * scale_;
        for (int i = 0; i < n; ++i) {
            // Every fifth covenant (i = 4, 9, …) belongs to entity 4, with the fund as the
            // municipal party.
            const int empresa = i % 5 == 4 ? 4 : 1;
            // Odd i are signed in 2014 and even i in 2013. The month advances every two covenants
            // and the day runs 1..27. For example, i = 3 gives 4 February 2014.
            const int ano = i % 2 ? 2014 : 2013;
            const int mes = 1 + (i / 2) % 12, d = 1 + i % 27;
            // The state grants whenever i is a multiple of 3, with 75 percent. Otherwise the
            // federal share cycles 50, 60, 70, 80 with i % 4, and the municipality takes the rest.
            const bool federal = i % 3 != 0;
            const int concedente = federal ? 50 + (i % 4) * 10 : 75;
            // The code is 10000+i and the covenant is due two years after signing. Publication is
            // four days later but at most on day 28, so it is a valid date in any month and never
            // before the signing.
            Convenio c =
                novo(std::to_string(10000 + i), empresa, fmt::format("{}/{}", 100 + i, ano),
                     dia(ano, mes, d), dia(ano + 2, mes, d), dia(ano, mes, std::min(28, d + 4)),
                     Parte{"3 - Municipal", 100 - concedente, empresa == 1 ? municipio_ : fundo_},
                     Parte{federal ? "1 - Federal" : "2 - Estadual", concedente,
                           federal ? uniao_ : estado_},
                     kObjetos[i % 6]);
            // The value runs from 100000 to 295000 reais, and the instalments run from 1 to 6.
            c.valor = 100000 + 5000 * (i % 40);
            c.parcelas = 1 + i % 6;
            c.funcao = Value("10");
            insere(c);
            // An amendment of 2014, after the signing.
            const int mesAditivo = std::max(ano == 2014 ? mes : 1, 1 + (i / 3) % 12);
            // Only i % 3 == 1 gets an amendment. i % 90000 keeps the term at five digits.
            if (i % 3 == 1)
                aditivo(c.codigo, fmt::format("{:05}/14", i % 90000).c_str(),
                        dia(2014, mesAditivo, 28), dia(ano + 3, 12, 31), Value(),
                        10000 * (1 + i % 5), "Acréscimo de valor e prorrogação");
        }
    }

    // The commitments paid under a covenant have their payment date; the one paid in May is
    // accounted for on the event date: the transfer's letter and a receipt whose source was
    // not typed.
    void prestacao() {
        // Gives each covenant commitment's sub-commitment without a payment date the latest date
        // of its payment orders. Where no order is linked, MAX yields null and DTPAG stays null.
        tr_.execute(
            "UPDATE DESSUB S SET S.DTPAG = (SELECT MAX(O.DTPAG) FROM SUBORD X INNER JOIN ORDPAG O "
            "ON O.ORDPG = X.ORDPG WHERE X.PKEMP = S.PKEMP AND X.NUMSUB = S.NUMSUB) WHERE "
            "S.DTPAG IS NULL AND EXISTS (SELECT 1 FROM DESPES D WHERE D.PKEMP = S.PKEMP AND "
            "D.CONVENIO IS NOT NULL)");
        // Ordered by payment date, so the accountability goes to the earliest paid sub-commitment.
        const auto pagas = tr_.query(
            "SELECT S.PKEMP, S.NUMSUB FROM DESSUB S INNER JOIN DESPES D ON D.PKEMP = S.PKEMP "
            "WHERE D.CONVENIO IS NOT NULL AND S.DTPAG IS NOT NULL ORDER BY S.DTPAG, S.PKEMP");
        // Without any paid covenant commitment, no accountability rows are written.
        if (pagas.empty()) return;
        Inserter prestacao(tr_, stats_, "DESPESPRESTACAO",
                           {"PRESTACAO", "PKEMP", "NUMSUB", "DTPRESTACAO"});
        Inserter documento(tr_, stats_, "DESPESPRESTACAODOC",
                           {"PRESTACAO", "ORIGEM", "DOCUM", "TOTAL"});
        // Accountability 1, dated 15 May 2014, has two documents. One is the letter with origin
        // "1" for 300.00; the other is a receipt for 50.00 whose origin is null.
        prestacao({Value(1), pagas[0][0], pagas[0][1], dia(2014, 5, 15)});
        documento({Value(1), Value("1"), Value("Of. 45/2014"), reais(300)});
        documento({Value(1), Value(), Value("Recibo 118"), reais(50)});
    }

    fb::Transaction& tr_;
    GeneratorStats& stats_;
    int scale_;
    // Created in run after participantes and contas, and reset at its end.
    std::unique_ptr<Inserter> convenio_, aditivo_;
    // The next free supplier code; after participantes it is one past the last party.
    int codif_ = 0;
    // The parties' supplier codes; they are 0 until participantes runs.
    int uniao_ = 0, saude_ = 0, estado_ = 0, municipio_ = 0, fundo_ = 0, entidade_ = 0;
    // Empty when contas found no account for the entity.
    std::string contaPrefeitura_, contaFundo_;
};

}  // namespace

void generateConvenios(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o) {
    Convenios(tr, stats, o).run();
}

}  // namespace aplicmt::demo
