/*
 * The desktop window for the export run. It builds four tabs (generation, error log, XML choice
 * and SQL text) and mirrors its widgets into an ExportForm held in estado_. "Iniciar Geração"
 * hands a copy of that form to a worker std::thread, which calls RunDriver::BtnConfirmaClick.
 * ObservadorTela carries the run's progress back to the window thread as queued calls. When the
 * run returns, the worker posts fimDaGeracao, which joins the thread, lifts the database stop and
 * fills the log tab. A cancel goes through paraGeracao, while a close or deletion during a run is
 * put off until the run ends or its open box is dismissed.
 */
#include "export/engine/ui/frm_aplic2014.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <chrono>

#include "data/config.h"
#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "data/stop_signals.h"
#include "data/ui/dialogos_arquivo.h"
#include "data/ui/form_back.h"
#include "data/ui/form_helpers.h"
#include "data/ui/qt_interaction.h"
#include "export/engine/ui/grade_log.h"
#include "export/engine/ui/imagens.h"
#include "export/engine/ui/interacao_tela.h"
#include "export/engine/ui/relatorio_log.h"

namespace aplicmt::engine::ui {

namespace fs = std::filesystem;

namespace {

// The length is passed explicitly, so views that are not null-terminated, such as those the
// observer receives, convert without reading past their end.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string str(const QString& s) {
    return s.toStdString();
}

// Column indices of LstArqs. They must follow the order of the header labels set in montaGeracao,
// and ColStatus must stay last, because arquivoFinalizado paints columns 0 to ColStatus.
enum ColunaArq { ColArquivo, ColTipo, ColRegistros, ColData, ColTamanho, ColStatus };

// Background of a file row whose status ends in "COM ERROS!".
const QColor kCorErro(255, 230, 230);

}  // namespace

// What the run reports, delivered to the window's thread as queued calls. Row progress is
// sent at most every few milliseconds: a file of a hundred thousand rows must not flood the
// window with events.
class ObservadorTela : public RunObserver {
  public:
    // The form owns this observer through observador_, so the raw pointer lives as long as the
    // observer does.
    explicit ObservadorTela(TFrmAplic2014* form) : form_(form) {}

    // The total bar gets one part per step of the run. Its value is then moved by filesProgress.
    void runStarted(size_t total) override {
        naTela([total](TFrmAplic2014* f) { vazia(f->ProgTotal, static_cast<int>(total)); });
    }
    void fileStarted(const FileListEntry& e) override {
        naTela([e](TFrmAplic2014* f) { f->arquivoIniciado(e); });
    }
    // Throttle: the first report (done 0) and the last (done at or past total) always go through.
    // Any other report is dropped when the previous one sent is under 40 ms old. With total
    // 100000, a report of done 500 that comes 12 ms after the last one sent is dropped, while done
    // 100000 is always sent. The timer restarts only when a report is sent.
    void rowsProgress(size_t done, size_t total) override {
        if (done != 0 && done < total && relogio_.isValid() && relogio_.elapsed() < 40) return;
        relogio_.start();
        naTela([done, total](TFrmAplic2014* f) {
            vazia(f->ProgParcial, static_cast<int>(total));
            f->ProgParcial->setValue(static_cast<int>(std::min(done, total)));
        });
    }
    // Labels held back by the 100 ms throttle are flushed before the file's row is finished, so
    // the row and the labels end on the file's last texts.
    void fileFinished(const FileListEntry& e) override {
        mostraRetido(conta_);
        mostraRetido(ignorada_);
        naTela([e](TFrmAplic2014* f) { f->arquivoFinalizado(e); });
    }
    // Once the count reaches the bar's maximum, which was set by runStarted, the form is put at
    // rest before the run's closing message.
    void filesProgress(size_t done) override {
        naTela([done](TFrmAplic2014* f) {
            f->ProgTotal->setValue(static_cast<int>(done));
            // The last step is the end of the run: "Fechar" and the normal cursor come before
            // its message, and the wait form goes.
            if (static_cast<int>(done) >= f->ProgTotal->maximum()) f->fimDosArquivos();
        });
    }
    // The form is at rest before the run's last box, whatever ended it.
    void runEnding() override {
        naTela([](TFrmAplic2014* f) { f->fimDosArquivos(); });
    }
    // The texts are copied into QStrings now, because the views may no longer be valid when the
    // queued call runs on the window thread.
    void countersChanged(std::string_view errors, std::string_view ignored) override {
        naTela([e = qs(errors), i = qs(ignored)](TFrmAplic2014* f) {
            f->LabContaErros->setText(e);
            f->LabErroIgnorado->setText(i);
        });
    }
    void sqlText(std::string_view text) override {
        naTela([t = qs(text)](TFrmAplic2014* f) { f->Memo1->appendPlainText(t); });
    }
    void stepText(std::string_view text) override {
        naTela([t = qs(text)](TFrmAplic2014* f) { f->LabParcial->setText(t); });
    }
    void accountText(std::string_view text) override { rotulo(conta_, text); }
    void skippedText(std::string_view text) override { rotulo(ignorada_, text); }

    // A bar of `partes` parts, none done; a bar of no parts is empty, never a busy animation.
    static void vazia(QProgressBar* barra, int partes) {
        barra->setRange(0, std::max(1, partes));
        barra->setValue(0);
    }

