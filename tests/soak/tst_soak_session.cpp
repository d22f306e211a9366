// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scoreboardwindow.h"
#include "trainer.h"
#include "trainerwindows.h"
#include "modal.h"
#include "notice.h"
#include "numtext.h"
#include "pupil.h"
#include "resultfile.h"
#include "graphmode.h"
#include "scorecells.h"
#include "slopejudging.h"
#include "slopemode.h"
#include "mainwindow.h"
#include "graphwindow.h"
#include "slopewindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <array>

using namespace quimbel::test;

using namespace quimbel;
using namespace quimbel::scoreboard;

// A whole lesson at random through the real windows: menu commands, buttons, typing,
// table cells, clicks with every mouse button, closing and reopening, grading and
// loading. After every action: no error report, integer text in every score cell, the
// counts changed exactly as the judged answers say, the result file decodes.
namespace {

constexpr quint32 fixedSeed = 20261216;
constexpr int actionsPerSession = 20000;

// Right (column 1) and wrong (column 2) counts of rows 1 to 4, as the cells show them.
using Counts = std::array<std::array<qint64, exerciseKindCount>, 2>;

QString cellText(int column, int row)
{
    return test::scoreCell(column, row);
}

bool isIntegerText(const QString& text)
{
    const IntegerReading reading = tolerantIntegerReading(text);
    return reading.errorPosition == 0 && integerText(reading.value) == text;
}

Counts counts()
{
    Counts now{};
    for (int column = 1; column <= 2; ++column) {
        for (int row = 1; row <= exerciseKindCount; ++row)
            now[column - 1][row - 1] = tolerantIntegerReading(cellText(column, row)).value;
    }
    return now;
}

// The counts a press of `button` must add: a check adds exactly its judged calls.
Counts expectedAfter(const Counts& before, QPushButton* button)
{
    Counts expected = before;
    if (button == slopeWindow()->findChild<QPushButton*>(QStringLiteral("checkButton")) && slopeWindow()->mode() == slope::SlopeMode::Slope) {
        const Judgment judgment = judgeSlopeAnswer(slopeWindow()->task().P, slopeWindow()->task().Q, slopeWindow()->findChild<QLineEdit*>(QStringLiteral("answerEdit"))->text(),
                                                        slopeWindow()->findChild<QLineEdit*>(QStringLiteral("slopeNumerator"))->text(), slopeWindow()->findChild<QLineEdit*>(QStringLiteral("slopeDenominator"))->text());
        for (const ScoreCall& call : judgment.scoreCalls)
            expected[call.column - 1][call.row - 1] += call.change == ScoreCall::Change::Increase ? 1 : -1;
    }
    return expected;
}

} // namespace

class SoakSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void session_data();
    void session();

private:
    // Empty while every invariant holds.
    QString check(const Counts& before, QPushButton* pressed, const Counts& expected);
    void runWindow(QDialog* window);

    QTemporaryDir directory_;
    QString previousDirectory_;
    std::unique_ptr<test::Trainer> trainer_;
    // Seedings read a tick drawn by the pupil, so a seed replays the same tasks as well.
    test::FixedTick tick_{fixedSeed};
    NoticeShower previousNotices_;
    QStringList notices_;
    std::unique_ptr<test::Pupil> pupil_;
    int actions_ = 0;
    int checks_ = 0;
    int saves_ = 0;
    int loads_ = 0;
    Counts countsAfterLastAction_{};
    QString failure_;
    QString lastAction_;
};

void SoakSession::initTestCase()
{
    QVERIFY(directory_.isValid());
    previousDirectory_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(directory_.path()));
    // Notices (nothing saved yet, and the like) are answers of the trainer, not errors.
    previousNotices_ = setNoticeShower([this](QWidget*, NoticeKind, const QString&, const QString& text) {
        notices_ << text;
    });
    trainer_ = std::make_unique<test::Trainer>();
    trainer_->windows().showMainWindow();
}

void SoakSession::cleanupTestCase()
{
    trainer_.reset();
    setNoticeShower(previousNotices_);
    QDir::setCurrent(previousDirectory_);
}

void SoakSession::session_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addRow("fixed seed %u", fixedSeed) << fixedSeed;
    // SOAK_SEED replays a session that failed; CI adds one new seed per run.
    bool given = false;
    const quint32 replay = qEnvironmentVariable("SOAK_SEED").toUInt(&given);
    if (given)
        QTest::addRow("replayed seed %u", replay) << replay;
    else if (qEnvironmentVariableIsSet("CI")) {
        const quint32 seed = QRandomGenerator::global()->generate();
        QTest::addRow("new seed %u", seed) << seed;
    }
}

