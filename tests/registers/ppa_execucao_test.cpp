// The plan-execution file on a real embedded database: the rows of a period computed once from
// the plan (the year's column by the plan's first year, none outside the plan, nothing for
// what is not a new action), "Refazer" emptying every entity and period, and the percentages
// typed and written with the whole file.
#include <gtest/gtest.h>

#include "data/packet/reader.h"
#include "registers/ppa_execucao.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace aplicmt::registers {
namespace {

using aplicmt::testing::TempDir;
using aplicmt::testing::TestDatabase;

class PpaExecucaoTest : public ::testing::Test {
  protected:
    PpaExecucaoTest() {
        db.insert("CADCLI", {{"EMPRESA", 1}, {"MEXER", 2014}});
        db.insert("PPA_PROGRAMA", {{"CODPROG", "P1"}, {"CODLEI", 1}, {"PROGRAMA", "0010"},
                                   {"PPA", "S"}});
    }
    // A plan law starting in `anoini` with one new action ('NV') and one 'IN' row of entity 1.
    void plano(int codlei, int anoini, const char* projativ, Date dtlei = {2013, 12, 1}) {
        db.insert("PPA_CADASTRO", {{"CODLEI", codlei}, {"DTLEI", Value(dtlei)},
                                   {"ANOINI", anoini}});
        for (const char* tipo : {"NV", "IN"})
            db.insert("PPA_ACOES",
                      {{"EMPRESA", 1}, {"CODPROG", "P1"}, {"CODLEI", codlei},
                       {"PROJATIV", projativ}, {"FUNCAO", "04"}, {"SUBFUNCAO", "122"},
                       {"TIPO_LANC", tipo}, {"ANO1", Value(Decimal{1000, 0})},
                       {"ANO2", Value(Decimal{2000, 0})}, {"ANO3", Value(Decimal{3000, 0})},
                       {"ANO4", Value(Decimal{4000, 0})}, {"META1", Value(Decimal{10, 0})},
                       {"META2", Value(Decimal{20, 0})}, {"META3", Value(Decimal{30, 0})},
                       {"META4", Value(Decimal{40, 0})}});
    }
    std::filesystem::path arquivo() const { return dir.path() / "PPAExecucao.XML"; }

    TestDatabase db;
    TempDir dir;
    RecordingInteraction ui{true};
};

TEST_F(PpaExecucaoTest, ColunaDoAnoPeloInicioDoPlano) {
    const struct {
        int anoini;
        double valor, meta;
    } casos[] = {{2014, 1000, 10}, {2013, 2000, 20}, {2012, 3000, 30}, {2011, 4000, 40},
                 {2010, 0, 0},     {2015, 0, 0}};
    int lei = 10;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.anoini);
        db.script("DELETE FROM PPA_ACOES; DELETE FROM PPA_CADASTRO;");
        plano(++lei, c.anoini, "1001");
        const auto linhas = calculaPpa(db.conn(), 1, 2014, Date{2014, 4, 30});
        ASSERT_EQ(linhas.size(), 2u);  // the new action and the 'IN' row
        for (const auto& l : linhas) {
            EXPECT_EQ(l.funcao, "04");
            EXPECT_EQ(l.programa, "0010");
        }
        // Ordered by entity, function, subfunction and programme: 'IN' gives 0 either way.
        const double v0 = linhas[0].valor + linhas[1].valor, m0 = linhas[0].meta + linhas[1].meta;
        EXPECT_EQ(v0, c.valor);
        EXPECT_EQ(m0, c.meta);
        EXPECT_TRUE(linhas[0].valor == 0 || linhas[1].valor == 0);
    }
    // A law of after the reference date is not in force yet.
    db.script("DELETE FROM PPA_ACOES; DELETE FROM PPA_CADASTRO;");
    plano(2, 2014, "1001", Date{2014, 5, 1});
    EXPECT_TRUE(calculaPpa(db.conn(), 1, 2014, Date{2014, 4, 30}).empty());
    EXPECT_EQ(calculaPpa(db.conn(), 1, 2014, Date{2014, 8, 31}).size(), 2u);
}

TEST_F(PpaExecucaoTest, LinhasCalculadasUmaVezERefazerApagaTudo) {
    plano(1, 2014, "1001");
    PpaExecucao p(db.conn(), ui, arquivo());
    ASSERT_TRUE(std::filesystem::exists(arquivo()));
    EXPECT_EQ(packet::readPacket(arquivo()).fields(), camposPpaExecucao());

    EXPECT_FALSE(p.escolhePeriodo(std::nullopt, 0, false));
    EXPECT_EQ(ui.shown.back().text, "Escolha a Entidade!");

    ASSERT_TRUE(p.escolhePeriodo(1, 0, false));
    ASSERT_EQ(p.linhas().size(), 2u);
    ASSERT_TRUE(p.escolhePeriodo(1, 1, false));  // August: its own rows
    EXPECT_EQ(packet::readPacket(arquivo()).rowCount(), 4u);

    // The percentages typed are kept: choosing April again computes nothing.
    ASSERT_TRUE(p.escolhePeriodo(1, 0, false));
    ASSERT_TRUE(p.alterar(0));
    ASSERT_TRUE(p.define("PPAEX_PercMetaFinanceira", Value(45.5)));
    EXPECT_FALSE(p.define("PPA_VALOR", Value(1.0)));
    ASSERT_TRUE(p.confirmar());
    EXPECT_EQ(ui.shown.back().text, "Gravação efetuada com Sucesso!");
    db.script("DELETE FROM PPA_ACOES;");
    ASSERT_TRUE(p.escolhePeriodo(1, 0, false));
    ASSERT_EQ(p.linhas().size(), 2u);
    {
        PpaExecucao outro(db.conn(), ui, arquivo());
        ASSERT_TRUE(outro.escolhePeriodo(1, 0, false));
        const auto& t = outro.dados();
        double soma = 0;
        for (auto id : outro.linhas())
            soma += t.value(id, t.field("PPAEX_PercMetaFinanceira")).asDouble();
        EXPECT_DOUBLE_EQ(soma, 45.5);
    }

    // Cancel drops the typed value.
    ASSERT_TRUE(p.alterar(1));
    ASSERT_TRUE(p.define("PPAEX_PercMetaFisica", Value(9.0)));
    EXPECT_FALSE(p.fechar());
    EXPECT_TRUE(p.fechar());
    for (auto id : p.linhas())
        EXPECT_EQ(p.dados().value(id, p.dados().field("PPAEX_PercMetaFisica")).asDouble(), 0.0);

    // "Refazer" answered No keeps everything; Yes empties every period and entity, and the
    // chosen one is computed again from what the plan holds now (nothing).
    RecordingInteraction nao{false};
    PpaExecucao q(db.conn(), nao, arquivo());
    ASSERT_TRUE(q.escolhePeriodo(1, 2, true));
    EXPECT_EQ(nao.asked.back().text, "Deseja Realmente Eliminar \"TODOS\" os Registros deste XML?");
    EXPECT_EQ(packet::readPacket(arquivo()).rowCount(), 4u);
    ASSERT_TRUE(p.escolhePeriodo(1, 2, true));
    EXPECT_EQ(packet::readPacket(arquivo()).rowCount(), 0u);
    EXPECT_TRUE(p.linhas().empty());
    EXPECT_FALSE(p.alterar(0));
    EXPECT_EQ(ui.shown.back().text, "Não existem registros para alterar!!!");
}

}  // namespace
}  // namespace aplicmt::registers
