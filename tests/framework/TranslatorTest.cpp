#include "framework/i18n/Translator.h"
#include "framework/i18n/TranslatorEvent.h"

#include "platform/display/Sprite.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLVariables.h"
#include "platform/text/TextField.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using framework::Translator;
using framework::TranslatorEvent;
using nlohmann::json;

// The translations come from the stand-in's "i18n/toXML.php"; documents of our own are served in
// their place through a fault whose body replaces the answer.
class TranslatorTest : public testsupport::StandinSuite {
protected:
    // The listener is added after the reset, so it belongs to the state the test starts from. It
    // captures this fixture and must not be called once the fixture is gone.
    void SetUp() override {
        loop.makeCurrent();
        testsupport::StandinSuite::SetUp();
        Translator::resetForTesting();
        Translator::instance().addEventListener(TranslatorEvent::NO_KEY_EVENT, [this](platform::Event& e) {
            auto& event = static_cast<TranslatorEvent&>(e);
            // The default is recorded with its placeholders unfilled: asking "_X" with "Hello {0}"
            // and "Ann" gives the entry "_X=Hello {0}".
            missing.push_back(event.key + "=" + event.defaultText);
        });
    }
    void TearDown() override { Translator::resetForTesting(); }

    static platform::URLRequest request(const std::string& lang) {
        platform::URLRequest r(standin_->baseUrl() + "i18n/toXML.php");
        r.data = platform::URLVariables{{"lang", lang}};
        return r;
    }
    // Serves `xml` as the next answer of toXML.php.
    static void serveDocument(const std::string& xml) {
        standin_->setFault(
            {{"path", "/i18n/toXML.php"}, {"kind", "notJson"}, {"status", 200}, {"body", xml}, {"times", 1}});
    }
    void settle() {
        // An idle client meets the condition, so settling with no request out is fine. A failed
        // ASSERT leaves only this helper, and the test that called it goes on.
        ASSERT_TRUE(loop.runUntil([] { return platform::HttpClient::instance().activeTransfers() == 0; }, 8000));
    }
    // One load after a retry, run until it is over.
    void load(const std::string& lang) {
        // The retry has to come first because it gives the attempts back. After two failed
        // attempts a load without it starts no request.
        Translator::retry();
        Translator::loadTranslationFile(request(lang));
        settle();
    }
    // The log grows over the whole test, so later counts include the requests of earlier loads.
    static std::size_t loads() { return standin_->log("/i18n/toXML.php").size(); }

    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    // Members are built in declaration order, so the clock must stay above the loop that takes it.
    platform::Loop loop{clock};
    std::vector<std::string> missing;
};

TEST_F(TranslatorTest, DefaultsBeforeTheLoadAndOneMissingKeyEventPerKey) {
    EXPECT_EQ(Translator::tr("_X", "Hello {0}", "Ann"), "Hello Ann");
    // The second call uses its own default for the returned text, but the key was already
    // reported, so noKeys and the event list keep the first default.
    EXPECT_EQ(Translator::tr("_X", "Hi {0}", "Bob"), "Hi Bob");
    EXPECT_EQ(Translator::tr("_Y"), "");
    EXPECT_FALSE(Translator::isComplete());
    EXPECT_EQ(missing, (std::vector<std::string>{"_X=Hello {0}", "_Y="}));
    EXPECT_EQ(Translator::noKeys.at("_X"), "Hello {0}");

    // A key asked before the load and still missing after it is not reported again.
    load("fr");
    ASSERT_TRUE(Translator::isComplete());
    EXPECT_EQ(Translator::tr("_X", "Hello {0}", "Ann"), "Hello Ann");
    EXPECT_EQ(Translator::tr("_NOT_IN_THE_TABLE", "Défaut"), "Défaut");
    EXPECT_EQ(Translator::tr("_NOT_IN_THE_TABLE", "Défaut"), "Défaut");
    // Two entries date from before the load. The absent key is asked twice afterwards and adds a
    // single entry.
    EXPECT_EQ(missing.size(), 3u);
    EXPECT_EQ(missing.back(), "_NOT_IN_THE_TABLE=Défaut");
}

