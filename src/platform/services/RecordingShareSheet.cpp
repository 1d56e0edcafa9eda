/*
 * A share is kept whole, logged under its kind's name and answered with the scripted outcome
 * mapped to the sheet's own. Availability is a separate switch that share() does not consult.
 */
#include "platform/services/RecordingShareSheet.h"

#include <utility>

namespace platform {

bool RecordingShareSheet::available(Kind kind) const {
    return !hidden_[static_cast<int>(kind)];
}

void RecordingShareSheet::setAvailable(Kind kind, bool available) {
    // The flag is stored inverted and indexed by the value of Kind, so hidden_ needs one slot for
    // each kind.
    hidden_[static_cast<int>(kind)] = !available;
}

void RecordingShareSheet::share(const Share& share, Report report) {
    shares_.push_back(share);
    const ServiceOutcome outcome =
        called(kindName(share.kind),
               {share.text, share.title, share.caption, share.description, share.link, share.picture, share.html});
    // Copied out because the caller's share may be gone when the answer runs.
    const Kind kind = share.kind;
    const Outcome reported = outcome.kind == ServiceOutcome::Kind::Success     ? Outcome::Done
                             : outcome.kind == ServiceOutcome::Kind::Cancelled ? Outcome::Cancelled
                                                                               : Outcome::Failed;
    answerLater(weak_from_this(), outcome.delayMs, [kind, reported, report = std::move(report)] {
        if (report) {
            report(kind, reported);
        }
    });
}

} // namespace platform
