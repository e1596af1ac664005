// The LRF Cidadão files of a bimester on a small fixture: their exact bytes, the periods, the
// entity restriction of every sub-sum and how a run reports files that cannot be written.
#include "lrf/lrf.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/test_database.h"

namespace fs = std::filesystem;
using namespace aplicmt;
using namespace aplicmt::testing;

namespace {

// dec reads a decimal literal of the fixture; dia fixes the year at 2014.
Decimal dec(const char* s) { return *Decimal::parse(s); }
Date dia(int d, int m) { return Date{2014, m, d}; }

// Entities 1, 2 and 3; May and June 2014 are the third bimester.
void fixture(TestDatabase& db) {
    // Rec serves both RECORC and RECDIS rows: ficha, entity, CODRE and TOTOR as text.
    struct Rec {
        int ficha, empresa;
        const char* codre;
        const char* totor;
    };
    // DED_ORCD lists each 9711 row of RECORC apart, with its sign flipped: 1500,00 for entity 1
    // and 200,00 for entity 2. The 1112 row of 5000 does not appear there.
    for (const Rec& r : {Rec{1, 1, "9711.01.00.00", "-1500.00"}, Rec{2, 2, "9711.01.00.00", "-200"},
                         Rec{3, 1, "1112.02.00.00", "5000"}})
        db.insert("RECORC", {{"FICHA", r.ficha}, {"EMPRESA", r.empresa}, {"CODRE", r.codre},
                             {"TOTOR", dec(r.totor)}});
    // REC_ORCD sums these rows per code: 1000 + 500 = 1500 for 1112 and 300 + 700 = 1000 for 1721.
    // With entities 1 and 3, entity 2's 300 drops out, leaving 700.
    for (const Rec& r : {Rec{10, 1, "9711.01.00.00", "-1500"}, Rec{11, 1, "1112.02.00.00", "1000"},
                         Rec{12, 3, "1112.02.00.00", "500"}, Rec{13, 2, "1721.01.02.00", "300"},
                         Rec{14, 1, "1721.01.02.00", "700"}})
        db.insert("RECDIS", {{"FICHA", r.ficha}, {"EMPRESA", r.empresa}, {"CODRE", r.codre},
                             {"EXTRA", "N"}, {"TOTOR", dec(r.totor)}});
    struct Lanc {
        int nlanc, ficha;
        Date data;
        const char* valor;
    };
    // For 1112, REC_RZDA takes 200 in May and 50 + 30 = 80 in June. The 999 of April 30 and the
    // 888 of July 1 fall outside the bimester. Ficha 10 gives DED_RZDA its 100 and 25, signs
    // flipped.
    for (const Lanc& l : {Lanc{1, 10, dia(10, 5), "-100"}, Lanc{2, 11, dia(31, 5), "200"},
                          Lanc{3, 11, dia(1, 6), "50"}, Lanc{4, 12, dia(15, 6), "30"},
                          Lanc{5, 13, dia(5, 5), "40"}, Lanc{6, 11, dia(30, 4), "999"},
                          Lanc{7, 11, dia(1, 7), "888"}, Lanc{8, 10, dia(20, 6), "-25"}})
        db.insert("RECEIT", {{"NLANC", l.nlanc}, {"FICHA", l.ficha}, {"DTLAN", l.data},
                             {"VAREC", dec(l.valor)}});
    // March's 100 on ficha 11 turns the 1500 estimate into 1600, and June's 10 into 1610. May's
    // -300 on ficha 10 makes DED_RZDA's 1500 into 1800. July's 77 comes too late to count.
    for (const Lanc& l : {Lanc{1, 11, dia(10, 3), "100"}, Lanc{2, 11, dia(10, 6), "10"},
                          Lanc{3, 10, dia(2, 5), "-300"}, Lanc{4, 13, dia(5, 7), "77"}})
        db.insert("RECALP", {{"NLANC", l.nlanc}, {"FICHA", l.ficha}, {"DTLAN", l.data},
                             {"VALOR", dec(l.valor)}});

    struct Dot {
        int ficha, empresa;
        const char *funcao, *sub, *catec, *dotac, *extra;
    };
    // DES_ORCD sums these by category and counts the EXTRA "S" row: 1000 + 400 = 1400 and 300 + 50
    // = 350. DFS_ORCD, by function and subfunction, gives 04;122 only 300, leaving that row out.
    for (const Dot& d : {Dot{1, 1, "10", "301", "3.1.90.11", "1000", "N"},
                         Dot{2, 3, "10", "302", "4.4.90.51", "2000", "N"},
                         Dot{3, 2, "10", "301", "3.1.90.11", "400", "N"},
                         Dot{4, 1, "04", "122", "3.3.90.39", "300", "N"},
                         Dot{5, 1, "04", "122", "3.3.90.39", "50", "S"}})
        db.insert("DESDIS", {{"FICHA", d.ficha}, {"EMPRESA", d.empresa}, {"FUNCAO", d.funcao},
                             {"SUBFUNCAO", d.sub}, {"CATEC", d.catec}, {"DOTAC", dec(d.dotac)},
                             {"EXTRA", d.extra}});
    struct Emp {
        int pkemp, ficha;
        Date data;
        const char *valor, *catec;
    };
    for (const Emp& e : {Emp{1, 1, dia(5, 5), "600", "3.1.90.11.00"},
                         Emp{2, 2, dia(10, 6), "1500", "4.4.90.51.00"},
                         Emp{3, 3, dia(20, 5), "100", "3.1.90.11.00"},
                         Emp{4, 4, dia(20, 4), "80", "3.3.90.39.00"},
                         Emp{5, 1, dia(2, 6), "50", "3.1.90.11.00"},
                         // Committed on another category than its allocation's.
                         Emp{6, 1, dia(3, 6), "70", "3.1.90.16.00"}})
        db.insert("DESPES", {{"PKEMP", e.pkemp}, {"NEMPG", e.pkemp}, {"FICHA", e.ficha},
                             {"DATAE", e.data}, {"VADEM", dec(e.valor)}, {"CATEC", e.catec}});
    struct Liq {
        int pkemp, numsub;
        Date data;
        const char* valor;
    };
    for (const Liq& l : {Liq{1, 1, dia(31, 5), "300"}, Liq{1, 2, dia(5, 6), "200"},
                         Liq{2, 1, dia(30, 6), "1000"}, Liq{3, 1, dia(21, 5), "100"},
                         Liq{4, 1, dia(10, 5), "80"}, Liq{6, 1, dia(4, 6), "70"}})
        db.insert("VIEWLIQ", {{"PKEMP", l.pkemp}, {"NUMSUB", l.numsub}, {"DATAE", l.data},
                              {"VADEM", dec(l.valor)}});
    struct Alt {
        int nlanc, ficha;
        Timestamp quando;
        const char* valor;
    };
    for (const Alt& a : {Alt{1, 1, {dia(15, 5), {10, 0, 0, 0}}, "100"},
                         Alt{2, 2, {dia(30, 6), {18, 0, 0, 0}}, "-500"},
                         Alt{3, 4, {dia(1, 2), {}}, "20"}})
        db.insert("DESALD", {{"NLANC", a.nlanc}, {"FICHA", a.ficha}, {"DTLAN", a.quando},
                             {"VALOR", dec(a.valor)}});
}

// Year 2014, third bimester; no entities means all of them, and every file is asked for by
// default.
lrf::Pedido pedido(const fs::path& pasta, std::vector<int> entidades = {},
                   std::vector<std::string> escolhidos = lrf::arquivos()) {
    return {pasta, 2014, 3, std::move(entidades), std::move(escolhidos)};
}

struct Execucao {
    lrf::Resultado resultado;
    std::vector<std::string> mensagens;
};

// Gathers the progress messages in order, beside the run's result.
Execucao executa(TestDatabase& db, const lrf::Pedido& p) {
    Execucao e;
    lrf::Eventos ev;
    ev.mensagem = [&](const std::string& s) { e.mensagens.push_back(s); };
    e.resultado = lrf::gera(db.conn(), p, ev);
    return e;
}

}  // namespace

