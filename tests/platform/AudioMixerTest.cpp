/*
 * Plays sounds through the mixer and checks the mixed samples, the positions and the completion
 * notices. Two steps are kept apart throughout: a mix moves the playing sounds on, and a later
 * turn of the loop delivers the notices of those that ended. Most tests drive both by hand, with
 * pull() on a null output and loop.turn() under a fake clock, so results are exact to the frame.
 * The later ones let the output run by itself, on the loop's clock or on SDL's audio thread.
 * Sounds with constant or rising samples make it visible which frames were heard and at what gain.
 */
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/audio/SoundMixer.h"
#include "platform/audio/SoundStream.h"
#include "platform/core/Error.h"
#include "platform/core/Settings.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;

// Turns frame counts into the milliseconds of position(); at 44100 Hz, 441 frames are 10 ms.
constexpr double kMsPerFrame = 1000.0 / SoundMixer::kSampleRate;

// Builds interleaved stereo, so the vector holds two samples for each frame. A constant level
// makes the gain the one thing that changes the output.
Sound constantSound(std::size_t frames, float left, float right) {
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[2 * i] = left;
        samples[2 * i + 1] = right;
    }
    return Sound::fromSamples(std::move(samples));
}

// Each frame tells where it comes from: left = index / 65536 (exact in float), right = -left.
float rampValue(std::size_t frame) {
    return static_cast<float>(frame) / 65536.0f;
}

Sound rampSound(std::size_t frames) {
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        samples[2 * i] = rampValue(i);
        samples[2 * i + 1] = -rampValue(i);
    }
    return Sound::fromSamples(std::move(samples));
}

// A mixer on a null output that the test pulls by hand, on a loop with a fake clock.
struct AudioMixerTest : testing::Test {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    Loop loop{clock};
    // Not owning: the backend belongs to the mixer, so this pointer is dead once the mixer is
    // reset.
    NullAudioBackend* output = nullptr;
    // Declared after the loop it works with, so it is destroyed before the loop is.
    std::unique_ptr<SoundMixer> mixer;
    std::vector<std::string> trace;

    // Makes both the loop and the mixer current; Sound::play() has no other way to find the mixer.
    void SetUp() override {
        loop.makeCurrent();
        auto backend = std::make_unique<NullAudioBackend>();
        output = backend.get();
        mixer = std::make_unique<SoundMixer>(loop, std::move(backend));
        mixer->makeCurrent();
    }

    // Mixes the given number of frames on the calling thread and copies them out as twice as many
    // samples. No loop turn happens here, so notices of sounds that ended stay waiting.
    std::vector<float> pull(std::size_t frames) {
        auto mixed = output->render(frames);
        return {mixed.begin(), mixed.end()};
    }

    // Records the name with the frame count at delivery, not at the sound's end: a sound that
    // ended at frame 100 within pull(400) is traced as @400. The listener reads output, so the
    // mixer must still exist when it runs.
    void traceCompletion(const std::shared_ptr<SoundChannel>& channel, const std::string& name) {
        channel->addEventListener(Event::SOUND_COMPLETE, [this, name](Event& e) {
            EXPECT_EQ(e.type(), Event::SOUND_COMPLETE);
            trace.push_back(fmt::format("{}@{}", name, output->framesRendered()));
        });
    }
};

