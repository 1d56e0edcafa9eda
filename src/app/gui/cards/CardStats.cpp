/*
 * Builds the whole page at construction with "..." in the figure lines, then swaps in the real
 * figures when the server answers. The first setDetailActive(true) leads to load(), which hides
 * the column, shows the dots and sends the request; onFigures() stores the "stats", rewrites the
 * lines, fills the two rows, lays the column out again and reveals it. share() works from the
 * stored figures. Both the answer's callback and the share tap go through a weak pointer to life_,
 * so they do nothing once onDestroy() has reset it.
 */
#include "app/gui/cards/CardStats.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/controls/HolderCards.h"
#include "app/core/GameSymbols.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TxtMgr.h"
#include "app/core/VandroGateway.h"
#include "app/defines/CardDef.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/common/BtnFacebook.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/controls/UISymbolicText.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"
#include "platform/tween/Tween.h"

namespace app {
namespace {

using json = nlohmann::json;
using framework::Translator;

constexpr double kBaseWidth = CardDef::CARD_WIDTH_BASE;
constexpr double kBaseHeight = CardDef::CARD_HEIGHT_BASE;
constexpr double kLineGap = 10;
constexpr double kFontSize = 45;

// A figure missing from the answer arrives here as null and shows as "0", as does a string. A
// number keeps its JSON form: 1500 gives "1500" and 12.5 gives "12.5".
std::string figureText(const json& value) {
    return value.is_number() ? value.dump() : std::string("0");
}

} // namespace

// A null record or one that is not an object is replaced by an empty object, because value() on
// card_ would throw on any other JSON type. build() and share() rely on this.
CardStats::CardStats(Record card, std::shared_ptr<const HolderCards> holder, int size)
    : card_(card && card->is_object() ? std::move(card) : std::make_shared<json>(json::object())),
      holder_(std::move(holder)), life_(std::make_shared<CardStats*>(this)) {
    build();
    // No shared_ptr owns the page yet, so weak_from_this() is empty inside setSize() and the scale
    // is set directly.
    setSize(size, false);
}

CardStats::~CardStats() = default;

void CardStats::build() {
    content_ = std::make_shared<platform::Sprite>();
    addChild(content_);
    const int cardId = CardBaseMc::readInt(*card_, "id", 0);
    const int version = CardBaseMc::readInt(*card_, "version", 0, false);

    // The card plus 80 each way; it takes the page's taps.
    background_ = Assets::get("clipFondMenu", true);
    // Only a movie clip has a frame to choose; another kind of asset is used as it comes.
    if (auto clip = std::dynamic_pointer_cast<platform::MovieClip>(background_)) {
        clip->gotoAndStop("fond_menu_gris");
    }
    // Without the asset a plain rectangle takes its place, so clipClick() still has something to
    // return.
    if (!background_) {
        auto plain = std::make_shared<platform::Sprite>();
        plain->graphics().beginFill(0x444444);
        plain->graphics().drawRect(0, 0, 500, 780);
        plain->graphics().endFill();
        background_ = plain;
    }
    // The background spans x from -40 to 460 and y from 0 to 780. The share button uses the same x
    // and width and starts at 780, directly under it, so these numbers change together.
    background_->setX(-40);
    background_->setY(0);
    background_->setWidth(500);
    background_->setHeight(780);
    content_->addChild(background_);

    portraitBlock_ = Assets::get("clipStatsAmis", true);
    if (portraitBlock_) {
        portraitBlock_->setX(15);
        portraitBlock_->setY(40);
        portraitBlock_->setScaleX(0.8);
        portraitBlock_->setScaleY(0.8);
        if (auto avatar = CardBaseMc::child(portraitBlock_.get(), "clip_avatar")) {
            auto* holder = dynamic_cast<platform::DisplayObjectContainer*>(avatar.get());
            auto placeholder = CardBaseMc::child(avatar.get(), "imgavatar");
            if (holder) {
                auto portrait =
                    std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_SHIBI, cardId, version, nullptr, 150, 150);
                // The portrait takes the placeholder's place in the stacking order, so whatever
                // the art draws above the placeholder also stays above the portrait. Without a
                // placeholder, or with a negative index, it goes on top.
                int depth = placeholder ? holder->getChildIndex(placeholder.get()) : holder->numChildren();
                if (placeholder) {
                    placeholder->setVisible(false);
                }
                holder->addChildAt(portrait, depth < 0 ? holder->numChildren() : depth);
            }
        }
        if (auto name = CardBaseMc::child(portraitBlock_.get(), "txt_pseudo_ami")) {
            // The name field in the art may be of either text class, and each has its own
            // replacement call. With neither, symbolic stays null and the text is written into the
            // field as it is.
            std::shared_ptr<ondrel::UISymbolicText> symbolic;
            if (auto* label = dynamic_cast<ondrel::UIFTEText*>(name.get())) {
                symbolic = ondrel::UISymbolicText::replaceUIFTEText(
                    *label, &GameSymbols::mapCardSymbolsForUISymbolicText, "cardstatsex");
            } else if (auto* plain = dynamic_cast<platform::TextField*>(name.get())) {
                symbolic = ondrel::UISymbolicText::replaceTextField(
                    *plain, &GameSymbols::mapCardSymbolsForUISymbolicText, "cardstatsex");
            }
            const std::string text = TxtMgr::getText(card_->value("id_nom", json()));
            if (symbolic) {
                symbolic->setFontSize(kFontSize);
                symbolic->setText(text);
            } else {
                CardBaseMc::setFieldText(name.get(), text);
            }
        }
        if (auto level = CardBaseMc::child(portraitBlock_.get(), "txt_lvl_ami")) {
            level->setVisible(false);
        }
        content_->addChild(portraitBlock_);
    }

