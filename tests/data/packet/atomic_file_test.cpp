#include "data/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tests/support/temp_dir.h"

using namespace aplicmt;
namespace fs = std::filesystem;

namespace {

size_t entries(const fs::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

}  // namespace

TEST(AtomicFile, ReplacesTheFileOnlyWhenEverythingWasWritten) {
    aplicmt::testing::TempDir dir;
    auto path = dir.write("EMPENHO.XML", "conteúdo anterior");
    std::string big(300000, 'x');  // more than one buffer
    writeFileAtomically(path, [&](AtomicFile& f) {
        f.write("novo ");
        f.write(big);
        // The bytes written so far have no name in the folder: a process killed now leaves
        // nothing behind.
        EXPECT_EQ(entries(dir.path()), 1u);
        EXPECT_EQ(aplicmt::testing::readFile(path),
                  "conteúdo anterior");  // untouched until the end
    });
    EXPECT_EQ(aplicmt::testing::readFile(path), "novo " + big);
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    aplicmt::testing::TempDir dir;
    auto path = dir.write("EMPENHO.XML", "conteúdo anterior");
    EXPECT_THROW(writeFileAtomically(path,
                                     [](AtomicFile& f) {
                                         f.write(std::string(200000, 'y'));
                                         throw std::runtime_error("disco cheio");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(aplicmt::testing::readFile(path), "conteúdo anterior");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicFile, AFailedRenameLeavesNoTemporary) {
    aplicmt::testing::TempDir dir;
    // A folder where the file should go: the rename fails after all bytes were written.
    fs::create_directory(dir / "MENSAL");
    dir.write("MENSAL/dentro.txt", "x");
    EXPECT_THROW(writeFileAtomically(dir / "MENSAL", "dados"), std::system_error);
    EXPECT_TRUE(fs::is_directory(dir / "MENSAL"));
    EXPECT_EQ(aplicmt::testing::readFile(dir / "MENSAL" / "dentro.txt"), "x");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicFile, AMissingFolderIsAnErrorNamingTheFile) {
    aplicmt::testing::TempDir dir;
    try {
        writeFileAtomically(dir / "NAO_EXISTE" / "A.XML", "x");
        FAIL();
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("A.XML"), std::string::npos) << e.what();
    }
}

TEST(AtomicFile, TemporariesOfDeadProcessesAreRemovedThoseOfLiveOnesKept) {
    aplicmt::testing::TempDir dir;
    // A child that exits at once: its pid names a process that is gone.
    const pid_t morto = fork();
    if (morto == 0) _exit(0);
    waitpid(morto, nullptr, 0);
    const std::string m = std::to_string(morto), vivo = std::to_string(getppid());
    const std::string nosso = temporaryName("B", "x");  // ".B.tmp-PID@HOST-x"
    const std::string esta = nosso.substr(nosso.find('@') + 1, nosso.size() - nosso.find('@') - 3);
    const struct {
        std::string nome;
        bool fica;
    } casos[] = {
        {".EMPENHO.XML.tmp-" + m + "-0", false},       // linked, not yet renamed
        {".EMPENHO.XML.tmp-" + m + "-a1B2c3", false},  // named temporary
        {".LOG_ERROS.XML.tmp-" + vivo + "-0", true},   // a live process is writing it
        {"EMPENHO.XML", true},
        {".oculto", true},
        {".X.tmp-abc-1", true},  // not a pid
        // Named with the machine: this one's by its process, another's (a shared folder)
        // only once it is a day old, as its process may be running there.
        {".A.XML.tmp-" + m + "@" + esta + "-q1W2e3", false},
        {temporaryName(dir / "LOG_ERROS.XML", "0"), true},
        {".A.XML.tmp-" + m + "@outra-maquina-q1W2e3", true},
        {".B.XML.tmp-" + m + "@outra-maquina-0", false},
    };
    for (const auto& c : casos) dir.write(c.nome, "x");
    fs::last_write_time(dir / (".B.XML.tmp-" + m + "@outra-maquina-0"),
                        fs::file_time_type::clock::now() - std::chrono::hours(25));
    EXPECT_EQ(aplicmt::removeStaleTemporaries(dir.path()), 4);
    for (const auto& c : casos) EXPECT_EQ(std::filesystem::exists(dir / c.nome), c.fica) << c.nome;
}

TEST(AtomicFile, ARewrittenFileKeepsItsModeAndANewOneFollowsTheUmask) {
    aplicmt::testing::TempDir dir;
    const fs::path ini = dir.write("TCEMTPARAM.INI", "[a]\n");
    fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    writeFileAtomically(ini, "[b]\n");
    EXPECT_EQ(fs::status(ini).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const mode_t antes = umask(027);
    writeFileAtomically(dir / "NOVO.XML", "x");
    umask(antes);
    EXPECT_EQ(fs::status(dir / "NOVO.XML").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(AtomicFile, AWriteErrorNamesTheTargetNotATemporary) {
    aplicmt::testing::TempDir dir;
    // A file-size limit makes the write itself fail, as a full disk does.
    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    auto* const sinal = signal(SIGXFSZ, SIG_IGN);
    rlimit limite = antes;
    limite.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limite);
    std::string msg;
    try {
        aplicmt::writeFileAtomically(dir / "EMPENHO.XML", std::string(1 << 18, 'x'));
    } catch (const std::system_error& e) {
        msg = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &antes);
    signal(SIGXFSZ, sinal);
    EXPECT_EQ(msg.rfind("erro ao gravar '" + (dir / "EMPENHO.XML").string() + "'", 0), 0u) << msg;
    EXPECT_EQ(entries(dir.path()), 0u);
}