TEST_F(AudioMixerTest, TwoOverlappingSoundsMixAtTheirVolumesAndBothCompleteOnTheLoopThread) {
    auto longSound = constantSound(300, 0.5f, 0.5f);
    auto shortSound = constantSound(100, 0.4f, -0.4f);
    // The left and right of 0.5 come out as 0.5 * 0.5 = 0.25. For the short sound below, pan -0.5
    // leaves the left at 0.4 and halves the right to -0.2.
    auto a = mixer->play(longSound, 0, 0, SoundTransform(0.5, 0));
    auto b = mixer->play(shortSound, 0, 0, SoundTransform(1, -0.5)); // right side at half
    ASSERT_TRUE(a && b);
    EXPECT_EQ(mixer->channelCount(), 2);
    const auto loopThread = std::this_thread::get_id();
    std::vector<std::thread::id> noticeThreads;
    for (const auto& channel : {a, b}) {
        channel->addEventListener(Event::SOUND_COMPLETE,
                                  [&](Event&) { noticeThreads.push_back(std::this_thread::get_id()); });
    }
    traceCompletion(a, "long");
    traceCompletion(b, "short");

    // One pull covers both ends: both sounds up to frame 99, the long one alone up to 299, then
    // silence.
    auto mixed = pull(400);
    for (std::size_t i : {0, 50, 99}) {
        EXPECT_FLOAT_EQ(mixed[2 * i], 0.25f + 0.4f) << i;
        EXPECT_FLOAT_EQ(mixed[2 * i + 1], 0.25f - 0.2f) << i;
    }
    for (std::size_t i : {100, 200, 299}) {
        EXPECT_FLOAT_EQ(mixed[2 * i], 0.25f) << i;
        EXPECT_FLOAT_EQ(mixed[2 * i + 1], 0.25f) << i;
    }
    for (std::size_t i : {300, 399}) {
        EXPECT_EQ(mixed[2 * i], 0.0f) << i;
        EXPECT_EQ(mixed[2 * i + 1], 0.0f) << i;
    }

    // Nothing is dispatched from inside the mix; the loop delivers, in the order the sounds ended.
    EXPECT_TRUE(trace.empty());
    loop.turn();
    // The short sound comes first although it was started second, because its end lies earlier in
    // the mix. Both carry 400 because they were delivered after the whole pull.
    EXPECT_EQ(trace, (std::vector<std::string>{"short@400", "long@400"}));
    EXPECT_EQ(noticeThreads, (std::vector<std::thread::id>{loopThread, loopThread}));
    EXPECT_FALSE(a->playing());
    // The position rests at the end of the sound itself, not at the 400 frames that were mixed.
    EXPECT_DOUBLE_EQ(a->position(), 300 * kMsPerFrame);
    EXPECT_DOUBLE_EQ(b->position(), 100 * kMsPerFrame);
    EXPECT_EQ(mixer->channelCount(), 0);
    loop.turn();
    EXPECT_EQ(trace.size(), 2u) << "each notice comes once";
}

TEST_F(AudioMixerTest, NoticesOfSoundsEndingInDifferentMixesComeAfterEachMix) {
    auto a = mixer->play(constantSound(300, 0.1f, 0.1f));
    auto b = mixer->play(constantSound(100, 0.1f, 0.1f));
    traceCompletion(a, "a");
    traceCompletion(b, "b");
    // The short sound ends at frame 100 of this block and is reported at 256. The long one ends at
    // 300, in the second block, and is reported at 512.
    pull(256);
    loop.turn();
    EXPECT_EQ(trace, (std::vector<std::string>{"b@256"}));
    EXPECT_TRUE(a->playing());
    pull(256);
    loop.turn();
    EXPECT_EQ(trace, (std::vector<std::string>{"b@256", "a@512"}));
}

TEST_F(AudioMixerTest, StartPositionAndLoopsRepeatFromTheStartAndPositionFollows) {
    constexpr std::size_t kFrames = 1764; // 40 ms
    constexpr std::size_t kStart = 441;   // 10 ms
    // Each pass runs from the start position to the end: 1764 - 441 = 1323 frames. The frames
    // before the start are never heard, not even on repeats.
    constexpr std::size_t kPass = kFrames - kStart;
    auto channel = mixer->play(rampSound(kFrames), 10, 3);
    ASSERT_TRUE(channel);
    traceCompletion(channel, "done");
    EXPECT_DOUBLE_EQ(channel->position(), 10.0);

    // Odd block sizes, so that pass ends fall inside blocks.
    std::vector<float> heard;
    std::vector<double> positions;
    // 100 + 1223 = 1323 ends the first pass exactly at a block end. The block of 2312 begins 334
    // frames into the second pass, crosses into the third after 989 frames and finishes it with
    // its last frame. The final 50 are silence.
    for (std::size_t block : {100u, 1223u, 1u, 333u, 2312u, 50u}) {
        auto mixed = pull(block);
        heard.insert(heard.end(), mixed.begin(), mixed.end());
        positions.push_back(channel->position());
    }
    std::vector<float> expected;
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = kStart; i < kFrames; ++i) {
            expected.push_back(rampValue(i));
            expected.push_back(-rampValue(i));
        }
    }
    expected.resize(heard.size(), 0.0f); // silence after the third pass
    EXPECT_EQ(heard, expected);

    // 100 frames in; the end of the first pass is the start again; 1 frame into the second; ...
    EXPECT_DOUBLE_EQ(positions[0], (kStart + 100) * kMsPerFrame);
    // A pass that ends with another to come already reports the start position again, here 10 ms
    // rather than 40. After the last pass the position stays at the end, as positions[5] shows.
    EXPECT_DOUBLE_EQ(positions[1], 10.0);
    EXPECT_DOUBLE_EQ(positions[2], (kStart + 1) * kMsPerFrame);
    EXPECT_DOUBLE_EQ(positions[3], (kStart + 334) * kMsPerFrame);
    EXPECT_DOUBLE_EQ(positions[5], 40.0);
    loop.turn();
    EXPECT_EQ(trace, (std::vector<std::string>{fmt::format("done@{}", 100 + 1223 + 1 + 333 + 2312 + 50)}));
    EXPECT_EQ(100 + 1223 + 1 + 333 + 2312, static_cast<int>(3 * kPass)) << "the fifth block ends the last pass";
}

