/*
 * Shows popups one at a time on a layer and collects their answers. A show call makes a descriptor
 * that is either queued or built at once into a backdrop holding a box, the handler's content and
 * a row of buttons. A tap on a default button goes through answer, which slides the popup out,
 * runs the callback and closes it; closing brings up the next one waiting. current_ decides
 * between showing and queueing, and currentId_ ties delayed follow-ups to the popup they belong
 * to. Server-described panels share the layer but touch none of this state.
 */
#include "app/core/PopMessageMgr.h"

#include "app/assets/Assets.h"
#include "app/core/RecordKey.h"
#include "app/core/dialogs/LigueDialog.h"
#include "app/core/dialogs/ShopPlaceholderDialog.h"
#include "app/core/dialogs/SimpleTextDialog.h"
#include "app/gui/common/BtnAction.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/containers/UIHGroup.h"
#include "ondrel/core/Application.h"
#include "ondrel/core/UIAnimationCommand.h"
#include "ondrel/core/managers/LayerManager.h"
#include "ondrel/editor/Importer.h"
#include "platform/core/Error.h"
#include "platform/core/Finally.h"
#include "platform/core/Log.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/events/MouseEvent.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace app {

namespace {

using framework::Translator;
using nlohmann::json;

constexpr double kDesignWidth = 768;
constexpr double kDesignHeight = 1024;

std::shared_ptr<PopMessageMgr>& instanceSlot() {
    static std::shared_ptr<PopMessageMgr> held;
    return held;
}

struct ScreenSize {
    double width = kDesignWidth;
    double height = kDesignHeight;
};

// Falls back to the design size, 768 by 1024, when there is no application or it has no scaled
// bounds yet.
ScreenSize screenSize() {
    ondrel::Application* root = ondrel::Application::instance();
    if (root != nullptr && root->boundsScaled()) {
        return {root->boundsScaled()->width, root->boundsScaled()->height};
    }
    return {};
}

// A flag of the options, by the server's truth rule; absent is false.
bool truthy(const json& options, const char* key) {
    // The is_object test comes first because options is null when the caller gave none, and
    // operator[] on a const json must not meet a missing key.
    return options.is_object() && options.contains(key) && RecordKey::truthy(options[key]);
}

// A number of the options, when present as one (any value, zero included), else the default.
double sizeOption(const json& options, const char* key, double fallback) {
    if (options.is_object() && options.contains(key) && options[key].is_number()) {
        return options[key].get<double>();
    }
    return fallback;
}

void takeOffParent(const std::shared_ptr<platform::DisplayObject>& object) {
    if (platform::DisplayObjectContainer* parent = object->parent()) {
        parent->removeChild(object.get());
    }
}

} // namespace

PopMessageMgr::PopMessageMgr() = default;

PopMessageMgr::~PopMessageMgr() = default;

// The manager has to be owned by a shared_ptr, as here: otherwise weak_from_this gives an empty
// pointer and taps on default buttons do nothing.
std::shared_ptr<PopMessageMgr> PopMessageMgr::gI() {
    auto& held = instanceSlot();
    if (!held) {
        held = std::make_shared<PopMessageMgr>();
    }
    return held;
}

void PopMessageMgr::resetForTesting() {
    instanceSlot().reset();
}

// Gives null when the art is absent or is not a MovieClip; build then leaves the box out and still
// shows content and buttons.
std::shared_ptr<platform::DisplayObject> PopMessageMgr::makeBox(double width, double height) {
    auto box = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("clipFondMenu"));
    if (!box) {
        return nullptr;
    }
    box->setName("box");
    box->gotoAndStop("fond_menu_gris");
    box->setWidth(width);
    box->setHeight(height);
    return box;
}

// show calls this each time and the flag makes it run once. try_emplace keeps a handler registered
// for the same type before the first popup, so a replacement holds whether it comes earlier or
// later.
void PopMessageMgr::registerBuiltIns() {
    if (builtInsRegistered_) {
        return;
    }
    builtInsRegistered_ = true;
    // One handler object per type, reused for every popup; the dialogs of other parts register their own types.
    auto text = std::make_shared<SimpleTextDialog>();
    for (const char* type : {"alert", "confirm", "block"}) {
        handlers_.try_emplace(type, text);
    }
    handlers_.try_emplace("ligue", std::make_shared<LigueDialog>());
    auto shop = std::make_shared<ShopPlaceholderDialog>();
    for (const char* type : {"banque", "social", "promo"}) {
        handlers_.try_emplace(type, shop);
    }
}

