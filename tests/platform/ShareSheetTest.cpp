/*
 * Runs the desktop and the recording share sheet against a loop on a fake clock, so a late report
 * appears only when a test advances the loop. The fixture installs a recording opener as the
 * current Opener; it keeps the addresses the desktop sheet opens and can be scripted to refuse
 * one. Each share is given the callback from record(), which turns a kind and outcome into one
 * string in the shared list that the tests compare.
 */
#include "platform/display/BitmapData.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/Opener.h"
#include "platform/services/RecordingOpener.h"
#include "platform/services/RecordingShareSheet.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;
using Kind = ShareSheet::Kind;
using Outcome = ShareSheet::Outcome;

struct ShareSheetFixture : testing::Test {
    Loop loop{std::make_shared<FakeClock>()};
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::vector<std::string> reports;

    void SetUp() override {
        loop.makeCurrent();
        Opener::provider().install(opener);
    }
    // The provider is reached through a static call and outlives the fixture, so without the reset
    // the next test would start with this opener.
    void TearDown() override { Opener::provider().reset(); }
    // The callback holds a bare pointer to the fixture and must not run after the fixture is gone.
    ShareSheet::Report record() {
        return [this](Kind kind, Outcome outcome) {
            reports.push_back(std::string(ShareSheet::kindName(kind)) + ":" +
                              (outcome == Outcome::Done        ? "done"
                               : outcome == Outcome::Cancelled ? "cancelled"
                                                               : "failed"));
        };
    }
};

TEST_F(ShareSheetFixture, TheDesktopSheetHandsEachShareToTheBrowserOrMailHandlerAndReportsItDoneLater) {
    auto sheet = std::make_shared<DesktopShareSheet>();
    // The kind is never set here, so the later "tweet:done" also checks that Tweet is the default.
    ShareSheet::Share tweet;
    tweet.text = "Play with me & win";
    tweet.link = "https://s.example/1";
    // The sharing page takes text only: the picture stays behind.
    tweet.image = std::make_shared<BitmapData>(4, 4);
    ShareSheet::Share mail;
    mail.kind = Kind::Email;
    mail.title = "Come play";
    mail.text = "<a href=\"https://x.example/?a=1&b=2\">join</a>";
    mail.html = true;
    sheet->share(tweet, record());
    sheet->share(mail, record());
    EXPECT_TRUE(reports.empty()) << "nothing is reported from inside the call";
    loop.advance(0);
    EXPECT_EQ(reports, (std::vector<std::string>{"tweet:done", "email:done"}));
    ASSERT_EQ(opener->opened().size(), 2u);
    // Text and link are joined with one blank and encoded as one value. A raw "&" would end the
    // text field, so it has to arrive as %26.
    EXPECT_EQ(opener->opened()[0],
              "https://twitter.com/intent/tweet?text=Play%20with%20me%20%26%20win%20https%3A%2F%2Fs.example%2F1");
    // The body's own characters cannot end the address's fields.
    EXPECT_EQ(opener->opened()[1].rfind("mailto:?subject=Come%20play&body=%3Ca%20href%3D", 0), 0u)
        << opener->opened()[1];
    EXPECT_EQ(opener->opened()[1].find("&b="), std::string::npos);
}

TEST_F(ShareSheetFixture, ARefusedAddressIsReportedFailedAndTheRecordingSheetReportsItsScript) {
    auto sheet = std::make_shared<DesktopShareSheet>();
    // The refusal is queued before the share, because the sheet asks the opener on its own after
    // that.
    opener->script().push("open", ServiceOutcome::failed("no handler"));
    ShareSheet::Share post;
    post.kind = Kind::FeedPost;
    post.link = "https://x.example/";
    sheet->share(post, record());
    loop.advance(0);
    EXPECT_EQ(reports, (std::vector<std::string>{"feedPost:failed"}));

    reports.clear();
    auto recording = std::make_shared<RecordingShareSheet>();
    recording->script().push("tweet", ServiceOutcome::cancelled(100));
    ShareSheet::Share pictured;
    pictured.image = std::make_shared<BitmapData>(2, 3);
    recording->share(pictured, record());
    ASSERT_EQ(recording->shares().size(), 1u);
    EXPECT_EQ(recording->shares()[0].image, pictured.image) << "the recording keeps the picture";
    // The scripted cancel is due after 100: at 50 nothing may have arrived, at 50 + 60 = 110 it
    // must have.
    loop.advance(50);
    EXPECT_TRUE(reports.empty());
    loop.advance(60);
    EXPECT_EQ(reports, (std::vector<std::string>{"tweet:cancelled"}));
    recording->setAvailable(Kind::Email, false);
    EXPECT_FALSE(recording->available(Kind::Email));
    EXPECT_TRUE(recording->available(Kind::Tweet));
}

} // namespace
