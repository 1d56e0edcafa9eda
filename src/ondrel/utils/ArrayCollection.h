#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ondrel {

// A list of items with bounds-checked item operations, an optional filter and sort applied when the
// items are replaced, and a hook called after every change. Items are shared records, compared by
// identity; a null pointer is a null item.
class ArrayCollection {
public:
    using Item = std::shared_ptr<nlohmann::json>;
    using Items = std::vector<Item>;
    using Filter = std::function<bool(const Item&)>;
    // Negative when a comes before b, as a sort comparison does.
    using Compare = std::function<double(const Item&, const Item&)>;

    explicit ArrayCollection(std::optional<Items> source = std::nullopt);
    virtual ~ArrayCollection() = default;

    // A shared record holding the value, for building item lists.
    static Item item(nlohmann::json value) { return std::make_shared<nlohmann::json>(std::move(value)); }

    int length() const { return static_cast<int>(source_.size()); }
    const Items& source() const { return source_; }
    // Filters and sorts a copy of the given list (never the caller's own), then calls onUpdate.
    void setSource(std::optional<Items> value);
    // Stored only; applied by the next source assignment or refresh.
    void setFilterFunction(Filter filter) { filter_ = std::move(filter); }
    void setSortFunction(Compare compare) { sort_ = std::move(compare); }
    // Assigns the unfiltered base again when there is one, else the current items.
    void refresh();
    const std::optional<Items>& sourceBase() const { return sourceBase_; }

    void enableAutoUpdate();
    void disableAutoUpdate() { autoUpdate_ = false; }

    // Out-of-range indexes raise "ArrayCollection getItemAt - outOfBounds index : <index>".
    Item getItemAt(int index, int prefetch = 0) const;
    Item setItemAt(Item item, int index);
    void addItem(Item item);
    // Inserts at the index here and before the same neighbour in the base, so a refresh keeps the
    // order; at the end of both when the index is the length.
    void addItemAt(Item item, int index);
    int getItemIndex(const Item& item) const;
    bool removeItem(const Item& item);
    Item removeItemAt(int index);
    // Empties the items and the base, so that a refresh brings nothing back.
    void removeAll();
    Items toArray() const { return source_; }
    std::string toString() const;

protected:
    // Called after every change; the index is a hint.
    virtual void onUpdate(int index = -1);
    bool autoUpdate() const { return autoUpdate_; }

private:
    void checkIndex(int index, int last) const;

    Items source_;
    std::optional<Items> sourceBase_;
    Filter filter_;
    Compare sort_;
    bool autoUpdate_ = true;
};

} // namespace ondrel