TEST(LrfPeriodo, MonthsOfTheBimester) {
    struct Caso {
        int ano, bimestre;
        Date m1s, m1e, m2s, m2e;
    };
    // The first and last bimesters, the leap February of 2012, and one from mid-year.
    for (const Caso& c : {Caso{2014, 1, {2014, 1, 1}, {2014, 1, 31}, {2014, 2, 1}, {2014, 2, 28}},
                          Caso{2014, 6, {2014, 11, 1}, {2014, 11, 30}, {2014, 12, 1}, {2014, 12, 31}},
                          Caso{2012, 1, {2012, 1, 1}, {2012, 1, 31}, {2012, 2, 1}, {2012, 2, 29}},
                          Caso{2014, 4, {2014, 7, 1}, {2014, 7, 31}, {2014, 8, 1}, {2014, 8, 31}}}) {
        const auto p = lrf::periodoBimestre(c.ano, c.bimestre);
        EXPECT_EQ(p.m1s, c.m1s) << c.ano << " " << c.bimestre;
        EXPECT_EQ(p.m1e, c.m1e) << c.ano << " " << c.bimestre;
        EXPECT_EQ(p.m2s, c.m2s) << c.ano << " " << c.bimestre;
        EXPECT_EQ(p.m2e, c.m2e) << c.ano << " " << c.bimestre;
    }
    // Bimesters run from 1 to 6; anything outside throws invalid_argument.
    EXPECT_THROW(lrf::periodoBimestre(2014, 0), std::invalid_argument);
    EXPECT_THROW(lrf::periodoBimestre(2014, 7), std::invalid_argument);
}

