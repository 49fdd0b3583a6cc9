// A view in a headless window, and small models built in memory, for the
// view's tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_view_window.h"
#include "platform/input.h"
#include "view/cube_view.h"

namespace krovane::test {

// A view created in a window of the given size, hooked up as a host would
// do it: paints, ticks and size changes reach the view.
struct HeadlessView {
  HeadlessView(int width, int height, std::string commandLinePath = "")
      : window(width, height), view(window, viewer, notices, std::move(commandLinePath)) {
    window.onPaint = [this] { view.OnDraw(); };
    window.onTimer = [this](int id) { view.OnTimer(id); };
    window.onSize = [this](int cx, int cy) { view.OnSize(cx, cy); };
    view.OnCreate();
    view.OnSize(width, height);
  }
  ~HeadlessView() { view.OnDestroy(); }

  // The pixel (red, green, blue) of the last frame at x, y (top-left origin).
  std::array<int, 3> Pixel(int x, int y) const {
    const auto& f = window.Frame();
    const std::size_t i = (static_cast<std::size_t>(y) * window.FrameWidth() + x) * 4;
    return {f[i], f[i + 1], f[i + 2]};
  }
  // Number of pixels of the last frame that differ from the background.
  int Covered(std::array<int, 3> background) const {
    int n = 0;
    for (int y = 0; y < window.FrameHeight(); ++y)
      for (int x = 0; x < window.FrameWidth(); ++x)
        if (Pixel(x, y) != background) ++n;
    return n;
  }

  ViewerState viewer;
  RecordingNotifier notices;
  HeadlessViewWindow window;
  CCubeView view;
};

// One primitive as the library hands it back in feedback mode: its kind
// (GL_POINT_TOKEN, GL_LINE_TOKEN, GL_POLYGON_TOKEN) and lit vertices.
struct FeedbackVertex {
  float x, y, z;
  float rgba[4];
};
struct FeedbackPrimitive {
  float token;
  std::vector<FeedbackVertex> vertices;
};

// Runs display list 1 in feedback mode under the frame's light, looking
// down -z through an orthographic box of +-2 units, and returns what would
// have been drawn (culled faces are left out, as when drawing).
std::vector<FeedbackPrimitive> FeedbackOfList();

// Builds a model in memory: points as stored, polygons as point-index lists
// with a surface index; face normals are (p1 - p0) x (p2 - p0), normalised;
// extents follow the points like the reader's.
class ModelBuilder {
 public:
  ModelBuilder& Point(double x, double y, double z) {
    points_.push_back({x, y, z});
    return *this;
  }
  ModelBuilder& Polygon(std::initializer_list<std::uint32_t> indices, std::uint32_t surface = 0) {
    polygons_.push_back({std::vector<std::uint32_t>(indices), surface});
    return *this;
  }
  ModelBuilder& Surface(float r, float g, float b, float diffuse = 1.0f, float specular = 0.0f,
                        float glossiness = 0.0f) {
    ModelSurface s;
    s.colour[0] = r;
    s.colour[1] = g;
    s.colour[2] = b;
    s.colour[3] = diffuse;
    s.specular = specular;
    s.glossiness = glossiness;
    surfaces_.push_back(s);
    return *this;
  }
  // Fills model (released first). Corner normals are the negated face
  // normal unless cornerNormals gives them per polygon.
  void Build(ModelStore& model,
             const std::vector<std::vector<ModelNormal>>& cornerNormals = {}) const;

 private:
  struct Poly {
    std::vector<std::uint32_t> indices;
    std::uint32_t surface;
  };
  std::vector<ModelPoint> points_;
  std::vector<Poly> polygons_;
  std::vector<ModelSurface> surfaces_;
};

}  // namespace krovane::test
