// Comparing two runs of a month: files and records matched by key, on real packet files.
#include "export/engine/compara.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/errors.h"
#include "export/engine/catalogue.h"
#include "tests/support/pastas_comparadas.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::engine;
using aplicmt::testing::TempDir;

namespace {

// Finds a file by its exact name and throws when it is absent, so a missing file fails the test
// instead of reading garbage.
const ComparacaoArquivo& arquivo(const ComparacaoPastas& c, const std::string& nome) {
    for (const ComparacaoArquivo& a : c.arquivos)
        if (a.arquivo == nome) return a;
    throw std::runtime_error("sem " + nome);
}

// Renders each key column as "column=value", writing "<nulo>" for a null.
std::vector<std::string> chave(const RegistroComparado& r) {
    std::vector<std::string> v;
    for (const auto& [coluna, valor] : r.chave)
        v.push_back(coluna + "=" + valor.value_or("<nulo>"));
    return v;
}

}  // namespace

TEST(Compara, FoldersGiveEachFileItsStateAndTheChangedRecordsByKey) {
    TempDir dir;
    // Fills the two folders with the packet files the expected states below describe.
    aplicmt::testing::pastasComparadas(dir / "antes", dir / "depois");
    const ComparacaoPastas c = comparaPastas(dir / "antes", dir / "depois");

    std::vector<std::pair<std::string, std::string>> estados;
    for (const ComparacaoArquivo& a : c.arquivos)
        estados.emplace_back(a.arquivo, std::string(textoSituacao(a.situacao)));
    const std::vector<std::pair<std::string, std::string>> esperado = {
        {"CONTA_BANCARIA.XML", "novo"},
        {"EMPENHO.XML", "ilegível"},
        {"LANCAMENTO_CONTABIL_DIARIO_TCE.XML", "alterado"},
        {"LEIAME.XML", "fora do catálogo"},
        {"MOVIMENTO_BANCO.XML", "removido"},
        {"ORGAO.XML", "igual"}};
    // Exact equality also pins the order: files come back sorted by name.
    EXPECT_EQ(estados, esperado);
    EXPECT_FALSE(c.iguais());
    // An unreadable file sets temIlegivel, and its motivo names the file.
    EXPECT_TRUE(c.temIlegivel());
    EXPECT_NE(arquivo(c, "EMPENHO.XML").motivo.find("EMPENHO.XML"), std::string::npos);

    const ComparacaoArquivo& l = arquivo(c, "LANCAMENTO_CONTABIL_DIARIO_TCE.XML");
    // The key of this file is four columns, and records are matched on these alone.
    EXPECT_EQ(l.chave, (std::vector<std::string>{"ECTCE_Codigo", "MCC_Data", "TMC_Codigo",
                                                 "LCDTCE_NumSequencial"}));
    ASSERT_EQ(l.incluidos.size(), 1u);
    EXPECT_EQ(chave(l.incluidos[0]),
              (std::vector<std::string>{"ECTCE_Codigo=82211000000", "MCC_Data=31/05/2014",
                                        "TMC_Codigo=2", "LCDTCE_NumSequencial=105"}));
    EXPECT_EQ(l.incluidos[0].linhaDepois, 3u);
    ASSERT_EQ(l.excluidos.size(), 1u);
    EXPECT_EQ(chave(l.excluidos[0])[3], "LCDTCE_NumSequencial=104");
    EXPECT_EQ(l.excluidos[0].linhaAntes, 3u);
    ASSERT_EQ(l.alterados.size(), 1u);
    const RegistroComparado& r = l.alterados[0];
    EXPECT_EQ(chave(r)[0], "ECTCE_Codigo=11111190100");
    EXPECT_EQ(r.linhaAntes, 1u);
    EXPECT_EQ(r.linhaDepois, 2u);
    // Only the changed columns are listed, in the order shown: credit value, then history.
    ASSERT_EQ(r.colunas.size(), 2u);
    EXPECT_EQ(r.colunas[0].coluna, "LCDTCE_ValorCredito");
    EXPECT_EQ(r.colunas[0].antes, "150.00");
    EXPECT_EQ(r.colunas[0].depois, "175.00");
    EXPECT_EQ(r.colunas[1].coluna, "LCDTCE_Historico");
    EXPECT_EQ(r.colunas[1].depois, "Pagamento da OP 14");

    const TotaisComparacao t = c.totais();
    // Six files and three record differences in all.
    EXPECT_EQ(t.iguais + t.alterados + t.novos + t.removidos + t.foraDoCatalogo + t.ilegiveis, 6u);
    EXPECT_EQ(t.registrosIncluidos + t.registrosExcluidos + t.registrosAlterados, 3u);

    // Only the files asked for, named with or without ".XML" and in any case.
    const ComparacaoPastas so =
        comparaPastas(dir / "antes", dir / "depois", {"orgao", "LEIAME.xml"});
    ASSERT_EQ(so.arquivos.size(), 2u);
    EXPECT_TRUE(so.iguais());
    // A folder that does not exist raises ConfigError.
    EXPECT_THROW(comparaPastas(dir / "nenhuma", dir / "depois"), ConfigError);
}

