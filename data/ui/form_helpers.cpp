/*
 * Switches whole forms between browsing and editing. Each descendant widget is sorted into a kind
 * by its Qt class and its "dataAware" property, then enabled, coloured or cleared according to
 * that kind and its "tag" property. Also sizes grid columns through a helper object that the grid
 * owns, which fills the view or gives width back when it overflows. Smaller helpers cover window
 * width, closing forms, a busy flag, digit-only edits, form headings, the application icon and
 * palette, and arrow-key direction.
 */
#include "data/ui/form_helpers.h"

#include <algorithm>

#include <QKeyEvent>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <vector>

namespace aplicmt::ui {

// Tag and data-awareness are stored as dynamic properties; an unset tag reads as 0, and an unset
// flag reads as false.
void setTag(QWidget* w, int tag) {
    w->setProperty("tag", tag);
}
int tagOf(const QWidget* w) {
    return w->property("tag").toInt();
}
void setDataAware(QWidget* w, bool on) {
    w->setProperty("dataAware", on);
}
bool isDataAware(const QWidget* w) {
    return w->property("dataAware").toBool();
}

namespace {

// How browse treats a widget; None leaves it untouched.
enum class Kind {
    DataEdit,
    DataOther,
    DatePicker,
    PlainEdit,
    PlainMemo,
    PlainCombo,
    Toggle,
    Button,
    Grid,
    None
};

// Order matters: a QDateTimeEdit is also a QAbstractSpinBox, so it is tested first.
Kind kindOf(const QWidget* w) {
    // The line edits inside spin boxes and combos belong to them.
    if (qobject_cast<const QLineEdit*>(w) && (qobject_cast<const QAbstractSpinBox*>(w->parent()) ||
                                              qobject_cast<const QComboBox*>(w->parent())))
        return Kind::None;
    if (qobject_cast<const QDateTimeEdit*>(w)) return Kind::DatePicker;
    if (qobject_cast<const QAbstractSpinBox*>(w)) return Kind::DataOther;
    if (qobject_cast<const QLineEdit*>(w)) return isDataAware(w) ? Kind::DataEdit : Kind::PlainEdit;
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
        return isDataAware(w) ? Kind::DataOther : Kind::PlainMemo;
    if (qobject_cast<const QComboBox*>(w))
        return isDataAware(w) ? Kind::DataOther : Kind::PlainCombo;
    // Tool buttons count as toggles: they are only enabled or disabled, never recoloured.
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QToolButton*>(w))
        return Kind::Toggle;
    if (qobject_cast<const QPushButton*>(w)) return Kind::Button;
    if (qobject_cast<const QAbstractItemView*>(w)) return Kind::Grid;
    return Kind::None;
}

void setBase(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

QColor windowColour() {
    return QApplication::palette().color(QPalette::Base);
}
QColor buttonFace() {
    return QApplication::palette().color(QPalette::Button);
}

void clearText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->clear();
    if (auto* m = qobject_cast<QTextEdit*>(w)) m->clear();
}

void browse(QWidget* w, bool editing) {
    const Kind kind = kindOf(w);
    const int tag = tagOf(w);
    // keepTag99 lets a tag of 99 keep its state when entering editing; clear empties the text
    // after recolouring.
    auto field = [&](bool keepTag99, bool clear) {
        if (editing && keepTag99 && tag == 99) return;
        pintaCampo(w, editing);
        if (clear) clearText(w);
    };
    switch (kind) {
        case Kind::DataEdit:
            field(true, false);
            break;
        case Kind::DataOther:
            field(false, false);
            break;
        case Kind::DatePicker:
            field(true, false);
            break;
        case Kind::PlainEdit:
            field(true, true);
            break;
        case Kind::PlainMemo:
            if (tag == 99) return;  // a plain memo with tag 99 keeps its state in both modes
            field(false, true);
            break;
        case Kind::PlainCombo:
            field(false, false);
            // Index -1 leaves a plain combo with no current choice while browsing.
            if (!editing) qobject_cast<QComboBox*>(w)->setCurrentIndex(-1);
            break;
        case Kind::Toggle:
            w->setEnabled(editing);
            break;
        case Kind::Button: {
            const QString name = w->objectName().toUpper();
            const bool confirmOrCancel = name == "BTNOK" || name == "BTNCANCEL";
            // BTNOK/BTNCANCEL act while editing unless tagged 2; other buttons act while
            // browsing unless tagged 2.
            const bool actsWhileEditing = confirmOrCancel ? tag != 2 : tag == 2;
            w->setEnabled(actsWhileEditing == editing);
            break;
        }
        case Kind::Grid:
            // A grid tagged 77 is left as it is when entering editing.
            if (editing && tag == 77) return;
            if (tag == 2) {
                w->setEnabled(editing);
                setBase(w, editing ? kCorGrade : buttonFace());
            } else {
                w->setEnabled(!editing);
                // Untagged grids show kCorGrade while browsing; a tag of 55 reverses this, so they
                // show it while editing.
                const bool grade = editing ? tag == 55 : tag != 55;
                setBase(w, grade ? kCorGrade : buttonFace());
            }
            break;
        case Kind::None:
            break;
    }
}

void walk(QWidget* form, bool editing) {
    // findChildren is recursive, so widgets in nested containers are reached too.
    for (QWidget* w : form->findChildren<QWidget*>()) browse(w, editing);
}

}  // namespace

