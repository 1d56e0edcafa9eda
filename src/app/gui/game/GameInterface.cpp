/*
 * Runs the duel screen from the launch parameters to the match result. The constructor builds the
 * fixed display, and commandReceived then turns each server command into changes of the benches,
 * fight slots, scores and prompts; applyParams serves both the first launch and later rounds. The
 * sequencer, dice phase and fight display are created once the screen is on the stage and call
 * back into this object as their host, while anims arriving earlier wait in pendingAnims_. Index 0
 * is the first player's side and 1 the opponent's throughout. Deferred callbacks reach the screen
 * through a weak pointer to life_, which onDestroy resets.
 */
#include "app/gui/game/GameInterface.h"

#include "app/Globals.h"
#include "app/assets/Assets.h"
#include "app/core/ClipPoolMgr.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "app/core/VandroGateway.h"
#include "app/defines/CardDef.h"
#include "app/defines/GuiDef.h"
#include "app/defines/SmartfoxDef.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/common/TxtAttente.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/emotes/EmoteLayer.h"
#include "app/gui/game/DuelHandOverHost.h"
#include "app/gui/game/GameAnim.h"
#include "app/gui/game/GameAnimMcMgr.h"
#include "app/gui/game/GameDicePhase.h"
#include "app/gui/game/GameFightDisplay.h"
#include "app/gui/game/GameHandOver.h"
#include "app/gui/game/GameMidScreen.h"
#include "app/gui/game/GameTimer.h"
#include "app/gui/game/MatchMaking.h"
#include "app/gui/ligues/LigueMgr.h"
#include "app/gui/player/IPlayerInfos.h"
#include "app/mobile/VandroMobile.h"
#include "app/tools/sound/MusicMgr.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/multiplayer/MultiPlayerClient.h"
#include "framework/social/gamecenter/GameCenterManager.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/core/Application.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/core/JsonText.h"
#include "platform/display/InteractiveObject.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"
#include "platform/events/MouseEvent.h"
#include "platform/tween/Tween.h"

#include <glib.h>

#include <algorithm>

namespace app {

namespace {

// Both arrays are indexed by the mode value itself, so their order has to follow the values of
// MODE_ATTAQUANT and MODE_DEFENSEUR.
constexpr std::array<const char*, 2> MODE_TEXTS = {"_ATTAQUANT", "_DEFENSEUR"};
constexpr std::array<const char*, 2> MODE_FRAMES = {"txt_attaquant", "txt_defenseur"};
// Indexed by "leave_result": 0 is a win, 1 a loss, 2 a draw. Other values show no message.
constexpr std::array<const char*, 3> LEAVE_TEXTS = {"_LEAVE_WIN", "_LEAVE_LOST", "_LEAVE_DRAW"};
// The choice text's widest line.
constexpr double kChoiceTextWidth = 250;

// A key holding null counts as missing, and so does any key of a record that isn't an object;
// callers can index the record directly after a true answer.
bool has(const nlohmann::json& record, const char* key) {
    return record.is_object() && record.contains(key) && !record[key].is_null();
}

// An integer field that may come as a number or a decimal text; fallback otherwise.

std::string textOf(const nlohmann::json& record, const char* key) {
    if (!has(record, key)) {
        return {};
    }
    // A string is returned as it is, because dump would put quotes around it; a number such as 42
    // becomes "42".
    return record[key].is_string() ? record[key].get<std::string>() : record[key].dump();
}

double cardWidth(int size) {
    return CardDef::CARD_SIZE_INFOS[static_cast<std::size_t>(size)].width;
}

double cardHeight(int size) {
    return CardDef::CARD_SIZE_INFOS[static_cast<std::size_t>(size)].height;
}

void slide(const std::shared_ptr<CardGame>& card, double x, double y) {
    platform::Tween::to(card, GameInterface::kSlideSeconds, {.properties = {{"x", x}, {"y", y}}});
}

// Upper-cases by Unicode rules, so "é" becomes "É", which a byte-wise toupper would miss. GLib
// allocates the result, so it is copied into a std::string and then released with g_free.
std::string upper(const std::string& text) {
    gchar* up = g_utf8_strup(text.c_str(), static_cast<gssize>(text.size()));
    std::string out = up != nullptr ? up : text;
    g_free(up);
    return out;
}

} // namespace

std::int32_t GameInterface::ownUserId() const {
    // The client answers only while connected and logged in; a closed duel has no own id.
    return mpc_ && mpc_->connected() && mpc_->isLogged() ? mpc_->userId() : -1;
}

// life_ holds a pointer to this object, and callbacks keep only weak references to it.
// weak_from_this can't serve here, because it is still empty during construction; that is also why
// the parts needing a shared pointer to the screen wait for makeParts.
GameInterface::GameInterface(const nlohmann::json& params, double txtAttenteScale)
    : gameParams_(params), life_(std::make_shared<GameInterface*>(this)) {
    double stageWidth = 768;
    double stageHeight = 1024;
    if (auto* application = ondrel::Application::instance(); application && application->boundsScaled()) {
        stageWidth = application->boundsScaled()->width;
        stageHeight = application->boundsScaled()->height;
    }
    // The screen takes the player panel's width when there is one, which may differ from the
    // stage's; the veil further down uses the stage's own size.
    const double screenWidth =
        Globals::app && Globals::app->playerPanel() ? Globals::app->playerPanel()->width() : stageWidth;
    setWidth(screenWidth);
    setHeight(stageHeight);
    // The bench cards take taps.
    setMouseChildren(true);

    // The client has to be stored before the user ids are read, because ownUserId asks it.
    if (Globals::app) {
        mpc_ = Globals::app->multiPlayerClient();
    }
    if (mpc_) {
        mpc_->addDelegate(this);
    }
    if (SoundMgrGetTimer::getInstance() != nullptr) {
        MusicMgr::getInstance().switchToLoop("_fight_theme1");
    }

    // Without "userID_1" the logged-in user is taken as the first player. For user 7, userId1_
    // becomes 7, isPlayer is true and watcher_ false; with no logged-in client both ids are -1,
    // and the screen counts as a watcher's.
    userId1_ = has(params, "userID_1") ? RecordKey::intField(params, "userID_1", -1) : ownUserId();
    userId2_ = RecordKey::intField(params, "userID_2", -1);
    // Known while the duel is under way: at its end the connection may be gone already.
    watcher_ = !isPlayer();
    // Commands are sent to this module for the whole duel. "pve" is tested first, so it wins when
    // both keys are present.
    moduleName_ = has(params, "pve")      ? SmartfoxDef::MOD_NAME_GAME_PVE
                  : has(params, "pvepve") ? SmartfoxDef::MOD_NAME_GAME_PVE_PVE
                                          : SmartfoxDef::MOD_NAME_GAME;

    txtVs_ = Assets::get("clipTxtWinCombat", true);
    if (txtVs_) {
        txtVs_->setX(screenWidth / 2);
        txtVs_->setY(stageHeight / 2);
        CardBaseMc::setFieldText(CardBaseMc::child(txtVs_.get(), "txt").get(), framework::Translator::tr("_VS"));
    }
    txtChoice_ = Assets::get("clipTxtCombat", true);
    if (txtChoice_) {
        txtChoice_->setName("txtChoix");
        auto field = CardBaseMc::child(txtChoice_.get(), "txt");
        CardBaseMc::setFieldText(field.get(), framework::Translator::tr("_COMBAT_SELECT_MINE"));
        // Centred by its text, not by the art's corner: from the corner at the middle, it reached over the
        // opponent's bench.
        double middleX = 0;
        double middleY = 0;
        if (auto* label = dynamic_cast<ondrel::UIFTEText*>(field.get())) {
            // The width limit comes before measuredHeight, since it can wrap the text onto more
            // lines. With a label at x = 15 the text's middle is 15 + 125 = 140, so on a 768 wide
            // screen the clip goes to 384 - 140 = 244 and the text is centred at 384.
            label->setMaxWidth(kChoiceTextWidth);
            middleX = label->x() + kChoiceTextWidth / 2;
            middleY = label->y() + label->measuredHeight() / 2;
        }
        txtChoice_->setX(screenWidth / 2 - middleX);
        txtChoice_->setY(stageHeight / 2 - middleY);
    }
    txtAttente_ = std::make_shared<TxtAttente>(
        240, 140, framework::Translator::tr("_COMBAT_ATTENTE_ADV", "Attente de l'adversaire"), txtAttenteScale);
    txtAttente_->setX((screenWidth - 240) / 2);

    background_ = std::make_shared<ondrel::UIGroup>(screenWidth, stageHeight);
    midScreens_[0] = std::make_shared<GameMidScreen>(1);
    midScreens_[1] = std::make_shared<GameMidScreen>(-1);
    midScreens_[0]->setX(screenWidth / 2 - midScreens_[0]->width());
    midScreens_[1]->setX(screenWidth / 2);
    background_->addChild(midScreens_[0]);
    background_->addChild(midScreens_[1]);

    timer_ = std::make_shared<GameTimer>(screenWidth);
    // Lent to card previews: it must outlive their removal.
    timer_->disableCleanOnRemove();
    timer_->setY(stageHeight - GameTimer::kHeight);
    background_->addChild(timer_);

    blockCombat_ = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("clipBlockCombat", true));
    if (blockCombat_) {
        blockCombat_->setX(10);
        blockCombat_->setY(stageHeight - blockCombat_->height());
        // Writes the "txt" field inside a named child of the player block. It captures `this`
        // directly, which is fine only because it is used within the constructor.
        auto text = [this](const char* name, const std::string& value) {
            CardBaseMc::setFieldText(CardBaseMc::child(CardBaseMc::child(blockCombat_.get(), name).get(), "txt").get(),
                                     value);
        };
        text("txt_pseudo_joueur", textOf(params, "user_pseudo"));
        text("txt_pseudo_adversaire", textOf(params, "opp_pseudo"));
        text("txt_score_joueur", "0");
        text("txt_score_adversaire", "0");
        // Without an app object the leagues count as open. Without access both icon holders are
        // hidden; otherwise setLeagueIcon decides for each holder whether there is an icon to
        // show.
        const bool ligues = !Globals::app || Globals::app->hasAccess("ligues");
        auto holderUser = CardBaseMc::child(blockCombat_.get(), "icone_ligue_joueur");
        auto holderOpp = CardBaseMc::child(blockCombat_.get(), "icone_ligue_adversaire");
        if (holderUser && holderOpp && !ligues) {
            holderUser->setVisible(false);
            holderOpp->setVisible(false);
        } else {
            setLeagueIcon("icone_ligue_joueur", params, "user_ligue", "user_ligue_position");
            setLeagueIcon("icone_ligue_adversaire", params, "opp_ligue", "opp_ligue_position");
        }
        background_->addChild(blockCombat_);
    }

