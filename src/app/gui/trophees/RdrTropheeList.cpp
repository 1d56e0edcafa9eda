/*
 * Draws one trophy record as a list row and animates it when the record reports fresh progress.
 * The constructor builds the fixed parts, some taken from shared art clips that may lack them, so
 * later code tests those pointers before use. Each new record enters through onDataChange, which
 * sets the pictures, mask, gauge and texts and may start a tween; the tween steps through
 * setAnimatedValue, which writes back into the record. A press arms a short delayed call that
 * opens the tooltip on the popup layer, and a release on the stage closes it. onDestroy ends the
 * tweens, delayed calls and stage listener.
 */
#include "app/gui/trophees/RdrTropheeList.h"

#include "app/core/RecordKey.h"
#include "app/core/TxtMgr.h"
#include "app/defines/LayerDef.h"
#include "app/gui/amis/AmisText.h"
#include "app/gui/common/LabelTxt.h"
#include "app/gui/common/SlotCash.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/common/WidgetArt.h"
#include "framework/events/ListenerMgr.h"
#include "framework/filters/ColorMatrixFilterUtils.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/containers/UIVGroup.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/filters/ColorMatrixFilter.h"
#include "platform/filters/GlowFilter.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/text/TextField.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

using json = nlohmann::json;

// Reads a number that may arrive as a JSON number or as text: 12 and "12" both give 12. A missing
// name, a non-object record, a boolean, a null or text that does not start with a number gives the
// fallback, so callers need no checks of their own.
double numberOf(const json& record, const char* name, double fallback = 0) {
    if (!record.is_object()) {
        return fallback;
    }
    auto it = record.find(name);
    if (it == record.end()) {
        return fallback;
    }
    if (it->is_number()) {
        return it->get<double>();
    }
    if (it->is_string()) {
        try {
            // std::stod throws on text without a leading number and on values out of range; both
            // end in the fallback.
            return std::stod(it->get<std::string>());
        } catch (const std::exception&) {
            return fallback;
        }
    }
    return fallback;
}

// Cuts the fraction off rather than rounding, so 12.9 reads "12" and a tween in progress never
// shows a number it has not reached yet.
std::string wholeText(double value) {
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

// Percent of the target; a target of 0 counts as no progress at all.
int percentOf(double progress, double target) {
    // Written as a negated comparison so that a NaN target is caught as well as zero and negative
    // ones, before the division.
    if (!(target > 0)) {
        return 0;
    }
    // Truncated, so 100 appears only when the target is really met: 199 of 200 gives 99. Progress
    // past the target gives more than 100, which showGauge clamps.
    return static_cast<int>(std::trunc(progress * 100 / target));
}

// Takes a named child out of its art clip, kept where the clip placed it.
std::shared_ptr<platform::DisplayObject> takeChild(const std::shared_ptr<platform::MovieClip>& clip,
                                                   const std::string& name) {
    auto child = clip ? clip->getChildByName(name) : nullptr;
    // The child leaves its old parent here, and the returned pointer then keeps it alive until the
    // row adds it. A null clip or an unknown name gives null.
    if (child && child->parent()) {
        child->parent()->removeChild(child.get());
    }
    return child;
}

// The art's texts may be plain text fields or toolkit labels, and each keeps its font size in a
// different place. The size stops at 1, and a field whose format has no size keeps it unset.
void shrinkFont(const std::shared_ptr<platform::DisplayObject>& text, double by) {
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(text)) {
        auto format = field->defaultTextFormat();
        if (format.size) {
            format.size = std::max(1.0, *format.size - by);
        }
        field->setDefaultTextFormat(format);
    } else if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(text)) {
        label->setFontSize(std::max(1.0, static_cast<double>(label->fontSize()) - by));
    }
}

void writeText(const std::shared_ptr<platform::DisplayObject>& text, const std::string& value) {
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(text)) {
        field->setText(value);
    } else if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(text)) {
        label->setText(value);
    }
}

// The counterpart of writeText: anything that is neither kind of text, null included, reads as an
// empty string.
std::string readText(const std::shared_ptr<platform::DisplayObject>& text) {
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(text)) {
        return field->text();
    }
    if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(text)) {
        return label->text().value_or("");
    }
    return {};
}

} // namespace

