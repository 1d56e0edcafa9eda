/*
 * Turns a picture path into display bitmaps: the constructor only stores the path, and the library
 * is asked for the image at each newInstance call, not before.
 */
#include "app/assets/ImageAssetClass.h"

#include "app/assets/ArtLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

namespace app {

ImageAssetClass::ImageAssetClass(std::string name, std::shared_ptr<ArtLibrary> library, std::string path)
    : AssetClass(std::move(name), Kind::Image), library_(std::move(library)), path_(std::move(path)) {}

std::shared_ptr<platform::DisplayObject> ImageAssetClass::newInstance() const {
    return std::make_shared<platform::Bitmap>(library_->image(path_)->clone(), platform::PixelSnapping::Auto, true);
}

} // namespace app
