// Wall time of one seeded duel of the whole app, headless on its fake clock, against a real stand-in and a real
// real-time server on loopback (no computer pause, no fight pause): from the tap on PLAY to the match result screen,
// with every anim of every round played (the proxy holds each next round until the anims are done). Each run has a
// fresh app, player and server, so it plays the same duel; their start-up is not timed. The clock waits for the
// network only while a request or an answer is on its way. Run twice: with frames drawn only when read (nobody sees a
// headless run's frames: the app's own work), and with every changed frame drawn as on a device.
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/game/GameMatchResult.h"
#include "framework/multiplayer/MultiPlayerClient.h"
#include "support/FrameProxy.h"
#include "support/RealtimeProcess.h"
#include "support/SeededDuel.h"
#include "support/WholeAppDriver.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The whole-app driver outside a test: the servers are started once, the app and the player for each run.
class Run : public testsupport::WholeAppDriver {
public:
    void TestBody() override {}

    static void startServers() {
        realtime_ = std::make_unique<testsupport::RealtimeProcess>();
        port_ = testsupport::ChildProcess::freeLoopbackPort();
        gate_ = std::make_unique<testsupport::FrameProxy>(port_);
        gate_->holdAfter(testsupport::SeededDuel::kHoldAfter);
        gate_->noAnswerTo(testsupport::SeededDuel::unanswered());
        startStandin({"--realtime-address", "127.0.0.1:" + std::to_string(gate_->port()), "--realtime-key-file",
                      realtime_->keyFile().string()});
    }
    static void stopServers() {
        realtime_.reset();
        gate_.reset();
        TearDownTestSuite();
    }
    // A server of its own for each duel, so that each takes the seed's dice.
    static void startRealtime() {
        realtime_->stop();
        realtime_->start({"--content", DOZ_TEST_SOURCE_DIR "/assets/content", "--computer-delay-ms", "0",
                          "--fight-pause-ms", "0", "--standin-port", std::to_string(standin().port()), "--seed",
                          testsupport::SeededDuel::kSeed},
                         port_);
    }

    void begin(bool onDemand) {
        drawOnDemand = onDemand;
        SetUp();
        loginAs(testsupport::SeededDuel::playerState());
        if (!waitForScreen(app::ScreenMgr::KEY_WELCOME) ||
            !waitFor([this] { return testsupport::SeededDuel::readyToPlay(*app); })) {
            throw std::runtime_error("the home screen's PLAY never came");
        }
        advance(2000); // the button's slide
    }
    // PLAY, then the duel to its result; the clock moves on in steps, real waits only for the server's commands.
    // Gives the frames drawn meanwhile.
    std::uint64_t play() {
        const std::uint64_t ran = runtime->loop().frameCount();
        const std::uint64_t drawn = runtime->framesRendered();
        const std::uint64_t full = runtime->fullFramesRendered();
        const std::uint64_t snapshots = app::CardBaseMc::snapshotsDrawn();
        testsupport::SeededDuel player(*gate_);
        tapOn(*app->getBtnAction());
        auto& loop = runtime->loop();
        if (!testsupport::SeededDuel::awaitDuelScreen(*this, *gate_)) {
            throw std::runtime_error("no duel screen");
        }
        auto screen =
            std::dynamic_pointer_cast<app::GameInterfaceDozuzeZO>(app->screenMgr()->getCurrentScreenInstance());
        for (int step = 0; step < 2000 && !resultShown(*screen); ++step) {
            if (!testsupport::SeededDuel::awaitServer(loop, *gate_, app->multiPlayerClient()->library())) {
                throw std::runtime_error(
                    "the server did not answer (round " + std::to_string(screen->round()) + ", frames sent " +
                    std::to_string(app->multiPlayerClient()->library().framesSent()) + ", passed on " +
                    std::to_string(gate_->framesToServer()) + ", requests " + std::to_string(gate_->requests()) +
                    ", answered " + std::to_string(gate_->requestsAnswered()) + ", to the client " +
                    std::to_string(gate_->framesToClient()) + ", received " +
                    std::to_string(app->multiPlayerClient()->library().framesReceived()) + ")");
            }
            player.step(*screen);
            advance(250);
        }
        if (!resultShown(*screen) || player.ran().size() != 27) {
            throw std::runtime_error("the duel did not reach its result with every anim (round " +
                                     std::to_string(screen->round()) + ", " + std::to_string(player.ran().size()) +
                                     " anim ids played, result " + (resultShown(*screen) ? "shown" : "not shown") +
                                     ", rounds shown " + std::to_string(player.roundsShown()) + " of " +
                                     std::to_string(gate_->marked()) + " marked, missing" + missingIds(player) +
                                     (screen->choiceTextShown() ? ", choosing" : "") +
                                     (screen->fightCard(0) ? ", a fight card" : "") +
                                     (screen->sequencer() && screen->sequencer()->idle() ? ", anims idle" : "") + ")");
        }
        frames = runtime->loop().frameCount() - ran;
        fullFrames = runtime->fullFramesRendered() - full;
        cardSnapshots = app::CardBaseMc::snapshotsDrawn() - snapshots;
        return runtime->framesRendered() - drawn;
    }
    std::uint64_t frames = 0;
    std::uint64_t fullFrames = 0;
    std::uint64_t cardSnapshots = 0;
    void end() { TearDown(); }

private:
    static std::string missingIds(const testsupport::SeededDuel& player) {
        std::string missing;
        for (int id = 0; id <= 26; ++id) {
            if (player.ran().count(id) == 0) {
                missing += " " + std::to_string(id);
            }
        }
        return missing;
    }
    static bool resultShown(const app::GameInterfaceDozuzeZO& screen) {
        for (int i = 0; i < screen.numChildren(); ++i) {
            if (std::dynamic_pointer_cast<app::GameMatchResult>(screen.getChildAt(i))) {
                return true;
            }
        }
        return false;
    }

    static inline std::unique_ptr<testsupport::RealtimeProcess> realtime_;
    static inline std::unique_ptr<testsupport::FrameProxy> gate_;
    static inline int port_ = 0;
};

void BM_SeededDuelFromPlayToResult(benchmark::State& state) {
    const bool onDemand = state.range(0) == 1;
    Run::startServers();
    std::uint64_t frames = 0;
    std::uint64_t drawn = 0;
    std::uint64_t full = 0;
    std::uint64_t snapshots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Run::startRealtime();
        Run run;
        run.begin(onDemand);
        state.ResumeTiming();
        drawn += run.play();
        frames += run.frames;
        full += run.fullFrames;
        snapshots += run.cardSnapshots;
        state.PauseTiming();
        run.end();
        state.ResumeTiming();
    }
    Run::stopServers();
    const auto perRun = [](std::uint64_t n) {
        return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
    };
    state.counters["frames"] = perRun(frames);
    state.counters["frames_drawn"] = perRun(drawn);
    state.counters["whole_stage_frames"] = perRun(full);
    state.counters["card_snapshots_drawn"] = perRun(snapshots);
}
BENCHMARK(BM_SeededDuelFromPlayToResult)
    ->ArgName("drawn_on_demand")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
