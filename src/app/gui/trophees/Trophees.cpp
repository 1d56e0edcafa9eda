/*
 * Builds the trophy screen in one go: the home frame with its close button, a title, and a
 * scrolling list that creates a RdrTropheeList for its records. The records are gathered once in
 * the constructor, so trophies added to the holder later do not appear here.
 */
#include "app/gui/trophees/Trophees.h"

#include "app/controls/HolderTrophees.h"
#include "app/gui/amis/AmisText.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/gui/trophees/RdrTropheeList.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/utils/DataProvider.h"
#include "platform/text/TextField.h"

#include <cmath>

namespace app {

namespace {

constexpr const char* kGroup = "trophees";

} // namespace

Trophees::Trophees(double width, double height)
    : ondrel::UIGroup(width, height), alive_(std::make_shared<Trophees*>(this)) {
    setName("Trophees");
    auto close = MenuPageParts::addHomeFrame(*this, MenuPageParts::groupOf(kGroup, this), alive_);
    // A fixed title, not translated.
    auto title = AmisText::field(width, 36, true);
    title->setName("titre");
    title->setText("Trophées");
    title->setY(12);
    addChildAt(title, 1); // under the close button

    ondrel::DataProvider::Items items;
    for (const auto& record : HolderTrophees::gI()->getTrophees()) {
        // Null records are left out, so they take up no row.
        if (record) {
            items.push_back(record);
        }
    }
    const double listWidth = width - 50;
    // Row height follows the width: a screen 660 wide gives a list of 610 and rows of 140, and six
    // rows with their gaps make the list 900 high.
    const double rowHeight = std::floor(0.23 * listWidth);
    list_ = std::make_shared<ondrel::UIListRenderer>(ondrel::UIListRenderer::rendererClass<RdrTropheeList>(),
                                                     std::make_shared<ondrel::DataProvider>(std::move(items)),
                                                     listWidth, (rowHeight + kGap) * kRowsShown, static_cast<int>(kGap),
                                                     rowHeight, 0, listWidth, ondrel::UIScrollGroup::VERTICAL, 2);
    list_->setName("liste");
    list_->setBackgroundAlpha(0);
    list_->setX(25);
    list_->setY(close->y() + close->height() + 10);
    addChild(list_);
}

Trophees::~Trophees() = default;

void Trophees::onDestroy() {
    alive_.reset();
    // The group must be built from the same two values as in the constructor.
    framework::ListenerMgr::destroyGroup(MenuPageParts::groupOf(kGroup, this));
    UIGroup::onDestroy();
}

} // namespace app
