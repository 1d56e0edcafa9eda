/*
 * Draws one card tile from whatever its data holds: a card record, a number of cards still to
 * unlock, or null. The constructor builds the portrait, icons, badge and level text once and hides
 * what depends on the record; onDataChange then shows, hides and refills them, so a recycled tile
 * is redrawn rather than rebuilt. drawCount and clearCount switch the same tile into and out of
 * its count look, reusing the level text for both. Taps run through listeners in a group private
 * to the tile and end in a call on the owner, which decides what happens.
 */
#include "app/gui/welcome/RdrCardList.h"

#include "app/assets/Assets.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/welcome/ICardTileOwner.h"
#include "framework/events/ListenerMgr.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"

#include <algorithm>

namespace app {
namespace {

using json = nlohmann::json;

// The level badge all tiles show: made by the first tile, released by destroy().
std::shared_ptr<platform::BitmapData>& sharedBadge() {
    // Returned by reference so that the constructor can fill the slot and destroySharedBadge can
    // empty it; the next tile built after a reset fills it again.
    static std::shared_ptr<platform::BitmapData> badge;
    return badge;
}

// Gives each tile its own listener group name, so that destroying one tile's group leaves the
// listeners of the others in place.
int tileCounter = 0;

int intOf(const json& record, const char* key, int fallback) {
    return CardBaseMc::readInt(record, key, fallback, false);
}

// Gives an empty string when the rank is missing, is not an object or has no text slug, so
// updateDisplay can pass the result on without a check.
std::string rankSlug(const json& record) {
    if (record.contains("rang") && record["rang"].is_object()) {
        const json& slug = record["rang"].value("slug", json());
        if (slug.is_string()) {
            return slug.get<std::string>();
        }
    }
    return {};
}

} // namespace

RdrCardList::RdrCardList(double width, double height, double scale)
    : ondrel::UIRenderer(width, height), scale_(scale), innerW_(width - 5), innerH_(height - 5),
      group_("rdrcardlist#" + std::to_string(++tileCounter)) {
    // Toolkit elements take no input by default; a tile's portrait and buttons do.
    setMouseEnabled(true);
    setMouseChildren(true);
    // The largest square that fits, up to kPortraitMax: a 120 by 110 tile has an inner area of 115
    // by 105 and a portrait of 105, while a 200 by 200 tile stops at 130.
    const double side = std::min(kPortraitMax, std::min(innerW_, innerH_));
    portrait_ = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_SHIBI, 0, 0, nullptr, side, side);
    portrait_->setX(2.5);
    portrait_->setY(2.5);
    portrait_->setName("portrait");
    portrait_->setMouseEnabled(true);
    addChild(portrait_);

    const double half = innerW_ / 2;
    padlock_ = icon("clipCadenas", 0x555555, "", half);
    padlock_->setName("cadenas");
    const double buttonSide = half;
    plus_ = icon("clipIcoAjout", 0x2E9E3E, "+", buttonSide);
    plus_->setName("plus");
    minus_ = icon("clipIcoSupp", 0xC0392B, "-", buttonSide);
    minus_->setName("moins");

    // At least 1, because the disc below is a bitmap of this many pixels. With an inner width of
    // 115 the buttons are 57.5 wide and the badge is 37.375, which makes a disc of 37 pixels.
    const double badgeSide = std::max(1.0, 0.65 * buttonSide);
    // The first tile alone picks the image and, for the disc, its pixel size; later tiles stretch
    // the same image to their own badge size.
    if (!sharedBadge()) {
        auto art = std::dynamic_pointer_cast<platform::Bitmap>(Assets::get("clipNiveau"));
        if (art && art->bitmapData()) {
            sharedBadge() = art->bitmapData();
        } else {
            // Without the art: a plain gold disc, so the level still stands out.
            const int pixels = static_cast<int>(badgeSide);
            auto data = std::make_shared<platform::BitmapData>(pixels, pixels, true, 0);
            platform::Sprite disc;
            disc.graphics().beginFill(0xF2C230);
            disc.graphics().drawCircle(pixels / 2.0, pixels / 2.0, pixels / 2.0);
            disc.graphics().endFill();
            data->draw(disc);
            sharedBadge() = data;
        }
    }
    auto badge = std::make_shared<platform::Bitmap>(sharedBadge());
    badge->setSmoothing(true);
    badge_ = badge;
    badge_->setName("badgeNiveau");
    badge_->setWidth(badgeSide);
    badge_->setHeight(badgeSide);
    // Placed after the width is set, since the right alignment reads it back.
    badge_->setX(width - badge_->width() - 2 * scale_);
    badge_->setVisible(false);
    addChild(badge_);