  private:
    // A label an exporter changes on every row: shown at most every 100 ms, and the text
    // held back meanwhile shown when the file ends, so the last one always stays.
    struct Rotulo {
        // A pointer to a member of the form, so the label is looked up on the window thread inside
        // the queued call and no QLabel pointer has to be held here.
        QLabel* TFrmAplic2014::*label;
        std::string retido;
        bool temRetido = false;
        QElapsedTimer relogio;
    };
    // A text that comes within 100 ms of the last one shown is stored and replaces any earlier
    // stored text. With texts at 0, 30 and 60 ms, the first is shown and the 60 ms text is held.
    // If a text comes at 120 ms, it is shown and nothing stays held. If the file ends first,
    // mostraRetido shows the 60 ms text.
    void rotulo(Rotulo& r, std::string_view text) {
        if (r.relogio.isValid() && r.relogio.elapsed() < 100) {
            r.retido.assign(text);
            r.temRetido = true;
            return;
        }
        r.relogio.start();
        r.temRetido = false;
        naTela([l = r.label, t = qs(text)](TFrmAplic2014* f) { (f->*l)->setText(t); });
    }
    // Shows the held text once and clears the flag, so a second fileFinished does not post it
    // again.
    void mostraRetido(Rotulo& r) {
        if (!r.temRetido) return;
        r.temRetido = false;
        naTela([l = r.label, t = qs(r.retido)](TFrmAplic2014* f) { (f->*l)->setText(t); });
    }

    // On the form's own thread the call runs at once and in order. From the worker it is queued
    // with the form as context object, and Qt discards such a queued functor if that object has
    // been destroyed.
    template <class F>
    void naTela(F&& f) {
        TFrmAplic2014* form = form_;
        if (QThread::currentThread() == form->thread()) {
            f(form);
            return;
        }
        QMetaObject::invokeMethod(
            form, [form, f = std::forward<F>(f)] { f(form); }, Qt::QueuedConnection);
    }

    TFrmAplic2014* form_;
    QElapsedTimer relogio_;
    // conta_ drives LabContaMov and ignorada_ drives LabContaDuplicada. Each has its own timer, so
    // one label's throttle does not hold back the other.
    Rotulo conta_{&TFrmAplic2014::LabContaMov, {}, false, {}};
    Rotulo ignorada_{&TFrmAplic2014::LabContaDuplicada, {}, false, {}};
};

// Order matters here: interacao_ and observador_ must exist before driver_, which keeps references
// to both. preparaDriver runs before the iniPath and pastaPrograma options are applied, so those
// two options override whatever preparaDriver set for them.
TFrmAplic2014::TFrmAplic2014(BaseDados& dm, Interaction& ui, Opcoes opcoes, QWidget* parent)
    : QWidget(parent), dm_(dm), ui_(ui), opcoes_(std::move(opcoes)) {
    setObjectName("FrmAplic2014");
    setWindowTitle(QStringLiteral("Gerador XML (Aplic)"));
    interacao_ = std::make_unique<InteracaoTela>(ui_, this);
    // No box of a run is hidden behind the wait form.
    interacao_->antesDaCaixa = [this] {
        if (aguarde_) aguarde_->hide();
    };
    // A deletion asked while the box was up: the run that waited for the box goes on now,
    // and the destructor can wait for it.
    interacao_->depoisDaCaixa = [this] {
        // molduraApagada_ is filled by eventFilter when the parent frame's deletion came while a
        // box was open. Both deletions are carried out only here, after the box has closed.
        if (QWidget* moldura = molduraApagada_) {
            molduraApagada_ = nullptr;
            moldura->deleteLater();
        }
        if (apagaDepoisDaCaixa_) {
            apagaDepoisDaCaixa_ = false;
            deleteLater();
        }
    };
    observador_ = std::make_unique<ObservadorTela>(this);
    // The registry in the options is used when given, otherwise the default exporterRegistry().
    driver_ =
        std::make_unique<RunDriver>(dm_, *interacao_, observador_.get(),
                                    opcoes_.registry ? *opcoes_.registry : exporterRegistry());
    if (opcoes_.preparaDriver) opcoes_.preparaDriver(*driver_);
    if (!opcoes_.iniPath.empty()) driver_->iniPath = opcoes_.iniPath;
    if (!opcoes_.pastaPrograma.empty()) driver_->run().PastaPrograma = opcoes_.pastaPrograma;

    PageGeral = new QTabWidget;
    PageGeral->addTab(montaGeracao(), QStringLiteral("Geração de Arquivos"));
    PageGeral->addTab(montaLog(), QStringLiteral("Log de Erros"));
    PageGeral->addTab(montaEscolha(), QStringLiteral("Escolha os XMLs"));
    Memo1 = new QPlainTextEdit;
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Qt::WidgetShortcut keeps Ctrl+A limited to the SQL memo, so the other tabs are unaffected.
    auto* selTudo =
        new QShortcut(QKeySequence::SelectAll, Memo1, nullptr, nullptr, Qt::WidgetShortcut);
    connect(selTudo, &QShortcut::activated, Memo1, &QPlainTextEdit::selectAll);
    PageGeral->addTab(Memo1, QStringLiteral("SQL dos Arquivos"));

    BtnConfirma = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay),
                                  QStringLiteral("Iniciar Geração"));
    BtnFechar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                QStringLiteral("Fechar"));
    connect(BtnConfirma, &QPushButton::clicked, this, &TFrmAplic2014::BtnConfirmaClick);
    connect(BtnFechar, &QPushButton::clicked, this, &TFrmAplic2014::BtnFecharClick);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnFechar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageGeral, 1);
    layout->addLayout(botoes);

    // Hidden developer options.
    auto* f10 = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this,
            [this] { CheckData31->setVisible(CheckData31->isHidden()); });
    // Ctrl+F11 runs the developer check again and shows LabUsuario whatever that check found.
    auto* f11 = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11), this);
    connect(f11, &QShortcut::activated, this, [this] {
        FazAberturaDesenv();
        LabUsuario->show();
    });
    resize(1000, 680);
}

