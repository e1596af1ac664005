/*
 * Shows a Registro as a form: an editor for each described field, a row of action buttons and a
 * grid of the data table. Each user action runs through acao, which calls the engine, reports
 * exceptions in an error box, refreshes the grid, enabled states and field values, and then
 * focuses the field the engine asked for. Edits go back through editado into Registro::define.
 * Leaving a field in edit mode calls Registro::sair. The form either owns its Registro as a
 * standalone dialog or shows one held elsewhere as an embedded section, and embute hands its
 * buttons to the enclosing window. carregando_ mutes the editors' signals while values are loaded.
 */
#include "registers/ui/frm_registro.h"

#include <algorithm>
#include <map>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/errors.h"
#include "data/ui/form_helpers.h"
#include "data/ui/packet_model.h"
#include "registers/ui/pintura_grade.h"

namespace aplicmt::registers::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The editors' masks use a blank as the empty position, so an untouched date reads
// "  /  /    " and counts as empty.
QString mascaraQt(const Campo& c) {
    if (c.tipo == TipoCampo::Data) return "99/99/9999; ";
    if (c.mascara.empty()) return {};
    // A field's own mask gets the same blank placeholder. A field with no mask gets no input mask.
    return qs(c.mascara) + "; ";
}

}  // namespace

FrmRegistro::FrmRegistro(const Descricao& d, fb::Connection& conn, Interaction& ui,
                         Escolhas& escolhas, std::string pathAplic, QWidget* parent)
    : QDialog(parent),
      proprio_(std::make_unique<Registro>(d, conn, ui, escolhas, std::move(pathAplic))),
      registro_(proprio_.get()),
      ui_(ui) {
    setWindowTitle(qs(d.titulo.empty() ? d.cabecalho : d.titulo));
    setObjectName(qs(d.classe));
    monta();
    // The register is opened through acao, so an error while opening shows as a message and the
    // form is filled afterwards.
    acao([this] { registro_->abrir(); });
}

// This form borrows the register and does not open it: its holder opens it and calls mostra. The
// Qt::Widget flag lets the dialog sit inside its parent as a plain child widget.
FrmRegistro::FrmRegistro(Registro& registro, Interaction& ui, QWidget* parent)
    : QDialog(parent), registro_(&registro), ui_(ui) {
    setWindowFlags(Qt::Widget);
    monta();
}

// After this, botao_ takes over the four main buttons, bloqueada_ can disable every action, mudou_
// runs after each action and each row change, and the close button is hidden.
void FrmRegistro::embute(std::function<void(Botao)> botao, std::function<bool()> bloqueada,
                         std::function<void()> mudou) {
    botao_ = std::move(botao);
    bloqueada_ = std::move(bloqueada);
    mudou_ = std::move(mudou);
    fechar_->hide();
    pintura_->setAlterna(false);
}

void FrmRegistro::mostra() {
    // The grid goes first because it sets the current row that the states and field values are
    // then read for.
    carregaGrade();
    atualiza();
    carregaValores();
}

void FrmRegistro::clique(Botao b) {
    acao([this, b] {
        // An embedded section hands the button to its window instead of calling the engine.
        if (botao_) return botao_(b);
        switch (b) {
            case Botao::Incluir: registro_->incluir(); break;
            case Botao::Alterar: registro_->alterar(); break;
            case Botao::Excluir: registro_->excluir(); break;
            case Botao::Confirmar: registro_->confirmar(); break;
        }
    });
}

FrmRegistro::~FrmRegistro() = default;

QWidget* FrmRegistro::editor(const std::string& coluna) const {
    const auto it = editores_.find(coluna);
    return it == editores_.end() ? nullptr : it->second;
}

QLabel* FrmRegistro::rotulo(const std::string& coluna) const {
    const auto it = rotulos_.find(coluna);
    return it == rotulos_.end() ? nullptr : it->second;
}

