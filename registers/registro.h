// The register engine: one state machine (browse / edit, Incluir, Alterar, Excluir, Confirmar
// and the closing button) over one table, driven by a description of the register. The forms
// only show what it holds and hand it what the user types.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/firebird.h"
#include "data/interaction.h"
#include "data/trata_erros.h"
#include "registers/consulta.h"

namespace aplicmt::registers {

class Registro;

enum class TipoCampo {
    Texto,
    Numero,
    Data,      // dd/mm/yyyy with the mask "99/99/9999"
    Decimal,   // an amount, decimal comma
    Lista,     // fixed items; the item text is stored
    Marcacao,  // check box: "S" checked, "N" not
    CodigoTI,  // a court code typed, its description beside it, the court-table chooser
    ComboTI,   // a drop-down of a court table: shows the description, stores the code
    Memo,
    Opcoes,    // radio group: one button per item, enabled only in edit mode
};

// The look-up a field opens when its typed value is not found, or from its button.
// `Propria`: the field's own look-up (`Campo::acaoPesquisa`).
enum class TipoPesquisa { Nenhuma, Entidade, Lei, Conselho, Fornecedor, Interna, Receita, Propria };

// What the dialogs of the front end must do for the engine.
// Contrato and Aditivo filter on two columns of their own (code or object, term or description).
enum class TipoEscolha {
    Pesquisa,
    Entidade,
    Conselho,
    Interna,
    Responsavel,
    Orgao,
    Atividade,
    Contrato,
    Aditivo
};
class Escolhas {
  public:
    virtual ~Escolhas() = default;
    // Shows `linhas` in a look-up dialog; the chosen row, or nullopt when cancelled.
    virtual std::optional<packet::RowId> escolhe(TipoEscolha tipo, const std::string& titulo,
                                                 const packet::Table& linhas) = 0;
    // The entity-revenue look-up, which reads its list again as the user types; the chosen
    // CODRE, or nullopt. A front end without it answers as if it was cancelled.
    virtual std::optional<std::string> escolheReceita(fb::Connection& conn) {
        (void)conn;
        return std::nullopt;
    }
    // A file to open, among those `filtro` lets through ("Arquivos PDF|*.PDF"); nullopt when
    // cancelled. A front end without it answers as if it was cancelled.
    virtual std::optional<std::string> escolheArquivo(const std::string& filtro) {
        (void)filtro;
        return std::nullopt;
    }
};

// For engines that open no look-up: every look-up is cancelled.
Escolhas& semEscolhas();

// What leaving a field did.
struct Saida {
    bool manterFoco = false;  // the field keeps the focus (its message has been shown)
};

struct Campo {
    std::string coluna;
    std::string rotulo;
    TipoCampo tipo = TipoCampo::Texto;
    std::vector<std::string> itens;  // Lista, Opcoes
    // What each item stores (Lista, Opcoes); empty: the item's text.
    std::vector<std::string> valores;
    std::string mascara;             // input mask of the editor ("00/0000", "000.000.000-00")
    bool somenteLeitura = false;     // code fields: never enabled by the switch to edit mode
    TipoPesquisa pesquisa = TipoPesquisa::Nenhuma;
    // The court table of CodigoTI / ComboTI (file, code and description columns, chooser).
    std::string arquivoTI, codigoTI, descricaoTI, tituloTI;
    int tamanhoMax = 0;  // characters the editor accepts; 0: the column's width
    // Bespoke check when the focus leaves the field, after the look-up of `pesquisa`.
    std::function<Saida(Registro&)> aoSair;
    bool nomeAoLado = false;  // an entity field shows the entity's name beside it
    // The look-up of `TipoPesquisa::Propria`: true when it wrote a value.
    std::function<bool(Registro&)> acaoPesquisa;
    bool rotuloAoLado = false;  // a text beside the field (a name, a description)
    // ComboTI: items "code - description" with the code as this many digits (0: the
    // description alone), and a first item that stores no code (empty: none).
    int digitosTI = 0;
    std::string itemNenhum;
    // The field is typed in only while this holds (besides the mode); empty: always.
    std::function<bool(const Registro&)> habilitado;
};

// An item of a ComboTI list: its text and the code it stores (empty: none).
struct ItemTI {
    std::string texto, codigo;
};

struct Verificacao {
    std::string campo;     // the field that gets the focus when the check fails
    std::string mensagem;  // empty: the hook showed its own message
    // True when the check fails; empty: the field is empty.
    std::function<bool(Registro&)> falha;
    // The check is made only when this holds; empty: always.
    std::function<bool(Registro&)> quando;
    BoxIcon icone = BoxIcon::Warning;
};

// The messages of a register: they differ in wording, title and icon from form to form.
// A box with an empty text is not shown.
struct Mensagens {
    MessageBox alterarVazio{"Informação", BoxIcon::Information,
                            "Não existem registros para alterar!!!"};
    MessageBox excluirVazio{"Informação", BoxIcon::Information,
                            "Não existem registros para excluir!!!"};
    MessageBox perguntaExcluir{"Atenção", BoxIcon::Question,
                               "Deseja realmente Excluir o Registro?"};
    MessageBox excluido{"Informação", BoxIcon::Information, "Registro Excluído com Sucesso!!!"};
    MessageBox erroExcluir{"Erro", BoxIcon::Error, "Erro ao Excluir o Regitro!!!"};
    MessageBox gravado{"Informação", BoxIcon::Information, "Registro Gravado com Sucesso!!!"};
    MessageBox erroGravar{"Erro", BoxIcon::Error, "Erro ao Gravar o Regitro!!!"};
    std::string tituloVerificacao = "Atenção";
};

// Editors laid out as a table: the fields from `primeiro` on, row by row, one per column,
// under the titles of the columns (and of the parts that group them).
struct Quadro {
    std::string primeiro;  // empty: every editor in one column
    std::vector<std::string> linhas, colunas, partes;
};

struct Descricao {
    std::string codigo;     // item of the manual-entry list ("01.00")
    std::string classe;     // the form's established name ("TFrmLeiManual")
    std::string cabecalho;  // header shown on the form
    std::string tabela;
    std::string sql;  // reading, with its order
    // Columns that address a stored row; empty: all columns of the row as read.
    std::vector<std::string> chave;
    std::vector<std::string> naoGrava;  // columns the form never writes
    std::vector<Campo> campos;
    std::vector<std::string> grade;  // grid columns; empty: all
    std::vector<Verificacao> verificacoes;
    Mensagens mensagens;
    bool temAlterar = true;
    bool temIncluir = true, temExcluir = true;
    bool fecharSempreHabilitado = false;
    std::string legendaFechar = "Fecha&r", legendaCancelar = "Cancela&r",
                legendaConfirmar = "Confirmar";
    bool semDadosSemPasta = false;  // opens without data when there is no court-table folder
    bool navegacaoTeclado = true;   // Enter / arrows move between editors
    std::string focoAlterar;        // first field on Alterar; empty: the first editable one
    std::vector<std::string> bloqueadosAoAlterar;
    std::function<void(Registro&)> aoIncluir;      // defaults of a new row
    std::function<void(Registro&)> aoAlterar;      // fields' availability when a row is altered
    std::function<void(Registro&)> antesDeGravar;  // after the checks, before the row is sent
    // Before the question of Excluir: false refuses the deletion (the hook said why).
    std::function<bool(Registro&)> podeExcluir;
    std::vector<std::string> notas;  // lines of explanation under the editors
    // A bespoke button of the form (the law import): caption and action; enabled in browse
    // mode, or in edit mode when `extraEmEdicao`.
    std::string legendaExtra;
    std::function<void(Registro&)> acaoExtra;
    bool extraEmEdicao = false;
    std::string titulo;                               // the window's caption; empty: the header
    std::map<std::string, std::string> titulosGrade;  // grid titles that differ from the labels
    std::vector<std::string> colunasValor;            // grid columns shown "#,0.00;-#,0.00"
    Quadro quadro;
    // The folder the register reads its court tables from, given the APLIC folder; empty: that
    // folder.
    std::function<std::string(fb::Connection&, const std::string& pathAplic)> pastaTabelas;
};

enum class Modo { Navegacao, Edicao };

// What the form shows enabled, by role.
struct Estado {
    bool incluir = false, alterar = false, excluir = false, confirmar = false, fechar = true;
    bool grade = true, editores = false, extra = false;
    std::string legendaFechar;
};

// One pending change, sent on confirm: an insertion, an update or a deletion with the row's
// values before and after.
struct Alteracao {
    enum Tipo { Inclusao, Edicao, Exclusao } tipo;
    std::vector<Value> antes, depois;
};

// The rows of a working copy changed since its last merge, as updates (values read, values
// now); rows whose values came back to those read are left out.
std::vector<Alteracao> alteracoesDe(const packet::Table& t);

// One register's share of a save that spans several tables.
struct Envio {
    Registro* registro;
    std::vector<Alteracao> alteracoes;
};

class Registro {
  public:
    Registro(const Descricao& d, fb::Connection& conn, Interaction& ui, Escolhas& escolhas,
             std::string pathAplic = {});

