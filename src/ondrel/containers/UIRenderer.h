#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace ondrel {

// The base of list rows: a group that shows one item. Setting data stores it and calls
// onDataChange; null data means the row waits for its item (a recycled row).
class UIRenderer : public UIGroup {
public:
    static void registerClass(platform::ClassRegistry& registry);
    using Item = std::shared_ptr<nlohmann::json>;

    UIRenderer(double width, double height);

    // The screen that owns the list; held weakly, since the screen holds the list.
    std::weak_ptr<UIElement> parentDocument;
    // The provider index of the item whose cell the row occupies; -1 until placed.
    int indexRenderer = -1;
    // The item assigned and not yet bound.
    Item savedData;

    const Item& data() const { return data_; }
    void setData(Item value);

protected:
    // Rows redraw themselves from data here.
    virtual void onDataChange() {}
    void onDestroy() override;

private:
    Item data_ = std::make_shared<nlohmann::json>(nlohmann::json::object());
};

} // namespace ondrel
