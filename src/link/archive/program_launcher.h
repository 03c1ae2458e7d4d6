#pragma once

#include <string>
#include <vector>

// Starts another program with an argument vector, never through a shell, and
// does not wait for it.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // Empty on success, else why the program could not be started.
    virtual std::string launch(const std::vector<std::string>& args) = 0;
};

// posix_spawn of args[0] with the program's environment. The child is reaped
// in the background so that no finished viewer lingers as a zombie.
class SpawnLauncher : public ProgramLauncher {
public:
    std::string launch(const std::vector<std::string>& args) override;
};
