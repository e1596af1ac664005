/*
 * The annex printing form. Its list keeps exactly one annex checked, and checking an annex shows
 * the month, entity, checkbox and button options that belong to it. The entity number is validated
 * against the entity table when focus leaves the field, falling back to a search dialog. Printing
 * gathers the parameters, makes sure signatures are defined, builds the document behind a wait
 * form, and hands it to the visualiza member. visualiza and executa are assignable members that
 * the constructor sets to defaults.
 */
#include "reports/ui/frm_anexos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <set>

#include "data/config.h"
#include "data/funcoes.h"
#include "data/ui/form_back.h"
#include "data/ui/form_helpers.h"
#include "data/ui/qt_interaction.h"
#include "registers/consulta.h"
#include "registers/ui/frm_pesquisa.h"
#include "registers/ui/frm_registro.h"
#include "reports/anexos_digitados.h"
#include "reports/assinaturas.h"
#include "reports/ui/frm_define_assina.h"

namespace aplicmt::reports::ui {

namespace {

constexpr const char* kMeses[] = {"JANEIRO",  "FEVEREIRO", "MARÇO",    "ABRIL",
                                  "MAIO",     "JUNHO",     "JULHO",    "AGOSTO",
                                  "SETEMBRO", "OUTUBRO",   "NOVEMBRO", "DEZEMBRO"};

// Items of the list whose annex has typed data (item 9's button only says where the per-diems
// are typed now).
const std::set<int> kComDigitacao = {6, 7, 9, 17, 18, 19, 23, 24, 25, 26, 27, 28, 29};
// These are rows of the annex list, not annex numbers. kAnexoX is in kComDigitacao, but its button
// only shows a message.
constexpr int kAnexoIX = 8, kAnexoX = 9, kAnexoXVI = 10, kTermo = 30;

constexpr const char* kPesquisaEntidades = "SELECT EMPRESA,NOME FROM TABEMPRESA ORDER BY EMPRESA";

MessageBox mensagem(const std::string& texto) {
    return {aplicmt::ui::kTituloAplicacao, BoxIcon::Information, texto, false};
}

}  // namespace

TFrmAnexos::TFrmAnexos(fb::Connection& conn, Interaction& ui, std::filesystem::path pastaDados,
                       QWidget* parent)
    : QWidget(parent), conn_(conn), ui_(ui), pasta_(std::move(pastaDados)) {
    setObjectName(QStringLiteral("TFrmAnexos"));
    setWindowTitle(QStringLiteral("Anexos do TCE - MT"));
    // escolhas_ points at the owned default chooser unless it is reassigned elsewhere.
    escolhasPadrao_ = std::make_unique<registers::ui::QtEscolhas>(this);
    escolhas_ = escolhasPadrao_.get();
    executa = [](QDialog& d) { return d.exec(); };
    visualiza = [this](const DefinicaoAnexo& def, const DocumentoAnexo& doc) {
        visualizaAnexo(def, doc, this, programFolder());
    };
    montaTela();
}

TFrmAnexos::~TFrmAnexos() = default;

void TFrmAnexos::montaTela() {
    lista_ = new QListWidget;
    for (const DefinicaoAnexo& d : definicoesAnexos()) {
        auto* item = new QListWidgetItem(QString::fromUtf8(d.legenda), lista_);
        // Items are user-checkable, so itemChanged fires when the check box is toggled; marca then
        // restores the single-check rule.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    connect(lista_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { marca(lista_->row(item)); });
    // The check box of an item (mouse or space bar) keeps one annex checked too.
    // The check box of an item (mouse or space bar) checks that one too; unchecking the
    // checked annex leaves it checked, as one annex is always the one printed.
    connect(lista_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // marcando_ is set while marca itself changes check states, so the signals those changes
        // raise do not re-enter marca.
        if (!marcando_) marca(lista_->row(item));
    });

    nota_ = new QLabel(QString::fromUtf8(kNotaAnexoIX));
    nota_->setWordWrap(true);
    nota_->hide();

    grupoMes_ = new QGroupBox(QStringLiteral("  Mês de Referência  "));
    mes_ = new QComboBox;
    // Each entry reads like "01 - JANEIRO"; Imprimir takes the month from its first two
    // characters.
    for (int m = 0; m < 12; ++m)
        mes_->addItem(QString::fromStdString(IntZero(2, m + 1)) + " - " +
                      QString::fromUtf8(kMeses[m]));
    mes_->setCurrentIndex(0);
    (new QVBoxLayout(grupoMes_))->addWidget(mes_);

    grupoEntidade_ = new QGroupBox(QStringLiteral("  Entidade  "));
    consolidado_ = new QRadioButton(QStringLiteral("Consolidado"));
    entidade_ = new QRadioButton(QStringLiteral("Entidade"));
    consolidado_->setChecked(true);
    numero_ = new QLineEdit;
    numero_->setMaxLength(9);
    aplicmt::ui::soDigitos(numero_);
    // The filter moves focus on direction keys and validates the number when focus leaves the
    // field.
    numero_->installEventFilter(this);
    pesquisa_ = new QToolButton;
    pesquisa_->setText(QStringLiteral("..."));
    pesquisa_->setToolTip(QStringLiteral("Pesquisa Entidades"));
    connect(pesquisa_, &QToolButton::clicked, this, [this] { pesquisaEntidade(); });
    nome_ = new QLabel;
    // A long name neither widens the panel nor moves the list beside it: it wraps within.
    nome_->setWordWrap(true);
    // The Ignored horizontal policy keeps the name's text length from widening the layout.
    nome_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* escolha = new QHBoxLayout;
    escolha->addWidget(consolidado_);
    escolha->addWidget(entidade_);
    escolha->addStretch();
    auto* numero = new QHBoxLayout;
    numero->addWidget(numero_);
    numero->addWidget(pesquisa_);
    numero->addWidget(nome_, 1);
    auto* ent = new QVBoxLayout(grupoEntidade_);
    ent->addLayout(escolha);
    ent->addLayout(numero);
    grupoEntidade_->hide();

    analiticas_ = new QCheckBox(QStringLiteral("Imprimir Somente Contas Analiticas"));
    subTotais_ = new QCheckBox(QStringLiteral("Imprimir SubTotais nas Páginas."));
    analiticas_->setChecked(true);
    subTotais_->setChecked(true);
    analiticas_->hide();
    subTotais_->hide();

    digitacao_ = new QPushButton(QStringLiteral("Digitação"));
    assinaturas_ = new QPushButton(QStringLiteral("Assinaturas"));
    imprimir_ = new QPushButton(QStringLiteral("Imprimir"));
    digitacao_->hide();
    connect(digitacao_, &QPushButton::clicked, this, &TFrmAnexos::Digitacao);
    connect(assinaturas_, &QPushButton::clicked, this, &TFrmAnexos::Assinaturas);
    connect(imprimir_, &QPushButton::clicked, this, &TFrmAnexos::Imprimir);

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(lista_, 1);
    esquerda->addWidget(nota_);
    auto* direita = new QVBoxLayout;
    direita->addWidget(grupoMes_);
    direita->addWidget(grupoEntidade_);
    direita->addWidget(analiticas_);
    direita->addWidget(subTotais_);
    direita->addStretch();
    direita->addWidget(digitacao_);
    direita->addWidget(assinaturas_);
    direita->addWidget(imprimir_);
    auto* tela = new QHBoxLayout(this);
    tela->addLayout(esquerda, 3);
    tela->addLayout(direita, 1);
}

// Returns the first checked row. It is nullopt only until an annex has been checked, because marca
// never leaves zero checked.
std::optional<int> TFrmAnexos::marcado() const {
    for (int i = 0; i < lista_->count(); ++i)
        if (lista_->item(i)->checkState() == Qt::Checked) return i;
    return std::nullopt;
}

void TFrmAnexos::marca(int item) {
    // Rows outside the list, such as -1 for an item not found, are ignored.
    if (item < 0 || item >= lista_->count()) return;
    marcando_ = true;
    for (int i = 0; i < lista_->count(); ++i)
        lista_->item(i)->setCheckState(i == item ? Qt::Checked : Qt::Unchecked);
    marcando_ = false;
    lista_->setCurrentRow(item);
    mostraOpcoes(item);
}

void TFrmAnexos::mostraOpcoes(int item) {
    grupoMes_->show();
    // The entity group is hidden only for Anexo XVI; CodEMP then reports "0".
    grupoEntidade_->setVisible(item != kAnexoXVI);
    analiticas_->setVisible(item == 1);
    subTotais_->setVisible(item == 1 || item == 2);
    // The cash statement leaves the typing button and the note as the previous annex had them.
    if (item == kTermo) return;
    digitacao_->setVisible(kComDigitacao.count(item) > 0);
    nota_->setVisible(item == kAnexoIX);
}

bool TFrmAnexos::eventFilter(QObject* o, QEvent* e) {
    if (o == numero_) {
        // A direction key is consumed and moves focus to the next or previous control.
        if (const int dir = aplicmt::ui::direcaoTeclado(e)) {
            focusNextPrevChild(dir > 0);
            return true;
        }
        // Leaving for another control; not another window taking the focus, nor this one
        // closing.
        if (e->type() == QEvent::FocusOut && isVisible()) {
            const auto motivo = static_cast<const QFocusEvent*>(e)->reason();
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
                saiEntidade();
        }
    }
    return QWidget::eventFilter(o, e);
}

void TFrmAnexos::saiEntidade() {
    const QString texto = numero_->text().trimmed();
    nome_->clear();
    if (texto.isEmpty()) return;
    // A number that normalizaEntidade rejects skips the query and goes straight to the search,
    // just like an unknown entity.
    const auto cod = normalizaEntidade(texto.toStdString());
    const auto rows = cod ? conn_.query("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE EMPRESA = ?",
                                        {std::stoi(*cod)})
                          : std::vector<fb::Row>{};
    if (rows.empty()) {
        pesquisaEntidade();
        return;
    }
    // Only the name is shown; the typed number is kept as entered.
    nome_->setText(QString::fromStdString(rows.front()[1].asString()).trimmed());
}

bool TFrmAnexos::pesquisaEntidade() {
    const registers::Consulta c = registers::executaConsulta(conn_, kPesquisaEntidades);
    // Cancelling the search leaves the radio buttons and the number as they were and returns
    // false.
    const auto id =
        escolhas_->escolhe(registers::TipoEscolha::Entidade, "Pesquisa Entidades", c.tabela);
    if (!id) return false;
    entidade_->setChecked(true);
    // The chosen entity's code and name come from the first two columns of the search result,
    // which are EMPRESA and NOME.
    numero_->setText(QString::fromStdString(AllTrim(c.tabela.value(*id, 0).asString())));
    nome_->setText(QString::fromStdString(c.tabela.value(*id, 1).asString()).trimmed());
    return true;
}

std::string TFrmAnexos::CodEMP() const {
    // "0" is consolidated: used when the entity group is hidden, when Consolidado is chosen, or
    // when the number does not normalize.
    if (grupoEntidade_->isHidden() || consolidado_->isChecked()) return "0";
    return normalizaEntidade(numero_->text().trimmed().toStdString()).value_or("0");
}

void TFrmAnexos::Digitacao() {
    const auto item = marcado();
    if (!item) return;
    // This annex's data is no longer typed here, so only a message is shown.
    if (*item == kAnexoX) {
        ui_.show(mensagem(kDiariasTransferidas));
        return;
    }
    // Annexes without a typing description do nothing.
    const registers::Descricao* d = digitacaoDoAnexo(definicoesAnexos()[*item].numero);
    if (!d) return;
    registers::ui::FrmRegistro form(*d, conn_, ui_, *escolhas_, std::string(), this);
    executa(form);
}

void TFrmAnexos::Assinaturas() {
    // The signature form gets the typed number as written, not CodEMP, so it sees an empty text
    // when Consolidado is chosen.
    TFDefineAssina form(conn_, ui_, pasta_, numero_->text().trimmed().toStdString(), this);
    executa(form);
}

void TFrmAnexos::Imprimir() {
    // Printing for a single entity requires a typed number.
    if (!grupoEntidade_->isHidden() && entidade_->isChecked() &&
        numero_->text().trimmed().isEmpty()) {
        ui_.show({"Atenção", BoxIcon::Warning, "Informe a Entidade!", false});
        numero_->setFocus();
        return;
    }
    ParametrosAnexo par;
    par.CodEMP = CodEMP();
    par.mes = mes_->currentText().left(2).toInt();
    par.somenteAnaliticas = analiticas_->isChecked();
    par.subTotais = subTotais_->isChecked();

    VerificacaoAssinatura v;
    try {
        // A failure while checking the signatures stops printing with an error message.
        v = VerificaAssinatura(pasta_, par.CodEMP, ui_);
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what(), false});
        return;
    }
    // When signatures still have to be defined, the definition form opens instead of printing, and
    // the user must press Imprimir again.
    if (v.definir) {
        TFDefineAssina form(conn_, ui_, pasta_, par.CodEMP, this);
        executa(form);
        return;
    }
    par.assinaturas = v.regioes;
    const auto item = marcado();
    if (!item) return;
    const DefinicaoAnexo& def = definicoesAnexos()[static_cast<size_t>(*item)];
    DocumentoAnexo doc;
    {
        // The wait form and the work mark live only in this block, so both end before the preview
        // opens.
        aplicmt::ui::FrmAguarde espera(this);
        // The wait form is drawn in a turn of the event loop: the window is not replaced
        // meanwhile, nor while the annex is filled.
        aplicmt::ui::marcaTrabalho(this, true);
        // The destructor clears the work mark on every exit from the block, including the early
        // returns in the handlers below.
        struct Libera {
            QWidget* janela;
            ~Libera() { aplicmt::ui::marcaTrabalho(janela, false); }
        } libera{this};
        espera.show();
        // Lets the wait form paint before montaAnexo blocks the event loop.
        QCoreApplication::processEvents();
        try {
            doc = montaAnexo(conn_, def, par);
        } catch (const AnexoIndisponivel& e) {
            ui_.show({"Atenção", BoxIcon::Warning, e.what(), false});
            return;
        } catch (const std::exception& e) {
            ui_.show({"Erro", BoxIcon::Error, e.what(), false});
            return;
        }
    }
    visualiza(def, doc);
}