    // Added to the background group last, so it darkens the halves, timer and player block but not
    // the cards, which are children of the screen itself. Being in that group also makes it part
    // of the fight's snapshot.
    veil_ = std::make_shared<platform::Sprite>();
    veil_->graphics().beginFill(0x000000, kVeilAlpha);
    veil_->graphics().drawRect(0, 0, stageWidth, stageHeight);
    veil_->setVisible(false);
    background_->addChild(veil_);
    addChild(background_);

    // Brings the timer to rest before applyParams, which may start it from the "timer" parameter.
    timer_->stop();
    if (blockCombat_) {
        CardBaseMc::setFieldText(CardBaseMc::child(CardBaseMc::child(blockCombat_.get(), "txt_num").get(), "txt").get(),
                                 "0");
    }

    // Needs the finished display: it writes into the player block, colours the halves and adds the
    // cards above the background. No sequencer exists yet, so an "anim_list" is queued in
    // pendingAnims_.
    applyParams(params);

    // The emote button and chooser only for the duel's first player (a spectator's screen gets bubbles only).
    EmoteLayer::Setup emotes;
    // The player block's top is handed over as a limit; without a block the bottom of the stage
    // takes its place.
    emotes.width = screenWidth;
    emotes.height = stageHeight;
    emotes.playerBlockTop = blockCombat_ ? blockCombat_->y() : stageHeight;
    emotes.firstPlayerId = userId1_;
    emotes.ownUserId = ownUserId();
    std::weak_ptr<GameInterface*> emoteLife = life_;
    emotes.send = [emoteLife](const nlohmann::json& emoteParams) {
        if (auto self = emoteLife.lock()) {
            (*self)->sendGameCommand(SmartfoxDef::RQ_SEND_EMOTE, emoteParams);
        }
    };
    emoteLayer_ = std::make_shared<EmoteLayer>(emotes);
    emoteLayer_->setHorizontalCenter(0);
}

// The client was given this object as a raw pointer, so it has to be told before the object goes.
// After onDestroy or clearForMatchResult this changes nothing.
GameInterface::~GameInterface() {
    detachClient();
}

