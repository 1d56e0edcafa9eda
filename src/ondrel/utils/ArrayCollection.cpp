/*
 * Holds the visible items in source_ and, once a filter has been applied, the unfiltered list in
 * sourceBase_. setSource() builds both, and refresh() runs it again from the base so that a
 * changed filter or sort takes effect. Single-item edits work on source_ by index, then look for
 * the record in the base by pointer, since positions can differ between the two; they do not
 * filter or sort again.
 */
#include "ondrel/utils/ArrayCollection.h"

#include "platform/core/Error.h"

#include <algorithm>

namespace ondrel {

namespace {

ArrayCollection::Items::iterator findSame(ArrayCollection::Items& items, const ArrayCollection::Item& item) {
    return std::find(items.begin(), items.end(), item);
}

} // namespace

ArrayCollection::ArrayCollection(std::optional<Items> source) {
    // Inside this constructor the virtual onUpdate() resolves to this class's empty one, not to an
    // override.
    setSource(std::move(source));
}

void ArrayCollection::setSource(std::optional<Items> value) {
    // The value is our own copy: sorting it never reorders the caller's list.
    Items items = value ? std::move(*value) : Items{};
    if (filter_) {
        // Saved before filtering and sorting, so it keeps the rejected items and the given order.
        sourceBase_ = items;
        Items kept;
        for (const Item& entry : items) {
            if (filter_(entry)) {
                kept.push_back(entry);
            }
        }
        items = std::move(kept);
    }
    if (sort_) {
        // Stable, so items that compare equal keep their relative order.
        std::stable_sort(items.begin(), items.end(), [this](const Item& a, const Item& b) { return sort_(a, b) < 0; });
    }
    source_ = std::move(items);
    onUpdate();
}

void ArrayCollection::refresh() {
    if (sourceBase_) {
        // Passed by value: setSource() works on a copy while it may overwrite sourceBase_.
        setSource(*sourceBase_);
    } else {
        setSource(source_);
    }
}

void ArrayCollection::enableAutoUpdate() {
    autoUpdate_ = true;
    onUpdate();
}

// Callers pass length() - 1 to reach an existing item, which rejects every index on an empty list,
// and length() to insert, which also allows the end.
void ArrayCollection::checkIndex(int index, int last) const {
    if (index < 0 || index > last) {
        throw platform::Error("ArrayCollection getItemAt - outOfBounds index : " + std::to_string(index));
    }
}

ArrayCollection::Item ArrayCollection::getItemAt(int index, int /*prefetch*/) const {
    checkIndex(index, length() - 1);
    return source_[static_cast<std::size_t>(index)];
}

ArrayCollection::Item ArrayCollection::setItemAt(Item item, int index) {
    checkIndex(index, length() - 1);
    Item previous = source_[static_cast<std::size_t>(index)];
    source_[static_cast<std::size_t>(index)] = item;
    onUpdate(index);
    if (sourceBase_) {
        auto it = findSame(*sourceBase_, previous);
        if (it != sourceBase_->end()) {
            *it = std::move(item);
        }
    }
    return previous;
}

void ArrayCollection::addItem(Item item) {
    addItemAt(std::move(item), length());
}

// With base [a, b, c] and visible [a, c], adding x at 1 gives visible [a, x, c]; the neighbour c
// is then found in the base, which becomes [a, b, x, c]. A null neighbour puts the item at the end
// of the base.
void ArrayCollection::addItemAt(Item item, int index) {
    checkIndex(index, length());
    // The neighbour that the new item goes before, looked for in the base below.
    Item next = index < length() ? source_[static_cast<std::size_t>(index)] : nullptr;
    source_.insert(source_.begin() + index, item);
    onUpdate(index);
    if (sourceBase_) {
        auto at = next ? findSame(*sourceBase_, next) : sourceBase_->end();
        sourceBase_->insert(at, std::move(item));
    }
}

int ArrayCollection::getItemIndex(const Item& item) const {
    auto it = std::find(source_.begin(), source_.end(), item);
    return it == source_.end() ? -1 : static_cast<int>(it - source_.begin());
}

bool ArrayCollection::removeItem(const Item& item) {
    int index = getItemIndex(item);
    if (index < 0) {
        return false;
    }
    removeItemAt(index);
    return true;
}

ArrayCollection::Item ArrayCollection::removeItemAt(int index) {
    checkIndex(index, length() - 1);
    Item removed = source_[static_cast<std::size_t>(index)];
    source_.erase(source_.begin() + index);
    onUpdate(index);
    if (sourceBase_) {
        auto it = findSame(*sourceBase_, removed);
        if (it != sourceBase_->end()) {
            sourceBase_->erase(it);
        }
    }
    return removed;
}

void ArrayCollection::removeAll() {
    if (source_.empty()) {
        return;
    }
    source_.clear();
    if (sourceBase_) {
        sourceBase_->clear();
    }
    onUpdate();
}

// Strings are written without quotes and other values as JSON: a null item, the string a and the
// number 3 give null,a,3.
std::string ArrayCollection::toString() const {
    std::string out;
    for (std::size_t i = 0; i < source_.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        const Item& entry = source_[i];
        if (!entry) {
            out += "null";
        } else if (entry->is_string()) {
            out += entry->get<std::string>();
        } else {
            out += entry->dump();
        }
    }
    return out;
}

void ArrayCollection::onUpdate(int /*index*/) {}

} // namespace ondrel