    column_ = std::make_shared<platform::Sprite>();
    column_->setX(10);
    column_->setY(200);
    // The order is fixed: onFigures() writes the kills into lines_[0], the best score into
    // lines_[1] and the total damage into lines_[2]. The "..." fills {0} until then.
    for (const auto& text : {Translator::tr("_CARD_STATS_NB_KILL", "Nb Kill : {0}", "..."),
                             Translator::tr("_CARD_STATS_SCORE_MAX", "Score Max : {0}", "..."),
                             Translator::tr("_CARD_STATS_DEGAT_TOTAL", "Degat Total : {0}", "...")}) {
        lines_.push_back(makeLine(text));
        columnItems_.push_back(lines_.back());
    }
    auto band = [this](const std::string& text, double height, double artX, double artY, double textY) {
        auto holder = std::make_shared<platform::Sprite>();
        // The band's box is its fixed height, whatever the art measures.
        holder->graphics().beginFill(0, 0);
        holder->graphics().drawRect(0, 0, 1, height);
        holder->graphics().endFill();
        if (auto art = Assets::get("bandeTexte", true)) {
            art->setX(artX);
            art->setY(artY);
            holder->addChild(art);
        }
        auto label = makeLine(text);
        label->setY(textY);
        holder->addChild(label);
        return holder;
    };
    // Each row starts with placeholder art, which fillRow() removes once it has portraits to show.
    auto row = [] {
        auto holder = std::make_shared<platform::Sprite>();
        if (auto placeholder = Assets::get("clipDeclineDefi", true)) {
            holder->addChild(placeholder);
        }
        return holder;
    };
    // This band is 15 taller than the second (70 against 55) and its text sits 15 lower (20
    // against 5), so the extra room is all above the text.
    columnItems_.push_back(band(Translator::tr("_CARD_STATS_PERSOS_MAX_WIN", "Les plus tués :"), 70, -10, 20, 20));
    winRow_ = row();
    columnItems_.push_back(winRow_);
    columnItems_.push_back(band(Translator::tr("_CARD_STATS_PERSOS_MAX_LOOSE", "Sa bête noire :"), 55, -15, 10, 5));
    looseRow_ = row();
    columnItems_.push_back(looseRow_);
    // The order of columnItems_ is the order from top to bottom, which layoutColumn() follows.
    for (const auto& item : columnItems_) {
        column_->addChild(item);
    }
    layoutColumn();
    content_->addChild(column_);

    // Shown once the figures are in.
    if (Globals::app && Globals::app->canPublishFB()) {
        shareButton_ = std::make_shared<BtnFacebook>(Translator::tr("_FB_PUBLISH", "Partager"), 500, 100);
        shareButton_->setName("btnShare");
        shareButton_->setX(-40);
        shareButton_->setY(780);
        shareButton_->setVisible(false);
        content_->addChild(shareButton_);
        // The listener holds a weak pointer, so it does not keep life_ alive and a tap after
        // onDestroy() finds nothing to call.
        framework::ListenerMgr::addListener(
            shareButton_, platform::MouseEvent::CLICK,
            platform::Listener::function([life = std::weak_ptr<CardStats*>(life_)](platform::Event&) {
                if (auto self = life.lock()) {
                    (*self)->share();
                }
            }),
            LISTENER_GROUP);
    }

