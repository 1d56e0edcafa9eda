#include "framework/controls/TimerTextField.h"

#include "framework/i18n/Translator.h"
#include "platform/events/Event.h"
#include "platform/events/TimerEvent.h"
#include "platform/time/Loop.h"
#include "platform/time/Timer.h"

#include <cmath>

namespace framework {

namespace {

TimerTextField::ServerTimeOffsetSource& offsetSource() {
    static TimerTextField::ServerTimeOffsetSource source;
    return source;
}

} // namespace

void TimerTextField::setServerTimeOffsetSource(ServerTimeOffsetSource source) {
    offsetSource() = std::move(source);
}

double TimerTextField::serverTimeOffset() {
    const auto& source = offsetSource();
    double offset = source ? source() : 0;
    return std::isfinite(offset) ? offset : 0;
}

TimerTextField::TimerTextField() : timer_(std::make_shared<platform::Timer>(1000)) {
    translate();
    setMouseEnabled(false);
    setSelectable(false);
    // The timer is this field's own, so the listener goes with it.
    timer_->addEventListener(platform::TimerEvent::TIMER, this, &TimerTextField::onTick);
}

TimerTextField::~TimerTextField() {
    destroy();
}

void TimerTextField::translate() {
    std::string hour = Translator::tr("_HEURE_ABREVIATION", "h");
    std::string minute = Translator::tr("_MINUTE_ABREVIATION", "min");
    std::string second = Translator::tr("_SECONDE_ABREVIATION", "sec");
    setText(Translator::tr("_JOUR", "Jour"), Translator::tr("_JOURS", "Jours"), hour, hour, minute, minute, second,
            second);
}

void TimerTextField::setText(std::string jour, std::string jours, std::string heure, std::string heures,
                             std::string minute, std::string minutes, std::string seconde, std::string secondes) {
    words_ = {std::move(jour),   std::move(jours),   std::move(heure),   std::move(heures),
              std::move(minute), std::move(minutes), std::move(seconde), std::move(secondes)};
    redraw();
}

void TimerTextField::setPrefixe(std::string s) {
    prefix_ = std::move(s);
    redraw();
}

void TimerTextField::setSufixe(std::string s) {
    suffix_ = std::move(s);
    redraw();
}

void TimerTextField::startDuring(double time) {
    remaining_ = std::isnan(time) || time < 0 ? 0 : time;
    if (timer_) {
        timer_->reset();
        timer_->start();
    }
    redraw();
}

void TimerTextField::startUntil(double time) {
    const auto& clock = platform::Loop::current().clock();
    double deviceNow = static_cast<double>(clock.unixMillis()) / 1000.0;
    startDuring(time - (deviceNow + serverTimeOffset()));
}

void TimerTextField::wait() {
    if (timer_) {
        timer_->stop();
    }
}

void TimerTextField::destroy() {
    if (!timer_) {
        return;
    }
    timer_->stop();
    timer_->removeEventListener(platform::TimerEvent::TIMER, this, &TimerTextField::onTick);
    timer_.reset();
}

void TimerTextField::onTick(platform::Event& /*event*/) {
    // A listener of the end may drop the last reference to this field: keep it until the redraw is done.
    auto self = weak_from_this().lock();
    remaining_ -= 1;
    if (remaining_ < 0) {
        remaining_ = 0;
        wait();
        platform::Event end(EVENT_TIMER_END);
        dispatchEvent(end);
    }
    redraw();
}

std::string TimerTextField::countdownText() const {
    auto p = TimerChrono::split(remaining_, showSeconds_);
    std::string out = prefix_;
    if (!out.empty() && out.back() != ' ') {
        out += ' ';
    }
    // NOTE: appended piece by piece: GCC 12 at -O3 sees an overlapping copy in a literal + string (GCC bug
    // 105329).
    auto unit = [&out](bool zero, std::int64_t value, const std::string& one, const std::string& many) {
        if (zero && value < 10) {
            out += '0';
        }
        out += std::to_string(value);
        out += ' ';
        out += value > 1 ? many : one;
        out += ' ';
    };
    if (showDays_ && p.days > 0) {
        unit(false, p.days, words_.day, words_.days);
    }
    if (showHours_ && p.hours > 0) {
        unit(showZeros_ && showDays_, p.hours, words_.hour, words_.hours);
    }
    if (showMinutes_) {
        unit(showZeros_ && showHours_, p.minutes, words_.minute, words_.minutes);
    }
    if (showSeconds_) {
        unit(showZeros_ && showMinutes_, p.seconds, words_.second, words_.seconds);
    }
    return out + suffix_;
}

void TimerTextField::redraw() {
    setHtmlText(countdownText());
}

} // namespace framework
