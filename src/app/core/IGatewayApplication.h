#pragma once

#include <memory>
#include <optional>
#include <string>

namespace app {

class IHolderCards;
class IPlayerInfos;

// What the game gateway needs of the application object.
class IGatewayApplication {
public:
    virtual ~IGatewayApplication() = default;

    // The app's language code; nothing before one is chosen.
    virtual std::optional<std::string> lang() const = 0;
    // Forgets the automatic login and shows the login page.
    virtual void logout() = 0;
    // The player record once the player has logged in, else null.
    virtual std::shared_ptr<IPlayerInfos> playerInfos() const = 0;
    // The card holder once the reference data came, else null.
    virtual std::shared_ptr<IHolderCards> holderCards() const = 0;
};

} // namespace app