// During a run the worker may be waiting on a queued call or a box. The loop therefore keeps
// serving events until the worker sets terminou_, polling every 20 ms plus a 5 ms sleep. The
// queued fimDaGeracao may already have joined the thread inside that loop, hence the second
// joinable check.
TFrmAplic2014::~TFrmAplic2014() {
    if (thread_.joinable()) {
        // The run is told to stop and its boxes are no longer shown; its queued calls are
        // served until it has ended, so it never waits for a window that is gone.
        paraGeracao();
        interacao_->desliga();
        while (!terminou_) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The run's last queued call (fimDaGeracao) may have been served above and joined it.
        if (thread_.joinable()) thread_.join();
        liberaBanco();
    }
    // Settings are written only for a form that was shown. A form never shown would otherwise
    // write unfilled widgets over the INI.
    if (mostrado_) {
        try {
            gravaIni();
        } catch (const std::exception&) {
            // The settings of a form that is going away: nothing to tell.
        }
    }
    delete aguarde_;
}

QWidget* TFrmAplic2014::montaGeracao() {
    auto* pagina = new QWidget;
    auto* grade = new QGridLayout;

    cbent = new QComboBox;
    cbent->setMinimumWidth(380);
    ComboTIPO = new QComboBox;
    // Items are added in kGenerationTypes order, and their index is what ExportForm::tipo turns
    // back into a type.
    for (GenerationType t : kGenerationTypes) ComboTIPO->addItem(qs(comboItem(t)));
    CbMes = new QComboBox;
    for (const std::string& m : itensMes()) CbMes->addItem(qs(m));
    EdDtTemp = new QLineEdit;
    // The mask accepts digits only, with '_' as the blank. leTela treats a field with no digits as
    // an empty date.
    EdDtTemp->setInputMask(QStringLiteral("99/99/9999;_"));
    EdDtTemp->setMaximumWidth(110);
    // Shown only for TEMPESTIVO by ComboTIPOChange, where it takes the month combo's place.
    EdDtTemp->hide();
    LabMes = new QLabel(QStringLiteral("Mês de Referência"));
    BtnLicitacao = new QPushButton(QStringLiteral("Licitações"));
    BtnLicitacao->setEnabled(false);
    EdtLocal = new QLineEdit;
    btnAbre = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString());
    btnAbre->setToolTip(QStringLiteral("Selecione onde o Arquivo será Gerado"));

    grade->addWidget(new QLabel(QStringLiteral("Entidade")), 0, 0);
    grade->addWidget(cbent, 0, 1, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Tipo de Geração")), 1, 0);
    grade->addWidget(ComboTIPO, 1, 1);
    auto* mes = new QHBoxLayout;
    mes->addWidget(LabMes);
    mes->addWidget(CbMes);
    mes->addWidget(EdDtTemp);
    mes->addWidget(BtnLicitacao);
    mes->addStretch(1);
    grade->addLayout(mes, 1, 2, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Local onde o arquivo será gerado")), 2, 0);
    grade->addWidget(EdtLocal, 2, 1, 1, 2);
    grade->addWidget(btnAbre, 2, 3, Qt::AlignLeft);
    grade->setColumnStretch(2, 1);

    // CheckData31, CheckFazComErros, CheckFonteRecurso and ComboMOV start hidden.
    // FazAberturaDesenv or Ctrl+F10 reveal them.
    CkReg = new QCheckBox(QStringLiteral("Gerar Arquivos sem Registros"));
    CheckData31 =
        new QCheckBox(QStringLiteral("Gerar Datas do Lançto. do Diario p/ o Final do Periodo"));
    CheckData31->setChecked(true);
    CheckData31->hide();
    CheckFazComErros = new QCheckBox(QStringLiteral("Fazer XMLs mesmo com Erros? (Desenv.)"));
    CheckFazComErros->hide();
    CheckFonteRecurso = new QCheckBox(QStringLiteral("Validar Fonte de Recurso?  (Desenv.)"));
    CheckFonteRecurso->setChecked(true);
    CheckFonteRecurso->hide();
    ComboMOV = new QComboBox;
    ComboMOV->addItems({QStringLiteral("Antigo"), QStringLiteral("Novo")});
    ComboMOV->setCurrentIndex(kComboMovDefault);
    ComboMOV->hide();
    auto* opcoes = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{CkReg, CheckData31, CheckFazComErros,
                                                      CheckFonteRecurso, ComboMOV})
        opcoes->addWidget(w);
    opcoes->addStretch(1);

    // The legend of the state images.
    auto* legenda = new QHBoxLayout;
    // One icon and caption per state image in kImagens, matching the icons that arquivoIniciado
    // and arquivoFinalizado put on the rows.
    for (FileImage i : kImagens) {
        auto* icone = new QLabel;
        icone->setPixmap(imagemEstado(i).pixmap(16, 16));
        legenda->addWidget(icone);
        legenda->addWidget(new QLabel(legendaEstado(i)));
        legenda->addSpacing(12);
    }
    legenda->addStretch(1);

    LstArqs = new QTreeWidget;
    LstArqs->setRootIsDecorated(false);
    LstArqs->setUniformRowHeights(true);
    LstArqs->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Tipo de Arquivo"),
                              QStringLiteral("Registros"), QStringLiteral("Data"),
                              QStringLiteral("Tamanho"), QStringLiteral("Status")});
    LstArqs->setColumnWidth(ColArquivo, 400);
    for (int c : {ColTipo, ColRegistros, ColData, ColTamanho}) LstArqs->setColumnWidth(c, 110);
    LstArqs->header()->setSectionResizeMode(ColStatus, QHeaderView::ResizeToContents);
    for (int c : {ColTipo, ColRegistros, ColData})
        LstArqs->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    LstArqs->headerItem()->setTextAlignment(ColTamanho, Qt::AlignRight | Qt::AlignVCenter);

    LabTotal = new QLabel(QStringLiteral("Tipo de Geração"));
    LabParcial = new QLabel(QStringLiteral("Arquivo Atual"));
    ProgTotal = new QProgressBar;
    ProgParcial = new QProgressBar;
    for (QProgressBar* p : {ProgTotal, ProgParcial}) {
        p->setRange(0, 1);
        p->setValue(0);
    }
    LabContaErros = new QLabel(QStringLiteral("..."));
    LabErroIgnorado = new QLabel(QStringLiteral("..."));
    LabErroIgnorado->hide();
    LabContaMov = new QLabel;
    LabContaDuplicada = new QLabel;
    LabContaDuplicada->hide();
    LabUsuario = new QLabel;
    LabUsuario->hide();
    QFont negrito = LabContaErros->font();
    negrito.setBold(true);
    LabContaErros->setFont(negrito);
    LabContaErros->setStyleSheet("color: #b00000;");

    auto* progresso = new QGridLayout;
    progresso->addWidget(LabTotal, 0, 0);
    progresso->addWidget(ProgTotal, 0, 1);
    progresso->addWidget(LabParcial, 1, 0);
    progresso->addWidget(ProgParcial, 1, 1);
    progresso->setColumnStretch(1, 1);
    // Room for the step texts of every file: the bars keep their place during a run.
    int passo = 360;
    const QFontMetrics medida(LabParcial->font());
    for (const CatalogueFile& f : catalogue())
        for (const char* texto :
             {"Preparando o Arquivo => ", "Gravando o Arquivo => ", "Finalizado o Arquivo => "})
            passo =
                std::max(passo, medida.horizontalAdvance(QString::fromUtf8(texto) + qs(f.file)) +
                                    2 * LabParcial->margin() + 4);
    progresso->setColumnMinimumWidth(0, passo);
    auto* contadores = new QHBoxLayout;
    for (QLabel* l : {LabContaErros, LabErroIgnorado, LabContaMov, LabContaDuplicada, LabUsuario})
        contadores->addWidget(l);
    contadores->addStretch(1);

    auto* v = new QVBoxLayout(pagina);
    v->addLayout(grade);
    v->addLayout(opcoes);
    v->addLayout(legenda);
    v->addWidget(LstArqs, 1);
    v->addLayout(progresso);
    v->addLayout(contadores);

    connect(ComboTIPO, &QComboBox::currentIndexChanged, this, &TFrmAplic2014::ComboTIPOChange);
    connect(btnAbre, &QPushButton::clicked, this, &TFrmAplic2014::btnAbreClick);
    connect(BtnLicitacao, &QPushButton::clicked, this, &TFrmAplic2014::BtnLicitacaoClick);
    // LabInfoErro is created later, in montaLog. The lambda only runs on a toggle, which comes
    // after the constructor has built every tab.
    connect(CheckFazComErros, &QCheckBox::toggled, this,
            [this](bool on) { LabInfoErro->setVisible(!on); });
    return pagina;
}

