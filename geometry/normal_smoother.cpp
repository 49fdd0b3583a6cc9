// The normal smoother: corner hashing, the tolerance, and grouping into averaged normals.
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

// The 64-bit finaliser of MurmurHash3.
std::uint64_t Fmix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

// An open-addressing index from keys to dense numbers 0, 1, 2, ... in the
// order of first insertion. Key needs operator== and a Hash() member. A slot
// holds 32 bits of the hash beside the number, so that probing touches only
// the slots (8 bytes each) until a likely match.
template <typename Key>
class DenseIndex {
 public:
  explicit DenseIndex(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    keys_.reserve(expected);
  }

  // The number of `key`, adding it when new.
  std::uint32_t Insert(const Key& key) {
    const std::uint64_t hash = key.Hash();
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    std::size_t slot = static_cast<std::size_t>(hash) & (slots_.size() - 1);
    while (slots_[slot].number != kEmpty) {
      if (slots_[slot].tag == tag && keys_[slots_[slot].number] == key) return slots_[slot].number;
      slot = (slot + 1) & (slots_.size() - 1);
    }
    const auto number = static_cast<std::uint32_t>(keys_.size());
    keys_.push_back(key);
    slots_[slot] = Slot{tag, number};
    if (keys_.size() * 2 > slots_.size()) Grow();
    return number;
  }

  std::size_t Size() const { return keys_.size(); }
  const Key& KeyOf(std::uint32_t number) const { return keys_[number]; }

  static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

 private:
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t number = kEmpty;
  };

  void Grow() {
    std::vector<Slot> bigger(slots_.size() * 2, Slot{});
    slots_.swap(bigger);
    for (std::uint32_t n = 0; n < keys_.size(); ++n) {
      const std::uint64_t hash = keys_[n].Hash();
      std::size_t slot = static_cast<std::size_t>(hash) & (slots_.size() - 1);
      while (slots_[slot].number != kEmpty) slot = (slot + 1) & (slots_.size() - 1);
      slots_[slot] = Slot{static_cast<std::uint32_t>(hash >> 32), n};
    }
  }

  std::vector<Slot> slots_;
  std::vector<Key> keys_;  // by number
};

// A place in one bucket: quantised coordinates, or a cell of the grid that
// finds neighbouring places.
struct SpaceKey {
  std::uint32_t bucket;
  std::int32_t k[3];
  bool operator==(const SpaceKey&) const = default;
  std::uint64_t Hash() const {
    const auto x = static_cast<std::uint32_t>(k[0]), y = static_cast<std::uint32_t>(k[1]),
               z = static_cast<std::uint32_t>(k[2]);
    return Fmix((bucket * 0x9e3779b97f4a7c15ull) ^ (x * 0xc2b2ae3d27d4eb4full) ^
                (((std::uint64_t{y} << 32) | z) * 0x165667b19e3779f9ull));
  }
};

