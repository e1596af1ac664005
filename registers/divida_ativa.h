// Active debt (tax and non-tax): one window over three registers, the inscriptions and, for the
// current inscription, its write-offs and executions. Only one section edits at a time; the
// other two are locked until it is saved or the whole window cancels.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "registers/registro.h"

namespace aplicmt::registers {

enum class Secao { Inscricao, Baixa, Execucao };

struct DescricoesDivida {
    std::string codigo, classe, cabecalho;
    bool tributaria = true;
    Descricao inscricao, baixa, execucao;
};

const DescricoesDivida& dividaAtivaTributaria();
const DescricoesDivida& dividaAtivaNaoTributaria();
// The active-debt window of a list item ("09.01"); nullptr for any other item.
const DescricoesDivida* dividaAtivaDoItem(std::string_view codigo);

class DividaAtiva {
  public:
    DividaAtiva(const DescricoesDivida& d, fb::Connection& conn, Interaction& ui,
                Escolhas& escolhas, std::string pathAplic = {});

    const DescricoesDivida& descricoes() const { return d_; }
    Registro& secao(Secao s);
    // The section being edited, if any.
    std::optional<Secao> emEdicao() const;
    // Another section is being edited: this one is locked.
    bool bloqueada(Secao s) const;

    void abrir();
    bool incluir(Secao s);
    bool alterar(Secao s);
    bool excluir(Secao s);
    // The section's checks and save; a write-off or execution first needs its inscription
    // and takes its code.
    bool gravar(Secao s);
    // Closing button: in edit mode it cancels every section and reads all three again
    // (false); otherwise true, the window closes.
    bool fechar();
    std::string legendaFechar() const;
    // The details follow the current inscription: read again when it changed.
    void sincroniza();
    // Whether a failed check asked for the inscription's Incluir to be focused.
    bool focoIncluirInscricao() const { return focoIncluir_; }

  private:
    void releDetalhes();
    bool inscricaoPreenchida();

    const DescricoesDivida& d_;
    std::unique_ptr<Registro> inscricao_, baixa_, execucao_;
    Value codigoLido_;  // the inscription whose details are shown
    bool detalhesLidos_ = false;
    bool focoIncluir_ = false;
};

}  // namespace aplicmt::registers
