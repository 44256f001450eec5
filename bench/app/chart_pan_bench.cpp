// Panning the chart in the program's own window: a wheel notch over the chart, or a line of a
// scroll bar (the message its arrow sends), each timed from the input to the last paint it
// caused, with the chart's client area 1920 x 1080 and at the size of a window on a laptop
// (about 970 x 760). Each region, in its own view zoomed in once so that it pans both ways.
// Headless by default; with QT_QPA_PLATFORM=xcb and a DISPLAY it pans a real X window, whose
// pictures go to the X server as a user's do.
#include "bench/app/BenchProgram.h"

#include "app/Resource.h"
#include "app/RightPane.h"
#include "chart/MapView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>

namespace {

CMainFrame* Program(benchmark::State& state) {
  static CMainFrame* frame = nullptr;
  if (!frame) {
    frame = bench_app::StartProgram(state);
    if (frame) frame->SendMessage(WM_COMMAND, ID_VIEW_MAP);
  }
  return frame;
}

// The frame sized so that the chart's client area is w x h.
CMapView& SizeChart(CMainFrame* frame, int w, int h) {
  CMapView& map = frame->GetRightPane()->Map();
  for (int i = 0; i < 3; ++i) {
    CRect rc, win;
    map.GetClientRect(&rc);
    frame->GetWindowRect(&win);
    if (rc.Width() == w && rc.Height() == h) break;
    frame->MoveWindow(0, 0, win.Width() + w - rc.Width(), win.Height() + h - rc.Height());
    AfxTestWait(20);
  }
  return map;
}

const char* ToRegion(CMapView& map, int nRegion) {
  map.SetRegion(nRegion);
  map.ZoomIn();
  map.ZoomIn();
  switch (nRegion) {
    case CMapView::kRegionUK: return "UK";
    case CMapView::kRegionEurope: return "Europe";
    case CMapView::kRegionAustralia: return "Australia";
    default: return "US East";
  }
}

double ThreadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

constexpr int kRegions[] = {CMapView::kRegionUK, CMapView::kRegionEurope, CMapView::kRegionAustralia,
                            CMapView::kRegionUSEast};

// Arguments: the region, 0 for wheel notches or 1 for scroll-arrow lines, the chart's width.
void BM_ProgramChartPanStep(benchmark::State& state) {
  CMainFrame* frame = Program(state);
  if (!frame) return;
  const int width = (int)state.range(2), height = width == 1920 ? 1080 : 760;
  CMapView& map = SizeChart(frame, width, height);
  const char* name = ToRegion(map, (int)state.range(0));
  const bool wheel = state.range(1) == 0;
  CRect rc;
  map.GetClientRect(&rc);
  CPoint middle = rc.CenterPoint();
  map.ClientToScreen(&middle);
  AfxTestMoveTo(map.GetSafeHwnd(), rc.CenterPoint().x, rc.CenterPoint().y);
  map.WaitForStreams();
  AfxTestWait(50);
  int k = 0, over16 = 0;
  double cpu = 0, slowest = 0;
  for (auto _ : state) {
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = ThreadCpuSeconds();
    const bool back = (k++ & 1) != 0;
    if (wheel)
      AfxTestWheel(middle, back ? 120 : -120);
    else
      map.SendMessage((k & 2) ? WM_VSCROLL : WM_HSCROLL, back ? SB_LINEUP : SB_LINEDOWN, 0);
    // The paints the step asked for, to the screen.
    AfxTestWait(0);
    cpu += ThreadCpuSeconds() - c0;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
    slowest = std::max(slowest, ms);
    if (ms > 16) ++over16;
  }
  state.counters["window_cpu_ms"] = benchmark::Counter(cpu * 1e3 / (double)state.iterations());
  // The frames a step missed at 60 Hz, and the worst step.
  state.counters["slowest_ms"] = slowest;
  state.counters["steps_over_16ms"] = over16;
  CString label;
  label.Format("chart %dx%d, %s, %s", rc.Width(), rc.Height(), name, wheel ? "wheel notch" : "scroll-arrow line");
  state.SetLabel(label.GetString());
}
BENCHMARK(BM_ProgramChartPanStep)
    ->ArgsProduct({{std::begin(kRegions), std::end(kRegions)}, {0, 1}, {1920, 970}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