    const Descricao& descricao() const { return d_; }
    fb::Connection& conexao() { return conn_; }
    Interaction& ui() { return ui_; }
    Escolhas& escolhas() { return escolhas_; }
    const std::string& pathAplic() const { return pathAplic_; }
    void setLockReader(LockReader r) { lockReader_ = std::move(r); }

    // --- lifecycle
    void abrir();  // browse mode, re-read
    Modo modo() const { return modo_; }
    Estado estado() const;
    bool editavel(const Campo& c) const;  // enabled in the current mode
    // Rule-driven availability in edit mode (a field that does not apply to the row); every
    // field is available again on Incluir and Alterar, before their hooks.
    void habilita(const std::string& coluna, bool sim);
    // Disables and clears (null) a field that does not apply.
    void desligaELimpa(const std::string& coluna);
    bool inserindo() const { return inserindo_; }

    // --- the working copy
    const Consulta& dados() const { return dados_; }
    size_t linhas() const { return dados_.tabela.rowCount(); }
    int atual() const { return atual_; }  // -1: none
    void posiciona(int linha);            // browse mode only
    void reler();
    // Re-reads inside the caller's transaction (a window that reads several tables at once).
    void reler(fb::Transaction& tr);
    // Values bound to the reading's parameters (the rows of one master row).
    void defineParametros(fb::Params p) { parametros_ = std::move(p); }
    const fb::Params& parametros() const { return parametros_; }

