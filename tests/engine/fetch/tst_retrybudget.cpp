// SPDX-License-Identifier: MIT
#include "fetch/retrybudget.h"

#include <QTest>

// How often and how long a run asks again a server that said "later".
class TestRetryBudget final : public QObject
{
    Q_OBJECT

private slots:
    void waits_data();
    void waits();
    void retriesPerImage();
    void budgetSpent_data();
    void budgetSpent();
};

void TestRetryBudget::waits_data()
{
    QTest::addColumn<int>("retry");
    // -1 stands for a server that named no wait.
    QTest::addColumn<int>("serverSeconds");
    QTest::addColumn<int>("wait");
    // With no wait named, the wait doubles from 2: retries 0, 1 and 2 wait 2, 4 and 8 seconds.
    QTest::newRow("first, none named") << 0 << -1 << 2;
    QTest::newRow("second, none named") << 1 << -1 << 4;
    QTest::newRow("third, none named") << 2 << -1 << 8;
    // A wait the server names is used as given, a zero included, but is capped at 120 seconds, so
    // 86400 becomes 120.
    QTest::newRow("named") << 0 << 7 << 7;
    QTest::newRow("named zero") << 1 << 0 << 0;
    QTest::newRow("named too long") << 0 << 86400 << 120;
    QTest::newRow("named at the cap") << 2 << 120 << 120;
}

void TestRetryBudget::waits()
{
    QFETCH(int, retry);
    QFETCH(int, serverSeconds);
    QTEST(RetryBudget::waitSeconds(retry, serverSeconds), "wait");
}

void TestRetryBudget::retriesPerImage()
{
    // Retries 0 to 2 are allowed and retry 3 is refused, so one image is asked again at most three
    // times.
    QVERIFY(RetryBudget::mayRetry(0));
    QVERIFY(RetryBudget::mayRetry(2));
    QVERIFY(!RetryBudget::mayRetry(3));
}

void TestRetryBudget::budgetSpent_data()
{
    QTest::addColumn<int>("budget");
    QTest::addColumn<QList<int>>("waits");
    // Whether each wait was taken.
    QTest::addColumn<QList<bool>>("taken");
    // 2 + 4 + 4 uses the 10-second budget exactly, and each wait is taken.
    QTest::newRow("waits within it") << 10 << QList<int>{2, 4, 4} << QList<bool>{true, true, true};
    // After 8 seconds only 2 are left, so the 4-second wait is refused.
    QTest::newRow("a wait past what is left") << 10 << QList<int>{8, 4} << QList<bool>{true, false};
    // Once spent, even a wait that would fit is not begun: the run ends its waiting.
    QTest::newRow("spent stays spent")
        << 10 << QList<int>{8, 4, 1} << QList<bool>{true, false, false};
    // RunSeconds must leave room for five 120-second waits and not for one more second.
    QTest::newRow("the whole run's default")
        << RetryBudget::RunSeconds << QList<int>{120, 120, 120, 120, 120, 1}
        << QList<bool>{true, true, true, true, true, false};
    // A zero budget still allows a zero-second wait.
    QTest::newRow("no budget: a zero wait only")
        << 0 << QList<int>{0, 1} << QList<bool>{true, false};
}

void TestRetryBudget::budgetSpent()
{
    QFETCH(int, budget);
    QFETCH(QList<int>, waits);
    QFETCH(QList<bool>, taken);
    RetryBudget retries(budget);
    QList<bool> results;
    for (const int seconds : waits)
        results.append(retries.take(seconds));
    QCOMPARE(results, taken);
    // The budget counts as spent exactly when some wait was refused.
    QCOMPARE(retries.isSpent(), taken.contains(false));
}

QTEST_GUILESS_MAIN(TestRetryBudget)
#include "tst_retrybudget.moc"