void FrmRegistro::monta() {
    const Descricao& d = registro_->descricao();
    auto* lay = new QVBoxLayout(this);
    auto* cab = aplicmt::ui::cabecalhoForm(qs(d.cabecalho));
    lay->addWidget(cab);

    // The editor of a field, with its look-up button and the label beside it.
    auto linhaDo = [this](const Campo& c) {
        QWidget* w = nullptr;
        const std::string col = c.coluna;
        switch (c.tipo) {
            case TipoCampo::Lista:
            case TipoCampo::ComboTI: {
                auto* cb = new QComboBox;
                // These signals also fire while values load, and editado ignores them because
                // carregando_ is set.
                connect(cb, &QComboBox::currentIndexChanged, this, [this, col] { editado(col); });
                w = cb;
                break;
            }
            case TipoCampo::Opcoes: {
                // A choice acts at once: the rules that hang on it run as it is made.
                auto* g = new QGroupBox;
                auto* gl = new QVBoxLayout(g);
                for (size_t i = 0; i < c.itens.size(); ++i) {
                    auto* rb = new QRadioButton(qs(c.itens[i]));
                    rb->setObjectName(qs("Rad" + col + std::to_string(i)));
                    // The stored value falls back to the item's text when valores is shorter. For
                    // example, items {"Sim","Não"} with values {"S"} store "S" and "Não".
                    rb->setProperty("valor", qs(i < c.valores.size() ? c.valores[i] : c.itens[i]));
                    gl->addWidget(rb);
                    connect(rb, &QRadioButton::toggled, this, [this, col](bool marcado) {
                        // Unchecking the previous button also emits toggled, so only the newly
                        // checked one acts.
                        if (!marcado || carregando_ || registro_->modo() != Modo::Edicao) return;
                        editado(col);
                        // sair runs on the choice itself, not on focus leaving the group.
                        acao([this, col] { registro_->sair(col); });
                    });
                }
                w = g;
                break;
            }
            case TipoCampo::Marcacao: {
                auto* ch = new QCheckBox;
                connect(ch, &QCheckBox::toggled, this, [this, col] { editado(col); });
                w = ch;
                break;
            }
            case TipoCampo::Memo: {
                auto* m = new QPlainTextEdit;
                m->setMaximumHeight(70);
                m->setTabChangesFocus(true);
                connect(m, &QPlainTextEdit::textChanged, this, [this, col] { editado(col); });
                w = m;
                break;
            }
            default: {
                auto* e = new QLineEdit;
                if (const QString m = mascaraQt(c); !m.isEmpty()) e->setInputMask(m);
                if (c.tamanhoMax) e->setMaxLength(c.tamanhoMax);
                if (c.tipo == TipoCampo::Numero) aplicmt::ui::soDigitos(e);
                connect(e, &QLineEdit::textEdited, this, [this, col] { editado(col); });
                w = e;
                break;
            }
        }
        w->setObjectName(qs("Edt" + col));
        // The filter handles keyboard navigation and the check run as a field is left.
        w->installEventFilter(this);
        editores_[col] = w;
        auto* linha = new QHBoxLayout;
        linha->addWidget(w, 1);
        if (c.pesquisa != TipoPesquisa::Nenhuma) {
            auto* b = new QToolButton;
            b->setText("...");
            // Without focus, a click on the button does not take focus from the editor, so no
            // focus-out check runs before the look-up.
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QToolButton::clicked, this,
                    [this, col] { acao([this, col] { registro_->pesquisar(col); }); });
            botoesPesquisa_[col] = b;
            linha->addWidget(b);
        }
        if (c.tipo == TipoCampo::CodigoTI || c.pesquisa == TipoPesquisa::Conselho ||
            c.pesquisa == TipoPesquisa::Fornecedor || c.nomeAoLado || c.rotuloAoLado) {
            auto* l = new QLabel;
            l->setObjectName(qs("Lab" + col));
            rotulos_[col] = l;
            linha->addWidget(l, 2);
        }
        return linha;
    };

    auto* form = new QFormLayout;
    QGridLayout* quadro = nullptr;
    const Quadro& q = d.quadro;
    int celula = 0;
    for (const Campo& c : d.campos) {
        // The panel starts at the field named q.primeiro, and every later field goes into its
        // cells, not the form.
        if (!quadro && !q.primeiro.empty() && c.coluna == q.primeiro) {
            // Parts over their columns, column titles, then one row per line title.
            quadro = new QGridLayout;
            const int cols = static_cast<int>(q.colunas.size());
            // The columns are split evenly among the parts. With 6 columns and 2 parts each part
            // spans 3, the first over columns 1 to 3 and the second over 4 to 6, and column 0
            // holds the line titles.
            const int porParte = q.partes.empty() ? cols : cols / static_cast<int>(q.partes.size());
            for (size_t p = 0; p < q.partes.size(); ++p) {
                auto* l = new QLabel(qs(q.partes[p]));
                l->setAlignment(Qt::AlignCenter);
                quadro->addWidget(l, 0, 1 + static_cast<int>(p) * porParte, 1, porParte);
            }
            for (int i = 0; i < cols; ++i) {
                auto* l = new QLabel(qs(q.colunas[i]));
                l->setWordWrap(true);
                l->setAlignment(Qt::AlignCenter);
                quadro->addWidget(l, 1, 1 + i);
            }
            for (size_t i = 0; i < q.linhas.size(); ++i)
                quadro->addWidget(new QLabel(qs(q.linhas[i])), 2 + static_cast<int>(i), 0);
        }
        QHBoxLayout* linha = linhaDo(c);
        if (!quadro) {
            form->addRow(qs(c.rotulo), linha);
            continue;
        }
        // Fields fill the panel row by row. With 3 columns, cell 4 goes to grid row 3, column 2.
        // The minimum of 1 avoids dividing by zero when the panel has no column titles.
        const int cols = std::max<int>(1, static_cast<int>(q.colunas.size()));
        quadro->addLayout(linha, 2 + celula / cols, 1 + celula % cols);
        ++celula;
    }
    // The form is added before the panel, so fields described before q.primeiro sit above it.
    lay->addLayout(form);
    if (quadro) lay->addLayout(quadro);
    for (const auto& n : d.notas) lay->addWidget(new QLabel(qs(n)));

    auto* botoes = new QHBoxLayout;
    auto botao = [&](const char* nome, const std::string& texto) {
        auto* b = new QPushButton(qs(texto));
        b->setObjectName(nome);
        botoes->addWidget(b);
        return b;
    };
    incluir_ = botao("BtnIncluir", "&Incluir");
    // When the register has no Alterar, alterar_ stays null, and every later use checks for that.
    if (d.temAlterar) alterar_ = botao("BtnAlterar", "&Alterar");
    excluir_ = botao("BtnExcluir", "&Excluir");
    confirmar_ = botao("BtnConfirmar", d.legendaConfirmar);
    // A register that only alters what is there shows neither.
    incluir_->setVisible(d.temIncluir);
    excluir_->setVisible(d.temExcluir);
    // The extra button exists only when the description has an extra action.
    if (d.acaoExtra) extra_ = botao("BtnExtra", d.legendaExtra);
    botoes->addStretch();
    fechar_ = botao("BtnFechar", d.legendaFechar);
    lay->addLayout(botoes);

    grade_ = new QTableView;
    grade_->setObjectName("Grade");
    modelo_ = new aplicmt::ui::PacketTableModel(this);
    // The grid's titles are the fields' captions on the form, unless the grid has its own.
    std::map<std::string, std::string> rotulos = d.titulosGrade;
    for (const Campo& c : d.campos)
        if (!c.rotulo.empty()) rotulos.emplace(c.coluna, c.rotulo);
    modelo_->setTitulos([rotulos](const std::string& coluna) {
        const auto it = rotulos.find(coluna);
        return it != rotulos.end() ? it->second : legendaColuna(coluna);
    });
    grade_->setModel(modelo_);
    pintura_ = new PinturaGrade(grade_);
    grade_->setItemDelegate(pintura_);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(grade_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ordena(coluna); });
    lay->addWidget(grade_, 1);

    connect(incluir_, &QPushButton::clicked, this, [this] { clique(Botao::Incluir); });
    if (alterar_)
        connect(alterar_, &QPushButton::clicked, this, [this] { clique(Botao::Alterar); });
    connect(excluir_, &QPushButton::clicked, this, [this] { clique(Botao::Excluir); });
    connect(confirmar_, &QPushButton::clicked, this, [this] { clique(Botao::Confirmar); });
    if (extra_)
        connect(extra_, &QPushButton::clicked, this,
                [this] { acao([this] { registro_->descricao().acaoExtra(*registro_); }); });
    connect(fechar_, &QPushButton::clicked, this, [this] {
        bool fecha = false;
        // An exception inside the close leaves fecha false, and the dialog stays open.
        acao([&] { fecha = registro_->fechar(); });
        if (fecha) accept();
    });
    connect(grade_, &QTableView::doubleClicked, this, [this] {
        // A double-click alters only in registers that have Alterar.
        if (registro_->descricao().temAlterar) clique(Botao::Alterar);
    });
    resize(820, 600);
}

