/*
 * Builds the printed run log. It groups the log table's rows by file and then by row number, and
 * flattens the groups into a list of file titles, row titles and record lines. It measures each
 * block's height on the target device, assigns the blocks to A4 pages, and then paints them.
 * Relatorio holds the device, the drawable area, the millimetre scale and the fonts, and both
 * measuring and painting wrap text through its altura helper with the same width rule.
 * pintaRelatorioLog runs these passes in order: every block is measured and every page filled
 * before anything is drawn, because each header prints the total page count. The PDF writer and
 * the preview both call that painter.
 */
#include "export/engine/ui/relatorio_log.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <map>
#include <vector>

#include "data/config.h"
#include "data/funcoes.h"
#include "data/ui/qt_interaction.h"
#include "export/engine/ui/visualizacao.h"
#include "data/ui/arquivo_pdf.h"

namespace aplicmt::engine::ui {

namespace {

// Converts from UTF-8 with an explicit length, so a view that is not NUL-terminated, or holds
// embedded zeros, converts exactly its size in bytes.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Trims the converted text, so a padded fixed-width column prints without blanks around it, and an
// all-blank value becomes empty.
QString apara(const std::string& s) {
    return qs(s).trimmed();
}

// ---- the records, grouped ------------------------------------------------------------------

struct Linha {
    // True only when STATUS reads exactly ERRO after trimming; any other status, including an
    // absent STATUS column, prints as a warning.
    bool erro;
    QString descricao;
    // Empty when the log row gives no hint; the block then has no hint paragraph and measures only
    // its description.
    QString resolver;
};

// The records of one row number within one file; a null or absent REGISTRO groups under 0.
struct GrupoRegistro {
    int registro;
    std::vector<Linha> linhas;
};

// All records sharing one trimmed ARQUIVO value; without that column every record lands in a
// single group with an empty name.
struct GrupoArquivo {
    QString arquivo;
    std::vector<GrupoRegistro> registros;
};

// By file, then by row, each in the order of its first record, as the log was written.
std::vector<GrupoArquivo> agrupaPorArquivo(const packet::Table& log) {
    std::vector<GrupoArquivo> grupos;
    // Maps a file name to its index in grupos; the vector, not the map, sets the printed order, so
    // files keep the order of their first record.
    std::map<QString, size_t> porArquivo;
    // fieldIndex gives a negative index for an absent column, and every use below checks it, so a
    // log lacking a column still groups and prints with that field empty.
    const int cStatus = log.fieldIndex("STATUS"), cArquivo = log.fieldIndex("ARQUIVO"),
              cRegistro = log.fieldIndex("REGISTRO"), cDescricao = log.fieldIndex("DESCRICAO"),
              cResolver = log.fieldIndex("RESOLVER");
    auto texto = [&](packet::RowId id, int c) {
        return c < 0 ? QString() : qs(log.text(id, c)).trimmed();
    };
    for (packet::RowId id : log.rows()) {
        const QString arquivo = texto(id, cArquivo);
        // emplace inserts only for a name not seen before, storing the index the new group is
        // about to take; that is why the push_back follows it and is guarded by novo.
        auto [it, novo] = porArquivo.emplace(arquivo, grupos.size());
        if (novo) grupos.push_back({arquivo, {}});
        GrupoArquivo& g = grupos[it->second];
        // Example: records of one file with REGISTRO 5, 2, 5 produce row groups 5 then 2, and the
        // third record joins the first group.
        const int registro = cRegistro < 0 || log.isNull(id, cRegistro)
                                 ? 0
                                 : static_cast<int>(log.value(id, cRegistro).asInt());
        // A linear search rather than a sorted container keeps row groups in order of first
        // appearance instead of numeric order.
        auto r = std::find_if(g.registros.begin(), g.registros.end(),
                              [&](const GrupoRegistro& x) { return x.registro == registro; });
        // Inserting at end() appends the new group, and the returned iterator points at it for the
        // push below.
        if (r == g.registros.end()) r = g.registros.insert(r, {registro, {}});
        r->linhas.push_back(
            {texto(id, cStatus) == "ERRO", texto(id, cDescricao), texto(id, cResolver)});
    }
    return grupos;
}

// ---- the page ----------------------------------------------------------------------------

enum class Tipo { Arquivo, Registro, Linha };

// One printable unit. altura stays 0 until Relatorio::mede fills it, and pagination relies only on
// that value.
struct Bloco {
    Tipo tipo;
    QString texto;
    // Already prefixed with "Como Resolver: " by pintaRelatorioLog, or empty.
    QString resolver;
    bool erro = false;
    qreal altura = 0;
};

// The blocks of one page, each with the y of its top. The pointers refer into the blocos vector of
// pintaRelatorioLog, so that vector must not grow or go away while pages are painted.
struct Pagina {
    std::vector<std::pair<qreal, const Bloco*>> blocos;  // top and block
};

// All sizes are given in millimetres and multiplied by mm_, so the same layout fits a
// high-resolution printer, the preview and a PDF.
class Relatorio {
  public:
    Relatorio(QPaintDevice& device, const QRectF& area) : device_(device), area_(area) {
        // Device units per millimetre from the vertical logical DPI. At 1200 dpi, for example, mm_
        // is about 47.2, so the 34 mm header band is about 1606 units high.
        mm_ = device.logicalDpiY() / 25.4;
        fNome_ = fonte(11, true);
        fTexto_ = fonte(8, false);
        fTitulo_ = fonte(11, true);
        fGrupo_ = fonte(9, true);
        fResolver_ = fonte(7, false);
        fResolver_.setItalic(true);
    }

