/*
 * Loads a table of texts from an XML document, keeps it in one instance for the whole run and
 * answers lookups from it. A load runs from loadTranslationFile through a URLLoader to
 * loadComplete or errorComplete, and a failure of either kind goes back into loadTranslationFile
 * until the attempts run out. Lookups go through translate, which uses the table only once a load
 * has succeeded, and fillPlaceholders then puts the arguments in. The callbacks, the attempt count
 * and the reported keys are static, while the table and the current request belong to the
 * instance.
 */
#include "framework/i18n/Translator.h"

#include "framework/core/LogMgr.h"
#include "framework/i18n/TranslatorEvent.h"
#include "framework/tools/JsonTools.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/SecurityErrorEvent.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLLoader.h"
#include "platform/reflect/ObjectRef.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

namespace framework {

namespace {

// The text a child of the document stands for: its own text, or its whole markup when it holds
// further elements.
std::string textOf(const pugi::xml_node& node) {
    if (node.type() != pugi::node_element) {
        return std::string(platform::trim(node.value()));
    }
    // Printing the node includes its own outer tag and attributes, not just what lies inside it.
    if (node.find_child([](const pugi::xml_node& child) { return child.type() == pugi::node_element; })) {
        std::ostringstream markup;
        node.print(markup, "", pugi::format_raw);
        return std::string(platform::trim(markup.str()));
    }
    // Plain text and CDATA pieces are joined in document order before the ends are trimmed.
    std::string text;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return std::string(platform::trim(text));
}

// An index written in decimal, as "{i}" holds it: digits only, no leading zero.
std::optional<std::size_t> placeholderIndex(std::string_view digits) {
    // Nine digits at most keep the value below 1000000000, so the sum cannot overflow even a
    // 32-bit size. A form such as "01" is refused and stays in the text as written.
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    std::size_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

// Replaces the texts that hold exactly one bar: "ok|Accept" looks up the key "ok" with the default
// "Accept", while "a|b|c" and plain texts are left alone. A replaced text without a bar is
// therefore skipped on a second pass.
void translateProperties(platform::DisplayObject& object) {
    platform::ObjectRef ref;
    try {
        ref = platform::ObjectRef::of(object);
    } catch (const platform::Error&) {
        return; // a class the registry cannot tell has no named properties
    }
    for (const char* name : {"text", "label", "toolTip"}) {
        if (!ref.has(name)) {
            continue;
        }
        // Caught per property, so one that cannot be read or written does not keep the others from
        // being translated.
        try {
            nlohmann::json value = ref.get(name);
            if (!value.is_string()) {
                continue;
            }
            const std::string& text = value.get_ref<const std::string&>();
            std::size_t bar = text.find('|');
            if (bar == std::string::npos || text.find('|', bar + 1) != std::string::npos) {
                continue;
            }
            ref.set(name,
                    Translator::tr(std::string_view(text).substr(0, bar), std::string_view(text).substr(bar + 1)));
        } catch (const platform::Error& error) {
            platform::Log::debug("Translator: {} of {} left as it is: {}", name, object.name(), error.what());
        }
    }
}

} // namespace

Translator::Arg::Arg(double value) : text(LogMgr::numberText(value)) {}

// Strings are taken without JSON quotes and floating-point numbers are written like a plain
// double. Null leaves the text empty; integers, booleans, arrays and objects are JSON encoded.
Translator::Arg::Arg(const nlohmann::json& value) {
    if (value.is_string()) {
        text = value.get<std::string>();
    } else if (value.is_number_float()) {
        text = LogMgr::numberText(value.get<double>());
    } else if (!value.is_null()) {
        text = JsonTools::encode(value);
    }
}

Translator& Translator::instance() {
    // Never destroyed: a load in flight at exit must not call back into a dead table.
    static auto* holder = new std::shared_ptr<Translator>(new Translator());
    return **holder;
}

// Nothing but this and resetForTesting sets the count back, not even a successful load, so call it
// before each new series of loads.
void Translator::retry() {
    attempts = 0;
}

// After a retry the first call makes the count 1 and loads, a failure makes it 2 and loads again,
// and a second failure makes it 3 and ends in the error callback. A call that finds no request to
// load still uses up an attempt.
void Translator::loadTranslationFile(const std::optional<platform::URLRequest>& req) {
    Translator& self = instance();
    ++attempts;
    if (attempts >= 3) {
        platform::Log::debug("Translator: no more attempts until the next retry");
        // Unlike the complete callback, this one stays registered and is called again at every
        // further attempt until retry.
        if (errorCallback) {
            platform::Event notice(platform::Event::COMPLETE);
            errorCallback(notice);
        }
        return;
    }
    // Kept so that the attempts after a failure, which pass no request, repeat the same one.
    if (req) {
        self.lastRequest = *req;
    }
    if (!self.lastRequest) {
        return;
    }
    auto loader = std::make_shared<platform::URLLoader>();
    loader->addEventListener(platform::Event::COMPLETE, &self, &Translator::loadComplete);
    loader->addEventListener(platform::IOErrorEvent::IO_ERROR, &self, &Translator::errorComplete);
    loader->addEventListener(platform::SecurityErrorEvent::SECURITY_ERROR, &self, &Translator::errorComplete);
    // The load before, if any, is cancelled with its loader.
    std::shared_ptr<platform::URLLoader> previous = std::exchange(self.request, loader);
    // A load that throws counts as a failed attempt. The recursion ends because each call raises
    // the count first.
    try {
        loader->load(*self.lastRequest);
    } catch (const platform::Error& error) {
        platform::Log::debug("Translator: the translations cannot be requested: {}", error.what());
        self.request.reset();
        loadTranslationFile(std::nullopt);
    }
}

void Translator::registerCompleteCallback(Callback callback) {
    completeCallback = std::move(callback);
}

void Translator::registerErrorCallback(Callback callback) {
    errorCallback = std::move(callback);
}

void Translator::errorComplete(platform::Event& event) {
    platform::Log::debug("Translator: load failed ({})", event.type());
    // NOTE: the next attempt replaces the loader that is dispatching this event; its dispatch keeps it.
    loadTranslationFile(std::nullopt);
}

// Adds to the map or overwrites entries in it and never removes any. When the text cannot be
// parsed, it returns before the map is touched.
bool Translator::readDocument(std::string_view xml, std::map<std::string, std::string, std::less<>>& into,
                              std::string* problem) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    pugi::xml_node root = doc.document_element();
    if (!parsed || !root) {
        if (problem != nullptr) {
            *problem = parsed ? "no root element" : parsed.description();
        }
        return false;
    }
    // Only the keys of this document change: a load in another language keeps the others.
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element && child.type() != pugi::node_pcdata &&
            child.type() != pugi::node_cdata) {
            continue;
        }
        // A child without a "key" attribute, including text directly under the root, is stored
        // under the empty key. When a key occurs twice, the later child wins.
        into[child.attribute("key").value()] = textOf(child);
    }
    return true;
}

