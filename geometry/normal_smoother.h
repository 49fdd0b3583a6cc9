// The normal smoother: corner normals averaged over faces that meet at an angle below a limit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/model_store.h"

namespace krovane {

// Number of hash buckets the corners are spread over, whatever the model's size.
inline constexpr int kSmootherBucketCount = 1000;

// The bucket (0..999) of a corner position: each |coordinate| quantised down to
// thousandths, weighted 7 (z), 5 (y), 3 (x), summed, and the sum's thousandths
// taken modulo 1000. Defined for every double, NaN and infinities included.
int CornerBucket(double x, double y, double z);

// A coordinate truncated toward zero to thousandths, sign kept: the value that
// corner coincidence compares. Defined for every double.
double QuantiseSigned(double coordinate);

// The dot product of two face normals as the angle test takes it: y*y' + z*z',
// then + x*x', in double, rounded to float.
float SmootherDot(const ModelNormal& a, const ModelNormal& b);

// Divides v by its length; a vector of length 0 stays as it is.
void NormaliseSmootherVector(ModelNormal& v);

// The smoother's unit face normal of a polygon: a Newell sum over its corners,
// normalised, pointing against the right-hand rule of the corner order; zero
// for fewer than 3 corners or a polygon without area.
// Needs `count` points at `points`.
ModelNormal SmootherFaceNormal(int count, const ModelPoint* points);

// Collects polygons, then computes one normal per corner. Corners that fall
// into the same bucket and lie within `tolerance` of each other (after
// quantisation) are the same point; their faces' normals are
// averaged when each one's dot product with the group's first face normal is
// above the minimum set by SetAngleTest. Not copyable; all storage is owned.
// Throws std::bad_alloc when memory runs out (nothing leaks). Safe on any
// coordinates, NaN and infinities included.
class NormalSmoother {
 public:
  NormalSmoother();
  ~NormalSmoother();
  NormalSmoother(const NormalSmoother&) = delete;
  NormalSmoother& operator=(const NormalSmoother&) = delete;

  // Reserves room for this many polygons and corners (an optimisation only).
  void Reserve(std::size_t polygons, std::size_t corners);

  // Appends a polygon of `vertexCount` corners (0 is allowed) at `points`,
  // which must hold that many points. `pointIndices`, when given, names each
  // corner's point (as many entries): corners named alike must have equal
  // coordinates. The names change no result; they save work.
  void AddPolygon(int vertexCount, const ModelPoint* points,
                  const std::uint32_t* pointIndices = nullptr);

  // Switches the angle test on with this minimum dot product.
  void SetAngleTest(float minDot);

  // Computes the tolerance from the corners' bounding box, then every corner
  // normal. Does nothing when no corner was added.
  void ComputeCornerNormals();

  // Results and state, for the caller and for tests.
  int PolygonCount() const { return static_cast<int>(polygons_.size()); }
  int VertexCount(int polygon) const { return polygons_[polygon].vertexCount; }
  const ModelNormal& FaceNormal(int polygon) const { return polygons_[polygon].normal; }
  // The normal of a corner (0 <= corner < VertexCount(polygon)); zero until
  // ComputeCornerNormals has run.
  ModelNormal CornerNormal(int polygon, int corner) const;
  double Tolerance() const { return tolerance_; }
  // How many corners each bucket holds (chain lengths).
  std::vector<int> BucketSizes() const;

 private:
  struct Polygon {
    std::uint32_t firstCorner = 0;
    int vertexCount = 0;
    ModelNormal normal;
  };
  class Places;

  void ComputeTolerance();
  void GroupCorners();
  void FindNearPlaces(std::vector<std::uint32_t>& nearStart,
                      std::vector<std::uint32_t>& nearPlaces) const;

  std::vector<Polygon> polygons_;
  // Per corner, in the order added (corner id): its polygon and its place
  // (bucket and quantised position).
  std::vector<std::uint32_t> cornerPolygon_;
  std::vector<std::uint32_t> cornerPlace_;
  std::unique_ptr<Places> places_;
  // The box of all corners, grown as they are added.
  bool anyCorner_ = false;
  ModelPoint low_, high_;
  // Results: per corner, the index of its group's normal.
  std::vector<std::uint32_t> cornerGroup_;
  std::vector<ModelNormal> groupNormals_;

  double tolerance_ = 0.001;
  double toleranceFraction_ = 0.001;
  int angleTest_ = 0;
  float minDot_ = 0.2f;
};

// Creates a smoother with empty buckets, the angle test off, minDot 0.2 and
// tolerance 0.001. DestroySmoother releases it and everything it holds.
std::unique_ptr<NormalSmoother> CreateSmoother();
void DestroySmoother(std::unique_ptr<NormalSmoother>& smoother);

}  // namespace krovane