    // The fixed header band; on every page the first block starts this far below the area's top.
    qreal alturaCabecalho() const { return 34 * mm_; }
    qreal alturaRodape() const { return 8 * mm_; }

    // Sets b.altura to the space the block takes, including its spacing below. Page breaks use
    // only these heights, so a change to what bloco draws needs a matching change here.
    void mede(Bloco& b) const {
        const qreal larg = larguraTexto(b);
        switch (b.tipo) {
            case Tipo::Arquivo:
                // bloco draws the shaded band 1 mm below the block's top and 1.5 mm shorter than
                // altura, which leaves 1 mm above the band and 0.5 mm below it.
                b.altura = QFontMetricsF(fGrupo_, &device_).height() + 3 * mm_;
                break;
            case Tipo::Registro:
                b.altura = QFontMetricsF(fTexto_, &device_).height() + 1.5 * mm_;
                break;
            case Tipo::Linha: {
                // A record line is its description wrapped to the narrowed width, plus the hint in
                // the smaller italic font when there is one, plus 1.5 mm of spacing.
                qreal h = altura(fTexto_, larg, b.texto);
                if (!b.resolver.isEmpty()) h += altura(fResolver_, larg, b.resolver);
                b.altura = h + 1.5 * mm_;
                break;
            }
        }
    }

    // Draws the header band on the current page: the logo at top left with the entity's name,
    // address and CNPJ beside it, the page counter at top right, then the centred title, the
    // generation time and a rule near the band's bottom.
    void cabecalho(QPainter& p, const CabecalhoLog& c, const QString& geracao, int pagina,
                   int paginas) const {
        const QRectF r(area_.left(), area_.top(), area_.width(), alturaCabecalho());
        // Text starts at the area's left edge when there is no logo; otherwise it starts 3 mm
        // right of the 22 mm logo box.
        qreal x = r.left();
        const QRectF caixaLogo(r.left(), r.top(), 22 * mm_, 20 * mm_);
        if (!c.logo.isNull()) {
            // Fits the logo inside 22 by 20 mm and keeps its proportions. For example, a 200 by
            // 100 pixel logo is drawn 22 mm wide and 11 mm high.
            const QSizeF s = QSizeF(c.logo.size()).scaled(caixaLogo.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(caixaLogo.topLeft(), s), c.logo);
            x = caixaLogo.right() + 3 * mm_;
        }
        // The rightmost 30 mm are kept for the page counter, so the entity's lines wrap before
        // reaching it.
        const qreal direita = r.right() - 30 * mm_;
        qreal y = r.top();
        // escreve ignores the rectangle's height and returns the y below what it drew, so a name
        // that wraps onto two lines pushes the address down instead of overlapping it.
        y = escreve(p, fNome_, QRectF(x, y, direita - x, 6 * mm_), c.nome);
        y = escreve(p, fTexto_, QRectF(x, y, direita - x, 5 * mm_), c.endereco);
        escreve(p, fTexto_, QRectF(x, y, direita - x, 5 * mm_), "CNPJ: " + c.cnpj);
        p.setFont(fTexto_);
        p.drawText(QRectF(direita, r.top(), r.right() - direita, 5 * mm_),
                   Qt::AlignRight | Qt::AlignTop,
                   QStringLiteral("Página: %1 de %2").arg(pagina).arg(paginas));
        // The title sits at a fixed 21 mm from the band's top, however far the entity's lines
        // reached.
        y = r.top() + 21 * mm_;
        p.setFont(fTitulo_);
        p.drawText(QRectF(r.left(), y, r.width(), 6 * mm_), Qt::AlignCenter,
                   QStringLiteral("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS"));
        y += 6 * mm_;
        p.setFont(fTexto_);
        p.drawText(QRectF(r.left(), y, r.width(), 5 * mm_), Qt::AlignCenter,
                   "DATA/HORA DA GERAÇÃO: " + geracao);
        p.setPen(QPen(Qt::black, 0.3 * mm_));
        // The rule lies 1 mm above the band's bottom, just over where the first block of the page
        // begins.
        p.drawLine(QPointF(r.left(), r.bottom() - mm_), QPointF(r.right(), r.bottom() - mm_));
    }

