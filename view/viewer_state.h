// The process-wide values the view works on: the model store, the render
// settings, the environment image, the arrow figure and the draw guard.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "image/rgb_image.h"
#include "model/model_store.h"
#include "view/render_settings.h"

namespace krovane {

// The program keeps exactly one of these and hands it to the view (and to
// the Options dialog) by reference; tests make fresh ones.
struct ViewerState {
  ModelStore model;
  RenderSettings settings;
  std::unique_ptr<RgbImage> envImage;       // decoded once at set-up; null if ref.rgb failed
  std::array<ModelPoint, 8> arrowPoints{};  // filled at set-up
  bool inDraw = false;                      // set while a frame is drawn
};

}  // namespace krovane
