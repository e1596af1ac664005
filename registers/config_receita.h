// The revenue code mapping without its widgets: the court's deduction code of each budgeted
// deduction (RECORC_DEDUCOES.COD_TCE), the court code sent in place of a revenue code the court
// does not accept (RECTAB.CODRE_ORIGEM) and the posting each cancellation cancels
// (RECEIT.NLANC_ANULA); the court-revenue chooser's list and the entity-revenue look-up.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/firebird.h"
#include "data/interaction.h"
#include "data/trata_erros.h"
#include "registers/consulta.h"
#include "registers/registro.h"

namespace aplicmt::registers {

// The window's three pages, in the order they are shown.
enum class PaginaReceita { Deducoes = 0, Todas = 1, Anulacao = 2 };

class ConfigReceita {
  public:
    ConfigReceita(fb::Connection& conn, Interaction& ui);
    ConfigReceita(const ConfigReceita&) = delete;
    ConfigReceita& operator=(const ConfigReceita&) = delete;
    ~ConfigReceita();

    void setLockReader(LockReader r);

    // Reads the cancellations and every revenue code, then the deduction class (that of the
    // first deduction by revenue code) and the deductions. False when no deduction has a class:
    // "Receitas de Dedução não configurada no Orçamento." has been shown and the window closes.
    bool abrir();
    // The statements the opening runs, in order: what the database alone costs to open.
    static std::vector<std::string> consultasAbertura();
    // The two-character deduction class ("95").
    const std::string& receitas() const { return receitas_; }
    // "  Configurar Rúbricas de Receitas de Dedução (95xx)".
    std::string tituloDeducoes() const;

    // The page's working copy, with the changes not yet sent.
    const packet::Table& tabela(PaginaReceita p) const;
    // Its rows in the order shown.
    const std::vector<packet::RowId>& linhas(PaginaReceita p) const;
    // A click on a column title: "Deduções" always ascending; the other pages ascending, then
    // alternating. Columns the page does not read (the descriptions) leave the order alone.
    void ordena(PaginaReceita p, const std::string& campo);
    // The description of an entity revenue code; empty when the code is unknown.
    std::string descricao(const std::string& codre) const;

    // F3 on "Deduções" and "Todas as Receitas": the chooser's base filter (the prefix of the
    // codes it lists; empty for all) and its first search text, from the row's CODRE.
    static std::string prefixoBase(PaginaReceita p);
    std::string textoPesquisa(PaginaReceita p, packet::RowId id) const;
    // Writes a chosen court code in the entity form (9999.99.99.99) into the row's code.
    bool defineCodigo(PaginaReceita p, packet::RowId id, std::string_view codigoTCE);
    // DELETE: clears a code that is not blank; false (nothing changes) when it is.
    bool apagaCodigo(PaginaReceita p, packet::RowId id);
    // "Receitas de Anulação e Desconto": the cancelled posting typed; empty text clears it. A
    // text that is not a whole number is refused with a message.
    bool defineAnulada(packet::RowId id, const std::string& texto);

    bool pendente() const;
    // Sends the three pages' changes in one transaction ("Todas as Receitas", "Deduções",
    // "Receitas de Anulação e Desconto"); all or nothing. A rejected save leaves every change
    // pending. Shows the outcome.
    bool confirmar();
    // Fechar / the close box: the changes not yet sent are dropped.
    void descarta();

  private:
    struct Pagina;
    Pagina& pagina(PaginaReceita p);
    const Pagina& pagina(PaginaReceita p) const;
    static const char* colunaCodigo(PaginaReceita p);

    fb::Connection& conn_;
    Interaction& ui_;
    std::string receitas_;
    std::map<std::string, std::string> descricoes_;
    std::array<std::unique_ptr<Pagina>, 3> paginas_;
};

// The court's table of revenue codes (ESPECIFICACAO_RECEITA) as the chooser lists it: read once from the APLIC folder
// (the file name matched without case), ordered by code.
class ReceitasTCE {
  public:
    explicit ReceitasTCE(const std::string& pathAplic);
    const packet::Table& tabela() const { return tabela_; }

    // The rows a search text lists: the code or the description contains it (case ignored),
    // within the codes that begin with `prefixoBase`. An empty text lists the whole table.
    std::function<bool(const packet::RowView&)> filtro(const std::string& texto,
                                                       const std::string& prefixoBase) const;
    // Only a row with an account type (an analytic code) may be chosen.
    bool analitica(packet::RowId id) const;
    std::string codigo(packet::RowId id) const;

  private:
    packet::Table tabela_;
    std::vector<std::string> codigos_, descricoes_;  // upper case, by RowId
};

// The entity revenue codes of the court's analytic revenue accounts (class 4), ordered by
// code; with a search text, those whose code or description contains it (case-sensitive).
Consulta consultaReceitas(fb::Connection& conn, const std::string& texto);

}  // namespace aplicmt::registers
