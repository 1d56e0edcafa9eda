/*
 * Builds the headless environment the card tests run in: a runtime on a fake clock, a renderer,
 * the art library and small tables of texts and abilities. Setup and teardown mirror each other,
 * since the pool, texts, bitmaps and abilities are static state that would otherwise carry over
 * into the next test. The helpers make card records, put cards on the stage, move time forward and
 * read clips, texts and colours back by path.
 */
#pragma once

#include "app/AssetsFixture.h"
#include "app/assets/AssetsServerDozuzeZOMobile.h"
#include "app/core/AggregatsMgr.h"
#include "app/core/ClipPoolMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TxtMgr.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/core/Application.h"
#include "ondrel/core/OndrelClasses.h"
#include "ondrel/core/UIElementRenderer.h"
#include "ondrel/skins/base/BaseSkin.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/tween/Tween.h"
#include "platform/window/Runtime.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace apptest {

// The card art over the committed catalogue, on a headless runtime whose fake clock drives the tweens.
class CardFixture : public AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        ondrel::registerOndrelClasses();
        app::ClipPoolMgr::resetForTesting();
        platform::RuntimeOptions options;
        options.headless = true;
        options.width = 768;
        options.height = 1024;
        // Time moves when a test advances the loop, not with the real clock, so a tween can be
        // stopped partway and results do not depend on the machine's speed.
        options.clock = std::make_shared<platform::FakeClock>();
        runtime = std::make_unique<platform::Runtime>(options);
        // The renderer is built on the stage, so the runtime has to exist first.
        renderer =
            std::make_unique<ondrel::UIElementRenderer>(runtime->stagePtr(), std::make_shared<ondrel::BaseSkin>());
        app::AssetsServerDozuzeZOMobile embedded(library());
        app::UiBitmapDatas::setEmebedServerFiles(embedded.embedFiles(), embedded.embedFilesHD());
        // An ability's texts sit at a name id and the number after it: 20 names "Strike [VALUE]"
        // and 21 describes it. The ability's valeur is shown in place of [VALUE].
        app::TxtMgr::setText({{"10", "Ortolan"},
                              {"20", "Strike [VALUE]"},
                              {"21", "Deals [VALUE] damage"},
                              {"30", "Guard"},
                              {"31", "Blocks"},
                              {"40", "Poison"},
                              {"41", "Loses [VALUE]"}});
        app::AggregatsMgr::setCapas(nlohmann::json::array(
            {{{"id", 5}, {"version", 1}, {"id_nom", 40}, {"id_description", 41}, {"force_color", 2}},
             {{"id", 7}, {"version", 1}, {"id_nom", 30}, {"id_description", 31}, {"force_color", 0}}}));
    }
    void TearDown() override {
        // Tweens are stopped and the stage is emptied while the runtime still exists; the root and
        // the renderer, which use its stage, go before it. The static tables are cleared after
        // that.
        platform::Tween::killAll();
        runtime->stage().removeChildren();
        root.reset();
        renderer.reset();
        runtime.reset();
        app::UiBitmapDatas::resetForTesting();
        ondrel::UISymbolicText::resetForTesting();
        app::ClipPoolMgr::resetForTesting();
        app::TxtMgr::setText(nlohmann::json::object());
        app::AggregatsMgr::setCapas(nlohmann::json::array());
        AssetsFixture::TearDown();
    }

    // The description id is derived as nameId + 1, so ability(30, {1}) points at texts 30 and 31.
    static nlohmann::json ability(int nameId, std::vector<int> dice, int valeur = 2) {
        return {{"activation", dice},
                {"valeur", valeur},
                {"script_effet", {{"id_nom", nameId}, {"id_description", nameId + 1}}}};
    }
    // A catalogue record of two abilities.
    static std::shared_ptr<nlohmann::json> record(nlohmann::json extra = nlohmann::json::object()) {
        auto card = std::make_shared<nlohmann::json>(
            nlohmann::json{{"id", 3},
                           {"id_nom", 10},
                           {"force", 5},
                           {"niveau", 1},
                           {"gloire", 2},
                           {"version", 1},
                           {"capacites", nlohmann::json::array({ability(20, {4, 0, 2}), ability(30, {1})})}});
        // The merge is shallow: an extra "niveau" replaces one field, while an extra "capacites"
        // would replace the whole array of abilities.
        card->update(extra);
        return card;
    }
    // Returns the same pointer with its own type, so a test can build and stage a card in one
    // expression.
    template <class Card> std::shared_ptr<Card> shown(std::shared_ptr<Card> card) {
        runtime->stage().addChild(card);
        return card;
    }
    void advance(double ms) { runtime->loop().advance(ms); }
    // The toolkit root with the layers "content" and "popup" (where the card preview opens), in place of the
    // fixture's renderer.
    void useToolkitRoot() {
        renderer.reset(); // the toolkit root makes its own
        root = std::make_shared<ondrel::Application>(std::vector<std::string>{"content", "popup"}, 132, 264, 768, 1024);
        runtime->stage().addChild(root);
    }

    static std::shared_ptr<platform::MovieClip> clip(const std::shared_ptr<platform::DisplayObject>& root,
                                                     std::string_view path) {
        // Gives null when the object at the path is not a MovieClip.
        return std::dynamic_pointer_cast<platform::MovieClip>(at(root, path));
    }
    static std::string textAt(const std::shared_ptr<platform::DisplayObject>& root, std::string_view path) {
        return app::CardBaseMc::fieldText(at(root, path).get());
    }
    static std::uint32_t colourAt(const std::shared_ptr<platform::DisplayObject>& root, std::string_view path) {
        return app::CardBaseMc::fieldColor(at(root, path).get());
    }

    std::unique_ptr<platform::Runtime> runtime;
    std::unique_ptr<ondrel::UIElementRenderer> renderer;
    std::shared_ptr<ondrel::Application> root;
};

} // namespace apptest