// A replacement also reaches popups already waiting, since build looks the handler up only when a
// popup is displayed.
void PopMessageMgr::registerPopMessageHandler(const std::string& type, std::shared_ptr<IPopMessageHandler> handler) {
    if (type.empty() || !handler) {
        return;
    }
    handlers_[type] = std::move(handler);
}

void PopMessageMgr::playSound(const char* soundId) {
    BtnAction::playSoundById(soundId);
}

void PopMessageMgr::showAlertMessage(const std::string& msg, Callback callback, std::vector<Button> boutons) {
    if (boutons.empty()) {
        // The null onClick makes the listener set in build call answer with null, which runs the
        // callback and closes the popup.
        boutons.push_back({Translator::tr("_OK", "Ok"), nullptr});
    }
    show(std::make_shared<const PopupDescriptor>("alert", msg, std::move(callback), std::move(boutons)));
    playSound(SOUND_IN);
}

void PopMessageMgr::showConfirmMessage(const std::string& msg, Callback callback, std::vector<Button> boutons) {
    if (boutons.empty()) {
        // The answers go to the popup that is current when the tap comes: only its buttons are on screen.
        std::weak_ptr<PopMessageMgr> weak = weak_from_this();
        // The popup's id cannot be captured here, because display assigns it only when the popup's
        // turn comes; currentId_ is therefore read at the tap.
        auto answer = [weak](int value) {
            return [weak, value] {
                if (auto self = weak.lock()) {
                    self->answer(self->currentId_, value);
                }
            };
        };
        boutons.push_back({Translator::tr("_OUI", "Oui"), answer(CONFIRM_YES)});
        // "Non" has to stay last: dismissCurrentPopup presses the last button, so the back key
        // answers 0.
        boutons.push_back({Translator::tr("_NON", "Non"), answer(CONFIRM_NO)});
    }
    show(std::make_shared<const PopupDescriptor>("confirm", msg, std::move(callback), std::move(boutons)));
    playSound(SOUND_IN);
}

// Unlike an alert it gets no button when none is given, and dismissCurrentPopup refuses its type.
// A button passed without onClick still answers and closes it.
void PopMessageMgr::showBlockMessage(const std::string& msg, Callback callback, std::vector<Button> boutons) {
    show(std::make_shared<const PopupDescriptor>("block", msg, std::move(callback), std::move(boutons)));
}

void PopMessageMgr::showCustomMessage(const std::string& type, const std::string& msg, Callback callback,
                                      std::vector<Button> boutons, const json& options) {
    show(std::make_shared<const PopupDescriptor>(type, msg, std::move(callback), std::move(boutons), options));
}

// current_ stays set during the slide-out and while the callback runs, so a popup requested from a
// callback is queued and comes up when closeCurrentPopup calls showNext. The callback of a popup
// that cannot be built is not called.
void PopMessageMgr::show(std::shared_ptr<const PopupDescriptor> descriptor) {
    registerBuiltIns();
    if (current_) {
        queue_.push_back(std::move(descriptor));
        return;
    }
    // Copied before the move, because the log line needs the type after the descriptor has been
    // given away.
    std::string type = descriptor ? descriptor->type() : "";
    try {
        display(std::move(descriptor));
    } catch (const std::exception& e) {
        // Callers show popups from answers and timers: a popup that cannot be built is logged, never thrown
        // back through them.
        platform::Log::error("PopMessageMgr: a popup of type {} is not shown: {}", type, e.what());
    }
}

void PopMessageMgr::display(std::shared_ptr<const PopupDescriptor> descriptor) {
    currentDescriptor_ = descriptor;
    // The id has to be new before build runs, as the button listeners capture it there. A failed
    // build uses its id up too, so numbers may be skipped but are not reused.
    currentId_ = ++popupIds_;
    answering_ = false;
    try {
        auto popup = build(*descriptor);
        ondrel::LayerManager::addToLayer(popup, LAYER);
        // Set last: while current_ is empty the manager counts as free, so a throw from build or
        // addToLayer leaves it ready for the next popup.
        current_ = std::move(popup);
    } catch (...) {
        // Nothing is shown for it and the manager stays free.
        currentDescriptor_.reset();
        contentArea_.reset();
        buttonRow_.reset();
        buttons_.clear();
        throw;
    }
}

