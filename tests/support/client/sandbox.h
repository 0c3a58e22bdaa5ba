// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

class FakeSite;

// For its lifetime, makes this process and every program it starts see a fresh
// home folder (so ~/Desktop is a sandbox) whose name holds a space and a quote, as
// users' home and output folders do, reach the web only through the fake
// site (https under its test certificate authority, CURL_CA_BUNDLE), and work in a fresh current
// directory (where curl keeps its relative cookie jar). Everything is restored on destruction.
class Sandbox final
{
public:
    enum class Desktop { Create, Omit };

    explicit Sandbox(const FakeSite &site, Desktop desktop = Desktop::Create);
    ~Sandbox();
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    bool isValid() const;
    QString home() const;
    // home() + "/Desktop", whether or not it exists.
    QString desktop() const;
    QString workDir() const;

private:
    struct SavedVariable
    {
        QByteArray name;
        bool wasSet = false;
        QByteArray value;
    };

    void setVariable(const char *name, const QByteArray &value);
    void unsetVariable(const char *name);
    void save(const char *name);

    QTemporaryDir m_home;
    QTemporaryDir m_workDir;
    QString m_previousDir;
    QList<SavedVariable> m_saved;
    bool m_valid = false;
};
