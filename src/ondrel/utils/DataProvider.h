#pragma once

#include "ondrel/utils/ArrayCollection.h"

#include <memory>
#include <vector>

namespace ondrel {

class UIListRenderer;

// The collection that lists show: every change makes each registered list rebind it in full.
// Lists register and leave themselves (a list leaves every provider it joined before it dies), so
// the delegates are plain pointers. Owned by a shared pointer, since lists keep it.
class DataProvider : public ArrayCollection, public std::enable_shared_from_this<DataProvider> {
public:
    explicit DataProvider(std::optional<Items> source = std::nullopt) : ArrayCollection(std::move(source)) {}

    // Calls resetScroll on every delegate.
    void reset();
    // Appended without a duplicate check: a list registered twice rebinds twice.
    void addDelegate(UIListRenderer* list);
    // Removes the first occurrence.
    void removeDelegate(UIListRenderer* list);
    int delegateCount() const { return static_cast<int>(delegates_.size()); }

protected:
    void onUpdate(int index = -1) override;

private:
    std::vector<UIListRenderer*> delegates_;
};

} // namespace ondrel
