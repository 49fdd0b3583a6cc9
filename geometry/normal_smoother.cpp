// The normal smoother: hashing of corner positions, the tolerance, and the
// grouping of coinciding corners into averaged normals.
#include "geometry/normal_smoother.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <new>

namespace krovane {
namespace {

constexpr double kThousand = 1000.0;
constexpr double kThousandth = 0.001;

// The truncation toward zero of v as a 32-bit integer. Values outside the
// int32 range clamp to its ends and NaN gives 0, so that huge or non-finite
// coordinates neither overflow the conversion (undefined behaviour) nor leave
// the bucket range; every value whose truncation fits converts as usual.
std::int32_t TruncateToInt32(double v) {
  if (v > -2147483649.0 && v < 2147483648.0) return static_cast<std::int32_t>(v);
  if (v >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483649.0) return std::numeric_limits<std::int32_t>::min();
  return 0;  // NaN
}

std::int32_t QuantiseSignedSteps(double coordinate) {
  return TruncateToInt32(coordinate * kThousand);
}

double HashTerm(double coordinate) {
  const std::int32_t t = TruncateToInt32(std::fabs(coordinate) * kThousand);
  return static_cast<double>(t) * kThousandth;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}

// An open-addressing index from keys to dense numbers 0, 1, 2, ... in the
// order of first insertion. Key needs operator== and a Hash() member.
template <typename Key>
class DenseIndex {
 public:
  explicit DenseIndex(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    slots_.assign(capacity, kEmpty);
    keys_.reserve(expected);
  }

  // The number of `key`, adding it when new.
  std::uint32_t Insert(const Key& key) {
    std::size_t slot = Start(key);
    while (slots_[slot] != kEmpty) {
      if (keys_[slots_[slot]] == key) return slots_[slot];
      slot = (slot + 1) & (slots_.size() - 1);
    }
    const auto number = static_cast<std::uint32_t>(keys_.size());
    keys_.push_back(key);
    slots_[slot] = number;
    if (keys_.size() * 2 > slots_.size()) Grow();
    return number;
  }

  // The number of `key`, or kEmpty when it was never inserted.
  std::uint32_t Find(const Key& key) const {
    std::size_t slot = Start(key);
    while (slots_[slot] != kEmpty) {
      if (keys_[slots_[slot]] == key) return slots_[slot];
      slot = (slot + 1) & (slots_.size() - 1);
    }
    return kEmpty;
  }

  std::size_t Size() const { return keys_.size(); }
  const Key& KeyOf(std::uint32_t number) const { return keys_[number]; }

  static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

 private:
  std::size_t Start(const Key& key) const {
    const std::uint64_t h = key.Hash();
    return static_cast<std::size_t>(h ^ (h >> 29)) & (slots_.size() - 1);
  }

  void Grow() {
    std::vector<std::uint32_t> bigger(slots_.size() * 2, kEmpty);
    slots_.swap(bigger);
    for (std::uint32_t n = 0; n < keys_.size(); ++n) {
      std::size_t slot = Start(keys_[n]);
      while (slots_[slot] != kEmpty) slot = (slot + 1) & (slots_.size() - 1);
      slots_[slot] = n;
    }
  }