QWidget* TFrmAplic2014::montaLog() {
    auto* pagina = new QWidget;
    ComboFiltroErro = new QComboBox;
    for (const char* item : kFiltrosStatus) ComboFiltroErro->addItem(QString::fromUtf8(item));
    // The default status filter is the third item of kFiltrosStatus.
    ComboFiltroErro->setCurrentIndex(2);
    ComboXML = new QComboBox;
    ComboXML->setMinimumWidth(320);
    ComboXML->addItem(kTodos);
    BtnImprimir = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                  QStringLiteral("Imprimir"));
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Status")));
    filtros->addWidget(ComboFiltroErro);
    filtros->addWidget(new QLabel(QStringLiteral("Arquivo XML")));
    filtros->addWidget(ComboXML);
    filtros->addStretch(1);
    filtros->addWidget(BtnImprimir);

    modeloLog_ = new LogTableModel(this);
    GradeLog = new QTableView;
    GradeLog->setModel(modeloLog_);
    GradeLog->setSelectionBehavior(QAbstractItemView::SelectItems);
    GradeLog->setSelectionMode(QAbstractItemView::SingleSelection);
    GradeLog->horizontalHeader()->setSectionsClickable(true);
    GradeLog->horizontalHeader()->setHighlightSections(false);
    GradeLog->verticalHeader()->setDefaultSectionSize(22);
    // The event filter refreshes MemoLog on key release in the grid, as well as on clicks and on
    // current-cell changes.
    GradeLog->installEventFilter(this);
    MemoLog = new QPlainTextEdit;
    MemoLog->setReadOnly(true);
    MemoLog->setMaximumHeight(90);
    LabInfoErro = new QLabel(QStringLiteral(
        "Os Registros cujo status contiver (X) não seram gerados os XMLs. Faça a correção destes "
        "registros através dos nossos Sistemas e volte a executar a rotina de geração."));
    LabInfoErro->setWordWrap(true);
    QFont negrito = LabInfoErro->font();
    negrito.setBold(true);
    LabInfoErro->setFont(negrito);

    auto* v = new QVBoxLayout(pagina);
    v->addLayout(filtros);
    v->addWidget(GradeLog, 1);
    v->addWidget(MemoLog);
    v->addWidget(LabInfoErro);

    connect(ComboFiltroErro, &QComboBox::currentIndexChanged, this,
            &TFrmAplic2014::ComboFiltroErroChange);
    connect(ComboXML, &QComboBox::currentIndexChanged, this, &TFrmAplic2014::ComboFiltroErroChange);
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmAplic2014::ImprimirClick);
    // A title click sorts the model through ORDENA_GRID. ComboFiltroErroChange reads that order
    // back from indexName.
    connect(GradeLog->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { aplicmt::ui::ORDENA_GRID(*modeloLog_, GradeLog, column); });
    connect(GradeLog, &QTableView::clicked, this,
            [this](const QModelIndex& i) { MemoLog->setPlainText(modeloLog_->textoCelula(i)); });
    // The memo follows the current cell however it moves (keys, a click, a new filter).
    connect(GradeLog->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { MemoLog->setPlainText(modeloLog_->textoCelula(i)); });
    GradeLog->setItemDelegate(new DelegadoDescricao(GradeLog));
    return pagina;
}

