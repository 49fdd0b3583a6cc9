// Models built in memory for the view's tests.
#include "tests/view/view_fixture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace krovane::test {

namespace {

// Normal of the plane through three points, (p1 - p0) x (p2 - p0) scaled to unit length;
// coincident or collinear points leave the zero vector.
ModelNormal FaceNormal(const ModelPoint& p0, const ModelPoint& p1, const ModelPoint& p2) {
  const ModelPoint a{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  const ModelPoint b{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
  ModelPoint n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length > 0) n = {n.x / length, n.y / length, n.z / length};
  return n;
}

}  // namespace

void ModelBuilder::Build(ModelStore& model,
                         const std::vector<std::vector<ModelNormal>>& cornerNormals) const {
  // Releasing first drops whatever an earlier load or build left, so the counts and arrays
  // describe this builder alone.
  model.Release();
  model.pointCount = static_cast<std::uint32_t>(points_.size());
  model.points = std::make_unique<ModelPoint[]>(points_.size());
  std::copy(points_.begin(), points_.end(), model.points.get());

  ModelExtents& e = model.extents;
  // Sentinels of plus and minus a million; with no points they stay, and every span comes out as
  // -2e6. Each extreme keeps the whole point, and the strict comparisons keep the first of several
  // equal points.
  e.maxX = e.maxY = e.maxZ = {-1e6, -1e6, -1e6};
  e.minX = e.minY = e.minZ = {1e6, 1e6, 1e6};
  for (const ModelPoint& p : points_) {
    if (p.x > e.maxX.x) e.maxX = p;
    if (p.x < e.minX.x) e.minX = p;
    if (p.y > e.maxY.y) e.maxY = p;
    if (p.y < e.minY.y) e.minY = p;
    if (p.z > e.maxZ.z) e.maxZ = p;
    if (p.z < e.minZ.z) e.minZ = p;
  }
  e.spanX = e.maxX.x - e.minX.x;
  e.spanY = e.maxY.y - e.minY.y;
  e.spanZ = e.maxZ.z - e.minZ.z;

  model.polygonCount = static_cast<std::uint32_t>(polygons_.size());
  model.polygons = std::make_unique<ModelPolygon[]>(polygons_.size());
  // Corners of all polygons share flat arrays: polygons of 3 and 4 corners get firstCorner 0 and
  // 3, and cornerCount 7.
  std::size_t corners = 0;
  for (const Poly& source : polygons_) corners += source.indices.size();
  model.cornerCount = static_cast<std::uint32_t>(corners);
  model.cornerPoints = std::make_unique<std::uint32_t[]>(corners);
  model.cornerNormals = std::make_unique<ModelNormal[]>(corners);
  std::uint32_t next = 0;
  for (std::size_t i = 0; i < polygons_.size(); ++i) {
    const Poly& source = polygons_[i];
    ModelPolygon& p = model.polygons[i];
    p.firstCorner = next;
    p.vertexCount = static_cast<std::uint32_t>(source.indices.size());
    std::copy(source.indices.begin(), source.indices.end(), model.cornerPoints.get() + next);
    p.surfaceIndex = source.surface;
    const bool inRange = std::all_of(source.indices.begin(), source.indices.end(),
                                     [&](std::uint32_t k) { return k < points_.size(); });
    // A face normal needs three in-range corners; points, lines and polygons with bad indices keep
    // the default.
    if (p.vertexCount > 2 && inRange) {
      p.faceNormal = FaceNormal(points_[source.indices[0]], points_[source.indices[1]],
                                points_[source.indices[2]]);
    }
    for (std::uint32_t j = 0; j < p.vertexCount; ++j) {
      // Given normals must cover every corner of their polygon; polygons past the end of
      // cornerNormals fall back to the negated face normal, so a shorter list sets only the first
      // polygons.
      model.cornerNormals[next + j] =
          i < cornerNormals.size() ? cornerNormals[i][j]
                                   : ModelNormal{-p.faceNormal.x, -p.faceNormal.y, -p.faceNormal.z};
    }
    next += p.vertexCount;
  }
  model.surfaceCount = static_cast<std::uint32_t>(surfaces_.size());
  // With no surfaces the surfaces array is not allocated.
  if (!surfaces_.empty()) {
    model.surfaces = std::make_unique<ModelSurface[]>(surfaces_.size());
    std::copy(surfaces_.begin(), surfaces_.end(), model.surfaces.get());
  }
}

std::vector<FeedbackPrimitive> FeedbackOfList() {
  // w = 0 makes the light directional; it is placed after the modelview is reset, since GL
  // transforms the position by the current modelview.
  static const GLfloat kLight[4] = {-100.0f, 100.0f, 100.0f, 0.0f};
  std::vector<GLfloat> buffer(1 << 16);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-2, 2, -2, 2, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glLightfv(GL_LIGHT0, GL_POSITION, kLight);
  glEnable(GL_LIGHTING);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  glCallList(1);
  // Leaving feedback mode returns the number of floats written, negative when 65536 were not
  // enough; the loop below then does not run and an empty list is returned.
  const GLint count = glRenderMode(GL_RENDER);
  std::vector<FeedbackPrimitive> primitives;
  // In GL_3D_COLOR each vertex is x, y, z followed by four colour floats.
  auto vertex = [&](GLint& i) {
    FeedbackVertex v{buffer[i],
                     buffer[i + 1],
                     buffer[i + 2],
                     {buffer[i + 3], buffer[i + 4], buffer[i + 5], buffer[i + 6]}};
    i += 7;
    return v;
  };
  for (GLint i = 0; i < count;) {
    const GLfloat token = buffer[i++];
    FeedbackPrimitive p{token, {}};
    if (token == GL_POINT_TOKEN) {
      p.vertices.push_back(vertex(i));
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      p.token = GL_LINE_TOKEN;
      p.vertices.push_back(vertex(i));
      p.vertices.push_back(vertex(i));
    } else if (token == GL_POLYGON_TOKEN) {
      // A polygon's token is followed by its vertex count.
      const int n = static_cast<int>(buffer[i++]);
      for (int k = 0; k < n; ++k) p.vertices.push_back(vertex(i));
    } else {
      // Any other token (bitmap, pixel or pass-through) stops parsing, since its length is not
      // handled here.
      ADD_FAILURE() << "unexpected feedback token " << token;
      break;
    }
    primitives.push_back(p);
  }
  return primitives;
}

}  // namespace krovane::test
