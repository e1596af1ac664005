// The settings windows without their widgets: general settings (PARAM_TCEMT.XML and the export
// options of the client record), entities, organ types, budget-unit laws and the read-only
// list of appropriation amendments.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/firebird.h"
#include "data/interaction.h"
#include "data/trata_erros.h"
#include "registers/consulta.h"
#include "registers/registro.h"

namespace aplicmt::registers {

// ---------------------------------------------------------------- general settings

struct ItemOpcao {
    std::string texto, valor;
};

// One radio group of the general settings: a one-character column of CADCLI.
struct OpcaoGeral {
    std::string coluna, titulo;
    std::array<ItemOpcao, 2> itens;
};

// Level of detail, bank account, procurement number: the order in which they are saved.
const std::vector<OpcaoGeral>& opcoesGerais();

struct ConfigGeral {
    std::string localAplic;
    // The item chosen in each group of opcoesGerais(); nullopt: none (any other stored value).
    std::vector<std::optional<int>> selecao;
};

// What the window shows when it opens: LOCAL_APLIC of PARAM_TCEMT.XML in the program folder
// (empty without the file; a packet that cannot be read is reported) and the client record's
// options.
ConfigGeral lerConfigGeral(fb::Connection& conn, Interaction& ui);

// Confirmar: PARAM_TCEMT.XML replaced atomically with the folder as typed, and the options of
// the groups that have a selection written to CADCLI in one transaction. Either both are saved
// and "Alteração efetuada com Sucesso!!!" is shown, or the failure is shown and false returned.
bool gravarConfigGeral(const ConfigGeral& c, fb::Connection& conn, Interaction& ui,
                       const LockReader& lockReader = lerBloqueioBanco);

// ---------------------------------------------------------------- entities

// TABEMPRESA: "Dados Entidade" and the five responsible persons, for the register engine
// (Alterar / Confirmar / Fechar only; every column read is written back as it was).
const Descricao& descricaoEntidade();

// One tab of the entity window: its caption and the columns it shows, in order.
struct AbaEntidade {
    std::string titulo;
    std::vector<std::string> colunas;
};
const std::vector<AbaEntidade>& abasEntidade();

// ---------------------------------------------------------------- organ types and unit laws

// A window that edits a column of a list in place and sends every changed row on Confirmar.
struct DescricaoGrade {
    std::string classe, cabecalho;
    std::string tabela, sql;
    std::vector<std::string> editaveis;
    MessageBox erro, sucesso;
    // True when an organ stored in several rows is updated as a whole.
    bool porOrgao = false;
    // Columns that address a row sent; empty: every column as read.
    std::vector<std::string> chave;
    // Columns never written back.
    std::vector<std::string> naoGrava;
};

const DescricaoGrade& descricaoTipoOrgao();
const DescricaoGrade& descricaoUnidOrc();

class EdicaoGrade {
  public:
    EdicaoGrade(const DescricaoGrade& d, fb::Connection& conn, Interaction& ui);
    // The engine inside refers to this object's reading description.
    EdicaoGrade(const EdicaoGrade&) = delete;
    EdicaoGrade& operator=(const EdicaoGrade&) = delete;

    const DescricaoGrade& descricao() const { return d_; }
    void setLockReader(LockReader r);

    // Browse mode, the list re-read.
    void abrir();
    Modo modo() const { return modo_; }
    // The list with the changes not yet sent.
    const packet::Table& tabela() const { return tabela_; }
    const std::vector<Coluna>& colunas() const { return registro_.dados().colunas; }
    bool editavel(const std::string& coluna) const;
    int atual() const { return atual_; }
    void posiciona(int linha);

    // Alterar: "Não existem registros para alterar!!!" on an empty list, else edit mode.
    bool alterar();
    // A cell typed in edit mode; a value that does not suit the column is refused with a
    // message.
    bool define(int linha, const std::string& coluna, const Value& v);
    bool pendente() const { return tabela_.hasChanges(); }
    // Sends every changed row in one transaction: all or nothing. Success: browse mode and the
    // window's message; failure: its error message, edit mode and the changes still pending.
    bool confirmar();
    // Closing button: true when the window is to close; in edit mode the changes are dropped.
    bool fechar();

  private:
    bool enviaPorOrgao(const std::vector<Alteracao>& alteracoes);

    const DescricaoGrade& d_;
    fb::Connection& conn_;
    Interaction& ui_;
    LockReader lockReader_ = lerBloqueioBanco;
    Descricao leitura_;
    Registro registro_;  // reads the list and sends the rows addressed by the values read
    packet::Table tabela_;
    Modo modo_ = Modo::Navegacao;
    int atual_ = -1;
};

// F3 in the organ-type grid (edit mode only): the chooser "T.I. TIPO DE ORGÃO" over the
// folder's TIPO_ORGAO.XML; OK puts the chosen TORG_CODIGO into the current row.
bool escolheTipoOrgao(EdicaoGrade& g, const std::string& pathAplic, Escolhas& escolhas);

// ---------------------------------------------------------------- appropriation amendments

// The vocabulary of the amendment and resource types.
const std::vector<std::string>& tiposAlteracao();
const std::vector<std::string>& tiposRecurso();
// "01 - JANEIRO" ... "12 - DEZEMBRO".
const std::vector<std::string>& mesesDotacao();

struct ColunaDotacao {
    std::string coluna, titulo;
    bool valor = false;  // shown "#,0.00;-#,0.00"
};
const std::vector<ColunaDotacao>& colunasDotacao();

// The entity items ("0001 - PREFEITURA") and the selections of TCEMSPARAM.INI (section TCEMS,
// COMBOTIPOENT and COMBOMES, 0 when missing; an index outside the list selects nothing).
struct FiltroDotacao {
    std::vector<std::string> entidades;
    std::vector<int64_t> codigos;  // the entity of each item
    int entidade = -1, mes = -1;
};
FiltroDotacao lerFiltroDotacao(fb::Connection& conn, const std::string& pastaDados);

// The amendments of the exercise, of the selected entity and month when they are selected.
Consulta abreDotacoes(fb::Connection& conn, const FiltroDotacao& f);

// An amount as the appropriation grid shows it: thousands separated, two decimals.
std::string formataValor(const Value& v);

}  // namespace aplicmt::registers