QWidget* TFrmAplic2014::montaEscolha() {
    auto* pagina = new QWidget;
    CheckXML = new QListWidget;
    // Four columns, filled top to bottom, as the check list always showed them.
    CheckXML->setFlow(QListView::TopToBottom);
    CheckXML->setWrapping(true);
    CheckXML->setResizeMode(QListView::Adjust);
    CheckXML->setUniformItemSizes(true);
    CheckXML->viewport()->installEventFilter(this);
    CheckBoxXML = new QCheckBox(QStringLiteral("Marcar/Desmarcar Todos."));
    CheckBoxXML->setChecked(true);
    auto* nota = new QLabel(QStringLiteral(
        "  Mesmo marcando todos os XMLs o sistema só irá gerar os que forem referentes ao Tipo "
        "de Arquivo escolhido."));
    auto* v = new QVBoxLayout(pagina);
    v->addWidget(CheckXML, 1);
    v->addWidget(CheckBoxXML);
    v->addWidget(nota);
    connect(CheckBoxXML, &QCheckBox::clicked, this, &TFrmAplic2014::CheckBoxXMLClick);
    // Each manual tick is written straight into estado_.CheckXML, keyed by fileOfItem of the
    // item's text. preencheEscolha blocks this signal, so refilling the list does not echo back
    // into the selection.
    connect(CheckXML, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        estado_.CheckXML.setChecked(fileOfItem(str(item->text())),
                                    item->checkState() == Qt::Checked);
    });
    return pagina;
}

// Returning true swallows the parent frame's DeferredDelete while a box is open. depoisDaCaixa
// deletes the frame once the box has closed.
bool TFrmAplic2014::eventFilter(QObject* watched, QEvent* event) {
    // The frame's deletion would take the form with it: held as the form's own.
    if (watched == parentWidget() && event->type() == QEvent::DeferredDelete &&
        interacao_->caixasAbertas() > 0) {
        molduraApagada_ = parentWidget();
        return true;
    }
    if (CheckXML && watched == CheckXML->viewport() && event->type() == QEvent::Resize) {
        // A 800 px viewport gives items 200 px wide. Widths under 480 px fall back to 120 px per
        // item, so fewer columns fit.
        const int largura = std::max(120, CheckXML->viewport()->width() / 4);
        CheckXML->setGridSize(QSize(largura, CheckXML->fontMetrics().height() + 6));
    } else if (watched == GradeLog && event->type() == QEvent::KeyRelease) {
        MemoLog->setPlainText(modeloLog_->textoCelula(GradeLog->currentIndex()));
    }
    return QWidget::eventFilter(watched, event);
}

// The filter is installed on each show, since the parent may differ. FormShow runs only on the
// first show.
void TFrmAplic2014::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (parentWidget()) parentWidget()->installEventFilter(this);
    if (!mostrado_) {
        mostrado_ = true;
        FormShow();
    }
}

void TFrmAplic2014::FormShow() {
    mostrado_ = true;
    // The log and SQL tabs stay hidden until a run produces a log or the developer check passes.
    PageGeral->setTabVisible(AbaLog, false);
    PageGeral->setTabVisible(AbaSQL, false);
    PageGeral->setCurrentIndex(AbaGeracao);

    cbent->clear();
    // A failure to list the entities is shown, but the rest of the form is still filled.
    try {
        for (const std::string& item : itensEntidade(dm_)) cbent->addItem(qs(item));
    } catch (const std::exception& e) {
        ui_.show({"Erro", BoxIcon::Error, e.what()});
    }
    cbent->setCurrentIndex(cbent->count() > 0 ? 0 : -1);

    const fs::path pasta =
        opcoes_.pastaPrograma.empty() ? fs::path(programFolder()) : opcoes_.pastaPrograma;
    std::error_code ec;
    // The old log file in the program folder is removed, whatever the case of its name. Failures
    // are ignored through the error_code.
    if (auto old = packet::findFileNoCase(pasta, kLogFileName)) fs::remove(*old, ec);

    const int entidade =
        LeINI(estado_, opcoes_.iniPath.empty() ? tcemtParamPath() : opcoes_.iniPath);
    EdtLocal->setText(qs(estado_.EdtLocal));
    CheckData31->setChecked(estado_.CheckData31);
    EdDtTemp->setText(qs(estado_.EdDtTemp));
    {
        // Signals are blocked so ComboTIPOChange does not run before the month is restored. It
        // runs once, further down, with both combos already set.
        const QSignalBlocker bloqueia(ComboTIPO);
        // Out-of-range values from the INI leave the combo empty. The type must lie in 0 to 3, the
        // month in 0 to 11, and the entity must lie within the items actually loaded.
        ComboTIPO->setCurrentIndex(
            estado_.ComboTIPO >= 0 && estado_.ComboTIPO < 4 ? estado_.ComboTIPO : -1);
    }
    CbMes->setCurrentIndex(estado_.CbMes >= 0 && estado_.CbMes < 12 ? estado_.CbMes : -1);
    if (entidade >= 0 && entidade < cbent->count()) cbent->setCurrentIndex(entidade);

    desenvolvedor_ = false;
    CheckBoxXMLClick();
    ComboTIPOChange();
    ComboTIPO->setFocus();
    // Runs last, so the developer options it sets win over the values read from the INI.
    FazAberturaDesenv();
}

void TFrmAplic2014::preencheEscolha() {
    const QSignalBlocker bloqueia(CheckXML);
    CheckXML->clear();
    for (const SelectionList::Item& i : estado_.CheckXML.items()) {
        auto* item = new QListWidgetItem(qs(i.text), CheckXML);
        item->setToolTip(item->text());  // the four columns cut the longer names
        // An item without ItemIsEnabled keeps its tick but cannot be changed by the user.
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        if (i.enabled) flags |= Qt::ItemIsEnabled;
        item->setFlags(flags);
        item->setCheckState(i.checked ? Qt::Checked : Qt::Unchecked);
    }
}

