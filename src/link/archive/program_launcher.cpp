/*
 * Starts args[0] directly with posix_spawn and reaps the child on a detached thread.
 */
#include "program_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

std::string SpawnLauncher::launch(const std::vector<std::string>& args) {
    if (args.empty()) return "no program named";
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    // posix_spawn does not search PATH, so args[0] must be a path to the program.
    const int error = ::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) return std::strerror(error);
    std::thread([child] {
        int status = 0;
        // The wait is retried only when a signal interrupts it; the thread ends once the child is
        // reaped.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return {};
}
