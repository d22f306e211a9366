// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedtick.h"
#include "generator.h"

#include <QTest>

#include <array>
#include <vector>

using namespace quimbel;

namespace {
// n for which a draw exposes the generator's raw output u: floor(u * (2^31 - 1) / 2^32).
constexpr qint32 widest = 2147483647;

// Takes count outputs from the shared generator, in draw order. A caller that ignores the result
// uses it just to move the sequence forward.
std::vector<qint32> draws(int count, qint32 below)
{
    std::vector<qint32> values;
    for (int i = 0; i < count; ++i)
        values.push_back(randomBelow(below));
    return values;
}
} // namespace

// Checks the shared random generator through its seeding functions and bounded draws. Each test
// seeds before it draws, because the generator's state outlives a test and the results would
// otherwise depend on which slots ran earlier.
class GeneratorTest : public QObject {
    Q_OBJECT
private slots:
    void followsTheMersenneTwisterReference();
    void drawsStayBelowN_data();
    void drawsStayBelowN();
    void drawsAreUniform();
    void twoSeedingsInOneTickRepeatTheSequence();
    void seedingTwiceWithoutDrawCountsOnceWithTheLaterTick();
    void seedingRestartsTheSequenceForEveryone();
};

void GeneratorTest::followsTheMersenneTwisterReference()
{
    // Published MT19937 outputs for seed 5489: 3499211612, 581869302, 3890346734, ...;
    // the 10000th is 4123659995.
    seedSharedGeneratorWith(5489);
    // 3499211612 / 2 - 3499211612 / 2^32 is about 1749605805.19, which is floored.
    QCOMPARE(randomBelow(widest), 1749605805);
    QCOMPARE(randomBelow(widest), 290934650);
    QCOMPARE(randomBelow(100), 90);
    // Three outputs are used up, so skipping 9996 makes the next draw the 10000th. This relies on
    // one output per draw, whatever the bound.
    draws(9996, 2);
    QCOMPARE(randomBelow(widest), 2061829996);

    seedSharedGeneratorWith(5489);
    const std::vector<qint32> expected{81, 13, 90, 83, 12, 96, 91, 22, 63, 30};
    QCOMPARE(draws(10, 100), expected);
}

void GeneratorTest::drawsStayBelowN_data()
{
    QTest::addColumn<int>("n");
    QTest::addRow("4") << 4;
    QTest::addRow("9") << 9;
    QTest::addRow("11") << 11;
    QTest::addRow("20") << 20;
    QTest::addRow("50") << 50;
    QTest::addRow("100") << 100;
}

void GeneratorTest::drawsStayBelowN()
{
    QFETCH(int, n);
    seedSharedGeneratorWith(42);
    // With 200 * n draws, the chance of missing a given value is about e^-200, so a zero count
    // means the value cannot be reached.
    std::vector<int> seen(static_cast<std::size_t>(n), 0);
    for (qint32 value : draws(200 * n, n)) {
        // The range check comes first because the value is then used as an index.
        QVERIFY2(value >= 0 && value < n, qPrintable(QString::number(value)));
        ++seen[static_cast<std::size_t>(value)];
    }
    for (int value = 0; value < n; ++value)
        QVERIFY2(seen[static_cast<std::size_t>(value)] > 0, qPrintable(QString::number(value)));
}

void GeneratorTest::drawsAreUniform()
{
    seedSharedGeneratorWith(20261216);
    constexpr int count = 100000;
    std::array<int, 10> seen{};
    for (qint32 value : draws(count, 10))
        ++seen[static_cast<std::size_t>(value)];
    // Expected 10000 each with a standard deviation of about 95: 500 is over five of them.
    for (int value = 0; value < 10; ++value)
        QVERIFY2(qAbs(seen[static_cast<std::size_t>(value)] - count / 10) < 500,
                 qPrintable(QStringLiteral("%1 drawn %2 times").arg(value).arg(seen[static_cast<std::size_t>(value)])));
}

void GeneratorTest::twoSeedingsInOneTickRepeatTheSequence()
{
    test::FixedTick tick(777);
    seedSharedGenerator();
    const std::vector<qint32> first = draws(8, 11);
    // The tick has not moved, so seeding again must rewind to the same eight values.
    seedSharedGenerator();
    QCOMPARE(draws(8, 11), first);

    tick.set(778);
    seedSharedGenerator();
    QVERIFY(draws(8, 11) != first);
}

void GeneratorTest::seedingTwiceWithoutDrawCountsOnceWithTheLaterTick()
{
    test::FixedTick tick(1000);
    seedSharedGenerator();
    tick.set(2000);
    seedSharedGenerator();
    const std::vector<qint32> afterBoth = draws(6, 100);
    // Matching an explicit seed of 2000 shows that the tick itself is the seed and that the
    // seeding at 1000 leaves no trace.
    seedSharedGeneratorWith(2000);
    QCOMPARE(draws(6, 100), afterBoth);
}

void GeneratorTest::seedingRestartsTheSequenceForEveryone()
{
    seedSharedGeneratorWith(5);
    const std::vector<qint32> start = draws(4, 50);
    // Moves the state on with a different bound, so the reseeding has to discard seven outputs in
    // total.
    draws(3, 30);
    seedSharedGeneratorWith(5);
    QCOMPARE(draws(4, 50), start);
}

QTEST_APPLESS_MAIN(GeneratorTest)
#include "tst_generator.moc"
