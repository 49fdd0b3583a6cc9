// The rendering options the user sets in the Options dialog, and the state
// record of the view.
#pragma once

#include <cstdint>
#include <string>

namespace krovane {

// One instance per program (tests make their own). The dialog edits it in
// place; everything else reads it.
struct RenderSettings {
  bool smooth = true;
  std::int32_t backgroundRed = 0;    // percent, 0..100
  float edgeAngle = 89.0f;           // degrees, 0..180
  std::int32_t backgroundGreen = 0;  // percent, 0..100
  std::int32_t backgroundBlue = 0;   // percent, 0..100
  bool highQuality = false;          // linear texture filtering
  std::int32_t previewType = 0;      // 0 polygons, 1 wireframe, other points
};

// The smoothing threshold of the interactive loads and of an edge-angle change:
// 1 - A x (1/180 as a float), evaluated in double and stored as a float.
inline float SmoothingThreshold(float edgeAngle) {
  constexpr float kOneOver180 = 1.0f / 180.0f;
  return static_cast<float>(1.0 -
                            static_cast<double>(edgeAngle) * static_cast<double>(kOneOver180));
}

// The fixed threshold of the object named on the command line.
inline constexpr float kStartupThreshold = 0.51f;

// The view's state with its start values; the view keeps one of these.
// clientWidth/clientHeight stand for the client rectangle's right and bottom.
struct ViewState {
  std::int32_t clientWidth = 0;
  std::int32_t clientHeight = 0;
  float eyeDistance = 0.0f;
  float fieldOfView = 45.0f;
  std::int32_t zoomAnchorX = 0;
  std::int32_t rotationStepX = 0;
  std::int32_t rotationStepY = 0;
  std::int32_t lastMouseX = 0;
  std::int32_t lastMouseY = 0;
  float trackballRadius = 50.0f;
  float aspectRatio = 1.0f;
  float nearPlane = 0.0f;
  float farPlane = 0.0f;
  bool envMapEnabled = false;
  bool rebuildPending = false;  // renew the texture filters and list 1 at the next frame
  bool showArrow = true;
  double rotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
  double panX = 0.0;
  double panY = 0.0;
  double panZ = 0.0;
  double boundingRadius = 0.3;
  std::string caption = "Krovane for LW";
  std::string envMapPath = "ref.rgb";  // set-up puts the executable's directory in front
  bool spinning = false;
};

}  // namespace krovane
