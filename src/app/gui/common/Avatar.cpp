/*
 * Shows a player's picture inside a frame, from a text source or from given pixels. Setting a
 * source shows the default picture, works out how the text is reached and hands the result to the
 * bitmap. The bitmap's callback then swaps the default for the picture and tells the owner. Two
 * fields are shared by these steps: requested_ says whether the pixels came from a text source,
 * which decides if dispose may free them, and disposed_ stops later sources and late callbacks.
 */
#include "app/gui/common/Avatar.h"

#include "app/Globals.h"
#include "app/assets/Assets.h"
#include "framework/core/LogMgr.h"
#include "ondrel/controls/UIBitmap.h"
#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/display/InteractiveObject.h"
#include "platform/image/ImageDecoder.h"
#include "platform/net/URLVariables.h"
#include "platform/storage/DataFolder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace app {

namespace {

constexpr std::string_view kScheme = "avatar://";
constexpr std::string_view kCustom = "custom/";

// The casts matter: std::tolower is undefined for a negative char, which any byte above 0x7F is
// where char is signed.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// The bytes of the first UTF-8 character.
std::string firstCharacter(std::string_view name) {
    // The name must not be empty, which resolve checks first. The lead byte gives the length: 0xC3
    // starts a character of two bytes, and any byte below 0xC0 counts as one.
    std::size_t size = 1;
    const auto lead = static_cast<unsigned char>(name[0]);
    if (lead >= 0xF0) {
        size = 4;
    } else if (lead >= 0xE0) {
        size = 3;
    } else if (lead >= 0xC0) {
        size = 2;
    }
    // A name cut off inside its first character gives only the bytes it has.
    std::string out(name.substr(0, std::min(size, name.size())));
    // Only a single byte is lowered, so "Bob" gives "b" while a longer character keeps its case.
    if (out.size() == 1) {
        out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
    }
    return out;
}

} // namespace

// With the custom name "Bob" the address is urlroot + "avatars/custom/b/Bob". A refused source
// returns with kind None and an empty address.
Avatar::Resolved Avatar::resolve(const std::string& source, const std::string& urlroot) {
    Resolved out;
    if (source.empty() || source == "null") {
        return out;
    }
    if (source.starts_with(kScheme)) {
        const std::string_view path = std::string_view(source).substr(kScheme.size());
        if (path.starts_with(kCustom)) {
            const std::string_view name = path.substr(kCustom.size());
            // A name is one segment of the server's folder: "." and ".." would climb out of it.
            if (name.empty() || name == "." || name == "..") {
                return out;
            }
            out.kind = Resolved::Kind::Remote;
            // The server's default picture has no folder of its first letter, so it skips the
            // escaping and keeps the double slash.
            if (name == "default.png") {
                out.address = urlroot + "avatars/custom//default.png";
            } else {
                out.address = urlroot + "avatars/custom/" + platform::URLVariables::escape(firstCharacter(name)) + "/" +
                              platform::URLVariables::escape(name);
            }
            return out;
        }
        // Normalizing comes before the check, so "a/../b.png" passes as "b.png" while
        // "a/../../b.png" becomes "../b.png" and is refused. The test is on the text, so a first
        // name that merely begins with two dots is refused too.
        const std::filesystem::path relative = std::filesystem::path(std::string(path)).lexically_normal();
        const std::string text = relative.generic_string();
        if (path.empty() || relative.is_absolute() || relative.has_root_name() || text.empty() || text == "." ||
            text.starts_with("..")) {
            return out;
        }
        out.kind = Resolved::Kind::Packaged;
        out.address = text;
        return out;
    }
    if (startsWithNoCase(source, "http://") || startsWithNoCase(source, "https://")) {
        out.kind = Resolved::Kind::Remote;
        out.address = source;
    }
    return out;
}

