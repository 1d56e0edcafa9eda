#pragma once

#include "platform/text/ContentElement.h"

#include <vector>

namespace platform {

// Content elements in order, treated by the block as one run of content.
class GroupElement : public ContentElement {
public:
    explicit GroupElement(std::vector<std::shared_ptr<ContentElement>> elements = {},
                          std::shared_ptr<ElementFormat> format = nullptr);

    std::u32string rawText() const override;
    std::uint64_t lastChange() const override;

    int elementCount() const { return static_cast<int>(elements_.size()); }
    // Null outside 0..elementCount()-1.
    std::shared_ptr<ContentElement> getElementAt(int index) const;
    const std::vector<std::shared_ptr<ContentElement>>& elements() const { return elements_; }
    // Throws Error when an element is null, this group or a group holding it.
    void setElements(std::vector<std::shared_ptr<ContentElement>> elements);

private:
    bool holds(const ContentElement* element) const;

    std::vector<std::shared_ptr<ContentElement>> elements_;
};

} // namespace platform