  std::vector<std::uint32_t> slots_;
  std::vector<Key> keys_;
};

// Corners whose coincidence and angle tests come out the same against any
// other corner: same bucket, same quantised position, same face normal bits.
struct ClassKey {
  std::uint32_t bucket;
  std::int32_t t[3];
  std::uint64_t n[3];
  bool operator==(const ClassKey&) const = default;
  std::uint64_t Hash() const {
    std::uint64_t h = bucket;
    for (std::int32_t v : t) h = Mix(h, static_cast<std::uint32_t>(v));
    for (std::uint64_t v : n) h = Mix(h, v);
    return h;
  }
};

// A region of space in one bucket that holds classes: a quantised position,
// or a cube of a few tolerances.
struct CellKey {
  std::uint32_t bucket;
  std::int32_t k[3];
  bool operator==(const CellKey&) const = default;
  std::uint64_t Hash() const {
    std::uint64_t h = bucket;
    for (std::int32_t v : k) h = Mix(h, static_cast<std::uint32_t>(v));
    return h;
  }
};

// Lays out `count` items grouped by `groupOf`, each group's items in
// descending order; returns the start of each group (groupCount + 1 entries).
std::vector<std::uint32_t> GroupDescending(const std::vector<std::uint32_t>& groupOf,
                                           std::size_t groupCount,
                                           std::vector<std::uint32_t>& items) {
  std::vector<std::uint32_t> start(groupCount + 1, 0);
  for (std::uint32_t g : groupOf) ++start[g + 1];
  for (std::size_t g = 0; g < groupCount; ++g) start[g + 1] += start[g];
  std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
  items.resize(groupOf.size());
  for (std::size_t i = groupOf.size(); i-- > 0;) {
    items[fill[groupOf[i]]++] = static_cast<std::uint32_t>(i);
  }
  return start;
}

}  // namespace

int CornerBucket(double x, double y, double z) {
  double s = HashTerm(z) * 7.0;
  s += HashTerm(y) * 5.0;
  s += HashTerm(x) * 3.0;
  // s is at least 0 and, with every term clamped to the int32 range, below
  // 15 x 2147483.648, so s x 1000 always fits 64 bits. Reducing it there
  // equals the 32-bit truncation for every sum that fits 32 bits and keeps
  // larger sums in 0..999 too.
  const auto scaled = static_cast<std::int64_t>(s * kThousand);
  return static_cast<int>(scaled % kSmootherBucketCount);
}

double QuantiseSigned(double coordinate) {
  return static_cast<double>(QuantiseSignedSteps(coordinate)) * kThousandth;
}

float SmootherDot(const ModelNormal& a, const ModelNormal& b) {
  double d = a.y * b.y;
  d += a.z * b.z;
  d += a.x * b.x;
  return static_cast<float>(d);
}

void NormaliseSmootherVector(ModelNormal& v) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length != 0.0) {
    v.x /= length;
    v.y /= length;
    v.z /= length;
  }
}

ModelNormal SmootherFaceNormal(int count, const ModelPoint* points) {
  ModelNormal n;
  if (count < 3) return n;  // a point or a line has no face
  for (int i = 0; i < count; ++i) {
    const ModelPoint& a = points[i];
    const ModelPoint& b = points[i + 1 < count ? i + 1 : 0];
    n.x += (a.z + b.z) * (b.y - a.y);
    n.y += (a.x + b.x) * (b.z - a.z);
    n.z += (b.x - a.x) * (a.y + b.y);
  }
  NormaliseSmootherVector(n);
  return n;
}

void NormalSmoother::Reserve(std::size_t polygons, std::size_t corners) {
  polygons_.reserve(polygons);
  positions_.reserve(corners);
  cornerPolygon_.reserve(corners);
  cornerBucket_.reserve(corners);
  cornerNormals_.reserve(corners);
}

void NormalSmoother::AddPolygon(int vertexCount, const ModelPoint* points) {
  const int count = std::max(vertexCount, 0);
  // Corner numbers are 32-bit; a model beyond that could not be held anyway.
  if (positions_.size() + static_cast<std::size_t>(count) >=
      std::numeric_limits<std::uint32_t>::max()) {
    throw std::bad_alloc();
  }
  Polygon polygon;
  polygon.firstCorner = positions_.size();
  polygon.vertexCount = count;
  polygon.normal = SmootherFaceNormal(count, points);
  const auto index = static_cast<std::uint32_t>(polygons_.size());
  polygons_.push_back(polygon);
  for (int i = 0; i < count; ++i) {
    const ModelPoint& p = points[i];
    positions_.push_back(p);
    cornerPolygon_.push_back(index);
    cornerBucket_.push_back(static_cast<std::uint16_t>(CornerBucket(p.x, p.y, p.z)));
    cornerNormals_.push_back(ModelNormal{});  // zero until computed
  }
}

void NormalSmoother::SetAngleTest(float minDot) {
  angleTest_ = 1;
  minDot_ = minDot;
}

void NormalSmoother::ComputeCornerNormals() {
  // With no corner at all there is no box to measure; the tolerance stays.
  if (positions_.empty()) return;
  ComputeTolerance();
  GroupCorners();
}

std::vector<int> NormalSmoother::BucketSizes() const {
  std::vector<int> sizes(kSmootherBucketCount, 0);
  for (std::uint16_t b : cornerBucket_) ++sizes[b];
  return sizes;
}

