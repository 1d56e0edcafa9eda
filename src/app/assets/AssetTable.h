#pragma once

#include "app/assets/AssetClass.h"

#include <memory>
#include <string_view>

namespace app {

// A fixed set of named entries, each binding a linkage name to an embedded resource (the art
// catalogue, the embedded sounds). Assets searches the registered tables in order.
class AssetTable {
public:
    virtual ~AssetTable() = default;
    // The entry of that name, or null when the table has none.
    virtual std::shared_ptr<const AssetClass> find(std::string_view name) const = 0;
};

} // namespace app
