/*
 * The call log is the single store here: launch() writes an "open" entry and opened() rebuilds the
 * list from those entries.
 */
#include "platform/services/RecordingOpener.h"

namespace platform {

bool RecordingOpener::launch(const std::string& url) {
    return called("open", {url}).kind == ServiceOutcome::Kind::Success;
}

// Addresses whose scripted outcome was a failure or cancellation are listed too.
std::vector<std::string> RecordingOpener::opened() const {
    std::vector<std::string> out;
    for (const auto& call : calls().calls()) {
        if (call.operation == "open") {
            out.push_back(call.args.at(0).get<std::string>());
        }
    }
    return out;
}

} // namespace platform