    // Draws the footer in the last alturaRodape() of the area: a rule at its top, then the print
    // date and time on the left and the application title on the right of the same line.
    void rodape(QPainter& p, const QDateTime& impressao) const {
        const qreal y = area_.bottom() - alturaRodape();
        p.setPen(QPen(Qt::black, 0.2 * mm_));
        p.drawLine(QPointF(area_.left(), y), QPointF(area_.right(), y));
        p.setFont(fTexto_);
        // The text box starts 1 mm below the rule and fills the rest of the band, and both strings
        // are centred vertically in it.
        const QRectF r(area_.left(), y + mm_, area_.width(), alturaRodape() - mm_);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                   "Data: " + impressao.toString("dd/MM/yyyy") +
                       "      Hora: " + impressao.toString("HH:mm:ss"));
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromUtf8(aplicmt::ui::kTituloAplicacao));
    }

    // Paints one measured block with its top at y. The caller supplies y from pagination, and
    // nothing here checks the page bottom.
    void bloco(QPainter& p, const Bloco& b, qreal y) const {
        const qreal larg = larguraTexto(b);
        switch (b.tipo) {
            case Tipo::Arquivo: {
                const QRectF r(area_.left(), y + mm_, area_.width(), b.altura - 1.5 * mm_);
                p.fillRect(r, QColor(225, 230, 238));
                p.setPen(Qt::black);
                p.setFont(fGrupo_);
                p.drawText(r.adjusted(1.5 * mm_, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                           "Arquivo: " + b.texto);
                break;
            }
            case Tipo::Registro:
                p.setPen(Qt::black);
                p.setFont(fGrupo_);
                p.drawText(QRectF(area_.left() + 3 * mm_, y, area_.width(), b.altura),
                           Qt::AlignLeft | Qt::AlignVCenter, "Registro: " + b.texto);
                break;
            case Tipo::Linha: {
                p.setFont(fTexto_);
                // The status label takes one pen colour for errors and another for warnings; the
                // text beside it is drawn in black.
                p.setPen(b.erro ? QColor(170, 0, 0) : QColor(160, 100, 0));
                // The label occupies a 22 mm column starting 6 mm in. The text column begins 30 mm
                // from the left edge and runs to the right edge, which leaves 2 mm after the
                // label.
                p.drawText(QRectF(area_.left() + 6 * mm_, y, 22 * mm_, 5 * mm_),
                           Qt::AlignLeft | Qt::AlignTop,
                           b.erro ? QStringLiteral("(X) ERRO") : QStringLiteral("ADVERTÊNCIA"));
                p.setPen(Qt::black);
                const qreal x = area_.right() - larg;
                // The hint starts where the description's last line ended, and both share the text
                // column.
                qreal yy = escreve(p, fTexto_, QRectF(x, y, larg, b.altura), b.texto);
                if (!b.resolver.isEmpty()) {
                    p.setPen(QColor(80, 80, 80));
                    escreve(p, fResolver_, QRectF(x, yy, larg, b.altura), b.resolver);
                }
                break;
            }
        }
    }

  private:
    // Point sizes scale with the device's resolution by themselves, so fonts need no mm_
    // conversion.
    QFont fonte(int pontos, bool negrito) const {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(pontos);
        f.setBold(negrito);
        return f;
    }
    // Record lines give up 30 mm on the left to the status column; titles use the whole width.
    qreal larguraTexto(const Bloco& b) const {
        return b.tipo == Tipo::Linha ? area_.width() - 30 * mm_ : area_.width();
    }
    // Long words with no blank (a path, a code list) break anywhere rather than run off.
    static QTextOption quebra() {
        QTextOption o(Qt::AlignLeft | Qt::AlignTop);
        o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return o;
    }
    // Lays the text out line by line at the given width, with the same wrap option escreve draws
    // with, and sums the line heights.
    qreal altura(const QFont& f, qreal largura, const QString& texto) const {
        QTextLayout layout(texto, f, &device_);
        layout.setTextOption(quebra());
        layout.beginLayout();
        qreal h = 0;
        // createLine returns an invalid line once all the text is placed, which ends the loop.
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(largura);
            h += l.height();
        }
        layout.endLayout();
        // Never less than one line of the font, so an empty description or hint still reserves one
        // line.
        return std::max(h, QFontMetricsF(f, &device_).height());
    }
    // Draws wrapped text from the top of `r`; returns the y below it.
    qreal escreve(QPainter& p, const QFont& f, const QRectF& r, const QString& texto) const {
        p.setFont(f);
        const qreal h = altura(f, r.width(), texto);
        // The drawing rectangle is exactly the measured height at the same width, so the drawn
        // wrapping matches the measured one.
        p.drawText(QRectF(r.left(), r.top(), r.width(), h), texto, quebra());
        return r.top() + h;
    }

