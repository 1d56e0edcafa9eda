/*
 * Returns the descriptor's message as a single grey label that takes up the whole width and height
 * given for the popup content.
 */
#include "app/core/dialogs/SimpleTextDialog.h"

#include "app/core/PopupDescriptor.h"
#include "app/gui/common/LabelTxt.h"

namespace app {

std::shared_ptr<platform::DisplayObject> SimpleTextDialog::generateContent(const PopupDescriptor& descriptor,
                                                                           double popupWidth, double popupHeight) {
    return std::make_shared<LabelTxt>(descriptor.message(), popupWidth, popupHeight, true, "gris");
}

} // namespace app