    levelText_ = std::make_shared<platform::TextField>();
    levelText_->setSelectable(false);
    levelText_->setMouseEnabled(false);
    levelText_->setWidth(40 * scale_);
    levelText_->setHeight(40 * scale_);
    // Centres the field 17 scaled units in from the right edge: the 20 is half of its width of 40.
    // clearCount repeats these numbers, so change both together.
    levelText_->setX(width - 17 * scale_ - 20 * scale_);
    levelText_->setY(4);
    levelText_->setName("niveau");
    levelText_->setVisible(false);
    addChild(levelText_);

    listen(portrait_, &RdrCardList::onPortraitTap);
    // Both buttons share a handler because updateDisplay shows at most one of them: the plus needs
    // active_ 0, the minus active_ 1.
    listen(plus_, &RdrCardList::onPersoTap);
    listen(minus_, &RdrCardList::onPersoTap);
}

// The listeners capture a raw this, so the group must go even when the tile is freed without
// onDestroy having run.
RdrCardList::~RdrCardList() {
    framework::ListenerMgr::destroyGroup(group_);
}

void RdrCardList::onDestroy() {
    framework::ListenerMgr::destroyGroup(group_);
    ondrel::UIRenderer::onDestroy();
}

void RdrCardList::destroySharedBadge() {
    sharedBadge().reset();
}

// Falls back to a 100 by 100 drawing that is then scaled to the wanted side like real art, and
// returns the icon hidden until a record calls for it. An empty sign, as for the padlock, adds no
// text.
std::shared_ptr<platform::DisplayObject> RdrCardList::icon(const char* art, std::uint32_t colour, const char* sign,
                                                           double side) {
    std::shared_ptr<platform::DisplayObject> shape = Assets::get(art, true);
    if (!shape) {
        // Without the art: a plain square with the sign, so the tile still works.
        auto plain = std::make_shared<platform::Sprite>();
        plain->graphics().beginFill(colour);
        plain->graphics().drawRoundRect(0, 0, 100, 100, 30, 30);
        plain->graphics().endFill();
        if (*sign) {
            auto text = std::make_shared<platform::TextField>();
            text->setDefaultTextFormat(
                platform::TextFormat("DejaVu Sans", 70, 0xFFFFFF, true, {}, {}, platform::TextFormatAlign::Center));
            text->setSelectable(false);
            text->setMouseEnabled(false);
            text->setWidth(100);
            text->setHeight(100);
            text->setText(sign);
            plain->addChild(text);
        }
        shape = plain;
    }
    // Size comes before position, since x and y subtract the width and height just set. With an
    // inner width of 115 and a side of 57.5, x is 120.75 - 57.5 = 63.25.
    shape->setWidth(side);
    shape->setHeight(side);
    // Bottom right corner: right and bottom edges at 1.05 of the inner size.
    shape->setX(1.05 * innerW_ - shape->width());
    shape->setY(1.05 * innerH_ - shape->height());
    if (auto* sprite = dynamic_cast<platform::Sprite*>(shape.get())) {
        // The button takes the tap itself, whatever its art holds.
        sprite->setButtonMode(true);
        sprite->setMouseEnabled(true);
        sprite->setMouseChildren(false);
    }
    shape->setVisible(false);
    addChild(shape);
    return shape;
}