// The menu loop: 10 s of stereo at 44100 Hz, long enough to be streamed.
struct StreamedSoundTest : AudioMixerTest {
    std::vector<std::uint8_t> bytes;
    std::vector<float> whole; // the same decoded whole, as a short sound is

    // The base SetUp has to run first, since it creates the loop and the mixer. The whole decoding
    // is the reference that streamed playback is compared with.
    void SetUp() override {
        AudioMixerTest::SetUp();
        std::ifstream in(std::string(DOZ_TEST_SOURCE_DIR) + "/assets/sounds/music_menu1.ogg", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        whole = SoundDecoder::decode(bytes);
    }
    // Frames [from, from + count) of the whole decoding, one pass after another from `start`.
    std::vector<float> expected(std::size_t start, std::size_t from, std::size_t count) const {
        std::vector<float> out;
        const std::size_t frames = whole.size() / 2, pass = frames - start;
        for (std::size_t i = from; i < from + count; ++i) {
            const std::size_t frame = start + i % pass;
            out.push_back(whole[2 * frame]);
            out.push_back(whole[2 * frame + 1]);
        }
        return out;
    }
};

// Compares sample by sample within 1e-6 and names the first one that differs, which says more than
// printing two huge vectors. The size check comes first, so the loop can index both.
testing::AssertionResult samplesNear(const std::vector<float>& heard, const std::vector<float>& wanted) {
    if (heard.size() != wanted.size()) {
        return testing::AssertionFailure() << heard.size() << " samples, not " << wanted.size();
    }
    for (std::size_t i = 0; i < heard.size(); ++i) {
        if (std::fabs(heard[i] - wanted[i]) > 1e-6f) {
            return testing::AssertionFailure() << "sample " << i << " is " << heard[i] << ", not " << wanted[i];
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(StreamedSoundTest, ALongOggIsKeptEncodedAndPlaysTheSamplesOfItsWholeDecodingAcrossItsLoops) {
    const auto sound = Sound::fromBytes(bytes);
    EXPECT_TRUE(sound.streamed());
    EXPECT_TRUE(sound.samples().empty());
    EXPECT_FALSE(sound.decoded());
    ASSERT_EQ(sound.frames(), whole.size() / 2);
    EXPECT_DOUBLE_EQ(sound.length(), 10000);
    // A short one is decoded when it first plays, and keeps its samples.
    const auto effect = Sound::fromFile(std::string(DOZ_TEST_SOURCE_DIR) + "/tests/data/audio/tone-left-44100.ogg");
    EXPECT_FALSE(effect.streamed());
    EXPECT_FALSE(effect.decoded());
    // The length is known before anything is decoded; play() below is what fills the samples.
    EXPECT_EQ(effect.frames(), 8820u);
    ASSERT_TRUE(mixer->play(effect));
    EXPECT_TRUE(effect.decoded());
    EXPECT_EQ(effect.samples().size(), 2 * 8820u);
    // Lets the short effect go before the streamed sound starts. The 100 frames pulled here also
    // count in framesRendered, so the end is traced at 100 + 89200 = 89300.
    mixer->stopAll();
    pull(100);

    // From 9 s, twice: each pass is 1 s, so the blocks cross the loop, and one is larger than the ring.
    constexpr std::size_t kStart = 9 * 44100;
    auto channel = mixer->play(sound, 9000, 2);
    ASSERT_TRUE(channel);
    traceCompletion(channel, "done");
    std::vector<float> heard;
    // The blocks add up to 89200 frames: two passes of 44100 and 1000 of silence. The second block
    // runs from 1000 to 71000 and so crosses the loop point at 44100.
    for (std::size_t block : {1000u, 70000u, 4410u, 13790u}) {
        auto mixed = pull(block);
        heard.insert(heard.end(), mixed.begin(), mixed.end());
    }
    ASSERT_EQ(heard.size(), 2 * 89200u);
    std::vector<float> played(heard.begin(), heard.begin() + 2 * 88200);
    EXPECT_TRUE(samplesNear(played, expected(kStart, 0, 88200)));
    EXPECT_EQ(std::vector<float>(heard.begin() + 2 * 88200, heard.end()), std::vector<float>(2 * 1000, 0.0f));
    loop.turn();
    EXPECT_EQ(trace, (std::vector<std::string>{"done@89300"}));
}

TEST_F(StreamedSoundTest, AnOutputThatOutrunsTheDecoderHearsSilenceAndTheSoundKeepsItsTime) {
    auto channel = mixer->play(Sound::fromBytes(bytes));
    ASSERT_TRUE(channel);
    // Mixed as a device's thread does, with no turn of the loop to decode: silence, and the play moves on.
    std::vector<float> block(2 * 3000, 1.0f);
    // Goes to the mixer directly instead of through the output, which gives the stream no chance
    // to decode first. The later pull() through the output does get decoded samples.
    mixer->render(block.data(), 3000);
    EXPECT_EQ(block, std::vector<float>(2 * 3000, 0.0f));
    EXPECT_DOUBLE_EQ(channel->position(), 3000 * kMsPerFrame);
    // The decoder goes on from where the output is.
    EXPECT_TRUE(samplesNear(pull(5000), expected(0, 3000, 5000)));

    // Moved on without being heard, far past the ring: the next mix is at its place again.
    mixer->advance(200000);
    EXPECT_TRUE(samplesNear(pull(1000), expected(0, 208000, 1000)));
    EXPECT_DOUBLE_EQ(channel->position(), 209000 * kMsPerFrame);
}

TEST_F(AudioMixerTest, ZeroAndOneLoopBothPlayOnce) {
    // A count below 1 is taken as 1. Frame 9 is the last of the ten, and frame 10 must already be
    // silent.
    for (int loops : {-5, 0, 1}) {
        auto channel = mixer->play(constantSound(10, 0.5f, 0.5f), 0, loops);
        auto mixed = pull(30);
        EXPECT_EQ(mixed[2 * 9], 0.5f) << loops;
        EXPECT_EQ(mixed[2 * 10], 0.0f) << loops;
        loop.turn();
        EXPECT_FALSE(channel->playing()) << loops;
    }
}

struct PanCase {
    double volume;
    double pan;
    float left;
    float right;
};

TEST_F(AudioMixerTest, VolumeAndPanSetTheGainOfEachSide) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The volume is held to 0 to 1 and the pan to -1 to 1, and panning lowers just the side it
    // moves away from. With pan 0.25 the left is 0.8 * 0.75 = 0.6 and the right stays 0.8; volume
    // 0.5 with pan -0.5 gives 0.8 * 0.5 * 0.5 = 0.2 on the right. A NaN volume is silent and a NaN
    // pan counts as the centre.
    const PanCase cases[] = {
        {1, 0, 0.8f, 0.8f},    {0.5, 0, 0.4f, 0.4f},    {1, -1, 0.8f, 0.0f}, {1, 1, 0.0f, 0.8f},
        {1, 0.25, 0.6f, 0.8f}, {0.5, -0.5, 0.4f, 0.2f}, {2, 0, 0.8f, 0.8f},  {-1, 0, 0.0f, 0.0f},
        {nan, 0, 0.0f, 0.0f},  {1, nan, 0.8f, 0.8f},    {1, 5, 0.0f, 0.8f},  {0, 0, 0.0f, 0.0f},
    };
    auto sound = constantSound(64, 0.8f, 0.8f);
    for (const auto& c : cases) {
        auto channel = mixer->play(sound, 0, 1, SoundTransform(c.volume, c.pan));
        auto mixed = pull(1);
        EXPECT_FLOAT_EQ(mixed[0], c.left) << c.volume << " " << c.pan;
        EXPECT_FLOAT_EQ(mixed[1], c.right) << c.volume << " " << c.pan;
        // NaN does not equal itself, so those rows cannot be compared. The others show that the
        // limits apply to the gain alone: a volume of 2 reads back as 2.
        if (!std::isnan(c.volume) && !std::isnan(c.pan)) {
            EXPECT_EQ(channel->soundTransform(), SoundTransform(c.volume, c.pan)) << "kept as given";
        }
        // Ends this case's sound, so that the next row hears its own sound and nothing else.
        channel->stop();
    }
}

TEST_F(AudioMixerTest, ChannelAndGlobalTransformsChangeTheNextMixAndTheSumIsClipped) {
    auto channel = mixer->play(constantSound(1000, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(pull(4)[0], 0.5f);

    channel->setSoundTransform(SoundTransform(0.5, 0));
    auto mixed = pull(4);
    EXPECT_FLOAT_EQ(mixed[0], 0.25f);
    // Index 7 is the right side of the fourth and last frame, so the new volume holds for the
    // whole block.
    EXPECT_FLOAT_EQ(mixed[7], 0.25f);

    mixer->setSoundTransform(SoundTransform(0.5, 1)); // global: half volume, all to the right
    EXPECT_EQ(mixer->soundTransform(), SoundTransform(0.5, 1));
    // Channel and global volumes multiply: the right side is 0.5 * 0.5 * 0.5 = 0.125. The global
    // pan of 1 takes the left to 0.
    mixed = pull(4);
    EXPECT_FLOAT_EQ(mixed[0], 0.0f);
    EXPECT_FLOAT_EQ(mixed[1], 0.125f);
    mixer->setSoundTransform({});

    // Three loud sounds sum past full scale on both sides.
    channel->setSoundTransform({});
    mixer->play(constantSound(1000, 0.8f, -0.8f));
    mixer->play(constantSound(1000, 0.1f, -0.9f));
    // The left sums to 0.5 + 0.8 + 0.1 = 1.4 and the right to 0.5 - 0.8 - 0.9 = -1.2; both are cut
    // to full scale.
    mixed = pull(2);
    EXPECT_EQ(mixed[0], 1.0f);
    EXPECT_EQ(mixed[1], -1.0f);
}

TEST_F(AudioMixerTest, StopSilencesAtTheNextMixKeepsThePositionAndSendsNoNotice) {
    auto sound = constantSound(1000, 0.5f, 0.5f);
    auto stopped = mixer->play(sound);
    auto kept = mixer->play(sound, 0, 1, SoundTransform(0.2, 0));
    traceCompletion(stopped, "stopped");
    traceCompletion(kept, "kept");
    pull(100);
    // The channel count and playing() change at once, while the sound leaves the output with the
    // next mix. The position stays at the 100 frames heard before the stop.
    stopped->stop();
    EXPECT_FALSE(stopped->playing());
    EXPECT_EQ(mixer->channelCount(), 1);
    EXPECT_DOUBLE_EQ(stopped->position(), 100 * kMsPerFrame);
    auto mixed = pull(100);
    EXPECT_FLOAT_EQ(mixed[0], 0.1f) << "only the other channel";
    EXPECT_DOUBLE_EQ(stopped->position(), 100 * kMsPerFrame);
    stopped->stop(); // twice is harmless
    pull(1000);
    loop.turn();
    // The kept sound ended at frame 1000, inside the third pull, and is delivered after 100 + 100
    // + 1000 frames.
    EXPECT_EQ(trace, (std::vector<std::string>{"kept@1200"}));

    // stopAll ends every channel without a notice.
    trace.clear();
    auto first = mixer->play(sound);
    auto second = mixer->play(sound);
    traceCompletion(first, "first");
    traceCompletion(second, "second");
    mixer->stopAll();
    EXPECT_EQ(mixer->channelCount(), 0);
    EXPECT_FALSE(first->playing() || second->playing());
    // This mix is also what makes the output release the stopped voices, so voicesActive() is
    // asked after it.
    mixed = pull(2000);
    EXPECT_EQ(mixed[0], 0.0f);
    loop.turn();
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(mixer->voicesActive()) << "the output let go of the stopped voices";
}

TEST_F(AudioMixerTest, StopBeatsAnEndThatTheLoopHasNotDeliveredYet) {
    auto channel = mixer->play(constantSound(10, 0.5f, 0.5f));
    traceCompletion(channel, "late");
    // Twenty frames against a sound of ten: the channel has run out, but its listener has not been
    // told.
    pull(20); // ended in the mix, notice not delivered yet
    channel->stop();
    loop.turn();
    EXPECT_TRUE(trace.empty());
}

TEST_F(AudioMixerTest, ThirtyTwoChannelsAtMostAndAStoppedOneFreesItsPlaceAtOnce) {
    auto sound = constantSound(100, 0.01f, 0.01f);
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < SoundMixer::kMaxChannels; ++i) {
        channels.push_back(mixer->play(sound));
        ASSERT_TRUE(channels.back()) << i;
    }
    // With the limit reached, play() returns null and does not push out an older sound.
    EXPECT_EQ(mixer->play(sound), nullptr);
    channels[5]->stop();
    EXPECT_NE(mixer->play(sound), nullptr) << "no mix is needed in between";
    EXPECT_EQ(mixer->play(sound), nullptr);

    // Many stops with no mix in between: the spare voices run out, but nothing breaks.
    int started = 0;
    // Each round stops the current sound and takes a fresh voice, but stopped voices come back
    // only with a mix. 96 tries must therefore run into the limit of voices.
    for (int i = 0; i < 3 * SoundMixer::kMaxChannels; ++i) {
        mixer->stopAll();
        started += mixer->play(sound) != nullptr ? 1 : 0;
    }
    // Before the loop, kMaxChannels voices were playing and one more, that of channels[5], was
    // stopped but not handed back. At least the remaining slots must have been startable.
    EXPECT_GE(started, SoundMixer::kVoiceSlots - SoundMixer::kMaxChannels - 1);
    pull(10);
    mixer->stopAll();
    EXPECT_NE(mixer->play(sound), nullptr) << "a mix hands the voices back";

    // Channels that end free their places once the loop has turned.
    mixer->stopAll();
    channels.clear();
    for (int i = 0; i < SoundMixer::kMaxChannels; ++i) {
        channels.push_back(mixer->play(sound));
    }
    // Plays the sounds exactly to their end. Unlike a stop, a natural end gives the channel's
    // place back with the loop turn that delivers the notice.
    pull(100);
    loop.turn();
    EXPECT_EQ(mixer->channelCount(), 0);
    EXPECT_NE(mixer->play(sound), nullptr);
}

TEST_F(AudioMixerTest, TheMixerKeepsAChannelAliveUntilItsNoticeIsDelivered) {
    int notices = 0;
    std::weak_ptr<SoundChannel> weak;
    {
        auto channel = mixer->play(constantSound(10, 0.5f, 0.5f));
        channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ++notices; });
        // After this block the test holds just a weak pointer, so the mixer's own reference is
        // what keeps the channel and its listener alive.
        weak = channel;
    }
    EXPECT_FALSE(weak.expired());
    pull(10);
    loop.turn();
    EXPECT_EQ(notices, 1);
    // The mixer drops its reference once the notice is out; a longer hold would keep finished
    // channels alive.
    EXPECT_TRUE(weak.expired());
}

TEST_F(AudioMixerTest, ListenersMayPlayAgainStopOthersOrDestroyTheMixer) {
    auto sound = constantSound(10, 0.5f, 0.5f);
    auto first = mixer->play(sound);
    auto other = mixer->play(constantSound(20, 0.5f, 0.5f));
    traceCompletion(other, "other");
    std::shared_ptr<SoundChannel> replay;
    // Starts a new sound from inside the delivery while the notice of "other" still waits in the
    // same turn. That notice must arrive all the same, and the replay must not end before a later
    // mix.
    first->addEventListener(Event::SOUND_COMPLETE, [&](Event&) {
        trace.push_back("first");
        replay = mixer->play(sound);
        traceCompletion(replay, "replay");
    });
    pull(30);
    loop.turn();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "other@30"}));
    ASSERT_TRUE(replay && replay->playing());
    // Ends the replay at frame 40 but leaves its notice waiting, so that it shares the next turn
    // with that of the sound started below.
    pull(10);

    // The replay's notice destroys the mixer while a second notice of the same turn waits.
    auto last = mixer->play(sound);
    pull(10);
    replay->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { mixer.reset(); });
    // Traces without the frame count: by the time this runs the mixer is gone, and the output that
    // traceCompletion would ask went with it. The replay's own trace runs before the reset because
    // that listener was added first.
    last->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { trace.push_back("last"); });
    loop.turn();
    EXPECT_EQ(mixer, nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "other@30", "replay@50", "last"}));
    // One more turn checks that nothing left in the loop still reaches for the destroyed mixer.
    loop.turn();
}

