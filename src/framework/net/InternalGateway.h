#pragma once

#include "platform/core/Error.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace framework {

// The one place that runs a client operation named by server data (gateway answers, launch links,
// banners, notifications). Only operations in the table of allowed client operations run: the code
// that owns an operation lists it under its path (a class name, then member names) with `allow`.
// Nothing else is reachable by name. Each entry takes typed parameters, and arguments that do not
// fit them are refused before the operation runs. A refused path, unfit arguments and an error
// raised by the operation each end in one debug line beginning with "INTERNALGATEWAY ERROR =>";
// nothing reaches the caller.
class InternalGateway final {
public:
    using Path = std::vector<std::string>;
    using Args = std::vector<nlohmann::json>;

    static constexpr const char* ERROR_PREFIX = "INTERNALGATEWAY ERROR =>";

    InternalGateway() = delete;

    // Runs the operation listed under path (a JSON list of texts) with the elements of params as its
    // arguments; null or an empty list calls it without arguments. Callers pass null for server
    // parameters that are not a list.
    static void execute(const nlohmann::json& path, const nlohmann::json& params = nullptr);
    // The same, for callers that stop at the first failure: the message of an operation that could not run (its
    // arguments unfit) or raised an error; nothing when it ran, or when its path is not allowed (it is ignored).
    static std::optional<std::string> attempt(const nlohmann::json& path, const nlohmann::json& params = nullptr);

    // Lists fn under path, replacing an earlier entry. Its parameters may be std::string, bool,
    // std::int32_t, std::int64_t, double, nlohmann::json (any value) or std::optional of one of these
    // (which may be missing or null); each argument must be of its parameter's type.
    template <typename F> static void allow(Path path, F fn) {
        add(std::move(path), wrap(std::function(std::move(fn))));
    }
    // Takes the path out of the table; false when it was not listed.
    static bool remove(const Path& path);
    static bool isAllowed(const Path& path);
    // Empties the table.
    static void clear();

private:
    using Operation = std::function<void(const Args&)>;
    static void add(Path path, Operation operation);

    template <typename T> struct Fit;

    template <typename... P> static Operation wrap(std::function<void(P...)> fn) {
        return [fn = std::move(fn)](const Args& args) {
            if (args.size() > sizeof...(P)) {
                throw platform::Error("the operation takes " + std::to_string(sizeof...(P)) + " arguments, not " +
                                      std::to_string(args.size()));
            }
            call(fn, args, std::index_sequence_for<P...>{});
        };
    }

    template <typename... P, std::size_t... I>
    static void call(const std::function<void(P...)>& fn, const Args& args, std::index_sequence<I...>) {
        // Every argument is checked before the operation runs.
        std::tuple<typename Fit<std::decay_t<P>>::Type...> values{Fit<std::decay_t<P>>::take(args, I)...};
        std::apply(fn, std::move(values));
    }

    static const nlohmann::json& required(const Args& args, std::size_t i) {
        if (i >= args.size()) {
            throw platform::Error("argument " + std::to_string(i + 1) + " is missing");
        }
        return args[i];
    }
    [[noreturn]] static void unfit(std::size_t i, const char* what) {
        throw platform::Error("argument " + std::to_string(i + 1) + " must be " + what);
    }
};

template <> struct InternalGateway::Fit<nlohmann::json> {
    using Type = nlohmann::json;
    static Type take(const Args& args, std::size_t i) { return required(args, i); }
};

template <> struct InternalGateway::Fit<std::string> {
    using Type = std::string;
    static Type take(const Args& args, std::size_t i) {
        const nlohmann::json& v = required(args, i);
        if (!v.is_string()) {
            unfit(i, "a text");
        }
        return v.get<std::string>();
    }
};

template <> struct InternalGateway::Fit<bool> {
    using Type = bool;
    static Type take(const Args& args, std::size_t i) {
        const nlohmann::json& v = required(args, i);
        if (!v.is_boolean()) {
            unfit(i, "a Boolean");
        }
        return v.get<bool>();
    }
};

template <> struct InternalGateway::Fit<double> {
    using Type = double;
    static Type take(const Args& args, std::size_t i) {
        const nlohmann::json& v = required(args, i);
        if (!v.is_number()) {
            unfit(i, "a number");
        }
        return v.get<double>();
    }
};

template <typename T>
requires(std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) struct InternalGateway::Fit<T> {
    using Type = T;
    static Type take(const Args& args, std::size_t i) {
        const nlohmann::json& v = required(args, i);
        if (v.is_number_unsigned()) {
            if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                return static_cast<T>(v.get<std::uint64_t>());
            }
        } else if (v.is_number_integer()) {
            std::int64_t n = v.get<std::int64_t>();
            if (n >= std::numeric_limits<T>::min() && n <= std::numeric_limits<T>::max()) {
                return static_cast<T>(n);
            }
        } else if (v.is_number_float()) {
            // 3.0 is the integer 3; 3.5 is no integer.
            double d = v.get<double>();
            if (std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                d < -static_cast<double>(std::numeric_limits<T>::min())) {
                return static_cast<T>(d);
            }
        }
        unfit(i, "an integer in range");
    }
};

template <typename T> struct InternalGateway::Fit<std::optional<T>> {
    using Type = std::optional<T>;
    static Type take(const Args& args, std::size_t i) {
        if (i >= args.size() || args[i].is_null()) {
            return std::nullopt;
        }
        return Fit<T>::take(args, i);
    }
};

} // namespace framework