TEST(Compara, RecordsOfOneKeyPairIdenticalFirstThenInOrder) {
    using aplicmt::testing::lancamentos;
    struct Caso {
        const char* nome;
        packet::Table antes, depois;
        size_t incluidos, excluidos, alterados;
    };
    // Two lines of one entry share account, date, type and number: only their amounts and
    // histories tell them apart.
    const std::vector<const char*> a = {"11", "31/05/2014", "2", "7", "1.00", "0.00", "A"};
    const std::vector<const char*> b = {"11", "31/05/2014", "2", "7", "2.00", "0.00", "B"};
    const std::vector<const char*> b2 = {"11", "31/05/2014", "2", "7", "2.50", "0.00", "B"};
    // Identical records pair first and the rest pair in order. For example, {a,b} against {b2,a}
    // pairs a with a, then b with b2, giving one change; {a,a,b} against {a,b} leaves one a over,
    // giving one removal.
    Caso casos[] = {
        {"same lines, other order", lancamentos({a, b}), lancamentos({b, a}), 0, 0, 0},
        {"one of two changed", lancamentos({a, b}), lancamentos({b2, a}), 0, 0, 1},
        {"one line more", lancamentos({a}), lancamentos({b, a}), 1, 0, 0},
        {"a repeated line less", lancamentos({a, a, b}), lancamentos({a, b}), 0, 1, 0},
        {"empty against lines", lancamentos({}), lancamentos({a, b}), 2, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const ComparacaoArquivo r =
            comparaTabelas("LANCAMENTO_CONTABIL_DIARIO_TCE.XML", c.antes, c.depois);
        EXPECT_EQ(r.incluidos.size(), c.incluidos);
        EXPECT_EQ(r.excluidos.size(), c.excluidos);
        EXPECT_EQ(r.alterados.size(), c.alterados);
        // The state is Alterado exactly when any record was added, removed or changed.
        EXPECT_EQ(r.situacao,
                  c.incluidos + c.excluidos + c.alterados ? Situacao::Alterado : Situacao::Igual);
    }
}

TEST(Compara, NullEmptyAndAColumnOfOneSideDiffer) {
    // Record 01 changes from null to "" and counts as a change. ORG_Sigla exists only afterwards:
    // it is null for 01, which gives no difference, and "PM" for 02, which gives one.
    packet::Table antes(
        {packet::Field::text("ORG_Codigo", 2), packet::Field::text("ORG_Nome", 20)});
    antes.append({Value("01"), Value()});
    antes.append({Value("02"), Value("B")});
    packet::Table depois({packet::Field::text("ORG_Codigo", 2), packet::Field::text("ORG_Nome", 20),
                          packet::Field::text("ORG_Sigla", 5)});
    depois.append({Value("01"), Value(""), Value()});
    depois.append({Value("02"), Value("B"), Value("PM")});
    const ComparacaoArquivo r = comparaTabelas("ORGAO.XML", antes, depois);
    EXPECT_EQ(r.chave, std::vector<std::string>{"ORG_Codigo"});
    ASSERT_EQ(r.alterados.size(), 2u);
    ASSERT_EQ(r.alterados[0].colunas.size(), 1u);
    EXPECT_EQ(r.alterados[0].colunas[0].coluna, "ORG_Nome");
    EXPECT_EQ(r.alterados[0].colunas[0].antes, std::nullopt);
    EXPECT_EQ(r.alterados[0].colunas[0].depois, "");
    ASSERT_EQ(r.alterados[1].colunas.size(), 1u);
    EXPECT_EQ(r.alterados[1].colunas[0].coluna, "ORG_Sigla");
    EXPECT_EQ(r.alterados[1].colunas[0].depois, "PM");
}

TEST(Compara, TheKeyTheCatalogueDeclaresIsTheOneUsed) {
    const CatalogueFile* f = findFile("MOVIMENTO_MATERIAL_REQUISICAO");
    ASSERT_NE(f, nullptr);
    std::vector<packet::Field> campos;
    for (const char* c :
         {"ORG_Codigo", "UNOR_Codigo", "ELDE_Codigo", "SELDE_Codigo", "DELDE_Codigo", "MVMAT_Data",
          "MVMAT_Tipo", "MVMAT_NumRequisicao", "VEIC_Identificacao", "MVMAT_Quantidade"})
        campos.push_back(packet::Field::text(c, 20));
    const packet::Table t(campos);
    // The catalogue declares an eight-column key for this file out of the ten fields, ending at
    // MVMAT_NumRequisicao.
    const std::vector<std::string> chave = chaveDeComparacao(f->file, t, t);
    EXPECT_EQ(chave.size(), 8u);
    EXPECT_EQ(chave.back(), "MVMAT_NumRequisicao");
    // Without a declared key the identifying names decide.
    EXPECT_EQ(chaveDeComparacao("VEICULO.XML", t, t).size(), 9u);
}