void FrmRegistro::acao(const std::function<void()>& f) {
    // The focus request is cleared first, so only a request made during f moves the focus
    // afterwards.
    registro_->pedeFoco({});
    try {
        f();
    } catch (const std::exception& e) {
        // Platform errors (a court table that cannot be read, a conversion) reach the user as
        // they are.
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    // The refresh runs even after an exception, so the form always shows the engine's current
    // state.
    mostra();
    if (mudou_) mudou_();
    focaPedido();
}

void FrmRegistro::focaPedido() {
    // A disabled editor does not take the requested focus.
    if (QWidget* w = editor(registro_->foco()); w && w->isEnabled()) w->setFocus();
}

void FrmRegistro::carregaGrade() {
    const QModelIndex atual = grade_->currentIndex();
    // While the table is replaced, the row-change handler must not move the engine's position.
    carregando_ = true;
    modelo_->setTable(registro_->dados().tabela);
    const auto& grade = registro_->descricao().grade;
    const auto& t = registro_->dados().tabela;
    for (int i = 0; i < t.fieldCount(); ++i) {
        // An empty grid list shows every column.
        bool mostra = grade.empty();
        for (const auto& g : grade) mostra = mostra || g == t.fields()[i].name;
        grade_->setColumnHidden(i, !mostra);
        // The order the user chose by a title stays after a save or a re-read.
        const std::string idx = "idx" + t.fields()[i].name;
        if (ordem_ == idx + "Asc" || ordem_ == idx + "Dec")
            modelo_->setIndex(i, ordem_ == idx + "Dec");
    }
    std::set<int> valores;
    for (const auto& v : registro_->descricao().colunasValor)
        if (const int i = t.fieldIndex(v); i >= 0) valores.insert(i);
    pintura_->setColunasValor(std::move(valores));
    aplicmt::ui::ajustaColunas(grade_);
    // The engine's row is found in the sorted grid and made current, keeping the column the user
    // was on.
    if (registro_->atual() >= 0)
        grade_->setCurrentIndex(
            modelo_->index(linhaNaGrade(registro_->atual()), std::max(0, atual.column())));
    // The property marks the selection model once it is connected, so repeated loads do not add
    // duplicate handlers.
    if (!grade_->selectionModel()->property("ligado").toBool()) {
        grade_->selectionModel()->setProperty("ligado", true);
        connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& i) {
                    if (carregando_ || !i.isValid()) return;
                    // A row the user picks becomes the engine's position, then the fields reload
                    // and an embedding window is told.
                    registro_->posiciona(posicaoNaTabela(i.row()));
                    carregaValores();
                    if (mudou_) mudou_();
                });
    }
    carregando_ = false;
}

