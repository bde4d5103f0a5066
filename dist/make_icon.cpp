// zodu-icon OUT_DIR: draws the program's desktop icon, one jigsaw piece cut
// from a sunny landscape, as pemberloft-zodu.svg and as PNG files of the usual
// sizes (pemberloft-zodu-N.png). Both come from the same shapes, so the
// scalable icon and the pixel ones agree; the PNGs are antialiased.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr double Canvas = 256; // the icon's own units
const int PixelSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// An edge from a to b: flat (0), a knob out (1) or a socket in (-1); out is
// to the left of the direction of travel.
void AddEdge(QPainterPath& path, QPointF a, QPointF b, int knob) {
  if (knob != 0) {
    const QPointF d = b - a;
    const QPointF out = QPointF(d.y(), -d.x()) * knob;
    auto at = [&](double along, double across) { return a + d * along + out * across; };
    path.lineTo(at(0.38, 0));
    path.cubicTo(at(0.44, 0.08), at(0.26, 0.26), at(0.50, 0.26));
    path.cubicTo(at(0.74, 0.26), at(0.56, 0.08), at(0.62, 0));
  }
  path.lineTo(b);
}

// The piece: knobs at the top and the right, sockets at the left and bottom;
// its body placed so that the knobs, outline and shadow fit the canvas.
QPainterPath Piece() {
  const double left = 14, top = 60, right = left + 176, bottom = top + 176;
  QPainterPath path({left, top});
  AddEdge(path, {left, top}, {right, top}, 1);
  AddEdge(path, {right, top}, {right, bottom}, 1);
  AddEdge(path, {right, bottom}, {left, bottom}, -1);
  AddEdge(path, {left, bottom}, {left, top}, -1);
  path.closeSubpath();
  return path;
}

QPainterPath Hill(double left, double peak, double right, double base) {
  QPainterPath path({0, left});
  path.cubicTo(Canvas * 0.3, peak, Canvas * 0.6, peak, Canvas, right);
  path.lineTo(Canvas, base);
  path.lineTo(0, base);
  path.closeSubpath();
  return path;
}

const QColor SkyTop(56, 118, 214), SkyLow(176, 214, 250), SunCore(255, 248, 190),
    SunRim(255, 196, 48), FarHill(58, 148, 76), NearHill(124, 192, 70), Outline(38, 38, 58),
    Shadow(0, 0, 0, 60);
const QPointF SunAt(128, 118);
constexpr double SunRadius = 34;

void Paint(QPainter& p) {
  const QPainterPath piece = Piece();
  p.setPen(Qt::NoPen);
  p.setBrush(Shadow);
  p.drawPath(piece.translated(6, 8));
  p.save();
  p.setClipPath(piece);
  QLinearGradient sky(0, 0, 0, Canvas);
  sky.setColorAt(0, SkyTop);
  sky.setColorAt(0.7, SkyLow);
  p.fillRect(QRectF(0, 0, Canvas, Canvas), sky);
  QRadialGradient sun(SunAt, SunRadius);
  sun.setColorAt(0, SunCore);
  sun.setColorAt(1, SunRim);
  p.setBrush(sun);
  p.drawEllipse(SunAt, SunRadius, SunRadius);
  p.setBrush(FarHill);
  p.drawPath(Hill(176, 140, 166, Canvas));
  p.setBrush(NearHill);
  p.drawPath(Hill(214, 178, 200, Canvas));
  p.restore();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Outline, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(piece);
}

std::string PathData(const QPainterPath& path) {
  std::ostringstream d;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.type == QPainterPath::MoveToElement) d << "M" << e.x << " " << e.y;
    if (e.type == QPainterPath::LineToElement) d << "L" << e.x << " " << e.y;
    if (e.type == QPainterPath::CurveToElement) d << "C" << e.x << " " << e.y;
    if (e.type == QPainterPath::CurveToDataElement) d << " " << e.x << " " << e.y;
  }
  return d.str() + "Z";
}

// A fill or stroke attribute of the colour, with its opacity when it has one.
std::string ColorAttribute(const char* what, const QColor& c) {
  std::string attribute = std::string(" ") + what + "=\"" + c.name().toStdString() + "\"";
  if (c.alpha() < 255)
    attribute += std::string(" ") + what + "-opacity=\"" + std::to_string(c.alphaF()) + "\"";
  return attribute;
}

std::string Svg() {
  const QPainterPath piece = Piece();
  std::ostringstream s;
  s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 "
       "256\">\n"
    << "  <title>Pemberloft Zodu</title>\n  <defs>\n"
    << "    <clipPath id=\"piece\"><path d=\"" << PathData(piece) << "\"/></clipPath>\n"
    << "    <linearGradient id=\"sky\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"256\" "
       "gradientUnits=\"userSpaceOnUse\">"
    << "<stop offset=\"0\" stop-color=\"" << SkyTop.name().toStdString()
    << "\"/><stop offset=\"0.7\" stop-color=\"" << SkyLow.name().toStdString()
    << "\"/></linearGradient>\n"
    << "    <radialGradient id=\"sun\" cx=\"" << SunAt.x() << "\" cy=\"" << SunAt.y() << "\" r=\""
    << SunRadius << "\" gradientUnits=\"userSpaceOnUse\"><stop offset=\"0\" stop-color=\""
    << SunCore.name().toStdString() << "\"/><stop offset=\"1\" stop-color=\""
    << SunRim.name().toStdString() << "\"/></radialGradient>\n"
    << "  </defs>\n"
    << "  <path d=\"" << PathData(piece.translated(6, 8)) << "\"" << ColorAttribute("fill", Shadow)
    << "/>\n"
    << "  <g clip-path=\"url(#piece)\">\n"
    << "    <rect width=\"256\" height=\"256\" fill=\"url(#sky)\"/>\n"
    << "    <circle cx=\"" << SunAt.x() << "\" cy=\"" << SunAt.y() << "\" r=\"" << SunRadius
    << "\" fill=\"url(#sun)\"/>\n"
    << "    <path d=\"" << PathData(Hill(176, 140, 166, Canvas)) << "\""
    << ColorAttribute("fill", FarHill) << "/>\n"
    << "    <path d=\"" << PathData(Hill(214, 178, 200, Canvas)) << "\""
    << ColorAttribute("fill", NearHill) << "/>\n"
    << "  </g>\n"
    << "  <path d=\"" << PathData(piece) << "\" fill=\"none\"" << ColorAttribute("stroke", Outline)
    << " stroke-width=\"8\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
    << "</svg>\n";
  return s.str();
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zodu-icon OUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::ofstream svg(dir + "/pemberloft-zodu.svg");
  svg << Svg();
  if (!svg.flush()) {
    std::fprintf(stderr, "zodu-icon: cannot write %s/pemberloft-zodu.svg\n", dir.c_str());
    return 1;
  }
  for (int size : PixelSizes) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / Canvas, size / Canvas);
    Paint(p);
    p.end();
    const std::string name = dir + "/pemberloft-zodu-" + std::to_string(size) + ".png";
    if (!image.save(QString::fromStdString(name), "PNG")) {
      std::fprintf(stderr, "zodu-icon: cannot write %s\n", name.c_str());
      return 1;
    }
  }
  return 0;
}
