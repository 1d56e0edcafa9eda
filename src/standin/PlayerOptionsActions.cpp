/*
 * Registers the gateway handlers for the app's options: picture, sound volumes, password and
 * e-mail address. Each handler first resolves the call's session to a player and answers
 * sessionLost when there is none, then checks its parameters if it has any, and only then writes.
 * The row changes through single-column UPDATEs or Players::setPassword, not through
 * Players::save. The handlers keep references to the objects given to install, so those have to
 * outlive every call the gateway makes.
 */
#include "standin/PlayerOptionsActions.h"

#include "standin/AvatarPicture.h"
#include "standin/AvatarStore.h"
#include "standin/Gateway.h"
#include "standin/LoginActions.h"
#include "standin/PasswordHash.h"
#include "standin/Players.h"
#include "standin/SessionStore.h"

namespace standin {
namespace {

using json = nlohmann::json;

// A value that is not a string reads as no value, so a number or null is refused by the handlers
// instead of making get throw.
std::optional<std::string> textParam(const Gateway::Call& call, std::size_t index) {
    const json& value = call.param(index);
    return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}

json refused(const char* key) {
    return {{"success", false}, {"alert", {{"type", "message"}, {"key", key}}}};
}

} // namespace

void PlayerOptionsActions::install(Gateway& gateway, SessionStore& sessions, Players& players,
                                   const LoginActions& login, AvatarStore& avatars) {
    // Reads the row again on each call. A session whose player no longer exists ends like one
    // without a login.
    auto current = [&sessions, &players](const Gateway::Call& call) -> std::optional<Players::Player> {
        std::optional<std::int64_t> id = LoginActions::sessionPlayer(sessions, call.sessionId);
        return id ? players.find(*id) : std::nullopt;
    };

    gateway.registerAction("Player_newAvatar", [current, &players, &avatars](const Gateway::Call& call) {
        std::optional<Players::Player> p = current(call);
        if (!p) {
            return LoginActions::sessionLost();
        }
        // Each step runs only when the one before gave a value, so a missing text, bad Base64 and
        // an unusable picture end in the same refusal before anything is stored.
        std::optional<std::string> text = textParam(call, 1);
        std::optional<std::vector<std::uint8_t>> bytes = text ? AvatarStore::decodeBase64(*text) : std::nullopt;
        std::optional<AvatarPicture::Info> info = bytes ? AvatarPicture::inspect(*bytes) : std::nullopt;
        if (!info) {
            return refused("_AVATAR_INVALIDE");
        }
        // The picture is stored first, because save returns the name that the avatar address is
        // built from.
        const std::string name = avatars.save(p->id, *bytes, info->format == AvatarPicture::Format::Jpeg);
        const std::string source = "avatar://custom/" + name;
        players.database().run("UPDATE players SET avatar = ? WHERE id = ?", {source, p->id});
        return json{{"success", true}, {"avatar", source}};
    });

    gateway.registerAction("Player_removeAvatar", [current, &players, &avatars](const Gateway::Call& call) {
        std::optional<Players::Player> p = current(call);
        if (!p) {
            return LoginActions::sessionLost();
        }
        avatars.remove(p->id);
        players.database().run("UPDATE players SET avatar = '' WHERE id = ?", {p->id});
        return json{{"success", true}, {"avatar", ""}};
    });

    auto volume = [current, &players](bool fx) {
        return [current, &players, fx](const Gateway::Call& call) {
            std::optional<Players::Player> p = current(call);
            if (!p) {
                return LoginActions::sessionLost();
            }
            const json& value = call.param(0);
            // The type is tested first, so get is reached only for integers: 0 and 100 pass, while
            // -1, 101 and 50.0 do not.
            if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > 100) {
                return json{{"success", false}};
            }
            // One column, so that a balance changed meanwhile is not written back as it was read.
            players.database().run(fx ? "UPDATE players SET volume_fx = ? WHERE id = ?"
                                      : "UPDATE players SET volume_music = ? WHERE id = ?",
                                   {value.get<std::int64_t>(), p->id});
            return json{{"success", true}};
        };
    };
    gateway.registerAction("Player_setVolumeFx", volume(true));
    gateway.registerAction("Player_setVolumeMusic", volume(false));

    gateway.registerAction("LoginGateway_changePassword", [current, &players, &login](const Gateway::Call& call) {
        std::optional<Players::Player> p = current(call);
        if (!p) {
            return LoginActions::sessionLost();
        }
        std::optional<std::string> old = textParam(call, 0);
        std::optional<std::string> fresh = textParam(call, 1);
        // A missing parameter gets the same answer as a wrong old password.
        if (!old || !fresh || !players.checkPassword(p->id, *old, login.hasher())) {
            return refused("_PASS_OLD_ERREUR");
        }
        if (fresh->size() < Players::kMinPassword || fresh->size() > PasswordHash::kMaxPasswordBytes) {
            return refused("_INSCR_ER_PASSWORD");
        }
        players.setPassword(p->id, *fresh, login.hasher());
        // The change voids every automatic-login pair sealed before it: this device gets a new one.
        const std::optional<Players::Player> after = players.find(p->id);
        // setPassword has raised credential_version, so the pair is sealed with the version read
        // afterwards; the one in p is already out of date.
        const LoginSecret::Sealed pair = login.secret().seal(p->id, after ? after->credentialVersion : 0);
        return json{{"success", true}, {"network", "zumrak"}, {"login_pass", pair.pass}, {"iv", pair.iv}};
    });

    gateway.registerAction("LoginGateway_changeMail", [current, &players, &login](const Gateway::Call& call) {
        std::optional<Players::Player> p = current(call);
        if (!p) {
            return LoginActions::sessionLost();
        }
        std::optional<std::string> password = textParam(call, 0);
        std::optional<std::string> mail = textParam(call, 1);
        if (!password || !mail || !players.checkPassword(p->id, *password, login.hasher())) {
            return refused("_PASS_OLD_ERREUR");
        }
        if (!Players::validEmail(*mail)) {
            return refused("_INSCR_ER_EMAIL");
        }
        // The player's own row is left out, so sending the current address again succeeds. The
        // email column ignores letter case, so an address that differs from another account's only
        // in case counts as taken.
        if (!players.database().query("SELECT 1 FROM players WHERE email = ? AND id <> ?", {*mail, p->id}).empty()) {
            return refused("_INSCR_ER_MAIL_PRIS");
        }
        players.database().run("UPDATE players SET email = ? WHERE id = ?", {*mail, p->id});
        return json{{"success", true}};
    });
}

} // namespace standin
