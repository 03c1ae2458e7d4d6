#pragma once

#include <chrono>
#include <string>
#include <vector>

// Runs a program of this project with an argument vector (no shell), waits for
// it and returns what it printed. A program that outlives the time limit is
// killed and reported with timedOut.
struct ProgramResult {
    int exitCode = -1;  // -1 when it did not exit normally
    bool timedOut = false;
    std::string out;
    std::string err;
};

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         std::chrono::seconds limit, const std::vector<std::string>& extraEnv = {});
