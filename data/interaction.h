// What the engine and the shared functions ask of a front end: message boxes and questions.
// The desktop answers with dialogs; the command line with options or documented defaults.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/envio.h"

namespace aplicmt {

enum class BoxIcon { Information, Warning, Error, Question };

struct MessageBox {
    std::string caption;
    BoxIcon icon = BoxIcon::Information;
    std::string text;  // "\r" is a line break, as the program's texts are written
    bool terminates = false;  // the program ends after this box

    bool operator==(const MessageBox&) const = default;
};

// What a run asks of the editor of the justifications of documents not sent: the output
// folder and the run's own send type and month, which the editor starts on, so that what is
// typed there lands in the folder the run sends.
struct PedidoJustificativa {
    std::string raiz;  // Caminho
    TipoEnvio tipo = TipoEnvio::Mensal;
    int mes = -1;  // 0-11 for a monthly send

    bool operator==(const PedidoJustificativa&) const = default;
};

class Interaction {
public:
    virtual ~Interaction() = default;
    virtual void show(const MessageBox& box) = 0;
    // A yes/no question; true for yes.
    virtual bool ask(const MessageBox& question) = 0;
    // Shows the justification editor and returns once the user closes it; false when this
    // front end has no editor (the run goes on with the file as it is).
    virtual bool editaJustificativa(const PedidoJustificativa& /*pedido*/) { return false; }
};

// Collects what it is shown and answers every question the same way; used by the command
// line and by tests.
class RecordingInteraction : public Interaction {
public:
    explicit RecordingInteraction(bool answer = false) : answer_(answer) {}
    void show(const MessageBox& box) override { shown.push_back(box); }
    bool ask(const MessageBox& question) override {
        asked.push_back(question);
        return answer_;
    }
    // Recorded; `editor`, when set, stands for what the user does in the editor.
    bool editaJustificativa(const PedidoJustificativa& pedido) override {
        justificativas.push_back(pedido);
        if (editor) editor(pedido);
        return static_cast<bool>(editor);
    }
    std::vector<MessageBox> shown;
    std::vector<MessageBox> asked;
    std::vector<PedidoJustificativa> justificativas;
    std::function<void(const PedidoJustificativa&)> editor;

private:
    bool answer_;
};

}  // namespace aplicmt
