/*
 * Builds the rating prompt and carries out the answer the player clicks. A caller's follow-up
 * reaches the popup as a number: keepOpenedCallback stores the function in a static map, the
 * number goes into the popup's options, and generateContent moves the function from the map into
 * openedCallback. Each answer first empties openedCallback and closes the popup, and only then
 * turns to RateBox. Only fiveStars runs the follow-up; the other two drop it.
 */
#include "app/core/dialogs/RaterBox.h"

#include "app/core/PopMessageMgr.h"
#include "app/core/PopupDescriptor.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/LabelTxt.h"
#include "app/tools/MailLink.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/mobile/RateBox.h"
#include "ondrel/containers/UIVGroup.h"
#include "platform/events/MouseEvent.h"
#include "platform/services/Opener.h"

namespace app {

std::map<std::int64_t, std::function<void()>>& RaterBox::keptCallbacks() {
    static std::map<std::int64_t, std::function<void()>> kept;
    return kept;
}

// Numbers start at 1 and rise by one per call, so a new follow-up does not overwrite one still
// waiting.
std::int64_t RaterBox::keepOpenedCallback(std::function<void()> callback) {
    static std::int64_t next = 0;
    keptCallbacks()[++next] = std::move(callback);
    return next;
}

std::shared_ptr<platform::DisplayObject> RaterBox::generateContent(const PopupDescriptor& descriptor, double popupWidth,
                                                                   double popupHeight) {
    // The earlier popup's click listeners go first, and with them any follow-up it left
    // unanswered, which must not run for this prompt.
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    openedCallback = nullptr;
    const nlohmann::json& options = descriptor.options();
    if (options.is_object() && options.contains("openedCallback") && options["openedCallback"].is_number_integer()) {
        auto& kept = keptCallbacks();
        // Taking the entry out of the map makes a number good for one popup. An unknown or already
        // used number leaves openedCallback empty, and the prompt still works.
        if (auto it = kept.find(options["openedCallback"].get<std::int64_t>()); it != kept.end()) {
            openedCallback = std::move(it->second);
            kept.erase(it);
        }
    }
    const double w = popupWidth;
    // With a popupHeight of 320, h is 300: the message gets 100, the answers 200, and the three
    // buttons 66.7 each, which fills their group exactly because the gaps are 0.
    const double h = popupHeight - 20;
    auto content = std::make_shared<ondrel::UIVGroup>(w, h);
    content->setName("raterBox");
    content->setVerticalGap(0);
    content->setHorizontalAlign("center");
    auto message = std::make_shared<LabelTxt>(descriptor.message(), w, h / 3, true, "gris");
    message->setName("message");
    content->addChild(message);
    auto answers = std::make_shared<ondrel::UIVGroup>(w, 2 * h / 3);
    answers->setName("reponses");
    answers->setVerticalGap(0);
    answers->setHorizontalAlign("center");
    const std::pair<const char*, void (RaterBox::*)()> choices[] = {
        {"_RATEBOX_5ETOILES", &RaterBox::fiveStars},
        {"_RATEBOX_4ETOILES", &RaterBox::fourStars},
        {"_RATEBOX_NON", &RaterBox::never},
    };
    for (const auto& [key, answer] : choices) {
        auto button = std::make_shared<BtnAction>(framework::Translator::tr(key), 0.9 * w, 2 * h / 9);
        button->setName(key);
        button->setMouseEnabled(true);
        button->setMouseChildren(false);
        // The init capture copies the method pointer, since C++17 lambdas cannot capture a
        // structured binding by name. The listener also holds a bare this, so the handler must
        // outlive the listeners of this group.
        framework::ListenerMgr::addListener(
            button, platform::MouseEvent::CLICK,
            platform::Listener::function([this, answer = answer](platform::Event&) { (this->*answer)(); }),
            LISTENER_GROUP);
        answers->addChild(button);
    }
    content->addChild(answers);
    return content;
}

void RaterBox::fiveStars() {
    // Moved to a local before closing, so whatever happens to openedCallback while the popup
    // closes cannot change what runs below.
    auto followUp = std::exchange(openedCallback, nullptr);
    PopMessageMgr::gI()->closeCurrentPopup();
    framework::RateBox::openRatePage();
    if (followUp) {
        followUp();
    }
}

// The reminder is switched off before the mail is composed, so it stays off even when no link can
// be made.
void RaterBox::fourStars() {
    openedCallback = nullptr;
    PopMessageMgr::gI()->closeCurrentPopup();
    framework::RateBox::neverRemind();
    // The subject and body are percent-encoded; an address that is not one plain address opens nothing.
    const std::optional<std::string> link = MailLink::compose(
        framework::ConfigXMLManager::getOption("raterEmailAddress"), framework::Translator::tr("_RATEBOX_MAIL_SUBJECT"),
        framework::Translator::tr("_RATEBOX_MAIL_BODY"));
    if (link) {
        platform::Opener::current()->open(*link);
    }
}

void RaterBox::never() {
    openedCallback = nullptr;
    PopMessageMgr::gI()->closeCurrentPopup();
    framework::RateBox::neverRemind();
}

} // namespace app
