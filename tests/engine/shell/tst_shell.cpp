// SPDX-License-Identifier: MIT
#include "shell/commandlines.h"
#include "shell/shell.h"
#include "shell/shellquote.h"
#include "text/textfields.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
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
    void curlConfigValueArrivesAsWritten_data();
    void curlConfigValueArrivesAsWritten();
    void pathWordExpandsHomeOnly();
    void commandsRunInThePosixLocale();
    void standardInputIsEmpty();
    void inheritedShellSettingsAreIgnored();
    void leavesNoDescriptorOrChildBehind();
    void randomValuesSurviveEveryQuoting_data();
    void randomValuesSurviveEveryQuoting();
    void tooMuchOutputIsAFailedCommand();
    void linesAreTakenAsTheyArePrinted();
    void linesTakenToTheEnd_data();
    void linesTakenToTheEnd();

private:
    QString run(const QString &commandLine);
    bool canaryExists() const { return QFile::exists(m_dir->filePath(u"CANARY"_s)); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
    QByteArray m_previousHome;
};

void TestShell::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_previousDir = QDir::currentPath();
    m_previousHome = qgetenv("HOME");
    QVERIFY(QDir::setCurrent(m_dir->path()));
    qputenv("HOME", m_dir->path().toUtf8());
    // A file for an unquoted * to expand to.
    QFile glob(m_dir->filePath(u"globbed"_s));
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
    QCOMPARE(run(u"printf '%s' "_s + quoteWord(value)), value);
    QCOMPARE(run(u"printf '%s' '"_s + quoteInsideSingleQuotes(value) + u"'"_s), value);
    QCOMPARE(run(u"printf '%s' "_s + quotePath(value)), value);
    QVERIFY2(!canaryExists(), "a quoted value ran a command");
}

void TestShell::curlConfigValueArrivesAsWritten_data()
{
    quotedValueArrivesAsWritten_data();
    QTest::newRow("line ends, tab, vertical tab") << u"a\nb\rc\td\ve"_s;
    QTest::newRow("a second option after a line end") << u"x\"\noutput = CANARY\n"_s;
}

void TestShell::curlConfigValueArrivesAsWritten()
{
    // Addresses reach curl through a config file, where quotes, backslashes and line
    // ends have meanings of their own.
    QFETCH(QString, value);
    const QString address = u"http://127.0.0.1:1/"_s + value;
    QFile config(m_dir->filePath(u"config"_s));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(CommandLines::urlConfig(address).toUtf8());
    config.close();
    QString expected = address;
    expected.replace(u'\n', u'\r');
    QCOMPARE(run(u"curl -q --silent --globoff --noproxy '*' -o /dev/null -w '%{url}' -K config"_s),
             expected);
    QVERIFY2(!canaryExists(), "a quoted value wrote a file");
}

void TestShell::pathWordExpandsHomeOnly()
{
    const QString home = m_dir->path();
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
    qputenv("BASH_ENV", startup.fileName().toUtf8());
    qputenv("BASHOPTS", "xpg_echo");
    const QString result = run(u"echo "_s + quoteWord(u"a\\cb\\n  c"_s));
    qunsetenv("BASH_ENV");
    qunsetenv("BASHOPTS");
    QCOMPARE(result, u"a\\cb\\n  c\r"_s);
    QVERIFY(!canaryExists());
}

