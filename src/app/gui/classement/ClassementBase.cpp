/*
 * Fetches a ranking, keeps its two lists and shows one of them, leaving the texts and the
 * countdown's look to the derived class. getClassements() sends the request, onAnswer() stores the
 * neighbourhood, the top list and the position, and show() passes the chosen list to
 * afficherClassement(), which calls back into showEntries(), scrollToPlayer() and setButton().
 * When the countdown ends it calls getClassements() again, which closes the loop. The base
 * constructor sends no request, so a derived class has to do so once its own fields exist.
 */
#include "app/gui/classement/ClassementBase.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/core/VandroGateway.h"
#include "app/gui/amis/AmisText.h"
#include "app/gui/classement/RdrJoueurClassementList.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/controls/TimerTextField.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/social/gamecenter/GameCenterManager.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/utils/DataProvider.h"
#include "platform/core/JsonText.h"
#include "platform/display/Sprite.h"
#include "platform/events/MouseEvent.h"

#include <algorithm>
#include <string_view>

namespace app {

namespace {

constexpr const char* kGroup = "classement";
constexpr int kGap = 5;
constexpr double kButtonHeight = 120;
constexpr double kGameCenterSize = 100;
constexpr double kGameCenterPressed = 120;

} // namespace

// alive_ is created with the members because the handlers set up in this body already need it.
ClassementBase::ClassementBase(double width, double height, const Shape& shape)
    : ondrel::UIGroup(width, height), shape_(shape), alive_(std::make_shared<ClassementBase*>(this)) {
    MenuPageParts::addHomeFrame(*this, group(), alive_);

    const bool ios = framework::DeviceInfo::device() == framework::DeviceInfo::IOS_DEVICE;
    // On iOS the view button leaves room at the right for the Game Center button.
    viewButton_ = std::make_shared<BtnSmall>("", ios ? width * 0.7 : width - 30, kButtonHeight);
    viewButton_->setName("btnVue");
    viewButton_->setX(15);
    viewButton_->setY(height - kButtonHeight - 10);
    // Hidden until the first answer, when the view shown gives it a label through setButton().
    viewButton_->setVisible(false);
    MenuPageParts::onTap(viewButton_, group(), alive_, [this] { switchView(); });
    addChild(viewButton_);
    if (ios) {
        addGameCenterButton();
    }
}

void ClassementBase::addGameCenterButton() {
    auto image = Assets::get("gamecenterimg");
    if (!image) {
        return;
    }
    auto button = std::make_shared<platform::Sprite>();
    button->setName("btnGameCenter");
    button->setButtonMode(true);
    button->addChild(image);
    // This is also the view button's middle: its top is at height - 130 and half its height is 60,
    // which gives height - 70.
    const double right = width() - 15;
    const double middle = height() - kButtonHeight / 2 - 10;
    // The image grows about its middle while pressed.
    auto size = [image, right, middle](double side) {
        image->setWidth(side);
        image->setHeight(side);
        // With right at 585, a side of 100 covers 485 to 585 and a side of 120 covers 475 to 595,
        // so the centre stays at 535.
        image->setX(right - kGameCenterSize / 2 - side / 2);
        image->setY(middle - side / 2);
    };
    size(kGameCenterSize);
    std::weak_ptr<const void> alive = alive_;
    // The roll-out is needed as well as the release: a pointer that leaves while pressed would
    // otherwise leave the image enlarged.
    for (const char* type :
         {platform::MouseEvent::MOUSE_DOWN, platform::MouseEvent::MOUSE_UP, platform::MouseEvent::ROLL_OUT}) {
        const bool down = std::string_view(type) == platform::MouseEvent::MOUSE_DOWN;
        framework::ListenerMgr::addListener(button, type, platform::Listener::function([size, down](platform::Event&) {
                                                size(down ? kGameCenterPressed : kGameCenterSize);
                                            }),
                                            group());
    }
    // A failure of the view is ignored.
    MenuPageParts::onTap(button, group(), alive_, [] {
        if (auto manager = framework::GameCenterManager::gI()) {
            manager->showLeaderBoardView();
        }
    });
    addChild(button);
}

ClassementBase::~ClassementBase() = default;

// Listeners are added and destroyed under this name, so it must come out the same throughout the
// page's life.
std::string ClassementBase::group() const {
    return MenuPageParts::groupOf(kGroup, this);
}

// requests_ counts the requests sent, so a call without a gateway is not counted.
void ClassementBase::getClassements() {
    if (!Globals::gateway) {
        return;
    }
    ++requests_;
    std::weak_ptr<ClassementBase*> weak = alive_;
    VandroGateway::Args args;
    // The loading screen is asked for until a first ranking has arrived. Later refreshes go
    // without it, as there are entries to look at meanwhile.
    if (!topReceived_) {
        args.push_back({{"useLoadingScreen", framework::Translator::tr("_CHARGEMENT", "")}});
    }
    Globals::gateway->executeWithCallback(
        shape_.action,
        [weak](const nlohmann::json& answer) {
            if (auto alive = weak.lock()) {
                (*alive)->onAnswer(answer);
            }
        },
        std::move(args));
}

void ClassementBase::onAnswer(const nlohmann::json& answer) {
    // An answer that is not an object gives end() and so fails the same test as one without the
    // key.
    const auto classements = answer.is_object() ? answer.find("classements") : answer.end();
    if (classements == answer.end() || !classements->is_array()) {
        return; // an error answer: what shows stays
    }
    answer_ = answer;
    // The first list is the neighbourhood and the second the top. A missing neighbourhood becomes
    // null, which show() and switchView() test, while a missing top becomes an empty array that
    // can still be shown.
    neighbourhood_ = !classements->empty() && (*classements)[0].is_array() ? (*classements)[0] : nlohmann::json();
    top_ = classements->size() > 1 && (*classements)[1].is_array() ? (*classements)[1] : nlohmann::json::array();
    const auto position = answer.find("myPosition");
    position_ = position != answer.end() ? platform::JsonText::whole<std::int64_t>(*position) : 0;
    topReceived_ = true;
    show();

    const std::optional<double> end = countdownEnd(answer);
    if (!end) {
        // A countdown left from an earlier answer is hidden when this one brings no end time.
        if (countdown_) {
            countdown_->setVisible(false);
            countdown_->wait();
        }
        return;
    }
    // Made once and then restarted by each answer that has an end time, so there is a single end
    // listener and one expiry leads to one request.
    if (!countdown_) {
        countdown_ = std::make_shared<framework::TimerTextField>();
        countdown_->setName("compteRebours");
        prepareCountdown(*countdown_);
        std::weak_ptr<ClassementBase*> weak = alive_;
        countdown_->addEventListener(framework::TimerTextField::EVENT_TIMER_END, [weak](platform::Event&) {
            if (auto alive = weak.lock()) {
                (*alive)->getClassements();
            }
        });
        addChild(countdown_);
    }
    countdown_->setVisible(true);
    countdown_->startUntil(*end);
}

void ClassementBase::show() {
    if (neighbourhoodView_ && !neighbourhood_.is_null()) {
        afficherClassement(neighbourhood_, true);
        return;
    }
    // Resetting the flag keeps it in step with what is on screen. If a refresh arrives without a
    // neighbourhood, the page falls back to the top list and the next switch starts from there.
    neighbourhoodView_ = false;
    afficherClassement(top_, false);
}

void ClassementBase::switchView() {
    MenuPageParts::playClic();
    // The change to the neighbourhood happens only if there is one; the change back is always
    // possible. Both views come from the stored answer, without a new request.
    neighbourhoodView_ = !neighbourhoodView_ && !neighbourhood_.is_null();
    show();
}

void ClassementBase::showEntries(const nlohmann::json& entries) {
    ondrel::DataProvider::Items items;
    for (const auto& entry : entries) {
        // An entry that is not an object becomes an empty row instead of being dropped, so that
        // row numbers match the entry indexes scrollToPlayer() uses.
        items.push_back(std::make_shared<nlohmann::json>(entry.is_object() ? entry : nlohmann::json::object()));
    }
    if (!list_) {
        list_ = std::make_shared<ondrel::UIListRenderer>(
            ondrel::UIListRenderer::rendererClass<RdrJoueurClassementList>(),
            std::make_shared<ondrel::DataProvider>(std::move(items)), width() - 30, shape_.listHeight, kGap,
            shape_.rowHeight, 0, width() - 30, ondrel::UIScrollGroup::VERTICAL, 30);
        list_->setName("liste");
        list_->setBackgroundAlpha(0);
        list_->setX(15);
        list_->setY(shape_.listY);
        // Index 1 puts the list above the first child and below the children already added after
        // it.
        addChildAt(list_, 1);
    } else {
        // The existing list keeps its place and settings; only its items are replaced.
        list_->dataProvider()->setSource(std::move(items));
    }
    list_->setVisible(!entries.empty());
    list_->setScrollY(0);
}

// Needs the list made by showEntries() from the same entries. If the player is not among them, the
// list stays at the top.
void ClassementBase::scrollToPlayer(const nlohmann::json& entries, int firstRow) {
    const nlohmann::json me =
        Globals::app && Globals::app->playerInfo() ? Globals::app->playerInfo()->get("id") : nlohmann::json();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto id = entries[i].is_object() ? entries[i].find("id") : entries[i].end();
        // Ids are compared as numbers, so 7 and 7.0 match, while an id given as a string does not.
        if (id != entries[i].end() && id->is_number() && me.is_number() && id->get<double>() == me.get<double>()) {
            // Three rows are left above the player's where possible. With rows of 80 and a gap of
            // 5, index 10 gives row 7 and a scroll of 7 * 85 = 595; index 2 with firstRow 1 gives
            // row 1 and a scroll of 85.
            const int row = std::max(firstRow, static_cast<int>(i) - 3);
            list_->setScrollY(static_cast<int>(row * (shape_.rowHeight + kGap)));
            return;
        }
    }
}

void ClassementBase::setButton(const std::string& label, bool visible) {
    viewButton_->setTxt(label);
    viewButton_->setVisible(visible);
}

void ClassementBase::onDestroy() {
    // Reset first, so that an answer or a timer event arriving during the cleanup no longer
    // reaches the page.
    alive_.reset();
    if (countdown_) {
        countdown_->destroy();
    }
    framework::ListenerMgr::destroyGroup(group());
    UIGroup::onDestroy();
    // Called after the base class has cleaned up, when this page's list is finished with its
    // avatars.
    RdrJoueurClassementList::garbageAvatars();
}

std::shared_ptr<platform::TextField> ClassementBase::namedField(double width, double size, bool centred,
                                                                const char* name) {
    auto field = AmisText::field(width, size, centred);
    field->setName(name);
    return field;
}

} // namespace app
