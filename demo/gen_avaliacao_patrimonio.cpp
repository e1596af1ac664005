/*
 * Seeds the asset module's valuation data inside the generator's transaction. The data covers the
 * revaluation commissions and their members, donated assets of January to April, May's revaluation
 * movements on older city-hall assets, and the chamber's own department, sector and two assets.
 * Avaliacao runs these steps in order, starting with comissoes. The UPDATEs in comissoes reach
 * only movements with a null commission, whereas every movement this class inserts has its
 * commission set. New asset codes continue from the highest CODIGO_PAT read at construction, while
 * plate numbers count from 1 within this run. The number of donations and revalued assets grows
 * with the options' scale.
 */
#include "demo/gen_avaliacao_patrimonio.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/validadores.h"
#include "demo/inserter.h"

namespace aplicmt::demo {

namespace {

// Entity codes written to EMPRESA_PAT. valoracoes selects only kPrefeitura's assets.
constexpr int kPrefeitura = 1;
constexpr int kCamara = 2;
// The commissions: appointed in 2013, in May and in June 2014.
constexpr int kComissao2013 = 1;
constexpr int kComissaoMaio = 2;
constexpr int kComissaoJunho = 3;
// The group of the assets this source adds, and the chamber's department and sector.
constexpr const char* kGrupo = "20";
// Serves as both the department code and the sector code of the chamber in camara.
constexpr int kSetorCamara = 20;

// A CPF as the asset module stores it: formatted.
std::string cpfFormatado(const std::string& base) {
    // c has eleven digits here, the nine-digit base plus its two check digits, so the format
    // yields 'ddd.ddd.ddd-dd'.
    const std::string c = withCpfCheckDigits(base);
    return fmt::format("{}.{}.{}-{}", c.substr(0, 3), c.substr(3, 3), c.substr(6, 3),
                       c.substr(9, 2));
}

// Inherits RowWriter privately and uses its insert, one, dia, reais and tr_ for every write.
class Avaliacao : RowWriter {
  public:
    // scale_ is at least 1 even when the options give 0 or less. codigo_ starts at the highest
    // existing CODIGO_PAT, so each code bem hands out follows it.
    Avaliacao(fb::Transaction& tr, GeneratorStats& stats, const GeneratorOptions& o)
        : RowWriter(tr, stats),
          scale_(std::max(1, o.scale)),
          codigo_(static_cast<int>(one("SELECT MAX(CODIGO_PAT) FROM PT_CADPAT"))) {}

    void run() {
        comissoes();
        incorporacoes();
        valoracoes();
        camara();
        report();
    }

  private:
    // Writes commission codes 1 to 3 with their members. Each member row fills either the
    // registration or the CPF and leaves the other null, as its TIPO_MEM says.
    void comissoes() {
        const auto comissao = [&](int codigo, const char* portaria, Value data) {
            insert("PT_COMISSAO_REAV", {"CODIGO_COM", "PORTARIA_COM", "DTPORTARIA_COM"},
                   {Value(codigo), Value(portaria), std::move(data)});
        };
        comissao(kComissao2013, "7", Value(Date{2013, 3, 11}));
        comissao(kComissaoMaio, "22", dia(5));
        comissao(kComissaoJunho, "31", dia(10, 6));
        const auto membro = [&](int com, const char* tipo, Value matricula, Value cpf) {
            insert("PT_MEMBRO_COM_REAV", {"CODIGO_COM_MEM", "TIPO_MEM", "MATRIC_MEM", "CPF_MEM"},
                   {Value(com), Value(tipo), std::move(matricula), std::move(cpf)});
        };
        membro(kComissao2013, "1-Matrícula", Value("2210"), Value());
        membro(kComissao2013, "2-CPF", Value(), Value(cpfFormatado("418273650")));
        membro(kComissaoMaio, "1-Matrícula", Value("4512"), Value());
        membro(kComissaoMaio, "2-CPF", Value(), Value(cpfFormatado("731905284")));
        membro(kComissaoMaio, "2-CPF", Value(), Value(cpfFormatado("265038917")));
        membro(kComissaoJunho, "1-Matrícula", Value("4512"), Value());
        // Typed with a wrong check digit.
        std::string errado = cpfFormatado("590317462");
        // Raising the last digit by one, with 9 wrapping to 0, always makes it differ from the
        // computed check digit; for example, '-34' becomes '-35'.
        errado.back() = errado.back() == '9' ? '0' : static_cast<char>(errado.back() + 1);
        membro(kComissaoJunho, "2-CPF", Value(), Value(errado));

        // The movements of the register carry the commission of their time; June's are left
        // to the run's repair, which gives them the latest commission.
        tr_.execute(
            "UPDATE PT_MOVBEM SET CODIGO_COM_MOV = ? WHERE CODIGO_COM_MOV IS NULL AND "
            "DATA_MOV < ?",
            {Value(kComissao2013), Value(Date{2014, 1, 1})});
        // The split is by date: movements dated before 2014 get kComissao2013, and those from 1
        // January to 31 May 2014 get kComissaoMaio. A movement that already carries a commission
        // is left as it is.
        tr_.execute(
            "UPDATE PT_MOVBEM SET CODIGO_COM_MOV = ? WHERE CODIGO_COM_MOV IS NULL AND "
            "DATA_MOV >= ? AND DATA_MOV < ?",
            {Value(kComissaoMaio), Value(Date{2014, 1, 1}), dia(1, 6)});
    }

