// SPDX-License-Identifier: MIT
// Whole runs of both routes against the fake site, at no latency and at a latency per
// answer, measured against the floor (the least today's route's answers alone take), next
// to a shell loop of one curl per image over the same album images. Run by hand
// (bench/run-wholerun); never by CTest.
#include "client/fakesite.h"
#include "client/sandbox.h"
#include "quietview.h"
#include "run/setdownloader.h"

#include <algorithm>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QUrl>

namespace {

// No photo is this small; a smaller file is an error leftover.
constexpr qint64 SmallestImage = 5;
constexpr int ProcessTimeoutMs = 20 * 60 * 1000;

struct Measurement
{
    QString what;
    int latencyMs = 0;
    int photos = 0;
    int arrived = 0;
    qint64 elapsedMs = 0;
    QString trouble;
    // Today's route at a latency: the least its answers alone take, in ms (the listing's
    // round trips one after the other, then the images four at a time, one round trip
    // each); 0 when not known.
    qint64 floorMs = 0;

    double msPerPhoto() const { return photos > 0 ? double(elapsedMs) / photos : 0.0; }
};

struct Options
{
    QList<int> latencies{0, 50};
    int albumPhotos = 600;
    int setPhotos = 100;
    int runs = 3;
};

// curl's connections to the image host: one image a round trip on each.
constexpr int ImageConnections = 4;

// The requests of the listing, each waited for before the next is sent: those before the
// first to the image host.
int listingRoundTrips(const QStringList &requests, const QString &imageHost)
{
    int trips = 0;
    for (const QString &request : requests) {
        if (request.contains(imageHost))
            break;
        ++trips;
    }
    return trips;
}

int imagesUnder(const QString &folder)
{
    int count = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (it.nextFileInfo().size() >= SmallestImage)
            ++count;
    }
    return count;
}

QString classicSetId(int photos)
{
    return QStringLiteral("72157600000000") +
           QStringLiteral("%1").arg(photos, 3, 10, QLatin1Char('0'));
}

Measurement engineRun(const QString &what, const QString &address, const QString &setFolder,
                      int photos)
{
    QuietView view(address);
    SetDownloader engine(view);
    QElapsedTimer timer;
    timer.start();
    const RunOutcome outcome = engine.getTheSet();
    Measurement m{what, 0, photos, 0, timer.elapsed(), {}};
    m.arrived = imagesUnder(setFolder + QStringLiteral("/large"));
    if (outcome.ending != RunOutcome::Ending::Finished)
        m.trouble = QStringLiteral("the run did not finish");
    return m;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(lines.join(u'\n').toUtf8() + '\n');
    return file.error() == QFile::NoError;
}

