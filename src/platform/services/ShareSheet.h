#pragma once

#include "platform/services/ServiceProvider.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class BitmapData;

// The device's sharing: a tweet, a post on the player's social feed, an e-mail. Each share ends, on a later turn of
// the loop, with one report to the caller: done (posted, or handed to the handler that posts it), cancelled or
// failed. The local sheet hands the share to the system's browser or mail handler (through the opener) and reports
// it done once handed on; the recording sheet reports what the test scripts.
class ShareSheet {
public:
    enum class Kind { Tweet, FeedPost, Email };
    enum class Outcome { Done, Cancelled, Failed };

    struct Share {
        Kind kind = Kind::Tweet;
        // A tweet's text, or a post's message; an e-mail's body.
        std::string text;
        // A post's title and caption, an e-mail's subject.
        std::string title;
        std::string caption;
        // A post's description.
        std::string description;
        // The address a post or tweet points to.
        std::string link;
        // The address of a post's picture.
        std::string picture;
        // A tweet's picture, sent with it where the sheet can carry pixels.
        std::shared_ptr<const BitmapData> image;
        // The e-mail's body is HTML.
        bool html = false;
    };
    using Report = std::function<void(Kind, Outcome)>;

    virtual ~ShareSheet() = default;

    // Whether this kind of share can be made here.
    virtual bool available(Kind kind) const = 0;
    // Starts the share; the report comes later, once, unless the sheet is gone by then.
    virtual void share(const Share& share, Report report) = 0;

    static ServiceProvider<ShareSheet>& provider();
    // The sheet of the run (the local one unless another was installed).
    static std::shared_ptr<ShareSheet> current();
    static const char* kindName(Kind kind);
};

} // namespace platform
