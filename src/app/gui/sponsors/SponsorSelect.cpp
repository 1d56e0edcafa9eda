/*
 * Lets the player choose decks and shows each choice at once, before the server has answered.
 * selectDeck notes the old "active" values, changes the records, redraws and sends; onSelectAnswer
 * puts the old values back if the latest choice is refused. The records in decks_ are shared with
 * the list's rows, and redraw keeps both in the same order.
 */
#include "app/gui/sponsors/SponsorSelect.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/controls/HolderCards.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/sponsors/RdrSponsorSelect.h"
#include "app/gui/sponsors/SponsorMenu.h"
#include "app/mobile/VandroMobile.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/utils/DataProvider.h"

namespace app {
namespace {

using json = nlohmann::json;

// Only the integer 1 counts as active; a missing or unreadable value does not.
bool isActive(const json& deck) {
    return RecordKey::integerOf(deck.value("active", json())).value_or(0) == 1;
}

std::string keyOf(const json& deck) {
    return RecordKey::of(deck.value("id", json())).value_or("");
}

} // namespace

SponsorSelect::SponsorSelect() {
    setName("SponsorSelect");
    menu_ = loadMenu([] {
        VandroMobile::backFunction = nullptr;
        if (Globals::app) {
            Globals::app->screenMgr()->chargerWelcome();
        }
    });
    decks_ = holder() ? sortedOn(holder()->getPlayerDecks(), "active") : std::vector<Record>{};
    list_ = std::make_shared<ondrel::UIListRenderer>(
        ondrel::UIListRenderer::rendererClass<RdrSponsorSelect>(), std::make_shared<ondrel::DataProvider>(decks_),
        width() - 5, height() - 145, 10, 100, 0, width() - 5, ondrel::UIListRenderer::VERTICAL, 20,
        [this](const Record& deck) { selectDeck(deck); });
    list_->setName("listSponsors");
    list_->setX(10);
    list_->setY(90);
    addChild(list_);
    setActionButton(framework::Translator::tr("_FIGHT"), [this] { fight(); });
}

int SponsorSelect::activeCount() const {
    int count = 0;
    for (const Record& deck : decks_) {
        count += deck && isActive(*deck) ? 1 : 0;
    }
    return count;
}

void SponsorSelect::selectDeck(const Record& deck) {
    if (!deck || !deck->is_object()) {
        return;
    }
    // Taken before any record changes and copied into the answer's callback, so each request
    // carries the state it started from.
    std::map<std::string, json> before;
    for (const Record& each : decks_) {
        before[keyOf(*each)] = each->value("active", json(0));
    }
    // Counted before the tapped deck is marked, as the count decides the case. With A active, a
    // tap on B counts 1 and both are active. With A and B active, a tap on C counts 2 and C alone
    // remains; a tap on A would likewise leave only A.
    const bool replacedAll = activeCount() >= kMinActive;
    (*deck)["active"] = 1;
    if (replacedAll) {
        for (const Record& other : decks_) {
            // Compares pointers, so the tapped record must be the one held in decks_.
            if (other != deck) {
                (*other)["active"] = 0;
            }
        }
    }
    redraw();
    // Numbers the choices so that an answer can tell whether it belongs to the latest one.
    const unsigned request = ++lastRequest_;
    send(ACTION_SELECT, json::array({deck->value("id", json()), replacedAll}),
         [this, request, before](const json& answer) { onSelectAnswer(request, before, answer); });
}

void SponsorSelect::onSelectAnswer(unsigned request, const std::map<std::string, json>& before, const json& answer) {
    // Anything but the boolean true is a refusal, including a missing "success" or the number 1.
    const bool refused = !answer.is_object() || answer.value("success", json()) != true;
    if (!refused) {
        return;
    }
    showRefusal(answer);
    // A later choice was made on top of this one: that choice's own answer decides.
    if (request != lastRequest_) {
        return;
    }
    // If A and B were active and C was refused, A and B return to 1 and C to its former value.
    for (const Record& deck : decks_) {
        if (const auto found = before.find(keyOf(*deck)); found != before.end()) {
            (*deck)["active"] = found->second;
        }
    }
    redraw();
}

void SponsorSelect::redraw() {
    // Sorts the present order, not the holder's, so decks with equal values keep the places the
    // player last saw.
    decks_ = sortedOn(decks_, "active");
    list_->setDataProvider(std::make_shared<ondrel::DataProvider>(decks_));
}

void SponsorSelect::fight() {
    // The count comes from the local records, so a choice still awaiting its answer is included.
    if (activeCount() < kMinActive) {
        PopMessageMgr::gI()->showAlertMessage(
            framework::Translator::tr("_DECK_NOT_GOOD_MIN_CARD", "_DECK_NOT_GOOD_MIN_CARD*"));
        return;
    }
    if (Globals::app) {
        Globals::app->screenMgr()->chargerGameSelect();
    }
}

} // namespace app
