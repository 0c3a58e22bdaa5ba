// SPDX-License-Identifier: MIT
// album.json for very large albums: the time to write it and the memory the writing
// takes, for 1,000 to 100,000 items. The items are made one at a time as the writer asks
// for them, so the memory figure is the writer's own: it should stay flat as the count
// grows, and the time grow in proportion to it.
#include "peakmemory.h"
#include "run/albumrecord.h"

#include <algorithm>
#include <limits>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

AlbumRecord::Item itemAt(qsizetype i)
{
    AlbumRecord::Item item;
    const QString id = QString::number(52227300000LL + i);
    item.id = id;
    item.media = i % 50 == 49 ? AlbumRecord::Media::Video : AlbumRecord::Media::Photo;
    item.title = QStringLiteral("Kitchen, north wall \"%1\" — été").arg(i);
    item.page = QStringLiteral("https://www.flickr.com/photos/examplestudio/") + id + u'/';
    if (i % 100 == 99) {
        item.status = AlbumRecord::Status::NotDownloaded;
        item.reason = QStringLiteral("the service answered 404 Not Found");
    } else {
        item.status = AlbumRecord::Status::Saved;
        item.file = QStringLiteral("large/") + id + QStringLiteral("_1a2b3c4d5e_b.jpg");
        item.size = QStringLiteral("l");
        item.width = 1024;
        item.height = 683;
    }
    return item;
}

} // namespace

int main()
{
    QTextStream out(stdout);
    QTemporaryDir folder;
    AlbumRecord::Album album;
    album.id = QStringLiteral("72177720300000001");
    album.title = QStringLiteral("A very large album");
    const AlbumRecord::Run run{QDateTime::currentDateTimeUtc(), AlbumRecord::Outcome::Whole};

    for (const qsizetype items : {1000, 10000, 100000}) {
        PeakMemory::reset();
        const qint64 before = PeakMemory::kib();
        qint64 best = std::numeric_limits<qint64>::max();
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
            if (Failed failed = AlbumRecord::write(folder.path(), album, run, items, itemAt)) {
                out << "failed: " << failed->subject << ": " << failed->detail << '\n';
                return 1;
            }
            best = std::min(best, timer.nsecsElapsed());
        }
        const qint64 bytes = QFileInfo(folder.filePath(AlbumRecord::FileName)).size();
        out << items << " items: " << double(best) / 1e6 << " ms, " << bytes / 1024
            << " KiB written, peak memory " << PeakMemory::kib() << " KiB ("
            << PeakMemory::kib() - before << " KiB above the start)\n";
    }
    return 0;
}
