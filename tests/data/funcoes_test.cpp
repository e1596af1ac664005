/*
 * Checks the shared helper functions: Ret's field formatting by kind code, text trimming and
 * character selection, zero padding, document and phone masks, numeric rounding and masks, period
 * and date arithmetic, revenue-code layout, and file deletion and copying. It also covers the user
 * name and machine identifier. Each test is a table of cases or a run of direct expectations on
 * one family of helpers. The file tests build their own folders with TempDir and read results back
 * with readFile.
 */
#include "data/funcoes.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "data/errors.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
namespace fs = std::filesystem;
using aplicmt::testing::readFile;
using aplicmt::testing::TempDir;

TEST(Ret, FormatsTextFormsByKind) {
    struct Case {
        const char* kind;
        const char* value;
        int width;
        const char* expected;
    } cases[] = {
        {"S", "ABCDEF", 3, "ABC"},
        {"S", "", 3, ""},
        {"S", "ABC", 10, "ABC"},  // cut, never padded
        {"s", "ação social", 4, "ação"},
        {"S", "Sé", 1, "S"},
        {"I", "", 0, "0"},
        {"I", "0042", 2, "0042"},
        {"D", "", 0, "00/00/0000"},
        {"D", "3/5/2014", 0, "03/05/2014"},
        {"d", "31/12/2014 10:20:30", 0, "31/12/2014"},
        {"V", "", 17, "0.00"},
        {"V", "1.234,56", 2, "1234.56"},
        {"V", "1234,5", 11, "1234.50"},
        {"V", "-3", 2, "-3.00"},
        {"V", "0,005", 2, "0.01"},
        {"V", "-0,005", 2, "-0.01"},
        {"V", "2,675", 2, "2.68"},
        // A negative amount that rounds to zero is written without its sign.
        {"V", "-0,004", 2, "0.00"},
        {"V", "1,25", 1, "1.3"},
        {"V", "-1,24", 1, "-1.2"},
        // Held with four decimals before the two of the file: 1,00499 -> 1,0050 -> 1.01.
        {"V", "1,00499", 2, "1.01"},
        {"VNA", "", 2, "0.00"},
        {"vna", "1.234,569", 2, "1234.56"},
        {"VNA", "-1,999", 2, "-1.99"},
        {"VNA", "1234,56", 1, "1234.6"},
        {"VNA", "1234,569", 4, "1234.5600"},
        {"VNA", "-0,009", 2, "0.00"},
        {"X", "qualquer coisa", 2, "qualquer coisa"},
        {"", "", 2, ""},
    };
    // Width counts characters, not bytes: "ação social" cut to 4 keeps the whole "ação".
    for (const auto& c : cases)
        EXPECT_EQ(Ret(c.kind, c.value, c.width), c.expected)
            << c.kind << " '" << c.value << "' " << c.width;
}

// Typed values take no detour through text, so Decimals keep every digit. Decimal{123456, 2} is
// 1234.56, and Decimal{-4, 3} is -0.004, which rounds to an unsigned 0.00.
TEST(Ret, FormatsTypedValuesWithoutPassingThroughText) {
    EXPECT_EQ(Ret("V", Value{Decimal{123456, 2}}, 2), "1234.56");
    EXPECT_EQ(Ret("V", Value{Decimal{-4, 3}}, 2), "0.00");
    // The largest NUMERIC(18,2) keeps every digit.
    EXPECT_EQ(Ret("V", Value{Decimal{INT64_MAX, 2}}, 2), "92233720368547758.07");
    EXPECT_EQ(Ret("VNA", Value{Decimal{INT64_MAX, 2}}, 4), "92233720368547758.0700");
    EXPECT_EQ(Ret("V", Value{int64_t{5}}, 2), "5.00");
    // The double 1.005 lies just below 1.005 in binary, yet it must still round up to 1.01.
    EXPECT_EQ(Ret("V", Value{1.005}, 2), "1.01");
    EXPECT_EQ(Ret("V", Value{}, 2), "0.00");
    EXPECT_EQ(Ret("D", Value{Date{2014, 5, 3}}, 0), "03/05/2014");
    EXPECT_EQ(Ret("D", Value{Timestamp{{2016, 2, 29}, {13, 1, 2, 0}}}, 0), "29/02/2016");
    EXPECT_EQ(Ret("D", Value{}, 0), "00/00/0000");
    EXPECT_EQ(Ret("I", Value{int64_t{-7}}, 0), "-7");
    EXPECT_EQ(Ret("S", Value{std::string("coração")}, 5), "coraç");
}

