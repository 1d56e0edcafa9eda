#pragma once

#include "platform/services/FakeService.h"
#include "platform/services/ShareSheet.h"

#include <memory>
#include <vector>

namespace platform {

// A share sheet for tests: every share is recorded ("tweet", "feedPost", "email" with the share's texts) and
// answered with its scripted outcome (success: done; cancelled; failed) on the loop; `setAvailable` hides a kind.
// Each share is also kept whole, with its picture.
class RecordingShareSheet final : public ShareSheet,
                                  public FakeService,
                                  public std::enable_shared_from_this<RecordingShareSheet> {
public:
    bool available(Kind kind) const override;
    void share(const Share& share, Report report) override;

    void setAvailable(Kind kind, bool available);
    const std::vector<Share>& shares() const { return shares_; }

private:
    std::vector<Share> shares_;
    bool hidden_[3] = {false, false, false};
};

} // namespace platform
