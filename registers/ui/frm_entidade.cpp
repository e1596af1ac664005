/*
 * Builds the entity window over a Registro engine: one tab page per abasEntidade() entry with an
 * editor per column, a read-only grid of the entity rows, and the Alterar, Confirmar and Fechar
 * buttons. Every button goes through acao, which runs the engine call, shows any std::exception in
 * an error box, then refreshes the button states, the grid and the editors from the engine. User
 * edits flow back to the engine through editado, and leaving an editor runs the engine's field
 * check through eventFilter. The carregando_ flag marks refreshes the window makes itself, so the
 * change signals they raise are not taken as user edits or grid moves.
 */
#include "registers/ui/frm_entidade.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "data/ui/form_helpers.h"
#include "registers/ui/modelo_grade.h"
#include "registers/ui/pintura_grade.h"

namespace aplicmt::registers::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Only the engine's saving and field checks are used: no look-up dialog.
struct SemEscolhas : Escolhas {
    // Answers every look-up request with no row, so any engine path that asks the user to pick a
    // record gets nothing chosen.
    std::optional<packet::RowId> escolhe(TipoEscolha, const std::string&,
                                         const packet::Table&) override {
        return std::nullopt;
    }
};

// A function-local static, so the instance handed to each Registro by reference outlives every
// window that uses it.
Escolhas& nenhuma() {
    static SemEscolhas s;
    return s;
}

}  // namespace

