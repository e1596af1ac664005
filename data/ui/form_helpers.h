// Switching a data form between browse mode (Desabilita) and edit mode (Abilita).
//
// Every widget may carry a tag (a whole number set when the form is built): tag 2 marks the
// buttons that act only while editing and the grids edited in place, tag 99 the edits left
// alone, 55 and 77 grids with their own colours. Edits, memos and combos bound to a record
// are marked data-aware: they keep their text when the mode changes.
#pragma once

#include <QColor>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QWidget>

class QLineEdit;
class QAbstractItemModel;
class QTableView;

namespace aplicmt::ui {

void setTag(QWidget* w, int tag);
int tagOf(const QWidget* w);
void setDataAware(QWidget* w, bool on = true);
bool isDataAware(const QWidget* w);

// The colours of the modes.
inline const QColor kCorDesabilitado{232, 232, 232};
inline const QColor kCorGrade{239, 239, 230};
inline const QColor kTextoSomenteLeitura{45, 45, 45};

// An editor in the colours of its mode: white when it can be typed, grey when not, its text
// dark enough to be read in both.
void pintaCampo(QWidget* w, bool habilitado);

// The program's looks: its icon on every window, readable text in read-only editors.
QIcon iconeAplicacao();
void aplicaAparencia();

// Browse mode: edits disabled and greyed (plain ones cleared), combos without selection,
// record buttons usable, tag-2 buttons and grids not.
void Desabilita(QWidget* form);
// Edit mode: the reverse.
void Abilita(QWidget* form);

// Closes a form; a form shown as a child window closes its frame with it, so no empty
// frame is left in the main window.
void fechaForm(QWidget* form);

// Columns sized to their contents and titles, the widest one (the description) taking the
// width that remains, so that texts that differ only at their end can be told apart. Kept
// when the rows or the grid's size change. With `descricao` named, that column takes the
// width that remains and gives up what the others need to be in view whole (never narrower
// than its title), so a column the user comes to fill is in sight when the window opens.
void ajustaColunas(QTableView* grade, int descricao = -1);
// A grid named `nome` that shows `modelo` a whole row at a time: one row chosen, nothing
// edited in place (the forms edit below the grid).
QTableView* gradeDeLinhas(QAbstractItemModel* modelo, const QString& nome);
// A chooser as wide as its grid needs to show every column whole (at least `minima`, at most
// nine tenths of the screen); its height stays.
void ajustaLarguraJanela(QWidget* janela, const QTableView* grade, int minima);

// A job of the window is running (an export, a generation, an annex being filled): the main
// window neither closes nor replaces it meanwhile, as the job runs in the window's own loop
// or waits on it.
void marcaTrabalho(QWidget* janela, bool emCurso);
bool emTrabalho(const QWidget* janela);

// An editor of whole numbers: it takes digits only.
void soDigitos(QLineEdit* editor);

// The bold, larger title line at the top of a register or settings form.
QLabel* cabecalhoForm(const QString& texto);
// The data forms' keys between fields: Enter and Down go to the next field (+1), Up to the
// previous one (-1); 0 for any other event.
int direcaoTeclado(const QEvent* e);

}  // namespace aplicmt::ui