// The widgets are copied into estado_ so that ExportForm::ComboTIPOChange can pick the month. For
// example, MENSAL with no month gets "01 - JANEIRO", and any other type clears it. The month combo
// is then set from that result, and the file list is rebuilt for the type.
void TFrmAplic2014::ComboTIPOChange() {
    estado_.ComboTIPO = ComboTIPO->currentIndex();
    estado_.CbMes = CbMes->currentIndex();
    estado_.CheckBoxXML = CheckBoxXML->isChecked();
    estado_.ComboTIPOChange();
    const auto tipo = estado_.tipo();
    CbMes->setCurrentIndex(estado_.CbMes);
    CbMes->setEnabled(tipo == GenerationType::Mensal);
    const bool tempestivo = tipo == GenerationType::Tempestivo;
    EdDtTemp->setVisible(tempestivo);
    CbMes->setVisible(!tempestivo);
    LabMes->setText(tempestivo ? QStringLiteral("Data de Referência")
                               : QStringLiteral("Mês de Referência"));
    BtnLicitacao->setEnabled(tempestivo);
    preencheEscolha();
}

// Marks or unmarks every entry of the selection in estado_, then rebuilds the list from it.
void TFrmAplic2014::CheckBoxXMLClick() {
    estado_.CheckBoxXML = CheckBoxXML->isChecked();
    estado_.CheckXML.markAll(estado_.CheckBoxXML);
    preencheEscolha();
}

void TFrmAplic2014::btnAbreClick() {
    QString pasta = aplicmt::ui::escolhePasta(
        this, QStringLiteral("Selecione onde o Arquivo será Gerado"), EdtLocal->text());
    // An empty result means the dialog was cancelled, and the field keeps its old folder. A chosen
    // folder always gets a trailing '/'.
    if (pasta.isEmpty()) return;
    if (!pasta.endsWith('/')) pasta += '/';
    EdtLocal->setText(pasta);
}

void TFrmAplic2014::BtnLicitacaoClick() {
    // Without an escolheLicitacao option, the button only tells the user the function is not
    // available.
    if (!opcoes_.escolheLicitacao) {
        ui_.show({aplicmt::ui::kTituloAplicacao, BoxIcon::Information,
                  "Função disponível em uma próxima versão."});
        EdDtTemp->setFocus();
        return;
    }
    const std::string envio = opcoes_.escolheLicitacao(this, cbent->currentText().toStdString());
    // An empty answer from the chooser leaves the typed date as it was.
    if (!envio.empty()) EdDtTemp->setText(qs(envio));
    EdDtTemp->setFocus();
}

void TFrmAplic2014::FazAberturaDesenv() {
    std::string estacao;
    desenvolvedor_ = false;
    try {
        // The desenvolvedor option may fill estacao, which LabUsuario shows either way. If it
        // throws, the user is treated as a non-developer.
        desenvolvedor_ = opcoes_.desenvolvedor && opcoes_.desenvolvedor(estacao);
    } catch (const std::exception&) {
        desenvolvedor_ = false;  // no identity, no developer
    }
    LabUsuario->setText(qs(estacao));
    if (!desenvolvedor_) return;
    CheckFonteRecurso->show();
    // In developer mode funding-source validation is unticked, and "Fazer XMLs mesmo com Erros" is
    // ticked. Ticking that box hides LabInfoErro through its toggled connection.
    CheckFonteRecurso->setChecked(false);
    LabErroIgnorado->show();
    LabContaDuplicada->show();
    CheckFazComErros->show();
    CheckFazComErros->setChecked(true);
    PageGeral->setTabVisible(AbaSQL, true);
    ComboMOV->show();
    ComboMOV->setCurrentIndex(kComboMovDefault);
}

void TFrmAplic2014::leTela() {
    estado_.cbent = str(cbent->currentText());
    estado_.ComboTIPO = ComboTIPO->currentIndex();
    estado_.CbMes = CbMes->currentIndex();
    // An empty masked date reads as its separators only.
    estado_.EdDtTemp =
        OnlyDigit(str(EdDtTemp->text())).empty() ? std::string() : str(EdDtTemp->text());
    estado_.EdtLocal = str(EdtLocal->text());
    estado_.CkReg = CkReg->isChecked();
    estado_.CheckData31 = CheckData31->isChecked();
    estado_.CheckFazComErros = CheckFazComErros->isChecked();
    estado_.CheckFonteRecurso = CheckFonteRecurso->isChecked();
    estado_.ComboMOV = ComboMOV->currentIndex();
    estado_.CheckBoxXML = CheckBoxXML->isChecked();
}

void TFrmAplic2014::gravaIni() {
    leTela();
    // When no entity item is chosen, index 0 is written as ENTIDADE.
    GravaINI(estado_, std::max(0, cbent->currentIndex()),
             opcoes_.iniPath.empty() ? tcemtParamPath() : opcoes_.iniPath);
}