void PopMessageMgr::showNext() {
    // display sets current_ on success, which ends the loop. With three waiting and the first
    // failing, the second is shown and the third stays queued. Each is taken off the queue before
    // it is tried, so a failing one is not tried again.
    while (!current_ && !queue_.empty()) {
        auto next = std::move(queue_.front());
        queue_.pop_front();
        std::string type = next ? next->type() : "";
        try {
            display(std::move(next));
        } catch (const std::exception& e) {
            // Mended: a waiting popup that cannot be built no longer holds up those behind it.
            platform::Log::error("PopMessageMgr: a waiting popup of type {} is not shown: {}", type, e.what());
        }
    }
}

// Works on local objects and stores contentArea_, buttonRow_ and buttons_ only at the end, once
// the handler has succeeded. display puts the result on the layer.
std::shared_ptr<ondrel::UIGroup> PopMessageMgr::build(const PopupDescriptor& descriptor) {
    ScreenSize screen = screenSize();
    const json& options = descriptor.options();

    auto backdrop = std::make_shared<ondrel::UIGroup>(screen.width, screen.height);
    backdrop->setName("popMessage");
    backdrop->setBackgroundColor(0.0);
    // Zero counts as not given, so an alpha of 0 becomes 0.8 while 0.3 is kept.
    double alpha = sizeOption(options, "alpha", 0);
    backdrop->setBackgroundAlpha(alpha != 0 ? alpha : kBackdropAlpha);
    // The backdrop's hit area takes the pointer, so nothing under the popup can be touched.
    backdrop->setMouseEnabled(true);

    auto row = std::make_shared<ondrel::UIHGroup>();
    row->setName("buttons");
    row->setHorizontalCenter(0);
    row->setBottom(10);
    backdrop->addChild(row);

    bool noBg = truthy(options, "no_bg");
    std::shared_ptr<ondrel::UIGroup> content;
    std::vector<ondrel::UIAnimationCommand> slides;
    double contentWidth = 0;
    double contentHeight = 0;
    if (noBg) {
        // Without a box the content group gets no size, the handler is passed 0 by 0, and only the
        // row of buttons slides in.
        content = std::make_shared<ondrel::UIGroup>();
    } else {
        contentWidth = sizeOption(options, "popupWidth", kBoxWidth);
        contentHeight = sizeOption(options, "popupHeight", kBoxHeight);
        content = std::make_shared<ondrel::UIGroup>(contentWidth, contentHeight);
        if (auto box = makeBox(contentWidth, contentHeight)) {
            content->addChild(box);
        }
        // Slides through the centre constraint, so "one screen width beside its place" holds whatever the layout
        // makes of that place.
        slides.emplace_back(ondrel::UIAnimationCommand::FROM, content, kSlideSeconds,
                            platform::TweenVars{.properties = {{"horizontalCenter", screen.width}},
                                                .ease = platform::Easing::backOut()});
    }
    content->setName("content");
    slides.emplace_back(
        ondrel::UIAnimationCommand::FROM, row, kSlideSeconds,
        platform::TweenVars{.properties = {{"horizontalCenter", -screen.width}}, .ease = platform::Easing::backOut()});

    std::vector<std::shared_ptr<BtnAction>> made;
    std::weak_ptr<PopMessageMgr> weak = weak_from_this();
    std::uint64_t id = currentId_;
    for (const Button& entry : descriptor.boutons()) {
        auto button = std::make_shared<BtnAction>(entry.label, kButtonWidth);
        // An entry's own onClick replaces the default answer entirely: the popup stays until that
        // function closes it. The weak pointer keeps the listener from holding the manager alive,
        // and the captured id lets answer ignore a tap on a popup that is no longer current.
        std::function<void()> onClick = entry.onClick;
        framework::ListenerMgr::addListener(button, platform::MouseEvent::CLICK,
                                            platform::Listener::function([weak, id, onClick](platform::Event&) {
                                                if (onClick) {
                                                    onClick();
                                                } else if (auto self = weak.lock()) {
                                                    self->answer(id, nullptr);
                                                }
                                            }),
                                            LISTENER_GROUP);
        row->addChild(button);
        made.push_back(std::move(button));
    }

    // The buttons stand under the box rather than at the screen's bottom edge, far from the message on a tall
    // screen; at the bottom still when the box leaves no room below it.
    if (!noBg && !made.empty()) {
        double rowHeight = 0;
        for (const auto& button : made) {
            rowHeight = std::max(rowHeight, static_cast<double>(button->btnHeight()));
        }
        // The box is centred, so its lower edge lies at half the sum of both heights. On a 1024
        // high screen a 300 high box ends at 662 and the row starts at 682; a row 60 high plus the
        // margin of 10 reaches 752 and fits. A 900 high box would start the row at 982 and reach
        // 1052, so the row keeps its bottom constraint.
        const double top = (screen.height + contentHeight) / 2 + kButtonsBelowBox;
        if (top + rowHeight + 10 <= screen.height) {
            // The bottom constraint set earlier is cleared so that top alone places the row.
            row->setBottom(ondrel::UIElement::NaN);
            row->setTop(top);
        }
    }

    auto handler = handlers_.find(descriptor.type());
    if (handler == handlers_.end() || !handler->second) {
        throw platform::Error(ERROR_UNKNOWN_TYPE);
    }
    if (auto inside = handler->second->generateContent(descriptor, contentWidth, contentHeight)) {
        content->addChild(inside);
    }
    content->setHorizontalCenter(0);
    content->setVerticalCenter(0);
    backdrop->addChild(content);
    // Started once both centre constraints are 0, the place where the FROM slides have to end.
    backdrop->animate(std::move(slides));

    contentArea_ = content;
    buttonRow_ = row;
    buttons_ = std::move(made);
    return backdrop;
}

