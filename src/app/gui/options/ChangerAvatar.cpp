/*
 * Lets the player replace or delete the avatar, with a preview beside a column of buttons. A pick
 * is decoded and kept in picked_ while the preview shows a copy; nothing is sent until the confirm
 * button encodes it and calls the gateway. The answer then restores the buttons and either updates
 * the player's record or puts the preview back. Taps, picker results and server answers reach the
 * block through a weak reference to alive_, so one that arrives after its destruction does
 * nothing.
 */
#include "app/gui/options/ChangerAvatar.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/Avatar.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/options/AvatarUpload.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/containers/UIVGroup.h"
#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"

namespace app {
namespace {

using framework::Translator;

// Accepts true or the number 1, whole or floating. A string such as "1" or a missing key counts as
// a failure.
bool answerSucceeded(const nlohmann::json& answer) {
    if (!answer.is_object() || !answer.contains("success")) {
        return false;
    }
    const nlohmann::json& success = answer["success"];
    return (success.is_boolean() && success.get<bool>()) || (success.is_number() && success.get<double>() == 1);
}

} // namespace

ChangerAvatar::ChangerAvatar() {
    setName("changerAvatar");
    setWidth(kWidth);
    setHeight(kHeight);
    build();
}

// The token goes first, so that a callback still held elsewhere finds its weak reference expired;
// the tap listeners of the group follow.
ChangerAvatar::~ChangerAvatar() {
    alive_.reset();
    framework::ListenerMgr::destroyGroup(group_);
}

void ChangerAvatar::build() {
    auto frame = WidgetArt::clip("clipCadreModifAvatar");
    MenuPageParts::setArtText(*frame, "txt_titre", Translator::tr("_OPTIONS_AVATAR", "AVATAR"));
    frame->setName("cadre");
    // The frame is decoration, so it must not take taps itself.
    frame->setMouseEnabled(false);
    addChild(frame);

    auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    preview_ = std::make_shared<Avatar>(player ? player->get("avatar") : nlohmann::json(), kPreviewSize, kPreviewSize);
    preview_->setName("preview");
    preview_->setLeft(25);
    preview_->setTop(40);
    // A picture only: taps go to the buttons.
    preview_->setMouseEnabled(false);
    preview_->setMouseChildren(false);
    addChild(preview_);

    btnChange_ = std::make_shared<BtnSmall>(Translator::tr("_CHANGER", "CHANGER"), kButtonWidth);
    btnChange_->setName("btnChanger");
    btnDelete_ = std::make_shared<BtnSmall>(Translator::tr("_SUPPRIMER", "SUPPRIMER"), kButtonWidth);
    btnDelete_->setName("btnSupprimer");
    btnConfirm_ = std::make_shared<BtnSmall>(Translator::tr("_OK", "Ok"), kButtonWidth);
    btnConfirm_->setName("btnOk");
    // Not yet in the column: setConfirmShown adds it at the first accepted pick. Its tap is wired
    // below all the same.
    btnConfirm_->setVisible(false);

    column_ = std::make_shared<ondrel::UIVGroup>(kButtonWidth, kHeight);
    column_->setName("boutons");
    column_->setHorizontalAlign("center");
    column_->setVerticalAlign("middle");
    column_->setVerticalGap(0);
    column_->setRight(5);
    column_->setVerticalCenter(20);
    column_->addChild(btnChange_);
    column_->addChild(btnDelete_);
    addChild(column_);

    std::weak_ptr<ChangerAvatar*> weak = alive_;
    // Here `this` serves only while build runs, to reach group_ and alive_. The inner closure,
    // which outlives build, holds just the weak token and the method.
    auto tap = [this, weak](const std::shared_ptr<BtnSmall>& button, void (ChangerAvatar::*method)()) {
        MenuPageParts::onTap(button, group_, alive_, [weak, method] {
            if (auto alive = weak.lock()) {
                ((*alive)->*method)();
            }
        });
    };
    tap(btnChange_, &ChangerAvatar::onChange);
    tap(btnDelete_, &ChangerAvatar::onDelete);
    tap(btnConfirm_, &ChangerAvatar::onConfirm);
}

// Wraps a member function as a gateway callback. The request can outlast the block, so the closure
// locks the token before it calls the method and drops the answer when the lock fails.
template <typename Method> std::function<void(const nlohmann::json&)> ChangerAvatar::answerTo(Method method) {
    std::weak_ptr<ChangerAvatar*> weak = alive_;
    return [weak, method](const nlohmann::json& answer) {
        if (auto alive = weak.lock()) {
            ((*alive)->*method)(answer);
        }
    };
}

void ChangerAvatar::onDestroy() {
    // Listeners are dropped as soon as the block is destroyed as a component; the destructor
    // repeats this for a block that never went through here.
    framework::ListenerMgr::destroyGroup(group_);
    UIGroup::onDestroy();
}

void ChangerAvatar::onChange() {
    auto picker = platform::ImagePicker::current();
    std::weak_ptr<ChangerAvatar*> weak = alive_;
    // Builds the callback for either picker and records which one was used, because the file size
    // limit in onPicked applies to files alone.
    auto reach = [weak](bool fromFile) {
        return [weak, fromFile](std::optional<platform::ImagePicker::Choice> choice) {
            if (auto alive = weak.lock()) {
                (*alive)->onPicked(std::move(choice), fromFile);
            }
        };
    };
    if (picker->supportsPhotoLibrary()) {
        platform::Rectangle anchor;
        platform::Rectangle popover;
        // On iOS the library gets the button's bounds in stage coordinates and an area of half the
        // stage each way. Elsewhere, or while the button is off the stage, both rectangles keep
        // their defaults.
        if (framework::DeviceInfo::device() == framework::DeviceInfo::IOS_DEVICE) {
            if (auto* stage = btnChange_->stage()) {
                anchor = btnChange_->getBounds(stage);
                popover = {0, 0, stage->stageWidth() / 2.0, stage->stageHeight() / 2.0};
            }
        }
        picker->browseLibrary(anchor, popover, AvatarUpload::kMaxDecodeBytes, reach(false));
    } else {
        picker->browseFile({{"Images", "*.jpg;*.png;*.gif"}}, AvatarUpload::kMaxFileBytes, reach(true));
    }
}

void ChangerAvatar::onPicked(std::optional<platform::ImagePicker::Choice> choice, bool fromFile) {
    // No choice means there is nothing to do: the preview and any earlier pick stay as they are.
    if (!choice) {
        return;
    }
    // The picker was given the same limit; here the size it reports is tested before any decoding.
    if (fromFile && choice->size > AvatarUpload::kMaxFileBytes) {
        PopMessageMgr::gI()->showAlertMessage(Translator::tr("_LIMITE_TAILLE_FICHIER"));
        return;
    }
    std::shared_ptr<platform::PixelBuffer> picture;
    try {
        // NOTE: a library picture has no size rule of its own; the decoder's caps bound what it may cost.
        if (choice->bytes.size() < choice->size) {
            throw platform::Error("The picture is larger than can be read.");
        }
        picture = std::make_shared<platform::PixelBuffer>(AvatarUpload::decode(choice->bytes));
    } catch (const platform::Error& error) {
        framework::LogMgr::log("ChangerAvatar - picture refused:", error.what());
        PopMessageMgr::gI()->showAlertMessage(
            Translator::tr("_IMAGE_ILLISIBLE", "This picture cannot be read (PNG or JPEG only)."));
        return;
    }
    // Assigned only once decoding has succeeded, so a refused picture leaves an earlier pick ready
    // to confirm.
    picked_ = picture;
    // The preview shows the whole picture at its own size; the full-size pixels stay with the block.
    platform::PixelBuffer copy(picture->width(), picture->height(), picture->transparent());
    for (int y = 0; y < picture->height(); ++y) {
        std::copy_n(picture->row(y), picture->width(), copy.row(y));
    }
    // The bitmap takes over the copy by move, while picked_ keeps the buffer that onConfirm
    // encodes.
    preview_->setSource(std::make_shared<platform::BitmapData>(std::move(copy)));
    setConfirmShown(true);
}

void ChangerAvatar::setConfirmShown(bool shown) {
    if (shown) {
        // The button joins the column once; later picks find it there and only make it visible
        // again.
        if (btnConfirm_->parent() != column_.get()) {
            column_->addChild(btnConfirm_);
        }
        btnConfirm_->setVisible(true);
    } else {
        // NOTE: hidden, not taken out: it may be the button being tapped, and it keeps its place for the next pick.
        btnConfirm_->setVisible(false);
    }
}

void ChangerAvatar::showButtons(bool shown) {
    btnChange_->setVisible(shown);
    btnDelete_->setVisible(shown);
}

void ChangerAvatar::onConfirm() {
    if (!picked_ || !Globals::gateway) {
        return;
    }
    // All three buttons are hidden before the request leaves, so the same pick cannot be sent
    // twice while the answer is awaited.
    setConfirmShown(false);
    showButtons(false);
    AvatarUpload::Encoded encoded;
    try {
        encoded = AvatarUpload::encode(*picked_);
    } catch (const platform::Error& error) {
        framework::LogMgr::log("ChangerAvatar - picture not encoded:", error.what());
        // After a failed encoding, change and delete return but confirm stays hidden until another
        // picture is accepted.
        showButtons(true);
        return;
    }
    // The opacity flag goes first and tells which format the Base64 text holds: true for JPEG,
    // false for PNG.
    Globals::gateway->executeWithCallback(ACTION_NEW, answerTo(&ChangerAvatar::onNewAvatarAnswer),
                                          {encoded.opaque, encoded.base64});
}

void ChangerAvatar::onNewAvatarAnswer(const nlohmann::json& answer) {
    // Done before the answer is examined, so the buttons come back after a refusal as well.
    showButtons(true);
    auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
    // NOTE: only a success changes the record; a refused picture leaves the preview on the picture the server has.
    if (!answerSucceeded(answer) || !answer.contains("avatar") || !answer["avatar"].is_string()) {
        picked_.reset();
        preview_->setSource(player ? player->get("avatar") : nlohmann::json());
        return;
    }
    picked_.reset();
    // The preview needs no update on success, as it already shows the picked picture; the record
    // takes the avatar string from the answer.
    if (player) {
        player->changeAvatar(answer["avatar"].get<std::string>());
    }
}

void ChangerAvatar::onDelete() {
    if (!Globals::gateway) {
        return;
    }
    showButtons(false);
    Globals::gateway->executeWithCallback(ACTION_REMOVE, answerTo(&ChangerAvatar::onRemoveAnswer), {});
}

void ChangerAvatar::onRemoveAnswer(const nlohmann::json& answer) {
    showButtons(true);
    // A failed removal changes nothing but the buttons: the record, the preview and a pending pick
    // all stay.
    if (!answerSucceeded(answer) || !answer.contains("avatar") || !answer["avatar"].is_string()) {
        return;
    }
    const std::string source = answer["avatar"].get<std::string>();
    if (auto player = Globals::app ? Globals::app->playerInfo() : nullptr) {
        player->changeAvatar(source);
    }
    // A pick still waiting for confirmation is dropped with its button, so it cannot be sent after
    // the removal. The preview then moves to the avatar the answer named, even when there is no
    // player record to update.
    setConfirmShown(false);
    picked_.reset();
    preview_->setSource(nlohmann::json(source));
}

} // namespace app
