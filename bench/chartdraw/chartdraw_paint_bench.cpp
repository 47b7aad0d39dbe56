// Paint time of the chart control into a memory DIB for each family (3D ribbons and boxes, flat
// bars and lines) at small sizes, at about 10^3 and at 10^4 points, beside a bare GDI loop that
// draws exactly the same polygons, lines and rectangle fills: one paint of the chart is recorded
// into an enhanced metafile, its drawing calls are turned into a plain list, and the loop replays
// that list with the same pens and brushes, selecting one only when the next call needs another.
// The ratio is the chart's own cost per paint (layout, text, preparation, projection, object
// selection) on top of the pixels it has to draw.
// Timed under Wine in the thread's CPU time: one line per case, each time the best of three.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "chart/chart_control.h"
#include "chart/chart_messages.h"

namespace {

// One drawing call of the recorded paint, with the pen and brush in effect for it.
struct Op {
  enum Kind { kPolygon, kMoveTo, kLineTo, kFill, kOrigin } kind;
  int pen = -1, brush = -1;  // indexes into the object list (-1: the DC's own)
  int first = 0, count = 0;  // kPolygon: points
  RECT rect{};               // kFill; kMoveTo/kLineTo/kOrigin use rect.left, rect.top
};

// The pens and brushes the recording used, made again for the bare loop.
struct ObjectKey {
  int kind;  // 0 pen, 1 brush, 2 stock
  UINT style;
  int width;
  COLORREF colour;
  ULONG_PTR hatch;
  bool operator<(const ObjectKey& o) const {
    return std::tie(kind, style, width, colour, hatch) < std::tie(o.kind, o.style, o.width, o.colour, o.hatch);
  }
};

struct Recording {
  std::vector<Op> ops;
  std::vector<POINT> points;
  std::vector<ObjectKey> objects;
  std::map<ObjectKey, int> index;
  std::map<DWORD, int> table;  // metafile handle slot -> object
  long polygons = 0, lines = 0, texts = 0;  // texts are not replayed: they are the chart's own cost
  int pen = -1, brush = -1;                   // selected while recording
  std::vector<std::pair<int, int>> saved;     // SaveDC states

  void add(Op op) {
    op.pen = pen;
    op.brush = brush;
    ops.push_back(op);
  }

