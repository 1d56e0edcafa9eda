#pragma once

#include "app/gui/options/MenuPageParts.h"
#include "ondrel/containers/UIGroup.h"
#include "platform/image/PixelBuffer.h"
#include "platform/services/ImagePicker.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace ondrel {
class UIVGroup;
}

namespace app {

class Avatar;
class BtnSmall;

// The avatar block of the options page: the player's picture, a button to pick another from the device, one to
// confirm the picked picture (it is then reduced, encoded and sent, "Player_newAvatar") and one to go back to the
// default picture ("Player_removeAvatar"). States: idle (change and delete), picked (confirm too), sending (none).
class ChangerAvatar : public ondrel::UIGroup {
public:
    static constexpr const char* LISTENER_GROUP = "ChangerAvatar";
    static constexpr const char* ACTION_NEW = "Player_newAvatar";
    static constexpr const char* ACTION_REMOVE = "Player_removeAvatar";
    static constexpr double kWidth = 464;
    static constexpr double kHeight = 232;
    static constexpr double kPreviewSize = 182;
    static constexpr double kButtonWidth = 232;

    ChangerAvatar();
    ~ChangerAvatar() override;

    void onChange();
    void onConfirm();
    void onDelete();

    const std::shared_ptr<Avatar>& preview() const { return preview_; }
    const std::shared_ptr<BtnSmall>& btnChange() const { return btnChange_; }
    const std::shared_ptr<BtnSmall>& btnDelete() const { return btnDelete_; }
    const std::shared_ptr<BtnSmall>& btnConfirm() const { return btnConfirm_; }
    // The picture picked and not yet sent.
    const std::shared_ptr<platform::PixelBuffer>& picked() const { return picked_; }

protected:
    void onDestroy() override;

private:
    void build();
    void onPicked(std::optional<platform::ImagePicker::Choice> choice, bool fromFile);
    void onNewAvatarAnswer(const nlohmann::json& answer);
    void onRemoveAnswer(const nlohmann::json& answer);
    void showButtons(bool shown);
    void setConfirmShown(bool shown);
    template <typename Method> std::function<void(const nlohmann::json&)> answerTo(Method method);

    std::shared_ptr<Avatar> preview_;
    std::shared_ptr<BtnSmall> btnChange_;
    std::shared_ptr<BtnSmall> btnDelete_;
    std::shared_ptr<BtnSmall> btnConfirm_;
    std::shared_ptr<ondrel::UIVGroup> column_;
    std::shared_ptr<platform::PixelBuffer> picked_;
    std::shared_ptr<ChangerAvatar*> alive_ = std::make_shared<ChangerAvatar*>(this);
    // This page's own listener group: a page built while another is still up keeps its listeners.
    std::string group_ = MenuPageParts::groupOf(LISTENER_GROUP, this);
};

} // namespace app