    // --- the record in the editors (the current row; in edit mode, the row being edited)
    Value valor(const std::string& coluna) const;
    std::string texto(const std::string& coluna) const;
    void define(const std::string& coluna, Value v);
    bool vazio(const std::string& coluna) const;
    const Campo* campo(const std::string& coluna) const;
    const Coluna* coluna(const std::string& nome) const;
    // The items of a list; a list over a court table reads it (code as two digits, a hyphen
    // and the first 27 characters of the description).
    std::vector<std::string> itens(const Campo& c);
    // The items of a ComboTI list, in the court table's order after the "none" item. An item is
    // found by the code it stores, never by its position.
    std::vector<ItemTI> itensTI(const Campo& c);
    // Texts beside fields (court descriptions, council, supplier names).
    std::string rotulo(const std::string& coluna) const;
    void defineRotulo(const std::string& coluna, std::string texto) {
        rotulos_[coluna] = std::move(texto);
    }

    // --- actions; `foco()` tells the field to focus afterwards
    bool incluir();
    bool alterar();
    bool excluir();
    bool confirmar();
    // Closing button: true when the form is to close (browse mode).
    bool fechar();
    Saida sair(const std::string& coluna);
    bool pesquisar(const std::string& coluna);  // the look-up button beside a field
    const std::string& foco() const { return foco_; }
    void pedeFoco(std::string coluna) { foco_ = std::move(coluna); }

