/*
 * Registers event listeners on targets and remembers them, so that they can be removed singly, by
 * group, by target or by type. The static functions pass their calls to one Registry, which files
 * a copy of each record in two indexes: allListeners by target and type, and groups by group name
 * first. Both must change together. Bulk removals copy what they need, then take listeners off one
 * at a time, because a removal can run code that calls back in. Released records and targets are
 * parked and destroyed when the outermost Operation ends.
 */
#include "framework/events/ListenerMgr.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/device/Multitouch.h"
#include "platform/display/DisplayObject.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace framework {

namespace {

constexpr const char* kInconsistency =
    "ListenerMgr::clearListenerInGroups : inconsistency detected ! (bug probable, voir Tebrin)";

// "[object Sprite]": the class name without its namespaces.
std::string targetText(const platform::EventDispatcher* target) {
    if (target == nullptr) {
        return "null";
    }
    // Dereferencing gives the runtime class of the object rather than EventDispatcher. The
    // demangled text is allocated with malloc, hence the free() once name holds a copy.
    const char* mangled = typeid(*target).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
    std::free(demangled);
    // "platform::Sprite" becomes "Sprite"; a name without "::" is kept whole.
    auto colon = name.rfind("::");
    if (colon != std::string::npos) {
        name = name.substr(colon + 2);
    }
    return "[object " + name + "]";
}

// Gives null for a null target and for one that is no display object. The result is not a copy, so
// it is used only while the target is held.
const std::string* targetName(const platform::EventDispatcher* target) {
    if (const auto* display = dynamic_cast<const platform::DisplayObject*>(target)) {
        return &display->name();
    }
    return nullptr;
}

} // namespace

// Null until getInstance() first runs. It is constant-initialised, so it is ready even for calls
// made while other static objects are being constructed.
ListenerMgr::Registry* ListenerMgr::current = nullptr;

// Gives an owning pointer: the one held, or one recovered from the raw pointer. The latter comes
// out null when no shared pointer owns the target, which addListener answers with a refusal.
std::shared_ptr<platform::EventDispatcher> ListenerTarget::lock() const {
    if (strong_) {
        return strong_;
    }
    if (raw_ == nullptr) {
        return nullptr;
    }
    return raw_->weak_from_this().lock();
}

// --- static operations ---------------------------------------------------------------------------

ListenerMgr::Registry& ListenerMgr::getInstance() {
    // Never destroyed: owners may still remove their listeners while static objects are torn down.
    if (current == nullptr) {
        current = new Registry();
    }
    return *current;
}

bool ListenerMgr::touchInputOn() {
    return platform::Multitouch::supportsTouchEvents() &&
           platform::Multitouch::inputMode() == platform::Multitouch::TOUCH_POINT;
}

// Adding and removing both pass through here, so a caller names the mouse type both times; the two
// calls agree only if the touch mode is the same for both. Types without an entry pass unchanged.
std::string ListenerMgr::mapType(std::string_view type) {
    if (touchInputOn()) {
        for (const auto& [mouse, touch] : mouseToTouch) {
            if (mouse == type) {
                return std::string(touch);
            }
        }
    }
    return std::string(type);
}

bool ListenerMgr::addListener(const ListenerTarget& target, std::string_view type, const platform::Listener& listener,
                              std::string_view group, int priority, bool useCapture) {
    // The registry does no mapping and compares types as given, so hasListener or removeAllByType
    // called on it needs the mapped name.
    return gI().addListener(target, mapType(type), listener, group, priority, useCapture);
}

bool ListenerMgr::removeListener(const ListenerTarget& target, std::string_view type, const platform::ListenerKey& key,
                                 std::string_view group) {
    return gI().removeListener(target, mapType(type), key, group);
}

bool ListenerMgr::destroyGroup(std::string_view group, bool deleteGroup) noexcept {
    return gI().destroyGroup(group, deleteGroup);
}

bool ListenerMgr::removeAllOnTarget(const ListenerTarget& target) noexcept {
    return gI().removeAllOnTarget(target);
}

bool ListenerMgr::removeAllOnTargetBut(const ListenerTarget& target,
                                       std::initializer_list<std::string_view> keptGroups) noexcept {
    return gI().removeAllOnTargetBut(target, keptGroups);
}

// --- the registry --------------------------------------------------------------------------------

ListenerMgr::Registry::Registry() {
    // The default group exists before any listener is added.
    createGroup(NOGROUP);
}

