#include "demo/gen_contrato.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/funcoes.h"
#include "data/validadores.h"
#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// The follow-up report's PDF in the data folder's NOTAS.
constexpr std::string_view kRelatorioPdf = "CONTAC_2014050001.PDF";

Value dia(int ano, int mes, int d) {
    return Value(Date{ano, mes, d});
}
Value maio15() {
    return dia(2014, 5, 15);
}
Value reais(int64_t centavos) {
    return Value(Decimal{centavos, 2});
}

struct Contrato {
    const char* codigo;  // "NNNN/YY"
    int empresa;
    int ano;
    const char* tipo;  // TIPOCO
    Value assinatura, fim;
    const char* objeto;
    int fornecedor;
    Value fiscal;  // CPFLEG
    Value publicacao, veiculo;
};

class Contratos {
  public:
    Contratos(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o)
        : tr_(tr),
          stats_(stats),
          scale_(std::max(1, o.scale)),
          contrato_(tr, stats, "CONTRATOS",
                    {"CODIGO", "EMPRESA", "ANO", "TIPOCO", "DTASSI", "VIGENI", "VIGENF", "OBJETO",
                     "OBJETI", "RESPON", "CPFLEG", "VALCON", "CODIF", "DTPUBL", "VEICPUB"}),
          aditivo_(tr, stats, "CONTRATOSADITAMENTO",
                   {"CONTRATO", "TERMO", "DESCRICAO", "DTLAN", "DATAENCERRAMENTO", "TIPOHIST",
                    "DATAINSC", "DTPUBLICACAO"}),
          apostila_(tr, stats, "CONTRATOSAPOSTILAMENTO", {"CONTRATO", "TERMO", "DTLAN", "VALOR"}),
          dotacao_(tr, stats, "CONTRATOS_DOTACAO",
                   {"CONTRATO", "FICHA", "CODLO", "CFPRO", "CATEC", "VALOR"}) {}

    void run() {
        linhasOrcamentarias();
        anteriores();
        deMaio();
        rotina();
        doFundoDeSaude();
    }

  private:
    struct Linha {
        int ficha;
        std::string codlo, cfpro, catec;
    };

    // The city hall's budget lines, with the codes a contract's budget line is typed with:
    // CODLO "EEOOUU", CFPRO "FF.SSS.PPPP.AAAA", CATEC "C.N.MM.EE.SS".
    void linhasOrcamentarias() {
        for (const fb::Row& r : tr_.query(
                 "SELECT FIRST 6 FICHA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
                 "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO FROM DESDIS WHERE EMPRESA = 1 AND EXTRA "
                 "= 'N' AND SUBSTRING(CATEGORIA FROM 1 FOR 1) = '3' ORDER BY FICHA"))
            linhas_.push_back(
                {static_cast<int>(r[0].asInt()),
                 "01" + StrZero(2, r[1].asString()) + Right(StrZero(3, r[2].asString()), 2),
                 StrZero(2, r[3].asString()) + "." + StrZero(3, r[4].asString()) + "." +
                     StrZero(4, r[5].asString()) + "." + StrZero(4, r[6].asString()),
                 Left(r[7].asString(), 1) + "." + Left(r[8].asString(), 1) + "." +
                     StrZero(2, r[9].asString()) + "." + StrZero(2, r[10].asString()) + ".00"});
    }

    void contrato(const Contrato& c) {
        const std::string objeto = c.objeto;
        contrato_({Value(c.codigo), Value(c.empresa), Value(c.ano), Value(c.tipo), c.assinatura,
                   c.assinatura, c.fim, Value(objeto), Value(objeto),
                   Value("Procuradoria Geral do Município"), c.fiscal,
                   reais(int64_t(1800000 + 37000 * (c.fornecedor % 50)) * 10), Value(c.fornecedor),
                   c.publicacao, c.veiculo});
    }
    void dotacao(const char* codigo, size_t n, int64_t centavos) {
        if (linhas_.empty()) return;
        const Linha& l = linhas_[n % linhas_.size()];
        dotacao_({Value(codigo), Value(l.ficha), Value(l.codlo), Value(l.cfpro), Value(l.catec),
                  reais(centavos)});
    }
    // The next free code of the suppliers' certificates (other families add theirs too).
    int proximaCertidao() {
        if (!codcrc_)
            codcrc_ = static_cast<int>(
                tr_.query("SELECT COALESCE(MAX(CODCRC), 0) FROM DESFORCRC").at(0)[0].asInt());
        return ++codcrc_;
    }
    static Value fiscal() { return Value(MascaraCnpjCpfCei(withCpfCheckDigits("418205937"))); }
    static Value diario() { return Value("Diário Oficial dos Municípios de Mato Grosso"); }

