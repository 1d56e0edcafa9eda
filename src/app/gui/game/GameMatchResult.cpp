/*
 * Shows the end of a duel: the title, the scores and the card rows of both decks slide in, then
 * come the gains and the buttons that lead away. The constructor starts the server call and the
 * slides; buildDecks schedules nextStep for the moment the last row has landed, and nextStep
 * reaches the gains directly or by way of the level-up reward. Server answers leave flags that
 * tell showGains which amounts are already counted. A tap on a row opens a carousel in place of
 * the content. Delayed steps and server answers test life_, which onDestroy drops.
 */
#include "app/gui/game/GameMatchResult.h"

#include "app/assets/Assets.h"
#include "app/core/TxtMgr.h"
#include "app/defines/CardDef.h"
#include "app/defines/CommonDef.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/cards/CardCarousel.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/BtnFacebook.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/game/GameRecord.h"
#include "app/gui/game/GameSound.h"
#include "app/gui/game/IGameMatchResultHost.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"
#include "platform/events/MouseEvent.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>

namespace app {

namespace {

// Markup characters of outside text (nicknames) stand for themselves in the shared post.
std::string escaped(const std::string& text) {
    static constexpr std::pair<char, std::string_view> kEntities[] = {
        {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"}};
    std::string out;
    // Each input character is looked at once and the output is never scanned again, so the
    // ampersand that begins an entity is not itself escaped. Bytes of multi-byte UTF-8 characters
    // match no entry and pass through unchanged.
    for (char c : text) {
        const auto* entity =
            std::find_if(std::begin(kEntities), std::end(kEntities), [c](const auto& e) { return e.first == c; });
        if (entity != std::end(kEntities)) {
            out += entity->second;
        } else {
            out += c;
        }
    }
    return out;
}

// Walks down the named children one level per entry, as in {"pseudo", "txt"}. A null root or a
// missing step gives null, so callers can chain lookups into art that lacks a part; an empty path
// gives the root itself.
std::shared_ptr<platform::DisplayObject> node(const std::shared_ptr<platform::DisplayObject>& root,
                                              std::initializer_list<const char*> path) {
    std::shared_ptr<platform::DisplayObject> at = root;
    for (const char* name : path) {
        if (!at) {
            return nullptr;
        }
        at = CardBaseMc::child(at.get(), name);
    }
    return at;
}

// The first child of a text holder ("text" of the rows' labels).
std::shared_ptr<platform::DisplayObject> firstChild(const std::shared_ptr<platform::DisplayObject>& holder) {
    // The cast of a null holder is null too, so a missing holder, a leaf object and an empty
    // container all end in null.
    auto* container = dynamic_cast<platform::DisplayObjectContainer*>(holder.get());
    return container != nullptr && container->numChildren() > 0 ? container->getChildAt(0) : nullptr;
}

// Null also when the asset exists but is no MovieClip, which is why the callers test the result
// before placing it.
std::shared_ptr<platform::MovieClip> art(const char* name) {
    return std::dynamic_pointer_cast<platform::MovieClip>(Assets::get(name));
}

// Returns a reference, either into `result` or to the static empty array, so it stays valid only
// as long as `result` does. A missing key or a value that is no array reads as an empty deck,
// which lets callers loop without a test.
const nlohmann::json& deck(const nlohmann::json& result, const char* key) {
    static const nlohmann::json empty = nlohmann::json::array();
    auto found = result.find(key);
    return found != result.end() && found->is_array() ? *found : empty;
}

} // namespace

namespace {
// A click on the target runs the action, when there is one.
void onTap(const std::shared_ptr<platform::DisplayObject>& target, GameMatchResult::Action action) {
    // Joining LISTENER_GROUP matters: onDestroy removes the whole group at once, and several of
    // these actions hold a bare `this`.
    framework::ListenerMgr::addListener(target, platform::MouseEvent::CLICK,
                                        platform::Listener::function([action = std::move(action)](platform::Event&) {
                                            if (action) {
                                                action();
                                            }
                                        }),
                                        GameMatchResult::LISTENER_GROUP);
}

// "clipBtnFermer" at the top right of a screen `width` wide, taking taps.
std::shared_ptr<platform::MovieClip> closeButtonAt(double width) {
    auto button = art("clipBtnFermer");
    if (button) {
        // Ten units from the right and top edges: on a screen 640 wide, a button of width 60
        // stands at x = 570.
        button->setX(width - button->width() - 10);
        button->setY(10);
        button->setMouseEnabled(true);
        button->setButtonMode(true);
    }
    return button;
}
} // namespace

// A result that is no object is replaced by an empty one, because the later value() calls would
// throw on any other JSON type. The host is kept as a plain pointer and must outlive this screen.
GameMatchResult::GameMatchResult(double width, double height, nlohmann::json result, IGameMatchResultHost& host,
                                 Action close, Action replay, Action chest)
    : ondrel::UIGroup(width, height), host_(&host),
      result_(result.is_object() ? std::move(result) : nlohmann::json::object()), close_(std::move(close)),
      replay_(std::move(replay)), chest_(std::move(chest)) {
    host_->storeResult(result_);
    host_->changeFond(0);
    // The whole result lives in its own group, apart from the card preview, so that openPreview
    // can hide it in one step and closePreview can bring it back.
    content_ = std::make_shared<ondrel::UIGroup>(width, height);
    addChild(content_);
    std::weak_ptr<bool> life = life_;
    // The slides do not wait for this answer. It may come after the screen has gone, hence the
    // weak life token tested before `this` is touched.
    host_->execute("Game_endGame", [this, life](const nlohmann::json& answer) {
        if (life.expired()) {
            return;
        }
        // The answer's balances reach the panel through the gateway's common processing.
        const auto gains = answer.is_object() ? answer.value("gains", nlohmann::json()) : nlohmann::json();
        // Either form of balance, "cash" at the top or "newCash" inside the gains, means the
        // crystals are already counted; showGains then skips raiseCash.
        if (answer.is_object() && (answer.contains("cash") || (gains.is_object() && gains.contains("newCash")))) {
            rewardSetBalances_ = true;
        }
        // The same for experience: with "xpInfos" received, showGains does not call raiseXp.
        if (gains.is_object() && gains.contains("xpInfos")) {
            answerSetXp_ = true;
        }
        auto ligue = answer.is_object() ? answer.find("ligue") : answer.end();
        if (answer.is_object() && ligue != answer.end() && !ligue->is_null() && !ligue->empty()) {
            host_->ligueResult(*ligue);
        }
    });
    buildTitle();
    closeButton_ = closeButtonAt(width);
    if (closeButton_) {
        // Hidden until showGains knows whether a chest is offered, so the screen cannot be left by
        // this button while the rows are still arriving.
        closeButton_->setVisible(false);
        content_->addChild(closeButton_);
        onTap(closeButton_, close_);
    }
    buildScores();
    buildDecks();
    // contains() is asked first because operator[] on a non-const object would insert a null under
    // a missing key, and the type test keeps get<double>() from throwing.
    if (host_->platform() == "IOS_DEVICE" && result_.contains("newELO") && result_["newELO"].is_number()) {
        host_->submitGameCenterScore(result_["newELO"].get<double>(), "DozuzeZO");
    }
}

// Runs a step after a delay, for steps that capture `this`: the life test is made here, so callers
// need not repeat it. The call is also kept in calls_, where onDestroy finds it to kill it.
void GameMatchResult::later(double seconds, std::function<void()> fn) {
    calls_.push_back(platform::Tween::delayedCall(seconds, [fn = std::move(fn), life = std::weak_ptr<bool>(life_)] {
        if (!life.expired()) {
            fn();
        }
    }));
}

void GameMatchResult::buildTitle() {
    static constexpr const char* kTitles[] = {"clipWin", "clipLose", "clipDraw"};
    // 0 is a win, 1 a loss and 2 a draw, and a missing value counts as a draw. The clamp keeps the
    // index inside the three titles: a value of 5 becomes 2.
    const int value = std::clamp(GameRecord::intOr(result_, "value", CommonDef::ROUND_RESULT_DRAW), 0, 2);
    auto title = art(kTitles[value]);
    if (!title) {
        return;
    }
    const double w = title->width();
    // Starts just outside the left edge and slides to the centre; with a screen 640 wide and a
    // title of 400, x runs from -400 to 120.
    title->setX(-w);
    title->setY(0);
    content_->addChild(title);
    const double centre = (width() - w) / 2;
    platform::Tween::to(title, 1.0,
                        {.properties = {{"x", centre}},
                         .delay = 1.0,
                         .ease = platform::Easing::backOut(),
                         .onComplete = [this, life = std::weak_ptr<bool>(life_)] {
                             if (life.expired()) {
                                 return;
                             }
                             // The "VS" comes only once the title has landed, 2 seconds after the
                             // start (1 of delay, 1 of slide). Its own delay and fade take 2 more,
                             // so it is fully visible at 4 seconds. Index 0 puts it behind
                             // everything already in the content.
                             if (auto vs = art("clipVS")) {
                                 vs->setAlpha(0);
                                 vs->setX((width() - vs->width()) / 2);
                                 vs->setY(height() * 0.42);
                                 content_->addChildAt(vs, 0);
                                 platform::Tween::to(vs, 1.0, {.properties = {{"alpha", 1}}, .delay = 1.0});
                             }
                         }});
}

void GameMatchResult::buildScores() {
    scores_ = art("clipGameResultScore");
    if (!scores_) {
        return;
    }
    const int value = GameRecord::intOr(result_, "value", CommonDef::ROUND_RESULT_DRAW);
    struct Side {
        const char* part;
        const char* pseudo;
        const char* score;
        const char* shown;
    };
    // The two sides mirror each other: value 0 gives the player "score_win" and the opponent
    // "score_lose", value 1 the reverse. Any other value shows the draw look on both.
    const char* own = value == 0 ? "score_win" : value == 1 ? "score_lose" : "score_draw";
    const char* other = value == 0 ? "score_lose" : value == 1 ? "score_win" : "score_draw";
    for (const Side& side :
         {Side{"scoreG", "pseudoUser", "scoreUser", own}, Side{"scoreD", "pseudoOpp", "scoreOpp", other}}) {
        auto part = node(scores_, {side.part});
        CardBaseMc::setFieldText(node(part, {"pseudo", "txt"}).get(), GameRecord::textOf(result_, side.pseudo));
        // The art holds all three looks on top of one another, so the two that do not apply must
        // be hidden, not just left without text.
        for (const char* key : {"score_win", "score_lose", "score_draw"}) {
            auto holder = node(part, {key});
            if (!holder) {
                continue;
            }
            // The string_view makes this a comparison of the characters; two plain char pointers
            // would be compared by address.
            const bool shown = std::string_view(key) == side.shown;
            holder->setVisible(shown);
            if (shown) {
                CardBaseMc::setFieldText(node(holder, {"txt"}).get(),
                                         std::to_string(GameRecord::intOr(result_, side.score, 0)));
            }
        }
    }
    // A draw plays no sound.
    if (value == CommonDef::ROUND_RESULT_WIN) {
        GameSound::play("_youwin");
    } else if (value == CommonDef::ROUND_RESULT_LOST) {
        GameSound::play("_youloose");
    }
    // Between the title and the rows, which start a quarter of the height down.
    scores_->setScaleX(kScoresScale);
    scores_->setScaleY(kScoresScale);
    // Measured after the scaling, so that the start, the target and the height below use the size
    // as drawn. With a screen 800 high and scores 100 high, y is 200 - 100 - 6 = 94, which leaves
    // 6 units above the first row.
    const double w = scores_->width();
    scores_->setX(-w);
    scores_->setY(height() / 4 - scores_->height() - 6);
    content_->addChild(scores_);
    platform::Tween::to(scores_, 1.0,
                        {.properties = {{"x", (width() - w) / 2}}, .delay = 1.0, .ease = platform::Easing::backOut()});
}

// Judges one card by its own record: damage dealt ("damage_adversaire") against damage taken
// ("damage"). 12 dealt and 7 taken is a win, 7 and 7 a draw. Missing amounts count as 0, so a
// played card without either is a draw; a card that never played has no outcome.
GameMatchResult::Outcome GameMatchResult::outcomeOf(const nlohmann::json& card) {
    if (!GameRecord::truthy(card, "has_played")) {
        return Outcome::None;
    }
    const int dealt = GameRecord::intOr(card, "damage_adversaire", 0);
    const int taken = GameRecord::intOr(card, "damage", 0);
    return dealt > taken ? Outcome::Win : dealt < taken ? Outcome::Lose : Outcome::Draw;
}

// The table is indexed by the enum's value, so its order has to stay None, Win, Lose, Draw. The
// same order is relied on by the clip names in buildStatBox.
const char* GameMatchResult::wordOf(Outcome outcome) {
    static constexpr const char* kWordsByOutcome[] = {"", "WIN", "LOSE", "DRAW"};
    return kWordsByOutcome[static_cast<int>(outcome)];
}

std::shared_ptr<platform::MovieClip> GameMatchResult::buildRow(const nlohmann::json& card, bool left) {
    auto row = art(left ? "clipGameResultLeft" : "clipGameResultRight");
    if (!row) {
        return nullptr;
    }
    if (auto slot = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(node(row, {"slot_avatar"}))) {
        slot->addChild(std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_SHIBI,
                                                       GameRecord::intOr(card, "id_listing", 0),
                                                       GameRecord::intOr(card, "version", 0), nullptr, 97, 97));
    }
    const Outcome outcome = outcomeOf(card);
    static constexpr const char* kWords[] = {"txt_win", "txt_lose", "txt_draw"};
    static constexpr const char* kScores[] = {"txt_win_score", "txt_lose_score", "txt_draw_score"};
    // -1 stands for a card that did not play: no index in the loop equals it, so all words and
    // scores are hidden, and the frame below with them.
    const int shown = outcome == Outcome::Win ? 0 : outcome == Outcome::Lose ? 1 : outcome == Outcome::Draw ? 2 : -1;
    for (int i = 0; i < 3; ++i) {
        auto word = node(row, {kWords[i]});
        auto score = node(row, {kScores[i]});
        if (word) {
            word->setVisible(i == shown);
        }
        if (score) {
            score->setVisible(i == shown);
        }
        if (i == shown) {
            CardBaseMc::setFieldText(firstChild(node(word, {"text"})).get(), wordOf(outcome));
            CardBaseMc::setFieldText(firstChild(node(score, {"text"})).get(),
                                     std::to_string(GameRecord::intOr(card, "damage_adversaire", 0)));
        }
    }
    auto frame = std::dynamic_pointer_cast<platform::MovieClip>(node(row, {"cadre"}));
    if (frame) {
        frame->setVisible(shown >= 0);
        if (shown >= 0) {
            // Frames are counted from the art's own order, not the order used here: a win is frame
            // 2, a loss frame 1, a draw frame 3.
            static constexpr int kFrames[] = {2, 1, 3};
            frame->gotoAndStop(kFrames[shown]);
        }
    }
    return row;
}

// Side 0 is the player, on the left, and side 1 the opponent, on the right. At most kRowsShown
// cards of each deck get a row; a row whose art is missing is skipped and leaves its place empty.
void GameMatchResult::buildDecks() {
    const double top = height() / 4;
    bool any = false;
    for (int side = 0; side < 2; ++side) {
        const auto& cards = deck(result_, side == 0 ? "deckUser" : "deckOpp");
        const std::size_t count = std::min<std::size_t>(cards.size(), kRowsShown);
        for (std::size_t i = 0; i < count; ++i) {
            auto row = buildRow(cards[i], side == 0);
            if (!row) {
                continue;
            }
            row->setScaleX(kRowScale);
            row->setScaleY(kRowScale);
            // Read after the scaling, since the starting point, the target and the spacing all
            // depend on the drawn size. On a screen 800 high with rows of 90, the tops are 200,
            // 296, 392 and so on.
            const double w = row->width();
            const double h = row->height();
            row->setX(side == 0 ? -w : width());
            row->setY(top + static_cast<double>(i) * (h + 6));
            content_->addChild(row);
            rows_[side].push_back(row);
            row->setMouseEnabled(true);
            row->setButtonMode(true);
            // Passes on the card's place in the deck, not in rows_, so the preview opens on the
            // right card even when an earlier row was skipped.
            onTap(row, [this, life = std::weak_ptr<bool>(life_), side, i] {
                if (!life.expired()) {
                    openPreview(side, static_cast<int>(i));
                }
            });
            // Both sides end 20 units from their own edge: a right row of width 200 on a screen of
            // 640 goes from x = 640 to 420.
            const double target = side == 0 ? 20 : width() - w - 20;
            // The sound goes by the row's number alone, and rows with the same number start
            // together on both sides.
            const char* sound = i % 2 == 0 ? "_whip_1_joueur_gauche" : "_whip_2_joueur_gauche";
            platform::Tween::to(row, 1.0,
                                {.properties = {{"x", target}},
                                 .delay = 1.5 + 0.1 * static_cast<double>(i),
                                 .ease = platform::Easing::backOut(),
                                 .onStart = [sound] { GameSound::play(sound); }});
            any = true;
        }
    }
    // The next step follows the last row to arrive: the opponent's, or the player's when the opponent showed no
    // card; with no row at all it comes at once.
    const auto& last = !rows_[1].empty() ? rows_[1].back() : !rows_[0].empty() ? rows_[0].back() : nullptr;
    if (!any || !last) {
        nextStep();
        return;
    }
    const std::size_t lastIndex = (!rows_[1].empty() ? rows_[1] : rows_[0]).size() - 1;
    // The sum is the last row's start plus its one second of slide. With three rows the last index
    // is 2, so the next step comes after 1.5 + 0.2 + 1.0 = 2.7 seconds. Change it together with
    // the tween's delay and duration above.
    later(1.5 + 0.1 * static_cast<double>(lastIndex) + 1.0, [this] { nextStep(); });
}

// Taken once only. On a new level it stops after asking for the reward; levelUp then brings the
// gains and the buttons by one of its two ways.
void GameMatchResult::nextStep() {
    if (stepTaken_) {
        return;
    }
    stepTaken_ = true;
    const auto gains = result_.value("gains", nlohmann::json::object());
    if (gains.is_object() && GameRecord::truthy(gains, "new_level") && !levelUpDone_) {
        levelUp();
        return;
    }
    showGains();
    showButtons();
}

// Two ways lead on from here, the server's answer and the timer, and whichever comes first shows
// the gains. The timer is not cancelled by an answer: it still fires, and the tests at the start
// of showGains and showButtons turn that second pass into nothing.
void GameMatchResult::levelUp() {
    levelUpDone_ = true;
    host_->execute("Player_rewardOnNewLevel", [this, life = std::weak_ptr<bool>(life_)](const nlohmann::json& answer) {
        if (!life.expired()) {
            onReward(answer);
        }
    });
    // Without any answer the player still gets the gains and the way on.
    later(kRewardWaitSeconds, [this] {
        showGains();
        showButtons();
    });
}

void GameMatchResult::onReward(const nlohmann::json& answer) {
    // An answer that comes after the wait is ignored as a whole, because showGains has by then
    // already settled the amounts without it.
    if (gainsShown_) {
        return;
    }
    if (GameRecord::truthy(answer, "success")) {
        if (answer.contains("cash")) {
            // Must be set before showGains below, which reads it to decide whether the crystals
            // still have to be added.
            rewardSetBalances_ = true;
        }
        host_->setRewardBalances(answer);
        host_->showLevelUp(answer);
    }
    showGains();
    showButtons();
}

// Builds the strip of gains once and settles chestOffered_, on which showButtons depends; that is
// why it is called before showButtons everywhere.
void GameMatchResult::showGains() {
    if (gainsShown_) {
        return;
    }
    gainsShown_ = true;
    // The chest is offered unless the result refuses it: a missing "goCoffre" counts as yes. The
    // time-out case further down turns that default round.
    chestOffered_ = !result_.contains("goCoffre") || GameRecord::truthy(result_, "goCoffre");
    auto strip = std::make_shared<ondrel::UIGroup>();
    const auto gains = result_.value("gains", nlohmann::json::object());
    const int cash = GameRecord::intOr(gains, "cash", 0);
    const int xp = GameRecord::intOr(gains, "xp", 0);
    const bool newLevel = GameRecord::truthy(gains, "new_level");
    double x = 0;
    // Lays items from left to right and leaves x one gap of 20 past the last one. The text must be
    // set before the call, since the width is read here.
    auto place = [&](const std::shared_ptr<platform::DisplayObject>& item) {
        item->setX(x);
        strip->addChild(item);
        x += item->width() + 20;
    };
    if (cash > 0 || xp > 0) {
        if (cash > 0) {
            if (auto icon = Assets::get("clipIcoCash")) {
                icon->setWidth(100);
                icon->setHeight(100);
                place(icon);
            }
            if (auto amount = art("clipTxtScoreGold")) {
                CardBaseMc::setFieldText(node(amount, {"txt"}).get(), std::to_string(cash));
                place(amount);
            }
            // A balance that an answer already brought holds these crystals.
            if (!rewardSetBalances_) {
                host_->raiseCash(cash);
            }
        }
        if (xp > 0) {
            if (auto amount = art("clipTxtScoreGold")) {
                CardBaseMc::setFieldText(node(amount, {"txt"}).get(), std::to_string(xp) + " XP");
                place(amount);
            }
            // On a new level, or when the end answer already brought the experience, adding it
            // here as well is left out.
            if (!newLevel && !answerSetXp_) {
                host_->raiseXp(xp);
            }
        }
        if (closeButton_) {
            // With gains to show, the close button appears only when no chest is offered; without
            // gains it is shown in either case.
            closeButton_->setVisible(!chestOffered_);
        }
    } else {
        if (closeButton_) {
            closeButton_->setVisible(true);
        }
        std::string text;
        if (GameRecord::textOf(result_, "endReason") == CommonDef::END_REASON_TIME_OUT) {
            text = framework::Translator::tr("_RESULT_MATCH_ABANDON", "_RESULT_MATCH_ABANDON");
            // After a time-out the chest needs an explicit "goCoffre": only the default is
            // withdrawn, a value the result does contain keeps its effect.
            if (!result_.contains("goCoffre")) {
                chestOffered_ = false;
            }
        } else {
            text = framework::Translator::tr("_RESULT_MATCH_ENERGY");
        }
        if (auto label = art("clipTxtWinCombat")) {
            CardBaseMc::setFieldText(node(label, {"txt"}).get(), text);
            place(label);
        }
    }
    // x includes the gap after the last item, so 20 is given back. Items of 100 and 80 leave x =
    // 220; on a screen of 640 the strip starts at (640 - 220 + 20) / 2 = 220 and its 200 units end
    // 220 from the right edge.
    strip->setX((width() - x + 20) / 2);
    strip->setY(height() - 260);
    content_->addChild(strip);
    gains_ = strip;
    const int points = GameRecord::intOr(result_, "ptsLigue", 0);
    if (host_->hasAccess("ligues") && points > 0) {
        if (auto label = art("clipTxtPtsLigue")) {
            CardBaseMc::setFieldText(node(label, {"txt"}).get(), std::to_string(points));
            label->setX(width() - label->width() - 40);
            label->setY(height() - 200);
            content_->addChild(label);
        }
    }
}

// The main button itself marks that this has run, so a second call adds nothing. Its action goes
// by rank: the chest first, then closing after a challenge ("isDefi"), otherwise a new fight.
void GameMatchResult::showButtons() {
    if (mainButton_) {
        return;
    }
    Action action;
    std::string label;
    if (chestOffered_) {
        label = framework::Translator::tr("_OUVRIR_COFFRE", "Ouvrir coffre");
        action = chest_;
    } else if (GameRecord::truthy(result_, "isDefi")) {
        label = framework::Translator::tr("_CONTINUER", "_CONTINUER");
        action = close_;
    } else {
        label = framework::Translator::tr("_REPARTIR_AU_COMBAT", "REPARTIR AU COMBAT");
        action = replay_;
    }
    mainButton_ = std::make_shared<BtnAction>(label, 340, 90, BtnAction::COLOR_VERT);
    mainButton_->setHorizontalCenter(0);
    mainButton_->setBottom(30);
    content_->addChild(mainButton_);
    onTap(mainButton_, action);
    // The back function closes the screen whatever the main button does, and it is handed over
    // only now, once the gains are shown.
    host_->setBackFunction(close_);
    if (host_->canPublishFB()) {
        shareButton_ = std::make_shared<BtnFacebook>(framework::Translator::tr("_FB_PUBLISH", "Partager"), 200, 50);
        shareButton_->setRight(10);
        shareButton_->setBottom(50);
        content_->addChild(shareButton_);
        framework::ListenerMgr::addListener(shareButton_, platform::MouseEvent::CLICK,
                                            platform::Listener::function([this](platform::Event&) { share(); }),
                                            LISTENER_GROUP);
    }
}

std::string GameMatchResult::cardName(const nlohmann::json& card) const {
    return TxtMgr::getText(card.is_object() && card.contains("id_nom") ? card["id_nom"] : nlohmann::json());
}

// The nicknames are escaped here and the card names in shareMessage, because the message carries
// markup of its own between its lines.
std::string GameMatchResult::shareTitle() const {
    return framework::Translator::tr("_END_COMBAT_FB_TITRE", "Match : {0} VS {1}",
                                     escaped(GameRecord::textOf(result_, "pseudoUser")),
                                     escaped(GameRecord::textOf(result_, "pseudoOpp")));
}

// One line per card the player has played, paired with the opponent's card at the same place. A
// card "Knight" that dealt 12 and took 7 against "Dragon" gives " Knight 12 - Dragon 7 : WIN."
// Both numbers come from the player's record. With no played card the message is empty, and share
// then publishes nothing.
std::string GameMatchResult::shareMessage() const {
    const auto& own = deck(result_, "deckUser");
    const auto& opp = deck(result_, "deckOpp");
    std::string message;
    const std::size_t count = std::min<std::size_t>(own.size(), kRowsShown);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& card = own[i];
        const Outcome outcome = outcomeOf(card);
        if (outcome == Outcome::None) {
            continue;
        }
        // The opponent's deck may be shorter; the name is then left empty and the line still
        // written.
        const std::string other = i < opp.size() ? cardName(opp[i]) : "";
        // Appended piece by piece: GCC 12 warns falsely on a literal + a temporary at -O3 (GCC bug 105329).
        std::string line = " ";
        line += escaped(cardName(card));
        line += " ";
        line += std::to_string(GameRecord::intOr(card, "damage_adversaire", 0));
        line += " - ";
        line += escaped(other);
        line += " ";
        line += std::to_string(GameRecord::intOr(card, "damage", 0));
        line += " : ";
        line += wordOf(outcome);
        line += ".";
        // The separator goes in front of each line but the first, so the message neither starts
        // nor ends with one.
        if (!message.empty()) {
            message += "<center></center>\r\n";
        }
        message += line;
    }
    return message;
}

void GameMatchResult::share() {
    // Hidden before anything else, so the button can be used once, even if the post turns out to
    // have no text.
    if (shareButton_) {
        shareButton_->setVisible(false);
    }
    const std::string link = host_->url("parrainage") + "?parrain=" + host_->playerField("code_parrainage");
    static constexpr const char* kImages[] = {"imagePublishFBWin", "imagePublishFBLose", "imagePublishFBDraw"};
    const int value = std::clamp(GameRecord::intOr(result_, "value", CommonDef::ROUND_RESULT_DRAW), 0, 2);
    const std::string title = shareTitle();
    const std::string message = shareMessage();
    if (title.empty() || message.empty()) {
        return;
    }
    host_->publishFB(title, message, link, host_->url(kImages[value]));
}

// Opens the tapped card large, with the other shown cards of the same side to page through. The
// sound comes first, so a tap is heard even when a preview is already open and nothing else
// happens.
void GameMatchResult::openPreview(int side, int index) {
    GameSound::play("_clic");
    if (preview_) {
        return;
    }
    const auto& cards = deck(result_, side == 0 ? "deckUser" : "deckOpp");
    // The same cut as in buildDecks, so that the index of a tapped row is also the index of its
    // page.
    const std::size_t count = std::min<std::size_t>(cards.size(), kRowsShown);
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        return;
    }
    std::vector<CardCarousel::Page> pages;
    for (std::size_t i = 0; i < count; ++i) {
        // Each page gets its own copy of the record, so nothing done to a page's card reaches
        // result_.
        pages.push_back(std::make_shared<CardGame>(std::make_shared<nlohmann::json>(cards[i]), CardDef::CARD_SIZE_MID));
    }
    preview_ = std::make_shared<ondrel::UIGroup>(width(), height());
    carousel_ = std::make_shared<CardCarousel>(std::move(pages));
    carousel_->setX((width() - CardCarousel::kWidth) / 2);
    carousel_->setY(kPreviewTop);
    preview_->addChild(carousel_);
    // Set before the CHANGE listener is attached, so the first position does not come through the
    // listener; the call of buildStatBox at the end fills the box for it.
    carousel_->setIndex(index, false);
    auto box = std::make_shared<platform::Sprite>();
    box->setY(kPreviewTop + CardCarousel::kCurrentY + CardDef::CARD_SIZE_INFOS[CardDef::CARD_SIZE_MID].height +
              kStatGap);
    preview_->addChild(box);
    statBox_ = box;
    framework::ListenerMgr::addListener(
        carousel_, platform::Event::CHANGE,
        platform::Listener::function([life = std::weak_ptr<bool>(life_), this](platform::Event&) {
            if (!life.expired()) {
                buildStatBox();
            }
        }),
        LISTENER_GROUP);
    previewClose_ = closeButtonAt(width());
    if (previewClose_) {
        preview_->addChild(previewClose_);
        onTap(previewClose_, [this, life = std::weak_ptr<bool>(life_)] {
            if (!life.expired()) {
                GameSound::play("_clic");
                closePreview();
            }
        });
    }
    content_->setVisible(false);
    addChild(preview_);
    buildStatBox();
}

