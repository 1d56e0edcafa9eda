/*
 * Builds a playing card on screen from a JSON record and pooled clip art, and keeps record and art
 * in step as force and alterations change. The constructor fills the art once; afterwards the
 * methods look its parts up by name and do nothing where a part, or the whole art, is absent. For
 * animations, draw() puts a bitmap in place of the art and undraw() brings the art back, with the
 * bitmaps of idle cards held in a shared, bounded list. One detail view at a time, of the
 * abilities or of one alteration, may be open in uiDetail_. Callbacks hold life_ weakly, and
 * onDestroy() drops it so that late ones find no card.
 */
#include "app/gui/cards/CardBaseMc.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/core/AggregatsMgr.h"
#include "app/core/ClipPoolMgr.h"
#include "app/core/GameSymbols.h"
#include "app/core/TxtMgr.h"
#include "app/defines/CardDef.h"
#include "app/defines/CommonDef.h"
#include "app/defines/GuiDef.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "app/tools/sound/WSoundGetTimer.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/containers/UIScrollGroup.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/core/UIElementRenderer.h"
#include "platform/core/JsonText.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <list>

namespace app {

namespace {

// Layout of the alteration badges in the art's own units: BADGE_Y is where the newest animated
// badge comes to rest and where the first built one is placed; the two steps are the spacing for
// each case.
constexpr double BADGE_Y = 320;
constexpr double BADGE_STEP_ANIMED = 115;
constexpr double BADGE_STEP_BUILT = 100;
constexpr const char* BADGE_PREFIX = "alteration_";

std::shared_ptr<platform::MovieClip> asClip(const std::shared_ptr<platform::DisplayObject>& object) {
    return std::dynamic_pointer_cast<platform::MovieClip>(object);
}

// Names a card in log lines by the first of the two ids that is present and not null. dump() keeps
// the JSON form, so a string id appears in quotes.
std::string cardName(const nlohmann::json& record) {
    for (const char* key : {"id_listing", "id"}) {
        auto it = record.find(key);
        if (it != record.end() && !it->is_null()) {
            return it->dump();
        }
    }
    return "?";
}

} // namespace

// The record is shared, not copied, so changes made here are seen by its other holders. A null
// pointer gets a fresh empty object; a value that is no object is overwritten in place. build()
// comes first because the size and frame calls after it act on the parts it prepares, and
// setCadreType() also gives the ability texts their colour.
CardBaseMc::CardBaseMc(Record pData, int size, bool pDisposeOnDestroy)
    : data_(std::move(pData)), disposeOnDestroy_(pDisposeOnDestroy), life_(std::make_shared<CardBaseMc*>(this)) {
    if (!data_) {
        data_ = std::make_shared<nlohmann::json>(nlohmann::json::object());
    }
    if (!data_->is_object()) {
        framework::LogMgr::logAlert(framework::LogMgr::WARNING, "CardBaseMc :: a card record that is no record");
        *data_ = nlohmann::json::object();
    }
    build();
    setSize(size, false);
    setCadreType(0);
}

// The idle list holds raw pointers, so a card has to leave it before its memory goes, even when
// onDestroy() was not called.
CardBaseMc::~CardBaseMc() {
    releaseSnapshot();
}

// Accepts a null parent and one that is no container, and gives null for both. That lets callers
// nest lookups, such as the text inside a holder, and test the last result alone.
std::shared_ptr<platform::DisplayObject> CardBaseMc::child(const platform::DisplayObject* parent,
                                                           std::string_view name) {
    const auto* container = parent != nullptr ? parent->asContainer() : nullptr;
    return container != nullptr ? container->getChildByName(name) : nullptr;
}

// Takes JSON numbers only: a string such as "12" counts as missing and gives the fallback. Pass
// logMissing as false for optional fields. Some callers use it just for the warning and ignore the
// result.
int CardBaseMc::readInt(const nlohmann::json& record, const char* key, int fallback, bool logMissing) {
    auto it = record.find(key);
    if (it != record.end() && it->is_number()) {
        return platform::JsonText::whole<int>(*it);
    }
    if (logMissing) {
        framework::LogMgr::logAlert(framework::LogMgr::WARNING, "CardBaseMc :: card", cardName(record),
                                    "has no usable field", key);
    }
    return fallback;
}

void CardBaseMc::playSound(const char* id) {
    auto* sounds = SoundMgrGetTimer::getInstance();
    if (auto sound = sounds != nullptr ? sounds->getSoundById(id) : nullptr) {
        sound->play();
    }
}

// The art's text may be of either class, so both are tried. A null field fails both casts and is
// left alone, which is why callers pass lookup results unchecked; the same holds for the colour
// and size setters.
void CardBaseMc::setFieldText(platform::DisplayObject* field, const std::string& text) {
    if (auto* label = dynamic_cast<ondrel::UIFTEText*>(field)) {
        label->setText(text);
    } else if (auto* plain = dynamic_cast<platform::TextField*>(field)) {
        plain->setText(text);
    }
}

void CardBaseMc::setFieldColor(platform::DisplayObject* field, std::uint32_t rgb) {
    if (auto* label = dynamic_cast<ondrel::UIFTEText*>(field)) {
        label->setFontColor(static_cast<double>(rgb));
    } else if (auto* plain = dynamic_cast<platform::TextField*>(field)) {
        plain->setTextColor(rgb);
    }
}

void CardBaseMc::setFieldSize(platform::DisplayObject* field, double size) {
    if (auto* label = dynamic_cast<ondrel::UIFTEText*>(field)) {
        label->setFontSize(size);
    } else if (auto* plain = dynamic_cast<platform::TextField*>(field)) {
        // The plain field takes the size twice: in its default format, for text set later, and on
        // the text it holds now.
        platform::TextFormat format = plain->defaultTextFormat();
        format.size = size;
        plain->setDefaultTextFormat(format);
        plain->setTextFormat(format);
    }
}

std::string CardBaseMc::fieldText(const platform::DisplayObject* field) {
    if (const auto* label = dynamic_cast<const ondrel::UIFTEText*>(field)) {
        return label->text().value_or("");
    }
    if (const auto* plain = dynamic_cast<const platform::TextField*>(field)) {
        return plain->text();
    }
    return {};
}

// Gives 0 for a null or unknown field, which cannot be told apart from black.
std::uint32_t CardBaseMc::fieldColor(const platform::DisplayObject* field) {
    if (const auto* label = dynamic_cast<const ondrel::UIFTEText*>(field)) {
        return label->fontColor();
    }
    if (const auto* plain = dynamic_cast<const platform::TextField*>(field)) {
        return plain->textColor();
    }
    return 0;
}

// Fills the pooled art from the record: cleans it, sets the force, name, picture, level and
// abilities, attaches it to the card and then adds the badges. If the pool gives no art it returns
// early with mcMain_ null, a state the other methods test for.
void CardBaseMc::build() {
    auto& record = *data_;
    mcMain_ = asClip(ClipPoolMgr::getClips("swfCarte", true));
    if (!mcMain_) {
        framework::LogMgr::logAlert(framework::LogMgr::ERROR, "CardBaseMc :: no card art");
        return;
    }
    mcMain_->stop();
    regPosition_.clear();
    // Resting positions are noted before anything moves, since showDetail() slides these parts and
    // hideDetail() brings them back to the y stored here.
    for (const char* name : {"txt_force", "icon_force", "txt_niveau"}) {
        if (auto part = child(mcMain_.get(), name)) {
            regPosition_.push_back({name, {part->x(), part->y()}});
        }
    }
    mcMain_->setScaleX(1);
    mcMain_->setScaleY(1);
    loader_ = ClipPoolMgr::getClips("swfCarteLoading");
    if (loader_) {
        loader_->setX(78.5);
        loader_->setY(116.5);
        loader_->setVisible(true);
    }

    // What a previous user of the pooled art left behind.
    auto slotFond = child(mcMain_.get(), "slot_fond");
    if (auto* fond = slotFond ? slotFond->asContainer() : nullptr) {
        fond->removeChildren();
    }
    if (auto* box = alterationBox()) {
        for (int i = 0; i < box->numChildren(); ++i) {
            // Listeners go before the children do: once the box is emptied, the old badges can no
            // longer be reached through it.
            framework::ListenerMgr::removeAllOnTarget(box->getChildAt(i));
        }
        box->removeChildren();
    }

    // The click area is set to its full height here; setDetailActive(true) shortens it from 700 to
    // 500.
    if (auto click = child(mcMain_.get(), "slot_fond_click")) {
        click->setWidth(412);
        click->setHeight(700);
        if (auto* interactive = dynamic_cast<platform::InteractiveObject*>(click.get())) {
            interactive->setMouseEnabled(true);
        }
        clipClick_ = click;
    }

    // forceInit_ is the base that the colour of the force is measured against. A missing, zero or
    // negative force_init falls back to the current force: force 7 with force_init 5 shows as
    // raised, while force 7 without it starts in the default colour.
    force_ = readInt(record, "force", 0);
    int start = readInt(record, "force_init", 0, false);
    forceInit_ = start > 0 ? start : force_;

    setMouseEnabled(true);
    // Pooled art can arrive with some of these hidden: the detail views hide them, and the
    // callback in hideDetail() that shows them again does nothing once its card is destroyed.
    for (const char* name : {"txt_force", "icon_force", "slot_xp", "txt_niveau"}) {
        if (auto part = child(mcMain_.get(), name)) {
            part->setVisible(true);
        }
    }
    checkForceAndColor();

    // The name: a symbolic text in place of the art's field, the first time the art is used.
    if (auto holder = child(mcMain_.get(), "txt_titre")) {
        // The field sits inside a holder of the same name, hence the second lookup. Art used
        // before already has the symbolic text here, so the cast succeeds and nothing is replaced
        // again.
        auto title = child(holder.get(), "txt_titre");
        std::shared_ptr<ondrel::UISymbolicText> symbolic = std::dynamic_pointer_cast<ondrel::UISymbolicText>(title);
        if (!symbolic) {
            if (auto* label = dynamic_cast<ondrel::UIFTEText*>(title.get())) {
                symbolic = ondrel::UISymbolicText::replaceUIFTEText(
                    *label, &GameSymbols::mapCardSymbolsForUISymbolicText, "cartetitre");
            } else if (auto* plain = dynamic_cast<platform::TextField*>(title.get())) {
                symbolic = ondrel::UISymbolicText::replaceTextField(
                    *plain, &GameSymbols::mapCardSymbolsForUISymbolicText, "cartetitre");
            }
        }
        if (symbolic) {
            auto nameId = record.find("id_nom");
            if (nameId == record.end()) {
                // Called for its warning alone. The title is then set to an empty text, so that
                // reused art does not keep the name of another card.
                readInt(record, "id_nom", 0);
            }
            symbolic->setText(nameId != record.end() ? TxtMgr::getText(*nameId) : std::string());
        }
    }

    // id_listing wins over id when the record has both.
    bool hasListing = record.contains("id_listing");
    int pictureId = readInt(record, hasListing ? "id_listing" : "id", 0);
    int version = readInt(record, "version", 0, false);
    // Every callback made here holds this weak token and not the card, because a picture load or a
    // click can come after the card is gone. The token exists already, as the constructor sets it
    // before calling build().
    std::weak_ptr<CardBaseMc*> life = life_;
    // The background covers the whole card art, whatever the picture's own size and density.
    uiFond_ = std::make_shared<UiBitmapDatas>(
        UiBitmapDatas::TYPE_CARD_CB, pictureId, version,
        [life](bool) {
            if (auto self = life.lock()) {
                (*self)->removeLoader();
            }
        },
        CardDef::CARD_WIDTH_BASE, CardDef::CARD_HEIGHT_BASE);
    if (auto* fond = slotFond ? slotFond->asContainer() : nullptr) {
        fond->addChildAt(uiFond_, 0);
    }

    int niveau = readInt(record, "niveau", 0);
    if (niveau > 0) {
        setFieldText(child(mcMain_.get(), "txt_niveau").get(), std::to_string(niveau));
    }
    // The stars fill up from the first: gloire 2 shows grade1 and grade2 and hides grade3.
    int gloire = readInt(record, "gloire", 0, false);
    if (gloire > 0) {
        for (int grade = 1; grade <= 3; ++grade) {
            if (auto star = child(mcMain_.get(), "grade" + std::to_string(grade))) {
                star->setVisible(grade <= gloire);
            }
        }
    }

    std::array<std::shared_ptr<platform::MovieClip>, 3> slots;
    bool allBars = true;
    // slots[0] is clip_capa_1 and slots[2] is clip_capa_3; entries stay null where the art has no
    // such clip.
    for (int k = 1; k <= 3; ++k) {
        slots[static_cast<std::size_t>(k - 1)] = asClip(child(mcMain_.get(), "clip_capa_" + std::to_string(k)));
        allBars = allBars && slots[static_cast<std::size_t>(k - 1)] &&
                  child(slots[static_cast<std::size_t>(k - 1)].get(), "barre");
    }
    if (allBars) {
        for (auto& slot : slots) {
            asClip(child(slot.get(), "barre"))->gotoAndStop(1);
            slot->setMouseEnabled(false);
            slot->setMouseChildren(false);
        }
    }
    if (auto box = std::dynamic_pointer_cast<platform::Sprite>(child(mcMain_.get(), "box_capa"))) {
        box->setButtonMode(true);
        // Clicks stay off until setDetailActive(true). The handler tests detailActive_ as well,
        // then acts as a toggle for the alteration view: it closes that view if it is shown, and
        // otherwise asks for the ability details, which showDetail() refuses while they are open.
        box->setMouseEnabled(false);
        framework::ListenerMgr::addListener(box, platform::MouseEvent::CLICK,
                                            platform::Listener::function([life](platform::Event&) {
                                                auto self = life.lock();
                                                if (!self || !(*self)->detailActive_) {
                                                    return;
                                                }
                                                if ((*self)->altDetailShown_) {
                                                    (*self)->hideAltDetail();
                                                } else {
                                                    (*self)->showDetail();
                                                }
                                            }),
                                            LISTENER_GROUP);
    }

    effectsList_.clear();
    activationUiList_.clear();
    auto capacites = record.find("capacites");
    if (capacites == record.end() || !capacites->is_array()) {
        readInt(record, "capacites", 0);
    } else {
        // Abilities fill the slots from the last one down: the first goes to clip_capa_3, the
        // second to clip_capa_2, the third to clip_capa_1. The length of effectsList_ is the
        // counter, so an entry that is no object uses up no slot, and a fourth ability is ignored.
        // showDetail() relies on the same order to find the ability of a slot.
        for (auto& ability : *capacites) {
            if (effectsList_.size() == 3) {
                break;
            }
            if (!ability.is_object()) {
                continue;
            }
            auto slot = slots[2 - effectsList_.size()];
            if (!slot) {
                continue;
            }
            slot->setVisible(true);
            slot->gotoAndStop(1);
            if (auto bar = child(slot.get(), "barre")) {
                bar->setVisible(true);
            }
            auto activation = ability.find("activation");
            std::vector<int> faces;
            if (activation != ability.end() && activation->is_array()) {
                // The dice are shown in ascending order, and the sorted list is written back into
                // the shared record. Entries that are no numbers go last; the comparison treats
                // them as equal to each other, which keeps the ordering valid for the sort. For
                // example, [5, 2] becomes [2, 5].
                std::vector<nlohmann::json> sorted(activation->begin(), activation->end());
                std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
                    return a.is_number() && b.is_number() ? a.template get<double>() < b.template get<double>()
                                                          : a.is_number();
                });
                *activation = sorted;
                for (const auto& face : sorted) {
                    faces.push_back(platform::JsonText::whole<int>(face, -1));
                }
            }
            for (int j = 1; j <= 6; ++j) {
                auto dice = asClip(child(slot.get(), "mc_des_" + std::to_string(j)));
                if (!dice) {
                    continue;
                }
                // Die j shows the j-th sorted face, so [2, 5] uses mc_des_1 and mc_des_2 and hides
                // the other four. A face outside DICE_CARACT_FRAME_LIST hides its die too, which
                // keeps the index below within bounds.
                bool shown = j <= static_cast<int>(faces.size());
                int face = shown ? faces[static_cast<std::size_t>(j - 1)] : -1;
                shown = shown && face >= 0 && face < static_cast<int>(CommonDef::DICE_CARACT_FRAME_LIST.size());
                dice->setVisible(shown);
                if (shown) {
                    dice->gotoAndStop(CommonDef::DICE_CARACT_FRAME_LIST[static_cast<std::size_t>(face)]);
                }
            }
            makeAbilityText(*slot, ability);
            // This is a pointer into the record's own array. Adding, removing or replacing entries
            // of "capacites" while the card lives would leave it dangling.
            effectsList_.push_back(&ability);
            activationUiList_.push_back(slot);
        }
    }
    // The slots left over are counted in the same downward order: with one ability, k runs over 1
    // and 2 and reaches clip_capa_2 and then clip_capa_1.
    for (std::size_t k = effectsList_.size(); k < 3; ++k) {
        auto& slot = slots[2 - k];
        if (!slot) {
            continue;
        }
        slot->gotoAndStop(3);
        for (int i = 0; i < slot->numChildren(); ++i) {
            auto part = slot->getChildAt(i);
            if (dynamic_cast<platform::TextField*>(part.get()) || dynamic_cast<ondrel::UIFTEText*>(part.get())) {
                part->setVisible(false);
            }
        }
        // The empty slot shows no dice nor bar: with them it reads as an ability without a name.
        for (int j = 1; j <= 6; ++j) {
            if (auto dice = child(slot.get(), "mc_des_" + std::to_string(j))) {
                dice->setVisible(false);
            }
        }
        if (auto bar = child(slot.get(), "barre")) {
            bar->setVisible(false);
        }
    }

    addChild(mcMain_);
    // The picture's callback may already have run and released the loader, so it is tested again
    // before it is attached.
    if (loader_) {
        addChild(loader_);
    }

    // An absent or malformed entry becomes an empty object, which later badge updates index by
    // effect id.
    auto alterations = record.find("alterations");
    if (alterations == record.end() || !alterations->is_object()) {
        record["alterations"] = nlohmann::json::object();
    } else if (alterationBox() != nullptr) {
        // Keys are effect ids written as text; one that does not parse is skipped, and a value of
        // 0 gets no badge. The keys come in text order, not numeric order: with "9" and "10", the
        // badge of "10" is built first, at y 320, and that of "9" next, at y 220.
        for (const auto& [key, value] : alterations->items()) {
            int effect = 0;
            try {
                effect = std::stoi(key);
            } catch (const std::exception&) {
                continue;
            }
            if (const int n = platform::JsonText::whole<int>(value); n != 0) {
                addAlterationUI(n, effect, false);
            }
        }
    }
}

