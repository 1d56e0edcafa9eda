/*
 * Adds duel state to the card view: active and blocked flags, ability activations, a counted
 * damage number, strength changes and a token for size 0. The constructor restores the state from
 * the record. Later calls write activation counts and buffs back into the ability objects in
 * effectsList_, where the next call reads them; activationUiList_ is read with the same index.
 * setSize moves between full card and token, and mcShibi_ is set only while the card holds a token
 * clip.
 */
#include "app/gui/cards/CardGame.h"

#include "app/assets/Assets.h"
#include "app/core/ClipPoolMgr.h"
#include "app/core/TxtMgr.h"
#include "app/defines/CardDef.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/game/GameAnimMcMgr.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/core/JsonText.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/geom/ColorTransform.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace app {

namespace {

constexpr double TOKEN_SCALE = 0.175;
constexpr int MAX_ACTIVATIONS = 6;

// The search resumes behind the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty, because an empty string matches at every position.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

} // namespace

void CardGame::registerClass(platform::ClassRegistry& registry) {
    // Each constructor calls this, so the lookup makes it return early once the class is
    // registered.
    if (registry.find("app.gui.cards::CardGame") != nullptr) {
        return;
    }
    // The damage counter is tweened by name; every value written is cut to an int.
    registry.define<CardGame, ondrel::UIGroup>("app.gui.cards::CardGame")
        .property(
            "damage", [](const CardGame& card) { return static_cast<double>(card.damage()); },
            [](CardGame& card, double value) { card.setDamageValue(static_cast<int>(value)); });
}

CardGame::CardGame(Record data, int size) : CardBaseMc(std::move(data), size, true) {
    registerClass(platform::ClassRegistry::instance());
    auto frame = data_->find("type_cadre");
    if (frame != data_->end() && frame->is_number()) {
        setCadreType(platform::JsonText::whole<int>(*frame));
    }
    id = readInt(*data_, "id", 0);
    idListing = readInt(*data_, "id_listing", 0);
    ownerID = readInt(*data_, "ownerID", 0, false);
    // This must come before setBlock: setActive does nothing on a blocked card, so the other order
    // would leave the opacity of a blocked card to setBlock alone.
    setActive(false);
    auto blocked = data_->find("block");
    setBlock(blocked != data_->end() && blocked->is_boolean() && blocked->get<bool>());
    // Shows results already stored in the record, without animation: an nb above 0 gives that bar,
    // -1 gives the miss bar, and 0 leaves the slot as it is.
    for (std::size_t i = 0; i < effectsList_.size(); ++i) {
        int nb = readInt(*effectsList_[i], "nb", 0, false);
        if (nb > 0) {
            setActivationGlow(activationUiList_[i], nb, false);
        } else if (nb == -1) {
            setActivationMiss(static_cast<int>(i), false);
        }
    }
}

// Ignored while the card is blocked, so setBlock(false) has to come first.
void CardGame::setActive(bool value) {
    if (block_) {
        return;
    }
    active_ = value;
    setAlpha(1);
}

// Blocking also ends the active state. Unblocking touches neither active_ nor the opacity; the
// next setActive call brings the alpha back to 1.
void CardGame::setBlock(bool value) {
    block_ = value;
    if (value) {
        active_ = false;
        setAlpha(0.3);
    }
}

void CardGame::setDamageValue(int value) {
    damage_ = value;
    if (txtDmg_) {
        setFieldText(txtDmg_.get(), std::to_string(value));
    }
}

// damageFix_ holds the true total at once, while damage_ follows as the shown number. Hits of 5
// and then 3 send the second tween to 8, even if the first is still counting.
void CardGame::setDamage(int pDamage, double duration) {
    damageFix_ += pDamage;
    auto self =
        std::static_pointer_cast<CardGame>(std::static_pointer_cast<platform::DisplayObject>(weak_from_this().lock()));
    // The tween needs a shared pointer to the card. Without a shared owner the total is shown at
    // once.
    if (!self) {
        setDamageValue(damageFix_);
        return;
    }
    platform::Tween::to(self, duration, {.properties = {{"damage", static_cast<double>(damageFix_)}}});
}

void CardGame::enableFightMode() {
    if (clipTxtDmg_) {
        return;
    }
    clipTxtDmg_ = Assets::get("clipTxtWinCombatGrand");
    if (!clipTxtDmg_) {
        return;
    }
    // The inverse scale cancels the card's own, so the counter keeps its size: on a card at 0.5
    // the clip gets 2. A scale of 0 falls back to 1 to avoid dividing by zero.
    double scale = scaleX() != 0 ? 1 / scaleX() : 1;
    clipTxtDmg_->setScaleX(scale);
    clipTxtDmg_->setScaleY(scale);
    clipTxtDmg_->setX(-300);
    clipTxtDmg_->setY(-175);
    txtDmg_ = child(clipTxtDmg_.get(), "txt");
    setFieldText(txtDmg_.get(), "0");
    addChild(clipTxtDmg_);
}

