/*
 * Runs command lines through a fresh Shell and checks what Result hands back: output line feeds
 * come back as carriage returns, commands see LC_ALL set to C and an empty standard input,
 * inherited BASH_ENV and BASHOPTS have no effect, and no descriptor or child process is left over.
 * The quoting helpers are checked by printing each value back and by making sure a CANARY file,
 * which the commands hidden in the values would create, never appears. For each test function,
 * init moves the working folder and HOME into a new temporary folder and cleanup restores both, so
 * relative names and a leading tilde land in that folder.
 */
#include "shell.h"
#include "shellquote.h"
#include "textfields.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

// The command runner and the quoting every value passes through, run through a real bash.
class TestShell final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void silentCommandGivesEmptyResult();
    void lineEndsArriveAsCarriageReturns();
    void quotedValueArrivesAsWritten_data();
    void quotedValueArrivesAsWritten();
    void pathWordExpandsHomeOnly();
    void commandsRunInThePosixLocale();
    void standardInputIsEmpty();
    void inheritedShellSettingsAreIgnored();
    void leavesNoDescriptorOrChildBehind();

private:
    QString run(const QString &commandLine);
    // CANARY is a relative name, so it resolves inside m_dir only because init made that folder
    // current.
    bool canaryExists() const { return QFile::exists(m_dir->filePath(u"CANARY"_s)); }

    // Recreated in init and reset in cleanup, which removes the folder and everything the commands
    // wrote into it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
    // Read with qgetenv before HOME is pointed at the temporary folder, so cleanup can put it
    // back.
    QByteArray m_previousHome;
};

void TestShell::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The old folder and HOME must be saved before either is changed, or cleanup would restore the
    // temporary path.
    m_previousDir = QDir::currentPath();
    m_previousHome = qgetenv("HOME");
    QVERIFY(QDir::setCurrent(m_dir->path()));
    qputenv("HOME", m_dir->path().toUtf8());
    // A file for an unquoted * to expand to.
    QFile glob(m_dir->filePath(u"globbed"_s));
    // The file gives an unquoted star something to match, so a glob that escaped its quoting would
    // print "globbed" and fail the comparison.
    QVERIFY(glob.open(QIODevice::WriteOnly));
}

void TestShell::cleanup()
{
    QDir::setCurrent(m_previousDir);
    qputenv("HOME", m_previousHome);
    m_dir.reset();
}

QString TestShell::run(const QString &commandLine)
{
    // A new Shell for every call, so no output or state carries over from one command to the next.
    Shell shell;
    shell.Execute(commandLine);
    return shell.Result();
}

void TestShell::silentCommandGivesEmptyResult()
{
    const QString result = run(u"true"_s);
    QVERIFY(result.isEmpty());
    QCOMPARE(CountFields(result, LineEnd), 0);
}

void TestShell::lineEndsArriveAsCarriageReturns()
{
    const QString result = run(u"printf 'a\\nb\\n'"_s);
    QCOMPARE(result, u"a\rb\r"_s);
    // "a\rb\r" splits into three fields: "a", "b" and the empty field after the last line end.
    QCOMPARE(CountFields(result, LineEnd), 3);
}

void TestShell::quotedValueArrivesAsWritten_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("single quote") << u"it's"_s;
    QTest::newRow("lone quote at the end") << u"x'"_s;
    QTest::newRow("semicolon") << u"a; touch CANARY"_s;
    QTest::newRow("backquotes") << u"`touch CANARY`"_s;
    QTest::newRow("command substitution") << u"$(touch CANARY)"_s;
    QTest::newRow("variable") << u"$HOME ${HOME}"_s;
    QTest::newRow("pipe and and") << u"a | touch CANARY && touch CANARY & x"_s;
    QTest::newRow("redirections") << u"> CANARY < /etc/passwd"_s;
    QTest::newRow("globs") << u"* ? [a-z] {a,b}"_s;
    QTest::newRow("double quotes and parentheses") << u"\"(x)\""_s;
    QTest::newRow("backslashes") << u"\\c \\n \\"_s;
    QTest::newRow("spaces kept") << u"  two  spaces  "_s;
    QTest::newRow("tilde not at the start") << u"a~/b"_s;
    QTest::newRow("option-like") << u"--output=CANARY"_s;
    QTest::newRow("non-ASCII") << u"été 東京"_s;
}