void RdrCardList::listen(const std::shared_ptr<platform::DisplayObject>& target, void (RdrCardList::*handler)()) {
    // The group goes with the tile (destructor), so the listeners never outlive it.
    framework::ListenerMgr::addListener(
        target, platform::MouseEvent::CLICK,
        platform::Listener::function([this, handler](platform::Event&) { (this->*handler)(); }), group_);
}

std::shared_ptr<RdrCardList> RdrCardList::self() {
    return std::static_pointer_cast<RdrCardList>(sharedFromThis());
}

// Null when the parent is gone or is not a card tile owner, so callers check it. The result does
// not keep the owner alive: use it at once and do not store it.
ICardTileOwner* RdrCardList::owner() const {
    return dynamic_cast<ICardTileOwner*>(parentDocument.lock().get());
}

bool RdrCardList::isCountTile() const {
    return data() && data()->is_number();
}

// A record without the field counts as not owned. Welcome::buildEntries writes a real boolean, the
// type value() converts to here.
bool RdrCardList::owned() const {
    return data() && data()->is_object() && data()->value("possede", false) == true;
}

void RdrCardList::onDataChange() {
    const auto& record = data();
    if (!record) {
        portrait_->change(0, 0);
        // Forgets the last card, so that the next record is drawn in full even if it is the same
        // one.
        drawnId_ = -1;
        return;
    }
    if (record->is_number()) {
        drawCount(*record);
        return;
    }
    // Runs before the record is drawn, as this tile may have shown a count until now and its level
    // text would still have that size and place.
    clearCount();
    if (!record->is_object()) {
        return;
    }
    const int id = intOf(*record, "id", 0);
    const int version = intOf(*record, "version", 0);
    const bool isOwned = owned();
    setName("carte" + std::to_string(id));
    // Ownership is part of the test because a card can become owned with its id and version
    // unchanged, and the padlock, badge and level must then swap.
    if (id != drawnId_ || version != drawnVersion_ || isOwned != drawnOwned_) {
        drawnId_ = id;
        drawnVersion_ = version;
        drawnOwned_ = isOwned;
        portrait_->change(id, version);
        padlock_->setVisible(!isOwned);
        badge_->setVisible(isOwned);
        levelText_->setVisible(isOwned);
        levelText_->setText(isOwned ? std::to_string(intOf(*record, "niveau", 1)) : std::string());
    }
    // A recycled tile takes the deck state of its new record.
    active_ = intOf(*record, "active", 0) == 1 && isOwned ? 1 : 0;
    // The default format applies to text set after it, so the same text is set again to take the
    // font. Without this a tile that last showed a count could keep the large white style.
    levelText_->setDefaultTextFormat(platform::TextFormat(levelFont(), levelFontSize(), 0x000000));
    levelText_->setText(levelText_->text());
    drawRecord(*record);
    updateDisplay();
}

