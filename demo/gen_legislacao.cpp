#include "demo/gen_legislacao.h"

#include <string>

#include "data/funcoes.h"
#include "data/validadores.h"
#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

constexpr int kPrefeitura = 1;
constexpr const char* kDiario = "Diário Oficial dos Municípios de Mato Grosso";
constexpr const char* kOrdinaria = "03-Lei Ordinária";

Value data(int y, int m, int d) {
    return Value(Date{y, m, d});
}

// A formatted CPF from its first nine digits; `errado` spoils the last check digit.
std::string cpf(const char* base, bool errado = false) {
    std::string numero = withCpfCheckDigits(base);
    if (errado) numero.back() = static_cast<char>('0' + (numero.back() - '0' + 1) % 10);
    return MascaraCnpjCpfCei(numero);
}

struct Lei {
    int numero;
    const char* esfera;
    const char* natureza;
    Value aprovada;
    Value publicada;
    const char* veiculo;
    Value cadastrada;
    int altera = 0;  // the law it alters or revokes
    const char* tipoAltera = nullptr;
};

struct Responsavel {
    const char* matricula;
    const char* nome;
    const char* rg;
    const char* conjuge;  // married when not null
    const char* celular;
    const char* crc;
    std::string cpf;
    const char* tipo;  // "1 - SERVIDOR" or "2 - NÃO SERVIDOR"
};

struct Periodo {
    const char* matricula;
    const char* tipoResp;
    const char* tipoAtiv;
    Value data;
    const char* orgao;
    const char* ordenador;
};

class Legislacao : RowWriter {
  public:
    using RowWriter::RowWriter;

    void run() {
        laws();
        decrees();
        officials();
        report();
    }

  private:
    void laws() {
        // The register dates a law the day it is typed; the demo's laws were typed when
        // published, and the budget, guideline and plan laws of 2014 in January.
        tr_.execute(
            "UPDATE TCEMT_LEI SET DATACADASTRO = COALESCE(LEI_DATAPUBLICACAO, DATAAPROVACAO)");
        tr_.execute(
            "UPDATE TCEMT_LEI SET DATACADASTRO = CASE LEI_NUMERO WHEN 1290 THEN DATE "
            "'2014-01-06' WHEN 1230 THEN DATE '2014-01-07' ELSE DATE '2014-01-08' END WHERE "
            "EMPRESA = ? AND LEI_NUMERO IN (1230, 1245, 1290)",
            {Value(kPrefeitura)});

        const Lei leis[] = {
            // The procurement law of the Union: number, sphere and flag only in the files.
            {8666, "1-Federal", kOrdinaria, data(1993, 6, 21), data(1993, 6, 22),
             "Diário Oficial da União", data(2009, 2, 2)},
            // A law of 2008 revoked in 2012; a law of 2010 altered in May 2014.
            {1050, "3-Municipal", kOrdinaria, data(2008, 3, 14), data(2008, 3, 17), kDiario,
             data(2008, 3, 17)},
            {1120, "3-Municipal", kOrdinaria, data(2010, 11, 5), data(2010, 11, 8), kDiario,
             data(2010, 11, 8)},
            {1180, "3-Municipal", kOrdinaria, data(2012, 4, 10), data(2012, 4, 11), kDiario,
             data(2012, 4, 11), 1050, "1-Revogada"},
            // The officials' subsidies.
            {1201, "3-Municipal", kOrdinaria, data(2012, 7, 10), data(2012, 7, 12), kDiario,
             data(2012, 7, 12)},
            // An amendment of the guideline law, typed in 2013.
            {1260, "3-Municipal", "06-Lei de Diretrizes Orçamentá", data(2013, 11, 20),
             data(2013, 11, 21), kDiario, data(2013, 11, 21), 1230, "2-Alterada"},
            // The special credit of December 2013, reopened in January.
            {1275, "3-Municipal", kOrdinaria, data(2013, 12, 2), data(2013, 12, 3), kDiario,
             data(2013, 12, 3)},
            {1320, "3-Municipal", kOrdinaria, data(2014, 5, 22), data(2014, 5, 23), kDiario,
             data(2014, 5, 23), 1120, "2-Alterada"},
            // June: a municipal law typed without its publication.
            {1330, "3-Municipal", kOrdinaria, data(2014, 6, 10), Value(), kDiario,
             data(2014, 6, 11)},
        };
        for (const Lei& l : leis)
            insert("TCEMT_LEI",
                   {"EMPRESA", "LEI_NUMERO", "ESFERA", "NATUREZA", "DATAAPROVACAO", "LEI_ALTERA",
                    "LEI_NUMEROALT", "LEI_TIPOALTERA", "LEI_DATAPUBLICACAO", "LEI_VEICCOMUNICACAO",
                    "DATACADASTRO"},
                   {Value(kPrefeitura), Value(l.numero), Value(l.esfera), Value(l.natureza),
                    l.aprovada, Value(l.altera ? "S" : "N"), l.altera ? Value(l.altera) : Value(),
                    l.tipoAltera ? Value(l.tipoAltera) : Value(), l.publicada, Value(l.veiculo),
                    l.cadastrada});
    }