QString SoakSession::check(const Counts& before, QPushButton* pressed, const Counts& expected)
{
    if (!trainer_->errors.texts.isEmpty())
        return QStringLiteral("error report: ") + trainer_->errors.texts.join(QStringLiteral(" | "));
    for (int row = 1; row <= exerciseKindCount; ++row) {
        for (int column = 1; column <= 4; ++column) {
            if (!isIntegerText(cellText(column, row)))
                return QStringLiteral("cell (%1, %2) holds \"%3\"").arg(column).arg(row).arg(cellText(column, row));
        }
    }
    if (!isIntegerText(scoreboardWindow()->findChild<QLabel*>(QStringLiteral("totalLabel"))->text()))
        return QStringLiteral("the total holds \"%1\"").arg(scoreboardWindow()->findChild<QLabel*>(QStringLiteral("totalLabel"))->text());
    // The counted checks judge a task once; the systems check may be repeated, and the
    // drills' "&Prüfen" does nothing at all.
    if ((pressed == graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton")) || pressed == slopeWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))) && pressed->isVisible())
        return QStringLiteral("\"&Prüfen\" is still shown after the check");

    const Counts now = counts();
    if (pressed == graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton")) || pressed == slopeWindow()->findChild<QPushButton*>(QStringLiteral("checkButton")))
        ++checks_;
    saves_ += pressed == scoreboardWindow()->findChild<QPushButton*>(QStringLiteral("gradeButton")) ? 1 : 0;
    loads_ += pressed == scoreboardWindow()->findChild<QPushButton*>(QStringLiteral("loadButton")) ? 1 : 0;
    if (pressed == scoreboardWindow()->findChild<QPushButton*>(QStringLiteral("loadButton"))) {
        // A load shows the file's counts, or nothing changes when there is none.
        const LoadedResult loaded = loadResultFile(resultFileName());
        if (loaded.status != ResultFileStatus::Done)
            return now == before ? QString() : QStringLiteral("a failed load changed the counts");
        for (int column = 0; column < 2; ++column) {
            for (int row = 0; row < exerciseKindCount; ++row) {
                if (now[column][row] != loaded.record.counts[column][row])
                    return QStringLiteral("the load did not show the file's counts");
            }
        }
        return {};
    }
    if (pressed == scoreboardWindow()->findChild<QPushButton*>(QStringLiteral("gradeButton"))) {
        const LoadedResult saved = loadResultFile(resultFileName());
        if (saved.status != ResultFileStatus::Done)
            return QStringLiteral("the saved result file does not decode");
        for (int column = 0; column < 2; ++column) {
            for (int row = 0; row < exerciseKindCount; ++row) {
                if (saved.record.counts[column][row] != lowSixteenBits(static_cast<qint32>(now[column][row])))
                    return QStringLiteral("the file holds other counts than the table");
            }
        }
    }
    if (pressed == graphWindow()->findChild<QPushButton*>(QStringLiteral("checkButton"))) {
        // The graph checks count two answers on their own row and nothing else.
        const graphs::GraphMode mode = graphWindow()->mode();
        const int row = mode == graphs::GraphMode::GraphDrawing ? graphDrawingRow
                        : mode == graphs::GraphMode::Equation   ? functionEquationRow
                                                                : 0;
        for (int r = 1; r <= exerciseKindCount; ++r) {
            const qint64 added = now[0][r - 1] + now[1][r - 1] - before[0][r - 1] - before[1][r - 1];
            if (added != (r == row ? 2 : 0) || now[0][r - 1] < before[0][r - 1] || now[1][r - 1] < before[1][r - 1])
                return QStringLiteral("the graph check changed row %1 by %2").arg(r).arg(added);
        }
        return {};
    }
    if (now != expected)
        return QStringLiteral("the counts changed other than the judged answers say");
    return {};
}

void SoakSession::runWindow(QDialog* window)
{
    const int run = 20 + pupil_->below(600);
    for (int step = 0; step < run && window->isVisible() && actions_ < actionsPerSession; ++step) {
        const Counts before = counts();
        QPushButton* pressed = nullptr;
        tick_.set(static_cast<quint32>(pupil_->below(1 << 30)));
        lastAction_ = pupil_->actIn(window, pressed);
        ++actions_;
        if (actions_ % 16 == 0)
            QApplication::processEvents(); // paints the drawings now and then
        // A check leaves its entries and task as they were, so its calls can be judged now.
        failure_ = check(before, pressed, expectedAfter(before, pressed));
        if (!failure_.isEmpty())
            return;
        countsAfterLastAction_ = counts();
    }
}

void SoakSession::session()
{
    QFETCH(quint32, seed);
    pupil_ = std::make_unique<test::Pupil>(seed);
    actions_ = checks_ = saves_ = loads_ = 0;
    failure_.clear();
    QList<QAction*> commands;
    for (QAction* action : mainWindow()->findChildren<QAction*>()) {
        // The history window opens the print preview and the file dialog, windows of their own
        // that a session cannot close again; its own tests drive it.
        if (!action->menu() && !action->objectName().isEmpty() && action->objectName() != QStringLiteral("historyItem"))
            commands << action;
    }
    for (QMenu* menu : mainWindow()->findChildren<QMenu*>()) {
        if (menu->actions().isEmpty())
            commands << menu->menuAction(); // an item without a submenu, such as "&Voreinstellungen"
    }
    QVERIFY(commands.size() >= 13);

    QElapsedTimer clock;
    clock.start();
    int openings = 0;
    while (actions_ < actionsPerSession && failure_.isEmpty()) {
        QAction* command = commands[pupil_->below(commands.size())];
        lastAction_ = QStringLiteral("menu command ") + command->objectName();
        countsAfterLastAction_ = counts();
        openings += test::runInModal([command] { command->trigger(); },
                                     [this](QDialog* window) { runWindow(window); })
                        ? 1
                        : 0;
        ++actions_;
        if (failure_.isEmpty())
            failure_ = check(countsAfterLastAction_, nullptr, countsAfterLastAction_);
        QVERIFY2(failure_.isEmpty(), qPrintable(QStringLiteral("seed %1, action %2 (%3): %4")
                                                    .arg(seed)
                                                    .arg(actions_)
                                                    .arg(lastAction_, failure_)));
    }
    qInfo("seed %u: %d actions in %lld ms; %d windows opened, %d counted checks, %d grades saved, "
          "%d loads, %lld notices",
          seed, actions_, static_cast<long long>(clock.elapsed()), openings, checks_, saves_, loads_,
          static_cast<long long>(notices_.size()));
}

QTEST_MAIN(SoakSession)
#include "tst_soak_session.moc"
