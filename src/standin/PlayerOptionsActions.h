#pragma once

namespace standin {

class AvatarStore;
class Gateway;
class LoginActions;
class Players;
class SessionStore;

// The actions of the app's options, for the session's player:
//   "Player_newAvatar" [opaque, Base64 picture]   a PNG or JPEG within AvatarPicture's limits becomes the player's
//                                                 picture: {"success": true, "avatar": "avatar://custom/<name>"};
//                                                 anything else {"success": false, "alert": {"type": "message",
//                                                 "key": "_AVATAR_INVALIDE"}} and nothing changes
//   "Player_removeAvatar" []                      back to the default picture: {"success": true, "avatar": ""}
//   "Player_setVolumeFx" [0..100], "Player_setVolumeMusic" [0..100]   {"success": true}; another value
//                                                 {"success": false}
//   "LoginGateway_changePassword" [old, new]      only with the right old password; the new one follows the sign-up
//                                                 rule, and the automatic-login pairs handed out before no longer open
//   "LoginGateway_changeMail" [password, address] only with the right password, for a valid address no other
//                                                 account holds
//       both: {"success": true} or {"success": false, "alert": {"type": "message", "key"}}
class PlayerOptionsActions {
public:
    static void install(Gateway& gateway, SessionStore& sessions, Players& players, const LoginActions& login,
                        AvatarStore& avatars);
};

} // namespace standin
