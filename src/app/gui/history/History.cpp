/*
 * Builds a page with a title and a scrolling list, and fills both from one gateway answer. The
 * constructor shows the title without a number and sends the request; onParties then writes the
 * count and creates the list, or refills it if it exists. The answer reaches the page through a
 * weak handle, so one that arrives after onDestroy is dropped.
 */
#include "app/gui/history/History.h"

#include "app/Globals.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/history/RdrPartieList.h"
#include "app/gui/options/MenuPageParts.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/utils/DataProvider.h"
#include "platform/display/MovieClip.h"

namespace app {

namespace {

constexpr const char* kGroup = "history";

} // namespace

History::History(double width, double height)
    : ondrel::UIGroup(width, height), alive_(std::make_shared<History*>(this)) {
    setName("History");
    // The listener group is made from the name and this object's address; onDestroy must build it
    // the same way to remove these listeners.
    MenuPageParts::addHomeFrame(*this, MenuPageParts::groupOf(kGroup, this), alive_);

    title_ = WidgetArt::clip("clipTxtWinCombat");
    title_->setName("titre");
    title_->setScaleX(0.7);
    title_->setScaleY(0.7);
    title_->setX((width - title_->width()) / 2);
    title_->setY(5);
    addChild(title_);
    setTitle("");

    if (Globals::gateway) {
        std::weak_ptr<History*> weak = alive_;
        Globals::gateway->executeWithCallback(ACTION, [weak](const nlohmann::json& answer) {
            if (auto alive = weak.lock()) {
                (*alive)->onParties(answer);
            }
        });
    }
}

History::~History() = default;

void History::setTitle(const std::string& count) {
    MenuPageParts::setArtText(*title_, "txt", framework::Translator::tr("_VOS_COMBATS", "VOS COMBATS*", count));
}

void History::onParties(const nlohmann::json& answer) {
    const auto parties = answer.is_object() ? answer.find("parties") : answer.end();
    if (parties == answer.end() || !parties->is_array()) {
        return; // the title alone
    }
    setTitle(std::to_string(parties->size()));
    ondrel::DataProvider::Items items;
    for (const auto& match : *parties) {
        // An entry that is no record becomes an empty one, so the rows still match the count in
        // the title. RdrPartieList hides its clip for such a row.
        items.push_back(std::make_shared<nlohmann::json>(match.is_object() ? match : nlohmann::json::object()));
    }
    // A further answer swaps the items of the existing list, so no second list is laid over the
    // first.
    if (list_) {
        list_->dataProvider()->setSource(std::move(items));
        return;
    }
    // Sizes a row so that 7.88 of them would fill the height less 30: a page 818 high gives rows
    // of 100.
    const double rowHeight = (height() - 30) / 7.88;
    list_ = std::make_shared<ondrel::UIListRenderer>(ondrel::UIListRenderer::rendererClass<RdrPartieList>(),
                                                     std::make_shared<ondrel::DataProvider>(std::move(items)),
                                                     width() - 30, height() - 90, 5, rowHeight, 0, width() - 30,
                                                     ondrel::UIScrollGroup::VERTICAL, 5);
    list_->setName("liste");
    list_->setBackgroundAlpha(0);
    list_->setX(15);
    list_->setY(60);
    addChild(list_);
}

void History::onDestroy() {
    alive_.reset();
    // The picture caches below are shared between rows, which is why the page empties them and not
    // a single row.
    framework::ListenerMgr::destroyGroup(MenuPageParts::groupOf(kGroup, this));
    UIGroup::onDestroy();
    RdrPartieList::garbage();
}

} // namespace app
