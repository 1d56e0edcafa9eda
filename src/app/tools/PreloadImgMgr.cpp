/*
 * Builds a queue of picture entries and walks it one picture at a time. preloadShibi fills the
 * queue, launchPreload starts the entry at currentIndex_, and the ready callback schedules the
 * next launchPreload on the loop. The state is static, so callbacks carry the generation_ they
 * were started under and do nothing once stopPreload or a new preloadShibi has changed it.
 */
#include "app/tools/PreloadImgMgr.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/controls/HolderCards.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "platform/time/Loop.h"

namespace app {
namespace {

// A key that is missing or holds something other than an integer gives 0, so a version stored as
// the string "3" reads as 0 instead of raising.
std::int32_t intOf(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_number_integer() ? it->get<std::int32_t>() : 0;
}

} // namespace

std::vector<PreloadImgMgr::Entry> PreloadImgMgr::currentArray_;
int PreloadImgMgr::currentIndex_ = -1;
std::shared_ptr<UiBitmapDatas> PreloadImgMgr::currentImg_;
std::uint64_t PreloadImgMgr::generation_ = 0;

void PreloadImgMgr::preloadShibi() {
    framework::LogMgr::log("PreloadImgMgr - preloadShibi");
    const auto cards = Globals::app ? Globals::app->cardHolder() : nullptr;
    if (!cards) {
        return;
    }
    // Changed before the queue is rebuilt: a step still pending from the previous run would
    // otherwise advance the new queue's index.
    ++generation_;
    currentArray_.clear();
    currentIndex_ = -1;
    // Kept so that backgrounds can follow all portraits: with player cards A and B and display
    // card C the queue is portraits A, B, C, then both backgrounds of A, then both of B.
    std::vector<HolderCards::Record> owned;
    for (const auto& [key, record] : cards->getPlayerCards()) {
        if (!record) {
            continue;
        }
        if (auto catalogue = cards->getCardInfos(record->value("id_carte", nlohmann::json()))) {
            owned.push_back(catalogue);
            currentArray_.push_back({UiBitmapDatas::TYPE_SHIBI, intOf(*catalogue, "id"), intOf(*catalogue, "version")});
        }
    }
    for (const auto& id : cards->getDisplayCards()) {
        if (auto catalogue = cards->getCardInfos(id)) {
            currentArray_.push_back({UiBitmapDatas::TYPE_SHIBI, intOf(*catalogue, "id"), intOf(*catalogue, "version")});
        }
    }
    for (const auto& catalogue : owned) {
        currentArray_.push_back({UiBitmapDatas::TYPE_CARD_CB, intOf(*catalogue, "id"), intOf(*catalogue, "version")});
        currentArray_.push_back({UiBitmapDatas::TYPE_SHIBI_BG, intOf(*catalogue, "id"), intOf(*catalogue, "version")});
    }
    currentIndex_ = 0;
    launchPreload();
}

void PreloadImgMgr::launchPreload() {
    framework::LogMgr::log("PreloadImgMgr - launchPreload : " + std::to_string(currentIndex_));
    if (currentIndex_ == -1) {
        return;
    }
    if (currentImg_) {
        // Only the cached file was wanted.
        currentImg_->setSource(ondrel::UIBitmap::Source{});
        framework::ListenerMgr::removeAllOnTarget(currentImg_);
        currentImg_.reset();
    }
    // Tested after the release above, so the last picture is freed too: with 3 entries the call at
    // index 3 releases the third and ends the chain.
    if (currentIndex_ >= static_cast<int>(currentArray_.size())) {
        return;
    }
    const Entry entry = currentArray_[static_cast<std::size_t>(currentIndex_)];
    ++currentIndex_;
    // A local copy freezes the number for the lambdas; generation_ itself is static and would be
    // read at its current value when they run.
    const std::uint64_t generation = generation_;
    currentImg_ = std::make_shared<UiBitmapDatas>(entry.type, entry.id, entry.version, [generation](bool ready) {
        // A failed picture ends the preloading there; one of a stopped or restarted queue is ignored. The next
        // step runs on a later turn: a picture at hand calls back inside its own construction.
        if (ready && generation == generation_) {
            platform::Loop::current().callLater(0, [generation] {
                // Compared again because the queue can be stopped or restarted between the
                // callback and this turn.
                if (generation == generation_) {
                    launchPreload();
                }
            });
        }
    });
}

void PreloadImgMgr::stopPreload() {
    framework::LogMgr::log("PreloadImgMgr - stopPreload");
    ++generation_;
    currentIndex_ = -1;
    currentArray_.clear();
    currentImg_.reset();
}

void PreloadImgMgr::resetForTesting() {
    stopPreload();
}

} // namespace app
