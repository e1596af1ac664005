// What the engine and the shared functions ask of a front end: message boxes and questions.
// The desktop answers with dialogs; the command line with options or documented defaults.
#pragma once

#include <string>
#include <vector>

namespace aplicmt {

enum class BoxIcon { Information, Warning, Error, Question };

struct MessageBox {
    std::string caption;
    BoxIcon icon = BoxIcon::Information;
    std::string text;  // "\r" is a line break, as the program's texts are written
    bool terminates = false;  // the program ends after this box

    bool operator==(const MessageBox&) const = default;
};

class Interaction {
public:
    virtual ~Interaction() = default;
    virtual void show(const MessageBox& box) = 0;
    // A yes/no question; true for yes.
    virtual bool ask(const MessageBox& question) = 0;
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
    std::vector<MessageBox> shown;
    std::vector<MessageBox> asked;

private:
    bool answer_;
};

}  // namespace aplicmt