// The bits of a face normal.
struct NormalKey {
  std::uint64_t n[3] = {};
  NormalKey() = default;
  explicit NormalKey(const ModelNormal& v)
      : n{std::bit_cast<std::uint64_t>(v.x), std::bit_cast<std::uint64_t>(v.y),
          std::bit_cast<std::uint64_t>(v.z)} {}
  bool operator==(const NormalKey&) const = default;
  std::uint64_t Hash() const { return Fmix(n[0] ^ Fmix(n[1] ^ Fmix(n[2]))); }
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

// The places seen so far: a number for each distinct bucket and quantised
// position, and for each point index the caller named, its place.
class NormalSmoother::Places {
 public:
  DenseIndex<SpaceKey> index{1024};
  std::vector<std::uint32_t> ofPoint;  // by point index; kEmpty when not yet seen
};

NormalSmoother::NormalSmoother() : places_(std::make_unique<Places>()) {}
NormalSmoother::~NormalSmoother() = default;

void NormalSmoother::Reserve(std::size_t polygons, std::size_t corners) {
  polygons_.reserve(polygons);
  cornerPolygon_.reserve(corners);
  cornerPlace_.reserve(corners);
  // Places number at most the corners, and with point indices given at most
  // the points (at most 65,536).
  if (places_->index.Size() == 0) {
    places_->index = DenseIndex<SpaceKey>(std::min<std::size_t>(corners, std::size_t{1} << 16));
  }
}

void NormalSmoother::AddPolygon(int vertexCount, const ModelPoint* points,
                                const std::uint32_t* pointIndices) {
  const int count = std::max(vertexCount, 0);
  // Corner numbers are 32-bit; a model beyond that could not be held anyway.
  if (cornerPolygon_.size() + static_cast<std::size_t>(count) >=
      std::numeric_limits<std::uint32_t>::max()) {
    throw std::bad_alloc();
  }
  Polygon polygon;
  polygon.firstCorner = static_cast<std::uint32_t>(cornerPolygon_.size());
  polygon.vertexCount = count;
  polygon.normal = SmootherFaceNormal(count, points);
  const auto index = static_cast<std::uint32_t>(polygons_.size());
  polygons_.push_back(polygon);
  if (pointIndices && places_->ofPoint.empty()) {
    places_->ofPoint.assign(std::size_t{1} << 16, DenseIndex<SpaceKey>::kEmpty);
  }
  for (int i = 0; i < count; ++i) {
    const ModelPoint& p = points[i];
    // The box starts from the first corner there is, which need not belong
    // to the first polygon (a polygon may have no corners).
    if (!anyCorner_) {
      anyCorner_ = true;
      low_ = high_ = p;
    }
    if (p.x < low_.x) low_.x = p.x;
    if (p.x > high_.x) high_.x = p.x;
    if (p.y < low_.y) low_.y = p.y;
    if (p.y > high_.y) high_.y = p.y;
    if (p.z < low_.z) low_.z = p.z;
    if (p.z > high_.z) high_.z = p.z;

    std::uint32_t* known = pointIndices ? &places_->ofPoint[pointIndices[i]] : nullptr;
    std::uint32_t place = known ? *known : DenseIndex<SpaceKey>::kEmpty;
    if (place == DenseIndex<SpaceKey>::kEmpty) {
      place = places_->index.Insert(
          SpaceKey{static_cast<std::uint32_t>(CornerBucket(p.x, p.y, p.z)),
                   {QuantiseSignedSteps(p.x), QuantiseSignedSteps(p.y), QuantiseSignedSteps(p.z)}});
      if (known) *known = place;
    }
    cornerPolygon_.push_back(index);
    cornerPlace_.push_back(place);
  }
}

void NormalSmoother::SetAngleTest(float minDot) {
  angleTest_ = 1;
  minDot_ = minDot;
}

void NormalSmoother::ComputeCornerNormals() {
  // With no corner at all there is no box to measure; the tolerance stays.
  if (!anyCorner_) return;
  ComputeTolerance();
  GroupCorners();
}

ModelNormal NormalSmoother::CornerNormal(int polygon, int corner) const {
  if (cornerGroup_.empty()) return ModelNormal{};
  return groupNormals_[cornerGroup_[polygons_[polygon].firstCorner + corner]];
}

std::vector<int> NormalSmoother::BucketSizes() const {
  std::vector<int> sizes(kSmootherBucketCount, 0);
  for (std::uint32_t place : cornerPlace_) ++sizes[places_->index.KeyOf(place).bucket];
  return sizes;
}

void NormalSmoother::ComputeTolerance() {
  double extent = std::fabs(high_.x - low_.x);
  const double dy = std::fabs(high_.y - low_.y);
  const double dz = std::fabs(high_.z - low_.z);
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
// the quantisation step, else the places of the same bucket in neighbouring
// cells of a grid 16 tolerances wide. Collected corners are summed in chain
// order, so every result is the one the chain scan gives.
void NormalSmoother::GroupCorners() {
  const std::size_t cornerCount = cornerPolygon_.size();
  const DenseIndex<SpaceKey>& places = places_->index;
  const std::size_t placeCount = places.Size();
  auto normalOf = [&](std::uint32_t corner) -> const ModelNormal& {
    return polygons_[cornerPolygon_[corner]].normal;
  };

  std::vector<std::uint32_t> placeCorners;  // newest first within each place
  const std::vector<std::uint32_t> placeStart =
      GroupDescending(cornerPlace_, placeCount, placeCorners);

  // Classes: the corners of a place split by face normal, members newest
  // first. A place's classes are numbered consecutively.
  std::vector<std::uint32_t> members(cornerCount);
  std::vector<std::uint32_t> classStart;
  std::vector<ModelNormal> classNormal;
  std::vector<std::uint32_t> placeClassStart(placeCount + 1);
  classStart.reserve(placeCount + 1);
  classNormal.reserve(placeCount);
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
  std::vector<std::uint32_t>().swap(placeCorners);

  // Places that coincide with each place, itself aside. Distinct quantised
  // values differ by at least 0.000999999, so a tolerance up to 0.0009 (or
  // NaN) leaves none; a place coincides with itself when the tolerance is
  // above 0.
  const bool selfCoincides = 0.0 < tolerance_;
  std::vector<std::uint32_t> nearStart(placeCount + 1, 0);
  std::vector<std::uint32_t> nearPlaces;
  if (tolerance_ > 0.0009) FindNearPlaces(nearStart, nearPlaces);

  // The walk. Per class, `cursor` is the first member not yet passed: members
  // at or after F's corner are done and never join again. A place's classes
  // with members left are liveClasses[placeClassStart[p] .. liveEnd[p]).
  std::vector<std::uint32_t> cursor(classStart.begin(), classStart.end() - 1);
  std::vector<std::uint32_t> liveClasses(classNormal.size());
  for (std::uint32_t c = 0; c < liveClasses.size(); ++c) liveClasses[c] = c;
  std::vector<std::uint32_t> liveEnd(placeClassStart.begin() + 1, placeClassStart.end());
  constexpr std::uint32_t kNotDone = std::numeric_limits<std::uint32_t>::max();
  cornerGroup_.assign(cornerCount, kNotDone);
  groupNormals_.clear();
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
    if (cornerGroup_[i] != kNotDone) continue;
    const auto f = static_cast<std::uint32_t>(i);
    const ModelNormal& nf = normalOf(f);
    const std::uint32_t place = cornerPlace_[i];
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
    const auto group = static_cast<std::uint32_t>(groupNormals_.size());
    groupNormals_.push_back(sum);
    cornerGroup_[i] = group;
    for (std::uint32_t e : joined) cornerGroup_[e] = group;
  }
}

// For every place, lists the other places of its bucket that coincide with
// it (nearPlaces[nearStart[p] .. nearStart[p + 1])). Places are sorted into
// a grid of cells 16 tolerances wide over the box of the quantised positions,
// at most 64 cells an axis (with a tolerance from that box there are at most
// 63); positions beyond the last cell count in it, which only brings more
// candidates. A coinciding place lies less than 1/16 cell away, so besides
// the own cell only the neighbour on the near side of each axis can hold one.
// Needs a tolerance above 0.0009.
void NormalSmoother::FindNearPlaces(std::vector<std::uint32_t>& nearStart,
                                    std::vector<std::uint32_t>& nearPlaces) const {
  const DenseIndex<SpaceKey>& places = places_->index;
  const std::size_t placeCount = places.Size();
  auto quantised = [&](std::uint32_t place, int axis) {
    return static_cast<double>(places.KeyOf(place).k[axis]) * kThousandth;
  };
  const double width = 16.0 * tolerance_;
  // The rounding of (q - low) / width stays below 1e-7 cells: |q| <= 2147484
  // and width > 0.0144.
  constexpr double kNearEdge = 1.0 / 16 + 1e-6;
  constexpr std::int64_t kMaxCells = 64;
  double low[3], high[3];
  std::int64_t cells[3];
  for (int a = 0; a < 3; ++a) {
    low[a] = high[a] = quantised(0, a);
    for (std::uint32_t p = 1; p < placeCount; ++p) {
      low[a] = std::min(low[a], quantised(p, a));
      high[a] = std::max(high[a], quantised(p, a));
    }
    const double span = std::floor((high[a] - low[a]) / width);  // 0 for an infinite width
    cells[a] = span < kMaxCells - 1 ? static_cast<std::int64_t>(span) + 1 : kMaxCells;
  }
  auto clampCell = [&](std::int64_t c, int a) {
    return std::clamp<std::int64_t>(c, 0, cells[a] - 1);
  };
  auto cellIndex = [&](const std::int64_t c[3]) {
    return static_cast<std::uint32_t>((c[2] * cells[1] + c[1]) * cells[0] + c[0]);
  };

  std::vector<std::uint32_t> cellOf(placeCount);
  std::vector<double> position(placeCount * 3);  // (q - low) / width, by place and axis
  for (std::uint32_t p = 0; p < placeCount; ++p) {
    std::int64_t c[3];
    for (int a = 0; a < 3; ++a) {
      const double v = (quantised(p, a) - low[a]) / width;
      position[p * 3 + a] = v;
      c[a] = clampCell(static_cast<std::int64_t>(std::floor(v)), a);
    }
    cellOf[p] = cellIndex(c);
  }
  std::vector<std::uint32_t> cellPlaces;
  const std::vector<std::uint32_t> cellStart =
      GroupDescending(cellOf, static_cast<std::size_t>(cells[0] * cells[1] * cells[2]), cellPlaces);
  std::vector<std::uint32_t> cellBuckets(placeCount);  // beside cellPlaces, read first
  for (std::size_t k = 0; k < placeCount; ++k) cellBuckets[k] = places.KeyOf(cellPlaces[k]).bucket;

  for (std::uint32_t p = 0; p < placeCount; ++p) {
    const SpaceKey& key = places.KeyOf(p);
    std::int64_t from[3], to[3];
    for (int a = 0; a < 3; ++a) {
      const double v = position[p * 3 + a];
      const double frac = v - std::floor(v);
      const auto c = static_cast<std::int64_t>(std::floor(v));
      from[a] = clampCell(frac < kNearEdge ? c - 1 : c, a);
      to[a] = clampCell(frac > 1.0 - kNearEdge ? c + 1 : c, a);
    }
    std::int64_t c[3];
    for (c[2] = from[2]; c[2] <= to[2]; ++c[2]) {
      for (c[1] = from[1]; c[1] <= to[1]; ++c[1]) {
        for (c[0] = from[0]; c[0] <= to[0]; ++c[0]) {
          const std::uint32_t cell = cellIndex(c);
          for (std::uint32_t k = cellStart[cell]; k < cellStart[cell + 1]; ++k) {
            if (cellBuckets[k] != key.bucket) continue;
            const std::uint32_t other = cellPlaces[k];
            if (other == p) continue;
            bool coincide = true;
            for (int a = 0; a < 3 && coincide; ++a) {
              coincide = std::fabs(quantised(other, a) - quantised(p, a)) < tolerance_;
            }
            if (coincide) nearPlaces.push_back(other);
          }
        }
      }
    }
    nearStart[p + 1] = static_cast<std::uint32_t>(nearPlaces.size());
  }
}

std::unique_ptr<NormalSmoother> CreateSmoother() {
  return std::make_unique<NormalSmoother>();
}

void DestroySmoother(std::unique_ptr<NormalSmoother>& smoother) {
  smoother.reset();
}

}  // namespace krovane