void Translator::loadComplete(platform::Event& event) {
    auto* loader = dynamic_cast<platform::URLLoader*>(event.target());
    if (loader == nullptr) {
        return;
    }
    std::string problem;
    // An answer that arrives but cannot be read uses up an attempt just like a network failure.
    if (!readDocument(loader->data(), strings, &problem)) {
        platform::Log::debug("Translator: the answer is not a translation document: {}", problem);
        loadTranslationFile(std::nullopt);
        return;
    }
    // Set before the callback runs, so that lookups made inside it already see the loaded texts. A
    // later failed load does not clear it.
    complete = true;
    if (completeCallback) {
        // Taken out of the field before the call, so the callback can register a new one for the
        // next load without it being wiped afterwards.
        Callback callback = std::exchange(completeCallback, nullptr);
        platform::Event notice(platform::Event::COMPLETE);
        callback(notice);
    }
}

// With the arguments 3 and 5, "{0} of {1}" becomes "3 of 5". Inserted text goes straight to the
// output and is not scanned again.
std::string Translator::fillPlaceholders(std::string_view text, const std::vector<Arg>& args) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            std::size_t close = text.find('}', i + 1);
            if (close != std::string_view::npos) {
                std::optional<std::size_t> index = placeholderIndex(text.substr(i + 1, close - i - 1));
                if (index && *index < args.size()) {
                    out += args[*index].text;
                    i = close + 1;
                    continue;
                }
            }
        }
        // A brace that opens no valid placeholder is copied alone and scanning resumes right after
        // it. So "{2}" with two arguments stays as it is, and in "{{0}" the inner placeholder is
        // still filled.
        out += text[i++];
    }
    return out;
}