void FrmRegistro::ordena(int coluna) {
    // Sorting is refused while editing so the current row cannot shift.
    if (registro_->modo() != Modo::Navegacao) return;
    aplicmt::ui::ORDENA_GRID(*modelo_, grade_, coluna);
    // The order is kept so carregaGrade can restore it after the next load.
    ordem_ = modelo_->indexName();
    // The first row of the new order is the current one, even when it was the first before.
    if (const QModelIndex i = grade_->currentIndex(); i.isValid())
        registro_->posiciona(posicaoNaTabela(i.row()));
    carregaValores();
}

// Maps a grid row, which may be sorted, to the row's position in the table's rows(). It returns -1
// when the row is out of range or its id is not there.
int FrmRegistro::posicaoNaTabela(int linhaGrade) const {
    if (linhaGrade < 0 || linhaGrade >= modelo_->rowCount()) return -1;
    const auto& linhas = registro_->dados().tabela.rows();
    const auto it = std::find(linhas.begin(), linhas.end(), modelo_->rowId(linhaGrade));
    return it == linhas.end() ? -1 : static_cast<int>(it - linhas.begin());
}

// The reverse mapping: it finds the grid row holding the table row at posicao, or -1.
int FrmRegistro::linhaNaGrade(int posicao) const {
    const auto& t = registro_->dados().tabela;
    if (posicao < 0 || posicao >= static_cast<int>(t.rowCount())) return -1;
    const packet::RowId id = t.row(posicao);
    for (int i = 0; i < modelo_->rowCount(); ++i)
        if (modelo_->rowId(i) == id) return i;
    return -1;
}