void PopMessageMgr::answer(std::uint64_t popupId, const json& value) {
    // Mended: a second tap during the slide-out answers nothing; the first tap's follow-up runs once.
    if (popupId != currentId_ || !current_ || answering_) {
        return;
    }
    // Raised before the slide starts, so further taps during its 0.3 seconds are dropped;
    // closeCurrentPopup and display lower it again.
    answering_ = true;
    // The follow-up holds its own reference, because closeCurrentPopup may clear
    // currentDescriptor_ before the slide ends and the callback must still be there.
    std::shared_ptr<const PopupDescriptor> descriptor = currentDescriptor_;
    std::weak_ptr<PopMessageMgr> weak = weak_from_this();
    slideOut([weak, popupId, descriptor, value] {
        auto self = weak.lock();
        // The popup is closed after its callback even when the callback throws; a popup that was closed by other
        // means meanwhile is not touched again, nor the one that took its place.
        platform::Finally close([&] {
            if (self && self->currentId_ == popupId && self->current_) {
                self->closeCurrentPopup();
            }
        });
        if (descriptor && descriptor->callback()) {
            descriptor->callback()(value);
        }
    });
}

// followUp runs at once when there is nothing to slide; otherwise a delayed call as long as the
// two tweens runs it, so the callback comes after the slide.
void PopMessageMgr::slideOut(std::function<void()> followUp) {
    if (!current_ || !contentArea_ || !buttonRow_) {
        followUp();
        return;
    }
    double width = screenSize().width;
    platform::Tween::to(contentArea_, kSlideSeconds,
                        {.properties = {{"horizontalCenter", -width}}, .ease = platform::Easing::backIn()});
    platform::Tween::to(buttonRow_, kSlideSeconds,
                        {.properties = {{"horizontalCenter", width}}, .ease = platform::Easing::backIn()});
    // Not bound to the popup: the answer is given even when the popup is closed by other means meanwhile.
    platform::Tween::delayedCall(kSlideSeconds, std::move(followUp));
}

// The type's handler is asked first. True means the key was used, not that the popup is already
// gone: the slide-out takes time, and a button's own onClick may leave the popup open.
bool PopMessageMgr::dismissCurrentPopup() {
    if (!current_ || !currentDescriptor_ || currentDescriptor_->type() == "block") {
        return false;
    }
    if (const auto handler = handlers_.find(currentDescriptor_->type());
        handler != handlers_.end() && handler->second->dismiss()) {
        return true;
    }
    const auto& boutons = currentDescriptor_->boutons();
    if (boutons.empty()) {
        closeCurrentPopup();
        return true;
    }
    // What a tap on that button does.
    const std::function<void()> onClick = boutons.back().onClick;
    // onClick is a copy, as the function may close the popup and so release the descriptor that
    // owns the original.
    if (onClick) {
        onClick();
    } else {
        answer(currentId_, nullptr);
    }
    return true;
}

