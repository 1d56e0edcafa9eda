#include "app/core/dialogs/LigueDialog.h"

#include "app/core/PopupDescriptor.h"
#include "app/core/RecordKey.h"
#include "app/gui/common/LabelTxt.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/ligues/LigueMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"

namespace app {

namespace {

constexpr double kIcon = 250;
constexpr double kMargin = 10;

} // namespace

std::shared_ptr<platform::DisplayObject> LigueDialog::generateContent(const PopupDescriptor& descriptor,
                                                                      double popupWidth, double popupHeight) {
    const auto& options = descriptor.options();
    auto content = std::make_shared<ondrel::UIGroup>(popupWidth, popupHeight);
    const int idLigue = RecordKey::intField(options, "idLigue", 0);
    if (!options.is_object() || !options.contains("endSeason") || options["endSeason"].is_null()) {
        double textX = 0;
        if (idLigue > 0) {
            content->addChild(LigueMgr::getIcone(idLigue, -1, nullptr, kIcon, kIcon));
            textX = kIcon + kMargin;
        }
        auto message =
            std::make_shared<LabelTxt>(descriptor.message(), popupWidth - textX, popupHeight * 0.6, true, "gris");
        message->setX(textX);
        content->addChild(message);
        auto title = std::make_shared<LabelTxt>(
            framework::Translator::tr("_TITRE_CLASSEMENT_LIGUE", "Ligue {0}", LigueMgr::getName(idLigue)),
            popupWidth - textX, popupHeight * 0.3, true, "gris");
        title->setX(textX);
        title->setY(popupHeight * 0.65);
        content->addChild(title);
        return content;
    }
    const auto& end = options["endSeason"];
    double y = 0;
    if (idLigue > 0) {
        auto icon = LigueMgr::getIcone(RecordKey::intField(end, "ligue", 0), RecordKey::intField(end, "position", 0),
                                       nullptr, kIcon, kIcon);
        icon->setX((popupWidth - kIcon) / 2);
        content->addChild(icon);
        y = kIcon + kMargin;
    }
    auto message = std::make_shared<LabelTxt>(descriptor.message(), popupWidth, 100, true, "gris");
    message->setY(y);
    content->addChild(message);
    y += 100 + kMargin;
    if (end.contains("reward") && end["reward"].is_object()) {
        const auto& reward = end["reward"];
        const std::string type = reward.value("type", std::string());
        const int value = RecordKey::intField(reward, "value", 0);
        std::shared_ptr<platform::DisplayObject> shown;
        if (type == "coins" || type == "plix") {
            shown = std::make_shared<LabelTxt>(std::to_string(value) + " [plix]", popupWidth, 80, true, "gris");
        } else if (type == "cash") {
            shown = std::make_shared<LabelTxt>(std::to_string(value) + " [cash]", popupWidth, 80, true, "gris");
        } else if (type == "booster") {
            shown = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_BOOSTER, value, 0, nullptr, 160, 160);
            shown->setX((popupWidth - 160) / 2);
        } else if (type == "card") {
            // FIXME: the catalogue card at the chest's size once the chest's card view is reachable here.
            shown = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_CARD, value, 0, nullptr, 126, 210);
            shown->setX((popupWidth - 126) / 2);
        }
        if (shown) {
            shown->setY(y);
            content->addChild(shown);
            y += 160 + kMargin;
        }
    }
    auto season = std::make_shared<LabelTxt>(
        framework::Translator::tr("MESSAGE_LIGUE_NEW_SEASON",
                                  "Une nouvelle saison de ligue a débuté, vous devez faire vos matchs de placement."),
        popupWidth, 80, true, "gris");
    season->setY(y);
    content->addChild(season);
    return content;
}

} // namespace app
