/*
 * Keeps a fixed table of voices that the loop thread fills and an output mixes, and turns their
 * ends into notices delivered on the loop. play() writes a slot's plain fields and publishes it
 * with a release store of Playing; mix() then owns those fields until it stores Done, and reap()
 * takes the slot back on the loop thread. wake() links the two sides with a flag and an eventfd,
 * so that poll() runs soon after a voice ends. Switching outputs or destroying the mixer stops the
 * output first, because both touch state it would be using.
 */
#include "platform/audio/SoundMixer.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundStream.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/time/Loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace platform {

static_assert(std::atomic<float>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free &&
                  std::atomic<std::uint64_t>::is_always_lock_free,
              "the audio thread must not take a lock");

namespace {
SoundMixer* currentMixer = nullptr;
// What a streamed sound has decoded when its play starts: a frame of the loop many times over (about 370 ms).
constexpr std::int64_t kStreamStartFrames = 1 << 14;
} // namespace

SoundMixer::SoundMixer(Loop& loop, std::unique_ptr<AudioBackend> backend) : loop_(loop), backend_(std::move(backend)) {
    if (!backend_) {
        throw Error("audio needs a back end");
    }
    // Non-blocking, so that poll() can read it with no wake pending and the audio thread cannot
    // hang on a write. On failure it stays -1, and endedPending_ alone carries the wake.
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    loop_.addSource(this);
    try {
        backend_->start(*this);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the source and the descriptor
        // are given back here.
        loop_.removeSource(this);
        if (wakeFd_ >= 0) {
            ::close(wakeFd_);
        }
        throw;
    }
    if (currentMixer == nullptr) {
        currentMixer = this;
    }
}

SoundMixer::~SoundMixer() {
    if (deviceOpening_ != 0) {
        loop_.cancel(deviceOpening_);
    }
    // After this the audio thread is gone and every slot is ours.
    backend_->stop();
    loop_.removeSource(this);
    detachAll();
    if (currentMixer == this) {
        currentMixer = nullptr;
    }
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
    }
}

std::unique_ptr<SoundMixer> SoundMixer::open(Loop& loop) {
    std::string choice = Settings::instance().getString("audio.backend", "sdl");
    if (choice != "sdl" && choice != "null") {
        Log::warning("audio: unknown back end '{}', using sdl", choice);
        choice = "sdl";
    }
    // SDL's dummy driver (only ever chosen by name) plays into nothing on a thread of its own, waking it to mix what
    // nobody hears: the null back end keeps the same time on the loop without mixing.
    const char* sdlDriver = std::getenv("SDL_AUDIODRIVER");
    if (choice == "sdl" && sdlDriver != nullptr && std::string_view(sdlDriver) == "dummy") {
        choice = "null";
    }
    auto mixer = std::make_unique<SoundMixer>(loop, std::make_unique<NullAudioBackend>(&loop));
    if (choice == "sdl") {
        // SDL's probe for a sound card takes a good part of the start-up: the first frame shows first, and what
        // plays until the device opens goes on from where the null output took it.
        SoundMixer* opening = mixer.get();
        mixer->deviceOpening_ = loop.callAfterFrames(1, [opening] {
            // Cleared first, since the call has run and the destructor must have nothing left to
            // cancel.
            opening->deviceOpening_ = 0;
            opening->switchBackend(std::make_unique<SdlAudioBackend>());
        });
    }
    return mixer;
}

void SoundMixer::switchBackend(std::unique_ptr<AudioBackend> backend) {
    // Two outputs must not mix at once: a voice's plain fields have one owner while it plays.
    // Voices keep their cursors across the change, so the new output goes on from the same frame.
    backend_->stop();
    if (backend->pullsOnItsOwn()) {
        fillStreams(); // before the device's first pull
    }
    try {
        backend->start(*this);
    } catch (const Error& e) {
        Log::warning("audio: {}; playing into the null back end", e.what());
        backend_->start(*this);
        return;
    }
    backend_ = std::move(backend);
}

SoundMixer* SoundMixer::current() {
    return currentMixer;
}

void SoundMixer::makeCurrent() {
    currentMixer = this;
}

