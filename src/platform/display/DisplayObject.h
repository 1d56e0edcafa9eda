#pragma once

#include "platform/display/BlendMode.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform {

class BitmapFilter;
class DisplayObjectContainer;
class InteractiveObject;
class Stage;
struct RenderCache;
class Graphics;

// A node of the display tree. A parent holds its children (std::shared_ptr); a child knows its parent
// without owning it. A visual change of an object on a stage marks it for the damage tracking of the
// next frame.
class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    // NOTE: the members a subclass of the runtime may override (name, parent, scale, visibility, size,
    // the child operations) are virtual, so a call gives the same result whatever type the caller
    // holds. The runtime itself reads its own links and flags (listParent, listVisible, children).
    const std::string& name() const { return name_; }
    virtual void setName(std::string name) { name_ = std::move(name); }

    virtual DisplayObjectContainer* parent() const { return parent_; }
    // The container whose child list holds this object, whatever parent() answers.
    DisplayObjectContainer* listParent() const { return parent_; }
    Stage* stage() const { return stage_; }
    // The topmost ancestor (the stage when on stage).
    DisplayObject* root();
    std::shared_ptr<DisplayObject> sharedFromThis() {
        return std::static_pointer_cast<DisplayObject>(shared_from_this());
    }

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v);
    void setY(double v);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    virtual void setScaleX(double v);
    virtual void setScaleY(double v);
    double rotation() const { return rotation_; } // degrees, -180..180
    void setRotation(double degrees);
    double alpha() const { return alpha_; }
    void setAlpha(double v);
    virtual bool visible() const { return visible_; }
    virtual void setVisible(bool v);
    // The visibility flag that drawing and hit testing obey, whatever visible() answers.
    bool listVisible() const { return visible_; }

    // Bounds in the parent's space; setting them changes the scale (a text field resizes its box instead).
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    Matrix matrix() const;
    void setMatrix(const Matrix& m);
    // From this object's space to the root's (the stage's when on stage).
    Matrix concatenatedMatrix() const;
    // From this object's children's space (scrollRect shift included) to the root's.
    Matrix childrenConcatenatedMatrix() const;

    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct);
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode mode);

    const std::optional<Rectangle>& scrollRect() const { return scrollRect_; }
    void setScrollRect(std::optional<Rectangle> rect);
    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> mask);
    bool isMask() const { return maskOwner_ != nullptr; }

    const std::vector<std::shared_ptr<BitmapFilter>>& filters() const { return filters_; }
    void setFilters(std::vector<std::shared_ptr<BitmapFilter>> filters);
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool on);

    // Bounds of this object and its subtree in `targetSpace` (null: this object's own space).
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    // The same without line thickness.
    Rectangle getRect(const DisplayObject* targetSpace) const;
    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;
    // The pointer position in this object's space.
    double mouseX() const;
    double mouseY() const;

    // `x`, `y` in the root's (stage's) space. Without `shapeFlag` the bounds decide.
    bool hitTestPoint(double x, double y, bool shapeFlag = false) const;
    bool hitTestObject(const DisplayObject& other) const;

    virtual InteractiveObject* asInteractive() { return nullptr; }
    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    const DisplayObjectContainer* asContainer() const { return const_cast<DisplayObject*>(this)->asContainer(); }

    EventDispatcher* propagationParent() const override;

    // Drawing of this object's own content (not its children) in its own space; the renderer sets the
    // transform. `ct` is the concatenated colour transform.
    virtual void renderContent(cairo_t* /*cr*/, const ColorTransform& /*ct*/) const {}
    // Own content bounds in own space (children excluded); empty when there is none.
    virtual Rectangle contentBounds(bool /*withStrokes*/) const { return {}; }
    virtual bool hasContent() const { return false; }
    // The vector drawing that is the whole own content, when it is one (the renderer keeps its pixels).
    virtual const Graphics* vectorContent() const { return nullptr; }
    // Exact hit on own content at a point of own space.
    virtual bool hitTestContent(double /*x*/, double /*y*/) const { return false; }
    // Called once per frame before enterFrame for objects that ask for it (timelines).
    virtual void advanceFrame() {}

    // Marks this object changed: bumps its version and every ancestor's subtree version.
    void invalidateRender();
    // Marks a change of where or how the object is composited (position, scale, rotation, alpha,
    // colour transform, visibility, blend mode): its ancestors change, its own pixels do not, so a
    // bitmap cache of it stays valid.
    void invalidatePlacement();
    std::uint64_t subtreeVersion() const { return subtreeVersion_; }
    // Bumped by a visual change of an object on a stage; the runtime looks for damage when it moved.
    static std::uint64_t renderGeneration() { return renderGeneration_; }
    static void bumpRenderGeneration() { ++renderGeneration_; }
    // The stage area the subtree covered when the damage tracking last looked at it.
    const Rectangle& paintedArea() const { return paintedArea_; }

    // Renderer-owned cache of the pixels of this subtree (filters, cacheAsBitmap).
    RenderCache* renderCache() const { return renderCache_.get(); }
    void setRenderCache(std::unique_ptr<RenderCache> cache) const;
    void dropRenderCache() const;

protected:
    void listenerTypeAdded(const std::string& type) override;
    void listenerTypeRemoved(const std::string& type) override;
    // Timelines ask to have advanceFrame() called every frame, on the display list or not.
    void setAdvancesEveryFrame(bool on);
    // The subtree's bounds in own space, with or without strokes.
    virtual Rectangle localBounds(bool withStrokes) const;

private:
    friend class DisplayObjectContainer;
    friend class Stage;
    friend class Sprite;
    friend class DamageTracker;
    void setStageRecursive(Stage* stage);
    void markChanged();
    Rectangle boundsIn(const DisplayObject* targetSpace, bool withStrokes) const;
    // Own-space bounds (the scrollRect's box when there is one), kept while the subtree is unchanged.
    Rectangle ownBounds(bool withStrokes) const;
    // The subtree's bounds with every node mapped straight through `m` from its own space.
    Rectangle boundsUnder(const Matrix& m, bool withStrokes) const;

    std::string name_;
    DisplayObjectContainer* parent_ = nullptr;
    Stage* stage_ = nullptr;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    // Skew that a setMatrix brings and the components cannot express.
    std::optional<Matrix> rawMatrix_;
    bool visible_ = true;
    ColorTransform colorTransform_;
    BlendMode blendMode_ = BlendMode::Normal;
    std::optional<Rectangle> scrollRect_;
    std::shared_ptr<DisplayObject> mask_;
    DisplayObject* maskOwner_ = nullptr;
    std::vector<std::shared_ptr<BitmapFilter>> filters_;
    bool cacheAsBitmap_ = false;
    std::uint64_t subtreeVersion_ = 1;
    mutable std::unique_ptr<RenderCache> renderCache_;
    std::uint32_t broadcastMask_ = 0;
    mutable std::uint64_t boundsVersion_[2] = {0, 0};
    mutable Rectangle boundsCache_[2];
    // Damage tracking: the covered area, the subtree version it was measured at, own change since.
    Rectangle paintedArea_;
    std::uint64_t paintedVersion_ = 0;
    bool paintDirty_ = true;

    static std::uint64_t renderGeneration_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

} // namespace platform
