// Draws the program's pictures into resources/: the icon (32 x 32 and 16 x 16 in the 16 colours
// of the classic VGA palette, smoothed 48, 64 and 128 pixel ones and an SVG for the desktop's icon
// theme), the toolbar strip (six 16 x 15 images) and the 520 x 317 splash picture, in the same
// 16 colours. Run it through the krovane_pictures target; the output is committed.
#include <QtCore/QFile>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The sixteen colours (plus a transparent entry for the icon and the toolbar).
const QRgb kBlack = qRgb(0, 0, 0), kMaroon = qRgb(128, 0, 0), kGreen = qRgb(0, 128, 0),
           kOlive = qRgb(128, 128, 0), kNavy = qRgb(0, 0, 128), kPurple = qRgb(128, 0, 128),
           kTeal = qRgb(0, 128, 128), kSilver = qRgb(192, 192, 192), kGrey = qRgb(128, 128, 128),
           kRed = qRgb(255, 0, 0), kLime = qRgb(0, 255, 0), kYellow = qRgb(255, 255, 0),
           kBlue = qRgb(0, 0, 255), kFuchsia = qRgb(255, 0, 255), kAqua = qRgb(0, 255, 255),
           kWhite = qRgb(255, 255, 255);

QList<QRgb> Palette(bool transparent) {
  QList<QRgb> p = {kBlack, kMaroon, kGreen, kOlive,  kNavy, kPurple,  kTeal, kSilver,
                   kGrey,  kRed,    kLime,  kYellow, kBlue, kFuchsia, kAqua, kWhite};
  if (transparent) p.push_back(qRgba(0, 0, 0, 0));
  return p;
}

// Maps every pixel to the nearest palette colour (fully transparent pixels to the transparent
// entry), without dithering, so the pictures keep clean edges.
QImage ToPalette(const QImage& source, bool transparent) {
  const QList<QRgb> palette = Palette(transparent);
  QImage out(source.size(), QImage::Format_Indexed8);
  out.setColorTable(palette);
  const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb c = argb.pixel(x, y);
      int best = 0;
      if (transparent && qAlpha(c) < 128) {
        best = 16;
      } else {
        int bestDistance = 1 << 30;
        for (int i = 0; i < 16; ++i) {
          const int dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                    db = qBlue(c) - qBlue(palette[i]);
          const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
          if (d < bestDistance) bestDistance = d, best = i;
        }
      }
      out.setPixel(x, y, static_cast<uint>(best));
    }
  }
  return out;
}

QImage Blank(int w, int h, QRgb fill) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(fill);
  return image;
}

// The program's mark, a cube seen from above, as filled outlined polygons on a 32 x 32 grid.
// Both the PNG icons and the scalable SVG are drawn from this one table.
struct IconFace {
  std::vector<QPointF> corners;
  QRgb fill;
  bool outlined;
  bool smallSizes;  // drawn below 32 pixels too
};

const std::vector<IconFace>& IconFaces() {
  static const std::vector<IconFace> faces = {
      {{{16, 2}, {30, 9}, {16, 16}, {2, 9}}, kAqua, true, true},          // top
      {{{2, 9}, {16, 16}, {16, 30}, {2, 23}}, kBlue, true, true},         // left
      {{{16, 16}, {30, 9}, {30, 23}, {16, 30}}, kNavy, true, true},       // right
      {{{16, 5}, {21, 7.5}, {16, 10}, {11, 7.5}}, kWhite, false, false},  // highlight on top
  };
  return faces;
}

constexpr double kIconOutline = 1.5;  // grid units, at 32 pixels and above

// The 16 and 32 pixel icons keep the crisp, unsmoothed look of the 16-colour originals; the
// larger ones are smoothed, with the outline growing with the size as in the SVG.
QImage DrawIcon(int size) {
  QImage image = Blank(size, size, qRgba(0, 0, 0, 0));
  QPainter p(&image);
  const bool smooth = size > 32;
  p.setRenderHint(QPainter::Antialiasing, smooth);
  const double s = size / 32.0;
  QPen outline(QColor(kBlack), size >= 32 ? kIconOutline * (smooth ? s : 1.0) : 1.0);
  if (smooth) outline.setJoinStyle(Qt::RoundJoin);
  for (const IconFace& face : IconFaces()) {
    if (!face.smallSizes && size < 32) continue;
    QPolygonF polygon;
    for (const QPointF& c : face.corners) polygon << c * s;
    p.setPen(face.outlined ? outline : QPen(Qt::NoPen));
    p.setBrush(QColor(face.fill));
    p.drawPolygon(polygon);
  }
  return image;
}