void TestShell::quotedValueArrivesAsWritten()
{
    QFETCH(QString, value);
    // printf '%s' prints its argument untouched, so any splitting, expansion or substitution that
    // got past the quoting changes the output. The value is tried in all three forms: as a bare
    // word, inside single quotes the caller writes, and as a path.
    QCOMPARE(run(u"printf '%s' "_s + quoteWord(value)), value);
    QCOMPARE(run(u"printf '%s' '"_s + quoteInsideSingleQuotes(value) + u"'"_s), value);
    QCOMPARE(run(u"printf '%s' "_s + quotePath(value)), value);
    QVERIFY2(!canaryExists(), "a quoted value ran a command");
}

void TestShell::pathWordExpandsHomeOnly()
{
    const QString home = m_dir->path();
    // Only a leading "~/" becomes HOME, which init set to m_dir; the quotes, dollar and
    // parentheses after it stay literal, and "~user" is not expanded.
    QCOMPARE(run(u"printf '%s' "_s + quotePath(u"~/Desk top/'x'$(y)"_s)),
             home + u"/Desk top/'x'$(y)"_s);
    QCOMPARE(run(u"printf '%s' "_s + quotePath(u"~user/x"_s)), u"~user/x"_s);
}

void TestShell::commandsRunInThePosixLocale()
{
    QCOMPARE(run(u"printf '%s' \"$LC_ALL\""_s), u"C"_s);
    // A Latin-1 byte must not turn the line into "binary" for grep.
    QCOMPARE(run(u"printf 'caf\\351 /in/set-1/\\n' | grep '/in/set-' | sed 's/.* //'"_s),
             u"/in/set-1/\r"_s);
}

void TestShell::standardInputIsEmpty()
{
    // Would wait forever if the command could read the application's input.
    QCOMPARE(run(u"cat; echo done"_s), u"done\r"_s);
}

void TestShell::inheritedShellSettingsAreIgnored()
{
    QFile startup(m_dir->filePath(u"startup.sh"_s));
    QVERIFY(startup.open(QIODevice::WriteOnly));
    startup.write("touch CANARY\n");
    startup.close();
    // The startup file would create CANARY if bash sourced it, and xpg_echo would make echo act on
    // \c and \n, cutting the output short.
    qputenv("BASH_ENV", startup.fileName().toUtf8());
    qputenv("BASHOPTS", "xpg_echo");
    const QString result = run(u"echo "_s + quoteWord(u"a\\cb\\n  c"_s));
    // Unset before any comparison, since a failing QCOMPARE returns at once and would leave both
    // variables set for the tests that follow.
    qunsetenv("BASH_ENV");
    qunsetenv("BASHOPTS");
    QCOMPARE(result, u"a\\cb\\n  c\r"_s);
    QVERIFY(!canaryExists());
}

static int openDescriptors()
{
    // Reads /proc/self/fd, so this count works only on Linux.
    return int(QDir(u"/proc/self/fd"_s).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

static int childProcesses()
{
    const QString parent = QString::number(getpid());
    int children = 0;
    // Only folders named with a digit are process entries; a process that exits before its status
    // file is opened is skipped.
    const QStringList pids = QDir(u"/proc"_s).entryList({u"[0-9]*"_s}, QDir::Dirs);
    for (const QString &pid : pids) {
        QFile status(u"/proc/"_s + pid + u"/status"_s);
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(status.readAll());
        // The newlines on both sides make the match exact, so a parent 12 does not also count the
        // children of 123.
        if (text.contains(u"\nPPid:\t"_s + parent + u'\n'))
            ++children;
    }
    return children;
}

void TestShell::leavesNoDescriptorOrChildBehind()
{
    run(u"true"_s); // let Qt open whatever it keeps for the life of the process
    const int descriptors = openDescriptors();
    // Twenty runs of a three-command pipeline, so even one descriptor leaked per run changes the
    // count by twenty.
    for (int i = 0; i < 20; ++i)
        run(u"echo x | cat | tr x y"_s);
    QCOMPARE(openDescriptors(), descriptors);
    QCOMPARE(childProcesses(), 0);
}

QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