// Fills a league holder with the icon for the given league and position, or hides it when either
// field is missing or the league id is not positive. A block without that holder is left alone.
void GameInterface::setLeagueIcon(const char* holderName, const nlohmann::json& params, const char* ligue,
                                  const char* position) {
    auto holder = CardBaseMc::child(blockCombat_.get(), holderName);
    if (!holder) {
        return;
    }
    const int idLigue = RecordKey::intField(params, ligue, 0);
    if (!has(params, ligue) || !has(params, position) || idLigue <= 0) {
        holder->setVisible(false);
        return;
    }
    if (auto* container = holder->asContainer()) {
        // Measured before the holder's children are removed, so the new icon takes the size of the
        // art it replaces; a holder without a size uses LigueMgr::kIconSize.
        const double w = holder->width() > 0 ? holder->width() : LigueMgr::kIconSize;
        const double h = holder->height() > 0 ? holder->height() : LigueMgr::kIconSize;
        while (container->numChildren() > 0) {
            container->removeChildAt(0);
        }
        container->addChild(LigueMgr::getIcone(idLigue, RecordKey::intField(params, position, -1), nullptr,
                                               static_cast<int>(w), static_cast<int>(h)));
    }
    holder->setVisible(true);
}

// The first moment at which the parts can be made: the screen is owned by a shared pointer by now.
// The emote layer lives in the "popup" layer rather than in this screen, so the parent check keeps
// it from being added again when the screen returns to the stage.
void GameInterface::addedToStageHandler(platform::Event& event) {
    UIGroup::addedToStageHandler(event);
    makeParts();
    if (emoteLayer_ && !emoteLayer_->parent()) {
        ondrel::LayerManager::addToLayer(emoteLayer_, "popup");
    }
}

// Runs its body once. sequencer_ marks the parts as made, and a null life_ means the screen has
// been destroyed, after which nothing may be created again.
void GameInterface::makeParts() {
    if (sequencer_ || life_ == nullptr) {
        return;
    }
    // The parts hold the screen weakly and this object as their host; they die with the screen.
    auto self = std::static_pointer_cast<ondrel::UIGroup>(weak_from_this().lock());
    if (!self) {
        return;
    }
    sequencer_ = GameAnim::create(self, *this, LISTENER_GROUP);
    dicePhase_ = std::make_shared<GameDicePhase>(*this, self, width());
    fight_ = std::make_shared<GameFightDisplay>(*this, self, width(), background_, veil_);
    if (!pendingAnims_.empty()) {
        // The queue is emptied before the sequencer gets the anims, so whatever the sequencer
        // triggers on this screen already finds it empty.
        auto waiting = std::exchange(pendingAnims_, nlohmann::json::array());
        sequencer_->addAnims(waiting);
    }
}

void GameInterface::manageTimer() {
    if (timer_) {
        timer_->manageAnim();
    }
}

// The -1 test matters: without a login ownUserId is -1, and userId1_ can be -1 too, so comparing
// them alone would make a player of someone with no id.
bool GameInterface::isPlayer() const {
    return ownUserId() != -1 && ownUserId() == userId1_;
}

// Searches both benches, then the fight slots, which may hold a card that is no longer on a bench.
// Ids are compared as JSON values, so the number 5 doesn't match the text "5". Null when nothing
// matches.
std::shared_ptr<CardGame> GameInterface::getUiCard(const nlohmann::json& cardId) const {
    for (const auto& list : benches_) {
        for (const auto& card : list) {
            if (card->data() && card->data()->is_object() && (*card->data())["id"] == cardId) {
                return card;
            }
        }
    }
    for (const auto& card : fightCards_) {
        if (card && card->data() && (*card->data())["id"] == cardId) {
            return card;
        }
    }
    return nullptr;
}

const std::vector<std::shared_ptr<Dice>>* GameInterface::getUiDiceList(int userId) const {
    return fight_ ? fight_->getUiDiceList(userId) : nullptr;
}

std::shared_ptr<Dice> GameInterface::getUiDice(int userId, int index) const {
    return fight_ ? fight_->getUiDice(userId, index) : nullptr;
}

std::shared_ptr<Dice> GameInterface::createDice(int side, int index, int face) {
    return fight_ ? fight_->createDice(side, index, face) : nullptr;
}

void GameInterface::removeDice(int side, int index) {
    if (fight_) {
        fight_->removeDice(side, index);
    }
}

// Each key is handled on its own, and a missing one leaves its part of the screen untouched, so
// the same method serves a launch, a new round and a leave message. The order counts: benches come
// before the mode, which activates their cards, and anims come last, when the cards and scores
// they refer to are in place.
void GameInterface::applyParams(const nlohmann::json& params) {
    if (!params.is_object()) {
        return;
    }
    // A timer that is already managing keeps its current count and isn't restarted.
    if (has(params, "timer") && timer_ && !timer_->isManaging()) {
        timer_->start(RecordKey::intField(params, "timer", 0));
    }
    // The arrival of "user_bench" is what marks a new round: the round counter rises and the cards
    // that fought go. "opp_bench" is read only together with it.
    if (has(params, "user_bench")) {
        CardBaseMc::playSound("_apparition_carte");
        GameAnimMcMgr::stopAndCleanAll();
        ++round_;
        if (blockCombat_) {
            CardBaseMc::setFieldText(
                CardBaseMc::child(CardBaseMc::child(blockCombat_.get(), "txt_num").get(), "txt").get(),
                std::to_string(round_));
        }
        // Cards that have fought leave the benches.
        for (int side = 0; side < 2; ++side) {
            // A copy, not a reference: it keeps the card alive while it is taken off the screen
            // and out of the list.
            const auto fought = fightCards_[static_cast<std::size_t>(side)];
            if (!fought) {
                break;
            }
            auto& list = benches_[static_cast<std::size_t>(side)];
            auto it = std::find(list.begin(), list.end(), fought);
            if (it != list.end()) {
                framework::ListenerMgr::removeAllOnTarget((*it)->clipClick());
                removeChild(it->get());
                list.erase(it);
            }
        }
        // Cleared before the benches are refilled, so the new round starts with no fighting card
        // and no id waiting for one.
        fightCards_ = {};
        pendingFightId_ = nullptr;
        updateBench(0, params["user_bench"]);
        if (has(params, "opp_bench")) {
            updateBench(1, params["opp_bench"]);
        }
    }
    if (has(params, "stack_try")) {
        setRelance(RecordKey::intField(params, "stack_try", 0));
    }
    if (has(params, "user_mode_fight")) {
        // Every value other than MODE_ATTAQUANT is taken as MODE_DEFENSEUR, which keeps modeFight_
        // usable as an index into the label arrays.
        modeFight_ = RecordKey::intField(params, "user_mode_fight", MODE_DEFENSEUR) == MODE_ATTAQUANT ? MODE_ATTAQUANT
                                                                                                      : MODE_DEFENSEUR;
        setModeLabels();
        // An attacker may pick a card at once. A defender sees the waiting text until a "def"
        // choice calls setCardActivation(true) in onChoiceCard.
        setCardActivation(modeFight_ == MODE_ATTAQUANT);
    }
    if (has(params, "user_score")) {
        writeScore(0, RecordKey::intField(params, "user_score", 0));
    }
    if (has(params, "opp_score")) {
        writeScore(1, RecordKey::intField(params, "opp_score", 0));
    }
    if (has(params, "anim_list")) {
        addAnims(params["anim_list"]);
    }
}