  int objectOf(const ObjectKey& key) {
    auto it = index.find(key);
    if (it != index.end()) return it->second;
    objects.push_back(key);
    return index[key] = static_cast<int>(objects.size()) - 1;
  }
};

int CALLBACK collect(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
  auto* rec = reinterpret_cast<Recording*>(data);
  switch (record->iType) {
    case EMR_CREATEPEN: {
      const auto* p = reinterpret_cast<const EMRCREATEPEN*>(record);
      rec->table[p->ihPen] = rec->objectOf({0, p->lopn.lopnStyle, static_cast<int>(p->lopn.lopnWidth.x),
                                            p->lopn.lopnColor, 0});
      break;
    }
    case EMR_EXTCREATEPEN: {
      const auto* p = reinterpret_cast<const EMREXTCREATEPEN*>(record);
      rec->table[p->ihPen] = rec->objectOf({0, p->elp.elpPenStyle & PS_STYLE_MASK, static_cast<int>(p->elp.elpWidth),
                                            p->elp.elpColor, 0});
      break;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      const auto* b = reinterpret_cast<const EMRCREATEBRUSHINDIRECT*>(record);
      rec->table[b->ihBrush] = rec->objectOf({1, b->lb.lbStyle, 0, b->lb.lbColor, b->lb.lbHatch});
      break;
    }
    case EMR_SELECTOBJECT: {
      const DWORD ih = reinterpret_cast<const EMRSELECTOBJECT*>(record)->ihObject;
      int object = -1;
      if (ih & 0x80000000u) {
        const DWORD stock = ih & 0x7FFFFFFFu;
        if (stock <= NULL_PEN && stock != 9 && stock != 10 && stock != 11)  // brushes and pens only
          object = rec->objectOf({2, stock, 0, 0, 0});
      } else if (rec->table.count(ih)) {
        object = rec->table[ih];
      }
      if (object < 0) break;
      const ObjectKey& key = rec->objects[static_cast<std::size_t>(object)];
      const bool pen = key.kind == 0 || (key.kind == 2 && key.style >= WHITE_PEN);
      (pen ? rec->pen : rec->brush) = object;
      break;
    }
    case EMR_POLYGON16: {
      const auto* p = reinterpret_cast<const EMRPOLYGON16*>(record);
      Op op{Op::kPolygon};
      op.first = static_cast<int>(rec->points.size());
      op.count = static_cast<int>(p->cpts);
      for (DWORD i = 0; i < p->cpts; ++i) rec->points.push_back(POINT{p->apts[i].x, p->apts[i].y});
      rec->add(op);
      ++rec->polygons;
      break;
    }
    case EMR_POLYGON: {
      const auto* p = reinterpret_cast<const EMRPOLYGON*>(record);
      Op op{Op::kPolygon};
      op.first = static_cast<int>(rec->points.size());
      op.count = static_cast<int>(p->cptl);
      for (DWORD i = 0; i < p->cptl; ++i) rec->points.push_back(POINT{p->aptl[i].x, p->aptl[i].y});
      rec->add(op);
      ++rec->polygons;
      break;
    }
    case EMR_MOVETOEX: {
      Op op{Op::kMoveTo};
      const POINTL& p = reinterpret_cast<const EMRMOVETOEX*>(record)->ptl;
      op.rect = RECT{p.x, p.y, 0, 0};
      rec->add(op);
      break;
    }
    case EMR_LINETO: {
      Op op{Op::kLineTo};
      const POINTL& p = reinterpret_cast<const EMRLINETO*>(record)->ptl;
      op.rect = RECT{p.x, p.y, 0, 0};
      rec->add(op);
      ++rec->lines;
      break;
    }
    case EMR_BITBLT: {
      const auto* b = reinterpret_cast<const EMRBITBLT*>(record);
      if (b->dwRop != PATCOPY) break;
      Op op{Op::kFill};
      op.rect = RECT{b->xDest, b->yDest, b->xDest + b->cxDest, b->yDest + b->cyDest};
      rec->add(op);
      break;
    }
    case EMR_SETWINDOWORGEX: {
      Op op{Op::kOrigin};
      const POINTL& p = reinterpret_cast<const EMRSETWINDOWORGEX*>(record)->ptlOrigin;
      op.rect = RECT{p.x, p.y, 0, 0};
      rec->add(op);
      break;
    }
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA:
      ++rec->texts;
      break;
    case EMR_SAVEDC:
      rec->saved.emplace_back(rec->pen, rec->brush);
      break;
    case EMR_RESTOREDC: {
      Op op{Op::kOrigin};  // the chart's saved states all have the origin at (0, 0)
      rec->add(op);
      const int back = -reinterpret_cast<const EMRRESTOREDC*>(record)->iRelative;
      for (int i = 0; i < back && !rec->saved.empty(); ++i) {
        std::tie(rec->pen, rec->brush) = rec->saved.back();
        rec->saved.pop_back();
      }
      break;
    }
    default:
      break;
  }
  return 1;
}

// The bare loop: the recorded calls with the same objects, each selected only when the next
// call needs another one than the one selected.
class BareLoop {
 public:
  explicit BareLoop(const Recording& rec) : rec_(rec) {
    for (const ObjectKey& k : rec.objects) {
      HGDIOBJ made;
      if (k.kind == 2) {
        made = GetStockObject(static_cast<int>(k.style));
      } else if (k.kind == 0) {
        made = CreatePen(static_cast<int>(k.style), k.width, k.colour);
      } else {
        LOGBRUSH lb{k.style, k.colour, k.hatch};
        made = CreateBrushIndirect(&lb);
      }
      handles_.push_back(made);
    }
  }
  ~BareLoop() {
    for (std::size_t i = 0; i < handles_.size(); ++i)
      if (rec_.objects[i].kind != 2) DeleteObject(handles_[i]);
  }
  void Run(HDC dc) const {
    SetPolyFillMode(dc, WINDING);
    HGDIOBJ pen = nullptr, brush = nullptr;
    const HGDIOBJ ownPen = GetStockObject(BLACK_PEN), ownBrush = GetStockObject(WHITE_BRUSH);
    auto use = [&](int object, HGDIOBJ own, HGDIOBJ& current) {
      HGDIOBJ h = object < 0 ? own : handles_[static_cast<std::size_t>(object)];
      if (h != current) SelectObject(dc, current = h);
    };
    for (const Op& op : rec_.ops) {
      switch (op.kind) {
        case Op::kPolygon:
          use(op.pen, ownPen, pen);
          use(op.brush, ownBrush, brush);
          Polygon(dc, rec_.points.data() + op.first, op.count);
          break;
        case Op::kMoveTo:
          MoveToEx(dc, op.rect.left, op.rect.top, nullptr);
          break;
        case Op::kLineTo:
          use(op.pen, ownPen, pen);
          LineTo(dc, op.rect.left, op.rect.top);
          break;
        case Op::kFill:
          use(op.brush, ownBrush, brush);
          PatBlt(dc, op.rect.left, op.rect.top, op.rect.right - op.rect.left, op.rect.bottom - op.rect.top, PATCOPY);
          break;
        case Op::kOrigin:
          SetWindowOrgEx(dc, op.rect.left, op.rect.top, nullptr);
          break;
      }
    }
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SelectObject(dc, ownPen);
    SelectObject(dc, ownBrush);
    GdiFlush();
  }

