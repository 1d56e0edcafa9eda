/*
 * Shows a collection card from two sources: the record passed in and the player's copy, found by
 * id in a holder shared by all instances. The constructor takes the experience and the frame from
 * the copy, and setXP lays out the pips. setHolderCards has to run before a card is built, because
 * the copy is looked up only during construction.
 */
#include "app/gui/cards/CardOwned.h"

#include "app/assets/Assets.h"
#include "app/controls/HolderCards.h"
#include "app/core/ServerDefMgr.h"
#include "platform/core/JsonText.h"
#include "platform/display/MovieClip.h"

namespace app {

CardOwned::CardOwned(Record pData, int size, bool pDisposeOnDestroy)
    : CardBaseMc(std::move(pData), size, pDisposeOnDestroy) {
    if (!mcMain_) {
        return;
    }
    if (auto slot = child(mcMain_.get(), "slot_xp")) {
        slot->setVisible(true);
    }
    auto cards = holder().lock();
    auto idIt = data_->find("id");
    auto copy = cards && idIt != data_->end() ? cards->getPlayerCardById(*idIt) : nullptr;
    if (!copy || !copy->is_object()) {
        return;
    }
    // From level 3 on no pips are laid; setXP keeps the same limit.
    if (readInt(*data_, "niveau", 0, false) < 3) {
        xp = readInt(*copy, "xp", 0, false);
        setXP(xp);
    }
    auto frame = copy->find("type_cadre");
    if (frame != copy->end() && frame->is_number()) {
        setCadreType(platform::JsonText::whole<int>(*frame));
    }
}

// The weak pointer does not keep the holder alive; once the holder is gone, new cards simply find
// no copy.
std::weak_ptr<const HolderCards>& CardOwned::holder() {
    static std::weak_ptr<const HolderCards> instance;
    return instance;
}

void CardOwned::setHolderCards(std::weak_ptr<const HolderCards> cards) {
    holder() = std::move(cards);
}

void CardOwned::setXP(int pXp, bool /*useAnim*/) {
    if (!mcMain_ || readInt(*data_, "niveau", 0) >= 3) {
        return;
    }
    auto slot = child(mcMain_.get(), "slot_xp");
    auto* row = slot ? slot->asContainer() : nullptr;
    if (row == nullptr) {
        return;
    }
    auto define = ServerDefMgr::getDefine("XP_EVOLUTION_" + std::to_string(readInt(*data_, "niveau", 0) + 1));
    int needed = platform::JsonText::whole<int>(define, -1);
    // A count of zero or less lays no pips.
    for (int i = 0; i < needed; ++i) {
        auto pip = Assets::get(i < pXp ? "slotXpPlein" : "slotXpVide");
        if (!pip) {
            return;
        }
        // Pips run leftwards with a gap of 2, and every second one sits 5 lower. At a width of 10
        // they land at x = -10, -22 and -34.
        pip->setX(-pip->width() * (i + 1) - 2.0 * i);
        pip->setY(i % 2 == 1 ? 5 : 0);
        row->addChild(pip);
    }
}

void CardOwned::onDestroy() {
    if (mcMain_) {
        if (auto slot = child(mcMain_.get(), "slot_xp"); slot && slot->asContainer() != nullptr) {
            slot->asContainer()->removeChildren();
        }
    }
    CardBaseMc::onDestroy();
}

} // namespace app