    dots_ = Assets::get("clipPointAttente");
    if (dots_) {
        // The bounds are taken in the clip's own coordinates, where the drawing need not start at
        // 0, so box.x is subtracted. For a base width of 400 and a drawing 40 wide starting at
        // -20, x is 180 + 20 = 200 and the drawing covers 180 to 220.
        platform::Rectangle box = dots_->getBounds(dots_.get());
        dots_->setX((kBaseWidth - box.width) / 2 - box.x);
        dots_->setY((kBaseHeight - box.height) / 2 - box.y);
        dots_->setVisible(false);
        content_->addChild(dots_);
    }
}

std::shared_ptr<platform::TextField> CardStats::makeLine(const std::string& text) const {
    auto field = std::make_shared<platform::TextField>();
    field->setDefaultTextFormat(platform::TextFormat("Lady Copra", kFontSize, 0xFFFFFF));
    field->setAutoSize(platform::TextFieldAutoSize::Left);
    field->setSelectable(false);
    field->setText(text);
    return field;
}

// Stacks the items by their present heights, so it has to run again whenever an item's content
// changes. An item 50 high at y 0 puts the next one at 60.
void CardStats::layoutColumn() {
    double y = 0;
    for (const auto& item : columnItems_) {
        item->setX(0);
        item->setY(y);
        y += item->height() + kLineGap;
    }
}

std::shared_ptr<platform::DisplayObject> CardStats::clipClick() const {
    return background_;
}

// A size outside the table is ignored and the former one stays; if the constructor is given such a
// size, size_ remains -1. The delay has no effect on this page.
void CardStats::setSize(int size, bool bAnim, double /*delay*/) {
    if (size < 0 || size >= static_cast<int>(CardDef::CARD_SIZE_INFOS.size())) {
        return;
    }
    size_ = size;
    const auto& info = CardDef::CARD_SIZE_INFOS[static_cast<std::size_t>(size)];
    // The tween needs a shared pointer to the page. While nothing owns the page there is none, and
    // even an animated call sets the scale at once.
    auto self = std::static_pointer_cast<platform::DisplayObject>(weak_from_this().lock());
    if (bAnim && self) {
        platform::Tween::to(self, CardDef::CARD_ANIM_TIME_DEFAULT,
                            {.properties = {{"scaleX", info.scale}, {"scaleY", info.scale}}});
    } else {
        if (self) {
            // A tween still running would go on writing its own scale over the one set below.
            platform::Tween::killTweensOf(self);
        }
        setScaleX(info.scale);
        setScaleY(info.scale);
    }
    setWidth(info.width);
    setHeight(info.height);
}

// Coming back to the page does not ask again, and leaving it neither hides the figures nor cancels
// a request under way.
void CardStats::setDetailActive(bool value) {
    detailActive_ = value;
    if (value && !loaded_) {
        load();
    }
}

void CardStats::load() {
    // Set before the request goes out, so that a second activation during the wait sends nothing.
    // loaded() therefore tells that the figures were asked for; figures() tells whether they came.
    loaded_ = true;
    if (dots_) {
        dots_->setVisible(true);
    }
    column_->setVisible(false);
    // Without a gateway nothing is sent and the page stays on its dots.
    if (!Globals::gateway) {
        return;
    }
    const int idCollection = CardBaseMc::readInt(*card_, "idCollection", 0);
    std::weak_ptr<CardStats*> life = life_;
    Globals::gateway->executeWithCallback(ACTION,
                                          [life](const json& answer) {
                                              if (auto self = life.lock()) {
                                                  (*self)->onFigures(answer);
                                              }
                                          },
                                          {idCollection});
}

