/*
 * Lays out an annex document into a page model and paints that model. Montagem walks the document
 * once. It opens a page with the header and column titles, places the rows and breaks pages as
 * they fill, accumulating per-page and overall sums. Then come the sum lines, paragraphs and
 * signatures, and finally the footers once the page count is known. pintaAnexo sets the A4 layout
 * before layout runs, because Montagem measures the device's size and resolution. It then draws
 * each page's lines and texts, breaking wrapped text with quebraEmBrancos so that painting matches
 * the heights measured during layout.
 */
#include "reports/pagina_anexo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <string>

#include "data/funcoes.h"
#include "data/ui/arquivo_pdf.h"

namespace aplicmt::reports {

namespace {

// Every font is DejaVu Sans; only the size and boldness differ per role.
QFont fonte(FonteAnexo f) {
    QFont q(QStringLiteral("DejaVu Sans"));
    switch (f) {
        case FonteAnexo::Titulo:
            q.setPointSizeF(10), q.setBold(true);
            break;
        case FonteAnexo::Cabecalho:
            q.setPointSizeF(8);
            break;
        case FonteAnexo::Coluna:
            q.setPointSizeF(7), q.setBold(true);
            break;
        case FonteAnexo::Texto:
            q.setPointSizeF(7);
            break;
        case FonteAnexo::Negrito:
            q.setPointSizeF(7), q.setBold(true);
            break;
        case FonteAnexo::Paragrafo:
            q.setPointSizeF(10);
            break;
    }
    return q;
}

// Texts that wrap in their area: broken by quebraEmBrancos, the same way when measured and
// when painted.
constexpr int kQuebra = Qt::TextWordWrap;

// The flags of a text as drawn, and the text broken as it is drawn.
int semQuebra(int alinhamento) {
    // The wrap flags are removed because the text reaches drawText already broken into lines by
    // comoDesenhado.
    return alinhamento & ~(Qt::TextWordWrap | Qt::TextWrapAnywhere);
}
QString comoDesenhado(const QString& t, int alinhamento, const QFontMetricsF& m, qreal largura) {
    return alinhamento & kQuebra ? quebraEmBrancos(t, m, largura) : t;
}

class Montagem {
  public:
    // mm_ is device pixels per millimetre. Column widths are shares of the whole width: shares 1,
    // 2 and 1 on 1000 pixels give widths 250, 500 and 250 at x 0, 250 and 750.
    Montagem(QPaintDevice& device, const DocumentoAnexo& doc, const QDateTime& impressao)
        : device_(device), doc_(doc), impressao_(impressao) {
        mm_ = device.logicalDpiY() / 25.4;
        area_ = QRectF(0, 0, device.width(), device.height());
        double total = 0;
        for (const auto& c : doc.colunas) total += c.largura;
        double x = area_.left();
        for (const auto& c : doc.colunas) {
            const double w = total > 0 ? area_.width() * c.largura / total : 0;
            x_.push_back({x, w});
            x += w;
        }
    }

    std::vector<PaginaAnexo> monta() {
        novaPagina();
        // A document with columns but no rows still gets its page sum and grand total lines.
        if (doc_.linhas.empty() && !doc_.colunas.empty()) fechaLinhas();
        for (size_t i = 0; i < doc_.linhas.size(); ++i) {
            const LinhaAnexo& l = doc_.linhas[i];
            const qreal h = alturaLinha(l.celulas, FonteAnexo::Texto);
            // A page breaks only after it holds at least one row, so a row taller than the page is
            // placed anyway instead of opening empty pages endlessly.
            if (y_ + h > fundoLinhas() && linhasNaPagina_ > 0) {
                fechaPagina();
                novaPagina();
            }
            linha(l.celulas, FonteAnexo::Texto, h);
            ++linhasNaPagina_;
            // Each flagged row adds its amounts both to the current page's sums and to the overall
            // sums.
            if (l.soma) soma(pagina_, l), soma(geral_, l);
        }
        if (!doc_.linhas.empty()) fechaLinhas();
        for (const QString& p : doc_.paragrafos) paragrafo(p);
        assinaturas();
        rodapes();
        // Footers are added last because each one shows the total page count.
        return std::move(paginas_);
    }

  private:
    using Somas = std::vector<Decimal>;