    void decrees() {
        tr_.execute("UPDATE PARAMORC SET LOCAL_PUBLICACAO = ?", {Value(kDiario)});
        const int64_t ficha =
            one("SELECT MIN(FICHA) FROM DESDIS WHERE EMPRESA = ? AND EXTRA = 'N' AND DOTAC > 0",
                {Value(kPrefeitura)});
        int64_t nlanc = one("SELECT MAX(NLANC) FROM DESALD") + 1;
        struct Decreto {
            int numero;
            Value data;
            const char* lei;
            Value dataLei;
            Value lancado;
            int64_t centavos;
            const char* tipo;
            const char* recurso;
        };
        const Decreto decretos[] = {
            // A special credit opened in December 2013, its balance reopened in 2014.
            {488, data(2013, 12, 16), "1275", data(2013, 12, 2),
             Value(Timestamp{Date{2014, 1, 15}, Time{9, 0, 0, 0}}), 12000000, "2 - Especial",
             "1 - Superávit"},
            // May: a supplement under a law the register does not hold.
            {530, dia(26), "1299", dia(23),
             Value(Timestamp{Date{2014, 5, 26}, Time{9, 0, 0, 0}}), 5000000, "1 - Suplementar",
             "2 - Excesso"},
        };
        for (const Decreto& d : decretos) {
            insert("CADDECRETO", {"DECRETO", "DTLAN", "LEI", "DTLEI"},
                   {Value(d.numero), d.data, Value(d.lei), d.dataLei});
            insert("DESALD",
                   {"NLANC", "FICHA", "DECRETO", "IE", "VALOR", "DTLAN", "TIPO_MS", "TIPO_RECURSO"},
                   {Value(nlanc++), Value(ficha), Value(d.numero), Value(1), reais(d.centavos),
                    d.lancado, Value(d.tipo), Value(d.recurso)});
        }
    }