// Counts one more activation and stores it in the ability before anything is drawn. The returned
// slot and nb are what setActivationGlow takes. An index out of range gives a null slot and nb 0,
// and stores nothing.
CardGame::ActivationArgs CardGame::getActivationArgs(int index) {
    if (index < 0 || index >= static_cast<int>(effectsList_.size())) {
        return {};
    }
    auto& ability = *effectsList_[static_cast<std::size_t>(index)];
    // A stored miss (-1) is raised to 0 before the step, so it becomes 1; 3 becomes 4, and 6 stays
    // at 6.
    int nb = std::min(std::max(readInt(ability, "nb", 0, false), 0) + 1, MAX_ACTIVATIONS);
    ability["nb"] = nb;
    return {ability.value("activation", nlohmann::json::array()), activationUiList_[static_cast<std::size_t>(index)],
            nb};
}

// The bar goes to its label before "anim" is looked up, so the lookup sees the children of the
// frame now shown.
void CardGame::playBar(platform::MovieClip& bar, const std::string& label, bool animed, const char* sound) {
    bar.gotoAndStop(label);
    playSound(sound);
    if (auto anim = std::dynamic_pointer_cast<platform::MovieClip>(child(&bar, "anim"))) {
        if (animed) {
            // Played by the duel's effect registry, which stops it on its last frame (nothing to take off).
            GameAnimMcMgr::startAnim(anim, nullptr, false);
        } else {
            // Goes straight to the last frame, where the animated path would also come to rest.
            anim->gotoAndStop(anim->totalFrames());
        }
    }
}

void CardGame::setActivationGlow(const std::shared_ptr<platform::MovieClip>& slot, int nb, bool animed) {
    if (!slot || slot->currentFrame() != 1) {
        return;
    }
    // The count is held within 1 to 6 to form the label: 0 gives "barre1" and 9 gives "barre6".
    if (auto bar = std::dynamic_pointer_cast<platform::MovieClip>(child(slot.get(), "barre"))) {
        playBar(*bar, "barre" + std::to_string(std::clamp(nb, 1, MAX_ACTIVATIONS)), animed, "_success");
    }
}

// The -1 is stored before the slot's frame is tested, so the miss is remembered even when no bar
// is drawn.
void CardGame::setActivationMiss(int index, bool animed) {
    if (index < 0 || index >= static_cast<int>(effectsList_.size())) {
        return;
    }
    (*effectsList_[static_cast<std::size_t>(index)])["nb"] = -1;
    const auto& slot = activationUiList_[static_cast<std::size_t>(index)];
    if (slot->currentFrame() != 1) {
        return;
    }
    if (auto bar = std::dynamic_pointer_cast<platform::MovieClip>(child(slot.get(), "barre"))) {
        playBar(*bar, "barre_miss", animed, "_miss");
    }
}

void CardGame::stopActivationGlow(int index) {
    if (index < 0 || index >= static_cast<int>(activationUiList_.size())) {
        return;
    }
    const auto& slot = activationUiList_[static_cast<std::size_t>(index)];
    if (slot->currentFrame() != 1) {
        return;
    }
    if (auto fond = child(slot.get(), "fond")) {
        platform::ColorTransform plain;
        plain.redOffset = 1;
        plain.greenOffset = 1;
        plain.blueOffset = 1;
        fond->setColorTransform(plain);
    }
    slot->gotoAndStop(1);
}

std::shared_ptr<platform::MovieClip> CardGame::setActivationBuff(int index, int value) {
    // With three abilities, index 0 gives p = 2 and index 2 gives p = 0; index 3 gives -1, which
    // returns null.
    int p = static_cast<int>(effectsList_.size()) - 1 - index;
    if (p < 0 || p >= static_cast<int>(effectsList_.size())) {
        return nullptr;
    }
    auto& ability = *effectsList_[static_cast<std::size_t>(p)];
    // Buffs add up in the stored value, which may go below zero, while the text shows at least 0.
    // A valeur of 2 with a buff of -5 is stored as -3 and shown as 0; a further +4 then shows 1.
    int valeur = readInt(ability, "valeur", 0, false) + value;
    ability["valeur"] = valeur;
    std::string title;
    // The title is the condition's text, " : " and the effect's text. A part without an "id_nom"
    // is left out, along with its separator.
    auto condition = ability.find("script_condition");
    if (condition != ability.end() && condition->is_object() && condition->contains("id_nom")) {
        title = TxtMgr::getText(condition->at("id_nom")) + " : ";
    }
    auto effect = ability.find("script_effet");
    if (effect != ability.end() && effect->is_object() && effect->contains("id_nom")) {
        title += replaceAll(TxtMgr::getText(effect->at("id_nom")), "[VALUE]", std::to_string(std::max(0, valeur)));
    }
    const auto& slot = activationUiList_[static_cast<std::size_t>(p)];
    setFieldText(child(slot.get(), "txt_capa").get(), title);
    return slot;
}

void CardGame::addBonusForce(int pBonus) {
    setForce(force() + pBonus);
    checkForceAndColor();
}

// Replaces the strength outright, unlike addBonusForce, which adds to the current one.
void CardGame::setBonusForce(int pNewForce) {
    setForce(pNewForce);
    checkForceAndColor();
}

