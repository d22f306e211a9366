// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QLabel;
class QString;
class QWidget;

namespace quimbel {

// The task button's caption of the two-point graph mode and of both slope modes.
extern const QString newPointsButton;

// Labels size themselves to their text: set the caption and fit the label to it.
void setCaption(QLabel* label, const QString& caption);

// A caption that judges the pupil's answer: set like any caption, and announced to a
// screen reader at once, since the pupil's focus stays on the button that asked for it.
void setVerdict(QLabel* label, const QString& verdict);

// A status line that changes on its own, as the school server's: shown while it says something.
// Its text is its accessible name, which the label reports as it changes; where Qt can ask a
// screen reader to read a change out (6.8 and later), the line is announced without haste.
void setStatusLine(QLabel* label, const QString& line);

// Where a field set after a label's caption begins: at `designLeft`, unless the label's
// font sets `caption` so wide that the field would hide its last characters; then just
// clear of them. Measured anew for each caption, so a field comes back for a narrower one.
int fieldLeftAfterCaption(const QLabel* label, const QString& caption, int designLeft);

// A label belongs beneath every control of its window, like a caption printed on the
// form: where a label's text runs under an edit, the edit still takes the clicks.
void keepLabelsBeneathControls(QWidget* window);

} // namespace quimbel
