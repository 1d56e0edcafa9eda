/*
 * Builds the trophy popup in one of two forms, chosen by the option "type". For "progress" it adds
 * one row per listed trophy that the holder knows; otherwise it shows a single won trophy over a
 * rotating light. The won trophy is drawn at once if the holder has it, or else when the server's
 * answer arrives, and both paths end in renderTrophee. The content is sized from the screen rather
 * than from the popup size passed in.
 */
#include "app/core/dialogs/TropheeDialog.h"

#include "app/controls/HolderTrophees.h"
#include "app/core/PopupDescriptor.h"
#include "app/core/RecordKey.h"
#include "app/core/TxtMgr.h"
#include "app/gui/amis/AmisText.h"
#include "app/gui/common/LabelTxt.h"
#include "app/gui/common/SlotCash.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/trophees/RdrTropheeList.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/containers/UIHGroup.h"
#include "ondrel/containers/UIVGroup.h"
#include "ondrel/core/Application.h"
#include "platform/display/InteractiveObject.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"

namespace app {
namespace {

using json = nlohmann::json;

} // namespace

std::shared_ptr<platform::DisplayObject> TropheeDialog::generateContent(const PopupDescriptor& descriptor,
                                                                        double /*popupWidth*/, double /*popupHeight*/) {
    auto* root = ondrel::Application::instance();
    const auto screen = root ? root->boundsScaled() : std::nullopt;
    // Without an application or its bounds the content is 768 by 512, which leaves the stack 462
    // high between margins of 25.
    const double w = screen ? screen->width : 768;
    const double h = (screen ? screen->height : 1024) / 2;
    auto content = std::make_shared<ondrel::UIGroup>(w, h);
    content->setName("trophee");
    auto stack = std::make_shared<ondrel::UIVGroup>(w, h - 50);
    stack->setName("trophees");
    stack->setHorizontalAlign("center");
    stack->setY(25);

    const json& options = descriptor.options();
    const auto& holder = HolderTrophees::gI();
    std::string title;
    // The is_object test must come first, because json::value throws on anything that is not an
    // object. A missing type compares as null and leads to the won-trophy form.
    if (options.is_object() && options.value("type", json()) == "progress") {
        title = framework::Translator::tr("_PROGRESSION_TROPHEE", "Progression");
        const json entries = options.value("trophees", json::array());
        int index = 0;
        for (const auto& entry : entries.is_array() ? entries : json::array()) {
            // The index also counts entries that are skipped below, so it remains the position in
            // the option's list: if entry 1 is not held, the rows are trophee0 and trophee2.
            const int i = index++;
            auto held = entry.is_object() ? holder->getTropheeByID(entry.value("id", json())) : nullptr;
            if (!held) {
                continue;
            }
            // The progress values go into a copy, so the holder's own record does not pick up
            // fields meant for this popup.
            auto copy = std::make_shared<json>(*held);
            (*copy)["value"] = entry.value("value", json());
            (*copy)["old_value"] = entry.value("old_value", json());
            (*copy)["index"] = i;
            auto row = std::make_shared<RdrTropheeList>(w - kRowMargin, kRowHeight);
            row->setName("trophee" + std::to_string(i));
            row->setData(copy);
            stack->addChild(row);
        }
        content->addChild(stack);
    } else {
        title = framework::Translator::tr("_BRAVO_TROPHEE", "Bravo !");
        if (auto light = WidgetArt::clip("clipCoffreLumiere")) {
            light->setMouseEnabled(false);
            light->setMouseChildren(false);
            light->setWidth(w);
            light->setHeight(w);
            light->setX(-(w - 60) / 2);
            light->setY(-w / 2);
            // Rotation turns a sprite about its own origin, so the light is shifted up and left
            // inside a pivot and the pivot is turned. For 768 by 512 the pivot stands at 384, 186
            // and the light at -354, -384 within it.
            auto pivot = std::make_shared<platform::Sprite>();
            pivot->setName("pivotLumiere");
            pivot->setMouseEnabled(false);
            pivot->setMouseChildren(false);
            pivot->setX(w / 2);
            pivot->setY(h / 2 - 70);
            pivot->addChild(light);
            // The pivot owns this listener, so a strong pointer here would be a cycle that keeps
            // the pivot alive after the popup is gone.
            std::weak_ptr<platform::Sprite> turning = pivot;
            pivot->addEventListener(platform::Event::ENTER_FRAME,
                                    platform::Listener::function([turning](platform::Event&) {
                                        if (auto shown = turning.lock()) {
                                            shown->setRotation(shown->rotation() + 1);
                                        }
                                    }));
            content->addChild(pivot);
        }
        // Added after the light so that the trophy is drawn above it. The stack may still be empty
        // now and be filled by a later answer.
        content->addChild(stack);
        // Anything but an object is read as null at both levels, and a null id sends no request to
        // the server.
        const json data = options.is_object() ? options.value("data", json()) : json();
        const json id = data.is_object() ? data.value("id", json()) : json();
        if (auto held = holder->getTropheeByID(id)) {
            renderTrophee(held, stack);
        } else if (!id.is_null()) {
            // A popup closed before the answer comes hears nothing of it: the stack is its owner, and a stack off
            // the stage belongs to no open popup.
            std::weak_ptr<ondrel::UIVGroup> target = stack;
            holder->getTropheeByIDFromServer(
                id,
                [target](const HolderTrophees::Record& trophee) {
                    auto shown = target.lock();
                    if (shown && shown->stage() != nullptr && trophee) {
                        renderTrophee(trophee, shown);
                    }
                },
                std::weak_ptr<const void>(stack));
        }
    }
    // Added last, the title lies above the light and the stack, across the full width at the top.
    auto label = std::make_shared<LabelTxt>(title, w, 80);
    label->setName("titre");
    content->addChild(label);
    return content;
}

// Static, so that the server's answer can call it without keeping the dialog alive. It writes the
// owned mark into the record itself, not into a copy, so everyone sharing that pointer sees it.
void TropheeDialog::renderTrophee(const std::shared_ptr<json>& trophee,
                                  const std::shared_ptr<ondrel::UIVGroup>& stack) {
    // A key can be written into an object, but the same write on an array, a string or a number
    // would throw.
    if (!trophee || !trophee->is_object()) {
        return;
    }
    (*trophee)["possede"] = 1;
    // The block takes its width from the stack, so an answer that comes later is laid out like a
    // trophy shown at once.
    const double w = stack->width();
    auto block = std::make_shared<ondrel::UIVGroup>(w);
    block->setName("tropheeGagne");
    block->setHorizontalAlign("center");
    auto name = std::make_shared<LabelTxt>(TxtMgr::getText(trophee->value("id_nom", json())), w, 50);
    name->setName("nom");
    block->addChild(name);
    auto picture =
        std::make_shared<UiBitmapDatas>(UiBitmapDatas::TYPE_TROPHEE, RecordKey::intField(*trophee, "id", 0),
                                        RecordKey::intField(*trophee, "version", 0), nullptr, kPicture, kPicture);
    picture->setName("image");
    block->addChild(picture);
    auto description = std::make_shared<LabelTxt>(TxtMgr::getText(trophee->value("id_description", json())), w, 100);
    description->setName("description");
    block->addChild(description);
    auto rewards = std::make_shared<ondrel::UIHGroup>();
    rewards->setName("recompenses");
    rewards->setVerticalAlign("middle");
    RdrTropheeList::addRewards(trophee->value("rewards", json()), *rewards, kXpWidth);
    block->addChild(rewards);
    stack->addChild(block);
}

} // namespace app