// Turns the slot's txt_capa field into a symbolic text and fills it with the ability's name. The
// plain fields are hidden first and the new text is made visible after that, so it is not caught
// by the loop. Returns null when the slot has no field that can be replaced.
std::shared_ptr<platform::DisplayObject> CardBaseMc::makeAbilityText(platform::MovieClip& slot,
                                                                     const nlohmann::json& ability) {
    for (int i = 0; i < slot.numChildren(); ++i) {
        auto part = slot.getChildAt(i);
        if (dynamic_cast<platform::TextField*>(part.get()) != nullptr) {
            part->setVisible(false);
        }
    }
    auto old = child(&slot, "txt_capa");
    std::shared_ptr<ondrel::UISymbolicText> text;
    if (auto* label = dynamic_cast<ondrel::UIFTEText*>(old.get())) {
        text = ondrel::UISymbolicText::replaceUIFTEText(*label, &GameSymbols::mapCardSymbolsForUISymbolicText, "capa");
    } else if (auto* plain = dynamic_cast<platform::TextField*>(old.get())) {
        text = ondrel::UISymbolicText::replaceTextField(*plain, &GameSymbols::mapCardSymbolsForUISymbolicText, "capa");
    }
    if (!text) {
        return nullptr;
    }
    text->setVisible(true);
    text->setGraphicBaselineShift(3);
    // The scale is folded into the wrap width before being reset to 1, so lines break at the same
    // width on screen: a maximum of 200 at scale 0.5 becomes 100 at scale 1. NaN means that no
    // maximum is set and is left as it is.
    if (!std::isnan(text->maxWidth())) {
        text->setMaxWidth(text->maxWidth() * text->scaleX());
    }
    text->setScaleX(1);
    text->setScaleY(1);
    int valeur = readInt(ability, "valeur", 0, false);
    // Registered before the text is set, so that a name using the VALUE symbol finds this
    // ability's number.
    text->addLocalSymbol(ondrel::UISymbolicTextSymbol("VALUE", std::to_string(valeur)));
    std::string title;
    auto effect = ability.find("script_effet");
    if (effect != ability.end() && effect->is_object() && effect->contains("id_nom")) {
        title = TxtMgr::getText(effect->at("id_nom"));
    }
    text->setText(title);
    // During build() the frame type has not been chosen yet; the constructor's setCadreType() call
    // recolours the text afterwards.
    text->setFontColor(
        static_cast<double>(cadreType_ == 1 ? GuiDef::DESC_CAPA_COLOR_MYTHIQUE : GuiDef::DESC_CAPA_COLOR));
    return text;
}

