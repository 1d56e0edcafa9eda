#pragma once

#include "app/gui/options/MenuPageParts.h"
#include "app/mobile/BackKeyOverlay.h"
#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

class BtnAction;
class InputTxt;

// The frame the two account overlays of the options page share: a black screen that takes the pointer, a dark
// panel, a close button and a column of inputs with the send button. The overlay is on the layer "content-overlay"
// until it is closed or the server says the change is done; a refused change leaves it open as it was.
class OptionsModif : public ondrel::UIGroup {
public:
    static constexpr const char* LISTENER_GROUP = "OptionsModif";
    static constexpr const char* LAYER = "content-overlay";
    static constexpr double kPanelWidth = 580;
    static constexpr double kPanelHeight = 500;
    static constexpr double kFieldWidth = 464;

    ~OptionsModif() override;

    // Takes the overlay off its layer, with the click sound.
    void close();
    // The send button's work: the checks, then the action.
    virtual void send() = 0;

    const std::vector<std::shared_ptr<InputTxt>>& fields() const { return fields_; }
    const std::shared_ptr<BtnAction>& btnEnvoyer() const { return btnEnvoyer_; }

protected:
    struct Field {
        const char* name;
        const char* placeholderKey;
        bool masked;
    };
    explicit OptionsModif(const std::vector<Field>& fields);
    void onDestroy() override;

    // Sends the action with the waiting overlay; a true "success" closes the overlay.
    void request(const std::string& action, const std::vector<std::string>& args);
    std::string textOf(std::size_t field) const;
    // What a successful answer brings besides the close; nothing by default.
    virtual void onSuccess(const nlohmann::json& /*answer*/) {}

private:
    void onAnswer(const nlohmann::json& answer);

    std::vector<std::shared_ptr<InputTxt>> fields_;
    std::shared_ptr<BtnAction> btnEnvoyer_;
    std::shared_ptr<OptionsModif*> alive_ = std::make_shared<OptionsModif*>(this);
    std::string group_ = MenuPageParts::groupOf(LISTENER_GROUP, this);
    bool closed_ = false;
    BackKeyOverlay backKey_;
};

} // namespace app
