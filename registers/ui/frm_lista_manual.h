// The manual-entry list: a read-only tree of items; a double-click on a leaf opens its register
// as a modal dialog (or shows the item's message).
#pragma once
#include <QWidget>
#include <functional>
#include <string>

#include "data/firebird.h"
#include "data/interaction.h"

class QTreeWidget;

namespace aplicmt::registers::ui {

class FrmListaManual : public QWidget {
    Q_OBJECT
  public:
    // `pastaAplic` is the main window's court-table folder check: empty after it has told the
    // user why there is none.
    FrmListaManual(std::function<fb::Connection&()> conexao, Interaction& ui,
                   std::function<std::string()> pastaAplic, QWidget* parent = nullptr);
    QTreeWidget* arvore() const { return arvore_; }
    // What a double-click on the current node does.
    void abreItem();

  private:
    std::function<fb::Connection&()> conexao_;
    Interaction& ui_;
    std::function<std::string()> pastaAplic_;
    QTreeWidget* arvore_;
};

}  // namespace aplicmt::registers::ui
