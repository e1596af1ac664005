#include "data/ui/form_helpers.h"

#include <QKeyEvent>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace aplicmt::ui {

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
    auto field = [&](bool keepTag99, bool clear) {
        if (editing && keepTag99 && tag == 99) return;
        w->setEnabled(editing);
        setBase(w, editing ? windowColour() : kCorDesabilitado);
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
            if (editing && tag == 77) return;
            if (tag == 2) {
                w->setEnabled(editing);
                setBase(w, editing ? kCorGrade : buttonFace());
            } else {
                w->setEnabled(!editing);
                const bool grade = editing ? tag == 55 : tag != 55;
                setBase(w, grade ? kCorGrade : buttonFace());
            }
            break;
        case Kind::None:
            break;
    }
}

void walk(QWidget* form, bool editing) {
    for (QWidget* w : form->findChildren<QWidget*>()) browse(w, editing);
}

}  // namespace

void Desabilita(QWidget* form) {
    walk(form, false);
}
void Abilita(QWidget* form) {
    walk(form, true);
}

QLabel* cabecalhoForm(const QString& texto) {
    auto* l = new QLabel(texto);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    l->setFont(f);
    return l;
}

int direcaoTeclado(const QEvent* e) {
    if (e->type() != QEvent::KeyPress) return 0;
    const int k = static_cast<const QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) return 1;
    return k == Qt::Key_Up ? -1 : 0;
}

}  // namespace aplicmt::ui
