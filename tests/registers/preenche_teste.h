// Typing into a register form's fields as a user would, for the widget tests.
#pragma once
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "registers/ui/frm_registro.h"

namespace aplicmt::registers::testing {

// Types `texto` into the field (a list's item by what it stores, a radio button by its value)
// and leaves it for the confirm button, so its exit check runs.
inline void preenche(ui::FrmRegistro& f, const std::string& coluna, const QString& texto) {
    QWidget* w = f.editor(coluna);
    ASSERT_TRUE(w) << coluna;
    ASSERT_TRUE(w->isEnabled()) << coluna;
    if (auto* cb = qobject_cast<QComboBox*>(w)) {
        cb->setFocus();
        cb->setCurrentIndex(cb->findData(texto));
        ASSERT_GE(cb->currentIndex(), 0) << coluna;
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        for (auto* rb : g->findChildren<QRadioButton*>())
            if (rb->property("valor").toString() == texto) rb->click();
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        m->setFocus();
        m->selectAll();
        QTest::keyClicks(m, texto);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        e->setCursorPosition(0);
        QTest::keyClicks(e, texto);
    }
    f.btnConfirmar()->setFocus();
}

}  // namespace aplicmt::registers::testing