// Sets enablement and base colour together, so a field always looks the way it acts.
void pintaCampo(QWidget* w, bool habilitado) {
    w->setEnabled(habilitado);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, habilitado ? windowColour() : kCorDesabilitado);
    // A drop-down list draws its text in the button colour.
    p.setColor(QPalette::Disabled, QPalette::ButtonText, kTextoSomenteLeitura);
    w->setPalette(p);
}

QIcon iconeAplicacao() {
    QIcon icone;
    // One pixmap per size, so every icon size is drawn rather than scaled.
    for (const int lado : {16, 24, 32, 48, 64, 128}) {
        QPixmap img(lado, lado);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fundo(0, 0, 0, lado);
        fundo.setColorAt(0, QColor(61, 111, 168));
        fundo.setColorAt(1, QColor(20, 54, 94));
        p.setPen(Qt::NoPen);
        p.setBrush(fundo);
        p.drawRoundedRect(QRectF(0.5, 0.5, lado - 1, lado - 1), lado / 6.0, lado / 6.0);
        QFont f = p.font();
        f.setBold(true);
        // The text is about 45% of the side, with a floor of 7 px: side 16 gives 7, side 128 gives
        // 57.
        f.setPixelSize(std::max(7, lado * 9 / 20));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, lado, lado), Qt::AlignCenter, QStringLiteral("MT"));
        icone.addPixmap(img);
    }
    return icone;
}

void aplicaAparencia() {
    QApplication::setWindowIcon(iconeAplicacao());
    QPalette p = QApplication::palette();
    // Disabled text everywhere uses the read-only colour, set once for the application.
    p.setColor(QPalette::Disabled, QPalette::Text, kTextoSomenteLeitura);
    QApplication::setPalette(p);
}

void Desabilita(QWidget* form) {
    walk(form, false);
}
void Abilita(QWidget* form) {
    walk(form, true);
}

namespace {

// Sizes the columns of one grid again whenever its rows or its size change.
class AjusteColunas : public QObject {
  public:
    // The object name by which ajustaColunas finds an existing helper.
    static constexpr const char* kNome = "ajusteColunas";
    explicit AjusteColunas(QTableView* grade) : QObject(grade), grade_(grade) {
        setObjectName(kNome);
        // The filter sits on the viewport, so a resize of the visible area sizes the columns
        // again.
        grade->viewport()->installEventFilter(this);
    }
    int descricao = -1;  // the column that takes the slack and gives way; -1: the widest
    void aplica() {
        // A nested call while it is running, or a grid without a model, does nothing.
        if (aplicando_ || !grade_->model()) return;
        aplicando_ = true;
        QHeaderView* h = grade_->horizontalHeader();
        // A sample of rows is enough to size a column; a register of thousands stays quick.
        h->setResizeContentsPrecision(500);
        // First pass: each visible column is fitted to its contents, and the widest one is noted.
        int larga = -1, maior = 0, total = 0;
        for (int c = 0; c < h->count(); ++c) {
            if (grade_->isColumnHidden(c)) continue;
            grade_->resizeColumnToContents(c);
            const int w = grade_->columnWidth(c);
            total += w;
            if (w > maior) {
                maior = w;
                larga = c;
            }
        }
        const bool escolhida =
            descricao >= 0 && descricao < h->count() && !grade_->isColumnHidden(descricao);
        if (escolhida) {
            larga = descricao;
            maior = grade_->columnWidth(descricao);
        }
        // Example: viewport 600, columns 500 in total: the chosen column grows by 100.
        const int sobra = grade_->viewport()->width() - total;
        if (larga >= 0 && sobra > 0) grade_->setColumnWidth(larga, maior + sobra);
        // Only a chosen description column starts giving width back; without one, an overflowing
        // grid keeps its fitted widths.
        if (escolhida && sobra < 0) cedeLargura(-sobra);
        aplicando_ = false;
    }

