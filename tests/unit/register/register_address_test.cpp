// Where the register lives, and that a password never travels in its address.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "fleet_register.h"
#include "register_address.h"

namespace {

struct AddressCase {
    const char* text;
    bool accepted;
    RegisterEngine engine;
    const char* shown;
};

TEST(RegisterAddress, EngineAndShownNameFollowTheText) {
    const AddressCase cases[] = {
        {"postgresql://fleet@db.example/loggers", true, RegisterEngine::Postgres, "postgresql://fleet@db.example/loggers"},
        {"postgres://fleet@/loggers?host=/run/pg", true, RegisterEngine::Postgres, "postgres://fleet@/loggers?host=/run/pg"},
        {"postgresql://fleet:s3cret@db.example/loggers", false, RegisterEngine::Postgres, ""},
        {"postgresql://fleet@db.example/loggers?sslmode=require&password=s3cret", false, RegisterEngine::Postgres, ""},
        {"postgresql://fleet@db.example/loggers?PASSWORD=s3cret", false, RegisterEngine::Postgres, ""},
        {"sqlite:/srv/fleet.sqlite", true, RegisterEngine::Sqlite, "/srv/fleet.sqlite"},
        {"/home/eng/register.sqlite", true, RegisterEngine::Sqlite, "/home/eng/register.sqlite"},
        {"mysql://fleet@db/loggers", false, RegisterEngine::Sqlite, ""},
        {"sqlite:", false, RegisterEngine::Sqlite, ""},
        {"", false, RegisterEngine::Sqlite, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseRegisterAddress(c.text, false);
        ASSERT_EQ(parsed.address.has_value(), c.accepted) << parsed.error;
        if (!c.accepted) {
            EXPECT_FALSE(parsed.error.empty());
            EXPECT_EQ(parsed.error.find("s3cret"), std::string::npos) << parsed.error;
            continue;
        }
        EXPECT_EQ(parsed.address->engine, c.engine);
        EXPECT_EQ(parsed.address->shown, c.shown);
    }
}

TEST(RegisterAddress, InlinePasswordOnlyWhenAcceptedAndNeverShown) {
    const std::string uri = "postgresql://fleet:s3cret@db.example/loggers?password=other&sslmode=require";
    const auto refused = parseRegisterAddress(uri, false);
    EXPECT_FALSE(refused.address);
    EXPECT_NE(refused.error.find("PGPASSFILE"), std::string::npos) << refused.error;

    const auto accepted = parseRegisterAddress(uri, true);
    ASSERT_TRUE(accepted.address);
    EXPECT_EQ(accepted.address->connect, uri);
    EXPECT_EQ(accepted.address->shown, "postgresql://fleet:***@db.example/loggers?password=***&sslmode=require");
}

// What a setting keeps of an address: never the password, and the rest as given.
TEST(RegisterAddress, PasswordRemovedKeepsTheRestOfTheAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"postgresql://fleet:s3cret@db.example/loggers", "postgresql://fleet@db.example/loggers"},
        {"postgresql://fleet@db/loggers?password=s3cret", "postgresql://fleet@db/loggers"},
        {"postgresql://fleet@db/loggers?password=s3cret&sslmode=require", "postgresql://fleet@db/loggers?sslmode=require"},
        {"postgresql://fleet@db/loggers?sslmode=require&Password=s3cret&host=/run/pg",
         "postgresql://fleet@db/loggers?sslmode=require&host=/run/pg"},
        {"postgresql://fleet:a@db/loggers?password=b", "postgresql://fleet@db/loggers"},
        {"postgresql://fleet@db/loggers", "postgresql://fleet@db/loggers"},
        {"/home/eng/pass:word@register.sqlite", "/home/eng/pass:word@register.sqlite"},
    };
    for (const auto& [given, kept] : cases) {
        EXPECT_EQ(passwordRemoved(given), kept) << given;
        EXPECT_FALSE(hasInlinePassword(passwordRemoved(given))) << given;
    }
}