// Brings a bench in line with the server's records. A card whose id is already on the bench is
// kept and resized, and a new id gets a new card with a tap listener. Cards that the records don't
// name are not removed here; applyParams takes away those that fought beforehand.
void GameInterface::updateBench(int side, const nlohmann::json& records) {
    if (!records.is_array()) {
        return;
    }
    auto& list = benches_[static_cast<std::size_t>(side)];
    std::weak_ptr<GameInterface*> life = life_;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i].is_object()) {
            continue;
        }
        std::shared_ptr<CardGame> card;
        for (const auto& known : list) {
            if (known->data() && (*known->data())["id"] == records[i]["id"]) {
                card = known;
                break;
            }
        }
        // In both branches "index" becomes the record's position. sendCard later sends that number
        // to the server and also uses it to look up benches_[0], so the list has to stand in the
        // same order as the records.
        if (card) {
            (*card->data())["index"] = i;
            card->setSize(CardDef::CARD_SIZE_SMALL, false);
        } else {
            auto record = std::make_shared<nlohmann::json>(records[i]);
            (*record)["index"] = i;
            card = std::make_shared<CardGame>(record, CardDef::CARD_SIZE_SMALL);
            // The listener sits on the card's own clip, so a strong pointer in it would keep the
            // card alive through itself.
            std::weak_ptr<CardGame> weakCard = card;
            framework::ListenerMgr::addListener(card->clipClick(), platform::MouseEvent::CLICK,
                                                platform::Listener::function([life, weakCard](platform::Event&) {
                                                    auto self = life.lock();
                                                    auto tapped = weakCard.lock();
                                                    if (self && tapped) {
                                                        (*self)->openPreview(tapped);
                                                    }
                                                }),
                                                LISTENER_GROUP_CARD);
            list.push_back(card);
        }
        const double w = cardWidth(CardDef::CARD_SIZE_SMALL);
        // The own column stands 20 from the left edge, the opponent's 20 from the right.
        // Vertically the first card is 5 from the top: with a step of 100 the third card is at
        // 205.
        card->setX(side == 0 ? 20 : width() - w - 20);
        card->setY(static_cast<double>(i) * benchColumnStep(static_cast<int>(records.size())) + 5);
        if (!contains(card.get())) {
            addChild(card);
        }
    }
}

// Only the own mode is stored; the opponent always shows the opposite one.
void GameInterface::setModeLabels() {
    if (!blockCombat_) {
        return;
    }
    const int modes[2] = {modeFight_, modeFight_ == MODE_ATTAQUANT ? MODE_DEFENSEUR : MODE_ATTAQUANT};
    const char* names[2] = {"txt_mode_user", "txt_mode_opp"};
    for (int k = 0; k < 2; ++k) {
        auto label = std::dynamic_pointer_cast<platform::MovieClip>(CardBaseMc::child(blockCombat_.get(), names[k]));
        if (!label) {
            continue;
        }
        // The frame is set before the inner field is looked up, since a clip's current frame
        // decides which children it has.
        label->gotoAndStop(MODE_FRAMES[static_cast<std::size_t>(modes[k])]);
        auto inner = CardBaseMc::child(CardBaseMc::child(label.get(), "txt").get(), "txt");
        CardBaseMc::setFieldText(inner.get(),
                                 upper(framework::Translator::tr(MODE_TEXTS[static_cast<std::size_t>(modes[k])])));
    }
}

// Does nothing when the text is already in the wanted state, so callers can ask again without
// adding or removing it twice. A null text is ignored.
void GameInterface::showText(const std::shared_ptr<platform::DisplayObject>& text, bool shown) {
    if (!text) {
        return;
    }
    if (shown && !contains(text.get())) {
        addChild(text);
    } else if (!shown && contains(text.get())) {
        removeChild(text.get());
    }
}

bool GameInterface::choiceTextShown() const {
    return txtChoice_ && contains(txtChoice_.get());
}

bool GameInterface::waitingTextShown() const {
    return txtAttente_ && contains(txtAttente_.get());
}

std::string GameInterface::blockText(const std::string& name) const {
    if (!blockCombat_) {
        return {};
    }
    auto holder = CardBaseMc::child(blockCombat_.get(), name);
    auto field = CardBaseMc::child(holder.get(), "txt");
    // The mode labels hold their field one level deeper than the other texts of the block, just as
    // setModeLabels writes it.
    if (name == "txt_mode_user" || name == "txt_mode_opp") {
        field = CardBaseMc::child(field.get(), "txt");
    }
    return CardBaseMc::fieldText(field.get());
}

void GameInterface::setCardActivation(bool on) {
    // A spectator watches: the halves follow the first player's mode, but it is offered no move and no prompt.
    const bool player = isPlayer();
    // Keeps the requested state for the halves before `on` is narrowed to real players: a
    // spectator sees the halves change although no card becomes active.
    const bool halves = on;
    on = on && player;
    if (!player) {
        showText(txtChoice_, false);
        showText(txtAttente_, false);
    } else if (on) {
        showText(txtChoice_, true);
        showText(txtAttente_, false);
        // The player may have opened one of their cards before their turn, in a preview without a
        // send button; it is added now. The fallback -2 can't equal ownUserId's -1, so a record
        // without "user_id" never matches.
        if (preview_ && preview_->data && preview_->data->is_object() &&
            RecordKey::intField(*preview_->data, "user_id", -2) == ownUserId()) {
            std::weak_ptr<GameInterface*> life = life_;
            preview_->addBtnAction(framework::Translator::tr("_ENVOYER_COMBAT"),
                                   [life](const CardPreview::Record& record) {
                                       if (auto self = life.lock()) {
                                           (*self)->sendCard(record ? *record : nlohmann::json());
                                       }
                                   });
        }
    } else {
        showText(txtChoice_, false);
        if (txtAttente_) {
            // Centres the waiting text again, because showWaitingText may have put it at another
            // height.
            txtAttente_->setY((height() - txtAttente_->height()) / 2);
        }
        showText(txtAttente_, true);
    }
    for (const auto& card : benches_[0]) {
        card->setActive(on);
    }
    // Opposite states: the half of the side whose move it is becomes active, the other inactive.
    midScreens_[0]->setState(halves ? GameMidScreen::STATE_ACTIVE : GameMidScreen::STATE_DESACTIVE);
    midScreens_[1]->setState(halves ? GameMidScreen::STATE_DESACTIVE : GameMidScreen::STATE_ACTIVE);
}