RdrTropheeList::RdrTropheeList(double width, double height) : ondrel::UIRenderer(width, height) {
    // The tween in onDataChange names its property as a string, so the class has to be registered
    // before a row can animate.
    registerClass(platform::ClassRegistry::instance());
    setMouseEnabled(true);
    // With the children out of mouse handling, a press on a picture or text counts as a press on
    // the row itself.
    setMouseChildren(false);

    auto background = std::make_shared<platform::Shape>();
    background->graphics().lineStyle(2, 0x000000);
    background->graphics().beginFill(0xFFFFFF, 0.5);
    background->graphics().drawRoundRect(0, 0, width, height, 40);
    background->graphics().endFill();
    addChild(background);

    // The picture is a square a little smaller than the row and centred in its height: a row 100
    // high gets a side of 95 placed at y 2.5. The grey copy is added first so that the coloured
    // one covers it.
    const double side = height - 5;
    grey_ = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_TROPHEE, 0, 0, nullptr, side, side);
    grey_->setName("imageGrise");
    grey_->setFilters({framework::ColorMatrixFilterUtils::grayscaleFilter(0.7)});
    grey_->setAlpha(0.3);
    grey_->setY((height - side) / 2);
    addChild(grey_);
    colour_ = std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_TROPHEE, 0, 0, nullptr, side, side);
    colour_->setName("imageCouleur");
    colour_->setY((height - side) / 2);
    addChild(colour_);
    mask_ = std::make_shared<platform::Shape>();
    mask_->setName("masque");
    addChild(mask_);

    // The energy gauge of the player panel's art, stretched, with its text above it.
    auto panel = WidgetArt::clip("clipInfosJoueur");
    auto energy =
        std::dynamic_pointer_cast<platform::MovieClip>(panel ? panel->getChildByName("energie_infos") : nullptr);
    // Both parts are taken out of the panel clip and become children of the row, so they are
    // placed in the row's own coordinates below.
    gauge_ = takeChild(energy, "barre_anim");
    txtXp_ = takeChild(energy, "txt_xp");
    const double textX = side + 15;
    if (gauge_) {
        // The stretch comes before the position because the width read next must be the stretched
        // one.
        gauge_->setScaleX(gauge_->scaleX() * kGaugeStretch);
        // The gauge keeps 20 from the right edge but never starts left of the text column. In a
        // row 600 by 100 the column starts at 110: a gauge 300 wide goes to x 280, while one 500
        // wide would go to 80 and is held at 110.
        gauge_->setX(std::max(textX, width - gauge_->width() - 20));
        gauge_->setY(height - gauge_->height() - 15);
        if (auto* container = gauge_->asContainer()) {
            jauge_ = std::dynamic_pointer_cast<platform::MovieClip>(container->getChildByName("jauge"));
        }
        addChild(gauge_);
    }
    if (txtXp_) {
        shrinkFont(txtXp_, 10);
        if (auto field = std::dynamic_pointer_cast<platform::TextField>(txtXp_)) {
            auto format = field->defaultTextFormat();
            format.align = platform::TextFormatAlign::Right;
            field->setDefaultTextFormat(format);
        }
        // The text's right edge lines up with the gauge's and its bottom rests on the gauge's top.
        // Without a gauge, the row's right and bottom margins stand in for those edges.
        const double right = gauge_ ? gauge_->x() + gauge_->width() : width - 20;
        txtXp_->setX(right - txtXp_->width());
        txtXp_->setY((gauge_ ? gauge_->y() : height - 15) - txtXp_->height());
        addChild(txtXp_);
    }
    name_ = WidgetArt::clip("clipTxtWinCombat");
    if (name_) {
        if (auto field = std::dynamic_pointer_cast<platform::TextField>(name_->getChildByName("txt"))) {
            auto format = field->defaultTextFormat();
            format.align = platform::TextFormatAlign::Left;
            field->setDefaultTextFormat(format);
            field->setWidth(std::max(10.0, width - textX - 20));
        } else if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(name_->getChildByName("txt"))) {
            // The art's texts come as toolkit labels: left-aligned in the room right of the image, above the gauge.
            label->setAlignment("left");
            label->setWidth(std::max(10.0, width - textX - 20));
            // The font may take at most three tenths of the row's height, rounded down: 28 for a
            // row 95 high. A label that is already smaller keeps its size.
            label->setFontSize(std::min<double>(label->fontSize(), std::floor(height * 0.3)));
        }
        name_->setX(textX);
        name_->setY(10);
        addChild(name_);
    }

    // NOTE: the row's own listener goes straight on it: the listener registry takes only objects a shared pointer
    // already owns, which a row being made is not.
    addEventListener(platform::MouseEvent::MOUSE_DOWN, this, &RdrTropheeList::onPress);
}