// The same mark as an SVG on the 32-unit grid.
QByteArray IconSvg() {
  QByteArray svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" "
      "viewBox=\"0 0 32 32\">\n";
  for (const IconFace& face : IconFaces()) {
    svg += "  <polygon points=\"";
    for (std::size_t i = 0; i < face.corners.size(); ++i) {
      if (i > 0) svg += ' ';
      svg +=
          QByteArray::number(face.corners[i].x()) + ',' + QByteArray::number(face.corners[i].y());
    }
    svg += "\" fill=\"" + QColor(face.fill).name().toLatin1() + '"';
    if (face.outlined)
      svg += " stroke=\"#000000\" stroke-width=\"" + QByteArray::number(kIconOutline) +
             "\" stroke-linejoin=\"round\"";
    svg += "/>\n";
  }
  svg += "</svg>\n";
  return svg;
}

// The six toolbar images, 16 x 15 each, left to right.
QImage DrawToolbar() {
  QImage image = Blank(96, 15, qRgba(0, 0, 0, 0));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QPen outline(QColor(kBlack), 1);

  // 1. Play arrow.
  p.setPen(outline);
  p.setBrush(QColor(kGreen));
  p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(12, 7), QPoint(4, 12)}));

  // 2. Open folder.
  p.translate(16, 0);
  p.setPen(QPen(QColor(kOlive), 1));
  p.setBrush(QColor(kYellow));
  p.drawPolygon(QPolygon(
      {QPoint(1, 3), QPoint(5, 3), QPoint(6, 4), QPoint(12, 4), QPoint(12, 12), QPoint(1, 12)}));
  p.setPen(outline);
  p.setBrush(QColor(kOlive));
  p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(12, 12), QPoint(1, 12)}));
  p.setPen(QPen(QColor(kYellow), 1));
  p.drawLine(4, 8, 13, 8);

  // 3. A window.
  p.translate(16, 0);
  p.setPen(outline);
  p.setBrush(QColor(kWhite));
  p.drawRect(1, 2, 13, 10);
  p.fillRect(2, 3, 12, 3, QColor(kNavy));
  p.fillRect(11, 4, 2, 1, QColor(kWhite));
  p.fillRect(3, 8, 6, 1, QColor(kSilver));
  p.fillRect(3, 10, 9, 1, QColor(kSilver));

  // 4. Question mark.
  p.translate(16, 0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(kNavy));
  p.drawRect(5, 2, 6, 2);   // top bar
  p.drawRect(4, 3, 2, 3);   // left of the hook
  p.drawRect(10, 3, 2, 4);  // right of the hook
  p.drawRect(8, 6, 3, 2);   // turn
  p.drawRect(7, 7, 2, 3);   // stem
  p.drawRect(7, 11, 2, 2);  // dot

  // 5. A mirror on its stand, with a reflected spot.
  p.translate(16, 0);
  p.setPen(outline);
  p.setBrush(QColor(kOlive));
  p.drawEllipse(3, 0, 10, 11);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(kAqua));
  p.drawPolygon(QPolygon({QPoint(6, 2), QPoint(10, 2), QPoint(11, 3), QPoint(11, 8), QPoint(10, 9),
                          QPoint(6, 9), QPoint(5, 8), QPoint(5, 3)}));
  p.fillRect(6, 3, 2, 1, QColor(kWhite));  // the reflected spot
  p.fillRect(6, 4, 1, 1, QColor(kWhite));
  p.fillRect(9, 7, 1, 1, QColor(kTeal));
  p.fillRect(7, 11, 2, 2, QColor(kOlive));
  p.fillRect(4, 13, 8, 1, QColor(kBlack));

  // 6. A movie camera: two reels on a body with a lens.
  p.translate(16, 0);
  p.setPen(outline);
  p.setBrush(QColor(kGrey));
  p.drawEllipse(1, 1, 5, 5);
  p.drawEllipse(6, 0, 6, 6);
  p.setBrush(QColor(kBlack));
  p.drawRect(1, 7, 10, 6);
  p.drawPolygon(QPolygon({QPoint(11, 9), QPoint(15, 7), QPoint(15, 13), QPoint(11, 11)}));
  p.fillRect(3, 9, 2, 2, QColor(kRed));
  return image;
}

// The centre line of the (2, 3) torus knot of the sample object, in the picture's frame.
struct KnotPoint {
  QPointF at;
  double depth;
  int band;
};

std::vector<KnotPoint> KnotPoints(QPointF centre, double scale, int count) {
  std::vector<KnotPoint> points;
  const double tilt = 0.55;  // turn the knot towards the viewer so its crossings show
  for (int i = 0; i <= count; ++i) {
    const double t = 2 * M_PI * i / count;
    const double r = 0.6 + 0.3 * std::cos(3 * t);
    const double x = r * std::cos(2 * t), y = r * std::sin(2 * t), z = 0.3 * std::sin(3 * t);
    const double y2 = y * std::cos(tilt) - z * std::sin(tilt);
    const double z2 = y * std::sin(tilt) + z * std::cos(tilt);
    points.push_back({centre + QPointF(x * scale, -y2 * scale), z2, (i * 12 / count) % 3});
  }
  return points;
}