// Allows one preview at a time: while preview_ is set, further taps are ignored. The close
// callback clears preview_ and brings the timer back, so both must happen before the next preview
// can borrow the timer.
void GameInterface::openPreview(const std::shared_ptr<CardGame>& card) {
    if (preview_ || !card) {
        return;
    }
    // The timer is about to be lent to the preview, so it leaves the background group first.
    if (timer_ && timer_->parent()) {
        background_->removeChild(timer_.get());
    }
    std::weak_ptr<GameInterface*> life = life_;
    CardPreview::ActionCallback send;
    // The send action goes only with an active card of a real player; in other cases `send` stays
    // empty and the preview is for looking only.
    const bool active = card->active() && isPlayer();
    if (active) {
        send = [life](const CardPreview::Record& record) {
            if (auto self = life.lock()) {
                (*self)->sendCard(record ? *record : nlohmann::json());
            }
        };
    }
    preview_ = CardPreview::open(
        card->data(),
        [life] {
            if (auto self = life.lock()) {
                (*self)->preview_.reset();
                (*self)->returnTimer();
            }
        },
        active, framework::Translator::tr("_ENVOYER_COMBAT"), send, timer_);
}

void GameInterface::returnTimer() {
    if (timer_ && background_) {
        // Above the two halves, below the player block.
        background_->addChildAt(timer_, std::min(2, background_->numChildren()));
        // Sets its place anew, since the preview had the timer in the meantime.
        timer_->setX(0);
        timer_->setY(height() - GameTimer::kHeight);
    }
}

void GameInterface::closePreview() {
    if (preview_) {
        // The local copy keeps the preview alive during removePreview: the close callback given in
        // openPreview resets preview_, which could otherwise be the last owner.
        auto preview = preview_;
        preview->removePreview();
    }
}

// Sends the card by its bench index as a text in an array: index 2 goes out as ["2"]. The own
// fight slot is filled at once, without waiting for the answer, and all own cards are deactivated
// so that a second one can't be sent. The move to the fight place follows in showFightCard, when
// the server confirms the choice.
void GameInterface::sendCard(const nlohmann::json& record) {
    if (!mpc_ || !isPlayer()) {
        return;
    }
    const int index = RecordKey::intField(record, "index", -1);
    mpc_->executeServerCommand(moduleName_, SmartfoxDef::RQ_PLAY_CARD, nlohmann::json::array({std::to_string(index)}),
                               true);
    if (index >= 0 && static_cast<std::size_t>(index) < benches_[0].size()) {
        fightCards_[0] = benches_[0][static_cast<std::size_t>(index)];
    }
    for (const auto& card : benches_[0]) {
        card->setActive(false);
    }
}

// Moves the card in the side's fight slot to its place and lines up the rest of the bench as tiny
// cards below. The prompts and the preview are handled first, so they change even when the slot
// turns out empty.
void GameInterface::showFightCard(int side) {
    CardBaseMc::playSound("_whip_1_joueur_gauche");
    if (side == 0) {
        showText(txtChoice_, false);
        closePreview();
        // The attacker has made their move, so the halves switch over and a player gets the
        // waiting text.
        if (modeFight_ == MODE_ATTAQUANT) {
            setCardActivation(false);
        }
    } else {
        showText(txtAttente_, false);
    }
    auto& list = benches_[static_cast<std::size_t>(side)];
    // After a displayCardFight command the slot is empty and only the card's id is known, so the
    // bench is searched for it. The id is dropped afterwards even if no card matched.
    if (side == 0 && !fightCards_[0] && !pendingFightId_.is_null()) {
        for (const auto& card : list) {
            if (card->data() && (*card->data())["id"] == pendingFightId_) {
                fightCards_[0] = card;
            }
        }
        pendingFightId_ = nullptr;
    }
    const auto& fight = fightCards_[static_cast<std::size_t>(side)];
    if (!fight) {
        return;
    }
    int k = 0;
    const double tinyW = cardWidth(CardDef::CARD_SIZE_TINY);
    // One less than the bench size, because the fighting card takes no place in the row.
    const double step = benchRowStep(static_cast<int>(list.size()) - 1);
    const double top = benchRowTop();
    for (const auto& card : list) {
        if (card == fight) {
            continue;
        }
        card->setSize(CardDef::CARD_SIZE_TINY);
        // k counts the cards already placed, so skipping the fighting card leaves no gap. The rows
        // grow inwards from both edges: with a step of 90 the third own card is at 178, while the
        // opponent's first ends 8 short of the right edge.
        const double x = side == 0 ? k * step - 2 : width() - k * step - tinyW - 8;
        slide(card, x, top);
        ++k;
    }
    fight->setSize(CardDef::CARD_SIZE_BASE);
    const double baseW = cardWidth(CardDef::CARD_SIZE_BASE);
    slide(fight, side == 0 ? 20 : width() - baseW - 20, 5);
}

double GameInterface::benchRowStep(int count) const {
    // A card's width apart, closer when a side's row would cross the centre line into the other side's.
    const double tinyW = cardWidth(CardDef::CARD_SIZE_TINY);
    // One card needs no spacing, and returning here also avoids dividing by zero below.
    if (count <= 1) {
        return tinyW;
    }
    const double room = width() / 2 - 8 - tinyW;
    // With a width of 768 and tiny cards 100 wide, the room is 384 - 8 - 100 = 276. Four cards
    // then stand 276 / 3 = 92 apart and overlap a little, while three keep the full 100. The lower
    // limit of 0 stacks the cards rather than letting the row run backwards.
    return std::max(0.0, std::min(tinyW, room / (count - 1)));
}