RdrTropheeList::~RdrTropheeList() = default;

void RdrTropheeList::registerClass(platform::ClassRegistry& registry) {
    // Each row's constructor calls this, so every call after the first returns here.
    if (registry.find("app.gui.trophees::RdrTropheeList") != nullptr) {
        return;
    }
    ondrel::UIRenderer::registerClass(registry);
    // The property name must stay the same as the one given to the tween in onDataChange.
    registry.define<RdrTropheeList, ondrel::UIRenderer>("app.gui.trophees::RdrTropheeList")
        .property(
            "animatedValue", [](const RdrTropheeList& row) { return row.animatedValue(); },
            [](RdrTropheeList& row, double value) { row.setAnimatedValue(value); });
}

// Built from the row's current name. The name must not change between the first press, which
// registers the stage listener under this group, and onDestroy, which removes the group.
std::string RdrTropheeList::listenerGroup() const {
    return "tooltip_trophee_" + name();
}

int RdrTropheeList::gaugeFrame() const {
    return jauge_ ? jauge_->currentFrame() : 0;
}

std::string RdrTropheeList::progressText() const {
    return readText(txtXp_);
}

std::string RdrTropheeList::nameText() const {
    return name_ ? readText(name_->getChildByName("txt")) : std::string();
}

// The tooltip object is kept after closing for the next hold, so having a parent, not merely
// existing, is what makes it open.
bool RdrTropheeList::tooltipOpen() const {
    return tooltip_ && tooltip_->parent() != nullptr;
}

double RdrTropheeList::animatedValue() const {
    return data() ? numberOf(*data(), "old_value") : 0;
}

// Called for each step of the tween. The value is stored in the record itself, so showing that
// record again continues from the progress reached instead of replaying from the start. Storing it
// also adds "old_value" to a record that lacked it, which makes onDataChange treat it as a
// progress event from then on.
void RdrTropheeList::setAnimatedValue(double value) {
    if (!data() || !data()->is_object()) {
        return;
    }
    (*data())["old_value"] = value;
    const double target = numberOf(*data(), "target");
    writeText(txtXp_, wholeText(value) + " / " + wholeText(target));
    showGauge(value, target);
}

void RdrTropheeList::showGauge(double progress, double target) {
    if (jauge_) {
        // Frames count from 1, so 0 percent shows frame 1. With 100 frames, 35 percent shows frame
        // 35 and 150 percent stays on frame 100.
        jauge_->gotoAndStop(std::clamp(percentOf(progress, target), 1, jauge_->totalFrames()));
    }
}

void RdrTropheeList::showMask(double progress, double target) {
    auto& g = mask_->graphics();
    g.clear();
    // The visible part grows from the bottom up: 3 of 4 in a row 100 high gives a rectangle 75
    // high starting at y 25. A target of 0 gives an empty one, leaving only the grey picture.
    const double share = target > 0 ? std::clamp(progress / target, 0.0, 1.0) : 0.0;
    const double h = height() * share;
    g.beginFill(0x000000);
    g.drawRect(0, height() - h, width(), h);
    g.endFill();
}

