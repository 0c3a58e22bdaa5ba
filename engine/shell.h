#pragma once

#include <QString>

// Runs one command line with the POSIX shell and keeps its standard output.
//
// Values must enter a command line only through the quoting functions of
// shellquote.h: the runner itself interprets the whole line as shell syntax.
class Shell final
{
public:
    // Runs the line in the current working directory and returns when every stage
    // of it has finished. The shell is bash started without start-up files and with
    // no inherited shell options, so that its echo writes backslashes literally;
    // the locale is POSIX so that the text tools work on bytes.
    void Execute(const QString &commandLine);

    // Standard output of the last Execute, each line end given as a carriage return.
    QString Result() const { return m_result; }

private:
    QString m_result;
};
