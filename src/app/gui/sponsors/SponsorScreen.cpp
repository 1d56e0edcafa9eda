/*
 * Gives the deck screens their common dealings with the app: the action button, server requests
 * and the wait for an answer. Two shared pointers carry the state: life_ exists as long as the
 * screen, and waitToken_ exists while an answer is awaited. Callbacks handed outside hold weak
 * references to these and do nothing once the reference is dead. A screen calls waitForAnswer
 * before send, and answered when the answer comes.
 */
#include "app/gui/sponsors/SponsorScreen.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/controls/HolderCards.h"
#include "app/core/RecordKey.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/BtnAction.h"
#include "framework/events/ListenerMgr.h"
#include "platform/events/MouseEvent.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <atomic>

namespace app {

SponsorScreen::SponsorScreen() : life_(std::make_shared<SponsorScreen*>(this)) {
    static std::atomic<unsigned> next{0};
    group_ = "sponsor_screen_" + std::to_string(++next);
}

SponsorScreen::~SponsorScreen() {
    // Dropped first, so that any callback reached during the rest of the teardown already finds
    // the screen gone.
    life_.reset();
    framework::ListenerMgr::destroyGroup(group_);
}

void SponsorScreen::onDestroy() {
    waitToken_.reset();
    framework::ListenerMgr::destroyGroup(group_);
    ScreenBase::onDestroy();
}

// The pointer is borrowed from the app, so it is fetched anew for each use and tested for null.
HolderCards* SponsorScreen::holder() {
    return Globals::app ? Globals::app->cardHolder().get() : nullptr;
}

std::vector<SponsorScreen::Record> SponsorScreen::sortedOn(std::vector<Record> decks, const char* field) {
    auto valueOf = [field](const Record& deck) -> long long {
        if (!deck || !deck->is_object()) {
            return 0;
        }
        const nlohmann::json value = deck->value(field, nlohmann::json());
        // A field may be a boolean or an integer; true counts as 1, and a missing or unreadable
        // value as 0.
        return value.is_boolean() ? (value.get<bool>() ? 1 : 0) : RecordKey::integerOf(value).value_or(0);
    };
    // Stability keeps the former order among equals: decks A, B, C, D with values 0, 1, 0, 1 come
    // out as B, D, A, C.
    std::stable_sort(decks.begin(), decks.end(),
                     [&valueOf](const Record& a, const Record& b) { return valueOf(a) > valueOf(b); });
    return decks;
}

void SponsorScreen::setActionButton(const std::string& label, std::function<void()> action) {
    if (!Globals::app) {
        return;
    }
    auto button = Globals::app->activeBtnAction(label);
    if (!button) {
        return;
    }
    button->registerClickSound();
    button->setEnabled(true);
    // The button belongs to the app and not to the screen, so its listener checks that the screen
    // still lives before it runs an action that may use it.
    std::weak_ptr<SponsorScreen*> life = life_;
    framework::ListenerMgr::addListener(button, platform::MouseEvent::CLICK,
                                        platform::Listener::function([life, action](platform::Event&) {
                                            if (life.lock() && action) {
                                                action();
                                            }
                                        }),
                                        group_);
}

void SponsorScreen::send(const std::string& action, nlohmann::json args, Answer onAnswer) {
    if (!Globals::gateway) {
        return;
    }
    std::weak_ptr<SponsorScreen*> life = life_;
    std::vector<nlohmann::json> list;
    // The JSON array is unpacked into one list entry per argument, in order.
    for (auto& arg : args) {
        list.push_back(std::move(arg));
    }
    Globals::gateway->executeWithCallback(
        action,
        [life, onAnswer](const nlohmann::json& answer) {
            if (life.lock() && onAnswer) {
                onAnswer(answer);
            }
        },
        std::move(list));
}

void SponsorScreen::waitForAnswer(std::function<void()> onTimeout) {
    // Each wait has its own token, and a new wait replaces the old one's.
    auto token = std::make_shared<int>(0);
    waitToken_ = token;
    std::weak_ptr<int> weak = token;
    std::weak_ptr<SponsorScreen*> life = life_;
    platform::Tween::delayedCall(token, kAnswerWaitSeconds, [life, weak, onTimeout] {
        auto self = life.lock();
        // Comparing tokens, not just testing for one, keeps the timeout of an earlier wait from
        // ending a later one.
        if (!self || !weak.lock() || (*self)->waitToken_ != weak.lock()) {
            return;
        }
        (*self)->waitToken_.reset();
        // The wait is already over here, so onTimeout sees waiting() false and may start a new
        // request.
        if (onTimeout) {
            onTimeout();
        }
    });
}

void SponsorScreen::answered() {
    waitToken_.reset();
}

void SponsorScreen::showRefusal(const nlohmann::json& answer) {
    if (Globals::app) {
        Globals::app->handleGatewayCommonErrors(answer);
    }
}

} // namespace app
