// Tests of the normal smoother, checked bit for bit against a plain chain scan.
#include "geometry/normal_smoother.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "tests/geometry/mesh_fixtures.h"

namespace krovane {
namespace {

using test::Mesh;

// The grouping as plainly as it can be written: 1000 singly linked chains,
// newest corner at the head, every pass rescanning its chain from the head.
class ChainSmoother {
 public:
  void AddPolygon(const std::vector<ModelPoint>& corners) {
    auto polygon = std::make_unique<Polygon>();
    polygon->corners = corners;
    polygon->normals.resize(corners.size());
    polygon->normal = SmootherFaceNormal(static_cast<int>(corners.size()), corners.data());
    for (std::size_t c = 0; c < corners.size(); ++c) {
      const int b = CornerBucket(corners[c].x, corners[c].y, corners[c].z);
      entries_.push_back(std::make_unique<Entry>(Entry{polygon.get(), c, kOpen, heads_[b]}));
      heads_[b] = entries_.back().get();
    }
    polygons_.push_back(std::move(polygon));
  }

  void Compute(bool angleTest, float minDot) {
    const ModelPoint* first = nullptr;
    ModelPoint low, high;
    for (const auto& polygon : polygons_) {
      for (const ModelPoint& p : polygon->corners) {
        if (!first) first = &p, low = high = p;
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
      }
    }
    if (!first) return;
    tolerance_ = 0.001 * std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    for (Entry* head : heads_) {
      for (;;) {
        Entry* f = head;
        while (f && f->state == kDone) f = f->next;
        if (!f) break;
        f->state = kGrouped;
        ModelNormal sum = f->polygon->normal;
        for (Entry* e = f->next; e; e = e->next) {
          const ModelNormal& n = e->polygon->normal;
          const ModelNormal& m = f->polygon->normal;
          if (!Coincide(Position(*e), Position(*f))) continue;
          if (angleTest && !(SmootherDot(n, m) > minDot)) continue;
          sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
          e->state = kGrouped;
        }
        NormaliseSmootherVector(sum);
        for (Entry* e = f; e; e = e->next) {
          if (e->state == kGrouped) {
            e->polygon->normals[e->corner] = sum;
            e->state = kDone;
          }
        }
      }
    }
  }

  const std::vector<ModelNormal>& Normals(std::size_t polygon) const {
    return polygons_[polygon]->normals;
  }

 private:
  enum State { kOpen, kGrouped, kDone };
  struct Polygon {
    std::vector<ModelPoint> corners;
    std::vector<ModelNormal> normals;
    ModelNormal normal;
  };
  struct Entry {
    Polygon* polygon;
    std::size_t corner;
    State state;
    Entry* next;
  };

  static const ModelPoint& Position(const Entry& e) { return e.polygon->corners[e.corner]; }
  bool Coincide(const ModelPoint& a, const ModelPoint& b) const {
    return std::fabs(QuantiseSigned(a.x) - QuantiseSigned(b.x)) < tolerance_ &&
           std::fabs(QuantiseSigned(a.y) - QuantiseSigned(b.y)) < tolerance_ &&
           std::fabs(QuantiseSigned(a.z) - QuantiseSigned(b.z)) < tolerance_;
  }