void RdrTropheeList::onDataChange() {
    const auto& record = data();
    // A null, non-object or empty record leaves the row as it was.
    if (!record || !record->is_object() || record->empty()) {
        return;
    }
    // A tween started for the previous record would otherwise go on writing its values into this
    // one.
    platform::Tween::killTweensOf(*this);
    const auto id = static_cast<std::int32_t>(numberOf(*record, "id"));
    const auto version = static_cast<std::int32_t>(numberOf(*record, "version"));
    grey_->change(id, version);
    colour_->change(id, version);

    // The stand-in sends a boolean; older records a number.
    const bool owned = RecordKey::isSet(record->value("possede", json()));
    // The key's presence alone decides, so an "old_value" of 0 still counts as a progress event.
    const bool event = record->contains("old_value");
    const double target = numberOf(*record, "target");
    const double progression = numberOf(*record, "progression");
    grey_->setVisible(!owned);
    // An owned trophy shows its coloured picture whole. The mask is a child of the row like the
    // pictures, so it is hidden while it masks nothing.
    if (owned) {
        colour_->setMask(nullptr);
        mask_->setVisible(false);
    } else {
        // In a progress event the picture is filled to the final value at once; only the gauge and
        // its text move.
        showMask(event ? numberOf(*record, "value") : progression, target);
        mask_->setVisible(true);
        colour_->setMask(mask_);
    }

    if (event) {
        const double from = numberOf(*record, "old_value");
        const double to = numberOf(*record, "value");
        showGauge(from, target);
        writeText(txtXp_, wholeText(from) + " / " + wholeText(target));
        // The animation runs only if the gauge would move by a whole percent. From 100 to 104 of
        // 1000 both ends are 10 percent, so the text alone jumps to the new value.
        if (percentOf(to, target) != percentOf(from, target)) {
            // Rows start one after the other, half a second apart: index 0 waits 1 second, index 3
            // waits 2.5.
            const double delay = (numberOf(*record, "index") + 2) / 2;
            platform::Tween::to(*this, kAnimSeconds, {.properties = {{"animatedValue", to}}, .delay = delay});
        } else {
            writeText(txtXp_, wholeText(to) + " / " + wholeText(target));
        }
    } else if (owned) {
        writeText(txtXp_, framework::Translator::tr("_COMPLETED", "Completed"));
        if (jauge_) {
            jauge_->gotoAndStop(std::min(100, jauge_->totalFrames()));
        }
    } else if (target > 1) {
        writeText(txtXp_, wholeText(progression) + " / " + wholeText(target));
        showGauge(progression, target);
    } else {
        writeText(txtXp_, framework::Translator::tr("_UNCOMPLETED", "Uncompleted"));
        showGauge(progression, target);
    }
    if (name_) {
        AmisText::set(name_.get(), "txt", TxtMgr::getText(record->value("id_nom", json())));
        // A long name gets smaller rather than run past the row.
        if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(name_->getChildByName("txt"))) {
            WidgetArt::fitLabelFont(*label, width() - name_->x() - 20);
        }
    }
    // The tooltip is filled when first made and afterwards only here; without this it would keep
    // describing the previous record.
    if (tooltip_) {
        fillTooltip();
    }
}

void RdrTropheeList::fillTooltip() {
    tooltipContent_->removeChildren();
    const json& record = data() ? *data() : json();
    const double w = width();
    auto description = std::make_shared<LabelTxt>(TxtMgr::getText(record.value("id_description", json())),
                                                  w - kTooltipRewardsWidth, kTooltipHeight, true, "gris");
    description->setName("description");
    tooltipContent_->addChild(description);
    // Missing rewards become a null value, for which addRewards adds nothing.
    const json rewards = record.is_object() ? record.value("rewards", json()) : json();
    auto column = std::make_shared<ondrel::UIVGroup>(kTooltipRewardsWidth, kTooltipHeight);
    column->setName("recompenses");
    column->setHorizontalAlign("center");
    column->setVerticalAlign("middle");
    column->setX(w - kTooltipRewardsWidth);
    addRewards(rewards, *column);
    tooltipContent_->addChild(column);
}

void RdrTropheeList::addRewards(const json& rewards, platform::DisplayObjectContainer& into, double maxXpWidth) {
    // An amount that is absent, zero or negative gets no badge.
    if (const double cash = numberOf(rewards, "cash"); cash > 0) {
        auto badge = std::make_shared<SlotCash>(static_cast<std::int64_t>(cash), false);
        badge->setName("cash");
        into.addChild(badge);
    }
    if (const double xp = numberOf(rewards, "xp"); xp > 0) {
        if (auto gold = WidgetArt::clip("clipTxtScoreGold")) {
            gold->setName("xp");
            AmisText::set(gold.get(), "txt", wholeText(xp) + " XP");
            // Both axes take the same scale to keep the proportions: a badge 200 wide with a limit
            // of 150 is scaled to 0.75. The default limit is infinite, so it never shrinks
            // anything.
            if (gold->width() > maxXpWidth) {
                const double scale = maxXpWidth / gold->width();
                gold->setScaleX(scale);
                gold->setScaleY(scale);
            }
            into.addChild(gold);
        }
    }
}

