/*
 * Checks the three password inputs on the device and sends the old and the new one through the
 * shared overlay frame. When the change succeeds, the answer is passed to the cache before the
 * frame closes the overlay.
 */
#include "app/gui/options/OptionsModifPass.h"

#include "app/core/PopMessageMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "framework/i18n/Translator.h"

namespace app {

OptionsModifPass::OptionsModifPass()
    : OptionsModif({{"txtPassword", "_PASS_OLD", true},
                    {"txtPasswordNew", "_PASS_NEW", true},
                    {"txtPasswordConfirm", "_PASS_CONFIRM", true}}) {
    setName("optionsModifPass");
}

void OptionsModifPass::send() {
    const std::string old = textOf(0);
    const std::string fresh = textOf(1);
    const std::string confirm = textOf(2);
    if (fresh.empty() || confirm.empty() || old.empty()) {
        PopMessageMgr::gI()->showAlertMessage(framework::Translator::tr("_INSCR_ER_PASS"));
        return;
    }
    // The empty check comes first, so two empty inputs never pass as a match. The confirmation is
    // compared here only and is not sent.
    if (fresh != confirm) {
        PopMessageMgr::gI()->showAlertMessage(framework::Translator::tr("_INSCR_ER_PASS_MISMATCH"));
        return;
    }
    request(ACTION, {old, fresh});
}

void OptionsModifPass::onSuccess(const nlohmann::json& answer) {
    TolmireVandroCache().replaceLoginPair(answer);
}

} // namespace app
