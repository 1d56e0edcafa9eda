#pragma once

#include "ondrel/core/Application.h"
#include "ondrel/core/UIElement.h"

#include <memory>

namespace demo {

// A sign-up form built from toolkit parts alone: stacks of labels, inputs, a password field and a
// text area, buttons with and without an icon, and a tooltip that the pointer brings up over the
// send button.
class FormDemo : public ondrel::Application {
public:
    // Add the result to the stage: the form is built once the root has its size.
    static std::shared_ptr<FormDemo> create();

    FormDemo();
    void init(platform::Event* event = nullptr) override;

private:
    void pointAtSend();

    std::weak_ptr<ondrel::UIElement> send_;
};

} // namespace demo