// Lays the window out top to bottom (header, Alterar, tabs, grid, then Confirmar and Fechar) and
// ends by opening the engine through acao, so the grid and editors start filled.
FrmEntidade::FrmEntidade(fb::Connection& conn, Interaction& ui, QWidget* parent)
    : QWidget(parent),
      registro_(std::make_unique<Registro>(descricaoEntidade(), conn, ui, nenhuma())),
      ui_(ui) {
    const Descricao& d = descricaoEntidade();
    setObjectName(qs(d.classe));
    setWindowTitle(qs(d.cabecalho));
    auto* lay = new QVBoxLayout(this);
    auto* cab = aplicmt::ui::cabecalhoForm(qs(d.cabecalho));
    lay->addWidget(cab);
    alterar_ = new QPushButton(QStringLiteral("&Alterar"));
    alterar_->setObjectName("BtnAlterar");
    auto* topo = new QHBoxLayout;
    topo->addWidget(alterar_);
    topo->addStretch();
    lay->addLayout(topo);

    abas_ = new QTabWidget;
    for (const AbaEntidade& aba : abasEntidade()) {
        auto* pagina = new QWidget;
        auto* form = new QFormLayout(pagina);
        // Holds the row of the last INIMANDATO field so that a following FIMMANDATO field can
        // share its form row; it starts empty on each tab.
        QHBoxLayout* mandato = nullptr;
        for (const std::string& col : aba.colunas) {
            const Campo* c = registro_->campo(col);
            QWidget* w = nullptr;
            // List fields become combo boxes filled from the field's items; every other field type
            // becomes a line edit.
            if (c->tipo == TipoCampo::Lista) {
                auto* cb = new QComboBox;
                for (const auto& i : c->itens) cb->addItem(qs(i));
                // currentIndexChanged also fires when carregaValores sets the index; editado drops
                // those calls through carregando_.
                connect(cb, &QComboBox::currentIndexChanged, this, [this, col] { editado(col); });
                w = cb;
            } else {
                auto* e = new QLineEdit;
                // The "; " suffix makes the space the mask's blank character, so an untouched
                // masked field shows spaces.
                if (!c->mascara.empty()) e->setInputMask(qs(c->mascara + "; "));
                // A zero tamanhoMax skips the call and keeps Qt's default maximum length.
                if (c->tamanhoMax) e->setMaxLength(c->tamanhoMax);
                connect(e, &QLineEdit::textEdited, this, [this, col] { editado(col); });
                w = e;
            }
            w->setObjectName(qs("Edt" + col));
            // Every editor passes its events through eventFilter, which handles keyboard
            // navigation and the check made on leaving a field.
            w->installEventFilter(this);
            editores_[col] = w;
            // The term of office: start and end year side by side.
            if (col.rfind("INIMANDATO", 0) == 0) {
                // Both tests compare only the start of the name (rfind from position 0), so any
                // column whose name begins with INIMANDATO opens a shared row under its own label.
                mandato = new QHBoxLayout;
                mandato->addWidget(w);
                mandato->addWidget(new QLabel(QStringLiteral("a")));
                form->addRow(qs(c->rotulo), mandato);
            } else if (col.rfind("FIMMANDATO", 0) == 0 && mandato) {
                mandato->addWidget(w);
                mandato->addStretch();
            } else {
                form->addRow(qs(c->rotulo), w);
            }
        }
        abas_->addTab(pagina, qs(aba.titulo));
    }
    lay->addWidget(abas_);

    lista_ = new QTableView;
    lista_->setObjectName("Grade");
    // The grid shows only EMPRESA and NOME; atualiza points the model at the engine's table.
    modelo_ = new ModeloGrade({{"EMPRESA", "Entidade"}, {"NOME", "Nome da Entidade"}}, this);
    lista_->setModel(modelo_);
    aplicmt::ui::ajustaColunas(lista_);
    lista_->setItemDelegate(new PinturaGrade(lista_));
    lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is only for choosing a row; all edits go through the tab editors.
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(lista_, 1);

    auto* botoes = new QHBoxLayout;
    confirmar_ = new QPushButton(QStringLiteral("Confirmar"));
    confirmar_->setObjectName("BtnConfirmar");
    fechar_ = new QPushButton(QStringLiteral("Fechar"));
    fechar_->setObjectName("BtnFechar");
    botoes->addStretch();
    botoes->addWidget(confirmar_);
    botoes->addWidget(fechar_);
    lay->addLayout(botoes);

    // The view returns to the first tab only when the engine reports that editing has begun.
    connect(alterar_, &QPushButton::clicked, this, [this] {
        acao([this] {
            if (registro_->alterar()) abas_->setCurrentIndex(0);
        });
    });
    connect(confirmar_, &QPushButton::clicked, this,
            [this] { acao([this] { registro_->confirmar(); }); });
    // acao takes a void function, so the engine's answer is captured by reference; the window
    // closes only after acao has refreshed and only when the engine agreed.
    connect(fechar_, &QPushButton::clicked, this, [this] {
        bool fecha = false;
        acao([&] { fecha = registro_->fechar(); });
        if (fecha) this->fecha();
    });
    // Opening fills the engine's table before the first atualiza, so the grid and editors hold
    // data as soon as the window appears.
    acao([this] {
        registro_->abrir();
        abas_->setCurrentIndex(0);
    });
}

FrmEntidade::~FrmEntidade() = default;

// Returns null for a column without an editor, which acao relies on when the engine's focus column
// is empty or unknown.
QWidget* FrmEntidade::editor(const std::string& coluna) const {
    const auto it = editores_.find(coluna);
    return it == editores_.end() ? nullptr : it->second;
}

void FrmEntidade::fecha() {
    aplicmt::ui::fechaForm(this);
}

