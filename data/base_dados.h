// The main data module: the connection to the accounting database of the exercise
// (`Conexao`), the chart-of-accounts connection (`plano`) and the two statement runners.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "data/firebird.h"
#include "data/interaction.h"

namespace aplicmt {

// The oldest structure version (VERSAO.NROSCRIPT) the program works with.
constexpr int64_t kVersaoEstruturaMinima = 7401;

class BaseDados {
public:
    BaseDados(fb::ConnectParams conexao, fb::ConnectParams plano);
    // With the parameters NORVA.INI gives.
    static std::unique_ptr<BaseDados> fromConfig();

    // The main connection, opened on first use and reopened (in the same object) when it was
    // lost; the reference stays valid for the life of the data module.
    fb::Connection& Conexao();
    bool conectado() const;
    // Opens `plano`; it is opened and closed around each use.
    std::unique_ptr<fb::Connection> abrePlano() const;
    const fb::ConnectParams& conexaoParams() const { return conexao_; }

    // Runs one statement in its own transaction; false on any error, which is otherwise
    // ignored.
    bool ExecutaSQL(std::string_view sql, const fb::Params& params = {});
    // The same, but an error is reported through `ui` with the fixed message.
    bool ExecSQL(std::string_view sql, const fb::Params& params, Interaction& ui);

private:
    fb::ConnectParams conexao_;
    fb::ConnectParams plano_;
    std::unique_ptr<fb::Connection> conn_;
};

}  // namespace aplicmt
