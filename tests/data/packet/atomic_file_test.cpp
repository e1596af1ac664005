#include "data/atomic_file.h"

#include <gtest/gtest.h>

#include <stdexcept>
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