TEST(LrfTexto, AmountsCodesAndCodePage) {
    // Amounts use a decimal comma, two places and no thousands separator. Negative amounts keep
    // their minus sign, but the two zero results print without one.
    EXPECT_EQ(lrf::valorTexto(-dec("-1500")), "1500,00");
    EXPECT_EQ(lrf::valorTexto(Decimal{-4, 3}), "0,00");
    EXPECT_EQ(lrf::valorTexto(-Decimal{}), "0,00");
    EXPECT_EQ(lrf::valorTexto(dec("-1234567.5")), "-1234567,50");
    // The first four digits are split by dots and the next two groups kept, so the final group is
    // dropped.
    EXPECT_EQ(lrf::codigoReceita("1721.01.02.00"), "1.7.2.1.01.02");
    EXPECT_EQ(lrf::codigoReceita("1112.02.00.00"), "1.1.1.2.02.00");
    // Characters found in Windows-1252 become its single bytes; the check mark, absent from it,
    // becomes "?".
    EXPECT_EQ(lrf::paraWin1252("Saúde ção €–✓"), "Sa\xFA" "de \xE7\xE3o \x80\x96?");
}

TEST(LrfArquivos, EachFileByteForByte) {
    TestDatabase db;
    fixture(db);
    struct Caso {
        std::vector<int> entidades;
        const char* arquivo;
        std::string bytes;
    };
    const std::vector<Caso> casos = {
        {{}, "DED_ORCD", "9.7.1.1.01.00;1500,00;\r\n9.7.1.1.01.00;200,00;\r\n"},
        {{}, "DED_RZDA", "9.7.1.1.01.00;100,00;1800,00;25,00;1800,00;\r\n"},
        {{}, "DES_ORCD", "3.1.90.11;1400,00;\r\n3.3.90.39;350,00;\r\n4.4.90.51;2000,00;\r\n"},
        {{},
         "DES_RZDA",
         "3.1.90.11;700,00;120,00;400,00;270,00;100,00;0,00;\r\n"
         "3.3.90.39;0,00;0,00;80,00;0,00;0,00;0,00;\r\n"
         "4.4.90.51;0,00;1500,00;0,00;1000,00;0,00;-500,00;\r\n"},
        {{}, "DFS_ORCD", "04;122;300,00;\r\n10;301;1400,00;\r\n10;302;2000,00;\r\n"},
        {{},
         "DFS_RZDA",
         "04;122;0,00;80,00;320,00;0,00;0,00;320,00;\r\n"
         "10;301;700,00;400,00;1500,00;120,00;270,00;1500,00;\r\n"
         "10;302;0,00;0,00;2000,00;1500,00;1000,00;1500,00;\r\n"},
        {{},
         "DSO_ORCD",
         "1.11;1400,00;\r\n1.12;0,00;\r\n1.13;0,00;\r\n1.20;0,00;\r\n1.30;0,00;\r\n"
         "2.10;2000,00;\r\n2.20;0,00;\r\n2.30;0,00;\r\n"},
        {{},
         "DSA_ORCD",
         "1.11;400,00;1500,00;270,00;1400,00;\r\n1.12;0,00;0,00;0,00;0,00;\r\n"
         "1.13;0,00;0,00;0,00;0,00;\r\n1.20;0,00;0,00;70,00;0,00;\r\n"
         "1.30;0,00;0,00;0,00;0,00;\r\n2.10;0,00;2000,00;1000,00;1500,00;\r\n"
         "2.20;0,00;0,00;0,00;0,00;\r\n2.30;0,00;0,00;0,00;0,00;\r\n"},
        {{}, "REC_ORCD", "1.1.1.2.02.00;1500,00;\r\n1.7.2.1.01.02;1000,00;\r\n"},
        {{},
         "REC_RZDA",
         "1.1.1.2.02.00;200,00;1600,00;80,00;1610,00;\r\n"
         "1.7.2.1.01.02;40,00;1000,00;0,00;1000,00;\r\n"},
        // Entities 1 and 3: the lines and every sub-sum leave entity 2 out.
        {{1, 3}, "DED_ORCD", "9.7.1.1.01.00;1500,00;\r\n"},
        {{1, 3}, "REC_ORCD", "1.1.1.2.02.00;1500,00;\r\n1.7.2.1.01.02;700,00;\r\n"},
        {{1, 3},
         "REC_RZDA",
         "1.1.1.2.02.00;200,00;1600,00;80,00;1610,00;\r\n"
         "1.7.2.1.01.02;0,00;700,00;0,00;700,00;\r\n"},
        {{1, 3},
         "DSA_ORCD",
         "1.11;300,00;1100,00;270,00;1000,00;\r\n1.12;0,00;0,00;0,00;0,00;\r\n"
         "1.13;0,00;0,00;0,00;0,00;\r\n1.20;0,00;0,00;70,00;0,00;\r\n"
         "1.30;0,00;0,00;0,00;0,00;\r\n2.10;0,00;2000,00;1000,00;1500,00;\r\n"
         "2.20;0,00;0,00;0,00;0,00;\r\n2.30;0,00;0,00;0,00;0,00;\r\n"},
        {{1, 3},
         "DES_RZDA",
         "3.1.90.11;600,00;120,00;300,00;270,00;100,00;0,00;\r\n"
         "3.3.90.39;0,00;0,00;80,00;0,00;0,00;0,00;\r\n"
         "4.4.90.51;0,00;1500,00;0,00;1000,00;0,00;-500,00;\r\n"},
    };
    for (const auto& c : casos) {
        TempDir out;
        // A fresh folder per case, so a file left by an earlier case can never be compared.
        const auto e = executa(db, pedido(out.path(), c.entidades, {c.arquivo}));
        ASSERT_FALSE(e.resultado.interrompida) << c.arquivo << ": " << e.resultado.erro;
        EXPECT_EQ(readFile(out / (std::string(c.arquivo) + ".TXT")), c.bytes)
            << c.arquivo << " entities " << c.entidades.size();
    }
}

