/*
 * Builds one of two league popups, chosen by whether the options carry a season result: a change
 * of league, or the end of a season with its reward. The season popup may add a share button, and
 * for it the result is copied into the dialog, since the click comes after the content is built.
 * Publishing consumes that copy, so one popup shares at most once. Each new popup first clears the
 * listeners, button and result left by the one before.
 */
#include "app/core/dialogs/LigueDialog.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/controls/HolderBooster.h"
#include "app/controls/IHolderCards.h"
#include "app/core/PopupDescriptor.h"
#include "app/core/RecordKey.h"
#include "app/gui/amis/AmisText.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/common/BtnFacebook.h"
#include "app/gui/common/LabelTxt.h"
#include "app/gui/common/SlotCash.h"
#include "app/gui/common/SlotPlix.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/ligues/LigueMgr.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"
#include "platform/filters/GlowFilter.h"
#include "platform/text/TextField.h"

#include <cmath>
#include <utility>

namespace app {
namespace {

using json = nlohmann::json;

// An explicit null counts as no result, so {"endSeason": null} leads to the league change popup.
// The key is checked before it is read because operator[] on a const JSON object does not create a
// missing key and requires it to exist.
bool hasEndSeason(const json& options) {
    return options.is_object() && options.contains("endSeason") && !options["endSeason"].is_null();
}

// Numbers become their digits, so season 7 gives "7"; null, booleans, arrays and objects give an
// empty text.
std::string textOf(const json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.is_number() ? value.dump() : std::string();
}

// The league title: centred, white, 40 px, w wide, glowing.
std::shared_ptr<platform::MovieClip> titleClip(const std::string& text, double width) {
    // The text child may be of either text class, and each has its own way to be styled. A clip
    // with neither is still returned, without the text; a null result means there was no clip, and
    // the caller then leaves the title out.
    auto clip = WidgetArt::clip("clipTxtMenuHaut");
    if (!clip) {
        return nullptr;
    }
    clip->setName("titre");
    clip->setFilters({std::make_shared<platform::GlowFilter>(0x341A78, 1, 6, 6, 4)});
    auto txt = clip->getChildByName("txt");
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(txt)) {
        auto format = field->defaultTextFormat();
        format.size = LigueDialog::kTitleSize;
        format.color = 0xFFFFFF;
        format.align = platform::TextFormatAlign::Center;
        // The format is set before the text because a default format applies to text assigned
        // after it.
        field->setDefaultTextFormat(format);
        field->setWidth(width);
        field->setText(text);
    } else if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(txt)) {
        label->setFontSize(LigueDialog::kTitleSize);
        label->setWidth(width);
        label->setText(text);
    }
    return clip;
}

} // namespace

std::shared_ptr<platform::DisplayObject> LigueDialog::generateContent(const PopupDescriptor& descriptor,
                                                                      double popupWidth, double popupHeight) {
    // What a previous popup remembered for its share is not this one's.
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    _btnPublish.reset();
    _endSeasonData = nullptr;
    if (hasEndSeason(descriptor.options())) {
        return endOfSeason(descriptor, popupWidth, popupHeight);
    }
    return leagueChange(descriptor, popupWidth, popupHeight);
}

