#pragma once

#include "app/assets/ArtLibrary.h"
#include "app/assets/Assets.h"
#include "app/assets/AssetsInterfaceDozuzeZO.h"
#include "platform/display/DisplayObjectContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace apptest {

// A registry holding the product's catalogue over the committed art; the art is read once for all
// tests of the program.
class AssetsFixture : public ::testing::Test {
protected:
    static std::shared_ptr<app::ArtLibrary> library() {
        static auto shared = std::make_shared<app::ArtLibrary>(app::ArtLibrary::defaultFolder());
        return shared;
    }
    void SetUp() override {
        app::Assets::resetForTesting();
        catalogue_ = std::make_shared<app::AssetsInterfaceDozuzeZO>(library());
        app::Assets::registerAssets(catalogue_);
    }
    void TearDown() override { app::Assets::resetForTesting(); }

    // The child reached by a path of names ("slot1/txt_jour/txt"), or null.
    static std::shared_ptr<platform::DisplayObject> at(const std::shared_ptr<platform::DisplayObject>& root,
                                                       std::string_view path) {
        std::shared_ptr<platform::DisplayObject> node = root;
        while (node && !path.empty()) {
            auto slash = path.find('/');
            std::string_view name = path.substr(0, slash);
            auto* container = node->asContainer();
            node = container != nullptr ? container->getChildByName(name) : nullptr;
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        return node;
    }

    std::shared_ptr<app::AssetsInterfaceDozuzeZO> catalogue_;
};

} // namespace apptest