TEST_F(AudioMixerTest, ChannelsOutliveTheMixerWithTheirLastPosition) {
    auto channel = mixer->play(constantSound(1000, 0.5f, 0.5f));
    traceCompletion(channel, "never");
    pull(100);
    // Cuts the channel off in mid-play. It keeps its last position, counts as stopped and sends no
    // notice, and the two calls on it further down must do no harm without a mixer.
    mixer.reset();
    EXPECT_EQ(SoundMixer::current(), nullptr);
    EXPECT_FALSE(channel->playing());
    EXPECT_DOUBLE_EQ(channel->position(), 100 * kMsPerFrame);
    channel->stop();
    channel->setSoundTransform(SoundTransform(0.1, 0));
    loop.turn();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(constantSound(10, 0, 0).play(), nullptr) << "no mixer, no channel";
}

TEST_F(AudioMixerTest, AStartAtOrPastTheEndPlaysNothingAndCompletesAtTheNextTurn) {
    auto sound = constantSound(441, 0.5f, 0.5f); // 10 ms
    // 25 ms lies beyond the 10 ms of the sound, so the position is brought back to 10. The second
    // case starts exactly at the end, where even three loops have nothing to play, and the third
    // has no samples.
    auto past = mixer->play(sound, 25);
    auto atEnd = mixer->play(sound, 10, 3);
    auto empty = mixer->play(Sound());
    // The channels are real although they take no place in the mixer. Since the notice waits for a
    // turn, listeners added after play() still hear it.
    ASSERT_TRUE(past && atEnd && empty);
    traceCompletion(past, "past");
    traceCompletion(atEnd, "atEnd");
    traceCompletion(empty, "empty");
    EXPECT_FALSE(past->playing());
    EXPECT_DOUBLE_EQ(past->position(), 10.0);
    EXPECT_EQ(mixer->channelCount(), 0);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(pull(4)[0], 0.0f);
    loop.turn();
    EXPECT_EQ(trace, (std::vector<std::string>{"past@4", "atEnd@4", "empty@4"}));
}

