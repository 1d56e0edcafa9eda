#include "ondrel/utils/DataProvider.h"

#include "ondrel/containers/UIListRenderer.h"

#include <algorithm>

namespace ondrel {

void DataProvider::onUpdate(int /*index*/) {
    if (!autoUpdate()) {
        return;
    }
    auto self = weak_from_this().lock();
    if (!self) {
        return; // still being built: no list can hold it yet
    }
    // By position over the live list: a list that leaves during the walk is never called again.
    for (std::size_t i = 0; i < delegates_.size(); ++i) {
        UIListRenderer* list = delegates_[i];
        auto hold = list->weak_from_this().lock();
        list->setDataProvider(self);
    }
}

void DataProvider::reset() {
    for (std::size_t i = 0; i < delegates_.size(); ++i) {
        UIListRenderer* list = delegates_[i];
        auto hold = list->weak_from_this().lock();
        list->resetScroll();
    }
}

void DataProvider::addDelegate(UIListRenderer* list) {
    if (list != nullptr) {
        delegates_.push_back(list);
    }
}

void DataProvider::removeDelegate(UIListRenderer* list) {
    auto it = std::find(delegates_.begin(), delegates_.end(), list);
    if (it != delegates_.end()) {
        delegates_.erase(it);
    }
}

} // namespace ondrel