// Operations nest, and only the outermost flushes: destroyGroup called from
// destroyGroupsStartingBy takes the depth from 2 to 1 and leaves its releases parked.
ListenerMgr::Registry::Operation::~Operation() {
    if (--registry_.depth_ == 0) {
        registry_.flush();
    }
}

void ListenerMgr::Registry::flush() noexcept {
    // Destructors run here may call back into the registry; what they release joins the next round.
    ++depth_;
    // The raised depth keeps an Operation begun by one of these destructors from reaching 0 and
    // starting a nested flush; this loop picks up its releases instead.
    while (!releasedFns_.empty() || !releasedTargets_.empty()) {
        // Taken into locals first, so a destructor that appends to the member lists does not touch
        // the list being cleared.
        std::vector<Fn> fns = std::move(releasedFns_);
        std::vector<std::shared_ptr<platform::EventDispatcher>> targets = std::move(releasedTargets_);
        releasedFns_.clear();
        releasedTargets_.clear();
        // Listeners go before targets, so they are destroyed while this round still holds its
        // targets.
        fns.clear();
        targets.clear();
    }
    --depth_;
}

std::string ListenerMgr::Registry::groupName(std::string_view group) {
    return group.empty() ? std::string(NOGROUP) : std::string(group);
}

void ListenerMgr::Registry::createGroup(std::string_view group) {
    std::string name = groupName(group);
    if (groups.find(name) == groups.end()) {
        groups.emplace(std::move(name), TargetMap{});
    }
}

// Finds the record for one target, type and key, or gives null. The result points into a vector
// inside allListeners, so it must not be used once records have been added or erased.
const ListenerMgr::Registry::Fn* ListenerMgr::Registry::findRecord(const platform::EventDispatcher* target,
                                                                   std::string_view type,
                                                                   const platform::ListenerKey& key) const {
    auto t = allListeners.find(target);
    if (t == allListeners.end()) {
        return nullptr;
    }
    auto ty = t->second.types.find(type);
    if (ty == t->second.types.end()) {
        return nullptr;
    }
    auto f = std::find_if(ty->second.begin(), ty->second.end(), [&](const Fn& fn) { return fn.listener.key() == key; });
    return f == ty->second.end() ? nullptr : &*f;
}

// Takes one record out of one index and prunes what becomes empty, so a type or target present in
// the map has at least one listener. hasListener and hasAnyListener depend on that and test only
// for presence. A record that is not there is passed over without an error.
void ListenerMgr::Registry::eraseFrom(TargetMap& map, const platform::EventDispatcher* target, std::string_view type,
                                      const platform::ListenerKey& key) {
    auto t = map.find(target);
    if (t == map.end()) {
        return;
    }
    auto ty = t->second.types.find(type);
    if (ty != t->second.types.end()) {
        auto& fns = ty->second;
        auto f = std::find_if(fns.begin(), fns.end(), [&](const Fn& fn) { return fn.listener.key() == key; });
        if (f != fns.end()) {
            // Moved out rather than destroyed here: a listener's destructor may call back into the
            // registry while these iterators are in use.
            releasedFns_.push_back(std::move(*f));
            fns.erase(f);
        }
        if (fns.empty()) {
            t->second.types.erase(ty);
        }
    }
    if (t->second.types.empty()) {
        // The map may hold the last reference to the target, so its release waits for the flush
        // too.
        releasedTargets_.push_back(std::move(t->second.target));
        map.erase(t);
    }
}

void ListenerMgr::Registry::unregister(const Triple& triple) noexcept {
    // The non-capture registration is removed in either case, the capture one only if the record
    // has the flag.
    triple.target->removeEventListener(triple.type, triple.key, false);
    if (triple.capture) {
        triple.target->removeEventListener(triple.type, triple.key, true);
    }
}

bool ListenerMgr::Registry::addListener(const ListenerTarget& target, std::string_view type,
                                        const platform::Listener& listener, std::string_view group, int priority,
                                        bool useCapture) {
    // Declared first so that it is destroyed last, after the other locals have let go.
    Operation op(*this);
    std::string name = groupName(group);
    if (target.get() == nullptr || !listener.fn()) {
        return false;
    }
    // A combination of target, type and key is filed once at most, whatever the group, priority or
    // capture flag. Adding a listener under "menu" and again under "shop" returns false the second
    // time and leaves it in "menu".
    if (findRecord(target.get(), type, listener.key()) != nullptr) {
        return false;
    }
    // Each record's target is held by an owning pointer and so lives at least as long as its
    // listeners are filed; a target without a shared owner cannot be.
    std::shared_ptr<platform::EventDispatcher> strong = target.lock();
    if (!strong) {
        platform::Log::warning("ListenerMgr::addListener : the target of '{}' is owned by no shared pointer", type);
        return false;
    }
    // Each index gets its own copy of the record; the owning pointer is stored only when the
    // target is new to that index.
    auto file = [&](TargetMap& map) {
        TargetRecord& record = map[strong.get()];
        if (!record.target) {
            record.target = strong;
        }
        record.types[std::string(type)].push_back(Fn{listener, useCapture, name});
    };
    file(allListeners);
    // Guarantees that the find() below succeeds, also when the group was deleted earlier.
    createGroup(name);
    file(groups.find(name)->second);
    // Comes last, so code the target runs on receiving a listener already finds it in both
    // indexes.
    strong->addEventListener(type, listener, useCapture, priority);
    return true;
}

