#pragma once

// A headless app shell for the common widgets, popups and maintenance: a fake clock at 10 frames a second, the
// toolkit root with the six layers on the stage, the art catalogue and the embedded sounds registered, and
// (loadSounds) the game's sound manager on the null audio output.

#include "app/EmbedSound.h"
#include "app/assets/ArtLibrary.h"
#include "app/assets/Assets.h"
#include "app/assets/AssetsInterfaceDozuzeZO.h"
#include "app/core/GameSymbols.h"
#include "app/core/PopMessageMgr.h"
#include "app/tools/FileLoaderLite.h"
#include "app/tools/Maintenance.h"
#include "app/tools/sound/SoundMgrEvent.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "app/tools/sound/WSoundGetTimer.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/core/Application.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/display/Stage.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/tween/Tween.h"
#include "platform/window/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace apptest {

inline const std::vector<std::string>& shellLayers() {
    static const std::vector<std::string> names = {"background", "content", "content-overlay",
                                                   "foreground", "popup",   "overlay"};
    return names;
}

template <class Base> class ShellOver : public Base {
protected:
    static std::shared_ptr<app::ArtLibrary> library() {
        static auto shared = std::make_shared<app::ArtLibrary>(app::ArtLibrary::defaultFolder());
        return shared;
    }

    void SetUp() override {
        Base::SetUp();
        app::Assets::resetForTesting();
        app::Assets::registerAssets(std::make_shared<app::AssetsInterfaceDozuzeZO>(library()));
        app::Assets::registerAssets(std::make_shared<app::EmbedSound>());
        app::FileLoaderLite::resetForTesting();
        framework::Translator::resetForTesting();
        app::GameSymbols::registerDozuzeZOAirSymbols();
        // As the application object does: the first lines of the fonts sit lower by their ratios.
        app::GameSymbols::registerFontRatios();
        app::PopMessageMgr::resetForTesting();
        app::Maintenance::resetForTesting();
        platform::RuntimeOptions options;
        options.headless = true;
        options.frameRate = 10;
        options.clock = clock;
        runtime = std::make_unique<platform::Runtime>(options);
        root = std::make_shared<ondrel::Application>(shellLayers(), 132, 264, 768, 1024);
        runtime->stage().addChild(root);
        frames(1);
    }

    void TearDown() override {
        platform::Tween::killAll();
        app::PopMessageMgr::resetForTesting();
        app::Maintenance::resetForTesting();
        sounds.reset();
        runtime->stage().removeChildren();
        root.reset();
        runtime.reset();
        ondrel::UISymbolicText::resetForTesting();
        framework::Translator::resetForTesting();
        app::FileLoaderLite::resetForTesting();
        app::Assets::resetForTesting();
        Base::TearDown();
    }

    // What start-up does once the player is in: the description, then the file set "main".
    void loadSounds() {
        sounds = std::make_shared<app::SoundMgrGetTimer>();
        bool complete = false;
        sounds->addEventListener(app::SoundMgrEvent::COMPLETE, [&complete](platform::Event&) { complete = true; });
        sounds->init([this] { sounds->addSoundFiles({"main"}); });
        frames(3);
        ASSERT_TRUE(complete);
    }
    // Channels the sound has open now (plays overlap, and the null output ends them on the clock).
    int playing(const std::string& id) const {
        auto sound = sounds ? sounds->getSoundById(id) : nullptr;
        return sound ? sound->getNbChannels() : -1;
    }

    // Puts the widget on a layer and lets it be laid out and drawn.
    template <class T> std::shared_ptr<T> onLayer(std::shared_ptr<T> widget, const char* layer = "content") {
        ondrel::LayerManager::addToLayer(widget, layer);
        frames(2);
        return widget;
    }

    platform::Stage& stage() { return runtime->stage(); }
    platform::Loop& loop() { return runtime->loop(); }
    void frames(int n) { runtime->loop().advanceFrames(n); }
    void advanceMs(double ms) { runtime->loop().advance(ms); }
    // A tap: press and release at a stage point.
    void tap(double x, double y) {
        stage().pointerMove(x, y);
        stage().pointerDown(x, y);
        stage().pointerUp(x, y);
    }
    // A tap on the middle of an object on the stage.
    void tapOn(const platform::DisplayObject& object) {
        platform::Rectangle r = object.getBounds(&stage());
        tap(r.x + r.width / 2, r.y + r.height / 2);
    }
    // The object as the stage shows it (placements are worked out at the drawing).
    static platform::Rectangle onStage(const platform::DisplayObject& object) {
        return object.getBounds(object.stage());
    }

    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::unique_ptr<platform::Runtime> runtime;
    std::shared_ptr<ondrel::Application> root;
    std::shared_ptr<app::SoundMgrGetTimer> sounds;
};

using Shell = ShellOver<::testing::Test>;

} // namespace apptest
