#pragma once

namespace standin {

class DataStore;
class Gateway;

// The actions the app sends while it starts: "Load_getAnalytics", "Game_checkMaintenance" and "Load_get_defines",
// and the maintenance record that travels with every answer.
class StartupActions {
public:
    static void install(Gateway& gateway, DataStore& data);
};

} // namespace standin