// The address given comes first, then the environment, then the user's file;
// a refused address is never replaced by another.
TEST(RegisterAddress, ChoiceTakesGivenThenEnvironmentThenDefault) {
    const char* saved = std::getenv("LOGGERCONFIG_REGISTER");
    const std::string restore = saved ? saved : "";
    setenv("LOGGERCONFIG_REGISTER", "/srv/team.sqlite", 1);
    EXPECT_EQ(chooseRegister("/home/eng/own.sqlite", false).address->connect, "/home/eng/own.sqlite");
    EXPECT_EQ(chooseRegister("", false).address->connect, "/srv/team.sqlite");
    unsetenv("LOGGERCONFIG_REGISTER");
    EXPECT_EQ(chooseRegister("", false).address->connect, defaultRegisterPath());
    const RegisterChoice refused = chooseRegister("postgresql://fleet:s3cret@db/loggers", false);
    EXPECT_FALSE(refused.address);
    EXPECT_EQ(refused.error.find("s3cret"), std::string::npos) << refused.error;
    EXPECT_TRUE(chooseRegister("postgresql://fleet:s3cret@db/loggers", true).address);
    if (saved) setenv("LOGGERCONFIG_REGISTER", restore.c_str(), 1);
}

TEST(RegisterAddress, DefaultFileIsInTheUsersDataFolder) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string restore = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/data/eng", 1);
    EXPECT_EQ(defaultRegisterPath(), "/data/eng/loggerconfig/register.sqlite");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    EXPECT_EQ(defaultRegisterPath(), std::string(std::getenv("HOME")) + "/.local/share/loggerconfig/register.sqlite");
    if (saved) setenv("XDG_DATA_HOME", restore.c_str(), 1);
}

TEST(RegisterAddress, PasswordFileReadableByOthersIsNamed) {
    char path[] = "/tmp/pgpassXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const char* saved = std::getenv("PGPASSFILE");
    const std::string restore = saved ? saved : "";
    setenv("PGPASSFILE", path, 1);
    fchmod(fd, 0600);
    EXPECT_EQ(passwordFileProblem(), "");
    fchmod(fd, 0644);
    EXPECT_NE(passwordFileProblem().find(path), std::string::npos);
    close(fd);
    std::remove(path);
    if (saved) setenv("PGPASSFILE", restore.c_str(), 1);
    else unsetenv("PGPASSFILE");
}

// A register that cannot be used is one line naming it.
class RegisterFaults : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/registerfaultXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

    std::string openError(const RegisterAddress& address) {
        try {
            FleetRegister::open(address);
        } catch (const RegisterError& e) {
            return e.message;
        }
        return "";
    }

    std::string folder_;
};

TEST_F(RegisterFaults, CorruptFileIsOneLineNamingIt) {
    const std::string path = folder_ + "/register.sqlite";
    std::ofstream(path) << std::string(8192, 'x');
    const std::string message = openError({RegisterEngine::Sqlite, path, path});
    EXPECT_EQ(message.rfind("register " + path + ": ", 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
}

TEST_F(RegisterFaults, FileThatCannotBeWrittenIsOneLineNamingIt) {
    if (geteuid() == 0) {
        // root writes through file modes: a folder that is a file stands in
        // for a place the register cannot be made.
        const std::string blocker = folder_ + "/blocker";
        std::ofstream(blocker) << "x";
        const std::string path = blocker + "/register.sqlite";
        const std::string message = openError({RegisterEngine::Sqlite, path, path});
        EXPECT_EQ(message.rfind("register " + path + ": cannot open", 0), 0u) << message;
        return;
    }
    const std::string path = folder_ + "/register.sqlite";
    FleetRegister::open({RegisterEngine::Sqlite, path, path});
    chmod(path.c_str(), 0444);
    chmod(folder_.c_str(), 0555);
    const std::string message = openError({RegisterEngine::Sqlite, path, path});
    chmod(folder_.c_str(), 0755);
    EXPECT_EQ(message.rfind("register " + path + ": ", 0), 0u) << message;
}

TEST_F(RegisterFaults, ServerThatIsNotThereIsOneLineWithoutThePassword) {
    const std::string uri = "postgresql://fleet:s3cret@/loggers?host=" + folder_ + "&connect_timeout=2";
    const auto parsed = parseRegisterAddress(uri, true);
    ASSERT_TRUE(parsed.address);
    const std::string message = openError(*parsed.address);
    EXPECT_EQ(message.rfind("register postgresql://fleet:***@/loggers", 0), 0u) << message;
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
}

}  // namespace
