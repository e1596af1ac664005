// Shared functions used throughout the program: the value formatter Ret, text, mask, number
// and date helpers, files, and the workstation identity.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/validadores.h"
#include "data/value.h"

namespace aplicmt {

// The program's version as major.minor.release.build.
std::string GetBuildInfo();

// ---- The value formatter ----------------------------------------------------------------

// Turns a query value into the text of an APLIC column. Kinds (any case): "S" the first
// `width` characters, "I" the integer text ("0" when empty), "D" dd/mm/yyyy ("00/00/0000"
// when empty), "V" an amount with two decimals and a point ("0.00" when empty; width 1 gives
// one decimal), "VNA" an amount cut to two decimals then shown with `width` decimals. Other
// kinds give the value's text unchanged. A "D" that is not a date or a "V"/"VNA" that is not
// a number throws ConversionError naming the value.
std::string Ret(std::string_view kind, const Value& value, int width);
// The same for the text form of a value ("1.234,56", "03/05/2014").
std::string Ret(std::string_view kind, std::string_view value, int width);
inline std::string Ret(std::string_view kind, const char* value, int width) {
    return Ret(kind, std::string_view(value), width);
}
inline std::string Ret(std::string_view kind, const std::string& value, int width) {
    return Ret(kind, std::string_view(value), width);
}

// ---- Text helpers (widths count characters, not bytes) -----------------------------------

// True when `s` has no characters or only spaces.
bool Empty(std::string_view s);
// `s` with every space removed, inner ones included.
std::string AllTrim(std::string_view s);
// `s` without trailing spaces; a text of spaces only keeps one.
std::string RTrim(std::string_view s);
// `s` without leading and trailing spaces; inner ones stay.
std::string Trim(std::string_view s);
// a-z turned into A-Z; every other character unchanged.
std::string Upper(std::string_view s);
// Upper case as the upper-case lists and edits show text: ASCII and the accented letters of
// Portuguese (Latin-1), so "Câmara" shows as "CÂMARA".
std::string UpperAcentos(std::string_view s);
// The number of characters (UTF-8 code points) of `s`.
size_t charCount(std::string_view s);
// Up to `count` characters of `s` from character `start` (0-based).
std::string substrChars(std::string_view s, size_t start, size_t count = std::string::npos);
// The first / last `n` characters (the whole text when shorter).
std::string Left(std::string_view s, int n);
std::string Right(std::string_view s, int n);
// The digits 0-9 of `s`, in order.
std::string OnlyDigit(std::string_view s);
std::string Peganumero(std::string_view s);
// Letters a-z/A-Z and spaces kept, digits dropped, every other character turned into a space;
// one space appended.
std::string OnlyCarac(std::string_view s);
// `s` with every character `c1` replaced by `c2`.
std::string SubstituiChar(std::string_view s, char32_t c1, char32_t c2);
// The digits of `s` left-padded with "0" to `n`, then the last `n` (a longer number loses its
// leading digits).
std::string StrZero(int n, std::string_view s);
std::string StrZero1(std::string_view s, int n);
// The integer `v` left-padded with "0" to `n`, then the last `n` characters.
std::string IntZero(int n, int64_t v);
std::string IntZero1(int64_t v, int n);
// `n` copies of `c` (empty for n <= 0).
std::string Replic(int n, char32_t c);
std::string IifStr(bool q, std::string_view a, std::string_view b);
// "Janeiro" ... "Dezembro" ("Marco" without cedilla); empty outside 1-12.
std::string MesExtenso(int m);

// ---- Masks ------------------------------------------------------------------------------

// 14 digits 99.999.999/9999-99, 12 digits 99.999.99999-99, 11 digits 999.999.999-99,
// otherwise the digits only.
std::string MascaraCnpjCpfCei(std::string_view code);

enum class TipoMascara { FONE, CPF, CNPJ, IE, RG };
std::string MascaraCampos(std::string_view text, TipoMascara tipo);
// 8 digits as 99999-999; otherwise the text unchanged.
std::string FormatarCEP(std::string_view text);

// ---- Numbers ----------------------------------------------------------------------------

// The value rounded to `decimals` decimals, half away from zero.
Decimal Arredonda_decimal(int decimals, const Decimal& value);
// For doubles the value is read as the workstation shows it (15 significant digits) so that
// 2.675 rounds to 2.68, as the users expect.
double Arredonda_decimal(int decimals, double value);
// The value laid out on a numeric mask such as "###.###.##0,00": decimals after the mask's
// first ",", a "." wherever the mask has one, blanks on the left up to the mask's length.
std::string Formatar(std::string_view mask, const Decimal& value);
// The value as the workstation's FormatFloat shows it with a mask such as "#,##0.00" or
// "#,#00.00": as many decimals as the mask has after its ".", at least as many integer digits
// as it has "0" before it, "." between thousands when the mask has a "," and "," before the
// decimals. No padding.
std::string FormatFloat(std::string_view mask, const Decimal& value);

// ---- Dates and periods ------------------------------------------------------------------

bool AnoBiSexto(int year);
// The last day of the month as two digits; empty for a month outside 1-12.
std::string PegaDia(int month, int year);
// The last day of the month; 0 for a month outside 1-12.
int Retorna_ultimo_dia_mes(int month, int year);
// The period `n` months earlier, in the form it came: "mm/yy", "mm/yyyy", "yymm" or
// "yyyymm". A two-digit year wraps below 00 to 99. Empty when `period` is not a period.
std::string DecPeri(std::string_view period, int n);

// ---- Revenue codes ----------------------------------------------------------------------

// "9.9.9.9.99.99.99" from a revenue code (dots removed, right-padded with "0" to 10 digits).
std::string AchaCODRE(std::string_view code);
// "9999.99.99.99" from the digits of a revenue code (right-padded with "0" to 10).
std::string FormataCODRE(std::string_view code);

// ---- Files ------------------------------------------------------------------------------

// Deletes the normal files of the mask's folder whose names match its pattern (* and ?,
// compared without case). Returns how many were deleted.
int ApagaArquivos(const std::filesystem::path& mask);
// Copies `source` to `target` (replacing it, read-only or not) and deletes the source when
// asked. False on any error; a failed copy leaves the target as it was.
bool CopiandoArquivo(const std::filesystem::path& source, const std::filesystem::path& target,
                     bool deleteSource);

// ---- Workstation identity ---------------------------------------------------------------

// The login name of the user running the program; empty when it cannot be found.
std::string NomeUsuario();
// A stable identifier of this machine as eight upper-case hexadecimal digits, taken from the
// machine id (or the file given); "00000000" when it cannot be read.
std::string PegaNumeroHD(const std::filesystem::path& idFile = {});

}  // namespace aplicmt