void TFrmAplic2014::BtnConfirmaClick() {
    if (rodando()) return;  // the run going on is the only one
    // The empty-selection check applies only when a type is chosen. With no type, the driver's own
    // SemTipo check stops the run.
    if (ComboTIPO->currentIndex() >= 0 && estado_.CheckXML.checkedCount() == 0) {
        ui_.show({"Atenção", BoxIcon::Warning, "Nenhum arquivo selecionado"});
        return;
    }
    PageGeral->setTabVisible(AbaLog, false);
    PageGeral->setCurrentIndex(AbaGeracao);
    LabErroIgnorado->setText(QStringLiteral("..."));
    LabContaErros->setText(QStringLiteral("..."));
    LabContaMov->clear();
    Memo1->clear();
    {
        const QSignalBlocker bloqueia(ComboXML);
        ComboXML->clear();
        ComboXML->addItem(kTodos);
    }
    LstArqs->clear();
    LabParcial->clear();
    for (QProgressBar* barra : {ProgParcial, ProgTotal}) ObservadorTela::vazia(barra, 1);

    // estado_ is brought up to date just before the worker copies it. Edits made on the form
    // during the run do not reach the run.
    leTela();
    driver_->entidadeIndex = std::max(0, cbent->currentIndex());
    driver_->run().Desenvolvedor = desenvolvedor_;
    BtnFechar->setText(QStringLiteral("Cancelar"));
    setCursor(Qt::BusyCursor);
    if (!aguarde_) aguarde_ = new aplicmt::ui::FrmAguarde(this);
    // Beside the buttons, where it hides neither the file list nor the bars.
    const QPoint junto = BtnConfirma->mapToGlobal(QPoint(0, BtnConfirma->height() / 2));
    aguarde_->move(junto - QPoint(aguarde_->width() + 12, aguarde_->height() / 2));
    aguarde_->show();

    terminou_ = false;
    aplicmt::ui::marcaTrabalho(this, true);
    // The worker runs on a copy of estado_. The queued fimDaGeracao is posted before terminou_ is
    // set, so the destructor's wait loop can serve that call before it joins.
    thread_ = std::thread([this, form = estado_]() mutable {
        RunResult r = driver_->BtnConfirmaClick(form);
        QMetaObject::invokeMethod(
            this, [this, r] { fimDaGeracao(r); }, Qt::QueuedConnection);
        terminou_ = true;
    });
}

void TFrmAplic2014::BtnFecharClick() {
    BtnConfirma->setEnabled(true);
    BtnFechar->setEnabled(true);
    // During a run the button reads "Cancelar". Pressing it stops the run instead of closing the
    // form.
    if (rodando()) {
        // The current file is abandoned unwritten; the files after it are skipped.
        paraGeracao();
        BtnFechar->setText(QStringLiteral("Fechar"));
        return;
    }
    aplicmt::ui::fechaForm(this);
}

