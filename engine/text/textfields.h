// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// Text helpers in the form the scraping code is written in: lists are texts whose
// fields are separated by a separator text, usually a carriage return.

// Lists handled by the engine separate their lines with this character.
inline const QString LineEnd = QStringLiteral("\r");

// Number of fields: 0 for empty text, otherwise one more than the separators in it
// (so a trailing separator adds an empty last field).
int CountFields(const QString &text, const QString &separator);

// The n-th field, counting from 1; empty text when n is out of range.
QString NthField(const QString &text, const QString &separator, int n);

// Replaces the first occurrence only.
QString Replace(const QString &text, const QString &search, const QString &replacement);

QString ReplaceAll(const QString &text, const QString &search, const QString &replacement);

int Len(const QString &text);

// Plain decimal text of a number.
QString Str(qint64 number);

// The leading decimal number of the text; 0 when it does not start with one.
double Val(const QString &text);

// The fields of a list in one pass, for walking long lists without searching each
// field from the start again.
QStringList Fields(const QString &text, const QString &separator);