    QPaintDevice& device_;
    QRectF area_;
    qreal mm_;
    QFont fNome_, fTexto_, fTitulo_, fGrupo_, fResolver_;
};

// Takes the generation time from the first log row only. An empty log gives an empty string, and
// the header then prints the label alone.
QString dataHoraGeracao(const packet::Table& log) {
    if (log.empty()) return {};
    const packet::RowId id = log.rows().front();
    const int d = log.fieldIndex("DATA"), h = log.fieldIndex("HORA");
    QString s;
    if (d >= 0 && !log.isNull(id, d)) s = qs(log.value(id, d).asString());
    if (h >= 0 && !log.isNull(id, h)) {
        // The time of day without its milliseconds.
        s += " " + qs(log.value(id, h).asString()).left(8);
    }
    // Trimming removes the leading blank left when DATA is absent or null but HORA is present.
    return s.trimmed();
}

}  // namespace

// Uses only the first CADCLI row. The address joins street, district, city with state, and postal
// code with " - ", and skips empty parts.
CabecalhoLog cabecalhoDoCliente(BaseDados& dm) {
    CabecalhoLog c;
    try {
        const auto rows = dm.Conexao().query("SELECT * FROM CADCLI");
        if (!rows.empty()) {
            const fb::Row& r = rows.front();
            c.nome = apara(r["CLNT1"].asString());
            QStringList partes;
            for (const char* col : {"ENDERE", "BAIRRO"})
                if (const QString t = apara(r[col].asString()); !t.isEmpty()) partes << t;
            QString cidade = apara(r["CIDADE"].asString());
            // City "A" with state "B" gives "A/B"; an empty city with state "B" gives just "B".
            if (const QString uf = apara(r["UF"].asString()); !uf.isEmpty())
                cidade += (cidade.isEmpty() ? "" : "/") + uf;
            if (!cidade.isEmpty()) partes << cidade;
            if (const QString cep = apara(r["CEP"].asString()); !cep.isEmpty())
                partes << "CEP: " + cep;
            c.endereco = partes.join(" - ");
            c.cnpj = qs(MascaraCnpjCpfCei(r["CGC"].asString()));
        }
    } catch (const std::exception&) {
        // A header without the client's data still prints the log.
    }
    // Read separately from the client data, so a failure here keeps the name and address already
    // filled.
    try {
        // Takes the logo with the lowest CODIGO. QImage::fromData yields a null image for bytes it
        // cannot decode, and cabecalho then draws no logo and starts the text at the left edge.
        const auto rows = dm.Conexao().query("SELECT * FROM LOGO ORDER BY CODIGO");
        if (!rows.empty()) {
            const std::string bytes = rows.front()["LOGO"].asString();
            c.logo = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                      static_cast<int>(bytes.size()));
        }
    } catch (const std::exception&) {
    }
    return c;
}