std::shared_ptr<SoundChannel> SoundMixer::play(const Sound& sound, double startTimeMs, int loops,
                                               const SoundTransform& transform) {
    // Slots of voices that ended since the last turn come back first.
    reap();
    const auto frames = static_cast<std::int64_t>(sound.frames());
    // At 44100 Hz a start of 1000 ms is frame 44100. NaN and negative times begin at frame 0, and
    // positive infinity lands at the end of the sound.
    double wanted = std::isnan(startTimeMs) ? 0.0 : startTimeMs * kSampleRate / 1000.0;
    std::int64_t startFrame = 0;
    if (wanted >= static_cast<double>(frames)) {
        startFrame = frames;
    } else if (wanted > 0) {
        // Rounding can reach the end: 99.6 in a sound of 100 frames becomes 100, which the next
        // test treats as nothing to hear.
        startFrame = std::min<std::int64_t>(std::llround(wanted), frames);
    }

    if (startFrame >= frames) {
        // Nothing to hear: the channel needs no voice and completes at the next turn.
        auto channel = std::shared_ptr<SoundChannel>(new SoundChannel(nullptr, -1, transform));
        channel->finalFrame_ = frames;
        notices_.push_back(Notice{framesRendered_.load(std::memory_order_relaxed), channel});
        wake();
        return channel;
    }

    int slot = -1;
    // A stopped voice gives up its channel at once but keeps its slot busy until reap(), so
    // channels and slots are counted apart. Either one running out makes the play fail.
    if (channelCount() < kMaxChannels) {
        for (int i = 0; i < kVoiceSlots; ++i) {
            if (!holders_[i].busy) {
                slot = i;
                break;
            }
        }
    }
    if (slot < 0) {
        Log::debug("audio: all {} channels are busy", kMaxChannels);
        return nullptr;
    }

    std::shared_ptr<SoundStream> stream;
    if (auto encoded = sound.streamed()) {
        try {
            stream = std::make_shared<SoundStream>(std::move(encoded), frames, startFrame);
        } catch (const Error& e) {
            Log::warning("audio: {}", e.what());
            return nullptr;
        }
        if (backend_->pullsOnItsOwn()) {
            stream->fill(kStreamStartFrames);
        }
    }

    Voice& v = voices_[slot];
    v.samples = stream ? nullptr : sound.samples().data();
    v.stream = stream.get();
    v.played = 0;
    v.frames = frames;
    v.startFrame = startFrame;
    v.cursor = startFrame;
    // Counts whole passes including the first, so 0, 1 and negative values play once.
    v.passesLeft = std::max(1, loops);
    v.endedAt = 0;
    v.stopRequested.store(false, std::memory_order_relaxed);
    v.leftGain.store(static_cast<float>(transform.leftGain()), std::memory_order_relaxed);
    v.rightGain.store(static_cast<float>(transform.rightGain()), std::memory_order_relaxed);
    v.position.store(startFrame, std::memory_order_relaxed);

    auto channel = std::shared_ptr<SoundChannel>(new SoundChannel(this, slot, transform));
    // The voice holds bare pointers into the samples and the stream; these references keep both
    // alive until reap() clears the slot.
    holders_[slot] = Holder{true, sound.sharedSamples(), channel, std::move(stream)};
    // Publishes the fields above to the audio thread.
    v.state.store(VoiceState::Playing, std::memory_order_release);
    return channel;
}

void SoundMixer::stopAll() {
    for (auto& holder : holders_) {
        // A copy keeps the channel alive through stopChannel(), which drops the holder's
        // reference.
        if (auto channel = holder.channel) {
            stopChannel(*channel);
        }
    }
}

int SoundMixer::channelCount() const {
    return static_cast<int>(
        std::count_if(holders_.begin(), holders_.end(), [](const Holder& h) { return h.channel != nullptr; }));
}

bool SoundMixer::voicesActive() const {
    return std::any_of(holders_.begin(), holders_.end(), [](const Holder& h) { return h.busy; });
}

void SoundMixer::setSoundTransform(const SoundTransform& transform) {
    master_ = transform;
    masterLeft_.store(static_cast<float>(transform.leftGain()), std::memory_order_relaxed);
    masterRight_.store(static_cast<float>(transform.rightGain()), std::memory_order_relaxed);
}

void SoundMixer::render(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    mix(out, frames);
}

void SoundMixer::advance(std::size_t frames) {
    mix(nullptr, frames);
}