void NormalSmoother::ComputeTolerance() {
  // The box starts from the first corner there is, which need not belong to
  // the first polygon (a polygon may have no corners).
  ModelPoint low = positions_.front();
  ModelPoint high = low;
  for (const ModelPoint& p : positions_) {
    if (p.x < low.x) low.x = p.x;
    if (p.x > high.x) high.x = p.x;
    if (p.y < low.y) low.y = p.y;
    if (p.y > high.y) high.y = p.y;
    if (p.z < low.z) low.z = p.z;
    if (p.z > high.z) high.z = p.z;
  }
  double extent = std::fabs(high.x - low.x);
  const double dy = std::fabs(high.y - low.y);
  const double dz = std::fabs(high.z - low.z);
  if (dy > extent) extent = dy;
  if (dz > extent) extent = dz;
  tolerance_ = toleranceFraction_ * extent;
}

// Each bucket's chain lists its corners newest first, and each pass over a
// chain takes the first corner not yet done (F) and collects every later
// corner that coincides with F and passes the angle test against F, done or
// not. Bucket chains never interact, so walking all corners from the newest
// to the oldest visits every chain's F corners in chain order; "later in the
// chain" is "added earlier, same bucket".
//
// Rather than rescanning whole chains (a grid with whole-number coordinates
// puts every corner into one bucket), corners are sorted into classes whose
// two tests give the same answer (same bucket, quantised position and face
// normal), and classes into cells of space: a class can only coincide with
// classes in F's cell or, when the tolerance exceeds the quantisation step,
// in the neighbouring cells of a grid four tolerances wide. Collected corners
// are summed in chain order, so every result is the same as the chain scan's.
void NormalSmoother::GroupCorners() {
  const std::size_t cornerCount = positions_.size();

  // Quantised positions, signed, computed once per corner.
  std::vector<Quantised> steps(cornerCount);
  for (std::size_t i = 0; i < cornerCount; ++i) {
    const ModelPoint& p = positions_[i];
    steps[i] = {QuantiseSignedSteps(p.x), QuantiseSignedSteps(p.y), QuantiseSignedSteps(p.z)};
  }

  // Classes.
  DenseIndex<ClassKey> classes(cornerCount / 2 + 1);
  std::vector<std::uint32_t> classOf(cornerCount);
  for (std::size_t i = 0; i < cornerCount; ++i) {
    const ModelNormal& n = polygons_[cornerPolygon_[i]].normal;
    const ClassKey key{cornerBucket_[i],
                       {steps[i].x, steps[i].y, steps[i].z},
                       {std::bit_cast<std::uint64_t>(n.x), std::bit_cast<std::uint64_t>(n.y),
                        std::bit_cast<std::uint64_t>(n.z)}};
    classOf[i] = classes.Insert(key);
  }
  const std::size_t classCount = classes.Size();
  std::vector<std::uint32_t> members;  // corner ids, grouped by class, newest first
  const std::vector<std::uint32_t> memberStart = GroupDescending(classOf, classCount, members);
  // Per class, the first member not yet passed by the walk (members at or
  // after F's corner id are all done and never join again).
  std::vector<std::uint32_t> cursor(memberStart.begin(), memberStart.end() - 1);

  // Distinct quantised values differ by at least 0.000999999, so a
  // tolerance up to 0.0009 (or NaN) lets only equal positions coincide.
  const bool grid = tolerance_ > 0.0009;
  const double cellSize = 4.0 * tolerance_;
  auto cellCoordinate = [&](double q) {
    return static_cast<std::int32_t>(
        std::floor(q / cellSize));  // |q| <= 2147484, cellSize > 0.0036
  };
  auto classCell = [&](std::uint32_t c) {
    const ClassKey& key = classes.KeyOf(c);
    if (!grid) return CellKey{key.bucket, {key.t[0], key.t[1], key.t[2]}};
    return CellKey{key.bucket,
                   {cellCoordinate(static_cast<double>(key.t[0]) * kThousandth),
                    cellCoordinate(static_cast<double>(key.t[1]) * kThousandth),
                    cellCoordinate(static_cast<double>(key.t[2]) * kThousandth)}};
  };

  // Cells, each with the list of its classes.
  DenseIndex<CellKey> cells(classCount / 2 + 1);
  std::vector<std::uint32_t> cellOf(classCount);
  for (std::uint32_t c = 0; c < classCount; ++c) cellOf[c] = cells.Insert(classCell(c));
  std::vector<std::uint32_t> cellClasses;
  const std::vector<std::uint32_t> cellStart = GroupDescending(cellOf, cells.Size(), cellClasses);
  // Live classes of a cell are cellClasses[cellStart[k] .. cellEnd[k]);
  // classes whose members have all been passed are moved out of that range.
  std::vector<std::uint32_t> cellEnd(cellStart.begin() + 1, cellStart.end());

  std::vector<std::uint8_t> done(cornerCount, 0);
  std::vector<std::uint32_t> joined;
  const std::uint32_t* memberData = members.data();

  auto collect = [&](std::uint32_t cell, std::uint32_t f, const ModelPoint& qf,
                     const ModelNormal& nf) {
    std::uint32_t k = cellStart[cell];
    while (k < cellEnd[cell]) {
      const std::uint32_t c = cellClasses[k];
      std::uint32_t m = cursor[c];
      const std::uint32_t end = memberStart[c + 1];
      while (m < end && memberData[m] >= f) ++m;
      cursor[c] = m;
      if (m == end) {  // nothing of this class is left to join
        cellClasses[k] = cellClasses[--cellEnd[cell]];
        continue;
      }
      ++k;
      const ClassKey& key = classes.KeyOf(c);
      const double qx = static_cast<double>(key.t[0]) * kThousandth;
      const double qy = static_cast<double>(key.t[1]) * kThousandth;
      const double qz = static_cast<double>(key.t[2]) * kThousandth;
      if (!(std::fabs(qx - qf.x) < tolerance_)) continue;
      if (!(std::fabs(qy - qf.y) < tolerance_)) continue;
      if (!(std::fabs(qz - qf.z) < tolerance_)) continue;
      if (angleTest_) {
        const ModelNormal& n = polygons_[cornerPolygon_[memberData[m]]].normal;
        if (!(SmootherDot(n, nf) > minDot_)) continue;
      }
      joined.insert(joined.end(), memberData + m, memberData + end);
    }
  };

  for (std::size_t i = cornerCount; i-- > 0;) {
    if (done[i]) continue;
    const auto f = static_cast<std::uint32_t>(i);
    const ModelPoint qf{static_cast<double>(steps[i].x) * kThousandth,
                        static_cast<double>(steps[i].y) * kThousandth,
                        static_cast<double>(steps[i].z) * kThousandth};
    const ModelNormal& nf = polygons_[cornerPolygon_[i]].normal;

    joined.clear();
    if (!grid) {
      collect(cellOf[classOf[i]], f, qf, nf);
    } else {
      // A coinciding position lies less than a quarter cell away, so besides
      // F's own cell only the neighbour on the near side of each axis can
      // hold one (0.3 and 0.7 leave room for rounding).
      const double q[3] = {qf.x, qf.y, qf.z};
      std::int32_t from[3], to[3];
      for (int a = 0; a < 3; ++a) {
        const double v = q[a] / cellSize;
        const double frac = v - std::floor(v);
        from[a] = to[a] = cellCoordinate(q[a]);
        if (frac < 0.3) --from[a];
        if (frac > 0.7) ++to[a];
      }
      const std::uint32_t bucket = cornerBucket_[i];
      for (std::int32_t x = from[0]; x <= to[0]; ++x) {
        for (std::int32_t y = from[1]; y <= to[1]; ++y) {
          for (std::int32_t z = from[2]; z <= to[2]; ++z) {
            const std::uint32_t cell = cells.Find(CellKey{bucket, {x, y, z}});
            if (cell != DenseIndex<CellKey>::kEmpty) collect(cell, f, qf, nf);
          }
        }
      }
    }
    // Chain order is newest first: sum the joined corners in that order.
    std::sort(joined.begin(), joined.end(), std::greater<>());
    ModelNormal sum = nf;
    for (std::uint32_t e : joined) {
      const ModelNormal& n = polygons_[cornerPolygon_[e]].normal;
      sum.x += n.x;
      sum.y += n.y;
      sum.z += n.z;
    }
    NormaliseSmootherVector(sum);
    cornerNormals_[i] = sum;
    done[i] = 1;
    for (std::uint32_t e : joined) {
      cornerNormals_[e] = sum;
      done[e] = 1;
    }
  }
}

std::unique_ptr<NormalSmoother> CreateSmoother() {
  return std::make_unique<NormalSmoother>();
}

void DestroySmoother(std::unique_ptr<NormalSmoother>& smoother) {
  smoother.reset();
}

}  // namespace krovane
