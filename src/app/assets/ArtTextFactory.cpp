/*
 * Turns a text model into a configured text field, and registers that conversion with MovieClip so
 * that clips get their text children from it.
 */
#include "app/assets/ArtTextFactory.h"

#include "platform/display/MovieClip.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

namespace app {

std::shared_ptr<platform::TextField> ArtTextFactory::make(const platform::TextModel& m) {
    auto field = std::make_shared<platform::TextField>();
    platform::TextFormat format;
    // A model without a font keeps the one TextFormat starts with.
    if (!m.font.empty()) {
        format.font = m.font;
    }
    format.size = m.size;
    format.color = m.color;
    format.bold = m.bold;
    format.italic = m.italic;
    format.underline = m.underline;
    // An alignment name that is not recognised falls back to left.
    format.align = platform::textFormatAlignFromString(m.align).value_or(platform::TextFormatAlign::Left);
    format.leading = m.leading;
    format.letterSpacing = m.letterSpacing;
    // The default format is set before the text, because it applies to text put in afterwards.
    field->setDefaultTextFormat(format);
    field->setEmbedFonts(m.embedFonts);
    field->setWidth(m.width);
    field->setHeight(m.height);
    field->setMultiline(m.multiline);
    field->setWordWrap(m.wordWrap);
    field->setType(m.input ? platform::TextFieldType::Input : platform::TextFieldType::Dynamic);
    field->setSelectable(m.input || m.selectable);
    field->setDisplayAsPassword(m.password);
    field->setMaxChars(m.maxChars);
    // Only html models have their markup interpreted; in others a "<b>" shows as typed.
    if (m.html) {
        field->setHtmlText(m.text);
    } else {
        field->setText(m.text);
    }
    return field;
}

void ArtTextFactory::install() {
    // The lambda captures nothing, so it can stay installed without keeping anything alive.
    platform::MovieClip::setTextFactory(
        [](const platform::TextModel& model) -> std::shared_ptr<platform::DisplayObject> { return make(model); });
}

} // namespace app
