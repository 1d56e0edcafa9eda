#pragma once

namespace standin {

class BoundedServer;
class FriendsStore;
class Gateway;
class SessionStore;

// The gateway actions of friends and challenges, for the session's player (bound by the login), over the
// FriendsStore:
//   "Load_get_pseudos" [text]              players whose nickname begins with the text: {"success", "joueurs"}
//   "Player_demandeAmi" [[id]]             a friend request; {"success"}
//   "Player_accepterDemandeAmi" [id]       the request of that player becomes a friendship
//   "Player_refuserDemandeAmi" [id]        the request of that player goes
//   "Player_getStatsAmi" [id]              a friend's statistics: {"success", "stats"}
//   "Player_supprimerAmi" [id]             ends a friendship ("_AMIS_FACEBOOK" for a friend of the network)
//   "Player_lancerDefi" [id]               challenges a friend on line (FriendsStore::isOnline): {"success",
//                                          "time", "idDefi"}
//   "Player_accepterDefi" [id]             accepts that friend's challenge: {"success", "time", "idDefi"}
//   "Player_refuserDefi" [id], "Player_refuserAllDefis" []
//
// Control routes for tests (players themselves come from /_control/players):
//   POST /_control/friends/stats {"player", "stats"}               the statistics a friend's detail shows
//   POST /_control/friends/online {"player", "online", "sfsID"}     the call the real-time reports make
//   POST /_control/friends/link {"player", "friend"}               a friendship without a request
//   POST /_control/friends/end {"idDefi"}                          a challenge played
//   GET /_control/friends/poll?player=ID                           the friends poll of that player (read only: it
//                                                                  does not keep the player on line)
//   GET /_control/friends/challenge?idDefi=ID                      {"challenger", "challenged", "state"}
class FriendsActions {
public:
    static void install(Gateway& gateway, SessionStore& sessions, FriendsStore& store);
    // Before the control API's own routes, which answer every other control path.
    static void registerControl(BoundedServer& server, FriendsStore& store);
};

} // namespace standin