// The sample knot as a tube of short segments, drawn back to front.
void DrawKnot(QPainter& p, QPointF centre, double scale, double width) {
  const std::vector<KnotPoint> points = KnotPoints(centre, scale, 480);
  std::vector<int> order(points.size() - 1);
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return points[a].depth < points[b].depth; });
  const QRgb fill[3] = {kRed, kYellow, kBlue};
  const QRgb shade[3] = {kMaroon, kOlive, kNavy};
  for (int i : order) {
    const QLineF segment(points[i].at, points[i + 1].at);
    p.setPen(QPen(QColor(kBlack), width + 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(segment);
    p.setPen(QPen(QColor(shade[points[i].band]), width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(segment);
    p.setPen(QPen(QColor(fill[points[i].band]), width * 0.45, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(segment.translated(-width * 0.15, -width * 0.15));
  }
}

// A raised (or, with sunken, a pressed-in) bevel of the given thickness.
void Bevel(QPainter& p, const QRect& r, int thickness, bool sunken) {
  const QColor light(kWhite), dark(kGrey);
  for (int i = 0; i < thickness; ++i) {
    const QRect q = r.adjusted(i, i, -i, -i);
    p.setPen(sunken ? dark : light);
    p.drawLine(q.topLeft(), q.topRight());
    p.drawLine(q.topLeft(), q.bottomLeft());
    p.setPen(sunken ? light : dark);
    p.drawLine(q.bottomLeft(), q.bottomRight());
    p.drawLine(q.topRight(), q.bottomRight());
  }
}

QImage DrawSplash() {
  QImage image = Blank(520, 317, kSilver);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(kBlack));
  p.drawRect(0, 0, 519, 316);
  Bevel(p, QRect(1, 1, 518, 315), 2, false);

  // The raised frame with the knot and the name.
  const QRect frame(24, 22, 472, 150);
  Bevel(p, frame, 3, false);
  Bevel(p, frame.adjusted(8, 8, -8, -8), 2, true);
  p.setRenderHint(QPainter::Antialiasing, true);
  DrawKnot(p, QPointF(108, 97), 68, 9);

  QFont name("DejaVu Serif", 10, QFont::Bold);
  name.setPixelSize(66);
  p.setFont(name);
  const QRect nameBox(186, 40, 296, 112);
  p.setPen(QColor(kWhite));
  p.drawText(nameBox.translated(-2, -2), Qt::AlignCenter, "Krovane");
  p.setPen(QColor(kGrey));
  p.drawText(nameBox.translated(2, 2), Qt::AlignCenter, "Krovane");
  p.setPen(QColor(kNavy));
  p.drawText(nameBox, Qt::AlignCenter, "Krovane");

  QFont line("DejaVu Sans", 10);
  line.setPixelSize(17);
  p.setFont(line);
  p.setPen(QColor(kBlack));
  p.drawText(QRect(10, 186, 500, 26), Qt::AlignCenter,
             "an OpenGL object viewer for LightWave 3D objects");
  QFont version("DejaVu Sans", 10, QFont::Bold);
  version.setPixelSize(15);
  p.setFont(version);
  p.drawText(QRect(10, 216, 500, 22), Qt::AlignCenter, "Version 1.0");

  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(kGrey));
  p.drawLine(40, 252, 479, 252);
  p.setPen(QColor(kWhite));
  p.drawLine(40, 253, 479, 253);

  QFont notice("DejaVu Sans", 10);
  notice.setPixelSize(12);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setFont(notice);
  p.setPen(QColor(kBlack));
  p.drawText(QRect(10, 262, 500, 20), Qt::AlignCenter,
             QString::fromUtf8("Copyright \u00a9 2026 the Krovane developers"));
  p.drawText(QRect(10, 280, 500, 20), Qt::AlignCenter,
             "Free software: use, copy and change it as you like.");
  return image;
}

bool SaveText(const QByteArray& text, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush()) {
    std::fprintf(stderr, "draw_pictures: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

bool Save(const QImage& image, const QString& path) {
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "draw_pictures: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: draw_pictures RESOURCE_DIR\n", stderr);
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[1]) + "/";
  const bool ok =
      Save(ToPalette(DrawIcon(32), true), dir + "krovane-32.png") &&
      Save(ToPalette(DrawIcon(16), true), dir + "krovane-16.png") &&
      Save(DrawIcon(48), dir + "krovane-48.png") && Save(DrawIcon(64), dir + "krovane-64.png") &&
      Save(DrawIcon(128), dir + "krovane-128.png") && SaveText(IconSvg(), dir + "krovane.svg") &&
      Save(ToPalette(DrawToolbar(), true), dir + "toolbar.png") &&
      Save(ToPalette(DrawSplash(), false), dir + "splash.png");
  return ok ? 0 : 1;
}
