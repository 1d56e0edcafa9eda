#include "ondrel/editor/Importer.h"

#include "ondrel/containers/UIGroup.h"
#include "ondrel/controls/UIBitmap.h"
#include "ondrel/controls/UIButton.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/controls/UIText.h"

#include "ToolkitFixture.h"

#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "platform/events/MouseEvent.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLVariables.h"
#include "platform/services/RecordingOpener.h"
#include "platform/text/TextField.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ondrel::testing {
namespace {

using framework::Translator;
using nlohmann::json;

// The path is relative, so the tests must run from the directory that holds tests/. A file that
// can't be opened gives an empty string and no failure here; the mistake shows up later, when the
// text is parsed.
std::string fixture(const std::string& name) {
    std::ifstream in("tests/data/widgets/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The server popup's panel: a background and a close button before the import.
std::shared_ptr<UIGroup> panel() {
    // Exactly two children matter: 2 is the count the tests expect after an import that adds
    // nothing.
    auto group = std::make_shared<UIGroup>(634, 1024);
    auto background = std::make_shared<UIElement>();
    background->setName("background");
    group->addChild(background);
    auto close = std::make_shared<platform::Sprite>();
    close->setName("close");
    group->addChild(close);
    return group;
}

// The translations are the stand-in's.
class Importing : public testsupport::StandinSuiteOver<Toolkit> {
protected:
    void SetUp() override {
        StandinSuiteOver::SetUp();
        // Translator keeps its state in statics, so it is emptied before the load and again in
        // TearDown; otherwise one test's translations would still answer in the next.
        Translator::resetForTesting();
        // The answer must be registered before the request for the same path is sent, and it
        // serves one request. The escaped angle brackets in popup_markup become literal ones once
        // the XML is parsed, which the markup test relies on.
        standin().setFault({{"path", "/i18n/toXML.php"},
                            {"kind", "notJson"},
                            {"status", 200},
                            {"body", "<translations><t key=\"popup_promo_title\">Promotion !</t>"
                                     "<t key=\"popup_ok\">OK</t>"
                                     "<t key=\"popup_markup\">&lt;b&gt;Big&lt;/b&gt; deal</t></translations>"},
                            {"times", 1}});
        platform::URLRequest request(standin().baseUrl() + "i18n/toXML.php");
        request.data = platform::URLVariables{{"lang", "fr"}};
        Translator::retry();
        Translator::loadTranslationFile(request);
        // The loop is driven until HttpClient has no transfer in flight, with 8000 as the time
        // limit. A fatal failure in SetUp keeps the test body from running, so no test works with
        // half-loaded translations.
        ASSERT_TRUE(
            runtime->loop().runUntil([] { return platform::HttpClient::instance().activeTransfers() == 0; }, 8000));
        ASSERT_TRUE(Translator::isComplete());
    }
    void TearDown() override {
        Translator::resetForTesting();
        Toolkit::TearDown();
    }

    // Must stay declared before openerScope: members are built in declaration order and destroyed
    // in reverse, so the scope finds a live opener to install and ends before the fixture lets go
    // of it.
    std::shared_ptr<platform::RecordingOpener> opener = std::make_shared<platform::RecordingOpener>();
    platform::ServiceProvider<platform::Opener>::Scope openerScope{platform::Opener::provider(),
                                                                   std::static_pointer_cast<platform::Opener>(opener)};
};

TEST_F(Importing, AServerPanelIsBuiltInOrderAboveWhatThePanelHolds) {
    auto group = panel();
    EXPECT_EQ(Importer::importFromJSONText(fixture("server-panel.json"), group), group);
    ASSERT_EQ(group->numChildren(), 2 + 4); // the unknown type is skipped
    EXPECT_EQ(group->getChildAt(0)->name(), "background");
    EXPECT_EQ(group->getChildAt(1)->name(), "close");

    auto* title = dynamic_cast<UIText*>(group->getChildAt(2).get());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Promotion !");
    EXPECT_EQ(title->top(), 60);
    EXPECT_EQ(title->horizontalCenter(), 0);
    EXPECT_EQ(title->fontSize(), 28u);
    EXPECT_EQ(title->fontColor(), 0xFFD700u);
    EXPECT_TRUE(title->fontBold());

    // An untranslated key shows nothing, never the key.
    auto* body = dynamic_cast<UIFTEText*>(group->getChildAt(3).get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->text(), "");
    EXPECT_EQ(body->maxWidth(), 554);

    auto* bar = dynamic_cast<UIGroup*>(group->getChildAt(4).get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->backgroundColor(), 0xFF8800);
    EXPECT_EQ(bar->cornerRadius(), 4u);
    EXPECT_EQ(bar->width(), 554);

    auto button = std::dynamic_pointer_cast<UIButton>(group->getChildAt(5));
    ASSERT_TRUE(button);
    // This text is not among the translations loaded in SetUp: a label is shown as given, while
    // the title above came through a key.
    EXPECT_EQ(button->label(), "Voir l'offre");
    EXPECT_EQ(button->bottom(), 80);
}

TEST_F(Importing, ALinkOpensOnEveryClickThroughThePlatformOpener) {
    auto group = panel();
    Importer::importFromJSONText(fixture("server-panel.json"), group);
    auto button = std::dynamic_pointer_cast<UIButton>(group->getChildAt(5));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->buttonMode());
    EXPECT_TRUE(button->mouseEnabled());
    EXPECT_TRUE(button->mouseChildren());
    stage().addChild(group);
    frame();
    for (int click = 0; click < 2; ++click) {
        // Two clicks must leave two records; a listener dropped after its first call would leave
        // one. The type goes through mapType so that the event carries the click type ListenerMgr
        // maps to, which need not equal CLICK.
        platform::MouseEvent event(framework::ListenerMgr::mapType(platform::MouseEvent::CLICK));
        button->dispatchEvent(event);
    }
    EXPECT_EQ(opener->opened(),
              (std::vector<std::string>{"https://example.org/promo?id=7", "https://example.org/promo?id=7"}));
}

TEST_F(Importing, ServerTextIsShownAsTextNeverReadAsMarkup) {
    auto element = Importer::createContent(json{{"type", "zumrak.ondrel.controls.UIText"}, {"text", "popup_markup"}});
    auto* label = dynamic_cast<UIText*>(element.get());
    ASSERT_NE(label, nullptr);
    // Read as markup, the label would show "Big deal" in bold. The field must instead hold all 15
    // characters of the translation, brackets included, in a format that is not bold.
    EXPECT_EQ(label->getTextfield().text(), "<b>Big</b> deal");
    EXPECT_EQ(label->getTextfield().getTextFormat().bold, false);
}

TEST_F(Importing, BothSpellingsOfATypeNameTheSameClass) {
    for (const char* type : {"zumrak.ondrel.controls.UIButton", "zumrak.ondrel.controls::UIButton"}) {
        auto element = Importer::createContent(json{{"type", type}, {"label", "popup_ok"}});
        ASSERT_TRUE(std::dynamic_pointer_cast<UIButton>(element)) << type;
        // A label is taken as it comes; only "text" is a translation key.
        EXPECT_EQ(std::dynamic_pointer_cast<UIButton>(element)->label(), "popup_ok");
    }
    // No type, a missing zumrak prefix and a class the importer does not build all give null
    // without an error, which is how such entries in a panel get skipped. A type that is not a
    // string is an error instead, as the bad-input cases show.
    for (const json& skipped : {json{{"text", "popup_ok"}}, json{{"type", "ondrel.controls::UIButton"}},
                                json{{"type", "zumrak.ondrel.controls.UITextInput"}}}) {
        EXPECT_EQ(Importer::createContent(skipped), nullptr) << skipped.dump();
    }
    auto group = panel();
    Importer::importFromJSON(json::object(), group);
    EXPECT_EQ(group->numChildren(), 2);
}

TEST_F(Importing, APictureTakesItsAddressFromTheDescription) {
    auto element = Importer::createContent(
        json{{"type", "zumrak.ondrel.controls.UIBitmap"}, {"source", "http://127.0.0.1:1/images/HD/avatars/3.png"}});
    auto picture = std::dynamic_pointer_cast<UIBitmap>(element);
    ASSERT_TRUE(picture);
    // source() is a variant, and get_if gives null unless it holds a string. The check is on the
    // stored address, so nothing has to answer there.
    const auto* url = std::get_if<std::string>(&picture->source());
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(*url, "http://127.0.0.1:1/images/HD/avatars/3.png");
    EXPECT_FALSE(picture->useCache) << "server popups' pictures never go through the download cache";
    // Nor can the description turn the cache on.
    auto asked = std::dynamic_pointer_cast<UIBitmap>(
        Importer::createContent(json{{"type", "zumrak.ondrel.controls.UIBitmap"}, {"useCache", true}}));
    ASSERT_TRUE(asked);
    EXPECT_FALSE(asked->useCache);
}

// One refused description: text goes in as raw JSON, error is the message expected, and label
// names the case when the count check fails.
struct BadInput {
    const char* label;
    std::string text;
    std::string error;
};

TEST_F(Importing, BadDescriptionsAreRefusedWithAClearErrorAndAddNothing) {
    const std::string good = R"({"type": "zumrak.ondrel.controls.UIText", "text": "popup_ok"})";
    // The good entry comes first, so the bad one is children[1] in the messages. It also gives the
    // count check its force: if entries were added while being read, the good one would already be
    // in the panel and leave 3 children instead of 2.
    auto entries = [&](const std::string& bad) { return R"({"children": [)" + good + ", " + bad + "]}"; };
    // Messages spell the class with a double colon even where the input has a dot, and they print
    // the rejected value as JSON, so 1e9 comes back as 1000000000.0. The script case needs the
    // raw-string delimiter j because its text holds a closing parenthesis followed by a quote,
    // which would end a plain raw string.
    const std::vector<BadInput> cases = {
        {"not JSON", "{\"children\": [", "widget description is not valid JSON (JSON: invalid text)"},
        {"not an object", "[1, 2]", "widget description must be an object, not a list"},
        {"children not a list", R"({"children": {"a": 1}})",
         "widget description: children must be a list, not an object"},
        {"entry not an object", entries("7"), "widget description: children[1] must be an object, not 7"},
        {"type not a text", entries(R"({"type": 12})"), "widget description: children[1]: type must be a text, not 12"},
        {"number as text", entries(R"({"type": "zumrak.ondrel.controls.UIText", "x": "12"})"),
         "widget description: children[1] (zumrak.ondrel.controls::UIText): x must be a number from -10000 to "
         "10000, not \"12\""},
        {"size out of range", entries(R"({"type": "zumrak.ondrel.containers.UIGroup", "width": 1e9})"),
         "widget description: children[1] (zumrak.ondrel.containers::UIGroup): width must be a number from 0 to "
         "10000, not 1000000000.0"},
        {"font too large", entries(R"({"type": "zumrak.ondrel.controls.UIText", "fontSize": 5000})"),
         "widget description: children[1] (zumrak.ondrel.controls::UIText): fontSize must be a number from 0 to "
         "720, not 5000"},
        {"unknown colour", entries(R"({"type": "zumrak.ondrel.controls.UIText", "fontColor": "blurple"})"),
         "widget description: children[1] (zumrak.ondrel.controls::UIText): fontColor must be a colour name, "
         "\"#rrggbb\" or a colour number, not \"blurple\""},
        {"boolean as number", entries(R"({"type": "zumrak.ondrel.controls.UIText", "fontBold": 1})"),
         "widget description: children[1] (zumrak.ondrel.controls::UIText): fontBold must be true or false, not 1"},
        {"text not a text", entries(R"({"type": "zumrak.ondrel.controls.UIText", "text": ["a"]})"),
         "widget description: children[1] (zumrak.ondrel.controls::UIText): text must be a text, not a list"},
        {"local file link", entries(R"({"type": "zumrak.ondrel.controls.UIButton", "link": "file:///etc/passwd"})"),
         "widget description: children[1] (zumrak.ondrel.controls::UIButton): link must be an http or https "
         "address, not \"file:///etc/passwd\""},
        {"script link", entries(R"j({"type": "zumrak.ondrel.controls.UIButton", "link": "javascript:alert(1)"})j"),
         "widget description: children[1] (zumrak.ondrel.controls::UIButton): link must be an http or https "
         "address, not \"javascript:alert(1)\""},
        {"mail link", entries(R"({"type": "zumrak.ondrel.controls.UIButton", "link": "mailto:a@b.c"})"),
         "widget description: children[1] (zumrak.ondrel.controls::UIButton): link must be an http or https "
         "address, not \"mailto:a@b.c\""},
    };
    for (const auto& c : cases) {
        auto group = panel();
        expectError([&] { Importer::importFromJSONText(c.text, group); }, c.error);
        EXPECT_EQ(group->numChildren(), 2) << c.label;
    }
    auto group = panel();
    expectError(
        [&] {
            // The list is empty, yet the null group is still refused: the check does not wait for
            // something to add.
            Importer::importFromJSON(json{{"children", json::array()}}, nullptr);
        },
        "widget description: no group to fill");
    json many = {{"children", json::array()}};
    // 257 is one past the limit. Empty objects have no type and would merely be skipped, so only
    // their number can cause the error.
    for (int i = 0; i < 257; ++i) {
        many["children"].push_back(json::object());
    }
    expectError([&] { Importer::importFromJSON(many, group); }, "widget description: more than 256 children");
    // Deep nesting is refused before it is parsed.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // The text is 400000 bytes long, under the size limit, so it is the nesting limit that stops
    // it.
    expectError([&] { Importer::importFromJSONText(deep, group); },
                "widget description is not valid JSON (JSON: nesting deeper than 512 levels)");
    // (1 << 20) + 1 is 1048577, one byte too many. Spaces alone are not valid JSON either, so
    // getting the size message shows that the length is checked before the text is parsed.
    expectError([&] { Importer::importFromJSONText(std::string((1 << 20) + 1, ' '), group); },
                "widget description is larger than 1048576 bytes");
    EXPECT_TRUE(opener->opened().empty());
}

TEST_F(Importing, ColoursComeFromNamesHexadecimalOrNumbers) {
    struct Colour {
        json value;
        double expected;
    };
    // Names and hexadecimal digits are accepted in mixed case. The last row travels as the JSON
    // number 1193046 and is taken as the colour unchanged.
    for (const Colour& c : {Colour{"red", 0xFF0000}, Colour{"DarkSlateBlue", 0x483D8B}, Colour{"#00Ff7f", 0x00FF7F},
                            Colour{0x123456, 0x123456}}) {
        auto element = Importer::createContent(
            json{{"type", "zumrak.ondrel.containers.UIGroup"}, {"backgroundColor", c.value}, {"borderColor", c.value}});
        EXPECT_EQ(element->backgroundColor(), c.expected) << c.value.dump();
        EXPECT_EQ(element->borderColor(), c.expected) << c.value.dump();
    }
}

} // namespace
} // namespace ondrel::testing
