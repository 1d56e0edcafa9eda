/*
 * Shows one player's e-mail address or nickname in a text clip, with the row itself taking the
 * mouse instead of its children. The constructor sizes the text once; a data change then rewrites
 * it, and shownText reads it back from the clip.
 */
#include "app/gui/amis/RdrPseudoList.h"

#include "app/gui/amis/AmisText.h"
#include "app/gui/common/WidgetArt.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/display/MovieClip.h"
#include "platform/text/TextField.h"

namespace app {

RdrPseudoList::RdrPseudoList(double width, double height) : ondrel::UIRenderer(width, height) {
    setMouseEnabled(true);
    setMouseChildren(false);
    setButtonMode(true);
    clip_ = WidgetArt::clip("clipTxtMenuHaut");
    auto txt = clip_->getChildByName("txt");
    // The child can be either of two text types, each sized through its own calls.
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(txt)) {
        auto format = field->defaultTextFormat();
        format.size = 40;
        field->setDefaultTextFormat(format);
        field->setWidth(width);
    } else if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(txt)) {
        label->setFontSize(40);
        label->setWidth(width);
    }
    clip_->setY((height - clip_->height()) / 2);
    addChild(clip_);
}

std::string RdrPseudoList::shownText() const {
    return AmisText::get(clip_.get(), "txt");
}

void RdrPseudoList::onDataChange() {
    std::string text;
    if (data() && data()->is_object()) {
        const nlohmann::json& player = *data();
        const bool email = player.value("type", nlohmann::json()) == "email";
        // Read as raw JSON, so a null or a number gives an empty text instead of a type exception.
        const nlohmann::json shown = player.value(email ? "email" : "pseudo", nlohmann::json());
        text = shown.is_string() ? shown.get<std::string>() : std::string();
    }
    AmisText::set(clip_.get(), "txt", text);
}

} // namespace app
