#pragma once

#include "platform/text/ContentElement.h"

namespace platform {

class DisplayObject;

// A display object set in a line like a character: it takes elementWidth x elementHeight of the
// line, its top-left corner at the element's place. The line it lands in becomes its parent.
class GraphicElement : public ContentElement {
public:
    GraphicElement(std::shared_ptr<DisplayObject> graphic = nullptr, double elementWidth = 15,
                   double elementHeight = 15, std::shared_ptr<ElementFormat> format = nullptr);

    std::u32string rawText() const override { return std::u32string(1, kGraphicCharacter); }

    const std::shared_ptr<DisplayObject>& graphic() const { return graphic_; }
    void setGraphic(std::shared_ptr<DisplayObject> graphic);
    double elementWidth() const { return width_; }
    void setElementWidth(double w);
    double elementHeight() const { return height_; }
    void setElementHeight(double h);

private:
    std::shared_ptr<DisplayObject> graphic_;
    double width_;
    double height_;
};

} // namespace platform
