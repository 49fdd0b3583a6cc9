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

// Folds v into the hash h (a multiply and the 64-bit finaliser of MurmurHash3).
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h = (h ^ v) * 0x9e3779b97f4a7c15ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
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
    return static_cast<std::size_t>(key.Hash()) & (slots_.size() - 1);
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

// A place in one bucket: quantised coordinates, or a cell of the grid that
// finds neighbouring places.
struct SpaceKey {
  std::uint32_t bucket;
  std::int32_t k[3];
  bool operator==(const SpaceKey&) const = default;
  std::uint64_t Hash() const {
    std::uint64_t h = bucket;
    for (std::int32_t v : k) h = Mix(h, static_cast<std::uint32_t>(v));
    return h;
  }
};

// The bits of a face normal.
struct NormalKey {
  std::uint64_t n[3];
  explicit NormalKey(const ModelNormal& v)
      : n{std::bit_cast<std::uint64_t>(v.x), std::bit_cast<std::uint64_t>(v.y),
          std::bit_cast<std::uint64_t>(v.z)} {}
  bool operator==(const NormalKey&) const = default;
  std::uint64_t Hash() const { return Mix(Mix(Mix(0, n[0]), n[1]), n[2]); }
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
  cornerPoint_.reserve(corners);
  cornerNormals_.reserve(corners);
}

