#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class BitmapData;
class DisplayObject;
} // namespace platform

namespace ondrel {
class UIBitmap;
}

namespace app {

// A player's picture in a frame, with the default picture until the real one has loaded. Sources: "avatar://custom/"
// and a name (a picture on the server), "avatar://" and a path (a picture packaged with the app), an http(s) address;
// null, "null" and "" keep the default picture.
class Avatar : public ondrel::UIGroup {
public:
    using Callback = std::function<void()>;

    // How a text source is reached.
    struct Resolved {
        enum class Kind { None, Remote, Packaged };
        Kind kind = Kind::None;
        std::string address; // Remote: the URL; Packaged: the path below the app's data folders
    };
    // Custom names are percent-encoded into one path segment; packaged paths stay below the app's data (no "..", not
    // absolute); other addresses must be http(s). Anything else resolves to None (the default picture).
    static Resolved resolve(const std::string& source, const std::string& urlroot);

    explicit Avatar(const nlohmann::json& source = nullptr, double width = NaN, double height = NaN,
                    Callback callbackComplete = nullptr);
    ~Avatar() override;

    // Called each time a picture has been shown.
    Callback callbackComplete;

    // Shows a new source: the default picture at once, the loaded one when it is shown.
    void setSource(const nlohmann::json& source);
    void setSource(std::shared_ptr<platform::BitmapData> pixels);
    // Frees the loaded picture; no later source is taken.
    void dispose();

    const std::shared_ptr<ondrel::UIBitmap>& bmpAvatar() const { return bmpAvatar_; }
    const std::shared_ptr<platform::DisplayObject>& defaultAvatar() const { return defaultAvatar_; }
    // The address or packaged path asked for by the latest text source; empty when none was.
    const std::string& requested() const { return requested_; }

protected:
    void onDestroy() override;

private:
    void showDefault();
    void onPicture(bool ready);

    std::shared_ptr<ondrel::UIBitmap> bmpAvatar_;
    std::shared_ptr<platform::DisplayObject> defaultAvatar_;
    std::shared_ptr<platform::DisplayObject> frame_;
    std::string requested_;
    bool disposed_ = false;
};

} // namespace app