// Takes each Playing voice through the block, going back to its start frame when a pass ends. A
// voice of 100 frames starting at 40 with two passes mixes 60 frames, returns to 40 and mixes 40
// more in a block of 100, which leaves the cursor at 80 and one pass.
void SoundMixer::mix(float* out, std::size_t frames) {
    const std::uint64_t blockStart = framesRendered_.load(std::memory_order_relaxed);
    bool finished = false;
    for (Voice& v : voices_) {
        // Pairs with the release store in play(): seeing Playing guarantees that the slot's fields
        // are complete.
        if (v.state.load(std::memory_order_acquire) != VoiceState::Playing) {
            continue;
        }
        if (v.stopRequested.load(std::memory_order_relaxed)) {
            // A stopped voice adds nothing to this block; its endedAt stays 0 and goes unused,
            // since its holder has no channel left to notify.
            v.state.store(VoiceState::Done, std::memory_order_release);
            finished = true;
            continue;
        }
        const float left = v.leftGain.load(std::memory_order_relaxed);
        const float right = v.rightGain.load(std::memory_order_relaxed);
        std::size_t done = 0;
        bool ended = false;
        while (done < frames) {
            // Every pass has at least one frame: play() never starts a voice at its end.
            auto run = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(frames - done), v.frames - v.cursor));
            if (v.stream != nullptr) {
                if (out != nullptr) {
                    v.stream->mixInto(out + done * 2, v.played, run, left, right);
                } else {
                    v.stream->skipTo(v.played + static_cast<std::int64_t>(run));
                }
            } else if (out != nullptr) {
                const float* src = v.samples + v.cursor * 2;
                float* dst = out + done * 2;
                for (std::size_t k = 0; k < run; ++k) {
                    dst[2 * k] += src[2 * k] * left;
                    dst[2 * k + 1] += src[2 * k + 1] * right;
                }
            }
            v.played += static_cast<std::int64_t>(run);
            done += run;
            v.cursor += static_cast<std::int64_t>(run);
            if (v.cursor >= v.frames) {
                if (--v.passesLeft > 0) {
                    v.cursor = v.startFrame;
                } else {
                    ended = true;
                    break;
                }
            }
        }
        v.position.store(v.cursor, std::memory_order_relaxed);
        if (ended) {
            // Exact to the frame within the block: a voice that ends 300 frames into a block begun
            // at 1000 gets 1300, so ends in one block keep their order.
            v.endedAt = blockStart + done;
            v.state.store(VoiceState::Done, std::memory_order_release);
            finished = true;
        }
    }
    // The master gains and the clamp come after the sum of the voices, so loud voices can cancel
    // out before being cut to -1..1.
    if (out != nullptr) {
        const float masterLeft = masterLeft_.load(std::memory_order_relaxed);
        const float masterRight = masterRight_.load(std::memory_order_relaxed);
        for (std::size_t i = 0; i < frames; ++i) {
            out[2 * i] = std::clamp(out[2 * i] * masterLeft, -1.0f, 1.0f);
            out[2 * i + 1] = std::clamp(out[2 * i + 1] * masterRight, -1.0f, 1.0f);
        }
    }
    framesRendered_.store(blockStart + frames, std::memory_order_relaxed);
    if (finished) {
        // One wake serves the whole block, and comes after the Done stores so that reap() finds
        // the voices.
        wake();
    }
}

// Adds what is left of the current pass to the passes after it: with 100 frames, a start at 40,
// the cursor at 80 and two passes left, that is 20 + 60 = 80. A requested stop gives 0, since the
// next mix ends that voice without playing it.
std::int64_t SoundMixer::framesUntilNextEnd() const {
    std::int64_t next = -1;
    for (const Voice& v : voices_) {
        if (v.state.load(std::memory_order_acquire) != VoiceState::Playing) {
            continue;
        }
        std::int64_t left = 0;
        if (!v.stopRequested.load(std::memory_order_relaxed)) {
            left = (v.frames - v.cursor) + static_cast<std::int64_t>(v.passesLeft - 1) * (v.frames - v.startFrame);
        }
        next = next < 0 ? left : std::min(next, left);
    }
    return next;
}

void SoundMixer::wake() {
    // Safe on the audio thread: an atomic store and a write to an eventfd.
    endedPending_.store(true, std::memory_order_release);
    if (wakeFd_ >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
    }
}

void SoundMixer::fillStreams() {
    for (const Holder& holder : holders_) {
        if (holder.stream) {
            holder.stream->fill();
        }
    }
}

