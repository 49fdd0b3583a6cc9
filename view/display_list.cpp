// Display list 1: the whole object, one primitive per polygon, with the
// material of its surface.
#include <GL/gl.h>

#include "view/cube_view.h"

namespace krovane {

namespace {

constexpr GLuint kObjectList = 1;
constexpr GLfloat kPolygonEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr GLfloat kPointEmission[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Issues the point with this index, or nothing when the index lies outside
// the point array (a store the reader did not check).
void Vertex(const ModelStore& model, std::uint32_t index) {
  if (index < model.pointCount) glVertex3dv(&model.points[index].x);
}

}  // namespace

void CCubeView::CompileModelList() {
  if (!window_.HasContext()) return;
  const ModelStore& model = viewer_.model;
  const RenderSettings& settings = viewer_.settings;

  glPushMatrix();
  glLoadIdentity();
  glFrontFace(GL_CW);
  if (state_.envMapEnabled == 1) {
    glEnable(GL_TEXTURE_2D);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  glShadeModel(settings.smooth == 1 ? GL_SMOOTH : GL_FLAT);

  glNewList(kObjectList, GL_COMPILE);
  const std::uint32_t polygonCount = model.polygons ? model.polygonCount : 0;
  for (std::uint32_t i = 0; i < polygonCount; ++i) {
    const ModelPolygon& polygon = model.polygons[i];
    const ModelSurface& surface = model.Surface(polygon.surfaceIndex);
    const std::uint32_t* indices = model.CornerPoints(polygon);
    const std::uint32_t corners = indices ? polygon.vertexCount : 0;
    const ModelNormal* cornerNormals = model.CornerNormals(polygon);
    if (polygon.vertexCount == 1 || polygon.vertexCount == 2) {
      glMaterialfv(GL_FRONT, GL_EMISSION, kPointEmission);
      glBegin(polygon.vertexCount == 1 ? GL_POINTS : GL_LINES);
      glMaterialfv(GL_FRONT, GL_DIFFUSE, surface.colour);
      for (std::uint32_t j = 0; j < corners; ++j) Vertex(model, indices[j]);
      glEnd();
      continue;
    }
    glMaterialfv(GL_FRONT, GL_EMISSION, kPolygonEmission);
    glBegin(GL_POLYGON);
    // Alpha of the specular colour: 1 (it does not change the lit colour).
    const GLfloat specular[4] = {surface.specular, surface.specular, surface.specular, 1.0f};
    // Unclamped: the library ignores values outside 0..128.
    const GLfloat shininess = 256.0f - 0.5f * surface.glossiness;
    for (std::uint32_t j = 0; j < corners; ++j) {
      glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, surface.colour);
      glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
      glMaterialf(GL_FRONT, GL_SHININESS, shininess);
      if (settings.smooth != 0 && cornerNormals) {
        const ModelNormal& n = cornerNormals[j];
        glNormal3f(static_cast<GLfloat>(n.x), static_cast<GLfloat>(n.y), static_cast<GLfloat>(n.z));
      } else {
        // Flat shading, or corner normals never computed: the face normal
        // turned to the viewer's side, as the corner normals are.
        const ModelNormal& n = polygon.faceNormal;
        glNormal3f(static_cast<GLfloat>(-n.x), static_cast<GLfloat>(-n.y),
                   static_cast<GLfloat>(-n.z));
      }
      Vertex(model, indices[j]);
    }
    glEnd();
  }
  glEndList();
  glPopMatrix();
}

void CCubeView::ReleaseModel() {
  if (window_.HasContext() && glIsList(kObjectList)) glDeleteLists(kObjectList, 1);
  viewer_.model.Release();
}

}  // namespace krovane
