// Measures the Scope window's strip chart and the two chart libraries it was
// weighed against, side by side in one run, on the load the window must
// carry: 50 series on four stacked
// tracks (20 analog on track 1, 10 digital step series on each of tracks 2 to
// 4), every buffer full at 10,000 points, one sample on every series every
// 100 ms. A tick appends 50 points, drops the oldest 50 and redraws the
// chart synchronously; the figures are the median and 95th percentile tick
// time, the thread CPU of a tick (what the other programs on a busy machine
// do not inflate) and the process CPU over the run, as a share of one core.
// The whole buffer is in view: the X span is 10,000 samples long.
//
// Qt Charts: one QChart per track in a QChartView, QLineSeries fed with
// replace() (its fast path for bulk changes); a digital step is drawn with
// two points per sample, since its line series has no step style.
// QCustomPlot: one QCPAxisRect per track in one plot, QCPGraph per series
// with the step-left line style, data kept in the graph's own container.
// The window's chart: the scope's own ring buffers and its scrolling strip.
//
// Exits 1 when the window's chart misses the target.
#include "scope_bench_candidates.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

constexpr double kTargetMedianMs = 5.0;
constexpr double kTargetCpuShare = 0.05;

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Figures {
    QString name;
    QString key;
    int ticks = 0;
    double medianMs = 0;
    double p95Ms = 0;
    double maxMs = 0;
    double medianCpuMs = 0;
    double cpuShare = 0;
    double fillMs = 0;
};

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(std::lround(p * double(values.size() - 1))));
    return values[index];
}

// Runs one candidate for the given time on the event loop; the timer and the
// loop are the program's own, as in the window.
Figures measure(bench::Candidate &candidate, int seconds, int tickMs)
{
    Figures figures;
    figures.name = candidate.name();
    figures.key = candidate.key();
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer fill;
    fill.start();
    candidate.fill(start);
    candidate.widget()->resize(1180, 720);
    candidate.widget()->show();
    candidate.redraw();
    figures.fillMs = double(fill.nsecsElapsed()) / 1e6;

    std::vector<double> tickTimes;
    std::vector<double> tickCpu;
    tickTimes.reserve(size_t(seconds * 1000 / tickMs + 10));
    qint64 sampleTime = start;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(tickMs);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        QElapsedTimer t;
        t.start();
        const double cpuStart = threadCpuMs();
        sampleTime += tickMs;
        candidate.append(sampleTime);
        candidate.redraw();
        tickTimes.push_back(double(t.nsecsElapsed()) / 1e6);
        tickCpu.push_back(threadCpuMs() - cpuStart);
    });
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);

    const double cpu0 = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    ticker.start();
    end.start(seconds * 1000);
    loop.exec();
    ticker.stop();
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = processCpuSeconds() - cpu0;
    candidate.widget()->hide();

    figures.ticks = int(tickTimes.size());
    figures.medianMs = percentile(tickTimes, 0.5);
    figures.medianCpuMs = percentile(tickCpu, 0.5);
    figures.p95Ms = percentile(tickTimes, 0.95);
    figures.maxMs = tickTimes.empty() ? 0 : *std::max_element(tickTimes.begin(), tickTimes.end());
    figures.cpuShare = wallSeconds > 0 ? cpu / wallSeconds : 0;
    return figures;
}

int usage()
{
    std::fprintf(stderr, "Usage: scope_bench [--seconds N] [--only NAME]\n"
                         "  --seconds N  run time of each candidate (default 60)\n"
                         "  --only NAME  run one candidate: qtcharts, qcustomplot or window\n");
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int seconds = 60;
    QString only;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--seconds") && i + 1 < args.size()) {
            bool ok = false;
            seconds = args.at(++i).toInt(&ok);
            if (!ok || seconds < 1 || seconds > 600)
                return usage();
        } else if (args.at(i) == QLatin1String("--only") && i + 1 < args.size()) {
            only = args.at(++i);
        } else {
            return usage();
        }
    }

    std::vector<std::unique_ptr<bench::Candidate>> candidates = bench::makeCandidates();
    std::printf("Scope chart load: %d series x %d points, a sample on every series every %d ms, %d s each, "
                "platform %s\n",
                bench::kSeries, bench::kPoints, bench::kTickMs, seconds,
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-30s %6s %10s %8s %8s %12s %7s %8s  %s\n", "candidate", "ticks", "median ms", "p95 ms",
                "max ms", "tick CPU ms", "CPU %", "fill ms", "target");
    std::vector<Figures> results;
    for (auto &candidate : candidates) {
        if (!only.isEmpty() && candidate->key() != only)
            continue;
        const Figures f = measure(*candidate, seconds, bench::kTickMs);
        const bool meets = f.medianMs < kTargetMedianMs && f.cpuShare < kTargetCpuShare;
        std::printf("%-30s %6d %10.2f %8.2f %8.2f %12.2f %7.2f %8.0f  %s\n", qPrintable(f.name), f.ticks,
                    f.medianMs, f.p95Ms, f.maxMs, f.medianCpuMs, 100.0 * f.cpuShare, f.fillMs,
                    meets ? "met" : "missed");
        std::fflush(stdout);
        results.push_back(f);
        candidate.reset();
    }
    std::printf("target: median tick below %.0f ms and CPU below %.0f %% of one core\n", kTargetMedianMs,
                100 * kTargetCpuShare);
    // Side by side: each library's tick CPU against the window's own chart.
    const auto window = std::find_if(results.begin(), results.end(),
                                     [](const Figures &f) { return f.key == QLatin1String("window"); });
    if (window == results.end())
        return 0;
    for (const Figures &f : results)
        if (&f != &*window && window->medianCpuMs > 0)
            std::printf("tick CPU %s / %s: %.1f\n", qPrintable(f.name), qPrintable(window->name),
                        f.medianCpuMs / window->medianCpuMs);
    const bool met = window->medianMs < kTargetMedianMs && window->cpuShare < kTargetCpuShare;
    return met ? 0 : 1;
}
