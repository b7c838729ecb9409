// An orthographic camera: it sees the layers of its culling mask, centred on its object's
// position, with orthographicSize world units from the screen's centre to its top edge.
// Cameras draw in depth order (higher depth on top); a disabled camera draws nothing and
// takes no pointer. Screen points are design pixels with the origin at the design's
// top-left and y down; the camera's centre is the middle of what the screen shows, and
// one world unit is one design pixel when the size is half the shown height (960 on a
// screen of the design's shape).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/LayerMask.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace Velqua::Engine {

enum class CameraClearFlags { SolidColor, DepthOnly };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float orthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size);
    float depth() const { return _depth; }
    void SetDepth(float depth);
    uint32_t cullingMask() const { return _cullingMask; }
    void SetCullingMask(uint32_t mask);
    CameraClearFlags clearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags);
    Color backgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(Color c);

    Vector2 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector2 screen) const;
    Affine2D worldToScreenMatrix() const;
    bool Sees(int layer) const { return LayerMask::Contains(_cullingMask, layer); }

    // The map of the camera used when no camera exists at all: size 960 at the origin.
    static Affine2D DefaultWorldToScreen();
    // Active and enabled cameras, lowest depth first (equal depths in creation order).
    static std::vector<Camera*> allCameras();
    // Whether any camera component exists, enabled or not.
    static bool anyExists();
    // The first of allCameras(), or none.
    static Camera* main();
    // The first active and enabled camera whose object has the name.
    static Camera* Find(std::string_view objectName);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _orthographicSize = 960;
    float _depth = 0;
    uint32_t _cullingMask = LayerMask::kEverything;
    CameraClearFlags _clearFlags = CameraClearFlags::DepthOnly;
    Color _backgroundColor = Color::Black();
    uint64_t _serial;
};

}  // namespace Velqua::Engine