// Changes the member and the record together, but not the display: checkForceAndColor() has to
// follow for the number on the card to change. forceInit_ stays, so the colour keeps comparing
// with the force the card was built with.
void CardBaseMc::setForce(int value) {
    force_ = value;
    (*data_)["force"] = value;
}

// Writes the number and colours it against forceInit_: with a base of 5, a force of 6 takes the
// "up" colour, 4 the "down" colour and 5 the default.
void CardBaseMc::colourForce(platform::DisplayObject* text) const {
    if (text == nullptr) {
        return;
    }
    setFieldText(text, std::to_string(force_));
    setFieldColor(text, force_ > forceInit_   ? FORCE_COLOR_UP
                        : force_ < forceInit_ ? FORCE_COLOR_DOWN
                                              : forceColorDefault);
}

void CardBaseMc::checkForceAndColor() {
    if (!mcMain_) {
        return;
    }
    auto holder = child(mcMain_.get(), "txt_force");
    colourForce(child(holder.get(), "txt_force").get());
}

// The value 1 selects the "mythique" frames and text colour; any other value selects "classique".
// The type is stored even without art, since the detail views read it when they choose their
// colour.
void CardBaseMc::setCadreType(int value) {
    cadreType_ = value;
    if (!mcMain_) {
        return;
    }
    const char* label = value == 1 ? "mythique" : "classique";
    for (const char* name : {"mc_fond", "box_capa"}) {
        if (auto part = asClip(child(mcMain_.get(), name))) {
            part->gotoAndStop(label);
        }
    }
    std::uint32_t colour = value == 1 ? GuiDef::DESC_CAPA_COLOR_MYTHIQUE : GuiDef::DESC_CAPA_COLOR;
    for (int k = 1; k <= 3; ++k) {
        auto slot = child(mcMain_.get(), "clip_capa_" + std::to_string(k));
        if (auto text = std::dynamic_pointer_cast<ondrel::UISymbolicText>(child(slot.get(), "txt_capa"))) {
            text->setFontColor(static_cast<double>(colour));
        }
    }
}

