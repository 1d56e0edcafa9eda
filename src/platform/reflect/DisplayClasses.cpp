/*
 * Fills a registry with the event, display and text classes, working from base to derived, so that
 * each base type named in a define call has had its own block earlier. A block first looks the
 * qualified name up and, when it is absent, defines the class and chains its properties onto the
 * definition. A class lists just the properties it adds. Inherited ones are found through its
 * bases, and ObjectRef::slot then adjusts the object pointer to the class that declared them.
 */
#include "platform/reflect/DisplayClasses.h"

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/InteractiveObject.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/EventDispatcher.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/text/TextField.h"

namespace platform {

// The order of the blocks matters: a new class belongs below the block of its base. The lookups
// are separate, so a registry that already holds some of these names gets just the missing ones.
void registerDisplayClasses(ClassRegistry& r) {
    // The root of the tree: the one define call here without a base type. The classes below all
    // reach it through their chain of bases.
    if (r.find("platform.events::EventDispatcher") == nullptr) {
        r.define<EventDispatcher>("platform.events::EventDispatcher").factory();
    }
    // Has no factory(), like the next two classes, which also serve as bases. "x" on a Sprite
    // resolves to the entry made here, with the object upcast to DisplayObject before the accessor
    // runs. mouseX and mouseY have a getter alone, so setting them by name is refused.
    if (r.find("platform.display::DisplayObject") == nullptr) {
        r.define<DisplayObject, EventDispatcher>("platform.display::DisplayObject")
            .property("x", &DisplayObject::x, &DisplayObject::setX)
            .property("y", &DisplayObject::y, &DisplayObject::setY)
            .property("scaleX", &DisplayObject::scaleX, &DisplayObject::setScaleX)
            .property("scaleY", &DisplayObject::scaleY, &DisplayObject::setScaleY)
            .property("rotation", &DisplayObject::rotation, &DisplayObject::setRotation)
            .property("alpha", &DisplayObject::alpha, &DisplayObject::setAlpha)
            .property("width", &DisplayObject::width, &DisplayObject::setWidth)
            .property("height", &DisplayObject::height, &DisplayObject::setHeight)
            .property("visible", &DisplayObject::visible, &DisplayObject::setVisible)
            .property("name", &DisplayObject::name, &DisplayObject::setName)
            .property("cacheAsBitmap", &DisplayObject::cacheAsBitmap, &DisplayObject::setCacheAsBitmap)
            .readOnly("mouseX", &DisplayObject::mouseX)
            .readOnly("mouseY", &DisplayObject::mouseY);
    }
    // Sits above the containers and TextField. Shape and Bitmap derive from DisplayObject
    // directly, so asking one of them for "mouseEnabled" ends in the "has no property" error.
    if (r.find("platform.display::InteractiveObject") == nullptr) {
        r.define<InteractiveObject, DisplayObject>("platform.display::InteractiveObject")
            .property("mouseEnabled", &InteractiveObject::mouseEnabled, &InteractiveObject::setMouseEnabled)
            .property("doubleClickEnabled", &InteractiveObject::doubleClickEnabled,
                      &InteractiveObject::setDoubleClickEnabled)
            .property("tabEnabled", &InteractiveObject::tabEnabled, &InteractiveObject::setTabEnabled)
            .property("tabIndex", &InteractiveObject::tabIndex, &InteractiveObject::setTabIndex);
    }
    // Sprite and Stage both name this class as their base, so its block must stay ahead of theirs.
    if (r.find("platform.display::DisplayObjectContainer") == nullptr) {
        r.define<DisplayObjectContainer, InteractiveObject>("platform.display::DisplayObjectContainer")
            .property("mouseChildren", &DisplayObjectContainer::mouseChildren,
                      &DisplayObjectContainer::setMouseChildren)
            .property("tabChildren", &DisplayObjectContainer::tabChildren, &DisplayObjectContainer::setTabChildren)
            .readOnly("numChildren", &DisplayObjectContainer::numChildren);
    }
    // The first class on the container branch with a factory. MovieClip inherits buttonMode and
    // useHandCursor from here; Stage does not, since it derives from DisplayObjectContainer.
    if (r.find("platform.display::Sprite") == nullptr) {
        r.define<Sprite, DisplayObjectContainer>("platform.display::Sprite")
            .factory()
            .property("buttonMode", &Sprite::buttonMode, &Sprite::setButtonMode)
            .property("useHandCursor", &Sprite::useHandCursor, &Sprite::setUseHandCursor);
    }
    // The properties added here are all read-only, so access by name can watch playback but not
    // steer it.
    if (r.find("platform.display::MovieClip") == nullptr) {
        r.define<MovieClip, Sprite>("platform.display::MovieClip")
            .factory()
            .readOnly("currentFrame", &MovieClip::currentFrame)
            .readOnly("totalFrames", &MovieClip::totalFrames)
            .readOnly("currentLabel", &MovieClip::currentLabel)
            .readOnly("isPlaying", &MovieClip::isPlaying);
    }
    // The "width" and "height" inherited from DisplayObject stay separate, writable names beside
    // the read-only stageWidth and stageHeight.
    if (r.find("platform.display::Stage") == nullptr) {
        // Made by the runtime only: there is one stage.
        r.define<Stage, DisplayObjectContainer>("platform.display::Stage")
            .readOnly("stageWidth", &Stage::stageWidth)
            .readOnly("stageHeight", &Stage::stageHeight)
            .property("frameRate", &Stage::frameRate, &Stage::setFrameRate)
            .property("color", &Stage::color, &Stage::setColor)
            .property("quality", &Stage::quality, &Stage::setQuality);
    }
    // Adds no properties but still needs its own entry: without it getQualifiedClassName would
    // fall back to the nearest registered ancestor and report a Shape as
    // "platform.display::DisplayObject".
    if (r.find("platform.display::Shape") == nullptr) {
        r.define<Shape, DisplayObject>("platform.display::Shape").factory();
    }
    if (r.find("platform.display::Bitmap") == nullptr) {
        r.define<Bitmap, DisplayObject>("platform.display::Bitmap")
            .factory()
            .property("smoothing", &Bitmap::smoothing, &Bitmap::setSmoothing);
    }
    // The name lies in platform.text, not platform.display, and the lookup needs that exact
    // prefix. scrollV can be set by name while maxScrollV can only be read. The property layer
    // checks a value's type and the range of its C++ type, so any tighter limit is up to the
    // setter.
    if (r.find("platform.text::TextField") == nullptr) {
        r.define<TextField, InteractiveObject>("platform.text::TextField")
            .factory()
            .property("text", &TextField::text, &TextField::setText)
            .property("htmlText", &TextField::htmlText, &TextField::setHtmlText)
            .property("textColor", &TextField::textColor, &TextField::setTextColor)
            .property("selectable", &TextField::selectable, &TextField::setSelectable)
            .property("multiline", &TextField::multiline, &TextField::setMultiline)
            .property("wordWrap", &TextField::wordWrap, &TextField::setWordWrap)
            .property("displayAsPassword", &TextField::displayAsPassword, &TextField::setDisplayAsPassword)
            .property("maxChars", &TextField::maxChars, &TextField::setMaxChars)
            .property("embedFonts", &TextField::embedFonts, &TextField::setEmbedFonts)
            .property("background", &TextField::background, &TextField::setBackground)
            .property("backgroundColor", &TextField::backgroundColor, &TextField::setBackgroundColor)
            .property("border", &TextField::border, &TextField::setBorder)
            .property("borderColor", &TextField::borderColor, &TextField::setBorderColor)
            .property("scrollV", &TextField::scrollV, &TextField::setScrollV)
            .readOnly("length", &TextField::length)
            .readOnly("textWidth", &TextField::textWidth)
            .readOnly("textHeight", &TextField::textHeight)
            .readOnly("numLines", &TextField::numLines)
            .readOnly("maxScrollV", &TextField::maxScrollV);
    }
}

} // namespace platform