void FrmRegistro::atualiza() {
    Estado e = registro_->estado();
    const bool bloqueada = bloqueada_ && bloqueada_();
    if (bloqueada) {
        // A blocked section keeps only Fechar in the state the engine gave.
        e.incluir = e.alterar = e.excluir = e.confirmar = e.grade = e.extra = false;
    }
    incluir_->setEnabled(e.incluir);
    if (alterar_) alterar_->setEnabled(e.alterar);
    excluir_->setEnabled(e.excluir);
    confirmar_->setEnabled(e.confirmar);
    if (extra_) extra_->setEnabled(e.extra);
    fechar_->setEnabled(e.fechar);
    fechar_->setText(qs(e.legendaFechar));
    grade_->setEnabled(e.grade);
    QPalette p = grade_->palette();
    // A disabled grid is painted in the button colour.
    p.setColor(QPalette::Base,
               e.grade ? aplicmt::ui::kCorGrade : palette().color(QPalette::Button));
    grade_->setPalette(p);
    for (const Campo& c : registro_->descricao().campos) {
        const bool hab = !bloqueada && registro_->editavel(c);
        // monta made an editor for every described field, so at() finds each one.
        aplicmt::ui::pintaCampo(editores_.at(c.coluna), hab);
        if (auto it = botoesPesquisa_.find(c.coluna); it != botoesPesquisa_.end())
            it->second->setEnabled(hab);
    }
}

void FrmRegistro::carregaValores() {
    carregando_ = true;
    for (const Campo& c : registro_->descricao().campos) {
        QWidget* w = editores_.at(c.coluna);
        const std::string v = registro_->texto(c.coluna);
        if (auto* cb = qobject_cast<QComboBox*>(w)) {
            // Combos are refilled on each load because their item lists can depend on other
            // values.
            cb->clear();
            if (c.tipo == TipoCampo::ComboTI) {
                const auto itens = registro_->itensTI(c);
                for (const auto& i : itens) cb->addItem(qs(i.texto), qs(i.codigo));
                cb->setCurrentIndex(posicaoDoCodigo(itens, v));
            } else {
                const auto itens = registro_->itens(c);
                for (size_t i = 0; i < itens.size(); ++i)
                    cb->addItem(qs(itens[i]), qs(i < c.valores.size() ? c.valores[i] : itens[i]));
                // An empty value, or one not found in the items, leaves no item chosen (-1).
                cb->setCurrentIndex(v.empty() ? -1 : cb->findData(qs(v)));
            }
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            for (auto* rb : g->findChildren<QRadioButton*>()) {
                // Exclusivity is turned off so that every button can end unchecked when the value
                // is empty or matches none.
                rb->setAutoExclusive(false);
                rb->setChecked(!v.empty() && rb->property("valor").toString() == qs(v));
                rb->setAutoExclusive(true);
            }
        } else if (auto* ch = qobject_cast<QCheckBox*>(w)) {
            // The check box is checked only for "S".
            ch->setChecked(v == "S");
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            m->setPlainText(qs(v));
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(qs(v));
        }
        if (QLabel* l = rotulo(c.coluna)) l->setText(qs(registro_->rotulo(c.coluna)));
    }
    carregando_ = false;
}