// An index outside CARD_SIZE_INFOS is logged and changes nothing. An animated change draws the
// bitmap, scales it, and lets undraw() bring the art back when the tween ends. Width and height
// take their final values at once, ahead of the tween.
void CardBaseMc::setSize(int size, bool bAnim, double /*delay*/) {
    if (size < 0 || size >= static_cast<int>(CardDef::CARD_SIZE_INFOS.size())) {
        framework::LogMgr::logAlert(framework::LogMgr::WARNING, "CardBaseMc :: no card size", size);
        return;
    }
    const auto& info = CardDef::CARD_SIZE_INFOS[static_cast<std::size_t>(size)];
    size_ = size;
    // No shared owner exists while the constructor runs, so this is null there and the scale is
    // set directly.
    auto self = std::static_pointer_cast<platform::DisplayObject>(weak_from_this().lock());
    if (bAnim && self) {
        draw();
        tweenScale(info.scale, 0, [](CardBaseMc& card) { card.undraw(); });
    } else {
        setScaleNow(info.scale);
    }
    setWidth(info.width);
    setHeight(info.height);
}

// Scales the card itself and then calls done with it. The weak token is checked at the end, so
// done is skipped for a card destroyed in the meantime; it is not called either when the card has
// no shared owner, because no tween starts.
void CardBaseMc::tweenScale(double scale, double delay, std::function<void(CardBaseMc&)> done) {
    auto self = std::static_pointer_cast<platform::DisplayObject>(weak_from_this().lock());
    if (!self) {
        return;
    }
    std::weak_ptr<CardBaseMc*> life = life_;
    platform::Tween::to(self, CardDef::CARD_ANIM_TIME_DEFAULT,
                        {.properties = {{"scaleX", scale}, {"scaleY", scale}},
                         .delay = delay,
                         .onComplete = [life, done = std::move(done)] {
                             if (auto card = life.lock()) {
                                 done(**card);
                             }
                         }});
}

