/*
 * Runs the real-time game server as a set of event loops, one per thread, each with a server of
 * its own. The options are parsed, checked and clamped first, then the token key and the game
 * content are loaded. The first loop's server listens, and its port goes into the address given to
 * a shared Redis. Duel hosts are installed while no loop is running yet, so the setup needs no
 * locking. SIGTERM or SIGINT then stops each server on its own loop, and the main thread joins the
 * others before it ends.
 */
#include "content/GameContent.h"
#include "content/PlayerToken.h"
#include "realtime/ProbeExtension.h"
#include "realtime/Server.h"
#include "realtime/StandinReports.h"
#include "realtime/cluster/RedisDirectory.h"
#include "realtime/duel/DuelHost.h"

#include <CLI/CLI.hpp>
#include <asio.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    CLI::App cli{"dozuzezo-realtime: the real-time game server"};
    realtime::Server::Options options;
    std::string keyFile;
    bool probe = false;
    std::string contentDir;
    realtime::DuelHost::Options duels;
    // The parser fills plain integers, which start from the defaults in DuelHost::Options and are
    // turned back into durations after parsing. An option left out therefore keeps its default.
    int computerDelayMs = static_cast<int>(duels.computerDelay.count());
    int fightPauseMs = static_cast<int>(duels.fightPause.count());
    int reconnectMs = static_cast<int>(duels.reconnectWindow.count());
    int choiceMs = static_cast<int>(duels.choiceTime.count());
    int challengeWaitMs = static_cast<int>(duels.challengeWait.count());
    int challengeRecheckMs = static_cast<int>(duels.challengeRecheck.count());
    std::string standinHost = "127.0.0.1";
    // hardware_concurrency() may return 0 when the number of cores is unknown; one loop is the
    // least that works.
    unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    unsigned short standinPort = 0;
    cli.add_option("--port", options.port, "TCP port, 0 for any free one");
    auto* threadsOption =
        cli.add_option("--threads", threads,
                       "event loops, each on a thread of its own (default: the machine's cores; one with --redis)");
    threadsOption->capture_default_str()->check(CLI::Range(1U, 1024U));
    cli.add_option("--host", options.host, "address to listen on")->capture_default_str();
    cli.add_option("--token-key-file", keyFile,
                   "file holding the key of the player tokens' signatures (the web services' setting; required)");
    cli.add_option("--max-connections", options.maxConnections, "connections served at once")->capture_default_str();
    cli.add_option("--login-timeout-ms", options.loginTimeoutMs, "time a connection has to log in")
        ->capture_default_str();
    cli.add_option("--idle-timeout-ms", options.idleTimeoutMs,
                   "time a connection may send no whole frame, at every stage, before it is closed")
        ->capture_default_str();
    cli.add_option("--frame-timeout-ms", options.frameTimeoutMs,
                   "time a frame begun has to arrive whole, however its bytes trickle in")
        ->capture_default_str();
    cli.add_option("--max-guests", options.maxGuests, "connections logged in as guests (without a token) at once")
        ->capture_default_str();
    cli.add_option("--max-queued-bytes", options.maxQueuedBytes, "output one client may leave unread")
        ->capture_default_str();
    cli.add_option("--max-output-bytes", options.maxOutputBytes,
                   "output all clients together may leave unread; past it the largest queue's client is dropped")
        ->capture_default_str();
    cli.add_option("--messages-per-second", options.messagesPerSecond, "\"pubMsg\" one sender may send on average")
        ->capture_default_str();
    cli.add_option("--message-burst", options.messageBurst, "\"pubMsg\" one sender may send at once")
        ->capture_default_str();
    cli.add_flag("--probe-module", probe, "serve the test module \"Probe\" (tests and load driver only)");
    cli.add_option("--content", contentDir, "folder of the game's content; without it no duel is served");
    cli.add_option("--computer-delay-ms", computerDelayMs, "the computer opponent's pause before each move")
        ->capture_default_str();
    cli.add_option("--fight-pause-ms", fightPauseMs, "time the clients get for a round's animations")
        ->capture_default_str();
    cli.add_option("--choice-ms", choiceMs, "time a player has to choose its card before the server chooses for it")
        ->capture_default_str();
    cli.add_option("--reconnect-ms", reconnectMs, "time a player who lost its connection has to come back")
        ->capture_default_str();
    cli.add_option("--seed", duels.seed, "seed of the first duel's dice (each later duel takes the next)")
        ->capture_default_str();
    cli.add_option("--challenge-wait-ms", challengeWaitMs, "time the first side of a challenge waits for the other")
        ->capture_default_str();
    cli.add_option("--challenge-recheck-ms", challengeRecheckMs,
                   "how often a waiting challenge asks the web services whether it was refused")
        ->capture_default_str();
    cli.add_option("--standin-port", standinPort,
                   "port of the web services on --standin-host, to which results, presence and challenges go; 0: "
                   "none (challenges are then refused)");
    cli.add_option("--standin-host", standinHost, "numeric address of the web services")->capture_default_str();
    std::string redisAddress;
    int processId = 1;
    cli.add_option("--redis", redisAddress,
                   "HOST:PORT (numeric) of the Redis shared by several processes: the pvp queue, challenges, seats and "
                   "who is online go there; none: this process serves alone");
    std::string publicHost;
    cli.add_option("--public-host", publicHost,
                   "numeric address at which clients reach this process, given to the others sharing the Redis and "
                   "to the address files (default: --host)");
    cli.add_option("--process-id", processId, "this process's number among those sharing the Redis (1 to 65535)")
        ->capture_default_str()
        ->check(CLI::Range(1, 65535));
    CLI11_PARSE(cli, argc, argv);
    realtime::cluster::RedisClient::Options redisOptions;
    if (!redisAddress.empty()) {
        const auto colon = redisAddress.rfind(':');
        int redisPort = 0;
        try {
            redisPort = colon == std::string::npos ? 0 : std::stoi(redisAddress.substr(colon + 1));
        } catch (const std::exception&) {
            redisPort = 0;
        }
        if (colon == 0 || redisPort < 1 || redisPort > 65535) {
            std::fprintf(stderr, "dozuzezo-realtime: --redis is HOST:PORT\n");
            return 2;
        }
        redisOptions.host = redisAddress.substr(0, colon);
        redisOptions.port = static_cast<unsigned short>(redisPort);
        // The shared directory is a client of one loop: a process sharing a Redis serves on that loop alone.
        if (threadsOption->count() != 0 && threads != 1) {
            std::fprintf(stderr, "dozuzezo-realtime: --redis serves on one event loop (--threads 1)\n");
            return 2;
        }
        threads = 1;
    }
    // Lower bounds for values the parser does not restrict. Pauses and waits may be 0, but the
    // timeouts and the recheck interval stay at 1 ms or more.
    options.idleTimeoutMs = std::max(1, options.idleTimeoutMs);
    options.frameTimeoutMs = std::max(1, options.frameTimeoutMs);
    options.messagesPerSecond = std::max(0.0, options.messagesPerSecond);
    duels.challengeWait = std::chrono::milliseconds(std::max(0, challengeWaitMs));
    duels.challengeRecheck = std::chrono::milliseconds(std::max(1, challengeRecheckMs));
    duels.reconnectWindow = std::chrono::milliseconds(std::max(0, reconnectMs));
    duels.computerDelay = std::chrono::milliseconds(std::max(0, computerDelayMs));
    duels.fightPause = std::chrono::milliseconds(std::max(0, fightPauseMs));
    // Whole seconds: the clients are told the time in seconds.
    duels.choiceTime = std::chrono::milliseconds(std::max(1000, choiceMs / 1000 * 1000));

    // By default, writing to a connection the client has already closed would end the whole
    // process. With the signal ignored, the write reports an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    // No key is built in: the tokens' key is a setting shared with the web services.
    if (keyFile.empty()) {
        std::fprintf(stderr, "dozuzezo-realtime: --token-key-file is required (the file holding the key of the "
                             "player tokens, shared with the web services)\n");
        return 2;
    }
    // The key has to be in the options before the servers are built from them below, and the
    // reports to the web services use it as well. A file that cannot be read ends with status 1, a
    // missing option with 2.
    if (auto key = content::PlayerToken::readKeyFile(keyFile)) {
        options.tokenKey = *key;
    } else {
        std::fprintf(stderr, "dozuzezo-realtime: cannot read a key from %s\n", keyFile.c_str());
        return 1;
    }

    try {
        // One event loop per thread; each loop's server holds its own sessions and duels.
        struct Loop {
            // The hint of 1 tells asio that a single thread runs this loop. The server is declared
            // after the context it refers to, so it is destroyed first.
            asio::io_context io{1};
            std::unique_ptr<realtime::Server> server;
        };
        // Held by pointer because an io_context cannot be moved, and the servers keep referring to
        // theirs while the vector grows.
        std::vector<std::unique_ptr<Loop>> loops;
        auto group = std::make_shared<realtime::LoopGroup>(threads);
        std::shared_ptr<const content::GameContent> content;
        if (!contentDir.empty()) {
            // Read once and shared as const by all duel hosts. A folder that cannot be read
            // throws, and the program ends before it listens.
            content = std::make_shared<const content::GameContent>(content::GameContent::read(contentDir));
            // Set before the loop that copies duels, so every host gets the same shared object and
            // the seed is used in one place, not once per thread.
            duels.shared = std::make_shared<realtime::DuelHost::Shared>(duels.seed);
        } else {
            std::fprintf(stderr, "dozuzezo-realtime: no --content; no duel is served\n");
        }
        for (unsigned i = 0; i < threads; ++i) {
            auto loop = std::make_unique<Loop>();
            // The servers share one group, and i is the place of this one in it.
            loop->server = std::make_unique<realtime::Server>(loop->io, options, group, i);
            if (probe) {
                loop->server->addExtension(realtime::ProbeExtension::kModule,
                                           std::make_shared<realtime::ProbeExtension>());
            }
            loops.push_back(std::move(loop));
        }
        Loop& first = *loops.front();
        // Listening comes before the hosts are set up because the shared directory needs the real
        // port; with --port 0 it is known only now.
        const unsigned short port = first.server->listen();
        for (auto& loop : loops) {
            // Without content no host is installed, and so no reports and no directory either; the
            // servers still run.
            if (!content) {
                break;
            }
            realtime::Server& server = *loop->server;
            // A copy for each loop: the reports and the directory set on it belong to this loop
            // alone, while content and shared still point to the common objects.
            realtime::DuelHost::Options host = duels;
            host.content = content;
            std::shared_ptr<realtime::StandinReports> standin;
            if (standinPort != 0) {
                realtime::StandinReports::Options reports;
                reports.host = standinHost;
                reports.port = standinPort;
                reports.key = options.tokenKey; // the same key file as the tokens
                reports.unixNow = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
                standin = std::make_shared<realtime::StandinReports>(loop->io, reports);
                host.reports = standin;
            }
            if (!redisAddress.empty()) {
                // One loop (see the option's check): the directory lives on it with the host.
                realtime::cluster::RedisDirectory::Options shared;
                shared.redis = redisOptions;
                shared.process = processId;
                shared.address = (publicHost.empty() ? options.host : publicHost) + ":" + std::to_string(port);
                shared.challengeWait = duels.challengeWait;
                shared.load = [&server] { return static_cast<std::int64_t>(server.sessionCount()); };
                if (standin) {
                    // Set only when both a Redis and the web services are in use. The address is
                    // captured by value because shared is a local that ends with this pass of the
                    // loop, and the captured pointer keeps the reports alive for as long as the
                    // callback exists.
                    shared.report = [standin, processId, address = shared.address](
                                        std::int64_t load, const std::vector<std::int64_t>& players) {
                        standin->load(processId, address, load, players);
                    };
                }
                host.directory = std::make_shared<realtime::cluster::RedisDirectory>(loop->io, shared);
            }
            // The host holds the directory: it goes with the host, before the io_context its timers run on.
            realtime::DuelHost::install(server, std::make_shared<realtime::DuelHost>(loop->io, host));
        }
        // The pending wait also gives the first loop work to do, so its run() does not return
        // early.
        asio::signal_set signals(first.io, SIGTERM, SIGINT);
        signals.async_wait([&](std::error_code, int) {
            for (auto& loop : loops) {
                // The signal arrives on the first loop, but each server belongs to the thread of
                // its own loop. Posting makes stop() run there, never beside a handler of the same
                // server. The context is stopped after its server, which lets run() return.
                asio::post(loop->io, [&loop = *loop] {
                    loop.server->stop();
                    loop.io.stop();
                });
            }
        });
        std::printf("listening on %s:%u\n", options.host.c_str(), static_cast<unsigned>(port));
        // Output to a pipe is buffered, so without the flush a program that started this one and
        // waits for the port would not see the line yet.
        std::fflush(stdout);
        std::fprintf(stderr, "dozuzezo-realtime: listening on %s:%u (%u event loops)\n", options.host.c_str(),
                     static_cast<unsigned>(port), threads);
        std::vector<std::thread> running;
        std::vector<asio::executor_work_guard<asio::io_context::executor_type>> busy;
        // Starts at 1 because the main thread runs loop 0 itself; with a single loop no thread is
        // created.
        for (std::size_t i = 1; i < loops.size(); ++i) {
            // A loop with nothing pending returns from run() at once, and these may have no
            // connection yet. The guard keeps them running until stop() ends them.
            busy.push_back(asio::make_work_guard(loops[i]->io));
            running.emplace_back([&io = loops[i]->io] { io.run(); });
        }
        first.io.run();
        // The loops and their servers are destroyed at the end of this block, so their threads
        // have to be finished first.
        for (auto& thread : running) {
            thread.join();
        }
        std::fprintf(stderr, "dozuzezo-realtime: stopped\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dozuzezo-realtime: %s\n", e.what());
        return 1;
    }
    return 0;
}
