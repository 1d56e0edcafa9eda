#pragma once

#include "platform/reflect/ClassInfo.h"

#include <memory>
#include <string>
#include <type_traits>

namespace platform {

// Fills in a class just registered: its properties and its factory. Returned by
// ClassRegistry::define so that registrations read as one statement:
//     registry.define<Sprite, DisplayObjectContainer>("platform.display::Sprite")
//         .factory()
//         .property("buttonMode", &Sprite::buttonMode, &Sprite::setButtonMode);
template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // `get` takes a `const T&`, `set` a `T&` and the value (member function pointers of T or of a base
    // class, or lambdas). A name already declared by this class is refused with Error.
    template <class Get, class Set> ClassBuilder& property(std::string name, Get get, Set set) {
        info_.addProperty(Property::make<T>(info_, std::move(name), std::move(get), std::move(set)));
        return *this;
    }
    template <class Get> ClassBuilder& readOnly(std::string name, Get get) {
        info_.addProperty(Property::makeReadOnly<T>(info_, std::move(name), std::move(get)));
        return *this;
    }

    // The class may be made by name with its default constructor.
    ClassBuilder& factory() {
        static_assert(std::is_default_constructible_v<T> && !std::is_abstract_v<T>,
                      "factory() needs a default-constructible class");
        info_.factory_ = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
        return *this;
    }
    // `make()` answers a std::shared_ptr to a T (or to a class derived from T).
    template <class Make> ClassBuilder& factory(Make make) {
        info_.factory_ = [make = std::move(make)]() -> std::shared_ptr<void> {
            std::shared_ptr<T> made = make();
            return made;
        };
        return *this;
    }

    const ClassInfo& info() const { return info_; }

private:
    ClassInfo& info_;
};

} // namespace platform