// A NaN width or height leaves that side unset. Children are added from back to front: bitmap,
// default picture, frame.
Avatar::Avatar(const nlohmann::json& source, double width, double height, Callback callback)
    : callbackComplete(std::move(callback)) {
    if (!std::isnan(width)) {
        setWidth(width);
    }
    if (!std::isnan(height)) {
        setHeight(height);
    }
    bmpAvatar_ = std::make_shared<ondrel::UIBitmap>(ondrel::UIBitmap::Source{}, nullptr, width, height);
    // Avatars are loaded directly, never through the download cache.
    bmpAvatar_->useCache = false;
    // The bitmap keeps this callback, so a shared pointer in it would be a cycle that never frees
    // the bitmap.
    std::weak_ptr<ondrel::UIBitmap> weakBitmap = bmpAvatar_;
    bmpAvatar_->setCallback([this, weakBitmap](bool ready) {
        // The bitmap is this avatar's part: while it calls back, the avatar holds it.
        if (weakBitmap.lock()) {
            onPicture(ready);
        }
    });
    addChild(bmpAvatar_);
    // Pictures and frame are stretched to the size, whatever their aspect.
    auto stretched = [width, height](std::shared_ptr<platform::DisplayObject> art) {
        if (art && !std::isnan(width)) {
            art->setWidth(width);
        }
        if (art && !std::isnan(height)) {
            art->setHeight(height);
        }
        return art;
    };
    defaultAvatar_ = stretched(Assets::get("imgAvatarDefaut"));
    if (defaultAvatar_) {
        addChild(defaultAvatar_);
    }
    frame_ = stretched(Assets::get("clipCadreAvatar"));
    if (frame_) {
        // The frame lies over the pictures and would otherwise take the pointer from them.
        if (auto* interactive = dynamic_cast<platform::InteractiveObject*>(frame_.get())) {
            interactive->setMouseEnabled(false);
        }
        addChild(frame_);
    }
    // Last, since it uses the bitmap and the default picture made above.
    setSource(source);
}

Avatar::~Avatar() {
    // The bitmap may outlive this avatar (whoever holds it, an avatar never staged or dropped without its clean-up):
    // a load that ends later must not call into a freed avatar.
    bmpAvatar_->setCallback(nullptr);
}

void Avatar::showDefault() {
    if (defaultAvatar_) {
        defaultAvatar_->setVisible(true);
    }
    bmpAvatar_->setVisible(false);
}

// JSON that is not a string, such as null or a number, is treated as an empty text and keeps the
// default picture.
void Avatar::setSource(const nlohmann::json& source) {
    if (disposed_) {
        return;
    }
    // Comes before the bitmap gets its source: run afterwards, it would hide a picture whose
    // callback had already come.
    showDefault();
    requested_.clear();
    const std::string text = source.is_string() ? source.get<std::string>() : std::string();
    const Resolved resolved = resolve(text, Globals::urlroot.value_or(""));
    switch (resolved.kind) {
    case Resolved::Kind::None:
        // The previous picture must not come back when its load ends.
        bmpAvatar_->setSource(ondrel::UIBitmap::Source{});
        return;
    case Resolved::Kind::Remote:
        requested_ = resolved.address;
        bmpAvatar_->setSource(ondrel::UIBitmap::Source{resolved.address});
        return;
    case Resolved::Kind::Packaged:
        requested_ = resolved.address;
        // The file is decoded here, before the call returns. On a platform::Error the default
        // picture stays and requested_ still holds the path.
        try {
            auto pixels = std::make_shared<platform::BitmapData>(
                platform::ImageDecoder::decodeFile(platform::DataFolder::find(resolved.address)));
            bmpAvatar_->setSource(ondrel::UIBitmap::Source{std::move(pixels)});
        } catch (const platform::Error& e) {
            framework::LogMgr::log("Avatar - packaged picture not shown:", e.what());
            bmpAvatar_->setSource(ondrel::UIBitmap::Source{});
        }
        return;
    }
}

void Avatar::setSource(std::shared_ptr<platform::BitmapData> pixels) {
    if (disposed_) {
        return;
    }
    showDefault();
    // Left empty, this marks the pixels as the caller's, so dispose does not free them.
    requested_.clear();
    bmpAvatar_->setSource(ondrel::UIBitmap::Source{std::move(pixels)});
}

// A failed load changes nothing, so the default picture stays visible.
void Avatar::onPicture(bool ready) {
    if (!ready || disposed_) {
        return;
    }
    if (defaultAvatar_) {
        defaultAvatar_->setVisible(false);
    }
    bmpAvatar_->setVisible(true);
    if (callbackComplete) {
        // The callback may replace callbackComplete or free this avatar, so a local copy runs and
        // no member is used after it.
        auto callback = callbackComplete;
        callback();
    }
}

void Avatar::dispose() {
    if (disposed_) {
        return;
    }
    // Set first, so that onPicture ignores a callback arriving during the steps below.
    disposed_ = true;
    // Only pixels this avatar loaded are its own to free; given ones stay whole for their other users.
    if (auto data = requested_.empty() ? nullptr : bmpAvatar_->bitmapData()) {
        data->dispose();
    }
    // The callback goes before the source is emptied, and the pixels were fetched above while the
    // bitmap still had them.
    bmpAvatar_->setCallback(nullptr);
    bmpAvatar_->setSource(ondrel::UIBitmap::Source{});
}

// Only the callback is cut: the pixels are left to dispose, and no later load reaches onPicture.
void Avatar::onDestroy() {
    bmpAvatar_->setCallback(nullptr);
    UIGroup::onDestroy();
}

} // namespace app