TEST_F(AudioMixerTest, SoundPlayUsesTheCurrentMixer) {
    // The Sound is a temporary that is gone by the time pull() runs, so the channel has to keep
    // the samples alive by itself.
    auto channel = constantSound(10, 0.25f, 0.75f).play(0, 0, SoundTransform(1, 0));
    ASSERT_TRUE(channel);
    auto mixed = pull(1);
    EXPECT_FLOAT_EQ(mixed[0], 0.25f);
    EXPECT_FLOAT_EQ(mixed[1], 0.75f);
}

TEST(AudioMixerClock, ANullOutputOnTheLoopClockEndsSoundsOnTime) {
    auto clock = std::make_shared<FakeClock>();
    Loop loop(clock);
    loop.makeCurrent();
    // Given the loop, the null output mixes by itself as the clock moves, and no pull is needed.
    SoundMixer mixer(loop, std::make_unique<NullAudioBackend>(&loop));
    auto sound = Sound::fromSamples(std::vector<float>(2 * 4410, 0.5f)); // 100 ms
    std::vector<double> ends;
    std::shared_ptr<SoundChannel> channel;
    // Starts at 50 ms and plays 100 ms twice, so the end is due at exactly 250. After the first
    // 100 ms of the clock the position is therefore 50.
    loop.callLater(50, [&] {
        channel = mixer.play(sound, 0, 2);
        channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ends.push_back(clock->now()); });
    });
    loop.advance(100);
    ASSERT_TRUE(channel);
    EXPECT_TRUE(channel->playing());
    EXPECT_DOUBLE_EQ(channel->position(), 50.0);
    loop.advance(1000);
    EXPECT_EQ(ends, (std::vector<double>{250}));

    // Idle time is not made up later: a sound started after a long silence still takes its length.
    loop.advance(60000);
    ends.clear();
    channel = mixer.play(sound);
    channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ends.push_back(clock->now()); });
    double start = clock->now();
    loop.advance(500);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0], start + 100, 1e-6);

    // A sound started from a frame handler, after the output's turn, starts at that time too.
    ends.clear();
    loop.setFrameHandler([&] {
        // The first two conditions wait for a free channel and keep the handler from starting a
        // second sound once an end has been noted. The time condition puts the start well after
        // the previous sound's end at start + 100.
        if (!channel->playing() && ends.empty() && clock->now() > start + 200) {
            start = clock->now();
            channel = mixer.play(sound);
            channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { ends.push_back(clock->now()); });
        }
    });
    loop.advance(500);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0], start + 100, 1e-6);
}