// The token has a strength text of its own, nested in a holder of the same name, so it is coloured
// in addition to what the base class handles.
void CardGame::checkForceAndColor() {
    CardBaseMc::checkForceAndColor();
    if (mcShibi_) {
        auto holder = child(mcShibi_.get(), "txt_force");
        colourForce(child(holder.get(), "txt_force").get());
    }
}

std::shared_ptr<platform::DisplayObject> CardGame::getMc() const {
    if (mcShibi_) {
        return mcShibi_;
    }
    return CardBaseMc::getMc();
}

// Handles only moves into or out of size 0. Sizes outside CARD_SIZE_INFOS and changes between two
// full sizes go to the base class.
void CardGame::setSize(int size, bool bAnim, double delay) {
    if (size < 0 || size >= static_cast<int>(CardDef::CARD_SIZE_INFOS.size())) {
        CardBaseMc::setSize(size, bAnim, delay);
        return;
    }
    const auto& info = CardDef::CARD_SIZE_INFOS[static_cast<std::size_t>(size)];
    auto self = std::static_pointer_cast<platform::DisplayObject>(weak_from_this().lock());
    if (size == 0 && size_ == 0) {
        // Already a token, or on its way to one: taken for the way back, it ended as a full card at the token's
        // scale.
        return;
    }
    if (size_ == 0) {
        // The way back from the token (or from a shrink still tweening, whose tween this one replaces).
        dropToken();
        if (bAnim && self) {
            draw();
            if (snapshot_ && !contains(snapshot_.get())) {
                addChild(snapshot_);
            }
            // becomeToken set the card's scale back to 1, so growth has to start again from the
            // token's scale.
            setScaleX(TOKEN_SCALE);
            setScaleY(TOKEN_SCALE);
            tweenScale(info.scale, 0, [](CardBaseMc& card) { card.undraw(); });
        } else {
            setScaleNow(info.scale);
            undraw();
            // becomeToken may have taken the main clip off the card. It goes back at index 0,
            // beneath the other children.
            if (mcMain_ && !contains(mcMain_.get())) {
                addChildAt(mcMain_, 0);
            }
        }
        size_ = size;
        setWidth(info.width);
        setHeight(info.height);
        return;
    }
    if (size == 0) {
        // Set before the tween ends, so a second request for size 0 returns early and a request
        // for a full size takes the way back.
        size_ = 0;
        if (bAnim && self) {
            draw();
            tweenScale(TOKEN_SCALE, delay, [](CardBaseMc& card) { static_cast<CardGame&>(card).becomeToken(); });
        } else {
            setScaleNow(TOKEN_SCALE);
        }
        setWidth(info.width);
        setHeight(info.height);
        return;
    }
    CardBaseMc::setSize(size, bAnim, delay);
}

// Runs when the shrink tween ends and swaps the shrunken card for the token clip. A card that
// already holds a token is left alone.
void CardGame::becomeToken() {
    if (!mcMain_ || mcShibi_) {
        return;
    }
    auto picture =
        std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_SHIBI_BG, idListing, readInt(*data_, "version", 0, false));
    if (snapshot_ && contains(snapshot_.get())) {
        removeChild(snapshot_.get());
    }
    // The token clip is shown at scale 1; left at 0.175 it would be shrunk as well.
    setScaleX(1);
    setScaleY(1);
    removeLoader();
    if (contains(mcMain_.get())) {
        removeChild(mcMain_.get());
    }
    mcShibi_ = std::dynamic_pointer_cast<platform::MovieClip>(ClipPoolMgr::getClips("swfCartePetite", true));
    if (!mcShibi_) {
        return;
    }
    mcShibi_->stop();
    // The clip comes from a pool, so its picture slot is emptied before this card's picture goes
    // in.
    if (auto slot = child(mcShibi_.get(), "slot_fond"); slot && slot->asContainer() != nullptr) {
        slot->asContainer()->removeChildren();
        slot->asContainer()->addChild(picture);
    }
    mcShibi_->setMouseEnabled(true);
    mcShibi_->setButtonMode(true);
    addChild(mcShibi_);
    checkForceAndColor();
}

void CardGame::dropToken() {
    if (!mcShibi_) {
        return;
    }
    if (contains(mcShibi_.get())) {
        removeChild(mcShibi_.get());
    }
    // The slot is emptied before the release, so the pooled clip does not keep this card's
    // picture.
    if (auto slot = child(mcShibi_.get(), "slot_fond"); slot && slot->asContainer() != nullptr) {
        slot->asContainer()->removeChildren();
    }
    ClipPoolMgr::releaseClips(mcShibi_);
    mcShibi_.reset();
}

void CardGame::onDestroy() {
    // Tweens stop first: the end callback of a shrink could otherwise build a new token on a card
    // being torn down. The token then returns to the pool before the base class cleans up.
    platform::Tween::killTweensOf(*this);
    dropToken();
    clipTxtDmg_.reset();
    txtDmg_.reset();
    CardBaseMc::onDestroy();
}

} // namespace app
