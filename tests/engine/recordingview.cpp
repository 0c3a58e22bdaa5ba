#include "recordingview.h"

void RecordingView::setBarValue(int value)
{
    barValues.append(value);
    record(QStringLiteral("value ") + QString::number(value));
}

bool RecordingView::UserCancelled()
{
    ++polls;
    record(QStringLiteral("poll"));
    return onPoll && onPoll(polls);
}

void RecordingView::Beep()
{
    ++beeps;
    record(QStringLiteral("beep"));
}

void RecordingView::MsgBox(const QString &text)
{
    messages.append(text);
    record(QStringLiteral("message"));
}

void RecordingView::setClipboardText(const QString &text)
{
    clipboard = text;
    record(QStringLiteral("clipboard"));
}