TEST(AudioMixerBackends, TheMixerStartsAndStopsItsOutputAndRefusesNone) {
    auto clock = std::make_shared<FakeClock>();
    Loop loop(clock);
    auto backend = std::make_unique<NullAudioBackend>();
    // Kept because the unique_ptr is moved into the mixer below, and the test still has to call
    // the output.
    auto* output = backend.get();
    EXPECT_TRUE(output->render(4).empty()) << "not started";
    {
        SoundMixer mixer(loop, std::move(backend));
        EXPECT_STREQ(mixer.backend().name(), "null");
        // The same call gave nothing before the mixer existed: its constructor starts the output.
        // Four frames are eight samples.
        EXPECT_EQ(output->render(4).size(), 8u);
        EXPECT_THROW(std::make_unique<SoundMixer>(loop, nullptr), Error);
    }
}

TEST(AudioMixerBackends, OpenPicksTheOutputFromTheSettings) {
    auto clock = std::make_shared<FakeClock>();
    Loop loop(clock);
    // The settings are shared by the whole process, so the entry is erased again at the end of the
    // test.
    Settings::instance().set("audio.backend", "null");
    auto mixer = SoundMixer::open(loop);
    EXPECT_STREQ(mixer->backend().name(), "null");
    // The null output of open() runs on the loop clock.
    auto channel = mixer->play(Sound::fromSamples(std::vector<float>(2 * 441, 0.5f)));
    bool complete = false;
    channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { complete = true; });
    loop.advance(10);
    EXPECT_TRUE(complete);
    mixer.reset();

    // The device when there is one, else the null output; never a failure.
    Settings::instance().set("audio.backend", "no such output");
    mixer = SoundMixer::open(loop);
    // Asks for no particular backend, because whether a device opens depends on the machine.
    EXPECT_NE(mixer, nullptr);
    Settings::instance().erase("audio.backend");
}