TEST(LrfExecucao, FolderWithoutSeparatorUnwritableFileAndEmptyResult) {
    TestDatabase db;
    fixture(db);
    // With RECORC emptied, DED_ORCD has no rows, yet it must still be written.
    db.conn().execute("DELETE FROM RECORC");  // DED_ORCD has no rows
    TempDir base;
    const fs::path pasta = base / "saida";
    // A folder standing in DES_ORCD.TXT's place makes that one file fail.
    fs::create_directories(pasta / "DES_ORCD.TXT");  // a folder where the file should go
    const std::string antigo = "linha antiga\r\n";
    // An earlier file under a name the run writes again.
    base.write("saida/DFS_ORCD.TXT", antigo);

    // The folder text as typed, without a final separator.
    const auto e = executa(db, pedido(fs::path(pasta.string()), {}));
    // Nine files are written and DES_ORCD alone fails; the run goes on past the failure.
    EXPECT_EQ(e.resultado.criados, 9);
    EXPECT_EQ(e.resultado.falhos, 1);
    EXPECT_TRUE(fs::is_directory(pasta / "DES_ORCD.TXT"));
    // A query with no rows still yields a file, an empty one.
    EXPECT_EQ(fs::file_size(pasta / "DED_ORCD.TXT"), 0u);
    // The earlier content is replaced, not kept or appended to.
    EXPECT_NE(readFile(pasta / "DFS_ORCD.TXT"), antigo);
    size_t arquivos = 0;
    for (const auto& f : fs::directory_iterator(pasta)) arquivos += f.is_regular_file();
    EXPECT_EQ(arquivos, 9u);  // no temporary or partial file beside them
    for (const auto& f : fs::directory_iterator(base.path()))
        EXPECT_EQ(f.path().filename(), "saida");  // nothing beside the folder
    const std::vector<std::string> fim(e.mensagens.end() - 3, e.mensagens.end());
    EXPECT_EQ(fim, (std::vector<std::string>{".: Finalizei :.", "9 arquivo(s) criado(s) com sucesso!",
                                             "1 arquivo(s) NÃO CRIADO(S) por algum ERRO!"}));
    EXPECT_NE(std::find(e.mensagens.begin(), e.mensagens.end(),
                        "==> ERRO NA CRIAÇÃO DO ARQUIVO:  DES_ORCD.TXT"),
              e.mensagens.end());
    // Messages follow the file order, DED_ORCD first.
    EXPECT_EQ(e.mensagens.front(), "Arquivo DED_ORCD.TXT criado com sucesso!");
}

