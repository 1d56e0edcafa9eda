#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace platform {
class DisplayObject;
class Event;
class MovieClip;
class TextField;
} // namespace platform

namespace app {

// An editable one-line field over a background of the art, with a placeholder that hides while the field is being
// edited and shows again when it is left empty; optionally masked as a password.
class InputTxt : public ondrel::UIGroup {
public:
    static constexpr const char* INPUT_TXT_COLOR_GRIS = "gris";
    static constexpr const char* INPUT_TXT_COLOR_VIOLET = "violet";

    explicit InputTxt(const std::string& defaultText = "", const std::string& color = INPUT_TXT_COLOR_GRIS);
    ~InputTxt() override;

    // The editable field's text; writing it leaves the placeholder as it is.
    std::string text() const;
    void setText(const std::string& value);
    // The editable field itself (null without an input clip).
    const std::shared_ptr<platform::TextField>& textField() const { return textField_; }
    void setMultiline(bool value);
    // A masked field draws with the device's fonts, an unmasked one with the embedded fonts.
    void setDisplayAsPassword(bool value);
    // Sets one display property by name on both the input and the placeholder clip.
    void modifyTxt(const std::string& attribute, const nlohmann::json& value);

    void setWidth(double value) override;
    void setHeight(double value) override;

    bool editing() const { return editing_; }
    const std::string& defaultText() const { return defaultText_; }
    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }
    const std::shared_ptr<platform::MovieClip>& clipTxt() const { return clipTxt_; }
    const std::shared_ptr<platform::MovieClip>& clipDefaultTxt() const { return clipDefaultTxt_; }

    // When true the input and the placeholder keep the size the caller gives them, centred in the background.
    bool disableUpdateTxt = false;

protected:
    // The art a subclass chooses before the construction runs; empty names take the defaults.
    struct Arts {
        std::string background;
        std::string input;
        std::string placeholder;
        double placeholderAlpha = 1;
        bool disableUpdateTxt = false;
    };
    InputTxt(const std::string& defaultText, const std::string& color, const Arts& arts);

    void onDestroy() override;

private:
    void build(const std::string& color, const Arts& arts);
    void updateTxt();
    // The input and the placeholder at their own size, their line in the middle of the background.
    void centreText();
    static constexpr double kTextInset = 10;
    void setPlaceholderText(const std::string& value);
    void listenForEditing();
    void startEditing(platform::Event& event);
    void stopEditing(platform::Event& event);
    void removeEditingListeners() noexcept;

    std::string defaultText_;
    std::string listenerGroup_;
    std::shared_ptr<platform::MovieClip> clip_;
    std::shared_ptr<platform::MovieClip> clipTxt_;
    std::shared_ptr<platform::MovieClip> clipDefaultTxt_;
    std::shared_ptr<platform::TextField> textField_;
    bool editing_ = false;
};

} // namespace app
