// The printed annexes: amounts in words, the shared page frame (what each page draws, and a
// PDF with as many pages), the header's entity, the signature file, and the annexes' rows read
// from a real embedded database.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <algorithm>
#include <fstream>

#include "data/packet/reader.h"
#include "demo/demo_home.h"
#include "demo/gen_assinaturas.h"
#include "demo/generator.h"
#include "reports/anexos.h"
#include "reports/anexos_digitados.h"
#include "reports/assinaturas.h"
#include "reports/extenso.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace aplicmt::reports {
namespace {

using aplicmt::testing::TempDir;
using aplicmt::testing::TestDatabase;

// Makes sure one QGuiApplication exists before fonts, metrics or QPdfWriter are used. argc and
// argv are static because the application keeps references to them for its whole life. The
// application is created with new and never deleted, so it outlives every test that calls this.
void app() {
    static int argc = 1;
    static char nome[] = "test_annex";
    static char* argv[] = {nome, nullptr};
    // Every test and fixture calls this, so any call after the first returns here and does
    // nothing.
    if (QCoreApplication::instance()) return;
    // The offscreen platform lets pages be painted with no display. A platform the environment
    // already names is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* a = new QGuiApplication(argc, argv);
    (void)a;
}

const QDateTime kImpressao(QDate(2014, 6, 2), QTime(9, 30, 15));

// Every text drawn on a page, in drawing order.
QStringList textos(const PaginaAnexo& p) {
    // Keeps only the strings, in the order the page stored them. The tests then look for labels
    // and take the text drawn right after them.
    QStringList t;
    for (const auto& x : p.textos) t << x.texto;
    return t;
}

// The pages a PDF file says it holds.
int paginasDoPdf(const std::filesystem::path& f) {
    // Reads the whole file as bytes. Any failure to open shows up as the %PDF- prefix check
    // failing below.
    std::ifstream in(f, std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(s.rfind("%PDF-", 0), 0u);
    int n = 0;
    // Each match restarts the search one byte further on, so every "/Type /Page" is visited.
    for (size_t i = s.find("/Type /Page"); i != std::string::npos; i = s.find("/Type /Page", i + 1))
        if (s.compare(i, 12, "/Type /Pages") != 0) ++n;
    return n;
}

TEST(ValorExtenso, ReaisECentavos) {
    // Inputs use the decimal comma. The cases cover the singular (one centavo, one real), the "e"
    // that joins groups ("mil e um", "mil e cem"), millions in singular and plural, zero written
    // as "zero real", and a negative amount led by "menos".
    const std::pair<const char*, const char*> casos[] = {
        {"0,01", "um centavo"},
        {"1,00", "um real"},
        {"2,50", "dois reais e cinquenta centavos"},
        {"100", "cem reais"},
        {"101", "cento e um reais"},
        {"1000", "mil reais"},
        {"1001", "mil e um reais"},
        {"1000000", "um milhão de reais"},
        {"2000000", "dois milhões de reais"},
        {"1234567,89",
         "um milhão duzentos e trinta e quatro mil quinhentos e sessenta e sete reais e oitenta e "
         "nove centavos"},
        {"1100", "mil e cem reais"},
        {"0", "zero real"},
        {"-15,30", "menos quinze reais e trinta centavos"},
    };
    // The parse result is dereferenced, so every input literal must parse. The input is streamed
    // to name the failing case.
    for (const auto& [valor, texto] : casos)
        EXPECT_EQ(ValorExtenso(*Decimal::parse(valor)), texto) << valor;
}

// Builds a two-column document with `linhas` rows, each worth 1,00, and the sum kept on column 1.
// Two of the three signature slots are filled.
DocumentoAnexo documento(int linhas) {
    DocumentoAnexo d;
    d.numero = "ANEXO T";
    d.entidade = "PREFEITURA MUNICIPAL";
    d.titulo = "Demonstrativo de teste";
    d.mesAno = "Mês/Ano: 05/2014";
    d.colunas = {{"CONTA", 3}, {"VALOR", 1, true}};
    d.colunasSomadas = {1};
    for (int i = 0; i < linhas; ++i) {
        LinhaAnexo l;
        l.celulas = {QString("Conta %1").arg(i), "1,00"};
        l.valores = {Decimal::fromInt(1)};
        l.soma = i % 2 == 0;  // every other row adds to the totals
        d.linhas.push_back(l);
    }
    // Slot 1 stays empty. Slot 2 has an empty CPF, so only slot 0 may print a "CPF:" line.
    d.assinaturas[0] = Assinatura{"JOSE DA SILVA", "PREFEITO", "111.222.333-44"};
    d.assinaturas[2] = Assinatura{"MARIA SOUZA", "CONTADOR", ""};
    return d;
}

// With no rows there is still exactly one page, carrying the header, the column titles, the
// signatures, the page number and the grand total label.
TEST(PaginaAnexo, SemLinhasImprimeCabecalhoTitulosEAssinaturas) {
    app();
    TempDir dir;
    std::vector<PaginaAnexo> paginas;
    DocumentoAnexo d = documento(0);
    d.totalGeral = true;
    // salvaAnexoPdf returns the page count and, given a vector, also fills in what each page
    // draws.
    EXPECT_EQ(salvaAnexoPdf(dir / "vazio.pdf", d, kImpressao, &paginas), 1);
    ASSERT_EQ(paginas.size(), 1u);
    const QStringList t = textos(paginas[0]);
    // The literals hold accented characters, hence the fromUtf8 on each one.
    for (const char* s : {"ANEXO T", "PREFEITURA MUNICIPAL", "Demonstrativo de teste",
                          "Mês/Ano: 05/2014", "CONTA", "VALOR", "JOSE DA SILVA", "PREFEITO",
                          "CPF: 111.222.333-44", "MARIA SOUZA", "Página: 1 de 1", "TOTAL GERAL:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // The date and the time share one text, six blanks apart.
    EXPECT_TRUE(t.contains("Data: 02/06/2014      Hora: 09:30:15"));
    // The centre signature was not asked for: no "CPF: " beyond the left one's.
    EXPECT_EQ(t.filter("CPF:").size(), 1);
    EXPECT_EQ(paginasDoPdf(dir / "vazio.pdf"), 1);
}

// Texts wrap at blanks: "Saldo Anterior" and "Município" never break inside a word, unless a
// word alone is wider than its cell.
TEST(PaginaAnexo, TextoQuebraNosBrancos) {
    // The font size matches no claim about the page's font. The test only needs the metrics and
    // the wrap function to agree.
    app();
    QFont f;
    f.setPointSizeF(7);
    const QFontMetricsF m(f);
    // A width that just fits the sample text. The extra 0.5 keeps rounding from making exactly
    // that text fail to fit.
    auto cabe = [&](const char* t) { return m.horizontalAdvance(QString::fromUtf8(t)) + 0.5; };
    struct Caso {
        const char* texto;
        qreal largura;
        const char* esperado;
    };
    for (const Caso& c : {
             // The width holds "Saldo Anterio" but not the whole text, so the break falls at the
             // blank, never inside "Anterior".
             Caso{"Saldo Anterior", cabe("Saldo Anterio"), "Saldo\nAnterior"},
             Caso{"Saldo Anterior", cabe("Saldo Anterior"), "Saldo Anterior"},
             Caso{"Receita do Município de Esperança", cabe("Receita do Municíp"),
                  "Receita do\nMunicípio de\nEsperança"},
             Caso{"Município", cabe("Munic"), "Munic\nípio"},  // alone wider than the cell
             Caso{"Linha um\nLinha dois", cabe("Linha dois"), "Linha um\nLinha dois"},
             Caso{"", 50, ""},
         }) {
        // Names the failing case by its text.
        SCOPED_TRACE(c.texto);
        // Compared as std::string so gtest prints readable values on a mismatch.
        EXPECT_EQ(quebraEmBrancos(QString::fromUtf8(c.texto), m, c.largura).toStdString(),
                  c.esperado);
    }
}

// 120 rows force more than one page. This checks numbering, the repeated header, the per-page
// sums, the grand total and the single set of signatures.
TEST(PaginaAnexo, PaginasComSomaETotalGeral) {
    app();
    TempDir dir;
    DocumentoAnexo d = documento(120);
    d.somaPorPagina = true;
    d.totalGeral = true;
    std::vector<PaginaAnexo> paginas;
    const int n = salvaAnexoPdf(dir / "longo.pdf", d, kImpressao, &paginas);
    ASSERT_GT(n, 1);
    // The pages written to the file must match the pages reported.
    EXPECT_EQ(paginasDoPdf(dir / "longo.pdf"), n);
    int somadas = 0, linhas = 0;
    for (int p = 0; p < n; ++p) {
        const QStringList t = textos(paginas[static_cast<size_t>(p)]);
        EXPECT_TRUE(t.contains(QString("Página: %1 de %2").arg(p + 1).arg(n)));
        EXPECT_TRUE(t.contains("ANEXO T") && t.contains("CONTA"));  // header on every page
        // Each page's sum covers only its own rows that add.
        int daPagina = 0;
        // Rows are found by the "Conta " prefix. The number after it (mid(6)) tells the row's
        // index, and even indices are the rows that add.
        for (const QString& s : t)
            if (s.startsWith("Conta ")) {
                ++linhas;
                if (s.mid(6).toInt() % 2 == 0) ++daPagina;
            }
        // The sum's value is the text drawn right after the "SOMA:" label.
        const int i = static_cast<int>(t.indexOf("SOMA:"));
        ASSERT_GE(i, 0) << p;
        // Each adding row is 1,00, so the page's sum equals its count of even rows. For example, 7
        // such rows give "7,00".
        EXPECT_EQ(t[i + 1], QString("%1,00").arg(daPagina)) << p;
        somadas += daPagina;
    }
    // Every row is drawn exactly once across all pages.
    EXPECT_EQ(linhas, 120);
    const QStringList ultima = textos(paginas.back());
    const int i = static_cast<int>(ultima.indexOf("TOTAL GERAL:"));
    ASSERT_GE(i, 0);
    // 60 adding rows at 1,00 each give 60,00. This must also equal the sum of the page sums
    // checked next.
    EXPECT_EQ(ultima[i + 1], "60,00");
    EXPECT_EQ(somadas, 60);
    // Signatures after the rows, once.
    int assinaturas = 0;
    // count counts whole-text matches, so this totals the name's appearances over every page.
    for (const auto& p : paginas) assinaturas += static_cast<int>(textos(p).count("JOSE DA SILVA"));
    EXPECT_EQ(assinaturas, 1);
}

// A small database with one client row and two entities. Only entity 2 has MNOME 'T', which the
// header test relies on.
class AnexosBanco : public ::testing::Test {
  protected:
    void SetUp() override {
        app();
        db.insert("CADCLI", {{"EMPRESA", 1},
                             {"CLNT1", "MUNICIPIO DE ESPERANCA"},
                             {"MEXER", 2014},
                             {"CID", "ESPERANCA"}});
        db.insert("TABEMPRESA", {{"EMPRESA", 1},
                                 {"NOME", "PREFEITURA MUNICIPAL"},
                                 {"COD_TCE", "1111"},
                                 {"NOME_AUTORID", "JOAO PREFEITO"},
                                 {"CARGO_AUTORID", "PREFEITO"},
                                 {"CPF_AUTORID", "30271846526"},
                                 {"NOME_CONT", "ANA CONTADORA"},
                                 {"INIMANDATO_CONT", "2013"},
                                 {"FIMMANDATO_CONT", "2016"}});
        db.insert("TABEMPRESA", {{"EMPRESA", 2},
                                 {"NOME", "CAMARA MUNICIPAL"},
                                 {"COD_TCE", "2222"},
                                 {"MNOME", "T"},
                                 {"NOME_AUTORID", "PEDRO PRESIDENTE"},
                                 {"CARGO_AUTORID", "PRESIDENTE"}});
    }
    // Builds the document for annex `numero` and entity code `entidade`. The annex lookup is
    // dereferenced, so the number must exist.
    DocumentoAnexo anexo(const char* numero, const std::string& entidade, int mes = 5) {
        ParametrosAnexo p;
        p.CodEMP = entidade;
        p.mes = mes;
        return montaAnexo(db.conn(), *anexoPorNumero(numero), p);
    }
    TestDatabase db;
};

// Leading zeros are ignored. "0" and the empty code both give the client's name with entity 1's
// court code.
TEST_F(AnexosBanco, CabecalhoDaEntidade) {
    const std::pair<const char*, const char*> casos[] = {
        {"2", "CAMARA MUNICIPAL  (Cód. TCE - 2222)"},  // MNOME 'T': its own name
        {"0002", "CAMARA MUNICIPAL  (Cód. TCE - 2222)"},
        {"1", "MUNICIPIO DE ESPERANCA  (Cód. TCE - 1111)"},  // otherwise the client's
        {"0", "MUNICIPIO DE ESPERANCA  (Cód. TCE - 1111)"},
        {"", "MUNICIPIO DE ESPERANCA  (Cód. TCE - 1111)"},
    };
    for (const auto& [cod, nome] : casos)
        EXPECT_EQ(Retorna_Entidade(db.conn(), cod).toStdString(), nome) << cod;
    // Only digits are accepted. Zeros in front are dropped, and anything else yields no value.
    EXPECT_EQ(normalizaEntidade("0012"), "12");
    EXPECT_EQ(normalizaEntidade("1;DROP"), std::nullopt);
}

TEST_F(AnexosBanco, AnexoIResponsaveisPorEntidade) {
    // Consolidated: entity 1's authority, then its accountant, then entity 2's authority.
    const DocumentoAnexo todos = anexo("I", "0");
    ASSERT_EQ(todos.linhas.size(), 3u);
    EXPECT_EQ(todos.linhas[0].celulas[0], "JOAO PREFEITO");
    // The eleven stored digits are printed with dots and a dash.
    EXPECT_EQ(todos.linhas[0].celulas[3], "302.718.465-26");
    // The accountant's office is the literal, the table has no column for it.
    EXPECT_EQ(todos.linhas[1].celulas[0], "ANA CONTADORA");
    EXPECT_EQ(todos.linhas[1].celulas[1], "CONTADOR");
    EXPECT_EQ(todos.linhas[1].celulas[7], "Mandato 2013/2016");
    // An office without a mandate prints none.
    EXPECT_EQ(todos.linhas[0].celulas[7], "");
    EXPECT_EQ(todos.linhas[2].celulas[0], "PEDRO PRESIDENTE");
    const DocumentoAnexo camara = anexo("I", "2");
    ASSERT_EQ(camara.linhas.size(), 1u);
    EXPECT_EQ(camara.linhas[0].celulas[0], "PEDRO PRESIDENTE");
    EXPECT_EQ(camara.numero, "ANEXO I");
    EXPECT_EQ(camara.titulo, "Cadastro dos Responsáveis");
    EXPECT_EQ(camara.mesAno, "Mês/Ano: 05/2014");
    EXPECT_FALSE(camara.retrato);
}

TEST_F(AnexosBanco, AnexosDigitadosDoMes) {
    // Typed rows are picked by the MES and ANO strings and by entity. The April row and entity 2's
    // row are left out for entity "1".
    db.insert("TCEMT_ANX_XXIII", {{"CODIGO", 1},
                                  {"ENTIDADE", 1},
                                  {"MES", "05"},
                                  {"ANO", "2014"},
                                  {"PROCESSO", "EF-77"},
                                  {"VALOR", *Decimal::parse("1234,5")}});
    db.insert(
        "TCEMT_ANX_XXIII",
        {{"CODIGO", 2}, {"ENTIDADE", 2}, {"MES", "05"}, {"ANO", "2014"}, {"PROCESSO", "EF-88"}});
    db.insert(
        "TCEMT_ANX_XXIII",
        {{"CODIGO", 3}, {"ENTIDADE", 1}, {"MES", "04"}, {"ANO", "2014"}, {"PROCESSO", "EF-ABRIL"}});
    // XXIX is picked by its DATA column. The row dated after the month ends is left out.
    db.insert(
        "TCEMT_ANX_XXIX",
        {{"CODIGO", 1}, {"ENTIDADE", 1}, {"DATA", Date{2014, 5, 31}}, {"PROCESSO", "TCE-31"}});
    db.insert(
        "TCEMT_ANX_XXIX",
        {{"CODIGO", 2}, {"ENTIDADE", 1}, {"DATA", Date{2014, 6, 1}}, {"PROCESSO", "TCE-JUNHO"}});
    // VII sums ED_VALOR2 over the entities chosen, so 100 + 50,25 gives 150,25 consolidated.
    // DE_VALOR8 lands in row 3, cell 8.
    db.insert("TCEMT_ANX_VII", {{"CODIGO", 1},
                                {"ENTIDADE", 1},
                                {"MES", "05"},
                                {"ANO", "2014"},
                                {"ED_VALOR2", *Decimal::parse("100")},
                                {"DE_VALOR8", 7}});
    db.insert("TCEMT_ANX_VII", {{"CODIGO", 2},
                                {"ENTIDADE", 2},
                                {"MES", "05"},
                                {"ANO", "2014"},
                                {"ED_VALOR2", *Decimal::parse("50,25")}});

    // True when any row has a cell exactly equal to `t`.
    auto temTexto = [](const DocumentoAnexo& d, const QString& t) {
        for (const auto& l : d.linhas)
            if (l.celulas.contains(t)) return true;
        return false;
    };
    const DocumentoAnexo xxiii = anexo("XXIII", "1");
    ASSERT_EQ(xxiii.linhas.size(), 1u);
    EXPECT_TRUE(temTexto(xxiii, "EF-77"));
    // The stored 1234,5 prints with the thousands dot and two decimals.
    EXPECT_TRUE(temTexto(xxiii, "1.234,50"));
    // Consolidated, entity 2's row joins, and the April row still stays out.
    EXPECT_EQ(anexo("XXIII", "0").linhas.size(), 2u);
    const DocumentoAnexo xxix = anexo("XXIX", "1");
    ASSERT_EQ(xxix.linhas.size(), 1u);
    EXPECT_TRUE(temTexto(xxix, "TCE-31"));

    // VII: the four groups summed over the entities chosen.
    const DocumentoAnexo vii = anexo("VII", "0");
    ASSERT_EQ(vii.linhas.size(), 4u);
    EXPECT_EQ(vii.linhas[0].celulas[0], "Educação");
    EXPECT_EQ(vii.linhas[0].celulas[2], "150,25");
    EXPECT_EQ(vii.linhas[3].celulas[8], "7,00");
    EXPECT_EQ(anexo("VII", "2").linhas[0].celulas[2], "50,25");
    // The third row of VIII carries this fixed label.
    EXPECT_EQ(anexo("VIII", "1").linhas[2].celulas[0], "Fundef 60%");
}

// The amounts of the annexes typed by value are printed as every other annex's: dotted
// thousands, two decimals, in right-aligned columns.
TEST_F(AnexosBanco, ValoresDosAnexosDigitadosFormatadosEAlinhados) {
    // The month's only XLI row, with an amount that needs both the thousands dot and a padded
    // decimal.
    db.insert("TCEMT_ANX_XLI", {{"CODIGO", 1},
                                {"ENTIDADE", 1},
                                {"MES", "05"},
                                {"ANO", "2014"},
                                {"DESCRICAO", "Manutenção do RPPS"},
                                {"VALOR", *Decimal::parse("1234,5")}});
    // Two amounts on one XXXII row. 0,5 checks that a value below one keeps its leading zero:
    // "0,50".
    db.insert("TCEMT_ANX_XXXII", {{"CODIGO", 1},
                                  {"ENTIDADE", 1},
                                  {"MES", "05"},
                                  {"ANO", "2014"},
                                  {"VL_PROV", *Decimal::parse("98765,4")},
                                  {"VL_DAPL", *Decimal::parse("0,5")}});
    struct Caso {
        const char* anexo;
        const char* titulo;
        const char* valor;
    };
    for (const Caso& c :
         {Caso{"XLI", "Valor", "1.234,50"}, Caso{"XXXII", "Proventos e Pensões", "98.765,40"},
          Caso{"XXXII", "Desp.com Aplic. Financeira", "0,50"}}) {
        SCOPED_TRACE(std::string(c.anexo) + " " + c.titulo);
        const DocumentoAnexo d = anexo(c.anexo, "1");
        ASSERT_EQ(d.linhas.size(), 1u);
        int coluna = -1;
        // The column is found by its printed title. If two columns shared a title, the last one
        // would win.
        for (size_t i = 0; i < d.colunas.size(); ++i)
            if (d.colunas[i].titulo == QString::fromUtf8(c.titulo)) coluna = static_cast<int>(i);
        ASSERT_GE(coluna, 0);
        // The column carries the numeric flag, which stands for right alignment.
        EXPECT_TRUE(d.colunas[static_cast<size_t>(coluna)].numero);
        EXPECT_EQ(d.linhas[0].celulas[coluna].toStdString(), c.valor);
    }
}

// A typed annex prints every column its entity typed, not only those the typing form's grid
// shows; XXIX's reason is not printed under "Responsável".
TEST_F(AnexosBanco, AnexosDigitadosImprimemTodasAsColunasDaTabela) {
    // Each typed annex's table is filled from its typing form's description. Every field gets a
    // distinct value derived from its position n, together with the text it should print.
    for (const char* numero : {"XXIII", "XXIX", "XXX", "XXXII", "XXXIII", "XXXIV", "XLI", "XLII"}) {
        SCOPED_TRACE(numero);
        const registers::Descricao* d = digitacaoDoAnexo(numero);
        ASSERT_NE(d, nullptr);
        // ENTIDADE is always the first column, bound to 1, so the row belongs to entity "1".
        std::string nomes = "ENTIDADE", marcas = "?";
        fb::Params valores = {Value(1)};
        QStringList titulos, esperados;
        int n = 0;
        for (const registers::Campo& c : d->campos) {
            if (c.coluna == "ENTIDADE") continue;
            nomes += ", " + c.coluna;
            marcas += ", ?";
            ++n;
            // MES is bound to "05" so the row falls in month 5. It adds no title or cell to the
            // expected lists.
            if (c.coluna == "MES") {
                valores.push_back(Value("05"));
                continue;
            }
            // The grid's title, unless it is another column's label.
            const auto t = d->titulosGrade.find(c.coluna);
            // A grid title that equals some other field's label would name the wrong column, so in
            // that case the field's own label is expected instead.
            const bool outro = t != d->titulosGrade.end() && t->second != c.rotulo &&
                               std::any_of(d->campos.begin(), d->campos.end(),
                                           [&](const auto& o) { return o.rotulo == t->second; });
            titulos << QString::fromStdString(t != d->titulosGrade.end() && !outro ? t->second
                                                                                   : c.rotulo)
                           .trimmed();
            switch (c.tipo) {
                case registers::TipoCampo::Decimal:
                    // The mantissa 1000 + n at scale 2 always prints with one or two integer
                    // digits and no thousands dot. For example, n = 3 gives 1003, printed "10,03".
                    valores.push_back(Value(Decimal{1000 + n, 2}));
                    esperados << QString("%1,%2")
                                     .arg((1000 + n) / 100)
                                     .arg((1000 + n) % 100, 2, 10, QChar('0'));
                    break;
                case registers::TipoCampo::Numero:
                    valores.push_back(Value(n));
                    esperados << QString::number(n);
                    break;
                case registers::TipoCampo::Data:
                    // The day is n, so the date text is n padded to two digits, followed by the
                    // fixed month and year.
                    valores.push_back(Value(Date{2014, 5, n}));
                    esperados << QString("%1/05/2014").arg(n, 2, 10, QChar('0'));
                    break;
                default:
                    valores.push_back(Value("T" + std::to_string(n)));
                    esperados << QString("T%1").arg(n);
            }
        }
        // Tables typed by month also take ANO, so the month filter finds the row.
        const bool porMes = nomes.find("MES") != std::string::npos;
        if (porMes) {
            nomes += ", ANO";
            marcas += ", ?";
            valores.push_back(Value("2014"));
        }
        // Every table but XLII's also gets CODIGO = 1.
        if (std::string_view(numero) != "XLII") {
            nomes += ", CODIGO";
            marcas += ", ?";
            valores.push_back(Value(1));
        }
        // One row is inserted with parameter markers, its values bound in column order.
        db.conn().execute("INSERT INTO " + d->tabela + " (" + nomes + ") VALUES (" + marcas + ")",
                          valores);
        const DocumentoAnexo doc = anexo(numero, "1");
        QStringList impressos;
        for (const auto& c : doc.colunas) impressos << c.titulo.trimmed();
        // The printed titles, in order, must equal the ones derived from the form.
        EXPECT_EQ(impressos, titulos);
        ASSERT_EQ(doc.linhas.size(), 1u);
        // Every field's value must print in its column's format, and nothing else may appear.
        EXPECT_EQ(doc.linhas[0].celulas, esperados);
    }
}

TEST_F(AnexosBanco, TermoDeVerificacaoDeSaldo) {
    // The BALCO prefixes decide which accounts count as cash and which as bank, and EMPRESA
    // decides the entity.
    db.insert("DESCON", {{"CONTA", "1"}, {"EMPRESA", 1}, {"BALCO", "31110000"}});  // cash
    db.insert("DESCON", {{"CONTA", "2"}, {"EMPRESA", 1}, {"BALCO", "31120000"}});  // bank
    db.insert("DESCON", {{"CONTA", "3"}, {"EMPRESA", 2}, {"BALCO", "31110000"}});  // other entity
    // Each movement adds CREDI minus DEBIT to its account's balance.
    auto mov = [&](const char* conta, int dia, int mes, const char* credi, const char* debit) {
        db.insert("ORDCAI", {{"CONTA", conta},
                             {"DTLAN", Date{2014, mes, dia}},
                             {"CREDI", *Decimal::parse(credi)},
                             {"DEBIT", *Decimal::parse(debit)}});
    };
    // 1500 − 300 = 1.200,00 in cash.
    mov("1", 2, 5, "1500", "300");       // cash 1.200,00
    mov("2", 31, 5, "2000000,50", "0");  // bank 2.000.000,50
    // Dated after the month end, so it stays out of the balance.
    mov("2", 1, 6, "999", "0");          // after the month end
    mov("3", 3, 5, "77", "0");

    // The term is portrait, with no columns, and is printed as four paragraphs.
    const DocumentoAnexo d = anexo("XXXX", "1");
    EXPECT_TRUE(d.retrato);
    EXPECT_TRUE(d.colunas.empty());
    ASSERT_EQ(d.paragrafos.size(), 4);
    const QString& t = d.paragrafos[0];
    EXPECT_TRUE(t.startsWith("\tNesta data"));
    EXPECT_TRUE(t.contains("importância de R$1.200,00 (mil e duzentos reais), da mesma"))
        << t.toStdString();
    EXPECT_TRUE(
        t.contains("na importância de R$2.000.000,50 (dois milhões de reais e cinquenta centavos)"))
        << t.toStdString();
    // The total is the cash plus the bank: 1.200,00 + 2.000.000,50 = 2.001.200,50, written out in
    // words.
    EXPECT_TRUE(t.contains(
        "no valor de R$2.001.200,50 (dois milhões mil e duzentos reais e cinquenta centavos)."))
        << t.toStdString();
    // The last paragraph is the client's city.
    EXPECT_EQ(d.paragrafos[3], "ESPERANCA");
    // Consolidated: the other entity's cash joins.
    EXPECT_TRUE(anexo("XXXX", "0").paragrafos[0].contains("importância de R$1.277,00"));
}

// The rows of the other accounting annexes, each from a small fixture with the rows it must
// leave out beside the ones it prints.
TEST_F(AnexosBanco, AdiantamentosDiariasEContasBancarias) {
    // FICHA ties each commitment to an entity: ficha 1 to entity 1 and ficha 2 to entity 2.
    db.insert("DESDIS", {{"FICHA", 1}, {"EMPRESA", 1}, {"EXTRA", "N"}});
    db.insert("DESDIS", {{"FICHA", 2}, {"EMPRESA", 2}, {"EXTRA", "N"}});
    db.insert("DESFOR", {{"CODIF", 7}, {"NOME", "ANA VIAJANTE"}});
    struct Empenho {
        int pkemp, nempg, ficha;
        Date data;
        const char* tpem;
        const char* catec;
        const char* valor;
    };
    // Only commitment 10 qualifies for IX of entity 1: an advance, in May, of entity 1, and
    // accounted for. 11 is never accounted for, 12 is not an advance, 13 falls in April and 14
    // belongs to entity 2.
    for (const Empenho& e : {Empenho{1, 10, 1, {2014, 5, 7}, "AD", "3.3.90.30.00", "1500"},
                             Empenho{2, 11, 1, {2014, 5, 8}, "AD", "3.3.90.30.00", "800"},
                             Empenho{3, 12, 1, {2014, 5, 9}, "OR", "3.3.90.30.00", "50"},
                             Empenho{4, 13, 1, {2014, 4, 30}, "AD", "3.3.90.30.00", "60"},
                             Empenho{5, 14, 2, {2014, 5, 9}, "AD", "3.3.90.30.00", "70"},
                             Empenho{6, 15, 1, {2014, 5, 10}, "OR", "3.3.90.14.00", "900"},
                             Empenho{7, 16, 1, {2014, 5, 11}, "OR", "3.3.90.39.00", "90"}})
        db.insert("DESPES", {{"PKEMP", e.pkemp},
                             {"NEMPG", e.nempg},
                             {"FICHA", e.ficha},
                             {"DATAE", e.data},
                             {"TPEM", e.tpem},
                             {"CATEC", e.catec},
                             {"CODIF", 7},
                             {"VADEM", *Decimal::parse(e.valor)}});
    // Accounted for twice (printed once); the others are accounted for but are not advances
    // of the entity in May, or are not accounted for at all (commitment 11).
    for (auto [pk, numsub] : {std::pair{1, 1}, {1, 2}, {3, 1}, {4, 1}, {5, 1}})
        db.insert("DESPESAD", {{"PKEMP", pk}, {"NUMSUB", numsub}, {"TIPO", "A"}});
    // Commitments 15 and 16 both have per-diem details, but only 15's classification is the
    // per-diem one.
    for (int pk : {6, 7})
        db.insert("TCMCE_DIARIA", {{"PKEMP", pk},
                                   {"CIDADE", "Cuiabá"},
                                   {"UF", "MT"},
                                   {"MOTIVO", "Curso"},
                                   {"QTD", *Decimal::parse("2,5")},
                                   {"VLR_TOTAL", *Decimal::parse("900")},
                                   {"DT_SAIDA", Date{2014, 5, 12}},
                                   {"DT_CHEGADA", Date{2014, 5, 14}}});
    // The duplicate accounting rows of commitment 10 still give a single row.
    const DocumentoAnexo ix = anexo("IX", "1");
    ASSERT_EQ(ix.linhas.size(), 1u);
    EXPECT_EQ(ix.linhas[0].celulas, QStringList({"10", "07/05/2014", "ANA VIAJANTE", "3.3.90.30.00",
                                                 "1.500,00", "07/05/2014", "31/05/2014"}));
    // Consolidated, commitment 14 of entity 2 joins.
    EXPECT_EQ(anexo("IX", "0").linhas.size(), 2u);
    const DocumentoAnexo x = anexo("X", "1");
    ASSERT_EQ(x.linhas.size(), 1u);  // the per-diem classification only
    EXPECT_EQ(x.linhas[0].celulas,
              QStringList({"15", "10/05/2014", "ANA VIAJANTE", "900,00", "Curso", "Cuiabá - MT",
                           "12/05/2014 a 14/05/2014", "2,5"}));

    // Bank accounts: cash left out, an investment in its own column, the reconciled balance
    // at the month end, the agency '00000' when empty.
    struct Conta {
        const char* conta;
        int empresa;
        const char* balco;
        const char* agencia;
    };
    // Account 1's BALCO is cash and is left out. Account 2 is a plain bank account, account 3 an
    // investment, and account 4 belongs to entity 2.
    for (const Conta& c :
         {Conta{"1", 1, "31110100001", nullptr}, Conta{"2", 1, "31120000002", nullptr},
          Conta{"3", 1, "31140000003", "1234-5"}, Conta{"4", 2, "31120000004", "0812"}})
        db.insert("DESCON", {{"CONTA", c.conta},
                             {"CONTAC", std::string("CC-") + c.conta},
                             {"EMPRESA", c.empresa},
                             {"BANCO", "001"},
                             {"AGENCIA", c.agencia ? Value(c.agencia) : Value()},
                             {"BALCO", c.balco},
                             {"RECUR", "Recursos Ordinários"}});
    // Account 2 holds 300 + 20 = 320,00 by the month end; the 999 after it does not count. Account
    // 3's 4000 is shown in the investment column.
    for (auto [conta, dia, mes, credi] : {std::tuple{"1", 2, 5, "10"},
                                          {"2", 2, 5, "300"},
                                          {"2", 31, 5, "20"},
                                          {"2", 1, 6, "999"},
                                          {"3", 3, 5, "4000"}})
        db.insert("ORDCAI", {{"CONTA", conta},
                             {"DTLAN", Date{2014, mes, dia}},
                             {"CREDI", *Decimal::parse(credi)},
                             {"DEBIT", Decimal{}}});
    const DocumentoAnexo xxviii = anexo("XXVIII", "1");
    ASSERT_EQ(xxviii.linhas.size(), 2u);
    // An empty agency prints as "00000". The third cell is the account code, and the total repeats
    // the one column that is filled.
    EXPECT_EQ(xxviii.linhas[0].celulas,
              QStringList({"001", "00000", "2", "Recursos Ordinários", "320,00", "", "320,00"}));
    EXPECT_EQ(xxviii.linhas[1].celulas, QStringList({"001", "1234-5", "3", "Recursos Ordinários",
                                                     "", "4.000,00", "4.000,00"}));
    // Consolidated, entity 2's account 4 joins as a third row.
    EXPECT_EQ(anexo("XXVIII", "0").linhas.size(), 3u);
    // The number at the bank when the client row asks for it.
    db.conn().execute("UPDATE CADCLI SET TCEMT_CONTA = 'C'");
    EXPECT_EQ(anexo("XXVIII", "1").linhas[0].celulas[2], "CC-2");
}

// The trial balances: a small chart with a class account (10000…), an account below it
// (11000…), the liabilities' class, a budget account of each nature and another entity.
class Balancetes : public AnexosBanco {
  protected:
    // Five accounts: two financial asset accounts (one of them a class), the liabilities' class,
    // and two budget accounts of opposite nature. Balances are kept per UG and month.
    void SetUp() override {
        AnexosBanco::SetUp();
        conta("10000000000", "Ativo", "F", "D");
        conta("11000000000", "Ativo Circulante", "F", "D");
        conta("20000000000", "Passivo", "P", "C");
        conta("52000000000", "Dotação", "O", "D");
        conta("62000000000", "Execução da Dotação", "O", "C");
        // Month 0 is the opening of the exercise and month 6 is after the report: neither
        // counts in the movement up to May.
        for (const char* c : {"10000000000", "11000000000"}) {
            saldo(1, c, 0, "0", "1000", "0", "1000");
            // Months 1–4 each debit 50 and credit 20, so together with month 5 the movement up to
            // May is 500 debit and 180 credit.
            for (int m = 1; m <= 4; ++m) saldo(1, c, m, "1000", "50", "20", "1000");
            saldo(1, c, 5, "1000", "300", "100", "1200");
            saldo(1, c, 6, "1200", "999", "999", "1200");
        }
        // A negative balance stands for a credit balance of 1.000 at the start and 1.200 at the
        // end.
        saldo(1, "20000000000", 5, "-1000", "100", "300", "-1200");
        saldo(1, "52000000000", 5, "-70", "0", "0", "-70");
        saldo(1, "62000000000", 5, "-500", "25", "0", "-475");
        // Entity 2 holds only a flat 5000 on the asset class, so it changes the balances and not
        // the movement.
        saldo(2, "10000000000", 5, "5000", "0", "0", "5000");
    }
    // NOME and TITCO get the same title. GRUPO is the system, as F, P or O, and D_C is the nature.
    void conta(const char* balco, const char* titulo, const char* grupo, const char* dc) {
        db.insert(
            "CONPLA_TCE",
            {{"BALCO", balco}, {"NOME", titulo}, {"TITCO", titulo}, {"GRUPO", grupo}, {"D_C", dc}});
    }
    void saldo(int ug, const char* balco, int mes, const char* inicial, const char* debit,
               const char* credi, const char* final) {
        db.insert("CONPLA_TCE_MES", {{"UG", ug},
                                     {"BALCO", balco},
                                     {"MES", mes},
                                     {"SALDO_INICIAL", *Decimal::parse(inicial)},
                                     {"DEBIT", *Decimal::parse(debit)},
                                     {"CREDI", *Decimal::parse(credi)},
                                     {"SALDO_FINAL", *Decimal::parse(final)}});
    }
    // Annex `numero` for May, with the analytic-only and subtotal options.
    DocumentoAnexo balancete(const char* numero, bool analiticas, bool subTotais,
                             const std::string& entidade = "1") {
        ParametrosAnexo p;
        p.CodEMP = entidade;
        p.mes = 5;
        p.somenteAnaliticas = analiticas;
        p.subTotais = subTotais;
        return montaAnexo(db.conn(), *anexoPorNumero(numero), p);
    }
    // Every text painted, page after page.
    QStringList pintado(const DocumentoAnexo& d) {
        std::vector<PaginaAnexo> paginas;
        salvaAnexoPdf(db.dir() / "balancete.pdf", d, kImpressao, &paginas);
        QStringList t;
        for (const auto& p : paginas) t << textos(p);
        return t;
    }
    // The eight amounts printed after a label ("TOTAL GERAL:" or an account).
    static QStringList apos(const QStringList& t, const QString& rotulo) {
        const auto i = t.indexOf(rotulo);
        return i < 0 ? QStringList() : t.mid(i + 1, 8);
    }
};

TEST_F(Balancetes, SoAsContasDeClasseSomamEAsOpcoesEscolhemContasESubtotais) {
    struct Caso {
        bool analiticas, subTotais;
        const char* entidade;
        std::vector<const char*> contas;  // printed, in order
        QStringList total;                // "TOTAL GERAL:"
    };
    // In case one the movement totals are 4×50 + 300 + 100 = 600 debit up to May, 300 + 100 = 400
    // debit in May, 100 + 300 = 400 credit in May, and 4×20 + 100 + 300 = 480 credit up to May.
    // Months 0 and 6 are left out.
    const Caso casos[] = {
        // 11000… is printed but already inside 10000…: only the classes add.
        {false,
         true,
         "1",
         {"10000000000 - Ativo", "11000000000 - Ativo Circulante", "20000000000 - Passivo",
          "52000000000 - Dotação", "62000000000 - Execução da Dotação"},
         {"1.000,00", "1.000,00", "600,00", "400,00", "400,00", "480,00", "1.200,00", "1.200,00"}},
        // Analytic accounts only: the financial system's.
        {true,
         false,
         "1",
         {"10000000000 - Ativo", "11000000000 - Ativo Circulante"},
         {"0,00", "1.000,00", "500,00", "300,00", "100,00", "180,00", "0,00", "1.200,00"}},
        // Consolidated: the other entity's balance joins the same account.
        {true,
         true,
         "0",
         {"10000000000 - Ativo", "11000000000 - Ativo Circulante"},
         {"0,00", "6.000,00", "500,00", "300,00", "100,00", "180,00", "0,00", "6.200,00"}},
    };
    // The trace prints both flags and the entity, which tells the cases apart.
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.analiticas << c.subTotais << c.entidade);
        // Each case fixes which accounts print, in order, and the grand total of the eight amount
        // columns.
        const DocumentoAnexo d = balancete("II", c.analiticas, c.subTotais, c.entidade);
        ASSERT_EQ(d.linhas.size(), c.contas.size());
        for (size_t i = 0; i < c.contas.size(); ++i)
            EXPECT_EQ(d.linhas[i].celulas[0], QString::fromUtf8(c.contas[i]));
        const QStringList t = pintado(d);
        EXPECT_EQ(apos(t, "TOTAL GERAL:"), c.total);
        // "SOMA:" is painted only when subtotals are asked for.
        EXPECT_EQ(t.contains("SOMA:"), c.subTotais);
    }
    // The balances split by their sign, the movement up to the month beside the month's.
    EXPECT_EQ(apos(pintado(balancete("II", false, true)), "20000000000 - Passivo"),
              QStringList({"1.000,00", "0,00", "100,00", "100,00", "300,00", "300,00", "1.200,00",
                           "0,00"}));
}

TEST_F(Balancetes, OrcamentarioSoDoSistemaOrcamentarioNoLadoDaNatureza) {
    // Only the budget system's accounts are printed.
    const DocumentoAnexo d = balancete("III", false, false);
    ASSERT_EQ(d.linhas.size(), 2u);
    // A debit-natured account shows its balance as an absolute amount on the debit side.
    EXPECT_EQ(d.linhas[0].celulas, QStringList({"52000000000 - Dotação", "0,00", "70,00", "0,00",
                                                "0,00", "0,00", "0,00", "0,00", "70,00"}));
    // The credit-natured account's -500 and -475 fall on the credit side. Its 25 debit appears
    // both for the month and up to May.
    EXPECT_EQ(d.linhas[1].celulas,
              QStringList({"62000000000 - Execução da Dotação", "500,00", "0,00", "25,00", "25,00",
                           "0,00", "0,00", "475,00", "0,00"}));
    const QStringList t = pintado(d);
    // Subtotals were not asked for, so no "SOMA:" is painted, but the grand total still is.
    EXPECT_FALSE(t.contains("SOMA:"));
    EXPECT_TRUE(t.contains("TOTAL GERAL:"));
}

// The cells of each body row, for comparing whole rows.
std::vector<QStringList> celulas(const DocumentoAnexo& d) {
    std::vector<QStringList> out;
    for (const auto& l : d.linhas) out.push_back(l.celulas);
    return out;
}

TEST_F(AnexosBanco, LicitacoesAbertasEHomologadasNoMes) {
    // DTHOM and DTADJ are bound as Value so a test can leave them null.
    auto licitacao = [&](int numlic, int empresa, const char* licit, const char* proclic,
                         Date abertura, Value homologacao, Value adjudicacao) {
        db.insert("CADLIC", {{"NUMLIC", numlic},
                             {"EMPRESA", empresa},
                             {"LICIT", licit},
                             {"PROCLIC", proclic},
                             {"DATAE", abertura},
                             {"DISCR", "Objeto " + std::string(proclic)},
                             {"DTHOM", homologacao},
                             {"DTADJ", adjudicacao}});
    };
    // Bid 1 is opened and ratified in May. Bid 2 is opened in April and ratified in May without
    // being adjudicated. Bid 3 belongs to entity 2 and is opened at the month's end.
    licitacao(1, 1, "PREGÃO PRESENCIAL", "000012", {2014, 5, 5}, Date{2014, 5, 20},
              Date{2014, 5, 19});
    licitacao(2, 1, "TOMADA", "000002", {2014, 4, 10}, Date{2014, 5, 15}, Value());
    licitacao(3, 2, "CONVITE", "000013", {2014, 5, 31}, Date{2014, 5, 2}, Date{2014, 5, 1});
    // The first publication is the earliest by date and hour; one without a date is the last.
    auto publicacao = [&](int numlic, Value data, const char* hora, const char* veiculo) {
        db.insert("PUBLICLIC",
                  {{"NUMLIC", numlic}, {"DTPUB", data}, {"HORPUB", hora}, {"NOMPUBL", veiculo}});
    };
    // For bid 1, the 08:00 publication comes before the 15:00 one of the same day, and both come
    // before the next day's. The undated one is last.
    publicacao(1, Date{2014, 5, 7}, "15:00", "JORNAL DA TARDE");
    publicacao(1, Value(), "", "SEM DATA");
    publicacao(1, Date{2014, 5, 7}, "08:00", "DIARIO OFICIAL");
    publicacao(1, Date{2014, 5, 8}, "07:00", "JORNAL DO DIA SEGUINTE");
    publicacao(2, Date{2014, 4, 12}, "09:00", "DE ABRIL");

    // XVI lists the bids opened in the month, so bid 2 is left out even though it is ratified in
    // May. Bid 3 has no publication and prints empty date and vehicle cells.
    const DocumentoAnexo xvi = anexo("XVI", "2");
    EXPECT_EQ(xvi.entidade, "MUNICIPIO DE ESPERANCA  (Cód. TCE - 1111)");  // always consolidated
    EXPECT_EQ(celulas(xvi),
              (std::vector<QStringList>{
                  {"PREGÃO PRESENCIAL - 000012", "07/05/2014", "DIARIO OFICIAL", "Objeto 000012"},
                  {"CONVITE - 000013", "", "", "Objeto 000013"}}));

    // Winning proposals: the entity's budget lines and those without one.
    db.insert("CADEST", {{"CADPRO", "P1"}, {"DISC1", "Produto"}});
    db.insert("DESFOR", {{"CODIF", 1}, {"NOME", "UM"}, {"INSMF", "57772376000131"}});
    db.insert("DESFOR", {{"CODIF", 2}, {"NOME", "DOIS"}, {"INSMF", "32626245000115"}});
    db.insert("DESDIS", {{"FICHA", 10}, {"EMPRESA", 1}});
    db.insert("DESDIS", {{"FICHA", 20}, {"EMPRESA", 2}});
    // Each proposal of `quantidade` units at the unit price `valor`: the winner's value is the
    // sum of quantity times unit price over its items, not the sum of the unit values won.
    auto proposta = [&, n = 0](int numlic, int codif, Value ficha, const char* subem,
                               const char* valor, Value quantidade = Value()) mutable {
        db.insert("CADPRO", {{"NUMLIC", numlic},
                             {"SESSAO", 1},
                             {"CODIF", codif},
                             {"ITEMP", ++n},
                             {"CADPRO", "P1"},
                             {"FICHA", ficha},
                             {"SUBEM", subem},
                             {"VAUN1", *Decimal::parse(valor)}});
        if (!quantidade.isNull())
            db.insert("CADPRO_PROPOSTA", {{"NUMLIC", numlic},
                                          {"SESSAO", 1},
                                          {"CODIF", codif},
                                          {"ITEMP", n},
                                          {"ITEM", n},
                                          {"QUAN1", quantidade},
                                          {"VAUN1", *Decimal::parse(valor)}});
    };
    // For entity "1", supplier 1 wins 4 × 10,5 = 42 on ficha 10 plus 10 × 2,25 = 22,5 with no
    // ficha, giving 64,50. Supplier 2's ficha-20 item belongs to entity 2.
    proposta(1, 1, 10, "1", "10,5", 4);
    proposta(1, 1, Value(), "1", "2,25", 10);
    proposta(1, 2, 10, "0", "9", 3);  // lost
    // 2 × 100 = 200,00 for supplier 2, counted for entity "2" and for the consolidated list.
    proposta(1, 2, 20, "1", "100", 2);
    proposta(2, 1, 10, "1", "50", 1);   // ratified, never adjudicated
    proposta(3, 2, Value(), "1", "7");  // no quantity proposed: one unit
    // Bid 3's proposal has no ficha, so it prints for every entity: one unit at 7, giving 7,00.
    const QStringList convite = {"CONVITE - 000013",   "02/05/2014", "Objeto 000013",
                                 "32.626.245/0001-15", "7,00",       "X"};
    // Each winner row holds the bid, the ratification date, the object, the formatted tax number,
    // the value and a fixed "X".
    auto pregao = [](const char* cnpj, const char* valor) {
        return QStringList{
            "PREGÃO PRESENCIAL - 000012", "20/05/2014", "Objeto 000012", cnpj, valor, "X"};
    };
    // For entity "2", supplier 1 keeps only the item without a ficha: 22,50.
    const std::pair<const char*, std::vector<QStringList>> casos[] = {
        {"0",
         {convite, pregao("32.626.245/0001-15", "200,00"), pregao("57.772.376/0001-31", "64,50")}},
        {"1", {convite, pregao("57.772.376/0001-31", "64,50")}},
        {"2",
         {convite, pregao("32.626.245/0001-15", "200,00"), pregao("57.772.376/0001-31", "22,50")}},
    };
    for (const auto& [entidade, linhas] : casos)
        EXPECT_EQ(celulas(anexo("XVII", entidade)), linhas) << entidade;
}

TEST(Assinaturas, ArquivoCriadoGravadoERelido) {
    TempDir dir;
    // Opening a folder with no file creates it and returns an empty table.
    ArquivoAssinaturas a = abreAssinaturas(dir.path());
    EXPECT_TRUE(std::filesystem::exists(dir / "ASSINATURA_RELATORIO.XML"));
    EXPECT_TRUE(a.tabela.empty());
    EXPECT_FALSE(leAssinaturas(a.tabela, "1"));
    // With no stored row, every signature region is empty.
    const auto semAssinaturas = regioesAssinatura(std::nullopt);
    EXPECT_TRUE(std::none_of(semAssinaturas.begin(), semAssinaturas.end(),
                             [](const auto& r) { return r.has_value(); }));

    AssinaturasEntidade s;
    s[0] = {true, "JOAO PREFEITO", "PREFEITO", "302.718.465-26", 1};
    s[1] = {false, "NINGUEM", "", "", 0};
    s[2] = {true, "ANA CONTADORA", "CONTADOR", "", 2};
    gravaAssinaturas(a, "1", s);
    s[0].nome = "JOAO PREFEITO FILHO";
    // Writing the same entity again replaces its row, so after writing for "0" the file holds two
    // rows.
    gravaAssinaturas(a, "1", s);  // the same row, not a second one
    gravaAssinaturas(a, "0", s);

    // Reading from disk again shows the writes were saved, with no warning.
    const ArquivoAssinaturas b = abreAssinaturas(dir.path());
    EXPECT_TRUE(b.aviso.empty());
    EXPECT_EQ(b.tabela.rowCount(), 2u);
    const auto lido = leAssinaturas(b.tabela, "1");
    ASSERT_TRUE(lido);
    EXPECT_EQ((*lido)[0].nome, "JOAO PREFEITO FILHO");
    EXPECT_EQ((*lido)[0].tipo, 1);
    EXPECT_FALSE((*lido)[1].faz);
    // Slot 1 was stored as not printed, so it has no region; slots 0 and 2 do.
    const auto regioes = regioesAssinatura(lido);
    ASSERT_TRUE(regioes[0] && regioes[2]);
    EXPECT_FALSE(regioes[1]);
    EXPECT_EQ(regioes[2]->cargo, "CONTADOR");
    EXPECT_FALSE(leAssinaturas(b.tabela, "2"));
}

TEST(Assinaturas, ArquivoIlegivelRenomeadoERecomecado) {
    TempDir dir;
    // The length 11 keeps the embedded zero bytes that converting from a plain char pointer would
    // cut off.
    const auto f =
        dir.write("ASSINATURA_RELATORIO.XML", std::string("\x96\x19\x00\x00binario", 11));
    // An unreadable file gives a warning and an empty table, and is moved aside.
    const ArquivoAssinaturas a = abreAssinaturas(dir.path());
    EXPECT_FALSE(a.aviso.empty());
    EXPECT_TRUE(a.tabela.empty());
    ASSERT_TRUE(std::filesystem::exists(a.renomeado));
    // The moved file keeps every original byte.
    EXPECT_EQ(aplicmt::testing::readFile(a.renomeado), std::string("\x96\x19\x00\x00binario", 11));
    // A new, readable file now stands at the original path.
    EXPECT_NO_THROW(packet::readPacket(f));  // started anew, readable
}

// The demo municipality, made once for the annexes printed from it.
class AnexosDemo : public ::testing::Test {
  protected:
    // The database is built once for the whole suite. The signatures are written from it before a
    // connection is opened, and the municipality's data is then generated through that connection.
    static void SetUpTestSuite() {
        app();
        dir_ = new TempDir;
        fb::ConnectParams params;
        params.database = (*dir_ / "demo.fdb").string();
        demo::buildDatabase(params.database, "schema", "seed/norva.sql");
        // The signatures `aplicmt demo` stores, from the officials of the base rows.
        demo::writeAnnexSignatures(*dir_ / "dados", params.database);
        conn_ = fb::Connection::open(params).release();
        demo::generateMunicipality(*conn_, {});
    }
    // Closes the connection before freeing it, then removes the temporary folder with the database
    // and signatures.
    static void TearDownTestSuite() {
        conn_->close();
        delete conn_;
        delete dir_;
    }
    static inline TempDir* dir_ = nullptr;
    static inline fb::Connection* conn_ = nullptr;
};

// Each annex of the city hall for May 2014 as `aplicmt annex` prints it (XVI consolidated,
// signatures as stored for the entity printed): a PDF with as many pages as were painted, the
// header on every page, values the demo is known to hold, the signature names, and none of
// another entity's rows.
TEST_F(AnexosDemo, CadaAnexoDaPrefeituraEmMaio) {
    struct Caso {
        const char* anexo;
        std::vector<const char*> textos;
        // Texts that must not appear anywhere in the annex, such as another entity's rows.
        std::vector<const char*> ausentes = {};
    };
    const Caso casos[] = {
        {"I", {"Maria Aparecida Gonçalves", "Prefeita Municipal"}},
        {"II", {"10000000000 - Ativo", "TOTAL GERAL:", "SOMA:"}},
        {"III", {"62110000000 - Receita a Realizar", "TOTAL GERAL:"}},
        {"IV", {"Câmara Municipal de Santa Aurora do Pantanal", "45.000,00"}},
        {"V",
         {"Câmara Municipal de Santa Aurora do Pantanal", "3.250,00",
          "Devolução do saldo não aplicado do duodécimo de abril/2014"}},
        {"VI", {"21881010100 - Obrigação a pagar 00001"}},
        {"VII", {"Educação"}},
        {"IX", {"1.500,00", "31/05/2014", "3.3.90.30.00"}},
        {"X", {"Cuiabá - MT", "Entrega da prestação de contas no Tribunal de Contas do Estado"}},
        // The gazette published at 08:30 before the newspaper's 14:00 of the same day.
        {"XVI", {"MAT / SERV - CONVITE - 000030", "Diário Oficial dos Municípios de Mato Grosso"}},
        {"XVII", {"PREGÃO PRESENCIAL - 000012", "57.772.376/0001-31", "5.300,00"}},
        {"XVIII",
         {"0012/14", "202.200,00", "Distribuidora Simões Ltda"},
         {"Serviços de manutenção de equipamentos hospitalares"}},
        {"XIX", {"ADITAMENTO Nº00002/14", "60.000,00"}, {"Reajuste anual"}},
        {"XX", {"22/2014", "Ministério das Cidades"}, {"Reforma do Hospital Municipal"}},
        {"XXI", {"Aditamento n.º 00012/14", "100.000,00"}},
        {"XXII", {"27/2013", "350,00", "37.500,00"}},
        {"XXVI", {"DOAÇÃO", "01/00027", "980,00"}},
        {"XXVII", {"Furto ou roubo", "01/00031"}},
        {"XXVIII", {"2301-9", "Recursos Ordinários – Conta Movimento 1"}},
    };
    // The signature file written in SetUpTestSuite.
    const ArquivoAssinaturas assinaturas = abreAssinaturas(*dir_ / "dados");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.anexo);
        const DefinicaoAnexo* def = anexoPorNumero(c.anexo);
        ASSERT_TRUE(def);
        ParametrosAnexo par;
        // Annexes marked always consolidated are built for "0", the rest for entity "1".
        par.CodEMP = def->sempreConsolidado ? "0" : "1";
        par.mes = 5;
        // Signatures are read for the same code the annex is built for. An entity with no stored
        // row gets empty regions.
        par.assinaturas = regioesAssinatura(leAssinaturas(assinaturas.tabela, par.CodEMP));
        const DocumentoAnexo doc = montaAnexo(*conn_, *def, par);
        EXPECT_FALSE(doc.linhas.empty());
        std::vector<PaginaAnexo> paginas;
        const auto pdf = *dir_ / (std::string("ANEXO_") + c.anexo + ".pdf");
        const int n = salvaAnexoPdf(pdf, doc, kImpressao, &paginas);
        // The PDF's page count must match the pages painted.
        EXPECT_EQ(paginasDoPdf(pdf), n);
        QStringList todos;
        for (const auto& p : paginas) {
            const QStringList t = textos(p);
            // Every page must repeat the title, the month and the entity's header.
            EXPECT_TRUE(t.contains(doc.titulo) && t.contains("Mês/Ano: 05/2014") &&
                        t.contains("Prefeitura Municipal de Santa Aurora do Pantanal  (Cód. TCE "
                                   "- 1110101)"));
            todos << t;
        }
        for (const char* s : c.textos) EXPECT_TRUE(todos.contains(QString::fromUtf8(s))) << s;
        // The three signature names must appear in every annex.
        for (const char* s :
             {"MARIA APARECIDA GONÇALVES", "ANTÔNIO SÉRGIO FALCÃO", "JOÃO BATISTA DA CONCEIÇÃO"})
            EXPECT_TRUE(todos.contains(QString::fromUtf8(s))) << s;
        for (const char* s : c.ausentes) EXPECT_FALSE(todos.contains(QString::fromUtf8(s))) << s;
    }
}

}  // namespace
}  // namespace aplicmt::reports
