// The printed frame every annex shares: A4 pages (landscape, the cash verification statement
// portrait) with the header (annex number, entity, title, "Mês/Ano: "), the column titles, the
// body rows, page sums and totals, free paragraphs, the three signature regions and the footer
// (date and time of printing, page count). The pages are laid out into a page model of drawn
// texts and lines first, then painted; the model is what a preview, a printer and a PDF show.
#pragma once

#include <QDateTime>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "data/value.h"

class QFontMetricsF;
class QPagedPaintDevice;
class QPaintDevice;

namespace aplicmt::reports {

struct Assinatura {
    QString nome, cargo, cpf;
};

struct ColunaAnexo {
    QString titulo;
    double largura = 1;   // share of the page width
    bool numero = false;  // right-aligned
};

struct LinhaAnexo {
    QStringList celulas;
    // The amounts the page sums and the totals add (one per summed column), and whether this
    // row adds them at all.
    std::vector<Decimal> valores;
    bool soma = false;
};

struct DocumentoAnexo {
    QString numero;    // "ANEXO II"
    QString entidade;  // the header's entity name
    QString titulo;
    QString mesAno;  // "Mês/Ano: 05/2014"
    bool retrato = false;
    std::vector<ColunaAnexo> colunas;
    std::vector<LinhaAnexo> linhas;
    // Columns (indexes into `colunas`) whose amounts the rows carry in `valores`.
    std::vector<int> colunasSomadas;
    QString mascaraSoma = QStringLiteral("###.###.###.##0,00");
    bool somaPorPagina = false;  // "SOMA:" at the foot of each page's rows
    bool totalGeral = false;     // "TOTAL GERAL:" after the last row
    QStringList paragrafos;      // text after the rows (the cash statement's text)
    // Left, centre and right; a region without a value is not printed.
    std::array<std::optional<Assinatura>, 3> assinaturas;
};

// One piece of text drawn on a page, with the font it uses.
enum class FonteAnexo { Titulo, Cabecalho, Coluna, Texto, Negrito, Paragrafo };
struct TextoAnexo {
    QRectF area;
    QString texto;
    FonteAnexo fonte = FonteAnexo::Texto;
    int alinhamento = 0;  // Qt::Alignment flags
};
struct PaginaAnexo {
    std::vector<TextoAnexo> textos;
    std::vector<QLineF> linhas;
};

// A text of a cell broken into lines of at most `largura`, as the annexes print it: at blanks
// ("Saldo Anterior" never as "Saldo Anteri" and "or"); only a word wider than the cell by
// itself is broken inside.
QString quebraEmBrancos(const QString& texto, const QFontMetricsF& medida, qreal largura);

// The pages of the document on `device` (whose page layout the caller has set).
std::vector<PaginaAnexo> paginasAnexo(QPaintDevice& device, const DocumentoAnexo& doc,
                                      const QDateTime& impressao);
// Sets A4 in the document's orientation, lays out and paints every page; returns the pages.
int pintaAnexo(QPagedPaintDevice& device, const DocumentoAnexo& doc, const QDateTime& impressao,
               std::vector<PaginaAnexo>* paginas = nullptr);
// The document as a PDF file, written whole or not at all; returns the pages.
int salvaAnexoPdf(const std::filesystem::path& file, const DocumentoAnexo& doc,
                  const QDateTime& impressao = QDateTime::currentDateTime(),
                  std::vector<PaginaAnexo>* paginas = nullptr);

}  // namespace aplicmt::reports
