#pragma once

#include "app/core/BitmapMgr.h"
#include "content/GameContent.h"
#include "platform/display/BitmapData.h"
#include "platform/image/PngCodec.h"
#include "standin/ServerPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>

namespace apptest {

// The stand-in's picture of an item at high density, drawn from the game's content as the server draws it, put in
// the memory cache where the widgets find it at once.
inline void cacheServerPicture(const std::string& type, int id) {
    static const content::GameContent content =
        content::GameContent::read(std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "assets/content");
    auto image = standin::ServerPictures::draw(content, type, id, true);
    ASSERT_TRUE(image);
    const std::string png = standin::PictureMaker::encodePng(*image);
    platform::BitmapData pixels(
        platform::PngCodec::decode(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size())));
    app::BitmapMgr::setBD(type, id, &pixels);
}

} // namespace apptest
