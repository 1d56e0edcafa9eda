/*
 * Starts a program without a shell and returns at once. launch() prepares the child's files and
 * signals, spawns it in its own session with standard input from /dev/null, and leaves a detached
 * thread to collect its exit status.
 */
#include "platform/services/SpawnLauncher.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// Ties both spawn objects to a scope, so each return from launch() releases them; a copy would
// destroy them twice.
struct SpawnSetup {
    SpawnSetup() {
        ok = ::posix_spawn_file_actions_init(&actions) == 0;
        // The call stands before ok, so it runs even when the first init failed; ok ends true only
        // if both succeeded.
        ok = ::posix_spawnattr_init(&attributes) == 0 && ok;
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    bool ok = false;
};

} // namespace

bool SpawnLauncher::launch(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) {
        Log::warning("launcher: no program to start");
        return false;
    }
    SpawnSetup setup;
    if (!setup.ok) {
        Log::warning("launcher: cannot prepare a process");
        return false;
    }
    ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The app's sockets and files are none of the child's business.
    ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    // A child inherits blocked and ignored signals. The empty mask unblocks them all and the full
    // set puts their handling back to the default.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&setup.attributes, &none);
    ::posix_spawnattr_setsigdefault(&setup.attributes, &all);
    ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    // The pointers borrow from argv, which outlives the spawn call. The list must end in null, so
    // two arguments make three entries.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);

    pid_t pid = -1;
    // As in a shell, a name without a slash is looked up in PATH, while "./tool" or
    // "/usr/bin/tool" is taken as a path.
    bool searchPath = argv[0].find('/') == std::string::npos;
    int rc = searchPath ? ::posix_spawnp(&pid, args[0], &setup.actions, &setup.attributes, args.data(), environ)
                        : ::posix_spawn(&pid, args[0], &setup.actions, &setup.attributes, args.data(), environ);
    // The spawn calls return the error number itself, so the message uses rc and not errno.
    if (rc != 0) {
        // Only the program is named: the arguments may be private (an address with a token).
        Log::warning("launcher: {} could not start: {}", argv[0], std::strerror(rc));
        return false;
    }
    // NOTE: the reaper only waits; logging from its thread would race the loop thread's log sink.
    std::thread([pid] {
        // Without this wait the ended child would stay a zombie. The loop repeats only when a
        // signal interrupts the wait, and pid is captured by value because launch() has returned
        // by then.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // True means that the program was started; its exit status is not reported.
    return true;
}

} // namespace platform
