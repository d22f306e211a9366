#pragma once

namespace quimbel {

// Creates the seven windows once, in the fixed order Form1, Form2, Form3, Form4, Form5,
// ergebnis, Form6; each runs its creation handler before the next one is created. The
// program's font is set first, and no exercise window closes on Escape.
void createForms();
// Shows the main window maximized: the design size is its restored size.
void showMainWindow();
// The program's start once its application object exists: loads Qt's German texts, sets the
// desktop id and icon, creates the windows and shows the main window. The program and the start-up benchmark both start through it.
void startTrainer();
// Deletes them again (in reverse order) and clears the global references.
void destroyForms();

} // namespace quimbel
