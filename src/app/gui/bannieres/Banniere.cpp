/*
 * Builds a home banner from a server record: a picture that fades in once loaded, an optional
 * countdown and a tap action. The constructor starts the picture and the countdown, while the
 * click listener waits until the banner is on stage. Picture, timer and click callbacks all hold a
 * weak pointer to life_, and do nothing once onDestroy or the destructor has reset it.
 */
#include "app/gui/bannieres/Banniere.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/net/InternalGateway.h"
#include "framework/tools/TimerChrono.h"
#include "ondrel/controls/UIBitmap.h"
#include "platform/core/JsonText.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/services/Opener.h"
#include "platform/text/TextField.h"
#include "platform/tween/Tween.h"

namespace app {
namespace {

using json = nlohmann::json;

// Looking up a key in a non-object would throw, hence the test; a missing or non-text value gives
// an empty text. The reference extends the life of the temporary it is bound to.
std::string textOf(const json& record, const char* key) {
    const json& value = record.is_object() ? record.value(key, json()) : json();
    return value.is_string() ? value.get<std::string>() : std::string();
}

// Floating numbers take their own path; the rest goes through integerOf, and what that cannot read
// counts as 0.
std::int64_t secondsOf(const json& record, const char* key) {
    const json& value = record.is_object() ? record.value(key, json()) : json();
    if (value.is_number_float()) {
        return platform::JsonText::whole<std::int64_t>(value);
    }
    return RecordKey::integerOf(value).value_or(0);
}

// A key sent as null counts as absent. The presence test must come before the index, as a const
// record cannot be indexed by a key it lacks.
bool has(const json& record, const char* key) {
    return record.is_object() && record.contains(key) && !record[key].is_null();
}

} // namespace

Banniere::Banniere(double width, double height, json record)
    : data(std::move(record)), life_(std::make_shared<bool>()) {
    // Runs for each banner built; registerClass returns early once the class is known.
    registerClass(platform::ClassRegistry::instance());
    setName("banniere");
    setWidth(width);
    setHeight(height);

    const std::string src = textOf(data, "src");
    if (!src.empty()) {
        std::weak_ptr<bool> life = life_;
        image_ = std::make_shared<ondrel::UIBitmap>(ondrel::UIBitmap::Source{}, nullptr, kImageWidth, kImageHeight);
        // The address has no version stamp to keep a cached copy by: loaded directly, as avatars are.
        image_->useCache = false;
        // Set before the source, so a picture that is ready at once still reaches onImage.
        image_->setCallback([this, life](bool ready) {
            if (life.lock()) {
                onImage(ready);
            }
        });
        image_->setSource(ondrel::UIBitmap::Source{Globals::urlrootStatic + "bannieres/" + src});
        image_->setName("image");
        // Hidden until onImage has placed it and starts the fade.
        image_->setVisible(false);
        addChild(image_);
    }

    if (RecordKey::intField(data, "show_countdown", 0) == 1) {
        startCountdown();
    }

    if (clickable()) {
        setButtonMode(true);
        setMouseEnabled(true);
        setMouseChildren(false);
    }
}

void Banniere::addedToStageHandler(platform::Event& event) {
    ondrel::UIGroup::addedToStageHandler(event);
    // After onDestroy life_ is null, and a banner put back on stage then gets no listener.
    if (!clickable() || !life_) {
        return;
    }
    // Registered here since the registry takes only targets a shared pointer owns; a duplicate is refused.
    std::weak_ptr<bool> life = life_;
    framework::ListenerMgr::addListener(sharedFromThis(), platform::MouseEvent::CLICK,
                                        platform::Listener::function([this, life](platform::Event&) {
                                            if (life.lock()) {
                                                onClick();
                                            }
                                        }));
}

Banniere::~Banniere() {
    // A banner the strip never showed is let go without leaving the stage.
    framework::ListenerMgr::removeAllOnTarget(this);
    // Already null if onDestroy ran; resetting it again does nothing.
    life_.reset();
}

void Banniere::registerClass(platform::ClassRegistry& registry) {
    if (registry.find("app.gui.bannieres::Banniere") != nullptr) {
        return;
    }
    ondrel::UIGroup::registerClass(registry);
    registry.define<Banniere, ondrel::UIGroup>("app.gui.bannieres::Banniere");
}

// A number is used as it is, so 8000 means eight seconds; another value is tried through
// integerOf. If that fails too, the banner stays for 5000.
double Banniere::showTimeMs() const {
    const json& time = data.is_object() ? data.value("time", json()) : json();
    if (time.is_number()) {
        return time.get<double>();
    }
    if (auto parsed = RecordKey::integerOf(time)) {
        return static_cast<double>(*parsed);
    }
    return kDefaultTimeMs;
}

// Being shown is not enough: a banner without an action stays closed to the mouse.
void Banniere::setShown(bool shown) {
    setMouseEnabled(shown && clickable());
}

// Tests the same three keys as onClick; an action added to one must be added to the other.
bool Banniere::clickable() const {
    return has(data, "url") || has(data, "webView") || has(data, "internalCall");
}

// The first key present wins, even when it cannot be carried out: a "url" without an opener does
// not fall through to "webView".
void Banniere::onClick() {
    if (has(data, "url")) {
        if (auto opener = platform::Opener::current()) {
            opener->open(textOf(data, "url"));
        }
        return;
    }
    if (has(data, "webView")) {
        if (Globals::app) {
            Globals::app->screenMgr()->chargerScreenWebView(textOf(data, "webView"));
        }
        return;
    }
    // Callers must have checked clickable() first: a record that is not an object throws here.
    // Parameters that are not an array are replaced by null.
    const json params = data.value("internalCallParams", json());
    // Only what the table of allowed client operations lists runs.
    framework::InternalGateway::execute(data["internalCall"], params.is_array() ? params : json());
}

void Banniere::onImage(bool ready) {
    if (!ready || !image_) {
        return;
    }
    // Below everything else of the banner (its countdown).
    addChildAt(image_, 0);
    // Centred, then moved 3 to the right: a 600 wide banner puts the 570 wide picture at 18.
    image_->setX((width() - kImageWidth) / 2 + 3);
    image_->setVisible(true);
    image_->setAlpha(0);
    platform::Tween::to(image_, 0.5, {.properties = {{"alpha", 1.0}}});
}

// Without the clip no timer is made either, so countdownText stays empty and the rest of the
// banner works as usual.
void Banniere::startCountdown() {
    countdown_ = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("clipTxtBanniere", true, false));
    if (!countdown_) {
        return;
    }
    countdown_->setName("countdown");
    countdown_->stop();
    countdownField_ = std::dynamic_pointer_cast<platform::TextField>(countdown_->getChildByName("txt"));
    // Bottom right corner, from the clip's size at this point.
    countdown_->setX(width() - countdown_->width());
    countdown_->setY(height() - countdown_->height());
    addChild(countdown_);