double GameInterface::benchColumnStep(int count) const {
    // A card's height and 10 apart, closer when the column would run under the player block.
    const double h = cardHeight(CardDef::CARD_SIZE_SMALL);
    if (count <= 1) {
        return h + 10;
    }
    const double bottom = blockCombat_ ? blockCombat_->y() : height();
    // The 5 is the column's top margin in updateBench. With cards 150 high and a block at 800, six
    // cards get min(160, 645 / 5) = 129, so the last starts at 650 and ends exactly at the block.
    return std::max(0.0, std::min(h + 10, (bottom - 5 - h) / (count - 1)));
}

double GameInterface::benchRowTop() const {
    // 150 above the bottom, or above the player block when the block is taller.
    const double bottom = blockCombat_ ? std::min(height() - 150, blockCombat_->y()) : height() - 150;
    // For a height of 1024 the row ends at 874; a block starting at 840 lifts it to 840. The
    // card's height is then taken off to get the top.
    return bottom - cardHeight(CardDef::CARD_SIZE_TINY);
}

// Applies a card choice from the server. With `def` the own cards are activated first, so the
// defender gets the prompt before the places in the data are applied; an own card in the same data
// then takes the prompt away again through showFightCard.
void GameInterface::onChoiceCard(const nlohmann::json& data, bool def) {
    if (def) {
        setCardActivation(true);
    }
    // The own card first, then the opponent's; a place that names no card leaves the slot empty.
    const std::pair<int, const char*> places[] = {{0, "user_card_active"}, {1, "opp_card_active"}};
    for (const auto& [side, key] : places) {
        // A missing key leaves the slot as it was, unlike an index outside the bench, which
        // empties it.
        if (!has(data, key)) {
            continue;
        }
        const int index = RecordKey::intField(data, key, -1);
        const auto& list = benches_[static_cast<std::size_t>(side)];
        auto& slot = fightCards_[static_cast<std::size_t>(side)];
        if (index >= 0 && static_cast<std::size_t>(index) < list.size()) {
            slot = list[static_cast<std::size_t>(index)];
            showFightCard(side);
        } else {
            slot.reset();
        }
    }
    // Comes after the slots are filled, because the dice phase moves both fighting cards.
    if (has(data, "dice_result")) {
        openDicePhase(data);
    }
}

void GameInterface::openDicePhase(const nlohmann::json& data) {
    // Before the parts exist there is no dice box to open, so only the two halves are taken away.
    if (dicePhase_) {
        dicePhase_->open(data);
    } else {
        removeMidScreens();
    }
}

void GameInterface::onDiceResult(const nlohmann::json& data) {
    if (has(data, "stack_try")) {
        // The current count is the fallback, so an unreadable "stack_try" doesn't change the
        // number.
        setRelance(RecordKey::intField(data, "stack_try", nbRelance_));
    }
    if (dicePhase_) {
        dicePhase_->onDiceResult(data);
    }
}

// Hands the anims to the sequencer, or keeps them in their order of arrival until makeParts
// creates it. Anything but an array is ignored.
void GameInterface::addAnims(const nlohmann::json& animList) {
    if (!animList.is_array()) {
        return;
    }
    if (sequencer_) {
        sequencer_->addAnims(animList);
        return;
    }
    for (const auto& anim : animList) {
        pendingAnims_.push_back(anim);
    }
}

// Clears the old round before the new one is built. The sequence stops first, so that no running
// anim works on cards or dice being removed, and applyParams runs last, on a screen free of the
// round clip, dice box and VS text.
void GameInterface::nextRound(const nlohmann::json& params) {
    if (sequencer_) {
        sequencer_->stopSequence();
    }
    if (fight_) {
        // The round result clip, the fight dice and the fight look when still on.
        fight_->clearRound();
        fight_->removeAllDice();
    }
    if (dicePhase_) {
        dicePhase_->destroyBox();
    }
    if (emoteLayer_) {
        // onFightBegin hid the emotes for the fight; the new round shows them again.
        emoteLayer_->setVisible(true);
    }
    showText(txtVs_, false);
    applyParams(params);
}

void GameInterface::setScore(std::int32_t userId, int value) {
    writeScore(getUserIndex(userId), value);
}

std::string GameInterface::scoreChangeText(int delta) {
    // A lowered score reads "-1", never "+-1".
    return delta < 0 ? std::to_string(delta) : "+" + std::to_string(delta);
}

// Writes a side's score and, when it differs from the last one, plays the change: from 3 to 5
// shows "+2", from 5 to 4 shows "-1". An unchanged score is written again but makes no sound and
// no effect.
void GameInterface::writeScore(int side, int value) {
    auto& shown = scores_[static_cast<std::size_t>(side)];
    if (blockCombat_) {
        auto holder = CardBaseMc::child(blockCombat_.get(), side == 0 ? "txt_score_joueur" : "txt_score_adversaire");
        auto field = CardBaseMc::child(holder.get(), "txt");
        CardBaseMc::setFieldText(field.get(), std::to_string(value));
        if (auto* label = dynamic_cast<ondrel::UIFTEText*>(field.get());
            label && Globals::app && Globals::app->lang() == std::optional<std::string>("ru")) {
            label->setFontSize(10.0);
        }
    }
    if (value != shown) {
        // Taken before `shown`, a reference into scores_, is overwritten; afterwards the
        // difference would be 0.
        const int delta = value - shown;
        shown = value;
        CardBaseMc::playSound("_moins_plus_1");
        showScoreChange(side, scoreChangeText(delta));
    }
}

void GameInterface::showScoreChange(int side, const std::string& text) {
    // Stored even when there is no sequencer or block to show the effect.
    lastScoreChange_ = text;
    if (sequencer_ && blockCombat_) {
        sequencer_->launchTxtClipValueAnimPlus(
            CardBaseMc::child(blockCombat_.get(), side == 0 ? "txt_score_joueur" : "txt_score_adversaire"), 0, text);
    }
}

// The duel's parts ask these of the screen.

void GameInterface::displayRoundSequence(const nlohmann::json& args) {
    if (fight_) {
        fight_->displayRoundSequence(args);
    }
}

void GameInterface::displayRoundResult(const nlohmann::json& anim) {
    if (fight_) {
        fight_->displayRoundResult(anim);
    }
}

void GameInterface::displayMatchResult(const nlohmann::json& anim) {
    if (fight_) {
        fight_->displayMatchResult(anim);
    }
}

// Sends a command of the duel, such as an emote, to the module chosen in the constructor. A
// spectator or a screen without a client sends nothing.
void GameInterface::sendGameCommand(const std::string& command, const nlohmann::json& params) {
    if (mpc_ && isPlayer()) {
        mpc_->executeServerCommand(moduleName_, command, params, true);
    }
}

