#pragma once

#include <QString>
#include <QStringList>

// What several tests of the systems window expect alike.
namespace quimbel::test {

// Label5 after a fully right answer, with and without the transformed equation (which
// only the equalization method checks).
inline const QString allRight = QStringLiteral(
    " Der Ansatz ist richtig. Die Umformungen sind richtig. X ist richtig. Y ist richtig."
    " Die Koordinaten sind richtig.");
inline const QString allRightWithoutTransformation =
    QStringLiteral(" Der Ansatz ist richtig. X ist richtig. Y ist richtig. Die Koordinaten sind richtig.");

// The window's fourteen entry fields.
inline const QStringList allEdits{"Edit1", "Edit2",  "Edit3",  "Edit4",  "Edit5",  "Edit6",  "Edit7",
                                  "Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit14"};

} // namespace quimbel::test