    // Signed before 2014 and valid in it: the initial load's contracts, with apostilles and
    // budget lines; the first has an amendment launched in March, closing in June and
    // inscribed and published on 15 May.
    void anteriores() {
        contrato({"0001/13", 1, 2013, "01", dia(2013, 3, 1), dia(2015, 2, 28),
                  "Prestação de serviços de limpeza urbana", 5, fiscal(), dia(2013, 3, 4),
                  diario()});
        aditivo_({Value("0001/13"), Value("00001/14"), Value("Prorrogação de prazo"),
                  dia(2014, 3, 10), dia(2014, 6, 30), Value("3 - Prazo"), maio15(), maio15()});
        apostila_({Value("0001/13"), Value("00001/13"), dia(2013, 9, 10), reais(1250000)});
        dotacao("0001/13", 0, 24000000);
        contrato({"0045/12", 1, 2012, "03", dia(2012, 8, 1), dia(2014, 12, 31),
                  "Locação de máquinas para a manutenção de estradas vicinais", 17, fiscal(),
                  dia(2012, 8, 3), diario()});
        apostila_({Value("0045/12"), Value("00003/13"), dia(2013, 6, 1), reais(830000)});
        dotacao("0045/12", 1, 9600000);
    }

    // The events of 15 May 2014.
    void deMaio() {
        // From the homologated pregão (procurement 1): its number and modality come from it,
        // and the legal opinion a lawyer signed names the legal responsible.
        tr_.execute(
            "UPDATE CADLIC SET PARECERRESP = ?, PARECERRESPTPDOC = ?, PARECERRESPDOC = ? WHERE "
            "NUMLIC = ?",
            {Value("Helena Prado Barbosa"), Value("O"), Value("OAB/MT 8.421"), Value(1)});
        Inserter cadlicitacao(tr_, stats_, "CADLICITACAO", {"NLICITACAO", "NUMLIC", "LICITACAO"});
        cadlicitacao({Value(2101), Value(1), Value("000012/2014")});
        contrato({"0012/14", 1, 2014, "01", maio15(), dia(2014, 12, 31),
                  "Fornecimento de gêneros alimentícios para a merenda escolar", 6, fiscal(),
                  maio15(), diario()});
        tr_.execute(
            "UPDATE CONTRATOS SET NUMLIC = ?, PROCLIC = ?, NUMLICMOD = ?, MODALI = ? WHERE CODIGO "
            "= ?",
            {Value(2101), Value("000012/14"), Value("0001214"), Value("PREGÃO PRESENCIAL"),
             Value("0012/14")});
        dotacao("0012/14", 2, 18500000);
        apostila_({Value("0012/14"), Value("00002/14"), maio15(), reais(250000)});
        // The supplier's registration certificate issued that day.
        Inserter certidao(
            tr_, stats_, "DESFORCRC",
            {"CODCRC", "CODIF", "DOCNUMCRC", "TIPOCERT_TCE", "DATAEMICRC", "DATAFIM"});
        certidao({Value(proximaCertidao()), Value(6), Value("000123/2014"), Value("01"), maio15(),
                  dia(2014, 11, 15)});
        // Carrying out the state covenant; typed with a type the court does not have, which
        // the run's repair turns into 06.
        contrato({"0013/14", 1, 2014, "25", maio15(), dia(2015, 5, 14),
                  "Execução da pavimentação urbana conveniada com o Estado", 9, fiscal(), maio15(),
                  diario()});
        tr_.execute("UPDATE CONTRATOS SET FLEGAL = ? WHERE CODIGO = ?",
                    {Value("DISPENSA - Art. 24, XIII"), Value("0013/14")});
        tr_.execute("UPDATE CADCONV SET NUMERO = ? WHERE CONVENIO = ?",
                    {Value("0013/14"), Value("9001")});
        dotacao("0013/14", 3, 42000000);
        // An annulment and a stoppage with its deadline.
        contrato({"0014/14", 1, 2014, "01", dia(2014, 2, 10), dia(2014, 12, 31),
                  "Manutenção preventiva da frota municipal", 11, fiscal(), dia(2014, 2, 12),
                  diario()});
        contrato({"0015/14", 1, 2014, "05", dia(2014, 3, 3), dia(2014, 10, 31),
                  "Reforma da Unidade Básica de Saúde do Jardim Vitória", 15, fiscal(),
                  dia(2014, 3, 5), diario()});
        const std::string anula =
            "UPDATE CONTRATOS SET DTANULA = ?, TIPOANU = ?, MOTIANU = ?, DTPUBANU = ? WHERE "
            "CODIGO = ?";
        tr_.execute(anula, {maio15(), Value("1"), Value("Rescisão amigável entre as partes"),
                            dia(2014, 5, 20), Value("0014/14")});
        tr_.execute(anula, {maio15(), Value("3"), Value("Paralisação para readequação do projeto"),
                            dia(2014, 7, 15), Value("0015/14")});
        // The follow-up report of the pregão's contract, its PDF in NOTAS.
        Inserter acompanhamento(tr_, stats_, "CONTRATOSACOMPANHAMENTO",
                                {"CONTRATO", "TERMO", "DTLAN", "ARQPDF"});
        acompanhamento(
            {Value("0012/14"), Value("00000/14"), maio15(), Value(std::string(kRelatorioPdf))});
    }