void PopMessageMgr::closeCurrentPopup() {
    if (!current_) {
        return;
    }
    playSound(SOUND_OUT);
    // The local keeps the popup alive until it is off the layer, while the members are cleared
    // first, so code reached from the removal finds no current popup.
    std::shared_ptr<ondrel::UIGroup> popup = std::move(current_);
    current_.reset();
    currentDescriptor_.reset();
    contentArea_.reset();
    buttonRow_.reset();
    buttons_.clear();
    answering_ = false;
    // The id moves on even with nothing shown. If popup 4 is closed early, currentId_ becomes 5
    // and the next popup gets 6, so a late follow-up for 4 matches neither.
    ++popupIds_;
    currentId_ = popupIds_;
    try {
        ondrel::LayerManager::removeFromLayer(popup.get(), LAYER);
    } catch (const platform::Error&) {
        // When the layer refuses the removal, the popup is detached from whatever parent it has,
        // so its backdrop does not go on taking the pointer.
        takeOffParent(popup);
    }
    // Comes last, because showNext does nothing while current_ is set and display fills the
    // members cleared above.
    showNext();
}

// The listener and the layer come after the import, so a refused description leaves no listener
// registered and no panel on screen. Data that is not an object, the default null included, skips
// the import and gives a panel with its shade and, if the art exists, its close button.
std::shared_ptr<ondrel::UIGroup> PopMessageMgr::constructDisplay(const json& data) {
    auto panel = std::make_shared<ondrel::UIGroup>(kPanelWidth, kPanelHeight);
    panel->setName("serverPanel");
    panel->setHorizontalCenter(0);
    panel->setTop(0);
    // The panel takes the pointer, so what lies under it cannot be touched.
    panel->setMouseEnabled(true);

    auto shade = std::make_shared<platform::Shape>();
    shade->setName("background");
    shade->graphics().beginFill(0x000000, kPanelAlpha);
    shade->graphics().drawRect(0, 0, kPanelWidth, kPanelHeight);
    shade->graphics().endFill();
    panel->addChild(shade);

    auto close = Assets::get("clipBtnFermer");
    if (close) {
        close->setName("btnFermer");
        if (auto* interactive = dynamic_cast<platform::InteractiveObject*>(close.get())) {
            interactive->setMouseEnabled(true);
        }
        if (auto* sprite = dynamic_cast<platform::Sprite*>(close.get())) {
            sprite->setButtonMode(true);
            sprite->setUseHandCursor(true);
        }
        // Aligned to the right edge: a button 50 wide lands at 584 on the 634 wide panel.
        close->setX(kPanelWidth - close->width());
        close->setY(5);
        panel->addChild(close);
    }

    try {
        if (data.is_object()) {
            ondrel::Importer::importFromJSON(data, panel);
        }
    } catch (const platform::Error& e) {
        // The importer added nothing; a panel of nothing but its close button is not shown.
        platform::Log::error("PopMessageMgr: server panel refused: {}", e.what());
        return nullptr;
    }

    if (close) {
        std::weak_ptr<ondrel::UIGroup> weakPanel = panel;
        std::weak_ptr<platform::DisplayObject> weakClose = close;
        // The key names this one listener, so that it can remove itself from inside its own call.
        // The captures are weak because a listener owning its button or panel would keep them
        // alive.
        platform::ListenerKey key = platform::ListenerKey::unique();
        framework::ListenerMgr::addListener(close, platform::MouseEvent::CLICK,
                                            platform::Listener(key,
                                                               [weakPanel, weakClose, key](platform::Event&) {
                                                                   if (auto button = weakClose.lock()) {
                                                                       framework::ListenerMgr::removeListener(
                                                                           button, platform::MouseEvent::CLICK, key,
                                                                           LISTENER_GROUP);
                                                                   }
                                                                   if (auto shown = weakPanel.lock()) {
                                                                       shown->removeAllChildren();
                                                                       takeOffParent(shown);
                                                                   }
                                                               }),
                                            LISTENER_GROUP);
    }
    ondrel::LayerManager::addToLayer(panel, LAYER);
    return panel;
}

} // namespace app
