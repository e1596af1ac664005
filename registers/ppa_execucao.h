// The multi-year-plan execution percentages: PPAExecucao.XML of the accounting data folder,
// one row per entity, function, subfunction, programme, action, exercise and four-month
// period. The rows of a period are computed from the plan the first time it is chosen; the
// user then types the two percentages, and every confirm rewrites the whole file at once.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/firebird.h"
#include "data/interaction.h"
#include "data/packet/table.h"
#include "registers/registro.h"

namespace aplicmt::registers {

// The columns of the file, in order.
const std::vector<packet::Field>& camposPpaExecucao();
// "04 - ABRIL", "08 - AGOSTO", "12 - DEZEMBRO".
const std::vector<std::string>& periodosPpa();

// A row of the plan for a period: the amounts of the plan's year that the exercise is.
struct LinhaPpa {
    int64_t empresa;
    std::string funcao, subfuncao, programa, projativ;
    double valor, meta;
};
// The plan's actions of `entidade` in force at `referencia`, grouped as the file keeps them;
// the amount and the goal are those of the plan's year `exercicio` is (first to fourth), and 0
// for what is not a new action ('NV') or an exercise outside the plan.
std::vector<LinhaPpa> calculaPpa(fb::Connection& conn, int64_t entidade, int exercicio,
                                 const Date& referencia);

class PpaExecucao {
  public:
    // Reads the file, writing it empty first when it is missing.
    PpaExecucao(fb::Connection& conn, Interaction& ui, std::filesystem::path arquivo);

    // A period chosen (index in periodosPpa()): without an entity "Escolha a Entidade!"; with
    // `refazer`, after its question, the whole file (every entity and period) is emptied. The
    // period's rows are computed when the entity has none yet.
    bool escolhePeriodo(std::optional<int64_t> entidade, int periodo, bool refazer);
    // The rows of the entity and period chosen, in the file's order.
    const std::vector<packet::RowId>& linhas() const { return filtradas_; }
    const packet::Table& dados() const { return dados_; }
    const std::filesystem::path& arquivo() const { return arquivo_; }

    Modo modo() const { return modo_; }
    bool alterar(int linha);
    // Typed in the row being edited (the two percentages).
    bool define(const std::string& coluna, const Value& v);
    // The row posted and the whole file written; "Gravação efetuada com Sucesso!".
    bool confirmar();
    // Closing button: true when the form is to close; in edit mode the pending row is dropped.
    bool fechar();

  private:
    bool grava(const packet::Table& t);
    void filtra();

    fb::Connection& conn_;
    Interaction& ui_;
    std::filesystem::path arquivo_;
    packet::Table dados_;
    std::vector<packet::RowId> filtradas_;
    std::optional<int64_t> entidade_;
    std::string competencia_;
    Modo modo_ = Modo::Navegacao;
    int editada_ = -1;
    packet::Table original_;  // the rows before the edit, restored on cancel
};

}  // namespace aplicmt::registers
