// The forms of the manual-entry list that are not registers of the engine, opened by the
// code of their item.
#pragma once
#include <string>

#include "data/firebird.h"
#include "data/interaction.h"

class QWidget;

namespace aplicmt::registers::ui {

// Opens the form of item `codigo` as a modal dialog; false when the item has no such form.
// `pastaAplic` is the court-table folder.
bool abreFormulario(const std::string& codigo, fb::Connection& conn, Interaction& ui,
                    const std::string& pastaAplic, QWidget* parent);

}  // namespace aplicmt::registers::ui
