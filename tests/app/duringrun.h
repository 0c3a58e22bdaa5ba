// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <QString>

class FakeSite;

// Acts inside a running download, the way a user at the keyboard would: the action runs
// at the first moment the run lets events through after the fake site has served the
// given photo page. The run must be started right after this call.
class DuringRun final
{
public:
    DuringRun(const FakeSite &site, const QString &photoPageAddress, std::function<void()> action);

    // Whether the action ran, and ran while the run was still going.
    bool acted() const { return m_acted; }
    bool actedInsideRun() const { return m_actedInsideRun; }

private:
    void waitForPhotoPage();

    const FakeSite &m_site;
    QString m_photoPageRequest;
    std::function<void()> m_action;
    bool m_acted = false;
    bool m_actedInsideRun = false;
};
