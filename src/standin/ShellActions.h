#pragma once

#include <cstddef>

namespace standin {

class DataStore;
class Gateway;

// The actions of the app's shell around its screens: "Load_log_page" (each screen shown, kept with its time in the
// record "pageLog"), "Load_getStoresUrl" (the store addresses of the record "storesUrl") and "Game_tick" (the
// record "tickPanels") and "Load_open_params" (the pairs of launch links, kept in the record "openParams").
class ShellActions {
public:
    // The page log keeps the latest entries only.
    static constexpr std::size_t kMaxPageLog = 500;

    static void install(Gateway& gateway, DataStore& data);
};

} // namespace standin