void CardBaseMc::setScaleNow(double scale) {
    if (auto self = std::static_pointer_cast<platform::DisplayObject>(weak_from_this().lock())) {
        // A scale tween still running would overwrite the values set below on its next step.
        platform::Tween::killTweensOf(self);
    }
    setScaleX(scale);
    setScaleY(scale);
}

namespace {

// Draws at once what the toolkit has not drawn yet in the tree, the deepest first as a frame would.
void renderPending(platform::DisplayObject& node) {
    if (auto* container = node.asContainer()) {
        for (int i = 0; i < container->numChildren(); ++i) {
            if (auto part = container->getChildAt(i)) {
                renderPending(*part);
            }
        }
    }
    if (auto* element = dynamic_cast<ondrel::UIElement*>(&node)) {
        ondrel::UIElementRenderer::renderElement(*element);
    }
}

} // namespace

// Cards whose art is on show but whose bitmap is kept for reuse, the longest idle at the front.
// The list is shared by all cards and holds raw pointers, so releaseSnapshot() has to take a card
// off before it dies.
std::list<CardBaseMc*>& CardBaseMc::idleSnapshots() {
    // NOTE: deliberately never destroyed, like the pools: cards may outlive static destruction.
    static auto* idle = new std::list<CardBaseMc*>();
    return *idle;
}

// The kept pixels count as current while the art's subtree version equals the one noted when they
// were drawn; any later change to the art makes them stale.
bool CardBaseMc::snapshotCurrent() const {
    return kept_ && mcMain_ && keptVersion_ == mcMain_->subtreeVersion();
}

// Also takes the card off the idle list when it has no bitmap. The eviction loop in undraw()
// depends on that: it calls this on the front card until the list is short enough.
void CardBaseMc::releaseSnapshot() {
    idleSnapshots().remove(this);
    if (kept_) {
        ClipPoolMgr::releaseBitmap(kept_);
        kept_.reset();
    }
}

// Puts a bitmap of the art in the art's place on the card. Calling it again while the bitmap
// stands in refreshes the pixels if the art has changed, and leaves the display list alone.
void CardBaseMc::draw() {
    if (!mcMain_) {
        return;
    }
    // Off the stage the art's texts and picture wait for a change before they are drawn (and shown at all): what
    // is still undrawn, as in a card built this frame, is drawn now, for the snapshot and for the art's return.
    if (ondrel::UIElementRenderer::instance() != nullptr) {
        renderPending(*mcMain_);
    }
    if (!snapshotCurrent()) {
        // Rasterising the art is the dearest part of showing a card: it is done again only when the art changed
        // (its record, size or state) since the kept pixels were drawn.
        if (kept_ ? !ClipPoolMgr::redrawBitmap(kept_, mcMain_.get()) : !takeSnapshot()) {
            return;
        }
        keptVersion_ = mcMain_->subtreeVersion();
        ++snapshotsDrawn_;
    }
    // A bitmap in use must not be on the idle list, where another card's undraw() could hand it
    // back to the pool while it is on show.
    idleSnapshots().remove(this);
    // The bitmap's corner is the top left of the art's bounds, not the art's origin. If the bounds
    // start at (-10, -6), the bitmap has to be placed there to cover the same spot.
    auto bounds = mcMain_->getBounds(mcMain_.get());
    kept_->setX(bounds.x);
    kept_->setY(bounds.y);
    if (snapshot_) {
        return; // already standing in for the art
    }
    snapshot_ = kept_;
    // Switched off before the art leaves the display list, because the picture leaves with it and
    // will be needed again. undraw() switches it back on after the art has returned.
    if (uiFond_) {
        uiFond_->setCleanOnRemove(false);
    }
    // The index is read before the removal, so the bitmap takes the same place in the child order
    // and what lay above the art stays above.
    int index = getChildIndex(mcMain_.get());
    removeChild(mcMain_.get());
    addChildAt(snapshot_, std::max(index, 0));
}

// An exception while the bitmap is made is logged and reported as false, with kept_ still null.
// draw() then leaves the real art on show, and the animation runs with that.
bool CardBaseMc::takeSnapshot() {
    try {
        kept_ = ClipPoolMgr::getBitmap("card", mcMain_.get());
    } catch (const std::exception& e) {
        framework::LogMgr::logAlert(framework::LogMgr::WARNING, "CardBaseMc :: no snapshot:", e.what());
        return false;
    }
    kept_->setCacheAsBitmap(true);
    return true;
}

void CardBaseMc::undraw() {
    if (!snapshot_ || !mcMain_) {
        return;
    }
    // Has to be read before addChild(), which raises the version and would make the kept pixels
    // look stale.
    const bool unchanged = snapshotCurrent();
    addChild(mcMain_);
    // Coming back bumps the art's version once; its pixels are still the kept ones unless something else changed.
    if (unchanged && mcMain_->subtreeVersion() == keptVersion_ + 1) {
        keptVersion_ = mcMain_->subtreeVersion();
    }
    if (uiFond_) {
        uiFond_->setCleanOnRemove(true);
    }
    if (contains(snapshot_.get())) {
        removeChild(snapshot_.get());
    }
    snapshot_.reset();
    // Kept for the next show; the cards that went longest without one give theirs back first.
    auto& idle = idleSnapshots();
    // Removing and appending moves the card to the back as the most recently used, without a
    // second entry.
    idle.remove(this);
    idle.push_back(this);
    while (idle.size() > kIdleSnapshots) {
        idle.front()->releaseSnapshot();
    }
}

// Reached from the picture's callback and again from onDestroy(); the pointer is cleared so that
// the clip goes back to the pool once.
void CardBaseMc::removeLoader() {
    if (!loader_) {
        return;
    }
    if (auto* parent = loader_->parent()) {
        parent->removeChild(loader_.get());
    }
    ClipPoolMgr::releaseClips(loader_);
    loader_.reset();
}

// Falls back to the card itself when the art has no click area. That fallback needs a shared
// owner: without one the result is null.
std::shared_ptr<platform::DisplayObject> CardBaseMc::clipClick() const {
    if (clipClick_) {
        return clipClick_;
    }
    return std::static_pointer_cast<platform::DisplayObject>(
        std::const_pointer_cast<platform::EventDispatcher>(weak_from_this().lock()));
}

std::shared_ptr<platform::DisplayObject> CardBaseMc::getMc() const {
    return mcMain_;
}

