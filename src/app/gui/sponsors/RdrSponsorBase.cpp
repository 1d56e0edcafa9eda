/*
 * Draws one deck row and redraws it when its record changes. The constructor builds the parts that
 * last as long as the row: band, background, icon and an empty layer for the objectives.
 * onDataChange then picks the background's frame and rebuilds the title, plus either the
 * objectives or the discover label, placing them from the sizes of those lasting parts. A symbol
 * that cannot be made leaves a null pointer, and the drawing goes on without that part.
 */
#include "app/gui/sponsors/RdrSponsorBase.h"

#include "app/core/RecordKey.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/sponsors/SponsorArt.h"
#include "framework/i18n/Translator.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"

#include <cmath>
#include <string>

namespace app {
namespace {

using json = nlohmann::json;

// value() throws on JSON that is not an object, so such a record is read as null; where integerOf
// finds no integer the result is 0.
long long integerIn(const json& record, const char* key) {
    const json value = record.is_object() ? record.value(key, json()) : json();
    return RecordKey::integerOf(value).value_or(0);
}

// A null clip, or one that is not a MovieClip, fails the cast and is left alone, so callers need
// no check.
void showFrame(platform::DisplayObject* clip, const char* frame) {
    if (auto* movie = dynamic_cast<platform::MovieClip*>(clip)) {
        movie->gotoAndStop(frame);
    }
}

} // namespace

bool RdrSponsorBase::owned(const json& deck) {
    return deck.is_object() && RecordKey::isSet(deck.value("possede", json()));
}

RdrSponsorBase::RdrSponsorBase(double pWidth, double pHeight) : ondrel::UIRenderer(pWidth, pHeight) {
    if (auto band = SponsorArt::clip("clipFondMenu", "fond_menu_noir")) {
        band->setY(10);
        band->setWidth(pWidth);
        band->setHeight(pHeight / 2);
        addChild(band);
    }
    // The icon is made before the background, whose place depends on its width, but added after it
    // so that it draws on top. With pWidth 400 and an icon 60 wide, the background starts at 50
    // and is 345 wide; its right end is pWidth - 5 whatever the icon's width.
    icon_ = SponsorArt::clip("clipIcoSponsor");
    const double iconWidth = icon_ ? icon_->width() : 0;
    background_ = SponsorArt::clip("clipFondMenu");
    if (background_) {
        background_->setName("fond");
        background_->setX(iconWidth - 10);
        background_->setY(pHeight / 3.5);
        background_->setWidth(pWidth - iconWidth + 5);
        background_->setHeight(0.7 * pHeight);
        SponsorArt::takeTaps(*background_, true);
        addChild(background_);
    }
    if (icon_) {
        icon_->setY(15);
        // The icon and its reflection get no pictures.
        for (const char* slot : {"img_icon", "img_reflet"}) {
            if (auto holder = CardBaseMc::child(icon_.get(), slot)) {
                if (auto* box = holder->asContainer()) {
                    box->removeChildren();
                }
            }
        }
        addChild(icon_);
    }
    objectives_ = std::make_shared<platform::Sprite>();
    objectives_->setName("objectives");
    // The stars and figures lie over the background, so this layer gives up the mouse and leaves
    // the taps to it.
    objectives_->setMouseChildren(false);
    objectives_->setMouseEnabled(false);
    addChild(objectives_);
}

void RdrSponsorBase::onDataChange() {
    const json& deck = data() ? *data() : json();
    // Without a usable record nothing is touched, so the row keeps what it last drew.
    if (!deck.is_object() || deck.empty()) {
        return;
    }
    const bool mine = owned(deck);
    // Which symbols are used depends on ownership, so both are dropped and made anew; a row going
    // from a deck to discover to an owned one would otherwise keep its label.
    for (auto* old : {&title_, &label_}) {
        if (*old) {
            removeChild(old->get());
            old->reset();
        }
    }
    objectives_->removeChildren();

    showFrame(background_.get(), mine ? "fond_menu_gris" : "fond_menu_vert");
    const double iconWidth = icon_ ? icon_->width() : 0;
    if (mine) {
        drawObjectives(deck.value("stars", json()));
    } else if (background_) {
        label_ = SponsorArt::text("clipTxtBtnVert", framework::Translator::tr("_DECOUVRIR"));
        if (label_) {
            label_->setName("label");
            label_->setX(background_->x());
            label_->setWidth(background_->width());
            // Centred on the background: with y 20, height 49 and a label 19 high, this gives 20 +
            // 30 / 2 = 35.
            label_->setY(background_->y() + (background_->height() - label_->height()) / 2);
            SponsorArt::takeTaps(*label_, false);
            addChild(label_);
        }
    }
    // get<std::string>() throws on other types, so a name that is a number, such as 12, is shown
    // as its JSON text.
    const json name = deck.value("nom", json(""));
    title_ = SponsorArt::text(mine ? "clipTxtMenuActive" : "clipTxtMenuDesactive",
                              name.is_string() ? name.get<std::string>() : name.dump());
    if (title_) {
        title_->setName("title");
        title_->setX(iconWidth - 5);
        title_->setY(10);
        SponsorArt::takeTaps(*title_, false);
        addChild(title_);
    }
}

void RdrSponsorBase::drawObjectives(const json& stars) {
    if (!background_) {
        return;
    }
    // The index is 1 at the first objective, so a background 350 wide gives columns at 100, 200
    // and 300.
    const double step = background_->width() / 3.5;
    const double y = std::trunc(background_->y() + 20);
    int index = 0;
    for (const char* key : kObjectives) {
        ++index;
        const json objective = stars.is_object() ? stars.value(key, json()) : json();
        const long long etat = integerIn(objective, "etat");
        const long long objectif = integerIn(objective, "objectif");
        const double x = step * index;
        // Equality decides: 3 of 3 draws the star, 2 of 3 draws "2" followed by "/3".
        if (etat == objectif) {
            if (auto star = SponsorArt::clip("clipIcoStarGold")) {
                star->setName(std::string("star_") + key);
                star->setX(x);
                star->setY(y - 10);
                objectives_->addChild(star);
            }
            continue;
        }
        auto progress = SponsorArt::text("clipTxtChiffreDesactive", std::to_string(etat));
        // The target starts where the progress text ends, or at the column itself when there is no
        // progress symbol.
        double after = x;
        if (progress) {
            progress->setName(std::string("etat_") + key);
            progress->setX(x);
            progress->setY(y);
            objectives_->addChild(progress);
            after += SponsorArt::textWidth(*progress);
        }
        std::string goal = "/"; // appended: GCC 12 warns falsely on "/" + a temporary at -O3 (GCC bug 105329)
        goal += std::to_string(objectif);
        if (auto target = SponsorArt::text("clipTxtChiffreActive", goal)) {
            target->setName(std::string("objectif_") + key);
            target->setX(after);
            target->setY(y);
            objectives_->addChild(target);
        }
    }
}

} // namespace app
