#include "app/core/dialogs/CarteDebloqueeDialog.h"
#include "app/core/dialogs/LevelUpDialog.h"

#include "app/WholeAppFixture.h"
#include "app/controls/HolderCards.h"
#include "app/gui/cards/CardPreview.h"
#include "ondrel/containers/Layer.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

using nlohmann::json;

std::string textOf(const std::shared_ptr<platform::DisplayObject>& shown) {
    if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(shown)) {
        return label->text().value_or("");
    }
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(shown)) {
        return field->text();
    }
    return "<none>";
}

// The dialogs as the popup manager shows them in the running app.
class EventDialogs : public WholeApp {
protected:
    void showLevelUp(const json& options) {
        json withBg = options;
        withBg["no_bg"] = true;
        app::PopMessageMgr::gI()->showCustomMessage("levelup", "", {}, {{"Continuer", {}}}, withBg);
    }
    // The object of that name on the layer "popup".
    static std::shared_ptr<platform::DisplayObject> onPopupLayer(const std::string& name) {
        for (const auto& layer : ondrel::LayerManager::getLayers()) {
            if (layer->name() == "popup") {
                return descendant(layer, name);
            }
        }
        return nullptr;
    }
    std::shared_ptr<app::CardPreview> openPreview() const {
        for (const auto& layer : ondrel::LayerManager::getLayers()) {
            for (int i = 0; layer->name() == "popup" && i < layer->numChildren(); ++i) {
                if (auto preview = std::dynamic_pointer_cast<app::CardPreview>(layer->getChildAt(i))) {
                    return preview;
                }
            }
        }
        return nullptr;
    }
};

TEST_F(EventDialogs, ALevelUpShowsTheLevelAndItsCrystalsAndZoomsIn) {
    launch();
    settle();
    showLevelUp(
        {{"new_level", 7}, {"rewards", json::array({{{"type", "refill_pe"}}, {{"type", "cash"}, {"amount", 5}}})}});
    auto content = onPopupLayer("levelUp");
    ASSERT_TRUE(content) << "the level-up content is shown";
    auto clip = std::dynamic_pointer_cast<platform::MovieClip>(
        content->asContainer()->getChildAt(content->asContainer()->numChildren() - 1));
    ASSERT_TRUE(clip);
    EXPECT_EQ(textOf(clip->getChildByName("txt_num_lvl")), "7");
    EXPECT_EQ(textOf(clip->getChildByName("txt_crystaux")), "5");
    EXPECT_EQ(clip->scaleX(), 0);
    advance(700);
    EXPECT_DOUBLE_EQ(clip->scaleX(), 1);
    EXPECT_DOUBLE_EQ(clip->y(), -100);
    EXPECT_DOUBLE_EQ(clip->x(), 0);
}

TEST_F(EventDialogs, ALevelUpWithARewardItCannotShowIsNotShownAndTheNextPopupIs) {
    launch();
    settle();
    try {
        showLevelUp({{"new_level", 3}, {"rewards", json::array({{{"type", "booster"}, {"amount", 1}}})}});
        ADD_FAILURE() << "an unknown reward raises";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "Reward de level up non géré (booster)");
    }
    EXPECT_FALSE(onPopupLayer("levelUp"));
    app::PopMessageMgr::gI()->showAlertMessage("after");
    settle();
    EXPECT_EQ(popupMessage(), "after") << "the manager is free for the next popup";
}

TEST_F(EventDialogs, UnlockedHeroesShowTheirPortraitsInOrderAndATapOpensThatCard) {
    loginAs();
    ASSERT_TRUE(waitForScreen("welcome"));
    std::vector<std::int64_t> ids;
    for (const auto& record : app->cardHolder()->getGlobalList()) {
        if (ids.size() < 3) {
            ids.push_back((*record)["id"].get<std::int64_t>());
        }
    }
    ASSERT_EQ(ids.size(), 3u);
    app::PopMessageMgr::gI()->showCustomMessage("carte_debloquee", "", {}, {{"Continuer", {}}},
                                                {{"no_bg", true}, {"idCartesDebloquees", ids}});
    auto row = onPopupLayer("portraits");
    ASSERT_TRUE(row);
    ASSERT_EQ(row->asContainer()->numChildren(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row->asContainer()->getChildAt(i)->name(), "portrait" + std::to_string(ids[i]));
    }
    auto second = row->asContainer()->getChildAt(1);
    advance(1000); // the popup's slide
    tapOn(*second);
    auto preview = openPreview();
    ASSERT_TRUE(preview) << "the preview lies above the popup";
    EXPECT_TRUE(app::PopMessageMgr::gI()->currentDescriptor()) << "the popup stays";
}

} // namespace
} // namespace apptest
