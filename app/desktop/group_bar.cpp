/*
 * Builds a scrollable column of collapsible groups, each a checkable header button above a body
 * widget that holds its buttons; groups go ahead of a trailing stretch, while footers are appended
 * after it. Toggling a header shows or hides its body and emits groupOpened only when it opens.
 * setExpanded and setGroupVisible keep the check state, arrow and body visibility in step. Every
 * addition calls fitWidth, which sets the bar's minimum width from all headers, buttons and
 * footers.
 */
#include "app/desktop/group_bar.h"

#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace aplicmt::desktop {

namespace {

const char* kHeaderStyle =
    "QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3d6fa8, "
    "stop:1 #24507f); color: white; font-weight: bold; border: 1px solid #1b3d63; "
    "padding: 5px; text-align: left; }";
const char* kButtonStyle =
    "QToolButton { border: none; padding: 4px; text-align: left; color: #10325a; }"
    "QToolButton:hover { background: #dce8f5; border: 1px solid #9bb8d8; }";

constexpr int kLadoIcone = 22;

// The icon drawn in the middle of a square of kLadoIcone: a theme without that size gives a
// smaller picture, and the captions beside the pictures would not line up.
QIcon quadrado(const QIcon& icone) {
    // The theme may answer with a smaller picture, which is centred: a 16×16 picture is drawn at
    // (3, 3).
    const QPixmap origem = icone.pixmap(kLadoIcone, kLadoIcone);
    QPixmap quadro(kLadoIcone, kLadoIcone);
    quadro.fill(Qt::transparent);
    const QSize lado = origem.deviceIndependentSize().toSize();
    QPainter p(&quadro);
    p.drawPixmap((kLadoIcone - lado.width()) / 2, (kLadoIcone - lado.height()) / 2, origem);
    p.end();
    return QIcon(quadro);
}

}  // namespace

GroupBar::GroupBar(QWidget* parent) : QScrollArea(parent) {
    auto* inner = new QWidget;
    inner->setObjectName("grupos");
    inner->setStyleSheet("#grupos { background: #eef3f9; }");
    column_ = new QVBoxLayout(inner);
    column_->setContentsMargins(4, 4, 4, 4);
    column_->setSpacing(3);
    column_->addStretch(1);
    setWidget(inner);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(kLarguraMinima);
}

int GroupBar::addGroup(const QString& title) {
    Group g;
    g.header = new QToolButton;
    g.header->setText(title);
    g.header->setCheckable(true);
    g.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    g.header->setArrowType(Qt::RightArrow);
    g.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    g.header->setStyleSheet(kHeaderStyle);
    g.body = new QWidget;
    g.layout = new QVBoxLayout(g.body);
    g.layout->setContentsMargins(8, 2, 2, 6);
    g.layout->setSpacing(1);
    // After the constructor the column holds only the stretch, so the first group's header goes at
    // 0 and its body at 1, pushing the stretch to 2.
    const int at = column_->count() - 1;  // before the stretch
    column_->insertWidget(at, g.header);
    column_->insertWidget(at + 1, g.body);
    // The toggle lambda keeps this index, so it must stay the group's position in groups_.
    const int index = static_cast<int>(groups_.size());
    groups_.push_back(g);
    connect(g.header, &QToolButton::toggled, this, [this, index](bool on) {
        setExpanded(index, on);
        if (on) emit groupOpened(index);
    });
    // Starts closed: body hidden and arrow pointing right.
    setExpanded(index, false);
    fitWidth();
    return index;
}

QToolButton* GroupBar::addButton(int group, const QString& caption, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton;
    b->setText(caption);
    b->setIcon(quadrado(style()->standardIcon(icon)));
    b->setIconSize(QSize(kLadoIcone, kLadoIcone));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setStyleSheet(kButtonStyle);
    b->setAutoRaise(true);
    groups_.at(group).layout->addWidget(b);
    fitWidth();
    return b;
}

void GroupBar::addFooter(QWidget* widget) {
    column_->addWidget(widget);
    fitWidth();
}

void GroupBar::fitWidth() {
    // Wide enough for the widest header, button or footer, of open and closed groups alike,
    // with room for the vertical scroll bar: nothing is cut at the right, and the bar keeps
    // its width when a group opens.
    int largura = 0;
    // Polishing the widget and its children applies the style sheets, so their padding and fonts
    // count in sizeHint. Invalidating the layout makes the hint current. margins adds the group
    // layout's indent for buttons, 8 + 2 = 10.
    auto mede = [&largura](QWidget* w, int margens) {
        w->ensurePolished();
        for (QWidget* filho : w->findChildren<QWidget*>()) filho->ensurePolished();
        if (w->layout()) w->layout()->invalidate();
        largura = std::max(largura, w->sizeHint().width() + margens);
    };
    std::vector<QWidget*> dosGrupos;
    for (const Group& g : groups_) {
        const QMargins m = g.layout->contentsMargins();
        mede(g.header, 0);
        for (int i = 0; i < g.layout->count(); ++i)
            if (QWidget* w = g.layout->itemAt(i)->widget()) mede(w, m.left() + m.right());
        // Headers and bodies are recorded so the next loop measures only the other column widgets,
        // the footers. Bodies are skipped because their buttons were already measured one by one.
        dosGrupos.insert(dosGrupos.end(), {g.header, g.body});
    }
    for (int i = 0; i < column_->count(); ++i) {
        QWidget* w = column_->itemAt(i)->widget();
        if (w && std::find(dosGrupos.begin(), dosGrupos.end(), w) == dosGrupos.end()) mede(w, 0);
    }
    const QMargins m = column_->contentsMargins();
    // The scroll bar's width is counted even while it is hidden, so opening a group that brings it
    // up leaves the width unchanged.
    largura += m.left() + m.right() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    setMinimumWidth(std::max(kLarguraMinima, largura));
}

void GroupBar::collapseAll() {
    for (size_t i = 0; i < groups_.size(); ++i) setExpanded(static_cast<int>(i), false);
}

void GroupBar::setExpanded(int group, bool expanded) {
    Group& g = groups_.at(group);
    // A body is shown only when its header is not hidden, so expanding a hidden group does not
    // reveal its buttons.
    g.body->setVisible(expanded && !g.header->isHidden());
    g.header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    if (g.header->isChecked() != expanded) {
        // Signals are blocked so that a change made in code does not come back through the toggled
        // lambda and emit groupOpened; only a click on the header emits it.
        const bool blocked = g.header->blockSignals(true);
        g.header->setChecked(expanded);
        g.header->blockSignals(blocked);
    }
}

bool GroupBar::isExpanded(int group) const {
    return groups_.at(group).header->isChecked();
}

void GroupBar::setGroupVisible(int group, bool visible) {
    Group& g = groups_.at(group);
    g.header->setVisible(visible);
    // The body follows the header's check state, so a group shown again reopens as it was left.
    g.body->setVisible(visible && g.header->isChecked());
}

bool GroupBar::isGroupVisible(int group) const {
    // isHidden reads the group's own flag, which is correct even before the bar itself is on
    // screen.
    return !groups_.at(group).header->isHidden();
}

}  // namespace aplicmt::desktop
