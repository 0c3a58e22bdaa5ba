// SPDX-License-Identifier: MIT
#include "todays/albumitem.h"

#include "text/listinglimits.h"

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
