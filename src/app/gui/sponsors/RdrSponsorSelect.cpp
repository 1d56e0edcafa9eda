/*
 * Lets the base class draw the deck row, then dims the whole row unless its deck is active.
 */
#include "app/gui/sponsors/RdrSponsorSelect.h"

#include "app/core/RecordKey.h"
#include "platform/geom/ColorTransform.h"

namespace app {

void RdrSponsorSelect::onDataChange() {
    RdrSponsorBase::onDataChange();
    const nlohmann::json& deck = data() ? *data() : nlohmann::json();
    if (!deck.is_object() || deck.empty()) {
        return;
    }
    const bool active = RecordKey::integerOf(deck.value("active", nlohmann::json())).value_or(0) > 0;
    platform::ColorTransform look;
    if (!active) {
        look.redMultiplier = look.greenMultiplier = look.blueMultiplier = look.alphaMultiplier = kInactiveFactor;
    }
    // Set for active decks too, with the default transform, so a row that was dimmed gets its full
    // colours back.
    setColorTransform(look);
}

} // namespace app
