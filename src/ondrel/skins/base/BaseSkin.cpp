/*
 * Registers a renderer for each class name in the constructor; elements of other classes fall back
 * to the renderer of their nearest registered ancestor, with the one for UIElement as the last
 * resort. A derived skin's constructor body runs after this one, so it must pass explicitOverride
 * to replace a renderer registered here.
 */
#include "ondrel/skins/base/BaseSkin.h"

#include "ondrel/skins/base/BaseButtonSkinRenderer.h"
#include "ondrel/skins/base/BaseCheckerSkinRenderer.h"
#include "ondrel/skins/base/BaseRootSkinRenderer.h"
#include "ondrel/skins/base/BaseStackGroupSkinRenderer.h"
#include "ondrel/skins/base/BaseTextInputSkinRenderer.h"
#include "ondrel/skins/base/BaseTextSkinRenderer.h"

#include <memory>

namespace ondrel {

BaseSkin::BaseSkin() {
    registerRenderer("ondrel.core::UIElement", std::make_shared<BaseRootSkinRenderer>());
    registerRenderer("ondrel.controls::UIButton", std::make_shared<BaseButtonSkinRenderer>());
    // No checkbox class exists: this registration is skipped.
    registerRenderer("ondrel.controls::UIChecker", std::make_shared<BaseCheckerSkinRenderer>());
    registerRenderer("ondrel.controls::UIText", std::make_shared<BaseTextSkinRenderer>());
    registerRenderer("ondrel.controls::UITextInput", std::make_shared<BaseTextInputSkinRenderer>());
    // A separate instance from UIText's, so the two hold separate metrics.
    registerRenderer("ondrel.controls::UIFTEText", std::make_shared<BaseTextSkinRenderer>());
    registerRenderer("ondrel.containers::UIStackGroup", std::make_shared<BaseStackGroupSkinRenderer>());
}

} // namespace ondrel
