/*
 * Turns a run's settings and rows into the APLIC files: ArquivoXML begins a file, appends one
 * record per `add` into the layout dataset and hands it to Fecha_arq in `fecha`. Around it sit the
 * value formatters (D, V, I), the checks of the period settings (Ano, Mes, DTemp) that throw
 * ConfigError on bad text, and the date ranges that queries bind as parameters. The code-shaping
 * helpers (larguraCodigo, unidade3, codigoResumido) give every file the same zero-padded
 * classification codes.
 */
#include "export/accounting/exportador.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>
#include <filesystem>
#include <system_error>
#include <vector>

#include "data/errors.h"
#include "data/funcoes.h"
#include "data/packet/file_lookup.h"
#include "data/packet/utf8.h"

namespace aplicmt::accounting {

namespace {

// Accepts only a whole text of digits (an optional "-" allowed by from_chars): "05" gives 5, while
// "", "5a" or " 5" throw ConfigError naming the setting `nome`.
int numero(std::string_view nome, std::string_view texto) {
    int v = 0;
    auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    if (texto.empty() || ec != std::errc() || p != texto.data() + texto.size())
        throw ConfigError(std::string(nome) + " inválido: \"" + std::string(texto) + "\"");
    return v;
}

}  // namespace

// Delegates with an empty key, so a key left by the previous file is cleared.
ArquivoXML::ArquivoXML(ExportRun& run, const Layout& layout) : ArquivoXML(run, layout, {}) {}

ArquivoXML::ArquivoXML(ExportRun& run, const Layout& layout, std::string_view chavePrimaria)
    : run_(run), cds_(engine::layoutDataset(layout)) {
    run_.ArqXML = std::string(layout.file->file);
    run_.VarChavePrimaria = std::string(chavePrimaria);
    // ArqXML and VarChavePrimaria are assigned before CRIAR_ARQ runs; the widths are then read
    // once per column so that `add` does no name matching per cell.
    criado_ = run_.CRIAR_ARQ();
    for (const packet::Field& f : cds_.fields()) larguras_.push_back(larguraCodigo(f.name));
}

void ArquivoXML::add(std::initializer_list<Campo> campos) {
    add(campos, {});
}

// Cells not named keep a default Value. A column named in both lists takes the text from `campos`,
// because that list is written second.
void ArquivoXML::add(std::initializer_list<Campo> comuns, std::initializer_list<Campo> campos) {
    // The row is encoded once with every cell, not once per cell set.
    std::vector<Value> valores(static_cast<size_t>(cds_.fieldCount()));
    for (const auto* lista : {&comuns, &campos})
        for (const Campo& c : *lista) {
            if (c.ausente) continue;
            const auto i = static_cast<size_t>(cds_.field(c.coluna));
            valores[i] = Value(larguras_[i] ? codigoFixo(c.texto, larguras_[i]) : c.texto);
        }
    cds_.append(valores);
}

bool ArquivoXML::pdfNaPasta(std::string_view nome) {
    // The name is checked before the folder is read, so a rejected name never triggers the
    // listing.
    if (!packet::isBareName(nome) || nome.find("..") != std::string_view::npos) return false;
    if (!pasta_) {
        pasta_.emplace();
        std::error_code ec;
        // An iteration error stops the listing quietly, leaving the set partial or empty; later
        // questions then answer false instead of throwing.
        for (std::filesystem::directory_iterator it(run_.outputFolder(), ec), end; !ec && it != end;
             it.increment(ec))
            if (it->is_regular_file(ec))
                pasta_->insert(packet::foldCase(it->path().filename().string()));
    }
    return pasta_->count(packet::foldCase(nome)) > 0;
}

// Rejects "/", "\" and ":" (the drive separator) as well as any "..".
bool nomeSimples(std::string_view nome) {
    return nome.find_first_of("/\\:") == std::string_view::npos &&
           nome.find("..") == std::string_view::npos;
}

void ArquivoXML::fecha() {
    run_.Fecha_arq(static_cast<int>(cds_.rowCount()), cds_);
}

std::string noPeriodo(std::string_view coluna) {
    const std::string c(coluna);
    return c + " >= ? AND " + c + " < ?";
}

fb::Params periodoDoMes(const ExportRun& run) {
    const int ano = numero("Ano", run.Ano);
    const int mes = numero("Mês de referência", run.Mes);
    // Catches a month such as "13" or "0", which `numero` accepts as a number.
    if (mes < 1 || mes > 12) throw ConfigError("Mês de referência inválido: \"" + run.Mes + "\"");
    // December rolls into the next year: Mes "12" and Ano "2014" give [01/12/2014, 01/01/2015).
    return {Value(Date{ano, mes, 1}),
            Value(mes == 12 ? Date{ano + 1, 1, 1} : Date{ano, mes + 1, 1})};
}

Value mesReferencia(const ExportRun& run) {
    return Value(numero("Mês de referência", run.Mes));
}

Value inicioDoAno(const ExportRun& run) {
    return Value(Date{numero("Ano", run.Ano), 1, 1});
}

Value dataTempestivo(const ExportRun& run) {
    auto d = Date::parse(run.DTemp);
    if (!d) throw ConfigError("Data tempestiva inválida: \"" + run.DTemp + "\"");
    return Value(*d);
}

std::string mesAno(const ExportRun& run) {
    return run.Mes + "/" + run.Ano;
}

std::string noMes(std::string_view coluna, const ExportRun& run, fb::Params& params) {
    for (Value& v : periodoDoMes(run)) params.push_back(std::move(v));
    return "(" + noPeriodo(coluna) + ")";
}

// Ano "2014" binds [01/01/2014, 01/01/2015), a half-open range like noMes.
std::string noAno(std::string_view coluna, const ExportRun& run, fb::Params& params) {
    const Date inicio = inicioDoAno(run).asDate();
    params.emplace_back(inicio);
    params.emplace_back(Date{inicio.year + 1, 1, 1});
    const std::string c(coluna);
    return "(" + c + " >= ? AND " + c + " < ?)";
}

std::string D(const Value& v) {
    return Ret("D", v, 10);
}
std::string V(const Value& v) {
    return Ret("V", v, 17);
}
std::string I(const Value& v) {
    // CHAR columns arrive padded; a blank text is an empty integer.
    return Ret("I", AllTrim(v.asString()), 0);
}

// Works on the text after AllTrim. "+7" gives "7", "-3" gives "-3", and "+" alone, "7x" or a value
// beyond int32 give nothing.
std::optional<std::string> numeroInteiro(const Value& v) {
    const std::string t = AllTrim(v.asString());
    if (t.empty()) return std::string();
    int32_t n = 0;
    const char* inicio = t.data() + (t[0] == '+' ? 1 : 0);
    auto [p, ec] = std::from_chars(inicio, t.data() + t.size(), n);
    if (ec != std::errc() || p != t.data() + t.size() || inicio == p) return std::nullopt;
    return std::to_string(n);
}

// Sets Advertencia for the run as a whole before logging, so the run ends flagged even though the
// row goes on.
void advertencia(ExportRun& run, std::string_view descricao, std::string_view dica, int registro) {
    run.Advertencia = true;
    run.Log(descricao, dica, registro);
}

bool cargaInicial(const ExportRun& run) {
    return run.TipoPasta == "CARGA INICIAL";
}
bool mensal(const ExportRun& run) {
    return run.TipoPasta == "MENSAL";
}

// For example, DESTREC_CODIGO "1500" becomes "001500".
Fontes fontesDaLinha(const QueryResult& q) {
    return {StrZero(1, q.AsString("DRIDS_CODIGO")), StrZero(1, q.AsString("DRGRP_CODIGO")),
            StrZero(2, q.AsString("DRESP_CODIGO")), StrZero(6, q.AsString("DESTREC_CODIGO"))};
}

std::string unidade3(std::string_view unidade) {
    return StrZero(3, unidade);
}

// Compares case-insensitively: each character of `coluna` is upper-cased against the upper-case
// table, so "ELDE_Codigo" gives 2.
size_t larguraCodigo(std::string_view coluna) {
    static const std::pair<std::string_view, size_t> kCodigos[] = {
        {"ORG_CODIGO", 2},  {"UNOR_CODIGO", 3}, {"FN_CODIGO", 2},    {"SFN_CODIGO", 3},
        {"PRG_CODIGO", 4},  {"PRAT_NUMERO", 5}, {"MDAP_CODIGO", 2},  {"ELDE_CODIGO", 2},
        {"SELDE_CODIGO", 2}};
    for (const auto& [nome, largura] : kCodigos)
        if (nome.size() == coluna.size() &&
            std::equal(nome.begin(), nome.end(), coluna.begin(), [](char a, char b) {
                return a == std::toupper(static_cast<unsigned char>(b));
            }))
            return largura;
    return 0;
}

std::string codigoResumido(const PartesDotacao& p) {
    const std::string* partes[] = {&p.orgao,    &p.unidade,   &p.funcao, &p.subfuncao,  &p.programa,
                                   &p.projativ, &p.categoria, &p.grupo,  &p.modalidade, &p.elemento,
                                   &p.desdobro, &p.iduso,     &p.fgrupo, &p.fcodigo};
    // Only the fourteen parts listed here are required; the destination is not checked, and an
    // empty one is padded by StrZero.
    for (const std::string* s : partes)
        if (s->empty()) return {};
    // The widths add up to 51: 24 characters up to the project (a "0" is put before it), 20 for
    // the eight dotted parts, and 7 for "." plus the destination.
    std::string c = codigoFixo(p.orgao, 2) + "." + unidade3(p.unidade) + "." +
                    codigoFixo(p.funcao, 2) + "." + codigoFixo(p.subfuncao, 3) + "." +
                    codigoFixo(p.programa, 4) + ".0" + codigoFixo(p.projativ, 4);
    for (const auto& [parte, largura] :
         {std::pair{&p.categoria, 1}, {&p.grupo, 1}, {&p.modalidade, 2}, {&p.elemento, 2},
          {&p.desdobro, 2}, {&p.iduso, 1}, {&p.fgrupo, 1}, {&p.fcodigo, 2}})
        c += "." + codigoFixo(*parte, static_cast<size_t>(largura));
    return c + "." + StrZero(6, p.destinacao);
}

}  // namespace aplicmt::accounting