// Turns a frame name into its position in UI_FOND_LABEL_LIST, which the app expects; an unknown
// name leaves the background as it is.
void GameInterface::changeFond(const std::string& frame) {
    const auto& labels = GuiDef::UI_FOND_LABEL_LIST;
    const auto it = std::find(labels.begin(), labels.end(), frame);
    if (it != labels.end()) {
        changeFond(static_cast<int>(it - labels.begin()));
    }
}

void GameInterface::changeFond(int index) {
    if (Globals::app) {
        Globals::app->changeFond(index);
    }
}

void GameInterface::showWaitingText(double top) {
    if (txtAttente_) {
        txtAttente_->setY(top);
    }
    showText(txtAttente_, true);
}

void GameInterface::setTimerGray() {
    if (timer_) {
        timer_->setStyleGray(true);
    }
}

void GameInterface::removeMidScreens() {
    midScreens_[0]->remove();
    midScreens_[1]->remove();
}

// Returns the VS text so that the caller can animate it. Only a text not yet on the screen gets
// the start state of triple size and zero alpha; calling again while it shows just moves it and
// doesn't restart its look.
std::shared_ptr<platform::DisplayObject> GameInterface::displayVsTxtPos(double x, double y) {
    if (!txtVs_) {
        return nullptr;
    }
    if (!contains(txtVs_.get())) {
        txtVs_->setScaleX(3);
        txtVs_->setScaleY(3);
        txtVs_->setAlpha(0);
        addChild(txtVs_);
    }
    txtVs_->setX(x);
    txtVs_->setY(y);
    return txtVs_;
}

void GameInterface::removeVsTxt() {
    showText(txtVs_, false);
}

// Affects the own fighting card only, and does nothing without one.
void GameInterface::setFightingCardTap(bool on) {
    if (fightCards_[0]) {
        if (auto* target = dynamic_cast<platform::InteractiveObject*>(fightCards_[0]->clipClick().get())) {
            target->setMouseEnabled(on);
        }
    }
}

// Called at the end of GameFightDisplay's displayRoundSequence, when cards and dice are set up:
// whatever belongs to the choice and dice phases leaves the screen, and the emotes stay hidden
// until the next round.
void GameInterface::onFightBegin() {
    setFightingCardTap(true);
    showText(txtAttente_, false);
    removeVsTxt();
    if (dicePhase_) {
        dicePhase_->destroyBox();
    }
    if (emoteLayer_) {
        emoteLayer_->setVisible(false);
    }
}

// First half of the change to the result screen; showMatchResult is the second. The benches lose
// their listeners and leave the display here, but the lists are emptied only there.
void GameInterface::clearForMatchResult() {
    if (emoteLayer_) {
        emoteLayer_->clear();
        if (emoteLayer_->parent()) {
            ondrel::LayerManager::removeFromLayer(emoteLayer_.get(), "popup");
        }
    }
    // Closing the preview now lets its callback return the timer while the background is still in
    // use.
    closePreview();
    if (SoundMgrGetTimer::getInstance() != nullptr) {
        MusicMgr::getInstance().switchToLoop("_music_menu1");
    }
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP_CARD);
    for (auto& list : benches_) {
        for (const auto& card : list) {
            if (contains(card.get())) {
                removeChild(card.get());
            }
        }
    }
    ClipPoolMgr::reset();
    // No command can reach the finished duel after this. ownUserId answers -1 from here on, which
    // is why watcher_ was fixed in the constructor.
    detachClient();
}

// Replaces everything on the screen with the result view, which gets this object as its host and
// three ways out.
void GameInterface::showMatchResult(const nlohmann::json& result) {
    benches_ = {};
    fightCards_ = {};
    removeChildren();
    std::weak_ptr<GameInterface*> life = life_;
    // Wraps a member function in a callback that does nothing once life_ is gone, so a button
    // pressed late can't reach a destroyed screen.
    auto call = [life](void (GameInterface::*what)()) {
        return [life, what] {
            if (auto self = life.lock()) {
                ((*self)->*what)();
            }
        };
    };
    if (Globals::app) {
        addChild(Globals::app->createGameMatchResult(
            width(), height(), result, *this, call(&GameInterface::onResultClose), call(&GameInterface::onResultReplay),
            call(&GameInterface::onResultChest)));
    }
}

void GameInterface::execute(const std::string& action, Answer callback) {
    // A watched duel's result is not the watcher's: its end and rewards are the players' to ask for.
    if (Globals::gateway && !watcher_) {
        Globals::gateway->executeWithCallback(action, std::move(callback));
    }
}

void GameInterface::storeResult(const nlohmann::json& result) {
    if (!watcher_) {
        TolmireVandroCache().storeMatchResult(result);
    }
}

bool GameInterface::hasAccess(const std::string& key) const {
    // Without an app object nothing is locked.
    return !Globals::app || Globals::app->hasAccess(key);
}

void GameInterface::ligueResult(const nlohmann::json& ligue) {
    LigueMgr::traitementResult(ligue);
}

void GameInterface::setRewardBalances(const nlohmann::json& answer) {
    // The player's data is missing when there is no app; the balances are then not updated.
    // raiseCash and raiseXp follow the same rule.
    if (auto player = Globals::app ? Globals::app->playerInfos() : nullptr) {
        player->onCashCheck(answer);
    }
}

void GameInterface::raiseCash(int amount) {
    if (auto player = Globals::app ? Globals::app->playerInfos() : nullptr) {
        player->grantCash(amount);
    }
}

void GameInterface::raiseXp(int amount) {
    if (auto player = Globals::app ? Globals::app->playerInfos() : nullptr) {
        player->addXp(amount);
    }
}

void GameInterface::showLevelUp(const nlohmann::json& answer) {
    // Works on a copy, because "no_bg" is an option for the popup and not part of the server's
    // answer.
    nlohmann::json options = answer;
    options["no_bg"] = true;
    PopMessageMgr::gI()->showCustomMessage("levelup", "", {},
                                           {{framework::Translator::tr("_CONTINUER", "_CONTINUER"), nullptr}}, options);
}

void GameInterface::submitGameCenterScore(double score, const std::string& leaderboard) {
    // The rating comes from the server: held to the integers' range on the way.
    framework::GameCenterManager::submitScore(platform::JsonText::whole<std::int64_t>(nlohmann::json(score)),
                                              leaderboard);
}

std::string GameInterface::platform() const {
    return framework::DeviceInfo::device();
}

bool GameInterface::canPublishFB() const {
    return Globals::app && Globals::app->canPublishFB();
}

void GameInterface::publishFB(const std::string& title, const std::string& message, const std::string& link,
                              const std::string& image) {
    if (Globals::app) {
        Globals::app->publishFB(title, message, link, image);
    }
}