static int openDescriptors()
{
    return int(QDir(u"/proc/self/fd"_s).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

static int childProcesses()
{
    const QString parent = QString::number(getpid());
    int children = 0;
    const QStringList pids = QDir(u"/proc"_s).entryList({u"[0-9]*"_s}, QDir::Dirs);
    for (const QString &pid : pids) {
        QFile status(u"/proc/"_s + pid + u"/status"_s);
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(status.readAll());
        if (text.contains(u"\nPPid:\t"_s + parent + u'\n'))
            ++children;
    }
    return children;
}

void TestShell::leavesNoDescriptorOrChildBehind()
{
    run(u"true"_s); // let Qt open whatever it keeps for the life of the process
    const int descriptors = openDescriptors();
    for (int i = 0; i < 20; ++i)
        run(u"echo x | cat | tr x y"_s);
    QCOMPARE(openDescriptors(), descriptors);
    QCOMPARE(childProcesses(), 0);
}

void TestShell::randomValuesSurviveEveryQuoting_data()
{
    QTest::addColumn<int>("quoting");
    QTest::newRow("a word") << 0;
    QTest::newRow("inside single quotes") << 1;
    QTest::newRow("a path") << 2;
}

void TestShell::randomValuesSurviveEveryQuoting()
{
    QFETCH(int, quoting);
    // Fixed seed: a failure shows the same values again.
    QRandomGenerator random(20261213 + quoting);
    const auto randomValue = [&random] {
        QString value;
        const int length = random.bounded(0, 40);
        for (int i = 0; i < length; ++i) {
            // Every byte but NUL, and now and then a character beyond Latin-1.
            value += random.bounded(10) == 0 ? QChar(char16_t(random.bounded(0x100, 0xD800)))
                                             : QChar(char16_t(random.bounded(1, 256)));
        }
        if (random.bounded(4) == 0)
            value.prepend(u"~/"_s);
        return value;
    };
    const auto quoted = [quoting](const QString &value) -> QString {
        switch (quoting) {
        case 0:
            return quoteWord(value);
        case 1:
            return u'\'' + quoteInsideSingleQuotes(value) + u'\'';
        default:
            return quotePath(value);
        }
    };
    const QString home = m_dir->path();
    for (int batch = 0; batch < 6; ++batch) {
        QStringList values;
        QString words;
        for (int i = 0; i < 500; ++i) {
            values.append(randomValue());
            words += u' ' + quoted(values.last());
        }
        // Each value comes back NUL-terminated, as hexadecimal so no byte is lost.
        const QString hex =
            run(u"printf '%s\\0'"_s + words + u" | od -An -v -tx1 | tr -d ' \\n\\r'"_s);
        const QList<QByteArray> echoed = QByteArray::fromHex(hex.toLatin1()).split('\0');
        QCOMPARE(echoed.size(), values.size() + 1);
        for (int i = 0; i < values.size(); ++i) {
            QString expected = values.at(i);
            if (quoting == 2 && expected.startsWith(u"~/"_s))
                expected.replace(0, 1, home);
            QCOMPARE(echoed.at(i), expected.toUtf8());
        }
    }
    QVERIFY2(!canaryExists(), "a quoted value ran a command");
}

void TestShell::tooMuchOutputIsAFailedCommand()
{
    Shell shell;
    shell.Execute(u"head -c 1000000 /dev/zero | tr '\\0' a"_s);
    QVERIFY(shell.outputFitted());
    QCOMPARE(shell.Result().size(), 1000000);
    // An endless page of links once grew the application past a gigabyte.
    shell.Execute(u"yes /photos/x/1/in/set-1/"_s);
    QVERIFY(!shell.outputFitted());
    QVERIFY(shell.Result().isEmpty());
    QCOMPARE(childProcesses(), 0);
}

void TestShell::linesAreTakenAsTheyArePrinted()
{
    {
        Shell shell;
        // The command goes on after its first line: the line is not held back till its end.
        shell.start(u"echo first; exec sleep 600"_s);
        QList<QByteArray> lines;
        while (lines.isEmpty() && shell.hasMoreLines())
            lines = shell.takeLines(true);
        QCOMPARE(lines, QList<QByteArray>{"first"});
        QVERIFY(shell.hasMoreLines());
    }
    // Ended with its shell, not left running.
    QCOMPARE(childProcesses(), 0);
}

void TestShell::linesTakenToTheEnd_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::newRow("lines") << u"printf 'a\\nb\\n'"_s << QList<QByteArray>{"a", "b"};
    QTest::newRow("last line without its end")
        << u"printf 'a\\nb'"_s << QList<QByteArray>{"a", "b"};
    QTest::newRow("a line printed in pieces")
        << u"printf 'a'; printf 'b\\n'; printf c"_s << QList<QByteArray>{"ab", "c"};
    QTest::newRow("nothing") << u"true"_s << QList<QByteArray>{};
    QTest::newRow("past the output bound") << u"head -c 9000000 /dev/zero"_s << QList<QByteArray>{};
}

void TestShell::linesTakenToTheEnd()
{
    QFETCH(QString, command);
    QFETCH(QList<QByteArray>, expected);
    Shell shell;
    shell.start(command);
    QList<QByteArray> lines;
    while (shell.hasMoreLines())
        lines += shell.takeLines(true);
    QCOMPARE(lines, expected);
}

QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
