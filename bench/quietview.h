// SPDX-License-Identifier: MIT
#pragma once

#include "run/runview.h"

#include <QString>

// A window for the benchmarks' headless runs: it never cancels and shows nothing.
class QuietView final : public RunView
{
public:
    explicit QuietView(QString address) : m_address(std::move(address)) {}
    QString address() const override { return m_address; }
    void setBarVisible(bool) override {}
    void setBarEnabled(bool) override {}
    void setBarValue(int) override {}
    void refreshWindow() override {}
    void refreshBar() override {}
    void UpdateNow() override {}
    bool UserCancelled() override { return false; }
    void Beep() override {}
    void MsgBox(const QString &) override {}
    void setClipboardText(const QString &) override {}

private:
    QString m_address;
};