// Only the boolean true counts as success; a 1 or the string "true" is treated as a refusal. The
// object test comes first because value() throws on other JSON types.
void CardStats::onFigures(const json& answer) {
    // No answer, or a refusal: the dots stay and the page does not ask again.
    if (!answer.is_object() || answer.value("success", json()) != true || !answer.contains("stats") ||
        !answer["stats"].is_object()) {
        return;
    }
    figures_ = answer["stats"];
    // A missing count is null, which shows as "0" and fails the number test below. With a define
    // of 50, 50 kills allow the unlock and 49 do not.
    const json kills = figures_.value("nb_kills", json());
    const json needed = ServerDefMgr::getDefine("NB_KILLS_MYTHIQUE");
    // A missing define (-1) offers nothing: the server would refuse the unlock anyway.
    canUnlockMythique_ = kills.is_number() && needed.is_number() && needed.get<double>() >= 0 &&
                         kills.get<double>() >= needed.get<double>();
    lines_[0]->setText(Translator::tr("_CARD_STATS_NB_KILL", "Nb Kill : {0}", figureText(kills)));
    lines_[1]->setText(
        Translator::tr("_CARD_STATS_SCORE_MAX", "Score Max : {0}", figureText(figures_.value("max_degats", json()))));
    lines_[2]->setText(Translator::tr("_CARD_STATS_DEGAT_TOTAL", "Degat Total : {0}",
                                      figureText(figures_.value("cumul_degats", json()))));
    // The rows are filled before layoutColumn() because portraits may change their height, and the
    // column is revealed only after both steps.
    fillRow(winRow_, figures_.value("ids_max_win", json()));
    fillRow(looseRow_, figures_.value("ids_max_loose", json()));
    layoutColumn();
    if (dots_) {
        dots_->setVisible(false);
    }
    column_->setVisible(true);
    if (shareButton_) {
        shareButton_->setVisible(true);
    }
    // Sent last, so that a listener reading canUnlockMythique() or figures() gets the new values
    // and finds the column already visible.
    platform::Event change(platform::Event::CHANGE);
    dispatchEvent(change);
}

// Does nothing until the figures have come, even when called directly rather than by a tap. The
// button is hidden first, and nothing later in this method shows it again.
void CardStats::share() {
    if (figures_.is_null() || !Globals::app) {
        return;
    }
    if (shareButton_) {
        shareButton_->setVisible(false);
    }
    auto player = Globals::app->playerInfo();
    // Without a player, or with a code that is not a string, the link simply ends in "?parrain=".
    const json code = player ? player->get("code_parrainage") : json();
    const std::string link =
        Globals::url("parrainage") + "?parrain=" + (code.is_string() ? code.get<std::string>() : std::string());
    const std::string title =
        Translator::tr("_STATS_CARTE_FB_TITRE", "", TxtMgr::getText(card_->value("id_nom", json())));
    const std::string message = Translator::tr(
        "_STATS_CARTE_FB_MESSAGE", "", figureText(figures_.value("nb_kills", json())),
        figureText(figures_.value("cumul_degats", json())), figureText(figures_.value("max_degats", json())));
    // The default for both texts is empty, so a language that lacks either of them posts nothing.
    if (title.empty() || message.empty()) {
        return;
    }
    const std::string language = Globals::app->lang() ? *Globals::app->lang() : std::string("fr");
    // For card 12 in "fr" the path ends in "/fr/12.png".
    const std::string image = Globals::url("opengraphroot") + "/" + language + "/" +
                              std::to_string(CardBaseMc::readInt(*card_, "id", 0)) + ".png";
    Globals::app->publishFB(title, message, link, image);
}

void CardStats::fillRow(const std::shared_ptr<platform::Sprite>& row, const json& ids) {
    // An empty list keeps the placeholder.
    if (!ids.is_array() || ids.empty()) {
        return;
    }
    row->removeChildren();
    double x = 0;
    for (const json& id : ids) {
        // An id that is not an integer gives portrait 0, while the lookup below still receives the
        // id as it came. Without a holder or a record the version is 0.
        const int cardId = id.is_number_integer() ? id.get<int>() : 0;
        Record record = holder_ ? holder_->getCardInfos(id) : nullptr;
        const int version = record ? CardBaseMc::readInt(*record, "version", 0, false) : 0;
        auto portrait = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_SHIBI, cardId, version, nullptr,
                                                        kPortraitSize, kPortraitSize);
        portrait->setX(x);
        portrait->setButtonMode(true);
        portrait->setUseHandCursor(true);
        // With portraits of 110 the step is 120, so they stand at x 0, 120, 240 and so on.
        x += kPortraitSize + 10;
        row->addChild(portrait);
        CardPreview::openOnTap(portrait, record, LISTENER_GROUP);
    }
}

// The listeners and the tween are stopped before the base class cleans up. Resetting life_ cuts
// off an answer still on its way, even if something else keeps the page object itself alive.
void CardStats::onDestroy() {
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    if (auto self = std::static_pointer_cast<platform::DisplayObject>(weak_from_this().lock())) {
        platform::Tween::killTweensOf(self);
    }
    life_.reset();
    UIGroup::onDestroy();
}

} // namespace app