void SoundMixer::poll() {
    if (backend_->pullsOnItsOwn()) {
        fillStreams();
    }
    if (wakeFd_ >= 0) {
        std::uint64_t count;
        // Resets the eventfd before the flag is taken, so an end reported in between leaves the
        // descriptor readable and costs a spare turn rather than going unseen.
        [[maybe_unused]] auto n = ::read(wakeFd_, &count, sizeof count);
    }
    if (endedPending_.exchange(false, std::memory_order_acquire)) {
        reap();
    }
    if (notices_.empty()) {
        return;
    }
    // In the order the sounds ended. Listeners may play, stop or even destroy the mixer, so
    // nothing of `this` is touched once the first one runs.
    std::vector<Notice> due = std::move(notices_);
    notices_.clear();
    std::stable_sort(due.begin(), due.end(), [](const Notice& a, const Notice& b) { return a.endedAt < b.endedAt; });
    for (auto& notice : due) {
        notice.channel->deliverComplete();
    }
}

double SoundMixer::nextDeadline() const {
    // Another turn at once while a notice waits, so a loop on a fake clock delivers it at the time
    // the sound ended.
    if (!notices_.empty() || endedPending_.load(std::memory_order_relaxed)) {
        return 0;
    }
    return std::numeric_limits<double>::infinity();
}

void SoundMixer::collectFds(std::vector<pollfd>& fds) const {
    if (wakeFd_ >= 0) {
        fds.push_back(pollfd{wakeFd_, POLLIN, 0});
    }
}

void SoundMixer::reap() {
    for (int i = 0; i < kVoiceSlots; ++i) {
        Holder& holder = holders_[i];
        Voice& v = voices_[i];
        if (!holder.busy || v.state.load(std::memory_order_acquire) != VoiceState::Done) {
            continue;
        }
        // The acquire load of Done makes endedAt and cursor readable here; both are copied out
        // before the slot is freed.
        std::uint64_t endedAt = v.endedAt;
        std::int64_t finalFrame = v.cursor;
        v.samples = nullptr;
        v.stream = nullptr;
        v.state.store(VoiceState::Free, std::memory_order_relaxed);
        std::shared_ptr<SoundChannel> channel = std::move(holder.channel);
        // Frees the samples and the stream on the loop thread, away from the audio side, if these
        // were the last references.
        holder = Holder{};
        if (channel) {
            // Ended by itself: a channel that was stopped has no holder channel any more.
            channel->detach(finalFrame);
            notices_.push_back(Notice{endedAt, std::move(channel)});
        }
    }
}

// Needs the output stopped, since it frees slots in whatever state they are. Waiting notices are
// dropped too, so their channels are not told of the end.
void SoundMixer::detachAll() {
    for (int i = 0; i < kVoiceSlots; ++i) {
        if (holders_[i].channel) {
            holders_[i].channel->stopped_ = true;
            holders_[i].channel->detach(voices_[i].position.load(std::memory_order_relaxed));
        }
        holders_[i] = Holder{};
        voices_[i].samples = nullptr;
        voices_[i].stream = nullptr;
        voices_[i].state.store(VoiceState::Free, std::memory_order_relaxed);
    }
    notices_.clear();
}

// The cursor as of the last mixed block, so it moves in steps of a block rather than smoothly.
std::int64_t SoundMixer::voicePosition(int slot) const {
    return voices_[slot].position.load(std::memory_order_relaxed);
}

// mix() loads the gains once per block, so a change takes hold at a block boundary.
void SoundMixer::setVoiceGains(int slot, const SoundTransform& transform) {
    voices_[slot].leftGain.store(static_cast<float>(transform.leftGain()), std::memory_order_relaxed);
    voices_[slot].rightGain.store(static_cast<float>(transform.rightGain()), std::memory_order_relaxed);
}

void SoundMixer::stopChannel(SoundChannel& channel) {
    const int slot = channel.slot_;
    // A channel that ended, was stopped already or had no voice is left alone; the slot may belong
    // to a newer sound by now.
    if (channel.mixer_ != this || slot < 0 || holders_[slot].channel.get() != &channel) {
        return;
    }
    // The slot stays busy, holding the samples, until the audio thread has seen the stop.
    voices_[slot].stopRequested.store(true, std::memory_order_relaxed);
    channel.detach(voices_[slot].position.load(std::memory_order_relaxed));
    // Comes last, as the holder's may be the only reference keeping the channel alive.
    holders_[slot].channel.reset();
}

} // namespace platform
