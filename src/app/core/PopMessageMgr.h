#pragma once

#include "app/core/IPopMessageHandler.h"
#include "app/core/IPopMessageMgr.h"
#include "app/core/PopupDescriptor.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ondrel {
class UIGroup;
class UIHGroup;
} // namespace ondrel

namespace app {

class BtnAction;

// Every message, question and modal dialog of the app: one popup at a time on the layer "popup", the others queued
// first in, first out. The manager draws the frame (backdrop, optional box, buttons, slides and their sounds); the
// handler registered for the popup's type builds what is inside the box. It also builds the server-described
// information panels, which take no part in the queue.
//
// One manager serves the app (gI); the gateway session reaches it through IPopMessageMgr.
class PopMessageMgr final : public IPopMessageMgr, public std::enable_shared_from_this<PopMessageMgr> {
public:
    static constexpr int CONFIRM_YES = 1;
    static constexpr int CONFIRM_NO = 0;
    static constexpr const char* ERROR_UNKNOWN_TYPE = "ERROR - PopMessageManager => type inconnu";
    static constexpr const char* LISTENER_GROUP = "PopMessageMgr";
    static constexpr const char* LAYER = "popup";
    static constexpr const char* SOUND_IN = "_double_pop_up_in";
    static constexpr const char* SOUND_OUT = "_double_pop_up_out";
    // Seconds of the slides in and out.
    static constexpr double kSlideSeconds = 0.3;
    static constexpr double kBackdropAlpha = 0.8;
    static constexpr double kBoxWidth = 600;
    static constexpr double kBoxHeight = 300;
    static constexpr double kButtonWidth = 300;
    // The gap between the box and the row of buttons under it.
    static constexpr double kButtonsBelowBox = 20;
    static constexpr double kPanelWidth = 634;
    static constexpr double kPanelHeight = 1024;
    static constexpr double kPanelAlpha = 0.85;

    PopMessageMgr();
    ~PopMessageMgr() override;

    // The app's manager, made on first use.
    static std::shared_ptr<PopMessageMgr> gI();
    // Drops the app's manager (its popups stay where they are); the next gI() makes a new one.
    static void resetForTesting();
    // The grey box of a popup, "box", of that size (null without the art); content handlers that draw their own use it.
    static std::shared_ptr<platform::DisplayObject> makeBox(double width, double height);

    // An "alert": without buttons one labelled tr("_OK", "Ok") that closes it and calls the callback with null.
    void showAlertMessage(const std::string& msg, Callback callback = {}, std::vector<Button> boutons = {}) override;
    // A "confirm": without buttons tr("_OUI", "Oui") answering 1 and tr("_NON", "Non") answering 0.
    void showConfirmMessage(const std::string& msg, Callback callback = {}, std::vector<Button> boutons = {});
    // A "block": no default buttons; only closeCurrentPopup takes it away.
    void showBlockMessage(const std::string& msg, Callback callback = {}, std::vector<Button> boutons = {});
    void showCustomMessage(const std::string& type, const std::string& msg, Callback callback = {},
                           std::vector<Button> boutons = {}, const nlohmann::json& options = nullptr) override;

    // Takes the current popup away at once, without its callback, and shows the next one waiting.
    void closeCurrentPopup();
    // What the back key does to the popup showing: presses its last button (a confirm's "no", an alert's "ok"), or
    // closes one that has none. A block stays. Whether a popup was dismissed.
    bool dismissCurrentPopup();
    // Replaces the handler of the type; an empty type or a null handler is ignored.
    void registerPopMessageHandler(const std::string& type, std::shared_ptr<IPopMessageHandler> handler);
    // The handler of the type, or null.
    std::shared_ptr<IPopMessageHandler> handlerOf(const std::string& type) const {
        const auto it = handlers_.find(type);
        return it == handlers_.end() ? nullptr : it->second;
    }

    // Builds a server-described panel on top of the layer "popup", outside the queue, and returns it; a
    // description the importer refuses shows nothing (null, logged).
    std::shared_ptr<ondrel::UIGroup> constructDisplay(const nlohmann::json& data = nullptr);

    // What is on screen: the popup (its backdrop), its descriptor, its box's content area and button row.
    const std::shared_ptr<ondrel::UIGroup>& currentPopup() const { return current_; }
    const std::shared_ptr<const PopupDescriptor>& currentDescriptor() const { return currentDescriptor_; }
    const std::shared_ptr<ondrel::UIGroup>& contentArea() const { return contentArea_; }
    const std::shared_ptr<ondrel::UIHGroup>& buttonRow() const { return buttonRow_; }
    const std::vector<std::shared_ptr<BtnAction>>& buttons() const { return buttons_; }
    std::size_t waitingCount() const { return queue_.size(); }

private:
    void registerBuiltIns();
    void show(std::shared_ptr<const PopupDescriptor> descriptor);
    // Builds and shows the descriptor; on failure the manager is left free and the error goes on.
    void display(std::shared_ptr<const PopupDescriptor> descriptor);
    // Shows waiting descriptors until one is on screen; those that fail are logged and skipped.
    void showNext();
    std::shared_ptr<ondrel::UIGroup> build(const PopupDescriptor& descriptor);
    // The slide-out, then the callback with the value, then the close of that popup (if still current).
    void answer(std::uint64_t popupId, const nlohmann::json& value);
    void slideOut(std::function<void()> followUp);
    static void playSound(const char* soundId);

    std::map<std::string, std::shared_ptr<IPopMessageHandler>> handlers_;
    bool builtInsRegistered_ = false;
    std::shared_ptr<ondrel::UIGroup> current_;
    std::shared_ptr<const PopupDescriptor> currentDescriptor_;
    std::shared_ptr<ondrel::UIGroup> contentArea_;
    std::shared_ptr<ondrel::UIHGroup> buttonRow_;
    std::vector<std::shared_ptr<BtnAction>> buttons_;
    std::deque<std::shared_ptr<const PopupDescriptor>> queue_;
    // Each popup shown gets a new id, so that a late follow-up can tell whether its popup is still the current one.
    std::uint64_t popupIds_ = 0;
    std::uint64_t currentId_ = 0;
    // Set from the first answering tap until the popup goes: later taps answer nothing.
    bool answering_ = false;
};

} // namespace app