TEST_F(TranslatorTest, LoadedTextsFillPlaceholdersInOnePass) {
    bool completed = false;
    Translator::registerCompleteCallback([&](platform::Event& e) {
        EXPECT_EQ(e.type(), "complete");
        completed = true;
    });
    load("fr");
    ASSERT_TRUE(completed);
    EXPECT_EQ(loads(), 1u);
    EXPECT_EQ(standin_->log("/i18n/toXML.php")[0]["queryFields"], json::parse(R"([["lang","fr"]])"));

    EXPECT_EQ(Translator::tr("_CONTINUER", "Continue"), "Continuer");
    EXPECT_TRUE(Translator::hasKey("_CONTINUER"));
    // The number 250 is passed as a number and written as text without decimals.
    EXPECT_EQ(Translator::tr("_ACHAT_CASH", "", 250), "Acheter pour 250 [cash]");
    // An argument that holds a placeholder is text, never filled in turn.
    EXPECT_EQ(Translator::tr("_BANQUE_SOCIAL_EXPLICATION", "", "{1}", "ZOE42"),
              "Gagnez {1} [cash] pour chaque ami qui s'inscrit avec votre code parrain ZOE42");
    // A placeholder without an argument stays; null and numbers have their text forms.
    EXPECT_EQ(Translator::tr("_BANQUE_SOCIAL_EXPLICATION", "", 5),
              "Gagnez 5 [cash] pour chaque ami qui s'inscrit avec votre code parrain {1}");
    // Null fills the placeholder with nothing, so the spaces on both sides of it remain next to
    // each other.
    EXPECT_EQ(Translator::tr("_ACHAT_CASH", "", nullptr), "Acheter pour  [cash]");
    EXPECT_EQ(Translator::tr("_ACHAT_CASH", "", 2.5), "Acheter pour 2.5 [cash]");
    EXPECT_TRUE(missing.empty());

    // The callback ran once and was forgotten.
    completed = false;
    load("us");
    EXPECT_FALSE(completed);
    // No default is given here, so the text can only come from the second document: the later load
    // has replaced the text of this key.
    EXPECT_EQ(Translator::tr("_CONTINUER"), "Continue");
}

TEST_F(TranslatorTest, PlaceholderTable) {
    struct Case {
        const char* text;
        std::vector<Translator::Arg> args;
        const char* expected;
    };
    // A placeholder is a plain decimal index without sign, space or leading zero, and it must have
    // an argument. "{10}" with eleven arguments takes the last one, while an index too large for
    // an integer stays as text instead of wrapping to a small one. In "{{0}}" only the inner part
    // is filled, which leaves "{x}". The "{0}{1}" row shows that inserted text is not scanned
    // again.
    const Case cases[] = {
        {"Bonjour {0} {0}", {"Ann"}, "Bonjour Ann Ann"},
        {"{1} then {0}", {"a", "b"}, "b then a"},
        {"{0}{1}", {"{1}", "{0}"}, "{1}{0}"},
        {"{01} {00} {-1} { 0} {}", {"x", "y"}, "{01} {00} {-1} { 0} {}"},
        {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"{99999999999999999999}", {"x"}, "{99999999999999999999}"},
        {"open { brace {0", {"x"}, "open { brace {0"},
        {"{{0}}", {"x"}, "{x}"},
        {"é{0}ç", {"ü"}, "éüç"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Translator::fillPlaceholders(c.text, c.args), c.expected) << c.text;
    }
}

TEST_F(TranslatorTest, DocumentRulesAndMerging) {
    // The document gathers what the parser must accept: processing instructions, a comment, an
    // element not named text, nested markup, CDATA and a repeated key.
    serveDocument(R"(<?xml version="1.0"?>
<?style none?>
<root>
  <!-- a comment -->
  <text key="_X">Bonjour {0} {0}</text>
  <item key="_TRIM">
       spaced out
  </item>
  <text key="_BLANK">   </text>
  <text key="_RICH">Bold <b>{0}</b> here</text>
  <text key="_CDATA"><![CDATA[<i>not markup</i>]]></text>
  <text key="_DUP">first</text>
  <text key="_DUP">second</text>
  <text>no key</text>
</root>)");
    load("fr");
    ASSERT_TRUE(Translator::isComplete());
    EXPECT_EQ(Translator::tr("_X", "Hello", "Ann"), "Bonjour Ann Ann");
    EXPECT_EQ(Translator::tr("_TRIM"), "spaced out");
    // A key whose text is only blanks counts as present: it gives the trimmed, empty text and not
    // the default, and no missing-key event is sent.
    EXPECT_EQ(Translator::tr("_BLANK", "default"), "");
    // An element with child elements is stored as its whole markup, outer tag included, and the
    // placeholder inside it is still filled.
    EXPECT_EQ(Translator::tr("_RICH", "", "x"), "<text key=\"_RICH\">Bold <b>x</b> here</text>");
    EXPECT_EQ(Translator::tr("_CDATA"), "<i>not markup</i>");
    EXPECT_EQ(Translator::tr("_DUP"), "second");
    EXPECT_EQ(Translator::tr(""), "no key");
    EXPECT_TRUE(missing.empty());

    // A second document replaces only the keys it holds.
    serveDocument(R"(<t><text key="_DUP">third</text><text key="_NEW">new</text></t>)");
    load("fr");
    EXPECT_EQ(Translator::tr("_DUP"), "third");
    EXPECT_EQ(Translator::tr("_NEW"), "new");
    EXPECT_EQ(Translator::tr("_X", "", "Ann"), "Bonjour Ann Ann");
}

