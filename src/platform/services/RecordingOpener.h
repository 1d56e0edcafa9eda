#pragma once

#include "platform/services/FakeService.h"
#include "platform/services/Opener.h"

#include <string>
#include <vector>

namespace platform {

// An opener for tests: it keeps every address that passed the check and opens nothing. A scripted
// failure or cancellation of "open" makes that call answer false.
class RecordingOpener final : public Opener, public FakeService {
public:
    // The addresses handed on, in order.
    std::vector<std::string> opened() const;

protected:
    bool launch(const std::string& url) override;
};

} // namespace platform
