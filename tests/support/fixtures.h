#pragma once

#include "errordialog.h"
#include "generator.h"

#include <QString>
#include <QStringList>

namespace quimbel::test {

// Replaces the error dialog for the lifetime of the object: every report is recorded
// and answered with `choice`.
class ErrorRecorder {
public:
    explicit ErrorRecorder(ErrorChoice choice = ErrorChoice::Continue);
    ~ErrorRecorder();
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    QStringList titles;
    QStringList texts;

private:
    ErrorReporter previous_;
};

// Makes every seeding read the same tick count for the lifetime of the object, so the
// draws after a seeding are known.
class FixedTick {
public:
    explicit FixedTick(quint32 tick);
    ~FixedTick();
    FixedTick(const FixedTick&) = delete;
    FixedTick& operator=(const FixedTick&) = delete;
    void set(quint32 tick) { tick_ = tick; }

private:
    quint32 tick_;
    TickSource previous_;
};

} // namespace quimbel::test
