#pragma once

namespace quimbel {

// Creates the seven windows once, in the fixed order Form1, Form2, Form3, Form4, Form5,
// ergebnis, Form6; each runs its creation handler before the next one is created. The
// program's font is set first, and no exercise window closes on Escape.
void createForms();
// Shows the main window maximized: the design size is its restored size.
void showMainWindow();
// Deletes them again (in reverse order) and clears the global references.
void destroyForms();

} // namespace quimbel
