// The slider drag: every position change runs scBarChange -> ClampColors -> ShowColors. Measures
// one step alone, and one step together with the repaint it causes, also with a colour-vision
// simulation on, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>

#include "window/main_window.h"
#include "window/qt_desktop.h"
#include "window/widgets.h"

namespace {

colvane::TForm1* form = nullptr;

colvane::Slider* DraggedSlider() {
    return form->findChild<colvane::Slider*>(QStringLiteral("bgRs"));
}

void BM_SliderStepSync(benchmark::State& state) {
    colvane::Slider* slider = DraggedSlider();
    int position = 0;
    for (auto _ : state) {
        slider->setValue(position);
        position = (position + 1) & 0xFF;
    }
}
BENCHMARK(BM_SliderStepSync)->Unit(benchmark::kMicrosecond);

void BM_SliderStepWithRepaint(benchmark::State& state) {
    colvane::Slider* slider = DraggedSlider();
    int position = 0;
    for (auto _ : state) {
        slider->setValue(position);
        QApplication::processEvents();  // delivers the update requests: the window repaints
        position = (position + 1) & 0xFF;
    }
}
BENCHMARK(BM_SliderStepWithRepaint)->Unit(benchmark::kMicrosecond);

/// The same with the preview and the contrast panel showing a simulated colour vision.
void BM_SliderStepWithRepaintSimulated(benchmark::State& state) {
    form->findChild<QAction*>(QStringLiteral("VVisionDeutan"))->trigger();
    BM_SliderStepWithRepaint(state);
    form->findChild<QAction*>(QStringLiteral("VVisionNormal"))->trigger();
}
BENCHMARK(BM_SliderStepWithRepaintSimulated)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    colvane::QtDesktop desktop;
    colvane::TForm1 window(desktop);
    window.show();
    QApplication::processEvents();
    form = &window;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