engine::ui::Visualizacao visualizacaoAnexo(const DefinicaoAnexo& def, const DocumentoAnexo& doc,
                                           const std::filesystem::path& pastaPdf) {
    // The shared copy keeps the document alive for the print and PDF callbacks after the caller's
    // document is gone.
    auto documento = std::make_shared<const DocumentoAnexo>(doc);
    // One print time is captured, so the preview, printed copies and PDF all show the same footer
    // date and time.
    const QDateTime impressao = QDateTime::currentDateTime();
    engine::ui::Visualizacao v;
    v.titulo = doc.numero + " - " + doc.titulo;
    v.orientacao = def.retrato ? QPageLayout::Portrait : QPageLayout::Landscape;
    v.zoom = def.zoom;
    v.pinta = [documento, impressao](QPrinter& p) { pintaAnexo(p, *documento, impressao); };
    // Only annexes marked for file output get a suggested file name, ANEXO_ plus the number, and a
    // PDF action.
    if (def.saidaArquivo) {
        v.pdfSugerido = pastaPdf / (std::string("ANEXO_") + def.numero + ".pdf");
        v.salvaPdf = [documento, impressao](const std::filesystem::path& arquivo) {
            salvaAnexoPdf(arquivo, *documento, impressao);
        };
    }
    return v;
}

void visualizaAnexo(const DefinicaoAnexo& def, const DocumentoAnexo& doc, QWidget* parent,
                    const std::filesystem::path& pastaPdf) {
    engine::ui::visualiza(visualizacaoAnexo(def, doc, pastaPdf), parent);
}

}  // namespace aplicmt::reports::ui