    // Adds one asset and its entry movement 'A', dated at entry for the full value. It picks the
    // 2013 commission for entries before 2014 and May's otherwise, and returns the new code for
    // later movements.
    int bem(int empresa, const char* conta, int setor, const Value& entrada,
            const std::string& descricao, int64_t centavos, const Value& local, const Value& cpf,
            const Value& nome, const char* origem) {
        const int codigo = ++codigo_;
        // Braced initialisers are evaluated left to right, so the CHAPA_PAT argument bumps chapa_
        // before NOTA_PAT reads it. The first asset therefore gets plate '00001' and note
        // '003101'.
        insert("PT_CADPAT",
               {"CODIGO_PAT", "EMPRESA_PAT", "CODIGO_GRU_PAT", "CHAPA_PAT", "DISCR_PAT",
                "PROPRI_PAT", "DATAE_PAT", "ORIG_PAT", "BALCO_PAT", "CODIGO_SET_PAT",
                "CPFCNPJ_DOACAO_PAT", "NOME_DOACAO_PAT", "NOTA_PAT"},
               {Value(codigo), Value(empresa), Value(kGrupo), Value(fmt::format("{:05}", ++chapa_)),
                Value(descricao), local, entrada, Value(origem), Value(conta), Value(setor), cpf,
                nome, Value(fmt::format("{:06}", 3100 + chapa_))});
        movimento(codigo, entrada, "A", centavos,
                  entrada.asDate().year < 2014 ? kComissao2013 : kComissaoMaio);
        return codigo;
    }
    // VALOR_MOV goes through reais() from centavos. In valoracoes, negative amounts are
    // depreciations and zero records a valuation with no change.
    void movimento(int pat, const Value& quando, const char* tipo, int64_t centavos, int com) {
        insert("PT_MOVBEM",
               {"CODIGO_PAT_MOV", "DATA_MOV", "TIPO_MOV", "VALOR_MOV", "CODIGO_COM_MOV"},
               {Value(pat), quando, Value(tipo), reais(centavos), Value(com)});
    }

    // Donations to the schools from January to April, which the inventory of each month sums
    // with May's purchases.
    void incorporacoes() {
        static const char* const kDoacoes[] = {"Estante de livros infantis", "Mesa de leitura",
                                               "Armário de materiais pedagógicos",
                                               "Conjunto de cadeiras escolares"};
        // Makes four donations per scale unit, dated on days 6 to 25 of January to April. For i =
        // 1, the asset enters on 7 February, is worth 48170 centavos, and its donor's CPF is built
        // from base 301450787.
        const int n = 4 * scale_;
        for (int i = 0; i < n; ++i)
            bem(kPrefeitura, "331110101", 2, dia(6 + i % 20, 1 + i % 4), kDoacoes[i % 4],
                int64_t(45000 + (i * 3170) % 90000), Value(),
                Value(withCpfCheckDigits(fmt::format("{:09}", 301450780 + i * 7))),
                Value(fmt::format("Doador {} da Escola Cândido Rondon", i + 1)), "D");
    }

