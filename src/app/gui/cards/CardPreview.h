#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Sprite;
}

namespace app {

class BtnAction;
class CardBaseMc;

// The full-screen view of one card over a dimmed screen, on the "popup" layer, with an optional action button
// (the duel's "send to fight") and the duel's timer bar. A tap beside the card or on its upper part closes it.
class CardPreview : public ondrel::UIGroup {
public:
    using Record = std::shared_ptr<nlohmann::json>;
    using ActionCallback = std::function<void(const Record&)>;
    using RemoveCallback = std::function<void()>;
    static constexpr const char* LISTENER_GROUP = "card_preview";

    CardPreview(Record cardData, RemoveCallback pCallbackRemove = nullptr, bool addActionButton = false,
                std::string actionButtonLabel = "", ActionCallback actionButtonCallback = nullptr,
                std::shared_ptr<platform::DisplayObject> pTimerGame = nullptr);
    ~CardPreview() override;

    // Builds the preview and puts it on the layer "popup" (a shared owner must exist before that).
    static std::shared_ptr<CardPreview> open(Record cardData, RemoveCallback pCallbackRemove = nullptr,
                                             bool addActionButton = false, std::string actionButtonLabel = "",
                                             ActionCallback actionButtonCallback = nullptr,
                                             std::shared_ptr<platform::DisplayObject> pTimerGame = nullptr);

    // The card widget for the record: a duel card when it has "id_listing", an owned card when it has
    // "idCollection", else a catalogue card.
    static std::shared_ptr<CardBaseMc> makeCard(const Record& record, int size);

    // A tap on the target (a portrait) opens the preview of the record; the listener is filed under the group.
    static void openOnTap(const std::shared_ptr<platform::DisplayObject>& target, Record record,
                          std::string_view listenerGroup);

    // Adds the action button, or relabels it and replaces its callback.
    void addBtnAction(const std::string& txt, ActionCallback pCallback);
    void removePreview();

    Record data;
    const std::shared_ptr<CardBaseMc>& card() const { return card_; }
    const std::shared_ptr<BtnAction>& btnAction() const { return btnAction_; }
    const std::shared_ptr<platform::Sprite>& background() const { return background_; }
    bool closed() const { return closed_; }

protected:
    void onDestroy() override;

private:
    std::shared_ptr<CardBaseMc> card_;
    std::shared_ptr<BtnAction> btnAction_;
    std::shared_ptr<platform::Sprite> background_;
    std::shared_ptr<platform::DisplayObject> timerGame_;
    ActionCallback callbackAction_;
    RemoveCallback callbackRemove_;
    bool closed_ = false;
    // Tap handlers reach the preview through this, which dies with it.
    std::shared_ptr<CardPreview*> life_;
};

} // namespace app
