#pragma once

#include "app/gui/options/OptionsModif.h"

namespace app {

// The password change of an own account: the old password, the new one and its confirmation
// ("LoginGateway_changePassword" with the old and the new password).
class OptionsModifPass : public OptionsModif {
public:
    static constexpr const char* ACTION = "LoginGateway_changePassword";

    OptionsModifPass();
    void send() override;

protected:
    // The change voided this device's automatic-login pair: the answer's new one is stored in its place.
    void onSuccess(const nlohmann::json& answer) override;
};

} // namespace app