// The device opens after the first frame: until then the null output plays, and a sound started before goes on
// through the device to its end. SDL's disk driver is a device without a sound card (it writes into a file).
TEST(AudioMixerSdl, TheDeviceOpensAfterTheFirstFrameAndTakesOverWhatPlays) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied before setenv, which may invalidate the pointer that getenv returned. From then on
    // that pointer serves just to tell whether the variable was set.
    const std::string driver = before != nullptr ? before : "";
    const std::string file = ::testing::TempDir() + "mixer-disk-audio.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        // The inner block ends the mixer and with it the device before the file is removed and the
        // variable is put back.
        auto clock = std::make_shared<FakeClock>();
        Loop loop(clock);
        auto mixer = SoundMixer::open(loop);
        EXPECT_STREQ(mixer->backend().name(), "null");
        auto channel = mixer->play(Sound::fromSamples(std::vector<float>(2 * 4410, 0.25f))); // 100 ms
        bool complete = false;
        channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) { complete = true; });
        loop.advanceFrames(1);
        // A plain branch rather than an ASSERT, which would leave the test here and skip removing
        // the file and restoring the environment.
        if (std::string(mixer->backend().name()) == "sdl") {
            // The sound started on the null output and lasts 100 ms, so after one frame it must
            // still be playing when the device takes over.
            EXPECT_TRUE(channel->playing());
            EXPECT_TRUE(loop.runUntil([&] { return complete; }, 10000));
        } else {
            ADD_FAILURE() << "SDL's disk driver did not open";
        }
    }
    std::remove(file.c_str());
    if (before != nullptr) {
        ::setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
}

