/*
 * Shows one card in a full-screen popup and closes it once. The constructor builds the dimmed
 * background, the card and the optional timer and button, then binds one close handler to both the
 * card's click area and the background; open also gives the preview its name and layer.
 * removePreview tells the owner through its callback and then takes the preview off the layer,
 * while onDestroy lets go of callbacks and listeners.
 */
#include "app/gui/cards/CardPreview.h"

#include "app/defines/CardDef.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/cards/CardOwned.h"
#include "app/gui/common/BtnAction.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/core/Application.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"

namespace app {

namespace {

constexpr const char* LAYER = "popup";
constexpr double BUTTON_MARGIN = 5;

} // namespace

// The order of the tests matters: a record with both keys becomes a duel card. A null or
// non-object record ends up as a plain CardBaseMc.
std::shared_ptr<CardBaseMc> CardPreview::makeCard(const Record& record, int size) {
    if (record && record->is_object() && record->contains("id_listing")) {
        return std::make_shared<CardGame>(record, size);
    }
    if (record && record->is_object() && record->contains("idCollection")) {
        return std::make_shared<CardOwned>(record, size);
    }
    return std::make_shared<CardBaseMc>(record, size);
}

CardPreview::CardPreview(Record cardData, RemoveCallback pCallbackRemove, bool addActionButton,
                         std::string actionButtonLabel, ActionCallback actionButtonCallback,
                         std::shared_ptr<platform::DisplayObject> pTimerGame)
    : data(std::move(cardData)), timerGame_(std::move(pTimerGame)), callbackRemove_(std::move(pCallbackRemove)),
      life_(std::make_shared<CardPreview*>(this)) {
    // These sizes hold only when there is no application or it has no scaled bounds.
    double width = 768;
    double height = 1024;
    if (auto* application = ondrel::Application::instance(); application && application->boundsScaled()) {
        width = application->boundsScaled()->width;
        height = application->boundsScaled()->height;
    }
    setWidth(width);
    setHeight(height);

    background_ = std::make_shared<platform::Sprite>();
    background_->graphics().beginFill(0x000000, 0.8);
    background_->graphics().drawRect(0, 0, width, height);
    background_->setAlpha(0.8);
    background_->setMouseEnabled(true);
    addChild(background_);

    CardBaseMc::playSound("_clic");

    card_ = makeCard(data, CardDef::CARD_SIZE_PREVIEW);
    // Centring uses the scaled size: on a width of 768, a card 400 wide at scale 1.5 gets x = 384
    // - 300 = 84. Vertically it sits 50 above the centre.
    card_->setX(width / 2 - card_->width() * card_->scaleX() / 2);
    card_->setY(height / 2 - card_->height() * card_->scaleY() / 2 - 50);
    card_->setDetailActive(true);
    addChild(card_);

    if (timerGame_) {
        addChild(timerGame_);
    }
    // The button needs both the flag and a callback; a label alone adds nothing.
    if (addActionButton && actionButtonCallback) {
        addBtnAction(actionButtonLabel, std::move(actionButtonCallback));
    }

    std::weak_ptr<CardPreview*> life = life_;
    auto close = platform::Listener::function([life](platform::Event&) {
        if (auto self = life.lock()) {
            (*self)->removePreview();
        }
    });
    framework::ListenerMgr::addListener(card_->clipClick(), platform::MouseEvent::CLICK, close, LISTENER_GROUP);
    framework::ListenerMgr::addListener(background_, platform::MouseEvent::CLICK, close, LISTENER_GROUP);
}

CardPreview::~CardPreview() = default;

std::shared_ptr<CardPreview> CardPreview::open(Record cardData, RemoveCallback pCallbackRemove, bool addActionButton,
                                               std::string actionButtonLabel, ActionCallback actionButtonCallback,
                                               std::shared_ptr<platform::DisplayObject> pTimerGame) {
    auto preview = std::make_shared<CardPreview>(std::move(cardData), std::move(pCallbackRemove), addActionButton,
                                                 std::move(actionButtonLabel), std::move(actionButtonCallback),
                                                 std::move(pTimerGame));
    preview->setName("cardPreview");
    ondrel::LayerManager::addToLayer(preview, LAYER);
    return preview;
}

void CardPreview::openOnTap(const std::shared_ptr<platform::DisplayObject>& target, Record record,
                            std::string_view listenerGroup) {
    if (!target || !record) {
        return;
    }
    // The listener shares ownership of the record, so the record lives at least as long as the
    // listener, and changes made to it before the tap show in the preview.
    framework::ListenerMgr::addListener(
        target, platform::MouseEvent::CLICK,
        platform::Listener::function([record = std::move(record)](platform::Event&) { open(record); }), listenerGroup);
}

void CardPreview::addBtnAction(const std::string& txt, ActionCallback pCallback) {
    if (btnAction_) {
        btnAction_->releaseUsers();
        btnAction_->registerClickSound();
    } else {
        btnAction_ = std::make_shared<BtnAction>(txt);
    }
    // The button clears the timer: a timer 40 high puts it 45 from the bottom, and without one it
    // sits at 5.
    btnAction_->setBottom(BUTTON_MARGIN + (timerGame_ ? timerGame_->height() : 0));
    btnAction_->setTxt(txt);
    btnAction_->setHorizontalCenter(0);
    if (!contains(btnAction_.get())) {
        addChild(btnAction_);
    }
    callbackAction_ = std::move(pCallback);
    std::weak_ptr<CardPreview*> life = life_;
    framework::ListenerMgr::addListener(btnAction_, platform::MouseEvent::CLICK,
                                        platform::Listener::function([life](platform::Event&) {
                                            auto self = life.lock();
                                            if (self && (*self)->callbackAction_) {
                                                // Runs a copy, because the callback may close the
                                                // preview or set another action, which would destroy
                                                // the stored function while it is still running.
                                                auto callback = (*self)->callbackAction_;
                                                callback((*self)->data);
                                            }
                                        }),
                                        LISTENER_GROUP);
}

void CardPreview::removePreview() {
    if (closed_) {
        return;
    }
    // Set before the callback runs, so a callback that calls removePreview again returns at once.
    closed_ = true;
    if (card_) {
        card_->hideDetail();
    }
    // From here card() returns null, so the detail has to be hidden before this line.
    card_.reset();
    if (callbackRemove_) {
        auto callback = callbackRemove_;
        callback();
    }
    // A preview that was never put on a layer, or that the callback has already taken off, has no
    // parent and needs no removal.
    if (parent() != nullptr) {
        // The layer destroys the preview and its card; keep it alive until the call is over.
        auto self = weak_from_this().lock();
        ondrel::LayerManager::removeFromLayer(this, LAYER);
    }
}

void CardPreview::onDestroy() {
    callbackAction_ = nullptr;
    callbackRemove_ = nullptr;
    timerGame_.reset();
    // Once this is gone, the weak pointers in the tap handlers no longer lock, so a late click
    // does nothing.
    life_.reset();
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    UIGroup::onDestroy();
}

} // namespace app
