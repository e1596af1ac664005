// One QApplication for the widget tests of a test program (offscreen platform under ctest).
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "data/config.h"
#include "data/ui/qt_interaction.h"
#include "tests/support/temp_dir.h"

namespace aplicmt::testing {

inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "aplicmt-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: widgets of static lifetime may outlive the test body.
    static auto* app = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        ui::aplicaFormatoBrasileiro();
        return a;
    }();
    return *app;
}

// Answers the next modal message box with `button`, handing it to `inspect` first.
inline void answerNextBox(QMessageBox::StandardButton button,
                          std::function<void(QMessageBox*)> inspect = {}) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [button, inspect, poll] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (inspect) inspect(box);
            box->button(button)->click();
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// Acts on the next modal dialog of type D as soon as it shows (closing it is up to `act`).
template <class D>
void onNextModal(std::function<void(D&)> act) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            act(*d);
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// Points the program folder at a temporary folder for the length of a test.
struct Home {
    TempDir dir;
    Home() { setProgramFolder(dir.path()); }
    ~Home() { setProgramFolder({}); }
};

}  // namespace aplicmt::testing
