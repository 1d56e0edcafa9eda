#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/net/URLRequest.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class DisplayObject;
class Event;
class URLLoader;
} // namespace platform

namespace framework {

// The table of translated texts, downloaded from the server ("toXML.php" with "lang") at start-up,
// and the lookups every screen makes: `tr` gives the loaded text of a key, or the caller's default
// while the table is not loaded or lacks the key, with "{0}", "{1}" ... filled from the arguments
// in one pass, so an argument that itself holds "{1}" stays as it is. A key that is not found is
// reported once for the whole run by a "TranslatorNoKey" TranslatorEvent from the instance.
//
// After each `retry` at most two loads are started; the third attempt calls the error callback.
class Translator : public platform::EventDispatcher {
public:
    // One argument of a lookup in its text form; null gives the empty text.
    struct Arg {
        Arg(std::string_view value) : text(value) {}                             // NOLINT: implicit on purpose
        Arg(const std::string& value) : text(value) {}                           // NOLINT
        Arg(const char* value) : text(value != nullptr ? value : "") {}          // NOLINT
        Arg(std::nullptr_t) {}                                                   // NOLINT
        Arg(bool value) : text(value ? "true" : "false") {}                      // NOLINT
        template <std::integral T> Arg(T value) : text(std::to_string(value)) {} // NOLINT
        Arg(double value);                                                       // NOLINT
        Arg(const nlohmann::json& value);                                        // NOLINT
        std::string text;
    };
    using Callback = std::function<void(platform::Event&)>;

    // Every key `tr` did not find, with the default given the first time.
    static inline std::map<std::string, std::string, std::less<>> noKeys;

    static Translator& instance();

    // Starts a new count of attempts.
    static void retry();
    // One load attempt of the request, or of the last request when none is given.
    static void loadTranslationFile(const std::optional<platform::URLRequest>& request = std::nullopt);
    // Called once after the next successful load, then forgotten.
    static void registerCompleteCallback(Callback callback);
    // Called when the attempts after a retry are used up.
    static void registerErrorCallback(Callback callback);

    template <typename... A>
    static std::string tr(std::string_view key, std::string_view defaultValue = "", const A&... args) {
        return translate(key, defaultValue, {Arg(args)...});
    }
    static std::string translate(std::string_view key, std::string_view defaultValue, const std::vector<Arg>& args);
    // The stored text of the key with the placeholders filled, loaded or not; "" when absent.
    template <typename... A> static std::string getForceTranslation(std::string_view key, const A&... args) {
        return forceTranslate(key, {Arg(args)...});
    }
    static std::string forceTranslate(std::string_view key, const std::vector<Arg>& args);
    static bool hasKey(std::string_view key);
    static bool isComplete();
    // Null value: the key is deleted. Null key: nothing happens.
    static void setTranslation(const std::optional<std::string>& key, const std::optional<std::string>& value);
    // Texts of the form "key|default" in "text", "label" and "toolTip" of the object and of every
    // descendant become their translation.
    static void translateComponent(platform::DisplayObject* object);
    static void setSaveUsingKey(bool on);
    static bool getSaveUsingKey();
    // The keys found while saving was on, in order of first use; reset starts a new list.
    static std::vector<std::string> getUsingKey(bool reset = false);

    // The text with every "{i}" of an argument index replaced by that argument, in one pass.
    static std::string fillPlaceholders(std::string_view text, const std::vector<Arg>& args);

    // Reads a translation document ("toXML.php") into `into`: one entry per child of the root, by its
    // "key". False, with the reason in `problem`, for text that is not XML or has no root element.
    static bool readDocument(std::string_view xml, std::map<std::string, std::string, std::less<>>& into,
                             std::string* problem = nullptr);

    // The request's completion and failure.
    void loadComplete(platform::Event& event);
    void errorComplete(platform::Event& event);

    // Back to an empty, unloaded table with no callbacks, counts or reported keys.
    static void resetForTesting();

private:
    Translator() = default;

    static inline Callback completeCallback;
    static inline Callback errorCallback;
    static inline int attempts = 0;

    std::map<std::string, std::string, std::less<>> strings;
    bool complete = false;
    std::optional<platform::URLRequest> lastRequest;
    std::shared_ptr<platform::URLLoader> request;
    bool saveUsingKey = false;
    std::vector<std::string> usingKeys;
};

} // namespace framework
