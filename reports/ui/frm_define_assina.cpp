/*
 * Edits the three report signatures of one entity and saves them in the signature file. The
 * constructor turns the typed entity into CodEMP_ ("0", the consolidated statement, when
 * normalizaEntidade gives nothing), heads the dialog with the entity's TABEMPRESA name, opens the
 * file, reads the entity's stored positions into gravadas_ and fills each panel from them through
 * carrega. A role picked in a panel's list goes to escolhePapel, which copies name, office and CPF
 * from the TABEMPRESA columns of that role, or puts back the stored values when there is nothing
 * to copy. Confirmar writes the panels to the file and, only when that succeeds, makes them the
 * stored values.
 */
#include "reports/ui/frm_define_assina.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "data/ui/form_helpers.h"
#include "data/ui/qt_interaction.h"
#include "reports/anexos.h"

namespace aplicmt::reports::ui {

namespace {

// The column suffix of each role of the list (item 0, the empty choice, has none).
constexpr std::array<const char*, 6> kSufixos = {"", "AUTORID", "CONT", "TESOU", "ORDENA", "FINAN"};

// Trimmed and upper-cased, the same form in which Confirmar saves the fields, so stored and copied
// values show as they would be saved.
QString texto(const std::string& s) {
    return QString::fromStdString(s).trimmed().toUpper();
}

// Typed text turns upper case as it is typed, the cursor where it was.
QLineEdit* maiusculas(int tamanho) {
    auto* e = new QLineEdit;
    e->setMaxLength(tamanho);
    // textEdited comes from the user's typing only, not from setText, so the setText below does
    // not call this again; the early return leaves the cursor alone when the text is already upper
    // case.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString m = t.toUpper();
        if (m == t) return;
        const int cursor = e->cursorPosition();
        e->setText(m);
        e->setCursorPosition(cursor);
    });
    return e;
}

// "0" is the consolidated statement, which has no row; otherwise the first TABEMPRESA row of that
// number, or nullopt when there is none.
std::optional<fb::Row> linhaEntidade(fb::Connection& conn, const std::string& CodEMP) {
    if (CodEMP == "0") return std::nullopt;
    auto rows = conn.query("SELECT * FROM TABEMPRESA WHERE EMPRESA = ?", {std::stoi(CodEMP)});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

}  // namespace