// Clears the engine's focus request first, so afterwards only a focus that f itself asked for is
// applied. The refresh runs whether f returned or threw a std::exception, so buttons and editors
// follow the engine's mode either way.
void FrmEntidade::acao(const std::function<void()>& f) {
    registro_->pedeFoco({});
    try {
        f();
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    atualiza();
    carregaValores();
    // A disabled editor cannot take the focus, hence the isEnabled test.
    if (QWidget* w = editor(registro_->foco()); w && w->isEnabled()) w->setFocus();
}

// Matches the widgets to the engine's mode: while editing only Confirmar, Fechar (labelled
// Cancelar) and the editors are live; while browsing the grid, Alterar and Fechar are.
void FrmEntidade::atualiza() {
    const bool edicao = registro_->modo() == Modo::Edicao;
    // Setting the table and the current index moves the grid's selection, which must not be taken
    // as the user choosing a row.
    carregando_ = true;
    modelo_->setTabela(&registro_->dados().tabela);
    if (registro_->atual() >= 0) lista_->setCurrentIndex(modelo_->index(registro_->atual(), 0));
    // atualiza runs after every action; the "ligado" dynamic property marks a selection model
    // already connected, so the row handler is attached once and not on each call.
    if (!lista_->selectionModel()->property("ligado").toBool()) {
        lista_->selectionModel()->setProperty("ligado", true);
        connect(lista_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& i) {
                    // Only a row the user picks repositions the engine; changes made while
                    // carregando_ is set come from the window itself.
                    if (carregando_ || !i.isValid()) return;
                    registro_->posiciona(i.row());
                    carregaValores();
                });
    }
    carregando_ = false;
    alterar_->setEnabled(!edicao);
    confirmar_->setEnabled(edicao);
    fechar_->setEnabled(true);
    fechar_->setText(edicao ? QStringLiteral("Cancelar") : QStringLiteral("Fechar"));
    lista_->setEnabled(!edicao);
    for (const auto& [col, w] : editores_) {
        w->setEnabled(edicao);
        QPalette p = w->palette();
        // Read-only editors get kCorDesabilitado as background, editable ones the style's standard
        // base colour.
        p.setColor(QPalette::Base, edicao ? w->style()->standardPalette().color(QPalette::Base)
                                          : aplicmt::ui::kCorDesabilitado);
        w->setPalette(p);
    }
}

// Writes the engine's text for every column into its editor with carregando_ set, so the resulting
// change signals never reach editado. An empty value clears a combo, and a text not among its
// items also clears it through findText's -1.
void FrmEntidade::carregaValores() {
    carregando_ = true;
    for (const auto& [col, w] : editores_) {
        const QString v = qs(registro_->texto(col));
        if (auto* cb = qobject_cast<QComboBox*>(w))
            cb->setCurrentIndex(v.isEmpty() ? -1 : cb->findText(v));
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(v);
    }
    carregando_ = false;
}

// Turns the editor's content into a Value for the engine; a combo with no selection or an empty
// line edit leaves v default-constructed.
void FrmEntidade::editado(const std::string& coluna) {
    if (carregando_ || registro_->modo() != Modo::Edicao) return;
    QWidget* w = editores_.at(coluna);
    Value v;
    if (auto* cb = qobject_cast<QComboBox*>(w)) {
        if (cb->currentIndex() >= 0) v = Value(cb->currentText().toStdString());
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // An untouched mask is an empty field, stored as null like any other empty field.
        const std::string t = e->displayText().toStdString();
        if (!textoVazio(t, !e->inputMask().isEmpty())) v = Value(t);
    }
    registro_->define(coluna, std::move(v));
}

// Finds the watched widget's column by a linear search of editores_; events of any other object go
// straight to QWidget.
bool FrmEntidade::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    std::string coluna;
    for (const auto& [c, ed] : editores_)
        if (ed == w) coluna = c;
    if (coluna.empty()) return QWidget::eventFilter(o, e);
    {
        // A non-zero direcaoTeclado result moves the focus forward when positive and back when
        // negative, and the event is consumed so the editor does not handle it.
        if (const int d = aplicmt::ui::direcaoTeclado(e)) {
            d > 0 ? focusNextChild() : focusPreviousChild();
            return true;
        }
    }
    // Leaving an editor while editing asks the engine to check that column; saindo_ keeps the
    // focus loss caused by the check's own message box from starting a second check.
    if (e->type() == QEvent::FocusOut && !saindo_ && registro_->modo() == Modo::Edicao) {
        // The warning box takes the focus away again: one check at a time.
        saindo_ = true;
        Saida s;
        try {
            s = registro_->sair(coluna);
        } catch (const std::exception& ex) {
            ui_.show({"Erro", BoxIcon::Error, ex.what()});
        }
        saindo_ = false;
        // When the engine asks to keep the focus, it goes back to the editor just left.
        if (s.manterFoco) w->setFocus();
    }
    // The focus-out event is not consumed, so the editor still processes it normally.
    return QWidget::eventFilter(o, e);
}

}  // namespace aplicmt::registers::ui
