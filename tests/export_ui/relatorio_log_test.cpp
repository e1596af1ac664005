/*
 * Tests the log report in two steps. First, an error log built with ErrorLog is turned into a
 * table and saved as a PDF by salvaRelatorioLogPdf under a CabecalhoLog header, and the page count
 * it returns is checked against the page objects found in the file. Second, CADCLI and LOGO rows
 * are put in a test database, and cabecalhoDoCliente must build the header from them. qtApp is
 * called first in each test, before any QImage is made.
 */
#include "export/engine/ui/relatorio_log.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <regex>

#include "export/engine/log.h"
#include "tests/app/qt_app.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace aplicmt::engine::ui {
namespace {

namespace fs = std::filesystem;

// A log of `arquivos` files with `linhas` rows each, one error and one warning per row.
packet::Table log(int arquivos, int linhas) {
    // Each row adds one entry with false and one with true, an error and a warning per the texts,
    // so log(3, 40) holds 3 × 40 × 2 = 240 entries and log(0, 0) none.
    ErrorLog l;
    // One fixed timestamp for every entry, so the output never depends on the clock.
    const Timestamp quando{Date{2014, 5, 31}, Time{14, 5, 9, 0}};
    for (int a = 1; a <= arquivos; ++a)
        for (int r = 1; r <= linhas; ++r) {
            const std::string arq = "ARQUIVO_" + std::to_string(a) + ".XML";
            l.add(false, "MENSAL", arq, "Erro " + std::to_string(r) + " de " + arq, "Módulo Contas",
                  r, quando);
            // The 300-character run makes each warning far longer than the error beside it, which
            // helps the 3 × 40 case spread over several pages.
            l.add(true, "MENSAL", arq,
                  "Advertência longa " + std::string(300, 'x') + " " + std::to_string(r),
                  "Módulo Compras", r, quando);
        }
    return l.toTable();
}

// Pages of a PDF as its page objects count them.
int paginasPdf(const std::string& pdf) {
    // Matches "/Type /Page" objects, and the [^s] keeps "/Type /Pages", the page tree node, out of
    // the count, so a one-page PDF gives 1.
    const std::regex pagina("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), pagina),
                                          std::sregex_iterator()));
}

TEST(RelatorioLog, PdfHasEveryPageAndGrowsWithTheLog) {
    aplicmt::testing::qtApp();
    aplicmt::testing::TempDir dir;
    CabecalhoLog c;
    c.nome = "Prefeitura Municipal de Teste";
    c.endereco = "Rua das Flores, 10 - Centro - Cuiabá/MT";
    c.cnpj = "03.507.415/0001-44";
    c.logo = QImage(120, 120, QImage::Format_RGB32);
    c.logo.fill(QColor(20, 80, 160));

    struct Caso {
        int arquivos, linhas;
        bool variasPaginas;
    };
    // One file of one row must fit on a single page; three files of 40 rows must need more than
    // three.
    for (const Caso& k : {Caso{1, 1, false}, Caso{3, 40, true}}) {
        SCOPED_TRACE(k.linhas);
        // The name carries the row count, so the two cases write separate files in the same
        // folder.
        const fs::path pdf = dir / ("log_" + std::to_string(k.linhas) + ".pdf");
        const int paginas = salvaRelatorioLogPdf(pdf, log(k.arquivos, k.linhas), c);
        ASSERT_TRUE(fs::exists(pdf));
        const std::string bytes = aplicmt::testing::readFile(pdf);
        EXPECT_TRUE(bytes.starts_with("%PDF-"));
        // The count salvaRelatorioLogPdf returns must agree with the pages actually written.
        EXPECT_EQ(paginasPdf(bytes), paginas);
        if (k.variasPaginas)
            EXPECT_GT(paginas, 3);
        else
            EXPECT_EQ(paginas, 1);
    }
    // An empty log still prints its header page.
    EXPECT_EQ(salvaRelatorioLogPdf(dir / "vazio.pdf", log(0, 0), c), 1);
}

TEST(RelatorioLog, HeaderComesFromTheClientRecordAndItsLogo) {
    aplicmt::testing::qtApp();
    aplicmt::testing::TestDatabase db;
    // The address parts are expected joined as "ENDERE - BAIRRO - CIDADE/UF", and the bare CGC
    // digits come back punctuated as a CNPJ.
    db.insert("CADCLI", {{"EMPRESA", 1},
                         {"CLNT1", "Prefeitura Municipal de Teste"},
                         {"CGC", "03507415000144"},
                         {"ENDERE", "Rua das Flores, 10"},
                         {"BAIRRO", "Centro"},
                         {"CIDADE", "Cuiabá"},
                         {"UF", "MT"},
                         {"MEXER", 2014}});
    // An 8 × 4 red image is stored as PNG bytes in LOGO for EMPRESA 1; the header must decode it
    // back at that size.
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    db.insert("LOGO", {{"CODIGO", 1}, {"EMPRESA", 1}, {"LOGO", png.toStdString()}});
    // Both parameter sets point at the same test database.
    BaseDados dados(db.params(), db.params());
    const CabecalhoLog c = cabecalhoDoCliente(dados);
    EXPECT_EQ(c.nome.toStdString(), "Prefeitura Municipal de Teste");
    EXPECT_EQ(c.endereco.toStdString(), "Rua das Flores, 10 - Centro - Cuiabá/MT");
    EXPECT_EQ(c.cnpj.toStdString(), "03.507.415/0001-44");
    ASSERT_FALSE(c.logo.isNull());
    EXPECT_EQ(c.logo.size(), QSize(8, 4));
}

}  // namespace
}  // namespace aplicmt::engine::ui