TEST_F(TranslatorTest, TwoAttemptsAfterEachRetry) {
    // No times entry is given, so the fault meets each request until clearFaults is called.
    standin_->setFault({{"path", "/i18n/toXML.php"}, {"kind", "status"}, {"status", 500}});
    int errors = 0;
    Translator::registerErrorCallback([&](platform::Event& e) {
        // The failure is reported through the error callback, yet the event it receives has the
        // type "complete".
        EXPECT_EQ(e.type(), "complete");
        ++errors;
    });
    load("fr");
    // The failure cost one attempt, the second attempt failed too, and no third load started.
    EXPECT_EQ(loads(), 2u);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(Translator::isComplete());
    // A null request stands for the one used before. No attempt is left, so nothing is sent, but
    // the error callback runs again. Unlike the complete callback, it stays registered.
    Translator::loadTranslationFile(std::nullopt);
    settle();
    EXPECT_EQ(loads(), 2u);
    EXPECT_EQ(errors, 2);

    // An answer that is no XML costs an attempt like a failed request.
    standin_->clearFaults();
    serveDocument("this is not a translation document");
    load("fr");
    // The two earlier requests, the one answered with the broken document and the successful
    // second attempt make four.
    EXPECT_EQ(loads(), 4u);
    EXPECT_TRUE(Translator::isComplete());
    EXPECT_EQ(Translator::tr("_CONTINUER"), "Continuer");
    // The error callback is not told of a first failure that the second attempt makes good.
    EXPECT_EQ(errors, 2);
}

TEST_F(TranslatorTest, NoRequestYetLoadsNothing) {
    Translator::retry();
    // Even with fresh attempts, a null request has no earlier one to repeat here, so nothing is
    // sent.
    Translator::loadTranslationFile(std::nullopt);
    settle();
    EXPECT_EQ(loads(), 0u);
    EXPECT_FALSE(Translator::isComplete());
}

TEST_F(TranslatorTest, StoredTextsWithoutALoad) {
    Translator::setTranslation(std::string("_MAINT"), std::string("Maintenance à {0}"));
    // getForceTranslation reads the stored text whether or not a document was loaded, and it fills
    // placeholders just as tr does.
    EXPECT_EQ(Translator::getForceTranslation("_MAINT", "18h"), "Maintenance à 18h");
    // Stored but not loaded: tr still gives the default.
    EXPECT_FALSE(Translator::hasKey("_MAINT"));
    EXPECT_EQ(Translator::tr("_MAINT", "Default"), "Default");
    EXPECT_EQ(Translator::getForceTranslation("_ABSENT"), "");
    Translator::setTranslation(std::nullopt, std::string("ignored"));

    load("fr");
    // The load merges into the stored texts, so a text set beforehand survives and tr gives it
    // from now on.
    EXPECT_EQ(Translator::tr("_MAINT", "Default", "9h"), "Maintenance à 9h");
    // A null text makes the key act as missing again, so tr returns to the default.
    Translator::setTranslation(std::string("_MAINT"), std::nullopt);
    EXPECT_EQ(Translator::tr("_MAINT", "Default"), "Default");
    EXPECT_EQ(Translator::getForceTranslation("_MAINT"), "");
}

TEST_F(TranslatorTest, UsedKeysAreRecordedWhileSavingIsOn) {
    load("fr");
    Translator::tr("_OK");
    Translator::setSaveUsingKey(true);
    EXPECT_TRUE(Translator::getSaveUsingKey());
    Translator::tr("_CONTINUER");
    Translator::tr("_OK");
    Translator::tr("_CONTINUER");
    Translator::tr("_ABSENT_KEY");
    // "_OK" was first asked before saving was on, so its place follows from the later call.
    // Repeats are listed once and the absent key is left out. Passing true also empties the list,
    // as the next line checks.
    EXPECT_EQ(Translator::getUsingKey(true), (std::vector<std::string>{"_CONTINUER", "_OK"}));
    EXPECT_TRUE(Translator::getUsingKey().empty());
}

TEST_F(TranslatorTest, TranslateComponentWalksTheTree) {
    load("fr");
    auto root = std::make_shared<platform::Sprite>();
    auto ok = std::make_shared<platform::TextField>();
    ok->setText("_OK|OK");
    auto three = std::make_shared<platform::TextField>();
    // A label is translated only when the bar splits it into exactly a key and a default. Three
    // parts are left as they are.
    three->setText("a|b|c");
    auto absent = std::make_shared<platform::TextField>();
    absent->setText("_NOPE|Fallback");
    auto inner = std::make_shared<platform::Sprite>();
    auto deep = std::make_shared<platform::TextField>();
    deep->setText("_CONTINUER|Continue");
    root->addChild(ok);
    root->addChild(three);
    root->addChild(absent);
    inner->addChild(deep);
    root->addChild(inner);

    Translator::translateComponent(root.get());
    Translator::translateComponent(nullptr);
    EXPECT_EQ(ok->text(), "Ok");
    EXPECT_EQ(three->text(), "a|b|c");
    EXPECT_EQ(absent->text(), "Fallback");
    EXPECT_EQ(deep->text(), "Continuer");
}

} // namespace