  Entry* heads_[kSmootherBucketCount] = {};
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Polygon>> polygons_;
  double tolerance_ = 0.001;
};

std::unique_ptr<NormalSmoother> Smooth(const Mesh& mesh, float minDot) {
  auto smoother = CreateSmoother();
  for (std::size_t i = 0; i < mesh.polygons.size(); ++i) {
    const std::vector<ModelPoint> corners = mesh.Corners(i);
    smoother->AddPolygon(static_cast<int>(corners.size()), corners.data());
  }
  smoother->SetAngleTest(minDot);
  smoother->ComputeCornerNormals();
  return smoother;
}

bool SameBits(const ModelNormal& a, const ModelNormal& b) {
  return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
         std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y) &&
         std::bit_cast<std::uint64_t>(a.z) == std::bit_cast<std::uint64_t>(b.z);
}

// Counts the corners whose normals differ in any bit from the chain version's,
// with the smoother told the corners' point indices or not.
int CountDifferences(const Mesh& mesh, float minDot, bool angleTest) {
  std::unique_ptr<NormalSmoother> smoothers[] = {CreateSmoother(), CreateSmoother()};
  ChainSmoother chains;
  for (std::size_t i = 0; i < mesh.polygons.size(); ++i) {
    const std::vector<ModelPoint> corners = mesh.Corners(i);
    const int count = static_cast<int>(corners.size());
    smoothers[0]->AddPolygon(count, corners.data());
    smoothers[1]->AddPolygon(count, corners.data(), mesh.polygons[i].data());
    chains.AddPolygon(corners);
  }
  chains.Compute(angleTest, minDot);
  int differences = 0;
  for (auto& smoother : smoothers) {
    if (angleTest) smoother->SetAngleTest(minDot);
    smoother->ComputeCornerNormals();
    for (std::size_t i = 0; i < mesh.polygons.size(); ++i) {
      for (std::size_t c = 0; c < mesh.polygons[i].size(); ++c) {
        const ModelNormal n = smoother->CornerNormal(static_cast<int>(i), static_cast<int>(c));
        if (!SameBits(n, chains.Normals(i)[c])) ++differences;
      }
    }
  }
  return differences;
}

TEST(CornerBucket, SpreadsPositionsAsTheHashDefines) {
  struct Case {
    double x, y, z;
    int bucket;
  };
  const Case cases[] = {
      {1, 2, 3, 0},
      {-1, -2, -3, 0},  // S = 34; signs are folded
      {0.5, 0.25, 0.125, 625},
      {0.001, 0.001, 0.001, 15},
      {0.123, 0.456, 0.789, 172},
      {0.0015, 0, 0, 3},
      {-0.0015, 0, 0, 3},  // quantised down to thousandths
      {0.0009, 0, 0, 0},
      {0.0011, 0, 0, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CornerBucket(c.x, c.y, c.z), c.bucket) << c.x << " " << c.y << " " << c.z;
  }
}

// The hash as literally stated, for sums whose scaled value fits 32 bits.
int LiteralBucket(double x, double y, double z) {
  auto q = [](double v) { return static_cast<std::int32_t>(std::fabs(v) * 1000) * 0.001; };
  double s = q(z) * 7;
  s += q(y) * 5;
  s += q(x) * 3;
  return static_cast<std::int32_t>(s * 1000) % 1000;
}

TEST(CornerBucket, StaysInRangeForHugeAndNonFiniteCoordinates) {
  // Where every scaled value fits 32 bits the bucket is the literal one.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-140000.0, 140000.0);
  for (int i = 0; i < 20000; ++i) {
    const double x = coordinate(random), y = coordinate(random), z = coordinate(random);
    ASSERT_EQ(CornerBucket(x, y, z), LiteralBucket(x, y, z)) << x << " " << y << " " << z;
  }
  // Beyond that: a sum over 2147483.647 reduces in 64 bits; a coordinate
  // over 2147483.647 counts as 2147483.647; NaN counts as 0.
  EXPECT_EQ(CornerBucket(1e6, 0, 0), 0);       // 3e9 thousandths
  EXPECT_EQ(CornerBucket(0, 0, 400000.0), 0);  // 2.8e9 thousandths
  EXPECT_EQ(CornerBucket(0.25, 0, 1e6), CornerBucket(0.25, 0, 0));
  EXPECT_EQ(CornerBucket(1e300, 0, 0), CornerBucket(3e6, 0, 0));
  EXPECT_EQ(CornerBucket(std::nan(""), 0.5, 0), CornerBucket(0, 0.5, 0));
  const double inf = std::numeric_limits<double>::infinity();
  for (double v : {1e300, -1e300, inf, -inf, std::nan(""), 2147483.647, 2147483.648, 5e9}) {
    for (int axis = 0; axis < 3; ++axis) {
      const int b = CornerBucket(axis == 0 ? v : 1.5, axis == 1 ? v : 1.5, axis == 2 ? v : 1.5);
      EXPECT_GE(b, 0) << v;
      EXPECT_LT(b, 1000) << v;
    }
  }
}

TEST(QuantiseSigned, KeepsTheSignAndClampsHugeValues) {
  EXPECT_EQ(QuantiseSigned(0.0015), 0.001);
  EXPECT_EQ(QuantiseSigned(-0.0015), -0.001);
  EXPECT_EQ(QuantiseSigned(-0.0009), 0.0);
  EXPECT_EQ(QuantiseSigned(1e300), QuantiseSigned(2147483.647));
  EXPECT_EQ(QuantiseSigned(-1e300), QuantiseSigned(-2147483.648));
  EXPECT_EQ(QuantiseSigned(std::nan("")), 0.0);
}

TEST(SmootherDot, SumsYAndZBeforeX) {
  // x*x' = 1 + 2^-24 (a tie between two floats), y*y' = z*z' = 2^-53: only
  // y and z summed first lift the double above the tie, to the upper float.
  const ModelNormal a{1 + std::ldexp(1.0, -24), std::ldexp(1.0, -26), std::ldexp(1.0, -26)};
  const ModelNormal b{1, std::ldexp(1.0, -27), std::ldexp(1.0, -27)};
  EXPECT_EQ(SmootherDot(a, b), std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(SmootherDot(b, a), std::nextafter(1.0f, 2.0f));
}

TEST(NormalSmoother, ToleranceComesFromTheBoxOfAllCorners) {
  // The first polygon has no corner: the box starts at the first corner
  // there is, the triangle's.
  auto smoother = CreateSmoother();
  EXPECT_EQ(smoother->Tolerance(), 0.001);
  smoother->AddPolygon(0, nullptr);
  smoother->ComputeCornerNormals();
  EXPECT_EQ(smoother->Tolerance(), 0.001);  // no corner, no box: unchanged
  const ModelPoint triangle[] = {{5, 5, 5}, {5, 8, 5}, {15, 5, 4}};
  smoother->AddPolygon(3, triangle);
  smoother->SetAngleTest(0.5f);
  smoother->ComputeCornerNormals();
  EXPECT_DOUBLE_EQ(smoother->Tolerance(), 0.01);  // largest extent 10, on x
  EXPECT_EQ(smoother->VertexCount(0), 0);
  const ModelNormal& n = smoother->FaceNormal(1);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(SameBits(smoother->CornerNormal(1, c), n));
}

// A thin triangle with a corner at the origin whose normal is turned by
// `degrees` about the x axis: (0, -sin, cos).
std::vector<std::uint32_t> Blade(Mesh& m, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  return {m.Add(0, 0, 0), m.Add(1, 0, 0), m.Add(0.5, std::cos(a), std::sin(a))};
}

TEST(NormalSmoother, GroupsAgainstTheChainsFirstCornerInChainOrder) {
  // Normals 40 degrees apart in a fan: the outer two are 80 degrees apart.
  // Added in order P (-40), Q (+40), R (0): the chain lists R, Q, P; R seeds
  // the group and both others pass against R though P and Q fail together.
  {
    Mesh m;
    m.polygons = {Blade(m, -40), Blade(m, 40), Blade(m, 0)};
    auto s = Smooth(m, 0.51f);
    ModelNormal sum = s->FaceNormal(2);
    for (int p : {1, 0}) {
      sum = {sum.x + s->FaceNormal(p).x, sum.y + s->FaceNormal(p).y, sum.z + s->FaceNormal(p).z};
    }
    NormaliseSmootherVector(sum);
    for (int p = 0; p < 3; ++p) EXPECT_TRUE(SameBits(s->CornerNormal(p, 0), sum)) << p;
  }
  // Added M (0), L (+40), K (-40): the chain lists K, L, M. K and M group
  // first; then L seeds a group that M, already done, joins again.
  {
    Mesh m;
    m.polygons = {Blade(m, 0), Blade(m, 40), Blade(m, -40)};
    auto s = Smooth(m, 0.51f);
    auto normalisedSum = [&](int a, int b) {
      ModelNormal n = {s->FaceNormal(a).x + s->FaceNormal(b).x,
                       s->FaceNormal(a).y + s->FaceNormal(b).y,
                       s->FaceNormal(a).z + s->FaceNormal(b).z};
      NormaliseSmootherVector(n);
      return n;
    };
    const int k = 2, l = 1, mm = 0;
    EXPECT_TRUE(SameBits(s->CornerNormal(k, 0), normalisedSum(k, mm)));
    EXPECT_TRUE(SameBits(s->CornerNormal(l, 0), normalisedSum(l, mm)));
    EXPECT_TRUE(SameBits(s->CornerNormal(mm, 0), normalisedSum(l, mm)));
    EXPECT_FALSE(SameBits(s->CornerNormal(k, 0), s->CornerNormal(mm, 0)));
  }
}

TEST(NormalSmoother, CoincidenceNeedsTheSameBucketAndQuantisedCloseness) {
  struct Case {
    double ax, bx;  // x of the two corners that may be one point
    double extent;  // the box's largest extent, which sets the tolerance
    bool smoothed;
  };
  const Case cases[] = {
      {0.0015, -0.0015, 1.9, false},  // same bucket, quantised 0.002 apart > 0.0019
      {0.0015, -0.0015, 2.1, true},   // tolerance 0.0021
      {0.0009, 0.0011, 10.0, false},  // 0.0002 apart, tolerance 0.01, buckets 0 and 3
      {0.0101, 0.0109, 0.5, true},    // both quantise to 0.010
  };
  for (const Case& c : cases) {
    // Two triangles 30 degrees apart with a corner each at (ax, 0, 0) and
    // (bx, 0, 0), and a one-corner polygon that stretches the box on y.
    Mesh m;
    m.polygons = {{m.Add(c.ax, 0, 0), m.Add(c.ax + 0.3, 0, 0), m.Add(c.ax, 0.3, 0)},
                  {m.Add(c.bx, 0, 0), m.Add(c.bx + 0.26, 0, -0.15), m.Add(c.bx, 0.3, 0)},
                  {m.Add(0, c.extent, 0)}};
    auto s = Smooth(m, 0.5f);
    EXPECT_EQ(SameBits(s->CornerNormal(0, 0), s->CornerNormal(1, 0)), c.smoothed)
        << c.ax << " " << c.bx << " tolerance " << s->Tolerance();
  }
}

// Many polygons without area at one spot, between two real triangles there.
Mesh Collapsed() {
  Mesh m;
  const auto o = m.Add(0.25, 0.5, 0.75);
  m.polygons.push_back({o, m.Add(1, 0.5, 0.75), m.Add(0.25, 1, 0.75)});
  for (int i = 0; i < 150; ++i) m.polygons.push_back({o, o, o, o});
  m.polygons.push_back({o, m.Add(0.25, 1, 0.75), m.Add(1, 0.5, 0.8)});
  return m;
}

TEST(NormalSmoother, MatchesThePlainChainScanBitForBit) {
  const float thresholds[] = {0.51f, 0.5055556f, -2.4214387e-08f, 1.0f, 0.9f, -1.0f};
  struct Named {
    const char* name;
    Mesh mesh;
  };
  const Named meshes[] = {
      {"jittered grid", test::JitteredGrid(24, 3.0, 0.02, 1)},
      {"small jittered grid", test::JitteredGrid(20, 0.5, 0.004, 2)},
      {"nearly flat grid", test::JitteredGrid(12, 4.0, 1e-6, 7)},  // dot products round to 1
      {"whole-number grid", test::JitteredGrid(20, 20.0, 0.0, 3)},
      {"sphere", test::Sphere(16, 24, 2.0)},
      {"tiny sphere", test::Sphere(8, 12, 0.2)},
      {"sphere with crowded poles", test::Sphere(6, 80, 1.0)},
      {"collapsed", Collapsed()},
      {"clusters", test::ClusteredTriangles(600, 50.0, 0.1, 4)},
      {"dense clusters", test::ClusteredTriangles(600, 5.0, 0.01, 5)},
      {"huge", test::ClusteredTriangles(300, 4e6, 4000, 6)},
  };
  for (const Named& m : meshes) {
    for (float t : thresholds)
      EXPECT_EQ(CountDifferences(m.mesh, t, true), 0) << m.name << " " << t;
    EXPECT_EQ(CountDifferences(m.mesh, 0.0f, false), 0) << m.name << " without angle test";
  }
}

TEST(NormalSmoother, HugeAndNonFiniteCoordinatesGiveDefinedResults) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  struct Case {
    const char* what;
    int point;
    ModelPoint at;
  };
  const Case cases[] = {
      {"huge: clamped quantisation, tolerance 1e297", 9, {-1e300, 1e300, 3e6}},
      {"infinite: tolerance infinite, every place coincides", 3, {inf, 0, -inf}},
      {"NaN after the first corner", 7, {nan, 1, 1}},
      {"NaN first: tolerance NaN, nothing coincides", 0, {nan, 0, 0}},
  };
  for (const Case& c : cases) {
    Mesh m = test::JitteredGrid(4, 2.0, 0.1, 3);
    m.points[c.point] = c.at;
    for (float t : {0.51f, -1.0f}) EXPECT_EQ(CountDifferences(m, t, true), 0) << c.what << " " << t;
  }
}

}  // namespace
}  // namespace krovane
