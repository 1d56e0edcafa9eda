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
};

} // namespace app
