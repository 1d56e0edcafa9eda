/*
 * Shows one deck under three tabs and sends the player's purchases to the server. The constructor
 * settles which record deck_ points at, builds the header and the content group, then draws the
 * cards tab; showTab empties that group and fills it again from deck_. A request first starts a
 * wait and takes the controls away, then sends. An accepted competence list goes into deck_ and
 * the holder and is redrawn, while an accepted deck purchase goes to the holder and leads to the
 * deck list. A refusal or a wait that runs out gives the controls back.
 */
#include "app/gui/sponsors/SponsorInfos.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/controls/HolderCards.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/cards/RdrCardBase.h"
#include "app/gui/sponsors/RdrSponsorBase.h"
#include "app/gui/sponsors/SponsorMenuActif.h"
#include "app/gui/sponsors/SponsorSpec.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/containers/UIHGroup.h"
#include "ondrel/containers/UIListRendererPage.h"
#include "ondrel/controls/UIButton.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/utils/DataProvider.h"
#include "platform/events/MouseEvent.h"

#include <map>
#include <string>
#include <vector>

namespace app {
namespace {

using json = nlohmann::json;
using framework::Translator;

// These numbers are positions in the action list given to loadMenuActive and in
// SponsorMenuActif::kTabKeys, so all three must keep the same order. Tab 0 has no constant because
// showTab draws nothing for it.
constexpr int kTabCards = 1;
constexpr int kTabCompetences = 2;

} // namespace

SponsorInfos::SponsorInfos(const json& deck) {
    setName("SponsorInfos");
    const json id = deck.is_object() ? deck.value("id", json()) : json();
    // The id must yield a key before the search starts: two empty optionals compare equal, so a
    // deck without an id would otherwise match any held record that lacks one too.
    if (HolderCards* cards = holder(); cards && RecordKey::of(id)) {
        for (const Record& held : cards->getDecks()) {
            if (held && RecordKey::of(held->value("id", json())) == RecordKey::of(id)) {
                // Shares the holder's record instead of copying it, so a later write through deck_
                // is seen by the holder. The loop does not stop here, so the last match wins.
                deck_ = held;
            }
        }
    }
    if (!deck_) {
        // Data that is not an object becomes an empty object, since the value() calls on deck_
        // throw on any other type.
        deck_ = std::make_shared<json>(deck.is_object() ? deck : json::object());
    }
    // Makes the callback for one tab; the index is captured by value, so each title keeps its own.
    auto self = [this](int tab) { return [this, tab] { showTab(tab); }; };
    menu_ = loadMenuActive(
        [] {
            if (Globals::app) {
                Globals::app->screenMgr()->chargerSponsorList();
            }
        },
        {self(0), self(kTabCards), self(kTabCompetences)});
    content_ = std::make_shared<ondrel::UIGroup>(width(), height() - kContentTop);
    content_->setName("content");
    content_->setY(kContentTop);
    addChild(content_);
    setButtonForDeck();
    // Must come after menu_ and content_ are set, as showTab uses both without a null test.
    showTab(kTabCards);
}

// Gives the id in the type the record stores, or JSON null when there is none; requests send it
// unchanged.
json SponsorInfos::deckId() const {
    return deck_->value("id", json());
}

// Chooses the button from the record's present state, so it also serves to bring the buy button
// back after a refused or unanswered purchase.
void SponsorInfos::setButtonForDeck() {
    if (RdrSponsorBase::owned(*deck_)) {
        setActionButton(Translator::tr("_JOUER"), [] {
            if (Globals::app) {
                Globals::app->screenMgr()->chargerSponsorSelect();
            }
        });
    } else {
        setActionButton(Translator::tr("_ACHETER"), [this] { buyDeck(); });
    }
}

void SponsorInfos::showTab(int index) {
    tab_ = index;
    menu_->setActive(index);
    content_->removeChildren();
    // Dropped on every change of tab so that grid() is null unless showCards has just built a new
    // one.
    grid_.reset();
    if (index == kTabCards) {
        showCards();
    } else if (index == kTabCompetences) {
        showCompetences();
    }
}

void SponsorInfos::showCards() {
    std::vector<Record> cards;
    HolderCards* catalogue = holder();
    for (const json& id : deck_->value("cards", json::array())) {
        // An id the catalogue does not know is left out of the grid, and without a holder the grid
        // is simply empty.
        if (Record card = catalogue ? catalogue->getCardInfos(id) : nullptr) {
            cards.push_back(card);
        }
    }
    grid_ = std::make_shared<ondrel::UIListRendererPage>(
        ondrel::UIListRenderer::rendererClass<RdrCardBase>(), std::make_shared<ondrel::DataProvider>(cards), kGridWidth,
        height() - kContentTop, 5, 280, 5, 168, [](const Record& card) {
            if (card) {
                CardPreview::open(card);
            }
        });
    grid_->setName("gridCards");
    // Centres the grid: a screen 719 wide leaves 200 over, so it starts at 100.
    grid_->setX((width() - kGridWidth) / 2);
    content_->addChild(grid_);
}

void SponsorInfos::showCompetences() {
    // Levels in ascending order, each keeping the order of the list.
    std::map<long long, std::vector<Record>> levels;
    for (const json& competence : deck_->value("competences", json::array())) {
        if (competence.is_object()) {
            // A competence whose level cannot be read goes to level 0 and so to the first row. The
            // cell gets its own copy of the record, apart from the one in deck_.
            levels[RecordKey::integerOf(competence.value("niveau", json())).value_or(0)].push_back(
                std::make_shared<json>(competence));
        }
    }
    // The 25 is 20 for the level number on the left and 5 left free on the right.
    const double rowWidth = width() - 25;
    int row = 0;
    for (const auto& [level, competences] : levels) {
        const double y = row * kRowPitch;
        auto number = std::make_shared<ondrel::UIFTEText>(std::to_string(level));
        number->setName("niveau" + std::to_string(level));
        number->setFontSize(20);
        number->setFontColor(static_cast<double>(0xFFFFFF));
        number->setWidth(20);
        number->setHeight(SponsorSpec::kHeight);
        number->setY(y);
        content_->addChild(number);
        // Cells share the row evenly: a width of 425 gives a row of 400, so four competences get
        // 100 each and start at 20, 120, 220 and 320. A level is in the map only once it has a
        // competence, so the divisor is at least 1.
        const double cellWidth = rowWidth / static_cast<double>(competences.size());
        for (std::size_t i = 0; i < competences.size(); ++i) {
            auto cell = std::make_shared<SponsorSpec>(competences[i], cellWidth,
                                                      [this](const Record& chosen) { buyCompetence(chosen); });
            cell->setName("competence" + RecordKey::of(competences[i]->value("competence", json())).value_or(""));
            cell->setX(20 + static_cast<double>(i) * cellWidth);
            cell->setY(y);
            content_->addChild(cell);
        }
        // Rows follow the count of levels present, not their values: levels 1 and 5 take rows 0
        // and 1, at heights 0 and 55.
        ++row;
    }
    // Centred under the last row.
    auto under = std::make_shared<ondrel::UIHGroup>(width(), SponsorSpec::kHeight);
    under->setName("rowReinit");
    under->setHorizontalAlign("center");
    under->setY(row * kRowPitch);
    auto reset = std::make_shared<ondrel::UIButton>(Translator::tr("_REINIT"));
    reset->setName("btnReinit");
    under->addChild(reset);
    content_->addChild(under);
    framework::ListenerMgr::addListener(reset, platform::MouseEvent::CLICK,
                                        platform::Listener::function([this](platform::Event&) { resetCompetences(); }),
                                        group());
}

// Covers the header as well as the content, so the player cannot change tab while an answer is
// awaited.
void SponsorInfos::setControlsEnabled(bool on) {
    for (ondrel::UIElement* part :
         {static_cast<ondrel::UIElement*>(content_.get()), static_cast<ondrel::UIElement*>(menu_.get())}) {
        part->setMouseChildren(on);
        part->setEnabled(on);
    }
}

void SponsorInfos::buyCompetence(const Record& competence) {
    if (waiting() || !competence) {
        return;
    }
    setControlsEnabled(false);
    // The wait starts before the request goes out, so that even an answer given at once finds a
    // wait to end. It also covers a missing gateway: send then does nothing and the timeout
    // unlocks the controls.
    waitForAnswer([this] { setControlsEnabled(true); });
    send(ACTION_BUY_COMPETENCE, json::array({deckId(), competence->value("competence", json())}),
         [this](const json& answer) { onCompetences(answer); });
}

void SponsorInfos::resetCompetences() {
    if (waiting()) {
        return;
    }
    setControlsEnabled(false);
    waitForAnswer([this] { setControlsEnabled(true); });
    send(ACTION_RESET_COMPETENCES, json::array({deckId()}), [this](const json& answer) { onCompetences(answer); });
}

// One bad entry rejects the whole list, because the list replaces the deck's competences as a
// unit. An empty list is valid.
bool SponsorInfos::validCompetences(const json& list) {
    if (!list.is_array()) {
        return false;
    }
    for (const json& competence : list) {
        if (!competence.is_object() || !RecordKey::integerOf(competence.value("niveau", json())) ||
            !RecordKey::of(competence.value("competence", json()))) {
            return false;
        }
    }
    return true;
}

void SponsorInfos::onCompetences(const json& answer) {
    // Ends the wait first, so that the timeout finds its token gone and does nothing.
    answered();
    setControlsEnabled(true);
    if (!validCompetences(answer)) {
        // A refusal or a record of another shape: the deck keeps its competences.
        showRefusal(answer);
        return;
    }
    (*deck_)["competences"] = answer;
    // The holder is told separately because deck_ may be a private copy it does not share.
    if (HolderCards* cards = holder()) {
        cards->setDeckInfos(deckId(), "competences", answer);
    }
    // The other tabs need no redraw: showCompetences reads deck_ afresh when its tab is opened.
    if (tab_ == kTabCompetences) {
        showTab(kTabCompetences);
    }
}

void SponsorInfos::buyDeck() {
    if (waiting()) {
        return;
    }
    if (Globals::app) {
        Globals::app->hideBtnAction(true);
    }
    waitForAnswer([this] { setButtonForDeck(); });
    send(ACTION_BUY_DECK, json::array({deckId()}), [this](const json& answer) { onDeckBought(answer); });
}

json SponsorInfos::validDecks(const json& answer) {
    json decks = json::object();
    if (!answer.is_object()) {
        return decks;
    }
    for (const auto& [key, record] : answer.items()) {
        const std::optional<long long> id = RecordKey::integerOf(json(key));
        // The key and the record's own id must be the same integer: a record with id 12 passes
        // under "12" but is dropped under "13". A record without competences passes, as the
        // default is an empty list. Unlike in validCompetences, a bad entry is skipped and the
        // rest are kept.
        if (id && record.is_object() && RecordKey::integerOf(record.value("id", json())) == id &&
            validCompetences(record.value("competences", json::array()))) {
            decks[key] = record;
        }
    }
    return decks;
}

void SponsorInfos::onDeckBought(const json& answer) {
    answered();
    const json decks = validDecks(answer);
    const std::optional<std::string> key = RecordKey::of(deckId());
    // Success is read from the checked records, not from a flag: the answer must hold this very
    // deck, and it must now count as owned.
    if (!key || !decks.contains(*key) || !RdrSponsorBase::owned(decks[*key])) {
        // Not bought: the player may try again once the reason is shown.
        showRefusal(answer);
        setButtonForDeck();
        return;
    }
    if (HolderCards* cards = holder()) {
        // Done before the list screen is opened, since SponsorList reads its decks from the holder
        // in its constructor.
        cards->setDecks(decks);
    }
    if (Globals::app) {
        Globals::app->screenMgr()->chargerSponsorList();
    }
}

} // namespace app
