#pragma once

namespace standin {

class DataStore;
class Gateway;

// The actions around a duel: "Game_check" (whether the player may start a matchmaking, with the server time that
// the lobby request carries). The record "gameCheck" is the answer, "time" filled in when it holds none.
class DuelActions {
public:
    static void install(Gateway& gateway, DataStore& data);
};

} // namespace standin
