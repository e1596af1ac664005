/*
 * Builds the dialog that edits the justification file of one send type, and of one month for
 * monthly sends, through a JustificaDoc editor. The type and month combos choose the file through
 * abreTipo, the grid shows the editor's rows, and the line edits and the justification-type combo
 * write into the current row as the user changes them. Each button calls one editor action and,
 * when it succeeds, refreshes the grid or the fields and the enabled states. carregando_ is raised
 * whenever the dialog sets widgets itself, so the signals that follow are not passed back to the
 * editor as user input.
 */
#include "registers/ui/frm_justifica_doc.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "data/packet/justificativa.h"
#include "data/ui/form_helpers.h"
#include "data/ui/packet_model.h"

namespace aplicmt::registers::ui {

namespace {
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

TFrmJustificaDoc::TFrmJustificaDoc(const std::filesystem::path& raiz, TipoEnvio tipo, int mes,
                                   Interaction& ui, QWidget* parent)
    : QDialog(parent), editor_(std::make_unique<JustificaDoc>(raiz, ui)) {
    setObjectName(QStringLiteral("TFrmJustificaDoc"));
    setWindowTitle(QString::fromUtf8("Justificativa de Documentos Não Enviados"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(
        aplicmt::ui::cabecalhoForm(QString::fromUtf8("Justificativa de Documentos Não Enviados")));

    auto* linhaTipo = new QHBoxLayout;
    linhaTipo->addWidget(new QLabel(QStringLiteral("Escolha o Tipo de Envio:")));
    tipo_ = new QComboBox;
    tipo_->setObjectName(QStringLiteral("CbTipoEnvio"));
    for (const char* i : itensTipoEnvio()) tipo_->addItem(QString::fromUtf8(i));
    linhaTipo->addWidget(tipo_);
    mes_ = new QComboBox;
    mes_->setObjectName(QStringLiteral("CbMes"));
    for (const auto& m : itensMes()) mes_->addItem(qs(m));
    linhaTipo->addWidget(mes_);
    linhaTipo->addStretch(1);
    lay->addLayout(linhaTipo);

    modelo_ = new aplicmt::ui::PacketTableModel(this);
    grade_ = aplicmt::ui::gradeDeLinhas(modelo_, QStringLiteral("Grade"));
    lay->addWidget(grade_, 1);

    auto* form = new QFormLayout;
    pdf_ = new QLineEdit;
    pdf_->setObjectName(QStringLiteral("EdtNomeArqPDF"));
    pdf_->setMaxLength(30);
    cpf_ = new QLineEdit;
    cpf_->setObjectName(QStringLiteral("EdtCPF"));
    cpf_->setMaxLength(20);
    descricao_ = new QLineEdit;
    descricao_->setObjectName(QStringLiteral("EdtDescricao"));
    descricao_->setMaxLength(255);
    tipoJust_ = new QComboBox;
    tipoJust_->setObjectName(QStringLiteral("CbTipoJustificativa"));
    for (const auto& i : itensTipoJustificativa()) tipoJust_->addItem(qs(i));
    pagina_ = new QLineEdit;
    pagina_->setObjectName(QStringLiteral("EdtPagina"));
    pagina_->setMaxLength(255);
    form->addRow(QStringLiteral("Nome do Arquivo PDF"), pdf_);
    form->addRow(QString::fromUtf8("CPF do Responsável"), cpf_);
    form->addRow(QString::fromUtf8("Descrição da Justificativa"), descricao_);
    form->addRow(QStringLiteral("Tipo de Justificativa"), tipoJust_);
    form->addRow(QStringLiteral("Pagina da Internet"), pagina_);
    lay->addLayout(form);

    auto* botoes = new QHBoxLayout;
    // Every button is made non-autoDefault so that pressing Enter in an editor does not click one
    // of them.
    auto botao = [&](const char* texto, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(texto));
        b->setObjectName(QString::fromUtf8(nome));
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    incluir_ = botao("&Incluir", "BtnIncluir");
    alterar_ = botao("&Alterar", "BtnAlterar");
    excluir_ = botao("&Excluir", "BtnExcluir");
    confirmar_ = botao("&Confirmar", "BtnConfirmar");
    limpar_ = botao("Limpar XML", "BtnLimpar");
    fechar_ = botao("Fecha&r", "BtnFechar");
    lay->addLayout(botoes);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("StatusBar"));
    lay->addWidget(status_);

    // The editors write into the row being edited as the user types.
    auto texto = [this](QLineEdit* e, std::string_view coluna) {
        // textEdited is not emitted by setText, so only typing reaches the editor; each keystroke
        // stores the whole text as the column's value.
        connect(e, &QLineEdit::textEdited, this, [this, coluna](const QString& t) {
            if (!carregando_) editor_->define(coluna, Value(t.toStdString()));
        });
    };
    texto(pdf_, packet::kJustNomeArqPdf);
    texto(cpf_, packet::kJustCpf);
    texto(descricao_, packet::kJustDescricao);
    texto(pagina_, packet::kJustPagina);
    // The editor gets the combo's index, not its text, which is -1 when the combo is cleared.
    connect(tipoJust_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!carregando_) editor_->escolheTipoJustificativa(i);
    });
    // Changing the send type or the month reopens the file through abreTipo.
    connect(tipo_, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_) abreTipo();
    });
    connect(mes_, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_) abreTipo();
    });
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                // Grid moves are followed only while browsing; while editing the grid is disabled
                // and the editor keeps its row.
                if (carregando_ || editor_->modo() != Modo::Navegacao) return;
                // An invalid index, as when the table is empty, places the editor on no row (-1).
                editor_->posiciona(i.isValid() ? i.row() : -1);
                carregaValores();
            });
    connect(incluir_, &QPushButton::clicked, this, [this] {
        // The fields are refreshed before the states, so the row's values show as the editors
        // become enabled; then the cursor goes to the PDF name.
        if (editor_->incluir()) {
            carregaValores();
            atualiza();
            pdf_->setFocus();
        }
    });
    connect(alterar_, &QPushButton::clicked, this, [this] {
        if (editor_->alterar()) {
            carregaValores();
            atualiza();
            pdf_->setFocus();
        }
    });
    // A deletion changes the rows, so the whole grid is reloaded, after which the
    // justification-type combo is set to no item.
    connect(excluir_, &QPushButton::clicked, this, [this] {
        if (editor_->excluir()) {
            carregaGrade();
            tipoJust_->setCurrentIndex(-1);
        }
    });
    connect(confirmar_, &QPushButton::clicked, this, [this] {
        if (editor_->confirmar()) carregaGrade();
    });
    connect(limpar_, &QPushButton::clicked, this, [this] {
        if (editor_->limpar()) carregaGrade();
    });
    // When fechar returns false the dialog stays open and shows the editor's state after the call,
    // so the button label follows the mode the editor is in.
    connect(fechar_, &QPushButton::clicked, this, [this] {
        if (editor_->fechar()) {
            accept();
            return;
        }
        carregaValores();
        atualiza();
    });

    // The starting type and month are set under carregando_ so the two combo signals do not each
    // open a file; abreTipo then opens it once.
    carregando_ = true;
    tipo_->setCurrentIndex(static_cast<int>(tipo));
    // A month outside 0 to 11 falls back to 0.
    mes_->setCurrentIndex(mes >= 0 && mes < 12 ? mes : 0);
    carregando_ = false;
    abreTipo();
    resize(760, 520);
}