void NormalSmoother::AddPolygon(int vertexCount, const ModelPoint* points,
                                const std::uint16_t* pointIndices) {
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
    cornerPoint_.push_back(pointIndices ? pointIndices[i] : -1);
    if (pointIndices && pointIndices[i] > maxPoint_) maxPoint_ = pointIndices[i];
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
// puts every corner into one bucket), corners are sorted by place (bucket and
// quantised position) and within a place into classes of equal face normal,
// whose members pass or fail the angle test together. Which places coincide
// is found once per place: only a place itself when the tolerance is below
// the quantisation step, else the places in neighbouring cells of a grid four
// tolerances wide. Collected corners are summed in chain order, so every
// result is the one the chain scan gives.
void NormalSmoother::GroupCorners() {
  const std::size_t cornerCount = positions_.size();
  constexpr std::uint32_t kNone = DenseIndex<SpaceKey>::kEmpty;
  auto normalOf = [&](std::uint32_t corner) -> const ModelNormal& {
    return polygons_[cornerPolygon_[corner]].normal;
  };

  // Places, found once per point when the caller named the points.
  DenseIndex<SpaceKey> places(maxPoint_ >= 0 ? std::min<std::size_t>(cornerCount, maxPoint_ + 1)
                                             : cornerCount);
  std::vector<std::uint32_t> placeOf(cornerCount);
  std::vector<std::uint32_t> placeOfPoint(static_cast<std::size_t>(maxPoint_ + 1), kNone);
  for (std::size_t i = 0; i < cornerCount; ++i) {
    std::uint32_t* known = cornerPoint_[i] >= 0 ? &placeOfPoint[cornerPoint_[i]] : nullptr;
    if (known && *known != kNone) {
      placeOf[i] = *known;
      continue;
    }
    const ModelPoint& p = positions_[i];
    placeOf[i] = places.Insert(
        SpaceKey{cornerBucket_[i],
                 {QuantiseSignedSteps(p.x), QuantiseSignedSteps(p.y), QuantiseSignedSteps(p.z)}});
    if (known) *known = placeOf[i];
  }
  const std::size_t placeCount = places.Size();
  std::vector<std::uint32_t> placeCorners;  // newest first within each place
  const std::vector<std::uint32_t> placeStart = GroupDescending(placeOf, placeCount, placeCorners);

  // Classes: the corners of a place split by face normal, members newest
  // first. A place's classes are numbered consecutively.
  std::vector<std::uint32_t> members(cornerCount);
  std::vector<std::uint32_t> classStart;
  std::vector<ModelNormal> classNormal;
  std::vector<std::uint32_t> placeClassStart(placeCount + 1);
  classStart.reserve(cornerCount + 1);
  classNormal.reserve(cornerCount);
  std::vector<std::uint32_t> local;  // class of each corner of the place
  std::vector<std::uint32_t> fill;
  std::uint32_t written = 0;
  for (std::size_t p = 0; p < placeCount; ++p) {
    const std::uint32_t first = placeStart[p], end = placeStart[p + 1];
    const auto firstClass = static_cast<std::uint32_t>(classNormal.size());
    placeClassStart[p] = firstClass;
    local.clear();
    std::unique_ptr<DenseIndex<NormalKey>> many;  // for crowded places only
    for (std::uint32_t k = first; k < end; ++k) {
      const ModelNormal& n = normalOf(placeCorners[k]);
      std::uint32_t c = 0;
      if (many) {
        c = many->Insert(NormalKey(n));
      } else {
        const NormalKey key(n);
        while (c < classNormal.size() - firstClass &&
               !(NormalKey(classNormal[firstClass + c]) == key)) {
          ++c;
        }
        if (c == 32 && end - first > 64) {  // too many to compare one by one
          many = std::make_unique<DenseIndex<NormalKey>>(end - first);
          for (std::uint32_t j = 0; j <= c; ++j) {
            many->Insert(NormalKey(j < c ? classNormal[firstClass + j] : n));
          }
        }
      }
      if (firstClass + c == classNormal.size()) classNormal.push_back(n);
      local.push_back(c);
    }
    const auto classes = static_cast<std::uint32_t>(classNormal.size()) - firstClass;
    fill.assign(classes, 0);
    for (std::uint32_t c : local) ++fill[c];
    for (std::uint32_t c = 0; c < classes; ++c) {
      classStart.push_back(written);
      const std::uint32_t size = fill[c];
      fill[c] = written;
      written += size;
    }
    for (std::uint32_t k = first; k < end; ++k) members[fill[local[k - first]]++] = placeCorners[k];
  }
  classStart.push_back(written);
  placeClassStart[placeCount] = static_cast<std::uint32_t>(classNormal.size());

  // Places that coincide with each place, itself aside. Distinct quantised
  // values differ by at least 0.000999999, so a tolerance up to 0.0009 (or
  // NaN) leaves none; a place coincides with itself when the tolerance is
  // above 0.
  auto quantised = [&](std::uint32_t place) {
    const SpaceKey& key = places.KeyOf(place);
    return ModelPoint{static_cast<double>(key.k[0]) * kThousandth,
                      static_cast<double>(key.k[1]) * kThousandth,
                      static_cast<double>(key.k[2]) * kThousandth};
  };
  auto coincide = [&](const ModelPoint& a, const ModelPoint& b) {
    return std::fabs(a.x - b.x) < tolerance_ && std::fabs(a.y - b.y) < tolerance_ &&
           std::fabs(a.z - b.z) < tolerance_;
  };
  const bool selfCoincides = 0.0 < tolerance_;
  std::vector<std::uint32_t> nearStart(placeCount + 1, 0);
  std::vector<std::uint32_t> nearPlaces;
  if (tolerance_ > 0.0009) {
    // Cells four tolerances wide (|q| <= 2147484 and the width is above
    // 0.0036, so cell numbers fit 32 bits; an infinite width gives cell 0).
    const double width = 4.0 * tolerance_;
    DenseIndex<SpaceKey> cells(placeCount);
    std::vector<std::uint32_t> cellOf(placeCount);
    std::vector<ModelPoint> q(placeCount);
    for (std::uint32_t p = 0; p < placeCount; ++p) {
      q[p] = quantised(p);
      cellOf[p] = cells.Insert(SpaceKey{places.KeyOf(p).bucket,
                                        {static_cast<std::int32_t>(std::floor(q[p].x / width)),
                                         static_cast<std::int32_t>(std::floor(q[p].y / width)),
                                         static_cast<std::int32_t>(std::floor(q[p].z / width))}});
    }
    std::vector<std::uint32_t> cellPlaces;
    const std::vector<std::uint32_t> cellStart = GroupDescending(cellOf, cells.Size(), cellPlaces);
    for (std::uint32_t p = 0; p < placeCount; ++p) {
      // A coinciding place lies less than a quarter cell away, so besides
      // the own cell only the neighbour on the near side of each axis can
      // hold one (0.3 and 0.7 leave room for rounding).
      const SpaceKey& own = cells.KeyOf(cellOf[p]);
      const double v[3] = {q[p].x / width, q[p].y / width, q[p].z / width};
      std::int32_t from[3], to[3];
      for (int a = 0; a < 3; ++a) {
        const double frac = v[a] - std::floor(v[a]);
        from[a] = own.k[a] - (frac < 0.3 ? 1 : 0);
        to[a] = own.k[a] + (frac > 0.7 ? 1 : 0);
      }
      for (std::int32_t x = from[0]; x <= to[0]; ++x) {
        for (std::int32_t y = from[1]; y <= to[1]; ++y) {
          for (std::int32_t z = from[2]; z <= to[2]; ++z) {
            const std::uint32_t cell = cells.Find(SpaceKey{own.bucket, {x, y, z}});
            if (cell == kNone) continue;
            for (std::uint32_t k = cellStart[cell]; k < cellStart[cell + 1]; ++k) {
              const std::uint32_t other = cellPlaces[k];
              if (other != p && coincide(q[other], q[p])) nearPlaces.push_back(other);
            }
          }
        }
      }
      nearStart[p + 1] = static_cast<std::uint32_t>(nearPlaces.size());
    }
  }

  // The walk. Per class, `cursor` is the first member not yet passed: members
  // at or after F's corner are done and never join again. A place's classes
  // with members left are liveClasses[placeClassStart[p] .. liveEnd[p]).
  std::vector<std::uint32_t> cursor(classStart.begin(), classStart.end() - 1);
  std::vector<std::uint32_t> liveClasses(classNormal.size());
  for (std::uint32_t c = 0; c < liveClasses.size(); ++c) liveClasses[c] = c;
  std::vector<std::uint32_t> liveEnd(placeClassStart.begin() + 1, placeClassStart.end());
  std::vector<std::uint8_t> done(cornerCount, 0);
  std::vector<std::uint32_t> joined;

  auto collect = [&](std::uint32_t place, std::uint32_t f, const ModelNormal& nf) {
    std::uint32_t k = placeClassStart[place];
    while (k < liveEnd[place]) {
      const std::uint32_t c = liveClasses[k];
      std::uint32_t m = cursor[c];
      const std::uint32_t end = classStart[c + 1];
      while (m < end && members[m] >= f) ++m;
      cursor[c] = m;
      if (m == end) {  // nothing of this class is left to join
        liveClasses[k] = liveClasses[--liveEnd[place]];
        continue;
      }
      ++k;
      if (angleTest_ && !(SmootherDot(classNormal[c], nf) > minDot_)) continue;
      joined.insert(joined.end(), members.begin() + m, members.begin() + end);
    }
  };

  for (std::size_t i = cornerCount; i-- > 0;) {
    if (done[i]) continue;
    const auto f = static_cast<std::uint32_t>(i);
    const ModelNormal& nf = normalOf(f);
    const std::uint32_t place = placeOf[i];
    joined.clear();
    if (selfCoincides) collect(place, f, nf);
    for (std::uint32_t k = nearStart[place]; k < nearStart[place + 1]; ++k) {
      collect(nearPlaces[k], f, nf);
    }
    // Chain order is newest first: sum the joined corners in that order.
    std::sort(joined.begin(), joined.end(), std::greater<>());
    ModelNormal sum = nf;
    for (std::uint32_t e : joined) {
      const ModelNormal& n = normalOf(e);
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
