#pragma once

namespace standin {

class DataStore;
class Gateway;
class SessionStore;

// The actions the app's gateway sends on its own to keep the game session: "LoginGateway_relogFromToken", which
// takes the player token the app saved and binds the requesting session to that player again.
class GameSessionActions {
public:
    static void install(Gateway& gateway, DataStore& data, SessionStore& sessions);
};

} // namespace standin
