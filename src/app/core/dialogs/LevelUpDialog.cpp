/*
 * Reads the rewards and the new level from the popup's options, writes them into the named text
 * children of a ready-made clip, then starts a zoom on that clip and returns the group holding it.
 * The text helper looks through nested containers, so the layout code need not know how each text
 * is built.
 */
#include "app/core/dialogs/LevelUpDialog.h"

#include "app/core/PopupDescriptor.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/WidgetArt.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/core/Log.h"
#include "platform/display/MovieClip.h"
#include "platform/text/TextField.h"
#include "platform/tween/Tween.h"

namespace app {
namespace {

// Descends through children named "txt" until it meets a text object. A null or textless object
// ends the search quietly, so a child absent from the clip is simply not filled.
void setText(platform::DisplayObject* shown, const std::string& text) {
    if (auto* label = dynamic_cast<ondrel::UIFTEText*>(shown)) {
        label->setText(text);
    } else if (auto* field = dynamic_cast<platform::TextField*>(shown)) {
        field->setText(text);
    } else if (auto* container = shown ? shown->asContainer() : nullptr) {
        setText(container->getChildByName("txt").get(), text);
    }
}

// Strings are returned directly because dump() would keep their JSON quotes: "50" and 50 both give
// 50, and null gives an empty text.
std::string shownValue(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.is_null() ? std::string() : value.dump();
}

} // namespace

std::shared_ptr<platform::DisplayObject> LevelUpDialog::generateContent(const PopupDescriptor& descriptor,
                                                                        double /*popupWidth*/, double /*popupHeight*/) {
    const nlohmann::json& options = descriptor.options();
    const nlohmann::json rewards =
        options.is_object() ? options.value("rewards", nlohmann::json::array()) : nlohmann::json::array();
    std::string cash;
    for (const auto& reward : rewards.is_array() ? rewards : nlohmann::json::array()) {
        const std::string type = reward.is_object() ? shownValue(reward.value("type", nlohmann::json())) : "";
        if (type == "refill_pe") {
            continue;
        }
        if (type == "cash") {
            // A later cash entry replaces an earlier one; amounts are not added up.
            cash = shownValue(reward.value("amount", nlohmann::json()));
            continue;
        }
        // NOTE: an unknown reward is left out of the popup rather than losing the level it announces.
        platform::Log::warning("Reward de level up non géré ({})", type);
    }

    clip_ = WidgetArt::clip("clipPopupLvlUp");
    setText(clip_->getChildByName("txt_phrase").get(), framework::Translator::tr("_LEVEL_UP_PHRASE"));
    if (auto fond = std::dynamic_pointer_cast<platform::MovieClip>(clip_->getChildByName("fond"))) {
        fond->gotoAndStop("fond_menu_gris");
    }
    setText(clip_->getChildByName("txt_num_lvl").get(),
            shownValue(options.is_object() ? options.value("new_level", nlohmann::json()) : nlohmann::json()));
    // An amount of 0 becomes "0" and is still written; only an absent, null or empty amount leaves
    // the clip's own text.
    if (!cash.empty()) {
        setText(clip_->getChildByName("txt_crystaux").get(), cash);
    }

    auto content = std::make_shared<ondrel::UIGroup>();
    content->setName("levelUp");
    content->setWidth(clip_->width());
    content->setHeight(clip_->height());
    content->addChild(clip_);
    // Measured at full scale, before the clip is shrunk to zero below.
    const double h = clip_->height();
    clip_->setScaleX(0);
    clip_->setScaleY(0);
    clip_->setX(h / 2);
    clip_->setY(-100 + h / 2);
    // Position and scale move together so that one point stays still. With h = 600 the clip goes
    // from (300, 200) at scale 0 to (0, -100) at scale 1, and its own point (300, 300) remains at
    // (300, 200).
    platform::Tween::to(clip_, kZoomSeconds,
                        {.properties = {{"x", 0.0}, {"y", -100.0}, {"scaleX", 1.0}, {"scaleY", 1.0}},
                         .onComplete = [] { BtnAction::playSoundById("_level_up"); }});
    return content;
}

} // namespace app
