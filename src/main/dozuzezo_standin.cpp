#include "content/PlayerToken.h"
#include "standin/StandinServer.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

// Waits for SIGTERM or SIGINT on its own thread and stops the server. The stop is repeated until the serving loop
// has ended, because a stop that comes before the loop has started is not seen by it.
void watchSignals(const sigset_t& signals, standin::StandinServer& server, const std::atomic<bool>& finished) {
    bool stopRequested = false;
    while (!finished) {
        timespec tick{0, 50'000'000};
        int signal = sigtimedwait(&signals, nullptr, &tick);
        if (signal == SIGTERM || signal == SIGINT) {
            stopRequested = true;
        }
        if (stopRequested) {
            server.stop();
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"dozuzezo-standin: local stand-in for the game's web services"};
    standin::StandinServer::Options options;
    cli.add_option("--port", options.port, "TCP port, 0 for any free one")->check(CLI::Range(0, 65535));
    cli.add_option("--data", options.dataDir, "folder of the stand-in's state (standin.sqlite)")->required();
    cli.add_option("--host", options.host, "loopback address to listen on")->capture_default_str();
    cli.add_option("--assets", options.assetsDir, "folder of translations and data")->capture_default_str();
    cli.add_option("--content", options.contentDir,
                   "folder of the game's content (default: \"content\" beside the assets)");
    cli.add_option("--static", options.staticDir, "folder of served files (default: the assets' static folder)");
    cli.add_option("--max-body", options.maxBodyBytes, "largest request body accepted, in bytes")
        ->capture_default_str();
    cli.add_option("--max-connections", options.maxConnections,
                   "connections served at once, shared between client addresses; more get 503 unless a slow one "
                   "can be closed")
        ->capture_default_str();
    cli.add_option("--slow-request-ms", options.slowRequestMs,
                   "time a connection's next request may take to arrive before a newcomer of its address may close it")
        ->capture_default_str();
    cli.add_option("--request-timeout-ms", options.requestTimeoutMs,
                   "time a request has to arrive whole, from its first byte")
        ->capture_default_str();
    cli.add_option("--session-idle-seconds", options.sessionIdleSeconds, "idle time after which a session is forgotten")
        ->capture_default_str();
    std::string realtimeAddress = "127.0.0.1:9339";
    std::string realtimeKeyFile;
    cli.add_option("--realtime-address", realtimeAddress, "HOST:PORT of the real-time server the address files name")
        ->capture_default_str();
    cli.add_option("--realtime-key-file", realtimeKeyFile,
                   "file holding the key of the real-time player tokens (the real-time server's --token-key-file; "
                   "required)");
    cli.add_option("--login-key-file", options.loginKeyFile,
                   "file of the key that seals the automatic-login pairs (default: login.key in the data folder, "
                   "made on first use)");
    cli.add_option("--password-iterations", options.passwordIterations,
                   "PBKDF2 iterations of newly stored passwords (100000 or more)")
        ->capture_default_str()
        ->check(CLI::Range(standin::PasswordHash::kMinIterations, 10000000u));
    cli.add_flag("--log-values", options.logValues,
                 "for test runs only: the request log of the control routes keeps the fields' values, passwords and "
                 "session ids included (without it, their names alone)");
    cli.add_option("--ranking-period", options.rankingPeriodSeconds,
                   "seconds between the overall ranking's announced recomputations")
        ->capture_default_str()
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{86400 * 30}));
    cli.add_option("--season-length", options.seasonSeconds, "seconds a league season lasts")
        ->capture_default_str()
        ->check(CLI::Range(std::int64_t{60}, std::int64_t{86400 * 366}));
    cli.add_option("--shop-seed", options.shopSeed, "seed of the shop's draws (0: a random one); for tests")
        ->capture_default_str();
    cli.add_option("--store-key-file", options.storeKeyFile,
                   "file of the key that signs the store stand-in's receipts (default: store.key in the data folder, "
                   "made on first use)");
    cli.add_option("--google-licence-key", options.googleLicenceKey,
                   "the app's Google Play licence key (the URL table's, which billing checks)")
        ->capture_default_str();
    cli.add_option("--bank-root", options.bank.root, "path under which the bank stand-in answers")
        ->capture_default_str();
    cli.add_option("--bank-store-salt", options.bank.storeSalt, "salt of the bank's store notifications")
        ->capture_default_str();
    cli.add_option("--bank-mobile-salt", options.bank.mobileSalt, "salt of the bank's mobile notification")
        ->capture_default_str();
    cli.add_option("--bank-site", options.bank.site, "the app's site number at the bank")->capture_default_str();
    CLI11_PARSE(cli, argc, argv);

    const auto colon = realtimeAddress.rfind(':');
    try {
        options.realtimeHost = realtimeAddress.substr(0, colon);
        options.realtimePort = std::stoi(realtimeAddress.substr(colon + 1));
    } catch (const std::exception&) {
        std::fprintf(stderr, "dozuzezo-standin: --realtime-address is HOST:PORT\n");
        return 2;
    }
    if (colon == std::string::npos || options.realtimeHost.empty() || options.realtimePort < 1 ||
        options.realtimePort > 65535) {
        std::fprintf(stderr, "dozuzezo-standin: --realtime-address is HOST:PORT\n");
        return 2;
    }
    // No key is built in: the real-time tokens' key is a setting shared with the real-time server.
    if (realtimeKeyFile.empty()) {
        std::fprintf(stderr, "dozuzezo-standin: --realtime-key-file is required (the file holding the key of the "
                             "real-time player tokens, the real-time server's --token-key-file)\n");
        return 2;
    }
    if (auto key = content::PlayerToken::readKeyFile(realtimeKeyFile)) {
        options.realtimeTokenKey = *key;
    } else {
        std::fprintf(stderr, "dozuzezo-standin: cannot read a key from %s\n", realtimeKeyFile.c_str());
        return 2;
    }

    // Signals go to the watching thread only; a closed pipe is an error on the write, not a signal.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        standin::StandinServer server(options);
        server.bind();
        std::printf("listening on %s\n", server.baseUrl().c_str());
        std::fflush(stdout);
        std::fprintf(stderr, "dozuzezo-standin: listening on %s, state in %s\n", server.baseUrl().c_str(),
                     options.dataDir.c_str());

        std::atomic<bool> finished{false};
        std::thread watcher(watchSignals, std::cref(signals), std::ref(server), std::cref(finished));
        server.run();
        finished = true;
        watcher.join();
        std::fprintf(stderr, "dozuzezo-standin: stopped\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dozuzezo-standin: %s\n", e.what());
        return 1;
    }
    return 0;
}