void RdrTropheeList::onPress(platform::Event& /*event*/) {
    auto* stage = this->stage();
    if (!stage) {
        return;
    }
    pressed_ = true;
    pressX_ = stage->mouseX();
    pressY_ = stage->mouseY();
    // One stage listener serves all later presses. It sits on the stage because the pointer may
    // leave the row before it is released.
    if (!listeningRelease_) {
        listeningRelease_ = true;
        std::weak_ptr<bool> alive = alive_;
        framework::ListenerMgr::addListener(stage, platform::MouseEvent::MOUSE_UP,
                                            platform::Listener(platform::ListenerKey::of(this, 1),
                                                               [this, alive](platform::Event& event) {
                                                                   if (alive.lock()) {
                                                                       onRelease(event);
                                                                   }
                                                               }),
                                            listenerGroup());
    }
    platform::Tween::delayedCall(*this, kHoldSeconds, [this] {
        auto* held = this->stage();
        // The press must still be down and the pointer exactly where it started. A drag from y 50
        // to y 53 within the delay opens nothing, so scrolling the list does not bring tooltips
        // up.
        if (!pressed_ || !held || held->mouseX() != pressX_ || held->mouseY() != pressY_) {
            return;
        }
        // The box is made on the first successful hold and reused afterwards; its content is
        // replaced by fillTooltip.
        if (!tooltip_) {
            auto box = std::make_shared<ondrel::UIGroup>(width(), kTooltipHeight);
            box->setName("tooltipTrophee");
            auto frame = std::make_shared<platform::Shape>();
            frame->graphics().lineStyle(1, 0x000000);
            frame->graphics().beginFill(0xFFFFFF);
            frame->graphics().drawRect(0, 0, width(), kTooltipHeight);
            frame->graphics().endFill();
            box->addChild(frame);
            tooltipContent_ = std::make_shared<ondrel::UIGroup>(width(), kTooltipHeight);
            box->addChild(tooltipContent_);
            box->setMouseEnabled(false);
            box->setMouseChildren(false);
            tooltip_ = box;
            fillTooltip();
        }
        // The box is centred across the stage and sits right above the row, but not past the top:
        // a row at y 500 puts it at 300, one at y 150 puts it at 0. It lives on the popup layer,
        // outside the row, so removing the row does not take it away.
        const platform::Point at = localToGlobal({0, 0});
        const double stageWidth = held->stageWidth();
        tooltip_->setX((stageWidth - width()) / 2);
        tooltip_->setY(std::max(0.0, at.y - kTooltipHeight));
        ondrel::LayerManager::addToLayer(tooltip_, LayerDef::LAYER_POPUP);
        setFilters({std::make_shared<platform::GlowFilter>(0xFFFFFF, 1, 12, 12, 3)});
    });
}

void RdrTropheeList::onRelease(platform::Event& /*event*/) {
    // Cleared so that a delayed call still waiting after a short tap finds no press and opens
    // nothing.
    pressed_ = false;
    closeTooltip();
}

void RdrTropheeList::closeTooltip() {
    if (tooltip_ && tooltip_->parent()) {
        tooltip_->parent()->removeChild(tooltip_.get());
    }
    // This drops every filter on the row, which takes off the glow set when the tooltip opened.
    setFilters({});
}

// The tooltip and the release listener live outside the row and the delayed call captures it, so
// all of them must go before the base class tears the row down.
void RdrTropheeList::onDestroy() {
    *alive_ = false;
    pressed_ = false;
    closeTooltip();
    platform::Tween::killTweensOf(*this);
    platform::Tween::killDelayedCallsTo(*this);
    framework::ListenerMgr::destroyGroup(listenerGroup());
    ondrel::UIRenderer::onDestroy();
}

} // namespace app