// Switches the clicks on the ability box and the badges, and stores the flag that their handlers
// test. A view that is already open is not closed here.
void CardBaseMc::setDetailActive(bool value) {
    detailActive_ = value;
    if (!mcMain_) {
        return;
    }
    for (const char* name : {"box_capa", "alteration"}) {
        if (auto* part = dynamic_cast<platform::InteractiveObject*>(child(mcMain_.get(), name).get())) {
            part->setMouseEnabled(value);
        }
    }
    if (clipClick_) {
        clipClick_->setHeight(value ? 500 : 700);
    }
}

namespace {

// A symbolic text of the card details, in the details' font and the frame's colour.
std::shared_ptr<ondrel::UISymbolicText> detailText(const std::string& text, const std::string& font, double wrap,
                                                   std::uint32_t colour, const std::string& value) {
    auto out = std::make_shared<ondrel::UISymbolicText>(std::nullopt, &GameSymbols::mapCardSymbolsForUISymbolicText,
                                                        "capadesc");
    out->setFont(font);
    out->setFontSize(static_cast<double>(GuiDef::DESC_CAPA_FONT_SIZE));
    out->setFontColor(static_cast<double>(colour));
    out->setMaxWidth(wrap);
    out->setAlignment(std::string("justify"));
    out->setGraphicBaselineShift(1);
    // The value goes in before the text, so that a VALUE symbol in it resolves to this number.
    out->addLocalSymbol(ondrel::UISymbolicTextSymbol("VALUE", value));
    out->setText(text);
    return out;
}

// Gives an empty text for a null record, one that is no object or one without the key, so callers
// can pass an ability that was not found.
std::string textOf(const nlohmann::json* record, const char* key) {
    if (record == nullptr || !record->is_object() || !record->contains(key)) {
        return {};
    }
    return TxtMgr::getText(record->at(key));
}

} // namespace

// Enlarges the ability box and moves the three slots into a scroll group, with a description under
// each one that holds an ability. Refused while details are inactive or while either detail view
// is open, as both use uiDetail_.
void CardBaseMc::showDetail() {
    auto box = mcMain_ ? child(mcMain_.get(), "box_capa") : nullptr;
    if (!box || uiDetail_ || !detailActive_) {
        return;
    }
    const double marge = GuiDef::DESC_CAPA_MARGE;
    // width() and height() include the card's scale, while the parts inside are laid out in
    // unscaled units. Dividing converts them: a height of 350 at scale 0.5 is 700 inside. A scale
    // of 0 is replaced by 1 to avoid dividing by zero.
    const double scale = scaleX() != 0 ? scaleX() : 1;
    // hideDetail() reads this list by position: the box height, the box y, then the y of each slot
    // found, in the order of the loop below.
    detailInit_ = {box->height(), box->y()};
    if (auto xp = child(mcMain_.get(), "slot_xp")) {
        xp->setVisible(false);
    }
    for (const auto& [name, where] : regPosition_) {
        if (auto part = child(mcMain_.get(), name)) {
            platform::Tween::to(part, 0.3, {.properties = {{"y", marge + 110 - 50}}});
        }
    }
    // With a height of 700 inside and a margin of 20, the box becomes 580 high. The margin cancels
    // out in the scroll group's height, which is 26 less than the box: 554 here.
    double boxHeight = height() / scale - marge - 100;
    platform::Tween::to(box, 0.3, {.properties = {{"height", boxHeight}, {"y", marge - 5}}});

    auto scroll =
        std::make_shared<ondrel::UIScrollGroup>(width() / scale - 10, boxHeight + marge - 16 + 100 - (marge + 110));
    scroll->setY(marge + 110);
    std::uint32_t colour = cadreType_ == 1 ? GuiDef::DESC_CAPA_COLOR_MYTHIQUE : GuiDef::DESC_CAPA_COLOR;
    double p = 0;
    // Each slot takes 50, and a description adds its height plus 15. With a single ability whose
    // description is 40 high, the slots go to 0, 50 and 100, the description to 155, and the
    // content height ends at 205.
    for (int k = 1; k <= 3; ++k) {
        auto slot = child(mcMain_.get(), "clip_capa_" + std::to_string(k));
        if (!slot) {
            continue;
        }
        detailInit_.push_back(slot->y());
        mcMain_->removeChild(slot.get());
        scroll->addChild(slot);
        platform::Tween::to(slot, 0.3, {.properties = {{"y", p}}});
        p += 50;
        // Mirrors the filling order of build(): clip_capa_3 holds ability 0 and clip_capa_1
        // ability 2. An index past the list is an empty slot, which is moved but gets no
        // description.
        std::size_t index = static_cast<std::size_t>(3 - k);
        if (index < effectsList_.size()) {
            const auto& ability = *effectsList_[index];
            auto effect = ability.find("script_effet");
            auto description =
                detailText(textOf(effect != ability.end() ? &*effect : nullptr, "id_description"), "Trebuchet MS",
                           width() / scale - 45, colour, std::to_string(readInt(ability, "valeur", 0, false)));
            if (Globals::app && Globals::app->lang() == "ru") {
                // The Russian words are longer: a smaller size and no extra line spacing keep the texts short.
                description->setFontSize(static_cast<double>(GuiDef::DESC_CAPA_FONT_SIZE) - 3);
                description->setInterline(0);
            }
            description->setX(15);
            // The text starts just below the slot's present place and slides with it to its final
            // position.
            description->setY(slot->y() + slot->height());
            scroll->addChild(description);
            platform::Tween::to(description, 0.3, {.properties = {{"y", p + 5}}});
            p += description->height() + 15;
        }
    }
    scroll->setContentHeight(p);
    std::weak_ptr<CardBaseMc*> life = life_;
    scroll->scrollContent->setMouseEnabled(true);
    framework::ListenerMgr::addListener(scroll->scrollContent, platform::MouseEvent::CLICK,
                                        platform::Listener::function([life](platform::Event&) {
                                            if (auto self = life.lock()) {
                                                (*self)->hideDetail();
                                            }
                                        }),
                                        LISTENER_GROUP);
    mcMain_->addChild(scroll);
    uiDetail_ = scroll;
}