TFrmJustificaDoc::~TFrmJustificaDoc() = default;

// A cleared type combo (-1) is read as type 0. The month index is passed for every type; for a
// non-monthly type atualiza hides the month combo.
void TFrmJustificaDoc::abreTipo() {
    const auto tipo = static_cast<TipoEnvio>(std::max(0, tipo_->currentIndex()));
    editor_->escolheTipo(tipo, mes_->currentIndex());
    status_->setText(qs(editor_->status()));
    carregaGrade();
}

// Reloads the grid from the editor's table and selects its current row under carregando_, so the
// selection signal does not reposition the editor, then shows that row's values and the button
// states.
void TFrmJustificaDoc::carregaGrade() {
    carregando_ = true;
    modelo_->setTable(editor_->dados());
    if (editor_->atual() >= 0) grade_->selectRow(editor_->atual());
    carregando_ = false;
    carregaValores();
    atualiza();
}

// While a new row is being inserted the justification-type combo shows no item; otherwise it shows
// the item the editor gives for the current row.
void TFrmJustificaDoc::carregaValores() {
    carregando_ = true;
    pdf_->setText(qs(editor_->texto(packet::kJustNomeArqPdf)));
    cpf_->setText(qs(editor_->texto(packet::kJustCpf)));
    descricao_->setText(qs(editor_->texto(packet::kJustDescricao)));
    pagina_->setText(qs(editor_->texto(packet::kJustPagina)));
    tipoJust_->setCurrentIndex(editor_->modo() == Modo::Edicao && editor_->inserindo()
                                   ? -1
                                   : editor_->itemTipoJustificativa());
    carregando_ = false;
}

// Buttons that change the file work only while browsing and once a folder is open (pasta
// non-empty); Confirmar only while editing. The grid and the send-type and month choices are
// locked while editing, so the row and the file cannot change during an open edit.
void TFrmJustificaDoc::atualiza() {
    const bool nav = editor_->modo() == Modo::Navegacao;
    const bool aberto = !editor_->pasta().empty();
    incluir_->setEnabled(nav && aberto);
    alterar_->setEnabled(nav && aberto);
    excluir_->setEnabled(nav && aberto);
    limpar_->setEnabled(nav && aberto);
    confirmar_->setEnabled(!nav);
    fechar_->setText(nav ? QStringLiteral("Fecha&r") : QStringLiteral("Cancela&r"));
    grade_->setEnabled(nav);
    tipo_->setEnabled(nav);
    // The month combo is visible only for the monthly type.
    mes_->setVisible(tipo_->currentIndex() == static_cast<int>(TipoEnvio::Mensal));
    mes_->setEnabled(nav);
    for (QWidget* w : {static_cast<QWidget*>(pdf_), static_cast<QWidget*>(cpf_),
                       static_cast<QWidget*>(descricao_), static_cast<QWidget*>(tipoJust_),
                       static_cast<QWidget*>(pagina_)})
        aplicmt::ui::pintaCampo(w, !nav);
}

// While editing, Esc does nothing, so an open edit ends only through Confirmar or the Cancelar
// button; while browsing it closes the dialog as usual.
void TFrmJustificaDoc::reject() {
    if (editor_->modo() == Modo::Navegacao) QDialog::reject();
}

}  // namespace aplicmt::registers::ui
