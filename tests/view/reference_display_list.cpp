// The plain display-list compiler: every polygon on its own, materials
// recorded at every corner inside glBegin/glEnd.
#include "tests/view/reference_display_list.h"

#include <GL/gl.h>

namespace krovane::test {

namespace {

// The same list number the view compiles and FeedbackOfList calls.
constexpr GLuint kObjectList = 1;
// Points and lines glow white through the emission term; polygons get none, so their colour comes
// from lighting alone.
constexpr GLfloat kPolygonEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr GLfloat kPointEmission[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Indices past the point array draw no vertex instead of reading beyond it.
void Vertex(const ModelStore& model, std::uint32_t index) {
  if (index < model.pointCount) glVertex3dv(&model.points[index].x);
}

}  // namespace

void CompileReferenceModelList(const ModelStore& model, const RenderSettings& settings,
                               bool envMapEnabled) {
  // This state is set outside the list, on the context itself, so it must match what the view's
  // compiler leaves behind; the matrix push only brackets the compile.
  glPushMatrix();
  glLoadIdentity();
  glFrontFace(GL_CW);
  if (envMapEnabled) {
    glEnable(GL_TEXTURE_2D);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  glShadeModel(settings.smooth ? GL_SMOOTH : GL_FLAT);

  glNewList(kObjectList, GL_COMPILE);
  const std::uint32_t polygonCount = model.polygons ? model.polygonCount : 0;
  for (std::uint32_t i = 0; i < polygonCount; ++i) {
    const ModelPolygon& polygon = model.polygons[i];
    const ModelSurface& surface = model.Surface(polygon.surfaceIndex);
    const std::uint32_t* indices = model.CornerPoints(polygon);
    // A polygon without corner indices still records an empty glBegin/glEnd pair.
    const std::uint32_t corners = indices ? polygon.vertexCount : 0;
    const ModelNormal* cornerNormals = model.CornerNormals(polygon);
    // Material calls between glBegin and glEnd are allowed and are recorded with the list.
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
    const GLfloat specular[4] = {surface.specular, surface.specular, surface.specular, 1.0f};
    // The test sphere's glossiness of 480 gives a shininess of 16.
    const GLfloat shininess = 256.0f - 0.5f * surface.glossiness;
    for (std::uint32_t j = 0; j < corners; ++j) {
      glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, surface.colour);
      glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
      glMaterialf(GL_FRONT, GL_SHININESS, shininess);
      // Corner normals are used only when smoothing; otherwise every corner gets the face normal
      // negated, the same direction the builder's default corner normals take.
      if (settings.smooth && cornerNormals) {
        const ModelNormal& n = cornerNormals[j];
        glNormal3f(static_cast<GLfloat>(n.x), static_cast<GLfloat>(n.y), static_cast<GLfloat>(n.z));
      } else {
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

}  // namespace krovane::test
