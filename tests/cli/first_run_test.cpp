// What a new installation meets first: a script reading the export's JSON when the run cannot
// even start, and an ordinary user outside the group of the embedded engine's lock folder.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/trava_motor.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

using namespace aplicmt;
using namespace aplicmt::testing;
namespace fs = std::filesystem;

namespace {

nlohmann::json parseDocument(const CliResult& r) {
    // One document, on one line, and nothing else on stdout.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    try {
        return nlohmann::json::parse(r.out);
    } catch (const nlohmann::json::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << r.out << r.err;
        return {};
    }
}

// The keys every document has, whatever ended the run.
void expectShape(const nlohmann::json& doc) {
    for (const char* key : {"exitCode", "outcome", "message", "files", "counts", "errors",
                            "warnings", "ignored", "cancelled", "unavailable", "log"})
        EXPECT_TRUE(doc.contains(key)) << key << " " << doc.dump();
    EXPECT_TRUE(doc.at("files").is_array());
    EXPECT_TRUE(doc.at("log").is_array());
}

}  // namespace

TEST(CliFirstRun, JsonDocumentOnEveryEarlyEnd) {
    TempDir dir;
    const fs::path home = dir / "home";
    ASSERT_EQ(runCli({"demo", "--home", home.string(), "--quiet"}).exitCode, 0);
    const std::vector<std::string> base = {"export", "--type", "mensal", "--month", "05",
                                           "--out", (dir / "XML").string(), "--log-format",
                                           "json"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };

    // The database file gone: exit 3, the reason in the document, no file listed.
    fs::rename(home / "NORVA_8" / "ARQ2014" / "NORVA2014.FDB", dir / "NORVA2014.FDB");
    const CliResult missing = runCli(with({"--home", home.string()}));
    EXPECT_EQ(missing.exitCode, 3) << missing.out << missing.err;
    nlohmann::json doc = parseDocument(missing);
    expectShape(doc);
    EXPECT_EQ(doc.at("exitCode"), 3);
    EXPECT_EQ(doc.at("outcome"), "failed");
    ASSERT_TRUE(doc.at("message").is_string());
    EXPECT_NE(doc.at("message").get<std::string>().find("NORVA2014.FDB"), std::string::npos)
        << doc.dump();
    EXPECT_EQ(doc.at("message").get<std::string>().find('\r'), std::string::npos);
    EXPECT_TRUE(doc.at("files").empty());
    EXPECT_EQ(doc.at("counts").at("written"), 0);
    // The person at the terminal reads it too.
    EXPECT_NE(missing.err.find("NORVA2014.FDB"), std::string::npos) << missing.err;

    // No program folder at all, an entity not registered, a value refused: each a document.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        std::string inMessage;
    };
    fs::rename(dir / "NORVA2014.FDB", home / "NORVA_8" / "ARQ2014" / "NORVA2014.FDB");
    const Case cases[] = {
        {"no folder", with({"--home", (dir / "nada").string()}), 3, "nada"},
        {"entity", with({"--home", home.string(), "--entity", "77"}), 64, "'77'"},
        {"value refused", with({"--home", home.string(), "--entity", "abc"}), 64, "'abc'"},
        {"unknown option", with({"--home", home.string(), "--sem-isso"}), 64, "--sem-isso"},
        {"json given with =",
         {"export", "--home", home.string(), "--type", "mensal", "--out", (dir / "XML").string(),
          "--log-format=json"},
         64,
         "--month"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.code) << r.out << r.err;
        doc = parseDocument(r);
        expectShape(doc);
        EXPECT_EQ(doc.at("exitCode"), c.code);
        EXPECT_EQ(doc.at("outcome"), "failed");
        EXPECT_NE(doc.at("message").get<std::string>().find(c.inMessage), std::string::npos)
            << doc.dump();
    }
    EXPECT_FALSE(fs::exists(dir / "XML" / "MENSAL (05 - MAIO)"));

    // Without json nothing goes to stdout on a failure.
    const CliResult text = runCli({"export", "--home", (dir / "nada").string(), "--type",
                                   "mensal", "--month", "05", "--out", (dir / "XML").string()});
    EXPECT_EQ(text.exitCode, 3);
    EXPECT_TRUE(text.out.empty()) << text.out;
}

// A user of the machine who is not in the group of the engine's lock folder: the embedded
// engine cannot open any local database for it. The programs say so in Portuguese, with the
// command that fixes it, and doctor reports it as a failed check (exit 1), not a crash.
TEST(CliFirstRun, UserOutsideTheLockGroupIsToldWhatToDo) {
    if (geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
    const group* firebird = getgrnam("firebird");
    if (!firebird) GTEST_SKIP() << "no firebird group: the Firebird packages are not installed";
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user 'nobody' to run as";

    TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    OtherUser user{nobody->pw_uid, nobody->pw_gid, {}, {}, {}};
    // A lock folder of the test's own, made as the Firebird packages make theirs: root's and
    // the group's only. The engine is pointed at it, so the machine's folder is never touched.
    const fs::path locks = dir / "firebird";
    fs::create_directory(locks);
    ASSERT_EQ(::chown(locks.c_str(), 0, firebird->gr_gid), 0);
    ASSERT_EQ(::chmod(locks.c_str(), 0770), 0);
    user.env.emplace_back("FIREBIRD_LOCK", locks.string());
    // The tool where the user can reach it.
    user.program = (dir / "aplicmt").string();
    fs::copy_file(APLICMT_CLI, user.program);
    const fs::path work = dir / "work";
    fs::create_directory(work);
    ASSERT_EQ(::chown(work.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    user.env.emplace_back("HOME", work.string());

    auto expectTold = [&](const std::string& text) {
        EXPECT_NE(text.find("grupo firebird"), std::string::npos) << text;
        EXPECT_NE(text.find("sudo adduser nobody firebird"), std::string::npos) << text;
        EXPECT_NE(text.find("entre de novo na sessão"), std::string::npos) << text;
        EXPECT_NE(text.find(locks.string()), std::string::npos) << text;
        EXPECT_EQ(text.find("Permission denied"), std::string::npos) << text;
    };

    const CliResult demo = runCliAs(user, {"demo", "--home", (work / "demo").string(), "--quiet"});
    EXPECT_EQ(demo.exitCode, 1) << demo.out << demo.err;
    expectTold(demo.err);

    // A home the administrator made, readable by everyone.
    const fs::path home = dir / "home";
    ASSERT_EQ(runCli({"demo", "--home", home.string(), "--quiet"}).exitCode, 0);
    const CliResult doctor = runCliAs(user, {"doctor", "--home", home.string(), "--out",
                                             work.string()});
    EXPECT_EQ(doctor.exitCode, 1) << doctor.out << doctor.err;
    expectTold(doctor.out);
    EXPECT_NE(doctor.out.find("FALHA  Travas do Firebird: "), std::string::npos) << doctor.out;
    // Not a question of user name and password.
    EXPECT_EQ(doctor.out.find("Usuario e Senha"), std::string::npos) << doctor.out;
    EXPECT_NE(doctor.out.find("OK     Pasta de saída: "), std::string::npos) << doctor.out;

    // The export says the same, in its JSON document too.
    const CliResult run = runCliAs(user, {"export", "--home", home.string(), "--type", "mensal",
                                          "--month", "05", "--out", work.string(),
                                          "--log-format", "json"});
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    expectTold(run.err);
    const nlohmann::json doc = parseDocument(run);
    expectShape(doc);
    expectTold(doc.at("message").get<std::string>());
}
