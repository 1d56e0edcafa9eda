#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class BitmapData;
class DisplayObject;
} // namespace platform

namespace app {

// An embedded resource of the app reached by its linkage name: a drawn symbol, a picture, a typeface
// or a sound. It plays the part of the resource's class: every newInstance() is a new object.
class AssetClass : public std::enable_shared_from_this<AssetClass> {
public:
    enum class Kind { Symbol, Image, Font, Sound };

    AssetClass(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {}
    virtual ~AssetClass() = default;
    AssetClass(const AssetClass&) = delete;
    AssetClass& operator=(const AssetClass&) = delete;

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }

    // A new display instance of the resource; null for what is not drawn (typefaces, sounds). Broken
    // art data throws platform::Error.
    virtual std::shared_ptr<platform::DisplayObject> newInstance() const { return nullptr; }

    // The same as a plain factory, for code below the app layer that makes pictures from classes (the
    // image control) without knowing this type. It holds the class weakly: once the class is gone it
    // makes nothing. Only for classes held by a std::shared_ptr.
    std::function<std::shared_ptr<platform::DisplayObject>()> factory() const;

private:
    std::string name_;
    Kind kind_;
};

const char* toString(AssetClass::Kind kind);

} // namespace app