    qreal alturaCabecalho() const { return 30 * mm_; }
    qreal alturaRodape() const { return 8 * mm_; }
    qreal fundo() const { return area_.bottom() - alturaRodape() - mm_; }
    // Where the body rows stop: room is kept for the page's "SOMA:" and the "TOTAL GERAL:".
    qreal fundoLinhas() const {
        const int somas = (doc_.somaPorPagina ? 1 : 0) + (doc_.totalGeral ? 1 : 0);
        // The reserved height is one bold line per enabled sum line.
        return fundo() - somas * alturaLinha({"0"}, FonteAnexo::Negrito);
    }

    void texto(const QRectF& r, const QString& t, FonteAnexo f, int alinhamento) {
        paginas_.back().textos.push_back({r, t, f, alinhamento});
    }
    // The text is measured after the same breaking used when painting, and is never shorter than
    // one line of the font.
    qreal alturaTexto(const QString& t, FonteAnexo f, qreal largura) const {
        const QFontMetricsF m(fonte(f), &device_);
        return std::max(m.height(),
                        m.boundingRect(QRectF(0, 0, largura, 1e6), 0,
                                       quebraEmBrancos(t, m, largura))
                            .height());
    }
    qreal alturaLinha(const QStringList& celulas, FonteAnexo f) const {
        qreal h = QFontMetricsF(fonte(f), &device_).height();
        for (int c = 0; c < celulas.size() && c < static_cast<int>(x_.size()); ++c)
            h = std::max(h, alturaTexto(celulas[c], f, x_[static_cast<size_t>(c)].second - mm_));
        return h + mm_;
    }