// The real device path: SDL's audio thread mixes and the loop hears of the end through its wake-up.
// Under SDL_AUDIODRIVER=dummy the device plays in real time into nothing.
TEST(AudioMixerSdl, EndNoticesFromTheAudioThreadReachTheLoopThread) {
    auto clock = std::make_shared<FakeClock>();
    Loop loop(clock);
    std::unique_ptr<SoundMixer> mixer;
    try {
        mixer = std::make_unique<SoundMixer>(loop, std::make_unique<SdlAudioBackend>());
    } catch (const Error& e) {
        // A machine without a usable audio device skips the test instead of failing it.
        GTEST_SKIP() << e.what();
    }
    auto sound = Sound::fromSamples(std::vector<float>(2 * 441, 0.1f)); // 10 ms
    const auto loopThread = std::this_thread::get_id();
    int notices = 0;
    bool otherThread = false;
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < 10; ++i) {
        auto channel = mixer->play(sound, 0, 1, SoundTransform(0.5, i % 2 == 0 ? -1 : 1));
        ASSERT_TRUE(channel);
        // The counters need no lock as long as the listeners run on the loop thread. The flag
        // stays set after a single call from elsewhere, so one stray notice is enough to fail the
        // check below.
        channel->addEventListener(Event::SOUND_COMPLETE, [&](Event&) {
            ++notices;
            otherThread = otherThread || std::this_thread::get_id() != loopThread;
        });
        channels.push_back(channel);
    }
    // Stops the five channels with even numbers. A stop also cancels an end that was mixed but not
    // yet delivered, so exactly five notices are due however the threads interleave.
    for (int i = 0; i < 10; i += 2) {
        channels[i]->stop(); // may race with the end in the audio thread: the stop wins
    }
    // Also waits for the voices, because the audio thread may still hold stopped ones after the
    // last notice has arrived.
    ASSERT_TRUE(loop.runUntil([&] { return notices == 5 && !mixer->voicesActive(); }, 10000));
    EXPECT_FALSE(otherThread);
    for (const auto& channel : channels) {
        EXPECT_FALSE(channel->playing());
    }
    mixer.reset();
    // Checked again after the mixer has gone, to show that its end sends no notice for the stopped
    // channels.
    EXPECT_EQ(notices, 5);
}

} // namespace
