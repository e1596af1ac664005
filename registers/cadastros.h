// The simple registers of the manual-entry list, each described as data for the engine, with
// the few hooks of their own.
#pragma once
#include <string>
#include <vector>

#include "registers/registro.h"

namespace aplicmt::registers {

// Every simple register, in the order of the manual-entry list.
const std::vector<Descricao>& cadastrosSimples();
// The internal-control, official and public-debt registers (10.01 to 12.02).
const std::vector<Descricao>& cadastrosControle();
// The register opened by a list item ("05.01"); nullptr when it has none here.
const Descricao* cadastroDoItem(std::string_view codigo);

// Which public-debt fields apply to a debt type (two digits): the fields of a rule apply when
// the type is in `tipos` (`quandoNaLista`) or when it is not (otherwise); a field that does not
// apply is disabled, and cleared when `limpa`.
struct RegraTipoDivida {
    std::vector<std::string> campos, tipos;
    bool quandoNaLista = true, limpa = true;
};
const std::vector<RegraTipoDivida>& regrasTipoDivida();

// The law register's Importar: the laws the accounting database already knows, appended when
// their number is not yet in the register and saved in one transaction. Laws whose number is
// not a whole number cannot be stored: they are left out and named in a message afterwards.
void importaLeis(Registro& r);
// The number of an imported law: digits only (blanks around allowed), within the integer
// column; nullopt otherwise.
std::optional<int32_t> numeroLeiImportada(const Value& v);

// The investment number rule: "12/2014" -> "00012/2014"; nullopt when invalid.
std::optional<std::string> numeroInvestimento(std::string_view texto);

}  // namespace aplicmt::registers