    // Starts a page in the model and resets the page's row count and page sums. It draws the
    // header texts, a rule under the header and, when there are columns, the column titles with a
    // rule beneath them; y_ ends just below all of these.
    void novaPagina() {
        paginas_.emplace_back();
        linhasNaPagina_ = 0;
        pagina_.clear();
        const qreal l = area_.left(), w = area_.width(), t = area_.top();
        texto(QRectF(l, t, w / 3, 5 * mm_), doc_.numero, FonteAnexo::Titulo,
              Qt::AlignLeft | Qt::AlignTop);
        texto(QRectF(l + w * 2 / 3, t, w / 3, 5 * mm_), doc_.mesAno, FonteAnexo::Cabecalho,
              Qt::AlignRight | Qt::AlignTop);
        texto(QRectF(l, t + 6 * mm_, w, 6 * mm_), doc_.entidade, FonteAnexo::Titulo,
              Qt::AlignHCenter | Qt::AlignTop);
        texto(QRectF(l + 10 * mm_, t + 13 * mm_, w - 20 * mm_, 11 * mm_), doc_.titulo,
              FonteAnexo::Cabecalho, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
        paginas_.back().linhas.emplace_back(l, t + alturaCabecalho() - mm_, l + w,
                                            t + alturaCabecalho() - mm_);
        y_ = t + alturaCabecalho();
        if (!doc_.colunas.empty()) {
            QStringList titulos;
            for (const auto& c : doc_.colunas) titulos << c.titulo;
            const qreal h = alturaLinha(titulos, FonteAnexo::Coluna);
            linha(titulos, FonteAnexo::Coluna, h, true);
            paginas_.back().linhas.emplace_back(l, y_, l + w, y_);
        }
    }

    void linha(const QStringList& celulas, FonteAnexo f, qreal h, bool titulos = false) {
        for (int c = 0; c < celulas.size() && c < static_cast<int>(x_.size()); ++c) {
            const auto [x, w] = x_[static_cast<size_t>(c)];
            // Title cells are always centred; only body cells of numeric columns are
            // right-aligned.
            const bool numero = doc_.colunas[static_cast<size_t>(c)].numero && !titulos;
            const int alinha = (titulos  ? Qt::AlignHCenter
                                : numero ? Qt::AlignRight
                                         : Qt::AlignLeft) |
                               Qt::AlignTop | kQuebra;
            // The text is inset by half a millimetre on each side of the column.
            texto(QRectF(x + mm_ / 2, y_, w - mm_, h), celulas[c], f, alinha);
        }
        y_ += h;
    }

    void soma(Somas& s, const LinhaAnexo& l) const {
        // The sums grow to the longest values list seen so far, so rows may carry fewer values
        // than others.
        s.resize(std::max(s.size(), l.valores.size()));
        for (size_t i = 0; i < l.valores.size(); ++i) s[i] = s[i] + l.valores[i];
    }

    // A line of sums: the label in the first column, each sum under its column.
    void linhaSoma(const QString& rotulo, const Somas& s) {
        QStringList celulas;
        for (size_t c = 0; c < doc_.colunas.size(); ++c) celulas << QString();
        if (!celulas.isEmpty()) celulas[0] = rotulo;
        // The i-th sum goes under the column colunasSomadas[i]. Indexes outside the columns are
        // skipped, and a column without a sum gets a default Decimal.
        for (size_t i = 0; i < doc_.colunasSomadas.size(); ++i) {
            const int c = doc_.colunasSomadas[i];
            if (c < 0 || c >= celulas.size()) continue;
            const Decimal v = i < s.size() ? s[i] : Decimal{};
            celulas[c] =
                QString::fromStdString(Formatar(doc_.mascaraSoma.toStdString(), v)).trimmed();
        }
        // A rule above the sum line separates it from the rows.
        paginas_.back().linhas.emplace_back(area_.left(), y_, area_.right(), y_);
        linha(celulas, FonteAnexo::Negrito, alturaLinha(celulas, FonteAnexo::Negrito));
    }

    void fechaPagina() {
        if (doc_.somaPorPagina && !doc_.colunasSomadas.empty())
            linhaSoma(QStringLiteral("SOMA:"), pagina_);
    }
    // The page sum uses the space that fundoLinhas reserved. The grand total starts a new page
    // only if it no longer fits above the footer.
    void fechaLinhas() {
        fechaPagina();
        if (doc_.totalGeral && !doc_.colunasSomadas.empty()) {
            const qreal h = alturaLinha({"0"}, FonteAnexo::Negrito);
            if (y_ + h > fundo()) novaPagina();
            linhaSoma(QStringLiteral("TOTAL GERAL:"), geral_);
        }
        // Leaves a gap before the paragraphs that follow.
        y_ += 2 * mm_;
    }

    void paragrafo(const QString& p) {
        const qreal w = area_.width() - 20 * mm_;
        // A paragraph is 20 mm narrower than the page, centred by the 10 mm offset below, and gets
        // 3 mm of extra space beneath it.
        const qreal h = alturaTexto(p, FonteAnexo::Paragrafo, w) + 3 * mm_;
        if (y_ + h > fundo()) novaPagina();
        texto(QRectF(area_.left() + 10 * mm_, y_, w, h), p, FonteAnexo::Paragrafo,
              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        y_ += h;
    }

    void assinaturas() {
        // Nothing is drawn, and no space is taken, when all three regions are empty.
        if (std::none_of(doc_.assinaturas.begin(), doc_.assinaturas.end(),
                         [](const auto& a) { return a.has_value(); }))
            return;
        const qreal h = 28 * mm_;
        if (y_ + h > fundo()) novaPagina();
        const qreal w = area_.width() / 3;
        // The signing line sits 12 mm below the current position. Name, office and CPF follow in 4
        // mm rows, within a 28 mm block that is kept on one page.
        const qreal topo = y_ + 12 * mm_;
        for (size_t i = 0; i < doc_.assinaturas.size(); ++i) {
            const auto& a = doc_.assinaturas[i];
            if (!a) continue;
            // Each region keeps its third of the width, left, centre or right, even when a
            // neighbouring region is empty.
            const qreal x = area_.left() + w * static_cast<qreal>(i);
            paginas_.back().linhas.emplace_back(x + 8 * mm_, topo, x + w - 8 * mm_, topo);
            const qreal lh = 4 * mm_;
            const int centro = Qt::AlignHCenter | Qt::AlignTop;
            texto(QRectF(x, topo + mm_, w, lh), a->nome, FonteAnexo::Negrito, centro);
            texto(QRectF(x, topo + mm_ + lh, w, lh), a->cargo, FonteAnexo::Texto, centro);
            if (!a->cpf.isEmpty())
                texto(QRectF(x, topo + mm_ + 2 * lh, w, lh), "CPF: " + a->cpf, FonteAnexo::Texto,
                      centro);
        }
        y_ += h;
    }

    // The footer of every page, once the page count is known.
    void rodapes() {
        const int total = static_cast<int>(paginas_.size());
        const qreal y = area_.bottom() - alturaRodape();
        // The date and time text and the page number text share one rectangle, aligned to its left
        // and right ends.
        const QRectF r(area_.left(), y + mm_, area_.width(), alturaRodape() - mm_);
        for (int n = 0; n < total; ++n) {
            PaginaAnexo& p = paginas_[static_cast<size_t>(n)];
            p.linhas.emplace_back(area_.left(), y, area_.right(), y);
            p.textos.push_back({r,
                                "Data: " + impressao_.toString("dd/MM/yyyy") +
                                    "      Hora: " + impressao_.toString("HH:mm:ss"),
                                FonteAnexo::Cabecalho, Qt::AlignLeft | Qt::AlignVCenter});
            p.textos.push_back({r, QStringLiteral("Página: %1 de %2").arg(n + 1).arg(total),
                                FonteAnexo::Cabecalho, Qt::AlignRight | Qt::AlignVCenter});
        }
    }

    QPaintDevice& device_;
    const DocumentoAnexo& doc_;
    QDateTime impressao_;
    qreal mm_ = 1;
    QRectF area_;
    std::vector<std::pair<qreal, qreal>> x_;  // left and width of each column
    std::vector<PaginaAnexo> paginas_;
    qreal y_ = 0;
    int linhasNaPagina_ = 0;
    Somas pagina_, geral_;
};

}  // namespace

// Each newline-separated paragraph is broken on its own. Words are added to the current line while
// the joined text still fits. A word that does not fit starts a new line, and an empty paragraph
// yields an empty line.
QString quebraEmBrancos(const QString& texto, const QFontMetricsF& medida, qreal largura) {
    QStringList linhas;
    for (const QString& paragrafo : texto.split(QLatin1Char('\n'))) {
        QString atual;
        bool temAtual = false;
        for (QString palavra : paragrafo.split(QLatin1Char(' '))) {
            if (temAtual) {
                const QString junto = atual + QLatin1Char(' ') + palavra;
                if (medida.horizontalAdvance(junto) <= largura) {
                    atual = junto;
                    continue;
                }
                linhas << atual;
            }
            // The word starts a line; alone wider than the cell, it is broken inside.
            while (palavra.size() > 1 && medida.horizontalAdvance(palavra) > largura) {
                qsizetype cabe = 1;
                // cabe stays below the word's length, so at least one character is left for the
                // next pass.
                while (cabe + 1 < palavra.size() &&
                       medida.horizontalAdvance(palavra.left(cabe + 1)) <= largura)
                    ++cabe;
                linhas << palavra.left(cabe);
                palavra = palavra.mid(cabe);
            }
            atual = palavra;
            temAtual = true;
        }
        linhas << atual;
    }
    return linhas.join(QLatin1Char('\n'));
}

std::vector<PaginaAnexo> paginasAnexo(QPaintDevice& device, const DocumentoAnexo& doc,
                                      const QDateTime& impressao) {
    return Montagem(device, doc, impressao).monta();
}

int pintaAnexo(QPagedPaintDevice& device, const DocumentoAnexo& doc, const QDateTime& impressao,
               std::vector<PaginaAnexo>* saida) {
    // The layout must be set before paginasAnexo, which reads the page size and resolution from
    // the device.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     doc.retrato ? QPageLayout::Portrait : QPageLayout::Landscape,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    const std::vector<PaginaAnexo> paginas = paginasAnexo(device, doc, impressao);
    QPainter p;
    // If the painter cannot start on the device, nothing is painted and 0 pages are reported.
    if (!p.begin(&device)) return 0;
    const qreal mm = device.logicalDpiY() / 25.4;
    for (size_t n = 0; n < paginas.size(); ++n) {
        // The device begins on its first page, so a new page is requested only from the second one
        // on.
        if (n > 0) device.newPage();
        p.setPen(QPen(Qt::black, 0.2 * mm));
        for (const QLineF& l : paginas[n].linhas) p.drawLine(l);
        for (const TextoAnexo& t : paginas[n].textos) {
            p.setFont(fonte(t.fonte));
            const QFontMetricsF m(p.font(), &device);
            p.drawText(t.area, semQuebra(t.alinhamento),
                       comoDesenhado(t.texto, t.alinhamento, m, t.area.width()));
        }
    }
    p.end();
    // The laid-out pages are copied out only when the caller asks for them.
    if (saida) *saida = paginas;
    return static_cast<int>(paginas.size());
}

int salvaAnexoPdf(const std::filesystem::path& file, const DocumentoAnexo& doc,
                  const QDateTime& impressao, std::vector<PaginaAnexo>* paginas) {
    // The PDF is titled with the annex number and title, and its page count comes from pintaAnexo.
    return aplicmt::ui::salvaPdf(file, doc.numero + " - " + doc.titulo, [&](QPagedPaintDevice& pdf) {
        return pintaAnexo(pdf, doc, impressao, paginas);
    });
}

}  // namespace aplicmt::reports