    // --- services for the registers' hooks
    std::vector<fb::Row> consulta(std::string_view sql, const fb::Params& params = {});
    // A court table of the folder, read once per form.
    const packet::Table& tabelaInterna(const std::string& arquivo);
    bool temTabelaInterna(const std::string& arquivo) const;
    // Opens a look-up over a query; the chosen row's values by column, or nullopt.
    std::optional<std::map<std::string, Value>> escolhe(TipoEscolha tipo, const std::string& titulo,
                                                        std::string_view sql,
                                                        const fb::Params& params = {});
    // Sends the changes in one transaction; true when all went in and were committed. A row
    // that the database refuses, or an update or deletion that does not address exactly one
    // stored row, rolls everything back; database errors are shown through Tratar_Erro.
    bool envia(const std::vector<Alteracao>& alteracoes);
    // Several registers' changes in one transaction of the first one's connection, sent in the
    // order given: a rejected row in any of them rolls back all of them.
    static bool envia(const std::vector<Envio>& envios);
    // The working copy's row as values, in column order.
    std::vector<Value> linha(int pos) const;
    // The value the current row had when it was read (what an alteration started from).
    Value valorLido(const std::string& coluna) const;
    void mostra(const MessageBox& box);

  private:
    // Sends the changes inside `tr`; false when an update or deletion did not address exactly
    // one stored row (the caller rolls back).
    bool enviaEm(fb::Transaction& tr, const std::vector<Alteracao>& alteracoes);
    int indice(const std::string& coluna) const;
    // Whether a row read holds every value of a row sent (the values the form left empty and
    // the columns it never writes aside).
    bool mesmaGravacao(const std::vector<Value>& lida, const std::vector<Value>& enviada) const;
    void preencheRotulos();
    bool verifica();
    void paraNavegacao();

    const Descricao& d_;
    fb::Connection& conn_;
    Interaction& ui_;
    Escolhas& escolhas_;
    std::string pathAplic_;
    LockReader lockReader_ = lerBloqueioBanco;
    Consulta dados_;
    Modo modo_ = Modo::Navegacao;
    bool inserindo_ = false;
    int atual_ = -1;
    std::vector<Value> edicao_;  // the row being edited
    std::set<std::string> desligados_;
    fb::Params parametros_;
    std::map<std::string, std::string> rotulos_;
    std::map<std::string, packet::Table> tabelas_;
    std::string foco_;
};

// Emptiness as the forms test it: blanks only; for masked fields (dates, CPF) only blanks and
// the mask's separators.
bool textoVazio(std::string_view texto, bool mascarado);

// The law check of registers that carry LEI_NUMERO and ANOLEI.
Verificacao verificaLei();
// Whether two codes are the same: equal texts, or equal whole numbers ("05" and "5").
bool mesmoCodigo(std::string_view a, std::string_view b);

// The position of the item that stores `codigo` (codes compared as numbers when both are
// whole numbers: "05" is 5); an empty code finds the "none" item. -1 when no item has it.
int posicaoDoCodigo(const std::vector<ItemTI>& itens, std::string_view codigo);

// Required field check.
Verificacao obrigatorio(std::string campo, std::string mensagem);

// The generic search's filter: for an integer column the cell equals the text, for any other
// column the cell contains it. An empty text lets every row through.
std::function<bool(const packet::RowView&)> filtroPesquisa(const packet::Table& t, int coluna,
                                                           std::string texto);

}  // namespace aplicmt::registers
