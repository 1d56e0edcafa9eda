/*
 * Joins child elements into one element whose text is the children's texts end to end and whose
 * change stamp is the newest in the subtree. The list is filled only through setElements, whose
 * checks with holds keep the tree free of nulls and cycles, so the recursive readers can
 * dereference each child and are sure to end.
 */
#include "platform/text/GroupElement.h"

#include "platform/core/Error.h"

#include <algorithm>

namespace platform {

GroupElement::GroupElement(std::vector<std::shared_ptr<ContentElement>> elements, std::shared_ptr<ElementFormat> format)
    : ContentElement(std::move(format)) {
    setElements(std::move(elements));
}

std::u32string GroupElement::rawText() const {
    std::u32string out;
    for (const auto& e : elements_) {
        out += e->rawText();
    }
    return out;
}

std::uint64_t GroupElement::lastChange() const {
    // Starts from the group's own stamp, since swapping children changes none of the children's
    // stamps.
    std::uint64_t latest = ContentElement::lastChange();
    for (const auto& e : elements_) {
        latest = std::max(latest, e->lastChange());
    }
    return latest;
}

std::shared_ptr<ContentElement> GroupElement::getElementAt(int index) const {
    if (index < 0 || index >= elementCount()) {
        return nullptr;
    }
    return elements_[static_cast<std::size_t>(index)];
}

bool GroupElement::holds(const ContentElement* element) const {
    for (const auto& e : elements_) {
        if (e.get() == element) {
            return true;
        }
        if (auto* group = dynamic_cast<const GroupElement*>(e.get()); group != nullptr && group->holds(element)) {
            return true;
        }
    }
    return false;
}

// Checks the whole list before assigning, so a throw leaves the old children in place. With A
// holding B, B.setElements({A}) throws because A.holds(B) is true.
void GroupElement::setElements(std::vector<std::shared_ptr<ContentElement>> elements) {
    for (const auto& e : elements) {
        if (!e) {
            throw Error("GroupElement: null element");
        }
        auto* group = dynamic_cast<const GroupElement*>(e.get());
        if (e.get() == this || (group != nullptr && group->holds(this))) {
            throw Error("GroupElement: a group cannot contain itself");
        }
    }
    elements_ = std::move(elements);
    touch();
}

} // namespace platform
