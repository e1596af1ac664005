/*
 * Runs modal dialogs over a dimmed, borderless window that covers the work area, with a shared
 * counter limiting how deep these can nest. Also provides a small always-on-top wait window whose
 * timer turns an arc and whose gauge appears once a maximum other than 1 is set.
 */
#include "data/ui/form_back.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace aplicmt::ui {

namespace {

// Backgrounds now open; raised before each dialog runs and lowered after it returns, so nested
// calls see the outer ones.
int niveis = 0;

QRect workArea(const QWidget* near) {
    QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    // Without any screen, a fixed 1024×768 area is used.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

int niveisFundoEmUso() {
    return niveis;
}

int FormBackShowModal(QDialog* form) {
    // At the limit the dialog is not shown at all and 0 is returned.
    if (niveis >= kNiveisFundo) return 0;
    ++niveis;
    // A local widget, so the background disappears when the call returns.
    QWidget fundo(nullptr, Qt::FramelessWindowHint | Qt::Tool);
    fundo.setAttribute(Qt::WA_ShowWithoutActivating);
    // About 78% opaque.
    fundo.setWindowOpacity(200.0 / 255.0);
    fundo.setAutoFillBackground(true);
    QPalette p = fundo.palette();
    p.setColor(QPalette::Window, QColor(83, 83, 83));
    fundo.setPalette(p);
    fundo.setGeometry(workArea(form->parentWidget()));
    fundo.show();
    // The dimmed screen is drawn before the dialog appears over it.
    QEventLoop wait;
    QTimer::singleShot(100, &wait, &QEventLoop::quit);
    wait.exec();
    form->raise();
    // exec runs a nested event loop; the background stays up until the dialog closes.
    const int result = form->exec();
    fundo.hide();
    --niveis;
    return result;
}

FrmAguarde::FrmAguarde(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint) {
    setWindowOpacity(220.0 / 255.0);
    setFixedSize(187, 45);
    setAutoFillBackground(true);
    auto* text = new QVBoxLayout;
    caption_ = new QLabel(QStringLiteral("Aguarde..."));
    QFont f = caption_->font();
    f.setBold(true);
    caption_->setFont(f);
    gauge_ = new QProgressBar;
    gauge_->setTextVisible(false);
    gauge_->setFixedHeight(8);
    gauge_->setMaximum(1);
    gauge_->hide();
    text->addWidget(caption_);
    text->addWidget(gauge_);
    text->setSpacing(2);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(40, 4, 6, 4);
    row->addLayout(text);
    const QRect area = workArea(parent);
    move(area.center() - rect().center());
    // The timer is parented to the form, so it stops with it.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        // 30 degrees every 80 ms: one full turn in 12 ticks, under a second.
        angle_ = (angle_ + 30) % 360;
        // Repaints only the spinner's square, not the whole form.
        update(QRect(4, 4, 34, 37));
    });
    timer->start(80);
}

void FrmAguarde::setMaximo(int maximo) {
    gauge_->setMaximum(maximo);
    // A maximum of 1 hides the gauge, matching the constructor's starting state.
    gauge_->setVisible(maximo != 1);
}

void FrmAguarde::setPosicao(int posicao) {
    gauge_->setValue(posicao);
}

void FrmAguarde::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 90, 160), 4, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree; a start of -angle_ moves the 270° arc clockwise
    // as angle_ grows.
    painter.drawArc(QRect(9, 9, 26, 26), -angle_ * 16, 270 * 16);
    painter.setPen(QColor(120, 120, 120));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace aplicmt::ui