// Runs the program to its end (bounded); the trouble it had, empty when none.
QString runToEnd(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return program + QStringLiteral(" did not start");
    if (!process.waitForFinished(ProcessTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return program + QStringLiteral(" ran out of time");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(process.readAll()).left(400).trimmed();
        return program + QStringLiteral(" exited ") + QString::number(process.exitCode()) +
               (output.isEmpty() ? QString() : QStringLiteral(": ") + output);
    }
    return {};
}

Measurement timedProcess(const QString &what, const QString &program, const QStringList &arguments,
                         const QString &outFolder, int photos)
{
    QDir().mkpath(outFolder);
    QElapsedTimer timer;
    timer.start();
    const QString trouble = runToEnd(program, arguments);
    Measurement m{what, 0, photos, 0, timer.elapsed(), trouble};
    m.arrived = imagesUnder(outFolder);
    return m;
}

// One curl process per image, each with a fresh connection, as a shell user would.
Measurement curlLoop(const QString &urlList, const QString &outFolder, int photos)
{
    const QString script = QStringLiteral("n=0; while IFS= read -r url; do n=$((n+1)); curl -s -o "
                                          "\"$1/$n.jpg\" \"$url\"; done < \"$2\"");
    return timedProcess(QStringLiteral("curl loop"), QStringLiteral("bash"),
                        {QStringLiteral("-c"), script, QStringLiteral("loop"), outFolder, urlList},
                        outFolder, photos);
}

QList<Measurement> measureAt(int latencyMs, const Options &options, QTextStream &log)
{
    FakeSite site(3600);
    site.setLatencyMs(latencyMs);
    if (!site.start()) {
        log << "fakesite did not start\n";
        return {};
    }
    QList<Measurement> rows;
    {
        Sandbox sandbox(site);
        if (!sandbox.isValid()) {
            log << "no sandbox\n";
            site.stop();
            return {};
        }
        const QString albumId = FakeSite::albumId(0, options.albumPhotos);
        const QString setId = classicSetId(options.setPhotos);
        const QString desktop = sandbox.desktop() + u'/';

        log << "latency " << latencyMs << " ms: today's route..." << Qt::endl;
        site.clearRequests();
        rows.append(engineRun(QStringLiteral("today's route"), FakeSite::albumAddress(albumId),
                              desktop + albumId, options.albumPhotos));
        const QString imageHost =
            QUrl(FakeSite::albumImageAddress(albumId, 1, QStringLiteral("b"))).host();
        const int trips = listingRoundTrips(site.requests(), imageHost) +
                          (options.albumPhotos + ImageConnections - 1) / ImageConnections;
        rows.last().floorMs = qint64(trips) * latencyMs;
        log << "latency " << latencyMs << " ms: classic route..." << Qt::endl;
        rows.append(engineRun(QStringLiteral("classic route"), FakeSite::setAddress(setId),
                              desktop + setId, options.setPhotos));

        QStringList urls;
        for (int k = 1; k <= options.albumPhotos; ++k)
            urls.append(FakeSite::albumImageAddress(albumId, k, QStringLiteral("b")));
        const QString work = sandbox.workDir();
        const QString urlList = work + QStringLiteral("/urls.txt");
        writeLines(urlList, urls);

        log << "latency " << latencyMs << " ms: curl loop..." << Qt::endl;
        rows.append(curlLoop(urlList, work + QStringLiteral("/curl-loop"), options.albumPhotos));
    }
    site.stop();
    for (Measurement &m : rows)
        m.latencyMs = latencyMs;
    return rows;
}

template <typename T> T median(QList<T> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// One row of the medians table: a route or the curl loop at a latency over every run.
struct Summary
{
    Measurement typical;
    bool allArrived = true;
};

QList<Summary> summarize(const QList<QList<Measurement>> &runs)
{
    QList<Summary> summaries;
    for (const Measurement &first : runs.first()) {
        QList<qint64> elapsed;
        QList<qint64> floors;
        Summary summary{first, true};
        for (const QList<Measurement> &run : runs) {
            for (const Measurement &m : run) {
                if (m.what != first.what || m.latencyMs != first.latencyMs)
                    continue;
                elapsed.append(m.elapsedMs);
                floors.append(m.floorMs);
                summary.allArrived = summary.allArrived && m.arrived == m.photos;
            }
        }
        summary.typical.elapsedMs = median(elapsed);
        summary.typical.floorMs = median(floors);
        summaries.append(summary);
    }
    return summaries;
}

void printHeader(QTextStream &out)
{
    out << Qt::left << qSetFieldWidth(16) << "route" << qSetFieldWidth(0) << Qt::right
        << "  latency  photos  arrived   total s  ms/photo  floor s  x floor\n";
}

void printRow(const Measurement &m, QTextStream &out)
{
    out << Qt::left << qSetFieldWidth(16) << m.what << qSetFieldWidth(0) << Qt::right
        << qSetFieldWidth(6) << m.latencyMs << qSetFieldWidth(0) << " ms" << qSetFieldWidth(8)
        << m.photos << qSetFieldWidth(9) << m.arrived << qSetFieldWidth(10) << Qt::fixed
        << qSetRealNumberPrecision(2) << double(m.elapsedMs) / 1000.0 << qSetRealNumberPrecision(1)
        << m.msPerPhoto() << qSetFieldWidth(9);
    if (m.floorMs > 0)
        out << qSetRealNumberPrecision(2) << double(m.floorMs) / 1000.0 << qSetFieldWidth(9)
            << double(m.elapsedMs) / double(m.floorMs);
    else
        out << "-" << qSetFieldWidth(9) << "-";
    out << qSetFieldWidth(0) << "\n";
    if (!m.trouble.isEmpty())
        out << "    ! " << m.trouble << "\n";
}

void printRun(const QList<Measurement> &rows, QTextStream &out)
{
    printHeader(out);
    for (const Measurement &m : rows)
        printRow(m, out);
}

void printMedians(const QList<Summary> &summaries, int runs, QTextStream &out)
{
    out << "\nMedians of " << runs << " runs (arrived: of the first run):\n";
    printHeader(out);
    for (const Summary &summary : summaries)
        printRow(summary.typical, out);
}

// The target, on the medians: at 50 ms per answer today's route takes within 1.2 times
// the floor, every photo arrived.
void printVerdicts(const QList<Summary> &summaries, const Options &options, QTextStream &out)
{
    for (const Summary &summary : summaries) {
        const Measurement &m = summary.typical;
        if (m.what != QStringLiteral("today's route") || m.latencyMs != 50)
            continue;
        if (options.albumPhotos != 600) {
            out << "target not checked: it needs 600 photos\n";
            continue;
        }
        const double toFloor = double(m.elapsedMs) / double(qMax<qint64>(1, m.floorMs));
        const bool met = summary.allArrived && toFloor <= 1.2;
        out << "target, today's route within 1.2 times the floor (50 ms): " << Qt::fixed
            << qSetRealNumberPrecision(3) << toFloor << (met ? " - met\n" : " - NOT met\n");
    }
}

Options parseOptions(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times whole runs of both routes against the fake site."));
    parser.addHelpOption();
    const QCommandLineOption latency(QStringLiteral("latency"),
                                     QStringLiteral("Latency per answer in ms (repeatable; "
                                                    "default 0 and 50)."),
                                     QStringLiteral("ms"));
    const QCommandLineOption album(QStringLiteral("album-photos"),
                                   QStringLiteral("Photos in today's album, 1..999 (600)."),
                                   QStringLiteral("n"), QStringLiteral("600"));
    const QCommandLineOption set(QStringLiteral("set-photos"),
                                 QStringLiteral("Photos in the classic set, 1..999 (100)."),
                                 QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption runs(QStringLiteral("runs"),
                                  QStringLiteral("Runs of every measurement, 1..20 (3); the "
                                                 "targets are checked on their medians."),
                                  QStringLiteral("n"), QStringLiteral("3"));
    parser.addOptions({latency, album, set, runs});
    parser.process(app);

    Options options;
    if (parser.isSet(latency)) {
        options.latencies.clear();
        for (const QString &value : parser.values(latency))
            options.latencies.append(qMax(0, value.toInt()));
    }
    options.albumPhotos = qBound(1, parser.value(album).toInt(), 999);
    options.setPhotos = qBound(1, parser.value(set).toInt(), 999);
    options.runs = qBound(1, parser.value(runs).toInt(), 20);
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Options options = parseOptions(app);
    QTextStream out(stdout);
    QTextStream log(stderr);

    QList<QList<Measurement>> runs;
    for (int run = 1; run <= options.runs; ++run) {
        QList<Measurement> rows;
        for (const int latencyMs : options.latencies)
            rows += measureAt(latencyMs, options, log);
        if (rows.isEmpty())
            return 1;
        out << "Run " << run << ":\n";
        printRun(rows, out);
        out << Qt::endl;
        runs.append(rows);
    }
    const QList<Summary> summaries = summarize(runs);
    printMedians(summaries, options.runs, out);
    printVerdicts(summaries, options, out);
    return 0;
}
