/*
 * Runs the player search with its drop-down, the friend requests, and the list of received
 * invitations. A key goes from onKeyUp through a delayed search to onSearchAnswer, which fills two
 * caches with lower-case keys and shows the drop-down. A chosen row or an Enter leads to
 * requestName, then to the confirmation and the gateway call in demanderAmi. inRequest_ and
 * saveSearch_ hold back an Enter pressed while a search is under way. Delayed calls and answers
 * check the weak pointer to alive_ before they touch the screen, and a ticket tells whether their
 * search or request is still the awaited one.
 */
#include "app/gui/amis/Invitations.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/AmisText.h"
#include "app/gui/amis/RdrAmiInvitationList.h"
#include "app/gui/amis/RdrPseudoList.h"
#include "app/gui/common/InputTxtCustom.h"
#include "app/gui/common/WidgetArt.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/utils/DataProvider.h"
#include "platform/core/Error.h"
#include "platform/core/Text.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace app {

namespace {

constexpr double kDropRowHeight = 75;
constexpr std::size_t kDropMaxRows = 9;

// Counts UTF-8 characters by leaving out the continuation bytes, whose top bits are 10: "zoé" has
// four bytes and counts as 3.
std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string pseudoOf(const nlohmann::json& player) {
    auto it = player.find("pseudo");
    return it != player.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void pollFriends() {
    if (Globals::app) {
        Globals::app->tick_amis();
    }
}

// Walks up the parents, starting with the object itself. A null object is inside nothing, so a
// press without a display object as target counts as outside.
bool isInside(const platform::DisplayObject* object, const platform::DisplayObject* container) {
    for (const platform::DisplayObject* at = object; at != nullptr; at = at->listParent()) {
        if (at == container) {
            return true;
        }
    }
    return false;
}

} // namespace

void Invitations::updateAmis() {
    if (instance_ != nullptr && instance_->stage() != nullptr) {
        instance_->refresh();
    }
}

void Invitations::demanderAmi(std::int64_t playerId, const std::string& pseudo, Completion completion) {
    // The completion is not called in this case; requestName turns empty names away before it gets
    // here.
    if (pseudo.empty()) {
        return;
    }
    PopMessageMgr::gI()->showConfirmMessage(
        framework::Translator::tr("_CONFIRM_INVITE_AMI", "Voulez-vous inviter {0} en ami ?*", pseudo),
        [playerId, completion](const nlohmann::json& result) {
            // A result of 1 means yes. For another result, or with no gateway by now, the caller
            // still hears false, which is how requestName gets to unlock its field.
            if (result != 1 || !Globals::gateway) {
                if (completion) {
                    completion(false);
                }
                return;
            }
            // The request's parameter list is an array inside an array.
            Globals::gateway->executeWithCallback(ACTION_DEMANDE,
                                                  [completion](const nlohmann::json& answer) {
                                                      if (completion) {
                                                          completion(answer.is_object() &&
                                                                     answer.value("success", false) == true);
                                                      }
                                                  },
                                                  {nlohmann::json::array({playerId})});
        });
}

Invitations::Invitations(double width, double height) : AmisFrame(width, height, LISTENER_GROUP) {
    if (instance_ != nullptr) {
        throw platform::Error("Erreur Invitations");
    }
    instance_ = this;
    auto searchFrame = addCadre("_SEARCH_PLAYER", 135, 10);
    input_ =
        std::make_shared<InputTxtCustom>(AmisText::key("_TYPE_IN_PSEUDO"), "champInputAccueil", "textInputAccueil");
    input_->setName("recherche");
    // At a width of 550 the field is 415 wide from x 67.5, which leaves the same 67.5 at the
    // right.
    input_->setWidth(width - 15 - 120);
    input_->setMultiline(false);
    input_->setX(7.5 + 60);
    input_->setY(75);
    addChild(input_);
    // Taken once the field has its width and single-line mode; the drop-down later opens at this
    // height, directly under the field.
    dropTop_ = 75 + input_->height();
    // The frame's title keeps above the field: at the art's size its descenders would go under it.
    if (auto title = std::dynamic_pointer_cast<ondrel::UIFTEText>(searchFrame->getChildByName("txt_ami"))) {
        // Both heights are brought into the frame's coordinates: the field starts at 75 and the
        // frame at 10, so the title may take 65 less its own y.
        WidgetArt::fitLabelFont(*title, 0, input_->y() - searchFrame->y() - title->y());
    }
    addCadre("_INVITATIONS", 600, 160);
    listTop_ = 160 + 75;
    addCenterText(420);
    addCloseButton([] {
        if (Globals::app) {
            Globals::app->screenMgr()->chargerAmis();
        }
    });
    if (const auto& field = input_->textField()) {
        field->addEventListener(platform::KeyboardEvent::KEY_UP, [this](platform::Event& event) {
            if (auto* key = dynamic_cast<platform::KeyboardEvent*>(&event)) {
                onKeyUp(key->keyCode);
            }
        });
    }
    pollFriends();
}

Invitations::~Invitations() {
    *alive_ = false;
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void Invitations::addedToStageHandler(platform::Event& event) {
    AmisFrame::addedToStageHandler(event);
    if (platform::Stage* stage = this->stage()) {
        // Registered in the frame's own listener group, so the base's onDestroy removes it with
        // the others.
        framework::ListenerMgr::addListener(
            std::static_pointer_cast<platform::EventDispatcher>(stage->sharedFromThis()),
            platform::MouseEvent::MOUSE_DOWN, this, &Invitations::onStageDown, listenerGroup());
    }
}

void Invitations::onDestroy() {
    // The waiting search and the drop-down go first, while the screen's children are still in
    // place.
    cancelScheduled();
    hideDropDown();
    AmisFrame::onDestroy();
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void Invitations::onStageDown(platform::Event& event) {
    const auto* target = dynamic_cast<const platform::DisplayObject*>(event.target());
    // A press on the field keeps the drop-down open, since the player may go on typing.
    if (dropDown_ && !isInside(target, dropDown_.get()) && !isInside(target, input_.get())) {
        hideDropDown();
    }
}

std::string Invitations::fieldText() const {
    return input_->text();
}

void Invitations::setFieldEnabled(bool on) {
    // onKeyUp reads this flag too, so a key released while the field is locked starts no search
    // and no second request.
    fieldEnabled_ = on;
    if (const auto& field = input_->textField()) {
        field->setType(on ? platform::TextFieldType::Input : platform::TextFieldType::Dynamic);
    }
    input_->setMouseChildren(on);
    input_->setAlpha(on ? 1 : 0.5);
}

void Invitations::onKeyUp(std::uint32_t keyCode) {
    if (!fieldEnabled_) {
        return;
    }
    const std::string text = fieldText();
    if (keyCode == kEnter) {
        // inRequest_ covers the delay as well as the call itself. An Enter in that time is
        // remembered in saveSearch_ and taken up when the answer comes; otherwise the name is
        // checked at once against the cache.
        if (inRequest_) {
            saveSearch_ = text;
        } else {
            checkTypedName(text);
        }
        return;
    }
    // Every other key restarts the delay, so quick typing from "mar" to "mario" sends one search,
    // for "mario".
    cancelScheduled();
    if (characterCount(text) < 3) {
        hideDropDown();
        return;
    }
    // An empty cached result counts as well: showDropDown then just closes the old list, and the
    // server is not asked again.
    if (auto cached = joueursBySearch_.find(platform::lowerCase(text)); cached != joueursBySearch_.end()) {
        showDropDown(cached->second);
        return;
    }
    // Set when the search is scheduled, not when it is sent, so that an Enter during the delay
    // waits too.
    inRequest_ = true;
    std::weak_ptr<bool> alive = alive_;
    scheduled_ = platform::Tween::delayedCall(kSearchDelaySeconds, [this, alive, text] {
        if (!alive.expired()) {
            // The call has fired, so cancelScheduled must no longer find it: a key pressed while
            // the answer is awaited would otherwise count this search as cancelled.
            scheduled_.reset();
            search(text);
        }
    });
}

void Invitations::cancelScheduled() {
    if (!scheduled_) {
        return;
    }
    scheduled_->kill();
    scheduled_.reset();
    // Nothing is on its way for this search: an Enter must not wait for it.
    if (searchTicket_ == 0) {
        inRequest_ = false;
    }
}

void Invitations::search(const std::string& text) {
    if (!Globals::gateway) {
        inRequest_ = false;
        return;
    }
    const std::uint64_t ticket = ++searchTicket_;
    // The cache key is lower case, while the server gets the text as typed.
    const std::string key = platform::lowerCase(text);
    std::weak_ptr<bool> alive = alive_;
    Globals::gateway->executeWithCallback(ACTION_PSEUDOS,
                                          [this, alive, key, ticket](const nlohmann::json& answer) {
                                              if (alive.expired()) {
                                                  return;
                                              }
                                              // The answer of an earlier search leaves a newer
                                              // ticket in place, but its players still go into the
                                              // caches.
                                              if (searchTicket_ == ticket) {
                                                  searchTicket_ = 0;
                                              }
                                              onSearchAnswer(key, answer);
                                          },
                                          {text});
    // A search that never gets an answer stops holding Enter once its time is over.
    platform::Tween::delayedCall(VandroGateway::kNoAnswerSeconds, [this, alive, ticket] {
        if (!alive.expired() && searchTicket_ == ticket) {
            searchTicket_ = 0;
            inRequest_ = false;
            // A held Enter is then settled with the names cached so far, which ends in a request
            // or in the alert that the player does not exist.
            if (!saveSearch_.empty()) {
                checkTypedName(saveSearch_);
            }
        }
    });
}

void Invitations::onSearchAnswer(const std::string& key, const nlohmann::json& answer) {
    inRequest_ = false;
    // A failed answer is not cached, so typing the same text again sends a new search.
    if (!answer.is_object() || answer.value("success", false) != true) {
        return;
    }
    std::vector<Player> players;
    auto joueurs = answer.find("joueurs");
    if (joueurs != answer.end() && joueurs->is_array()) {
        for (const auto& value : *joueurs) {
            if (!value.is_object()) {
                continue;
            }
            auto player = std::make_shared<nlohmann::json>(value);
            players.push_back(player);
            // The list and the name cache share one row object. A later answer with the same name,
            // whatever its case, replaces the entry here.
            joueursByPseudo_[platform::lowerCase(pseudoOf(value))] = player;
        }
    }
    joueursBySearch_[key] = players;
    // A held Enter goes before the drop-down: its name is requested straight away from the cache
    // just filled.
    if (!saveSearch_.empty()) {
        requestName(saveSearch_);
    } else {
        showDropDown(players);
    }
}

void Invitations::showDropDown(const std::vector<Player>& players) {
    hideDropDown();
    if (players.empty()) {
        return;
    }
    const double width = input_->width() - 5;
    // Three players give a height of 225; from nine on it stays at 675 and the rest is reached by
    // scrolling.
    const double height = kDropRowHeight * static_cast<double>(std::min(players.size(), kDropMaxRows));
    auto provider = std::make_shared<ondrel::DataProvider>(ondrel::DataProvider::Items(players.begin(), players.end()));
    std::weak_ptr<bool> alive = alive_;
    // The rows' colours are painted when the list takes its data, so the data comes after them.
    dropDown_ = std::make_shared<ondrel::UIListRenderer>(
        ondrel::UIListRenderer::rendererClass<RdrPseudoList>(), nullptr, width, height, 0, kDropRowHeight, 0, width,
        ondrel::UIScrollGroup::VERTICAL, 2, [this, alive](const ondrel::UIListRenderer::Item& item) {
            if (!alive.expired() && item) {
                choosePlayer(*item);
            }
        });
    dropDown_->setName("dropDown");
    dropDown_->alternatingItemColors = {0x2E3344, 0x3C4360};
    dropDown_->setDataProvider(provider);
    // The list is 5 narrower than the field, so 2.5 centres it beneath.
    dropDown_->setX(input_->x() + 2.5);
    dropDown_->setY(dropTop_);
    addChild(dropDown_);
}

void Invitations::hideDropDown() {
    if (!dropDown_) {
        return;
    }
    // dropDown_ is empty before the child is removed, so a call made during the removal finds
    // nothing to hide.
    auto gone = std::move(dropDown_);
    dropDown_.reset();
    removeChild(gone.get());
    // A row's click may be what hides it: the list lives until that click has been handled.
    platform::Tween::delayedCall(0, [gone] {});
}

void Invitations::choosePlayer(const nlohmann::json& player) {
    // Copied first, because the name is still needed after the drop-down that offered the player
    // has been taken down.
    const std::string pseudo = pseudoOf(player);
    input_->setText(pseudo);
    hideDropDown();
    requestName(pseudo);
}

// The name is taken by value because callers pass saveSearch_ itself; through a reference, the
// clearing in the first line would empty it.
void Invitations::checkTypedName(std::string name) {
    saveSearch_.clear();
    hideDropDown();
    // No server call is made here: a name is known when an earlier answer contained it. Case does
    // not matter, so "Mario" finds "mario".
    if (joueursByPseudo_.count(platform::lowerCase(name)) != 0) {
        requestName(name);
        return;
    }
    PopMessageMgr::gI()->showAlertMessage(
        framework::Translator::tr("_ERREUR_JOUEUR_EXISTE_PAS", "Le joueur {0} n'existe pas*", name));
}

// By value for the same reason as in checkTypedName: onSearchAnswer passes saveSearch_, which is
// cleared at once.
void Invitations::requestName(std::string name) {
    saveSearch_.clear();
    if (name.empty()) {
        return;
    }
    // Locked before the confirmation opens, so no other name can be sent meanwhile. Each way out
    // below has to unlock it again.
    setFieldEnabled(false);
    hideDropDown();
    auto found = joueursByPseudo_.find(platform::lowerCase(name));
    // A request needs the player's id, so a name without a cached row, or with a row whose "id" is
    // no whole number, ends here and the field is given back.
    if (found == joueursByPseudo_.end() || !found->second || !Amis::idOf(*found->second)) {
        setFieldEnabled(true);
        return;
    }
    const std::uint64_t ticket = ++requestTicket_;
    std::weak_ptr<bool> alive = alive_;
    demanderAmi(*Amis::idOf(*found->second), name, [this, alive, name, ticket](bool sent) {
        // Once the timer below has given up, requestTicket_ is 0, and an answer that then arrives
        // with its old ticket changes nothing.
        if (alive.expired() || ticket != requestTicket_) {
            return;
        }
        requestTicket_ = 0;
        if (sent) {
            onRequested(name);
        } else {
            // After a no or a failed answer the name stays in the field, ready for another try.
            setFieldEnabled(true);
        }
    });
    // A request that never gets an answer gives the field back once its time is over.
    platform::Tween::delayedCall(VandroGateway::kNoAnswerSeconds, [this, alive, ticket] {
        if (!alive.expired() && requestTicket_ == ticket) {
            requestTicket_ = 0;
            setFieldEnabled(true);
        }
    });
}

// Takes the invited player out of both caches, so that later searches answered from them do not
// offer the name again.
void Invitations::onRequested(const std::string& name) {
    const std::string lowered = platform::lowerCase(name);
    joueursByPseudo_.erase(lowered);
    // The cached searches for this name are looked up by its beginnings: "mario" tries "mar",
    // "mari" and "mario". The length counts bytes, so a beginning may end inside an accented
    // character; it matches no key and is passed over. Starting at 3 is enough, as a search has at
    // least three characters.
    for (std::size_t length = 3; length <= lowered.size(); ++length) {
        auto cached = joueursBySearch_.find(lowered.substr(0, length));
        if (cached == joueursBySearch_.end()) {
            continue;
        }
        auto& players = cached->second;
        // Whole names are compared, so inviting "mario" leaves "mario2" in the list kept for
        // "mar".
        players.erase(std::remove_if(players.begin(), players.end(),
                                     [&](const Player& p) { return platform::lowerCase(pseudoOf(*p)) == lowered; }),
                      players.end());
    }
    input_->setText("");
    setFieldEnabled(true);
    PopMessageMgr::gI()->showAlertMessage(AmisText::key("_CONFIRM_DEMANDE_AMI_ENVOYEE"));
    pollFriends();
}

void Invitations::refresh() {
    // The last value refills an unchanged number of rows through the data provider, unlike the
    // challenges screen, which sets the data row by row. At a width of 550 the list is 490 wide,
    // and its height of 500 shows five rows of 100.
    showRows(Amis::receptions, "_NO_INVITATIONS",
             {ondrel::UIListRenderer::rendererClass<RdrAmiInvitationList>(), 30, listTop_, width() - 60, 500,
              Amis::kRowHeight, true});
}

} // namespace app
