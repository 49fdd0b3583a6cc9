// Display list 1: the whole object with the material of each polygon's
// surface, recorded so that the library replays it fast.
//
// What the list draws is exactly what one glBegin/glEnd pair per polygon
// with the three material calls at every corner draws (the tests keep that
// plain compiler and compare frames byte for byte). The list gets there with
// far fewer calls:
//  - a material value is recorded only where the value in force changes,
//    and always outside glBegin/glEnd, so the library keeps materials as
//    state instead of as per-vertex attributes;
//  - consecutive polygons of one material go into one GL_TRIANGLES run, each
//    polygon cut into the same triangles, in the same corner order, as the
//    library cuts a GL_POLYGON, with edge flags that keep the inner edges out
//    of the wireframe and points modes;
//  - consecutive points, and consecutive lines, of one colour share a run.
#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "view/cube_view.h"

namespace krovane {

namespace {

constexpr GLuint kObjectList = 1;
constexpr GLfloat kPolygonEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr GLfloat kPointEmission[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The library refuses a shininess outside 0..128 (GL_INVALID_VALUE) and keeps
// the one in force; the test is written as the library's, so that a NaN
// would count as accepted there and here alike.
bool ShininessAccepted(GLfloat shininess) {
  return !(shininess < 0.0f || shininess > 128.0f);
}

// One material value as the list leaves it in force. Until the list sets it,
// the value in force is whatever came before the replay (an earlier replay
// of this list, the arrow's emission, the library's default), so it is
// unknown and the first use records it.
struct MaterialValue {
  bool known = false;
  GLfloat value[4] = {};

  bool Differs(const GLfloat* v, int n) const {
    return !known || std::memcmp(value, v, sizeof(GLfloat) * static_cast<std::size_t>(n)) != 0;
  }
  void Take(const GLfloat* v, int n) {
    known = true;
    std::memcpy(value, v, sizeof(GLfloat) * static_cast<std::size_t>(n));
  }
};

// The front material of the list as it stands after what has been recorded.
struct Materials {
  MaterialValue emission, ambient, diffuse, specular, shininess;
};

// Writes the list: primitives in runs, materials between runs.
class ListWriter {
 public:
  ListWriter(const ModelStore& model, bool smooth) : model_(model), smooth_(smooth) {}

  // Makes room for the corners of the largest polygon, so that nothing is
  // allocated while the list is open.
  void Reserve(std::uint32_t corners) { corners_.reserve(corners); }

  // Adds polygon i of the store. lastDrawn: no later polygon draws a
  // triangle, quad or polygon.
  void Add(const ModelPolygon& polygon, bool lastDrawn) {
    const ModelSurface& surface = model_.Surface(polygon.surfaceIndex);
    const std::uint32_t count = DrawnCorners(model_, polygon, corners_);
    if (polygon.vertexCount == 1 || polygon.vertexCount == 2) {
      AddPointOrLine(polygon, surface);
    } else {
      AddPolygon(polygon, surface, count, lastDrawn);
    }
  }

  void Finish() { EndRun(); }

  // Collects into corners the corners of polygon that name an existing
  // point (a store the reader did not check may hold others: they are not
  // drawn) and returns the polygon's corner count. Allocates only beyond
  // the capacity of corners.
  static std::uint32_t DrawnCorners(const ModelStore& model, const ModelPolygon& polygon,
                                    std::vector<std::uint32_t>& corners) {
    const std::uint32_t* points = model.CornerPoints(polygon);
    const std::uint32_t count = points ? polygon.vertexCount : 0;
    corners.clear();
    for (std::uint32_t j = 0; j < count; ++j) {
      if (points[j] < model.pointCount) corners.push_back(j);
    }
    return count;
  }

 private:
  void AddPointOrLine(const ModelPolygon& polygon, const ModelSurface& surface) {
    const GLenum mode = polygon.vertexCount == 1 ? GL_POINTS : GL_LINES;
    // The emission is set before the primitive, the diffuse colour inside
    // it: the material in force for its vertices is the same either way.
    if (mode_ != mode || state_.emission.Differs(kPointEmission, 4) ||
        state_.diffuse.Differs(surface.colour, 4)) {
      EndRun();
      SetMaterial(state_.emission, GL_EMISSION, kPointEmission, 4);
      SetMaterial(state_.diffuse, GL_DIFFUSE, surface.colour, 4);
    }
    // A line missing an end draws nothing; in a shared run its other end
    // would pair with the next line's.
    if (corners_.size() != polygon.vertexCount) return;
    BeginRun(mode);
    // Points and lines have no normal of their own: they are lit, and
    // textured, with the last drawn corner's.
    if (hasPendingNormal_) {
      glNormal3fv(pendingNormal_);
      hasPendingNormal_ = false;
    }
    for (std::uint32_t j : corners_) Vertex(polygon, j);
  }

  void AddPolygon(const ModelPolygon& polygon, const ModelSurface& surface, std::uint32_t count,
                  bool lastDrawn) {
    // Alpha of the specular colour: 1 (it does not change the lit colour).
    const GLfloat specular[4] = {surface.specular, surface.specular, surface.specular, 1.0f};
    // Glossiness g gives 256 - g/2, which the library takes only within
    // 0..128 (g from 256 to 512); otherwise the value in force stays.
    const GLfloat shininess = 256.0f - 0.5f * surface.glossiness;
    const bool setsShininess = ShininessAccepted(shininess);
    // The surface's material is set at the polygon's corners: a polygon
    // without corners sets only the emission.
    const bool changes =
        state_.emission.Differs(kPolygonEmission, 4) ||
        (count > 0 &&
         (state_.ambient.Differs(surface.colour, 4) || state_.diffuse.Differs(surface.colour, 4) ||
          state_.specular.Differs(specular, 4) ||
          (setsShininess && state_.shininess.Differs(&shininess, 1))));
    const std::size_t n = corners_.size();
    // The primitive this polygon goes into: a run of triangles or quads, or
    // a polygon of its own (see below).
    const bool ownPolygon = n > 4 || lastDrawn;
    const GLenum mode = ownPolygon ? GL_POLYGON : n == 3 ? GL_TRIANGLES : GL_QUADS;
    if (changes) {
      // Between polygons of one run the new material goes inside the run,
      // as per-vertex values that stay in force after it (the library
      // handles a material call between glBegin and glEnd so); otherwise
      // it is set between primitives.
      if (n < 3 || ownPolygon || mode_ != mode || state_.emission.Differs(kPolygonEmission, 4)) {
        EndRun();
      }
      SetMaterial(state_.emission, GL_EMISSION, kPolygonEmission, 4);
      if (count > 0) {
        if (state_.ambient.Differs(surface.colour, 4) ||
            state_.diffuse.Differs(surface.colour, 4)) {
          glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, surface.colour);
          state_.ambient.Take(surface.colour, 4);
          state_.diffuse.Take(surface.colour, 4);
        }
        SetMaterial(state_.specular, GL_SPECULAR, specular, 4);
        if (setsShininess) SetMaterial(state_.shininess, GL_SHININESS, &shininess, 1);
      }
    }
    if (n < 3) return;  // draws nothing and leaves no normal behind
    hasPendingNormal_ = false;

    // The library draws a GL_POLYGON (c0, c1, ..., cn-1) as the triangles
    // (c1, c2, c0), (c2, c3, c0), ..., and its outline and corner points
    // from the same triangles. Independent triangles (c1, c2, c0) and quads
    // (c1, c2, c3, c0) give exactly those triangles with those outlines, in
    // runs of one primitive for many polygons. Larger polygons, and the last
    // one the list draws (the normal of a replay's last vertex stays in
    // force for the next replay), stay polygons.
    if (ownPolygon) {
      EndRun();
      glBegin(GL_POLYGON);
      for (std::uint32_t j : corners_) Corner(polygon, j);
      glEnd();
      return;
    }
    BeginRun(mode);
    for (std::size_t k = 1; k <= n; ++k) Corner(polygon, corners_[k % n]);
    // The polygon's last corner came first here; its normal is the one a
    // following point or line must find in force.
    const ModelNormal last = NormalOf(polygon, corners_[n - 1]);
    pendingNormal_[0] = static_cast<GLfloat>(last.x);
    pendingNormal_[1] = static_cast<GLfloat>(last.y);
    pendingNormal_[2] = static_cast<GLfloat>(last.z);
    hasPendingNormal_ = true;
  }

  void SetMaterial(MaterialValue& held, GLenum name, const GLfloat* value, int n) {
    if (!held.Differs(value, n)) return;
    glMaterialfv(GL_FRONT, name, value);
    held.Take(value, n);
  }

  void BeginRun(GLenum mode) {
    if (mode_ == mode) return;
    EndRun();
    glBegin(mode);
    mode_ = mode;
  }
  void EndRun() {
    if (mode_ == kNoRun) return;
    glEnd();
    mode_ = kNoRun;
  }

  // Corner j's normal (smooth: the corner normal; flat, or never smoothed:
  // the face normal turned to the viewer's side, as the corner normals are).
  ModelNormal NormalOf(const ModelPolygon& polygon, std::uint32_t j) const {
    const ModelNormal* cornerNormals = model_.CornerNormals(polygon);
    if (smooth_ && cornerNormals) return cornerNormals[j];
    const ModelNormal& f = polygon.faceNormal;
    return {-f.x, -f.y, -f.z};
  }
  void Corner(const ModelPolygon& polygon, std::uint32_t j) {
    const ModelNormal n = NormalOf(polygon, j);
    glNormal3f(static_cast<GLfloat>(n.x), static_cast<GLfloat>(n.y), static_cast<GLfloat>(n.z));
    Vertex(polygon, j);
  }
  void Vertex(const ModelPolygon& polygon, std::uint32_t j) {
    glVertex3dv(&model_.points[model_.CornerPoints(polygon)[j]].x);
  }

  static constexpr GLenum kNoRun = 0xFFFFFFFFu;

  const ModelStore& model_;
  const bool smooth_;
  Materials state_;
  GLenum mode_ = kNoRun;
  std::vector<std::uint32_t> corners_;
  GLfloat pendingNormal_[3] = {};
  bool hasPendingNormal_ = false;
};

}  // namespace

void CCubeView::CompileModelList() {
  if (!window_.HasContext()) return;
  const ModelStore& model = viewer_.model;
  const RenderSettings& settings = viewer_.settings;

  glPushMatrix();
  glLoadIdentity();
  glFrontFace(GL_CW);
  if (state_.envMapEnabled) {
    glEnable(GL_TEXTURE_2D);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  glShadeModel(settings.smooth ? GL_SMOOTH : GL_FLAT);

  // Before the list opens (an allocation failing inside it would leave the
  // library compiling): the largest polygon, and the last one drawn.
  const std::uint32_t polygonCount = model.polygons ? model.polygonCount : 0;
  std::uint32_t largest = 0;
  for (std::uint32_t i = 0; i < polygonCount; ++i) {
    largest = std::max(largest, model.polygons[i].vertexCount);
  }
  ListWriter writer(model, settings.smooth);
  writer.Reserve(largest);
  std::vector<std::uint32_t> corners;
  corners.reserve(largest);
  std::uint32_t lastDrawn = polygonCount;  // none
  for (std::uint32_t i = polygonCount; i-- > 0;) {
    const ModelPolygon& polygon = model.polygons[i];
    if (polygon.vertexCount > 2) {
      ListWriter::DrawnCorners(model, polygon, corners);
      if (corners.size() >= 3) {
        lastDrawn = i;
        break;
      }
    }
  }

  glNewList(kObjectList, GL_COMPILE);
  for (std::uint32_t i = 0; i < polygonCount; ++i) writer.Add(model.polygons[i], i == lastDrawn);
  writer.Finish();
  glEndList();
  glPopMatrix();
}

void CCubeView::ReleaseModel() {
  if (window_.HasContext() && glIsList(kObjectList)) glDeleteLists(kObjectList, 1);
  viewer_.model.Release();
}

}  // namespace krovane