void FrmRegistro::editado(const std::string& coluna) {
    // Signals raised while loading, or outside edit mode, are not edits.
    if (carregando_ || registro_->modo() != Modo::Edicao) return;
    const Campo* c = registro_->campo(coluna);
    QWidget* w = editores_.at(coluna);
    Value v;
    if (auto* cb = qobject_cast<QComboBox*>(w)) {
        const QString t = cb->currentData().toString();
        // The "none" item of a court list stores no code.
        if (cb->currentIndex() >= 0 && !(c->tipo == TipoCampo::ComboTI && t.isEmpty()))
            v = Value(t.toStdString());
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        for (auto* rb : g->findChildren<QRadioButton*>())
            if (rb->isChecked()) v = Value(rb->property("valor").toString().toStdString());
    } else if (auto* ch = qobject_cast<QCheckBox*>(w)) {
        v = Value(ch->isChecked() ? "S" : "N");
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        v = Value(m->toPlainText().toStdString());
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // displayText keeps the mask's blanks, so an untouched masked field still has positions.
        const std::string t = e->displayText().toStdString();
        if (c->tipo == TipoCampo::Data) {
            if (textoVazio(t, true))
                v = Value();
            else if (auto dt = Date::parse(t))
                v = Value(*dt);
            else
                v = Value(t);  // refused with the conversion's message when saved
        } else if (!textoVazio(t, !c->mascara.empty()) || !c->mascara.empty()) {
            v = Value(t);
        }
    }
    registro_->define(coluna, std::move(v));
    atualiza();  // a field may be typed in only for some values of another
}

bool FrmRegistro::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    std::string coluna;
    // Looks for the column of the editor, and any other object takes the default path.
    for (const auto& [c, ed] : editores_)
        if (ed == w) coluna = c;
    if (coluna.empty()) return QDialog::eventFilter(o, e);
    if (registro_->descricao().navegacaoTeclado) {
        if (const int d = aplicmt::ui::direcaoTeclado(e)) {
            // The navigation key is consumed and focus moves to the next or previous control.
            d > 0 ? focusNextChild() : focusPreviousChild();
            return true;
        }
    }
    // saindo_ blocks the focus-outs that a message box or look-up opened during the check would
    // raise again.
    if (e->type() == QEvent::FocusOut && !saindo_ && registro_->modo() == Modo::Edicao) {
        // An impossible date is refused as the field is left, not when the row is saved.
        if (const Campo* c = registro_->campo(coluna); c && c->tipo == TipoCampo::Data) {
            const std::string t = qobject_cast<QLineEdit*>(w)->displayText().toStdString();
            if (!textoVazio(t, true) && !Date::parse(t)) {
                saindo_ = true;
                acao([&] { (void)Value(t).asDate(); });  // shows the conversion's message
                saindo_ = false;
                // Focus returns to the date so it is corrected before leaving. sair is not called
                // for it.
                w->setFocus();
                return QDialog::eventFilter(o, e);
            }
        }
        // The look-up a check opens takes the focus away again: one check at a time.
        saindo_ = true;
        Saida s;
        acao([&] { s = registro_->sair(coluna); });
        saindo_ = false;
        // The engine can ask to keep the focus in the field it just checked.
        if (s.manterFoco) w->setFocus();
    }
    return QDialog::eventFilter(o, e);
}

void FrmRegistro::reject() {
    // A section of a larger window is never closed on its own: its window's button does that.
    if (botao_) return;
    // Esc closes a standalone form only in navigation mode.
    if (registro_->modo() == Modo::Navegacao) QDialog::reject();
}

}  // namespace aplicmt::registers::ui