TEST(LrfExecucao, BoxesWithoutContentAndAFailingQuery) {
    TestDatabase db;
    fixture(db);
    TempDir out;
    // "Div_rzda", given in mixed case, writes nothing; the three closing lines still appear, with
    // both counts 0.
    const auto vazio = executa(db, pedido(out.path(), {}, {"Div_rzda"}));
    EXPECT_TRUE(fs::is_empty(out.path()));
    EXPECT_EQ(vazio.mensagens,
              (std::vector<std::string>{".: Finalizei :.", "0 arquivo(s) criado(s) com sucesso!",
                                        "0 arquivo(s) NÃO CRIADO(S) por algum ERRO!"}));

    // The liquidations gone: the run stops at the first file that reads them.
    db.script("DROP TABLE VIEWLIQ;");
    std::string log;
    std::vector<std::string> mensagens;
    lrf::Eventos ev;
    ev.mensagem = [&](const std::string& s) { mensagens.push_back(s); };
    ev.log = [&](const std::string& s) { log += s; };
    // Every file is asked for. DES_RZDA is the first to read VIEWLIQ, so the run stops after three
    // files, and its error names the table.
    const auto r = lrf::gera(db.conn(), pedido(out.path()), ev);
    EXPECT_TRUE(r.interrompida);
    EXPECT_NE(r.erro.find("VIEWLIQ"), std::string::npos) << r.erro;
    EXPECT_EQ(mensagens, (std::vector<std::string>{"Arquivo DED_ORCD.TXT criado com sucesso!",
                                                   "Arquivo DED_RZDA.TXT criado com sucesso!",
                                                   "Arquivo DES_ORCD.TXT criado com sucesso!"}));
    EXPECT_FALSE(fs::exists(out / "DES_RZDA.TXT"));
    // The query log puts a header naming the file before its SELECT, even for the file whose query
    // fails.
    EXPECT_NE(log.find("\n-- ############ DES_RZDA.TXT) ############\n\nSELECT "), std::string::npos);
    // Each statement is followed by the values bound to its marks, in order.
    const auto des = lrf::consulta("DES_RZDA", lrf::periodoBimestre(2014, 3), {});
    ASSERT_FALSE(des.params.empty());
    EXPECT_NE(log.find(des.sql + "\n" + lrf::textoParametros(des.params)), std::string::npos);
}

TEST(LrfExecucao, BoundValuesAsTheQueryLogShowsThem) {
    // No values give an empty string. Otherwise there is one "-- n: value" line per value,
    // numbered from 1, with dates as dd/mm/yyyy and a null shown as NULL.
    EXPECT_EQ(lrf::textoParametros({}), "");
    EXPECT_EQ(lrf::textoParametros({Value(Date{2014, 5, 1}), Value(int64_t{3}), Value(),
                                    Value("N")}),
              "-- 1: 01/05/2014\n-- 2: 3\n-- 3: NULL\n-- 4: N\n");
}
