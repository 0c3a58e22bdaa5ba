// SPDX-License-Identifier: MIT
#include "todays/albumitem.h"

#include "text/listinglimits.h"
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
