#pragma once

#include "realtime/Extension.h"

#include <cstdint>
#include <unordered_map>

namespace realtime {

// The module "Probe", served only with --probe-module: tests and the load driver exercise the server's
// machinery through it (answers in both formats, deflated answers, controlled rooms and their streams,
// rooms made and removed, the loop serving a connection). It holds no game rule.
class ProbeExtension final : public Extension {
public:
    static constexpr const char* kModule = "Probe";
    // Commands one "stream" request may ask beyond what was sent.
    static constexpr std::int64_t kMaxStreamStep = 10000;
    // Filler of a "relay" broadcast, so that its frame is about as long as a duel's round.
    static constexpr std::size_t kRelayPadding = 460;

    bool handle(Server& server, const Call& call) override;

private:
    std::unordered_map<std::int32_t, std::int64_t> streamed_; // session id -> last sequence number sent
};

} // namespace realtime
