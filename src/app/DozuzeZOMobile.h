#pragma once

#include "app/DozuzeZOAir.h"

namespace app {

// The class the launch builds: the game host's HTTP login and the embedded copies of server pictures.
class DozuzeZOMobile final : public DozuzeZOAir {
public:
    // Settings of the game host's HTTP login (the password has no built-in value).
    static constexpr const char* SETTING_HOST = "http.auth.host";
    static constexpr const char* SETTING_USER = "http.auth.user";
    static constexpr const char* SETTING_PASSWORD = "http.auth.password";

    DozuzeZOMobile();

private:
    static unsigned beforeBase();
};

} // namespace app
