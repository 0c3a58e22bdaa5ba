// SPDX-License-Identifier: MIT
#include "metadata/filetimes.h"

#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>

namespace {

// A clock reading on this machine's clock. One that falls in the hour skipped when
// clocks spring forward names no instant (Qt calls it invalid): it is read with the
// offset in force the day before, as mktime reads it.
QDateTime localTimeOf(const QDate &date, const QTime &time)
{
    const QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid() || !date.isValid() || !time.isValid())
        return local;
    const QDateTime dayBefore(date.addDays(-1), time, Qt::LocalTime);
    if (!dayBefore.isValid())
        return {};
    return QDateTime(date, time, Qt::OffsetFromUTC, dayBefore.offsetFromUtc());
}

} // namespace

QDateTime fileTimeOf(const ItemFacts &facts)
{
    if (!facts.taken.isEmpty()) {
        const QDateTime local = localTimeOf(QDate::fromString(facts.taken.left(10), Qt::ISODate),
                                            QTime::fromString(facts.taken.mid(11), Qt::ISODate));
        if (local.isValid())
            return local;
    }
    if (!facts.uploaded.isEmpty())
        return QDateTime::fromString(facts.uploaded, Qt::ISODate);
    return {};
}

bool setFileTimeOf(const QString &path, const ItemFacts &facts)
{
    const QDateTime time = fileTimeOf(facts);
    if (!time.isValid())
        return true;
    const qint64 milliseconds = time.toMSecsSinceEpoch();
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(milliseconds / 1000);
    times[1].tv_nsec = 0;
    const QByteArray name = QFile::encodeName(path);
    return ::utimensat(AT_FDCWD, name.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}