std::string GameInterface::url(const std::string& key) const {
    return Globals::url(key);
}

void GameInterface::setBackFunction(std::function<void()> fn) {
    // A shared static slot: setting it replaces the previous function, and an empty one clears it.
    VandroMobile::backFunction = std::move(fn);
}

void GameInterface::setRelance(int value) {
    nbRelance_ = value;
}

void GameInterface::commandReceived(std::int32_t /*senderId*/, const std::string& command, const nlohmann::json& data) {
    // Holds the screen for the length of the call, since handling a command may drop the last
    // other owner. The order below matters as well: the repeated launch is recognised while
    // commandCount_ is still 0, and the connection is confirmed even for that launch, which is
    // otherwise skipped.
    auto keep = weak_from_this().lock();
    // The spectator screen builds this screen inside the delivery of the launch it is built from, so that launch
    // comes once more at once: taken twice it would count a round and queue its anims twice.
    const bool buildingLaunch = commandCount_ == 0 && command == SmartfoxDef::RP_MATCH_LAUNCH && data == gameParams_;
    ++commandCount_;
    // The real-time server just proved the connection alive: a pending connectivity loss ends here.
    if (Globals::app) {
        Globals::app->forceConnectionStatus();
    }
    if (buildingLaunch) {
        return;
    }
    if (command == SmartfoxDef::RP_MATCH_LAUNCH) {
        nextRound(data);
    } else if (command == SmartfoxDef::RP_CHOICE_CARD) {
        onChoiceCard(data, false);
    } else if (command == SmartfoxDef::RP_CHOICE_CARD_DEF) {
        onChoiceCard(data, true);
    } else if (command == SmartfoxDef::RP_DICE_RESULT) {
        onDiceResult(data);
    } else if (command == SmartfoxDef::RP_START_ROUND) {
        if (has(data, "anim_list")) {
            addAnims(data["anim_list"]);
        }
        // The dice phase took the card's preview tap away; the round gives it back.
        if (fightCards_[0]) {
            fightCards_[0]->hideDetail();
            fightCards_[0]->setDetailActive(false);
        }
        setFightingCardTap(true);
    } else if (command == SmartfoxDef::RP_START_TIMER) {
        if (data.is_array() && !data.empty() && timer_) {
            // The data is [seconds, side]: [30, 0] starts 30 seconds in the normal style, [30, 1]
            // in gray. A missing or unreadable side counts as 1, so it turns gray too.
            const auto seconds = RecordKey::integerOf(data[0]).value_or(0);
            const auto side = data.size() > 1 ? RecordKey::integerOf(data[1]).value_or(1) : 1;
            timer_->setStyleGray(side != 0);
            timer_->start(static_cast<double>(seconds));
        }
    } else if (command == SmartfoxDef::RP_END_TIMER) {
        if (timer_) {
            timer_->stop();
        }
    } else if (command == SmartfoxDef::RP_LEAVE) {
        const int result = RecordKey::intField(data, "leave_result", -1);
        if (result >= 0 && result < static_cast<int>(LEAVE_TEXTS.size())) {
            PopMessageMgr::gI()->showAlertMessage(
                framework::Translator::tr(LEAVE_TEXTS[static_cast<std::size_t>(result)]));
        }
        // The message may carry round parameters such as scores or a last "anim_list", so it is
        // applied like them.
        applyParams(data);
    } else if (command == SmartfoxDef::RP_DISPLAY_CARD_FIGHT) {
        // Reacts only to the own card. As in setCardActivation, -2 keeps a message without
        // "user_id" from matching an unknown own id.
        if (RecordKey::intField(data, "user_id", -2) == ownUserId()) {
            pendingFightId_ = has(data, "id_collection") ? data["id_collection"] : nlohmann::json();
            // The slot has to be empty, because showFightCard looks up pendingFightId_ only then;
            // otherwise it would move the card set before.
            fightCards_[0].reset();
            showFightCard(0);
        }
    } else if (command == SmartfoxDef::RP_RECEIVE_EMOTE) {
        if (emoteLayer_) {
            emoteLayer_->receiveEmote(data);
        }
    }
}

void GameInterface::connectionLost() {
    std::weak_ptr<GameInterface*> life = life_;
    PopMessageMgr::gI()->showAlertMessage(
        framework::Translator::tr("_CONNECTION_LOST", "La connexion au serveur a été perdue."),
        [](const nlohmann::json&) {
            // Through closeGame: the duel is over, so the client goes and the app is no longer in a duel.
            if (Globals::app) {
                Globals::app->closeGame();
            }
        });
}

std::shared_ptr<GameHandOver> GameInterface::handOver() {
    // The app's one hand-over: the screen may go while a way out waits for an answer, the hand-over stays.
    static DuelHandOverHost host;
    // Made by make_shared because GameHandOver relies on weak_from_this. The host is declared
    // first, so it is destroyed after the hand-over that points to it.
    static const auto shared = std::make_shared<GameHandOver>(host);
    return shared;
}

void GameInterface::onResultClose() {
    handOver()->close();
}

void GameInterface::onResultChest() {
    handOver()->chest();
}

void GameInterface::onResultReplay() {
    // The friends' pending challenges are answered first.
    handOver()->replay();
}

// Ends the link in both directions: the client forgets this delegate and the screen its client.
// Repeated calls do nothing, which lets the match result, onDestroy and the destructor all use it.
void GameInterface::detachClient() {
    if (mpc_) {
        mpc_->removeDelegate(this);
        mpc_.reset();
    }
}

void GameInterface::onDestroy() {
    if (emoteLayer_ && emoteLayer_->parent()) {
        ondrel::LayerManager::removeFromLayer(emoteLayer_.get(), "popup");
    }
    // Has to come while life_ still exists, because the preview's close callback needs it to bring
    // the timer back.
    closePreview();
    framework::ListenerMgr::destroyGroup(EmoteLayer::LISTENER_GROUP);
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP_CARD);
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    detachClient();
    sequencer_.reset();
    dicePhase_.reset();
    fight_.reset();
    if (timer_) {
        timer_->stop();
        // Reverses the constructor's disableCleanOnRemove: no preview borrows the timer any more,
        // so it may clean up when it is removed with the screen.
        timer_->enableCleanOnRemove();
    }
    benches_ = {};
    fightCards_ = {};
    // From here on pending callbacks find no screen and return, and makeParts refuses to build new
    // parts.
    life_.reset();
    UIGroup::onDestroy();
}

} // namespace app