// Sets A4 portrait with margins of 12 mm at the sides and 10 mm at top and bottom before painting
// starts, so the device's size read below is its paintable area inside those margins.
int pintaRelatorioLog(QPagedPaintDevice& device, const packet::Table& log,
                      const CabecalhoLog& cabecalho, const QDateTime& impressao) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(12, 10, 12, 10), QPageLayout::Millimeter));
    QPainter p;
    // A device that cannot be painted on yields 0 pages and nothing drawn.
    if (!p.begin(&device)) return 0;
    // The painter's origin is the top-left of the paintable area, so the area starts at 0,0.
    const QRectF area(QPointF(0, 0), QSizeF(device.width(), device.height()));
    Relatorio rel(device, area);

    // The blocks, measured.
    std::vector<Bloco> blocos;
    for (const GrupoArquivo& g : agrupaPorArquivo(log)) {
        blocos.push_back({Tipo::Arquivo, g.arquivo, {}, false, 0});
        for (const GrupoRegistro& r : g.registros) {
            blocos.push_back({Tipo::Registro, QString::number(r.registro), {}, false, 0});
            for (const Linha& l : r.linhas)
                blocos.push_back({Tipo::Linha, l.descricao,
                                  l.resolver.isEmpty() ? QString() : "Como Resolver: " + l.resolver,
                                  l.erro, 0});
        }
    }
    // Every block is measured before any page break is chosen. After this point blocos is not
    // resized, so the pointers held by the pages stay valid.
    for (Bloco& b : blocos) rel.mede(b);

    // Pages: a group title never ends a page without its first line under it.
    const qreal topo = area.top() + rel.alturaCabecalho();
    // The last usable y lies one device unit above the footer band.
    const qreal fundo = area.bottom() - rel.alturaRodape() - 1;
    std::vector<Pagina> paginas(1);
    qreal y = topo;
    for (size_t i = 0; i < blocos.size(); ++i) {
        qreal precisa = blocos[i].altura;
        // While the previous block is a title, precisa keeps adding the next one. A file title
        // therefore counts its row title and first record line, a row title counts its first line,
        // and a line counts only itself. Example: a file title of 8, a row title of 5 and a line
        // of 12 need 25 units free, or else the file title moves to the next page.
        for (size_t j = i + 1; j < blocos.size() && blocos[j - 1].tipo != Tipo::Linha; ++j)
            precisa += blocos[j].altura;
        // A page that is still empty takes the block whatever its height, so a group taller than a
        // whole page never produces blank pages.
        if (y + precisa > fundo && !paginas.back().blocos.empty()) {
            paginas.emplace_back();
            y = topo;
        }
        paginas.back().blocos.emplace_back(y, &blocos[i]);
        y += blocos[i].altura;
    }

    const QString geracao = dataHoraGeracao(log);
    // The total is fixed before painting, so every header can print "Página n de total".
    const int total = static_cast<int>(paginas.size());
    for (int n = 0; n < total; ++n) {
        // The first page is already open once the painter has begun; each later page needs newPage
        // first.
        if (n > 0) device.newPage();
        rel.cabecalho(p, cabecalho, geracao, n + 1, total);
        for (const auto& [topoBloco, b] : paginas[static_cast<size_t>(n)].blocos)
            rel.bloco(p, *b, topoBloco);
        rel.rodape(p, impressao);
    }
    p.end();
    return total;
}

// Hands the same painter to the shared PDF helper with the report title and the application title;
// the page count it returns comes from pintaRelatorioLog.
int salvaRelatorioLogPdf(const std::filesystem::path& file, const packet::Table& log,
                         const CabecalhoLog& cabecalho, const QDateTime& impressao) {
    return aplicmt::ui::salvaPdf(
        file, QStringLiteral("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS"),
        [&](QPagedPaintDevice& pdf) { return pintaRelatorioLog(pdf, log, cabecalho, impressao); },
        QString::fromUtf8(aplicmt::ui::kTituloAplicacao));
}

void visualizaRelatorioLog(const packet::Table& log, const CabecalhoLog& cabecalho, QWidget* parent,
                           const std::filesystem::path& pastaPdf) {
    std::error_code ec;
    // The program folder is used when no folder is given, when the path is not a directory, or
    // when the check fails; the error_code overload keeps a filesystem error from throwing.
    const std::filesystem::path pasta =
        !pastaPdf.empty() && std::filesystem::is_directory(pastaPdf, ec)
            ? pastaPdf
            : std::filesystem::path(programFolder());
    // One print time is taken here and shared by the preview, printing and the saved PDF, so all
    // of them show the same footer time however much later they are painted.
    const QDateTime impressao = QDateTime::currentDateTime();
    Visualizacao v;
    v.titulo = QStringLiteral("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS");
    // The lambdas capture by reference. visualiza runs the dialog modally and destroys it before
    // returning, so log, cabecalho and impressao outlive every call.
    v.pinta = [&](QPrinter& p) { pintaRelatorioLog(p, log, cabecalho, impressao); };
    v.pdfSugerido = pasta / "LOG_ERROS.pdf";
    v.salvaPdf = [&](const std::filesystem::path& arquivo) {
        salvaRelatorioLogPdf(arquivo, log, cabecalho, impressao);
    };
    visualiza(std::move(v), parent);
}

}  // namespace aplicmt::engine::ui