    // The year's routine contracts, more with the scale: one a month in turn, each with a
    // budget line, every third amended a month after signing.
    void rotina() {
        const int n = 3 * scale_;
        const int fornecedores = 40 * scale_;
        for (int i = 0; i < n; ++i) {
            const std::string codigo = fmt::format("{:04}/14", 200 + i);
            const int mes = 1 + i % 12, d = 5 + i % 20;
            // Suppliers from 14 on: none of them is blocked.
            const int fornecedor = 14 + (4 * i) % std::max(4, fornecedores - 14);
            contrato({codigo.c_str(), 1, 2014,
                      i % 3 == 0   ? "01"
                      : i % 3 == 1 ? "03"
                                   : "05",
                      dia(2014, mes, d), dia(2014, 12, 31),
                      "Aquisição de material de consumo para as secretarias", fornecedor, fiscal(),
                      dia(2014, mes, d + 2), diario()});
            dotacao(codigo.c_str(), static_cast<size_t>(i), int64_t(500000 + 1000 * i) * 10);
            if (i % 3 == 2 && mes < 12) {
                const Value lancado = dia(2014, mes + 1, d);
                aditivo_({Value(codigo), Value(fmt::format("{:05}/14", 100 + i)),
                          Value("Acréscimo de quantitativos"), lancado, dia(2014, 12, 31),
                          Value("2 - Valor"), lancado, lancado});
            }
        }
    }

    // The health fund's contract of 15 May: an amendment of a kind the court does not have,
    // no overseer, no publication vehicle; its supplier's certificates, one valid before it
    // was issued and one number twice.
    void doFundoDeSaude() {
        contrato({"0101/14", 4, 2014, "01", maio15(), dia(2014, 12, 31),
                  "Serviços de manutenção de equipamentos hospitalares", 7, Value(), maio15(),
                  Value()});
        aditivo_({Value("0101/14"), Value("00001/14"), Value("Reajuste anual"), maio15(),
                  dia(2014, 12, 31), Value("8 - Reajuste"), maio15(), Value()});
        Inserter certidao(
            tr_, stats_, "DESFORCRC",
            {"CODCRC", "CODIF", "DOCNUMCRC", "TIPOCERT_TCE", "DATAEMICRC", "DATAFIM"});
        certidao({Value(proximaCertidao()), Value(7), Value("5544"), Value("01"), maio15(),
                  dia(2014, 5, 1)});
        certidao({Value(proximaCertidao()), Value(7), Value("7788"), Value("01"), maio15(),
                  dia(2014, 12, 31)});
        certidao({Value(proximaCertidao()), Value(7), Value("7788"), Value("02"), maio15(),
                  dia(2014, 12, 31)});
    }

    fb::Transaction& tr_;
    GeneratorStats& stats_;
    int scale_;
    Inserter contrato_, aditivo_, apostila_, dotacao_;
    std::vector<Linha> linhas_;
    int codcrc_ = 0;
};

}  // namespace

void generateContratos(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o) {
    Contratos(tr, stats, o).run();
}

void writeContractReportPdfs(const std::filesystem::path& notas) {
    std::filesystem::create_directories(notas);
    std::ofstream(notas / std::string(kRelatorioPdf), std::ios::binary)
        << "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
}

}  // namespace aplicmt::demo