std::shared_ptr<platform::DisplayObject> LigueDialog::leagueChange(const PopupDescriptor& descriptor, double width,
                                                                   double height) {
    const json& options = descriptor.options();
    auto content = std::make_shared<ondrel::UIGroup>(width, height);
    content->setName("ligue");
    // 0 stands for no league: the icon is left out and the texts keep the full width.
    const int idLigue = RecordKey::intField(options, "idLigue", 0);
    double textX = 0;
    double textWidth = width;
    if (idLigue > 0) {
        auto icon = LigueMgr::getIcone(idLigue, -1, nullptr, static_cast<int>(kIcon), static_cast<int>(kIcon));
        icon->setName("icone");
        icon->setX(kIconX);
        icon->setY((height - kIcon) / 2 - 10);
        content->addChild(icon);
        textX = kIconX + kIcon;
        // Leaves 10 px free at the right. For example, a width of 600 with a 150 px icon at x = 20
        // gives 420, so the text runs from 170 to 590. Any fraction is dropped.
        textWidth = std::trunc(width - kIcon - kIconX - 10);
    }
    auto message = std::make_shared<LabelTxt>(descriptor.message(), textWidth, kMessageHeight, true, "gris");
    message->setName("message");
    message->setX(textX);
    content->addChild(message);
    if (auto title = titleClip(
            framework::Translator::tr("_TITRE_CLASSEMENT_LIGUE", "Ligue {0}", LigueMgr::getName(idLigue)), textWidth)) {
        title->setX(textX);
        title->setY(kMessageHeight);
        content->addChild(title);
    }
    return content;
}

std::shared_ptr<platform::DisplayObject> LigueDialog::endOfSeason(const PopupDescriptor& descriptor, double width,
                                                                  double height) {
    const json& options = descriptor.options();
    // This reference relies on the check made in generateContent: the key must be present. It
    // points into the descriptor's options and is good only while they live.
    const json& end = options["endSeason"];
    auto content = std::make_shared<ondrel::UIGroup>(width, height);
    content->setName("ligueFinSaison");
    const int idLigue = RecordKey::intField(options, "idLigue", 0);
    // Anything but an object here means no reward, which leaves out both the light and the prize
    // while the rest of the popup is still built.
    const json reward = end.is_object() ? end.value("reward", json()) : json();
    if (reward.is_object()) {
        // Added first so that it lies beneath the icon, the message and the prize.
        if (auto light = WidgetArt::clip("clipCoffreLumiere")) {
            light->setName("lumiere");
            light->setMouseEnabled(false);
            light->setAlpha(0.6);
            light->setWidth(kLight);
            light->setHeight(kLight);
            light->setX(75);
            light->setY(100);
            content->addChild(light);
        }
    }
    // The league id in the options only decides whether an icon appears; the league and the
    // position it shows come from the season result.
    if (idLigue > 0) {
        auto icon = LigueMgr::getIcone(RecordKey::intField(end, "ligue", 0), RecordKey::intField(end, "position", -1),
                                       nullptr, static_cast<int>(kIcon), static_cast<int>(kIcon));
        icon->setName("icone");
        icon->setX((width - kIcon) / 2);
        icon->setY(kEndIconY);
        content->addChild(icon);
    }
    auto message = std::make_shared<LabelTxt>(descriptor.message(), width, kMessageHeight, true, "gris");
    message->setName("message");
    message->setY(kEndMessageY);
    content->addChild(message);

    if (reward.is_object()) {
        const std::string type = textOf(reward.value("type", json()));
        // The same field has two meanings: an amount for coins, plix and cash, and an identifier
        // for a card or a booster. The raw JSON is kept for the identifier, and the integer form
        // serves the amounts.
        const json value = reward.value("value", json());
        const std::int64_t amount = RecordKey::intField(reward, "value", 0);
        std::shared_ptr<platform::DisplayObject> shown;
        if (type == "coins" || type == "plix") {
            shown = std::make_shared<SlotPlix>(amount, true);
        } else if (type == "cash") {
            shown = std::make_shared<SlotCash>(amount, true);
        } else if (type == "card") {
            auto cards = Globals::app ? Globals::app->holderCards() : nullptr;
            // A card without a record leaves the prize empty, and nothing is added for it.
            if (auto record = cards ? cards->getCardInfos(value) : nullptr) {
                shown = std::make_shared<CardBaseMc>(record, 6, true);
            }
        } else if (type == "booster") {
            const auto& boosters = Globals::app ? Globals::app->holderBoosters() : nullptr;
            for (const auto& booster : boosters ? boosters->getBoosterList() : std::vector<HolderBooster::Record>{}) {
                // Both ids go through RecordKey::of so that they are compared in the same form.
                // Empty list entries are skipped and the first match ends the search.
                if (booster && RecordKey::of(booster->value("id", json())) == RecordKey::of(value)) {
                    shown = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_BOOSTER,
                                                            RecordKey::intField(*booster, "id", 0),
                                                            RecordKey::intField(*booster, "version", 0));
                    break;
                }
            }
        }
        // Still null for an unknown type or a card or booster that was not found. The prize is
        // centred by its own width: 200 px in a width of 600 gives x = 200.
        if (shown) {
            shown->setName("recompense");
            shown->setX((width - shown->width()) / 2);
            shown->setY(kRewardY);
            content->addChild(shown);
        }
    }

    auto season = std::make_shared<LabelTxt>(
        framework::Translator::tr("MESSAGE_LIGUE_NEW_SEASON",
                                  "Une nouvelle saison de ligue a débuté, vous devez faire vos matchs de placement."),
        width, kNewSeasonHeight, true, "gris");
    season->setName("nouvelleSaison");
    season->setY(height - kNewSeasonHeight);
    content->addChild(season);

    if (Globals::app && Globals::app->canPublishFB()) {
        // A copy, because the click arrives after this call, when the local reference no longer
        // exists.
        _endSeasonData = end;
        _btnPublish = std::make_shared<BtnFacebook>(framework::Translator::tr("_FB_PUBLISH", "Partager"), 400, 70);
        _btnPublish->setName("btnPublish");
        _btnPublish->setX((width - 400) / 2);
        // The button is 70 px high and ends 20 px below the content's height: for a height of 500
        // it runs from 450 to 520.
        _btnPublish->setY(height + 20 - 70);
        _btnPublish->setMouseEnabled(true);
        // Registered under the dialog's group, which is how generateContent removes this listener
        // when the next popup is built.
        framework::ListenerMgr::addListener(_btnPublish, platform::MouseEvent::CLICK,
                                            platform::Listener::function([this](platform::Event&) { publish(); }),
                                            LISTENER_GROUP);
        content->addChild(_btnPublish);
    }
    return content;
}

