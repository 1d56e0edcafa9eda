/*
 * Puts a record's card view into a list cell and leaves the present view alone when the record is
 * empty or has the same id.
 */
#include "app/gui/cards/RdrCardBase.h"

#include "app/defines/CardDef.h"
#include "app/gui/cards/CardBaseMc.h"

namespace app {

RdrCardBase::RdrCardBase(double pWidth, double pHeight) : ondrel::UIRenderer(pWidth, pHeight) {
    setButtonMode(true);
}

void RdrCardBase::onDataChange() {
    const auto& record = data();
    if (!record || !record->is_object() || record->empty()) {
        return;
    }
    int recordId = CardBaseMc::readInt(*record, "id", -1);
    // A record without an "id" reads as -1, so a fresh cell stays empty for it.
    if (recordId == id) {
        return;
    }
    id = recordId;
    if (uiCard_) {
        removeChild(uiCard_.get());
    }
    uiCard_ = std::make_shared<CardBaseMc>(record, CardDef::CARD_SIZE_SMALL);
    // Index 0 keeps the card beneath the cell's other children.
    addChildAt(uiCard_, 0);
}

} // namespace app