    // Counted from the server's time in the record, not the device clock. A campaign already over
    // gives 0 instead of a negative time: an end of 1000 with a server time of 1200.
    const std::int64_t remaining =
        std::max<std::int64_t>(0, secondsOf(data, "fin_time") - secondsOf(data, "time_server"));
    // For a campaign from 100 to 1000 a third is 300: with 400 left the frame is FRAME_LONG, with
    // 300 or less FRAME_END.
    const std::int64_t third = (secondsOf(data, "fin_time") - secondsOf(data, "debut_time")) / 3;
    // Taken from the time left when the banner is made, as the campaign's first third or later.
    frame_ = static_cast<double>(remaining) > static_cast<double>(third) ? FRAME_LONG : FRAME_END;

    std::weak_ptr<bool> life = life_;
    chrono_ = std::make_unique<framework::TimerChrono>(
        [this, life] {
            if (life.lock()) {
                onCountdownEnd();
            }
        },
        [this, life](const std::string& text) {
            if (life.lock()) {
                showCountdown(text);
            }
        });
    const std::string day = framework::Translator::tr("_ABREVIATION_JOUR", "j");
    const std::string hour = framework::Translator::tr("_ABREVIATION_HEURE", "h");
    const std::string minute = framework::Translator::tr("_ABREVIATION_MIN", "min");
    // The same abbreviation serves as both forms of each unit. Texts and format are set before
    // start, so the first text shown already uses them.
    chrono_->setText(day, day, hour, hour, minute, minute);
    chrono_->afficheZeros(true);
    chrono_->afficheSecondes(false);
    chrono_->start(static_cast<double>(remaining));
}

void Banniere::showCountdown(const std::string& text) {
    if (countdown_) {
        // frame_ does not change while counting, so the look chosen at the start holds until
        // onCountdownEnd.
        countdown_->gotoAndStop(frame_);
    }
    // Tested apart from the clip, which may lack a "txt" text field.
    if (countdownField_) {
        countdownField_->setText(text);
    }
}

// Stops the timer first, then leaves the end frame and the closing text in place of the last
// count.
void Banniere::onCountdownEnd() {
    if (chrono_) {
        chrono_->stop();
    }
    if (countdown_) {
        countdown_->gotoAndStop(FRAME_END);
    }
    if (countdownField_) {
        countdownField_->setText(framework::Translator::tr("_TIME_UP", "Terminé"));
    }
}

std::string Banniere::countdownText() const {
    return countdownField_ ? countdownField_->text() : std::string();
}

// Stops what could still call back or animate, then resets life_ so that a late callback finds
// nothing to lock. The base class goes last, after the banner's own parts have been dealt with.
void Banniere::onDestroy() {
    if (chrono_) {
        chrono_->destroy();
    }
    framework::ListenerMgr::removeAllOnTarget(this);
    if (image_) {
        platform::Tween::killTweensOf(image_);
    }
    life_.reset();
    ondrel::UIGroup::onDestroy();
}

} // namespace app