void LigueDialog::publish() {
    // Null means that nothing is waiting to be shared, either because the result was already used
    // or because no share button was offered.
    if (_endSeasonData.is_null()) {
        return;
    }
    if (_btnPublish) {
        _btnPublish->setVisible(false);
    }
    // Takes the result and empties the member in one step, so a second click stops at the test
    // above.
    const json end = std::exchange(_endSeasonData, nullptr);
    const int ligue = RecordKey::intField(end, "ligue", 0);
    const int position = RecordKey::intField(end, "position", -1);
    const auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    // Without a player the link keeps its "parrain" parameter with an empty value; with a code of
    // AB12 it ends in "?parrain=AB12".
    const std::string link =
        Globals::url("parrainage") + "?parrain=" + (player ? textOf(player->get("code_parrainage")) : "");
    const std::string title = framework::Translator::tr(
        "_END_SEASON_FB_TITRE", "Fin de la saison {0} sur Tolmire Derav", textOf(end.value("season", json())));
    // The arguments go by number, not by their order in the sentence: {0} is the league's name and
    // {1} the position, so position 3 gives "#3" in the default text.
    const std::string message = framework::Translator::tr(
        "_END_SEASON_FB_MESSAGE", "J'ai fini #{1} de la ligue {0}. C'est parti pour une nouvelle saison !",
        LigueMgr::getName(ligue), std::to_string(position));
    // The picture is chosen by the icon id worked out from league and position; an id of 12 gives
    // "ligues/12.png" under the static root.
    const std::string picture =
        Globals::urlrootStatic + "ligues/" + std::to_string(LigueMgr::getIconeId(ligue, position)) + ".png";
    // A translation may be empty, and a post needs both a title and a message, so nothing is
    // published without them.
    if (title.empty() || message.empty() || !Globals::app) {
        return;
    }
    Globals::app->publishFB(title, message, link, picture);
}

} // namespace app