// The strict way out of a group: it throws unless the record exists and was filed under this very
// group. A listener added under "menu" and cleared as "shop" raises the error before either index
// changes.
void ListenerMgr::Registry::clearListenerInGroups(platform::EventDispatcher* target, std::string_view type,
                                                  const platform::ListenerKey& key, std::string_view group) {
    const Fn* record = findRecord(target, type, key);
    auto g = groups.find(group);
    bool consistent = record != nullptr && record->group == group && g != groups.end();
    if (consistent) {
        auto t = g->second.find(target);
        consistent = t != g->second.end() && t->second.types.find(type) != t->second.types.end();
    }
    if (!consistent) {
        throw platform::Error(kInconsistency);
    }
    eraseFrom(g->second, target, type, key);
}

void ListenerMgr::Registry::clearListener(platform::EventDispatcher* target, std::string_view type,
                                          const platform::ListenerKey& key, std::string_view group, bool clearInGroup) {
    if (clearInGroup) {
        // Must run before the erase below, because the group check reads the record in
        // allListeners.
        clearListenerInGroups(target, type, key, group);
    }
    eraseFrom(allListeners, target, type, key);
}

bool ListenerMgr::Registry::removeListener(const ListenerTarget& target, std::string_view type,
                                           const platform::ListenerKey& key, std::string_view group) {
    Operation op(*this);
    platform::EventDispatcher* raw = target.get();
    if (raw == nullptr) {
        return false;
    }
    std::string name = groupName(group);
    // A listener added straight on the target goes too, known to the registry or not.
    raw->removeEventListener(type, key, false);
    // Looked up after the call on the target, since code run there may have changed the index.
    // Without a record the answer is false, even if the target did lose a listener.
    const Fn* record = findRecord(raw, type, key);
    if (record == nullptr) {
        return false;
    }
    if (record->capture) {
        raw->removeEventListener(type, key, true);
    }
    clearListener(raw, type, key, name);
    return true;
}

bool ListenerMgr::Registry::destroyGroup(std::string_view group, bool deleteGroup) noexcept {
    Operation op(*this);
    auto g = groups.find(group);
    if (g == groups.end()) {
        return false;
    }
    // A copy with owning target pointers: the loop below edits the maps, and removeEventListener
    // may lead to code that does so too, which would upset a walk over the group itself.
    std::vector<Triple> triples;
    for (const auto& [raw, record] : g->second) {
        for (const auto& [type, fns] : record.types) {
            for (const Fn& fn : fns) {
                triples.push_back(Triple{record.target, type, fn.listener.key(), fn.capture, fn.group});
            }
        }
    }
    for (const Triple& triple : triples) {
        unregister(triple);
        // The group check is switched off because it throws on a missing record, and an exception
        // leaving this noexcept function would end the program.
        clearListener(triple.target.get(), triple.type, triple.key, triple.group, false);
        // Searched again on each pass, as a callback may have deleted or recreated the group.
        g = groups.find(group);
        if (g != groups.end()) {
            eraseFrom(g->second, triple.target.get(), triple.type, triple.key);
        }
    }
    g = groups.find(group);
    if (g != groups.end()) {
        // Without deleteGroup the emptied group stays known, and the branch below restores it if
        // it vanished during the loop.
        if (deleteGroup) {
            // Whatever a target's hook filed meanwhile goes with the group.
            for (auto& [raw, record] : g->second) {
                releasedTargets_.push_back(std::move(record.target));
            }
            groups.erase(g);
        }
    } else if (!deleteGroup) {
        createGroup(group);
    }
    return true;
}

