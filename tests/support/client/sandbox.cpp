// SPDX-License-Identifier: MIT
#include "client/sandbox.h"

#include "client/fakesite.h"

#include <QDir>

namespace {

// Every path under the home folder then needs quoting wherever a command line or a
// curl configuration names it.
QString homeTemplate()
{
    return QDir::tempPath() + QStringLiteral("/home sp'ace-XXXXXX");
}

} // namespace

Sandbox::Sandbox(const FakeSite &site, Desktop desktop)
    : m_home(homeTemplate()), m_previousDir(QDir::currentPath())
{
    m_valid = m_home.isValid() && m_workDir.isValid();
    if (desktop == Desktop::Create)
        m_valid = m_valid && QDir(m_home.path()).mkdir(QStringLiteral("Desktop"));

    setVariable("HOME", QFile::encodeName(m_home.path()));
    setVariable("http_proxy", site.proxyUrl().toUtf8());
    // https goes to the fake site through CONNECT tunnels; every other scheme goes
    // there too and is refused: nothing a page says can reach a real host from a test.
    setVariable("https_proxy", site.proxyUrl().toUtf8());
    setVariable("all_proxy", site.proxyUrl().toUtf8());
    // https is checked against the fake site's own authority, never switched off.
    setVariable("CURL_CA_BUNDLE", QFile::encodeName(site.caBundle()));
    setVariable("no_proxy", {});
    setVariable("NO_PROXY", {});
    // Any other proxy setting would route around the fake site; a user's curl
    // configuration would change what curl sends.
    for (const char *name : {"HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "CURL_HOME",
                             "XDG_CONFIG_HOME", "SSL_CERT_FILE", "SSL_CERT_DIR"})
        unsetVariable(name);

    m_valid = m_valid && QDir::setCurrent(m_workDir.path());
}

Sandbox::~Sandbox()
{
    QDir::setCurrent(m_previousDir);
    // Restored newest first, so a variable touched twice gets its original value.
    for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
        if (it->wasSet)
            qputenv(it->name.constData(), it->value);
        else
            qunsetenv(it->name.constData());
    }
}

bool Sandbox::isValid() const
{
    return m_valid;
}

QString Sandbox::home() const
{
    return m_home.path();
}

QString Sandbox::desktop() const
{
    return m_home.filePath(QStringLiteral("Desktop"));
}

QString Sandbox::workDir() const
{
    return m_workDir.path();
}

void Sandbox::setVariable(const char *name, const QByteArray &value)
{
    save(name);
    qputenv(name, value);
}

void Sandbox::unsetVariable(const char *name)
{
    save(name);
    qunsetenv(name);
}

void Sandbox::save(const char *name)
{
    m_saved.append({QByteArray(name), qEnvironmentVariableIsSet(name), qgetenv(name)});
}
