/*
 * Turns a share into one address, passes it to the current opener at once and posts the result to
 * the loop, so the report comes after share() has returned. Settings may replace the two web
 * pages; the query is built here, with the shared texts escaped.
 */
#include "platform/services/DesktopShareSheet.h"

#include "platform/core/Settings.h"
#include "platform/net/URLVariables.h"
#include "platform/services/Opener.h"
#include "platform/time/Loop.h"

#include <utility>

namespace platform {

namespace {

constexpr const char* kTweetUrl = "https://twitter.com/intent/tweet";
constexpr const char* kFeedUrl = "https://www.facebook.com/sharer/sharer.php";

// An empty side adds no blank: "a" and "b" give "a b", while "" and "b" give "b".
std::string joined(std::string text, const std::string& more) {
    if (!more.empty()) {
        text += text.empty() ? more : " " + more;
    }
    return text;
}

} // namespace

bool DesktopShareSheet::available(Kind /*kind*/) const {
    return true;
}

std::string DesktopShareSheet::addressOf(const Share& share) {
    switch (share.kind) {
    case Kind::Tweet:
        return Settings::instance().getString("share.tweetUrl", kTweetUrl) +
               "?text=" + URLVariables::escape(joined(share.text, share.link));
    case Kind::FeedPost:
        return Settings::instance().getString("share.feedUrl", kFeedUrl) + "?u=" + URLVariables::escape(share.link) +
               "&quote=" + URLVariables::escape(joined(share.title, share.description));
    // With share.html set the link is left out of the body; otherwise it is joined to the text.
    case Kind::Email:
        // The mail composer takes plain text: an HTML body goes as it is, the link after it.
        return "mailto:?subject=" + URLVariables::escape(share.title) +
               "&body=" + URLVariables::escape(joined(share.text, share.html ? std::string() : share.link));
    }
    return {};
}

void DesktopShareSheet::share(const Share& share, Report report) {
    const bool handed = Opener::current()->open(addressOf(share));
    // The sheet must be owned by a shared_ptr: without one this pointer is empty and the report
    // never runs.
    std::weak_ptr<DesktopShareSheet> weak = weak_from_this();
    const Kind kind = share.kind;
    Loop::current().post([weak, kind, handed, report = std::move(report)] {
        if (weak.lock() && report) {
            report(kind, handed ? Outcome::Done : Outcome::Failed);
        }
    });
}

} // namespace platform