// Closes the ability view only: the cast fails for the plain sprite of an alteration, so this does
// nothing while that is shown. The slots go back to the art at once, and what moved slides back in
// 0.1 s.
void CardBaseMc::hideDetail() {
    auto scroll = std::dynamic_pointer_cast<ondrel::UIScrollGroup>(uiDetail_);
    if (!scroll || !mcMain_) {
        return;
    }
    auto box = child(mcMain_.get(), "box_capa");
    framework::ListenerMgr::removeAllOnTarget(scroll->scrollContent);
    std::weak_ptr<CardBaseMc*> life = life_;
    if (box && detailInit_.size() >= 2) {
        platform::Tween::to(box, 0.1,
                            {.properties = {{"height", detailInit_[0]}, {"y", detailInit_[1]}}, .onComplete = [life] {
                                 // Runs after the box has shrunk. The card may have been destroyed
                                 // by then, or have given up its art, so both are checked.
                                 auto self = life.lock();
                                 if (!self || !(*self)->mcMain_) {
                                     return;
                                 }
                                 for (const char* name : {"txt_force", "icon_force", "slot_xp", "txt_niveau"}) {
                                     if (auto part = child((*self)->mcMain_.get(), name)) {
                                         part->setVisible(true);
                                     }
                                 }
                             }});
    }
    for (const auto& [name, where] : regPosition_) {
        if (auto part = child(mcMain_.get(), name)) {
            platform::Tween::to(part, 0.1, {.properties = {{"y", where.second}}});
        }
    }
    // Slot positions start after the box's height and y. Slots the art lacks were skipped when the
    // list was filled and are skipped here too, so the positions still match.
    std::size_t saved = 2;
    for (int k = 1; k <= 3; ++k) {
        auto slot = scroll->getChildByName("clip_capa_" + std::to_string(k));
        if (!slot) {
            continue;
        }
        scroll->removeChild(slot.get());
        mcMain_->addChild(slot);
        if (saved < detailInit_.size()) {
            platform::Tween::to(slot, 0.1, {.properties = {{"y", detailInit_[saved++]}}});
        }
    }
    mcMain_->removeChild(scroll.get());
    uiDetail_.reset();
    // The running tweens hold their own copies of these numbers, so the list can be emptied now
    // for the next opening.
    detailInit_.clear();
}

// Shows picture, name and description of the clicked badge's effect inside the ability box.
// Ignored while the ability details are open; with another alteration on show, the new one takes
// its place.
void CardBaseMc::onAlterationClick(const std::string& badgeName) {
    if (!detailActive_ || !mcMain_) {
        return;
    }
    auto box = child(mcMain_.get(), "box_capa");
    auto* boxContainer = box ? box->asContainer() : nullptr;
    if (boxContainer == nullptr || (uiDetail_ && !altDetailShown_)) {
        return; // one detail view at a time
    }
    int effectID = 0;
    try {
        // The id is what follows the prefix: "alteration_42" gives 42. A name too short for
        // substr() or without a number throws, and the click is dropped before anything is hidden.
        effectID = std::stoi(badgeName.substr(std::string_view(BADGE_PREFIX).size()));
    } catch (const std::exception&) {
        return;
    }
    // hideAltDetail() shows these same five parts again; the two lists have to stay equal, or a
    // part would remain hidden.
    for (const char* name : {"icon_force", "txt_force", "clip_capa_1", "clip_capa_2", "clip_capa_3"}) {
        if (auto part = child(mcMain_.get(), name)) {
            part->setVisible(false);
        }
    }
    auto capa = AggregatsMgr::getCapaById(effectID);
    int version = capa ? readInt(*capa, "version", 0, false) : 0;
    auto alterations = data_->find("alterations");
    // The total is read from the record at the moment of the click, so it includes changes made
    // since the badge was created. It stays "0" when there is no numeric entry.
    std::string value = "0";
    if (alterations != data_->end() && alterations->is_object()) {
        auto entry = alterations->find(std::to_string(effectID));
        if (entry != alterations->end() && entry->is_number()) {
            value = std::to_string(platform::JsonText::whole<int>(*entry));
        }
    }
    std::uint32_t colour = cadreType_ == 1 ? GuiDef::DESC_CAPA_COLOR_MYTHIQUE : GuiDef::DESC_CAPA_COLOR;
    const double scale = scaleX() != 0 ? scaleX() : 1;
    // The previous view goes before uiDetail_ is overwritten, since that pointer is how it would
    // be found again.
    if (uiDetail_) {
        boxContainer->removeChild(uiDetail_.get());
    }
    auto group = std::make_shared<platform::Sprite>();
    group->setName("alteration_detail");
    group->setX(15);
    group->setY(15);
    auto picture = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_CAPAS, effectID, version, nullptr, 100, 100);
    group->addChild(picture);
    auto title = detailText(textOf(capa.get(), "id_nom"), GuiDef::DESC_CAPA_FONT, width() / scale - 155, colour, value);
    title->setName("txt_nom");
    title->setX(110);
    // Centres the title on y 50, half of the 100 given for the picture: a title 30 high starts at
    // 35 and ends at 65. Its height is known only once its text is set.
    title->setY(50 - title->height() / 2);
    group->addChild(title);
    auto description =
        detailText(textOf(capa.get(), "id_description"), GuiDef::DESC_CAPA_FONT, box->width() - 30, colour, value);
    description->setName("txt_description");
    description->setY(105);
    group->addChild(description);
    // The group is placed in box_capa, whose click handler closes it through hideAltDetail().
    boxContainer->addChild(group);
    uiDetail_ = group;
    altDetailShown_ = true;
}

// The flag is tested first, so onDestroy() and others may call this with no alteration on show,
// and no hidden part is shown by mistake.
void CardBaseMc::hideAltDetail() {
    if (!altDetailShown_ || !mcMain_) {
        return;
    }
    altDetailShown_ = false;
    if (uiDetail_) {
        if (auto* parent = uiDetail_->parent()) {
            parent->removeChild(uiDetail_.get());
        }
        uiDetail_.reset();
    }
    for (const char* name : {"icon_force", "txt_force", "clip_capa_1", "clip_capa_2", "clip_capa_3"}) {
        if (auto part = child(mcMain_.get(), name)) {
            part->setVisible(true);
        }
    }
}

// The pointer is owned by the art, so use it at once and do not store it past the life of mcMain_.
platform::DisplayObjectContainer* CardBaseMc::alterationBox() const {
    auto box = mcMain_ ? child(mcMain_.get(), "alteration") : nullptr;
    return box ? box->asContainer() : nullptr;
}

