// Turns a database error message into the Portuguese boxes the users are shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/interaction.h"

namespace aplicmt {

// What the lock check reads from CADCLI: whether the database is blocked for maintenance, who
// blocked it and why. nullopt when the check could not be made.
struct BloqueioBanco {
    std::string bloqBanco, bloqNome, bloqMsg;
};
using LockReader = std::function<std::optional<BloqueioBanco>()>;

// Reads CADCLI's lock columns on a separate connection to the exercise's database (NORVA.INI
// as the main connection finds it).
std::optional<BloqueioBanco> lerBloqueioBanco();

// The boxes Tratar_Erro shows for `message`, in order. Each keyword test is made on its own,
// so one message may give several boxes; a deadlock box ends the program.
std::vector<MessageBox> Tratar_Erro(const std::string& message,
                                    const LockReader& lockReader = lerBloqueioBanco);

// Shows the boxes through `ui`; true once a message has been shown.
bool Tratar_Erro(const std::string& message, Interaction& ui,
                 const LockReader& lockReader = lerBloqueioBanco);

// A line break followed by `message` from `start` (0-based) up to and including the first
// double quote, or to the end.
std::string Tratar_Erro_RETORNA(const std::string& message, size_t start);

}  // namespace aplicmt