void RdrCardList::drawCount(const json& count) {
    setName("cartesAdebloquer");
    portrait_->change(0, 0);
    padlock_->setVisible(false);
    plus_->setVisible(false);
    minus_->setVisible(false);
    badge_->setVisible(false);
    // The padlock and badge were just hidden, so the next card has to miss the cache in
    // onDataChange to get them back.
    drawnId_ = -1;
    const double side = std::min(kPortraitMax, std::min(innerW_, innerH_));
    // Built on the first count and kept hidden afterwards; frame_ and countHit_ are made together,
    // so testing one covers both.
    if (!frame_) {
        frame_ = Assets::get("clipCadreAvatar", true);
        if (!frame_) {
            auto plain = std::make_shared<platform::Sprite>();
            plain->graphics().lineStyle(4, 0xFFFFFF);
            plain->graphics().drawRoundRect(0, 0, side, side, 20, 20);
            frame_ = plain;
        }
        frame_->setWidth(side);
        frame_->setHeight(side);
        frame_->setX((width() - side) / 2);
        frame_->setY((height() - side) / 2);
        // Index 0 puts the frame behind everything, while countHit_ is added last and lies above
        // the rest, with a fill of zero alpha that covers the tile unseen.
        addChildAt(frame_, 0);
        // The whole tile takes the tap.
        countHit_ = std::make_shared<platform::Sprite>();
        countHit_->graphics().beginFill(0x000000, 0);
        countHit_->graphics().drawRect(0, 0, width(), height());
        countHit_->graphics().endFill();
        countHit_->setButtonMode(true);
        countHit_->setMouseEnabled(true);
        addChild(countHit_);
        listen(countHit_, &RdrCardList::onCountTap);
    }
    frame_->setVisible(true);
    countHit_->setVisible(true);
    levelText_->setDefaultTextFormat(
        platform::TextFormat(levelFont(), 70, 0xFFFFFF, {}, {}, {}, platform::TextFormatAlign::Center));
    std::string more = "+"; // appended: GCC 12 warns falsely on "+" + a temporary at -O3 (GCC bug 105329)
    // A count of 12 shows as "+12"; a number that is not an integer shows as "+0".
    more += std::to_string(count.is_number_integer() ? count.get<std::int64_t>() : 0);
    levelText_->setText(more);
    levelText_->setWidth(width());
    levelText_->setHeight(90);
    // A count of two digits and more is wider than the tile at that size.
    WidgetArt::fitFieldFont(*levelText_);
    levelText_->setX(0);
    levelText_->setY((height() - 90) / 2);
    levelText_->setVisible(true);
}

// Without a frame the tile has not shown a count, so the level text still has the place the
// constructor gave it.
void RdrCardList::clearCount() {
    if (!frame_) {
        return;
    }
    frame_->setVisible(false);
    countHit_->setVisible(false);
    levelText_->setWidth(40 * scale_);
    levelText_->setHeight(40 * scale_);
    levelText_->setX(width() - 17 * scale_ - 20 * scale_);
    levelText_->setY(4);
}

// updateDisplay reads active_ and not the record, so both are written here to stay equal. Count
// tiles and unchanged values are ignored.
void RdrCardList::setActive(int value) {
    if (isCountTile() || value == active_) {
        return;
    }
    active_ = value;
    if (data() && data()->is_object()) {
        (*data())["active"] = value;
    }
    updateDisplay();
}

// Nothing here watches the deck, so this must be called again when the deck fills up, empties or
// changes its free ranks.
void RdrCardList::updateDisplay() {
    if (!data() || !data()->is_object() || !owned()) {
        plus_->setVisible(false);
        minus_->setVisible(false);
        return;
    }
    ICardTileOwner* home = owner();
    // The owner is tested before it is asked anything; without one there is no plus. A
    // getRangDispo of 0 still allows adding, a negative one does not.
    const bool canAdd = active_ == 0 && home && !home->isDeckFull() && home->getRangDispo(rankSlug(*data())) >= 0;
    plus_->setVisible(canAdd);
    minus_->setVisible(active_ == 1);
}

void RdrCardList::onPortraitTap() {
    if (isCountTile() || !data() || !data()->is_object()) {
        return;
    }
    if (ICardTileOwner* home = owner()) {
        home->onDetailClick(self());
    }
}

// Leaves active_ alone: the owner is told of the tap, and the tile changes only through setActive
// or new data.
void RdrCardList::onPersoTap() {
    if (isCountTile()) {
        return;
    }
    if (ICardTileOwner* home = owner()) {
        home->onPersoClick(self());
    }
}

void RdrCardList::onCountTap() {
    if (!isCountTile()) {
        return;
    }
    if (ICardTileOwner* home = owner()) {
        home->afficheCartesBloquees();
    }
}

} // namespace app
