// SPDX-License-Identifier: MIT
// Whole runs of a 620-photo album of today's route against the fake site, with "Write
// Titles and Tags into Photos" off and on, side by side in each round: the run with it on
// must take at most 1.10 times as long as the run with it off, on the median of the
// rounds' ratios. The fake answers after a latency (50 ms by default), as a service
// does; at none, its 2 KB images arrive faster than any disk takes a photo's facts.
// Run by hand; never by CTest.
#include "client/fakesite.h"
#include "client/sandbox.h"
#include "quietview.h"
#include "run/setdownloader.h"

#include <algorithm>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

constexpr double Target = 1.10;

template <typename T> T median(QList<T> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// One whole run into a fresh sandbox; -1 when it did not save the whole album.
qint64 timedRun(FakeSite &site, int photos, bool embed)
{
    const Sandbox sandbox(site);
    if (!sandbox.isValid())
        return -1;
    const QString albumId = FakeSite::albumId(0, photos);
    QuietView view(FakeSite::albumAddress(albumId));
    RunOptions options;
    options.embedMetadata = embed;
    QElapsedTimer timer;
    timer.start();
    const RunOutcome outcome = SetDownloader(view).getTheSet(options);
    const qint64 elapsed = timer.elapsed();
    return outcome.isWhole() ? elapsed : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times whole runs with the facts written into the photos and without."));
    parser.addHelpOption();
    const QCommandLineOption photosOption(QStringLiteral("photos"),
                                          QStringLiteral("Photos in the album (620)."),
                                          QStringLiteral("N"), QStringLiteral("620"));
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("Rounds, each one run of either (3)."),
                                        QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption latencyOption(
        QStringLiteral("latency"),
        QStringLiteral("Milliseconds the fake site waits before each answer (50)."),
        QStringLiteral("MS"), QStringLiteral("50"));
    parser.addOptions({photosOption, runsOption, latencyOption});
    parser.process(app);
    const int photos = qBound(1, parser.value(photosOption).toInt(), 999);
    const int runs = qMax(1, parser.value(runsOption).toInt());

    QTextStream out(stdout);
    FakeSite site(3600);
    site.setLatencyMs(qMax(0, parser.value(latencyOption).toInt()));
    if (!site.start()) {
        out << "fakesite did not start\n";
        return 2;
    }
    QList<qint64> off;
    QList<qint64> on;
    QList<double> ratios;
    for (int round = 1; round <= runs; ++round) {
        // Alternated, so that neither always runs on a warmer machine.
        const bool embedFirst = round % 2 == 0;
        const qint64 first = timedRun(site, photos, embedFirst);
        const qint64 second = timedRun(site, photos, !embedFirst);
        const qint64 withFacts = embedFirst ? first : second;
        const qint64 without = embedFirst ? second : first;
        if (withFacts < 0 || without < 0) {
            out << "round " << round << ": a run did not save the whole album\n";
            site.stop();
            return 2;
        }
        off.append(without);
        on.append(withFacts);
        ratios.append(double(withFacts) / double(qMax<qint64>(without, 1)));
        out << "round " << round << ": off " << without << " ms, on " << withFacts << " ms\n";
        out.flush();
    }
    site.stop();
    const double ratio = median(ratios);
    out << photos << " photos at " << parser.value(latencyOption) << " ms, median of " << runs
        << ": off " << median(off) << " ms, on " << median(on) << " ms, ratio "
        << QString::number(ratio, 'f', 3) << " (target " << Target << ")\n";
    return ratio <= Target ? 0 : 1;
}
