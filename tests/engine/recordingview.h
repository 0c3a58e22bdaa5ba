#pragma once

#include "runview.h"

#include <QString>
#include <QStringList>

#include <functional>

// A RunView that records what the engine asked of the window, in order.
class RecordingView final : public RunView
{
public:
    QString address() const override { return addressText; }
    void setBarVisible(bool visible) override { record(QStringLiteral("visible ") + onOff(visible)); }
    void setBarEnabled(bool enabled) override { record(QStringLiteral("enabled ") + onOff(enabled)); }
    void setBarValue(int value) override;
    void refreshWindow() override { record(QStringLiteral("refresh window")); }
    void refreshBar() override { record(QStringLiteral("refresh bar")); }
    void UpdateNow() override { record(QStringLiteral("update now")); }
    bool UserCancelled() override;
    void Beep() override;
    void MsgBox(const QString &text) override;
    void setClipboardText(const QString &text) override;

    QString addressText;
    // Called on every cancel poll with its number (1 for the poll after the first photo);
    // returns whether the user has cancelled.
    std::function<bool(int poll)> onPoll;

    QStringList calls;
    QList<int> barValues;
    QStringList messages;
    int polls = 0;
    int beeps = 0;
    QString clipboard = QStringLiteral("untouched");

private:
    static QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }
    void record(const QString &call) { calls.append(call); }
};
