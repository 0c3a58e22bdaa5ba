// SPDX-License-Identifier: MIT
#include "todays/albumitem.h"

#include "text/listinglimits.h"
#include "text/serviceaddress.h"
#include "text/siteprofile.h"

#include <QRegularExpression>

QString AlbumItem::page() const
{
    // Both come from outside: only plain names make an address of the service's.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@.-]+$"));
    if (!plain.match(id).hasMatch() || !plain.match(owner).hasMatch())
        return {};
    return TodaysSiteRoot + QStringLiteral("/photos/") + owner + u'/' + id + u'/';
}

QString AlbumItem::imageAddressOf(const QString &given)
{
    static const QString plainHttp = QStringLiteral("http://");
    QString address = ServiceAddress::withScheme(given);
    if (address.startsWith(plainHttp, Qt::CaseInsensitive)) {
        const QString overHttps = QStringLiteral("https://") + address.mid(plainHttp.size());
        // Only an image host's address, with no port of plain http's: nothing else of it
        // is ever fetched.
        if (ServiceAddress::isImageHttps(overHttps))
            address = overHttps;
    }
    return address;
}

bool AlbumItems::add(const AlbumItem &item)
{
    if (isFull())
        return false;
    const QString key = item.large + u'\n' + item.medium;
    if (m_seen.contains(key))
        return false;
    m_seen.insert(key);
    m_items.append(item);
    return true;
}

bool AlbumItems::isFull() const
{
    return m_items.size() >= ListingLimits::Photos;
}
