#include "app/assets/Assets.h"

#include "ondrel/controls/UIFTEText.h"
#include "ondrel/core/UIElementRenderer.h"

#include "framework/tools/RecursiveTools.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/text/TextField.h"

namespace app {

std::vector<std::shared_ptr<const AssetTable>>& Assets::tables() {
    static std::vector<std::shared_ptr<const AssetTable>> list;
    return list;
}

namespace {
// Dynamic text fields of the art become the toolkit's text-engine labels once the toolkit runs (a
// label needs its renderer and skin); before that, as in tools that only draw the art, they stay fields.
void toLabel(const std::shared_ptr<platform::TextField>& field) {
    if (ondrel::UIElementRenderer::instance() != nullptr) {
        ondrel::UIFTEText::replaceTextField(*field);
    }
}
} // namespace

Assets::TextFieldConverter& Assets::converter() {
    static TextFieldConverter hook = toLabel;
    return hook;
}

void Assets::setTextFieldConverter(TextFieldConverter c) {
    converter() = std::move(c);
}

bool Assets::hasTextFieldConverter() {
    return static_cast<bool>(converter());
}

const std::vector<std::shared_ptr<const AssetTable>>& Assets::gameAssets() {
    return tables();
}

void Assets::registerAssets(std::shared_ptr<const AssetTable> table) {
    if (table) {
        tables().push_back(std::move(table));
    }
}

void Assets::resetForTesting() {
    tables().clear();
    converter() = toLabel;
}

std::shared_ptr<const AssetClass> Assets::getAsClass(std::string_view name) {
    // Assets carries no entries of its own in this product, so the tables decide, in order.
    for (const auto& table : tables()) {
        if (auto found = table->find(name)) {
            return found;
        }
    }
    return nullptr;
}

std::shared_ptr<platform::DisplayObject> Assets::get(std::string_view name, bool stopAnim, bool toUIFTEText) {
    auto cls = getAsClass(name);
    if (!cls) {
        return nullptr;
    }
    auto instance = cls->newInstance();
    if (!instance) {
        return nullptr;
    }
    disableMouse(instance.get(), stopAnim);
    if (toUIFTEText) {
        textFieldsToUIFTEText(instance.get());
    }
    return instance;
}

void Assets::disableMouse(platform::DisplayObject* object, bool stopAnim) {
    if (stopAnim) {
        framework::RecursiveTools::doOnAllChildren(object, false, &Assets::setMouseEnableAndStop);
    } else {
        framework::RecursiveTools::doOnAllChildren(object, false, &Assets::setMouseEnable);
    }
}

void Assets::setMouseEnable(platform::DisplayObject& node, bool on) {
    if (auto* interactive = node.asInteractive()) {
        interactive->setMouseEnabled(on);
    }
}

void Assets::setMouseEnableAndStop(platform::DisplayObject& node, bool on) {
    setMouseEnable(node, on);
    if (auto* clip = dynamic_cast<platform::MovieClip*>(&node)) {
        clip->stop();
    }
}

void Assets::textFieldsToUIFTEText(platform::DisplayObject* object) {
    if (object == nullptr || !converter()) {
        return;
    }
    auto* field = dynamic_cast<platform::TextField*>(object);
    if (field != nullptr) {
        if (field->type() == platform::TextFieldType::Dynamic) {
            // The converter may drop the parent's last hold on the field.
            auto keep = std::static_pointer_cast<platform::TextField>(field->sharedFromThis());
            auto hook = converter();
            hook(keep);
        }
        return;
    }
    auto* container = object->asContainer();
    if (container == nullptr) {
        return;
    }
    // The label takes the field's index, so the walk goes on with the next child; the count is read
    // again each time.
    for (int i = 0; i < container->numChildren(); ++i) {
        auto child = container->getChildAt(i);
        textFieldsToUIFTEText(child.get());
    }
}

} // namespace app
