// Where the register lives, and that a password never travels in its address.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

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
        {"host=/run/pg dbname=loggers user=fleet", true, RegisterEngine::Postgres, "host=/run/pg dbname=loggers user=fleet"},
        {"sqlite:/srv/fleet.sqlite", true, RegisterEngine::Sqlite, "/srv/fleet.sqlite"},
        {"sqlite:/srv/a=b.sqlite", true, RegisterEngine::Sqlite, "/srv/a=b.sqlite"},
        {"/home/eng/register.sqlite", true, RegisterEngine::Sqlite, "/home/eng/register.sqlite"},
        {"mysql://fleet:s3cret@db/loggers", false, RegisterEngine::Sqlite, ""},
        {"postgresql://fleet@db/loggers?colour=s3cret", false, RegisterEngine::Sqlite, ""},
        {"postgresql://fleet@db.example/loggers?PASSWORD=s3cret", false, RegisterEngine::Sqlite, ""},
        {"host=/run/pg passwrd=s3cret", false, RegisterEngine::Sqlite, ""},
        {"/srv/a=s3cret.sqlite", false, RegisterEngine::Sqlite, ""},
        {"sqlite:", false, RegisterEngine::Sqlite, ""},
        {"/srv/\x1b]0;s3cret\x07.sqlite", false, RegisterEngine::Sqlite, ""},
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

// Every way libpq reads a password from an address: refused unless accepted,
// then used as given but never shown, and never kept by a setting.
TEST(RegisterAddress, EveryFormOfAnInlinePasswordIsFoundNeverShownNorKept) {
    const std::string password = "Pa?ss&w=rd";
    const std::string forms[] = {
        "postgresql://fleet:s3cret@db.example/loggers",
        "postgresql://u:Pa?ss@/db?host=/run/pg",
        "postgresql://fleet@db.example/loggers?sslmode=require&password=s3cret",
        "postgresql://fleet@/db?host=/run/pg&user=fleet&pass%77ord=S3cret",
        "postgresql://fleet:Pa%3Fss%26w%3Drd@db/loggers",
        "host=/run/pg dbname=fleet password=S3cret",
        "host=/run/pg dbname=fleet password='Pa?ss&w=rd'",
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form);
        const auto refused = parseRegisterAddress(form, false);
        EXPECT_FALSE(refused.address);
        EXPECT_NE(refused.error.find("PGPASSFILE"), std::string::npos) << refused.error;
        EXPECT_TRUE(hasInlinePassword(form));

        const auto accepted = parseRegisterAddress(form, true);
        ASSERT_TRUE(accepted.address);
        EXPECT_EQ(accepted.address->engine, RegisterEngine::Postgres);
        EXPECT_EQ(accepted.address->connect, form);
        const auto secrets = addressSecrets(*accepted.address);
        ASSERT_EQ(secrets.size(), 1u);
        const std::string kept = passwordRemoved(form);
        for (const std::string& text : {accepted.address->shown, kept})
            EXPECT_EQ(text.find(secrets[0]), std::string::npos) << text;
        EXPECT_FALSE(hasInlinePassword(kept)) << kept;
        EXPECT_NE(accepted.address->shown.find("password='***'"), std::string::npos) << accepted.address->shown;
        const auto reread = parseRegisterAddress(kept, false);
        ASSERT_TRUE(reread.address) << kept << ": " << reread.error;
        EXPECT_EQ(reread.address->engine, RegisterEngine::Postgres);
    }
    EXPECT_EQ(addressSecrets(*parseRegisterAddress(forms[std::size(forms) - 1], true).address), std::vector<std::string>{password});
    // libpq would read up to the NUL and the message would show the rest.
    EXPECT_FALSE(parseRegisterAddress(std::string("host=/run/pg\0password=s3cret", 28), true).address);
}

// What a setting keeps of an address without a password: the address as given.
TEST(RegisterAddress, PasswordRemovedKeepsAnAddressWithoutOneAsGiven) {
    const char* cases[] = {
        "postgresql://fleet@db/loggers?sslmode=require",
        "host=/run/pg dbname=loggers",
        "/home/eng/pass:word@register.sqlite",
        "sqlite:/srv/a=b.sqlite",
    };
    for (const char* given : cases) EXPECT_EQ(passwordRemoved(given), given);
    EXPECT_EQ(passwordRemoved("host=/run/pg passwrd=s3cret"), "") << "what libpq cannot read is not kept";
}

// libpq gets the address with a connect time limit no longer than the run allows.
TEST(RegisterAddress, ConnectTimeLimitIsNeverLongerThanAllowed) {
    const std::pair<const char*, const char*> cases[] = {
        {"postgresql://fleet@db/loggers", "connect_timeout='5'"},
        {"postgresql://fleet@db/loggers?connect_timeout=3", "connect_timeout='3'"},
        {"postgresql://fleet@db/loggers?connect_timeout=60", "connect_timeout='5'"},
        {"host=db connect_timeout=0", "connect_timeout='5'"},
    };
    for (const auto& [given, limit] : cases) {
        const auto address = parseRegisterAddress(given, false).address;
        ASSERT_TRUE(address) << given;
        const std::string text = postgresConnection(*address, std::chrono::seconds(5));
        EXPECT_NE(text.find(limit), std::string::npos) << given << " -> " << text;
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
    EXPECT_EQ(message.rfind("register user='fleet' password='***'", 0), 0u) << message;
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);
}

}  // namespace
