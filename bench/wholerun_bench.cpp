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
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QUrl>

namespace {

// No photo is this small; a smaller file is an error leftover.
constexpr qint64 SmallestImage = 5;
// Twenty minutes in ms; runToEnd kills a process that runs past it, so a stalled curl loop ends
// the measurement instead of hanging the bench.
constexpr int ProcessTimeoutMs = 20 * 60 * 1000;

// One row of a run table; what together with latencyMs is the key summarize uses to match a row
// across runs, and trouble stays empty when the route or process had none.
struct Measurement
{
    QString what;
    // Left at 0 by engineRun and timedProcess; measureAt sets it on every row once all three have
    // run.
    int latencyMs = 0;
    int photos = 0;
    // Files of at least SmallestImage bytes found under the output folder, so an error leftover
    // counts as not arrived.
    int arrived = 0;
    qint64 elapsedMs = 0;
    QString trouble;
    // Today's route at a latency: the least its answers alone take, in ms (the listing's
    // round trips one after the other, then the images four at a time, one round trip
    // each); 0 when not known.
    qint64 floorMs = 0;

    // For example 30000 ms over 600 photos gives 50.0; with no photos it gives 0 rather than
    // dividing by zero.
    double msPerPhoto() const { return photos > 0 ? double(elapsedMs) / photos : 0.0; }
};

// Defaults match parseOptions's own; latencies is replaced only when --latency is given.
struct Options
{
    QList<int> latencies{0, 50};
    int albumPhotos = 600;
    int setPhotos = 100;
    // Items of the album run with the largest size off and on; 0 leaves it out.
    int largestPhotos = 620;
    int runs = 3;
};

// curl's connections to the image host: one image a round trip on each.
constexpr int ImageConnections = 4;

// The requests of the listing, each waited for before the next is sent: those before the
// first to the image host.
int listingRoundTrips(const QStringList &requests, const QString &imageHost)
{
    // Counts requests up to the first whose text contains the image host: requests [list, list,
    // image, list] give 2; with no image request every request counts.
    int trips = 0;
    for (const QString &request : requests) {
        if (request.contains(imageHost))
            break;
        ++trips;
    }
    return trips;
}

// Walks every subfolder, counting files of at least SmallestImage bytes.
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

// The photo count becomes the id's last three digits, zero-padded: 100 gives 72157600000000100 and
// 7 gives ...007; parseOptions's 1..999 bound keeps it to three digits.
QString classicSetId(int photos)
{
    return QStringLiteral("72157600000000") +
           QStringLiteral("%1").arg(photos, 3, 10, QLatin1Char('0'));
}

// Times one getTheSet through a QuietView, which never cancels; only the large folder is counted,
// so images saved in other sizes do not add to arrived.
Measurement engineRun(const QString &what, const QString &address, const QString &setFolder,
                      int photos)
{
    QuietView view(address);
    SetDownloader engine(view);
    QElapsedTimer timer;
    timer.start();
    const RunOutcome outcome = engine.getTheSet();
    // Aggregate order is what, latencyMs, photos, arrived, elapsedMs, trouble; floorMs keeps its
    // default 0, and arrived is filled after the timer is read so counting files is not timed.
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
    // A final newline follows the last line, since bash's read returns false on an unterminated
    // last line and the loop would skip that URL.
    file.write(lines.join(u'\n').toUtf8() + '\n');
    return file.error() == QFile::NoError;
}

// Runs the program to its end (bounded); the trouble it had, empty when none.
QString runToEnd(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Merged channels let readAll below return stderr as well as stdout when the program fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return program + QStringLiteral(" did not start");
    // On a timeout the process is killed and waited for, so it is reaped before its QProcess goes
    // out of scope.
    if (!process.waitForFinished(ProcessTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return program + QStringLiteral(" ran out of time");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // Only the first 400 characters of the output are kept, so a noisy failure stays one
        // readable line.
        const QString output = QString::fromLocal8Bit(process.readAll()).left(400).trimmed();
        return program + QStringLiteral(" exited ") + QString::number(process.exitCode()) +
               (output.isEmpty() ? QString() : QStringLiteral(": ") + output);
    }
    return {};
}

Measurement timedProcess(const QString &what, const QString &program, const QStringList &arguments,
                         const QString &outFolder, int photos)
{
    // The folder is made first because the curl loop writes straight into it; the timer then
    // covers process start-up too.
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
    // Under bash -c, "loop" becomes $0, the output folder $1 and the URL list $2; images are saved
    // as 1.jpg, 2.jpg... in list order.
    const QString script = QStringLiteral("n=0; while IFS= read -r url; do n=$((n+1)); curl -s -o "
                                          "\"$1/$n.jpg\" \"$url\"; done < \"$2\"");
    return timedProcess(QStringLiteral("curl loop"), QStringLiteral("bash"),
                        {QStringLiteral("-c"), script, QStringLiteral("loop"), outFolder, urlList},
                        outFolder, photos);
}

// Each latency gets its own fake site; the sandbox lives in an inner block so it is destroyed
// before site.stop(). An early failure returns no rows.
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
        // Clearing here leaves in site.requests() only today's route's requests when the floor is
        // worked out below.
        site.clearRequests();
        rows.append(engineRun(QStringLiteral("today's route"), FakeSite::albumAddress(albumId),
                              desktop + albumId, options.albumPhotos));
        const QString imageHost =
            QUrl(FakeSite::albumImageAddress(albumId, 1, QStringLiteral("b"))).host();
        // The floor is the listing's round trips plus the images taken four at a time, rounded up:
        // say 3 listing trips and 600 photos give 3 + 150 = 153 trips, 7650 ms at 50 ms. It must
        // be read before the classic route adds its requests.
        const int trips = listingRoundTrips(site.requests(), imageHost) +
                          (options.albumPhotos + ImageConnections - 1) / ImageConnections;
        rows.last().floorMs = qint64(trips) * latencyMs;
        log << "latency " << latencyMs << " ms: classic route..." << Qt::endl;
        rows.append(engineRun(QStringLiteral("classic route"), FakeSite::setAddress(setId),
                              desktop + setId, options.setPhotos));

        // The album's image addresses at size b, one per line in a file in the sandbox's work
        // folder, for the curl loop.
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

// Sorts a copy and takes the upper middle: [1, 2, 3, 4] gives 3, [5, 1, 9] gives 5.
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

// The first run's rows fix which rows exist; each collects the runs' rows of the same what and
// latency. typical keeps the first run's photos, arrived and trouble, with median elapsed and
// floor times, while allArrived needs arrived == photos in every run.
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
    // A field width set with qSetFieldWidth holds for every later item until changed, so each
    // column's width is set just before its value and reset to 0 around fixed text.
    out << Qt::left << qSetFieldWidth(16) << "route" << qSetFieldWidth(0) << Qt::right
        << "  latency  photos  arrived   total s  ms/photo  floor s  x floor\n";
}

void printRow(const Measurement &m, QTextStream &out)
{
    // Seconds are printed to two decimals and ms per photo to one, both ten wide; the floor
    // columns show dashes for rows without a floor, that is the classic route and the curl loop.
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
    // Arrived in this table is the first run's count, since summarize keeps that row as typical.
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

// One run of today's album at no latency with the largest size off or on.
struct SizesMeasurement
{
    bool largest = false;
    int items = 0;
    RunOutcome outcome;
    qint64 elapsedMs = 0;
    qint64 bytes = 0;
    int requests = 0;
    int listingCalls = 0;

    qsizetype arrived() const
    {
        // Every saved item counts once, whichever of the three sizes it was saved in.
        return outcome.savedLarge + outcome.savedMedium + outcome.savedOriginal;
    }
    double megabytesPerSecond() const
    {
        // Bytes per second in millions: 62,000,000 bytes in 2000 ms give 31.0 MB/s; no elapsed
        // time gives 0.
        return elapsedMs > 0 ? double(bytes) / 1e6 / (double(elapsedMs) / 1000.0) : 0.0;
    }
};

// The bytes of the items in the set folder's own folders (large, original...), not of
// the run's reports beside them.
qint64 itemBytesUnder(const QString &setFolder)
{
    // Files whose own folder is the set folder itself are skipped by comparing absolute paths, so
    // only files in its subfolders are summed.
    qint64 bytes = 0;
    QDirIterator it(setFolder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file = it.nextFileInfo();
        if (file.absolutePath() != QDir(setFolder).absolutePath())
            bytes += file.size();
    }
    return bytes;
}

SizesMeasurement sizesRun(FakeSite &site, const QString &albumId, int items, bool largest,
                          const QString &parentFolder)
{
    // Each side saves under its own parent folder, /on or /off, so the second run in a pair starts
    // with no files from the first.
    QDir().mkpath(parentFolder);
    site.clearRequests();
    QuietView view(FakeSite::albumAddress(albumId));
    SetDownloader engine(view);
    QElapsedTimer timer;
    timer.start();
    SizesMeasurement m;
    m.outcome = engine.getTheSet(RunOptions{parentFolder, largest});
    m.elapsedMs = timer.elapsed();
    m.largest = largest;
    m.items = items;
    m.bytes = itemBytesUnder(parentFolder + u'/' + albumId);
    // requests counts the page requests alone; listingCalls is how many of them came before the
    // first to the image host.
    const QStringList requests = site.pageRequests();
    m.requests = int(requests.size());
    m.listingCalls = listingRoundTrips(
        requests, QUrl(FakeSite::albumImageAddress(albumId, 1, QStringLiteral("b"))).host());
    return m;
}

// The album with the largest size off and on, one after the other on one fake at no
// latency; which goes first alternates from run to run.
QList<SizesMeasurement> measureSizes(int run, const Options &options, QTextStream &log)
{
    // An odd run measures off then on, an even run on then off, so neither side always runs
    // second.
    FakeSite site(3600);
    if (!site.start()) {
        log << "fakesite did not start\n";
        return {};
    }
    QList<SizesMeasurement> pair;
    {
        Sandbox sandbox(site);
        if (!sandbox.isValid()) {
            log << "no sandbox\n";
            site.stop();
            return {};
        }
        const QString albumId = FakeSite::albumId(0, options.largestPhotos);
        for (const bool largest : {run % 2 == 0, run % 2 != 0}) {
            log << "largest size " << (largest ? "on" : "off") << "..." << Qt::endl;
            pair.append(sizesRun(site, albumId, options.largestPhotos, largest,
                                 sandbox.workDir() +
                                     (largest ? QStringLiteral("/on") : QStringLiteral("/off"))));
        }
    }
    site.stop();
    // Sorting puts off at index 0 and on at index 1, which printSizesSummary's pair.at(side)
    // relies on.
    std::sort(pair.begin(), pair.end(), [](const SizesMeasurement &a, const SizesMeasurement &b) {
        return !a.largest && b.largest;
    });
    return pair;
}

void printSizesHeader(QTextStream &out)
{
    out << "largest  items  arrived  original  large  medium  requests  listing  total s     "
           "MB  MB/s\n";
}

void printSizesRow(const SizesMeasurement &m, QTextStream &out)
{
    out << Qt::left << qSetFieldWidth(7) << (m.largest ? "on" : "off") << qSetFieldWidth(0)
        << Qt::right << qSetFieldWidth(7) << m.items << qSetFieldWidth(9) << m.arrived()
        << qSetFieldWidth(10) << m.outcome.savedOriginal << qSetFieldWidth(7)
        << m.outcome.savedLarge << qSetFieldWidth(8) << m.outcome.savedMedium << qSetFieldWidth(10)
        << m.requests << qSetFieldWidth(9) << m.listingCalls << qSetFieldWidth(9) << Qt::fixed
        << qSetRealNumberPrecision(2) << double(m.elapsedMs) / 1000.0 << qSetFieldWidth(7)
        << qSetRealNumberPrecision(1) << double(m.bytes) / 1e6 << qSetFieldWidth(6)
        << m.megabytesPerSecond() << qSetFieldWidth(0) << "\n";
    if (m.outcome.ending != RunOutcome::Ending::Finished)
        out << "    ! the run did not finish\n";
}

// The medians of the pairs, and the targets: with the option on, no more requests than
// items and listing calls (the worst run), and a wall time within 1.1 times the option
// off (the ratio taken within each run, the two ran side by side, then its median).
void printSizesSummary(const QList<QList<SizesMeasurement>> &pairs, QTextStream &out)
{
    // Side 0 is largest off and side 1 on. Each on run's time is divided by its own pair's off
    // time: on 2200 ms against off 2000 ms gives 1.10, still met.
    out << "\nLargest size off and on at 0 ms, medians of " << pairs.size() << " runs:\n";
    printSizesHeader(out);
    QList<double> ratios;
    bool requestsMet = true;
    bool allArrived = true;
    for (const int side : {0, 1}) {
        QList<qint64> elapsed;
        for (const QList<SizesMeasurement> &pair : pairs) {
            const SizesMeasurement &m = pair.at(side);
            elapsed.append(m.elapsedMs);
            allArrived = allArrived && m.arrived() == m.items &&
                         m.outcome.ending == RunOutcome::Ending::Finished;
            if (side == 1) {
                ratios.append(double(m.elapsedMs) / double(qMax<qint64>(1, pair.at(0).elapsedMs)));
                // The request bound uses each on run's own counts: 620 items with 2 listing calls
                // allow at most 622 requests.
                requestsMet = requestsMet && m.requests <= m.items + m.listingCalls;
            }
        }
        // The row's counts and bytes are the first pair's, with the median time; MB/s is then
        // worked from those bytes over the median time.
        SizesMeasurement typical = pairs.first().at(side);
        typical.elapsedMs = median(elapsed);
        printSizesRow(typical, out);
    }
    const double ratio = median(ratios);
    out << "target, largest size on: no more requests than items + listing calls - "
        << (requestsMet ? "met\n" : "NOT met\n");
    out << "target, largest size on within 1.1 times off (0 ms): " << Qt::fixed
        << qSetRealNumberPrecision(3) << ratio
        << (allArrived && ratio <= 1.1 ? " - met\n" : " - NOT met\n");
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
    const QCommandLineOption largest(
        QStringLiteral("largest-photos"),
        QStringLiteral("Items in the album run with the largest size off and on at 0 ms, "
                       "0..999 (620; 0 leaves it out)."),
        QStringLiteral("n"), QStringLiteral("620"));
    parser.addOptions({latency, album, set, runs, largest});
    parser.process(app);

    Options options;
    // --latency may be given several times; each value replaces the default list, and a negative
    // value becomes 0.
    if (parser.isSet(latency)) {
        options.latencies.clear();
        for (const QString &value : parser.values(latency))
            options.latencies.append(qMax(0, value.toInt()));
    }
    // toInt gives 0 for text that is no number, so a bad value ends at the lower bound: --runs x
    // gives 1 run, --largest-photos x leaves the sizes runs out.
    options.albumPhotos = qBound(1, parser.value(album).toInt(), 999);
    options.setPhotos = qBound(1, parser.value(set).toInt(), 999);
    options.runs = qBound(1, parser.value(runs).toInt(), 20);
    options.largestPhotos = qBound(0, parser.value(largest).toInt(), 999);
    return options;
}

} // namespace

// Rows stop a run only when every latency failed, and a sizes pair must have both sides. The exit
// code is 0 whatever the targets say; the verdicts are only printed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Options options = parseOptions(app);
    QTextStream out(stdout);
    QTextStream log(stderr);

    QList<QList<Measurement>> runs;
    QList<QList<SizesMeasurement>> sizePairs;
    for (int run = 1; run <= options.runs; ++run) {
        QList<Measurement> rows;
        for (const int latencyMs : options.latencies)
            rows += measureAt(latencyMs, options, log);
        if (rows.isEmpty())
            return 1;
        out << "Run " << run << ":\n";
        printRun(rows, out);
        runs.append(rows);
        if (options.largestPhotos > 0) {
            const QList<SizesMeasurement> pair = measureSizes(run, options, log);
            if (pair.size() != 2)
                return 1;
            printSizesHeader(out);
            for (const SizesMeasurement &m : pair)
                printSizesRow(m, out);
            sizePairs.append(pair);
        }
        out << Qt::endl;
    }
    const QList<Summary> summaries = summarize(runs);
    printMedians(summaries, options.runs, out);
    printVerdicts(summaries, options, out);
    // Printed only when --largest-photos is above 0, since sizePairs is otherwise never filled.
    if (!sizePairs.isEmpty())
        printSizesSummary(sizePairs, out);
    return 0;
}