void ListenerMgr::Registry::destroyGroupsStartingBy(std::string_view prefix, bool deleteGroups) noexcept {
    Operation op(*this);
    // Names are collected first because destroyGroup may erase entries of the map being walked.
    // For a group that has vanished by its turn, destroyGroup just returns false.
    std::vector<std::string> names;
    for (const auto& [name, map] : groups) {
        // The prefix "ui" selects "ui" and "uiMenu" but not "u"; an empty prefix selects every
        // group.
        if (std::string_view(name).substr(0, prefix.size()) == prefix) {
            names.push_back(name);
        }
    }
    for (const std::string& name : names) {
        destroyGroup(name, deleteGroups);
    }
}

bool ListenerMgr::Registry::removeAllOnTarget(const ListenerTarget& target) noexcept {
    return removeAllOnTargetBut(target, {});
}

// Returns false only when the target has no records. True also comes back when all its listeners
// are in kept groups and nothing was removed.
bool ListenerMgr::Registry::removeAllOnTargetBut(const ListenerTarget& target,
                                                 std::initializer_list<std::string_view> keptGroups) noexcept {
    Operation op(*this);
    auto t = allListeners.find(target.get());
    if (t == allListeners.end()) {
        return false;
    }
    std::vector<Triple> triples;
    for (const auto& [type, fns] : t->second.types) {
        for (const Fn& fn : fns) {
            if (std::find(keptGroups.begin(), keptGroups.end(), fn.group) == keptGroups.end()) {
                triples.push_back(Triple{t->second.target, type, fn.listener.key(), fn.capture, fn.group});
            }
        }
    }
    for (const Triple& triple : triples) {
        // The recorded group is given, so the group check holds.
        auto g = groups.find(triple.group);
        if (g != groups.end()) {
            eraseFrom(g->second, triple.target.get(), triple.type, triple.key);
        }
        unregister(triple);
        // eraseFrom is used directly because it tolerates a record that a callback has already
        // removed, where the strict group check would throw out of a noexcept function.
        eraseFrom(allListeners, triple.target.get(), triple.type, triple.key);
    }
    return true;
}

void ListenerMgr::Registry::removeAllByType(std::string_view type) {
    Operation op(*this);
    // Copied first, since each removal changes allListeners; the triples also keep the targets
    // alive while they are logged.
    std::vector<Triple> triples;
    for (const auto& [raw, record] : allListeners) {
        auto ty = record.types.find(type);
        if (ty == record.types.end()) {
            continue;
        }
        for (const Fn& fn : ty->second) {
            triples.push_back(Triple{record.target, std::string(type), fn.listener.key(), fn.capture, fn.group});
        }
    }
    for (const Triple& triple : triples) {
        const std::string* name = targetName(triple.target.get());
        platform::Log::debug("ListenerMgr::removeAllByType {} {} - {}", type, targetText(triple.target.get()),
                             name != nullptr ? *name : std::string("null"));
        // Each one under the group it was recorded with, so listeners of named groups go as well.
        if (findRecord(triple.target.get(), triple.type, triple.key) != nullptr) {
            removeListener(triple.target, triple.type, triple.key, triple.group);
        }
    }
    platform::Log::debug("ListenerMgr::removeAllByType end");
}

bool ListenerMgr::Registry::hasListenerOnFunc(const ListenerTarget& target, std::string_view type,
                                              const platform::ListenerKey& key) const {
    return findRecord(target.get(), type, key) != nullptr;
}

bool ListenerMgr::Registry::hasListener(const ListenerTarget& target, std::string_view type) const {
    auto t = allListeners.find(target.get());
    return t != allListeners.end() && t->second.types.find(type) != t->second.types.end();
}

bool ListenerMgr::Registry::hasAnyListener(const ListenerTarget& target) const {
    return allListeners.find(target.get()) != allListeners.end();
}

bool ListenerMgr::Registry::hasGroup(std::string_view group) const {
    return groups.find(group) != groups.end();
}

// A group's detail lines come before its total and look like "menu - [object Sprite] (name ok) -
// click"; a target that is no display object gets empty parentheses.
std::string ListenerMgr::Registry::toString(bool details) const {
    std::string out;
    for (const auto& [name, map] : groups) {
        int count = 0;
        for (const auto& [raw, record] : map) {
            for (const auto& [type, fns] : record.types) {
                ++count;
                if (details) {
                    out += "\t" + name + " - " + targetText(raw) + " (";
                    if (const std::string* targetNameText = targetName(raw)) {
                        out += "name " + *targetNameText;
                    }
                    out += ") - " + type + "\n";
                }
            }
        }
        out += name + " has " + std::to_string(count) + " listeners left.";
    }
    return out;
}

} // namespace framework
