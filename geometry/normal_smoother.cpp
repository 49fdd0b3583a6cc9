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
  // Room for `expected` keys before the first growth; 0 keeps it small.
  explicit DenseIndex(std::size_t expected) {
    std::size_t capacity = 8;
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

  // The number of `key`, or kEmpty when it was never added.
  std::uint32_t Find(const Key& key) const {
    const std::uint64_t hash = key.Hash();
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    std::size_t slot = static_cast<std::size_t>(hash) & (slots_.size() - 1);
    while (slots_[slot].number != kEmpty) {
      if (slots_[slot].tag == tag && keys_[slots_[slot].number] == key) return slots_[slot].number;
      slot = (slot + 1) & (slots_.size() - 1);
    }
    return kEmpty;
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

// What a face normal can give in the angle test: a unit vector (squared
// length within 2^-40 of 1, which every normalised normal of float
// coordinates is), the zero vector, another finite or infinite vector
// (normals of coordinates so small that the squared length underflows), or a
// vector with a NaN, whose dot product with anything is NaN and never passes.
enum class NormalKind : std::uint8_t { kUnit, kZero, kOther, kNaN };

NormalKind KindOf(const ModelNormal& n) {
  if (std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z)) return NormalKind::kNaN;
  if (n.x == 0.0 && n.y == 0.0 && n.z == 0.0) return NormalKind::kZero;
  const double squared = n.x * n.x + n.y * n.y + n.z * n.z;
  return std::fabs(squared - 1.0) <= std::ldexp(1.0, -40) ? NormalKind::kUnit : NormalKind::kOther;
}

// The corners sorted by place and, within a place, by face normal (bit for
// bit) into classes; a place's classes are numbered consecutively.
struct Classes {
  std::vector<std::uint32_t> members;  // corners, class by class, newest first
  std::vector<std::uint32_t> start;    // of each class in members; one more entry
  std::vector<ModelNormal> normal;     // by class
  std::vector<NormalKind> kind;        // by class
  std::vector<std::uint32_t> place;    // by class
};

template <typename NormalOf>
Classes SortIntoClasses(const std::vector<std::uint32_t>& cornerPlace,
                        const DenseIndex<SpaceKey>& places, const NormalOf& normalOf) {
  const std::size_t placeCount = places.Size();
  Classes classes;
  std::vector<std::uint32_t> placeCorners;  // newest first within each place
  const std::vector<std::uint32_t> placeStart =
      GroupDescending(cornerPlace, placeCount, placeCorners);

  classes.members.resize(cornerPlace.size());
  classes.start.reserve(placeCount + 1);
  std::vector<std::uint32_t> local;  // class of each corner of the place
  std::vector<std::uint32_t> fill;
  std::uint32_t written = 0;
  for (std::size_t p = 0; p < placeCount; ++p) {
    const std::uint32_t first = placeStart[p], end = placeStart[p + 1];
    const auto firstClass = static_cast<std::uint32_t>(classes.normal.size());
    local.clear();
    std::unique_ptr<DenseIndex<NormalKey>> many;  // for crowded places only
    for (std::uint32_t k = first; k < end; ++k) {
      const ModelNormal& n = normalOf(placeCorners[k]);
      std::uint32_t c = 0;
      if (many) {
        c = many->Insert(NormalKey(n));
      } else {
        const NormalKey key(n);
        while (c < classes.normal.size() - firstClass &&
               !(NormalKey(classes.normal[firstClass + c]) == key)) {
          ++c;
        }
        if (c == 32 && end - first > 64) {  // too many to compare one by one
          many = std::make_unique<DenseIndex<NormalKey>>(end - first);
          for (std::uint32_t j = 0; j <= c; ++j) {
            many->Insert(NormalKey(j < c ? classes.normal[firstClass + j] : n));
          }
        }
      }
      if (firstClass + c == classes.normal.size()) {
        classes.normal.push_back(n);
        classes.kind.push_back(KindOf(n));
        classes.place.push_back(static_cast<std::uint32_t>(p));
      }
      local.push_back(c);
    }
    const auto count = static_cast<std::uint32_t>(classes.normal.size()) - firstClass;
    fill.assign(count, 0);
    for (std::uint32_t c : local) ++fill[c];
    for (std::uint32_t c = 0; c < count; ++c) {
      classes.start.push_back(written);
      const std::uint32_t size = fill[c];
      fill[c] = written;
      written += size;
    }
    for (std::uint32_t k = first; k < end; ++k) {
      classes.members[fill[local[k - first]]++] = placeCorners[k];
    }
  }
  classes.start.push_back(written);
  return classes;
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
  DenseIndex<SpaceKey> index{0};
  // By point index; kEmpty when not yet seen. It grows with the indices
  // named, but never beyond a few entries per corner, so that a stray huge
  // index costs no memory: such indices go through the hash every time.
  std::vector<std::uint32_t> ofPoint;

  // The entry of point `point`, or null when it would make the table too
  // large for `corners` corners.
  std::uint32_t* OfPoint(std::uint32_t point, std::size_t corners) {
    if (point >= ofPoint.size()) {
      const std::size_t limit = 4 * corners + 64;
      if (point >= limit) return nullptr;
      ofPoint.resize(std::min(std::max<std::size_t>(point + 1, 2 * ofPoint.size()), limit),
                     DenseIndex<SpaceKey>::kEmpty);
    }
    return &ofPoint[point];
  }
};

NormalSmoother::NormalSmoother() : places_(std::make_unique<Places>()) {}
NormalSmoother::~NormalSmoother() = default;

void NormalSmoother::Reserve(std::size_t polygons, std::size_t corners) {
  polygons_.reserve(polygons);
  cornerPolygon_.reserve(corners);
  cornerPlace_.reserve(corners);
  // Places number at most the corners, and in a mesh about a quarter of them.
  if (places_->index.Size() == 0) places_->index = DenseIndex<SpaceKey>(corners / 4);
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

    std::uint32_t* known =
        pointIndices ? places_->OfPoint(pointIndices[i], cornerPolygon_.size() + count) : nullptr;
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
// chain" is "added earlier, same bucket". Collected corners are summed in
// chain order, so every result is the one the chain scan gives.
//
// Rather than rescanning whole chains, the corners are sorted into classes:
// the corners of one place (bucket and quantised position) with one face
// normal (bit for bit), which pass or fail every test together. A class's
// members are kept newest first with a cursor past those at or after F. The
// classes lie in cells of the same bucket, 8 D quantisation steps wide on each
// axis, D being the largest step difference that can still coincide; so the
// places that can coincide with F's lie in at most 8 cells (mostly one or
// two), found once per place by hash. Within a cell the classes are split by the kind of their
// normal (unit, zero, other finite, NaN); a crowded cell splits its unit
// normals further into bins of a grid over the normal's components, as wide
// as the farthest two unit normals that pass the angle test can be apart, so
// that F looks only at the bins next to its own normal. Every candidate is
// still tested exactly as the chain scan tests it; the cells and bins only
// leave out what cannot pass. Everything is sized by the corners, places and
// classes there are: memory stays linear in the number of corners.
void NormalSmoother::GroupCorners() {
  const std::size_t cornerCount = cornerPolygon_.size();
  constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  cornerGroup_.assign(cornerCount, kNone);
  groupNormals_.clear();
  auto normalOf = [&](std::uint32_t corner) -> const ModelNormal& {
    return polygons_[cornerPolygon_[corner]].normal;
  };

  // A tolerance of 0 or less, or NaN, lets nothing coincide, not even a
  // place with itself: every corner keeps its own face normal.
  if (!(tolerance_ > 0.0)) {
    groupNormals_.resize(cornerCount);
    for (std::size_t i = 0; i < cornerCount; ++i) {
      groupNormals_[i] = normalOf(static_cast<std::uint32_t>(i));
      NormaliseSmootherVector(groupNormals_[i]);
      cornerGroup_[i] = static_cast<std::uint32_t>(i);
    }
    return;
  }

  const DenseIndex<SpaceKey>& places = places_->index;
  const std::size_t placeCount = places.Size();
  const Classes classes = SortIntoClasses(cornerPlace_, places, normalOf);
  const std::size_t classCount = classes.normal.size();

  // Cells. Two places coincide only if their quantised steps differ by at
  // most D on every axis: a computed |q - q'| below the tolerance means a step
  // difference below 1000 x tolerance, give or take 2e-6 for the rounding of
  // q = steps x 0.001 (|q| < 2147484). Steps span less than 2^32, so D is
  // capped there.
  const double stepTolerance = tolerance_ * kThousand;
  const std::int64_t reach = stepTolerance < 1e10
                                 ? static_cast<std::int64_t>(stepTolerance * (1 + 1e-12) + 2e-6)
                                 : std::int64_t{1} << 33;
  const std::int64_t width = std::max<std::int64_t>(8 * reach, 1);
  // Cells are centred on the multiples of the width rather than starting at
  // them, so that the many corners of a model at exactly 0 on some axis (a
  // flat grid, a mirrored half) lie mid-cell and need no neighbour there.
  const std::int64_t half = width / 2;
  auto cellOfSteps = [&](std::int64_t steps) {
    const std::int64_t s = steps + half;
    return static_cast<std::int32_t>(s >= 0 ? s / width : -((-s - 1) / width) - 1);
  };
  std::vector<std::uint32_t> cellOfPlace(placeCount);
  std::size_t cellCount = placeCount;
  DenseIndex<SpaceKey> cells(reach == 0 ? 0 : placeCount);
  if (reach == 0) {  // a cell is a place
    for (std::uint32_t p = 0; p < placeCount; ++p) cellOfPlace[p] = p;
  } else {
    for (std::uint32_t p = 0; p < placeCount; ++p) {
      const SpaceKey& key = places.KeyOf(p);
      cellOfPlace[p] = cells.Insert(SpaceKey{
          key.bucket, {cellOfSteps(key.k[0]), cellOfSteps(key.k[1]), cellOfSteps(key.k[2])}});
    }
    cellCount = cells.Size();
  }

  // The cells each place must look into: its own, and on each axis the
  // neighbour on the side it lies within D of (with cells 8 D wide, one side
  // at most).
  std::vector<std::uint32_t> nearStart(placeCount + 1, 0);
  std::vector<std::uint32_t> nearCells;
  nearCells.reserve(placeCount);
  for (std::uint32_t p = 0; p < placeCount; ++p) {
    if (reach == 0) {
      nearCells.push_back(p);
    } else {
      const SpaceKey& key = places.KeyOf(p);
      std::int32_t own[3], from[3], to[3];
      for (int a = 0; a < 3; ++a) {
        const std::int32_t c = own[a] = cellOfSteps(key.k[a]);
        const std::int64_t offset = key.k[a] + half - std::int64_t{c} * width;
        from[a] = offset < reach ? c - 1 : c;
        to[a] = offset >= width - reach ? c + 1 : c;
      }
      nearCells.push_back(cellOfPlace[p]);
      SpaceKey cell{key.bucket, {}};
      for (cell.k[2] = from[2]; cell.k[2] <= to[2]; ++cell.k[2]) {
        for (cell.k[1] = from[1]; cell.k[1] <= to[1]; ++cell.k[1]) {
          for (cell.k[0] = from[0]; cell.k[0] <= to[0]; ++cell.k[0]) {
            if (cell.k[0] == own[0] && cell.k[1] == own[1] && cell.k[2] == own[2]) continue;
            const std::uint32_t found = cells.Find(cell);
            if (found != kNone) nearCells.push_back(found);
          }
        }
      }
    }
    nearStart[p + 1] = static_cast<std::uint32_t>(nearCells.size());
  }

  // Bins: the classes of each cell by kind, and the unit normals of a crowded
  // cell by their cell in a grid `binWidth` wide. Two unit normals that pass
  // (a float dot product above minDot, so a true one above minDot - 4e-16)
  // are less than sqrt(2 - 2 minDot + 2^-38) apart, and so on every axis.
  // Bins are numbered cell by cell.
  const bool unitsCanPass = !angleTest_ || minDot_ < 1.0f;
  const double binWidth =
      2.0 * std::sqrt(2.0 - 2.0 * static_cast<double>(minDot_) + std::ldexp(1.0, -37));
  constexpr std::uint32_t kCrowded = 128;
  auto binOfUnit = [&](double component) {
    return static_cast<std::int32_t>(std::floor(component / binWidth));
  };

  std::vector<std::uint32_t> classCell(classCount);
  for (std::uint32_t c = 0; c < classCount; ++c) classCell[c] = cellOfPlace[classes.place[c]];
  std::vector<std::uint32_t> byCell;
  const std::vector<std::uint32_t> cellClassStart = GroupDescending(classCell, cellCount, byCell);
  std::vector<std::uint32_t>().swap(classCell);

  struct Cell {
    std::uint32_t firstBin = 0, endBin = 0;
    std::uint32_t unitBin = kNone, zeroBin = kNone, otherBin = kNone, nanBin = kNone;
    bool binned = false;  // unit normals split over a grid
  };
  std::vector<Cell> cellInfo(cellCount);
  std::uint32_t binCount = 0;
  // The unit bins of crowded cells by cell and grid position; their numbers
  // in `subBins` map to bin numbers through subBinNumber.
  DenseIndex<SpaceKey> subBins(0);
  std::vector<std::uint32_t> subBinNumber;
  std::vector<std::uint32_t> classBin(classCount);
  for (std::uint32_t cell = 0; cell < cellCount; ++cell) {
    Cell& info = cellInfo[cell];
    info.firstBin = binCount;
    std::uint32_t units = 0;
    for (std::uint32_t k = cellClassStart[cell]; k < cellClassStart[cell + 1]; ++k) {
      units += classes.kind[byCell[k]] == NormalKind::kUnit;
    }
    info.binned = angleTest_ && unitsCanPass && units > kCrowded;
    for (std::uint32_t k = cellClassStart[cell]; k < cellClassStart[cell + 1]; ++k) {
      const std::uint32_t c = byCell[k];
      const NormalKind kind = classes.kind[c];
      std::uint32_t* bin = nullptr;
      switch (kind) {
        case NormalKind::kUnit:
          bin = &info.unitBin;
          break;
        case NormalKind::kZero:
          bin = &info.zeroBin;
          break;
        case NormalKind::kOther:
          bin = &info.otherBin;
          break;
        case NormalKind::kNaN:
          bin = &info.nanBin;
          break;
      }
      if (kind == NormalKind::kUnit && info.binned) {
        const ModelNormal& n = classes.normal[c];
        const std::uint32_t sub =
            subBins.Insert(SpaceKey{cell, {binOfUnit(n.x), binOfUnit(n.y), binOfUnit(n.z)}});
        if (sub == subBinNumber.size()) subBinNumber.push_back(binCount++);
        classBin[c] = subBinNumber[sub];
        continue;
      }
      if (*bin == kNone) *bin = binCount++;
      classBin[c] = *bin;
    }
    info.endBin = binCount;
  }
  std::vector<std::uint32_t>().swap(byCell);
  std::vector<std::uint32_t> binClasses;
  const std::vector<std::uint32_t> binStart = GroupDescending(classBin, binCount, binClasses);
  std::vector<std::uint32_t>().swap(classBin);

  // The walk. What a test needs of a class is copied into one record, laid
  // out bin by bin, so that scanning a bin reads consecutive memory. A bin's
  // classes with members left to join are live[binStart[b] .. liveEnd[b]).
  struct Candidate {
    ModelNormal normal;
    std::int32_t steps[3];  // the place's quantised position
    std::uint32_t next;     // in classes.members: the first member not yet passed
    std::uint32_t end;      // in classes.members: one past the last member
    std::uint32_t newest;   // members[next]
  };
  std::vector<Candidate> live(classCount);
  for (std::size_t k = 0; k < classCount; ++k) {
    const std::uint32_t c = binClasses[k];
    Candidate& candidate = live[k];
    candidate.normal = classes.normal[c];
    const SpaceKey& place = places.KeyOf(classes.place[c]);
    for (int a = 0; a < 3; ++a) candidate.steps[a] = place.k[a];
    candidate.next = classes.start[c];
    candidate.end = classes.start[c + 1];
    candidate.newest = classes.members[candidate.next];
  }
  std::vector<std::uint32_t>().swap(binClasses);
  std::vector<std::uint32_t> liveEnd(binStart.begin() + 1, binStart.end());
  const std::vector<std::uint32_t>& members = classes.members;
  // The corners that join F's group, each as corner << 32 | its class's entry
  // in joinedNormals, so that sorting them sorts by corner and summing reads
  // no polygon.
  std::vector<std::uint64_t> joined;
  std::vector<ModelNormal> joinedNormals;
  std::uint32_t f = 0;
  double fQuantised[3] = {};
  ModelNormal nf;

  auto scan = [&](std::uint32_t bin) {
    Candidate* const first = live.data() + binStart[bin];
    std::uint32_t count = liveEnd[bin] - binStart[bin];
    for (std::uint32_t k = 0; k < count;) {
      Candidate& c = first[k];
      if (c.newest >= f) {  // skip the members at or after F, done for good
        while (c.next < c.end && members[c.next] >= f) ++c.next;
        if (c.next == c.end) {  // nothing of this class is left to join
          c = first[--count];
          continue;
        }
        c.newest = members[c.next];
      }
      ++k;
      if (!(std::fabs(static_cast<double>(c.steps[0]) * kThousandth - fQuantised[0]) <
            tolerance_) ||
          !(std::fabs(static_cast<double>(c.steps[1]) * kThousandth - fQuantised[1]) <
            tolerance_) ||
          !(std::fabs(static_cast<double>(c.steps[2]) * kThousandth - fQuantised[2]) <
            tolerance_)) {
        continue;
      }
      if (angleTest_ && !(SmootherDot(c.normal, nf) > minDot_)) continue;
      const auto entry = static_cast<std::uint64_t>(joinedNormals.size());
      joinedNormals.push_back(c.normal);
      for (std::uint32_t m = c.next; m < c.end; ++m) {
        joined.push_back(std::uint64_t{members[m]} << 32 | entry);
      }
    }
    liveEnd[bin] = binStart[bin] + count;
  };
  auto scanAll = [&](const Cell& cell, bool withNaN) {
    for (std::uint32_t b = cell.firstBin; b < cell.endBin; ++b) {
      if (withNaN || b != cell.nanBin) scan(b);
    }
  };
  // The bins of a crowded cell next to nf's: on each axis nf's own and the
  // neighbour it lies within half a bin of (2e-9 covers the rounding of
  // component / width, below 1e5).
  auto scanNearBins = [&](std::uint32_t cell) {
    std::int32_t from[3], to[3];
    const double components[3] = {nf.x, nf.y, nf.z};
    for (int a = 0; a < 3; ++a) {
      const double u = components[a] / binWidth;
      const double low = std::floor(u);
      const double offset = u - low;
      const auto c = static_cast<std::int32_t>(low);
      from[a] = offset < 0.5 + 2e-9 ? c - 1 : c;
      to[a] = offset > 0.5 - 2e-9 ? c + 1 : c;
    }
    SpaceKey key{cell, {}};
    for (key.k[2] = from[2]; key.k[2] <= to[2]; ++key.k[2]) {
      for (key.k[1] = from[1]; key.k[1] <= to[1]; ++key.k[1]) {
        for (key.k[0] = from[0]; key.k[0] <= to[0]; ++key.k[0]) {
          const std::uint32_t sub = subBins.Find(key);
          if (sub != kNone) scan(subBinNumber[sub]);
        }
      }
    }
  };

  for (std::size_t i = cornerCount; i-- > 0;) {
    if (cornerGroup_[i] != kNone) continue;
    f = static_cast<std::uint32_t>(i);
    nf = normalOf(f);
    const std::uint32_t fPlace = cornerPlace_[i];
    for (int a = 0; a < 3; ++a) {
      fQuantised[a] = static_cast<double>(places.KeyOf(fPlace).k[a]) * kThousandth;
    }
    const NormalKind kind = KindOf(nf);
    joined.clear();
    joinedNormals.clear();
    for (std::uint32_t k = nearStart[fPlace]; k < nearStart[fPlace + 1]; ++k) {
      const Cell& cell = cellInfo[nearCells[k]];
      if (!angleTest_) {
        scanAll(cell, true);
        continue;
      }
      // With the angle test, what may pass against F's normal: against NaN
      // nothing; against zero, any finite normal when 0 > minDot; against a
      // unit normal, zero ones when 0 > minDot, other finite ones, and unit
      // ones when minDot < 1 (two unit normals' float dot product is at most
      // 1); against another finite normal, anything.
      switch (kind) {
        case NormalKind::kNaN:
          break;
        case NormalKind::kZero:
          if (0.0f > minDot_) scanAll(cell, false);
          break;
        case NormalKind::kOther:
          scanAll(cell, false);
          break;
        case NormalKind::kUnit:
          if (cell.zeroBin != kNone && 0.0f > minDot_) scan(cell.zeroBin);
          if (cell.otherBin != kNone) scan(cell.otherBin);
          if (!unitsCanPass) break;
          if (cell.binned) {
            scanNearBins(nearCells[k]);
          } else if (cell.unitBin != kNone) {
            scan(cell.unitBin);
          }
          break;
      }
    }
    // Chain order is newest first: sum the joined corners in that order.
    std::sort(joined.begin(), joined.end(), std::greater<>());
    ModelNormal sum = nf;
    for (std::uint64_t e : joined) {
      const ModelNormal& n = joinedNormals[static_cast<std::uint32_t>(e)];
      sum.x += n.x;
      sum.y += n.y;
      sum.z += n.z;
    }
    NormaliseSmootherVector(sum);
    const auto group = static_cast<std::uint32_t>(groupNormals_.size());
    groupNormals_.push_back(sum);
    cornerGroup_[i] = group;
    for (std::uint64_t e : joined) cornerGroup_[e >> 32] = group;
  }
}

std::unique_ptr<NormalSmoother> CreateSmoother() {
  return std::make_unique<NormalSmoother>();
}

void DestroySmoother(std::unique_ptr<NormalSmoother>& smoother) {
  smoother.reset();
}

}  // namespace krovane
