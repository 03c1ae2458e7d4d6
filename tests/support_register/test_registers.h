#pragma once

#include <memory>
#include <string>

#include "register_address.h"

// A register of its own for one test, on a real engine: a fresh SQLite file
// in a temporary folder, or a fresh database on the PostgreSQL server that
// the test run started (its socket folder in LOGGERCONFIG_TEST_PG_DIR, the
// password in the pgpass file there).
// Removed again when the test ends.
class TestRegister {
public:
    static std::unique_ptr<TestRegister> make(RegisterEngine engine);
    ~TestRegister();
    TestRegister(const TestRegister&) = delete;
    TestRegister& operator=(const TestRegister&) = delete;

    const RegisterAddress& address() const { return address_; }
    // As --register takes it.
    std::string uri() const;
    // Why the engine cannot be reached in this run (empty when it can).
    const std::string& unavailable() const { return unavailable_; }
    const std::string& folder() const { return folder_; }

private:
    TestRegister() = default;

    RegisterAddress address_;
    std::string folder_;      // SQLite: the temporary folder
    std::string serverUri_;   // PostgreSQL: the maintenance database
    std::string database_;    // PostgreSQL: this test's database
    std::string unavailable_;
};

const char* engineName(RegisterEngine engine);
