// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Every value that enters a command line (or a curl config file) passes through one of
// these, so that no character of a value is ever read as shell or config syntax.

// For a value that the command text already encloses in single quotes: each single
// quote inside it is closed, escaped and reopened.
QString quoteInsideSingleQuotes(const QString &value);

// One complete shell word holding the value literally, spaces included.
QString quoteWord(const QString &value);

// A path word: a leading "~/" stays outside the quoting so that the shell expands it
// to the home folder; the rest is literal.
QString quotePath(const QString &path);

// A double-quoted value of a curl config file (-K) holding the value literally.
QString quoteForCurlConfig(const QString &value);
