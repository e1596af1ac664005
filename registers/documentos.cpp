/*
 * Describes three data-entry registers (document-template parameters, miscellaneous documents and
 * contract follow-ups) as Descricao values that the form code interprets. Each builder starts from
 * kit::base, then adds its fields, required-field messages, Verificacao checks and the hooks run
 * on include, on save or on leaving a field. The public accessors build each description once, in
 * a function-local static, and cadastrosDocumentos hands the three out in a fixed order. The
 * remaining functions are the rules those hooks call: the follow-up PDF's name and copy, the
 * tables folder chosen by exercise, and the month-of-competence check.
 */
#include "registers/documentos.h"

#include <algorithm>
#include <filesystem>

#include "data/config.h"
#include "data/errors.h"
#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "registers/pesquisas.h"
#include "registers/cadastros_kit.h"

namespace aplicmt::registers {

namespace {

// A tamanho of 0, the default, leaves tamanhoMax at 0; callers pass the column width where the
// field has one.
Campo campo(std::string coluna, std::string rotulo, TipoCampo tipo = TipoCampo::Texto,
            int tamanho = 0) {
    Campo c = kit::comTipo(std::move(coluna), std::move(rotulo), tipo);
    c.tamanhoMax = tamanho;
    return c;
}

// A drop-down of a court table that shows "code - description" and stores the code.
Campo listaTribunal(std::string coluna, std::string rotulo, std::string arquivo, std::string cod,
                    std::string desc, int digitos) {
    // digitos goes to digitosTI, the width the code takes in the list; the empty braces pass no
    // extra items.
    Campo c = kit::courtCode(std::move(coluna), std::move(rotulo), TipoCampo::ComboTI,
                             std::move(arquivo), std::move(cod), std::move(desc), {});
    c.digitosTI = digitos;
    return c;
}

// Only existing templates are edited here: include and delete are turned off and the title is
// read-only, so CODIGO_TCE is the one value the user changes, and the "Nenhum" item lets it be
// cleared.
Descricao paramDocumento() {
    Descricao d = kit::comCodigo(kit::base("15.01", "TFrmParamDocumento",
                                           "Parametrização dos Documentos para Licitação",
                                           "MODELO_RTF", "CODIGO"));
    Campo titulo = campo("TITULO", "Descrição do Documento");
    titulo.somenteLeitura = true;
    Campo tce = listaTribunal("CODIGO_TCE", "Código de Documento do TCE",
                              "PROC_LICIT_TIPO_DOCUMENTO.XML", "PLICTDOC_CODIGO",
                              "PLICTDOC_DESCRICAO", 2);
    tce.itemNenhum = "00 - Nenhum (Deixar vazio)";
    kit::campos(d, {titulo, tce});
    d.temIncluir = d.temExcluir = false;
    return d;
}

// The values of the TIPO list; TEMPESTIVO is also the exact text tempestivo() compares against, so
// changing it here alone would leave DATA_TEMP always disabled.
const std::vector<std::string> kTiposGerados = {"ORCAMENTO", "CARGA INICIAL", "MENSAL",
                                                "TEMPESTIVO"};

// DATA_TEMP is enabled only while TIPO is exactly "TEMPESTIVO"; the comparison is case- and
// space-sensitive.
bool tempestivo(const Registro& r) {
    return r.texto("TIPO") == "TEMPESTIVO";
}

Descricao documentosDiversos() {
    Descricao d = kit::comCodigo(kit::base("15.03", "TFrmDocumentosDiversos",
                                           "Documentos Diversos", "TCEMT_DOCDIVERSOS"));
    Campo tipo = campo("TIPO", "Tipo Gerado", TipoCampo::Lista);
    tipo.itens = kTiposGerados;
    Campo dataTemp = campo("DATA_TEMP", "Data do Tempestivo", TipoCampo::Data);
    dataTemp.habilitado = tempestivo;
    Campo exercicio = campo("DD_EXERCICIO", "Exercicio", TipoCampo::Numero, 4);
    // The month the runs compare as text: digits only, kept as the month's number.
    Campo mes = campo("MES", "Mes", TipoCampo::Numero, 2);
    Campo dataPub = campo("DDP_DATAPUBLICACAO", "Data da Publicação");
    dataPub.mascara = "00/00/0000";
    kit::campos(d, {tipo,
                dataTemp,
                campo("DD_NUMERO", "Nº Sequencial do Documento", TipoCampo::Texto, 16),
                exercicio,
                mes,
                campo("DD_MESCOMPETENCIA", "Mes Competência", TipoCampo::Numero, 2),
                listaTribunal("TDD_CODIGO", "Tipo de Documento", "TIPO_DOCUMENTO_DIVERSO.XML",
                              "TDD_CODIGO", "TDD_DESCRICAO", 3),
                campo("DD_NOMEARQPDF", "Nome do Arquivo PDF", TipoCampo::Texto, 19),
                listaTribunal("LCPUBL_CODIGO", "Tipo de Local de Publicação",
                              "LOCAL_PUBLICACAO.XML", "LCPUBL_CODIGO", "LCPUBL_DESCRICAO", 1),
                campo("DDP_LOCALPUBLICACAO", "Local da Publicação", TipoCampo::Texto, 255),
                dataPub,
                campo("DDP_NOMEARQPDF", "Nome do Arquivo PDF da Publicação", TipoCampo::Texto,
                      20)});
    // TIPO can be chosen when a row is included but not changed afterwards.
    d.bloqueadosAoAlterar = {"TIPO"};
    kit::obrigatorios(
        d, {{"DD_NOMEARQPDF", "Campo \"Nome do Arquivo PDF\" Obrigatório!!!"},
            {"DD_NUMERO", "Campo \"Nº Sequencial do Documento\" Obrigatório!!!"},
            {"TDD_CODIGO", "Campo \"Tipo de Documento\" Obrigatório!!!"},
            {"LCPUBL_CODIGO", "Campo \"Tipo de Documento de Publicação\" Obrigatório!!!"},
            {"DD_EXERCICIO", "Campo \"Exercicio\" Obrigatório!!!"},
            {"MES", "Campo \"Mes\" Obrigatório!!!"},
            {"DD_MESCOMPETENCIA", "Campo \"Mes Competência\" Obrigatório!!!"}});
    Verificacao competencia;
    competencia.campo = "DD_MESCOMPETENCIA";
    // Returning true marks the check failed; the message is shown here because mensagemCompetencia
    // supplies its text. Example: TDD_CODIGO 107 with "7" fails, 107 with "6" passes, and a type
    // that has no rule always passes.
    competencia.falha = [](Registro& r) {
        const auto m = mensagemCompetencia(r.valor("TDD_CODIGO").asInt(),
                                           r.texto("DD_MESCOMPETENCIA"));
        if (m) r.mostra({r.descricao().mensagens.tituloVerificacao, BoxIcon::Warning, *m});
        return m.has_value();
    };
    d.verificacoes.push_back(competencia);
    // The next CODIGO is the table's maximum plus one; on an empty table Max returns null, or no
    // row comes back, and the first code is 1.
    d.aoIncluir = [](Registro& r) {
        r.mostra({"Informação", BoxIcon::Information,
                  "==> ATENÇÃO\r\rA inserção destes registros são feitas automaticamente pelo "
                  "gerador.\r\rPara inclusões manuais faça-o com cautela, pois este lançamento "
                  "poderá gerar inconsistência na validação."});
        const auto rows = r.consulta("Select Max(Codigo) as Codigo from TCEMT_DOCDIVERSOS ");
        const Value m = rows.empty() ? Value() : rows[0][0];
        r.define("CODIGO", Value(m.isNull() ? int64_t{1} : m.asInt() + 1));
    };
    // Leading zeros and stray characters go before saving: "03" and " 3" are both stored as "3". A
    // month with no digits is left as typed.
    d.antesDeGravar = [](Registro& r) {
        const std::string digitos = OnlyDigit(r.texto("MES"));
        if (!digitos.empty()) r.define("MES", Value(std::to_string(std::stoi(digitos))));
    };
    // The exercise comes from MEXER of cadcli; when it is null the application folder is used as
    // is, otherwise pastaTabelasDocumentos picks the folder by that year.
    d.pastaTabelas = [](fb::Connection& conn, const std::string& pathAplic) {
        const auto rows = conn.query("select MEXER from cadcli");
        const Value ano = rows.empty() ? Value() : rows[0][0];
        return ano.isNull() ? pathAplic : pastaTabelasDocumentos(pathAplic, ano.asInt());
    };
    return d;
}

// The follow-up's date as typed; nullopt when it has no digits or is not a date.
std::optional<Date> dataAcompanhamento(const Registro& r) {
    // A null value, or one without digits such as an empty mask, counts as no date, and so does a
    // value whose conversion throws.
    const Value v = r.valor("DTLAN");
    if (v.isNull() || OnlyDigit(v.asString()).empty()) return std::nullopt;
    try {
        return v.asDate();
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

Descricao acompanhaContrato() {
    Descricao d = kit::base("15.04", "TFrmAcompanhaContrato", "Acompanhamento de Contrato",
                            "CONTRATOSACOMPANHAMENTO");
    Campo contrato = campo("CONTRATO", "Contrato", TipoCampo::Texto, 7);
    contrato.pesquisa = TipoPesquisa::Propria;
    contrato.acaoPesquisa = [](Registro& r) { return pesquisaContrato(r, "CONTRATO"); };
    contrato.aoSair = [](Registro& r) {
        return confereAoSair(r, "CONTRATO", "select codigo from CONTRATOS where CODIGO = ?",
                             Value(AllTrim(r.texto("CONTRATO"))));
    };
    Campo termo = campo("TERMO", "Aditivo Contrato", TipoCampo::Texto, 8);
    termo.pesquisa = TipoPesquisa::Propria;
    termo.acaoPesquisa = [](Registro& r) {
        return pesquisaAditivo(r, "TERMO", AllTrim(r.texto("CONTRATO")));
    };
    // The contract itself (no amendment): "00000/" and the contract's year.
    termo.aoSair = [](Registro& r) -> Saida {
        // Example: contract "0012/21" with TERMO left empty gives "00000/21"; a typed TERMO is
        // kept, and nothing is set while the contract is empty.
        if (r.vazio("TERMO") && !r.vazio("CONTRATO"))
            r.define("TERMO", Value("00000/" + Right(AllTrim(r.texto("CONTRATO")), 2)));
        return {};
    };
    Campo pdf = campo("ARQPDF", "Nome Arquivo PDF", TipoCampo::Texto, 22);
    pdf.pesquisa = TipoPesquisa::Propria;
    pdf.acaoPesquisa = [](Registro& r) {
        // The PDFs go to the NOTAS subfolder of the folder CaminhoDB("D") returns.
        return copiaPdfAcompanhamento(r, std::filesystem::path(CaminhoDB("D")) / "NOTAS");
    };
    kit::campos(d, {contrato, termo, campo("DTLAN", "Data do Acompanh.", TipoCampo::Data), pdf});
    kit::obrigatorios(d, {{"CONTRATO", "Campo Contrato Obrigatório!!!"},
                          {"TERMO", "Campo Aditivo do Contrato Obrigatório!!!"},
                          {"ARQPDF", "Campo Nome do Arquivo PDF Obrigatório!!!"}});
    // The PDF is opened from NOTAS by this name: a bare name, nothing that leaves the folder.
    Verificacao nome;
    nome.campo = "ARQPDF";
    nome.mensagem = "Nome do Arquivo PDF inválido: informe somente o nome do arquivo!!!";
    nome.falha = [](Registro& r) {
        const std::string n = AllTrim(r.texto("ARQPDF"));
        // A backslash anywhere also fails, whatever isBareName decides.
        return !packet::isBareName(n) || n.find('\\') != std::string::npos;
    };
    d.verificacoes.push_back(nome);
    Verificacao data;
    data.campo = "DTLAN";
    // Shows its own message and returns true when DTLAN is empty; a filled date passes with no
    // further check here.
    data.falha = [](Registro& r) {
        if (!r.vazio("DTLAN")) return false;
        r.mostra({"Atenção", BoxIcon::Warning, "Campo Data do Acompanhamento Obrigatório!"});
        return true;
    };
    d.verificacoes.push_back(data);
    // obrigatorio supplies the field and message; the check itself is replaced by a lookup of the
    // trimmed code, which fails when CONTRATOS has no such row.
    Verificacao existe = obrigatorio("CONTRATO", "Código do Contrato não existem no cadastro!!!");
    existe.falha = [](Registro& r) {
        return r.consulta("Select codigo from CONTRATOS where CODIGO = ?",
                          {Value(AllTrim(r.texto("CONTRATO")))})
            .empty();
    };
    d.verificacoes.push_back(existe);
    return d;
}

}  // namespace

// The same month and the same contract characters always give the same name, which is why
// copiaPdfAcompanhamento checks whether another follow-up already uses it.
std::string nomePdfAcompanhamento(std::string_view contrato, const Date& data) {
    return "CONTAC_" + IntZero(4, data.year) + IntZero(2, data.month) + "_" +
           StrZero(4, contrato) + ".PDF";
}

bool copiaPdfAcompanhamento(Registro& r, const std::filesystem::path& notas) {
    namespace fs = std::filesystem;
    // The file is asked for before the contract and date are checked, so the user may pick one and
    // only then be told a field is missing; a cancelled choice returns false with no message.
    const auto origem = r.escolhas().escolheArquivo("Arquivos PDF|*.PDF");
    if (!origem) return false;
    if (r.vazio("CONTRATO")) {
        r.mostra({"Atenção", BoxIcon::Warning,
                  "Necessário informar o Numero do Contrato primeiramente."});
        return false;
    }
    // The date must convert: a partly typed date stops here with the same message as an empty one.
    const auto data = dataAcompanhamento(r);
    if (!data) {
        r.mostra({"Atenção", BoxIcon::Warning,
                  "Necessário informar a Data do Acompanhamento primeiramente."});
        return false;
    }
    const std::string nome = nomePdfAcompanhamento(AllTrim(r.texto("CONTRATO")), *data);
    const fs::path destino = notas / nome;
    std::error_code ec;
    if (fs::exists(destino, ec)) {
        // Four digits of the contract and the month name the file: another follow-up may have
        // the same name, and its PDF must not be replaced by this one.
        const bool novo = r.inserindo();
        // Every follow-up that already names this file is checked; a file on disk that no row
        // names is copied over.
        for (const auto& row : r.consulta(
                 "SELECT CONTRATO, TERMO, DTLAN FROM CONTRATOSACOMPANHAMENTO WHERE ARQPDF = ?",
                 {Value(nome)})) {
            // The row being edited is recognised by the values it was read with (valorLido), so
            // changing CONTRATO, TERMO or DTLAN in the form still lets it keep its own file; while
            // inserting, no existing row counts as this one.
            const bool esta = !novo && AllTrim(row[0].asString()) ==
                                           AllTrim(r.valorLido("CONTRATO").asString()) &&
                              AllTrim(row[1].asString()) ==
                                  AllTrim(r.valorLido("TERMO").asString()) &&
                              row[2] == r.valorLido("DTLAN");
            if (esta) continue;
            r.mostra({"Atenção", BoxIcon::Warning,
                      "O arquivo " + nome + " já pertence ao acompanhamento do Contrato " +
                          AllTrim(row[0].asString()) + ", Aditivo " + AllTrim(row[1].asString()) +
                          ".\rNenhum arquivo foi copiado."});
            return false;
        }
    }
    // A failure to create the folder is not reported here; the copy below then fails and that
    // failure is reported.
    fs::create_directories(notas, ec);
    if (!CopiandoArquivo(*origem, destino, false)) {
        r.mostra({"Erro", BoxIcon::Error, "Não foi possível copiar o arquivo para " +
                                              destino.string()});
        return false;
    }
    // ARQPDF is set only after the copy succeeded; every earlier return leaves the field as it
    // was.
    r.define("ARQPDF", Value(nome));
    return true;
}

const Descricao& descricaoAcompanhaContrato() {
    // Built on the first call and kept for the program's life; the language makes this
    // initialisation run once even when first calls overlap.
    static const Descricao d = acompanhaContrato();
    return d;
}

const Descricao& descricaoParamDocumento() {
    static const Descricao d = paramDocumento();
    return d;
}

const Descricao& descricaoDocumentosDiversos() {
    static const Descricao d = documentosDiversos();
    return d;
}

// This is the order of the manual-entry list: parameters, miscellaneous documents, contract
// follow-up.
const std::vector<const Descricao*>& cadastrosDocumentos() {
    static const std::vector<const Descricao*> todos = {
        &descricaoParamDocumento(), &descricaoDocumentosDiversos(), &descricaoAcompanhaContrato()};
    return todos;
}

// Exercises after 2012 use pathAplic itself. Example with 2011 and "/aplic/2011/": the trailing
// separator leaves an empty filename, so p becomes "/aplic/2011", its parent is "/aplic", and the
// result is "/aplic/2012/" with a trailing separator.
std::string pastaTabelasDocumentos(const std::string& pathAplic, int exercicio) {
    if (exercicio > 2012) return pathAplic;
    std::filesystem::path p(pathAplic);
    if (!p.has_filename()) p = p.parent_path();  // the trailing separator
    return (p.parent_path() / std::to_string(exercicio + 1) / "").string();
}

// Only the first rule that lists the type is applied; a type in no rule returns nullopt whatever
// the month.
std::optional<std::string> mensagemCompetencia(int64_t tipoDocumento, std::string_view mes) {
    struct Regra {
        std::vector<int64_t> tipos;
        int64_t ultimo;  // the months allowed are 1 to this
        const char* mensagem;
    };
    static const Regra regras[] = {
        {{107},
         6,
         "Para Tipo de Documento \"RREO\" informar no campo \"Mês Competência\" somente "
         "Bimestres (1,2,3,4,5 ou 6)."},
        {{108, 124},
         3,
         "Para Tipo de Documento \"RGF\" informar no campo \"Mês Competência\" somente "
         "Quadrimestres (1,2 ou 3)."},
        {{109},
         3,
         "Para Tipo de Documento \"Audiência Pública\" informar no campo \"Mês Competência\" "
         "somente Quadrimestres (1,2 ou 3)."}};
    for (const Regra& r : regras) {
        if (std::find(r.tipos.begin(), r.tipos.end(), tipoDocumento) == r.tipos.end()) continue;
        // The number typed, as a whole number: "01" is the first period, "1,2" none.
        const std::string t = AllTrim(mes);
        const auto n = Decimal::parse(t);
        // Example for type 108: "02" parses to 2 with scale 0 and is all digits, so it passes;
        // "2.0" has a scale, "4" is above 3 and "0" below 1, and each returns the rule's message.
        if (n && n->scale == 0 && OnlyDigit(t) == t && n->units >= 1 && n->units <= r.ultimo)
            return std::nullopt;
        return std::string(r.mensagem);
    }
    return std::nullopt;
}

}  // namespace aplicmt::registers