// Makes the badge and places it, without touching the record; build() uses it for values already
// stored there and addAlteration() for new ones. Returns null when the art has no alteration box
// or the badge clip cannot be had.
std::shared_ptr<platform::MovieClip> CardBaseMc::addAlterationUI(int value, int effectID, bool animed) {
    auto* box = alterationBox();
    if (box == nullptr) {
        return nullptr;
    }
    auto badge = asClip(Assets::get("clipSlotAlteration"));
    if (!badge) {
        return nullptr;
    }
    // The name carries the effect id: setAlteration() finds the badge by it, and a click turns it
    // back into the id.
    badge->setName(BADGE_PREFIX + std::to_string(effectID));
    auto capa = AggregatsMgr::getCapaById(effectID);
    int version = capa ? readInt(*capa, "version", 0, false) : 0;
    auto picture = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_CAPAS, effectID, version, nullptr, 100, 100);
    // Goes just above the first child, or to index 0 when the clip is empty, where index 1 would
    // be out of range.
    badge->addChildAt(picture, std::min(1, badge->numChildren()));
    int forceColor = capa ? readInt(*capa, "force_color", 0, false) : 0;
    // A positive force_color decides before the sign does: -3 with force_color 1 is shown as a
    // bonus, +3 with force_color 2 as a malus. Without it the sign counts, so -3 is a malus.
    bool malus = forceColor > 0 ? forceColor == 2 : value < 0;
    badge->gotoAndStop(malus ? "txt_malus" : "txt_bonus");
    // Looked up after the frame is chosen, since the frames of a clip can hold different children.
    auto holder = child(badge.get(), "txt");
    setFieldText(child(holder.get(), "txt").get(), std::to_string(value));
    badge->setButtonMode(true);
    badge->setMouseEnabled(true);
    std::weak_ptr<CardBaseMc*> life = life_;
    framework::ListenerMgr::addListener(badge, platform::MouseEvent::CLICK,
                                        platform::Listener::function([life, name = badge->name()](platform::Event&) {
                                            if (auto self = life.lock()) {
                                                (*self)->onAlterationClick(name);
                                            }
                                        }),
                                        LISTENER_GROUP);
    if (animed) {
        // Every badge already there moves up by 115 to make room: one at 320 goes to 205, while
        // the new one slides in from 500 to 320.
        for (int i = 0; i < box->numChildren(); ++i) {
            auto older = box->getChildAt(i);
            platform::Tween::to(older, 0.5, {.properties = {{"y", older->y() - BADGE_STEP_ANIMED}}});
        }
        badge->setY(500);
        platform::Tween::to(badge, 0.5, {.properties = {{"y", BADGE_Y}}});
    } else {
        // The count is taken before the badge is added: the first lands at 320, the second at 220,
        // the third at 120.
        badge->setY(BADGE_Y - BADGE_STEP_BUILT * box->numChildren());
    }
    box->addChild(badge);
    return badge;
}

// Overwrites the stored value and adds a badge, whereas setAlteration() adds to the stored value
// and updates a badge that exists.
std::shared_ptr<platform::MovieClip> CardBaseMc::addAlteration(int value, int effectID) {
    (*data_)["alterations"][std::to_string(effectID)] = value;
    return addAlterationUI(value, effectID, true);
}

// The value is a change, not a new total: 3 stored and -1 passed gives 2. It needs a non-zero
// effect id, an entry in the record and a badge on the card; if the entry or badge is missing it
// returns null and leaves the total as it was.
std::shared_ptr<platform::MovieClip> CardBaseMc::setAlteration(int value, int effectID) {
    auto* box = alterationBox();
    auto& alterations = (*data_)["alterations"];
    std::string key = std::to_string(effectID);
    if (effectID == 0 || box == nullptr || !alterations.is_object() || !alterations.contains(key)) {
        return nullptr;
    }
    auto badge = asClip(box->getChildByName(BADGE_PREFIX + key));
    if (!badge) {
        return nullptr;
    }
    int sum = platform::JsonText::whole<int>(alterations[key]) + value;
    // A total of 0 stays in the record although its badge goes; build() skips zeros, so a card
    // built again from this record shows no badge for it.
    alterations[key] = sum;
    if (sum == 0) {
        int index = box->getChildIndex(badge.get());
        for (int i = 0; i < index; ++i) {
            auto older = box->getChildAt(i);
            platform::Tween::to(older, 0.5, {.properties = {{"y", older->y() + BADGE_STEP_ANIMED}}});
        }
        framework::ListenerMgr::removeAllOnTarget(badge);
        box->removeChild(badge.get());
        return nullptr;
    }
    auto holder = child(badge.get(), "txt");
    setFieldText(child(holder.get(), "txt").get(), std::to_string(sum));
    return badge;
}

// Takes the card's own listeners and views off the art, then lets go of everything it holds. The
// art is pooled and outlives the card, so whatever stayed on it would show up on the next card
// that uses it.
void CardBaseMc::onDestroy() {
    platform::Tween::killTweensOf(*this);
    if (mcMain_) {
        ClipPoolMgr::releaseClips(mcMain_);
        if (auto* box = alterationBox()) {
            for (int i = 0; i < box->numChildren(); ++i) {
                platform::Tween::killTweensOf(box->getChildAt(i));
                framework::ListenerMgr::removeAllOnTarget(box->getChildAt(i));
            }
            box->removeChildren();
        }
        if (auto capa = child(mcMain_.get(), "box_capa")) {
            framework::ListenerMgr::removeAllOnTarget(capa);
        }
        // Puts the three slots back into the art; otherwise the pooled clip would lack them on its
        // next use. Both calls do nothing when their view is not open.
        hideDetail();
        hideAltDetail();
    }
    // From here on, each callback that holds the token weakly finds it expired, including the
    // tween that hideDetail() may just have started.
    life_.reset();
    removeLoader();
    if (disposeOnDestroy_ && uiFond_ && uiFond_->bitmap()) {
        // Pixels that a cache or another card holds stay whole for them.
        uiFond_->bitmap()->setBitmapData(nullptr);
    }
    if (uiFond_) {
        // draw() may have left this off; it is set again before the picture is removed for the
        // last time.
        uiFond_->setCleanOnRemove(true);
        if (auto* parent = uiFond_->parent()) {
            parent->removeChild(uiFond_.get());
        }
    }
    // The card's own reference goes first, then the bitmap returns to the pool and the card leaves
    // the idle list.
    snapshot_.reset();
    releaseSnapshot();
    // With the art gone, later calls such as draw(), setCadreType() or showDetail() stop at their
    // null checks.
    mcMain_.reset();
    clipClick_.reset();
    uiFond_.reset();
    UIGroup::onDestroy();
}

} // namespace app