 private:
  const Recording& rec_;
  std::vector<HGDIOBJ> handles_;
};

struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  std::uint32_t* bits = nullptr;
  long pixels = 0;
  Canvas(int w, int h) : pixels(static_cast<long>(w) * h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    old = SelectObject(dc, bitmap);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

struct Family {
  const char* name;
  int type;
  bool stacked;
};

struct Size {
  const char* name;
  int rows, series, width, height;
};

HWND makeChart(const Family& f, const Size& s) {
  HWND chart = CreateWindowA(kChartClassName, "", WS_POPUP, 0, 0, s.width, s.height, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  ChartDescription d{};
  d.seriesCount = s.series;
  d.chartType = f.type;
  d.valueType = CVT_INT;
  d.xAxis.count = s.rows;
  d.xAxis.step.i = 1;
  d.xAxis.labelMode = CLM_NUMBERS;
  d.yAxis.count = 5;
  d.yAxis.step.i = f.stacked ? 20 * s.series : 20;
  d.yAxis.labelMode = CLM_NUMBERS;
  d.zAxis.labelMode = CLM_NUMBERS;
  d.zAxis.step.i = 1;
  SendMessageA(chart, CWM_CHART_CREATE, 0, reinterpret_cast<LPARAM>(&d));
  SendMessageA(chart, WM_SETREDRAW, 0, 0);
  std::vector<std::int32_t> values(static_cast<std::size_t>(s.series));
  for (int i = 0; i < s.rows; ++i) {
    for (int k = 0; k < s.series; ++k) values[static_cast<std::size_t>(k)] = 1 + (i * 7 + k * 13) % 100;
    std::int32_t x = i;
    ChartRow row{&x, values.data(), nullptr, 0};
    SendMessageA(chart, CWM_CHART_ADDROW, 0, reinterpret_cast<LPARAM>(&row));
  }
  SendMessageA(chart, WM_SETREDRAW, 1, 0);
  char title[] = "Traffic";
  SendMessageA(chart, CWM_CHART_SETTITLE, 0, reinterpret_cast<LPARAM>(title));
  return chart;
}

// CPU time of this thread in seconds (the machine may be shared: wall time would count the
// waits for a core). It advances in steps of about 10 ms, so each measurement runs long.
double threadSeconds() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& f) {
    return (static_cast<double>(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) * 1e-7;
  };
  return seconds(kernel) + seconds(user);
}

// CPU time per call, calling until at least `span` seconds have gone by.
template <typename F>
double perCall(double span, F call) {
  const double start = threadSeconds();
  long calls = 0;
  double used = 0;
  do {
    call();
    ++calls;
    used = threadSeconds() - start;
  } while (used < span);
  GdiFlush();
  return (threadSeconds() - start) / calls;
}

}  // namespace

int main() {
  RegisterChartClass(GetModuleHandleA(nullptr), 0);
  const Family families[] = {{"ribbons3d", 1, false}, {"boxes3d", 5, false}, {"flatbars", 25, true}, {"flatlines", 29, false}};
  const Size sizes[] = {
      {"small", 10, 1, 1000, 600},    {"small", 10, 4, 1000, 600},   {"small", 50, 4, 1000, 600},
      {"10^3", 250, 4, 2000, 800},    {"10^4", 500, 20, 4000, 1400},
  };
  std::printf("%-10s %-6s %5s %6s %7s %9s %7s %6s %10s %10s %7s %7s\n", "family", "size", "rows", "series", "points",
              "polygons", "lines", "texts", "chart ms", "bare ms", "ratio", "same %");
  for (const Family& f : families) {
    for (const Size& s : sizes) {
      HWND chart = makeChart(f, s);
      Canvas canvas(s.width, s.height);
      // The recording: one paint into a metafile that refers to the canvas.
      HDC meta = CreateEnhMetaFileA(canvas.dc, nullptr, nullptr, nullptr);
      SendMessageA(chart, CWM_CHART_DRAW, reinterpret_cast<WPARAM>(meta), 0);
      HENHMETAFILE emf = CloseEnhMetaFile(meta);
      Recording rec;
      EnumEnhMetaFile(nullptr, emf, collect, &rec, nullptr);
      DeleteEnhMetaFile(emf);
      BareLoop bare(rec);

      const long points = static_cast<long>(s.rows) * s.series;
      double chartTime = 1e30, bareTime = 1e30;
      for (int round = 0; round < 3; ++round) {  // interleaved, the best of each
        chartTime = std::min(chartTime, perCall(0.25, [&] {
                               SendMessageA(chart, CWM_CHART_DRAW, reinterpret_cast<WPARAM>(canvas.dc), 0);
                             }));
        bareTime = std::min(bareTime, perCall(0.25, [&] { bare.Run(canvas.dc); }));
      }
      // How much of the picture the replay reproduces (the rest is text, which it leaves out).
      Canvas replay(s.width, s.height);
      SendMessageA(chart, CWM_CHART_DRAW, reinterpret_cast<WPARAM>(canvas.dc), 0);
      bare.Run(replay.dc);
      long same = 0;
      for (long i = 0; i < canvas.pixels; ++i) same += canvas.bits[i] == replay.bits[i];
      std::printf("%-10s %-6s %5d %6d %7ld %9ld %7ld %6ld %10.3f %10.3f %7.2f %7.2f\n", f.name, s.name, s.rows,
                  s.series, points, rec.polygons, rec.lines, rec.texts, chartTime * 1000, bareTime * 1000,
                  bareTime > 0 ? chartTime / bareTime : 0.0, 100.0 * same / canvas.pixels);
      std::fflush(stdout);
      DestroyWindow(chart);
    }
  }
  ReleaseChartClass();
  return 0;
}