// A value that cannot be read as the kind asks raises ConversionError with the value quoted in the
// message. The cases are an impossible date, a word, a bare integer as a date, and malformed
// amounts.
TEST(Ret, ValuesOfTheWrongKindNameTheValue) {
    struct Case {
        const char* kind;
        Value value;
        const char* named;
    } cases[] = {
        {"D", Value{"31/02/2014"}, "31/02/2014"},
        {"D", Value{"ontem"}, "ontem"},
        {"D", Value{int64_t{20140503}}, "20140503"},
        {"V", Value{"12a"}, "12a"},
        {"VNA", Value{"1,2,3"}, "1,2,3"},
    };
    for (const auto& c : cases) {
        try {
            Ret(c.kind, c.value, 2);
            ADD_FAILURE() << "no error for " << c.named;
        } catch (const ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

// Empty is true only for spaces, not for a tab. AllTrim removes inner spaces too. RTrim of an
// all-space string leaves one space. Upper changes ASCII only, while UpperAcentos also raises
// accented lowercase letters but leaves ÿ and ÷ as they are.
TEST(TextHelpers, TrimCaseAndCharacterSelection) {
    EXPECT_TRUE(Empty(""));
    EXPECT_TRUE(Empty("   "));
    EXPECT_FALSE(Empty(" a "));
    EXPECT_FALSE(Empty("\t"));
    EXPECT_EQ(AllTrim("  a b  c  "), "abc");
    EXPECT_EQ(RTrim("  ab  "), "  ab");
    EXPECT_EQ(RTrim("    "), " ");
    EXPECT_EQ(RTrim(""), "");
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Upper("ação abc-1"), "AçãO ABC-1");
    EXPECT_EQ(UpperAcentos("Câmara de São José ÿ ÷ ü"), "CÂMARA DE SÃO JOSÉ ÿ ÷ Ü");
    // Right takes characters, so the last 3 of "coração" are "ção".
    EXPECT_EQ(Right("coração", 3), "ção");
    EXPECT_EQ(Right("abc", 10), "abc");
    EXPECT_EQ(Right("abc", 0), "");
    EXPECT_EQ(OnlyDigit("1.234-5/a"), "12345");
    EXPECT_EQ(Peganumero("(65) 3333-4444"), "6533334444");
    EXPECT_EQ(OnlyCarac("Rua 7, nº 12-B"), "Rua   n   B ");
    // The two-byte é becomes two spaces.
    EXPECT_EQ(OnlyCarac("Sé"), "S  ");
    EXPECT_EQ(SubstituiChar("01/02/2014", '/', '.'), "01.02.2014");
    // SubstituiChar and Replic accept a whole Unicode character, so replacing ç or repeating é
    // works on multibyte text.
    EXPECT_EQ(SubstituiChar("ação", U'ç', U'c'), "acão");
    EXPECT_EQ(Replic(3, '0'), "000");
    EXPECT_EQ(Replic(2, U'é'), "éé");
    EXPECT_EQ(Replic(-1, '0'), "");
    EXPECT_EQ(IifStr(true, "S", "N"), "S");
    EXPECT_EQ(IifStr(false, "S", "N"), "N");
    EXPECT_EQ(MesExtenso(1), "Janeiro");
    // Month names come without accents, and an out-of-range month gives "".
    EXPECT_EQ(MesExtenso(3), "Marco");
    EXPECT_EQ(MesExtenso(12), "Dezembro");
    EXPECT_EQ(MesExtenso(13), "");
}

// StrZero keeps only digits, pads on the left with zeros, and cuts on the left when too long. For
// example, "12345" at 3 places becomes "345", and IntZero(2, 2014) is "14".
TEST(TextHelpers, ZeroPaddingKeepsTheLastPlaces) {
    EXPECT_EQ(StrZero(5, "1.234-5"), "12345");
    EXPECT_EQ(StrZero(3, "12345"), "345");
    EXPECT_EQ(StrZero(6, "12"), "000012");
    EXPECT_EQ(StrZero(4, ""), "0000");
    EXPECT_EQ(StrZero1("7", 2), "07");
    EXPECT_EQ(IntZero(4, 12), "0012");
    EXPECT_EQ(IntZero(2, 2014), "14");
    EXPECT_EQ(IntZero1(5, 3), "005");
}

// The mask is chosen by digit count after stripping. 14 digits give the company number layout, 12
// give the two-two-five-two layout, and 11 give the personal number layout. Any other length
// returns the bare digits.
TEST(Masks, IdentityNumbersPhonesAndPostCodes) {
    struct Case {
        std::string got;
        const char* expected;
    } cases[] = {
        {MascaraCnpjCpfCei("11222333000181"), "11.222.333/0001-81"},
        {MascaraCnpjCpfCei("11.222.333/0001-81"), "11.222.333/0001-81"},
        {MascaraCnpjCpfCei("123456789012"), "12.345.67890-12"},
        {MascaraCnpjCpfCei("52998224725"), "529.982.247-25"},
        {MascaraCnpjCpfCei("12-34"), "1234"},
        {MascaraCampos("6533334444", TipoMascara::FONE), "(65)3333-4444"},
        {MascaraCampos("(065) 3333-4444", TipoMascara::FONE), "(065)3333-4444"},
        {MascaraCampos("33334444", TipoMascara::FONE), "(00)3333-4444"},
        {MascaraCampos("", TipoMascara::FONE), ""},
        {MascaraCampos("123456789012", TipoMascara::FONE), "123456789012"},
        {MascaraCampos("52998224725", TipoMascara::CPF), "529.982.247-25"},
        {MascaraCampos("5299822472", TipoMascara::CPF), "5299822472"},
        {MascaraCampos("11222333000181", TipoMascara::CNPJ), "11.222.333/0001-81"},
        {MascaraCampos("123456789012", TipoMascara::IE), "123.456.789.012"},
        {MascaraCampos("123456789", TipoMascara::RG), "12.345.678-9"},
        {MascaraCampos("12345678", TipoMascara::RG), "12.345.678"},
        {MascaraCampos("1234567", TipoMascara::RG), "1234567"},
        {FormatarCEP("78000000"), "78000-000"},
        {FormatarCEP("78.000-000"), "78000-000"},
        {FormatarCEP("7800000"), "7800000"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

// Arredonda_decimal rounds half away from zero, on either sign. On doubles it must get 1.005 and
// 2.675 right despite their binary error. On Decimal, 12.345 becomes 12.35, while a value that
// already has fewer places keeps its own scale.
TEST(Numbers, RoundingAndNumericMasks) {
    EXPECT_DOUBLE_EQ(Arredonda_decimal(2, 2.675), 2.68);
    EXPECT_DOUBLE_EQ(Arredonda_decimal(2, 1.005), 1.01);
    EXPECT_DOUBLE_EQ(Arredonda_decimal(2, -2.675), -2.68);
    EXPECT_DOUBLE_EQ(Arredonda_decimal(0, 2.5), 3.0);
    EXPECT_DOUBLE_EQ(Arredonda_decimal(4, 1.0 / 3.0), 0.3333);
    EXPECT_EQ(Arredonda_decimal(2, Decimal{12345, 3}), (Decimal{1235, 2}));
    EXPECT_EQ(Arredonda_decimal(2, Decimal{5, 1}), (Decimal{5, 1}));

    // Formatar reads the mask with '.' for grouping and ',' for decimals. It right-aligns to the
    // mask's length with spaces, so 1234.5 becomes "      1.234,50", 14 characters like its mask.
    // The minus goes right before the first digit.
    struct Case {
        const char* mask;
        Decimal value;
        const char* expected;
    } cases[] = {
        {"###.###.##0,00", {12345, 1}, "      1.234,50"},
        {"###.###.##0,00", {1234567891, 3}, "  1.234.567,89"},
        {"###.###.##0,00", {5, 2}, "          0,05"},
        {"###.###.##0,00", {-123400, 2}, "     -1.234,00"},
        // The sign in a digit's place would get a "." after it.
        {"###.##0,00", {-12300, 2}, "   -123,00"},
        {"#.##0", {12346, 1}, "1.235"},
        {"#.##0,00", {123456789, 2}, "1234.567,89"},  // dots only where the mask has them
    };
    for (const auto& c : cases) EXPECT_EQ(Formatar(c.mask, c.value), c.expected) << c.mask;
}

// FormatFloat takes masks that use ',' for grouping and '.' for the point, but writes the output
// with '.' grouping and ',' decimals. A '0' in the mask forces that digit, as 0.05 under
// "#,#00.00" gives "00,05".
TEST(Numbers, FormatFloatGroupsThousandsAndKeepsTheMasksIntegerDigits) {
    struct Case {
        const char* mask;
        Decimal value;
        const char* expected;
    } cases[] = {
        {"#,##0.00", {123456789, 2}, "1.234.567,89"},
        {"#,##0.00", {5, 2}, "0,05"},
        {"#,#00.00", {5, 2}, "00,05"},
        {"#,#00.00", {-3000, 2}, "-30,00"},
        {"#,#00.00", {-100000000, 2}, "-1.000.000,00"},
        {"#,##0.00", {-1, 3}, "0,00"},     // rounds to zero: no sign
        {"0.00", {123456, 2}, "1234,56"},  // no "," in the mask: no grouping
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << c.mask;
}

// Leap years follow the Gregorian rule, so 1900 is not one and 2000 is. PegaDia returns "" for a
// month outside 1..12.
TEST(Dates, LeapYearsAndLastDays) {
    EXPECT_TRUE(AnoBiSexto(2016));
    EXPECT_TRUE(AnoBiSexto(2000));
    EXPECT_FALSE(AnoBiSexto(1900));
    EXPECT_FALSE(AnoBiSexto(2015));
    EXPECT_EQ(PegaDia(2, 2016), "29");
    EXPECT_EQ(PegaDia(2, 1900), "28");
    EXPECT_EQ(PegaDia(2, 2000), "29");
    EXPECT_EQ(PegaDia(4, 2014), "30");
    EXPECT_EQ(PegaDia(12, 2014), "31");
    EXPECT_EQ(PegaDia(0, 2014), "");
    EXPECT_EQ(PegaDia(13, 2014), "");
    EXPECT_EQ(Retorna_ultimo_dia_mes(2, 2015), 28);
    EXPECT_EQ(Retorna_ultimo_dia_mes(2, 2000), 29);
    EXPECT_EQ(Retorna_ultimo_dia_mes(9, 2014), 30);
}

// DecPeri steps a period back n months and keeps the layout it got: MM/YYYY, MM/YY, YYMM or
// YYYYMM. For example, 05/2016 minus 17 months is 12/2014. Two-digit years wrap from 00 to 99. A
// negative n steps forward. A bad month, non-digits or a layout it does not know give "".
TEST(Dates, DecPeriStepsBackInTheFormItWasGiven) {
    struct Case {
        const char* period;
        int n;
        const char* expected;
    } cases[] = {
        {"01/2016", 1, "12/2015"},  {"01/16", 1, "12/15"},
        {"1601", 1, "1512"},        {"201601", 1, "201512"},
        {"03/2016", 2, "01/2016"},  {"1/2016", 1, "12/2015"},
        {"05/2016", 17, "12/2014"}, {"05/2016", 0, "05/2016"},
        {"01/00", 1, "12/99"},      {"0001", 1, "9912"},
        {"0002", 1, "0001"},        {"12/2015", -1, "01/2016"},
        {"13/2016", 1, ""},         {"00/2016", 1, ""},
        {"ab/2016", 1, ""},         {"2016", 1, ""},
        {"01/201", 1, ""},          {"", 1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DecPeri(c.period, c.n), c.expected) << c.period;
}

// AchaCODRE gives seven dot-separated groups of 1,1,1,1,2,2,2 digits and pads missing groups with
// zeros. FormataCODRE uses groups of 4,2,2,2. In both, extra digits stay in the last group, as
// "9912".
TEST(RevenueCodes, PaddedSplitAndLongCodesKeepTheirDigits) {
    EXPECT_EQ(AchaCODRE("1.1.1.2.02.00"), "1.1.1.2.02.00.00");
    EXPECT_EQ(AchaCODRE("1112020099"), "1.1.1.2.02.00.99");
    EXPECT_EQ(AchaCODRE(""), "0.0.0.0.00.00.00");
    EXPECT_EQ(AchaCODRE("111202009912"), "1.1.1.2.02.00.9912");
    EXPECT_EQ(FormataCODRE("1112.02.00"), "1112.02.00.00");
    EXPECT_EQ(FormataCODRE("1112020099"), "1112.02.00.99");
    EXPECT_EQ(FormataCODRE("111202009912"), "1112.02.00.9912");
}

// ApagaArquivos matches its wildcard without regard to case and deletes only regular files.
// Folders and symlinks are skipped even when their names match. It returns the number deleted.
TEST(Files, ApagaArquivosMatchesWithoutCaseAndOnlyNormalFiles) {
    TempDir dir;
    for (const char* name : {"A.XML", "b.xml", "c.xml.bak", "d.txt", "semext", "ação.xml"})
        dir.write(name, "x");
    fs::create_directory(dir / "pasta.xml");
    fs::create_symlink(dir / "d.txt", dir / "link.xml");

    // A.XML, b.xml and ação.xml match "*.xml", so 3 files go.
    EXPECT_EQ(ApagaArquivos(dir / "*.xml"), 3);
    EXPECT_FALSE(fs::exists(dir / "A.XML"));
    EXPECT_FALSE(fs::exists(dir / "ação.xml"));
    EXPECT_TRUE(fs::exists(dir / "c.xml.bak"));
    EXPECT_TRUE(fs::is_directory(dir / "pasta.xml"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.xml"));

    EXPECT_EQ(ApagaArquivos(dir / "?.TXT"), 1);
    // "*.*" also matches "semext", which has no dot.
    EXPECT_EQ(ApagaArquivos(dir / "*.*"), 2);  // c.xml.bak and semext
    EXPECT_TRUE(fs::exists(dir / "pasta.xml"));
    EXPECT_EQ(ApagaArquivos(dir / "nada" / "*.*"), 0);
    EXPECT_EQ(ApagaArquivos(dir.path() / ""), 0);
}

// A shared output folder where someone planted links: at the target's name and at every name
// a copy could have used for its temporary. The files they point at stay as they were.
TEST(Files, CopiandoArquivoNeverWritesThroughALinkItDidNotMake) {
    // 50 counters times two name forms give 100 planted temporaries, plus the link at the target's
    // own name. After the copy the target is a regular file and exactly those 100 links remain, so
    // none of them was written through.
    TempDir dir;
    const fs::path source = dir.write("origem.pdf", "o documento");
    const fs::path victim = dir.write("alheio.txt", "de outra pessoa");
    fs::permissions(victim, fs::perms::owner_read);
    fs::create_directories(dir / "saida");
    const fs::path target = dir / "saida" / "CONTRATO.PDF";
    fs::create_symlink(victim, target);
    for (int n = 0; n < 50; ++n)
        for (const std::string& name :
             {fmt::format(".CONTRATO.PDF.{}-{}.tmp", getpid(), n),
              ".CONTRATO.PDF.tmp-" + std::to_string(getpid()) + "-" + std::to_string(n)})
            fs::create_symlink(victim, dir / "saida" / name);

    ASSERT_TRUE(CopiandoArquivo(source, target, false));
    EXPECT_EQ(readFile(victim), "de outra pessoa");
    EXPECT_EQ(fs::status(victim).permissions(), fs::perms::owner_read);
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(readFile(target), "o documento");
    int links = 0;
    for (const auto& e : fs::directory_iterator(dir / "saida")) links += e.is_symlink();
    EXPECT_EQ(links, 100) << "only the planted links, none of them followed";
}

// CopiandoArquivo returns true on success, replaces a read-only target, and removes the source
// only when its last argument is true. On failure it leaves the target and the folder unchanged.
TEST(Files, CopiandoArquivoReplacesTheTargetOrLeavesItAlone) {
    TempDir dir;
    const fs::path source = dir.write("origem.xml", "novo conteúdo");
    const fs::path target = dir.write("destino.xml", "antigo");
    fs::permissions(target, fs::perms::owner_read);

    EXPECT_TRUE(CopiandoArquivo(source, target, false));
    EXPECT_EQ(readFile(target), "novo conteúdo");
    EXPECT_TRUE(fs::exists(source));

    EXPECT_TRUE(CopiandoArquivo(source, dir / "movido.xml", true));
    EXPECT_EQ(readFile(dir / "movido.xml"), "novo conteúdo");
    EXPECT_FALSE(fs::exists(source));

    // A missing source or an unreachable target changes nothing and leaves no temporary file.
    EXPECT_FALSE(CopiandoArquivo(source, target, false));
    EXPECT_FALSE(CopiandoArquivo(dir / "movido.xml", dir / "nao" / "existe.xml", false));
    // A folder as source is refused.
    EXPECT_FALSE(CopiandoArquivo(dir.path(), dir / "pasta.xml", false));
    EXPECT_EQ(readFile(target), "novo conteúdo");

    // Moving a file onto itself must not delete it.
    EXPECT_TRUE(CopiandoArquivo(dir / "movido.xml", dir / "." / "movido.xml", true));
    EXPECT_EQ(readFile(dir / "movido.xml"), "novo conteúdo");

    // Only the two expected files are left, so no failed or finished copy left a temporary behind.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"destino.xml", "movido.xml"}));
}

// NomeUsuario matches $USER when that is set. PegaNumeroHD hashes an identifier file into 8
// uppercase hex digits. A trailing newline does not change the result, other content gives another
// one, and a missing or empty file gives "00000000".
TEST(Workstation, UserNameAndMachineIdentifier) {
    const std::string user = NomeUsuario();
    EXPECT_FALSE(user.empty());
    if (const char* env = std::getenv("USER"); env && *env) {
        EXPECT_EQ(user, env);
    }

    TempDir dir;
    const std::string a = PegaNumeroHD(dir.write("id-a", "0123456789abcdef0123456789abcdef\n"));
    EXPECT_TRUE(std::regex_match(a, std::regex("[0-9A-F]{8}"))) << a;
    EXPECT_NE(a, "00000000");
    EXPECT_EQ(PegaNumeroHD(dir.write("id-a2", "0123456789abcdef0123456789abcdef")), a);
    EXPECT_NE(PegaNumeroHD(dir.write("id-b", "fedcba9876543210fedcba9876543210\n")), a);
    EXPECT_EQ(PegaNumeroHD(dir / "ausente"), "00000000");
    EXPECT_EQ(PegaNumeroHD(dir.write("vazio", "")), "00000000");
    EXPECT_EQ(PegaNumeroHD(), PegaNumeroHD());
}
