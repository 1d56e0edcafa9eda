/*
 * Puts an empty duel screen on the headless stage and records the sounds that GameSound reports,
 * so that tests can check what was heard. SetUp and TearDown reset the shared animation manager on
 * both sides of a test, so nothing carries over to the next one.
 */
#pragma once

#include "app/gui/cards/CardFixture.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/game/GameAnimMcMgr.h"
#include "app/gui/game/GameSound.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/containers/UIGroup.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/time/FakeClock.h"

#include <algorithm>
#include <string>
#include <vector>

namespace apptest {

// The duel's widgets over the committed art on the headless runtime; what they play is heard through GameSound.
class GameFixture : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        app::CardGame::registerClass(platform::ClassRegistry::instance());
        app::GameAnimMcMgr::resetForTesting();
        screen = std::make_shared<ondrel::UIGroup>(768, 1024);
        runtime->stage().addChild(screen);
        // A start with loops above 0 is kept as id, "x" and the number, so "a" with 2 loops
        // becomes "ax2" and count("a") does not include it.
        app::GameSound::setObserver([this](const std::string& id, int loops, bool stop) {
            (stop ? stopped : played).push_back(loops > 0 ? id + "x" + std::to_string(loops) : id);
        });
    }
    void TearDown() override {
        // The observer captures this, so it is removed before the fixture goes away.
        app::GameSound::setObserver(nullptr);
        framework::ListenerMgr::destroyGroup("gameinterface");
        app::GameAnimMcMgr::resetForTesting();
        CardFixture::TearDown();
    }

    int count(const std::string& sound) const {
        return static_cast<int>(std::count(played.begin(), played.end(), sound));
    }
    platform::FakeClock& clock() { return *runtime->loop().fakeClock(); }

    // The duel screen's group, on the stage.
    std::shared_ptr<ondrel::UIGroup> screen;
    std::vector<std::string> played;
    std::vector<std::string> stopped;
};

} // namespace apptest
