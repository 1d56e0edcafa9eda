/*
 * Reads and writes the named texts inside art clips, and makes the text fields and formats of the
 * friends screens. set and get find the child through childOf, then try the two text classes in
 * turn. A null clip, a clip that is no container, an unknown name or a child of another class ends
 * in false or an empty string. No state is kept between calls.
 */
#include "app/gui/amis/AmisText.h"

#include "framework/i18n/Translator.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

namespace app {
namespace {

std::shared_ptr<platform::DisplayObject> childOf(const platform::DisplayObject* clip, std::string_view child) {
    const auto* container = clip ? clip->asContainer() : nullptr;
    return container ? container->getChildByName(child) : nullptr;
}

} // namespace

bool AmisText::set(const platform::DisplayObject* clip, std::string_view child, const std::string& text) {
    // found may be null; both casts then give null as well, so no check of its own is needed.
    auto found = childOf(clip, child);
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(found)) {
        field->setText(text);
        return true;
    }
    if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(found)) {
        label->setText(text);
        return true;
    }
    return false;
}

std::string AmisText::get(const platform::DisplayObject* clip, std::string_view child) {
    auto found = childOf(clip, child);
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(found)) {
        return field->text();
    }
    if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(found)) {
        // A toolkit text may hold no value at all, which reads as empty here.
        return label->text().value_or("");
    }
    return {};
}

platform::TextFormat AmisText::format(double size, bool centred) {
    return platform::TextFormat("Trebuchet MS", size, 0xFFFFFF, true, std::nullopt, std::nullopt,
                                centred ? platform::TextFormatAlign::Center : platform::TextFormatAlign::Left);
}

std::shared_ptr<platform::TextField> AmisText::field(double width, double size, bool centred) {
    auto text = std::make_shared<platform::TextField>();
    text->setEmbedFonts(true);
    text->setSelectable(false);
    text->setMouseEnabled(false);
    text->setWordWrap(true);
    text->setDefaultTextFormat(format(size, centred));
    text->setWidth(width);
    // The height is fixed and fits one line: size 36 gives 57.6. A text that wraps needs a greater
    // height set by the caller.
    text->setHeight(size * 1.6);
    return text;
}

double AmisText::labelWidth(const std::string& text, double fontSize, double margin) {
    // The probe is a local field that is never added to the display; it must use the face and size
    // of the real label, or the width will not match. The margin is added once, so it has to cover
    // both sides together.
    platform::TextField probe;
    probe.setEmbedFonts(true);
    probe.setAutoSize(platform::TextFieldAutoSize::Left);
    probe.setDefaultTextFormat(platform::TextFormat("Lady Copra", fontSize));
    probe.setText(text);
    return probe.textWidth() + margin;
}

std::string AmisText::key(std::string_view key) {
    return framework::Translator::tr(key, key);
}

} // namespace app