// Rebuilds the line under the card for the page now in front, first when the preview opens and
// then on each change. The old label is removed before the tests, so a card that did not play
// leaves the box empty.
void GameMatchResult::buildStatBox() {
    if (!statBox_ || !carousel_) {
        return;
    }
    statBox_->removeChildren();
    auto data = carousel_->getDataCardByIndex(carousel_->index());
    const Outcome outcome = data ? outcomeOf(*data) : Outcome::None;
    if (outcome == Outcome::None) {
        return;
    }
    // By outcome; the art's name for a win is spelt so.
    static constexpr const char* kClips[] = {"", "clipTxtWimCombat", "clipTxtLoseCombat", "clipTxtDrawCombat"};
    // The empty name at index 0 is never asked for, since None has returned above.
    auto label = art(kClips[static_cast<int>(outcome)]);
    if (!label) {
        return;
    }
    std::string text = wordOf(outcome);
    text += "\n";
    text += std::to_string(GameRecord::intOr(*data, "damage_adversaire", 0));
    CardBaseMc::setFieldText(firstChild(node(label, {"text"})).get(), text);
    label->setX((width() - label->width()) / 2);
    statBox_->addChild(label);
}

// The local pointer keeps the preview alive until it has been taken off the stage, while the
// emptied preview_ makes a repeated call return at once and lets the next tap open a new one.
void GameMatchResult::closePreview() {
    if (!preview_) {
        return;
    }
    // Leaving the stage cleans the preview up, the carousel and its pages with it.
    auto preview = std::move(preview_);
    carousel_.reset();
    previewClose_.reset();
    statBox_.reset();
    if (preview->parent() == this) {
        removeChild(preview.get());
    }
    content_->setVisible(true);
}

// The token goes first, so that a tween's end or a server answer still on its way finds it
// expired. Then the pending calls are killed and the listeners removed, among them the share
// button's, which uses `this` without a test; the base class is cleaned up last.
void GameMatchResult::onDestroy() {
    life_.reset();
    for (const auto& call : calls_) {
        call->kill();
    }
    calls_.clear();
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    ondrel::UIGroup::onDestroy();
}

} // namespace app