    // May's valuations of the city hall's assets held since before 2014, under May's
    // commission: a movable asset depreciated twice, one revalued up, one unchanged, and an
    // immovable depreciated.
    void valoracoes() {
        // Returns up to `quantos` city-hall assets in code order: those whose account starts with
        // the prefix, entered before 2014, with DTPAG_PAT null and origin 'C'. Fewer come back
        // when fewer match.
        const auto anteriores = [&](const char* conta, int quantos) {
            std::vector<int> codigos;
            for (const fb::Row& r : tr_.query(
                     "SELECT CODIGO_PAT FROM PT_CADPAT WHERE EMPRESA_PAT = ? AND BALCO_PAT LIKE ? "
                     "AND DATAE_PAT < ? AND DTPAG_PAT IS NULL AND ORIG_PAT = 'C' ORDER BY "
                     "CODIGO_PAT ROWS ?",
                     {Value(kPrefeitura), Value(std::string(conta) + "%"), Value(Date{2014, 1, 1}),
                      Value(quantos)}))
                codigos.push_back(static_cast<int>(r[0].asInt()));
            return codigos;
        };
        const std::vector<int> moveis = anteriores("3311", 3 * scale_);
        // Assets are taken in triples, and a last group of one or two is skipped by the i + 2
        // test. For example, at i = 3 the first asset loses 15030 and 4533, the second gains 8030,
        // and the third gets a zero movement.
        for (size_t i = 0; i + 2 < moveis.size(); i += 3) {
            const int64_t k = static_cast<int64_t>(i);
            movimento(moveis[i], dia(15), "R", -(15000 + k * 10), kComissaoMaio);
            movimento(moveis[i], dia(28), "R", -(4530 + k), kComissaoMaio);
            movimento(moveis[i + 1], dia(20), "R", 8000 + k * 10, kComissaoMaio);
            movimento(moveis[i + 2], dia(20), "R", 0, kComissaoMaio);
        }
        // Applies one depreciation of 120000 centavos to each immovable found, up to scale_ of
        // them.
        for (int pat : anteriores("3312", scale_))
            movimento(pat, dia(15), "R", -120000, kComissaoMaio);
    }

    // The chamber's department, a movable and an immovable asset of 2012, and their May
    // depreciations: the chamber has no authoriser's registration.
    void camara() {
        // The department and the sector share code kSetorCamara, and the sector points back to
        // that department.
        insert("PT_CADPATD", {"CODIGO_DES", "EMPRESA_DES", "NOME_DES", "ORGAO_DES", "UNIDADE_DES"},
               {Value(kSetorCamara), Value(kCamara), Value("Secretaria da Câmara"), Value("01"),
                Value("001")});
        insert("PT_CADPATS", {"CODIGO_SET", "CODIGO_DES_SET", "NOSET_SET"},
               {Value(kSetorCamara), Value(kSetorCamara), Value("Plenário")});
        // Both assets enter in 2012, so bem gives their entry movements the 2013 commission. The
        // May depreciations below name kComissaoMaio.
        const int movel =
            bem(kCamara, "331110101", kSetorCamara, Value(Date{2012, 4, 10}),
                "Sistema de som do plenário", 1850000, Value(), Value(), Value(), "C");
        const int imovel = bem(kCamara, "331210101", kSetorCamara, Value(Date{2012, 4, 10}),
                               "Prédio da Câmara Municipal", 98000000,
                               Value("Rua Cândido Rondon, 45, Centro"), Value(), Value(), "C");
        movimento(movel, dia(16), "R", -18500, kComissaoMaio);
        movimento(imovel, dia(16), "R", -245000, kComissaoMaio);
    }

    int scale_;
    // Holds the last asset code handed out; bem increments it before each use.
    int codigo_;
    // Counts plates within this run only, so plates start at 00001 whatever the register already
    // holds.
    int chapa_ = 0;
};

}  // namespace

// Builds a temporary Avaliacao; only scale is read from the options.
void generateAvaliacaoPatrimonio(fb::Transaction& tr, GeneratorStats& stats,
                                 const GeneratorOptions& o) {
    Avaliacao(tr, stats, o).run();
}

}  // namespace aplicmt::demo