TFDefineAssina::TFDefineAssina(fb::Connection& conn, Interaction& ui,
                               const std::filesystem::path& pasta, const std::string& entidade,
                               QWidget* parent)
    : QDialog(parent), conn_(conn), ui_(ui) {
    setObjectName(QStringLiteral("TFDefineAssina"));
    setWindowTitle(QStringLiteral("Definições de Assinaturas para os Relatórios"));
    // Every later look-up and the save use this code, so the consolidated statement is stored
    // under "0".
    CodEMP_ = normalizaEntidade(entidade).value_or("0");
    const auto linha = linhaEntidade(conn_, CodEMP_);
    // Also the heading of an entity number that has no row in TABEMPRESA.
    QString nome = QStringLiteral("Consolidado. ");
    if (linha) nome = QString::fromStdString((*linha)["NOME"].asString()).trimmed();
    titulo_ =
        aplicmt::ui::cabecalhoForm(" Empresa: " + QString::fromStdString(CodEMP_) + " - " + nome);

    arquivo_ = abreAssinaturas(pasta);
    // Only a warning: the dialog still opens and works with whatever abreAssinaturas returned.
    if (!arquivo_.aviso.empty()) ui_.show({"Atenção", BoxIcon::Warning, arquivo_.aviso, false});
    // nullopt when the entity has nothing stored; carrega then shows default positions.
    gravadas_ = leAssinaturas(arquivo_.tabela, CodEMP_);

    auto* colunas = new QHBoxLayout;
    static const char* const kTitulos[] = {"Assinatura da Esquerda", "Assinatura do Centro",
                                           "Assinatura da Direita"};
    // Position p is the same index into paineis_, kTitulos and the stored AssinaturasEntidade: 0
    // left, 1 centre, 2 right.
    for (size_t p = 0; p < 3; ++p) {
        Painel& pn = paineis_[p];
        auto* caixa = new QGroupBox(QString::fromUtf8(kTitulos[p]));
        auto* form = new QFormLayout(caixa);
        pn.mostrar = new QCheckBox(QStringLiteral("Mostrar Assinatura no Relatorio"));
        // Overwritten by carrega at the end of this loop, from the stored position.
        pn.mostrar->setChecked(true);
        form->addRow(pn.mostrar);
        pn.papel = new QComboBox;
        // The item index is the role number: it indexes kSufixos in escolhePapel and is saved as
        // the position's tipo.
        for (const char* papel : kPapeisAssinatura) pn.papel->addItem(QString::fromUtf8(papel));
        // The list gives way to its label when the panel is narrow, never the label to it.
        pn.papel->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        pn.papel->setMinimumContentsLength(12);
        pn.nome = maiusculas(200);
        pn.cargo = maiusculas(200);
        pn.cpf = maiusculas(20);
        for (const auto& [texto, campo] :
             {std::pair<const char*, QWidget*>{"Redefinir para:", pn.papel},
              {"Nome:", pn.nome},
              {"Cargo:", pn.cargo},
              {"CPF:", pn.cpf}}) {
            auto* rotulo = new QLabel(QString::fromUtf8(texto));
            // The label's minimum is its own full width, so only the field beside it shrinks.
            rotulo->setMinimumWidth(rotulo->sizeHint().width());
            form->addRow(rotulo, campo);
        }
        // activated is sent for the user's choices only, so carrega setting the index does not
        // copy from the entity.
        connect(pn.papel, &QComboBox::activated, this,
                [this, p](int item) { escolhePapel(p, item); });
        colunas->addWidget(caixa);
        // Runs after all of the panel's widgets exist, since it writes to each of them.
        carrega(p);
    }

    confirmar_ = new QPushButton(QStringLiteral("Confirmar"));
    fechar_ = new QPushButton(QStringLiteral("Fechar"));
    connect(confirmar_, &QPushButton::clicked, this, &TFDefineAssina::Confirmar);
    connect(fechar_, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(confirmar_);
    botoes->addWidget(fechar_);

    // Wide enough for three panels whose names and offices can be read whole.
    setMinimumWidth(960);
    auto* tela = new QVBoxLayout(this);
    tela->addWidget(titulo_);
    tela->addLayout(colunas);
    tela->addLayout(botoes);
}

void TFDefineAssina::carrega(size_t p) {
    Painel& pn = paineis_[p];
    // An entity without stored signatures gets a default-constructed position.
    const PosicaoAssinatura s = gravadas_ ? (*gravadas_)[p] : PosicaoAssinatura{};
    pn.mostrar->setChecked(s.faz);
    pn.nome->setText(texto(s.nome));
    pn.cargo->setText(texto(s.cargo));
    pn.cpf->setText(texto(s.cpf));
    // A stored role outside the list (negative, or beyond its 6 items) shows the empty choice,
    // item 0.
    pn.papel->setCurrentIndex(s.tipo >= 0 && s.tipo < pn.papel->count() ? s.tipo : 0);
}

void TFDefineAssina::escolhePapel(size_t p, int item) {
    Painel& pn = paineis_[p];
    // Needed when the method is called directly rather than from the list.
    pn.papel->setCurrentIndex(item);
    // Item 0, the empty choice, and items outside kSufixos skip the look-up and take the fallback
    // below; so does the consolidated "0", for which linhaEntidade gives nothing.
    const auto linha = item > 0 && item < static_cast<int>(kSufixos.size())
                           ? linhaEntidade(conn_, CodEMP_)
                           : std::nullopt;
    if (!linha) {
        // Nothing to copy from: the stored values of the position, its choice kept.
        carrega(p);
        // carrega set the index back to the stored role; the user's choice is put back over it.
        pn.papel->setCurrentIndex(item);
        return;
    }
    const std::string sufixo = kSufixos[static_cast<size_t>(item)];
    // A column the table lacks gives an empty field instead of failing.
    auto coluna = [&](const std::string& nome) {
        return linha->has(nome) ? texto((*linha)[nome].asString()) : QString();
    };
    // For example item 2 reads NOME_CONT, CARGO_CONT and CPF_CONT.
    pn.nome->setText(coluna("NOME_" + sufixo));
    // TABEMPRESA keeps no office for the accountant on every database: without the column
    // the office is the one Anexo I prints.
    pn.cargo->setText(sufixo == "CONT" && !linha->has("CARGO_CONT") ? QStringLiteral("CONTADOR")
                                                                    : coluna("CARGO_" + sufixo));
    pn.cpf->setText(coluna("CPF_" + sufixo));
}

void TFDefineAssina::Confirmar() {
    AssinaturasEntidade s;
    for (size_t p = 0; p < 3; ++p) {
        const Painel& pn = paineis_[p];
        s[p].faz = pn.mostrar->isChecked();
        s[p].nome = pn.nome->text().trimmed().toUpper().toStdString();
        s[p].cargo = pn.cargo->text().trimmed().toUpper().toStdString();
        s[p].cpf = pn.cpf->text().trimmed().toUpper().toStdString();
        // The role is saved as its item number, which carrega reads back into the list.
        s[p].tipo = pn.papel->currentIndex();
    }
    // On failure the error is shown, gravadas_ keeps the earlier values and the dialog stays open
    // with what was typed.
    try {
        gravaAssinaturas(arquivo_, CodEMP_, s);
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what(), false});
        return;
    }
    // From here on the fallback of escolhePapel puts back these saved values. The dialog stays
    // open; only Fechar closes it.
    gravadas_ = s;
    ui_.show({aplicmt::ui::kTituloAplicacao, BoxIcon::Information, "Salvo com Sucesso!", false});
}

}  // namespace aplicmt::reports::ui