std::string Translator::translate(std::string_view key, std::string_view defaultValue, const std::vector<Arg>& args) {
    Translator& self = instance();
    auto found = self.strings.find(key);
    // Until a load succeeds, even keys put in by setTranslation get the default here, and are
    // recorded and reported as not found.
    if (self.complete && found != self.strings.end()) {
        if (self.saveUsingKey && std::find(self.usingKeys.begin(), self.usingKeys.end(), key) == self.usingKeys.end()) {
            self.usingKeys.emplace_back(key);
        }
        return fillPlaceholders(found->second, args);
    }
    std::string keyText(key);
    if (!noKeys.contains(keyText)) {
        // Recorded first: a listener that asks for the same key is not told again.
        noKeys.emplace(keyText, std::string(defaultValue));
        self.dispatchEvent(TranslatorEvent(TranslatorEvent::NO_KEY_EVENT, keyText, std::string(defaultValue)));
    }
    return fillPlaceholders(defaultValue, args);
}

// Ignores whether a load has succeeded, and neither records the key as used nor reports it when
// absent.
std::string Translator::forceTranslate(std::string_view key, const std::vector<Arg>& args) {
    Translator& self = instance();
    auto found = self.strings.find(key);
    return found == self.strings.end() ? std::string() : fillPlaceholders(found->second, args);
}

bool Translator::hasKey(std::string_view key) {
    Translator& self = instance();
    return self.complete && self.strings.find(key) != self.strings.end();
}

bool Translator::isComplete() {
    return instance().complete;
}

// Does not mark the table as complete, so before the first load only forceTranslate sees the new
// text. A later load overwrites it if the document holds the same key.
void Translator::setTranslation(const std::optional<std::string>& key, const std::optional<std::string>& value) {
    if (!key) {
        return;
    }
    Translator& self = instance();
    if (!value) {
        self.strings.erase(*key);
    } else {
        self.strings[*key] = *value;
    }
}

// Handles the object first and then its children, depth first. The copied list also holds the
// children strongly while they are being translated.
void Translator::translateComponent(platform::DisplayObject* object) {
    if (object == nullptr) {
        return;
    }
    translateProperties(*object);
    if (platform::DisplayObjectContainer* container = object->asContainer()) {
        // A copy: a translation may change the tree.
        std::vector<std::shared_ptr<platform::DisplayObject>> children = container->children();
        for (const auto& child : children) {
            translateComponent(child.get());
        }
    }
}

// Switching it off keeps the keys collected so far.
void Translator::setSaveUsingKey(bool on) {
    instance().saveUsingKey = on;
}

bool Translator::getSaveUsingKey() {
    return instance().saveUsingKey;
}

// With reset the list is moved out to the caller, leaving an empty one; otherwise the caller gets
// a copy.
std::vector<std::string> Translator::getUsingKey(bool reset) {
    Translator& self = instance();
    if (reset) {
        return std::exchange(self.usingKeys, {});
    }
    return self.usingKeys;
}

// The instance itself stays, so its fields are cleared one by one together with the static ones.
// Clearing the reported keys means that each can be reported again.
void Translator::resetForTesting() {
    Translator& self = instance();
    self.request.reset();
    self.strings.clear();
    self.complete = false;
    self.lastRequest.reset();
    self.saveUsingKey = false;
    self.usingKeys.clear();
    self.removeAllEventListeners();
    noKeys.clear();
    completeCallback = nullptr;
    errorCallback = nullptr;
    attempts = 0;
}

} // namespace framework