    void officials() {
        const Responsavel responsaveis[] = {
            {"0877", "MARIA APARECIDA SOUZA", "204518736/SSP-MT", nullptr, "(65)9912-3344",
             "MT-012345/O-8", cpf("302718465"), "1 - SERVIDOR"},
            {"1021", "ANA PAULA FERREIRA", "318204577/SSP-MT", "JOSÉ CARLOS FERREIRA",
             "(65)9921-4455", "MT-019876/O-2", cpf("418205936"), "1 - SERVIDOR"},
            {"1034", "CARLOS EDUARDO LIMA", "127834560/SSP-MT", nullptr, "(65)9933-5566", "",
             cpf("527146380"), "1 - SERVIDOR"},
            {"1047", "LUCIANA MARTINS ROCHA", "229415783/SSP-MT", nullptr, "(65)9944-6677", "",
             cpf("613827450"), "1 - SERVIDOR"},
            // Not a servant: known by the CPF.
            {"EXT01", "ROBERTO ALVES DE CAMPOS", "301927456/SSP-MT", "HELENA DE CAMPOS",
             "(65)9955-7788", "", cpf("523816947"), "2 - NÃO SERVIDOR"},
            // June's faults: an RG of 15 characters, no mobile phone, an accountant without
            // CRC, a CPF whose check digit is wrong.
            {"2001", "PAULO HENRIQUE DIAS", "12345678/SSP-MT", nullptr, "(65)9966-8899", "",
             cpf("714253698"), "1 - SERVIDOR"},
            {"2002", "SANDRA REGINA COSTA", "402817365/SSP-MT", nullptr, "", "", cpf("815364729"),
             "1 - SERVIDOR"},
            {"2003", "MARCOS VINICIUS PRADO", "503928146/SSP-MT", nullptr, "(65)9977-9900", "",
             cpf("916475830"), "1 - SERVIDOR"},
            {"EXT02", "RENATA OLIVEIRA SANTOS", "604139257/SSP-MT", nullptr, "(65)9988-0011", "",
             cpf("127586941", true), "2 - NÃO SERVIDOR"},
        };
        for (const Responsavel& r : responsaveis)
            insert("TCEMT_RESP",
                   {"PESS_MATRICULA", "NOME", "RG", "CASADO", "CONJUGUE", "CPFCONJUGUE", "NOMEPAI",
                    "NOMEMAE", "ENDERECO", "COMPLEMENTO", "BAIRRO", "CEP", "FONE", "CELULAR",
                    "EMAIL", "CRC", "CPF", "TIPO"},
                   {Value(r.matricula), Value(r.nome), Value(r.rg),
                    Value(r.conjuge ? "SIM" : "NÃO"), r.conjuge ? Value(r.conjuge) : Value(),
                    r.conjuge ? Value(cpf("639184275")) : Value(), Value("ANTÔNIO DA SILVA"),
                    Value("MARIA DAS GRAÇAS DA SILVA"), Value("Rua das Palmeiras, 120"),
                    Value("Casa"), Value("Centro"), Value("78590-000"), Value("(65)3321-4455"),
                    Value(r.celular), Value("responsavel@santaaurora.mt.gov.br"), Value(r.crc),
                    Value(r.cpf), Value(r.tipo)});

        const Periodo periodos[] = {
            // The accountant of the last years leaves on 2 May, the new one starts on the 5th.
            {"0877", "06", "1", data(2009, 1, 5), "03", "NÃO"},
            {"0877", "06", "2", dia(2), "03", "NÃO"},
            {"1021", "06", "1", dia(5), "03", "NÃO"},
            // The secretary of finance who authorises expenditure, and the internal controller.
            {"1034", "18", "1", dia(5), "03", "SIM"},
            {"1047", "14", "1", dia(12), "02", "NÃO"},
            // The deputy mayor in office, who declares his assets.
            {"EXT01", "03", "1", dia(15), "01", "NÃO"},
            {"2001", "10", "1", dia(2, 6), "02", "NÃO"},
            {"2002", "10", "1", dia(2, 6), "04", "NÃO"},
            {"2003", "06", "1", dia(2, 6), "03", "NÃO"},
            {"EXT02", "04", "1", dia(2, 6), "01", "NÃO"},
        };
        for (const Periodo& p : periodos)
            insert("TCEMT_RESPATIV",
                   {"CODIGO", "PESS_MATRICULA", "TIPO_RESP", "TIPO_ATIV", "DATA_REF", "ORG_CODIGO",
                    "ORDENADOR"},
                   {Value(0), Value(p.matricula), Value(p.tipoResp), Value(p.tipoAtiv), p.data,
                    Value(p.orgao), Value(p.ordenador)});

        const int64_t ativ =
            one("SELECT MAX(CODIGO) FROM TCEMT_RESPATIV WHERE PESS_MATRICULA = 'EXT01' AND "
                "TIPO_ATIV = '1'");
        const int64_t vendedor = one("SELECT MIN(CODIF) FROM DESFOR WHERE INSMF IS NOT NULL");
        struct Bem {
            int tipo;
            const char* complemento;
            const char* registro;
            Value aquisicao;
            int64_t centavos;
        };
        for (const Bem& b :
             {Bem{1, "Casa residencial de alvenaria, 180 m², Bairro Centro", "MAT-10.482",
                  data(2008, 9, 12), 32000000},
              Bem{4, "Automóvel de passeio, ano 2012", "", data(2012, 3, 2), 4800000}})
            insert("TCEMT_RESPBEM",
                   {"CODIGO", "CODATIV", "DATA_DECL", "TIPO_BEM", "COMPL_BEM", "REG_CARTORIO",
                    "CARTORIO", "ENDERECO", "DTAQUISICAO", "CODIF", "VALOR"},
                   {Value(0), Value(ativ), dia(15), Value(b.tipo), Value(b.complemento),
                    Value(b.registro), Value(*b.registro ? "1º Ofício de Registro de Imóveis" : ""),
                    Value(*b.registro ? "Av. Getúlio Vargas, 300" : ""), b.aquisicao,
                    Value(vendedor), reais(b.centavos)});

        // The subsidies of the mayor and the deputy: the initial load's and the revision of
        // May, under the law that fixes them.
        struct Subsidio {
            const char* mes;
            const char* tipo;
            Value vigencia;
            int64_t centavos;
        };
        for (const Subsidio& s : {Subsidio{"99", "03", data(2013, 1, 1), 1800000},
                                  Subsidio{"99", "04", data(2013, 1, 1), 900000},
                                  Subsidio{"05", "03", dia(1), 1908000}})
            insert("TCEMT_REMRESP",
                   {"CODIGO", "MES", "ANO", "LEI", "DTLEI", "EMPRESA", "TIPO", "DTVIG", "VALOR"},
                   {Value(0), Value(s.mes), Value("2014"), Value("1201"), data(2012, 7, 10),
                    Value(kPrefeitura), Value(s.tipo), s.vigencia, reais(s.centavos)});
    }
};

}  // namespace

void generateLegislacao(fb::Transaction& tr, GeneratorStats& stats) {
    Legislacao(tr, stats).run();
}

}  // namespace aplicmt::demo
