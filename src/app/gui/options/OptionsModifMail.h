#pragma once

#include "app/gui/options/OptionsModif.h"

namespace app {

// The e-mail change of an own account: the password and the new address ("LoginGateway_changeMail"); the server
// judges the address.
class OptionsModifMail : public OptionsModif {
public:
    static constexpr const char* ACTION = "LoginGateway_changeMail";

    OptionsModifMail();
    void send() override;
};

} // namespace app