  private:
    // The grid is `falta` wider than its view: the description gives way first, then the
    // other columns wider than their titles, the widest first; no title is ever cut.
    void cedeLargura(int falta) {
        QHeaderView* h = grade_->horizontalHeader();
        auto cede = [&](int c) {
            const int w = grade_->columnWidth(c);
            // A column never drops below its title's hint or 40 px. Example: width 200, hint 60,
            // need 300: it gives 140, leaving 160 to find.
            const int tira = std::min(falta, w - std::max(h->sectionSizeHint(c), 40));
            if (tira <= 0) return;
            grade_->setColumnWidth(c, w - tira);
            falta -= tira;
        };
        cede(descricao);
        std::vector<int> outras;
        for (int c = 0; c < h->count(); ++c)
            if (c != descricao && !grade_->isColumnHidden(c)) outras.push_back(c);
        // The stable sort keeps equal-width columns in their left-to-right order.
        std::stable_sort(outras.begin(), outras.end(), [this](int a, int b) {
            return grade_->columnWidth(a) > grade_->columnWidth(b);
        });
        for (int c : outras) {
            if (falta <= 0) break;
            cede(c);
        }
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize) aplica();
        // Never consumes the event; the viewport still receives its resize.
        return QObject::eventFilter(o, e);
    }

  private:
    QTableView* grade_;
    bool aplicando_ = false;
};

}  // namespace

// Rows are read-only and selected one whole row at a time; the grid has no parent until it is
// placed in a layout.
QTableView* gradeDeLinhas(QAbstractItemModel* modelo, const QString& nome) {
    auto* grade = new QTableView;
    grade->setObjectName(nome);
    grade->setModel(modelo);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grade;
}

void ajustaColunas(QTableView* grade, int descricao) {
    // Found by name: the helper has no meta-object of its own to be found by type.
    auto* ajuste = static_cast<AjusteColunas*>(
        grade->findChild<QObject*>(AjusteColunas::kNome, Qt::FindDirectChildrenOnly));
    // The model signals are connected only when the helper is first made, to the model the grid
    // has then.
    if (!ajuste) {
        ajuste = new AjusteColunas(grade);
        if (QAbstractItemModel* m = grade->model()) {
            QObject::connect(m, &QAbstractItemModel::modelReset, ajuste,
                             [ajuste] { ajuste->aplica(); });
            QObject::connect(m, &QAbstractItemModel::layoutChanged, ajuste,
                             [ajuste] { ajuste->aplica(); });
        }
    }
    // A negative value keeps the column chosen by an earlier call.
    if (descricao >= 0) ajuste->descricao = descricao;
    ajuste->aplica();
}

void ajustaLarguraJanela(QWidget* janela, const QTableView* grade, int minima) {
    // Activating the layout first makes the current widths of the window and the grid reflect the
    // layout.
    if (QLayout* l = janela->layout()) l->activate();
    // Called through the base class, where sizeHintForColumn is public.
    const auto* vista = static_cast<const QAbstractItemView*>(grade);
    const QHeaderView* h = grade->horizontalHeader();
    int precisa = grade->verticalHeader()->isVisible() ? grade->verticalHeader()->width() : 0;
    for (int c = 0; c < h->count(); ++c)
        if (!grade->isColumnHidden(c))
            precisa += std::max(vista->sizeHintForColumn(c), h->sectionSizeHint(c));
    precisa += 2 * grade->frameWidth() + grade->verticalScrollBar()->sizeHint().width();
    // What lies around the grid: the window's margins.
    precisa += janela->width() - grade->width();
    const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    const int maxima = tela ? tela->availableGeometry().width() * 9 / 10 : 1200;
    // The maximum is raised to the minimum when the screen is narrower: minima 900 on a screen
    // allowing 800 gives 900.
    janela->resize(std::clamp(precisa, minima, std::max(minima, maxima)), janela->height());
}

void fechaForm(QWidget* form) {
    // A form inside an MDI subwindow closes its frame, not just itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        sub->close();
    else
        form->close();
}

namespace {
constexpr const char* kTrabalho = "aplicmtTrabalhoEmCurso";
}

void marcaTrabalho(QWidget* janela, bool emCurso) {
    // A null window is ignored, and reads as not busy.
    if (janela) janela->setProperty(kTrabalho, emCurso);
}

bool emTrabalho(const QWidget* janela) {
    return janela && janela->property(kTrabalho).toBool();
}

void soDigitos(QLineEdit* editor) {
    // The pattern also accepts empty text; the validator is parented to the editor.
    editor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), editor));
}

QLabel* cabecalhoForm(const QString& texto) {
    auto* l = new QLabel(texto);
    QFont f = l->font();
    f.setBold(true);
    // Three points above the label's default font size.
    f.setPointSize(f.pointSize() + 3);
    l->setFont(f);
    return l;
}

int direcaoTeclado(const QEvent* e) {
    if (e->type() != QEvent::KeyPress) return 0;
    const int k = static_cast<const QKeyEvent*>(e)->key();
    // Return, Enter and Down move forward (1), Up moves back (-1); any other event or key gives 0.
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) return 1;
    return k == Qt::Key_Up ? -1 : 0;
}

}  // namespace aplicmt::ui