void TFrmAplic2014::closeEvent(QCloseEvent* event) {
    // The close is refused for now. fechaAoTerminar_ makes fimDaGeracao close the form once the
    // run has ended.
    if (rodando()) {
        // Closed during a run: the run is cancelled, its boxes still to come are not shown,
        // and the form closes when it has ended.
        paraGeracao();
        interacao_->desliga();
        fechaAoTerminar_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool TFrmAplic2014::event(QEvent* event) {
    // The run waits for the box on the stack below: deleting the form now would wait for the
    // run for ever.
    if (event->type() == QEvent::DeferredDelete && interacao_->caixasAbertas() > 0) {
        apagaDepoisDaCaixa_ = true;
        return true;
    }
    return QWidget::event(event);
}

void TFrmAplic2014::arquivoIniciado(const FileListEntry& e) {
    // A new row gets the "being filled" image. The image is also stored as an int under
    // Qt::UserRole, and arquivoFinalizado later replaces it.
    auto* item = new QTreeWidgetItem(LstArqs);
    item->setText(ColArquivo, qs(e.arquivo));
    item->setText(ColTipo, qs(e.tipoArquivo));
    for (int c : {ColTipo, ColRegistros, ColData}) item->setTextAlignment(c, Qt::AlignCenter);
    item->setTextAlignment(ColTamanho, Qt::AlignRight | Qt::AlignVCenter);
    item->setIcon(ColArquivo, imagemEstado(FileImage::SendoPreenchido));
    item->setData(ColArquivo, Qt::UserRole, static_cast<int>(FileImage::SendoPreenchido));
    LstArqs->scrollToItem(item);
    LabTotal->setText(qs(e.tipoArquivo));
}

void TFrmAplic2014::arquivoFinalizado(const FileListEntry& e) {
    QTreeWidgetItem* item = nullptr;
    // The search runs from the bottom, so a file name listed twice updates its newest row. A name
    // with no row is ignored.
    for (int i = LstArqs->topLevelItemCount() - 1; i >= 0 && !item; --i)
        if (LstArqs->topLevelItem(i)->text(ColArquivo) == qs(e.arquivo))
            item = LstArqs->topLevelItem(i);
    if (!item) return;
    item->setText(ColRegistros, QString::number(e.registros));
    item->setText(ColData, qs(e.data));
    item->setText(ColTamanho, qs(e.tamanho));
    item->setText(ColStatus, qs(e.status));
    item->setIcon(ColArquivo, imagemEstado(e.image));
    item->setData(ColArquivo, Qt::UserRole, static_cast<int>(e.image));
    // Rows with errors light red, rows with warnings in the button colour.
    QBrush fundo;
    // A default QBrush clears any earlier colour from rows that end without errors or warnings.
    if (e.status.ends_with("COM ERROS!"))
        fundo = kCorErro;
    else if (e.status.ends_with("COM ADVERTÊNCIA!"))
        fundo = palette().button();
    for (int c = 0; c <= ColStatus; ++c) item->setBackground(c, fundo);
}

// Called from filesProgress, runEnding and fimDaGeracao, so it may run several times in one run.
// Each call leaves the same state.
void TFrmAplic2014::fimDosArquivos() {
    BtnFechar->setText(QStringLiteral("Fechar"));
    BtnFechar->setEnabled(true);
    unsetCursor();
    if (aguarde_) aguarde_->hide();
}

void TFrmAplic2014::paraGeracao() {
    driver_->cancel();
    // The database call in progress (a long query before its first row, a lock wait) is cut
    // as well, as the command line's stop does; the run is the only user of the database
    // until it has ended, when the stop is lifted.
    paradaNoBanco_ = true;
    // The driver's cancel flag only takes effect between files. The database stop also cuts a call
    // that is already in progress.
    fb::requestStop();
}

void TFrmAplic2014::liberaBanco() {
    // The database stop is lifted only when this form requested it.
    if (!paradaNoBanco_) return;
    paradaNoBanco_ = false;
    fb::clearStop();
}

void TFrmAplic2014::fimDaGeracao(const RunResult& r) {
    // The worker posted this call just before finishing, so the join waits at most for its last
    // step. The stop is lifted only after the join, so the run never sees the database freed while
    // it is still using it.
    if (thread_.joinable()) thread_.join();
    liberaBanco();
    aplicmt::ui::marcaTrabalho(this, false);
    fimDosArquivos();
    // A run refused by a check leaves both bars empty.
    if (r.outcome == RunResult::Outcome::Stopped)
        for (QProgressBar* barra : {ProgParcial, ProgTotal}) ObservadorTela::vazia(barra, 1);

    // The list as the run left it: a run that failed marks its current file.
    const auto& arquivos = driver_->run().LstArqs();
    // The run's last entry is applied again to its row. A run that failed or was cancelled then
    // shows its current file as the run left it.
    if (!arquivos.empty() && LstArqs->topLevelItemCount() > 0) arquivoFinalizado(arquivos.back());

    mostraLog();
    // Only runs that reached their exporters show a log tab. A non-empty log makes it visible, and
    // any error switches to it with the first row's description selected.
    const bool chegouAoFim =
        r.outcome == RunResult::Outcome::Completed || r.outcome == RunResult::Outcome::Blocked ||
        r.outcome == RunResult::Outcome::Incomplete;
    if (chegouAoFim && !driver_->run().CdsLog.empty()) {
        PageGeral->setTabVisible(AbaLog, true);
        if (r.errors > 0) {
            PageGeral->setCurrentIndex(AbaLog);
            if (modeloLog_->rowCount() > 0)
                GradeLog->setCurrentIndex(modeloLog_->index(0, std::max(0, colunaDescricao())));
        }
    }
    if (r.outcome == RunResult::Outcome::Stopped) {
        // These two stops send the user where the check failed: the folder dialog, or the date
        // field.
        if (r.stopReason == StopReason::PastaInexistente) btnAbreClick();
        if (r.stopReason == StopReason::DataTempestivo) EdDtTemp->setFocus();
    }
    emit geracaoTerminada(r);
    // A close refused by closeEvent during the run is carried out now.
    if (fechaAoTerminar_) aplicmt::ui::fechaForm(this);
}

void TFrmAplic2014::mostraLog() {
    // The full log is kept in log_, and each filter change builds the shown table from it.
    log_ = driver_->run().CdsLog.toTable();
    {
        // ComboXML is refilled with its signals blocked, so the filter is applied once, by the
        // call below, and not once per added name.
        const QSignalBlocker bloqueia(ComboXML);
        ComboXML->clear();
        ComboXML->addItem(kTodos);
        for (const std::string& nome : driver_->run().CdsLog.fileNames())
            ComboXML->addItem(qs(nome));
    }
    ComboFiltroErroChange();
}

void TFrmAplic2014::ComboFiltroErroChange() {
    // The order chosen by a title click survives a change of filter.
    const std::string indice = modeloLog_->indexName();
    modeloLog_->setTable(
        filtraLog(log_, str(ComboFiltroErro->currentText()), str(ComboXML->currentText())));
    // The field name is the index name with its first three and last three characters removed. A
    // 13-character name gives its middle 7 characters, and a name ending in "Dec" sorts
    // descending. A field missing from the new table leaves it unsorted.
    if (indice.size() > 6) {
        const std::string campo = indice.substr(3, indice.size() - 6);
        const int coluna = modeloLog_->table().fieldIndex(campo);
        if (coluna >= 0) modeloLog_->setIndex(coluna, indice.ends_with("Dec"));
    }
    QHeaderView* h = GradeLog->horizontalHeader();
    // The columns are moved into kColunasLog order. Fields absent from the filtered table are
    // skipped.
    for (size_t i = 0; i < kColunasLog.size(); ++i) {
        const int logica = modeloLog_->table().fieldIndex(kColunasLog[i].campo);
        if (logica >= 0) h->moveSection(h->visualIndex(logica), static_cast<int>(i));
    }
    // The records shown changed: the memo shows the first one's description, or nothing.
    if (modeloLog_->rowCount() > 0)
        GradeLog->setCurrentIndex(modeloLog_->index(0, std::max(0, colunaDescricao())));
    else
        MemoLog->clear();
    // Widths are set after every filter change, since setTable may rebuild the columns.
    const int status = modeloLog_->table().fieldIndex("STATUS");
    if (status >= 0) GradeLog->setColumnWidth(status, 40);
    for (const auto& [campo, largura] :
         {std::pair{"ARQUIVO", 230}, std::pair{"DESCRICAO", 380}, std::pair{"RESOLVER", 380}}) {
        const int c = modeloLog_->table().fieldIndex(campo);
        if (c >= 0) GradeLog->setColumnWidth(c, largura);
    }
}

// Gives -1 when the table has no DESCRICAO column. Callers clamp that to column 0.
int TFrmAplic2014::colunaDescricao() const {
    return modeloLog_->table().fieldIndex("DESCRICAO");
}

void TFrmAplic2014::ImprimirClick() {
    if (rodando()) return;
    if (modeloLog_->table().empty()) {
        ui_.show({aplicmt::ui::kTituloAplicacao, BoxIcon::Information,
                  "Não há registros para Imprimir!!!"});
        return;
    }
    // The report prints the table as filtered and sorted on screen, not the full log_.
    visualizaRelatorioLog(modeloLog_->table(), cabecalhoDoCliente(dm_), this,
                          pastaLocal(str(EdtLocal->text())));
}

}  // namespace aplicmt::engine::ui
